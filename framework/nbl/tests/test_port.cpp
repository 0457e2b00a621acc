/*
 * Checks how ports and wires get their widths, names and drivers, and which message is posted when
 * a rule is broken. Widths start as parameter text and are worked out when they are read, while
 * connections are made by assigning one port to another between set_in_rtl_body and
 * set_out_of_rtl_body. A test then reads back the driver, width or name and compares the errors
 * collected for the top generator. The error count and the language are static and shared by the
 * tests, so the fixture sets both before each one.
 */
#include <gtest/gtest.h>

#include "nbl_port.h"
#include "nbl_test_fixtures.h"

namespace {

// A generator with ports of every declared kind; widths from parameters.
class PORT_GEN : public NBL_GENERATOR {
public:
    // The data port takes the product of two parameters as its width, result takes one, and the
    // rest are fixed. Parameter text given to the constructor therefore changes just data and
    // result.
    PORT_GEN(NBL_GENERATOR *parent, const char *text)
        : NBL_GENERATOR(parent, "port_gen", text),
          width(this, "LPM_WIDTH", 8), size(this, "LPM_SIZE", 1), mode(this, "MODE", "A|B", 0),
          data(this, "data", "LPM_WIDTH", "LPM_SIZE"), narrow(this, "narrow", 2),
          three(this, "three", 3), scalar(this, "scalar"), required(this, "required", 4),
          result(this, "result", "LPM_WIDTH"), wide(this, "wide", 32), w31(this, "w31", 31)
    {
        // A default value makes this input optional. Without it the port would count as required,
        // like the other four inputs.
        scalar.set_default_port_value(1);
    }
    using NBL_GENERATOR::set_in_rtl_body;
    using NBL_GENERATOR::set_out_of_rtl_body;
    using NBL_GENERATOR::check_all_required_ports_and_parameters;
    using NBL_GENERATOR::process_port_widths;

    NBL_PARAMETER_INTEGER width;
    NBL_PARAMETER_INTEGER size;
    NBL_PARAMETER_STRING mode;
    NBL_PORT_INPUT data;
    NBL_PORT_INPUT narrow;
    NBL_PORT_INPUT three;
    NBL_PORT_INPUT scalar;
    NBL_PORT_INPUT required;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT wide;
    NBL_PORT_OUTPUT w31;
};

class PortTest : public ::testing::Test {
protected:
    // Tests that switch the language to 0 set it back to 1 themselves; setting it here also covers
    // a test that stopped early.
    void SetUp() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }

    // Returns the error texts in the order they were posted and leaves out messages of other
    // types. Reading does not remove them, so counts grow through a test. Errors about
    // sub-generators are found through the top generator as well.
    static std::vector<std::string> errors(const NBL_GENERATOR &gen)
    {
        std::vector<std::string> out;
        for (auto &m : read_messages(gen))
            if (m.type == "ERROR")
                out.push_back(m.text);
        return out;
    }
};

TEST_F(PortTest, WidthsFromParameters)
{
    PORT_GEN gen(nullptr, "LPM_WIDTH=8,LPM_SIZE=4");
    EXPECT_EQ(gen.data.get_default_width(), 0);  // not computed yet
    // Reading the width makes the computation happen: 8 * 4 = 32. The line before shows 0 because
    // nothing had asked for the width yet.
    EXPECT_EQ(gen.data.get_width(), 32);         // LPM_WIDTH*LPM_SIZE
    EXPECT_EQ(gen.result.get_width(), 8);
    EXPECT_EQ(gen.scalar.get_bus_width(), 1);
    EXPECT_TRUE(gen.scalar.is_std_logic_port());

    // With fixed numbers the two factors stay readable on their own: 8 is the original width, 4
    // the second dimension and 32 the product.
    NBL_PORT_INPUT twod(nullptr, "twod", 8, 4);
    EXPECT_EQ(twod.get_width(), 32);
    EXPECT_EQ(twod.get_2d_width(), 4);
    EXPECT_EQ(twod.get_original_width(), 8);

    // Parameters assigned after the widths are fixed are reported.
    gen.width = 9;
    // The new value 9 comes after the widths were read, and exactly one error reports it.
    ASSERT_EQ(errors(gen).size(), 1u);
    EXPECT_NE(errors(gen)[0].find("has been assigned a value after port connections are made"),
              std::string::npos);
}

// A two-dimensional width is computed without wrapping around, and a port
// wider than the largest port width is refused with an error naming it and
// keeps the width it had: every HDL tool takes the widths that are written.
TEST_F(PortTest, WidthsBeyondTheLargestAreRefused)
{
    // A null entry in refused means that no error is expected for that port. 1024 * 1024 is
    // exactly the limit and passes; 1048577 is one above and leaves 0, the width before the
    // computation. 65536 * 65536 would wrap to 0 in 32 bits and is reported as 2147483647, while
    // 65536 * 32767 = 2147418112 still fits an integer and is named exactly. A zero size gives
    // data the width 0 without an error, though result is still refused.
    const struct {
        const char *text;
        int data, result;           // the widths read back
        const char *refused[2];     // the widths refused for data and result
    } cases[] = {{"LPM_WIDTH=1024,LPM_SIZE=1024", 1048576, 1024, {nullptr, nullptr}},
                 {"LPM_WIDTH=1048576,LPM_SIZE=1", 1048576, 1048576, {nullptr, nullptr}},
                 {"LPM_WIDTH=1048577,LPM_SIZE=1", 0, 0, {"1048577", "1048577"}},
                 {"LPM_WIDTH=2147483647,LPM_SIZE=4", 0, 0, {"2147483647", "2147483647"}},
                 {"LPM_WIDTH=4,LPM_SIZE=2147483647", 0, 4, {"2147483647", nullptr}},
                 {"LPM_WIDTH=65536,LPM_SIZE=65536", 0, 65536, {"2147483647", nullptr}},
                 {"LPM_WIDTH=65536,LPM_SIZE=32767", 0, 65536, {"2147418112", nullptr}},
                 {"LPM_WIDTH=2147483647,LPM_SIZE=0", 0, 0, {nullptr, "2147483647"}}};
    for (const auto &c : cases) {
        NBL_MSG_HANDLER::reset_error_count();
        PORT_GEN gen(nullptr, c.text);
        EXPECT_EQ(gen.data.get_width(), c.data) << c.text;
        EXPECT_EQ(gen.result.get_width(), c.result) << c.text;
        std::vector<std::string> expected;
        const char *names[] = {"data", "result"};
        // Errors are expected for data first and then result, the same order in which the widths
        // were read above.
        for (int p = 0; p < 2; ++p)
            if (c.refused[p])
                expected.push_back(std::string("NBL_INTERNAL_ERROR: Port port_gen|") + names[p] +
                                   " has port width " + c.refused[p] +
                                   " set, more than the largest port width 1048576.");
        std::vector<std::string> posted = errors(gen);
        ASSERT_EQ(posted.size(), expected.size()) << c.text;
        // Just the start of each message is compared, up to the limit; the test of width
        // expressions below compares the whole text.
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(posted[i].substr(0, expected[i].size()), expected[i]) << c.text;
    }
}

