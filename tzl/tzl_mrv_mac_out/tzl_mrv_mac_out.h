// Output stage of a DSP multiply-accumulate slice, built in generic logic.
// By OPERATION_MODE it is a registered pass-through of dataa
// ("OUTPUT_ONLY"), an accumulator ("ACCUMULATOR"), or a one- or two-level
// signed adder of its data inputs ("ONE_LEVEL_ADDER", "TWO_LEVEL_ADDER"),
// each with optional registers on its single-bit controls and an optional
// output register. Clocks, enables and clears arrive as 4-bit buses; every
// register names the bit it uses with a source selector "A_0" to "A_3"
// ("NONE" or "UNUSED": no register; any other value picks bit 3).
//
// "36_BIT_MULTIPLY", and the adder modes with sign, round or saturate inputs
// in use, mark the generator not supported. Data and output widths outside 1
// to TZL_MRV_MAC_OUT_MAX_WIDTH are errors, and so is an OUTPUT_WIDTH wider
// than the mode's result; in the adder modes so is an operand wider than the
// result (an OUTPUT_WIDTH below DATAA_WIDTH or DATAB_WIDTH, a DATAC_WIDTH or
// DATAD_WIDTH above the two-level result).
//
// Parents construct it on the heap with (this, "iname=NAME", 0), then assign
// the parameter members and connect the port members; the member order below
// is part of the class's interface.
#ifndef TZL_MRV_MAC_OUT_H
#define TZL_MRV_MAC_OUT_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_MRV_MAC_OUT_BUILD_STAMP "2017:12:04:11:08:00:PN"

constexpr int TZL_MRV_MAC_OUT_MAX_WIDTH = 1000;

extern "C" void get_tzl_mrv_mac_out_version(NBL_VERSION_MAP &versions);

class NBL_DFFE;
class NBL_WIRE;

