/*
 * Checks prune_optional_wires, which lets readers of automatic wires read the source behind them
 * and makes unread wires, ranges and gates give up their sources. The tests build small netlists
 * under one top generator with the overloaded operators, run the pass and then inspect drivers,
 * driver counts and declare_port. Netlists are built while top is in its rtl body and pruned while
 * it is out of it, so the fixture and its prune helper switch that state in a fixed order.
 */
#include <gtest/gtest.h>

#include "nbl_concat.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "nbl_test_fixtures.h"

namespace {

// Keeps only the messages of type ERROR, in the order read_messages returns them, so an empty
// result still allows other message types.
std::vector<std::string> errors_prune(const NBL_GENERATOR &gen)
{
    std::vector<std::string> out;
    for (auto &m : read_messages(gen))
        if (m.type == "ERROR")
            out.push_back(m.text);
    return out;
}

class PruneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
        top = new TEST_GEN(nullptr, "top", "");
        in = new NBL_PORT_INPUT(top, "in", 8);
        out = new NBL_PORT_OUTPUT(top, "out", 8);
        in->set_port_used();
        top->set_in_rtl_body();
    }
    void TearDown() override
    {
        top->set_out_of_rtl_body();
        // Only top is deleted. The ports, wires and sub-generators are created with top or one of
        // its children as parent, and no test deletes them itself.
        delete top;
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }
    NBL_WIRE *auto_wire(int width) { return new NBL_WIRE(top, "", width); }
    // The pass runs on the given generator, but the body state switched around it is that of top.
    // It is set again afterwards so that a test can go on adding wires and prune once more.
    void prune(NBL_GENERATOR *generator)
    {
        top->set_out_of_rtl_body();
        generator->prune_optional_wires();
        top->set_in_rtl_body();
    }

    TEST_GEN *top;
    NBL_PORT_INPUT *in;
    NBL_PORT_OUTPUT *out;
};

TEST_F(PruneTest, ReadersOfAutomaticWiresReadTheSource)
{
    // The sub-generators and their ports are created outside the body of top; the state is set
    // again before the wires that join them are made.
    top->set_out_of_rtl_body();
    TEST_GEN *source = new TEST_GEN(top, "source", "iname=u1");
    TEST_GEN *sink = new TEST_GEN(top, "sink", "iname=u2");
    source->initialize_param_list();
    sink->initialize_param_list();
    NBL_PORT_OUTPUT *o = new NBL_PORT_OUTPUT(source, "o", 4);
    NBL_PORT_INPUT *i = new NBL_PORT_INPUT(sink, "i", 4);
    NBL_PORT_INPUT *j = new NBL_PORT_INPUT(sink, "j", 4);
    top->set_in_rtl_body();
    NBL_WIRE *w1 = auto_wire(4);
    NBL_WIRE *w2 = auto_wire(4);
    NBL_WIRE *kept = new NBL_WIRE(top, "kept", 4);
    *w1 = *o;
    *w2 = *w1;
    *i = *w2;
    *kept = *o;
    *j = *kept;
    // The readers i and j belong to sink, which therefore gets a pass of its own after the one for
    // top.
    prune(top);
    prune(sink);
    EXPECT_EQ(i->get_driver(), o);     // through two automatic wires
    EXPECT_EQ(j->get_driver(), kept);  // a wire the user named stays
    EXPECT_EQ(kept->get_driver(), o);
    EXPECT_FALSE(w1->declare_port());
    EXPECT_FALSE(w2->declare_port());
    EXPECT_TRUE(kept->declare_port());
    EXPECT_TRUE(errors_prune(*top).empty());

    // Without the option the wires are all declared.
    top->option_parameters().m_tzl_remove_optional_wires = "OFF";
    // The option is looked at when declare_port is called: the answer for w1 turns from false to
    // true without another pass.
    EXPECT_TRUE(w1->declare_port());
}

