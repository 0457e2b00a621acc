// The Brellin datapath of the DQS generator: the time-text reader, the
// check's messages in order, the loop's derived simulation settings, the
// cells' settings and connections on the edge cases of the DLL, gating and
// DQSN choices, and the written HDL in Verilator, yosys and GHDL.
#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "nbl_msg.h"
#include "tzl_brellin_io.h"
#include "tzl_mrvdqs.h"

namespace test_mrvdqs_brellin {

// Each row gives a text, whether it is accepted and the picoseconds expected. A frequency becomes
// a period by 1,000,000 / MHz with the fraction dropped: 200MHz gives 5000, and 133 mhz gives 7518
// from 7518.8. Units are read in either case and may follow a blank. 0.0001MHz is refused because
// its period, 10,000,000,000 ps, does not fit an int.
TEST(MrvdqsTimeText, ReadsPicosecondsNanosecondsAndMegahertz)
{
    const struct {
        const char *text;
        bool ok;
        int ps;  // when ok
    } cases[] = {
        {"200MHz", true, 5000},     {"5000ps", true, 5000},    {"1.5ns", true, 1500},
        {"2.5NS", true, 2500},      {"12PS", true, 12},        {"133 mhz", true, 7518},
        {"3MHZ", true, 333333},     {"2147483647ps", true, INT_MAX},
        {"0ps", true, 0},           {"7.9999ps", true, 7},     // the integer part only
        // No unit, a unit alone, an unknown unit, no number.
        {"5000", false, 0},         {"ps", false, 0},          {"ns", false, 0},
        {"MHz", false, 0},          {"5us", false, 0},         {"fastns", false, 0},
        {"abcps", false, 0},        {"-5ps", false, 0},        {"", false, 0},
        // Guards: no division by zero, nothing beyond the int range.
        {"0MHz", false, 0},         {"-100MHz", false, 0},     {"0.0001MHz", false, 0},
        {"2147483648ps", false, 0}, {"99999999999999999999999ps", false, 0},
        {"1e10ns", false, 0},       {"nanns", false, 0},       {"nanMHz", false, 0},
    };
    for (const auto &c : cases) {
        // 77 is a value no row expects, so the second check shows that a refused text leaves the
        // caller's variable untouched.
        int ps = 77;
        EXPECT_EQ(time_string_to_ps(c.text, ps), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(ps, c.ok ? c.ps : 77) << '"' << c.text << '"';
    }
}

// Ends in a comma because callers append their own parameters directly to it.
const std::string FAMILY = "DEVICE_FAMILY=Korvel II,";

// Holds what one direct call of the check gave back, without building any cells.
struct CHECKED {
    bool result;
    // The start value -7 is one no case expects, so an output the check fails to write shows up.
    // On bad input the check writes -1 for the phase and 0 for the period.
    int phase_x100 = -7, period_ps = -7;
    std::vector<std::string> messages;
};

// Calls the check on a bare generator. The two defaults come before the case's own text, and a
// later entry wins: dll_phase_shift=72.5 after the default 90 gives 7250. Cases that leave the
// phase alone see 9000.
CHECKED run_check(const std::string &parameters)
{
    // The error count belongs to the message handler class and outlives the generator. It is
    // cleared here and again before returning, so that faults posted on purpose do not count
    // against another test.
    NBL_MSG_HANDLER::reset_error_count();
    TZL_MRVDQS gen(nullptr, "", 0);
    EXPECT_TRUE(gen.init_param_list_from_string((FAMILY + "number_of_dqs=1,dll_phase_shift=90," + parameters).c_str(), false))
        << parameters;
    CHECKED c;
    std::string f, a, s, e;
    c.result = gen.check_and_compute_brellin_subdesign_parameters(f, a, s, e, c.phase_x100, c.period_ps);
    // The framework's own note on a phase shift outside the declared value
    // list is not the check's.
    for (const std::string &m : messages_of(gen, true))
        if (m.find("NBL_INTERNAL_WARNING") == std::string::npos)
            c.messages.push_back(m);
    NBL_MSG_HANDLER::reset_error_count();
    return c;
}

// Shared beginning and end of the messages about a number outside its list. After the slash comes
// a severity letter, E for an error, and then the message's identifier.
const std::string NUMBER_E = "ERROR: Parameter error: ";
const std::string NUMBER_ID = "/ETZL_MRVDQS_INVALID_NUMBER";

// The third row breaks five settings at once: the check must go on after each fault and post them
// in this order, since the vectors are compared as a whole. A bad frequency does not spoil the
// phase: in the last row it is still 9000 while the period is 0.
TEST(MrvdqsBrellinCheck, PostsEachFaultInOrder)
{
    const struct {
        std::string parameters;
        bool result;
        int phase_x100, period_ps;
        std::vector<std::string> messages;
    } cases[] = {
        {"input_frequency=200MHz,dll_phase_shift=72.5", true, 7250, 5000, {}},
        {"input_frequency=1.5ns,dll_delay_chain_length=8", true, 9000, 1500, {}},
        {"input_frequency=5us,dll_phase_shift=abc,dll_delay_chain_length=14,dqs_delay_chain_length=5,"
         "gated_dqs=true,dqsn_mode=Bidir",
         false,
         -1,
         0,
         {"ERROR: Parameter error: INPUT_FREQUENCY parameter value is 5us, but must be a numeric frequency "
          "value/ETZL_MRVDQS_INVALID_INPUT_FREQUENCY",
          "ERROR: Parameter error: DLL_PHASE_SHIFT parameter value is abc, but must be an unsigned floating point "
          "value/ETZL_MRVDQS_INVALID_PHASE_SHIFT",
          NUMBER_E + "dll_delay_chain_length parameter value is 14, but can only be 10, 12, or 16" + NUMBER_ID,
          NUMBER_E + "dqs_delay_chain_length parameter value is 5, but can only be 0, 1, 2, 3, or 4" + NUMBER_ID,
          "ERROR: Parameter error: DQSN_MODE parameter value is bidir, but must be NONE or OUTPUT when parameter "
          "GATED_DQS is set to TRUE/ETZL_MRVDQS_CANNOT_USE_GATED_DQS_WITH_DQSN_INPUT_OR_BIDIR"}},
        // A frequency of zero passes the shared check but has no period.
        {"input_frequency=0MHz,dqs_delay_chain_length=7,gated_dqs=true,dqsn_mode=output",
         false,
         9000,
         0,
         {"ERROR: Parameter error: INPUT_FREQUENCY parameter value is 0MHz, but must be a numeric frequency "
          "value/ETZL_MRVDQS_INVALID_INPUT_FREQUENCY",
          NUMBER_E + "dqs_delay_chain_length parameter value is 7, but can only be 0, 1, 2, 3, or 4" + NUMBER_ID}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parameters);
        CHECKED got = run_check(c.parameters);
        EXPECT_EQ(got.result, c.result);
        EXPECT_EQ(got.phase_x100, c.phase_x100);
        EXPECT_EQ(got.period_ps, c.period_ps);
        EXPECT_EQ(got.messages, c.messages);
    }
}

const std::vector<std::string> PORTS = {"inclk",        "oe",           "outclk",    "outclkena",   "dqs_areset",
                                        "dqs_sreset",   "dqs_datain_h", "dqs_datain_l", "dqs_delayctrlin",
                                        "dqs_padio",    "dqsn_padio",   "dqinclk",   "dqddioinclk", "dqsundelayedout"};

// Gathers what one build left behind. The cell pointers come from the generator's registry, so the
// generator must outlive this struct; the tests declare it first, and so it is destroyed last.
struct BUILT {
    int result = -1;
    std::string text;
    std::vector<std::string> messages;
    std::vector<TZL_BRELLIN_DLL *> dlls;
    std::vector<TZL_BRELLIN_IO *> ios;  // DQS, then DQSN
    std::vector<std::string> wires;
};

template <class CELL>
std::vector<CELL *> cells_of(TZL_MRVDQS &gen)
{
    std::vector<CELL *> found;
    for (auto &entry : gen.get_element_registry())
        if (auto *cell = dynamic_cast<CELL *>(entry.second))
            found.push_back(cell);
    // Shorter names come first, then text order, so numbered names sort by number: x9 stands
    // before x10, which plain text order would turn round. Tests rely on this to find the DQS cell
    // at index 0 and the DQSN cell at index 1.
    std::sort(found.begin(), found.end(), [](CELL *a, CELL *b) {
        std::string x = a->get_instance_name(), y = b->get_instance_name();
        return x.size() != y.size() ? x.size() < y.size() : x < y;
    });
    return found;
}

// Generates the top level first and then collects the result, messages and cells that this left in
// gen. gen and dir belong to the caller and must stay alive while the cells and files are read.
BUILT build(TZL_MRVDQS &gen, const hdl_testing::ScratchDir &dir, const std::string &parameters,
            const std::string &file = "dqs.v", const std::vector<std::string> &ports = PORTS)
{
    BUILT b;
    b.text = generate_top(gen, dir, file, FAMILY + parameters, ports);
    b.result = gen.generator_result();
    b.messages = messages_of(gen, true);
    b.dlls = cells_of<TZL_BRELLIN_DLL>(gen);
    b.ios = cells_of<TZL_BRELLIN_IO>(gen);
    for (const char *name : {"delay_ctrl", "offset_ctrl", "dqs_update"})
        if (b.text.find(std::string("wire  ") + name) != std::string::npos ||
            b.text.find(std::string(" ") + name + ";") != std::string::npos)
            b.wires.push_back(name);
    // Both settings are class-wide. Without this reset a failed build would leave its errors
    // counted, and a VHDL build its language, for the next generator.
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;
    return b;
}

// The port list of one instance in the written Verilog: ".port(source)".
std::map<std::string, std::string> connections(const std::string &text, const std::string &instance)
{
    std::map<std::string, std::string> all;
    // The blanks before and the line end after make the match exact, so an instance whose name
    // merely begins with the wanted one is not found.
    size_t at = text.find("   " + instance + "\n");
    // A missing instance gives an empty map. The tests look ports up with [], which then yields an
    // empty text, so a comparison with a port name fails instead of crashing.
    if (at == std::string::npos)
        return all;
    size_t end = text.find(");", at);
    std::string block = text.substr(at, end - at);
    // Each port begins with a tab and a dot, and dot + 2 skips both: for .clk(inclk) the name is
    // clk and the source inclk. The source ends at the first closing parenthesis, so it must not
    // contain one itself.
    for (size_t dot = block.find("\t."); dot != std::string::npos; dot = block.find("\t.", dot + 1)) {
        size_t open = block.find('(', dot), close = block.find(')', open);
        all[block.substr(dot + 2, open - dot - 2)] = block.substr(open + 1, close - open - 1);
    }
    return all;
}

// The source of each port of bit 0 of a cell bus: a bus input reaches the
// cell through a wire of the bus ("wire_io2a_datain[0:0]"), whose
// assignment names the source.
std::map<std::string, std::string> bus_connections(const std::string &text, NBL_GENERATOR &cell)
{
    const std::string name = cell.get_instance_name();
    std::map<std::string, std::string> all = connections(text, name + "_0");
    for (auto &entry : all) {
        std::string &source = entry.second;
        // Drops the five characters of the bit range, so that the name can be compared with the
        // cell's input wire and with the port names the tests expect.
        if (source.size() > 5 && source.compare(source.size() - 5, 5, "[0:0]") == 0)
            source.erase(source.size() - 5);
        std::string wire = "wire_" + name + "_" + entry.first;
        // Only a source that is the cell's own input wire is followed to its assignment; a
        // constant or another wire stays as it was read.
        size_t at = source == wire ? text.find("\t\t" + wire + " = ") : std::string::npos;
        if (at != std::string::npos) {
            // The 5 covers the two tabs in front and the blank, equals sign and blank behind the
            // wire's name. The source runs to the next comma or semicolon, as several assignments
            // may share one statement.
            size_t from = at + wire.size() + 5, end = text.find_first_of(",;", from);
            source = text.substr(from, end - from);
        }
    }
    return all;
}

std::string text_of(NBL_GENERATOR &cell, const char *name) { return cell.parameter_string(name).get_value(true); }
int number_of(NBL_GENERATOR &cell, const char *name) { return cell.parameter_integer(name).get_value(true); }

// The numbers follow from the period and the chain length. In these rows a tap counts 320 ps in
// low mode and 170 in high mode, and 11 for the increment; the lock count is the rest of the
// period divided by the increment. With 5000 ps and 12 taps in low mode, 12 * 320 = 3840, 12 * 11
// = 132 and (5000 - 3840) / 132 gives 8.
TEST(MrvdqsBrellin, LoopSimulationSettingsFollowPeriodTapsAndBufferMode)
{
    const struct {
        const char *parameters;
        // Ten taps at 10MHz would give (100000 - 1700) / 110 = 893, which is held at 63. An input
        // frequency without a unit, as in the first two rows, counts as MHz.
        int intrinsic, increment, lockcount;
    } cases[] = {
        {"input_frequency=200,dll_delay_chain_length=12,delay_buffer_mode=low", 3840, 132, 8},
        {"input_frequency=200,dll_delay_chain_length=12,delay_buffer_mode=HIGH", 2040, 132, 22},
        {"input_frequency=200MHz,dll_delay_chain_length=8", 2560, 88, 27},
        // Shorter than the loop: 0; very long: at most 63.
        {"input_frequency=1000ps,dll_delay_chain_length=16", 5120, 176, 0},
        {"input_frequency=10MHz,dll_delay_chain_length=10,delay_buffer_mode=high", 1700, 110, 63},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parameters);
        hdl_testing::ScratchDir dir;
        TZL_MRVDQS gen(nullptr, "", 0);
        BUILT b = build(gen, dir, std::string("number_of_dqs=2,") + c.parameters);
        ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages);
        ASSERT_EQ(b.dlls.size(), 1u);
        EXPECT_EQ(number_of(*b.dlls[0], "sim_loop_intrinsic_delay"), c.intrinsic);
        EXPECT_EQ(number_of(*b.dlls[0], "sim_loop_delay_increment"), c.increment);
        EXPECT_EQ(number_of(*b.dlls[0], "sim_valid_lockcount"), c.lockcount);
    }
}

