// The data input path simulated in Icarus through the cell models: data
// centred on the strobe edges leaves the high and low outputs after the
// double-rate register alone, after the resynchronisation flip-flops and
// after the phase-alignment pair, and the half-rate output as four bits
// (oldest in bit 0); the flip-flop capture and the pass-through deliver the
// bit of the edge they are set to. Each output is compared with the bench's
// own record of the driven bits at its cycle, and must differ from it one
// cycle early and one cycle late. The designs lint in Verilator; one with
// one group and one with two elaborate in GHDL with the VHDL models.
#include "dq_dqs_bench.h"

namespace dq_dqs_dq_input_simulation {

struct INPUT_DESIGN {
    const char *name;
    const char *parameters;
    TZL_MRVDQ_DQS_IO_TYPE kind;
    std::vector<std::string> ports;
    // Bench switches: the outputs checked and their latencies in cycles.
    const char *defines;
};

const char *const STROBE = "USE_DQS_DELAY_CHAIN=TRUE,USE_DQS_DELAY_CHAIN_PHASECTRLIN=FALSE,USE_DQ_IPA_PHASECTRLIN=FALSE,";

std::string with_strobe(const char *rest) { return std::string(STROBE) + rest; }

const INPUT_DESIGN DESIGNS[] = {
    {"dq_in_ddio", "DQ_INPUT_REG_MODE=DDIO,NUMBER_OF_BIDIR_DQ=1", IO_TYPE_BIDIR_DQ,
     {"bidir_dq_input_data_in", "bidir_dq_input_data_out_high", "bidir_dq_input_data_out_low"},
     "`define HIGH_LOW 0\n"},
    {"dq_in_resync", "DQ_INPUT_REG_MODE=DDIO,DQ_RESYNC_REG_MODE=FF,NUMBER_OF_INPUT_DQ=1", IO_TYPE_INPUT_DQ,
     {"input_dq_input_data_in", "input_dq_input_data_out_high", "input_dq_input_data_out_low", "dq_resync_reg_clk"},
     "`define HIGH_LOW 1\n"},
    {"dq_in_ipa", "DQ_INPUT_REG_MODE=DDIO,USE_DQ_IPA=TRUE,NUMBER_OF_BIDIR_DQ=1", IO_TYPE_BIDIR_DQ,
     {"bidir_dq_input_data_in", "bidir_dq_input_data_out_high", "bidir_dq_input_data_out_low", "dq_ipa_clk"},
     "`define HIGH_LOW 1\n"},
    {"dq_in_half_rate", "DQ_INPUT_REG_MODE=DDIO,USE_HALF_RATE_ON_INPUT=TRUE,IO_CLOCK_DIVIDER_CLK_SOURCE=CORE,"
     "NUMBER_OF_CLK_DIVIDER=1,NUMBER_OF_BIDIR_DQ=1", IO_TYPE_BIDIR_DQ,
     {"bidir_dq_input_data_in", "bidir_dq_hr_input_data_out", "io_clock_divider_clk", "io_clock_divider_clkout"},
     "`define HALF_RATE 1\n"},
    {"dq_in_ipa_half_rate", "DQ_INPUT_REG_MODE=DDIO,DQ_RESYNC_REG_MODE=IPA,USE_HALF_RATE=TRUE,"
     "IO_CLOCK_DIVIDER_CLK_SOURCE=CORE,NUMBER_OF_CLK_DIVIDER=1", IO_TYPE_QVLD,
     {"qvld_input_data_in", "qvld_hr_input_data_out", "dq_ipa_clk", "io_clock_divider_clk", "io_clock_divider_clkout"},
     "`define HALF_RATE 2\n"},
    {"dq_in_ff", "DQ_INPUT_REG_MODE=FF,DQ_INPUT_REG_CLK_SOURCE=DQS_BUS,NUMBER_OF_BIDIR_DQ=1", IO_TYPE_BIDIR_DQ,
     {"bidir_dq_input_data_in", "bidir_dq_input_data_out"}, "`define SINGLE rise_d\n"},
    {"dq_in_ff_inverted", "DQ_INPUT_REG_MODE=FF,DQ_INPUT_REG_CLK_SOURCE=INVERTED_DQS_BUS,NUMBER_OF_INPUT_DQ=1",
     IO_TYPE_INPUT_DQ, {"input_dq_input_data_in", "input_dq_input_data_out"}, "`define SINGLE fall_d\n"},
    {"dq_in_pass", "USE_DQ_INPUT_DELAY_CHAIN=TRUE,NUMBER_OF_BIDIR_DQ=1", IO_TYPE_BIDIR_DQ,
     {"bidir_dq_input_data_in", "bidir_dq_input_data_out"}, "`define SINGLE fall_d\n"},
};

// The strobe path of each group (its delay chain drives the group's bus
// bit), then the input path of one pin per group (qvld: the group's pin).
void build_design(DQ_DQS_UNDER_TEST &g, TZL_MRVDQ_DQS_IO_TYPE kind, int groups)
{
    for (int group = 0; group < groups; ++group) {
        TZL_KORVELIII_DQS_CONFIG *config = g.create_dqs_config(0, group);
        TZL_KORVELIII_IO_CLOCK_DIVIDER *divider = g.create_io_clock_divider(0, config, nullptr, group);
        NBL_GENERATOR *slot = nullptr;
        g.configure_dqs_style_input_path(IO_TYPE_DQS, &slot, g.create_io_config(IO_TYPE_DQS, group), config, divider,
                                         group);
        slot = nullptr;
        g.configure_dq_style_input_path(kind, &slot, g.create_io_config(kind, group), config, divider, group,
                                        kind == IO_TYPE_QVLD ? 0 : group);
    }
}

std::string write_input_design(const hdl_testing::ScratchDir &dir, const INPUT_DESIGN &d, const std::string &file,
                               int groups = 1, const std::string &extra = "")
{
    DQ_DQS_UNDER_TEST gen;
    TZL_MRVDQ_DQS_IO_TYPE kind = d.kind;
    gen.build = [kind, groups](DQ_DQS_UNDER_TEST &g) { build_design(g, kind, groups); };
    std::vector<std::string> ports = d.ports;
    ports.push_back("dqs_input_data_in");
    std::string text = generate_top(gen, dir, file, with_strobe(d.parameters) + extra, ports);
    EXPECT_NE(text.find("VALID FILE"), std::string::npos) << ::testing::PrintToString(messages_of(gen)) << text;
    return text.find("VALID FILE") == std::string::npos ? "" : dir.file(file);
}

// The bench: core clock 2000 ps, the strobe 250 ps behind it; the pin
// carries rise_d[n] around the strobe's rise of cycle n and fall_d[n]
// around its fall. Outputs are sampled 1500 ps into each cycle.
const char *const INPUT_BENCH = R"(`timescale 1 ps / 1 ps
%DEFINES%
module bench;
	reg clk = 0, dqs = 0, dq = 0, ipa_clk = 0;
	always #1000 clk = ~clk;
	always @(clk) dqs <= #250 clk;
	always @(clk) ipa_clk <= #500 clk;
	wire hi, lo, single, clkout;
	wire [3:0] hr;
	reg rise_d [0:63];
	reg fall_d [0:63];
	integer n, seed, i;
	integer miss_early, miss_at, miss_late, checked;
	%DUT%
	initial begin
		seed = 11;
		for (i = 0; i < 64; i = i + 1) begin rise_d[i] = $random(seed); fall_d[i] = $random(seed); end
		n = -1; dq = rise_d[0];
		miss_early = 0; miss_at = 0; miss_late = 0; checked = 0;
	end
	task compare;
		input [3:0] value, early, at, late;
		begin
			checked = checked + 1;
			if (value !== early) miss_early = miss_early + 1;
			if (value !== at) miss_at = miss_at + 1;
			if (value !== late) miss_late = miss_late + 1;
		end
	endtask
	task sample;
		integer l;
		begin
`ifdef HIGH_LOW
			l = `HIGH_LOW;
			compare({2'b0, hi, lo}, {2'b0, rise_d[n - l + 1], fall_d[n - l]}, {2'b0, rise_d[n - l], fall_d[n - l - 1]},
				{2'b0, rise_d[n - l - 1], fall_d[n - l - 2]});
`endif
`ifdef HALF_RATE
			l = `HALF_RATE;
			if (clkout === 1'b1)
				compare(hr, {rise_d[n - l + 1], fall_d[n - l], rise_d[n - l], fall_d[n - l - 1]},
					{rise_d[n - l], fall_d[n - l - 1], rise_d[n - l - 1], fall_d[n - l - 2]},
					{rise_d[n - l - 1], fall_d[n - l - 2], rise_d[n - l - 2], fall_d[n - l - 3]});
`endif
`ifdef SINGLE
			compare({3'b0, single}, {3'b0, `SINGLE[n + 1]}, {3'b0, `SINGLE[n]}, {3'b0, `SINGLE[n - 1]});
`endif
		end
	endtask
	always @(posedge clk) begin
		n = n + 1;
		#750 dq = fall_d[n];
		#750 if (n >= 8) sample;
		#250 dq = rise_d[n + 1];
	end
	initial begin
		#(2000 * 48);
		if (checked < 16) $display("FAIL only %0d samples", checked);
		if (miss_at != 0) $display("FAIL %0d of %0d samples differ from the reference", miss_at, checked);
		if (miss_early == 0) $display("FAIL the output matches the reference one cycle early");
		if (miss_late == 0) $display("FAIL the output matches the reference one cycle late");
		$display("DONE");
		$finish;
	end
endmodule
)";

std::string dut_text(const INPUT_DESIGN &d)
{
    std::string k = io_type_name[d.kind];
    std::string text = std::string(d.name) + " dut (.dqs_input_data_in(dqs), ." + k + "_input_data_in(dq)";
    for (const std::string &port : d.ports) {
        if (port == k + "_input_data_out_high")
            text += ", ." + port + "(hi)";
        else if (port == k + "_input_data_out_low")
            text += ", ." + port + "(lo)";
        else if (port == k + "_input_data_out")
            text += ", ." + port + "(single)";
        else if (port == k + "_hr_input_data_out")
            text += ", ." + port + "(hr)";
        else if (port == "dq_resync_reg_clk" || port == "io_clock_divider_clk")
            text += ", ." + port + "(clk)";
        else if (port == "dq_ipa_clk")
            text += ", ." + port + "(ipa_clk)";
        else if (port == "io_clock_divider_clkout")
            text += ", ." + port + "(clkout)";
    }
    return text + ");";
}

std::string replace_all(std::string text, const std::string &key, const std::string &value)
{
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

class DqDqsDqInputSimulation : public ::testing::TestWithParam<INPUT_DESIGN> {};

TEST_P(DqDqsDqInputSimulation, OutputsFollowTheStrobedDataAtTheirCycle)
{
    const INPUT_DESIGN &d = GetParam();
    hdl_testing::ScratchDir dir;
    std::string design = write_input_design(dir, d, std::string(d.name) + ".v");
    ASSERT_FALSE(design.empty());
    std::string bench =
        dir.write("bench.v", replace_all(replace_all(INPUT_BENCH, "%DEFINES%", d.defines), "%DUT%", dut_text(d)));
    hdl_testing::ToolResult result = hdl_testing::run_icarus({bench, design, korveliii_verilog()}, "bench", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(bench_passed(result)) << d.name;

    hdl_testing::LintOptions options;
    options.top = d.name;
    hdl_testing::LintResult lint = hdl_testing::lint_verilog({design, korveliii_verilog()}, options, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << d.name << "\n" << lint.output;
}

INSTANTIATE_TEST_SUITE_P(Stages, DqDqsDqInputSimulation, ::testing::ValuesIn(DESIGNS),
                         [](const ::testing::TestParamInfo<INPUT_DESIGN> &info) { return info.param.name; });

// The phase-alignment and half-rate design with one group and, every pin
// kind's bits by group, with two: both lint and elaborate in GHDL.
TEST(DqDqsDqInputElaboration, OneAndTwoGroupsElaborateWithTheModels)
{
    const INPUT_DESIGN two = {"dq_in_two_groups",
                              "DQ_INPUT_REG_MODE=DDIO,USE_DQ_IPA=TRUE,DQ_IPA_INVERT_PHASE=DYNAMIC,USE_HALF_RATE=TRUE,"
                              "IO_CLOCK_DIVIDER_CLK_SOURCE=DQS_BUS,NUMBER_OF_DQS=2,NUMBER_OF_INPUT_DQ=2,"
                              "DQ_INPUT_REG_ASYNC_MODE=CLEAR",
                              IO_TYPE_INPUT_DQ,
                              {"input_dq_input_data_in", "input_dq_hr_input_data_out", "dq_ipa_clk", "input_dq_areset"},
                              ""};
    for (const std::pair<const INPUT_DESIGN *, int> &c :
         {std::make_pair(&DESIGNS[4], 1), std::make_pair(&DESIGNS[1], 1), std::make_pair(&two, 2)}) {
        hdl_testing::ScratchDir dir;
        std::string verilog = write_input_design(dir, *c.first, std::string(c.first->name) + ".v", c.second);
        ASSERT_FALSE(verilog.empty());
        hdl_testing::LintOptions options;
        options.top = c.first->name;
        hdl_testing::LintResult lint = hdl_testing::lint_verilog({verilog, korveliii_verilog()}, options, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(lint);
        EXPECT_TRUE(lint.ok) << c.first->name << "\n" << lint.output;
        std::string vhdl = write_input_design(dir, *c.first, std::string(c.first->name) + ".vhd", c.second);
        ASSERT_FALSE(vhdl.empty());
        hdl_testing::ToolResult result =
            hdl_testing::run_ghdl({vhdl}, c.first->name, dir.path(), korveliii_vhdl_tools(), "1ns");
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << c.first->name << "\n" << result.output << read_text(vhdl);
    }
}

}  // namespace dq_dqs_dq_input_simulation
