/*
 * Checks the digit-string functions with numbers beyond machine integers, and BIG_TIME by parsing
 * texts and printing them back in their own or another unit.
 */
#include <gtest/gtest.h>

#include <string>

#include "core_bignum.h"

namespace {

TEST(CoreBignum, LegalityAndRadixConversionOfLongNumbers) {
  EXPECT_TRUE(big_string_is_legal("DEADbeef0123456789abcdef0123456789", 16));
  EXPECT_FALSE(big_string_is_legal("12G", 16));
  EXPECT_FALSE(big_string_is_legal("102", 2));
  EXPECT_FALSE(big_string_is_legal("", 10));
  // Both digits would fit radix 7; the radix itself is not supported.
  EXPECT_FALSE(big_string_is_legal("12", 7));
  // 2^128 - 1: longer than any machine integer.
  EXPECT_EQ(big_radix_conversion("340282366920938463463374607431768211455", 10, 16),
            "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF");
  EXPECT_EQ(big_radix_conversion("ff", 16, 2), "11111111");
  EXPECT_EQ(big_radix_conversion("0007", 8, 10), "7");
  EXPECT_EQ(big_radix_conversion("0", 10, 16), "0");
  EXPECT_EQ(big_radix_conversion("1z", 16, 10), "");
}

TEST(CoreBignum, TimeValuesWithUnits) {
  // Texts with the expected outcome; for a refused text the last two fields are not looked at.
  struct { const char* text; bool ok; int unit; const char* in_own; } cases[] = {
      {"25 MHz", true, BIG_TIME_UNIT_MHZ, "25"}, {" 10mhz ", true, BIG_TIME_UNIT_MHZ, "10"},
      {"33.5 KHz", true, BIG_TIME_UNIT_KHZ, "33.5"}, {"8 ns", true, BIG_TIME_UNIT_NS, "8"},
      {"12", true, BIG_TIME_UNIT_PS, "12"}, {"fast", false, 0, ""}, {"1.2.3 ns", false, 0, ""},
      {"5 parsecs", false, 0, ""}};
  for (const auto& c : cases) {
    BIG_TIME t;
    ASSERT_EQ(t.set_time(c.text, true), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(t.get_unit(), c.unit) << c.text;
    EXPECT_EQ(t.to_string_without_unit(t.get_unit(), 2, true), c.in_own) << c.text;
  }
  BIG_TIME t;
  EXPECT_FALSE(t.set_time("25 MHz", false));
  ASSERT_TRUE(t.set_time("25 MHz", true));
  EXPECT_EQ(t.to_string_without_unit(BIG_TIME_UNIT_KHZ, 2, true), "25000");
  // Without trimming, both decimals stay even though they are zeros.
  EXPECT_EQ(t.to_string_without_unit(BIG_TIME_UNIT_NS, 2, false), "40.00");
  EXPECT_STREQ(BIG_TIME::get_time_unit_string(9), "MHz");
  EXPECT_STREQ(BIG_TIME::get_time_unit_string(8), "KHz");
  EXPECT_STREQ(BIG_TIME::get_time_unit_string(7), "Hz");
  EXPECT_STREQ(BIG_TIME::get_time_unit_string(42), "");
}

TEST(BigTime, LongValuesAreWrittenWholeAndTooLongOnesAreRefused) {
  BIG_TIME t;
  ASSERT_TRUE(t.set_time(("1" + std::string(60, '0') + " ps").c_str(), false));
  // Some 64 digits in femtoseconds; they read back as the same time.
  const std::string fs = t.to_string_without_unit(BIG_TIME_UNIT_FS, 2, true);
  // 1e60 ps is 1e63 fs, a 1 with 63 zeros; the bound of 63 leaves room for a double that rounds to
  // just below it.
  EXPECT_GE(fs.size(), 63u);
  BIG_TIME back;
  ASSERT_TRUE(back.set_time((fs + " fs").c_str(), false));
  // Compared as a ratio, because a double keeps only about 16 significant digits of so long a
  // number.
  EXPECT_NEAR(back.get_value() / 1e63, 1.0, 1e-9);
  // 400 nines exceed the largest double, about 1.8e308, so the sum becomes infinite and is
  // refused; t must still hold the 1e60 ps read first.
  EXPECT_FALSE(t.set_time(std::string(400, '9').c_str(), false));
  EXPECT_EQ(t.get_unit(), BIG_TIME_UNIT_PS);
  EXPECT_NEAR(t.get_value() / 1e60, 1.0, 1e-12) << "unchanged";
}

}  // namespace
