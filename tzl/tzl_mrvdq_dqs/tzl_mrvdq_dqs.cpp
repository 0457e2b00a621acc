// The DQ/DQS generator: class, parameters and ports, the I/O kinds, their
// predicates and the number of pins of a kind in each group.
#include "tzl_mrvdq_dqs.h"

#include <utility>

#include "nbl_port.h"
#include "tzl_korveliii.h"

// Names indexed by the I/O kind values, so the order must follow that enumeration exactly;
// inserting a kind means inserting its name at the same position. The strings match the prefixes
// of the port names (dqs_areset, bidir_dq_areset and so on). The last entry stands for anything
// out of range, and instance_name depends on it being there.
const char *const io_type_name[10] = {"dqs", "dqsn", "bidir_dq", "input_dq", "output_dq",
                                      "dm",  "qvld", "dk",       "dkn",      "invalid"};

// Gives each parameter and port the text name by which a design refers to it, with this object as
// its owner. A port width is either a number or an expression over parameter names: with
// NUMBER_OF_DQS=2, "NUMBER_OF_DQS * 4" makes dqs_hr_output_data_in 8 bits wide and "NUMBER_OF_DQS
// * 2" makes dqs_hr_oe_in 4. Because these references are plain strings, renaming a parameter
// member alone compiles but leaves the widths on the old name. C++ initialises members in the
// order the class declares them, not in the order of this list, so keep both in step.
TZL_MRVDQ_DQS::TZL_MRVDQ_DQS(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvdq_dqs", parameters, count),
      device_family(this, "device_family", "", -1),
      USE_DQS(this, "USE_DQS", "FALSE|TRUE", 0),
      USE_DQS_INPUT_PATH(this, "USE_DQS_INPUT_PATH", "FALSE|TRUE", 0),
      USE_DQS_OUTPUT_PATH(this, "USE_DQS_OUTPUT_PATH", "FALSE|TRUE", 0),
      USE_DQS_OE_PATH(this, "USE_DQS_OE_PATH", "FALSE|TRUE", 0),
      DQS_DQSN_MODE(this, "DQS_DQSN_MODE", "NONE|DIFFERENTIAL|COMPLEMENTARY", 0),
      NUMBER_OF_BIDIR_DQ(this, "NUMBER_OF_BIDIR_DQ", 0),
      NUMBER_OF_INPUT_DQ(this, "NUMBER_OF_INPUT_DQ", 0),
      NUMBER_OF_OUTPUT_DQ(this, "NUMBER_OF_OUTPUT_DQ", 0),
      USE_DQ_OE_PATH(this, "USE_DQ_OE_PATH", "FALSE|TRUE", 0),
      USE_HALF_RATE(this, "USE_HALF_RATE", "FALSE|TRUE", 0),
      USE_HALF_RATE_ON_INPUT(this, "USE_HALF_RATE_ON_INPUT", "FALSE|TRUE", 0),
      USE_HALF_RATE_ON_OUTPUT(this, "USE_HALF_RATE_ON_OUTPUT", "FALSE|TRUE", 0),
      USE_DYNAMIC_OCT(this, "USE_DYNAMIC_OCT", "FALSE|TRUE", 0),
      NUMBER_OF_CLK_DIVIDER(this, "NUMBER_OF_CLK_DIVIDER", 0),
      ADD_MEM_FITTER_GROUP_ASSIGNMENTS(this, "ADD_MEM_FITTER_GROUP_ASSIGNMENTS", "FALSE|TRUE", 1),
      RLDRAMII_MODE(this, "RLDRAMII_MODE", "NONE|X9|X18|X36", 0),
      DM_LOC(this, "DM_LOC", "NONE|GROUP0|GROUP1", 0),
      QVLD_LOC(this, "QVLD_LOC", "NONE|GROUP0|GROUP1", 0),
      USE_DM(this, "USE_DM", "FALSE|TRUE", 0),
      USE_QVLD(this, "USE_QVLD", "FALSE|TRUE", 0),
      NUMBER_OF_DQS(this, "NUMBER_OF_DQS", 1),
      NUMBER_OF_DK(this, "NUMBER_OF_DK", 0),
      USE_DQS_INPUT_DELAY_CHAIN(this, "USE_DQS_INPUT_DELAY_CHAIN", "FALSE|TRUE", 0),
      USE_DQS_DELAY_CHAIN(this, "USE_DQS_DELAY_CHAIN", "FALSE|TRUE", 0),
      USE_DQSBUSOUT_DELAY_CHAIN(this, "USE_DQSBUSOUT_DELAY_CHAIN", "FALSE|TRUE", 0),
      USE_DQS_ENABLE(this, "USE_DQS_ENABLE", "FALSE|TRUE", 0),
      USE_DQSENABLE_DELAY_CHAIN(this, "USE_DQSENABLE_DELAY_CHAIN", "FALSE|TRUE", 0),
      USE_DQS_ENABLE_CTRL(this, "USE_DQS_ENABLE_CTRL", "FALSE|TRUE", 0),
      DQS_INPUT_FREQUENCY(this, "DQS_INPUT_FREQUENCY", "UNUSED", 0),
      DQS_DELAY_CHAIN_DELAYCTRLIN_SOURCE(this, "DQS_DELAY_CHAIN_DELAYCTRLIN_SOURCE", "CORE|DLL", 0),
      USE_DQS_DELAY_CHAIN_PHASECTRLIN(this, "USE_DQS_DELAY_CHAIN_PHASECTRLIN", "FALSE|TRUE", 0),
      DQS_DELAY_CHAIN_PHASE_SETTING(this, "DQS_DELAY_CHAIN_PHASE_SETTING", 0),
      DELAY_BUFFER_MODE(this, "DELAY_BUFFER_MODE", "LOW|HIGH", 0),
      DQS_PHASE_SHIFT(this, "DQS_PHASE_SHIFT", 0),
      DQS_OFFSETCTRL_ENABLE(this, "DQS_OFFSETCTRL_ENABLE", "FALSE|TRUE", 0),
      DQS_CTRL_LATCHES_ENABLE(this, "DQS_CTRL_LATCHES_ENABLE", "FALSE|TRUE", 0),
      USE_DQS_ENABLE_CTRL_PHASECTRLIN(this, "USE_DQS_ENABLE_CTRL_PHASECTRLIN", "FALSE|TRUE", 1),
      DQS_ENABLE_CTRL_PHASE_SETTING(this, "DQS_ENABLE_CTRL_PHASE_SETTING", 0),
      LEVEL_DQS_ENABLE(this, "LEVEL_DQS_ENABLE", "FALSE|TRUE", 0),
      DELAY_DQS_ENABLE_BY_HALF_CYCLE(this, "DELAY_DQS_ENABLE_BY_HALF_CYCLE", "FALSE|TRUE", 0),
      DQS_ENABLE_CTRL_ADD_PHASE_TRANSFER_REG(this, "DQS_ENABLE_CTRL_ADD_PHASE_TRANSFER_REG", "FALSE|TRUE|DYNAMIC", 0),
      DQS_ENABLE_CTRL_INVERT_PHASE(this, "DQS_ENABLE_CTRL_INVERT_PHASE", "FALSE|TRUE|DYNAMIC", 0),
      USE_IO_CLOCK_DIVIDER_PHASECTRLIN(this, "USE_IO_CLOCK_DIVIDER_PHASECTRLIN", "FALSE|TRUE", 0),
      IO_CLOCK_DIVIDER_PHASE_SETTING(this, "IO_CLOCK_DIVIDER_PHASE_SETTING", 0),
      IO_CLOCK_DIVIDER_INVERT_PHASE(this, "IO_CLOCK_DIVIDER_INVERT_PHASE", "FALSE|TRUE|DYNAMIC", 0),
      USE_IO_CLOCK_DIVIDER_MASTERIN(this, "USE_IO_CLOCK_DIVIDER_MASTERIN", "FALSE|TRUE", 0),
      USE_IO_CLOCK_DIVIDER_SLAVEOUT(this, "USE_IO_CLOCK_DIVIDER_SLAVEOUT", "FALSE|TRUE", 0),
      IO_CLOCK_DIVIDER_CLK_SOURCE(this, "IO_CLOCK_DIVIDER_CLK_SOURCE", "CORE|DQS_BUS|INVERTED_DQS_BUS", 0),
      USE_DQS_OUTPUT_DELAY_CHAIN1(this, "USE_DQS_OUTPUT_DELAY_CHAIN1", "FALSE|TRUE", 0),
      USE_DQS_OUTPUT_DELAY_CHAIN2(this, "USE_DQS_OUTPUT_DELAY_CHAIN2", "FALSE|TRUE", 0),
      DQS_OUTPUT_REG_MODE(this, "DQS_OUTPUT_REG_MODE", "NONE|FF|DDIO|OPA", 0),
      DQS_OUTPUT_REG_POWER_UP(this, "DQS_OUTPUT_REG_POWER_UP", "LOW|HIGH", 0),
      DQS_OUTPUT_REG_ASYNC_MODE(this, "DQS_OUTPUT_REG_ASYNC_MODE", "NONE|CLEAR|PRESET", 0),
      DQS_OUTPUT_REG_SYNC_MODE(this, "DQS_OUTPUT_REG_SYNC_MODE", "NONE|CLEAR|PRESET", 0),
      USE_DQS_OE_DELAY_CHAIN1(this, "USE_DQS_OE_DELAY_CHAIN1", "FALSE|TRUE", 0),
      USE_DQS_OE_DELAY_CHAIN2(this, "USE_DQS_OE_DELAY_CHAIN2", "FALSE|TRUE", 0),
      DQS_OE_REG_MODE(this, "DQS_OE_REG_MODE", "NONE|FF|DDIO|OPA", 0),
      DQS_OE_REG_POWER_UP(this, "DQS_OE_REG_POWER_UP", "LOW|HIGH", 0),
      DQS_OE_REG_ASYNC_MODE(this, "DQS_OE_REG_ASYNC_MODE", "NONE|CLEAR|PRESET", 0),
      DQS_OE_REG_SYNC_MODE(this, "DQS_OE_REG_SYNC_MODE", "NONE|CLEAR|PRESET", 0),
      USE_DQ_INPUT_DELAY_CHAIN(this, "USE_DQ_INPUT_DELAY_CHAIN", "FALSE|TRUE", 0),
      DQ_INPUT_REG_MODE(this, "DQ_INPUT_REG_MODE", "NONE|FF|DDIO", 0),
      DQ_INPUT_REG_POWER_UP(this, "DQ_INPUT_REG_POWER_UP", "LOW|HIGH", 0),
      DQ_INPUT_REG_ASYNC_MODE(this, "DQ_INPUT_REG_ASYNC_MODE", "NONE|CLEAR|PRESET", 0),
      DQ_INPUT_REG_SYNC_MODE(this, "DQ_INPUT_REG_SYNC_MODE", "NONE|CLEAR|PRESET", 0),
      DQ_INPUT_REG_CLK_SOURCE(this, "DQ_INPUT_REG_CLK_SOURCE", "DQS_BUS|INVERTED_DQS_BUS|CORE", 0),
      DQ_INPUT_REG_USE_CLKN(this, "DQ_INPUT_REG_USE_CLKN", "FALSE|TRUE", 0),
      DQ_RESYNC_REG_MODE(this, "DQ_RESYNC_REG_MODE", "NONE|FF", 0),
      USE_DQ_IPA(this, "USE_DQ_IPA", "FALSE|TRUE", 0),
      USE_DQ_IPA_PHASECTRLIN(this, "USE_DQ_IPA_PHASECTRLIN", "FALSE|TRUE", 1),
      DQ_IPA_PHASE_SETTING(this, "DQ_IPA_PHASE_SETTING", 0),
      DQ_IPA_ADD_INPUT_CYCLE_DELAY(this, "DQ_IPA_ADD_INPUT_CYCLE_DELAY", "FALSE|TRUE|DYNAMIC", 0),
      DQ_IPA_BYPASS_OUTPUT_REGISTER(this, "DQ_IPA_BYPASS_OUTPUT_REGISTER", "FALSE|TRUE", 0),
      DQ_IPA_ADD_PHASE_TRANSFER_REG(this, "DQ_IPA_ADD_PHASE_TRANSFER_REG", "FALSE|TRUE|DYNAMIC", 0),
      DQ_IPA_INVERT_PHASE(this, "DQ_IPA_INVERT_PHASE", "FALSE|TRUE|DYNAMIC", 0),
      DQ_HALF_RATE_USE_DATAOUTBYPASS(this, "DQ_HALF_RATE_USE_DATAOUTBYPASS", "FALSE|TRUE", 0),
      USE_DQ_OUTPUT_DELAY_CHAIN1(this, "USE_DQ_OUTPUT_DELAY_CHAIN1", "FALSE|TRUE", 0),
      USE_DQ_OUTPUT_DELAY_CHAIN2(this, "USE_DQ_OUTPUT_DELAY_CHAIN2", "FALSE|TRUE", 0),
      DQ_OUTPUT_REG_MODE(this, "DQ_OUTPUT_REG_MODE", "NONE|FF|DDIO|OPA", 0),
      DQ_OUTPUT_REG_POWER_UP(this, "DQ_OUTPUT_REG_POWER_UP", "LOW|HIGH", 0),
      DQ_OUTPUT_REG_ASYNC_MODE(this, "DQ_OUTPUT_REG_ASYNC_MODE", "NONE|CLEAR|PRESET", 0),
      DQ_OUTPUT_REG_SYNC_MODE(this, "DQ_OUTPUT_REG_SYNC_MODE", "NONE|CLEAR|PRESET", 0),
      USE_DQ_OE_DELAY_CHAIN1(this, "USE_DQ_OE_DELAY_CHAIN1", "FALSE|TRUE", 0),
      USE_DQ_OE_DELAY_CHAIN2(this, "USE_DQ_OE_DELAY_CHAIN2", "FALSE|TRUE", 0),
      DQ_OE_REG_MODE(this, "DQ_OE_REG_MODE", "NONE|FF|DDIO|OPA", 0),
      DQ_OE_REG_POWER_UP(this, "DQ_OE_REG_POWER_UP", "LOW|HIGH", 0),
      DQ_OE_REG_ASYNC_MODE(this, "DQ_OE_REG_ASYNC_MODE", "NONE|CLEAR|PRESET", 0),
      DQ_OE_REG_SYNC_MODE(this, "DQ_OE_REG_SYNC_MODE", "NONE|CLEAR|PRESET", 0),
      USE_OCT_DELAY_CHAIN1(this, "USE_OCT_DELAY_CHAIN1", "FALSE|TRUE", 0),
      USE_OCT_DELAY_CHAIN2(this, "USE_OCT_DELAY_CHAIN2", "FALSE|TRUE", 0),
      OCT_REG_MODE(this, "OCT_REG_MODE", "NONE|FF|DDIO|OPA", 0),
      dll_delayctrlin(this, "dll_delayctrlin", 6),
      core_delayctrlin(this, "core_delayctrlin", 6),
      offsetctrlin(this, "offsetctrlin", 6),
      dqsupdateen(this, "dqsupdateen"),
      dqs_enable_in(this, "dqs_enable_in"),
      dqs_enable_ctrl_in(this, "dqs_enable_ctrl_in"),
      dqs_enable_ctrl_clk(this, "dqs_enable_ctrl_clk"),
      dqs_enable_ctrl_hr_datainhi(this, "dqs_enable_ctrl_hr_datainhi"),
      dqs_enable_ctrl_hr_datainlo(this, "dqs_enable_ctrl_hr_datainlo"),
      dqs_output_reg_clk(this, "dqs_output_reg_clk"),
      dqs_output_reg_clkena(this, "dqs_output_reg_clkena"),
      dqs_hr_output_reg_clk(this, "dqs_hr_output_reg_clk"),
      io_clock_divider_clk(this, "io_clock_divider_clk"),
      io_clock_divider_masterin(this, "io_clock_divider_masterin"),
      io_clock_divider_slaveout(this, "io_clock_divider_slaveout"),
      io_clock_divider_clkout(this, "io_clock_divider_clkout", "NUMBER_OF_CLK_DIVIDER"),
      dqs_areset(this, "dqs_areset", "NUMBER_OF_DQS"),
      dqs_sreset(this, "dqs_sreset", "NUMBER_OF_DQS"),
      dqs_input_data_in(this, "dqs_input_data_in", "NUMBER_OF_DQS"),
      dqs_output_data_in(this, "dqs_output_data_in", "NUMBER_OF_DQS"),
      dqs_output_data_in_high(this, "dqs_output_data_in_high", "NUMBER_OF_DQS"),
      dqs_output_data_in_low(this, "dqs_output_data_in_low", "NUMBER_OF_DQS"),
      dqs_hr_output_data_in(this, "dqs_hr_output_data_in", "NUMBER_OF_DQS * 4"),
      dqs_oe_in(this, "dqs_oe_in", "NUMBER_OF_DQS"),
      dqs_hr_oe_in(this, "dqs_hr_oe_in", "NUMBER_OF_DQS * 2"),
      dqs_input_data_out(this, "dqs_input_data_out", "NUMBER_OF_DQS"),
      dqs_bus_out(this, "dqs_bus_out", "NUMBER_OF_DQS"),
      dqs_output_data_out(this, "dqs_output_data_out", "NUMBER_OF_DQS"),
      dqs_oe_out(this, "dqs_oe_out", "NUMBER_OF_DQS"),
      dqsn_areset(this, "dqsn_areset", "NUMBER_OF_DQS"),
      dqsn_sreset(this, "dqsn_sreset", "NUMBER_OF_DQS"),
      dqsn_input_data_in(this, "dqsn_input_data_in", "NUMBER_OF_DQS"),
      dqsn_output_data_in(this, "dqsn_output_data_in", "NUMBER_OF_DQS"),
      dqsn_output_data_in_high(this, "dqsn_output_data_in_high", "NUMBER_OF_DQS"),
      dqsn_output_data_in_low(this, "dqsn_output_data_in_low", "NUMBER_OF_DQS"),
      dqsn_hr_output_data_in(this, "dqsn_hr_output_data_in", "NUMBER_OF_DQS * 4"),
      dqsn_oe_in(this, "dqsn_oe_in", "NUMBER_OF_DQS"),
      dqsn_hr_oe_in(this, "dqsn_hr_oe_in", "NUMBER_OF_DQS * 2"),
      dqsn_input_data_out(this, "dqsn_input_data_out", "NUMBER_OF_DQS"),
      dqsn_bus_out(this, "dqsn_bus_out", "NUMBER_OF_DQS"),
      dqsn_output_data_out(this, "dqsn_output_data_out", "NUMBER_OF_DQS"),
      dqsn_oe_out(this, "dqsn_oe_out", "NUMBER_OF_DQS"),
      dq_output_reg_clk(this, "dq_output_reg_clk"),
      dq_output_reg_clkena(this, "dq_output_reg_clkena"),
      dq_hr_output_reg_clk(this, "dq_hr_output_reg_clk"),
      dq_input_reg_clk(this, "dq_input_reg_clk"),
      dq_input_reg_clkena(this, "dq_input_reg_clkena"),
      dq_resync_reg_clk(this, "dq_resync_reg_clk"),
      dq_ipa_clk(this, "dq_ipa_clk"),
      bidir_dq_areset(this, "bidir_dq_areset", "NUMBER_OF_BIDIR_DQ"),
      bidir_dq_sreset(this, "bidir_dq_sreset", "NUMBER_OF_BIDIR_DQ"),
      bidir_dq_input_data_in(this, "bidir_dq_input_data_in", "NUMBER_OF_BIDIR_DQ"),
      bidir_dq_output_data_in(this, "bidir_dq_output_data_in", "NUMBER_OF_BIDIR_DQ"),
      bidir_dq_output_data_in_high(this, "bidir_dq_output_data_in_high", "NUMBER_OF_BIDIR_DQ"),
      bidir_dq_output_data_in_low(this, "bidir_dq_output_data_in_low", "NUMBER_OF_BIDIR_DQ"),
      bidir_dq_hr_output_data_in(this, "bidir_dq_hr_output_data_in", "NUMBER_OF_BIDIR_DQ * 4"),
      bidir_dq_oe_in(this, "bidir_dq_oe_in", "NUMBER_OF_BIDIR_DQ"),
      bidir_dq_hr_oe_in(this, "bidir_dq_hr_oe_in", "NUMBER_OF_BIDIR_DQ * 2"),
      bidir_dq_input_data_out(this, "bidir_dq_input_data_out", "NUMBER_OF_BIDIR_DQ"),
      bidir_dq_input_data_out_high(this, "bidir_dq_input_data_out_high", "NUMBER_OF_BIDIR_DQ"),
      bidir_dq_input_data_out_low(this, "bidir_dq_input_data_out_low", "NUMBER_OF_BIDIR_DQ"),
      bidir_dq_hr_input_data_out(this, "bidir_dq_hr_input_data_out", "NUMBER_OF_BIDIR_DQ * 4"),
      bidir_dq_output_data_out(this, "bidir_dq_output_data_out", "NUMBER_OF_BIDIR_DQ"),
      bidir_dq_oe_out(this, "bidir_dq_oe_out", "NUMBER_OF_BIDIR_DQ"),
      input_dq_areset(this, "input_dq_areset", "NUMBER_OF_INPUT_DQ"),
      input_dq_sreset(this, "input_dq_sreset", "NUMBER_OF_INPUT_DQ"),
      input_dq_input_data_in(this, "input_dq_input_data_in", "NUMBER_OF_INPUT_DQ"),
      input_dq_input_data_out(this, "input_dq_input_data_out", "NUMBER_OF_INPUT_DQ"),
      input_dq_input_data_out_high(this, "input_dq_input_data_out_high", "NUMBER_OF_INPUT_DQ"),
      input_dq_input_data_out_low(this, "input_dq_input_data_out_low", "NUMBER_OF_INPUT_DQ"),
      input_dq_hr_input_data_out(this, "input_dq_hr_input_data_out", "NUMBER_OF_INPUT_DQ * 4"),
      qvld_areset(this, "qvld_areset"),
      qvld_sreset(this, "qvld_sreset"),
      qvld_input_data_in(this, "qvld_input_data_in"),
      qvld_input_data_out(this, "qvld_input_data_out"),
      qvld_input_data_out_high(this, "qvld_input_data_out_high"),
      qvld_input_data_out_low(this, "qvld_input_data_out_low"),
      qvld_hr_input_data_out(this, "qvld_hr_input_data_out", 4),
      output_dq_areset(this, "output_dq_areset", "NUMBER_OF_OUTPUT_DQ"),
      output_dq_sreset(this, "output_dq_sreset", "NUMBER_OF_OUTPUT_DQ"),
      output_dq_output_data_in(this, "output_dq_output_data_in", "NUMBER_OF_OUTPUT_DQ"),
      output_dq_output_data_in_high(this, "output_dq_output_data_in_high", "NUMBER_OF_OUTPUT_DQ"),
      output_dq_output_data_in_low(this, "output_dq_output_data_in_low", "NUMBER_OF_OUTPUT_DQ"),
      output_dq_hr_output_data_in(this, "output_dq_hr_output_data_in", "NUMBER_OF_OUTPUT_DQ * 4"),
      output_dq_oe_in(this, "output_dq_oe_in", "NUMBER_OF_OUTPUT_DQ"),
      output_dq_hr_oe_in(this, "output_dq_hr_oe_in", "NUMBER_OF_OUTPUT_DQ * 2"),
      output_dq_output_data_out(this, "output_dq_output_data_out", "NUMBER_OF_OUTPUT_DQ"),
      output_dq_oe_out(this, "output_dq_oe_out", "NUMBER_OF_OUTPUT_DQ"),
      dm_areset(this, "dm_areset"),
      dm_sreset(this, "dm_sreset"),
      dm_output_data_in(this, "dm_output_data_in"),
      dm_output_data_in_high(this, "dm_output_data_in_high"),
      dm_output_data_in_low(this, "dm_output_data_in_low"),
      dm_hr_output_data_in(this, "dm_hr_output_data_in", 4),
      dm_oe_in(this, "dm_oe_in"),
      dm_hr_oe_in(this, "dm_hr_oe_in", 2),
      dm_output_data_out(this, "dm_output_data_out"),
      dm_oe_out(this, "dm_oe_out"),
      dk_areset(this, "dk_areset", "NUMBER_OF_DK"),
      dk_sreset(this, "dk_sreset", "NUMBER_OF_DK"),
      dk_output_data_in(this, "dk_output_data_in", "NUMBER_OF_DK"),
      dk_output_data_in_high(this, "dk_output_data_in_high", "NUMBER_OF_DK"),
      dk_output_data_in_low(this, "dk_output_data_in_low", "NUMBER_OF_DK"),
      dk_hr_output_data_in(this, "dk_hr_output_data_in", "NUMBER_OF_DK * 4"),
      dk_oe_in(this, "dk_oe_in", "NUMBER_OF_DK"),
      dk_hr_oe_in(this, "dk_hr_oe_in", "NUMBER_OF_DK * 2"),
      dk_output_data_out(this, "dk_output_data_out", "NUMBER_OF_DK"),
      dk_oe_out(this, "dk_oe_out", "NUMBER_OF_DK"),
      dkn_areset(this, "dkn_areset", "NUMBER_OF_DK"),
      dkn_sreset(this, "dkn_sreset", "NUMBER_OF_DK"),
      dkn_output_data_in(this, "dkn_output_data_in", "NUMBER_OF_DK"),
      dkn_output_data_in_high(this, "dkn_output_data_in_high", "NUMBER_OF_DK"),
      dkn_output_data_in_low(this, "dkn_output_data_in_low", "NUMBER_OF_DK"),
      dkn_hr_output_data_in(this, "dkn_hr_output_data_in", "NUMBER_OF_DK * 4"),
      dkn_oe_in(this, "dkn_oe_in", "NUMBER_OF_DK"),
      dkn_hr_oe_in(this, "dkn_hr_oe_in", "NUMBER_OF_DK * 2"),
      dkn_output_data_out(this, "dkn_output_data_out", "NUMBER_OF_DK"),
      dkn_oe_out(this, "dkn_oe_out", "NUMBER_OF_DK"),
      oct_in(this, "oct_in"),
      hr_oct_in(this, "hr_oct_in", 2),
      oct_reg_clk(this, "oct_reg_clk"),
      hr_oct_reg_clk(this, "hr_oct_reg_clk"),
      dqs_oct_out(this, "dqs_oct_out"),
      dqsn_oct_out(this, "dqsn_oct_out"),
      bidir_dq_oct_out(this, "bidir_dq_oct_out", "NUMBER_OF_BIDIR_DQ"),
      input_dq_oct_out(this, "input_dq_oct_out", "NUMBER_OF_INPUT_DQ"),
      qvld_oct_out(this, "qvld_oct_out"),
      config_datain(this, "config_datain"),
      config_clk(this, "config_clk"),
      config_update(this, "config_update"),
      dqs_config_ena(this, "dqs_config_ena"),
      dqs_io_config_ena(this, "dqs_io_config_ena", "NUMBER_OF_DQS"),
      dqsn_io_config_ena(this, "dqsn_io_config_ena", "NUMBER_OF_DQS"),
      bidir_dq_io_config_ena(this, "bidir_dq_io_config_ena", "NUMBER_OF_BIDIR_DQ"),
      input_dq_io_config_ena(this, "input_dq_io_config_ena", "NUMBER_OF_INPUT_DQ"),
      output_dq_io_config_ena(this, "output_dq_io_config_ena", "NUMBER_OF_OUTPUT_DQ"),
      qvld_io_config_ena(this, "qvld_io_config_ena"),
      dm_io_config_ena(this, "dm_io_config_ena"),
      dk_io_config_ena(this, "dk_io_config_ena", "NUMBER_OF_DK"),
      dkn_io_config_ena(this, "dkn_io_config_ena", "NUMBER_OF_DK"),
      m_oct_register(nullptr), m_dqs_bus_wire(nullptr), m_dqsn_bus_wire(nullptr)
{
    // The body runs after the base and all members exist, so the settings below act on fully built
    // ports.
    set_vhdl_library("morvane_pm.morvane_pm_components", true);
    // The base for instance names is shorter than the generator name "mrvdq_dqs" handed to the
    // base class above; the two are separate strings and serve separate purposes.
    set_instance_basename("dq_dqs");
    // Pairs each input port of this object with its default value. Enables default to 1, for
    // example dqs_enable_in, dq_input_reg_clkena and the *_config_ena inputs, so that a design
    // that does not mention them leaves the stage they control switched on; data, resets and most
    // clocks default to 0. The element type accepts input ports only, so outputs have no place
    // here. A new input needs a row as well as its initialiser above, otherwise this constructor
    // gives it no default, and the compiler does not notice the omission.
    const std::pair<NBL_PORT_INPUT *, int> defaults[] = {
        {&dll_delayctrlin, 0}, {&core_delayctrlin, 0}, {&offsetctrlin, 0}, {&dqsupdateen, 0}, {&dqs_enable_in, 1}, {&dqs_enable_ctrl_in, 1}, {&dqs_enable_ctrl_clk, 1}, {&dqs_enable_ctrl_hr_datainhi, 0}, {&dqs_enable_ctrl_hr_datainlo, 0}, {&dqs_output_reg_clk, 0}, {&dqs_output_reg_clkena, 1}, {&dqs_hr_output_reg_clk, 0}, {&io_clock_divider_clk, 0}, {&io_clock_divider_masterin, 0}, {&dqs_areset, 0}, {&dqs_sreset, 0}, {&dqs_input_data_in, 0}, {&dqs_output_data_in, 0}, {&dqs_output_data_in_high, 0}, {&dqs_output_data_in_low, 0}, {&dqs_hr_output_data_in, 0}, {&dqs_oe_in, 0}, {&dqs_hr_oe_in, 0}, {&dqsn_areset, 0}, {&dqsn_sreset, 0}, {&dqsn_input_data_in, 0}, {&dqsn_output_data_in, 0}, {&dqsn_output_data_in_high, 0}, {&dqsn_output_data_in_low, 0}, {&dqsn_hr_output_data_in, 0}, {&dqsn_oe_in, 0}, {&dqsn_hr_oe_in, 0}, {&dq_output_reg_clk, 0}, {&dq_output_reg_clkena, 1}, {&dq_hr_output_reg_clk, 0}, {&dq_input_reg_clk, 0}, {&dq_input_reg_clkena, 1}, {&dq_resync_reg_clk, 0}, {&dq_ipa_clk, 0}, {&bidir_dq_areset, 0}, {&bidir_dq_sreset, 0}, {&bidir_dq_input_data_in, 0}, {&bidir_dq_output_data_in, 0}, {&bidir_dq_output_data_in_high, 0}, {&bidir_dq_output_data_in_low, 0}, {&bidir_dq_hr_output_data_in, 0}, {&bidir_dq_oe_in, 0}, {&bidir_dq_hr_oe_in, 0}, {&input_dq_areset, 0}, {&input_dq_sreset, 0}, {&input_dq_input_data_in, 0}, {&qvld_areset, 0}, {&qvld_sreset, 0}, {&qvld_input_data_in, 0}, {&output_dq_areset, 0}, {&output_dq_sreset, 0}, {&output_dq_output_data_in, 0}, {&output_dq_output_data_in_high, 0}, {&output_dq_output_data_in_low, 0}, {&output_dq_hr_output_data_in, 0}, {&output_dq_oe_in, 0}, {&output_dq_hr_oe_in, 0}, {&dm_areset, 0}, {&dm_sreset, 0}, {&dm_output_data_in, 0}, {&dm_output_data_in_high, 0}, {&dm_output_data_in_low, 0}, {&dm_hr_output_data_in, 0}, {&dm_oe_in, 0}, {&dm_hr_oe_in, 0}, {&dk_areset, 0}, {&dk_sreset, 0}, {&dk_output_data_in, 0}, {&dk_output_data_in_high, 0}, {&dk_output_data_in_low, 0}, {&dk_hr_output_data_in, 0}, {&dk_oe_in, 0}, {&dk_hr_oe_in, 0}, {&dkn_areset, 0}, {&dkn_sreset, 0}, {&dkn_output_data_in, 0}, {&dkn_output_data_in_high, 0}, {&dkn_output_data_in_low, 0}, {&dkn_hr_output_data_in, 0}, {&dkn_oe_in, 0}, {&dkn_hr_oe_in, 0}, {&oct_in, 0}, {&hr_oct_in, 0}, {&oct_reg_clk, 0}, {&hr_oct_reg_clk, 0}, {&config_datain, 0}, {&config_clk, 0}, {&config_update, 0}, {&dqs_config_ena, 1}, {&dqs_io_config_ena, 1}, {&dqsn_io_config_ena, 1}, {&bidir_dq_io_config_ena, 1}, {&input_dq_io_config_ena, 1}, {&output_dq_io_config_ena, 1}, {&qvld_io_config_ena, 1}, {&dm_io_config_ena, 1}, {&dk_io_config_ena, 1}, {&dkn_io_config_ena, 1}
    };
    // The table holds pointers to the members themselves, so the call changes the ports of this
    // object and not copies. The reference only saves copying the pair. The order of the rows does
    // not matter, since each row touches one port.
    for (const auto &d : defaults)
        d.first->set_default_port_value(d.second);
}

// Copies member by member by hand, which means every new parameter, port or state member must be
// added here too; one left out is default-constructed, or fails to compile if it cannot be,
// instead of taking the value of the other object. The base is named explicitly because a written
// copy constructor would otherwise default-construct it. The library, base name and port defaults
// set by the main constructor are not set again, so they arrive only through the copied base and
// ports. The register and bus wire pointers are copied as pointers: both generators then refer to
// the same objects.
TZL_MRVDQ_DQS::TZL_MRVDQ_DQS(const TZL_MRVDQ_DQS &other)
    : NBL_GENERATOR(other),
      device_family(other.device_family),
      USE_DQS(other.USE_DQS),
      USE_DQS_INPUT_PATH(other.USE_DQS_INPUT_PATH),
      USE_DQS_OUTPUT_PATH(other.USE_DQS_OUTPUT_PATH),
      USE_DQS_OE_PATH(other.USE_DQS_OE_PATH),
      DQS_DQSN_MODE(other.DQS_DQSN_MODE),
      NUMBER_OF_BIDIR_DQ(other.NUMBER_OF_BIDIR_DQ),
      NUMBER_OF_INPUT_DQ(other.NUMBER_OF_INPUT_DQ),
      NUMBER_OF_OUTPUT_DQ(other.NUMBER_OF_OUTPUT_DQ),
      USE_DQ_OE_PATH(other.USE_DQ_OE_PATH),
      USE_HALF_RATE(other.USE_HALF_RATE),
      USE_HALF_RATE_ON_INPUT(other.USE_HALF_RATE_ON_INPUT),
      USE_HALF_RATE_ON_OUTPUT(other.USE_HALF_RATE_ON_OUTPUT),
      USE_DYNAMIC_OCT(other.USE_DYNAMIC_OCT),
      NUMBER_OF_CLK_DIVIDER(other.NUMBER_OF_CLK_DIVIDER),
      ADD_MEM_FITTER_GROUP_ASSIGNMENTS(other.ADD_MEM_FITTER_GROUP_ASSIGNMENTS),
      RLDRAMII_MODE(other.RLDRAMII_MODE),
      DM_LOC(other.DM_LOC),
      QVLD_LOC(other.QVLD_LOC),
      USE_DM(other.USE_DM),
      USE_QVLD(other.USE_QVLD),
      NUMBER_OF_DQS(other.NUMBER_OF_DQS),
      NUMBER_OF_DK(other.NUMBER_OF_DK),
      USE_DQS_INPUT_DELAY_CHAIN(other.USE_DQS_INPUT_DELAY_CHAIN),
      USE_DQS_DELAY_CHAIN(other.USE_DQS_DELAY_CHAIN),
      USE_DQSBUSOUT_DELAY_CHAIN(other.USE_DQSBUSOUT_DELAY_CHAIN),
      USE_DQS_ENABLE(other.USE_DQS_ENABLE),
      USE_DQSENABLE_DELAY_CHAIN(other.USE_DQSENABLE_DELAY_CHAIN),
      USE_DQS_ENABLE_CTRL(other.USE_DQS_ENABLE_CTRL),
      DQS_INPUT_FREQUENCY(other.DQS_INPUT_FREQUENCY),
      DQS_DELAY_CHAIN_DELAYCTRLIN_SOURCE(other.DQS_DELAY_CHAIN_DELAYCTRLIN_SOURCE),
      USE_DQS_DELAY_CHAIN_PHASECTRLIN(other.USE_DQS_DELAY_CHAIN_PHASECTRLIN),
      DQS_DELAY_CHAIN_PHASE_SETTING(other.DQS_DELAY_CHAIN_PHASE_SETTING),
      DELAY_BUFFER_MODE(other.DELAY_BUFFER_MODE),
      DQS_PHASE_SHIFT(other.DQS_PHASE_SHIFT),
      DQS_OFFSETCTRL_ENABLE(other.DQS_OFFSETCTRL_ENABLE),
      DQS_CTRL_LATCHES_ENABLE(other.DQS_CTRL_LATCHES_ENABLE),
      USE_DQS_ENABLE_CTRL_PHASECTRLIN(other.USE_DQS_ENABLE_CTRL_PHASECTRLIN),
      DQS_ENABLE_CTRL_PHASE_SETTING(other.DQS_ENABLE_CTRL_PHASE_SETTING),
      LEVEL_DQS_ENABLE(other.LEVEL_DQS_ENABLE),
      DELAY_DQS_ENABLE_BY_HALF_CYCLE(other.DELAY_DQS_ENABLE_BY_HALF_CYCLE),
      DQS_ENABLE_CTRL_ADD_PHASE_TRANSFER_REG(other.DQS_ENABLE_CTRL_ADD_PHASE_TRANSFER_REG),
      DQS_ENABLE_CTRL_INVERT_PHASE(other.DQS_ENABLE_CTRL_INVERT_PHASE),
      USE_IO_CLOCK_DIVIDER_PHASECTRLIN(other.USE_IO_CLOCK_DIVIDER_PHASECTRLIN),
      IO_CLOCK_DIVIDER_PHASE_SETTING(other.IO_CLOCK_DIVIDER_PHASE_SETTING),
      IO_CLOCK_DIVIDER_INVERT_PHASE(other.IO_CLOCK_DIVIDER_INVERT_PHASE),
      USE_IO_CLOCK_DIVIDER_MASTERIN(other.USE_IO_CLOCK_DIVIDER_MASTERIN),
      USE_IO_CLOCK_DIVIDER_SLAVEOUT(other.USE_IO_CLOCK_DIVIDER_SLAVEOUT),
      IO_CLOCK_DIVIDER_CLK_SOURCE(other.IO_CLOCK_DIVIDER_CLK_SOURCE),
      USE_DQS_OUTPUT_DELAY_CHAIN1(other.USE_DQS_OUTPUT_DELAY_CHAIN1),
      USE_DQS_OUTPUT_DELAY_CHAIN2(other.USE_DQS_OUTPUT_DELAY_CHAIN2),
      DQS_OUTPUT_REG_MODE(other.DQS_OUTPUT_REG_MODE),
      DQS_OUTPUT_REG_POWER_UP(other.DQS_OUTPUT_REG_POWER_UP),
      DQS_OUTPUT_REG_ASYNC_MODE(other.DQS_OUTPUT_REG_ASYNC_MODE),
      DQS_OUTPUT_REG_SYNC_MODE(other.DQS_OUTPUT_REG_SYNC_MODE),
      USE_DQS_OE_DELAY_CHAIN1(other.USE_DQS_OE_DELAY_CHAIN1),
      USE_DQS_OE_DELAY_CHAIN2(other.USE_DQS_OE_DELAY_CHAIN2),
      DQS_OE_REG_MODE(other.DQS_OE_REG_MODE),
      DQS_OE_REG_POWER_UP(other.DQS_OE_REG_POWER_UP),
      DQS_OE_REG_ASYNC_MODE(other.DQS_OE_REG_ASYNC_MODE),
      DQS_OE_REG_SYNC_MODE(other.DQS_OE_REG_SYNC_MODE),
      USE_DQ_INPUT_DELAY_CHAIN(other.USE_DQ_INPUT_DELAY_CHAIN),
      DQ_INPUT_REG_MODE(other.DQ_INPUT_REG_MODE),
      DQ_INPUT_REG_POWER_UP(other.DQ_INPUT_REG_POWER_UP),
      DQ_INPUT_REG_ASYNC_MODE(other.DQ_INPUT_REG_ASYNC_MODE),
      DQ_INPUT_REG_SYNC_MODE(other.DQ_INPUT_REG_SYNC_MODE),
      DQ_INPUT_REG_CLK_SOURCE(other.DQ_INPUT_REG_CLK_SOURCE),
      DQ_INPUT_REG_USE_CLKN(other.DQ_INPUT_REG_USE_CLKN),
      DQ_RESYNC_REG_MODE(other.DQ_RESYNC_REG_MODE),
      USE_DQ_IPA(other.USE_DQ_IPA),
      USE_DQ_IPA_PHASECTRLIN(other.USE_DQ_IPA_PHASECTRLIN),
      DQ_IPA_PHASE_SETTING(other.DQ_IPA_PHASE_SETTING),
      DQ_IPA_ADD_INPUT_CYCLE_DELAY(other.DQ_IPA_ADD_INPUT_CYCLE_DELAY),
      DQ_IPA_BYPASS_OUTPUT_REGISTER(other.DQ_IPA_BYPASS_OUTPUT_REGISTER),
      DQ_IPA_ADD_PHASE_TRANSFER_REG(other.DQ_IPA_ADD_PHASE_TRANSFER_REG),
      DQ_IPA_INVERT_PHASE(other.DQ_IPA_INVERT_PHASE),
      DQ_HALF_RATE_USE_DATAOUTBYPASS(other.DQ_HALF_RATE_USE_DATAOUTBYPASS),
      USE_DQ_OUTPUT_DELAY_CHAIN1(other.USE_DQ_OUTPUT_DELAY_CHAIN1),
      USE_DQ_OUTPUT_DELAY_CHAIN2(other.USE_DQ_OUTPUT_DELAY_CHAIN2),
      DQ_OUTPUT_REG_MODE(other.DQ_OUTPUT_REG_MODE),
      DQ_OUTPUT_REG_POWER_UP(other.DQ_OUTPUT_REG_POWER_UP),
      DQ_OUTPUT_REG_ASYNC_MODE(other.DQ_OUTPUT_REG_ASYNC_MODE),
      DQ_OUTPUT_REG_SYNC_MODE(other.DQ_OUTPUT_REG_SYNC_MODE),
      USE_DQ_OE_DELAY_CHAIN1(other.USE_DQ_OE_DELAY_CHAIN1),
      USE_DQ_OE_DELAY_CHAIN2(other.USE_DQ_OE_DELAY_CHAIN2),
      DQ_OE_REG_MODE(other.DQ_OE_REG_MODE),
      DQ_OE_REG_POWER_UP(other.DQ_OE_REG_POWER_UP),
      DQ_OE_REG_ASYNC_MODE(other.DQ_OE_REG_ASYNC_MODE),
      DQ_OE_REG_SYNC_MODE(other.DQ_OE_REG_SYNC_MODE),
      USE_OCT_DELAY_CHAIN1(other.USE_OCT_DELAY_CHAIN1),
      USE_OCT_DELAY_CHAIN2(other.USE_OCT_DELAY_CHAIN2),
      OCT_REG_MODE(other.OCT_REG_MODE),
      dll_delayctrlin(other.dll_delayctrlin),
      core_delayctrlin(other.core_delayctrlin),
      offsetctrlin(other.offsetctrlin),
      dqsupdateen(other.dqsupdateen),
      dqs_enable_in(other.dqs_enable_in),
      dqs_enable_ctrl_in(other.dqs_enable_ctrl_in),
      dqs_enable_ctrl_clk(other.dqs_enable_ctrl_clk),
      dqs_enable_ctrl_hr_datainhi(other.dqs_enable_ctrl_hr_datainhi),
      dqs_enable_ctrl_hr_datainlo(other.dqs_enable_ctrl_hr_datainlo),
      dqs_output_reg_clk(other.dqs_output_reg_clk),
      dqs_output_reg_clkena(other.dqs_output_reg_clkena),
      dqs_hr_output_reg_clk(other.dqs_hr_output_reg_clk),
      io_clock_divider_clk(other.io_clock_divider_clk),
      io_clock_divider_masterin(other.io_clock_divider_masterin),
      io_clock_divider_slaveout(other.io_clock_divider_slaveout),
      io_clock_divider_clkout(other.io_clock_divider_clkout),
      dqs_areset(other.dqs_areset),
      dqs_sreset(other.dqs_sreset),
      dqs_input_data_in(other.dqs_input_data_in),
      dqs_output_data_in(other.dqs_output_data_in),
      dqs_output_data_in_high(other.dqs_output_data_in_high),
      dqs_output_data_in_low(other.dqs_output_data_in_low),
      dqs_hr_output_data_in(other.dqs_hr_output_data_in),
      dqs_oe_in(other.dqs_oe_in),
      dqs_hr_oe_in(other.dqs_hr_oe_in),
      dqs_input_data_out(other.dqs_input_data_out),
      dqs_bus_out(other.dqs_bus_out),
      dqs_output_data_out(other.dqs_output_data_out),
      dqs_oe_out(other.dqs_oe_out),
      dqsn_areset(other.dqsn_areset),
      dqsn_sreset(other.dqsn_sreset),
      dqsn_input_data_in(other.dqsn_input_data_in),
      dqsn_output_data_in(other.dqsn_output_data_in),
      dqsn_output_data_in_high(other.dqsn_output_data_in_high),
      dqsn_output_data_in_low(other.dqsn_output_data_in_low),
      dqsn_hr_output_data_in(other.dqsn_hr_output_data_in),
      dqsn_oe_in(other.dqsn_oe_in),
      dqsn_hr_oe_in(other.dqsn_hr_oe_in),
      dqsn_input_data_out(other.dqsn_input_data_out),
      dqsn_bus_out(other.dqsn_bus_out),
      dqsn_output_data_out(other.dqsn_output_data_out),
      dqsn_oe_out(other.dqsn_oe_out),
      dq_output_reg_clk(other.dq_output_reg_clk),
      dq_output_reg_clkena(other.dq_output_reg_clkena),
      dq_hr_output_reg_clk(other.dq_hr_output_reg_clk),
      dq_input_reg_clk(other.dq_input_reg_clk),
      dq_input_reg_clkena(other.dq_input_reg_clkena),
      dq_resync_reg_clk(other.dq_resync_reg_clk),
      dq_ipa_clk(other.dq_ipa_clk),
      bidir_dq_areset(other.bidir_dq_areset),
      bidir_dq_sreset(other.bidir_dq_sreset),
      bidir_dq_input_data_in(other.bidir_dq_input_data_in),
      bidir_dq_output_data_in(other.bidir_dq_output_data_in),
      bidir_dq_output_data_in_high(other.bidir_dq_output_data_in_high),
      bidir_dq_output_data_in_low(other.bidir_dq_output_data_in_low),
      bidir_dq_hr_output_data_in(other.bidir_dq_hr_output_data_in),
      bidir_dq_oe_in(other.bidir_dq_oe_in),
      bidir_dq_hr_oe_in(other.bidir_dq_hr_oe_in),
      bidir_dq_input_data_out(other.bidir_dq_input_data_out),
      bidir_dq_input_data_out_high(other.bidir_dq_input_data_out_high),
      bidir_dq_input_data_out_low(other.bidir_dq_input_data_out_low),
      bidir_dq_hr_input_data_out(other.bidir_dq_hr_input_data_out),
      bidir_dq_output_data_out(other.bidir_dq_output_data_out),
      bidir_dq_oe_out(other.bidir_dq_oe_out),
      input_dq_areset(other.input_dq_areset),
      input_dq_sreset(other.input_dq_sreset),
      input_dq_input_data_in(other.input_dq_input_data_in),
      input_dq_input_data_out(other.input_dq_input_data_out),
      input_dq_input_data_out_high(other.input_dq_input_data_out_high),
      input_dq_input_data_out_low(other.input_dq_input_data_out_low),
      input_dq_hr_input_data_out(other.input_dq_hr_input_data_out),
      qvld_areset(other.qvld_areset),
      qvld_sreset(other.qvld_sreset),
      qvld_input_data_in(other.qvld_input_data_in),
      qvld_input_data_out(other.qvld_input_data_out),
      qvld_input_data_out_high(other.qvld_input_data_out_high),
      qvld_input_data_out_low(other.qvld_input_data_out_low),
      qvld_hr_input_data_out(other.qvld_hr_input_data_out),
      output_dq_areset(other.output_dq_areset),
      output_dq_sreset(other.output_dq_sreset),
      output_dq_output_data_in(other.output_dq_output_data_in),
      output_dq_output_data_in_high(other.output_dq_output_data_in_high),
      output_dq_output_data_in_low(other.output_dq_output_data_in_low),
      output_dq_hr_output_data_in(other.output_dq_hr_output_data_in),
      output_dq_oe_in(other.output_dq_oe_in),
      output_dq_hr_oe_in(other.output_dq_hr_oe_in),
      output_dq_output_data_out(other.output_dq_output_data_out),
      output_dq_oe_out(other.output_dq_oe_out),
      dm_areset(other.dm_areset),
      dm_sreset(other.dm_sreset),
      dm_output_data_in(other.dm_output_data_in),
      dm_output_data_in_high(other.dm_output_data_in_high),
      dm_output_data_in_low(other.dm_output_data_in_low),
      dm_hr_output_data_in(other.dm_hr_output_data_in),
      dm_oe_in(other.dm_oe_in),
      dm_hr_oe_in(other.dm_hr_oe_in),
      dm_output_data_out(other.dm_output_data_out),
      dm_oe_out(other.dm_oe_out),
      dk_areset(other.dk_areset),
      dk_sreset(other.dk_sreset),
      dk_output_data_in(other.dk_output_data_in),
      dk_output_data_in_high(other.dk_output_data_in_high),
      dk_output_data_in_low(other.dk_output_data_in_low),
      dk_hr_output_data_in(other.dk_hr_output_data_in),
      dk_oe_in(other.dk_oe_in),
      dk_hr_oe_in(other.dk_hr_oe_in),
      dk_output_data_out(other.dk_output_data_out),
      dk_oe_out(other.dk_oe_out),
      dkn_areset(other.dkn_areset),
      dkn_sreset(other.dkn_sreset),
      dkn_output_data_in(other.dkn_output_data_in),
      dkn_output_data_in_high(other.dkn_output_data_in_high),
      dkn_output_data_in_low(other.dkn_output_data_in_low),
      dkn_hr_output_data_in(other.dkn_hr_output_data_in),
      dkn_oe_in(other.dkn_oe_in),
      dkn_hr_oe_in(other.dkn_hr_oe_in),
      dkn_output_data_out(other.dkn_output_data_out),
      dkn_oe_out(other.dkn_oe_out),
      oct_in(other.oct_in),
      hr_oct_in(other.hr_oct_in),
      oct_reg_clk(other.oct_reg_clk),
      hr_oct_reg_clk(other.hr_oct_reg_clk),
      dqs_oct_out(other.dqs_oct_out),
      dqsn_oct_out(other.dqsn_oct_out),
      bidir_dq_oct_out(other.bidir_dq_oct_out),
      input_dq_oct_out(other.input_dq_oct_out),
      qvld_oct_out(other.qvld_oct_out),
      config_datain(other.config_datain),
      config_clk(other.config_clk),
      config_update(other.config_update),
      dqs_config_ena(other.dqs_config_ena),
      dqs_io_config_ena(other.dqs_io_config_ena),
      dqsn_io_config_ena(other.dqsn_io_config_ena),
      bidir_dq_io_config_ena(other.bidir_dq_io_config_ena),
      input_dq_io_config_ena(other.input_dq_io_config_ena),
      output_dq_io_config_ena(other.output_dq_io_config_ena),
      qvld_io_config_ena(other.qvld_io_config_ena),
      dm_io_config_ena(other.dm_io_config_ena),
      dk_io_config_ena(other.dk_io_config_ena),
      dkn_io_config_ena(other.dkn_io_config_ena),
      m_oct_register(other.m_oct_register), m_dqs_bus_wire(other.m_dqs_bus_wire),
      m_dqsn_bus_wire(other.m_dqsn_bus_wire), m_clock_dividers_of_group(other.m_clock_dividers_of_group)
{
}

// Does nothing beyond destroying the members and then the base. There is no explicit release of
// the OCT register or the bus wires, which fits the copy constructor, where two generators can
// hold the same pointers.
TZL_MRVDQ_DQS::~TZL_MRVDQ_DQS() = default;

// Creates another generator of this class under parent, as one numbered and named element. It goes
// through the ordinary constructor and not the copy constructor, so nothing is read from the
// current object: index, name and parent all come from the caller.
void TZL_MRVDQ_DQS::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    // A null parameter text with count 0 passes no settings on. The new object therefore starts in
    // the state the main constructor gives it, with the input defaults applied and with the OCT
    // register and both bus wires null, whatever this generator has already built.
    TZL_MRVDQ_DQS *copy = new TZL_MRVDQ_DQS(parent, nullptr, 0);
    // The same parent serves twice, as the owner in the constructor and as the array parent here.
    // The new pointer is neither returned nor stored by this method, so these links to parent are
    // the only ties made here.
    copy->set_array_parent(parent);
    // The index is passed on unchecked; keeping it distinct among the elements of one parent is up
    // to the caller.
    copy->set_slice_index(index);
    // Must come after construction, because the constructor sets the base name "dq_dqs" itself and
    // the specific name has to be given on top of that.
    copy->set_instance_name(name);
}

