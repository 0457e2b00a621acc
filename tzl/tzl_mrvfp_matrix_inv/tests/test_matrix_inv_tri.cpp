// The triangular-inverse sequencer alone in Icarus: behavioural memories of
// two clocks' read latency and stand-in units doing integer arithmetic
// modulo 2^W, so that every element the sequencer writes and streams can
// be predicted exactly; its state, loop counters and latency counter
// against a model of its loops, with clock-enable stalls and a reset in
// the middle of a run.
#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "tzl_mrvfp_matrix_inv_tri.h"

namespace {

// The sequencer's configuration under test: a small word, so that a row of
// L fits in a printed hexadecimal number.
struct SEQ_CONFIG {
    int n, a, h, w;
    int vector_latency, inv_latency, mult_latency;
    int vector_core;  // latency of the stand-in dot product, at most vector_latency + 1
};

// The stand-in units' arithmetic, modulo 2^W.
std::uint32_t stand_in_inv(std::uint32_t x, int w) { return (x * 3 + 1) & ((1u << w) - 1); }
std::uint32_t stand_in_mul(std::uint32_t x, std::uint32_t y, int w) { return (x * y + 5) & ((1u << w) - 1); }

// What the stage must compute with those units: the inverse-factor
// recurrence, columns from the last, with the dot product over k > i.
std::vector<std::uint32_t> expected_y(const SEQ_CONFIG &c, const std::vector<std::uint32_t> &l)
{
    const int n = c.n;
    const std::uint32_t mask = (1u << c.w) - 1;
    std::vector<std::uint32_t> y(n * n, 0);
    for (int i = n - 1; i >= 0; --i) {
        y[i * n + i] = stand_in_inv(l[i * n + i], c.w);
        for (int j = i + 1; j < n; ++j) {
            std::uint32_t dot = 0;
            for (int k = i + 1; k < n; ++k)
                dot = (dot + y[j * n + k] * l[k * n + i]) & mask;
            y[j * n + i] = stand_in_mul(y[i * n + i], dot, c.w);
        }
    }
    return y;
}

// State index, i, j, k and the latency count in one clock.
struct STEP {
    int state, i, j, k, count;
    bool operator==(const STEP &o) const
    {
        return state == o.state && i == o.i && j == o.j && k == o.k && count == o.count;
    }
};

std::ostream &operator<<(std::ostream &os, const STEP &s)
{
    static const char *const names[] = {"s00", "s10clm", "s20inv", "s30fil", "s40vec",
                                        "s50mul", "s60la", "s70lb", "s99"};
    return os << names[s.state] << " i" << s.i << " j" << s.j << " k" << s.k << " count " << s.count;
}

// The register values in each enabled clock from the one that follows
// `start` in the idle state to the first clock of the final state, written
// from the loops the stage runs.
std::vector<STEP> expected_run(const SEQ_CONFIG &c)
{
    const int n = c.n;
    std::vector<STEP> run;
    auto state_for = [&run](int state, int i, int j, int k, int length) {
        for (int left = length - 1; left >= 0; --left)
            run.push_back({state, i, j, k, left});
    };
    for (int address = 0; address < n * n; ++address)
        run.push_back({1, n - 1, n - 1, n - 1, 0});
    for (int i = n - 1; i >= 0; --i) {
        // j and k still hold the row below the previous column's diagonal.
        const int below = i == n - 1 ? n - 1 : i + 1;
        state_for(2, i, below, below, c.inv_latency + 5);
        for (int j = i + 1; j < n; ++j) {
            for (int t = 0; t < n + 3; ++t)
                run.push_back({3, i, j, std::min(i + 1 + t, n - 1), n + 2 - t});
            state_for(4, i, j, n - 1, c.vector_latency + 2);
            state_for(5, i, j, n - 1, c.mult_latency + 2);
        }
    }
    // Column by column over the result, j running fastest.
    for (int t = 0; t < n * n + 4; ++t) {
        const int at = std::min(t, n * n - 1);
        run.push_back({6, 0, at % n, at / n, n * n + 3 - t});
    }
    state_for(7, 0, n - 1, n - 1, n * n + 3);
    run.push_back({8, 0, n - 1, n - 1, 0});
    return run;
}

std::string hex(std::uint64_t v)
{
    std::ostringstream s;
    s << std::hex << v;
    return s.str();
}

// The testbench: the sequencer with its memories and stand-in units, one
// line of enable, reset and start per clock, printing after every rising
// edge the state, counters and count ("S ..."), and at every enabled edge
// the element written ("W address data") and the element streamed with
// either strobe ("A data", "B data"); finally the element memory ("M ...").
std::string sequencer_bench(const SEQ_CONFIG &c, const std::vector<std::uint32_t> &l,
                            const std::vector<std::vector<int>> &clocks)
{
    const int n = c.n, w = c.w, v = n * w;
    std::ostringstream tb;
    tb << "`timescale 1ns/1ps\nmodule tb;\n"
       << "  reg sysclk = 0, enable = 1, reset = 0, start = 0;\n"
       << "  wire [" << w - 1 << ":0] data_write, inv_aa, vec_aa, mul_aa, mul_bb, sgm_loaddata;\n"
       << "  wire [" << c.a - 1 << ":0] read_address, write_address;\n"
       << "  wire [" << c.h - 1 << ":0] row_read_address;\n"
       << "  wire [" << v - 1 << ":0] vl, vm;\n"
       << "  wire writeback, sgm_loadaa, sgm_loadbb, sgm_vec_done, done;\n"
       << "  reg [" << w - 1 << ":0] mem2 [0:" << (1 << c.a) - 1 << "];\n"
       << "  reg [" << v - 1 << ":0] mem1 [0:" << (1 << c.h) - 1 << "];\n"
       << "  reg [" << c.a - 1 << ":0] ra2; reg [" << w - 1 << ":0] q2;\n"
       << "  reg [" << c.h - 1 << ":0] ra1; reg [" << v - 1 << ":0] q1;\n"
       << "  reg [" << w - 1 << ":0] invp [0:" << c.inv_latency - 1 << "];\n"
       << "  reg [" << w - 1 << ":0] vecp [0:" << c.vector_core - 1 << "];\n"
       << "  reg [" << w - 1 << ":0] mulp [0:" << c.mult_latency - 1 << "];\n"
       << "  reg [" << w - 1 << ":0] dot;\n  integer p, s;\n"
       << "  always @* begin\n    dot = 0;\n    for (s = 0; s < " << n << "; s = s + 1)\n"
       << "      dot = dot + vl[s*" << w << " +: " << w << "] * vm[s*" << w << " +: " << w << "];\n  end\n"
       << "  always @(posedge sysclk) if (enable) begin\n"
       << "    if (writeback) mem2[write_address] <= data_write;\n"
       << "    ra2 <= read_address; q2 <= mem2[ra2]; ra1 <= row_read_address; q1 <= mem1[ra1];\n"
       << "    invp[0] <= inv_aa * 3 + 1; vecp[0] <= dot; mulp[0] <= mul_aa * mul_bb + 5;\n"
       << "    for (p = 1; p < " << c.inv_latency << "; p = p + 1) invp[p] <= invp[p-1];\n"
       << "    for (p = 1; p < " << c.vector_core << "; p = p + 1) vecp[p] <= vecp[p-1];\n"
       << "    for (p = 1; p < " << c.mult_latency << "; p = p + 1) mulp[p] <= mulp[p-1];\n"
       << "  end\n"
       << "  always @(posedge sysclk) if (enable && !reset) begin\n"
       << "    if (writeback) $display(\"W %h %h\", write_address, data_write);\n"
       << "    if (sgm_loadaa) $display(\"A %h\", sgm_loaddata);\n"
       << "    if (sgm_loadbb) $display(\"B %h\", sgm_loaddata);\n"
       << "    if (sgm_loadaa && sgm_loadbb) $display(\"BOTH\");\n"
       << "  end\n"
       << "  ctl dut (.sysclk(sysclk), .enable(enable), .reset(reset), .start(start), .data_read(q2),\n"
       << "    .vector_read(q1), .inv_result(invp[" << c.inv_latency - 1 << "]), .vec_result(vecp["
       << c.vector_core - 1 << "]),\n"
       << "    .mul_result(mulp[" << c.mult_latency - 1 << "]), .data_write(data_write), .read_address(read_address),\n"
       << "    .write_address(write_address), .row_read_address(row_read_address), .writeback(writeback),\n"
       << "    .inv_aa(inv_aa), .vec_aa(vec_aa), .vec_vector_L_data(vl), .vec_vector_M_data(vm), .mul_aa(mul_aa),\n"
       << "    .mul_bb(mul_bb), .sgm_loadaa(sgm_loadaa), .sgm_loadbb(sgm_loadbb), .sgm_loaddata(sgm_loaddata),\n"
       << "    .sgm_vec_done(sgm_vec_done), .done(done));\n"
       << "  initial begin\n";
    // Row r of L at address r, word c in bits c*W up; the element memory
    // starts full of nonzero words, which the stage must clear.
    for (int r = 0; r < n; ++r) {
        std::uint64_t row = 0;
        for (int col = 0; col < n; ++col)
            row |= static_cast<std::uint64_t>(l[r * n + col]) << (col * w);
        tb << "    mem1[" << r << "] = " << v << "'h" << hex(row) << ";\n";
    }
    tb << "    for (p = 0; p < " << (1 << c.a) << "; p = p + 1) mem2[p] = p * 7 + 3;\n";
    for (const auto &clock : clocks) {
        tb << "    enable = " << clock[0] << "; reset = " << clock[1] << "; start = " << clock[2] << ";\n"
           << "    #4 sysclk = 1;\n"
           << "    #1 $display(\"S %b %b %b %b %b %b %b %b %b %h %h %h %h %b %b %h\", dut.s00, dut.s10clm, dut.s20inv,"
              " dut.s30fil, dut.s40vec, dut.s50mul, dut.s60la, dut.s70lb, dut.s99, dut.a_iff, dut.jff, dut.kff,"
              " dut.busy_cnt, done, sgm_vec_done, vec_aa);\n"
           << "    #5 sysclk = 0;\n";
    }
    tb << "    for (p = 0; p < " << n * n << "; p = p + 1) $display(\"M %h\", mem2[p]);\n"
       << "    $finish;\n  end\nendmodule\n";
    return tb.str();
}

const std::vector<std::string> kSequencerPorts = {
    "sysclk", "enable", "reset", "start", "data_read", "vector_read", "inv_result", "vec_result", "mul_result",
    "data_write", "read_address", "write_address", "row_read_address", "writeback", "inv_aa", "vec_aa",
    "vec_vector_L_data", "vec_vector_M_data", "mul_aa", "mul_bb", "sgm_loadaa", "sgm_loadbb", "sgm_loaddata",
    "sgm_vec_done", "done"};

struct SEQ_CASE {
    const char *name;
    SEQ_CONFIG config;
    int counter_bits;     // width of the latency counter
    int stall_percent;    // clocks with enable low
    bool reset_mid_run;   // a reset during the first run, then a second start
};

class MatrixInvTriSequencer : public ::testing::TestWithParam<SEQ_CASE> {};

// A whole run: the counters follow the stage's loops, the element memory is
// cleared, each reciprocal and product is written at its place in loop
// order, transpose(Y) and then Y are streamed with their strobes, and done
// and the dot-product release stay high; a reset at any clock returns to
// idle, and enable low holds everything.
TEST_P(MatrixInvTriSequencer, RunsTheColumnLoopsAndStreamsTheResult)
{
    const SEQ_CASE &tc = GetParam();
    const SEQ_CONFIG &c = tc.config;
    const int n = c.n, w = c.w;
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_MATRIX_INV_SLTI_CTL ctl;
    const std::string parameters =
        "DEVICE_FAMILY=Korvel V,WIDTH_EXP=3,WIDTH_MAN=" + std::to_string(w - 4) + ",DIMENSION=" + std::to_string(n) +
        ",ADD_WIDTH=" + std::to_string(c.a) + ",ADD_HWIDTH=" + std::to_string(c.h) +
        ",VECTOR_SIZE=" + std::to_string(n * w) + ",VECTOR_LATENCY=" + std::to_string(c.vector_latency) +
        ",INV_LATENCY=" + std::to_string(c.inv_latency) + ",MULT_LATENCY=" + std::to_string(c.mult_latency);
    const std::string text = generate_top(ctl, dir, "ctl.v", parameters, kSequencerPorts);
    ASSERT_EQ(ctl.generator_result(), 0) << text;
    EXPECT_NE(text.find("reg\t[" + std::to_string(tc.counter_bits - 1) + ":0]\tbusy_cnt;"), std::string::npos);
    hdl_testing::LintOptions lint;
    lint.top = "ctl";
    hdl_testing::LintResult linted = hdl_testing::lint_verilog({dir.file("ctl.v")}, lint, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(linted);
    EXPECT_TRUE(linted.ok) << linted.output;

    std::mt19937_64 rng(static_cast<std::uint64_t>(n * 100 + tc.stall_percent));
    std::vector<std::uint32_t> l(n * n, 0);
    for (int r = 0; r < n; ++r)
        for (int col = 0; col <= r; ++col)
            l[r * n + col] = static_cast<std::uint32_t>(rng() % (1u << w));
    const std::vector<STEP> run = expected_run(c);
    // Clocks: reset, idle, start, then the run with stalls; optionally a
    // reset a third of the way in, idle clocks and a second start.
    std::vector<std::vector<int>> clocks = {{1, 1, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}};
    auto add_run = [&](size_t enabled_clocks) {
        size_t enabled = 0;
        while (enabled < enabled_clocks) {
            const bool on = static_cast<int>(rng() % 100) >= tc.stall_percent;
            clocks.push_back({on, 0, static_cast<int>(rng() % 2)});
            enabled += on;
        }
    };
    if (tc.reset_mid_run) {
        add_run(run.size() / 3);
        clocks.push_back({0, 1, 0});
        clocks.push_back({1, 0, 0});
        clocks.push_back({1, 0, 1});
    }
    add_run(run.size() + 5);

    const std::string bench = dir.write("tb.v", sequencer_bench(c, l, clocks));
    hdl_testing::ToolResult sim = hdl_testing::run_icarus({dir.file("ctl.v"), bench}, "tb", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(sim);
    ASSERT_TRUE(sim.ok) << sim.output;

    // Walk the printed clocks beside the model.
    std::istringstream lines(sim.output);
    std::string line;
    size_t clock = 0;
    long position = -2;  // -2: just reset, -1: idle, else the index into `run`
    std::vector<std::pair<unsigned, unsigned>> writes;
    std::vector<unsigned> aa, bb, memory;
    bool both = false;
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        std::string tag;
        f >> tag;
        if (tag == "W") {
            std::string address, data;
            f >> address >> data;
            writes.push_back({std::stoul(address, nullptr, 16), std::stoul(data, nullptr, 16)});
        } else if (tag == "A" || tag == "B" || tag == "M") {
            std::string data;
            f >> data;
            (tag == "A" ? aa : tag == "B" ? bb : memory).push_back(std::stoul(data, nullptr, 16));
        } else if (tag == "BOTH") {
            both = true;
        } else if (tag == "S") {
            ASSERT_LT(clock, clocks.size());
            const std::vector<int> &in = clocks[clock++];
            if (in[1]) {
                position = -2;
                writes.clear();
                aa.clear();
                bb.clear();
            } else if (in[0]) {
                if (position < 0)
                    position = in[2] ? 0 : -1;
                else if (position + 1 < static_cast<long>(run.size()))
                    ++position;
            }
            int bits[9];
            int state = -1, ones = 0;
            for (int s = 0; s < 9; ++s) {
                f >> bits[s];
                if (bits[s]) {
                    state = s;
                    ++ones;
                }
            }
            std::string i, j, k, count;
            int done = 0, vec_done = 0;
            std::string vec_aa;
            f >> i >> j >> k >> count >> done >> vec_done >> vec_aa;
            ASSERT_EQ(ones, 1) << "clock " << clock << ": " << line;
            const STEP got{state, std::stoi(i, nullptr, 16), std::stoi(j, nullptr, 16), std::stoi(k, nullptr, 16),
                           std::stoi(count, nullptr, 16)};
            const STEP want = position == -2 ? STEP{0, 0, 0, 0, 0}
                              : position == -1 ? STEP{0, n - 1, n - 1, n - 1, 0}
                                               : run[position];
            ASSERT_EQ(got, want) << "clock " << clock << ", step " << position;
            EXPECT_EQ(done, got.state == 8) << "clock " << clock;
            // The release follows the first clock of the streaming states.
            const bool streaming = position >= 0 && run[position].state >= 6 &&
                                   !(run[position].state == 6 && run[position - 1].state != 6);
            EXPECT_EQ(vec_done, streaming) << "clock " << clock;
            EXPECT_EQ(std::stoul(vec_aa, nullptr, 16), 0u);
        }
    }
    ASSERT_EQ(clock, clocks.size());
    EXPECT_FALSE(both);

    // The writes of the last run: N^2 zeros in address order, then each
    // reciprocal and product in loop order.
    const std::vector<std::uint32_t> y = expected_y(c, l);
    std::vector<std::pair<unsigned, unsigned>> want_writes;
    for (int address = 0; address < n * n; ++address)
        want_writes.push_back({static_cast<unsigned>(address), 0});
    for (int i = n - 1; i >= 0; --i)
        for (int j = i; j < n; ++j)
            want_writes.push_back({static_cast<unsigned>(j * n + i), y[j * n + i]});
    EXPECT_EQ(writes, want_writes);
    std::vector<unsigned> want_aa, want_bb;
    for (int col = 0; col < n; ++col)
        for (int row = 0; row < n; ++row)
            want_aa.push_back(y[row * n + col]);
    for (int e = 0; e < n * n; ++e)
        want_bb.push_back(y[e]);
    EXPECT_EQ(aa, want_aa);
    EXPECT_EQ(bb, want_bb);
    EXPECT_EQ(memory, want_bb);
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, MatrixInvTriSequencer,
    ::testing::Values(
        // The 4x4 and 6x6 latencies, the counter widened to 7 bits.
        SEQ_CASE{"four", {4, 4, 2, 8, 27, 20, 11, 19}, 7, 0, false},
        SEQ_CASE{"six_stalls_reset", {6, 6, 3, 8, 33, 20, 11, 33}, 7, 25, true},
        // A compiled dot product's latency; one more clock than it needs.
        SEQ_CASE{"eight_stalls", {8, 6, 3, 8, 36, 14, 11, 37}, 7, 15, false},
        SEQ_CASE{"five_reset", {5, 5, 3, 8, 9, 4, 2, 10}, 5, 0, true}),
    [](const ::testing::TestParamInfo<SEQ_CASE> &info) { return std::string(info.param.name); });

}  // namespace
