// Bit-exact model of the reciprocal unit: the seed table, the truncated
// partial products, the wrapping 13-bit seed arithmetic, the Newton-Raphson
// iterations at their capped widths, the exponent, the underflow test and
// the special values.
#ifndef INV_MODEL_H
#define INV_MODEL_H

#include <algorithm>
#include <cstdint>

#include "tzl_mrvfp_inv.h"

namespace inv_model {

using u128 = unsigned __int128;

inline u128 mask(int width) { return width >= 128 ? ~u128(0) : (u128(1) << width) - 1; }

struct OUTPUT {
    std::uint64_t result;
    bool nan, underflow, zero, division_by_zero;
};

// The seed x0: 13 bits, weight 1 at the top.
inline u128 seed(std::uint64_t man_field, int m)
{
    const u128 M13 = 0x1FFF;
    const unsigned t = static_cast<unsigned>(man_field >> (m - 5)) & 31;
    const unsigned word = tzl_mrvfp_inv_seed_word(static_cast<int>(t));
    const unsigned slope = word >> 10, offset = word & 1023;
    const u128 significand = (u128(1) << m) | man_field;
    u128 p[6];
    for (int i = 0; i < 6; ++i)
        p[i] = ((slope >> (5 - i)) & 1) ? ((significand << (5 - i)) >> (m - 6)) & M13 : 0;
    const u128 approx_y = u128((64 - t) & 63) << 7;
    const u128 modified_c = (approx_y - offset) & M13;
    const u128 r2c1 = (((p[0] + p[1]) & M13) + ((p[2] + p[3]) & M13)) & M13;
    const u128 r2c2 = (modified_c - ((p[4] + p[5]) & M13)) & M13;
    return (r2c2 - r2c1) & M13;
}

// x_n: W + 2 bits, weight 1 at the top.
inline u128 approximation(std::uint64_t man_field, int m)
{
    const int n = tzl_mrvfp_inv_iterations(m);
    u128 x = seed(man_field, m);
    for (int k = 0; k < n; ++k) {
        const TZL_MRVFP_INV_WIDTHS w = tzl_mrvfp_inv_widths(k, m);
        const u128 man_out = (u128(1) << (w.a - 1)) | (man_field >> (m - w.a + 1));
        const u128 product = man_out * x;
        const u128 top = (product >> (w.a + w.b - 1 - w.v)) & mask(w.v + 1);
        const u128 diff = ((u128(1) << w.v) - top) & mask(w.v + 1);
        const u128 q = (diff & mask(w.v)) * x;
        x = (q >> (w.v + w.b - 1 - w.c)) & mask(w.c);
    }
    return x;
}

inline OUTPUT evaluate(std::uint64_t data, int e, int m)
{
    const bool sign = (data >> (e + m)) & 1;
    const std::uint64_t exp_field = (data >> m) & ((std::uint64_t(1) << e) - 1);
    const std::uint64_t man_field = data & ((std::uint64_t(1) << m) - 1);
    const std::uint64_t exp_ones = (std::uint64_t(1) << e) - 1;
    const bool zero_input = exp_field == 0;
    const bool infinite_input = exp_field == exp_ones && man_field == 0;
    const bool nan_input = exp_field == exp_ones && man_field != 0;
    const std::uint64_t adjust = man_field == 0 ? (std::uint64_t(1) << e) - 2 : (std::uint64_t(1) << e) - 3;
    OUTPUT out;
    out.underflow = !infinite_input && !nan_input && exp_field >= adjust;
    out.nan = nan_input;
    out.zero = !nan_input && (infinite_input || out.underflow);
    out.division_by_zero = zero_input;
    const std::uint64_t sign_bit = std::uint64_t(sign) << (e + m);
    if (out.nan)
        out.result = sign_bit | (exp_ones << m) | (std::uint64_t(1) << (m - 1));
    else if (out.zero)
        out.result = sign_bit;
    else if (zero_input)
        out.result = sign_bit | (exp_ones << m);
    else
        out.result = sign_bit | (((adjust - exp_field) & exp_ones) << m) |
                     static_cast<std::uint64_t>(approximation(man_field, m) & mask(m));
    return out;
}

}  // namespace inv_model

#endif