// The cells whose parameters the generator may pass on, in this order.
void TZL_MRVDQ_DQS::get_inheritable()
{
    // Each cell class is represented by a throwaway object with no parent, no parameter text and
    // count 0, so none of them becomes part of a design. They live on the stack until the method
    // returns, so whatever tell_inheritable takes from them must not be a pointer or reference
    // that is used afterwards.
    TZL_KORVELIII_DDIO_IN ddio_in(nullptr, nullptr, 0);
    // The calls follow each other directly, one per cell, so the sequence of statements is the
    // sequence in which the cells are told. Moving a pair changes that order; a new cell type
    // needs both its object and its call.
    tell_inheritable(ddio_in);
    // The three DDIO cells are separate classes for input, output enable and output, so each has
    // to be told on its own; telling one does not cover the others.
    TZL_KORVELIII_DDIO_OE ddio_oe(nullptr, nullptr, 0);
    tell_inheritable(ddio_oe);
    TZL_KORVELIII_DDIO_OUT ddio_out(nullptr, nullptr, 0);
    tell_inheritable(ddio_out);
    // One class is enough for the delay chains, however many of them the parameters switch on
    // (input, output 1 and 2, output enable, OCT): it is the cell type that is told here, not its
    // uses.
    TZL_KORVELIII_DELAY_CHAIN delay_chain(nullptr, nullptr, 0);
    tell_inheritable(delay_chain);
    // The same class that create_dqs_config hands out for a group, but this object is never
    // connected to config_datain or any other port.
    TZL_KORVELIII_DQS_CONFIG dqs_config(nullptr, nullptr, 0);
    tell_inheritable(dqs_config);
    // Different from the plain delay chain told above: this one is the strobe's own chain, with a
    // class and parameters of its own, so both have to appear.
    TZL_KORVELIII_DQS_DELAY_CHAIN dqs_delay_chain(nullptr, nullptr, 0);
    tell_inheritable(dqs_delay_chain);
    // The gate and its control are two cells. A design can use the gate alone, driven from
    // dqs_enable_in, or put the control in front of it, which is why they are told separately.
    TZL_KORVELIII_DQS_ENABLE dqs_enable(nullptr, nullptr, 0);
    tell_inheritable(dqs_enable);
    TZL_KORVELIII_DQS_ENABLE_CTRL dqs_enable_ctrl(nullptr, nullptr, 0);
    tell_inheritable(dqs_enable_ctrl);
    TZL_KORVELIII_HALF_RATE_INPUT half_rate_input(nullptr, nullptr, 0);
    tell_inheritable(half_rate_input);
    // The input alignment cell belongs to the DQ_IPA parameters; its output counterpart is the
    // last one told below.
    TZL_KORVELIII_INPUT_PHASE_ALIGNMENT input_phase_alignment(nullptr, nullptr, 0);
    tell_inheritable(input_phase_alignment);
    // The cell behind the IO_CLOCK_DIVIDER parameters, of the class create_io_clock_divider
    // returns for each group.
    TZL_KORVELIII_IO_CLOCK_DIVIDER io_clock_divider(nullptr, nullptr, 0);
    tell_inheritable(io_clock_divider);
    // Not the same as the DQS configuration told earlier: this one holds the settings of a single
    // pin, and create_io_config makes one for a given I/O kind and index.
    TZL_KORVELIII_IO_CONFIG io_config(nullptr, nullptr, 0);
    tell_inheritable(io_config);
    // The last of thirteen. On return the objects are destroyed in the reverse of the order in
    // which they were created.
    TZL_KORVELIII_OUTPUT_PHASE_ALIGNMENT output_phase_alignment(nullptr, nullptr, 0);
    tell_inheritable(output_phase_alignment);
}

