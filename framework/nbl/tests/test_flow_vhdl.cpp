/*
 * Generates HDL from small netlists and checks the text against expected strings or a golden file;
 * many of the tests then have the result analysed or simulated as well. A test hands VHDL_GEN two
 * callbacks: one declares ports while the constructor runs, the other connects them once
 * generation reaches rtl_body, which then writes the file. The fixture's generate sets the
 * parameters, marks the ports in use, runs the generator and returns the written text. The file's
 * extension selects the language and its stem becomes the entity name, so the top name given to a
 * simulator has to match the stem. Language and error count are static state shared by all
 * generators, which is why the fixture resets them and why tests that call the dump functions
 * directly set the language first.
 */
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "flat_gen.h"
#include "hdl_testing.h"
#include "mlib_integer.h"
#include "nbl_concat.h"
#include "nbl_logic.h"
#include "nbl_msg.h"
#include "nbl_range.h"
#include "nbl_test_fixtures.h"
#include "nbl_vector.h"

namespace {

// A generator whose ports are made by the test in the constructor (where
// defaults may be set) and whose netlist is built by the test in rtl_body.
class VHDL_GEN : public NBL_GENERATOR {
public:
    typedef std::function<void(VHDL_GEN &)> STEP;

    // Both parameters are constructed before the declare callback runs, so the callback may change
    // their settings as well as add ports. The body callback is only stored here; nothing is
    // connected until generation calls rtl_body.
    VHDL_GEN(const STEP &declare, const STEP &body)
        : NBL_GENERATOR(nullptr, "vhdl_gen", ""), depth(this, "DEPTH", 4), style(this, "STYLE", "FAST|SMALL", 0),
          m_body(body)
    {
        declare(*this);
    }

    // The lookup keeps the entry from being added again when the map already holds it.
    void get_version(NBL_VERSION_MAP &versions) override
    {
        if (!versions.count("tzl_nbl"))
            get_tzl_nbl_version(versions);
    }

    // The netlist has to be complete before dump_hdl, which writes what the body callback has
    // connected up to that point.
    void rtl_body(std::ostream &out) override
    {
        m_body(*this);
        dump_hdl(out);
    }

    // Width 0 declares a scalar STD_LOGIC, while width 1 declares a one-element vector (0 DOWNTO
    // 0). A default of -1 means that none is set; the tests use 0, 1 and 2, which come out in VHDL
    // as '0', '1' and 'Z'.
    NBL_PORT_INPUT &input(const char *name, int width, int default_value = -1)
    {
        NBL_PORT_INPUT *port = new NBL_PORT_INPUT(this, name, width);
        if (default_value != -1)
            port->set_default_port_value(default_value);
        return *port;
    }
    NBL_PORT_OUTPUT &output(const char *name, int width, int default_value = -1)
    {
        NBL_PORT_OUTPUT *port = new NBL_PORT_OUTPUT(this, name, width);
        if (default_value != -1)
            port->set_default_port_value(default_value);
        return *port;
    }
    // The lookup result is dereferenced at once, so the name must be that of a port the declare
    // callback has made. Assigning to the returned reference connects a driver to the port.
    NBL_PORT &operator()(const char *name) { return *get_port_object(name); }

    NBL_PARAMETER_INTEGER depth;
    NBL_PARAMETER_STRING style;

private:
    // Held by value, so a lambda written inline in the constructor call can still be called when
    // generation starts. Whatever it captures by reference has to live until then.
    STEP m_body;
};

// The node model passes values with bits set above the width, such as ~a for 4 bits, and counts on
// the result holding only the low ones.
hdl_testing::Bits bits(unsigned width, uint64_t value) { return hdl_testing::Bits(width, value); }

class VhdlFlowTest : public ::testing::Test {
protected:
    // The count is static, so errors left by an earlier test would otherwise be carried into this
    // one.
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    // Writing a .vhd file leaves the static language at 2. It goes back to 1, Verilog, so that
    // later tests in the same program don't start out in VHDL.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }

    // Generates into the scratch directory and returns the file's text.
    std::string generate(NBL_GENERATOR &gen, const std::string &file, const std::string &options,
                         const std::vector<const char *> &used, int expected_result = 0)
    {
        // The generator takes one comma-separated list, for example
        // TZL_OUTPUT_DIRECTORY=dir,TZL_FILE=flat.vhd,WIDTH=4,MODE=B. Empty options add no comma,
        // so the list doesn't end in an empty item.
        std::string text = "TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=" + file;
        if (!options.empty())
            text += "," + options;
        // EXPECT is used throughout this function because the ASSERT macros return without a value
        // and so don't compile in a function that returns a string.
        EXPECT_TRUE(gen.init_param_list_from_string(text.c_str(), false)) << text;
        // Only marked ports are sure of a place in the entity: an input that is left out
        // disappears from the port list, and its default may be used inside instead. This has to
        // happen before the generator runs.
        for (const char *port : used)
            EXPECT_TRUE(gen.set_port_to_used(port)) << port;
        gen.generate_subdesign(std::cout);
        // Zero stands for success; the test that forces a failure expects 1. The file's text is
        // attached to the message because a failed run still writes a file.
        EXPECT_EQ(gen.generator_result(), expected_result) << read_file(scratch.file(file));
        return read_file(scratch.file(file));
    }

