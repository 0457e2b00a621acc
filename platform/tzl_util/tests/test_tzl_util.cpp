/*
 * Pins down the results of the small helpers for numbers, text, paths and modules, above all at
 * their limits. Most tests walk a table of inputs and expected results and stream the input, so a
 * failure names its row. The last two depend on the system instead: one removes real files, the
 * other asks which loaded binary holds an address.
 */
#include "tzl_util.h"

#include <unistd.h>

#include <climits>
#include <utility>

#include <gtest/gtest.h>

TEST(TzlUtil, IntToStringAndIntegerTest)
{
    EXPECT_EQ(tzl_int_to_string(-3), "-3");
    EXPECT_EQ(tzl_int_to_string(0), "0");
    EXPECT_EQ(tzl_int_to_string(2147483647), "2147483647");

    // The limits are those of a 32-bit int: 2147483648 is one too many. A plus sign is accepted, a
    // leading blank is not.
    struct { const char *text; bool integer; } cases[] = {
        {"12", true}, {"-7", true}, {"+4", true}, {"2147483647", true}, {"-2147483648", true},
        {"2147483648", false}, {"", false}, {"-", false}, {"1.5", false}, {"12a", false}, {" 1", false},
    };
    for (auto &c : cases)
        EXPECT_EQ(tzl_is_integer_value(c.text), c.integer) << c.text;
}

TEST(TzlUtil, CeilLog2)
{
    // Values of 1 and below give 0. The pair around 2^40 shows that bits beyond 32 count.
    const std::pair<long long, int> cases[] = {{-5, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3},
                                               {16, 4}, {17, 5}, {1LL << 40, 40}, {(1LL << 40) + 1, 41}};
    for (const auto &c : cases)
        EXPECT_EQ(tzl_ceil_log2(c.first), c.second) << c.first;
}

// The call cuts the token and the run of separators after it from the text itself, so the three
// characters " * " vanish together and the next call starts at "B". The last token leaves the text
// empty.
TEST(TzlUtil, GetTokenConsumesSeparatorRuns)
{
    std::string text = "WIDTH+1";
    EXPECT_EQ(tzl_get_token(text, "* +-\\", false), "WIDTH");
    EXPECT_EQ(text, "1");
    EXPECT_EQ(tzl_get_token(text, "* +-\\", false), "1");
    EXPECT_EQ(text, "");

    text = "A * B";
    EXPECT_EQ(tzl_get_token(text, "* +-\\", false), "A");
    EXPECT_EQ(text, "B");
}

TEST(TzlUtil, NumericStringToBinary)
{
    // The long decimal is 2^128, a 1 followed by 128 zeros, too wide for 64-bit arithmetic.
    // Leading zeros are dropped, but zero keeps one digit.
    struct { const char *text; bool ok; const char *bits; } cases[] = {
        {"0x1F", true, "11111"}, {"0X00a", true, "1010"}, {"12", true, "1100"}, {"0", true, "0"},
        {"0b0101", true, "101"}, {"0x0", true, "0"},
        {"340282366920938463463374607431768211456", true,
         "1000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000"},
        {"1z", false, ""}, {"0x", false, ""}, {"0b12", false, ""}, {"", false, ""}, {"-1", false, ""},
    };
    for (auto &c : cases) {
        // Starts with other text to show that a refused input clears the output.
        std::string bits = "junk";
        EXPECT_EQ(tzl_convert_numeric_string_to_binary_format(c.text, bits), c.ok) << c.text;
        EXPECT_EQ(bits, c.bits) << c.text;
    }
}

TEST(TzlUtil, TrailingSlash)
{
    std::string dir = ".";
    add_trailing_slashes_to_directory_name(dir);
    EXPECT_EQ(dir, "./");
    // A second call must not add another slash.
    add_trailing_slashes_to_directory_name(dir);
    EXPECT_EQ(dir, "./");
}

