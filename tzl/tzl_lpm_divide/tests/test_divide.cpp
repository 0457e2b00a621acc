// The divider's parameter checks and messages, its choice of internal
// divider and the values it hands on, the power-up state of its pipeline,
// its version entry and the plug-in interface.
#include <dlfcn.h>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "divide_support.h"
#include "tzl_lpm_divide.h"

namespace {

// The tests compare these texts in full, so differences in wording between the numerator and
// denominator messages are part of what is checked. Changing a message in the divider means
// changing it here as well.
const char *const WIDTHN_ZERO = "ERROR: In lpm_divide paramodule, LPM_WIDTHN must be greater than 0";
const char *const WIDTHD_ZERO = "ERROR: In lpm_divide paramodule, LPM_WIDTHD must be greater than 0";
const char *const NREPRESENTATION =
    "ERROR: In lpm_divide paramodule, <CODE>LPM_NREPRESENTATION can only be <CODE>SIGNED or <CODE>UNSIGNED";
const char *const DREPRESENTATION = "ERROR: In lpm_divide paramodule, LPM_DREPRESENTATION can only be SIGNED or UNSIGNED";
const char *const REMAINDERPOSITIVE =
    "ERROR: In lpm_divide paramodule, LPM_REMAINDERPOSITIVE can only be TRUE or FALSE";
const char *const CLOCK =
    "ERROR: In lpm_divide paramodule, clock port must be used if LPM_PIPELINE parameter has value more than 0";
const char *const NO_OUTPUT = "ERROR: In lpm_divide paramodule, at least one of output port quotient or remain must be used";
const char *const WIDTHN_LIMIT = "ERROR: In lpm_divide paramodule, LPM_WIDTHN must be less than or equals to 64";
const char *const WIDTHD_LIMIT = "ERROR: In lpm_divide paramodule, LPM_WIDTHD must be less than or equal to 64";

// The two inputs without any output, which is what brings up NO_OUTPUT.
const std::vector<std::string> DATA = {"numer", "denom"};
// All data ports; the clock is left out, so a pipelined case has to add it through with().
const std::vector<std::string> ALL = {"numer", "denom", "quotient", "remain"};

// Takes the list by value, so the shared constants are extended in a copy.
std::vector<std::string> with(std::vector<std::string> ports, const std::vector<std::string> &more)
{
    ports.insert(ports.end(), more.begin(), more.end());
    return ports;
}

// The errors among the messages; a value outside a parameter's value list
// also brings the framework's warning.
std::vector<std::string> errors_of(NBL_GENERATOR &gen)
{
    std::vector<std::string> errors;
    // rfind from position 0 matches only at the start, so a message with the word further inside
    // does not count.
    for (const std::string &message : messages_of(gen))
        if (message.rfind("ERROR: ", 0) == 0)
            errors.push_back(message);
    return errors;
}

// The checks on their own, for settings whose netlist would take long to
// build.
class CHECKED_DIVIDE : public TZL_LPM_DIVIDE {
public:
    // Has no parent, like the top-level dividers of the other tests. The using declaration below
    // makes error_checking callable from the tests, so the rules run without a generation.
    CHECKED_DIVIDE() : TZL_LPM_DIVIDE(nullptr, "", 0) {}
    using TZL_LPM_DIVIDE::error_checking;
};

// Gives each test its own scratch directory and clears the state that is shared by the whole
// process.
class DivideTest : public ::testing::Test {
protected:
    // The error count and the output language are static, so they would carry over into the next
    // test in the same process.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }

    std::string generate(TZL_LPM_DIVIDE &gen, const std::string &file, const std::string &parameters,
                         const std::vector<std::string> &ports)
    {
        return generate_top(gen, m_dir.path(), file, parameters, ports);
    }

