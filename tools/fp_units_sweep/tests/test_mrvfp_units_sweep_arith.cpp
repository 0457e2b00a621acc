// The arithmetic units of the floating-point subsystems (adder/subtractor,
// multiplier, divider at each latency, square root, comparator) against
// their exact-reference models in Icarus and GHDL, on the bands beside their
// thresholds: exponent differences about the alignment shifter's width and
// cancellation, products and quotients at the overflow and underflow
// limits, exact quotients and roots, equal words, both zeros, NaNs,
// infinities and neighbours. A few vectors per band, one simulator run per
// unit.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "add_sub_model.h"
#include "compare_model.h"
#include "convert_models.h"
#include "div_pst_model.h"
#include "div_srt_model.h"
#include "fp_reference.h"
#include "generator_rows.h"
#include "generator_testing.h"
#include "mult_model.h"
#include "sqrt_reference.h"
#include "tzl_mrvfp_add_sub.h"
#include "tzl_mrvfp_compare.h"
#include "tzl_mrvfp_convert.h"
#include "tzl_mrvfp_div.h"
#include "tzl_mrvfp_mult.h"
#include "tzl_mrvfp_sqrt.h"

// A namespace of its own: the sweep's sources build as one unit.
namespace arith_sweep {

namespace fp = hdl_testing::fp;
using hdl_testing::Bits;
using hdl_testing::Port;
using PAIRS = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

std::uint64_t ones(int bits) { return bits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1; }

// The adder's bands: for each exponent difference about 0, the mantissa
// width and the alignment shifter's width (mantissa, guard, round and
// sticky bits) and beyond it, both effective operations with fractions at
// their ends; cancellation of equal exponents and of a power of two against
// its lower neighbour; the sum rounding into infinity and differences
// falling below the smallest normal.
PAIRS add_bands(const fp::Format &f)
{
    const int m = f.man_bits;
    const std::uint64_t top = fp::max_biased_exponent(f), one = static_cast<std::uint64_t>(fp::bias(f));
    const std::uint64_t all = ones(m);
    auto pk = [&](bool s, std::uint64_t e, std::uint64_t x) { return fp::pack(f, s, e, x); };
    PAIRS pairs;
    std::vector<std::uint64_t> distances = {0, 1, 2, 3};
    for (int d = m - 2; d <= m + 5; ++d)
        distances.push_back(static_cast<std::uint64_t>(d));
    distances.push_back(static_cast<std::uint64_t>(2 * m));
    for (std::uint64_t d : distances)
        for (bool negative : {false, true})
            for (auto [fa, fb] : std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, all}, {all, 1}, {1, 0}}) {
                pairs.push_back({pk(false, one + 8, fa), pk(negative, one + 8 - d, fb)});
                pairs.push_back({pk(negative, one + 8 - d, fb), pk(true, one + 8, fa)});
            }
    for (std::uint64_t x : {std::uint64_t(1), std::uint64_t(0x5), all >> 1, all}) {
        pairs.push_back({pk(false, one, x), pk(true, one, x - 1)});      // one unit left
        pairs.push_back({pk(false, one + 1, 0), pk(true, one, all - x + 1)});  // below a power of two
        pairs.push_back({pk(true, one + 3, x), pk(false, one + 3, x)});  // total cancellation
    }
    pairs.push_back({pk(false, top - 1, all), pk(false, top - 1 - m - 1, 1)});
    pairs.push_back({pk(false, top - 1, all), pk(false, top - 1 - m - 1, 0)});
    pairs.push_back({pk(true, top - 1, all), pk(true, top - 1, 0)});
    pairs.push_back({pk(false, 2, 0), pk(true, 1, all)});
    pairs.push_back({pk(false, 1, 1), pk(true, 1, 0)});
    pairs.push_back({pk(false, 2, 1), pk(true, 1, all)});
    return pairs;
}

// Pairs of a positive and a negative operand whose product (or quotient)
// has each target exponent field before rounding, for each pair of
// fractions, the first operand's exponent field each of exponents(target)
// (pairs with an operand outside the normal range left out).
PAIRS at_exponents(const fp::Format &f, bool quotient, const std::vector<std::int64_t> &targets,
                   const std::vector<std::pair<std::uint64_t, std::uint64_t>> &fractions,
                   const std::function<std::vector<std::int64_t>(std::int64_t)> &exponents)
{
    const std::int64_t top = static_cast<std::int64_t>(fp::max_biased_exponent(f)), bias = fp::bias(f);
    PAIRS pairs;
    for (std::int64_t target : targets)
        for (auto [fa, fb] : fractions)
            for (std::int64_t ea : exponents(target)) {
                const std::int64_t eb = quotient ? ea - target + bias : target - ea + bias;
                if (ea >= 1 && ea < top && eb >= 1 && eb < top)
                    pairs.push_back({fp::pack(f, false, static_cast<std::uint64_t>(ea), fa),
                                     fp::pack(f, true, static_cast<std::uint64_t>(eb), fb)});
            }
    return pairs;
}

