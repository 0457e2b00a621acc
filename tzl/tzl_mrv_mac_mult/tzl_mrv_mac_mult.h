// Multiplier stage of a DSP multiply-accumulate slice, built in generic
// logic: optional registers on both operands, a multiplier whose pipeline
// also stands for the slice's multiplier register, an optional output
// register and an optional extra output register. Clocks, enables and clears
// arrive as 4-bit buses; every register names the bit it uses with a source
// selector "A_0" to "A_3" ("NONE" or "UNUSED": no register; any other value
// picks bit 3).
//
// Configurations this form cannot build (operands of run-time signedness,
// rounding, saturation, operands narrower than 4 bits, different clocks along
// the multiplier path) mark the generator not supported. Widths above
// TZL_MRV_MAC_MULT_MAX_WIDTH, operand widths below 1 and a multiplier
// pipeline above TZL_MRV_MAC_MULT_MAX_PIPELINE are errors, and so is an
// OUTPUT_WIDTH wider than the product or, in bypass mode (the operands side
// by side), other than DATAA_WIDTH + DATAB_WIDTH.
//
// Parents construct it on the heap with (this, "iname=NAME", 0), then assign
// the parameter members and connect the port members; the member order below
// is part of the class's interface.
#ifndef TZL_MRV_MAC_MULT_H
#define TZL_MRV_MAC_MULT_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_MRV_MAC_MULT_BUILD_STAMP "2017:12:04:11:08:00:PN"

constexpr int TZL_MRV_MAC_MULT_MAX_WIDTH = 4096;
constexpr int TZL_MRV_MAC_MULT_MAX_PIPELINE = 63;

extern "C" void get_tzl_mrv_mac_mult_version(NBL_VERSION_MAP &versions);

class NBL_DFFE;

class TZL_MRV_MAC_MULT : public NBL_GENERATOR {
public:
    // The narrowest operand the stage's multiplier takes (below it the stage
    // is not supported).
    static constexpr int MIN_OPERAND_WIDTH = 4;

    TZL_MRV_MAC_MULT(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRV_MAC_MULT(const TZL_MRV_MAC_MULT &other);
    ~TZL_MRV_MAC_MULT() override;

    TZL_MRV_MAC_MULT &operator[](int index)
    {
        return static_cast<TZL_MRV_MAC_MULT &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void update_legacy_parameter_values() override;
    void rtl_body(std::ostream &out) override;

    static const std::string s_0;
    static const std::string s_1;
    static const std::string s_2;
    static const std::string s_3;

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER DATAA_WIDTH;
    NBL_PARAMETER_INTEGER DATAB_WIDTH;
    NBL_PARAMETER_INTEGER OUTPUT_WIDTH;
    NBL_PARAMETER_STRING DATAA_CLOCK;
    NBL_PARAMETER_STRING DATAB_CLOCK;
    NBL_PARAMETER_STRING SIGNA_CLOCK;
    NBL_PARAMETER_STRING SIGNB_CLOCK;
    NBL_PARAMETER_STRING OUTPUT_CLOCK;
    NBL_PARAMETER_STRING DATAA_CLEAR;
    NBL_PARAMETER_STRING DATAB_CLEAR;
    NBL_PARAMETER_STRING SIGNA_CLEAR;
    NBL_PARAMETER_STRING SIGNB_CLEAR;
    NBL_PARAMETER_STRING OUTPUT_CLEAR;
    NBL_PARAMETER_STRING EXTRA_OUTPUT_CLOCK;
    NBL_PARAMETER_STRING EXTRA_OUTPUT_CLEAR;
    NBL_PARAMETER_STRING EXTRA_SIGNA_CLOCK;
    NBL_PARAMETER_STRING EXTRA_SIGNA_CLEAR;
    NBL_PARAMETER_STRING EXTRA_SIGNB_CLOCK;
    NBL_PARAMETER_STRING EXTRA_SIGNB_CLEAR;
    NBL_PARAMETER_INTEGER MULT_PIPELINE;
    NBL_PARAMETER_STRING MULT_CLOCK;
    NBL_PARAMETER_STRING MULT_CLEAR;
    NBL_PARAMETER_STRING MULT_REPRESENTATION_A;
    NBL_PARAMETER_STRING MULT_REPRESENTATION_B;
    NBL_PARAMETER_STRING MULT_INPUT_A_IS_CONSTANT;
    NBL_PARAMETER_STRING MULT_INPUT_B_IS_CONSTANT;
    NBL_PARAMETER_STRING ROUND_CLOCK;
    NBL_PARAMETER_STRING ROUND_CLEAR;
    NBL_PARAMETER_STRING SATURATE_CLOCK;
    NBL_PARAMETER_STRING SATURATE_CLEAR;
    NBL_PARAMETER_INTEGER MULT_MAXIMIZE_SPEED;
    NBL_PARAMETER_STRING BYPASS_MULTIPLIER;
    NBL_PARAMETER_STRING DYNAMIC_SCAN_CHAIN_SUPPORTED;
    NBL_PARAMETER_STRING USING_ROUNDING;
    NBL_PARAMETER_STRING USING_SATURATION;
    NBL_PARAMETER_STRING DSP_BLOCK_BALANCING;

    // Ports, in this order.
    NBL_PORT_INPUT dataa;
    NBL_PORT_INPUT datab;
    NBL_PORT_INPUT signa;
    NBL_PORT_INPUT signb;
    NBL_PORT_INPUT clk;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT ena;
    NBL_PORT_INPUT round;
    NBL_PORT_INPUT saturate;
    NBL_PORT_INPUT scanina;
    NBL_PORT_INPUT scaninb;
    NBL_PORT_INPUT sourcea;
    NBL_PORT_INPUT sourceb;
    NBL_PORT_OUTPUT dataout;
    NBL_PORT_OUTPUT scanouta;
    NBL_PORT_OUTPUT scanoutb;

private:
    TZL_MRV_MAC_MULT &operator=(const TZL_MRV_MAC_MULT &) = delete;

    bool simple_multiplier();
    int clk_translate(const std::string &selector);
    int clr_translate(const std::string &selector) { return clk_translate(selector); }
    std::string pipeline_clock();
    std::string pipeline_clear();
    int result_width();
    // Operand widths at the multiplier (in bypass mode the operand widths):
    // an unsigned operand beside a signed one gains a zero bit on top, so
    // that the product can be formed as signed.
    void multiplier_widths(int &wa, int &wb);
    // Errors for widths and a pipeline that no netlist can take; false when
    // one was posted.
    bool check_ranges();
    // Clock, enable and clear of a register from the two selectors.
    void control(NBL_DFFE *reg, NBL_PARAMETER_STRING &clock, NBL_PARAMETER_STRING &clear);
};

#endif