    // googletest makes a new fixture object for every test, so files written by one test are not
    // seen by another.
    hdl_testing::ScratchDir m_dir;
};

// Every rule is checked, failed ones post their message in rule order, and
// a divider with errors builds nothing.
TEST_F(DivideTest, ParameterErrorsComeOutExactlyAndInOrder)
{
    // The messages are expected complete and in this order, not as a subset.
    struct CASE {
        const char *parameters;
        std::vector<std::string> ports;
        std::vector<std::string> messages;
    };
    // The second row breaks every rule except the upper width limits and shows their order:
    // widths, representations, remainder rule, clock, outputs. The third shows that the limits of
    // 64 come after the clock rule. The last shows that a value must match as a whole: UNSIGNED
    // with a trailing underscore is refused.
    const CASE cases[] = {
        {"LPM_WIDTHN=0,LPM_WIDTHD=8", DATA, {WIDTHN_ZERO, NO_OUTPUT}},
        {"LPM_WIDTHN=0,LPM_WIDTHD=0,LPM_NREPRESENTATION=POSITIVE,LPM_DREPRESENTATION=NEGATIVE,"
         "LPM_REMAINDERPOSITIVE=MAYBE,LPM_PIPELINE=2",
         DATA,
         {WIDTHN_ZERO, WIDTHD_ZERO, NREPRESENTATION, DREPRESENTATION, REMAINDERPOSITIVE, CLOCK, NO_OUTPUT}},
        {"LPM_WIDTHN=65,LPM_WIDTHD=65,LPM_PIPELINE=3", ALL, {CLOCK, WIDTHN_LIMIT, WIDTHD_LIMIT}},
        {"LPM_WIDTHN=8,LPM_WIDTHD=70,LPM_PIPELINE=2", with(ALL, {"clock"}), {WIDTHD_LIMIT}},
        {"LPM_WIDTHN=8,LPM_WIDTHD=8,LPM_DREPRESENTATION=UNSIGNED_", {"remain"}, {DREPRESENTATION}},
    };
    for (const CASE &c : cases) {
        // A new generator for each row, so that no message from an earlier one is in its list.
        TZL_LPM_DIVIDE gen(nullptr, "", 0);
        std::string text = generate(gen, "bad.v", std::string(c.parameters) + ",DEVICE_FAMILY=Korvel", c.ports);
        EXPECT_EQ(gen.generator_result(), 1) << c.parameters;
        EXPECT_EQ(errors_of(gen), c.messages) << c.parameters;
        // No sub-generator was placed, and the file that was written says that it is an error
        // file.
        EXPECT_EQ(child(gen, "divider"), nullptr) << c.parameters;
        EXPECT_NE(text.find("ERROR FILE"), std::string::npos) << c.parameters << text;
    }
}

// Runs the accepted side of the limits: widths 64 and 1, a pipeline of 0 with the clock port
// marked used, a single output, and parameter values in mixed case. Passing includes posting no
// message at all, so a mere warning fails the test too.
TEST_F(DivideTest, BoundarySettingsPassTheChecks)
{
    const std::pair<const char *, std::vector<std::string>> cases[] = {
        {"LPM_WIDTHN=64,LPM_WIDTHD=64", {"quotient"}},
        {"LPM_WIDTHN=1,LPM_WIDTHD=1,LPM_PIPELINE=0", {"remain", "clock"}},
        {"LPM_WIDTHN=4,LPM_WIDTHD=4,LPM_NREPRESENTATION=signed,LPM_DREPRESENTATION=Signed,"
         "LPM_REMAINDERPOSITIVE=false",
         {"quotient"}},
    };
    for (const auto &c : cases) {
        CHECKED_DIVIDE gen;
        // An assertion, because checks on parameters that were not read would say nothing.
        ASSERT_TRUE(gen.init_param_list_from_string(c.first, false)) << c.first;
        for (const std::string &port : c.second)
            gen.set_port_to_used(port.c_str());
        EXPECT_TRUE(gen.error_checking()) << c.first;
        EXPECT_TRUE(messages_of(gen).empty()) << c.first << ::testing::PrintToString(messages_of(gen));
    }
    // A negative pipeline is refused by name, not read as no pipeline.
    CHECKED_DIVIDE negative;
    ASSERT_TRUE(negative.init_param_list_from_string("LPM_WIDTHN=4,LPM_WIDTHD=4,LPM_PIPELINE=-1", false));
    negative.set_port_to_used("quotient");
    EXPECT_FALSE(negative.error_checking());
    // The whole list is compared, so this must be the single message: no rule of the divider adds
    // another.
    EXPECT_EQ(messages_of(negative), (std::vector<std::string>{"ERROR: Parameter error: LPM_PIPELINE parameter value -1 "
                                                               "is negative, but the parameter takes no negative value"}));
}

// The internal divider for each representation and remainder rule, with the
// values the divider hands it.
TEST_F(DivideTest, PlacesTheInternalDividerWithItsValues)
{
    // One setting with the divider it should select and the values that divider should receive.
    struct CASE {
        const char *parameters;
        const char *divider;
        int num_width;
        int speed;
        const char *num_representation;
    };
    // abs_divider is expected when either operand is signed and the remainder rule is FALSE; every
    // other row expects sign_div_unsign. Two unsigned operands never leave a negative remainder,
    // so the rule makes no difference there. The row with LPM_WIDTHN=2 still expects a numerator
    // width of 4, the denominator's width. The speed is 5 by default, 9 from OPTIMIZE_FOR_SPEED,
    // and 3 once MAXIMIZE_SPEED is given as well.
    const CASE cases[] = {
        {"", "sign_div_unsign", 4, 5, "UNSIGNED"},
        {"LPM_REMAINDERPOSITIVE=FALSE", "sign_div_unsign", 4, 5, "UNSIGNED"},
        {"LPM_NREPRESENTATION=SIGNED", "sign_div_unsign", 4, 5, "SIGNED"},
        {"LPM_NREPRESENTATION=SIGNED,LPM_REMAINDERPOSITIVE=false", "abs_divider", 4, 5, "SIGNED"},
        {"LPM_DREPRESENTATION=SIGNED,LPM_REMAINDERPOSITIVE=FALSE", "abs_divider", 4, 5, "UNSIGNED"},
        {"LPM_WIDTHN=2,OPTIMIZE_FOR_SPEED=9", "sign_div_unsign", 4, 9, "UNSIGNED"},
        {"OPTIMIZE_FOR_SPEED=9,MAXIMIZE_SPEED=3", "sign_div_unsign", 4, 3, "UNSIGNED"},
    };
    for (const CASE &c : cases) {
        TZL_LPM_DIVIDE gen(nullptr, "", 0);
        // The row's own text follows the common settings, so LPM_WIDTHN can appear twice in one
        // list.
        std::string parameters = std::string("LPM_WIDTHN=4,LPM_WIDTHD=4,DEVICE_FAMILY=Korvel,") + c.parameters;
        generate(gen, "div.v", parameters, ALL);
        ASSERT_EQ(gen.generator_result(), 0) << parameters;
        // The instance is called divider whichever kind was chosen; get_name tells the kinds
        // apart.
        NBL_GENERATOR *divider = child(gen, "divider");
        ASSERT_NE(divider, nullptr) << parameters;
        EXPECT_EQ(divider->get_name(), c.divider) << parameters;
        // The two kinds name their width parameters differently, so the kind picks the name to
        // look up.
        bool abs = divider->get_name() == "abs_divider";
        EXPECT_EQ(divider->parameter_integer(abs ? "WIDTH_N" : "NUM_WIDTH").get_value(true), c.num_width);
        EXPECT_EQ(divider->parameter_integer(abs ? "WIDTH_D" : "DEN_WIDTH").get_value(true), 4);
        EXPECT_EQ(divider->parameter_integer("MAXIMIZE_SPEED").get_value(true), c.speed) << parameters;
        // Representations are compared without regard to case.
        EXPECT_TRUE(nbl_equal_nocase(divider->parameter_string("NUM_REPRESENTATION").get_value(true),
                                     c.num_representation))
            << parameters;
    }
}

// SKIP_BITS reaches the core, which builds no subtractor for the stages it
// skips.
TEST_F(DivideTest, SkippedStagesHaveNoSubtractor)
{
    TZL_LPM_DIVIDE gen(nullptr, "", 0);
    generate(gen, "skip.v", "LPM_WIDTHN=4,LPM_WIDTHD=4,SKIP_BITS=2,DEVICE_FAMILY=Korvel", ALL);
    ASSERT_EQ(gen.generator_result(), 0);
    NBL_GENERATOR *divider = child(gen, "divider");
    ASSERT_NE(divider, nullptr);
    // The name divider occurs on two levels: the first lookup finds the sign handling, the second
    // the core inside it.
    NBL_GENERATOR *core = child(*divider, "divider");
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->parameter_integer("SKIP_BITS").get_value(true), 2);
    // With four numerator bits and SKIP_BITS=2, stages 0 and 1 are skipped and stages 2 and 3 keep
    // their subtractors. Checking both sides shows that the skipping starts at stage 0 and stops
    // in time.
    EXPECT_EQ(child(*core, "add_sub_0"), nullptr);
    EXPECT_EQ(child(*core, "add_sub_1"), nullptr);
    EXPECT_NE(child(*core, "add_sub_2"), nullptr);
    EXPECT_NE(child(*core, "add_sub_3"), nullptr);
}

