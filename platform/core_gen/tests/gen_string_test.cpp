/*
 * Pins down the comparison order, the integer conversions at their limits, and where the
 * installation path comes from. The path test changes the process environment and the stored path,
 * and ends with both cleared.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "core_gen.h"

namespace {

TEST(GenString, ComparisonsAndIntegerTexts) {
  EXPECT_EQ(gen_stricmp("External", "EXTERNAL"), 0);
  EXPECT_LT(gen_stricmp("abc", "ABD"), 0);
  EXPECT_GT(gen_stricmp("abc", "AB"), 0);
  EXPECT_LT(gen_stricmp(nullptr, ""), 0);
  EXPECT_EQ(gen_stricmp(nullptr, nullptr), 0);

  // Digit runs compare by value: in "x9y" against "x10", 9 < 10 decides before the "y" is reached.
  // "part007" equals "PART7" because case and leading zeros are ignored.
  struct { const char* a; const char* b; int sign; } lex[] = {
      {"EP2", "EP10", -1}, {"ep10", "EP2", 1}, {"part007", "PART7", 0}, {"F256", "F256A", -1},
      {"a", "b", -1}, {"", "", 0}, {"x9y", "x10", -1}};
  for (const auto& c : lex) {
    const int r = gen_lexcmp(c.a, c.b);
    // Reduces the result to -1, 0 or 1, so only its sign matters.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }

  EXPECT_EQ(gen_local_atoi(" -42x"), -42);
  EXPECT_EQ(gen_local_atoi("+7"), 7);
  EXPECT_EQ(gen_local_atoi("junk"), 0);
  EXPECT_EQ(gen_local_atoi(nullptr), 0);
  EXPECT_EQ(gen_local_atoi("99999999999"), INT_MAX);
  EXPECT_EQ(gen_local_atoi("-2147483648"), INT_MIN);

  // Room for 32 binary digits and the terminator, with one to spare.
  char buffer[34];
  EXPECT_STREQ(gen_itoa(-123, buffer, 10), "-123");
  EXPECT_STREQ(gen_itoa(255, buffer, 16), "ff");
  EXPECT_STREQ(gen_itoa(5, buffer, 2), "101");
  // Outside radix 10 a negative value shows its 32-bit pattern, without a sign.
  EXPECT_STREQ(gen_itoa(-1, buffer, 16), "ffffffff");
  EXPECT_STREQ(gen_itoa(INT_MIN, buffer, 10), "-2147483648");
  EXPECT_STREQ(gen_itoa(7, buffer, 1), "");
}

TEST(GenString, InstallationPathFromEnvironmentOrSetting) {
  unsetenv("XANDEL_ROOTDIR");
  gen_set_xandel_path("/opt/xandel");
  EXPECT_EQ(gen_get_xandel_path(), "/opt/xandel/");
  setenv("XANDEL_ROOTDIR", "/env/root/", 1);
  // The environment wins over the stored path, and its own trailing slash is not doubled.
  EXPECT_EQ(gen_get_xandel_path(), "/env/root/");
  unsetenv("XANDEL_ROOTDIR");
  gen_set_xandel_path(nullptr);
  EXPECT_EQ(gen_get_xandel_path(), "");
}

}  // namespace
