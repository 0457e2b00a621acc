// Tests of the datapath section's exponential and logarithm cores.
#include <gtest/gtest.h>

#include "ext_explog_check.h"
#include "tzl_mrvfpc_lib_ext_text.h"

namespace mrvfpc_lib_testing {
namespace {

// Every core at every setting that changes its latency, as compiled
// datapaths instantiate it, in one simulation per language: results within
// 2 units in the last place of the correctly rounded value, infinities and
// NaNs where the exact result has them, exactly the latency of the
// compiler's table with enable held high and toggled.
void check_accuracy(bool verilog)
{
    hdl_testing::ScratchDir dir;
    std::vector<std::string> sources = {
        dir.write(verilog ? "explog.v" : "explog.vhd",
                  verilog ? mrvfpc_lib::verilog_ext_explog_cores() : mrvfpc_lib::vhdl_ext_explog_cores())};
    std::vector<hdl_testing::DatapathTest> tests;
    std::vector<std::string> names;
    std::uint64_t seed = 71;
    for (const ExplogCore &c : explog_cores()) {
        const std::vector<ExplogSetting> settings = explog_settings(c.name);
        for (size_t k = 0; k < settings.size(); ++k) {
            const std::string top = "dp_" + c.name + "_" + std::to_string(k);
            sources.push_back(dir.write(top + (verilog ? ".v" : ".vhd"),
                                        verilog ? verilog_datapath(top, c, settings[k])
                                                : vhdl_datapath(top, c, settings[k])));
            tests.push_back(explog_datapath_test(top, c, settings[k], k == 0 ? 300 : 40, seed++));
            names.push_back(top);
        }
    }
    const std::vector<hdl_testing::DatapathCheckResult> results =
        verilog ? hdl_testing::check_datapaths_verilog(tests, sources, dir.path())
                : hdl_testing::check_datapaths_vhdl(tests, sources, dir.path());
    ASSERT_EQ(results.size(), tests.size());
    for (size_t k = 0; k < results.size(); ++k) {
        HDL_TESTING_SKIP_IF_MISSING(results[k]);
        EXPECT_TRUE(results[k].ok) << names[k] << "\n" << results[k].report();
    }
}

TEST(ExtExplogCores, AccurateAtTheTableLatencyInVhdl) { check_accuracy(false); }

TEST(ExtExplogCores, AccurateAtTheTableLatencyInVerilog) { check_accuracy(true); }

}  // namespace
}  // namespace mrvfpc_lib_testing