// With the power-up stimulus (0 divided by the all-ones denominator) held
// and no clock edge yet, every pipeline register already holds its settled
// value, so the outputs read the result of that division at once and keep
// it while the clock runs. Registers powered up at 0 instead would feed the
// later stages a zero denominator for the first cycles.
void expect_power_up_state(const hdl_testing::ScratchDir &dir,
                           const std::vector<std::pair<const char *, const char *>> &cases)
{
    // Collects one generated divider per case and a single bench that instantiates them all. The
    // label of a case becomes part of file, module, instance and wire names, as uu gives pu_uu.v,
    // u_uu, q_uu and r_uu, so it must be unique and fit in a Verilog identifier.
    std::vector<std::string> sources;
    // The inputs keep these values for the whole run. As unsigned, 6'h3f is 63, as signed it is
    // -1; 0 divided by either gives quotient 0 and remainder 0, so one expected result serves
    // every case.
    std::string bench = "module power_up_bench;\n\treg [7:0] numer = 8'd0;\n\treg [5:0] denom = 6'h3f;\n"
                        "\treg clock = 1'b0;\n";
    std::string checks;
    for (const auto &c : cases) {
        TZL_LPM_DIVIDE gen(nullptr, "", 0);
        std::string file = std::string("pu_") + c.first + ".v";
        generate_top(gen, dir.path(), file,
                     std::string("LPM_WIDTHN=8,LPM_WIDTHD=6,LPM_PIPELINE=5,DEVICE_FAMILY=Korvel,") + c.second,
                     with(ALL, {"clock"}));
        // An assertion returns from this helper alone, not from the test that called it, and it
        // compiles here because the helper returns void.
        ASSERT_EQ(gen.generator_result(), 0) << c.second;
        sources.push_back(dir.file(file));
        std::string q = std::string("q_") + c.first, r = std::string("r_") + c.first;
        bench += "\twire [7:0] " + q + ";\n\twire [5:0] " + r + ";\n\tpu_" + c.first + " u_" + c.first +
                 " (.numer(numer), .denom(denom), .clock(clock), .quotient(" + q + "), .remain(" + r + "));\n";
        // The !== operator also reports x and z bits, so an output that is still undefined counts
        // as a mismatch instead of slipping through.
        checks += "\t\tif (" + q + " !== 8'd0 || " + r + " !== 6'd0) begin $display(\"MISMATCH " + c.first +
                  " at %0t: %b %b\", $time, " + q + ", " + r + "); failed = 1; end\n";
    }
    bench += "\tinteger failed = 0, cycle;\n\ttask check;\n\tbegin\n" + checks + "\tend\n\tendtask\n";
    // The first check comes at time 1, before any clock edge. Eight clock cycles follow, more than
    // the five pipeline stages, so whatever the registers held at the start has moved through to
    // the outputs by the end.
    bench += "\tinitial begin\n\t\t#1 check;\n\t\tfor (cycle = 0; cycle < 8; cycle = cycle + 1) begin\n"
             "\t\t\t#5 clock = 1'b1;\n\t\t\t#5 clock = 1'b0;\n\t\t\tcheck;\n\t\tend\n"
             "\t\tif (!failed) $display(\"POWER-UP OK\");\n\t\t$finish;\n\tend\nendmodule\n";
    sources.push_back(dir.write("power_up_bench.v", bench));
    hdl_testing::ToolResult result = hdl_testing::run_icarus(sources, "power_up_bench", dir.path());
    // A missing simulator skips the test instead of failing it. The skip returns from the helper
    // only, which is enough because the tests do nothing after calling it.
    if (!result.missing_tool.empty())
        GTEST_SKIP() << result.missing_tool << " was not found on PATH";
    ASSERT_TRUE(result.ok) << result.output;
    // The bench prints this line only if no check failed. It is looked for separately because a
    // mismatch is displayed but does not end the simulation with an error.
    EXPECT_NE(result.output.find("POWER-UP OK"), std::string::npos) << result.output;
}

