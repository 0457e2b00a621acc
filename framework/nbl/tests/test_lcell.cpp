// The logic-cell buffers and the carry-sum cell: their instances in a
// parent simulate as buffers in Icarus, the carry-sum cell's cost traced
// from what drives its sum input, and the pass-through simulation models.
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "less_c_string.h"
#include "mlib_integer.h"
#include "nbl_dffe.h"
#include "nbl_lcell.h"
#include "nbl_msg.h"
#include "nbl_range.h"
#include "nbl_simulator.h"
#include "nbl_test_fixtures.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
typedef std::map<std::string, int, LESS_C_STRING> RESOURCES;

class CELL_GEN : public NBL_GENERATOR {
public:
    CELL_GEN() : NBL_GENERATOR(nullptr, "cell_top", ""), a(this, "a", 4), y(this, "y", 4), c(this, "c") {}
    using NBL_GENERATOR::set_in_rtl_body;
    using NBL_GENERATOR::set_out_of_rtl_body;

    // a[0] through a soft buffer, a[1] through a cascade buffer, a[2]
    // through a logic-cell buffer, a[3] as the sum and c as the carry of a
    // carry-sum cell.
    void rtl_body(std::ostream &out) override
    {
        NBL_WIRE *bits = new NBL_WIRE(this, "bits", 4);
        nbl_assert_check(bits != nullptr, __LINE__, __FILE__);
        NBL_SOFT *soft = new NBL_SOFT(this);
        nbl_assert_check(soft != nullptr, __LINE__, __FILE__);
        soft->in = a[0];
        (*bits)[0] = soft->out;
        NBL_CASCADE *cascade = new NBL_CASCADE(this);
        nbl_assert_check(cascade != nullptr, __LINE__, __FILE__);
        cascade->in = a[1];
        (*bits)[1] = cascade->out;
        NBL_LCELL *lcell = new NBL_LCELL(this);
        nbl_assert_check(lcell != nullptr, __LINE__, __FILE__);
        lcell->in = a[2];
        (*bits)[2] = lcell->out;
        NBL_CARRY_SUM *cs = new NBL_CARRY_SUM(this);
        nbl_assert_check(cs != nullptr, __LINE__, __FILE__);
        cs->sin = a[3];
        cs->cin = c;
        (*bits)[3] = cs->sout;
        y = *bits;
        dump_hdl(out);
    }

    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;
    NBL_PORT_INPUT c;
};

class LcellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        saved_language = NBL_ELEMENT::m_language;
    }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = saved_language;
    }
    int saved_language = 1;
    hdl_testing::ScratchDir scratch;
};

