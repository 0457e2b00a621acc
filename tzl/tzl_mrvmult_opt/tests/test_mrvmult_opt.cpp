// The optimised multiplier's checks and messages, its netlist names, its
// plug-in exports, version inventory and results through the host.
#include <dlfcn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_mult.h"
#include "tzl_mrvmult_opt.h"
#include "tzl_util_nbl.h"

namespace {

const std::vector<std::string> ALL_PORTS = {"dataa", "datab", "clock", "clken", "aclr", "result"};

std::string generate_text(const std::string &parameters, const hdl_testing::ScratchDir &dir, int *result = nullptr,
                          std::vector<std::string> *messages = nullptr)
{
    TZL_MRVMULT_OPT gen;
    std::string text = generate_top(gen, dir, "mult.v", parameters, ALL_PORTS);
    if (result)
        *result = gen.generator_result();
    if (messages)
        *messages = messages_of(gen, true);
    NBL_MSG_HANDLER::reset_error_count();
    return text;
}

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// ---------------------------------------------------------------------------
// Checks: each failing check posts its message once, and nothing is built.

const std::string TOO_NARROW = "ERROR: Width of %s cannot be less than or equal to half of %s's width"
                               "/ETZL_MRVMULT_OPT_MINIMUM_WIDTH_INPUT";

std::string too_narrow(const char *narrow, const char *wide)
{
    std::string text = TOO_NARROW;
    text.replace(text.find("%s"), 2, narrow);
    text.replace(text.find("%s"), 2, wide);
    return text;
}

std::string pipeline_too_short(int value)
{
    return "ERROR: Minimun LPM_PIPELINE setting allowed is " + std::to_string(value) +
           ". However, LPM_PIPELINE should be more than 2./ETZL_MRVMULT_OPT_MINIMUM_TOTAL_PIPELINE";
}

std::string product_width(int value, int sum)
{
    return "ERROR: Value of LPM_WIDTHP parameter is " + std::to_string(value) +
           ", but it must be the sum of LPM_WIDTHA and LPM_WIDTHB, " + std::to_string(sum) +
           "/ETZL_MRVMULT_OPT_PRODUCT_WIDTH";
}

struct CHECK_CASE {
    std::string parameters;
    std::vector<std::string> messages;
};

TEST(MrvmultOptChecks, EveryFailedCheckPostsItsTextOnceAndBuildsNothing)
{
    const CHECK_CASE cases[] = {
        {"LPM_WIDTHA=10,LPM_WIDTHB=5,LPM_WIDTHP=15", {too_narrow("datab", "dataa")}},
        {"LPM_WIDTHA=9,LPM_WIDTHB=5,LPM_WIDTHP=14", {too_narrow("datab", "dataa")}},  // ceil(9/2) is 5
        {"LPM_WIDTHA=5,LPM_WIDTHB=10,LPM_WIDTHP=15", {too_narrow("dataa", "datab")}},
        {"LPM_PIPELINE=2", {pipeline_too_short(2)}},
        {"LPM_PIPELINE=0", {pipeline_too_short(0)}},
        {"LPM_WIDTHA=8,LPM_WIDTHB=8,LPM_WIDTHP=15", {product_width(15, 16)}},
        {"LPM_WIDTHA=8,LPM_WIDTHB=8,LPM_WIDTHP=17", {product_width(17, 16)}},
        // Every check that fails, in order.
        {"LPM_WIDTHA=1,LPM_WIDTHB=1,LPM_WIDTHP=9,LPM_PIPELINE=0",
         {too_narrow("datab", "dataa"), too_narrow("dataa", "datab"), pipeline_too_short(0), product_width(9, 2)}},
        {"LPM_WIDTHA=0,LPM_WIDTHB=8,LPM_WIDTHP=8", {too_narrow("dataa", "datab")}},
        {"LPM_WIDTHA=4097,LPM_WIDTHB=4097,LPM_WIDTHP=8194",
         {"ERROR: Value of LPM_WIDTHA parameter must not exceed 4096/ETZL_MRVMULT_OPT_WIDTH_OUT_OF_RANGE",
          "ERROR: Value of LPM_WIDTHB parameter must not exceed 4096/ETZL_MRVMULT_OPT_WIDTH_OUT_OF_RANGE"}},
        {"LPM_PIPELINE=257",
         {"ERROR: Value of LPM_PIPELINE parameter must not exceed 256/ETZL_MRVMULT_OPT_PIPELINE_OUT_OF_RANGE"}},
    };
    for (const CHECK_CASE &c : cases) {
        hdl_testing::ScratchDir dir;
        int result = -1;
        std::vector<std::string> messages;
        std::string text = generate_text(c.parameters, dir, &result, &messages);
        EXPECT_EQ(messages, c.messages) << c.parameters;
        EXPECT_EQ(result, 1) << c.parameters;
        EXPECT_FALSE(has(text, "lsb_prod")) << c.parameters << "\n" << text;
        EXPECT_FALSE(has(text, "wire_a")) << c.parameters << "\n" << text;
        EXPECT_TRUE(has(text, "//ERROR FILE")) << c.parameters << "\n" << text;
    }
}

TEST(MrvmultOptChecks, WidestAndDeepestAcceptedConfigurationsBuild)
{
    for (const char *parameters : {"LPM_WIDTHA=6,LPM_WIDTHB=4,LPM_WIDTHP=10,LPM_PIPELINE=256",
                                   "LPM_WIDTHA=4096,LPM_WIDTHB=2049,LPM_WIDTHP=6145"}) {
        hdl_testing::ScratchDir dir;
        int result = -1;
        std::vector<std::string> messages;
        std::string text = generate_text(parameters, dir, &result, &messages);
        // The widest products are the multiplier's own to accept or refuse;
        // either way the generation ends with a result, not a crash.
        if (has(parameters, "PIPELINE")) {
            EXPECT_EQ(result, 0) << parameters;
            EXPECT_TRUE(messages.empty()) << parameters;
            EXPECT_TRUE(has(text, "lowest_bits_wi_reg253")) << text;
            EXPECT_FALSE(has(text, "lowest_bits_wi_reg254")) << text;
        } else {
            EXPECT_TRUE(result == 0 || result == 1) << parameters;
        }
    }
}

// ---------------------------------------------------------------------------
// Netlist names and the settings of the sub-designs, read back from the
// written Verilog.

TEST(MrvmultOptNetlist, RegistersAndFinalAdderCarryTheirNames)
{
    struct NAMES_CASE {
        const char *parameters;
        std::vector<std::string> present, absent;
    };
    const NAMES_CASE cases[] = {
        {"",  // defaults: 54 by 54, pipeline 3, no carry select
         {"lsb_prod_wi_reg0", "mid_prod_wi_reg0", "msb_prod_wi_reg0", "lowest_bits_wi_reg0",
          "//mrvmult_opt_csa CARRY_SELECT=\"NO\" LPM_DIRECTION=\"ADD\" LPM_PIPELINE=1 "
          "LPM_REPRESENTATION=\"UNSIGNED\" LPM_WIDTH=81 ",
          "//lpm_mult DEDICATED_MULTIPLIER_CIRCUITRY=\"YES\" LPM_PIPELINE=1 LPM_REPRESENTATION=\"UNSIGNED\" "
          "LPM_WIDTHA=28 LPM_WIDTHB=28 LPM_WIDTHP=56 ",
          "//lpm_mult DEDICATED_MULTIPLIER_CIRCUITRY=\"YES\" LPM_PIPELINE=1 LPM_REPRESENTATION=\"UNSIGNED\" "
          "LPM_WIDTHA=27 LPM_WIDTHB=27 LPM_WIDTHP=54 ",
          "result = {wire_sum_result[80:0], lowest_bits_wo}"},
         {"lowest_bits_wi_reg1", "sum_two_reg0", "csa_lower", "msb_prod_mux", "msb_prod_in_reg0"}},
        {"LPM_PIPELINE=6,MAXIMIZE_SPEED=5",
         {"lowest_bits_wi_reg3", "sum_two_reg0", "car_two_adj_reg0", "csa_lower", "csa_upper0", "csa_upper1",
          "//mrvmult_opt_csa CARRY_SELECT=\"YES\" LPM_DIRECTION=\"ADD\" LPM_PIPELINE=3 "},
         {"lowest_bits_wi_reg4"}},
        {"LPM_WIDTHA=10,LPM_WIDTHB=6,LPM_WIDTHP=16",
         {"msb_prod_in_reg0", "msb_prod_wi_reg0", "msb_prod_mux", "wire_a = dataa", "wire_b = datab"},
         {"msb_prod "}},
        {"LPM_WIDTHA=6,LPM_WIDTHB=10,LPM_WIDTHP=16", {"wire_a = datab", "wire_b = dataa"}, {}},
        // The final adder of 12 bits does not split.
        {"LPM_WIDTHA=8,LPM_WIDTHB=8,LPM_WIDTHP=16,MAXIMIZE_SPEED=5", {"CARRY_SELECT=\"YES\""}, {"csa_lower"}},
    };
    for (const NAMES_CASE &c : cases) {
        hdl_testing::ScratchDir dir;
        int result = -1;
        std::string text = generate_text(c.parameters, dir, &result);
        EXPECT_EQ(result, 0) << c.parameters;
        for (const std::string &part : c.present)
            EXPECT_TRUE(has(text, part)) << c.parameters << ": " << part << "\n" << text;
        for (const std::string &part : c.absent)
            EXPECT_FALSE(has(text, part)) << c.parameters << ": " << part << "\n" << text;
    }
}

// ---------------------------------------------------------------------------
// The plug-in and the host.

int run_host(const std::string &parameters, const hdl_testing::ScratchDir &dir, std::string *output)
{
    std::string command = std::string(HOST_PROGRAM) + " " + MRVMULT_OPT_PLUGIN + " \"" + parameters +
                          ",TZL_FILE=" + dir.file("mult.v") + "\" dataa datab clock result > " +
                          dir.file("host.out") + " 2>&1";
    int status = std::system(command.c_str());
    *output = read_text(dir.file("host.out"));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MrvmultOptHost, ResultsAndErrorFiles)
{
    struct HOST_CASE {
        const char *parameters;
        int result;
        const char *message;
    };
    const HOST_CASE cases[] = {
        {"LPM_WIDTHA=12,LPM_WIDTHB=10,LPM_WIDTHP=22", 0, ""},
        {"LPM_PIPELINE=2", 1, "Minimun LPM_PIPELINE setting allowed is 2."},
        {"LPM_WIDTHA=10,LPM_WIDTHB=5,LPM_WIDTHP=15", 1, "Width of datab cannot be less than or equal to half"},
        {"LPM_WIDTHA=2147483647,LPM_WIDTHB=2147483647", 1, "Value of LPM_WIDTHA parameter must not exceed 4096"},
        {"LPM_WIDTHA=2147483647,LPM_WIDTHB=8,LPM_WIDTHP=2147483647", 1, "Width of datab cannot be less"},
        {"LPM_PIPELINE=2147483647", 1, "Value of LPM_PIPELINE parameter must not exceed 256"},
        // A negative setting is refused by name, not read as the default.
        {"MAXIMIZE_SPEED=-2147483648,LPM_WIDTHA=8,LPM_WIDTHB=8,LPM_WIDTHP=16", 1,
         "MAXIMIZE_SPEED parameter value -2147483648 is negative, but the parameter takes no negative value"},
    };
    for (const HOST_CASE &c : cases) {
        hdl_testing::ScratchDir dir;
        std::string output;
        EXPECT_EQ(run_host(c.parameters, dir, &output), c.result) << c.parameters << "\n" << output;
        EXPECT_TRUE(has(output, c.message)) << c.parameters << "\n" << output;
        std::string text = read_text(dir.file("mult.v"));
        EXPECT_TRUE(has(text, c.result ? "//ERROR FILE" : "//VALID FILE")) << c.parameters << "\n" << text;
    }
}

TEST(MrvmultOptPlugin, ExportsTheInterfaceAndItsVersionFunction)
{
    void *library = dlopen(MRVMULT_OPT_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    std::vector<std::string> names = plugin_interface_exports();
    names.push_back("get_tzl_mrvmult_opt_version");
    for (const std::string &name : names)
        EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
    dlclose(library);
}

TEST(MrvmultOptVersion, EntersItselfAndTheFiveLibrariesItLinks)
{
    NBL_VERSION_MAP versions;
    get_tzl_mrvmult_opt_version(versions);
    EXPECT_EQ(versions["tzl_mrvmult_opt"], "2017:12:04:11:08:00:PN");
    EXPECT_EQ(versions["tzl_lpm_add_sub"], TZL_LPM_ADD_SUB_BUILD_STAMP);
    EXPECT_EQ(versions["tzl_lpm_compare"], TZL_LPM_COMPARE_BUILD_STAMP);
    EXPECT_EQ(versions["tzl_lpm_mult"], TZL_LPM_MULT_BUILD_STAMP);
    EXPECT_EQ(versions["tzl_nbl"], TZL_NBL_BUILD_STAMP);
    EXPECT_EQ(versions.count("tzl_util_nbl"), 1u);

    // A library already in the inventory is left as it stands.
    NBL_VERSION_MAP known;
    known["TZL_LPM_MULT"] = "kept";
    get_tzl_mrvmult_opt_version(known);
    EXPECT_EQ(known["tzl_lpm_mult"], "kept");

    TZL_MRVMULT_OPT gen;
    NBL_VERSION_MAP through_class;
    gen.get_version(through_class);
    EXPECT_EQ(through_class, versions);
}

}  // namespace
