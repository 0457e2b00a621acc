// The output, output-enable and termination paths simulated in Icarus
// through the cell models, against the bench's own record of what it drove:
// full-rate, double-rate and half-rate data leave the pin in order; the
// output enable follows its input, registered, and powers up and resets to
// the levels the user set (the inverted storage never shows); the
// termination outputs follow oct_in, full-rate flip-flop pins through the
// one shared flip-flop. Each output is checked at its cycle and must differ
// one cycle early and one cycle late. The designs lint in Verilator, and
// one design a path with one and with two groups elaborates in GHDL.
#include "dq_dqs_bench.h"

namespace dq_dqs_output_simulation {

enum SIM_PATH { SIM_OUTPUT, SIM_OE, SIM_OCT };

struct SIM_PIN {
    TZL_MRVDQ_DQS_IO_TYPE kind;
    int index;
    int group;
};

struct SIM_DESIGN {
    const char *name;
    SIM_PATH path;
    const char *parameters;
    std::vector<SIM_PIN> pins;
    std::vector<std::string> ports;
    const char *bench;  // the bench body: instance and checks
};

void build_sim_paths(DQ_DQS_UNDER_TEST &g, SIM_PATH path, const std::vector<SIM_PIN> &pins)
{
    std::map<int, TZL_KORVELIII_DQS_CONFIG *> configs;
    for (const SIM_PIN &p : pins)
        if (!configs.count(p.group))
            configs[p.group] = g.create_dqs_config(0, p.group);
    for (const SIM_PIN &p : pins) {
        TZL_KORVELIII_IO_CONFIG *io = g.create_io_config(p.kind, p.index);
        NBL_GENERATOR *first = nullptr;
        if (path == SIM_OUTPUT)
            g.configure_output_path(p.kind, first, io, configs[p.group], p.index);
        else if (path == SIM_OE)
            g.configure_oe_path(p.kind, io, configs[p.group], p.index);
        else
            g.configure_dynamic_oct_path(p.kind, configs[p.group], p.index);
    }
}

// Clock of 2000 ps (rising at 1000 + 2000 n, cycle n); every input changes
// at the falling edge; hr_clk rises 500 ps after every second rising edge.
// A bench records its reference of each cycle in ref_a (the high phase,
// sampled 500 ps after the rising edge) and ref_b (1500 ps after), and the
// output there in got_a and got_b; the verdict compares them over the run,
// and with the reference one cycle early and one cycle late.
const char *const BENCH_HEAD = R"(`timescale 1 ps / 1 ps
module bench;
	reg clk = 0, hr_clk = 0;
	always #1000 clk = ~clk;
	integer n, seed, k, checked, miss_early, miss_at, miss_late;
	reg [0:63] ref_a, ref_b, got_a, got_b;
	reg use_a = 0;
	initial begin n = -1; seed = 5; end
	always @(posedge clk) begin
		n = n + 1;
		if (n % 2 == 0) hr_clk <= #500 1'b1;
		else hr_clk <= #500 1'b0;
	end
	task compare;
		input value, early, at, late;
		begin
			checked = checked + 1;
			if (value !== early) miss_early = miss_early + 1;
			if (value !== at) miss_at = miss_at + 1;
			if (value !== late) miss_late = miss_late + 1;
		end
	endtask
	task verdict;
		begin
			checked = 0; miss_early = 0; miss_at = 0; miss_late = 0;
			for (k = 6; k < 56; k = k + 1) begin
				if (use_a) compare(got_a[k], ref_a[k + 1], ref_a[k], ref_a[k - 1]);
				compare(got_b[k], ref_b[k + 1], ref_b[k], ref_b[k - 1]);
			end
			if (miss_at != 0) $display("FAIL %0d of %0d samples differ from the reference", miss_at, checked);
			if (miss_early == 0) $display("FAIL the output matches the reference one cycle early");
			if (miss_late == 0) $display("FAIL the output matches the reference one cycle late");
		end
	endtask
)";

