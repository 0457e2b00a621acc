// The reciprocal square root's frame: the rule check and its messages, the
// error file, the seed table, and the unit as the matrix inverse builds it.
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
#include "inv_sqrt_model.h"
#include "nbl_dffe.h"
#include "tzl_mrvfp_inv_sqrt.h"

namespace {

// Posted errors are counted, and the output language is kept, in static members that outlive any
// one generator, so each test puts both back. Without this, a test that expects errors would leave
// its count behind for the next test in the same process.
class MrvfpInvSqrt : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

// Has to stand above RULE_CASES: objects in one source file are initialised from top to bottom,
// and the rows of that table call helpers that read this string. The two single precision messages
// and the clock message are worded without it.
const std::string PREFIX = "ERROR: In the mrvfp_inv_sqrt paramodule, ";

// Expected once the two widths add up to 64 or more: 12 and 52 make 64 and are refused, while 11
// and 52 make 63 and pass.
std::string total_width(int e, int m)
{
    return PREFIX + "the value of the WIDTH_EXP parameter is " + std::to_string(e) +
           " and the value of the WIDTH_MAN parameter is " + std::to_string(m) +
           ", but the value of [WIDTH_EXP + WIDTH_MAN] must be less than 64/ETZL_MRVFP_INV_SQRT_EXCEED_TOTAL_WIDTH";
}
std::string below_exp(int e)
{
    return PREFIX + "the value of the WIDTH_EXP parameter is " + std::to_string(e) +
           ", but the value of the WIDTH_EXP parameter must be at least 8/ETZL_MRVFP_INV_SQRT_BELOW_MININUM_WIDTH_EXP";
}
std::string below_man(int m)
{
    return PREFIX + "the value of the WIDTH_MAN parameter is " + std::to_string(m) +
           ", but the value of the WIDTH_MAN parameter must be at least 23/ETZL_MRVFP_INV_SQRT_BELOW_MININUM_WIDTH_MAN";
}
// This message can name a value that is itself right. The format 8, 24 draws it with WIDTH_EXP at
// 8, because the pair 8 and 23 is judged as a whole.
std::string single_exp(int e)
{
    return "ERROR: WIDTH_EXP parameter of the mrvfp_inv_sqrt paramodule has value " + std::to_string(e) +
           " -- however, the WIDTH_EXP parameter value must be 8 and the WIDTH_MAN parameter value must be 23 for "
           "single precision floating point format/ETZL_MRVFP_INV_SQRT_INCORRECT_SINGLE_PRECISION_WIDTH_EXP";
}
std::string single_man(int m)
{
    return "ERROR: WIDTH_MAN parameter of the mrvfp_inv_sqrt paramodule has value " + std::to_string(m) +
           " -- however, the WIDTH_MAN parameter value must be 23 and the WIDTH_EXP parameter value must be 8 for "
           "single precision floating point format/ETZL_MRVFP_INV_SQRT_INCORRECT_SINGLE_PRECISION_WIDTH_MAN";
}
// Equal widths are refused too, as the row with 11 and 11 shows.
std::string exp_man(int e, int m)
{
    return PREFIX + "the value of the WIDTH_EXP parameter is " + std::to_string(e) +
           ", but the value of the WIDTH_EXP parameter must be less than the value of WIDTH_MAN parameter, which is " +
           std::to_string(m) + "/ETZL_MRVFP_INV_SQRT_INCORRECT_WIDTH_EXP_WIDTH_MAN";
}
// The required depth is ten cycles for each iteration plus six: two iterations give 26 and three
// give 36. It depends on the mantissa width alone.
std::string pipeline(int required, int m, int p)
{
    return PREFIX + "the PIPELINE parameter should be " + std::to_string(required) + " for mantissa width of " +
           std::to_string(m) + ", instead of the value " + std::to_string(p) +
           "/ETZL_MRVFP_INV_SQRT_INVALID_PIPELINE_VALUE";
}
const std::string MISSING_CLOCK =
    "ERROR: Clock port must be used if the PIPELINE parameter value is more than 0"
    "/ETZL_MRVFP_INV_SQRT_MISSING_CLOCK_PORT";
std::string rounding(const std::string &value)
{
    return PREFIX + "the ROUNDING parameter has an illegal value " + value + "/ETZL_MRVFP_INV_SQRT_INCORRECT_ROUNDING";
}

// One row of the rule table. The three numbers become the parameter text, and the expected
// messages are compared as a whole list, so an extra, missing or misplaced message fails the row.
struct RULE_CASE {
    const char *name;
    int e, m, p;
    bool clock;
    // Further parameter text put after the three numbers; an empty string adds nothing.
    const char *more;
    // An empty list means the rules pass and a proper netlist is expected; any entry means the
    // error file is.
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name on a failure, where
// it would otherwise print the raw bytes of the struct.
void PrintTo(const RULE_CASE &c, std::ostream *os) { *os << c.name; }

// The rows sit on both sides of each limit. Width 34 still takes 26 cycles and 35 needs 36, so the
// same depth of 26 passes in one row and fails in the next. In the row of zeros the sum stays
// below 64 and PIPELINE is not above 0, which is why neither the total width nor the clock message
// is listed.
const RULE_CASE RULE_CASES[] = {
    {"defaults", 8, 23, 26, true, "", {}},
    {"single_at_36", 8, 23, 36, true, "", {pipeline(26, 23, 36)}},
    {"double_needs_36", 11, 52, 26, true, "", {pipeline(36, 52, 26)}},
    {"man_34_at_26", 11, 34, 26, true, "", {}},
    {"man_35_at_26", 11, 35, 26, true, "", {pipeline(36, 35, 26)}},
    {"man_35_at_36", 11, 35, 36, true, "", {}},
    {"near_single", 8, 24, 26, true, "", {single_exp(8), single_man(24)}},
    {"near_single_at_36", 8, 24, 36, true, "", {single_exp(8), single_man(24), pipeline(26, 24, 36)}},
    {"man_11", 11, 11, 26, true, "", {below_man(11), single_man(11), exp_man(11, 11)}},
    {"sum_64", 12, 52, 36, true, "", {total_width(12, 52)}},
    {"exp_7", 7, 23, 26, true, "", {below_exp(7), single_exp(7), single_man(23)}},
    {"lower_case_rounding", 8, 23, 26, true, "ROUNDING=to_nearest", {}},
    {"every_rule", 0, 0, 0, true, "", {below_exp(0), below_man(0), single_exp(0), single_man(0), exp_man(0, 0),
                                       pipeline(26, 0, 0)}},
    // -1 reads as "not assigned": the defaults hold.
    {"minus_one", -1, -1, -1, true, "", {}},
};

class MrvfpInvSqrtRules : public GeneratorRowTest<RULE_CASE> {};

// Every rule runs, in order; a failure leaves an error file holding the
// ports and no netlist.
TEST_P(MrvfpInvSqrtRules, PostsTheMessagesOfTheFailedRulesInOrder)
{
    const RULE_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = std::make_unique<TZL_MRVFP_INV_SQRT>(nullptr, "", 0);
    std::string text = fp_rule_parameters(c.e, c.m, c.p);
    // The comma goes in only together with extra text, so the parameter string never ends in an
    // empty entry.
    if (*c.more)
        text += std::string(",") + c.more;
    std::vector<std::string> ports = {"data", "result", "nan"};
    // Naming the clock among the ports is what marks it as used; without it a PIPELINE above 0
    // would add the clock message to the list.
    if (c.clock)
        ports.push_back("clock");
    std::string hdl = generate_top(*gen, dir, "isqrt.v", text, ports);
    EXPECT_EQ(messages_of(*gen, true), c.expected);
    if (!c.expected.empty()) {
        expect_rules_refused(*gen, hdl);
        // Even a refused unit declares a module under the name of the requested file. The search
        // is for the exact text, its two spaces included.
        EXPECT_NE(hdl.find("module  isqrt\n"), std::string::npos) << hdl;
    } else {
        expect_rules_passed(*gen, hdl);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MrvfpInvSqrtRules, ::testing::ValuesIn(RULE_CASES), RowName());

// The clock rule, on an object whose clock port nobody marked; a rounding
// outside the list (kept by the framework with a warning) is named.
TEST_F(MrvfpInvSqrt, ClockAndRoundingRulesNameTheirCause)
{
    {
        // With the default parameters every other rule holds and PIPELINE is 26, so the unused
        // clock port is the one cause left and exactly one message is expected.
        TZL_MRVFP_INV_SQRT gen;
        EXPECT_FALSE(gen.perform_error_check());
        EXPECT_EQ(messages_of(gen, true), std::vector<std::string>{MISSING_CLOCK});
    }
    // TearDown runs only after the whole test, so the count left by the first half is cleared here
    // by hand.
    NBL_MSG_HANDLER::reset_error_count();
    TZL_MRVFP_INV_SQRT gen;
    // Satisfies the clock rule, which leaves the rounding rule as the only one that can fail.
    gen.clock.set_port_used();
    gen.ROUNDING = "TO_ZERO";
    // Counted after the assignment and before the check, so that the messages caused by setting
    // the value are not taken for messages of the rule.
    const size_t warnings = messages_of(gen).size();
    EXPECT_FALSE(gen.perform_error_check());
    std::vector<std::string> all = messages_of(gen, true);
    ASSERT_EQ(all.size(), warnings + 1);
    // The rounding rule is the last one the check runs, so its message closes the list.
    EXPECT_EQ(all.back(), rounding("TO_ZERO"));
}

// The table computed at generation: the known words, each word's slope and
// offset in range, slopes falling with the segment.
TEST_F(MrvfpInvSqrt, SeedTableHoldsTheKnownWords)
{
    // A word holds the slope above bit 9 and the offset in the ten bits below. 0xF880 gives slope
    // 62 and offset 128, 0x2403 gives slope 9 and offset 3: the first and last words carry the two
    // slope limits tested below.
    EXPECT_EQ(tzl_mrvfp_inv_sqrt_seed_word(0), 0xF880u);
    EXPECT_EQ(tzl_mrvfp_inv_sqrt_seed_word(16), 0x5F2Fu);
    EXPECT_EQ(tzl_mrvfp_inv_sqrt_seed_word(47), 0x2403u);
    // The largest value six bits can hold, so the first comparison in the loop cannot fail on a
    // word that fits 16 bits.
    unsigned previous_slope = 63;
    // There are 48 words: 16 segments for odd biased exponents and 32 for even ones.
    for (int i = 0; i < 48; ++i) {
        const unsigned word = tzl_mrvfp_inv_sqrt_seed_word(i);
        const unsigned slope = word >> 10;
        EXPECT_LT(word, 0x10000u) << i;
        EXPECT_GE(slope, 9u) << i;
        EXPECT_LE(slope, 62u) << i;
        // Neighbouring segments may share a slope; only a rise is an error.
        EXPECT_LE(slope, previous_slope) << i;
        previous_slope = slope;
    }
}

}  // namespace

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
using inv_sqrt_model::u128;

using inv_sqrt_model::bits_of;
using inv_sqrt_model::value_of;

// One row per format and output language. The latency is not stored, since the test derives it
// from the mantissa width.
struct FORMAT_CASE {
    const char *name;
    int e, m;
    // The extension decides which language is written and which simulator check runs; a .vhd row
    // also skips the lint step.
    const char *file;
};

void PrintTo(const FORMAT_CASE &c, std::ostream *os) { *os << c.name; }

// Widths 34 and 35 stand on the two sides of the step from two to three iterations, so the
// expected latencies are 26, 26, 26, 36 and 36 cycles.
const FORMAT_CASE FORMAT_CASES[] = {
    {"single_verilog", 8, 23, "isqrt.v"},
    {"single_vhdl", 8, 23, "isqrt.vhd"},
    {"e11_m34_two_iterations", 11, 34, "isqrt.v"},
    {"e11_m35_three_iterations", 11, 35, "isqrt.v"},
    {"double", 11, 52, "isqrt.v"},
};

class MrvfpInvSqrtHdl : public GeneratorRowTest<FORMAT_CASE> {};

// The unit matches the bit-exact model at exactly PIPELINE cycles on
// corners (special values, mantissa 0 with odd and even exponents, all-ones
// mantissas, both sides of each seed segment, the extreme exponents) and
// random words.
TEST_P(MrvfpInvSqrtHdl, MatchesTheModelAtItsLatency)
{
    const FORMAT_CASE &c = GetParam();
    // For m = 23 this is 10 * 2 + 6 = 26, for m = 52 it is 10 * 3 + 6 = 36. The generator refuses
    // any other depth, so the value has to follow the width.
    const int e = c.e, m = c.m, p = 10 * tzl_mrvfp_inv_sqrt_iterations(m) + 6;
    // One sign bit plus both fields: 32 bits for single precision and 64 for double.
    const unsigned w = static_cast<unsigned>(e + m + 1);
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_INV_SQRT gen;
    std::string text = generate_top(gen, dir, c.file,
                                    "WIDTH_EXP=" + std::to_string(e) + ",WIDTH_MAN=" + std::to_string(m) +
                                        ",PIPELINE=" + std::to_string(p) + ",DEVICE_FAMILY=Korvel",
                                    {"data", "result", "nan", "zero", "division_by_zero", "clock", "clk_en", "aclr"});
    // Stops here when generation failed, as a simulation of an error file would only hide the real
    // cause; the file's text is shown instead.
    ASSERT_EQ(gen.generator_result(), 0) << text;
    hdl_testing::OperatorTest t;
    t.design.top = "isqrt";
    t.design.inputs = {Port::vec("data", w)};
    // The model returns its values by position, so the order here must be the order of the vector
    // built in the lambda below.
    t.design.outputs = {Port::vec("result", w), Port::bit("nan"), Port::bit("zero"), Port::bit("division_by_zero")};
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(p);
    // The clock enable stays at 1 and the clear at 0 for the whole run, so the pipeline advances
    // on every clock and the latency can be counted in cycles.
    t.design.held = {{Port::bit("clk_en"), Bits(1, 1)}, {Port::bit("aclr"), Bits(1, 0)}};
    t.model = [e, m, w](const std::vector<Bits> &in) {
        inv_sqrt_model::OUTPUT out = inv_sqrt_model::evaluate(value_of(in[0]), e, m);
        return std::vector<Bits>{bits_of(out.result, w), Bits(1, out.nan), Bits(1, out.zero),
                                 Bits(1, out.division_by_zero)};
    };
    const u128 man_ones = inv_sqrt_model::mask(m), exp_ones = inv_sqrt_model::mask(e);
    const u128 bias = inv_sqrt_model::mask(e - 1);
    // Puts the three fields together without masking them, so callers must keep each within its
    // width. In single precision, sign 0, exponent 127 and mantissa 0 give 0x3F800000, which is
    // 1.0.
    auto word = [&](u128 sign, u128 exponent, u128 mantissa) {
        return bits_of((sign << (e + m)) | (exponent << m) | mantissa, w);
    };
    // Two signs, two exponents and three mantissas make twelve words: zeros and denormals under
    // exponent 0, infinities and NaNs under the all-ones exponent.
    for (u128 sign : {u128(0), u128(1)}) {
        for (u128 exponent : {u128(0), exp_ones})
            for (u128 mantissa : {u128(0), u128(1), man_ones})
                t.corner_cases.push_back({word(sign, exponent, mantissa)});
    }
    // Eight exponents with 32 words each, all positive: the two ends of the normal range and the
    // neighbourhood of 1.0, with odd and even values in both places.
    for (u128 exponent : {u128(1), u128(2), bias - 1, bias, bias + 1, bias + 2, exp_ones - 2, exp_ones - 1}) {
        t.corner_cases.push_back({word(0, exponent, 0)});
        t.corner_cases.push_back({word(0, exponent, man_ones)});
        // Both sides of every seed-segment boundary.
        for (u128 segment = 1; segment < 16; ++segment) {
            t.corner_cases.push_back({word(0, exponent, segment << (m - 4))});
            // This is why the segment starts at 1: at 0 the subtraction would wrap to all ones and
            // overwrite the exponent and sign. For m = 23, segment 1 gives the mantissas 0x080000
            // and 0x07FFFF.
            t.corner_cases.push_back({word(0, exponent, (segment << (m - 4)) - 1)});
        }
    }
    t.random_vectors = 400;
    auto result = std::string(c.file).find(".vhd") != std::string::npos
                      ? hdl_testing::check_vhdl(t, {dir.file(c.file)}, dir.path())
                      : hdl_testing::check_verilog(t, {dir.file(c.file)}, dir.path());
    // A simulator that is not installed skips the test rather than failing it.
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report();
    if (std::string(c.file).find(".vhd") != std::string::npos)
        return;
    hdl_testing::LintOptions options;
    options.top = "isqrt";
    hdl_testing::LintResult lint = hdl_testing::lint_verilog({dir.file(c.file)}, options, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << lint.output;
}

INSTANTIATE_TEST_SUITE_P(Formats, MrvfpInvSqrtHdl, ::testing::ValuesIn(FORMAT_CASES), RowName());

}  // namespace

namespace {

namespace fp = hdl_testing::fp;

// The largest distance, in units in the last place of the smaller of the
// two exponents, between the model and the correctly rounded reciprocal
// square root over positive normal inputs: the first and last mantissa of
// each of the 48 seed segments (16 with an odd biased exponent, 32 with an
// even one) and random words.
long long largest_error(int e, int m, int samples)
{
    const fp::Format f{e, m};
    // A fixed seed for each format, 823 for single and 1152 for double precision, so a failing
    // word turns up again on the next run.
    std::mt19937_64 rng(static_cast<std::uint64_t>(e * 100 + m));
    std::vector<std::uint64_t> words;
    // The mask is the bias, 127 when e is 8, and always odd; the next exponent up is even. Two
    // neighbouring exponents are therefore enough to reach all 48 segments.
    const std::uint64_t odd = inv_sqrt_model::mask(e - 1), even = odd + 1;
    for (std::uint64_t segment = 0; segment < 16; ++segment) {
        words.push_back(fp::pack(f, false, odd, segment << (m - 4)));
        // The last mantissa of a segment is one below the start of the next. For segment 15 and m
        // = 23 this is 0x7FFFFF, which still fits the field.
        words.push_back(fp::pack(f, false, odd, ((segment + 1) << (m - 4)) - 1));
    }
    // Under an even exponent the segments are half as wide, so the shift is one less: for m = 23 a
    // step of 0x40000 in place of 0x80000.
    for (std::uint64_t segment = 0; segment < 32; ++segment) {
        words.push_back(fp::pack(f, false, even, segment << (m - 5)));
        words.push_back(fp::pack(f, false, even, ((segment + 1) << (m - 5)) - 1));
    }
    for (int i = 0; i < samples; ++i) {
        // The remainder starts at 0, so the sum runs from 1 to one below the maximum; exponent 0
        // and the maximum itself are never drawn.
        const std::uint64_t exponent = 1 + rng() % (fp::max_biased_exponent(f) - 1);
        words.push_back(fp::pack(f, false, exponent, rng()));
    }
    long long worst = 0;
    for (std::uint64_t word : words) {
        const long long distance =
            fp::ulps_from(f, static_cast<std::uint64_t>(inv_sqrt_model::evaluate(word, e, m).result),
                          fp::reciprocal_square_root(f, word));
        // A negative distance would slip through both the upper bound and the running maximum, so
        // it is caught by a check of its own. These checks are EXPECT because the fatal ASSERT
        // forms cannot be used in a function that returns a value.
        EXPECT_GE(distance, 0) << std::hex << "(" << e << ", " << m << ") 0x" << word;
        EXPECT_LE(distance, 2) << std::hex << "(" << e << ", " << m << ") 0x" << word;
        worst = std::max(worst, distance);
    }
    return worst;
}

// Every accepted mantissa width stays within 2 units in the last place:
// single precision, two iterations up to 34 fraction bits, three from 35 on
// (with two, 35 to 39 bits were up to 3 to 31 units off).
TEST(MrvfpInvSqrtAccuracy, StaysWithinTwoUnitsOfTheCorrectlyRoundedValue)
{
    // Visits 23, then 31 to 52 one by one. The exponent width is 8 for the first and 11 for the
    // rest; at 52 the sum is 63, the most the width rule accepts.
    for (int m = 23; m <= 52; m = m == 23 ? 31 : m + 1) {
        const int e = m == 23 ? 8 : 11;
        // The printed figure is for information only; the limit of 2 is enforced word by word
        // inside largest_error.
        std::printf("(%d, %d): largest error %lld ulp\n", e, m, largest_error(e, m, 20000));
    }
}

}  // namespace

namespace {

// A parent built as the matrix inverse builds the unit: text "inv_sqrt", no
// parameter set, the flags left open.
class ISQRT_PARENT : public NBL_GENERATOR {
public:
    // The operand and result are 32 bits wide to fit the unit's defaults, 8 + 23 + 1, because no
    // width is passed down to it.
    ISQRT_PARENT()
        : NBL_GENERATOR(nullptr, "isqrt_parent", "", 0), clock(this, "clock"), clk_en(this, "clk_en"),
          aclr(this, "aclr"), a(this, "a", 32), y(this, "y", 32), DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1)
    {
        DEVICE_FAMILY.set_as_inherit_only();
    }
    // The parent brings in no generator but the unit, so the unit's own version list serves for
    // both.
    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_mrvfp_inv_sqrt_version(versions); }
    void rtl_body(std::ostream &out) override
    {
        // The unit is created under this parent and kept in a member, so the test can look into
        // its registry once generation is over.
        unit = new TZL_MRVFP_INV_SQRT(this, "inv_sqrt", 0);
        unit->clock = clock;
        unit->clk_en = clk_en;
        unit->aclr = aclr;
        unit->data = a;
        // Reading only the result leaves nan, zero and division_by_zero unused, the condition
        // under which the test expects no output registers for them.
        y = unit->result;
        // Must come last: the netlist is written from the connections made above.
        dump_hdl(out);
    }
    NBL_PORT_INPUT clock, clk_en, aclr, a;
    NBL_PORT_OUTPUT y;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    // Stays null until rtl_body has run, so a test has to generate the parent before using it.
    TZL_MRVFP_INV_SQRT *unit = nullptr;
};

TEST(MrvfpInvSqrtSubGenerator, TakesItsDefaultsAndKeepsTwentySixCycles)
{
    hdl_testing::ScratchDir dir;
    ISQRT_PARENT parent;
    std::string text =
        generate_top(parent, dir, "isqrt_parent.v", "DEVICE_FAMILY=Korvel", {"clock", "clk_en", "aclr", "a", "y"});
    ASSERT_EQ(parent.generator_result(), 0) << text;
    ASSERT_NE(parent.unit, nullptr);
    // No flag register: the only output register is the result's.
    for (auto &entry : parent.unit->get_element_registry()) {
        // The registry holds elements of many kinds; the cast gives null for those that are not
        // registers, and the condition below passes over them.
        auto *reg = dynamic_cast<NBL_DFFE *>(entry.second);
        if (reg && reg->get_instance_name().find("_output_dffe") != std::string::npos) {
            EXPECT_EQ(reg->get_instance_name(), "result_output_dffe");
        }
    }
    hdl_testing::OperatorTest t;
    t.design.top = "isqrt_parent";
    t.design.inputs = {Port::vec("a", 32)};
    t.design.outputs = {Port::vec("y", 32)};
    t.design.clock = "clock";
    // The parent adds no register of its own, so its latency is the unit's default of 26.
    t.design.latency = 26;
    t.design.held = {{Port::bit("clk_en"), Bits(1, 1)}, {Port::bit("aclr"), Bits(1, 0)}};
    t.model = [](const std::vector<Bits> &in) {
        return std::vector<Bits>{bits_of(inv_sqrt_model::evaluate(value_of(in[0]), 8, 23).result, 32)};
    };
    // 1.0, 4.0 and 2.0.
    for (u128 word : {u128(0x3F800000), u128(0x40800000), u128(0x40000000)})
        t.corner_cases.push_back({bits_of(word, 32)});
    t.random_vectors = 100;
    auto result = hdl_testing::check_verilog(t, {dir.file("isqrt_parent.v")}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report();
    // The simulation only shows that unit and model agree. These two lines tie the model itself to
    // known values: 1.0 gives 1.0, and 4.0 gives 0.5.
    EXPECT_EQ(inv_sqrt_model::evaluate(0x3F800000, 8, 23).result, u128(0x3F800000));
    EXPECT_EQ(inv_sqrt_model::evaluate(0x40800000, 8, 23).result, u128(0x3F000000));
}

// The special inputs of the model, as the unit gives them: a zero of either
// sign (denormals read as zeros) gives the infinity of its sign with
// division by zero, a negative number a NaN.
TEST(MrvfpInvSqrtModel, GivesTheSpecialValues)
{
    struct CASE {
        std::uint32_t in, out;
        bool nan, zero, division_by_zero;
    };
    // No row sets more than one flag. A NaN made from a negative input has its sign bit set,
    // 0xFFC00000, while the NaN passed in comes out as 0x7FC00000.
    const CASE cases[] = {
        {0x00000000u, 0x7F800000u, false, false, true},  // +0 -> +infinity
        {0x80000000u, 0xFF800000u, false, false, true},  // -0 -> -infinity
        {0x80000123u, 0xFF800000u, false, false, true},  // negative denormal -> -infinity
        {0x7F800000u, 0x00000000u, false, true, false},  // +infinity -> +0
        {0xFF800000u, 0xFFC00000u, true, false, false},  // -infinity -> NaN
        {0xBF800000u, 0xFFC00000u, true, false, false},  // -1 -> NaN
        {0x7FC00000u, 0x7FC00000u, true, false, false},  // NaN -> NaN
        {0x40800000u, 0x3F000000u, false, false, false}, // 4 -> 0.5
    };
    for (const CASE &c : cases) {
        const inv_sqrt_model::OUTPUT out = inv_sqrt_model::evaluate(c.in, 8, 23);
        EXPECT_EQ(out.result, u128(c.out)) << std::hex << c.in;
        EXPECT_EQ(out.nan, c.nan) << std::hex << c.in;
        EXPECT_EQ(out.zero, c.zero) << std::hex << c.in;
        EXPECT_EQ(out.division_by_zero, c.division_by_zero) << std::hex << c.in;
    }
}

TEST(MrvfpInvSqrtPlugin, ExportsTheInterfaceTheVersionFunctionAndTheClass)
{
    // The second name is the mangled constructor taking a parent, a string and a count, so
    // changing its parameter types changes the symbol and fails this test. The version function is
    // found under its plain name because it is declared extern "C".
    EXPECT_EQ(missing_exports(MRVFP_INV_SQRT_PLUGIN,
                              {"get_tzl_mrvfp_inv_sqrt_version", "_ZN18TZL_MRVFP_INV_SQRTC2EP13NBL_GENERATORPKci"}),
              std::vector<std::string>{});
}

// The host writes the default unit and refuses an illegal pipeline depth.
TEST(MrvfpInvSqrtPlugin, HostWritesTheDefaultUnitAndRefusesABadPipeline)
{
    hdl_testing::ScratchDir dir;
    std::string file = dir.file("isqrt_host.v");
    int status = 0;
    // The parameter list is quoted so that the shell passes it as one argument, and the error
    // stream is joined to the output so that a failure shows the host's messages.
    std::string output = run_command(std::string(HOST_PROGRAM) + " " + MRVFP_INV_SQRT_PLUGIN +
                                         " \"DEVICE_FAMILY=Korvel,TZL_FILE=" + file + "\" clock data result 2>&1",
                                     status);
    EXPECT_EQ(status, 0) << output;
    std::string text = read_text(file);
    EXPECT_NE(text.find("VALID FILE"), std::string::npos) << text;

    // Depth 7 is refused because the default width of 23 needs 26. The run writes to the same path
    // as the first, so the file read afterwards must be the one from this run.
    output = run_command(std::string(HOST_PROGRAM) + " " + MRVFP_INV_SQRT_PLUGIN +
                             " \"PIPELINE=7,DEVICE_FAMILY=Korvel,TZL_FILE=" + file + "\" clock data result 2>&1",
                         status);
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(read_text(file).find("ERROR FILE"), std::string::npos);
}

}  // namespace
