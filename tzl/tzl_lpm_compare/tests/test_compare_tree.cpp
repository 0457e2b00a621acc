// Pipelined comparison trees of the Korvel lineage (two-bit cells) and of the
// Korvel II class (three-bit cells): simulated against the relations with the
// latency of the pipeline, their registers, and the family that picks them.
#include <future>
#include <memory>
#include <regex>

#include <gtest/gtest.h>

#include "compare_support.h"
#include "tzl_lpm_compare.h"

using hdl_testing::Bits;
using hdl_testing::Port;

namespace {

// The order is a contract: it must match the vector that relations() returns, because tree_test()
// picks from that vector by index. The wrapper of wrap_pipelines() uses the same index as bit
// number, alb at bit 0 up to aleb at bit 5.
const std::vector<std::string> COMPARE_TREE_RELATIONS = {"alb", "aeb", "agb", "ageb", "aneb", "aleb"};

// The error count and the output language are shared by all generators in the process, so what one
// generation leaves behind would reach the next.
void reset_framework()
{
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;
}

// One comparator to generate. The pipeline is at least 3 in the cases here, so controls has to
// contain "clock", or error_checking() refuses the request.
struct TREE_CASE {
    const char *family;
    int width;
    int pipeline;
    bool sign;
    std::vector<std::string> outputs;
    std::vector<std::string> controls;  // clock, clken, aclr as used
};

std::string label(const TREE_CASE &c)
{
    return std::string(c.family) + " width " + std::to_string(c.width) + " pipeline " +
           std::to_string(c.pipeline) + (c.sign ? " signed" : " unsigned");
}

// Generates the comparator of c into file (module named after it) in dir;
// the text written.
std::string generate_tree(const TREE_CASE &c, const hdl_testing::ScratchDir &dir,
                          const std::string &file = "compare.v")
{
    TZL_LPM_COMPARE gen(nullptr, "", 0);
    std::vector<std::string> ports = c.outputs;
    ports.insert(ports.end(), {"dataa", "datab"});
    ports.insert(ports.end(), c.controls.begin(), c.controls.end());
    std::string parameters = "LPM_WIDTH=" + std::to_string(c.width) +
                             ",LPM_PIPELINE=" + std::to_string(c.pipeline) + ",DEVICE_FAMILY=" + c.family;
    // Unsigned cases leave the parameter out and so exercise its default as well.
    if (c.sign)
        parameters += ",LPM_REPRESENTATION=SIGNED";
    std::string text = generate_top(gen, dir, file, parameters, ports);
    // These are non-fatal on purpose of flow: the reset below runs whether or not they hold.
    EXPECT_EQ(gen.generator_result(), 0) << label(c);
    EXPECT_TRUE(messages_of(gen).empty()) << label(c);
    reset_framework();
    return text;
}

// Operand pairs of w bits: the usual corners, and pairs that differ in a
// single bit, which reach every cell of the tree (random pairs are nearly
// always decided by the top bits).
std::vector<std::vector<Bits>> operand_pairs(int w)
{
    std::vector<std::vector<Bits>> pairs;
    // Shifting a 64-bit value by 64 is undefined, so the full width has its own branch. At width 8
    // the other branch gives 256 - 1 = 255.
    const std::uint64_t ones = w == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << w) - 1;
    const std::uint64_t top = std::uint64_t(1) << (w - 1);
    // The last y is x itself, which gives an equal pair for each x. Narrow widths repeat some
    // pairs; at width 1, top and ones are both 1.
    for (std::uint64_t x : {std::uint64_t(0), ones, top, top - 1, std::uint64_t(1)})
        for (std::uint64_t y : {std::uint64_t(0), ones, top, top - 1, x})
            pairs.push_back({Bits(w, x), Bits(w, y)});
    // The pattern and its complement put both a 0 and a 1 at each bit position, and each pair is
    // used in both orders, so either operand is the larger one. At width 8 the bases are 0xC5 and
    // 0x3A, and bit 0 gives 0xC5 against 0xC4 and 0x3A against 0x3B. That makes 4 * w pairs.
    for (std::uint64_t base : {0xA5C3969AF00F3CC5ull & ones, ~0xA5C3969AF00F3CC5ull & ones}) {
        for (int i = 0; i < w; ++i) {
            std::uint64_t other = base ^ (std::uint64_t(1) << i);
            pairs.push_back({Bits(w, base), Bits(w, other)});
            pairs.push_back({Bits(w, other), Bits(w, base)});
        }
    }
    return pairs;
}

