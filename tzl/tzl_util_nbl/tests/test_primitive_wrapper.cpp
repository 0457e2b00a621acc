/*
 * Exercises TZL_PRIMITIVE_WRAPPER, a generator whose parameters and ports are added at run time
 * and then set by name, mostly through "NAME=value" texts. describe() gives a wrapper one fixed
 * interface and has to run before any assignment, because a name that was not added is refused.
 * The first test checks which texts are accepted and what they store. The second generates a .v
 * and a .tdf file from two separate wrappers and searches the text for exact pieces, down to tabs
 * and line ends.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nbl_primitive.h"
#include "nbl_vector.h"
#include "tzl_primitive_wrapper.h"
#include "util_nbl_test_support.h"

namespace {

class PrimitiveWrapperTest : public UtilNblTest {
protected:
    // A wrapper of "io_cell" with a port of each kind and three parameters.
    void describe(TZL_PRIMITIVE_WRAPPER &w)
    {
        w.add_string_parameter("MODE");
        w.add_integer_parameter("COUNT");
        // HIDDEN takes a value like the others but must not show up as a defparam or in the WITH
        // list.
        w.add_string_parameter("HIDDEN")->set_as_not_included_in_declaration();
        // The first number is the bus width, and 0 means a plain single-bit name: d with 4 is
        // later declared as d[3..0], clk as clk.
        w.add_input_port("clk", 0, 0);
        w.add_input_port("d", 4, 0);
        w.add_input_port("sel", 4, 0);
        w.add_input_port("k", 4, 0);
        w.add_input_port("spare", 0, 0);
        w.add_output_port("q", 4, 0);
        w.add_output_port("open_out", 0, 0);
        w.add_bidir_port("pad", 0, 0);
        w.add_input_port("rows", 3, 2);
    }
    hdl_testing::ScratchDir dir;
};

// Assignment texts: split at the first "=", integers from their leading
// digits, unknown names and texts without "=" refused.
TEST_F(PrimitiveWrapperTest, ParameterAndPortAssignments)
{
    TZL_PRIMITIVE_WRAPPER w("io_cell");
    describe(w);
    struct {
        const char *text;
        bool accepted;
    } parameters[] = {
        {"COUNT=12abc", true}, {"MODE=a=b", true}, {"NOEQUALS", false}, {"NOSUCH=1", false}, {"count= +7", true},
    };
    // The rows act on one wrapper in order, so COUNT is 12 after the first row and 7 after the
    // last. That last row also shows that names match in either case and that a blank and a plus
    // sign may precede the digits.
    for (const auto &c : parameters)
        EXPECT_EQ(w.set_parameter_value(c.text), c.accepted) << c.text;
    EXPECT_EQ(w.parameter_integer("COUNT").get_value(), 7);
    EXPECT_EQ(w.parameter_string("MODE").get_value(), "a=b");
    // A value without leading digits is accepted and stores 0, so the result tells that the
    // parameter was found, not that the number was valid.
    EXPECT_TRUE(w.set_parameter_value("COUNT=x"));
    EXPECT_EQ(w.parameter_integer("COUNT").get_value(), 0);
    EXPECT_TRUE(w.set_parameter_value("COUNT=12abc"));
    EXPECT_EQ(w.parameter_integer("COUNT").get_value(), 12);

    EXPECT_TRUE(w.set_port_to_used("clk"));
    EXPECT_TRUE(w.get_port_object("clk")->is_used());
    EXPECT_FALSE(w.set_port_to_used("nosuch"));
    // A constant needs both an equals sign and a known port; the first two texts each lack one of
    // them.
    EXPECT_FALSE(w.set_port_to_constant_value("k"));
    EXPECT_FALSE(w.set_port_to_constant_value("nosuch=VCC"));
    EXPECT_TRUE(w.set_port_to_constant_value("k=GND"));

    EXPECT_FALSE(w.adds_intended_device_family());
    w.add_intended_device_family_in_primitive();
    EXPECT_TRUE(w.adds_intended_device_family());

    NBL_VERSION_MAP versions;
    w.get_version(versions);
    EXPECT_EQ(versions["tzl_util_nbl"], "2017:12:04:11:08:01:PN");
}

// The generated instance: used ports connected, constants tied ("vcc" all
// ones, "GND" zeros, a long binary text cut to its low digits, a text that
// does not convert zero), unused ports left open, the declared parameters
// only, and the family parameter on request.
TEST_F(PrimitiveWrapperTest, InstanceOfThePrimitive)
{
    TZL_PRIMITIVE_WRAPPER w("io_cell");
    describe(w);
    ASSERT_TRUE(w.set_parameter_value("MODE=FAST"));
    ASSERT_TRUE(w.set_parameter_value("COUNT=3"));
    ASSERT_TRUE(w.set_parameter_value("HIDDEN=SECRET"));
    for (const char *port : {"clk", "d", "q", "pad", "rows"})
        ASSERT_TRUE(w.set_port_to_used(port));
    ASSERT_TRUE(w.set_port_to_constant_value("sel=vcc"));
    // Six digits for a four-bit port: 110101 keeps its low four, hence 4'b0101 below.
    ASSERT_TRUE(w.set_port_to_constant_value("k=0b110101"));
    ASSERT_TRUE(w.set_port_to_constant_value("spare=GND"));
    ASSERT_TRUE(w.set_port_to_constant_value("spare=bogus"));
    w.add_intended_device_family_in_primitive();
    std::string text = generate_into(w, dir, "wrap.v", {});
    ASSERT_EQ(w.generator_result(), 0) << text;
    // The output q goes through a wire named after the instance, while the bidirectional pad is
    // connected directly. Strings are quoted in the defparam and integers are not.
    for (const char *piece : {"\tio_cell   nbl_prim1\n", ".clk(clk),", ".d(d),", ".k(4'b0101),", ".open_out(),",
                              ".pad(pad),", ".q(wire_nbl_prim1_q),", ".rows(rows),", ".sel({4{1'b1}}),", ".spare(1'b0));",
                              "\tdefparam\n\t\tnbl_prim1.count = 3,\n\t\tnbl_prim1.mode = \"FAST\";\n"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n----\n" << text;
    // HIDDEN was given a value above, so its absence comes from the declaration flag and not from
    // a missing value.
    EXPECT_EQ(text.find("nbl_prim1.hidden"), std::string::npos) << text;

    // The declaration lists the family parameter, left without a value.
    TZL_PRIMITIVE_WRAPPER m("io_cell");
    describe(m);
    ASSERT_TRUE(m.set_parameter_value("MODE=FAST"));
    ASSERT_TRUE(m.set_parameter_value("COUNT=3"));
    // pad stays unused this time, so the body must not mention nbl_prim1.pad.
    for (const char *port : {"clk", "d", "q", "rows"})
        ASSERT_TRUE(m.set_port_to_used(port));
    m.add_intended_device_family_in_primitive();
    text = generate_into(m, dir, "wrap.tdf", {});
    ASSERT_EQ(m.generator_result(), 0) << text;
    // The declaration lists the ports whether used or not, sorted by name, with the bidirectional
    // pad among the outputs.
    EXPECT_NE(text.find("FUNCTION io_cell (clk, d[3..0], k[3..0], rows[2..0], sel[3..0], spare)\n"
                        "WITH ( COUNT, INTENDED_DEVICE_FAMILY, MODE)\nRETURNS ( open_out, pad, q[3..0]);\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\tnbl_prim1 : io_cell\n\t\tWITH (\n\t\t\tCOUNT = 3,\n\t\t\tMODE = \"FAST\"\n\t\t);\n"),
              std::string::npos)
        << text;
    for (const char *piece : {"nbl_prim1.pad", "nbl_prim1.open_out", "INTENDED_DEVICE_FAMILY ="})
        EXPECT_EQ(text.find(piece), std::string::npos) << piece << "\n----\n" << text;
}

}  // namespace
