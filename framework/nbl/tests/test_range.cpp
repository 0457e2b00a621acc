/*
 * Exercises bit and slice selections on ports and checks which range object comes back, what
 * drives the port afterwards, what text is written and which errors are stored. Each test builds a
 * small tree under a generator named top, opens an rtl body, makes its selections and assignments,
 * and closes the body before most of the checks. Slices that are assigned gather in a
 * concatenation, which becomes the driver of the port they were cut from. Where a selection cannot
 * be cut from the port directly, a generated wire carries the whole value and the range is taken
 * from that wire. Error count and output language are static state, so the fixture resets both
 * around every test.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "nbl_concat.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "nbl_test_fixtures.h"

namespace {

// Keeps only messages of type ERROR, in the order they were stored, so that tests can index them.
// Messages of another type do not shift the positions.
std::vector<std::string> errors_range(const NBL_GENERATOR &gen)
{
    std::vector<std::string> out;
    for (auto &m : read_messages(gen))
        if (m.type == "ERROR")
            out.push_back(m.text);
    return out;
}

// Returns the port as the given writer refers to it. The result depends on the writer: in language
// 1 a child's output s reads as wire_u1_s[7:4] when its parent writes it.
std::string text_range(NBL_PORT &port, NBL_GENERATOR *writer, bool indexed = true)
{
    std::ostringstream out;
    port.dump_port_description(out, writer, indexed, nullptr);
    return out.str();
}

class RangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both values are static and outlive a test, so they are reset here as well as in
        // TearDown. A test that stops early on an ASSERT, or that switches the language, then
        // cannot influence the next one.
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }
};

TEST_F(RangeTest, SelectionFoundAgainAtTheSameLevel)
{
    TEST_GEN top(nullptr, "top", "");
    NBL_PORT_INPUT in(&top, "in", 8);
    NBL_PORT_INPUT grid(&top, "grid", 3, 4);  // 2D width 4: indices count groups of 4 bits
    // A top-level input that is neither marked as used nor given a default posts an error once a
    // selection of it is read, as UnconnectedInputRead shows.
    in.set_port_used();
    top.set_in_rtl_body();
    NBL_PORT_OUTPUT_RANGE &bit = in[3];
    EXPECT_EQ(bit.get_high_index(), 3);
    EXPECT_EQ(bit.get_low_index(), 3);
    EXPECT_EQ(bit.get_width(), 1);
    EXPECT_TRUE(bit.is_std_logic_port());
    EXPECT_EQ(&in[3], &bit);
    EXPECT_EQ(&in.range(3, 3), &bit);
    EXPECT_NE(&in.range(7, 4), &bit);
    // The four requests are in[3] twice, range(3, 3) and range(7, 4), although they yield just two
    // objects.
    EXPECT_EQ(in.get_driver_count(), 4);  // every request counts, new or found again
    EXPECT_EQ(bit.get_range_driver(), &in);
    // With a start position of 0, rfind can match at the beginning only, so this is a starts-with
    // test. The rest of the key is left open.
    EXPECT_EQ(bit.get_key().rfind("RNG;PORT;in;GNRTR;top;", 0), 0u) << bit.get_key();

    // Element indices of a two-dimensional port become bit indices.
    EXPECT_EQ(grid.range(1, 0).get_high_index(), 7);
    EXPECT_EQ(grid.range(1, 0).get_low_index(), 0);
    // With groups of 4 bits, index i covers bits 4*i+3 down to 4*i, so 2 gives 11..8. For range(1,
    // 0) the high end is the top of group 1, bit 7, and the low end is the bottom of group 0, bit
    // 0.
    EXPECT_EQ(grid[2].get_high_index(), 11);
    EXPECT_EQ(grid[2].get_low_index(), 8);
    top.set_out_of_rtl_body();

    // Another level makes another range of the same bits.
    TEST_GEN *sub = new TEST_GEN(&top, "sub", "iname=u1");
    sub->initialize_param_list();
    NBL_PORT_OUTPUT *sout = new NBL_PORT_OUTPUT(sub, "sout", 8);
    // The level is the generator whose rtl body is open at the time of the request. The same
    // expression is therefore evaluated once with top open and once with sub open, and each body
    // is closed before the next one opens.
    top.set_in_rtl_body();
    NBL_PORT_OUTPUT_RANGE &from_top = (*sout)[3];
    top.set_out_of_rtl_body();
    sub->set_in_rtl_body();
    NBL_PORT_OUTPUT_RANGE &from_sub = (*sout)[3];
    sub->set_out_of_rtl_body();
    EXPECT_NE(&from_top, &from_sub);
    EXPECT_TRUE(errors_range(top).empty());
}

TEST_F(RangeTest, IllegalIndices)
{
    TEST_GEN top(nullptr, "top", "");
    NBL_WIRE *x = new NBL_WIRE(&top, "x", 8);
    top.set_in_rtl_body();
    // The bits of an 8-bit wire are 7..0, so 8 is one past the top.
    NBL_PORT_OUTPUT_RANGE &past = x->range(8, 0);
    // Both indices exist in the wire; only their order is wrong, which has an error text of its
    // own.
    NBL_PORT_OUTPUT_RANGE &reversed = x->range(2, 5);
    top.set_out_of_rtl_body();
    EXPECT_EQ(past.get_range_driver(), x);  // still a range, so rtl_body goes on
    EXPECT_EQ(reversed.get_range_driver(), x);
    auto e = errors_range(top);
    // One error for each bad selection, stored in the order in which the selections were made.
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0], "NBL_INTERNAL_ERROR: Port top|x is of width 8 but the range indices are (8, 0) CAUSE : The "
                    "range indices are illegal, either the higher index is more than the width of the port or "
                    "the lower index is less than 0.");
    EXPECT_EQ(e[1], "NBL_INTERNAL_ERROR: Range operation on port top|x has illegal range indices, high index is "
                    "2 but low index is 5 CAUSE : The higher index of the port is less than the lower index.");
}

TEST_F(RangeTest, SlicesOfAnOutputMakeOneConcatenation)
{
    TEST_GEN top(nullptr, "top", "");
    NBL_PORT_INPUT a(&top, "a", 4);
    NBL_PORT_INPUT b(&top, "b", 4);
    NBL_PORT_OUTPUT out(&top, "out", 8);
    a.set_port_used();
    b.set_port_used();
    top.set_in_rtl_body();
    // The low half is assigned first, yet the concatenation is ordered by bit position and not by
    // time: b covers 7..4 and so becomes element 0.
    out.range(3, 0) = a;
    out.range(7, 4) = b;
    top.set_out_of_rtl_body();
    EXPECT_TRUE(errors_range(top).empty());
    ASSERT_NE(out.get_driver(), nullptr);
    // The static_cast below does no check of its own, so the test has to stop here if the driver
    // is anything but a concatenation.
    ASSERT_TRUE(out.get_driver()->is_concat_port());
    NBL_PORT_CONCAT *concat = static_cast<NBL_PORT_CONCAT *>(out.get_driver());
    ASSERT_EQ(concat->get_num_concat_elements(), 2);
    EXPECT_EQ(concat->get_concat_element(0)->get_port(), &b);  // most significant first
    EXPECT_EQ(concat->get_concat_element(1)->get_port(), &a);
    EXPECT_EQ(text_range(*concat, &top), "{b, a}");
    // Assigning its slices is enough to mark the output as used; set_port_used is not called on
    // it.
    EXPECT_TRUE(out.check_is_used_flag());
    EXPECT_EQ(a.get_driver_count(), 1);
}

TEST_F(RangeTest, LeftHandSideRules)
{
    TEST_GEN top(nullptr, "top", "");
    NBL_PORT_INPUT in(&top, "in", 8);
    NBL_PORT_INPUT a(&top, "a", 4);
    a.set_port_used();
    TEST_GEN *sub = new TEST_GEN(&top, "sub", "iname=u1");
    sub->initialize_param_list();
    NBL_PORT_INPUT *sin = new NBL_PORT_INPUT(sub, "sin", 8);
    top.set_in_rtl_body();
    in.range(3, 0) = a;      // an input of self cannot be driven
    // Together with the three single bits below, this drives 7..4, 2, 1 and 0. Bit 3 stays open,
    // and the later checks depend on that gap.
    sin->range(7, 4) = a;    // an input of a sub-design can, bit by bit
    (*sin)[0] = 1;
    (*sin)[1] = 0;
    (*sin)[2] = a[0];
    top.set_out_of_rtl_body();
    // A refused assignment leaves nothing behind, not even an empty concatenation.
    EXPECT_EQ(in.get_driver(), nullptr);
    ASSERT_NE(sin->get_driver(), nullptr);
    NBL_PORT_CONCAT *concat = static_cast<NBL_PORT_CONCAT *>(sin->get_driver());
    // One element for the slice 7..4 and one each for bits 2, 1 and 0. The open bit 3 has no
    // element.
    EXPECT_EQ(concat->get_num_concat_elements(), 4);
    // The arguments are low, then high, the reverse of range(high, low).
    EXPECT_TRUE(sin->check_if_driven_at_bits(4, 7));
    EXPECT_FALSE(sin->check_if_driven_at_bits(3, 3));
    // The port belongs to sub, but the connection was made in the body of top, and that is the
    // level recorded.
    EXPECT_EQ(sin->get_connection_level(), &top);
    auto e = errors_range(top);
    ASSERT_EQ(e.size(), 1u);
    // The range object's own name ends in a part that is not compared, so the message is checked
    // in two pieces: its start and the text after the name.
    EXPECT_EQ(e[0].rfind("NBL_INTERNAL_ERROR: Range object top|in|range--", 0), 0u) << e[0];
    EXPECT_NE(e[0].find(" is being assigned top|a, but the range object can't be used on LHS in this connection "
                        "level top CAUSE : An attempt was made to use a source port as a sink."),
              std::string::npos)
        << e[0];

    // The bit not driven is reported when the concatenation is written.
    std::ostringstream out;
    // Here sin is passed as the port being driven, and the message about the gap names it.
    // text_range passes null in this place.
    concat->dump_port_description(out, &top, false, sin);
    // Highest bits come first: a for 7..4, a[0] for bit 2, then the constants 0 for bit 1 and 1
    // for bit 0. Nothing in the text stands for bit 3, so the posted error is what reveals it.
    EXPECT_EQ(out.str(), "{a, a[0], 1'b0, 1'b1}");
    // Reads the whole list again, so the earlier error is still at index 0 and the new one follows
    // it.
    e = errors_range(top);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1].rfind("NBL_INTERNAL_ERROR: Port object top|sub inst u1|sin has bits in the range 3 to 3 "
                         "unassigned.",
                         0),
              0u)
        << e[1];
}

TEST_F(RangeTest, RangeOfARangeDrivesTheUnderlyingBits)
{
    TEST_GEN top(nullptr, "top", "");
    NBL_PORT_INPUT a(&top, "a", 2);
    NBL_PORT_OUTPUT x(&top, "x", 8);
    NBL_PORT_OUTPUT y(&top, "y", 8);
    a.set_port_used();
    top.set_in_rtl_body();
    NBL_PORT_OUTPUT_RANGE &upper = x.range(7, 4);
    // Indices into a range count from its own low bit: 4 + 1 = 5 and 4 + 0 = 4.
    upper.range(1, 0) = a;             // bits 5..4 of x
    // The offsets add up at every step: range(7, 4) starts at bit 4, range(3, 2) of that starts at
    // 4 + 2 = 6, and [1] of that is 6 + 1 = 7.
    y.range(7, 4).range(3, 2)[1] = 1;  // bit 7 of y, two levels down
    top.set_out_of_rtl_body();
    EXPECT_TRUE(errors_range(top).empty());
    ASSERT_TRUE(x.get_driver() && x.get_driver()->is_concat_port());
    NBL_PORT_CONCAT *cx = static_cast<NBL_PORT_CONCAT *>(x.get_driver());
    // Only bits that were assigned get an element. The remaining six bits of x are simply absent
    // until the concatenation is written.
    ASSERT_EQ(cx->get_num_concat_elements(), 1);
    EXPECT_EQ(cx->get_concat_element(0)->get_high(), 5);
    EXPECT_EQ(cx->get_concat_element(0)->get_low(), 4);
    ASSERT_TRUE(y.get_driver() && y.get_driver()->is_concat_port());
    NBL_PORT_CONCAT *cy = static_cast<NBL_PORT_CONCAT *>(y.get_driver());
    ASSERT_EQ(cy->get_num_concat_elements(), 1);
    EXPECT_EQ(cy->get_concat_element(0)->get_high(), 7);
    EXPECT_EQ(cy->get_concat_element(0)->get_low(), 7);
    EXPECT_EQ(upper.get_driver(), nullptr);  // a range is never a driven port itself

    // Bits 2..1 counted from bit 4 are bits 6..5 of x. The text names x directly, not a range of a
    // range.
    NBL_PORT_OUTPUT_RANGE &inner = upper.range(2, 1);
    EXPECT_EQ(text_range(inner, &top), "x[6:5]");
    // The range object stays the same; the language is looked up when the text is written, not
    // when the range is made.
    NBL_ELEMENT::m_language = 2;
    EXPECT_EQ(text_range(inner, &top), "x(6 DOWNTO 5)");
}

TEST_F(RangeTest, ConstantsOnRanges)
{
    TEST_GEN top(nullptr, "top", "");
    NBL_PORT_OUTPUT out(&top, "out", 8);
    top.set_in_rtl_body();
    // Two bits hold 0 to 3, so 5 is refused. It leaves no element behind, and the next line can
    // drive the same bits without a clash.
    out.range(1, 0) = 5;  // too wide
    out.range(1, 0) = 1;
    // Binary 11111 is 31, while the four bits 7..4 hold at most 15.
    MLIB_UINTEGER wide(0x1F, 5);
    out.range(7, 4) = wide;  // five bits into four
    top.set_out_of_rtl_body();
    auto e = errors_range(top);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].rfind("NBL_INTERNAL_ERROR: Range object top|out|range--", 0), 0u);
    EXPECT_NE(e[0].find(" of width 2 is being assigned a constant value of 5 which is illegal. CAUSE : An illegal "
                        "value exists for a constant wire or bus.  The value must be: 0 to 2^width - 1."),
              std::string::npos)
        << e[0];
    // The value of an MLIB_UINTEGER appears in hexadecimal: 1F, not 31.
    EXPECT_NE(e[1].find(" of width 4 is being assigned a constant value of 1F which is illegal."), std::string::npos)
        << e[1];
    ASSERT_TRUE(out.get_driver() && out.get_driver()->is_concat_port());
    NBL_PORT_CONCAT *concat = static_cast<NBL_PORT_CONCAT *>(out.get_driver());
    // Of the three assignments only the value 1 on bits 1..0 was accepted, so there is one
    // element.
    ASSERT_EQ(concat->get_num_concat_elements(), 1);
    // A constant reaches the concatenation through a holder port as wide as the slice. The value 1
    // on two bits therefore reads back as 01, with its leading zero.
    NBL_PORT *holder = concat->get_concat_element(0)->get_port();
    EXPECT_EQ(holder->get_width(), 2);
    EXPECT_TRUE(holder->is_driven_by_constant());
    EXPECT_EQ(holder->constant_driving_value(), "01");
}

TEST_F(RangeTest, ConstantSliceWithoutBitsIsRefused)
{
    // A reversed range assigned a constant must not build a holder of
    // negative width.
    TEST_GEN top(nullptr, "top", "");
    NBL_PORT_OUTPUT out(&top, "out", 8);
    top.set_in_rtl_body();
    // Counting bits as high - low + 1 would give 2 - 5 + 1 = -2 here.
    NBL_PORT_OUTPUT_RANGE &reversed = out.range(2, 5);
    reversed = 1;
    top.set_out_of_rtl_body();
    EXPECT_EQ(out.get_driver(), nullptr);
    auto e = errors_range(top);
    // The first error comes from making the reversed range and has the form checked in
    // IllegalIndices. The second comes from assigning the constant to it.
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1].rfind("NBL_INTERNAL_ERROR: Port top|out of width 8 is being made an assignment of constant value "
                         "1 in the range 2 to 5 CAUSE : An attempt was made to assign a bit that is not there in the "
                         "port.",
                         0),
              0u)
        << e[1];
}

TEST_F(RangeTest, CarriedSelections)
{
    TEST_GEN top(nullptr, "top", "");
    NBL_PORT_INPUT a(&top, "a", 4);
    NBL_PORT_INPUT b(&top, "b", 4);
    // Declared with width 0 and then driven by a one-bit range, which posts no error.
    NBL_PORT_OUTPUT q(&top, "q", 0);
    a.set_port_used();
    b.set_port_used();
    top.set_in_rtl_body();
    NBL_PORT_LOGIC &both = a & b;
    // A bit of an expression is not cut from the expression itself. The selection makes a wire,
    // drives it with all 4 bits of a & b, and takes bit 0 of that wire.
    NBL_PORT_OUTPUT_RANGE &bit0 = both[0];
    q = bit0;
    top.set_out_of_rtl_body();
    EXPECT_TRUE(errors_range(top).empty());
    // For a plain port get_range_driver returns the port itself; here it returns the wire made for
    // the selection.
    NBL_PORT *carrier = bit0.get_range_driver();
    ASSERT_NE(carrier, nullptr);
    EXPECT_TRUE(carrier->is_wire());
    EXPECT_TRUE(NBL_GENERATOR::is_auto_generated_wire_name(carrier->get_name()));
    EXPECT_EQ(carrier->get_driver(), &both);
    EXPECT_EQ(carrier->get_width(), 4);
    // The whole of q is assigned, not a slice of it, so the range drives it directly and no
    // concatenation is made.
    EXPECT_EQ(q.get_driver(), &bit0);
}

TEST_F(RangeTest, UnconnectedInputRead)
{
    TEST_GEN top(nullptr, "top", "");
    NBL_PORT_INPUT in(&top, "in", 4);        // neither connected nor defaulted
    NBL_PORT_INPUT soft(&top, "soft", 4);
    // With a default, an unconnected input acts as a constant source, so reading soft[3] posts
    // nothing and only the read of in is reported.
    soft.set_default_port_value(1);
    NBL_WIRE *w = new NBL_WIRE(&top, "w", 2);
    NBL_WIRE *v = new NBL_WIRE(&top, "v", 1);
    top.set_in_rtl_body();
    *w = in.range(1, 0);
    *v = soft[3];
    top.set_out_of_rtl_body();
    EXPECT_TRUE(soft.is_a_constant_wire());
    auto e = errors_range(top);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_NE(e[0].find(" of input port top|in is being used, but the input port is not connected and has no "
                        "default. CAUSE : An attempt was made to use an unconnected input port."),
              std::string::npos)
        << e[0];
}

TEST_F(RangeTest, SelectionsAcrossArraySlices)
{
    TEST_GEN top(nullptr, "top", "");
    // The last argument is the number of slices. Seen from top, an 8-bit port of this array is 4 *
    // 8 = 32 bits wide, which makes 31 its highest index.
    TEST_GEN *arr = new TEST_GEN(&top, "arr", "iname=a1", 4);
    arr->initialize_param_list();
    NBL_PORT_OUTPUT *q = new NBL_PORT_OUTPUT(arr, "q", 8);      // 8 bits per slice
    NBL_PORT_INPUT *sin = new NBL_PORT_INPUT(arr, "sin", 8);
    NBL_PORT_INPUT *named = new NBL_PORT_INPUT(arr, "named", 8);
    NBL_WIRE *user = new NBL_WIRE(&top, "user", 8);
    NBL_WIRE *nibble = new NBL_WIRE(&top, "nibble", 4);
    NBL_WIRE *sink = new NBL_WIRE(&top, "sink", 4);
    // Whole slices only: bits 15..8 are slice 1, bits 11..4 straddle two.
    EXPECT_TRUE(q->check_range_for_arrays(15, 8));
    EXPECT_TRUE(q->check_range_for_arrays(31, 0));
    EXPECT_FALSE(q->check_range_for_arrays(11, 4));
    // These bits lie within one slice but cover only half of it. Both ends have to fall on slice
    // borders.
    EXPECT_FALSE(q->check_range_for_arrays(7, 4));

    top.set_in_rtl_body();
    NBL_PORT_OUTPUT_RANGE &whole = q->range(7, 0);
    // A range of whole slices is cut from the port itself, with no wire in between.
    EXPECT_EQ(whole.get_range_driver(), q);
    // Part of a slice's output is read through a wire that carries it all.
    NBL_PORT_OUTPUT_RANGE &part = q->range(5, 4);
    NBL_PORT *carrier = part.get_range_driver();
    ASSERT_TRUE(carrier && carrier->is_wire());
    EXPECT_EQ(carrier->get_driver(), q);
    // The wire belongs to top, where the selection was made, and not to arr, which owns q.
    EXPECT_EQ(carrier->get_parent(), &top);
    // Part of a slice's input is driven through a wire that drives it all,
    // made once and then found again.
    NBL_PORT_OUTPUT_RANGE &low = sin->range(3, 0);
    // The selection alone has already made the wire the driver of sin, before anything is assigned
    // to low.
    ASSERT_TRUE(sin->get_driver() && sin->get_driver()->is_wire());
    EXPECT_EQ(low.get_range_driver(), sin->get_driver());
    NBL_PORT_OUTPUT_RANGE &high = sin->range(7, 4);
    EXPECT_EQ(high.get_range_driver(), sin->get_driver());
    low = *nibble;
    // An input driven by a wire the user named cannot carry a selection.
    *named = *user;
    NBL_PORT_OUTPUT_RANGE &lost = named->range(3, 0);
    // A range without a range driver is still an object that can be assigned and read, but it
    // writes as empty text.
    EXPECT_EQ(lost.get_range_driver(), nullptr);
    lost = *nibble;  // goes nowhere, and says nothing more
    *sink = lost;
    top.set_out_of_rtl_body();
    EXPECT_EQ(text_range(lost, &top), "");
    auto e = errors_range(top);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0], "NBL_INTERNAL_ERROR: Range operation is being performed on " + named->get_hierarchical_name() +
                    " but the range operation is illegal, as either the indices are illegal or the parent of the "
                    "port is a heterogeneous array. CAUSE : The range object has illegal indices for the array "
                    "object. When a range operation is being performed on a port of an array object, the range "
                    "indices should not start in the middle of one slice's port and end at the middle of another "
                    "slice's port, that is, the range indices should be a multiple of the port width of a slice. "
                    "Range operations cannot be performed on ports of heterogeneous arrays.");

    // Ports that differ between slices are never selected on the array.
    arr->set_as_master_array();
    arr->set_as_heterogeneous_array();
    q->set_as_heterogeneous_port();
    // Bits 7..0 are exactly one slice and passed as a selection earlier in this test. The
    // heterogeneous marking alone turns the answer to false, so it has to come after the other
    // checks.
    EXPECT_FALSE(q->check_range_for_arrays(7, 0));
    e = errors_range(top);
    // The error about named is still stored, so the newest message is taken from the end of the
    // list.
    EXPECT_EQ(e.back(), "NBL_INTERNAL_ERROR: Heterogeneous port " + q->get_hierarchical_name() +
                            " is being assigned on the array parent object. CAUSE : Ports of heterogeneous arrays "
                            "(arrays with different parameters assigned to different slices) cannot be assigned on "
                            "the parent array object. If such arrays have different widths on the different slices, "
                            "they can be assigned only on the individual slices.");
}

struct RANGE_TEXT {
    int language;
    int high;
    int low;
    const char *own;        // the writer is the port's generator
    const char *from_top;   // a sub-design's output read by its parent
};

TEST_F(RangeTest, TextInEveryLanguage)
{
    // Languages 1 and 2 shorten a one-bit range to a single index, while language 0 keeps both, as
    // in x[3..3]. Language 0 also names the child's output as u1.s, where the others read it
    // through a wire called wire_u1_s.
    const RANGE_TEXT cases[] = {
        {1, 7, 4, "x[7:4]", "wire_u1_s[7:4]"},
        {1, 3, 3, "x[3]", "wire_u1_s[3]"},
        {2, 7, 4, "x(7 DOWNTO 4)", "wire_u1_s(7 DOWNTO 4)"},
        {2, 3, 3, "x(3)", "wire_u1_s(3)"},
        {0, 7, 4, "x[7..4]", "u1.s[7..4]"},
        {0, 3, 3, "x[3..3]", "u1.s[3..3]"},
    };
    for (const auto &c : cases) {
        // Set before the generators are built. Each row makes a new tree, so no range or name from
        // one language carries over into the next.
        NBL_ELEMENT::m_language = c.language;
        TEST_GEN top(nullptr, "top", "");
        NBL_WIRE *x = new NBL_WIRE(&top, "x", 8);
        TEST_GEN *sub = new TEST_GEN(&top, "sub", "iname=u1");
        sub->initialize_param_list();
        NBL_PORT_OUTPUT *s = new NBL_PORT_OUTPUT(sub, "s", 8);
        top.set_in_rtl_body();
        NBL_PORT_OUTPUT_RANGE &own = x->range(c.high, c.low);
        NBL_PORT_OUTPUT_RANGE &read = s->range(c.high, c.low);
        top.set_out_of_rtl_body();
        EXPECT_EQ(text_range(own, &top), c.own) << c.language;
        EXPECT_EQ(text_range(read, &top), c.from_top) << c.language;
        // Unlike the dumped text, the hierarchical name has the same form in all three languages.
        EXPECT_EQ(own.get_hierarchical_name(), "top|x|range--" + own.get_name());
    }
}

}  // namespace
