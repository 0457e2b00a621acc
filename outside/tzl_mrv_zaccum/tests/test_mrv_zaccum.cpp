/*
 * Tests the accumulator generator by writing modules from a table of parameter rows and simulating
 * them against a software model. A row sets up both sides: the generator's parameters and ports,
 * and an operator description whose input order is shared by the model callback and the corner
 * vectors. The model keeps its accumulated value from one vector to the next, so vectors have to
 * reach it in order, starting at power-up. Further tests check the model on hand-worked numbers,
 * the errors for bad parameters, the MHDL text without a simulator, and the version entries.
 */
#include <algorithm>
#include <climits>
#include <memory>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "hdl_testing.h"
#include "tzl_mrv_zaccum.h"
#include "zaccum_model.h"

using hdl_testing::Bits;
using hdl_testing::Port;

namespace {

struct CONFIG {
    const char *name;
    int win, wout, round_fraction_width;
    // Both texts use the generator's own spellings; mode_of turns them into the model's codes.
    const char *rounding;
    const char *saturation;
    bool all_controls;  // load_data, add_sub, sign_data, round, saturate, clken, aclr connected
    // Register stages behind the accumulator, one clock of latency apiece.
    int extra_latency;
    const char *representation;  // nullptr: left at its default
};

// Gives the coding of ZACCUM_MODEL: 1 on, -1 decided by the control input, 0 for NO or other text.
// The comparison is case-sensitive, so rows must use capitals.
int mode_of(const char *value)
{
    std::string v = value;
    return v == "YES" ? 1 : v == "VARIABLE" ? -1 : 0;
}

std::unique_ptr<TZL_MRV_ZACCUM> make_accumulator(const CONFIG &c)
{
    auto gen = std::make_unique<TZL_MRV_ZACCUM>(nullptr, nullptr, 0);
    gen->width_in = c.win;
    gen->width_out = c.wout;
    gen->width_fraction = c.wout - 18;
    gen->round_fraction_width = c.round_fraction_width;
    gen->rounding = c.rounding;
    gen->saturation = c.saturation;
    gen->extra_latency = c.extra_latency;
    // A null representation leaves the parameter at "unused", which the generator treats as signed
    // when sign_data is not connected.
    if (c.representation)
        gen->representation = c.representation;
    return gen;
}

std::vector<std::string> control_names() { return {"load_data", "add_sub", "sign_data", "round", "saturate", "clken"}; }

std::vector<std::string> used_ports(const CONFIG &c)
{
    // These ports are connected in each row; without all_controls the remaining ones fall back to
    // their default values in the generated text.
    std::vector<std::string> ports = {"data", "zero_accum", "clock", "result", "overflow", "saturate_overflow"};
    if (c.all_controls) {
        for (const std::string &n : control_names())
            ports.push_back(n);
        ports.push_back("aclr");
    }
    return ports;
}

// Describes the generated module to the simulation harness. The order in which ports enter
// design.inputs fixes the index of each value in the model callback and in the corner vectors, so
// the three places must change together.
hdl_testing::OperatorTest operator_test(const CONFIG &c, const std::string &top)
{
    hdl_testing::OperatorTest t;
    t.design.top = top;
    t.design.inputs = {Port::vec("data", c.win), Port::bit("zero_accum")};
    if (c.all_controls) {
        t.design.inputs.push_back(Port::vec("load_data", c.wout));
        for (const char *n : {"add_sub", "sign_data", "round", "saturate", "clken"})
            t.design.inputs.push_back(Port::bit(n));
        // aclr is held at 0 during simulation and gets no vectors; the model's aclr likewise stays
        // at its default of 0.
        t.design.held.push_back({Port::bit("aclr"), Bits(1, 0)});
    }
    t.design.outputs = {Port::vec("result", c.wout), Port::bit("overflow"), Port::bit("saturate_overflow")};
    t.design.clock = "clock";
    // One clock for the accumulator register, plus the extra stages: extra_latency 2 gives 3.
    t.design.latency = static_cast<unsigned>(1 + c.extra_latency);
    // Shared ownership keeps one accumulated state behind the callback even if the callback is
    // copied. Each call of operator_test makes a new model, which starts at power-up.
    auto model = std::make_shared<ZACCUM_MODEL>();
    model->width_in = c.win;
    model->width_out = c.wout;
    // The same upper limit as in the generator's round_bits: 15 fraction bits with a 5-bit result
    // become 4.
    model->round_bits = std::min(c.round_fraction_width, c.wout - 1);
    model->rounding = mode_of(c.rounding);
    model->saturation = mode_of(c.saturation);
    bool all = c.all_controls;
    // Without sign_data the representation decides: unsigned only when so
    // named.
    const unsigned fixed_sign = c.representation && std::string(c.representation) == "UNSIGNED" ? 0 : 1;
    // Indexes follow design.inputs: 0 data, 1 zero_accum, 2 load_data, 3 add_sub, 4 sign_data, 5
    // round, 6 saturate, 7 clken. Indexes from 2 up exist only with all_controls.
    t.model = [model, c, all, fixed_sign](const std::vector<Bits> &in) {
        ZACCUM_MODEL::INPUTS x;
        x.sign_data = fixed_sign;
        x.data = in[0].to_u64();
        x.zero_accum = static_cast<unsigned>(in[1].to_u64());
        if (all) {
            x.load_data = in[2].to_u64();
            x.add_sub = static_cast<unsigned>(in[3].to_u64());
            x.sign_data = static_cast<unsigned>(in[4].to_u64());
            x.round = static_cast<unsigned>(in[5].to_u64());
            x.saturate = static_cast<unsigned>(in[6].to_u64());
            x.clken = static_cast<unsigned>(in[7].to_u64());
        }
        model->step(x);
        if (!model->known)
            return std::vector<Bits>{Bits::dont_care(c.wout), Bits::dont_care(1), Bits::dont_care(1)};
        return std::vector<Bits>{Bits(c.wout, model->result), Bits(1, model->overflow),
                                 Bits(1, model->saturate_overflow)};
    };
    // Start from the power-up state, then from load data (or zero), and run
    // into both ends of the range.
    std::uint64_t top_in = std::uint64_t(1) << (c.win - 1);
    // For widths 8 and 12, top_in is 128, which is -128 when signed, and ones_out is 4095. Run 0
    // adds 127 to the power-up 0; run 1 loads 4095 >> 1 = 2047, the largest signed value, and adds
    // -128 repeatedly.
    std::uint64_t ones_out = (std::uint64_t(1) << c.wout) - 1;
    for (int run = 0; run < 2; ++run)
        for (int k = 0; k < 6; ++k) {
            // zero_accum is 1 only at the first vector of run 1, so run 0 accumulates from the
            // power-up state and run 1 from a known load.
            std::vector<Bits> v = {Bits(c.win, run ? top_in : top_in - 1), Bits(1, run == 1 && k == 0)};
            if (all) {
                v.push_back(Bits(c.wout, run ? ones_out >> 1 : 0));
                v.push_back(Bits(1, 1));           // add_sub
                v.push_back(Bits(1, run ? 1 : 0)); // sign_data
                v.push_back(Bits(1, k & 1));       // round
                v.push_back(Bits(1, k < 3));       // saturate
                // The vector with k = 4 has the clock disabled, so result and flags must hold
                // their values.
                v.push_back(Bits(1, k != 4));      // clken
            }
            t.corner_cases.push_back(v);
        }
    t.random_vectors = 300;
    return t;
}

// Widths stay within the model's 60 bits, the widest here being 52.
const CONFIG CONFIGS[] = {
    {"plain", 8, 12, 0, "NO", "NO", true, 0, nullptr},
    {"variable_round_and_saturation", 10, 10, 3, "VARIABLE", "VARIABLE", true, 0, nullptr},
    {"fixed_round_and_saturation", 6, 9, 4, "YES", "YES", true, 0, nullptr},
    {"defaults_for_every_control", 6, 6, 0, "NO", "YES", false, 0, nullptr},
    {"round_wider_than_the_result", 5, 5, 15, "YES", "NO", true, 0, nullptr},
    {"width_52", 36, 52, 15, "VARIABLE", "VARIABLE", true, 0, nullptr},
    // The representation without sign_data, and the extra latency.
    {"extra_latency_unsigned", 7, 10, 0, "NO", "YES", false, 2, "UNSIGNED"},
    {"extra_latency_signed", 8, 8, 0, "NO", "NO", false, 1, "SIGNED"},
    // sign_data overrides the representation.
    {"sign_data_over_representation", 6, 10, 0, "NO", "NO", true, 0, "UNSIGNED"},
};

class MrvZaccumHdl : public GeneratorRowTest<CONFIG> {};

TEST_P(MrvZaccumHdl, VerilogAccumulatesLikeTheModelAndLintsClean)
{
    const CONFIG &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = make_accumulator(c);
    std::string text = generate_top(*gen, dir, "acc.v", "", used_ports(c));
    // An assertion that stops the test, since after an error there is no module to simulate.
    ASSERT_EQ(gen->generator_result(), 0) << text;
    // The top name is read from the generated text, so the test does not depend on how the
    // generator names its module.
    check_verilog_design(operator_test(c, word_after(text, "module")), {dir.file("acc.v")}, dir, text,
                         {dir.file("acc.v")});
}

TEST_P(MrvZaccumHdl, VhdlAccumulatesLikeTheModel)
{
    const CONFIG &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = make_accumulator(c);
    std::string text = generate_top(*gen, dir, "acc.vhd", "", used_ports(c));
    ASSERT_EQ(gen->generator_result(), 0) << text;
    // Same vectors as in the Verilog test, with a new model, so both languages are held to the
    // same results.
    check_vhdl_design(operator_test(c, word_after(text, "ENTITY")), {dir.file("acc.vhd")}, dir, text);
}

INSTANTIATE_TEST_SUITE_P(Configs, MrvZaccumHdl, ::testing::ValuesIn(CONFIGS), RowName());

TEST(MrvZaccumModel, RoundsSaturatesAndFlags)
{
    ZACCUM_MODEL m;
    m.width_in = 4;
    m.width_out = 6;
    m.round_bits = 2;
    m.rounding = -1;
    m.saturation = -1;
    ZACCUM_MODEL::INPUTS in;
    in.zero_accum = 1;
    // The 6-bit signed range is -32 to 31, so a load of 30 leaves room for just 1 more.
    in.load_data = 30;
    in.data = 7;
    in.saturate = 1;
    m.step(in);  // 30 + 7 = 37 > 31: saturated to 31
    EXPECT_EQ(m.result, 31u);
    EXPECT_EQ(m.overflow, 1u);
    EXPECT_EQ(m.saturate_overflow, 1u);
    in = ZACCUM_MODEL::INPUTS();
    // The reset inputs also turn saturate off, so this step may overflow without being limited. 15
    // in 4 bits reads as 15 - 16 = -1.
    in.data = 15;  // -1
    in.round = 1;
    m.step(in);  // 31 - 1 = 30, rounded to a multiple of 4 (half up): 32 overflows, wraps to -32
    // result holds the bare bit pattern: 100000 is 32 as an unsigned number and stands for -32.
    EXPECT_EQ(m.result, 32u);
    EXPECT_EQ(m.overflow, 1u);
    EXPECT_EQ(m.saturate_overflow, 0u);
}

// Out-of-range widths and a missing clock end with an error and no module.
TEST(MrvZaccumParameters, BadWidthsAndAMissingClockAreErrors)
{
    struct BAD {
        int win, wout;
        bool clock;
        const char *message;
    };
    // width_out is checked first because it is the upper limit of width_in, hence "from 1 to 16"
    // where width_out is 16. INT_MAX shows that the checks come before arithmetic such as width +
    // 3.
    const BAD cases[] = {
        {8, INT_MAX, true, "Value of width_out parameter must be from 1 to 1024"},
        {8, 0, true, "Value of width_out parameter must be from 1 to 1024"},
        {8, -1, true, "Value of width_out parameter must be from 1 to 1024"},
        {INT_MAX, 16, true, "Value of width_in parameter must be from 1 to 16"},
        {0, 16, true, "Value of width_in parameter must be from 1 to 16"},
        {8, 16, false, "The clock port of the accumulator must be connected"},
    };
    for (const BAD &bad : cases) {
        hdl_testing::ScratchDir dir;
        TZL_MRV_ZACCUM gen;
        gen.width_in = bad.win;
        gen.width_out = bad.wout;
        std::vector<std::string> ports = {"data", "result"};
        if (bad.clock)
            ports.push_back("clock");
        generate_top(gen, dir, "bad.v", "", ports);
        EXPECT_EQ(gen.generator_result(), 1) << bad.message;
        EXPECT_TRUE(has_message_with(gen, bad.message)) << bad.message;
        // The error count is static, so it is cleared before the next case.
        NBL_MSG_HANDLER::reset_error_count();
    }
}

TEST(MrvZaccumMhdl, WritesTheAccumulatorRegisters)
{
    hdl_testing::ScratchDir dir;
    // Width 8 plus the two flags makes a stage of 10 bits, so the two extra stages take 20 bits,
    // 19 down to 0. The older stage is bits 19 to 10, with the result in 17 to 10.
    CONFIG c = {"mhdl", 4, 8, 2, "VARIABLE", "VARIABLE", true, 2, nullptr};
    auto gen = make_accumulator(c);
    std::string text = generate_top(*gen, dir, "acc.tdf", "", used_ports(c));
    ASSERT_EQ(gen->generator_result(), 0) << text;
    EXPECT_NE(text.find("za_acc[].d = za_next[];"), std::string::npos) << text;
    EXPECT_NE(text.find("za_acc[].clrn = !aclr;"), std::string::npos) << text;
    EXPECT_NE(text.find("za_sat = saturate & za_ovf;"), std::string::npos) << text;
    // Two extra stages of accumulator, overflow and flag, the newest low.
    EXPECT_NE(text.find("za_delay[19..0]\t:\tDFFE;"), std::string::npos) << text;
    EXPECT_NE(text.find("za_delay[].d = (za_delay[9..0].q, za_sat_q.q, za_ovf_q.q, za_acc[].q);"), std::string::npos)
        << text;
    EXPECT_NE(text.find("result[] = za_delay[17..10].q;"), std::string::npos) << text;
    NBL_ELEMENT::m_language = 0;
}

TEST(MrvZaccumVersion, EntersItsStampAndTheFrameworkOnce)
{
    NBL_VERSION_MAP versions;
    TZL_MRV_ZACCUM gen;
    gen.get_version(versions);
    EXPECT_EQ(versions["tzl_mrv_zaccum"], TZL_MRV_ZACCUM_BUILD_STAMP);
    EXPECT_EQ(versions["tzl_nbl"], TZL_NBL_BUILD_STAMP);
    // The framework's entry comes along with the accumulator's, and nothing else is added.
    EXPECT_EQ(versions.size(), 2u);
}

}  // namespace
