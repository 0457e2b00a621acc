// The input side of a group's strobe pins: the data output, the DQS delay
// chain, the optional bus-out delay chain and DQS enable (with its control,
// half-rate register and delay chain), and the group's bit of the DQS bus.
#include "nbl_port.h"
#include "nbl_range.h"
#include "tzl_korveliii.h"
#include "tzl_mrvdq_dqs.h"

namespace {

// Offers an atom to the pin's first-element slot.
void offer(NBL_GENERATOR **first_atom, NBL_GENERATOR *atom)
{
    // Only the first atom offered is kept, so the order of the calls decides which cell represents
    // the pin. A null first_atom turns the offer into a no-op.
    if (first_atom && !*first_atom)
        *first_atom = atom;
}

}  // namespace

// Each optional stage takes its source from the last stage built before it, so the sections must
// stay in signal order. generate_subgroup calls this once per group for the strobe, and for the
// complement only in COMPLEMENTARY mode. It runs before configure_output_path on the same slot, so
// an input cell offered here is already in place when the output path gets that slot. For the
// strobe, the slot later becomes the source of the DQ_GROUP assignments.
void TZL_MRVDQ_DQS::configure_dqs_style_input_path(TZL_MRVDQ_DQS_IO_TYPE kind, NBL_GENERATOR **first_atom,
                                                   TZL_KORVELIII_IO_CONFIG *io_config,
                                                   TZL_KORVELIII_DQS_CONFIG *dqs_config,
                                                   TZL_KORVELIII_IO_CLOCK_DIVIDER *divider, int group)
{
    // The return matters as well as the check: the selection below treats every kind other than
    // IO_TYPE_DQS as the complement, so another pin kind would drive the dqsn ports.
    nbl_assert_check(is_dqs_io_type(kind), 1451, TZL_MRVDQ_DQS_SOURCE);
    if (!is_dqs_io_type(kind))
        return;
    bool dqs = kind == IO_TYPE_DQS;
    NBL_PORT_INPUT &pin_input = dqs ? dqs_input_data_in : dqsn_input_data_in;
    NBL_PORT_OUTPUT &data_output = dqs ? dqs_input_data_out : dqsn_input_data_out;
    NBL_PORT_OUTPUT &bus_output = dqs ? dqs_bus_out : dqsn_bus_out;
    // rtl_body creates both bus wires before it generates the first group.
    NBL_WIRE *bus_wire = dqs ? m_dqs_bus_wire : m_dqsn_bus_wire;
    // Options that read a configuration register or the divider need the
    // cell: a caller that made none (the families without them) cannot have
    // them.
    auto needs = [this](const void *cell, int line) { nbl_assert_check(cell != nullptr, line, TZL_MRVDQ_DQS_SOURCE); };

    // This branch only feeds the data output. The strobe path further down reads pin_input
    // directly, so the input delay chain does not shift the strobe that reaches the bus.
    if (data_output.is_used()) {
        if (is_true(USE_DQS_INPUT_DELAY_CHAIN)) {
            needs(io_config, __LINE__);
            TZL_KORVELIII_DELAY_CHAIN *chain = new TZL_KORVELIII_DELAY_CHAIN(
                this, iname(instance_name(kind, group, "_input_delay_chain_inst")).c_str(), 0);
            offer(first_atom, chain);
            chain->datain = pin_input.range(group, group);
            data_output.range(group, group) = chain->dataout;
            if (io_config)
                chain->delayctrlin = io_config->input_delay_setting;
        } else {
            data_output.range(group, group) = pin_input.range(group, group);
        }
    }
    // The bus-out chain, the enable and the bus bit all start from the DQS delay chain. Without it
    // none of them is made, and the slot holds at most the input delay chain.
    if (!is_true(USE_DQS_DELAY_CHAIN))
        return;

    TZL_KORVELIII_DQS_DELAY_CHAIN *delay_chain =
        new TZL_KORVELIII_DQS_DELAY_CHAIN(this, iname(instance_name(kind, group, "_delay_chain_inst")).c_str(), 0);
    offer(first_atom, delay_chain);
    delay_chain->dqs_input_frequency = DQS_INPUT_FREQUENCY.get_value();
    delay_chain->use_phasectrlin = USE_DQS_DELAY_CHAIN_PHASECTRLIN.get_value();
    delay_chain->phase_setting = DQS_DELAY_CHAIN_PHASE_SETTING.get_value();
    delay_chain->delay_buffer_mode = DELAY_BUFFER_MODE.get_value();
    delay_chain->dqs_phase_shift = DQS_PHASE_SHIFT.get_value();
    delay_chain->dqs_offsetctrl_enable = DQS_OFFSETCTRL_ENABLE.get_value();
    delay_chain->dqs_ctrl_latches_enable = DQS_CTRL_LATCHES_ENABLE.get_value();
    delay_chain->strobe_in = pin_input.range(group, group);
    // The delay control is wired only when a phase is selected, either dynamically or by a
    // non-zero fixed setting. With USE_DQS_DELAY_CHAIN_PHASECTRLIN at FALSE, a setting of 0 leaves
    // delayctrlin open, while a setting of 2 connects it. A source other than CORE or DLL also
    // leaves it open.
    if (is_true(USE_DQS_DELAY_CHAIN_PHASECTRLIN) || DQS_DELAY_CHAIN_PHASE_SETTING.get_value() != 0) {
        if (is(DQS_DELAY_CHAIN_DELAYCTRLIN_SOURCE, "CORE"))
            delay_chain->delayctrlin = core_delayctrlin;
        else if (is(DQS_DELAY_CHAIN_DELAYCTRLIN_SOURCE, "DLL"))
            delay_chain->delayctrlin = dll_delayctrlin;
    }
    // A null dqs_config fails the check, and the second test then leaves phasectrlin open instead
    // of dereferencing the pointer. The other configuration inputs in this method follow the same
    // pattern.
    if (is_true(USE_DQS_DELAY_CHAIN_PHASECTRLIN)) {
        needs(dqs_config, __LINE__);
        if (dqs_config)
            delay_chain->phasectrlin = dqs_config->dqs_input_phase_setting;
    }
    if (is_true(DQS_OFFSETCTRL_ENABLE))
        delay_chain->offsetctrlin = offsetctrlin;
    if (is_true(DQS_CTRL_LATCHES_ENABLE))
        delay_chain->dqsupdateen = dqsupdateen;

    // Bus-out delay chain. Group 0 keeps the plain name; a later group
    // carries its number, so that two groups' chains differ.
    TZL_KORVELIII_DELAY_CHAIN *busout_chain = nullptr;
    if (is_true(USE_DQSBUSOUT_DELAY_CHAIN)) {
        needs(dqs_config, __LINE__);
        // No underscore precedes "busout". Group 0 gives the io_type_name text plus
        // "busout_delay_chain_inst", and group 1 puts "_1" between the two.
        std::string name = std::string(io_type_name[kind]) + (group >= 1 ? "_" + std::to_string(group) : "") +
                           "busout_delay_chain_inst";
        busout_chain = new TZL_KORVELIII_DELAY_CHAIN(this, iname(name).c_str(), 0);
        busout_chain->datain = delay_chain->dqsbusout;
        if (dqs_config)
            busout_chain->delayctrlin = dqs_config->dqs_busout_delay_setting;
    }

    TZL_KORVELIII_DQS_ENABLE *enable = nullptr;
    // The enable sits after the optional bus-out chain, so the strobe it gates already carries
    // that delay. Its dqsenable comes from the control cell or, without one, straight from the
    // dqs_enable_in port.
    if (is_true(USE_DQS_ENABLE)) {
        enable = new TZL_KORVELIII_DQS_ENABLE(this, iname(instance_name(kind, group, "_enable_inst")).c_str(), 0);
        if (busout_chain)
            enable->strobe_in = busout_chain->dataout;
        else
            enable->strobe_in = delay_chain->dqsbusout;
        if (is_true(USE_DQS_ENABLE_CTRL)) {
            // Either parameter is enough, so half rate can be chosen for the input side alone.
            bool half_rate = is_true(USE_HALF_RATE) || is_true(USE_HALF_RATE_ON_INPUT);
            TZL_KORVELIII_DDIO_OUT *half_rate_register = nullptr;
            if (half_rate) {
                needs(divider, __LINE__);
                half_rate_register = new TZL_KORVELIII_DDIO_OUT(
                    this, iname(instance_name(kind, group, "_enable_ctrl_hr_ddio_out_inst")).c_str(), 0);
                half_rate_register->power_up = "LOW";
                half_rate_register->separate_clocks_mode = "TRUE";
                half_rate_register->half_rate_mode = "TRUE";
                // The two one-bit inputs are shared by the groups: each
                // group reads them whole.
                half_rate_register->datainhi = dqs_enable_ctrl_hr_datainhi;
                half_rate_register->datainlo = dqs_enable_ctrl_hr_datainlo;
                // All three clocks come from the one divider output. generate_subgroup passes a
                // null divider for the families that is_quillo_ii_gx recognises; the check above
                // then fails and the clocks stay open.
                if (divider) {
                    half_rate_register->clkb = divider->clkout;
                    half_rate_register->clka = divider->clkout;
                    half_rate_register->clkc = divider->clkout;
                }
            }
            TZL_KORVELIII_DQS_ENABLE_CTRL *control = new TZL_KORVELIII_DQS_ENABLE_CTRL(
                this, iname(instance_name(kind, group, "_enable_ctrl_inst")).c_str(), 0);
            control->use_phasectrlin = USE_DQS_ENABLE_CTRL_PHASECTRLIN.get_value();
            control->phase_setting = DQS_ENABLE_CTRL_PHASE_SETTING.get_value();
            control->level_dqs_enable = LEVEL_DQS_ENABLE.get_value();
            control->delay_dqs_enable_by_half_cycle = DELAY_DQS_ENABLE_BY_HALF_CYCLE.get_value();
            control->add_phase_transfer_reg = DQS_ENABLE_CTRL_ADD_PHASE_TRANSFER_REG.get_value();
            control->invert_phase = DQS_ENABLE_CTRL_INVERT_PHASE.get_value();
            // With the half-rate register in place, its output replaces dqs_enable_ctrl_in, which
            // this path then does not read.
            if (half_rate_register)
                control->enable_ctrl_in = half_rate_register->dataout;
            else
                control->enable_ctrl_in = dqs_enable_ctrl_in;
            control->clk = dqs_enable_ctrl_clk;
            // The same phase condition as for the strobe's delay chain, but the source here is the
            // DLL whatever DQS_DELAY_CHAIN_DELAYCTRLIN_SOURCE says.
            if (is_true(USE_DQS_ENABLE_CTRL_PHASECTRLIN) || DQS_ENABLE_CTRL_PHASE_SETTING.get_value() != 0)
                control->delayctrlin = dll_delayctrlin;
            bool phase_port = is_true(USE_DQS_ENABLE_CTRL_PHASECTRLIN);
            // The inversion and transfer settings are passed to the cell as text whatever their
            // value. Only "DYNAMIC" also needs a live signal from the configuration register, so
            // with fixed values and no dynamic phase a null dqs_config passes the check below.
            bool invert_port = is(DQS_ENABLE_CTRL_INVERT_PHASE, "DYNAMIC");
            bool transfer_port = is(DQS_ENABLE_CTRL_ADD_PHASE_TRANSFER_REG, "DYNAMIC");
            if (phase_port || invert_port || transfer_port)
                needs(dqs_config, __LINE__);
            if (dqs_config) {
                if (phase_port)
                    control->phasectrlin = dqs_config->dqs_enable_ctrl_phase_setting;
                if (invert_port)
                    control->phase_invert_in = dqs_config->dqs_enable_ctrl_phase_invert;
                if (transfer_port)
                    control->phase_transfer_ena = dqs_config->dqs_enable_ctrl_phase_transfer;
            }
            TZL_KORVELIII_DELAY_CHAIN *enable_chain = nullptr;
            // This chain delays the enable signal, not the strobe. It exists only behind the
            // control cell: with USE_DQS_ENABLE_CTRL off, USE_DQSENABLE_DELAY_CHAIN is not looked
            // at.
            if (is_true(USE_DQSENABLE_DELAY_CHAIN)) {
                needs(dqs_config, __LINE__);
                enable_chain = new TZL_KORVELIII_DELAY_CHAIN(
                    this, iname(instance_name(kind, group, "enable_delay_chain_inst")).c_str(), 0);
                enable_chain->datain = control->enable_ctrl_out;
                // Only bits 2 to 0 of the control input are driven here, while the input and
                // bus-out chains have theirs assigned whole.
                if (dqs_config)
                    enable_chain->delayctrlin.range(2, 0) = dqs_config->dqs_enable_delay_setting;
            }
            if (enable_chain)
                enable->dqsenable = enable_chain->dataout;
            else
                enable->dqsenable = control->enable_ctrl_out;
        } else {
            enable->dqsenable = dqs_enable_in;
        }
    }

    // The last stage built supplies the bus. With both the bus-out chain and the enable present,
    // the enable is taken, and it already has the chain's output as its strobe. delay_chain is
    // non-null here because of the early return above.
    NBL_PORT &bus_source = enable ? enable->dqsbusout : busout_chain ? busout_chain->dataout : delay_chain->dqsbusout;
    if (bus_output.is_used())
        bus_output.range(group, group) = bus_source;
    // The internal wire is driven even when the bus output port is unused. Each group writes only
    // its own bit, so with two groups, group 1 drives bit 1.
    if (bus_wire)
        bus_wire->range(group, group) = bus_source;
}
