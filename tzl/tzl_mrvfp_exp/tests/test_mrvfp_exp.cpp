// The exponential's frame: the rule check and its messages, the register
// and constant helpers, the tables against their exact values, the model
// against the correctly rounded exponential, the plug-in's exports and the
// host.
#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exp_model.h"
#include "generator_rows.h"
#include "generator_testing.h"
#include "nbl_range.h"
#include "tzl_mrvfp_exp.h"

namespace {

// The helpers below rebuild the expected messages as text, a slash and an identifier. They are
// compared as whole strings, so spelling and punctuation count. Their order follows the order in
// which the rows expect the messages.
const std::string PREFIX = "ERROR: In the mrvfp_exp paramodule, the value of the ";

std::string total(int e, int m)
{
    return PREFIX + "WIDTH_EXP parameter is " + std::to_string(e) + " and the value of the WIDTH_MAN parameter is " +
           std::to_string(m) +
           ". However, the value of [WIDTH_EXP + WIDTH_MAN] must be less than 64./ETZL_MRVFP_EXP_EXCEED_TOTAL_WIDTH";
}
std::string min_exp(int e)
{
    return PREFIX + "WIDTH_EXP parameter is " + std::to_string(e) +
           ". The value of the WIDTH_EXP parameter must be at least 8./ETZL_MRVFP_EXP_BELOW_MININUM_WIDTH_EXP";
}
std::string min_man(int m)
{
    return PREFIX + "WIDTH_MAN parameter is " + std::to_string(m) +
           ". The value of the WIDTH_MAN parameter must be at least 23./ETZL_MRVFP_EXP_BELOW_MININUM_WIDTH_MAN";
}
std::string single_exp(int e)
{
    return "ERROR: WIDTH_EXP parameter of mrvfp_exp paramodule has value " + std::to_string(e) +
           ". However, the WIDTH_EXP parameter value must be 8 and the WIDTH_MAN parameter value must be 23 for a "
           "single precision floating point format./ETZL_MRVFP_EXP_INCORRECT_SINGLE_PRECISION_WIDTH_EXP";
}
std::string single_man(int m)
{
    return "ERROR: WIDTH_MAN parameter of mrvfp_exp paramodule has value " + std::to_string(m) +
           ". However, the WIDTH_MAN parameter value must be 23 and the WIDTH_EXP parameter value must be 8 for a "
           "single precision floating point format./ETZL_MRVFP_EXP_INCORRECT_SINGLE_PRECISION_WIDTH_MAN";
}
std::string exp_man(int e, int m)
{
    return PREFIX + "WIDTH_EXP parameter is " + std::to_string(e) +
           ". But, the value of the WIDTH_EXP parameter must be less than the value of the WIDTH_MAN parameter, "
           "which is " +
           std::to_string(m) + "./ETZL_MRVFP_EXP_INCORRECT_WIDTH_EXP_WIDTH_MAN";
}
// The first argument is the latency the unit demands, not the one it was given; the rows use 17
// for 23 mantissa bits, 22 for 24 and 30, and 25 for 52.
std::string pipeline(int required, int m)
{
    return "ERROR: In the mrvfp_exp paramodule, the value of the PIPELINE parameter for mantissa width " +
           std::to_string(m) + " must be " + std::to_string(required) + "/ETZL_MRVFP_EXP_INVALID_PIPELINE_VALUE";
}

using RULE_CASE = FP_RULE_CASE;

// Each row holds a name, the exponent width, the mantissa width, the pipeline and the expected
// messages. Several rows sit on a limit: 12 + 52 = 64 is already too wide, and 31 with 31 fails
// because the exponent must be strictly narrower. With 8 and 24 both single-precision messages
// appear, although the exponent width is the right one, because the pair as a whole is judged. The
// last row breaks four rules at once and shows that an early failure does not stop the later
// checks.
const RULE_CASE RULE_CASES[] = {
    {"single_p18", 8, 23, 18, {pipeline(17, 23)}},
    {"double_p22", 11, 52, 22, {pipeline(25, 52)}},
    {"e11_m30", 11, 30, 22, {single_man(30)}},
    {"e10_m40", 10, 40, 25, {single_exp(10)}},
    {"e8_m24_p17", 8, 24, 17, {single_exp(8), single_man(24), pipeline(22, 24)}},
    {"e8_m24_p22", 8, 24, 22, {single_exp(8), single_man(24)}},
    {"e12_m52", 12, 52, 25, {total(12, 52)}},
    {"e8_m22", 8, 22, 17, {min_man(22), single_exp(8), single_man(22)}},
    {"e7_m40", 7, 40, 25, {min_exp(7), single_exp(7)}},
    {"e31_m31", 31, 31, 22, {exp_man(31, 31)}},
    {"e40_m30", 40, 30, 1, {total(40, 30), single_man(30), exp_man(40, 30), pipeline(22, 30)}},
};

// The parameterised fixture; its rows come from RULE_CASES, and a new row needs no new test code.
class MrvfpExpRules : public GeneratorRowTest<RULE_CASE> {};

// Every rule runs, in order; a failure writes the error file and builds
// nothing.
TEST_P(MrvfpExpRules, PostsTheMessagesOfTheFailedRulesInOrder)
{
    const RULE_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = std::make_unique<TZL_MRVFP_EXP>(nullptr, "", 0);
    const std::string text = fp_rule_parameters(c.e, c.m, c.p);
    const std::string hdl = generate_top(*gen, dir, "exp.v", text, {"data", "result", "clock"});
    // The whole list is compared, so an additional message or a changed order fails as well as a
    // missing one.
    EXPECT_EQ(messages_of(*gen, true), c.expected);
    expect_rules_refused(*gen, hdl, {"assign"});
}

INSTANTIATE_TEST_SUITE_P(Cases, MrvfpExpRules, ::testing::ValuesIn(RULE_CASES), RowName());

// Using declarations in a struct make the named members public, so the tests can call the helpers
// directly without running a whole generation.
struct OPEN : TZL_MRVFP_EXP {
    using TZL_MRVFP_EXP::factorial;
    using TZL_MRVFP_EXP::get_recip;
    using TZL_MRVFP_EXP::perform_error_check;
    using TZL_MRVFP_EXP::pipeline_reg;
    using TZL_MRVFP_EXP::power;
    using TZL_MRVFP_EXP::power_nbl_uint;
    using NBL_GENERATOR::is_mhdl_unsupported;
};

class MrvfpExp : public ::testing::Test {
protected:
    // The error count is shared by the whole process, so it is cleared after each test to keep one
    // test's messages from affecting the next.
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

// The legal formats with their only latency pass.
TEST_F(MrvfpExp, LegalFormatsPassWithTheirLatency)
{
    struct F {
        int e, m, p;
    };
    // The formats stand on both sides of the limits: 38 mantissa bits still take 22 cycles and 39
    // take 25, 31 is one more than the width refused in the rule rows, and 20 + 43 = 63 is the
    // largest permitted sum.
    for (const F &f : {F{8, 23, 17}, F{11, 31, 22}, F{11, 38, 22}, F{11, 39, 25}, F{11, 52, 25}, F{20, 43, 25}}) {
        OPEN gen;
        gen.WIDTH_EXP = f.e;
        gen.WIDTH_MAN = f.m;
        gen.PIPELINE = f.p;
        EXPECT_TRUE(gen.perform_error_check()) << f.e << "/" << f.m;
        EXPECT_TRUE(messages_of(gen).empty());
    }
}

TEST_F(MrvfpExp, KorvelVRefusesMhdl)
{
    // The plain family is the control: it shows that the refusal depends on the full family name
    // and not on its common beginning.
    for (const char *family : {"Korvel V", "Korvel"}) {
        OPEN gen;
        gen.DEVICE_FAMILY = family;
        gen.customize_declaration_from_parameters();
        EXPECT_EQ(gen.is_mhdl_unsupported(), std::string(family) == "Korvel V") << family;
    }
}

// The value of an MLIB_UINTEGER as a GMP integer.
void to_mpz(mpz_t out, const MLIB_UINTEGER &v) { mpz_set_str(out, v.as_hex_string(), 16); }

// get_recip is floor(2^(w-1) / k!) for k = 2 to 21 and every width to 71,
// 0 otherwise; power_nbl_uint is the exact power cut to its width.
TEST_F(MrvfpExp, ReciprocalFactorialsAndPowersAreExact)
{
    OPEN gen;
    mpz_t want, got, f;
    mpz_inits(want, got, f, nullptr);
    // The range runs past both ends of 2 to 21 on purpose, so that the zero results for 0, 1, 22
    // and 23 are covered too.
    for (int k = 0; k <= 23; ++k)
        for (int w = 2; w <= 71; ++w) {
            const MLIB_UINTEGER r = gen.get_recip(k, w);
            // The numeric comparison below would not notice a wrong width, so it is checked on its
            // own.
            ASSERT_EQ(r.width(), static_cast<unsigned>(w));
            to_mpz(got, r);
            if (k >= 2 && k <= 21) {
                mpz_fac_ui(f, static_cast<unsigned long>(k));
                mpz_set_ui(want, 1);
                // The result has w - 1 fraction bits below one integer bit. With k = 3 and w = 4
                // this is floor(8 / 6) = 1.
                mpz_mul_2exp(want, want, static_cast<mp_bitcnt_t>(w - 1));
                mpz_fdiv_q(want, want, f);
            } else {
                mpz_set_ui(want, 0);
            }
            ASSERT_EQ(mpz_cmp(got, want), 0) << "k " << k << " width " << w;
        }
    // The string keeps its leading zeros and has 71 digits: the integer bit, then 1/6 in binary.
    EXPECT_STREQ(gen.get_recip(3, 71).as_bin_string(),
                 "00010101010101010101010101010101010101010101010101010101010101010101010");
    // 1/2! with 60 fraction bits is 2^60 / 2 = 2^59.
    MLIB_UINTEGER half(1, 61);
    half <<= 59;
    EXPECT_EQ(gen.get_recip(2, 61), half);
    for (int l = 0; l <= 20; ++l) {
        MLIB_UINTEGER base(0, 70);
        base.set_value_from_hex_string("2C5C85FDF473DE6AF");  // about ln 2 * 2^66
        // The base fits in 70 bits, so its power l fits in 70 * l bits and the width asked for
        // cuts nothing off. The comparison with GMP is therefore exact.
        const MLIB_UINTEGER p = gen.power_nbl_uint(base, l, 70 * (l + 1));
        to_mpz(got, p);
        to_mpz(f, base);
        mpz_pow_ui(want, f, static_cast<unsigned long>(l));
        ASSERT_EQ(mpz_cmp(got, want), 0) << l;
    }
    // The opposite case, where the width does cut: 27 does not fit in 4 bits and leaves 11.
    EXPECT_EQ(gen.power_nbl_uint(MLIB_UINTEGER(3, 4), 3, 4), MLIB_UINTEGER(27 % 16, 4));
    mpz_clears(want, got, f, nullptr);
    EXPECT_EQ(gen.power(3, 4), 81u);
    EXPECT_EQ(gen.power(5, 0), 1u);
    // 12! is the largest factorial below 2^32.
    EXPECT_EQ(gen.factorial(12), 479001600u);
    EXPECT_EQ(gen.factorial(0), 1u);
    EXPECT_TRUE(gen.pipeline_reg("any", 3));
}

// A probe that runs pipe_loop from data bit 0 to result bit 0.
struct LOOP_PROBE : TZL_MRVFP_EXP {
    int count = 0;
    void rtl_body(std::ostream &out) override
    {
        NBL_WIRE *delayed = new NBL_WIRE(this, "delayed", 0);
        pipe_loop("probe", count, data[0], *delayed);
        result[0] = *delayed;
        // The other 31 result bits are driven to zero, so that the whole output word has a defined
        // value for the model to match.
        result.range(31, 1) = 0;
        dump_hdl(out);
    }
};

TEST_F(MrvfpExp, PipeLoopBuildsCountFlipFlopsOrNone)
{
    // Zero is the special case: data must pass straight through, with no register instance at all.
    // One and three cover a single stage and a chain.
    for (int count : {0, 1, 3}) {
        hdl_testing::ScratchDir dir;
        LOOP_PROBE gen;
        gen.count = count;
        const std::string text =
            generate_top(gen, dir, "loop.v", "DEVICE_FAMILY=Korvel", {"clock", "clk_en", "aclr", "data", "result"});
        ASSERT_EQ(gen.generator_result(), 0) << text;
        const std::string name = "probe_" + std::to_string(count) + "_pipes";
        // Two searches are made: the first shows that no probe register of any length exists for a
        // count of 0, the second that the length in the name is the count.
        EXPECT_EQ(text.find("probe_") != std::string::npos, count > 0) << text;
        EXPECT_EQ(text.find(name) != std::string::npos, count > 0) << text;
        hdl_testing::OperatorTest t;
        t.design.top = "loop";
        t.design.inputs = {hdl_testing::Port::vec("data", 32)};
        t.design.outputs = {hdl_testing::Port::vec("result", 32)};
        // Without stages there is no clock to name and no latency to wait for, so the check runs
        // on the design as combinational logic. The enable and clear names passed below are empty
        // for the same reason.
        if (count) {
            t.design.clock = "clock";
            t.design.latency = static_cast<unsigned>(count);
        }
        // The model returns data bit 0 alone, in line with the constant zeros above it.
        t.model = [](const std::vector<hdl_testing::Bits> &in) {
            return std::vector<hdl_testing::Bits>{hdl_testing::Bits(32, in[0].to_u64() & 1)};
        };
        t.random_vectors = 50;
        check_pipelined_file(t, dir, "loop.v", count ? "clk_en" : "", count ? "aclr" : "");
    }
}

// e^t, halved when 2 or more, or e^t - 1, with t = k 2^-(n A), times
// 2^(M+8), in 300 bits.
void exact_entry(mpfr_t v, int m, int a, int n, int k)
{
    mpfr_set_ui(v, static_cast<unsigned long>(k), MPFR_RNDN);
    mpfr_mul_2si(v, v, -(n * a), MPFR_RNDN);
    mpfr_exp(v, v, MPFR_RNDN);
    if (mpfr_cmp_ui(v, 2) >= 0)
        mpfr_div_2ui(v, v, 1, MPFR_RNDN);
    if (n != 1)
        mpfr_sub_ui(v, v, 1, MPFR_RNDN);
    mpfr_mul_2si(v, v, m + 8, MPFR_RNDN);
}

// The series of the wide path redone with exact integers.
void series_entry(mpz_t s, int m, int a, int n, int k)
{
    // f counts the fraction bits, ten more than an entry has, and g adds one integer bit.
    const int f = m + 18, g = m + 19;
    mpz_t t, u, r, modulus, fact;
    mpz_inits(t, u, r, modulus, fact, nullptr);
    mpz_set_ui(modulus, 1);
    mpz_mul_2exp(modulus, modulus, static_cast<mp_bitcnt_t>(g));
    mpz_set_ui(s, 1);
    mpz_mul_2exp(s, s, static_cast<mp_bitcnt_t>(f));
    mpz_set_ui(t, static_cast<unsigned long>(k));
    // t is k * 2^-(n a) in the same format; the exponent stays positive because n * a is at most
    // 27 for 52 mantissa bits.
    mpz_mul_2exp(t, t, static_cast<mp_bitcnt_t>(f - n * a));
    mpz_add(s, s, t);
    mpz_pow_ui(u, t, 2);
    // The square has 2 f fraction bits; shifting by g = f + 1 instead of f also divides by 2!.
    mpz_fdiv_q_2exp(u, u, static_cast<mp_bitcnt_t>(g));
    mpz_add(s, s, u);
    for (int l = 3; l <= 20; ++l) {
        mpz_pow_ui(u, t, static_cast<unsigned long>(l));
        // Leaves f - l + 1 fraction bits. The reciprocal factorial below adds f more, and the
        // shift by g - l then brings the product back to f.
        mpz_fdiv_q_2exp(u, u, static_cast<mp_bitcnt_t>((l - 1) * g));
        mpz_fac_ui(fact, static_cast<unsigned long>(l));
        mpz_set_ui(r, 1);
        mpz_mul_2exp(r, r, static_cast<mp_bitcnt_t>(g - 1));
        mpz_fdiv_q(r, r, fact);
        mpz_mul(u, u, r);
        mpz_fdiv_q_2exp(u, u, static_cast<mp_bitcnt_t>(g - l));
        mpz_add(s, s, u);
    }
    // Keeps one integer bit, so a sum of 2 or more loses its 2 here.
    mpz_mod(s, s, modulus);
    // The wide path starts at 42 mantissa bits, where the address width is 8 or 9, so two
    // thresholds are enough.
    const bool halved = n == 1 && ((a == 9 && k >= 355) || (a == 8 && k >= 178));
    // Ten bits come off to reach m + 8 fraction bits, or eleven to halve as well. In the halved
    // case the lost 2 is worth 1.0 after the division, and that is added back: 2.5 becomes 0.5,
    // then 0.25, then 1.25.
    mpz_fdiv_q_2exp(s, s, halved ? 11 : 10);
    if (halved) {
        mpz_set_ui(u, 1);
        mpz_mul_2exp(u, u, static_cast<mp_bitcnt_t>(m + 8));
        mpz_add(s, s, u);
    }
    mpz_clears(t, u, r, modulus, fact, nullptr);
}

// Every entry of the tables of four formats equals its rule (the double
// steps or the integer series) and lies within about one unit of its exact
// value.
TEST(MrvfpExpTables, EntriesFollowTheirRulesAndStayWithinOneUnit)
{
    // 41 and 42 lie on the two sides of the switch from double arithmetic to the integer series;
    // 23 and 52 are single and double precision.
    for (int m : {23, 41, 42, 52}) {
        const int a = static_cast<int>(std::ceil((m + 2) / 6.0));
        const bool wide = m + 9 >= 51;
        mpfr_t v, diff;
        mpfr_inits2(300, v, diff, nullptr);
        mpz_t s, got;
        mpz_inits(s, got, nullptr);
        for (int n = 1; n <= 3; ++n) {
            // Tables two and three hold e^t - 1 with t below 2^-((n-1) a), so their leading zeros
            // are not stored. For 23 mantissa bits the widths are 32, 26 and 21.
            const int w = n == 1 ? m + 9 : m + 8 - (n - 1) * a;
            const std::vector<MLIB_UINTEGER> entries = TZL_MRVFP_EXP::table_entries(m, n);
            ASSERT_EQ(entries.size(), std::size_t(1) << a);
            for (int k = 0; k < (1 << a); ++k) {
                const MLIB_UINTEGER &entry = entries[static_cast<std::size_t>(k)];
                ASSERT_EQ(entry.width(), static_cast<unsigned>(w));
                to_mpz(got, entry);
                if (wide) {
                    series_entry(s, m, a, n, k);
                    // The series includes the leading 1.0, which tables two and three leave out.
                    // Keeping w bits removes it there and changes nothing in table one.
                    mpz_fdiv_r_2exp(s, s, static_cast<mp_bitcnt_t>(w));
                    ASSERT_EQ(mpz_cmp(got, s), 0) << "m " << m << " table " << n << " entry " << k;
                } else {
                    // These are the generator's own double steps, so the last bits agree by
                    // repeating the same operations, not by being exact.
                    double dv = std::exp(k * std::pow(2.0, -(n * a)));
                    if (dv >= 2)
                        dv *= 0.5;
                    if (n != 1)
                        dv -= 1;
                    const double steps = std::floor(dv * std::pow(2.0, m + 8));
                    // Entries on this path have at most 50 bits, so the conversion to double loses
                    // nothing.
                    ASSERT_EQ(mpz_get_d(got), steps) << "m " << m << " table " << n << " entry " << k;
                }
                // The equality above shows that the rule is followed; this second check shows that
                // the rule itself is accurate.
                exact_entry(v, m, a, n, k);
                mpfr_set_z(diff, got, MPFR_RNDN);
                mpfr_sub(diff, diff, v, MPFR_RNDN);
                mpfr_abs(diff, diff, MPFR_RNDN);
                // The floor of the series falls up to 20 truncations (2^-10
                // units each) below the floor of the exact value.
                ASSERT_LT(mpfr_cmp_d(diff, 1.0 + 1.0 / 32), 0) << mpfr_get_d(diff, MPFR_RNDN) << " m " << m << " table " << n << " entry " << k;
            }
        }
        // Entry 0: 1.0 in table one, 0 in the others; table one halves from
        // ceil(ln 2 2^A) on.
        EXPECT_EQ(TZL_MRVFP_EXP::table_entries(m, 2)[0], 0u);
        EXPECT_EQ(TZL_MRVFP_EXP::table_entries(m, 3)[0], 0u);
        const std::vector<MLIB_UINTEGER> one = TZL_MRVFP_EXP::table_entries(m, 1);
        MLIB_UINTEGER unit(1, static_cast<unsigned>(m + 9));
        unit <<= static_cast<unsigned>(m + 8);
        EXPECT_EQ(one[0], unit);
        // For a = 5 this is ceil(22.18) = 23. Entry 22 is still 1.989, and entry 23 drops to
        // 1.026, so the fall between the two neighbours marks the place where halving begins.
        const int halve_from = static_cast<int>(std::ceil(std::log(2.0) * (1 << a)));
        EXPECT_GE(one[static_cast<std::size_t>(halve_from - 1)], unit);
        EXPECT_LT(one[static_cast<std::size_t>(halve_from)], one[static_cast<std::size_t>(halve_from - 1)]);
        mpz_clears(s, got, nullptr);
        mpfr_clears(v, diff, nullptr);
    }
}

// The word of format (e, m) nearest to e^x, rounded once to m + 1 bits;
// false when the result lies outside the normal range.
bool correctly_rounded(int e, int m, std::uint64_t x, std::uint64_t &word)
{
    const long bias = (1L << (e - 1)) - 1;
    const std::uint64_t expf = (x >> m) & exp_model::mask(e);
    const std::uint64_t frac = x & exp_model::mask(m);
    mpfr_t v, y;
    // 128 bits hold the operand exactly, and y has just the m + 1 bits of the result, so mpfr_exp
    // rounds once and no double rounding can creep in.
    mpfr_init2(v, 128);
    mpfr_init2(y, m + 1);
    mpfr_set_ui(v, static_cast<unsigned long>(frac), MPFR_RNDN);
    mpfr_mul_2si(v, v, -m, MPFR_RNDN);
    mpfr_add_ui(v, v, 1, MPFR_RNDN);
    mpfr_mul_2si(v, v, static_cast<long>(expf) - bias, MPFR_RNDN);
    if ((x >> (e + m)) & 1)
        mpfr_neg(v, v, MPFR_RNDN);
    mpfr_exp(y, v, MPFR_RNDN);
    // MPFR puts the significand between 1/2 and 1, IEEE formats between 1 and 2, hence the
    // difference of one.
    const long exponent = mpfr_get_exp(y) - 1;
    bool normal = false;
    // Exponent field 0 and the all-ones field are reserved, so normal results run from 1 to 2^e -
    // 2.
    if (mpfr_number_p(y) && !mpfr_zero_p(y) && exponent + bias >= 1 && exponent + bias <= (1L << e) - 2) {
        mpz_t z;
        mpz_init(z);
        mpfr_get_z_2exp(z, y);
        const std::uint64_t significand = mpz_get_ui(z);
        mpz_clear(z);
        // The significand has m + 1 bits, and the mask drops its leading one, which the format
        // does not store.
        word = (static_cast<std::uint64_t>(exponent + bias) << m) | (significand & exp_model::mask(m));
        normal = true;
    }
    mpfr_clears(v, y, nullptr);
    return normal;
}

// A random operand of format (e, m) with a result in or near the normal
// range: magnitudes from 2^-(m+8) to 2^(e-1).
std::uint64_t random_operand(int e, int m, std::mt19937_64 &rng)
{
    const std::uint64_t bias = exp_model::mask(e - 1);
    const std::uint64_t low = bias - static_cast<std::uint64_t>(m + 8);
    // In single precision the field runs from 96 to 133, that is from 2^-31 to just below 2^7. The
    // top is the largest exponent that the unit does not reject outright.
    const std::uint64_t expf = low + rng() % static_cast<std::uint64_t>(m + 8 + e - 1);
    return ((rng() & 1) << (e + m)) | (expf << m) | (rng() & exp_model::mask(m));
}

// The model's worst distance in units in the last place from the correctly
// rounded exponential over random operands with normal results, pinned per
// format; results that the unit flags are left to the flag tests.
TEST(MrvfpExpModel, StaysWithinTheMeasuredErrorOfTheCorrectlyRoundedExponential)
{
    struct F {
        int e, m;
        long long bound;
    };
    for (const F &f : {F{8, 23, 1}, F{11, 31, 1}, F{11, 41, 1}, F{11, 42, 1}, F{11, 52, 1}}) {
        const exp_model::Unit unit(f.e, f.m);
        // A fixed seed for each format keeps a run repeatable.
        std::mt19937_64 rng(static_cast<std::uint64_t>(f.m));
        long long worst = 0;
        int compared = 0;
        for (int i = 0; i < 60000; ++i) {
            const std::uint64_t x = random_operand(f.e, f.m, rng);
            std::uint64_t want = 0;
            const exp_model::Output out = unit.evaluate(x);
            if (!correctly_rounded(f.e, f.m, x, want) || out.overflow || out.underflow)
                continue;
            // Neighbouring positive floating-point numbers have neighbouring words, so the integer
            // difference counts units in the last place even across a power of two.
            const long long d = static_cast<long long>(out.result) - static_cast<long long>(want);
            worst = std::max(worst, d < 0 ? -d : d);
            ++compared;
        }
        std::printf("format (%d, %d): largest error %lld ulp over %d operands\n", f.e, f.m, worst, compared);
        // Skipped operands do not count, so this makes sure that the bound was tested on more than
        // half of the draws and not on a nearly empty set.
        EXPECT_GT(compared, 30000);
        EXPECT_LE(worst, f.bound) << f.m;
    }
}

// The fields are not masked, so expf and frac must already fit in e and m bits.
std::uint64_t word(int e, int m, bool negative, std::uint64_t expf, std::uint64_t frac)
{
    return (std::uint64_t(negative) << (e + m)) | (expf << m) | frac;
}

// The special operands give the results and flags of the unit's table.
TEST(MrvfpExpModel, SpecialOperandsGiveTheirResultsAndFlags)
{
    for (int m : {23, 52}) {
        const int e = m == 23 ? 8 : 11;
        const exp_model::Unit unit(e, m);
        const std::uint64_t bias = exp_model::mask(e - 1), ones = exp_model::mask(e);
        const std::uint64_t one = bias << m, infinity = ones << m, qnan = infinity | (std::uint64_t(1) << (m - 1));
        struct CASE {
            std::uint64_t x, result;
            bool nan, overflow, underflow, zero;
        };
        // The second zero-like row is a denormal, which the unit treats as zero and answers with
        // 1.0 and no flag. The field bias - m - 7 is the first one below the shifter's range: the
        // result is 1.0 too, but with underflow raised. Positive infinity raises overflow, while
        // negative infinity raises zero and not underflow. At bias + e the magnitude exceeds e -
        // 2, so the sign alone decides between infinity and 0.
        const CASE cases[] = {
            {word(e, m, false, 0, 0), one, false, false, false, false},
            {word(e, m, true, 0, 0), one, false, false, false, false},
            {word(e, m, true, 0, 12345), one, false, false, false, false},
            {word(e, m, false, bias - m - 7, 77), one, false, false, true, false},
            {word(e, m, true, bias - m - 7, 0), one, false, false, true, false},
            {word(e, m, false, ones, 0), infinity, false, true, false, false},
            {word(e, m, true, ones, 0), 0, false, false, false, true},
            {word(e, m, false, ones, 5), qnan, true, false, false, false},
            {word(e, m, true, ones, 5), qnan, true, false, false, false},
            {word(e, m, false, bias + e, 0), infinity, false, true, false, false},
            {word(e, m, true, bias + e, 0), 0, false, false, true, false},
        };
        for (const CASE &c : cases) {
            const exp_model::Output out = unit.evaluate(c.x);
            EXPECT_EQ(out.result, c.result) << std::hex << c.x;
            EXPECT_EQ(out.nan, c.nan) << std::hex << c.x;
            EXPECT_EQ(out.overflow, c.overflow) << std::hex << c.x;
            EXPECT_EQ(out.underflow, c.underflow) << std::hex << c.x;
            EXPECT_EQ(out.zero, c.zero) << std::hex << c.x;
        }
    }
}

TEST(MrvfpExpPlugin, ExportsTheInterfaceTheVersionFunctionAndTheClass)
{
    // The second name is the mangled form of a constructor, so a change to its parameter types
    // changes the exported name and fails here.
    EXPECT_EQ(missing_exports(MRVFP_EXP_PLUGIN,
                              {"get_tzl_mrvfp_exp_version", "_ZN13TZL_MRVFP_EXPC2EP13NBL_GENERATORPKci"}),
              std::vector<std::string>{});
    NBL_VERSION_MAP versions;
    get_tzl_mrvfp_exp_version(versions);
    EXPECT_EQ(versions["tzl_mrvfp_exp"], "2017:12:04:11:08:00:PN");
    // The version map must also list the libraries that the unit is built on, not just its own
    // entry.
    for (const char *library : {"tzl_mrvmult_opt", "tzl_lpm_add_sub", "tzl_lpm_clshift", "tzl_lpm_compare",
                                "tzl_lpm_mult", "tzl_lpm_mux", "tzl_nbl"})
        EXPECT_NE(versions.find(library), versions.end()) << library;
    NBL_VERSION_MAP through_class;
    TZL_MRVFP_EXP gen;
    gen.get_version(through_class);
    // The exported function and the class method must report the same map, since a caller may use
    // either.
    EXPECT_EQ(through_class, versions);
}

// The host refuses a wrong latency with result 1, the message and the
// error file.
TEST(MrvfpExpPlugin, HostRefusesABadPipeline)
{
    hdl_testing::ScratchDir dir;
    const std::string file = dir.file("exp_host.v");
    int status = 0;
    // The parameters are quoted so that the shell passes them as one argument, followed by the
    // port names. Standard error is merged into the output because the message is searched for
    // there.
    const std::string output = run_command(std::string(HOST_PROGRAM) + " " + MRVFP_EXP_PLUGIN +
                                               " \"WIDTH_EXP=11,WIDTH_MAN=52,PIPELINE=22,DEVICE_FAMILY=Korvel,TZL_FILE=" +
                                               file + "\" clock data result 2>&1",
                                           status);
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("the value of the PIPELINE parameter for mantissa width 52 must be 25"), std::string::npos)
        << output;
    // A refused run still writes the requested file, with an error marker in place of a design.
    EXPECT_NE(read_text(file).find("ERROR FILE"), std::string::npos);
}

}  // namespace
