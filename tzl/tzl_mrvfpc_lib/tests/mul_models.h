// Models of the fixed-point multipliers shared by the checks of both
// languages: wide vectors and the sums that the 54-bit multipliers form.
#pragma once

#include <cstdint>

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

}  // namespace mrvfpc_lib_testing
