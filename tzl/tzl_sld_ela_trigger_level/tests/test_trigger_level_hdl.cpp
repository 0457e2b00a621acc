// Generated trigger modules in Icarus Verilog against the cycle reference,
// and through Verilator's lint.
#include <random>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "sld_trigtree_builder.h"
#include "trigger_bench.h"
#include "tzl_sld_ela_trigger_level.h"

namespace {

// The error count and the language are static, so they outlive any one generator. generate calls
// this after each run, so that an error or a language left by one tree does not carry over into
// the next test in the same process.
void reset_framework()
{
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;
}

// Generates the tree as module "trig" in dir; returns the file path.
std::string generate(SCI_ADVANCED_TRIGGER_OUTPUT &root, const std::string &bitstream,
                     const hdl_testing::ScratchDir &dir, int &result, std::vector<std::string> &messages)
{
    TZL_SLD_ELA_TRIGGER_LEVEL gen;
    // The directory needs its closing slash, as the path goes in as a prefix for the file name.
    // The name carries the extension, yet the module inside is plain "trig", the name the bench
    // and the lint ask for.
    tzl_run_sld_ela_trigger_level(&gen, &root, &bitstream, "trig.v", (dir.path() + "/").c_str());
    // Result and messages are fetched before reset_framework clears the shared error count, so
    // both describe this run.
    result = gen.generator_result();
    messages = messages_of(gen, true);
    reset_framework();
    return dir.file("trig.v");
}

// Three of the eight pool characters are 0, four are 1 and one is x, so half of the draws count as
// 1.
std::string random_bitstream(std::mt19937 &rng, int length)
{
    // Mostly 0 and 1, with other characters (which count as 0), and a
    // length around the chain's.
    const char pool[] = "0101011x";
    std::string text;
    // The length lies between length - 2 and length + 2. For a chain of 1 and a draw of 0 it is
    // -1; the loop then does not run and the bitstream is empty.
    int n = length + static_cast<int>(rng() % 5) - 2;
    for (int i = 0; i < n; ++i)
        text += pool[rng() % 8];
    return text;
}

class TriggerLevelRandom : public ::testing::TestWithParam<int> {};

// One generator, seeded from the parameter, supplies the width, the tree, the bitstream and then
// the bench's stimulus. A draw added or moved here changes everything after it for that seed. The
// first two draws must also stay as they are in CoverEveryExpressionKindOperationAndWidth, which
// rebuilds the same trees to measure what they cover.
TEST_P(TriggerLevelRandom, TreeComputesTheReferenceAfterResetAndAfterNewSettings)
{
    std::mt19937 rng(static_cast<unsigned>(1000 + GetParam()));
    int width = 1 + static_cast<int>(rng() % 12);
    auto root = random_trigger_tree(rng, width, GetParam() % 3 == 0);
    // The length is needed before a bitstream can be drawn, so it is asked of a throwaway model
    // that has neither bitstream nor settings.
    int length = TRIGGER_MODEL(*root, "", BITS()).chain_length();
    std::string bitstream = random_bitstream(rng, length);

    hdl_testing::ScratchDir dir;
    int result = -1;
    std::vector<std::string> messages;
    std::string file = generate(*root, bitstream, dir, result, messages);
    std::string text = read_text(file);
    // Fatal, because the simulation and the lint below need a module to work on.
    ASSERT_NE(text.find("module"), std::string::npos) << text;
    // Only the event counter posts an error.
    for (const std::string &m : messages)
        EXPECT_NE(m.find("EVENT_COUNTER_USE_ERROR"), std::string::npos) << m;
    // A tree with an event counter reports result 1 but still gets its module, so it goes through
    // the bench like the others.
    EXPECT_EQ(result, messages.empty() ? 0 : 1);

    auto run = run_trigger_bench(*root, bitstream, file, "trig", dir, rng);
    HDL_TESTING_SKIP_IF_MISSING(run.run);
    EXPECT_TRUE(run.passed) << run.run.output << "\nbitstream " << bitstream;

    auto lint = hdl_testing::lint_verilog({file}, {"trig", false, {}}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    std::vector<std::string> files = trigger_library_models();
    // The module under test comes first, then the models of the library parts, so that its
    // instances can be resolved.
    files.insert(files.begin(), file);
    lint = hdl_testing::lint_verilog(files, {"trig", false, {}}, dir.path());
    EXPECT_TRUE(lint.ok) << lint.output;
}

// The range leaves out its end, so the seeds are 0 to 23. The coverage test loops over the same
// 24; change both together.
INSTANTIATE_TEST_SUITE_P(Seeds, TriggerLevelRandom, ::testing::Range(0, 24));

// Each kind at the edges of the operands and widths it takes: one operand
// and three for the operators that join any number, a concatenation of one
// operand and of three filling its width, NOT of one operand, a shift and
// a comparison of one bit, a wire at the last bit of data_in.
TEST(TriggerLevelEdges, OperandCountsAndWidthsAtTheirEdgesComputeTheReference)
{
    using NODE = SCI_TRIGGER_TREE_BUILDER::NODE;
    // Nodes are taken by value and moved on, since a braced vector would have to copy them. Null
    // arguments are dropped, so list(x) gives a vector of one operand, not three.
    auto list = [](NODE a, NODE b = nullptr, NODE c = nullptr) {
        std::vector<NODE> all;
        for (NODE *n : {&a, &b, &c})
            if (*n)
                all.push_back(std::move(*n));
        return all;
    };
    SCI_TRIGGER_TREE_BUILDER b;
    std::vector<std::unique_ptr<SCI_ADVANCED_TRIGGER_OUTPUT>> trees;
    // With a data_in of four bits, wire(3) is the last one. The three inner operators take one,
    // one and three operands, and their results make three for the OR.
    trees.push_back(b.output(
        4, 0,
        b.logical(SCI_LOGICAL_OR, 0,
                  list(b.logical(SCI_LOGICAL_AND, 0, list(b.wire(3))),
                       b.logical(SCI_LOGICAL_NOT, 0, list(b.wire(0))),
                       b.logical(SCI_LOGICAL_XNOR, 1, list(b.wire(1), b.wire(2), b.wire(3)))))));
    // The first concatenation fills its four bits exactly: 1 for the wire, 2 for the variable and
    // 1 for the other wire. The second reaches the same width with a single operand.
    trees.push_back(b.output(
        4, 0,
        b.unary(SCI_LOGICAL_XOR, 4, 0,
                b.bitwise(SCI_LOGICAL_NAND, 4, 0,
                          list(b.concatenate(4, 0, list(b.wire(0), b.variable(2), b.wire(3))),
                               b.concatenate(4, 1, list(b.variable(4))), b.variable(4))))));
    trees.push_back(b.output(
        2, 0,
        b.logical(SCI_LOGICAL_AND, 0,
                  list(b.compare(SCI_COMPARE_GREATER_OR_EQUAL, 1, 0, false, b.wire(1), b.variable(1)),
                       b.unary(SCI_LOGICAL_OR, 1, 0, b.shift(SCI_SHIFT_ROTATE, 1, 0, b.wire(0))),
                       b.unary(SCI_LOGICAL_NOT, 1, 0, b.bitwise(SCI_LOGICAL_NOT, 1, 0, list(b.wire(1))))))));
    for (size_t i = 0; i < trees.size(); ++i) {
        // Puts the tree's index into each failure message of this round, as the trees share the
        // same checks.
        SCOPED_TRACE(i);
        hdl_testing::ScratchDir dir;
        int result = -1;
        std::vector<std::string> messages;
        std::string file = generate(*trees[i], "", dir, result, messages);
        // None of these trees holds an event counter, so any error is unexpected and there is no
        // point in simulating.
        ASSERT_EQ(result, 0) << ::testing::PrintToString(messages);
        std::mt19937 rng(static_cast<unsigned>(70 + i));
        auto run = run_trigger_bench(*trees[i], "", file, "trig", dir, rng);
        HDL_TESTING_SKIP_IF_MISSING(run.run);
        EXPECT_TRUE(run.passed) << run.run.output;
        std::vector<std::string> files = trigger_library_models();
        files.insert(files.begin(), file);
        auto lint = hdl_testing::lint_verilog(files, {"trig", true, {}}, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(lint);
        EXPECT_TRUE(lint.ok) << lint.output;
        // Lint can succeed and still warn. UNDRIVEN means that a signal is read but has no source,
        // which here would be a lost connection between expressions, so it fails the test; other
        // warnings are let through.
        for (const std::string &warning : lint.warnings)
            EXPECT_EQ(warning.find("UNDRIVEN"), std::string::npos) << warning;
    }
}

// The event counter in each of its modes: the settings give the count to
// match (2), the edge mode, the clear-on-low mode and the hold mode; the
// bitstream inverts some of them.
struct COUNTER_CASE {
    const char *name;
    const char *bitstream;
    // Entry p is the bit that ends up at chain position p, so six entries are needed to fix the
    // whole chain. The bench leaves positions beyond a shorter list at random values.
    BITS settings;  // chain order: count bits from the top, then bits 2, 1, 0
};

class TriggerLevelEventCounter : public ::testing::TestWithParam<COUNTER_CASE> {};

TEST_P(TriggerLevelEventCounter, CountsLikeTheReference)
{
    SCI_TRIGGER_TREE_BUILDER b;
    auto root = b.output(3, 0, b.event_counter(3, 3, b.wire(1)));
    hdl_testing::ScratchDir dir;
    int result = -1;
    std::vector<std::string> messages;
    std::string file = generate(*root, GetParam().bitstream, dir, result, messages);
    EXPECT_EQ(result, 1);
    // The whole list is compared, so a second message fails the test just as a missing one does.
    // The help id follows the text after a slash.
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "ERROR: Advanced trigger contains an event counter which is no longer supported by this "
                            "version of Xandel II software/ETZL_SLD_ELA_TRIGGER_LEVEL_EVENT_COUNTER_USE_ERROR"}));
    std::string text = read_text(file);
    // The file is marked as an error file but still holds a complete counter, which the bench
    // below simulates.
    EXPECT_NE(text.find("ERROR FILE"), std::string::npos);
    // One register of counter width + 3 bits; delay 3 gives two stages.
    EXPECT_NE(text.find("lpm_width = 6;"), std::string::npos) << text;
    std::mt19937 rng(5);
    // The given settings replace the last six bits shifted in, so they govern the second half of
    // the simulation; the first half runs with the chain cleared. The fixed seed gives the cases
    // the same draws.
    auto run = run_trigger_bench(*root, GetParam().bitstream, file, "trig", dir, rng, {GetParam().settings});
    HDL_TESTING_SKIP_IF_MISSING(run.run);
    EXPECT_EQ(run.chain_length, 6);
    EXPECT_TRUE(run.passed) << run.run.output;
}