// The multiplier's bands: products whose exponent lands on the largest
// normal, one above and one below it, on the smallest normal, on 0 and -1
// (below the normal range), with fractions that keep the product below 2,
// take it over 2 or round it up to 2.
PAIRS mult_bands(const fp::Format &f)
{
    const int m = f.man_bits;
    const std::int64_t top = static_cast<std::int64_t>(fp::max_biased_exponent(f)), bias = fp::bias(f);
    const std::uint64_t all = ones(m), half = std::uint64_t(1) << (m - 1);
    // The first factor about the square root of the product, and at the
    // end of the range the product lies towards.
    auto first = [&](std::int64_t target) {
        return std::vector<std::int64_t>{bias + (target - bias) / 2, target > bias ? top - 1 : 1};
    };
    PAIRS pairs = at_exponents(f, false, {top - 2, top - 1, top, 2, 1, 0, -1},
                               {{0, 0}, {all, all}, {all, 1}, {half, half}, {half, 0x3}}, first);
    // Exponent-0 words (read as zero) against the smallest and largest
    // normals, infinities against zeros.
    for (std::uint64_t x : {std::uint64_t(0), std::uint64_t(1), all})
        for (std::uint64_t e : {std::uint64_t(1), static_cast<std::uint64_t>(top - 1), static_cast<std::uint64_t>(top)})
            pairs.push_back({fp::pack(f, false, 0, x), fp::pack(f, true, e, 0)});
    return pairs;
}

// The divider's bands: quotients at the largest normal and one above it,
// at the smallest normal and one below it (with the divisor's fraction
// below and above the dividend's), exact quotients (a dividend built as a
// divisor times a short odd mantissa), divisors at the edges of the table
// divider's segments, x / x, and the special words against each other.
PAIRS div_bands(const fp::Format &f)
{
    const int m = f.man_bits;
    const std::int64_t top = static_cast<std::int64_t>(fp::max_biased_exponent(f)), bias = fp::bias(f);
    const std::uint64_t all = ones(m), half = std::uint64_t(1) << (m - 1);
    auto dividend = [&](std::int64_t target) { return std::vector<std::int64_t>{target > bias ? top - 1 : 1}; };
    PAIRS pairs = at_exponents(f, true, {top - 1, top, 1, 0}, {{half, 0}, {0, half}, {all, all}}, dividend);
    std::mt19937_64 rng(static_cast<std::uint64_t>(m));
    for (std::uint64_t k : {3u, 5u, 7u, 9u, 15u}) {
        // divisor 1.b with m/2 random leading fraction bits; k / 2^j in [1, 2).
        const std::uint64_t mb = (std::uint64_t(1) << m) | ((rng() & ones(m / 2)) << (m - m / 2));
        int j = 0;
        while ((k >> (j + 1)) != 0)
            ++j;
        unsigned __int128 product = static_cast<unsigned __int128>(mb) * k;  // mb * k / 2^j
        int exponent_up = 0;
        if (product >> (m + j + 1)) {
            exponent_up = 1;
        }
        const std::uint64_t ma = static_cast<std::uint64_t>(product >> (j + exponent_up));
        pairs.push_back({fp::pack(f, false, static_cast<std::uint64_t>(bias + exponent_up + 2), ma & all),
                         fp::pack(f, false, static_cast<std::uint64_t>(bias + 2 - j), mb & all)});
    }
    // Divisors at the first and last fraction of segments of the table
    // divider's 512 (its seed segments), against dividends at the ends of
    // the fraction.
    for (std::uint64_t segment : {0u, 1u, 255u, 256u, 510u, 511u}) {
        const std::uint64_t low = segment << (m - 9), high = low | ones(m - 9);
        for (std::uint64_t fa : {std::uint64_t(0), all})
            for (std::uint64_t fb : {low, high})
                pairs.push_back({fp::pack(f, false, static_cast<std::uint64_t>(bias), fa),
                                 fp::pack(f, fa != 0, static_cast<std::uint64_t>(bias - 1), fb)});
    }
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t x = fp::pack(f, rng() & 1, 1 + rng() % static_cast<std::uint64_t>(top - 1), rng() & all);
        pairs.push_back({x, x});
    }
    std::vector<std::uint64_t> specials;
    for (std::uint64_t e : {std::uint64_t(0), static_cast<std::uint64_t>(bias), static_cast<std::uint64_t>(top)})
        for (std::uint64_t x : {std::uint64_t(0), std::uint64_t(1)})
            specials.push_back(fp::pack(f, x == 1 && e == 0, e, x));
    for (std::uint64_t a : specials)
        for (std::uint64_t b : specials)
            pairs.push_back({a, b});
    return pairs;
}

