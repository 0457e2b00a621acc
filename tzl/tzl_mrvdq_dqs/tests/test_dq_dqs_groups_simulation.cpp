// Whole groups through the cell models: in Icarus, the data written on each
// bidirectional DQ leaves its pad, the high half while the output clock is
// high and the low half while it is low, and the data driven onto each pad
// around its group's strobe edges comes back on its capture outputs (the
// second group's strobe is the first one's complement, so a pin captured on
// the other group's strobe would swap its halves); the read-valid pin of
// group 1 likewise; each group's clock dividers divide its own strobe onto
// clock outputs of their own. The same designs lint in Verilator, pass yosys's
// hierarchy check with the cells' modules, and elaborate in GHDL.
#include <cstdlib>

#include "dq_dqs_bench.h"

namespace dq_dqs_groups_simulation {

struct WHOLE_DESIGN {
    const char *name;
    int dq;  // bidirectional DQ
    std::string parameters;
    std::vector<std::string> ports;
    const char *dut;  // the bench's instance of the design
};

const std::vector<std::string> DATA_PORTS = {
    "dqs_input_data_in",           "bidir_dq_input_data_in",      "bidir_dq_input_data_out_high",
    "bidir_dq_input_data_out_low", "bidir_dq_output_data_in_high", "bidir_dq_output_data_in_low",
    "bidir_dq_output_data_out",    "dq_output_reg_clk"};

const std::string STROBE_AND_DDR = "device_family=Korvel III,USE_DQS=TRUE,USE_DQS_INPUT_PATH=TRUE,"
                                   "USE_DQS_DELAY_CHAIN=TRUE,DQ_OUTPUT_REG_MODE=DDIO,DQ_INPUT_REG_MODE=DDIO";

const WHOLE_DESIGN ONE_GROUP = {
    "dq_one_group", 8, STROBE_AND_DDR + ",NUMBER_OF_BIDIR_DQ=8", DATA_PORTS,
    R"(	wire [7:0] dq_in, hi, lo;
	dq_one_group dut (.dqs_input_data_in(s0), .bidir_dq_input_data_in(dq_in), .bidir_dq_input_data_out_high(hi),
		.bidir_dq_input_data_out_low(lo), .bidir_dq_output_data_in_high(out_hi), .bidir_dq_output_data_in_low(out_lo),
		.bidir_dq_output_data_out(pad), .dq_output_reg_clk(clk));
	lane #(.G(0), .WIDTH(8), .SEED(3)) lane0 (.strobe(s0), .pins(dq_in), .hi(hi), .lo(lo));
	initial #120000 if (lane0.checked < 20) $display("FAIL only %0d captures checked", lane0.checked);
)"};

std::vector<std::string> two_group_ports()
{
    std::vector<std::string> ports = DATA_PORTS;
    for (const char *port : {"qvld_input_data_in", "qvld_input_data_out_high", "qvld_input_data_out_low"})
        ports.push_back(port);
    return ports;
}

const WHOLE_DESIGN TWO_GROUPS = {
    "dq_two_groups", 9, STROBE_AND_DDR + ",NUMBER_OF_DQS=2,NUMBER_OF_BIDIR_DQ=9,USE_QVLD=TRUE,QVLD_LOC=GROUP1",
    two_group_ports(),
    R"(	wire [8:0] dq_in, hi, lo;
	wire qv_in, qv_hi, qv_lo;
	dq_two_groups dut (.dqs_input_data_in({s1, s0}), .bidir_dq_input_data_in(dq_in), .bidir_dq_input_data_out_high(hi),
		.bidir_dq_input_data_out_low(lo), .bidir_dq_output_data_in_high(out_hi), .bidir_dq_output_data_in_low(out_lo),
		.bidir_dq_output_data_out(pad), .dq_output_reg_clk(clk), .qvld_input_data_in(qv_in),
		.qvld_input_data_out_high(qv_hi), .qvld_input_data_out_low(qv_lo));
	lane #(.G(0), .WIDTH(4), .SEED(3)) lane0 (.strobe(s0), .pins(dq_in[3:0]), .hi(hi[3:0]), .lo(lo[3:0]));
	lane #(.G(1), .WIDTH(6), .SEED(5)) lane1 (.strobe(s1), .pins({qv_in, dq_in[8:4]}), .hi({qv_hi, hi[8:4]}),
		.lo({qv_lo, lo[8:4]}));
	initial #120000 if (lane0.checked < 20 || lane1.checked < 20)
		$display("FAIL only %0d and %0d captures checked", lane0.checked, lane1.checked);
)"};

