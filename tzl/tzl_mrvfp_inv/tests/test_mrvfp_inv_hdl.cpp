// The reciprocal's HDL in the simulators: bit for bit with the model at
// exactly PIPELINE cycles, on the special-value rows, both underflow
// boundaries, every seed segment and random words, with clock-enable stalls
// and clears in Verilog.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "inv_model.h"
#include "tzl_mrvfp_inv.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

// Generates the reciprocal for one row of format and output file, then simulates that file against
// inv_model::evaluate. The latency p comes from the same iteration function the netlist uses, and
// it serves both as the PIPELINE parameter and as the delay the comparison expects. One lambda
// packs sign, exponent and mantissa into the operand words, to which random vectors are added.
// Generation has to succeed before a simulation starts.
struct FORMAT_CASE {
    const char *name;
    int e, m;
    const char *file;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing row shows its name
// instead of a dump of the struct's bytes.
void PrintTo(const FORMAT_CASE &c, std::ostream *os) { *os << c.name; }

const FORMAT_CASE FORMAT_CASES[] = {
    {"single_verilog", 8, 23, "inv.v"},
    {"single_vhdl", 8, 23, "inv.vhd"},
    {"e11_m35_two_iterations", 11, 35, "inv.v"},
    {"e11_m36_three_iterations", 11, 36, "inv.v"},
    {"double_verilog", 11, 52, "inv.v"},
};

class MrvfpInvHdl : public GeneratorRowTest<FORMAT_CASE> {};

TEST_P(MrvfpInvHdl, MatchesTheModelAtItsLatency)
{
    const FORMAT_CASE &c = GetParam();
    // Five cycles of seed, seven for an iteration and one output register: 23 fraction bits give 7
    // * 2 + 6 = 20, 52 give 7 * 3 + 6 = 27.
    const int e = c.e, m = c.m, p = 7 * tzl_mrvfp_inv_iterations(m) + 6;
    const unsigned w = static_cast<unsigned>(e + m + 1);
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_INV gen;
    std::string text = generate_top(gen, dir, c.file,
                                    "WIDTH_EXP=" + std::to_string(e) + ",WIDTH_MAN=" + std::to_string(m) +
                                        ",PIPELINE=" + std::to_string(p) + ",DEVICE_FAMILY=Korvel",
                                    {"data", "result", "nan", "underflow", "zero", "division_by_zero", "clock",
                                     "clk_en", "aclr"});
    ASSERT_EQ(gen.generator_result(), 0) << text;

    hdl_testing::OperatorTest t;
    t.design.top = "inv";
    t.design.inputs = {Port::vec("data", w)};
    t.design.outputs = {Port::vec("result", w), Port::bit("nan"), Port::bit("underflow"), Port::bit("zero"),
                        Port::bit("division_by_zero")};
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(p);
    // The values returned must keep the order and widths of design.outputs.
    t.model = [e, m, w](const std::vector<Bits> &in) {
        inv_model::OUTPUT out = inv_model::evaluate(in[0].to_u64(), e, m);
        return std::vector<Bits>{Bits(w, out.result), Bits(1, out.nan), Bits(1, out.underflow), Bits(1, out.zero),
                                 Bits(1, out.division_by_zero)};
    };
    const std::uint64_t man_ones = (std::uint64_t(1) << m) - 1, exp_ones = (std::uint64_t(1) << e) - 1;
    // The fields are not masked, so a mantissa above man_ones would spill into the exponent.
    auto word = [&](std::uint64_t sign, std::uint64_t exponent, std::uint64_t mantissa) {
        return std::vector<Bits>{Bits(w, (sign << (e + m)) | (exponent << m) | mantissa)};
    };
    // Zeros and exponent-0 operands, infinities and NaNs of both signs.
    for (std::uint64_t sign : {0, 1})
        for (std::uint64_t exponent : {std::uint64_t(0), exp_ones})
            for (std::uint64_t mantissa : {std::uint64_t(0), std::uint64_t(1), man_ones >> 1, man_ones})
                t.corner_cases.push_back(word(sign, exponent, mantissa));
    // Both underflow boundaries, the smallest normal result, the largest and
    // smallest operands, exact powers of two.
    for (std::uint64_t exponent : {exp_ones - 1, exp_ones - 2, exp_ones - 3, std::uint64_t(1), std::uint64_t(2),
                                   exp_ones >> 1})
        for (std::uint64_t mantissa : {std::uint64_t(0), std::uint64_t(1), man_ones})
            for (std::uint64_t sign : {0, 1})
                t.corner_cases.push_back(word(sign, exponent, mantissa));
    // Both sides of every seed segment boundary.
    for (std::uint64_t segment = 1; segment < 32; ++segment) {
        // At m = 23 segment 1 starts at mantissa 0x40000, and 0x3FFFF is the last word of segment
        // 0. The loop starts at 1 because 0 - 1 would wrap and overwrite the sign and exponent
        // bits.
        t.corner_cases.push_back(word(0, exp_ones >> 1, segment << (m - 5)));
        t.corner_cases.push_back(word(1, 3, (segment << (m - 5)) - 1));
    }
    t.random_vectors = 400;
    check_pipelined_file(t, dir, c.file, "clk_en", "aclr");
}

INSTANTIATE_TEST_SUITE_P(Formats, MrvfpInvHdl, ::testing::ValuesIn(FORMAT_CASES), RowName());

}  // namespace
