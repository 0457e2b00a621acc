// The control of the matrix multiplier generated alone and simulated in
// Icarus against cycle models: the multiply-loop state machine and the
// sequencer around it.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "sequencer_model.h"
#include "store_bench.h"
#include "tzl_mrvfp_matrix_mult_ctl.h"
#include "tzl_mrvfp_matrix_mult_mm.h"

namespace {

using sequencer_model::CtlCase;
using sequencer_model::LoopModel;
using sequencer_model::SequencerModel;
using store_bench::Signal;

// Generates the control units as Verilog and compares them with the cycle models. The two
// parameterised tests build the stimulus rows and the expected lines in one loop, so that row c of
// the bench and line c of the model belong together. The bench is then written next to the
// generated module, run in Icarus, and its printed lines are compared with the expected ones,
// after which the module is linted. A further test checks that load counts just outside the range
// stop the generator.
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
    // The states are named s20, s21 and so on, one per load. For n = 2 the text must hold s20 and
    // s21 but none of s22 to s26.
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(text.find(" s2" + std::to_string(k)) != std::string::npos, k < n) << k;

    const std::vector<Signal> inputs = {
        {"enable", 1}, {"reset", 1}, {"calcmatrix", 1}, {"clearcountbb", 1}, {"lastreadaa", 1}};
    std::vector<Signal> outs;
    for (const std::string &o : outputs)
        outs.push_back({o, 1});
    // A seed fixed by the parameter makes the run repeatable.
    std::mt19937_64 rng(static_cast<std::uint64_t>(n));
    // Row 0 holds reset, so its expected line is the model's initial state without a clock.
    std::vector<std::vector<std::uint64_t>> cycles = {{1, 1, 0, 0, 0}};
    LoopModel model(n);
    std::vector<std::string> expected = {"0 " + model.outputs()};
    for (size_t c = 1; c < 400; ++c) {
        const std::uint64_t en = rng() % 6 != 0;
        const std::uint64_t calc = rng() % 3 == 0, clear_bb = rng() % 4 == 0, last_aa = rng() % 2;
        // The values must stand in the order of the inputs list, since the bench pairs them by
        // index.
        cycles.push_back({en, 0, calc, clear_bb, last_aa});
        // With enable low the model is not clocked, so the expected line repeats the previous
        // outputs under a new cycle number.
        if (en)
            model.clock(calc, clear_bb, last_aa);
        expected.push_back(std::to_string(c) + " " + model.outputs());
    }
    const hdl_testing::ToolResult run = hdl_testing::run_icarus(
        {dir.file("mm.v"), dir.write("bench.v", store_bench::bench("mm", inputs, outs, cycles))}, "top", dir.path());
    // Without the simulator the test is skipped here; the checks on the generated text have
    // already run.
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
        // The text includes the place of the assertion in the generator's source, so moving that
        // assertion means changing this string.
        EXPECT_EQ(messages[0], "ERROR: NBL_INTERNAL_ERROR: Assertion failure inside rtl_body at "
                               "tzl/tzl_mrvfp_matrix_mult/tzl_mrvfp_matrix_mult_mm:481 CAUSE : The condition in "
                               "NBL_ASSERT () failed./");
    }
}

class Sequencer : public ::testing::TestWithParam<CtlCase> {};

