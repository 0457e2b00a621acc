// DQS generator, Pendra III datapath: the strobe input is the Pendra II
// input path fed straight from the pads (a static delay of 0), the output
// side is built from Korvel III cells: a DDR output cell, an output buffer
// and an output enable that is plain oe, a register holding its complement,
// or, when the disable is extended, a DDR enable cell.
#include <strings.h>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_post_error.h"
#include "tzl_korveliii.h"
#include "tzl_mrvdqs.h"

namespace mrvdqs_pendraiii {

const char *const SOURCE = "tzl/tzl_mrvdqs/tzl_mrvdqs";

bool same_text(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

std::string value_of(const NBL_PARAMETER_STRING &parameter)
{
    return const_cast<NBL_PARAMETER_STRING &>(parameter).get_value(true);
}

}  // namespace mrvdqs_pendraiii

// Differs from the Pendra II check in its delay rules: nothing is looked up or converted,
// dqs_delay_ps is always 0, and parameters that would ask for another delay are errors.
bool TZL_MRVDQS::check_and_compute_pendraiii_subdesign_parameters(std::string &frequency,
                                                                  std::string &oe_async_reset,
                                                                  std::string &oe_sync_reset, std::string &extend_oe,
                                                                  int &period_ps, int &dqs_delay_ps) const
{
    using mrvdqs_pendraiii::same_text;
    using mrvdqs_pendraiii::value_of;
    bool passed = check_and_compute_subdesign_parameters(frequency, oe_async_reset, oe_sync_reset, extend_oe);
    period_ps = 0;
    if (passed && !time_string_to_ps(frequency, period_ps)) {
        nbl_post_error(*this, tzl_mrvdqs_msg::INVALID_INPUT_FREQUENCY, frequency.c_str());
        passed = false;
    }
    dqs_delay_ps = 0;
    // Each row holds a parameter, its present value, whether that value is refused and the value
    // to name in the message. The comparisons are of text, so a chain setting of 00 is refused
    // although it equals 0 as a number.
    const struct {
        const char *name;
        std::string value;
        bool wrong;
        const char *allowed;
    } fixed[] = {
        {"delay_chain_mode", value_of(delay_chain_mode), !same_text(value_of(delay_chain_mode), "static"), "static"},
        {"has_dqs_delay_requirement", value_of(has_dqs_delay_requirement),
         same_text(value_of(has_dqs_delay_requirement), "true"), "false"},
        {"dqs_delay_chain_setting", value_of(dqs_delay_chain_setting),
         !same_text(value_of(dqs_delay_chain_setting), "0"), "0"},
    };
    for (const auto &f : fixed)
        if (f.wrong) {
            // The loop does not stop at the first wrong row, so one run reports all of them, even
            // if the common check has already failed.
            nbl_post_error(*this, tzl_mrvdqs_msg::INVALID_NUMBER2, f.name, f.value.c_str(), f.allowed);
            passed = false;
        }
    std::string dqsn = value_of(dqsn_mode);
    // With gating on, bidir is reported here as a conflict with gating and does not reach the test
    // for supported modes.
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

// Returns the DDR cell's output for the caller to put on the buffer. The resets are connected
// whenever their ports are in use, because async_mode and sync_mode tell the cell what to do with
// them; the clock enable also needs its tie-off parameter to be false.
NBL_PORT &TZL_MRVDQS::add_pendraiii_output_path()
{
    using mrvdqs_pendraiii::same_text;
    TZL_KORVELIII_DDIO_OUT *ddio = new TZL_KORVELIII_DDIO_OUT(this, "iname=ddio_out", number_of_dqs.get_value(true));
    ddio->async_mode = dqs_output_async_reset.get_value(true);
    ddio->sync_mode = dqs_output_sync_reset.get_value(true);
    ddio->power_up = dqs_output_power_up.get_value(true);
    // One output clock drives the cell's three clock inputs.
    ddio->separate_clocks_mode = "true";
    ddio->datainhi = dqs_datain_h;
    ddio->datainlo = dqs_datain_l;
    ddio->clka = outclk;
    ddio->clkb = outclk;
    ddio->clkc = outclk;
    if (outclkena.is_used() && same_text(tie_off_dqs_output_clock_enable.get_value(true), "false"))
        ddio->ena = outclkena;
    if (dqs_areset.is_used())
        ddio->areset = dqs_areset;
    if (dqs_sreset.is_used())
        ddio->sreset = dqs_sreset;
    return ddio->dataout;
}

// Returns the enable in its true sense, 1 for driving, whichever of the three forms is built. The
// registered forms store the complement and invert it again on the way to oe_out_wire, so oe at 1
// is stored as 0 and leaves as 1.
NBL_PORT &TZL_MRVDQS::add_pendraiii_oe_path()
{
    using mrvdqs_pendraiii::same_text;
    const int pins = number_of_dqs.get_value(true);
    NBL_WIRE *oe_out = new NBL_WIRE(this, "oe_out_wire", pins, 0);
    // Any mode other than register passes oe straight through, and the reset, power-up and
    // extension parameters then have no effect.
    if (!same_text(dqs_oe_register_mode.get_value(true), "register")) {
        *oe_out = oe;
        return *oe_out;
    }
    const std::string async_mode = dqs_oe_async_reset.get_value(true);
    const std::string sync_mode = dqs_oe_sync_reset.get_value(true);
    const bool power_up_high = same_text(dqs_oe_power_up.get_value(true), "high");
    if (same_text(extend_oe_disable.get_value(true), "true")) {
        // The cell holds the complement of the enable: its reset modes and
        // power-up are the mirror of those named for the enable.
        auto mirrored = [](const std::string &mode) -> const char * {
            return same_text(mode, "preset") ? "clear" : same_text(mode, "clear") ? "preset" : "none";
        };
        TZL_KORVELIII_DDIO_OE *ddio = new TZL_KORVELIII_DDIO_OE(this, "iname=ddio_oe", pins);
        ddio->async_mode = mirrored(async_mode);
        ddio->sync_mode = mirrored(sync_mode);
        // An enable that is to power up high is stored as low, since dataout is inverted below.
        ddio->power_up = power_up_high ? "low" : "high";
        ddio->oe = !oe;
        ddio->clk = outclk;
        if (dqs_areset.is_used())
            ddio->areset = dqs_areset;
        if (dqs_sreset.is_used())
            ddio->sreset = dqs_sreset;
        if (outclkena.is_used())
            ddio->ena = outclkena;
        *oe_out = !ddio->dataout;
        return *oe_out;
    }
    // The register holds the complement of the enable: a clear mode sets
    // it, a preset mode clears it.
    NBL_DFFE *oe_cell = new NBL_DFFE(this, pins);
    oe_cell->set_dffe_instance_name("oe_cell");
    // OFF starts the register at 0, which the inversion at the end turns into an enable of 1; so a
    // power-up of high needs OFF here.
    oe_cell->power_up = power_up_high ? "OFF" : "ON";
    oe_cell->clk = outclk;
    if (dqs_areset.is_used()) {
        if (same_text(async_mode, "preset"))
            oe_cell->clrn = !dqs_areset;
        else if (same_text(async_mode, "clear"))
            oe_cell->prn = !dqs_areset;
    }
    if (outclkena.is_used() && same_text(tie_off_dqs_oe_clock_enable.get_value(true), "false"))
        oe_cell->ena = outclkena;
    // To clear the enable the stored complement must become 1, which the OR with dqs_sreset does:
    // with oe and dqs_sreset both 1, d is 0 | 1 = 1 and oe_out becomes 0. A preset needs a stored
    // 0 and can use sclr.
    if (dqs_sreset.is_used() && same_text(sync_mode, "clear")) {
        oe_cell->d = (!oe) | dqs_sreset;
    } else if (dqs_sreset.is_used() && same_text(sync_mode, "preset")) {
        oe_cell->sclr = dqs_sreset;
        oe_cell->d = !oe;
    } else {
        oe_cell->d = !oe;
    }
    *oe_out = !oe_cell->q;
    return *oe_out;
}

// On a failed check only the dump is made. Otherwise the input path, the output data and the
// enable are built separately and meet at the pads and the output buffer.
void TZL_MRVDQS::rtl_body_pendraiii(std::ostream &out)
{
    using mrvdqs_pendraiii::same_text;
    using mrvdqs_pendraiii::SOURCE;
    std::string frequency, oe_async_reset, oe_sync_reset, extend_oe;
    int period_ps = 0, dqs_delay_ps = 0;
    if (!check_and_compute_pendraiii_subdesign_parameters(frequency, oe_async_reset, oe_sync_reset, extend_oe,
                                                          period_ps, dqs_delay_ps)) {
        dump_hdl(out);
        return;
    }
    const int pins = number_of_dqs.get_value(true);
    // dqs_padio is both the source of this path and, further down, the target of the buffer's
    // output, so the input path also sees what the generator itself drives. The 0 is the static
    // delay the check has insisted on.
    dqinclk = add_pendraii_style_input_path("dqs_delay_ctrl", "delayed_dqs", "dqs_clkctrl", 0, dqs_padio);

    TZL_KORVELIII_IO_OBUF *buffer = new TZL_KORVELIII_IO_OBUF(this, nullptr, pins);
    nbl_assert_check(buffer != nullptr, 1932, SOURCE);
    buffer->open_drain_output = dqs_open_drain_output.get_value(true);
    NBL_PORT &data = add_pendraiii_output_path();
    // The enable path is built only if the oe port is in use. Without it the buffer gets a
    // constant with one bit set per pin, for 4 pins 1111, and drives all the time.
    if (oe.is_used()) {
        buffer->set_morvane_internal_option("PARAMODULE_GENERATED_TRI=ON");
        buffer->oe = add_pendraiii_oe_path();
    } else {
        buffer->oe = ~MLIB_UINTEGER(0, static_cast<unsigned>(pins));
    }
    buffer->i = data;
    dqs_padio = buffer->o;
    // The undelayed strobe is taken from the pads themselves, ahead of the delay control and clock
    // control.
    if (dqsundelayedout.is_used())
        dqsundelayedout = dqs_padio;
    if (same_text(dqsn_mode.get_value(true), "input")) {
        // The check refuses gating together with DQSN input, and this path depends on that: a
        // second gated input path would reuse the names of the first one's enable wire and
        // register.
        nbl_assert_check(same_text(gated_dqs.get_value(true), "false"), 1963, SOURCE);
        dqddioinclk = add_pendraii_style_input_path("dqsn_delay_ctrl", "delayed_dqsn", "dqsn_clkctrl", 0, dqsn_padio);
    }
    dump_hdl(out);
}
