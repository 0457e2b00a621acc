// Arithmetic, shifts, logic and comparisons of MLIB_UINTEGER, checked
// against the bit-by-bit reference and against small tables.
#include "mlib_integer.h"
#include "ref_bits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Sits on and beside the 32-, 64- and 128-bit boundaries, where masks, carries and the change from
// inline to separate storage can go wrong.
const unsigned kWidths[] = {1, 2, 7, 31, 32, 33, 63, 64, 65, 100, 127, 128, 129, 200, 300};

std::string bin(const MLIB_UINTEGER& v) { return v.as_bin_string(); }

TEST(MlibArith, OperatorsMatchReferenceOnRandomValues)
{
    // The fixed seed makes a failing case come back on the next run.
    std::mt19937_64 rng(20261214);
    for (unsigned wa : kWidths) {
        // Pairs each width with itself, a single bit, exactly one word and a width needing three
        // words, so either operand may be the narrower.
        for (unsigned wb : {wa, 1u, 64u, 150u}) {
            for (int rep = 0; rep < 4; ++rep) {
                ref::bits ra = ref::random_bits(wa, rng), rb = ref::random_bits(wb, rng);
                MLIB_UINTEGER a = ref::make<MLIB_UINTEGER>(ra), b = ref::make<MLIB_UINTEGER>(rb);
                unsigned w = std::max(wa, wb);
                // Both operands are unsigned, so the expected results use zero extension to the
                // wider width.
                ref::bits ea = ref::extend(ra, w, false), eb = ref::extend(rb, w, false);
                SCOPED_TRACE("widths " + std::to_string(wa) + ", " + std::to_string(wb));

                MLIB_UINTEGER sum = a + b, diff = a - b;
                EXPECT_EQ(sum.width(), w);
                EXPECT_EQ(bin(sum), ref::bin_text(ref::add(ea, eb)));
                EXPECT_EQ(bin(diff), ref::bin_text(ref::sub(ea, eb)));

                // Compound forms keep the left operand's width.
                MLIB_UINTEGER acc(a);
                acc += b;
                // Here b is brought to a's width, which cuts its high bits when it is wider.
                EXPECT_EQ(bin(acc), ref::bin_text(ref::add(ra, ref::extend(rb, wa, false))));
                acc = a;
                acc -= b;
                EXPECT_EQ(bin(acc), ref::bin_text(ref::sub(ra, ref::extend(rb, wa, false))));

                MLIB_UINTEGER prod = a * b;
                // wa + wb bits hold the largest product: (2^wa - 1) * (2^wb - 1) is below 2^(wa +
                // wb). The reference truncates, so its operands are extended to that width first.
                EXPECT_EQ(prod.width(), wa + wb);
                EXPECT_EQ(bin(prod), ref::bin_text(ref::mul(ref::extend(ra, wa + wb, false),
                                                            ref::extend(rb, wa + wb, false))));

                ref::bits and_r(w), or_r(w), xor_r(w);
                for (unsigned i = 0; i < w; ++i) {
                    and_r[i] = ea[i] && eb[i];
                    or_r[i] = ea[i] || eb[i];
                    xor_r[i] = ea[i] != eb[i];
                }
                EXPECT_EQ(bin(a & b), ref::bin_text(and_r));
                EXPECT_EQ(bin(a | b), ref::bin_text(or_r));
                EXPECT_EQ(bin(a ^ b), ref::bin_text(xor_r));
                EXPECT_EQ(bin(~a), ref::bin_text(ref::invert(ra)));
                acc = a;
                acc &= b;
                // If b is wider, the AND result is cut to a's width; if narrower, a's upper bits
                // are cleared.
                EXPECT_EQ(bin(acc), ref::bin_text(ref::extend(and_r, wa, false)));

                // The original operands are compared, not the extended ones, to check that
                // differing widths do not matter.
                int cmp = ref::compare(ra, false, rb, false);
                EXPECT_EQ(a < b, cmp < 0);
                EXPECT_EQ(a <= b, cmp <= 0);
                EXPECT_EQ(a > b, cmp > 0);
                EXPECT_EQ(a >= b, cmp >= 0);
                EXPECT_EQ(a == b, cmp == 0);
                EXPECT_EQ(a != b, cmp != 0);

                // Ranges from 0 to wa + 2, so shifts by exactly the width and slightly beyond it
                // occur too.
                unsigned n = static_cast<unsigned>(rng() % (wa + 3));
                EXPECT_EQ(bin(a << n), ref::bin_text(ref::shl(ra, n)));
                EXPECT_EQ(bin(a >> n), ref::bin_text(ref::shr(ra, n, false)));
                acc = a;
                acc <<= n;
                EXPECT_EQ(bin(acc), ref::bin_text(ref::shl(ra, n)));
                acc = a;
                acc >>= n;
                EXPECT_EQ(bin(acc), ref::bin_text(ref::shr(ra, n, false)));
            }
        }
    }
}

