// The sine/cosine HDL in the simulators: the CORDIC block, the range table
// and the range reduction generated alone against the integer model at
// their latencies, and whole units bit for bit with the model at exactly
// their latency, with clock-enable stalls and clears.
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "sincos_model.h"
#include "tzl_mrvfp_sincos.h"
#include "tzl_mrvfp_sincos_parts.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

class MrvfpSincosHdl : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

hdl_testing::Tools patient_tools()
{
    hdl_testing::Tools tools;
    tools.timeout_seconds = 900;
    return tools;
}

// The range table's multiplexer copies its select lines through a wire
// that Verilator reports as circular; tracing the paths for that report
// takes most of the lint's time on the table's expression trees.
const std::vector<std::string> LARGE_DESIGN_LINT = {"UNOPTFLAT"};

std::uint32_t word_of_hdl(float f)
{
    std::uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

// The CORDIC block alone: random angles over the whole word with both
// values of indexbit and sincosbit, plus small angles that start late.
TEST_F(MrvfpSincosHdl, CordicBlockFollowsItsStepsAtItsDepth)
{
    struct CASE {
        int c, d, x;
    };
    for (const CASE &k : {CASE{34, 18, 2}, CASE{32, 18, 3}, CASE{36, 10, 5}, CASE{20, 8, 1}}) {
        SCOPED_TRACE(k.c * 10000 + k.d * 100 + k.x);
        hdl_testing::ScratchDir dir;
        TZL_MRVFP_SINCOS_CORDIC_M gen;
        const std::string text = generate_top(
            gen, dir, "cordic.v",
            "DEVICE_FAMILY=Korvel,WIDTH=" + std::to_string(k.c) + ",DEPTH=" + std::to_string(k.d) +
                ",INDEXPOINT=" + std::to_string(k.x),
            {"clock", "aclr", "clken", "radians", "indexbit", "sincosbit", "sincos"});
        ASSERT_EQ(gen.generator_result(), 0) << text;
        const unsigned c = static_cast<unsigned>(k.c);
        hdl_testing::OperatorTest t;
        t.design.top = "cordic";
        t.design.inputs = {Port::vec("radians", c), Port::bit("indexbit"), Port::bit("sincosbit")};
        t.design.outputs = {Port::vec("sincos", c)};
        t.design.clock = "clock";
        t.design.latency = static_cast<unsigned>(k.d);
        t.model = [k, c](const std::vector<Bits> &in) {
            return std::vector<Bits>{Bits(c, sincos_model::cordic(k.c, k.d, k.x, in[0].to_u64(), in[1].bit(0),
                                                                  in[2].bit(0)))};
        };
        std::mt19937_64 rng(static_cast<std::uint64_t>(k.c + k.d));
        // Angles of the unit (0 to pi/2) and, with indexbit, small ones.
        for (int i = 0; i < 40; ++i) {
            const std::uint64_t angle = rng() % 0x6487ED511ull >> (36 - k.c);
            const std::uint64_t small = angle >> (k.x + 1);
            t.corner_cases.push_back({Bits(c, angle), Bits(1, 0), Bits(1, i & 1)});
            t.corner_cases.push_back({Bits(c, small), Bits(1, 1), Bits(1, (i >> 1) & 1)});
        }
        t.random_vectors = 200;
        check_pipelined_file(t, dir, "cordic.v", "clken", "aclr", {}, patient_tools());
    }
}

// Every row of the range table, read at every address, with the look-up
// trees of each kind of family: a Brellin family's tree of two-to-one
// multiplexers is read by the simulators as fast as the other trees (it
// took Icarus minutes to compile while the levels of all result bits were
// one wire), so it runs under a short time limit.
TEST_F(MrvfpSincosHdl, RangeTableHoldsEveryRow)
{
    for (const char *family : {"Korvel", "Korvel II"}) {
        SCOPED_TRACE(family);
        const bool brellin = std::string(family) == "Korvel II";
        hdl_testing::ScratchDir dir;
        TZL_MRVFP_SINCOS_SRRT gen;
        const std::string text = generate_top(gen, dir, "srrt.v", std::string("DEVICE_FAMILY=") + family,
                                              {"address", "basefraction", "incmantissa", "incexponent"});
        ASSERT_EQ(gen.generator_result(), 0) << text;
        // The family chose the tree.
        EXPECT_EQ(text.find("l1_w0_n0_mux") != std::string::npos, brellin);
        hdl_testing::OperatorTest t;
        t.design.top = "srrt";
        t.design.inputs = {Port::vec("address", 8)};
        t.design.outputs = {Port::vec("basefraction", 36), Port::vec("incmantissa", 56),
                            Port::vec("incexponent", 8)};
        t.model = [](const std::vector<Bits> &in) {
            const int e = static_cast<int>(in[0].to_u64());
            const TZL_MRVFP_SINCOS_TABLE_ROW row = tzl_mrvfp_sincos_table_row(e);
            return std::vector<Bits>{Bits(36, row.basefraction), Bits(56, row.incmantissa),
                                     Bits(8, static_cast<std::uint64_t>(row.incexponent))};
        };
        // Every address once, in Gray-code order with the address bits
        // reversed: one select bit changes from a row to the next, most
        // often the top one, which steers only the last stages of the
        // table's multiplexer, so the simulator re-evaluates a few of its
        // nodes per row (a third of the time of plain Gray-code order).
        for (std::uint64_t i = 0; i < 256; ++i) {
            const std::uint64_t gray = i ^ (i >> 1);
            std::uint64_t address = 0;
            for (unsigned b = 0; b < 8; ++b)
                address |= ((gray >> b) & 1) << (7 - b);
            t.corner_cases.push_back({Bits(8, address)});
        }
        t.random_vectors = 0;
        hdl_testing::Tools tools = patient_tools();
        if (brellin)
            tools.timeout_seconds = 150;
        check_pipelined_file(t, dir, "srrt.v", "", "", {}, tools, LARGE_DESIGN_LINT, true);
    }
}

// Operands of every exponent from 100 up, zero, unit and full fraction
// fields, then random words.
std::vector<std::vector<Bits>> range_corners()
{
    std::vector<std::vector<Bits>> corners;
    for (std::uint32_t e = 100; e < 256; ++e)
        for (std::uint32_t f : {0u, 1u, 0x400000u, 0x7FFFFFu, 0x2AAAAAu})
            corners.push_back({Bits(32, (e << 23) | f | ((e & 1) << 31))});
    return corners;
}

TEST_F(MrvfpSincosHdl, RangeReductionFollowsItsStepsInElevenCycles)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_SINCOS_RANGE gen;
    const std::string text = generate_top(gen, dir, "range.v", "DEVICE_FAMILY=Korvel",
                                          {"clock", "aclr", "clken", "data", "circle", "negcircle"});
    ASSERT_EQ(gen.generator_result(), 0) << text;
    for (const char *name : {"rangeexponent_sub1", "rangeexponent_sub5", "negrangeexponent_sub4",
                             "negrangeexponent_sub5", "clz23", "csftin", "exponent_adjust_sub", "fp_range_table1",
                             "mult23x56", "fp_lsft_rsft78", "circle_add", "negbasedractiondel_sub", "negcircle_add"})
        EXPECT_NE(text.find(std::string(" ") + name + "\n"), std::string::npos) << name;
    hdl_testing::OperatorTest t;
    t.design.top = "range";
    t.design.inputs = {Port::vec("data", 32)};
    t.design.outputs = {Port::vec("circle", 36), Port::vec("negcircle", 36)};
    t.design.clock = "clock";
    t.design.latency = 11;
    t.model = [](const std::vector<Bits> &in) {
        const sincos_model::CIRCLE r = sincos_model::range(static_cast<std::uint32_t>(in[0].to_u64()));
        return std::vector<Bits>{Bits(36, r.circle), Bits(36, r.negcircle)};
    };
    t.corner_cases = range_corners();
    t.random_vectors = 300;
    check_pipelined_file(t, dir, "range.v", "clken", "aclr", {}, patient_tools(), LARGE_DESIGN_LINT, true);
}