// The square root's bands: exact roots (squares of short mantissas) at
// odd and even exponents, the largest and smallest normals of both
// exponent parities, the special words.
std::vector<std::uint64_t> sqrt_bands(const fp::Format &f)
{
    const int m = f.man_bits;
    const std::uint64_t top = fp::max_biased_exponent(f), bias = static_cast<std::uint64_t>(fp::bias(f)),
                        all = ones(m);
    std::vector<std::uint64_t> words;
    for (std::uint64_t r : {3u, 5u, 7u, 11u, 13u, 255u}) {
        // r^2 as a significand: r = 1.x with few bits, so r^2 is exact.
        int j = 0;
        while ((r >> (j + 1)) != 0)
            ++j;
        const std::uint64_t square = r * r;
        int k = 0;
        while ((square >> (k + 1)) != 0)
            ++k;
        const std::uint64_t field = ((square << m) >> k) & all;
        for (std::uint64_t e : {bias, bias + 1, bias - 5, bias + 6})
            words.push_back(fp::pack(f, false, e + static_cast<std::uint64_t>(k - 2 * j), field));
    }
    for (std::uint64_t e : {std::uint64_t(1), std::uint64_t(2), top - 2, top - 1})
        for (std::uint64_t x : {std::uint64_t(0), all})
            words.push_back(fp::pack(f, false, e, x));
    for (bool negative : {false, true})
        for (std::uint64_t e : {std::uint64_t(0), top})
            for (std::uint64_t x : {std::uint64_t(0), std::uint64_t(1)})
                words.push_back(fp::pack(f, negative, e, x));
    words.push_back(fp::pack(f, true, bias, 0));
    return words;
}

// The comparator's bands: each word against itself, its negation and its
// neighbours one unit up and down (across the exponent boundaries and
// through zero), for zeros, exponent-0 words, the smallest and largest
// normals, infinities and NaNs of both signs.
PAIRS compare_bands(const fp::Format &f)
{
    const int m = f.man_bits;
    const std::uint64_t top = fp::max_biased_exponent(f), bias = static_cast<std::uint64_t>(fp::bias(f)),
                        all = ones(m), sign = std::uint64_t(1) << (f.exp_bits + m);
    PAIRS pairs;
    for (auto [e, x] : std::vector<std::pair<std::uint64_t, std::uint64_t>>{
             {0, 0}, {0, 1}, {1, 0}, {bias, 0}, {bias, all}, {top - 1, all}, {top, 0}, {top, 1}, {top, all}})
        for (std::uint64_t s : {std::uint64_t(0), sign}) {
            const std::uint64_t w = fp::pack(f, false, e, x) | s;
            for (std::uint64_t other : {w, w ^ sign, w + 1, w - 1})
                if ((other & ~sign) <= ((top << m) | all)) {
                    pairs.push_back({w, other});
                    pairs.push_back({other, w});
                }
        }
    return pairs;
}

// One operation of the host's IEEE arithmetic on words of format f (single
// or double precision), with exponent-0 operands read as zeros as the
// units read them.
template <class FLOAT, class WORD>
std::uint64_t host(const fp::Format &f, char op, std::uint64_t a, std::uint64_t b)
{
    const WORD sign = WORD(1) << (f.exp_bits + f.man_bits), exponent = (sign - 1) & ~WORD(ones(f.man_bits));
    auto value = [&](std::uint64_t w) {
        WORD word = static_cast<WORD>(w);
        if ((word & exponent) == 0)
            word &= sign;
        FLOAT x;
        std::memcpy(&x, &word, sizeof x);
        return x;
    };
    const FLOAT x = value(a), y = value(b);
    const FLOAT z = op == '+' ? x + y : op == '*' ? x * y : op == '/' ? x / y : std::sqrt(x);
    WORD word;
    std::memcpy(&word, &z, sizeof word);
    return word;
}

struct HOST_UNIT {
    const char *name;
    char op;
    long long bound;  // units in the last place
    std::function<PAIRS(const fp::Format &)> bands;
    std::function<std::uint64_t(const fp::Format &, std::uint64_t, std::uint64_t)> model;
};