// Two groups of two clock dividers each, on their groups' DQS buses: every
// divider drives a clkout bit of its own (group 0's dividers bits 0 and 1,
// group 1's bits 2 and 3), and the last of them slaveout.
const WHOLE_DESIGN DIVIDERS = {
    "dq_dividers", 16,
    "device_family=Korvel III,USE_DQS=TRUE,USE_DQS_INPUT_PATH=TRUE,USE_DQS_DELAY_CHAIN=TRUE,NUMBER_OF_DQS=2,"
    "NUMBER_OF_BIDIR_DQ=16,NUMBER_OF_CLK_DIVIDER=4,USE_IO_CLOCK_DIVIDER_SLAVEOUT=TRUE,"
    "IO_CLOCK_DIVIDER_CLK_SOURCE=DQS_BUS",
    {"dqs_input_data_in", "dqs_bus_out", "io_clock_divider_clkout", "io_clock_divider_slaveout"}, ""};

// Each group's strobe pulsed alone: only that group's dividers divide it.
const char *const DIVIDERS_BENCH = R"(`timescale 1 ps / 1 ps
module bench;
	reg s0 = 0, s1 = 0;
	wire [1:0] bus;
	wire [3:0] clkout;
	wire slaveout;
	dq_dividers dut (.dqs_input_data_in({s1, s0}), .dqs_bus_out(bus), .io_clock_divider_clkout(clkout),
		.io_clock_divider_slaveout(slaveout));
	integer rises [0:4];
	integer i;
	always @(posedge clkout[0]) rises[0] = rises[0] + 1;
	always @(posedge clkout[1]) rises[1] = rises[1] + 1;
	always @(posedge clkout[2]) rises[2] = rises[2] + 1;
	always @(posedge clkout[3]) rises[3] = rises[3] + 1;
	always @(posedge slaveout) rises[4] = rises[4] + 1;
	task pulses;
		input integer group, count;
		integer k;
		begin
			for (k = 0; k < count; k = k + 1) begin
				if (group == 0) s0 = 1; else s1 = 1;
				#1000 s0 = 0; s1 = 0;
				#1000;
			end
		end
	endtask
	task expect_rises;
		input integer a, b, c, d, e;
		input [8*16-1:0] what;
		begin
			if (rises[0] != a || rises[1] != b || rises[2] != c || rises[3] != d || rises[4] != e)
				$display("FAIL %0s: clkout rises %0d %0d %0d %0d and slaveout %0d, not %0d %0d %0d %0d and %0d", what,
					rises[0], rises[1], rises[2], rises[3], rises[4], a, b, c, d, e);
			for (i = 0; i < 5; i = i + 1) rises[i] = 0;
		end
	endtask
	initial begin
		for (i = 0; i < 5; i = i + 1) rises[i] = 0;
		#500;
		pulses(0, 8);
		expect_rises(4, 4, 0, 0, 0, "strobe 0");
		pulses(1, 4);
		expect_rises(0, 0, 2, 2, 2, "strobe 1");
		$display("DONE");
		$finish;
	end
endmodule
)";

// The bench: the output clock of 4000 ps; strobe 0 follows it by 500 ps,
// strobe 1 is strobe 0's complement. A lane drives its group's pins with
// rise_w[n] around the rise n of its strobe and fall_w[n] around its fall,
// and checks the capture after each rise.
const char *const GROUPS_BENCH = R"(`timescale 1 ps / 1 ps
module lane (strobe, pins, hi, lo);
	parameter G = 0;
	parameter WIDTH = 1;
	parameter SEED = 1;
	input strobe;
	output reg [WIDTH-1:0] pins;
	input [WIDTH-1:0] hi, lo;
	reg [WIDTH-1:0] rise_w [0:63];
	reg [WIDTH-1:0] fall_w [0:63];
	integer n, i, seed, checked;
	initial begin
		seed = SEED; checked = 0; n = 0;
		for (i = 0; i < 64; i = i + 1) begin rise_w[i] = $random(seed); fall_w[i] = $random(seed); end
		pins = rise_w[0];
	end
	always @(posedge strobe) begin
		#100 if (n >= 2) begin
			checked = checked + 1;
			if (hi !== rise_w[n] || lo !== fall_w[n - 1])
				$display("FAIL group %0d capture %0d: high %b low %b, not %b %b", G, n, hi, lo, rise_w[n], fall_w[n - 1]);
		end
		#900 pins = fall_w[n];
	end
	always @(negedge strobe) begin
		#1000 n = n + 1;
		pins = rise_w[n];
	end
endmodule