// The operator check of c: the used relations after exactly `pipeline`
// cycles.
hdl_testing::OperatorTest tree_test(const TREE_CASE &c)
{
    const int w = c.width;
    hdl_testing::OperatorTest t;
    t.design.top = "compare";
    t.design.inputs = {Port::vec("dataa", static_cast<unsigned>(w)), Port::vec("datab", static_cast<unsigned>(w))};
    for (const std::string &name : c.outputs)
        t.design.outputs.push_back(Port::bit(name));
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(c.pipeline);
    // The clock is driven as the clock of the design, so it is left out here. The clock enable is
    // held at 1 and the clear at 0, which keeps the pipeline moving in each cycle.
    for (const std::string &control : c.controls)
        if (control != "clock")
            t.design.held.push_back({Port::bit(control), Bits(1, control == "clken" ? 1 : 0)});
    // Outputs must be named as in COMPARE_TREE_RELATIONS: an unknown name would give the index 6,
    // past the end of the vector the model reads.
    std::vector<size_t> picks;
    for (const std::string &r : c.outputs)
        picks.push_back(static_cast<size_t>(std::find(COMPARE_TREE_RELATIONS.begin(), COMPARE_TREE_RELATIONS.end(), r) - COMPARE_TREE_RELATIONS.begin()));
    const bool sign = c.sign;
    // Captures by value, since the model is called long after this frame is gone and, in
    // simulate_all(), on another thread. The operands pass through to_u64(), which bounds the
    // width at 64.
    t.model = [=](const std::vector<Bits> &in) {
        std::vector<Bits> all = relations(in[0].to_u64(), in[1].to_u64(), w, sign);
        std::vector<Bits> out;
        for (size_t k : picks)
            out.push_back(all[k]);
        return out;
    };
    t.corner_cases = operand_pairs(w);
    t.random_vectors = 100;
    // Fixed by the case, so a failure can be repeated: width 9, pipeline 4, signed gives 900 + 40
    // + 1 = 941.
    t.seed = static_cast<std::uint64_t>(w * 100 + c.pipeline * 10 + (c.sign ? 1 : 0));
    return t;
}

// Generates every case (the framework is not reentrant), then simulates them
// side by side: each check is a separate Icarus run in its own directory.
void simulate_all(const std::vector<TREE_CASE> &cases, bool lint)
{
    // The directories are declared before the futures below and are therefore destroyed after
    // them. The destructor of a future from std::async waits for its task, so a return halfway
    // can't take a directory from a running simulation.
    hdl_testing::ScratchDir root;
    std::vector<std::unique_ptr<hdl_testing::ScratchDir>> dirs;
    std::vector<std::string> texts;
    for (const TREE_CASE &c : cases) {
        // A directory for each case, because each one writes a file of the same name, compare.v.
        dirs.push_back(std::make_unique<hdl_testing::ScratchDir>(root.path()));
        texts.push_back(generate_tree(c, *dirs.back()));
        ASSERT_FALSE(texts.back().empty()) << label(c);
    }
    std::vector<std::future<hdl_testing::CheckResult>> checks;
    std::vector<std::future<hdl_testing::LintResult>> lints;
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string file = dirs[i]->file("compare.v");
        std::string path = dirs[i]->path();
        hdl_testing::OperatorTest t = tree_test(cases[i]);
        // The test, file and path are locals of this loop pass, so the task takes copies.
        checks.push_back(std::async(std::launch::async, [t, file, path] {
            return hdl_testing::check_verilog(t, {file}, path);
        }));
        if (lint) {
            hdl_testing::LintOptions options;
            options.top = "compare";
            lints.push_back(std::async(std::launch::async, [options, file, path] {
                return hdl_testing::lint_verilog({file}, options, path);
            }));
        }
    }
    // Results are collected in the order of the cases, which keeps checks, lints and texts on the
    // same index.
    for (size_t i = 0; i < cases.size(); ++i) {
        hdl_testing::CheckResult result = checks[i].get();
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << label(cases[i]) << "\n" << result.report() << texts[i];
        if (lint) {
            hdl_testing::LintResult linted = lints[i].get();
            HDL_TESTING_SKIP_IF_MISSING(linted);
            EXPECT_TRUE(linted.ok && linted.errors.empty()) << label(cases[i]) << "\n" << linted.output;
        }
    }
}