class TZL_MRV_MAC_OUT : public NBL_GENERATOR {
public:
    TZL_MRV_MAC_OUT(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRV_MAC_OUT(const TZL_MRV_MAC_OUT &other);
    ~TZL_MRV_MAC_OUT() override;

    TZL_MRV_MAC_OUT &operator[](int index) { return static_cast<TZL_MRV_MAC_OUT &>(NBL_GENERATOR::operator[](index)); }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void update_legacy_parameter_values() override;
    void rtl_body(std::ostream &out) override;

    static const std::string s_0;
    static const std::string s_1;
    static const std::string s_2;
    static const std::string s_3;
    // The widest accumulator result; at this width the status bits of
    // saturation replace result bits 1 and 2.
    static constexpr int MODE_ACCUM_MAX_DATA_WIDTH = 52;

    // Parameters, in this order.
    NBL_PARAMETER_STRING OPERATION_MODE;
    NBL_PARAMETER_INTEGER DATAA_WIDTH;
    NBL_PARAMETER_INTEGER DATAB_WIDTH;
    NBL_PARAMETER_INTEGER DATAC_WIDTH;
    NBL_PARAMETER_INTEGER DATAD_WIDTH;
    NBL_PARAMETER_INTEGER OUTPUT_WIDTH;
    NBL_PARAMETER_STRING ADDNSUB0_CLOCK;
    NBL_PARAMETER_STRING ADDNSUB1_CLOCK;
    NBL_PARAMETER_STRING ZEROACC_CLOCK;
    NBL_PARAMETER_STRING SIGNA_CLOCK;
    NBL_PARAMETER_STRING SIGNB_CLOCK;
    NBL_PARAMETER_STRING OUTPUT_CLOCK;
    NBL_PARAMETER_STRING ADDNSUB0_CLEAR;
    NBL_PARAMETER_STRING ADDNSUB1_CLEAR;
    NBL_PARAMETER_STRING ZEROACC_CLEAR;
    NBL_PARAMETER_STRING SIGNA_CLEAR;
    NBL_PARAMETER_STRING SIGNB_CLEAR;
    NBL_PARAMETER_STRING OUTPUT_CLEAR;
    NBL_PARAMETER_STRING ADDNSUB0_PIPELINE_CLOCK;
    NBL_PARAMETER_STRING ADDNSUB1_PIPELINE_CLOCK;
    NBL_PARAMETER_STRING ZEROACC_PIPELINE_CLOCK;
    NBL_PARAMETER_STRING SIGNA_PIPELINE_CLOCK;
    NBL_PARAMETER_STRING SIGNB_PIPELINE_CLOCK;
    NBL_PARAMETER_STRING ADDNSUB0_PIPELINE_CLEAR;
    NBL_PARAMETER_STRING ADDNSUB1_PIPELINE_CLEAR;
    NBL_PARAMETER_STRING ZEROACC_PIPELINE_CLEAR;
    NBL_PARAMETER_STRING SIGNA_PIPELINE_CLEAR;
    NBL_PARAMETER_STRING SIGNB_PIPELINE_CLEAR;
    NBL_PARAMETER_STRING ROUND0_CLOCK;
    NBL_PARAMETER_STRING ROUND0_CLEAR;
    NBL_PARAMETER_STRING ROUND0_PIPELINE_CLOCK;
    NBL_PARAMETER_STRING ROUND0_PIPELINE_CLEAR;
    NBL_PARAMETER_STRING ROUND1_CLOCK;
    NBL_PARAMETER_STRING ROUND1_CLEAR;
    NBL_PARAMETER_STRING ROUND1_PIPELINE_CLOCK;
    NBL_PARAMETER_STRING ROUND1_PIPELINE_CLEAR;
    NBL_PARAMETER_STRING SATURATE_CLOCK;
    NBL_PARAMETER_STRING SATURATE_CLEAR;
    NBL_PARAMETER_STRING SATURATE_PIPELINE_CLOCK;
    NBL_PARAMETER_STRING SATURATE_PIPELINE_CLEAR;
    NBL_PARAMETER_STRING MULTABSATURATE_CLOCK;
    NBL_PARAMETER_STRING MULTABSATURATE_CLEAR;
    NBL_PARAMETER_STRING MULTABSATURATE_PIPELINE_CLOCK;
    NBL_PARAMETER_STRING MULTABSATURATE_PIPELINE_CLEAR;
    NBL_PARAMETER_STRING MULTCDSATURATE_CLOCK;
    NBL_PARAMETER_STRING MULTCDSATURATE_CLEAR;
    NBL_PARAMETER_STRING MULTCDSATURATE_PIPELINE_CLOCK;
    NBL_PARAMETER_STRING MULTCDSATURATE_PIPELINE_CLEAR;
    NBL_PARAMETER_STRING MODE0_CLOCK;
    NBL_PARAMETER_STRING MODE0_CLEAR;
    NBL_PARAMETER_STRING MODE0_PIPELINE_CLOCK;
    NBL_PARAMETER_STRING MODE0_PIPELINE_CLEAR;
    NBL_PARAMETER_STRING MODE1_CLOCK;
    NBL_PARAMETER_STRING MODE1_CLEAR;
    NBL_PARAMETER_STRING MODE1_PIPELINE_CLOCK;
    NBL_PARAMETER_STRING MODE1_PIPELINE_CLEAR;
    NBL_PARAMETER_STRING DATAA_FORCED_TO_ZERO;
    NBL_PARAMETER_STRING DATAC_FORCED_TO_ZERO;
    NBL_PARAMETER_STRING USING_ROUNDING;
    NBL_PARAMETER_STRING USING_SATURATION;
    NBL_PARAMETER_STRING USING_MULT_SATURATION;
    NBL_PARAMETER_STRING USING_LOADABLE_ACCUM;
    NBL_PARAMETER_STRING LOADABLE_ACCUM_SUPPORTED;
    NBL_PARAMETER_STRING FIRST_ADDER0_CLOCK;
    NBL_PARAMETER_STRING FIRST_ADDER0_CLEAR;

    // Ports, in this order.
    NBL_PORT_INPUT dataa;
    NBL_PORT_INPUT datab;
    NBL_PORT_INPUT datac;
    NBL_PORT_INPUT datad;
    NBL_PORT_INPUT zeroacc;
    NBL_PORT_INPUT addnsub0;
    NBL_PORT_INPUT addnsub1;
    NBL_PORT_INPUT signa;
    NBL_PORT_INPUT signb;
    NBL_PORT_INPUT clk;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT ena;
    NBL_PORT_INPUT round0;
    NBL_PORT_INPUT round1;
    NBL_PORT_INPUT saturate;
    NBL_PORT_INPUT multabsaturate;
    NBL_PORT_INPUT multcdsaturate;
    NBL_PORT_INPUT mode0;
    NBL_PORT_INPUT mode1;
    NBL_PORT_INPUT zeroacc1;
    NBL_PORT_INPUT saturate1;
    NBL_PORT_OUTPUT dataout;
    NBL_PORT_OUTPUT accoverflow;

private:
    TZL_MRV_MAC_OUT &operator=(const TZL_MRV_MAC_OUT &) = delete;

    // The width of the mode's result; result_width is that or an assigned
    // OUTPUT_WIDTH below it.
    int natural_width();
    int result_width();
    // In the adder modes: false, with the errors posted, when an operand is
    // wider than the result.
    bool check_adder_operands();
    int clk_translate(const std::string &selector);
    int clr_translate(const std::string &selector) { return clk_translate(selector); }
    bool perform_error_checking() { return true; }
    // Errors for widths that no netlist can take; false when one was posted.
    bool check_ranges();
    // Clock, enable and clear of a register from the two selectors.
    void control(NBL_DFFE *reg, const std::string &clock, const std::string &clear);
    // A register of the given width (0: one bit) named name (none when
    // empty) with its control.
    NBL_DFFE *make_register(int width, const char *name, const std::string &clock, const std::string &clear);
    // The two-stage chain of a single-bit control input; returns its _p
    // wire, or nullptr when that wire is not made.
    NBL_WIRE *control_chain(NBL_PORT_INPUT &input, const char *base, NBL_PARAMETER_STRING &clock,
                            NBL_PARAMETER_STRING &clear, NBL_PARAMETER_STRING &pipeline_clock,
                            NBL_PARAMETER_STRING &pipeline_clear, const char *first, const char *second,
                            bool n_always, bool p_always);
    void output_only();
    void adders(bool two_level);
    void accumulator();

    NBL_WIRE *m_addnsub0_p = nullptr;
    NBL_WIRE *m_zeroacc_p = nullptr;
    NBL_WIRE *m_signa_p = nullptr;
    NBL_WIRE *m_signb_p = nullptr;
};

#endif
