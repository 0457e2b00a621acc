// The generated calibration controller in a loop with the test
// reconfiguration port and test buses, in Icarus Verilog, against the
// clock-by-clock reference: its outputs in every clock, the port's access
// log and every channel's registers at the end.
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "mrv_cal_model.h"
#include "tzl_mrv_cal.h"

namespace test_mrv_cal_behaviour {

using mrv_cal_model::ACCESS;
using mrv_cal_model::CHANNEL;
using mrv_cal_model::CONTROLLER;
using mrv_cal_model::CONTROLLER_OUTPUTS;
using mrv_cal_model::ENVIRONMENT;
using mrv_cal_model::ENVIRONMENT_SETUP;

// A channel that calibrates: its registers at power-up and the windows
// (receive levels, then each phase's codes, phase 0 first) in which its
// test-bus bits toggle.
CHANNEL calibrated(unsigned c01, unsigned c02, unsigned rx_low, unsigned rx_high,
                   std::vector<unsigned> phase_windows, unsigned levels = 0)
{
    CHANNEL c;
    c.c01 = c01;
    c.c02 = c02;
    c.c06 = 0x5A5A;
    c.rx_low = rx_low;
    c.rx_high = rx_high;
    for (int k = 0; k < 4; ++k) {
        c.phase_low[k] = phase_windows[static_cast<size_t>(2 * k)];
        c.phase_high[k] = phase_windows[static_cast<size_t>(2 * k + 1)];
    }
    c.levels = levels;
    return c;
}

// A channel that the remap value says is not there.
CHANNEL missing()
{
    CHANNEL c = calibrated(0x1111, 0x2226, 0, 31, {0, 15, 0, 15, 0, 15, 0, 15});
    c.remap = 0xFFF;
    return c;
}

// A channel whose 0xC02 says it takes no calibration (bit 2 clear).
CHANNEL not_calibrated() { return calibrated(0x3333, 0xFFBB, 0, 31, {0, 15, 0, 15, 0, 15, 0, 15}); }

struct LOOP_ROW {
    const char *name;
    int watch_length;
    ENVIRONMENT_SETUP env;
    std::vector<int> reset_at;  // one-clock pulses
    std::vector<int> start_at;
    int cycles;
    int expected_passes;  // passes over all channels that the reference completes
    // Registers that the reference must end with: channel, 0xC01, 0xC06
    // (-1: not checked here).
    std::vector<std::vector<int>> expected_codes;
    // cal_error at the end, channel N-1 first (empty: all clear).
    std::string expected_errors = "";
};

void PrintTo(const LOOP_ROW &row, std::ostream *os) { *os << row.name; }

struct REFERENCE_RUN {
    std::vector<std::string> stim, expected;
    // Every input of the controller in each clock: reset, start,
    // dprio_busy, dprio_datain, remap_addr, testbuses (channel N-1 first).
    std::vector<std::string> inputs;
    std::vector<ACCESS> log;
    std::vector<std::vector<unsigned>> regs;  // per channel: 0xC01, 0xC02, 0xC06
    int passes = 0;
    unsigned final_state = 0;
    bool final_busy = true;
    std::string final_errors;
};

REFERENCE_RUN reference_run(const LOOP_ROW &row)
{
    const int n = static_cast<int>(row.env.channels.size());
    CONTROLLER ctrl(n, row.watch_length);
    ENVIRONMENT env(row.env);
    REFERENCE_RUN run;
    for (int i = 0; i < row.cycles; ++i) {
        CONTROLLER_OUTPUTS out = ctrl.outputs();
        mrv_cal_model::CONTROLLER_INPUTS in = env.inputs(out);
        for (int at : row.reset_at)
            in.reset = in.reset || at == i;
        for (int at : row.start_at)
            in.start = in.start || at == i;
        run.stim.push_back(std::string(in.reset ? "1" : "0") + (in.start ? "1" : "0"));
        run.expected.push_back(out.bits() + out.errors);
        std::string bits = run.stim.back() + (in.dprio_busy ? "1" : "0");
        for (int b = 15; b >= 0; --b)
            bits += (in.datain >> b) & 1 ? '1' : '0';
        for (int b = 11; b >= 0; --b)
            bits += (in.remap >> b) & 1 ? '1' : '0';
        for (int c = n - 1; c >= 0; --c)
            for (int b = 3; b >= 0; --b)
                bits += (in.testbuses[static_cast<size_t>(c)] >> b) & 1 ? '1' : '0';
        run.inputs.push_back(bits);
        const unsigned before = ctrl.state();
        ctrl.clock(in);
        env.clock(out);
        if (before == 12 && ctrl.state() == 0 && !in.reset)
            ++run.passes;
    }
    run.final_state = ctrl.state();
    run.final_busy = ctrl.outputs().busy;
    run.final_errors = ctrl.outputs().errors;
    run.log = env.log();
    for (int c = 0; c < n; ++c)
        run.regs.push_back({env.reg(c, 0xC01), env.reg(c, 0xC02), env.reg(c, 0xC06)});
    return run;
}

std::string lines_of(const std::vector<std::string> &all)
{
    std::string text;
    for (const std::string &line : all)
        text += line + '\n';
    return text;
}

std::string testbench(const LOOP_ROW &row, const std::string &top, const std::string &cfg,
                      const std::string &stim_file, const std::string &expected_file)
{
    const int n = static_cast<int>(row.env.channels.size());
    std::ostringstream tb;
    tb << "`timescale 1ns/1ns\nmodule tb;\n reg clock = 0, reset = 0, start = 0;\n"
       << " wire busy, wren, rden, retain, port_busy;\n wire [15:0] addr, dataout, datain;\n wire [8:0] quad;\n"
       << " wire [11:0] remap;\n wire [" << 4 * n - 1 << ":0] buses;\n"
       << " wire [" << n - 1 << ":0] errs;\n"
       << " reg [1:0] stim [0:" << row.cycles - 1 << "];\n reg [" << 44 + n << ":0] expected [0:" << row.cycles - 1
       << "];\n"
       << " integer i, c, errors = 0;\n"
       << " " << top << " dut(.clock(clock), .reset(reset), .start(start), .transceiver_init(1'b0), .busy(busy),"
       << " .dprio_busy(port_busy), .dprio_datain(datain), .dprio_wren(wren), .dprio_rden(rden),"
       << " .dprio_dataout(dataout), .dprio_addr(addr), .quad_addr(quad), .retain_addr(retain),"
       << " .remap_addr(remap), .testbuses(buses), .cal_error(errs));\n"
       << " mrv_cal_test_env #(.N(" << n << "), .CFG(\"" << cfg << "\"), .LAT_MUL(" << row.env.lat_mul
       << "), .LAT_ADD(" << row.env.lat_add << "), .LAT_MOD(" << row.env.lat_mod << ")) env(.clock(clock),"
       << " .rden(rden), .wren(wren), .retain(retain), .addr(addr), .quad(quad), .dataout(dataout),"
       << " .busy(port_busy), .datain(datain), .remap(remap), .testbuses(buses));\n"
       << " initial begin\n  $readmemb(\"" << stim_file << "\", stim);\n  $readmemb(\"" << expected_file
       << "\", expected);\n"
       << "  for (i = 0; i < " << row.cycles << "; i = i + 1) begin\n"
       << "   {reset, start} = stim[i]; #4;\n"
       << "   if ({busy, wren, rden, retain, addr, quad, dataout, errs} !== expected[i]) begin\n"
       << "    errors = errors + 1;\n"
       << "    if (errors < 8) $display(\"cycle %0d: %b expected %b\", i,"
       << " {busy, wren, rden, retain, addr, quad, dataout, errs}, expected[i]);\n   end\n"
       << "   clock = 1; #5 clock = 0; #1;\n  end\n"
       << "  for (c = 0; c < " << n << "; c = c + 1)\n"
       << "   $display(\"REG %0d %h %h %h\", c, env.cfg[c * 16], env.cfg[c * 16 + 1], env.cfg[c * 16 + 2]);\n"
       << "  if (errors == 0) $display(\"PASS\"); else $display(\"FAIL %0d\", errors);\n  $finish;\n end\nendmodule\n";
    return tb.str();
}

// The LOG and REG lines of a simulation, in the reference's notation.
std::vector<std::string> simulated_lines(const std::string &output, const std::string &key)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + " ", 0) != 0)
            continue;
        std::istringstream words(line.substr(key.size() + 1));
        if (key == "LOG") {
            int kind = 0, channel = 0;
            std::string address, data;
            words >> kind >> channel >> address >> data;
            lines.push_back(std::string(1, "RWK"[kind]) + " " + std::to_string(channel) + " " + address + " " + data);
        } else {
            lines.push_back(line.substr(key.size() + 1));
        }
    }
    return lines;
}

