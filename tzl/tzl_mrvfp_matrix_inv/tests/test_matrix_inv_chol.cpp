// The factorisation stage's sequencer and memory ports, each generated
// alone in Verilog and run in Icarus against a cycle model.
#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cycle_bench.h"
#include "generator_testing.h"
#include "nbl_dffe.h"
#include "tzl_mrvfp_matrix_inv_chol.h"

namespace
{

using cycle_bench_testing::SIGNAL;
using ROWS = std::vector<std::vector<std::uint64_t>>;

int ceil_log2(int n)
{
    int k = 0;
    while ((1 << k) < n)
        ++k;
    return k;
}

// Runs `top` (written to `file`) on the cycles; one row of outputs per
// clock, or an empty result when Icarus is missing.
bool simulate(const hdl_testing::ScratchDir &dir, const std::string &file, const std::string &top,
              const std::vector<SIGNAL> &inputs, const std::vector<SIGNAL> &outputs, const ROWS &cycles, ROWS &rows)
{
    const std::string bench = dir.write("tb.v", cycle_bench_testing::cycle_bench(top, inputs, outputs, cycles));
    hdl_testing::ToolResult run = hdl_testing::run_icarus({dir.file(file), bench}, "tb", dir.path());
    if (!run.missing_tool.empty())
        return false;
    EXPECT_TRUE(run.ok) << run.output;
    EXPECT_TRUE(cycle_bench_testing::parse_outputs(run.output, outputs.size(), rows)) << run.output.substr(0, 4000);
    EXPECT_EQ(rows.size(), cycles.size());
    hdl_testing::LintOptions lint;
    lint.top = top;
    hdl_testing::LintResult linted = hdl_testing::lint_verilog({dir.file(file)}, lint, dir.path());
    if (linted.missing_tool.empty()) {
        EXPECT_TRUE(linted.ok) << linted.output;
    }
    return true;
}

std::set<std::string> register_names(NBL_GENERATOR &owner)
{
    std::set<std::string> names;
    for (auto &entry : owner.get_element_registry())
        if (auto *reg = dynamic_cast<NBL_DFFE *>(entry.second))
            names.insert(reg->get_instance_name());
    return names;
}

int register_bits(NBL_GENERATOR &owner, const std::string &name)
{
    for (auto &entry : owner.get_element_registry())
        if (auto *reg = dynamic_cast<NBL_DFFE *>(entry.second))
            if (reg->get_instance_name() == name)
                return std::max(reg->q.get_width(), 1);
    return 0;
}

// ---------------------------------------------------------------------------
// Sequencer.

struct SEQ_CASE {
    int d, r, v;
};

// What the sequencer shows after each enabled edge, from the moment
// `calculate` is taken (the first issue is in that sample).
struct SCHEDULE {
    std::map<long, std::pair<int, int>> issues;     // sample -> (row, column)
    std::map<long, std::pair<int, int>> writebacks; // sample -> (row, column)
    std::set<long> latch_top, latch_vector;
    std::vector<long> column_advances; // samples from which column_write_address has advanced once more
    long done = 0;
};

SCHEDULE schedule(const SEQ_CASE &c, long start)
{
    SCHEDULE s;
    const long wb = c.r + c.v + 4;
    long t = start;
    for (int column = 1; column <= c.d - 1; ++column) {
        const int rows = column == c.d - 1 ? 1 : c.d - column;
        for (int k = 0; k < rows; ++k) {
            s.issues[t + k] = {column + k, column};
            s.writebacks[t + k + wb] = {column + k, column};
        }
        s.latch_vector.insert(t + 2);
        s.latch_top.insert(t + c.v + 3);
        s.column_advances.push_back(t + rows - 1 + wb + 2);
        if (column == c.d - 1)
            s.done = t + wb + 1;
        // The next column waits in s30 for the clock after this one's
        // first write-back, at least one clock.
        t = std::max(t + rows, t + wb + 2) + 1;
    }
    return s;
}

void check_sequencer(const SEQ_CASE &c)
{
    SCOPED_TRACE("D " + std::to_string(c.d) + ", R " + std::to_string(c.r) + ", V " + std::to_string(c.v));
    const int h = ceil_log2(c.d), a = ceil_log2(c.d * c.d);
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_MATRIX_INV_SCH_CTL ctl;
    const std::string parameters = "DEVICE_FAMILY=Korvel V,DIMENSION=" + std::to_string(c.d) +
                                   ",ADD_WIDTH=" + std::to_string(a) + ",ADD_HWIDTH=" + std::to_string(h) +
                                   ",VECTOR_LATENCY=" + std::to_string(c.v) + ",ROOT_LATENCY=" + std::to_string(c.r);
    const std::string text =
        generate_top(ctl, dir, "ctl.v", parameters,
                     {"sysclk", "enable", "reset", "calculate", "read_address", "row_read_address", "row_write_address",
                      "column_write_address", "latch_vector", "latch_top", "writeback", "done"});
    ASSERT_EQ(ctl.generator_result(), 0) << text;
    EXPECT_EQ(register_bits(ctl, "writebackff"), c.r + c.v + 5);
    const std::set<std::string> names = register_names(ctl);
    EXPECT_EQ(names.count("delaybus" + std::to_string(c.r + c.v + 3) + "_dffe"), 1u);
    EXPECT_EQ(names.count("delaybus" + std::to_string(c.r + c.v + 4) + "_dffe"), 0u);

    // Inputs: enable, reset, calculate. A stalled power-up clock, reset
    // with calculate, idle clocks, then calculate; calculate again while
    // running and after done; random stalls.
    std::mt19937_64 rng(static_cast<std::uint64_t>(c.d * 1000 + c.r));
    ROWS cycles = {{0, 0, 1}, {1, 1, 1}, {1, 1, 1}, {1, 0, 0}, {1, 0, 0}};
    const SCHEDULE plan = schedule(c, 0);
    const long length = plan.done + 12;
    bool started = false;
    long enabled = 0;
    while (enabled <= length) {
        const bool enable = rng() % 7 != 0;
        const bool calculate = !started ? enable : rng() % 9 == 0;
        started = started || enable;
        cycles.push_back({enable, 0, calculate});
        enabled += enable;
    }
    ROWS rows;
    if (!simulate(dir, "ctl.v", "ctl", {{"enable", 0}, {"reset", 0}, {"calculate", 0}},
                  {{"read_address", static_cast<unsigned>(a)},
                   {"row_read_address", static_cast<unsigned>(h)},
                   {"row_write_address", static_cast<unsigned>(h)},
                   {"column_write_address", static_cast<unsigned>(h)},
                   {"latch_vector", 0},
                   {"latch_top", 0},
                   {"writeback", 0},
                   {"done", 0}},
                  cycles, rows))
        GTEST_SKIP() << "Icarus Verilog is not installed";
    ASSERT_EQ(rows.size(), cycles.size());

    // Power-up and reset: the counters' preset values, nothing strobed.
    const std::vector<std::uint64_t> idle = {static_cast<std::uint64_t>(c.d + 1), 1, 0, 1, 0, 0, 0, 0};
    for (size_t k = 0; k < 5; ++k)
        EXPECT_EQ(rows[k], idle) << "clock " << k;

    // The samples after enabled edges from the one that takes calculate.
    const std::uint64_t column_mask = (1u << h) - 1;
    long t = 0;
    int seen_writebacks = 0;
    for (size_t k = 5; k < rows.size(); ++k) {
        if (!cycles[k][0]) {
            EXPECT_EQ(rows[k], rows[k - 1]) << "stalled clock " << k;
            continue;
        }
        SCOPED_TRACE("sample " + std::to_string(t));
        const auto &row = rows[k];
        auto issue = plan.issues.find(t);
        if (issue != plan.issues.end()) {
            EXPECT_EQ(row[0], static_cast<std::uint64_t>(issue->second.first * c.d + issue->second.second));
            EXPECT_EQ(row[1], static_cast<std::uint64_t>(issue->second.first));
        }
        auto wb = plan.writebacks.find(t);
        EXPECT_EQ(row[6], wb != plan.writebacks.end() ? 1u : 0u);
        if (wb != plan.writebacks.end()) {
            ++seen_writebacks;
            EXPECT_EQ(row[2], static_cast<std::uint64_t>(wb->second.first));
            EXPECT_EQ(row[3], static_cast<std::uint64_t>(wb->second.second));
        }
        const long advanced = std::count_if(plan.column_advances.begin(), plan.column_advances.end(),
                                            [t](long from) { return from <= t; });
        EXPECT_EQ(row[3], static_cast<std::uint64_t>(1 + advanced) & column_mask);
        EXPECT_EQ(row[4], plan.latch_vector.count(t));
        EXPECT_EQ(row[5], plan.latch_top.count(t));
        EXPECT_EQ(row[7], t >= plan.done ? 1u : 0u);
        ++t;
    }
    EXPECT_EQ(seen_writebacks, (c.d - 1) * c.d / 2);
}

TEST(MatrixInvCholSequencer, IssuesAndWritesBackEveryElementOnTime)
{
    // The example sizes; the small cores' latencies; and columns longer
    // than the write-back delay, where the next column follows at once.
    for (const SEQ_CASE &c : {SEQ_CASE{8, 29, 36}, SEQ_CASE{4, 37, 27}, SEQ_CASE{6, 37, 33}, SEQ_CASE{40, 6, 9}})
        check_sequencer(c);
}

} // namespace
