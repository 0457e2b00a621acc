// The pipeline placement tables of the floating-point adder/subtractor: the
// invariants that keep every path at PIPELINE register stages, the spot
// values of each column, the lookups of missing names and the stage
// builders.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "nbl_dffe.h"
#include "nbl_range.h"
#include "tzl_mrvfp_add_sub.h"

namespace {

// Checks the placement tables through lookups and then through a generated netlist. TABLES opens
// the protected operations and loads any of the twelve columns directly, so the table tests need
// neither parameters nor a device family. STAGE_PROBE puts a small rtl_body on the same class,
// whose register chains are inspected by instance name and then simulated. A column has to be
// selected and its maps built before a lookup means anything. The failing cases read the messages
// that the framework's assertions leave on the generator.
const std::vector<std::string> GROUPS = {"dffe1",  "dffe11", "dffe12", "dffe13", "dffe14", "dffe15",
                                         "dffe2",  "dffe21", "dffe22", "dffe23", "dffe24", "dffe25",
                                         "dffe26", "dffe27", "dffe3",  "dffe31", "dffe32", "dffe33",
                                         "dffe4",  "dffe41", "dffe42", "dffe5"};
const std::vector<std::string> SUB_MODULES = {
    "exp_amb",         "exp_bma",       "rbarrel_shift",          "man_add_sub",
    "man_2comp_res",   "exp_adjustment_add_sub", "exp_adjustment2_add_sub", "lbarrel_shift",
    "leading_zeroes_cnt", "man_res_rounding_add_sub", "exp_res_rounding_adder", "trailing_zeros_cnt",
    "sticky_bit_cnt",  "round_2s_comp"};
// This list and NEVER_SPLIT cover ten of the fourteen SUB_MODULES. The two shifters and the two
// zero counters are in neither, so their flags are not asked for in the loop over the columns; for
// rbarrel_shift such a lookup would itself fail an assertion.
const std::vector<std::string> SPLIT_IN_SPEED = {"man_add_sub", "man_2comp_res", "man_res_rounding_add_sub",
                                                 "round_2s_comp"};
const std::vector<std::string> NEVER_SPLIT = {"exp_amb", "exp_bma", "exp_adjustment_add_sub",
                                              "exp_adjustment2_add_sub", "exp_res_rounding_adder",
                                              "sticky_bit_cnt"};
const std::string ASSERTION = "ERROR: NBL_INTERNAL_ERROR: Assertion failure ";
// The position in this array is the column number, so the order must match select() and column():
// W-P-A stands at 6 * 1 + 2 * 1 + 1 = 9.
const char *const CODES[] = {"N-O-S", "N-O-A", "N-P-S", "N-P-A", "N-B-S", "N-B-A",
                             "W-O-S", "W-O-A", "W-P-S", "W-P-A", "W-B-S", "W-B-A"};

// The protected table operations, with the column set directly.
class TABLES : public TZL_MRVFP_ADD_SUB {
public:
    using TZL_MRVFP_ADD_SUB::build_pipeline_table;
    using TZL_MRVFP_ADD_SUB::connect_pipeline_bus;
    using TZL_MRVFP_ADD_SUB::connect_pipeline_node;
    using TZL_MRVFP_ADD_SUB::module_opt;
    using TZL_MRVFP_ADD_SUB::module_reg;
    using TZL_MRVFP_ADD_SUB::pipeline_reg;
    using TZL_MRVFP_ADD_SUB::power;

