// The reciprocal and inverse-square-root cores of the inverse section: the
// seed tables against their rules, the models against MPFR over every
// fraction, and the VHDL cores in GHDL against the models at their
// latencies, with stalls and a reset.
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fp_reference.h"
#include "inv_check.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
namespace model = mrvfpc_lib_model;
namespace testing_ = mrvfpc_lib_testing;

// Works from the bottom up: table entries first, then the estimates, then the cores and the
// single-precision functions, with the model measured at each stage against values computed
// independently of it. The simulation tests at the end get their stimulus from a builder, hand it
// to run_vhdl with the entity name and its generics, and use zeros_of for the outputs expected
// after a reset. The tests share no state, so their order does not matter.
TEST(MrvfpcLibSeedTables, EveryEntryFollowsItsRule)
{
    // Entry i stands for y = 1 + i/512, with the values on a scale of 2^20. Row 256 is y = 1.5:
    // 2^20/1.5 = 699050.7 is held as 699050, and 2^20/sqrt(1.5) = 856158.7 as 856159.
    const model::SeedTables &t = model::seed_tables();
    // Rows of the tables as the cores document them.
    const std::map<unsigned, std::vector<unsigned>> rows = {
        {0, {1048575, 2044, 1048575, 1023}}, {1, {1046531, 2036, 1047553, 1020}},
        {2, {1044495, 2028, 1046534, 1017}}, {3, {1042467, 2020, 0, 0}},
        {127, {0, 0, 938608, 734}},          {128, {0, 0, 937875, 732}},
        {255, {699962, 911, 856717, 558}},   {256, {699050, 909, 856159, 557}},
        {510, {525314, 514, 742180, 363}},   {511, {524800, 513, 741817, 362}}};
    for (const auto &row : rows) {
        const unsigned i = row.first;
        const unsigned got[] = {t.div_value[i], t.div_slope[i], t.root_value[i], t.root_slope[i]};
        for (int k = 0; k < 4; ++k) {
            // A zero in a row marks an entry left out of the comparison, not an expected zero: row
            // 3 checks the reciprocal pair alone, row 127 the root pair alone.
            if (row.second[k]) {
                EXPECT_EQ(got[k], row.second[k]) << "index " << i << " table " << k;
            }
        }
    }
    for (unsigned i = 1; i < 512; ++i) {
        EXPECT_LT(t.div_value[i], t.div_value[i - 1]);
        EXPECT_LT(t.root_value[i], t.root_value[i - 1]);
        EXPECT_LE(t.root_slope[i], t.root_slope[i - 1]);
        // The subtraction is unsigned, so a slope that rose would wrap to a huge number and fail
        // here as well.
        EXPECT_LE(t.root_slope[i - 1] - t.root_slope[i], 3u);
        // The chord's slope rounds to the same entries.
        EXPECT_EQ(t.div_slope[i], unsigned(((1ull << 30) / ((512ull + i) * (513 + i)) + 1) / 2));
    }
    hdl_testing::ScratchDir dir;
    ASSERT_TRUE(testing_::write_library(dir, "matrix_inv"));
    testing_::expect_tables(testing_::read_file(dir.file("fpc_lib.vhd")), false);
}

// The estimators over every header, against 2^18/y and 2^18/sqrt(y).
TEST(MrvfpcLibInverseModels, EstimatesStayWithinTheirBounds)
{
    double low[2] = {0, 0}, high[2] = {0, 0};
    for (std::uint64_t f = 0; f < (1u << 18); ++f) {
        const double y = 1.0 + double(f) / 262144.0;
        for (int root = 0; root < 2; ++root) {
            const double exact = root ? 262144.0 / std::sqrt(y) : 262144.0 / y;
            const double error = double(model::seed_estimate(root, (1u << 18) | f)) - exact;
            low[root] = std::min(low[root], error);
            high[root] = std::max(high[root], error);
        }
    }
    EXPECT_GT(low[0], -1.18);
    EXPECT_LT(high[0], 0.47);
    EXPECT_GT(low[1], -1.03);
    EXPECT_LT(high[1], 0.46);
    EXPECT_EQ(model::seed_estimate(false, 1u << 18), 262143u);
    EXPECT_EQ(model::seed_estimate(false, (1u << 19) - 1), 131072u);
    EXPECT_EQ(model::seed_estimate(false, (1u << 18) | (256u << 9)), 174762u);
    EXPECT_EQ(model::seed_estimate(false, (1u << 18) | 511), 261633u);
    // The root estimator gets headers without the leading one at bit 18 here and must still read
    // them as 1 + f/2^18: 2^17 is y = 1.5, whose exact 214039.7 comes out as 214039.
    EXPECT_EQ(model::seed_estimate(true, 0), 262143u);
    EXPECT_EQ(model::seed_estimate(true, 1), 262143u);
    EXPECT_EQ(model::seed_estimate(true, 511), 261888u);
    EXPECT_EQ(model::seed_estimate(true, 512), 261888u);
    EXPECT_EQ(model::seed_estimate(true, 1u << 17), 214039u);
}

