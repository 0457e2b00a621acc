/*
 * Runs the adder/subtractor's simulation model on four-bit operands and compares its settled
 * outputs with hand-worked values. For each table row, one parameterized test sets the parameters,
 * marks the connected ports as used, resolves the port widths and feeds the operands through an
 * NBL_SIMULATOR; only then does evaluate_model run and write its outputs back there. Two single
 * tests cover undefined operand bits and the version map.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mlib_integer.h"
#include "nbl_simulator.h"
#include "tzl_lpm_add_sub.h"

namespace {

// Operands and results are raw four-bit patterns, even for SIGNED rows, so 15 stands for -1 and 8
// for -8.
struct MODEL_CASE {
    const char *direction;
    const char *representation;
    int cin;      // -1: cin not connected
    int add_sub;  // -1: add_sub not connected
    unsigned a, b;
    unsigned result, cout, overflow;
};

// Width 4. Subtraction with cin 1 (or unconnected) is a - b, with cin 0
// a - b - 1; cout is 1 when no borrow occurs.
const MODEL_CASE CASES[] = {
    {"ADD", "UNSIGNED", -1, -1, 9, 8, 1, 1, 1},
    {"ADD", "UNSIGNED", 1, -1, 7, 8, 0, 1, 1},
    {"SUB", "UNSIGNED", -1, -1, 9, 3, 6, 1, 0},
    {"SUB", "UNSIGNED", 0, -1, 9, 3, 5, 1, 0},
    {"SUB", "UNSIGNED", 1, -1, 3, 9, 10, 0, 1},
    {"SUB", "SIGNED", -1, -1, 7, 15, 8, 0, 1},   // 7 - (-1) overflows
    {"ADD", "SIGNED", -1, -1, 7, 1, 8, 0, 1},
    {"ADD", "SIGNED", -1, -1, 15, 15, 14, 1, 0},  // -1 + -1
    {"DEFAULT", "UNSIGNED", -1, 0, 4, 5, 15, 0, 1},
    {"DEFAULT", "UNSIGNED", -1, 1, 4, 5, 9, 0, 0},
    {"DEFAULT", "UNSIGNED", -1, -1, 4, 5, 9, 0, 0},  // add_sub unconnected adds
};

class LpmAddSubModel : public ::testing::TestWithParam<MODEL_CASE> {};

TEST_P(LpmAddSubModel, SettlesToTheReliedOnValues)
{
    const MODEL_CASE &c = GetParam();
    TZL_LPM_ADD_SUB gen;
    gen.LPM_WIDTH = 4;
    gen.LPM_DIRECTION = c.direction;
    gen.LPM_REPRESENTATION = c.representation;
    gen.LPM_PIPELINE = 2;  // a pipeline only delays
    std::vector<std::string> ports = {"dataa", "datab", "result", "cout", "overflow"};
    // An optional port is marked as used only when the row gives it a value, so a -1 row takes the
    // path where evaluate_model supplies its own fallback.
    if (c.cin >= 0)
        ports.push_back("cin");
    if (c.add_sub >= 0)
        ports.push_back("add_sub");
    for (const std::string &p : ports)
        gen.set_port_to_used(p.c_str());
    gen.made_port_connection("result");
    NBL_SIMULATOR sim(&gen, nullptr);
    sim.set_port_value("dataa", MLIB_UINTEGER(c.a, 4));
    sim.set_port_value("datab", MLIB_UINTEGER(c.b, 4));
    if (c.cin >= 0)
        sim.set_port_value("cin", MLIB_UINTEGER(static_cast<unsigned>(c.cin), 1));
    if (c.add_sub >= 0)
        sim.set_port_value("add_sub", MLIB_UINTEGER(static_cast<unsigned>(c.add_sub), 1));
    EXPECT_TRUE(gen.evaluate_model(&sim));
    EXPECT_EQ(sim.get_port_value("result"), MLIB_UINTEGER(c.result, 4));
    EXPECT_EQ(sim.get_port_value("cout").uint(), c.cout);
    EXPECT_EQ(sim.get_port_value("overflow").uint(), c.overflow);
}

INSTANTIATE_TEST_SUITE_P(Cases, LpmAddSubModel, ::testing::ValuesIn(CASES));

// Direction and representation keep their defaults, and add_sub is not marked as used, so only the
// operand can bring in the undefined bits. No bit of result may stay defined.
TEST(LpmAddSubModelUndefined, AnUndefinedOperandBitMakesEveryOutputUndefined)
{
    TZL_LPM_ADD_SUB gen;
    gen.LPM_WIDTH = 4;
    for (const char *p : {"dataa", "datab", "result", "cout"})
        gen.set_port_to_used(p);
    gen.made_port_connection("result");
    NBL_SIMULATOR sim(&gen, nullptr);
    MLIB_UINTEGER a(3, 4);
    a.force_x();
    sim.set_port_value("dataa", a);
    sim.set_port_value("datab", MLIB_UINTEGER(1, 4));
    gen.evaluate_model(&sim);
    MLIB_UINTEGER result = sim.get_port_value("result");
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(result.is_x(i, 0));
    EXPECT_TRUE(sim.get_port_value("cout").is_x(0, 0));
}

TEST(LpmAddSubVersion, EntersItsStampAndTheFrameworkOnce)
{
    NBL_VERSION_MAP versions;
    TZL_LPM_ADD_SUB gen;
    gen.get_version(versions);
    EXPECT_EQ(versions["tzl_lpm_add_sub"], TZL_LPM_ADD_SUB_BUILD_STAMP);
    EXPECT_EQ(versions["tzl_nbl"], TZL_NBL_BUILD_STAMP);
    // Exactly two entries: the generator's own stamp and the framework's, with no further keys.
    EXPECT_EQ(versions.size(), 2u);
}

}  // namespace
