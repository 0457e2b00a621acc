// Floating-point exponential generator: result = e^data for single
// precision (WIDTH_EXP 8, WIDTH_MAN 23, 17 cycles) and for the formats with
// WIDTH_EXP 11 or more, WIDTH_MAN 31 to 52 and fewer than 64 bits in all
// (22 cycles up to WIDTH_MAN 38, 25 above).
//
// The operand x is reduced to x = xi ln 2 + y with y in [0, ln 2); 2^xi goes
// into the exponent and e^y, the product of three table values and a
// first-order term, rounded to nearest, into the fraction. The result is
// never negative. Zero and subnormal operands give 1.0; operands below
// 2^-(WIDTH_MAN+6) in magnitude give 1.0 and raise underflow; results above
// the format give +infinity with overflow, results below the normal range +0
// with underflow; +infinity gives +infinity with overflow, -infinity +0 with
// zero, a NaN the quiet NaN with nan.
#ifndef TZL_MRVFP_EXP_H
#define TZL_MRVFP_EXP_H

#include <ostream>
#include <string>
#include <vector>

#include "mlib_integer.h"
#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

extern "C" void get_tzl_mrvfp_exp_version(NBL_VERSION_MAP &versions);

class TZL_MRVFP_EXP : public NBL_GENERATOR {
public:
    TZL_MRVFP_EXP(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVFP_EXP(const TZL_MRVFP_EXP &other);
    ~TZL_MRVFP_EXP() override;

    TZL_MRVFP_EXP &operator[](int index) { return static_cast<TZL_MRVFP_EXP &>(NBL_GENERATOR::operator[](index)); }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void customize_declaration_from_parameters() override;
    void rtl_body(std::ostream &out) override;

    // The entries of table n (1, 2 or 3) for fraction width m, each of the
    // table's own width, as the netlist holds them.
    static std::vector<MLIB_UINTEGER> table_entries(int m, int n);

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
    NBL_PORT_OUTPUT overflow;
    NBL_PORT_OUTPUT underflow;
    NBL_PORT_OUTPUT zero;

protected:
    // True when every rule passes; posts one error per failed rule.
    bool perform_error_check();
    // out = in delayed count cycles through the flip-flop array
    // name_count_pipes; out = in when count is below 1.
    void pipe_loop(const std::string &name, int count, NBL_PORT &in, NBL_PORT &out);
    // One flip-flop name_suffix between in and out.
    void pipeline_node(const std::string &name, const std::string &suffix, int stage, NBL_PORT &in, NBL_PORT &out);
    // One register name_suffix of width bits between in and out.
    void pipeline_bus(const std::string &name, const std::string &suffix, int stage, NBL_PORT &in, NBL_PORT &out,
                      int width);
    bool pipeline_reg(const std::string &name, int stage);
    // base^exponent and n! in 32 bits (1 for a non-positive exponent, n <= 1).
    unsigned power(int base, int exponent);
    unsigned factorial(int n);
    // base^exponent, starting from 1 of the given width.
    MLIB_UINTEGER power_nbl_uint(MLIB_UINTEGER base, int exponent, int width);
    // floor(2^(width-1) / k!) in width bits for 2 <= k <= 21, else 0.
    MLIB_UINTEGER get_recip(int k, int width);

private:
    TZL_MRVFP_EXP &operator=(const TZL_MRVFP_EXP &) = delete;

    // The netlist, built once the check has passed.
    void build_datapath();
    // The tables, products, normalisation and rounding: from xf to the
    // rounded fraction, with the exponent carries.
    NBL_PORT &build_mantissa(NBL_PORT &xf, NBL_PORT &shifted_value, NBL_PORT &man_overflow_wo,
                             NBL_PORT &tbl1_compare_wo);
    // The OR or AND chain over width bits of source starting at low: bit i
    // of the result combines bit low + i with bit i - 1.
    NBL_WIRE *chain(const std::string &name, NBL_PORT &source, int low, int width, bool and_chain);
};

#endif
