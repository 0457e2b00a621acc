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

#include "generator_testing.h"
#include "matrix_inv_testing.h"
#include "nbl_dffe.h"
#include "tzl_mrvfp_matrix_inv_chol.h"

namespace {

using matrix_inv_testing::register_bits;
using matrix_inv_testing::SIGNAL;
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
    const std::string bench = dir.write("tb.v", matrix_inv_testing::cycle_bench(top, inputs, outputs, cycles));
    hdl_testing::ToolResult run = hdl_testing::run_icarus({dir.file(file), bench}, "tb", dir.path());
    if (!run.missing_tool.empty())
        return false;
    EXPECT_TRUE(run.ok) << run.output;
    EXPECT_TRUE(matrix_inv_testing::parse_outputs(run.output, outputs.size(), rows)) << run.output.substr(0, 4000);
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

// ---------------------------------------------------------------------------
// Sequencer.

struct MATRIX_INV_CHOL_SEQ_CASE {
    int d, r, v;
};

// What the sequencer shows after each enabled edge, from the moment
// `calculate` is taken (the first issue is in that sample).
struct SCHEDULE {
    std::map<long, std::pair<int, int>> issues;      // sample -> (row, column)
    std::map<long, std::pair<int, int>> writebacks;  // sample -> (row, column)
    std::set<long> latch_top, latch_vector;
    std::vector<long> column_advances;  // samples from which column_write_address has advanced once more
    long done = 0;
};

SCHEDULE schedule(const MATRIX_INV_CHOL_SEQ_CASE &c, long start)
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

void check_sequencer(const MATRIX_INV_CHOL_SEQ_CASE &c)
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
    for (const MATRIX_INV_CHOL_SEQ_CASE &c : {MATRIX_INV_CHOL_SEQ_CASE{8, 29, 36}, MATRIX_INV_CHOL_SEQ_CASE{4, 37, 27}, MATRIX_INV_CHOL_SEQ_CASE{6, 37, 33}, MATRIX_INV_CHOL_SEQ_CASE{40, 6, 9}})
        check_sequencer(c);
}

// ---------------------------------------------------------------------------
// Matrix memory port.

TEST(MatrixInvCholMemories, MatrixPortWritesTheKthWordAtAddressK)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_MATRIX_INV_SCH_MATMEM port;
    const std::string text = generate_top(port, dir, "matmem.v", "DEVICE_FAMILY=Korvel V,ADD_WIDTH=4",
                                          {"sysclk", "enable", "reset", "load", "datain", "readadd", "mem2_q",
                                           "dataout", "mem2_data", "mem2_rdaddress", "mem2_wraddress", "mem2_wren"});
    ASSERT_EQ(port.generator_result(), 0) << text;
    // Inputs: enable, reset, load, datain, readadd, mem2_q. Two loads of
    // 11 words without a reset between them run past the 16 addresses.
    std::mt19937_64 rng(108);
    ROWS cycles = {{0, 0, 1, 5, 0, 0}, {1, 1, 1, 7, 0, 0}};
    for (int load = 0; load < 2; ++load) {
        for (int k = 0; k < 11;) {
            const bool enable = rng() % 5 != 0, strobe = rng() % 4 != 0;
            cycles.push_back({enable, 0, strobe, rng() & 0xFFFFFFFF, rng() % 16, rng() & 0xFFFFFFFF});
            k += enable && strobe;
        }
        for (int k = 0; k < 4; ++k)
            cycles.push_back({1, 0, 0, rng() & 0xFFFFFFFF, rng() % 16, rng() & 0xFFFFFFFF});
    }
    ROWS rows;
    if (!simulate(dir, "matmem.v", "matmem",
                  {{"enable", 0}, {"reset", 0}, {"load", 0}, {"datain", 32}, {"readadd", 4}, {"mem2_q", 32}},
                  {{"dataout", 32}, {"mem2_data", 32}, {"mem2_rdaddress", 4}, {"mem2_wraddress", 4}, {"mem2_wren", 0}},
                  cycles, rows))
        GTEST_SKIP() << "Icarus Verilog is not installed";
    ASSERT_EQ(rows.size(), cycles.size());
    // Power-up and reset: nothing written, address 0.
    for (size_t c : {size_t{0}, size_t{1}}) {
        EXPECT_EQ(rows[c][3], 0u);
        EXPECT_EQ(rows[c][4], 0u);
    }
    std::uint64_t next = 0;
    int written = 0;
    for (size_t c = 2; c < rows.size(); ++c) {
        SCOPED_TRACE("clock " + std::to_string(c));
        // The read side passes straight through.
        EXPECT_EQ(rows[c][0], cycles[c][5]);
        EXPECT_EQ(rows[c][2], cycles[c][4]);
        if (!cycles[c][0]) {
            EXPECT_EQ(std::vector<std::uint64_t>(rows[c].begin() + 3, rows[c].end()),
                      std::vector<std::uint64_t>(rows[c - 1].begin() + 3, rows[c - 1].end()));
            continue;
        }
        EXPECT_EQ(rows[c][4], cycles[c][2]);
        if (cycles[c][2]) {
            EXPECT_EQ(rows[c][1], cycles[c][3]);
            EXPECT_EQ(rows[c][3], next);
            next = (next + 1) % 16;
            ++written;
        }
    }
    EXPECT_EQ(written, 22);
}

