// The Pendra III datapath of the DQS generator: the check's messages (several
// from one call), the DDR output and enable cells with their settings, the
// complement-holding enable register, the buffer and the strobe inputs, and
// the HDL in Verilator, yosys and GHDL.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "nbl_msg.h"
#include "tzl_korveliii.h"
#include "tzl_mrvdqs.h"
#include "tzl_pendraii_io.h"

namespace test_mrvdqs_pendraiii {

// Drives the generator from parameter strings and compares what comes out with literal
// expectations. One test calls the parameter check directly; the others go through build(), which
// generates a file and gathers the result code, text, messages and cells into a BUILT. Tests then
// search the text with has() or pick cells by class with of_class(), and the HDL and simulation
// tests hand the same file to outside tools. The error count in NBL_MSG_HANDLER and the language
// in NBL_ELEMENT outlive a single generator, so they are put back after use to keep one case from
// affecting the next.
const std::string FAMILY = "DEVICE_FAMILY=Pendra III,";

// Plain substring search: case, spacing and tabs in the expected part must match the generated
// text exactly.
bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
// Text before and after the body of a fixed-setting message; the cases below join prefix, body and
// NUMBER2_ID into one full message.
const std::string NUMBER2 = "ERROR: Parameter error: ";
const std::string NUMBER2_ID = "/ETZL_MRVDQS_INVALID_NUMBER2";

// The check does not stop at its first error: with a delay requirement, a chain setting of 3 and
// an output DQSN mode, three messages are expected from a single call. The lists are compared as
// whole vectors, so the number of messages, their order and their exact spelling all matter.
TEST(MrvdqsPendraiiiCheck, PostsEveryFixedSettingItBreaks)
{
    const std::string ONLY_INPUT =
        "ERROR: Parameter error: DQSN_MODE parameter value is output, but must be NONE or "
        "INPUT/ETZL_MRVDQS_DQSN_ONLY_INPUT_SUPPORTED";
    const struct {
        std::string parameters;
        bool result;
        std::vector<std::string> messages;
    } cases[] = {
        {"has_dqs_delay_requirement=false", true, {}},
        {"has_dqs_delay_requirement=false,dqsn_mode=input", true, {}},
        {"has_dqs_delay_requirement=true,dqs_delay_chain_setting=3",
         false,
         {NUMBER2 + "has_dqs_delay_requirement parameter value is true, but can only be false" + NUMBER2_ID,
          NUMBER2 + "dqs_delay_chain_setting parameter value is 3, but can only be 0" + NUMBER2_ID}},
        {"has_dqs_delay_requirement=true,dqs_delay_chain_setting=3,dqsn_mode=output",
         false,
         {NUMBER2 + "has_dqs_delay_requirement parameter value is true, but can only be false" + NUMBER2_ID,
          NUMBER2 + "dqs_delay_chain_setting parameter value is 3, but can only be 0" + NUMBER2_ID, ONLY_INPUT}},
        {"has_dqs_delay_requirement=false,dqsn_mode=input,gated_dqs=true",
         false,
         {"ERROR: Parameter error: DQSN_MODE parameter value is input, but must be NONE when parameter GATED_DQS is "
          "set to TRUE/ETZL_MRVDQS_CANNOT_USE_GATED_DQS_WITH_DQSN_INPUT"}},
        {"has_dqs_delay_requirement=false,input_frequency=0MHz",
         false,
         {"ERROR: Parameter error: INPUT_FREQUENCY parameter value is 0MHz, but must be a numeric frequency "
          "value/ETZL_MRVDQS_INVALID_INPUT_FREQUENCY"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parameters);
        // The error count is shared state, so it is cleared before the generator is made and again
        // after its messages are read.
        NBL_MSG_HANDLER::reset_error_count();
        TZL_MRVDQS gen(nullptr, "", 0);
        // A frequency of 200MHz is added unless the case brings its own. So
        // "has_dqs_delay_requirement=false,input_frequency=0MHz" gets no second input_frequency,
        // and its bad value is the one the check sees.
        ASSERT_TRUE(gen.init_param_list_from_string(
            (FAMILY + "number_of_dqs=1," + (has(c.parameters, "input_frequency") ? "" : "input_frequency=200MHz,") +
             c.parameters)
                .c_str(),
            false));
        std::string f, a, s, e;
        // Start values that a correct call would not leave in delay: finding 0 afterwards proves
        // the check wrote it.
        int period = -7, delay = -7;
        EXPECT_EQ(gen.check_and_compute_pendraiii_subdesign_parameters(f, a, s, e, period, delay), c.result);
        // Expected for rejected settings too: the case that asks for a chain setting of 3 must
        // still hand back a delay of 0.
        EXPECT_EQ(delay, 0);
        EXPECT_EQ(messages_of(gen, true), c.messages);
        NBL_MSG_HANDLER::reset_error_count();
    }
}

// The port list build() uses by default. Tests of the complement strobe copy it and append their
// extra ports, so a change here reaches nearly all the generated modules.
const std::vector<std::string> PORTS = {"oe",        "outclk",       "outclkena",    "dqs_areset", "dqs_sreset",
                                        "dqs_datain_h", "dqs_datain_l", "dqs_padio", "dqinclk",    "dqsundelayedout"};

// Outcome of one generation. The result starts at -1, which differs from both the 0 expected on
// success and the 1 expected on a failed check. The cell pointers are copied from the generator's
// registry and are not owned here, so use them only while that generator is alive.
struct BUILT {
    int result = -1;
    std::string text;
    std::vector<std::string> messages;
    std::vector<NBL_GENERATOR *> cells;
};

// Generates one file and snapshots what the tests inspect. The delay requirement is always set to
// false first, because the Pendra III check rejects true; callers therefore add only the settings
// they care about. Messages must be collected before the error count is reset at the end.
BUILT build(TZL_MRVDQS &gen, const hdl_testing::ScratchDir &dir, const std::string &parameters,
            const std::vector<std::string> &ports = PORTS, const std::string &file = "dqs.v")
{
    BUILT b;
    b.text = generate_top(gen, dir, file, FAMILY + "has_dqs_delay_requirement=false," + parameters, ports);
    b.result = gen.generator_result();
    b.messages = messages_of(gen, true);
    // The registry can hold elements that are not generators; the cast yields null for those and
    // they are left out.
    for (auto &entry : gen.get_element_registry())
        if (auto *cell = dynamic_cast<NBL_GENERATOR *>(entry.second))
            b.cells.push_back(cell);
    NBL_MSG_HANDLER::reset_error_count();
    // The language is static, so a run that asked for VHDL is undone here before another test
    // generates Verilog.
    NBL_ELEMENT::m_language = 0;
    return b;
}

// Picks the cells of one class, in the order build() stored them. The match is a dynamic_cast, so
// objects of a class derived from CELL count as well; no match gives an empty vector.
template <class CELL>
std::vector<CELL *> of_class(const BUILT &b)
{
    std::vector<CELL *> found;
    for (NBL_GENERATOR *cell : b.cells)
        if (auto *c = dynamic_cast<CELL *>(cell))
            found.push_back(c);
    return found;
}

// Checks both views of one configuration: the settings held by the cell objects and the
// connections written in the text. All three clock inputs of the output cell are expected on
// outclk.
TEST(MrvdqsPendraiii, OutputCellBufferAndStrobeInput)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVDQS gen(nullptr, "", 0);
    BUILT b = build(gen, dir,
                    "input_frequency=200MHz,number_of_dqs=1,dqs_output_async_reset=clear,dqs_output_sync_reset=preset,"
                    "dqs_output_power_up=high,tie_off_dqs_output_clock_enable=true,dqs_open_drain_output=true");
    ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages);
    auto outs = of_class<TZL_KORVELIII_DDIO_OUT>(b);
    ASSERT_EQ(outs.size(), 1u);
    // The cell spells a value as its own list does.
    EXPECT_EQ(outs[0]->async_mode.get_value(true), "CLEAR");
    EXPECT_EQ(outs[0]->sync_mode.get_value(true), "PRESET");
    EXPECT_EQ(outs[0]->power_up.get_value(true), "HIGH");
    EXPECT_EQ(outs[0]->separate_clocks_mode.get_value(true), "TRUE");
    for (const char *part : {".clka(outclk)", ".clkb(outclk)", ".clkc(outclk)", ".datainhi(dqs_datain_h)",
                             ".datainlo(dqs_datain_l)", ".areset(dqs_areset)", ".sreset(dqs_sreset)",
                             ".i(wire_ddio_outa_dataout)", ".o(dqs_padio[0:0])", ".clk(dqs_padio)",
                             "dqsundelayedout = dqs_padio", "PARAMODULE_GENERATED_TRI=ON", "pendraiii_clkctrl"})
        EXPECT_TRUE(has(b.text, part)) << part << "\n" << b.text;
    // The output clock enable is tied off.
    EXPECT_FALSE(has(b.text, ".ena(outclkena)\n\t.sreset")) << b.text;
    auto buffers = of_class<TZL_KORVELIII_IO_OBUF>(b);
    ASSERT_EQ(buffers.size(), 1u);
    // Value spelling differs between cells: this one reports lower-case "true", while the output
    // cell above reports "TRUE", and the comparison is case-sensitive.
    EXPECT_EQ(buffers[0]->open_drain_output.get_value(true), "true");
    auto delays = of_class<TZL_PENDRAII_CLK_DELAY_CTRL>(b);
    ASSERT_EQ(delays.size(), 1u);
    EXPECT_EQ(delays[0]->delay_chain.get_value(true), "0");
    EXPECT_EQ(delays[0]->delay_ps.get_value(true), 0);
    EXPECT_EQ(delays[0]->use_new_style_dq_detection.get_value(true), "false");
    // Together these two lines pin the clock control cell to the Pendra III class. Since
    // of_class() also accepts derived classes, the empty list shows that the cell is not a kind of
    // TZL_PENDRAII_CLKCTRL either.
    EXPECT_TRUE(of_class<TZL_PENDRAII_CLKCTRL>(b).empty());
    EXPECT_EQ(of_class<TZL_PENDRAIII_CLKCTRL>(b).size(), 1u);
}

