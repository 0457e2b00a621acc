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
    // The port list the design is generated with names pll_locked; the
    // bench connects it either way, as a required input at top level.
    bool pll_locked_listed = true;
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

std::string vhdl_testbench(const LOOP_ROW &row, const std::string &top, const std::vector<std::string> &stim,
                           const std::vector<std::string> &expected)
{
    const DPA_PLL_SETUP &s = row.setup;
    const int n = s.channels;
    const int width = 7 + 3 * n;
    std::ostringstream tb;
    tb << "library ieee;\nuse ieee.std_logic_1164.all;\nentity tb is\nend tb;\narchitecture sim of tb is\n"
       << " signal clock, recalibrate, pll_locked, busy, step, updown, phasedone : std_logic := '0';\n"
       << " signal sel : std_logic_vector(3 downto 0);\n"
       << " signal dpa_reset, lock_reset, lock_out, fifo_reset, locked : std_logic_vector(" << n - 1
       << " downto 0) := (others => '0');\n signal phase, steps : integer;\n"
       << " type stim_t is array (0 to " << CYCLES - 1 << ") of string(1 to " << n + 2 << ");\n"
       << " type expected_t is array (0 to " << CYCLES - 1 << ") of string(1 to " << width << ");\n"
       << " constant STIM : stim_t := (";
    for (size_t i = 0; i < stim.size(); ++i)
        tb << (i ? ",\n  \"" : "\n  \"") << stim[i] << "\"";
    tb << ");\n constant EXPECTED : expected_t := (";
    for (size_t i = 0; i < expected.size(); ++i)
        tb << (i ? ",\n  \"" : "\n  \"") << expected[i] << "\"";
    tb << ");\n"
       << " function bit_of(c : character) return std_logic is\n begin\n"
       << "  if c = '1' then return '1'; else return '0'; end if;\n end function;\n"
       << " function char_of(b : std_logic) return character is\n begin\n"
       << "  case b is when '1' => return '1'; when '0' => return '0'; when others => return 'X'; end case;\n"
       << " end function;\nbegin\n"
       << " dut: entity work." << top << " port map (clock => clock, pll_scanclk => clock,"
       << " pll_phasedone => phasedone, dpa_locked => locked, pll_locked => pll_locked,";
    if (s.recalibrate_used)
        tb << " recalibrate => recalibrate,";
    if (s.dpa_reset_used)
        tb << " dpa_reset => dpa_reset,";
    tb << " calibration_busy => busy, pll_phasecounterselect => sel, pll_phasestep => step,"
       << " pll_phaseupdown => updown, dpa_lock_reset => lock_reset, dpa_lock_out => lock_out,"
       << " dpa_fifo_reset => fifo_reset);\n"
       << " pll: entity work.dpa_pll_test_pll generic map (DELAY => " << s.pll_delay << ") port map ("
       << "scanclk => clock, phasestep => step, phaseupdown => updown, counterselect => sel,"
       << " phasedone => phasedone, phase => phase, steps => steps);\n";
    for (int i = 0; i < n; ++i) {
        int first = i < static_cast<int>(s.first_lock.size()) ? s.first_lock[i] : 0;
        int relock = i < static_cast<int>(s.relock.size()) ? s.relock[i] : 0;
        tb << " ch" << i << ": entity work.dpa_pll_test_channel generic map (FIRST => " << first
           << ", RELOCK => " << relock << ") port map (clock => clock, lock_reset => lock_reset(" << i
           << "), locked => locked(" << i << "));\n";
    }
    tb << " process\n  variable got : string(1 to " << width << ");\n  variable errors : integer := 0;\n begin\n"
       << "  for i in 0 to " << CYCLES - 1 << " loop\n"
       << "   recalibrate <= bit_of(STIM(i)(1));\n   pll_locked <= bit_of(STIM(i)(2));\n"
       << "   for k in 0 to " << n - 1 << " loop dpa_reset(" << n - 1 << " - k) <= bit_of(STIM(i)(3 + k)); end loop;\n"
       << "   wait for 4 ns;\n"
       << "   got(1) := char_of(busy); got(2) := char_of(step); got(3) := char_of(updown);\n"
       << "   for k in 0 to 3 loop got(4 + k) := char_of(sel(3 - k)); end loop;\n"
       << "   for k in 0 to " << n - 1 << " loop\n"
       << "    got(8 + k) := char_of(lock_reset(" << n - 1 << " - k));\n"
       << "    got(" << 8 + n << " + k) := char_of(lock_out(" << n - 1 << " - k));\n"
       << "    got(" << 8 + 2 * n << " + k) := char_of(fifo_reset(" << n - 1 << " - k));\n   end loop;\n"
       << "   if got /= EXPECTED(i) then\n    errors := errors + 1;\n"
       << "    if errors < 8 then report \"cycle \" & integer'image(i) & \": \" & got & \" expected \" &"
       << " EXPECTED(i); end if;\n   end if;\n"
       << "   clock <= '1'; wait for 5 ns; clock <= '0'; wait for 1 ns;\n  end loop;\n"
       << "  if errors = 0 then report \"PASS steps \" & integer'image(steps) & \" phase \" & integer'image(phase);\n"
       << "  else report \"FAIL \" & integer'image(errors); end if;\n  wait;\n end process;\nend sim;\n";
    return tb.str();
}

