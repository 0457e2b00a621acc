// The datapath section's simple cores in Icarus and GHDL: Long addition,
// subtraction and multiplication against C's 32-bit arithmetic, and
// ldexp, fabs and negation on IEEE single and double words against the
// host FPU, at their latencies, with stalls and a reset.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "tzl_mrvfpc_lib_ext_text.h"
#include "vlg_check.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

const char *const MODE = "datapath";

// --- Long --------------------------------------------------------------------

uint32_t wrapped(uint64_t v) { return static_cast<uint32_t>(v); }

hdl_testing::OperatorTest long_test(bool adder)
{
    hdl_testing::OperatorTest t;
    if (adder)
        t.design.inputs.push_back(Port::bit("addsub"));
    t.design.inputs.push_back(Port::vec("aa", 32));
    t.design.inputs.push_back(Port::vec("bb", 32));
    t.design.outputs = {Port::vec("cc", 32)};
    t.design.latency = 3;
    t.model = [adder](const std::vector<Bits> &in) {
        const size_t k = adder ? 1 : 0;
        const uint64_t a = in[k].to_u64(), b = in[k + 1].to_u64();
        uint32_t r = wrapped(a * b);
        if (adder)
            r = in[0].bit(0) ? wrapped(a - b) : wrapped(a + b);
        return std::vector<Bits>{Bits(32, r)};
    };
    const uint64_t edges[][2] = {{0x7FFFFFFF, 1}, {0x80000000, 0xFFFFFFFF}, {0, 0}, {0xFFFFFFFF, 0xFFFFFFFF},
                                 {0x10000, 0x10000}, {0x80000000, 0x80000000}, {12345, 0xFFFFCFC7}};
    for (const auto &e : edges)
        for (int sub : {0, 1}) {
            if (!adder && sub)
                continue;
            std::vector<Bits> v;
            if (adder)
                v.push_back(Bits(1, sub));
            v.push_back(Bits(32, e[0]));
            v.push_back(Bits(32, e[1]));
            t.corner_cases.push_back(v);
        }
    t.random_vectors = 300;
    return t;
}

// --- IEEE functions ----------------------------------------------------------

struct Format {
    const char *prefix;
    unsigned exponent;
    unsigned mantissa;
};

const Format SINGLE = {"fp", 8, 23};
const Format DOUBLE = {"dp", 11, 52};

uint64_t word_of_fields(const Format &f, const std::vector<Bits> &in)
{
    return (in[0].to_u64() << (f.exponent + f.mantissa)) | (in[1].to_u64() << f.mantissa) | in[2].to_u64();
}

// The outputs of a function on IEEE fields for the word `w`: sign,
// exponent, mantissa and the three flags.
std::vector<Bits> fields_of_word(const Format &f, uint64_t w)
{
    const uint64_t man = w & ((uint64_t(1) << f.mantissa) - 1);
    const uint64_t exp = (w >> f.mantissa) & ((uint64_t(1) << f.exponent) - 1);
    const uint64_t ones = (uint64_t(1) << f.exponent) - 1;
    return {Bits(1, w >> (f.exponent + f.mantissa)), Bits(f.exponent, exp), Bits(f.mantissa, man),
            Bits(1, exp == ones && man == 0), Bits(1, exp == 0), Bits(1, exp == ones && man != 0)};
}

// ldexp on the host FPU, with the library's reading of special values: an
// infinity or NaN comes back unchanged, a zero exponent field (denormals
// included) as a zero of its sign, and a result below the normal range as
// a zero of its sign.
template <class T>
uint64_t host_ldexp(uint64_t w, int32_t n, unsigned exponent_bits, unsigned mantissa_bits)
{
    const uint64_t exp = (w >> mantissa_bits) & ((uint64_t(1) << exponent_bits) - 1);
    const uint64_t sign = w >> (exponent_bits + mantissa_bits) << (exponent_bits + mantissa_bits);
    if (exp == (uint64_t(1) << exponent_bits) - 1)
        return w;
    if (exp == 0)
        return sign;
    using Word = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    Word bits = static_cast<Word>(w);
    T x;
    std::memcpy(&x, &bits, sizeof x);
    // Exact in the wider format: a result that rounds up to the smallest
    // normal number is still below the range.
    const long double exact = std::ldexp(static_cast<long double>(x), n);
    if (std::fabs(exact) < std::numeric_limits<T>::min())
        return sign;
    const T r = static_cast<T>(exact);
    std::memcpy(&bits, &r, sizeof bits);
    return bits;
}

std::vector<Port> field_inputs(const Format &f)
{
    return {Port::bit("signin"), Port::vec("exponentin", f.exponent), Port::vec("mantissain", f.mantissa)};
}

std::vector<Port> field_outputs(const Format &f)
{
    return {Port::bit("signout"), Port::vec("exponentout", f.exponent), Port::vec("mantissaout", f.mantissa),
            Port::bit("satout"), Port::bit("zeroout"), Port::bit("nanout")};
}

std::vector<Bits> cleared_fields(const Format &f) { return fields_of_word(f, 0); }

std::vector<Bits> word_inputs(const Format &f, uint64_t w)
{
    std::vector<Bits> out = fields_of_word(f, w);
    out.resize(3);
    return out;
}

