// The Pendra II datapath of the DQS generator: the check's messages, the
// static delay from a requirement or the compensation data file, the
// registers, multiplexer and input path in the written Verilog, the quoted
// option in both languages, and the HDL in Verilator, yosys and GHDL.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "nbl_msg.h"
#include "nbl_vector.h"
#include "tzl_mrvdqs.h"
#include "tzl_pendraii_io.h"

namespace test_mrvdqs_pendraii {

// The trailing comma lets the other parameters follow directly; run_check and build both put this
// in front, so the cases do not name the family.
const std::string FAMILY = "DEVICE_FAMILY=Pendra II,";
// The text has setting 5 built in, so it fits only cases that ask for dqs_delay_chain_setting=5.
const std::string MISSING_FILE_W =
    "WARNING: No DQS compensation delay found for DQS_DELAY_CHAIN_SETTING 5; using 0 "
    "ps/WTZL_MRVDQS_MISSING_DQS_COMPENSATION";

// The check is not expected to produce -7 in any case. An expected delay of -1 therefore means
// that the check itself wrote -1, and not that the field was left alone.
struct CHECKED {
    bool result;
    int period_ps = -7, delay_ps = -7;
    std::vector<std::string> messages;
};

// Calls the check directly, without writing any HDL, so that its period and delay can be compared
// as numbers. The error count is static and is cleared on both sides: before, so that earlier
// errors do not reach this check, and after, so that its own do not reach the next test.
CHECKED run_check(const std::string &parameters)
{
    NBL_MSG_HANDLER::reset_error_count();
    TZL_MRVDQS gen(nullptr, "", 0);
    EXPECT_TRUE(gen.init_param_list_from_string((FAMILY + "number_of_dqs=1," + parameters).c_str(), false))
        << parameters;
    CHECKED c;
    // Four text results that the check insists on returning; this test compares only the period,
    // the delay and the messages.
    std::string f, a, s, e;
    c.result = gen.check_and_compute_pendraii_subdesign_parameters(f, a, s, e, c.period_ps, c.delay_ps);
    c.messages = messages_of(gen, true);
    NBL_MSG_HANDLER::reset_error_count();
    return c;
}

TEST(MrvdqsPendraiiCheck, DelaySourcesAndDqsnModes)
{
    const std::string GATED = "ERROR: Parameter error: DQSN_MODE parameter value is bidir, but must be NONE when "
                              "parameter GATED_DQS is set to TRUE/ETZL_MRVDQS_CANNOT_USE_GATED_DQS_WITH_DQSN_INPUT";
    const std::string ONLY_INPUT = "ERROR: Parameter error: DQSN_MODE parameter value is %, but must be NONE or "
                                   "INPUT/ETZL_MRVDQS_DQSN_ONLY_INPUT_SUPPORTED";
    // Puts the mode in place of the one % sign, so the cases for bidir and output share a single
    // message text. The copy in m leaves ONLY_INPUT unchanged for the next call.
    auto only_input = [&](const char *mode) {
        std::string m = ONLY_INPUT;
        return m.replace(m.find('%'), 1, mode);
    };
    // The period is worked out from either form of the input: 200MHz gives 1000000 / 200 = 5000
    // ps, and 4ns gives 4000 ps. The delay is -1 when the requirement is missing or is no time
    // value, while a missing compensation entry gives 0 and a warning and still passes. Of the two
    // DQSN messages only one appears: bidir with gating gets the gating text, but output gets the
    // other one with or without gating.
    const struct {
        std::string parameters;
        bool result;
        int period_ps, delay_ps;
        std::vector<std::string> messages;
    } cases[] = {
        {"input_frequency=200MHz,dqs_delay_requirement=1.5ns", true, 5000, 1500, {}},
        {"input_frequency=4ns,dqs_delay_requirement=800ps,dqsn_mode=input", true, 4000, 800, {}},
        {"input_frequency=200MHz",
         false,
         5000,
         -1,
         {"ERROR: Parameter error:  DQS_DELAY_REQUIREMENT parameter of mrvdqs paramodule is not specified, but is "
          "required when HAS_DQS_DELAY_REQUIREMENT parameter is set to TRUE"
          "/ETZL_MRVDQS_MISSING_DQS_DELAY_REQUIREMENT"}},
        {"input_frequency=200MHz,dqs_delay_requirement=soon",
         false,
         5000,
         -1,
         {"ERROR: Parameter error:  DQS_DELAY_REQUIREMENT parameter of mrvdqs paramodule has value soon, but value "
          "must be a numeric time value/ETZL_MRVDQS_INVALID_DQS_DELAY_REQUIREMENT"}},
        // The data file is not beside the test: the warning, and delay 0.
        {"input_frequency=200MHz,has_dqs_delay_requirement=false,dqs_delay_chain_setting=5", true, 5000, 0,
         {MISSING_FILE_W}},
        {"input_frequency=200MHz,dqs_delay_requirement=1ns,dqsn_mode=bidir,gated_dqs=true", false, 5000, 1000,
         {GATED}},
        {"input_frequency=200MHz,dqs_delay_requirement=1ns,dqsn_mode=bidir", false, 5000, 1000,
         {only_input("bidir")}},
        {"input_frequency=200MHz,dqs_delay_requirement=1ns,dqsn_mode=output,gated_dqs=true", false, 5000, 1000,
         {only_input("output")}},
        // After a failed frequency the delay is not looked for, the DQSN
        // checks still run.
        {"input_frequency=0MHz,dqs_delay_requirement=1ns,dqsn_mode=output", false, 0, -1,
         {"ERROR: Parameter error: INPUT_FREQUENCY parameter value is 0MHz, but must be a numeric frequency "
          "value/ETZL_MRVDQS_INVALID_INPUT_FREQUENCY",
          only_input("output")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parameters);
        CHECKED got = run_check(c.parameters);
        // Period and delay are compared after failures too, since the check fills in what it could
        // work out: a DQSN error still leaves 5000 and 1000.
        EXPECT_EQ(got.result, c.result);
        EXPECT_EQ(got.period_ps, c.period_ps);
        EXPECT_EQ(got.delay_ps, c.delay_ps);
        EXPECT_EQ(got.messages, c.messages);
    }
}

// Unlike the Korvel list there is no inclk here, as the delay in this datapath is static and needs
// no reference clock for a loop.
const std::vector<std::string> PORTS = {"oe",           "outclk",       "outclkena", "dqs_areset",
                                        "dqs_sreset",   "dqs_datain_h", "dqs_datain_l", "dqs_padio",
                                        "dqinclk",      "dqsundelayedout"};

// Cells are kept under their common base class, in the order of the registry; of_class picks out
// one kind. They come from the generator's registry, so the generator must stay alive while they
// are used.
struct BUILT {
    int result = -1;
    std::string text;
    std::vector<std::string> messages;
    std::vector<NBL_GENERATOR *> cells;
};

BUILT build(TZL_MRVDQS &gen, const hdl_testing::ScratchDir &dir, const std::string &parameters,
            const std::vector<std::string> &ports = PORTS, const std::string &file = "dqs.v")
{
    BUILT b;
    // Results, messages and cells are all read before the static error count and language are put
    // back below. A VHDL case would otherwise leave its language for the next generator in the
    // process.
    b.text = generate_top(gen, dir, file, FAMILY + parameters, ports);
    b.result = gen.generator_result();
    b.messages = messages_of(gen, true);
    for (auto &entry : gen.get_element_registry())
        if (auto *cell = dynamic_cast<NBL_GENERATOR *>(entry.second))
            b.cells.push_back(cell);
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;
    return b;
}

template <class CELL>
std::vector<CELL *> of_class(const BUILT &b)
{
    // The casts keep the registry's order, which is not sorted by name. A test may therefore index
    // the list only when it holds one cell, as with muxes[0], or must treat its cells alike.
    std::vector<CELL *> found;
    for (NBL_GENERATOR *cell : b.cells)
        if (auto *c = dynamic_cast<CELL *>(cell))
            found.push_back(c);
    return found;
}

// A plain search for part of the text: spaces, case and brackets in the expected parts have to
// match the written HDL exactly.
bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// The delay controls take the requirement text and its delay, or the
// setting text; the multiplexer's table and the clock controls' mode.
TEST(MrvdqsPendraii, InputPathAndMultiplexerSettings)
{
    // delay_chain is the text the cell must carry, delay_ps the number worked out for it: 1.5ns
    // stays "1.5ns" and becomes 1500. For setting 5 the number is 0, because no data file lies
    // beside the test. delay_cells is 1 although there are two pins, since one cell object serves
    // the whole bus; a DQSN input adds a second set.
    const struct {
        const char *parameters;
        const char *delay_chain;
        int delay_ps;
        const char *ena_mode;
        size_t delay_cells;
    } cases[] = {
        {"dqs_delay_requirement=1.5ns", "1.5ns", 1500, "falling edge", 1},
        {"has_dqs_delay_requirement=false,dqs_delay_chain_setting=5", "5", 0, "falling edge", 1},
        {"dqs_delay_requirement=300ps,gated_dqs=true", "300ps", 300, "none", 1},
        {"dqs_delay_requirement=2ns,dqsn_mode=input", "2ns", 2000, "falling edge", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parameters);
        hdl_testing::ScratchDir dir;
        TZL_MRVDQS gen(nullptr, "", 0);
        // Works on a copy of PORTS, so the DQSN ports are added for this case only.
        auto ports = PORTS;
        if (has(c.parameters, "dqsn_mode"))
            for (const char *more : {"dqsn_padio", "dqddioinclk"})
                ports.push_back(more);
        BUILT b = build(gen, dir, std::string("input_frequency=200MHz,number_of_dqs=2,") + c.parameters, ports);
        ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages);
        auto delays = of_class<TZL_PENDRAII_CLK_DELAY_CTRL>(b);
        ASSERT_EQ(delays.size(), c.delay_cells);
        for (auto *delay : delays) {
            EXPECT_EQ(delay->delay_chain_mode.get_value(true), "static");
            // The delay text is the requirement when there is one and the chain setting otherwise,
            // so both kinds of case are compared through the same field.
            EXPECT_EQ(delay->delay_chain.get_value(true), c.delay_chain);
            EXPECT_EQ(delay->delay_ps.get_value(true), c.delay_ps);
            EXPECT_EQ(delay->use_new_style_dq_detection.get_value(true), "false");
            EXPECT_EQ(delay->uses_calibration.get_value(true), "true");
        }
        auto clocks = of_class<TZL_PENDRAII_CLKCTRL>(b);
        ASSERT_EQ(clocks.size(), c.delay_cells);
        // With gating the clock control must not register the enable itself. The generator writes
        // its own register for that when enable_dqs is in use, as the table of
        // RegistersFollowTheirModes shows.
        for (auto *clock : clocks)
            EXPECT_EQ(clock->ena_register_mode.get_value(true), c.ena_mode);
        // There is a single output multiplexer even with a DQSN input, as that side adds only an
        // input path.
        auto muxes = of_class<TZL_PENDRAII_LCELL_COMB>(b);
        ASSERT_EQ(muxes.size(), 1u);
        EXPECT_STRCASEEQ(muxes[0]->SUM_LUTC_INPUT.get_value(true).c_str(), "datac");
        // The table is compared as a 16-bit number, so the way its text is spelled does not
        // matter.
        EXPECT_TRUE(muxes[0]->TRUTH_TABLE.get_value() == MLIB_UINTEGER(0xf0aa, 16));
        auto ios = of_class<TZL_PENDRAII_IO>(b);
        ASSERT_EQ(ios.size(), c.delay_cells);
        for (auto *io : ios)
            EXPECT_EQ(io->operation_mode.get_value(true), "bidir");
        // Each clock control takes its bit of the delayed strobe on input 0.
        EXPECT_TRUE(has(b.text, ".inclk({{3{1'b0}}, delayed_dqs[1]})")) << b.text;
        // The next lines follow the strobe through the module: from the pad cell into the delay
        // control, and from the clock control out to dqinclk. dqsundelayedout is taken directly
        // from the pad cell, before the delay.
        EXPECT_TRUE(has(b.text, "wire_dqs_delay_ctrla_clk = wire_dqs_ioa_combout"));
        EXPECT_TRUE(has(b.text, "dqinclk = wire_dqs_clkctrla_outclk"));
        EXPECT_TRUE(has(b.text, "dqsundelayedout = wire_dqs_ioa_combout"));
        // The comparison works both ways: the DQSN path has to be there with a DQSN input and must
        // be missing without one.
        EXPECT_EQ(has(b.text, "wire_dqsn_delay_ctrla_clk = wire_dqsn_ioa_combout"), c.delay_cells == 2);
    }
}

// The registers in the written Verilog, one pin: each case names texts that
// must be there and texts that must not.
TEST(MrvdqsPendraii, RegistersFollowTheirModes)
{
    // The ports column matters as much as the parameters. A port that is not listed counts as
    // unused, which changes the logic: without oe the buffer is enabled by a constant 1, without
    // dqs_sreset a synchronous preset leaves no trace in the data, and without enable_dqs gating
    // writes no gate register.
    const struct {
        const char *parameters;
        std::vector<std::string> present, absent;
        std::vector<std::string> ports;  // empty: all of PORTS
    } cases[] = {
        // oe not used: the buffer is always enabled, no OE register.
        {"dqs_oe_register_mode=register",
         {".oe(1'b1)"},
         {"oe_cell"},
         {"outclk", "dqs_datain_h", "dqs_datain_l", "dqs_padio", "dqinclk"}},
        {"dqs_oe_register_mode=none", {".oe(oe)"}, {"oe_cell"}, {}},
        // Two OE registers preset by the asynchronous reset; their AND enables.
        {"dqs_oe_register_mode=register,extend_oe_disable=true,dqs_oe_async_reset=preset",
         {".oe((ext_oe_cell & oe_cell))", "always @ ( negedge outclk or  posedge dqs_areset)",
          "if (dqs_areset == 1'b1) ext_oe_cell <= {1{1'b1}}", "if (dqs_areset == 1'b1) oe_cell <= {1{1'b1}}",
          "ext_oe_cell <= oe_cell;"},
         {},
         {}},
        // A synchronous preset ORs into the data; with the reset unused it does nothing.
        {"dqs_output_sync_reset=preset", {"output_cell_H <= (dqs_datain_h | dqs_sreset)",
                                           "output_cell_L <= (dqs_datain_l | dqs_sreset)"}, {}, {}},
        {"dqs_output_sync_reset=preset",
         {"output_cell_H <= dqs_datain_h;"},
         {"dqs_sreset"},
         {"oe", "outclk", "dqs_datain_h", "dqs_datain_l", "dqs_padio", "dqinclk"}},
        {"dqs_output_async_reset=clear,dqs_output_power_up=high,tie_off_dqs_output_clock_enable=true",
         {"if (dqs_areset == 1'b1) output_cell_H <= 1'b0", "output_cell_H = {1{1'b1}}"},
         {"if (outclkena == 1'b1)   output_cell_H"},
         {}},
        // The pad follows the registers: the mux output inverted unless
        // invert_output says the data is to be inverted.
        {"invert_output=false", {".datain((~ wire_muxa_comb_out))"}, {}, {}},
        {"invert_output=true", {".datain(wire_muxa_comb_out)"}, {}, {}},
        // Gating: the enable register, clocked on the falling strobe, held
        // clear while enable_dqs is high.
        {"gated_dqs=true",
         {"gated_dqs_ctrl_cell", "clk_ena = (~ gated_dqs_ctrl_cell)", ".ena(clk_ena"},
         {},
         {"oe", "outclk", "dqs_datain_h", "dqs_datain_l", "dqs_padio", "dqinclk", "enable_dqs"}},
        {"gated_dqs=true", {"ena_register_mode = \"none\""}, {"gated_dqs_ctrl_cell"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parameters);
        hdl_testing::ScratchDir dir;
        TZL_MRVDQS gen(nullptr, "", 0);
        // The leading parameters supply a frequency and a delay requirement that pass the check,
        // so each row has to name only the register options it is about.
        BUILT b = build(gen, dir,
                        std::string("input_frequency=200MHz,number_of_dqs=1,dqs_delay_requirement=1ns,") +
                            c.parameters,
                        c.ports.empty() ? PORTS : c.ports);
        ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages);
        // A missing part prints the whole Verilog text, as the reason can be anywhere in it; for
        // an unwanted part its own text is enough.
        for (const std::string &part : c.present)
            EXPECT_TRUE(has(b.text, part)) << part << "\n" << b.text;
        for (const std::string &part : c.absent)
            EXPECT_FALSE(has(b.text, part)) << part;
    }
}

// The generator's own option quotes NEVER_ALLOW as each language needs.
TEST(MrvdqsPendraii, NetlistOptionIsQuotedForTheLanguage)
{
    // The option's value stands inside a string literal of the written file, so its own quotes
    // need the escape of that language: a backslash before each in Verilog, a doubled quote in
    // VHDL. The C++ literals below add one more level of escaping on top.
    for (const bool vhdl : {false, true}) {
        hdl_testing::ScratchDir dir;
        TZL_MRVDQS gen(nullptr, "", 0);
        BUILT b = build(gen, dir,
                        std::string("input_frequency=200MHz,number_of_dqs=1,dqs_delay_requirement=1ns") +
                            (vhdl ? ",TZL_HDL_LANGUAGE=VHDL" : ""),
                        PORTS, vhdl ? "dqs.vhd" : "dqs.v");
        ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages);
        EXPECT_TRUE(has(b.text, vhdl ? "ADV_NETLIST_OPT_ALLOWED=\"\"NEVER_ALLOW\"\""
                                     : "ADV_NETLIST_OPT_ALLOWED=\\\"NEVER_ALLOW\\\""))
            << b.text;
        // The frequency is expected in the spelling the caller gave, not as the 5000 ps period
        // that the check works out.
        EXPECT_TRUE(has(b.text, "DQS_FREQUENCY=200MHz"));
        EXPECT_TRUE(has(b.text, "DDIO_OUTPUT_REGISTER_DISTANCE=2"));
    }
}

