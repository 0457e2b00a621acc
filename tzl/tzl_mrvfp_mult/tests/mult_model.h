// What the floating-point multiplier computes, from the exact product of
// the reference: an exponent field of zero reads as zero, a NaN operand or
// an infinity times zero gives the NaN with only the top fraction bit set,
// an infinity times a number gives an infinity, and a rounded result
// outside the normal range is an infinity (overflow) or a zero (underflow,
// zero). The sign is always the XOR of the operand signs.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "fp_reference.h"

namespace mrvfp_mult_model {

namespace fp = hdl_testing::fp;

struct OUTCOME {
    std::uint64_t word = 0;
    bool overflow = false, underflow = false, zero = false, nan = false;
};

inline OUTCOME multiply(const fp::Format &f, std::uint64_t a, std::uint64_t b)
{
    const int e = f.exp_bits, m = f.man_bits;
    const std::uint64_t top = fp::max_biased_exponent(f);
    const std::uint64_t ea = (a >> m) & top, eb = (b >> m) & top;
    const std::uint64_t fraction_mask = (std::uint64_t(1) << m) - 1;
    const bool sign = (((a ^ b) >> (e + m)) & 1) != 0;
    const bool nan_a = ea == top && (a & fraction_mask), nan_b = eb == top && (b & fraction_mask);
    const bool inf_a = ea == top && !(a & fraction_mask), inf_b = eb == top && !(b & fraction_mask);
    const bool not_zero = ea != 0 && eb != 0;
    OUTCOME o;
    if (nan_a || nan_b || ((inf_a || inf_b) && !not_zero)) {
        o.word = fp::pack(f, sign, top, std::uint64_t(1) << (m - 1));
        o.nan = true;
    } else if (inf_a || inf_b) {
        o.word = fp::pack(f, sign, top, 0);
        o.overflow = true;
    } else if (!not_zero) {
        o.word = fp::pack(f, sign, 0, 0);
        o.zero = true;
    } else {
        fp::Value v = fp::multiply(f, a, b);
        std::int64_t biased = v.exponent + fp::bias(f);
        if (biased >= static_cast<std::int64_t>(top)) {
            o.word = fp::pack(f, sign, top, 0);
            o.overflow = true;
        } else if (biased <= 0) {
            o.word = fp::pack(f, sign, 0, 0);
            o.underflow = o.zero = true;
        } else {
            o.word = fp::pack(f, sign, static_cast<std::uint64_t>(biased), v.fraction);
        }
    }
    return o;
}

// Operand pairs that reach every rule: zeros and exponent-0 words of both
// signs, infinities, NaNs, ties to even rounding up and down with and
// without the product's high bit, a carry through an all-ones significand
// into the exponent, both sides of the overflow and the flush boundary,
// and normal pairs whose products stay in range.
inline std::vector<std::pair<std::uint64_t, std::uint64_t>> corner_pairs(const fp::Format &f, std::uint64_t seed)
{
    const int m = f.man_bits;
    const std::uint64_t top = fp::max_biased_exponent(f);
    const std::uint64_t bias = static_cast<std::uint64_t>(fp::bias(f));
    const std::uint64_t ones = (std::uint64_t(1) << m) - 1, half = std::uint64_t(1) << (m - 1);
    auto word = [&](bool negative, std::uint64_t exponent, std::uint64_t fraction) {
        return fp::pack(f, negative, exponent, fraction);
    };
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;
    std::vector<std::uint64_t> specials;
    for (bool negative : {false, true})
        for (auto [exponent, fraction] : std::vector<std::pair<std::uint64_t, std::uint64_t>>{
                 {0, 0}, {0, 1}, {0, ones}, {1, 0}, {bias, 0}, {bias, half}, {top - 1, ones}, {top, 0}, {top, half},
                 {top, 1}, {top, ones}})
            specials.push_back(word(negative, exponent, fraction));
    for (std::uint64_t a : specials)
        for (std::uint64_t b : specials)
            pairs.push_back({a, b});
    // Ties: 1.5 * (1 + 1 ulp) is 1.5 ulp above 1.5 and rounds up to even,
    // 1.5 * (1 + 3 ulp) is 4.5 ulp above and rounds down; 1.5 * (1.5 + 2
    // ulp) and (1.5 + 6 ulp) do the same above 2.
    for (std::uint64_t k : {1, 3})
        pairs.push_back({word(false, bias, half), word(true, bias, k)});
    for (std::uint64_t k : {2, 6})
        pairs.push_back({word(true, bias + 3, half), word(true, bias - 2, half + k)});
    // (2 - 2 ulp) * (1 + 1 ulp) = 2 - 2 ulp^2 rounds up to 2: the carry runs
    // through all the ones into the exponent, also up to the smallest
    // normal from below it and up to the overflow from below it.
    pairs.push_back({word(false, bias, ones - 1), word(false, bias, 1)});
    pairs.push_back({word(false, 1, ones - 1), word(false, bias - 1, 1)});
    pairs.push_back({word(false, top - 2, ones - 1), word(true, bias + 1, 1)});
    // Overflow boundary: the largest normal exactly, and one place above.
    pairs.push_back({word(false, top - 1, ones), word(false, bias, 0)});
    pairs.push_back({word(true, top - 1, 0), word(false, bias + 1, 0)});
    pairs.push_back({word(false, top - 2, ones), word(false, bias + 1, 1)});
    // Flush boundary: the smallest normal exactly, and half of it.
    pairs.push_back({word(false, 1, 0), word(true, bias, 0)});
    pairs.push_back({word(false, 1, ones), word(false, bias - 1, 0)});
    pairs.push_back({word(true, 2, 0), word(false, bias - 1, ones)});
    // Normal pairs whose products are in range, the fraction bits random.
    std::mt19937_64 rng(seed);
    for (int i = 0; i < 300; ++i) {
        std::uint64_t ea = bias / 2 + rng() % bias;
        std::uint64_t eb = bias + bias / 2 - ea + rng() % 3;
        pairs.push_back({word(rng() & 1, ea, rng() & ones), word(rng() & 1, eb, rng() & ones)});
    }
    return pairs;
}

}  // namespace mrvfp_mult_model