// Pipelines 3, 4 and 5, unsigned and signed, all six relations, for one
// family and width in one testbench: a wrapper places every comparator
// behind 5 - pipeline further register stages, so each output is checked
// exactly 5 cycles after its operands and a comparator one cycle early or
// late fails. The signed comparators also wire the clock enable and clear.
struct WRAPPED {
    std::string text;  // generated comparators, for failure reports
    // Paths of files in the directory given to wrap_pipelines(); that directory has to outlive the
    // simulation.
    std::vector<std::string> sources;
    hdl_testing::OperatorTest test;
};

WRAPPED wrap_pipelines(const char *family, int w, const hdl_testing::ScratchDir &dir)
{
    // Has to be at least the largest pipeline in the loop below: it is both the latency of the
    // wrapper and the number of stages to which the shorter pipelines are filled up.
    const int deepest = 5;
    WRAPPED wrapped;
    std::vector<TREE_CASE> cases;
    std::vector<std::string> names;
    for (int pipeline : {3, 4, 5}) {
        for (bool sign : {false, true}) {
            cases.push_back({family, w, pipeline, sign, COMPARE_TREE_RELATIONS,
                             sign ? std::vector<std::string>{"clock", "clken", "aclr"}
                                  : std::vector<std::string>{"clock"}});
            // A name such as p3_signed serves as the output port of the wrapper; with the prefix
            // cmp_ it is the module and the file of the comparator.
            names.push_back("p" + std::to_string(pipeline) + (sign ? "_signed" : "_unsigned"));
        }
    }
    std::string range = "[" + std::to_string(w - 1) + ":0]";
    // The wrapper is written as Verilog text. Its clken and aclr ports exist for all comparators,
    // but only the signed ones connect them.
    std::string v = "module compare_all(dataa, datab, clock, clken, aclr";
    for (const std::string &name : names)
        v += ", " + name;
    v += ");\n\tinput " + range + " dataa, datab;\n\tinput clock, clken, aclr;\n";
    for (size_t i = 0; i < cases.size(); ++i) {
        const TREE_CASE &c = cases[i];
        const std::string &name = names[i];
        wrapped.text += generate_tree(c, dir, "cmp_" + name + ".v");
        wrapped.sources.push_back(dir.file("cmp_" + name + ".v"));
        // Each comparator drives a 6-bit bundle ending in _q, its relations in the order of
        // COMPARE_TREE_RELATIONS.
        v += "\toutput [5:0] " + name + ";\n\twire [5:0] " + name + "_q;\n\tcmp_" + name + " u_" + name +
             "(.dataa(dataa), .datab(datab)";
        for (const std::string &control : c.controls)
            v += ", ." + control + "(" + control + ")";
        for (size_t r = 0; r < COMPARE_TREE_RELATIONS.size(); ++r)
            v += ", ." + COMPARE_TREE_RELATIONS[r] + "(" + name + "_q[" + std::to_string(r) + "])";
        v += ");\n";
        std::string stage = name + "_q";
        // Adds the missing stages. With pipeline 3 the loop runs for k = 3 and 4 and declares _d3
        // and _d4, so 3 + 2 = 5 cycles; with pipeline 5 it adds nothing and the output is taken
        // straight from _q.
        for (int k = c.pipeline; k < deepest; ++k) {
            std::string next = name + "_d" + std::to_string(k);
            v += "\treg [5:0] " + next + ";\n\talways @(posedge clock) " + next + " <= " + stage + ";\n";
            stage = next;
        }
        v += "\tassign " + name + " = " + stage + ";\n";
    }
    v += "endmodule\n";
    wrapped.sources.push_back(dir.write("compare_all.v", v));

    hdl_testing::OperatorTest &t = wrapped.test;
    t.design.top = "compare_all";
    t.design.inputs = {Port::vec("dataa", static_cast<unsigned>(w)), Port::vec("datab", static_cast<unsigned>(w))};
    for (const std::string &name : names)
        t.design.outputs.push_back(Port::vec(name, 6));
    t.design.clock = "clock";
    t.design.held = {{Port::bit("clken"), Bits(1, 1)}, {Port::bit("aclr"), Bits(1, 0)}};
    t.design.latency = deepest;
    // Returns one 6-bit word for each comparator, in the order of names, which is also the order
    // of the design's outputs. Bit r has to be the relation that the port map above wires to bit
    // r.
    t.model = [=](const std::vector<Bits> &in) {
        std::vector<Bits> out;
        for (const TREE_CASE &c : cases) {
            std::vector<Bits> all = relations(in[0].to_u64(), in[1].to_u64(), w, c.sign);
            Bits packed(6);
            for (unsigned r = 0; r < 6; ++r)
                packed.set_bit(r, all[r].bit(0));
            out.push_back(packed);
        }
        return out;
    };
    t.corner_cases = operand_pairs(w);
    t.random_vectors = 100;
    t.seed = static_cast<std::uint64_t>(w);
    return wrapped;
}