// The enable: plain oe, the register holding its complement, or the DDR
// enable cell, whose modes and power-up mirror the named ones.
TEST(MrvdqsPendraiii, EnableTakesTheStateItsModesName)
{
    // The stored bit is the inverse of the enable, so named states appear flipped. Power-up high
    // means an enable of 1, hence oe_cell = 0; an asynchronous clear means an enable of 0, hence
    // oe_cell is set to 1. A synchronous clear ORs dqs_sreset into ~oe, so a reset of 1 stores 1
    // and the enable drops. The DDR cell follows the same rule: clear becomes PRESET, preset
    // becomes CLEAR, high becomes LOW, and none stays NONE.
    const struct {
        const char *parameters;
        // Parts that must occur somewhere in the generated text, and parts that must not. The
        // first case leaves oe out of its ports and so expects the buffer enable tied to 1'b1 with
        // no enable register, although register mode is asked for.
        std::vector<std::string> present, absent;
        std::vector<std::string> ports;  // empty: PORTS
    } cases[] = {
        {"dqs_oe_register_mode=register", {".oe(1'b1)"}, {"PARAMODULE_GENERATED_TRI", "oe_cell", "ddio_oe"},
         {"outclk", "dqs_datain_h", "dqs_datain_l", "dqs_padio", "dqinclk"}},
        {"dqs_oe_register_mode=none", {"oe_out_wire = oe"}, {"oe_cell", "ddio_oe"}, {}},
        {"extend_oe_disable=false,dqs_oe_power_up=high,dqs_oe_async_reset=clear",
         {"oe_out_wire = (~ oe_cell)", "oe_cell = 0;", "if (dqs_areset == 1'b1) oe_cell <= {1{1'b1}}"},
         {"ddio_oe"},
         {}},
        {"extend_oe_disable=false,dqs_oe_power_up=low,dqs_oe_async_reset=preset,dqs_oe_sync_reset=clear",
         {"oe_cell = {1{1'b1}};", "if (dqs_areset == 1'b1) oe_cell <= 1'b0", "oe_cell <= ((~ oe) | dqs_sreset)"},
         {},
         {}},
        {"extend_oe_disable=true,dqs_oe_power_up=high,dqs_oe_async_reset=clear,dqs_oe_sync_reset=preset,"
         "tie_off_dqs_oe_clock_enable=true",
         {"ddio_oea_0.async_mode = \"PRESET\"", "ddio_oea_0.sync_mode = \"CLEAR\"", "ddio_oea_0.power_up = \"LOW\"",
          ".oe((~ oe))", "oe_out_wire = (~ wire_ddio_oea_dataout)", ".ena(outclkena)"},
         {"oe_cell"},
         {}},
        {"extend_oe_disable=true,dqs_oe_power_up=low,dqs_oe_async_reset=none",
         {"ddio_oea_0.async_mode = \"NONE\"", "ddio_oea_0.power_up = \"HIGH\""},
         {},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parameters);
        hdl_testing::ScratchDir dir;
        TZL_MRVDQS gen(nullptr, "", 0);
        BUILT b = build(gen, dir, std::string("input_frequency=200MHz,number_of_dqs=1,") + c.parameters,
                        c.ports.empty() ? PORTS : c.ports);
        ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages);
        for (const std::string &part : c.present)
            EXPECT_TRUE(has(b.text, part)) << part << "\n" << b.text;
        for (const std::string &part : c.absent)
            EXPECT_FALSE(has(b.text, part)) << part;
    }
}

