// The divider's frame: the rule check and its messages, the error file, the
// version inventory, the language choice on Korvel V and the plug-in as a
// host loads it; the reciprocal table file's words and a table that
// cannot be written.
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_decode.h"
#include "tzl_lpm_divide.h"
#include "tzl_lpm_mult.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrvbarrel_shift.h"
#include "tzl_mrvfp_div.h"
#include "tzl_mrvfp_div_pst.h"
#include "tzl_mrvsyncram.h"
#include "tzl_util_nbl.h"

namespace {

class MrvfpDiv : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

std::string s(long long v) { return std::to_string(v); }

const FP_FORMAT_TEXTS FORMAT = {"mrvfp_div", "ETZL_MRVFP_DIV"};
std::string pipeline(int p, int v1, int v2, int v3, int v4, int w)
{
    return "ERROR: In the mrvfp_div paramodule, the value of the PIPELINE parameter is " + s(p) +
           ". The value of the PIPELINE parameter must be only " + s(v1) + ", " + s(v2) + ", " + s(v3) + " or " +
           s(v4) + " for mantissa width " + s(w) + "./ETZL_MRVFP_DIV_INVALID_PIPELINE_VALUE";
}
std::string reduced(const std::string &v)
{
    return "ERROR: In mrvfp_div paramodule, the REDUCED_FUNCTIONALITY parameter has illegal value " + v +
           "/ETZL_MRVFP_DIV_INCORRECT_REDUCED_FUNCTIONALITY";
}
std::string rounding(const std::string &v)
{
    return "ERROR: In mrvfp_div paramodule, the ROUNDING parameter has illegal value " + v +
           "/ETZL_MRVFP_DIV_INCORRECT_ROUNDING";
}

struct RULE_CASE {
    const char *name;
    const char *parameters;  // "" keeps every default
    std::vector<std::string> expected;
};

void PrintTo(const RULE_CASE &c, std::ostream *os) { *os << c.name; }

const RULE_CASE RULE_CASES[] = {
    // The default PIPELINE is not among the accepted values: the host must
    // set it.
    {"defaults", "", {pipeline(32, 6, 14, 33, 49, 23)}},
    {"single_table_short", "PIPELINE=6", {}},
    {"single_table_deep", "PIPELINE=14", {}},
    {"single_srt", "PIPELINE=33", {}},
    {"single_srt_long", "PIPELINE=49", {}},
    {"narrowest_wide", "WIDTH_EXP=11,WIDTH_MAN=31,PIPELINE=18", {}},
    // (W + 1) / 14 exact: n is 4, not 3.
    {"w41_exact_multiple", "WIDTH_EXP=11,WIDTH_MAN=41,PIPELINE=9", {pipeline(9, 10, 24, 51, 76, 41)}},
    {"w40_second_value_6n", "WIDTH_EXP=11,WIDTH_MAN=40,PIPELINE=20", {pipeline(20, 8, 18, 49, 73, 40)}},
    {"w40_accepts_18", "WIDTH_EXP=11,WIDTH_MAN=40,PIPELINE=18", {}},
    {"w55_n5", "WIDTH_EXP=8,WIDTH_MAN=55,PIPELINE=1", {FORMAT.single_exp(8), pipeline(1, 12, 30, 65, 97, 55)}},
    {"double", "WIDTH_EXP=11,WIDTH_MAN=52,PIPELINE=91", {}},
    {"exp_9", "WIDTH_EXP=9,WIDTH_MAN=23,PIPELINE=6", {FORMAT.single_exp(9), FORMAT.single_man(23)}},
    {"man_24", "WIDTH_EXP=8,WIDTH_MAN=24,PIPELINE=6", {FORMAT.single_exp(8), FORMAT.single_man(24)}},
    {"sum_64", "WIDTH_EXP=12,WIDTH_MAN=52,PIPELINE=10", {FORMAT.exceed(12, 52)}},
    {"exp_7_man_11", "WIDTH_EXP=7,WIDTH_MAN=11,PIPELINE=6",
     {FORMAT.below_exp(7), FORMAT.below_man(11), FORMAT.single_exp(7), FORMAT.single_man(11),
      pipeline(6, 4, 8, 21, 31, 11)}},
    {"exp_not_below_man", "WIDTH_EXP=31,WIDTH_MAN=31,PIPELINE=8", {FORMAT.exp_man(31, 31)}},
    {"any_case_of_the_strings", "PIPELINE=6,REDUCED_FUNCTIONALITY=yes,ROUNDING=to_nearest", {}},
    {"largest_int", "WIDTH_EXP=2147483647,WIDTH_MAN=2147483647,PIPELINE=2147483647",
     {FORMAT.exceed(INT_MAX, INT_MAX), FORMAT.exp_man(INT_MAX, INT_MAX),
      pipeline(INT_MAX, 306783382, 920350140, -2147483639, -1073741811, INT_MAX)}},
    // -1 reads as "not assigned".
    {"minus_one", "WIDTH_EXP=-1,WIDTH_MAN=-1,PIPELINE=6", {}},
};

class MrvfpDivRules : public GeneratorRowTest<RULE_CASE> {};

// Every rule runs, in order; a failure leaves an error file with the ports
// and no netlist.
TEST_P(MrvfpDivRules, PostsTheMessagesOfTheFailedRulesInOrder)
{
    const RULE_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = std::make_unique<TZL_MRVFP_DIV>(nullptr, "", 0);
    // The device family reaches the sub-designs that a passing check builds.
    std::string parameters = std::string(c.parameters) + (*c.parameters ? "," : "") + "DEVICE_FAMILY=Korvel II";
    std::string hdl = generate_top(*gen, dir, "fpdiv.v", parameters, {"dataa", "datab", "clock", "result", "nan"});
    EXPECT_EQ(messages_of(*gen, true), c.expected);
    if (!c.expected.empty()) {
        expect_rules_refused(*gen, hdl);
        EXPECT_NE(hdl.find("module  fpdiv\n"), std::string::npos) << hdl;
    } else {
        EXPECT_NE(hdl.find("VALID FILE"), std::string::npos) << hdl;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MrvfpDivRules, ::testing::ValuesIn(RULE_CASES), RowName());

// Values outside the value lists, which the framework keeps with a warning:
// the check names them, in letter case as given.
TEST_F(MrvfpDiv, StringRulesNameTheValue)
{
    TZL_MRVFP_DIV gen;
    gen.PIPELINE = 6;
    gen.REDUCED_FUNCTIONALITY = "Maybe";
    gen.ROUNDING = "TO_ZERO";
    const size_t warnings = messages_of(gen).size();
    EXPECT_FALSE(gen.perform_error_check());
    std::vector<std::string> all = messages_of(gen, true);
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(warnings), all.end()),
              (std::vector<std::string>{reduced("Maybe"), rounding("TO_ZERO")}));
}

