// The double-precision reciprocal and inverse square root: the models on
// their vector tables and against MPFR, and the VHDL cores in GHDL at
// every doublespeed and device, each setting at its exact latency through
// stalls and a reset.
#include <mpfr.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dpinv_check.h"
#include "inv_check.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
namespace model = mrvfpc_lib_model;
namespace testing_ = mrvfpc_lib_testing;

// Drives the two models with raw bit patterns and compares the result fields exactly, so a change
// in how a model truncates or rounds by a single unit fails here.
TEST(MrvfpcLibDoubleInverseModels, VectorTables)
{
    // `in` is a whole IEEE double, while the expected `exponent` is biased and `mantissa` is the
    // 52-bit fraction without its hidden bit. The expected sign has no field: both loops take it
    // from bit 63 of `in`, for NaN and zero rows too.
    struct Row {
        std::uint64_t in;
        unsigned exponent;
        std::uint64_t mantissa;
        unsigned nan, divide_by_zero;
    };
    // 1/sqrt(2) is sqrt(2)/2, so operand 2.0 gives exponent 0x3fe with the `half_root` fraction,
    // and operand 0.5 gives the same fraction at 0x3ff.
    const std::uint64_t ones = model::mask(52), half_root = 0x6A09E667F3BCDull;
    // Truncated: a power of two comes out one unit below its reciprocal.
    const Row reciprocal[] = {
        {0x3ff0000000000000, 0x3fe, ones, 0, 0},
        {0x4000000000000000, 0x3fd, ones, 0, 0},
        {0x4008000000000000, 0x3fd, 0x5555555555555, 0, 0},
        {0x3ff0000000000001, 0x3fe, ones - 1, 0, 0},
        {0x3fffffffffffffff, 0x3fe, 0, 0, 0},
        {0x0000000000000000, 2047, 0, 0, 1},
        {0x8000000000000000, 2047, 0, 0, 1},
        {0x7ff8000000000000, 2047, ones, 1, 0},
        {0xfff0000000000001, 2047, ones, 1, 0},
        {0x7ff0000000000000, 0, 0, 0, 0},
        {0xfff0000000000000, 0, 0, 0, 0},
        {0x7fd0000000000000, 0, 0, 0, 0},
        {0x7fe0000000000000, 0, 0, 0, 0},
        {0x7fc0000000000000, 1, ones, 0, 0},
        // A subnormal is a zero of its sign.
        {0x0000000000000005, 2047, 0, 0, 1},
        {0x800fffffffffffff, 2047, 0, 0, 1},
    };
    // The large operands show where the reciprocal leaves the normal range. 0x7fc0000000000000 is
    // 2^1021, whose reciprocal has biased exponent 2; one unit below it is exponent 1 with all
    // ones. For 2^1022 the reciprocal has exponent 1, and one unit below falls to 0, so the row
    // expects a plain zero.
    for (const Row &row : reciprocal) {
        const model::DoubleResult r = model::dp_inv(row.in, false);
        EXPECT_EQ(r.sign, unsigned(row.in >> 63)) << std::hex << row.in;
        EXPECT_EQ(r.exponent, row.exponent) << std::hex << row.in;
        EXPECT_EQ(r.mantissa, row.mantissa) << std::hex << row.in;
        EXPECT_EQ(r.nan, row.nan) << std::hex << row.in;
        EXPECT_EQ(r.divide_by_zero, row.divide_by_zero) << std::hex << row.in;
    }
    // The exponent is halved and negated: 0x0010000000000000 is 2^-1022, its result is 2^511, and
    // 511 + 1023 is 0x5fe. Both zeros give exponent 2047 without the NaN flag, while a negative
    // normal operand or minus infinity gives NaN.
    const Row root[] = {
        {0x3ff0000000000000, 0x3ff, 0, 0, 0},         {0x4010000000000000, 0x3fe, 0, 0, 0},
        {0x4000000000000000, 0x3fe, half_root, 0, 0}, {0x3fe0000000000000, 0x3ff, half_root, 0, 0},
        {0x3ff0000000000001, 0x3fe, ones, 0, 0},      {0x3fffffffffffffff, 0x3fe, half_root, 0, 0},
        {0x400fffffffffffff, 0x3fe, 0, 0, 0},         {0x0010000000000000, 0x5fe, 0, 0, 0},
        {0x0020000000000000, 0x5fd, half_root, 0, 0}, {0x7fefffffffffffff, 0x1ff, 0, 0, 0},
        {0x7fe0000000000000, 0x1ff, half_root, 0, 0}, {0x0000000000000000, 2047, 0, 0, 0},
        {0x8000000000000000, 2047, 0, 0, 0},          {0x0000000000000001, 2047, 0, 0, 0},
        {0xbff0000000000000, 2047, ones, 1, 0},       {0xfff0000000000000, 2047, ones, 1, 0},
        {0x7ff8000000000000, 2047, ones, 1, 0},       {0x7ff0000000000000, 0, 0, 0, 0},
    };
    for (const Row &row : root) {
        const model::DoubleResult r = model::dp_invsqr(row.in);
        EXPECT_EQ(r.sign, unsigned(row.in >> 63)) << std::hex << row.in;
        EXPECT_EQ(r.exponent, row.exponent) << std::hex << row.in;
        EXPECT_EQ(r.mantissa, row.mantissa) << std::hex << row.in;
        EXPECT_EQ(r.nan, row.nan) << std::hex << row.in;
    }
    // The rounding stage: the fraction's carry raises the exponent, into
    // infinity at the top.
    EXPECT_EQ(model::double_output_stage(0, 1022, model::mask(53), 0, 0, true).exponent, 1023u);
    // The input mantissa has 53 bits, one more than the result. With all of them set, rounding
    // carries out of the fraction and lifts 2046 to 2047; without rounding the extra bit is
    // dropped and the fraction stays all ones.
    EXPECT_EQ(model::double_output_stage(0, 2046, model::mask(53), 0, 0, true).exponent, 2047u);
    EXPECT_EQ(model::double_output_stage(0, 2046, model::mask(53), 0, 0, false).mantissa, model::mask(52));
    // Exponent 0x1fff comes out as 0 and not as 2047, so it counts as below the range rather than
    // above it, even with a carry.
    EXPECT_EQ(model::double_output_stage(0, 0x1fff, model::mask(53), 0, 0, true).exponent, 0u);
}