    explicit TABLES(int column = 0) { select(column); }
    // Takes the column number apart, the inverse of column(): 9 gives wide_mantissa 9 / 6 = 1,
    // family_index (9 % 6) / 2 = 1 and area_optimized 9 % 2 = 1. The maps hold one column at a
    // time, so they are rebuilt after the selectors change; otherwise lookups would still answer
    // for the previous column.
    void select(int column)
    {
        wide_mantissa = column / 6;
        family_index = (column % 6) / 2;
        area_optimized = column % 2;
        build_pipeline_table();
    }
    // The groups that exist at PIPELINE p, sorted by name so that a comparison does not depend on
    // the order of GROUPS. The order is that of strings: dffe2, dffe21, dffe3.
    std::vector<std::string> present(int p)
    {
        std::vector<std::string> groups;
        for (const std::string &g : GROUPS)
            if (pipeline_reg(g, p))
                groups.push_back(g);
        std::sort(groups.begin(), groups.end());
        return groups;
    }
};

class MrvfpAddSubTables : public ::testing::Test {
protected:
    // The error count belongs to the message handler and not to one generator, and some tests here
    // provoke errors on purpose; the reset keeps them from counting against the next test.
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

// In every column and at every PIPELINE: exactly PIPELINE groups, never the
// three unused ones; the right shifter and the trailing-zero counter stand
// in for dffe14 and dffe15, the exponent subtractors for dffe12.
TEST_F(MrvfpAddSubTables, EveryColumnKeepsTheLatency)
{
    TABLES t;
    for (int c = 0; c < 12; ++c) {
        t.select(c);
        // The lowest PIPELINE at which each group appears. The break takes a group once, and a
        // group that is absent up to 15 adds nothing.
        std::vector<int> thresholds;
        for (const std::string &g : GROUPS)
            for (int p = 1; p <= 15; ++p)
                if (t.pipeline_reg(g, p)) {
                    thresholds.push_back(p);
                    break;
                }
        std::sort(thresholds.begin(), thresholds.end());
        std::vector<int> one_to_fourteen;
        for (int p = 1; p <= 14; ++p)
            one_to_fourteen.push_back(p);
        // Equality with 1 to 14 means that each step of PIPELINE brings in exactly one new group.
        // A doubled threshold would add two registers at one step and none at another, and the
        // latency would no longer follow PIPELINE.
        EXPECT_EQ(thresholds, one_to_fourteen) << CODES[c];
        for (int p = 7; p <= 14; ++p) {
            SCOPED_TRACE(std::string(CODES[c]) + " PIPELINE " + std::to_string(p));
            EXPECT_EQ(t.present(p).size(), static_cast<size_t>(p));
            for (const char *never : {"dffe22", "dffe24", "dffe33"})
                EXPECT_FALSE(t.pipeline_reg(never, p)) << never;
            // Counts 0 to 2. The shifter and the counter must be as deep as the number of these
            // two groups present, or the paths through them would get out of step with the signals
            // that pass through the registers.
            int late = (t.pipeline_reg("dffe14", p) ? 1 : 0) + (t.pipeline_reg("dffe15", p) ? 1 : 0);
            EXPECT_EQ(t.module_reg("rbarrel_shift", p), late);
            EXPECT_EQ(t.module_reg("trailing_zeros_cnt", p), late);
            int early = t.pipeline_reg("dffe12", p) ? 1 : 0;
            EXPECT_EQ(t.module_reg("exp_amb", p), early);
            EXPECT_EQ(t.module_reg("exp_bma", p), early);
            bool speed = c % 2 == 0;
            for (const std::string &name : SPLIT_IN_SPEED)
                EXPECT_EQ(t.module_opt(name, p), speed) << name;
            for (const std::string &name : NEVER_SPLIT)
                EXPECT_FALSE(t.module_opt(name, p)) << name;
            // A missing name also reads 0 and would pass this comparison; it is the check for an
            // empty message list after the loops that catches it.
            for (const std::string &name : SUB_MODULES)
                EXPECT_GE(t.module_reg(name, p), 0) << name;
        }
    }
    EXPECT_TRUE(messages_of(t).empty());
}

TEST_F(MrvfpAddSubTables, SpotValuesOfTheColumns)
{
    // Must stay in string order, as it is compared with the sorted result of present().
    const std::vector<std::string> at_seven = {"dffe1", "dffe2", "dffe21", "dffe3", "dffe31", "dffe4", "dffe5"};
    TABLES t;
    for (int c = 0; c < 12; ++c) {
        SCOPED_TRACE(CODES[c]);
        t.select(c);
        EXPECT_EQ(t.present(7), at_seven);
        EXPECT_EQ(t.module_reg("exp_amb", 7), 0);
        EXPECT_EQ(t.module_reg("exp_bma", 7), 0);
        EXPECT_EQ(t.module_reg("man_add_sub", 7), 1);
        EXPECT_EQ(t.module_reg("man_2comp_res", 7), 1);
        EXPECT_EQ(t.module_reg("exp_adjustment2_add_sub", 7), 1);
        EXPECT_EQ(t.module_reg("lbarrel_shift", 7), 1);
        // PIPELINE 8 adds dffe12 and nothing else, in all columns, so 8 is the threshold of that
        // group. The list is sorted again because the new name belongs after dffe1, not at the
        // end.
        std::vector<std::string> at_eight = at_seven;
        at_eight.push_back("dffe12");
        std::sort(at_eight.begin(), at_eight.end());
        EXPECT_EQ(t.present(8), at_eight);
    }
    t.select(0);  // N-O-S
    // True at 14 and false at 13 pins the threshold to exactly 14.
    EXPECT_TRUE(t.pipeline_reg("dffe11", 14));
    EXPECT_FALSE(t.pipeline_reg("dffe11", 13));
    t.select(2);  // N-P-S
    EXPECT_FALSE(t.pipeline_reg("dffe11", 14));
    EXPECT_FALSE(t.pipeline_reg("dffe15", 14));
    EXPECT_TRUE(t.pipeline_reg("dffe25", 14));
    EXPECT_TRUE(t.pipeline_reg("dffe27", 14));
    EXPECT_FALSE(t.pipeline_reg("dffe25", 13));
    EXPECT_TRUE(t.pipeline_reg("dffe27", 13));
    // With dffe15 absent at 14, a depth of 1 here means that dffe14 is the one group of the pair
    // that is present.
    EXPECT_EQ(t.module_reg("rbarrel_shift", 14), 1);
    t.select(11);  // W-B-A
    for (int p = 1; p <= 15; ++p)
        EXPECT_EQ(t.module_reg("man_res_rounding_add_sub", p), 0) << p;
    t.select(8);  // W-P-S: the only column whose rounding adder is two deep
    EXPECT_EQ(t.module_reg("man_res_rounding_add_sub", 12), 1);
    EXPECT_EQ(t.module_reg("man_res_rounding_add_sub", 13), 2);
    EXPECT_EQ(t.module_reg("man_res_rounding_add_sub", 14), 2);
    t.select(9);  // W-P-A
    EXPECT_EQ(t.module_reg("man_add_sub", 11), 2);
    EXPECT_EQ(t.module_reg("leading_zeroes_cnt", 14), 1);
    EXPECT_EQ(t.module_reg("lbarrel_shift", 13), 1);
}

// A missing name fails the framework's assertion and reads false or 0.
TEST_F(MrvfpAddSubTables, MissingNamesFailTheAssertion)
{
    TABLES t;
    EXPECT_FALSE(t.pipeline_reg("dffe6", 14));
    EXPECT_EQ(t.module_reg("no_such_module", 14), 0);
    EXPECT_FALSE(t.module_opt("rbarrel_shift", 14));  // a depth row, no flag row
    // One message for each of the three lookups above, so a failed lookup neither stops the next
    // one nor reports twice.
    std::vector<std::string> messages = messages_of(t);
    ASSERT_EQ(messages.size(), 3u);
    // rfind with position 0 is a test for a prefix; the text after the colon is left open. The
    // lookups run outside a generation, which the message states.
    for (const std::string &m : messages)
        EXPECT_EQ(m.rfind(ASSERTION + "outside rtl_body at tzl_mrvfp_add_sub:", 0), 0u) << m;
}

TEST_F(MrvfpAddSubTables, PowerMultipliesInThirtyTwoBits)
{
    TABLES t;
    EXPECT_EQ(t.power(2, 0), 1);
    EXPECT_EQ(t.power(2, 10), 1024);
    EXPECT_EQ(t.power(3, 4), 81);
    // 2 to the power 31 sets only the top bit, which reads as a negative int; one more doubling
    // pushes that bit out and leaves 0.
    EXPECT_EQ(t.power(2, 31), static_cast<int>(0x80000000u));
    EXPECT_EQ(t.power(2, 32), 0);
}

// A generator whose netlist is stage chains of column N-O-S at PIPELINE 12
// (dffe11 and dffe15 absent, dffe12 and dffe1 present): dataa through
// dffe11, dffe12, dffe15 and dffe1 to result, its sign bit through dffe11
// and dffe12 to zero. With broken set, a stage gets no input wire.
class STAGE_PROBE : public TZL_MRVFP_ADD_SUB {
public:
    bool broken = false;