TEST(MrvdqsPendraii, FailedCheckLeavesNoCellsAndAnErrorFile)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVDQS gen(nullptr, "", 0);
    // The DQSN mode is the only wrong setting; frequency and delay are valid, so this one error
    // has to be enough to stop the building of cells.
    BUILT b = build(gen, dir, "input_frequency=200MHz,number_of_dqs=1,dqs_delay_requirement=1ns,dqsn_mode=output");
    EXPECT_EQ(b.result, 1);
    EXPECT_TRUE(of_class<TZL_PENDRAII_IO>(b).empty());
    EXPECT_TRUE(has(b.text, "\n//ERROR FILE"));
    EXPECT_FALSE(has(b.text, "pendraii_"));
}

// The data file where the plug-in finds it: a copy of the plug-in in a
// directory laid out as installed, run through the host.
TEST(MrvdqsPendraii, HostReadsTheCompensationFile)
{
    hdl_testing::ScratchDir dir;
    // The lookup goes from the plug-in's own directory through .. to libraries/paramodules, so the
    // copy has to lie in a sibling of libraries. The commands are joined with &&, so an exit code
    // of 0 means that the directories were made and the copy succeeded.
    ASSERT_EQ(std::system(("mkdir -p " + dir.path() + "/lib " + dir.path() + "/libraries/paramodules && cp " +
                           MRVDQS_PLUGIN + " " + dir.path() + "/lib/")
                              .c_str()),
              0);
    // The entries are chosen to expose a wrong pick: 700 would mean the wrong setting, and 990 the
    // section of grade 7. No grade is passed to the host, and the first section with its 850 is
    // the one expected.
    dir.write("libraries/paramodules/devdb_pendraii.dqs",
              "speed_grade 6\nDQS_COMPENSATION 4 700\nDQS_COMPENSATION 5 850\nspeed_grade 7\n"
              "DQS_COMPENSATION 5 990\n");
    // Takes the file name after the last slash. If the path has none, rfind gives npos, and adding
    // 1 wraps it to 0, so the whole text is used.
    std::string plugin = dir.path() + "/lib/" + std::string(MRVDQS_PLUGIN).substr(std::string(MRVDQS_PLUGIN).rfind('/') + 1);
    // The file has an entry for 5 and none for 9, so the two passes show the delay that was read
    // and the fallback to 0.
    for (const char *setting : {"5", "9"}) {
        SCOPED_TRACE(setting);
        int status = -1;
        // The single quotes keep the parameter list one shell argument in spite of the space in
        // the family name. The error stream is merged into the output because the checks below
        // look for messages in it whichever stream they were written to. The output directory ends
        // in a slash, as the file name is given separately.
        std::string out = run_command(std::string(HOST_PROGRAM) + " " + plugin +
                                          " 'DEVICE_FAMILY=Pendra II,input_frequency=200MHz,number_of_dqs=1,"
                                          "has_dqs_delay_requirement=false,dqs_delay_chain_setting=" + setting +
                                          ",TZL_OUTPUT_DIRECTORY=" + dir.path() + "/,TZL_FILE=dqs_path.v'"
                                          " outclk dqs_datain_h dqs_datain_l dqs_padio dqinclk 2>&1",
                                      status);
        // The exit code has to be 0 for setting 9 as well: a missing entry is a warning, and the
        // HDL is written with a delay of 0.
        EXPECT_EQ(status, 0) << out;
        std::string text = read_text(dir.file("dqs_path.v"));
        bool found = std::string(setting) == "5";
        EXPECT_TRUE(has(text, found ? "delay_ps = 850" : "delay_ps = 0")) << text;
        // The chain setting reaches the cell even when no delay was found for it; only delay_ps
        // falls back.
        EXPECT_TRUE(has(text, std::string("delay_chain = \"") + setting + "\""));
        EXPECT_EQ(has(out, "No DQS compensation delay found for DQS_DELAY_CHAIN_SETTING 9; using 0 ps"), !found)
            << out;
        // The failure has to be reported twice, once by the lookup's own printed line and once by
        // the generator's warning checked above, and neither may appear for setting 5.
        EXPECT_EQ(has(out, "Can't find DQS compensation delay!"), !found) << out;
    }
}