// A width expression whose value leaves the integer range is refused as a
// port wider than the largest, with the same message as any other: the
// width did not wrap around into a negative one (refused as a missing
// parameter) or into one that looks right.
TEST_F(PortTest, WidthExpressionsBeyondTheIntegerRangeAreRefusedAsTooWide)
{
    // One parameter and one port, so that a case can give its own width expression together with
    // the value of N.
    class EXPR_GEN : public NBL_GENERATOR {
    public:
        EXPR_GEN(const char *expression, const char *text)
            : NBL_GENERATOR(nullptr, "expr_gen", text), n(this, "N", 1), p(this, "p", expression) {}
        NBL_PARAMETER_INTEGER n;
        NBL_PORT_INPUT p;
    };
    // 4*262145 = 1048580 fits an integer, so the error names the exact value. Once a step leaves
    // the range, the largest integer is named instead, even if the final result would fit: N*N/N
    // with N = 65536 overflows at the product. In (0-N-1)/(0-1) the dividend -2147483648 is still
    // in range, but its negation is not. In the last case the literal itself is too large.
    const struct {
        const char *expression, *text;
        int width;            // the width read back
        const char *refused;  // the width refused, if any
    } cases[] = {{"4*N", "N=262144", 1048576, nullptr},
                 {"4*N", "N=262145", 0, "1048580"},
                 {"4*N", "N=2147483647", 0, "2147483647"},
                 {"N+1", "N=2147483647", 0, "2147483647"},
                 {"0-N-2", "N=2147483647", 0, "2147483647"},
                 {"N*N/N", "N=65536", 0, "2147483647"},
                 {"(0-N-1)/(0-1)", "N=2147483647", 0, "2147483647"},
                 {"4294967296/4096+N", "N=1", 0, "2147483647"}};
    for (const auto &c : cases) {
        const std::string what = std::string(c.expression) + " " + c.text;
        NBL_MSG_HANDLER::reset_error_count();
        EXPR_GEN gen(c.expression, c.text);
        EXPECT_EQ(gen.p.get_width(), c.width) << what;
        std::vector<std::string> posted = errors(gen);
        // An accepted width must leave no message at all, so there is no text to compare.
        if (!c.refused) {
            EXPECT_TRUE(posted.empty()) << what;
            continue;
        }
        ASSERT_EQ(posted.size(), 1u) << what;
        EXPECT_EQ(posted[0], std::string("NBL_INTERNAL_ERROR: Port expr_gen|p has port width ") + c.refused +
                                 " set, more than the largest port width 1048576. CAUSE : Illegal port width. A "
                                 "port is at most 1048576 bits wide: a wider port is far beyond what any device "
                                 "holds and beyond what HDL tools accept. The most likely cause is a parameter "
                                 "that gives the port width set far too large. ACTION : Specify a smaller value "
                                 "for the parameter that gives the port width.")
            << what;
    }
}

TEST_F(PortTest, InvalidWidthParameters)
{
    class BAD_GEN : public NBL_GENERATOR {
    public:
        BAD_GEN() : NBL_GENERATOR(nullptr, "bad", ""), mode(this, "MODE", "A", 0),
                    by_string(this, "s", "MODE"), by_2d(this, "t", "W", "NOPE"), w(this, "W", 5) {}
        NBL_PARAMETER_STRING mode;
        // MODE exists but holds a string, so it cannot give a width. The port reads 0 and an error
        // names both the parameter and the port.
        NBL_PORT_INPUT by_string;
        NBL_PORT_INPUT by_2d;
        // Declared after the port that names it, and still found: the name is looked up when the
        // width is read, not while the port is constructed.
        NBL_PARAMETER_INTEGER w;
    } gen;
    EXPECT_EQ(gen.by_string.get_width(), 0);
    EXPECT_EQ(gen.by_2d.get_width(), 5);  // the 2D part failed: first expression alone
    auto e = errors(gen);
    // The messages are searched for by how they begin, whatever their order or number. Calling
    // rfind with position 0 matches at the start of the text and nowhere else.
    bool string_error = false, missing_2d = false;
    for (auto &text : e) {
        string_error |= text.rfind("NBL_INTERNAL_ERROR: Invalid parameter MODE is used to specify the "
                                   "width of port bad|s.", 0) == 0;
        missing_2d |= text.rfind("NBL_INTERNAL_ERROR: Invalid parameter NOPE is used", 0) == 0;
    }
    EXPECT_TRUE(string_error);
    EXPECT_TRUE(missing_2d);
}

