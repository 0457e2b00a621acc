/*
 * Checks the gates that the operators &, |, ^, ! and ~ build over ports: when a gate is shared,
 * what width and key it gets, which operands are refused, and how it is written in each output
 * language. The tests run on a fresh parent generator whose rtl_body is open, since a gate built
 * outside it is an error. Refusals do not throw: they are stored as messages on the generator, and
 * the tests read them back in order. The output language is a static of NBL_ELEMENT, so a test
 * that changes it affects text produced afterwards until the fixture sets it back.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "nbl_concat.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "nbl_test_fixtures.h"

namespace {

// Keeps the stored order and clears nothing, so a second call returns the earlier errors again
// with the new ones behind them. Tests that call it twice therefore expect a growing count and
// index the new error at the end.
std::vector<std::string> errors_logic(const NBL_GENERATOR &gen)
{
    std::vector<std::string> out;
    for (auto &m : read_messages(gen))
        if (m.type == "ERROR")
            out.push_back(m.text);
    return out;
}

// The result depends on NBL_ELEMENT::m_language at the moment of the call, not on the language in
// force when the port was built; set the language first.
std::string text(NBL_PORT &port, NBL_GENERATOR *writer, bool indexed = false)
{
    std::ostringstream out;
    port.dump_port_description(out, writer, indexed, nullptr);
    return out.str();
}

class LogicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
        // The widths are chosen for the operand rules: a (8) and c (4) mismatch, b is a vector of
        // one bit that combines with either, and s has width 0, which makes it a scalar rather
        // than a one-bit vector.
        top = new TEST_GEN(nullptr, "top", "");
        a = new NBL_WIRE(top, "a", 8);
        b = new NBL_WIRE(top, "b", 1);
        c = new NBL_WIRE(top, "c", 4);
        s = new NBL_WIRE(top, "s", 0);
        // Comes after the wires and stays open for the test bodies; a test that needs a sub-design
        // closes it for a while and opens it again.
        top->set_in_rtl_body();
    }
    void TearDown() override
    {
        top->set_out_of_rtl_body();
        delete top;
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }

    TEST_GEN *top;
    NBL_WIRE *a, *b, *c, *s;
};

TEST_F(LogicTest, OneGatePerOperationAndOperands)
{
    // Gates come back by reference, so the tests compare addresses: an equal address means that
    // the existing gate was found and no second one was built.
    NBL_PORT_LOGIC &ab = *a & *b;
    EXPECT_EQ(&(*a & *b), &ab);
    EXPECT_NE(&(*b & *a), &ab);  // operand order counts
    EXPECT_NE(&(*a | *b), &ab);
    EXPECT_NE(&(*a ^ *b), &ab);
    EXPECT_EQ(&!*a, &~*a);
    EXPECT_NE(&!*a, &!*c);
    EXPECT_EQ(ab.get_operation(), NBL_PORT_LOGIC::AND_OPERATION);
    EXPECT_EQ(ab.get_first_operand(), a);
    EXPECT_EQ(ab.get_second_operand(), b);
    // The key is the operation followed by the key of the first operand, which names its owner.
    // Searching backwards from position 0 makes this a prefix test, leaving the rest of the key
    // open.
    EXPECT_EQ(ab.get_key().rfind("LGC;AND;PORT;a;GNRTR;top;", 0), 0u) << ab.get_key();
    EXPECT_EQ((!*a).get_key().rfind("LGC;NOT;PORT;a;", 0), 0u);
    EXPECT_TRUE((!*a).is_not_port());
    // Reused gates add no reads: a is read by a&b, b&a, a|b, a^b and !a.
    EXPECT_EQ(a->get_driver_count(), 5);
    EXPECT_EQ(ab.get_connection_level(), top);
    EXPECT_TRUE(errors_logic(*top).empty());
}

// The registry holds a filed gate's or range's key: the key reads the same
// after the gate has served as an operand, the same gate is found again, and
// a copy carries the key.
TEST_F(LogicTest, FiledKeysReadTheSameAfterUse)
{
    NBL_PORT_LOGIC &ab = *c & *b;  // 4 bits, like the range
    NBL_PORT_OUTPUT_RANGE &low = a->range(3, 0);
    top->get_netlist_registry();
    // These are copies, taken before the gate serves as an operand, so the comparisons below are
    // against a snapshot and not against the live key.
    const std::string ab_key = ab.get_key();
    const std::string low_key = low.get_key();
    ASSERT_EQ(ab_key.rfind("LGC;AND;PORT;c;GNRTR;top;", 0), 0u) << ab_key;
    ASSERT_EQ(low_key.rfind("RNG;PORT;a;GNRTR;top;", 0), 0u) << low_key;

    NBL_PORT_LOGIC &outer = ab | low;
    top->get_netlist_registry();
    // The second round repeats the lookups after the first has reused the gates and regenerated
    // their keys, so a change caused by merely reading a key would show up there.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(&(ab | low), &outer) << round;
        EXPECT_EQ(ab.get_key(), ab_key) << round;
        EXPECT_EQ(ab.generate_key(), ab_key) << round;
        EXPECT_EQ(low.get_key(), low_key) << round;
        EXPECT_EQ(low.generate_key(), low_key) << round;
        EXPECT_EQ(top->find_port_object(ab_key), &ab) << round;
        EXPECT_EQ(top->find_port_object(low_key), &low) << round;
        EXPECT_EQ(top->find_port_object(outer.get_key()), &outer) << round;
    }
    // An operand's key is embedded in the key of the gate above it. If it changed after use, the
    // outer gate could no longer be found under its own key.
    EXPECT_NE(outer.get_key().find(ab_key), std::string::npos) << outer.get_key();
    NBL_PORT_LOGIC gate_copy(ab);
    NBL_PORT_OUTPUT_RANGE range_copy(low);
    EXPECT_EQ(gate_copy.get_key(), ab_key);
    EXPECT_EQ(gate_copy.generate_key(), ab_key);
    EXPECT_EQ(range_copy.get_key(), low_key);
    EXPECT_EQ(range_copy.generate_key(), low_key);
    EXPECT_TRUE(errors_logic(*top).empty());
}

TEST_F(LogicTest, WidthsAndMarks)
{
    NBL_PORT_LOGIC &wide = *a & *b;  // 8 bits with one bit
    EXPECT_EQ(wide.get_width(), 8);
    EXPECT_FALSE(wide.is_special_logic_port());
    NBL_PORT_LOGIC &same = *b & *a;
    EXPECT_EQ(same.get_width(), 8);
    // Scalar s reports width 0 but the gate reports 1, and the mix of scalar and one-bit vector is
    // marked because the two are different types in VHDL.
    NBL_PORT_LOGIC &special = *s & *b;  // a scalar with a one-bit vector
    EXPECT_TRUE(special.is_special_logic_port());
    EXPECT_EQ(special.get_width(), 1);
    EXPECT_TRUE(special.is_std_logic_port());
    EXPECT_TRUE((!*s).is_std_logic_port());
    EXPECT_EQ((!*s).get_width(), 1);
    EXPECT_TRUE(errors_logic(*top).empty());

    // An illegal pair still yields a usable reference: the error is recorded and the gate takes
    // the wider width, 8, so the expression around it can go on.
    NBL_PORT_LOGIC &mismatch = *a ^ *c;  // 8 bits with 4 bits
    EXPECT_EQ(mismatch.get_width(), 8);
    auto e = errors_logic(*top);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0], "NBL_INTERNAL_ERROR: Logical operation XOR performed between top|a of width 8 and top|c of "
                    "width 4 is illegal as the port widths dont match, and neither of the port widths are 1. CAUSE "
                    ": The port widths are mismatched in the logic operator. Port widths of the operands in a logic "
                    "operation should be the same or if the operands are of different widths, one of them must be "
                    "1 bit wide.");
}

TEST_F(LogicTest, SourcesAtTheConnectionLevel)
{
    NBL_PORT_OUTPUT *out = new NBL_PORT_OUTPUT(top, "out", 8);  // an output of self
    NBL_PORT_INPUT *in = new NBL_PORT_INPUT(top, "in", 8);      // not connected, no default
    // The sub-design and its port are created with the body of top closed, like the wires in
    // SetUp; the body is reopened before the operators are used.
    top->set_out_of_rtl_body();
    TEST_GEN *sub = new TEST_GEN(top, "sub", "iname=u1");
    sub->initialize_param_list();
    NBL_PORT_OUTPUT *sout = new NBL_PORT_OUTPUT(sub, "sout", 8);
    top->set_in_rtl_body();
    NBL_PORT_LOGIC &read = *sout & *a;
    EXPECT_TRUE(sout->check_is_used_flag());
    EXPECT_EQ(read.get_connection_level(), top);
    // An output of top itself cannot be read inside top. The gate is returned all the same, but
    // without a connection level and without counting a read on the port.
    NBL_PORT_LOGIC &refused = *out | *a;
    EXPECT_EQ(refused.get_connection_level(), nullptr);
    EXPECT_EQ(out->get_driver_count(), 0);
    // The result is dropped on purpose: applying the operator is enough to record the error.
    !*in;
    top->set_out_of_rtl_body();
    *a ^ *a;
    !*c;
    top->set_in_rtl_body();
    auto e = errors_logic(*top);
    // One error for each misuse above, in the order of the statements; the legal read of sout adds
    // none.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0], "NBL_INTERNAL_ERROR: Logical operation OR cannot be performed on port top|out with top|a, as "
                    "port cannot appear in the RHS at the level top CAUSE : This logic operation cannot be "
                    "performed on the operand in the RHS. The operand cannot be used as a source object; the "
                    "objects are mostly input ports of subdesigns or output ports of self. ACTION : Do not use "
                    "output ports of generators on the RHS in the generator's rtl_body and do not use input ports "
                    "of instantiated subdesigns in the RHS of the rtl_body.");
    EXPECT_EQ(e[1].rfind("NBL_INTERNAL_ERROR: Input port top|in is being used in logical operation NOT but the "
                         "input port has no default value and has not been connected. CAUSE",
                         0),
              0u)
        << e[1];
    EXPECT_EQ(e[2].rfind("NBL_INTERNAL_ERROR: Logical operation XOR between top|a and top|a is being done outside "
                         "of rtl_body. CAUSE",
                         0),
              0u)
        << e[2];
    EXPECT_EQ(e[3].rfind("NBL_INTERNAL_ERROR: NOT operation on top|c is being done outside rtl_body. CAUSE", 0), 0u)
        << e[3];

    // A gate is never driven.
    NBL_PORT_LOGIC &gate = *a & *b;
    // This assigns to the port object and does not rebind the reference. The attempt is recorded
    // as an error and the gate keeps a null driver.
    gate = *c;
    EXPECT_EQ(gate.get_driver(), nullptr);
    e = errors_logic(*top);
    // The four earlier errors are still stored, so the new one is the fifth, at index 4.
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[4].rfind("NBL_INTERNAL_ERROR: Port object top|a AND top|b is being assigned top|c, but the port "
                         "object can't be used on LHS in this connection level top CAUSE",
                         0),
              0u)
        << e[4];
}

TEST_F(LogicTest, Reductions)
{
    NBL_PORT_LOGIC &any = c->bitwise_or();
    // ((c[0] | c[1]) | c[2]) | c[3]
    EXPECT_EQ(any.get_operation(), NBL_PORT_LOGIC::OR_OPERATION);
    ASSERT_TRUE(any.get_second_operand()->is_range_port());
    EXPECT_EQ(static_cast<NBL_PORT_OUTPUT_RANGE *>(any.get_second_operand())->get_low_index(), 3);
    // Walks down the left side of the chain. The outermost gate holds c[3] on its right, the next
    // two hold c[2] and c[1], and what remains on the left at the end is c[0] itself, a range and
    // no longer a gate.
    NBL_PORT *left = any.get_first_operand();
    for (int bit = 2; bit >= 1; --bit) {
        ASSERT_TRUE(left->is_logic());
        NBL_PORT_LOGIC *step = static_cast<NBL_PORT_LOGIC *>(left);
        EXPECT_EQ(static_cast<NBL_PORT_OUTPUT_RANGE *>(step->get_second_operand())->get_low_index(), bit);
        left = step->get_first_operand();
    }
    EXPECT_EQ(static_cast<NBL_PORT_OUTPUT_RANGE *>(left)->get_low_index(), 0);
    EXPECT_EQ(any.get_width(), 1);
    EXPECT_EQ(&c->bitwise_or(), &any);  // built once
    EXPECT_EQ(text(any, top), "(((c[0] | c[1]) | c[2]) | c[3])");
    EXPECT_TRUE(errors_logic(*top).empty());

    // Wire b has a single bit, so there is nothing to reduce. Both calls return the same object,
    // yet each records its own error, hence the count of two.
    NBL_PORT_LOGIC &none = b->bitwise_xor();
    EXPECT_EQ(&b->bitwise_xor(), &none);
    auto e = errors_logic(*top);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0], "NBL_INTERNAL_ERROR: Logical operation bitwise XOR cannot be performed on port top|b, as port "
                    "is not a bus  CAUSE : Bitwise operators can be used only on ports that are atleast 2 bits "
                    "wide. ACTION : Remove the bitwise operator function or check the bus width size.");
}

TEST_F(LogicTest, InlineText)
{
    NBL_WIRE *d = new NBL_WIRE(top, "d", 8);
    struct CASE {
        int language;
        const char *not_a;
        const char *or_ad;
        const char *and_ab;
        const char *xor_ad;
    };
    // In Verilog the one-bit operand is replicated to {8{b}}: a plain a & b would extend b with
    // zeros and clear bits 7 to 1. Language 0 writes the bare b[] instead, with # for OR and $ for
    // XOR.
    const CASE cases[] = {
        {1, "(~ a)", "(a | d)", "(a & {8{b}})", "(a ^ d)"},
        {0, "(! a[])", "(a[] # d[])", "(a[] & b[])", "(a[] $ d[])"},
    };
    // The gates are built once, before the loop, and written again under each language, which
    // shows that they store no text of a particular language.
    NBL_PORT_LOGIC &not_a = !*a;
    NBL_PORT_LOGIC &or_ad = *a | *d;
    NBL_PORT_LOGIC &and_ab = *a & *b;
    NBL_PORT_LOGIC &xor_ad = *a ^ *d;
    for (const auto &k : cases) {
        NBL_ELEMENT::m_language = k.language;
        EXPECT_EQ(text(not_a, top), k.not_a) << k.language;
        EXPECT_EQ(text(or_ad, top), k.or_ad) << k.language;
        EXPECT_EQ(text(and_ab, top), k.and_ab) << k.language;
        EXPECT_EQ(text(xor_ad, top), k.xor_ad) << k.language;
    }
    NBL_ELEMENT::m_language = 2;
    EXPECT_EQ(text(not_a, top), "(NOT a)");
    EXPECT_EQ(text(or_ad, top), "(a OR d)");
    EXPECT_EQ(not_a.get_hierarchical_name(), "NOT top|a");
    // The hierarchical name spells the operation EXOR, whereas the error messages call it XOR.
    EXPECT_EQ(xor_ad.get_hierarchical_name(), "top|a EXOR top|d");
    EXPECT_EQ(or_ad.get_hierarchical_name(), "top|a OR top|d");
}

TEST_F(LogicTest, VhdlGenerateLoop)
{
    NBL_ELEMENT::m_language = 2;
    NBL_WIRE *d = new NBL_WIRE(top, "d", 4);
    NBL_PORT_LOGIC &both = *c & *d;
    NBL_PORT_LOGIC &spread = *c | *b;  // one bit against four: its own signal
    // Equal widths can be written as one VHDL expression. The logical operators for two arrays
    // need equal lengths, so four bits against one must be spread over a loop that drives a
    // separate signal.
    EXPECT_FALSE(both.need_to_create_vhdl_loop());
    EXPECT_TRUE(spread.need_to_create_vhdl_loop());
    std::ostringstream out;
    both.dump_vhdl_for_generate_loop(out, top);
    std::string name = both.get_source_name(true);
    EXPECT_EQ(out.str(), "\tloop0 : FOR i IN 0 TO 3 GENERATE \n\t\t" + name + "(i) <= c(i) AND d(i);\n"
                         "\tEND GENERATE loop0;\n");
    std::ostringstream spread_out;
    spread.dump_vhdl_for_generate_loop(spread_out, top);
    std::string spread_name = spread.get_source_name(true);
    // The loop label counts on from loop0 to loop1, keeping labels unique within top. The index of
    // c follows i, while the one-bit operand stays at b(0) in all four iterations.
    EXPECT_EQ(spread_out.str(), "\tloop1 : FOR i IN 0 TO 3 GENERATE \n\t\t" + spread_name +
                                    "(i) <= c(i) OR b(0);\n\tEND GENERATE loop1;\n");
    // Written inline, a looped gate is its signal.
    EXPECT_EQ(text(spread, top, true), spread_name + "(3 DOWNTO 0)");
    EXPECT_EQ(text(spread, top), spread_name);

    std::ostringstream not_out;
    (!*b).dump_vhdl_for_generate_loop(not_out, top);
    // A gate of one bit gets a plain assignment to element 0, with no loop around it.
    EXPECT_EQ(not_out.str(), "\t" + (!*b).get_source_name(true) + "(0) <= NOT b(0);\n");
}

TEST_F(LogicTest, StructuralNetlist)
{
    top->option_parameters().m_tzl_structural_netlist = "ON";
    NBL_PORT_LOGIC &and_cb = *c & *b;
    NBL_PORT_LOGIC &not_c = !*c;
    // Ranges are paired by position and not by index: result bit 0 takes c[2] and a[6], bit 1
    // takes c[3] and a[7].
    NBL_PORT_LOGIC &xor_range = c->range(3, 2) ^ a->range(7, 6);
    std::ostringstream out;
    and_cb.dump_structural_netlist(out, top);
    not_c.dump_structural_netlist(out, top);
    xor_range.dump_structural_netlist(out, top);
    std::string g = and_cb.get_name(), n = not_c.get_name(), x = xor_range.get_name();
    // One Verilog primitive is written for each result bit, output terminal first, and the one-bit
    // b[0] is repeated in all four AND instances.
    EXPECT_EQ(out.str(), "\tand(" + g + "[0], c[0], b[0]);\n\tand(" + g + "[1], c[1], b[0]);\n" +
                             "\tand(" + g + "[2], c[2], b[0]);\n\tand(" + g + "[3], c[3], b[0]);\n" +
                             "\tnot(" + n + "[0], c[0]);\n\tnot(" + n + "[1], c[1]);\n" +
                             "\tnot(" + n + "[2], c[2]);\n\tnot(" + n + "[3], c[3]);\n" +
                             "\txor(" + x + "[0], c[2], a[6]);\n\txor(" + x + "[1], c[3], a[7]);\n");
    // In structural form the primitives drive a named net, so a reader of the gate refers to that
    // net instead of repeating the expression.
    EXPECT_EQ(text(and_cb, top, true), g + "[3:0]");
    NBL_ELEMENT::m_language = 2;  // structural form is Verilog only
    EXPECT_EQ(text(and_cb, top), "(c(3 DOWNTO 0) AND b)");
}

}  // namespace