// ---------------------------------------------------------------------------
// Column memory port: D = 5 columns of 8-bit words (the port does not look
// into the words), 3-bit row addresses.

struct COLUMN_PORT {
    static const int d = 5, w = 8, h = 3;
    ROWS cycles;
    // Inputs: enable, reset, load, loaddata_calc, row_read_address,
    // row_write_address, column_write_address, writeback, writebackdata,
    // mem1_q.
    void add(bool enable, bool load, std::uint64_t value, std::uint64_t read_row, bool writeback = false, int row = 0,
             int column = 0, std::uint64_t data = 0, std::uint64_t q = 0)
    {
        cycles.push_back({enable, 0, load, value, read_row, static_cast<std::uint64_t>(row),
                          static_cast<std::uint64_t>(column), writeback, data, q});
    }
    static std::uint64_t slice(std::uint64_t bus, int index, int width)
    {
        return (bus >> (index * width)) & ((1u << width) - 1);
    }
    static std::vector<SIGNAL> inputs()
    {
        return {{"enable", 0},
                {"reset", 0},
                {"load", 0},
                {"loaddata_calc", 8},
                {"row_read_address", 3},
                {"row_write_address", 3},
                {"column_write_address", 3},
                {"writeback", 0},
                {"writebackdata", 8},
                {"mem1_q", 40}};
    }
    static std::vector<std::string> ports()
    {
        return {"sysclk",
                "enable",
                "reset",
                "load",
                "loaddata_calc",
                "row_read_address",
                "row_write_address",
                "column_write_address",
                "writeback",
                "writebackdata",
                "mem1_q",
                "loadvalid",
                "vector",
                "mem1_data",
                "mem1_rdaddress",
                "mem1_wraddress",
                "mem1_wren"};
    }
    static std::string parameters()
    {
        return "DEVICE_FAMILY=Korvel V,WIDTH_EXP=3,WIDTH_MAN=4,DIMENSION=5,ADD_HWIDTH=3,VECTOR_SIZE=40,HADD_SIZE=15";
    }
};

