// The generator as created: its parameters and ports in declaration order
// with their value lists, defaults and widths, the host's view of them, the
// plug-in's exports, copies and the cells it tells the framework about.
#include <algorithm>
#include <cstdint>
#include <dlfcn.h>
#include <sstream>

#include "dq_dqs_bench.h"

namespace dq_dqs_class {

// Checks what a freshly created generator declares against two hand-written tables, one of
// parameters and one of ports. The declaration tests look up each row by name in a new generator
// and compare object addresses, so the row order is part of what they check. The width test sets
// the counts, generates, and compares the widths seen during the build with those worked out from
// the port table. The plug-in test compares the same tables, sorted, with the lists the host
// program prints, which also shows up a declared name that has no row here. The remaining tests
// cover copies, slice copies and the device family handed to a placed cell.
struct PARAMETER_ROW {
    const char *name;
    // Chooses the class the parameter object is cast to, and with it whether the value list is
    // compared at all; integer rows leave the list empty.
    bool text;            // a string parameter (else an integer)
    const char *values;   // value list of a string parameter
    // An empty default on a string row means the default is not compared, as for device_family. An
    // integer row needs a number here, because the text goes through std::stoi.
    const char *initial;  // the default
};

// The rows follow the order in which the generator declares its members, so a new parameter goes
// at its declared place, not at the end. Adding or removing a row also means changing the count
// asserted in the declaration test, and a repeated row fails there because its address is not
// above the one before.
const PARAMETER_ROW PARAMETERS[] = {
    {"device_family", true, "", ""},
    {"USE_DQS", true, "FALSE|TRUE", "FALSE"},
    {"USE_DQS_INPUT_PATH", true, "FALSE|TRUE", "FALSE"},
    {"USE_DQS_OUTPUT_PATH", true, "FALSE|TRUE", "FALSE"},
    {"USE_DQS_OE_PATH", true, "FALSE|TRUE", "FALSE"},
    {"DQS_DQSN_MODE", true, "NONE|DIFFERENTIAL|COMPLEMENTARY", "NONE"},
    {"NUMBER_OF_BIDIR_DQ", false, "", "0"},
    {"NUMBER_OF_INPUT_DQ", false, "", "0"},
    {"NUMBER_OF_OUTPUT_DQ", false, "", "0"},
    {"USE_DQ_OE_PATH", true, "FALSE|TRUE", "FALSE"},
    {"USE_HALF_RATE", true, "FALSE|TRUE", "FALSE"},
    {"USE_HALF_RATE_ON_INPUT", true, "FALSE|TRUE", "FALSE"},
    {"USE_HALF_RATE_ON_OUTPUT", true, "FALSE|TRUE", "FALSE"},
    {"USE_DYNAMIC_OCT", true, "FALSE|TRUE", "FALSE"},
    {"NUMBER_OF_CLK_DIVIDER", false, "", "0"},
    {"ADD_MEM_FITTER_GROUP_ASSIGNMENTS", true, "FALSE|TRUE", "TRUE"},
    {"RLDRAMII_MODE", true, "NONE|X9|X18|X36", "NONE"},
    {"DM_LOC", true, "NONE|GROUP0|GROUP1", "NONE"},
    {"QVLD_LOC", true, "NONE|GROUP0|GROUP1", "NONE"},
    {"USE_DM", true, "FALSE|TRUE", "FALSE"},
    {"USE_QVLD", true, "FALSE|TRUE", "FALSE"},
    {"NUMBER_OF_DQS", false, "", "1"},
    {"NUMBER_OF_DK", false, "", "0"},
    {"USE_DQS_INPUT_DELAY_CHAIN", true, "FALSE|TRUE", "FALSE"},
    {"USE_DQS_DELAY_CHAIN", true, "FALSE|TRUE", "FALSE"},
    {"USE_DQSBUSOUT_DELAY_CHAIN", true, "FALSE|TRUE", "FALSE"},
    {"USE_DQS_ENABLE", true, "FALSE|TRUE", "FALSE"},
    {"USE_DQSENABLE_DELAY_CHAIN", true, "FALSE|TRUE", "FALSE"},
    {"USE_DQS_ENABLE_CTRL", true, "FALSE|TRUE", "FALSE"},
    {"DQS_INPUT_FREQUENCY", true, "UNUSED", "UNUSED"},
    {"DQS_DELAY_CHAIN_DELAYCTRLIN_SOURCE", true, "CORE|DLL", "CORE"},
    {"USE_DQS_DELAY_CHAIN_PHASECTRLIN", true, "FALSE|TRUE", "FALSE"},
    {"DQS_DELAY_CHAIN_PHASE_SETTING", false, "", "0"},
    {"DELAY_BUFFER_MODE", true, "LOW|HIGH", "LOW"},
    {"DQS_PHASE_SHIFT", false, "", "0"},
    {"DQS_OFFSETCTRL_ENABLE", true, "FALSE|TRUE", "FALSE"},
    {"DQS_CTRL_LATCHES_ENABLE", true, "FALSE|TRUE", "FALSE"},
    {"USE_DQS_ENABLE_CTRL_PHASECTRLIN", true, "FALSE|TRUE", "TRUE"},
    {"DQS_ENABLE_CTRL_PHASE_SETTING", false, "", "0"},
    {"LEVEL_DQS_ENABLE", true, "FALSE|TRUE", "FALSE"},
    {"DELAY_DQS_ENABLE_BY_HALF_CYCLE", true, "FALSE|TRUE", "FALSE"},
    {"DQS_ENABLE_CTRL_ADD_PHASE_TRANSFER_REG", true, "FALSE|TRUE|DYNAMIC", "FALSE"},
    {"DQS_ENABLE_CTRL_INVERT_PHASE", true, "FALSE|TRUE|DYNAMIC", "FALSE"},
    {"USE_IO_CLOCK_DIVIDER_PHASECTRLIN", true, "FALSE|TRUE", "FALSE"},
    {"IO_CLOCK_DIVIDER_PHASE_SETTING", false, "", "0"},
    {"IO_CLOCK_DIVIDER_INVERT_PHASE", true, "FALSE|TRUE|DYNAMIC", "FALSE"},
    {"USE_IO_CLOCK_DIVIDER_MASTERIN", true, "FALSE|TRUE", "FALSE"},
    {"USE_IO_CLOCK_DIVIDER_SLAVEOUT", true, "FALSE|TRUE", "FALSE"},
    {"IO_CLOCK_DIVIDER_CLK_SOURCE", true, "CORE|DQS_BUS|INVERTED_DQS_BUS", "CORE"},
    {"USE_DQS_OUTPUT_DELAY_CHAIN1", true, "FALSE|TRUE", "FALSE"},
    {"USE_DQS_OUTPUT_DELAY_CHAIN2", true, "FALSE|TRUE", "FALSE"},
    {"DQS_OUTPUT_REG_MODE", true, "NONE|FF|DDIO|OPA", "NONE"},
    {"DQS_OUTPUT_REG_POWER_UP", true, "LOW|HIGH", "LOW"},
    {"DQS_OUTPUT_REG_ASYNC_MODE", true, "NONE|CLEAR|PRESET", "NONE"},
    {"DQS_OUTPUT_REG_SYNC_MODE", true, "NONE|CLEAR|PRESET", "NONE"},
    {"USE_DQS_OE_DELAY_CHAIN1", true, "FALSE|TRUE", "FALSE"},
    {"USE_DQS_OE_DELAY_CHAIN2", true, "FALSE|TRUE", "FALSE"},
    {"DQS_OE_REG_MODE", true, "NONE|FF|DDIO|OPA", "NONE"},
    {"DQS_OE_REG_POWER_UP", true, "LOW|HIGH", "LOW"},
    {"DQS_OE_REG_ASYNC_MODE", true, "NONE|CLEAR|PRESET", "NONE"},
    {"DQS_OE_REG_SYNC_MODE", true, "NONE|CLEAR|PRESET", "NONE"},
    {"USE_DQ_INPUT_DELAY_CHAIN", true, "FALSE|TRUE", "FALSE"},
    {"DQ_INPUT_REG_MODE", true, "NONE|FF|DDIO", "NONE"},
    {"DQ_INPUT_REG_POWER_UP", true, "LOW|HIGH", "LOW"},
    {"DQ_INPUT_REG_ASYNC_MODE", true, "NONE|CLEAR|PRESET", "NONE"},
    {"DQ_INPUT_REG_SYNC_MODE", true, "NONE|CLEAR|PRESET", "NONE"},
    {"DQ_INPUT_REG_CLK_SOURCE", true, "DQS_BUS|INVERTED_DQS_BUS|CORE", "DQS_BUS"},
    {"DQ_INPUT_REG_USE_CLKN", true, "FALSE|TRUE", "FALSE"},
    {"DQ_RESYNC_REG_MODE", true, "NONE|FF", "NONE"},
    {"USE_DQ_IPA", true, "FALSE|TRUE", "FALSE"},
    {"USE_DQ_IPA_PHASECTRLIN", true, "FALSE|TRUE", "TRUE"},
    {"DQ_IPA_PHASE_SETTING", false, "", "0"},
    {"DQ_IPA_ADD_INPUT_CYCLE_DELAY", true, "FALSE|TRUE|DYNAMIC", "FALSE"},
    {"DQ_IPA_BYPASS_OUTPUT_REGISTER", true, "FALSE|TRUE", "FALSE"},
    {"DQ_IPA_ADD_PHASE_TRANSFER_REG", true, "FALSE|TRUE|DYNAMIC", "FALSE"},
    {"DQ_IPA_INVERT_PHASE", true, "FALSE|TRUE|DYNAMIC", "FALSE"},
    {"DQ_HALF_RATE_USE_DATAOUTBYPASS", true, "FALSE|TRUE", "FALSE"},
    {"USE_DQ_OUTPUT_DELAY_CHAIN1", true, "FALSE|TRUE", "FALSE"},
    {"USE_DQ_OUTPUT_DELAY_CHAIN2", true, "FALSE|TRUE", "FALSE"},
    {"DQ_OUTPUT_REG_MODE", true, "NONE|FF|DDIO|OPA", "NONE"},
    {"DQ_OUTPUT_REG_POWER_UP", true, "LOW|HIGH", "LOW"},
    {"DQ_OUTPUT_REG_ASYNC_MODE", true, "NONE|CLEAR|PRESET", "NONE"},
    {"DQ_OUTPUT_REG_SYNC_MODE", true, "NONE|CLEAR|PRESET", "NONE"},
    {"USE_DQ_OE_DELAY_CHAIN1", true, "FALSE|TRUE", "FALSE"},
    {"USE_DQ_OE_DELAY_CHAIN2", true, "FALSE|TRUE", "FALSE"},
    {"DQ_OE_REG_MODE", true, "NONE|FF|DDIO|OPA", "NONE"},
    {"DQ_OE_REG_POWER_UP", true, "LOW|HIGH", "LOW"},
    {"DQ_OE_REG_ASYNC_MODE", true, "NONE|CLEAR|PRESET", "NONE"},
    {"DQ_OE_REG_SYNC_MODE", true, "NONE|CLEAR|PRESET", "NONE"},
    {"USE_OCT_DELAY_CHAIN1", true, "FALSE|TRUE", "FALSE"},
    {"USE_OCT_DELAY_CHAIN2", true, "FALSE|TRUE", "FALSE"},
    {"OCT_REG_MODE", true, "NONE|FF|DDIO|OPA", "NONE"},
};

// What is expected of one port: direction and default are compared on a new generator, while the
// width is compared only during a generation, when the counts are set.
struct PORT_ROW {
    const char *name;
    bool input;
    // Width 0 and width 1 are different results: a port written "0" stays a plain bit, while one
    // written NUMBER_OF_DQS has width 1 when there is one group. The count must be spelled exactly
    // as in the maps of the width test, with one space on either side of the star.
    const char *width;  // "0" for a single bit, a number, or "COUNT" / "COUNT * k"
    // The -1 of an output only fills the column; the port test compares defaults for inputs alone.
    int initial;        // default of an input (-1 for outputs)
};

// Ordered by declaration like the parameter table, and counted by the port test in the same way.
// The inputs that default to 1 are the enables and the three dqs_enable inputs, so a row copied
// from a data port needs its default checked.
const PORT_ROW PORTS[] = {
    {"dll_delayctrlin", true, "6", 0},
    {"core_delayctrlin", true, "6", 0},
    {"offsetctrlin", true, "6", 0},
    {"dqsupdateen", true, "0", 0},
    {"dqs_enable_in", true, "0", 1},
    {"dqs_enable_ctrl_in", true, "0", 1},
    {"dqs_enable_ctrl_clk", true, "0", 1},
    {"dqs_enable_ctrl_hr_datainhi", true, "0", 0},
    {"dqs_enable_ctrl_hr_datainlo", true, "0", 0},
    {"dqs_output_reg_clk", true, "0", 0},
    {"dqs_output_reg_clkena", true, "0", 1},
    {"dqs_hr_output_reg_clk", true, "0", 0},
    {"io_clock_divider_clk", true, "0", 0},
    {"io_clock_divider_masterin", true, "0", 0},
    {"io_clock_divider_slaveout", false, "0", -1},
    {"io_clock_divider_clkout", false, "NUMBER_OF_CLK_DIVIDER", -1},
    {"dqs_areset", true, "NUMBER_OF_DQS", 0},
    {"dqs_sreset", true, "NUMBER_OF_DQS", 0},
    {"dqs_input_data_in", true, "NUMBER_OF_DQS", 0},
    {"dqs_output_data_in", true, "NUMBER_OF_DQS", 0},
    {"dqs_output_data_in_high", true, "NUMBER_OF_DQS", 0},
    {"dqs_output_data_in_low", true, "NUMBER_OF_DQS", 0},
    {"dqs_hr_output_data_in", true, "NUMBER_OF_DQS * 4", 0},
    {"dqs_oe_in", true, "NUMBER_OF_DQS", 0},
    {"dqs_hr_oe_in", true, "NUMBER_OF_DQS * 2", 0},
    {"dqs_input_data_out", false, "NUMBER_OF_DQS", -1},
    {"dqs_bus_out", false, "NUMBER_OF_DQS", -1},
    {"dqs_output_data_out", false, "NUMBER_OF_DQS", -1},
    {"dqs_oe_out", false, "NUMBER_OF_DQS", -1},
    {"dqsn_areset", true, "NUMBER_OF_DQS", 0},
    {"dqsn_sreset", true, "NUMBER_OF_DQS", 0},
    {"dqsn_input_data_in", true, "NUMBER_OF_DQS", 0},
    {"dqsn_output_data_in", true, "NUMBER_OF_DQS", 0},
    {"dqsn_output_data_in_high", true, "NUMBER_OF_DQS", 0},
    {"dqsn_output_data_in_low", true, "NUMBER_OF_DQS", 0},
    {"dqsn_hr_output_data_in", true, "NUMBER_OF_DQS * 4", 0},
    {"dqsn_oe_in", true, "NUMBER_OF_DQS", 0},
    {"dqsn_hr_oe_in", true, "NUMBER_OF_DQS * 2", 0},
    {"dqsn_input_data_out", false, "NUMBER_OF_DQS", -1},
    {"dqsn_bus_out", false, "NUMBER_OF_DQS", -1},
    {"dqsn_output_data_out", false, "NUMBER_OF_DQS", -1},
    {"dqsn_oe_out", false, "NUMBER_OF_DQS", -1},
    {"dq_output_reg_clk", true, "0", 0},
    {"dq_output_reg_clkena", true, "0", 1},
    {"dq_hr_output_reg_clk", true, "0", 0},
    {"dq_input_reg_clk", true, "0", 0},
    {"dq_input_reg_clkena", true, "0", 1},
    {"dq_resync_reg_clk", true, "0", 0},
    {"dq_ipa_clk", true, "0", 0},
    {"bidir_dq_areset", true, "NUMBER_OF_BIDIR_DQ", 0},
    {"bidir_dq_sreset", true, "NUMBER_OF_BIDIR_DQ", 0},
    {"bidir_dq_input_data_in", true, "NUMBER_OF_BIDIR_DQ", 0},
    {"bidir_dq_output_data_in", true, "NUMBER_OF_BIDIR_DQ", 0},
    {"bidir_dq_output_data_in_high", true, "NUMBER_OF_BIDIR_DQ", 0},
    {"bidir_dq_output_data_in_low", true, "NUMBER_OF_BIDIR_DQ", 0},
    {"bidir_dq_hr_output_data_in", true, "NUMBER_OF_BIDIR_DQ * 4", 0},
    {"bidir_dq_oe_in", true, "NUMBER_OF_BIDIR_DQ", 0},
    {"bidir_dq_hr_oe_in", true, "NUMBER_OF_BIDIR_DQ * 2", 0},
    {"bidir_dq_input_data_out", false, "NUMBER_OF_BIDIR_DQ", -1},
    {"bidir_dq_input_data_out_high", false, "NUMBER_OF_BIDIR_DQ", -1},
    {"bidir_dq_input_data_out_low", false, "NUMBER_OF_BIDIR_DQ", -1},
    {"bidir_dq_hr_input_data_out", false, "NUMBER_OF_BIDIR_DQ * 4", -1},
    {"bidir_dq_output_data_out", false, "NUMBER_OF_BIDIR_DQ", -1},
    {"bidir_dq_oe_out", false, "NUMBER_OF_BIDIR_DQ", -1},
    {"input_dq_areset", true, "NUMBER_OF_INPUT_DQ", 0},
    {"input_dq_sreset", true, "NUMBER_OF_INPUT_DQ", 0},
    {"input_dq_input_data_in", true, "NUMBER_OF_INPUT_DQ", 0},
    {"input_dq_input_data_out", false, "NUMBER_OF_INPUT_DQ", -1},
    {"input_dq_input_data_out_high", false, "NUMBER_OF_INPUT_DQ", -1},
    {"input_dq_input_data_out_low", false, "NUMBER_OF_INPUT_DQ", -1},
    {"input_dq_hr_input_data_out", false, "NUMBER_OF_INPUT_DQ * 4", -1},
    {"qvld_areset", true, "0", 0},
    {"qvld_sreset", true, "0", 0},
    {"qvld_input_data_in", true, "0", 0},
    {"qvld_input_data_out", false, "0", -1},
    {"qvld_input_data_out_high", false, "0", -1},
    {"qvld_input_data_out_low", false, "0", -1},
    {"qvld_hr_input_data_out", false, "4", -1},
    {"output_dq_areset", true, "NUMBER_OF_OUTPUT_DQ", 0},
    {"output_dq_sreset", true, "NUMBER_OF_OUTPUT_DQ", 0},
    {"output_dq_output_data_in", true, "NUMBER_OF_OUTPUT_DQ", 0},
    {"output_dq_output_data_in_high", true, "NUMBER_OF_OUTPUT_DQ", 0},
    {"output_dq_output_data_in_low", true, "NUMBER_OF_OUTPUT_DQ", 0},
    {"output_dq_hr_output_data_in", true, "NUMBER_OF_OUTPUT_DQ * 4", 0},
    {"output_dq_oe_in", true, "NUMBER_OF_OUTPUT_DQ", 0},
    {"output_dq_hr_oe_in", true, "NUMBER_OF_OUTPUT_DQ * 2", 0},
    {"output_dq_output_data_out", false, "NUMBER_OF_OUTPUT_DQ", -1},
    {"output_dq_oe_out", false, "NUMBER_OF_OUTPUT_DQ", -1},
    {"dm_areset", true, "0", 0},
    {"dm_sreset", true, "0", 0},
    {"dm_output_data_in", true, "0", 0},
    {"dm_output_data_in_high", true, "0", 0},
    {"dm_output_data_in_low", true, "0", 0},
    {"dm_hr_output_data_in", true, "4", 0},
    {"dm_oe_in", true, "0", 0},
    {"dm_hr_oe_in", true, "2", 0},
    {"dm_output_data_out", false, "0", -1},
    {"dm_oe_out", false, "0", -1},
    {"dk_areset", true, "NUMBER_OF_DK", 0},
    {"dk_sreset", true, "NUMBER_OF_DK", 0},
    {"dk_output_data_in", true, "NUMBER_OF_DK", 0},
    {"dk_output_data_in_high", true, "NUMBER_OF_DK", 0},
    {"dk_output_data_in_low", true, "NUMBER_OF_DK", 0},
    {"dk_hr_output_data_in", true, "NUMBER_OF_DK * 4", 0},
    {"dk_oe_in", true, "NUMBER_OF_DK", 0},
    {"dk_hr_oe_in", true, "NUMBER_OF_DK * 2", 0},
    {"dk_output_data_out", false, "NUMBER_OF_DK", -1},
    {"dk_oe_out", false, "NUMBER_OF_DK", -1},
    {"dkn_areset", true, "NUMBER_OF_DK", 0},
    {"dkn_sreset", true, "NUMBER_OF_DK", 0},
    {"dkn_output_data_in", true, "NUMBER_OF_DK", 0},
    {"dkn_output_data_in_high", true, "NUMBER_OF_DK", 0},
    {"dkn_output_data_in_low", true, "NUMBER_OF_DK", 0},
    {"dkn_hr_output_data_in", true, "NUMBER_OF_DK * 4", 0},
    {"dkn_oe_in", true, "NUMBER_OF_DK", 0},
    {"dkn_hr_oe_in", true, "NUMBER_OF_DK * 2", 0},
    {"dkn_output_data_out", false, "NUMBER_OF_DK", -1},
    {"dkn_oe_out", false, "NUMBER_OF_DK", -1},
    {"oct_in", true, "0", 0},
    {"hr_oct_in", true, "2", 0},
    {"oct_reg_clk", true, "0", 0},
    {"hr_oct_reg_clk", true, "0", 0},
    {"dqs_oct_out", false, "0", -1},
    {"dqsn_oct_out", false, "0", -1},
    {"bidir_dq_oct_out", false, "NUMBER_OF_BIDIR_DQ", -1},
    {"input_dq_oct_out", false, "NUMBER_OF_INPUT_DQ", -1},
    {"qvld_oct_out", false, "0", -1},
    {"config_datain", true, "0", 0},
    {"config_clk", true, "0", 0},
    {"config_update", true, "0", 0},
    {"dqs_config_ena", true, "0", 1},
    {"dqs_io_config_ena", true, "NUMBER_OF_DQS", 1},
    {"dqsn_io_config_ena", true, "NUMBER_OF_DQS", 1},
    {"bidir_dq_io_config_ena", true, "NUMBER_OF_BIDIR_DQ", 1},
    {"input_dq_io_config_ena", true, "NUMBER_OF_INPUT_DQ", 1},
    {"output_dq_io_config_ena", true, "NUMBER_OF_OUTPUT_DQ", 1},
    {"qvld_io_config_ena", true, "0", 1},
    {"dm_io_config_ena", true, "0", 1},
    {"dk_io_config_ena", true, "NUMBER_OF_DK", 1},
    {"dkn_io_config_ena", true, "NUMBER_OF_DK", 1},
};

// The width a row's text gives under the counts.
int width_of(const std::string &text, const std::map<std::string, int> &counts)
{
    // A text that starts with a digit is a fixed width, so "6" gives 6. An empty text takes the
    // same branch and std::stoi throws on it, so a row without a width cannot pass for width 0.
    if (text.empty() || (text[0] >= '0' && text[0] <= '9'))
        return std::stoi(text);
    // Without a star the position is npos and substr(0, npos) returns the whole text, so both
    // forms look up the bare count name. A name that is not in the map makes at() throw rather
    // than count as 0.
    size_t star = text.find(" * ");
    int count = counts.at(text.substr(0, star));
    // The separator is three characters long. For "NUMBER_OF_DQS * 4" the star text starts at 13,
    // substr(16) is "4", and a count of 2 gives 8.
    return star == std::string::npos ? count : count * std::stoi(text.substr(star + 3));
}

// Walks the parameter table against a generator on which nothing has been set, so the values read
// back are the declared defaults.
TEST(DqDqsClass, DeclaresTheParametersInOrderWithTheirValuesAndDefaults)
{
    // Guards the table itself against a lost or added row; the loop below only visits rows that
    // exist and would not notice one missing.
    ASSERT_EQ(sizeof(PARAMETERS) / sizeof(PARAMETERS[0]), 92u);
    TZL_MRVDQ_DQS gen;
    EXPECT_EQ(gen.get_name(), "mrvdq_dqs");
    EXPECT_EQ(gen.get_vhdl_library(), "morvane_pm.morvane_pm_components");
    // Starts at null so that the first row passes the order check, whatever its address.
    const void *previous = nullptr;
    for (const PARAMETER_ROW &row : PARAMETERS) {
        NBL_PARAMETER *parameter = gen.get_parameter_object(row.name);
        // An ASSERT, because the lines below dereference the object; a misspelled or missing name
        // ends the test here and is named in the output.
        ASSERT_NE(parameter, nullptr) << row.name;
        // Members lie in the object in the order of their declaration.
        EXPECT_LT(previous, static_cast<const void *>(parameter)) << row.name;
        // Each object becomes the lower bound for the next row. The comparison is strict, so two
        // rows that lead to the same object fail as well as two in the wrong order.
        previous = parameter;
        if (row.text) {
            // The lookup returns the base class, so the cast is the check of the parameter's kind:
            // an integer parameter listed as text gives null and stops at the ASSERT instead of
            // being dereferenced.
            NBL_PARAMETER_STRING *text = dynamic_cast<NBL_PARAMETER_STRING *>(parameter);
            ASSERT_NE(text, nullptr) << row.name;
            EXPECT_EQ(text->get_value_list(), row.values) << row.name;
            // Leaves out the default of device_family, whose row gives none; its value list is
            // still compared, and must be empty.
            if (*row.initial) {
                EXPECT_EQ(text->get_value(false), row.initial) << row.name;
            }
        } else {
            NBL_PARAMETER_INTEGER *number = dynamic_cast<NBL_PARAMETER_INTEGER *>(parameter);
            ASSERT_NE(number, nullptr) << row.name;
            EXPECT_EQ(number->get_value(false), std::stoi(row.initial)) << row.name;
        }
    }
    // These two look at the generator as a whole: the family is marked as inherited only, and the
    // defaults alone, with no port used, pass the usage check.
    EXPECT_TRUE(gen.device_family.is_inherit_only());
    EXPECT_TRUE(gen.is_port_and_parameter_usage_legal());
}

// Does for ports what the parameter test does, except for the widths: those depend on the counts,
// so they are left to the test that generates.
TEST(DqDqsClass, DeclaresThePortsInOrderWithTheirDefaults)
{
    // A port added to the generator needs a row and a new number here. Forgetting both leaves this
    // test passing, but the comparison with the host's list then fails.
    ASSERT_EQ(sizeof(PORTS) / sizeof(PORTS[0]), 140u);
    TZL_MRVDQ_DQS gen;
    const void *previous = nullptr;
    for (const PORT_ROW &row : PORTS) {
        NBL_PORT *port = gen.get_port_object(row.name);
        ASSERT_NE(port, nullptr) << row.name;
        // The same strict address check as for parameters, run over the ports alone; how ports lie
        // relative to parameters is not tested.
        EXPECT_LT(previous, static_cast<const void *>(port)) << row.name;
        previous = port;
        EXPECT_EQ(port->is_input(), row.input) << row.name;
        // Asked separately from is_input, so a port that answers yes to both questions, or no to
        // both, fails one of the two checks.
        EXPECT_EQ(port->is_output(), !row.input) << row.name;
        if (row.input) {
            EXPECT_EQ(port->get_default_value(), row.initial) << row.name;
        }
    }
}

// The widths at generation, with one group and with two: every dqs and
// dqsn port doubles but the single-bit termination outputs.
TEST(DqDqsClass, PortWidthsFollowTheCounts)
{
    // The map repeats by hand what the parameter text sets, so the two must be changed together.
    // The first case sets nothing and its map holds the defaults, where a port such as
    // bidir_dq_hr_output_data_in has width 0 * 4 = 0.
    struct {
        const char *parameters;
        std::map<std::string, int> counts;
    } cases[] = {
        {"", {{"NUMBER_OF_DQS", 1}, {"NUMBER_OF_BIDIR_DQ", 0}, {"NUMBER_OF_INPUT_DQ", 0}, {"NUMBER_OF_OUTPUT_DQ", 0},
              {"NUMBER_OF_DK", 0}, {"NUMBER_OF_CLK_DIVIDER", 0}}},
        {"NUMBER_OF_DQS=2,NUMBER_OF_BIDIR_DQ=5,NUMBER_OF_INPUT_DQ=3,NUMBER_OF_OUTPUT_DQ=4,NUMBER_OF_DK=3,"
         "NUMBER_OF_CLK_DIVIDER=2",
         {{"NUMBER_OF_DQS", 2}, {"NUMBER_OF_BIDIR_DQ", 5}, {"NUMBER_OF_INPUT_DQ", 3}, {"NUMBER_OF_OUTPUT_DQ", 4},
          {"NUMBER_OF_DK", 3}, {"NUMBER_OF_CLK_DIVIDER", 2}}},
    };
    // Directory, generator and width map are new for each case, so counts or widths from the first
    // cannot carry over into the second.
    for (const auto &c : cases) {
        hdl_testing::ScratchDir dir;
        DQ_DQS_UNDER_TEST gen;
        std::map<std::string, int> widths;
        // Set before generate_top, because the widths are read from inside the generation, once
        // the counts have been applied. If the hook did not run, the map would hand back 0 for
        // every name and the rows that depend on NUMBER_OF_DQS would fail.
        gen.build = [&](DQ_DQS_UNDER_TEST &g) {
            for (const PORT_ROW &row : PORTS)
                widths[row.name] = g.get_port_object(row.name)->get_width();
            // The internal bus wires are kept under names that no port row uses, so they cannot
            // overwrite a port's width in the shared map.
            widths["dqs_bus_wire"] = g.dqs_bus()->get_width();
            widths["dqsn_bus_wire"] = g.dqsn_bus()->get_width();
        };
        generate_top(gen, dir, "widths.v", c.parameters, {});
        for (const PORT_ROW &row : PORTS)
            EXPECT_EQ(widths[row.name], width_of(row.width, c.counts)) << row.name << " " << c.parameters;
        // From here on the expected numbers are written out rather than taken from the table, so a
        // mistake made both in a row's width text and in the generator still shows.
        int groups = c.counts.at("NUMBER_OF_DQS");
        EXPECT_EQ(widths["dqs_bus_wire"], groups);
        EXPECT_EQ(widths["dqsn_bus_wire"], groups);
        // Stays at 0 in the case with two groups too: these outputs are single bits shared by the
        // groups, not vectors of NUMBER_OF_DQS.
        EXPECT_EQ(widths["dqs_oct_out"], 0);
        EXPECT_EQ(widths["dqsn_oct_out"], 0);
        // Four bits per group at half rate for data and two for output enable: 4 and 2 with one
        // group, 8 and 4 with two.
        EXPECT_EQ(widths["dqs_hr_output_data_in"], 4 * groups);
        EXPECT_EQ(widths["dqsn_hr_oe_in"], 2 * groups);
        // The dm and qvld ports belong to single pins, so their half-rate widths are the same in
        // both cases.
        EXPECT_EQ(widths["dm_hr_output_data_in"], 4);
        EXPECT_EQ(widths["qvld_hr_input_data_out"], 4);
        EXPECT_EQ(widths["dm_hr_oe_in"], 2);
    }
}

// A copy refers to the same bus wires as its source; a slice copy starts
// afresh, with its instance name.
TEST(DqDqsClass, CopiesShareTheWorkingReferencesSliceCopiesDoNot)
{
    hdl_testing::ScratchDir dir;
    DQ_DQS_UNDER_TEST gen;
    // Generates first, so that the bus wires exist before the copy is made, and sets both
    // parameters to values other than their defaults, so that a copied value can be told from a
    // fresh one.
    generate_top(gen, dir, "copy.v", "NUMBER_OF_DQS=2,USE_DQS=TRUE", {});
    // Without this, two null pointers would compare equal below and the sharing would appear to
    // hold.
    ASSERT_NE(gen.dqs_bus(), nullptr);
    // The copy constructor must carry over the pointers to the wires, not make new wires, as well
    // as the parameter values 2 and TRUE.
    DQ_DQS_UNDER_TEST copy(gen);
    EXPECT_EQ(copy.dqs_bus(), gen.dqs_bus());
    EXPECT_EQ(copy.dqsn_bus(), gen.dqsn_bus());
    EXPECT_EQ(copy.NUMBER_OF_DQS.get_value(false), 2);
    EXPECT_EQ(copy.USE_DQS.get_value(false), "TRUE");

    // The slice copy is not returned to the test; it is put under this parent, and the test finds
    // it again by listing the parent's subdesigns.
    NBL_GENERATOR parent(nullptr, "parent", "");
    gen.create_self_copy(&parent, 1, "slice_1");
    TZL_MRVDQ_DQS *found = nullptr;
    NBL_ELEMENT_MAP subs;
    parent.get_subdesign_generator_objects(subs);
    for (const auto &entry : subs) {
        // The entries come back as a base type, and the parent was given nothing else, so an entry
        // of another class is a failure.
        TZL_MRVDQ_DQS *slice = dynamic_cast<TZL_MRVDQ_DQS *>(entry.second);
        ASSERT_NE(slice, nullptr);
        EXPECT_EQ(slice->get_instance_name(), "slice_1");
        // 1 and FALSE are the declared defaults, where the source holds 2 and TRUE: the slice has
        // taken over none of the source's settings.
        EXPECT_EQ(slice->NUMBER_OF_DQS.get_value(false), 1);
        EXPECT_EQ(slice->USE_DQS.get_value(false), "FALSE");
        found = slice;
    }
    // An empty list would skip the loop and its checks without a failure, so this asserts that a
    // slice was found.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->get_name(), "mrvdq_dqs");
}

// The host lists every parameter and port, and generates the paramodule.
TEST(DqDqsPlugin, HostListsEverythingAndGenerates)
{
    hdl_testing::ScratchDir dir;
    // Starts at a failing value, so that a status which was never set does not read as success.
    int status = -1;
    // The redirection puts the program's error output into the same text, which the assertions
    // print when the run fails.
    std::string text = run_command(std::string(HOST_PROGRAM) + " --parameters --ports " + DQ_DQS_PLUGIN + " \"\" 2>&1",
                                   status);
    ASSERT_EQ(status, 0) << text;
    // Collects the names under one heading of the host's output. It reads the text captured by
    // reference, so it must be called before that text is replaced by the second run's output.
    auto listed = [&](const std::string &heading) {
        std::vector<std::string> names;
        // Starts just behind the heading line: the 2 stands for the colon and the line break, so
        // "ports" skips 5 + 2 = 7 characters.
        std::istringstream in(text.substr(text.find(heading + ":\n") + heading.size() + 2));
        // An entry is a line indented by two spaces. The first line without that indent, an empty
        // one included, ends the list, which keeps the next heading's entries out.
        for (std::string line; std::getline(in, line) && line.compare(0, 2, "  ") == 0;) {
            // Cuts off the indent and whatever follows an equals sign: in "  USE_DQS=FALSE" the
            // sign is at 9, so 7 characters from 2 are taken. With no sign in the line the length
            // becomes huge and substr stops at the end of the line.
            std::string name = line.substr(2, line.find('=') - 2);
            // Names with these prefixes, such as the TZL_FILE used below, are not in the tables,
            // so they are dropped before the comparison.
            if (name.compare(0, 4, "TZL_") != 0 && name.compare(0, 5, "TZLI_") != 0)
                names.push_back(name);
        }
        // Both sides are sorted, so the host may list in any order; the declared order is the
        // concern of the two declaration tests. Comparing whole vectors catches a missing, an
        // extra and a repeated name alike.
        std::sort(names.begin(), names.end());
        return names;
    };
    std::vector<std::string> parameters, ports;
    for (const PARAMETER_ROW &row : PARAMETERS)
        parameters.push_back(row.name);
    for (const PORT_ROW &row : PORTS)
        ports.push_back(row.name);
    std::sort(parameters.begin(), parameters.end());
    std::sort(ports.begin(), ports.end());
    EXPECT_EQ(listed("parameters"), parameters);
    EXPECT_EQ(listed("ports"), ports);

    // A second run through the host, this time generating: one parameter, one used port, and the
    // output directed into the scratch directory. The directory is passed with a closing slash.
    text = run_command(std::string(HOST_PROGRAM) + " --hdl " + DQ_DQS_PLUGIN + " \"USE_DQS=TRUE,TZL_OUTPUT_DIRECTORY=" +
                           dir.path() + "/,TZL_FILE=dq.v\" dqs_input_data_in 2>&1",
                       status);
    EXPECT_EQ(status, 0) << text;
    // Checked apart from the exit status, since a status of 0 does not by itself show that the
    // file was written.
    EXPECT_TRUE(file_exists(dir.file("dq.v"))) << text;

    // The helper returns the names it could not find, so an empty list is the passing result. The
    // version function is named here because it is particular to this plug-in.
    EXPECT_EQ(missing_exports(DQ_DQS_PLUGIN, {"get_tzl_mrvdq_dqs_version"}), std::vector<std::string>{});
    // RTLD_NOW resolves every symbol at once, so an undefined function fails here with dlerror's
    // text instead of at a later call. RTLD_LOCAL keeps the plug-in's symbols from being used to
    // resolve libraries loaded after it.
    void *library = dlopen(DQ_DQS_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // dlsym returns an untyped address, so these three signatures are written by hand and must
    // match the plug-in's own; neither compiler nor loader compares them.
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_entity_name"));
    // Stops before a null function pointer could be called.
    ASSERT_TRUE(create && destroy && entity);
    void *handle = create();
    // The name is compared while the object still lives, since the returned pointer may refer to
    // memory the object owns.
    EXPECT_STREQ(entity(handle), "mrvdq_dqs");
    // Destroyed by the plug-in's own function, and before dlclose: once the library is unloaded,
    // its code for destroying the object may be gone.
    destroy(handle);
    dlclose(library);
}

// Telling the framework about the cells builds and drops one of each and
// posts nothing; the family then reaches the cells a generation places.
TEST(DqDqsClass, TellsTheCellsAndHandsThemTheFamily)
{
    hdl_testing::ScratchDir dir;
    DQ_DQS_UNDER_TEST gen;
    // Runs before any parameter is set or file generated, so a message found afterwards comes from
    // building the cells for the framework.
    gen.get_inheritable();
    EXPECT_TRUE(messages_of(gen).empty());
    std::string family;
    // The family is copied into a string outside the hook, so the check after the generation does
    // not depend on the cell still existing. If the hook did not run, the string would stay empty
    // and the last check would fail.
    gen.build = [&](DQ_DQS_UNDER_TEST &g) {
        // The test gives the new cell no family of its own, so the value read from it must have
        // come from the generator that created it.
        TZL_KORVELIII_DQS_CONFIG *config = g.create_dqs_config(0, 0);
        family = config->device_family.get_value(false);
    };
    // The family is set on the generator alone; the messages are printed if no valid file results,
    // because they say why.
    std::string text = generate_top(gen, dir, "family.v", "device_family=Korvel III", {});
    EXPECT_NE(text.find("VALID FILE"), std::string::npos) << ::testing::PrintToString(messages_of(gen));
    EXPECT_EQ(family, "Korvel III");
}

}  // namespace dq_dqs_class
