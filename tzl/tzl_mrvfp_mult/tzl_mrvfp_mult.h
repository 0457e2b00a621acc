// Floating-point multiplier generator: multiplies two words of WIDTH_EXP
// exponent and WIDTH_MAN fraction bits (a hidden 1 above the fraction),
// rounds to nearest with ties to even and gives the product after PIPELINE
// (5, 6, 10 or 11) clock cycles.
//
// An exponent field of zero reads as zero, whatever the fraction, and a
// result below the normal range is flushed to zero; an all-ones exponent is
// an infinity (zero fraction) or a NaN. A NaN operand, or an infinity times
// zero, gives the NaN with only the top fraction bit set. The flag outputs
// overflow, underflow, zero and nan get their logic only where they are
// used; indefinite and denormal read 0.
//
// The class is also linked by other generators, which construct it as a
// sub-generator and assign its public members directly: the order of the
// members below is part of that interface.
#ifndef TZL_MRVFP_MULT_H
#define TZL_MRVFP_MULT_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

extern "C" void get_tzl_mrvfp_mult_version(NBL_VERSION_MAP &versions);

class TZL_MRVFP_MULT : public NBL_GENERATOR {
public:
    TZL_MRVFP_MULT(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVFP_MULT(const TZL_MRVFP_MULT &other);
    ~TZL_MRVFP_MULT() override;

    TZL_MRVFP_MULT &operator[](int index)
    {
        return static_cast<TZL_MRVFP_MULT &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void customize_declaration_from_parameters() override;
    bool pm_has_sim_model() override;
    void rtl_body(std::ostream &out) override;

    // True when every rule passes; posts one error per failed rule.
    bool perform_error_check();

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_STRING DEDICATED_MULTIPLIER_CIRCUITRY;
    NBL_PARAMETER_STRING REDUCED_FUNCTIONALITY;
    NBL_PARAMETER_INTEGER PIPELINE;
    NBL_PARAMETER_STRING DENORMAL_SUPPORT;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING EXCEPTION_HANDLING;
    NBL_PARAMETER_STRING ROUNDING;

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

private:
    TZL_MRVFP_MULT &operator=(const TZL_MRVFP_MULT &) = delete;

    // The datapath, built once the check has passed.
    void build_datapath();
};

#endif