TEST_F(DivideTest, PipelineRegistersPowerUpInTheirSimulatedState)
{
    // Both remainder rules with unsigned operands, simulated side by side in one bench.
    expect_power_up_state(m_dir, {{"uu", ""}, {"uu_f", "LPM_REMAINDERPOSITIVE=FALSE"}});
}

// A signed denominator reaches the core as its magnitude, 1 here, so the
// denominator banks settle to a value whose bits differ: such a register
// array is split into one-bit registers with their own power-up levels.
TEST_F(DivideTest, SignedPipelineRegistersPowerUpInTheirSimulatedState)
{
    // One case with both operands signed and the default remainder rule, and one with just the
    // denominator signed and the rule set to FALSE, which selects the other internal divider.
    expect_power_up_state(m_dir, {{"ss_t", "LPM_NREPRESENTATION=SIGNED,LPM_DREPRESENTATION=SIGNED"},
                                  {"us_f", "LPM_DREPRESENTATION=SIGNED,LPM_REMAINDERPOSITIVE=FALSE"}});
}

// Not part of a resource count: nothing is built and nothing is counted.
TEST_F(DivideTest, TakesNoPartInAResourceCount)
{
    TZL_LPM_DIVIDE gen(nullptr, "", 0);
    ASSERT_TRUE(gen.init_param_list_from_string("LPM_WIDTHN=4,LPM_WIDTHD=4,DEVICE_FAMILY=Korvel", false));
    for (const std::string &port : ALL)
        gen.set_port_to_used(port.c_str());
    // The parameters and ports are complete and valid here, so the empty string is not the result
    // of a failed check; the empty message list confirms it.
    EXPECT_STREQ(gen.get_resource_count(), "");
    EXPECT_EQ(child(gen, "divider"), nullptr);
    EXPECT_TRUE(messages_of(gen).empty());
}

