// The small-argument path of the single-precision sine and arctangent:
// f(x) = x (1 - c x^2 + d x^4) for inputs whose exponent field lies from
// 115 to 121 (2^-12 <= |x| < 2^-5), where a fixed-point datapath keeps too
// few bits for the result's own precision.
//
// With m the mantissa (1 <= m < 2) and x = m 2^E, the correction x - f(x)
// in units of x's last place is c m^3 2^(23 + 2E) - d m^5 2^(23 + 4E). It
// is computed with 8 fraction bits from the products m^2, m^3 and c m^3
// (the top 24 bits of each, the constant c 2^26 in 25 bits) and, where d
// is not 0, from the top 16 bits of m^2 and m^3 times d 2^16; it is taken
// from the mantissa, the difference normalised by at most one place and
// rounded to nearest, a carry out of the rounding giving the place back.
// The magnitude word {exponent, fraction} (31 bits) is the output of a
// register SMALL_SERIES_LATENCY cycles after the data.
#ifndef TZL_MRVFP_SMALL_SERIES_H
#define TZL_MRVFP_SMALL_SERIES_H

#include <cstdint>
#include <string>
#include <vector>

#include "nbl_dffe.h"
#include "nbl_generator.h"
#include "nbl_port.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_clshift.h"
#include "tzl_lpm_mult.h"
#include "tzl_mrvfp_nr_netlist.h"

// The top exponent field of the path and its latency.
constexpr int SMALL_SERIES_TOP_EXPONENT = 121;
constexpr int SMALL_SERIES_LATENCY = 12;

struct SMALL_SERIES {
    std::uint64_t cube_constant;   // round(c 2^26), below 2^25
    std::uint64_t fifth_constant;  // round(d 2^16), below 2^16; 0 for none
};

// The model of the path: the result word of the magnitude of word, whose
// exponent field lies from 115 to 121, with word's sign.
inline std::uint32_t tzl_mrvfp_small_series_model(std::uint32_t word, const SMALL_SERIES &s)
{
    using u128 = unsigned __int128;
    const std::uint32_t e = (word >> 23) & 0xFF;
    const std::uint64_t mantissa = (std::uint64_t(1) << 23) | (word & 0x7FFFFF);
    const std::uint64_t square = (mantissa * mantissa) >> 24;
    const std::uint64_t cube = (square * mantissa) >> 24;
    const std::uint64_t third = static_cast<std::uint64_t>(static_cast<u128>(cube) * s.cube_constant);
    const int steps = static_cast<int>(SMALL_SERIES_TOP_EXPONENT - e);
    const std::uint64_t correction = ((third >> 28) & ((std::uint64_t(1) << 21) - 1)) >> (2 * steps);
    const std::uint64_t fifth_product = ((square >> 8) * (cube >> 8)) * s.fifth_constant;
    const std::uint64_t fifth_top = (fifth_product >> 36) & 0xFFF;
    const std::uint64_t back = 4 * steps >= 12 ? 0 : fifth_top >> (4 * steps);
    const std::uint64_t r = ((mantissa << 8) + back - correction) & 0xFFFFFFFFu;
    const bool high = (r >> 31) & 1;
    const std::uint64_t kept = high ? r >> 8 : (r >> 7) & 0xFFFFFF;
    const std::uint64_t rounded = kept + (high ? (r >> 7) & 1 : (r >> 6) & 1);
    const std::uint32_t exponent = high || (rounded >> 24) ? e : e - 1;
    return (word & 0x80000000u) | (exponent << 23) | static_cast<std::uint32_t>(rounded & 0x7FFFFF);
}

