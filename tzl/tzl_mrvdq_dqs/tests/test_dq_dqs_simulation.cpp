// The strobe input path simulated through the cell models: in Icarus, the
// strobe reaches the data output, the bus output and the group's bus wire
// delayed as the configuration cells and parameters say, gated by
// dqs_enable_in or by the enable control and its half-rate register; the
// divider halves the bus clock; configuration settings change only at
// update. The same designs lint in Verilator, and with one and two groups
// they elaborate in GHDL with the VHDL models.
#include "dq_dqs_bench.h"

namespace dq_dqs_simulation {

struct DESIGN {
    const char *name;        // module name and file base
    const char *parameters;
    int groups;
    std::vector<std::string> ports;
};

// Configuration cells, divider and strobe path of every group.
void build_groups(DQ_DQS_UNDER_TEST &g, int groups)
{
    for (int group = 0; group < groups; ++group) {
        TZL_KORVELIII_DQS_CONFIG *config = g.create_dqs_config(0, group);
        TZL_KORVELIII_IO_CLOCK_DIVIDER *divider = g.create_io_clock_divider(0, config, nullptr, group);
        TZL_KORVELIII_IO_CONFIG *io = g.create_io_config(IO_TYPE_DQS, group);
        NBL_GENERATOR *slot = nullptr;
        g.configure_dqs_style_input_path(IO_TYPE_DQS, &slot, io, config, divider, group);
    }
}

const std::vector<std::string> CONFIG_PORTS = {"config_datain", "config_clk", "config_update", "dqs_config_ena",
                                               "dqs_io_config_ena"};

std::vector<std::string> with_config(std::vector<std::string> ports)
{
    ports.insert(ports.end(), CONFIG_PORTS.begin(), CONFIG_PORTS.end());
    return ports;
}

// Delay chains on the data output and the bus, the enable read from
// dqs_enable_in, the divider on the bus.
const DESIGN DELAYS = {
    "dqs_delays",
    "USE_DQS_INPUT_DELAY_CHAIN=TRUE,USE_DQS_DELAY_CHAIN=TRUE,DQS_DELAY_CHAIN_PHASE_SETTING=1,"
    "DQS_DELAY_CHAIN_DELAYCTRLIN_SOURCE=CORE,USE_DQSBUSOUT_DELAY_CHAIN=TRUE,USE_DQS_ENABLE=TRUE,"
    "IO_CLOCK_DIVIDER_CLK_SOURCE=DQS_BUS,NUMBER_OF_CLK_DIVIDER=1",
    1,
    with_config({"dqs_input_data_in", "dqs_input_data_out", "dqs_bus_out", "dqs_enable_in", "core_delayctrlin",
                 "io_clock_divider_clkout"})};

// The enable control behind its half-rate register and delay chain.
const DESIGN CONTROL = {
    "dqs_control",
    "USE_DQS_DELAY_CHAIN=TRUE,USE_DQS_ENABLE=TRUE,USE_DQS_ENABLE_CTRL=TRUE,USE_DQS_ENABLE_CTRL_PHASECTRLIN=FALSE,"
    "USE_HALF_RATE=TRUE,USE_DQSENABLE_DELAY_CHAIN=TRUE,IO_CLOCK_DIVIDER_CLK_SOURCE=CORE,NUMBER_OF_CLK_DIVIDER=1",
    1,
    with_config({"dqs_input_data_in", "dqs_bus_out", "dqs_enable_ctrl_clk", "dqs_enable_ctrl_hr_datainhi",
                 "dqs_enable_ctrl_hr_datainlo", "io_clock_divider_clk", "io_clock_divider_clkout"})};

// Two groups with every stage (the divider of each group on core clock,
// only group 0's driving the output).
const DESIGN TWO_GROUPS = {
    "dqs_two_groups",
    "NUMBER_OF_DQS=2,USE_DQS_INPUT_DELAY_CHAIN=TRUE,USE_DQS_DELAY_CHAIN=TRUE,USE_DQS_DELAY_CHAIN_PHASECTRLIN=TRUE,"
    "DQS_DELAY_CHAIN_DELAYCTRLIN_SOURCE=DLL,DQS_OFFSETCTRL_ENABLE=TRUE,DQS_CTRL_LATCHES_ENABLE=TRUE,"
    "USE_DQSBUSOUT_DELAY_CHAIN=TRUE,USE_DQS_ENABLE=TRUE,USE_DQS_ENABLE_CTRL=TRUE,USE_HALF_RATE_ON_INPUT=TRUE,"
    "USE_DQSENABLE_DELAY_CHAIN=TRUE,DQS_ENABLE_CTRL_INVERT_PHASE=DYNAMIC,DQS_ENABLE_CTRL_ADD_PHASE_TRANSFER_REG=DYNAMIC,"
    "IO_CLOCK_DIVIDER_CLK_SOURCE=INVERTED_DQS_BUS,USE_IO_CLOCK_DIVIDER_PHASECTRLIN=TRUE,"
    "IO_CLOCK_DIVIDER_INVERT_PHASE=DYNAMIC",
    2,
    with_config({"dqs_input_data_in", "dqs_input_data_out", "dqs_bus_out", "dll_delayctrlin", "offsetctrlin",
                 "dqsupdateen", "dqs_enable_ctrl_clk", "dqs_enable_ctrl_hr_datainhi", "dqs_enable_ctrl_hr_datainlo"})};

// Writes the design in the language of file; returns the path ("" when the
// generation failed).
std::string write_design(const hdl_testing::ScratchDir &dir, const DESIGN &d, const std::string &file)
{
    DQ_DQS_UNDER_TEST gen;
    int groups = d.groups;
    gen.build = [groups](DQ_DQS_UNDER_TEST &g) { build_groups(g, groups); };
    std::string text = generate_top(gen, dir, file, d.parameters, d.ports);
    EXPECT_NE(text.find("VALID FILE"), std::string::npos) << ::testing::PrintToString(messages_of(gen)) << text;
    return text.find("VALID FILE") == std::string::npos ? "" : dir.file(file);
}

// Shifting the configuration in: MSB first, on config_clk, into the cells
// whose enable is 1; update takes it over.
const char *const BENCH_TASKS = R"(
	task shift;
		input [63:0] value;
		input integer bits;
		integer i;
		begin
			for (i = bits - 1; i >= 0; i = i - 1) begin
				config_datain = value[i];
				#100 config_clk = 1;
				#100 config_clk = 0;
			end
		end
	endtask
)";

