// The configuration registers and I/O clock dividers of a group: the cells
// that the pin paths read their run-time settings and divided clocks from.
#include <algorithm>

#include "nbl_logic.h"
#include "nbl_port.h"
#include "nbl_range.h"
#include "tzl_korveliii.h"
#include "tzl_mrvdq_dqs.h"

// Builds the configuration register of one pin. The data, clock and update inputs are shared by
// the registers made here, so the enable alone decides which pin's register takes the shifted
// settings. The caller owns the wiring of the returned cell's setting outputs, for example to a
// delay chain.
TZL_KORVELIII_IO_CONFIG *TZL_MRVDQ_DQS::create_io_config(TZL_MRVDQ_DQS_IO_TYPE kind, int pin_index)
{
    TZL_KORVELIII_IO_CONFIG *config =
        new TZL_KORVELIII_IO_CONFIG(this, iname(instance_name(kind, pin_index, "_io_config_inst")).c_str(), 0);
    config->datain = config_datain;
    config->clk = config_clk;
    config->update = config_update;
    switch (kind) {
    case IO_TYPE_DQS:
        // The enable port has one bit for each strobe pin, so pin_index must lie within its width.
        // Pin 3, for instance, gets bit 3 alone.
        config->ena = dqs_io_config_ena.range(pin_index, pin_index);
        break;
    case IO_TYPE_DQSN:
        config->ena = dqsn_io_config_ena.range(pin_index, pin_index);
        break;
    case IO_TYPE_BIDIR_DQ:
        config->ena = bidir_dq_io_config_ena.range(pin_index, pin_index);
        break;
    case IO_TYPE_INPUT_DQ:
        config->ena = input_dq_io_config_ena.range(pin_index, pin_index);
        break;
    case IO_TYPE_OUTPUT_DQ:
        config->ena = output_dq_io_config_ena.range(pin_index, pin_index);
        break;
    case IO_TYPE_DM:
        // The enable is a single signal here, as for the read-valid pin below, so pin_index only
        // affects the instance name.
        config->ena = dm_io_config_ena;
        break;
    case IO_TYPE_QVLD:
        config->ena = qvld_io_config_ena;
        break;
    case IO_TYPE_DK:
        config->ena = dk_io_config_ena.range(pin_index, pin_index);
        break;
    case IO_TYPE_DKN:
        config->ena = dkn_io_config_ena.range(pin_index, pin_index);
        break;
    default:
        // An unlisted kind gets a register with no enable connected if the check returns.
        nbl_assert_check(false, 6937, TZL_MRVDQ_DQS_SOURCE);
        break;
    }
    return config;
}

// Both indices go only into the instance name, group first: divider 1 of group 0 gives
// dqs_config_0_1_inst. All registers made here share one enable, unlike the pin registers, which
// are enabled per kind and mostly per pin.
TZL_KORVELIII_DQS_CONFIG *TZL_MRVDQ_DQS::create_dqs_config(int divider_index, int group)
{
    std::string name = "dqs_config_" + std::to_string(group) + "_" + std::to_string(divider_index) + "_inst";
    TZL_KORVELIII_DQS_CONFIG *config = new TZL_KORVELIII_DQS_CONFIG(this, iname(name).c_str(), 0);
    config->datain = config_datain;
    config->clk = config_clk;
    config->update = config_update;
    config->ena = dqs_config_ena;
    return config;
}