TEST_F(MrvfpDiv, IterationsAndLatenciesOfTheWidths)
{
    struct {
        int w, n, values[4];
    } cases[] = {{23, 2, {6, 14, 33, 49}},  {31, 3, {8, 18, 41, 61}},  {40, 3, {8, 18, 49, 73}},
                 {41, 4, {10, 24, 51, 76}}, {52, 4, {10, 24, 61, 91}}, {55, 5, {12, 30, 65, 97}}};
    for (auto &c : cases) {
        EXPECT_EQ(tzl_mrvfp_div_iterations(c.w), c.n) << c.w;
        int values[4];
        tzl_mrvfp_div_latencies(c.w, values);
        EXPECT_EQ(std::vector<int>(values, values + 4), std::vector<int>(c.values, c.values + 4)) << c.w;
    }
}

// ---------------------------------------------------------------------------
// Version inventory

TEST_F(MrvfpDiv, VersionEntersItsStampThenTheLinkedLibrariesInOrder)
{
    NBL_VERSION_MAP versions;
    get_tzl_mrvfp_div_version(versions);
    NBL_VERSION_MAP expected;
    expected["tzl_mrvfp_div"] = "2017:12:04:11:08:00:PN";
    const std::pair<const char *, void (*)(NBL_VERSION_MAP &)> linked[] = {
        {"tzl_mrvbarrel_shift", get_tzl_mrvbarrel_shift_version}, {"tzl_mrvsyncram", get_tzl_mrvsyncram_version},
        {"tzl_lpm_add_sub", get_tzl_lpm_add_sub_version},         {"tzl_lpm_compare", get_tzl_lpm_compare_version},
        {"tzl_lpm_decode", get_tzl_lpm_decode_version},           {"tzl_lpm_divide", get_tzl_lpm_divide_version},
        {"tzl_lpm_mult", get_tzl_lpm_mult_version},               {"tzl_lpm_mux", get_tzl_lpm_mux_version},
        {"tzl_nbl", get_tzl_nbl_version},                         {"tzl_util_nbl", get_tzl_util_nbl_version}};
    for (auto &entry : linked)
        if (expected.find(entry.first) == expected.end())
            entry.second(expected);
    EXPECT_EQ(versions, expected);
    for (auto &entry : linked)
        EXPECT_NE(versions.find(entry.first), versions.end()) << entry.first;
}

