// Width, bits, undefined bits and the text forms of the wide integers.
#include "mlib_integer.h"
#include "ref_bits.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(MlibWidth, EightBitZeroDecrementedReadsAllOnes)
{
    MLIB_UINTEGER v(0, 8);
    // Subtraction wraps modulo 2^8, so 0 - 1 becomes 255.
    --v;
    EXPECT_STREQ(v.as_bin_string(), "11111111");
    EXPECT_EQ(v.uint(), 255u);
    EXPECT_EQ(v.width(), 8u);
}

TEST(MlibWidth, AllOnesPlusOneResizedIsZero)
{
    for (unsigned w : {1u, 4u, 31u, 32u, 33u, 64u, 65u, 300u}) {
        MLIB_UINTEGER ones(0, w);
        ones -= 1;
        MLIB_UINTEGER copy(ones);
        copy += 1u;
        // Cutting back to w bits drops any carry, so the zero check does not depend on whether +=
        // kept one.
        copy.bitwidth(w);
        EXPECT_TRUE(copy.is_zero()) << "width " << w;
        EXPECT_FALSE(ones.is_zero());
        EXPECT_EQ(std::string(ones.as_bin_string()), std::string(w, '1'));
    }
}

TEST(MlibWidth, WidthZeroActsAsWidthOne)
{
    MLIB_UINTEGER v(0, 0);
    EXPECT_EQ(v.width(), 1u);
    v -= 1u;
    EXPECT_EQ(v.uint(), 1u);
    EXPECT_STREQ(v.as_bin_string(), "1");
    // Resizing to 0 is treated like resizing to 1, so the single 1 bit survives.
    v.bitwidth(0);
    EXPECT_EQ(v.width(), 1u);
    EXPECT_EQ(v.uint(), 1u);
}