TEST_F(PortTest, WidthExpressions)
{
    PORT_GEN gen(nullptr, "LPM_WIDTH=8");
    // Operators of equal rank go from left to right, so 1-2-3 is -4, and 100/7*7 is 14*7 = 98
    // because division drops the remainder. Malformed text and division by zero give -1, and this
    // wins over an overflow: (2147483647+1)/0 is -1. An intermediate -1 is an ordinary value, as
    // the case ending in +8 shows: -2147483648 + 2147483647 + 8 = 7.
    struct { const char *text; int value; } cases[] = {
        {"1-2-3", -4}, {"8/2/2", 2}, {"2+3*4", 14}, {"10-2*3-1", 3}, {"100/7*7", 98},
        {"(1+2)*3", 9}, {"LPM_WIDTH+1", 9}, {"((LPM_WIDTH))", 8}, {"LPM_WIDTH*LPM_SIZE", 8},
        {" 7 ", 7}, {"-1", -1}, {"8-", -1}, {"2*(3", -1}, {"1 2", -1}, {"", -1}, {"()", -1},
        {"2)", -1}, {"4/0", -1}, {"1/(2-2)", -1}, {"2147483647", 2147483647},
        {"0-2147483647-1", -2147483647 - 1}, {"0-2147483647-1+2147483647+8", 7},
        // A value that leaves the 32-bit range at any step reads as the
        // largest integer, never wrapped around into a plausible width.
        {"2147483647+1", 2147483647}, {"2147483647+1-2", 2147483647}, {"0-2147483647-2", 2147483647},
        {"65536*32768", 2147483647}, {"65536*65536/65536", 2147483647}, {"(0-65536)*65537", 2147483647},
        {"(0-2147483647-1)/(0-1)", 2147483647}, {"2147483648", 2147483647}, {"4294967296/4096", 2147483647},
        {"99999999999999999999999-1", 2147483647}, {"(2147483647+1)/0", -1}, {"2*(2147483648", -1},
    };
    for (auto &c : cases)
        EXPECT_EQ(gen.evaluate_port_width_expression(c.text), c.value) << c.text;
    // A null text is treated like a malformed one. Neither these nor the overflowing cases post an
    // error; that is left to the code that sets a width.
    EXPECT_EQ(gen.evaluate_port_width_expression(nullptr), -1);
    EXPECT_TRUE(errors(gen).empty());

    // An unknown name posts the look-up error and counts as -1.
    EXPECT_EQ(gen.evaluate_port_width_expression("NOPE+1"), 0);
    EXPECT_EQ(errors(gen).size(), 1u);

    // Deep nesting ends without exhausting the stack.
    std::string deep = std::string(30000, '(') + "1" + std::string(30000, ')');
    // Both nested texts have the plain value 1. At 30000 levels the evaluation gives up with -1,
    // while 500 levels must still work, so a nesting limit has to lie between the two.
    EXPECT_EQ(gen.evaluate_port_width_expression(deep.c_str()), -1);
    std::string fine = std::string(500, '(') + "1" + std::string(500, ')');
    EXPECT_EQ(gen.evaluate_port_width_expression(fine.c_str()), 1);

    std::map<std::string, int> found;
    // Fills the map with the default of each parameter named in a product. Text with parentheses
    // is turned down here, although evaluate_port_width_expression accepts it.
    EXPECT_TRUE(gen.check_expression_for_width_parameters("LPM_WIDTH * LPM_SIZE", found));
    EXPECT_EQ(found["LPM_WIDTH"], 8);  // the default, not the assigned value
    EXPECT_EQ(found["LPM_SIZE"], 1);
    found.clear();
    EXPECT_FALSE(gen.check_expression_for_width_parameters("(LPM_WIDTH)", found));
}

// The numbers are positions in the ports array that the test builds for each case. The message is
// null exactly for the cases that connect.
struct SIDE_CASE {
    const char *name;
    int lhs;  // which port is driven
    int rhs;  // which port drives
    bool connects;
    const char *message_start;
};

