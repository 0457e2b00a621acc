// Corner cases shared by the checks of both languages: internal numbers
// for the normalisers and operand pairs for the adders.
#pragma once

#include <cstdint>
#include <vector>

#include "core_check.h"

namespace mrvfpc_lib_testing {

namespace model = mrvfpc_lib_model;
using model::Internal;

// Numbers from casts, zero and all-ones mantissas, the grown top headroom
// bit, and a leading bit at every position of both signs.
inline std::vector<std::vector<Bits>> normaliser_corners(unsigned mantissa_bits, bool dbl)
{
    std::vector<std::vector<Bits>> list;
    Internal n = dbl ? model::cast_dtoy(0x3ff0000000000000ull, 1, 1) : model::cast_ftox(0x3f800000, 0, 1, mantissa_bits);
    for (int rc : {0, 1})
        for (std::uint64_t w : {0x0ull, 0x1ull, 0x40490fdbull, 0xc0490fdbull, 0x7f800000ull, 0xffc00000ull}) {
            const std::uint64_t word = dbl ? (w >> 31) << 63 | (w & 0x7fffffff) << 29 : w;
            list.push_back(with_flags(dbl ? model::cast_dtoy(word, 1, rc)
                                                             : model::cast_ftox(std::uint32_t(word), 0, rc,
                                                                                mantissa_bits)));
        }
    const unsigned w = mantissa_bits;
    std::vector<std::uint64_t> mantissas = {0, model::mask(w), 1ull << (w - 2), model::mask(w) << (w - 2),
                                            (1ull << (w - 2)) + 8, model::mask(w - 10) << 5};
    for (unsigned bit = 1; bit < w; ++bit) {
        const std::uint64_t lead = 1ull << (bit - 1);
        const std::uint64_t value = lead | (0x9e3779b97f4a7c15ull & (lead - 1));
        mantissas.push_back(value);
        mantissas.push_back(model::mask(w) & ~value);
    }
    n.exponent = dbl ? 1000 : 120;
    for (std::uint64_t m : mantissas) {
        n.mantissa = m & model::mask(w);
        list.push_back(with_flags(n));
    }
    return list;
}

// Double adder operands (YDouble casts of IEEE doubles) whose sum or
// difference leaves the double's range: past its largest number (a power of
// two of either sign among them) and below its normal numbers, with the
// sums just inside either end.  Each pair is added or subtracted as
// `subtract` gives; `operation` leads the row with that bit.
inline void add_double_range_pairs(std::vector<std::vector<Bits>> &rows, bool operation)
{
    struct Pair {
        std::uint64_t a, b;
        bool subtract;
    };
    const Pair pairs[] = {
        {0x7fefffffffffffff, 0x7fefffffffffffff, false}, {0x7fe0000000000000, 0x7fe0000000000000, false},
        {0xffe0000000000000, 0x7fe0000000000000, true},  {0x7fe0000000000000, 0x7fdfffffffffffff, false},
        {0x7fe0000000000000, 0x7ca0000000000000, false}, {0x0018000000000000, 0x0010000000000000, true},
        {0x0010000000000001, 0x0010000000000000, true},  {0x8010000000000000, 0x0018000000000000, false},
        {0x0020000000000000, 0x0010000000000000, true},  {0x0010000000000000, 0x8000000000000000, false},
    };
    for (const Pair &p : pairs) {
        std::vector<Bits> in;
        if (operation)
            in.push_back(Bits(1, std::uint64_t(p.subtract)));
        for (std::uint64_t w : {p.a, p.b})
            for (const Bits &v : with_flags(model::cast_dtoy(w, 1, 1)))
                in.push_back(v);
        rows.push_back(in);
    }
}

// Two infinities, each the positive or the negative number given, added
// and subtracted (`operation`: the rows lead with the operation bit): only
// opposite signs once the operation is applied are invalid.
inline void add_infinity_pairs(std::vector<std::vector<Bits>> &rows, Internal positive, Internal negative,
                               bool operation)
{
    positive.flags = negative.flags = {};
    positive.flags.sat = negative.flags.sat = true;
    for (int subtract = 0; subtract < (operation ? 2 : 1); ++subtract)
        for (int signs = 0; signs < 4; ++signs) {
            std::vector<Bits> in;
            if (operation)
                in.push_back(Bits(1, std::uint64_t(subtract)));
            for (const Internal *n : {signs & 1 ? &negative : &positive, signs & 2 ? &negative : &positive})
                for (const Bits &v : with_flags(*n))
                    in.push_back(v);
            rows.push_back(in);
        }
}

// Pairs of one mantissa pattern at every exponent distance from 0 to past
// the width, either side larger, and the special flags; sums just inside
// and just past the float's ends, 2^128 and -2^-126 among them (operands in
// sign and magnitude for the dot core).
inline std::vector<std::vector<Bits>> adder_corners(unsigned w, bool dot = false)
{
    std::vector<std::vector<Bits>> corners;
    Internal a, b;
    a.mantissa_bits = b.mantissa_bits = w;
    for (unsigned distance = 0; distance <= w + 4; ++distance)
        for (int order = 0; order < 2; ++order)
            for (int subtract = 0; subtract < 2; ++subtract) {
                a.mantissa = (0x5a5a5a5a5ull ^ (distance * 0x1111111ull)) & model::mask(w - 2);
                b.mantissa = (order ? model::mask(w) & ~(0x3c3c3c3c3ull & model::mask(w - 3)) : 0x2f0f0f0f0ull) &
                             model::mask(w);
                a.exponent = 130;
                b.exponent = order ? 130 + distance : 130 - distance;
                std::vector<Bits> in = {Bits(1, std::uint64_t(subtract))};
                for (const Internal *n : {&a, &b})
                    for (const Bits &v : with_flags(*n))
                        in.push_back(v);
                corners.push_back(in);
            }
    // Zero and infinite flags on either side.
    for (int k = 0; k < 6; ++k) {
        std::vector<Bits> in = {Bits(1, 0)};
        for (int side = 0; side < 2; ++side) {
            Internal n = side ? b : a;
            n.flags.zip = (k % 3 == 0) || (k == 1 && side);
            n.flags.sat = k == 2 && side;
            n.flags.nan = k == 4 && !side;
            for (const Bits &v : with_flags(n))
                in.push_back(v);
        }
        corners.push_back(in);
    }
    add_infinity_pairs(corners, a, b, true);
    // (sign, magnitude in units of the unit bit's eighth, exponent) of
    // each operand, and the operation.
    struct End {
        bool sa;
        unsigned ma, ea;
        bool sb;
        unsigned mb, eb;
        bool subtract;
    };
    const End ends[] = {
        {false, 8, 254, false, 8, 254, false},  // 2^128
        {true, 8, 254, true, 8, 254, false},    // -2^128
        {false, 8, 254, false, 8, 253, false},  // 1.5 x 2^127
        {true, 15, 254, false, 1, 254, true},   // -2^128 on a subtraction
        {false, 12, 1, false, 8, 1, true},      // 2^-127
        {true, 12, 1, false, 8, 1, false},      // -2^-127
        {true, 12, 2, true, 8, 2, true},        // -2^-126
        {false, 9, 1, false, 8, 1, true},       // 2^-129
        {false, 8, 1000, false, 8, 1000, false},  // an exponent gone negative
    };
    const unsigned unit = w - 6;  // the unit bit, from bit 0
    for (const End &e : ends) {
        std::vector<Bits> in = {Bits(1, std::uint64_t(e.subtract))};
        for (int side = 0; side < 2; ++side) {
            const bool sign = side ? e.sb : e.sa;
            const std::uint64_t magnitude = std::uint64_t(side ? e.mb : e.ma) << (unit - 3);
            Internal n;
            n.mantissa_bits = w;
            n.exponent = side ? e.eb : e.ea;
            n.mantissa = dot ? (std::uint64_t(sign) << (w - 1)) | magnitude
                             : (sign ? ~magnitude + 1 : magnitude) & model::mask(w);
            for (const Bits &v : with_flags(n))
                in.push_back(v);
        }
        corners.push_back(in);
    }
    return corners;
}

}  // namespace mrvfpc_lib_testing
