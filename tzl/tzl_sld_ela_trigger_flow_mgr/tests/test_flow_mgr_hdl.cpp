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
#include "sld_trigtree_builder.h"
#include "tzl_sld_ela_trigger_flow_mgr.h"

namespace {

// Turns trigger flow trees into Verilog and simulates the result in Icarus. The random test draws
// the flow and its bitstream from one generator per seed and then hands that generator to the
// bench, so a seed named in a failure replays the same case only while the order and number of
// draws stay as they are. The other test builds a small flow by hand and compares its outputs with
// literal values. Both write their module through generate(), which also turns the messages it
// collects into test failures.
const int SEEDS = 24;

// Generates root into dir as top.v; the result code.
int generate(SCI_FLOW_CONTROL_STATE_MACHINE *root, const std::string &bitstream, const hdl_testing::ScratchDir &dir,
             const std::string &top, const char *language = "Verilog")
{
    // Declared outside the block so that the value outlives the generator, which is destroyed
    // before the error count is cleared.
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
    // The count is static and so shared by the whole process; without the reset, errors from one
    // seed would still be counted when the next one is generated.
    NBL_MSG_HANDLER::reset_error_count();
    return result;
}

// Picks each character from four slots, two of which hold '1', so ones come up about half the time
// and '0' and 'x' a quarter each.
std::string random_bitstream(std::mt19937 &rng, int length)
{
    std::string text;
    // About one bitstream in four is cut to half the chain, rounded down: a chain of 9 gets 4
    // characters. This covers settings for which the bitstream has no character.
    int n = rng() % 4 == 0 ? length / 2 : length;
    for (int i = 0; i < n; ++i)
        text += "01x1"[rng() % 4];
    return text;
}

TEST(FlowMgrHdl, RandomFlowsMatchTheCycleReference)
{
    // Summed over the seeds and checked once after the loop, because a single flow need not
    // contain each kind.
    std::map<std::string, int> kinds;
    for (int seed = 1; seed <= SEEDS; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(static_cast<unsigned>(seed));
        auto root = random_flow(rng, 32);
        // This model gets an empty bitstream because it serves only to count the node kinds and to
        // give the chain length, which must be known before a bitstream can be drawn.
        FLOW_MODEL probe(*root, "");
        for (auto &[kind, count] : probe.kinds())
            kinds[kind] += count;
        std::string bitstream = random_bitstream(rng, probe.chain_length());
        hdl_testing::ScratchDir dir;
        std::string top = "flow_" + std::to_string(seed);
        // A failed generation ends the whole test, including the later seeds and the count of
        // kinds, whereas a failed bench is recorded and the loop goes on.
        ASSERT_EQ(generate(root.get(), bitstream, dir, top), 0);
        auto bench = run_flow_bench(*root, bitstream, dir.file(top), top, dir, rng);
        EXPECT_TRUE(bench.passed) << bench.run.output;
        // Lint runs for seeds 6, 12, 18 and 24 only.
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
    // The names must match the keys of kinds() letter for letter. Indexing the map with an unknown
    // name inserts a zero, so a misspelt or renamed kind fails here instead of being passed over.
    for (const char *kind :
         {"conditional branch", "unconditional branch", "implicit last branch", "fixed transition",
          "configurable transition", "final trigger", "segment trigger", "fixed post-fill", "configurable post-fill",
          "start store", "stop store", "fixed counter action", "configurable counter action", "fixed flag action",
          "configurable flag action", "logical", "configurable logical", "unary", "constant", "variable",
          "resource condition", "counter operand", "flag operand", "fixed comparison", "configurable comparison",
          "signed comparison", "mixed widths", "freezing", "capture", "32 states"})
        EXPECT_GT(kinds[kind], 0) << kind;
}

// Bitstream defaults seen from outside, without the reference: a 4-bit
// counter whose characters are "1010" loads ten in the start state, and a
// configurable operator whose character is "1" acts as OR.
TEST(FlowMgrHdl, BitstreamDefaultsActAfterReset)
{
    SCI_TRIGGER_TREE_BUILDER b;
    SCI_FLOW_CONTROL_STATE_MACHINE::SHAPE shape;
    // Three states but two bodies: state 0 is the one before start_acq and has no body. Targets
    // count bodies from 0, so go_to(1) means "done", which shows as bit 2 of current_state,
    // 3'b100.
    shape.state_count = 3;
    shape.counter_resource_count = 1;
    shape.condition_input_width = 2;
    std::vector<SCI_TRIGGER_TREE_BUILDER::NODE> resources, go, branches, bodies, none;
    resources.push_back(b.counter(0, 4));
    go.push_back(b.go_to(1));
    // Built as AND on purpose. With condition_met at 2'b01, AND gives 0 and OR gives 1, so
    // reaching "done" shows that the bitstream character replaced the built-in operator.
    branches.push_back(b.branch(b.logical_configurable(SCI_LOGICAL_AND, b.condition_input(0), b.condition_input(1)),
                                b.actions(std::move(go))));
    bodies.push_back(b.state_body("wait", std::move(branches)));
    none.push_back(b.branch(nullptr, b.actions({})));
    bodies.push_back(b.state_body("done", std::move(none)));
    auto root = b.state_machine(shape, b.resource_list(std::move(resources)), std::move(bodies));
    hdl_testing::ScratchDir dir;
    ASSERT_EQ(generate(root.get(), "1010" "1", dir, "defaults"), 0);
    // The configuration pins are tied to 0, so nothing is shifted in and the defaults alone decide
    // the outcome. Comparing with !== makes an x or z bit count as a mismatch, which != would let
    // through. Each tick waits 1 ns after the clock falls before the outputs are read.
    std::string tb =
        "`timescale 1ns/1ns\nmodule tb;\n reg acq_clk = 0, reset = 1, start_acq = 0;\n reg [1:0] condition_met = 0;\n"
        " wire [2:0] current_state;\n wire [3:0] current_resource_value;\n"
        " defaults dut(.acq_clk(acq_clk), .reset(reset), .start_acq(start_acq), .condition_met(condition_met),"
        " .config_clk(1'b0), .config_enable(1'b0), .config_in(1'b0), .current_state(current_state),"
        " .current_resource_value(current_resource_value));\n"
        " task tick; begin #2 acq_clk = 1; #2 acq_clk = 0; #1; end endtask\n"
        " initial begin\n  #2 reset = 0; #1;\n"
        "  if (current_state !== 3'b001) $display(\"FAIL start %b\", current_state);\n"
        "  start_acq = 1; tick;\n"
        "  if (current_state !== 3'b010) $display(\"FAIL first %b\", current_state);\n"
        "  if (current_resource_value !== 4'b1010) $display(\"FAIL counter %b\", current_resource_value);\n"
        "  condition_met = 2'b01; tick;\n"
        "  if (current_state !== 3'b100) $display(\"FAIL or %b\", current_state);\n"
        "  $display(\"DONE\");\n end\nendmodule\n";
    std::vector<std::string> sources = {dir.write("tb.v", tb), dir.file("defaults")};
    for (const std::string &m : cell_models())
        sources.push_back(m);
    EXPECT_TRUE(bench_passed(hdl_testing::run_icarus(sources, "tb", dir.path())));
}

}  // namespace
