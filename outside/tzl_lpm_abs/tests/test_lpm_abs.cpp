/*
 * Generates the absolute-value module as Verilog and as VHDL at several widths and simulates each
 * against a model in 64-bit integer arithmetic. The generator is built by make, written out by
 * generate_top with its ports marked used, and checked with the ports, model and input values from
 * operator_test. The top-level name is read back from the generated text. A separate test places
 * an array of three generators under a parent and checks the index and master of each slice.
 */
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "gen_support.h"
#include "hdl_testing.h"
#include "tzl_lpm_abs.h"

using hdl_testing::Bits;
using hdl_testing::Port;

namespace {

class LpmAbsHdl : public ::testing::TestWithParam<int> {
protected:
    // Both are static state shared by all generators, so an error count or output language left
    // behind would carry over into the next test.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }

    hdl_testing::OperatorTest operator_test(const std::string &top)
    {
        int w = GetParam();
        hdl_testing::OperatorTest t;
        t.design.top = top;
        t.design.inputs = {Port::vec("data", w)};
        t.design.outputs = {Port::vec("result", w), Port::bit("overflow")};
        // With w = 4, 1101 is negative and gives 0010 + 1 = 0011 without overflow, while 1000
        // gives 1000 with overflow 1. The shifts need w between 1 and 63.
        t.model = [w](const std::vector<Bits> &in) {
            std::uint64_t mask = (std::uint64_t(1) << w) - 1;
            std::uint64_t v = in[0].to_u64();
            bool negative = (v >> (w - 1)) & 1;
            std::uint64_t magnitude = negative ? ((~v + 1) & mask) : v;
            bool most_negative = v == (std::uint64_t(1) << (w - 1));
            return std::vector<Bits>{Bits(w, magnitude), Bits(1, most_negative ? 1 : 0)};
        };
        std::uint64_t mask = (std::uint64_t(1) << w) - 1;
        std::uint64_t top_bit = std::uint64_t(1) << (w - 1);
        // Zero, one, minus one, the most negative value and its two neighbours. The mask keeps
        // them in range at w = 1, where top_bit + 1 is 2 and becomes 0; repeated values do no
        // harm.
        for (std::uint64_t v : {std::uint64_t(0), std::uint64_t(1), mask, top_bit, top_bit - 1, top_bit + 1})
            t.corner_cases.push_back({Bits(w, v & mask)});
        t.random_vectors = 150;
        return t;
    }

    std::unique_ptr<TZL_LPM_ABS> make()
    {
        auto gen = std::make_unique<TZL_LPM_ABS>();
        gen->LPM_WIDTH = GetParam();
        return gen;
    }
};

TEST_P(LpmAbsHdl, VerilogGivesTheMagnitude)
{
    hdl_testing::ScratchDir dir;
    auto gen = make();
    std::string text = generate_top(*gen, dir, "absval.v", {"data", "result", "overflow"});
    ASSERT_EQ(gen->generator_result(), 0) << text;
    auto result = hdl_testing::check_verilog(operator_test(word_after(text, "module")), {dir.file("absval.v")}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

TEST_P(LpmAbsHdl, VhdlGivesTheMagnitude)
{
    hdl_testing::ScratchDir dir;
    auto gen = make();
    std::string text = generate_top(*gen, dir, "absval.vhd", {"data", "result", "overflow"});
    ASSERT_EQ(gen->generator_result(), 0) << text;
    auto result = hdl_testing::check_vhdl(operator_test(word_after(text, "ENTITY")), {dir.file("absval.vhd")}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

// At width 1 the sign is the only bit, and 33 takes the data past 32 bits.
INSTANTIATE_TEST_SUITE_P(Widths, LpmAbsHdl, ::testing::Values(1, 2, 9, 33));

// Slices made by the array operator carry their index and their master,
// as every copy must.
TEST(LpmAbsArray, ArraySlicesKeepTheirCopyIndex)
{
    struct PARENT : NBL_GENERATOR {
        PARENT() : NBL_GENERATOR(nullptr, "parent", nullptr, 0) {}
    } parent;
    // The count of 3 makes this object the master of an array. The cast below picks the subscript
    // operator of NBL_GENERATOR, and the dynamic_cast then shows that each slice has the derived
    // type.
    TZL_LPM_ABS *array = new TZL_LPM_ABS(&parent, nullptr, 3);
    for (int i = 0; i < 3; ++i) {
        NBL_GENERATOR *slice = &static_cast<NBL_GENERATOR &>(*array)[i];
        ASSERT_TRUE(array->is_master_array()) << i;
        EXPECT_NE(dynamic_cast<TZL_LPM_ABS *>(slice), nullptr) << i;
        EXPECT_EQ(slice->get_slice_index(), i);
        EXPECT_EQ(slice->get_array_parent(), array) << i;
    }
    NBL_MSG_HANDLER::reset_error_count();
}

}  // namespace