// The path on data (the 32-bit input port), its elements named series_*.
inline NBL_WIRE *tzl_mrvfp_small_series(NBL_GENERATOR *gen, const MRVFP_NR_NETLIST &net, NBL_PORT &data,
                                        const SMALL_SERIES &s)
{
    auto multiplier = [&](const char *text, int width_a, int width_b, int width_p, NBL_PORT &a, NBL_PORT &b) {
        TZL_LPM_MULT *mul = new TZL_LPM_MULT(gen, text, 0);
        mul->LPM_WIDTHA = width_a;
        mul->LPM_WIDTHB = width_b;
        mul->LPM_WIDTHP = width_p;
        mul->LPM_REPRESENTATION = "UNSIGNED";
        mul->LPM_PIPELINE = 2;
        net.clocked(mul);
        mul->dataa = a;
        mul->datab = b;
        return mul;
    };
    auto add_sub = [&](const char *text, int width, const char *direction) {
        TZL_LPM_ADD_SUB *a = new TZL_LPM_ADD_SUB(gen, text, 0);
        a->LPM_WIDTH = width;
        a->LPM_DIRECTION = direction;
        a->LPM_REPRESENTATION = "UNSIGNED";
        return a;
    };
    auto right_shift = [&](const char *text, int width, int distance_width, NBL_PORT &source, NBL_PORT &distance) {
        TZL_LPM_CLSHIFT *shift = new TZL_LPM_CLSHIFT(gen, text, 0);
        shift->LPM_WIDTH = width;
        shift->LPM_WIDTHDIST = distance_width;
        shift->LPM_SHIFTTYPE = "LOGICAL";
        shift->direction = 1;
        shift->data = source;
        shift->distance = distance;
        return shift;
    };
    // The magnitude, registered, and its copies for the later stages:
    // input[i] holds the data of i + 1 cycles before.
    std::vector<NBL_DFFE *> input = net.chain("series_input_ff_", 11, 31, data.range(30, 0));
    auto mantissa_at = [&](const std::string &name, int cycle) {
        NBL_WIRE *w = net.wire(name, 24);
        (*w)[23] = 1;
        w->range(22, 0) = input[static_cast<size_t>(cycle - 1)]->q.range(22, 0);
        return w;
    };

    // Cycles 1 to 7: m^2, m^3 and c m^3; with d, m^5 at 7 and d m^5 at 9.
    NBL_WIRE *mantissa = mantissa_at("series_mantissa_w", 1);
    TZL_LPM_MULT *square = multiplier("iname=series_square_mult", 24, 24, 24, *mantissa, *mantissa);
    NBL_WIRE *mantissa_3 = mantissa_at("series_mantissa_3_w", 3);
    TZL_LPM_MULT *cube = multiplier("iname=series_cube_mult", 24, 24, 24, square->result, *mantissa_3);
    NBL_WIRE *cube_constant = net.wire("series_cube_constant_w", 25);
    *cube_constant = MRVFP_NR_NETLIST::constant(s.cube_constant, 25);
    TZL_LPM_MULT *third = multiplier("iname=series_third_mult", 24, 25, 49, cube->result, *cube_constant);
    std::vector<NBL_DFFE *> third_delay = net.chain("series_third_ff_", 2, 21, third->result.range(48, 28));

    // Cycle 9: the shift distances, 2 (121 - e) and 4 (121 - e).
    TZL_LPM_ADD_SUB *steps = add_sub("iname=series_steps_sub", 8, "SUB");
    NBL_WIRE *top_exponent = net.wire("series_top_exponent_w", 8);
    *top_exponent = MRVFP_NR_NETLIST::constant(SMALL_SERIES_TOP_EXPONENT, 8);
    steps->dataa = *top_exponent;
    steps->datab = input[8]->q.range(30, 23);
    NBL_WIRE *double_steps = net.wire("series_double_steps_w", 4);
    double_steps->range(3, 1) = steps->result.range(2, 0);
    (*double_steps)[0] = 0;
    TZL_LPM_CLSHIFT *shift = right_shift("iname=series_third_shift", 21, 4, third_delay.back()->q, *double_steps);
    NBL_DFFE *correction = net.reg("series_correctionff", 21);
    correction->d = shift->result;
    NBL_DFFE *back = net.reg("series_backff", 12);
    if (s.fifth_constant != 0) {
        std::vector<NBL_DFFE *> square_delay = net.chain("series_square_ff_", 2, 16, square->result.range(23, 8));
        TZL_LPM_MULT *fifth = multiplier("iname=series_fifth_mult", 16, 16, 32, square_delay.back()->q,
                                         cube->result.range(23, 8));
        NBL_WIRE *fifth_constant = net.wire("series_fifth_constant_w", 16);
        *fifth_constant = MRVFP_NR_NETLIST::constant(s.fifth_constant, 16);
        TZL_LPM_MULT *fifth_term = multiplier("iname=series_fifth_term_mult", 32, 16, 48, fifth->result,
                                              *fifth_constant);
        NBL_WIRE *quad_steps = net.wire("series_quad_steps_w", 5);
        quad_steps->range(4, 2) = steps->result.range(2, 0);
        quad_steps->range(1, 0) = 0;
        TZL_LPM_CLSHIFT *fifth_shift =
            right_shift("iname=series_fifth_shift", 12, 5, fifth_term->result.range(47, 36), *quad_steps);
        back->d = fifth_shift->result;
    } else {
        back->d = 0;
    }

    // Cycle 10: the mantissa with 8 fraction bits, the fifth-order term
    // added back, the third-order one taken.
    TZL_LPM_ADD_SUB *sum = add_sub("iname=series_sum_add", 32, "ADD");
    sum->dataa[31] = 1;
    sum->dataa.range(30, 8) = input[9]->q.range(22, 0);
    sum->dataa.range(7, 0) = 0;
    sum->datab.range(31, 12) = 0;
    sum->datab.range(11, 0) = back->q;
    TZL_LPM_ADD_SUB *difference = add_sub("iname=series_difference_sub", 32, "SUB");
    difference->dataa = sum->result;
    difference->datab.range(31, 21) = 0;
    difference->datab.range(20, 0) = correction->q;
    NBL_DFFE *differenceff = net.reg("series_differenceff", 32);
    differenceff->d = difference->result;

    // Cycle 11: normalisation and rounding. Operands that both make
    // elements are made one a statement, left first (a compiler evaluates
    // them in an order of its own, and each element takes the next number).
    NBL_PORT &r = differenceff->q;
    NBL_PORT &high = r[31];
    NBL_PORT &low = !high;
    NBL_WIRE *normalised = net.wire("series_normalised_w", 25);
    (*normalised)[24] = 0;
    NBL_PORT &kept = r.range(31, 8) & high;
    normalised->range(23, 0) = kept | (r.range(30, 7) & low);
    NBL_PORT &round_high = r[7] & high;
    NBL_PORT &round_bit = round_high | (r[6] & low);
    TZL_LPM_ADD_SUB *rounding = add_sub("iname=series_round_add", 25, "ADD");
    rounding->dataa = *normalised;
    rounding->datab = 0;
    rounding->cin = round_bit;
    NBL_PORT &exponent = input[10]->q.range(30, 23);
    TZL_LPM_ADD_SUB *lower = add_sub("iname=series_exponent_sub", 8, "SUB");
    lower->dataa = exponent;
    lower->datab.range(7, 1) = 0;
    lower->datab[0] = 1;
    NBL_PORT &same = high | rounding->result[24];
    NBL_PORT &exponent_kept = exponent & same;
    NBL_PORT &moved = !same;
    NBL_WIRE *word = net.wire("series_word_w", 31);
    word->range(30, 23) = exponent_kept | (lower->result & moved);
    word->range(22, 0) = rounding->result.range(22, 0);
    NBL_DFFE *wordff = net.reg("series_wordff", 31);
    wordff->d = *word;
    NBL_WIRE *out = net.wire("series_out_w", 31);
    *out = wordff->q;
    return out;
}

#endif
