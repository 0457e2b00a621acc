// The generated controller in a loop with the test PLL and channels, in
// Icarus Verilog, against the cycle reference, clock by clock.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cell_model_files.h"
#include "dpa_pll_model.h"
#include "generator_rows.h"
#include "generator_testing.h"
#include "tzl_mrvcal_dpa_pll.h"

namespace test_dpa_pll_behaviour {

const int CYCLES = 420;

// One run: the controller's settings, the test loop, the events of the
// stimulus, and what the reference must come to (a guard that the run
// exercises the calibration it is meant to).
struct LOOP_ROW {
    const char *name;
    DPA_PLL_SETUP setup;
    std::vector<int> recalibrate_at;     // one-clock pulses
    std::vector<int> dpa_reset_at;       // one-clock pulses on channel 0
    std::vector<int> pll_unlocked_at;    // one-clock drops of pll_locked
    int expected_steps;                  // PLL phase steps taken by the reference
    int expected_final_state;
};

void PrintTo(const LOOP_ROW &row, std::ostream *os) { *os << row.name; }

DPA_PLL_SETUP setup(int n, bool all, int threshold, int wait, bool recal, bool reset_used, int delay,
                    std::vector<int> first, std::vector<int> relock)
{
    DPA_PLL_SETUP s;
    s.channels = n;
    s.all_channels = all;
    s.threshold = threshold;
    s.wait = wait;
    s.recalibrate_used = recal;
    s.dpa_reset_used = reset_used;
    s.pll_delay = delay;
    s.first_lock = std::move(first);
    s.relock = std::move(relock);
    return s;
}

std::vector<DPA_PLL_INPUTS> stimulus(const LOOP_ROW &row)
{
    std::vector<DPA_PLL_INPUTS> all(CYCLES);
    for (int i = 0; i < CYCLES; ++i) {
        all[i].dpa_reset.assign(row.setup.channels, false);
        all[i].pll_locked = i >= 3;  // the loop starts under the reset term
    }
    for (int at : row.recalibrate_at)
        all[at].recalibrate = true;
    for (int at : row.dpa_reset_at)
        all[at].dpa_reset[0] = true;
    for (int at : row.pll_unlocked_at)
        all[at].pll_locked = false;
    return all;
}

std::string parameters(const DPA_PLL_SETUP &s, const char *mode)
{
    return "DEVICE_FAMILY=Korvel,NUMBER_OF_CHANNELS=" + std::to_string(s.channels) +
           ",CALIBRATE_FOR_ALL_CHANNELS=" + mode + ",CALIBRATION_START_THRESHOLD=" +
           std::to_string(s.threshold) + ",CALIBRATION_WAIT_TIMER=" + std::to_string(s.wait);
}

std::string testbench(const LOOP_ROW &row, const std::string &top, const std::string &stim_file,
                      const std::string &expected_file)
{
    const DPA_PLL_SETUP &s = row.setup;
    const int n = s.channels;
    const int width = 7 + 3 * n;
    std::ostringstream tb;
    tb << "`timescale 1ns/1ns\nmodule tb;\n"
       << " reg clock = 0, recalibrate = 0, pll_locked = 0;\n reg [" << n - 1 << ":0] dpa_reset = 0;\n"
       << " wire busy, step, updown, phasedone;\n wire [3:0] sel;\n"
       << " wire [" << n - 1 << ":0] lock_reset, lock_out, fifo_reset, locked;\n"
       << " wire signed [15:0] phase;\n wire [15:0] steps;\n"
       << " reg [" << n + 1 << ":0] stim [0:" << CYCLES - 1 << "];\n"
       << " reg [" << width - 1 << ":0] expected [0:" << CYCLES - 1 << "];\n"
       << " integer i, errors = 0;\n"
       << " " << top << " dut(.clock(clock), .pll_scanclk(clock), .pll_phasedone(phasedone), .dpa_locked(locked),"
       << " .pll_locked(pll_locked),";
    if (s.recalibrate_used)
        tb << " .recalibrate(recalibrate),";
    if (s.dpa_reset_used)
        tb << " .dpa_reset(dpa_reset),";
    tb << " .calibration_busy(busy), .pll_phasecounterselect(sel), .pll_phasestep(step),"
       << " .pll_phaseupdown(updown), .dpa_lock_reset(lock_reset), .dpa_lock_out(lock_out),"
       << " .dpa_fifo_reset(fifo_reset));\n"
       << " dpa_pll_test_pll #(.DELAY(" << s.pll_delay << ")) pll(.scanclk(clock), .phasestep(step),"
       << " .phaseupdown(updown), .counterselect(sel), .phasedone(phasedone), .phase(phase), .steps(steps));\n";
    for (int i = 0; i < n; ++i) {
        int first = i < static_cast<int>(s.first_lock.size()) ? s.first_lock[i] : 0;
        int relock = i < static_cast<int>(s.relock.size()) ? s.relock[i] : 0;
        tb << " dpa_pll_test_channel #(.FIRST(" << first << "), .RELOCK(" << relock << ")) ch" << i
           << "(.clock(clock), .lock_reset(lock_reset[" << i << "]), .locked(locked[" << i << "]));\n";
    }
    tb << " initial begin\n  $readmemb(\"" << stim_file << "\", stim);\n  $readmemb(\"" << expected_file
       << "\", expected);\n"
       << "  for (i = 0; i < " << CYCLES << "; i = i + 1) begin\n"
       << "   {recalibrate, pll_locked, dpa_reset} = stim[i]; #4;\n"
       << "   if ({busy, step, updown, sel, lock_reset, lock_out, fifo_reset} !== expected[i]) begin\n"
       << "    errors = errors + 1;\n"
       << "    if (errors < 8) $display(\"cycle %0d: %b expected %b\", i,"
       << " {busy, step, updown, sel, lock_reset, lock_out, fifo_reset}, expected[i]);\n   end\n"
       << "   clock = 1; #5 clock = 0; #1;\n  end\n"
       << "  if (errors == 0) $display(\"PASS steps %0d phase %0d\", steps, phase);"
       << " else $display(\"FAIL %0d\", errors);\n  $finish;\n end\nendmodule\n";
    return tb.str();
}

class DpaPllLoop : public GeneratorRowTest<LOOP_ROW> {};

TEST_P(DpaPllLoop, ControllerFollowsTheReferenceInTheLoop)
{
    const LOOP_ROW &row = GetParam();
    const DPA_PLL_SETUP &s = row.setup;

    // The reference first: the run must do what the row is about.
    DPA_PLL_MODEL model(s);
    std::vector<DPA_PLL_INPUTS> inputs = stimulus(row);
    std::string stim_text, expected_text;
    for (const DPA_PLL_INPUTS &in : inputs) {
        stim_text += std::string(in.recalibrate ? "1" : "0") + (in.pll_locked ? "1" : "0");
        for (int i = s.channels - 1; i >= 0; --i)
            stim_text += in.dpa_reset[i] ? '1' : '0';
        stim_text += '\n';
        expected_text += model.cycle(in) + '\n';
    }
    EXPECT_EQ(model.state(), row.expected_final_state);
    EXPECT_EQ(model.steps(), row.expected_steps);
    hdl_testing::ScratchDir dir;

    // The mode text in a mixed case where the row asks for all channels.
    TZL_MRVCAL_DPA_PLL gen;
    gen.get_inheritable();
    std::vector<std::string> ports = {"clock",           "pll_phasedone",          "dpa_locked",    "pll_scanclk",
                                      "pll_locked",      "calibration_busy",       "pll_phasestep", "pll_phaseupdown",
                                      "dpa_lock_reset",  "pll_phasecounterselect", "dpa_lock_out",  "dpa_fifo_reset"};
    if (s.recalibrate_used)
        ports.push_back("recalibrate");
    if (s.dpa_reset_used)
        ports.push_back("dpa_reset");
    std::string top = std::string("dpa_") + row.name;
    std::string text = generate_top(gen, dir, top + ".v", parameters(s, s.all_channels ? "oN" : "OFF"), ports);
    ASSERT_NE(text.find("VALID FILE"), std::string::npos) << ::testing::PrintToString(messages_of(gen));

    std::vector<std::string> sources = {
        dir.write("tb.v", testbench(row, top, dir.write("stim.txt", stim_text),
                                    dir.write("expected.txt", expected_text))),
        dir.file(top + ".v"), std::string(DPA_PLL_MODELS_DIR) + "/dpa_pll_models.v"};
    for (const std::string &cell : cell_models())
        sources.push_back(cell);
    auto run = hdl_testing::run_icarus(sources, "tb", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(run);
    // Linted with the cell models, whose own warnings are not the design's.
    // A flip-flop array with a per-bit clear is written one block per bit
    // into one register bus, and a counter's carry chain runs through one
    // bus from cell to cell: Verilator reports both for the whole bus.
    std::vector<std::string> lint_sources = cell_models();
    lint_sources.push_back(dir.file(top + ".v"));
    auto linted =
        hdl_testing::lint_verilog(lint_sources, {top, false, {"MULTIDRIVEN", "UNOPTFLAT"}}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(linted);
    EXPECT_TRUE(linted.ok) << linted.output;
    for (const std::string &warning : linted.warnings)
        EXPECT_NE(warning.find("/models/"), std::string::npos) << warning;
    EXPECT_TRUE(run.ok && run.output.find("PASS steps " + std::to_string(model.steps()) + " phase " +
                                            std::to_string(model.phase())) !=
                              std::string::npos)
        << run.output;
}

const LOOP_ROW LOOP_ROWS[] = {
    // All channels together: one pass once every channel is locked for the
    // threshold's three clocks, then done for good.
    {"all_channels", setup(4, true, 3, 1024, false, false, 1, {2, 3, 5, 4}, {3, 2, 4, 1}), {}, {}, {}, 4, 7},
    // One channel is all-channels mode whatever the text says; the
    // threshold has no counter then.
    {"one_channel", setup(1, false, 200, 1024, false, true, 2, {1}, {2}), {}, {}, {}, 4, 7},
    // Channel by channel: channel 2 locks late and starts a second pass on
    // its own; channel 3 never locks and is never kicked.
    {"late_channel", setup(4, false, 2, 16, false, false, 1, {1, 2, 120, -1}, {2, 3, 2, -1}), {}, {}, {}, 8, 7},
    // A channel that never locks again: the wait timer lets the pass end.
    {"never_relocks", setup(3, false, 2, 12, false, false, 0, {1, 1, 1}, {2, -1, 3}), {}, {}, {}, 4, 7},
    // Recalibration channel by channel, with the channels' own reset: the
    // reset at 200 cuts the second pass short and a third one follows.
    {"recalibrate_per_channel", setup(3, false, 2, 12, true, true, 1, {1, 1, 2}, {2, 2, 4}), {150, 300}, {200},
     {}, 16, 7},
    // Recalibration of all channels.
    {"recalibrate_all", setup(2, true, 2, 1024, true, false, 1, {1, 2}, {2, 1}), {160}, {}, {}, 8, 7},
    // The reset term: a channel reset before the first lock, then a PLL
    // unlock after the first two steps, which sends the machine back to
    // idle and to a whole new pass.
    {"reset_term", setup(2, true, 0, 1024, false, true, 1, {1, 1}, {1, 1}), {}, {9}, {20}, 6, 7},
    // No threshold and no wait timer, channel by channel: the first lock
    // of channel 0 starts a pass at once, channel 1 gets its own later.
    {"no_counters", setup(2, false, 0, 0, false, false, 2, {1, 3}, {1, 2}), {}, {}, {}, 8, 7},
};

INSTANTIATE_TEST_SUITE_P(Rows, DpaPllLoop, ::testing::ValuesIn(LOOP_ROWS), RowName());

}  // namespace test_dpa_pll_behaviour