TEST_F(PruneTest, UnreadWireReleasesItsSourceOnce)
{
    NBL_WIRE *w = auto_wire(8);
    *w = *in;
    // The count is kept on the source and tells how many readers it has, here just w.
    EXPECT_EQ(in->get_driver_count(), 1);
    prune(top);
    EXPECT_EQ(in->get_driver_count(), 0);
    EXPECT_TRUE(w->driver_removal_done());
    EXPECT_EQ(w->get_driver(), in);  // the connection itself stays
    // A second pass must not count the same reader off again, which would take the count below 0.
    prune(top);
    EXPECT_EQ(in->get_driver_count(), 0);

    // An unread range and gate give up their sources too.
    NBL_WIRE *v = new NBL_WIRE(top, "v", 8);
    in->range(3, 0);
    *v & *v;
    // The range reads its source once, while the gate reads v with both operands, which gives 1
    // and 2.
    EXPECT_EQ(in->get_driver_count(), 1);
    EXPECT_EQ(v->get_driver_count(), 2);
    prune(top);
    EXPECT_EQ(in->get_driver_count(), 0);
    EXPECT_EQ(v->get_driver_count(), 0);
}

TEST_F(PruneTest, RangeOfAConstantWireBecomesAConstant)
{
    // Bits 2..1 of 1011 are 0 and 1, giving "01". In the last case bits 1..0 are "11" and the
    // output is four bits wide, so the value is widened with copies of its top bit to "1111", not
    // with zeros.
    struct CASE {
        int high;
        int low;
        int width;
        const char *bits;
    };
    // The wire holds 1011 read from bit 3 down to bit 0 (bit 0 is 1).
    const CASE cases[] = {{3, 0, 4, "1011"}, {2, 1, 2, "01"}, {1, 0, 4, "1111"}};
    for (const auto &k : cases) {
        NBL_WIRE *w = auto_wire(4);
        *w = 11;
        // The subtraction gives the index of the case and so the names o0, o1 and o2, distinct
        // because all three ports live in one top. It works only while k is a reference into the
        // array.
        NBL_PORT_OUTPUT *o = new NBL_PORT_OUTPUT(top, "o" + std::to_string(&k - cases), k.width);
        *o = w->range(k.high, k.low);
        prune(top);
        EXPECT_EQ(o->get_driver(), nullptr) << k.high << ".." << k.low;
        EXPECT_TRUE(o->is_driven_by_constant()) << k.high << ".." << k.low;
        EXPECT_EQ(o->constant_driving_value(), k.bits) << k.high << ".." << k.low;
    }
}

TEST_F(PruneTest, RangeOfAnAutomaticWireReadsTheSource)
{
    NBL_WIRE *w = auto_wire(8);
    *w = *in;
    *out = w->range(7, 0);
    prune(top);
    // The kind of driver is asserted first, because the static_cast below does not check it.
    ASSERT_TRUE(out->get_driver() && out->get_driver()->is_range_port());
    auto *r = static_cast<NBL_PORT_OUTPUT_RANGE *>(out->get_driver());
    EXPECT_EQ(r->get_range_driver(), in);
    EXPECT_EQ(r->get_high_index(), 7);
    EXPECT_EQ(r->get_low_index(), 0);
}

TEST_F(PruneTest, ConcatenationElementsAndGateOperands)
{
    NBL_WIRE *w1 = auto_wire(8);
    NBL_WIRE *w2 = auto_wire(8);
    NBL_WIRE *w3 = auto_wire(8);
    *w1 = *in;
    *w2 = *in;
    *w3 = *in;
    // Ranges of two carrier wires of one source merge once bypassed.
    NBL_PORT_CONCAT &halves = (w1->range(7, 4), w2->range(3, 0));
    // Before the pass the two ranges have different drivers, so they stay separate although 7..4
    // and 3..0 are neighbours. Once both read the same source they become one range, 7..0.
    EXPECT_EQ(halves.get_num_concat_elements(), 2);
    NBL_PORT_CONCAT &whole = ((*w3), (*w3));
    NBL_PORT_LOGIC &gate = *w3 & *w1;
    NBL_PORT_OUTPUT *o2 = new NBL_PORT_OUTPUT(top, "o2", 16);
    NBL_PORT_OUTPUT *o3 = new NBL_PORT_OUTPUT(top, "o3", 8);
    *out = halves;
    *o2 = whole;
    *o3 = gate;
    prune(top);
    ASSERT_EQ(halves.get_num_concat_elements(), 1);
    auto *merged = static_cast<NBL_PORT_OUTPUT_RANGE *>(halves.get_concat_element(0)->get_port());
    EXPECT_EQ(merged->get_range_driver(), in);
    EXPECT_EQ(merged->get_high_index(), 7);
    EXPECT_EQ(merged->get_low_index(), 0);
    // Two full copies of one source are not neighbouring ranges, so this concatenation keeps both
    // elements and its 16 bits.
    EXPECT_EQ(whole.get_concat_element(0)->get_port(), in);
    EXPECT_EQ(whole.get_concat_element(1)->get_port(), in);
    EXPECT_EQ(gate.get_first_operand(), in);
    EXPECT_EQ(gate.get_second_operand(), in);
    EXPECT_FALSE(w3->declare_port());
    EXPECT_TRUE(errors_prune(*top).empty());
}

