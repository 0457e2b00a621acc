/*
 * Runs small generators through a complete generation and compares the MHDL text or Tcl port list
 * they write with expected text. A test builds a generator and hands it to the fixture, which sets
 * parameters, marks ports and generates into a scratch directory; the test then reads the file
 * back. The extension in TZL_FILE selects the form of the output, and its stem becomes the design
 * name. The local generators cover netlist statements, an empty frame and hand-written output,
 * while FLAT_GEN serves the golden files and the error cases. The error count and language setting
 * outlive a generator, so the fixture resets them.
 */
#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "flat_gen.h"
#include "hdl_testing.h"
#include "nbl_concat.h"
#include "nbl_logic.h"
#include "nbl_msg.h"
#include "nbl_range.h"
#include "nbl_test_fixtures.h"

namespace {

// The text after the resources line: what the MHDL writer wrote.
std::string mhdl_body(const std::string &file)
{
    // The 25 skipped below is the length of this marker, newline included, so the two must change
    // together. A file without the marker comes back whole, which makes a comparison fail with the
    // full text in its report.
    size_t at = file.find("--synthesis_resources = \n");
    return at == std::string::npos ? file : file.substr(at + 25);
}

// A generator with one of each kind of statement the MHDL writer handles.
class FORMS_GEN : public NBL_GENERATOR {
public:
    FORMS_GEN()
        : NBL_GENERATOR(nullptr, "forms_gen", ""), width(this, "WIDTH", 8), mode(this, "MODE", "A|B", 0),
          a(this, "a", 8), b(this, "b"), c(this, "c", 4), k(this, "k"), hi(this, "hi", 4), c5(this, "c5", 4),
          ones(this, "ones", 8), z(this, "z"), g(this, "g"), cat(this, "cat", 9), spare(this, "spare"),
          io(this, "io", 2)
    {
        // Parameters marked this way appear in the PARAMETERS clause, which the expected text
        // lists by name: MODE before WIDTH.
        width.set_as_parameterized();
        mode.set_as_parameterized();
        // Defaults 0 and 1 are written as GND and VCC. On a bus one value covers all bits, so the
        // undriven output ones becomes ones[] = VCC.
        c.set_default_port_value(0);
        k.set_default_port_value(1);
        ones.set_default_port_value(1);
        z.set_default_port_value(0);
    }

    void rtl_body(std::ostream &out) override
    {
        NBL_WIRE *d1 = new NBL_WIRE(this, "d1", 4);   // a bus name may not end in a digit
        NBL_WIRE *s1 = new NBL_WIRE(this, "s1", 0);   // a single bit may
        NBL_WIRE *dw = new NBL_WIRE(this, "dw", 2);
        // Nothing in the body drives or reads dw. This default is what gives it the statement dw[]
        // = GND when optional wires are kept, and it is the wire the pruning test expects to
        // vanish.
        dw->set_default_port_value(0);
        // Records the names the wires report rather than those passed in: the bus d1 answers d1w,
        // the single bit s1 stays s1.
        wire_names = d1->get_name() + " " + s1->get_name();
        *d1 = a.range(3, 0);
        *s1 = b;
        // The upper half of a lands on bits 3..0 of hi, so the two ranges in the written statement
        // differ.
        hi = a.range(7, 4);
        // The constant is padded to the port's width: 5 on four bits is written B"0101".
        c5 = 5;
        g = (b & *s1);
        // The parentheses matter: the comma is an overloaded operator that joins 8 + 1 bits into
        // the 9 of cat. Without them the assignment would bind first.
        cat = (a, b);
        spare = c[0];  // c is not used: it becomes a constant node
        dump_hdl(out);
    }