// The loop's settings and connections, and the DQS cell bus's settings.
TEST(MrvdqsBrellin, LoopAndStrobeCellCarryTheirSettings)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVDQS gen(nullptr, "", 0);
    BUILT b = build(gen, dir,
                    "input_frequency=200MHz,number_of_dqs=3,dll_phase_shift=72.5,sim_valid_lock=9,"
                    "dll_offsetctrl_mode=dynamic_addnsub,dll_static_offset=-5,dll_use_reset=true,"
                    "dll_use_upndnin=true,dll_use_upndninclkena=false,dll_jitter_reduction=false,"
                    "dqs_delay_chain_length=2,dqs_edge_detect_enable=true,dqs_open_drain_output=true,"
                    "dqs_output_power_up=high,dqs_oe_register_mode=none,dqs_oe_async_reset=clear",
                    "dqs.v", [] {
                        // A copy of the usual list with the loop's own ports added; the reset,
                        // offset and upndnin options of this build have nothing to connect to
                        // without them.
                        auto p = PORTS;
                        for (const char *extra : {"dll_reset", "dll_upndnin", "dll_upndninclkena", "dll_offset",
                                                  "dll_addnsub", "dll_delayctrlout", "dll_upndnout"})
                            p.push_back(extra);
                        return p;
                    }());
    ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages);
    ASSERT_EQ(b.dlls.size(), 1u);
    ASSERT_EQ(b.ios.size(), 1u);  // one bus for every pin, no DQSN
    TZL_BRELLIN_DLL &dll = *b.dlls[0];
    const std::map<std::string, std::string> dll_texts = {
        {"input_frequency", "200MHz"},         {"delay_buffer_mode", "low"},
        {"delayctrlout_mode", "normal"},       {"offsetctrlout_mode", "dynamic_addnsub"},
        {"static_offset", "-5"},               {"jitter_reduction", "false"},
        {"use_upndnin", "true"},               {"use_upndninclkena", "false"},
    };
    for (const auto &e : dll_texts)
        EXPECT_EQ(text_of(dll, e.first.c_str()), e.second) << e.first;
    EXPECT_EQ(number_of(dll, "delay_chain_length"), 12);
    EXPECT_EQ(number_of(dll, "sim_valid_lock"), 9);
    auto loop = connections(b.text, dll.get_instance_name());
    EXPECT_EQ(loop["clk"], "inclk");
    EXPECT_EQ(loop["offset"], "dll_offset");
    EXPECT_EQ(loop["addnsub"], "dll_addnsub");
    EXPECT_EQ(loop["aload"], "dll_reset");
    EXPECT_EQ(loop["upndnin"], "dll_upndnin");
    // The port exists at the top level, but dll_use_upndninclkena=false must keep it away from the
    // loop.
    EXPECT_NE(loop["upndninclkena"], "dll_upndninclkena");

    TZL_BRELLIN_IO &io = *b.ios[0];
    // Not every value is the one asked for: with oe_register_mode none there is no register to
    // reset, so dqs_oe_async_reset=clear ends as none.
    const std::map<std::string, std::string> io_texts = {
        {"operation_mode", "bidir"},      {"ddio_mode", "output"},           {"open_drain_output", "true"},
        {"output_register_mode", "register"},                                {"output_power_up", "high"},
        {"oe_register_mode", "none"},     {"oe_async_reset", "none"},        {"extend_oe_disable", "false"},
        {"dqs_input_frequency", "200MHz"}, {"dqs_out_mode", "delay_chain2"}, {"dqs_offsetctrl_enable", "true"},
        {"dqs_ctrl_latches_enable", "true"}, {"dqs_edge_detect_enable", "true"}, {"gated_dqs", "false"},
        {"input_register_mode", "none"},
    };
    for (const auto &e : io_texts)
        EXPECT_EQ(text_of(io, e.first.c_str()), e.second) << e.first;
    // The cell holds the phase in hundredths: 72.5 becomes 7250. The intrinsic delay is two taps
    // of 320, from dqs_delay_chain_length=2.
    EXPECT_EQ(number_of(io, "dqs_phase_shift"), 7250);
    EXPECT_EQ(number_of(io, "sim_dqs_intrinsic_delay"), 640);
    EXPECT_EQ(number_of(io, "sim_dqs_offset_increment"), 11);
    EXPECT_EQ(number_of(io, "sim_dqs_delay_increment"), 11);
    auto cell = bus_connections(b.text, io);
    EXPECT_EQ(cell["datain"], "dqs_datain_h");
    EXPECT_EQ(cell["ddiodatain"], "dqs_datain_l");
    EXPECT_EQ(cell["oe"], "oe");
    EXPECT_EQ(cell["outclk"], "outclk");
    EXPECT_EQ(cell["delayctrlin"], "delay_ctrl");
    EXPECT_EQ(cell["offsetctrlin"], "offset_ctrl");
    EXPECT_EQ(cell["dqsupdateen"], "dqs_update");
    EXPECT_EQ(cell["padio"], "dqs_padio");
    EXPECT_EQ(cell["areset"], "1'b0");  // no reset mode asks for it
    // The loop drives the delay_ctrl wire, and the top-level dll_delayctrlout is taken from that
    // same wire. The strobe cell's dqsbusout and combout reach dqinclk and dqsundelayedout
    // directly.
    EXPECT_NE(b.text.find("delay_ctrl = wire_" + dll.get_instance_name() + "_delayctrlout"), std::string::npos)
        << b.text;
    EXPECT_NE(b.text.find("dll_delayctrlout = delay_ctrl"), std::string::npos);
    EXPECT_NE(b.text.find("dqinclk = wire_" + io.get_instance_name() + "_dqsbusout"), std::string::npos);
    EXPECT_NE(b.text.find("dqsundelayedout = wire_" + io.get_instance_name() + "_combout"), std::string::npos);
}

