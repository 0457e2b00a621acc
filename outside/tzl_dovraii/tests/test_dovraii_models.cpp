// The simulation models of the Dovra II cells, alone in Icarus and GHDL:
// a preloaded word read through both registers, programming (which only
// clears bits) and erasing each sector with the busy time, the address
// step, the oscillator and the pad.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"

namespace {

// Gives the path of a model in the source tree; the benches themselves are written to the scratch
// directory.
std::string model(const std::string &name) { return std::string(TEST_SOURCE_DIR) + "/tests/models/" + name; }

// Word 5 and word 300 preloaded, the rest blank.
const char *const VERILOG_BENCH = R"(
`timescale 1 ns / 1 ps
module tb;
	reg prog = 0, erase = 0, oscena = 1, arclk = 0, arshft = 1, ardin = 0, drclk = 0, drshft = 1, drdin = 0;
	wire busy, osc, drdout, bgpbusy;
	reg [15:0] word;
	integer i, failures;
	realtime t0, t1;
	dovraii_ufm #(.program_time(2000), .erase_time(3000), .mem_init({{(511 - 300) * 16{1'b1}}, 16'h1234,
		{(299 - 5) * 16{1'b1}}, 16'hA5C3, {5 * 16{1'b1}}})) ufm (.prog(prog), .erase(erase),
		.oscena(oscena), .arclk(arclk), .arshft(arshft), .ardin(ardin), .drclk(drclk), .drshft(drshft),
		.drdin(drdin), .busy(busy), .osc(osc), .drdout(drdout), .bgpbusy(bgpbusy));

	task pulse_ar; begin #10 arclk = 1; #10 arclk = 0; end endtask
	task pulse_dr; begin #10 drclk = 1; #10 drclk = 0; end endtask
	task set_address(input [8:0] a); begin
		arshft = 1;
		for (i = 8; i >= 0; i = i - 1) begin ardin = a[i]; pulse_ar; end
	end endtask
	task read_word(output [15:0] w); begin
		drshft = 0; pulse_dr; drshft = 1;
		for (i = 15; i >= 0; i = i - 1) begin w[i] = drdout; drdin = 0; pulse_dr; end
	end endtask
	task write_register(input [15:0] w); begin
		drshft = 1;
		for (i = 15; i >= 0; i = i - 1) begin drdin = w[i]; pulse_dr; end
	end endtask
	task expect_word(input [8:0] a, input [15:0] w); begin
		set_address(a); read_word(word);
		if (word !== w) begin $display("FAIL word %0d is %h, expected %h", a, word, w); failures = failures + 1; end
	end endtask
	task wait_busy(input real expected); begin
		t0 = $realtime;
		if (busy !== 1'b1) begin $display("FAIL busy did not rise"); failures = failures + 1; end
		@(negedge busy); t1 = $realtime;
		if (t1 - t0 != expected) begin $display("FAIL busy lasted %0t", t1 - t0); failures = failures + 1; end
	end endtask

	initial begin
		failures = 0;
		#1;
		expect_word(5, 16'hA5C3);
		expect_word(300, 16'h1234);
		expect_word(6, 16'hFFFF);
		// Stepping up from 4 reaches the preloaded word 5.
		set_address(4); arshft = 0; pulse_ar; arshft = 1; read_word(word);
		if (word !== 16'hA5C3) begin $display("FAIL step gave %h", word); failures = failures + 1; end
		// Programming clears bits only.
		set_address(7); write_register(16'h0F0F);
		#5 prog = 1; #1 wait_busy(2000.0 - 1.0); prog = 0;
		expect_word(7, 16'h0F0F);
		set_address(7); write_register(16'hFF00);
		#5 prog = 1; #1 wait_busy(2000.0 - 1.0); prog = 0;
		expect_word(7, 16'h0F00);
		// Erasing sector 1 leaves sector 0 alone, and the other way round.
		set_address(300);
		#5 erase = 1; #1 wait_busy(3000.0 - 1.0); erase = 0;
		expect_word(300, 16'hFFFF);
		expect_word(5, 16'hA5C3);
		expect_word(7, 16'h0F00);
		set_address(5);
		#5 erase = 1; #1 wait_busy(3000.0 - 1.0); erase = 0;
		expect_word(5, 16'hFFFF);
		expect_word(7, 16'hFFFF);
		// The oscillator: 180 ns period while enabled, low when not.
		@(posedge osc); t0 = $realtime; @(posedge osc); t1 = $realtime;
		if (t1 - t0 != 180.0) begin $display("FAIL oscillator period %0t", t1 - t0); failures = failures + 1; end
		oscena = 0; #200;
		repeat (5) begin #100 if (osc !== 1'b0) begin $display("FAIL osc runs while disabled"); failures = failures + 1; end end
		oscena = 1; #400;
		if (osc === 1'b0 && $realtime - t1 > 0) begin @(posedge osc); end
		// bgpbusy is the testbench's.
		if (bgpbusy !== 1'b0) begin $display("FAIL bgpbusy not low"); failures = failures + 1; end
		ufm.bgp_hold = 1; #1;
		if (bgpbusy !== 1'b1) begin $display("FAIL bgpbusy not raised"); failures = failures + 1; end
		if (failures == 0) $display("DONE");
		$finish;
	end
endmodule

module pad_tb;
	reg datain = 0, oe = 0;
	wire pad, pad_od, combout, combout_od;
	pullup (pad_od);
	dovraii_io io (.datain(datain), .oe(oe), .padio(pad), .combout(combout));
	dovraii_io #(.open_drain_output("true")) io_od (.datain(datain), .oe(oe), .padio(pad_od), .combout(combout_od));
	initial begin
		#1 if (pad !== 1'bz || pad_od !== 1'b1) $display("FAIL pad driven while not enabled");
		oe = 1; datain = 1; #1 if (pad !== 1'b1 || combout !== 1'b1 || pad_od !== 1'b1) $display("FAIL pad high");
		datain = 0; #1 if (pad !== 1'b0 || combout_od !== 1'b0) $display("FAIL pad low");
		$display("DONE");
	end
endmodule
)";

// The preload lists word 511 first: 211 blank words, word 300, 294 blank words, word 5 and 5 blank
// words make the 8192 bits. Addresses go in as 9 bits and data as 16, top bit first. Programming
// FF00 over 0F0F must leave 0F00, since bits can only be cleared. The busy time is taken from 1 ns
// after the request, hence 1999 ns for a program time of 2000. Erasing at address 300 must blank
// word 300 but keep words 5 and 7; erasing at address 5 then blanks those two.
TEST(DovraiiModels, FlashBlockReadsProgramsAndErasesInIcarus)
{
    hdl_testing::ScratchDir dir;
    std::string bench = dir.write("tb.v", VERILOG_BENCH);
    // Both benches sit in one text and the top name picks the one to run, so each is judged on its
    // own output.
    for (const char *top : {"tb", "pad_tb"}) {
        auto result = hdl_testing::run_icarus({model("dovraii_cells.v"), bench}, top, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(bench_passed(result));
    }
}

// A program or erase that rises while the block is busy, or busy on its
// own, is reported and not carried out.
const char *const REFUSE_BENCH = R"(
`timescale 1 ns / 1 ps
module refuse_tb;
	reg prog = 0, erase = 0, oscena = 1, arclk = 0, arshft = 1, ardin = 0, drclk = 0, drshft = 1, drdin = 0;
	wire busy, osc, drdout, bgpbusy;
	dovraii_ufm #(.program_time(2000), .erase_time(3000), .mem_init({8192{1'b1}})) ufm (.prog(prog),
		.erase(erase), .oscena(oscena), .arclk(arclk), .arshft(arshft), .ardin(ardin), .drclk(drclk),
		.drshft(drshft), .drdin(drdin), .busy(busy), .osc(osc), .drdout(drdout), .bgpbusy(bgpbusy));
	initial begin
		ufm.dr = 16'h0000;
		prog = 1; #10;
		erase = 1; #10 erase = 0;              // while busy programming
		@(negedge busy); prog = 0; #10;
		if (ufm.mem[0] !== 16'h0000) $display("word 0 not programmed");
		if (ufm.mem[256] !== 16'hffff) $display("an erase was carried out");
		ufm.mem[0] = 16'h1234;
		ufm.bgp_hold = 1; #10;
		erase = 1; #10 erase = 0;              // while busy on its own
		prog = 1; #10 prog = 0;
		ufm.bgp_hold = 0; #5000;
		if (ufm.mem[0] !== 16'h1234 || busy !== 1'b0) $display("carried out while busy on its own");
		$display("END");
		$finish;
	end
endmodule
)";

// Three requests must be refused: an erase 10 ns into a 2000 ns program, then an erase and a
// program while bgp_hold is 1. The address register is never loaded here, and the bench expects
// word 0 to be the one programmed. Before the last two requests word 0 is set to 1234: an erase
// would turn it into FFFF and a program with the zero data register into 0000, so finding 1234
// rules out both. The wait of 5000 ns is longer than either operation, so one that started late
// would show as well.
TEST(DovraiiModels, RequestsWhileBusyAreReportedAndNotCarriedOut)
{
    hdl_testing::ScratchDir dir;
    std::string bench = dir.write("refuse.v", REFUSE_BENCH);
    auto result = hdl_testing::run_icarus({model("dovraii_cells.v"), bench}, "refuse_tb", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    // A failed run stops the test here, with the simulator's output as the message, before that
    // output is taken apart.
    ASSERT_TRUE(result.ok) << result.output;
    std::vector<std::string> lines;
    std::istringstream in(result.output);
    // Keeps the model's FAIL lines and also the bench's own complaints, which contain "carried" or
    // "programmed" but not FAIL; any of those makes the list differ from the expected one. The
    // text from " (busy" on is cut off; where it does not occur, find gives npos and substr keeps
    // the whole line.
    for (std::string line; std::getline(in, line);)
        if (line.find("FAIL") != std::string::npos || line.find("carried") != std::string::npos ||
            line.find("programmed") != std::string::npos)
            lines.push_back(line.substr(0, line.find(" (busy")));
    // The comparison covers order and number: the first erase is refused during programming, the
    // second erase and the program under bgp_hold. A request reported twice or not at all fails
    // too.
    EXPECT_EQ(lines, (std::vector<std::string>{"FAIL erase rises while the flash block is busy",
                                               "FAIL erase rises while the flash block is busy",
                                               "FAIL program rises while the flash block is busy"}))
        << result.output;
    // END is the bench's last message, so a run that stopped early after the three reports does
    // not pass.
    EXPECT_NE(result.output.find("END"), std::string::npos) << result.output;
}

// Word n of the preload occupies bits 16 * n + 15 down to 16 * n, so word 5 is bits 95 to 80.
// Every check has severity failure, and DONE is reported only after the last of them. An erase
// acts on the sector of the address loaded last: the first follows a read of word 300 and clears
// sector 1, the second follows a read of word 7 and clears sector 0. Moving a read across an erase
// therefore changes which sector is cleared. read_word samples drdout 1 ns after the clock falls
// and before the next rising edge, so each bit is taken before it is shifted away.
const char *const VHDL_BENCH = R"(
LIBRARY ieee;
USE ieee.std_logic_1164.all;
LIBRARY dovraii;
USE dovraii.dovraii_components.all;

ENTITY tb IS
END tb;

ARCHITECTURE bench OF tb IS
	FUNCTION content RETURN STD_LOGIC_VECTOR IS
		VARIABLE c : STD_LOGIC_VECTOR(8191 DOWNTO 0) := (OTHERS => '1');
	BEGIN
		c(16 * 5 + 15 DOWNTO 16 * 5) := X"A5C3";
		c(16 * 300 + 15 DOWNTO 16 * 300) := X"1234";
		RETURN c;
	END FUNCTION;
	SIGNAL prog, erase, arclk, ardin, drclk, drdin : STD_LOGIC := '0';
	SIGNAL oscena, arshft, drshft : STD_LOGIC := '1';
	SIGNAL busy, osc, drdout, bgpbusy : STD_LOGIC;
BEGIN
	ufm : dovraii_ufm
		GENERIC MAP (program_time => 2000, erase_time => 3000, mem_init => content)
		PORT MAP (prog => prog, erase => erase, oscena => oscena, arclk => arclk, arshft => arshft,
		          ardin => ardin, drclk => drclk, drshft => drshft, drdin => drdin, busy => busy, osc => osc,
		          drdout => drdout, bgpbusy => bgpbusy);

	PROCESS
		VARIABLE w : STD_LOGIC_VECTOR(15 DOWNTO 0);
		VARIABLE t0 : TIME;
		PROCEDURE set_address(a : STD_LOGIC_VECTOR(8 DOWNTO 0)) IS
		BEGIN
			arshft <= '1';
			FOR i IN 8 DOWNTO 0 LOOP
				ardin <= a(i); WAIT FOR 10 ns; arclk <= '1'; WAIT FOR 10 ns; arclk <= '0';
			END LOOP;
		END PROCEDURE;
		PROCEDURE read_word IS
		BEGIN
			drshft <= '0'; WAIT FOR 10 ns; drclk <= '1'; WAIT FOR 10 ns; drclk <= '0'; drshft <= '1';
			FOR i IN 15 DOWNTO 0 LOOP
				WAIT FOR 1 ns; w(i) := drdout; WAIT FOR 9 ns; drclk <= '1'; WAIT FOR 10 ns; drclk <= '0';
			END LOOP;
		END PROCEDURE;
		PROCEDURE write_register(v : STD_LOGIC_VECTOR(15 DOWNTO 0)) IS
		BEGIN
			drshft <= '1';
			FOR i IN 15 DOWNTO 0 LOOP
				drdin <= v(i); WAIT FOR 10 ns; drclk <= '1'; WAIT FOR 10 ns; drclk <= '0';
			END LOOP;
		END PROCEDURE;
	BEGIN
		WAIT FOR 1 ns;
		set_address("000000101"); read_word;
		ASSERT w = X"A5C3" REPORT "FAIL preloaded word" SEVERITY failure;
		set_address("000000111"); write_register(X"0F0F");
		prog <= '1'; WAIT FOR 1 ns; t0 := now;
		ASSERT busy = '1' REPORT "FAIL busy did not rise" SEVERITY failure;
		WAIT UNTIL busy = '0';
		ASSERT now - t0 = 1999 ns REPORT "FAIL program time" SEVERITY failure;
		prog <= '0';
		set_address("000000111"); read_word;
		ASSERT w = X"0F0F" REPORT "FAIL programmed word" SEVERITY failure;
		set_address("100101100"); read_word;
		ASSERT w = X"1234" REPORT "FAIL word 300" SEVERITY failure;
		erase <= '1'; WAIT FOR 1 ns; t0 := now;
		WAIT UNTIL busy = '0';
		ASSERT now - t0 = 2999 ns REPORT "FAIL erase time" SEVERITY failure;
		erase <= '0';
		set_address("100101100"); read_word;
		ASSERT w = X"FFFF" REPORT "FAIL sector 1 not erased" SEVERITY failure;
		set_address("000000111"); read_word;
		ASSERT w = X"0F0F" REPORT "FAIL sector 0 erased" SEVERITY failure;
		erase <= '1'; WAIT FOR 1 ns; WAIT UNTIL busy = '0'; erase <= '0';
		set_address("000000101"); read_word;
		ASSERT w = X"FFFF" REPORT "FAIL sector 0 not erased" SEVERITY failure;
		ufm_bgpbusy_drive <= '1'; WAIT FOR 1 ns;
		ASSERT bgpbusy = '1' REPORT "FAIL bgpbusy" SEVERITY failure;
		oscena <= '0'; WAIT FOR 200 ns;
		FOR i IN 1 TO 5 LOOP
			WAIT FOR 100 ns;
			ASSERT osc = '0' REPORT "FAIL osc runs while disabled" SEVERITY failure;
		END LOOP;
		REPORT "DONE";
		WAIT;
	END PROCESS;
END bench;
)";

// Follows the Icarus test on the VHDL models, so a change to the shared behaviour has to be made
// in both benches. The address step, programming over a programmed word, the oscillator period and
// the pad are checked in Verilog only.
TEST(DovraiiModels, FlashBlockReadsProgramsAndErasesInGhdl)
{
    hdl_testing::ScratchDir dir;
    std::string bench = dir.write("tb.vhd", VHDL_BENCH);
    hdl_testing::Tools tools;
    // The bench names the library dovraii in its USE clause, so the package and the cells have to
    // be compiled into a library of that name and not into the bench's own.
    tools.vhdl_libraries = {{"dovraii", {model("dovraii_components.vhd"), model("dovraii_cells.vhd")}}};
    // The bench's waits add up to about 12 us, 8 of them busy time, well within the 100us given
    // here.
    auto result = hdl_testing::run_ghdl({bench}, "tb", dir.path(), tools, "100us");
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(bench_passed(result));
}

}  // namespace