PAIRS sqrt_pairs(const fp::Format &f)
{
    PAIRS pairs;
    for (std::uint64_t x : sqrt_bands(f))
        pairs.push_back({x, 0});
    return pairs;
}

const HOST_UNIT HOST_UNITS[] = {
    {"adder", '+', 0, add_bands,
     [](const fp::Format &f, std::uint64_t a, std::uint64_t b) { return add_sub_model::expected(f, a, b, true).word; }},
    {"multiplier", '*', 0, mult_bands,
     [](const fp::Format &f, std::uint64_t a, std::uint64_t b) { return mrvfp_mult_model::multiply(f, a, b).word; }},
    {"SRT divider", '/', 0, div_bands,
     [](const fp::Format &f, std::uint64_t a, std::uint64_t b) { return div_srt_model::srt_divide(f, a, b).word; }},
    {"table divider", '/', 1, div_bands,
     [](const fp::Format &f, std::uint64_t a, std::uint64_t b) { return div_pst_model::divide(f, a, b).word; }},
    {"square root", 'r', 0, sqrt_pairs,
     [](const fp::Format &f, std::uint64_t a, std::uint64_t) {
         return sqrt_reference::evaluate(a, f.exp_bits, f.man_bits).result;
     }},
};

// The models on their bands in single and double precision against the
// host's arithmetic: the correctly rounded word (the table divider within
// a unit in the last place of it) wherever the host's result is normal,
// zero or infinite where it is below the normal range or beyond it, a NaN
// where the host gives one.
TEST(MrvfpUnitsSweepArithModels, AgreeWithTheHostOnTheirBands)
{
    for (const HOST_UNIT &unit : HOST_UNITS)
        for (const fp::Format &f : {fp::kSingle, fp::kDouble}) {
            const bool single = f.man_bits == 23;
            const std::uint64_t top = fp::max_biased_exponent(f), sign = std::uint64_t(1) << (f.exp_bits + f.man_bits);
            int normal = 0;
            for (auto [a, b] : unit.bands(f)) {
                const std::uint64_t want = single ? host<float, std::uint32_t>(f, unit.op, a, b)
                                                  : host<double, std::uint64_t>(f, unit.op, a, b);
                const std::uint64_t got = unit.model(f, a, b);
                const std::uint64_t exponent = (want >> f.man_bits) & top, got_exponent = (got >> f.man_bits) & top;
                const bool want_nan = exponent == top && (want & ones(f.man_bits)) != 0;
                SCOPED_TRACE(std::string(unit.name) + (single ? " single 0x" : " double 0x"));
                if (want_nan) {
                    EXPECT_TRUE(got_exponent == top && (got & ones(f.man_bits)) != 0) << std::hex << a << ", " << b;
                } else if (exponent == 0) {
                    EXPECT_EQ(got & ~sign, 0u) << std::hex << a << ", " << b;
                } else if (exponent == top) {
                    EXPECT_EQ(got, want) << std::hex << a << ", " << b;
                } else {
                    ++normal;
                    const long long d = static_cast<long long>(got - want);
                    EXPECT_TRUE(((got ^ want) & sign) == 0 && d <= unit.bound && -d <= unit.bound)
                        << std::hex << a << ", " << b << ": 0x" << got << " for 0x" << want;
                }
            }
            EXPECT_GT(normal, 20) << unit.name;
        }
}

// Integer inputs of width bits: the range edges (0, 1, -1, the largest
// and smallest and their neighbours), powers of two and their neighbours
// next to the significand's width, and the rounding ties and their
// neighbours there (for a significand of man_bits + 1 bits).
std::vector<std::uint64_t> int_bands(int width, int man_bits)
{
    const std::uint64_t top = std::uint64_t(1) << (width - 1);
    std::vector<std::uint64_t> in = {0, 1, ones(width), top, top + 1, top - 1, top - 2};
    for (int j : {man_bits, man_bits + 1, man_bits + 2, width - 2})
        if (j > 0 && j < width - 1) {
            const std::uint64_t p = std::uint64_t(1) << j;
            for (std::uint64_t v : {p, p - 1, p + 1})
                in.push_back(v);
            if (j > man_bits) {
                const std::uint64_t half = std::uint64_t(1) << (j - man_bits - 1);
                for (std::uint64_t v : {p + half, p + 3 * half, p + half + 1, p + 3 * half - 1})
                    in.push_back(v);
            }
        }
    const size_t count = in.size();
    for (size_t i = 0; i < count; ++i)
        in.push_back((~in[i] + 1) & ones(width));
    return in;
}