// The DLL choices: no loop with D = 0 (a warning when a mode was set) or
// with mode none; a static offset gives the offset wire but no offset input.
TEST(MrvdqsBrellin, LoopChoicesShapeDelayAndOffsetControls)
{
    // The whole text, identifier included, must match; the W after the slash marks a warning. It
    // does not make the build fail: the row that expects it still needs a result of 0.
    const std::string WARNING =
        "WARNING: Parameter ignored: when DQS_DELAY_CHAIN_LENGTH parameter is set to 0, the DLL_DELAYCTRL_MODE "
        "parameter value must be set to none/WTZL_MRVDQS_IGNORED_DLL";
    const struct {
        const char *parameters;
        bool dll;
        std::vector<std::string> messages;
        const char *out_mode;
        std::string delayctrlin;  // "" when left open
        const char *latches;
        int offset_increment, delay_increment;
        bool offset_input;
    } cases[] = {
        // A DLL mode still passes the latch setting on, though no loop is built.
        {"dqs_delay_chain_length=0,dll_delayctrl_mode=normal", false, {WARNING}, "bypass", "", "true", 0, 0, false},
        {"dqs_delay_chain_length=3,dll_delayctrl_mode=None", false, {}, "delay_chain3", "dqs_delayctrlin", "false",
         0, 33, false},
        {"dqs_delay_chain_length=4,dll_offsetctrl_mode=static", true, {}, "delay_chain4", "delay_ctrl", "true", 11,
         33, false},
        {"dqs_delay_chain_length=1,dll_offsetctrl_mode=dynamic_sub,dqs_use_dedicated_delayctrlin=false", true, {},
         "delay_chain1", "delay_ctrl", "true", 11, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parameters);
        hdl_testing::ScratchDir dir;
        TZL_MRVDQS gen(nullptr, "", 0);
        auto ports = PORTS;
        // The port is offered in every row, so its absence from the loop in the static row comes
        // from the mode and not from a missing port.
        ports.push_back("dll_offset");
        BUILT b = build(gen, dir, std::string("input_frequency=200MHz,number_of_dqs=1,") + c.parameters, "dqs.v",
                        ports);
        ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages);
        EXPECT_EQ(b.messages, c.messages);
        EXPECT_EQ(b.dlls.size(), c.dll ? 1u : 0u);
        ASSERT_EQ(b.ios.size(), 1u);
        TZL_BRELLIN_IO &io = *b.ios[0];
        EXPECT_EQ(text_of(io, "dqs_out_mode"), c.out_mode);
        EXPECT_EQ(text_of(io, "dqs_ctrl_latches_enable"), c.latches);
        EXPECT_EQ(number_of(io, "sim_dqs_offset_increment"), c.offset_increment);
        EXPECT_EQ(number_of(io, "sim_dqs_delay_increment"), c.delay_increment);
        auto cell = bus_connections(b.text, io);
        // An empty entry means that the delay control is left open: the wire must not appear
        // anywhere in the text, and the cell's port must not name it.
        if (c.delayctrlin.empty()) {
            EXPECT_EQ(b.text.find("delay_ctrl"), std::string::npos);
            EXPECT_EQ(cell["delayctrlin"].find("delay"), std::string::npos) << cell["delayctrlin"];
        } else {
            EXPECT_EQ(cell["delayctrlin"], "delay_ctrl");
            // The cell reads the delay_ctrl wire in either case. Without a loop the wire itself is
            // fed from the dqs_delayctrlin port, as in the second row.
            if (c.delayctrlin != "delay_ctrl" || !c.dll) {
                EXPECT_NE(b.text.find("delay_ctrl = dqs_delayctrlin"), std::string::npos) << b.text;
            }
        }
        if (c.dll) {
            EXPECT_EQ(connections(b.text, b.dlls[0]->get_instance_name())["offset"] == "dll_offset",
                      c.offset_input);
        }
    }
}

