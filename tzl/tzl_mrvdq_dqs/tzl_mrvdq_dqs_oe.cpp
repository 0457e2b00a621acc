// The output-enable side of an output-capable pin. Inside the path the
// enable travels inverted: each register stage holds the complement, with
// its power-up level and reset modes swapped to match, and the pin's
// output receives the complement of the last stage, so that outside the
// enable powers up and resets to the levels the user set.
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "tzl_korveliii.h"
#include "tzl_mrvdq_dqs.h"
#include "tzl_mrvdq_dqs_pins.h"

namespace {

// The atom's reset mode that gives the user's mode on the complement.
std::string swapped_mode(NBL_PARAMETER_STRING &mode, bool clear, bool preset)
{
    // Clear is tested first, but the callers derive both flags from one mode text compared with
    // CLEAR and PRESET, so at most one is set. With neither flag the text passes unchanged: NONE
    // stays NONE.
    if (clear)
        return "PRESET";
    if (preset)
        return "CLEAR";
    return mode.get_value();
}

}  // namespace

// The path grows from the enable port towards the pin: an optional half-rate stage, one register
// stage chosen by the mode, then up to two delay chains. Each part may be absent, so the parts are
// linked through pointers and the lambdas pick whichever source exists. The complement is taken
// once on entry and once at the pin; a change that adds or drops either one turns the enable's
// polarity round.
void TZL_MRVDQ_DQS::configure_oe_path(TZL_MRVDQ_DQS_IO_TYPE kind, TZL_KORVELIII_IO_CONFIG *io_config,
                                      TZL_KORVELIII_DQS_CONFIG *dqs_config, int index)
{
    TZL_MRVDQ_DQS_PIN_PORTS pin = output_pin_ports(*this, kind);
    nbl_assert_check(pin.oe_in != nullptr, 4536, TZL_MRVDQ_DQS_SOURCE);
    if (!pin.oe_in)
        return;
    auto needs = [this](const void *cell, int line) { nbl_assert_check(cell != nullptr, line, TZL_MRVDQ_DQS_SOURCE); };

    bool strobe = is_dqs_io_type(kind);
    NBL_PARAMETER_STRING &mode = strobe ? DQS_OE_REG_MODE : DQ_OE_REG_MODE;
    NBL_PARAMETER_STRING &power_up = strobe ? DQS_OE_REG_POWER_UP : DQ_OE_REG_POWER_UP;
    NBL_PARAMETER_STRING &async_mode = strobe ? DQS_OE_REG_ASYNC_MODE : DQ_OE_REG_ASYNC_MODE;
    NBL_PARAMETER_STRING &sync_mode = strobe ? DQS_OE_REG_SYNC_MODE : DQ_OE_REG_SYNC_MODE;
    bool chain1 = is_true(strobe ? USE_DQS_OE_DELAY_CHAIN1 : USE_DQ_OE_DELAY_CHAIN1);
    bool chain2 = is_true(strobe ? USE_DQS_OE_DELAY_CHAIN2 : USE_DQ_OE_DELAY_CHAIN2);
    NBL_PORT_INPUT &reg_clk = strobe ? dqs_output_reg_clk : dq_output_reg_clk;
    NBL_PORT_INPUT &reg_clkena = strobe ? dqs_output_reg_clkena : dq_output_reg_clkena;
    NBL_PORT_INPUT &hr_clk = strobe ? dqs_hr_output_reg_clk : dq_hr_output_reg_clk;
    bool half_rate = is_true(USE_HALF_RATE) || is_true(USE_HALF_RATE_ON_OUTPUT);
    bool ff = is(mode, "FF"), ddio = is(mode, "DDIO"), opa = is(mode, "OPA");

    // A DM pin has index -1, which selects whole ports, and takes half-rate bits 1 and 0. Other
    // pins take two bits each: index 3 gives hr_high 7, so bits 7 and 6.
    int bit_index = kind == IO_TYPE_DM ? -1 : index;
    int reset_index = output_reset_index(kind, index);
    int hr_high = kind == IO_TYPE_DM ? 1 : 2 * index + 1;
    bool reset_used = strobe ? dqs_areset_is_used(kind) : output_dq_areset_is_used(kind);
    bool sreset_used = pin.sreset->is_used();
    bool async_clear = is(async_mode, "CLEAR"), async_preset = is(async_mode, "PRESET");
    bool sync_clear = is(sync_mode, "CLEAR"), sync_preset = is(sync_mode, "PRESET");
    // The power-up level is passed on only when an asynchronous mode is set and the reset is in
    // use; otherwise the atom keeps its own default.
    bool power_up_set = !is(async_mode, "NONE") && reset_used;
    const char *atom_power_up = is(power_up, "LOW") ? "HIGH" : "LOW";
    auto enable = [&]() -> NBL_PORT & { return bit_or_whole(*pin.oe_in, bit_index); };
    auto areset = [&]() -> NBL_PORT & { return bit_or_whole(*pin.areset, reset_index); };
    auto sreset = [&]() -> NBL_PORT & { return bit_or_whole(*pin.sreset, reset_index); };

    TZL_KORVELIII_DDIO_OUT *hr = nullptr;
    // Built only when a register stage follows to take its output. With any other mode
    // stage_output() starts from the full-rate enable, and this atom would feed nothing.
    if (half_rate && (ff || ddio || opa)) {
        hr = new TZL_KORVELIII_DDIO_OUT(this, iname(instance_name(kind, index, "_oe_hr_ddio_out_inst")).c_str(), 0);
        if (power_up_set)
            hr->power_up = atom_power_up;
        hr->async_mode = swapped_mode(async_mode, async_clear, async_preset);
        hr->separate_clocks_mode = "TRUE";
        hr->half_rate_mode = "TRUE";
        // Both halves are inverted here, so register_input() hands dataout on as it is; a second
        // inversion there would undo this one.
        hr->datainhi = !pin.hr_oe_in->range(hr_high, hr_high);
        hr->datainlo = !pin.hr_oe_in->range(hr_high - 1, hr_high - 1);
        hr->clkb = hr_clk;
        hr->clka = hr_clk;
        hr->clkc = hr_clk;
        if (reset_used && (async_clear || async_preset))
            hr->areset = areset();
    }
    auto register_input = [&]() -> NBL_PORT & { return hr ? static_cast<NBL_PORT &>(hr->dataout) : !enable(); };

    NBL_PORT *stage = nullptr;
    if (ff) {
        NBL_DFFE *reg = new NBL_DFFE(this, 0);
        reg->set_dffe_instance_name(instance_name(kind, index, "_oe_ff_inst"));
        // The register holds the complement: a user level of HIGH needs a stored 0, hence OFF.
        if (power_up_set)
            reg->power_up = is(power_up, "HIGH") ? "OFF" : "ON";
        if (!half_rate)
            reg->set_morvane_internal_option("FAST_OUTPUT_ENABLE_REGISTER=ON");
        reg->d = register_input();
        reg->clk = reg_clk;
        // An enable preset to 1 is a stored 0, so PRESET drives the clear input and CLEAR the
        // preset input. clrn and prn act on a low level, which is why the reset is inverted.
        if (reset_used) {
            if (async_preset)
                reg->clrn = !areset();
            else if (async_clear)
                reg->prn = !areset();
        }
        if (sreset_used) {
            // The same swap for the synchronous reset: PRESET clears the register, while CLEAR
            // loads the constant 1 through sload and adata, which reaches the pin as 0.
            if (sync_preset) {
                reg->sclr = sreset();
            } else if (sync_clear) {
                reg->sload = sreset();
                reg->adata = 1;
            }
        }
        if (reg_clkena.is_used())
            reg->ena = reg_clkena;
        stage = &reg->q;
    } else if (ddio) {
        TZL_KORVELIII_DDIO_OE *reg =
            new TZL_KORVELIII_DDIO_OE(this, iname(instance_name(kind, index, "_oe_ddio_oe_inst")).c_str(), 0);
        if (power_up_set)
            reg->power_up = atom_power_up;
        reg->async_mode = swapped_mode(async_mode, async_clear, async_preset);
        reg->sync_mode = swapped_mode(sync_mode, sync_clear, sync_preset);
        reg->oe = register_input();
        reg->clk = reg_clk;
        if (reset_used && (async_clear || async_preset))
            reg->areset = areset();
        if (sreset_used && (sync_clear || sync_preset))
            reg->sreset = sreset();
        if (reg_clkena.is_used())
            reg->ena = reg_clkena;
        stage = &reg->dataout;
    } else if (opa) {
        // The check covers a missing dqs_config; the connections taken from it further down have
        // their own null tests, so a null pointer is not followed.
        needs(dqs_config, __LINE__);
        TZL_KORVELIII_OUTPUT_PHASE_ALIGNMENT *reg = new TZL_KORVELIII_OUTPUT_PHASE_ALIGNMENT(
            this, iname(instance_name(kind, index, "_oe_opa_inst")).c_str(), 0);
        reg->operation_mode = "oe";
        if (power_up_set)
            reg->power_up = atom_power_up;
        reg->async_mode = swapped_mode(async_mode, async_clear, async_preset);
        reg->sync_mode = swapped_mode(sync_mode, sync_clear, sync_preset);
        reg->dynamic_mode_2 = "DYNAMIC";
        reg->dynamic_mode_3 = "DYNAMIC";
        reg->dynamic_mode_1 = "DYNAMIC";
        reg->dqs_mode = strobe ? "TRUE" : "FALSE";
        // The enable is a single bit and enters on bit 0; bit 1 of the two-bit input is tied low.
        reg->datain.range(1, 1) = 0;
        reg->datain.range(0, 0) = register_input();
        reg->clk = reg_clk;
        reg->delayctrlin = dll_delayctrlin;
        if (dqs_config) {
            reg->dqs_config_in_1 = strobe ? dqs_config->dqs_output_setting_1 : dqs_config->dq_output_setting_1;
            reg->dqs_config_in_2 = strobe ? dqs_config->dqs_output_setting_2 : dqs_config->dq_output_setting_2;
        }
        if (reset_used && (async_clear || async_preset))
            reg->areset = areset();
        if (sreset_used && (sync_clear || sync_preset))
            reg->sreset = sreset();
        if (reg_clkena.is_used())
            reg->clkena = reg_clkena;
        if (dqs_config) {
            reg->dqs_config_in_4 = dqs_config->output_setting_4;
            reg->dqs_config_in_3 = dqs_config->output_setting_3;
        }
        stage = &reg->dataout;
    }
    // With no register stage the enable is still inverted before a delay chain, to match the
    // inversion after it.
    auto stage_output = [&]() -> NBL_PORT & { return stage ? *stage : !enable(); };

    TZL_KORVELIII_DELAY_CHAIN *first = nullptr, *second = nullptr;
    if (chain1) {
        needs(io_config, __LINE__);
        first = new TZL_KORVELIII_DELAY_CHAIN(this, iname(instance_name(kind, index, "_oe_delay_chain1_inst")).c_str(), 0);
        first->datain = stage_output();
        if (io_config)
            first->delayctrlin = io_config->output_delay_setting1;
    }
    if (chain2) {
        needs(io_config, __LINE__);
        second = new TZL_KORVELIII_DELAY_CHAIN(this, iname(instance_name(kind, index, "_oe_delay_chain2_inst")).c_str(), 0);
        if (first)
            second->datain = first->dataout;
        else
            second->datain = stage_output();
        if (io_config)
            second->delayctrlin.range(2, 0) = io_config->output_delay_setting2;
    }
    // The last element present drives the pin. An enable of 1 enters as 0, passes the stages as 0
    // and leaves as 1. With no element at all nothing was inverted, so the enable goes straight
    // through.
    if (second)
        drive_bit_or_whole(*pin.oe_out, bit_index, !second->dataout);
    else if (first)
        drive_bit_or_whole(*pin.oe_out, bit_index, !first->dataout);
    else if (stage)
        drive_bit_or_whole(*pin.oe_out, bit_index, !*stage);
    else
        drive_bit_or_whole(*pin.oe_out, bit_index, enable());
}
