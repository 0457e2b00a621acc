// Quantities and refusals of the conversions to floating point.
#include "tzl_mrvfp_convert_shape.h"

namespace {

// The number of bits that value (at least 1) needs.
long long bits_of(long long value)
{
    long long bits = 0;
    // Each shift drops one bit, so the count ends at the position of the top set bit: 7 gives 3
    // and 8 gives 4. Zero or a negative value skips the loop and gives 0.
    while (value > 0) {
        ++bits;
        value >>= 1;
    }
    return bits;
}

// The smallest k with 2^k >= value.
long long ceil_log2(long long value)
{
    // An exact power of two is not rounded up: 24 and 32 both give 5, and 1 gives 0.
    long long k = 0;
    while ((1LL << k) < value)
        ++k;
    return k;
}

}  // namespace

TZL_MRVFP_CONVERT_SHAPE tzl_mrvfp_convert_to_float_shape(bool fixed, int width_int, int width_data, int exp_out,
                                                         int man_out)
{
    TZL_MRVFP_CONVERT_SHAPE s;
    s.w = fixed ? width_data : width_int;
    s.i = width_int;
    s.f = s.w - s.i;
    s.e = exp_out;
    s.m = man_out;
    // Returns a copy of the shape as filled so far; quantities assigned after the refusing check
    // stay 0, so refusal must be null before they are used.
    auto refuse = [&](const char *literal, long long value) {
        s.refusal = literal;
        s.refusal_value = value;
        return s;
    };
    // The exponent constants are computed in 32 bits.
    if (s.e > 32)
        return refuse("In the mrvfp_convert paramodule, the value of the WIDTH_EXP_OUTPUT parameter is %1!d!. The "
                      "value of the WIDTH_EXP_OUTPUT parameter must be at most 32./"
                      "ETZL_MRVFP_CONVERT_EXCEED_WIDTH_EXP_OUTPUT",
                      s.e);
    if (fixed && s.w < 4)
        return refuse("In the mrvfp_convert paramodule, the value of the WIDTH_DATA parameter is %1!d!. In the "
                      "FIXED2FLOAT operation mode the value of the WIDTH_DATA parameter must be at least 4./"
                      "ETZL_MRVFP_CONVERT_BELOW_MINIMUM_FIXED_WIDTH_DATA",
                      s.w);
    s.bias = s.e > 0 ? (1LL << (s.e - 1)) - 1 : 0;
    s.k = ceil_log2(s.w);
    s.p = 1LL << s.k;
    // The magnitude has w - 1 bits, so its top bit weighs 2^(i-2). For a 32-bit integer to single
    // precision c is 127 + 30 = 157, and the value 1, with 30 leading zeroes, ends at 157 - 30 =
    // 127.
    s.c = s.bias + s.i - 2;
    // The width that holds c; ceil(log2(c)) would drop the top bit of a
    // power of two.
    s.a = fixed ? s.e : bits_of(s.c);
    // The rounded mantissa has m + 1 bits, leading 1 included: m = 23 splits into 12 and 12 bits,
    // m = 52 into 26 and 27.
    s.y = (s.m + 1) / 2;
    if (fixed && s.k >= s.e)
        return refuse("In the mrvfp_convert paramodule, the value of the WIDTH_DATA parameter is %1!d!. In the "
                      "FIXED2FLOAT operation mode the leading-zero count of the input must be narrower than the "
                      "WIDTH_EXP_OUTPUT parameter./ETZL_MRVFP_CONVERT_FIXED_WIDTH_DATA_EXCEEDS_EXPONENT",
                      s.w);
    // The smallest non-zero magnitude, 2^-f, has the biased exponent bias - f, which must be at
    // least 1. With an 8-bit exponent f may be at most 126.
    if (fixed && s.bias - s.f - 1 < 0)
        return refuse("In the mrvfp_convert paramodule, the input has %1!d! fraction bits. In the FIXED2FLOAT "
                      "operation mode the smallest input must have an exponent within the range of the output "
                      "format./ETZL_MRVFP_CONVERT_FIXED_FRACTION_EXCEEDS_EXPONENT_RANGE",
                      s.f);
    if (!fixed && s.a > s.e)
        return refuse("In the mrvfp_convert paramodule, the value of the WIDTH_EXP_OUTPUT parameter is %1!d!. In the "
                      "INT2FLOAT operation mode the exponent of the largest integer must fit the WIDTH_EXP_OUTPUT "
                      "parameter./ETZL_MRVFP_CONVERT_INT_EXCEEDS_EXPONENT_WIDTH",
                      s.e);
    // The largest magnitude, 2^(i-1), rounded or the most negative input,
    // needs the exponent bias + i - 1 below the all-ones exponent.
    if (s.bias + s.i - 1 > (1LL << s.e) - 2)
        return refuse("In the mrvfp_convert paramodule, the value of the WIDTH_INT parameter is %1!d!. The largest "
                      "input exceeds the range of the output format./"
                      "ETZL_MRVFP_CONVERT_INPUT_EXCEEDS_EXPONENT_RANGE",
                      s.i);
    return s;
}

// The order of the tests matters: a single-precision input is settled first, so single to double
// is case 1 and not 5, and single to single is 0.
int tzl_mrvfp_convert_float_case(int ei, int mi, int eo, int mo)
{
    const bool single_in = ei == 8 && mi == 23, double_in = ei == 11 && mi == 52;
    const bool single_out = eo == 8 && mo == 23, double_out = eo == 11 && mo == 52;
    if (single_in)
        return eo > 8 && mo > 23 ? 1 : 0;
    if (double_in) {
        if (double_out)
            return 0;
        if (single_out)
            return 2;
        // Single precision has to be taken out before this range test, which its 8-bit exponent
        // would fail.
        return eo >= 11 && mo <= 51 ? 3 : 0;
    }
    if (single_out)
        return 4;
    if (double_out)
        return 5;
    return 0;
}

MLIB_UINTEGER subtract_unsigned(const MLIB_UINTEGER &a, unsigned b) { return a - MLIB_UINTEGER(b, 32); }
