// What the converter computes in each direction: integers and fixed-point
// numbers to floating point, floating point to integers and fixed-point
// numbers, floating point to another format.
#ifndef CONVERT_MODELS_H
#define CONVERT_MODELS_H

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "convert_test_support.h"
#include "fp_reference.h"
#include "hdl_testing.h"

namespace convert_models {

namespace fp = hdl_testing::fp;
using convert_testing::mask;
using hdl_testing::Bits;
using u128 = unsigned __int128;

// The word of width bits as a signed number.
inline std::int64_t signed_value(std::uint64_t word, int width)
{
    word &= mask(width);
    if (width < 64 && ((word >> (width - 1)) & 1))
        word |= ~mask(width);
    return static_cast<std::int64_t>(word);
}

// The expected result word: zero is +0; every other value is in the range
// of the format (the generator refuses the shapes where it is not).
inline std::uint64_t expected_word(const fp::Format &f, std::uint64_t word, int width, int fraction)
{
    if (fraction == 0 && f.exp_bits == 8 && f.man_bits == 23) {
        float x = static_cast<float>(signed_value(word, width));
        std::uint32_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        return bits;
    }
    if (fraction == 0 && f.exp_bits == 11 && f.man_bits == 52) {
        double x = static_cast<double>(signed_value(word, width));
        std::uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        return bits;
    }
    fp::Value v = fp::from_fixed(f, word, width, fraction);
    if (v.kind == fp::Kind::zero)
        return 0;
    return fp::pack(f, v.negative, static_cast<std::uint64_t>(v.exponent + fp::bias(f)), v.fraction);
}

// A conversion: FLOAT2INT when int_bits is 0, else FLOAT2FIXED with
// int_bits integer bits.
struct SHAPE {
    fp::Format in;
    int r;
    int int_bits;
    bool fixed() const { return int_bits != 0; }
    int fraction() const { return fixed() ? r - int_bits : 0; }
};

struct INT_OUTCOME {
    u128 word = 0;  // r bits
    bool overflow = false, underflow = false, nan = false;
};

inline Bits to_bits(u128 v, int width)
{
    Bits b(static_cast<unsigned>(width));
    for (int i = 0; i < width; ++i)
        b.set_bit(static_cast<unsigned>(i), static_cast<bool>((v >> i) & 1));
    return b;
}

// The reference: the exponent field zero reads as zero, all ones as an
// infinity (saturated, overflow) or a NaN (zero, nan); a normal number x
// becomes x * 2^F rounded to nearest even and saturated to r bits. Underflow
// is a normal number that rounds to zero in FLOAT2INT, and one below half a
// least significant bit in FLOAT2FIXED.
inline INT_OUTCOME to_integer(const SHAPE &s, std::uint64_t word)
{
    const int e = s.in.exp_bits, m = s.in.man_bits, r = s.r;
    const bool negative = (word >> (e + m)) & 1;
    const std::uint64_t exponent = (word >> m) & mask(e);
    const std::uint64_t fraction = word & mask(m);
    const u128 top = u128(1) << (r - 1);  // 2^(R-1)
    const u128 word_mask = r >= 128 ? ~u128(0) : (u128(1) << r) - 1;
    INT_OUTCOME o;
    auto saturate = [&]() {
        o.overflow = true;
        o.word = negative ? top : top - 1;
        return o;
    };
    if (exponent == 0)
        return o;
    if (exponent == mask(e)) {
        if (fraction != 0) {
            o.nan = true;
            return o;
        }
        return saturate();
    }
    // d = e + F: the value times 2^F is (2^M + fraction) * 2^(d - M).
    const std::int64_t d = static_cast<std::int64_t>(exponent) - fp::bias(s.in) + s.fraction();
    if (d >= r)
        return saturate();
    u128 magnitude = 0;
    if (d >= -1) {
        const u128 significand = (u128(1) << m) | fraction;
        const std::int64_t shift = d - m;
        if (shift >= 0) {
            magnitude = significand << shift;
        } else {
            const std::int64_t k = -shift;
            const u128 kept = significand >> k;
            const u128 rest = significand & ((u128(1) << k) - 1);
            const u128 half = u128(1) << (k - 1);
            magnitude = kept + ((rest > half || (rest == half && (kept & 1))) ? 1 : 0);
        }
    }
    if (negative ? magnitude > top : magnitude > top - 1)
        return saturate();
    o.word = (negative ? (~magnitude + 1) : magnitude) & word_mask;
    o.underflow = s.fixed() ? d <= -2 : magnitude == 0;
    return o;
}

struct FLOAT_OUTCOME {
    std::uint64_t word = 0;
    bool overflow = false, underflow = false, nan = false;
};

// The conversion of word from format in to format out: denormals become
// zeros, NaNs the quiet NaN of their sign, and a (rounded) exponent beyond
// the output range infinity (overflow) or zero (underflow). A longer output
// fraction takes the input's exactly; a shorter one is rounded to nearest
// even by MPFR.
inline FLOAT_OUTCOME to_float(const fp::Format &in, const fp::Format &out, std::uint64_t word)
{
    const int ei = in.exp_bits, mi = in.man_bits, eo = out.exp_bits, mo = out.man_bits;
    const bool negative = (word >> (ei + mi)) & 1;
    const std::uint64_t exponent = (word >> mi) & mask(ei);
    const std::uint64_t fraction = word & mask(mi);
    const std::uint64_t ones = mask(eo);
    FLOAT_OUTCOME o;
    auto pack = [&](std::uint64_t e, std::uint64_t f) { return fp::pack(out, negative, e, f); };
    if (exponent == 0) {
        o.word = pack(0, 0);
        return o;
    }
    if (exponent == mask(ei)) {
        o.nan = fraction != 0;
        o.overflow = !o.nan;
        o.word = o.nan ? pack(ones, std::uint64_t(1) << (mo - 1)) : pack(ones, 0);
        return o;
    }
    std::int64_t biased = static_cast<std::int64_t>(exponent) - fp::bias(in) + fp::bias(out);
    std::uint64_t kept = fraction << (mo > mi ? mo - mi : 0);
    if (mo < mi) {
        fp::Value v = fp::convert(in, out, word);
        biased = v.exponent + fp::bias(out);
        kept = v.fraction;
    }
    if (biased >= static_cast<std::int64_t>(ones)) {
        o.overflow = true;
        o.word = pack(ones, 0);
    } else if (biased <= 0) {
        o.underflow = true;
        o.word = pack(0, 0);
    } else {
        o.word = pack(static_cast<std::uint64_t>(biased), kept);
    }
    // Single to double precision: the host's own conversion of a normal
    // number gives the same word.
    if (ei == 8 && mi == 23 && eo == 11 && mo == 52) {
        std::uint32_t bits = static_cast<std::uint32_t>(word);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        double d = f;
        std::uint64_t host;
        std::memcpy(&host, &d, sizeof host);
        EXPECT_EQ(host, o.word) << std::hex << word;
    }
    return o;
}

}  // namespace convert_models

#endif