    std::string wire_names;
    // Members are initialized in declaration order, so this list and the constructor's initializer
    // list are kept in the same sequence.
    NBL_PARAMETER_INTEGER width;
    NBL_PARAMETER_STRING mode;
    NBL_PORT_INPUT a;
    NBL_PORT_INPUT b;
    NBL_PORT_INPUT c;
    NBL_PORT_INPUT k;
    NBL_PORT_OUTPUT hi;
    NBL_PORT_OUTPUT c5;
    NBL_PORT_OUTPUT ones;
    NBL_PORT_OUTPUT z;
    NBL_PORT_OUTPUT g;
    NBL_PORT_OUTPUT cat;
    NBL_PORT_OUTPUT spare;
    NBL_PORT_BIDIR io;
};

// A generator whose only port is an optional input nobody uses.
class EMPTY_GEN : public NBL_GENERATOR {
public:
    EMPTY_GEN() : NBL_GENERATOR(nullptr, "empty_gen", ""), x(this, "x") { x.set_default_port_value(0); }
    void rtl_body(std::ostream &out) override { dump_hdl(out); }
    NBL_PORT_INPUT x;
};

// A generator that writes its own MHDL text through the hooks.
class CUSTOM_GEN : public NBL_GENERATOR {
public:
    CUSTOM_GEN() : NBL_GENERATOR(nullptr, "custom_gen", ""), x(this, "x"), y(this, "y")
    {
        // Without this switch the two dump hooks below would not stand in for the netlist text.
        set_use_custom_mhdl_output();
    }
    bool dump_mhdl_custom_wires(std::ostream &out, bool header) override
    {
        // The section header may appear once. It is written here when header is false, as happens
        // in this design, which has no declarations of its own before the hook's node.
        if (!header)
            out << "VARIABLE \n";
        out << "\tn\t: NODE;\n";
        return true;
    }
    void dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *) override { out << "\ty = !x;\n"; }
    void rtl_body(std::ostream &out) override
    {
        // Raised to show that a warning does not reach the file when the hooks write the body; the
        // expected text of the custom test has no ASSERT.
        generator_warning("c", "custom text", "is the generator's own");
        dump_hdl(out);
    }
    NBL_PORT_INPUT x;
    NBL_PORT_OUTPUT y;
};

class MhdlFlowTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override
    {
        // Generating a .tdf or .tcl file changes the static language setting, so it is put back to
        // 1, the Verilog value, for whatever test runs next in the process.
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }

    // Plays the host: parameters first, then the ports in use, then ports tied to a constant as
    // "name=value", and generation last. Returns the generator's result, 0 for a valid design and
    // 1 in the tests that force an error.
    int generate(NBL_GENERATOR &gen, const std::string &options, std::initializer_list<const char *> used,
                 std::initializer_list<const char *> constants = {})
    {
        std::string text = "TZL_OUTPUT_DIRECTORY=" + scratch.path();
        if (!options.empty())
            text += "," + options;
        // The checks here are EXPECT, since ASSERT needs a function returning void; a refused
        // option or port is reported and generation still goes on.
        EXPECT_TRUE(gen.init_param_list_from_string(text.c_str(), false)) << text;
        for (const char *port : used)
            EXPECT_TRUE(gen.set_port_to_used(port)) << port;
        for (const char *tie : constants)
            EXPECT_TRUE(gen.set_port_to_constant_value(tie)) << tie;
        gen.generate_subdesign(std::cout);
        return gen.generator_result();
    }

    int generate_flat(FLAT_GEN &gen, const std::string &file)
    {
        // Marks all five ports as used, so the port list does not depend on which of them the body
        // drives.
        return generate(gen, "WIDTH=4,MODE=B,TZL_FILE=" + file, {"data", "en", "q", "flag", "zero"});
    }

    hdl_testing::ScratchDir scratch;
};

TEST_F(MhdlFlowTest, FlatDesignMatchesTheGoldenFiles)
{
    for (const char *name : {"flat.tdf", "flat.tcl"}) {
        NBL_MSG_HANDLER::reset_error_count();
        FLAT_GEN gen;
        ASSERT_EQ(generate_flat(gen, name), 0) << name;
        EXPECT_EQ(std::string(gen.get_file_name()), scratch.file(name));
        std::string golden = read_file(std::string(TEST_SOURCE_DIR) + "/tests/golden/" + name);
        // Guards against an empty golden text, which would match an empty output and let the
        // comparison pass.
        ASSERT_FALSE(golden.empty()) << name;
        EXPECT_EQ(read_file(scratch.file(name)), golden) << name;
    }
}

