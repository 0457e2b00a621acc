// The constants of the exponential's netlist: its widths and latencies by
// format, wide powers and the reciprocal factorials of the series.
#ifndef TZL_MRVFP_EXP_PARTS_H
#define TZL_MRVFP_EXP_PARTS_H

#include <cmath>

#include "mlib_integer.h"

// The widths and stage counts of one legal format (E, M) at latency P.
struct TZL_MRVFP_EXP_SHAPE {
    int e, m, p;
    int bias() const { return (1 << (e - 1)) - 1; }
    int single() const { return m == 23 ? 1 : 0; }
    // Stages of each multiplier level.
    int mult_latency() const { return m == 23 ? (p - 14) / 3 : (p - 13) / 3; }
    // Width of the fixed-point operand and of its shift distance.
    int fixed_width() const { return e + m + 7; }
    // Address width of each table.
    int address_width() const { return static_cast<int>(std::ceil(static_cast<float>(m + 2) / 6.0f)); }
    // Table entries are summed in wide integers from here on.
    bool wide_tables() const { return m + 9 >= 51; }
    // The products use the optimised multiplier from here on.
    bool optimised_products() const { return m + 9 >= 54; }
};

// base^exponent: 1 of the given width multiplied by base exponent times,
// each product cut to the width.
MLIB_UINTEGER tzl_mrvfp_exp_power(const MLIB_UINTEGER &base, int exponent, int width);
// floor(2^(width-1) / k!) in width bits (width at most 71) for k from 2 to
// 21; 0 for any other k.
MLIB_UINTEGER tzl_mrvfp_exp_recip(int k, int width);

#endif