// Full rate through the flip-flop and both delay chains: q shows the bit
// present at the cycle's rising edge for the whole cycle.
const char *const OUTPUT_FF_BENCH = R"(
	reg d = 0;
	wire q;
	out_ff dut (.bidir_dq_output_data_in(d), .bidir_dq_output_data_out(q), .dq_output_reg_clk(clk));
	always @(posedge clk) #1 ref_b[n] = d;
	always @(negedge clk) d = $random(seed);
	always @(posedge clk) if (n < 60) #1500 got_b[n] = q;
	initial begin #(2000 * 62); verdict; $display("DONE"); $finish; end
endmodule
)";

// Double rate: the high input of the cycle's rising edge while the clock is
// high, the low input while it is low.
const char *const OUTPUT_DDIO_BENCH = R"(
	reg hi = 0, lo = 0;
	wire q;
	out_ddio dut (.output_dq_output_data_in_high(hi), .output_dq_output_data_in_low(lo), .output_dq_output_data_out(q),
		.dq_output_reg_clk(clk));
	initial use_a = 1;
	always @(posedge clk) #1 begin ref_a[n] = hi; ref_b[n] = lo; end
	always @(negedge clk) begin hi = $random(seed); lo = $random(seed); end
	always @(posedge clk) if (n < 60) begin #500 got_a[n] = q; #1000 got_b[n] = q; end
	initial begin #(2000 * 62); verdict; $display("DONE"); $finish; end
endmodule
)";

// Half rate: the word present at hr_clk's rise leaves as bits 3 and 1 in
// the next cycle (high and low phase), bits 2 and 0 in the one after.
const char *const OUTPUT_HALF_RATE_BENCH = R"(
	reg [3:0] word = 0;
	wire q;
	out_half_rate dut (.dk_hr_output_data_in(word), .dk_output_data_out(q), .dq_output_reg_clk(clk),
		.dq_hr_output_reg_clk(hr_clk));
	initial use_a = 1;
	always @(posedge hr_clk) if (n < 60) begin
		ref_a[n + 1] = word[3]; ref_b[n + 1] = word[1];
		ref_a[n + 2] = word[2]; ref_b[n + 2] = word[0];
	end
	always @(negedge clk) word = $random(seed);
	always @(posedge clk) if (n < 60) begin #500 got_a[n] = q; #1000 got_b[n] = q; end
	initial begin #(2000 * 62); verdict; $display("DONE"); $finish; end
endmodule
)";

// The output enable: the power-up level before the first edge, then the
// enable of each rising edge, then the reset levels the user set.
const char *const OE_BENCH = R"(
	reg oe = 0, areset = 0, sreset = 0;
	wire q;
	`DUT
	always @(posedge clk) #1 if (n < 60) ref_b[n] = oe;
	always @(negedge clk) if (n < 60) oe = $random(seed);
	always @(posedge clk) if (n < 60) #1500 got_b[n] = q;
	initial begin
		#100 if (q !== `POWER_UP) $display("FAIL power-up level %b, not %b", q, `POWER_UP);
		#(2000 * 62);
		verdict;
`ifdef ASYNC_LEVEL
		// Asynchronous reset: at once, and held over an edge.
		oe = ~`ASYNC_LEVEL;
		#200 areset = 1;
		#10 if (q !== `ASYNC_LEVEL) $display("FAIL asynchronous reset level %b, not %b", q, `ASYNC_LEVEL);
		@(posedge clk) #100 if (q !== `ASYNC_LEVEL) $display("FAIL reset level lost at a clock edge");
		areset = 0;
		@(posedge clk) #100 if (q !== ~`ASYNC_LEVEL) $display("FAIL no enable after the reset");
`endif
`ifdef SYNC_LEVEL
		oe = ~`SYNC_LEVEL;
		@(posedge clk) #100 if (q !== ~`SYNC_LEVEL) $display("FAIL enable before the synchronous reset");
		sreset = 1;
		#10 if (q !== ~`SYNC_LEVEL) $display("FAIL synchronous reset acted before the edge");
		@(posedge clk) #100 if (q !== `SYNC_LEVEL) $display("FAIL synchronous reset level %b, not %b", q, `SYNC_LEVEL);
		sreset = 0;