TEST(MlibArith, IncrementDecrementAndSmallNumbers)
{
    std::mt19937_64 rng(7);
    for (unsigned w : kWidths) {
        ref::bits r = ref::random_bits(w, rng);
        MLIB_UINTEGER v = ref::make<MLIB_UINTEGER>(r);
        ref::bits one = ref::from_u64(1, w);
        MLIB_UINTEGER pre(v), post(v);
        EXPECT_EQ(bin(++pre), ref::bin_text(ref::add(r, one)));
        EXPECT_EQ(bin(post++), ref::bin_text(r));
        EXPECT_EQ(bin(post), ref::bin_text(ref::add(r, one)));
        // pre and post have both moved on by one, so they are reset before the decrements.
        pre = v;
        post = v;
        EXPECT_EQ(bin(--pre), ref::bin_text(ref::sub(r, one)));
        EXPECT_EQ(bin(post--), ref::bin_text(r));
        EXPECT_EQ(bin(post), ref::bin_text(ref::sub(r, one)));

        // Fills all 32 bits, so for narrow widths addition and subtraction use just its low bits:
        // at width 7 the operand is 0x6F.
        const unsigned k = 0xDEADBEEFu;
        ref::bits rk = ref::extend(ref::from_u64(k, 32), w, false);
        EXPECT_EQ(bin(v + k), ref::bin_text(ref::add(r, rk)));
        EXPECT_EQ(bin(v - k), ref::bin_text(ref::sub(r, rk)));
        EXPECT_EQ(v.uint(), ref::low32(r, false));
        // Comparison uses all of k, not k cut to w, so a 7-bit value is below it even when its
        // bits match the low bits of k.
        int cmp = ref::compare(r, false, ref::from_u64(k, 32), false);
        EXPECT_EQ(v == k, cmp == 0);
        EXPECT_EQ(v > k, cmp > 0);
        EXPECT_EQ(v < k, cmp < 0);
    }
}

TEST(MlibArith, TableOfSmallCases)
{
    // got is computed while the table is being built; the loop afterwards compares texts, which
    // checks the width along with the value.
    struct Case {
        const char* what;
        MLIB_UINTEGER got;
        const char* bin;
    };
    // Worked row: 11 << 5 is 352, or 101100000 in binary, and keeping 7 bits leaves 1100000.
    const Case cases[] = {
        {"0 - 1 wraps to all ones", MLIB_UINTEGER(0, 5) - 1u, "11111"},
        {"carry out is dropped", MLIB_UINTEGER(0xF, 4) + MLIB_UINTEGER(1, 4), "0000"},
        {"sum takes the wider width", MLIB_UINTEGER(0xF, 4) + MLIB_UINTEGER(1, 6), "010000"},
        {"full product", MLIB_UINTEGER(0xF, 4) * MLIB_UINTEGER(0xF, 4), "11100001"},
        {"1 shifted into the top bit", MLIB_UINTEGER(1, 8) << 7, "10000000"},
        {"shift by the width clears", MLIB_UINTEGER(0xFF, 8) << 8, "00000000"},
        {"huge shift clears", MLIB_UINTEGER(0xFF, 8) >> 4000000000u, "00000000"},
        {"right shift is logical", MLIB_UINTEGER(0x80, 8) >> 3, "00010000"},
        {"11 << (M+1) in M+3 bits", MLIB_UINTEGER(11, 7) << 5, "1100000"},
        {"narrow assignment truncates", MLIB_UINTEGER(0, 3) = 0xFFu, "111"},
    };
    for (const Case& c : cases) EXPECT_EQ(bin(c.got), c.bin) << c.what;

    // The counter's bit test: ((v >> i) & 1) > 0.
    MLIB_UINTEGER v(0b1010, 4);
    // For i = 1 the shift gives 0101, and ANDing with a 32-bit 1 gives 1, so the test is true. The
    // loop expects false, true, false, true.
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(((v >> i) & MLIB_UINTEGER(1, 32)) > 0u, ((0b1010u >> i) & 1u) != 0) << i;

    // Comparisons ignore width, kind aside.
    EXPECT_TRUE(MLIB_UINTEGER(15, 4) == MLIB_UINTEGER(15, 8));
    EXPECT_TRUE(MLIB_UINTEGER(15, 4) < MLIB_UINTEGER(16, 300));
    EXPECT_TRUE(MLIB_UINTEGER(3, 2) == 3u);
    EXPECT_TRUE(MLIB_UINTEGER(3, 2) != 7u);
}