TEST(TzlUtil, CeilLogCountsTheLevelsThatReduceToOne)
{
    struct CASE {
        long long value;
        int base;
        int levels;
    };
    // 10 in base 3 goes to 4, 2 and 1 by rounded-up division, hence 3 levels. Bases below 2 would
    // not shrink the value and give 0. With LLONG_MAX in base 3, the next power, 3^40, no longer
    // fits in a long long.
    const CASE cases[] = {
        {1, 3, 0},   {0, 3, 0},  {-5, 3, 0}, {2, 3, 1},  {3, 3, 1},         {4, 3, 2},
        {9, 3, 2},   {10, 3, 3}, {8, 2, 3},  {9, 2, 4},  {LLONG_MAX, 2, 63}, {LLONG_MAX, 3, 40},
        {5, 1, 0},   {5, 0, 0},  {5, -2, 0}, {100, 10, 2}, {101, 10, 3},
    };
    for (const CASE &c : cases)
        EXPECT_EQ(tzl_ceil_log(c.value, c.base), c.levels) << c.value << " base " << c.base;
}

// A counter width that holds 0 to count - 1: never below the minimum, and
// exactly enough bits at each power of two and one past it.
TEST(TzlUtil, CounterWidthHoldsEveryCountBelowTheLimit)
{
    struct CASE {
        long long count;
        int width;
    };
    // A count of 9 needs the values 0 to 8, so 4 bits, while 8 stops at 7 and needs 3.
    const CASE cases[] = {{-1, 1}, {0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {8, 3}, {9, 4}, {INT_MAX, 31}};
    for (const CASE &c : cases)
        EXPECT_EQ(tzl_get_ceil_quotient_closest_to_power_of(2, c.count, 1), c.width) << c.count;
    // With a minimum of 0 a single count needs no bits; below, the minimum of 3 outweighs the 1
    // bit needed.
    EXPECT_EQ(tzl_get_ceil_quotient_closest_to_power_of(2, 1, 0), 0);
    EXPECT_EQ(tzl_get_ceil_quotient_closest_to_power_of(2, 2, 3), 3);
}

TEST(TzlUtilPowerAndBaseText, ComputesPowersAndWritesNumbersInABase)
{
    EXPECT_EQ(tzl_power(2, 4), 16);
    EXPECT_EQ(tzl_power(3, 0), 1);
    EXPECT_EQ(tzl_power(2, 62), 1LL << 62);
    EXPECT_EQ(tzl_long_to_string(0xF880, 16), "f880");
    EXPECT_EQ(tzl_long_to_string(0, 16), "0");
    EXPECT_EQ(tzl_long_to_string(-255, 16), "-ff");
    EXPECT_EQ(tzl_long_to_string(5, 2), "101");
    // The positive counterpart of LLONG_MIN does not fit in a long long, so simply negating the
    // value would overflow.
    EXPECT_EQ(tzl_long_to_string(LLONG_MIN, 16), "-8000000000000000");
}

TEST(TzlUtil, RemoveFileDeletesWhatExistsAndAcceptsWhatDoesNot)
{
    // An array, not a pointer to a literal, because mkstemp writes the chosen name into it.
    char path[] = "/tmp/tzl_util_remove_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_TRUE(tzl_remove_file(path));
    EXPECT_NE(access(path, F_OK), 0);
    // The file is already gone, and that counts as success.
    EXPECT_TRUE(tzl_remove_file(path));
    // This entry exists but cannot be deleted, so a real failure gives false.
    EXPECT_FALSE(tzl_remove_file("/proc/self/status"));
}

// The path names the shared library that holds the address: this library's
// own for no address, the test program's for a function of the test.
TEST(TzlUtil, ModulePathNamesTheFileHoldingTheAddress)
{
    std::string own = tzl_get_module_path();
    ASSERT_FALSE(own.empty());
    EXPECT_NE(own.find("libtzl_util"), std::string::npos) << own;
    EXPECT_EQ(own.front(), '/') << own;
    std::string by_function = tzl_get_module_path(reinterpret_cast<const void *>(&tzl_remove_file));
    EXPECT_EQ(by_function, own);
    // Static, so that the marker lies in the test program's image; an address on the stack belongs
    // to no module.
    static int local_marker;
    std::string test = tzl_get_module_path(&local_marker);
    EXPECT_EQ(test.find("libtzl_util"), std::string::npos) << test;
    EXPECT_NE(test.find("tzl_util_tests"), std::string::npos) << test;
}