// Products started from random requests (with enable stalls where the case
// asks for them) after a reset: every output on every clock against the
// model. The worked case runs N + COLUMNSBB = 5 clocks per pass, eight
// passes per product, readbb segments 0, 1, 0, 1, ... and flips the bank bit
// after each product.
TEST_P(Sequencer, FollowsTheModelOnEveryClock)
{
    const CtlCase k = GetParam();
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_MATRIX_MULT_CTL ctl(nullptr, nullptr, 0);
    auto num = [](int v) { return std::to_string(v); };
    // The parameters go to the generator under its own names; the model takes the same values from
    // k, so both sides describe one configuration.
    const std::string params = "COLUMNSAA=" + num(k.columnsaa) + ",ROWSAA=" + num(k.rows) +
                               ",COLUMNSBB=" + num(k.columnsbb) + ",BLOCKS=" + num(k.blocks) +
                               ",VECTORSIZE=" + num(k.vectorsize) + ",ADDWIDTHAA=" + num(k.awa) +
                               ",ADDWIDTHBB=" + num(k.awb) + ",LATENCYTOP=" + num(k.lt) +
                               ",LATENCYBOT=" + num(k.lb) + ",CACHESELW=" + num(k.csw) +
                               ",CACHEADDW=" + num(k.caw) + ",MODE=" + k.mode;
    // The order must be that of the fields in SequencerModel::outputs(), because whole lines are
    // compared. The widths size the hex fields in the same way.
    const std::vector<Signal> outputs = {{"ready", 1},       {"readaa", k.awa},     {"latchaa", 1},
                                         {"readbb", k.awb},  {"cachememsel", k.csw}, {"cachewradd", k.caw},
                                         {"cacherdadd", k.caw}, {"outvalid", 1},    {"zerocache", k.csw},
                                         {"done", 1}};
    std::vector<std::string> ports = {"sysclk", "enable", "reset", "calcmatrix"};
    for (const Signal &o : outputs)
        ports.push_back(o.name);
    ASSERT_FALSE(generate_top(ctl, dir, "ctl.v", params, ports).empty());

    const std::vector<Signal> inputs = {{"enable", 1}, {"reset", 1}, {"calcmatrix", 1}};
    std::mt19937_64 rng(3);
    SequencerModel model(k);
    std::vector<std::vector<std::uint64_t>> cycles = {{1, 1, 0}};
    std::vector<std::string> expected = {"0 " + model.outputs()};
    std::vector<unsigned> bank_flips;
    for (size_t c = 1; c < 600; ++c) {
        // No number is drawn when the case has no stalls, so the stalled twin of the worked case
        // sees a different series of requests.
        const std::uint64_t en = k.stalls ? rng() % 5 != 0 : 1;
        // Clock 4 is sure to carry a request. The flip clock expected for the worked case also
        // relies on this seed giving no request on clocks 1 to 3, as an earlier one would start
        // the product sooner.
        const std::uint64_t calc = c == 4 || rng() % 16 == 0;
        cycles.push_back({en, 0, calc});
        const unsigned bank = model.bank;
        if (en)
            model.clock(calc != 0);
        // The bank changes as a product ends, so these clocks mark the finished products.
        if (model.bank != bank)
            bank_flips.push_back(static_cast<unsigned>(c));
        expected.push_back(std::to_string(c) + " " + model.outputs());
    }
    // Two flips take the bank bit to 1 and back to 0, which covers both halves of the address
    // range.
    ASSERT_GE(bank_flips.size(), 2u);
    const hdl_testing::ToolResult run = hdl_testing::run_icarus(
        {dir.file("ctl.v"), dir.write("bench.v", store_bench::bench("ctl", inputs, outputs, cycles))}, "top",
        dir.path());
    HDL_TESTING_SKIP_IF_MISSING(run);
    ASSERT_TRUE(run.ok) << run.output;
    const std::vector<std::string> lines = store_bench::printed(run.output);
    // Equal sizes are required before the loop indexes both lists.
    ASSERT_EQ(lines.size(), expected.size());
    // Stops at the first wrong cycle, as later ones would mostly repeat the same difference.
    for (size_t c = 0; c < lines.size(); ++c)
        ASSERT_EQ(lines[c], expected[c]) << "cycle " << c;
    const hdl_testing::LintResult lint = hdl_testing::lint_verilog({dir.file("ctl.v")}, {"ctl", false, {}}, dir.path());
    EXPECT_TRUE(lint.missing_tool.empty() && lint.ok) << lint.output;

    if (std::string(k.name) == "worked_example") {
        // calcmatrix on clock 4, no stalls: 8 passes of 5 clocks, then the
        // end state; the bank flips on the clock after it.
        EXPECT_EQ(bank_flips[0], 4u + 8u * 5u + 1u);
    }
}

// The cases give 2, 2, 4 and 2 load states. The complex one has a single segment (8/8) and writes
// its mode in lower case; the last has three segments (24/8) and long delay lines of 29 and 56
// entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, Sequencer,
    ::testing::Values(CtlCase{"worked_example", "NORMAL", 4, 16, 3, 2, 8, 5, 4, 3, 4, 5, 4, false},
                      CtlCase{"worked_example_stalled", "NORMAL", 4, 16, 3, 2, 8, 5, 4, 3, 4, 5, 4, true},
                      CtlCase{"complex_lower_case", "complex", 2, 8, 2, 2, 8, 4, 2, 2, 2, 3, 2, true},
                      CtlCase{"default_latencies_wide_cache", "NORMAL", 2, 24, 4, 2, 8, 4, 3, 4, 5, 27, 24, true}),
    [](const ::testing::TestParamInfo<CtlCase> &info) { return std::string(info.param.name); });

}  // namespace