// The value of IEEE fields less `exact`, in units of the result's last
// place.
double error_in_units(mpfr_t exact, unsigned exponent, std::uint64_t mantissa)
{
    // The hidden bit is set unconditionally, so the exponent must be that of a normal number: 0 or
    // 2047 would be read as an ordinary value. A positive return means the result is too large.
    // With exponent 1023, mantissa 1 and an exact value of 1, `unit` is -52, the difference is
    // 2^-52 and the return is 1.0.
    mpfr_t r;
    // The subtraction cancels most leading bits, so the precision must stay well above 53 for the
    // remainder to mean anything.
    mpfr_init2(r, 200);
    const long unit = long(exponent) - 1023 - 52;
    mpfr_set_ui_2exp(r, (1ull << 52) | mantissa, unit, MPFR_RNDN);
    mpfr_sub(r, r, exact, MPFR_RNDN);
    mpfr_mul_2si(r, r, -unit, MPFR_RNDN);
    const double d = mpfr_get_d(r, MPFR_RNDN);
    mpfr_clear(r);
    return d;
}

// Random normal operands, a quarter of them in [1, 2): the reciprocal
// truncated within -2.4 and +1.3 units (the iteration's own truncations
// leave it), rounded within 1.9; the inverse square root rounded from a
// result at most half a unit high, within -0.5 and +1 unit.
TEST(MrvfpcLibDoubleInverseModels, AccuracyAgainstMpfr)
{
    // The fixed seed repeats the same operands on every run, so the measured extremes are
    // reproducible.
    std::mt19937_64 rng(11);
    mpfr_t x, exact;
    mpfr_inits2(200, x, exact, (mpfr_ptr)nullptr);
    // Index 0 is the truncated reciprocal, 1 the rounded one and 2 the inverse square root. All
    // start at zero, so an error that only goes one way leaves the other extreme at 0.
    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    for (int k = 0; k < 60000; ++k) {
        // The exponent runs from 1 to 2044. At 2044 the operand is below 2^1022, so the true
        // reciprocal is still just above the smallest normal number; 2045 would put it at or below
        // that. Only positive operands are made, and signs are left to the vector tables.
        const std::uint64_t e = k % 4 == 0 ? 1023 : 1 + rng() % 2044, m = rng() & model::mask(52);
        mpfr_set_ui_2exp(x, (1ull << 52) | m, long(e) - 1023 - 52, MPFR_RNDN);
        mpfr_ui_div(exact, 1, x, MPFR_RNDN);
        for (int round = 0; round < 2; ++round) {
            const model::DoubleResult r = model::dp_inv(e << 52 | m, round == 1);
            // Truncation can still push a result at the edge down to 0, where the unit error would
            // be meaningless. Only this rounding mode is skipped, not the operand.
            if (r.exponent == 0)
                continue;  // below the normal range
            const double d = error_in_units(exact, r.exponent, r.mantissa);
            low[round] = std::min(low[round], d);
            high[round] = std::max(high[round], d);
        }
        // This overwrites `exact`, so it has to follow both reciprocal passes. No range check is
        // needed: for these operands the true root lies between 2^-511 and 2^511.
        mpfr_rec_sqrt(exact, x, MPFR_RNDN);
        const model::DoubleResult s = model::dp_invsqr(e << 52 | m);
        const double d = error_in_units(exact, s.exponent, s.mantissa);
        low[2] = std::min(low[2], d);
        high[2] = std::max(high[2], d);
    }
    mpfr_clears(x, exact, (mpfr_ptr)nullptr);
    mpfr_free_cache();
    EXPECT_GT(low[0], -2.4);
    EXPECT_LT(high[0], 1.3);
    EXPECT_GT(low[1], -1.9);
    EXPECT_LT(high[1], 1.9);
    // The lower bound is inclusive because rounding to nearest can lose exactly half a unit.
    // Upwards, the half unit of rounding adds to a result already up to half a unit high.
    EXPECT_GE(low[2], -0.5);
    EXPECT_LT(high[2], 1.0);
}

