/*
 * Checks the two logic cells of the family in two ways. The table and register cases describe a
 * cell as a CELL_CASE, with its ports, tied inputs and a lambda giving the expected outputs, and
 * check_cell takes that with the Verilog and VHDL model files. The remaining cases build the
 * generator objects directly, first for port widths, names and version, then through
 * NBL_SIMULATOR, where evaluate_model runs without a clock edge. Both ways use the mask 0x5A90, so
 * the HDL models and the C++ models are held to the same carry rule.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cell_support.h"
#include "mlib_integer.h"
#include "nbl_simulator.h"
#include "tzl_pendraii.h"

namespace {

const std::string MODELS = std::string(TEST_SOURCE_DIR) + "/tests/models/";

// Some masks have simple meanings that expose a wrong index order: 0xAAAA returns a and 0xF0F0
// returns c on both outputs, while 0x96E8 with d at 1 gives the sum and carry of a full adder.
const char *const MASKS[] = {"0x5A90", "0x5A60", "0x6AEA", "0x96E8", "0xAAAA", "0xF0F0"};

class PendraiiCombTable : public ::testing::TestWithParam<const char *> {};

// comb_out is the whole table indexed by 8d + 4c + 2b + a, carry_out its
// lower half indexed by 4c + 2b + a, with carry_in standing for c; the
// counter masks (lut_d tied to 1) must give what the counters rely on.
TEST_P(PendraiiCombTable, ModelFollowsTheIndexRules)
{
    std::string mask = GetParam();
    unsigned long long table = std::stoull(mask.substr(2), nullptr, 16);
    CELL_CASE c;
    c.cell = "pendraii_lcell_comb";
    c.parameters = {table_parameter("truth_table", mask), string_parameter("sum_lutc_input", "cin")};
    c.inputs = {"lut_a", "lut_b", "lut_c", "lut_d", "carry_in"};
    c.outputs = {"comb_out", "carry_out"};
    c.expected = [=](const std::vector<int> &in) {
        // The positions follow c.inputs; in[2], lut_c, is left out because sum_lutc_input is
        // "cin", so driving it must not change either output.
        int a = in[0], b = in[1], d = in[3], cin = in[4];
        int comb = table_bit(table, 8 * d + 4 * cin + 2 * b + a);
        int carry = table_bit(table, 4 * cin + 2 * b + a);
        // With d at 0, comb_out reads the same lower half as carry_out, so the XOR rule holds only
        // for d at 1.
        if (d == 1 && (mask == "0x5A90" || mask == "0x5A60")) {
            EXPECT_EQ(comb, a ^ cin) << mask;
        }
        if (mask == "0x5A90") {
            EXPECT_EQ(carry, cin & (a == b ? 1 : 0)) << mask;
        }
        if (mask == "0x5A60") {
            EXPECT_EQ(carry, cin & (a ^ b)) << mask;
        }
        // The order must match c.outputs.
        return std::vector<int>{comb, carry};
    };
    check_cell(c, {MODELS + "pendraii_cells.v"}, {MODELS + "pendraii_cells.vhd"});
}

INSTANTIATE_TEST_SUITE_P(Masks, PendraiiCombTable, ::testing::ValuesIn(MASKS),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param).substr(2);
                         });

// The register: sync_load takes sync_data, else data_in, one clock later.
TEST(PendraiiLcellFf, RegisterTakesSyncLoadThenData)
{
    CELL_CASE c;
    c.cell = "pendraii_lcell_ff";
    c.inputs = {"data_in", "sync_load", "sync_data"};
    c.outputs = {"reg_out"};
    c.clock = "clk_in";
    // With the enable at 1 and both clears at 0, only the choice between sync_data and data_in is
    // left to test.
    c.tied = {{"clock_enable", 1}, {"async_clear", 0}, {"sync_clear", 0}, {"reg_cascade_in", 0}};
    c.expected = [](const std::vector<int> &in) { return std::vector<int>{in[1] ? in[2] : in[0]}; };
    check_cell(c, {MODELS + "pendraii_cells.v"}, {MODELS + "pendraii_cells.vhd"});
}

TEST(PendraiiCells, ArrayPortsVersionAndEntityNames)
{
    TZL_PENDRAII_LCELL_COMB comb(nullptr, "SUM_LUTC_INPUT=cin, iname=counter_comb_bit", 6);
    EXPECT_EQ(comb.comb_out.get_width(), 6);
    comb.TRUTH_TABLE = "0x5A90";
    EXPECT_EQ(comb.TRUTH_TABLE.get_value().uint(), 0x5A90u);
    // A count of 0 makes a single cell whose ports report width 0, not 1.
    TZL_PENDRAII_LCELL_FF ff(nullptr, 0);
    EXPECT_EQ(ff.reg_out.get_width(), 0);
    EXPECT_EQ(comb.get_entity_name(), "pendraii_lcell_comb");
    EXPECT_EQ(ff.get_entity_name(), "pendraii_lcell_ff");
    NBL_VERSION_MAP versions;
    comb.get_version(versions);
    EXPECT_EQ(versions["tzl_pendraii"], TZL_PENDRAII_BUILD_STAMP);
}

}  // namespace

namespace {

// The netlist simulator's view of the counter cell "0x5A90" with lut_d at
// 1, and of the register cell's synchronous load.
TEST(PendraiiCellModels, SettleToTheCellFunctions)
{
    TZL_PENDRAII_LCELL_COMB cell(nullptr, "SUM_LUTC_INPUT=cin", 0);
    cell.TRUTH_TABLE = "0x5A90";
    NBL_SIMULATOR sim(&cell, nullptr);
    sim.initialize();
    sim.set_port_value("lut_a", MLIB_UINTEGER(1, 1));
    sim.set_port_value("lut_b", MLIB_UINTEGER(1, 1));
    sim.set_port_value("lut_d", MLIB_UINTEGER(1, 1));
    sim.set_port_value("carry_in", MLIB_UINTEGER(1, 1));
    cell.evaluate_model(&sim);
    // All four index inputs are 1, so comb_out is bit 15 of 0x5A90, which is 0, and carry_out is
    // bit 7, which is 1.
    EXPECT_EQ(sim.get_port_value("comb_out").bit(0), 0u);   // a XOR cin
    EXPECT_EQ(sim.get_port_value("carry_out").bit(0), 1u);  // cin AND (a = b)

    TZL_PENDRAII_LCELL_FF ff;
    NBL_SIMULATOR reg(&ff, nullptr);
    reg.initialize();
    reg.set_port_value("data_in", MLIB_UINTEGER(0, 1));
    reg.set_port_value("sync_load", MLIB_UINTEGER(1, 1));
    reg.set_port_value("sync_data", MLIB_UINTEGER(1, 1));
    // clock_enable is not driven here, so the expected 1 also depends on its default of 1; at 0
    // the register would hold its initial 0.
    ff.evaluate_model(&reg);
    EXPECT_EQ(reg.get_port_value("reg_out").bit(0), 1u);
    // sync_load and sync_data are still 1, so a result of 0 shows that the clear wins over the
    // load.
    reg.set_port_value("async_clear", MLIB_UINTEGER(1, 1));
    ff.evaluate_model(&reg);
    EXPECT_EQ(reg.get_port_value("reg_out").bit(0), 0u);
}

}  // namespace
