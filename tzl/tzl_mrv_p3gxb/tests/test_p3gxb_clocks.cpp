// The fixed clock's divider, busy-flag synchronizer and gating simulated in
// Icarus against a model of their cycles; and the channel block and quad
// numbers of the clock management units evaluated by Icarus and GHDL from a
// nonzero starting channel number.
#include <bitset>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "p3gxb_netlist_testing.h"
#include "tzl_mrv_p3gxb.h"

namespace test_p3gxb_clocks {

class P3gxbClocks : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
    hdl_testing::ScratchDir m_dir;
};

// What the four slots of one quad see at each half period of the fixed
// clock: the half period k starts with an edge (rising for odd k), then
// the busy flag and the fast clocks take their values for k, then the
// slots are sampled.
struct FIXED_CLOCK_MODEL {
    int busy_sync[2] = {0, 0};  // enable, select
    int divided = 0;

    unsigned step(int k, const std::vector<int> &busy, unsigned fast)
    {
        const int level = k % 2;
        if (k > 0 && level == 1) {
            divided = !divided;
        } else if (k > 0) {
            busy_sync[1] = busy_sync[0];
            busy_sync[0] = busy[static_cast<size_t>(k - 1)];
        }
        const int enable = busy_sync[0], select = busy_sync[1];
        unsigned slots = 0;
        for (int s = 0; s < 4; ++s) {
            int fast_bit = (fast >> s) & 1;
            int bit = (select & enable & fast_bit & divided) | (!select & !enable & level);
            slots |= static_cast<unsigned>(bit) << s;
        }
        return slots;
    }
};

TEST_F(P3gxbClocks, FixedClockFeedSimulatesAsTheModel)
{
    TZL_MRV_P3GXB gen(nullptr, "", 0);
    std::string text =
        generate_top(gen, m_dir, "gxb_fixed.v", "device_family=Pendra IV,number_of_channels=4,reconfig_calibration=true",
                     {"pll_inclk", "fixedclk", "fixedclk_fast", "reconfig_togxb"});
    ASSERT_EQ(gen.generator_result(), 0) << ::testing::PrintToString(messages_of(gen));

    // Runs of the busy flag long and short, random fast clocks.
    const int steps = 240;
    std::mt19937 random(7);
    std::vector<int> busy;
    std::vector<unsigned> fast;
    int level = 0;
    while (static_cast<int>(busy.size()) < steps) {
        int run = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < run && static_cast<int>(busy.size()) < steps; ++i)
            busy.push_back(level);
        level = !level;
    }
    for (int k = 0; k < steps; ++k)
        fast.push_back(random() % 16);

    std::ostringstream bench;
    bench << "`timescale 1 ps / 1 ps\nmodule tb;\n reg fixedclk = 0;\n reg [3:0] fast = 0;\n reg [3:0] togxb = 0;\n"
          << " gxb_fixed dut(.pll_inclk(1'b0), .fixedclk(fixedclk), .fixedclk_fast(fast), .reconfig_togxb(togxb));\n"
          << " reg busy [0:" << steps - 1 << "];\n reg [3:0] fasts [0:" << steps - 1 << "];\n integer k;\n initial begin\n";
    for (int k = 0; k < steps; ++k)
        bench << "  busy[" << k << "] = " << busy[static_cast<size_t>(k)] << "; fasts[" << k << "] = 4'd"
              << fast[static_cast<size_t>(k)] << ";\n";
    bench << "  for (k = 0; k < " << steps << "; k = k + 1) begin\n"
          << "   if (k > 0) fixedclk = k % 2;\n   #2 togxb[3] = busy[k]; fast = fasts[k];\n"
          << "   #2 $display(\"slots %0d %b\", k, dut.fixedclk_to_cmu);\n   #1;\n  end\n  $finish;\n end\nendmodule\n";
    auto result = hdl_testing::run_icarus({m_dir.file("gxb_fixed.v"), m_dir.write("tb.v", bench.str()),
                                           p3gxb_testing::mossik_models(), p3gxb_testing::mrvpll_models()},
                                          "tb", m_dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    ASSERT_TRUE(result.ok) << result.output;

    FIXED_CLOCK_MODEL model;
    std::istringstream lines(result.output);
    std::string line;
    int seen = 0, gated = 0, plain = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("slots ", 0) != 0)
            continue;
        std::istringstream fields(line.substr(6));
        int k;
        std::string bits;
        fields >> k >> bits;
        unsigned expected = model.step(k, busy, fast[static_cast<size_t>(k)]);
        // The bench's clock starts with a falling edge at time 0, before the
        // busy flag has a value: the synchronizer holds a known value from
        // its second falling edge on.
        if (k < 4)
            continue;
        EXPECT_EQ(bits, std::bitset<4>(expected).to_string()) << "half period " << k;
        gated += model.busy_sync[0] && model.busy_sync[1] && model.divided;
        plain += !model.busy_sync[0] && !model.busy_sync[1] && k % 2;
        ++seen;
    }
    EXPECT_EQ(seen, steps - 4);
    // Both paths were exercised.
    EXPECT_GT(gated, 10);
    EXPECT_GT(plain, 10);
}

