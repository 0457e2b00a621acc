// The double-precision path's parts on their own: the 54 x 54 significand
// multiplier and the carry-select rounding adder, simulated at their
// latencies.
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "nbl_dffe.h"
#include "tzl_mrvfp_mult_parts.h"
#include "tzl_mrvmult_add.h"

using hdl_testing::Bits;
using hdl_testing::Port;

namespace {

using u128 = unsigned __int128;

// Simulates the significand multiplier and the carry-select adder, each as a top-level module, and
// compares them with 128-bit integer arithmetic. bits_of and value_of convert between simulator
// vectors and integers; the models and the corner cases are written in terms of them. Besides
// simulating, two tests walk the element registry of the generator after generate_top, to count
// the sub-elements and check their settings, names and widths. The adder test feeds only operands
// of a restricted shape, and its masks keep every vector within it.
Bits bits_of(u128 value, unsigned width)
{
    Bits b(width);
    // Stops at 128 because shifting a 128-bit integer by its full width or more is undefined. Bits
    // of value at or above width are dropped, so a sum comes out modulo 2^width.
    for (unsigned i = 0; i < width && i < 128; ++i)
        b.set_bit(i, static_cast<bool>((value >> i) & 1));
    return b;
}

// Shifts the bits in from the top down: 101 gives 1, then 2, then 5. A vector wider than 128 bits
// would lose its upper bits.
u128 value_of(const Bits &b)
{
    u128 v = 0;
    // Compares before it decrements, so the unsigned index stops after bit 0 and a zero width runs
    // no round.
    for (unsigned i = b.width(); i-- > 0;)
        v = (v << 1) | (b.bit(i) ? 1 : 0);
    return v;
}

class MrvfpMultParts : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends the test early, so neither an error count nor the VHDL setting
    // reaches the next test.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

// The exact 108-bit product of any two 54-bit operands, six cycles later,
// in Verilog and in VHDL.
TEST_F(MrvfpMultParts, SignificandMultiplierGivesTheExactProductAfterSixCycles)
{
    for (const char *file : {"sigmul.v", "sigmul.vhd"}) {
        NBL_MSG_HANDLER::reset_error_count();
        hdl_testing::ScratchDir dir;
        TZL_MRVFP_MULT_MULTIPLIER gen;
        std::string text =
            generate_top(gen, dir, file, "DEDICATED_MULTIPLIER_CIRCUITRY=AUTO,DEVICE_FAMILY=Korvel II",
                         {"mula", "mulb", "mult_result", "clock", "clk_en", "aclr"});
        ASSERT_EQ(gen.generator_result(), 0) << text;
        hdl_testing::OperatorTest t;
        t.design.top = "sigmul";
        t.design.inputs = {Port::vec("mula", 54), Port::vec("mulb", 54)};
        t.design.outputs = {Port::vec("mult_result", 108)};
        t.design.clock = "clock";
        t.design.latency = 6;
        // Both control ports are connected, so they are held at their running values: enable 1,
        // clear 0.
        t.design.held = {{Port::bit("clk_en"), Bits(1, 1)}, {Port::bit("aclr"), Bits(1, 0)}};
        t.model = [](const std::vector<Bits> &in) {
            // Two 54-bit values multiply to less than 2^108, so nothing is lost in the 128-bit
            // type or in the 108-bit output.
            return std::vector<Bits>{bits_of(value_of(in[0]) * value_of(in[1]), 108)};
        };
        const u128 ones = (u128(1) << 54) - 1;
        // All ones, single pieces at the seams of the 36 / 18-bit split,
        // and values that make every carry-save and carry-select carry.
        for (u128 a : {ones, u128(0), u128(1), (u128(1) << 36) - 1, u128(1) << 53, ones ^ (u128(1) << 36),
                       (u128(1) << 18) - 1, ones - 1})
            for (u128 b : {ones, u128(1), (u128(1) << 18) - 1, (u128(1) << 36) - 1, u128(1) << 35, ones >> 1})
                t.corner_cases.push_back({bits_of(a, 54), bits_of(b, 54)});
        // These come on top of the 8 x 6 = 48 corner pairs.
        t.random_vectors = 400;
        // Only the second file name contains ".vhd"; "sigmul.v" stops before the h.
        auto result = std::string(file).find(".vhd") != std::string::npos
                          ? hdl_testing::check_vhdl(t, {dir.file(file)}, dir.path())
                          : hdl_testing::check_verilog(t, {dir.file(file)}, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << file << "\n" << result.report();
    }
}

// Every block gets the multiplier choice as it was given, "AUTO" too, and
// the width parameters change the ports but not the netlist.
TEST_F(MrvfpMultParts, SignificandMultiplierPassesTheChoiceToEveryBlock)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_MULT_MULTIPLIER gen;
    // WIDTH_INPUT=60 is not the 54 bits of the datapath: it has to show in the port declaration
    // while the number of blocks stays at 6.
    std::string text = generate_top(gen, dir, "sigmul.v", "DEDICATED_MULTIPLIER_CIRCUITRY=AUTO,WIDTH_INPUT=60,DEVICE_FAMILY=Korvel II",
                                     {"mula", "mulb", "mult_result", "clock"});
    ASSERT_EQ(gen.generator_result(), 0) << text;
    int blocks = 0;
    // The cast gives null for any other kind of element, so only multiply-add blocks are counted.
    for (auto &entry : gen.get_element_registry())
        if (auto *block = dynamic_cast<TZL_MRVMULT_ADD *>(entry.second)) {
            EXPECT_EQ(block->DEDICATED_MULTIPLIER_CIRCUITRY.get_value(true), "AUTO");
            ++blocks;
        }
    EXPECT_EQ(blocks, 6);
    // Compares the declaration with its exact spacing, so a change in how ports are printed fails
    // here too.
    EXPECT_NE(text.find("input   [59:0]  mula;"), std::string::npos) << text;
}

struct CSA_CASE {
    const char *name;
    int width, pipeline;
    // Also decides whether cin is a port at all; without it the model leaves the third operand
    // out.
    bool with_cin;
    int registers;  // of the path without adder
};

void PrintTo(const CSA_CASE &c, std::ostream *os) { *os << c.name; }

const CSA_CASE CSA_CASES[] = {
    {"multiplier_use_54_f1", 54, 1, true, 1},
    {"odd_53_f2", 53, 2, true, 2},
    {"combinational_54", 54, 0, true, 0},
    {"without_cin_54_f1", 54, 1, false, 1},
};

class MrvfpMultCsa : public GeneratorRowTest<CSA_CASE> {};

// The sum on the operands the multiplier gives it: the top bit of dataa and
// the upper half of datab zero. The path without adder is delayed by as
// many registers as the adders' pipeline.
TEST_P(MrvfpMultCsa, AddsExactlyAtItsPipeline)
{
    const CSA_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_MULT_CSA gen;
    std::vector<std::string> ports = {"dataa", "datab", "result", "clock", "clken", "aclr"};
    if (c.with_cin)
        ports.push_back("cin");
    std::string text = generate_top(gen, dir, "csa.v",
                                    "LPM_WIDTH=" + std::to_string(c.width) + ",LPM_PIPELINE=" +
                                        std::to_string(c.pipeline) + ",LPM_REPRESENTATION=UNSIGNED,LPM_DIRECTION=ADD",
                                    ports);
    ASSERT_EQ(gen.generator_result(), 0) << text;
    int registers = 0;
    // Counts the registers on the path without adder. Their names have to come up in index order,
    // 0 first, as the registry is walked.
    for (auto &entry : gen.get_element_registry())
        if (entry.second && entry.second->is_generator() && dynamic_cast<NBL_DFFE *>(entry.second)) {
            auto *reg = static_cast<NBL_DFFE *>(entry.second);
            EXPECT_EQ(reg->get_instance_name(), "adder_upper0_ff_" + std::to_string(registers));
            // The upper half less its top bit: 54 - 27 - 1 = 26 for width 54, and 53 - 27 - 1 = 25
            // for width 53.
            EXPECT_EQ(reg->d.get_width(), (c.width - (c.width + 1) / 2) - 1);
            ++registers;
        }
    EXPECT_EQ(registers, c.registers);

    const unsigned w = static_cast<unsigned>(c.width);
    // The lower half takes the odd bit, so 53 splits into 27 and 26.
    const unsigned low = (w + 1) / 2;
    hdl_testing::OperatorTest t;
    t.design.top = "csa";
    t.design.inputs = {Port::vec("dataa", w), Port::vec("datab", w)};
    if (c.with_cin)
        t.design.inputs.push_back(Port::bit("cin"));
    t.design.outputs = {Port::vec("result", w)};
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(c.pipeline);
    t.design.held = {{Port::bit("clken"), Bits(1, 1)}, {Port::bit("aclr"), Bits(1, 0)}};
    t.model = [c, w](const std::vector<Bits> &in) {
        // in[2] exists only when cin was added to the inputs, so it is read only under the same
        // condition.
        u128 sum = value_of(in[0]) + value_of(in[1]) + (c.with_cin ? value_of(in[2]) : 0);
        return std::vector<Bits>{bits_of(sum, w)};
    };
    std::mt19937_64 rng(static_cast<std::uint64_t>(c.width * 7 + c.pipeline));
    // For width 54, a stays below 2^53 and b below 2^27, so the sum with its carry-in stays below
    // 2^54 and loses no bit.
    const u128 low_mask = (u128(1) << low) - 1, a_mask = (u128(1) << (w - 1)) - 1;
    for (int i = 0; i < 400; ++i) {
        u128 a = ((u128(rng()) << 64) | rng()) & a_mask;
        // Nonzero only when i is a multiple of 3. Otherwise cin alone can change a, as when the
        // adder rounds.
        u128 b = i % 3 ? 0 : u128(rng()) & low_mask;
        // With the lower half all ones and b zero, cin decides whether a carry crosses into the
        // upper half.
        if (i % 5 == 0)
            a |= low_mask;  // a carry out of the lower half
        std::vector<Bits> v = {bits_of(a, w), bits_of(b, w)};
        if (c.with_cin)
            v.push_back(Bits(1, rng() & 1));
        t.corner_cases.push_back(v);
    }
    // Unmasked random operands would leave the shape that the loop above keeps to, so there are
    // none.
    t.random_vectors = 0;
    auto result = hdl_testing::check_verilog(t, {dir.file("csa.v")}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, MrvfpMultCsa, ::testing::ValuesIn(CSA_CASES), RowName());

}  // namespace
