// The coefficient text, its range at WIDTH_C and the words of the table.
#include <gtest/gtest.h>

#include "tzl_mrvmemmult_table.h"

namespace {

MLIB_SINTEGER coefficient(const char *text, int width_c)
{
    MLIB_SINTEGER exact;
    EXPECT_TRUE(mrvmemmult_parse_coefficient(text, exact)) << text;
    bool out_of_range = false;
    return mrvmemmult_hold_coefficient(exact, width_c, out_of_range);
}

MRVMEMMULT_TABLE_SHAPE shape(bool single_cycle, bool signed_data, int product_width, int bits, int width_c)
{
    MRVMEMMULT_TABLE_SHAPE s;
    s.single_cycle = single_cycle;
    s.signed_data = signed_data;
    s.product_width = product_width;
    s.bits_per_cycle = bits;
    s.width_c = width_c;
    return s;
}

}  // namespace

TEST(MemmultCoefficient, TextOtherThanSignAndDigitsIsRefused)
{
    for (const char *text : {"", "-", "3.5", "+3", "1-2", " 3", "3 ", "0x10", "UNUSED", "--1"}) {
        MLIB_SINTEGER value(5, 8);
        EXPECT_FALSE(mrvmemmult_parse_coefficient(text, value)) << '"' << text << '"';
        EXPECT_TRUE(value == 5) << text;
    }
}

TEST(MemmultCoefficient, RangeOfWidthC)
{
    struct {
        const char *text;
        int held;
        bool out_of_range;
    } cases[] = {
        {"0", 0, false},      {"7", 7, false},   {"-8", -8, false}, {"-1", -1, false}, {"0007", 7, false},
        {"8", -8, true},      {"15", -1, true},  {"-9", 7, true},   {"-15", 1, true},
        // Beyond 2^WC either way the coefficient becomes 0.
        {"16", 0, true},      {"-16", 0, true},  {"4294967312", 0, true},
        {"123456789012345678901234567890", 0, true},
    };
    for (const auto &c : cases) {
        MLIB_SINTEGER exact;
        ASSERT_TRUE(mrvmemmult_parse_coefficient(c.text, exact)) << c.text;
        bool out_of_range = !c.out_of_range;
        MLIB_SINTEGER held = mrvmemmult_hold_coefficient(exact, 4, out_of_range);
        EXPECT_EQ(held.width(), 4u) << c.text;
        EXPECT_TRUE(held == c.held) << c.text << " held as " << held.as_bin_string();
        EXPECT_EQ(out_of_range, c.out_of_range) << c.text;
    }
}

TEST(MemmultTable, Words)
{
    using WORDS = std::vector<std::string>;
    // Multi-cycle, unsigned data, coefficient 3: W = B + WC = 5.
    EXPECT_EQ(mrvmemmult_table_words(shape(false, false, 0, 2, 3), coefficient("3", 3)),
              (WORDS{"0", "03", "06", "09"}));
    // A negative coefficient: word j is 2^W - j.
    EXPECT_EQ(mrvmemmult_table_words(shape(false, false, 0, 2, 4), coefficient("-1", 4)),
              (WORDS{"0", "3F", "3E", "3D"}));
    // Signed data in one clock: the upper half of the table is negative data.
    EXPECT_EQ(mrvmemmult_table_words(shape(true, true, 7, 3, 4), coefficient("3", 4)),
              (WORDS{"0", "03", "06", "09", "74", "77", "7A", "7D"}));
    EXPECT_EQ(mrvmemmult_table_words(shape(true, true, 7, 3, 4), coefficient("-2", 4)),
              (WORDS{"0", "7E", "7C", "7A", "08", "06", "04", "02"}));
    // Unsigned data in one clock, the word as wide as the product.
    EXPECT_EQ(mrvmemmult_table_words(shape(true, false, 9, 2, 4), coefficient("-8", 4)),
              (WORDS{"0", "1F8", "1F0", "1E8"}));
    // No coefficient: zeros.
    EXPECT_EQ(mrvmemmult_table_words(shape(false, true, 0, 2, 3), coefficient("0", 3)),
              (WORDS{"0", "00", "00", "00"}));
    // B or WC of 1: W = B x WC.
    EXPECT_EQ(mrvmemmult_word_width(shape(false, false, 0, 1, 6)), 6);
    EXPECT_EQ(mrvmemmult_word_width(shape(false, false, 0, 3, 1)), 3);
    EXPECT_EQ(mrvmemmult_word_width(shape(false, false, 0, 3, 6)), 9);
    EXPECT_EQ(mrvmemmult_word_width(shape(true, false, 14, 3, 6)), 14);
}
