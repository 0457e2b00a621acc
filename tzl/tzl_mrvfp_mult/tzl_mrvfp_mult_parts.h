// The two private sub-generators of the floating-point multiplier's
// double-precision path: the 54 x 54 significand multiplier and the
// carry-select adder that rounds its product.
#ifndef TZL_MRVFP_MULT_PARTS_H
#define TZL_MRVFP_MULT_PARTS_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

// mult_result = mula * mulb (54 bits each, 108 bits of product) six clock
// cycles later: six multiply-add blocks, two carry-save stages and a
// carry-select adder in three pieces. The width parameters declare the
// port widths only; the structure is fixed.
class TZL_MRVFP_MULT_MULTIPLIER : public NBL_GENERATOR {
public:
    TZL_MRVFP_MULT_MULTIPLIER(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_MULT_MULTIPLIER() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void customize_declaration_from_parameters() override;
    void rtl_body(std::ostream &out) override;

    NBL_PARAMETER_INTEGER WIDTH_INPUT;
    NBL_PARAMETER_INTEGER WIDTH_OUTPUT;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING DEDICATED_MULTIPLIER_CIRCUITRY;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT clk_en;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT mula;
    NBL_PORT_INPUT mulb;
    NBL_PORT_OUTPUT mult_result;

private:
    TZL_MRVFP_MULT_MULTIPLIER(const TZL_MRVFP_MULT_MULTIPLIER &) = delete;
    TZL_MRVFP_MULT_MULTIPLIER &operator=(const TZL_MRVFP_MULT_MULTIPLIER &) = delete;
};

// result = dataa + datab + cin after LPM_PIPELINE cycles, the upper half
// chosen by the lower half's carry between a sum with carry-in 1 and the
// upper bits of dataa passed through. Exact when the upper half of datab
// and the top bit of dataa are zero, which is how the multiplier uses it.
class TZL_MRVFP_MULT_CSA : public NBL_GENERATOR {
public:
    TZL_MRVFP_MULT_CSA(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_MULT_CSA() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    NBL_PARAMETER_INTEGER LPM_WIDTH;
    NBL_PARAMETER_INTEGER LPM_PIPELINE;
    NBL_PARAMETER_STRING LPM_REPRESENTATION;
    NBL_PARAMETER_STRING LPM_DIRECTION;
    NBL_PORT_INPUT dataa;
    NBL_PORT_INPUT datab;
    NBL_PORT_INPUT cin;
    NBL_PORT_INPUT add_sub;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clken;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT cout;

private:
    TZL_MRVFP_MULT_CSA(const TZL_MRVFP_MULT_CSA &) = delete;
    TZL_MRVFP_MULT_CSA &operator=(const TZL_MRVFP_MULT_CSA &) = delete;
};

#endif
