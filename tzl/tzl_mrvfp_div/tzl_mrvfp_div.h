// Floating-point divider generator: dataa / datab in one format (WIDTH_EXP
// exponent and WIDTH_MAN fraction bits below a hidden 1) after PIPELINE
// clock cycles, with optional exception outputs.
//
// PIPELINE selects the architecture and must be one of four values for the
// mantissa width W: with n = floor((W + 1) / 14) + 1 and h = (W + 5) / 2,
// 2n + 2 and 6n (6n + 2 below n = 3) build the reciprocal-table divider
// (TZL_MRVFP_DIV_PST), 2h + 5 and 3h + 7 the SRT divider.
#ifndef TZL_MRVFP_DIV_H
#define TZL_MRVFP_DIV_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

extern "C" void get_tzl_mrvfp_div_version(NBL_VERSION_MAP &versions);

// The number of 14-bit quotient digit iterations of the reciprocal-table
// divider for w fraction bits, and the four accepted latencies in the order
// in which the PIPELINE message lists them.
int tzl_mrvfp_div_iterations(int w);
void tzl_mrvfp_div_latencies(int w, int latencies[4]);

class TZL_MRVFP_DIV : public NBL_GENERATOR {
public:
    TZL_MRVFP_DIV(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVFP_DIV(const TZL_MRVFP_DIV &other);
    ~TZL_MRVFP_DIV() override;

    TZL_MRVFP_DIV &operator[](int index) { return static_cast<TZL_MRVFP_DIV &>(NBL_GENERATOR::operator[](index)); }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void customize_declaration_from_parameters() override;
    void rtl_body(std::ostream &out) override;

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_INTEGER PIPELINE;
    NBL_PARAMETER_STRING DENORMAL_SUPPORT;
    NBL_PARAMETER_STRING DECODER_SUPPORT;
    NBL_PARAMETER_STRING REDUCED_FUNCTIONALITY;
    NBL_PARAMETER_STRING EXCEPTION_HANDLING;
    NBL_PARAMETER_STRING ROUNDING;
    NBL_PARAMETER_STRING OPTIMIZE;
    NBL_PARAMETER_STRING DEVICE_FAMILY;

    // Ports, in this order.
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT clk_en;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT dataa;
    NBL_PORT_INPUT datab;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT overflow;
    NBL_PORT_OUTPUT underflow;
    NBL_PORT_OUTPUT zero;
    NBL_PORT_OUTPUT denormal;
    NBL_PORT_OUTPUT indefinite;
    NBL_PORT_OUTPUT nan;
    NBL_PORT_OUTPUT division_by_zero;

    // True when every rule passes; posts one error per failed rule, all
    // rules running.
    bool perform_error_check();

protected:
    // base to the power exponent in 32-bit wrapping arithmetic; 1 for an
    // exponent of 0 or below.
    int power(int base, int exponent);

private:
    TZL_MRVFP_DIV &operator=(const TZL_MRVFP_DIV &) = delete;
};

#endif
