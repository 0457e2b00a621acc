// The square root's HDL in the simulators: bit for bit with the correctly
// rounded root and the special values at exactly PIPELINE cycles, at both
// latencies of each format, with clock-enable stalls and clears in Verilog.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "sqrt_reference.h"
#include "tzl_mrvfp_sqrt.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

// The depth serves twice, as the PIPELINE parameter and as the latency the simulation must show.
// The file name also decides whether Verilog or VHDL is written.
struct FORMAT_CASE {
    const char *name;
    int e, m, pipeline;
    const char *file;
};

void PrintTo(const FORMAT_CASE &c, std::ostream *os) { *os << c.name; }

// Each format appears at its full depth m + 5 and its low depth ceil((m + 2) / 2) + 3; for m = 37
// these are 42 and 20 + 3 = 23.
const FORMAT_CASE FORMAT_CASES[] = {
    {"single_28", 8, 23, 28, "sqrt.v"},
    {"single_16", 8, 23, 16, "sqrt.v"},
    {"single_16_vhdl", 8, 23, 16, "sqrt.vhd"},
    {"double_57", 11, 52, 57, "sqrt.v"},
    {"double_30", 11, 52, 30, "sqrt.v"},
    {"e11_m37_42", 11, 37, 42, "sqrt.v"},
    {"e11_m37_23", 11, 37, 23, "sqrt.v"},
};

class MrvfpSqrtHdl : public GeneratorRowTest<FORMAT_CASE> {};

TEST_P(MrvfpSqrtHdl, MatchesTheRoundedRootAtItsLatency)
{
    const FORMAT_CASE &c = GetParam();
    const int e = c.e, m = c.m;
    // Sign, exponent and mantissa together: 32, 64 or 49 bits in these rows. 64 is the most that
    // the 64-bit words used by the model can hold.
    const unsigned w = static_cast<unsigned>(e + m + 1);
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_SQRT gen;
    std::string text = generate_top(gen, dir, c.file,
                                    "WIDTH_EXP=" + std::to_string(e) + ",WIDTH_MAN=" + std::to_string(m) +
                                        ",PIPELINE=" + std::to_string(c.pipeline) + ",DEVICE_FAMILY=Korvel",
                                    {"data", "result", "nan", "overflow", "zero", "clock", "clk_en", "aclr"});
    ASSERT_EQ(gen.generator_result(), 0) << text;

    hdl_testing::OperatorTest t;
    t.design.top = "sqrt";
    t.design.inputs = {Port::vec("data", w)};
    // The outputs are listed in the same order as the values the model returns; a change to one
    // list needs the same change in the other.
    t.design.outputs = {Port::vec("result", w), Port::bit("nan"), Port::bit("overflow"), Port::bit("zero")};
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(c.pipeline);
    t.model = [e, m, w](const std::vector<Bits> &in) {
        sqrt_reference::OUTPUT out = sqrt_reference::evaluate(in[0].to_u64(), e, m);
        return std::vector<Bits>{Bits(w, out.result), Bits(1, out.nan), Bits(1, out.overflow), Bits(1, out.zero)};
    };
    const std::uint64_t man_ones = (std::uint64_t(1) << m) - 1, exp_ones = (std::uint64_t(1) << e) - 1;
    // The fields are joined without masking, so each argument must already fit its field or it
    // would spill into the next one.
    auto word = [&](std::uint64_t sign, std::uint64_t exponent, std::uint64_t mantissa) {
        return std::vector<Bits>{Bits(w, (sign << (e + m)) | (exponent << m) | mantissa)};
    };
    // Zeros and exponent-0 operands, infinities, NaNs and negative numbers
    // of both signs, each followed by a normal number.
    for (std::uint64_t sign : {0, 1})
        for (std::uint64_t exponent : {std::uint64_t(0), exp_ones, std::uint64_t(1), exp_ones >> 1})
            for (std::uint64_t mantissa : {std::uint64_t(0), std::uint64_t(1), man_ones >> 1, man_ones}) {
                t.corner_cases.push_back(word(sign, exponent, mantissa));
                // The ordinary operand enters directly behind the special one, so a flag or
                // special result that arrives a cycle early or late lands on the wrong word and is
                // caught.
                t.corner_cases.push_back(word(0, (exp_ones >> 1) + 1, mantissa));
            }
    // The largest and smallest numbers, odd and even exponents around 1.0.
    for (std::uint64_t exponent : {exp_ones - 1, exp_ones - 2, std::uint64_t(2), (exp_ones >> 1) - 1, exp_ones >> 1,
                                   (exp_ones >> 1) + 1, (exp_ones >> 1) + 2})
        for (std::uint64_t mantissa : {std::uint64_t(0), std::uint64_t(1), man_ones, man_ones - 1, man_ones >> 1})
            t.corner_cases.push_back(word(0, exponent, mantissa));
    // These words have a meaning only in the 8 and 23 format. For example 0x40800000 is 4.0 and
    // must give 2.0, 0x00000001 has exponent 0 and counts as zero, and 0xBF800000 is -1.0 and must
    // give the NaN word 0xFFFFFFFF.
    if (e == 8 && m == 23)
        for (std::uint64_t known : {0x40800000u, 0x40000000u, 0x3F800000u, 0x3F800001u, 0x40400000u, 0x7F7FFFFFu,
                                    0x00800000u, 0x00000001u, 0x80000001u, 0xBF800000u, 0x7FC00000u, 0xFFC00000u})
            t.corner_cases.push_back({Bits(w, known)});
    // Random positive normal operands, then random words of any kind.
    std::mt19937_64 rng(static_cast<std::uint64_t>(c.pipeline));
    // The exponent runs from 1 to exp_ones - 1, or 1 to 254 for e = 8, which leaves out both
    // reserved values, so each of these operands reaches positive_root in the reference.
    for (int i = 0; i < 400; ++i)
        t.corner_cases.push_back(word(0, 1 + rng() % (exp_ones - 1), rng() & man_ones));
    t.random_vectors = 200;
    // The enable and clear ports go in by name here and not through t.design, which holds only the
    // clock and the latency.
    check_pipelined_file(t, dir, c.file, "clk_en", "aclr");
}

INSTANTIATE_TEST_SUITE_P(Formats, MrvfpSqrtHdl, ::testing::ValuesIn(FORMAT_CASES), RowName());

}  // namespace