// Icarus: delays, update, gating by dqs_enable_in and the divider.
const char *const DELAYS_BENCH = R"(`timescale 1 ps / 1 ps
module bench;
	reg dqs = 0, enable = 1, config_datain = 0, config_clk = 0, config_update = 0, io_ena = 0, dqs_ena = 0;
	reg [5:0] core = 6'd4;
	wire data_out, bus_out, clkout;
	dqs_delays dut (.dqs_input_data_in(dqs), .dqs_input_data_out(data_out), .dqs_bus_out(bus_out),
		.dqs_enable_in(enable), .core_delayctrlin(core), .io_clock_divider_clkout(clkout),
		.config_datain(config_datain), .config_clk(config_clk), .config_update(config_update),
		.dqs_config_ena(dqs_ena), .dqs_io_config_ena(io_ena));
%TASKS%
	time rise, data_rise, bus_rise;
	integer bus_edges, clkout_edges;
	always @(posedge data_out) data_rise = $time;
	always @(posedge bus_out) begin bus_rise = $time; bus_edges = bus_edges + 1; end
	always @(posedge clkout) clkout_edges = clkout_edges + 1;
	// One strobe pulse: 1000 ps high, then 1000 ps low.
	task pulse;
		begin
			rise = $time; dqs = 1; #1000 dqs = 0; #1000;
		end
	endtask
	task expect_delays;
		input integer data_delay, bus_delay;
		input [8*24-1:0] what;
		begin
			data_rise = 0; bus_rise = 0;
			pulse;
			if (data_rise - rise != data_delay) $display("FAIL %0s: data output %0d ps after the strobe, not %0d", what, data_rise - rise, data_delay);
			if (bus_rise - rise != bus_delay) $display("FAIL %0s: bus %0d ps after the strobe, not %0d", what, bus_rise - rise, bus_delay);
		end
	endtask
	integer k;
	initial begin
		bus_edges = 0; clkout_edges = 0;
		#500;
		// Settings 0: the data output follows at once; the DQS chain
		// delays by (phase 1 * 8 + core 4) steps of 25 ps.
		expect_delays(0, 300, "before configuration");
		// Input delay 6 into the I/O register, bus-out delay 3 into the DQS
		// register (bits 14..11 of 42): nothing changes before update.
		io_ena = 1; shift(6, 13); io_ena = 0;
		dqs_ena = 1; shift(64'd3 << 11, 42); dqs_ena = 0;
		expect_delays(0, 300, "shifted, not updated");
		#100 config_update = 1; #100 config_update = 0;
		expect_delays(150, 375, "after update");
		// The gate closes while the strobe is low and opens again.
		enable = 0;
		bus_edges = 0;
		for (k = 0; k < 4; k = k + 1) pulse;
		if (bus_edges != 0) $display("FAIL gate closed: %0d bus pulses", bus_edges);
		enable = 1;
		bus_edges = 0; clkout_edges = 0;
		for (k = 0; k < 8; k = k + 1) pulse;
		#500;
		if (bus_edges != 8) $display("FAIL gate open: %0d bus pulses, not 8", bus_edges);
		if (clkout_edges != 4) $display("FAIL divider: %0d clkout rises over 8 bus pulses, not 4", clkout_edges);
		$display("DONE");
		$finish;
	end
endmodule
)";