// In count_edges the first three entries read 010, a count of 2, and the fourth sets bit 2.
// hold_from_bitstream has the very same settings, so a difference in behaviour between the two can
// come only from its bitstream.
const COUNTER_CASE COUNTER_CASES[] = {
    {"count_levels", "", {false, true, false, false, false, false}},
    {"count_edges", "", {false, true, false, true, false, false}},
    {"clear_on_low", "", {false, true, true, false, true, false}},
    {"hold_match", "", {true, false, false, false, false, true}},
    {"hold_from_bitstream", "0000011", {false, true, false, true, false, false}},
};

// The name becomes part of the test's name, so it must be unique in the table and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Modes, TriggerLevelEventCounter, ::testing::ValuesIn(COUNTER_CASES),
                         [](const ::testing::TestParamInfo<COUNTER_CASE> &info) { return info.param.name; });

}  // namespace

namespace {

// What the random trees of the seeds above hold between them.
struct COVERAGE {
    // Tags such as "type 4" or "shift 2". They are matched as text against the wanted list in the
    // test below, so the spelling must agree in both places.
    std::set<std::string> seen;
    // Records the node, then goes down into its inputs. Each input must be connected, as a null
    // node would be dereferenced at once.
    void walk(SCI_ADVANCED_TRIGGER_BASE *node)
    {
        std::string kind = std::to_string(node->get_type());
        seen.insert("type " + kind);
        if (node->get_delay() > 0)
            seen.insert("delay " + kind);
        // More than 64 bits no longer fits one machine word, so such values exercise wide
        // arithmetic.
        if (node->get_input_width() > 64)
            seen.insert("wide " + kind);
        if (node->get_input_width() == 1)
            seen.insert("one-bit " + kind);
        // A variable comparison passes this cast too, so it is told apart inside. It gives "signed
        // variable" without its operation, while a constant one gives, for example, "signed
        // relation 3".
        if (auto *c = dynamic_cast<SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT *>(node))
            seen.insert(std::string(c->get_signed_mode() ? "signed" : "unsigned") +
                        (dynamic_cast<SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE *>(node)
                             ? " variable"
                             : " relation " + std::to_string(c->get_operation())));
        if (auto *l = dynamic_cast<SCI_ADVANCED_TRIGGER_LOGICAL *>(node))
            seen.insert("logical " + std::to_string(l->get_operation()));
        if (auto *u = dynamic_cast<SCI_ADVANCED_TRIGGER_UNARY *>(node))
            seen.insert("unary " + std::to_string(u->get_operation()));
        if (auto *w = dynamic_cast<SCI_ADVANCED_TRIGGER_BITWISE *>(node))
            seen.insert("bitwise " + std::to_string(w->get_operation()));
        if (auto *s = dynamic_cast<SCI_ADVANCED_TRIGGER_SHIFT *>(node))
            seen.insert("shift " + std::to_string(s->get_operation()));
        for (int i = 0; i < node->get_num_inputs(); ++i)
            walk(node->get_input_connection_at(i));
    }
};

// Guards the random test against becoming empty: if a change to the tree generator stops producing
// some kind, that test would still pass, but this one fails. It needs no simulator.
TEST(TriggerLevelRandomTrees, CoverEveryExpressionKindOperationAndWidth)
{
    COVERAGE coverage;
    for (int seed = 0; seed < 24; ++seed) {
        std::mt19937 rng(static_cast<unsigned>(1000 + seed));
        int width = 1 + static_cast<int>(rng() % 12);
        // The tree lives until the end of this statement. That is enough, because walk keeps
        // strings and no pointers into the tree.
        coverage.walk(random_trigger_tree(rng, width, seed % 3 == 0).get());
    }
    std::vector<std::string> wanted = {"type 12", "delay 5", "delay 6", "delay 0", "delay 1", "delay 2", "delay 3",
                                       "delay 9", "delay 4", "delay 10", "delay 12", "wide 4", "wide 2",
                                       "one-bit 4", "one-bit 2", "signed variable", "unsigned variable"};
    for (int t : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12})
        wanted.push_back("type " + std::to_string(t));
    for (int op = 0; op <= 6; ++op)
        for (const char *kind : {"logical ", "unary ", "bitwise "})
            wanted.push_back(kind + std::to_string(op));
    for (int op = 0; op <= 5; ++op)
        wanted.push_back("relation " + std::to_string(op));
    for (int op = 0; op <= 2; ++op)
        wanted.push_back("shift " + std::to_string(op));
    std::string missing;
    for (const std::string &w : wanted) {
        bool found = coverage.seen.count(w) > 0;
        // Relations are wanted whatever their sign, but are recorded with it, so "relation 3" is
        // met by "signed relation 3" or by "unsigned relation 3".
        if (w.rfind("relation ", 0) == 0)
            found = coverage.seen.count("signed " + w) || coverage.seen.count("unsigned " + w);
        if (!found)
            missing += " [" + w + "]";
    }
    // Gaps are gathered before the check, so one failure names all of them, as in " [shift 2]
    // [wide 4]".
    EXPECT_EQ(missing, "");
}

}  // namespace