// Seen from inside the top generator, its own inputs and the outputs of a sub-generator are
// sources, while its own outputs and the inputs of a sub-generator are sinks. A wire can be
// either. The first four cases respect this and the last four break it, on the left or on the
// right side.
TEST_F(PortTest, SourcesAndSinksByConnectionLevel)
{
    // Ports: 0 own input, 1 own output, 2 sub input, 3 sub output, 4 wire.
    const SIDE_CASE cases[] = {
        {"own output from own input", 1, 0, true, nullptr},
        {"sub input from own input", 2, 0, true, nullptr},
        {"own output from sub output", 1, 3, true, nullptr},
        {"wire from sub output", 4, 3, true, nullptr},
        {"own input driven", 0, 4, false,
         "NBL_INTERNAL_ERROR: Port object top|in is being assigned top|w1w, but the port object can't "
         "be used on LHS in this connection level top CAUSE : An attempt was made to use a source port "
         "as a sink."},
        {"own output as source", 4, 1, false,
         "NBL_INTERNAL_ERROR: Port object top|out is being assigned to top|w1w, but the port object "
         "can't be used on RHS in this connection level top CAUSE : An attempt was made to use a sink "
         "port as a source."},
        {"sub output driven", 3, 0, false, "NBL_INTERNAL_ERROR: Port object top|sub inst u1|sout is"},
        {"sub input as source", 4, 2, false, "NBL_INTERNAL_ERROR: Port object top|sub inst u1|sin is"},
    };
    for (const auto &c : cases) {
        NBL_MSG_HANDLER::reset_error_count();
        // Everything is built anew for each case, because a port that has a driver refuses a
        // second one.
        TEST_GEN top(nullptr, "top", "");
        NBL_PORT_INPUT in(&top, "in", 4);
        NBL_PORT_OUTPUT out(&top, "out", 4);
        TEST_GEN *sub = new TEST_GEN(&top, "sub", "iname=u1");
        NBL_PORT_INPUT *sin = new NBL_PORT_INPUT(sub, "sin", 4);
        NBL_PORT_OUTPUT *sout = new NBL_PORT_OUTPUT(sub, "sout", 4);
        NBL_WIRE *w = new NBL_WIRE(&top, "", 4);
        // Reads the parameter text, which gives the sub-generator its instance name u1. The
        // messages expected for its ports contain that name, so this has to come before the
        // assignment.
        sub->initialize_param_list();
        // This input has no default. Using it as a source without marking it as connected would
        // post an error of its own and spoil the counts.
        in.set_port_used();  // connected by the host
        // The order must match the numbering given above the table.
        NBL_PORT *ports[] = {&in, &out, sin, sout, w};
        top.set_in_rtl_body();
        *ports[c.lhs] = *ports[c.rhs];
        top.set_out_of_rtl_body();
        // One comparison covers both outcomes: an accepted assignment records the source as
        // driver, and a refused one must not.
        EXPECT_EQ(ports[c.lhs]->get_driver() == ports[c.rhs], c.connects) << c.name;
        auto e = errors(top);
        if (c.message_start) {
            ASSERT_EQ(e.size(), 1u) << c.name;
            EXPECT_EQ(e[0].rfind(c.message_start, 0), 0u) << c.name << "\n" << e[0];
        } else {
            EXPECT_TRUE(e.empty()) << c.name << "\n" << (e.empty() ? "" : e[0]);
            EXPECT_EQ(ports[c.rhs]->get_driver_count(), 1) << c.name;
            // The level recorded is the generator in whose body the assignment was made, even when
            // the driven port belongs to the sub-generator.
            EXPECT_EQ(ports[c.lhs]->get_connection_level(), &top) << c.name;
        }
    }
}

TEST_F(PortTest, WidthRules)
{
    PORT_GEN top(nullptr, "LPM_WIDTH=8");
    // Both inputs lack a default, so they are marked as connected to keep the error about
    // unconnected inputs out of the counts.
    top.narrow.set_port_used();
    top.three.set_port_used();
    PORT_GEN *sub = new PORT_GEN(&top, "iname=s1,LPM_WIDTH=8");
    PORT_GEN *sub2 = new PORT_GEN(&top, "iname=s2,LPM_WIDTH=8");
    top.set_in_rtl_body();
    // A second sub-generator is used for the next assignment, since this data port now has its
    // driver.
    sub->data = top.narrow;  // 8 is a multiple of 2: silent
    EXPECT_TRUE(errors(top).empty());
    sub2->data = top.three;  // reported, still connected
    top.set_out_of_rtl_body();
    auto e = errors(top);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].rfind("NBL_INTERNAL_ERROR: Port object port_gen|port_gen inst s2|data of width  8 is "
                         "being assigned the port port_gen|three of width 3 which is illegal, as port "
                         "widths dont match nor are multiples.",
                         0),
              0u)
        << e[0];
    // The error does not undo the assignment: 8 is no multiple of 3, yet the driver is in place.
    EXPECT_EQ(sub2->data.get_driver(), &top.three);

    NBL_PORT_INPUT eight(nullptr, "eight", 8);
    // The test is whether the port's width can be divided by the number, not the reverse, so 16
    // fails for a port of width 8.
    for (int n : {8, 4, 2, 1})
        EXPECT_TRUE(eight.is_divisible(n)) << n;
    for (int n : {3, 16})
        EXPECT_FALSE(eight.is_divisible(n)) << n;
}

TEST_F(PortTest, ConstantRanges)
{
    // A bus takes 0 to 2^width - 1, so width 2 accepts 3 and refuses 4. Width 0 counts as one bit,
    // in the check and in the message. At width 32 the value -1 is accepted as the pattern with
    // all bits set, but at width 31 it is refused as negative.
    struct { int width; int value; bool accepted; } cases[] = {
        {0, 1, true}, {0, 0, true}, {2, 3, true}, {2, 4, false}, {31, -1, false},
        {32, -1, true}, {31, 1 << 30, true}, {1, 2, false},
    };
    for (auto &c : cases) {
        NBL_MSG_HANDLER::reset_error_count();
        TEST_GEN gen(nullptr, "top", "");
        NBL_WIRE *w = new NBL_WIRE(&gen, "k", c.width);
        gen.set_in_rtl_body();
        *w = c.value;
        gen.set_out_of_rtl_body();
        EXPECT_EQ(w->is_driven_by_constant(), c.accepted) << c.width << " " << c.value;
        // The expected value is the constant cut down to the width, for example 3 & 3 for width 2.
        // Widths of 32 and more skip the mask, because shifting a 32-bit one by 32 is undefined in
        // C++.
        if (c.accepted)
            EXPECT_EQ(static_cast<unsigned>(w->constant_driving_value_as_int()),
                      c.width >= 32 ? static_cast<unsigned>(c.value)
                                    : static_cast<unsigned>(c.value) & ((1u << (c.width ? c.width : 1)) - 1));
        else
            EXPECT_EQ(errors(gen).at(0), "NBL_INTERNAL_ERROR: Port object top|k of width " +
                                             std::to_string(c.width ? c.width : 1) +
                                             " is being assigned a constant value of " +
                                             std::to_string(c.value) +
                                             " which is illegal. CAUSE : An illegal value exists for a "
                                             "constant wire or bus.  The value must be: 0 to 2^width - 1.");
    }

    TEST_GEN gen(nullptr, "top", "");
    NBL_WIRE *w = new NBL_WIRE(&gen, "m", 8);
    gen.set_in_rtl_body();
    // The first constant needs nine bits and the wire has eight.
    MLIB_UINTEGER too_wide(0x1FF, 9), fits(0xAB, 8);
    *w = too_wide;
    // The refused constant leaves the wire without a driver, so the next assignment still counts
    // as the first.
    EXPECT_FALSE(w->is_driven_by_constant());
    *w = fits;
    EXPECT_EQ(w->constant_driving_value_as_int(), 0xAB);
    *w = 1;  // second assignment
    gen.set_out_of_rtl_body();
    auto e = errors(gen);
    // One error comes from the constant that is too wide and one from the second assignment. The
    // latter prints the value already held, 0xAB, in hexadecimal.
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1], "NBL_INTERNAL_ERROR: Port top|m has already been assigned  the constant value AB, "
                    "and is again being assigned the constant value 1 CAUSE : The port was already "
                    "assigned a value (either a port or a constant value). The new value can not be "
                    "reassigned.");
}

