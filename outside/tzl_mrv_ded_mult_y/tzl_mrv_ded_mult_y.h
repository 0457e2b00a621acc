// Dedicated multiplier block: the width_a x width_b product of two operands,
// each signed (two's complement) or unsigned, through optional registers.
//
// The sign of an operand comes from its sign input (signa, signb) when that
// input is connected, else from its representation ("SIGNED" or
// "UNSIGNED", any letter case). The operands and their signs pass their
// input registers; scanouta and scanoutb carry the registered operands. The
// product of the registered operands passes the output register and then
// extra_latency further register stages, and leaves on result
// (width_a + width_b bits).
//
// Registers. A register is chosen by a clock setting "CLOCK0".."CLOCK3"
// (bit i of the 4-bit buses clock and ena) and a clear setting
// "ACLR0".."ACLR3" (bit i of the active-high bus aclr). Any other clock
// value ("UNREGISTERED", "unused") leaves the register out, its input
// passing straight through; any other clear value gives it no clear. The
// extra-latency stages always exist, on clock 0 unless their clock setting
// names another. A register takes its input on a rising edge of its clock
// bit while the enable bit is 1 (default 1), is cleared at once while its
// clear bit is 1, and powers up at 0. Unconnected clock and clear bits are
// 0.
//
// dedicated_multiplier, accumulator_chain, dsp_block_balancing and
// width_fraction record placement wishes and shape nothing.
//
// The generator writes a module of its own, in Verilog and VHDL, through the
// custom output hooks; in an MHDL design it is written as a Verilog file of
// its own.
#ifndef TZL_MRV_DED_MULT_Y_H
#define TZL_MRV_DED_MULT_Y_H

#include <ostream>
#include <string>
#include <vector>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_MRV_DED_MULT_Y_BUILD_STAMP "2017:12:04:11:08:01:PN"

constexpr int TZL_MRV_DED_MULT_Y_MAX_WIDTH = 256;
constexpr int TZL_MRV_DED_MULT_Y_MAX_LATENCY = 64;

extern "C" void get_tzl_mrv_ded_mult_y_version(NBL_VERSION_MAP &versions);

class TZL_MRV_DED_MULT_Y : public NBL_GENERATOR {
public:
    TZL_MRV_DED_MULT_Y(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRV_DED_MULT_Y() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_verilog_custom_wires(std::ostream &out) override;
    void dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_vhdl_custom_wires(std::ostream &out) override;
    void rtl_body(std::ostream &out) override;

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER width_a;
    NBL_PARAMETER_INTEGER width_b;
    NBL_PARAMETER_INTEGER extra_latency;
    NBL_PARAMETER_INTEGER width_fraction;
    NBL_PARAMETER_STRING representation_a;
    NBL_PARAMETER_STRING representation_b;
    NBL_PARAMETER_STRING input_a_clock;
    NBL_PARAMETER_STRING input_a_clear;
    NBL_PARAMETER_STRING input_b_clock;
    NBL_PARAMETER_STRING input_b_clear;
    NBL_PARAMETER_STRING output_clock;
    NBL_PARAMETER_STRING extra_latency_clock;
    NBL_PARAMETER_STRING output_clear;
    NBL_PARAMETER_STRING extra_latency_clear;
    NBL_PARAMETER_STRING sign_a_clock;
    NBL_PARAMETER_STRING sign_a_clear;
    NBL_PARAMETER_STRING sign_b_clock;
    NBL_PARAMETER_STRING sign_b_clear;
    NBL_PARAMETER_STRING dedicated_multiplier;
    NBL_PARAMETER_STRING accumulator_chain;
    NBL_PARAMETER_STRING dsp_block_balancing;

    // Ports, in this order.
    NBL_PORT_INPUT dataa;
    NBL_PORT_INPUT datab;
    NBL_PORT_INPUT signa;
    NBL_PORT_INPUT signb;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT ena;
    NBL_PORT_INPUT aclr;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT scanouta;
    NBL_PORT_OUTPUT scanoutb;

private:
    TZL_MRV_DED_MULT_Y(const TZL_MRV_DED_MULT_Y &) = delete;
    TZL_MRV_DED_MULT_Y &operator=(const TZL_MRV_DED_MULT_Y &) = delete;

    // One stage of the block: a register (clock and clear bit, -1 for none)
    // or, without a clock, a wire.
    struct STAGE {
        std::string name;
        int width;  // 0: one bit
        std::string d;
        int clock;
        int clear;
    };
    std::vector<STAGE> stages(bool vhdl);
    int wa();
    int wb();
    int latency();
};

#endif