std::string model(const std::string &path) { return std::string(SUITE_SOURCE_DIR) + "/outside/tzl_pendraii/" + path; }

// Used for both languages, so Verilog and VHDL are tried with the same options. The neighbouring
// literals in parentheses join into one entry. The three entries stand for the plain datapath, a
// DQSN input with an extended OE, and gating together with resets and inversion.
const char *const PENDRAII_HDL_CASES[] = {
    "number_of_dqs=1",
    ("number_of_dqs=3,dqsn_mode=input,dqs_oe_register_mode=register,extend_oe_disable=true,dqs_oe_async_reset=clear,"
     "dqs_output_sync_reset=preset"),
    "number_of_dqs=2,gated_dqs=true,dqs_output_async_reset=preset,dqs_oe_sync_reset=clear,invert_output=true",
};

// Derives the port list from the parameter text, so the two cannot drift apart when a case is
// added. The DQSN ports go with the DQSN mode. enable_dqs goes with gating, and without it the
// gate register would not be written and so not be checked by the tools.
std::vector<std::string> pendraii_hdl_ports(const std::string &parameters)
{
    std::vector<std::string> ports = PORTS;
    if (has(parameters, "dqsn_mode"))
        for (const char *more : {"dqsn_padio", "dqddioinclk"})
            ports.push_back(more);
    if (has(parameters, "gated_dqs"))
        ports.push_back("enable_dqs");
    return ports;
}

