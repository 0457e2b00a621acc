// STAPL byte-code services: the compressed-array codec, the note table and
// the text helpers.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "pgmio_jbi.h"

namespace {

std::vector<std::uint8_t> with_length(std::uint32_t length, std::vector<std::uint8_t> blocks) {
  std::vector<std::uint8_t> in(4);
  jbi_make_dword(in.data(), length);
  in.insert(in.end(), blocks.begin(), blocks.end());
  return in;
}

TEST(PgmioJbi, UncompressDecodesLiteralsAndRunsAndStopsAtEitherEnd) {
  struct CASE {
    const char* what;
    std::vector<std::uint8_t> in;
    std::uint32_t room;
    std::vector<std::uint8_t> out;
  };
  const CASE cases[] = {
      {"literal and run", with_length(6, {0x01, 0xAA, 0xBB, 0x82, 0x11}), 16, {0xAA, 0xBB, 0x11, 0x11, 0x11, 0x11}},
      {"longest run", with_length(129, {0xFF, 0x07}), 200, std::vector<std::uint8_t>(129, 0x07)},
      {"length short of the blocks", with_length(3, {0x01, 0xAA, 0xBB, 0x82, 0x11}), 16, {0xAA, 0xBB}},
      {"literal cut by the input's end", with_length(4, {0x03, 0xAA, 0xBB}), 16, {}},
      {"run without its byte", with_length(4, {0x01, 0xAA, 0xBB, 0x82}), 16, {0xAA, 0xBB}},
      {"room smaller than the length", with_length(6, {0x01, 0xAA, 0xBB, 0x82, 0x11}), 4, {0xAA, 0xBB}},
      {"only the length", with_length(8, {}), 16, {}},
      {"not even the length", {0x01, 0x00}, 16, {}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> out(c.room + 8, 0xEE);
    const std::uint32_t n = PGMIO_JBI_JTAG::jbi_uncompress(c.in.data(), static_cast<std::uint32_t>(c.in.size()),
                                                           out.data(), c.room, 1);
    ASSERT_EQ(n, c.out.size());
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + n), c.out);
    EXPECT_EQ(out[c.room], 0xEE);  // nothing written beyond the room
  }
}

// A version-1 program of a header, a string table and a note table.
std::vector<std::uint8_t> noted_program(const std::vector<std::pair<std::string, std::string>>& notes) {
  std::vector<std::uint8_t> p(52, 0);
  auto set32 = [&p](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  };
  set32(0, 0x4A414D00);
  set32(4, 52);  // strings
  std::vector<std::uint32_t> offsets;
  std::string strings;
  for (const auto& n : notes) {
    offsets.push_back(static_cast<std::uint32_t>(strings.size()));
    strings += n.first + '\0';
    offsets.push_back(static_cast<std::uint32_t>(strings.size()));
    strings += n.second + '\0';
  }
  p.insert(p.end(), strings.begin(), strings.end());
  set32(8, static_cast<std::uint32_t>(p.size()));  // note table
  set32(44, static_cast<std::uint32_t>(notes.size()));
  for (std::uint32_t o : offsets)
    for (int i = 3; i >= 0; --i) p.push_back(static_cast<std::uint8_t>(o >> (8 * i)));
  return p;
}

TEST(PgmioJbi, NotesAreFoundByKeyWithoutRegardToCase) {
  std::vector<std::uint8_t> p = noted_program({{"CREATOR", "tests"}, {"NOM_FREQUENCY", "12000000"}});
  const std::int32_t n = static_cast<std::int32_t>(p.size());
  char value[16];
  EXPECT_EQ(PGMIO_JBI_JTAG::jbi_get_note(p.data(), n, nullptr, "nom_frequency", value, sizeof value), 0);
  EXPECT_STREQ(value, "12000000");
  EXPECT_EQ(PGMIO_JBI_JTAG::jbi_get_note(p.data(), n, nullptr, "DEVICE", value, sizeof value), 4);
  char small[4];
  EXPECT_EQ(PGMIO_JBI_JTAG::jbi_get_note(p.data(), n, nullptr, "CREATOR", small, sizeof small), 0);
  EXPECT_STREQ(small, "tes");
  std::int32_t offset = 1;
  EXPECT_EQ(PGMIO_JBI_JTAG::jbi_get_note(p.data(), n, &offset, "CREATOR", value, sizeof value), 4);

  // A table that does not fit, a text without its end, a header that is
  // not a program's.
  std::vector<std::uint8_t> q = p;
  q[47] = 200;
  EXPECT_EQ(PGMIO_JBI_JTAG::jbi_get_note(q.data(), n, nullptr, "X", value, sizeof value), 11);
  q = p;
  q.resize(52 + 8);  // strings cut inside the first key
  EXPECT_EQ(PGMIO_JBI_JTAG::jbi_get_note(q.data(), static_cast<std::int32_t>(q.size()), nullptr, "X", value, 16), 11);
  q = p;
  q[3] = 7;
  EXPECT_EQ(PGMIO_JBI_JTAG::jbi_get_note(q.data(), n, nullptr, "CREATOR", value, sizeof value), 2);
  EXPECT_EQ(PGMIO_JBI_JTAG::jbi_get_note(p.data(), 52, nullptr, "CREATOR", value, sizeof value), 2);
  std::vector<std::uint8_t> none = noted_program({});
  none.resize(56, 0);
  EXPECT_EQ(PGMIO_JBI_JTAG::jbi_get_note(none.data(), 56, nullptr, "CREATOR", value, 16), 4);
}

TEST(PgmioJbi, TextAndWordHelpers) {
  const std::pair<const char*, std::int32_t> numbers[] = {
      {"0", 0}, {"12345", 12345}, {"-42", -42}, {"+7", 7}, {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
      {"12ab", 12}, {"", 0}};
  for (const auto& c : numbers) EXPECT_EQ(jbi_atol(c.first), c.second) << c.first;
  char buffer[12];
  for (std::int32_t v : {0, 9, -1, 1000000, INT_MAX, INT_MIN}) {
    jbi_ltoa(buffer, v);
    EXPECT_EQ(std::string(buffer), std::to_string(v));
  }
  EXPECT_EQ(jbi_stricmp("Do_Program", "DO_PROGRAM"), 0);
  EXPECT_LT(jbi_stricmp("DO_A", "DO_B"), 0);
  EXPECT_GT(jbi_stricmp("DO_AB", "DO_A"), 0);
  EXPECT_EQ(jbi_strlen("abc"), 3u);
  char to[4];
  jbi_strncpy(to, "abcdef", 3);
  EXPECT_STREQ(to, "abc");
  std::uint8_t word[4];
  jbi_make_dword(word, 0x12345678);
  EXPECT_EQ(word[0], 0x78);
  EXPECT_EQ(jbi_get_dword(word), 0x12345678u);
}

}  // namespace