// Gating sets the cell's input register, feeds it its own inverted strobe
// and connects both resets even when no mode needs them.
TEST(MrvdqsBrellin, GatedStrobeSetsTheInputRegister)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVDQS gen(nullptr, "", 0);
    // No reset mode is given, so the resets that show up on the DQS cell come from gating alone.
    // dqsn_mode=output adds the second cell, which must not be gated.
    BUILT b = build(gen, dir, "input_frequency=200MHz,number_of_dqs=2,gated_dqs=true,dqsn_mode=output");
    ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages);
    ASSERT_EQ(b.ios.size(), 2u);
    TZL_BRELLIN_IO &io = *b.ios[0];
    const char *const expected[][2] = {{"gated_dqs", "true"},     {"input_register_mode", "register"},
                                       {"input_async_reset", "preset"}, {"input_power_up", "high"},
                                       {"input_sync_reset", "clear"}, {"inclk_input", "dqs_bus"}};
    for (const auto &e : expected)
        EXPECT_EQ(text_of(io, e[0]), e[1]) << e[0];
    auto cell = bus_connections(b.text, io);
    EXPECT_EQ(cell["areset"], "dqs_areset");
    EXPECT_EQ(cell["sreset"], "dqs_sreset");
    // The clock is the complement of this same cell's strobe output, so the name is built from io
    // and not from the DQSN cell.
    EXPECT_EQ(cell["inclk"], "(~ wire_" + io.get_instance_name() + "_dqsbusout)");
    // The DQSN output's resets follow the ordinary rule: none asked, none connected.
    auto dqsn = bus_connections(b.text, *b.ios[1]);
    EXPECT_EQ(dqsn["areset"], "1'b0");
    EXPECT_EQ(text_of(*b.ios[1], "gated_dqs"), "false");
}

