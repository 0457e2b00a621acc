// The reciprocal's frame: the rule check and its messages, the error file,
// the seed table, the model against the exact reciprocal, the family choice
// of the reductions, the plug-in's exports and the host.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fp_reference.h"
#include "generator_rows.h"
#include "generator_testing.h"
#include "inv_model.h"
#include "tzl_mrvfp_inv.h"
#include "tzl_mrvfp_inv_parts.h"

namespace {

const std::string PREFIX = "ERROR: In the mrvfp_inv paramodule, ";

std::string total_width(int e, int m)
{
    return PREFIX + "the value of WIDTH_EXP parameter is " + std::to_string(e) +
           " and the value of WIDTH_MAN parameter is " + std::to_string(m) +
           ". However, the value of [WIDTH_EXP + WIDTH_MAN] must be less than 64./ETZL_MRVFP_INV_EXCEED_TOTAL_WIDTH";
}
std::string below_exp(int e)
{
    return PREFIX + "the value of the WIDTH_EXP parameter is " + std::to_string(e) +
           ", but the value of the WIDTH_EXP parameter must be at least 8/ETZL_MRVFP_INV_BELOW_MININUM_WIDTH_EXP";
}
std::string below_man(int m)
{
    return PREFIX + "the value of the WIDTH_MAN parameter is " + std::to_string(m) +
           ", but the value of the WIDTH_MAN parameter must be at least 23/ETZL_MRVFP_INV_BELOW_MININUM_WIDTH_MAN";
}
std::string single_exp(int e)
{
    return "ERROR: WIDTH_EXP parameter of the mrvfp_inv paramodule has value " + std::to_string(e) +
           " -- however, the WIDTH_EXP parameter value must be 8 and the WIDTH_MAN parameter value must be 23 for "
           "single precision floating point format/ETZL_MRVFP_INV_INCORRECT_SINGLE_PRECISION_WIDTH_EXP";
}
std::string single_man(int m)
{
    return "ERROR: WIDTH_MAN parameter of the mrvfp_inv paramodule has value " + std::to_string(m) +
           " -- however, the WIDTH_MAN parameter value must be 23 and WIDTH_EXP parameter value must be 8 for "
           "single precision floating point format/ETZL_MRVFP_INV_INCORRECT_SINGLE_PRECISION_WIDTH_MAN";
}
std::string exp_man(int e, int m)
{
    return PREFIX + "the value of the WIDTH_EXP parameter is " + std::to_string(e) +
           ". However, the value of the WIDTH_EXP parameter must be less than the value of WIDTH_MAN parameter, "
           "which is " +
           std::to_string(m) + "./ETZL_MRVFP_INV_INCORRECT_WIDTH_EXP_WIDTH_MAN";
}
std::string pipeline(int required, int m, int p)
{
    return PREFIX + "the PIPELINE parameter value should be " + std::to_string(required) +
           " for mantissa width of " + std::to_string(m) + ", instead of the value " + std::to_string(p) +
           "/ETZL_MRVFP_INV_INVALID_PIPELINE_VALUE";
}
const std::string MISSING_CLOCK =
    "ERROR: Clock port must be used if the PIPELINE value is more than 0/ETZL_MRVFP_INV_MISSING_CLOCK_PORT";
std::string rounding(const std::string &value)
{
    return PREFIX + "the ROUNDING parameter has an illegal value " + value + "/ETZL_MRVFP_INV_INCORRECT_ROUNDING";
}

using RULE_CASE = FP_RULE_CASE;

const RULE_CASE RULE_CASES[] = {
    {"defaults", 8, 23, 20, {}},
    {"single_at_27", 8, 23, 27, {pipeline(20, 23, 27)}},
    {"man_35_needs_20", 11, 35, 20, {}},
    {"man_36_needs_27", 11, 36, 20, {pipeline(27, 36, 20)}},
    {"man_36_at_27", 11, 36, 27, {}},
    {"double", 11, 52, 27, {}},
    {"sum_64", 12, 52, 27, {total_width(12, 52)}},
    {"e9_m23", 9, 23, 20, {single_exp(9), single_man(23)}},
    {"e8_m30", 8, 30, 20, {single_exp(8), single_man(30)}},
    {"e11_m30", 11, 30, 20, {single_man(30)}},
    {"exp_7", 7, 23, 20, {below_exp(7), single_exp(7), single_man(23)}},
    {"man_22", 8, 22, 20, {below_man(22), single_exp(8), single_man(22)}},
    {"e40_m30", 40, 30, 20, {total_width(40, 30), single_man(30), exp_man(40, 30)}},
    // -1 reads as "not assigned": the defaults hold.
    {"minus_one", -1, -1, -1, {}},
};

class MrvfpInvRules : public GeneratorRowTest<RULE_CASE> {};

// Every rule runs, in order; a failure leaves an error file with the ports
// and no netlist.
TEST_P(MrvfpInvRules, PostsTheMessagesOfTheFailedRulesInOrder)
{
    const RULE_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = std::make_unique<TZL_MRVFP_INV>(nullptr, "", 0);
    std::string text = fp_rule_parameters(c.e, c.m, c.p);
    std::string hdl = generate_top(*gen, dir, "inv.v", text, {"data", "result", "clock"});
    EXPECT_EQ(messages_of(*gen, true), c.expected);
    if (!c.expected.empty()) {
        expect_rules_refused(*gen, hdl);
    } else {
        expect_rules_passed(*gen, hdl);
        EXPECT_NE(hdl.find("_mrvfp_inv_csa_"), std::string::npos);
        EXPECT_NE(hdl.find("_mrvfp_inv_and_or_"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MrvfpInvRules, ::testing::ValuesIn(RULE_CASES), RowName());

struct CHECKED : TZL_MRVFP_INV {
    using TZL_MRVFP_INV::perform_error_check;
    using NBL_GENERATOR::is_mhdl_unsupported;
};

// The clock rule, on objects whose clock port nobody marked: a latency of
// 0 fails its own rule only.
TEST(MrvfpInv, ClockRuleNeedsAPipeline)
{
    {
        CHECKED gen;
        EXPECT_FALSE(gen.perform_error_check());
        EXPECT_EQ(messages_of(gen, true), std::vector<std::string>{MISSING_CLOCK});
    }
    NBL_MSG_HANDLER::reset_error_count();
    CHECKED gen;
    gen.PIPELINE = 0;
    EXPECT_FALSE(gen.perform_error_check());
    EXPECT_EQ(messages_of(gen, true), std::vector<std::string>{pipeline(20, 23, 0)});
    NBL_MSG_HANDLER::reset_error_count();
}

// ROUNDING compares without regard to case; a value outside its list (kept
// by the framework with a warning) is named in the error.
TEST(MrvfpInv, RoundingRuleNamesTheValue)
{
    {
        CHECKED gen;
        gen.clock.set_port_used();
        gen.ROUNDING = "to_nearest";
        EXPECT_TRUE(gen.perform_error_check());
    }
    NBL_MSG_HANDLER::reset_error_count();
    CHECKED gen;
    gen.clock.set_port_used();
    gen.ROUNDING = "TO_ZERO";
    const size_t before = messages_of(gen).size();
    EXPECT_FALSE(gen.perform_error_check());
    std::vector<std::string> all = messages_of(gen, true);
    ASSERT_EQ(all.size(), before + 1);
    EXPECT_EQ(all.back(), rounding("TO_ZERO"));
    NBL_MSG_HANDLER::reset_error_count();
}

TEST(MrvfpInv, SeedTableHoldsTheThirtyTwoWords)
{
    const unsigned expected[32] = {0xfc40, 0xecc6, 0xe111, 0xd561, 0xc9b7, 0xbe13, 0xb62a, 0xae45,
                                   0xa2b3, 0x9e85, 0x96ab, 0x8ed5, 0x8aad, 0x82df, 0x7eba, 0x7a97,
                                   0x72d5, 0x6eb7, 0x6a9a, 0x667f, 0x6267, 0x5e51, 0x5dd0, 0x59bc,
                                   0x55ab, 0x519c, 0x511c, 0x4d10, 0x4907, 0x4887, 0x4481, 0x4401};
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(tzl_mrvfp_inv_seed_word(i), expected[i]) << i;
}

// The model at the values the unit is known to give in single precision:
// exact powers of two, the truncated 1/3 and 1/10, the number above 1.0,
// and the special rows with their flags.
TEST(MrvfpInvModel, GivesTheKnownSinglePrecisionResults)
{
    struct CASE {
        std::uint32_t in, out;
        bool nan, underflow, zero, division_by_zero;
    };
    const CASE cases[] = {
        {0x3F800000, 0x3F800000, 0, 0, 0, 0},  // 1.0
        {0x40000000, 0x3F000000, 0, 0, 0, 0},  // 2.0 -> 0.5
        {0xC0000000, 0xBF000000, 0, 0, 0, 0},  // -2.0 -> -0.5
        {0x40400000, (125u << 23) | 0x2AAAAA, 0, 0, 0, 0},
        {0x41200000, (123u << 23) | 0x4CCCCC, 0, 0, 0, 0},
        {0x3F800001, (126u << 23) | 0x7FFFFE, 0, 0, 0, 0},
        {0x00000000, 0x7F800000, 0, 0, 0, 1},
        {0x80000000, 0xFF800000, 0, 0, 0, 1},
        {0x00000123, 0x7F800000, 0, 0, 0, 1},
        {0x7F800000, 0x00000000, 0, 0, 1, 0},
        {0xFF800000, 0x80000000, 0, 0, 1, 0},
        {0x7F800001, 0x7FC00000, 1, 0, 0, 0},
        {0xFFFFFFFF, 0xFFC00000, 1, 0, 0, 0},
        {254u << 23, 0x00000000, 0, 1, 1, 0},
        {253u << 23, 1u << 23, 0, 0, 0, 0},
        {(253u << 23) | 1, 0x00000000, 0, 1, 1, 0},
        {(252u << 23) | 0x7FFFFF, 1u << 23, 0, 0, 0, 0},
    };
    for (const CASE &c : cases) {
        inv_model::OUTPUT out = inv_model::evaluate(c.in, 8, 23);
        EXPECT_EQ(out.result, c.out) << std::hex << c.in;
        EXPECT_EQ(out.nan, c.nan) << std::hex << c.in;
        EXPECT_EQ(out.underflow, c.underflow) << std::hex << c.in;
        EXPECT_EQ(out.zero, c.zero) << std::hex << c.in;
        EXPECT_EQ(out.division_by_zero, c.division_by_zero) << std::hex << c.in;
    }
    // A zero mantissa gives exactly 1.0 as the seed.
    EXPECT_EQ(static_cast<unsigned>(inv_model::seed(0, 23)), 4096u);
}

namespace fp = hdl_testing::fp;

// The largest distance in units in the last place between the model and
// the correctly rounded reciprocal, over positive normal operands whose
// reciprocal is normal: the first and last mantissa of every seed segment
// (where the seed is furthest off) and random words.
long long largest_error(int e, int m, int samples)
{
    const fp::Format f{e, m};
    std::mt19937_64 rng(static_cast<std::uint64_t>(e * 100 + m));
    std::vector<std::uint64_t> fractions;
    for (std::uint64_t segment = 0; segment < 32; ++segment) {
        fractions.push_back(segment << (m - 5));
        fractions.push_back(((segment + 1) << (m - 5)) - 1);
    }
    for (int i = 0; i < samples; ++i)
        fractions.push_back(rng());
    long long worst = 0;
    for (std::uint64_t fraction : fractions) {
        const std::uint64_t exponent = 1 + rng() % (fp::max_biased_exponent(f) - 3);
        const std::uint64_t word = fp::pack(f, false, exponent, fraction);
        const long long distance = fp::ulps_from(f, inv_model::evaluate(word, e, m).result, fp::reciprocal(f, word));
        EXPECT_GE(distance, 0) << std::hex << "(" << e << ", " << m << ") 0x" << word;
        EXPECT_LE(distance, 1) << std::hex << "(" << e << ", " << m << ") 0x" << word;
        worst = std::max(worst, distance);
    }
    return worst;
}

// The truncating iterations stay within one unit in the last place of the
// correctly rounded value at every accepted mantissa width: single
// precision, two iterations up to 35 fraction bits, three from 36 on (with
// two, 36 to 39 bits were up to 2 to 10 units off).
TEST(MrvfpInvModel, StaysWithinOneUnitOfTheCorrectlyRoundedReciprocal)
{
    for (int m = 23; m <= 52; m = m == 23 ? 31 : m + 1) {
        const int e = m == 23 ? 8 : 11;
        std::printf("(%d, %d): largest error %lld ulp\n", e, m, largest_error(e, m, 20000));
    }
}

class MrvfpInvNetlist : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

// The four reductions take six-input gates on a Brellin family and four
// elsewhere; a flag port nobody uses gets no output register.
TEST_F(MrvfpInvNetlist, ReductionGatesFollowTheFamilyAndUnusedFlagsHaveNoRegister)
{
    struct CASE {
        const char *family;
        int lut;
    };
    for (const CASE &c : {CASE{"Korvel", 4}, CASE{"Brellin", 6}, CASE{"Korvel II", 6}}) {
        hdl_testing::ScratchDir dir;
        TZL_MRVFP_INV gen;
        std::string text = generate_top(gen, dir, "inv.v", std::string("DEVICE_FAMILY=") + c.family,
                                        {"data", "result", "clock", "underflow"});
        ASSERT_EQ(gen.generator_result(), 0) << text;
        int reductions = 0;
        std::vector<std::string> outputs;
        for (auto &entry : gen.get_element_registry()) {
            if (auto *r = dynamic_cast<TZL_MRVFP_INV_AND_OR *>(entry.second)) {
                ++reductions;
                EXPECT_EQ(r->LUT_INPUT_COUNT.get_value(true), c.lut) << c.family;
            }
            if (auto *g = dynamic_cast<NBL_GENERATOR *>(entry.second))
                if (g->get_instance_name().find("_output_dffe") != std::string::npos)
                    outputs.push_back(g->get_instance_name());
        }
        std::sort(outputs.begin(), outputs.end());
        EXPECT_EQ(reductions, 4) << c.family;
        EXPECT_EQ(outputs, (std::vector<std::string>{"result_output_dffe", "underflow_output_dffe"})) << c.family;
        EXPECT_EQ(text.find("zero_output_dffe"), std::string::npos);
    }
}

// Only a Korvel V family marks the unit as not writable in MHDL.
TEST_F(MrvfpInvNetlist, KorvelVRefusesMhdl)
{
    for (const char *family : {"Korvel V", "Korvel"}) {
        CHECKED gen;
        gen.DEVICE_FAMILY = family;
        gen.customize_declaration_from_parameters();
        EXPECT_EQ(gen.is_mhdl_unsupported(), std::string(family) == "Korvel V") << family;
    }
}

TEST(MrvfpInvPlugin, ExportsTheInterfaceTheVersionFunctionAndTheClass)
{
    EXPECT_EQ(missing_exports(MRVFP_INV_PLUGIN,
                              {"get_tzl_mrvfp_inv_version", "_ZN13TZL_MRVFP_INVC2EP13NBL_GENERATORPKci"}),
              std::vector<std::string>{});
    NBL_VERSION_MAP versions;
    get_tzl_mrvfp_inv_version(versions);
    EXPECT_EQ(versions["tzl_mrvfp_inv"], "2017:12:04:11:08:00:PN");
    for (const char *library : {"tzl_lpm_add_sub", "tzl_lpm_compare", "tzl_lpm_mult", "tzl_lpm_mux", "tzl_nbl"})
        EXPECT_NE(versions.find(library), versions.end()) << library;
    NBL_VERSION_MAP through_class;
    TZL_MRVFP_INV gen;
    gen.get_version(through_class);
    EXPECT_EQ(through_class, versions);
}

// The host writes the default unit with its clock, and refuses a wrong
// pipeline depth.
TEST(MrvfpInvPlugin, HostWritesTheDefaultUnitAndRefusesABadPipeline)
{
    hdl_testing::ScratchDir dir;
    std::string file = dir.file("inv_host.v");
    int status = 0;
    std::string output = run_command(std::string(HOST_PROGRAM) + " " + MRVFP_INV_PLUGIN +
                                         " \"DEVICE_FAMILY=Korvel,TZL_FILE=" + file + "\" clock data result 2>&1",
                                     status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(read_text(file).find("VALID FILE"), std::string::npos);
    output = run_command(std::string(HOST_PROGRAM) + " " + MRVFP_INV_PLUGIN +
                             " \"PIPELINE=27,DEVICE_FAMILY=Korvel,TZL_FILE=" + file + "\" clock data result 2>&1",
                         status);
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(read_text(file).find("ERROR FILE"), std::string::npos);
}

}  // namespace
