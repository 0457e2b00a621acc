/*
 * Checks MEMAREA's S-record reader and writer against literal records and against each other.
 * Tests of the writer fill an image, write it into the fixture's temporary directory and compare
 * the text or its record heads. Tests of the reader go the other way and compare the status, the
 * captured standard error and the bytes that ended up in the image. The statuses expected here are
 * 0 for success, 4 for a refused line and 8 for a file that cannot be opened, read or written.
 */
#include "memarea.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <numeric>

using flashtest::ByteMap;
using flashtest::TempDir;
using flashtest::read_text;
using flashtest::split_lines;
using flashtest::write_text;
using Regions = std::vector<std::pair<uint32_t, uint32_t>>;

namespace {

// Values count up from seed and wrap after 0xFF: length 300 with seed 3 gives 3 to 255, then 0 to
// 46.
std::vector<uint8_t> pattern_srecord_test(size_t length, uint8_t seed)
{
  std::vector<uint8_t> bytes(length);
  std::iota(bytes.begin(), bytes.end(), seed);
  return bytes;
}

// A failing ASSERT_EQ returns from this helper only; the calling test is marked as failed but runs
// on.
void insert_srecord_test(MEMAREA& image, uint32_t address, const std::vector<uint8_t>& bytes)
{
  ASSERT_EQ(image.insert_data(address, bytes.data(), static_cast<uint32_t>(bytes.size())), 0);
}

// The record types and addresses of an S-record text, one entry per line.
std::vector<std::string> record_heads(const std::string& text)
{
  // Lines need at least four characters, since substr throws when it starts past the end.
  std::vector<std::string> heads;
  for (const std::string& line : split_lines(text)) {
    // S5 holds its record count where data records hold the address, so a count of four shows up
    // as "S5:0004:03".
    const size_t address_digits = line[1] == '3' || line[1] == '7' ? 8 : line[1] == '2' || line[1] == '8' ? 6 : 4;
    heads.push_back(line.substr(0, 2) + ":" + line.substr(4, address_digits) + ":" + line.substr(2, 2));
  }
  return heads;
}

// GoogleTest builds a new fixture for each test, so tests share no files. Within one test, a
// further read or write replaces the file of the previous one.
class SRecordTest : public ::testing::Test {
protected:
  // Reads the text as a file and returns read_file's status and standard error.
  std::pair<int, std::string> read(MEMAREA& image, const std::string& text)
  {
    const std::string path = dir.file("in.srec");
    write_text(path, text);
    ::testing::internal::CaptureStderr();
    const int status = image.read_file(path.c_str());
    return {status, ::testing::internal::GetCapturedStderr()};
  }

  // Uses EXPECT_EQ because the ASSERT macros need a function that returns void.
  std::string write(const MEMAREA& image)
  {
    const std::string path = dir.file("out.srec");
    EXPECT_EQ(image.write_file(path.c_str()), 0);
    return read_text(path);
  }