// The reference's run of a row: the stimulus and the expected outputs of
// each cycle, as bit texts, with the reference at the end.
struct REFERENCE_RUN {
    std::vector<std::string> stim, expected;
    int state = 0, steps = 0, phase = 0;
};

REFERENCE_RUN reference_run(const LOOP_ROW &row)
{
    const DPA_PLL_SETUP &s = row.setup;
    DPA_PLL_MODEL model(s);
    REFERENCE_RUN run;
    for (const DPA_PLL_INPUTS &in : stimulus(row)) {
        std::string bits = std::string(in.recalibrate ? "1" : "0") + (in.pll_locked ? "1" : "0");
        for (int i = s.channels - 1; i >= 0; --i)
            bits += in.dpa_reset[i] ? '1' : '0';
        run.stim.push_back(bits);
        run.expected.push_back(model.cycle(in));
    }
    run.state = model.state();
    run.steps = model.steps();
    run.phase = model.phase();
    return run;
}

std::string lines_of(const std::vector<std::string> &all)
{
    std::string text;
    for (const std::string &line : all)
        text += line + '\n';
    return text;
}

// Generates the row's controller as top in the language; the file's text.
std::string generate_row(const LOOP_ROW &row, const hdl_testing::ScratchDir &dir, const std::string &file,
                         const char *language)
{
    const DPA_PLL_SETUP &s = row.setup;
    TZL_MRVCAL_DPA_PLL gen;
    gen.get_inheritable();
    std::vector<std::string> ports = {"clock",          "pll_phasedone",  "dpa_locked",             "pll_scanclk",
                                      "calibration_busy", "pll_phasestep",  "pll_phaseupdown",        "dpa_lock_reset",
                                      "pll_phasecounterselect", "dpa_lock_out", "dpa_fifo_reset"};
    if (row.pll_locked_listed)
        ports.push_back("pll_locked");
    if (s.recalibrate_used)
        ports.push_back("recalibrate");
    if (s.dpa_reset_used)
        ports.push_back("dpa_reset");
    // The mode text in a mixed case where the row asks for all channels.
    std::string text = generate_top(gen, dir, file,
                                    parameters(s, s.all_channels ? "oN" : "OFF") + ",TZL_HDL_LANGUAGE=" + language,
                                    ports);
    EXPECT_NE(text.find("VALID FILE"), std::string::npos) << ::testing::PrintToString(messages_of(gen));
    return text;
}

class DpaPllLoop : public GeneratorRowTest<LOOP_ROW> {};