// With two strobes and the complement input in use, two delay control cells are expected: one for
// dqs and one for dqsn, not one for each bit, which would make four. In the clock control input
// {{3{1'b0}}, delayed_dqsn[1]} the second complement strobe takes bit 0 and the upper three bits
// are zero.
TEST(MrvdqsPendraiii, ComplementStrobeHasItsOwnInputPath)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVDQS gen(nullptr, "", 0);
    auto ports = PORTS;
    ports.push_back("dqsn_padio");
    ports.push_back("dqddioinclk");
    BUILT b = build(gen, dir, "input_frequency=200MHz,number_of_dqs=2,dqsn_mode=input", ports);
    ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages);
    EXPECT_EQ(of_class<TZL_PENDRAII_CLK_DELAY_CTRL>(b).size(), 2u);
    for (const char *part : {"wire_dqsn_delay_ctrla_clk = dqsn_padio", "dqddioinclk = wire_dqsn_clkctrla_outclk",
                             ".inclk({{3{1'b0}}, delayed_dqsn[1]})"})
        EXPECT_TRUE(has(b.text, part)) << part << "\n" << b.text;
}

// A chain setting of 3 fails the check. The output file is still written, but it carries the error
// marker and no korveliii_ cell name, and no output buffer may be left in the registry.
TEST(MrvdqsPendraiii, FailedCheckLeavesNoCellsAndAnErrorFile)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVDQS gen(nullptr, "", 0);
    BUILT b = build(gen, dir, "input_frequency=200MHz,number_of_dqs=1,dqs_delay_chain_setting=3");
    EXPECT_EQ(b.result, 1);
    EXPECT_TRUE(of_class<TZL_KORVELIII_IO_OBUF>(b).empty());
    EXPECT_TRUE(has(b.text, "\n//ERROR FILE"));
    EXPECT_FALSE(has(b.text, "korveliii_"));
}

