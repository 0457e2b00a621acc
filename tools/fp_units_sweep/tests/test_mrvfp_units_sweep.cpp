// The floating-point units over the bands beside their iteration counts,
// seed-table segments, tables and thresholds: the models the generators
// build from (their seed words, tables, iteration counts and widths taken
// from the generators) against the correctly rounded values in units in the
// last place, at every accepted mantissa width; and the generated units against their models at their
// latency, in Icarus and GHDL, at each iteration boundary and with the
// look-up trees of both kinds of family.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <mpfr.h>

#include "atan_model.h"
#include "exp_model.h"
#include "fp_reference.h"
#include "generator_rows.h"
#include "generator_testing.h"
#include "inv_model.h"
#include "inv_sqrt_model.h"
#include "log_model.h"
#include "sincos_model.h"
#include "tzl_mrvfp_atan.h"
#include "tzl_mrvfp_exp.h"
#include "tzl_mrvfp_inv.h"
#include "tzl_mrvfp_inv_sqrt.h"
#include "tzl_mrvfp_log.h"
#include "tzl_mrvfp_sincos.h"

namespace {

namespace fp = hdl_testing::fp;
using hdl_testing::Bits;
using hdl_testing::Port;

std::uint64_t ones(int bits) { return bits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1; }

// Every accepted mantissa width of the reciprocal units: single precision
// and 31 to 52 with an 11-bit exponent.
std::vector<fp::Format> accepted_formats()
{
    std::vector<fp::Format> formats = {fp::kSingle};
    for (int m = 31; m <= 52; ++m)
        formats.push_back({11, m});
    return formats;
}

// The first, a middle and the last mantissa field of each of `segments`
// segments of width 2^(m - bits) of the field.
std::vector<std::uint64_t> segment_edges(int m, int bits, std::uint64_t segments)
{
    std::vector<std::uint64_t> fields;
    for (std::uint64_t s = 0; s < segments; ++s) {
        fields.push_back(s << (m - bits));
        fields.push_back((s << (m - bits)) | (std::uint64_t(1) << (m - bits - 1)) | 0x5);
        fields.push_back(((s + 1) << (m - bits)) - 1);
    }
    return fields;
}

// The reciprocal's bands: each of its 32 seed segments' edges at the
// smallest exponent, about 1 and at the largest exponent whose reciprocal
// is normal (the underflow boundary).
std::vector<std::uint64_t> reciprocal_bands(const fp::Format &f)
{
    const std::uint64_t bias = ones(f.exp_bits - 1), top = ones(f.exp_bits) - 4;
    std::vector<std::uint64_t> words;
    for (std::uint64_t field : segment_edges(f.man_bits, 5, 32))
        for (std::uint64_t exponent : {std::uint64_t(1), bias - 1, bias, bias + 1, top})
            words.push_back(fp::pack(f, false, exponent, field));
    return words;
}

// The reciprocal square root's bands: its 48 seed segments, 16 of [1, 2)
// at odd biased exponents and 32 of [2, 4) at even ones, each at the
// smallest, middle and largest exponents of its parity.
std::vector<std::uint64_t> inv_sqrt_bands(const fp::Format &f)
{
    const std::uint64_t odd = ones(f.exp_bits - 1), largest = ones(f.exp_bits) - 1;
    std::vector<std::uint64_t> words;
    for (std::uint64_t field : segment_edges(f.man_bits, 4, 16))
        for (std::uint64_t exponent : {std::uint64_t(1), odd, largest - 1})
            words.push_back(fp::pack(f, false, exponent, field));
    for (std::uint64_t field : segment_edges(f.man_bits, 5, 32))
        for (std::uint64_t exponent : {std::uint64_t(2), odd + 1, largest})
            words.push_back(fp::pack(f, false, exponent, field));
    return words;
}

struct RECIPROCAL_UNIT {
    const char *name;
    long long bound;  // units in the last place
    std::function<std::vector<std::uint64_t>(const fp::Format &)> bands;
    std::function<fp::Value(const fp::Format &, std::uint64_t)> exact;
    std::function<std::uint64_t(std::uint64_t, const fp::Format &)> model;
};

const RECIPROCAL_UNIT RECIPROCAL_UNITS[] = {
    {"reciprocal", 1, reciprocal_bands, fp::reciprocal,
     [](std::uint64_t x, const fp::Format &f) { return inv_model::evaluate(x, f.exp_bits, f.man_bits).result; }},
    {"reciprocal square root", 2, inv_sqrt_bands, fp::reciprocal_square_root,
     [](std::uint64_t x, const fp::Format &f) {
         return static_cast<std::uint64_t>(inv_sqrt_model::evaluate(x, f.exp_bits, f.man_bits).result);
     }},
};

// The models at every accepted mantissa width on every band: within 1 unit
// in the last place of the correctly rounded reciprocal, 2 of the
// reciprocal square root.
TEST(MrvfpUnitsSweep, ReciprocalModelsStayWithinTheirUnitsAtEveryWidthAndBand)
{
    for (const RECIPROCAL_UNIT &unit : RECIPROCAL_UNITS) {
        for (const fp::Format &f : accepted_formats()) {
            long long worst = 0;
            int failures = 0;
            for (std::uint64_t x : unit.bands(f)) {
                const long long d = fp::ulps_from(f, unit.model(x, f), unit.exact(f, x));
                worst = std::max(worst, d);
                if ((d < 0 || d > unit.bound) && ++failures <= 3)
                    ADD_FAILURE() << unit.name << " (" << f.exp_bits << ", " << f.man_bits << ") 0x" << std::hex << x
                                  << ": " << std::dec << d << " ulp";
            }
            EXPECT_EQ(failures, 0) << unit.name << " (" << f.exp_bits << ", " << f.man_bits << "), worst " << worst;
        }
    }
}

// The word of format f nearest below |v| in magnitude, with the sign of v
// (v finite and normal in f).
std::uint64_t word_near(const fp::Format &f, double v)
{
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(v), &exponent);
    const std::uint64_t field = static_cast<std::uint64_t>(std::ldexp(fraction * 2 - 1, f.man_bits));
    return fp::pack(f, v < 0, static_cast<std::uint64_t>(exponent - 1 + fp::bias(f)), field);
}