TEST_F(PruneTest, OneBitGateStaysNamedInVhdl)
{
    struct CASE {
        int language;
        bool bypassed;
    };
    // Both rounds add to the same top, so the language number is part of the port and wire names
    // to keep them apart.
    for (const CASE &k : {CASE{1, true}, CASE{2, false}}) {
        NBL_ELEMENT::m_language = k.language;
        NBL_WIRE *b = new NBL_WIRE(top, "b" + std::to_string(k.language), 1);
        NBL_WIRE *w = auto_wire(1);
        NBL_PORT_LOGIC &g = *b & *b;
        *w = g;
        NBL_PORT_CONCAT &c = ((*w), (*in));
        NBL_PORT_OUTPUT *o = new NBL_PORT_OUTPUT(top, "o" + std::to_string(k.language), 9);
        *o = c;
        prune(top);
        // The comparison is true when the gate itself has become the element. With language 2 it
        // must be false, as the wire stays between the gate and the concatenation.
        EXPECT_EQ(c.get_concat_element(0)->get_port() == &g, k.bypassed) << k.language;
    }
}

TEST_F(PruneTest, AutomaticWireCarryingAGateToSeveralReadersStays)
{
    // carrier (through t) takes a gate to two gates, as a multiplexer node
    // reads its term twice; u takes one to a single gate. Writing the shared
    // gate in both readers would double the text at every level of a tree
    // of such nodes.
    NBL_WIRE *a = new NBL_WIRE(top, "a", 0);
    NBL_WIRE *b = new NBL_WIRE(top, "b", 0);
    NBL_WIRE *t = auto_wire(0);
    NBL_WIRE *u = auto_wire(0);
    NBL_WIRE *carrier = auto_wire(0);
    NBL_PORT_LOGIC &term = *a & *b;
    *t = term;
    *carrier = *t;
    NBL_PORT_LOGIC &single = *a | *b;
    *u = single;
    // The negation is a gate of its own: it is the second operand of left and has carrier as its
    // first operand, which is why the check below goes one step deeper here than for right.
    NBL_PORT_LOGIC &left = *a & !*carrier;
    NBL_PORT_LOGIC &right = *carrier & *b;
    NBL_PORT_LOGIC &other = *u ^ *a;
    NBL_PORT_OUTPUT *o = new NBL_PORT_OUTPUT(top, "o", 0);
    NBL_PORT_OUTPUT *p = new NBL_PORT_OUTPUT(top, "p", 0);
    *o = left | right;
    *p = other;
    prune(top);
    // The two readers keep the shared wire, which now takes the gate
    // directly; t, between them, is bypassed.
    NBL_PORT_LOGIC *negation = static_cast<NBL_PORT_LOGIC *>(left.get_second_operand());
    EXPECT_EQ(negation->get_first_operand(), carrier);
    EXPECT_EQ(right.get_first_operand(), carrier);
    EXPECT_EQ(carrier->get_driver(), &term);
    EXPECT_TRUE(carrier->declare_port());
    EXPECT_FALSE(t->declare_port());
    // A gate read once is still written in its reader.
    EXPECT_EQ(other.get_first_operand(), &single);
    EXPECT_FALSE(u->declare_port());
    EXPECT_TRUE(errors_prune(*top).empty());
}

TEST_F(PruneTest, LoopOfWiresEnds)
{
    // Wires that drive each other have no source to find; the pass must end.
    NBL_WIRE *w1 = auto_wire(8);
    NBL_WIRE *w2 = auto_wire(8);
    *w1 = *w2;
    *w2 = *w1;
    *out = *w1;
    prune(top);
    // The test fixes only that the pass returns and that the output is driven by something other
    // than itself, not which wire of the loop that is.
    EXPECT_NE(out->get_driver(), nullptr);
    EXPECT_NE(out->get_driver(), out);
}

}  // namespace
