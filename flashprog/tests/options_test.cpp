/*
 * Checks that number and range texts are decoded exactly or refused as a whole. Tables of texts
 * run through decode_int_option and decode_range, and each row compares the returned flag as well
 * as the output variables. Those variables hold marker values before the call, so a refused text
 * has to leave them untouched.
 */
#include "flashprog_options.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Both bounds are inclusive: with a maximum of 255, the text 255 passes and 256 is refused. The
// value field counts only when ok is true; refused rows carry 0 as filler.
struct IntCase {
  const char* text;
  int32_t minimum;
  int32_t maximum;
  bool ok;
  int32_t value;
};

TEST(DecodeIntOption, AcceptsAndRefusesNumberForms)
{
  const int32_t MAX = 0x7FFFFFFF;
  // The oversized rows are chosen so that a 32-bit wrap would land inside the limits: 4294967297
  // would become 1, 0x100000010 would become 16, 4194305K would become 1024 and 4096M would become
  // 0.
  const IntCase cases[] = {
      {"0x10", 0, MAX, true, 16},
      {"0xBeEf", 0, MAX, true, 0xBEEF},
      {"  42", 0, MAX, true, 42},
      {"64K", 0, MAX, true, 65536},
      {"64k", 0, MAX, true, 65536},
      {"2M", 0, MAX, true, 2097152},
      {"3m", 0, MAX, true, 3145728},
      {"16u", 0, MAX, true, 16},
      {"1Ku", 0, MAX, true, 1024},
      {"0", 0, MAX, true, 0},
      {"0x10K", 0, MAX, false, 0},   // no suffix after hex digits
      {"0X10", 0, MAX, false, 0},    // only a lower-case x starts hex
      {"0x", 0, MAX, false, 0},
      {"16U", 0, MAX, false, 0},
      {"16uu", 0, MAX, false, 0},
      {"1KM", 0, MAX, false, 0},
      {"-1", -5, MAX, false, 0},
      {"", 0, MAX, false, 0},
      {"abc", 0, MAX, false, 0},
      {"12 ", 0, MAX, false, 0},
      {"255", 0, 255, true, 255},
      {"256", 0, 255, false, 0},
      {"0", 1, MAX, false, 0},
      {"0x7FFFFFFF", 0, MAX, true, MAX},
      {"0x80000000", 0, MAX, false, 0}, // negative as a signed 32-bit number
      {"0xFFFFFFFF", -1, 0, true, -1},
      // Values beyond 32 bits are refused rather than wrapped to small ones.
      {"4294967297", 0, MAX, false, 0},
      {"0x100000010", 0, MAX, false, 0},
      {"4194305K", 0, MAX, false, 0},
      {"4096M", 0, MAX, false, 0},
      {"99999999999999999999999", 0, MAX, false, 0},
  };
  for (const IntCase& c : cases) {
    int32_t value = 12345;
    EXPECT_EQ(decode_int_option(&value, c.text, c.minimum, c.maximum), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.ok ? c.value : 12345) << '"' << c.text << '"';
  }
}

TEST(DecodeIntOption, EndPointerStopsAfterTheNumber)
{
  int32_t value = 0;
  const char* end = nullptr;
  const char* text = "0x10+64K";
  // With an end pointer, text after the number is no error; without one, as in the "12 " row
  // above, it is.
  ASSERT_TRUE(decode_int_option(&value, text, 0, 0x7FFFFFFF, &end));
  EXPECT_EQ(value, 16);
  EXPECT_EQ(end, text + 4);

  text = "8ku,";
  ASSERT_TRUE(decode_int_option(&value, text, 0, 0x7FFFFFFF, &end));
  // Both suffix letters are consumed before the end is set: 8 * 1024 = 8192, and the comma
  // remains.
  EXPECT_EQ(value, 8192);
  EXPECT_STREQ(end, ",");

  // Out of range: the end pointer and the value are left alone.
  end = nullptr;
  EXPECT_FALSE(decode_int_option(&value, "300,", 0, 255, &end));
  EXPECT_EQ(end, nullptr);
  EXPECT_EQ(value, 8192);
}

// The size is what the caller receives, not always the second number: in the minus form that
// number is an exclusive end, so 4096-8192 gives 4096 and 5-5 gives 0.
struct RangeCase {
  const char* text;
  bool ok;
  uint32_t start;
  uint32_t size;
};

TEST(DecodeRange, ParsesTheThreeFormsAndRefusesTheRest)
{
  const RangeCase cases[] = {
      {"0x10000+64K", true, 0x10000, 65536},
      {"4096-8192", true, 4096, 4096},
      {"4096,100", true, 4096, 100},
      {"5-5", true, 5, 0},
      {"0+0x7FFFFFFF", true, 0, 0x7FFFFFFF},
      {"0x1000- 0x2000", true, 0x1000, 0x1000}, // the second number may have leading blanks
      {"0x1000-0x800", false, 0, 0},            // end below start
      {"100", false, 0, 0},
      {"100*5", false, 0, 0},
      {"100 +5", false, 0, 0},
      {"100+", false, 0, 0},
      {"+5", false, 0, 0},
      {"100+5x", false, 0, 0},
      {"100+5+6", false, 0, 0},
      {"0x80000000+1", false, 0, 0},
      {"1+0x80000000", false, 0, 0},
      {"1+4294967297", false, 0, 0},
  };
  for (const RangeCase& c : cases) {
    // In 100+5x both numbers are readable before the x spoils the text, yet start and size must
    // still be 77 and 88 afterwards.
    uint32_t start = 77, size = 88;
    EXPECT_EQ(decode_range(&start, &size, c.text), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(start, c.ok ? c.start : 77) << '"' << c.text << '"';
    EXPECT_EQ(size, c.ok ? c.size : 88) << '"' << c.text << '"';
  }
}

} // namespace
