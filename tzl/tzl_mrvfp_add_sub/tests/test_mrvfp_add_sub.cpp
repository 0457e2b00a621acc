// The floating-point adder/subtractor's frame: rule check and its messages,
// the table column, the version inventory and the plug-in as a host loads
// it.
#include <dlfcn.h>
#include <sys/wait.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_mrvbarrel_shift.h"
#include "tzl_mrvfp_add_sub.h"
#include "tzl_mrvpriority_encoder.h"

namespace {

// Message texts as the check posts them, "TYPE: text/help id".
std::string n(int value) { return std::to_string(value); }
// Makes the messages of the width rules. It has to stay above RULE_CASES, whose initialiser calls
// its methods, because objects at namespace scope in one source file are initialised from top to
// bottom.
const FP_FORMAT_TEXTS FORMAT = {"mrvfp_add_sub", "ETZL_MRVFP_ADD_SUB"};
// The slash separates the message from its help id. The value is the one the parameter reads back,
// which can differ in spelling from what was assigned.
std::string illegal(const std::string &parameter, const std::string &value, const std::string &id)
{
    return "ERROR: In mrvfp_add_sub paramodule, the " + parameter + " parameter has illegal value " + value +
           "/ETZL_MRVFP_ADD_SUB_INCORRECT_" + id;
}
std::string not_connected(const std::string &value)
{
    return "ERROR: In mrvfp_add_sub paramodule, the ADD_SUB port must be connected when the DIRECTION parameter is " +
           value + "/ETZL_MRVFP_ADD_SUB_ADDSUB_PORT_NOT_CONNECTED";
}
// The limits are fixed text, so the rows for 6, 7, 14 and 15 are what tie the wording to the range
// really accepted.
std::string pipeline(int p)
{
    return "ERROR: In mrvfp_add_sub paramodule, the value of PIPELINE parameter is " + n(p) +
           ", but must be between 7 and 14 only/ETZL_MRVFP_ADD_SUB_INVALID_PIPELINE_VALUE";
}
// The framework's notice for a string value outside the parameter's list.
std::string off_list(const std::string &parameter, const std::string &value, const std::string &list)
{
    // The WARNING prefix matters beyond the comparison: the rule test decides from the prefixes
    // whether generation should fail, and a row with only this notice must still succeed. The help
    // id after the slash is empty.
    return "WARNING: NBL_INTERNAL_WARNING: ( The parameter value is not one of the pre-specified values in the value "
           "list.) mrvfp_add_sub|" +
           parameter + " The value assigned is " + value + " and the valid value list is " + list + "/";
}

// One row of the rule test: what is assigned and connected, and what must be posted.
struct RULE_CASE {
    const char *name;
    // Appended to the device family as a comma-separated list; when empty, the other parameters
    // keep their defaults.
    std::string parameters;
    bool add_sub_used;
    // The messages in posting order, warnings included; an empty list means a silent, successful
    // run.
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RULE_CASE; a failing row is then shown by its name instead of its raw bytes.
void PrintTo(const RULE_CASE &c, std::ostream *os) { *os << c.name; }

// Rows sit on both sides of a limit where there is one, such as PIPELINE 6 and 7 or 14 and 15. An
// unlisted string value yields the framework's notice first, at assignment, and the unit's own
// error later, which is why all notices lead in every_rule_in_order. In largest_int the two widths
// add up to more than an int holds, and the row still expects the message for an excessive sum.
const RULE_CASE RULE_CASES[] = {
    {"single_precision", "", false, {}},
    {"double_precision", "WIDTH_EXP=11,WIDTH_MAN=52", false, {}},
    {"narrowest_wide_format", "WIDTH_EXP=11,WIDTH_MAN=31", false, {}},
    {"near_single_exp", "WIDTH_EXP=9,WIDTH_MAN=23", false, {FORMAT.single_exp(9), FORMAT.single_man(23)}},
    {"near_single_man", "WIDTH_EXP=8,WIDTH_MAN=24", false, {FORMAT.single_exp(8), FORMAT.single_man(24)}},
    {"sum_64", "WIDTH_EXP=12,WIDTH_MAN=52", false, {FORMAT.exceed(12, 52)}},
    {"exp_below_8", "WIDTH_EXP=7,WIDTH_MAN=23", false,
     {FORMAT.below_exp(7), FORMAT.single_exp(7), FORMAT.single_man(23)}},
    {"exp_not_below_man", "WIDTH_EXP=31,WIDTH_MAN=31", false, {FORMAT.exp_man(31, 31)}},
    {"man_below_23", "WIDTH_EXP=12,WIDTH_MAN=11", false,
     {FORMAT.below_man(11), FORMAT.single_man(11), FORMAT.exp_man(12, 11)}},
    // The framework reads a value back as its entry in the value list.
    {"variable_without_add_sub", "DIRECTION=variable", false, {not_connected("VARIABLE")}},
    {"variable_with_add_sub", "DIRECTION=Variable", true, {}},
    {"fixed_sub_without_add_sub", "DIRECTION=sub", false, {}},
    {"illegal_direction_only", "DIRECTION=BOTH", false,
     {off_list("DIRECTION", "BOTH", "ADD|SUB|VARIABLE"), illegal("DIRECTION", "BOTH", "DIRECTION")}},
    {"pipeline_6", "PIPELINE=6", false, {pipeline(6)}},
    {"pipeline_7", "PIPELINE=7", false, {}},
    {"pipeline_14", "PIPELINE=14", false, {}},
    {"pipeline_15", "PIPELINE=15", false, {pipeline(15)}},
    {"rounding_lower_case", "ROUNDING=to_nearest", false, {}},
    {"rounding_other", "ROUNDING=TO_ZERO", false,
     {off_list("ROUNDING", "TO_ZERO", "TO_NEAREST"), illegal("ROUNDING", "TO_ZERO", "ROUNDING")}},
    {"reduced_functionality", "REDUCED_FUNCTIONALITY=SOME", false,
     {off_list("REDUCED_FUNCTIONALITY", "SOME", "YES|NO"),
      illegal("REDUCED_FUNCTIONALITY", "SOME", "REDUCED_FUNCTIONALITY")}},
    {"exception_handling", "EXCEPTION_HANDLING=PARTIAL", false,
     {off_list("EXCEPTION_HANDLING", "PARTIAL", "YES|NO"),
      illegal("EXCEPTION_HANDLING", "PARTIAL", "EXCEPTION_HANDLING")}},
    // Declared only: a value outside the list meets only the framework.
    {"denormal_support_any", "DENORMAL_SUPPORT=MAYBE", false, {off_list("DENORMAL_SUPPORT", "MAYBE", "YES|NO")}},
    {"every_rule_in_order",
     "WIDTH_EXP=0,WIDTH_MAN=0,PIPELINE=0,DIRECTION=X,REDUCED_FUNCTIONALITY=X,EXCEPTION_HANDLING=X,ROUNDING=X", false,
     {off_list("DIRECTION", "X", "ADD|SUB|VARIABLE"), off_list("REDUCED_FUNCTIONALITY", "X", "YES|NO"),
      off_list("EXCEPTION_HANDLING", "X", "YES|NO"), off_list("ROUNDING", "X", "TO_NEAREST"),
      FORMAT.below_exp(0), FORMAT.below_man(0), FORMAT.single_exp(0), FORMAT.single_man(0), FORMAT.exp_man(0, 0),
      illegal("DIRECTION", "X", "DIRECTION"),
      pipeline(0), illegal("REDUCED_FUNCTIONALITY", "X", "REDUCED_FUNCTIONALITY"),
      illegal("EXCEPTION_HANDLING", "X", "EXCEPTION_HANDLING"), illegal("ROUNDING", "X", "ROUNDING")}},
    {"largest_int", "WIDTH_EXP=" + n(INT_MAX) + ",WIDTH_MAN=" + n(INT_MAX) + ",PIPELINE=" + n(INT_MAX), false,
     {FORMAT.exceed(INT_MAX, INT_MAX), FORMAT.exp_man(INT_MAX, INT_MAX), pipeline(INT_MAX)}},
    // -1 reads as "not assigned": the defaults hold.
    {"minus_one", "WIDTH_EXP=-1,WIDTH_MAN=-1,PIPELINE=-1", false, {}},
};

class MrvfpAddSubRules : public GeneratorRowTest<RULE_CASE> {};

// The number of generators (registers, adders, ...) in gen's netlist.
int generators_in(NBL_GENERATOR &gen)
{
    int count = 0;
    // The registry also holds elements that are not generators, and an entry may be null, so both
    // are filtered out before counting.
    for (auto &entry : gen.get_element_registry())
        if (entry.second && entry.second->is_generator())
            ++count;
    return count;
}

// Every rule runs, in order; an error leaves an error file and no netlist.
TEST_P(MrvfpAddSubRules, PostsTheMessagesOfTheFailedRulesInOrder)
{
    const RULE_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = std::make_unique<TZL_MRVFP_ADD_SUB>(nullptr, "", 0);
    std::vector<std::string> ports = {"clock", "dataa", "datab", "result"};
    if (c.add_sub_used)
        ports.push_back("add_sub");
    // The comma is added only when the row has parameters, so that the list never ends in an empty
    // entry.
    std::string parameters = "DEVICE_FAMILY=Korvel" + (c.parameters.empty() ? "" : "," + c.parameters);
    std::string text = generate_top(*gen, dir, "fpadd.v", parameters, ports);
    EXPECT_EQ(messages_of(*gen, true), c.expected);
    // The expected outcome follows from the row itself: one message that starts with ERROR means
    // failure. A row such as denormal_support_any, with a warning alone, must still give a valid
    // file.
    bool failed = false;
    for (const std::string &m : c.expected)
        failed = failed || m.rfind("ERROR", 0) == 0;
    EXPECT_EQ(gen->generator_result(), failed ? 1 : 0);
    EXPECT_NE(text.find(failed ? "ERROR FILE" : "VALID FILE"), std::string::npos) << text;
    // The rules run before anything is built, so a failed run must leave no generator behind.
    // Successful rows make no claim about the count.
    if (failed) {
        EXPECT_EQ(generators_in(*gen), 0);
    }
}

// GoogleTest needs the generated name of each row to be unique within the suite, so a new row
// needs a name of its own.
INSTANTIATE_TEST_SUITE_P(Cases, MrvfpAddSubRules, ::testing::ValuesIn(RULE_CASES), RowName());

TEST(MrvfpAddSubRulesDirect, AnEmptyRoundingValueFails)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_ADD_SUB gen;
    // Assigned on the object, because the parameter list passed below does not mention ROUNDING
    // and therefore leaves the empty value in place.
    gen.ROUNDING = "";
    generate_top(gen, dir, "fpadd.v", "DEVICE_FAMILY=Korvel", {"clock", "dataa", "datab", "result"});
    std::vector<std::string> messages = messages_of(gen, true);
    // Guards the call to back() below, which is undefined on an empty vector. The last message is
    // the one to look at because the ROUNDING rule runs last, as every_rule_in_order shows.
    ASSERT_FALSE(messages.empty());
    // An empty value has no entry in the list and reads as "UNUSED".
    EXPECT_EQ(messages.back(), illegal("ROUNDING", "UNUSED", "ROUNDING"));
    EXPECT_EQ(gen.generator_result(), 1);
    // The error count belongs to the message handler and not to gen, so it is cleared here to keep
    // this deliberate failure out of later tests.
    NBL_MSG_HANDLER::reset_error_count();
}

// ---------------------------------------------------------------------------
// Table column

class COLUMN_PROBE : public TZL_MRVFP_ADD_SUB {
public:
    using TZL_MRVFP_ADD_SUB::area_optimized;
    using TZL_MRVFP_ADD_SUB::column;
    using TZL_MRVFP_ADD_SUB::family_index;
    using TZL_MRVFP_ADD_SUB::wide_mantissa;
};

// One family and speed setting with the column it must select. The strings must not be null, since
// the test reads the first character of each optional one to see whether it is empty.
struct COLUMN_CASE {
    const char *family;
    const char *speed_optimized;  // "" leaves the default
    const char *optimize;         // "" leaves OPTIMIZE unassigned
    const char *column;           // family and choice letters of the column, "O-S" and so on
};

// Indexed by column(): the mantissa class moves the index by 6, the family letter by 2 and the
// choice of area over speed by 1. W-P-A is thus 6 + 2 + 1 = 9. The order here must match the
// numbering in column().
const char *const COLUMN_CODES[] = {"N-O-S", "N-O-A", "N-P-S", "N-P-A", "N-B-S", "N-B-A",
                                    "W-O-S", "W-O-A", "W-P-S", "W-P-A", "W-B-S", "W-B-A"};

// A Korvel family (neither Brellin nor Pendra II) is fast by default,
// Brellin and Pendra II only with "YES", other families never; OPTIMIZE,
// once assigned, decides alone.
const COLUMN_CASE COLUMN_CASES[] = {
    {"Korvel", "", "", "O-S"},           {"Korvel", "KORVEL_ONLY", "", "O-S"},
    {"Korvel", "YES", "", "O-S"},        {"Korvel", "NO", "", "O-A"},
    {"Korvel", "NO", "SPEED", "O-S"},    {"Korvel", "YES", "AREA", "O-A"},
    {"Korvel", "", "speed", "O-S"},      {"Korvel GX", "", "", "O-S"},
    {"Korvel II", "", "", "B-A"},        {"Korvel II", "KORVEL_ONLY", "", "B-A"},
    {"Korvel II", "YES", "", "B-S"},     {"Korvel II", "NO", "", "B-A"},
    {"Korvel II", "NO", "SPEED", "B-S"}, {"Korvel II", "YES", "AREA", "B-A"},
    {"Pendra V", "YES", "", "B-S"},      {"Pendra II", "", "", "P-A"},
    {"Pendra II", "KORVEL_ONLY", "", "P-A"}, {"Pendra II", "YES", "", "P-S"},
    {"Pendra II", "NO", "", "P-A"},      {"Pendra II", "NO", "SPEED", "P-S"},
    {"Pendra II", "YES", "AREA", "P-A"}, {"Pendra III", "YES", "", "P-S"},
    {"Tamsk10K", "", "", "O-A"},         {"Tamsk10K", "YES", "", "O-A"},
    {"Tamsk10K", "KORVEL_ONLY", "", "O-A"}, {"Tamsk10K", "NO", "SPEED", "O-S"},
    {"Tamsk10K", "YES", "AREA", "O-A"},
};

// Each case runs with 37 and 38 mantissa bits, the last narrow and the first wide width, so the
// family and speed choice is shown to be independent of the mantissa class.
TEST(MrvfpAddSubColumn, FamilySpeedChoiceAndMantissaPickTheColumn)
{
    for (const COLUMN_CASE &c : COLUMN_CASES)
        for (int m : {37, 38}) {
            hdl_testing::ScratchDir dir;
            COLUMN_PROBE gen;
            std::string parameters = "WIDTH_EXP=11,WIDTH_MAN=" + n(m) + ",DEVICE_FAMILY=" + c.family;
            // An empty entry is left out of the list altogether, because an assigned value and an
            // unassigned one are different cases: OPTIMIZE overrides SPEED_OPTIMIZED as soon as it
            // is assigned.
            if (*c.speed_optimized)
                parameters += std::string(",SPEED_OPTIMIZED=") + c.speed_optimized;
            if (*c.optimize)
                parameters += std::string(",OPTIMIZE=") + c.optimize;
            generate_top(gen, dir, "fpadd.v", parameters, {"clock", "dataa", "datab", "result"});
            // Stops the test at the first failed generation, since the column is worth comparing
            // only after a successful run.
            ASSERT_EQ(gen.generator_result(), 0) << parameters;
            // For Pendra II with YES and 38 mantissa bits this gives W-P-S, which is entry 8 of
            // COLUMN_CODES.
            std::string expected = std::string(m > 37 ? "W-" : "N-") + c.column;
            EXPECT_EQ(COLUMN_CODES[gen.column()], expected) << parameters;
            EXPECT_EQ(gen.wide_mantissa, m > 37 ? 1 : 0);
        }
    NBL_MSG_HANDLER::reset_error_count();
}

TEST(MrvfpAddSubColumn, SelectorsStartAtZeroAndCopiesKeepThem)
{
    COLUMN_PROBE fresh;
    // With all selectors at zero the column is the first one, N-O-S, before any parameter has been
    // looked at.
    EXPECT_EQ(fresh.column(), 0);
    hdl_testing::ScratchDir dir;
    COLUMN_PROBE gen;
    generate_top(gen, dir, "fpadd.v", "WIDTH_EXP=11,WIDTH_MAN=52,DEVICE_FAMILY=Pendra II",
                 {"clock", "dataa", "datab", "result"});
    // 52 mantissa bits are wide, and Pendra II without a speed setting is optimised for area. This
    // makes all three selectors nonzero, so a copy that dropped one and fell back to zero would
    // show.
    ASSERT_EQ(gen.column(), 9);  // W-P-A
    COLUMN_PROBE copy(gen);
    // The selectors are compared one by one, so a failure names the one that was lost, which a
    // comparison of column() alone would not.
    EXPECT_EQ(copy.family_index, 1);
    EXPECT_EQ(copy.area_optimized, 1);
    EXPECT_EQ(copy.wide_mantissa, 1);
    NBL_MSG_HANDLER::reset_error_count();
}

// ---------------------------------------------------------------------------
// Version inventory

TEST(MrvfpAddSubVersion, EntersItsStampAndEveryLinkedLibrary)
{
    NBL_VERSION_MAP versions;
    get_tzl_mrvfp_add_sub_version(versions);
    // The expected map is filled by the libraries' own functions, so their stamps can change
    // without touching this test. The unit's stamp is a literal and has to be updated together
    // with the unit. A newly linked library needs its call here.
    NBL_VERSION_MAP expected;
    get_tzl_mrvbarrel_shift_version(expected);
    get_tzl_mrvpriority_encoder_version(expected);
    get_tzl_lpm_add_sub_version(expected);
    get_tzl_lpm_compare_version(expected);
    expected["tzl_mrvfp_add_sub"] = "2017:12:04:11:08:00:PN";
    EXPECT_EQ(versions, expected);

    // The member function must give the same inventory as the free function, starting from an
    // empty map as well.
    NBL_VERSION_MAP through_class;
    TZL_MRVFP_ADD_SUB gen;
    gen.get_version(through_class);
    EXPECT_EQ(through_class, versions);
}

// A library already present, in any letter case, keeps its key and stamp
// and its function is not called; the own stamp is always written.
TEST(MrvfpAddSubVersion, SkipsPresentLibrariesAndOverwritesItsOwnStamp)
{
    // The three entries use stamps that no library would write, so any overwriting is visible. Two
    // of the keys differ in letter case from the names the version function looks up.
    NBL_VERSION_MAP versions;
    versions["TZL_NBL"] = "old framework";
    versions["tzl_lpm_Add_Sub"] = "old adder";
    versions["tzl_mrvfp_add_sub"] = "old own";
    get_tzl_mrvfp_add_sub_version(versions);
    EXPECT_EQ(versions["tzl_mrvfp_add_sub"], "2017:12:04:11:08:00:PN");
    // The stored key is read through find, because a lookup that ignores case succeeds with either
    // spelling and would not tell whether the key was replaced.
    EXPECT_EQ(versions.find("tzl_nbl")->first, "TZL_NBL");
    EXPECT_EQ(versions["tzl_nbl"], "old framework");
    EXPECT_EQ(versions.find("tzl_lpm_add_sub")->first, "tzl_lpm_Add_Sub");
    EXPECT_EQ(versions["tzl_lpm_add_sub"], "old adder");
    EXPECT_EQ(versions["tzl_mrvbarrel_shift"], TZL_MRVBARREL_SHIFT_BUILD_STAMP);
    EXPECT_EQ(versions["tzl_mrvpriority_encoder"], TZL_MRVPRIORITY_ENCODER_BUILD_STAMP);
    EXPECT_EQ(versions.count("tzl_lpm_compare"), 1u);
    // Three entries were there before and three were added: barrel shifter, priority encoder and
    // comparator. A seventh would mean that a key was entered again under another spelling.
    EXPECT_EQ(versions.size(), 6u);

    // A second call on a full map must change nothing; the own stamp is written again with the
    // same value.
    NBL_VERSION_MAP again = versions;
    get_tzl_mrvfp_add_sub_version(again);
    EXPECT_EQ(again, versions);
}

// ---------------------------------------------------------------------------
// The plug-in

TEST(MrvfpAddSubPlugin, ExportsTheInterfaceTheClassAndTheVersionFunction)
{
    // RTLD_NOW resolves the plug-in's undefined functions at load time, so a missing dependency
    // fails here with a message from dlerror and not at some later call. RTLD_LOCAL keeps its
    // symbols from serving libraries loaded afterwards.
    void *library = dlopen(MRVFP_ADD_SUB_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    std::vector<std::string> names = plugin_interface_exports();
    names.push_back("get_tzl_mrvfp_add_sub_version");
    // The class's constructor, for the generators that place it.
    names.push_back("_ZN17TZL_MRVFP_ADD_SUBC1EP13NBL_GENERATORPKci");
    // EXPECT lets the loop report all missing names in one run. The constructor is listed under
    // its mangled name from the Itanium C++ ABI, which encodes the parameter types, so changing
    // the constructor's signature breaks this lookup.
    for (const std::string &name : names)
        EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
    // dlsym returns untyped addresses, so these casts are the only statement of the signatures and
    // must agree with the functions the plug-in exports. The generator itself travels as an opaque
    // handle.
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_entity_name"));
    auto ports = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_port_list"));
    // Calling through a null pointer would crash the whole test program, so the test ends here if
    // one of the four is missing.
    ASSERT_TRUE(create && destroy && entity && ports);
    void *handle = create();
    EXPECT_STREQ(entity(handle), "mrvfp_add_sub");
    std::vector<std::string> port_names;
    // The list ends with an empty string, not a null pointer, hence the test on the first
    // character. The names are copied into strings that no longer depend on the plug-in.
    for (char **p = ports(handle); **p; ++p)
        port_names.push_back(*p);
    EXPECT_EQ(port_names.size(), 13u);
    // The generator has to be destroyed before the library is closed, because its destructor's
    // code is part of that library.
    destroy(handle);
    dlclose(library);
}

TEST(MrvfpAddSubPlugin, HostGeneratesTheDefaultUnit)
{
    hdl_testing::ScratchDir dir;
    std::string file = dir.file("fpadd.v");
    // The quotes keep the parameter list together as one shell argument; the port names follow as
    // separate ones. Both output streams go to host.out so that a failure can be explained.
    std::string command = std::string(HOST_PROGRAM) + " " + MRVFP_ADD_SUB_PLUGIN +
                          " \"DEVICE_FAMILY=Korvel,TZL_FILE=" + file + "\" clock dataa datab result > " +
                          dir.file("host.out") + " 2>&1";
    int status = std::system(command.c_str());
    // The exit code is meaningful only if the shell ended normally, so this is checked before
    // WEXITSTATUS is used.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << read_text(dir.file("host.out"));
    // The exit code alone does not show what was written, so the file at the TZL_FILE path is
    // checked for the marker of a successful run.
    EXPECT_NE(read_text(file).find("VALID FILE"), std::string::npos);
}

}  // namespace
