// The dynamic termination control of a receiving pin: oct_in (or the two
// half-rate bits of hr_oct_in) through an optional register stage and two
// optional delay chains to the pin's termination output. In full-rate
// flip-flop mode one flip-flop serves every pin.
#include "nbl_dffe.h"
#include "nbl_post_error.h"
#include "tzl_korveliii.h"
#include "tzl_mrvdq_dqs.h"
#include "tzl_mrvdq_dqs_pins.h"

// rtl_body calls this before generating any group, and a false result ends the generation with no
// HDL written. The condition repeats the one under which generate_subgroup gives the strobe pins a
// termination path, so the two must change together.
bool TZL_MRVDQ_DQS::check_strobe_termination()
{
    // Every group's strobe (and its complement) drives the whole of its
    // one-bit termination output, so only one group can have it.
    const bool strobe_oct = is_true(USE_DQS) && is_true(USE_DYNAMIC_OCT) && is_true(USE_DQS_INPUT_PATH) &&
                            is_true(USE_DQS_OUTPUT_PATH);
    // With two groups and all four parameters true the error is posted. With one group, or with
    // any of the four off, the check passes.
    if (!strobe_oct || NUMBER_OF_DQS.get_value() <= 1)
        return true;
    nbl_post_error(*this,
                   "Parameter error: USE_DYNAMIC_OCT=%1!s! with USE_DQS_INPUT_PATH=%2!s! and USE_DQS_OUTPUT_PATH=%3!s! "
                   "drives dqs_oct_out and dqsn_oct_out from the strobe of every group, but they are single bits and "
                   "NUMBER_OF_DQS is %4!d!; set NUMBER_OF_DQS to 1, or USE_DYNAMIC_OCT, USE_DQS_INPUT_PATH or "
                   "USE_DQS_OUTPUT_PATH to FALSE/ETZL_MRVDQ_DQS_STROBE_TERMINATION_SHARED",
                   USE_DYNAMIC_OCT.get_value().c_str(), USE_DQS_INPUT_PATH.get_value().c_str(),
                   USE_DQS_OUTPUT_PATH.get_value().c_str(), NUMBER_OF_DQS.get_value());
    return false;
}

