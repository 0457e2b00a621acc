// An integer model of the sine/cosine unit's steps: the CORDIC block, the
// range reduction and the whole datapath, bit for bit as the netlist
// computes them (single precision).
#ifndef SINCOS_MODEL_H
#define SINCOS_MODEL_H

#include <cstdint>

#include "tzl_mrvfp_sincos_parts.h"
#include "tzl_mrvfp_small_series.h"

namespace sincos_model {

using u128 = unsigned __int128;

inline std::uint64_t mask(int width) { return width >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << width) - 1; }

// x (width bits) shifted right arithmetically by shift.
inline std::uint64_t ashr(std::uint64_t x, int width, int shift)
{
    const bool negative = (x >> (width - 1)) & 1;
    if (shift >= width)
        return negative ? mask(width) : 0;
    std::uint64_t r = x >> shift;
    if (negative)
        r |= mask(width) & ~(mask(width) >> shift);
    return r;
}

// x (width bits) as a signed number.
inline std::int64_t signed_of(std::uint64_t x, int width)
{
    return (x >> (width - 1)) & 1 ? static_cast<std::int64_t>(x | ~mask(width)) : static_cast<std::int64_t>(x);
}

// The CORDIC block of width c, depth d and index point x.
inline std::uint64_t cordic(int c, int d, int x, std::uint64_t radians, bool indexbit, bool sincosbit)
{
    const std::uint64_t m = mask(c);
    const int g = d - 4;
    auto atan_of = [&](int k) {
        return indexbit ? (tzl_mrvfp_sincos_atan_word(k + x) >> (48 - x - c)) & m
                        : tzl_mrvfp_sincos_atan_word(k) >> (48 - c);
    };
    std::uint64_t xv = tzl_mrvfp_sincos_start_word(indexbit ? x : 0) >> (36 - c);
    std::uint64_t yv = 0;
    std::uint64_t zv = indexbit ? (radians << x) & m : radians;
    // Stage 1 turns by the first constant; x stays.
    yv = (yv + (indexbit ? xv >> x : xv)) & m;
    zv = (zv - atan_of(0)) & m;
    for (int j = 2; j < g; ++j) {
        const int k = j - 1;
        const int shift = indexbit ? k + x : k;
        const std::uint64_t s = (zv >> (c - 1)) & 1;
        const std::uint64_t flip = s ? m : 0;
        const std::uint64_t xs = (~ashr(yv, c, shift) & m) ^ flip;
        const std::uint64_t ys = ashr(xv, c, shift) ^ flip;
        const std::uint64_t zs = (~atan_of(k) & m) ^ flip;
        const std::uint64_t xn = (xv + xs + s) & m;
        const std::uint64_t yn = (yv + ys + s) & m;
        const std::uint64_t zn = (zv + zs + s) & m;
        xv = xn;
        yv = yn;
        zv = zn;
    }
    const std::uint64_t mi = sincosbit ? xv : yv;
    const std::uint64_t di = sincosbit ? yv : xv;
    const __int128 product = static_cast<__int128>(signed_of(mi, c)) * signed_of(zv, c);
    const std::uint64_t pre = static_cast<std::uint64_t>(static_cast<u128>(product) >> (c - 2)) & m;
    const std::uint64_t est = indexbit ? ashr(pre, c, x) : pre;
    const std::uint64_t post = sincosbit ? est : (~est & m);
    return (di + post + (sincosbit ? 0 : 1)) & m;
}

struct CIRCLE {
    std::uint64_t circle, negcircle;
};

// The range reduction of a single-precision word.
inline CIRCLE range(std::uint32_t word)
{
    const std::uint64_t f = word & 0x7FFFFF;
    const int e = static_cast<int>((word >> 23) & 0xFF);
    int lead = 0;
    while (lead < 23 && !((f >> (22 - lead)) & 1))
        ++lead;
    const std::uint64_t normal = (f << lead) & 0x7FFFFF;
    const TZL_MRVFP_SINCOS_TABLE_ROW row =
        e >= 110 ? tzl_mrvfp_sincos_table_row(e) : TZL_MRVFP_SINCOS_TABLE_ROW{0, 0, 0};
    const std::uint64_t r1 = (static_cast<std::uint64_t>(23 - lead) - static_cast<std::uint64_t>(row.incexponent)) & 0x1FF;
    const u128 product = static_cast<u128>(normal) * row.incmantissa;
    const bool top = (product >> 78) & 1;
    const std::uint64_t r5 = (r1 - (top ? 0 : 1)) & 0x1FF;
    const std::uint64_t neg5 = ((256 - r1) + (top ? 0 : 1)) & 0x1FF;
    const u128 mask78 = (static_cast<u128>(1) << 78) - 1;
    const u128 norm = (top ? product >> 1 : product) & mask78;
    const bool right = (neg5 >> 8) & 1;
    const int distance = static_cast<int>((right ? neg5 : r5) & 0x7F);
    u128 rotated = 0;
    if (distance < 78)
        rotated = right ? norm >> distance : (norm << distance) & mask78;
    const std::uint64_t bits = static_cast<std::uint64_t>(rotated >> 42) & mask(36);
    const std::uint64_t base = row.basefraction;
    return {(base + bits) & mask(36), ((mask(36) + 1 - base) + (~bits & mask(36)) + 1) & mask(36)};
}

// The near-zero path: whether the angle lies within 2^-8 of a turn from a
// zero of the sine (sin) or cosine, the result's sign there, and the
// magnitude r (a word without sign) of its distance from that zero in
// radians, truncated to single precision.
struct NEAR_ZERO {
    bool near, negative;
    std::uint32_t r;
};