// The entities (modules) of a library text from `first` on, in order.
std::vector<std::string> units_from(const std::string &text, const std::string &first, bool verilog)
{
    // A name counts only when its keyword starts a line after a newline, and it ends at the next
    // space or parenthesis: "module dp_inv (sysclk" yields "dp_inv". If `first` is absent the list
    // is empty, which makes the caller's comparison fail.
    std::vector<std::string> names;
    const std::string key = verilog ? "module " : "ENTITY ";
    for (size_t at = text.find("\n" + key); at != std::string::npos; at = text.find("\n" + key, at + 1)) {
        const size_t start = at + 1 + key.size();
        names.push_back(text.substr(start, text.find_first_of(" (", start) - start));
    }
    auto from = std::find(names.begin(), names.end(), first);
    return std::vector<std::string>(from, names.end());
}

// The inverse section holds its 22 cores in each language's order, then
// the cores the others name in their other settings, each once.
TEST(MrvfpcLibDoubleInverseText, SectionsHoldEveryCoreInItsPlace)
{
    const std::vector<std::string> extras = {"fp_del_one",     "fp_mul7218s", "fp_mul54us_3xs", "fp_mul54us_38s",
                                             "fp_mul54us_28s", "fp_mul54usb", "nfx_divrnd",     "nfx_divrndpipe"};
    std::vector<std::string> vhdl = {
        "nfx_scmul3236", "dp_divnornd",    "nfx_divnornd",   "fp_inv_core",   "fp_fxmul",    "fp_div_lut0",
        "fp_div_lut1",   "fp_div_est",     "fp_divrnd",      "fp_del_var",    "fp_del",      "fp_inv",
        "fp_invsqr_lut0", "fp_invsqr_lut1", "fp_invsqr_est", "fp_invsqr_core", "fp_invsqr",  "dp_invsqr_core",
        "dp_invsqr",     "fp_mul5418s",    "dp_inv_core",    "dp_inv"};
    std::vector<std::string> verilog = {
        "nfx_scmul3236", "dp_divnornd",   "nfx_divnornd",   "fp_divrnd",   "fp_del_var", "fp_invsqr_lut0",
        "fp_invsqr_lut1", "fp_del",       "fp_fxmul",       "fp_invsqr_est", "dp_invsqr_core", "dp_invsqr",
        "fp_invsqr_core", "fp_invsqr",    "fp_mul5418s",    "fp_div_lut0", "fp_div_lut1", "fp_div_est",
        "dp_inv_core",   "dp_inv",        "fp_inv_core",    "fp_inv"};
    // Both languages end with the same extras in the same order. Since the list is compared to the
    // end of the text, a unit added after them fails the test as well.
    vhdl.insert(vhdl.end(), extras.begin(), extras.end());
    verilog.insert(verilog.end(), extras.begin(), extras.end());
    hdl_testing::ScratchDir dir;
    // These stop the test on failure, because the files read below exist only if both writes
    // succeeded.
    ASSERT_TRUE(testing_::write_library(dir, "matrix_inv"));
    ASSERT_TRUE(testing_::write_verilog_library(dir, "matrix_inv"));
    const std::string vhdl_text = testing_::read_file(dir.file("fpc_lib.vhd"));
    const std::string verilog_text = testing_::read_file(dir.file("fpc_lib.v"));
    EXPECT_EQ(units_from(vhdl_text, "nfx_scmul3236", false), vhdl);
    EXPECT_EQ(units_from(verilog_text, "nfx_scmul3236", true), verilog);
    // The Verilog generics of dp_inv in their own order, which the
    // compiler's instances name one by one.
    EXPECT_NE(verilog_text.find("module dp_inv (sysclk, reset, enable, signin, exponentin, mantissain,\n"
                                "               signout, exponentout, mantissaout, nanout, invalidout, "
                                "dividebyzeroout);\n\n"
                                "  parameter [31:0] doubleaccuracy = 0;\n  parameter [31:0] roundconvert = 0;\n"
                                "  parameter [31:0] doublespeed = 0;\n  parameter [31:0] device = 0;\n"
                                "  parameter [31:0] synthesize = 1;\n"),
              std::string::npos);
    EXPECT_NE(verilog_text.find("`timescale 1ps/1ps\n\nmodule dp_divnornd "), std::string::npos);
    // In VHDL `roundconvert` is the first generic, whereas the Verilog parameters above begin with
    // `doubleaccuracy`.
    EXPECT_NE(vhdl_text.find("ENTITY dp_inv IS\nGENERIC (\n         roundconvert : integer := 0;"), std::string::npos);
}

