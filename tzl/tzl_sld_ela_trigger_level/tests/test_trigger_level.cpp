// The trigger-level generator's module, names, chain layout, refused trees
// and checks, through its class and entry point.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "sld_trigtree_builder.h"
#include "tzl_sld_ela_trigger_level.h"

namespace {

using NODE = SCI_TRIGGER_TREE_BUILDER::NODE;

// Takes the operands by value and moves them out through their addresses, since elements of an
// initializer list of nodes could not be moved from. Null arguments are dropped, so a tree with an
// empty operand slot has to be made with add_input(nullptr).
std::vector<NODE> nodes(NODE a, NODE b = nullptr, NODE c = nullptr)
{
    std::vector<NODE> all;
    for (NODE *n : {&a, &b, &c})
        if (*n)
            all.push_back(std::move(*n));
    return all;
}

// The tests build a trigger tree with the builder, run it through the entry point in a scratch
// directory, and look at the written text, the result and the messages. Each run overwrites
// m_result and m_messages, so they must be checked before the next one.
class TriggerLevel : public ::testing::Test {
protected:
    // The error count and the language are static and outlive a generator, so they are put back
    // here lest one test's errors or language reach the next.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }

    // Runs the entry point on a new generator into "trig.v"; the text
    // written ("" for none), the result and the messages with help ids.
    std::string run(SCI_ADVANCED_TRIGGER_BASE *root, const std::string *bitstream)
    {
        TZL_SLD_ELA_TRIGGER_LEVEL gen;
        // Removes the output of an earlier run. Without this, a refused tree would seem to have
        // produced the previous tree's text.
        std::remove(m_dir.file("trig.v").c_str());
        tzl_run_sld_ela_trigger_level(&gen, root, bitstream, "trig.v", (m_dir.path() + "/").c_str());
        m_result = gen.generator_result();
        m_messages = messages_of(gen, true);
        // Tests that loop over bad trees call this many times, so the count is cleared after each
        // run and not just in TearDown. Result and messages have been copied out before.
        NBL_MSG_HANDLER::reset_error_count();
        return read_text(m_dir.file("trig.v"));
    }

    // Lets tests pass a literal or nothing. A literal nullptr as second argument still picks the
    // pointer overload, because that conversion ranks above building a string.
    std::string run(SCI_ADVANCED_TRIGGER_BASE *root, const std::string &bitstream = "")
    {
        return run(root, &bitstream);
    }

