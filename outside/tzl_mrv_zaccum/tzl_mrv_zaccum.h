// Accumulator generator: a width_out-bit register that adds data to, or
// subtracts it from, its own value on every rising clock edge while clken is
// high (default 1). All values are signed (two's complement) while sign_data
// is 1 (its default) and unsigned while it is 0.
//
// On each enabled edge, computed exactly (without wrapping):
//   base = load_data when zero_accum is 1, else the accumulator; load_data
//          defaults to 0, so zero_accum alone restarts from zero;
//   sum  = base + data when add_sub is 1 (its default), else base - data;
//   when rounding is on, sum = (sum + 2^(R-1)) with its low R bits cleared,
//          R being round_fraction_width, at most width_out - 1 (none when
//          not above 0);
//   overflow = sum lies outside the range of a width_out-bit number of the
//          representation;
//   when saturation is on and overflow is 1, result takes the largest
//          (sum above the range) or smallest (below it) number of the range
//          and saturate_overflow is 1; otherwise result is the low width_out
//          bits of sum and saturate_overflow is 0.
// result, overflow and saturate_overflow are registered: they show the edge
// before. aclr (active high) clears all three at once. Rounding and
// saturation are on by their parameters: "NO" (default) off, "YES" on,
// "VARIABLE" while the round, respectively saturate, input is 1 (default 0).
// width_fraction is accepted and shapes nothing.
//
// sign_data, when connected, chooses the arithmetic at run time; when it is
// not, representation fixes it: "UNSIGNED" (any letter case) unsigned,
// "SIGNED" or "unused" (the default) signed.
// extra_latency (default 0) delays result, overflow and saturate_overflow
// by that many further registers on the same clock, clock enable and clear.
//
// width_in runs from 1 to width_out and width_out from 1 to
// TZL_MRV_ZACCUM_MAX_WIDTH; other values are errors, as is an unconnected
// clock.
//
// The generator writes a module of its own, in Verilog, VHDL or MHDL,
// through the custom output hooks.
#ifndef TZL_MRV_ZACCUM_H
#define TZL_MRV_ZACCUM_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_MRV_ZACCUM_BUILD_STAMP "2017:12:04:11:08:01:PN"

constexpr int TZL_MRV_ZACCUM_MAX_WIDTH = 1024;
constexpr int TZL_MRV_ZACCUM_MAX_LATENCY = 64;

extern "C" void get_tzl_mrv_zaccum_version(NBL_VERSION_MAP &versions);

class TZL_MRV_ZACCUM : public NBL_GENERATOR {
public:
    TZL_MRV_ZACCUM(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRV_ZACCUM() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_verilog_custom_wires(std::ostream &out) override;
    void dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_vhdl_custom_wires(std::ostream &out) override;
    void dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    bool dump_mhdl_custom_wires(std::ostream &out, bool header_written) override;
    void rtl_body(std::ostream &out) override;

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER width_in;
    NBL_PARAMETER_INTEGER width_out;
    NBL_PARAMETER_INTEGER width_fraction;
    NBL_PARAMETER_INTEGER round_fraction_width;
    NBL_PARAMETER_STRING rounding;
    NBL_PARAMETER_STRING saturation;
    NBL_PARAMETER_INTEGER extra_latency;
    NBL_PARAMETER_STRING representation;

    // Ports, in this order.
    NBL_PORT_INPUT data;
    NBL_PORT_INPUT load_data;
    NBL_PORT_INPUT round;
    NBL_PORT_INPUT saturate;
    NBL_PORT_INPUT add_sub;
    NBL_PORT_INPUT zero_accum;
    NBL_PORT_INPUT sign_data;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT clken;
    NBL_PORT_INPUT aclr;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT overflow;
    NBL_PORT_OUTPUT saturate_overflow;

private:
    TZL_MRV_ZACCUM(const TZL_MRV_ZACCUM &) = delete;
    TZL_MRV_ZACCUM &operator=(const TZL_MRV_ZACCUM &) = delete;

    int win();
    int wout();
    // The rounding width actually used: 0 for none.
    int round_bits();
    // 0 off, 1 on, -1 by the control input.
    int mode_of(NBL_PARAMETER_STRING &parameter);
    int extra();
    // The sign of the arithmetic: sign_data, or the fixed representation.
    std::string sign_text(const char *one, const char *zero);
    // Bits of one extra-latency stage: the accumulator, overflow and the
    // saturation flag.
    int stage_width() { return wout() + 2; }
};

#endif
