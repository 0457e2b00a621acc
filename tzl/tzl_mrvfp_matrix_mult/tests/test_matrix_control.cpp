// The control of the matrix multiplier generated alone and simulated in
// Icarus against cycle models: the multiply-loop state machine.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "store_bench.h"
#include "tzl_mrvfp_matrix_mult_mm.h"

namespace {

using store_bench::Signal;

// The one-hot states of the loop, as the test sees them.
struct LoopModel {
    int loads;
    bool s00 = true, s40 = false, s30 = false;
    std::vector<bool> chain;

    explicit LoopModel(int n) : loads(n), chain(static_cast<size_t>(n), false) {}

    void clock(bool calc, bool clear_bb, bool last_aa)
    {
        std::vector<bool> next(chain.size(), false);
        next[0] = (s00 && calc) || (s30 && clear_bb && !last_aa);
        for (size_t k = 1; k < chain.size(); ++k)
            next[k] = chain[k - 1];
        const bool n00 = (s00 && !calc) || s40;
        const bool n30 = chain.back() || (s30 && !clear_bb);
        const bool n40 = s30 && clear_bb && last_aa;
        s00 = n00;
        s30 = n30;
        s40 = n40;
        chain = next;
    }

    // ready, clearreadaa, increadaa, latchaa, loadreadbb, increadbb
    std::string outputs() const
    {
        bool any = false;
        for (bool b : chain)
            any = any || b;
        auto bit = [](bool b) { return b ? "1" : "0"; };
        return std::string(bit(s00)) + " " + bit(s40) + " " + bit(any) + " " + bit(any) + " " + bit(chain.back()) +
               " " + bit(s30);
    }
};

class LoopStateMachine : public ::testing::TestWithParam<int> {};

// Random requests, pass ends and stalls after a reset: every output on
// every clock against the model.
TEST_P(LoopStateMachine, FollowsTheModelOnEveryClock)
{
    const int n = GetParam();
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_MATRIX_MULT_MM sm(nullptr, nullptr, 0);
    const std::vector<std::string> outputs = {"m_sm_ready",      "m_sm_clearreadaa", "m_sm_increadaa",
                                              "m_sm_latchaa",    "m_sm_loadreadbb",  "m_sm_increadbb"};
    std::vector<std::string> ports = {"sysclk", "enable", "reset", "calcmatrix", "clearcountbb", "lastreadaa"};
    ports.insert(ports.end(), outputs.begin(), outputs.end());
    const std::string text = generate_top(sm, dir, "mm.v", "AALOADS=" + std::to_string(n), ports);
    ASSERT_FALSE(text.empty());
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(text.find(" s2" + std::to_string(k)) != std::string::npos, k < n) << k;

    const std::vector<Signal> inputs = {
        {"enable", 1}, {"reset", 1}, {"calcmatrix", 1}, {"clearcountbb", 1}, {"lastreadaa", 1}};
    std::vector<Signal> outs;
    for (const std::string &o : outputs)
        outs.push_back({o, 1});
    std::mt19937_64 rng(static_cast<std::uint64_t>(n));
    std::vector<std::vector<std::uint64_t>> cycles = {{1, 1, 0, 0, 0}};
    LoopModel model(n);
    std::vector<std::string> expected = {"0 " + model.outputs()};
    for (size_t c = 1; c < 400; ++c) {
        const std::uint64_t en = rng() % 6 != 0;
        const std::uint64_t calc = rng() % 3 == 0, clear_bb = rng() % 4 == 0, last_aa = rng() % 2;
        cycles.push_back({en, 0, calc, clear_bb, last_aa});
        if (en)
            model.clock(calc, clear_bb, last_aa);
        expected.push_back(std::to_string(c) + " " + model.outputs());
    }
    const hdl_testing::ToolResult run = hdl_testing::run_icarus(
        {dir.file("mm.v"), dir.write("bench.v", store_bench::bench("mm", inputs, outs, cycles))}, "top", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(run);
    ASSERT_TRUE(run.ok) << run.output;
    EXPECT_EQ(store_bench::printed(run.output), expected);
    const hdl_testing::LintResult lint = hdl_testing::lint_verilog({dir.file("mm.v")}, {"mm", false, {}}, dir.path());
    EXPECT_TRUE(lint.missing_tool.empty() && lint.ok) << lint.output;
}

INSTANTIATE_TEST_SUITE_P(LoadStates, LoopStateMachine, ::testing::Values(2, 3, 4, 5, 6));

TEST(LoopStateMachine, LoadStatesOutsideTwoToSixStopAtTheAssertion)
{
    for (int n : {1, 7}) {
        hdl_testing::ScratchDir dir;
        TZL_MRVFP_MATRIX_MULT_MM sm(nullptr, nullptr, 0);
        generate_top(sm, dir, "mm.v", "AALOADS=" + std::to_string(n), {"sysclk", "m_sm_ready"});
        const std::vector<std::string> messages = messages_of(sm, true);
        ASSERT_EQ(messages.size(), 1u) << n;
        EXPECT_EQ(messages[0], "ERROR: NBL_INTERNAL_ERROR: Assertion failure inside rtl_body at "
                               "tzl/tzl_mrvfp_matrix_mult/tzl_mrvfp_matrix_mult_mm:481 CAUSE : The condition in "
                               "NBL_ASSERT () failed./");
    }
}

}  // namespace