// Floating-point inputs for a result of r bits: about 2^(r-1) (the range
// edge) and one unit either side, ties x.5 about 0 and 1 and at the last
// bit a result keeps, the special words; both signs.
std::vector<std::uint64_t> to_int_bands(const fp::Format &f, int r)
{
    const int m = f.man_bits;
    const std::uint64_t bias = static_cast<std::uint64_t>(fp::bias(f)), top = fp::max_biased_exponent(f);
    const std::uint64_t all = ones(m), half = std::uint64_t(1) << (m - 1);
    std::vector<std::uint64_t> words;
    for (bool negative : {false, true}) {
        auto pk = [&](std::uint64_t e, std::uint64_t x) { words.push_back(fp::pack(f, negative, e, x)); };
        for (std::uint64_t x : {std::uint64_t(0), std::uint64_t(1), all}) {
            pk(bias + static_cast<std::uint64_t>(r) - 1, x);
            pk(bias + static_cast<std::uint64_t>(r) - 2, x);
        }
        pk(bias - 1, 0);         // 0.5
        pk(bias - 1, 1);         // just above 0.5
        pk(bias, half);          // 1.5
        pk(bias + 1, half >> 1); // 2.5
        pk(bias - 2, all);       // just below 0.5
        for (std::uint64_t e : {bias + static_cast<std::uint64_t>(m) - 1, bias + static_cast<std::uint64_t>(m) - 2})
            for (std::uint64_t x : {std::uint64_t(1), std::uint64_t(3), std::uint64_t(2), all})
                pk(e, x);
        for (auto [e, x] : std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 0}, {0, 1}, {top, 0}, {top, 1}})
            pk(e, x);
    }
    return words;
}

// Floating-point inputs of format in converted to out: the exponents at
// and next to out's overflow and underflow limits, the rounding ties of a
// narrower fraction and their neighbours, the special words; both signs.
std::vector<std::uint64_t> to_float_bands(const fp::Format &in, const fp::Format &out)
{
    const int mi = in.man_bits;
    const std::int64_t bias_in = fp::bias(in), bias_out = fp::bias(out);
    const std::int64_t top_in = static_cast<std::int64_t>(fp::max_biased_exponent(in));
    const std::uint64_t all = ones(mi);
    const int cut = mi > out.man_bits ? mi - out.man_bits : 0;
    const std::uint64_t tie = cut ? std::uint64_t(1) << (cut - 1) : 0;
    std::vector<std::uint64_t> words;
    for (bool negative : {false, true}) {
        for (std::int64_t e : {bias_in + bias_out, bias_in + bias_out - 1, bias_in - bias_out + 1,
                               bias_in - bias_out, std::int64_t(1), top_in - 1, bias_in})
            if (e >= 1 && e < top_in)
                for (std::uint64_t x : {std::uint64_t(0), all, tie, tie | (tie << 1), tie + 1, tie - 1})
                    words.push_back(fp::pack(in, negative, static_cast<std::uint64_t>(e), x & all));
        for (auto [e, x] : std::vector<std::pair<std::uint64_t, std::uint64_t>>{
                 {0, 0}, {0, 1}, {static_cast<std::uint64_t>(top_in), 0}, {static_cast<std::uint64_t>(top_in), 1}})
            words.push_back(fp::pack(in, negative, e, x));
    }
    return words;
}

enum class UNIT { add, mult, div, sqrt, compare, int_to_float, float_to_int, float_to_float };

struct ROW {
    const char *name;
    UNIT unit;
    fp::Format format;
    int pipeline;  // for the divider, the index of its accepted latency
    const char *file;
    int width = 0;              // the converter's integer width or output format
    fp::Format other = {0, 0};  // the converter's other format
};

void PrintTo(const ROW &r, std::ostream *os) { *os << r.name; }