TEST(DivideVersion, EntersItselfAndTheMissingLibraries)
{
    NBL_VERSION_MAP versions;
    // Entered in capitals and read back below in small letters: the map's keys ignore case, and a
    // library that already has an entry keeps it.
    versions["TZL_NBL"] = "kept";
    get_tzl_lpm_divide_version(versions);
    EXPECT_EQ(versions["tzl_lpm_divide"], "2017:12:04:11:08:01:PN");
    EXPECT_EQ(versions["tzl_nbl"], "kept");
    // count is used because indexing the map would add a missing key and so hide its absence.
    for (const char *library : {"tzl_lpm_abs", "tzl_lpm_add_sub", "tzl_korvel", "tzl_util_nbl"})
        EXPECT_EQ(versions.count(library), 1u) << library;
}

// The plug-in as a host loads it.
TEST(DividePlugin, ExportsTheInterfaceAndCreatesTheDivider)
{
    // RTLD_NOW resolves every function at load time, so a plug-in with an undefined symbol fails
    // here and not at a later call. RTLD_LOCAL keeps its symbols out of the lookup for libraries
    // loaded afterwards.
    void *library = dlopen(DIVIDE_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char *name : {"tzl_create_generator", "tzl_destroy_generator", "tzl_generate_hdl",
                             "tzl_get_port_list", "tzl_get_parameter_list", "get_tzl_lpm_divide_version"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    // dlsym returns an untyped pointer, so nothing checks these casts; they have to match the
    // exported signatures exactly.
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto ports = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_port_list"));
    auto parameters = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_parameter_list"));
    auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_entity_name"));
    // tzl_get_entity_name is not in the list of names above, so this is where its presence is
    // tested. Without this stop, a missing function would be called through a null pointer.
    ASSERT_TRUE(create && destroy && ports && parameters && entity);
    void *handle = create();
    EXPECT_STREQ(entity(handle), "lpm_divide");
    std::vector<std::string> port_names;
    // The lists end with a null pointer; the names are copied into strings that do not depend on
    // the plug-in.
    for (char **p = ports(handle); **p; ++p)
        port_names.push_back(*p);
    // The ports must match exactly, in alphabetical order.
    EXPECT_EQ(port_names,
              (std::vector<std::string>{"aclr", "clken", "clock", "denom", "numer", "quotient", "remain"}));
    std::vector<std::string> parameter_names;
    for (char **p = parameters(handle); **p; ++p)
        parameter_names.push_back(*p);
    // Parameters are looked up one by one, so further ones and their order do not matter.
    for (const char *name : {"LPM_WIDTHN", "LPM_WIDTHD", "LPM_PIPELINE", "LPM_NREPRESENTATION",
                             "LPM_DREPRESENTATION", "LPM_REMAINDERPOSITIVE", "SKIP_BITS"})
        EXPECT_NE(std::find(parameter_names.begin(), parameter_names.end(), name), parameter_names.end()) << name;
    // The object goes before the library, since the code that destroys it is unloaded by dlclose.
    destroy(handle);
    dlclose(library);
}

}  // namespace
