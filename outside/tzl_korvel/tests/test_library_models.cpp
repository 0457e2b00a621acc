// The framework's register primitives as structural netlists instantiate
// them, and the component packages through which generated VHDL names the
// device cells and the primitives.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cell_support.h"
#include "hdl_testing.h"

namespace {

const std::string OUTSIDE = std::string(SUITE_SOURCE_DIR) + "/outside/";
const std::string KORVEL_MODELS = OUTSIDE + "tzl_korvel/tests/models/";

TEST(MorvanePrimitiveModels, DffeasTakesSyncClearThenSyncLoadThenData)
{
    CELL_CASE c;
    c.cell = "dffeas";
    c.inputs = {"d", "sclr", "sload", "asdata"};
    c.outputs = {"q"};
    c.clock = "clk";
    c.tied = {{"ena", 1}, {"clrn", 1}, {"prn", 1}, {"aload", 0}};
    c.expected = [](const std::vector<int> &in) { return std::vector<int>{in[1] ? 0 : in[2] ? in[3] : in[0]}; };
    check_cell(c, {KORVEL_MODELS + "morvane_primitives.v"}, {KORVEL_MODELS + "morvane_primitives.vhd"});
}

TEST(MorvanePrimitiveModels, DffeAndDffeaStoreData)
{
    for (const char *cell : {"dffe", "dffea"}) {
        CELL_CASE c;
        c.cell = cell;
        c.inputs = {"d"};
        c.outputs = {"q"};
        c.clock = "clk";
        c.tied = {{"ena", 1}, {"clrn", 1}, {"prn", 1}};
        if (std::string(cell) == "dffea")
            c.tied.push_back({"aload", 0});
        c.expected = [](const std::vector<int> &in) { return std::vector<int>{in[0]}; };
        check_cell(c, {KORVEL_MODELS + "morvane_primitives.v"}, {KORVEL_MODELS + "morvane_primitives.vhd"});
    }
}

// Each package is analysed, with its models, into the library that
// generated VHDL names; a design that instantiates every component
// through the packages must elaborate and run.
const char *const USER = R"(LIBRARY ieee;
USE ieee.std_logic_1164.all;
LIBRARY korvel;
USE korvel.korvel_components.all;
LIBRARY korvelii;
USE korvelii.korvelii_components.all;
LIBRARY pendraii;
USE pendraii.pendraii_components.all;
LIBRARY morvane;
USE morvane.morvane_primitives_components.all;
LIBRARY morvane_pm;
USE morvane_pm.morvane_pm_components.all;
LIBRARY lpm;
USE lpm.lpm_components.all;
ENTITY user IS
END user;
ARCHITECTURE rtl OF user IS
	SIGNAL a, b, clk, y1, y2, y3, y4, y5, y6, y7, y8 : STD_LOGIC := '0';
BEGIN
	c1 : korvel_lcell GENERIC MAP (truth_table => "F0F0") PORT MAP (lut_a => a, lut_c => b, comb_out => y1);
	c2 : brellin_lcell_comb GENERIC MAP (truth_table => X"000000000000FF00") PORT MAP (lut_d => b, sum_out => y2);
	c3 : brellin_lcell_ff PORT MAP (data_in => b, clk_in => clk, reg_out => y3);
	c4 : pendraii_lcell_comb GENERIC MAP (truth_table => X"F0F0", sum_lutc_input => "DATAC")
		PORT MAP (lut_a => a, lut_c => b, comb_out => y4);
	c5 : pendraii_lcell_ff PORT MAP (data_in => b, clk_in => clk, reg_out => y5);
	c6 : dffe PORT MAP (d => b, clk => clk, q => y6);
	c7 : dffea PORT MAP (d => b, clk => clk, q => y7);
	c8 : dffeas PORT MAP (d => b, clk => clk, q => y8);
	PROCESS
	BEGIN
		b <= '1';
		WAIT FOR 1 ns;
		clk <= '1';
		WAIT FOR 1 ns;
		ASSERT y1 = '1' AND y2 = '0' AND y3 = '1' AND y4 = '1' AND y5 = '1' AND y6 = '1' AND y7 = '1' AND y8 = '1'
			REPORT "component packages and models disagree" SEVERITY FAILURE;
		WAIT;
	END PROCESS;
END rtl;
)";

TEST(ComponentPackages, GeneratedVhdlNamesTheCellsThroughTheirLibraries)
{
    hdl_testing::ScratchDir dir;
    std::string user = dir.write("user.vhd", USER);
    hdl_testing::Tools tools;
    tools.vhdl_libraries = {
        {"korvel", {KORVEL_MODELS + "korvel_components.vhd", KORVEL_MODELS + "korvel_lcell.vhd"}},
        {"korvelii",
         {OUTSIDE + "tzl_korvelii/tests/models/korvelii_components.vhd",
          OUTSIDE + "tzl_korvelii/tests/models/brellin_cells.vhd"}},
        {"pendraii",
         {OUTSIDE + "tzl_pendraii/tests/models/pendraii_components.vhd",
          OUTSIDE + "tzl_pendraii/tests/models/pendraii_cells.vhd"}},
        {"morvane", {KORVEL_MODELS + "morvane_primitives_components.vhd", KORVEL_MODELS + "morvane_primitives.vhd"}},
        {"morvane_pm", {KORVEL_MODELS + "morvane_pm_components.vhd"}},
        {"lpm", {OUTSIDE + "tzl_lpm_add_sub/tests/models/lpm_components.vhd"}},
    };
    hdl_testing::ToolResult result = hdl_testing::run_ghdl({user}, "user", dir.path(), tools);
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.output;
}

}  // namespace
