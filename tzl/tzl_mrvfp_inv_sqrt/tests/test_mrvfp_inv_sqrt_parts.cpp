// The carry-select adder and the AND/OR reduction on their own: their forms,
// register placement, and the function simulated at their latencies.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "inv_sqrt_model.h"
#include "nbl_dffe.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_mrvfp_inv_sqrt_parts.h"

using hdl_testing::Bits;
using hdl_testing::Port;

namespace {

using inv_sqrt_model::u128;

using inv_sqrt_model::bits_of;
using inv_sqrt_model::value_of;

// The register instances of a generator, by name, with their widths.
std::vector<std::pair<std::string, int>> registers_of(NBL_GENERATOR &gen)
{
    // Collects name and width pairs and sorts them, so a comparison with a table does not depend
    // on the order in which the registry lists its elements.
    std::vector<std::pair<std::string, int>> regs;
    for (auto &entry : gen.get_element_registry())
        if (entry.second && entry.second->is_generator())
            if (auto *reg = dynamic_cast<NBL_DFFE *>(entry.second))
                regs.emplace_back(reg->get_instance_name(), reg->d.get_width());
    std::sort(regs.begin(), regs.end());
    return regs;
}

// The sum is the same whichever form the adder takes, so simulation cannot tell the forms apart;
// counting the adder instances directly under the generator can.
int adders_of(NBL_GENERATOR &gen)
{
    int adders = 0;
    for (auto &entry : gen.get_element_registry())
        if (dynamic_cast<TZL_LPM_ADD_SUB *>(entry.second))
            ++adders;
    return adders;
}

class Parts : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

// The strings are passed on as parameter values, while the last two numbers are expectations. The
// latency is stored apart from the pipeline because they can differ: with input registers and
// PIPELINE 0 the result still comes one cycle later.
struct CSA_CASE {
    const char *name;
    int width, pipeline;
    const char *carry_select, *register_input, *constant, *direction;
    int adders, latency;
};

// One adder below 13 bits; three adders; the two-adder form for a constant
// operand (output registers at PIPELINE 1, none at 0); input registers,
// which never leave the remaining pipeline below zero.
const CSA_CASE CSA_CASES[] = {
    {"one_adder_12", 12, 1, "YES", "NO", "NO", "ADD", 1, 1},
    {"three_adders_13_sub", 13, 1, "YES", "NO", "NO", "SUB", 3, 1},
    {"single_adder_asked", 26, 1, "NO", "NO", "NO", "SUB", 1, 1},
    {"constant_two_adders_registered", 26, 1, "YES", "NO", "YES", "ADD", 2, 1},
    {"constant_two_adders_combinational", 26, 0, "YES", "NO", "YES", "ADD", 2, 0},
    {"constant_pipelined_three", 26, 2, "YES", "NO", "YES", "ADD", 3, 2},
    {"input_registers", 26, 2, "YES", "YES", "NO", "SUB", 3, 2},
    {"input_registers_pipeline_0", 26, 0, "YES", "YES", "NO", "ADD", 3, 1},
    {"constant_input_registers_pipeline_0", 26, 0, "YES", "YES", "YES", "ADD", 2, 1},
};

void PrintTo(const CSA_CASE &c, std::ostream *os) { *os << c.name; }

class InvSqrtCsa : public GeneratorRowTest<CSA_CASE> {};

TEST_P(InvSqrtCsa, AddsExactlyAtItsLatency)
{
    const CSA_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_INV_SQRT_CSA gen;
    std::string text = generate_top(gen, dir, "csa.v",
                                    "WIDTH=" + std::to_string(c.width) + ",PIPELINE=" + std::to_string(c.pipeline) +
                                        ",REPRESENTATION=UNSIGNED,DIRECTION=" + c.direction + ",CARRY_SELECT=" +
                                        c.carry_select + ",REGISTER_INPUT=" + c.register_input +
                                        ",DATAB_IS_CONSTANT=" + c.constant,
                                    {"dataa", "datab", "result", "clock", "clken", "aclr"});
    ASSERT_EQ(gen.generator_result(), 0) << text;
    EXPECT_EQ(adders_of(gen), c.adders);

    const unsigned w = static_cast<unsigned>(c.width);
    // The lower half takes the extra bit of an odd width: 13 splits into 7 and 6 bits, 26 into 13
    // and 13.
    const unsigned low = (w + 1) / 2;
    // The operand is narrowed only where the two-adder form is really built. The row
    // constant_pipelined_three also declares a constant but has three adders, so it is tested with
    // a full-width datab.
    const bool constant = std::string(c.constant) == "YES" && c.adders == 2;
    hdl_testing::OperatorTest t;
    t.design.top = "csa";
    t.design.inputs = {Port::vec("dataa", w), Port::vec("datab", w)};
    t.design.outputs = {Port::vec("result", w)};
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(c.latency);
    t.design.held = {{Port::bit("clken"), Bits(1, 1)}, {Port::bit("aclr"), Bits(1, 0)}};
    const bool sub = std::string(c.direction) == "SUB";
    // Unsigned arithmetic wraps, so a difference below zero still has the right low w bits: for w
    // = 13, 0 - 1 ends in 0x1FFF.
    t.model = [w, sub](const std::vector<Bits> &in) {
        u128 a = value_of(in[0]), b = value_of(in[1]);
        return std::vector<Bits>{bits_of(sub ? a - b : a + b, w)};
    };
    // The seed depends on the row's width and pipeline only, so the same vectors return on every
    // run; width 12 at pipeline 1 gives 85.
    std::mt19937_64 rng(static_cast<std::uint64_t>(c.width * 7 + c.pipeline));
    // For a width of 26 the masks are 0x3FFFFFF for the whole operand and 0x1FFF for its lower
    // half.
    const u128 mask = (u128(1) << w) - 1, low_mask = (u128(1) << low) - 1;
    for (int i = 0; i < 300; ++i) {
        u128 a = u128(rng()) & mask;
        u128 b = u128(rng()) & (constant ? low_mask : mask);
        // Every fifth vector, 60 out of 300, has the lower half of dataa all ones. In an addition
        // any nonzero lower half of datab then carries into the upper half, the path on which the
        // carry-select forms differ from a plain adder.
        if (i % 5 == 0)
            a |= low_mask;  // a carry out of the lower half
        t.corner_cases.push_back({bits_of(a, w), bits_of(b, w)});
    }
    // All vectors are drawn in the loop above, where datab can be held to its lower half for the
    // two-adder form; freely drawn words would not respect that limit.
    t.random_vectors = 0;
    auto result = hdl_testing::check_verilog(t, {dir.file("csa.v")}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, InvSqrtCsa, ::testing::ValuesIn(CSA_CASES), RowName());

// One row per reduction shape. The registers are listed in the sorted order that registers_of
// returns, since the two lists are compared element by element.
struct REDUCTION_CASE {
    const char *name;
    int width, lut, pipeline;
    const char *operation;
    std::vector<std::pair<std::string, int>> registers;
};

void PrintTo(const REDUCTION_CASE &c, std::ostream *os) { *os << c.name; }

// Each register level is as wide as the number of groups of lut bits, rounded up: 52 bits in fours
// give 13, then 4, then 1. Once a single bit is left, further pipeline stages add one-bit
// registers, as in the row with five stages. With PIPELINE 0 there are none.
const REDUCTION_CASE REDUCTION_CASES[] = {
    {"w8_k4_p3", 8, 4, 3, "AND", {{"connection_dffe0", 2}, {"connection_dffe1", 1}, {"connection_dffe2", 1}}},
    {"w23_k6_p3", 23, 6, 3, "OR", {{"connection_dffe0", 4}, {"connection_dffe1", 1}, {"connection_dffe2", 1}}},
    {"w52_k4_p3", 52, 4, 3, "OR", {{"connection_dffe0", 13}, {"connection_dffe1", 4}, {"connection_dffe2", 1}}},
    {"w8_k4_p5_trailing", 8, 4, 5, "and",
     {{"connection_dffe0", 2}, {"connection_dffe1", 1}, {"connection_dffe2", 1}, {"connection_dffe3", 1},
      {"connection_dffe4", 1}}},
    {"w11_k4_p0_gates", 11, 4, 0, "OR", {}},
    {"w1_k4_p2", 1, 4, 2, "AND", {{"connection_dffe0", 1}, {"connection_dffe1", 1}}},
};

class InvSqrtReduction : public GeneratorRowTest<REDUCTION_CASE> {};

TEST_P(InvSqrtReduction, ReducesAtItsLatencyWithRegistersWhereExpected)
{
    const REDUCTION_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_INV_SQRT_AND_OR gen;
    std::string text = generate_top(gen, dir, "red.v",
                                    "WIDTH=" + std::to_string(c.width) + ",LUT_INPUT_COUNT=" + std::to_string(c.lut) +
                                        ",PIPELINE=" + std::to_string(c.pipeline) + ",OPERATION=" + c.operation,
                                    {"data", "result", "clock", "clken", "aclr"});
    ASSERT_EQ(gen.generator_result(), 0) << text;
    std::vector<std::pair<std::string, int>> regs = registers_of(gen);
    std::vector<std::pair<std::string, int>> expected = c.registers;
    // A one-bit register reads as a scalar.
    for (auto &r : regs)
        if (r.second == 0)
            r.second = 1;
    EXPECT_EQ(regs, expected);

    const unsigned w = static_cast<unsigned>(c.width);
    // One row spells the operation in lower case, so the model has to accept both spellings to
    // expect the right function there.
    const bool is_and = std::string(c.operation) == "AND" || std::string(c.operation) == "and";
    hdl_testing::OperatorTest t;
    t.design.top = "red";
    t.design.inputs = {Port::vec("data", w)};
    t.design.outputs = {Port::bit("result")};
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(c.pipeline);
    t.design.held = {{Port::bit("clken"), Bits(1, 1)}, {Port::bit("aclr"), Bits(1, 0)}};
    const u128 all = (u128(1) << w) - 1;
    t.model = [is_and, all](const std::vector<Bits> &in) {
        u128 v = value_of(in[0]);
        return std::vector<Bits>{Bits(1, is_and ? v == all : v != 0)};
    };
    // For each position, one word with only that bit clear and one with only that bit set. The
    // first must turn an AND to 0 and the second an OR to 1, so a bit left out of the tree shows
    // up at once; for 52 bits these are 104 words.
    for (unsigned i = 0; i < w; ++i) {
        t.corner_cases.push_back({bits_of(all ^ (u128(1) << i), w)});
        t.corner_cases.push_back({bits_of(u128(1) << i, w)});
    }
    // The word of zeros is the only input that gives an OR of 0, and the word of ones below the
    // only one that gives an AND of 1.
    t.corner_cases.push_back({bits_of(0, w)});
    t.corner_cases.push_back({bits_of(all, w)});
    t.random_vectors = 100;
    auto result = hdl_testing::check_verilog(t, {dir.file("red.v")}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, InvSqrtReduction, ::testing::ValuesIn(REDUCTION_CASES), RowName());

}  // namespace