    void rtl_body(std::ostream &out) override
    {
        // Sets column 0 directly, so the chains do not depend on the family or on the optimisation
        // parameters. The maps must be built before the first connect call, which looks up its
        // group in them.
        family_index = wide_mantissa = area_optimized = 0;
        build_pipeline_table();
        const int p = 12;
        NBL_WIRE *in = new NBL_WIRE(this, "dataa_dffe11_wi", 32);
        *in = dataa;
        const char *groups[] = {"dffe11", "dffe12", "dffe15", "dffe1"};
        for (const char *group : groups) {
            NBL_WIRE *next = new NBL_WIRE(this, std::string("dataa_") + group + "_wo", 32);
            // The output wire of one stage is the input of the next, so an absent group only joins
            // two wires and the chain stays whole. At PIPELINE 12 the bus gets registers at dffe12
            // and dffe1, two clock cycles in all.
            connect_pipeline_bus("dataa", group, p, in, next, 32);
            in = next;
        }
        result = *in;
        NBL_WIRE *sign = new NBL_WIRE(this, "sign_dffe11_wi", 0);
        (*sign)[0] = dataa[31];
        for (const char *group : {"dffe11", "dffe12"}) {
            NBL_WIRE *next = new NBL_WIRE(this, std::string("sign_") + group + "_wo", 0);
            // The bus chain is complete by the time the null wire is passed, so in the broken case
            // the failure comes from the sign stages alone.
            connect_pipeline_node("sign", group, p, broken ? nullptr : sign, next);
            sign = next;
        }
        zero = *sign;
        dump_hdl(out);
    }
};

TEST_F(MrvfpAddSubTables, StageBuildersPlaceRegistersOnlyForPresentGroups)
{
    hdl_testing::ScratchDir dir;
    STAGE_PROBE gen;
    std::string text = generate_top(gen, dir, "stages.v", "DEVICE_FAMILY=Korvel",
                                    {"dataa", "datab", "clock", "clk_en", "aclr", "result", "zero"});
    ASSERT_EQ(gen.generator_result(), 0) << text;
    std::vector<std::string> registers;
    // The registry holds every kind of element, so the cast picks out the registers. Names are
    // compared instead of a count, which also shows that dffe11 and dffe15 left no register
    // behind.
    for (auto &entry : gen.get_element_registry())
        if (auto *reg = dynamic_cast<NBL_DFFE *>(entry.second))
            registers.push_back(reg->get_instance_name());
    std::sort(registers.begin(), registers.end());
    EXPECT_EQ(registers, (std::vector<std::string>{"dataa_dffe1", "dataa_dffe12", "sign_dffe12"}));

    // Two stages on the bus, one on the sign; the controls hold and clear.
    hdl_testing::OperatorTest t;
    t.design.top = "stages";
    t.design.inputs = {hdl_testing::Port::vec("dataa", 32)};
    t.design.outputs = {hdl_testing::Port::vec("result", 32), hdl_testing::Port::bit("zero")};
    t.design.clock = "clock";
    t.design.clock_enable = "clk_en";
    t.design.clear = "aclr";
    // The latency of result. The sign bit passes one register only, so zero would be a cycle early
    // against this figure; the model marks it as don't care and a second run checks it alone.
    t.design.latency = 2;
    t.model = [](const std::vector<hdl_testing::Bits> &in) {
        return std::vector<hdl_testing::Bits>{in[0], hdl_testing::Bits::dont_care(1)};
    };
    t.stalls = {5, 6, 40};
    t.clears = {20};
    t.cleared = {hdl_testing::Bits(32, 0), hdl_testing::Bits(1, 0)};
    t.random_vectors = 60;
    auto result = hdl_testing::check_verilog(t, {dir.file("stages.v")}, dir.path());
    // The comparison of register names has already been made, so it counts even where this line
    // skips the simulation.
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
    // Second run on the same netlist, for zero alone with latency 1. The outputs, the model and
    // the cleared values change together, since all three must describe the same list of ports;
    // the stalls, clears and vector count carry over.
    t.design.outputs = {hdl_testing::Port::bit("zero")};
    t.design.latency = 1;
    t.model = [](const std::vector<hdl_testing::Bits> &in) {
        return std::vector<hdl_testing::Bits>{hdl_testing::Bits(1, in[0].bit(31))};
    };
    t.cleared = {hdl_testing::Bits(1, 0)};
    result = hdl_testing::check_verilog(t, {dir.file("stages.v")}, dir.path());
    EXPECT_TRUE(result.ok) << result.report() << text;
}

TEST_F(MrvfpAddSubTables, AStageWithoutItsWireEndsTheGeneration)
{
    hdl_testing::ScratchDir dir;
    STAGE_PROBE gen;
    gen.broken = true;
    std::string text = generate_top(gen, dir, "stages.v", "DEVICE_FAMILY=Korvel",
                                    {"dataa", "datab", "clock", "result", "zero"});
    EXPECT_EQ(gen.generator_result(), 1);
    EXPECT_NE(text.find("ERROR FILE"), std::string::npos) << text;
    std::vector<std::string> messages = messages_of(gen);
    ASSERT_FALSE(messages.empty());
    // Only the first message is compared, because both sign stages receive the null wire and more
    // messages may follow. The prefix says inside rtl_body here, unlike the direct lookups of the
    // other test.
    EXPECT_EQ(messages[0].rfind(ASSERTION + "inside rtl_body at tzl_mrvfp_add_sub:", 0), 0u) << messages[0];
}

}  // namespace
