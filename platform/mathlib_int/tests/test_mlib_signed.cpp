// The two's-complement form: sign extension, signed comparisons, arithmetic
// right shift, negation and mixing with the unsigned form.
#include "mlib_integer.h"
#include "ref_bits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace {

// Copying into std::string makes EXPECT_EQ compare characters; two raw text pointers would be
// compared by address.
std::string bin_mlib_signed(const MLIB_UINTEGER& v) { return v.as_bin_string(); }

TEST(MlibSigned, ConstructionSignExtendsNegativeNumbers)
{
    EXPECT_EQ(bin_mlib_signed(MLIB_SINTEGER(-1, 70)), std::string(70, '1'));
    EXPECT_EQ(bin_mlib_signed(MLIB_SINTEGER(-2, 4)), "1110");
    EXPECT_EQ(bin_mlib_signed(MLIB_SINTEGER(5, 4)), "0101");
    // An unsigned argument is never negative, so 0xFFFFFFFFu stands for 2^32 - 1 and gets eight
    // leading zeros at 40 bits, not ones.
    EXPECT_EQ(bin_mlib_signed(MLIB_SINTEGER(0xFFFFFFFFu, 40)), "0000000011111111111111111111111111111111");
    MLIB_SINTEGER v(0, 8);
    // Assigning a plain number keeps the 8-bit width: -3 is stored as 256 - 3 = 253, or 11111101.
    v = -3;
    EXPECT_EQ(bin_mlib_signed(v), "11111101");
    v = 3u;
    EXPECT_EQ(bin_mlib_signed(v), "00000011");
}

TEST(MlibSigned, ResizingAndReadingBeyondTheWidthRepeatTheSign)
{
    MLIB_SINTEGER v(-3, 4);  // 1101
    EXPECT_EQ(v.bit(3), 1u);
    // Bit 100 lies outside the 4-bit value and repeats bit 3. uint() fills its 32 bits the same
    // way, so 1101 reads as 0xFFFFFFFD.
    EXPECT_EQ(v.bit(100), 1u);
    EXPECT_EQ(v.uint(), 0xFFFFFFFDu);
    MLIB_SINTEGER wide(v);
    wide.bitwidth(130);
    EXPECT_EQ(bin_mlib_signed(wide), std::string(126, '1') + "1101");
    EXPECT_TRUE(wide == -3);
    wide.bitwidth(3);  // truncation may change the sign
    EXPECT_EQ(bin_mlib_signed(wide), "101");
    EXPECT_TRUE(wide == -3);
    // The low two bits of 101 are 01. Their top bit is 0, so the value turns from -3 into 1.
    wide.bitwidth(2);
    EXPECT_TRUE(wide == 1);

    // The same bits in the unsigned form extend with zeros.
    MLIB_UINTEGER u(v);
    EXPECT_FALSE(u.is_signed());
    u.bitwidth(8);
    EXPECT_EQ(bin_mlib_signed(u), "00001101");
    EXPECT_EQ(MLIB_UINTEGER(13, 4).bit(100), 0u);

    // An undefined sign bit extends as undefined.
    MLIB_SINTEGER x(0, 3);
    x.set_value_from_bin_string("x01");
    x.bitwidth(6);
    EXPECT_EQ(bin_mlib_signed(x), "xxxx01");
    // Bit 40 is outside the 6-bit value, yet it counts as undefined because it repeats the
    // undefined sign bit.
    EXPECT_TRUE(x.is_x(40));
}

TEST(MlibSigned, ComparisonsAreSignedAndWidthIndependent)
{
    struct Case { int a; unsigned wa; int b; unsigned wb; };
    const Case cases[] = {
        {-1, 4, 0, 4}, {-8, 4, 7, 4}, {-8, 4, -7, 30}, {3, 2, -2, 2},
        {-100, 8, -100, 70}, {0, 1, -1, 1}, {5, 33, 5, 4},
    };
    for (const Case& c : cases) {
        MLIB_SINTEGER a(c.a, c.wa), b(c.b, c.wb);
        SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.b));
        // Every case fits its width, so the order is that of the ints.
        EXPECT_EQ(a < b, c.a < c.b);
        EXPECT_EQ(a <= b, c.a <= c.b);
        EXPECT_EQ(a > b, c.a > c.b);
        EXPECT_EQ(a >= b, c.a >= c.b);
        EXPECT_EQ(a == b, c.a == c.b);
        EXPECT_EQ(a != b, c.a != c.b);
        EXPECT_EQ(a < c.b, c.a < c.b);
        EXPECT_EQ(a >= c.b, c.a >= c.b);
        EXPECT_EQ(a == c.b, c.a == c.b);
        EXPECT_EQ(a > c.b, c.a > c.b);
    }
    // Against unsigned numbers and unsigned values, by value too.
    EXPECT_TRUE(MLIB_SINTEGER(-1, 4) < 0u);
    EXPECT_FALSE(MLIB_SINTEGER(-1, 4) == 15u);
    EXPECT_TRUE(MLIB_SINTEGER(-1, 4) < MLIB_UINTEGER(0, 1));
    // The same pattern 1111 in the unsigned form is 15, so it is greater than 7.
    EXPECT_TRUE(MLIB_UINTEGER(15, 4) > MLIB_SINTEGER(7, 4));
    EXPECT_TRUE(MLIB_SINTEGER(7, 4) == 7u);
}