// Full path of a model file. The slash before "outside" is supplied here, so pass a path relative
// to that directory.
std::string source(const std::string &path) { return std::string(SUITE_SOURCE_DIR) + "/outside/" + path; }

// Settings shared by the Verilog and VHDL tests; each test puts its own frequency in front. The
// ports are worked out from this text, so a case that needs the complement strobe must spell out
// dqsn_mode.
const char *const PENDRAIII_HDL_CASES[] = {
    "number_of_dqs=1",
    "number_of_dqs=3,dqsn_mode=input,extend_oe_disable=false,dqs_oe_async_reset=clear,dqs_oe_sync_reset=clear",
    "number_of_dqs=2,dqs_oe_async_reset=preset,dqs_output_async_reset=clear",
};

// Looks for the parameter name, not its value: any mention of dqsn_mode adds both complement
// ports.
std::vector<std::string> pendraiii_hdl_ports(const std::string &parameters)
{
    std::vector<std::string> ports = PORTS;
    if (has(parameters, "dqsn_mode"))
        for (const char *more : {"dqsn_padio", "dqddioinclk"})
            ports.push_back(more);
    return ports;
}

// Lints the generated module together with the cell models, then elaborates it in yosys. The file
// name and the top name must agree, as "dqs_top.v" is expected to hold module dqs_top.
TEST(MrvdqsPendraiiiHdl, VerilogLintsAndElaborates)
{
    const std::vector<std::string> models = {source("tzl_korveliii/tests/models/korveliii_io.v"),
                                             source("tzl_pendraii/models/pendraii_io.v")};
    for (const char *parameters : PENDRAIII_HDL_CASES) {
        SCOPED_TRACE(parameters);
        hdl_testing::ScratchDir dir;
        TZL_MRVDQS gen(nullptr, "", 0);
        BUILT b = build(gen, dir, std::string("input_frequency=200MHz,") + parameters,
                        pendraiii_hdl_ports(parameters), "dqs_top.v");
        ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages);
        hdl_testing::LintOptions options;
        options.top = "dqs_top";
        // Copied for each case, so that the generated file is added to a fresh list and the shared
        // model list stays at two entries for the yosys script.
        auto files = models;
        files.push_back(dir.file("dqs_top.v"));
        auto lint = hdl_testing::lint_verilog(files, options, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(lint);
        EXPECT_TRUE(lint.errors.empty()) << lint.output;
        // A skip returns from the test function, so without yosys the remaining cases are not
        // linted either.
        if (!hdl_testing::find_program("yosys"))
            GTEST_SKIP() << "yosys is not installed";
        // Reading the models with -lib keeps them as black boxes: their ports are known, so
        // hierarchy -check can resolve the instances, but their bodies are not elaborated. proc
        // has to come before check, since it turns the always blocks into netlist cells, and
        // -assert makes any problem found a failing exit status.
        std::string script = "read_verilog -lib " + models[0] + "\nread_verilog -lib " + models[1] +
                             "\nread_verilog " + dir.file("dqs_top.v") +
                             "\nhierarchy -check -top dqs_top\nproc\ncheck -assert\n";
        // Both output streams go to a log in the scratch directory, which is read back as the
        // failure message.
        std::string command =
            "yosys -q -s " + dir.write("check.ys", script) + " > " + dir.file("yosys.log") + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << read_text(dir.file("yosys.log"));
    }
}