  TempDir dir;
};

TEST_F(SRecordTest, WritesTheDocumentedRecord)
{
  MEMAREA image;
  // Length 07 is two address bytes, four data bytes and the checksum. The bytes 07 00 00 01 02 03
  // 04 add up to 0x11, whose complement is EE.
  insert_srecord_test(image, 0, {1, 2, 3, 4});
  EXPECT_EQ(write(image), "S107000001020304EE\nS5030001FB\n");
}

TEST_F(SRecordTest, RecordsAreCutAt32ByteBoundaries)
{
  MEMAREA image;
  // The range 0x10 to 0x73 splits into 16, 32, 32 and 20 bytes. The first record is short so that
  // the next ones start on a multiple of 32; its length byte is 2 + 16 + 1 = 0x13.
  insert_srecord_test(image, 0x10, pattern_srecord_test(100, 0));
  // Length byte = address bytes + data + checksum.
  EXPECT_EQ(record_heads(write(image)),
            (std::vector<std::string>{"S1:0010:13", "S1:0020:23", "S1:0040:23", "S1:0060:17", "S5:0004:03"}));
}

TEST_F(SRecordTest, RecordTypeFollowsTheAddress)
{
  MEMAREA image;
  // Both 16-byte halves carry equal data, but the length byte grows from 0x13 to 0x14 because S2
  // has a third address byte.
  insert_srecord_test(image, 0xFFF0, pattern_srecord_test(0x20, 0));     // across 0x10000
  insert_srecord_test(image, 0xFFFFE0, pattern_srecord_test(0x30, 0));   // across 0x1000000
  // The end of this range is exactly 2^32, which does not fit in 32 bits, so it covers the
  // overflow edge of the writer.
  insert_srecord_test(image, 0xFFFFFFE0u, pattern_srecord_test(0x20, 0)); // last bytes of the address space
  EXPECT_EQ(record_heads(write(image)),
            (std::vector<std::string>{"S1:FFF0:13", "S2:010000:14", "S2:FFFFE0:24", "S3:01000000:15",
                                      "S3:FFFFFFE0:25", "S5:0005:03"}));
}

TEST_F(SRecordTest, WrittenFilesReadBackToTheSameImage)
{
  MEMAREA image;
  insert_srecord_test(image, 0x3, pattern_srecord_test(7, 1));
  insert_srecord_test(image, 0xFFF0, pattern_srecord_test(0x40, 2));
  insert_srecord_test(image, 0x123456, pattern_srecord_test(300, 3));
  insert_srecord_test(image, 0xFFFFFFFCu, pattern_srecord_test(4, 4));
  // The entry address comes from an S9 record and is written as S7.
  MEMAREA::FILEINFO info;
  // Feeding a single record sets the entry address without adding data to the image.
  ASSERT_EQ(image.read_s_record(info, "S9030100FB"), 0);
  const std::string text = write(image);
  // The entry record is the last line but one. Its length 05 is four address bytes plus the
  // checksum, and 05 + 01 = 06 gives F9.
  EXPECT_EQ(split_lines(text).rbegin()[1], "S70500000100F9");

  MEMAREA copy;
  EXPECT_EQ(read(copy, text).first, 0);
  EXPECT_EQ(flashtest::bytes_of(copy), flashtest::bytes_of(image));
  EXPECT_EQ(flashtest::regions_of(copy), flashtest::regions_of(image));
  // Comparing the text again also covers the entry address, which neither bytes_of nor regions_of
  // shows.
  EXPECT_EQ(write(copy), text);
}

TEST_F(SRecordTest, NoCountRecordAfterMoreThan65535DataRecords)
{
  MEMAREA image;
  // This makes 65536 full records, one more than the 16-bit count of S5 can hold. The text then
  // ends with a data record, of type S2 because the last addresses lie above 0xFFFF.
  const std::vector<uint8_t> data(32 * 0x10000, 0x5A);
  insert_srecord_test(image, 0, data);
  std::string text = write(image);
  EXPECT_EQ(split_lines(text).back().substr(0, 2), "S2");

  // One record fewer keeps the S5 record.
  MEMAREA smaller;
  insert_srecord_test(smaller, 0, std::vector<uint8_t>(32 * 0xFFFF, 0x5A));
  text = write(smaller);
  // The sum 03 + FF + FF is 0x201; only its low byte 01 counts, and the complement is FE.
  EXPECT_EQ(split_lines(text).back(), "S503FFFFFE");
}

TEST_F(SRecordTest, ReadsTolerantInput)
{
  MEMAREA image;
  const auto [status, errors] =
      read(image,
           "# comment line\n"
           "\n"
           "S00600002D454C3B\r\n"         // "-EL"
           "s107000001020304EE\n");
  EXPECT_EQ(status, 4); // only lines beginning with an upper-case S are records
  EXPECT_EQ(errors, dir.file("in.srec") + ":4: Not a valid S-Record\n");
  // The header took effect before the bad line, and the failed read does not undo it.
  EXPECT_EQ(image.get_endian(), MEMAREA::ENDIAN_LITTLE);

  MEMAREA other;
  const auto [status2, errors2] = read(other,
                                       "S00600002D454245\n"  // "-EB"
                                       "S107000001020304ee  \t\n"  // lower case, trailing blanks
                                       "S1050010AABB85\n"
                                       "S5030002FA\n"              // two data records so far
                                       "S9030000FC");              // no final newline
  // The S5 count of two covers the S1 records only; the S0 header is not counted.
  EXPECT_EQ(status2, 0) << errors2;
  EXPECT_EQ(errors2, "");
  EXPECT_EQ(other.get_endian(), MEMAREA::ENDIAN_BIG);
  ByteMap expected;
  flashtest::add_bytes(expected, 0, {1, 2, 3, 4});
  flashtest::add_bytes(expected, 0x10, {0xAA, 0xBB});
  EXPECT_EQ(flashtest::bytes_of(other), expected);
}

TEST_F(SRecordTest, InvalidLinesStopTheReadAtTheirLine)
{
  // The count byte can announce at most 255 further bytes, so a record has at most 256. These 514
  // digits are 257 bytes.
  const std::string long_record = "S1" + std::string(2 * 257, '0');
  struct Case {
    const char* what;
    std::string line;
  };
  // Many lines carry a checksum that fits, so that the named defect alone has to be caught. "count
  // too large", for example, sums to 0x12 and ends in the matching ED. The NUL case needs the
  // explicit length 23: the part before the NUL is a valid record, and a reader that stopped there
  // would accept it.
  const Case cases[] = {
      {"S4 type", "S4030000FC"},
      {"no type digit", "SX030000FC"},
      {"type only", "S1"},
      {"odd digit count", "S107000001020304E"},
      {"bad hex digit", "S107000001020G04EE"},
      {"count too large", "S108000001020304ED"},
      {"count too small", "S106000001020304EF"},
      {"wrong checksum", "S107000001020304EF"},
      {"too short for address and checksum", "S102FFFE"},
      {"only a count", "S1FF"},
      {"more than 256 bytes", long_record},
      {"S5 count differs", "S5030002FA"},
      {"S5 with data", "S5040001AA50"},
      {"S6 count differs", "S604000002F9"},
      {"S6 with data", "S605000001AA4F"},
      {"S6 with a 16-bit count", "S6030001FB"},
      {"S3 running past 2^32", "S309FFFFFFFE01020304F1"},
      {"S3 address near 2^32 with one byte too many", "S307FFFFFFFF0102F9"},
      {"line not starting with S", "107000001020304EE"},
      {"leading blank", " S107000001020304EE"},
      {"embedded NUL", std::string("S107000001020304EE\0junk", 23)},
  };
  for (const Case& c : cases) {
    MEMAREA image;
    const auto [status, errors] = read(image, "S1050100AABB94\n\n" + c.line + "\nS1050200CCDD4F");
    EXPECT_EQ(status, 4) << c.what;
    EXPECT_EQ(errors, dir.file("in.srec") + ":3: Not a valid S-Record\n") << c.what;
    // The record before the bad line stays; nothing after it is read.
    EXPECT_EQ(flashtest::regions_of(image), (Regions{{0x100, 2}})) << c.what;
  }
}

TEST_F(SRecordTest, CountRecordMatchesDataRecordsOfThisFileOnly)
{
  MEMAREA image;
  // The same image is used throughout, so its data adds up across files while the expected counts
  // do not.
  ASSERT_EQ(read(image, "S1050100AABB94\nS1050200CCDD4F\n").first, 0);
  // A second file starts counting afresh.
  EXPECT_EQ(read(image, "S1050300EEFF0A\nS5030001FB\n").first, 0);
  // A file without data records matches a count of zero, even though the image already holds data.
  EXPECT_EQ(read(image, "S5030000FC\n").first, 0);
  // S6 carries the count in 24 bits and is checked the same way.
  EXPECT_EQ(read(image, "S1050300EEFF0A\nS604000001FA\n").first, 0);
  EXPECT_EQ(read(image, "S604000000FB\n").first, 0);
}

TEST_F(SRecordTest, HeaderWithThreeColonsIsAnIncompatibleFile)
{
  // The decoded header text is printed first, without a file name, and the status is 4 as for an
  // invalid line.
  MEMAREA image;
  // S0 text "a:b:c:d"
  const auto [status, errors] = read(image, "S1050100AABB94\nS00A0000613A623A633A64BD\n");
  EXPECT_EQ(status, 4);
  EXPECT_EQ(errors, "Decoded S0 record=\"a:b:c:d\"\n" + dir.file("in.srec") +
                        ":2: Incompatible file - please regenerate using current tools\n");

  // Two colons are still accepted, which pins the limit at three; such a text leaves the
  // endianness unset.
  MEMAREA two_colons;
  EXPECT_EQ(read(two_colons, "S0080000613A623A635D\n").first, 0); // "a:b:c"
  EXPECT_EQ(two_colons.get_endian(), MEMAREA::ENDIAN_UNSET);
}

TEST_F(SRecordTest, OpenAndWriteFailuresAreReported)
{
  MEMAREA image;
  const std::string missing = dir.file("missing.srec");
  ::testing::internal::CaptureStderr();
  // File trouble gives 8, which keeps it apart from the 4 of a bad record.
  EXPECT_EQ(image.read_file(missing.c_str()), 8);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), missing + ": Unable to open input file\n");

  // A directory opens for reading on some systems but cannot be read.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(image.read_file(dir.path().c_str()), 8);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), dir.path().string() + ": Unable to open input file\n");

  const std::string unwritable = dir.file("no/such/dir.srec");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(image.write_file(unwritable.c_str()), 8);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), unwritable + ": Unable to open output file\n");

  // A file that opens but cannot take the data (a full disk) is a failure too.
  insert_srecord_test(image, 0, pattern_srecord_test(64 * 1024, 0));
  ::testing::internal::CaptureStderr();
  // On Linux, /dev/full can be opened but fails writes with ENOSPC.
  EXPECT_EQ(image.write_file("/dev/full"), 8);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "/dev/full: Unable to write output file\n");
}

} // namespace
