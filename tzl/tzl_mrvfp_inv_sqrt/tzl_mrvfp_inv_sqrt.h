// Floating-point reciprocal square root generator: 1/sqrt(data) in the
// format of data (WIDTH_EXP exponent and WIDTH_MAN fraction bits, a hidden 1
// above the fraction) after PIPELINE clock cycles: 26 below 35 fraction
// bits, 36 from 35 on.
//
// The mantissa is a piecewise-linear seed from a 48-entry table refined by
// two (three from 35 fraction bits on) Newton-Raphson iterations; the result
// is that approximation truncated, within two units in the last place of the
// correctly rounded value.
//
// An exponent field of zero reads as zero: +0 gives +infinity with
// division_by_zero, +infinity gives +0 with zero, and a negative input or a
// NaN gives a NaN with nan.
//
// The class is also linked by other generators, which construct it as a
// sub-generator and assign its public members directly: the order of the
// members below is part of that interface.
#ifndef TZL_MRVFP_INV_SQRT_H
#define TZL_MRVFP_INV_SQRT_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

class NBL_DFFE;

extern "C" void get_tzl_mrvfp_inv_sqrt_version(NBL_VERSION_MAP &versions);

// Word i (0 to 47) of the seed table: the slope magnitude in units of 2^-7
// in bits 15:10 and the intercept's offset below the baseline in units of
// 2^-12 in bits 9:0, for the segment [1 + i/16, 1 + (i+1)/16) of the
// mantissa.
unsigned tzl_mrvfp_inv_sqrt_seed_word(int segment);

// The number of Newton-Raphson iterations at WIDTH_MAN m: two from the
// 13-bit seed keep within two units in the last place up to 34 fraction
// bits, so three from 35 on.
int tzl_mrvfp_inv_sqrt_iterations(int m);

// The widths of iteration it (0 to 2; 3 gives only the width of x_3) at
// WIDTH_MAN m, each capped by the mantissa width: x_it, with r and s (the
// outer multiplier's and the squarer's operands) equal to it; the
// difference d, with c (the outer multiplier's other operand) equal to it;
// the rounded significand a and the square's operand b of the inner
// multiplier.
struct TZL_MRVFP_INV_SQRT_WIDTHS {
    int x, r, d, c, s, a, b;
};
TZL_MRVFP_INV_SQRT_WIDTHS tzl_mrvfp_inv_sqrt_widths(int it, int m);

class TZL_MRVFP_INV_SQRT : public NBL_GENERATOR {
public:
    TZL_MRVFP_INV_SQRT(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVFP_INV_SQRT(const TZL_MRVFP_INV_SQRT &other);
    ~TZL_MRVFP_INV_SQRT() override;

    TZL_MRVFP_INV_SQRT &operator[](int index)
    {
        return static_cast<TZL_MRVFP_INV_SQRT &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void customize_declaration_from_parameters() override;
    void rtl_body(std::ostream &out) override;

    // True when every rule passes; posts one error per failed rule.
    bool perform_error_check();

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_INTEGER PIPELINE;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING ROUNDING;

    // Ports, in this order.
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT clk_en;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT data;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT nan;
    NBL_PORT_OUTPUT zero;
    NBL_PORT_OUTPUT division_by_zero;

private:
    TZL_MRVFP_INV_SQRT &operator=(const TZL_MRVFP_INV_SQRT &) = delete;

    // The netlist, built once the check has passed.
    void build_datapath();
    // The mantissa datapath: the seed and the iterations, from the mantissa
    // bus and its delay chain; returns x_n.
    NBL_WIRE *build_mantissa(int m, int n, int lut_inputs, NBL_WIRE &gnd, NBL_WIRE &man_bus, NBL_DFFE **man_chain);
};

#endif
