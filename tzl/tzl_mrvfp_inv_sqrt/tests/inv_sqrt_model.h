// Bit-exact model of the reciprocal square root unit: the seed table, the
// truncated partial products, the wrapping 13-bit seed arithmetic, the
// Newton-Raphson iterations at their capped widths, the exponent and the
// special values.
#ifndef INV_SQRT_MODEL_H
#define INV_SQRT_MODEL_H

#include <algorithm>

#include "hdl_testing.h"
#include "tzl_mrvfp_inv_sqrt.h"

namespace inv_sqrt_model {

using u128 = unsigned __int128;

using hdl_testing::Bits;

// A word as simulator bits and back.
inline Bits bits_of(u128 value, unsigned width)
{
    Bits b(width);
    // Stops at 128 because shifting a u128 by its full width or more is undefined.
    for (unsigned i = 0; i < width && i < 128; ++i)
        b.set_bit(i, static_cast<bool>((value >> i) & 1));
    return b;
}

inline u128 value_of(const Bits &b)
{
    u128 v = 0;
    for (unsigned i = b.width(); i-- > 0;)
        v = (v << 1) | (b.bit(i) ? 1 : 0);
    return v;
}

// The full width is a case of its own, since a shift by 128 is undefined.
inline u128 mask(int width) { return width >= 128 ? ~u128(0) : (u128(1) << width) - 1; }

struct OUTPUT {
    u128 result;
    bool nan, zero, division_by_zero;
};

// x_bus is the significand X in [1, 4) with m fraction bits; the result is the fraction without
// its hidden 1.
inline u128 mantissa(u128 x_bus, int m)
{
    const int n = tzl_mrvfp_inv_sqrt_iterations(m);
    // The integer part 1 to 3 becomes 0 to 2 above four fraction bits: X = 1 selects word 0, X = 2
    // word 16 and X just below 4 word 47.
    const int sel = static_cast<int>((((x_bus >> m) - 1) & 3) << 4 | ((x_bus >> (m - 4)) & 15));
    const unsigned word = tzl_mrvfp_inv_sqrt_seed_word(sel);
    const unsigned slope = word >> 10, offset = word & 1023;
    u128 p[6];
    for (int i = 0; i < 6; ++i) {
        const int k = 5 - i;
        // Each product is cut on its own, before the additions, as bit-exactness requires.
        p[i] = ((slope >> k) & 1) ? ((x_bus << k) >> (m - 5)) & 0x1FFF : 0;
    }
    const u128 approx = (113 - ((x_bus >> (m - 4)) & 63)) & 127;
    const u128 c = ((approx << 6) - offset) & 0x1FFF;
    const u128 r2c1 = (((p[0] + p[1]) & 0x1FFF) + ((p[2] + p[3]) & 0x1FFF)) & 0x1FFF;
    const u128 r2c2 = (c - ((p[4] + p[5]) & 0x1FFF)) & 0x1FFF;
    u128 x = (r2c2 - r2c1) & 0x1FFF;
    for (int it = 0; it < n; ++it) {
        const TZL_MRVFP_INV_SQRT_WIDTHS widths = tzl_mrvfp_inv_sqrt_widths(it, m);
        const int w = widths.x, d = widths.d, a = widths.a, b = widths.b;
        // The bits cut off survive as one sticky bit below the kept ones.
        const bool sticky = (x_bus & mask(m - a + 3)) != 0;
        const u128 man_out = ((x_bus >> (m - a + 3)) << 1) | (sticky ? 1 : 0);
        const u128 square = x * x;
        const u128 sq = (square >> (2 * w - b - 1)) & mask(b);
        const u128 inner = man_out * sq;
        // This is 3 - X x^2 modulo 2^(d + 1); the product with x, halved by the slice below, is
        // the refined x.
        const u128 diff = ((u128(3) << (d - 1)) - ((inner >> (a + b - d - 2)) & mask(d + 1))) & mask(d + 1);
        const u128 product = diff * x;
        // Read for it + 1 even on the last pass, so the width function must accept index n.
        const int next = tzl_mrvfp_inv_sqrt_widths(it + 1, m).x;
        x = (product >> (w + d - next)) & mask(next - 1);
    }
    return x & mask(m);
}

inline OUTPUT evaluate(u128 data, int e, int m)
{
    const bool sign = (data >> (e + m)) & 1;
    const u128 exp_field = (data >> m) & mask(e);
    const u128 man_field = data & mask(m);
    const bool zero_input = exp_field == 0;
    const bool infinite_input = exp_field == mask(e) && man_field == 0;
    const bool nan_input = exp_field == mask(e) && man_field != 0;
    OUTPUT out;
    // A negative operand gives a NaN, minus infinity included, unless its exponent is zero; that
    // case becomes an infinity of its sign.
    out.nan = nan_input || (sign && !zero_input);
    out.zero = !nan_input && infinite_input && !sign;
    out.division_by_zero = zero_input;
    const u128 sign_bit = u128(sign) << (e + m);
    if (out.nan)
        out.result = sign_bit | (mask(e) << m) | (u128(1) << (m - 1));
    else if (out.zero)
        out.result = sign_bit;
    else if (zero_input)
        out.result = sign_bit | (mask(e) << m);
    else {
        // The bias is odd, so an odd field means an even power of two. An even field doubles the
        // significand to leave an even power for the root.
        const bool odd = exp_field & 1;
        const u128 x_bus = odd ? ((u128(1) << m) | man_field) : (((u128(1) << m) | man_field) << 1);
        const u128 k = u128(3) << (e - 1);
        // At e = 8, k is 384: for 1.0 (field 127) (381 - 127) / 2 = 127, for 4.0 (field 129) 126,
        // and for 1.5 (379 - 127) / 2 = 126.
        const u128 adjust = man_field == 0 ? (odd ? k - 3 : k - 4) : (odd ? k - 5 : k - 4);
        const u128 exponent = (((adjust - exp_field) & mask(e + 1)) >> 1) & mask(e);
        out.result = sign_bit | (exponent << m) | mantissa(x_bus, m);
    }
    return out;
}

}  // namespace inv_sqrt_model

#endif