`endif
		$display("DONE");
		$finish;
	end
endmodule
)";

// Termination: every pin's output follows oct_in through its stages.
const char *const OCT_BENCH = R"(
	reg oct = 0;
	wire [2:0] q;
	reg [0:63] got_c, got_d;
	`DUT
	always @(posedge clk) #1 ref_b[n] = oct;
	always @(negedge clk) oct = $random(seed);
	always @(posedge clk) if (n < 60) #1500 begin got_b[n] = q[0]; got_c[n] = q[1]; got_d[n] = q[2]; end
	initial begin
		#(2000 * 62);
		verdict;
		got_b = got_c; verdict;
		got_b = got_d; verdict;
		$display("DONE");
		$finish;
	end
endmodule
)";

const SIM_DESIGN DESIGNS[] = {
    {"out_ff", SIM_OUTPUT,
     "DQ_OUTPUT_REG_MODE=FF,USE_DQ_OUTPUT_DELAY_CHAIN1=TRUE,USE_DQ_OUTPUT_DELAY_CHAIN2=TRUE,NUMBER_OF_BIDIR_DQ=1",
     {{IO_TYPE_BIDIR_DQ, 0, 0}}, {"bidir_dq_output_data_in", "bidir_dq_output_data_out", "dq_output_reg_clk"},
     OUTPUT_FF_BENCH},
    {"out_ddio", SIM_OUTPUT, "DQ_OUTPUT_REG_MODE=DDIO,USE_DQ_OUTPUT_DELAY_CHAIN1=TRUE,NUMBER_OF_OUTPUT_DQ=1",
     {{IO_TYPE_OUTPUT_DQ, 0, 0}},
     {"output_dq_output_data_in_high", "output_dq_output_data_in_low", "output_dq_output_data_out", "dq_output_reg_clk"},
     OUTPUT_DDIO_BENCH},
    {"out_half_rate", SIM_OUTPUT, "USE_HALF_RATE=TRUE,DQ_OUTPUT_REG_MODE=DDIO,USE_DQ_OUTPUT_DELAY_CHAIN2=TRUE,NUMBER_OF_DK=1",
     {{IO_TYPE_DK, 0, 0}}, {"dk_hr_output_data_in", "dk_output_data_out", "dq_output_reg_clk", "dq_hr_output_reg_clk"},
     OUTPUT_HALF_RATE_BENCH},
    // The phase alignment in its double-rate mode behind the half-rate pair.
    {"out_opa_half_rate", SIM_OUTPUT, "USE_HALF_RATE_ON_OUTPUT=TRUE,DQ_OUTPUT_REG_MODE=OPA,NUMBER_OF_DK=1",
     {{IO_TYPE_DK, 0, 0}},
     {"dk_hr_output_data_in", "dk_output_data_out", "dq_output_reg_clk", "dq_hr_output_reg_clk", "dll_delayctrlin"},
     OUTPUT_HALF_RATE_BENCH},
    {"oe_ff", SIM_OE, "DQ_OE_REG_MODE=FF,DQ_OE_REG_POWER_UP=HIGH,DQ_OE_REG_ASYNC_MODE=CLEAR,DQ_OE_REG_SYNC_MODE=PRESET,"
     "USE_DQ_OE_DELAY_CHAIN1=TRUE,NUMBER_OF_BIDIR_DQ=1",
     {{IO_TYPE_BIDIR_DQ, 0, 0}},
     {"bidir_dq_oe_in", "bidir_dq_oe_out", "dq_output_reg_clk", "bidir_dq_areset", "bidir_dq_sreset"},
     "`define DUT oe_ff dut (.bidir_dq_oe_in(oe), .bidir_dq_oe_out(q), .dq_output_reg_clk(clk), "
     ".bidir_dq_areset(areset), .bidir_dq_sreset(sreset));\n`define POWER_UP 1'b1\n`define ASYNC_LEVEL 1'b0\n"
     "`define SYNC_LEVEL 1'b1\n"},
    {"oe_ddio", SIM_OE, "DQ_OE_REG_MODE=DDIO,DQ_OE_REG_POWER_UP=LOW,DQ_OE_REG_ASYNC_MODE=PRESET,DQ_OE_REG_SYNC_MODE=CLEAR,"
     "USE_DM=TRUE",
     {{IO_TYPE_DM, -1, 0}}, {"dm_oe_in", "dm_oe_out", "dq_output_reg_clk", "dm_areset", "dm_sreset"},
     "`define DUT oe_ddio dut (.dm_oe_in(oe), .dm_oe_out(q), .dq_output_reg_clk(clk), .dm_areset(areset), "
     ".dm_sreset(sreset));\n`define POWER_UP 1'b0\n`define ASYNC_LEVEL 1'b1\n`define SYNC_LEVEL 1'b0\n"},
    {"oe_opa", SIM_OE, "DQS_OE_REG_MODE=OPA,DQS_OE_REG_POWER_UP=HIGH,DQS_OE_REG_ASYNC_MODE=PRESET",
     {{IO_TYPE_DQS, 0, 0}}, {"dqs_oe_in", "dqs_oe_out", "dqs_output_reg_clk", "dqs_areset"},
     "`define DUT oe_opa dut (.dqs_oe_in(oe), .dqs_oe_out(q), .dqs_output_reg_clk(clk), .dqs_areset(areset));\n"
     "`define POWER_UP 1'b1\n`define ASYNC_LEVEL 1'b1\n"},
    {"oct_ff", SIM_OCT, "USE_DYNAMIC_OCT=TRUE,OCT_REG_MODE=FF,USE_OCT_DELAY_CHAIN1=TRUE,NUMBER_OF_BIDIR_DQ=2",
     {{IO_TYPE_BIDIR_DQ, 0, 0}, {IO_TYPE_BIDIR_DQ, 1, 0}, {IO_TYPE_DQS, 0, 0}},
     {"oct_in", "oct_reg_clk", "bidir_dq_oct_out", "dqs_oct_out"},
     "`define DUT oct_ff dut (.oct_in(oct), .oct_reg_clk(clk), .bidir_dq_oct_out(q[1:0]), .dqs_oct_out(q[2]));\n"},
    {"oct_ddio", SIM_OCT, "USE_DYNAMIC_OCT=TRUE,OCT_REG_MODE=DDIO,USE_OCT_DELAY_CHAIN2=TRUE,NUMBER_OF_INPUT_DQ=2",
     {{IO_TYPE_INPUT_DQ, 0, 0}, {IO_TYPE_INPUT_DQ, 1, 0}, {IO_TYPE_QVLD, -1, 0}},
     {"oct_in", "oct_reg_clk", "input_dq_oct_out", "qvld_oct_out"},
     "`define DUT oct_ddio dut (.oct_in(oct), .oct_reg_clk(clk), .input_dq_oct_out(q[1:0]), .qvld_oct_out(q[2]));\n"},
};