// Creates one divider, wires its clock, phase controls and master input, then places its output in
// the generator-wide clkout port. Call it in rising divider order within a group, since each later
// divider needs its predecessor, and finish the lower groups first, since the bit position counts
// their dividers.
TZL_KORVELIII_IO_CLOCK_DIVIDER *TZL_MRVDQ_DQS::create_io_clock_divider(int divider_index,
                                                                       TZL_KORVELIII_DQS_CONFIG *dqs_config,
                                                                       TZL_KORVELIII_IO_CLOCK_DIVIDER *previous,
                                                                       int group)
{
    std::string name = "io_clock_divider_" + std::to_string(group) + "_" + std::to_string(divider_index) + "_inst";
    TZL_KORVELIII_IO_CLOCK_DIVIDER *divider = new TZL_KORVELIII_IO_CLOCK_DIVIDER(this, iname(name).c_str(), 0);
    // The divider reads its phase selection from the register of its own
    // index, and a later divider takes its master from the one before it.
    nbl_assert_check(dqs_config != nullptr, __LINE__, TZL_MRVDQ_DQS_SOURCE);
    nbl_assert_check(divider_index == 0 || previous != nullptr, __LINE__, TZL_MRVDQ_DQS_SOURCE);
    divider->use_phasectrlin = USE_IO_CLOCK_DIVIDER_PHASECTRLIN.get_value();
    divider->phase_setting = IO_CLOCK_DIVIDER_PHASE_SETTING.get_value();
    divider->invert_phase = IO_CLOCK_DIVIDER_INVERT_PHASE.get_value();
    // The || binds tighter than the ?:, so this reads as (later divider or parameter true) ? TRUE
    // : FALSE. Dividers after the first are chained whatever the parameter says.
    divider->use_masterin = divider_index != 0 || is_true(USE_IO_CLOCK_DIVIDER_MASTERIN) ? "TRUE" : "FALSE";
    // A source that matches none of the three names leaves the divider's clock unconnected.
    if (is(IO_CLOCK_DIVIDER_CLK_SOURCE, "DQS_BUS"))
        divider->clk = m_dqs_bus_wire->range(group, group);
    else if (is(IO_CLOCK_DIVIDER_CLK_SOURCE, "INVERTED_DQS_BUS")) {
        NBL_PORT &inverted = !m_dqs_bus_wire->range(group, group);
        divider->clk = inverted;
    } else if (is(IO_CLOCK_DIVIDER_CLK_SOURCE, "CORE"))
        divider->clk = io_clock_divider_clk;
    // The pointer is tested again so that a null register leaves these inputs open instead of
    // being dereferenced if the check above returns.
    if (dqs_config) {
        divider->phase_select_in = dqs_config->io_clock_divider_setting;
        // The delay control is needed when the phase is chosen at run time or when the fixed phase
        // is not zero. With phase 0 and no run-time control it stays unconnected.
        if (is_true(USE_IO_CLOCK_DIVIDER_PHASECTRLIN) || IO_CLOCK_DIVIDER_PHASE_SETTING.get_value() != 0)
            divider->delayctrlin = dll_delayctrlin;
        if (is_true(USE_IO_CLOCK_DIVIDER_PHASECTRLIN))
            divider->phasectrlin = dqs_config->resync_phase_setting;
        // A fixed inversion has already been passed as a parameter, so the port is connected only
        // for the run-time case.
        if (is(IO_CLOCK_DIVIDER_INVERT_PHASE, "DYNAMIC"))
            divider->phase_invert_in = dqs_config->resync_phase_invert;
    }
    // Only the first divider can take the external master, and only when the parameter asks for
    // it. The others follow the slave output of the one before.
    if (divider_index != 0) {
        if (previous)
            divider->masterin = previous->slaveout;
    } else if (is_true(USE_IO_CLOCK_DIVIDER_MASTERIN)) {
        divider->masterin = io_clock_divider_masterin;
    }
    // Every divider of the generator has a bit of clkout of its own: a
    // group's dividers come after those of the groups before it (one group:
    // the bit of its index). The last of all drives slaveout.
    int &made_in_group = m_clock_dividers_of_group[group];
    // Taking the maximum keeps the count at the highest index made plus one, so creating a lower
    // index again cannot shrink it.
    made_in_group = std::max(made_in_group, divider_index + 1);
    // Worked example: with two dividers in group 0, divider 1 of group 1 gets bit 1 + 2 = 3.
    int bit = divider_index;
    for (const auto &earlier : m_clock_dividers_of_group)
        if (earlier.first < group)
            bit += earlier.second;
    if (io_clock_divider_clkout.is_used())
        io_clock_divider_clkout.range(bit, bit) = divider->clkout;
    // Bits count from zero, hence the + 1: with NUMBER_OF_CLK_DIVIDER at 4, only the divider on
    // bit 3 drives the port.
    if (is_true(USE_IO_CLOCK_DIVIDER_SLAVEOUT) && io_clock_divider_slaveout.is_used() &&
        bit + 1 == NUMBER_OF_CLK_DIVIDER.get_value())
        io_clock_divider_slaveout = divider->slaveout;
    return divider;
}
