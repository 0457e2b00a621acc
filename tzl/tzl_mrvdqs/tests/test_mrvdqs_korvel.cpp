// The Korvel datapath of the DQS generator: the delay-locked loop and one
// I/O cell per pin with the settings and connections they are given, the
// family dispatch, and the written HDL in Verilator, yosys and GHDL.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "nbl_msg.h"
#include "tzl_korvel_io.h"
#include "tzl_mrvdqs.h"

namespace test_mrvdqs_korvel {

// Ports handed to generate_top as the ones in use. Listing dqs_areset and dqs_sreset does not
// connect them: a cell whose modes need no reset still gets 1'b0.
const std::vector<std::string> PORTS = {"inclk",        "oe",        "outclk",         "outclkena",
                                        "dqs_areset",   "dqs_sreset", "dqs_datain_h",  "dqs_datain_l",
                                        "dqs_padio",    "dqinclk",   "dqsundelayedout"};

// The cell pointers come out of the generator's registry, so the generator must stay alive while
// they are used. The initial -1 is neither the 0 nor the 1 that the tests expect, so a result that
// was never set cannot pass.
struct BUILT {
    int result = -1;
    std::string text;
    std::vector<std::string> messages;
    std::vector<TZL_KORVEL_DLL *> dlls;
    std::vector<TZL_KORVEL_IO *> ios;  // in the order built
};

// The cells of gen in the order they were named (dll1, io2, io3, ...).
template <class CELL>
std::vector<CELL *> cells_of(TZL_MRVDQS &gen)
{
    // The registry mixes element types; the cast gives null for the other classes and so does the
    // selecting.
    std::vector<CELL *> found;
    for (auto &entry : gen.get_element_registry())
        if (auto *cell = dynamic_cast<CELL *>(entry.second))
            found.push_back(cell);
    // Shorter names sort first, then equal lengths by text, which puts names with the same stem in
    // number order: io9 (3 characters) comes before io10 (4), where a plain text compare would put
    // io10 first. The tests rely on this when they treat ios[i] as the cell of pin i.
    std::sort(found.begin(), found.end(), [](CELL *a, CELL *b) {
        std::string x = a->get_instance_name(), y = b->get_instance_name();
        return x.size() != y.size() ? x.size() < y.size() : x < y;
    });
    return found;
}

BUILT build(TZL_MRVDQS &gen, const hdl_testing::ScratchDir &dir, const std::string &parameters,
            const std::string &file = "dqs.v", const std::vector<std::string> &ports = PORTS)
{
    BUILT b;
    b.text = generate_top(gen, dir, file, parameters, ports);
    b.result = gen.generator_result();
    b.messages = messages_of(gen, true);
    b.dlls = cells_of<TZL_KORVEL_DLL>(gen);
    b.ios = cells_of<TZL_KORVEL_IO>(gen);
    // The error count and the language are static, so they outlive gen. They are put back after
    // the results are read, or a failed check or a VHDL build could carry over into the next
    // generator of the same process.
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;
    return b;
}

// The port list of one instance in the written Verilog: ".port(source)".
std::map<std::string, std::string> connections(const std::string &text, const std::string &instance)
{
    std::map<std::string, std::string> all;
    // The name is matched with the newline after it, so io1 does not hit io10. For an absent
    // instance the map stays empty, and each port looked up in it then reads as an empty string,
    // which fails the comparison in the test.
    size_t at = text.find("   " + instance + "\n");
    if (at == std::string::npos)
        return all;
    size_t end = text.find(");", at);
    std::string block = text.substr(at, end - at);
    // A tab and a dot start each port. In "\t.clk(inclk)" dot is 0, open is 5 and close is 11, so
    // characters 2 to 4 give the key clk and 6 to 10 the source inclk. The source ends at the
    // first closing parenthesis, so only sources without parentheses come back whole.
    for (size_t dot = block.find("\t."); dot != std::string::npos; dot = block.find("\t.", dot + 1)) {
        size_t open = block.find('(', dot), close = block.find(')', open);
        all[block.substr(dot + 2, open - dot - 2)] = block.substr(open + 1, close - open - 1);
    }
    return all;
}

// Reads the value held by the cell object and not the written HDL. It serves string parameters;
// the integer ones are read through parameter_integer.
std::string setting(NBL_GENERATOR &cell, const char *name) { return cell.parameter_string(name).get_value(true); }

// Each pin's cell takes its own bit of the data, pad and outputs, and of
// the controls when there is one per pin; the resets only when a mode
// needs them.
TEST(MrvdqsKorvel, CellsTakeTheirPinsBitsAndTheControlsAsCounted)
{
    const std::string BASE = "input_frequency=5ns,dll_phase_shift=72,number_of_dqs=4,";
    // per_pin is expected when number_of_dqs_controls equals the 4 pins; with 1, the cells share
    // one control. A reset is connected as soon as either the output or the OE register asks for
    // its kind: the fourth row gets sreset from the output and areset from the OE.
    const struct {
        std::string parameters;
        bool per_pin;
        bool areset, sreset;
    } cases[] = {
        {BASE + "number_of_dqs_controls=4,dqs_output_async_reset=clear", true, true, false},
        {BASE + "number_of_dqs_controls=1", false, false, false},
        {BASE + "number_of_dqs_controls=1,dqs_oe_sync_reset=preset", false, false, true},
        {BASE + "number_of_dqs_controls=4,dqs_output_sync_reset=Clear,dqs_oe_async_reset=preset", true, true, true},
        // Without the OE register its resets are forced to none: no reset.
        {BASE + "number_of_dqs_controls=4,dqs_oe_register_mode=none,dqs_oe_async_reset=clear,dqs_oe_sync_reset=clear",
         true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parameters);
        hdl_testing::ScratchDir dir;
        TZL_MRVDQS gen(nullptr, "", 0);
        BUILT b = build(gen, dir, c.parameters);
        ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages);
        // The indexing below needs one loop and four cells, so a wrong count has to stop the test
        // here instead of reading past the vectors.
        ASSERT_EQ(b.dlls.size(), 1u);
        ASSERT_EQ(b.ios.size(), 4u);
        auto dll = connections(b.text, b.dlls[0]->get_instance_name());
        EXPECT_EQ(dll["clk"], "inclk");
        EXPECT_EQ(dll["delayctrlout"], "wire_" + b.dlls[0]->get_instance_name() + "_delayctrlout");
        for (int i = 0; i < 4; ++i) {
            std::string bit = "[" + std::to_string(i) + "]";
            // A shared control is a one-bit port and is written without an index.
            std::string control_bit = c.per_pin ? bit : "";
            auto io = connections(b.text, b.ios[i]->get_instance_name());
            EXPECT_EQ(io["datain"], "dqs_datain_h" + bit) << i;
            EXPECT_EQ(io["ddiodatain"], "dqs_datain_l" + bit) << i;
            EXPECT_EQ(io["oe"], "oe" + control_bit) << i;
            EXPECT_EQ(io["outclk"], "outclk" + control_bit) << i;
            EXPECT_EQ(io["outclkena"], "outclkena" + control_bit) << i;
            EXPECT_EQ(io["areset"], c.areset ? "dqs_areset" + control_bit : "1'b0") << i;
            EXPECT_EQ(io["sreset"], c.sreset ? "dqs_sreset" + control_bit : "1'b0") << i;
            // One internal wire serves all the pins; the last check of the case shows that the
            // delay-locked loop drives it.
            EXPECT_EQ(io["delayctrlin"], "delay_ctrl") << i;
            EXPECT_EQ(io["padio"], "dqs_padio[" + std::to_string(i) + ":" + std::to_string(i) + "]") << i;
        }
        // A Verilog concatenation lists the highest bit first, so the cell of pin 3 has to open
        // the braces for dqinclk[0] to belong to pin 0.
        EXPECT_NE(b.text.find("dqinclk = {wire_" + b.ios[3]->get_instance_name() + "_combout"), std::string::npos);
        EXPECT_NE(b.text.find("delay_ctrl = wire_" + b.dlls[0]->get_instance_name() + "_delayctrlout"),
                  std::string::npos);
    }
}

