// Reciprocal-table divider of the floating-point divider: the module
// "mrvfp_div_pst". The divisor's top nine fraction bits address a table of
// reciprocals (written as a 512-word ".hex" file beside the HDL), dividend
// and divisor are prescaled by the table value, and the quotient comes 14
// bits per iteration from multipliers; its last digit rounds the fraction
// to nearest-even or one unit below (the final remainder is not examined).
//
// With n iterations (see tzl_mrvfp_div_iterations) every output comes
// 2n + 2 cycles after its operands, or PIPELINE cycles in the deep variant
// (PIPELINE above 2n + 2: 6n + 2 below n = 3, else 6n). The class checks no
// parameter: its parent accepts only those two latencies.
#ifndef TZL_MRVFP_DIV_PST_H
#define TZL_MRVFP_DIV_PST_H

#include <ostream>
#include <string>
#include <vector>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

class NBL_DFFE;

// Word i (0 to 2^(a+1) - 1) of the reciprocal table of a + 1 bits:
// floor(2^(2a+3) / (2^(a+1) + i + 1)) without its leading one.
unsigned tzl_mrvfp_div_table_word(unsigned a, unsigned i);

class TZL_MRVFP_DIV_PST : public NBL_GENERATOR {
public:
    TZL_MRVFP_DIV_PST(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_DIV_PST() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void customize_declaration_from_parameters() override;
    void rtl_body(std::ostream &out) override;

    // Writes the reciprocal table file; returns a + 1.
    unsigned write_reciprocal_table(NBL_GENERATOR *gen, unsigned a);

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_INTEGER PIPELINE;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING FILE_NAME;

    // Ports, in this order.
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT clk_en;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT dataa;
    NBL_PORT_INPUT datab;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT overflow;
    NBL_PORT_OUTPUT underflow;
    NBL_PORT_OUTPUT nan;
    NBL_PORT_OUTPUT division_by_zero;
    NBL_PORT_OUTPUT zero;

protected:
    // A register named name + "_" + suffix from input to output.
    void add_bit_register(NBL_GENERATOR *gen, const std::string &name, const std::string &suffix, int unused,
                          NBL_PORT &input, NBL_WIRE &output);
    void add_bus_register(NBL_GENERATOR *gen, const std::string &name, const std::string &suffix, int unused,
                          NBL_PORT &input, NBL_WIRE &output, int width);

private:
    TZL_MRVFP_DIV_PST(const TZL_MRVFP_DIV_PST &) = delete;
    TZL_MRVFP_DIV_PST &operator=(const TZL_MRVFP_DIV_PST &) = delete;

    // What both halves of the netlist share.
    struct SHAPE {
        int e = 8, w = 23, n = 2, d = 5, l = 6;
        bool deep = false, optional = false;
    };
    // The flag stages the mantissa path and the output stage read.
    struct FLAGS {
        std::vector<NBL_DFFE *> a_inf, b_inf, zero_pipe, nan_pipe, divbyzero, a_zero_b_not, underflow, overflow,
            over_under;
        NBL_WIRE *frac_a_smaller = nullptr;
    };

    // A register of the given width (0: one bit) on this generator's
    // clock, enable and clear.
    NBL_DFFE *make_register(const std::string &name, int width);
    // m registers stem0 .. stem(m-1), the first from input; none for m <= 0.
    std::vector<NBL_DFFE *> chain(const std::string &stem, int width, int m, NBL_PORT &input);
    NBL_WIRE *make_wire(const std::string &name, int width);

    // Classification, flags, sign and exponent; writes the table file.
    void build_exceptions(const SHAPE &s, FLAGS &f);
    // The mantissa quotient; returns the rounded fraction.
    NBL_PORT &build_mantissa(const SHAPE &s, FLAGS &f);
    // The fraction multiplexer and the zero output.
    void build_outputs(const SHAPE &s, FLAGS &f, NBL_PORT &fraction);
    // An unsigned multiplier, pipelined as given, on the module's clock.
    class TZL_LPM_MULT *multiplier(const std::string &name, int width_a, int width_b, int pipeline);
    // An unsigned adder or subtractor; combinational at pipeline 0.
    class TZL_LPM_ADD_SUB *adder(const std::string &name, int width, const char *direction, int pipeline);
};

#endif
