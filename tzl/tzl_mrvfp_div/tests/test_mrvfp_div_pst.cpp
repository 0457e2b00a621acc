// The reciprocal-table divider: its model against the exact quotient, and
// the generated module simulated against the model at exactly its latency.
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "div_pst_model.h"
#include "generator_rows.h"
#include "generator_testing.h"
#include "tzl_mrvfp_div_pst.h"

using hdl_testing::Bits;
using hdl_testing::Port;
namespace fp = hdl_testing::fp;
namespace model = div_pst_model;

namespace {

// Checks a floating-point divider in two steps. The software model is first held against exact
// division and a table of special values, and then serves as the reference for the generated
// Verilog or VHDL module. Each row of CASES is turned into a parameter text, generated into a
// scratch directory and simulated through the OperatorTest that divide_test prepares. The strings
// in FLAGS serve both as port names and as keys for picking the model's flags.
const std::vector<std::string> FLAGS = {"overflow", "underflow", "nan", "division_by_zero", "zero"};

// The magnitude of a finite result word (exponent and fraction together).
std::uint64_t magnitude(const fp::Format &f, std::uint64_t word)
{
    // Drops the sign bit. With exponent and fraction read as one integer, neighbouring values
    // differ by 1 even across a power of two, as 0x3f7fffff and 0x3f800000 do.
    return word & ((std::uint64_t(1) << (f.exp_bits + f.man_bits)) - 1);
}

// ---------------------------------------------------------------------------
// The model

// For quotients in the normal range the fraction is the nearest-even
// quotient or one unit below it, never above; a quotient exact in W bits
// comes out exact.
TEST(MrvfpDivPstModel, FaithfulToTheExactQuotient)
{
    for (const fp::Format &f : {fp::kSingle, fp::Format{11, 31}, fp::Format{11, 40}, fp::Format{11, 41},
                                fp::Format{11, 42}, fp::kDouble, fp::Format{8, 55}}) {
        std::mt19937_64 rng(static_cast<std::uint64_t>(f.man_bits));
        const std::uint64_t bias = static_cast<std::uint64_t>(fp::bias(f));
        const std::uint64_t ones = (std::uint64_t(1) << f.man_bits) - 1;
        int below = 0;
        for (int i = 0; i < 60000; ++i) {
            // The operand exponents lie within 7 of each other, so the quotient's exponent stays
            // between bias - 8 and bias + 7, clear of overflow and underflow. Every seventh
            // dividend has a fraction within 3 of all ones, and every fifth divisor one within 3
            // of zero.
            std::uint64_t a = fp::pack(f, rng() & 1, bias + rng() % 8, i % 7 == 0 ? ones - rng() % 4 : rng() & ones);
            std::uint64_t b = fp::pack(f, rng() & 1, bias + rng() % 8, i % 5 == 0 ? rng() % 4 : rng() & ones);
            fp::Value exact = fp::divide(f, a, b);
            std::uint64_t expected = fp::pack(f, exact.negative, static_cast<std::uint64_t>(exact.exponent + fp::bias(f)),
                                              exact.fraction);
            std::uint64_t got = model::divide(f, a, b).word;
            // The shift leaves the sign bit alone, which the magnitude comparison below cannot
            // see.
            ASSERT_EQ(got >> (f.exp_bits + f.man_bits), expected >> (f.exp_bits + f.man_bits));
            const std::uint64_t g = magnitude(f, got), e = magnitude(f, expected);
            ASSERT_TRUE(g == e || g + 1 == e) << f.man_bits << ": " << std::hex << a << " / " << b << " gives " << got
                                              << ", exact rounding " << expected;
            below += g != e;
        }
        // Most quotients come out correctly rounded (fewest below where D, the
        // digit bits kept below the result, is smallest: W = 40).
        EXPECT_LT(below, 60000 / 4) << f.man_bits;
    }
}

// Each row gives the full result word and all five flags, so a flag raised by mistake fails just
// as a missing one does. Denormal operands count as zeros, a NaN result has only the top fraction
// bit set, and the result's sign is the XOR of the operand signs even for NaN, infinity and zero.
TEST(MrvfpDivPstModel, SpecialValuesAndWorkedQuotients)
{
    const fp::Format f = fp::kSingle;
    auto w = [&](bool s, std::uint64_t e, std::uint64_t m) { return fp::pack(f, s, e, m); };
    const std::uint64_t one = w(false, 127, 0), onehalf = w(false, 127, 0x400000), inf = w(false, 255, 0),
                        qnan = w(false, 255, 1), zero = w(false, 0, 0), denormal = w(true, 0, 5);
    // Exponents trace as 254 - 126 + 127 = 255, which overflows to infinity; 1 - 128 + 127 = 0,
    // which underflows and sets zero too; and 2 - 128 + 127 = 1, still normal. Infinity over zero
    // does not raise division_by_zero. The last row divides 1 by 2 - 2^-23: the exact fraction is
    // slightly over half a unit and rounds to 1, but the model gives 0.
    struct {
        std::uint64_t a, b, result;
        bool overflow, underflow, nan, divbyzero, zero;
    } cases[] = {
        {qnan, one, w(false, 255, 0x400000), false, false, true, false, false},
        {one, w(true, 255, 0x7fffff), w(true, 255, 0x400000), false, false, true, false, false},
        {inf, w(true, 255, 0), w(true, 255, 0x400000), false, false, true, false, false},
        {zero, denormal, w(true, 255, 0x400000), false, false, true, false, false},
        {inf, one, w(false, 255, 0), false, false, false, false, false},
        {w(true, 255, 0), zero, w(true, 255, 0), false, false, false, false, false},
        {one, denormal, w(true, 255, 0), false, false, false, true, false},
        {denormal, one, w(true, 0, 0), false, false, false, false, true},
        {zero, inf, w(false, 0, 0), false, false, false, false, true},
        {one, w(true, 255, 0), w(true, 0, 0), false, false, false, false, true},
        {w(false, 254, 0), w(false, 126, 0), w(false, 255, 0), true, false, false, false, false},
        {w(false, 1, 0), w(false, 128, 0), w(false, 0, 0), false, true, false, false, true},
        {w(false, 2, 0), w(false, 128, 0), w(false, 1, 0), false, false, false, false, false},
        {one, one, one, false, false, false, false, false},
        {onehalf, one, onehalf, false, false, false, false, false},
        {one, onehalf, w(false, 126, 0x2aaaab), false, false, false, false, false},
        // Faithful, not exact: the correctly rounded fraction is 1.
        {one, w(false, 127, 0x7fffff), w(false, 126, 0), false, false, false, false, false},
    };
    for (auto &c : cases) {
        model::OUTCOME o = model::divide(f, c.a, c.b);
        EXPECT_EQ(o.word, c.result) << std::hex << c.a << " / " << c.b << " -> " << o.word;
        EXPECT_EQ(o.overflow, c.overflow) << std::hex << c.a << " / " << c.b;
        EXPECT_EQ(o.underflow, c.underflow) << std::hex << c.a << " / " << c.b;
        EXPECT_EQ(o.nan, c.nan) << std::hex << c.a << " / " << c.b;
        EXPECT_EQ(o.division_by_zero, c.divbyzero) << std::hex << c.a << " / " << c.b;
        EXPECT_EQ(o.zero, c.zero) << std::hex << c.a << " / " << c.b;
    }
}

// ---------------------------------------------------------------------------
// The generated module

hdl_testing::OperatorTest divide_test(const fp::Format &f, int latency, const std::string &top,
                                      const std::vector<std::string> &flags)
{
    // The extra bit is the sign: 8 + 23 + 1 = 32 in single precision.
    unsigned width = static_cast<unsigned>(f.exp_bits + f.man_bits + 1);
    hdl_testing::OperatorTest t;
    t.design.top = top;
    t.design.inputs = {Port::vec("dataa", width), Port::vec("datab", width)};
    t.design.outputs = {Port::vec("result", width)};
    // The model below must return its values in this same order, result first and then the flags
    // as given.
    for (const std::string &flag : flags)
        t.design.outputs.push_back(Port::bit(flag));
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(latency);
    // The captures are copies because the returned test outlives this function's arguments.
    t.model = [f, width, flags](const std::vector<Bits> &in) {
        model::OUTCOME o = model::divide(f, in[0].to_u64(), in[1].to_u64());
        std::vector<Bits> out = {Bits(width, o.word)};
        for (const std::string &flag : flags) {
            // A name that matches no branch falls through to division_by_zero, so a new flag needs
            // its own branch here.
            bool value = flag == "overflow"    ? o.overflow
                         : flag == "underflow" ? o.underflow
                         : flag == "nan"       ? o.nan
                         : flag == "zero"      ? o.zero
                                               : o.division_by_zero;
            out.push_back(Bits(1, value));
        }
        return out;
    };
    // Latency and fraction width form the seed: single precision at 6 cycles uses 6 * 977 + 23 =
    // 5885.
    for (auto [a, b] : model::corner_pairs(f, static_cast<std::uint64_t>(latency * 977 + f.man_bits)))
        t.corner_cases.push_back({Bits(width, a), Bits(width, b)});
    t.random_vectors = 300;
    return t;
}

// One hardware row. flags connects all five flag outputs or none, and vhdl picks the file
// extension. controls stands last so that rows which leave it out get the default.
struct HDL_CASE {
    const char *name;
    fp::Format format;
    int pipeline;
    bool flags;
    bool vhdl;
    bool controls = true;  // clk_en and aclr connected
};

void PrintTo(const HDL_CASE &c, std::ostream *os) { *os << c.name; }

// The pipeline depths are the first two latencies that tzl_mrvfp_div_latencies gives for the
// width: 6 and 14 for 23 fraction bits, 10 and 24 for 41, 42 and 52. The row with 31 bits uses the
// second one, 18.
const HDL_CASE CASES[] = {
    {"single_p6", fp::kSingle, 6, true, false},
    // clk_en and aclr left open: enabled and not cleared.
    {"single_p6_no_flags_no_controls", fp::kSingle, 6, false, false, false},
    {"single_p14_deep", fp::kSingle, 14, true, false},
    {"single_p14_deep_no_flags", fp::kSingle, 14, false, false},
    {"w41_p10", {11, 41}, 10, true, false},
    {"w41_p10_no_flags", {11, 41}, 10, false, false},
    {"w41_p24_deep", {11, 41}, 24, true, false},
    {"w41_p24_deep_no_flags", {11, 41}, 24, false, false},
    {"w42_p10", {11, 42}, 10, true, false},
    {"w42_p10_no_flags", {11, 42}, 10, false, false},
    {"w42_p24_deep", {11, 42}, 24, true, false},
    {"w42_p24_deep_no_flags", {11, 42}, 24, false, false},
    {"double_p10", fp::kDouble, 10, true, false},
    {"double_p10_no_flags", fp::kDouble, 10, false, false},
    {"double_p24_deep", fp::kDouble, 24, true, false},
    {"double_p24_deep_no_flags", fp::kDouble, 24, false, false},
    {"w31_p18_deep", {11, 31}, 18, true, false},
    {"single_p6_vhdl", fp::kSingle, 6, true, true},
    {"double_p24_deep_vhdl", fp::kDouble, 24, true, true},
};

class MrvfpDivPstHdl : public GeneratorRowTest<HDL_CASE> {};

std::string parameter_text(const fp::Format &f, int pipeline, const std::string &file)
{
    std::ostringstream text;
    text << "WIDTH_EXP=" << f.exp_bits << ",WIDTH_MAN=" << f.man_bits << ",PIPELINE=" << pipeline
         << ",DEVICE_FAMILY=Korvel II,FILE_NAME=" << file;
    return text.str();
}

// Every output at exactly PIPELINE cycles, bit for bit as the model; in
// Verilog also with stalls of the clock enable and pulses of the clear, and
// through Verilator's lint.
TEST_P(MrvfpDivPstHdl, SimulatesToTheModelAtItsLatency)
{
    const HDL_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    // The file's stem is also the top module name passed to divide_test, so the two must change
    // together.
    std::string file = c.vhdl ? "fpdiv.vhd" : "fpdiv.v";
    auto gen = std::make_unique<TZL_MRVFP_DIV_PST>(nullptr, "", 0);
    // An empty list leaves the flags out of both the requested ports and the simulated design, so
    // that result alone is compared.
    std::vector<std::string> flags = c.flags ? FLAGS : std::vector<std::string>{};
    std::vector<std::string> ports = flags;
    ports.insert(ports.end(), {"result", "dataa", "datab", "clock"});
    if (c.controls)
        ports.insert(ports.end(), {"clk_en", "aclr"});
    std::string text = generate_top(*gen, dir, file, parameter_text(c.format, c.pipeline, file), ports);
    ASSERT_EQ(gen->generator_result(), 0) << text;
    ASSERT_TRUE(file_exists(dir.file("fpdiv.hex")));
    // The control names must agree with the ports requested above, so rows without controls pass
    // empty strings.
    check_pipelined_file(divide_test(c.format, c.pipeline, "fpdiv", flags), dir, file, c.controls ? "clk_en" : "",
                         c.controls ? "aclr" : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, MrvfpDivPstHdl, ::testing::ValuesIn(CASES), RowName());

}  // namespace
