// The inverse sequencer generated alone in Verilog and run in Icarus
// against a model of its state table.
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "matrix_inv_testing.h"
#include "nbl_dffe.h"
#include "tzl_mrvfp_matrix_inv_seq.h"

namespace {

using matrix_inv_testing::SIGNAL;

// The enumerators must stay in ascending order, because the model tests ranges such as s >= S10 &&
// s <= S40 to decide which stage is active.
enum STATE { S00, S10, S20, S30, S40, S50, S60, S70, S80, S99 };

// The member order is a contract: stimulus() fills these by position, and check_sequencer() writes
// them to the bench in the same order as its list of input signals.
struct INPUTS {
    bool enable, reset, load, initbusy, sch_done, slti_done, outvalid, sgm_done;
    std::uint32_t outdata;
};

// The state table, row by row, and the output registers, each loaded with
// its condition at the edge that leaves the state.
struct MATRIX_INV_SEQ_SEQUENCER_MODEL {
    STATE state = S00;
    // Only done, the last entry, is 1 at power-up and after a reset. The order follows the bench's
    // list of output signals, so a sampled row can be compared with this vector directly.
    std::vector<std::uint64_t> outputs = {0, 0, 0, 0, 0, 0, 0, 0, 1};
    std::set<int> rows_taken;
    // When set, outvalid is a registered copy of the input in whatever state the machine is;
    // otherwise it is high only for a word accepted in S70 or S80.
    bool small = false;