// Runs the same settings as the Verilog test with the language switched to VHDL. The frequency is
// given as a period here: 5ns is the same rate as 200MHz, so the other form of the parameter is
// exercised too.
TEST(MrvdqsPendraiiiHdl, VhdlAnalysesWithTheCellLibraries)
{
    for (const char *parameters : PENDRAIII_HDL_CASES) {
        SCOPED_TRACE(parameters);
        hdl_testing::ScratchDir dir;
        TZL_MRVDQS gen(nullptr, "", 0);
        BUILT b = build(gen, dir, std::string("input_frequency=5ns,TZL_HDL_LANGUAGE=VHDL,") + parameters,
                        pendraiii_hdl_ports(parameters), "dqs_top.vhd");
        ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages);
        hdl_testing::Tools tools;
        // Each entry pairs a library name with the sources compiled into it; the cell models live
        // in these named libraries rather than beside the generated design.
        tools.vhdl_libraries = {
            {"korveliii",
             {source("tzl_korveliii/tests/models/korveliii_io.vhd"),
              source("tzl_korveliii/tests/models/korveliii_components.vhd")}},
            {"pendraii",
             {source("tzl_pendraii/models/pendraii_io_components.vhd"), source("tzl_pendraii/models/pendraii_io.vhd")}}};
        auto result = hdl_testing::run_ghdl({dir.file("dqs_top.vhd")}, "dqs_top", dir.path(), tools, "1ns");
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.output << b.text;
    }
}

}  // namespace test_mrvdqs_pendraiii

