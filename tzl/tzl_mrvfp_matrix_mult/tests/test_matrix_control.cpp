// The control of the matrix multiplier generated alone and simulated in
// Icarus against cycle models: the multiply-loop state machine and the
// sequencer around it.
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "store_bench.h"
#include "tzl_mrvfp_matrix_mult_ctl.h"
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

struct CtlCase {
    const char *name;
    const char *mode;
    int rows, columnsaa, columnsbb, blocks, vectorsize, awa, awb, csw, caw, lt, lb;
    bool stalls;
};

// The sequencer's registers and delay lines, clock by clock.
struct SequencerModel {
    CtlCase k;
    int n, s;
    long long p;
    LoopModel loop;
    unsigned latch = 0, countaa = 0, readaa = 0, bank = 0, startbb = 0, countbb = 0, readbb = 0, cachesel = 0,
             cachewradd = 0, cacherdadd = 0, startreadcache = 0;
    std::deque<unsigned> sel_line, wr_line, rd_line, valid_line, done_line;

    explicit SequencerModel(const CtlCase &c)
        : k(c), n(std::string(c.mode) == "complex" ? c.vectorsize / c.blocks : c.vectorsize / (2 * c.blocks)),
          s(c.columnsaa / c.vectorsize), p(static_cast<long long>(c.rows) * c.columnsaa / c.vectorsize), loop(n),
          sel_line(static_cast<size_t>(c.lt + 2), 0), wr_line(static_cast<size_t>(c.lt + 2), 0),
          rd_line(static_cast<size_t>(c.lt + 2), 0), valid_line(static_cast<size_t>(c.lt + c.lb + 5), 0),
          done_line(static_cast<size_t>(c.lt + c.lb + 5), 0)
    {
    }

    static unsigned mask(int bits) { return (1u << bits) - 1; }
    bool any_load() const
    {
        for (bool b : loop.chain)
            if (b)
                return true;
        return false;
    }
    bool clearcountbb() const { return countbb == (static_cast<unsigned>(k.columnsbb - 1) & mask(k.awb)); }
    bool lastreadaa() const { return countaa == (static_cast<unsigned>(p) & mask(k.awa)); }

    void clock(bool calc)
    {
        const bool clr = loop.s40, inc_aa = any_load(), load = loop.chain.back(), inc_bb = loop.s30;
        const bool clearcount = clearcountbb(), clearstart = startbb == static_cast<unsigned>(s);
        const bool zerostart = startbb == 0;
        const unsigned padded = static_cast<unsigned>(k.columnsbb - 1) & mask(std::min(k.caw, k.awb));
        const bool clearcacherd = cacherdadd == padded;
        auto shift = [](std::deque<unsigned> &line, unsigned in) {
            line.push_front(in);
            line.pop_back();
        };
        shift(sel_line, cachesel);
        shift(wr_line, cachewradd);
        shift(rd_line, cacherdadd);
        shift(valid_line, startreadcache);
        shift(done_line, loop.s00 ? 1u : 0u);
        const bool last_aa = lastreadaa();
        latch = ((latch << 1) | (inc_aa ? 1u : 0u)) & 3u;
        countaa = clr ? 0 : (load ? (countaa + 1) & mask(k.awa) : countaa);
        readaa = clr ? 0 : (inc_aa ? (readaa + 1) & mask(k.awa) : readaa);
        bank = clr ? bank ^ 1u : bank;
        const unsigned old_start = startbb;
        countbb = (load || clearcount) ? 0 : (inc_bb ? (countbb + 1) & mask(k.awb) : countbb);
        startbb = load ? (startbb + 1) & mask(k.awb) : (clearstart ? 0 : startbb);
        readbb = load ? old_start
                      : (clearcount ? 0 : (inc_bb ? (readbb + static_cast<unsigned>(s)) & mask(k.awb) : readbb));
        cachesel = load ? ((cachesel << 1) | (zerostart ? 1u : 0u)) & mask(k.csw) : cachesel;
        cachewradd = load ? 0 : (cachewradd + 1) & mask(k.caw);
        const unsigned old_startread = startreadcache;
        startreadcache = (clearstart || (!clearcacherd && startreadcache)) ? 1 : 0;
        cacherdadd = clearcacherd ? 0 : (old_startread ? (cacherdadd + 1) & mask(k.caw) : cacherdadd);
        loop.clock(calc, clearcount, last_aa);
    }

    std::string outputs() const
    {
        using store_bench::hex;
        const unsigned zero = mask(s) & mask(k.csw);
        auto bit = [](unsigned b) { return b ? std::string("1") : std::string("0"); };
        return bit(loop.s00) + " " + hex((bank << (k.awa - 1)) | (readaa & mask(k.awa - 1)), k.awa) + " " +
               bit((latch >> 1) & 1u) + " " + hex((bank << (k.awb - 1)) | (readbb & mask(k.awb - 1)), k.awb) + " " +
               hex(sel_line.back(), k.csw) + " " + hex(wr_line.back(), k.caw) + " " + hex(rd_line.back(), k.caw) +
               " " + bit(valid_line.back()) + " " + hex(zero, k.csw) + " " + bit(done_line.back());
    }
};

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
    const std::string params = "COLUMNSAA=" + num(k.columnsaa) + ",ROWSAA=" + num(k.rows) +
                               ",COLUMNSBB=" + num(k.columnsbb) + ",BLOCKS=" + num(k.blocks) +
                               ",VECTORSIZE=" + num(k.vectorsize) + ",ADDWIDTHAA=" + num(k.awa) +
                               ",ADDWIDTHBB=" + num(k.awb) + ",LATENCYTOP=" + num(k.lt) +
                               ",LATENCYBOT=" + num(k.lb) + ",CACHESELW=" + num(k.csw) +
                               ",CACHEADDW=" + num(k.caw) + ",MODE=" + k.mode;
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
        const std::uint64_t en = k.stalls ? rng() % 5 != 0 : 1;
        const std::uint64_t calc = c == 4 || rng() % 16 == 0;
        cycles.push_back({en, 0, calc});
        const unsigned bank = model.bank;
        if (en)
            model.clock(calc != 0);
        if (model.bank != bank)
            bank_flips.push_back(static_cast<unsigned>(c));
        expected.push_back(std::to_string(c) + " " + model.outputs());
    }
    ASSERT_GE(bank_flips.size(), 2u);
    const hdl_testing::ToolResult run = hdl_testing::run_icarus(
        {dir.file("ctl.v"), dir.write("bench.v", store_bench::bench("ctl", inputs, outputs, cycles))}, "top",
        dir.path());
    HDL_TESTING_SKIP_IF_MISSING(run);
    ASSERT_TRUE(run.ok) << run.output;
    const std::vector<std::string> lines = store_bench::printed(run.output);
    ASSERT_EQ(lines.size(), expected.size());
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

INSTANTIATE_TEST_SUITE_P(
    Cases, Sequencer,
    ::testing::Values(CtlCase{"worked_example", "NORMAL", 4, 16, 3, 2, 8, 5, 4, 3, 4, 5, 4, false},
                      CtlCase{"worked_example_stalled", "NORMAL", 4, 16, 3, 2, 8, 5, 4, 3, 4, 5, 4, true},
                      CtlCase{"complex_lower_case", "complex", 2, 8, 2, 2, 8, 4, 2, 2, 2, 3, 2, true},
                      CtlCase{"default_latencies_wide_cache", "NORMAL", 2, 24, 4, 2, 8, 4, 3, 4, 5, 27, 24, true}),
    [](const ::testing::TestParamInfo<CtlCase> &info) { return std::string(info.param.name); });

}  // namespace
