// The Korvel III cells and the Pendra III clock control: names, port widths
// and defaults of the classes, and each simulation model against the rules
// of the header in Icarus and GHDL.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cell_support.h"
#include "generator_testing.h"
#include "hdl_testing.h"
#include "tzl_korveliii.h"

namespace korveliii_cells {

const std::string TESTS = std::string(TEST_SOURCE_DIR) + "/tests/";

struct PORT_SHAPE {
    NBL_PORT *port;
    int width;
    int initial;  // default of an input, -1 for outputs
};

// Every class: its library cell, the widths the paths rely on, and the
// inputs that read 1 when left open.
TEST(KorveliiiCells, ClassesNameTheirCellsAndShapeTheirPorts)
{
    TZL_KORVELIII_DDIO_IN ddio_in;
    TZL_KORVELIII_DDIO_OE ddio_oe;
    TZL_KORVELIII_DDIO_OUT ddio_out;
    TZL_KORVELIII_DELAY_CHAIN delay_chain;
    TZL_KORVELIII_DQS_CONFIG dqs_config;
    TZL_KORVELIII_DQS_DELAY_CHAIN dqs_delay_chain;
    TZL_KORVELIII_DQS_ENABLE dqs_enable;
    TZL_KORVELIII_DQS_ENABLE_CTRL dqs_enable_ctrl;
    TZL_KORVELIII_HALF_RATE_INPUT half_rate_input;
    TZL_KORVELIII_INPUT_PHASE_ALIGNMENT ipa;
    TZL_KORVELIII_IO_CLOCK_DIVIDER divider;
    TZL_KORVELIII_IO_CONFIG io_config;
    TZL_KORVELIII_OUTPUT_PHASE_ALIGNMENT opa;
    const std::pair<NBL_GENERATOR *, const char *> cells[] = {
        {&ddio_in, "korveliii_ddio_in"},
        {&ddio_oe, "korveliii_ddio_oe"},
        {&ddio_out, "korveliii_ddio_out"},
        {&delay_chain, "korveliii_delay_chain"},
        {&dqs_config, "korveliii_dqs_config"},
        {&dqs_delay_chain, "korveliii_dqs_delay_chain"},
        {&dqs_enable, "korveliii_dqs_enable"},
        {&dqs_enable_ctrl, "korveliii_dqs_enable_ctrl"},
        {&half_rate_input, "korveliii_half_rate_input"},
        {&ipa, "korveliii_input_phase_alignment"},
        {&divider, "korveliii_io_clock_divider"},
        {&io_config, "korveliii_io_config"},
        {&opa, "korveliii_output_phase_alignment"},
    };
    for (const auto &cell : cells) {
        EXPECT_EQ(cell.first->get_entity_name(), cell.second);
        EXPECT_EQ(cell.first->get_vhdl_library(), "korveliii.korveliii_components");
        NBL_VERSION_MAP versions;
        cell.first->get_version(versions);
        EXPECT_EQ(versions["tzl_korveliii"], TZL_KORVELIII_BUILD_STAMP);
        EXPECT_TRUE(versions.count("tzl_nbl"));
        NBL_PARAMETER *family = cell.first->get_parameter_object("device_family");
        ASSERT_NE(family, nullptr) << cell.second;
        EXPECT_TRUE(family->is_inherit_only());
    }
    const PORT_SHAPE shapes[] = {
        {&delay_chain.delayctrlin, 4, 0},
        {&dqs_delay_chain.delayctrlin, 6, 0},
        {&dqs_delay_chain.phasectrlin, 4, 0},
        {&dqs_delay_chain.offsetctrlin, 6, 0},
        {&dqs_enable.dqsenable, 0, 1},
        {&dqs_enable_ctrl.delayctrlin, 6, 0},
        {&dqs_enable_ctrl.phasectrlin, 4, 0},
        {&ddio_out.ena, 0, 1},
        {&ddio_oe.ena, 0, 1},
        {&ddio_in.ena, 0, 1},
        {&ddio_in.clkn, 0, 0},
        {&half_rate_input.datain, 2, 0},
        {&half_rate_input.dataout, 4, -1},
        {&ipa.delayctrlin, 6, 0},
        {&opa.datain, 2, 0},
        {&opa.clkena, 0, 1},
        {&opa.delayctrlin, 6, 0},
        {&divider.phase_select_in, 2, 0},
        {&divider.phasectrlin, 4, 0},
        {&io_config.ena, 0, 1},
        {&io_config.input_delay_setting, 4, -1},
        {&io_config.output_delay_setting1, 4, -1},
        {&io_config.output_delay_setting2, 3, -1},
        {&dqs_config.ena, 0, 1},
        {&dqs_config.io_clock_divider_setting, 2, -1},
        {&dqs_config.resync_phase_setting, 4, -1},
        {&dqs_config.dqs_input_phase_setting, 4, -1},
        {&dqs_config.dqs_busout_delay_setting, 4, -1},
        {&dqs_config.dqs_enable_ctrl_phase_setting, 4, -1},
        {&dqs_config.dqs_enable_delay_setting, 3, -1},
        {&dqs_config.oct_delay_setting1, 4, -1},
        {&dqs_config.oct_delay_setting2, 3, -1},
    };
    for (const PORT_SHAPE &s : shapes) {
        EXPECT_EQ(s.port->get_width(), s.width) << s.port->get_name();
        if (s.initial >= 0) {
            EXPECT_EQ(s.port->get_default_value(), s.initial) << s.port->get_name();
        }
    }
    EXPECT_EQ(opa.config_select.get_value(false), "NONE");
    // A value beyond the listed ones passes as given.
    TZL_KORVELIII_OUTPUT_PHASE_ALIGNMENT fresh;
    fresh.operation_mode = "extended_oe";
    EXPECT_EQ(fresh.operation_mode.get_value(false), "extended_oe");
    EXPECT_TRUE(messages_of(fresh).empty()) << ::testing::PrintToString(messages_of(fresh));
}

// The output buffer and the Pendra III clock control share the library, its
// component package and its version; they carry no family.
TEST(KorveliiiCells, BufferAndClockControlShareTheLibrary)
{
    TZL_KORVELIII_IO_OBUF buffer;
    TZL_PENDRAIII_CLKCTRL clock_control;
    const std::pair<NBL_GENERATOR *, const char *> cells[] = {
        {&buffer, "korveliii_io_obuf"},
        {&clock_control, "pendraiii_clkctrl"},
    };
    for (const auto &cell : cells) {
        EXPECT_EQ(cell.first->get_entity_name(), cell.second);
        EXPECT_TRUE(cell.first->is_primitive());
        EXPECT_EQ(cell.first->get_vhdl_library(), "korveliii.korveliii_components");
        EXPECT_EQ(cell.first->get_parameter_object("device_family"), nullptr) << cell.second;
        NBL_VERSION_MAP versions;
        cell.first->get_version(versions);
        EXPECT_EQ(versions["tzl_korveliii"], TZL_KORVELIII_BUILD_STAMP);
        EXPECT_TRUE(versions.count("tzl_nbl"));
    }
    const PORT_SHAPE shapes[] = {
        {&buffer.i, 0, 0},
        {&buffer.oe, 0, 1},
        {&clock_control.inclk, 4, 0},
        {&clock_control.clkselect, 2, 0},
        {&clock_control.ena, 0, 1},
    };
    for (const PORT_SHAPE &s : shapes) {
        EXPECT_EQ(s.port->get_width(), s.width) << s.port->get_name();
        EXPECT_EQ(s.port->get_default_value(), s.initial) << s.port->get_name();
    }
    EXPECT_EQ(buffer.open_drain_output.get_value(false), "false");
    EXPECT_EQ(clock_control.ena_register_mode.get_value(false), "falling edge");
}

// The benches check every cell's rules; each prints FAIL for a broken one.
TEST(KorveliiiCells, ModelsFollowTheirRulesInBothLanguages)
{
    {
        hdl_testing::ScratchDir dir;
        hdl_testing::ToolResult result = hdl_testing::run_icarus(
            {TESTS + "benches/korveliii_cells_bench.v", TESTS + "models/korveliii_io.v"}, "bench", dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(bench_passed(result));
    }
    {
        hdl_testing::ScratchDir dir;
        hdl_testing::ToolResult result = hdl_testing::run_ghdl(
            {TESTS + "models/korveliii_io.vhd", TESTS + "benches/korveliii_cells_bench.vhd"}, "bench", dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(bench_passed(result));
    }
    // The Verilog models lint clean, every warning on.
    hdl_testing::ScratchDir dir;
    hdl_testing::LintOptions options;
    options.all_warnings = true;
    options.ignore = {"MULTITOP", "DECLFILENAME"};
    hdl_testing::LintResult lint = hdl_testing::lint_verilog({TESTS + "models/korveliii_io.v"}, options, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << lint.output;
    EXPECT_TRUE(lint.warnings.empty()) << lint.output;
    // The component package declares what the models hold.
    hdl_testing::Tools tools;
    tools.vhdl_libraries = {{"korveliii", {TESTS + "models/korveliii_io.vhd", TESTS + "models/korveliii_components.vhd"}}};
    std::string user = dir.write("user.vhd", R"(LIBRARY ieee;
USE ieee.std_logic_1164.all;
LIBRARY korveliii;
USE korveliii.korveliii_components.all;
ENTITY user IS
	PORT (d, c : IN STD_LOGIC; q : OUT STD_LOGIC);
END user;
ARCHITECTURE rtl OF user IS
BEGIN
	u : korveliii_ddio_oe GENERIC MAP (power_up => "HIGH") PORT MAP (oe => d, clk => c, dataout => q);
END rtl;
)");
    hdl_testing::ToolResult result = hdl_testing::run_ghdl({user}, "user", dir.path(), tools, "1ns");
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.output;
}

}  // namespace korveliii_cells