    // The top is the entity name, which is the file name without its extension.
    void expect_ghdl_accepts(const std::string &file, const std::string &top)
    {
        auto run = hdl_testing::run_ghdl({scratch.file(file)}, top, scratch.path());
        // A missing tool ends only this check, without a failure or a skip, so the text
        // comparisons made by the calling test still count.
        if (!run.missing_tool.empty())
            return;
        EXPECT_TRUE(run.ok) << run.output;
    }

    // GoogleTest builds a new fixture object for each test, so no two tests share this member.
    // Generated files go here, and GHDL is given the same directory to work in.
    hdl_testing::ScratchDir scratch;
};

// The ports of FLAT_GEN that the tests mark as used, inputs and outputs together.
const std::vector<const char *> FLAT_PORTS = {"data", "en", "q", "flag", "zero"};

TEST_F(VhdlFlowTest, FlatEntityMatchesTheGoldenFile)
{
    FLAT_GEN gen;
    std::string written = generate(gen, "flat.vhd", "WIDTH=4,MODE=B", FLAT_PORTS);
    // Nothing in the test sets the language, so the value 2 shows that the .vhd extension selected
    // it.
    EXPECT_EQ(NBL_ELEMENT::m_language, 2);
    std::string golden = read_file(std::string(TEST_SOURCE_DIR) + "/tests/golden/flat.vhd");
    // Without this check, an empty golden text would match an empty output and the test would pass
    // on nothing.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(written, golden);
}

TEST_F(VhdlFlowTest, FlatEntitySimulatesLikeTheVerilogModule)
{
    FLAT_GEN gen;
    // The returned text isn't needed; the simulator reads the file from the scratch directory.
    generate(gen, "flat.vhd", "WIDTH=4,MODE=B", FLAT_PORTS);
    hdl_testing::OperatorTest test;
    test.design.top = "flat";
    test.design.inputs = {hdl_testing::Port::vec("data", 4), hdl_testing::Port::bit("en")};
    test.design.outputs = {hdl_testing::Port::bit("flag"), hdl_testing::Port::vec("q", 4),
                           hdl_testing::Port::vec("zero", 2)};
    // The inputs arrive in the order of design.inputs and the results must follow design.outputs:
    // flag is en, q is data and zero is constant. With data = 1010 and en = 1 the model returns 1,
    // 1010 and 00.
    test.model = [](const std::vector<hdl_testing::Bits> &in) {
        return std::vector<hdl_testing::Bits>{in[1], in[0], hdl_testing::Bits(2, 0)};
    };
    test.random_vectors = 40;
    auto result = hdl_testing::check_vhdl(test, {scratch.file("flat.vhd")}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result;
}

// Only exposed parameters that are used become generics, each with its
// current value.
TEST_F(VhdlFlowTest, ExposedParametersAreGenerics)
{
    // Both parameters are exposed in each case, so the options decide what appears. With DEPTH=6
    // alone there is no STYLE generic, and with no options the entity goes straight from IS to
    // PORT. Turning DEPTH into a string changes NATURAL := 6 into STRING := "6".
    struct {
        const char *options;
        bool depth_as_string;
        const char *section;
    } cases[] = {
        {"DEPTH=6,STYLE=SMALL", false,
         "\t GENERIC \n\t (\n\t\tDEPTH\t:\tNATURAL := 6;\n\t\tSTYLE\t:\tSTRING := \"SMALL\"\n\t );\n\t PORT \n"},
        {"DEPTH=6,STYLE=SMALL", true,
         "\t GENERIC \n\t (\n\t\tDEPTH\t:\tSTRING := \"6\";\n\t\tSTYLE\t:\tSTRING := \"SMALL\"\n\t );\n"},
        {"DEPTH=6", false, "\t GENERIC \n\t (\n\t\tDEPTH\t:\tNATURAL := 6\n\t );\n\t PORT \n"},
        {"", false, " IS \n\t PORT \n"},
    };
    int n = 0;
    for (auto &c : cases) {
        // SetUp runs once for the whole test, so each pass of the loop clears the count for its
        // own generator.
        NBL_MSG_HANDLER::reset_error_count();
        // The declare callback captures the case by reference, which holds because it runs inside
        // this constructor call.
        VHDL_GEN gen(
            [&](VHDL_GEN &g) {
                g.input("d", 2);
                g.output("q", 2);
                g.depth.set_as_parameterized();
                g.style.set_as_parameterized();
                if (c.depth_as_string)
                    g.depth.set_output_as_string_parameter();
            },
            [](VHDL_GEN &g) { g("q") = g("d"); });
        // The counter gives every case its own file and, with it, its own entity name: generics0,
        // generics1 and so on.
        std::string file = "generics" + std::to_string(n++) + ".vhd";
        std::string written = generate(gen, file, c.options, {"d", "q"});
        EXPECT_NE(written.find(c.section), std::string::npos) << c.options << "\n" << written;
        // The output directory and file name are passed as parameters too, but they must not leak
        // into the generated text.
        EXPECT_EQ(written.find("TZL_"), std::string::npos) << written;
        // Removing the last four characters drops ".vhd": generics0.vhd becomes the entity
        // generics0.
        expect_ghdl_accepts(file, file.substr(0, file.size() - 4));
    }
}

// Port kinds, widths, reserved names and defaults in the entity.
TEST_F(VhdlFlowTest, PortDeclarations)
{
    // The names in, abs and OUT are VHDL keywords, whatever their case, and are written with an a_
    // prefix. The expected text lists inputs and bidirectional ports together in name order,
    // followed by the outputs.
    VHDL_GEN gen(
        [](VHDL_GEN &g) {
            g.input("in", 0, 2);
            g.input("abs", 3, 2);
            g.input("low", 4, 0);
            g.input("one", 1);
            // Left out of the used list below, so it must not appear in the entity even though it
            // has a default.
            g.input("unused", 4, 0);
            g.output("OUT", 0);
            g.output("vec1", 1);
            // The helper methods cover only inputs and outputs, so bidirectional ports are created
            // directly with the generator as their owner.
            new NBL_PORT_BIDIR(&g, "io", 0);
            new NBL_PORT_BIDIR(&g, "iobus", 2);
        },
        [](VHDL_GEN &g) {
            g("OUT") = g("in");
            g("vec1") = g("one");
        });
    std::string written = generate(gen, "ports.vhd", "", {"in", "abs", "low", "one", "OUT", "vec1", "io", "iobus"});
    EXPECT_NE(written.find("\t PORT \n\t ( \n"
                           "\t\t a_abs\t:\tIN  STD_LOGIC_VECTOR (2 DOWNTO 0) := (OTHERS => 'Z');\n"
                           "\t\t a_in\t:\tIN  STD_LOGIC := 'Z';\n"
                           "\t\t io\t:\tINOUT  STD_LOGIC;\n"
                           "\t\t iobus\t:\tINOUT  STD_LOGIC_VECTOR (1 DOWNTO 0);\n"
                           "\t\t low\t:\tIN  STD_LOGIC_VECTOR (3 DOWNTO 0) := (OTHERS => '0');\n"
                           "\t\t one\t:\tIN  STD_LOGIC_VECTOR (0 DOWNTO 0);\n"
                           "\t\t a_OUT\t:\tOUT  STD_LOGIC;\n"
                           "\t\t vec1\t:\tOUT  STD_LOGIC_VECTOR (0 DOWNTO 0)\n"
                           "\t ); \n"),
              std::string::npos)
        << written;
    // The prefixed names have to be used in the statements too, or these would refer to signals
    // that the entity doesn't declare.
    EXPECT_NE(written.find("\ta_OUT <= a_in;\n\tvec1 <= one;\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("\t\t unused"), std::string::npos) << written;
    expect_ghdl_accepts("ports.vhd", "ports");
}

// VHDL doesn't allow an empty port list, so an entity without ports must leave out the whole PORT
// clause. The input exists in the generator but isn't marked as used, which leaves nothing to
// list.
TEST_F(VhdlFlowTest, EntityWithoutPortsHasNoPortClause)
{
    VHDL_GEN gen([](VHDL_GEN &g) { g.input("d", 4, 0); }, [](VHDL_GEN &) {});
    std::string written = generate(gen, "noports.vhd", "", {});
    EXPECT_NE(written.find(" ENTITY  noports IS \n END noports;\n"), std::string::npos) << written;
    expect_ghdl_accepts("noports.vhd", "noports");
}

// Outputs without a driver: constants, defaults (high impedance included).
TEST_F(VhdlFlowTest, ConstantsAndDefaults)
{
    VHDL_GEN gen(
        [](VHDL_GEN &g) {
            g.input("d", 2);
            g.output("pass", 2);
            g.output("ones", 8);
            g.output("five", 8);
            g.output("zeros", 8);
            g.output("bit1", 0);
            g.output("vone", 1);
            // This output and the ones after it get no driver in the body, so the default drives
            // them. A default is a level for every bit, not a number: 1 on eight bits gives
            // 11111111, which is 255 and not 00000001.
            g.output("dflt", 8, 1);
            g.output("dbit", 0, 0);
            g.output("zbus", 4, 2);
            g.output("zbit", 0, 2);
        },
        [](VHDL_GEN &g) {
            g("pass") = g("d");
            // An assigned integer is a number, unlike a default: 5 on eight bits becomes
            // "00000101". A value whose bits are all equal, such as 255 or 0 here, is written as
            // an OTHERS aggregate.
            g("ones") = 255;
            g("five") = 5;
            g("zeros") = 0;
            g("bit1") = 1;
            g("vone") = 1;
        });
    std::string written = generate(gen, "consts.vhd", "",
                                   {"d", "pass", "ones", "five", "zeros", "bit1", "vone", "dflt", "dbit", "zbus", "zbit"});
    // Each statement is searched for separately, so their order in the file doesn't matter.
    for (const char *line : {"\tbit1 <= '1';\n", "\tdbit <= '0';\n", "\tdflt <= (OTHERS => '1');\n",
                             "\tfive <= \"00000101\";\n", "\tones <= (OTHERS => '1');\n",
                             "\tvone <= (OTHERS => '1');\n", "\tzbit <= 'Z';\n", "\tzbus <= (OTHERS => 'Z');\n",
                             "\tzeros <= (OTHERS => '0');\n"})
        EXPECT_NE(written.find(line), std::string::npos) << line << written;

    hdl_testing::OperatorTest test;
    test.design.top = "consts";
    test.design.inputs = {hdl_testing::Port::vec("d", 2)};
    // The two high-impedance outputs are left out because the model supplies only 0 and 1 bits;
    // the text check above covers them.
    test.design.outputs = {hdl_testing::Port::vec("pass", 2),  hdl_testing::Port::vec("ones", 8),
                           hdl_testing::Port::vec("five", 8),  hdl_testing::Port::vec("zeros", 8),
                           hdl_testing::Port::bit("bit1"),     hdl_testing::Port::vec("vone", 1),
                           hdl_testing::Port::vec("dflt", 8),  hdl_testing::Port::bit("dbit")};
    // Only pass depends on the input. The seventh value, 255, is dflt with its default of 1 spread
    // over eight bits.
    test.model = [](const std::vector<hdl_testing::Bits> &in) {
        return std::vector<hdl_testing::Bits>{in[0],      bits(8, 255), bits(8, 5), bits(8, 0),
                                              bits(1, 1), bits(1, 1),   bits(8, 255), bits(1, 0)};
    };
    test.random_vectors = 8;
    auto result = hdl_testing::check_vhdl(test, {scratch.file("consts.vhd")}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result;
}

// Wires with an initial value, and an unconnected input with a default that
// stands in for a constant.
TEST_F(VhdlFlowTest, WiresAndConstantWires)
{
    VHDL_GEN gen(
        [](VHDL_GEN &g) {
            g.input("d", 4);
            // Not marked as used below, so it becomes an internal signal driven by '1', its
            // default, and not a port.
            g.input("pin", 0, 1);
            g.output("q", 4);
            g.output("p", 0);
        },
        [](VHDL_GEN &g) {
            NBL_WIRE *held = new NBL_WIRE(&g, "held", 4);
            // Like a port default, 1 sets every bit of the wire. It is written between
            // translate_off and translate_on, so simulators see the initial value while synthesis
            // tools that honour these directives skip it.
            held->set_initial_value(1);
            // The option text becomes an attribute on this signal. VHDL needs the attribute
            // declared before it is specified, which is why its declaration is expected ahead of
            // the first signal.
            held->set_morvane_internal_option("KEEP=ON");
            NBL_WIRE *from_pin = new NBL_WIRE(&g, "from_pin", 0);
            *held = g("d");
            g("q") = *held;
            *from_pin = g("pin");
            g("p") = *from_pin;
        });
    std::string written = generate(gen, "wires.vhd", "", {"d", "q", "p"});
    EXPECT_NE(written.find("\t SIGNAL  from_pin :\tSTD_LOGIC;\n"
                           "\t SIGNAL  held :\tSTD_LOGIC_VECTOR (3 DOWNTO 0)\n"
                           "\t -- synopsys translate_off\n\t  := (OTHERS => '1')\n"
                           "\t -- synopsys translate_on\n\t ;\n"
                           "\t ATTRIBUTE MORVANE_ATTRIBUTE OF held : SIGNAL IS \"KEEP=ON\";\n"
                           "\t SIGNAL  pin\t:\tSTD_LOGIC;\n"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("\t ATTRIBUTE MORVANE_ATTRIBUTE : string;\n\t SIGNAL  from_pin"), std::string::npos)
        << written;
    EXPECT_NE(written.find("\tpin <= '1';\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("\t\t pin"), std::string::npos) << "an unused input is no port\n" << written;

    hdl_testing::OperatorTest test;
    test.design.top = "wires";
    test.design.inputs = {hdl_testing::Port::vec("d", 4)};
    test.design.outputs = {hdl_testing::Port::bit("p"), hdl_testing::Port::vec("q", 4)};
    // p stays 1 because it follows pin through a wire, and q repeats d: the initial value of held
    // must not show once d drives it.
    test.model = [](const std::vector<hdl_testing::Bits> &in) {
        return std::vector<hdl_testing::Bits>{bits(1, 1), in[0]};
    };
    test.random_vectors = 16;
    auto result = hdl_testing::check_vhdl(test, {scratch.file("wires.vhd")}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result;
}

// Gates, ranges, concatenations and width changes: the VHDL and the Verilog
// of one netlist compute the same function.
TEST_F(VhdlFlowTest, NodesComputeTheSameInBothLanguages)
{
    // Captures nothing, so the same two callbacks can build the netlist once for each language.
    auto declare = [](VHDL_GEN &g) {
        g.input("a", 4);
        g.input("b", 4);
        g.input("s", 0);
        g.input("c", 2);
        g.input("k", 1);
        g.output("x", 4);
        g.output("y", 4);
        g.output("z", 8);
        g.output("r", 2);
        g.output("cat", 6);
        g.output("nb", 4);
        g.output("top", 0);
        g.output("w1", 1);
        g.output("sc", 0);
        g.output("o", 0);
    };
    // The cases where the two sides differ in shape matter most. The scalar s is applied to every
    // bit of a, c is narrower than z, w1 is a one-bit vector driven by a scalar, and sc is a
    // scalar driven by a one-bit vector. VHDL treats those last two as different types.
    auto body = [](VHDL_GEN &g) {
        g("x") = g("a") & g("b");
        g("y") = g("a") ^ g("s");
        g("z") = g("c");
        g("r") = g("a").range(2, 1);
        // The inner parentheses are required: the comma is an overloaded operator that
        // concatenates, and without them the assignment would take c alone. The first operand
        // supplies the high bits, so c = 2 and a = 5 give 100101, or 37.
        g("cat") = (g("c"), g("a"));
        g("nb") = !g("a");
        g("top") = g("a")[3];
        g("w1") = g("s");
        g("sc") = g("k");
        g("o") = g("a")[0] | g("s");
    };
    const std::vector<const char *> used = {"a", "b", "s", "c", "k", "x", "y", "z",
                                            "r", "cat", "nb", "top", "w1", "sc", "o"};
    // Shared by both languages; only the top name changes between the two runs, so both are held
    // to the same model.
    hdl_testing::OperatorTest test;
    test.design.inputs = {hdl_testing::Port::vec("a", 4), hdl_testing::Port::vec("b", 4),
                          hdl_testing::Port::bit("s"), hdl_testing::Port::vec("c", 2),
                          hdl_testing::Port::vec("k", 1)};
    test.design.outputs = {hdl_testing::Port::vec("x", 4),   hdl_testing::Port::vec("y", 4),
                           hdl_testing::Port::vec("z", 8),   hdl_testing::Port::vec("r", 2),
                           hdl_testing::Port::vec("cat", 6), hdl_testing::Port::vec("nb", 4),
                           hdl_testing::Port::bit("top"),    hdl_testing::Port::vec("w1", 1),
                           hdl_testing::Port::bit("sc"),     hdl_testing::Port::bit("o")};
    // For a = 5, b = 3, s = 1, c = 2 and k = 0 the results are x = 1, y = 10, z = 170, r = 2, cat
    // = 37, nb = 10, top = 0, w1 = 1, sc = 0 and o = 1.
    test.model = [](const std::vector<hdl_testing::Bits> &in) {
        uint64_t a = in[0].to_u64(), b = in[1].to_u64(), s = in[2].to_u64(), c = in[3].to_u64(),
                 k = in[4].to_u64();
        // A narrower driver is repeated across the wider port.
        uint64_t z = c | c << 2 | c << 4 | c << 6;
        return std::vector<hdl_testing::Bits>{
            bits(4, a & b),       bits(4, a ^ (s ? 15 : 0)), bits(8, z),    bits(2, a >> 1),
            bits(6, c << 4 | a),  bits(4, ~a),               bits(1, a >> 3), bits(1, s),
            bits(1, k),           bits(1, (a & 1) | s)};
    };
    test.random_vectors = 64;

    {
        VHDL_GEN gen(declare, body);
        std::string written = generate(gen, "nodes.vhd", "", used);
        test.design.top = "nodes";
        auto result = hdl_testing::check_vhdl(test, {scratch.file("nodes.vhd")}, scratch.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result << written;
    }
    {
        // The first run used the same static count, so it is cleared before the second generator
        // is built.
        NBL_MSG_HANDLER::reset_error_count();
        VHDL_GEN gen(declare, body);
        // The .v extension switches the output to Verilog, and the different stem gives the module
        // a name of its own.
        std::string written = generate(gen, "nodes_v.v", "", used);
        test.design.top = "nodes_v";
        auto result = hdl_testing::check_verilog(test, {scratch.file("nodes_v.v")}, scratch.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result << written;
    }
}

TEST_F(VhdlFlowTest, LongConstantsAreWrittenInPieces)
{
    VHDL_GEN gen(
        [](VHDL_GEN &g) {
            g.input("a", 4);
            g.output("big", 2504);
            g.output("whole", 2500);
        },
        [](VHDL_GEN &g) {
            MLIB_UINTEGER value(0, 2500);
            std::string digits;
            // A 1 at every third position keeps the constant from being written as an OTHERS
            // aggregate. As 1000 isn't a multiple of 3, the pieces start differently, with 100,
            // 001 and 010, so swapped pieces would be noticed.
            for (int i = 0; i < 2500; ++i)
                digits += i % 3 ? '0' : '1';
            value.set_value_from_bin_string(digits.c_str());
            // Bits 2503 down to 4 are exactly 2500 bits, and the low four come from a. The
            // constant is therefore tested both as part of an output and, in whole, as all of one.
            g("big").range(2503, 4) = value;
            g("big").range(3, 0) = g("a");
            g("whole") = value;
        });
    std::string written = generate(gen, "long.vhd", "", {"a", "big", "whole"});
    std::string digits;
    for (int i = 0; i < 2500; ++i)
        digits += i % 3 ? '0' : '1';
    // The 2500 digits split into 1000, 1000 and 500, joined by the VHDL & operator with each piece
    // on a line of its own.
    std::string pieces = "\"" + digits.substr(0, 1000) + "\"\n & \"" + digits.substr(1000, 1000) + "\"\n & \"" +
                         digits.substr(2000) + "\"\n";
    EXPECT_NE(written.find(pieces), std::string::npos) << written.substr(0, 4000);
    expect_ghdl_accepts("long.vhd", "long");
}

TEST_F(VhdlFlowTest, ErrorInsideRtlBodyWritesTheErrorEntity)
{
    FLAT_GEN gen;
    gen.fail_inside_body = true;
    // Issued before generation, so it must come ahead of the error in the report. The quotation
    // marks test escaping: VHDL doubles them inside a string literal.
    gen.generator_warning("w", "a \"quoted\" word", "and more");
    // The final argument expects generator result 1. Even so a complete entity with its ports is
    // written, whose architecture only reports the messages.
    std::string written = generate(gen, "broken.vhd", "WIDTH=4,MODE=B", FLAT_PORTS, 1);
    EXPECT_NE(written.find(" LIBRARY ieee;\n USE ieee.std_logic_1164.all;\n\n ENTITY  broken IS \n\t PORT \n"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find(" END broken;\n\n ARCHITECTURE RTL OF broken IS\n"
                           "\t ATTRIBUTE synthesis_tessel : boolean;\n"
                           "\t ATTRIBUTE synthesis_tessel OF RTL : ARCHITECTURE IS true;\n\n BEGIN\n"
                           "\tASSERT  FALSE \n\tREPORT \"NBL_INTERNAL_WARNING: (w) a \"\"quoted\"\" word and more\"\n"
                           "\tSEVERITY WARNING;\n"
                           "\tASSERT  FALSE \n\tREPORT \"NBL_INTERNAL_ERROR: forced failure CAUSE : the test asked "
                           "for it\"\n\tSEVERITY ERROR;\n\n END RTL; \n--ERROR FILE\n"),
              std::string::npos)
        << written;
    // Called directly because this test is about the messages printed when the design runs, not
    // about run.ok.
    auto run = hdl_testing::run_ghdl({scratch.file("broken.vhd")}, "broken", scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(run);
    // The doubled quotation marks in the source must come out as single ones once the simulator
    // prints the string.
    EXPECT_NE(run.output.find("NBL_INTERNAL_WARNING: (w) a \"quoted\" word and more"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("NBL_INTERNAL_ERROR: forced failure"), std::string::npos) << run.output;
}

// A library-component-like generator for the COMPONENT sections: width
// parameters, a 2D port, lpm_hint parameters, vector parameters.
class COMPONENT_GEN : public NBL_GENERATOR {
public:
    COMPONENT_GEN()
        : NBL_GENERATOR(nullptr, "comp_gen", ""), width(this, "WIDTH", 8), rows(this, "ROWS", 2),
          hidden(this, "HIDDEN", 16), level(this, "LEVEL", 3), mode(this, "MODE", "FAST|SMALL", 0),
          hint(this, "LPM_HINT", "", -1), init(this, "INIT", 6, 4), mask(this, "MASK", 0, 8)
    {
        // A parameter marked this way gets no generic under its own name, so LEVEL is missing from
        // both expected texts.
        level.set_as_lpm_hint();
        // With HIDDEN absent from the generics, a port width can't refer to it by name. That is
        // why h is expected as 15 DOWNTO 0 while d keeps WIDTH-1 in the primitive form.
        hidden.set_as_not_included_in_declaration();
        mask.set_as_vhdl_bit_vector();
        (new NBL_PORT_INPUT(this, "c", 4))->set_default_port_value(1);
        // A width given as text names a parameter. The wrapper form writes its value, 7 DOWNTO 0,
        // and the primitive form writes the expression WIDTH-1 DOWNTO 0.
        new NBL_PORT_INPUT(this, "d", "WIDTH");
        new NBL_PORT_INPUT(this, "h", "HIDDEN");
        (new NBL_PORT_INPUT(this, "in", 0))->set_default_port_value(2);
        new NBL_PORT_BIDIR(this, "io", 0);
        // The two parameter names make this a two-dimensional port, which needs the STD_LOGIC_2D
        // type declared before the component.
        new NBL_PORT_INPUT(this, "m", "WIDTH", "ROWS");
        new NBL_PORT_OUTPUT(this, "q", 4);
        new NBL_PORT_OUTPUT(this, "spare", 2);
    }
    using NBL_GENERATOR::dump_vhdl_generic_section_for_primitives;
    using NBL_GENERATOR::dump_vhdl_generic_section_for_wrapper;
    using NBL_GENERATOR::dump_vhdl_port_section_for_primitives;
    using NBL_GENERATOR::dump_vhdl_port_section_for_wrapper;

    NBL_PARAMETER_INTEGER width;
    NBL_PARAMETER_INTEGER rows;
    NBL_PARAMETER_INTEGER hidden;
    NBL_PARAMETER_INTEGER level;
    NBL_PARAMETER_STRING mode;
    NBL_PARAMETER_STRING hint;
    NBL_PARAMETER_VECTOR init;
    NBL_PARAMETER_VECTOR mask;
};

TEST_F(VhdlFlowTest, ComponentSections)
{
    // No file is generated here, so no extension selects the language and it must be set before
    // the generator is used.
    NBL_ELEMENT::m_language = 2;
    COMPONENT_GEN gen;
    // MODE and LPM_HINT are given values other than their defaults, yet the expected generics show
    // "FAST" and "UNUSED": a component declaration carries defaults, not current values.
    ASSERT_TRUE(gen.init_param_list_from_string("WIDTH=8,ROWS=2,MODE=SMALL,LEVEL=3,LPM_HINT=X", false));
    for (const char *port : {"c", "d", "in", "io", "q"})
        ASSERT_TRUE(gen.set_port_to_used(port));
    for (const char *port : {"c", "d", "h", "in", "io", "m", "q", "spare"})
        gen.get_port_object(port)->get_width();

    // The wrapper form lists only what is in use: INIT and MASK were given no value, and h, m and
    // spare weren't marked, so all five are missing.
    std::ostringstream wrapper;
    gen.dump_vhdl_generic_section_for_wrapper(wrapper);
    gen.dump_vhdl_port_section_for_wrapper(wrapper);
    EXPECT_EQ(wrapper.str(), "\t GENERIC \n\t (\n"
                             "\t\tMODE\t:\tSTRING := \"FAST\";\n"
                             "\t\tROWS\t:\tNATURAL := 2;\n"
                             "\t\tWIDTH\t:\tNATURAL := 8;\n"
                             "\t\tlpm_hint\t:\tSTRING := \"UNUSED\"\n"
                             "\t );\n"
                             "\t PORT\n\t ( \n"
                             "\t\tc\t:\tIN  STD_LOGIC_VECTOR(3 DOWNTO 0) := (OTHERS => '1');\n"
                             "\t\td\t:\tIN  STD_LOGIC_VECTOR(7 DOWNTO 0);\n"
                             "\t\ta_in\t:\tIN  STD_LOGIC := 'Z';\n"
                             "\t\tio\t:\tINOUT  STD_LOGIC;\n"
                             "\t\tq\t:\tOUT  STD_LOGIC_VECTOR(3 DOWNTO 0)\n"
                             "\t ); \n");

    // The generator stays a primitive from here on, so the wrapper text has to be taken before
    // this call. The primitive form also lists parameters and ports that aren't in use.
    gen.set_primitive();
    std::ostringstream primitive;
    // The returned map records the types already declared. Passing it to the second call keeps
    // that call from writing STD_LOGIC_2D again, since a repeated declaration would be an error in
    // the package below.
    NBL_GENERATOR::VHDL_NAME_MAP types = gen.dump_vhdl_array_type_declarations(primitive, {});
    types = gen.dump_vhdl_array_type_declarations(primitive, types);  // declared once
    EXPECT_EQ(types.count("STD_LOGIC_2D"), 1u);
    primitive << "\t COMPONENT  comp_gen\n";
    gen.dump_vhdl_generic_section_for_primitives(primitive);
    gen.dump_vhdl_port_section_for_primitives(primitive);
    primitive << "\t END COMPONENT;\n";
    std::string expected = "\t type STD_LOGIC_2D is array (NATURAL RANGE <>, NATURAL RANGE <>) of STD_LOGIC;\n"
                           "\t COMPONENT  comp_gen\n"
                           "\t GENERIC \n\t (\n"
                           "\t\tINIT\t:\tSTD_LOGIC_VECTOR(3 DOWNTO 0) := \"0110\";\n"
                           "\t\tMASK\t:\tBIT_VECTOR := X\"0\";\n"
                           "\t\tMODE\t:\tSTRING := \"FAST\";\n"
                           "\t\tROWS\t:\tNATURAL := 2;\n"
                           "\t\tWIDTH\t:\tNATURAL := 8;\n"
                           "\t\tlpm_hint\t:\tSTRING := \"UNUSED\";\n"
                           "\t\tlpm_type\t:\tSTRING := \"comp_gen\"\n"
                           "\t );\n"
                           "\t PORT\n\t ( \n"
                           "\t\tc\t:\tIN STD_LOGIC_VECTOR(3 DOWNTO 0) := (OTHERS => '1');\n"
                           "\t\td\t:\tIN STD_LOGIC_VECTOR(WIDTH-1 DOWNTO 0);\n"
                           "\t\th\t:\tIN STD_LOGIC_VECTOR(15 DOWNTO 0);\n"
                           "\t\ta_in\t:\tIN STD_LOGIC := 'Z';\n"
                           "\t\tio\t:\tINOUT STD_LOGIC;\n"
                           "\t\tm\t:\tIN STD_LOGIC_2D(WIDTH-1 DOWNTO 0, ROWS-1 DOWNTO 0);\n"
                           "\t\tq\t:\tOUT STD_LOGIC_VECTOR(3 DOWNTO 0);\n"
                           "\t\tspare\t:\tOUT STD_LOGIC_VECTOR(1 DOWNTO 0)\n"
                           "\t ); \n"
                           "\t END COMPONENT;\n";
    EXPECT_EQ(primitive.str(), expected);

    // The declarations are legal VHDL in a package.
    std::string file = scratch.write("comp_pkg.vhd", " LIBRARY ieee;\n USE ieee.std_logic_1164.all;\n"
                                                     " PACKAGE comp_pkg IS\n" + primitive.str() +
                                                         " END comp_pkg;\n");
    // The top name is empty because a package has no entity to elaborate; analysing the file is
    // enough.
    auto run = hdl_testing::run_ghdl({file}, "", scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(run);
    // Shows that the analysis command really ran; without it, finding no diagnostics in the next
    // check would prove nothing.
    EXPECT_NE(run.output.find("-a "), std::string::npos);
    EXPECT_EQ(run.output.find("comp_pkg.vhd:"), std::string::npos) << run.output;
}

TEST_F(VhdlFlowTest, ZeroIndexAfterOneBitReferences)
{
    NBL_ELEMENT::m_language = 2;
    VHDL_GEN gen([](VHDL_GEN &g) { g.input("a", 8); g.output("one", 1); g.output("bit", 0); g.output("bus", 8); },
                 [](VHDL_GEN &) {});
    // Bits 3 to 3 make a one-bit driver, while the next range, 3 to 0, is four bits wide. Both are
    // built straight on the port, as this test never runs the body.
    NBL_PORT_OUTPUT_RANGE *bit = new NBL_PORT_OUTPUT_RANGE(&gen, &gen("a"), 3, 3);
    NBL_PORT_OUTPUT_RANGE *nibble = new NBL_PORT_OUTPUT_RANGE(&gen, &gen("a"), 3, 0);
    // An index is expected only when the driver is a one-bit range and the port is a single bit,
    // either scalar or one-element vector. A wider port, a wider driver or no driver at all gives
    // an empty text.
    struct {
        const char *port;
        NBL_PORT *driver;
        const char *text;
    } cases[] = {
        {"one", bit, "(0)"}, {"bit", bit, "(0)"}, {"bus", bit, ""}, {"one", &gen("a"), ""},
        {"one", nullptr, ""}, {"bus", nibble, ""},
    };
    for (auto &c : cases) {
        std::ostringstream out;
        gen.dump_vhdl_zero_index(out, &gen(c.port), c.driver);
        EXPECT_EQ(out.str(), c.text) << c.port;
    }
    // The same pair that gave "(0)" in VHDL must write nothing in Verilog, so the function depends
    // on the current language and not only on its arguments.
    NBL_ELEMENT::m_language = 1;
    std::ostringstream verilog;
    gen.dump_vhdl_zero_index(verilog, &gen("one"), bit);
    EXPECT_EQ(verilog.str(), "");
}

}  // namespace