std::string hex_word(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

class MrvCalLoop : public GeneratorRowTest<LOOP_ROW> {};

TEST_P(MrvCalLoop, ControllerFollowsTheReferenceInTheLoop)
{
    const LOOP_ROW &row = GetParam();
    const int n = static_cast<int>(row.env.channels.size());
    REFERENCE_RUN ref = reference_run(row);
    // The reference first: the run does what the row is about.
    EXPECT_EQ(ref.passes, row.expected_passes);
    EXPECT_EQ(ref.final_state, 0u);
    EXPECT_FALSE(ref.final_busy);
    EXPECT_EQ(ref.final_errors, row.expected_errors.empty() ? std::string(static_cast<size_t>(n), '0')
                                                            : row.expected_errors);
    for (const std::vector<int> &codes : row.expected_codes) {
        const std::vector<unsigned> &regs = ref.regs[static_cast<size_t>(codes[0])];
        if (codes[1] >= 0) {
            EXPECT_EQ(regs[0], static_cast<unsigned>(codes[1])) << "0xC01 of channel " << codes[0];
        }
        if (codes[2] >= 0) {
            EXPECT_EQ(regs[2], static_cast<unsigned>(codes[2])) << "0xC06 of channel " << codes[0];
        }
    }
    // The port's view: a write of 0xC02 changes only bit 6 of what was
    // read; a missing channel is never addressed; a channel that takes no
    // calibration is read and not written.
    unsigned last_c02_read = 0;
    int retained = 0;
    for (const ACCESS &a : ref.log) {
        retained += a.kind == 'K';
        const CHANNEL &c = row.env.channels[static_cast<size_t>(a.channel)];
        EXPECT_NE(c.remap, 0xFFFu) << a.text();
        if (a.address == 0xC02 && a.kind == 'R')
            last_c02_read = a.data;
        if (a.address == 0xC02 && a.kind != 'R') {
            EXPECT_EQ((a.data ^ last_c02_read) & ~0x40u, 0u) << a.text();
            EXPECT_NE((c.c02 >> 2) & 1, 0u) << a.text();
        }
    }
    // Consecutive writes of one register go out on retain_addr.
    EXPECT_GT(retained, 0);

    hdl_testing::ScratchDir dir;
    std::string top = std::string("cal_") + row.name;
    TZL_MRV_CAL gen;
    gen.get_inheritable();
    std::string text = generate_top(
        gen, dir, top + ".v",
        "DEVICE_FAMILY=Korvel,NUMBER_OF_CHANNELS=" + std::to_string(n) + ",WATCH_LENGTH=" +
            std::to_string(row.watch_length),
        {"clock", "reset", "start", "transceiver_init", "busy", "dprio_busy", "dprio_datain", "dprio_wren",
         "dprio_rden", "dprio_dataout", "dprio_addr", "quad_addr", "retain_addr", "remap_addr", "testbuses",
         "cal_error"});
    ASSERT_NE(text.find("VALID FILE"), std::string::npos) << ::testing::PrintToString(messages_of(gen));
    ENVIRONMENT env(row.env);
    std::vector<std::string> sources = {
        dir.write("tb.v", testbench(row, top, dir.write("cfg.hex", env.memory_image()),
                                    dir.write("stim.txt", lines_of(ref.stim)),
                                    dir.write("expected.txt", lines_of(ref.expected)))),
        dir.file(top + ".v"), std::string(MRV_CAL_MODELS_DIR) + "/mrv_cal_env.v"};
    auto run = hdl_testing::run_icarus(sources, "tb", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(run);
    EXPECT_TRUE(run.ok && run.output.find("PASS") != std::string::npos) << run.output;
    std::vector<std::string> log;
    for (const ACCESS &a : ref.log)
        log.push_back(a.text());
    EXPECT_EQ(simulated_lines(run.output, "LOG"), log);
    std::vector<std::string> regs;
    for (int c = 0; c < n; ++c) {
        const std::vector<unsigned> &r = ref.regs[static_cast<size_t>(c)];
        regs.push_back(std::to_string(c) + " " + hex_word(r[0]) + " " + hex_word(r[1]) + " " + hex_word(r[2]));
    }
    EXPECT_EQ(simulated_lines(run.output, "REG"), regs);

    // The adder and comparator modules' carry chains run through one bus
    // from cell to cell, which Verilator reports for the whole bus.
    auto linted = hdl_testing::lint_verilog({dir.file(top + ".v")}, {top, false, {"UNOPTFLAT"}}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(linted);
    EXPECT_TRUE(linted.ok && linted.warnings.empty()) << linted.output;
}

ENVIRONMENT_SETUP env(std::vector<CHANNEL> channels, int lat_mul, int lat_add, int lat_mod)
{
    ENVIRONMENT_SETUP e;
    e.channels = std::move(channels);
    e.lat_mul = lat_mul;
    e.lat_add = lat_add;
    e.lat_mod = lat_mod;
    return e;
}

const LOOP_ROW LOOP_ROWS[] = {
    // One channel, every search ending at a midpoint. Receive levels 5 to 9:
    // the walk up toggles at 5, the walk down from 31 at 9, and the search
    // settles on 7, which is written to 0xC01 (field 0x08; the walk's last
    // write was position 9, field 0x06). Phase 0 toggles at codes 2 to 9
    // (positions 0 to 5, 8 and 9: midpoint 4, code 3), phase 90 at codes 5
    // and 6 (positions 2 and 1: code 6), phase 180 at positions 12 to 14
    // (13), phase 270 at code 0 (position 7, code 0).
    {"one_channel", 2, env({calibrated(0xAFFD, 0x1234, 5, 9, {2, 9, 5, 6, 12, 14, 0, 0})}, 1, 0, 1), {}, {},
     1400, 1, {{0, 0xA845, 0x36D0}}},
    // Four channels in quad 0 with a port of varying latency. Channel 0's
    // phases 0 and 180 toggle together at position 3 of the span corner,
    // which ends the receive search at position 0; channel 1 is missing;
    // channel 2 takes no calibration; channel 3's receive walk and phase 0
    // walk reach their tops without a toggle (receive position 31, field
    // 0xF0; phase 0 ends at position 0, code 7).
    {"four_channels", 3,
     env({calibrated(0x0000, 0x0004, 20, 25, {4, 4, 8, 12, 4, 4, 0, 3}), missing(), not_calibrated(),
          calibrated(0xFFFF, 0xFFBF, 40, 50, {1, 0, 9, 11, 6, 7, 12, 15}, 0xA)},
         3, 1, 4),
     {}, {}, 3400, 1, {{0, 0x0078, -1}, {3, 0xFF87, -1}}, "1000"},
    // Five channels (channel 4 is quad 1, position 0), most of them
    // missing: a reset in the middle of the first pass, the pass that
    // follows it by itself, a start while busy (no effect) and a start in
    // idle that runs a third pass.
    {"reset_and_start", 5,
     env({missing(), not_calibrated(), missing(), missing(),
          calibrated(0x1234, 0x8004, 0, 0, {7, 8, 7, 8, 7, 8, 7, 8})},
         2, 0, 3),
     {40}, {120, 900}, 1400, 2, {{4, 0x107C, 0x3333}}},
    // The default window of 100 clocks, on a channel whose searches end
    // soon: phases 0 and 180 toggle together at the start of the span
    // corner (receive position 0); the phases then walk down from 15 to
    // positions 9, 12, 15 and 10 (midpoints 4, 6, 7, 5: codes 3, 1, 0, 2).
    {"default_window", 100, env({calibrated(0x0123, 0x0044, 30, 31, {7, 9, 7, 12, 7, 15, 6, 10})}, 2, 1, 2), {}, {},
     1500, 1, {{0, 0x0078 | 0x0003, 0x3102}}},
    // Two channels, both receive searches ending at a midpoint, with a port
    // of varying latency. Channel 0: receive levels 6 to 13 settle on 9
    // (field 0x06; the walk ends at 13), phases on positions 10, 3, 11 and
    // 14 (codes 10, 4, 11, 14). Channel 1: receive levels 20 to 27 settle on
    // 23 (field 0x70; the walk ends at 27), phases on positions 12, 1, 5 and
    // 10 (codes 12, 6, 2, 10). Phases 90 and 270 never stand at code 8
    // together, so the receive code written does not move the phase
    // searches. The write of 0xC06 after the settled 0xC01 goes out on
    // dprio_wren: a write through retain_addr would land in 0xC01.
    {"two_midpoints", 3,
     env({calibrated(0x8003, 0x0004, 6, 13, {10, 11, 3, 4, 9, 13, 14, 15}),
          calibrated(0x07FF, 0x1234, 20, 27, {12, 13, 6, 6, 1, 2, 9, 12})},
         2, 1, 3),
     {}, {}, 3600, 1, {{0, 0x8033, 0xA4BE}, {1, 0x0387, 0xC62A}}},
    // Two channels whose test buses never toggle: every search ends at its
    // end without a toggle and cal_error marks both; the start of a second
    // pass clears the marks until its searches end again.
    {"never_toggles", 2,
     env({calibrated(0x1111, 0x0004, 40, 50, {1, 0, 1, 0, 1, 0, 1, 0}),
          calibrated(0x2222, 0x0004, 40, 50, {1, 0, 1, 0, 1, 0, 1, 0}, 0x5)},
         1, 0, 1),
     {}, {2800}, 5600, 2, {}, "11"},
};

INSTANTIATE_TEST_SUITE_P(Rows, MrvCalLoop, ::testing::ValuesIn(LOOP_ROWS), RowName());

// The VHDL of a row's controller in GHDL, fed in every clock with the
// inputs that the environment gave the reference, its outputs compared
// with the reference's. The testbench also follows the writes that the
// port accepts (a write through retain_addr goes to the register accessed
// last) and prints each channel's last 0xC01 and 0xC06 data as
// "FINAL channel C01|C06 bits".
std::string vhdl_testbench(const LOOP_ROW &row, const std::string &top, const std::string &vectors)
{
    const int n = static_cast<int>(row.env.channels.size());
    const int in_width = 3 + 16 + 12 + 4 * n;
    std::ostringstream tb;
    tb << "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\nuse std.textio.all;\n"
       << "entity tb is\nend tb;\narchitecture sim of tb is\n"
       << " type words is array (0 to " << n - 1 << ") of std_logic_vector(15 downto 0);\n"
       << " type flags is array (0 to " << n - 1 << ") of boolean;\n"
       << " signal clock, reset, start, transceiver_init, busy, wren, rden, retain, port_busy : std_logic := '0';\n"
       << " signal addr, dataout, datain : std_logic_vector(15 downto 0) := (others => '0');\n"
       << " signal quad : std_logic_vector(8 downto 0);\n signal remap : std_logic_vector(11 downto 0);\n"
       << " signal buses : std_logic_vector(" << 4 * n - 1 << " downto 0);\n"
       << " signal errs : std_logic_vector(" << n - 1 << " downto 0);\n"
       << " function bit_of(c : character) return std_logic is\n begin\n"
       << "  if c = '1' then return '1'; else return '0'; end if;\n end function;\n"
       << " function char_of(b : std_logic) return character is\n begin\n"
       << "  case b is when '1' => return '1'; when '0' => return '0'; when others => return 'X'; end case;\n"
       << " end function;\nbegin\n"
       << " dut: entity work." << top << " port map (clock => clock, reset => reset, start => start,"
       << " transceiver_init => transceiver_init, busy => busy, dprio_busy => port_busy, dprio_datain => datain,"
       << " dprio_wren => wren, dprio_rden => rden, dprio_dataout => dataout, dprio_addr => addr,"
       << " quad_addr => quad, retain_addr => retain, remap_addr => remap, testbuses => buses, cal_error => errs);\n"
       << " process\n  file vectors : text open read_mode is \"" << vectors << "\";\n  variable l : line;\n"
       << "  variable stim : string(1 to " << in_width << ");\n  variable expected, got : string(1 to " << 45 + n
       << ");\n"
       << "  variable gap : character;\n  variable errors, cycle : integer := 0;\n"
       << "  variable c01, c06 : words;\n  variable has01, has06 : flags := (others => false);\n"
       << "  variable ch, last_ch : integer := 0;\n  variable chv : std_logic_vector(7 downto 0);\n"
       << "  variable a, last_a : std_logic_vector(11 downto 0) := (others => '0');\n begin\n"
       << "  while not endfile(vectors) loop\n   readline(vectors, l); read(l, stim); read(l, gap); read(l, expected);\n"
       << "   reset <= bit_of(stim(1)); start <= bit_of(stim(2)); port_busy <= bit_of(stim(3));\n"
       << "   for k in 0 to 15 loop datain(15 - k) <= bit_of(stim(4 + k)); end loop;\n"
       << "   for k in 0 to 11 loop remap(11 - k) <= bit_of(stim(20 + k)); end loop;\n"
       << "   for k in 0 to " << 4 * n - 1 << " loop buses(" << 4 * n - 1 << " - k) <= bit_of(stim(32 + k)); end loop;\n"
       << "   wait for 4 ns;\n"
       << "   got(1) := char_of(busy); got(2) := char_of(wren); got(3) := char_of(rden); got(4) := char_of(retain);\n"
       << "   for k in 0 to 15 loop got(5 + k) := char_of(addr(15 - k)); end loop;\n"
       << "   for k in 0 to 8 loop got(21 + k) := char_of(quad(8 - k)); end loop;\n"
       << "   for k in 0 to 15 loop got(30 + k) := char_of(dataout(15 - k)); end loop;\n"
       << "   for k in 0 to " << n - 1 << " loop got(46 + k) := char_of(errs(" << n - 1 << " - k)); end loop;\n"
       << "   if got /= expected then\n    errors := errors + 1;\n"
       << "    if errors < 8 then report \"cycle \" & integer'image(cycle) & \": \" & got & \" expected \" &"
       << " expected; end if;\n   end if;\n"
       << "   if port_busy = '0' and (rden = '1' or wren = '1' or retain = '1') then\n"
       << "    if retain = '1' then ch := last_ch; a := last_a;\n"
       << "    else chv := quad(5 downto 0) & addr(13 downto 12); ch := to_integer(unsigned(chv));"
       << " a := addr(11 downto 0); end if;\n"
       << "    last_ch := ch; last_a := a;\n"
       << "    if rden = '0' and ch < " << n << " then\n"
       << "     if a = x\"C01\" then c01(ch) := dataout; has01(ch) := true; end if;\n"
       << "     if a = x\"C06\" then c06(ch) := dataout; has06(ch) := true; end if;\n"
       << "    end if;\n   end if;\n"
       << "   clock <= '1'; wait for 5 ns; clock <= '0'; wait for 1 ns; cycle := cycle + 1;\n  end loop;\n"
       << "  for c in 0 to " << n - 1 << " loop\n"
       << "   if has01(c) then write(l, string'(\"FINAL \")); write(l, c); write(l, string'(\" C01 \"));\n"
       << "    for k in 15 downto 0 loop write(l, char_of(c01(c)(k))); end loop; writeline(output, l); end if;\n"
       << "   if has06(c) then write(l, string'(\"FINAL \")); write(l, c); write(l, string'(\" C06 \"));\n"
       << "    for k in 15 downto 0 loop write(l, char_of(c06(c)(k))); end loop; writeline(output, l); end if;\n"
       << "  end loop;\n"
       << "  if errors = 0 then report \"PASS\"; else report \"FAIL \" & integer'image(errors); end if;\n"
       << "  wait;\n end process;\nend sim;\n";
    return tb.str();
}

class MrvCalVhdl : public GeneratorRowTest<LOOP_ROW> {};

TEST_P(MrvCalVhdl, ControllerFollowsTheReferenceInGhdl)
{
    const LOOP_ROW &row = GetParam();
    const int n = static_cast<int>(row.env.channels.size());
    REFERENCE_RUN ref = reference_run(row);
    hdl_testing::ScratchDir dir;
    std::string top = std::string("cal_") + row.name;
    TZL_MRV_CAL gen;
    gen.get_inheritable();
    std::string text = generate_top(
        gen, dir, top + ".vhd",
        "DEVICE_FAMILY=Korvel,TZL_HDL_LANGUAGE=VHDL,NUMBER_OF_CHANNELS=" + std::to_string(n) + ",WATCH_LENGTH=" +
            std::to_string(row.watch_length),
        {"clock", "reset", "start", "transceiver_init", "busy", "dprio_busy", "dprio_datain", "dprio_wren",
         "dprio_rden", "dprio_dataout", "dprio_addr", "quad_addr", "retain_addr", "remap_addr", "testbuses",
         "cal_error"});
    ASSERT_NE(text.find("VALID FILE"), std::string::npos) << ::testing::PrintToString(messages_of(gen));
    std::string vectors;
    for (size_t i = 0; i < ref.inputs.size(); ++i)
        vectors += ref.inputs[i] + " " + ref.expected[i] + "\n";
    hdl_testing::Tools tools;
    tools.vhdl_libraries = {
        {"morvane_pm", {std::string(SUITE_SOURCE_DIR) + "/outside/tzl_korvel/tests/models/morvane_pm_components.vhd"}}};
    auto run = hdl_testing::run_ghdl(
        {dir.file(top + ".vhd"), dir.write("tb.vhd", vhdl_testbench(row, top, dir.write("vectors.txt", vectors)))},
        "tb", dir.path(), tools);
    HDL_TESTING_SKIP_IF_MISSING(run);
    EXPECT_TRUE(run.ok && run.output.find("PASS") != std::string::npos) << run.output;

    // The last data written to 0xC01 and 0xC06 of each channel: as in the
    // reference's log, and the settled codes that the row expects.
    std::map<std::string, std::string> finals, logged;
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line.substr(std::min(line.size(), line.find("FINAL "))));
        std::string key, channel, address, bits;
        if (words >> key >> channel >> address >> bits && key == "FINAL")
            finals[channel + " " + address] = hex_word(static_cast<unsigned>(std::stoul(bits, nullptr, 2)));
    }
    for (const ACCESS &a : ref.log)
        if (a.kind != 'R' && (a.address == 0xC01 || a.address == 0xC06))
            logged[std::to_string(a.channel) + (a.address == 0xC01 ? " C01" : " C06")] = hex_word(a.data);
    EXPECT_EQ(finals, logged);
    for (const std::vector<int> &codes : row.expected_codes) {
        if (codes[1] >= 0) {
            EXPECT_EQ(finals[std::to_string(codes[0]) + " C01"], hex_word(static_cast<unsigned>(codes[1])))
                << "0xC01 of channel " << codes[0];
        }
        if (codes[2] >= 0) {
            EXPECT_EQ(finals[std::to_string(codes[0]) + " C06"], hex_word(static_cast<unsigned>(codes[2])))
                << "0xC06 of channel " << codes[0];
        }
    }
}

// One channel (a one-bit channel number), four channels of which the last
// ends its searches in error, the five-channel row with reset, start and a
// port of varying latency, and two channels settling on midpoints.
const LOOP_ROW VHDL_ROWS[] = {LOOP_ROWS[0], LOOP_ROWS[1], LOOP_ROWS[2], LOOP_ROWS[4]};

INSTANTIATE_TEST_SUITE_P(Rows, MrvCalVhdl, ::testing::ValuesIn(VHDL_ROWS), RowName());

}  // namespace test_mrv_cal_behaviour