// Every accepted format of the exponential and the logarithm: single
// precision and 31 to 52 fraction bits with an 11-bit exponent.
const std::vector<fp::Format> &table_formats()
{
    static const std::vector<fp::Format> formats = accepted_formats();
    return formats;
}

// The exponential's bands at format f: both sides of the edges of its
// three tables (multiples of 2^-a and 2^-2a of the reduced argument, a the
// table index width), of multiples of ln 2 (where the reduced argument
// wraps), of the overflow limit and of the smallest normal result, and of
// the underflow threshold 2^-(M+6) of tiny operands; both signs.
std::vector<std::uint64_t> exp_bands(const fp::Format &f)
{
    const int m = f.man_bits;
    const int a = (m + 2 + 5) / 6;
    const double ln2 = 0.6931471805599453, bias = static_cast<double>(fp::bias(f));
    std::vector<double> points;
    for (int j = 1; j <= 6; ++j) {
        points.push_back(j * std::ldexp(1.0, -a));
        points.push_back(j * std::ldexp(1.0, -2 * a));
    }
    for (double k : {1.0, 2.0, 3.0, 100.0})
        points.push_back(k * ln2);
    points.push_back((bias + 1) * ln2);
    points.push_back(-(bias - 1) * ln2);
    std::vector<std::uint64_t> words;
    for (double v : points)
        for (double s : {1.0, -1.0}) {
            const std::uint64_t w = word_near(f, s * v);
            for (std::uint64_t d : {w - 1, w, w + 1, w + 2})
                words.push_back(d);
        }
    const std::uint64_t tiny = static_cast<std::uint64_t>(fp::bias(f)) - static_cast<std::uint64_t>(m) - 6;
    for (std::uint64_t exponent : {tiny - 1, tiny, tiny + 1})
        for (bool negative : {false, true})
            for (std::uint64_t field : {std::uint64_t(0), ones(m)})
                words.push_back(fp::pack(f, negative, exponent, field));
    return words;
}