TEST_P(DpaPllLoop, ControllerFollowsTheReferenceInTheLoop)
{
    const LOOP_ROW &row = GetParam();
    // The reference first: the run must do what the row is about.
    REFERENCE_RUN ref = reference_run(row);
    EXPECT_EQ(ref.state, row.expected_final_state);
    EXPECT_EQ(ref.steps, row.expected_steps);

    hdl_testing::ScratchDir dir;
    std::string top = std::string("dpa_") + row.name;
    std::string text = generate_row(row, dir, top + ".v", "Verilog");
    ASSERT_NE(text.find("VALID FILE"), std::string::npos);
    std::vector<std::string> sources = {
        dir.write("tb.v", testbench(row, top, dir.write("stim.txt", lines_of(ref.stim)),
                                    dir.write("expected.txt", lines_of(ref.expected)))),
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
    EXPECT_TRUE(run.ok && run.output.find("PASS steps " + std::to_string(ref.steps) + " phase " +
                                          std::to_string(ref.phase)) != std::string::npos)
        << run.output;
}

class DpaPllVhdlLoop : public GeneratorRowTest<LOOP_ROW> {};

TEST_P(DpaPllVhdlLoop, ControllerFollowsTheReferenceInGhdl)
{
    const LOOP_ROW &row = GetParam();
    REFERENCE_RUN ref = reference_run(row);
    hdl_testing::ScratchDir dir;
    std::string top = std::string("dpa_") + row.name;
    std::string text = generate_row(row, dir, top + ".vhd", "VHDL");
    ASSERT_NE(text.find("VALID FILE"), std::string::npos);
    hdl_testing::Tools tools;
    tools.vhdl_libraries = cell_libraries();
    std::vector<std::string> sources = {std::string(DPA_PLL_MODELS_DIR) + "/dpa_pll_models.vhd",
                                        dir.file(top + ".vhd"),
                                        dir.write("tb.vhd", vhdl_testbench(row, top, ref.stim, ref.expected))};
    auto run = hdl_testing::run_ghdl(sources, "tb", dir.path(), tools);
    HDL_TESTING_SKIP_IF_MISSING(run);
    EXPECT_TRUE(run.ok && run.output.find("PASS steps " + std::to_string(ref.steps) + " phase " +
                                          std::to_string(ref.phase)) != std::string::npos)
        << run.output;
}

// n entries of usual, the last one last: a wide row whose last channel
// locks late shows that the lock follows the whole chain of channels.
std::vector<int> last_differs(int n, int usual, int last)
{
    std::vector<int> all(n, usual);
    all.back() = last;
    return all;
}

// Three channels, the last locking late, with recalibration and the wait
// timer of the row.
DPA_PLL_SETUP timed_out(int wait) { return setup(3, false, 2, wait, true, false, 1, {1, 1, 2}, {3, -1, 6}); }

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
    // A port list that leaves pll_locked out: the required input is still
    // connected at top level, so the lock lost at 266, long after the pass
    // ended, sends the machine back to idle and to a new pass.
    {"pll_locked_unlisted", setup(4, true, 3, 1024, false, false, 1, {2, 3, 5, 4}, {3, 2, 4, 1}), {}, {}, {266},
     8, 7, false},
    // 448 channels, more than twice as many as one expression nests: the
    // channels are vectors and the AND or OR of their locks is halved level
    // by level (the last channel's bit passes through the odd level's carry),
    // and the last channel, locking late, still holds the pass back (all
    // channels), or gets a pass of its own (channel by channel).
    {"wide_all_channels",
     setup(448, true, 3, 1024, false, false, 1, last_differs(448, 1, 40), last_differs(448, 1, 3)), {}, {}, {},
     4, 7},
    {"wide_per_channel",
     setup(448, false, 2, 16, false, false, 1, last_differs(448, 1, 120), last_differs(448, 2, 3)), {}, {}, {},
     8, 7},
    // Channel by channel past the nesting bound, with recalibration and the
    // channels' own reset: the channels are taken as vectors there, the
    // registers' clears and the time-out clear included.
    {"wide_recalibrate_per_channel",
     setup(448, false, 2, 12, true, true, 1, last_differs(448, 1, 2), last_differs(448, 2, 4)), {150, 300}, {200},
     {}, 16, 7},
    // A recalibration while a pass runs (the first pass at 20, the second
    // at 115) changes nothing; one in idle (100) runs a second pass: twice
    // the first pass's steps, channel by channel and all channels.
    {"recalibrate_while_busy", setup(3, false, 2, 12, true, false, 1, {1, 1, 2}, {2, 2, 4}), {20, 100, 115}, {}, {},
     8, 7},
    {"recalibrate_all_while_busy", setup(2, true, 2, 1024, true, false, 1, {1, 2}, {2, 1}), {20, 100, 115}, {}, {},
     8, 7},
    // Recalibration channel by channel at every width of the wait timer
    // (1 to 6 bits, its count a power of two and not): channel 1 never
    // locks again and channels 0 and 2 take 3 and 6 clocks, so that the
    // timer runs out on a kicked channel that has not locked, and drops it
    // at that clock and no other, in each of the three passes.
    {"recalibrate_wait_2", timed_out(2), {150, 300}, {}, {}, 12, 7},
    {"recalibrate_wait_3", timed_out(3), {150, 300}, {}, {}, 12, 7},
    {"recalibrate_wait_4", timed_out(4), {150, 300}, {}, {}, 12, 7},
    {"recalibrate_wait_6", timed_out(6), {150, 300}, {}, {}, 12, 7},
    {"recalibrate_wait_8", timed_out(8), {150, 300}, {}, {}, 12, 7},
    {"recalibrate_wait_12", timed_out(12), {150, 300}, {}, {}, 12, 7},
    {"recalibrate_wait_16", timed_out(16), {150, 300}, {}, {}, 12, 7},
    {"recalibrate_wait_24", timed_out(24), {150, 300}, {}, {}, 12, 7},
    {"recalibrate_wait_32", timed_out(32), {150, 300}, {}, {}, 12, 7},
    {"recalibrate_wait_64", timed_out(64), {150, 300}, {}, {}, 12, 7},
};

