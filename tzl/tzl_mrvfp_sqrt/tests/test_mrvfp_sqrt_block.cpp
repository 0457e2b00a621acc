// The square-root array on its own: its register plan in both
// arrangements, and floor(sqrt(rad' 2^(S-1))) at exactly S or ceil(S / 2)
// cycles, with clock-enable stalls and clears, for S even and odd.
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "nbl_dffe.h"
#include "tzl_mrvfp_sqrt_block.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
using u128 = unsigned __int128;

// floor(sqrt(v)).
std::uint64_t isqrt(u128 v)
{
    // Bisection keeps lo * lo <= v < hi * hi, so v must be below 2^64. The radicands here have s +
    // 1 bits and are shifted by s - 1, which stays below 2^(2s), or 2^52 for s = 26.
    std::uint64_t lo = 0, hi = std::uint64_t(1) << 32;
    while (hi - lo > 1) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        if (u128(mid) * mid <= v)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

// Bit 0 of the radicand is dropped before the shift, so an even radicand and the odd one above it
// share a root. For s = 25 the shift is 24 places.
std::uint64_t root_of(std::uint64_t rad, int s) { return isqrt(u128(rad & ~std::uint64_t(1)) << (s - 1)); }

class SqrtBlock : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Both settings are static and would otherwise carry over into the next test, also after
        // an ASSERT has ended this one early.
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

// Maps each register's instance name to the width of its d port; registry elements of other kinds
// fail the cast and are left out.
std::map<std::string, int> registers_of(NBL_GENERATOR &gen)
{
    std::map<std::string, int> regs;
    for (auto &entry : gen.get_element_registry())
        if (auto *reg = dynamic_cast<NBL_DFFE *>(entry.second))
            regs[reg->get_instance_name()] = reg->d.get_width();
    return regs;
}

// The reference roots of the array's edge radicands.
TEST_F(SqrtBlock, ReferenceRootsOfTheEdgeRadicands)
{
    const int s = 25;
    // The smallest radicand used, 2^24, becomes 2^48 after the shift and has the exact root 2^24.
    EXPECT_EQ(root_of(std::uint64_t(1) << (s - 1), s), std::uint64_t(1) << (s - 1));
    // The largest even radicand, 2^26 - 2, becomes 2^50 - 2^25. That is just short of the square
    // of 2^25, so the floor is 2^25 - 1, all 25 bits set.
    EXPECT_EQ(root_of((std::uint64_t(1) << (s + 1)) - 2, s), (std::uint64_t(1) << s) - 1);
    // Here the shifted value is 2^49, whose root 2^24 * sqrt(2) is about 23726566.4; the cast cuts
    // it to 23726566, as the floor requires.
    EXPECT_EQ(root_of(std::uint64_t(1) << s, s), static_cast<std::uint64_t>(16777216.0 * 1.4142135623730951));
}

// The remainder and root-bit registers of both arrangements.
TEST_F(SqrtBlock, RegistersFollowTheArrangement)
{
    // Only selected registers are checked by width; the two totals catch extra or missing ones
    // among the rest.
    struct CASE {
        int s, pipeline;
        std::vector<std::pair<std::string, int>> some;
        size_t rad_ff, q_ff;
    };
    // At depth 28 the remainder registers narrow from 26 bits by one per stage, so rad_ff12c has
    // 26 - 12 = 14, and they are wide again at the end. At depth 16 about half the registers
    // remain: besides q_ff0c, the named ones have odd numbers for width 25 and even numbers for
    // width 26.
    const CASE cases[] = {
        {25,
         28,
         {{"rad_ff0c", 26}, {"rad_ff12c", 14}, {"rad_ff13c", 13}, {"rad_ff23c", 23}, {"q_ff0c", 24}, {"q_ff23c", 24}},
         24,
         24},
        {25,
         16,
         {{"rad_ff1c", 25}, {"rad_ff23c", 23}, {"q_ff23c", 13}, {"q_ff21c", 24}, {"q_ff1c", 24}, {"q_ff0c", 1}},
         12,
         13},
        {26, 16, {{"q_ff24c", 13}, {"q_ff22c", 24}, {"q_ff2c", 24}, {"q_ff0c", 2}}, 12, 13},
    };
    for (const CASE &c : cases) {
        hdl_testing::ScratchDir dir;
        TZL_MRVFP_SQRT_BLOCK gen;
        std::string text = generate_top(gen, dir, "blk.v",
                                        "WIDTH_SQRT=" + std::to_string(c.s) + ",PIPELINE=" + std::to_string(c.pipeline),
                                        {"rad", "root_result", "clock", "clken", "aclr"});
        ASSERT_EQ(gen.generator_result(), 0) << text;
        std::map<std::string, int> regs = registers_of(gen);
        for (const auto &expected : c.some) {
            // The name is looked up with count before it is indexed, because indexing would insert
            // a missing name and falsify the totals counted below.
            ASSERT_TRUE(regs.count(expected.first)) << c.s << " " << c.pipeline << " " << expected.first;
            EXPECT_EQ(regs[expected.first], expected.second) << c.s << " " << c.pipeline << " " << expected.first;
        }
        size_t rad_ff = 0, q_ff = 0;
        for (const auto &r : regs) {
            // Searching backwards from position 0 can match only at the start of the name, so this
            // is a prefix test, and the bool adds 0 or 1.
            rad_ff += r.first.rfind("rad_ff", 0) == 0;
            q_ff += r.first.rfind("q_ff", 0) == 0;
        }
        EXPECT_EQ(rad_ff, c.rad_ff) << c.s << " " << c.pipeline;
        EXPECT_EQ(q_ff, c.q_ff) << c.s << " " << c.pipeline;
    }
}

// The pipeline value selects the arrangement and is not the array's own latency. That is s cycles
// in full and ceil(s / 2) in low: 25 and 13 for s = 25, 26 and 13 for s = 26.
struct ROOT_CASE {
    const char *name;
    int s, pipeline;
    unsigned latency;
};

// GoogleTest finds this overload by argument type and prints the row's name in place of its raw
// bytes.
void PrintTo(const ROOT_CASE &c, std::ostream *os) { *os << c.name; }

const ROOT_CASE ROOT_CASES[] = {
    {"s25_full", 25, 28, 25},
    {"s25_low", 25, 16, 13},
    {"s26_full", 26, 28, 26},
    {"s26_low", 26, 16, 13},
};

class SqrtBlockRoots : public GeneratorRowTest<ROOT_CASE> {};

TEST_P(SqrtBlockRoots, RootsAtTheArrangementsLatency)
{
    const ROOT_CASE &c = GetParam();
    const int s = c.s;
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_SQRT_BLOCK gen;
    std::string text = generate_top(gen, dir, "blk.v",
                                    "WIDTH_SQRT=" + std::to_string(s) + ",PIPELINE=" + std::to_string(c.pipeline),
                                    {"rad", "root_result", "clock", "clken", "aclr"});
    ASSERT_EQ(gen.generator_result(), 0) << text;
    hdl_testing::OperatorTest t;
    t.design.top = "blk";
    t.design.inputs = {Port::vec("rad", static_cast<unsigned>(s + 1))};
    t.design.outputs = {Port::vec("root_result", static_cast<unsigned>(s))};
    t.design.clock = "clock";
    t.design.latency = c.latency;
    t.design.clock_enable = "clken";
    t.design.clear = "aclr";
    t.model = [s](const std::vector<Bits> &in) {
        return std::vector<Bits>{Bits(static_cast<unsigned>(s), root_of(in[0].to_u64(), s))};
    };
    // From low upwards the root has its top bit set, since the root of low is low itself; top is
    // the largest word of s + 1 bits. For s = 25 they are 2^24 and 2^26 - 1.
    const std::uint64_t low = std::uint64_t(1) << (s - 1), top = (std::uint64_t(1) << (s + 1)) - 1;
    // Neighbours such as low and low + 1 must give the same root. The last pattern needs 27 bits,
    // so the mask trims it to the port width when s is 25.
    for (std::uint64_t rad : {low, low + 1, low + 2, top, top - 1, top - 2, low << 1, (low << 1) - 1, (low << 1) + 1,
                              low + (low >> 1), (std::uint64_t(1) << s) | 0x5555555})
        t.corner_cases.push_back({Bits(static_cast<unsigned>(s + 1), rad & top)});
    // Perfect squares (times 2^-(S-1)) and their neighbours.
    std::mt19937_64 rng(static_cast<std::uint64_t>(s));
    for (int i = 0; i < 40; ++i) {
        const std::uint64_t root = low + rng() % low;
        // Scaling the square back gives a radicand next to the point where the root steps up. Bit
        // 0 is cleared because the array ignores it, and so the neighbours lie 2 away and not 1.
        // For root = low, square - 2 falls below low and is filtered out.
        const std::uint64_t square = static_cast<std::uint64_t>((u128(root) * root) >> (s - 1)) & ~std::uint64_t(1);
        for (std::uint64_t rad : {square, square + 2, square - 2})
            if (rad >= low && rad <= top)
                t.corner_cases.push_back({Bits(static_cast<unsigned>(s + 1), rad)});
    }
    for (int i = 0; i < 400; ++i)
        t.corner_cases.push_back({Bits(static_cast<unsigned>(s + 1), low + rng() % (top - low + 1))});
    // The radicands all come from the list above, which keeps each of them at or above low; random
    // words could be smaller, with a root whose top bit is 0.
    t.random_vectors = 0;
    t.stalls = {3, 40, 41, 90};
    t.clears = {60, 200};
    t.cleared = {Bits(static_cast<unsigned>(s), low)};  // the top bit is a constant 1
    auto result = hdl_testing::check_verilog(t, {dir.file("blk.v")}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    // A mismatch does not end the test, so the lint below can still report on the same file.
    EXPECT_TRUE(result.ok) << result.report();
    hdl_testing::LintOptions options;
    options.top = "blk";
    hdl_testing::LintResult lint = hdl_testing::lint_verilog({dir.file("blk.v")}, options, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << lint.output;
}

INSTANTIATE_TEST_SUITE_P(Cases, SqrtBlockRoots, ::testing::ValuesIn(ROOT_CASES), RowName());

}  // namespace
