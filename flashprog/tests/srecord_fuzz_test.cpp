// Random and mutated S-record lines: the reader must reject or accept each one
// without touching memory outside the image, and what it accepts must be what
// the line says.
#include "memarea.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <random>

namespace {

const unsigned ADDRESS_LENGTH[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};

std::string hex_byte(unsigned value)
{
  static const char digits[] = "0123456789ABCDEF";
  return {digits[(value >> 4) & 0xF], digits[value & 0xF]};
}

// A well-formed record of the given type; addresses lean towards the ends of
// the address space.
std::string make_record(std::mt19937& rng, int type)
{
  const unsigned address_length = ADDRESS_LENGTH[type] != 0 ? ADDRESS_LENGTH[type] : 2;
  std::vector<unsigned> bytes;
  const unsigned data_length = rng() % 4 == 0 ? rng() % (255 - address_length) : rng() % 40;
  bytes.push_back(address_length + data_length + 1);
  // Low addresses stay within 64 pages so that the image stays small.
  uint32_t address = rng() & 0x3FFFFF;
  if (rng() % 3 == 0)
    address = 0xFFFFFFFFu - rng() % 64;
  for (unsigned i = address_length; i-- > 0;)
    bytes.push_back((address >> (8 * i)) & 0xFF);
  for (unsigned i = 0; i < data_length; ++i)
    bytes.push_back(rng() & 0xFF);
  unsigned sum = 0;
  for (unsigned b : bytes)
    sum += b;
  std::string line = "S" + std::to_string(type);
  for (unsigned b : bytes)
    line += hex_byte(b);
  return line + hex_byte(~sum & 0xFF);
}

// Replaces the checksum so that it fits whatever the line now holds, so that
// the checks behind the checksum get exercised too.
void fix_checksum(std::string& line)
{
  if (line.size() < 6 || line.size() % 2 != 0)
    return;
  unsigned sum = 0;
  for (size_t i = 2; i + 2 < line.size(); i += 2) {
    const unsigned long b = std::strtoul(line.substr(i, 2).c_str(), nullptr, 16);
    sum += static_cast<unsigned>(b);
  }
  line.replace(line.size() - 2, 2, hex_byte(~sum & 0xFF));
}

std::string mutate(std::mt19937& rng, std::string line)
{
  static const char alphabet[] = "S0123456789ABCDEFabcdefgxX: \t\x7f";
  const int steps = 1 + static_cast<int>(rng() % 3);
  for (int step = 0; step < steps; ++step) {
    const size_t pos = line.empty() ? 0 : rng() % line.size();
    switch (rng() % 7) {
    case 0:
      if (!line.empty())
        line[pos] = alphabet[rng() % (sizeof alphabet - 1)];
      break;
    case 1:
      if (!line.empty())
        line.erase(pos, 1 + rng() % 4);
      break;
    case 2:
      line.insert(pos, 1, alphabet[rng() % (sizeof alphabet - 1)]);
      break;
    case 3:
      line.resize(rng() % (line.size() + 1));
      break;
    case 4: // a different count byte
      if (line.size() >= 4)
        line.replace(2, 2, hex_byte(rng() & 0xFF));
      break;
    case 5: // a different type
      if (line.size() >= 2)
        line[1] = static_cast<char>('0' + rng() % 10);
      break;
    default: // repeat a stretch
      line.insert(pos, line.substr(pos, rng() % 600));
      break;
    }
  }
  if (rng() % 2 == 0)
    fix_checksum(line);
  return line;
}

std::string random_line(std::mt19937& rng)
{
  static const char alphabet[] = "S0123456789ABCDEFabcdef";
  std::string line = "S";
  const size_t length = rng() % 8 == 0 ? rng() % 700 : rng() % 80;
  for (size_t i = 0; i < length; ++i)
    line += alphabet[rng() % (sizeof alphabet - 1)];
  return line;
}

// Independent decoding of an accepted data record.
void expect_data_stored(const MEMAREA& image, const std::string& line)
{
  const int type = line[1] - '0';
  std::vector<uint8_t> bytes;
  for (size_t i = 2; i + 1 < line.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::strtoul(line.substr(i, 2).c_str(), nullptr, 16)));
  ASSERT_EQ(bytes.size(), size_t{bytes[0]} + 1) << line;
  uint32_t address = 0;
  for (unsigned i = 0; i < ADDRESS_LENGTH[type]; ++i)
    address = (address << 8) | bytes[1 + i];
  const size_t data_start = 1 + ADDRESS_LENGTH[type];
  const size_t data_length = bytes.size() - data_start - 1;
  ASSERT_LE(uint64_t{address} + data_length, uint64_t{1} << 32) << line;
  size_t done = 0;
  while (done < data_length) {
    uint32_t piece_address = 0, piece_length = 0;
    const uint8_t* piece = nullptr;
    ASSERT_TRUE(image.extract_data(address + static_cast<uint32_t>(done),
                                   static_cast<uint32_t>(data_length - done), &piece_address,
                                   &piece_length, &piece))
        << line;
    ASSERT_EQ(piece_address, address + done) << line;
    for (uint32_t i = 0; i < piece_length; ++i)
      ASSERT_EQ(piece[i], bytes[data_start + done + i]) << line;
    done += piece_length;
  }
}

TEST(SRecordFuzz, RandomAndMutatedLinesAreHandledSafely)
{
  std::mt19937 rng(20261214);
  const int valid_types[] = {0, 1, 2, 3, 5, 6, 7, 8, 9};
  int accepted = 0, rejected = 0;
  MEMAREA image;
  MEMAREA::FILEINFO info;
  for (int round = 0; round < 4000; ++round) {
    std::string line;
    switch (round % 3) {
    case 0:
      line = random_line(rng);
      break;
    case 1:
      line = mutate(rng, make_record(rng, valid_types[rng() % 9]));
      break;
    default: // unchanged records keep the image growing, mostly near 2^32
      line = make_record(rng, 1 + static_cast<int>(rng() % 3));
      break;
    }
    const int status = image.read_s_record(info, line.c_str());
    ASSERT_TRUE(status == 0 || status == 4) << line;
    if (status != 0) {
      ++rejected;
      continue;
    }
    ++accepted;
    if (line[1] >= '1' && line[1] <= '3')
      expect_data_stored(image, line);
    info.incompatible = false;
  }
  // Both paths must have been exercised.
  EXPECT_GT(accepted, 1000);
  EXPECT_GT(rejected, 1000);

  // Whatever was accepted is written and read back unchanged.
  flashtest::TempDir dir;
  const std::string path = dir.file("fuzz.srec");
  ASSERT_EQ(image.write_file(path.c_str()), 0);
  MEMAREA copy;
  ASSERT_EQ(copy.read_file(path.c_str()), 0);
  EXPECT_EQ(flashtest::bytes_of(copy), flashtest::bytes_of(image));
}

} // namespace
