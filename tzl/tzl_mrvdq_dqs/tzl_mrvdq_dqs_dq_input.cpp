// The input side of a data pin (bidir_dq, input_dq) or of the read-valid pin
// (qvld): the input delay chain, the capture register (a flip-flop, a
// double-rate register or none), and behind the double-rate register the
// resynchronisation flip-flops or the phase-alignment pair, the half-rate
// input and the pin's double-rate outputs.
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_port.h"
#include "nbl_post_error.h"
#include "nbl_range.h"
#include "tzl_korveliii.h"
#include "tzl_mrvdq_dqs.h"

namespace {

// The first atom offered wins, and later offers leave the slot alone. A pin with a delay chain
// therefore reports the chain, not the register behind it. A null slot pointer is accepted and
// means that the caller does not want the atom.
void offer_to_slot(NBL_GENERATOR **first_atom, NBL_GENERATOR *atom)
{
    if (first_atom && !*first_atom)
        *first_atom = atom;
}

// Bit u of a port, or the whole (one-bit) port of the read-valid pin.
NBL_PORT &pin_bit(NBL_PORT &port, bool whole, int u) { return whole ? port : port.range(u, u); }

// Drives bit u of an output port, or the whole port.
void drive_bit(NBL_PORT_OUTPUT &port, bool whole, int u, NBL_PORT &source)
{
    // The one-bit port is assigned whole, without selecting a range, and u is then ignored.
    if (whole)
        port = source;
    else
        port.range(u, u) = source;
}

}  // namespace