TEST_F(MhdlFlowTest, TclPortListReadsBackInTclsh)
{
    FLAT_GEN gen;
    ASSERT_EQ(generate_flat(gen, "flat.tcl"), 0);
    auto tclsh = hdl_testing::find_program("tclsh");
    // The generation above is still checked on a machine without tclsh; what is skipped is the
    // reading back.
    if (!tclsh)
        GTEST_SKIP() << "'tclsh' was not found on PATH; install it to run this test";
    // The script prints direction and width per port. Sorting the names is needed because Tcl
    // arrays have no fixed order. A width of 0 stands for a single bit, as in en=input:0.
    std::string script = scratch.write(
        "read.tcl", "source " + scratch.file("flat.tcl") +
                        "\nforeach name [lsort [array names intrfc_port]] {"
                        " puts \"$name=[lindex $intrfc_port($name) 0]:[lindex $intrfc_port($name) 1]\" }\n");
    // Standard error is merged into the pipe so that a Tcl syntax error shows up in the failure
    // text.
    FILE *pipe = popen((*tclsh + " " + script + " 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    EXPECT_EQ(pclose(pipe), 0) << output;
    EXPECT_EQ(output, "data=input:4\nen=input:0\nflag=output:0\nq=output:4\nzero=output:2\n");
}

TEST_F(MhdlFlowTest, TclListsOnlyUsedPortsAndNeverAnErrorFile)
{
    {
        // The host uses q and data; flag and zero are used because the body
        // drives them; en is only read, so it stands in for its default.
        FLAT_GEN gen;
        EXPECT_EQ(generate(gen, "WIDTH=4,TZL_FILE=some.tcl", {"q", "data"}), 0);
        EXPECT_EQ(read_file(scratch.file("some.tcl")),
                  "set {intrfc_port(data)} {input 4}\nset {intrfc_port(flag)} {output 0}\n"
                  "set {intrfc_port(q)} {output 4}\nset {intrfc_port(zero)} {output 2}\n");
    }
    {
        EMPTY_GEN gen;
        // With no used port the list is empty, yet the generation still counts as successful.
        EXPECT_EQ(generate(gen, "TZL_FILE=none.tcl", {}), 0);
        EXPECT_EQ(read_file(scratch.file("none.tcl")), "");
    }
    {
        FORMS_GEN gen;
        EXPECT_EQ(generate(gen, "TZL_FILE=forms.tcl", {"a", "b", "io"}), 0);
        std::string written = read_file(scratch.file("forms.tcl"));
        EXPECT_NE(written.find("set {intrfc_port(io)} {bidir 2}\n"), std::string::npos) << written;
    }
    {
        FLAT_GEN gen;
        gen.fail_inside_body = true;
        // All five ports are marked as used here, so the empty file comes from the failed body and
        // not from a lack of ports.
        EXPECT_EQ(generate_flat(gen, "broken.tcl"), 1);
        EXPECT_EQ(read_file(scratch.file("broken.tcl")), "");
    }
}

TEST_F(MhdlFlowTest, EveryKindOfStatement)
{
    FORMS_GEN gen;
    ASSERT_EQ(generate(gen,
                       "WIDTH=8,MODE=B,TZL_DECLARE_ALL_CONNECTED_PORTS=ON,TZL_REMOVE_OPTIONAL_WIRES=OFF,"
                       "TZL_FILE=forms.tdf",
                       {"a", "b", "hi", "c5", "ones", "z", "g", "cat", "spare", "io"}, {"k=VCC"}),
              0);
    EXPECT_EQ(gen.wire_names, "d1w s1");
    // Declarations and statements are sorted by name. The node const_node_k takes the place of k,
    // between hi and ones, not one among the names starting with c.
    std::string expected =
        "PARAMETERS\n(\n\tMODE = B,\n\tWIDTH = 8\n);\n"
        "SUBDESIGN forms\n( \n"
        "\ta[7..0]\t:\tinput;\n"
        "\tb\t:\tinput;\n"
        "\tc5[3..0]\t:\toutput;\n"
        "\tcat[8..0]\t:\toutput;\n"
        "\tg\t:\toutput;\n"
        "\thi[3..0]\t:\toutput;\n"
        "\tio[1..0]\t:\tbidir;\n"
        "\tk\t:\tinput;\n"
        "\tones[7..0]\t:\toutput;\n"
        "\tspare\t:\toutput;\n"
        "\tz\t:\toutput;\n"
        ") \n"
        "VARIABLE \n"
        "\tc[3..0]\t: NODE;\n"
        "\td1w[3..0]\t: WIRE;\n"
        "\tdw[1..0]\t: WIRE;\n"
        "\tconst_node_k\t: NODE;\n"
        "\ts1\t: WIRE;\n"
        "\n"
        "BEGIN \n"
        "\tc[] = GND;\n"
        "\tc5[] = B\"0101\";\n"
        "\tcat[] = ( a[], b);\n"
        "\td1w[3..0] = a[3..0];\n"
        "\tdw[] = GND;\n"
        "\tg = (b & s1);\n"
        "\thi[3..0] = a[7..4];\n"
        "\tconst_node_k = k;\n"
        "\tones[] = VCC;\n"
        "\ts1 = b;\n"
        "\tspare = c[0..0];\n"
        "\tz = GND;\n"
        "END;\n"
        "--VALID FILE\n";
    // The host ties k to its default value: with every connected port
    // declared, k stays in the port list and feeds a node of its own.
    EXPECT_EQ(mhdl_body(read_file(scratch.file("forms.tdf"))), expected);
}

TEST_F(MhdlFlowTest, UnreadWireIsLeftOutWhenOptionalWiresMayGo)
{
    FORMS_GEN gen;
    ASSERT_EQ(generate(gen, "TZL_REMOVE_OPTIONAL_WIRES=ON,TZL_FILE=pruned.tdf", {"a", "b", "hi"}), 0);
    std::string body = mhdl_body(read_file(scratch.file("pruned.tdf")));
    // The search for "dw" cannot hit d1w by accident, because the digit separates the letters. s1
    // has to stay, as the statement for g reads it.
    EXPECT_EQ(body.find("dw"), std::string::npos) << body;
    EXPECT_NE(body.find("\ts1\t: WIRE;\n"), std::string::npos) << body;
}

TEST_F(MhdlFlowTest, FrameOfADesignWithoutUsedPorts)
{
    // No port, wire or node: empty port list, no VARIABLE header. The
    // internal options clause comes between the resources line and the
    // sections.
    struct {
        const char *option;
        const char *expected;
    } cases[] = {
        {"", "SUBDESIGN empty\n( \n) \n\nBEGIN \nEND;\n--VALID FILE\n"},
        {"X=1",
         "OPTIONS MORVANE_INTERNAL_OPTION = \"X=1\";\n\nSUBDESIGN empty\n( \n) \n\nBEGIN \nEND;\n--VALID FILE\n"},
    };
    for (auto &c : cases) {
        NBL_MSG_HANDLER::reset_error_count();
        EMPTY_GEN gen;
        // The empty case leaves the option unset, so the OPTIONS clause must be absent altogether.
        if (*c.option)
            gen.set_morvane_internal_option(c.option);
        ASSERT_EQ(generate(gen, "TZL_FILE=empty.tdf", {}), 0);
        EXPECT_EQ(mhdl_body(read_file(scratch.file("empty.tdf"))), c.expected) << c.option;
    }
}

TEST_F(MhdlFlowTest, MessagesAsAssertions)
{
    // A failed body gets the error file; a warning of a valid body is
    // written at the end of the body.
    const std::string ports = "SUBDESIGN broken\n( \n\tdata[3..0]\t:\tinput;\n\ten\t:\tinput;\n"
                              "\tflag\t:\toutput;\n\tq[3..0]\t:\toutput;\n\tzero[1..0]\t:\toutput;\n) \n";
    {
        FLAT_GEN gen;
        gen.fail_inside_body = true;
        EXPECT_EQ(generate_flat(gen, "broken.tdf"), 1);
        std::string file = read_file(scratch.file("broken.tdf"));
        std::string tail = ports +
                           "BEGIN \n\tASSERT (0) \n\tREPORT \"NBL_INTERNAL_ERROR: forced failure CAUSE : the test "
                           "asked for it\"\n\tSEVERITY ERROR;\nEND;\n--ERROR FILE\n";
        // Keeps the unsigned subtraction below from wrapping, which would make substr throw
        // instead of giving a readable failure.
        ASSERT_GE(file.size(), tail.size());
        EXPECT_EQ(file.substr(file.size() - tail.size()), tail) << file;
        EXPECT_EQ(file.find("VARIABLE"), std::string::npos);
    }
    // The failed design above has raised the shared error count, and the next one must start from
    // zero to return 0.
    NBL_MSG_HANDLER::reset_error_count();
    {
        FLAT_GEN gen;
        // The warning is raised before generation and must survive it. The expected tail starts at
        // the last assignment, which pins the ASSERT behind the netlist statements.
        gen.generator_warning("w", "look", "here");
        EXPECT_EQ(generate_flat(gen, "warned.tdf"), 0);
        std::string file = read_file(scratch.file("warned.tdf"));
        std::string tail = "\tzero[] = B\"00\";\n\tASSERT (0) \n\tREPORT \"NBL_INTERNAL_WARNING: (w) look here\"\n"
                           "\tSEVERITY WARNING;\nEND;\n--VALID FILE\n";
        ASSERT_GE(file.size(), tail.size());
        EXPECT_EQ(file.substr(file.size() - tail.size()), tail) << file;
    }
}

TEST_F(MhdlFlowTest, CustomOutputReplacesTheNetlist)
{
    CUSTOM_GEN gen;
    ASSERT_EQ(generate(gen, "TZL_FILE=custom.tdf", {"x", "y"}), 0);
    // The hooks write the declarations and the body; the design's messages
    // are left to them as well.
    EXPECT_EQ(mhdl_body(read_file(scratch.file("custom.tdf"))),
              "SUBDESIGN custom\n( \n\tx\t:\tinput;\n\ty\t:\toutput;\n) \n"
              "VARIABLE \n\tn\t: NODE;\n"
              "BEGIN \n\ty = !x;\nEND;\n--VALID FILE\n");
}

}  // namespace
