// Floating-point reciprocal generator: 1/data in the format of data
// (WIDTH_EXP exponent and WIDTH_MAN fraction bits, a hidden 1 above the
// fraction) after PIPELINE clock cycles: 20 below 36 fraction bits, 27 from
// 36 on.
//
// The mantissa is a piecewise-linear seed from a 32-entry table refined by
// two (three from 36 fraction bits on) Newton-Raphson iterations; the result
// is that approximation truncated, within one unit in the last place of the
// correctly rounded value.
//
// An exponent field of zero reads as zero: a zero gives an infinity of its
// sign with division_by_zero, an infinity gives a zero with zero, a NaN
// gives a NaN with nan, and a reciprocal below the normal range gives a
// zero with underflow and zero.
//
// The class is also linked by other generators, which construct it as a
// sub-generator and assign its public members directly: the order of the
// members below is part of that interface.
#ifndef TZL_MRVFP_INV_H
#define TZL_MRVFP_INV_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

class NBL_DFFE;

extern "C" void get_tzl_mrvfp_inv_version(NBL_VERSION_MAP &versions);

// Word i (0 to 31) of the seed table: the slope magnitude in units of 2^-6
// in bits 15:10 and the intercept's offset below 3 - Z in units of 2^-12 in
// bits 9:0, for the segment [Z, Z + 1/32), Z = 1 + i/32, of the
// significand.
unsigned tzl_mrvfp_inv_seed_word(int segment);

// The number of Newton-Raphson iterations at WIDTH_MAN m: two from the
// 13-bit seed keep within one unit in the last place up to 35 fraction
// bits, so three from 36 on.
int tzl_mrvfp_inv_iterations(int m);

// The widths of iteration k (0 to 2) at WIDTH_MAN m: the truncated
// significand a, the approximation in b, the difference v and the
// approximation out c, each capped by the mantissa width.
struct TZL_MRVFP_INV_WIDTHS {
    int a, b, v, c;
};
TZL_MRVFP_INV_WIDTHS tzl_mrvfp_inv_widths(int k, int m);

class TZL_MRVFP_INV : public NBL_GENERATOR {
public:
    TZL_MRVFP_INV(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVFP_INV(const TZL_MRVFP_INV &other);
    ~TZL_MRVFP_INV() override;

    TZL_MRVFP_INV &operator[](int index) { return static_cast<TZL_MRVFP_INV &>(NBL_GENERATOR::operator[](index)); }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void customize_declaration_from_parameters() override;
    void rtl_body(std::ostream &out) override;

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
    NBL_PORT_OUTPUT underflow;
    NBL_PORT_OUTPUT zero;
    NBL_PORT_OUTPUT division_by_zero;

protected:
    // True when every rule passes; posts one error per failed rule.
    bool perform_error_check();
    // The smaller of WIDTH_MAN + extra + 1 and limit.
    int bit_width_check(int limit, int extra);

private:
    TZL_MRVFP_INV &operator=(const TZL_MRVFP_INV &) = delete;

    // The netlist, built once the check has passed.
    void build_datapath();
    // The seed x0 (13 bits, stage 5) from the mantissa bus and its first
    // delayed copy.
    NBL_WIRE *build_seed(int m, NBL_WIRE &vcc, NBL_WIRE &gnd, NBL_WIRE &man_bus, NBL_DFFE &man_first);
};

#endif