TEST_F(MrvfpDiv, VersionSkipsNamesPresentInAnyCaseAndOverwritesItsOwn)
{
    NBL_VERSION_MAP versions;
    versions["TZL_LPM_Mult"] = "old mult";
    versions["TZL_MRVFP_DIV"] = "old own";
    get_tzl_mrvfp_div_version(versions);
    EXPECT_EQ(versions.find("tzl_lpm_mult")->first, "TZL_LPM_Mult");
    EXPECT_EQ(versions["tzl_lpm_mult"], "old mult");
    EXPECT_EQ(versions["tzl_mrvfp_div"], "2017:12:04:11:08:00:PN");
    NBL_VERSION_MAP again = versions;
    get_tzl_mrvfp_div_version(again);
    EXPECT_EQ(again, versions);
}

TEST_F(MrvfpDiv, BothClassesEnterTheSameInventory)
{
    NBL_VERSION_MAP direct;
    get_tzl_mrvfp_div_version(direct);
    TZL_MRVFP_DIV gen;
    TZL_MRVFP_DIV_PST pst;
    for (NBL_GENERATOR *g : std::vector<NBL_GENERATOR *>{&gen, &pst}) {
        NBL_VERSION_MAP through_class;
        g->get_version(through_class);
        EXPECT_EQ(through_class, direct) << g->get_name();
    }
}

// ---------------------------------------------------------------------------
// Language

TEST_F(MrvfpDiv, KorvelVWritesVerilogWhereMhdlWasAsked)
{
    for (const char *family : {"Korvel V", "Korvel II"}) {
        for (bool table : {false, true}) {
            NBL_MSG_HANDLER::reset_error_count();
            hdl_testing::ScratchDir dir;
            std::unique_ptr<NBL_GENERATOR> gen;
            if (table)
                gen = std::make_unique<TZL_MRVFP_DIV_PST>(nullptr, "", 0);
            else
                gen = std::make_unique<TZL_MRVFP_DIV>(nullptr, "", 0);
            std::string text = generate_top(*gen, dir, "fpdiv.tdf",
                                            std::string("PIPELINE=6,DEVICE_FAMILY=") + family +
                                                (table ? ",FILE_NAME=fpdiv.tdf" : ""),
                                            {"result", "dataa", "datab", "clock"});
            EXPECT_EQ(gen->generator_result(), 0) << family << text;
            bool korvel_v = std::string(family) == "Korvel V";
            EXPECT_EQ(text.find("endmodule") != std::string::npos, korvel_v) << text;
            EXPECT_EQ(text.find("SUBDESIGN") != std::string::npos, !korvel_v) << text;
        }
    }
}

// ---------------------------------------------------------------------------
// The plug-in

