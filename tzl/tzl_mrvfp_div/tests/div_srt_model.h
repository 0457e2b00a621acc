// What the SRT divider computes.
#pragma once

#include <cstdint>

#include "fp_reference.h"

namespace div_srt_model {

namespace fp = hdl_testing::fp;

struct OUTCOME {
    std::uint64_t word = 0;
    bool overflow = false, underflow = false, zero = false, nan = false, division_by_zero = false;
};

// The SRT divider's result: an exponent field of zero reads as zero, the
// quotient of two normal numbers is the exact one rounded once to
// nearest-even, an exponent of zero or below after the rounding gives zero
// (underflow) and one of all ones or above infinity (overflow); NaN before
// zero before infinity, each with the sign sign_a XOR sign_b, the NaN with
// only the top fraction bit.
inline OUTCOME srt_divide(const fp::Format &f, std::uint64_t x, std::uint64_t y)
{
    const int e = f.exp_bits, w = f.man_bits;
    const std::uint64_t ones = fp::max_biased_exponent(f), frac = (std::uint64_t(1) << w) - 1;
    const std::uint64_t ea = (x >> w) & ones, eb = (y >> w) & ones;
    const bool sign = (((x ^ y) >> (e + w)) & 1) != 0;
    struct CLASS {
        bool zero, norm, infi, nan;
    };
    auto classify = [&](std::uint64_t exponent, std::uint64_t fraction) {
        return CLASS{exponent == 0, exponent != 0 && exponent != ones, exponent == ones && fraction == 0,
                     exponent == ones && fraction != 0};
    };
    const CLASS a = classify(ea, x & frac), b = classify(eb, y & frac);
    OUTCOME o;
    o.nan = a.nan || b.nan || (a.zero && b.zero) || (a.infi && b.infi);
    const bool zero = (a.zero && b.norm) || (a.norm && b.infi) || (a.zero && b.infi);
    bool infinite = (a.infi && b.norm) || (a.norm && b.zero) || (a.infi && b.zero);
    std::uint64_t word = 0;
    if (a.norm && b.norm) {
        const fp::Value v = fp::divide(f, x, y);
        const std::int64_t biased = v.exponent + fp::bias(f);
        if (biased >= static_cast<std::int64_t>(ones))
            o.overflow = infinite = true;
        else if (biased > 0)
            word = fp::pack(f, sign, static_cast<std::uint64_t>(biased), v.fraction);
        else
            word = fp::pack(f, sign, 0, 0);
    }
    if (o.nan)
        word = fp::pack(f, sign, ones, std::uint64_t(1) << (w - 1));
    else if (zero)
        word = fp::pack(f, sign, 0, 0);
    else if (infinite)
        word = fp::pack(f, sign, ones, 0);
    o.word = word;
    const bool exponent_zero = ((word >> w) & ones) == 0;
    o.division_by_zero = a.norm && b.zero;
    o.underflow = a.norm && b.norm && exponent_zero;
    o.zero = exponent_zero && (word & frac) == 0;
    return o;
}

}  // namespace div_srt_model