TEST(MlibSigned, OperatorsMatchReferenceOnRandomValues)
{
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937_64 rng(99);
    // The widths fall on both sides of the 32-bit and 64-bit boundaries, where carries and sign
    // filling have to cross words of those sizes.
    const unsigned widths[] = {1, 2, 5, 32, 33, 64, 65, 127, 200};
    for (unsigned wa : widths) {
        for (unsigned wb : {wa, 3u, 100u}) {
            for (int rep = 0; rep < 4; ++rep) {
                ref::bits ra = ref::random_bits(wa, rng), rb = ref::random_bits(wb, rng);
                MLIB_SINTEGER a = ref::make<MLIB_SINTEGER>(ra), b = ref::make<MLIB_SINTEGER>(rb);
                unsigned w = std::max(wa, wb);
                // Sums and differences are expected at the wider width, with the narrower operand
                // sign-extended first: 110 beside a 5-bit operand becomes 11110.
                ref::bits ea = ref::extend(ra, w, true), eb = ref::extend(rb, w, true);
                SCOPED_TRACE("widths " + std::to_string(wa) + ", " + std::to_string(wb));

                MLIB_SINTEGER sum = a + b, diff = a - b;
                EXPECT_TRUE(sum.is_signed());
                EXPECT_EQ(bin_mlib_signed(sum), ref::bin_text(ref::add(ea, eb)));
                EXPECT_EQ(bin_mlib_signed(diff), ref::bin_text(ref::sub(ea, eb)));
                MLIB_SINTEGER acc(a);
                acc += b;  // b sign-extended or truncated to a's width
                EXPECT_EQ(bin_mlib_signed(acc), ref::bin_text(ref::add(ra, ref::extend(rb, wa, true))));

                MLIB_SINTEGER prod = a * b;
                // wa + wb bits hold any signed product. The extreme 4-bit case, -8 * -8 = 64, is
                // 01000000 in 8 bits.
                unsigned wp = wa + wb;
                EXPECT_EQ(bin_mlib_signed(prod), ref::bin_text(ref::mul(ref::extend(ra, wp, true),
                                                            ref::extend(rb, wp, true))));

                int cmp = ref::compare(ra, true, rb, true);
                EXPECT_EQ(a < b, cmp < 0);
                EXPECT_EQ(a >= b, cmp >= 0);
                EXPECT_EQ(a == b, cmp == 0);

                // n runs from 0 to wa + 2, so shifts by the full width and beyond are covered too.
                unsigned n = static_cast<unsigned>(rng() % (wa + 3));
                EXPECT_EQ(bin_mlib_signed(a >> n), ref::bin_text(ref::shr(ra, n, true)));
                EXPECT_EQ(bin_mlib_signed(a << n), ref::bin_text(ref::shl(ra, n)));
                acc = a;
                acc >>= n;
                EXPECT_EQ(bin_mlib_signed(acc), ref::bin_text(ref::shr(ra, n, true)));

                EXPECT_EQ(bin_mlib_signed(a.twos_complement()), ref::bin_text(ref::negate(ra)));
                acc = a;
                // complement_me is the arithmetic negation done in place, not the bitwise ~, so it
                // shares its expected value with twos_complement.
                acc.complement_me();
                EXPECT_EQ(bin_mlib_signed(acc), ref::bin_text(ref::negate(ra)));
                EXPECT_EQ(a.uint(), ref::low32(ra, true));
            }
        }
    }
}

