// Models of the fixed-point multipliers shared by the checks of both
// languages: wide vectors and the sums that the 54-bit multipliers form.
#pragma once

#include <cstdint>
#include <vector>

#include "core_check.h"
#include "internal_formats.h"

namespace mrvfpc_lib_testing {

// A vector of up to 128 bits.
inline hdl_testing::Bits wide_bits(unsigned width, unsigned __int128 value)
{
    hdl_testing::Bits b(width, 0);
    for (unsigned k = 0; k < width; ++k)
        b.set_bit(k, (value >> k) & 1);
    return b;
}

// A vector's value, sign-extended when `is_signed`.
inline __int128 read_wide(const hdl_testing::Bits &b, bool is_signed)
{
    unsigned __int128 v = 0;
    for (unsigned k = 0; k < b.width(); ++k)
        v |= (unsigned __int128)b.bit(k) << k;
    if (is_signed && b.bit(b.width() - 1) && b.width() < 128)
        v |= ~(unsigned __int128)0 << b.width();
    return __int128(v);
}

// What a 54-bit multiplier returns for `a` times `b` in its `width`-bit
// result, by the sum its form builds: 0 the exact upper bits, 1 the
// nine-multiplier sum (a carry lost), 2 and 3 the eight-multiplier sums.
inline unsigned __int128 mul54_form(int form, unsigned width, std::uint64_t a, std::uint64_t b)
{
    using u128 = unsigned __int128;
    namespace model = mrvfpc_lib_model;
    const u128 exact = u128(a) * b;
    switch (form) {
    case 1:
        return model::mul54_upper(a, b, true);
    case 2: {
        // a = A, B, C and b = D, E, F: AB x DE + A x F + D x C and the tops
        // of B x F and E x C, at the weight of bit 37.
        const std::uint64_t A = a >> 36, B = (a >> 18) & model::mask(18), C = a & model::mask(18);
        const std::uint64_t D = b >> 36, E = (b >> 18) & model::mask(18), F = b & model::mask(18);
        return u128(a >> 18) * (b >> 18) + A * F + D * C + ((B * F) >> 18) + ((E * C) >> 18);
    }
    case 3: {
        const std::uint64_t C = a & model::mask(18), F = b & model::mask(18);
        return u128(a >> 18) * (b >> 18) + ((u128(C) * (b >> 18) + u128(F) * (a >> 18)) >> 18);
    }
    default:
        return exact >> (108 - width);
    }
}

// An operand that has shrunk below its normalised size: the mantissa moved
// `places` right (arithmetically), the exponent kept.
inline std::vector<hdl_testing::Bits> shrunk(std::uint32_t ieee, unsigned w, unsigned places)
{
    namespace model = mrvfpc_lib_model;
    model::Internal x = model::cast_ftox(ieee, 1, 1, w);
    const bool sign = (x.mantissa >> (w - 1)) & 1;
    x.mantissa = ((x.mantissa >> places) | (sign ? model::mask(w) << (w - places) : 0)) & model::mask(w);
    return with_flags(x);
}

// Operand pairs of the single multipliers (the multiplier format of
// `w` bits): products of cast operands of every class, the specials; with
// `shrunk_operands` operands shrunk by up to 15 places, for every window
// of the post-normalising core; the most negative mantissa squared.
inline std::vector<std::vector<hdl_testing::Bits>> single_multiplier_corners(unsigned w, bool shrunk_operands)
{
    namespace model = mrvfpc_lib_model;
    using hdl_testing::Bits;
    std::vector<std::vector<Bits>> corners;
    const std::uint32_t words[] = {0x3f800000, 0xbf800000, 0x3fffffff, 0xbfc00001, 0x00000000, 0x7f800000,
                                   0x7fc00000, 0x00800000, 0x7f000000, 0x80000001, 0x3f3504f3};
    for (std::uint32_t x : words)
        for (std::uint32_t y : words) {
            std::vector<Bits> in = with_flags(model::cast_ftox(x, 1, 1, w));
            for (const Bits &v : with_flags(model::cast_ftox(y, 1, 0, w)))
                in.push_back(v);
            corners.push_back(in);
        }
    if (shrunk_operands)
        for (unsigned pa : {0u, 3u, 4u, 5u, 9u, 13u, 15u})
            for (unsigned pb : {0u, 1u, 4u, 8u, 12u})
                for (std::uint32_t x : {0x3fffffffu, 0xbf800000u, 0xc0000000u}) {
                    std::vector<Bits> in = shrunk(x, w, pa);
                    for (const Bits &v : shrunk(x ^ 0x80000000u, w, pb))
                        in.push_back(v);
                    corners.push_back(in);
                }
    // Mantissas cancelled to nothing (all zeros, all ones) without the zero
    // flag, on either side of a product with 8 and with an infinity.
    for (std::uint64_t m : {std::uint64_t(0), model::mask(w)})
        for (std::uint32_t y : {0x41000000u, 0xff800000u}) {
            const std::vector<Bits> empty = {Bits(w + 10, m << 10 | 130), Bits(1, 0), Bits(1, 0), Bits(1, 0)};
            const std::vector<Bits> other = with_flags(model::cast_ftox(y, 1, 1, w));
            corners.push_back(empty);
            corners.back().insert(corners.back().end(), other.begin(), other.end());
            corners.push_back(other);
            corners.back().insert(corners.back().end(), empty.begin(), empty.end());
        }
    const std::vector<Bits> most_negative = {Bits(w + 10, std::uint64_t(1) << (w + 9) | 127), Bits(1, 0), Bits(1, 0),
                                             Bits(1, 0)};
    corners.push_back(most_negative);
    corners.back().insert(corners.back().end(), most_negative.begin(), most_negative.end());
    return corners;
}

// IEEE single operand pairs of the dot-product multiplier: every class, a
// NaN with fraction bit 23 clear among them.
inline std::vector<std::vector<hdl_testing::Bits>> dot_multiplier_corners()
{
    std::vector<std::vector<hdl_testing::Bits>> corners;
    const std::uint32_t words[] = {0x3f800000, 0xbf800000, 0x3fffffff, 0x00000000, 0x80000001,
                                   0x7f800000, 0x7fc00000, 0x7f800001, 0x00800000, 0xff7fffff};
    for (std::uint32_t x : words)
        for (std::uint32_t y : words)
            corners.push_back({hdl_testing::Bits(32, x), hdl_testing::Bits(32, y)});
    // Products on either side of the float's ends, below 2 and from 2 on:
    // 2^127 and 2^128, 1.125 x 2^127 and 1.125 x 2^128, 2^-126 and 2^-127,
    // 1.125 x 2^-126 and 0.9375 x 2^-126 (negative).
    const std::uint32_t ends[][2] = {{0x5f800000, 0x5f000000}, {0x5f800000, 0x5f800000}, {0x5f400000, 0x5f400000},
                                     {0x5f400000, 0x5fc00000}, {0x20000000, 0x20000000}, {0x20000000, 0x1f800000},
                                     {0x1fc00000, 0x20400000}, {0x1fc00000, 0xa0200000}};
    for (const auto &pair : ends)
        corners.push_back({hdl_testing::Bits(32, pair[0]), hdl_testing::Bits(32, pair[1])});
    return corners;
}

// Operand pairs of the double multiplier (double multiplier format): the
// products of cast operands of every class, past the double's range and
// below its normal numbers and just inside either end; mantissas cancelled to nothing
// (no hidden one, either sign) without the zero flag.
inline std::vector<std::vector<hdl_testing::Bits>> double_multiplier_corners()
{
    namespace model = mrvfpc_lib_model;
    std::vector<std::vector<hdl_testing::Bits>> corners;
    const std::uint64_t words[] = {0x3ff0000000000000, 0xbff0000000000000, 0x3fffffffffffffff,
                                   0xbff8000000000001, 0x0000000000000000, 0x7ff0000000000000,
                                   0x7ff8000000000000, 0x0010000000000000, 0x7fe0000000000000,
                                   0x8000000000000001, 0x3ff6a09e667f3bcd, 0x4000000000000000,
                                   0x3fe0000000000000};
    for (std::uint64_t x : words)
        for (std::uint64_t y : words) {
            std::vector<hdl_testing::Bits> in = with_flags(model::cast_dtoy(x, 0, 1));
            for (const hdl_testing::Bits &v : with_flags(model::cast_dtoy(y, 0, 1)))
                in.push_back(v);
            corners.push_back(in);
        }
    for (std::uint64_t sign : {0ull, 1ull})
        for (std::uint64_t y : {0x4020000000000000ull, 0xfff0000000000000ull}) {
            model::Internal cancelled = model::cast_dtoy(0x3ff0000000000000ull, 0, 1);
            cancelled.mantissa = sign << 53;
            const std::vector<hdl_testing::Bits> empty = with_flags(cancelled);
            const std::vector<hdl_testing::Bits> other = with_flags(model::cast_dtoy(y, 0, 1));
            corners.push_back(empty);
            corners.back().insert(corners.back().end(), other.begin(), other.end());
            corners.push_back(other);
            corners.back().insert(corners.back().end(), empty.begin(), empty.end());
        }
    return corners;
}

}  // namespace mrvfpc_lib_testing
