// The arctangent's HDL in the simulators: each sub-block generated alone
// against its integer model at its latency, and the whole unit bit for bit
// with the model at exactly 35 cycles, with clock-enable stalls and clears.
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "atan_model.h"
#include "generator_testing.h"
#include "tzl_mrvfp_atan.h"
#include "tzl_mrvfp_atan_parts.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

// The table blocks expand into large multiplexer trees, which Icarus runs
// slowly when the machine is busy: the tool runs may take longer than the
// default.
hdl_testing::Tools patient_tools()
{
    hdl_testing::Tools tools;
    tools.timeout_seconds = 400;
    return tools;
}

class MrvfpAtanHdl : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

// A test of the block written to file (its stem the top module) with one
// input and one output.
hdl_testing::OperatorTest block_test(const std::string &top, Port in, Port out, unsigned latency)
{
    hdl_testing::OperatorTest t;
    t.design.top = top;
    t.design.inputs = {in};
    t.design.outputs = {out};
    if (latency) {
        t.design.clock = "clock";
        t.design.latency = latency;
    }
    t.random_vectors = 300;
    return t;
}

TEST_F(MrvfpAtanHdl, DelayLinesDelayByTheirStageCount)
{
    struct CASE {
        int width, pipes;
    };
    for (const CASE &c : {CASE{36, 12}, CASE{5, 1}}) {
        hdl_testing::ScratchDir dir;
        TZL_MRVFP_ATAN_DEL gen;
        const std::string text = generate_top(
            gen, dir, "del.v",
            "DEVICE_FAMILY=Korvel,width=" + std::to_string(c.width) + ",pipes=" + std::to_string(c.pipes),
            {"clock", "aclr", "clk_en", "aa", "cc"});
        ASSERT_EQ(gen.generator_result(), 0) << text;
        const unsigned w = static_cast<unsigned>(c.width);
        hdl_testing::OperatorTest t =
            block_test("del", Port::vec("aa", w), Port::vec("cc", w), static_cast<unsigned>(c.pipes));
        t.model = [](const std::vector<Bits> &in) { return std::vector<Bits>{in[0]}; };
        check_pipelined_file(t, dir, "del.v", "clk_en", "aclr");
    }
}

TEST_F(MrvfpAtanHdl, PositionBlockCountsTheLeadingZerosFromItsStart)
{
    for (int start : {0, 10}) {
        hdl_testing::ScratchDir dir;
        TZL_MRVFP_ATAN_POS52 gen;
        const std::string text =
            generate_top(gen, dir, "pos.v", "DEVICE_FAMILY=Korvel,start=" + std::to_string(start),
                         {"ingroup", "position"});
        ASSERT_EQ(gen.generator_result(), 0) << text;
        hdl_testing::OperatorTest t = block_test("pos", Port::vec("ingroup", 6), Port::vec("position", 6), 0);
        t.model = [start](const std::vector<Bits> &in) {
            const std::uint64_t g = in[0].to_u64();
            int lead = 0;
            while (g >> (lead + 1))
                ++lead;
            return std::vector<Bits>{Bits(6, g ? static_cast<std::uint64_t>(start + 5 - lead) : 0)};
        };
        for (std::uint64_t g = 0; g < 64; ++g)
            t.corner_cases.push_back({Bits(6, g)});
        t.random_vectors = 0;
        check_pipelined_file(t, dir, "pos.v", "", "");
    }
}

TEST_F(MrvfpAtanHdl, LeadingZeroCounterGivesEveryCount)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_ATAN_CLZ36 gen;
    const std::string text = generate_top(gen, dir, "clz.v", "DEVICE_FAMILY=Korvel", {"mantissa", "leading"});
    ASSERT_EQ(gen.generator_result(), 0) << text;
    hdl_testing::OperatorTest t = block_test("clz", Port::vec("mantissa", 36), Port::vec("leading", 6), 0);
    t.model = [](const std::vector<Bits> &in) {
        return std::vector<Bits>{Bits(6, static_cast<std::uint64_t>(atan_model::clz36(in[0].to_u64())))};
    };
    t.corner_cases.push_back({Bits(36, 0)});
    for (int k = 0; k < 36; ++k) {
        const std::uint64_t top = std::uint64_t(1) << k;
        t.corner_cases.push_back({Bits(36, top)});
        t.corner_cases.push_back({Bits(36, top | (top - 1))});
        t.corner_cases.push_back({Bits(36, top | ((0x5A5A5A5A5ull) & (top - 1)))});
    }
    check_pipelined_file(t, dir, "clz.v", "DEVICE_FAMILY=Korvel", "");
}