// The DQSN cell: an output takes the complement's settings and the swapped
// data; an input mirrors the DQS input side with its enable tied off.
TEST(MrvdqsBrellin, ComplementCellFollowsItsMode)
{
    const struct {
        const char *parameters;
        std::map<std::string, std::string> texts;
        std::map<std::string, std::string> ports;
        int phase_x100;  // 0: the cell's own default, the input side is not set
    } cases[] = {
        {"dqsn_mode=output,dqs_output_async_reset=clear,dqs_output_power_up=low,dqs_output_sync_reset=preset",
         {{"ddio_mode", "output"},
          {"output_register_mode", "register"},
          {"output_async_reset", "preset"},
          {"output_sync_reset", "clear"},
          {"output_power_up", "high"},
          {"dqs_input_frequency", "none"},
          {"dqs_out_mode", "none"},
          {"oe_register_mode", "register"}},
         {{"datain", "dqs_datain_l"}, {"ddiodatain", "dqs_datain_h"}, {"oe", "oe"}, {"areset", "dqs_areset"},
          {"sreset", "dqs_sreset"}, {"delayctrlin", "{6{1'b0}}"}, {"padio", "dqsn_padio"}},
         0},
        {"dqsn_mode=input,dqs_output_power_up=high,dqs_output_async_reset=clear",
         {{"ddio_mode", "none"},
          {"output_register_mode", "none"},
          {"output_power_up", "low"},
          {"output_async_reset", "none"},
          {"dqs_input_frequency", "200MHz"},
          {"dqs_out_mode", "delay_chain3"},
          {"dqs_ctrl_latches_enable", "true"},
          {"gated_dqs", "false"}},
         {{"oe", "1'b0"}, {"delayctrlin", "delay_ctrl"}, {"dqsupdateen", "dqs_update"}, {"padio", "dqsn_padio"},
          {"areset", "1'b0"}},
         9000},
        {"dqsn_mode=bidir,dqs_output_power_up=high",
         {{"ddio_mode", "output"}, {"output_power_up", "low"}, {"dqs_input_frequency", "200MHz"},
          {"dqs_out_mode", "delay_chain3"}},
         {{"datain", "dqs_datain_l"}, {"oe", "oe"}, {"delayctrlin", "delay_ctrl"}},
         9000},
    };
    // In the first row clear becomes preset, low becomes high and the two data inputs change
    // places, so the DQSN pin carries the complement. In the second the output options are given
    // as well, but an input has no output side and they end as low and none. The third combines
    // the complement's output with the DQS input side.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parameters);
        hdl_testing::ScratchDir dir;
        TZL_MRVDQS gen(nullptr, "", 0);
        BUILT b = build(gen, dir, std::string("input_frequency=200MHz,number_of_dqs=1,") + c.parameters);
        ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages);
        ASSERT_EQ(b.ios.size(), 2u);
        TZL_BRELLIN_IO &dqsn = *b.ios[1];
        for (const auto &e : c.texts)
            EXPECT_EQ(text_of(dqsn, e.first.c_str()), e.second) << e.first;
        EXPECT_EQ(number_of(dqsn, "dqs_phase_shift"), c.phase_x100);
        auto cell = bus_connections(b.text, dqsn);
        for (const auto &e : c.ports)
            EXPECT_EQ(cell[e.first], e.second) << e.first;
        // Each mode tested links the two cells, from the DQS cell's linkout to the DQSN cell's
        // linkin, and takes dqddioinclk from the DQSN cell.
        EXPECT_EQ(cell["linkin"], "wire_" + b.ios[0]->get_instance_name() + "_linkout");
        EXPECT_NE(b.text.find("dqddioinclk = wire_" + dqsn.get_instance_name() + "_dqsbusout"), std::string::npos);
    }
}