// The settings of the loop and of every cell, read back from the cells.
TEST(MrvdqsKorvel, CellsCarryTheirSettings)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVDQS gen(nullptr, "", 0);
    // Both OE resets are requested while the OE register is switched off, and are expected as none
    // in the cells. The OE power-up level and the clock enable tie-off are passed on all the same.
    BUILT b = build(gen, dir,
                    "input_frequency=200,number_of_dqs=2,sim_valid_lock=7,sim_invalid_lock=123,"
                    "dqs_open_drain_output=true,dqs_output_async_reset=preset,dqs_output_power_up=high,"
                    "dqs_output_sync_reset=clear,tie_off_dqs_output_clock_enable=true,dqs_oe_register_mode=none,"
                    "dqs_oe_async_reset=clear,dqs_oe_power_up=high,dqs_oe_sync_reset=preset,"
                    "tie_off_dqs_oe_clock_enable=true");
    ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages);
    ASSERT_EQ(b.dlls.size(), 1u);
    TZL_KORVEL_DLL &dll = *b.dlls[0];
    // A bare 200 is taken as MHz, and the unit is added before the text reaches the cell.
    EXPECT_EQ(setting(dll, "input_frequency"), "200MHz");
    EXPECT_EQ(setting(dll, "phase_shift"), "90");  // unassigned: the legacy value
    EXPECT_EQ(dll.parameter_integer("sim_valid_lock").get_value(true), 7);
    EXPECT_EQ(dll.parameter_integer("sim_invalid_lock").get_value(true), 123);
    // The two sim_ settings repeat the loop's frequency and phase shift in each I/O cell, so they
    // have to agree with the values checked above. The same map holds for both cells, as none of
    // these settings is per pin.
    const std::map<std::string, std::string> expected = {
        {"operation_mode", "bidir"},
        {"ddio_mode", "output"},
        {"open_drain_output", "true"},
        {"output_register_mode", "register"},
        {"output_async_reset", "preset"},
        {"output_power_up", "high"},
        {"output_sync_reset", "clear"},
        {"tie_off_output_clock_enable", "true"},
        {"oe_register_mode", "none"},
        {"oe_async_reset", "none"},
        {"oe_power_up", "high"},
        {"oe_sync_reset", "none"},
        {"tie_off_oe_clock_enable", "true"},
        {"extend_oe_disable", "false"},
        {"sim_dqs_input_frequency", "200MHz"},
        {"sim_dll_phase_shift", "90"},
    };
    ASSERT_EQ(b.ios.size(), 2u);
    for (TZL_KORVEL_IO *io : b.ios)
        for (const auto &e : expected)
            EXPECT_EQ(setting(*io, e.first.c_str()), e.second) << e.first;
    EXPECT_NE(b.text.find("\n//VALID FILE"), std::string::npos);
}