// The cells are written as instances of their library cells, and a parent
// that uses them passes its input through.
TEST_F(LcellTest, CellsAreInstancesThatPassTheirInputs)
{
    CELL_GEN gen;
    ASSERT_TRUE(gen.init_param_list_from_string(
        ("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=cell_top.v").c_str(), false));
    for (const char *port : {"a", "y", "c"})
        gen.set_port_to_used(port);
    gen.generate_subdesign(std::cout);
    std::string text = read_file(scratch.file("cell_top.v"));
    ASSERT_EQ(gen.generator_result(), 0) << text;
    for (const char *instance : {"\tsoft   sft", "\tcascade   csc", "\tlcell   le", "\tcarry_sum   cs"})
        EXPECT_NE(text.find(instance), std::string::npos) << instance << "\n" << text;
    // Soft buffer nothing; cascade and logic-cell buffers one each; the
    // carry-sum cell fed by an input one.
    EXPECT_NE(text.find("synthesis_resources = lut 3"), std::string::npos) << text;

    hdl_testing::OperatorTest test;
    test.design.top = "cell_top";
    test.design.inputs = {Port::vec("a", 4), Port::bit("c")};
    test.design.outputs = {Port::vec("y", 4)};
    test.model = [](const std::vector<Bits> &in) { return std::vector<Bits>{in[0]}; };
    test.random_vectors = 32;
    hdl_testing::CheckResult result = hdl_testing::check_verilog(
        test, {scratch.file("cell_top.v"), std::string(TEST_SOURCE_DIR) + "/tests/models/nbl_mux_primitives.v"},
        scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result << text;
}

TEST_F(LcellTest, IdentityOfTheCells)
{
    TEST_GEN parent(nullptr);
    struct ROW {
        NBL_GENERATOR *cell;
        const char *entity, *library, *unit;
        int count;
    };
    const ROW rows[] = {
        {new NBL_CARRY_SUM(&parent), "carry_sum", "morvane.morvane_primitives_components", "carry_sum", 1},
        {new NBL_SOFT(&parent), "soft", "morvane.morvane_primitives_components", "", 0},
        {new NBL_CASCADE(&parent), "cascade", "morvane.morvane_primitives_components", "lut", 1},
        {new NBL_LCELL(&parent), "lcell", "morvane_pm.morvane_pm_components", "lut", 1},
    };
    for (const ROW &row : rows) {
        SCOPED_TRACE(row.entity);
        EXPECT_EQ(row.cell->get_name(), row.entity);
        EXPECT_EQ(row.cell->get_vhdl_library(), row.library);
        EXPECT_TRUE(row.cell->is_primitive());
        EXPECT_TRUE(row.cell->is_vhdl_primitive());
        EXPECT_EQ(row.cell->generate_file(), std::string(row.entity) == "cascade");
        std::string unit;
        EXPECT_EQ(row.cell->get_resource_unit(unit), row.count);
        EXPECT_EQ(unit, row.unit);
        NBL_VERSION_MAP versions;
        row.cell->get_version(versions);
        EXPECT_EQ(versions["tzl_nbl"], "2017:12:04:11:08:08:PN");
    }
    EXPECT_STREQ(NBL_SOFT::get_in_port_name(), "in");
    EXPECT_STREQ(NBL_LCELL::get_out_port_name(), "out");
}

// The first carry-sum cell fed by a register output costs nothing, the
// second 2 and every further one 1; a cell fed through a wire costs what
// its wire's driver costs; a parent input or a constant costs 1; an
// unconnected sum input nothing.
TEST_F(LcellTest, CarrySumCostTracesItsSumDriver)
{
    TEST_GEN parent(nullptr);
    NBL_PORT_INPUT in(&parent, "in");
    parent.set_in_rtl_body();
    NBL_DFFE *reg = new NBL_DFFE(&parent, 0);
    reg->d = in;
    NBL_WIRE *through = new NBL_WIRE(&parent, "through");
    *through = reg->q;

    auto cost = [&](NBL_CARRY_SUM *cell) {
        RESOURCES resources;
        cell->count_total_subdesign_resources(resources);
        return resources.count("lut") ? resources["lut"] : 0;
    };
    NBL_CARRY_SUM *first = new NBL_CARRY_SUM(&parent);
    first->sin = reg->q;
    NBL_CARRY_SUM *second = new NBL_CARRY_SUM(&parent);
    second->sin = *through;
    NBL_CARRY_SUM *third = new NBL_CARRY_SUM(&parent);
    third->sin = reg->q;
    NBL_CARRY_SUM *from_input = new NBL_CARRY_SUM(&parent);
    from_input->sin = in;
    NBL_CARRY_SUM *from_constant = new NBL_CARRY_SUM(&parent);
    from_constant->sin = 1;
    NBL_CARRY_SUM *unconnected = new NBL_CARRY_SUM(&parent);
    parent.set_out_of_rtl_body();

    EXPECT_EQ(cost(first), 0);
    EXPECT_EQ(cost(second), 2);
    EXPECT_EQ(cost(third), 1);
    EXPECT_EQ(cost(from_input), 1);
    EXPECT_EQ(cost(from_constant), 1);
    EXPECT_EQ(cost(unconnected), 0);
}

// Bits of a register bus are counted bit by bit: the first cell on each bit
// is free, the second costs 2.
TEST_F(LcellTest, CarrySumCostCountsRegisterBitsSeparately)
{
    TEST_GEN parent(nullptr);
    NBL_PORT_INPUT in(&parent, "in", 4);
    parent.set_in_rtl_body();
    NBL_DFFE *reg = new NBL_DFFE(&parent, 4);
    reg->d = in;
    auto cost = [&](NBL_CARRY_SUM *cell) {
        RESOURCES resources;
        cell->count_total_subdesign_resources(resources);
        return resources.count("lut") ? resources["lut"] : 0;
    };
    NBL_CARRY_SUM *low = new NBL_CARRY_SUM(&parent);
    low->sin = reg->q[0];
    NBL_CARRY_SUM *high = new NBL_CARRY_SUM(&parent);
    high->sin = reg->q[3];
    NBL_CARRY_SUM *low_again = new NBL_CARRY_SUM(&parent);
    low_again->sin = reg->q[0];
    parent.set_out_of_rtl_body();
    EXPECT_EQ(cost(low), 0);
    EXPECT_EQ(cost(high), 0);
    EXPECT_EQ(cost(low_again), 2);
}

// The soft buffer and the carry-sum cell pass values in the netlist
// simulator; an unused input leaves the output undefined.
TEST_F(LcellTest, ModelsPassUsedInputsOnly)
{
    TEST_GEN parent(nullptr);
    NBL_PORT_INPUT in(&parent, "in");
    parent.set_in_rtl_body();
    NBL_SOFT *soft = new NBL_SOFT(&parent);
    soft->in = in;
    NBL_WIRE *w_soft = new NBL_WIRE(&parent, "w_soft");
    *w_soft = soft->out;
    NBL_CARRY_SUM *cs = new NBL_CARRY_SUM(&parent);
    cs->sin = in;
    NBL_WIRE *w_sum = new NBL_WIRE(&parent, "w_sum");
    NBL_WIRE *w_carry = new NBL_WIRE(&parent, "w_carry");
    *w_sum = cs->sout;
    *w_carry = cs->cout;
    NBL_SOFT *idle = new NBL_SOFT(&parent);
    NBL_WIRE *w_idle = new NBL_WIRE(&parent, "w_idle");
    *w_idle = idle->out;
    parent.set_out_of_rtl_body();

    for (int value : {1, 0}) {
        SCOPED_TRACE(value);
        NBL_SIMULATOR sim(&parent, nullptr);
        sim.set_port_value("in", value);
        EXPECT_TRUE(sim.evaluate());
        EXPECT_EQ(std::string(sim.get_port_value("w_soft").as_bin_string()), value ? "1" : "0");
        EXPECT_EQ(std::string(sim.get_port_value("w_sum").as_bin_string()), value ? "1" : "0");
        EXPECT_TRUE(sim.get_port_value("w_carry").has_x());
        EXPECT_TRUE(sim.get_port_value("w_idle").has_x());
    }
}

}  // namespace
