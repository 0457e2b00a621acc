// Multiplexers of every builder simulated against data[sel] with the
// latency of their pipeline, in Icarus and, for a few, GHDL; Verilator lint.
#include <gtest/gtest.h>

#include "mux_support.h"
#include "sliced_array.h"

namespace {

// The whole table for one pipeline: sizes 2 to 20 and 33 to 40 at widths
// 1 and 4. Every third multiplexer has a select line more than it needs.
std::vector<MUX_SHAPE> sweep_shapes()
{
    std::vector<MUX_SHAPE> shapes;
    for (int size = 2; size <= 40; ++size) {
        if (size > 20 && size < 33)
            continue;
        int widths = select_bits(size) + (size % 3 == 0 ? 1 : 0);
        shapes.push_back({size, widths, 1});
        shapes.push_back({size, widths, 4});
    }
    return shapes;
}

struct SWEEP_CASE {
    const char *name;
    const char *family;
    BUILDER builder;
    int pipeline;
};

const SWEEP_CASE SWEEP_CASES[] = {
    {"balanced_p0", "Korvel", BUILDER::BALANCED, 0}, {"balanced_p1", "Korvel", BUILDER::BALANCED, 1},
    {"balanced_p2", "Korvel", BUILDER::BALANCED, 2}, {"balanced_p3", "Korvel", BUILDER::BALANCED, 3},
    {"groups_p0", "Korvel", BUILDER::GROUPS, 0},     {"groups_p1", "Korvel", BUILDER::GROUPS, 1},
    {"groups_p2", "Korvel", BUILDER::GROUPS, 2},     {"groups_p3", "Korvel", BUILDER::GROUPS, 3},
    {"brellin_p0", "Korvel II", BUILDER::CHOSEN, 0}, {"brellin_p1", "Korvel II", BUILDER::CHOSEN, 1},
    {"brellin_p2", "Korvel II", BUILDER::CHOSEN, 2}, {"brellin_p3", "Korvel II", BUILDER::CHOSEN, 3},
};

class MuxSweep : public ::testing::TestWithParam<SWEEP_CASE> {
protected:
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

// Sizes 2 to 20 and 33 to 40, widths 1 and 4, pipelines 0 to 3: one
// testbench per builder and pipeline.
TEST_P(MuxSweep, SelectsDataWithThePipelineLatency)
{
    const SWEEP_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    MUX_BENCH bench(sweep_shapes(), c.pipeline, c.builder);
    std::string text = generate_top(bench, dir, "mux_bench.v", std::string("DEVICE_FAMILY=") + c.family,
                                    bench.used_ports());
    ASSERT_EQ(bench.generator_result(), 0) << text;
    auto result =
        hdl_testing::check_verilog(bench.operator_test(40, 7 + c.pipeline), {dir.file("mux_bench.v")}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report();
}

INSTANTIATE_TEST_SUITE_P(Builders, MuxSweep, ::testing::ValuesIn(SWEEP_CASES),
                         [](const ::testing::TestParamInfo<SWEEP_CASE> &info) { return info.param.name; });

// Two multiplexers made as an array and connected slice by slice through
// the multiplexer's own slice access: each selects from its own data.
TEST(MuxArray, SlicesConnectedOneByOneSelectFromTheirOwnData)
{
    using hdl_testing::Bits;
    using hdl_testing::Port;
    hdl_testing::ScratchDir dir;
    SLICED_ARRAY_TOP<TZL_LPM_MUX> gen("LPM_WIDTH=2,LPM_SIZE=2,LPM_WIDTHS=1",
                                      {{"data", 4, true}, {"sel", 1, true}, {"result", 2, false}});
    std::string text = generate_top(gen, dir, "sliced_top.v", "DEVICE_FAMILY=Korvel", gen.port_names());
    ASSERT_EQ(gen.generator_result(), 0) << ::testing::PrintToString(messages_of(gen)) << text;
    hdl_testing::OperatorTest t;
    t.design.top = "sliced_top";
    t.design.inputs = {Port::vec("data", 8), Port::vec("sel", 2)};
    t.design.outputs = {Port::vec("result", 4)};
    t.model = [](const std::vector<Bits> &in) {
        std::uint64_t result = 0;
        for (int i = 0; i < 2; ++i) {
            const std::uint64_t data = in[0].to_u64() >> (4 * i) & 15, sel = in[1].to_u64() >> i & 1;
            result |= (data >> (2 * sel) & 3) << (2 * i);
        }
        return std::vector<Bits>{Bits(4, result)};
    };
    t.random_vectors = 60;
    auto result = hdl_testing::check_verilog(t, {dir.file("sliced_top.v")}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

}  // namespace