// The angle's fraction of a full turn in 96 bits: the low 96 bits of the
// significand times the exponent's turn window.
inline u128 turn(std::uint32_t word)
{
    const int e = static_cast<int>((word >> 23) & 0xFF);
    const u128 significand = (std::uint64_t(1) << 23) | (word & 0x7FFFFF);
    const TZL_MRVFP_SINCOS_TURN_WINDOW w = tzl_mrvfp_sincos_turn_window(e);
    return (significand * ((u128(w.high) << 64) | w.low)) & ((u128(1) << 96) - 1);
}

inline NEAR_ZERO near_zero(std::uint32_t word, bool sin)
{
    const u128 mask96 = (u128(1) << 96) - 1;
    u128 t = turn(word);
    // The cosine is the sine a quarter turn on.
    if (!sin)
        t = (t + (u128(1) << 94)) & mask96;
    const bool half = (t >> 95) & 1, below = (t >> 94) & 1;
    const std::uint64_t top = static_cast<std::uint64_t>(t >> 88) & 0x7F;
    NEAR_ZERO n;
    n.near = below ? top == 0x7F : top == 0;
    n.negative = sin ? half != (((word >> 31) & 1) != 0) : half;
    // Twice the distance in turns from the zero, in units of 2^-71 below
    // 2^-7 (the lowest bit set: never zero).
    std::uint64_t z = static_cast<std::uint64_t>(t >> 24);
    if (below)
        z = ~z;
    z |= 1;
    int count = 0;
    while (!((z >> (63 - count)) & 1))
        ++count;
    const std::uint64_t normal = (z << count) >> 36;
    const std::uint64_t q = normal * TZL_MRVFP_SINCOS_PI_28;
    const bool carry = (q >> 55) & 1;
    const std::uint32_t exponent = static_cast<std::uint32_t>(120 + (carry ? 1 : 0) - count);
    const std::uint32_t mantissa = static_cast<std::uint32_t>((carry ? q >> 32 : q >> 31) & 0x7FFFFF);
    n.r = (exponent << 23) | mantissa;
    return n;
}

// The unit's result word for the sine (sin) or cosine with CORDIC width c,
// depth d and index point x.
inline std::uint32_t evaluate(std::uint32_t word, bool sin, int c, int d, int x)
{
    const int w = 36;
    const int q = 34;
    // The top 36 bits of the turn.
    const std::uint64_t top = static_cast<std::uint64_t>(turn(word) >> 60);
    const CIRCLE r = {top, ((std::uint64_t(1) << 36) - top) & mask(36)};
    const bool c35 = (r.circle >> 35) & 1;
    const bool c34 = (r.circle >> 34) & 1;
    const bool sign = sin ? (c35 != ((word >> 31) & 1)) : (c35 != c34);
    const std::uint64_t quadrant = (c34 ? r.negcircle : r.circle) & mask(q);
    const bool upper = (quadrant >> (q - 1)) & 1;
    const std::uint64_t positive = quadrant << 1;
    const std::uint64_t fraction = upper ? positive : (~positive & mask(w));
    const std::uint64_t one = upper ? 0 : std::uint64_t(1) << 35;
    const std::uint64_t sum = (one + fraction + (sin ? !upper : upper)) & mask(w);
    const bool sincosbit = sin ? upper : !upper;
    const std::uint64_t radians =
        static_cast<std::uint64_t>((static_cast<u128>(sum) * 0xC90FDAA22ull) >> (2 * w - c)) & mask(c);
    const bool indexbit = ((radians >> (c - 2 - x)) & mask(x + 1)) == 0;
    const std::uint64_t fixed = cordic(c, d, x, radians, indexbit, sincosbit);
    const std::uint64_t node = c < w ? fixed << (w - c) : fixed;
    int count = 0;
    while (count < w && !((node >> (w - 1 - count)) & 1))
        ++count;
    const std::uint64_t norm = count >= w ? 0 : (node << count) & mask(w);
    const std::uint32_t exponent_norm = static_cast<std::uint32_t>(128 - count) & 0xFF;
    const bool overflow = ((norm >> 11) & mask(24)) == mask(24);
    const std::uint32_t mantissa = static_cast<std::uint32_t>(((norm >> 12) + ((norm >> 11) & 1)) & 0x7FFFFF);
    const std::uint32_t exponent = (exponent_norm + (overflow ? 1 : 0)) & 0xFF;
    const std::uint32_t input_exponent = (word >> 23) & 0xFF;
    if (sin && input_exponent == 0)
        return word & 0x80000000u;  // a denormal is flushed to a zero of its sign
    if (sin && input_exponent < 115)
        return word;
    if (sin && input_exponent <= 121)
        return tzl_mrvfp_small_series_model(word, {11184811, 0});  // x (1 - x^2 / 6)
    if (((word >> 23) & 0xFF) == 0xFF)
        return 0x7FC00000;  // infinities and NaNs: the quiet NaN
    // Next to a zero: the distance from it, itself below 2^-12, else
    // through the series.
    const NEAR_ZERO n = near_zero(word, sin);
    if (n.near) {
        const std::uint32_t r = ((n.r >> 23) & 0xFF) < 115 ? n.r : tzl_mrvfp_small_series_model(n.r, {11184811, 0});
        return (static_cast<std::uint32_t>(n.negative) << 31) | r;
    }
    return (static_cast<std::uint32_t>(sign) << 31) | (exponent << 23) | mantissa;
}

}  // namespace sincos_model

#endif