// A chain length of 14 leaves the generator without cells. The file is still written, with an
// error marker and no text containing brellin_, so a caller must go by the result of 1 and not by
// the file's presence.
TEST(MrvdqsBrellin, FailedCheckLeavesNoCellsAndAnErrorFile)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVDQS gen(nullptr, "", 0);
    BUILT b = build(gen, dir, "input_frequency=200MHz,number_of_dqs=2,dll_delay_chain_length=14");
    EXPECT_EQ(b.result, 1);
    EXPECT_TRUE(b.dlls.empty());
    EXPECT_TRUE(b.ios.empty());
    EXPECT_EQ(b.messages, std::vector<std::string>{NUMBER_E +
                                                   "dll_delay_chain_length parameter value is 14, but can only be "
                                                   "10, 12, or 16" + NUMBER_ID});
    EXPECT_NE(b.text.find("\n//ERROR FILE"), std::string::npos) << b.text;
    EXPECT_EQ(b.text.find("brellin_"), std::string::npos);
}

// Without a DQSN cell nothing drives the DQSN pads and dqddioinclk: a
// design that uses the strobe path that way leaves them out.
std::vector<std::string> ports_for(const std::string &parameters)
{
    std::vector<std::string> ports = PORTS;
    // The test is on the parameter's name alone, whatever its value. Both names must be in PORTS,
    // as erase() on the end position that find() returns for a missing name is undefined.
    if (parameters.find("dqsn_mode") == std::string::npos)
        for (const char *unused : {"dqsn_padio", "dqddioinclk"})
            ports.erase(std::find(ports.begin(), ports.end(), unused));
    return ports;
}