// The corner inputs of the unit: zeros, denormals, the bypass boundary
// (exponents 114 and 115), the small-angle band (115 to 122), multiples of
// pi/4 and pi/2, 1, 2, 3, 4, 2^7, large numbers, infinities and NaNs, each
// with both signs; then angles within 2^7.
std::vector<std::vector<Bits>> unit_corners()
{
    std::vector<std::uint32_t> magnitudes = {0, 1, 0x7FFFFF, 0x7F800000, 0x7FC00000, 0x7F800001, 0x7F7FFFFF};
    for (std::uint32_t e : {109u, 110u, 114u, 115u, 116u, 127u, 128u, 134u, 150u, 153u, 200u, 254u})
        for (std::uint32_t f : {0u, 1u, 0x7FFFFFu, 0x400000u})
            magnitudes.push_back((e << 23) | f);
    // The small-angle sine's band (exponent fields 115 to 121) and its upper
    // edge: the correction at each shift distance, one place lost in the
    // normalisation, and a rounding carry.
    for (std::uint32_t e : {117u, 118u, 119u, 120u, 121u, 122u})
        for (std::uint32_t f : {0u, 0x7FFFFFu, 0x2AAAAAu})
            magnitudes.push_back((e << 23) | f);
    for (std::uint32_t w : {0x39C5A94Du, 0x3A10B1B1u, 0x3B555555u, 0x3C000001u, 0x3C7FFFF0u})
        magnitudes.push_back(w);
    for (float v : {0.78539816f, 1.5707964f, 3.1415927f, 4.712389f, 6.2831855f, 1.0f, 2.0f, 3.0f, 4.0f, 100.0f})
        magnitudes.push_back(word_of_hdl(v));
    // Next to the zeros k pi / 2: the distance from the zero below 2^-12
    // (the distance itself), through the series, and past the near-zero
    // band (2^-8 of a turn, about 0.0245) where the rotation takes over;
    // and the neighbours of the zero of a large angle.
    for (int k = 1; k <= 6; ++k)
        for (double delta : {-0.03, -0.024, -0.003, -0.0002, -0.00002, 0.00002, 0.0002, 0.003, 0.024, 0.03})
            magnitudes.push_back(word_of_hdl(static_cast<float>(k * 1.5707963267948966 + delta)));
    for (std::uint32_t w : {0x4096CBE4u, 0x3FC90FDBu, 0x40490FDBu, 0x484D2927u, 0x487D9FB2u})
        magnitudes.push_back(w);
    std::vector<std::vector<Bits>> corners;
    for (std::uint32_t m : magnitudes)
        for (std::uint32_t sign : {0u, 0x80000000u})
            corners.push_back({Bits(32, m | sign)});
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<float> angle(-128.0f, 128.0f);
    for (int i = 0; i < 60; ++i)
        corners.push_back({Bits(32, word_of_hdl(angle(rng)))});
    return corners;
}