INSTANTIATE_TEST_SUITE_P(Rows, DpaPllLoop, ::testing::ValuesIn(LOOP_ROWS), RowName());

// A few of the rows again in VHDL: both modes, recalibration, the reset
// term and the port list without pll_locked.
const LOOP_ROW VHDL_LOOP_ROWS[] = {LOOP_ROWS[0], LOOP_ROWS[2], LOOP_ROWS[4],  LOOP_ROWS[6],
                                   LOOP_ROWS[8], LOOP_ROWS[9], LOOP_ROWS[10], LOOP_ROWS[11]};

INSTANTIATE_TEST_SUITE_P(Rows, DpaPllVhdlLoop, ::testing::ValuesIn(VHDL_LOOP_ROWS), RowName());

// Channel by channel at the largest channel count: the channels' registers
// are one block each and their terms vectors, so the file stays small and
// Icarus compiles it and Verilator lints it at once (one always block a
// channel, and a gate a channel in one scope, had taken them hours).
TEST(DpaPllWide, PerChannelControllerOfSixtyFiveThousandChannelsCompilesAndLints)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVCAL_DPA_PLL gen;
    gen.get_inheritable();
    const std::string text = generate_top(
        gen, dir, "wide.v", "DEVICE_FAMILY=Sellan IV,NUMBER_OF_CHANNELS=65535,CALIBRATE_FOR_ALL_CHANNELS=OFF",
        {"pll_phasedone", "pll_scanclk", "pll_locked", "clock", "pll_phaseupdown", "pll_phasestep",
         "pll_phasecounterselect", "dpa_locked"});
    ASSERT_NE(text.find("VALID FILE"), std::string::npos) << ::testing::PrintToString(messages_of(gen));
    EXPECT_LT(text.size(), 200000u);
    hdl_testing::Nesting nesting = hdl_testing::hdl_nesting(text, "//");
    EXPECT_LE(nesting.depth, hdl_testing::MAX_HDL_NESTING) << "line " << nesting.line;
    EXPECT_NE(text.find("always @ ( posedge clock or  negedge pll_being_kicked_clrn)\n"
                        "\t\tif (pll_being_kicked_clrn == 1'b0) pll_being_kicked <= 65535'b0;"),
              std::string::npos);
    EXPECT_NE(text.find("always @ ( posedge clock or  negedge pll_kick_done_clrn)\n"
                        "\t\tif (pll_kick_done_clrn == 1'b0) pll_kick_done <= 65535'b0;"),
              std::string::npos);
    EXPECT_EQ(text.find("pll_being_kicked[1:1]"), std::string::npos);

    std::vector<std::string> sources = cell_models();
    sources.push_back(dir.file("wide.v"));
    auto run = hdl_testing::run_icarus(sources, "wide", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(run);
    EXPECT_TRUE(run.ok) << run.output;
    auto linted = hdl_testing::lint_verilog(sources, {"wide", false, {"MULTIDRIVEN", "UNOPTFLAT"}}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(linted);
    EXPECT_TRUE(linted.ok) << linted.output;
    for (const std::string &warning : linted.warnings)
        EXPECT_NE(warning.find("/models/"), std::string::npos) << warning;
}

}  // namespace test_dpa_pll_behaviour