// The reciprocal core over every operand of fp_inv, and fp_inv against the
// reciprocal rounded to nearest even: within one unit, and as often off
// as the core's truncations make it.
TEST(MrvfpcLibInverseModels, ReciprocalAccuracyOverEveryFraction)
{
    double low = 0, high = 0;
    unsigned above = 0, below = 0;
    mpfr_t x, r;
    mpfr_init2(x, 24);
    mpfr_init2(r, 24);
    for (std::uint64_t m = 0; m < (1u << 23); ++m) {
        const std::uint64_t d = (1ull << 35) | (m << 12);
        const std::uint64_t q = model::inv_core(d);
        // The operand lies in [2^35, 2^36), so 2^70/d lies in (2^34, 2^35] and the quotient must
        // lead with bit 34. For m = 0 the exact quotient is 2^35, one bit longer, so the core has
        // to come out just below it.
        ASSERT_EQ(q >> 34, 1u) << m;
        // Q - 2^70/D in units of bit 1.
        const __int128 diff = (__int128)q * d - ((__int128)1 << 70);
        // The product q * d runs to about 2^70, past 64 bits, hence the 128-bit integers. Dividing
        // the exact difference by d gives q - 2^70/d.
        const double error = double(diff) / double(d);
        low = std::min(low, error);
        high = std::max(high, error);
        const model::SingleResult got = model::fp_inv(std::uint32_t(127u << 23 | m));
        mpfr_set_ui_2exp(x, (1u << 23) | unsigned(m), -23, MPFR_RNDN);
        mpfr_ui_div(r, 1, x, MPFR_RNDN);
        const long exponent = mpfr_get_exp(r);  // r = 0.1xxx * 2^exponent
        mpfr_mul_2si(r, r, 24 - exponent, MPFR_RNDN);
        // r still holds its leading one, which adds 2^23 to the encoded word. For x = 1 the
        // exponent is 1 and r is 2^23, so exact is 128 << 23; the word 127 << 23 from fp_inv gets
        // the same 2^23 added below.
        const std::uint64_t exact = mpfr_get_ui(r, MPFR_RNDN) + ((std::uint64_t(exponent) + 126) << 23);
        const std::uint64_t result = (std::uint64_t(got.exponent) << 23 | got.mantissa) + (1u << 23);
        // Encoded words are consecutive integers even across a power of two, so their difference
        // counts units in the last place. The larger comes first because the subtraction is
        // unsigned.
        ASSERT_LE(result > exact ? result - exact : exact - result, 1u) << m;
        above += result > exact;
        below += result < exact;
    }
    mpfr_clears(x, r, (mpfr_ptr)nullptr);
    mpfr_free_cache();
    EXPECT_GT(low, -1.79);
    EXPECT_LT(high, 0.98);
    // The sweep is deterministic, so the counts are fixed: 1150 of 2^23 results are off, about one
    // in 7300. A changed truncation that stays within the bounds can still show here.
    EXPECT_EQ(above, 1063u);
    EXPECT_EQ(below, 87u);
}

