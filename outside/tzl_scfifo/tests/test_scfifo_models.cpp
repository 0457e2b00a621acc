// The single-clock FIFO models in Icarus and GHDL, four words deep, run
// through one script of requests with the word expected on q after each
// clock: words leave in the order they came, q shows a word one clock
// after its read request, a write to a full FIFO and a read of an empty
// one change nothing, a read and a write at one edge both happen, and sclr
// and aclr empty it.
#include <string>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "tzl_scfifo.h"

namespace {

std::string model(const std::string &name) { return std::string(TEST_SOURCE_DIR) + "/tests/models/" + name; }

// One line a clock: wrreq, rdreq, data, sclr, then q expected after the
// edge (hexadecimal). aclr is pulsed where the script says so.
struct STEP {
    int wr, rd, data, sclr, q;
};

const STEP SCRIPT[] = {
    {1, 0, 0x11, 0, 0x00}, {1, 0, 0x22, 0, 0x00}, {1, 0, 0x33, 0, 0x00}, {1, 0, 0x44, 0, 0x00},
    {1, 0, 0x55, 0, 0x00},  // full: dropped
    {0, 1, 0x00, 0, 0x11},  // oldest first, one clock after the request
    {1, 1, 0x66, 0, 0x22},  // read and write at one edge
    {0, 1, 0x00, 0, 0x33}, {0, 1, 0x00, 0, 0x44}, {0, 1, 0x00, 0, 0x66},
    {0, 1, 0x00, 0, 0x66},  // empty: q holds
    {1, 1, 0x77, 0, 0x66},  // empty read ignored, the write kept
    {0, 1, 0x00, 0, 0x77},
    {1, 0, 0x88, 0, 0x77}, {1, 0, 0x99, 0, 0x77},
    {0, 0, 0x00, 1, 0x77},  // sclr empties, q holds
    {0, 1, 0x00, 0, 0x77},
    {1, 0, 0xAA, 0, 0x77},
};
constexpr int ACLR_AFTER = 18;  // then aclr, and a read finds nothing

std::string verilog_bench()
{
    std::string steps;
    for (const STEP &s : SCRIPT)
        steps += "\t\tstep(" + std::to_string(s.wr) + ", " + std::to_string(s.rd) + ", " + std::to_string(s.data) +
                 ", " + std::to_string(s.sclr) + ", " + std::to_string(s.q) + ");\n";
    return R"(
`timescale 1 ns / 1 ps
module tb;
	reg clock = 0, wrreq = 0, rdreq = 0, sclr = 0, aclr = 0;
	reg [7:0] data = 0;
	wire [7:0] q;
	integer failures = 0, n = 0;
	mrv_scfifo #(.lpm_width(8), .lpm_numwords(4), .lpm_widthu(2), .use_eab("OFF"))
		fifo (.data(data), .wrreq(wrreq), .rdreq(rdreq), .clock(clock), .sclr(sclr), .aclr(aclr), .q(q));
	task step(input w, input r, input [7:0] d, input s, input [7:0] expected); begin
		wrreq = w; rdreq = r; data = d; sclr = s;
		#5 clock = 1; #1;
		if (q !== expected) begin
			$display("FAIL step %0d: q %h, expected %h", n, q, expected); failures = failures + 1;
		end
		#4 clock = 0; n = n + 1;
	end endtask
	initial begin
		#1 if (q !== 8'h00) begin $display("FAIL q at power-up %h", q); failures = failures + 1; end
)" + steps + R"(
		aclr = 1; #1 if (q !== 8'h00) begin $display("FAIL aclr: q %h", q); failures = failures + 1; end
		aclr = 0;
		step(0, 1, 0, 0, 8'h00);
		step(1, 0, 8'hBB, 0, 8'h00);
		step(0, 1, 0, 0, 8'hBB);
		if (failures == 0) $display("DONE");
		$finish;
	end
endmodule
)";
}

std::string vhdl_bench()
{
    std::string steps;
    for (const STEP &s : SCRIPT)
        steps += "\t\tstep(" + std::to_string(s.wr) + ", " + std::to_string(s.rd) + ", " + std::to_string(s.data) +
                 ", " + std::to_string(s.sclr) + ", " + std::to_string(s.q) + ");\n";
    return R"(
LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE ieee.numeric_std.all;
LIBRARY scfifo;
USE scfifo.scfifo_components.all;

ENTITY tb IS
END tb;

ARCHITECTURE bench OF tb IS
	SIGNAL clock, wrreq, rdreq, sclr, aclr : STD_LOGIC := '0';
	SIGNAL data, q : STD_LOGIC_VECTOR(7 DOWNTO 0) := (OTHERS => '0');
	FUNCTION bit_of(b : INTEGER) RETURN STD_LOGIC IS
	BEGIN
		IF b = 1 THEN RETURN '1'; END IF;
		RETURN '0';
	END FUNCTION;
BEGIN
	fifo : mrv_scfifo GENERIC MAP (lpm_width => 8, lpm_numwords => 4, lpm_widthu => 2, use_eab => "OFF")
		PORT MAP (data => data, wrreq => wrreq, rdreq => rdreq, clock => clock, sclr => sclr, aclr => aclr, q => q);

	PROCESS
		VARIABLE n : INTEGER := 0;
		PROCEDURE step(w, r, d, s, expected : INTEGER) IS
		BEGIN
			wrreq <= bit_of(w); rdreq <= bit_of(r); sclr <= bit_of(s);
			data <= STD_LOGIC_VECTOR(to_unsigned(d, 8));
			WAIT FOR 5 ns; clock <= '1'; WAIT FOR 1 ns;
			ASSERT q = STD_LOGIC_VECTOR(to_unsigned(expected, 8))
				REPORT "FAIL step " & INTEGER'image(n) SEVERITY failure;
			WAIT FOR 4 ns; clock <= '0'; n := n + 1;
		END PROCEDURE;
	BEGIN
		WAIT FOR 1 ns;
		ASSERT q = x"00" REPORT "FAIL q at power-up" SEVERITY failure;
)" + steps + R"(
		aclr <= '1'; WAIT FOR 1 ns;
		ASSERT q = x"00" REPORT "FAIL aclr" SEVERITY failure;
		aclr <= '0';
		step(0, 1, 0, 0, 0);
		step(1, 0, 187, 0, 0);
		step(0, 1, 0, 0, 187);
		REPORT "DONE";
		WAIT;
	END PROCESS;
END bench;
)";
}

static_assert(sizeof(SCRIPT) / sizeof(SCRIPT[0]) == ACLR_AFTER, "aclr follows the script");

TEST(ScfifoModels, KeepOrderTimingFullAndEmptyInIcarus)
{
    hdl_testing::ScratchDir dir;
    std::string bench = dir.write("tb.v", verilog_bench());
    auto result = hdl_testing::run_icarus({model("mrv_scfifo.v"), bench}, "tb", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(bench_passed(result)) << result.output;
    auto lint = hdl_testing::lint_verilog({model("mrv_scfifo.v")}, {}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok && lint.warnings.empty()) << lint.output;
}

TEST(ScfifoModels, KeepOrderTimingFullAndEmptyInGhdl)
{
    hdl_testing::ScratchDir dir;
    std::string bench = dir.write("tb.vhd", vhdl_bench());
    hdl_testing::Tools tools;
    tools.vhdl_libraries = {{"scfifo", {model("scfifo_components.vhd"), model("mrv_scfifo.vhd")}}};
    auto result = hdl_testing::run_ghdl({bench}, "tb", dir.path(), tools, "10us");
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(bench_passed(result)) << result.output;
}

// The page buffer's settings reach the written instance under the model's
// parameter names, and the ports under its port names; the design runs on
// the model.
class BUFFER_PARENT : public NBL_GENERATOR {
public:
    BUFFER_PARENT()
        : NBL_GENERATOR(nullptr, "buffer_top", ""), clk(this, "clk"), wr(this, "wr"), rd(this, "rd"),
          d(this, "d", 8), out(this, "out", 8)
    {
    }

    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_scfifo_version(versions); }

    void rtl_body(std::ostream &stream) override
    {
        TZL_SCFIFO *fifo = new TZL_SCFIFO(this, nullptr, 0);
        nbl_assert_check(fifo != nullptr, __LINE__, __FILE__);
        fifo->LPM_WIDTH = 8;
        fifo->LPM_NUMWORDS = 258;
        fifo->LPM_WIDTHU = 9;
        fifo->USE_EAB = "off";
        fifo->data = d;
        fifo->wrreq = wr;
        fifo->rdreq = rd;
        fifo->clock = clk;
        out = fifo->q;
        dump_hdl(stream);
    }

    NBL_PORT_INPUT clk, wr, rd, d;
    NBL_PORT_OUTPUT out;
};

TEST(ScfifoInstance, WritesTheCellWithItsSettings)
{
    hdl_testing::ScratchDir dir;
    std::string text;
    {
        BUFFER_PARENT top;
        text = generate_top(top, dir, "buffer_top.v", "", {"clk", "wr", "rd", "d", "out"});
        EXPECT_EQ(top.generator_result(), 0) << text;
    }
    NBL_MSG_HANDLER::reset_error_count();
    for (const char *part : {"mrv_scfifo", "258", ".rdreq(rd)", ".wrreq(wr)", ".clock(clk)"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    auto result = hdl_testing::run_icarus({model("mrv_scfifo.v"), dir.file("buffer_top.v")}, "buffer_top",
                                          dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.output << text;
}

}  // namespace