TEST(MrvdqsPendraiiHdl, VerilogLintsAndElaborates)
{
    for (const char *parameters : PENDRAII_HDL_CASES) {
        SCOPED_TRACE(parameters);
        hdl_testing::ScratchDir dir;
        TZL_MRVDQS gen(nullptr, "", 0);
        BUILT b = build(gen, dir, std::string("input_frequency=200MHz,dqs_delay_requirement=1ns,") + parameters,
                        pendraii_hdl_ports(parameters), "dqs_top.v");
        ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages);
        hdl_testing::LintOptions options;
        options.top = "dqs_top";
        // The cells come from two model files, the I/O cell in one and the remaining cells in the
        // other, and the generated file needs both to resolve its instances.
        auto lint = hdl_testing::lint_verilog(
            {model("models/pendraii_io.v"), model("tests/models/pendraii_cells.v"), dir.file("dqs_top.v")}, options,
            dir.path());
        HDL_TESTING_SKIP_IF_MISSING(lint);
        EXPECT_TRUE(lint.errors.empty()) << lint.output;
        if (!hdl_testing::find_program("yosys"))
            GTEST_SKIP() << "yosys is not installed";
        // Both model files are read with -lib, as black boxes, so only their ports are checked
        // against the instances. Multiple drivers and similar faults in the generated logic are
        // then turned into an error exit by check -assert.
        std::string script = "read_verilog -lib " + model("models/pendraii_io.v") + "\nread_verilog -lib " +
                             model("tests/models/pendraii_cells.v") + "\nread_verilog " + dir.file("dqs_top.v") +
                             "\nhierarchy -check -top dqs_top\nproc\ncheck -assert\n";
        std::string command =
            "yosys -q -s " + dir.write("check.ys", script) + " > " + dir.file("yosys.log") + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << read_text(dir.file("yosys.log"));
    }
}

