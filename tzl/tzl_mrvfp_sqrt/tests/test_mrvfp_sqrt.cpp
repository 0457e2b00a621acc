// The square root's frame: the rule check and its messages, the two
// latencies, the wrapping power, the exception lines of unused flags, the
// plug-in's exports and the host.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "nbl_dffe.h"
#include "tzl_mrvfp_sqrt.h"

namespace {

// The builders from here to pipeline() return the complete message text, which the rule tests
// compare with messages_of by plain equality. Each character therefore counts, down to the double
// space in pipeline() and the identifier after the slash. A reworded message in the generator has
// to be changed here in the same way.
std::string total_width(int e, int m)
{
    // The limit is strict: 12 + 52 = 64 draws this message, while 11 + 52 = 63 passes.
    return "ERROR: In mrvfp_sqrt paramodule, the value of WIDTH_EXP parameter is " + std::to_string(e) +
           " and the value of WIDTH_MAN parameter is " + std::to_string(m) +
           ", but value of [WIDTH_EXP + WIDTH_MAN] must be less than 64/ETZL_MRVFP_SQRT_EXCEED_TOTAL_WIDTH";
}
std::string below_exp(int e)
{
    return "ERROR: In mrvfp_sqrt paramodule, the value of WIDTH_EXP parameter is " + std::to_string(e) +
           ", but must be at least 8/ETZL_MRVFP_SQRT_BELOW_MININUM_WIDTH_EXP";
}
std::string below_man(int m)
{
    return "ERROR: In mrvfp_sqrt paramodule, the value of WIDTH_MAN is " + std::to_string(m) +
           ", but must be at least 23/ETZL_MRVFP_SQRT_BELOW_MININUM_WIDTH_MAN";
}
// The two single-precision messages are posted separately, and a width that is right by itself can
// still be named: 9 with 23 expects both single_exp(9) and single_man(23), because the pair is not
// 8 and 23. With 11 and 30 only single_man(30) is expected.
std::string single_exp(int e)
{
    return "ERROR: WIDTH_EXP parameter of mrvfp_sqrt paramodule has value " + std::to_string(e) +
           " -- however, WIDTH_EXP parameter value must be 8 and WIDTH_MAN parameter value must be 23 for single "
           "precision floating point format/ETZL_MRVFP_SQRT_INCORRECT_SINGLE_PRECISION_WIDTH_EXP";
}
std::string single_man(int m)
{
    return "ERROR: WIDTH_MAN parameter of mrvfp_sqrt paramodule has value " + std::to_string(m) +
           " -- however, WIDTH_MAN parameter value must be 23 and WIDTH_EXP parameter value must be 8 for single "
           "precision floating point format/ETZL_MRVFP_SQRT_INCORRECT_SINGLE_PRECISION_WIDTH_MAN";
}
std::string exp_man(int e, int m)
{
    return "ERROR: In mrvfp_sqrt paramodule, the value of WIDTH_EXP parameter is " + std::to_string(e) +
           ", but must be less than the value of WIDTH_MAN parameter, which is " + std::to_string(m) +
           "/ETZL_MRVFP_SQRT_INCORRECT_WIDTH_EXP_WIDTH_MAN";
}
std::string rounding(const std::string &value)
{
    return "ERROR: In mrvfp_sqrt paramodule, the ROUNDING parameter has illegal value " + value +
           "/ETZL_MRVFP_SQRT_INCORRECT_ROUNDING";
}
std::string exceptions(const std::string &value)
{
    return "ERROR: In mrvfp_sqrt paramodule, the EXCEPTION_HANDLING parameter has illegal value " + value +
           "/ETZL_MRVFP_SQRT_INCORRECT_EXCEPTION_HANDLING";
}
// The rows accept two depths for a mantissa width m: m + 5, and ceil((m + 2) / 2) + 3. For 23
// these are 28 and 13 + 3 = 16, so 27 is refused.
std::string pipeline(int p)
{
    return "ERROR: Parameter error:  In mrvfp_sqrt paramodule, PIPELINE parameter has illegal value " +
           std::to_string(p) + "/ETZL_MRVFP_SQRT_ILLEGAL_PIPELINE_VALUE";
}

using RULE_CASE = FP_RULE_CASE;

// Each row gives the exponent width, mantissa width, depth and the messages in posting order. A
// row aimed at another rule needs a depth that is legal for its mantissa width, or pipeline()
// joins the list: e11_m30 uses 30 + 5 = 35 and expects one message, while its sibling keeps 28 and
// expects two.
const RULE_CASE RULE_CASES[] = {
    {"defaults", 8, 23, 28, {}},
    {"single_low", 8, 23, 16, {}},
    {"single_27", 8, 23, 27, {pipeline(27)}},
    {"double_full", 11, 52, 57, {}},
    {"double_low", 11, 52, 30, {}},
    {"e11_m31_low", 11, 31, 20, {}},
    {"e11_m36_low", 11, 36, 22, {}},
    {"e11_m37_low", 11, 37, 23, {}},
    {"e11_m37_full", 11, 37, 42, {}},
    {"sum_64", 12, 52, 57, {total_width(12, 52)}},
    {"sum_64_low", 12, 52, 30, {total_width(12, 52)}},
    {"e9_m23", 9, 23, 28, {single_exp(9), single_man(23)}},
    {"e8_m30", 8, 30, 35, {single_exp(8), single_man(30)}},
    {"e11_m30", 11, 30, 35, {single_man(30)}},
    {"e11_m30_default_pipeline", 11, 30, 28, {single_man(30), pipeline(28)}},
    {"e7", 7, 23, 28, {below_exp(7), single_exp(7), single_man(23)}},
    {"m22", 8, 22, 27, {below_man(22), single_exp(8), single_man(22)}},
    {"e40_m30", 40, 30, 35, {total_width(40, 30), single_man(30), exp_man(40, 30)}},
    // -1 reads as "not assigned": the defaults hold.
    {"minus_one", -1, -1, -1, {}},
};

class MrvfpSqrtRules : public GeneratorRowTest<RULE_CASE> {};

// Every rule runs, in order; a failure leaves an error file with the ports
// and no netlist.
TEST_P(MrvfpSqrtRules, PostsTheMessagesOfTheFailedRulesInOrder)
{
    const RULE_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = std::make_unique<TZL_MRVFP_SQRT>(nullptr, "", 0);
    std::string hdl = generate_top(*gen, dir, "sqrt.v", fp_rule_parameters(c.e, c.m, c.p), {"data", "result", "clock"});
    // The message list is compared before the branch, so accepted rows also prove that nothing was
    // posted.
    EXPECT_EQ(messages_of(*gen, true), c.expected);
    if (!c.expected.empty()) {
        expect_rules_refused(*gen, hdl, {"always", "assign", "mrv_sqrt_block"});
    } else {
        expect_rules_passed(*gen, hdl);
        // The written text must mention the root array, so a file that merely has the right ports
        // does not pass as an accepted unit.
        EXPECT_NE(hdl.find("_mrv_sqrt_block_"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MrvfpSqrtRules, ::testing::ValuesIn(RULE_CASES), RowName());

// The using declarations make these two members public here, so the tests can call them directly
// without generating a file.
struct CHECKED : TZL_MRVFP_SQRT {
    using TZL_MRVFP_SQRT::perform_error_check;
    using TZL_MRVFP_SQRT::power;
};

// ROUNDING and EXCEPTION_HANDLING compare without regard to case; values
// outside their lists (kept by the framework with a warning) are named.
TEST(MrvfpSqrt, StringRulesNameTheirValues)
{
    {
        // Fields are set directly and the numeric parameters keep their defaults, which pass their
        // rules, so only the two string rules can decide the outcome.
        CHECKED gen;
        gen.ROUNDING = "to_nearest";
        gen.EXCEPTION_HANDLING = "no";
        EXPECT_TRUE(gen.perform_error_check());
        gen.EXCEPTION_HANDLING = "Yes";
        EXPECT_TRUE(gen.perform_error_check());
    }
    // The error count belongs to the handler class and not to one generator, so it is cleared
    // before the failing half and again at the end to keep later tests unaffected.
    NBL_MSG_HANDLER::reset_error_count();
    CHECKED gen;
    gen.ROUNDING = "TO_ZERO";
    gen.EXCEPTION_HANDLING = "OFF";
    // Messages already held at this point are counted first, so the checks below look only at the
    // two that perform_error_check adds.
    const size_t before = messages_of(gen).size();
    EXPECT_FALSE(gen.perform_error_check());
    std::vector<std::string> all = messages_of(gen, true);
    // This has to be an ASSERT: the next two lines index the vector, and with a shorter list they
    // would read past its end.
    ASSERT_EQ(all.size(), before + 2);
    EXPECT_EQ(all[before], rounding("TO_ZERO"));
    EXPECT_EQ(all[before + 1], exceptions("OFF"));
    NBL_MSG_HANDLER::reset_error_count();
}

TEST(MrvfpSqrt, LowLatencyCheckAndPower)
{
    struct CASE {
        int m, p;
        bool low;
    };
    // The low depth is ceil((m + 2) / 2) + 3. Mantissa widths 23 and 24 share 16, since 25 / 2
    // rounds up to 13 and 26 / 2 is 13; width 25 gives 14 + 3 = 17, so 16 is no longer low for it.
    // The full depth 28 must answer false.
    for (const CASE &c : {CASE{24, 16, true}, CASE{25, 16, false}, CASE{25, 17, true}, CASE{23, 16, true},
                          CASE{23, 28, false}, CASE{52, 30, true}}) {
        TZL_MRVFP_SQRT gen;
        gen.WIDTH_MAN = c.m;
        gen.PIPELINE = c.p;
        EXPECT_EQ(gen.perform_low_latency_check(), c.low) << c.m << " " << c.p;
    }
    CHECKED gen;
    EXPECT_EQ(gen.power(2, 10), 1024);
    EXPECT_EQ(gen.power(3, 0), 1);
    // A negative exponent gives 1, the same as exponent 0, and not a fraction cut to 0.
    EXPECT_EQ(gen.power(3, -2), 1);
    EXPECT_EQ(gen.power(2, 31), static_cast<int>(0x80000000u));  // wraps
    // Only the low 32 bits of the power remain, and for 2^32 they are all zero.
    EXPECT_EQ(gen.power(2, 32), 0);
}

class MrvfpSqrtNetlist : public ::testing::Test {
protected:
    // The error count and the output language are static, so they outlive the generator.
    // GoogleTest runs TearDown even when an ASSERT has left the test early, which keeps one
    // failure from spreading to the next test.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

// An unused nan or overflow leaves its exception line one bit shorter and
// its port undriven; an unused zero has no register.
TEST_F(MrvfpSqrtNetlist, UnusedFlagsShortenTheirLines)
{
    struct CASE {
        int pipeline;
        bool flags;
        int line;
    };
    // With all flags connected the line is PIPELINE - 2 bits long, 28 - 2 = 26 and 16 - 2 = 14;
    // without them it is PIPELINE - 3, giving 25 and 13.
    for (const CASE &c : {CASE{28, true, 26}, CASE{28, false, 25}, CASE{16, true, 14}, CASE{16, false, 13}}) {
        hdl_testing::ScratchDir dir;
        TZL_MRVFP_SQRT gen;
        std::vector<std::string> ports = {"data", "result", "clock"};
        // A flag counts as used when its port is in the list handed to generate_top, so this list
        // is the only difference between the paired cases.
        if (c.flags)
            ports.insert(ports.end(), {"nan", "overflow", "zero"});
        std::string text = generate_top(gen, dir, "sqrt.v",
                                        "PIPELINE=" + std::to_string(c.pipeline) + ",DEVICE_FAMILY=Korvel", ports);
        ASSERT_EQ(gen.generator_result(), 0) << text;
        std::map<std::string, int> regs;
        // The registry holds elements of several kinds; the cast yields null for those that are
        // not registers, and they are skipped. The width of the d port stands for the register's
        // length.
        for (auto &entry : gen.get_element_registry())
            if (auto *reg = dynamic_cast<NBL_DFFE *>(entry.second))
                regs[reg->get_instance_name()] = reg->d.get_width();
        // Indexing a missing name yields 0, which matches none of the expected lengths, so an
        // absent register fails here too.
        EXPECT_EQ(regs["nan_man_ff"], c.line) << c.pipeline << c.flags;
        EXPECT_EQ(regs["infinity_ff"], c.line) << c.pipeline << c.flags;
        EXPECT_EQ(regs.count("zero_ff"), c.flags ? 1u : 0u) << c.pipeline << c.flags;
    }
}

TEST(MrvfpSqrtPlugin, ExportsTheInterfaceTheVersionFunctionAndTheClassButNotTheArray)
{
    // The mangled names encode the parameter types, so a changed constructor signature shows up
    // here as a missing export.
    EXPECT_EQ(missing_exports(MRVFP_SQRT_PLUGIN,
                              {"get_tzl_mrvfp_sqrt_version", "_ZN14TZL_MRVFP_SQRTC2EP13NBL_GENERATORPKci",
                               "_ZN14TZL_MRVFP_SQRT25perform_low_latency_checkEv"}),
              std::vector<std::string>{});
    int status = 0;
    std::string symbols = run_command(std::string("nm -D --defined-only ") + MRVFP_SQRT_PLUGIN, status);
    EXPECT_EQ(symbols.find("TZL_MRVFP_SQRT_BLOCK"), std::string::npos);
    NBL_VERSION_MAP versions;
    // The entry goes in under an upper-case key and is read back below in lower case: the map must
    // match keys without regard to case, and the version function must leave entries of other
    // units alone.
    versions["TZL_LPM_ADD_SUB"] = "kept";
    get_tzl_mrvfp_sqrt_version(versions);
    EXPECT_EQ(versions["tzl_mrvfp_sqrt"], "2017:12:04:11:08:00:PN");
    EXPECT_EQ(versions["tzl_lpm_add_sub"], "kept");
    EXPECT_NE(versions.find("tzl_nbl"), versions.end());
    // Both maps start empty, so equality means the class method adds exactly the entries of the
    // exported function and nothing more.
    NBL_VERSION_MAP direct, through_class;
    get_tzl_mrvfp_sqrt_version(direct);
    TZL_MRVFP_SQRT gen;
    gen.get_version(through_class);
    EXPECT_EQ(through_class, direct);
}

// The host writes the default unit and refuses a wrong pipeline depth.
TEST(MrvfpSqrtPlugin, HostWritesTheDefaultUnitAndRefusesABadPipeline)
{
    hdl_testing::ScratchDir dir;
    std::string file = dir.file("sqrt_host.v");
    int status = 0;
    // Standard error is merged into the captured output so that a failing status prints the host's
    // own messages.
    std::string output = run_command(std::string(HOST_PROGRAM) + " " + MRVFP_SQRT_PLUGIN +
                                         " \"DEVICE_FAMILY=Korvel,TZL_FILE=" + file + "\" clock data result 2>&1",
                                     status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(read_text(file).find("VALID FILE"), std::string::npos);
    // The second run writes to the same path, so finding the error marker there also shows that
    // the valid file from the first run was replaced. Depth 27 is neither 28 nor 16, the two legal
    // ones for the default mantissa width.
    output = run_command(std::string(HOST_PROGRAM) + " " + MRVFP_SQRT_PLUGIN +
                             " \"PIPELINE=27,DEVICE_FAMILY=Korvel,TZL_FILE=" + file + "\" clock data result 2>&1",
                         status);
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(read_text(file).find("ERROR FILE"), std::string::npos);
}

}  // namespace