// Builds the path from the pin towards the core in signal order and leaves by one of four exits:
// single flip-flop, no register, half-rate input, or full-rate high and low outputs. Each exit
// drives only its own output ports. The config, strobe config and divider cells may be null as
// long as the chosen parameters do not need them.
void TZL_MRVDQ_DQS::configure_dq_style_input_path(TZL_MRVDQ_DQS_IO_TYPE kind, NBL_GENERATOR **first_atom,
                                                  TZL_KORVELIII_IO_CONFIG *io_config,
                                                  TZL_KORVELIII_DQS_CONFIG *dqs_config,
                                                  TZL_KORVELIII_IO_CLOCK_DIVIDER *divider, int pin_index, int group)
{
    bool known = kind == IO_TYPE_BIDIR_DQ || kind == IO_TYPE_INPUT_DQ || kind == IO_TYPE_QVLD;
    nbl_assert_check(known, 1899, TZL_MRVDQ_DQS_SOURCE);
    // Returning matters because the port selections below treat any kind other than the two data
    // kinds as the read-valid pin.
    if (!known)
        return;
    // Reports a missing helper cell under the line that needed it. It does not end the method, so
    // the places that use the cell test the pointer again.
    auto needs = [this](const void *cell, int line) { nbl_assert_check(cell != nullptr, line, TZL_MRVDQ_DQS_SOURCE); };

    bool double_rate = is(DQ_INPUT_REG_MODE, "DDIO");
    // Either parameter is enough to ask for phase alignment, and setting both is harmless.
    bool phase_alignment = is(DQ_RESYNC_REG_MODE, "IPA") || is_true(USE_DQ_IPA);
    bool half_rate = is_true(USE_HALF_RATE) || is_true(USE_HALF_RATE_ON_INPUT);
    // The resynchronisation flip-flops and the phase-alignment pair exclude
    // each other: the later stages would read a pair that was never made.
    if (double_rate) {
        // Checked only for double-rate capture, because the other two modes return before either
        // stage is reached.
        bool resync_and_ipa = is(DQ_RESYNC_REG_MODE, "FF") && is_true(USE_DQ_IPA);
        nbl_assert_check(!resync_and_ipa, __LINE__, TZL_MRVDQ_DQS_SOURCE);
        if (resync_and_ipa)
            return;
    }

    bool qvld = kind == IO_TYPE_QVLD;
    int u = pin_index;
    // These references pick the port set for the pin kind once, so the rest of the method is
    // written without regard to kind. Only the bit selection still differs, through the qvld flag.
    NBL_PORT_INPUT &pin_port = kind == IO_TYPE_BIDIR_DQ  ? bidir_dq_input_data_in
                               : kind == IO_TYPE_INPUT_DQ ? input_dq_input_data_in
                                                          : qvld_input_data_in;
    NBL_PORT_OUTPUT &data_output = kind == IO_TYPE_BIDIR_DQ  ? bidir_dq_input_data_out
                                   : kind == IO_TYPE_INPUT_DQ ? input_dq_input_data_out
                                                              : qvld_input_data_out;
    NBL_PORT_INPUT &areset_port = kind == IO_TYPE_BIDIR_DQ  ? bidir_dq_areset
                                  : kind == IO_TYPE_INPUT_DQ ? input_dq_areset
                                                             : qvld_areset;
    NBL_PORT_INPUT &sreset_port = kind == IO_TYPE_BIDIR_DQ  ? bidir_dq_sreset
                                  : kind == IO_TYPE_INPUT_DQ ? input_dq_sreset
                                                             : qvld_sreset;
    // Usage is asked of the whole port, so one connected reset port turns on the reset wiring of
    // each pin of that kind.
    bool areset_used = areset_port.is_used();
    bool sreset_used = sreset_port.is_used();
    // The lambdas delay the bit selection until a connection is really made, so an unused reset
    // port is never indexed.
    auto pin_input = [&]() -> NBL_PORT & { return pin_bit(pin_port, qvld, u); };
    auto areset = [&]() -> NBL_PORT & { return pin_bit(areset_port, qvld, u); };
    auto sreset = [&]() -> NBL_PORT & { return pin_bit(sreset_port, qvld, u); };
    // Two similar conditions serve different ends. This one, true for any mode but NONE, decides
    // whether a power-up level is set. The next one decides whether the reset is wired to the
    // cells, and asks for PRESET or CLEAR by name.
    bool async_reset = !is(DQ_INPUT_REG_ASYNC_MODE, "NONE") && areset_used;
    bool async_connected = areset_used && (is(DQ_INPUT_REG_ASYNC_MODE, "PRESET") || is(DQ_INPUT_REG_ASYNC_MODE, "CLEAR"));
    // The flip-flop takes its power-up level as OFF or ON, while the double-rate cells below are
    // given the parameter text unchanged. Any value other than LOW becomes ON.
    const char *ff_power_up = is(DQ_INPUT_REG_POWER_UP, "LOW") ? "OFF" : "ON";

    TZL_KORVELIII_DELAY_CHAIN *chain = nullptr;
    // The chain's delay comes from the pin's own configuration register, which is why io_config is
    // required here and nowhere else in the method.
    if (is_true(USE_DQ_INPUT_DELAY_CHAIN)) {
        needs(io_config, __LINE__);
        chain = new TZL_KORVELIII_DELAY_CHAIN(this, iname(instance_name(kind, pin_index, "_input_delay_chain_inst")).c_str(), 0);
        offer_to_slot(first_atom, chain);
        chain->datain = pin_input();
        if (io_config)
            chain->delayctrlin = io_config->input_delay_setting;
    }
    // The cast gives both arms of the conditional the same type, so the result is a reference to
    // the real port and not to a temporary. Every capture mode takes its data through this lambda,
    // so the chain is inserted in one place.
    auto capture_source = [&]() -> NBL_PORT & { return chain ? static_cast<NBL_PORT &>(chain->dataout) : pin_input(); };

    if (is(DQ_INPUT_REG_MODE, "FF")) {
        NBL_DFFE *reg = new NBL_DFFE(this, 0);
        reg->set_dffe_instance_name(instance_name(kind, pin_index, "_input_ff_inst"));
        reg->set_morvane_internal_option("FAST_INPUT_REGISTER=ON");
        offer_to_slot(first_atom, reg);
        // Without a reset in use the power-up level is left as the flip-flop has it by default.
        if (async_reset)
            reg->power_up = ff_power_up;
        reg->d = capture_source();
        // The strobe sources use the bus bit of the pin's group, so all pins of a group are
        // captured by the same strobe.
        if (is(DQ_INPUT_REG_CLK_SOURCE, "CORE"))
            reg->clk = dq_input_reg_clk;
        else if (is(DQ_INPUT_REG_CLK_SOURCE, "DQS_BUS"))
            reg->clk = m_dqs_bus_wire->range(group, group);
        else if (is(DQ_INPUT_REG_CLK_SOURCE, "INVERTED_DQS_BUS"))
            reg->clk = !m_dqs_bus_wire->range(group, group);
        if (areset_used) {
            // The reset port is active high while clrn and prn are active low, hence the
            // inversion: areset = 1 gives clrn = 0 and clears the register.
            if (is(DQ_INPUT_REG_ASYNC_MODE, "CLEAR"))
                reg->clrn = !areset();
            else if (is(DQ_INPUT_REG_ASYNC_MODE, "PRESET"))
                reg->prn = !areset();
        }
        if (sreset_used) {
            if (is(DQ_INPUT_REG_SYNC_MODE, "CLEAR")) {
                reg->sclr = sreset();
            } else if (is(DQ_INPUT_REG_SYNC_MODE, "PRESET")) {
                // The synchronous preset is made from a synchronous load of a constant: while
                // sreset is 1, the next clock edge loads adata, which is 1, in place of d.
                reg->sload = sreset();
                reg->adata = 1;
            }
        }
        if (dq_input_reg_clkena.is_used())
            reg->ena = dq_input_reg_clkena;
        drive_bit(data_output, qvld, u, reg->q);
        // Nothing below applies to a single flip-flop, so the high, low and half-rate outputs are
        // not driven in this mode.
        return;
    }
    if (!double_rate) {
        // Any mode other than FF and DDIO passes the pin, delayed if there is a chain, straight to
        // the output with no clock involved.
        drive_bit(data_output, qvld, u, capture_source());
        return;
    }

    // The double-rate capture register.
    TZL_KORVELIII_DDIO_IN *ddio =
        new TZL_KORVELIII_DDIO_IN(this, iname(instance_name(kind, pin_index, "_ddio_in_inst")).c_str(), 0);
    offer_to_slot(first_atom, ddio);
    if (async_reset)
        ddio->power_up = DQ_INPUT_REG_POWER_UP.get_value();
    // This cell takes the reset behaviour as mode parameters with plain areset and sreset inputs,
    // so the inversions and the load trick of the flip-flop branch are not needed.
    ddio->async_mode = DQ_INPUT_REG_ASYNC_MODE.get_value();
    ddio->sync_mode = DQ_INPUT_REG_SYNC_MODE.get_value();
    ddio->use_clkn = DQ_INPUT_REG_USE_CLKN.get_value();
    ddio->datain = capture_source();
    // The complementary clock pair takes precedence over DQ_INPUT_REG_CLK_SOURCE, which is then
    // not consulted. check_capture_clock applies the same precedence, so the two must be changed
    // together.
    if (is_true(DQ_INPUT_REG_USE_CLKN)) {
        ddio->clk = m_dqs_bus_wire->range(group, group);
        ddio->clkn = m_dqsn_bus_wire->range(group, group);
    } else if (is(DQ_INPUT_REG_CLK_SOURCE, "DQS_BUS")) {
        ddio->clk = m_dqs_bus_wire->range(group, group);
    } else if (is(DQ_INPUT_REG_CLK_SOURCE, "INVERTED_DQS_BUS")) {
        ddio->clk = !m_dqs_bus_wire->range(group, group);
    } else if (is(DQ_INPUT_REG_CLK_SOURCE, "CORE")) {
        ddio->clk = dq_input_reg_clk;
    }
    if (async_connected)
        ddio->areset = areset();
    // Connected only when the mode gives the signal a meaning; with any other mode the input stays
    // open even if the port is used.
    if (sreset_used && (is(DQ_INPUT_REG_SYNC_MODE, "PRESET") || is(DQ_INPUT_REG_SYNC_MODE, "CLEAR")))
        ddio->sreset = sreset();
    if (dq_input_reg_clkena.is_used())
        ddio->ena = dq_input_reg_clkena;

    // Resynchronisation into the core clock domain.
    NBL_DFFE *resync_high = nullptr, *resync_low = nullptr;
    // One flip-flop for each half of the double-rate data, both on the same clock and with the
    // same reset, so that the two halves stay in step.
    if (is(DQ_RESYNC_REG_MODE, "FF")) {
        resync_high = new NBL_DFFE(this, 0);
        resync_low = new NBL_DFFE(this, 0);
        resync_high->set_dffe_instance_name(instance_name(kind, pin_index, "_resync_high_ff_inst"));
        resync_low->set_dffe_instance_name(instance_name(kind, pin_index, "_resync_low_ff_inst"));
        // The pair follows the reset mode and power-up level of the capture register, so the
        // stages agree after a reset. It gets neither the synchronous reset nor the clock enable.
        if (async_reset) {
            resync_high->power_up = ff_power_up;
            resync_low->power_up = ff_power_up;
        }
        resync_high->d = ddio->dataouthi;
        resync_low->d = ddio->dataoutlo;
        resync_high->clk = dq_resync_reg_clk;
        resync_low->clk = dq_resync_reg_clk;
        if (areset_used) {
            if (is(DQ_INPUT_REG_ASYNC_MODE, "CLEAR")) {
                resync_high->clrn = !areset();
                resync_low->clrn = !areset();
            } else if (is(DQ_INPUT_REG_ASYNC_MODE, "PRESET")) {
                resync_high->prn = !areset();
                resync_low->prn = !areset();
            }
        }
    }
    TZL_KORVELIII_INPUT_PHASE_ALIGNMENT *ipa[2] = {nullptr, nullptr};  // high, low
    if (!resync_high && phase_alignment) {
        // The strobe configuration register is required only if at least one setting is chosen at
        // run time. With fixed settings a null dqs_config is valid.
        if (is_true(USE_DQ_IPA_PHASECTRLIN) || is(DQ_IPA_INVERT_PHASE, "DYNAMIC") ||
            is(DQ_IPA_ADD_INPUT_CYCLE_DELAY, "DYNAMIC") || is(DQ_IPA_ADD_PHASE_TRANSFER_REG, "DYNAMIC"))
            needs(dqs_config, __LINE__);
        ipa[0] = new TZL_KORVELIII_INPUT_PHASE_ALIGNMENT(
            this, iname(instance_name(kind, pin_index, "_ipa_high_inst")).c_str(), 0);
        ipa[1] = new TZL_KORVELIII_INPUT_PHASE_ALIGNMENT(
            this, iname(instance_name(kind, pin_index, "_ipa_low_inst")).c_str(), 0);
        for (TZL_KORVELIII_INPUT_PHASE_ALIGNMENT *a : ipa)
            a->use_phasectrlin = USE_DQ_IPA_PHASECTRLIN.get_value();
        for (TZL_KORVELIII_INPUT_PHASE_ALIGNMENT *a : ipa)
            a->phase_setting = DQ_IPA_PHASE_SETTING.get_value();
        if (async_reset)
            for (TZL_KORVELIII_INPUT_PHASE_ALIGNMENT *a : ipa)
                a->power_up = DQ_INPUT_REG_POWER_UP.get_value();
        for (TZL_KORVELIII_INPUT_PHASE_ALIGNMENT *a : ipa)
            a->async_mode = DQ_INPUT_REG_ASYNC_MODE.get_value();
        for (TZL_KORVELIII_INPUT_PHASE_ALIGNMENT *a : ipa)
            a->add_input_cycle_delay = DQ_IPA_ADD_INPUT_CYCLE_DELAY.get_value();
        for (TZL_KORVELIII_INPUT_PHASE_ALIGNMENT *a : ipa)
            a->bypass_output_register = DQ_IPA_BYPASS_OUTPUT_REGISTER.get_value();
        for (TZL_KORVELIII_INPUT_PHASE_ALIGNMENT *a : ipa)
            a->add_phase_transfer_reg = DQ_IPA_ADD_PHASE_TRANSFER_REG.get_value();
        for (TZL_KORVELIII_INPUT_PHASE_ALIGNMENT *a : ipa)
            a->invert_phase = DQ_IPA_INVERT_PHASE.get_value();
        // Index 0 carries the high half and index 1 the low half, and the half-rate and output
        // stages below rely on that order.
        ipa[0]->datain = ddio->dataouthi;
        ipa[1]->datain = ddio->dataoutlo;
        for (TZL_KORVELIII_INPUT_PHASE_ALIGNMENT *a : ipa)
            a->clk = dq_ipa_clk;
        // Same rule as for the clock dividers: the delay control is connected for a run-time phase
        // or a non-zero fixed phase. A fixed phase of 0 leaves it open.
        bool delay_control = is_true(USE_DQ_IPA_PHASECTRLIN) || DQ_IPA_PHASE_SETTING.get_value() != 0;
        for (TZL_KORVELIII_INPUT_PHASE_ALIGNMENT *a : ipa) {
            if (delay_control)
                a->delayctrlin = dll_delayctrlin;
        }
        for (TZL_KORVELIII_INPUT_PHASE_ALIGNMENT *a : ipa) {
            if (async_connected)
                a->areset = areset();
        }
        for (TZL_KORVELIII_INPUT_PHASE_ALIGNMENT *a : ipa) {
            // The test does not depend on the cell, so a null register skips the run-time inputs
            // of both cells alike.
            if (!dqs_config)
                break;
            // Each run-time input is tied to its own parameter, so fixed and run-time settings can
            // be mixed freely.
            if (is_true(USE_DQ_IPA_PHASECTRLIN))
                a->phasectrlin = dqs_config->resync_phase_setting;
            if (is(DQ_IPA_INVERT_PHASE, "DYNAMIC"))
                a->phase_invert_in = dqs_config->resync_phase_invert;
            if (is(DQ_IPA_ADD_INPUT_CYCLE_DELAY, "DYNAMIC"))
                a->cycle_delay_ena = dqs_config->input_cycle_delay_setting;
            if (is(DQ_IPA_ADD_PHASE_TRANSFER_REG, "DYNAMIC"))
                a->phase_transfer_ena = dqs_config->ipa_phase_transfer_setting;
        }
    }

    // The half-rate input turns the high and low bits into four bits on the divided clock, so it
    // needs the group's clock divider. The strobe configuration register is needed only for the
    // bypass selection.
    if (half_rate) {
        needs(divider, __LINE__);
        if (is_true(DQ_HALF_RATE_USE_DATAOUTBYPASS))
            needs(dqs_config, __LINE__);
        TZL_KORVELIII_HALF_RATE_INPUT *hr = new TZL_KORVELIII_HALF_RATE_INPUT(
            this, iname(instance_name(kind, pin_index, "_half_rate_input_inst")).c_str(), 0);
        hr->power_up = DQ_INPUT_REG_POWER_UP.get_value();
        hr->async_mode = DQ_INPUT_REG_ASYNC_MODE.get_value();
        hr->use_dataoutbypass = DQ_HALF_RATE_USE_DATAOUTBYPASS.get_value();
        if (ipa[0]) {
            // Bit 1 is the high half and bit 0 the low half, whichever stage supplies them.
            hr->datain.range(1, 1) = ipa[0]->dataout;
            hr->datain.range(0, 0) = ipa[1]->dataout;
        } else {
            hr->datain.range(1, 1) = ddio->dataouthi;
            hr->datain.range(0, 0) = ddio->dataoutlo;
        }
        // The direct input comes from the pin itself, ahead of the delay chain, and not from
        // capture_source.
        hr->direct_data_in = pin_input();
        if (divider)
            hr->clk = divider->clkout;
        if (async_connected)
            hr->areset = areset();
        if (is_true(DQ_HALF_RATE_USE_DATAOUTBYPASS) && dqs_config)
            hr->dataoutbypass = dqs_config->dataoutbypass_setting;
        NBL_PORT_OUTPUT &hr_output = kind == IO_TYPE_BIDIR_DQ  ? bidir_dq_hr_input_data_out
                                     : kind == IO_TYPE_INPUT_DQ ? input_dq_hr_input_data_out
                                                                : qvld_hr_input_data_out;
        // Each data pin owns four neighbouring bits: pin 2 drives bits 8 to 11. The read-valid pin
        // has a port to itself and uses bits 0 to 3.
        int base = qvld ? 0 : 4 * u;
        for (int bit = 3; bit >= 0; --bit)
            hr_output.range(base + bit, base + bit) = hr->dataout.range(bit, bit);
        // The full-rate high and low outputs are not driven when the half-rate input is in use.
        return;
    }

    NBL_PORT_OUTPUT &high_output = kind == IO_TYPE_BIDIR_DQ  ? bidir_dq_input_data_out_high
                                   : kind == IO_TYPE_INPUT_DQ ? input_dq_input_data_out_high
                                                              : qvld_input_data_out_high;
    NBL_PORT_OUTPUT &low_output = kind == IO_TYPE_BIDIR_DQ  ? bidir_dq_input_data_out_low
                                  : kind == IO_TYPE_INPUT_DQ ? input_dq_input_data_out_low
                                                             : qvld_input_data_out_low;
    // The outputs come from the last stage that was built. At most one of the alignment pair and
    // the flip-flop pair exists, so the order of the first two tests does not affect the result.
    if (ipa[0]) {
        drive_bit(high_output, qvld, u, ipa[0]->dataout);
        drive_bit(low_output, qvld, u, ipa[1]->dataout);
    } else if (resync_high) {
        drive_bit(high_output, qvld, u, resync_high->q);
        drive_bit(low_output, qvld, u, resync_low->q);
    } else {
        drive_bit(high_output, qvld, u, ddio->dataouthi);
        drive_bit(low_output, qvld, u, ddio->dataoutlo);
    }
}