TEST(MrvdqsPendraiiHdl, VhdlAnalysesWithTheCellLibrary)
{
    for (const char *parameters : PENDRAII_HDL_CASES) {
        SCOPED_TRACE(parameters);
        hdl_testing::ScratchDir dir;
        TZL_MRVDQS gen(nullptr, "", 0);
        // 5ns is the same frequency as the 200MHz of the Verilog test, given as a period this
        // time.
        BUILT b = build(gen, dir,
                        std::string("input_frequency=5ns,dqs_delay_requirement=1ns,TZL_HDL_LANGUAGE=VHDL,") +
                            parameters,
                        pendraii_hdl_ports(parameters), "dqs_top.vhd");
        ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages);
        hdl_testing::Tools tools;
        // The files of the cell library are analysed in the order listed, with each components
        // file ahead of the models it goes with.
        tools.vhdl_libraries = {{"pendraii",
                                 {model("tests/models/pendraii_components.vhd"), model("tests/models/pendraii_cells.vhd"),
                                  model("models/pendraii_io_components.vhd"), model("models/pendraii_io.vhd")}}};
        // The generated entity is run as the top without a bench, so 1ns is enough to see that it
        // analyses and elaborates.
        auto result = hdl_testing::run_ghdl({dir.file("dqs_top.vhd")}, "dqs_top", dir.path(), tools, "1ns");
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.output << b.text;
    }
}

}  // namespace test_mrvdqs_pendraii

