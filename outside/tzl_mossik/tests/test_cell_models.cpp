// The models of the transceiver atoms and of the PLL declare exactly what
// each cell declares, of the same kinds and widths, in the Verilog model,
// the VHDL entity and the component package; all compile in Icarus and
// GHDL; and each cell writes an instance of its module.
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "tzl_mossik.h"
#include "tzl_mrvpll.h"

namespace test_cell_models {

// name -> "string", "integer", "vector W", "input W" or "output W".
typedef std::map<std::string, std::string> DECLARATIONS;

// Compares what each cell object declares with what its simulation models declare. declared_by
// reads parameters and ports from the registry of a cell; section cuts one module, entity or
// component out of a model file, and in_verilog or in_vhdl reads its declarations with regular
// expressions. All of them produce the same kind of map, so plain equality catches a missing name,
// an extra one, or a different kind or width. Width 0 stands for a single wire throughout. Further
// tests compile the models and check the version entries.
DECLARATIONS declared_by(NBL_GENERATOR &cell)
{
    // A bare generator has the elements that every generator inherits. Names found in its registry
    // are skipped below, which leaves what the cell itself adds.
    NBL_GENERATOR base(nullptr, "base", "", 0);
    DECLARATIONS all;
    for (auto &entry : cell.get_element_registry()) {
        NBL_ELEMENT *e = entry.second;
        if (base.get_element_registry().count(entry.first))
            continue;
        if (e->is_parameter()) {
            // The vector question comes first, so that only parameters that are not vectors are
            // sorted into integer and string.
            auto *p = static_cast<NBL_PARAMETER *>(e);
            if (p->is_vector_parameter())
                all[e->get_name()] = "vector " + std::to_string(static_cast<NBL_PARAMETER_VECTOR *>(p)->get_width());
            else
                all[e->get_name()] = p->is_integer_parameter() ? "integer" : "string";
        } else if (auto *in = dynamic_cast<NBL_PORT_INPUT *>(e)) {
            // The width as declared, in the same form as the parsers give it: 0 for a single wire,
            // 400 for [399:0].
            all[e->get_name()] = "input " + std::to_string(in->get_original_width());
        } else if (auto *out = dynamic_cast<NBL_PORT_OUTPUT *>(e)) {
            all[e->get_name()] = "output " + std::to_string(out->get_original_width());
        }
    }
    return all;
}

// The text from start up to the first end after it ("" when start is not there).
std::string section(const std::string &text, const std::string &start, const std::string &end)
{
    size_t from = text.find(start);
    // An empty section parses to an empty map, which then differs from the declarations of the
    // cell, so a renamed module is noticed.
    if (from == std::string::npos)
        return "";
    // If end is missing, find returns npos and the length is larger than what is left, so substr
    // stops at the end of the text.
    return text.substr(from, text.find(end, from) - from);
}

DECLARATIONS in_verilog(const std::string &text)
{
    DECLARATIONS all;
    // The start of the default value tells the kind: a quote means string, a size such as 5'b
    // means "vector 5", any other digit an integer. The sized form stands before the plain digit,
    // or 5'b would be read as an integer.
    std::regex parameter(R"(\n\tparameter (\w+) = ("|(\d+)'b|\d))");
    for (std::sregex_iterator i(text.begin(), text.end(), parameter), e; i != e; ++i)
        all[(*i)[1]] = (*i)[2] == "\"" ? "string" : (*i)[3].matched ? "vector " + (*i)[3].str() : "integer";
    // A match ends at the semicolon and leaves the newline for the next one, which needs it at its
    // start.
    std::regex port(R"(\n\t(input|output) (\[(\d+):0\] )?(\w+);)");
    // The text holds the top index, so 1 is added: [9:0] gives "input 10" or "output 10", and no
    // range gives 0.
    for (std::sregex_iterator i(text.begin(), text.end(), port), e; i != e; ++i)
        all[(*i)[4]] = (*i)[1].str() + " " + ((*i)[3].matched ? std::to_string(std::stoi((*i)[3]) + 1) : "0");
    return all;
}

DECLARATIONS in_vhdl(const std::string &text)
{
    DECLARATIONS all;
    // One or more tabs are accepted because the same pattern reads entities and the components of
    // the package. Only generics with a default value match.
    std::regex generic(R"(\n\t+(\w+) : (STRING|NATURAL|STD_LOGIC_VECTOR\((\d+) DOWNTO 0\)) :=)");
    for (std::sregex_iterator i(text.begin(), text.end(), generic), e; i != e; ++i)
        all[(*i)[1]] = (*i)[2] == "STRING" ? "string"
                       : (*i)[2] == "NATURAL" ? "integer"
                                               : "vector " + std::to_string(std::stoi((*i)[3]) + 1);
    std::regex port(R"(\n\t+(\w+) : (IN|OUT) STD_LOGIC(_VECTOR\((\d+) DOWNTO 0\))?)");
    // Group 4 is the top index and is set only for a vector: (5 DOWNTO 0) gives 6, a plain
    // STD_LOGIC gives 0.
    for (std::sregex_iterator i(text.begin(), text.end(), port), e; i != e; ++i)
        all[(*i)[1]] = std::string((*i)[2] == "IN" ? "input " : "output ") +
                       ((*i)[4].matched ? std::to_string(std::stoi((*i)[4]) + 1) : "0");
    return all;
}

struct CELL {
    // Returns a new cell without a parent; the caller has to delete it.
    std::function<NBL_GENERATOR *()> make;
    const char *entity;
    const char *basename;
    // The three file names below are relative to this directory.
    std::string models;  // directory
    const char *verilog;
    const char *entities;
    const char *package;
};

std::vector<CELL> cells()
{
    const std::string mossik = MOSSIK_MODELS_DIR, pll = MRVPLL_MODELS_DIR;
    // Fills in the file names that the atoms share. It captures by reference, which holds because
    // it is called only inside this function and CELL keeps its own copy of the directory.
    auto atom = [&](std::function<NBL_GENERATOR *()> make, const char *entity, const char *basename) {
        return CELL{make, entity, basename, mossik, "mossik_atoms.v", "mossik_atoms.vhd", "mossik_components.vhd"};
    };
    return {
        atom([] { return new TZL_MOSSIK_HSSI_CMU(nullptr, nullptr, 0); }, "mossik_hssi_cmu", "cent_unit"),
        atom([] { return new TZL_MOSSIK_HSSI_TX_PMA(nullptr, nullptr, 0); }, "mossik_hssi_tx_pma", "transmit_pma"),
        atom([] { return new TZL_MOSSIK_HSSI_TX_PCS(nullptr, nullptr, 0); }, "mossik_hssi_tx_pcs", "transmit_pcs"),
        atom([] { return new TZL_MOSSIK_HSSI_RX_PCS(nullptr, nullptr, 0); }, "mossik_hssi_rx_pcs", "receive_pcs"),
        atom([] { return new TZL_MOSSIK_HSSI_RX_PMA(nullptr, nullptr, 0); }, "mossik_hssi_rx_pma", "receive_pma"),
        atom([] { return new TZL_MOSSIK_HSSI_CALIBRATION_BLOCK(nullptr, nullptr, 0); },
             "mossik_hssi_calibration_block", "cal_blk"),
        CELL{[] { return new TZL_MRVPLL(nullptr, nullptr, 0); }, "mrvpll_pll", "pll", pll, "mrvpll.v", "mrvpll.vhd",
             "mrvpll_components.vhd"},
    };
}

TEST(CellModels, DeclareWhatEachCellDeclares)
{
    for (const CELL &c : cells()) {
        SCOPED_TRACE(c.entity);
        std::unique_ptr<NBL_GENERATOR> cell(c.make());
        DECLARATIONS declared = declared_by(*cell);
        // Needed for the comparisons below: two empty maps are equal, so a cell that declared
        // nothing would otherwise match a section that was not found.
        EXPECT_FALSE(declared.empty());
        std::string name = c.entity;
        // The newline in front and the " (" behind make the whole module name match, not a name
        // that merely starts the same way.
        EXPECT_EQ(in_verilog(section(read_text(c.models + "/" + c.verilog), "\nmodule " + name + " (", "endmodule")),
                  declared);
        EXPECT_EQ(in_vhdl(section(read_text(c.models + "/" + c.entities), "\nENTITY " + name + " IS",
                                  "END " + name + ";")),
                  declared);
        // The component in the package repeats the entity, so the two could drift apart; this
        // compares it with the cell separately.
        EXPECT_EQ(in_vhdl(section(read_text(c.models + "/" + c.package), "\tCOMPONENT " + name + "\n",
                                  "END COMPONENT;")),
                  declared);
        EXPECT_EQ(cell->get_entity_name(), name);
        EXPECT_EQ(cell->get_instance_basename(), c.basename);
        EXPECT_TRUE(cell->is_primitive());
    }
}

TEST(CellModels, CompileInIcarusAndGhdl)
{
    hdl_testing::ScratchDir dir;
    const std::string mossik = MOSSIK_MODELS_DIR, pll = MRVPLL_MODELS_DIR;
    // One of the modules serves as the top, without a bench, because compiling the files is what
    // matters here.
    auto icarus = hdl_testing::run_icarus({mossik + "/mossik_atoms.v", pll + "/mrvpll.v"}, "mossik_hssi_rx_pcs",
                                          dir.path());
    HDL_TESTING_SKIP_IF_MISSING(icarus);
    EXPECT_TRUE(icarus.ok) << icarus.output;
    hdl_testing::Tools tools;
    tools.vhdl_libraries = {{"mossik", {mossik + "/mossik_components.vhd", mossik + "/mossik_atoms.vhd"}},
                            {"mrvpll", {pll + "/mrvpll_components.vhd", pll + "/mrvpll.vhd"}}};
    // Uses the components through the packages, with one generic of each kind: an integer, a
    // string and a vector written as a bit string. It compares no outputs; the process raises clk
    // once and then waits forever.
    const char *const bench = R"(
LIBRARY ieee;
USE ieee.std_logic_1164.all;
LIBRARY mossik;
USE mossik.mossik_components.all;
LIBRARY mrvpll;
USE mrvpll.mrvpll_components.all;
ENTITY cells_tb IS
END cells_tb;
ARCHITECTURE bench OF cells_tb IS
	SIGNAL clk, nonusertocmu, locked : STD_LOGIC;
	SIGNAL clocks : STD_LOGIC_VECTOR(5 DOWNTO 0);
BEGIN
	cal : mossik_hssi_calibration_block PORT MAP (clk => clk, nonusertocmu => nonusertocmu);
	pll : mrvpll_pll GENERIC MAP (clk0_multiply_by => 5) PORT MAP (inclk => "01", clk => clocks, locked => locked);
	cmu : mossik_hssi_cmu GENERIC MAP (xaui_mode => "true", dprio_mode => "00010") PORT MAP (quad_powerdown => clk);
	PROCESS BEGIN clk <= '0'; WAIT FOR 1 ns; clk <= '1'; WAIT; END PROCESS;
END bench;
)";
    // Only the bench is passed as a source; the models reach GHDL as the named libraries set up
    // above.
    auto ghdl = hdl_testing::run_ghdl({dir.write("cells_tb.vhd", bench)}, "cells_tb", dir.path(), tools, "5ns");
    HDL_TESTING_SKIP_IF_MISSING(ghdl);
    EXPECT_TRUE(ghdl.ok) << ghdl.output;
}

TEST(CellModels, VersionFunctionsEnterTheirLibraries)
{
    NBL_VERSION_MAP versions;
    get_tzl_mossik_version(versions);
    get_tzl_mrvpll_version(versions);
    EXPECT_EQ(versions["tzl_mossik"], TZL_MOSSIK_BUILD_STAMP);
    EXPECT_EQ(versions["tzl_mrvpll"], TZL_MRVPLL_BUILD_STAMP);
    // Both functions fill the same map, and the base library must have its entry there too.
    EXPECT_EQ(versions.count("tzl_nbl"), 1u);
}

}  // namespace test_cell_models