// Tests whether the strobe buses that clock the capture registers are driven under the current
// parameters. It returns true when the question does not arise, and false only after posting an
// error that lists the offending settings.
bool TZL_MRVDQ_DQS::check_capture_clock()
{
    const bool flip_flop = is(DQ_INPUT_REG_MODE, "FF");
    const bool double_rate = is(DQ_INPUT_REG_MODE, "DDIO");
    // Without a capture register there is nothing to clock.
    if (!flip_flop && !double_rate)
        return true;
    // Pins are summed over all groups and over the three kinds that configure_dq_style_input_path
    // accepts. A generator with outputs only therefore passes whatever its strobe settings are.
    int captured = 0;
    for (int group = 0; group < NUMBER_OF_DQS.get_value(); ++group)
        for (int kind : {IO_TYPE_BIDIR_DQ, IO_TYPE_INPUT_DQ, IO_TYPE_QVLD})
            captured += number_of_io_of_type_in_subgroup(kind, group);
    if (captured <= 0)
        return true;
    // A group's DQS bus bit is driven by its strobe's delay chain, the DQSN
    // bus by the complementary strobe's.
    const bool with_clkn = double_rate && is_true(DQ_INPUT_REG_USE_CLKN);
    const bool from_bus = with_clkn || is(DQ_INPUT_REG_CLK_SOURCE, "DQS_BUS") ||
                          is(DQ_INPUT_REG_CLK_SOURCE, "INVERTED_DQS_BUS");
    if (!from_bus)
        return true;
    // Collects each unsuitable setting as name=value, for example "USE_DQS=FALSE,
    // USE_DQS_DELAY_CHAIN=FALSE", so that one message shows them all. An empty string means the
    // buses are driven.
    std::string off;
    // All three must be true, as the bus is fed from the end of the strobe's delay chain. The list
    // holds pointers so that the parameters themselves are read, not copies.
    for (NBL_PARAMETER_STRING *setting : {&USE_DQS, &USE_DQS_INPUT_PATH, &USE_DQS_DELAY_CHAIN}) {
        if (!is_true(*setting))
            off += (off.empty() ? "" : ", ") + setting->get_name() + "=" + setting->get_value();
    }
    // The second bus matters only when clkn is used, so a strobe without its complement is
    // accepted otherwise.
    if (with_clkn && !is(DQS_DQSN_MODE, "COMPLEMENTARY"))
        off += (off.empty() ? "" : ", ") + DQS_DQSN_MODE.get_name() + "=" + DQS_DQSN_MODE.get_value();
    if (off.empty())
        return true;
    // The two messages differ in the parameter they quote and in the remedy: leaving the buses
    // takes two changes with the clock pair, but only a new clock source without it. In both, the
    // third argument is the collected list.
    if (with_clkn)
        nbl_post_error(*this,
                       "Parameter error: DQ_INPUT_REG_MODE=%1!s! with DQ_INPUT_REG_USE_CLKN=%2!s! clocks the DQ input "
                       "registers from the DQS and DQSN buses, which are not driven with %3!s!; set USE_DQS, "
                       "USE_DQS_INPUT_PATH and USE_DQS_DELAY_CHAIN to TRUE and DQS_DQSN_MODE to COMPLEMENTARY, or "
                       "DQ_INPUT_REG_USE_CLKN to FALSE and DQ_INPUT_REG_CLK_SOURCE to CORE"
                       "/ETZL_MRVDQ_DQS_CAPTURE_CLOCK_NOT_DRIVEN",
                       DQ_INPUT_REG_MODE.get_value().c_str(), DQ_INPUT_REG_USE_CLKN.get_value().c_str(), off.c_str());
    else
        nbl_post_error(*this,
                       "Parameter error: DQ_INPUT_REG_MODE=%1!s! with DQ_INPUT_REG_CLK_SOURCE=%2!s! clocks the DQ "
                       "input registers from the DQS bus, which is not driven with %3!s!; set USE_DQS, "
                       "USE_DQS_INPUT_PATH and USE_DQS_DELAY_CHAIN to TRUE, or DQ_INPUT_REG_CLK_SOURCE to CORE"
                       "/ETZL_MRVDQ_DQS_CAPTURE_CLOCK_NOT_DRIVEN",
                       DQ_INPUT_REG_MODE.get_value().c_str(), DQ_INPUT_REG_CLK_SOURCE.get_value().c_str(),
                       off.c_str());
    return false;
}
