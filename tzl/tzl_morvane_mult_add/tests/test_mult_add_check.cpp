// The legality check of a multiply-add configuration: one message per
// failing rule, exact texts and help ids, in rule order.
#include <gtest/gtest.h>

#include "generator_testing.h"
#include "mult_add_testing.h"

namespace {

// Runs the front end's legality check over a table of configurations and compares both the errors
// it posts and whether it refuses. Each row extends a base configuration, marks ports as used and
// goes through one helper that builds a new generator, so rows do not influence each other. Two
// further tests call the predicates and the per-parameter checks directly through the probe class.
// The framework's error count is static and outlives a generator, so code that provokes errors
// resets it before and after.
const std::string ID = "/ETZL_MORVANE_MULT_ADD_TZL_MORVANE_MULT_ADD_";
// These four parameters default to -1, so every row needs them assigned. A row may name one again,
// since the later assignment wins: with NUMBER_OF_MULTIPLIERS=0 appended, the expected message
// reports 0, not 2.
const std::string BASE = "NUMBER_OF_MULTIPLIERS=2,WIDTH_A=18,WIDTH_B=18,WIDTH_RESULT=36";
// dataa and datab have to be here because the check refuses a plain configuration that lacks
// either one. A row testing that rule lists its own ports instead.
const std::vector<std::string> BASE_PORTS = {"dataa", "datab", "clock0", "result"};

// The help id follows the text after a slash: code ADDNSUB1 turns text T into "ERROR:
// T/ETZL_MORVANE_MULT_ADD_TZL_MORVANE_MULT_ADD_ADDNSUB1".
std::string error(const std::string &text, const std::string &code) { return "ERROR: " + text + ID + code; }

// The family must be spelled as in the row's DEVICE_FAMILY, because the message quotes it.
std::string unsupported(const std::string &family, const std::string &feature)
{
    return error(feature + " feature is not supported for the " + family + " device family.", "UNSUPPORTED");
}

// Rows are filled by position, so the field order is part of the table's format. The messages are
// listed in posting order, and refused is stated separately because it cannot be derived from
// whether messages exist.
struct RULE_CASE {
    std::string parameters;           // after BASE
    std::vector<std::string> ports;   // BASE_PORTS when empty
    std::vector<std::string> messages;
    bool refused;
};

// Runs the check on a fresh front end; returns its messages with help ids.
std::vector<std::string> check(const RULE_CASE &c, bool &refused)
{
    NBL_MSG_HANDLER::reset_error_count();
    TZL_MORVANE_MULT_ADD gen(nullptr, "", 0);
    // The comma is added only when the row has parameters, so an empty row leaves BASE without a
    // trailing separator.
    std::string text = BASE + (c.parameters.empty() ? "" : "," + c.parameters);
    EXPECT_TRUE(gen.init_param_list_from_string(text.c_str(), false)) << text;
    // An empty list stands for BASE_PORTS, so a row cannot ask for no ports at all. A list that is
    // not empty replaces the base ports entirely.
    for (const std::string &port : c.ports.empty() ? BASE_PORTS : c.ports)
        EXPECT_TRUE(gen.set_port_to_used(port.c_str())) << port;
    // The check depends on parameters and used ports together, so it runs after both are set and
    // before the messages are collected.
    refused = TZL_MORVANE_MULT_ADD_PROBE::refused(gen);
    // Values outside a value list draw the framework's warnings on
    // assignment; the check's own messages are errors.
    std::vector<std::string> messages;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test; a
    // message that merely contains "ERROR: " further on is not taken.
    for (const std::string &m : messages_of(gen, true))
        if (m.rfind("ERROR: ", 0) == 0)
            messages.push_back(m);
    // The errors provoked on purpose must not count towards whatever runs next.
    NBL_MSG_HANDLER::reset_error_count();
    return messages;
}

// Needed when a row adds ports to the base set, since its list would otherwise replace it.
// with({"chainin"}) yields dataa, datab, clock0, result, chainin. The parameter is a copy, so
// BASE_PORTS stays unchanged.
std::vector<std::string> with(std::vector<std::string> ports)
{
    ports.insert(ports.begin(), BASE_PORTS.begin(), BASE_PORTS.end());
    return ports;
}

TEST(MultAddCheck, EveryRulePostsItsExactMessageInRuleOrder)
{
    const std::string f = "Korvel V";
    // Limits are tested from both sides: WIDTH_COEF 27 passes while 0 and 28 fail, and
    // LOADCONST_VALUE 64 passes while 65 fails. Lower-case values such as "coef" or "port_used"
    // show that case is ignored. Some rows show a rule being waived: INPUT_SOURCE_A0=scana needs
    // no dataa, and PREADDER_MODE=CONSTANT needs no datab. The coefsel ports asked for depend on
    // the multiplier count: with 2, coefsel1 is enough, while with 4, having 0 to 2 still leaves
    // coefsel3 missing.
    const RULE_CASE cases[] = {
        {"", {}, {}, false},
        {"NUMBER_OF_MULTIPLIERS=1", {}, {}, false},
        {"NUMBER_OF_MULTIPLIERS=4", {}, {}, false},
        {"MULTIPLIER1_DIRECTION=sub,REPRESENTATION_B=signed,DEDICATED_MULTIPLIER_CIRCUITRY=no", {}, {}, false},
        {"EXTRA_LATENCY=1", {}, {error("EXTRA_LATENCY parameter supports the value of 0 only.",
                                       "EXTRA_LATENCY_UNSUPPORTED_ERROR")}, true},
        {"NUMBER_OF_MULTIPLIERS=0", {}, {error("NUMBER_OF_MULTIPLIERS parameter setting is 0, but the value of "
                                               "NUMBER_OF_MULTIPLIERS parameter must be less than or equal to 4",
                                               "NUMBER_OF_MULTIPLIERS_ERROR")}, true},
        {"NUMBER_OF_MULTIPLIERS=5", {}, {error("NUMBER_OF_MULTIPLIERS parameter setting is 5, but the value of "
                                               "NUMBER_OF_MULTIPLIERS parameter must be less than or equal to 4",
                                               "NUMBER_OF_MULTIPLIERS_ERROR")}, true},
        // Rules 8 and 9 post without refusing; they read the parameters only.
        {"NUMBER_OF_MULTIPLIERS=1,port_addnsub1=PORT_USED", {},
         {error("Cannot connect port_addnsub1 port when the NUMBER_OF_MULTIPLIERS parameter has a value of 1. The "
                "value must be greater than or equal to 2.", "ADDNSUB1")}, false},
        {"NUMBER_OF_MULTIPLIERS=3,port_addnsub3=port_used", {},
         {error("Cannot connect port_addnsub3 port when the NUMBER_OF_MULTIPLIERS parameter has a value of 3. The "
                "value must be equal to 4.", "ADDNSUB3")}, false},
        {"OUTPUT_ROUNDING=YES,OUTPUT_SATURATION=VARIABLE,DEVICE_FAMILY=Korvel V", {},
         {unsupported(f, "round or saturation")}, true},
        {"SHIFT_MODE=LEFT", {}, {}, false},
        {"SHIFT_MODE=VARIABLE,DEVICE_FAMILY=Korvel V", {}, {unsupported(f, "SHIFT_MODE")}, true},
        {"DOUBLE_ACCUM=YES,ACCUMULATOR=YES,OUTPUT_REGISTER=CLOCK0,DEVICE_FAMILY=Semblor", {}, {}, false},
        {"DOUBLE_ACCUM=YES,ACCUMULATOR=YES,OUTPUT_REGISTER=CLOCK0,DEVICE_FAMILY=Quillo V", {}, {}, false},
        {"DOUBLE_ACCUM=yes,ACCUMULATOR=NO,DEVICE_FAMILY=Korvel V", {},
         {unsupported(f, "DOUBLE_ACCUM"),
          error("Double Accumulator feature is not supported when the Accumulator is disabled. To enable "
                "Accumulator, set the  \"ACCUMULATOR\" parameter to \"YES\". ", "DOUBLE_ACCUM")}, true},
        {"ACCUMULATOR=YES", {},
         {error("Invalid setting: ACCUMULATOR can only be used when OUTPUT_REGISTER is enabled. To use ACCUMULATOR, "
                "enable OUTPUT_REGISTER\" .", "ACCUMULATOR_OUTREG_ERROR")}, true},
        {"ACCUMULATOR=YES,OUTPUT_REGISTER=CLOCK2", {}, {}, false},
        {"INPUT_SOURCE_A0=scana", {"datab", "result"}, {}, false},
        {"", {"datab"}, {error("Illegal parameter value: dataa port is not instantiated.", "NEED_DATA_PATH")}, true},
        {"PREADDER_MODE=CONSTANT", {"dataa", "coefsel1"}, {}, false},
        {"", {"dataa"}, {error("Illegal parameter value: datab port is not instantiated.", "NEED_DATA_PATH")}, true},
        // The message follows the list, not the direction of the port.
        {"DEVICE_FAMILY=Korvel V", with({"output_round", "chainout_sat_overflow", "mult2_is_saturated", "rotate"}),
         {error("Cannot use output port mult2_is_saturated of the MORVANE_MULT_ADD paramodule with the Korvel V "
                "device family.", "ILLEGAL_OUTPUT_PORT"),
          error("Cannot use output port output_round of the MORVANE_MULT_ADD paramodule with the Korvel V device "
                "family.", "ILLEGAL_OUTPUT_PORT"),
          error("Cannot use input port rotate of the MORVANE_MULT_ADD paramodule with the Korvel V device family.",
                "ILLEGAL_PORT"),
          error("Cannot use input port chainout_sat_overflow of the MORVANE_MULT_ADD paramodule with the Korvel V "
                "device family.", "ILLEGAL_PORT")}, true},
        {"", with({"accum_sload", "sload_accum"}),
         {error("Cannot use port accum_sload and port sload_accum simultaneously", "ILLEGAL_PORT_USAGE")}, true},
        {"WIDTH_COEF=0", {}, {error("WIDTH_COEF parameter value is illegal.", "INVALID_COEF_WIDTH")}, true},
        {"WIDTH_COEF=28", {}, {error("WIDTH_COEF parameter value is illegal.", "INVALID_COEF_WIDTH")}, true},
        {"WIDTH_COEF=27", {}, {}, false},
        // A negative width is refused by name, not read as the default.
        {"WIDTH_COEF=-3", {},
         {"ERROR: Parameter error: WIDTH_COEF parameter value -3 is negative, but the parameter takes no negative "
          "value/ETZL_PARAMETER_NEGATIVE_VALUE"},
         true},
        {"PREADDER_MODE=INPUT,WIDTH_A=26,WIDTH_B=26,WIDTH_C=22", {},
         {error("Illegal parameter value: WIDTH_A is greater than 25 for PREADDER_MODE=INPUT",
                "INVALID_PREADDER_INPUT_MODE_WIDTH"),
          error("Illegal parameter value: WIDTH_B is greater than 25 for PREADDER_MODE=INPUT",
                "INVALID_PREADDER_INPUT_MODE_WIDTH")}, true},
        {"PREADDER_MODE=input,WIDTH_C=23", {},
         {error("Illegal parameter value: WIDTH_C is greater than 22 for PREADDER_MODE=INPUT",
                "INVALID_PREADDER_INPUT_MODE_WIDTH")}, true},
        {"PREADDER_MODE=SIMPLE,WIDTH_A=26,WIDTH_B=26,WIDTH_C=23", {}, {}, false},
        {"SYSTOLIC_DELAY1=CLOCK0,NUMBER_OF_MULTIPLIERS=3", {},
         {error("Invalid setting: SYSTOLIC_DELAY1 and SYSTOLIC_DELAY3 can only be used when OUTPUT_REGISTER is "
                "enabled. To use SYSTOLIC_DELAY1 or SYSTOLIC_DELAY3, please enable OUTPUT_REGISTER\" ",
                "SYSTOLIC_OUTREG_ERROR"),
          error("Illegal parameter value: SYSTOLIC_DELAY1 and SYSTOLIC_DELAY3 can only be used when "
                "NUMBER_OF_MULTIPLIERS equals to 2 or 4", "SYSTOLIC_UNSUPPORTED"),
          error("Illegal parameter value: SYSTOLIC_DELAY1 and SYSTOLIC_DELAY3 are used without the chainin port.",
                "SYSTOLIC_NEED_CHAININ")}, true},
        {"SYSTOLIC_DELAY3=CLOCK1,OUTPUT_REGISTER=CLOCK0", with({"chainin"}), {}, false},
        {"LOADCONST_VALUE=64", {}, {}, false},
        {"LOADCONST_VALUE=65", {}, {error("Illegal parameter value: LOADCONST_VALUE of 65", "INVALID_LOADCONST")},
         true},
        {"PREADDER_MODE=COEF", with({"coefsel1"}), {}, false},
        {"PREADDER_MODE=coef", {},
         {error("Illegal parameter value: port coefsel1 is not instantiated for PREADDER_MODE=COEF",
                "NEED_COEFSEL")}, true},
        {"PREADDER_MODE=CONSTANT,NUMBER_OF_MULTIPLIERS=4", with({"coefsel0", "coefsel1", "coefsel2"}),
         {error("Illegal parameter value: port coefsel3 is not instantiated for PREADDER_MODE=CONSTANT",
                "NEED_COEFSEL")}, true},
        // Several failures at once, in rule order.
        {"EXTRA_LATENCY=2,MULTIPLIER3_DIRECTION=DOWN,REPRESENTATION_A=BOTH,DEDICATED_MULTIPLIER_CIRCUITRY=MAYBE,"
         "port_addnsub3=PORT_USED,LOADCONST_VALUE=100,WIDTH_COEF=0",
         {},
         {error("EXTRA_LATENCY parameter supports the value of 0 only.", "EXTRA_LATENCY_UNSUPPORTED_ERROR"),
          error("Adder direction error: illegal value DOWN for MULTIPLIER3_DIRECTION parameter.",
                "MULT_ILLEGAL_DIRECTION"),
          error("Number representation error: illegal value BOTH for REPRESENTATION_A parameter.",
                "ILLEGAL_REPRESENTATION"),
          error("Parameter error: illegal value MAYBE for the DEDICATED_MULTIPLIER_CIRCUITRY parameter.",
                "DEDICATED_MULTIPLIER_ERROR"),
          error("Cannot connect port_addnsub3 port when the NUMBER_OF_MULTIPLIERS parameter has a value of 2. The "
                "value must be equal to 4.", "ADDNSUB3"),
          error("WIDTH_COEF parameter value is illegal.", "INVALID_COEF_WIDTH"),
          error("Illegal parameter value: LOADCONST_VALUE of 100", "INVALID_LOADCONST")}, true},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure; the parameter string
    // identifies the row.
    for (const RULE_CASE &c : cases) {
        bool refused = false;
        // This statement has to come before the next one, because the call to check also fills
        // refused. Comparing whole vectors covers the number, the text and the order of the
        // messages.
        EXPECT_EQ(check(c, refused), c.messages) << c.parameters;
        EXPECT_EQ(refused, c.refused) << c.parameters;
    }
}

TEST(MultAddCheck, PredicatesIgnoreCaseAndCompareWithTheDefault)
{
    TZL_MORVANE_MULT_ADD gen;
    using P = TZL_MORVANE_MULT_ADD_PROBE;
    // LEFT differs from the default NO and still counts as off for SHIFT_MODE, whereas VARIABLE
    // counts as on. A plain comparison with the default would therefore fail this table.
    const struct {
        NBL_PARAMETER_STRING *parameter;
        const char *value;
        bool on;
    } switched[] = {{&gen.OUTPUT_ROUNDING, "NO", false},  {&gen.OUTPUT_ROUNDING, "YES", true},
                    {&gen.OUTPUT_ROUNDING, "variable", true}, {&gen.SHIFT_MODE, "LEFT", false},
                    {&gen.SHIFT_MODE, "VARIABLE", true},  {&gen.DOUBLE_ACCUM, "yes", true}};
    // One generator serves all rows. Each assignment overwrites the previous value, so the three
    // OUTPUT_ROUNDING rows stay independent.
    for (auto &c : switched) {
        *c.parameter = c.value;
        EXPECT_EQ(P::switched_on(gen, *c.parameter), c.on) << c.parameter->get_name() << "=" << c.value;
    }
    // These are the five values PREADDER_MODE accepts, and only COEF and CONSTANT select
    // coefficients. In the full check, those two modes are the ones that ask for coefsel ports.
    const struct {
        const char *mode;
        bool coef;
    } modes[] = {{"coef", true}, {"CONSTANT", true}, {"SIMPLE", false}, {"INPUT", false}, {"SQUARE", false}};
    for (auto &m : modes) {
        gen.PREADDER_MODE = m.mode;
        EXPECT_EQ(P::coef_mode(gen), m.coef) << m.mode;
    }
}

// Built for completeness and called by nothing: true means the value passes.
TEST(MultAddCheck, PerParameterChecksPassOrPostTheirMessage)
{
    // Starts from a zero count, whatever the tests before this one left behind.
    NBL_MSG_HANDLER::reset_error_count();
    TZL_MORVANE_MULT_ADD gen;
    using P = TZL_MORVANE_MULT_ADD_PROBE;
    // Zero is the boundary: it passes here, while the unassigned WIDTH_A, which reads as -1, does
    // not.
    gen.LATENCY = 0;
    EXPECT_TRUE(P::natural(gen, gen.LATENCY));
    // Negative values read as not assigned: only an unassigned parameter
    // without a default is negative.
    EXPECT_FALSE(P::natural(gen, gen.WIDTH_A));
    // Assigned in lower case to show that the comparison with CLOCK3 ignores case; "aclr2" below
    // does the same for clears.
    gen.OUTPUT_REGISTER = "clock3";
    EXPECT_TRUE(P::clock(gen, gen.OUTPUT_REGISTER));
    EXPECT_TRUE(P::clock(gen, gen.INPUT_REGISTER_A0));  // UNREGISTERED
    // Clears are stricter than clocks: an unused clock selector passes with UNREGISTERED, but a
    // clear selector needs a real source.
    gen.OUTPUT_ACLR = "aclr2";
    EXPECT_TRUE(P::clear(gen, gen.OUTPUT_ACLR));
    EXPECT_FALSE(P::clear(gen, gen.INPUT_ACLR_A0));  // NONE, the default, is refused
    // (The framework reports the unassigned WIDTH_A on its own first.)
    std::vector<std::string> own;
    // The help id prefix marks the messages of this generator, so the framework's own report drops
    // out without its text being spelled here.
    for (const std::string &m : messages_of(gen, true))
        if (m.find(ID) != std::string::npos)
            own.push_back(m);
    // Seven checks ran and exactly two messages are expected, in call order, so the passing calls
    // must have posted nothing.
    EXPECT_EQ(own,
              (std::vector<std::string>{
                  error("Value for WIDTH_A parameter must be greater than 0.", "NATURAL_PARAMETER"),
                  error("Asynchronous clear source error: illegal value NONE for INPUT_ACLR_A0 parameter.",
                        "ILLEGAL_CLEAR_SOURCE")}));
    // Clears the two expected errors from the shared count.
    NBL_MSG_HANDLER::reset_error_count();
}

}  // namespace
