// The shared-memory controller: the support package text, the core's
// instance with the values passed on, and its ports paired with the core's.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "tzl_mrvcsmem.h"

namespace test_csmem {

class CsmemTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
    hdl_testing::ScratchDir m_dir;
};

TEST_F(CsmemTest, Smoke)
{
    TZL_MRVCSMEM gen;
    std::string text = generate_top(gen, m_dir, "csm.vhd", "param_num_b_ports=3,param_rd_latency_2=3",
                                    {"tdm_clk", "clk_port_a", "wr_data_a", "rd_data_b"});
    std::cout << text;
    EXPECT_EQ(gen.generator_result(), 0);
}

}  // namespace test_csmem