// Single and double precision and an odd format of each unit; every
// latency of the single-precision divider (the table at the two short
// ones, the SRT divider at the two long ones); GHDL for one row of each.
const ROW ROWS[] = {
    {"add_single_p7", UNIT::add, fp::kSingle, 7, "fpaddsub.v"},
    {"add_single_p14_vhdl", UNIT::add, fp::kSingle, 14, "fpaddsub.vhd"},
    {"add_double_p10", UNIT::add, fp::kDouble, 10, "fpaddsub.v"},
    {"add_e13_m47_p12", UNIT::add, {13, 47}, 12, "fpaddsub.v"},
    {"mult_single_p5", UNIT::mult, fp::kSingle, 5, "fpmul.v"},
    {"mult_single_p11_vhdl", UNIT::mult, fp::kSingle, 11, "fpmul.vhd"},
    {"mult_double_p6", UNIT::mult, fp::kDouble, 6, "fpmul.v"},
    {"mult_e11_m31_p10", UNIT::mult, {11, 31}, 10, "fpmul.v"},
    {"div_single_latency0", UNIT::div, fp::kSingle, 0, "fpdiv.v"},
    {"div_single_latency1_vhdl", UNIT::div, fp::kSingle, 1, "fpdiv.vhd"},
    {"div_single_latency2", UNIT::div, fp::kSingle, 2, "fpdiv.v"},
    {"div_single_latency3", UNIT::div, fp::kSingle, 3, "fpdiv.v"},
    {"sqrt_single_p16", UNIT::sqrt, fp::kSingle, 16, "sqrt.v"},
    {"sqrt_single_p28_vhdl", UNIT::sqrt, fp::kSingle, 28, "sqrt.vhd"},
    {"sqrt_double_p30", UNIT::sqrt, fp::kDouble, 30, "sqrt.v"},
    {"sqrt_e11_m37_p42", UNIT::sqrt, {11, 37}, 42, "sqrt.v"},
    {"compare_single_p1", UNIT::compare, fp::kSingle, 1, "fpcmp.v"},
    {"compare_double_p3_vhdl", UNIT::compare, fp::kDouble, 3, "fpcmp.vhd"},
    {"compare_e11_m31_p2", UNIT::compare, {11, 31}, 2, "fpcmp.v"},
    {"int32_to_single", UNIT::int_to_float, fp::kSingle, 6, "convert.v", 32},
    {"int64_to_double", UNIT::int_to_float, fp::kDouble, 6, "convert.v", 64},
    {"int48_to_e11_m40_vhdl", UNIT::int_to_float, {11, 40}, 6, "convert.vhd", 48},
    {"single_to_int32", UNIT::float_to_int, fp::kSingle, 6, "convert.v", 32},
    {"double_to_int64_vhdl", UNIT::float_to_int, fp::kDouble, 6, "convert.vhd", 64},
    {"e11_m31_to_int24", UNIT::float_to_int, {11, 31}, 6, "convert.v", 24},
    {"single_to_double", UNIT::float_to_float, fp::kSingle, 2, "convert.v", 0, fp::kDouble},
    {"double_to_single_vhdl", UNIT::float_to_float, fp::kDouble, 3, "convert.vhd", 0, fp::kSingle},
    {"double_to_e11_m40", UNIT::float_to_float, fp::kDouble, 3, "convert.v", 0, {11, 40}},
};

const std::vector<std::string> COMPARE_OUTPUTS = {"alb", "aeb", "agb", "ageb", "aneb", "aleb", "unordered"};

// The result word and the flags of a unit's outcome, in the order of its
// outputs.
std::vector<Bits> flags_of(unsigned width, std::uint64_t word, std::initializer_list<bool> flags)
{
    std::vector<Bits> out = {Bits(width, word)};
    for (bool flag : flags)
        out.push_back(Bits(1, flag));
    return out;
}

class MrvfpUnitsSweepArith : public GeneratorRowTest<ROW> {};