std::string model(const std::string &name) { return std::string(BRELLIN_MODELS_DIR) + "/" + name; }

// Three shapes of the datapath, used for both languages: the plain one, a bidirectional DQSN with
// a dynamic offset, and a gated strobe without a loop. The last also sets the DLL mode to none,
// since a chain length of 0 with a mode set draws the warning about an ignored DLL.
const char *const HDL_CASES[] = {
    "number_of_dqs=1",
    "number_of_dqs=3,dqsn_mode=bidir,dll_offsetctrl_mode=dynamic_addnsub,dqs_output_async_reset=clear",
    "number_of_dqs=2,gated_dqs=true,dqsn_mode=output,dqs_delay_chain_length=0,dll_delayctrl_mode=none",
};

TEST(MrvdqsBrellinHdl, VerilogLintsAndElaborates)
{
    for (const char *parameters : HDL_CASES) {
        SCOPED_TRACE(parameters);
        hdl_testing::ScratchDir dir;
        TZL_MRVDQS gen(nullptr, "", 0);
        BUILT b = build(gen, dir, std::string("input_frequency=200MHz,") + parameters, "dqs_top.v",
                        ports_for(parameters));
        ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages);
        hdl_testing::LintOptions options;
        options.top = "dqs_top";
        auto lint = hdl_testing::lint_verilog({model("brellin_io.v"), dir.file("dqs_top.v")}, options, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(lint);
        EXPECT_TRUE(lint.errors.empty()) << lint.output;
        // A missing tool skips the test rather than failing it. The skip returns from the whole
        // test function, so the remaining rows are not tried either.
        if (!hdl_testing::find_program("yosys"))
            GTEST_SKIP() << "yosys is not installed";
        // With -lib the cell models are read as black boxes, so only their ports count. hierarchy
        // -check then fails on a module or port that does not exist, and check -assert turns the
        // problems it finds, such as conflicting drivers, into a failed run.
        std::string script = "read_verilog -lib " + model("brellin_io.v") + "\nread_verilog " +
                             dir.file("dqs_top.v") + "\nhierarchy -check -top dqs_top\nproc\ncheck -assert\n";
        std::string command =
            "yosys -q -s " + dir.write("check.ys", script) + " > " + dir.file("yosys.log") + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << read_text(dir.file("yosys.log"));
    }
}

// Runs the same three shapes through the VHDL writer. The frequency is given as a period here, and
// 5ns is the same as 200MHz.
TEST(MrvdqsBrellinHdl, VhdlAnalysesWithTheCellLibrary)
{
    for (const char *parameters : HDL_CASES) {
        SCOPED_TRACE(parameters);
        hdl_testing::ScratchDir dir;
        TZL_MRVDQS gen(nullptr, "", 0);
        BUILT b =
            build(gen, dir, std::string("input_frequency=5ns,TZL_HDL_LANGUAGE=VHDL,") + parameters, "dqs_top.vhd",
                  ports_for(parameters));
        ASSERT_EQ(b.result, 0) << ::testing::PrintToString(b.messages);
        hdl_testing::Tools tools;
        // The cell models go into a library of their own, korvelii. The 1ns run then shows that
        // the design analyses, elaborates and starts; no signal values are checked.
        tools.vhdl_libraries = {{"korvelii", {model("brellin_io_components.vhd"), model("brellin_io.vhd")}}};
        auto result = hdl_testing::run_ghdl({dir.file("dqs_top.vhd")}, "dqs_top", dir.path(), tools, "1ns");
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.output << b.text;
    }
}

}  // namespace test_mrvdqs_brellin