module bench;
	reg clk = 0, s0 = 0, s1 = 1;
	always #2000 clk = ~clk;
	always @(clk) begin s0 <= #500 clk; s1 <= #500 ~clk; end
	reg [15:0] out_hi = 0, out_lo = 0, sent_hi, sent_lo;
	integer seed = 7, cycles = 0;
	wire [`DQ-1:0] pad;
%DUT%
	// Written data: taken at the rise of the output clock, the high half on
	// the pad while the clock is high, the low half while it is low.
	always @(negedge clk) begin out_hi <= $random(seed); out_lo <= $random(seed); end
	always @(posedge clk) begin
		sent_hi = out_hi; sent_lo = out_lo; cycles = cycles + 1;
		#1000 if (cycles > 1 && pad !== sent_hi[`DQ-1:0]) $display("FAIL pad %b, not the high half %b", pad, sent_hi[`DQ-1:0]);
		#2000 if (cycles > 1 && pad !== sent_lo[`DQ-1:0]) $display("FAIL pad %b, not the low half %b", pad, sent_lo[`DQ-1:0]);
	end
	initial begin
		#121000 $display("DONE");
		$finish;
	end
endmodule
)";

std::string bench_for(const WHOLE_DESIGN &d)
{
    std::string text = GROUPS_BENCH;
    text.replace(text.find("%DUT%"), 5, d.dut);
    return "`define DQ " + std::to_string(d.dq) + "\n" + text;
}

std::string write_whole(const hdl_testing::ScratchDir &dir, const WHOLE_DESIGN &d, const std::string &file)
{
    TZL_MRVDQ_DQS gen;
    std::string text = generate_top(gen, dir, file, d.parameters, d.ports);
    EXPECT_NE(text.find("VALID FILE"), std::string::npos) << ::testing::PrintToString(messages_of(gen)) << text;
    return text.find("VALID FILE") == std::string::npos ? "" : dir.file(file);
}

TEST(DqDqsGroupsSimulation, DataLeavesItsPadAndComesBackOnItsGroupsStrobe)
{
    for (const WHOLE_DESIGN *d : {&ONE_GROUP, &TWO_GROUPS}) {
        SCOPED_TRACE(d->name);
        hdl_testing::ScratchDir dir;
        std::string design = write_whole(dir, *d, std::string(d->name) + ".v");
        ASSERT_FALSE(design.empty());
        std::string bench = dir.write("bench.v", bench_for(*d));
        hdl_testing::ToolResult result =
            hdl_testing::run_icarus({bench, design, korveliii_verilog()}, "bench", dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(bench_passed(result));
    }
}

TEST(DqDqsGroupsSimulation, EachClockDividerDrivesAnOutputBitOfItsOwn)
{
    hdl_testing::ScratchDir dir;
    std::string design = write_whole(dir, DIVIDERS, std::string(DIVIDERS.name) + ".v");
    ASSERT_FALSE(design.empty());
    std::string bench = dir.write("bench.v", DIVIDERS_BENCH);
    hdl_testing::ToolResult result = hdl_testing::run_icarus({bench, design, korveliii_verilog()}, "bench", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(bench_passed(result)) << result.output;
}

TEST(DqDqsGroupsSimulation, DesignsLintCheckAndElaborate)
{
    for (const WHOLE_DESIGN *d : {&ONE_GROUP, &TWO_GROUPS, &DIVIDERS}) {
        SCOPED_TRACE(d->name);
        hdl_testing::ScratchDir dir;
        std::string verilog = write_whole(dir, *d, std::string(d->name) + ".v");
        ASSERT_FALSE(verilog.empty());
        hdl_testing::LintOptions options;
        options.top = d->name;
        hdl_testing::LintResult lint = hdl_testing::lint_verilog({verilog, korveliii_verilog()}, options, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(lint);
        EXPECT_TRUE(lint.errors.empty()) << lint.output;

        if (hdl_testing::find_program("yosys")) {
            std::string script = "read_verilog -lib " + korveliii_verilog() + "\nread_verilog " + verilog +
                                 "\nhierarchy -check -top " + d->name + "\n";
            std::string command =
                "yosys -q -s " + dir.write("check.ys", script) + " > " + dir.file("yosys.log") + " 2>&1";
            EXPECT_EQ(std::system(command.c_str()), 0) << read_text(dir.file("yosys.log"));
        }

        std::string vhdl = write_whole(dir, *d, std::string(d->name) + ".vhd");
        ASSERT_FALSE(vhdl.empty());
        hdl_testing::ToolResult result =
            hdl_testing::run_ghdl({vhdl}, d->name, dir.path(), korveliii_vhdl_tools(), "1ns");
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.output << read_text(vhdl);
    }
}

}  // namespace dq_dqs_groups_simulation