// The inverse-square-root core over all 2^24 operands of fp_invsqr, and
// fp_invsqr within 0.504 units of the exact root, rounded correctly but
// for about one result in 1200.
TEST(MrvfpcLibInverseModels, InverseRootAccuracyOverEveryFraction)
{
    double core_low = 0, core_high = 0, worst = 0;
    unsigned off = 0;
    mpfr_t y, e;
    mpfr_init2(y, 80);
    mpfr_init2(e, 80);
    for (unsigned parity = 0; parity < 2; ++parity)
        for (std::uint64_t m = 0; m < (1u << 23); ++m) {
            const bool odd = parity == 1;
            const std::uint64_t root = model::invsqr_core((1ull << 35) | (m << 12), odd);
            // Y lies in [1, 4), so 2^36/sqrt(Y) lies in (2^35, 2^36] and bit 35 must lead. The
            // exact root for Y = 1 needs a 37th bit, so the core has to stay below it.
            ASSERT_EQ(root >> 35, 1u) << m;
            // 2^36 / sqrt(Y), Y = R or 2R.
            mpfr_set_ui_2exp(y, (1u << 23) | unsigned(m), odd ? -22 : -23, MPFR_RNDN);
            mpfr_rec_sqrt(e, y, MPFR_RNDN);
            mpfr_mul_2ui(e, e, 36, MPFR_RNDN);
            mpfr_ui_sub(e, 0, e, MPFR_RNDN);
            mpfr_add_ui(e, e, root, MPFR_RNDN);
            const double core_error = mpfr_get_d(e, MPFR_RNDN);
            core_low = std::min(core_low, core_error);
            core_high = std::max(core_high, core_error);
            // x = Y / 2^(odd) at biased exponent 128 - odd; the result
            // against 1/sqrt(x) in units of its last place.
            const std::uint32_t word = std::uint32_t((odd ? 127u : 128u) << 23 | m);
            const model::SingleResult r = model::fp_invsqr(word);
            const long unit = long(r.exponent) - 127 - 23;
            // y now becomes x itself: R at biased exponent 127 and 2R at 128, the opposite scaling
            // to the core's check above.
            mpfr_set_ui_2exp(y, (1u << 23) | unsigned(m), odd ? -23 : -22, MPFR_RNDN);
            mpfr_rec_sqrt(e, y, MPFR_RNDN);
            // Scales the exact root so that one unit of the result's last place is 1. For x = 2
            // the result's exponent is 126 and unit is -24; 2^24/sqrt(2) = 11863283.2 meets the
            // significand 0xb504f3 = 11863283, an error of 0.2.
            mpfr_mul_2si(e, e, -unit, MPFR_RNDN);
            mpfr_ui_sub(e, unsigned((1u << 23) | r.mantissa), e, MPFR_RNDN);
            const double error = std::fabs(mpfr_get_d(e, MPFR_RNDN));
            worst = std::max(worst, error);
            off += error > 0.5;
        }
    mpfr_clears(y, e, (mpfr_ptr)nullptr);
    mpfr_free_cache();
    EXPECT_GE(core_low, -16.0);
    EXPECT_LE(core_high, 1.0);
    EXPECT_LT(worst, 0.504);
    // 2u << 23 is the 2^24 results of both parities, so the count must lie between 11184 and
    // 16777.
    EXPECT_GT(off, (2u << 23) / 1500);
    EXPECT_LT(off, (2u << 23) / 1000);
}

