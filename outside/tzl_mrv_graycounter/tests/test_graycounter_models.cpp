// The Gray-code counter models in Icarus and GHDL, widths 2 to 6 side by
// side against a count kept by the testbench: q is n XOR n/2 of the enabled
// clock edges, changes once per edge, holds while cnt_en is 0, wraps past
// its top, clears at once on aclr and at an enabled edge on sclr.
#include <string>

#include <gtest/gtest.h>

#include "generator_testing.h"

namespace {

// Full path of a model file, which still resolves when the simulator runs in the scratch
// directory.
std::string model(const std::string &name) { return std::string(TEST_SOURCE_DIR) + "/tests/models/" + name; }

// Steps where step % 7 is 3 are idle, 21 of the 150, so n ends at 129 and the 6-bit counter has
// wrapped twice (129 = 2 * 64 + 1). The change counters are zeroed after the first check because
// settling from x can trigger them too; at the end both must equal n. Then an edge under aclr must
// not count, five edges give n = 5, sclr with cnt_en 0 must leave that 5, and sclr with cnt_en 1
// must clear rather than count. DONE needs failures to be 0.
const char *const VERILOG_BENCH = R"(
`timescale 1 ns / 1 ps
module tb;
	reg clock = 0, cnt_en = 1, aclr = 0, sclr = 0;
	wire [1:0] q2; wire [2:0] q3; wire [3:0] q4; wire [4:0] q5; wire [5:0] q6;
	integer n, step, failures, changes4 = 0, changes6 = 0;
	// One change of q per enabled edge: a decode of a count must not see
	// passing codes within a time step.
	always @(q4) changes4 = changes4 + 1;
	always @(q6) changes6 = changes6 + 1;
	mrv_graycounter #(.width(2)) c2 (.clock(clock), .cnt_en(cnt_en), .aclr(aclr), .sclr(sclr), .q(q2));
	mrv_graycounter #(.width(3)) c3 (.clock(clock), .cnt_en(cnt_en), .aclr(aclr), .sclr(sclr), .q(q3));
	mrv_graycounter #(.width(4)) c4 (.clock(clock), .cnt_en(cnt_en), .aclr(aclr), .sclr(sclr), .q(q4));
	mrv_graycounter #(.width(5)) c5 (.clock(clock), .cnt_en(cnt_en), .aclr(aclr), .sclr(sclr), .q(q5));
	mrv_graycounter #(.width(6)) c6 (.clock(clock), .cnt_en(cnt_en), .aclr(aclr), .sclr(sclr), .q(q6));
	function [5:0] gray(input integer k); gray = k ^ (k >> 1); endfunction
	task check; begin
		if (q2 !== gray(n % 4) || q3 !== gray(n % 8) || q4 !== gray(n % 16) || q5 !== gray(n % 32) ||
		    q6 !== gray(n % 64)) begin
			$display("FAIL n=%0d: %b %b %b %b %b", n, q2, q3, q4, q5, q6); failures = failures + 1;
		end
	end endtask
	task tick; begin #5 clock = 1; #5 clock = 0; end endtask
	initial begin
		failures = 0; n = 0;
		#1 check;
		changes4 = 0; changes6 = 0;
		for (step = 0; step < 150; step = step + 1) begin
			cnt_en = (step % 7) != 3;
			tick;
			if (cnt_en) n = n + 1;
			#1 check;
		end
		if (changes4 !== n || changes6 !== n) begin
			$display("FAIL %0d and %0d changes of q over %0d edges", changes4, changes6, n); failures = failures + 1;
		end
		cnt_en = 1;
		aclr = 1; #1 n = 0; check;
		tick; #1 check;
		aclr = 0;
		repeat (5) begin tick; n = n + 1; end
		#1 check;
		sclr = 1; cnt_en = 0; tick; #1 check;
		cnt_en = 1; tick; n = 0; #1 check;
		if (failures == 0) $display("DONE");
		$finish;
	end
endmodule
)";

TEST(GrayCounterModels, CountsInGrayCodeInIcarus)
{
    hdl_testing::ScratchDir dir;
    std::string bench = dir.write("tb.v", VERILOG_BENCH);
    auto result = hdl_testing::run_icarus({model("mrv_graycounter.v"), bench}, "tb", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(bench_passed(result));
}

// The procedure check reduces n to w bits before coding it: n = 13 at width 3 gives k = 5 and g =
// 5 XOR 2 = 7, binary 111. It compares the low w bits alone, since a counter drives no more of its
// row of q. A mismatch has severity failure, which ends the run, so DONE is reached only if the
// checks before it passed. After the sclr clear this bench also releases sclr and expects the
// count to go on to 1.
const char *const VHDL_BENCH = R"(
LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE ieee.numeric_std.all;
LIBRARY graycounter;
USE graycounter.graycounter_components.all;

ENTITY tb IS
END tb;

ARCHITECTURE bench OF tb IS
	TYPE outputs_t IS ARRAY (2 TO 6) OF STD_LOGIC_VECTOR(5 DOWNTO 0);
	SIGNAL clock, aclr, sclr : STD_LOGIC := '0';
	SIGNAL cnt_en : STD_LOGIC := '1';
	SIGNAL q : outputs_t := (OTHERS => (OTHERS => '0'));
BEGIN
	counters : FOR w IN 2 TO 6 GENERATE
		c : mrv_graycounter GENERIC MAP (width => w)
			PORT MAP (clock => clock, cnt_en => cnt_en, aclr => aclr, sclr => sclr, q => q(w)(w - 1 DOWNTO 0));
	END GENERATE;

	PROCESS
		VARIABLE n : INTEGER := 0;
		PROCEDURE check IS
			VARIABLE k : UNSIGNED(5 DOWNTO 0);
			VARIABLE g : STD_LOGIC_VECTOR(5 DOWNTO 0);
		BEGIN
			FOR w IN 2 TO 6 LOOP
				k := to_unsigned(n MOD 2 ** w, 6);
				g := STD_LOGIC_VECTOR(k XOR shift_right(k, 1));
				ASSERT q(w)(w - 1 DOWNTO 0) = g(w - 1 DOWNTO 0)
					REPORT "FAIL width " & INTEGER'image(w) & " at " & INTEGER'image(n) SEVERITY failure;
			END LOOP;
		END PROCEDURE;
		PROCEDURE tick IS
		BEGIN
			WAIT FOR 5 ns; clock <= '1'; WAIT FOR 5 ns; clock <= '0'; WAIT FOR 1 ns;
		END PROCEDURE;
	BEGIN
		WAIT FOR 1 ns; check;
		FOR step IN 0 TO 149 LOOP
			IF step MOD 7 = 3 THEN cnt_en <= '0'; ELSE cnt_en <= '1'; END IF;
			WAIT FOR 0 ns;
			tick;
			IF cnt_en = '1' THEN n := n + 1; END IF;
			check;
		END LOOP;
		cnt_en <= '1';
		aclr <= '1'; WAIT FOR 1 ns; n := 0; check;
		tick; check;
		aclr <= '0';
		FOR i IN 1 TO 5 LOOP tick; n := n + 1; END LOOP;
		check;
		-- sclr clears only at an edge where the count is enabled.
		sclr <= '1'; cnt_en <= '0'; WAIT FOR 0 ns;
		tick; check;
		cnt_en <= '1'; WAIT FOR 0 ns;
		tick; n := 0; check;
		sclr <= '0'; WAIT FOR 0 ns;
		tick; n := 1; check;
		REPORT "DONE";
		WAIT;
	END PROCESS;
END bench;
)";

TEST(GrayCounterModels, CountsInGrayCodeInGhdl)
{
    hdl_testing::ScratchDir dir;
    std::string bench = dir.write("tb.vhd", VHDL_BENCH);
    hdl_testing::Tools tools;
    // The library name has to be the one in the bench's LIBRARY and USE clauses. The package with
    // the component declaration is listed before the cell itself.
    tools.vhdl_libraries = {
        {"graycounter", {model("graycounter_components.vhd"), model("mrv_graycounter.vhd")}}};
    // The bench takes 1751 ns of simulated time up to its final WAIT: 1 ns, then 150 steps of 11
    // ns, then 100 ns for the clear checks. That is well inside 10us.
    auto result = hdl_testing::run_ghdl({bench}, "tb", dir.path(), tools, "10us");
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(bench_passed(result));
}

}  // namespace
