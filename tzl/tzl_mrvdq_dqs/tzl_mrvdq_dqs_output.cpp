// The output side of an output-capable pin: the half-rate pair, one
// register stage (flip-flop, double-rate register or output phase
// alignment), two optional delay chains and the pin's output bit.
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "tzl_korveliii.h"
#include "tzl_mrvdq_dqs.h"
#include "tzl_mrvdq_dqs_pins.h"

// Turns a pin kind into pointers to the generator's own ports, so that the path builders need no
// switch of their own. The pointers refer into g and are valid only while it lives. A kind without
// a case leaves them null, which callers test through data_in or oe_in before touching the rest.
TZL_MRVDQ_DQS_PIN_PORTS output_pin_ports(TZL_MRVDQ_DQS &g, int kind)
{
    TZL_MRVDQ_DQS_PIN_PORTS p;
// Token pasting builds the member names from the prefix: dqs gives g.dqs_output_data_in,
// g.dqs_oe_in and so on. A new kind therefore needs ports named after this same pattern.
#define TZL_MRVDQ_DQS_PIN(k, prefix)                                                                                  \
    case k:                                                                                                            \
        p.data_in = &g.prefix##_output_data_in;                                                                        \
        p.data_in_high = &g.prefix##_output_data_in_high;                                                              \
        p.data_in_low = &g.prefix##_output_data_in_low;                                                                \
        p.hr_data_in = &g.prefix##_hr_output_data_in;                                                                  \
        p.data_out = &g.prefix##_output_data_out;                                                                      \
        p.areset = &g.prefix##_areset;                                                                                 \
        p.sreset = &g.prefix##_sreset;                                                                                 \
        p.oe_in = &g.prefix##_oe_in;                                                                                   \
        p.hr_oe_in = &g.prefix##_hr_oe_in;                                                                             \
        p.oe_out = &g.prefix##_oe_out;                                                                                 \
        break;
    switch (kind) {
        TZL_MRVDQ_DQS_PIN(IO_TYPE_DQS, dqs)
        TZL_MRVDQ_DQS_PIN(IO_TYPE_DQSN, dqsn)
        TZL_MRVDQ_DQS_PIN(IO_TYPE_BIDIR_DQ, bidir_dq)
        TZL_MRVDQ_DQS_PIN(IO_TYPE_OUTPUT_DQ, output_dq)
        TZL_MRVDQ_DQS_PIN(IO_TYPE_DM, dm)
        TZL_MRVDQ_DQS_PIN(IO_TYPE_DK, dk)
        TZL_MRVDQ_DQS_PIN(IO_TYPE_DKN, dkn)
    default:
        break;
    }
#undef TZL_MRVDQ_DQS_PIN
    return p;
}

// The result is meant for bit_or_whole(), where -1 takes the whole port. With NUMBER_OF_DQS at 1 a
// strobe pin gives -1, with 4 the pin of group 2 gives 2, and a DQ pin gives its own index.
int TZL_MRVDQ_DQS::output_reset_index(int kind, int index)
{
    // The strobe pins' reset ports carry a bit a group: with one group the
    // one-bit port is taken whole, with more the group's bit.
    if (is_dqs_io_type(kind))
        return NUMBER_OF_DQS.get_value() > 1 ? index : -1;
    return kind == IO_TYPE_DM ? -1 : index;
}

