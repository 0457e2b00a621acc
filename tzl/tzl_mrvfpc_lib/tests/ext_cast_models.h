// Reference of the datapath section's conversions, from the host's
// floating point (long double holds every internal mantissa exactly): each
// input read as a sign and an exact magnitude, each result rounded by the
// host and given the form of the base casts' models.  With the stimulus
// the checks share: IEEE words, Longs and internal numbers in the ranges
// where the conversions decide something.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "cast_models.h"

namespace ext_cast_model {

namespace model = mrvfpc_lib_model;
using hdl_testing::Bits;
using model::Internal;

// A number as the conversions read it; `magnitude` is exact.
struct Number {
    bool sign = false, zero = false, infinite = false, nan = false;
    long double magnitude = 0;
};

inline Number from_ieee(std::uint64_t word, bool dbl)
{
    const unsigned fraction_bits = dbl ? 52 : 23, exponent_bits = dbl ? 11 : 8;
    const int bias = dbl ? 1023 : 127;
    const std::uint64_t fraction = word & model::mask(fraction_bits);
    const unsigned e = unsigned((word >> fraction_bits) & model::mask(exponent_bits));
    Number n;
    n.sign = (word >> (fraction_bits + exponent_bits)) & 1;
    n.zero = e == 0;
    n.infinite = e == model::mask(exponent_bits) && fraction == 0;
    n.nan = e == model::mask(exponent_bits) && fraction != 0;
    n.magnitude = std::ldexp((long double)((1ull << fraction_bits) | fraction), int(e) - bias - int(fraction_bits));
    return n;
}

// An XFloat or YDouble: the flags decide first, a mantissa cancelled to
// all zeros or all ones is a zero of its sign, the exponent field reads as
// a two's-complement number.
inline Number from_internal(const Internal &x)
{
    const unsigned w = x.mantissa_bits;
    const std::uint64_t m = x.mantissa & model::mask(w);
    Number n;
    n.sign = (m >> (w - 1)) & 1;
    n.nan = x.flags.nan;
    n.infinite = x.flags.sat;
    n.zero = x.flags.zip || m == 0 || m == model::mask(w);
    const std::uint64_t magnitude = n.sign ? (~m + 1) & model::mask(w) : m;
    const bool dbl = x.exponent_bits == 13;
    long e = long(x.exponent);
    if (e >= (1l << (x.exponent_bits - 1)))
        e -= 1l << x.exponent_bits;
    const long unit = dbl ? 1023 + 58 : 127 + long(w) - 6;
    n.magnitude = std::ldexp((long double)magnitude, int(e - unit));
    return n;
}

// An XFloat read as a double or a Long: the single it rounds to (to
// nearest, ties to even; past the float's range an infinity, below its
// normal numbers a zero of its sign), as C reads a float.
inline Number as_single(Number n)
{
    if (n.zero || n.infinite || n.nan || n.magnitude == 0)
        return n;
    int e = 0;
    const long double m = std::frexp(n.magnitude, &e);  // in [0.5, 1)
    n.magnitude = std::ldexp(std::nearbyint(std::ldexp(m, 24)), e - 24);
    if (n.magnitude >= std::ldexp(1.0L, 128))
        n.infinite = true;
    else if (n.magnitude < std::ldexp(1.0L, -126))
        n.zero = true;
    return n;
}

inline Number from_long(std::uint32_t word, bool is_unsigned = false)
{
    Number n;
    const std::int64_t v = is_unsigned ? std::int64_t(word) : std::int64_t(std::int32_t(word));
    n.sign = v < 0;
    n.zero = v == 0;
    n.magnitude = (long double)(v < 0 ? -v : v);
    return n;
}

// The IEEE word: rounded to nearest even or truncated, a result below the
// normal range a zero, one at the largest exponent or above an infinity,
// NaN all ones.
inline std::uint64_t to_ieee(const Number &n, bool dbl, bool nearest)
{
    const unsigned fraction_bits = dbl ? 52 : 23, exponent_bits = dbl ? 11 : 8;
    const long bias = dbl ? 1023 : 127, emax = long(model::mask(exponent_bits));
    const std::uint64_t sign = std::uint64_t(n.sign) << (fraction_bits + exponent_bits);
    const std::uint64_t infinity = sign | (model::mask(exponent_bits) << fraction_bits);
    if (n.nan)
        return infinity | model::mask(fraction_bits);
    if (n.infinite)
        return infinity;
    if (n.zero || n.magnitude == 0)
        return sign;
    int e = 0;
    const long double m = std::frexp(n.magnitude, &e);  // in [0.5, 1)
    const long double scaled = std::ldexp(m, int(fraction_bits) + 1);
    long double r = nearest ? std::nearbyint(scaled) : std::trunc(scaled);
    if (r == std::ldexp(1.0L, int(fraction_bits) + 1)) {
        r /= 2;
        ++e;
    }
    const long be = e - 1 + bias;
    if (be >= emax)
        return infinity;
    if (be <= 0)
        return sign;
    return sign | (std::uint64_t(be) << fraction_bits) | (std::uint64_t(r) & model::mask(fraction_bits));
}

// The Long, toward zero: out of range saturated, NaN 0.
inline std::uint32_t to_long(const Number &n)
{
    if (n.nan || (n.zero && !n.infinite))
        return 0;
    const long double limit = 2147483648.0L;
    const long double t = n.infinite ? limit : std::trunc(n.magnitude);
    if (t >= limit)
        return n.sign ? 0x80000000u : 0x7fffffffu;
    const std::int64_t v = std::int64_t(t);
    return std::uint32_t(n.sign ? -v : v);
}

// The forms the results take.
inline std::vector<Bits> xfloat(std::uint32_t single, int target, int roundconvert, unsigned mantissa)
{
    return mrvfpc_lib_testing::with_flags(model::cast_ftox(single, target, roundconvert, mantissa));
}

inline std::vector<Bits> ydouble(std::uint64_t dbl, int target, int roundconvert)
{
    return mrvfpc_lib_testing::with_flags(model::cast_dtoy(dbl, target, roundconvert));
}

// Stimulus.  IEEE words: the corners, then words of both signs whose
// exponents lie around `centre` (unbiased) within `spread`.
inline std::vector<std::vector<Bits>> ieee_words(bool dbl, int centre, int spread, unsigned count, unsigned seed)
{
    std::vector<std::vector<Bits>> words;
    if (dbl)
        for (std::uint64_t w : mrvfpc_lib_testing::DOUBLE_CORNERS)
            words.push_back({Bits(64, w)});
    else
        for (std::uint32_t w : mrvfpc_lib_testing::SINGLE_CORNERS)
            words.push_back({Bits(32, w)});
    const unsigned fraction_bits = dbl ? 52 : 23;
    const int bias = dbl ? 1023 : 127, emax = dbl ? 2047 : 255;
    std::mt19937_64 rng(seed);
    for (unsigned k = 0; k < count; ++k) {
        int e = centre + bias + int(rng() % unsigned(2 * spread + 1)) - spread;
        e = e < 1 ? 1 : e >= emax ? emax - 1 : e;
        std::uint64_t fraction = rng() & model::mask(fraction_bits);
        // Ties and near-ties of rounding to single precision.
        if (dbl && k % 5 == 0)
            fraction = (fraction & ~model::mask(29)) | (k % 10 == 0 ? 1ull << 28 : (1ull << 28) | 1);
        const std::uint64_t sign = rng() & 1;
        words.push_back(
            {Bits(dbl ? 64 : 32, (sign << (dbl ? 63 : 31)) | (std::uint64_t(e) << fraction_bits) | fraction)});
    }
    return words;
}

// Internal numbers: the base casts' corners, then random mantissas (their
// magnitudes spread by shifting) at exponents around the unit's
// (`centre` away from it, within `spread`), a few with flags.
inline std::vector<std::vector<Bits>> internal_numbers(bool dbl, unsigned mantissa, int centre, int spread,
                                                       unsigned count, unsigned seed)
{
    std::vector<std::vector<Bits>> numbers = mrvfpc_lib_testing::internal_corners(dbl, mantissa, 1);
    const unsigned w = dbl ? 64 : mantissa, eb = dbl ? 13 : 10;
    const int bias = dbl ? 1023 : 127;
    std::mt19937_64 rng(seed);
    for (unsigned k = 0; k < count; ++k) {
        Internal x;
        x.mantissa_bits = w;
        x.exponent_bits = eb;
        x.mantissa = (rng() & model::mask(w)) >> (rng() % w);
        if (rng() & 1)
            x.mantissa = ~x.mantissa & model::mask(w);
        const int e = centre + bias + int(rng() % unsigned(2 * spread + 1)) - spread;
        x.exponent = std::uint32_t(e) & std::uint32_t(model::mask(eb));
        const unsigned f = unsigned(rng() % 16);
        x.flags.sat = f == 1 || f == 4;
        x.flags.zip = f == 2 || f == 4;
        x.flags.nan = f == 3;
        numbers.push_back(mrvfpc_lib_testing::with_flags(x));
    }
    return numbers;
}

// Longs: the extremes and small numbers, then random ones of every
// length.
inline std::vector<std::vector<Bits>> longs(unsigned count, unsigned seed)
{
    std::vector<std::vector<Bits>> words;
    for (std::uint32_t w : {0u, 1u, 0xffffffffu, 0x7fffffffu, 0x80000000u, 0x80000001u, 0x01000001u, 0x01000003u,
                            0xfefffffdu, 0x00ffffffu, 0x7fffffc0u, 0x7fffffbfu})
        words.push_back({Bits(32, w)});
    std::mt19937 rng(seed);
    for (unsigned k = 0; k < count; ++k) {
        std::uint32_t w = std::uint32_t(rng()) >> (rng() % 32);
        if (rng() & 1)
            w = ~w + 1;
        words.push_back({Bits(32, w)});
    }
    return words;
}

}  // namespace ext_cast_model
