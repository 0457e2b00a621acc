// What the floating-point adder/subtractor computes, from the exact sum of
// the reference rounded once to nearest-even.
#pragma once

#include <cstdint>

#include "fp_reference.h"

namespace add_sub_model {

namespace fp = hdl_testing::fp;

struct RESULT {
    std::uint64_t word;
    bool overflow, nan, underflow, zero;
};

// The unit's result for a + b (add) or a - b: NaN positive with only the
// top fraction bit; an infinity from an infinite operand takes that
// operand's sign after the operation; exponent field 0 reads as zero.
inline RESULT expected(const fp::Format &f, std::uint64_t a, std::uint64_t b, bool add)
{
    const int width = f.exp_bits + f.man_bits + 1;
    const std::uint64_t sign = std::uint64_t(1) << (width - 1);
    const std::uint64_t top = fp::max_biased_exponent(f);
    if (!add)
        b ^= sign;
    fp::Value va = fp::decode(f, a), vb = fp::decode(f, b);
    const std::uint64_t nan_word = fp::pack(f, false, top, std::uint64_t(1) << (f.man_bits - 1));
    if (va.kind == fp::Kind::nan || vb.kind == fp::Kind::nan)
        return {nan_word, false, true, false, false};
    if (va.kind == fp::Kind::infinity && vb.kind == fp::Kind::infinity && va.negative != vb.negative)
        return {nan_word, false, true, false, false};
    if (vb.kind == fp::Kind::infinity)
        return {fp::pack(f, vb.negative, top, 0), false, false, false, false};
    if (va.kind == fp::Kind::infinity)
        return {fp::pack(f, va.negative, top, 0), false, false, false, false};
    if (va.kind == fp::Kind::zero && vb.kind == fp::Kind::zero)
        return {fp::pack(f, va.negative && vb.negative, 0, 0), false, false, false, true};
    fp::Value v = fp::add(f, a, b);
    if (v.kind == fp::Kind::zero)
        return {0, false, false, false, true};
    std::int64_t biased = v.exponent + fp::bias(f);
    if (biased <= 0)
        return {fp::pack(f, v.negative, 0, 0), false, false, true, true};
    if (biased >= static_cast<std::int64_t>(top))
        return {fp::pack(f, v.negative, top, 0), true, false, false, false};
    return {fp::pack(f, v.negative, static_cast<std::uint64_t>(biased), v.fraction), false, false, false, false};
}

}  // namespace add_sub_model