// Words of every class: zeros, denormals, the extremes of the normal
// range, infinities and NaNs of both signs, and random normal numbers.
std::vector<uint64_t> sample_words(const Format &f, std::mt19937_64 &rng)
{
    const unsigned top = f.exponent + f.mantissa;
    const uint64_t ones = (uint64_t(1) << f.exponent) - 1;
    const uint64_t unit = uint64_t(1) << f.mantissa;
    std::vector<uint64_t> words = {0, 1, unit - 1, unit, unit + 1, (ones - 1) * unit, ones * unit - 1, ones * unit,
                                   ones * unit + 1, ones * unit + (unit >> 1), (ones >> 1) * unit};
    for (int k = 0; k < 40; ++k) {
        const uint64_t exp = 1 + rng() % (ones - 1);
        words.push_back(exp * unit + (rng() & (unit - 1)));
    }
    const size_t plain = words.size();
    for (size_t k = 0; k < plain; ++k)
        words.push_back(words[k] | (uint64_t(1) << top));
    return words;
}

hdl_testing::OperatorTest sign_test(const Format &f, bool negate)
{
    hdl_testing::OperatorTest t;
    t.design.inputs = field_inputs(f);
    t.design.outputs = field_outputs(f);
    t.design.latency = 1;
    const uint64_t sign = uint64_t(1) << (f.exponent + f.mantissa);
    t.model = [f, negate, sign](const std::vector<Bits> &in) {
        const uint64_t w = word_of_fields(f, in);
        return fields_of_word(f, negate ? w ^ sign : w & ~sign);
    };
    std::mt19937_64 rng(7);
    for (uint64_t w : sample_words(f, rng))
        t.corner_cases.push_back(word_inputs(f, w));
    t.random_vectors = 200;
    return t;
}

hdl_testing::OperatorTest ldexp_test(const Format &f)
{
    hdl_testing::OperatorTest t;
    t.design.inputs = field_inputs(f);
    t.design.inputs.push_back(Port::vec("bb", 32));
    t.design.outputs = field_outputs(f);
    t.design.latency = 2;
    const bool dbl = f.exponent == 11;
    t.model = [f, dbl](const std::vector<Bits> &in) {
        const uint64_t w = word_of_fields(f, in);
        const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(in[3].to_u64()));
        return fields_of_word(f, dbl ? host_ldexp<double>(w, n, f.exponent, f.mantissa)
                                     : host_ldexp<float>(w, n, f.exponent, f.mantissa));
    };
    // Scale factors that keep the result normal, take it out of range on
    // either side, reach the range's edges exactly, and the extreme Longs.
    const int32_t range = dbl ? 2100 : 300;
    std::mt19937_64 rng(11);
    std::uniform_int_distribution<int32_t> scale(-range, range);
    for (uint64_t w : sample_words(f, rng)) {
        const int32_t exp = static_cast<int32_t>((w >> f.mantissa) & ((uint64_t(1) << f.exponent) - 1));
        const int32_t ones = (1 << f.exponent) - 1;
        for (int32_t n : {scale(rng), scale(rng), 1 - exp, -exp, ones - 1 - exp, ones - exp, 0,
                          std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
            std::vector<Bits> v = word_inputs(f, w);
            v.push_back(Bits(32, static_cast<uint32_t>(n)));
            t.corner_cases.push_back(v);
        }
    }
    t.random_vectors = 100;
    return t;
}

TEST(MrvfpcLibExtSimple, LongCoresComputeAsThirtyTwoBitC)
{
    mrvfpc_lib_testing::TwinChecks checks;
    checks.add("nfx_alulong", {}, long_test(true), {Bits(32, 0)}, true, MODE);
    checks.add("nfx_mullong", {}, long_test(false), {Bits(32, 0)}, true, MODE);
    checks.run();
}

TEST(MrvfpcLibExtSimple, IeeeScalingAbsoluteValueAndNegation)
{
    mrvfpc_lib_testing::TwinChecks checks;
    for (const Format &f : {SINGLE, DOUBLE}) {
        const std::string p = f.prefix;
        checks.add(p + "_ldexp", {}, ldexp_test(f), cleared_fields(f), true, MODE);
        checks.add(p + "_fabs", {}, sign_test(f, false), cleared_fields(f), true, MODE);
        checks.add(p + "_neg", {}, sign_test(f, true), cleared_fields(f), true, MODE);
    }
    checks.run();
}

// Each Verilog module of the group draws no warning of the lint.
TEST(MrvfpcLibExtSimple, VerilogModulesLintClean)
{
    hdl_testing::ScratchDir dir;
    const std::string file = dir.write("simple.v", mrvfpc_lib::verilog_ext_simple_cores());
    for (const char *top : {"nfx_alulong", "nfx_mullong", "fp_ldexp", "fp_fabs", "fp_neg", "dp_ldexp", "dp_fabs",
                            "dp_neg"}) {
        SCOPED_TRACE(top);
        const hdl_testing::LintResult lint = hdl_testing::lint_verilog({file}, {top, false, {}}, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(lint);
        EXPECT_TRUE(lint.ok) << lint.output;
        EXPECT_TRUE(lint.warnings.empty()) << lint.output;
    }
}

}  // namespace