// starting_channel_number 124, two quads: channel blocks 1 and 2, quad
// numbers 32 and 1.
const char *const CHANNEL_NUMBERS = "device_family=Pendra IV,number_of_channels=8,number_of_quads=2,"
                                    "pll_control_width=2,gxb_powerdown_width=2,starting_channel_number=124";

TEST_F(P3gxbClocks, ChannelNumbersEvaluateInIcarus)
{
    TZL_MRV_P3GXB gen(nullptr, "", 0);
    std::string text = generate_top(gen, m_dir, "gxb_numbers.v", CHANNEL_NUMBERS, {"pll_inclk", "gxb_powerdown"});
    ASSERT_EQ(gen.generator_result(), 0) << ::testing::PrintToString(messages_of(gen));
    EXPECT_NE(text.find("% 32"), std::string::npos) << text;
    std::string bench = "module tb;\n gxb_numbers dut(.pll_inclk(2'b0), .gxb_powerdown(2'b0));\n initial begin\n"
                        "  $display(\"numbers %0d %0d %0d %0d\", dut.cent_unit0.channel_block_number, "
                        "dut.cent_unit1.channel_block_number, dut.cent_unit0.quad_number, dut.cent_unit1.quad_number);\n"
                        " end\nendmodule\n";
    auto result = hdl_testing::run_icarus({m_dir.file("gxb_numbers.v"), m_dir.write("tb.v", bench),
                                           p3gxb_testing::mossik_models(), p3gxb_testing::mrvpll_models()},
                                          "tb", m_dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    ASSERT_TRUE(result.ok) << result.output;
    EXPECT_NE(result.output.find("numbers 1 2 32 1"), std::string::npos) << result.output;
}

// GHDL evaluates the expressions as written for each unit's generics, over
// the design's own starting_channel_number generic.
TEST_F(P3gxbClocks, ChannelNumbersEvaluateInGhdl)
{
    TZL_MRV_P3GXB gen(nullptr, "", 0);
    std::string text = generate_top(gen, m_dir, "gxb_numbers.vhd", std::string(CHANNEL_NUMBERS) + ",TZL_HDL_LANGUAGE=VHDL",
                                    {"pll_inclk", "gxb_powerdown"});
    int result_code = gen.generator_result();
    NBL_ELEMENT::m_language = 0;
    ASSERT_EQ(result_code, 0) << ::testing::PrintToString(messages_of(gen));
    EXPECT_NE(text.find(" MOD 32"), std::string::npos) << text;
    // Each unit's two expressions, in unit order.
    std::vector<std::string> expressions;
    for (const char *generic : {"channel_block_number => ", "quad_number => "})
        for (size_t at = text.find(generic); at != std::string::npos; at = text.find(generic, at + 1)) {
            size_t from = at + std::string(generic).size();
            size_t end = text.find_first_of(",\n", from);
            expressions.push_back(text.substr(from, end - from));
        }
    ASSERT_EQ(expressions.size(), 4u) << text;
    const int expected[] = {1, 2, 32, 1};
    std::ostringstream bench;
    bench << "ENTITY numbers IS\n GENERIC (starting_channel_number : NATURAL := 124);\nEND numbers;\n"
          << "ARCHITECTURE check OF numbers IS\nBEGIN\n PROCESS\n BEGIN\n";
    for (size_t i = 0; i < 4; ++i)
        bench << "  ASSERT " << expressions[i] << " = " << expected[i] << " REPORT \"expression " << i
              << " wrong\" SEVERITY FAILURE;\n";
    bench << "  REPORT \"numbers checked\";\n  WAIT;\n END PROCESS;\nEND check;\n";
    hdl_testing::Tools tools;
    tools.vhdl_libraries = p3gxb_testing::model_libraries();
    auto result = hdl_testing::run_ghdl({m_dir.file("gxb_numbers.vhd"), m_dir.write("numbers.vhd", bench.str())},
                                        "numbers", m_dir.path(), tools, "1ns");
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.output << bench.str();
    EXPECT_NE(result.output.find("numbers checked"), std::string::npos) << result.output;
}

} // namespace test_p3gxb_clocks