namespace test_mrvdqs_pendraii_sim {

using test_mrvdqs_pendraii::BUILT;
using test_mrvdqs_pendraii::PORTS;

// One pin in Icarus through the pass-through models: the pad carries the
// high register while outclk is high and the low one while it is low
// (inverted as invert_output says), reads back on dqsundelayedout and
// dqinclk; the enable follows its power-up, its asynchronous reset and, with
// the extension, is released only on the falling edge after oe rises.
const char *const BENCH = R"(`timescale 1 ps / 1 ps
module tb;
	reg outclk = 0, h = 0, l = 0, oe = 1, areset = 0, sreset = 0, outclkena = 1;
	wire pad, dqinclk, und;
	dqs_top dut(.oe(oe), .outclk(outclk), .outclkena(outclkena), .dqs_areset(areset), .dqs_sreset(sreset),
	            .dqs_datain_h(h), .dqs_datain_l(l), .dqs_padio(pad), .dqinclk(dqinclk), .dqsundelayedout(und));
	task check(input expected, input [8*24-1:0] what);
		begin
			if (pad !== expected)
				$display("FAIL %0s: pad %b, expected %b at %0t", what, pad, expected, $time);
			if (pad !== 1'bz && (und !== pad || dqinclk !== pad))
				$display("FAIL %0s: read back %b %b of pad %b at %0t", what, und, dqinclk, pad, $time);
		end
	endtask
	// One outclk period; the data are taken at its rising edge.
	task cycle(input nh, input nl, input expect_high, input expect_low, input [8*24-1:0] what);
		begin
			h = nh; l = nl;
			#2500 outclk = 1;
			#2500 check(expect_high, what);
			#2500 outclk = 0;
			#2500 check(expect_low, what);
		end
	endtask
	integer i;
	initial begin
		#1 check(POWER_UP_PAD, "power-up");
		// One period for the enable registers to take oe.
		#2500 outclk = 1;
		#5000 outclk = 0;
		#2500;
		for (i = 0; i < 4; i = i + 1)
			cycle(i[0], i[1], i[0] ^ INVERT, i[1] ^ INVERT, "data");
		oe = 0;
		cycle(1, 0, 1'bz, 1'bz, "disabled");
		oe = 1;
		cycle(1, 0, EXTENDED ? 1'bz : 1 ^ INVERT, 0 ^ INVERT, "enabled again");
		areset = 1;
		#1 check(RESET_PAD, "asynchronous reset");
		DONE_LINE
	end
endmodule
)";

// Replaces every occurrence and goes on searching behind the inserted value, so a value that
// contains the name cannot cause an endless loop. The text is taken by value, which leaves the
// caller's template as it was. Turning INVERT into 1, for example, makes i[0] ^ INVERT into i[0] ^
// 1.
std::string with(std::string text, const std::string &name, const std::string &value)
{
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
        text.replace(at, name.size(), value);
    return text;
}

TEST(MrvdqsPendraiiSim, PadFollowsTheRegistersAndTheEnable)
{
    // The columns are pieces of Verilog that are pasted into the bench. EXTENDED picks the
    // expected pad after oe rises again: the rising edge sets oe_cell, but ext_oe_cell follows
    // only on the falling edge, so their AND leaves the pad at z for the high half. At the
    // asynchronous reset outclk is low and the low data is 0, so an enabled pad shows 0, or 1 when
    // inverted; a clear of the enable gives z.
    const struct {
        const char *parameters;
        const char *invert, *power_up_pad, *extended, *reset_pad;
    } cases[] = {
        {"invert_output=false,dqs_oe_async_reset=clear,dqs_oe_power_up=low", "0", "1'bz", "1", "1'bz"},
        // High power-up: the registers' outputs (0) drive the pad at once.
        {"invert_output=true,dqs_oe_async_reset=preset,dqs_oe_power_up=high", "1", "1", "1", "1"},
        {"extend_oe_disable=false,dqs_oe_async_reset=preset,dqs_oe_power_up=low", "0", "1'bz", "0", "0"},
        // Without the register the enable is oe itself; a reset does not touch it.
        {"dqs_oe_register_mode=none", "0", "0", "0", "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parameters);
        hdl_testing::ScratchDir dir;
        TZL_MRVDQS gen(nullptr, "", 0);
        // 100MHz matches the bench, whose cycle task waits four times 2500 ps, that is 10 ns for
        // one period.
        BUILT b = test_mrvdqs_pendraii::build(
            gen, dir, std::string("input_frequency=100MHz,number_of_dqs=1,dqs_delay_requirement=1ns,") + c.parameters,
            PORTS, "dqs_top.v");
        ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages);
        // The placeholders are filled from the inside out, one call for each name. The DONE line
        // is put in last and stands at the end of the bench, so it is printed only if the run gets
        // through every check; a mismatch prints a FAIL line and does not stop the simulation.
        std::string bench = with(with(with(with(with(BENCH, "POWER_UP_PAD", c.power_up_pad), "INVERT", c.invert),
                                           "EXTENDED", c.extended),
                                      "RESET_PAD", c.reset_pad),
                                 "DONE_LINE", "$display(\"DONE\");");
        // The I/O cell comes from pendraii_io_sim.v here and not from the model used for linting,
        // since this test needs a pad that really drives and reads back.
        std::string root = std::string(SUITE_SOURCE_DIR) + "/outside/tzl_pendraii/tests/models/";
        auto result = hdl_testing::run_icarus(
            {root + "pendraii_io_sim.v", root + "pendraii_cells.v", dir.file("dqs_top.v"), dir.write("tb.v", bench)},
            "tb", dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(bench_passed(result)) << b.text;
    }
}

}  // namespace test_mrvdqs_pendraii_sim

namespace test_mrvdqs_pendraii_vhdl_sim {

// The same pad behaviour in GHDL, one pin (the ports are one-element
// buses): power-up disabled, the DDR halves, a disable.
const char *const VHDL_BENCH = R"(LIBRARY ieee;
USE ieee.std_logic_1164.all;
ENTITY tb IS
END tb;
ARCHITECTURE bench OF tb IS
	SIGNAL outclk, h, l, areset, sreset : STD_LOGIC_VECTOR(0 DOWNTO 0) := "0";
	SIGNAL oe, outclkena : STD_LOGIC_VECTOR(0 DOWNTO 0) := "1";
	SIGNAL pad, dqinclk, und : STD_LOGIC_VECTOR(0 DOWNTO 0);
BEGIN
	dut : ENTITY work.dqs_top PORT MAP (dqinclk => dqinclk, dqs_areset => areset, dqs_datain_h => h,
		dqs_datain_l => l, dqs_padio => pad, dqs_sreset => sreset, dqsundelayedout => und, oe => oe,
		outclk => outclk, outclkena => outclkena);
	PROCESS
		PROCEDURE check(expected : STD_LOGIC; what : STRING) IS
		BEGIN
			IF pad(0) /= expected THEN
				REPORT "FAIL " & what & ": pad " & STD_LOGIC'IMAGE(pad(0));
			END IF;
			IF pad(0) /= 'Z' AND (und(0) /= pad(0) OR dqinclk(0) /= pad(0)) THEN
				REPORT "FAIL " & what & ": read back";
			END IF;
		END check;
		PROCEDURE cycle(nh, nl, expect_high, expect_low : STD_LOGIC; what : STRING) IS
		BEGIN
			h(0) <= nh;
			l(0) <= nl;
			WAIT FOR 2500 ps;
			outclk <= "1";
			WAIT FOR 2500 ps;
			check(expect_high, what);
			WAIT FOR 2500 ps;
			outclk <= "0";
			WAIT FOR 2500 ps;
			check(expect_low, what);
		END cycle;
	BEGIN
		WAIT FOR 1 ps;
		check('Z', "power-up");
		WAIT FOR 2500 ps;
		outclk <= "1";
		WAIT FOR 5000 ps;
		outclk <= "0";
		WAIT FOR 2500 ps;
		cycle('1', '0', '1', '0', "data");
		cycle('0', '1', '0', '1', "data");
		cycle('1', '1', '1', '1', "data");
		oe <= "0";
		cycle('1', '0', 'Z', 'Z', "disabled");
		REPORT "DONE";
		WAIT;
	END PROCESS;
END bench;
)";

TEST(MrvdqsPendraiiSim, PadFollowsTheRegistersInGhdl)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVDQS gen(nullptr, "", 0);
    // No register options are given, so the expectations written into VHDL_BENCH, such as Z at
    // power-up and data that are not inverted, hold for the generator's defaults. Changing a
    // default means changing that text.
    test_mrvdqs_pendraii::BUILT b = test_mrvdqs_pendraii::build(
        gen, dir, "input_frequency=100MHz,number_of_dqs=1,dqs_delay_requirement=1ns,TZL_HDL_LANGUAGE=VHDL",
        test_mrvdqs_pendraii::PORTS, "dqs_top.vhd");
    ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages);
    std::string root = std::string(SUITE_SOURCE_DIR) + "/outside/tzl_pendraii/";
    hdl_testing::Tools tools;
    // The library is put together as in the analysis test, except that the I/O cell comes from
    // pendraii_io_sim.vhd so that the pad has behaviour to simulate.
    tools.vhdl_libraries = {{"pendraii",
                             {root + "tests/models/pendraii_components.vhd", root + "tests/models/pendraii_cells.vhd",
                              root + "models/pendraii_io_components.vhd", root + "tests/models/pendraii_io_sim.vhd"}}};
    // No stop time is passed, as the 1ns of the analysis test would end the run too early: the
    // bench needs 10001 ps before its first cycle and four cycles of 10000 ps, 50001 ps in all. It
    // then waits forever without changing a signal.
    auto result =
        hdl_testing::run_ghdl({dir.file("dqs_top.vhd"), dir.write("tb.vhd", VHDL_BENCH)}, "tb", dir.path(), tools);
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(bench_passed(result)) << b.text;
}

}  // namespace test_mrvdqs_pendraii_vhdl_sim
