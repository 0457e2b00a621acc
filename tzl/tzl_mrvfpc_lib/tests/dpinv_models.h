// Models of the double-precision reciprocal and inverse-square-root cores,
// bit for bit: the 54-bit cores, the double divider output stages and the
// IEEE double wrappers.
#pragma once

#include <cstdint>

#include "inv_models.h"

namespace mrvfpc_lib_model {

using u128 = unsigned __int128;

// dp_inv_core: the estimate Y, the scaled divisor S = D Y / 2^18, the
// first iterate N = (2 - S) Y, the error e = |S - 1| squared and rounded
// into M = 1 + e^2, and the top 72 bits of N M; the quotient is bits 71
// to 17 of that product.
inline std::uint64_t dp_inv_core(std::uint64_t divisor)
{
    const std::uint64_t y = seed_estimate(false, divisor >> 35);
    const std::uint64_t s = std::uint64_t((u128(divisor) * y) >> 18) & mask(54);
    const std::uint64_t g = ((1ull << 54) - s) & mask(55);
    const std::uint64_t low = s & mask(36);
    const bool above = (s >> 53) & 1;
    const std::uint64_t error = ((above ? low : ~low & mask(36)) + (above ? 0 : 1)) & mask(36);
    const std::uint64_t n = std::uint64_t((u128(g & mask(54)) * y) >> 18) & mask(54);
    const u128 square = u128(error) * error;
    const std::uint64_t r = (std::uint64_t(square >> 53) + std::uint64_t((square >> 52) & 1)) & mask(19);
    const std::uint64_t m = (1ull << 53) | r;
    const u128 p = (u128(n) * m) >> 36;
    return std::uint64_t(p >> 16) & mask(55);
}

// dp_invsqr_core: two Newton-Raphson steps, the first at 36 bits, the
// second a correction +-|d| X1 / 2 read from the low bits of Y X1^2 = 1 + d,
// rounded by the carry-in of the final addition.
inline std::uint64_t dp_invsqr_core(std::uint64_t radicand, bool odd)
{
    const std::uint64_t estimate = seed_estimate(true, radicand >> 35);
    const std::uint64_t x0 = (estimate * (odd ? 185363u : 262143u)) >> 18;
    const std::uint64_t square = x0 * x0;
    const std::uint64_t p = std::uint64_t((u128(radicand >> 18) * square) >> 35) & mask(37);
    const std::uint64_t m = odd ? p & mask(36) : (p >> 1) & mask(36);
    const std::uint64_t inverted = ~m & mask(36);
    const std::uint64_t s1 = ((3ull << 34) + ((1ull << 35) | (inverted >> 1)) + (inverted & 1)) & mask(36);
    const std::uint64_t x1 = std::uint64_t((u128(s1) * x0) >> 17) & mask(36);
    const std::uint64_t x1sq = std::uint64_t((u128(x1) * x1) >> 18);
    const u128 t = (u128(x1sq) * radicand) >> 36;
    const unsigned below = unsigned(t >> 59) & 1;
    const std::uint64_t field = (std::uint64_t(t >> (odd ? 6 : 7)) & mask(36)) ^ (below ? mask(36) : 0);
    const std::uint64_t c = std::uint64_t((u128(field) * x1) >> 36);
    const std::uint64_t correction =
        (((c >> 10) & mask(26)) ^ (below ? 0 : mask(26))) | (below ? 0 : mask(29) << 26);
    const std::uint64_t sum = ((x1 << 17) + (correction >> 2) + ((correction >> 1) & 1)) & mask(53);
    return sum << 1;
}

// IEEE double fields with the flags of the output stages.
struct DoubleResult {
    unsigned sign = 0, exponent = 0;
    std::uint64_t mantissa = 0;
    unsigned nan = 0, divide_by_zero = 0;
};

// dp_divnornd (`round` false) and nfx_divrnd/nfx_divrndpipe (`round`
// true): the fraction, rounded half up on its round bit with the carry
// raising the exponent, then NaN, infinity or a zero divisor, and zero, in
// that order.
inline DoubleResult double_output_stage(unsigned sign, std::uint64_t exponent13, std::uint64_t mantissa53,
                                        unsigned nan, unsigned divide_by_zero, bool round)
{
    const std::uint64_t fraction =
        round ? ((mantissa53 >> 1) + (mantissa53 & 1)) & mask(52) : (mantissa53 >> 1) & mask(52);
    const std::uint64_t node = (exponent13 + (round && mantissa53 == mask(53) ? 1 : 0)) & mask(13);
    const bool negative = (node >> 12) & 1;
    const bool infinity = !negative && ((node & mask(11)) == mask(11) || ((node >> 11) & 1));
    const bool zero = (node & mask(11)) == 0 || negative;
    DoubleResult r;
    r.sign = sign;
    r.mantissa = nan ? mask(52) : (infinity || zero || divide_by_zero) ? 0 : fraction;
    r.exponent = unsigned((nan || infinity || divide_by_zero) ? 2047 : zero ? 0 : node & mask(11));
    r.nan = nan;
    r.divide_by_zero = divide_by_zero;
    return r;
}

// dp_inv on an IEEE double word: the exponent 2045 - e beside the core,
// truncated (`round` false) or rounded.
inline DoubleResult dp_inv(std::uint64_t word, bool round)
{
    const unsigned sign = unsigned(word >> 63), e = unsigned(word >> 52) & 2047;
    const std::uint64_t m = word & mask(52);
    const std::uint64_t q = dp_inv_core((1ull << 53) | (m << 1));
    // (A denormal is a zero of its sign.)
    return double_output_stage(sign, (2045 - e) & mask(13), q & mask(53), m != 0 && e == 2047, e == 0,
                               round);
}

// dp_invsqr on an IEEE double word.
inline DoubleResult dp_invsqr(std::uint64_t word)
{
    const unsigned sign = unsigned(word >> 63), e = unsigned(word >> 52) & 2047;
    const std::uint64_t m = word & mask(52);
    DoubleResult r;
    r.sign = sign;
    // As 1/sqrt(x): a negative number or a NaN gives NaN, a zero the
    // infinity of its sign, +infinity +0.
    const bool nan = (sign && e != 0) || (e == 2047 && m != 0);
    if (nan || e == 0) {
        r.exponent = 2047;
        r.mantissa = nan ? mask(52) : 0;
        r.nan = nan;
        return r;
    }
    if (e == 2047) {
        r.exponent = 0;
        r.mantissa = 0;
        return r;
    }
    const std::uint64_t root = dp_invsqr_core((1ull << 53) | (m << 1), (e & 1) == 0);
    const unsigned unbiased = (e - 1023) & 2047;
    const unsigned half = (unbiased >> 1) | (unbiased & 0x400);
    const unsigned carry = (root >> 53) & 1 ? 0 : 1;
    r.exponent = (((1023 - half) & 2047) - 1 + carry) & 2047;
    r.mantissa = (root >> 1) & mask(52);
    return r;
}

}  // namespace mrvfpc_lib_model
