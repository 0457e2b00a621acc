// Multiplier generator of the LPM family: result is the LPM_WIDTHP-bit
// product of dataa and datab, both read as "UNSIGNED" (the default) or
// "SIGNED" numbers. A product wider than LPM_WIDTHA + LPM_WIDTHB is sign- or
// zero-extended, a narrower one is the most significant LPM_WIDTHP bits of
// the full product. With LPM_PIPELINE above 0
// the product appears that many rising clock edges later; clken (default 1)
// holds every stage and aclr (active high) clears every stage at once.
//
// MAXIMIZE_SPEED and DEDICATED_MULTIPLIER_CIRCUITRY are implementation hints
// that do not change the function. Widths run from 1 to
// TZL_LPM_MULT_MAX_WIDTH bits and the pipeline up to
// TZL_LPM_MULT_MAX_PIPELINE stages (a negative one means none); other values
// are errors.
//
// The generator writes a module of its own, in Verilog, VHDL or MHDL,
// through the custom output hooks.
#ifndef TZL_LPM_MULT_H
#define TZL_LPM_MULT_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_LPM_MULT_BUILD_STAMP "2017:12:04:11:08:01:PN"

constexpr int TZL_LPM_MULT_MAX_WIDTH = 1024;
constexpr int TZL_LPM_MULT_MAX_PIPELINE = 64;

extern "C" void get_tzl_lpm_mult_version(NBL_VERSION_MAP &versions);

class NBL_SIMULATOR;

class TZL_LPM_MULT : public NBL_GENERATOR {
public:
    TZL_LPM_MULT(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_LPM_MULT() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_verilog_custom_wires(std::ostream &out) override;
    void dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_vhdl_custom_wires(std::ostream &out) override;
    void dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    bool dump_mhdl_custom_wires(std::ostream &out, bool header_written) override;
    // The product the result settles to; a pipeline only delays it.
    bool evaluate_model(NBL_SIMULATOR *simulator) override;
    void rtl_body(std::ostream &out) override;

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER LPM_WIDTHA;
    NBL_PARAMETER_INTEGER LPM_WIDTHB;
    NBL_PARAMETER_INTEGER LPM_WIDTHP;
    NBL_PARAMETER_STRING LPM_REPRESENTATION;
    NBL_PARAMETER_INTEGER LPM_PIPELINE;
    NBL_PARAMETER_INTEGER MAXIMIZE_SPEED;
    NBL_PARAMETER_STRING DEDICATED_MULTIPLIER_CIRCUITRY;
    // Width of the sum input of the LPM multiplier, which this one does not
    // have: declared so that parents can set it, and not read.
    NBL_PARAMETER_INTEGER LPM_WIDTHS;

    // Ports, in this order.
    NBL_PORT_INPUT dataa;
    NBL_PORT_INPUT datab;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT clken;
    NBL_PORT_INPUT aclr;
    NBL_PORT_OUTPUT result;

private:
    TZL_LPM_MULT(const TZL_LPM_MULT &) = delete;
    TZL_LPM_MULT &operator=(const TZL_LPM_MULT &) = delete;

    int width_a();
    int width_b();
    int width_p();
    int pipeline();
    bool is_signed();
    // The width in which the product is formed: at least the full product
    // and at least the result.
    int full_width();
};

#endif
