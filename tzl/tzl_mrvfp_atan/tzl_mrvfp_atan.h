// Floating-point arctangent generator: atan(data) in single precision
// (WIDTH_EXP 8, WIDTH_MAN 23) after 35 clock cycles.
//
// The magnitude below 1 is used as it is; from 1 on its reciprocal is taken
// and the result is pi/2 minus the arctangent of that. The reduced value a
// is split into its ten leading fraction bits b, read from a table, and the
// correction (a - b) / (1 + a b). The input's sign is copied to the result.
// Zero and denormal inputs give a zero of their sign; inputs below 2^-12 in
// magnitude give the input word itself, inputs up to 2^-5 the series
// x - x^3 / 3 + x^5 / 5; infinities give pi/2 of their sign.
// A NaN is not detected.
#ifndef TZL_MRVFP_ATAN_H
#define TZL_MRVFP_ATAN_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

extern "C" void get_tzl_mrvfp_atan_version(NBL_VERSION_MAP &versions);

class TZL_MRVFP_ATAN : public NBL_GENERATOR {
public:
    TZL_MRVFP_ATAN(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVFP_ATAN(const TZL_MRVFP_ATAN &other);
    ~TZL_MRVFP_ATAN() override;

    TZL_MRVFP_ATAN &operator[](int index) { return static_cast<TZL_MRVFP_ATAN &>(NBL_GENERATOR::operator[](index)); }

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
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clk_en;
    NBL_PORT_INPUT data;
    NBL_PORT_OUTPUT result;

protected:
    // True when every rule passes; posts one error per failed rule.
    bool perform_error_check();
    // The latency of the unit.
    int calculate_pipeline();
    // The smaller of a and WIDTH_MAN + b + 1.
    int bit_width_check(int a, int b);

private:
    TZL_MRVFP_ATAN &operator=(const TZL_MRVFP_ATAN &) = delete;

    // The netlist, built once the check has passed; width is the shift
    // distance width.
    void build_datapath(int width);
};

#endif
