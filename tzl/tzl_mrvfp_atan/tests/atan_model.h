// Integer model of the arctangent unit and of its reciprocal blocks, step
// for step as the netlist computes them.
#ifndef ATAN_MODEL_H
#define ATAN_MODEL_H

#include <cstdint>

#include "tzl_mrvfp_atan_parts.h"
#include "tzl_mrvfp_small_series.h"

namespace atan_model {

constexpr std::uint64_t MASK36 = (std::uint64_t(1) << 36) - 1;

// Keeps the top width_p bits of the full product and truncates the rest. Two 36-bit factors need
// 72 bits, hence the 128-bit intermediate.
inline std::uint64_t top_product(std::uint64_t a, std::uint64_t b, int width_a, int width_b, int width_p)
{
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(p >> (width_a + width_b - width_p));
}

// The 18-bit estimate of 2^18 / (1 + f / 2^18) from bits 17..0 of divisor.
inline std::uint32_t divest(std::uint32_t divisor)
{
    const int i = static_cast<int>((divisor >> 9) & 511);
    const std::uint32_t t = divisor & 511;
    // Linear interpolation: the high nine bits pick the table entry and the low nine scale its
    // slope. For 0x3FFFF the slope term is 513 * 511 >> 9 = 511, and (0x80200 - 511) >> 2 =
    // 131072.
    const std::uint32_t slope = static_cast<std::uint32_t>(top_product(tzl_mrvfp_atan_lut1_word(i), t, 11, 9, 11));
    const std::uint32_t value = (tzl_mrvfp_atan_lut0_word(i) - slope) & 0xFFFFF;
    return value >> 2;
}

// One Newton-Raphson step from the estimate of a divisor with bit 35 set.
inline std::uint64_t invcore(std::uint64_t divisor)
{
    const std::uint64_t x0 = divest(static_cast<std::uint32_t>((divisor >> 17) & 0x3FFFF));
    const std::uint64_t scaled = top_product(divisor, x0, 36, 18, 36);
    // With x0 the estimate, this is 2 - divisor * x0 in fixed point, and the last product
    // multiplies it by x0 again. The result is close to 2^70 / divisor: 2^35 gives 2^35 - 1.
    const std::uint64_t next = ((std::uint64_t(1) << 36) - scaled) & ((std::uint64_t(1) << 37) - 1);
    return top_product(next & MASK36, x0, 36, 18, 36);
}

inline int clz36(std::uint64_t v)
{
    // Zero has no set bit to stop the loop. Returning 0 also keeps the exponent at 0 when a zero
    // or denormal input ends as a signed zero.
    if (v == 0)
        return 0;
    int n = 0;
    while (!(v & (std::uint64_t(1) << (35 - n))))
        ++n;
    return n;
}

// The unit's result word for one input word.
inline std::uint32_t evaluate(std::uint32_t x)
{
    const std::uint32_t sign = x >> 31, e = (x >> 23) & 255, f = x & 0x7FFFFF;
    if (e >= 1 && e <= 114)
        return x;
    if (e == 255 && f != 0)
        return x | 0x400000;  // a NaN, made quiet
    if (e >= 115 && e <= 121)
        return tzl_mrvfp_small_series_model(x, {22369621, 13107});  // x (1 - x^2 / 3 + x^4 / 5)
    const std::uint32_t offset = e ? 127 : 0;
    const std::uint64_t in = (std::uint64_t(1) << 35) | (std::uint64_t(f) << 12);
    const bool large = e > 126;
    // From 1 upwards the unit works on 1 / x, whose exponent field is 253 - e: e = 130 gives 123
    // and a right shift of 4.
    const std::uint32_t top = (((offset - e) & 1023) + offset - 1) & 1023;
    const std::uint32_t forward = (127 - e) & 1023, inverse = (127 - top) & 1023;
    const std::uint32_t chosen = large ? inverse : forward;
    // Distances of 64 and more, as for infinity, are held at 63, and the next steps turn any shift
    // from 36 up into zero.
    const unsigned shift = (chosen >> 6) ? 63 : (chosen & 63);
    const std::uint64_t mant = large ? ((invcore(in) << 1) & MASK36) : in;
    const std::uint64_t a = shift >= 36 ? 0 : mant >> shift;
    // Splits a into its top ten bits b and a remainder c, for atan(a) = atan(b) + atan((a - b) /
    // (1 + ab)). The remainder is below 2^-9, so its arctangent is taken as the quotient itself.
    const std::uint64_t b = a & ~((std::uint64_t(1) << 26) - 1);
    const std::uint64_t c = (a & ((std::uint64_t(1) << 26) - 1)) << 10;
    const std::uint64_t ab = top_product(a, b, 36, 36, 37);
    const std::uint64_t den = invcore((std::uint64_t(1) << 35) | (ab & ((std::uint64_t(1) << 35) - 1)));
    const std::uint64_t addterm = top_product(c, den, 36, 36, 36);
    const std::uint64_t atan0 = (tzl_mrvfp_atan_lut_word(static_cast<int>(a >> 26)) + (addterm >> 9)) & MASK36;
    // For large inputs the result is pi / 2 - atan(1 / x), with pi / 2 scaled by 2^35 like the
    // table.
    const std::uint64_t q = ((std::uint64_t(0xC90FDAA22)) - atan0) & MASK36;
    const int count = clz36(atan0);
    const std::uint64_t small_m = (atan0 << count) & MASK36;
    const std::uint64_t large_m = ((q >> 35) ? q : (q << 1)) & MASK36 & ~std::uint64_t(1);
    const std::uint64_t m = large ? large_m : small_m;
    const std::uint64_t ones = ((std::uint64_t(1) << 24) - 1) << 11;
    // When all 24 bits down to the rounding bit are ones, rounding wraps the mantissa to 0 and the
    // exponent must rise by one.
    const std::uint32_t overflow = (m & ones) == ones;
    const std::uint64_t low = ((std::uint64_t(1) << 10) - 1) << 1;
    const std::uint32_t round = ((m >> 11) & 1) | ((m & low) == low);
    const std::uint32_t mantissa = static_cast<std::uint32_t>(((m >> 12) & 0x7FFFFF) + round) & 0x7FFFFF;
    const std::uint32_t adjust = large ? static_cast<std::uint32_t>(!(q >> 35)) : static_cast<std::uint32_t>(count);
    // For x = 0.5 the arctangent 0.4636 has two leading zeros, so the field is 127 - 2 = 125.
    const std::uint32_t exponent = (offset - adjust + overflow) & 255;
    return (sign << 31) | (exponent << 23) | mantissa;
}

}  // namespace atan_model

#endif
