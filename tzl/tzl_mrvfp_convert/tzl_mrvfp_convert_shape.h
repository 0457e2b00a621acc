// The quantities of the conversion of an integer or a fixed-point word to a
// floating-point word, and the shapes that the conversion refuses.
#ifndef TZL_MRVFP_CONVERT_SHAPE_H
#define TZL_MRVFP_CONVERT_SHAPE_H

#include "mlib_integer.h"

struct TZL_MRVFP_CONVERT_SHAPE {
    long long w = 0;     // input word width
    long long i = 0;     // integer bits of the input, sign included
    long long f = 0;     // fraction bits of the input
    long long e = 0;     // output exponent width
    long long m = 0;     // output fraction width
    long long bias = 0;  // 2^(e-1) - 1
    long long k = 0;     // leading-zero count width, ceil(log2(w))
    long long p = 0;     // priority encoder input width, 2^k
    long long c = 0;     // biased exponent of a magnitude with its top bit set
    long long a = 0;     // width of c and of the exponent subtractor
    long long y = 0;     // lower half of the rounding incrementer
    // The message literal of a shape that cannot be built (its one
    // argument in refusal_value), or null.
    const char *refusal = nullptr;
    long long refusal_value = 0;
};

// fixed chooses FIXED2FLOAT (input width_data bits of which width_int are
// integer bits) over INT2FLOAT (input width_int bits).
TZL_MRVFP_CONVERT_SHAPE tzl_mrvfp_convert_to_float_shape(bool fixed, int width_int, int width_data, int exp_out,
                                                         int man_out);

// The FLOAT2FLOAT netlist for the formats (ei, mi) to (eo, mo): 1 single
// precision to a wider format, 2 double to single, 3 double to another
// narrower format, 4 another format to single, 5 another format to double;
// 0 for a pair that no netlist covers. The cases 1 and 3 hold only inside
// their ranges (EO > 8 and MO > 23; EO >= 11 and MO <= 51).
int tzl_mrvfp_convert_float_case(int ei, int mi, int eo, int mo);

// a minus b, b taken as a 32-bit wide integer; the width of the wider.
MLIB_UINTEGER subtract_unsigned(const MLIB_UINTEGER &a, unsigned b);

#endif