TEST_F(MrvfpDiv, PluginExportsTheInterfaceTheVersionFunctionAndTheClass)
{
    EXPECT_EQ(missing_exports(MRVFP_DIV_PLUGIN,
                              {"get_tzl_mrvfp_div_version", "_ZN13TZL_MRVFP_DIVC2EP13NBL_GENERATORPKci"}),
              std::vector<std::string>{});
    void *library = dlopen(MRVFP_DIV_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_entity_name"));
    auto ports = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_port_list"));
    ASSERT_TRUE(create && destroy && entity && ports);
    void *handle = create();
    EXPECT_STREQ(entity(handle), "mrvfp_div");
    std::vector<std::string> names;
    for (char **p = ports(handle); **p; ++p)
        names.push_back(*p);
    EXPECT_EQ(names, (std::vector<std::string>{"aclr", "clk_en", "clock", "dataa", "datab", "denormal",
                                               "division_by_zero", "indefinite", "nan", "overflow", "result",
                                               "underflow", "zero"}));
    destroy(handle);
    dlclose(library);
}

TEST_F(MrvfpDiv, HostReportsTheLatencyRule)
{
    hdl_testing::ScratchDir dir;
    int status = 0;
    std::string output = run_command(std::string(HOST_PROGRAM) + " " + MRVFP_DIV_PLUGIN + " \"TZL_FILE=" +
                                         dir.file("fpdiv.v") + "\" clock dataa datab result 2>&1",
                                     status);
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("must be only 6, 14, 33 or 49 for mantissa width 23."), std::string::npos) << output;
}

// ---------------------------------------------------------------------------
// The reciprocal table file

// The table as read back by an independent reader of Intel HEX files.
std::vector<unsigned> read_back_table(const std::string &path)
{
    int status = 0;
    std::string dump = run_command("srec_cat " + path + " -intel -o - -vmem 16 2>&1", status);
    EXPECT_EQ(status, 0) << dump;
    // Lines of "@address word word ...", 16-bit words, the address counted
    // in words.
    std::vector<unsigned> words;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] != '@')
            continue;
        std::istringstream in(line.substr(1));
        std::string token;
        in >> token;
        EXPECT_EQ(std::stoul(token, nullptr, 16), words.size()) << line;
        while (in >> token)
            words.push_back(static_cast<unsigned>(std::stoul(token, nullptr, 16)));
    }
    return words;
}

TEST_F(MrvfpDiv, TableFileHolds512NineBitReciprocals)
{
    int status = 0;
    run_command("srec_cat -version", status);
    if (status != 0)
        GTEST_SKIP() << "srec_cat is not installed";
    for (const char *format : {"WIDTH_EXP=8,WIDTH_MAN=23,PIPELINE=6", "WIDTH_EXP=11,WIDTH_MAN=52,PIPELINE=24"}) {
        NBL_MSG_HANDLER::reset_error_count();
        hdl_testing::ScratchDir dir;
        TZL_MRVFP_DIV_PST gen;
        generate_top(gen, dir, "div1.v", std::string(format) + ",FILE_NAME=div1.v,DEVICE_FAMILY=Korvel II",
                     {"result", "dataa", "datab"});
        EXPECT_EQ(gen.generator_result(), 0);
        std::vector<unsigned> words = read_back_table(dir.file("div1.hex"));
        ASSERT_EQ(words.size(), 512u) << format;
        for (unsigned i = 0; i < 512; ++i) {
            EXPECT_EQ(words[i], 524288u / (513u + i) - 512u) << i;
            EXPECT_EQ(words[i], tzl_mrvfp_div_table_word(8, i)) << i;
        }
        for (auto [i, v] : std::vector<std::pair<unsigned, unsigned>>{
                 {0, 0x1fe}, {1, 0x1fc}, {2, 0x1fa}, {3, 0x1f8}, {255, 0xaa}, {256, 0xa9}, {510, 0}, {511, 0}})
            EXPECT_EQ(words[i], v) << i;
    }
}

// A table that cannot be written fails the generation.
TEST_F(MrvfpDiv, UnwritableTableFileFailsTheGeneration)
{
    hdl_testing::ScratchDir dir;
    ASSERT_EQ(mkdir(dir.file("div1.hex").c_str(), 0755), 0);  // a directory in the file's place
    TZL_MRVFP_DIV_PST gen;
    std::string text = generate_top(gen, dir, "div1.v", "FILE_NAME=div1.v,DEVICE_FAMILY=Korvel II",
                                    {"result", "dataa", "datab"});
    EXPECT_EQ(gen.generator_result(), 1);
    EXPECT_EQ(text.find("VALID FILE"), std::string::npos) << text;
    std::vector<std::string> all = messages_of(gen);
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const std::string &m) {
        return m.rfind("ERROR: ", 0) == 0 && m.find("div1.hex") != std::string::npos;
    })) << ::testing::PrintToString(all);
}

}  // namespace