// The table block gen, written to file, holds word(a) at every address a.
void check_table(NBL_GENERATOR &gen, const char *file, const char *top, unsigned address_width, unsigned width,
                 std::uint64_t (*word)(int))
{
    hdl_testing::ScratchDir dir;
    const std::string text = generate_top(gen, dir, file, "DEVICE_FAMILY=Korvel", {"add", "data"});
    ASSERT_EQ(gen.generator_result(), 0) << text;
    hdl_testing::OperatorTest t = block_test(top, Port::vec("add", address_width), Port::vec("data", width), 0);
    t.model = [word, width](const std::vector<Bits> &in) {
        return std::vector<Bits>{Bits(width, word(static_cast<int>(in[0].to_u64())))};
    };
    // Every address once, in Gray-code order with the address bits reversed:
    // one select bit changes from a word to the next, most often the top
    // one, which steers only the last stages of the multiplexer tree, and
    // least often bit 0, which steers all of its first stage. The simulator
    // re-evaluates a handful of multiplexers per word instead of half the
    // tree (the 1024-word table simulates in a sixth of the time of plain
    // Gray-code order).
    for (std::uint64_t i = 0; i < (std::uint64_t(1) << address_width); ++i) {
        const std::uint64_t gray = i ^ (i >> 1);
        std::uint64_t address = 0;
        for (unsigned b = 0; b < address_width; ++b)
            address |= ((gray >> b) & 1) << (address_width - 1 - b);
        t.corner_cases.push_back({Bits(address_width, address)});
    }
    t.random_vectors = 0;
    check_pipelined_file(t, dir, file, "", "", {}, patient_tools(), {}, true);
}

TEST_F(MrvfpAtanHdl, ReciprocalValueTableHoldsEveryWord)
{
    TZL_MRVFP_ATAN_LUT0 gen;
    check_table(gen, "lut0.v", "lut0", 9, 20, [](int i) { return std::uint64_t(tzl_mrvfp_atan_lut0_word(i)); });
}

TEST_F(MrvfpAtanHdl, ReciprocalSlopeTableHoldsEveryWord)
{
    TZL_MRVFP_ATAN_LUT1 gen;
    check_table(gen, "lut1.v", "lut1", 9, 11, [](int i) { return std::uint64_t(tzl_mrvfp_atan_lut1_word(i)); });
}

TEST_F(MrvfpAtanHdl, ArctangentTableHoldsEveryWord)
{
    TZL_MRVFP_ATAN_LUT gen;
    check_table(gen, "lut.v", "lut", 10, 36, tzl_mrvfp_atan_lut_word);
}

TEST_F(MrvfpAtanHdl, ReciprocalEstimateFollowsItsSteps)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_ATAN_DIVEST gen;
    const std::string text = generate_top(gen, dir, "divest.v", "DEVICE_FAMILY=Korvel",
                                          {"clock", "aclr", "clk_en", "divisor", "invdivisor"});
    ASSERT_EQ(gen.generator_result(), 0) << text;
    hdl_testing::OperatorTest t = block_test("divest", Port::vec("divisor", 19), Port::vec("invdivisor", 18), 5);
    t.model = [](const std::vector<Bits> &in) {
        return std::vector<Bits>{Bits(18, atan_model::divest(static_cast<std::uint32_t>(in[0].to_u64())))};
    };
    for (std::uint64_t d : {0x0ull, 0x3FFFFull, 0x40000ull, 0x7FFFFull, 0x1FFull, 0x200ull, 0x3FE00ull})
        t.corner_cases.push_back({Bits(19, d)});
    check_pipelined_file(t, dir, "divest.v", "clk_en", "aclr", {}, patient_tools());
}