// The vector tables of the two IEEE cores, on the model.
TEST(MrvfpcLibInverseModels, VectorTables)
{
    struct Row {
        std::uint32_t in;
        unsigned exponent;
        std::uint64_t mantissa;
        unsigned nan, divide_by_zero;
    };
    // 0x3fffffff is 2 - 2^-23, whose reciprocal lies a hair more than half a unit above 0.5, so
    // the fraction rounds up to 1. The reciprocals of 0x7f400000 and 0x7f7fffff fall below the
    // smallest normal number and give zero. Denormal inputs are taken as zeros and set
    // divide_by_zero.
    const Row reciprocal[] = {
        {0x3f800000, 127, 0, 0, 0},        {0x40000000, 126, 0, 0, 0},        {0xc0800000, 125, 0, 0, 0},
        {0x40400000, 125, 0x2aaaab, 0, 0}, {0x3fc00000, 126, 0x2aaaab, 0, 0}, {0x3dcccccd, 130, 0x200000, 0, 0},
        {0x3fffffff, 126, 1, 0, 0},        {0x00800000, 253, 0, 0, 0},        {0x7e800000, 1, 0, 0, 0},
        {0x7f400000, 0, 0, 0, 0},          {0x7f7fffff, 0, 0, 0, 0},          {0x7f800000, 0, 0, 0, 0},
        {0xff800000, 0, 0, 0, 0},          {0x00000000, 255, 0, 0, 1},        {0x80000000, 255, 0, 0, 1},
        {0x7fc00000, 255, 0x7fffff, 1, 0}, {0xffc00001, 255, 0x7fffff, 1, 0}, {0x00000001, 255, 0, 0, 1},
        {0x806ce3ee, 255, 0, 0, 1},
    };
    auto expect_row = [](const Row &row, const model::SingleResult &r) {
        // The input's sign carries through in each row, even to a NaN: the inverse root of -1.0 is
        // a NaN with its sign bit set.
        EXPECT_EQ(r.sign, row.in >> 31) << std::hex << row.in;
        EXPECT_EQ(r.exponent, row.exponent) << std::hex << row.in;
        EXPECT_EQ(r.mantissa, row.mantissa) << std::hex << row.in;
        EXPECT_EQ(r.nan, row.nan) << std::hex << row.in;
        EXPECT_EQ(r.divide_by_zero, row.divide_by_zero) << std::hex << row.in;
    };
    for (const Row &row : reciprocal)
        expect_row(row, model::fp_inv(row.in));
    // sqrt(2) has the same fraction bits as 1/sqrt(2), so the constant serves 1/sqrt(2) at
    // exponent 126, 1/sqrt(0.5) at 127 and 1/sqrt(2^127) = 2^-64 * sqrt(2) at 63.
    const std::uint32_t half_root = 0x3f3504f3;  // 1/sqrt(2) in single precision
    const Row root[] = {
        {0x3f800000, 127, 0, 0, 0},
        {0x40800000, 126, 0, 0, 0},
        {0x40000000, 126, half_root & 0x7fffff, 0, 0},
        {0x3f000000, 127, half_root & 0x7fffff, 0, 0},
        {0x3f800001, 126, 8388607, 0, 0},
        {0x407fffff, 126, 0, 0, 0},
        {0x00800000, 190, 0, 0, 0},
        {0x7f7fffff, 63, 0, 0, 0},
        {0x7f000000, 63, half_root & 0x7fffff, 0, 0},
        // As 1/sqrt(x): zeros (denormals too) give the infinity of their
        // sign, +infinity +0, negative numbers and NaNs NaN.
        {0x00000000, 255, 0, 0, 0},
        {0x80000000, 255, 0, 0, 0},
        {0x00000001, 255, 0, 0, 0},
        {0xbf800000, 255, 0x7fffff, 1, 0},
        {0xff800000, 255, 0x7fffff, 1, 0},
        {0x7fc00000, 255, 0x7fffff, 1, 0},
        {0x7f800000, 0, 0, 0, 0},
    };
    for (const Row &row : root)
        expect_row(row, model::fp_invsqr(row.in));
    // The mantissa whose three rounded bits carry gives the power of two.
    EXPECT_EQ(model::divrnd(0, 126, 0xffffff, 0, 0).exponent, 127u);
    // The exponent passed in is wider than eight bits. 0x3ff, which is -1 in ten bits, must give
    // 0; 254 must become 255 on the carry; 256 must stop at 255 rather than wrap to 0.
    EXPECT_EQ(model::divrnd(0, 0x3ff, 0xffffff, 0, 0).exponent, 0u);
    EXPECT_EQ(model::divrnd(0, 254, 0xffffff, 0, 0).exponent, 255u);
    EXPECT_EQ(model::divrnd(0, 256, 0x000002, 0, 0).exponent, 255u);
}

// GHDL runs of the library file with the inverse section.
void run_vhdl(const hdl_testing::OperatorTest &test, const std::string &core, const std::string &generics,
              const std::vector<Bits> &cleared)
{
    SCOPED_TRACE(core + " " + generics);
    // Copied because the design is adjusted for each run. A core without generics is simulated as
    // the top itself; one with generics needs a wrapper that binds them.
    hdl_testing::OperatorTest t = test;
    std::string wrap;
    if (generics.empty())
        t.design.top = core;
    else
        wrap = testing_::clocked_wrapper(core, generics, t.design);
    testing_::check_both_ways(t, wrap, cleared, "matrix_inv");
}

std::vector<Bits> zeros_of(const hdl_testing::OperatorTest &t)
{
    std::vector<Bits> v;
    for (const Port &p : t.design.outputs)
        v.push_back(Bits(p.width, 0));
    return v;
}

