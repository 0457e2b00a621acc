/*
 * Checks decoder text by simulating it as Verilog and VHDL against a small software model, and
 * checks the generator itself for parameter refusal and array slices. Each row of a table
 * describes one setup; the fixture turns it into a configured generator, a list of connected ports
 * and a model with its stimulus, and all three must agree on whether enable exists. The error
 * count and the selected language are static and outlive a single generator, so tests put them
 * back when they end.
 */
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "gen_support.h"
#include "hdl_testing.h"
#include "tzl_lpm_decode.h"

using hdl_testing::Bits;
using hdl_testing::Port;

namespace {

struct CONFIG {
    const char *name;
    int width;
    int decodes;
    bool use_enable;
};

// partial_3_to_5 has more codes than outputs: data 5, 6 and 7 match none, so eq must then be all
// zero.
const CONFIG CONFIGS[] = {
    {"full_4_to_16", 4, 16, true},
    {"partial_3_to_5", 3, 5, true},
    {"no_enable_1_to_2", 1, 2, false},
    {"single_output", 2, 1, true},
};

class LpmDecodeHdl : public ::testing::TestWithParam<CONFIG> {
protected:
    // Runs even when an ASSERT leaves the test body early, so a failing row does not pass its
    // error count or language on to the next.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }

    hdl_testing::OperatorTest operator_test(const std::string &top)
    {
        CONFIG c = GetParam();
        hdl_testing::OperatorTest t;
        t.design.top = top;
        t.design.inputs = {Port::vec("data", c.width)};
        if (c.use_enable)
            t.design.inputs.push_back(Port::bit("enable"));
        t.design.outputs = {Port::vec("eq", c.decodes)};
        // The row is captured by value because the model is called after this function has
        // returned. The inputs come in the order of design.inputs, so in[1] exists only when
        // enable is connected; the short circuit keeps it from being read otherwise.
        t.model = [c](const std::vector<Bits> &in) {
            bool on = !c.use_enable || in[1].to_u64();
            Bits eq(c.decodes, 0);
            std::uint64_t k = in[0].to_u64();
            // Without this bound, data 6 in the 3 to 5 row would set a bit beyond the width of eq.
            if (on && k < static_cast<std::uint64_t>(c.decodes))
                eq.set_bit(static_cast<unsigned>(k), true);
            return std::vector<Bits>{eq};
        };
        // Drives each data value with enable at 1 and then at 0, so the 4 to 16 row gets 16 * 2 =
        // 32 vectors; a row without enable runs the inner loop once.
        for (std::uint64_t k = 0; k < (std::uint64_t(1) << c.width); ++k)
            for (int on = 0; on <= (c.use_enable ? 1 : 0); ++on) {
                std::vector<Bits> v = {Bits(c.width, k)};
                if (c.use_enable)
                    v.push_back(Bits(1, static_cast<std::uint64_t>(1 - on)));
                t.corner_cases.push_back(v);
            }
        t.random_vectors = 20;
        return t;
    }

    std::unique_ptr<TZL_LPM_DECODE> make()
    {
        auto gen = std::make_unique<TZL_LPM_DECODE>();
        gen->LPM_WIDTH = GetParam().width;
        gen->LPM_DECODES = GetParam().decodes;
        return gen;
    }

    std::vector<std::string> ports()
    {
        std::vector<std::string> used = {"data", "eq"};
        if (GetParam().use_enable)
            used.push_back("enable");
        return used;
    }
};

TEST_P(LpmDecodeHdl, VerilogDecodesWithEnable)
{
    hdl_testing::ScratchDir dir;
    auto gen = make();
    std::string text = generate_top(*gen, dir, "decode.v", ports());
    ASSERT_EQ(gen->generator_result(), 0) << text;
    // The top name is taken from the written text, so the test does not depend on how the
    // generator names its module.
    auto result =
        hdl_testing::check_verilog(operator_test(word_after(text, "module")), {dir.file("decode.v")}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

TEST_P(LpmDecodeHdl, VhdlDecodesWithEnable)
{
    hdl_testing::ScratchDir dir;
    auto gen = make();
    std::string text = generate_top(*gen, dir, "decode.vhd", ports());
    ASSERT_EQ(gen->generator_result(), 0) << text;
    auto result =
        hdl_testing::check_vhdl(operator_test(word_after(text, "ENTITY")), {dir.file("decode.vhd")}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

INSTANTIATE_TEST_SUITE_P(Configs, LpmDecodeHdl, ::testing::ValuesIn(CONFIGS),
                         [](const ::testing::TestParamInfo<CONFIG> &info) { return info.param.name; });

// Two data bits give the codes 0 to 3, so at most 4 outputs are allowed and 5 must end with result
// 1. This test has no fixture and resets the shared state itself.
TEST(LpmDecode, TooManyOutputsForTheDataWidthIsRefused)
{
    hdl_testing::ScratchDir dir;
    TZL_LPM_DECODE gen;
    gen.LPM_WIDTH = 2;
    gen.LPM_DECODES = 5;
    generate_top(gen, dir, "decode.v", {"data", "eq"});
    EXPECT_EQ(gen.generator_result(), 1);
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;
}

// Slices made by the array operator carry their index and their master,
// as every copy must.
TEST(LpmDecodeArray, ArraySlicesKeepTheirCopyIndex)
{
    struct PARENT : NBL_GENERATOR {
        PARENT() : NBL_GENERATOR(nullptr, "parent", nullptr, 0) {}
    } parent;
    TZL_LPM_DECODE *array = new TZL_LPM_DECODE(&parent, nullptr, 3);
    for (int i = 0; i < 3; ++i) {
        // The cast selects the array operator of the base class; the dynamic_cast below then shows
        // that the slice it gave is a full decoder, as create_self_copy makes it.
        NBL_GENERATOR *slice = &static_cast<NBL_GENERATOR &>(*array)[i];
        ASSERT_TRUE(array->is_master_array()) << i;
        EXPECT_NE(dynamic_cast<TZL_LPM_DECODE *>(slice), nullptr) << i;
        EXPECT_EQ(slice->get_slice_index(), i);
        EXPECT_EQ(slice->get_array_parent(), array) << i;
    }
    NBL_MSG_HANDLER::reset_error_count();
}

}  // namespace
