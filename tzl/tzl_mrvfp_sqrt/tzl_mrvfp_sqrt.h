// Floating-point square-root generator: sqrt(data) rounded to nearest, in
// the format of data (WIDTH_EXP exponent and WIDTH_MAN fraction bits, a
// hidden 1 above the fraction), after PIPELINE clock cycles: WIDTH_MAN + 5,
// or ceil(WIDTH_MAN / 2) + 4 with the square-root array registered on every
// second row only.
//
// An exponent field of zero reads as a zero of its sign; a positive
// infinity gives itself with overflow; a NaN, a negative number and the
// negative infinity give a NaN (exponent and fraction all ones, the
// operand's sign) with nan.
#ifndef TZL_MRVFP_SQRT_H
#define TZL_MRVFP_SQRT_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

extern "C" void get_tzl_mrvfp_sqrt_version(NBL_VERSION_MAP &versions);

class TZL_MRVFP_SQRT : public NBL_GENERATOR {
public:
    TZL_MRVFP_SQRT(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVFP_SQRT(const TZL_MRVFP_SQRT &other);
    ~TZL_MRVFP_SQRT() override;

    TZL_MRVFP_SQRT &operator[](int index) { return static_cast<TZL_MRVFP_SQRT &>(NBL_GENERATOR::operator[](index)); }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    // True when PIPELINE is the low latency of the current WIDTH_MAN.
    bool perform_low_latency_check();

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_INTEGER PIPELINE;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING EXCEPTION_HANDLING;
    NBL_PARAMETER_STRING ROUNDING;

    // Ports, in this order.
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT clk_en;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT data;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT overflow;
    NBL_PORT_OUTPUT zero;
    NBL_PORT_OUTPUT nan;

protected:
    // True when every rule passes; posts one error per failed rule.
    bool perform_error_check();
    // base to the power exponent in wrapping 32-bit arithmetic; 1 for an
    // exponent of 0 or below.
    int power(int base, int exponent);

private:
    TZL_MRVFP_SQRT &operator=(const TZL_MRVFP_SQRT &) = delete;

    // The netlist, built once the check has passed.
    void build_datapath();
};

#endif