// The plug-in's own entry and those of the libraries it links.
void get_tzl_mrvdq_dqs_version(NBL_VERSION_MAP &versions)
{
    // Plain assignment, so calling this twice with the same map writes the same stamp again and
    // adds no second entry.
    versions["tzl_mrvdq_dqs"] = TZL_MRVDQ_DQS_BUILD_STAMP;
    // The map is shared by all who report into it. If another plug-in has already entered the
    // library, the lookup finds the key and the call is skipped; on an empty map it is made. The
    // lookup uses count and not the index operator, which would itself insert an empty entry and
    // make the library look reported.
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
    // Checked only after the call above has returned, so an entry made during that call is seen
    // here as well. A further linked library would need its own pair of lines like these.
    if (!versions.count("tzl_korveliii"))
        get_tzl_korveliii_version(versions);
}

// Forwards to the free function, so that the versions can be had both from a generator object and
// without one, with a single list to maintain.
void TZL_MRVDQ_DQS::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvdq_dqs_version(versions); }

// Compares the current value of a parameter with a literal, ignoring the case of the letters A to
// Z. The whole text has to match, not a prefix: "X1" does not equal "X18". The text must not be
// null, since a std::string is built from it. An empty value equals only an empty literal.
bool TZL_MRVDQ_DQS::is(NBL_PARAMETER_STRING &parameter, const char *text)
{
    // Both sides are taken into local strings, so folding the case below never alters the
    // parameter.
    std::string value = parameter.get_value();
    std::string literal = text;
    // Unequal lengths settle the answer at once, and they are also what makes the loop valid: it
    // runs to the length of value but indexes literal with the same i.
    if (value.size() != literal.size())
        return false;
    for (size_t i = 0; i < value.size(); ++i) {
        char a = value[i], b = literal[i];
        // Folds by arithmetic on the character and not through the C library, so the result does
        // not depend on the locale and characters with negative values are no problem. For 'G' the
        // sum is 'G' - 'A' + 'a', which is 'g'; digits, underscores and letters already in lower
        // case pass unchanged.
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        // The literal is folded as well, because the callers write it in capitals, as in "GROUP0".
        // Folding only the value would turn "GROUP0" into "group0" and the comparison with the
        // literal would fail.
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    // Reached only when no position differed, including the case of two empty strings, for which
    // the loop body never runs.
    return true;
}

// Builds an instance name from the kind's name, an optional number and a suffix. For an input DQ
// pin with index 3 and suffix "_reg" it gives "input_dq_3_reg"; with index -1 it gives
// "input_dq_reg". The suffix is appended as it stands, so the caller supplies any separator, and
// it must not be null; an empty one adds nothing.
std::string TZL_MRVDQ_DQS::instance_name(int kind, int index, const char *suffix)
{
    // The range is tested before the table is indexed, so a negative or too large kind yields
    // "invalid" and does not read past the array. This works as long as IO_TYPE_INVALID is the
    // position of the last entry.
    std::string name = io_type_name[kind >= 0 && kind <= IO_TYPE_INVALID ? kind : IO_TYPE_INVALID];
    // Only -1 means that there is no number. Index 0 is a real number and gives "_0", so the first
    // of several pins is told apart from an unnumbered one.
    if (index != -1)
        name += "_" + std::to_string(index);
    return name + suffix;
}

// True for the strobe and its complement. Of the three kind predicates this is the one whose kinds
// appear in neither of the other two, so a strobe is never treated as a DQ pin by them.
bool TZL_MRVDQ_DQS::is_dqs_io_type(int kind) { return kind == IO_TYPE_DQS || kind == IO_TYPE_DQSN; }

// Selects the kinds that go through the DQ input path. The data valid pin QVLD counts as an input
// DQ here although it has ports and a location parameter of its own.
bool TZL_MRVDQ_DQS::is_input_dq_io_type(int kind)
{
    // A bidirectional pin satisfies this test and the output test below, so code that branches on
    // the two must not treat them as alternatives: with "else" a bidirectional pin would lose one
    // of its directions.
    return kind == IO_TYPE_BIDIR_DQ || kind == IO_TYPE_INPUT_DQ || kind == IO_TYPE_QVLD;
}

// Selects the kinds that go through the DQ output path. Besides the data pins these are the mask
// and both clock outputs, so the DQ_OUTPUT and DQ_OE settings are the ones to look at for them
// too. Strobes are not included, even when they are driven out.
bool TZL_MRVDQ_DQS::is_output_dq_io_type(int kind)
{
    return kind == IO_TYPE_BIDIR_DQ || kind == IO_TYPE_OUTPUT_DQ || kind == IO_TYPE_DM || kind == IO_TYPE_DK ||
           kind == IO_TYPE_DKN;
}

// Tells whether the asynchronous reset of a strobe kind is in use. The port spans all groups, one
// bit for each strobe, so the answer holds for the kind as a whole and not for a single pin. The
// two cases must stay the same kinds that is_dqs_io_type accepts, since a kind missing here simply
// reports no reset.
bool TZL_MRVDQ_DQS::dqs_areset_is_used(int kind)
{
    // The complement has its own reset port, so connecting dqs_areset says nothing about
    // dqsn_areset, and each must be asked for separately.
    switch (kind) {
    case IO_TYPE_DQS:
        return dqs_areset.is_used();
    case IO_TYPE_DQSN:
        return dqsn_areset.is_used();
    default:
        // Other kinds answer false without any report, unlike number_of_io_of_type_in_subgroup
        // below, which checks its kind. A caller that passes the wrong kind here gets "no reset"
        // and no message.
        return false;
    }
}

// The counterpart for the input path, covering exactly the kinds of is_input_dq_io_type. A kind
// added to that predicate needs a case here as well, or its reset would be taken as unused.
bool TZL_MRVDQ_DQS::input_dq_areset_is_used(int kind)
{
    switch (kind) {
    case IO_TYPE_BIDIR_DQ:
        // The same port is consulted for bidirectional pins by the output version below: they have
        // one reset for both directions, so once it is in use both paths see it.
        return bidir_dq_areset.is_used();
    case IO_TYPE_INPUT_DQ:
        return input_dq_areset.is_used();
    case IO_TYPE_QVLD:
        // This port is a single bit, as there is at most one QVLD pin, in contrast to the DQ
        // resets, which are as wide as the number of pins.
        return qvld_areset.is_used();
    default:
        return false;
    }
}

// The counterpart for the output path, covering exactly the kinds of is_output_dq_io_type. The
// mask and the two clock outputs each have their own reset port, so none of them follows
// output_dq_areset.
bool TZL_MRVDQ_DQS::output_dq_areset_is_used(int kind)
{
    switch (kind) {
    case IO_TYPE_BIDIR_DQ:
        return bidir_dq_areset.is_used();
    case IO_TYPE_OUTPUT_DQ:
        return output_dq_areset.is_used();
    case IO_TYPE_DM:
        return dm_areset.is_used();
    case IO_TYPE_DK:
        // The clock and its complement are reset through separate ports, just as the strobe pair
        // is, although both are counted by the same parameter.
        return dk_areset.is_used();
    case IO_TYPE_DKN:
        return dkn_areset.is_used();
    default:
        return false;
    }
}

// Gives the number of pins of one kind that belong to a group. It first finds the total for the
// kind, then shares it out: with one group that group has everything, with two the rule depends on
// the kind, and any other number of groups is reported and gives 0. For groups 0 and 1 the shares
// of the data and clock kinds add up to the total, so a caller that goes through both groups meets
// each pin once. The parameters are read at every call and nothing is stored.
int TZL_MRVDQ_DQS::number_of_io_of_type_in_subgroup(int kind, int group)
{
    // Relies on the kinds being consecutive from IO_TYPE_DQS to IO_TYPE_DKN; the value for an
    // invalid kind lies outside.
    bool valid = kind >= IO_TYPE_DQS && kind <= IO_TYPE_DKN;
    nbl_assert_check(valid, 1353, TZL_MRVDQ_DQS_SOURCE);
    // Stays 0 for a kind that no case below handles, so such a kind has no pins.
    int total = 0;
    // Used by DM and QVLD only. The value -1 equals neither group number, so a pin without a
    // recognised place is counted in neither of two groups.
    int location = -1;
    switch (kind) {
    case IO_TYPE_DQS:
    case IO_TYPE_DQSN:
        // Strobe and complement share one count, as there is one of each per group. DQS_DQSN_MODE
        // is not consulted, so the number for DQSN is the same in every mode, and whether the
        // complement is wanted must be decided by the caller.
        total = NUMBER_OF_DQS.get_value();
        break;
    case IO_TYPE_BIDIR_DQ:
        total = NUMBER_OF_BIDIR_DQ.get_value();
        break;
    case IO_TYPE_INPUT_DQ:
        total = NUMBER_OF_INPUT_DQ.get_value();
        break;
    case IO_TYPE_OUTPUT_DQ:
        total = NUMBER_OF_OUTPUT_DQ.get_value();
        break;
    case IO_TYPE_DM:
    case IO_TYPE_QVLD: {
        // DM and QVLD follow the same rules with different parameters; this flag picks the DM set
        // or the QVLD set in the lines that follow.
        bool dm = kind == IO_TYPE_DM;
        // These two kinds have a switch and not a number, so the total is 0 or 1. With the switch
        // off, the location worked out below has no effect, because the later test also asks for a
        // total above 0.
        total = is_true(dm ? USE_DM : USE_QVLD) ? 1 : 0;
        NBL_PARAMETER_STRING &place = dm ? DM_LOC : QVLD_LOC;
        // "NONE" is treated like "GROUP0", so a pin that is switched on without a stated place
        // goes to group 0. "GROUP1" gives 1 and any other text gives -1. The comparison is the one
        // of is(), so "group1" works too.
        location = is(place, "GROUP0") || is(place, "NONE") ? 0 : is(place, "GROUP1") ? 1 : -1;
        break;
    }
    case IO_TYPE_DK:
    case IO_TYPE_DKN:
        // One number counts pairs: NUMBER_OF_DK=2 stands for two DK and two DKN pins, and this
        // method returns the share of whichever kind was asked for.
        total = NUMBER_OF_DK.get_value();
        break;
    default:
        break;
    }
    // The number of strobes is also the number of groups; there is no separate parameter for it.
    int groups = NUMBER_OF_DQS.get_value();
    // Returns before group and location are looked at. A single group therefore has the DM or QVLD
    // pin even if its location says "GROUP1", and the total comes back for any group number passed
    // in.
    if (groups == 1)
        return total;
    // Only a split into two is defined below, so 0, 3 or more groups are reported here. The
    // explicit return gives the caller an empty group should the check itself return.
    if (groups != 2) {
        nbl_assert_check(false, 1410, TZL_MRVDQ_DQS_SOURCE);
        return 0;
    }
    // From here on there are exactly two groups, which is why halves and the group numbers 0 and 1
    // are enough.
    switch (kind) {
    case IO_TYPE_BIDIR_DQ:
    case IO_TYPE_INPUT_DQ:
    case IO_TYPE_OUTPUT_DQ: {
        // Integer division rounds down, so with an odd total the extra pin goes to group 1: 9 pins
        // give 4 and 5. The second share is formed by subtraction and not by a second division,
        // which would give 4 and 4 and lose a pin. With a total of 1, group 0 has none. Any other
        // group number gives 0.
        int first = total / 2;
        return group == 0 ? first : group == 1 ? total - first : 0;
    }
    case IO_TYPE_DM:
    case IO_TYPE_QVLD:
        // Both conditions are needed: the location is worked out even when the pin is switched
        // off, and without the test of the total a disabled pin would still be counted in its
        // group.
        return total > 0 && location == group ? 1 : 0;
    case IO_TYPE_DQS:
    case IO_TYPE_DQSN:
        // The total equals the number of groups, which is 2 at this point, so groups 0 and 1 have
        // one strobe each and group 2 or above has none.
        return group < total ? 1 : 0;
    case IO_TYPE_DK:
    case IO_TYPE_DKN: {
        // Every clock pair counted is built: the second group has half of
        // them (one of two), the first the rest.
        int second = total / 2;
        // The rounding is the reverse of that for the data pins: 3 pairs give 2 to group 0 and 1
        // to group 1, and a single pair belongs to group 0. Anyone who numbers pins across groups
        // has to start group 1 at the count returned for group 0, separately for each kind, and
        // not at a common half.
        if (group == 0 || group == 1)
            return group == 0 ? total - second : second;
        return group < total ? 1 : 0;
    }
    default:
        // Comes into play only for a kind outside the valid range with two groups. It has then
        // already been reported at the top; with one group the same kind leaves earlier with a
        // total of 0.
        nbl_assert_check(false, 1404, TZL_MRVDQ_DQS_SOURCE);
        return 0;
    }
}
