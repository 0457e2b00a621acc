// Stimulus and models of the casts shared by the checks of both
// languages: IEEE words of every class, internal numbers at the edges of
// the exponent range and of rounding, and what a round trip returns.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core_check.h"

namespace mrvfpc_lib_testing {

namespace model = mrvfpc_lib_model;
using model::Internal;

// IEEE words of every class: zeros, subnormals, the unit, the extremes of
// the normal range, infinities and NaNs, of both signs.
inline const std::uint32_t SINGLE_CORNERS[] = {0x00000000, 0x80000000, 0x00000001, 0x807fffff, 0x3f800000, 0xbf800000,
                                        0xbfc00000, 0x00800000, 0x7f7fffff, 0xff7fffff, 0x3fffffff, 0x7f800000,
                                        0xff800000, 0x7fc00000, 0xffbfffff};
inline const std::uint64_t DOUBLE_CORNERS[] = {0x0000000000000000ull, 0x8000000000000000ull, 0x000fffffffffffffull,
                                        0x3ff0000000000000ull, 0xbff0000000000000ull, 0x0010000000000000ull,
                                        0x7fefffffffffffffull, 0xffefffffffffffffull, 0x3fffffffffffffffull,
                                        0x7ff0000000000000ull, 0xfff0000000000000ull, 0x7ff8000000000000ull,
                                        0xfff0000000000001ull};

// Internal numbers from casts of IEEE words, and the edges of the exponent
// range and of rounding, for the casts back.
inline std::vector<std::vector<Bits>> internal_corners(bool dbl, unsigned mantissa, int roundconvert)
{
    std::vector<std::vector<Bits>> corners;
    auto add = [&corners](const Internal &n) { corners.push_back(mrvfpc_lib_testing::with_flags(n)); };
    if (dbl) {
        for (std::uint64_t w : DOUBLE_CORNERS)
            add(model::cast_dtoy(w, 1, roundconvert));
        Internal y = model::cast_dtoy(0x3ff0000000000000ull, 1, roundconvert);
        for (std::uint32_t e : {0u, 1u, 2046u, 2047u, 2048u, 4095u, 8191u}) {
            y.exponent = e;
            add(y);
        }
        y.exponent = 1000;
        for (std::uint64_t m : {0ull, ~0ull, 0x0ffffffffffffff8ull, 0x0fffffffffffff80ull, 0x7000000000000000ull,
                                0x0800000000000600ull, 0x0800000000000400ull, 0xf800000000000000ull})
        {
            y.mantissa = m;
            add(y);
        }
        // Sums cancelled to nothing at exponents where the headroom carries
        // them past the top.
        for (std::uint32_t e : {2044u, 2046u})
            for (std::uint64_t m : {0ull, ~0ull}) {
                y.exponent = e;
                y.mantissa = m;
                add(y);
            }
    } else {
        for (std::uint32_t w : SINGLE_CORNERS)
            add(model::cast_ftox(w, 0, roundconvert, mantissa));
        Internal x = model::cast_ftox(0x3f800000, 0, roundconvert, mantissa);
        for (std::uint32_t e : {0u, 1u, 251u, 254u, 255u, 256u, 511u, 512u, 1023u}) {
            x.exponent = e;
            add(x);
        }
        x.exponent = 100;
        const unsigned w = mantissa;
        for (std::uint64_t m : std::initializer_list<std::uint64_t>{0, model::mask(w), model::mask(w - 5) << 1, 1ull << (w - 2),
                                (model::mask(25) << (w - 30)), 1ull << (w - 1), 3ull << (w - 30)}) {
            x.mantissa = m & model::mask(w);
            add(x);
        }
        for (std::uint32_t e : {251u, 254u, 300u})
            for (std::uint64_t m : {std::uint64_t(0), model::mask(w)}) {
                x.exponent = e;
                x.mantissa = m;
                add(x);
            }
    }
    return corners;
}

// What a number sent to the internal format and back becomes: itself when
// normal; a zero of its sign from a zero or a subnormal; an infinity kept;
// a NaN with every fraction bit set.
inline std::uint64_t round_trip(bool dbl, std::uint64_t word)
{
    const unsigned exponent_bits = dbl ? 11 : 8, fraction_bits = dbl ? 52 : 23;
    const std::uint64_t sign = word & (1ull << (exponent_bits + fraction_bits));
    const std::uint64_t e = (word >> fraction_bits) & model::mask(exponent_bits);
    const std::uint64_t fraction = word & model::mask(fraction_bits);
    const std::uint64_t infinity = model::mask(exponent_bits) << fraction_bits;
    if (e == 0)
        return sign;
    if (e == model::mask(exponent_bits))
        return sign | infinity | (fraction ? model::mask(fraction_bits) : 0);
    return word;
}

// The latency of a cast back to IEEE: the single one by its normaliser's
// speed, the double one by its normaliser and rounding.
inline unsigned to_ieee_latency(bool dbl, int normspeed, int roundconvert, int doublespeed)
{
    if (!dbl)
        return unsigned(3 + 2 * normspeed);
    return unsigned(4 + normspeed + roundconvert * (1 + 2 * doublespeed));
}

// Round trips through a cast into the internal format and back: single
// (`XFloat`, `mantissa` bits) or double (`YDouble`).
struct RoundTripCase {
    bool dbl;
    int mantissa, roundconvert, outputpipe, normspeed, doublespeed, synthesize;
};

inline const RoundTripCase ROUND_TRIP_CASES[] = {
    {false, 32, 0, 0, 1, 0, 0}, {false, 32, 1, 1, 2, 0, 0}, {false, 36, 0, 1, 2, 0, 0},
    {false, 36, 1, 0, 1, 0, 0}, {false, 32, 0, 1, 1, 0, 0}, {true, 0, 0, 0, 1, 1, 1},
    {true, 0, 0, 1, 2, 0, 0},   {true, 0, 1, 0, 3, 1, 1},   {true, 0, 1, 1, 1, 0, 1},
    {true, 0, 1, 0, 2, 1, 0},   {true, 0, 0, 0, 3, 0, 1},   {true, 0, 1, 1, 3, 1, 0},
};

inline unsigned round_trip_latency(const RoundTripCase &c)
{
    const int in = c.dbl ? (c.roundconvert && c.doublespeed ? 3 : c.roundconvert ? 2 : 1 + c.outputpipe)
                         : 1 + c.outputpipe;
    return unsigned(in) + to_ieee_latency(c.dbl, c.normspeed, c.roundconvert, c.doublespeed);
}

}  // namespace mrvfpc_lib_testing