// The unit at its latency, every output bit for bit with its model on its
// bands, plus a few random words.
TEST_P(MrvfpUnitsSweepArith, MatchesTheModelOnItsBands)
{
    const ROW &r = GetParam();
    const fp::Format f = r.format;
    const unsigned w = static_cast<unsigned>(f.exp_bits + f.man_bits + 1);
    std::string parameters = "WIDTH_EXP=" + std::to_string(f.exp_bits) + ",WIDTH_MAN=" + std::to_string(f.man_bits);
    int pipeline = r.pipeline;
    hdl_testing::ScratchDir dir;
    hdl_testing::OperatorTest t;
    t.design.top = std::string(r.file).substr(0, std::string(r.file).find('.'));
    t.design.inputs = {Port::vec("dataa", w), Port::vec("datab", w)};
    t.design.clock = "clock";
    std::vector<std::string> ports = {"dataa", "datab", "result", "clock"};
    PAIRS pairs;
    std::string text;
    auto outputs = [&](const std::vector<std::string> &names) {
        t.design.outputs = {Port::vec("result", w)};
        for (const std::string &name : names) {
            t.design.outputs.push_back(Port::bit(name));
            ports.push_back(name);
        }
    };
    auto run = [&](NBL_GENERATOR &gen, const std::string &more) {
        text = generate_top(gen, dir, r.file, parameters + ",PIPELINE=" + std::to_string(pipeline) + more, ports);
        return gen.generator_result();
    };
    switch (r.unit) {
    case UNIT::add: {
        outputs({"overflow", "nan", "underflow", "zero"});
        t.model = [f, w](const std::vector<Bits> &in) {
            const add_sub_model::RESULT o = add_sub_model::expected(f, in[0].to_u64(), in[1].to_u64(), true);
            return flags_of(w, o.word, {o.overflow, o.nan, o.underflow, o.zero});
        };
        pairs = add_bands(f);
        TZL_MRVFP_ADD_SUB gen;
        ASSERT_EQ(run(gen, ",DIRECTION=ADD,DEVICE_FAMILY=Korvel"), 0) << text.substr(0, 2000);
        break;
    }
    case UNIT::mult: {
        outputs({"overflow", "underflow", "zero", "nan"});
        t.model = [f, w](const std::vector<Bits> &in) {
            const mrvfp_mult_model::OUTCOME o = mrvfp_mult_model::multiply(f, in[0].to_u64(), in[1].to_u64());
            return flags_of(w, o.word, {o.overflow, o.underflow, o.zero, o.nan});
        };
        pairs = mult_bands(f);
        TZL_MRVFP_MULT gen;
        ASSERT_EQ(run(gen, ",DEVICE_FAMILY=Korvel"), 0) << text.substr(0, 2000);
        break;
    }
    case UNIT::div: {
        int accepted[4];
        tzl_mrvfp_div_latencies(f.man_bits, accepted);
        pipeline = accepted[r.pipeline];
        const bool table = r.pipeline < 2;
        outputs({"overflow", "underflow", "nan", "division_by_zero", "zero"});
        t.model = [f, w, table](const std::vector<Bits> &in) {
            div_srt_model::OUTCOME o;
            if (table) {
                const div_pst_model::OUTCOME p = div_pst_model::divide(f, in[0].to_u64(), in[1].to_u64());
                o = {p.word, p.overflow, p.underflow, p.zero, p.nan, p.division_by_zero};
            } else {
                o = div_srt_model::srt_divide(f, in[0].to_u64(), in[1].to_u64());
            }
            return flags_of(w, o.word, {o.overflow, o.underflow, o.nan, o.division_by_zero, o.zero});
        };
        pairs = div_bands(f);
        TZL_MRVFP_DIV gen;
        ASSERT_EQ(run(gen, ",DEVICE_FAMILY=Korvel II"), 0) << text.substr(0, 2000);
        EXPECT_EQ(text.find("mrvfp_div_pst") != std::string::npos, table);
        break;
    }
    case UNIT::sqrt: {
        t.design.inputs = {Port::vec("data", w)};
        ports = {"data", "result", "clock"};
        outputs({"nan", "overflow", "zero"});
        t.model = [f, w](const std::vector<Bits> &in) {
            const sqrt_reference::OUTPUT o = sqrt_reference::evaluate(in[0].to_u64(), f.exp_bits, f.man_bits);
            return flags_of(w, o.result, {o.nan, o.overflow, o.zero});
        };
        for (std::uint64_t x : sqrt_bands(f))
            t.corner_cases.push_back({Bits(w, x)});
        TZL_MRVFP_SQRT gen;
        ASSERT_EQ(run(gen, ",DEVICE_FAMILY=Korvel"), 0) << text.substr(0, 2000);
        break;
    }
    case UNIT::compare: {
        ports = {"dataa", "datab", "clock"};
        for (const std::string &name : COMPARE_OUTPUTS) {
            t.design.outputs.push_back(Port::bit(name));
            ports.push_back(name);
        }
        t.model = [f](const std::vector<Bits> &in) {
            const fp::Order order = fp::compare(f, in[0].to_u64(), in[1].to_u64());
            std::vector<Bits> out;
            for (const std::string &name : COMPARE_OUTPUTS)
                out.push_back(Bits(1, compare_model::output_value(name, order)));
            return out;
        };
        pairs = compare_bands(f);
        TZL_MRVFP_COMPARE gen;
        ASSERT_EQ(run(gen, ",DEVICE_FAMILY=Korvel"), 0) << text.substr(0, 2000);
        break;
    }
    case UNIT::int_to_float: {
        const int width = r.width;
        t.design.inputs = {Port::vec("dataa", static_cast<unsigned>(width))};
        ports = {"dataa", "result", "clock"};
        outputs({});
        t.model = [f, w, width](const std::vector<Bits> &in) {
            return std::vector<Bits>{Bits(w, convert_models::expected_word(f, in[0].to_u64(), width, 0))};
        };
        for (std::uint64_t x : int_bands(width, f.man_bits))
            t.corner_cases.push_back({Bits(static_cast<unsigned>(width), x)});
        TZL_MRVFP_CONVERT gen;
        text = generate_top(gen, dir, r.file,
                            "DEVICE_FAMILY=Korvel,OPERATION=INT2FLOAT,WIDTH_INT=" + std::to_string(width) +
                                ",WIDTH_DATA=" + std::to_string(width) + ",WIDTH_EXP_OUTPUT=" +
                                std::to_string(f.exp_bits) + ",WIDTH_MAN_OUTPUT=" + std::to_string(f.man_bits) +
                                ",WIDTH_RESULT=" + std::to_string(w),
                            ports);
        ASSERT_EQ(gen.generator_result(), 0) << text.substr(0, 2000);
        break;
    }
    case UNIT::float_to_int: {
        const convert_models::SHAPE shape{f, r.width, 0};
        t.design.inputs = {Port::vec("dataa", w)};
        t.design.outputs = {Port::vec("result", static_cast<unsigned>(r.width))};
        ports = {"dataa", "result", "clock"};
        for (const char *name : {"overflow", "underflow", "nan"}) {
            t.design.outputs.push_back(Port::bit(name));
            ports.push_back(name);
        }
        t.model = [shape](const std::vector<Bits> &in) {
            const convert_models::INT_OUTCOME o = convert_models::to_integer(shape, in[0].to_u64());
            return std::vector<Bits>{convert_models::to_bits(o.word, shape.r), Bits(1, o.overflow),
                                     Bits(1, o.underflow), Bits(1, o.nan)};
        };
        for (std::uint64_t x : to_int_bands(f, r.width))
            t.corner_cases.push_back({Bits(w, x)});
        TZL_MRVFP_CONVERT gen;
        text = generate_top(gen, dir, r.file,
                            "DEVICE_FAMILY=Korvel,OPERATION=FLOAT2INT,WIDTH_EXP_INPUT=" + std::to_string(f.exp_bits) +
                                ",WIDTH_MAN_INPUT=" + std::to_string(f.man_bits) + ",WIDTH_DATA=" +
                                std::to_string(w) + ",WIDTH_INT=" + std::to_string(r.width) +
                                ",WIDTH_RESULT=" + std::to_string(r.width),
                            ports);
        ASSERT_EQ(gen.generator_result(), 0) << text.substr(0, 2000);
        break;
    }
    case UNIT::float_to_float: {
        const fp::Format out = r.other;
        const unsigned wo = static_cast<unsigned>(out.exp_bits + out.man_bits + 1);
        t.design.inputs = {Port::vec("dataa", w)};
        t.design.outputs = {Port::vec("result", wo)};
        ports = {"dataa", "result", "clock"};
        for (const char *name : {"overflow", "underflow", "nan"}) {
            t.design.outputs.push_back(Port::bit(name));
            ports.push_back(name);
        }
        t.model = [f, out, wo](const std::vector<Bits> &in) {
            const convert_models::FLOAT_OUTCOME o = convert_models::to_float(f, out, in[0].to_u64());
            return flags_of(wo, o.word, {o.overflow, o.underflow, o.nan});
        };
        for (std::uint64_t x : to_float_bands(f, out))
            t.corner_cases.push_back({Bits(w, x)});
        TZL_MRVFP_CONVERT gen;
        text = generate_top(gen, dir, r.file,
                            "DEVICE_FAMILY=Korvel,OPERATION=FLOAT2FLOAT,WIDTH_EXP_INPUT=" + std::to_string(f.exp_bits) +
                                ",WIDTH_MAN_INPUT=" + std::to_string(f.man_bits) + ",WIDTH_EXP_OUTPUT=" +
                                std::to_string(out.exp_bits) + ",WIDTH_MAN_OUTPUT=" + std::to_string(out.man_bits) +
                                ",WIDTH_DATA=" + std::to_string(w) + ",WIDTH_RESULT=" + std::to_string(wo),
                            ports);
        ASSERT_EQ(gen.generator_result(), 0) << text.substr(0, 2000);
        break;
    }
    }
    t.design.latency = static_cast<unsigned>(pipeline);
    for (auto [a, b] : pairs)
        t.corner_cases.push_back({Bits(w, a), Bits(w, b)});
    t.random_vectors = 20;
    t.seed = static_cast<std::uint64_t>(pipeline * 131 + f.man_bits);
    hdl_testing::Tools tools;
    tools.timeout_seconds = 240;
    check_pipelined_file(t, dir, r.file, "", "", {}, tools);
}

INSTANTIATE_TEST_SUITE_P(Rows, MrvfpUnitsSweepArith, ::testing::ValuesIn(ROWS), RowName());

}  // namespace arith_sweep
