// Bit-exact model of the reciprocal-table divider: the table, the
// prescaling, the digits with their truncations, the accumulation and the
// rounding on the last digit, and the flags, sign and exponent as the
// netlist forms them. An exponent field of zero reads as zero.
#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "fp_reference.h"
#include "tzl_mrvfp_div.h"
#include "tzl_mrvfp_div_pst.h"

namespace div_pst_model {

namespace fp = hdl_testing::fp;
using u128 = unsigned __int128;

// The fields mirror the output ports for one pair of operands. More than one flag can be set: an
// underflow also sets zero, since the result is flushed.
struct OUTCOME {
    std::uint64_t word = 0;
    bool overflow = false, underflow = false, zero = false, nan = false, division_by_zero = false;
};

// Both ends are included, so bits(x, 32, 16) is 17 bits wide. A range with high = low - 1 is empty
// and gives 0, which the sticky bits rely on when d is 0. The width must stay below 128, or the
// shift is undefined.
inline u128 bits(u128 x, int high, int low) { return (x >> low) & ((u128(1) << (high - low + 1)) - 1); }
inline u128 mask(int width) { return (u128(1) << width) - 1; }

// The fraction of the quotient of the W-bit fractions fa / fb (hidden ones
// added), with ma doubled when fa < fb.
inline std::uint64_t fraction(int w, std::uint64_t fa, std::uint64_t fb)
{
    // D is the number of quotient bits computed beyond the W wanted ones, less the rounding
    // position. The sum has its leading one at bit W + D + 1 and the result in bits W + D to D +
    // 1. With W = 23 and two digits, D = 5 and the top bit is 30.
    const int n = tzl_mrvfp_div_iterations(w), d = 14 * n - w, top = 14 * n + 2;
    // Doubling the dividend when fa < fb keeps the quotient in [1, 2), so no normalising shift is
    // needed afterwards. The caller must lower the exponent by one in the same case.
    const u128 ma = fa < fb ? (u128(1) << (w + 1)) | (u128(fa) << 1) : (u128(1) << w) | fa;
    const u128 mb = (u128(1) << w) | fb;
    // The table is indexed by the top nine fraction bits of the divisor, so W has to be at least
    // 9. Both operands are multiplied by the same factor, which leaves the quotient unchanged and
    // brings the divisor close to a power of two.
    const u128 v = 512 + tzl_mrvfp_div_table_word(8, static_cast<unsigned>(fb >> (w - 9)));
    const u128 a1 = ma * v, b1 = mb * v;
    // With 2^16 standing for one, the 17-bit complement of x is 2^17 - 1 - x, nearly 2 - x. For x
    // close to one that approximates 1 / x, so a single multiplication of the remainder gives each
    // digit.
    const u128 e1 = ~bits(b1, w + 10, w - 6) & mask(17);
    u128 remainder = a1 << 15;
    u128 accumulated = 0, q = 0;
    std::vector<u128> digit(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        if (j == 1)
            accumulated = digit[0] << (top - 16);
        if (j >= 2) {
            // Digits are 17 bits wide but advance by only 14, so each overlaps the one before by 3
            // bits and can correct it. Accumulation runs one pass behind the digits; the last
            // digit is never added here, because it goes in together with the rounding.
            const int k = j - 1, m = 14 * k + 17;
            const u128 sum = ((bits(accumulated, top, top - m + 15) << 14) + digit[static_cast<size_t>(k)]) & mask(m);
            accumulated = sum << (top - m + 1);
        }
        q = bits(remainder, w + 26, w + 10) * e1;
        digit[static_cast<size_t>(j)] = bits(q, 32, 16);
        if (j < n - 1) {
            const u128 times = b1 * digit[static_cast<size_t>(j)];
            const u128 sub = ((remainder & ~mask(15)) - (times & mask(w + 27))) & mask(w + 27);
            remainder = bits(sub, w + 12, 0) << 14;
        }
    }
    const u128 a = accumulated;
    u128 da = 0, db = 0;
    bool sticky = false, round = false, guard = false;
    if (d <= 13) {
        da = a & ~mask(14);
        db = bits(q, 32, d + 17) << (d + 1);
        sticky = bits(q, 16 + d - 1, 16) != 0;
        round = bits(q, d + 16, d + 16) != 0;
        guard = bits(q, d + 17, d + 17) != 0;
    } else {
        // The last digit now overlaps the accumulated digits below the result's lowest bit, so
        // those bits are added first. Their carry joins the digit's own bit of weight D + 1: both
        // set make 2, placed at bit D + 2, and just one set stays at bit D + 1.
        const u128 temp = bits(q, d + 16, 30) + bits(a, d, 14);
        const bool carry = bits(temp, d - 13, d - 13) != 0;
        const u128 temp_result = temp & mask(d - 13);
        const bool q_guard = bits(q, d + 17, d + 17) != 0;
        da = a & ~mask(d + 1);
        db = (u128(q_guard && carry) << (d + 2)) | (u128(q_guard != carry) << (d + 1));
        sticky = bits(q, 16 + d - 1, 16) != 0 || (d == 15 && (temp_result & 1));
        round = bits(temp_result, d - 14, d - 14) != 0;
        guard = q_guard != carry;
    }
    // Ones in the low D + 1 bits let a rounding increment of 1 at bit 0 ripple up to bit D + 1,
    // the lowest result bit. Without the increment they stay below the result and change nothing.
    db |= mask(d + 1);
    const u128 sum = (da + db + (round && (guard || sticky) ? 1 : 0)) & mask(top + 1);
    return static_cast<std::uint64_t>(bits(sum, w + d, d + 1));
}

inline OUTCOME divide(const fp::Format &f, std::uint64_t x, std::uint64_t y)
{
    const int e = f.exp_bits, w = f.man_bits;
    const std::uint64_t ones = fp::max_biased_exponent(f), frac_mask = (std::uint64_t(1) << w) - 1;
    const std::uint64_t ea = (x >> w) & ones, eb = (y >> w) & ones, fa = x & frac_mask, fb = y & frac_mask;
    const bool sign = (((x ^ y) >> (e + w)) & 1) != 0;
    const bool a_nan = ea == ones && fa, b_nan = eb == ones && fb;
    const bool a_inf = ea == ones && !fa, b_inf = eb == ones && !fb;
    const bool a_zero = ea == 0, b_zero = eb == 0;
    const bool nan = a_nan || b_nan || (a_inf && b_inf) || (a_zero && b_zero);
    const bool divbyzero = b_zero && !a_nan && !a_zero && !a_inf;
    const bool a_zero_b_not = !b_zero && a_zero;

    // The exponent in E + 1 bits, signed.
    const std::int64_t modulus = std::int64_t(1) << (e + 1);
    const std::int64_t bias = (std::int64_t(1) << (e - 1)) - 1;
    // Biased exponent of the quotient, one lower when the dividend was doubled in fraction(). For
    // E = 8, 1 / 1.5 gives 127 - 127 + 126 = 126.
    const std::int64_t added = a_zero && b_zero ? 0 : fa < fb ? bias - 1 : bias;
    auto wrap = [&](std::int64_t v) {
        v %= modulus;
        if (v < 0)
            v += modulus;
        return v >= modulus / 2 ? v - modulus : v;
    };
    const std::int64_t difference = wrap(static_cast<std::int64_t>(ea) - static_cast<std::int64_t>(eb));
    const std::int64_t total = difference + added;
    // A change under wrapping means the sum left the signed E + 1 bits, and only upwards, since
    // added is never negative. For E = 8, 254 - 1 + 127 = 380 wraps to -132, so exp_sign alone
    // would misread it; 1 - 254 + 127 = -126 fits and is a true underflow.
    const bool exp_overflow = total != wrap(total);
    const std::int64_t wrapped = wrap(total);
    const bool exp_sign = wrapped < 0;
    const std::uint64_t biased = static_cast<std::uint64_t>(wrapped) & ones;
    std::uint64_t exponent = (!exp_overflow && !exp_sign) ? biased : 0;
    if (exp_overflow || divbyzero || nan || a_inf)
        exponent |= ones;
    const bool exp_zero = (a_zero_b_not || b_inf || (!exp_overflow && exp_sign) ||
                           (biased == 0 && !exp_overflow && !exp_sign)) &&
                          !nan;
    if (exp_zero)
        exponent = 0;
    OUTCOME o;
    o.overflow = (exp_overflow || (biased == ones && !exp_overflow && !exp_sign)) && !nan && !a_inf && !divbyzero;
    o.underflow = ((!exp_overflow && exp_sign) || (biased == 0 && !exp_overflow && !exp_sign)) && !nan &&
                  !a_zero_b_not && !b_inf;
    o.nan = nan;
    o.division_by_zero = divbyzero;
    o.zero = (a_zero || o.underflow || (b_inf && !a_inf)) && !nan;
    // The fraction is always computed and then replaced for special results: the top fraction bit
    // alone for NaN, zero for infinities and zeros. Rounding never touches the exponent, which is
    // settled before this point.
    std::uint64_t man = fraction(w, fa, fb);
    if (o.overflow || o.underflow || a_zero_b_not || nan || b_inf || a_inf || divbyzero)
        man = nan ? std::uint64_t(1) << (w - 1) : 0;
    o.word = fp::pack(f, sign, exponent, man);
    return o;
}

// Operand pairs for every rule: zeros and exponent-0 words, infinities and
// NaNs of both signs against each other and against normal numbers; x / x;
// quotients at both ends of the exponent range; fractions on both sides of
// fa < fb; and divisors at the ends of table segments.
inline std::vector<std::pair<std::uint64_t, std::uint64_t>> corner_pairs(const fp::Format &f, std::uint64_t seed)
{
    const int w = f.man_bits;
    const std::uint64_t top = fp::max_biased_exponent(f), bias = static_cast<std::uint64_t>(fp::bias(f));
    const std::uint64_t ones = (std::uint64_t(1) << w) - 1, half = std::uint64_t(1) << (w - 1);
    auto word = [&](bool negative, std::uint64_t exponent, std::uint64_t fraction) {
        return fp::pack(f, negative, exponent, fraction);
    };
    // Nine patterns in both signs make 18 words, and all ordered pairs of them 324 operand pairs.
    // The pattern {0, 1} checks that a nonzero fraction is ignored when the exponent field is
    // zero.
    std::vector<std::uint64_t> specials;
    for (bool negative : {false, true})
        for (auto [exponent, fraction] : std::vector<std::pair<std::uint64_t, std::uint64_t>>{
                 {0, 0}, {0, 1}, {1, 0}, {bias, 0}, {bias, half}, {top - 1, ones}, {top, 0}, {top, 1}, {top, half}})
            specials.push_back(word(negative, exponent, fraction));
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;
    for (std::uint64_t a : specials)
        for (std::uint64_t b : specials)
            pairs.push_back({a, b});
    std::mt19937_64 rng(seed);
    for (int i = 0; i < 20; ++i) {
        std::uint64_t x = word(rng() & 1, 1 + rng() % (top - 1), rng() & ones);
        pairs.push_back({x, x});
    }
    // 1.5 / 1, 1 / 1.5, 1 / (2 - ulp), (2 - ulp) / 1.
    pairs.push_back({word(false, bias, half), word(false, bias, 0)});
    pairs.push_back({word(false, bias, 0), word(false, bias, half)});
    pairs.push_back({word(false, bias, 0), word(false, bias, ones)});
    pairs.push_back({word(false, bias, ones), word(false, bias, 0)});
    // Exponent ends: the largest result, one above, the smallest, one below.
    pairs.push_back({word(false, top - 1, 0), word(false, bias, 0)});
    pairs.push_back({word(false, top - 1, 0), word(false, bias - 1, 0)});
    pairs.push_back({word(false, top - 1, 1), word(false, bias - 1, 0)});
    pairs.push_back({word(false, bias, 0), word(false, bias + bias - 1, 0)});
    pairs.push_back({word(false, bias, 0), word(false, bias + bias, 0)});
    pairs.push_back({word(false, bias, 0), word(false, bias + bias - 1, 1)});
    pairs.push_back({word(true, 1, 0), word(false, bias, 1)});
    pairs.push_back({word(true, 1, 1), word(false, bias, 0)});
    pairs.push_back({word(false, 1, ones), word(false, top - 1, 0)});
    // Divisors at the ends of table segments.
    for (std::uint64_t segment : {std::uint64_t(0), std::uint64_t(255), std::uint64_t(511)}) {
        // A segment is the set of fractions that share their top nine bits. For W = 23 it holds
        // 2^14 of them, so segment 255 runs from 4177920 to 4194303, and both ends must read the
        // same table word.
        const std::uint64_t low = segment << (w - 9), high = low | ((std::uint64_t(1) << (w - 9)) - 1);
        pairs.push_back({word(false, bias, rng() & ones), word(true, bias, low)});
        pairs.push_back({word(true, bias, rng() & ones), word(false, bias, high)});
    }
    // Normal pairs whose quotients are in range, the fractions random.
    for (int i = 0; i < 200; ++i) {
        std::uint64_t ea = bias / 2 + rng() % bias;
        std::uint64_t eb = bias + bias / 2 - ea + rng() % 3;
        pairs.push_back({word(rng() & 1, ea, rng() & ones), word(rng() & 1, eb, rng() & ones)});
    }
    return pairs;
}

}  // namespace div_pst_model