TEST(MatrixInvCholMemories, ColumnPortWritesColumnZeroDuringTheLoadThenTheWriteBacks)
{
    using P = COLUMN_PORT;
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_MATRIX_INV_SCH_MEM port;
    const std::string text = generate_top(port, dir, "chmem.v", P::parameters(), P::ports());
    ASSERT_EQ(port.generator_result(), 0) << text;

    std::mt19937_64 rng(1108);
    P bench;
    bench.add(false, true, 0xFF, 0);  // power-up, stalled
    bench.cycles.push_back({1, 1, 1, 0xFF, 0, 0, 0, 0, 0, 0});
    // The matrix, row by row: gaps and stalls anywhere but right before the
    // last element of a row. Element (r, c) carries the value 16 r + c + 1.
    for (int k = 0; k < P::d * P::d; ++k) {
        const bool last_of_row = k % P::d == P::d - 1;
        while (!last_of_row && rng() % 4 == 0)
            bench.add(rng() % 2 == 0, false, rng() & 0xFF, rng() % 8);
        bench.add(true, true, static_cast<std::uint64_t>(16 * (k / P::d) + k % P::d + 1), rng() % 8);
    }
    for (int k = 0; k < 3; ++k)
        bench.add(true, false, 0, rng() % 8);
    // Write-backs, stalled clocks among them; the last one lands after the
    // loaded word at the same place.
    const std::vector<std::vector<int>> writebacks = {{1, 1, 0xA1}, {2, 1, 0xA2}, {4, 3, 0xA3},
                                                      {4, 4, 0xA4}, {0, 0, 0xA5}, {2, 1, 0xA6}};
    for (const auto &wb : writebacks) {
        if (rng() % 2)
            bench.add(false, false, 0, 0, true, 7, 2, 0x55);
        bench.add(true, false, 0, rng() % 8, true, wb[0], wb[1], static_cast<std::uint64_t>(wb[2]),
                  rng() & 0xFFFFFFFFFFull);
        bench.add(true, false, 0, rng() % 8);
    }
    ROWS rows;
    if (!simulate(dir, "chmem.v", "chmem", P::inputs(),
                  {{"loadvalid", 0},
                   {"vector", 40},
                   {"mem1_data", 40},
                   {"mem1_rdaddress", 15},
                   {"mem1_wraddress", 15},
                   {"mem1_wren", 5}},
                  bench.cycles, rows))
        GTEST_SKIP() << "Icarus Verilog is not installed";
    ASSERT_EQ(rows.size(), bench.cycles.size());
    for (size_t c : {size_t{0}, size_t{1}}) {
        EXPECT_EQ(rows[c][0], 0u) << "loadvalid after power-up and reset";
        EXPECT_EQ(rows[c][5], 0u) << "write enables after power-up and reset";
    }

    // The memories as the port writes them; each write checked against
    // the strobe of the enabled clock before (load) or the same clock
    // (write-back).
    std::uint64_t memory[P::d][8];
    for (auto &column : memory)
        for (auto &word : column)
            word = 0xEE;
    size_t loaded = 0;
    bool pending = false;
    for (size_t c = 2; c < rows.size(); ++c) {
        SCOPED_TRACE("clock " + std::to_string(c));
        const auto &in = bench.cycles[c];
        const auto &out = rows[c];
        for (int k = 0; k < P::d; ++k) {
            EXPECT_EQ(P::slice(out[3], k, P::h), in[4]) << "read address of column " << k;
            EXPECT_EQ(P::slice(out[1], k, P::w), P::slice(in[9], k, P::w)) << "read data of column " << k;
        }
        if (!in[0]) {
            EXPECT_EQ(out[0], rows[c - 1][0]);
            EXPECT_EQ(out[5], rows[c - 1][5]);
            continue;
        }
        std::uint64_t expected_wren = 0;
        if (pending) {
            // The loaded element written now, at the place its count gives.
            const int r = static_cast<int>(loaded / P::d), col = static_cast<int>(loaded % P::d);
            expected_wren = 1u << col;
            EXPECT_EQ(P::slice(out[4], col, P::h), static_cast<std::uint64_t>(r));
            EXPECT_EQ(P::slice(out[2], col, P::w), col == 0 ? static_cast<std::uint64_t>(16 * r + 1) : 0u);
            EXPECT_EQ(out[0], col == 0 ? 1u : 0u) << "loadvalid";
            ++loaded;
        } else {
            EXPECT_EQ(out[0], 0u) << "loadvalid";
        }
        pending = in[2] != 0;
        if (in[7]) {
            expected_wren = 1u << in[6];
            EXPECT_EQ(P::slice(out[4], static_cast<int>(in[6]), P::h), in[5]);
            EXPECT_EQ(P::slice(out[2], static_cast<int>(in[6]), P::w), in[8]);
        }
        EXPECT_EQ(out[5], expected_wren);
        for (int k = 0; k < P::d; ++k)
            if ((out[5] >> k) & 1)
                memory[k][P::slice(out[4], k, P::h)] = P::slice(out[2], k, P::w);
    }
    EXPECT_EQ(loaded, static_cast<size_t>(P::d * P::d));
    std::uint64_t expected[P::d][8];
    for (int col = 0; col < P::d; ++col)
        for (int r = 0; r < 8; ++r)
            expected[col][r] = r >= P::d ? 0xEE : col == 0 ? static_cast<std::uint64_t>(16 * r + 1) : 0;
    for (const auto &wb : writebacks)
        expected[wb[1]][wb[0]] = static_cast<std::uint64_t>(wb[2]);
    for (int col = 0; col < P::d; ++col)
        for (int r = 0; r < 8; ++r)
            EXPECT_EQ(memory[col][r], expected[col][r]) << "column " << col << ", row " << r;
}

// An element that arrives one clock late at the end of a row has missed
// its place: the column count has already wrapped, and the element becomes
// the first of the next row.
TEST(MatrixInvCholMemories, ColumnCountWrapsAtTheEndOfARowWithoutWaiting)
{
    using P = COLUMN_PORT;
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_MATRIX_INV_SCH_MEM port;
    generate_top(port, dir, "chmem.v", P::parameters(), P::ports());
    ASSERT_EQ(port.generator_result(), 0);
    P bench;
    bench.cycles.push_back({1, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    // Row 0 complete; row 1 with a gap before its last element; then one
    // more element.
    for (int k = 0; k < 9; ++k)
        bench.add(true, true, static_cast<std::uint64_t>(k + 1), 0);
    bench.add(true, false, 0, 0);
    bench.add(true, true, 10, 0);
    bench.add(true, true, 11, 0);
    bench.add(true, false, 0, 0);
    bench.add(true, false, 0, 0);
    ROWS rows;
    if (!simulate(dir, "chmem.v", "chmem", P::inputs(), {{"loadvalid", 0}, {"mem1_wraddress", 15}, {"mem1_wren", 5}},
                  bench.cycles, rows))
        GTEST_SKIP() << "Icarus Verilog is not installed";
    // (column, row) of each write in order.
    std::vector<std::pair<int, std::uint64_t>> writes;
    for (const auto &row : rows)
        for (int k = 0; k < P::d; ++k)
            if ((row[2] >> k) & 1)
                writes.push_back({k, P::slice(row[1], k, P::h)});
    const std::vector<std::pair<int, std::uint64_t>> expected = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 1},
                                                                 {1, 1}, {2, 1}, {3, 1}, {0, 2}, {1, 2}};
    EXPECT_EQ(writes, expected);
}

}  // namespace
