// The DPA PLL calibration generator as a class: its declarations, its
// version inventory, the settings it refuses, and which registers, counters
// and options each configuration builds.
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "tzl_mrvcal_dpa_pll.h"

namespace test_dpa_pll {

TEST(DpaPllClass, DeclaresItsParametersAndPortsWithTheirDefaults)
{
    // The generator is read as constructed, with no parameters given and no ports connected, so
    // the values below are its own defaults.
    TZL_MRVCAL_DPA_PLL gen;
    EXPECT_EQ(gen.get_instance_basename(), "dpa_pll_cal");
    // Parameters in declaration order, with what each reads as when unset.
    EXPECT_EQ(gen.NUMBER_OF_CHANNELS.get_name(), "NUMBER_OF_CHANNELS");
    // The channel count has no usable default: -1 means that it was never given. It is also the
    // one parameter checked below that may not be inherited.
    EXPECT_EQ(gen.NUMBER_OF_CHANNELS.get_value(false), -1);
    EXPECT_EQ(gen.CALIBRATE_FOR_ALL_CHANNELS.get_value(true), "OFF");
    EXPECT_EQ(gen.CALIBRATION_START_THRESHOLD.get_value(true), 256);
    EXPECT_EQ(gen.CALIBRATION_WAIT_TIMER.get_value(true), 1024);
    EXPECT_FALSE(gen.NUMBER_OF_CHANNELS.is_inherit_allowed());
    EXPECT_TRUE(gen.CALIBRATE_FOR_ALL_CHANNELS.is_inherit_allowed());
    EXPECT_TRUE(gen.CALIBRATION_START_THRESHOLD.is_inherit_allowed());
    EXPECT_TRUE(gen.CALIBRATION_WAIT_TIMER.is_inherit_allowed());
    // Only recalibrate and dpa_reset may be left open; they read as 0.
    struct PORT_DEFAULT {
        NBL_PORT_INPUT *port;
        // A default of -1 marks a port that must be connected; 0 is the level an open port takes.
        int value;
    } inputs[] = {{&gen.clock, -1},       {&gen.recalibrate, 0}, {&gen.pll_phasedone, -1}, {&gen.dpa_locked, -1},
                  {&gen.pll_scanclk, -1}, {&gen.dpa_reset, 0},   {&gen.pll_locked, -1}};
    for (const PORT_DEFAULT &p : inputs)
        EXPECT_EQ(p.port->get_default_value(), p.value) << p.port->get_name();
    EXPECT_EQ(gen.pll_phasecounterselect.get_bus_width(), 4);
}

TEST(DpaPllClass, VersionInventoryKeepsEntriesAlreadyThereAndRenewsItsOwn)
{
    NBL_VERSION_MAP versions;
    // The key is stored in upper case and looked up below in lower case, so the check holds only
    // if both spellings reach the same entry.
    versions["TZL_PENDRA"] = "kept";
    versions["tzl_lpm_decode"] = "kept too";
    versions["tzl_mrvcal_dpa_pll"] = "old";
    get_tzl_mrvcal_dpa_pll_version(versions);
    EXPECT_EQ(versions["tzl_pendra"], "kept");
    EXPECT_EQ(versions["tzl_lpm_decode"], "kept too");
    EXPECT_EQ(versions["tzl_mrvcal_dpa_pll"], "2017:12:04:11:08:00:PN");
    // count() leaves the map as it is, whereas operator[] would insert an empty entry for a name
    // that is absent.
    for (const char *name : {"tzl_mrvaccumulate", "tzl_mrvclkbuf", "tzl_mrvddio_in", "tzl_mrvddio_out",
                             "tzl_mrvsyncram", "tzl_pendraii", "tzl_lpm_compare", "tzl_lpm_counter", "tzl_lpm_mux",
                             "tzl_lpm_shiftreg", "tzl_nbl", "tzl_korvel", "tzl_korvelii", "tzl_util_nbl"})
        EXPECT_EQ(versions.count(name), 1u) << name;
}

// --- structure -------------------------------------------------------------

// The width and modulus of a counter instance of the written file, as
// "width/modulus" (modulus 0 when left at its default), "" when absent.
std::string counter_shape(const std::string &text, const std::string &instance)
{
    std::smatch m;
    // The word before the instance name is the name of the counter's module, which leads to the
    // lines where its parameters are written.
    if (!std::regex_search(text, m, std::regex("(\\w+)\\s+" + instance + "\\s*\\(")))
        return "";
    size_t module = text.find("module  " + m[1].str());
    // The parameter comment stands above its module, hence the search backwards. If the module was
    // not found, rfind starts from the end of the text and may hit another counter's comment, so
    // both positions are tested next.
    size_t comment = text.rfind("//lpm_counter", module);
    // "?" differs from the "" of an absent counter, so an instance whose module or comment can't
    // be found never passes as one that was rightly left out.
    if (module == std::string::npos || comment == std::string::npos)
        return "?";
    // Cutting at the line's end keeps the searches from picking up the parameters of a later
    // counter. The line needs a variable of its own because the match results point into it.
    std::string line = text.substr(comment, text.find('\n', comment) - comment);
    std::smatch w, mod;
    std::regex_search(line, w, std::regex("LPM_WIDTH=(\\d+)"));
    bool has_modulus = std::regex_search(line, mod, std::regex("LPM_MODULUS=(\\d+)"));
    // LPM_WIDTH=10 with LPM_MODULUS=1000 gives "10/1000"; a width of 3 with no modulus gives
    // "3/0".
    return w[1].str() + "/" + (has_modulus ? mod[1].str() : "0");
}

struct SHAPE_ROW {
    const char *name;
    // Either empty or starting with a comma, since it is appended directly to the channel count.
    std::string parameters;            // after NUMBER_OF_CHANNELS=n
    int channels;
    std::vector<std::string> optional;  // optional ports used
    bool per_channel;                   // pll_being_kicked, pll_kick_done and the A102/S102/R101 options
    const char *threshold;              // counter_shape of pll_kick_threshold_cntr
    const char *wait_timer;             // counter_shape of pll_kick_wait_timer_cntr
    bool recal_wire;
    // One per channel when dpa_lock_out or dpa_fifo_reset is used, and 0 when neither is.
    int delay_registers;                // lock_out_reg_dly flip-flops
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SHAPE_ROW. Failures then show the row's name.
void PrintTo(const SHAPE_ROW &row, std::ostream *os) { *os << row.name; }

class DpaPllShape : public GeneratorRowTest<SHAPE_ROW> {};

TEST_P(DpaPllShape, BuildsTheRegistersCountersAndOptionsOfItsConfiguration)
{
    const SHAPE_ROW &row = GetParam();
    hdl_testing::ScratchDir dir;
    TZL_MRVCAL_DPA_PLL gen;
    gen.get_inheritable();
    std::vector<std::string> ports = {"clock",          "pll_phasedone",  "dpa_locked",           "pll_scanclk",
                                      "pll_locked",     "pll_phasestep",  "pll_phaseupdown",      "dpa_lock_reset",
                                      "pll_phasecounterselect"};
    ports.insert(ports.end(), row.optional.begin(), row.optional.end());
    std::string text = generate_top(gen, dir, "shape.v",
                                    "DEVICE_FAMILY=Korvel,NUMBER_OF_CHANNELS=" + std::to_string(row.channels) +
                                        row.parameters,
                                    ports);
    // Stops here on a failed generation, because the checks below that expect a text to be absent
    // would pass on an empty file.
    ASSERT_NE(text.find("VALID FILE"), std::string::npos) << ::testing::PrintToString(messages_of(gen));

    // The semicolon keeps longer names such as pll_being_kicked_clrn from counting as the
    // register.
    EXPECT_EQ(text.find("pll_being_kicked;") != std::string::npos, row.per_channel);
    EXPECT_EQ(text.find("pll_kick_done;") != std::string::npos, row.per_channel);
    EXPECT_NE(text.find("pll_kick_sm;"), std::string::npos);
    // The options are compared as one exact string, so their order matters. C104 is there in both
    // modes, and the other three come before it.
    std::string options = row.per_channel ? "{\"SUPPRESS_DA_RULE_INTERNAL=A102;SUPPRESS_DA_RULE_INTERNAL=S102;"
                                            "SUPPRESS_DA_RULE_INTERNAL=R101;SUPPRESS_DA_RULE_INTERNAL=C104\"}"
                                          : "{\"SUPPRESS_DA_RULE_INTERNAL=C104\"}";
    EXPECT_NE(text.find("(* MORVANE_ATTRIBUTE = " + options + " *)\nmodule  shape\n"), std::string::npos);
    EXPECT_EQ(counter_shape(text, "pll_kick_threshold_cntr"), row.threshold);
    EXPECT_EQ(counter_shape(text, "pll_kick_wait_timer_cntr"), row.wait_timer);
    EXPECT_EQ(counter_shape(text, "phasestep_pulse_cntr"), "3/0");
    EXPECT_EQ(text.find("dpa_pll_recal_reset") != std::string::npos, row.recal_wire);
    size_t registers = 0;
    // Each hit is one declaration, and the search resumes one character further on so that the
    // same hit is not found again.
    for (size_t at = text.find("\treg\tlock_out_reg_dly"); at != std::string::npos;
         at = text.find("\treg\tlock_out_reg_dly", at + 1))
        ++registers;
    EXPECT_EQ(registers, static_cast<size_t>(row.delay_registers));
    // The busy output is driven only when it is used.
    bool busy_used = std::find(row.optional.begin(), row.optional.end(), "calibration_busy") != row.optional.end();
    // Busy is the inverse of decode output 7, so it is low only while that output is high.
    // Comparing with busy_used also fails a row that drives the output without using it.
    EXPECT_EQ(std::regex_search(text, std::regex("calibration_busy = \\(~ wire_pll_kick_sm_decode_eq\\[7\\]\\)")),
              busy_used);
    // The phase counter select is the constant 1 in every configuration.
    EXPECT_NE(text.find("pll_m_cntr_sel = {{3{1'b0}}, 1'b1},"), std::string::npos);
    // Three zeros and a one make 4'b0001, which fills the four-bit port. This line checks that the
    // port is really driven by that constant.
    EXPECT_NE(text.find("pll_phasecounterselect = pll_m_cntr_sel,"), std::string::npos);
}

// Must stay above SHAPE_ROWS: the rows copy it while they are initialised, and objects in one
// source file are initialised in order of definition.
const std::vector<std::string> LOCK_OUTPUTS = {"dpa_lock_out", "dpa_fifo_reset", "calibration_busy"};

// A counter's width is the fewest bits that hold its count of states: 256 takes 8 bits, 1000 takes
// 10 (512 is too few, 1024 enough), 5 takes 3 and 2 takes 1. The modulus is expected even for a
// power of two, and a setting of 0 builds no counter, hence "".
const SHAPE_ROW SHAPE_ROWS[] = {
    // One channel is all-channels mode: no per-channel registers, no
    // threshold whatever its value.
    {"one_channel", ",CALIBRATE_FOR_ALL_CHANNELS=OFF,CALIBRATION_START_THRESHOLD=9", 1, LOCK_OUTPUTS, false, "", "",
     false, 1},
    {"all_channels_any_case", ",CALIBRATE_FOR_ALL_CHANNELS=on", 4, {"dpa_lock_out"}, false, "8/256", "", false, 4},
    {"per_channel_defaults", "", 4, LOCK_OUTPUTS, true, "8/256", "10/1024", false, 4},
    {"per_channel_odd_counts", ",CALIBRATION_START_THRESHOLD=5,CALIBRATION_WAIT_TIMER=1000", 3,
     {"dpa_fifo_reset", "recalibrate"}, true, "3/5", "10/1000", true, 3},
    {"no_threshold_no_timer", ",CALIBRATION_START_THRESHOLD=0,CALIBRATION_WAIT_TIMER=0", 2,
     {"recalibrate", "dpa_reset"}, true, "", "", true, 0},
    // The wait timer is read only channel by channel.
    {"all_channels_ignore_wait", ",CALIBRATE_FOR_ALL_CHANNELS=ON,CALIBRATION_WAIT_TIMER=1", 2, {}, false, "8/256", "",
     false, 0},
    {"threshold_two", ",CALIBRATION_START_THRESHOLD=2,CALIBRATION_WAIT_TIMER=2", 2, {}, true, "1/2", "1/2", false, 0},
};

INSTANTIATE_TEST_SUITE_P(Rows, DpaPllShape, ::testing::ValuesIn(SHAPE_ROWS), RowName());

}  // namespace test_dpa_pll