TEST_F(PortTest, SecondAssignmentAndOutsideBody)
{
    TEST_GEN gen(nullptr, "top", "");
    NBL_WIRE *a = new NBL_WIRE(&gen, "a", 1);
    NBL_WIRE *b = new NBL_WIRE(&gen, "b", 1);
    NBL_WIRE *x = new NBL_WIRE(&gen, "x", 1);
    *x = *a;  // outside rtl_body
    // An assignment outside the body leaves no trace but its error. The wire is still free, so the
    // first assignment inside the body succeeds.
    EXPECT_EQ(x->get_driver(), nullptr);
    EXPECT_EQ(x->get_connection_level(), nullptr);
    gen.set_in_rtl_body();
    *x = *a;
    *x = *b;
    gen.set_out_of_rtl_body();
    auto e = errors(gen);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0], "NBL_INTERNAL_ERROR: Range object top|x is being assigned top|a outside of rtl_body. "
                    "CAUSE : An attempt has been made to make port connections outside of the rtl_body. "
                    "ACTION : Make port connections inside rtl_body only.");
    EXPECT_EQ(e[1], "NBL_INTERNAL_ERROR: Port top|x has already been assigned top|a, and is again being "
                    "assigned top|b CAUSE : The port was already assigned a value (either a port or a "
                    "constant value). The new value can not be reassigned.");
    // The first driver stays when a second one is refused.
    EXPECT_EQ(x->get_driver(), a);
}

TEST_F(PortTest, UnconnectedInputs)
{
    TEST_GEN top(nullptr, "top", "");
    NBL_PORT_INPUT in(&top, "in", 1);        // no default, not connected
    NBL_PORT_INPUT with_default(&top, "d", 1);
    // Accepted here, although the generator's constructor has already finished, since the body has
    // not been entered yet. The same call further down, inside the body, is refused.
    with_default.set_default_port_value(0);
    NBL_WIRE *w = new NBL_WIRE(&top, "w", 1);
    NBL_WIRE *v = new NBL_WIRE(&top, "v", 1);
    top.set_in_rtl_body();
    *w = in;
    *v = with_default;
    with_default.set_default_port_value(1);  // inside rtl_body: refused
    top.set_out_of_rtl_body();
    // The error is about the source having no value; the connection itself is kept.
    EXPECT_EQ(w->get_driver(), &in);  // still connected
    // An unconnected input with a default acts as a constant, so using it as a source posts
    // nothing. Its value is still 0, as the later attempt to set 1 had no effect.
    EXPECT_TRUE(with_default.is_a_constant_wire());
    EXPECT_EQ(with_default.get_default_value(), 0);
    auto e = errors(top);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].rfind("NBL_INTERNAL_ERROR: Input port top|in is being assigned to top|w but the input "
                         "port has no default value and has not been connected.",
                         0),
              0u);
    EXPECT_EQ(e[1].rfind("NBL_INTERNAL_ERROR: Input port top|d is being specified a default value "
                         "outside of the parent's constructor.",
                         0),
              0u);
}

TEST_F(PortTest, RequiredConnections)
{
    PORT_GEN top(nullptr, "");
    PORT_GEN *sub = new PORT_GEN(&top, "iname=s");
    top.set_in_rtl_body();
    // Three of the inputs without a default are tied to 0, which leaves one required input open.
    // The scalar input has a default and needs nothing.
    sub->data = 0;
    sub->narrow = 0;
    sub->three = 0;
    top.set_out_of_rtl_body();
    EXPECT_FALSE(sub->check_all_required_ports_and_parameters());
    auto e = errors(top);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0], "NBL_INTERNAL_ERROR: Port port_gen|port_gen inst s|required is a required port (has no "
                    "default value), but it is not connected. CAUSE : The required input port, which "
                    "has no default port, is not connected. All input ports must either be connected or "
                    "should have a default value. ACTION : Connect the required input port or if the "
                    "input port is optional, specify a default value for the input port.");
    // The failed check also keeps the sub-generator from writing its file.
    EXPECT_FALSE(sub->generate_file());

    // Clears the count so that the checks below see just the errors of the top generators.
    NBL_MSG_HANDLER::reset_error_count();
    // Unconnected inputs are an error in a sub-generator but not at the top, where they are marked
    // as used instead so that the host connects them. An input with a default stays unmarked.
    EXPECT_TRUE(top.check_all_required_ports_and_parameters());
    EXPECT_TRUE(top.required.check_is_used_flag());  // the host must connect it
    EXPECT_TRUE(top.data.check_is_used_flag());
    EXPECT_FALSE(top.scalar.check_is_used_flag());   // has a default
    EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, 0);

    // A caller's port list that names only some ports leaves the required
    // inputs it omits to the host all the same.
    PORT_GEN listed(nullptr, "");
    EXPECT_TRUE(listed.set_port_to_used("result"));
    EXPECT_TRUE(listed.set_port_to_used("narrow"));
    EXPECT_TRUE(listed.check_all_required_ports_and_parameters());
    EXPECT_TRUE(listed.required.check_is_used_flag());
    EXPECT_TRUE(listed.data.check_is_used_flag());
    EXPECT_FALSE(listed.scalar.check_is_used_flag());
    EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, 0);
}