// Data flows through the optional parts in the order they are built here, and each part takes its
// input from the last one present. Unlike the enable path nothing is inverted, so power-up levels
// and reset modes pass to the atoms as the user set them. first_atom returns the earliest register
// stage or delay chain, unless the caller had already filled it.
void TZL_MRVDQ_DQS::configure_output_path(TZL_MRVDQ_DQS_IO_TYPE kind, NBL_GENERATOR *&first_atom,
                                          TZL_KORVELIII_IO_CONFIG *io_config, TZL_KORVELIII_DQS_CONFIG *dqs_config,
                                          int index)
{
    TZL_MRVDQ_DQS_PIN_PORTS pin = output_pin_ports(*this, kind);
    // A kind without ports has null pointers throughout, and the return stops before the sreset
    // test below would follow one.
    nbl_assert_check(pin.data_in != nullptr, 2840, TZL_MRVDQ_DQS_SOURCE);
    if (!pin.data_in)
        return;
    auto needs = [this](const void *cell, int line) { nbl_assert_check(cell != nullptr, line, TZL_MRVDQ_DQS_SOURCE); };
    // Only the first offer to an empty first_atom counts. As the register is created before chain
    // 1 and chain 1 before chain 2, the element nearest the data wins; the half-rate atoms are not
    // offered.
    auto offer = [&first_atom](NBL_GENERATOR *element) {
        if (!first_atom)
            first_atom = element;
    };

    bool strobe = is_dqs_io_type(kind);
    NBL_PARAMETER_STRING &mode = strobe ? DQS_OUTPUT_REG_MODE : DQ_OUTPUT_REG_MODE;
    NBL_PARAMETER_STRING &power_up = strobe ? DQS_OUTPUT_REG_POWER_UP : DQ_OUTPUT_REG_POWER_UP;
    NBL_PARAMETER_STRING &async_mode = strobe ? DQS_OUTPUT_REG_ASYNC_MODE : DQ_OUTPUT_REG_ASYNC_MODE;
    NBL_PARAMETER_STRING &sync_mode = strobe ? DQS_OUTPUT_REG_SYNC_MODE : DQ_OUTPUT_REG_SYNC_MODE;
    bool chain1 = is_true(strobe ? USE_DQS_OUTPUT_DELAY_CHAIN1 : USE_DQ_OUTPUT_DELAY_CHAIN1);
    bool chain2 = is_true(strobe ? USE_DQS_OUTPUT_DELAY_CHAIN2 : USE_DQ_OUTPUT_DELAY_CHAIN2);
    NBL_PORT_INPUT &reg_clk = strobe ? dqs_output_reg_clk : dq_output_reg_clk;
    NBL_PORT_INPUT &reg_clkena = strobe ? dqs_output_reg_clkena : dq_output_reg_clkena;
    NBL_PORT_INPUT &hr_clk = strobe ? dqs_hr_output_reg_clk : dq_hr_output_reg_clk;
    bool half_rate = is_true(USE_HALF_RATE) || is_true(USE_HALF_RATE_ON_OUTPUT);
    bool ff = is(mode, "FF"), ddio = !ff && is(mode, "DDIO"), opa = !ff && !ddio && is(mode, "OPA");

    int data_index = kind == IO_TYPE_DM ? -1 : index;
    int reset_index = output_reset_index(kind, index);
    // Four half-rate bits a pin; the strobe pins' index is their group.
    int base = kind == IO_TYPE_DM ? 0 : 4 * index;
    bool areset_used = strobe ? dqs_areset_is_used(kind) : output_dq_areset_is_used(kind);
    bool sreset_used = pin.sreset->is_used();
    bool power_up_copied = !is(async_mode, "NONE") && areset_used;
    // The connection asks this pin's own reset port, while the power-up level above goes by
    // areset_used, so keep the two conditions apart.
    bool async_connected = pin.areset->is_used() && (is(async_mode, "PRESET") || is(async_mode, "CLEAR"));
    bool sync_connected = sreset_used && (is(sync_mode, "PRESET") || is(sync_mode, "CLEAR"));
    auto data = [&]() -> NBL_PORT & { return bit_or_whole(*pin.data_in, data_index); };
    auto areset = [&]() -> NBL_PORT & { return bit_or_whole(*pin.areset, reset_index); };
    auto sreset = [&]() -> NBL_PORT & { return bit_or_whole(*pin.sreset, reset_index); };

    // Half-rate pair: four bits of a pin folded to two.
    TZL_KORVELIII_DDIO_OUT *hr_pair[2] = {nullptr, nullptr};
    // Flip-flop mode takes the single full-rate data bit, so no pair is built for it even when
    // half rate is on.
    if (half_rate && (ddio || opa)) {
        hr_pair[0] = new TZL_KORVELIII_DDIO_OUT(
            this, iname(instance_name(kind, index, "_output_hr_ddio_out_high_inst")).c_str(), 0);
        hr_pair[1] = new TZL_KORVELIII_DDIO_OUT(
            this, iname(instance_name(kind, index, "_output_hr_ddio_out_low_inst")).c_str(), 0);
        for (TZL_KORVELIII_DDIO_OUT *a : hr_pair)
            if (power_up_copied)
                a->power_up = power_up.get_value();
        for (TZL_KORVELIII_DDIO_OUT *a : hr_pair)
            a->async_mode = async_mode.get_value();
        for (TZL_KORVELIII_DDIO_OUT *a : hr_pair)
            a->separate_clocks_mode = "TRUE";
        for (TZL_KORVELIII_DDIO_OUT *a : hr_pair)
            a->half_rate_mode = "TRUE";
        // The high atom folds the upper two bits and the low atom the lower two. For index 1 base
        // is 4: bits 7 and 6 go to the high atom, 5 and 4 to the low one, with the odd bit on
        // datainhi.
        hr_pair[0]->datainhi = pin.hr_data_in->range(base + 3, base + 3);
        hr_pair[0]->datainlo = pin.hr_data_in->range(base + 2, base + 2);
        hr_pair[1]->datainhi = pin.hr_data_in->range(base + 1, base + 1);
        hr_pair[1]->datainlo = pin.hr_data_in->range(base, base);
        for (TZL_KORVELIII_DDIO_OUT *a : hr_pair) {
            a->clkb = hr_clk;
            a->clka = hr_clk;
            a->clkc = hr_clk;
        }
        for (TZL_KORVELIII_DDIO_OUT *a : hr_pair)
            if (async_connected)
                a->areset = areset();
    }

    NBL_PORT *stage = nullptr;  // the register stage's output
    if (ff) {
        NBL_DFFE *reg = new NBL_DFFE(this, 0);
        reg->set_dffe_instance_name(instance_name(kind, index, "_output_ff_inst"));
        reg->set_morvane_internal_option("FAST_OUTPUT_REGISTER=ON");
        offer(reg);
        // The level is given as the flip-flop's ON or OFF: LOW becomes OFF, anything else ON. The
        // register stores the data itself, so HIGH and LOW map the other way round from the enable
        // path.
        if (power_up_copied)
            reg->power_up = is(power_up, "LOW") ? "OFF" : "ON";
        reg->d = data();
        reg->clk = reg_clk;
        if (pin.areset->is_used()) {
            // clrn and prn act on a low level, so the user's reset is inverted on the way in.
            // Other modes leave both inputs unconnected.
            if (is(async_mode, "CLEAR"))
                reg->clrn = !areset();
            else if (is(async_mode, "PRESET"))
                reg->prn = !areset();
        }
        if (sreset_used) {
            // A synchronous preset is made as a load: while sreset is high, sload brings in adata,
            // fixed at 1.
            if (is(sync_mode, "CLEAR")) {
                reg->sclr = sreset();
            } else if (is(sync_mode, "PRESET")) {
                reg->sload = sreset();
                reg->adata = 1;
            }
        }
        if (reg_clkena.is_used())
            reg->ena = reg_clkena;
        stage = &reg->q;
    } else if (ddio) {
        TZL_KORVELIII_DDIO_OUT *reg =
            new TZL_KORVELIII_DDIO_OUT(this, iname(instance_name(kind, index, "_output_ddio_out_inst")).c_str(), 0);
        offer(reg);
        if (power_up_copied)
            reg->power_up = power_up.get_value();
        reg->async_mode = async_mode.get_value();
        reg->sync_mode = sync_mode.get_value();
        reg->separate_clocks_mode = "TRUE";
        reg->half_rate_mode = "FALSE";
        // Both pointers of the pair are set together, so testing the first is enough. Without the
        // pair the two data bits come from the full-rate high and low ports.
        if (hr_pair[0]) {
            reg->datainhi = hr_pair[0]->dataout;
            reg->datainlo = hr_pair[1]->dataout;
        } else {
            reg->datainhi = bit_or_whole(*pin.data_in_high, data_index);
            reg->datainlo = bit_or_whole(*pin.data_in_low, data_index);
        }
        reg->clkb = reg_clk;
        reg->clka = reg_clk;
        reg->clkc = reg_clk;
        if (async_connected)
            reg->areset = areset();
        if (sync_connected)
            reg->sreset = sreset();
        if (reg_clkena.is_used())
            reg->ena = reg_clkena;
        stage = &reg->dataout;
    } else if (opa) {
        needs(dqs_config, __LINE__);
        TZL_KORVELIII_OUTPUT_PHASE_ALIGNMENT *reg = new TZL_KORVELIII_OUTPUT_PHASE_ALIGNMENT(
            this, iname(instance_name(kind, index, "_output_opa_inst")).c_str(), 0);
        offer(reg);
        reg->operation_mode = half_rate ? "ddio_out" : "output";
        if (power_up_copied)
            reg->power_up = power_up.get_value();
        reg->async_mode = async_mode.get_value();
        reg->sync_mode = sync_mode.get_value();
        reg->dynamic_mode_2 = "DYNAMIC";
        reg->dynamic_mode_3 = "DYNAMIC";
        reg->dynamic_mode_1 = "DYNAMIC";
        reg->dqs_mode = strobe ? "TRUE" : "FALSE";
        // Bit 1 carries the high half and bit 0 the low half, from the pair or from the full-rate
        // ports alike.
        if (hr_pair[0]) {
            reg->datain.range(1, 1) = hr_pair[0]->dataout;
            reg->datain.range(0, 0) = hr_pair[1]->dataout;
        } else {
            reg->datain.range(1, 1) = bit_or_whole(*pin.data_in_high, data_index);
            reg->datain.range(0, 0) = bit_or_whole(*pin.data_in_low, data_index);
        }
        reg->clk = reg_clk;
        reg->delayctrlin = dll_delayctrlin;
        if (dqs_config) {
            reg->dqs_config_in_1 = strobe ? dqs_config->dqs_output_setting_1 : dqs_config->dq_output_setting_1;
            reg->dqs_config_in_2 = strobe ? dqs_config->dqs_output_setting_2 : dqs_config->dq_output_setting_2;
        }
        if (async_connected)
            reg->areset = areset();
        if (sync_connected)
            reg->sreset = sreset();
        if (reg_clkena.is_used())
            reg->clkena = reg_clkena;
        if (dqs_config) {
            reg->dqs_config_in_4 = dqs_config->output_setting_4;
            reg->dqs_config_in_3 = dqs_config->output_setting_3;
        }
        // config_select is read back from the atom and is not set in this function. The I/O
        // settings are connected only when it differs from NONE, and io_config is required for
        // this stage only then.
        if (!is(reg->config_select, "NONE")) {
            needs(io_config, __LINE__);
            if (io_config) {
                reg->io_config_in_1 = io_config->opa_setting_1;
                reg->io_config_in_2 = io_config->opa_setting_2;
            }
        }
        stage = &reg->dataout;
    }

    // Without a register stage the plain data bit goes on, to the first delay chain present or
    // straight to the pin.
    auto stage_or_data = [&]() -> NBL_PORT & { return stage ? *stage : data(); };
    TZL_KORVELIII_DELAY_CHAIN *first = nullptr, *second = nullptr;
    if (chain1) {
        needs(io_config, __LINE__);
        first = new TZL_KORVELIII_DELAY_CHAIN(this, iname(instance_name(kind, index, "_output_delay_chain1_inst")).c_str(), 0);
        offer(first);
        first->datain = stage_or_data();
        if (io_config)
            first->delayctrlin = io_config->output_delay_setting1;
    }
    if (chain2) {
        needs(io_config, __LINE__);
        second = new TZL_KORVELIII_DELAY_CHAIN(this, iname(instance_name(kind, index, "_output_delay_chain2_inst")).c_str(), 0);
        offer(second);
        if (first)
            second->datain = first->dataout;
        else
            second->datain = stage_or_data();
        // Only bits 2 to 0 of the second chain's control are driven from its setting; the first
        // chain's control is assigned whole.
        if (io_config)
            second->delayctrlin.range(2, 0) = io_config->output_delay_setting2;
    }
    // The last element of the path drives the pin. With neither chain nor register the data input
    // is wired directly to the output, and first_atom stays as the caller left it.
    if (second)
        drive_bit_or_whole(*pin.data_out, data_index, second->dataout);
    else if (first)
        drive_bit_or_whole(*pin.data_out, data_index, first->dataout);
    else
        drive_bit_or_whole(*pin.data_out, data_index, stage_or_data());
}
