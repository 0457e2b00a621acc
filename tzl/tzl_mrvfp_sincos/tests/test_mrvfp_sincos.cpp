// The sine/cosine frame: the rule checks and their messages, the refused
// CORDIC settings, the CORDIC block's own checks, the tables against their
// exact values, the range reduction's known values, the model against the
// correctly rounded sine and cosine, the MHDL choice, the plug-in's exports
// and the host.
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

#include "generator_testing.h"
#include "sincos_model.h"
#include "tzl_mrvfp_sincos.h"
#include "tzl_mrvfp_sincos_parts.h"

namespace {

std::string n(int v) { return std::to_string(v); }

std::string exp_not_sp(int e)
{
    return "ERROR: WIDTH_EXP parameter is " + n(e) +
           " in the MRVFP_SINCOS paramodule. The supported WIDTH_EXP parameter value is only 8 for single "
           "precision mode./ETZL_MRVFP_SINCOS_WIDTH_EXP_NOT_SP";
}
std::string man_not_sp(int m)
{
    return "ERROR: The WIDTH_MAN parameter value is " + n(m) +
           " in the MRVFP_SINCOS paramodule, but the supported WIDTH_MAN parameter value is only 23 for single "
           "precision mode/ETZL_MRVFP_SINCOS_WIDTH_MAN_NOT_SP";
}
std::string single_exp(int e)
{
    return "ERROR: WIDTH_EXP parameter value is " + n(e) +
           " in the MRVFP_SINCOS paramodule, but the WIDTH_EXP parameter value must be 8 and the WIDTH_MAN "
           "parameter value must be 23 for single precision floating point "
           "format/ETZL_MRVFP_SINCOS_INCORRECT_SINGLE_PRECISION_WIDTH_EXP";
}
std::string single_man(int m)
{
    return "ERROR: WIDTH_MAN parameter value is " + n(m) +
           " in the MRVFP_SINCOS paramodule, but the WIDTH_MAN parameter value must be 23 and WIDTH_EXP parameter "
           "value must be 8 for single precision floating point "
           "format/ETZL_MRVFP_SINCOS_INCORRECT_SINGLE_PRECISION_WIDTH_MAN";
}
std::string exp_man(int e, int m)
{
    return "ERROR: WIDTH_EXP parameter value is " + n(e) +
           " in the MRVFP_SINCOS paramodule, but the value of the WIDTH_EXP parameter must be less than the value "
           "of WIDTH_MAN parameter, which is " +
           n(m) + "./ETZL_MRVFP_SINCOS_INCORRECT_WIDTH_EXP_WIDTH_MAN";
}
std::string pipeline(int required, int m, int given)
{
    return "ERROR: PIPELINE parameter value must be " + n(required) + ", not " + n(given) +
           ", for mantissa width of " + n(m) + "/ETZL_MRVFP_SINCOS_INVALID_PIPELINE_VALUE";
}
const std::string MISSING_CLOCK = "ERROR: Clock port must be instantiated if the PIPELINE value is more than 0"
                                  "/ETZL_MRVFP_SINCOS_MISSING_CLOCK_PORT";
std::string rounding(const std::string &v)
{
    return "ERROR: ROUNDING parameter has an illegal string of " + v +
           " in the MRVFP_SINCOS paramodule./ETZL_MRVFP_SINCOS_INCORRECT_ROUNDING";
}
std::string operation(const std::string &v)
{
    return "ERROR: OPERATION parameter has an illegal string of " + v +
           " in the MRVFP_SINCOS paramodule./ETZL_MRVFP_SINCOS_INCORRECT_OPERATION";
}
std::string width_below(int c)
{
    return "ERROR: CORDIC_WIDTH parameter value is " + n(c) +
           " in the MRVFP_SINCOS paramodule, but the CORDIC width must be at least "
           "16./ETZL_MRVFP_SINCOS_CORDIC_WIDTH_BELOW_16";
}
std::string depth_below(int d)
{
    return "ERROR: CORDIC_DEPTH parameter value is " + n(d) +
           " in the MRVFP_SINCOS paramodule, but the CORDIC depth must be at least "
           "6./ETZL_MRVFP_SINCOS_CORDIC_DEPTH_BELOW_6";
}
std::string indexpoint_range(int x)
{
    return "ERROR: INDEXPOINT parameter value is " + n(x) +
           " in the MRVFP_SINCOS paramodule, but the index point must lie between 0 and "
           "14./ETZL_MRVFP_SINCOS_INDEXPOINT_OUT_OF_RANGE";
}
std::string depth_indexpoint(int d, int x, int c)
{
    return "ERROR: CORDIC_DEPTH parameter value " + n(d) + " plus INDEXPOINT parameter value " + n(x) +
           " exceeds CORDIC_WIDTH parameter value " + n(c) +
           " plus 6 in the MRVFP_SINCOS paramodule./ETZL_MRVFP_SINCOS_DEPTH_INDEXPOINT_EXCEED_WIDTH";
}

struct RULE_CASE {
    const char *name;
    std::string parameters;
    bool clock;
    std::vector<std::string> expected;
};

void PrintTo(const RULE_CASE &c, std::ostream *os) { *os << c.name; }

// Only refused settings here: an accepted one builds the whole unit, which
// the HDL tests do.
const RULE_CASE RULE_CASES[] = {
    {"defaults_sin", "OPERATION=SIN", true, {pipeline(36, 23, 20)}},
    {"defaults_cos", "OPERATION=COS", true, {pipeline(35, 23, 20)}},
    {"e9_m23", "OPERATION=SIN,PIPELINE=36,WIDTH_EXP=9", true, {exp_not_sp(9), single_exp(9), single_man(23)}},
    {"e11_m52", "OPERATION=SIN,PIPELINE=36,WIDTH_EXP=11,WIDTH_MAN=52", true, {exp_not_sp(11), man_not_sp(52)}},
    {"e8_m24", "OPERATION=SIN,PIPELINE=36,WIDTH_MAN=24", true, {man_not_sp(24), single_exp(8), single_man(24)}},
    {"e23_m23", "OPERATION=COS,PIPELINE=35,WIDTH_EXP=23", true,
     {exp_not_sp(23), single_man(23), exp_man(23, 23)}},
    {"rounding", "OPERATION=COS,PIPELINE=35,ROUNDING=TO_ZERO", true, {rounding("TO_ZERO")}},
    {"longer_operation", "OPERATION=SINE,PIPELINE=35", true, {operation("SINE")}},
    {"width_15", "OPERATION=SIN,PIPELINE=36,CORDIC_WIDTH=15", true, {width_below(15)}},
    {"depth_5", "OPERATION=COS,PIPELINE=22,CORDIC_DEPTH=5", true, {depth_below(5)}},
    {"indexpoint_15", "OPERATION=SIN,PIPELINE=36,INDEXPOINT=15", true, {indexpoint_range(15)}},
    {"depth_indexpoint", "OPERATION=SIN,PIPELINE=34,CORDIC_WIDTH=16,CORDIC_DEPTH=16,INDEXPOINT=8", true,
     {depth_indexpoint(16, 8, 16)}},
    {"rule_then_setting", "OPERATION=SINE,PIPELINE=22,CORDIC_DEPTH=5", true,
     {operation("SINE"), depth_below(5)}},
    {"all_settings", "OPERATION=COS,PIPELINE=20,CORDIC_WIDTH=10,CORDIC_DEPTH=3,INDEXPOINT=20", true,
     {width_below(10), depth_below(3), indexpoint_range(20), depth_indexpoint(3, 20, 10)}},
};

class MrvfpSincosRules : public ::testing::TestWithParam<RULE_CASE> {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

// Every rule runs, in order, then the CORDIC settings; a failure leaves the
// error file and builds nothing.
TEST_P(MrvfpSincosRules, PostsTheMessagesOfTheFailedRulesInOrder)
{
    const RULE_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = std::make_unique<TZL_MRVFP_SINCOS>(nullptr, "", 0);
    std::vector<std::string> ports = {"data", "result"};
    if (c.clock)
        ports.push_back("clock");
    const std::string hdl = generate_top(*gen, dir, "sincos.v", "DEVICE_FAMILY=Korvel," + c.parameters, ports);
    std::vector<std::string> errors;
    for (const std::string &m : messages_of(*gen, true))
        if (m.rfind("ERROR: ", 0) == 0)
            errors.push_back(m);
    EXPECT_EQ(errors, c.expected);
    EXPECT_EQ(gen->generator_result(), 1);
    EXPECT_NE(hdl.find("ERROR FILE"), std::string::npos) << hdl;
    EXPECT_EQ(hdl.find("\tassign"), std::string::npos) << hdl;
}

INSTANTIATE_TEST_SUITE_P(Cases, MrvfpSincosRules, ::testing::ValuesIn(RULE_CASES),
                         [](const ::testing::TestParamInfo<RULE_CASE> &info) { return info.param.name; });

struct CHECKED : TZL_MRVFP_SINCOS {
    using TZL_MRVFP_SINCOS::calculate_pipeline;
    using TZL_MRVFP_SINCOS::operation_is_cos;
    using TZL_MRVFP_SINCOS::operation_is_sin;
    using TZL_MRVFP_SINCOS::perform_error_check;
    using TZL_MRVFP_SINCOS::range_latency;
    using NBL_GENERATOR::is_mhdl_unsupported;
};

class MrvfpSincos : public ::testing::Test {
protected:
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

// The latency follows the operation and the depth once the range latency
// is set; keywords compare without regard to case but must end together.
TEST_F(MrvfpSincos, LatencyAndOperationKeywords)
{
    struct CASE {
        const char *operation;
        int depth, latency;
        bool sin, cos;
    };
    for (const CASE &k : {CASE{"SIN", 0, 36, true, false}, CASE{"COS", 0, 35, false, true},
                          CASE{"sin", 10, 28, true, false}, CASE{"Cos", 10, 27, false, true},
                          CASE{"SINE", 0, 35, false, false}}) {
        CHECKED gen;
        gen.clock.set_port_used();
        gen.OPERATION = k.operation;
        gen.CORDIC_DEPTH = k.depth;
        EXPECT_EQ(gen.range_latency, 0);
        gen.range_latency = 11;
        EXPECT_EQ(gen.calculate_pipeline(), k.latency) << k.operation;
        EXPECT_EQ(gen.operation_is_sin(), k.sin) << k.operation;
        EXPECT_EQ(gen.operation_is_cos(), k.cos) << k.operation;
        gen.PIPELINE = k.latency;
        EXPECT_EQ(gen.perform_error_check(), k.sin || k.cos) << k.operation;
    }
}

// The clock rule asks for the clock only when there is a pipeline.
TEST_F(MrvfpSincos, ClockRuleNeedsTheClockOnlyWithAPipeline)
{
    for (int p : {0, 1, 36}) {
        CHECKED gen;
        gen.OPERATION = "SIN";
        gen.range_latency = 11;
        gen.PIPELINE = p;
        EXPECT_FALSE(gen.perform_error_check());
        std::vector<std::string> expected = {pipeline(36, 23, p), MISSING_CLOCK};
        if (p == 0)
            expected.pop_back();
        if (p == 36)
            expected.erase(expected.begin());
        EXPECT_EQ(messages_of(gen, true), expected) << p;
        NBL_MSG_HANDLER::reset_error_count();
    }
}

// Only a Korvel V family marks the unit as not writable in MHDL.
TEST_F(MrvfpSincos, KorvelVRefusesMhdl)
{
    for (const char *family : {"Korvel V", "Korvel"}) {
        CHECKED gen;
        gen.DEVICE_FAMILY = family;
        gen.customize_declaration_from_parameters();
        EXPECT_EQ(gen.is_mhdl_unsupported(), std::string(family) == "Korvel V") << family;
    }
}

std::string exceed_width(int c)
{
    return "ERROR: CORDIC WIDTH parameter value is " + n(c) +
           " in the MRVFP_SINCOS paramodule. This value exceeds the maximum supported CORDIC WIDTH parameter value "
           "of 36./ETZL_MRVFP_SINCOS_EXCEED_CORDIC_WIDTH";
}
std::string depth_exceed(int d, int c)
{
    return "ERROR: CORDIC DEPTH parameter value is " + n(d) + " and CORDIC WIDTH parameter value is " + n(c) +
           " in the MRVFP_SINCOS paramodule. The CORDIC DEPTH parameter value must be less than or equal to the "
           "CORDIC WIDTH parameter value./ETZL_MRVFP_SINCOS_DEPTH_EXCEED_WIDTH";
}
std::string indexpoint_exceed(int x)
{
    return "ERROR: CORDIC INDEXPOINT parameter value is " + n(x) +
           " in the MRVFP_SINCOS paramodule. The CORDIC INDEXPOINT parameter value must not exceed "
           "10./ETZL_MRVFP_SINCOS_INDEXPOINT_EXCEED_10";
}

// The CORDIC block's own three rules at their edges, alone; a refused block
// writes no netlist.
TEST_F(MrvfpSincos, CordicBlockChecksItsSettings)
{
    struct CASE {
        int c, d, x;
        std::vector<std::string> expected;
    };
    const CASE cases[] = {
        {36, 20, 2, {}},
        {37, 20, 2, {exceed_width(37)}},
        {20, 20, 2, {}},
        {20, 21, 2, {depth_exceed(21, 20)}},
        {36, 20, 10, {}},
        {36, 20, 11, {indexpoint_exceed(11)}},
        {40, 41, 12, {exceed_width(40), depth_exceed(41, 40), indexpoint_exceed(12)}},
    };
    for (const CASE &k : cases) {
        hdl_testing::ScratchDir dir;
        TZL_MRVFP_SINCOS_CORDIC_M gen;
        const std::string text =
            generate_top(gen, dir, "cordic.v",
                         "DEVICE_FAMILY=Korvel,WIDTH=" + n(k.c) + ",DEPTH=" + n(k.d) + ",INDEXPOINT=" + n(k.x),
                         {"clock", "radians", "indexbit", "sincosbit", "sincos"});
        EXPECT_EQ(messages_of(gen, true), k.expected) << k.c << " " << k.d << " " << k.x;
        EXPECT_EQ(gen.generator_result(), k.expected.empty() ? 0 : 1);
        EXPECT_EQ(text.find("ERROR FILE") != std::string::npos, !k.expected.empty());
        NBL_MSG_HANDLER::reset_error_count();
    }
}

// round(v * 2^scale) or floor, v evaluated in 400 bits by fill.
template <class FILL>
std::uint64_t exact(FILL fill, int scale, bool nearest)
{
    mpfr_t v;
    mpfr_init2(v, 400);
    fill(v);
    mpfr_mul_2si(v, v, scale, MPFR_RNDN);
    if (nearest)
        mpfr_round(v, v);
    else
        mpfr_floor(v, v);
    const std::uint64_t r = mpfr_get_uj(v, MPFR_RNDN);
    mpfr_clear(v);
    return r;
}

// frac(2^p / 2 pi) in v.
void turn_fraction(mpfr_t v, int p)
{
    mpfr_t pi;
    mpfr_init2(pi, 400);
    mpfr_const_pi(pi, MPFR_RNDN);
    mpfr_mul_2ui(pi, pi, 1, MPFR_RNDN);
    mpfr_set_ui_2exp(v, 1, p, MPFR_RNDN);
    mpfr_div(v, v, pi, MPFR_RNDN);
    mpfr_frac(v, v, MPFR_RNDN);
    mpfr_clear(pi);
}

// The arctangent and start tables equal their formulas.
TEST(MrvfpSincosTables, CordicConstantsEqualTheirExactFormulas)
{
    for (int i = 0; i < 48; ++i) {
        const std::uint64_t a = exact(
            [i](mpfr_t v) {
                mpfr_set_ui_2exp(v, 1, -i, MPFR_RNDN);
                mpfr_atan(v, v, MPFR_RNDN);
            },
            46, true);
        ASSERT_EQ(tzl_mrvfp_sincos_atan_word(i), a) << i;
    }
    for (int s = 0; s < 16; ++s) {
        const std::uint64_t start = exact(
            [s](mpfr_t v) {
                mpfr_t t;
                mpfr_init2(t, 400);
                mpfr_set_ui(v, 1, MPFR_RNDN);
                for (int i = s; i <= 200; ++i) {
                    mpfr_set_ui_2exp(t, 1, -2 * i, MPFR_RNDN);
                    mpfr_add_ui(t, t, 1, MPFR_RNDN);
                    mpfr_sqrt(t, t, MPFR_RNDN);
                    mpfr_mul(v, v, t, MPFR_RNDN);
                }
                mpfr_ui_div(v, 1, v, MPFR_RNDN);
                mpfr_clear(t);
            },
            34, true);
        ASSERT_EQ(tzl_mrvfp_sincos_start_word(s), start) << s;
    }
    EXPECT_EQ(tzl_mrvfp_sincos_atan_word(0), 0x3243F6A8885Aull);
    EXPECT_EQ(tzl_mrvfp_sincos_atan_word(46), 1u);
    EXPECT_EQ(tzl_mrvfp_sincos_atan_word(47), 0u);
    EXPECT_EQ(tzl_mrvfp_sincos_atan_word(0) >> 14, 0xC90FDAA2u);
    EXPECT_EQ(tzl_mrvfp_sincos_start_word(0), 0x26DD3B6A1ull);
    EXPECT_EQ(tzl_mrvfp_sincos_start_word(0) >> 2, 0x9B74EDA8u);
}

// Every range table row: the base fraction exactly rounded, the increment
// exponent the leading zeros of the exact increment, the stored mantissa
// normalised with three zero bits and at least 27 leading bits right.
TEST(MrvfpSincosTables, RangeRowsMatchTheExactTurnFractions)
{
    for (int e = 110; e <= 255; ++e) {
        const TZL_MRVFP_SINCOS_TABLE_ROW row = tzl_mrvfp_sincos_table_row(e);
        EXPECT_EQ(row.basefraction, exact([e](mpfr_t v) { turn_fraction(v, e - 127); }, 36, true)) << e;
        mpfr_t d;
        mpfr_init2(d, 400);
        turn_fraction(d, e - 150);
        const int k = -static_cast<int>(mpfr_get_exp(d));  // d = 0.1xxx * 2^exp
        mpfr_clear(d);
        EXPECT_EQ(row.incexponent, k) << e;
        const std::uint64_t mantissa = exact([e](mpfr_t v) { turn_fraction(v, e - 150); }, 56 + k, false);
        EXPECT_EQ(row.incmantissa >> 55, 1u) << e;
        EXPECT_EQ(row.incmantissa & 7, 0u) << e;
        EXPECT_EQ(row.incmantissa >> 29, mantissa >> 29) << e;
        EXPECT_LT(row.basefraction, std::uint64_t(1) << 36) << e;
    }
    struct LISTED {
        int e;
        std::uint64_t base;
        int k;
    };
    for (const LISTED &l : {LISTED{110, 83443, 42}, LISTED{111, 166886, 41}, LISTED{127, 10937044409ull, 25},
                            LISTED{128, 21874088818ull, 24}, LISTED{129, 43748177637ull, 23}}) {
        EXPECT_EQ(tzl_mrvfp_sincos_table_row(l.e).basefraction, l.base) << l.e;
        EXPECT_EQ(tzl_mrvfp_sincos_table_row(l.e).incexponent, l.k) << l.e;
    }
    const int after_152[] = {0, 1, 0, 3, 2, 1, 0, 1};
    for (int e = 152; e <= 159; ++e)
        EXPECT_EQ(tzl_mrvfp_sincos_table_row(e).incexponent, after_152[e - 152]) << e;
    EXPECT_EQ(tzl_mrvfp_sincos_incmantissa(128), 0xA2F98370DA2A28ull);
    EXPECT_EQ(tzl_mrvfp_sincos_incmantissa(255), 0x9A6EE06DB14AC8ull);
    EXPECT_EQ(tzl_mrvfp_sincos_table_row(109).basefraction, 0u);
}

std::uint32_t word_of(float f)
{
    std::uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

// The largest distance measured by the test below is 19.8 units.
const double WORST_TURN_DISTANCE = 24.0;

// The range reduction's known turn fractions.
TEST(MrvfpSincosRange, GivesTheKnownTurnFractions)
{
    const std::uint64_t turn = std::uint64_t(1) << 36;
    EXPECT_EQ(sincos_model::range(word_of(1.0f)).circle, 10937044409ull);
    EXPECT_EQ(sincos_model::range(word_of(1.0f)).negcircle, turn - 10937044409ull);
    EXPECT_EQ(sincos_model::range(word_of(2.0f)).circle, 21874088818ull);
    EXPECT_EQ(sincos_model::range(word_of(4.0f)).circle, 43748177637ull);
    EXPECT_EQ(sincos_model::range(word_of(3.0f)).circle, 32811133237ull);
    EXPECT_EQ(sincos_model::range(word_of(-3.0f)).circle, 32811133237ull);
    EXPECT_EQ(sincos_model::range(0x36FFFFFF).circle, 0u);
    EXPECT_EQ(sincos_model::range(0x36FFFFFF).negcircle, 0u);
    EXPECT_NE(sincos_model::range(0x37000000).circle, 0u);
    // Within 2^7 the fraction stays close to the exact one; the stored
    // increment mantissas are exact only in their leading 27 to 54 bits,
    // which the fraction field multiplies: the largest distance is pinned.
    std::mt19937_64 rng(3);
    double worst = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t e = 110 + static_cast<std::uint32_t>(rng() % 24);
        const std::uint32_t x = (e << 23) | static_cast<std::uint32_t>(rng() & 0x7FFFFF);
        mpfr_t v, pi;
        mpfr_inits2(200, v, pi, static_cast<mpfr_ptr>(nullptr));
        float f;
        std::memcpy(&f, &x, 4);
        mpfr_set_flt(v, f, MPFR_RNDN);
        mpfr_const_pi(pi, MPFR_RNDN);
        mpfr_div(v, v, pi, MPFR_RNDN);
        mpfr_div_2ui(v, v, 1, MPFR_RNDN);
        mpfr_frac(v, v, MPFR_RNDN);
        mpfr_mul_2ui(v, v, 36, MPFR_RNDN);
        const double want = mpfr_get_d(v, MPFR_RNDN);
        mpfr_clears(v, pi, static_cast<mpfr_ptr>(nullptr));
        double diff = std::fabs(static_cast<double>(sincos_model::range(x).circle) - want);
        worst = std::max(worst, std::min(diff, static_cast<double>(turn) - diff));
    }
    std::printf("largest distance of the turn fraction within 2^7: %.1f units of 2^-36\n", worst);
    EXPECT_LT(worst, WORST_TURN_DISTANCE);
}

// The distance of the model's sine or cosine of x (default settings) from
// MPFR's (ref, to double precision); v is a working variable.
double model_error(bool sin, std::uint32_t x, mpfr_t v, double &ref)
{
    float f;
    std::memcpy(&f, &x, 4);
    mpfr_set_flt(v, f, MPFR_RNDN);
    if (sin)
        mpfr_sin(v, v, MPFR_RNDN);
    else
        mpfr_cos(v, v, MPFR_RNDN);
    ref = mpfr_get_d(v, MPFR_RNDN);
    const std::uint32_t r = sincos_model::evaluate(x, sin, sin ? 34 : 32, 18, sin ? 2 : 3);
    float got;
    std::memcpy(&got, &r, 4);
    return std::fabs(static_cast<double>(got) - ref);
}

struct ERRORS {
    double ulps = 0;
};

// The model's largest errors against MPFR's correctly rounded sine or
// cosine over random inputs of magnitude up to 2^limit.
ERRORS measure(bool sin, int limit, int samples, std::uint64_t seed)
{
    std::mt19937_64 rng(seed);
    ERRORS worst;
    mpfr_t v;
    mpfr_init2(v, 200);
    for (int i = 0; i < samples; ++i) {
        const std::uint32_t e = 100 + static_cast<std::uint32_t>(rng() % static_cast<std::uint64_t>(28 + limit));
        const std::uint32_t x = (e << 23) | static_cast<std::uint32_t>(rng() & 0x7FFFFF) |
                                static_cast<std::uint32_t>(rng() & 1) << 31;
        double ref;
        const double error = model_error(sin, x, v, ref);
        int exponent;
        std::frexp(ref, &exponent);
        worst.ulps = std::max(worst.ulps, error / std::ldexp(1.0, exponent - 24));
    }
    mpfr_clear(v);
    return worst;
}

// Over random inputs of every size the results stay within 2.5 units in
// the last place of the correctly rounded ones, small results included:
// the reduction keeps 72 bits of the turn, and next to a zero the result is
// the distance from it through the series (measured: 1.5 and 2.1 units,
// the largest just outside the band next to the zeros).
TEST(MrvfpSincosModel, StaysWithinTwoAndAHalfUnitsOfTheCorrectlyRoundedResult)
{
    for (bool sin : {true, false}) {
        const ERRORS small = measure(sin, 7, 200000, sin ? 1 : 2);
        const ERRORS large = measure(sin, 100, 50000, sin ? 3 : 4);
        std::printf("%s |x| <= 2^7: %.3f ulp; larger |x|: %.3f ulp\n", sin ? "sin" : "cos", small.ulps, large.ulps);
        EXPECT_LE(small.ulps, 2.5) << sin;
        EXPECT_LE(large.ulps, 2.5) << sin;
    }
}

// Every turn window holds the 96 binary digits of 1 / 2 pi from the place
// of 2^(e - 150) on, floor(2^(e - 54) / 2 pi) modulo 2^96, from e = 110 (the
// others are zero).
TEST(MrvfpSincosModel, TurnWindowsHoldTheDigitsOfTheInverseOfTwoPi)
{
    mpfr_t v;
    mpfr_init2(v, 600);
    mpz_t z, low;
    mpz_inits(z, low, nullptr);
    for (int e = 0; e < 256; ++e) {
        const TZL_MRVFP_SINCOS_TURN_WINDOW w = tzl_mrvfp_sincos_turn_window(e);
        std::uint32_t high = 0;
        std::uint64_t bits = 0;
        if (e >= 110 && e < 255) {
            mpfr_const_pi(v, MPFR_RNDN);
            mpfr_mul_2ui(v, v, 1, MPFR_RNDN);
            mpfr_ui_div(v, 1, v, MPFR_RNDN);
            mpfr_mul_2si(v, v, e - 54, MPFR_RNDN);
            mpfr_get_z(z, v, MPFR_RNDD);
            mpz_fdiv_r_2exp(z, z, 96);
            mpz_fdiv_r_2exp(low, z, 64);
            mpz_fdiv_q_2exp(z, z, 64);
            high = static_cast<std::uint32_t>(mpz_get_ui(z));
            mpz_export(&bits, nullptr, -1, sizeof bits, 0, 0, low);
        }
        EXPECT_EQ(w.high, high) << e;
        EXPECT_EQ(w.low, bits) << e;
    }
    mpz_clears(z, low, nullptr);
    mpfr_clear(v);
}

// Next to the zeros of the sine (k pi) and of the cosine (k pi + pi / 2),
// for k of every size up to the largest finite angle: the words nearest
// to each zero and a few on either side stay within 2 units in the last
// place of the correctly rounded result (the reduction keeps 72 bits of
// the turn; with 36 they kept 6 to 12 bits of such results).
TEST(MrvfpSincosModel, NextToTheZerosStaysWithinTwoUnits)
{
    mpfr_t v, zero;
    mpfr_init2(v, 200);
    mpfr_init2(zero, 400);
    std::mt19937_64 rng(21);
    for (bool sin : {true, false}) {
        double worst = 0;
        std::uint32_t worst_word = 0;
        for (int i = 0; i < 3000; ++i) {
            // k pi (sine) or (k + 1/2) pi (cosine), k below 2^bits.
            const int bits = 1 + i % 126;
            const std::uint64_t k = 1 + (rng() >> (64 - std::min(bits, 63)));
            mpfr_const_pi(zero, MPFR_RNDN);
            mpfr_mul_d(zero, zero, static_cast<double>(k) + (sin ? 0.0 : 0.5), MPFR_RNDN);
            if (bits > 63)
                mpfr_mul_2si(zero, zero, bits - 63, MPFR_RNDN);
            const float nearest = mpfr_get_flt(zero, MPFR_RNDN);
            if (!std::isfinite(nearest))
                continue;
            const std::uint32_t center = word_of(nearest);
            for (std::uint32_t x = center - 2; x != center + 3; ++x) {
                for (std::uint32_t sign : {0u, 0x80000000u}) {
                    double ref;
                    const double error = model_error(sin, x | sign, v, ref);
                    int exponent;
                    std::frexp(ref, &exponent);
                    const double ulps = error / std::ldexp(1.0, exponent - 24);
                    if (ulps > worst) {
                        worst = ulps;
                        worst_word = x | sign;
                    }
                }
            }
        }
        std::printf("%s next to its zeros: %.3f ulp at %08x\n", sin ? "sin" : "cos", worst, worst_word);
        EXPECT_LE(worst, 2.0) << sin << " " << std::hex << worst_word;
    }
    mpfr_clears(v, zero, nullptr);
}

// The sine of a normal input below 2^-12 is the input word itself, of a
// denormal the zero of its sign; above, the sine and cosine of known angles.
TEST(MrvfpSincosModel, GivesTheKnownResults)
{
    for (std::uint32_t x : {0u, 0x80000000u, 0x00800000u, 0x397FFFFFu, 0xB9000000u})
        EXPECT_EQ(sincos_model::evaluate(x, true, 34, 18, 2), x) << std::hex << x;
    for (std::uint32_t x : {0x00000001u, 0x007FFFFFu, 0x80000001u, 0x807FFFFFu})
        EXPECT_EQ(sincos_model::evaluate(x, true, 34, 18, 2), x & 0x80000000u) << std::hex << x;
    // sin(2^-12) rounds to 2^-12 itself.
    EXPECT_EQ(sincos_model::evaluate(0x39800000u, true, 34, 18, 2), 0x39800000u);
    EXPECT_EQ(sincos_model::evaluate(word_of(1.5707964f), true, 34, 18, 2), word_of(1.0f));
    EXPECT_EQ(sincos_model::evaluate(word_of(-1.5707964f), true, 34, 18, 2), word_of(-1.0f));
    EXPECT_EQ(sincos_model::evaluate(word_of(3.1415927f), false, 32, 18, 3), word_of(-1.0f));
    // Next to zeros away from 0, within a unit of the correctly rounded
    // results (the fixed-point rotation alone kept 6 to 7 bits of them).
    struct NEAR {
        std::uint32_t x;
        bool sin;
        std::uint32_t rounded;
    };
    for (const NEAR &n : {NEAR{0x40490FDBu, true, 0xB3BBBD2Eu}, NEAR{0x3FC90FDBu, false, 0xB33BBD2Eu},
                          NEAR{0x4096CBE4u, false, 0x324CDE2Eu}}) {
        const std::uint32_t got = sincos_model::evaluate(n.x, n.sin, n.sin ? 34 : 32, 18, n.sin ? 2 : 3);
        EXPECT_LE(got > n.rounded ? got - n.rounded : n.rounded - got, 1u) << std::hex << n.x << " " << got;
    }
    // Infinities and NaNs of either sign have no sine or cosine.
    for (std::uint32_t x : {0x7F800000u, 0xFF800000u, 0x7FC00000u, 0xFFC00000u, 0x7F800001u}) {
        float in;
        std::memcpy(&in, &x, 4);
        ASSERT_TRUE(std::isnan(std::sin(in)) && std::isnan(std::cos(in)));
        EXPECT_EQ(sincos_model::evaluate(x, true, 34, 18, 2), 0x7FC00000u) << std::hex << x;
        EXPECT_EQ(sincos_model::evaluate(x, false, 32, 18, 3), 0x7FC00000u) << std::hex << x;
    }
}

// Small angles, in units of the last place of the correctly rounded result:
// at each exponent field from 100 to 125 the sine stays within one unit
// (the input itself below 2^-12, x - x^3 / 6 up to 2^-6, the rotation
// above), as do the cosine's results there (all near 1).
TEST(MrvfpSincosModel, SmallAnglesStayWithinOneUnit)
{
    mpfr_t v;
    mpfr_init2(v, 200);
    for (bool sin : {true, false}) {
        double worst = 0;
        std::uint32_t worst_word = 0;
        std::mt19937_64 rng(sin ? 11 : 12);
        for (std::uint32_t e = 100; e <= 125; ++e) {
            for (int i = 0; i < 400; ++i) {
                std::uint32_t f = static_cast<std::uint32_t>(rng() & 0x7FFFFF);
                if (i < 3)
                    f = i == 0 ? 0 : (i == 1 ? 0x7FFFFF : 1);
                const std::uint32_t x = (e << 23) | f | (i & 1u) << 31;
                double ref;
                const double error = model_error(sin, x, v, ref);
                int exponent;
                std::frexp(ref, &exponent);
                const double ulps = error / std::ldexp(1.0, exponent - 24);
                if (ulps > worst) {
                    worst = ulps;
                    worst_word = x;
                }
            }
        }
        std::printf("%s, exponent fields 100 to 125: %.3f ulp at %08x\n", sin ? "sin" : "cos", worst, worst_word);
        EXPECT_LE(worst, 1.0) << sin << " " << std::hex << worst_word;
    }
    mpfr_clear(v);
}

TEST(MrvfpSincosPlugin, ExportsTheInterfaceTheVersionFunctionAndTheClass)
{
    EXPECT_EQ(missing_exports(MRVFP_SINCOS_PLUGIN,
                              {"get_tzl_mrvfp_sincos_version", "_ZN16TZL_MRVFP_SINCOSC2EP13NBL_GENERATORPKci",
                               "_ZN16TZL_MRVFP_SINCOS16operation_is_sinEv", "_ZN16TZL_MRVFP_SINCOS16operation_is_cosEv"}),
              std::vector<std::string>{});
    NBL_VERSION_MAP versions;
    get_tzl_mrvfp_sincos_version(versions);
    EXPECT_EQ(versions["tzl_mrvfp_sincos"], "2017:12:04:11:08:00:PN");
    for (const char *library : {"tzl_mrvpriority_encoder", "tzl_lpm_add_sub", "tzl_lpm_clshift", "tzl_lpm_mult",
                                "tzl_lpm_mux", "tzl_nbl"})
        EXPECT_NE(versions.find(library), versions.end()) << library;
    NBL_VERSION_MAP through_class;
    TZL_MRVFP_SINCOS gen;
    gen.get_version(through_class);
    EXPECT_EQ(through_class, versions);
    NBL_VERSION_MAP through_block;
    TZL_MRVFP_SINCOS_CORDIC_START block;
    block.get_version(through_block);
    EXPECT_EQ(through_block, versions);
}

// The host refuses the default pipeline depth with result 1 and the error
// file.
TEST(MrvfpSincosPlugin, HostRefusesABadPipeline)
{
    hdl_testing::ScratchDir dir;
    std::string file = dir.file("sincos_host.v");
    int status = 0;
    std::string output = run_command(std::string(HOST_PROGRAM) + " " + MRVFP_SINCOS_PLUGIN +
                                         " \"OPERATION=SIN,DEVICE_FAMILY=Korvel,TZL_FILE=" + file +
                                         "\" clock data result 2>&1",
                                     status);
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("PIPELINE parameter value must be 36, not 20, for mantissa width of 23"), std::string::npos)
        << output;
    EXPECT_NE(read_text(file).find("ERROR FILE"), std::string::npos);
}

}  // namespace
