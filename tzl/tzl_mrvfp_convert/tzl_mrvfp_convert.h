// Floating-point converter generator: converts, after a fixed number of
// clock cycles, between a two's-complement integer, a two's-complement
// fixed-point word and a floating-point word of configurable exponent and
// mantissa widths, rounding to nearest with ties to even.
//
// OPERATION chooses the conversion: INT2FLOAT, FLOAT2INT, FLOAT2FLOAT,
// FLOAT2FIXED or FIXED2FLOAT.
#ifndef TZL_MRVFP_CONVERT_H
#define TZL_MRVFP_CONVERT_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

class NBL_DFFE;
class NBL_PORT;
class NBL_WIRE;

extern "C" void get_tzl_mrvfp_convert_version(NBL_VERSION_MAP &versions);

class TZL_MRVFP_CONVERT : public NBL_GENERATOR {
public:
    TZL_MRVFP_CONVERT(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVFP_CONVERT(const TZL_MRVFP_CONVERT &other);
    ~TZL_MRVFP_CONVERT() override;

    TZL_MRVFP_CONVERT &operator[](int index)
    {
        return static_cast<TZL_MRVFP_CONVERT &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER WIDTH_EXP_INPUT;
    NBL_PARAMETER_INTEGER WIDTH_MAN_INPUT;
    NBL_PARAMETER_INTEGER WIDTH_EXP_OUTPUT;
    NBL_PARAMETER_INTEGER WIDTH_MAN_OUTPUT;
    NBL_PARAMETER_INTEGER WIDTH_INT;
    NBL_PARAMETER_INTEGER WIDTH_DATA;
    NBL_PARAMETER_INTEGER WIDTH_RESULT;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING ROUNDING;
    NBL_PARAMETER_STRING OPERATION;

    // Ports, in this order.
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT clk_en;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT dataa;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT overflow;
    NBL_PORT_OUTPUT underflow;
    NBL_PORT_OUTPUT nan;

protected:
    // True when every rule passes; posts one error per failed rule, in the
    // order of the rules.
    bool perform_error_check();
    // Refuses, with one error each, the shapes that pass the rules but that
    // the conversions cannot build correctly.
    bool buildable();
    // Base raised to exponent by repeated multiplication, wrapping in 32
    // bits; 1 for an exponent of 0 or below.
    int power(int base, int exponent);

    void int2float_operation();
    void float2int_operation();
    void float2float_operation();
    void float2fixed_operation();
    void fixed2float_operation();

private:
    TZL_MRVFP_CONVERT &operator=(const TZL_MRVFP_CONVERT &) = delete;

    // A pipeline register on clock, clk_en and NOT aclr, and a wire, both
    // named; the OR chain of bus into chain, one gate per bit.
    NBL_DFFE *pipeline_register(const std::string &name, int width);
    NBL_WIRE *named_wire(const std::string &name, int width);
    static void or_chain(NBL_WIRE *bus, NBL_WIRE *chain, int width);
    // A combinational adder or subtractor of a constant, named by text.
    class TZL_LPM_ADD_SUB *constant_adder(const char *text, int width, const char *direction);
    // The OR and AND chains of the exponent field (exp_or, exp_and over
    // exp_bus): exp_or_w is 1 when the field is not zero, exp_and_w when it
    // is all ones.
    void exponent_reductions(NBL_PORT &exponent_input, int width, NBL_WIRE *&exp_or_w, NBL_WIRE *&exp_and_w);
    // The fraction's OR in two halves: man_or1 over bits width/2 - 1 to 0,
    // man_or2 over the bits above. The chains run from the bottom up (their
    // top bits are the halves' ORs) or, with from_top, from the top down
    // (their bits 0 are).
    void fraction_halves(NBL_PORT &mantissa_input, int width, bool from_top, NBL_WIRE *&man_or1,
                         NBL_WIRE *&man_or2, NBL_WIRE *&man_or1_w, NBL_WIRE *&man_or2_w);
    // The input classes from the exponent not zero (x), the exponent all
    // ones (y) and the fraction not zero (z).
    void input_classes(NBL_PORT &x, NBL_PORT &y, NBL_PORT &z, NBL_WIRE *&denormal_input_w, NBL_WIRE *&zero_input_w,
                       NBL_WIRE *&infinity_input_w, NBL_WIRE *&nan_input_w);
    // The datapath shared by INT2FLOAT and FIXED2FLOAT.
    void to_float_datapath(bool fixed);
    // The datapath shared by FLOAT2INT and FLOAT2FIXED.
    void from_float_datapath(bool fixed);
    // True when this build holds the FLOAT2FLOAT netlist of the formats.
    bool float2float_built();
    // The rounded value (sign excluded) and the range checks of the
    // narrowing FLOAT2FLOAT cases (2 to 4).
    void narrowed_value(int f2f, NBL_PORT &exponent_input, NBL_PORT &mantissa_input, NBL_PORT &denormal_input_w,
                        NBL_PORT &zero_input_w, NBL_WIRE *&sp_int_w, NBL_WIRE *&exp_com_nor_w,
                        NBL_WIRE *&infinity_compare_w, NBL_DFFE *&exponent_dp_sign_reg,
                        NBL_WIRE *&round_overflow_w);
};

#endif
