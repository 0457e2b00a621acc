// The non-restoring division array, which no netlist of the divider places:
// its declaration, and its netlist built on its own for a two-bit
// denominator, the one width whose operation selects are chained.
#include <gtest/gtest.h>

#include "divide_support.h"
#include "tzl_lpm_divide_internal.h"

namespace {

// Checks the non-restoring generator by itself, first its declared ports, defaults and signedness
// queries, then its written Verilog, which goes to Icarus together with a cell model, while
// TearDown resets the static error count and language between tests.
class NonrestoringTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

TEST_F(NonrestoringTest, DeclaresItsParametersAndPorts)
{
    TZL_MRV_NONRESTORING_DIVIDE gen(nullptr, "", 0);
    std::vector<std::string> ports;
    // The list ends with an empty string, not a null pointer, hence the test on the first
    // character.
    for (char **p = gen.get_port_list(); **p; ++p)
        ports.push_back(*p);
    EXPECT_EQ(ports, (std::vector<std::string>{"aclr", "clk_ena", "clock", "debug_remainder", "denominator",
                                               "numerator", "quotient", "remainder"}));
    EXPECT_EQ(gen.clock.get_default_value(), 1);
    EXPECT_EQ(gen.LPM_PIPELINE.get_value(false), -1);
    EXPECT_TRUE(gen.numerator_is_signed());
    EXPECT_TRUE(gen.denominator_is_signed());
    // The signedness query reads the parameter when called, so an assignment after construction
    // changes its answer.
    gen.REPRESENTATION_N = "unsigned";
    EXPECT_FALSE(gen.numerator_is_signed());
}

TEST_F(NonrestoringTest, NetlistIsWrittenAndCompiles)
{
    hdl_testing::ScratchDir dir;
    // Covers the array without and with registers; clock is requested in both cases.
    for (const char *pipeline : {"0", "2"}) {
        TZL_MRV_NONRESTORING_DIVIDE gen(nullptr, "", 0);
        std::string file = std::string("nonrestoring") + pipeline + ".v";
        generate_top(gen, dir.path(), file,
                     std::string("WIDTH_N=4,WIDTH_D=2,WIDTH_Q=4,WIDTH_R=3,LPM_PIPELINE=") +
                         pipeline,
                     {"numerator", "denominator", "quotient", "remainder", "clock"});
        ASSERT_EQ(gen.generator_result(), 0) << ::testing::PrintToString(messages_of(gen));
        hdl_testing::ToolResult result = hdl_testing::run_icarus(
            {dir.file(file), std::string(SUITE_SOURCE_DIR) + "/outside/tzl_korvel/tests/models/korvel_lcell.v"},
            "nonrestoring" + std::string(pipeline), dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        // Only the tool's success is checked; no quotient or remainder is compared here.
        EXPECT_TRUE(result.ok) << result.output;
    }
}

}  // namespace