TEST_F(PortTest, PortAccessorAndWidthChanges)
{
    PORT_GEN gen(nullptr, "");
    // Ports are found by name without regard to case.
    EXPECT_EQ(&gen.port("DATA"), &gen.data);
    // An unknown name still gives a reference to a port, one with no parent, so the caller learns
    // of the mistake through the posted error.
    NBL_PORT &missing = gen.port("nothing");
    EXPECT_EQ(missing.get_parent(), nullptr);
    gen.result.set_width(4, false);
    gen.result.set_width_safe(-1, true);
    // Both attempts are reported and the width still reads 8, the default of LPM_WIDTH.
    EXPECT_EQ(gen.result.get_width(), 8);
    auto e = errors(gen);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].rfind("NBL_INTERNAL_ERROR: No port object nothing exists in port_gen CAUSE : The port "
                         "object does not exist in the paramodule.   This results",
                         0),
              0u);
    EXPECT_EQ(e[1].rfind("NBL_INTERNAL_ERROR: Port port_gen|result's port width is being changed outside "
                         "of update_port_widths() function.",
                         0),
              0u);
    EXPECT_EQ(e[2].rfind("NBL_INTERNAL_ERROR: Port port_gen|result has negative port width -1 set.", 0), 0u);
}

TEST_F(PortTest, WireNames)
{
    TEST_GEN top(nullptr, "top", "");
    TEST_GEN *sub = new TEST_GEN(&top, "sub", "");
    // The number in a generated name comes from a counter on the top level, so wires made in
    // different sub-generators do not get the same one. Each generated name below uses up the next
    // number.
    NBL_WIRE *auto_named = new NBL_WIRE(sub, "", 1);
    EXPECT_EQ(auto_named->get_name(), "w1w");  // counted on the top level
    EXPECT_EQ(top.generate_wire_name("data", ""), "w_data2w");
    EXPECT_EQ(top.generate_wire_name("a", "b"), "w_a_b3w");
    // A text of 60 characters is dropped from the name, and just the number is left.
    EXPECT_EQ(top.generate_wire_name(std::string(60, 'x'), ""), "w4w");
    // Loop names have a counter of their own, also shared by the top and its sub-generators.
    EXPECT_EQ(sub->generate_loop_name(), "loop0");
    EXPECT_EQ(top.generate_loop_name(), "loop1");

    // In this language a bus whose name ends in a digit gets a w appended, while the wire of width
    // 0 keeps its name.
    NBL_ELEMENT::m_language = 0;
    NBL_WIRE *bus = new NBL_WIRE(&top, "bus3", 4);
    NBL_WIRE *bit = new NBL_WIRE(&top, "bit3", 0);
    EXPECT_EQ(bus->get_name(), "bus3w");
    EXPECT_EQ(bit->get_name(), "bit3");
    NBL_ELEMENT::m_language = 1;
    NBL_WIRE *clash = new NBL_WIRE(&top, "BUS3W", 1);  // collides: renamed, reported
    // The clash is found without regard to case, and the new wire falls back on a generated name.
    // Its number is 5 because the two wires named by the caller used none.
    EXPECT_EQ(clash->get_name(), "w5w");
    EXPECT_EQ(errors(top).size(), 1u);
}

// The collision check follows wires that are renamed or deleted after they
// were made, and names the port that holds the name: in a small registry
// (walked), a large one (indexed) and one that grows into an index midway.
TEST_F(PortTest, WireNameCollisionsFollowRenamesAndDeletions)
{
    for (int fillers : {0, 8, 60}) {
        SCOPED_TRACE(fillers);
        NBL_MSG_HANDLER::reset_error_count();
        TEST_GEN top(nullptr, "top", "");
        for (int i = 0; i < fillers; ++i)
            new NBL_WIRE(&top, "filler" + std::to_string(i), 1);
        NBL_WIRE *first = new NBL_WIRE(&top, "first", 1);
        NBL_WIRE *other = new NBL_WIRE(&top, "other", 1);
        // A rename has to release the old name and claim the new one. The two wires made next
        // check the release, and the clashes after them check the claim.
        first->change_name("renamed");
        other->change_name("moved");
        EXPECT_EQ((new NBL_WIRE(&top, "first", 1))->get_name(), "first");
        EXPECT_EQ((new NBL_WIRE(&top, "other", 1))->get_name(), "other");
        EXPECT_TRUE(errors(top).empty());

        // Differs from the name now held in case alone, which is enough for a clash.
        NBL_WIRE *clash = new NBL_WIRE(&top, "RENAMED", 1);
        EXPECT_NE(clash->get_name(), "RENAMED");
        NBL_WIRE *moved = new NBL_WIRE(&top, "Moved", 1);
        EXPECT_NE(moved->get_name(), "Moved");
        std::vector<std::string> reported = errors(top);
        ASSERT_EQ(reported.size(), 2u);
        EXPECT_NE(reported[0].find("Wire name RENAMED is already being specified as the wire name for port "
                                   "top|renamed."),
                  std::string::npos)
            << reported[0];

        // Deleting a wire has to take it out of the registry of its parent. Otherwise the next
        // wire would be refused and a third error posted.
        delete other;
        EXPECT_EQ((new NBL_WIRE(&top, "moved", 1))->get_name(), "moved");
        EXPECT_EQ(errors(top).size(), 2u);
    }
}