// A failed check builds nothing, and the flow ends the file as an error
// file; the messages are the check's, in order.
TEST(MrvdqsKorvel, FailedCheckLeavesNoCellsAndAnErrorFile)
{
    // In the second row the phase shift of 45 is wrong as well, yet only the frequency is
    // reported: that failure ends the check. In the third, 1025 is one past the upper limit.
    const struct {
        std::string parameters;
        std::vector<std::string> messages;
    } cases[] = {
        {"input_frequency=5ns,number_of_dqs=2,dll_phase_shift=45",
         {"ERROR: Parameter error: dll_phase_shift parameter value is 45, but can only be 0, 72, or "
          "90/ETZL_MRVDQS_INVALID_NUMBER2"}},
        {"input_frequency=fast,number_of_dqs=2,number_of_dqs_controls=2,dll_phase_shift=45",
         {"ERROR: Parameter error: INPUT_FREQUENCY parameter value is fast, but must be a numeric frequency "
          "value/ETZL_MRVDQS_INVALID_INPUT_FREQUENCY"}},
        {"input_frequency=5ns,number_of_dqs=1025,number_of_dqs_controls=1",
         {"ERROR: Parameter error: number_of_dqs parameter value is 1025, but must be from 1 to "
          "1024/ETZL_MRVDQS_NUMBER_OUT_OF_RANGE"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parameters);
        hdl_testing::ScratchDir dir;
        TZL_MRVDQS gen(nullptr, "", 0);
        BUILT b = build(gen, dir, c.parameters);
        EXPECT_EQ(b.result, 1);
        EXPECT_TRUE(b.dlls.empty());
        EXPECT_TRUE(b.ios.empty());
        EXPECT_EQ(b.messages, c.messages);
        EXPECT_NE(b.text.find("\n//ERROR FILE"), std::string::npos) << b.text;
        // An empty registry says nothing about the text already written, so the text is searched
        // for cell names too.
        EXPECT_EQ(b.text.find("korvel_"), std::string::npos);
    }
}

// Korvel-class families take this datapath, Brellin-, Pendra II- and
// Pendra III-class ones theirs; the first
// Pendra family and families outside the Korvel class are refused without
// HDL.
TEST(MrvdqsDispatch, EachFamilyClassTakesItsBranch)
{
    // The placeholder takes the family just as the caller spelled it, so "wenno 2k" has to come
    // back in lower case.
    const char *const UNSUPPORTED =
        "ERROR: Mrvdqs paramodule is not supported for %s device family/ETZL_MRVDQS_UNSUPPORTED_FAMILY";
    enum BRANCH { KORVEL, BRELLIN, PENDRAII, PENDRAIII, NONE };
    // The first word of a name does not decide the branch: Korvel takes KORVEL, Korvel II takes
    // BRELLIN, and Dovra II and Dovra 10 FPGA part in the same way. NONE marks the refused
    // families, which end with result 1.
    const struct {
        const char *family;
        int result;
        BRANCH branch;
        bool refused;
    } cases[] = {
        {"KORVEL", 0, KORVEL, false},      {"Korvel GX", 0, KORVEL, false},  {"KorvelSL", 0, KORVEL, false},
        {"Dovra II", 0, KORVEL, false},    {"Dovra V", 0, KORVEL, false},    {"Korvel II", 0, BRELLIN, false},
        {"Korvel III", 0, BRELLIN, false}, {"Quillo V", 0, BRELLIN, false},  {"Pendra V", 0, BRELLIN, false},
        {"Pendra II", 0, PENDRAII, false},     {"Pendra III", 0, PENDRAIII, false},   {"Pendra IV GX", 0, PENDRAIII, false},
        {"Dovra 10 FPGA", 0, PENDRAIII, false}, {"Pendra", 1, NONE, true},        {"wenno 2k", 1, NONE, true},
        {"Tamsk6000", 1, NONE, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.family);
        hdl_testing::ScratchDir dir;
        TZL_MRVDQS gen(nullptr, "", 0);
        // Pendra III takes no delay requirement; the others ignore the setting.
        BUILT b = build(gen, dir,
                        std::string("input_frequency=5ns,number_of_dqs=1,DEVICE_FAMILY=") + c.family +
                            (c.branch == PENDRAIII ? ",has_dqs_delay_requirement=false" : ",dqs_delay_requirement=1ns"));
        EXPECT_EQ(b.result, c.result);
        EXPECT_EQ(!b.dlls.empty(), c.branch == KORVEL);
        EXPECT_EQ(b.ios.size(), c.branch == KORVEL ? 1u : 0u);
        // Each branch shows itself by a cell name. Comparing the search result with the expected
        // branch, in both directions, also proves that no second datapath was written.
        EXPECT_EQ(b.text.find("brellin_io") != std::string::npos, c.branch == BRELLIN);
        EXPECT_EQ(b.text.find("pendraii_io") != std::string::npos, c.branch == PENDRAII);
        EXPECT_EQ(b.text.find("korveliii_io_obuf") != std::string::npos, c.branch == PENDRAIII);
        if (c.refused) {
            // The message is under 100 characters before the name goes in, so the families listed
            // fit; snprintf would cut a longer text and the comparison would then fail.
            char expected[200];
            snprintf(expected, sizeof expected, UNSUPPORTED, c.family);
            EXPECT_EQ(b.messages, std::vector<std::string>{expected});
            // A refused family may not leave even an empty module behind.
            EXPECT_EQ(b.text.find("module"), std::string::npos) << b.text;
        } else {
            EXPECT_TRUE(b.messages.empty()) << ::testing::PrintToString(b.messages);
        }
    }
}

std::string model(const std::string &name) { return std::string(KORVEL_MODELS_DIR) + "/" + name; }

// With the cells' models: Verilator's lint and yosys's hierarchy check
// take the Verilog, with one pin and with several.
TEST(MrvdqsKorvelHdl, VerilogLintsAndElaborates)
{
    // The sets change the shape of the connections: one pin, a control for each pin, and several
    // pins with both kinds of reset in use.
    for (const char *parameters : {"number_of_dqs=1", "number_of_dqs=3,number_of_dqs_controls=3",
                                   "number_of_dqs=3,dqs_output_async_reset=clear,dqs_oe_sync_reset=clear"}) {
        SCOPED_TRACE(parameters);
        hdl_testing::ScratchDir dir;
        TZL_MRVDQS gen(nullptr, "", 0);
        // The module is named after the file, and both tools are told to start from dqs_top, so
        // file name and top name have to change together.
        BUILT b = build(gen, dir, std::string("input_frequency=200MHz,") + parameters, "dqs_top.v");
        ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages);
        hdl_testing::LintOptions options;
        options.top = "dqs_top";
        // The generated file only instantiates the cells, so the models have to be read with it or
        // the cell names would not resolve.
        auto lint = hdl_testing::lint_verilog({model("korvel_io.v"), dir.file("dqs_top.v")}, options, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(lint);
        EXPECT_TRUE(lint.errors.empty()) << lint.output;
        if (!hdl_testing::find_program("yosys"))
            GTEST_SKIP() << "yosys is not installed";
        // With -lib the models are read as black boxes, by their ports alone. hierarchy -check
        // then fails on an unknown module or port, proc turns always blocks into netlist cells,
        // and check -assert makes a problem it finds end in an error exit.
        std::string script = "read_verilog -lib " + model("korvel_io.v") + "\nread_verilog " + dir.file("dqs_top.v") +
                             "\nhierarchy -check -top dqs_top\nproc\ncheck -assert\n";
        // dir.write hands back the path of the script. Both output streams go to the log, which is
        // shown only when the exit code is not 0.
        std::string command =
            "yosys -q -s " + dir.write("check.ys", script) + " > " + dir.file("yosys.log") + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << read_text(dir.file("yosys.log"));
    }
}

TEST(MrvdqsKorvelHdl, VhdlAnalysesWithTheCellLibrary)
{
    for (const char *parameters :
         {"number_of_dqs=1", "number_of_dqs=4,number_of_dqs_controls=4,dqs_oe_async_reset=preset"}) {
        SCOPED_TRACE(parameters);
        hdl_testing::ScratchDir dir;
        TZL_MRVDQS gen(nullptr, "", 0);
        BUILT b =
            build(gen, dir, std::string("input_frequency=5ns,TZL_HDL_LANGUAGE=VHDL,") + parameters, "dqs_top.vhd");
        ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages);
        hdl_testing::Tools tools;
        // The cell models are compiled into a library of their own named korvel, apart from the
        // generated file, which is the design under test.
        tools.vhdl_libraries = {{"korvel", {model("korvel_io_components.vhd"), model("korvel_io.vhd")}}};
        // The generated entity is itself the top and nothing drives its inputs. Analysis and
        // elaboration are what is tested here, so a run of 1ns is enough.
        auto result = hdl_testing::run_ghdl({dir.file("dqs_top.vhd")}, "dqs_top", dir.path(), tools, "1ns");
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.output << b.text;
    }
}

}  // namespace test_mrvdqs_korvel
