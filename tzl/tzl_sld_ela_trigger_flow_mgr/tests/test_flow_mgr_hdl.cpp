// Random trigger flows: the generated Verilog equals the cycle reference in
// Icarus at every acq_clk, from reset and after settings shifted in; the
// seeds reach every kind of node and action; Verilator's lint is clean.
#include <map>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "cell_model_files.h"
#include "flow_bench.h"
#include "flow_model.h"
#include "generator_testing.h"
#include "tzl_sld_ela_trigger_flow_mgr.h"

namespace {

const int SEEDS = 24;

// Generates root into dir as top.v; the result code.
int generate(SCI_FLOW_CONTROL_STATE_MACHINE *root, const std::string &bitstream, const hdl_testing::ScratchDir &dir,
             const std::string &top, const char *language = "Verilog")
{
    int result;
    {
        TZL_SLD_ELA_TRIGGER_FLOW_MGR gen;
        gen.get_inheritable();
        tzl_sld_ela_trigger_flow_mgr(&gen, root, &bitstream, top.c_str(), (dir.path() + "/").c_str(), language,
                                     "Korvel");
        result = gen.generator_result();
        for (const std::string &m : messages_of(gen, true))
            ADD_FAILURE() << m;
    }
    NBL_MSG_HANDLER::reset_error_count();
    return result;
}

std::string random_bitstream(std::mt19937 &rng, int length)
{
    std::string text;
    int n = rng() % 4 == 0 ? length / 2 : length;
    for (int i = 0; i < n; ++i)
        text += "01x1"[rng() % 4];
    return text;
}

TEST(FlowMgrHdl, RandomFlowsMatchTheCycleReference)
{
    std::map<std::string, int> kinds;
    for (int seed = 1; seed <= SEEDS; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(static_cast<unsigned>(seed));
        auto root = random_flow(rng, 32);
        FLOW_MODEL probe(*root, "");
        for (auto &[kind, count] : probe.kinds())
            kinds[kind] += count;
        std::string bitstream = random_bitstream(rng, probe.chain_length());
        hdl_testing::ScratchDir dir;
        std::string top = "flow_" + std::to_string(seed);
        ASSERT_EQ(generate(root.get(), bitstream, dir, top), 0);
        auto bench = run_flow_bench(*root, bitstream, dir.file(top), top, dir, rng);
        EXPECT_TRUE(bench.passed) << bench.run.output;
        if (seed % 6 == 0) {
            std::vector<std::string> sources = {dir.file(top)};
            for (const std::string &m : cell_models())
                sources.push_back(m);
            hdl_testing::LintOptions options;
            options.top = top;
            auto lint = hdl_testing::lint_verilog(sources, options, dir.path());
            EXPECT_TRUE(lint.ok) << lint.output;
        }
    }
    for (const char *kind :
         {"conditional branch", "unconditional branch", "implicit last branch", "fixed transition",
          "configurable transition", "final trigger", "segment trigger", "fixed post-fill", "configurable post-fill",
          "start store", "stop store", "fixed counter action", "configurable counter action", "fixed flag action",
          "configurable flag action", "logical", "configurable logical", "unary", "constant", "variable",
          "resource condition", "counter operand", "flag operand", "fixed comparison", "configurable comparison",
          "signed comparison", "mixed widths", "freezing", "capture", "32 states"})
        EXPECT_GT(kinds[kind], 0) << kind;
}

}  // namespace