// The logarithm's bands at format f: within 2^-j of 1 on both sides for
// every j, the first and last mantissa of the segments of the top 5 and 8
// fraction bits (where its reduction tables turn) at the smallest, the
// largest and the exponents about 1.
std::vector<std::uint64_t> log_bands(const fp::Format &f)
{
    const int m = f.man_bits;
    const std::uint64_t bias = static_cast<std::uint64_t>(fp::bias(f)), top = fp::max_biased_exponent(f) - 1;
    std::vector<std::uint64_t> words;
    for (int j = 1; j < m; ++j) {
        words.push_back(fp::pack(f, false, bias, std::uint64_t(1) << (m - j)));
        words.push_back(fp::pack(f, false, bias, (std::uint64_t(1) << (m - j)) + 1));
        words.push_back(fp::pack(f, false, bias - 1, ones(m) - (std::uint64_t(1) << (m - j))));
        words.push_back(fp::pack(f, false, bias - 1, ones(m) - (std::uint64_t(1) << (m - j)) + 1));
    }
    for (int bits : {5, 8})
        for (std::uint64_t s = 0; s < (std::uint64_t(1) << bits); ++s)
            for (std::uint64_t exponent : {std::uint64_t(1), bias - 1, bias + 1, top}) {
                words.push_back(fp::pack(f, false, exponent, s << (m - bits)));
                words.push_back(fp::pack(f, false, exponent, ((s + 1) << (m - bits)) - 1));
            }
    return words;
}

// The models of the exponential and the logarithm at every accepted width
// on every band: within 1 unit in the last place of the correctly rounded
// value wherever the result is normal and the unit raises no flag.
TEST(MrvfpUnitsSweep, ExponentialAndLogarithmModelsStayWithinOneUnitAtEveryWidthAndBand)
{
    for (const fp::Format &f : table_formats()) {
        const exp_model::Unit exp_unit(f.exp_bits, f.man_bits);
        int compared = 0, failures = 0;
        long long worst = 0;
        auto check = [&](const char *name, std::uint64_t x, std::uint64_t got, const fp::Value &exact) {
            if (exact.kind != fp::Kind::finite || exact.exponent + fp::bias(f) < 1 ||
                exact.exponent + fp::bias(f) >= static_cast<std::int64_t>(fp::max_biased_exponent(f)))
                return;
            ++compared;
            const long long d = fp::ulps_from(f, got, exact);
            worst = std::max(worst, d);
            if ((d < 0 || d > 1) && ++failures <= 3)
                ADD_FAILURE() << name << " (" << f.exp_bits << ", " << f.man_bits << ") 0x" << std::hex << x << ": "
                              << std::dec << d << " ulp";
        };
        for (std::uint64_t x : exp_bands(f)) {
            const exp_model::Output out = exp_unit.evaluate(x);
            if (!out.overflow && !out.underflow && !out.nan)
                check("exponential", x, out.result, fp::exponential(f, x));
        }
        for (std::uint64_t x : log_bands(f)) {
            const log_model::OUTPUT out = log_model::evaluate(x, f.exp_bits, f.man_bits);
            if (!out.nan && !out.zero)
                check("logarithm", x, out.result, fp::logarithm(f, x));
        }
        EXPECT_EQ(failures, 0) << "(" << f.exp_bits << ", " << f.man_bits << "), worst " << worst;
        EXPECT_GT(compared, 200) << f.man_bits;
    }
}