// The reset sits in TearDown() so that it also runs when a test leaves early through a fatal
// failure or a missing simulator.
class CompareTreeSimulation : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { reset_framework(); }
};

TEST_P(CompareTreeSimulation, AllRelationsAfterExactlyThePipeline)
{
    const int w = GetParam();
    const char *const families[] = {"Korvel", "Korvel II"};
    hdl_testing::ScratchDir root;
    std::vector<std::unique_ptr<hdl_testing::ScratchDir>> dirs;
    std::vector<WRAPPED> wrapped;
    // Generation is finished for both families before a simulation starts, as the framework can't
    // generate in parallel. Both wrappers are called compare_all and so need directories of their
    // own.
    for (const char *family : families) {
        dirs.push_back(std::make_unique<hdl_testing::ScratchDir>(root.path()));
        wrapped.push_back(wrap_pipelines(family, w, *dirs.back()));
    }
    std::vector<std::future<hdl_testing::CheckResult>> checks;
    for (size_t i = 0; i < wrapped.size(); ++i) {
        // The task holds a reference into the vector. That works because nothing is added to the
        // vector any more, and because it is declared before the futures, whose destructors wait
        // for the tasks. The path is a loop local and is copied.
        const WRAPPED &one = wrapped[i];
        std::string path = dirs[i]->path();
        checks.push_back(std::async(std::launch::async, [&one, path] {
            return hdl_testing::check_verilog(one.test, one.sources, path);
        }));
    }
    for (size_t i = 0; i < wrapped.size(); ++i) {
        hdl_testing::CheckResult result = checks[i].get();
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << families[i] << "\n" << result.report() << wrapped[i].text;
    }
}

// Covers operands within a single cell, widths just past a cell or tree boundary (3, 9) and 64,
// the widest that the operand pairs and to_u64() can carry.
INSTANTIATE_TEST_SUITE_P(Widths, CompareTreeSimulation, ::testing::Values(1, 2, 3, 8, 9, 16, 32, 64),
                         [](const ::testing::TestParamInfo<int> &info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names.
                             return "width_" + std::to_string(info.param);
                         });

