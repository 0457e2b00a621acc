// The arctangent's frame: the rule check and its messages, the error file,
// the tables against their formulas evaluated exactly, the reciprocal
// estimate and core, the model against the correctly rounded arctangent,
// the MHDL choice, the plug-in's exports and the host.
#include <cstdint>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "atan_model.h"
#include "generator_rows.h"
#include "generator_testing.h"
#include "tzl_mrvfp_atan.h"
#include "tzl_mrvfp_atan_parts.h"

namespace {

const std::string PREFIX = "ERROR: In the MRVFP_ATAN paramodule, ";

std::string exp_not_sp(int e)
{
    return PREFIX + "the value of the WIDTH_EXP parameter is " + std::to_string(e) +
           ", but the value of the WIDTH_EXP parameter supported is only 8 (single precision mode)"
           "/ETZL_MRVFP_ATAN_WIDTH_EXP_NOT_SP";
}
std::string man_not_sp(int m)
{
    return PREFIX + "the value of the WIDTH_MAN parameter is " + std::to_string(m) +
           ", but the value of the WIDTH_MAN parameter supported is only 23 (single precision mode)"
           "/ETZL_MRVFP_ATAN_WIDTH_MAN_NOT_SP";
}
std::string single_exp(int e)
{
    return "ERROR: WIDTH_EXP parameter of the MRVFP_ATAN paramodule has value " + std::to_string(e) +
           " -- however, the WIDTH_EXP parameter value must be 8 and the WIDTH_MAN parameter value must be 23 for "
           "single precision floating point format/ETZL_MRVFP_ATAN_INCORRECT_SINGLE_PRECISION_WIDTH_EXP";
}
std::string single_man(int m)
{
    return "ERROR: WIDTH_MAN parameter of the MRVFP_ATAN paramodule has value " + std::to_string(m) +
           " -- however, the WIDTH_MAN parameter value must be 23 and WIDTH_EXP parameter value must be 8 for "
           "single precision floating point format/ETZL_MRVFP_ATAN_INCORRECT_SINGLE_PRECISION_WIDTH_MAN";
}
std::string exp_man(int e, int m)
{
    return PREFIX + "the value of the WIDTH_EXP parameter is " + std::to_string(e) +
           ". However, the value of the WIDTH_EXP parameter must be less than the value of WIDTH_MAN parameter, "
           "which is " +
           std::to_string(m) + "./ETZL_MRVFP_ATAN_INCORRECT_WIDTH_EXP_WIDTH_MAN";
}
std::string pipeline(int m, int p)
{
    return PREFIX + "the PIPELINE parameter value should be 35 for mantissa width of " + std::to_string(m) +
           ", instead of the value " + std::to_string(p) + "/ETZL_MRVFP_ATAN_INVALID_PIPELINE_VALUE";
}
const std::string MISSING_CLOCK =
    "ERROR: Clock port must be used if the PIPELINE value is more than 0/ETZL_MRVFP_ATAN_MISSING_CLOCK_PORT";
std::string rounding(const std::string &value)
{
    return PREFIX + "the ROUNDING parameter has an illegal string of " + value + "/ETZL_MRVFP_ATAN_INCORRECT_ROUNDING";
}

using RULE_CASE = FP_RULE_CASE;

// Only failing formats here: a passing one builds the whole unit, which the
// HDL tests do.
const RULE_CASE RULE_CASES[] = {
    {"double", 11, 52, 35, {exp_not_sp(11), man_not_sp(52)}},
    {"e8_m24", 8, 24, 35, {man_not_sp(24), single_exp(8), single_man(24)}},
    {"e23_m23", 23, 23, 35, {exp_not_sp(23), single_man(23), exp_man(23, 23)}},
    {"pipeline_34", 8, 23, 34, {pipeline(23, 34)}},
    {"pipeline_0", 8, 23, 0, {pipeline(23, 0)}},
    {"e9_m40_p1", 9, 40, 1, {exp_not_sp(9), man_not_sp(40), single_exp(9), pipeline(40, 1)}},
};

class MrvfpAtanRules : public GeneratorRowTest<RULE_CASE> {};

// Every rule runs, in order; a failure leaves the error file and builds
// nothing.
TEST_P(MrvfpAtanRules, PostsTheMessagesOfTheFailedRulesInOrder)
{
    const RULE_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = std::make_unique<TZL_MRVFP_ATAN>(nullptr, "", 0);
    std::string text = fp_rule_parameters(c.e, c.m, c.p);
    std::string hdl = generate_top(*gen, dir, "atan.v", text, {"data", "result", "clock"});
    EXPECT_EQ(messages_of(*gen, true), c.expected);
    expect_rules_refused(*gen, hdl);
}

INSTANTIATE_TEST_SUITE_P(Cases, MrvfpAtanRules, ::testing::ValuesIn(RULE_CASES), RowName());

struct CHECKED : TZL_MRVFP_ATAN {
    using TZL_MRVFP_ATAN::calculate_pipeline;
    using TZL_MRVFP_ATAN::perform_error_check;
    using NBL_GENERATOR::is_mhdl_unsupported;
};

class MrvfpAtan : public ::testing::Test {
protected:
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

// The defaults pass once the clock is used; without it only the clock rule
// fails; the latency the rule asks for is the one the sign chain gives.
TEST_F(MrvfpAtan, DefaultsPassAndTheClockRuleNeedsTheClock)
{
    {
        CHECKED gen;
        EXPECT_EQ(gen.calculate_pipeline(), 35);
        EXPECT_EQ(gen.PIPELINE.get_value(true), 35);
        EXPECT_FALSE(gen.perform_error_check());
        EXPECT_EQ(messages_of(gen, true), std::vector<std::string>{MISSING_CLOCK});
    }
    NBL_MSG_HANDLER::reset_error_count();
    CHECKED gen;
    gen.clock.set_port_used();
    EXPECT_TRUE(gen.perform_error_check());
    EXPECT_TRUE(messages_of(gen).empty());
}

// ROUNDING compares without regard to case; another text is named.
TEST_F(MrvfpAtan, RoundingRuleNamesTheValue)
{
    {
        CHECKED gen;
        gen.clock.set_port_used();
        gen.ROUNDING = "to_Nearest";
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
}

// Only a Korvel V family marks the unit as not writable in MHDL.
TEST_F(MrvfpAtan, KorvelVRefusesMhdl)
{
    for (const char *family : {"Korvel V", "Korvel"}) {
        CHECKED gen;
        gen.DEVICE_FAMILY = family;
        gen.customize_declaration_from_parameters();
        EXPECT_EQ(gen.is_mhdl_unsupported(), std::string(family) == "Korvel V") << family;
    }
}

// x * 2^scale evaluated in 200 bits with op, rounded down or to nearest.
std::uint64_t exact(double x, int scale, int (*op)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), bool nearest)
{
    mpfr_t v;
    mpfr_init2(v, 200);
    mpfr_set_d(v, x, MPFR_RNDN);
    if (op)
        op(v, v, MPFR_RNDN);
    mpfr_mul_2si(v, v, scale, MPFR_RNDN);
    if (nearest)
        mpfr_round(v, v);
    else
        mpfr_floor(v, v);
    const std::uint64_t r = mpfr_get_uj(v, MPFR_RNDN);
    mpfr_clear(v);
    return r;
}

// Every word of the three tables equals its formula evaluated exactly.
TEST(MrvfpAtanTables, EveryWordEqualsItsExactFormula)
{
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(tzl_mrvfp_atan_lut_word(i), exact(i / 512.0, 35, mpfr_atan, false)) << i;
    for (int i = 0; i < 512; ++i) {
        const double d = 1025.0 + 2 * i;
        // 2^31 (513 + i) / d^2 and 2^31 / d^2: d^2 is exact in a double, the
        // quotient is taken in 200 bits.
        mpfr_t v;
        mpfr_init2(v, 200);
        mpfr_set_d(v, 513.0 + i, MPFR_RNDN);
        mpfr_div_d(v, v, d * d, MPFR_RNDN);
        mpfr_mul_2si(v, v, 31, MPFR_RNDN);
        mpfr_round(v, v);
        ASSERT_EQ(tzl_mrvfp_atan_lut0_word(i), mpfr_get_ui(v, MPFR_RNDN)) << i;
        mpfr_set_d(v, 1.0, MPFR_RNDN);
        mpfr_div_d(v, v, d * d, MPFR_RNDN);
        mpfr_mul_2si(v, v, 31, MPFR_RNDN);
        mpfr_round(v, v);
        ASSERT_EQ(tzl_mrvfp_atan_lut1_word(i), mpfr_get_ui(v, MPFR_RNDN)) << i;
        mpfr_clear(v);
    }
    EXPECT_EQ(tzl_mrvfp_atan_lut_word(1), 0x3FFFFAAu);
    EXPECT_EQ(tzl_mrvfp_atan_lut_word(512), 26986075409u);
    EXPECT_EQ(tzl_mrvfp_atan_lut_word(1023), 0x8DAA3D3ABu);
    EXPECT_EQ(tzl_mrvfp_atan_lut0_word(0), 0xFFFFFu);
    EXPECT_EQ(tzl_mrvfp_atan_lut0_word(511), 0x80200u);
    EXPECT_EQ(tzl_mrvfp_atan_lut1_word(0), 2044u);
    EXPECT_EQ(tzl_mrvfp_atan_lut1_word(511), 513u);
}

// The estimate stays within 1.2 of 2^18 / D for every fraction; the core
// gives the known quotients.
TEST(MrvfpAtanReciprocal, EstimateAndCoreGiveTheirBoundsAndKnownValues)
{
    double worst = 0;
    for (std::uint32_t f = 0; f < (1u << 18); ++f) {
        const double ideal = 262144.0 * 262144.0 / (262144.0 + f);
        worst = std::max(worst, std::fabs(atan_model::divest(f) - ideal));
    }
    EXPECT_LT(worst, 1.2);
    EXPECT_EQ(atan_model::divest(0), 262143u);
    EXPECT_EQ(atan_model::divest(0x3FFFF), 131072u);
    EXPECT_EQ(atan_model::invcore(std::uint64_t(1) << 35), 34359738367u);
    EXPECT_EQ(atan_model::invcore(std::uint64_t(3) << 34), 0x555555555u);
    EXPECT_EQ(atan_model::invcore(atan_model::MASK36), std::uint64_t(1) << 34);
}

// The largest distance in units in the last place between the model and
// the correctly rounded arctangent over inputs with exponent fields in
// [low, high].
long long largest_error(std::uint32_t low, std::uint32_t high, int samples, std::uint64_t seed)
{
    std::mt19937_64 rng(seed);
    mpfr_t v;
    mpfr_init2(v, 24);
    long long worst = 0;
    for (int i = 0; i < samples; ++i) {
        const std::uint32_t e = low + static_cast<std::uint32_t>(rng() % (high - low + 1));
        const std::uint32_t x = (e << 23) | static_cast<std::uint32_t>(rng() & 0x7FFFFF);
        float in;
        std::memcpy(&in, &x, 4);
        mpfr_set_flt(v, in, MPFR_RNDN);
        mpfr_atan(v, v, MPFR_RNDN);
        const float ref = mpfr_get_flt(v, MPFR_RNDN);
        std::uint32_t r;
        std::memcpy(&r, &ref, 4);
        const long long d = static_cast<long long>(atan_model::evaluate(x)) - static_cast<long long>(r);
        worst = std::max(worst, d < 0 ? -d : d);
    }
    mpfr_clear(v);
    return worst;
}

// The measured worst errors per range over fixed samples, pinned: exact
// below 2^-12, one unit from 2^-5 on; between them the series rounds
// within one unit too.
TEST(MrvfpAtanModel, StaysWithinTheMeasuredErrorOfTheCorrectlyRoundedArctangent)
{
    struct RANGE {
        std::uint32_t low, high;
        long long bound;
    };
    for (const RANGE &r : {RANGE{1, 114, 0}, RANGE{115, 121, 1}, RANGE{122, 254, 1}}) {
        const long long worst = largest_error(r.low, r.high, 200000, r.low);
        std::printf("exponent fields %u to %u: largest error %lld ulp\n", r.low, r.high, worst);
        EXPECT_LE(worst, r.bound) << r.low;
    }
}

// Signed zeros, infinities and the path boundary of the model.
TEST(MrvfpAtanModel, GivesTheKnownResults)
{
    const float pi2 = static_cast<float>(std::atan(1.0) * 2);
    std::uint32_t half_pi;
    std::memcpy(&half_pi, &pi2, 4);
    EXPECT_EQ(atan_model::evaluate(0), 0u);
    EXPECT_EQ(atan_model::evaluate(0x80000000u), 0x80000000u);
    EXPECT_EQ(atan_model::evaluate(0x00000123u), 0u);
    EXPECT_EQ(atan_model::evaluate(0x807FFFFFu), 0x80000000u);
    EXPECT_EQ(atan_model::evaluate(0x7F800000u), half_pi);
    EXPECT_EQ(atan_model::evaluate(0xFF800000u), half_pi | 0x80000000u);
    EXPECT_EQ(atan_model::evaluate(0x39000000u), 0x39000000u);  // 2^-13 itself
    // A NaN of either sign stays a NaN, quiet, with its sign and payload.
    for (std::uint32_t nan : {0x7FC00000u, 0xFFC00000u, 0x7F800001u, 0xFFBFFFFFu}) {
        float in, out;
        std::memcpy(&in, &nan, 4);
        const std::uint32_t word = atan_model::evaluate(nan);
        std::memcpy(&out, &word, 4);
        EXPECT_TRUE(std::isnan(std::atan(in)) && std::isnan(out)) << std::hex << nan;
        EXPECT_EQ(word, nan | 0x400000u) << std::hex << nan;
    }
}

TEST(MrvfpAtanPlugin, ExportsTheInterfaceTheVersionFunctionAndTheClass)
{
    EXPECT_EQ(missing_exports(MRVFP_ATAN_PLUGIN,
                              {"get_tzl_mrvfp_atan_version", "_ZN14TZL_MRVFP_ATANC2EP13NBL_GENERATORPKci"}),
              std::vector<std::string>{});
    NBL_VERSION_MAP versions;
    get_tzl_mrvfp_atan_version(versions);
    EXPECT_EQ(versions["tzl_mrvfp_atan"], "2017:12:04:11:08:00:PN");
    for (const char *library : {"tzl_mrvpriority_encoder", "tzl_lpm_add_sub", "tzl_lpm_clshift", "tzl_lpm_mult",
                                "tzl_lpm_mux", "tzl_nbl"})
        EXPECT_NE(versions.find(library), versions.end()) << library;
    NBL_VERSION_MAP through_class;
    TZL_MRVFP_ATAN gen;
    gen.get_version(through_class);
    EXPECT_EQ(through_class, versions);
    NBL_VERSION_MAP through_block;
    TZL_MRVFP_ATAN_LUT0 table;
    table.get_version(through_block);
    EXPECT_EQ(through_block, versions);
}

// The host refuses a wrong pipeline depth with result 1 and the error file.
TEST(MrvfpAtanPlugin, HostRefusesABadPipeline)
{
    hdl_testing::ScratchDir dir;
    std::string file = dir.file("atan_host.v");
    int status = 0;
    std::string output = run_command(std::string(HOST_PROGRAM) + " " + MRVFP_ATAN_PLUGIN +
                                         " \"PIPELINE=34,DEVICE_FAMILY=Korvel,TZL_FILE=" + file +
                                         "\" clock data result 2>&1",
                                     status);
    EXPECT_EQ(status, 1) << output;
    const std::string message =
        "the PIPELINE parameter value should be 35 for mantissa width of 23, instead of the value 34";
    EXPECT_NE(output.find(message), std::string::npos) << output;
    EXPECT_NE(read_text(file).find("ERROR FILE"), std::string::npos);
}

}  // namespace