TEST(MlibArith, WideAllOnesFromZeroMinusOne)
{
    for (unsigned w : {1u, 63u, 64u, 65u, 1000u, 4096u}) {
        MLIB_UINTEGER ones(0, w);
        // The borrow must run through every word, as the later increment sends a carry back
        // through all of them until it drops off the top.
        ones -= 1u;
        EXPECT_EQ(std::string(ones.as_bin_string()), std::string(w, '1'));
        EXPECT_EQ(std::string(ones.as_hex_string()).size(), (w + 3) / 4);
        MLIB_UINTEGER back(ones);
        ++back;
        EXPECT_TRUE(back.is_zero());
        // (2^w - 1)^2 = 2^2w - 2^(w+1) + 1: ones, a zero, zeros, a one.
        MLIB_UINTEGER sq = ones * ones;
        // For w = 3 this is 7 * 7 = 49, written 110001: two ones, three zeros and a one.
        EXPECT_EQ(std::string(sq.as_bin_string()),
                  std::string(w - 1, '1') + std::string(w, '0') + "1");
    }
}

// ---- undefined bits ---------------------------------------------------------

MLIB_UINTEGER from_text(const char* t)
{
    // The width comes from the text length before parsing, because the parser does not widen for
    // leading 0 or x digits and would drop them.
    MLIB_UINTEGER v(0, static_cast<unsigned>(std::char_traits<char>::length(t)));
    v.set_value_from_bin_string(t);
    return v;
}

TEST(MlibUndefined, LogicFollowsThreeValuedRules)
{
    // Columns: a = 0 0 0 1 1 1 x x x, b = 0 1 x 0 1 x 0 1 x.
    MLIB_UINTEGER a = from_text("000111xxx"), b = from_text("01x01x01x");
    // A known 0 settles an AND and a known 1 settles an OR, even against x. XOR has no such digit,
    // so any x makes its result x.
    EXPECT_EQ(bin(a & b), "00001x0xx");
    EXPECT_EQ(bin(a | b), "01x111x1x");
    EXPECT_EQ(bin(a ^ b), "01x10xxxx");
    EXPECT_EQ(bin(~a), "111000xxx");
}

TEST(MlibUndefined, ShiftsMoveUndefinedBits)
{
    MLIB_UINTEGER v = from_text("0001x011");
    // The x starts at bit 3: it moves to bit 5 here, lands in bit 0 after a right shift by 3, and
    // is gone after a shift by 4. The vacated positions are defined zeros.
    EXPECT_EQ(bin(v << 2), "01x01100");
    EXPECT_EQ(bin(v >> 3), "0000001x");
    EXPECT_EQ(bin(v >> 4), "00000001");
}

TEST(MlibUndefined, ArithmeticWithUndefinedOperandIsAllUndefined)
{
    // A single undefined bit in v is enough to make the whole result undefined, at the operation's
    // usual width: 4 for sums, 8 for the product.
    MLIB_UINTEGER v = from_text("01x1"), d(3, 4);
    EXPECT_EQ(bin(v + d), "xxxx");
    EXPECT_EQ(bin(d - v), "xxxx");
    EXPECT_EQ(bin(d * v), "xxxxxxxx");
    MLIB_UINTEGER inc(v);
    ++inc;
    EXPECT_EQ(bin(inc), "xxxx");
    // Undefined bits cut off at the left operand's width do not count.
    MLIB_UINTEGER narrow(1, 2);
    // Cut to 2 bits, x001 is 01, so the sum is 1 + 1 = 2 with no undefined digit.
    narrow += from_text("x001");
    EXPECT_EQ(bin(narrow), "10");
    // Numbers read X as 0.
    EXPECT_EQ(v.uint(), 0b0101u);
    // Ordering reads 01x1 as 5, so it is above 4. Equality still fails against 5, because an
    // undefined digit does not match a defined one.
    EXPECT_TRUE(v > 4u);
    EXPECT_FALSE(v == 5u);
}

}  // namespace