// A generator that has checked no name yet still refuses the names its
// ports hold at its first check: ports renamed, deleted or untouched before
// then count as they are at that check.
TEST_F(PortTest, FirstWireNameCheckSeesEarlierRenamesAndDeletions)
{
    TEST_GEN top(nullptr, "top", "");
    // Output ports are used here because making a wire checks its name, and nothing may be checked
    // before the renaming and the deletion are done.
    new NBL_PORT_OUTPUT(&top, "kept", 1);
    NBL_PORT_OUTPUT *renamed = new NBL_PORT_OUTPUT(&top, "before", 1);
    NBL_PORT_OUTPUT *dropped = new NBL_PORT_OUTPUT(&top, "dropped", 1);
    renamed->change_name("after");
    delete dropped;
    struct CASE {
        const char *name;
        bool taken;
    };
    // The first row brings about the first check of this generator. The names differ from each
    // other even without regard to case, so the wires made along the way do not disturb later
    // rows.
    const CASE cases[] = {{"KEPT", true}, {"before", false}, {"After", true}, {"dropped", false}};
    size_t taken = 0;
    for (const CASE &c : cases) {
        NBL_WIRE *wire = new NBL_WIRE(&top, c.name, 1);
        EXPECT_EQ(wire->get_name() != c.name, c.taken) << c.name;
        taken += c.taken ? 1 : 0;
    }
    // One error is expected for each name that was refused, and none for the others.
    EXPECT_EQ(errors(top).size(), taken);
}

// Instance names given in the parameter text are checked against the
// sub-generators that hold them now, through renames and deletions.
TEST_F(PortTest, InstanceNameCollisionsFollowRenamesAndDeletions)
{
    TEST_GEN top(nullptr, "top", "");
    TEST_GEN *first = new TEST_GEN(&top, "sub", "iname_nochange=u1");
    first->initialize_param_list();
    ASSERT_EQ(first->get_instance_name(), "u1");
    // Each call leaves its sub-generator in place, holding the name it got. Later calls therefore
    // run against the names given earlier.
    auto named = [&top](const char *text) {
        TEST_GEN *sub = new TEST_GEN(&top, "other", text);
        sub->initialize_param_list();
        return sub->get_instance_name();
    };
    struct CASE {
        const char *text;
        std::string taken_name;  // empty: the name is refused
    };
    // The order matters: the second row takes u2, which is why U2 is refused in the third.
    const CASE before[] = {{"iname_nochange=U1", ""}, {"iname_nochange=u2", "u2"}, {"iname_nochange=U2", ""}};
    // The prefix iname_nochange= is 15 characters long, so substr(15) leaves the requested name.
    // Both sides are folded to one case, since getting the name back in other letters would not
    // count as a refusal.
    for (const CASE &c : before)
        if (c.taken_name.empty())
            EXPECT_NE(nbl_fold_case(named(c.text)), nbl_fold_case(std::string(c.text).substr(15))) << c.text;
        else
            EXPECT_EQ(named(c.text), c.taken_name) << c.text;
    std::vector<std::string> reported = errors(top);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_NE(reported[0].find("Instance name U1 is already being specified as the instance name for generator "
                               "top|sub inst u1."),
              std::string::npos)
        << reported[0];

    // Frees u1 and claims v1. The next two calls test one effect each, and the second adds the
    // third error.
    first->set_instance_name("v1");
    EXPECT_EQ(named("iname_nochange=u1"), "u1");
    EXPECT_NE(named("iname_nochange=V1"), "V1");
    EXPECT_EQ(errors(top).size(), 3u);
    delete first;
    // With its holder deleted, v1 can be taken again and the number of errors stays at three.
    EXPECT_EQ(named("iname_nochange=v1"), "v1");
    EXPECT_EQ(errors(top).size(), 3u);
}

// Ports and sub-generators hold names apart: a wire may take the instance
// name of a sub-generator and an instance the name of a port, in a small
// registry (walked) and a large one (indexed), while a name of the same kind
// is refused in any case.
TEST_F(PortTest, WireAndInstanceNamesCollideOnlyWithTheirOwnKind)
{
    for (int fillers : {0, 60}) {
        SCOPED_TRACE(fillers);
        NBL_MSG_HANDLER::reset_error_count();
        TEST_GEN top(nullptr, "top", "");
        for (int i = 0; i < fillers; ++i)
            new NBL_WIRE(&top, "filler" + std::to_string(i), 1);
        // One name is held by an instance and, two lines on, another by a wire, so that each can
        // be tried against both kinds.
        TEST_GEN *sub = new TEST_GEN(&top, "sub", "iname_nochange=shared_a");
        sub->initialize_param_list();
        new NBL_WIRE(&top, "shared_b", 1);
        auto instance = [&top](const std::string &name) {
            TEST_GEN *other = new TEST_GEN(&top, "other", ("iname_nochange=" + name).c_str());
            other->initialize_param_list();
            return other->get_instance_name();
        };
        auto wire = [&top](const std::string &name) { return (new NBL_WIRE(&top, name, 1))->get_name(); };
        struct CASE {
            bool as_wire;
            const char *name;
            bool refused;
        };
        // Rows build on each other, as each wire or instance stays. The last two take the same new
        // name, once as a wire and once as an instance, and both must succeed.
        const CASE cases[] = {
            {true, "shared_a", false},  {false, "shared_b", false}, {true, "SHARED_B", true},
            {false, "Shared_A", true},  {true, "shared_c", false},  {false, "shared_c", false},
        };
        size_t refused = 0;
        for (const CASE &c : cases) {
            std::string got = c.as_wire ? wire(c.name) : instance(c.name);
            EXPECT_EQ(got != c.name, c.refused) << c.name << (c.as_wire ? " wire" : " instance");
            refused += c.refused ? 1 : 0;
        }
        // Counting the errors shows that a name accepted for the other kind was not reported
        // either.
        EXPECT_EQ(errors(top).size(), refused);
    }
}