// Icarus: the bus as the enable control, behind its half-rate register
// (high half: datainhi, low half: datainlo of each divided clock), lets it.
const char *const CONTROL_BENCH = R"(`timescale 1 ps / 1 ps
module bench;
	reg clk = 0, dqs = 0, hi = 1, lo = 1, config_datain = 0, config_clk = 0, config_update = 0;
	wire bus_out, clkout;
	dqs_control dut (.dqs_input_data_in(dqs), .dqs_bus_out(bus_out), .dqs_enable_ctrl_clk(clk),
		.dqs_enable_ctrl_hr_datainhi(hi), .dqs_enable_ctrl_hr_datainlo(lo), .io_clock_divider_clk(clk),
		.io_clock_divider_clkout(clkout), .config_datain(config_datain), .config_clk(config_clk),
		.config_update(config_update), .dqs_config_ena(1'b1), .dqs_io_config_ena(1'b1));
	// Core clock 2000 ps; the strobe follows it by 500 ps.
	always #1000 clk = ~clk;
	always @(clk) dqs <= #500 clk;
	integer bus_edges;
	always @(posedge bus_out) bus_edges = bus_edges + 1;
	task count;
		input integer expected;
		input [8*16-1:0] what;
		begin
			repeat (4) @(posedge clk);
			bus_edges = 0;
			repeat (8) @(posedge clk);
			if (bus_edges != expected) $display("FAIL %0s: %0d bus pulses over 8 clocks, not %0d", what, bus_edges, expected);
		end
	endtask
	initial begin
		bus_edges = 0;
		count(8, "enable 1 1");
		hi = 0; lo = 0;
		count(0, "enable 0 0");
		hi = 1; lo = 0;
		count(4, "enable 1 0");
		hi = 0; lo = 1;
		count(4, "enable 0 1");
		$display("DONE");
		$finish;
	end
endmodule
)";

std::string bench_text(const char *bench)
{
    std::string text = bench;
    size_t at = text.find("%TASKS%");
    if (at != std::string::npos)
        text.replace(at, 7, BENCH_TASKS);
    return text;
}

TEST(DqDqsSimulation, StrobeIsDelayedGatedAndDividedAsConfigured)
{
    for (const auto &c : {std::make_pair(&DELAYS, DELAYS_BENCH), std::make_pair(&CONTROL, CONTROL_BENCH)}) {
        hdl_testing::ScratchDir dir;
        std::string design = write_design(dir, *c.first, std::string(c.first->name) + ".v");
        ASSERT_FALSE(design.empty());
        std::string bench = dir.write("bench.v", bench_text(c.second));
        hdl_testing::ToolResult result = hdl_testing::run_icarus({bench, design, korveliii_verilog()}, "bench", dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(bench_passed(result)) << c.first->name;
    }
}

// Every design lints in Verilator and elaborates in GHDL with the models.
TEST(DqDqsSimulation, DesignsLintAndElaborateInBothLanguages)
{
    for (const DESIGN *d : {&DELAYS, &CONTROL, &TWO_GROUPS}) {
        hdl_testing::ScratchDir dir;
        std::string verilog = write_design(dir, *d, std::string(d->name) + ".v");
        ASSERT_FALSE(verilog.empty());
        hdl_testing::LintOptions options;
        options.top = d->name;
        hdl_testing::LintResult lint = hdl_testing::lint_verilog({verilog, korveliii_verilog()}, options, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(lint);
        EXPECT_TRUE(lint.ok) << d->name << "\n" << lint.output;

        std::string vhdl = write_design(dir, *d, std::string(d->name) + ".vhd");
        ASSERT_FALSE(vhdl.empty());
        hdl_testing::ToolResult result =
            hdl_testing::run_ghdl({vhdl}, d->name, dir.path(), korveliii_vhdl_tools(), "1ns");
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << d->name << "\n" << result.output << read_text(vhdl);
    }
}

}  // namespace dq_dqs_simulation