std::string write_sim_design(const hdl_testing::ScratchDir &dir, const SIM_DESIGN &d, const std::string &file,
                             const std::string &parameters, const std::vector<SIM_PIN> &pins)
{
    DQ_DQS_UNDER_TEST gen;
    SIM_PATH path = d.path;
    gen.build = [path, &pins](DQ_DQS_UNDER_TEST &g) { build_sim_paths(g, path, pins); };
    std::string text = generate_top(gen, dir, file, parameters, d.ports);
    EXPECT_NE(text.find("VALID FILE"), std::string::npos) << ::testing::PrintToString(messages_of(gen)) << text;
    return text.find("VALID FILE") == std::string::npos ? "" : dir.file(file);
}

std::string bench_of(const SIM_DESIGN &d)
{
    if (d.path == SIM_OUTPUT) {
        std::string text = std::string(BENCH_HEAD) + d.bench;
        size_t at = text.find("out_half_rate dut");
        if (at != std::string::npos)
            text.replace(at, 13, d.name);
        return text;
    }
    // The design's defines come before the module.
    std::string head = BENCH_HEAD;
    head.insert(head.find("module bench;"), d.bench);
    return head + (d.path == SIM_OE ? OE_BENCH : OCT_BENCH);
}

class DqDqsOutputSimulation : public ::testing::TestWithParam<SIM_DESIGN> {};