TEST_F(PortTest, InternalOptionsAndDeclaration)
{
    TEST_GEN gen(nullptr, "top", "");
    NBL_PORT_OUTPUT out(&gen, "out", 1);
    out.set_morvane_internal_option("KEEP ON");
    // With language 1 the option is kept on the port itself.
    EXPECT_EQ(out.get_internal_options().size(), 1u);
    NBL_ELEMENT::m_language = 0;
    out.set_morvane_internal_option("KEEP OFF");
    NBL_ELEMENT::m_language = 1;
    // With language 0 the option went to the generator instead, with a prefix that names the port
    // it applies to. The first option is not among these.
    ASSERT_EQ(gen.get_internal_options().size(), 1u);
    EXPECT_EQ(gen.get_internal_options()[0], "{-to out} KEEP OFF");
    EXPECT_TRUE(gen.uses_morvane_internal_option());

    NBL_WIRE *idle = new NBL_WIRE(&gen, "idle", 1);
    // A wire with no connections is left out of the declarations, while an output port is declared
    // even if nothing drives it. Turning the option OFF brings the idle wire back.
    EXPECT_FALSE(idle->declare_port());
    EXPECT_TRUE(out.declare_port());
    gen.option_parameters().m_tzl_remove_optional_wires = "OFF";
    EXPECT_TRUE(idle->declare_port());
}

// Width-parameter names and plan-B texts belong to each port: a port declared
// without them reads none, and a copy keeps its own texts.
TEST_F(PortTest, WidthTextsPerPortAndPerCopy)
{
    TEST_GEN gen(nullptr, "top", "");
    NBL_PORT_INPUT in_named(&gen, "in_named", "LPM_WIDTH", "LPM_SIZE");
    NBL_PORT_INPUT in_plain(&gen, "in_plain", 4);
    NBL_PORT_OUTPUT out_named(&gen, "out_named", "LPM_WIDTHS");
    NBL_PORT_OUTPUT out_plain(&gen, "out_plain", 4);
    NBL_PORT_BIDIR bidir_named(&gen, "bidir_named", "", "LPM_SIZE");
    NBL_PORT_BIDIR bidir_plain(&gen, "bidir_plain", 4);
    // The getters return null for a text that was not given, and a string cannot be built from
    // null, so it is replaced by a visible word.
    auto text = [](const char *name) { return std::string(name ? name : "(none)"); };
    struct ROW {
        const char *port;
        std::string width;
        std::string width_2d;
    };
    // All six ports exist before the first text is read, so a text leaking from one port to
    // another would show up in these rows.
    const ROW rows[] = {
        {"in_named", text(in_named.get_width_parameter_name()), text(in_named.get_2d_width_parameter_name())},
        {"in_plain", text(in_plain.get_width_parameter_name()), text(in_plain.get_2d_width_parameter_name())},
        {"out_named", text(out_named.get_width_parameter_name()), text(out_named.get_2d_width_parameter_name())},
        {"out_plain", text(out_plain.get_width_parameter_name()), text(out_plain.get_2d_width_parameter_name())},
        {"bidir_named", text(bidir_named.get_width_parameter_name()),
         text(bidir_named.get_2d_width_parameter_name())},
        {"bidir_plain", text(bidir_plain.get_width_parameter_name()),
         text(bidir_plain.get_2d_width_parameter_name())},
    };
    const ROW expected[] = {
        {"in_named", "LPM_WIDTH", "LPM_SIZE"}, {"in_plain", "(none)", "(none)"},
        {"out_named", "LPM_WIDTHS", "(none)"}, {"out_plain", "(none)", "(none)"},
        {"bidir_named", "(none)", "LPM_SIZE"}, {"bidir_plain", "(none)", "(none)"},
    };
    // Rows are matched by position, so both tables must list the ports in the same order; the port
    // names of the expected table are not compared.
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        EXPECT_EQ(rows[i].width, expected[i].width) << rows[i].port;
        EXPECT_EQ(rows[i].width_2d, expected[i].width_2d) << rows[i].port;
    }
    EXPECT_EQ(in_plain.get_planb_width(), "");
    EXPECT_EQ(out_plain.get_planb_width(), "");

    in_plain.set_planb_width("W_IN");
    out_plain.set_planb_width("W_OUT");
    out_plain.set_width_parameter_name("LPM_WIDTH");
    // The copies are made after the originals have their texts. One text is then changed on each
    // copy: the original must keep its own, and the text not touched on the copy must have come
    // along, as W_OUT does.
    NBL_PORT_INPUT in_copy(in_plain);
    NBL_PORT_OUTPUT out_copy(out_plain);
    in_copy.set_planb_width("CHANGED");
    out_copy.set_width_parameter_name("CHANGED");
    EXPECT_EQ(in_plain.get_planb_width(), "W_IN");
    EXPECT_EQ(in_copy.get_planb_width(), "CHANGED");
    EXPECT_EQ(text(out_plain.get_width_parameter_name()), "LPM_WIDTH");
    EXPECT_EQ(out_plain.get_planb_width(), "W_OUT");
    EXPECT_EQ(out_copy.get_planb_width(), "W_OUT");
    EXPECT_EQ(text(out_copy.get_width_parameter_name()), "CHANGED");
    // Setting one text leaves the others of the port unset.
    EXPECT_EQ(in_plain.get_width_parameter_name(), nullptr);
    EXPECT_EQ(out_plain.get_2d_width_parameter_name(), nullptr);
}

}  // namespace