// Subsets of the outputs: without an equality output the final equality
// chain is left out, and narrow unsigned operands leave out the first-level
// equality logic as well. Each netlist also passes the linter.
TEST(CompareTreeOutputs, SubsetsSimulateAndLint)
{
    const std::vector<std::string> clock = {"clock"};
    // The pair of width 2 cases shows the difference between agb, which needs no equality result,
    // and alb, which does: less means neither greater nor equal. Likewise aleb is the complement
    // of agb and manages without equality at the output.
    simulate_all({{"Korvel", 2, 3, false, {"agb"}, clock},
                  {"Korvel", 2, 3, false, {"alb"}, clock},
                  {"Korvel II", 3, 4, false, {"agb", "aleb"}, clock},
                  {"Korvel II", 2, 3, true, {"agb"}, clock},
                  {"Korvel", 9, 4, true, {"aleb"}, clock},
                  {"Korvel II", 16, 5, true, {"ageb", "aneb"}, {"clock", "aclr"}},
                  {"Pendra II", 7, 3, true, COMPARE_TREE_RELATIONS, {"clock", "clken"}},
                  {"Korvel III", 11, 4, false, COMPARE_TREE_RELATIONS, clock}},
                 true);
    reset_framework();
}

// The registers (with their widths) and the flat cell arrays that the tree
// shapes lead to; "-name" means the register must not exist.
TEST(CompareTreeText, RegistersOfTheTreeShape)
{
    struct CASE {
        TREE_CASE tree;
        int cells;  // width of the flat cell arrays
        // An entry is a register name, a blank and the width in bits, as "agb_dffe0 4".
        std::vector<std::string> registers;
    };
    const std::vector<std::string> clock = {"clock"};
    // The cell count is the sum over the levels of the tree: Korvel at width 32 has 16 two-bit
    // cells, then 4, then 1, so 21; Korvel II at width 64 has 22 three-bit cells, then 4, then 1,
    // so 27. The registered levels and the width of agb_output_dffe add up to the pipeline. Korvel
    // at width 16 with pipeline 5 registers levels 0 and 1 and leaves 3 stages for the output.
    const CASE cases[] = {
        {{"Korvel", 3, 3, false, COMPARE_TREE_RELATIONS, clock}, 3,
         {"agb_dffe0 2", "aeb_dffe0 2", "agb_output_dffe 2", "aeb_output_dffe 2", "-agb_dffe1", "-agb_sign_dffe"}},
        {{"Korvel", 8, 3, true, COMPARE_TREE_RELATIONS, clock}, 5,
         {"agb_dffe0 4", "aeb_dffe0 4", "agb_dffe1 1", "aeb_dffe1 1", "agb_output_dffe 1", "aeb_output_dffe 1",
          "agb_sign_dffe 2", "agb_check_dffe 2", "agb_neg_dffe 2", "-agb_dffe2"}},
        {{"Korvel", 32, 3, false, COMPARE_TREE_RELATIONS, clock}, 21,
         {"-agb_dffe0", "agb_dffe1 4", "aeb_dffe1 4", "agb_dffe2 1", "agb_output_dffe 1"}},
        {{"Korvel", 32, 4, false, COMPARE_TREE_RELATIONS, clock}, 21,
         {"agb_dffe0 16", "agb_dffe1 4", "agb_dffe2 1", "-agb_dffe3", "agb_output_dffe 1"}},
        {{"Korvel", 16, 5, false, COMPARE_TREE_RELATIONS, clock}, 11,
         {"agb_dffe0 8", "agb_dffe1 2", "-agb_dffe2", "agb_output_dffe 3", "aeb_output_dffe 3"}},
        {{"Korvel", 9, 3, false, COMPARE_TREE_RELATIONS, clock}, 8, {"agb_dffe0 5", "agb_dffe1 2", "agb_output_dffe 1"}},
        {{"Korvel", 2, 3, false, {"agb"}, clock}, 1,
         {"agb_dffe0 1", "-aeb_dffe0", "agb_output_dffe 2", "-aeb_output_dffe"}},
        {{"Korvel", 2, 3, false, {"alb"}, clock}, 1,
         {"agb_dffe0 1", "aeb_dffe0 1", "agb_output_dffe 2", "aeb_output_dffe 2"}},
        {{"Korvel", 1, 4, true, COMPARE_TREE_RELATIONS, clock}, 1,
         {"-agb_dffe0", "-agb_sign_dffe", "agb_output_dffe 4", "aeb_output_dffe 4"}},
        {{"Korvel", 8, 3, false, {"agb", "aleb"}, clock}, 5,
         {"agb_dffe0 4", "aeb_dffe0 4", "agb_output_dffe 1", "-aeb_output_dffe"}},
        {{"Korvel II", 2, 3, false, COMPARE_TREE_RELATIONS, clock}, 1, {"-agb_dffe0", "agb_output_dffe 3"}},
        {{"Korvel II", 3, 3, false, {"agb"}, clock}, 1,
         {"agb_dffe0 1", "-aeb_dffe0", "agb_output_dffe 2", "-aeb_output_dffe"}},
        {{"Korvel II", 8, 3, false, COMPARE_TREE_RELATIONS, clock}, 4,
         {"agb_dffe0 3", "aeb_dffe0 3", "-agb_dffe1", "agb_output_dffe 2", "aeb_output_dffe 2"}},
        {{"Korvel II", 16, 3, false, COMPARE_TREE_RELATIONS, clock}, 7,
         {"agb_dffe0 6", "agb_dffe1 1", "agb_output_dffe 1"}},
        {{"Korvel II", 32, 3, false, COMPARE_TREE_RELATIONS, clock}, 14, {"agb_dffe0 11", "agb_dffe1 2", "-agb_dffe2"}},
        {{"Korvel II", 64, 4, true, COMPARE_TREE_RELATIONS, clock}, 27,
         {"agb_dffe0 22", "agb_dffe1 4", "agb_output_dffe 2", "agb_sign_dffe 2"}},
        // The family picks the cells: two bits for the lineage, three for
        // the Korvel II and Korvel III classes.
        {{"Pendra II", 8, 3, false, COMPARE_TREE_RELATIONS, clock}, 5, {"agb_dffe0 4", "agb_dffe1 1"}},
        {{"Korvel III", 8, 3, false, COMPARE_TREE_RELATIONS, clock}, 4, {"agb_dffe0 3", "-agb_dffe1"}},
    };
    for (const CASE &c : cases) {
        hdl_testing::ScratchDir dir;
        std::string text = generate_tree(c.tree, dir);
        // With 21 cells this is "[20:0]". The search below matches the text exactly, blanks
        // included, so a change in the layout of the generated declarations fails here even if the
        // logic is the same.
        std::string range = "[" + std::to_string(c.cells - 1) + ":0]";
        EXPECT_NE(text.find("wire  " + range + "  agb_temp_wire;"), std::string::npos) << label(c.tree) << text;
        for (const std::string &r : c.registers) {
            // The width of an unwanted register is unknown, so a pattern is used here. Excluding
            // semicolons keeps the match within one declaration, and the word boundary before the
            // name rejects longer names that merely end in it.
            if (r[0] == '-') {
                std::regex declared("\\breg\\b[^;]*\\b" + r.substr(1) + ";");
                EXPECT_FALSE(std::regex_search(text, declared)) << label(c.tree) << ": " << r;
                continue;
            }
            // Splits the entry: "agb_dffe0 4" yields the name and 4, and looks for a register
            // declared as [3:0].
            size_t blank = r.find(' ');
            int bits = std::stoi(r.substr(blank + 1));
            std::string declaration =
                "\treg\t[" + std::to_string(bits - 1) + ":0]\t" + r.substr(0, blank) + ";\n";
            EXPECT_NE(text.find(declaration), std::string::npos) << label(c.tree) << ": " << r << "\n" << text;
        }
    }
    reset_framework();
}

}  // namespace
