// The logarithm's frame: the rule check and its messages, the derived
// quantities and stage widths, the ln 2 constant and every table word
// against their rules evaluated exactly, the model's special values and
// its error against the correctly rounded logarithm, the MHDL choice, the
// plug-in's exports and the host.
#include <cstdint>
#include <mpfr.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "log_model.h"
#include "tzl_mrvfp_log.h"
#include "tzl_mrvfp_log_parts.h"

namespace {

using log_model::U;

const std::string PREFIX = "ERROR: In the mrvfp_log paramodule, ";

std::string total_width(int e, int m)
{
    return PREFIX + "the value of the WIDTH_EXP parameter is " + std::to_string(e) +
           " and the value of the WIDTH_MAN parameter is " + std::to_string(m) +
           ", but the value of [WIDTH_EXP + WIDTH_MAN] must be less than 64/ETZL_MRVFP_LOG_EXCEED_TOTAL_WIDTH";
}
std::string below_exp(int e)
{
    return PREFIX + "the value of the WIDTH_EXP parameter is " + std::to_string(e) +
           ". However, the value of the WIDTH_EXP parameter must be either 8 or any number between 11 to 32."
           "/ETZL_MRVFP_LOG_BELOW_MININUM_WIDTH_EXP";
}
std::string below_man(int m)
{
    return PREFIX + "the value of the WIDTH_MAN parameter is " + std::to_string(m) +
           ", but the value of the WIDTH_MAN parameter must be either 23 or any number in between 31 to 52"
           "/ETZL_MRVFP_LOG_BELOW_MININUM_WIDTH_MAN";
}
std::string single_exp(int e)
{
    return "ERROR: WIDTH_EXP parameter of the mrvfp_log paramodule has value " + std::to_string(e) +
           " -- however, the WIDTH_EXP parameter value must be 8 and the WIDTH_MAN parameter value must be 23 for "
           "single precision floating point format/ETZL_MRVFP_LOG_INCORRECT_SINGLE_PRECISION_WIDTH_EXP";
}
std::string single_man(int m)
{
    return "ERROR: WIDTH_MAN parameter of the mrvfp_log paramodule has value " + std::to_string(m) +
           " -- however, the WIDTH_MAN parameter value must be 23 and the WIDTH_EXP parameter value must be 8 for "
           "single precision floating point format/ETZL_MRVFP_LOG_INCORRECT_SINGLE_PRECISION_WIDTH_MAN";
}
std::string exp_man(int e, int m)
{
    return PREFIX + "the value of the WIDTH_EXP parameter is " + std::to_string(e) +
           ". However, the value of the WIDTH_EXP parameter must be less than the value of WIDTH_MAN parameter, "
           "which is " +
           std::to_string(m) + "./ETZL_MRVFP_LOG_INCORRECT_WIDTH_EXP_WIDTH_MAN";
}
std::string pipeline(int p)
{
    return PREFIX + "the value of the PIPELINE parameter is " + std::to_string(p) +
           ", but the value of the PIPELINE parameter must be 21 for single precision format, 25, 28, 31 or 34 for "
           "single extended format, or 34 for double precision format/ETZL_MRVFP_LOG_INVALID_PIPELINE_VALUE";
}

// A format that passes names its own latency.
std::string pipeline_of_format(int p, int required, int e, int m)
{
    return PREFIX + "the value of the PIPELINE parameter is " + std::to_string(p) +
           ", but the value of the PIPELINE parameter must be " + std::to_string(required) + " for a WIDTH_EXP of " +
           std::to_string(e) + " and a WIDTH_MAN of " + std::to_string(m) + "/ETZL_MRVFP_LOG_INVALID_PIPELINE_VALUE";
}

using RULE_CASE = FP_RULE_CASE;

// Only failing settings here: a passing one builds the whole unit, which
// the HDL tests do.
const RULE_CASE RULE_CASES[] = {
    {"e8_m31", 8, 31, 25, {single_exp(8)}},
    {"e11_m25", 11, 25, 21, {single_man(25)}},
    {"e12_m52", 12, 52, 34, {total_width(12, 52)}},
    {"e7_m22", 7, 22, 21, {below_exp(7), below_man(22), single_exp(7), single_man(22)}},
    {"e31_m31", 31, 31, 25, {exp_man(31, 31)}},
    {"every_rule", 60, 4, 20, {total_width(60, 4), below_man(4), single_man(4), exp_man(60, 4), pipeline(20)}},
    // A latency of the list that is not the format's own.
    {"double_at_25", 11, 52, 25, {pipeline_of_format(25, 34, 11, 52)}},
    {"single_at_34", 8, 23, 34, {pipeline_of_format(34, 21, 8, 23)}},
    {"m37_at_25", 11, 37, 25, {pipeline_of_format(25, 28, 11, 37)}},
    {"m31_at_28", 11, 31, 28, {pipeline_of_format(28, 25, 11, 31)}},
    {"single_at_22", 8, 23, 22, {pipeline_of_format(22, 21, 8, 23)}},
    // Outside the accepted formats only the list is checked.
    {"e8_m31_at_22", 8, 31, 22, {single_exp(8), pipeline(22)}},
};

class MrvfpLogRules : public GeneratorRowTest<RULE_CASE> {};

// Every rule runs, in order; a failure leaves the error file and builds
// nothing.
TEST_P(MrvfpLogRules, PostsTheMessagesOfTheFailedRulesInOrder)
{
    const RULE_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = std::make_unique<TZL_MRVFP_LOG>(nullptr, "", 0);
    std::string text = fp_rule_parameters(c.e, c.m, c.p);
    std::string hdl = generate_top(*gen, dir, "log.v", text, {"data", "result", "clock"});
    EXPECT_EQ(messages_of(*gen, true), c.expected);
    expect_rules_refused(*gen, hdl, {"always"});
}

INSTANTIATE_TEST_SUITE_P(Cases, MrvfpLogRules, ::testing::ValuesIn(RULE_CASES), RowName());

class MrvfpLog : public ::testing::Test {
protected:
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

struct CHECKED : TZL_MRVFP_LOG {
    using NBL_GENERATOR::is_mhdl_unsupported;
};

// The defaults and the widest accepted formats pass at their latency.
TEST_F(MrvfpLog, AcceptedFormatsPassAtTheirLatency)
{
    struct CASE {
        int e, m, p;
    };
    for (const CASE &c : {CASE{8, 23, 21}, CASE{11, 52, 34}, CASE{31, 32, 25}, CASE{11, 31, 25}, CASE{20, 43, 31}}) {
        CHECKED gen;
        gen.WIDTH_EXP = c.e;
        gen.WIDTH_MAN = c.m;
        gen.PIPELINE = c.p;
        EXPECT_TRUE(gen.perform_error_check()) << c.e << " " << c.m;
        EXPECT_TRUE(messages_of(gen).empty());
        NBL_MSG_HANDLER::reset_error_count();
    }
}

// The derived quantities of every accepted mantissa width, as tabled:
// k, Pk, Wz, A, cm, ce (E = 8 at M = 23, else 11), T and cl.
TEST_F(MrvfpLog, DerivedQuantitiesFollowTheMantissaWidth)
{
    struct ROW {
        int m, k, pk, wz, a, cm, ce, t;
    };
    const ROW rows[] = {
        {23, 3, 13, 26, 39, 5, 5, 21}, {31, 5, 19, 33, 52, 5, 5, 25}, {32, 5, 19, 34, 53, 5, 5, 25},
        {33, 5, 19, 36, 55, 6, 6, 25}, {34, 5, 19, 37, 56, 6, 6, 25}, {35, 5, 19, 39, 58, 6, 6, 25},
        {36, 5, 19, 40, 59, 6, 6, 25}, {37, 6, 22, 39, 61, 6, 6, 28}, {38, 6, 22, 40, 62, 6, 6, 28},
        {39, 6, 22, 42, 64, 6, 6, 28}, {40, 6, 22, 43, 65, 6, 6, 28}, {41, 6, 22, 45, 67, 6, 6, 28},
        {42, 6, 22, 46, 68, 6, 6, 28}, {43, 7, 25, 45, 70, 6, 6, 31}, {44, 7, 25, 46, 71, 6, 6, 31},
        {45, 7, 25, 48, 73, 6, 6, 31}, {46, 7, 25, 49, 74, 6, 6, 31}, {47, 7, 25, 51, 76, 6, 6, 31},
        {48, 7, 25, 52, 77, 6, 6, 31}, {49, 8, 28, 51, 79, 6, 6, 34}, {50, 8, 28, 52, 80, 6, 6, 34},
        {51, 8, 28, 54, 82, 6, 6, 34}, {52, 8, 28, 55, 83, 6, 6, 34},
    };
    for (const ROW &r : rows) {
        const int e = r.m == 23 ? 8 : 11;
        const TZL_MRVFP_LOG_SHAPE sh = tzl_mrvfp_log_shape(e, r.m);
        EXPECT_EQ((std::vector<int>{sh.k, sh.pk, sh.wz, sh.a, sh.cm, sh.ce, sh.latency}),
                  (std::vector<int>{r.k, r.pk, r.wz, r.a, r.cm, r.ce, r.t}))
            << r.m;
        EXPECT_EQ(sh.cl, r.m == 23 || r.m == 31 || r.m == 32 ? 6 : 7) << r.m;
        // The block's own recurrence ends on the same remainder width.
        const TZL_MRVFP_LOG_STAGES st = tzl_mrvfp_log_stages(r.m + 2, r.a);
        EXPECT_EQ(st.k, r.k);
        EXPECT_EQ(st.w[static_cast<size_t>(st.k + 1)], r.wz);
    }
}

// The stage widths W' and the multiplied widths s of the block, as tabled.
TEST_F(MrvfpLog, RangeReductionStageWidthsAreTheTabledOnes)
{
    struct ROW {
        int u, v;
        std::vector<int> w, s;
    };
    const ROW rows[] = {
        {25, 39, {25, 31, 29, 26}, {25, 25, 19}},
        {33, 52, {33, 39, 42, 39, 36, 33}, {33, 38, 32, 26, 20}},
        {38, 59, {38, 44, 49, 46, 43, 40}, {38, 44, 39, 33, 27}},
        {44, 68, {44, 50, 58, 55, 52, 49, 46}, {44, 50, 48, 42, 36, 30}},
        {50, 77, {50, 56, 65, 64, 61, 58, 55, 52}, {50, 56, 57, 51, 45, 39, 33}},
        {54, 83, {54, 60, 69, 70, 67, 64, 61, 58, 55}, {54, 60, 63, 57, 51, 45, 39, 33}},
    };
    for (const ROW &r : rows) {
        const TZL_MRVFP_LOG_STAGES st = tzl_mrvfp_log_stages(r.u, r.v);
        EXPECT_EQ(std::vector<int>(st.w.begin() + 1, st.w.end()), r.w) << r.u;
        EXPECT_EQ(std::vector<int>(st.s.begin() + 1, st.s.end()), r.s) << r.u;
    }
}

// ln(num / den) * 2^scale in 256 bits, truncated toward zero, as a
// two's-complement word of `bits` bits.
U exact_truncated(unsigned long num, unsigned long den, int scale, int bits)
{
    mpfr_t v;
    mpfr_init2(v, 256);
    mpfr_set_ui(v, num, MPFR_RNDN);
    mpfr_div_ui(v, v, den, MPFR_RNDN);
    mpfr_log(v, v, MPFR_RNDN);
    mpfr_mul_2si(v, v, scale, MPFR_RNDN);
    mpfr_trunc(v, v);
    const bool negative = mpfr_sgn(v) < 0;
    mpfr_abs(v, v, MPFR_RNDN);
    // Two 64-bit halves.
    mpfr_t high;
    mpfr_init2(high, 256);
    mpfr_div_2ui(high, v, 64, MPFR_RNDN);
    mpfr_floor(high, high);
    const std::uint64_t h = mpfr_get_uj(high, MPFR_RNDN);
    mpfr_mul_2ui(high, high, 64, MPFR_RNDN);
    mpfr_sub(v, v, high, MPFR_RNDN);
    const std::uint64_t l = mpfr_get_uj(v, MPFR_RNDN);
    mpfr_clear(high);
    mpfr_clear(v);
    U word = (U(h) << 64) | l;
    if (negative)
        word = (~word + 1) & log_model::mask(bits);
    return word;
}

// The table rule: truncated at 2^39 or 2^83, else the 83-bit truncation
// rounded to v bits.
U rule_word(unsigned long num, unsigned long den, int v)
{
    if (v == 39 || v == 83)
        return exact_truncated(num, den, v, v);
    const U t83 = exact_truncated(num, den, 83, 83);
    return ((t83 >> (83 - v)) + ((t83 >> (82 - v)) & 1)) & log_model::mask(v);
}

// Every reciprocal, every LogTable0 entry and every stage entry of every
// accepted mantissa width equals its rule evaluated in 256 bits.
TEST(MrvfpLogTables, EveryWordEqualsItsRuleEvaluatedExactly)
{
    EXPECT_EQ(tzl_mrvfp_log_inverse_word(0), 32u);
    EXPECT_EQ(tzl_mrvfp_log_inverse_word(1), 32u);
    EXPECT_EQ(tzl_mrvfp_log_inverse_word(15), 22u);
    EXPECT_EQ(tzl_mrvfp_log_inverse_word(16), 43u);
    EXPECT_EQ(tzl_mrvfp_log_inverse_word(31), 33u);
    for (int m = 23; m <= 52; m = m == 23 ? 31 : m + 1) {
        SCOPED_TRACE(m);
        const TZL_MRVFP_LOG_SHAPE sh = tzl_mrvfp_log_shape(11, m);
        const int v = sh.a;
        for (int j = 0; j < 32; ++j) {
            const unsigned r = tzl_mrvfp_log_inverse_word(j);
            ASSERT_EQ(r, j < 16 ? (1024 + 31 + j) / (32 + j) : (2048 + 31 + j) / (32 + j));
            ASSERT_TRUE(tzl_mrvfp_log_table0_word(v, j) == rule_word(32, r, v)) << j;
        }
        EXPECT_TRUE(tzl_mrvfp_log_table0_word(v, 0) == 0 && tzl_mrvfp_log_table0_word(v, 1) == 0);
        for (int stage = 1; stage <= sh.k; ++stage) {
            const int p = sh.p[static_cast<size_t>(stage - 1)];
            for (int a = 0; a < 16; ++a) {
                const unsigned long d = a == 0 ? 0 : (p == 4 && a >= 8) ? 2 * a - 2 : 2 * a - 1;
                const unsigned long scale = 1ul << (p + 5);
                const U word = tzl_mrvfp_log_stage_word(v, p, a);
                ASSERT_TRUE(word == rule_word(scale, scale - d, v)) << stage << " " << a;
                ASSERT_TRUE((word >> (v - p)) == 0) << stage << " " << a;
            }
        }
    }
}

// round(ln 2 * 2^n) in 256 bits, as n binary digits.
std::string exact_ln2_digits(int n)
{
    mpfr_t v;
    mpfr_init2(v, 256);
    mpfr_const_log2(v, MPFR_RNDN);
    mpfr_mul_2si(v, v, n, MPFR_RNDN);
    mpfr_round(v, v);
    mpfr_exp_t exponent = 0;
    char *text = mpfr_get_str(nullptr, &exponent, 2, 0, v, MPFR_RNDN);
    std::string digits = std::string(text).substr(0, static_cast<size_t>(n));
    mpfr_free_str(text);
    mpfr_clear(v);
    return digits;
}

TEST_F(MrvfpLog, Log2ConstantIsTheRoundedLogarithmOfTwo)
{
    TZL_MRVFP_LOG gen;
    EXPECT_EQ(gen.const_log2(23, 4), "101100010111001000011000000");
    for (int n = 0; n <= 64; ++n) {
        const bool defined = n == 27 || (n >= 36 && n <= 57);
        EXPECT_EQ(gen.const_log2(n - 5, 5), defined ? exact_ln2_digits(n) : std::string()) << n;
        EXPECT_EQ(gen.const_log2(n, 0), gen.const_log2(n - 5, 5)) << n;
    }
    EXPECT_EQ(gen.const_log2(52, 5).size(), 57u);
    EXPECT_EQ(gen.power(2, 0), 1u);
    EXPECT_EQ(gen.power(3, 4), 81u);
}

// The special inputs of the model, as the unit gives them.
TEST(MrvfpLogModel, GivesTheSpecialValues)
{
    struct CASE {
        std::uint32_t in, out;
        bool nan, zero;
    };
    const CASE cases[] = {
        {0x3F800000u, 0x00000000u, false, true},   // +1 -> +0
        {0x00000000u, 0xFF800000u, false, false},  // +0 -> -infinity
        {0x00000123u, 0xFF800000u, false, false},  // denormal -> -infinity
        {0x80000000u, 0xFF800000u, false, false},  // -0 -> -infinity
        {0x80000123u, 0xFF800000u, false, false},  // negative denormal -> -infinity
        {0xBF800000u, 0x7FC00000u, true, false},   // -1 -> NaN of sign 0
        {0x7F800000u, 0x7F800000u, false, false},  // +infinity -> +infinity
        {0xFF800000u, 0xFFC00000u, true, false},   // -infinity -> NaN
        {0x7FC00001u, 0xFFC00000u, true, false},   // NaN -> NaN
        {0xC0000000u, 0xFFC00000u, true, false},   // -2 -> NaN
        {0x40000000u, 0x3F317218u, false, false},  // 2 -> ln 2
    };
    for (const CASE &c : cases) {
        const log_model::OUTPUT out = log_model::evaluate(c.in, 8, 23);
        EXPECT_EQ(out.result, c.out) << std::hex << c.in;
        EXPECT_EQ(out.nan, c.nan) << std::hex << c.in;
        EXPECT_EQ(out.zero, c.zero) << std::hex << c.in;
    }
}

// The correctly rounded ln(x) of a positive finite word of format (e, m),
// as a word (exponents stay inside the format for these inputs).
std::uint64_t exact_log_word(std::uint64_t x, int e, int m)
{
    const std::uint64_t bias = (std::uint64_t(1) << (e - 1)) - 1;
    const long long exponent = static_cast<long long>((x >> m) & ((std::uint64_t(1) << e) - 1)) -
                               static_cast<long long>(bias);
    mpfr_t v;
    mpfr_init2(v, 256);
    mpfr_set_uj(v, (x & ((std::uint64_t(1) << m) - 1)) | (std::uint64_t(1) << m), MPFR_RNDN);
    mpfr_mul_2si(v, v, exponent - m, MPFR_RNDN);
    mpfr_log(v, v, MPFR_RNDN);
    mpfr_prec_round(v, m + 1, MPFR_RNDN);
    const bool negative = mpfr_sgn(v) < 0;
    mpfr_abs(v, v, MPFR_RNDN);
    const long long ex = mpfr_get_exp(v) - 1;  // v = 1.f * 2^ex
    mpfr_mul_2si(v, v, m - ex, MPFR_RNDN);
    const std::uint64_t significand = mpfr_get_uj(v, MPFR_RNDN);
    mpfr_clear(v);
    return (std::uint64_t(negative) << (e + m)) | (static_cast<std::uint64_t>(ex + static_cast<long long>(bias)) << m) |
           (significand & ((std::uint64_t(1) << m) - 1));
}

// The largest distance in units in the last place between the model and
// the correctly rounded logarithm over random positive finite inputs and
// inputs near 1 (both paths).
long long largest_error(int e, int m, int samples)
{
    std::mt19937_64 rng(static_cast<std::uint64_t>(m));
    const std::uint64_t bias = (std::uint64_t(1) << (e - 1)) - 1, ones = (std::uint64_t(1) << e) - 1;
    const std::uint64_t man_mask = (std::uint64_t(1) << m) - 1;
    long long worst = 0;
    for (int i = -8; i < samples; ++i) {
        std::uint64_t x;
        if (i < 0) {
            // The closest words to 1 on both sides.
            const std::uint64_t k = static_cast<std::uint64_t>(-i) / 2;
            x = i % 2 ? (bias << m) | (k + 1) : ((bias - 1) << m) | (man_mask - k);
        } else if (i % 2 == 0) {
            x = ((1 + rng() % (ones - 1)) << m) | (rng() & man_mask);
        } else {
            // Within 2^-j of 1 on either side.
            const int j = 1 + static_cast<int>(rng() % static_cast<std::uint64_t>(m - 1));
            const std::uint64_t f = rng() & (man_mask >> j);
            x = rng() & 1 ? (bias << m) | f : ((bias - 1) << m) | (man_mask - f);
        }
        if (((x >> m) & ones) == bias && (x & man_mask) == 0)
            continue;  // exactly 1 gives +0
        const std::uint64_t got = log_model::evaluate(x, e, m).result;
        const std::uint64_t want = exact_log_word(x, e, m);
        if ((got >> (e + m)) != (want >> (e + m))) {
            ADD_FAILURE() << "sign of " << std::hex << x;
            return 1000;
        }
        const long long d = static_cast<long long>(got) - static_cast<long long>(want);
        worst = std::max(worst, d < 0 ? -d : d);
    }
    return worst;
}

// The measured worst errors per format over fixed samples, pinned.
TEST(MrvfpLogModel, StaysWithinTheMeasuredErrorOfTheCorrectlyRoundedLogarithm)
{
    struct CASE {
        int e, m;
        long long bound;
    };
    for (const CASE &c : {CASE{8, 23, 1}, CASE{11, 31, 1}, CASE{11, 33, 1}, CASE{11, 40, 1}, CASE{11, 52, 1},
                          CASE{11, 32, 1}, CASE{31, 32, 1}}) {
        const long long worst = largest_error(c.e, c.m, 5000);
        std::printf("format (%d, %d): largest error %lld ulp\n", c.e, c.m, worst);
        EXPECT_LE(worst, c.bound) << c.m;
    }
}

// Only a Korvel V family marks the unit as not writable in MHDL.
TEST_F(MrvfpLog, KorvelVRefusesMhdl)
{
    for (const char *family : {"Korvel V", "Korvel"}) {
        CHECKED gen;
        gen.DEVICE_FAMILY = family;
        gen.customize_declaration_from_parameters();
        EXPECT_EQ(gen.is_mhdl_unsupported(), std::string(family) == "Korvel V") << family;
    }
}

// A range reduction with PIPELINE "off" writes its module and no netlist.
TEST_F(MrvfpLog, RangeReductionOffBuildsNothing)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_LOG_RR_BLOCK gen;
    const std::string text = generate_top(gen, dir, "rr.v", "PIPELINE=off,WIDTH_Y0=25,WIDTH_ALMOSTLOG=39,WIDTH_Z=26",
                                          {"a0_in", "y0_in", "almostlog", "z"});
    EXPECT_EQ(gen.generator_result(), 0) << text;
    EXPECT_NE(text.find("endmodule //rr"), std::string::npos) << text;
    EXPECT_EQ(text.find("mult0"), std::string::npos) << text;
    EXPECT_EQ(text.find("always"), std::string::npos) << text;
}

// The text of the instance named name: from its name to the end of its
// port connections.
std::string instance_text(const std::string &text, const std::string &name)
{
    const size_t at = text.find("   " + name + "\n");
    if (at == std::string::npos)
        return std::string();
    return text.substr(at, text.find(");", at) - at);
}

// Without the flag ports nothing drives them; without clk_en and aclr the
// two pipelined adders of the paths get no enable and no clear.
TEST_F(MrvfpLog, UnusedFlagsAndEnablesAreLeftOut)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_LOG gen;
    const std::string text = generate_top(gen, dir, "log.v", "DEVICE_FAMILY=Korvel", {"data", "result", "clock"});
    ASSERT_EQ(gen.generator_result(), 0) << text;
    EXPECT_EQ(text.find("output   nan"), std::string::npos);
    EXPECT_EQ(text.find("output   zero"), std::string::npos);
    for (const char *name : {"addsub1", "addsub2"}) {
        const std::string instance = instance_text(text, name);
        ASSERT_FALSE(instance.empty()) << name;
        EXPECT_NE(instance.find(".clock("), std::string::npos) << instance;
        EXPECT_EQ(instance.find(".clken("), std::string::npos) << instance;
        EXPECT_EQ(instance.find(".aclr("), std::string::npos) << instance;
    }
    // The carry-select adders are clocked whatever is used.
    EXPECT_NE(instance_text(text, "add2").find(".clken("), std::string::npos);
}