    // rows_taken is left alone here, so the transition coverage adds up over all the runs of the
    // stimulus.
    void reset()
    {
        state = S00;
        outputs = {0, 0, 0, 0, 0, 0, 0, 0, 1};
    }
    // Call this only for an enabled clock without reset. The outputs are worked out from the state
    // before the edge, so they trail it by one clock: the edge that takes S00 to S10 still gives
    // done = 1 and busy = 0, and the next one gives done = 0 and busy = 1.
    void clock(const INPUTS &in)
    {
        const STATE s = state;
        // Qualifies dataout, which falls back to 0 on a clock without a valid word instead of
        // holding the last one.
        const bool product = (s == S70 || s == S80) && in.outvalid;
        // sch_stage, slti_stage, sgm_stage, calculate, calcmatrix, busy,
        // dataout, outvalid, done
        outputs = {s >= S10 && s <= S40,
                   s == S50,
                   s >= S60 && s <= S80,
                   s == S20 && !in.initbusy && !in.load,
                   s == S60,
                   s >= S10 && s <= S80,
                   product ? in.outdata : 0u,
                   small ? in.outvalid : product,
                   s == S00 || s == S99};
        int row = 0;
        STATE next = s;
        switch (s) {
        case S00:
            row = in.load && !in.initbusy ? 1 : 2;
            next = row == 1 ? S10 : S00;
            break;
        // The handshake with initbusy needs both of its phases: S10 waits until load and initbusy
        // are high together, and S20 waits until both are low again. An input that changes alone
        // holds the state.
        case S10:
            row = in.load && in.initbusy ? 3 : 4;
            next = row == 3 ? S20 : S10;
            break;
        case S20:
            row = !in.load && !in.initbusy ? 5 : 6;
            next = row == 5 ? S30 : S20;
            break;
        case S30:
            row = 7;
            next = S40;
            break;
        case S40:
            row = in.sch_done ? 8 : 9;
            next = in.sch_done ? S50 : S40;
            break;
        case S50:
            row = in.slti_done ? 10 : 11;
            next = in.slti_done ? S60 : S50;
            break;
        case S60:
            row = 12;
            next = S70;
            break;
        case S70:
            row = in.outvalid ? 13 : 14;
            next = in.outvalid ? S80 : S70;
            break;
        case S80:
            // sgm_done wins over outvalid. With both high the machine goes to S99 by row 15, and
            // the word of that clock still reaches dataout because product was computed from S80.
            row = in.sgm_done ? 15 : in.outvalid ? 16 : 17;
            next = in.sgm_done ? S99 : in.outvalid ? S80 : S70;
            break;
        case S99:
            row = 18;
            next = S99;
            break;
        }
        rows_taken.insert(row);
        state = next;
    }
};

// One run of `cycles`, biased to leave each state soon; a directed tail
// checks what must not leave S99.
std::vector<INPUTS> stimulus(std::uint64_t seed)
{
    // The seed is the dimension, so each dimension gets its own sequence and a failing clock
    // number can be reproduced.
    std::mt19937_64 rng(seed);
    std::vector<INPUTS> cycles;
    auto add = [&](INPUTS in) { cycles.push_back(in); };
    for (int run = 0; run < 12; ++run) {
        add({true, true, false, false, false, false, false, false, 0});
        // Reset stays low for these 90 clocks, so a run can get as far as S99. Enable is low on
        // about one clock in six, which mixes frozen clocks into the walk.
        for (int c = 0; c < 90; ++c) {
            INPUTS in{rng() % 6 != 0, false,          rng() % 3 != 0,
                      rng() % 2 == 0, rng() % 4 == 0, rng() % 4 == 0,
                      rng() % 2 == 0, rng() % 5 == 0, static_cast<std::uint32_t>(rng())};
            add(in);
        }
        // Whatever comes after the finish: only a reset leaves it.
        for (int c = 0; c < 6; ++c)
            add({true, false, true, c % 2 == 0, true, true, true, c % 3 == 0, static_cast<std::uint32_t>(rng())});
    }
    return cycles;
}

// Generates the Verilog, plays one stimulus through it in Icarus, replays the same cycles in the
// model and compares the two clock by clock, then lints the netlist.
void check_sequencer(int dimension)
{
    SCOPED_TRACE("DIMENSION " + std::to_string(dimension));
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_MATRIX_INV_CTL ctl;
    const std::vector<std::string> ports = {"sysclk",    "enable",     "reset",       "load",         "sch_initbusy",
                                            "sch_done",  "slti_done",  "sgm_outdata", "sgm_outvalid", "sgm_done",
                                            "sch_stage", "slti_stage", "sgm_stage",   "calculate",    "calcmatrix",
                                            "busy",      "dataout",    "outvalid",    "done"};
    const std::string text =
        generate_top(ctl, dir, "ctl.v", "DEVICE_FAMILY=Korvel V,DIMENSION=" + std::to_string(dimension), ports);
    ASSERT_EQ(ctl.generator_result(), 0) << text;

    const std::vector<SIGNAL> inputs = {{"enable", 0},       {"reset", 0},    {"load", 0},
                                        {"sch_initbusy", 0}, {"sch_done", 0}, {"slti_done", 0},
                                        {"sgm_outvalid", 0}, {"sgm_done", 0}, {"sgm_outdata", 32}};
    const std::vector<SIGNAL> outputs = {{"sch_stage", 0}, {"slti_stage", 0}, {"sgm_stage", 0},
                                         {"calculate", 0}, {"calcmatrix", 0}, {"busy", 0},
                                         {"dataout", 32},  {"outvalid", 0},   {"done", 0}};
    // The first clock is stalled: the outputs show the power-up values.
    std::vector<INPUTS> cycles = {{false, false, true, false, true, true, true, true, 0xFFFFFFFFu}};
    for (const INPUTS &in : stimulus(static_cast<std::uint64_t>(dimension)))
        cycles.push_back(in);
    // Each row must list its values in the order of the inputs table above, since the bench
    // receives only numbers and matches them by position.
    std::vector<std::vector<std::uint64_t>> rows_in;
    for (const INPUTS &in : cycles)
        rows_in.push_back({in.enable, in.reset, in.load, in.initbusy, in.sch_done, in.slti_done, in.outvalid,
                           in.sgm_done, in.outdata});
    const std::string bench = dir.write("tb.v", matrix_inv_testing::cycle_bench("ctl", inputs, outputs, rows_in));
    hdl_testing::ToolResult run = hdl_testing::run_icarus({dir.file("ctl.v"), bench}, "tb", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(run);
    ASSERT_TRUE(run.ok) << run.output;
    std::vector<std::vector<std::uint64_t>> rows;
    ASSERT_TRUE(matrix_inv_testing::parse_outputs(run.output, outputs.size(), rows)) << run.output;
    // The comparison below indexes rows by cycle, so a short simulation has to stop the check
    // here.
    ASSERT_EQ(rows.size(), cycles.size());

    MATRIX_INV_SEQ_SEQUENCER_MODEL model;
    model.small = dimension == 4 || dimension == 6;
    for (size_t c = 0; c < cycles.size(); ++c) {
        // Reset comes before enable, and a clock with neither leaves the model as it was, so the
        // outputs must repeat.
        if (cycles[c].reset)
            model.reset();
        else if (cycles[c].enable)
            model.clock(cycles[c]);
        // Stops at the first difference, since later clocks would only repeat the consequences of
        // a diverged state. The state printed is the enumerator's index after the edge, so S99
        // shows as 9.
        ASSERT_EQ(rows[c], model.outputs) << "clock " << c << ", state " << model.state;
    }
    // Guards the stimulus rather than the netlist: a transition that the random inputs missed
    // would otherwise pass untested.
    for (int row = 1; row <= 18; ++row)
        EXPECT_EQ(model.rows_taken.count(row), 1u) << "transition row " << row << " never taken";

    hdl_testing::LintOptions lint;
    lint.top = "ctl";
    hdl_testing::LintResult linted = hdl_testing::lint_verilog({dir.file("ctl.v")}, lint, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(linted);
    EXPECT_TRUE(linted.ok) << linted.output;
}

TEST(MatrixInvSequencer, FollowsItsStateTableWithOutputsOneClockLate)
{
    // Only 4 and 6 change the netlist: outvalid copies the product stage's.
    for (int dimension : {4, 6, 8})
        check_sequencer(dimension);
}

TEST(MatrixInvSequencer, NineteenRegistersAndGHDLAcceptsTheVhdl)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_MATRIX_INV_CTL ctl;
    generate_top(ctl, dir, "ctl.vhd", "DEVICE_FAMILY=Korvel V,DIMENSION=8",
                 {"sysclk", "load", "sgm_outdata", "sgm_done", "dataout", "outvalid", "busy", "done"});
    ASSERT_EQ(ctl.generator_result(), 0);
    // The registry holds more than registers, so the cast picks out the flip-flops. Comparing
    // whole sets makes an extra register fail as well as a missing or renamed one: ten for the
    // states and nine for the outputs.
    std::set<std::string> names;
    for (auto &entry : ctl.get_element_registry())
        if (auto *reg = dynamic_cast<NBL_DFFE *>(entry.second))
            names.insert(reg->get_instance_name());
    EXPECT_EQ(names, (std::set<std::string>{"s00_dffe", "s10_dffe", "s20_dffe", "s30_dffe", "s40_dffe", "s50_dffe",
                                            "s60_dffe", "s70_dffe", "s80_dffe", "s99_dffe", "sm_cholesky_dffe",
                                            "sm_lti_dffe", "sm_matrix_mult_dffe", "sm_outvalid_dffe", "sm_busy_dffe",
                                            "sm_done_dffe", "sm_dataout", "sm_calculate_dffe", "sm_calcmatrix_dffe"}));
    hdl_testing::ToolResult result = hdl_testing::run_ghdl({dir.file("ctl.vhd")}, "ctl", dir.path(), {}, "100ns");
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.output;
}

}  // namespace
