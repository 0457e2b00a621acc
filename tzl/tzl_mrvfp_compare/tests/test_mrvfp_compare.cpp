// The floating-point comparator's frame: rule check and its messages, the
// register stages, the version inventory, extreme parameter values and the
// plug-in as a host loads it.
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
#include "nbl_dffe.h"
#include "tzl_lpm_compare.h"
#include "tzl_mrvfp_compare.h"

namespace {

const std::vector<std::string> ALL_OUTPUTS = {"alb", "aeb", "agb", "ageb", "aneb", "aleb", "unordered"};

class MrvfpCompare : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

// Message texts as the check posts them, "TYPE: text/help id".
std::string exceed(int e, int w)
{
    return "ERROR: In the mrvfp_compare paramodule, the value of the WIDTH_EXP parameter is " + std::to_string(e) +
           " and the value of the WIDTH_MAN parameter is " + std::to_string(w) +
           ". However, the value of [WIDTH_EXP + WIDTH_MAN] must be less than 64."
           "/ETZL_MRVFP_COMPARE_EXCEED_TOTAL_WIDTH";
}
std::string below_exp(int e)
{
    return "ERROR: In the mrvfp_compare paramodule, the value of WIDTH_EXP parameter is " + std::to_string(e) +
           ".  The value of WIDTH_EXP parameter must be at least 8./ETZL_MRVFP_COMPARE_BELOW_MININUM_WIDTH_EXP";
}
std::string below_man(int w)
{
    return "ERROR: In the mrvfp_compare paramodule, the value of the WIDTH_MAN is " + std::to_string(w) +
           ". The value of the WIDTH_MAN must be at least 23./ETZL_MRVFP_COMPARE_BELOW_MININUM_WIDTH_MAN";
}
std::string single_exp(int e)
{
    return "ERROR: WIDTH_EXP parameter of the mrvfp_compare paramodule has value " + std::to_string(e) +
           ". However, the WIDTH_EXP parameter value must be 8 and the WIDTH_MAN parameter value must be 23 for a "
           "single precision floating point format./ETZL_MRVFP_COMPARE_INCORRECT_SINGLE_PRECISION_WIDTH_EXP";
}
std::string single_man(int w)
{
    return "ERROR: WIDTH_MAN parameter of the mrvfp_compare paramodule has value " + std::to_string(w) +
           ". However, the WIDTH_MAN parameter value must be 23 and the WIDTH_EXP parameter value must be 8 for a "
           "single precision floating point format./ETZL_MRVFP_COMPARE_INCORRECT_SINGLE_PRECISION_WIDTH_MAN";
}
std::string exp_man(int e, int w)
{
    return "ERROR: In the mrvfp_compare paramodule, the value of WIDTH_EXP parameter is " + std::to_string(e) +
           ". However, the value of WIDTH_EXP parameter must be less than the value of the WIDTH_MAN parameter, "
           "which is " +
           std::to_string(w) + "./ETZL_MRVFP_COMPARE_INCORRECT_WIDTH_EXP_WIDTH_MAN";
}
std::string pipeline(int p)
{
    return "ERROR: In the mrvfp_compare paramodule, the value of PIPELINE parameter is " + std::to_string(p) +
           ". However, the value of PIPELINE parameter but must be between 1 and 3"
           "/ETZL_MRVFP_COMPARE_INVALID_PIPELINE_VALUE";
}
const std::string NO_OUTPUT =
    "ERROR: In the mrvfp_compare paramodule, at least one output port must be used"
    "/ETZL_MRVFP_COMPARE_OUTPUT_PORT_MUST_BE_USED";
const std::string ONLY_UNORDERED =
    "INFO: Sign bits are not needed for only unordered comparison in the mrvfp_compare paramodule"
    "/ITZL_MRVFP_COMPARE_SIGN_BITS_DO_NOT_DRIVE_LOGIC";

struct RULE_CASE {
    const char *name;
    int e, w, p;
    std::vector<std::string> outputs;
    std::vector<std::string> expected;
};

// Test names carry the case; keep gtest from printing the bytes.
void PrintTo(const RULE_CASE &c, std::ostream *os) { *os << c.name; }

const std::vector<std::string> AEB = {"aeb"};

const RULE_CASE RULE_CASES[] = {
    {"single_precision", 8, 23, 3, AEB, {}},
    {"double_precision", 11, 52, 1, AEB, {}},
    {"widest_sum", 30, 33, 2, AEB, {}},
    {"sum_64", 32, 32, 3, AEB, {exceed(32, 32), exp_man(32, 32)}},
    {"sum_just_64", 12, 52, 3, AEB, {exceed(12, 52)}},
    {"exp_below_8", 7, 40, 3, AEB, {below_exp(7), single_exp(7)}},
    {"man_below_23", 12, 11, 3, AEB, {below_man(11), single_man(11), exp_man(12, 11)}},
    {"exp_10", 10, 40, 3, AEB, {single_exp(10)}},
    {"man_30", 11, 30, 3, AEB, {single_man(30)}},
    {"near_single_man", 8, 24, 3, AEB, {single_exp(8), single_man(24)}},
    {"near_single_exp", 9, 23, 3, AEB, {single_exp(9), single_man(23)}},
    {"exp_not_below_man", 31, 31, 3, AEB, {exp_man(31, 31)}},
    {"pipeline_0", 8, 23, 0, AEB, {pipeline(0)}},
    {"pipeline_4", 8, 23, 4, AEB, {pipeline(4)}},
    {"no_output", 8, 23, 3, {}, {NO_OUTPUT}},
    {"only_unordered", 8, 23, 3, {"unordered"}, {ONLY_UNORDERED}},
    {"every_rule", 0, 0, 0, {}, {below_exp(0), below_man(0), single_exp(0), single_man(0), exp_man(0, 0), pipeline(0),
                                 NO_OUTPUT}},
    {"largest_int", INT_MAX, INT_MAX, INT_MAX, AEB, {exceed(INT_MAX, INT_MAX), exp_man(INT_MAX, INT_MAX),
                                                   pipeline(INT_MAX)}},
    // -1 reads as "not assigned": the defaults hold.
    {"minus_one", -1, -1, -1, AEB, {}},
};

class MrvfpCompareRules : public GeneratorRowTest<RULE_CASE> {};

// Every rule runs, in order; an error leaves an error file without netlist,
// the info message leaves the generation valid.
TEST_P(MrvfpCompareRules, PostsTheMessagesOfTheFailedRulesInOrder)
{
    const RULE_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = std::make_unique<TZL_MRVFP_COMPARE>(nullptr, "", 0);
    std::vector<std::string> ports = c.outputs;
    ports.insert(ports.end(), {"dataa", "datab", "clock"});
    std::string text = generate_top(*gen, dir, "cmp.v", fp_rule_parameters(c.e, c.w, c.p), ports);
    EXPECT_EQ(messages_of(*gen, true), c.expected);
    bool failed = c.expected.size() > 0 && c.expected[0].rfind("ERROR", 0) == 0;
    if (failed)
        expect_rules_refused(*gen, text);
    else
        expect_rules_passed(*gen, text);
}

INSTANTIATE_TEST_SUITE_P(Cases, MrvfpCompareRules, ::testing::ValuesIn(RULE_CASES), RowName());

// Access to the protected stage operations.
class STAGES : public TZL_MRVFP_COMPARE {
public:
    using TZL_MRVFP_COMPARE::connect_pipeline_node;
    using TZL_MRVFP_COMPARE::pipeline_reg;
};

TEST_F(MrvfpCompare, StagesFollowThePipeline)
{
    STAGES gen;
    struct {
        const char *stage;
        bool at[5];  // PIPELINE 0 .. 4
    } rows[] = {{"dffe1", {false, false, true, true, true}}, {"DFFE1", {false, false, true, true, true}},
                {"dffe2", {false, false, false, true, false}}, {"Dffe3", {true, true, true, true, true}},
                {"dffe4", {false, false, false, false, false}}, {"", {false, false, false, false, false}}};
    for (auto &row : rows)
        for (int p = 0; p <= 4; ++p)
            EXPECT_EQ(gen.pipeline_reg(row.stage, p), row.at[p]) << row.stage << " at " << p;
}

// The sub-generators of gen: registers by instance name, and the number of
// comparators.
std::vector<std::string> register_names(NBL_GENERATOR &gen, int *comparators = nullptr)
{
    std::vector<std::string> names;
    int count = 0;
    for (auto &entry : gen.get_element_registry()) {
        NBL_ELEMENT *e = entry.second;
        if (!e || !e->is_generator())
            continue;
        if (dynamic_cast<NBL_DFFE *>(e))
            names.push_back(static_cast<NBL_GENERATOR *>(e)->get_instance_name());
        else if (dynamic_cast<TZL_LPM_COMPARE *>(e))
            ++count;
    }
    std::sort(names.begin(), names.end());
    if (comparators)
        *comparators = count;
    return names;
}

TEST_F(MrvfpCompare, NodeJoinsTheWiresWhereTheStageIsMissing)
{
    STAGES gen;
    NBL_WIRE *in = new NBL_WIRE(&gen, "in_w", 0);
    NBL_WIRE *out = new NBL_WIRE(&gen, "out_w", 0);
    gen.connect_pipeline_node("x", "dffe1", 1, in, out);
    EXPECT_TRUE(register_names(gen).empty());
    gen.connect_pipeline_node("x", "dffe3", 1, in, out);
    EXPECT_EQ(register_names(gen).size(), 1u);
}

struct SUBSET_CASE {
    const char *name;
    int p;
    std::vector<std::string> outputs;
    int comparators;
    std::vector<std::string> registers;
};

void PrintTo(const SUBSET_CASE &c, std::ostream *os) { *os << c.name; }

const std::vector<std::string> UNORDERED_P3 = {"exp_a_all_one_w_dffe1", "exp_b_all_one_w_dffe1",
                                               "input_dataa_nan_dffe2", "input_datab_nan_dffe2",
                                               "man_a_not_zero_w_dffe1", "man_b_not_zero_w_dffe1",
                                               "out_unordered_w_dffe3"};

const SUBSET_CASE SUBSET_CASES[] = {
    {"only_unordered_p3", 3, {"unordered"}, 0, UNORDERED_P3},
    {"only_unordered_p2", 2, {"unordered"}, 0,
     {"exp_a_all_one_w_dffe1", "exp_b_all_one_w_dffe1", "man_a_not_zero_w_dffe1", "man_b_not_zero_w_dffe1",
      "out_unordered_w_dffe3"}},
    {"only_unordered_p1", 1, {"unordered"}, 0, {"out_unordered_w_dffe3"}},
    {"only_aeb_p3", 3, {"aeb"}, 4,
     {"aligned_dataa_sign_adjusted_w_dffe2", "aligned_dataa_sign_dffe1", "aligned_datab_sign_adjusted_w_dffe2",
      "aligned_datab_sign_dffe1", "both_inputs_zero_dffe2", "exp_a_all_one_w_dffe1", "exp_a_not_zero_w_dffe1",
      "exp_aeb_w_dffe2", "exp_b_all_one_w_dffe1", "exp_b_not_zero_w_dffe1", "input_dataa_nan_dffe2",
      "input_datab_nan_dffe2", "man_a_not_zero_w_dffe1", "man_b_not_zero_w_dffe1", "out_aeb_w_dffe3"}},
    {"only_agb_p2", 2, {"agb"}, 4,
     {"aligned_dataa_sign_dffe1", "aligned_datab_sign_dffe1", "exp_a_all_one_w_dffe1", "exp_a_not_zero_w_dffe1",
      "exp_b_all_one_w_dffe1", "exp_b_not_zero_w_dffe1", "man_a_not_zero_w_dffe1", "man_b_not_zero_w_dffe1",
      "out_agb_w_dffe3"}},
    {"all_p1", 1, ALL_OUTPUTS, 4,
     {"out_aeb_w_dffe3", "out_agb_w_dffe3", "out_ageb_w_dffe3", "out_alb_w_dffe3", "out_aleb_w_dffe3",
      "out_aneb_w_dffe3", "out_unordered_w_dffe3"}},
};

class MrvfpCompareSubsets : public GeneratorRowTest<SUBSET_CASE> {};

// The registers are those of the used outputs at the stages the latency
// allows; the magnitude comparators only where a relation is used.
TEST_P(MrvfpCompareSubsets, BuildsTheRegistersOfTheUsedOutputs)
{
    const SUBSET_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = std::make_unique<TZL_MRVFP_COMPARE>(nullptr, "", 0);
    std::vector<std::string> ports = c.outputs;
    ports.insert(ports.end(), {"dataa", "datab", "clock"});
    std::string text = generate_top(*gen, dir, "cmp.v", "DEVICE_FAMILY=Korvel,PIPELINE=" + std::to_string(c.p), ports);
    ASSERT_EQ(gen->generator_result(), 0) << text;
    int comparators = -1;
    EXPECT_EQ(register_names(*gen, &comparators), c.registers);
    EXPECT_EQ(comparators, c.comparators);
    // The comparators' own register stage, with its clock, clear and
    // enable, is there only above one cycle.
    for (auto &entry : gen->get_element_registry()) {
        auto *cmp = dynamic_cast<TZL_LPM_COMPARE *>(entry.second);
        if (!cmp)
            continue;
        EXPECT_EQ(cmp->LPM_PIPELINE.get_value(true), c.p > 1 ? 1 : 0);
        for (NBL_PORT_INPUT *control : {&cmp->clock, &cmp->aclr, &cmp->clken})
            EXPECT_EQ(control->get_driver() != nullptr, c.p > 1) << control->get_name();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MrvfpCompareSubsets, ::testing::ValuesIn(SUBSET_CASES), RowName());

// ---------------------------------------------------------------------------
// Version inventory

TEST_F(MrvfpCompare, VersionOnAnEmptyInventoryEntersEveryLinkedLibrary)
{
    NBL_VERSION_MAP versions;
    get_tzl_mrvfp_compare_version(versions);
    NBL_VERSION_MAP expected;
    get_tzl_lpm_compare_version(expected);
    expected["tzl_mrvfp_compare"] = "2017:12:04:11:08:00:PN";
    EXPECT_EQ(versions, expected);
    EXPECT_EQ(versions.count("tzl_nbl"), 1u);
}

TEST_F(MrvfpCompare, VersionKeepsPresentLibrariesAndOverwritesItsOwnStamp)
{
    NBL_VERSION_MAP versions;
    versions["TZL_LPM_Compare"] = "old compare";
    versions["tzl_mrvfp_compare"] = "old own";
    get_tzl_mrvfp_compare_version(versions);
    ASSERT_EQ(versions.size(), 3u);
    auto compare = versions.find("tzl_lpm_compare");
    EXPECT_EQ(compare->first, "TZL_LPM_Compare");
    EXPECT_EQ(compare->second, "old compare");
    EXPECT_EQ(versions["tzl_mrvfp_compare"], "2017:12:04:11:08:00:PN");
    EXPECT_EQ(versions.count("tzl_nbl"), 1u);
    EXPECT_EQ(versions.count("tzl_lpm_add_sub"), 0u);

    NBL_VERSION_MAP again = versions;
    get_tzl_mrvfp_compare_version(again);
    EXPECT_EQ(again, versions);
}

TEST_F(MrvfpCompare, GetVersionEqualsTheVersionFunction)
{
    NBL_VERSION_MAP direct, through_class;
    get_tzl_mrvfp_compare_version(direct);
    TZL_MRVFP_COMPARE gen;
    gen.get_version(through_class);
    EXPECT_EQ(through_class, direct);
}

// ---------------------------------------------------------------------------
// The plug-in

TEST_F(MrvfpCompare, PluginExportsTheInterfaceAndTheVersionFunction)
{
    void *library = dlopen(MRVFP_COMPARE_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    std::vector<std::string> names = plugin_interface_exports();
    names.push_back("get_tzl_mrvfp_compare_version");
    for (const std::string &name : names)
        EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_entity_name"));
    auto ports = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_port_list"));
    ASSERT_TRUE(create && destroy && entity && ports);
    void *handle = create();
    EXPECT_STREQ(entity(handle), "mrvfp_compare");
    std::vector<std::string> port_names;
    for (char **p = ports(handle); **p; ++p)
        port_names.push_back(*p);
    EXPECT_EQ(port_names.size(), 12u);
    destroy(handle);
    dlclose(library);
}

TEST_F(MrvfpCompare, HostWritesADoublePrecisionComparator)
{
    hdl_testing::ScratchDir dir;
    std::string file = dir.file("fpcmp.v");
    std::string command = std::string(HOST_PROGRAM) + " " + MRVFP_COMPARE_PLUGIN +
                          " \"WIDTH_EXP=11,WIDTH_MAN=52,PIPELINE=2,DEVICE_FAMILY=Korvel,TZL_FILE=" + file +
                          "\" clock dataa datab aeb agb unordered > " + dir.file("host.out") + " 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << read_text(dir.file("host.out"));
    std::string text = read_text(file);
    EXPECT_NE(text.find("VALID FILE"), std::string::npos) << text;
}

}  // namespace
