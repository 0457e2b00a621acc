/*
 * Tests two generators in different ways: the synchronizer by its resource count and by simulating
 * its Verilog against precomputed outputs, the I/O buffer by the instance text that a small parent
 * design writes. The simulation rests on one common order: the expected outputs, the corner cases
 * and the counter inside the model all follow the same list of steps by index.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tzl_morvane_std_synchronizer.h"
#include "tzl_mrv_iobuf.h"
#include "util_nbl_test_support.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

class SynchronizerTest : public UtilNblTest {};

// Fewer than two stages are never built; other depths are kept.
TEST_F(SynchronizerTest, StagesCounted)
{
    struct {
        int depth;
        const char *count;
    } cases[] = {{0, "2 lut;"}, {1, "2 lut;"}, {2, "2 lut;"}, {5, "5 lut;"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.depth);
        TZL_MORVANE_STD_SYNCHRONIZER sync(nullptr, nullptr, 0);
        ASSERT_TRUE(sync.init_param_list_from_string(("DEPTH=" + std::to_string(c.depth)).c_str(), false));
        for (const char *port : {"clk", "reset_n", "din", "dout"})
            sync.set_port_to_used(port);
        EXPECT_STREQ(sync.get_resource_count(), c.count);
    }
}

// A three-stage synchronizer delays din by three clocks; reset_n low clears
// every stage at once.
TEST_F(SynchronizerTest, DelaysAndClearsInIcarus)
{
    hdl_testing::ScratchDir dir;
    TZL_MORVANE_STD_SYNCHRONIZER sync(nullptr, "", 0);
    std::string text = generate_into(sync, dir, "sync3.v", {"clk", "reset_n", "din", "dout"}, "DEPTH=3");
    ASSERT_EQ(sync.generator_result(), 0) << text;

    // Stimulus with a few resets; the expected output after cycle i has seen
    // the edge of vector i and the reset of the vector after it.
    std::vector<std::pair<bool, bool>> steps;  // (din, reset_n)
    // din is high at the uneven steps 0, 5, 7, 9, 14 and so on, so a wrong delay shows up. reset_n
    // is low for two steps in every 17, first at 5 and 6.
    for (int i = 0; i < 80; ++i)
        steps.push_back({(i * 7 + i / 3) % 3 == 0, i < 2 || (i % 17 != 5 && i % 17 != 6)});
    std::vector<std::vector<Bits>> expected;
    unsigned stages[3] = {0, 0, 0};
    for (size_t i = 0; i < steps.size(); ++i) {
        // The last stage moves first, so each one takes what its predecessor held before the edge.
        // In the opposite order din would reach the output in a single step.
        stages[2] = stages[1];
        stages[1] = stages[0];
        stages[0] = steps[i].first;
        const auto &next = steps[i + 1 < steps.size() ? i + 1 : i];
        // The clear needs no clock edge, so a low reset_n in the next step already empties the
        // stages. With resets at steps 5 and 6, entries 4 to 6 are zero, and the one that enters
        // at step 7 first appears in expected[9].
        if (!steps[i].second || !next.second)
            stages[0] = stages[1] = stages[2] = 0;
        expected.push_back({Bits(1, stages[2])});
    }
    hdl_testing::OperatorTest test;
    test.design.top = "sync3";
    test.design.inputs = {Port::bit("din"), Port::bit("reset_n")};
    test.design.outputs = {Port::bit("dout")};
    test.design.clock = "clk";
    test.design.latency = 1;
    for (const auto &s : steps)
        test.corner_cases.push_back({Bits(1, s.first), Bits(1, s.second)});
    // Random vectors would have no entry in expected, as the model ignores its inputs and answers
    // by position.
    test.random_vectors = 0;
    // The counter lives outside the lambda because a lambda that is not mutable cannot change a
    // captured copy; copies of the model also share it this way.
    auto next = std::make_shared<size_t>(0);
    test.model = [&expected, next](const std::vector<Bits> &) { return expected[(*next)++ % expected.size()]; };
    hdl_testing::CheckResult result = hdl_testing::check_verilog(test, files_with(dir.path(), ".v"), dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

// An I/O buffer is an instance of "mrv_iobuf" with its four ports and no
// parameters of its own.
TEST_F(SynchronizerTest, IoBufferInstance)
{
    // A minimal parent for the buffer. All four connections are made in rtl_body before dump_hdl
    // writes the text.
    class PAD_TOP : public NBL_GENERATOR {
    public:
        PAD_TOP()
            : NBL_GENERATOR(nullptr, "pad_top", ""), data(this, "data"), enable(this, "enable"), pin(this, "pin"),
              seen(this, "seen")
        {
        }
        void rtl_body(std::ostream &out) override
        {
            TZL_MRV_IOBUF *buffer = new TZL_MRV_IOBUF(this, nullptr, 0);
            nbl_assert_check(buffer != nullptr, __LINE__, __FILE__);
            buffer->i = data;
            buffer->oe = enable;
            buffer->io = pin;
            seen = buffer->o;
            dump_hdl(out);
        }
        NBL_PORT_INPUT data, enable;
        NBL_PORT_BIDIR pin;
        NBL_PORT_OUTPUT seen;
    };
    hdl_testing::ScratchDir dir;
    PAD_TOP gen;
    std::string text = generate_into(gen, dir, "pad_top.v", {"data", "enable", "pin", "seen"});
    ASSERT_EQ(gen.generator_result(), 0) << text;
    // Ports appear sorted by name, not in the order they were connected.
    EXPECT_NE(text.find("\tmrv_iobuf   iobuf1\n\t( \n\t.i(data),\n\t.io(pin),\n\t.o(wire_iobuf1_o),\n\t.oe(enable));\n"),
              std::string::npos)
        << text;
    // Verilog passes parameters to an instance by defparam or by #( ), so neither may occur.
    EXPECT_EQ(text.find("defparam"), std::string::npos) << text;
    EXPECT_EQ(text.find("#("), std::string::npos) << text;
}

}  // namespace