// Each stage is optional and the next one falls back to the nearest earlier signal, ending at
// oct_in itself. The strobe kinds and the read-valid pin use index only for instance names, or not
// as a port bit at all.
void TZL_MRVDQ_DQS::configure_dynamic_oct_path(TZL_MRVDQ_DQS_IO_TYPE kind, TZL_KORVELIII_DQS_CONFIG *dqs_config,
                                               int index)
{
    // The pin's termination output and its bit (-1: the whole port).
    NBL_PORT_OUTPUT *output = nullptr;
    // Only the two DQ kinds replace this with a bit. Their index counts across groups: with 8
    // bidirectional pins in group 0, pin 3 of group 1 arrives as 8 + 3 = 11 and drives bit 11.
    int bit = -1;
    switch (kind) {
    case IO_TYPE_DQS:
        output = &dqs_oct_out;
        break;
    case IO_TYPE_DQSN:
        output = &dqsn_oct_out;
        break;
    case IO_TYPE_BIDIR_DQ:
        output = &bidir_dq_oct_out;
        bit = index;
        break;
    case IO_TYPE_INPUT_DQ:
        output = &input_dq_oct_out;
        bit = index;
        break;
    case IO_TYPE_QVLD:
        output = &qvld_oct_out;
        break;
    default:
        break;
    }
    // A kind without a termination output is refused before any element;
    // the line tells the element that would have driven it.
    if (!output) {
        // The tests run backwards from the output, so the element nearest the pin decides. With
        // chain 2 off and chain 1 on the result is 6655, whatever OCT_REG_MODE holds.
        int line = is_true(USE_OCT_DELAY_CHAIN2)   ? 6632
                   : is_true(USE_OCT_DELAY_CHAIN1) ? 6655
                   : is(OCT_REG_MODE, "FF")        ? 6678
                   : is(OCT_REG_MODE, "DDIO")      ? 6701
                   : is(OCT_REG_MODE, "OPA")       ? 6724
                                                   : 6747;
        nbl_assert_check(false, line, TZL_MRVDQ_DQS_SOURCE);
        return;
    }
    auto needs = [this](const void *cell, int line) { nbl_assert_check(cell != nullptr, line, TZL_MRVDQ_DQS_SOURCE); };

    bool half_rate_parameter = is_true(USE_HALF_RATE) || is_true(USE_HALF_RATE_ON_OUTPUT);
    bool ff = is(OCT_REG_MODE, "FF"), ddio = is(OCT_REG_MODE, "DDIO"), opa = is(OCT_REG_MODE, "OPA");
    // Half rate needs a register mode as well. If OCT_REG_MODE is none of the three, no half-rate
    // cell is made and oct_in is used even when a half-rate parameter is true.
    bool half_rate = half_rate_parameter && (ff || ddio || opa);

    TZL_KORVELIII_DDIO_OUT *hr = nullptr;
    if (half_rate) {
        hr = new TZL_KORVELIII_DDIO_OUT(this, iname(instance_name(kind, index, "_oct_hr_ddio_out_inst")).c_str(), 0);
        hr->separate_clocks_mode = "TRUE";
        hr->half_rate_mode = "TRUE";
        // Bit 1 of hr_oct_in goes to the high data input and bit 0 to the low one; swapping them
        // would reverse the order of the two half-rate values.
        hr->datainhi = hr_oct_in.range(1, 1);
        hr->datainlo = hr_oct_in.range(0, 0);
        hr->clkb = hr_oct_reg_clk;
        hr->clka = hr_oct_reg_clk;
        hr->clkc = hr_oct_reg_clk;
    }
    auto register_input = [&]() -> NBL_PORT & { return hr ? static_cast<NBL_PORT &>(hr->dataout) : oct_in; };

    NBL_PORT *stage = nullptr;
    if (ff) {
        // m_oct_register is null until the first full-rate pin builds the flip-flop, which then
        // carries that pin's instance name. Later pins, in either group, skip the creation and tap
        // the same q. At half rate each pin has its own half-rate cell, so each also gets its own
        // flip-flop and the member is left alone.
        NBL_DFFE *reg = static_cast<NBL_DFFE *>(m_oct_register);
        if (half_rate_parameter || !reg) {
            reg = new NBL_DFFE(this, 0);
            reg->set_dffe_instance_name(instance_name(kind, index, "_oct_ff_inst"));
            reg->d = register_input();
            reg->clk = oct_reg_clk;
            if (!half_rate_parameter) {
                m_oct_register = reg;
                reg->set_morvane_internal_option("FAST_OCT_REGISTER=ON");
            }
        }
        stage = &reg->q;
    } else if (ddio) {
        TZL_KORVELIII_DDIO_OE *reg =
            new TZL_KORVELIII_DDIO_OE(this, iname(instance_name(kind, index, "_oct_ddio_oe_inst")).c_str(), 0);
        reg->oe = register_input();
        reg->clk = oct_reg_clk;
        stage = &reg->dataout;
    } else if (opa) {
        needs(dqs_config, __LINE__);
        // The name suffix is the same as in DDIO mode. The two modes exclude each other, so one
        // pin does not get both cells.
        TZL_KORVELIII_OUTPUT_PHASE_ALIGNMENT *reg = new TZL_KORVELIII_OUTPUT_PHASE_ALIGNMENT(
            this, iname(instance_name(kind, index, "_oct_ddio_oe_inst")).c_str(), 0);
        reg->operation_mode = "rtena";
        reg->datain.range(0, 0) = register_input();
        reg->clk = oct_reg_clk;
        reg->delayctrlin = dll_delayctrlin;
        if (dqs_config) {
            reg->dqs_config_in_4 = dqs_config->oct_setting_4;
            reg->dqs_config_in_3 = dqs_config->oct_setting_3;
        }
        stage = &reg->dataout;
    }
    // Without a register stage this is oct_in, so the delay chains or the output take the port
    // directly.
    auto stage_output = [&]() -> NBL_PORT & { return stage ? *stage : oct_in; };

    TZL_KORVELIII_DELAY_CHAIN *first = nullptr, *second = nullptr;
    if (is_true(USE_OCT_DELAY_CHAIN1)) {
        needs(dqs_config, __LINE__);
        first = new TZL_KORVELIII_DELAY_CHAIN(this, iname(instance_name(kind, index, "_oct_delay_chain1_inst")).c_str(), 0);
        first->datain = stage_output();
        if (dqs_config)
            first->delayctrlin = dqs_config->oct_delay_setting1;
    }
    if (is_true(USE_OCT_DELAY_CHAIN2)) {
        needs(dqs_config, __LINE__);
        second = new TZL_KORVELIII_DELAY_CHAIN(this, iname(instance_name(kind, index, "_oct_delay_chain2_inst")).c_str(), 0);
        // With both chains on, their delays add in series. With chain 2 alone, it takes the
        // register stage or oct_in.
        if (first)
            second->datain = first->dataout;
        else
            second->datain = stage_output();
        // Chain 2 has only bits 2 to 0 of its control driven, whereas chain 1 has the whole input
        // assigned.
        if (dqs_config)
            second->delayctrlin.range(2, 0) = dqs_config->oct_delay_setting2;
    }
    // Even when the flip-flop is shared, each pin has its own delay chains and its own output
    // connection. A bit of -1 selects the whole port, as the one-bit strobe and read-valid outputs
    // need.
    if (second)
        drive_bit_or_whole(*output, bit, second->dataout);
    else if (first)
        drive_bit_or_whole(*output, bit, first->dataout);
    else
        drive_bit_or_whole(*output, bit, stage_output());
}