// Words of single precision.
std::uint32_t word_of(float f)
{
    std::uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

// The sine's and cosine's bands: both sides of the bypass and series
// thresholds (exponent fields 114/115 and 121/122), next to the zeros and
// extremes k pi / 2 for k up to 8, on both sides of the band next to the
// zeros (2^-8 of a turn) and of its distance's own bypass (2^-12), next to
// the zeros of angles of every size, both sides of each power of two up to
// 2^8 (rows of the turn table), a large and the largest finite angle.
std::vector<std::uint64_t> sincos_bands()
{
    std::vector<std::uint64_t> words;
    for (int k = 1; k <= 4; ++k)
        for (double delta : {-0.0246, -0.0244, -0.000245, -0.000244, 0.000244, 0.000245, 0.0244, 0.0246})
            words.push_back(word_of(static_cast<float>(k * 1.5707963267948966 + delta)));
    mpfr_t zero;
    mpfr_init2(zero, 300);
    for (int bits : {12, 24, 40, 60, 90, 126}) {
        mpfr_const_pi(zero, MPFR_RNDN);
        mpfr_mul_2si(zero, zero, bits - 1, MPFR_RNDN);
        mpfr_mul_d(zero, zero, 1.2345, MPFR_RNDN);
        const std::uint32_t w = word_of(mpfr_get_flt(zero, MPFR_RNDN));
        for (std::uint32_t d : {w - 1, w, w + 1})
            words.push_back(d);
    }
    mpfr_clear(zero);
    for (std::uint32_t e : {114u, 115u, 121u, 122u})
        for (std::uint32_t f : {0u, 0x7FFFFFu})
            words.push_back((e << 23) | f);
    for (int k = 1; k <= 8; ++k) {
        const std::uint32_t w = word_of(static_cast<float>(k * 1.5707963267948966));
        for (std::uint32_t d : {w - 1, w, w + 1})
            words.push_back(d);
    }
    for (std::uint32_t e = 126; e <= 135; ++e)
        for (std::uint32_t f : {0u, 0x7FFFFFu})
            words.push_back((e << 23) | f);
    words.push_back(0x5F000000u);
    words.push_back(0x7F7FFFFFu);
    std::vector<std::uint64_t> both;
    for (std::uint64_t w : words) {
        both.push_back(w);
        both.push_back(w | 0x80000000u);
    }
    return both;
}

// The arctangent's bands: next to 0, 1 and the bypasses of the small and
// large arguments, both signs.
std::vector<std::uint64_t> atan_bands()
{
    std::vector<std::uint64_t> words;
    for (std::uint32_t e : {100u, 114u, 115u, 116u, 126u, 127u, 128u, 140u, 150u, 151u, 200u})
        for (std::uint32_t f : {0u, 1u, 0x400000u, 0x7FFFFFu})
            for (std::uint32_t sign : {0u, 0x80000000u})
                words.push_back((e << 23) | f | sign);
    return words;
}

// The sine's and cosine's model on their bands: within 2.5 units in the
// last place of the exact result, so within 3 of the correctly rounded
// word.
TEST(MrvfpUnitsSweep, SineAndCosineModelsStayWithinTheirUnitsOnTheirBands)
{
    for (bool sin : {true, false}) {
        long long worst = 0;
        for (std::uint64_t x : sincos_bands()) {
            if (((x >> 23) & 0xFF) == 0xFF || ((x >> 23) & 0xFF) == 0)
                continue;
            const std::uint32_t got = sincos_model::evaluate(static_cast<std::uint32_t>(x), sin, sin ? 34 : 32, 18,
                                                             sin ? 2 : 3);
            const fp::Value exact = sin ? fp::sine(fp::kSingle, x) : fp::cosine(fp::kSingle, x);
            const long long d = fp::ulps_from(fp::kSingle, got, exact);
            worst = std::max(worst, d);
            EXPECT_TRUE(d >= 0 && d <= 3) << (sin ? "sin" : "cos") << " 0x" << std::hex << x << ": " << std::dec << d;
        }
        std::printf("%s on its bands: %lld ulp\n", sin ? "sin" : "cos", worst);
    }
}

// The arctangent's model on its bands against the correctly rounded
// arctangent: exact where the small argument bypasses the series (the
// exponent field below 115), within a unit in the last place elsewhere.
TEST(MrvfpUnitsSweep, ArctangentModelStaysWithinItsUnitsOnItsBands)
{
    mpfr_t v;
    mpfr_init2(v, 24);
    long long worst = 0;
    for (std::uint64_t x : atan_bands()) {
        const std::uint32_t word = static_cast<std::uint32_t>(x), field = (word >> 23) & 0xFF;
        if (field == 0 || field == 0xFF)
            continue;
        float in;
        std::memcpy(&in, &word, 4);
        mpfr_set_flt(v, in, MPFR_RNDN);
        mpfr_atan(v, v, MPFR_RNDN);
        const std::uint32_t exact = word_of(mpfr_get_flt(v, MPFR_RNDN));
        const long long got = atan_model::evaluate(word);
        const long long d = got > exact ? got - exact : exact - got;
        worst = std::max(worst, d);
        EXPECT_LE(d, field < 115 ? 0 : 1) << "atan 0x" << std::hex << word;
    }
    mpfr_clear(v);
    std::printf("atan on its bands: %lld ulp\n", worst);
}

enum class UNIT { inv, inv_sqrt, sin, cos, exp, log, atan };

struct HDL_ROW {
    const char *name;
    UNIT unit;
    int e, m;
    const char *file;
    const char *family;
};

void PrintTo(const HDL_ROW &r, std::ostream *os) { *os << r.name; }

// Each iteration boundary of the reciprocal units (two iterations below
// 36, respectively 35, fraction bits, three from there on) in Icarus, the
// first three-iteration width in GHDL too; the table units with the
// two-to-one multiplexer trees of a Brellin family (the look-up trees of
// the other families are run by each unit's own tests).
const HDL_ROW HDL_ROWS[] = {
    {"inv_single", UNIT::inv, 8, 23, "inv.v", "Korvel"},
    {"inv_m35", UNIT::inv, 11, 35, "inv.v", "Korvel"},
    {"inv_m36", UNIT::inv, 11, 36, "inv.v", "Korvel"},
    {"inv_m36_vhdl", UNIT::inv, 11, 36, "inv.vhd", "Korvel"},
    {"inv_m39", UNIT::inv, 11, 39, "inv.v", "Korvel"},
    {"inv_m40_brellin", UNIT::inv, 11, 40, "inv.v", "Korvel II"},
    {"inv_sqrt_single", UNIT::inv_sqrt, 8, 23, "isqrt.v", "Korvel"},
    {"inv_sqrt_m34", UNIT::inv_sqrt, 11, 34, "isqrt.v", "Korvel"},
    {"inv_sqrt_m35", UNIT::inv_sqrt, 11, 35, "isqrt.v", "Korvel"},
    {"inv_sqrt_m35_vhdl", UNIT::inv_sqrt, 11, 35, "isqrt.vhd", "Korvel"},
    {"inv_sqrt_m39", UNIT::inv_sqrt, 11, 39, "isqrt.v", "Korvel"},
    {"inv_sqrt_m52_brellin", UNIT::inv_sqrt, 11, 52, "isqrt.v", "Korvel II"},
    {"sin_brellin", UNIT::sin, 8, 23, "sincos.v", "Korvel II"},
    {"cos_brellin", UNIT::cos, 8, 23, "sincos.v", "Korvel II"},
    {"cos_brellin_vhdl", UNIT::cos, 8, 23, "sincos.vhd", "Korvel II"},
    {"exp_brellin", UNIT::exp, 8, 23, "exp.v", "Korvel II"},
    {"exp_m38", UNIT::exp, 11, 38, "exp.v", "Korvel"},
    {"exp_m39_brellin", UNIT::exp, 11, 39, "exp.v", "Korvel II"},
    {"log_brellin", UNIT::log, 8, 23, "log.v", "Korvel II"},
    {"log_m40_vhdl", UNIT::log, 11, 40, "log.vhd", "Korvel"},
    {"atan_brellin", UNIT::atan, 8, 23, "atan.v", "Korvel II"},
};

// A tool step of a unit past this is a fault: every unit here compiles and
// runs its bands within seconds to a minute even on a busy machine.
const int TOOL_SECONDS = 240;

class MrvfpUnitsSweepHdl : public GeneratorRowTest<HDL_ROW> {};

// The unit at its latency, bit for bit with its model on its bands (the
// reciprocal units' bands are those on which their models are measured
// above), with clock-enable stalls and clears in Verilog.
TEST_P(MrvfpUnitsSweepHdl, MatchesTheModelOnItsBands)
{
    const HDL_ROW &r = GetParam();
    const int e = r.e, m = r.m;
    const unsigned w = static_cast<unsigned>(e + m + 1);
    const fp::Format f{e, m};
    const std::string family = std::string(",DEVICE_FAMILY=") + r.family;
    const std::string format = "WIDTH_EXP=" + std::to_string(e) + ",WIDTH_MAN=" + std::to_string(m);
    hdl_testing::ScratchDir dir;
    hdl_testing::OperatorTest t;
    t.design.top = std::string(r.file).substr(0, std::string(r.file).find('.'));
    t.design.inputs = {Port::vec("data", w)};
    t.design.clock = "clock";
    std::vector<std::uint64_t> words;
    std::string text;
    switch (r.unit) {
    case UNIT::inv: {
        const int p = 7 * tzl_mrvfp_inv_iterations(m) + 6;
        TZL_MRVFP_INV gen;
        text = generate_top(gen, dir, r.file, format + ",PIPELINE=" + std::to_string(p) + family,
                            {"data", "result", "nan", "underflow", "zero", "division_by_zero", "clock", "clk_en",
                             "aclr"});
        ASSERT_EQ(gen.generator_result(), 0) << text.substr(0, 2000);
        t.design.latency = static_cast<unsigned>(p);
        t.design.outputs = {Port::vec("result", w), Port::bit("nan"), Port::bit("underflow"), Port::bit("zero"),
                            Port::bit("division_by_zero")};
        t.model = [e, m, w](const std::vector<Bits> &in) {
            const inv_model::OUTPUT out = inv_model::evaluate(in[0].to_u64(), e, m);
            return std::vector<Bits>{Bits(w, out.result), Bits(1, out.nan), Bits(1, out.underflow),
                                     Bits(1, out.zero), Bits(1, out.division_by_zero)};
        };
        words = reciprocal_bands(f);
        break;
    }
    case UNIT::inv_sqrt: {
        const int p = 10 * tzl_mrvfp_inv_sqrt_iterations(m) + 6;
        TZL_MRVFP_INV_SQRT gen;
        text = generate_top(gen, dir, r.file, format + ",PIPELINE=" + std::to_string(p) + family,
                            {"data", "result", "nan", "zero", "division_by_zero", "clock", "clk_en", "aclr"});
        ASSERT_EQ(gen.generator_result(), 0) << text.substr(0, 2000);
        t.design.latency = static_cast<unsigned>(p);
        t.design.outputs = {Port::vec("result", w), Port::bit("nan"), Port::bit("zero"),
                            Port::bit("division_by_zero")};
        t.model = [e, m, w](const std::vector<Bits> &in) {
            const inv_sqrt_model::OUTPUT out = inv_sqrt_model::evaluate(in[0].to_u64(), e, m);
            return std::vector<Bits>{Bits(w, static_cast<std::uint64_t>(out.result)), Bits(1, out.nan),
                                     Bits(1, out.zero), Bits(1, out.division_by_zero)};
        };
        words = inv_sqrt_bands(f);
        break;
    }
    case UNIT::sin:
    case UNIT::cos: {
        const bool sin = r.unit == UNIT::sin;
        const int p = 18 + (sin ? 18 : 17);
        TZL_MRVFP_SINCOS gen;
        text = generate_top(gen, dir, r.file,
                            std::string("OPERATION=") + (sin ? "SIN" : "COS") + ",PIPELINE=" + std::to_string(p) +
                                family,
                            {"clock", "aclr", "clk_en", "data", "result", "nan", "zero"});
        ASSERT_EQ(gen.generator_result(), 0) << text.substr(0, 2000);
        t.design.latency = static_cast<unsigned>(p);
        t.design.outputs = {Port::vec("result", 32), Port::bit("nan"), Port::bit("zero")};
        t.model = [sin](const std::vector<Bits> &in) {
            const std::uint32_t res =
                sincos_model::evaluate(static_cast<std::uint32_t>(in[0].to_u64()), sin, sin ? 34 : 32, 18,
                                       sin ? 2 : 3);
            const std::uint32_t exponent = (res >> 23) & 0xFF;
            return std::vector<Bits>{Bits(32, res), Bits(1, exponent == 0xFF && (res & 0x7FFFFF) != 0),
                                     Bits(1, exponent == 0)};
        };
        // A cleared result word has the exponent field 0.
        t.cleared = {Bits(32, 0), Bits(1, 0), Bits(1, 1)};
        words = sincos_bands();
        break;
    }
    case UNIT::exp: {
        // 17 cycles in single precision, 22 up to 38 fraction bits, 25 above.
        const int p = m == 23 ? 17 : m <= 38 ? 22 : 25;
        TZL_MRVFP_EXP gen;
        text = generate_top(gen, dir, r.file, format + ",PIPELINE=" + std::to_string(p) + family,
                            {"clock", "clk_en", "aclr", "data", "result", "nan", "overflow", "underflow", "zero"});
        ASSERT_EQ(gen.generator_result(), 0) << text.substr(0, 2000);
        t.design.latency = static_cast<unsigned>(p);
        t.design.outputs = {Port::vec("result", w), Port::bit("nan"), Port::bit("overflow"), Port::bit("underflow"),
                            Port::bit("zero")};
        const exp_model::Unit unit(e, m);
        t.model = [unit, w](const std::vector<Bits> &in) {
            const exp_model::Output out = unit.evaluate(in[0].to_u64());
            return std::vector<Bits>{Bits(w, out.result), Bits(1, out.nan), Bits(1, out.overflow),
                                     Bits(1, out.underflow), Bits(1, out.zero)};
        };
        words = exp_bands(f);
        break;
    }
    case UNIT::log: {
        const int p = tzl_mrvfp_log_shape(e, m).latency;
        TZL_MRVFP_LOG gen;
        text = generate_top(gen, dir, r.file, format + ",PIPELINE=" + std::to_string(p) + family,
                            {"clock", "clk_en", "aclr", "data", "result", "nan", "zero"});
        ASSERT_EQ(gen.generator_result(), 0) << text.substr(0, 2000);
        t.design.latency = static_cast<unsigned>(p);
        t.design.outputs = {Port::vec("result", w), Port::bit("nan"), Port::bit("zero")};
        t.model = [e, m, w](const std::vector<Bits> &in) {
            const log_model::OUTPUT out = log_model::evaluate(in[0].to_u64(), e, m);
            return std::vector<Bits>{Bits(w, out.result), Bits(1, out.nan), Bits(1, out.zero)};
        };
        words = log_bands(f);
        break;
    }
    case UNIT::atan: {
        TZL_MRVFP_ATAN gen;
        text = generate_top(gen, dir, r.file, std::string(family).substr(1),
                            {"clock", "aclr", "clk_en", "data", "result"});
        ASSERT_EQ(gen.generator_result(), 0) << text.substr(0, 2000);
        t.design.latency = 35;
        t.design.outputs = {Port::vec("result", 32)};
        t.model = [](const std::vector<Bits> &in) {
            return std::vector<Bits>{Bits(32, atan_model::evaluate(static_cast<std::uint32_t>(in[0].to_u64())))};
        };
        words = atan_bands();
        break;
    }
    }
    // The family chose the kind of tree.
    const bool brellin = std::string(r.family) == "Korvel II";
    EXPECT_EQ(text.find("l1_w0_n0_mux") != std::string::npos, brellin) << r.family;
    for (std::uint64_t x : words)
        t.corner_cases.push_back({Bits(w, x)});
    t.random_vectors = 20;
    hdl_testing::Tools tools;
    tools.timeout_seconds = TOOL_SECONDS;
    // Verilator's lint runs alongside; the table's multiplexer copies its
    // select lines through a wire it reports as circular.
    check_pipelined_file(t, dir, r.file, "clk_en", "aclr", {}, tools, {"UNOPTFLAT"}, true);
}

INSTANTIATE_TEST_SUITE_P(Rows, MrvfpUnitsSweepHdl, ::testing::ValuesIn(HDL_ROWS), RowName());

}  // namespace