TEST(MlibWidth, ConstructorAndAssignmentFitTheNumberToTheWidth)
{
    struct Case { unsigned value, width; const char* bin; };
    // A number too large for the width loses its high bits: 13 is 1101, and three bits keep 101.
    const Case cases[] = {
        {5, 3, "101"}, {13, 3, "101"}, {0xFFFFFFFFu, 4, "1111"},
        {1, 40, "0000000000000000000000000000000000000001"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(MLIB_UINTEGER(c.value, c.width).as_bin_string(), c.bin);
        MLIB_UINTEGER v(0, c.width);
        v.force_x();
        v = c.value;  // keeps the width, clears undefined bits
        EXPECT_STREQ(v.as_bin_string(), c.bin);
        EXPECT_FALSE(v.has_x());
    }
}

TEST(MlibWidth, BitwidthKeepsLowBitsAndZeroFills)
{
    MLIB_UINTEGER v(0xABCD, 16);
    v.bitwidth(8);
    EXPECT_EQ(v.uint(), 0xCDu);
    // The bits cut off by the narrowing do not come back: the new high bits are zeros, not the old
    // AB.
    v.bitwidth(200);
    EXPECT_EQ(v.width(), 200u);
    EXPECT_EQ(v.uint(), 0xCDu);
    EXPECT_EQ(v.bit(199), 0u);
    // 70 bits need 18 hexadecimal digits, 70 / 4 rounded up, so CD is printed after 16 zeros.
    v.bitwidth(70);
    EXPECT_STREQ(v.as_hex_string(), "0000000000000000CD");
}

TEST(MlibBits, SetBitBitAndOutOfRangeIndexes)
{
    MLIB_UINTEGER v(0, 130);
    // set_bit can be chained, and a value other than 0 counts as 1, so the 7 sets bit 0.
    v.set_bit(129, 1).set_bit(64, 1).set_bit(0, 7);
    v.set_bit(130, 1);  // outside: ignored
    v.set_bit(-1, 1);
    EXPECT_EQ(v.bit(129), 1u);
    EXPECT_EQ(v.bit(64), 1u);
    EXPECT_EQ(v.bit(0), 1u);
    EXPECT_EQ(v.bit(1), 0u);
    EXPECT_EQ(v.bit(500), 0u);
    v.set_bit(64, 0);
    EXPECT_EQ(v.bit(64), 0u);
    EXPECT_EQ(v.uint(), 1u);
}

// Values built bit by bit print as the reference computes, and both texts
// read back to the same value, for every width from 1 to 300.
TEST(MlibText, BinaryAndHexRoundTripAgainstReference)
{
    std::mt19937_64 rng(0x5eed);
    for (unsigned w = 1; w <= 300; ++w) {
        for (int rep = 0; rep < 3; ++rep) {
            ref::bits r = ref::random_bits(w, rng);
            MLIB_UINTEGER v = ref::make<MLIB_UINTEGER>(r);
            const std::string bin = ref::bin_text(r), hex = ref::hex_text(r);
            // ASSERT ends the whole test at the first mismatch, so one fault does not print
            // messages for all 900 values.
            ASSERT_EQ(std::string(v.as_bin_string()), bin) << "width " << w;
            ASSERT_EQ(std::string(v.as_hex_string()), hex) << "width " << w;
            ASSERT_EQ(v.uint(), ref::low32(r, false));

            MLIB_UINTEGER from_bin(0, w), from_hex(0, w);
            ASSERT_TRUE(from_bin.set_value_from_bin_string(bin.c_str()));
            ASSERT_TRUE(from_hex.set_value_from_hex_string(hex.c_str()));
            ASSERT_EQ(from_bin.width(), w);
            // The hexadecimal text may cover up to three bits more than w. Those bits are zero, so
            // reading them must not widen the value: at w = 5 the text has two digits, or 8 bits.
            ASSERT_EQ(from_hex.width(), w);
            ASSERT_TRUE(from_bin == v) << bin;
            ASSERT_TRUE(from_hex == v) << hex;
            // Index 0 of the reference is the lowest bit, while both texts start with the highest.
            for (unsigned i = 0; i < w; ++i) ASSERT_EQ(from_hex.bit(i), r[i] ? 1u : 0u);
        }
    }
}

TEST(MlibText, HexDigitsAreUpperCaseAndPadded)
{
    EXPECT_STREQ(MLIB_UINTEGER(0x1F, 5).as_hex_string(), "1F");
    EXPECT_STREQ(MLIB_UINTEGER(0x1F, 8).as_hex_string(), "1F");
    // 9 bits need a third digit, which holds just the top bit.
    EXPECT_STREQ(MLIB_UINTEGER(0x1F, 9).as_hex_string(), "01F");
    EXPECT_STREQ(MLIB_UINTEGER(0xABCDEF, 32).as_hex_string(), "00ABCDEF");
    EXPECT_STREQ(MLIB_UINTEGER(1, 1).as_hex_string(), "1");
    // The signed form pads with zeros too: the text shows the stored bits.
    EXPECT_STREQ(MLIB_SINTEGER(-1, 6).as_hex_string(), "3F");
}

TEST(MlibText, ReadingTextKeepsWidthAndGrowsForOneBits)
{
    struct Case {
        unsigned width;
        const char* text;
        bool hex;
        unsigned want_width;
        const char* want_bin;
    };
    // The width grows just far enough for the highest 1 bit. "1010" turns width 3 into 4, and the
    // hexadecimal digit 4, which is 0100, turns width 1 into 3 rather than 4. An x in hexadecimal
    // text marks four bits.
    const Case cases[] = {
        // A shorter text is extended with zeros at the value's width.
        {8, "101", false, 8, "00000101"},
        {16, "3a", true, 16, "0000000000111010"},
        // Leading zeros beyond the width are dropped, 1 bits are kept.
        {4, "00001010", false, 4, "1010"},
        {6, "3F", true, 6, "111111"},
        {3, "1010", false, 4, "1010"},
        {1, "4", true, 3, "100"},
        // Undefined digits.
        {4, "1x0X", false, 4, "1x0x"},
        {8, "xA", true, 8, "xxxx1010"},
        {8, "", false, 8, "00000000"},
    };
    for (const Case& c : cases) {
        MLIB_UINTEGER v(0, c.width);
        bool ok = c.hex ? v.set_value_from_hex_string(c.text) : v.set_value_from_bin_string(c.text);
        EXPECT_TRUE(ok) << c.text;
        EXPECT_EQ(v.width(), c.want_width) << c.text;
        EXPECT_STREQ(v.as_bin_string(), c.want_bin) << c.text;
    }
}

TEST(MlibText, NineHexDigitsKeepAllThirtySixBits)
{
    MLIB_UINTEGER pi_over_two(0, 9);
    ASSERT_TRUE(pi_over_two.set_value_from_hex_string("C90FDAA22"));
    // The leading digit C is 1100, so its top bit is a 1 and all nine digits count: 9 * 4 = 36
    // bits.
    EXPECT_EQ(pi_over_two.width(), 36u);
    EXPECT_STREQ(pi_over_two.as_hex_string(), "C90FDAA22");
    // The shift brings down the digit that uint() leaves out, as uint() returns the low 32 bits
    // only.
    EXPECT_EQ((pi_over_two >> 32).uint(), 0xCu);
    EXPECT_EQ(pi_over_two.uint(), 0x90FDAA22u);
}

TEST(MlibText, BadTextLeavesValueUnchanged)
{
    MLIB_UINTEGER v(0x5A, 8);
    // The first two characters are valid digits and the third is not, so a reader that stored
    // digits as it went would change v before failing.
    EXPECT_FALSE(v.set_value_from_bin_string("10201"));
    EXPECT_FALSE(v.set_value_from_bin_string("0b101"));
    EXPECT_FALSE(v.set_value_from_hex_string("-1"));
    EXPECT_FALSE(v.set_value_from_hex_string("G"));
    EXPECT_FALSE(v.set_value_from_bin_string(nullptr));
    EXPECT_FALSE(v.set_value_from_hex_string(nullptr));
    EXPECT_EQ(v.uint(), 0x5Au);
    EXPECT_EQ(v.width(), 8u);
    // No prefix is taken: in "0x1F" the x is an undefined digit.
    MLIB_UINTEGER w(0, 16);
    EXPECT_TRUE(w.set_value_from_hex_string("0x1F"));
    // The four digits 0, x, 1 and F fill the 16 bits exactly, and the x stands for bits 8 to 11.
    EXPECT_STREQ(w.as_hex_string(), "0x1F");
}

TEST(MlibText, ReturnedTextStaysValidWhileTheValueIsUnchanged)
{
    MLIB_UINTEGER v(0x1234, 16);
    const char* bin = v.as_bin_string();
    const char* hex = v.as_hex_string();
    // Asking again, or for the other form, does not move either text.
    EXPECT_EQ(v.as_bin_string(), bin);
    // Both sides are character pointers, so these two checks compare addresses, not contents.
    EXPECT_EQ(v.as_hex_string(), hex);
    EXPECT_STREQ(bin, "0001001000110100");
    EXPECT_STREQ(hex, "1234");
    MLIB_UINTEGER copy(v);
    EXPECT_STREQ(copy.as_hex_string(), "1234");
    EXPECT_STREQ(hex, "1234");
    // After this change the old pointers bin and hex are not read again; the new text has to be
    // asked for.
    ++v;
    EXPECT_STREQ(v.as_hex_string(), "1235");
}

// ---- undefined bits ---------------------------------------------------------

TEST(MlibUndefined, PrintAsLowerCaseX)
{
    MLIB_UINTEGER v(0, 10);
    ASSERT_TRUE(v.set_value_from_bin_string("1x00001111"));
    EXPECT_STREQ(v.as_bin_string(), "1x00001111");
    // One undefined bit makes its whole digit x: the top digit covers the two bits 1x, and the
    // remaining 00001111 prints as 0F.
    EXPECT_STREQ(v.as_hex_string(), "x0F");
    EXPECT_TRUE(v.has_x());
    EXPECT_TRUE(v.is_x(8));
    // False although bit 8 is undefined, so the form with two indexes does not ask whether any bit
    // between them is undefined.
    EXPECT_FALSE(v.is_x(9, 0));
    EXPECT_FALSE(v.is_x(-1));
    EXPECT_FALSE(v.is_x(10));
    EXPECT_EQ(v.bit(8), 0u);  // an X bit reads 0
    EXPECT_FALSE(v.is_zero());

    MLIB_UINTEGER all(0, 6);
    all.force_x();
    EXPECT_STREQ(all.as_bin_string(), "xxxxxx");
    EXPECT_STREQ(all.as_hex_string(), "xx");
    // Undefined bits read as 0 through bit(), but a value that has them does not count as zero.
    EXPECT_FALSE(all.is_zero());
    // Setting a bit makes that bit defined and leaves the others undefined.
    all.set_bit(0, 1);
    EXPECT_STREQ(all.as_bin_string(), "xxxxx1");
}

TEST(MlibUndefined, SurviveCopiesMovesAndResizing)
{
    for (unsigned w : {5u, 64u, 65u, 200u}) {
        MLIB_UINTEGER v(0, w);
        v.set_bit(static_cast<int>(w - 1), 1);
        MLIB_UINTEGER x(0, w);
        x.force_x();
        // An undefined bit stays undefined when ANDed with 1 and becomes 0 when ANDed with 0, and
        // XOR passes it on to v. Bit 0 therefore stays a plain 0, as the "x0" check at the end of
        // the loop shows.
        v = v ^ (x & MLIB_UINTEGER(0b10, w));  // bit 1 undefined
        ASSERT_TRUE(v.is_x(1));
        const std::string text = v.as_bin_string();

        MLIB_UINTEGER copy(v);
        EXPECT_EQ(copy.as_bin_string(), text);
        MLIB_UINTEGER assigned(7, 3);
        assigned = copy;
        EXPECT_EQ(assigned.as_bin_string(), text);
        MLIB_UINTEGER moved(std::move(copy));
        EXPECT_EQ(moved.as_bin_string(), text);
        EXPECT_EQ(copy.width(), 1u);  // moved-from values stay usable
        EXPECT_TRUE(copy.is_zero());
        MLIB_UINTEGER move_assigned;
        move_assigned = std::move(moved);
        EXPECT_EQ(move_assigned.as_bin_string(), text);

        MLIB_UINTEGER wider(v);
        wider.bitwidth(w + 70);
        EXPECT_TRUE(wider.is_x(1));
        // The bits added by widening are defined zeros, even though the value holds an undefined
        // bit.
        EXPECT_FALSE(wider.is_x(static_cast<int>(w)));
        EXPECT_EQ(std::string(wider.as_bin_string()), std::string(70, '0') + text);
        wider.bitwidth(w);
        EXPECT_EQ(wider.as_bin_string(), text);
        // Equality also compares which bits are undefined, so this shows that widening and cutting
        // back lost no such mark.
        EXPECT_TRUE(wider == v);

        MLIB_UINTEGER narrow(v);
        narrow.bitwidth(2);
        EXPECT_STREQ(narrow.as_bin_string(), "x0");
    }
}

TEST(MlibUndefined, EqualityCountsUndefinedBits)
{
    MLIB_UINTEGER a(0, 4), b(0, 4);
    a.set_value_from_bin_string("10x1");
    b.set_value_from_bin_string("1001");
    // The undefined bit reads as 0, so the readable bits of both values agree; the undefined mark
    // alone makes them differ.
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    b.set_value_from_bin_string("10x1");
    EXPECT_TRUE(a == b);
    b.set_value_from_bin_string("1xx1");
    EXPECT_FALSE(a == b);
    // A value with undefined bits never equals a number.
    EXPECT_FALSE(a == 9u);
    // 9 (1001) and 11 (1011) are the two ways to fill in 10x1, and neither compares equal.
    EXPECT_FALSE(a == 11u);
    EXPECT_TRUE(a != 9u);
}

}  // namespace