// Makes one all-zero word per output of the design, each at its port's width and in port order.
std::vector<Bits> zeros_of_dpinv(const hdl_testing::OperatorTest &t)
{
    std::vector<Bits> v;
    for (const Port &p : t.design.outputs)
        v.push_back(Bits(p.width, 0));
    return v;
}

// The ports wrapped around the core are the test's own inputs and the separate `outputs`, but the
// zero words follow `t.design.outputs`. A caller must therefore pass settings and outputs that
// belong to the same test.
void run_aligned(const hdl_testing::OperatorTest &t, const std::string &core,
                 const std::vector<testing_::Setting> &settings, const std::vector<Port> &outputs)
{
    testing_::check_both_ways(t, testing_::aligned_vhdl(core, settings, t.design.inputs, outputs), zeros_of_dpinv(t),
                              "matrix_inv");
}

TEST(MrvfpcLibDoubleInverseVhdl, OutputStages)
{
    const hdl_testing::OperatorTest t = testing_::output_stage_test();
    run_aligned(t, "", testing_::output_stage_settings(), testing_::output_stage_outputs());
}

TEST(MrvfpcLibDoubleInverseVhdl, MantissaMultipliers)
{
    const hdl_testing::OperatorTest t = testing_::mantissa_multiplier_test();
    run_aligned(t, "fp_fxmul", testing_::mantissa_multiplier_settings(), {Port::vec("result", 72)});
}

TEST(MrvfpcLibDoubleInverseVhdl, Reciprocal)
{
    const hdl_testing::OperatorTest t = testing_::double_wrapper_test(false, 150);
    run_aligned(t, "dp_inv", testing_::reciprocal_settings(), testing_::double_outputs(true));
}

// The two flags run opposite ways: `double_wrapper_test` takes true for the inverse square root,
// while `double_outputs` takes true for the reciprocal.
TEST(MrvfpcLibDoubleInverseVhdl, InverseSquareRoot)
{
    const hdl_testing::OperatorTest t = testing_::double_wrapper_test(true, 150);
    run_aligned(t, "dp_invsqr", testing_::inverse_root_settings(), testing_::double_outputs(false));
}

}  // namespace