TEST(MrvfpLogPlugin, ExportsTheInterfaceTheVersionFunctionAndTheClass)
{
    EXPECT_EQ(missing_exports(MRVFP_LOG_PLUGIN, {"get_tzl_mrvfp_log_version", "_ZN13TZL_MRVFP_LOGC2EP13NBL_GENERATORPKci"}),
              std::vector<std::string>{});
    NBL_VERSION_MAP versions;
    get_tzl_mrvfp_log_version(versions);
    EXPECT_EQ(versions["tzl_mrvfp_log"], "2017:12:04:11:08:00:PN");
    for (const char *library : {"tzl_mrvbarrel_shift", "tzl_mrvpriority_encoder", "tzl_mrvsquare", "tzl_lpm_add_sub",
                                "tzl_lpm_compare", "tzl_lpm_mult", "tzl_lpm_mux", "tzl_nbl"})
        EXPECT_NE(versions.find(library), versions.end()) << library;
    NBL_VERSION_MAP through_class, through_block;
    TZL_MRVFP_LOG gen;
    gen.get_version(through_class);
    EXPECT_EQ(through_class, versions);
    TZL_MRVFP_LOG_CSA adder;
    adder.get_version(through_block);
    EXPECT_EQ(through_block, versions);
}

// The host refuses a latency that is not the format's with result 1 and
// the error file.
TEST(MrvfpLogPlugin, HostRefusesAnotherFormatsLatency)
{
    hdl_testing::ScratchDir dir;
    std::string file = dir.file("log_host.v");
    int status = 0;
    std::string output = run_command(std::string(HOST_PROGRAM) + " " + MRVFP_LOG_PLUGIN +
                                         " \"WIDTH_EXP=11,WIDTH_MAN=52,PIPELINE=25,DEVICE_FAMILY=Korvel,TZL_FILE=" +
                                         file + "\" clock data result 2>&1",
                                     status);
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("the value of the PIPELINE parameter is 25"), std::string::npos) << output;
    EXPECT_NE(read_text(file).find("ERROR FILE"), std::string::npos);
}

}  // namespace