    hdl_testing::ScratchDir m_dir;
    // Neither of the two results that the tests expect, 0 for success and 1 for errors, so a value
    // that was not set cannot pass for either.
    int m_result = -1;
    std::vector<std::string> m_messages;
    SCI_TRIGGER_TREE_BUILDER b;
};

TEST_F(TriggerLevel, WithoutATreeTheModuleHasOnlyTheTriggerOutput)
{
    // No tree is a valid request: the result is 0 and the port list ends after trigger, so neither
    // the data input nor the configuration chain output may appear.
    std::string text = run(nullptr);
    EXPECT_EQ(m_result, 0) << text;
    EXPECT_NE(text.find("module  trig\n\t( \n\ttrigger)"), std::string::npos) << text;
    EXPECT_EQ(text.find("data_in"), std::string::npos);
    EXPECT_EQ(text.find("setup_bit_out"), std::string::npos);
}

TEST_F(TriggerLevel, WritesVerilogAndNamesTheFileOnlyWhenTheHostDidNot)
{
    auto root = b.output(2, 0, b.wire(1));
    {
        // The language option is overridden.
        TZL_SLD_ELA_TRIGGER_LEVEL gen;
        // Set before the run to show that the entry point replaces a language chosen by the host.
        // The name passed next has no extension, and the file is written as exactly "trig".
        gen.init_param_list_from_string("TZL_HDL_LANGUAGE=VHDL", false);
        tzl_run_sld_ela_trigger_level(&gen, root.get(), nullptr, "trig", (m_dir.path() + "/").c_str());
        EXPECT_EQ(gen.generator_result(), 0);
        std::string text = read_text(m_dir.file("trig"));
        EXPECT_NE(text.find("module  trig"), std::string::npos) << text;
        EXPECT_NE(text.find("trigger = data_in[1]"), std::string::npos) << text;
    }
    {
        // A file the host named keeps its name and directory.
        TZL_SLD_ELA_TRIGGER_LEVEL gen;
        // File and directory are both given as parameters, and the arguments of the call point
        // elsewhere. The directory in the call does not exist, so using it by mistake would leave
        // no chosen.v to read.
        std::string names = "TZL_OUTPUT_DIRECTORY=" + m_dir.path() + "/,TZL_FILE=chosen.v";
        gen.init_param_list_from_string(names.c_str(), false);
        tzl_run_sld_ela_trigger_level(&gen, root.get(), nullptr, "ignored", "/nonexistent/");
        EXPECT_EQ(gen.generator_result(), 0);
        EXPECT_NE(read_text(m_dir.file("chosen.v")).find("module  chosen"), std::string::npos);
        EXPECT_FALSE(file_exists(m_dir.file("ignored")));
    }
    {
        // An empty directory keeps the default one.
        TZL_SLD_ELA_TRIGGER_LEVEL gen;
        // Looks at the parameters directly, without generating: an empty directory leaves the
        // value at "." while the name and the language are still set.
        gen.set_top_level_entity_name("entity_x", "");
        EXPECT_EQ(gen.parameter_string("TZL_FILE").get_value(false), "entity_x");
        EXPECT_EQ(gen.parameter_string("TZL_OUTPUT_DIRECTORY").get_value(false), ".");
        EXPECT_EQ(gen.parameter_string("TZL_HDL_LANGUAGE").get_value(false), "Verilog");
    }
}

TEST_F(TriggerLevel, ChainRunsThroughTheRegistersInTheOrderOfTheirNodes)
{
    // No configurable node: the chain is a wire.
    auto plain = b.output(4, 1, b.logical(0, 0, nodes(b.wire(0), b.wire(3, 2))));
    std::string text = run(plain.get());
    EXPECT_EQ(m_result, 0);
    EXPECT_NE(text.find("setup_bit_out = setup_bit_in"), std::string::npos) << text;
    // Two flip-flops named after the data bit for a wire delayed by 2.
    EXPECT_NE(text.find("data_in_3_"), std::string::npos) << text;

    // A 4-bit variable then a variable comparison: 4 + 3 bits, read in that
    // order; "1" inverts, other characters do not, missing ones count as 0.
    auto root = b.output(4, 0, b.compare_variable(4, 0, false, b.variable(4), b.constant(5, 4)));
    // The first four characters belong to the variable and the fifth to the comparison. Positions
    // 0, 3 and 4 are therefore inverted, 'x' and '0' are not, and the comparison's last two bits
    // have no character.
    text = run(root.get(), "1x01" "1");
    EXPECT_EQ(m_result, 0) << text;
    EXPECT_NE(text.find(".shiftin(setup_bit_in)"), std::string::npos) << text;
    EXPECT_NE(text.find("lpm_width = 4;"), std::string::npos) << text;
    EXPECT_NE(text.find("lpm_width = 3;"), std::string::npos) << text;
    EXPECT_NE(text.find("(~ wire_config_shiftreg_"), std::string::npos) << text;
    // Finds the first register instance, a second after it, and then requires that there is no
    // third, so exactly two are on the chain.
    size_t first = text.find("lpm_shiftreg   config_shiftreg_");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(text.find("lpm_shiftreg   config_shiftreg_", first + 1), std::string::npos);
    EXPECT_EQ(text.find("lpm_shiftreg   config_shiftreg_", text.find("lpm_shiftreg   config_shiftreg_", first + 1) + 1),
              std::string::npos);
}

TEST_F(TriggerLevel, ShiftDistanceWidthFollowsTheOperandWidth)
{
    // The distance needs enough bits to count from 0 to width - 1: three for width 8, four for
    // width 9. Width 1 would come to no bits and is raised to one.
    struct CASE {
        int width;
        const char *widthdist;
        int registers;
    } cases[] = {{8, "lpm_widthdist = 3;", 2}, {9, "lpm_widthdist = 4;", 2}, {2, "lpm_widthdist = 1;", 2},
                 {1, "lpm_widthdist = 1;", 1}};
    for (const CASE &c : cases) {
        auto root = b.output(2, 0, b.unary(2, c.width, 0, b.shift(2, c.width, 0, b.constant(1, c.width))));
        std::string text = run(root.get());
        EXPECT_EQ(m_result, 0) << text;
        EXPECT_NE(text.find(c.widthdist), std::string::npos) << c.width << text;
        int registers = 0;
        for (size_t at = text.find("lpm_shiftreg   "); at != std::string::npos; at = text.find("lpm_shiftreg   ", at + 1))
            ++registers;
        EXPECT_EQ(registers, c.registers) << c.width;
        // A one-bit operand has no distance to choose, so the port gets a constant 0 and the text
        // has one register fewer than for the wider operands.
        if (c.width == 1) {
            EXPECT_NE(text.find(".distance(1'b0)"), std::string::npos) << text;
        }
    }
}

TEST_F(TriggerLevel, IncrementallyRoutedPatternMatchIsConstantTrueWithItsError)
{
    // This node is reported but still generated: the result is 1, yet a file is written in which
    // the trigger is constantly true. The refused trees further down leave no file.
    auto root = b.output(2, 0, b.incremental_pattern_match(3, b.variable(3)));
    std::string text = run(root.get());
    EXPECT_EQ(m_result, 1);
    EXPECT_EQ(m_messages, (std::vector<std::string>{
                              "ERROR: Advanced trigger contains a condition for incrementally routed nodes which is "
                              "no longer supported by this version of Xandel II "
                              "software/ETZL_SLD_ELA_TRIGGER_LEVEL_IMBPM_USE_ERROR"}));
    EXPECT_NE(text.find("trigger = w_n2_output_2w,"), std::string::npos) << text;
    EXPECT_NE(text.find("w_n2_output_2w = 1'b1;"), std::string::npos) << text;
    // The operand is a 3-bit variable, which would normally bring a register. Its absence shows
    // that the operand is not built, and so the chain stays a plain wire.
    EXPECT_EQ(text.find("lpm_shiftreg"), std::string::npos) << text;
    EXPECT_NE(text.find("setup_bit_out = setup_bit_in"), std::string::npos) << text;
    EXPECT_NE(text.find("ERROR FILE"), std::string::npos);
}

TEST_F(TriggerLevel, PatternMatchTakesThreeConfigurationBitsPerDataBit)
{
    // The concatenation supplies 1 + 3 = 4 bits, matching the node's width, and 4 data bits at
    // three configuration bits each give the register of 12 checked below. The other numbers
    // reappear as pipeline depth 2 and core version 3.1.
    auto root = b.output(4, 0, b.pattern_match(4, 2, 3, 1, b.concatenate(4, 0, nodes(b.wire(0), b.variable(3)))));
    std::string text = run(root.get(), std::string(3, '0') + "101");
    EXPECT_EQ(m_result, 0) << text;
    EXPECT_NE(text.find("lpm_width = 12;"), std::string::npos) << text;
    for (const char *line : {".async_enabled = 0,", ".data_bits = 4,", ".ip_major_version = 3,",
                             ".ip_minor_version = 1,", ".pipeline = 2,", ".sync_enabled = 1;"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
}

// Nodes that the analyzer should never send: an operator without operands
// (or a missing one) would leave the trigger undriven, a node without bits
// would write comparators, pattern matchers or registers of width 0, a
// constant wider than its bits would lose the rest, an operand narrower
// than its node would be repeated to fill the port, operands beyond a
// node's count would be left out, a concatenation other than its operands'
// bits would leave bits undriven or drive bits it does not have, and an
// operation code the node does not know would build another operation.
// Each is refused by its kind and name, and no file is left.
TEST_F(TriggerLevel, NodesTheAnalyzerNeverSendsAreRefusedByName)
{
    // The text is searched for inside the message, so it may be a part of it. The first case of a
    // group usually includes the help id, and later ones leave it out.
    struct CASE {
        std::string text;  // the message after the node's name
        NODE tree;
    };
    const std::string no_bits = " has width 0, but it takes at least 1 bit/ETZL_SLD_ELA_TRIGGER_LEVEL_NODE_WITHOUT_BITS";
    std::vector<CASE> cases;
    // An empty list is passed directly, giving a node that has no operand slots at all.
    cases.push_back({" has no operands, but it takes at least one/ETZL_SLD_ELA_TRIGGER_LEVEL_NODE_WITHOUT_OPERANDS",
                     b.output(2, 0, b.logical(SCI_LOGICAL_AND, 0, {}))});
    cases.push_back({" has no operands, but it takes at least one", b.output(2, 0, b.bitwise(SCI_LOGICAL_OR, 1, 0, {}))});
    cases.push_back({no_bits, b.output(2, 0, b.compare(SCI_COMPARE_EQUAL, 0, 0, false, b.wire(0), b.wire(1)))});
    cases.push_back({no_bits, b.output(2, 0, b.compare_variable(0, 0, false, b.wire(0), b.variable(1)))});
    cases.push_back({no_bits, b.output(2, 0, b.pattern_match(0, 0, 3, 1, b.wire(0)))});
    cases.push_back({no_bits, b.output(2, 0, b.unary(SCI_LOGICAL_AND, 0, 0, b.wire(0)))});
    // The unary node itself is in order here. The width of 0 sits in its operand, so the message
    // has to name the variable.
    cases.push_back({no_bits, b.output(2, 0, b.unary(SCI_LOGICAL_OR, 1, 0, b.variable(0)))});
    cases.push_back({no_bits, b.output(2, 0, b.unary(SCI_LOGICAL_OR, 1, 0, b.constant(1, 0)))});
    // A constant wider than its bits would be cut to its low bits.
    cases.push_back({" is 20, which does not fit its width of 4 bits/ETZL_SLD_ELA_TRIGGER_LEVEL_CONSTANT_TOO_WIDE",
                     b.output(2, 0, b.compare(SCI_COMPARE_EQUAL, 4, 0, false, b.variable(4), b.constant(20, 4)))});
    cases.push_back({" is -9, which does not fit its width of 4 bits",
                     b.output(2, 0, b.compare(SCI_COMPARE_LESS, 4, 0, true, b.variable(4), b.constant(-9, 4)))});
    cases.push_back({" takes 4 bits, but its operand 0 has 1/ETZL_SLD_ELA_TRIGGER_LEVEL_OPERAND_WIDTH",
                     b.output(2, 0, b.compare(SCI_COMPARE_EQUAL, 4, 0, false, b.wire(0), b.variable(4)))});
    cases.push_back({" takes 4 bits, but its operand 1 has 2",
                     b.output(2, 0, b.compare_variable(4, 0, false, b.variable(4), b.variable(2)))});
    cases.push_back({" takes 4 bits, but its operand 0 has 1", b.output(2, 0, b.unary(SCI_LOGICAL_AND, 4, 0, b.wire(0)))});
    cases.push_back({" takes 1 bits, but its operand 1 has 3",
                     b.output(2, 0, b.logical(SCI_LOGICAL_OR, 0, nodes(b.wire(0), b.variable(3))))});
    cases.push_back({" takes 3 bits, but its operand 0 has 2", b.output(2, 0, b.pattern_match(3, 0, 3, 1, b.variable(2)))});
    // Runs parallel to cases: entry i is the node kind that the message of case i must name. These
    // fifteen entries belong to the cases pushed directly above, so adding one there needs an
    // entry here at the same place.
    std::vector<std::string> kinds = {"logical",    "bitwise",    "comparison", "comparison", "pattern match",
                                      "unary",      "variable",   "constant",   "constant",   "constant",
                                      "comparison", "comparison", "unary",      "logical",    "pattern match"};
    // Every kind with too few and too many operands, a missing one, codes it
    // does not know and widths at their edges.
    auto bare = [](SCI_ADVANCED_TRIGGER_BASE *node) { return NODE(node); };
    // Appends to both lists at once, which keeps them in step for the cases from here on.
    auto add = [&cases, &kinds](const char *kind, const std::string &text, NODE tree) {
        kinds.push_back(kind);
        cases.push_back({text, std::move(tree)});
    };
    const std::string count = "/ETZL_SLD_ELA_TRIGGER_LEVEL_OPERAND_COUNT";
    const std::string unknown = "/ETZL_SLD_ELA_TRIGGER_LEVEL_UNKNOWN_OPERATION";
    {
        // Made without the builder, whose output call takes an operand along with the widths.
        auto out = std::make_unique<SCI_ADVANCED_TRIGGER_OUTPUT>("out_bare", 2, 0, 0);
        add("output", " has 0 operands, but it takes 1" + count, std::move(out));
        auto two = b.output(2, 0, b.wire(0));
        two->add_input(b.wire(1));
        add("output", " has 2 operands, but it takes 1", std::move(two));
        // The operand slot exists but is empty. The count of 1 is right, so this must be reported
        // as a missing operand and not as a wrong count.
        add("output", " has no operand 0, but it takes one there/ETZL_SLD_ELA_TRIGGER_LEVEL_OPERAND_MISSING",
            b.output(2, 0, nullptr));
    }
    add("wire", " has 1 operands, but it takes none",
        b.output(2, 0, SCI_TRIGGER_TREE_BUILDER::with(std::make_unique<SCI_ADVANCED_TRIGGER_INPUT_WIRE>("w", 0, 0, 0),
                                                      b.wire(1))));
    // Tries both sides of the valid range, bit 2 and bit -1 of a two-bit input. A later case reads
    // bit 1 of a one-bit input, to show that the limit follows the width given to the output node.
    add("wire", " reads bit 2 of data_in, but data_in has bits 0 to 1/ETZL_SLD_ELA_TRIGGER_LEVEL_WIRE_OUTSIDE_DATA",
        b.output(2, 0, b.wire(2)));
    add("wire", " reads bit -1 of data_in", b.output(2, 0, b.wire(-1)));
    add("wire", " reads bit 1 of data_in, but data_in has bits 0 to 0",
        b.output(1, 0, b.logical(SCI_LOGICAL_AND, 0, nodes(b.wire(0), b.wire(1)))));
    add("constant", " has 1 operands, but it takes none",
        b.output(2, 0, SCI_TRIGGER_TREE_BUILDER::with(
                           std::make_unique<SCI_ADVANCED_TRIGGER_INPUT_CONSTANT>("c", 1, 1), b.wire(0))));
    add("variable", " has 2 operands, but it takes none",
        b.output(2, 0, SCI_TRIGGER_TREE_BUILDER::with(std::make_unique<SCI_ADVANCED_TRIGGER_INPUT_VARIABLE>("v", 1),
                                                      b.wire(0), b.wire(1))));
    // The concatenation is placed under a unary node of its own declared width, so that the
    // parent's operand check agrees and the concatenation is the node refused.
    add("concatenation", " has no operands, but it takes at least one/ETZL_SLD_ELA_TRIGGER_LEVEL_NODE_WITHOUT_OPERANDS",
        b.output(2, 0, b.unary(SCI_LOGICAL_OR, 2, 0, b.concatenate(2, 0, {}))));
    add("concatenation", " has width 3, but its operands have 2 bits together"
                         "/ETZL_SLD_ELA_TRIGGER_LEVEL_CONCATENATION_WIDTH",
        b.output(2, 0, b.unary(SCI_LOGICAL_OR, 3, 0, b.concatenate(3, 0, nodes(b.wire(0), b.wire(1))))));
    // The first operand alone has 4 bits and already exceeds the width of 2, so the message says
    // "at least 4" and not the full 5. In the next case the sum passes the width with the last
    // operand, and 1 + 2 = 3 is given as the exact total.
    add("concatenation", " has width 2, but its operands have at least 4 bits together",
        b.output(2, 0, b.unary(SCI_LOGICAL_OR, 2, 0, b.concatenate(2, 0, nodes(b.variable(4), b.wire(1))))));
    add("concatenation", " has width 2, but its operands have 3 bits together",
        b.output(2, 0, b.unary(SCI_LOGICAL_OR, 2, 0, b.concatenate(2, 0, nodes(b.wire(0), b.variable(2))))));
    add("concatenation", " has width 0, but it takes at least 1 bit",
        b.output(2, 0, b.concatenate(0, 0, nodes(b.wire(0)))));
    // NOT shares its node kind with operators that take several operands, so the allowed count
    // depends on the operation code.
    add("logical", " has 2 operands, but it takes 1" + count,
        b.output(2, 0, b.logical(SCI_LOGICAL_NOT, 0, nodes(b.wire(0), b.wire(1)))));
    // One past the highest known code; the case after it uses -1, so both ends of the range are
    // covered.
    add("logical", " has operation code 7, but it takes 0 to 6" + unknown,
        b.output(2, 0, b.logical(7, 0, nodes(b.wire(0)))));
    add("logical", " has operation code -1, but it takes 0 to 6", b.output(2, 0, b.logical(-1, 0, nodes(b.wire(0)))));
    {
        auto retyped = b.logical(0, 0, nodes(b.wire(0)));
        // The object's class stays logical while its type code is changed to bitwise. A node whose
        // class and code disagree must be refused under the name of its class.
        retyped->set_type(SCI_TTYPE_BITWISE);
        add("logical", " has type code 1, but its kind has 0/ETZL_SLD_ELA_TRIGGER_LEVEL_NODE_TYPE",
            b.output(2, 0, std::move(retyped)));
        auto not_unary = b.unary(0, 1, 0, b.wire(0));
        not_unary->set_type(SCI_TTYPE_LOGICAL);
        add("unary", " has type code 0, but its kind has 2", b.output(2, 0, std::move(not_unary)));
        auto gap = b.logical(2, 0, nodes(b.wire(0)));
        // Adds an empty slot after a present operand. It cannot go through nodes(), which would
        // drop the null and leave a valid one-operand tree.
        gap->add_input(nullptr);
        add("logical", " has no operand 1, but it takes one there", b.output(2, 0, std::move(gap)));
    }
    add("unary", " has 0 operands, but it takes 1",
        b.output(2, 0, bare(new SCI_ADVANCED_TRIGGER_UNARY("u", SCI_LOGICAL_OR, 1, 0))));
    add("unary", " has 2 operands, but it takes 1",
        b.output(2, 0, SCI_TRIGGER_TREE_BUILDER::with(
                           std::make_unique<SCI_ADVANCED_TRIGGER_UNARY>("u", SCI_LOGICAL_OR, 1, 0), b.wire(0),
                           b.wire(1))));
    // Code 6 passes the range check but inverts a single bit, so a width of 2 is refused with a
    // message of its own.
    add("unary", " has operation code 9, but it takes 0 to 6", b.output(2, 0, b.unary(9, 1, 0, b.wire(0))));
    add("unary", " has operation code 6 (NOT) over 2 bits, but NOT takes 1 bit/ETZL_SLD_ELA_TRIGGER_LEVEL_NOT_OF_BITS",
        b.output(2, 0, b.unary(SCI_LOGICAL_NOT, 2, 0, b.variable(2))));
    add("bitwise", " has 2 operands, but it takes 1",
        b.output(2, 0, b.bitwise(SCI_LOGICAL_NOT, 1, 0, nodes(b.wire(0), b.wire(1)))));
    add("bitwise", " has operation code 7, but it takes 0 to 6", b.output(2, 0, b.bitwise(7, 1, 0, nodes(b.wire(0)))));
    // Constructed directly because the builder's bitwise call takes one width for operand and
    // result, and here they must differ, 2 against 1.
    add("bitwise", " has operand width 2 and result width 1, but they are one width"
                   "/ETZL_SLD_ELA_TRIGGER_LEVEL_BITWISE_WIDTHS",
        b.output(2, 0, SCI_TRIGGER_TREE_BUILDER::with(std::make_unique<SCI_ADVANCED_TRIGGER_BITWISE>("bw", 0, 2, 1, 0),
                                                      b.variable(2))));
    // Wrapped in an OR over 2 bits to match the shift's width, so that the shift's own check is
    // the one that reports.
    add("shift", " has 0 operands, but it takes 1",
        b.output(2, 0, b.unary(SCI_LOGICAL_OR, 2, 0, bare(new SCI_ADVANCED_TRIGGER_SHIFT("s", 0, 2, 0)))));
    add("shift", " has 2 operands, but it takes 1",
        b.output(2, 0, b.unary(SCI_LOGICAL_OR, 2, 0,
                               SCI_TRIGGER_TREE_BUILDER::with(std::make_unique<SCI_ADVANCED_TRIGGER_SHIFT>("s", 0, 2, 0),
                                                              b.variable(2), b.variable(2)))));
    add("shift", no_bits, b.output(2, 0, b.shift(0, 0, 0, b.wire(0))));
    add("shift", " has operation code 3, but it takes 0 to 2",
        b.output(2, 0, b.unary(SCI_LOGICAL_OR, 2, 0, b.shift(3, 2, 0, b.variable(2)))));
    add("shift", " has operation code -1, but it takes 0 to 2",
        b.output(2, 0, b.unary(SCI_LOGICAL_OR, 2, 0, b.shift(-1, 2, 0, b.variable(2)))));
    // Comparisons know six codes, 0 to 5, so 6 and -1 are the nearest values outside.
    add("comparison", " has operation code 6, but it takes 0 to 5",
        b.output(2, 0, b.compare(6, 1, 0, false, b.wire(0), b.wire(1))));
    add("comparison", " has operation code -1, but it takes 0 to 5",
        b.output(2, 0, b.compare(-1, 1, 0, false, b.wire(0), b.wire(1))));
    add("comparison", " has 1 operands, but it takes 2",
        b.output(2, 0, SCI_TRIGGER_TREE_BUILDER::with(std::make_unique<SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT>(
                                                          "cc", SCI_COMPARE_EQUAL, 1, 0, false),
                                                      b.wire(0))));
    add("comparison", " has 3 operands, but it takes 2",
        b.output(2, 0, SCI_TRIGGER_TREE_BUILDER::with(
                           std::make_unique<SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE>("cv", 1, 0, false), b.wire(0),
                           b.wire(1), b.wire(0))));
    add("pattern match", " has 0 operands, but it takes 1",
        b.output(2, 0, bare(new SCI_ADVANCED_TRIGGER_MBPM("pm", 1, 0, 3, 1))));
    add("pattern match", " has 2 operands, but it takes 1",
        b.output(2, 0, SCI_TRIGGER_TREE_BUILDER::with(std::make_unique<SCI_ADVANCED_TRIGGER_MBPM>("pm", 1, 0, 3, 1),
                                                      b.wire(0), b.wire(1))));
    // Guards the pairing by position before the loop indexes both lists with the same i; a
    // forgotten kind ends the test here.
    ASSERT_EQ(kinds.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(kinds[i] + cases[i].text);
        std::string text = run(cases[i].tree.get());
        EXPECT_EQ(m_result, 1);
        // One message exactly, since a refusal must stop generation instead of letting further
        // errors follow. As an ASSERT it also protects the access to m_messages[0].
        ASSERT_EQ(m_messages.size(), 1u) << ::testing::PrintToString(m_messages);
        const std::string &m = m_messages[0];
        // Searching backwards from position 0 can match at the start alone, so this tests the
        // beginning of the message: the kind, then the node's name.
        EXPECT_EQ(m.rfind(std::string("ERROR: The ") + kinds[i] + " node ", 0), 0u) << m;
        EXPECT_NE(m.find(cases[i].text), std::string::npos) << m;
        EXPECT_EQ(text, "");
    }
    // The smallest nodes that are there are built, and constants at the
    // ends of what their bits hold.
    auto smallest = b.output(2, 0, b.logical(SCI_LOGICAL_AND, 0, nodes(b.compare(SCI_COMPARE_EQUAL, 1, 0, false,
                                                                                 b.wire(0), b.constant(1, 1)))));
    std::string text = run(smallest.get());
    EXPECT_EQ(m_result, 0) << ::testing::PrintToString(m_messages);
    EXPECT_NE(text.find("lpm_width = 1"), std::string::npos) << text;
    // The largest unsigned and the smallest signed value of 4 bits. The sign of the value also
    // selects the signed mode of the comparison.
    for (std::int64_t value : {15, -8}) {
        auto edge = b.output(2, 0, b.compare(SCI_COMPARE_EQUAL, 4, 0, value < 0, b.variable(4), b.constant(value, 4)));
        run(edge.get());
        EXPECT_EQ(m_result, 0) << value << ::testing::PrintToString(m_messages);
    }
}

TEST_F(TriggerLevel, FlowControlNodeIsRefusedWithoutEndingTheProcess)
{
    // The foreign node becomes the second operand of an otherwise valid logical node. Along with
    // the state machine directly under an output, this shows that the visit is refused at the top
    // and deeper in the tree.
    auto inner = b.logical(0, 0, nodes(b.wire(0)));
    inner->add_input(std::make_unique<SCI_FLOW_CONTROL_CONDITION>("cond"));
    auto trees = nodes(b.output(2, 0, std::make_unique<SCI_FLOW_CONTROL_STATE_MACHINE>(
                                          "sm", SCI_FLOW_CONTROL_STATE_MACHINE::SHAPE{})),
                       b.output(2, 0, std::move(inner)));
    for (NODE &tree : trees) {
        std::string text = run(tree.get());
        EXPECT_EQ(m_result, 1);
        EXPECT_EQ(m_messages, std::vector<std::string>{"ERROR: NBL_INTERNAL_ERROR: Invalid visiting object/"});
        EXPECT_EQ(text, "");
        EXPECT_FALSE(file_exists(m_dir.file("trig.v")));
    }
    // The process goes on and generates the next tree.
    auto good = b.output(2, 0, b.wire(1));
    std::string text = run(good.get());
    EXPECT_EQ(m_result, 0);
    EXPECT_NE(text.find("VALID FILE"), std::string::npos);
}

TEST_F(TriggerLevel, MissingNamesAreReportedAndNothingIsGenerated)
{
    auto root = b.output(2, 0, b.wire(1));
    // Drives the generator directly, because run() supplies both a file name and a directory. One
    // generator takes both calls, and the messages are expected in call order: first the null
    // name, then the null directory.
    TZL_SLD_ELA_TRIGGER_LEVEL gen;
    tzl_run_sld_ela_trigger_level(&gen, root.get(), nullptr, nullptr, (m_dir.path() + "/").c_str());
    tzl_run_sld_ela_trigger_level(&gen, root.get(), nullptr, "trig.v", nullptr);
    EXPECT_EQ(messages_of(gen), (std::vector<std::string>{
                                    "ERROR: NBL_INTERNAL_ERROR: Assertion failure outside rtl_body at "
                                    "tzl_sld_ela_trigger_level:1334 CAUSE : The condition in NBL_ASSERT () failed.",
                                    "ERROR: NBL_INTERNAL_ERROR: Assertion failure outside rtl_body at "
                                    "tzl_sld_ela_trigger_level:1335 CAUSE : The condition in NBL_ASSERT () failed."}));
    EXPECT_FALSE(file_exists(m_dir.file("trig.v")));
}

TEST_F(TriggerLevel, RootThatIsNotAnOutputIsRefused)
{
    // The logical node is valid in itself and wrong only as a root. Unlike a refused inner node,
    // this leaves a file, marked as an error file.
    auto root = b.logical(0, 0, nodes(b.wire(0)));
    std::string text = run(root.get());
    EXPECT_EQ(m_result, 1);
    EXPECT_EQ(m_messages, std::vector<std::string>{"ERROR: The root of the advanced trigger condition is not an "
                                                   "output node/ETZL_SLD_ELA_TRIGGER_LEVEL_ROOT_IS_NOT_OUTPUT"});
    EXPECT_NE(text.find("ERROR FILE"), std::string::npos);
}

TEST_F(TriggerLevel, NullBitstreamCountsAsEmpty)
{
    auto root = b.output(2, 0, b.unary(0, 3, 0, b.variable(3)));
    std::string with_null = run(root.get(), nullptr);
    EXPECT_EQ(m_result, 0);
    // Three zeros cover just the variable's bits and leave the rest of the chain without
    // characters. Equal texts thus show that null, zeros and missing characters come to the same
    // configuration, with no inverted bit.
    std::string with_zeros = run(root.get(), "000");
    EXPECT_EQ(with_null, with_zeros);
    EXPECT_EQ(with_null.find("~"), std::string::npos) << with_null;
}

}  // namespace
