// The checks every family of the DQS generator runs first, the phase-shift
// number format and the legacy update: what each posts, in order, with its
// help id, and the effective values it hands on.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "nbl_msg.h"
#include "nbl_post_error.h"
#include "tzl_mrvdqs.h"

namespace test_mrvdqs_checks {

// Digits after the second decimal are dropped, not rounded: "36.257" gives 3625. Text from that
// point on is not looked at either, so "36.2579x" passes while "22.5x" is refused. The largest
// value is 21474836.47, which fills a 32-bit int exactly; one hundredth more gives -1 instead of
// wrapping.
TEST(MrvdqsPhaseShift, ReadsDegreesAsHundredths)
{
    // The expected value is -1 where the text is refused, which keeps a refusal apart from a real
    // zero such as "0" or the empty text.
    const struct {
        const char *text;
        int hundredths;
    } cases[] = {
        {"90", 9000},          {"72", 7200},          {"22.5", 2250},       {"36.25", 3625},
        {"36.257", 3625},      {"36.2579x", 3625},    {".5", 50},           {"", 0},
        {"22.", 2200},         {"0", 0},              {"-30", -1},          {"45x", -1},
        {"22.5x", -1},         {"22.x", -1},          {"x", -1},            {"4 5", -1},
        {"21474836.47", 2147483647},                  {"21474836.48", -1},  {"21474837", -1},
        {"99999999999999999999999999999999999999", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TZL_MRVDQS::phase_shift_to_hundredths(c.text), c.hundredths) << '"' << c.text << '"';
}

// Everything one run of the shared check yields: its verdict, the four values it hands on and the
// posted messages in order.
struct CHECKED {
    bool result;
    std::string frequency, oe_async_reset, oe_sync_reset, extend_oe;
    std::vector<std::string> messages;
};

// Runs the shared check on a fresh generator set up from a "name=value,..." string and gathers the
// outcome for comparison.
CHECKED run_check(const std::string &parameters)
{
    // The error count outlives a single generator, and the check gives up at once when errors are
    // already counted, so each run has to start from zero.
    NBL_MSG_HANDLER::reset_error_count();
    TZL_MRVDQS gen(nullptr, "", 0);
    EXPECT_TRUE(gen.init_param_list_from_string(parameters.c_str(), false)) << parameters;
    CHECKED c;
    // The marker text makes an output that the check failed to write show up as a mismatch.
    c.frequency = c.oe_async_reset = c.oe_sync_reset = c.extend_oe = "untouched";
    c.result = gen.check_and_compute_subdesign_parameters(c.frequency, c.oe_async_reset, c.oe_sync_reset,
                                                          c.extend_oe);
    c.messages = messages_of(gen, true);
    // Errors provoked on purpose must not leak into the next run or test.
    NBL_MSG_HANDLER::reset_error_count();
    return c;
}

// Expected messages are put together as severity, text, a slash and the help id. The ids begin
// with W for warnings and E for errors.
const std::string UNITS_W = "WARNING: INPUT_FREQUENCY parameter value has no units -- assigning default units of ";
const std::string UNITS_ID =
    " for the INPUT_FREQUENCY parameter value/WTZL_MRVDQS_SETTING_DEFAULT_UNITS_FOR_INPUT_FREQUENCY";
const std::string OE_W = "WARNING: Parameter ignored: when DQS_OE_REGISTER_MODE parameter is set to NONE, ";
const std::string OE_ID = "/WTZL_MRVDQS_IGNORED_OE_REGISTER_SETTING";
std::string units(const char *u) { return UNITS_W + u + UNITS_ID; }
// For example, ignored("extend_oe_disable", "false") says that the extend_oe_disable parameter
// value must be set to false.
std::string ignored(const char *name, const char *value)
{
    return OE_W + name + " parameter value must be set to " + value + OE_ID;
}
// With an empty text the message reads "value is , but must be", which is what the unassigned
// frequency cases expect.
std::string bad_frequency(const char *text)
{
    return std::string("ERROR: Parameter error: INPUT_FREQUENCY parameter value is ") + text +
           ", but must be a numeric frequency value/ETZL_MRVDQS_INVALID_INPUT_FREQUENCY";
}
// The second argument is the case's number_of_dqs, because the allowed alternative to 1 depends on
// it: bad_controls(2, 4) ends in "can only be 1 or 4".
std::string bad_controls(int controls, int pins)
{
    return "ERROR: Parameter error: NUMBER_OF_DQS_CONTROLS parameter value is " + std::to_string(controls) +
           ", but can only be 1 or " + std::to_string(pins) + "/ETZL_MRVDQS_INVALID_NUMBER_OF_DQS_CONTROLS";
}
// Shared by number_of_dqs and number_of_dqs_controls; both limits, 1 and 1024, are themselves
// allowed.
std::string out_of_range(const char *name, int value)
{
    return std::string("ERROR: Parameter error: ") + name + " parameter value is " + std::to_string(value) +
           ", but must be from 1 to 1024/ETZL_MRVDQS_NUMBER_OUT_OF_RANGE";
}

// Messages are compared as an ordered list. The order is the frequency error, the units warning,
// the ignored OE settings, the control count and last the range of the two counts. The closing
// case, with four messages, shows that an error does not stop the later checks.
TEST(MrvdqsSharedCheck, PostsInOrderAndHandsOnTheEffectiveValues)
{
    // Ends in a comma so that further settings can be appended; the case that uses it alone relies
    // on the trailing comma being accepted.
    const std::string FOUR = "number_of_dqs=4,";
    // The handed-on values are listed for failing cases too, since the check fills them in even
    // when it says no. Bare numbers up to 33 become ns, those above it MHz, and from 600 on ps; 33
    // and 33.01, and 599.9 and 600, pin the two borders. An unassigned number_of_dqs counts as -1,
    // which fails the range check. Register mode "none" is recognised in either letter case.
    const struct {
        std::string parameters;
        bool result;
        const char *frequency, *oe_async_reset, *oe_sync_reset, *extend_oe;
        std::vector<std::string> messages;
    } cases[] = {
        // Units by the size of a bare number.
        {FOUR + "input_frequency=200", true, "200MHz", "none", "none", "true", {units("MHz")}},
        {FOUR + "input_frequency=2.5", true, "2.5ns", "none", "none", "true", {units("ns")}},
        {FOUR + "input_frequency=600", true, "600ps", "none", "none", "true", {units("ps")}},
        {FOUR + "input_frequency=599.9", true, "599.9MHz", "none", "none", "true", {units("MHz")}},
        {FOUR + "input_frequency=33", true, "33ns", "none", "none", "true", {units("ns")}},
        {FOUR + "input_frequency=33.01", true, "33.01MHz", "none", "none", "true", {units("MHz")}},
        // A number with any text after it stays as it is.
        {FOUR + "input_frequency=200 MHz", true, "200 MHz", "none", "none", "true", {}},
        {FOUR + "input_frequency=5ns", true, "5ns", "none", "none", "true", {}},
        // No number in front: refused; the empty (unassigned) text is also
        // all number and gets units.
        {FOUR + "input_frequency=MHz", false, "MHz", "none", "none", "true", {bad_frequency("MHz")}},
        {FOUR + "input_frequency=unused", false, "ns", "none", "none", "true", {bad_frequency(""), units("ns")}},
        {FOUR, false, "ns", "none", "none", "true", {bad_frequency(""), units("ns")}},
        // Without an OE register its settings fall back, each with a warning.
        {FOUR + "input_frequency=5ns,dqs_oe_register_mode=none", true, "5ns", "none", "none", "false",
         {ignored("extend_oe_disable", "false")}},
        {FOUR + "input_frequency=5ns,dqs_oe_register_mode=NONE,dqs_oe_async_reset=clear,dqs_oe_sync_reset=Preset,"
                "extend_oe_disable=false",
         true, "5ns", "none", "none", "false",
         {ignored("dqs_oe_async_reset", "none"), ignored("dqs_oe_sync_reset", "none")}},
        {FOUR + "input_frequency=5ns,dqs_oe_register_mode=Register,dqs_oe_async_reset=clear,"
                "dqs_oe_sync_reset=preset,extend_oe_disable=TRUE",
         true, "5ns", "clear", "preset", "true", {}},
        // The control count: 1 or one per pin.
        {FOUR + "input_frequency=5ns,number_of_dqs_controls=4", true, "5ns", "none", "none", "true", {}},
        {FOUR + "input_frequency=5ns,number_of_dqs_controls=2", false, "5ns", "none", "none", "true",
         {bad_controls(2, 4)}},
        {"number_of_dqs=1024,number_of_dqs_controls=1024,input_frequency=5ns", true, "5ns", "none", "none", "true",
         {}},
        // The counts' range, after the control count.
        {"input_frequency=5ns", false, "5ns", "none", "none", "true", {out_of_range("number_of_dqs", -1)}},
        {FOUR + "input_frequency=5ns,number_of_dqs_controls=0", false, "5ns", "none", "none", "true",
         {bad_controls(0, 4), out_of_range("number_of_dqs_controls", 0)}},
        {"number_of_dqs=1025,number_of_dqs_controls=1025,input_frequency=7", false, "7ns", "none", "none", "true",
         {units("ns"), out_of_range("number_of_dqs", 1025), out_of_range("number_of_dqs_controls", 1025)}},
        {"number_of_dqs=2147483647,number_of_dqs_controls=5,input_frequency=x,dqs_oe_register_mode=none", false, "x",
         "none", "none", "false",
         {bad_frequency("x"), ignored("extend_oe_disable", "false"), bad_controls(5, 2147483647),
          out_of_range("number_of_dqs", 2147483647)}},
    };
    for (const auto &c : cases) {
        // Runs ahead of the trace below, so run_check prints the parameters itself if they cannot
        // be parsed.
        CHECKED got = run_check(c.parameters);
        SCOPED_TRACE(c.parameters);
        EXPECT_EQ(got.result, c.result);
        EXPECT_EQ(got.frequency, c.frequency);
        EXPECT_EQ(got.oe_async_reset, c.oe_async_reset);
        EXPECT_EQ(got.oe_sync_reset, c.oe_sync_reset);
        EXPECT_EQ(got.extend_oe, c.extend_oe);
        // Comparing whole lists also catches an unexpected extra message, as in the cases that
        // expect none.
        EXPECT_EQ(got.messages, c.messages);
    }
}

// The framework keeps no empty text: assigning one leaves the frequency
// unassigned, which is the empty text.
TEST(MrvdqsSharedCheck, EmptyFrequencyIsRefusedAndGetsUnits)
{
    // A count left over from another test would make the check return before it looks at the
    // frequency.
    NBL_MSG_HANDLER::reset_error_count();
    TZL_MRVDQS gen(nullptr, "", 0);
    ASSERT_TRUE(gen.init_param_list_from_string("number_of_dqs=4", false));
    // Assigns the member directly, a second way in besides the parameter string, and after the
    // string has been read so that nothing overwrites it.
    gen.input_frequency = "";
    std::string frequency, async_reset, sync_reset, extend;
    EXPECT_FALSE(gen.check_and_compute_subdesign_parameters(frequency, async_reset, sync_reset, extend));
    // The unit is appended to the empty text, which leaves just "ns" even though the check has
    // refused the value.
    EXPECT_EQ(frequency, "ns");
    EXPECT_EQ(messages_of(gen, true), (std::vector<std::string>{bad_frequency(""), units("ns")}));
    NBL_MSG_HANDLER::reset_error_count();
}

// After an error of this generation the check says no at once: nothing
// posted, nothing filled in.
TEST(MrvdqsSharedCheck, ReturnsSilentlyAfterEarlierErrors)
{
    NBL_MSG_HANDLER::reset_error_count();
    TZL_MRVDQS gen(nullptr, "", 0);
    // These settings would bring errors of their own: no frequency, and 7 controls without a
    // matching number_of_dqs. Silence therefore proves that the check stopped early.
    ASSERT_TRUE(gen.init_param_list_from_string("number_of_dqs_controls=7", false));
    nbl_post_error(gen, "Earlier/EEARLIER");
    // Each output starts with its own letter, so the joined "fase" below shows at once that none
    // of the four was changed.
    std::string frequency = "f", async_reset = "a", sync_reset = "s", extend = "e";
    EXPECT_FALSE(gen.check_and_compute_subdesign_parameters(frequency, async_reset, sync_reset, extend));
    EXPECT_EQ(frequency + async_reset + sync_reset + extend, "fase");
    EXPECT_EQ(messages_of(gen, true), std::vector<std::string>{"ERROR: Earlier/EEARLIER"});
    std::string a, b, c, d;
    // The Korvel variant must stop in the same way; the message count stays at the one posted by
    // hand.
    EXPECT_FALSE(gen.check_and_compute_korvel_subdesign_parameters(a, b, c, d));
    EXPECT_EQ(messages_of(gen).size(), 1u);
    NBL_MSG_HANDLER::reset_error_count();
}

// The Korvel check adds the phase shift: "0", "72" or "90" as a whole text.
TEST(MrvdqsSharedCheck, KorvelCheckTakesThreePhaseShifts)
{
    // Left open at the end so that each case's phase text completes the last setting.
    const std::string BASE = "number_of_dqs=2,input_frequency=5ns,dll_phase_shift=";
    // The comparison is by text and not by number: "90.0" and "072" are refused although they
    // equal accepted values.
    const struct {
        const char *phase;
        bool accepted;
    } cases[] = {{"0", true}, {"72", true}, {"90", true}, {"45", false}, {"90.0", false},
                 {"072", false}, {"9", false}};
    for (const auto &c : cases) {
        // Needed inside the loop: the error of a refused case would otherwise make the next one
        // return false without a message.
        NBL_MSG_HANDLER::reset_error_count();
        TZL_MRVDQS gen(nullptr, "", 0);
        ASSERT_TRUE(gen.init_param_list_from_string((BASE + c.phase).c_str(), false));
        std::string a, b, d, e;
        EXPECT_EQ(gen.check_and_compute_korvel_subdesign_parameters(a, b, d, e), c.accepted) << c.phase;
        // Stays empty for an accepted phase, so the comparison also proves that nothing was
        // posted.
        std::vector<std::string> expected;
        if (!c.accepted)
            expected.push_back(std::string("ERROR: Parameter error: dll_phase_shift parameter value is ") + c.phase +
                               ", but can only be 0, 72, or 90/ETZL_MRVDQS_INVALID_NUMBER2");
        EXPECT_EQ(messages_of(gen, true), expected) << c.phase;
    }
    // A failed shared check stops before the phase shift.
    NBL_MSG_HANDLER::reset_error_count();
    // Both the phase of 45 and the 3 controls for 2 pins are unacceptable here, yet only the
    // control count may be reported.
    TZL_MRVDQS gen(nullptr, "", 0);
    ASSERT_TRUE(gen.init_param_list_from_string("number_of_dqs=2,input_frequency=5ns,dll_phase_shift=45,"
                                                "number_of_dqs_controls=3",
                                                false));
    std::string a, b, d, e;
    EXPECT_FALSE(gen.check_and_compute_korvel_subdesign_parameters(a, b, d, e));
    EXPECT_EQ(messages_of(gen, true), std::vector<std::string>{bad_controls(3, 2)});
    NBL_MSG_HANDLER::reset_error_count();
}

TEST(MrvdqsLegacyUpdate, AnUnsetPhaseShiftBecomesNinety)
{
    TZL_MRVDQS unset(nullptr, "", 0);
    // An unassigned phase shift reads as the word "unused", not as an empty text.
    EXPECT_EQ(unset.dll_phase_shift.get_value(true), "unused");
    unset.update_legacy_parameter_values();
    // The update writes to the parameter itself, so whoever reads it afterwards gets 90, or 9000
    // in hundredths.
    EXPECT_EQ(unset.dll_phase_shift.get_value(true), "90");
    EXPECT_EQ(TZL_MRVDQS::phase_shift_to_hundredths(unset.dll_phase_shift.get_value(true)), 9000);

    // Assigned values survive the update, including "0", which must not be mistaken for unset, and
    // "45", which the Korvel check would refuse: the update does not validate.
    for (const char *assigned : {"72", "0", "45"}) {
        TZL_MRVDQS gen(nullptr, "", 0);
        gen.dll_phase_shift = assigned;
        gen.update_legacy_parameter_values();
        EXPECT_EQ(gen.dll_phase_shift.get_value(true), assigned);
    }
}

}  // namespace test_mrvdqs_checks