namespace {

// Text of width random digits, some undefined.
std::string random_text(unsigned width, std::mt19937_64& rng)
{
    std::string text(width, '0');
    for (char& c : text) {
        // Gives x one time in five, and 0 and 1 two times in five each.
        unsigned r = static_cast<unsigned>(rng() % 5);
        c = r == 0 ? 'x' : (r < 3 ? '0' : '1');
    }
    return text;
}

MLIB_UINTEGER from_text(const std::string& text)
{
    MLIB_UINTEGER value(0, static_cast<unsigned>(text.size()));
    value.set_value_from_bin_string(text.c_str());
    return value;
}

}  // namespace

TEST(MlibBits, CopyDefinedBitsMatchesTheBitByBitCopy)
{
    std::mt19937_64 rng(7);
    for (unsigned wt : {1u, 5u, 63u, 64u, 65u, 130u, 200u}) {
        for (unsigned ws : {1u, 9u, 64u, 70u, 190u}) {
            for (int rep = 0; rep < 12; ++rep) {
                std::string target = random_text(wt, rng), source = random_text(ws, rng);
                // The three ranges reach past both ends: high runs from -4 to wt + 3, low from -6
                // to wt + 1, and offset from -4 to ws + 3. Empty ranges with high below low also
                // come up.
                int high = static_cast<int>(rng() % (wt + 8)) - 4;
                int low = static_cast<int>(rng() % (wt + 8)) - 6;
                int offset = static_cast<int>(rng() % (ws + 8)) - 4;
                // Digits are written most significant first.
                std::string expected = target;
                bool changed = false;
                for (int i = high; i >= low; --i) {
                    // The same mapping as the library's distance, worked out per digit: target bit
                    // low takes source bit offset.
                    int s = i - low + offset;
                    if (i < 0 || i >= static_cast<int>(wt) || s < 0 || s >= static_cast<int>(ws))
                        continue;
                    char bit = source[ws - 1 - static_cast<unsigned>(s)];
                    char& at = expected[wt - 1 - static_cast<unsigned>(i)];
                    if (bit == 'x')
                        continue;
                    // Compares before writing, on characters, so replacing an x with 0 counts as a
                    // change just as a flipped bit does.
                    changed = changed || at != bit;
                    at = bit;
                }
                MLIB_UINTEGER value = from_text(target);
                SCOPED_TRACE(target + " <- " + source + " [" + std::to_string(high) + ":" +
                             std::to_string(low) + "] from " + std::to_string(offset));
                EXPECT_EQ(value.copy_defined_bits(from_text(source), high, low, offset), changed);
                EXPECT_EQ(std::string(value.as_bin_string()), expected);
            }
        }
    }
}

namespace {

// Text read at width by kind: unsigned values extend with 0, signed ones
// repeat their top digit ('x' included); a narrower width keeps the low digits.
std::string extend_text(const std::string& text, std::size_t width, bool is_signed)
{
    // The most significant digit comes first, so the low digits are the tail of the text.
    if (width <= text.size()) return text.substr(text.size() - width);
    return std::string(width - text.size(), is_signed ? text[0] : '0') + text;
}

// Looks for the deciding digit before looking for x, so 0 & x is 0 and 1 | x is 1.
char logic_digit(char a, char b, char op)
{
    if (op == '&') return a == '0' || b == '0' ? '0' : (a == 'x' || b == 'x' ? 'x' : '1');
    if (op == '|') return a == '1' || b == '1' ? '1' : (a == 'x' || b == 'x' ? 'x' : '0');
    return a == 'x' || b == 'x' ? 'x' : (a == b ? '0' : '1');
}

// The number a text stands for, an undefined digit read as 0.
ref::bits numeric_bits(const std::string& text)
{
    ref::bits r(text.size());
    // Reverses the order, as texts start at the top digit and ref::bits at bit 0.
    for (std::size_t i = 0; i < text.size(); ++i) r[i] = text[text.size() - 1 - i] == '1';
    return r;
}

}  // namespace