struct UNIT_CASE {
    const char *name;
    const char *operation;
    int depth;  // 0: the default
    const char *file;
};

void PrintTo(const UNIT_CASE &c, std::ostream *os) { *os << c.name; }

class MrvfpSincosUnit : public ::testing::TestWithParam<UNIT_CASE> {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

// The unit through its class, in Icarus (with stalls and clears) and
// Verilator's lint, or once in GHDL: bit for bit with the model at D + 18
// (SIN) or D + 17 (COS) cycles, one input per cycle.
TEST_P(MrvfpSincosUnit, MatchesTheModelAtItsLatency)
{
    const UNIT_CASE &c = GetParam();
    const bool sin = std::string(c.operation) == "SIN";
    const int d = c.depth ? c.depth : 18;
    const int latency = d + (sin ? 18 : 17);
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_SINCOS gen;
    std::string parameters = std::string("DEVICE_FAMILY=Korvel,OPERATION=") + c.operation +
                             ",PIPELINE=" + std::to_string(latency);
    if (c.depth)
        parameters += ",CORDIC_DEPTH=" + std::to_string(c.depth);
    const std::string text =
        generate_top(gen, dir, c.file, parameters, {"clock", "aclr", "clk_en", "data", "result", "nan", "zero"});
    ASSERT_EQ(gen.generator_result(), 0) << messages_of(gen).size();
    const int width = sin ? 34 : 32;
    const int x = sin ? 2 : 3;
    hdl_testing::OperatorTest t;
    t.design.top = "sincos";
    t.design.inputs = {Port::vec("data", 32)};
    t.design.outputs = {Port::vec("result", 32), Port::bit("nan"), Port::bit("zero")};
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(latency);
    // The flags read the result word: a NaN pattern, an exponent field of 0.
    t.model = [=](const std::vector<Bits> &in) {
        const std::uint32_t r = sincos_model::evaluate(static_cast<std::uint32_t>(in[0].to_u64()), sin, width, d, x);
        const std::uint32_t exponent = (r >> 23) & 0xFF;
        return std::vector<Bits>{Bits(32, r), Bits(1, exponent == 0xFF && (r & 0x7FFFFF) != 0),
                                 Bits(1, exponent == 0)};
    };
    // The range table makes each simulated cycle slow: the corners and a
    // few random words.
    t.corner_cases = unit_corners();
    t.random_vectors = 60;
    // A cleared result word has the exponent field 0.
    t.cleared = {Bits(32, 0), Bits(1, 0), Bits(1, 1)};
    check_pipelined_file(t, dir, c.file, "clk_en", "aclr", {}, patient_tools(), LARGE_DESIGN_LINT, true);
}

// A whole unit is about 3.5 MB of Verilog, nearly all of it the range
// table's multiplexer: the default depth runs for each operation, another
// depth for each, and the sine (whose datapath holds the cosine's and the
// small-angle paths) once in GHDL.
const UNIT_CASE UNIT_CASES[] = {
    {"sin_default", "SIN", 0, "sincos.v"},
    {"cos_default", "COS", 0, "sincos.v"},
    {"sin_default_vhdl", "SIN", 0, "sincos.vhd"},
    {"cos_depth_24", "COS", 24, "sincos.v"},
};
// The smallest depth leaves the path next to the zeros no cycle to spare.
const UNIT_CASE MORE_UNIT_CASES[] = {
    {"sin_depth_10", "SIN", 10, "sincos.v"},
    {"cos_depth_6", "COS", 6, "sincos.v"},
};

std::string unit_case_name(const ::testing::TestParamInfo<UNIT_CASE> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Cases, MrvfpSincosUnit, ::testing::ValuesIn(UNIT_CASES), unit_case_name);
INSTANTIATE_TEST_SUITE_P(More, MrvfpSincosUnit, ::testing::ValuesIn(MORE_UNIT_CASES), unit_case_name);

}  // namespace