namespace test_mrvdqs_pendraiii_sim {

// One pin in Icarus through the simulation models: the pad carries the high
// data while outclk is high and the low data while it is low; in both enable
// forms, power-up and each reset give the enable state the modes name.
const char *const PENDRAIII_BENCH = R"(`timescale 1 ps / 1 ps
module tb;
	reg outclk = 0, h = 0, l = 0, oe = 1, areset = 0, sreset = 0, outclkena = 1;
	wire pad, dqinclk, und;
	dqs_top dut(.oe(oe), .outclk(outclk), .outclkena(outclkena), .dqs_areset(areset), .dqs_sreset(sreset),
	            .dqs_datain_h(h), .dqs_datain_l(l), .dqs_padio(pad), .dqinclk(dqinclk), .dqsundelayedout(und));
	task enabled(input expected, input [8*24-1:0] what);
		if ((pad !== 1'bz) !== expected)
			$display("FAIL %0s: pad %b, enable expected %b at %0t", what, pad, expected, $time);
	endtask
	task check(input expected, input [8*24-1:0] what);
		begin
			if (pad !== expected)
				$display("FAIL %0s: pad %b, expected %b at %0t", what, pad, expected, $time);
			if (und !== pad || dqinclk !== pad)
				$display("FAIL %0s: read back %b %b of pad %b at %0t", what, und, dqinclk, pad, $time);
		end
	endtask
	task cycle(input nh, input nl);
		begin
			h = nh; l = nl;
			#2500 outclk = 1;
			#2500 check(nh, "high half");
			#2500 outclk = 0;
			#2500 check(nl, "low half");
		end
	endtask
	integer i;
	initial begin
		#1 enabled(POWER_UP_ENABLED, "power-up");
		#2500 outclk = 1;
		#5000 outclk = 0;
		#2500;
		for (i = 0; i < 4; i = i + 1)
			cycle(i[0], i[1]);
		areset = 1;
		#1 enabled(ASYNC_ENABLED, "asynchronous reset");
		#1 areset = 0;
		#2500 outclk = 1;
		#5000 outclk = 0;
		#2500 sreset = 1;
		#2500 outclk = 1;
		#1 enabled(SYNC_ENABLED, "synchronous reset");
		$display("DONE");
	end
endmodule
)";

// Replaces every occurrence of name in a copy of text. The search resumes after the inserted
// value, so a value that contains name is not expanded again. The name must not be empty, because
// an empty string is found at every position.
std::string with(std::string text, const std::string &name, const std::string &value)
{
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
        text.replace(at, name.size(), value);
    return text;
}

// Simulates one pin for both enable forms with opposite sets of modes. The bench holds oe at 1, so
// once clocked the enable is 1, and a disabled pad can come only from the power-up state or a
// reset. Its four data cycles take h and l from the two low bits of i: 00, 10, 01 and 11.
TEST(MrvdqsPendraiiiSim, DdrOutputAndEnableStates)
{
    const struct {
        const char *parameters;
        // Verilog text pasted into the bench, with "1" for an enabled pad and "0" for high
        // impedance. High and preset give 1, low and clear give 0, whichever enable form is built.
        const char *power_up, *async, *sync;
    } cases[] = {
        {"extend_oe_disable=false,dqs_oe_power_up=high,dqs_oe_async_reset=clear,dqs_oe_sync_reset=preset", "1", "0",
         "1"},
        {"extend_oe_disable=false,dqs_oe_power_up=low,dqs_oe_async_reset=preset,dqs_oe_sync_reset=clear", "0", "1",
         "0"},
        {"extend_oe_disable=true,dqs_oe_power_up=high,dqs_oe_async_reset=clear,dqs_oe_sync_reset=preset", "1", "0",
         "1"},
        {"extend_oe_disable=true,dqs_oe_power_up=low,dqs_oe_async_reset=preset,dqs_oe_sync_reset=clear", "0", "1",
         "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parameters);
        hdl_testing::ScratchDir dir;
        TZL_MRVDQS gen(nullptr, "", 0);
        // The rate matches the bench, whose cycle task waits four times 2500 ps: 10 ns, or 100MHz.
        test_mrvdqs_pendraiii::BUILT b = test_mrvdqs_pendraiii::build(
            gen, dir, std::string("input_frequency=100MHz,number_of_dqs=1,") + c.parameters,
            test_mrvdqs_pendraiii::PORTS, "dqs_top.v");
        ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages);
        // The order matters: ASYNC_ENABLED contains SYNC_ENABLED, so replacing the shorter name
        // first would turn it into "A1" or "A0" and break the bench. The innermost calls run
        // first, which leaves SYNC_ENABLED for last.
        std::string bench = with(with(with(PENDRAIII_BENCH, "POWER_UP_ENABLED", c.power_up), "ASYNC_ENABLED", c.async),
                                 "SYNC_ENABLED", c.sync);
        std::string outside = std::string(SUITE_SOURCE_DIR) + "/outside/";
        // The models here must behave, not just declare ports, as the bench compares the pad with
        // the data and the read-back outputs with the pad.
        auto result = hdl_testing::run_icarus({outside + "tzl_korveliii/tests/models/korveliii_io.v",
                                               outside + "tzl_pendraii/tests/models/pendraii_io_sim.v",
                                               dir.file("dqs_top.v"), dir.write("tb.v", bench)},
                                              "tb", dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        // The bench reports by printing: FAIL lines for mismatches and DONE at its end.
        EXPECT_TRUE(bench_passed(result)) << b.text;
    }
}

}  // namespace test_mrvdqs_pendraiii_sim