// Values with undefined bits, of both kinds, over widths on either side of a
// word boundary: logic, equality, ordering, the low word and addition read
// each operand extended by its own kind.
TEST(MlibUndefined, MixedWidthsAndKindsMatchTheDigitByDigitReading)
{
    std::mt19937_64 rng(4242);
    for (unsigned wa : {1u, 3u, 63u, 64u, 65u, 128u, 130u}) {
        for (unsigned wb : {1u, 31u, 64u, 65u, 129u}) {
            for (int rep = 0; rep < 8; ++rep) {
                // The three low bits of rep choose the kind of a, the kind of b and the special
                // pattern below, so eight rounds cover every combination.
                bool sa = rep & 1, sb = rep & 2;
                std::string ta = random_text(wa, rng), tb = random_text(wb, rng);
                if (rep & 4) {
                    // Defined operands and undefined bits only above the
                    // narrower width: the cases a plain word compare gets wrong.
                    for (char& c : ta) c = c == 'x' ? '1' : c;
                    // Touches just the digits of b above a's width, turning two of three into x;
                    // the next loop makes the shared low digits defined. When b is not wider, b
                    // ends up fully defined.
                    for (std::size_t i = 0; i + wa < wb; ++i) tb[i] = (i % 3) ? 'x' : tb[i];
                    for (std::size_t i = wb > wa ? wb - wa : 0; i < wb; ++i)
                        tb[i] = tb[i] == 'x' ? '0' : tb[i];
                }
                MLIB_UINTEGER ua = from_text(ta), ub = from_text(tb);
                MLIB_SINTEGER za(ua), zb(ub);
                // References to the base are used so that the operators still see the object's own
                // kind; a copy into an MLIB_UINTEGER would lose it.
                const MLIB_UINTEGER& a = sa ? static_cast<const MLIB_UINTEGER&>(za) : ua;
                const MLIB_UINTEGER& b = sb ? static_cast<const MLIB_UINTEGER&>(zb) : ub;
                SCOPED_TRACE(std::string(sa ? "signed " : "") + ta + " with " + (sb ? "signed " : "") + tb);

                std::size_t w = std::max(wa, wb);
                std::string ea = extend_text(ta, w, sa), eb = extend_text(tb, w, sb);
                for (char op : {'&', '|', '^'}) {
                    std::string expected(w, '0');
                    for (std::size_t i = 0; i < w; ++i) expected[i] = logic_digit(ea[i], eb[i], op);
                    MLIB_UINTEGER r = op == '&' ? (a & b) : op == '|' ? (a | b) : (a ^ b);
                    EXPECT_EQ(bin(r), expected) << op;
                }

                // One digit beyond the wider operand separates the kinds at equal width: signed 1
                // reads as 11 and unsigned 1 as 01. An x matches another x in the same place.
                bool same = extend_text(ta, w + 1, sa) == extend_text(tb, w + 1, sb);
                EXPECT_EQ(a == b, same);
                EXPECT_EQ(a != b, !same);
                // Holds for values with undefined digits too, since equality compares digits, not
                // possible numbers.
                EXPECT_TRUE(a == a);
                // Ordering works on numbers with x read as 0, so it can call two values neither
                // smaller nor larger while == says they differ.
                int cmp = ref::compare(numeric_bits(ta), sa, numeric_bits(tb), sb);
                EXPECT_EQ(a < b, cmp < 0);
                EXPECT_EQ(a >= b, cmp >= 0);
                EXPECT_EQ(a.uint(), ref::low32(numeric_bits(ta), sa));

                // The left side is the unsigned ua and keeps width wa; b is still extended by its
                // own kind, or cut, to that width.
                MLIB_UINTEGER sum(ua);
                sum += b;
                std::string read_b = extend_text(tb, wa, sb);
                // The check uses b as read at width wa, so an x cut off above it does not spoil
                // the sum, while a repeated signed x does.
                if (ta.find('x') != std::string::npos || read_b.find('x') != std::string::npos)
                    EXPECT_EQ(bin(sum), std::string(wa, 'x'));
                else
                    EXPECT_EQ(bin(sum), ref::bin_text(ref::add(numeric_bits(ta), numeric_bits(read_b))));
            }
        }
    }
}
