// A few random flows written in VHDL run in GHDL with the device-cell
// models against the same cycle reference as the Verilog.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "flow_bench.h"
#include "flow_model.h"
#include "generator_testing.h"
#include "tzl_sld_ela_trigger_flow_mgr.h"

namespace {

TEST(FlowMgrVhdl, RandomFlowsMatchTheCycleReferenceInGhdl)
{
    int counters = 0;
    for (int seed = 101; seed <= 103; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(static_cast<unsigned>(seed));
        auto root = random_flow(rng, 8);
        counters += root->get_counter_resource_count();
        hdl_testing::ScratchDir dir;
        std::string top = "flow_" + std::to_string(seed);
        std::string bitstream = "1101";
        {
            TZL_SLD_ELA_TRIGGER_FLOW_MGR gen;
            gen.get_inheritable();
            tzl_sld_ela_trigger_flow_mgr(&gen, root.get(), &bitstream, (top + ".vhd").c_str(),
                                         (dir.path() + "/").c_str(), "VHDL", "Korvel");
            EXPECT_EQ(gen.generator_result(), 0);
            for (const std::string &m : messages_of(gen, true))
                ADD_FAILURE() << m;
        }
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
        auto bench = run_flow_bench(*root, bitstream, dir.file(top + ".vhd"), top, dir, rng, 60, true);
        EXPECT_TRUE(bench.passed) << bench.run.output;
    }
    // The counters are netlists of device cells.
    EXPECT_GT(counters, 0);
}

}  // namespace