TEST_P(DqDqsOutputSimulation, PinFollowsItsInputsAtTheirCycle)
{
    const SIM_DESIGN &d = GetParam();
    hdl_testing::ScratchDir dir;
    std::string design = write_sim_design(dir, d, std::string(d.name) + ".v", d.parameters, d.pins);
    ASSERT_FALSE(design.empty());
    std::string bench = dir.write("bench.v", bench_of(d));
    hdl_testing::ToolResult result = hdl_testing::run_icarus({bench, design, korveliii_verilog()}, "bench", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(bench_passed(result)) << d.name;

    hdl_testing::LintOptions options;
    options.top = d.name;
    hdl_testing::LintResult lint = hdl_testing::lint_verilog({design, korveliii_verilog()}, options, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << d.name << "\n" << lint.output;
}

INSTANTIATE_TEST_SUITE_P(Paths, DqDqsOutputSimulation, ::testing::ValuesIn(DESIGNS),
                         [](const ::testing::TestParamInfo<SIM_DESIGN> &info) { return info.param.name; });

// One design a path, with one group and with two (each group's strobe pin
// and a data pin of each group), lints and elaborates in GHDL.
TEST(DqDqsOutputElaboration, EachPathWithOneAndTwoGroupsElaborates)
{
    struct {
        const SIM_DESIGN *design;
        const char *two_groups;  // parameters added for two groups
        std::vector<SIM_PIN> pins;
        std::vector<std::string> ports;
    } cases[] = {
        {&DESIGNS[2], "", {{IO_TYPE_DK, 0, 0}}, {}},
        {&DESIGNS[2], ",NUMBER_OF_DQS=2,NUMBER_OF_DK=2,DQS_OUTPUT_REG_MODE=OPA,DQS_OUTPUT_REG_ASYNC_MODE=CLEAR",
         {{IO_TYPE_DK, 0, 0}, {IO_TYPE_DK, 1, 1}, {IO_TYPE_DQS, 0, 0}, {IO_TYPE_DQS, 1, 1}},
         {"dqs_hr_output_data_in", "dqs_output_data_out", "dqs_output_reg_clk", "dqs_hr_output_reg_clk", "dqs_areset",
          "dll_delayctrlin"}},
        {&DESIGNS[4], "", {{IO_TYPE_BIDIR_DQ, 0, 0}}, {}},
        {&DESIGNS[6], ",NUMBER_OF_DQS=2,DQ_OE_REG_MODE=OPA,USE_HALF_RATE=TRUE,NUMBER_OF_OUTPUT_DQ=2",
         {{IO_TYPE_DQS, 0, 0}, {IO_TYPE_DQS, 1, 1}, {IO_TYPE_OUTPUT_DQ, 0, 0}, {IO_TYPE_OUTPUT_DQ, 1, 1}},
         {"output_dq_hr_oe_in", "output_dq_oe_out", "dq_output_reg_clk", "dq_hr_output_reg_clk", "dqs_hr_oe_in",
          "dqs_hr_output_reg_clk", "dll_delayctrlin"}},
        {&DESIGNS[7], "", {{IO_TYPE_BIDIR_DQ, 0, 0}, {IO_TYPE_BIDIR_DQ, 1, 0}, {IO_TYPE_DQS, 0, 0}}, {}},
        {&DESIGNS[8], ",NUMBER_OF_DQS=2,USE_HALF_RATE=TRUE",
         {{IO_TYPE_INPUT_DQ, 0, 0}, {IO_TYPE_INPUT_DQ, 1, 1}, {IO_TYPE_QVLD, -1, 0}},
         {"hr_oct_in", "hr_oct_reg_clk"}},
    };
    for (const auto &c : cases) {
        SIM_DESIGN d = *c.design;
        d.ports.insert(d.ports.end(), c.ports.begin(), c.ports.end());
        std::string parameters = std::string(d.parameters) + c.two_groups;
        hdl_testing::ScratchDir dir;
        std::string verilog = write_sim_design(dir, d, std::string(d.name) + ".v", parameters, c.pins);
        ASSERT_FALSE(verilog.empty()) << parameters;
        hdl_testing::LintOptions options;
        options.top = d.name;
        hdl_testing::LintResult lint = hdl_testing::lint_verilog({verilog, korveliii_verilog()}, options, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(lint);
        EXPECT_TRUE(lint.ok) << parameters << "\n" << lint.output;
        std::string vhdl = write_sim_design(dir, d, std::string(d.name) + ".vhd", parameters, c.pins);
        ASSERT_FALSE(vhdl.empty());
        hdl_testing::ToolResult result =
            hdl_testing::run_ghdl({vhdl}, d.name, dir.path(), korveliii_vhdl_tools(), "1ns");
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << parameters << "\n" << result.output << read_text(vhdl);
    }
}

// Two pins of one kind, written by the generator itself: each leaves the
// half-rate word of its own four bits (pin 0 bits 3 to 0, pin 1 bits 7 to
// 4), checked pin by pin as in the half-rate bench.
const char *const TWO_PINS_HALF_RATE_BENCH = R"(
	reg [7:0] word = 0;
	wire [1:0] q;
	reg [0:63] ref_c, ref_d, got_c, got_d;
	@M@ dut (.@P@_hr_output_data_in(word), .@P@_output_data_out(q), .@C@_output_reg_clk(clk),
		.@C@_hr_output_reg_clk(hr_clk));
	initial use_a = 1;
	always @(posedge hr_clk) if (n < 60) begin
		ref_a[n + 1] = word[3]; ref_b[n + 1] = word[1]; ref_a[n + 2] = word[2]; ref_b[n + 2] = word[0];
		ref_c[n + 1] = word[7]; ref_d[n + 1] = word[5]; ref_c[n + 2] = word[6]; ref_d[n + 2] = word[4];
	end
	always @(negedge clk) word = $random(seed);
	always @(posedge clk) if (n < 60) begin
		#500 begin got_a[n] = q[0]; got_c[n] = q[1]; end
		#1000 begin got_b[n] = q[0]; got_d[n] = q[1]; end
	end
	initial begin
		#(2000 * 62);
		verdict;
		ref_a = ref_c; ref_b = ref_d; got_a = got_c; got_b = got_d;
		verdict;
		$display("DONE");
		$finish;
	end
endmodule
)";

// The strobes of two groups, and two clock pins of one group.
TEST(DqDqsOutputSimulation, EachPinLeavesItsOwnHalfRateBits)
{
    struct {
        const char *name, *prefix, *clock_prefix, *parameters;
    } cases[] = {
        {"two_strobes", "dqs", "dqs",
         "USE_DQS=TRUE,USE_DQS_OUTPUT_PATH=TRUE,NUMBER_OF_DQS=2,USE_HALF_RATE=TRUE,DQS_OUTPUT_REG_MODE=DDIO"},
        {"two_clocks", "dk", "dq", "NUMBER_OF_DK=2,USE_HALF_RATE=TRUE,DQ_OUTPUT_REG_MODE=DDIO"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        hdl_testing::ScratchDir dir;
        TZL_MRVDQ_DQS gen(nullptr, "", 0);
        const std::string p = c.prefix, k = c.clock_prefix;
        std::string text = generate_top(gen, dir, std::string(c.name) + ".v",
                                        std::string("device_family=Korvel III,") + c.parameters,
                                        {p + "_hr_output_data_in", p + "_output_data_out", k + "_output_reg_clk",
                                         k + "_hr_output_reg_clk"});
        ASSERT_NE(text.find("VALID FILE"), std::string::npos) << ::testing::PrintToString(messages_of(gen));
        std::string bench = std::string(BENCH_HEAD) + TWO_PINS_HALF_RATE_BENCH;
        for (const auto &key : {std::make_pair("@M@", std::string(c.name)), std::make_pair("@P@", p),
                                std::make_pair("@C@", k)})
            for (size_t at = bench.find(key.first); at != std::string::npos; at = bench.find(key.first))
                bench.replace(at, 3, key.second);
        hdl_testing::ToolResult result = hdl_testing::run_icarus(
            {dir.write("bench.v", bench), dir.file(std::string(c.name) + ".v"), korveliii_verilog()}, "bench",
            dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(bench_passed(result)) << result.output;
    }
}

// N clock pins over two groups, full rate through the flip-flop: every pin
// shows the bit of its own place, checked pin by pin.
const char *const CLOCK_PINS_BENCH = R"(
	localparam N = @N@;
	reg [N-1:0] d = 0;
	wire [N-1:0] q, qn;
	reg [0:63] ref_p [0:N-1], got_p [0:N-1], got_n [0:N-1];
	integer pin;
	@M@ dut (.dk_output_data_in(d), .dk_output_data_out(q), .dkn_output_data_in(~d), .dkn_output_data_out(qn),
		.dq_output_reg_clk(clk));
	always @(posedge clk) #1 for (pin = 0; pin < N; pin = pin + 1) ref_p[pin][n] = d[pin];
	always @(negedge clk) d = $random(seed);
	always @(posedge clk) if (n < 60) #1500 for (pin = 0; pin < N; pin = pin + 1) begin
		got_p[pin][n] = q[pin]; got_n[pin][n] = !qn[pin];
	end
	initial begin
		#(2000 * 62);
		for (pin = 0; pin < N; pin = pin + 1) begin
			ref_b = ref_p[pin]; got_b = got_p[pin]; verdict;
			got_b = got_n[pin]; verdict;
		end
		$display("DONE");
		$finish;
	end
endmodule
)";

// Two groups build every clock pair counted, up to the largest count.
TEST(DqDqsOutputSimulation, TwoGroupsBuildEveryClockPin)
{
    for (int count : {3, 4, 5, 1024}) {
        SCOPED_TRACE(count);
        hdl_testing::ScratchDir dir;
        TZL_MRVDQ_DQS gen(nullptr, "", 0);
        std::string name = "dk" + std::to_string(count);
        std::string text = generate_top(gen, dir, name + ".v",
                                        "device_family=Korvel III,NUMBER_OF_DQS=2,DQ_OUTPUT_REG_MODE=FF,NUMBER_OF_DK=" +
                                            std::to_string(count),
                                        {"dk_output_data_in", "dk_output_data_out", "dkn_output_data_in",
                                         "dkn_output_data_out", "dq_output_reg_clk"});
        ASSERT_NE(text.find("VALID FILE"), std::string::npos) << ::testing::PrintToString(messages_of(gen));
        if (count > 5)
            continue;
        std::string bench = std::string(BENCH_HEAD) + CLOCK_PINS_BENCH;
        for (const auto &key : {std::make_pair("@M@", name), std::make_pair("@N@", std::to_string(count))})
            for (size_t at = bench.find(key.first); at != std::string::npos; at = bench.find(key.first))
                bench.replace(at, 3, key.second);
        hdl_testing::ToolResult result = hdl_testing::run_icarus(
            {dir.write("bench.v", bench), dir.file(name + ".v"), korveliii_verilog()}, "bench", dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(bench_passed(result)) << result.output;
    }
}

}  // namespace dq_dqs_output_simulation