TEST(MrvfpcLibInverseVhdl, BusDelays)
{
    struct Case {
        const char *core;
        unsigned width, pipes;
    };
    for (const Case &c : {Case{"fp_del", 36, 2}, Case{"fp_del", 18, 7}, Case{"fp_del", 1, 3}, Case{"fp_del", 8, 1},
                          Case{"fp_del_var", 5, 4}, Case{"fp_del_one", 12, 1}}) {
        const hdl_testing::OperatorTest t = testing_::delay_test(c.width, c.pipes);
        // fp_del_one is given no pipes generic, so its case has to state a depth of 1 for the
        // stimulus to match.
        const std::string generics = "width=>" + std::to_string(c.width) +
                                     (std::string(c.core) == "fp_del_one" ? "" : ",pipes=>" + std::to_string(c.pipes));
        run_vhdl(t, c.core, generics, zeros_of(t));
    }
}

// Every row of the selector that the cores of the section reach, the whole
// product, and the 54 x 18 and 72 x 18 multipliers at both depths.
TEST(MrvfpcLibInverseVhdl, FixedPointMultipliers)
{
    struct Case {
        const char *core;
        unsigned a, b, c, pipes;
    };
    const Case cases[] = {
        {"fp_fxmul", 11, 9, 11, 2},     {"fp_fxmul", 36, 18, 36, 3},    {"fp_fxmul", 18, 18, 18, 2},
        {"fp_fxmul", 18, 18, 36, 2},    {"fp_fxmul", 36, 36, 37, 3},    {"fp_fxmul", 36, 18, 37, 3},
        {"fp_fxmul", 54, 18, 54, 4},    {"fp_fxmul", 72, 18, 60, 3},    {"fp_fxmul", 36, 36, 72, 3},
        {"fp_fxmul", 36, 36, 54, 3},    {"fp_mul5418s", 54, 18, 72, 3},
        {"fp_mul5418s", 54, 18, 36, 4}, {"fp_mul7218s", 72, 18, 89, 4},
    };
    for (const Case &c : cases) {
        const hdl_testing::OperatorTest t = testing_::multiplier_test(c.a, c.b, c.c, c.pipes);
        // The 54 x 18 and 72 x 18 entities are given only the result width and the depth; the
        // operand widths in their rows serve the stimulus. fp_fxmul takes them as generics too.
        std::string generics = "widthcc=>" + std::to_string(c.c) + ",pipes=>" + std::to_string(c.pipes);
        if (std::string(c.core) == "fp_fxmul")
            generics = "widthaa=>" + std::to_string(c.a) + ",widthbb=>" + std::to_string(c.b) + "," + generics;
        run_vhdl(t, c.core, generics, zeros_of(t));
    }
}

TEST(MrvfpcLibInverseVhdl, SeedEstimators)
{
    const hdl_testing::OperatorTest reciprocal = testing_::estimator_test(false);
    run_vhdl(reciprocal, "fp_div_est", "", zeros_of(reciprocal));
    const hdl_testing::OperatorTest root = testing_::estimator_test(true);
    run_vhdl(root, "fp_invsqr_est", "synthesize=>1", zeros_of(root));
}

TEST(MrvfpcLibInverseVhdl, OutputStages)
{
    const hdl_testing::OperatorTest rounding = testing_::divrnd_test();
    run_vhdl(rounding, "fp_divrnd", "", zeros_of(rounding));
    const hdl_testing::OperatorTest cutting = testing_::divnornd_test();
    run_vhdl(cutting, "nfx_divnornd", "", zeros_of(cutting));
}

TEST(MrvfpcLibInverseVhdl, Cores)
{
    for (bool root : {false, true}) {
        const hdl_testing::OperatorTest t = testing_::core_test(root);
        run_vhdl(t, root ? "fp_invsqr_core" : "fp_inv_core", "synthesize=>1", zeros_of(t));
    }
}

TEST(MrvfpcLibInverseVhdl, SinglePrecisionReciprocal)
{
    // The flag and the word list belong together: false goes with reciprocal_words, true with
    // inverse_root_words.
    const hdl_testing::OperatorTest t = testing_::single_wrapper_test(false, testing_::reciprocal_words());
    run_vhdl(t, "fp_inv", "synthesize=>1", zeros_of(t));
}

TEST(MrvfpcLibInverseVhdl, SinglePrecisionInverseSquareRoot)
{
    const hdl_testing::OperatorTest t = testing_::single_wrapper_test(true, testing_::inverse_root_words());
    run_vhdl(t, "fp_invsqr", "synthesize=>1", zeros_of(t));
}

}  // namespace
