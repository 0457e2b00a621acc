// DQS generator, Pendra II datapath: the I/O cell is a plain bidirectional
// buffer, so the strobe's DDR output registers, the multiplexer between
// them and the output-enable registers are built here from registers and a
// table cell. The input path (delay control, then a clock control that
// puts the strobe on a clock network, optionally gated) is shared with the
// Pendra III datapath.
#include <strings.h>

#include <cstdlib>

#include "nbl_device_info.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_post_error.h"
#include "nbl_range.h"
#include "mlib_integer.h"
#include "tzl_korveliii.h"
#include "tzl_mrvdqs.h"
#include "tzl_mrvdqs_compensation.h"
#include "tzl_pendraii_io.h"
#include "tzl_util.h"

namespace mrvdqs_pendraii {

const char *const SOURCE = "tzl/tzl_mrvdqs/tzl_mrvdqs";

bool same_text(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

// A width below 1 is raised to 1, so a zero or negative count cannot become a huge unsigned width.
// For width 4, the zero 0000 is inverted to 1111.
MLIB_UINTEGER all_ones(int width) { return ~MLIB_UINTEGER(0, static_cast<unsigned>(width < 1 ? 1 : width)); }

// Lets the const check below read parameters, whose get_value needs a non-const object.
std::string value_of(const NBL_PARAMETER_STRING &parameter)
{
    return const_cast<NBL_PARAMETER_STRING &>(parameter).get_value(true);
}

}  // namespace mrvdqs_pendraii

// A failure is mostly remembered in passed instead of returned at once, so the DQSN tests at the
// end still run and post their own errors. On success dqs_delay_ps is the static delay, or -1 when
// delay_chain_mode is not static.
bool TZL_MRVDQS::check_and_compute_pendraii_subdesign_parameters(std::string &frequency,
                                                                 std::string &oe_async_reset,
                                                                 std::string &oe_sync_reset, std::string &extend_oe,
                                                                 int &period_ps, int &dqs_delay_ps) const
{
    using mrvdqs_pendraii::same_text;
    using mrvdqs_pendraii::value_of;
    bool passed = check_and_compute_subdesign_parameters(frequency, oe_async_reset, oe_sync_reset, extend_oe);
    period_ps = 0;
    // The text is converted only once the common check has passed; if that check failed, period_ps
    // stays 0.
    if (passed && !time_string_to_ps(frequency, period_ps)) {
        nbl_post_error(*this, tzl_mrvdqs_msg::INVALID_INPUT_FREQUENCY, frequency.c_str());
        passed = false;
    }
    dqs_delay_ps = -1;
    if (passed && same_text(value_of(delay_chain_mode), "static")) {
        std::string requirement = value_of(dqs_delay_requirement);
        // A static delay has two sources. Without a requirement, the chain setting is looked up in
        // the compensation data; with one, the requirement's own time text is converted to
        // picoseconds.
        if (!same_text(value_of(has_dqs_delay_requirement), "true")) {
            // The setting is turned into a number by atoi, which gives 0 for text that does not
            // start with a number, so such a setting is looked up as 0.
            std::string setting = value_of(dqs_delay_chain_setting);
            int main_delay = -1, m_delay = 0;
            std::string module = tzl_get_module_path(reinterpret_cast<const void *>(&get_tzl_mrvdqs_version));
            // The reader prints its own lines; a delay it could not find is
            // 0, and the user is told so.
            if (!read_dqs_compensation_for_module(module, nullptr, std::atoi(setting.c_str()), main_delay,
                                                  m_delay) ||
                main_delay < 0) {
                // A missing delay is only a warning: passed stays true and generation goes on with
                // 0 ps. Since main_delay starts at -1, a reader that reports success without
                // setting it ends here too.
                nbl_post_warning(*this, tzl_mrvdqs_msg::MISSING_DQS_COMPENSATION, setting.c_str());
                main_delay = 0;
            }
            dqs_delay_ps = main_delay;
        } else if (same_text(requirement, "unused")) {
            nbl_post_error(*this, tzl_mrvdqs_msg::MISSING_DQS_DELAY_REQUIREMENT);
            passed = false;
        } else if (!time_string_to_ps(requirement, dqs_delay_ps)) {
            nbl_post_error(*this, tzl_mrvdqs_msg::INVALID_DQS_DELAY_REQUIREMENT, requirement.c_str());
            passed = false;
        }
    }
    std::string dqsn = value_of(dqsn_mode);
    // This test must stay ahead of the next one to report the conflict: gating with bidir is
    // refused here for the gating, while bidir without gating is refused below as an unsupported
    // mode. Only input and none get past both.
    if (same_text(value_of(gated_dqs), "true") && (same_text(dqsn, "input") || same_text(dqsn, "bidir"))) {
        nbl_post_error(*this, tzl_mrvdqs_msg::CANNOT_USE_GATED_DQS_WITH_DQSN_INPUT, dqsn.c_str());
        return false;
    }
    if (!same_text(dqsn, "input") && !same_text(dqsn, "none")) {
        nbl_post_error(*this, tzl_mrvdqs_msg::DQSN_ONLY_INPUT_SUPPORTED, dqsn.c_str());
        return false;
    }
    return passed;
}

// Chains source through the delay control, the named wire and the clock control, and returns the
// latter's outclk for the caller to connect. The caller supplies the three names because the DQS
// and DQSN paths can both be built in one netlist and need distinct ones.
NBL_PORT &TZL_MRVDQS::add_pendraii_style_input_path(const char *delay_name, const char *wire_name,
                                                    const char *clkctrl_name, int delay_ps, NBL_PORT &source)
{
    using mrvdqs_pendraii::same_text;
    using mrvdqs_pendraii::SOURCE;
    const int pins = number_of_dqs.get_value(true);
    const std::string mode = delay_chain_mode.get_value(true);
    const std::string delay_text = std::string("iname=") + delay_name;
    TZL_PENDRAII_CLK_DELAY_CTRL *delay = new TZL_PENDRAII_CLK_DELAY_CTRL(this, delay_text.c_str(), pins);
    nbl_assert_check(delay != nullptr, 1990, SOURCE);
    delay->delay_chain_mode = mode;
    delay->uses_calibration = "true";
    // In static mode delay_chain carries the user's text, either requirement or setting, and
    // delay_ps the number that belongs to it. In other modes the delay_ps argument is ignored, so
    // the -1 from the Pendra II check never reaches the cell.
    if (same_text(mode, "static")) {
        delay->delay_chain = same_text(has_dqs_delay_requirement.get_value(true), "true")
                                 ? dqs_delay_requirement.get_value(true)
                                 : dqs_delay_chain_setting.get_value(true);
        delay->delay_ps = delay_ps;
        delay->use_new_style_dq_detection = "false";
    } else {
        delay->use_new_style_dq_detection = "true";
        delay->delay_chain = "0";
        delay->delay_ps = 0;
        delay->delay_time = "0ps";
    }
    NBL_WIRE *delayed = new NBL_WIRE(this, wire_name, pins, 0);
    nbl_assert_check(delayed != nullptr, 2021, SOURCE);
    *delayed = delay->clkout;

    const std::string clkctrl_text = std::string("iname=") + clkctrl_name;
    NBL_GENERATOR *clkctrl = nullptr;
    // The two families need different cell types, held through the common base NBL_GENERATOR. That
    // is why the code below reaches the parameter and the ports by name.
    if (NBL_DEVICE_INFO(this).family_pendraiii()) {
        clkctrl = new TZL_PENDRAIII_CLKCTRL(this, clkctrl_text.c_str(), pins);
        nbl_assert_check(clkctrl != nullptr, 2029, SOURCE);
    } else {
        clkctrl = new TZL_PENDRAII_CLKCTRL(this, clkctrl_text.c_str(), pins);
        nbl_assert_check(clkctrl != nullptr, 2036, SOURCE);
    }
    const bool gated = same_text(gated_dqs.get_value(true), "true");
    // When gating is on, the enable comes from the register built below, so the clock control adds
    // none of its own; otherwise it registers the enable on the falling edge.
    clkctrl->assign_value_to_parameter("ENA_REGISTER_MODE", gated ? "none" : "falling edge");
    if (same_text(mode, "dynamic"))
        delay->delayctrlin = dqs_delayctrlin;
    // The port is needed before the path is finished: the gating register is clocked by the very
    // clock it gates, and the same port is the return value.
    NBL_PORT &outclk_port = *clkctrl->get_port_object("outclk");
    if (enable_dqs.is_used() && gated) {
        NBL_WIRE *clk_ena = new NBL_WIRE(this, "clk_ena", pins, 0);
        nbl_assert_check(clk_ena != nullptr, 2061, SOURCE);
        NBL_DFFE *enable_cell = new NBL_DFFE(this, pins);
        enable_cell->set_dffe_instance_name("gated_dqs_ctrl_cell");
        // While enable_dqs is 1 the register is held clear, so q is 0, clk_ena is 1 and the strobe
        // passes. Once it is 0, the next falling edge of outclk loads 1 and clk_ena drops to 0, so
        // the clock stops after a complete high phase and not in the middle of one.
        enable_cell->clk = !outclk_port;
        enable_cell->clrn = !enable_dqs;
        enable_cell->d = mrvdqs_pendraii::all_ones(pins);
        *clk_ena = !enable_cell->q;
        clkctrl->port("ena") = *clk_ena;
    }
    delay->clk = source;
    for (int i = 0; i < pins; ++i) {
        NBL_GENERATOR &bit = (*clkctrl)[i];
        NBL_PORT &inclk_bits = bit.port("inclk");
        // Each pin's clock control has four clock inputs. The delayed strobe goes to input 0,
        // which clkselect 0 picks, and the three others are tied to 0.
        inclk_bits[0] = (*delayed)[i];
        for (int unused = 1; unused < 4; ++unused)
            inclk_bits[unused] = 0;
        bit.port("clkselect") = 0;
    }
    return outclk_port;
}

namespace mrvdqs_pendraii {

// Data and resets of an output-enable register with data source s.
void connect_oe_register(TZL_MRVDQS &gen, NBL_DFFE &cell, NBL_PORT &s)
{
    // The modes act only if the reset port is in use; otherwise d is simply s. A synchronous
    // preset is made by an OR in the data path: with s at 0 and dqs_sreset at 1 the register loads
    // 1 on its next active edge.
    std::string sync_mode = gen.dqs_oe_sync_reset.get_value(true);
    if (gen.dqs_sreset.is_used() && same_text(sync_mode, "clear")) {
        cell.sclr = gen.dqs_sreset;
        cell.d = s;
    } else if (gen.dqs_sreset.is_used() && same_text(sync_mode, "preset")) {
        cell.d = s | gen.dqs_sreset;
    } else {
        cell.d = s;
    }
    // The register's clrn and prn are active low while dqs_areset is active high, hence the
    // inversions. With a mode other than clear or preset neither input is connected.
    if (gen.dqs_areset.is_used()) {
        std::string async_mode = gen.dqs_oe_async_reset.get_value(true);
        if (same_text(async_mode, "clear"))
            cell.clrn = !gen.dqs_areset;
        else if (same_text(async_mode, "preset"))
            cell.prn = !gen.dqs_areset;
    }
}

}  // namespace mrvdqs_pendraii

void TZL_MRVDQS::rtl_body_pendraii(std::ostream &out)
{
    using mrvdqs_pendraii::same_text;
    using mrvdqs_pendraii::SOURCE;
    std::string frequency, oe_async_reset, oe_sync_reset, extend_oe;
    int period_ps = 0, dqs_delay_ps = -1;
    if (!check_and_compute_pendraii_subdesign_parameters(frequency, oe_async_reset, oe_sync_reset, extend_oe,
                                                         period_ps, dqs_delay_ps)) {
        // The check has failed, so no cell is created, but the dump is still made before
        // returning.
        dump_hdl(out);
        return;
    }
    auto is = [](NBL_PARAMETER_STRING &p, const char *value) { return same_text(p.get_value(true), value); };
    const int pins = number_of_dqs.get_value(true);
    const std::string frequency_option = "DQS_FREQUENCY=" + input_frequency.get_value(true);

    TZL_PENDRAII_IO *io = new TZL_PENDRAII_IO(this, "iname=dqs_io", pins);
    nbl_assert_check(io != nullptr, 1567, SOURCE);
    io->set_morvane_internal_option(frequency_option);
    io->set_morvane_internal_option("DDIO_OUTPUT_REGISTER_DISTANCE=2");
    io->operation_mode = "bidir";
    io->open_drain_output = dqs_open_drain_output.get_value(true);

    // The strobe enters the input path from the buffer's combout, and the delayed, possibly gated
    // clock that comes back drives dqinclk.
    dqinclk = add_pendraii_style_input_path("dqs_delay_ctrl", "delayed_dqs", "dqs_clkctrl", dqs_delay_ps, io->combout);

    // The option's value contains quotation marks that must survive inside a string of the
    // generated text. Verilog escapes them with a backslash, the other form doubles them.
    set_morvane_internal_option(is_verilog() ? "ADV_NETLIST_OPT_ALLOWED=\\\"NEVER_ALLOW\\\""
                                             : "ADV_NETLIST_OPT_ALLOWED=\"\"NEVER_ALLOW\"\"");

    // The DDR output registers.
    NBL_DFFE *high = new NBL_DFFE(this, pins);
    high->set_dffe_instance_name("output_cell_H");
    high->set_morvane_internal_option("DDIO_OUTPUT_REGISTER=HIGH");
    high->set_morvane_internal_option("PRESERVE_REGISTER=ON");
    NBL_DFFE *low = new NBL_DFFE(this, pins);
    low->set_dffe_instance_name("output_cell_L");
    low->set_morvane_internal_option("DDIO_OUTPUT_REGISTER=LOW");
    low->set_morvane_internal_option("PRESERVE_REGISTER=ON");
    const char *output_power_up = is(dqs_output_power_up, "high") ? "ON" : "OFF";
    const bool output_ena = outclkena.is_used() && is(tie_off_dqs_output_clock_enable, "false");
    for (NBL_DFFE *cell : {high, low}) {
        cell->power_up = output_power_up;
        // Both registers load on the same edge of outclk, and the multiplexer below then sends one
        // bit in each half of the clock. With dqs_datain_h at 1 and dqs_datain_l at 0, and no
        // inversion, the pin is 1 while outclk is high and 0 while it is low.
        cell->clk = outclk;
        if (output_ena)
            cell->ena = outclkena;
    }

    if (oe.is_used()) {
        if (!is(dqs_oe_register_mode, "register")) {
            io->oe = oe;
        } else {
            const char *oe_power_up = is(dqs_oe_power_up, "high") ? "ON" : "OFF";
            const bool oe_ena = outclkena.is_used() && is(tie_off_dqs_oe_clock_enable, "false");
            NBL_DFFE *oe_cell = new NBL_DFFE(this, pins);
            oe_cell->set_dffe_instance_name("oe_cell");
            oe_cell->power_up = oe_power_up;
            oe_cell->clk = outclk;
            if (oe_ena)
                oe_cell->ena = outclkena;
            mrvdqs_pendraii::connect_oe_register(*this, *oe_cell, oe);
            // The second register samples the first on the falling edge, and the pin is driven
            // only while both are 1. When oe rises, driving starts half a clock after oe_cell;
            // when oe falls, it ends as soon as oe_cell does.
            if (is(extend_oe_disable, "true")) {
                NBL_DFFE *ext = new NBL_DFFE(this, pins);
                ext->set_dffe_instance_name("ext_oe_cell");
                ext->power_up = oe_power_up;
                ext->clk = !outclk;
                if (oe_ena)
                    ext->ena = outclkena;
                mrvdqs_pendraii::connect_oe_register(*this, *ext, oe_cell->q);
                io->oe = ext->q & oe_cell->q;
            } else {
                io->oe = oe_cell->q;
            }
        }
    } else {
        // Without an oe port the buffer is enabled permanently on all pins.
        io->oe = mrvdqs_pendraii::all_ones(pins);
    }

    if (dqs_areset.is_used()) {
        if (is(dqs_output_async_reset, "clear")) {
            high->clrn = !dqs_areset;
            low->clrn = !dqs_areset;
        } else if (is(dqs_output_async_reset, "preset")) {
            high->prn = !dqs_areset;
            low->prn = !dqs_areset;
        }
    }
    // Both registers get the same reset, since the pin shows each for half a clock: resetting only
    // one would leave the pin toggling. Clear uses sclr, preset is ORed into the data.
    if (dqs_sreset.is_used() && is(dqs_output_sync_reset, "clear")) {
        high->sclr = dqs_sreset;
        low->sclr = dqs_sreset;
        high->d = dqs_datain_h;
        low->d = dqs_datain_l;
    } else if (dqs_sreset.is_used() && is(dqs_output_sync_reset, "preset")) {
        high->d = dqs_datain_h | dqs_sreset;
        low->d = dqs_datain_l | dqs_sreset;
    } else {
        high->d = dqs_datain_h;
        low->d = dqs_datain_l;
    }

    // The DDR multiplexer: C (the high register) while outclk is high, A
    // (the low one) while it is low; both enter inverted.
    TZL_PENDRAII_LCELL_COMB *mux = new TZL_PENDRAII_LCELL_COMB(this, "iname=mux", pins);
    mux->SUM_LUTC_INPUT = "datac";
    mux->TRUTH_TABLE = "0xf0aa";
    // The inverted inputs are inverted back after the multiplexer unless invert_output is true.
    // With high->q at 1 and outclk high, lut_c and comb_out are 0, so io->datain is 1, or 0 when
    // inversion is asked for.
    mux->lut_a = !low->q;
    mux->lut_c = !high->q;
    mux->lut_d = outclk;
    if (is(invert_output, "true"))
        io->datain = mux->comb_out;
    else
        io->datain = !mux->comb_out;

    dqs_padio = io->padio;
    // This output is tapped at the buffer, ahead of the delay control and clock control, so
    // neither delay nor gating affects it.
    dqsundelayedout = io->combout;

    if (is(dqsn_mode, "input")) {
        // Relies on the check above having refused gated_dqs true with DQSN input; the input path
        // would otherwise add a second gating register under the same instance name.
        nbl_assert_check(is(gated_dqs, "false"), 1804, SOURCE);
        TZL_PENDRAII_IO *dqsn = new TZL_PENDRAII_IO(this, "iname=dqsn_io", pins);
        nbl_assert_check(dqsn != nullptr, 1807, SOURCE);
        dqsn->set_morvane_internal_option(frequency_option);
        dqsn->operation_mode = "bidir";
        dqsn->open_drain_output = dqs_open_drain_output.get_value(true);
        // The cell is bidirectional by mode, but an enable of 0 keeps it from ever driving the
        // DQSN pad.
        dqsn->oe = 0;
        dqddioinclk = add_pendraii_style_input_path("dqsn_delay_ctrl", "delayed_dqsn", "dqsn_clkctrl", dqs_delay_ps,
                                                    dqsn->combout);
        dqsn_padio = dqsn->padio;
    }
    dump_hdl(out);
}