TEST_F(MrvfpAtanHdl, ReciprocalCoreFollowsItsSteps)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_ATAN_INVCORE gen;
    const std::string text =
        generate_top(gen, dir, "invcore.v", "DEVICE_FAMILY=Korvel", {"clock", "aclr", "clk_en", "divisor", "quotient"});
    ASSERT_EQ(gen.generator_result(), 0) << text;
    // The named instances keep their names; the second multiplier gets the
    // automatic one.
    for (const char *name : {"invcore", "delinone", "mulscaleone", "nextguessff_sub", "deloneone", "mult1"})
        EXPECT_NE(text.find(std::string("   ") + name + "\n"), std::string::npos) << name;
    hdl_testing::OperatorTest t = block_test("invcore", Port::vec("divisor", 36), Port::vec("quotient", 36), 12);
    t.model = [](const std::vector<Bits> &in) {
        return std::vector<Bits>{Bits(36, atan_model::invcore(in[0].to_u64()))};
    };
    for (std::uint64_t d : {std::uint64_t(1) << 35, std::uint64_t(3) << 34, atan_model::MASK36,
                            (std::uint64_t(1) << 35) | 0x1FFFF, (std::uint64_t(1) << 35) | (std::uint64_t(1) << 17)})
        t.corner_cases.push_back({Bits(36, d)});
    check_pipelined_file(t, dir, "invcore.v", "clk_en", "aclr", {}, patient_tools());
}

std::uint32_t word_of(float f)
{
    std::uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

// The corner inputs of the unit: zeros, denormals, powers of two, both
// sides of 1, 2^-12, 2^-5, 2^35 and 2^63, the series between 2^-12 and
// 2^-5, infinities and NaNs (quiet and signalling), each with both signs.
std::vector<std::vector<Bits>> unit_corners()
{
    std::vector<std::uint32_t> magnitudes = {0,          1,          0x7FFFFF,   0x7F800000, 0x7F800000 - 1,
                                             0x7FC00000, 0x7F800001, 0x7FBFFFFF, 0x7FFFFFFF};
    for (std::uint32_t e : {1u, 63u, 64u, 114u, 115u, 116u, 118u, 120u, 121u, 122u, 126u, 127u, 128u, 161u, 162u,
                            163u, 189u, 190u, 191u, 254u})
        for (std::uint32_t f : {0u, 1u, 0x7FFFFFu, 0x400000u})
            magnitudes.push_back((e << 23) | f);
    for (std::uint32_t w : {0x3A10B1B1u, 0x3B555555u, 0x3CF5777Du, 0x3C7FFFF0u})
        magnitudes.push_back(w);
    magnitudes.push_back(word_of(0.5f));
    magnitudes.push_back(word_of(0.999999f));
    magnitudes.push_back(word_of(1.000001f));
    std::vector<std::vector<Bits>> corners;
    for (std::uint32_t m : magnitudes)
        for (std::uint32_t sign : {0u, 0x80000000u})
            corners.push_back({Bits(32, m | sign)});
    return corners;
}

// Every exponent field once, each with a random fraction and sign.
std::vector<std::vector<Bits>> exponent_words()
{
    std::mt19937_64 rng(35);
    std::vector<std::vector<Bits>> words;
    for (std::uint32_t e = 0; e < 256; ++e)
        words.push_back({Bits(32, (static_cast<std::uint32_t>(rng() & 1) << 31) | (e << 23) |
                                      (static_cast<std::uint32_t>(rng()) & 0x7FFFFFu))});
    return words;
}

// One generation of the whole unit, bit for bit with the model at 35
// cycles, a word of every exponent following the corners one per cycle:
// Verilog in Icarus (with stalls and clears) and Verilator's lint, which
// runs alongside; VHDL in GHDL. The unit is about 7 MB of Verilog, most of
// it the multiplexer trees of the three tables.
void check_unit(const std::string &file)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_ATAN gen;
    const std::string text =
        generate_top(gen, dir, file, "DEVICE_FAMILY=Korvel", {"clock", "aclr", "clk_en", "data", "result"});
    ASSERT_EQ(gen.generator_result(), 0) << text.substr(0, 2000);
    EXPECT_NE(text.find("VALID FILE"), std::string::npos);
    hdl_testing::OperatorTest t = block_test("atan", Port::vec("data", 32), Port::vec("result", 32), 35);
    t.model = [](const std::vector<Bits> &in) {
        return std::vector<Bits>{Bits(32, atan_model::evaluate(static_cast<std::uint32_t>(in[0].to_u64())))};
    };
    t.corner_cases = unit_corners();
    for (std::vector<Bits> &word : exponent_words())
        t.corner_cases.push_back(std::move(word));
    t.random_vectors = 0;
    check_pipelined_file(t, dir, file, "clk_en", "aclr", {}, patient_tools(), {}, true);
}

TEST_F(MrvfpAtanHdl, UnitMatchesTheModelAtThirtyFiveCycles) { check_unit("atan.v"); }

TEST_F(MrvfpAtanHdl, VhdlUnitMatchesTheModelAtThirtyFiveCycles) { check_unit("atan.vhd"); }

}  // namespace
