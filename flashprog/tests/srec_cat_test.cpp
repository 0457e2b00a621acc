// Cross-checks of the S-record reader and writer against srec_cat (package
// srecord), an independent implementation of the format.
#include "memarea.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

using flashtest::ByteMap;
using flashtest::TempDir;

namespace {

std::vector<uint8_t> random_bytes(size_t length, unsigned seed)
{
  std::mt19937 rng(seed);
  std::vector<uint8_t> bytes(length);
  for (uint8_t& b : bytes)
    b = static_cast<uint8_t>(rng());
  return bytes;
}

// Parses srec_cat's "-VMem 8" output: "@address" sets the address, each
// further hex word is one byte at the next address.
ByteMap parse_vmem(const std::string& text)
{
  ByteMap map;
  std::istringstream in(text);
  uint32_t address = 0;
  for (std::string word; in >> word;) {
    if (word == "/*") {
      while (in >> word && word != "*/") {
      }
    } else if (word[0] == '@') {
      address = static_cast<uint32_t>(std::stoul(word.substr(1), nullptr, 16));
    } else {
      map[address++] = static_cast<uint8_t>(std::stoul(word, nullptr, 16));
    }
  }
  return map;
}

class SrecCatTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    srec_cat = flashtest::find_program("srec_cat");
    if (srec_cat.empty())
      GTEST_SKIP() << "srec_cat (Debian package srecord) is not installed; cross-check skipped";
  }

  // Runs srec_cat with the arguments; fails the test on a non-zero status.
  void run(std::vector<std::string> args)
  {
    args.insert(args.begin(), srec_cat);
    const std::string errors = dir.file("srec_cat.err");
    const int status = flashtest::run_program(args, errors);
    ASSERT_EQ(status, 0) << "srec_cat failed:\n" << flashtest::read_text(errors);
  }

  // What srec_cat reads from an S-record file, as a byte map.
  ByteMap read_with_srec_cat(const std::string& path)
  {
    const std::string vmem = dir.file("check.vmem");
    run({path, "-Motorola", "-o", vmem, "-VMem", "8"});
    return parse_vmem(flashtest::read_text(vmem));
  }

  std::string srec_cat;
  TempDir dir;
};

TEST_F(SrecCatTest, ReadsEveryFileWeWrite)
{
  struct Piece {
    uint32_t address;
    size_t length;
  };
  const std::vector<std::vector<Piece>> images = {
      {{0, 4}},
      {{0xFFE3, 0x61}},                                      // S1 then S2
      {{0x10, 100}, {0x200, 1}, {0x203, 5}},                 // ragged records, gaps
      {{0xFFFFC1, 0x80}, {0x1FFFFFF, 2}},                    // S2 then S3
      {{0x7, 3000}, {0x40000, 70000}, {0xFFFFFF00u, 0x100}}, // large, up to the last byte
  };
  unsigned seed = 1;
  for (const std::vector<Piece>& pieces : images) {
    MEMAREA image;
    ByteMap expected;
    for (const Piece& piece : pieces) {
      const std::vector<uint8_t> data = random_bytes(piece.length, seed++);
      ASSERT_EQ(image.insert_data(piece.address, data.data(), static_cast<uint32_t>(data.size())), 0);
      flashtest::add_bytes(expected, piece.address, data);
    }
    const std::string path = dir.file("ours.srec");
    ASSERT_EQ(image.write_file(path.c_str()), 0);
    EXPECT_EQ(read_with_srec_cat(path), expected) << "image starting at " << pieces[0].address;
  }
}

TEST_F(SrecCatTest, WrittenEntryAddressIsAccepted)
{
  MEMAREA image;
  MEMAREA::FILEINFO info;
  ASSERT_EQ(image.read_s_record(info, "S9030100FB"), 0);
  const std::vector<uint8_t> data = random_bytes(40, 9);
  ASSERT_EQ(image.insert_data(0x100, data.data(), 40), 0);
  const std::string ours = dir.file("ours.srec");
  ASSERT_EQ(image.write_file(ours.c_str()), 0);
  // srec_cat keeps the start address when it converts the file again.
  const std::string again = dir.file("again.srec");
  run({ours, "-Motorola", "-o", again, "-Motorola", "-address-length=2"});
  EXPECT_NE(flashtest::read_text(again).find("\nS9030100FB\n"), std::string::npos)
      << flashtest::read_text(again);
}

TEST_F(SrecCatTest, ReadsFilesWrittenBySrecCat)
{
  struct Form {
    const char* name;
    const char* address_length;
    uint32_t offset;
    size_t length;
    const char* block_size; // data bytes per record
    const char* start;
  };
  const Form forms[] = {
      {"S19", "-address-length=2", 0x0100, 3000, "-Output_Block_Size=16", "0x1234"},
      {"S19 long records", "-address-length=2", 0x0, 5000, "-Output_Block_Size=252", "0x10"},
      {"S28", "-address-length=3", 0x12345, 70000, "-Output_Block_Size=32", "0x12345"},
      {"S37", "-address-length=4", 0x01FFFF00, 1000, "-Output_Block_Size=250", "0x80000000"},
  };
  unsigned seed = 100;
  for (const Form& form : forms) {
    const std::vector<uint8_t> data = random_bytes(form.length, seed++);
    const std::string binary = dir.file("data.bin");
    flashtest::write_text(binary, std::string(data.begin(), data.end()));
    const std::string file = dir.file("theirs.srec");
    char offset[16];
    std::snprintf(offset, sizeof offset, "0x%X", form.offset);
    run({binary, "-binary", "-offset", offset, "-o", file, "-Motorola", form.address_length,
         form.block_size, "-execution-start-address", form.start});

    MEMAREA image;
    testing::internal::CaptureStderr();
    const int status = image.read_file(file.c_str());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0) << form.name << ": " << errors;
    ByteMap expected;
    flashtest::add_bytes(expected, form.offset, data);
    EXPECT_EQ(flashtest::bytes_of(image), expected) << form.name;

    // The start address comes back as an S7 record when we write the image.
    const std::string ours = dir.file("ours.srec");
    ASSERT_EQ(image.write_file(ours.c_str()), 0);
    const std::string text = flashtest::read_text(ours);
    char s7[32];
    std::snprintf(s7, sizeof s7, "S705%08lX", std::stoul(form.start, nullptr, 16));
    EXPECT_NE(text.find(s7), std::string::npos) << form.name;
  }
}

} // namespace