TEST(MlibSigned, NegationAndSmallNumbers)
{
    MLIB_SINTEGER c(5, 4);
    // 0101 inverted is 1010, and adding 1 gives 1011, which is -5.
    c.complement_me();
    EXPECT_TRUE(c == -5);
    EXPECT_TRUE(c.twos_complement() == 5);
    EXPECT_TRUE(c == -5);  // twos_complement leaves the value alone
    // The most negative value negates to itself.
    EXPECT_TRUE(MLIB_SINTEGER(-8, 4).twos_complement() == -8);

    MLIB_SINTEGER v(2, 6);
    v -= 5;
    EXPECT_TRUE(v == -3);
    v += -4;
    EXPECT_TRUE(v == -7);
    // In 6 bits -7 is 111001. Adding 001010 gives 1000011, and dropping the carry leaves 000011,
    // which is 3.
    v += 10u;
    EXPECT_TRUE(v == 3);
    EXPECT_TRUE(v - 4 == -1);
    EXPECT_TRUE(v + -4 == -1);
    EXPECT_TRUE(v - 4u == -1);
    --v;
    EXPECT_TRUE(v == 2);
    MLIB_SINTEGER old = v++;
    EXPECT_TRUE(old == 2);
    EXPECT_TRUE(v == 3);
    // 31 + 1 wraps to the most negative 6-bit value.
    EXPECT_TRUE(MLIB_SINTEGER(31, 6) + 1 == -32);

    MLIB_SINTEGER neg(-1, 3);
    EXPECT_EQ(bin_mlib_signed(~neg), "000");
    EXPECT_TRUE((neg & MLIB_SINTEGER(2, 8)) == 2);  // -1 extends to 8 ones
    EXPECT_TRUE((MLIB_SINTEGER(-4, 4) | MLIB_SINTEGER(1, 4)) == -3);
    EXPECT_TRUE((MLIB_SINTEGER(-1, 4) ^ MLIB_SINTEGER(1, 4)) == -2);
}

// The coefficient table of the memory multiplier: v = 2^W + j * c for a
// negative coefficient, written in hexadecimal.
TEST(MlibSigned, CoefficientTableWords)
{
    const unsigned wc = 4, w = 5;
    MLIB_SINTEGER c(1, wc + 1);
    c.complement_me();  // the text "-1"
    // Seven bits are needed for 32 to stay positive (0100000); in six bits the same pattern 100000
    // would read as -32.
    MLIB_SINTEGER two_w(1, w + 2);
    for (unsigned i = 0; i < w; ++i) two_w = two_w + two_w;
    EXPECT_TRUE(two_w == 32);
    for (int j = 1; j < 4; ++j) {
        MLIB_SINTEGER v = two_w + MLIB_SINTEGER(j, 8) * c;
        EXPECT_TRUE(v == 32 - j);
        MLIB_UINTEGER word(v);
        // Starting j at 1 keeps 32 - j within 5 bits: j = 3 gives 29, or 11101. With j = 0 the
        // value 32 would be cut to 0.
        word.bitwidth(w);
        EXPECT_EQ(word.uint(), static_cast<unsigned>(32 - j));
    }
    // Repeated doubling of -1 builds -2^WC.
    MLIB_SINTEGER m(-1, wc + 3);
    for (unsigned i = 0; i < wc; ++i) m = m + m;
    EXPECT_TRUE(m == -16);
    EXPECT_TRUE((m << 1) == -32);
}

TEST(MlibSigned, KindSurvivesCopiesAndAssignmentKeepsEachSidesKind)
{
    MLIB_SINTEGER s(-2, 4);
    MLIB_SINTEGER copy(s), moved(std::move(copy));
    EXPECT_TRUE(moved.is_signed());
    EXPECT_TRUE(moved == -2);
    // Moving from a value does not change its kind.
    EXPECT_TRUE(copy.is_signed());

    MLIB_UINTEGER u(0, 1);
    // Unlike assignment from a plain number, this also takes the width: the 1-bit u becomes 4 bits
    // wide and 1110 reads as 14.
    u = s;  // takes the bits, stays unsigned
    EXPECT_FALSE(u.is_signed());
    EXPECT_TRUE(u == 14u);
    MLIB_SINTEGER back(0, 1);
    back = u;  // takes the bits, stays signed
    EXPECT_TRUE(back == -2);
    EXPECT_TRUE(MLIB_SINTEGER(u) == -2);

    // Mixed operands give the unsigned form, each read by its own kind.
    MLIB_UINTEGER mixed = MLIB_UINTEGER(1, 8) + MLIB_SINTEGER(-1, 4);
    EXPECT_FALSE(mixed.is_signed());
    // -1 is widened by its own kind to 11111111, and adding 1 wraps to 0 in 8 bits. Filling with
    // zeros instead would give 1 + 15 = 16.
    EXPECT_TRUE(mixed.is_zero());
}

}  // namespace
