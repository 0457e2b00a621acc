/*
 * Builds port concatenations in two ways, with the overloaded comma operator and with
 * slice-by-slice make_connection calls, and compares the elements, messages and printed text with
 * fixed expectations. The fixture gives every test a new top generator with six wires and enters
 * its rtl body, because a concat made outside it is reported as an error. Layouts, errors and
 * texts are read back as strings through three small helpers, so that most tests are tables of
 * cases. The error count and the output language are static, so both are reset around every test.
 * The last test compares structures held by different generators.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "nbl_concat.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "nbl_test_fixtures.h"

namespace {

// Keeps the order in which the messages are read, which the tests rely on when they index the
// result. It reads what the generator has gathered so far, so a table of cases sharing one
// generator has to compare sizes before and after.
std::vector<std::string> errors_concat(const NBL_GENERATOR &gen)
{
    std::vector<std::string> out;
    for (auto &m : read_messages(gen))
        if (m.type == "ERROR")
            out.push_back(m.text);
    return out;
}

// "port high..low" for each element, most significant first.
std::string layout(NBL_PORT_CONCAT &concat)
{
    std::string out;
    // Element 0 is the most significant one, so counting up writes the string from the top bit
    // down.
    for (int i = 0; i < concat.get_num_concat_elements(); ++i) {
        NBL_SUBCONCAT *e = concat.get_concat_element(i);
        NBL_PORT *p = e->get_port();
        std::string name = p->get_name();
        // The cast below is valid only for a range port, hence the test first. A range is named
        // after the port it reads plus its source bits, a constant by its quoted bits, such as
        // '110' for 6, and other ports by their plain name.
        if (p->is_range_port()) {
            auto *r = static_cast<NBL_PORT_OUTPUT_RANGE *>(p);
            name = r->get_range_driver()->get_name() + "[" + std::to_string(r->get_high_index()) + ":" +
                   std::to_string(r->get_low_index()) + "]";
        } else if (p->is_driven_by_constant()) {
            name = "'" + p->constant_driving_value() + "'";
        }
        if (!out.empty())
            out += " ";
        // These are positions inside the concat, not bits of the source: x[5:4] followed by x[3:2]
        // and the two-bit c reads "x[5:2]@5..2 c@1..0".
        out += name + "@" + std::to_string(e->get_high()) + ".." + std::to_string(e->get_low());
    }
    return out;
}

// The writer is the generator in whose text the port is read. Pass the driven port when the concat
// drives one: bits that no element covers are then filled from that port's default value. With
// null there is no such port to ask.
std::string text_concat(NBL_PORT &port, NBL_GENERATOR *writer, NBL_PORT *driven = nullptr)
{
    std::ostringstream out;
    port.dump_port_description(out, writer, false, driven);
    return out.str();
}

class ConcatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        // The language selects the syntax of the printed text: 1 gives Verilog, 2 VHDL, and 0 the
        // form with [3..0] ranges.
        NBL_ELEMENT::m_language = 1;
        top = new TEST_GEN(nullptr, "top", "");
        a = new NBL_WIRE(top, "a", 4);
        b = new NBL_WIRE(top, "b", 3);
        c = new NBL_WIRE(top, "c", 2);
        d = new NBL_WIRE(top, "d", 1);
        // Width 0 makes a plain scalar, unlike d, which is a bus of one bit. In a concat the
        // scalar still takes one bit, so s and b together are 4 wide.
        s = new NBL_WIRE(top, "s", 0);
        x = new NBL_WIRE(top, "x", 8);
        top->set_in_rtl_body();
    }
    void TearDown() override
    {
        // Mirrors SetUp, so a test that steps out of the body to create ports has to step back in
        // before it ends.
        top->set_out_of_rtl_body();
        delete top;
        NBL_MSG_HANDLER::reset_error_count();
        // Runs also after a failed ASSERT has left a test early, so a language set in the middle
        // of a table does not leak into the next test.
        NBL_ELEMENT::m_language = 1;
    }

public:
    TEST_GEN *top;
    NBL_WIRE *a, *b, *c, *d, *s, *x;
};

TEST_F(ConcatTest, CommaOperatorsBuildMostSignificantFirst)
{
    struct CASE {
        const char *name;
        // The lambdas capture nothing and so convert to plain function pointers; the fixture comes
        // in as an argument. The comma calls the overloaded operator, which returns a reference to
        // the new concat, and the ampersand in front takes its address.
        NBL_PORT_CONCAT *(*build)(ConcatTest &);
        int width;
        const char *layout;
    };
    // Neighbours merge when they read adjacent, descending bits of one port: x[7:4], x[3:0]
    // becomes x[7:0], while the reverse order stays as two elements. A third operand goes below
    // the concat on its left. Two concats are the exception, as the right one lands on top: c and
    // d take bits 9..7, a and b bits 6..0. A constant is as wide as its value needs, so 6 adds
    // three bits and 0 still adds one.
    const CASE cases[] = {
        {"a, b", [](ConcatTest &t) { return &((*t.a), (*t.b)); }, 7, "a@6..3 b@2..0"},
        {"scalar, b", [](ConcatTest &t) { return &((*t.s), (*t.b)); }, 4, "s@3..3 b@2..0"},
        {"a, b, c", [](ConcatTest &t) { return &((*t.a), (*t.b), (*t.c)); }, 9, "a@8..5 b@4..2 c@1..0"},
        {"x[7:4], x[3:0] merge", [](ConcatTest &t) { return &(t.x->range(7, 4), t.x->range(3, 0)); }, 8, "x[7:0]@7..0"},
        {"x[3:0], x[7:4] do not", [](ConcatTest &t) { return &(t.x->range(3, 0), t.x->range(7, 4)); }, 8,
         "x[3:0]@7..4 x[7:4]@3..0"},
        {"(a, x[3:2]), x[1:0] merge at the low end",
         [](ConcatTest &t) { return &((*t.a), t.x->range(3, 2), t.x->range(1, 0)); }, 8, "a@7..4 x[3:0]@3..0"},
        {"x[5:4], (x[3:2], c) merge at the high end",
         [](ConcatTest &t) { return &(t.x->range(5, 4), (t.x->range(3, 2), *t.c)); }, 6, "x[5:2]@5..2 c@1..0"},
        {"(a, b), (c, d) puts the right operand above",
         [](ConcatTest &t) { return &(((*t.a), (*t.b)), ((*t.c), (*t.d))); }, 10, "c@9..8 d@7..7 a@6..3 b@2..0"},
        {"a, 6 adds a 3-bit constant", [](ConcatTest &t) { return &((*t.a), 6); }, 7, "a@6..3 '110'@2..0"},
        {"a, 0 adds one bit", [](ConcatTest &t) { return &((*t.a), 0); }, 5, "a@4..1 '0'@0..0"},
        {"(a, b), 1 adds at the low end", [](ConcatTest &t) { return &(((*t.a), (*t.b)), 1); }, 8,
         "a@7..4 b@3..1 '1'@0..0"},
    };
    for (const auto &k : cases) {
        NBL_PORT_CONCAT *concat = k.build(*this);
        EXPECT_EQ(concat->get_width(), k.width) << k.name;
        EXPECT_EQ(layout(*concat), k.layout) << k.name;
    }
    // The streamed part is evaluated only when the check fails, so index 0 is not read from an
    // empty list.
    EXPECT_TRUE(errors_concat(*top).empty()) << errors_concat(*top)[0];
}

TEST_F(ConcatTest, OperandsAreMarkedAndChecked)
{
    top->set_out_of_rtl_body();
    NBL_PORT_INPUT &in = *new NBL_PORT_INPUT(top, "in", 2);     // neither connected nor defaulted
    NBL_PORT_OUTPUT &out = *new NBL_PORT_OUTPUT(top, "out", 2);  // an output of self cannot be read
    NBL_PORT_INPUT &soft = *new NBL_PORT_INPUT(top, "soft", 1);
    // The default is what makes this input acceptable as an operand without a connection; using it
    // turns it into a constant wire, and no error is expected for it.
    soft.set_default_port_value(0);
    top->set_in_rtl_body();
    NBL_PORT_CONCAT &fine = ((*a), (*b));
    EXPECT_EQ(fine.get_connection_level(), top);
    EXPECT_EQ(a->get_driver_count(), 1);
    EXPECT_EQ(b->get_driver_count(), 1);
    (soft, *a);
    EXPECT_TRUE(soft.is_a_constant_wire());
    (in, *a);
    // A refused operation still returns a concat object, so the reference can be bound; its null
    // connection level is what tells it apart from a good one.
    NBL_PORT_CONCAT &refused = (out, *b);
    EXPECT_EQ(refused.get_connection_level(), nullptr);
    EXPECT_EQ(b->get_driver_count(), 1);  // no marks on a refused operator
    top->set_out_of_rtl_body();
    (*a, *b);
    top->set_in_rtl_body();
    auto e = errors_concat(*top);
    // One error each for the unconnected input, the output and the concat outside the body, in
    // that order. ASSERT stops here on another count, so the indexing below stays in range.
    ASSERT_EQ(e.size(), 3u);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // message begins with this text, whatever follows.
    EXPECT_EQ(e[0].rfind("NBL_INTERNAL_ERROR: Input port top|in is being used in concat operation with top|a but "
                         "the input port has no default value and has not been connected.",
                         0),
              0u)
        << e[0];
    EXPECT_EQ(e[1].rfind("NBL_INTERNAL_ERROR: Concat operation cannot be performed on port top|out with top|b, as "
                         "port cannot appear in the RHS at the level top CAUSE : The concat operation cannot be "
                         "performed on the operand in the RHS.",
                         0),
              0u)
        << e[1];
    EXPECT_EQ(e[2], "NBL_INTERNAL_ERROR: Concat operation between top|a and top|b is being done outside of "
                    "rtl_body. CAUSE : An attempt has been made to make port connections outside of the rtl_body. "
                    "ACTION : Make port connections inside rtl_body only.");
    EXPECT_EQ(fine.get_hierarchical_name(), "CONCAT (top|a , top|b , )");
}

// One connection of a case: bits high down to low of the driven port, both included, and the wire
// that feeds them. The source is a member pointer, resolved against the running fixture with
// this->*.
struct SLICE {
    int high;
    int low;
    NBL_WIRE *ConcatTest::*source;
};

TEST_F(ConcatTest, SliceWiseConnections)
{
    struct CASE {
        const char *name;
        std::vector<SLICE> slices;
        const char *layout;
        const char *error;  // the last error, empty when none
    };
    // Slices are applied in the order listed. A slice that touches any assigned bit is refused
    // whole: 5..2 crosses both halves, and the layout stays as it was. A source narrower than its
    // slice is repeated to fill it, so the one-bit d over 7..4 gives four elements and the two-bit
    // c over 3..0 gives two. Bits 9..8 do not exist in a port of width 8, so that port ends up
    // with no driver at all.
    const CASE cases[] = {
        {"two halves", {{3, 0, &ConcatTest::a}, {7, 4, &ConcatTest::a}}, "a@7..4 a@3..0", ""},
        {"overlap refused",
         {{7, 4, &ConcatTest::a}, {3, 0, &ConcatTest::a}, {5, 2, &ConcatTest::a}},
         "a@7..4 a@3..0",
         "NBL_INTERNAL_ERROR: The source port top|p already has one or more bits in the range 5 to 2 assigned. "
         "CAUSE : The port range was already assigned a value. The new value can not be reassigned."},
        {"single bit on a single bit", {{4, 4, &ConcatTest::d}, {4, 4, &ConcatTest::d}}, "d@4..4",
         "NBL_INTERNAL_ERROR: The source port top|p already has one or more bits in the range 4 to 4 assigned. "
         "CAUSE : The port range was already assigned a value. The new value can not be reassigned."},
        {"missing bits", {{9, 8, &ConcatTest::c}}, "",
         "NBL_INTERNAL_ERROR: Port top|p of width 8 is being made an assignment of top|c in the range 9 to 8 "
         "CAUSE : An attempt was made to assign a bit that is not there in the port."},
        {"narrow source repeated", {{7, 4, &ConcatTest::d}, {3, 0, &ConcatTest::c}},
         "d@7..7 d@6..6 d@5..5 d@4..4 c@3..2 c@1..0", ""},
        {"gap filled in the middle", {{7, 6, &ConcatTest::c}, {1, 0, &ConcatTest::c}, {5, 2, &ConcatTest::a}},
         "c@7..6 a@5..2 c@1..0", ""},
    };
    for (const auto &k : cases) {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_WIRE *p = new NBL_WIRE(top, "p", 8);
        // The cases share top and its messages, so a case is judged by how many errors it adds.
        size_t before = errors_concat(*top).size();
        for (const auto &slice : k.slices)
            p->make_connection(*(this->*slice.source), slice.high, slice.low, top, true);
        auto e = errors_concat(*top);
        if (*k.error) {
            ASSERT_GT(e.size(), before) << k.name;
            EXPECT_EQ(e.back(), k.error) << k.name;
        } else {
            EXPECT_EQ(e.size(), before) << k.name << ": " << e.back();
        }
        if (!*k.layout) {
            EXPECT_EQ(p->get_driver(), nullptr) << k.name;
        } else {
            ASSERT_TRUE(p->get_driver() && p->get_driver()->is_concat_port()) << k.name;
            EXPECT_EQ(layout(*static_cast<NBL_PORT_CONCAT *>(p->get_driver())), k.layout) << k.name;
        }
        // The case number comes from the address of k inside the array, so the loop variable has
        // to stay a reference.
        p->change_name("done" + std::to_string(&k - cases));  // the next case gets a fresh "p"
    }
}

TEST_F(ConcatTest, SlicesOfOnePortMergeAcrossAGap)
{
    NBL_WIRE *y = new NBL_WIRE(top, "y", 8);
    NBL_WIRE *p = new NBL_WIRE(top, "p", 6);
    // The first two slices leave bits 3..2 open, and y[7:6] and y[3:2] do not touch, so two
    // elements remain. y[5:4] then fits between them on both sides, and all three become y[7:2].
    p->make_connection(y->range(7, 6), 5, 4, top, true);
    p->make_connection(y->range(3, 2), 1, 0, top, true);
    auto *concat = static_cast<NBL_PORT_CONCAT *>(p->get_driver());
    EXPECT_EQ(layout(*concat), "y[7:6]@5..4 y[3:2]@1..0");
    p->make_connection(y->range(5, 4), 3, 2, top, true);
    // Read through the pointer taken before the last connection: the concat is changed in place,
    // not replaced.
    EXPECT_EQ(layout(*concat), "y[7:2]@5..0");
    EXPECT_TRUE(errors_concat(*top).empty());
    EXPECT_EQ(concat->get_elements_width(), 6);
    EXPECT_FALSE(concat->need_index());

    // One bit of a bus alone: the writer must index the one-bit result.
    NBL_WIRE *bit = new NBL_WIRE(top, "bit", 1);
    bit->make_connection((*y)[0], 0, 0, top, true);
    auto *single = static_cast<NBL_PORT_CONCAT *>(bit->get_driver());
    EXPECT_EQ(single->get_elements_width(), 1);
    EXPECT_TRUE(single->need_index());
}

// A wire filled one bit at a time keeps its elements most significant first
// whatever the order of the bits: from bit 0 up every bit goes in front of
// the others, from the top down behind them, and the rest in between.
TEST_F(ConcatTest, BitByBitInAnyOrder)
{
    // Two different sources take turns, so no neighbours can merge and each of the 12 bits stays
    // visible as its own element.
    NBL_WIRE *u = new NBL_WIRE(top, "u", 1);
    NBL_WIRE *v = new NBL_WIRE(top, "v", 1);
    const std::string alternating = "v@11..11 u@10..10 v@9..9 u@8..8 v@7..7 u@6..6 v@5..5 u@4..4 v@3..3 u@2..2 "
                                    "v@1..1 u@0..0";
    struct CASE {
        const char *name;
        std::vector<int> bits;
        bool one_bus;  // bit k of x drives bit k, else u and v by turns
        std::string layout;
    };
    // Each order names every bit of its port once, so no slice collides with another.
    const CASE cases[] = {
        {"from bit 0 up", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, false, alternating},
        {"from the top down", {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, false, alternating},
        {"both ends, then the middle", {0, 11, 1, 10, 5, 6, 2, 9, 3, 8, 4, 7}, false, alternating},
        {"up, then the gaps", {1, 3, 5, 7, 9, 11, 0, 2, 4, 6, 8, 10}, false, alternating},
        {"one bus from bit 0 up", {0, 1, 2, 3, 4, 5, 6, 7}, true, "x[7:0]@7..0"},
        {"one bus, gaps closed last", {0, 2, 4, 6, 7, 5, 3, 1}, true, "x[7:0]@7..0"},
    };
    for (const auto &k : cases) {
        NBL_WIRE *p = new NBL_WIRE(top, "p", k.one_bus ? 8 : 12);
        for (int bit : k.bits) {
            // Here neighbouring bits also continue each other in the source, so the elements have
            // to collapse into x[7:0]. In the last case bits 0, 2, 4 and 6 start apart, 7 joins 6,
            // and then 5, 3 and 1 each close a gap between two neighbours.
            if (k.one_bus)
                p->make_connection((*x)[bit], bit, bit, top, true);
            else
                p->make_connection(bit % 2 ? *v : *u, bit, bit, top, true);
        }
        EXPECT_TRUE(errors(*top).empty()) << k.name;
        ASSERT_TRUE(p->get_driver() && p->get_driver()->is_concat_port()) << k.name;
        EXPECT_EQ(layout(*static_cast<NBL_PORT_CONCAT *>(p->get_driver())), k.layout) << k.name;
        p->change_name("done" + std::to_string(&k - cases));
    }
}

TEST_F(ConcatTest, ConstantHolderConflictsWithAWholeConstant)
{
    // A port tied to a constant keeps it; a slice on top of it is a second
    // driver and is refused.
    NBL_WIRE *p = new NBL_WIRE(top, "p", 4);
    *p = 3;
    // Both slices are refused, the wire as well as the constant, and each adds one error, which
    // makes the two counted below.
    p->make_connection(*c, 1, 0, top, true);
    p->make_connection(1, 3, 2, top, true);
    // A whole constant is not held as a driver port, so the driver stays null and the value has to
    // be asked for separately.
    EXPECT_EQ(p->get_driver(), nullptr);
    EXPECT_EQ(p->constant_driving_value_as_int(), 3);
    auto e = errors_concat(*top);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].rfind("NBL_INTERNAL_ERROR: Port top|p has already been assigned  the constant value 3, and is "
                         "again being assigned top|c CAUSE",
                         0),
              0u)
        << e[0];
}

TEST_F(ConcatTest, TextInEveryLanguage)
{
    NBL_WIRE *w4 = new NBL_WIRE(top, "w4", 4);
    // The range covers all of w4 and is still printed with its bits, whereas a whole port appears
    // by name alone in Verilog.
    NBL_PORT_CONCAT &three = ((*a), w4->range(3, 0), (*c));
    NBL_PORT_CONCAT &twice = ((*d), (*d));
    // The two ones are separate one-bit constants. Verilog text writes equal neighbours with a
    // repeat count, so they come out as {2{1'b1}}, just as d, d comes out as {2{d}}.
    NBL_PORT_CONCAT &constants = (((*a), 1), 1);
    struct CASE {
        int language;
        NBL_PORT_CONCAT *concat;
        const char *text;
    };
    const CASE cases[] = {
        {1, &three, "{a, w4[3:0], c}"},
        {2, &three, "( a & w4(3 DOWNTO 0) & c)"},
        {0, &three, "( a[], w4[3..0], c[])"},
        {1, &twice, "{2{d}}"},
        {1, &constants, "{a, {2{1'b1}}}"},
    };
    for (const auto &k : cases) {
        NBL_ELEMENT::m_language = k.language;
        EXPECT_EQ(text_concat(*k.concat, top), k.text) << k.language;
    }
    NBL_ELEMENT::m_language = 1;
    EXPECT_EQ(twice.get_num_concat_elements(), 1);  // the run stays merged
    EXPECT_TRUE(errors_concat(*top).empty());
}

TEST_F(ConcatTest, UndrivenBitsFromDefaults)
{
    top->set_out_of_rtl_body();
    TEST_GEN *sub = new TEST_GEN(top, "sub", "iname=u1");
    sub->initialize_param_list();
    NBL_PORT_INPUT *soft = new NBL_PORT_INPUT(sub, "soft", 8);
    NBL_PORT_INPUT *hard = new NBL_PORT_INPUT(sub, "hard", 8);
    // The default applies to each undriven bit, not to the port as a number: with bits 7..4 driven
    // by a, bits 3..0 read 1111 and not 0001.
    soft->set_default_port_value(1);
    top->set_in_rtl_body();
    soft->range(7, 4) = *a;
    hard->range(7, 4) = *a;
    struct CASE {
        int language;
        const char *text;
    };
    const CASE cases[] = {{1, "{a, {4{1'b1}}}"}, {2, "( a & \"1111\")"}, {0, "( a[], B\"1111\")"}};
    for (const auto &k : cases) {
        NBL_ELEMENT::m_language = k.language;
        EXPECT_EQ(text_concat(*soft->get_driver(), top, soft), k.text) << k.language;
    }
    NBL_ELEMENT::m_language = 1;
    // Checked before the next call, because the missing bits of hard are reported only while its
    // text is written.
    EXPECT_TRUE(errors_concat(*top).empty());
    // Without a default there is nothing to fill bits 3..0 with, so the text holds just the four
    // driven bits and an error is added.
    EXPECT_EQ(text_concat(*hard->get_driver(), top, hard), "{a}");
    NBL_PORT_CONCAT *empty = new NBL_PORT_CONCAT(top, 4);
    EXPECT_EQ(text_concat(*empty, top), "{}");
    auto e = errors_concat(*top);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0], "NBL_INTERNAL_ERROR: Port object top|sub inst u1|hard has bits in the range 3 to 0 unassigned. "
                    "CAUSE : The port has been partially assigned. Some bits of the port are not assigned with a "
                    "driver.");
    EXPECT_EQ(e[1].rfind("NBL_INTERNAL_ERROR: Concat object CONCAT () has bits in the range 3 to 0 unassigned.", 0),
              0u);
}

TEST_F(ConcatTest, ComparisonAcrossHierarchies)
{
    top->set_out_of_rtl_body();
    // u1 and u2 are two instances under one design name, while u3 has a different design name; the
    // equivalence checks below depend on that difference.
    TEST_GEN *u1 = new TEST_GEN(top, "sub", "iname=u1");
    u1->initialize_param_list();
    TEST_GEN *u2 = new TEST_GEN(top, "sub", "iname=u2");
    u2->initialize_param_list();
    TEST_GEN *other = new TEST_GEN(top, "other", "iname=u3");
    other->initialize_param_list();
    // Differs from the port in u2 only in the case of its name, and the two still have to count as
    // equivalent.
    NBL_WIRE *d1 = new NBL_WIRE(u1, "Data", 8);
    NBL_WIRE *d2 = new NBL_WIRE(u2, "data", 8);
    NBL_WIRE *d3 = new NBL_WIRE(other, "data", 8);
    NBL_WIRE *e2 = new NBL_WIRE(u2, "else", 8);
    using R = NBL_PORT_OUTPUT_RANGE;
    using L = NBL_PORT_LOGIC;
    auto equal = [](NBL_PORT *p, NBL_PORT *q) { return NBL_PORT::check_port_equality_across_hierarchies(p, q); };
    auto equivalent = [](NBL_PORT *p, NBL_PORT *q) {
        return NBL_PORT::check_port_equivalence_across_hierarchies(p, q);
    };

    // Each object once: two of one key in one generator would be filed twice.
    R *r1 = new R(u1, a, 3, 0), *r2 = new R(u2, a, 3, 0), *r2_bits = new R(u2, a, 3, 1);
    R *r2_port = new R(u2, b, 3, 0);
    // A range over a range, whose inner ranges belong to different generators, so the comparison
    // has to follow the sources down to a.
    R *nested1 = new R(u1, new R(top, a, 3, 0), 1, 0);
    R *nested2 = new R(u2, new R(other, a, 3, 0), 1, 0);
    L *g1 = new L(u1, L::AND_OPERATION, a, b), *g2 = new L(u2, L::AND_OPERATION, a, b);
    L *g2_or = new L(u2, L::OR_OPERATION, a, b), *g2_swapped = new L(u2, L::AND_OPERATION, b, a);
    L *n1 = new L(u1, L::NOT_OPERATION, a, nullptr), *n2 = new L(u2, L::NOT_OPERATION, a, nullptr);
    NBL_PORT_CONCAT *c1 = new NBL_PORT_CONCAT(u1, *a, *b), *c2 = new NBL_PORT_CONCAT(u2, *a, *b);
    NBL_PORT_CONCAT *c2_swapped = new NBL_PORT_CONCAT(u2, *b, *a);
    R *rd1 = new R(u1, d1, 3, 0), *rd2 = new R(u2, d2, 3, 0), *rd2_bits = new R(u2, d2, 3, 1);
    R *re2 = new R(u2, e2, 3, 0), *rd3 = new R(other, d3, 3, 0);
    NBL_PORT_CONCAT *cd1 = new NBL_PORT_CONCAT(u1, *d1, *d1), *cd2 = new NBL_PORT_CONCAT(u2, *d2, *d2);

    // Equality: structures in different generators over equal ports.
    EXPECT_TRUE(equal(r1, r2));
    EXPECT_FALSE(equal(r1, r2_bits));
    EXPECT_FALSE(equal(r1, r2_port));
    EXPECT_TRUE(equal(nested1, nested2));
    EXPECT_TRUE(equal(g1, g2));
    EXPECT_FALSE(equal(g1, g2_or));
    // Operands are compared by position, so a AND b differs from b AND a although the logic is the
    // same.
    EXPECT_FALSE(equal(g1, g2_swapped));
    EXPECT_TRUE(equal(n1, n2));
    EXPECT_TRUE(equal(c1, c2));
    EXPECT_FALSE(equal(c1, c2_swapped));
    EXPECT_FALSE(equal(d1, d2));  // simple ports of different generators
    EXPECT_TRUE(equal(a, a));
    // The bits match, but the ranges read d1 and d2, which are different port objects. Equality
    // needs the same port at the bottom; equivalence accepts this pair below.
    EXPECT_FALSE(equal(rd1, rd2));

    // Equivalence: generators of one name, ports of one name, same bits.
    EXPECT_TRUE(equivalent(d1, d2));
    EXPECT_TRUE(equivalent(rd1, rd2));
    EXPECT_FALSE(equivalent(rd1, rd2_bits));
    EXPECT_FALSE(equivalent(rd1, re2));
    EXPECT_FALSE(equivalent(rd1, rd3));
    // Not equivalent even though the elements are equivalent one by one: matching by name holds
    // here for plain ports and ranges, not for concats.
    EXPECT_FALSE(equivalent(cd1, cd2));
    top->set_in_rtl_body();
    EXPECT_TRUE(errors_concat(*top).empty());
}

}  // namespace
