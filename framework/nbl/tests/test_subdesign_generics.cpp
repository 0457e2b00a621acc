// How a sub-design's parameters reach the text written for it: an integer
// assigned an expression of the parent's exposed parameter (in all three
// languages), the generics of an array of primitives that have parameter
// arrays, and the defaults of a paramodule's component declaration file.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "nbl_msg.h"
#include "nbl_param_array.h"
#include "nbl_port.h"
#include "nbl_test_fixtures.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

class SubdesignGenericsTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }
    // Generates gen into file; the file's text.
    std::string generate(NBL_GENERATOR &gen, const std::string &file, const std::vector<const char *> &ports,
                         int &result)
    {
        std::string text = "TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=" + file;
        EXPECT_TRUE(gen.init_param_list_from_string(text.c_str(), false)) << text;
        for (const char *port : ports)
            EXPECT_TRUE(gen.set_port_to_used(port)) << port;
        gen.generate_subdesign(std::cout);
        result = gen.generator_result();
        return read_file(scratch.file(file));
    }
    hdl_testing::ScratchDir scratch;
};

// ---------------------------------------------------------------------------
// An integer parameter without default, assigned an expression

// A library primitive: y = a + N + K1, N without a default, K an array.
class ADD_N : public NBL_GENERATOR {
public:
    explicit ADD_N(NBL_GENERATOR *parent)
        : NBL_GENERATOR(parent, "add_n", "iname=u1"), k(this, "K", 0), n(this, "N", -1), a(this, "a", 4),
          y(this, "y", 4)
    {
        set_primitive();
    }
    NBL_PARAMETER_INTEGER_ARRAY k;
    NBL_PARAMETER_INTEGER n;
    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;
};

// Its user passes N = W + 1 and K1 = W - 1, W being an exposed parameter of
// its own.
class EXPR_TOP : public NBL_GENERATOR {
public:
    EXPR_TOP() : NBL_GENERATOR(nullptr, "expr_top", ""), w(this, "W", 4), a(this, "a", 4), y(this, "y", 4)
    {
        w.set_as_parameterized();
    }
    void get_version(NBL_VERSION_MAP &versions) override
    {
        if (!versions.count("tzl_nbl"))
            get_tzl_nbl_version(versions);
    }
    void rtl_body(std::ostream &out) override
    {
        ADD_N *adder = new ADD_N(this);
        adder->n = w.get_parameter() + 1;
        adder->k[1] = w.get_parameter() - 1;
        adder->a = a;
        y = adder->y;
        dump_hdl(out);
    }
    NBL_PARAMETER_INTEGER w;
    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;
};

const char *const ADD_N_VHDL = " LIBRARY ieee;\n USE ieee.std_logic_1164.all;\n USE ieee.numeric_std.all;\n"
                               " ENTITY add_n IS\n"
                               "\tGENERIC (K1 : NATURAL := 0; N : NATURAL; lpm_type : STRING := \"\");\n"
                               "\tPORT (a : IN STD_LOGIC_VECTOR(3 DOWNTO 0); y : OUT STD_LOGIC_VECTOR(3 DOWNTO 0));\n"
                               " END add_n;\n"
                               " ARCHITECTURE model OF add_n IS\n BEGIN\n"
                               "\ty <= STD_LOGIC_VECTOR(unsigned(a) + N + K1);\n"
                               " END model;\n";
const char *const ADD_N_VERILOG = "module add_n(a, y);\n\tinput [3:0] a;\n\toutput [3:0] y;\n"
                                  "\tparameter k1 = 0, n = 0, lpm_type = \"\";\n\tassign y = a + n + k1;\nendmodule\n";

// y = a + (W + 1) + (W - 1) with W at its value 4.
hdl_testing::OperatorTest add_test(const std::string &top)
{
    hdl_testing::OperatorTest test;
    test.design.top = top;
    test.design.inputs = {Port::vec("a", 4)};
    test.design.outputs = {Port::vec("y", 4)};
    test.model = [](const std::vector<Bits> &in) { return std::vector<Bits>{Bits(4, (in[0].to_u64() + 8) & 15)}; };
    test.random_vectors = 16;
    return test;
}

// The same netlist in the three languages: each passes the expressions on,
// and none reads a value that N or K1 does not have.
TEST_F(SubdesignGenericsTest, AnIntegerAssignedAnExpressionIsPassedAsItsText)
{
    const struct {
        const char *file;
        const char *text;  // the instance's parameter text
    } cases[] = {
        {"ex_h.vhd", "\t  GENERIC MAP (\n\t\tN => (W + 1),\n\t\tK1 => (W - 1)\n\t  )\n"},
        {"ex_v.v", "\tdefparam\n\t\tu1.n = (W + 1),\n\t\tu1.k1 = (W - 1),\n"},
        {"ex_m.tdf", "\n\t\tWITH (\n\t\t\tN = (W + 1),\n\t\t\tK1 = (W - 1)\n\t\t);\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        NBL_MSG_HANDLER::reset_error_count();
        EXPR_TOP top;
        int result = -1;
        std::string written = generate(top, c.file, {"a", "y"}, result);
        EXPECT_EQ(result, 0) << all_messages(top) << written;
        EXPECT_NE(written.find(c.text), std::string::npos) << written;
    }
    const std::string vhdl_model = scratch.write("add_n.vhd", ADD_N_VHDL);
    auto vhdl = hdl_testing::check_vhdl(add_test("ex_h"), {vhdl_model, scratch.file("ex_h.vhd")}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(vhdl);
    EXPECT_TRUE(vhdl.ok) << vhdl << read_file(scratch.file("ex_h.vhd"));
    const std::string verilog_model = scratch.write("add_n.v", ADD_N_VERILOG);
    auto verilog = hdl_testing::check_verilog(add_test("ex_v"), {scratch.file("ex_v.v"), verilog_model}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(verilog);
    EXPECT_TRUE(verilog.ok) << verilog << read_file(scratch.file("ex_v.v"));
}

// ---------------------------------------------------------------------------
// An array of primitives with a parameter array

// A library primitive with an integer without default and a parameter
// array, as an array: each slice is one instance.
class TAP_CELL : public NBL_GENERATOR {
public:
    TAP_CELL(NBL_GENERATOR *parent, int array_width, const char *text)
        : NBL_GENERATOR(parent, "tap_cell", text, array_width), depth(this, "DEPTH", -1), taps(this, "TAPS", 0),
          a(this, "a", 4), y(this, "y", 4)
    {
        set_primitive();
    }
    void create_self_copy(NBL_GENERATOR *master, int index, std::string name) override
    {
        TAP_CELL *slice = new TAP_CELL(master, 0, nullptr);
        slice->set_slice_index(index);
        slice->set_array_parent(master);
        slice->set_instance_name(name);
    }
    TAP_CELL &operator[](int index) { return static_cast<TAP_CELL &>(NBL_GENERATOR::operator[](index)); }
    using NBL_GENERATOR::dump_vhdl_component_section_for_hetero_arrays;
    using NBL_GENERATOR::set_entity_name;
    using NBL_GENERATOR::set_has_true_vhdl_parameter_array;
    using NBL_GENERATOR::set_instance_name;
    NBL_PARAMETER_INTEGER depth;
    NBL_PARAMETER_INTEGER_ARRAY taps;
    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;
};

// The component of an array of primitives that are not wrapped: one for all
// slices, whose generics declare every element of a parameter array that
// the master or a slice passes, each once, so that each instance's GENERIC
// MAP names a generic of the component. (Within a generation the option
// that keeps the primitives unwrapped is the same at every level, so the
// component is asked for here directly.) A slice's integer assigned an
// expression declares its generic too, without a value being read.
TEST_F(SubdesignGenericsTest, AnArrayComponentDeclaresTheParameterArraysOfItsSlices)
{
    const struct {
        bool true_arrays;
        const char *generics;
    } cases[] = {
        {false, "\t COMPONENT  tap_cell\n"
                "\t  GENERIC \n\t (\n"
                "\t\tDEPTH\t:\tNATURAL;\n"
                "\t\tTAPS0\t:\tNATURAL := 0;\n"
                "\t\tTAPS2\t:\tNATURAL := 0\n"
                "\t  );\n"
                "\t PORT\n"},
        {true, "\t TYPE ARRAY_NATURAL_3 IS ARRAY ( 0 TO 2)  OF NATURAL;\n"
               "\t COMPONENT  tap_cell\n"
               "\t  GENERIC \n\t (\n"
               "\t\tDEPTH\t:\tNATURAL;\n"
               "\t\tTAPS\t:\tARRAY_NATURAL_3 := (OTHERS => 0)\n"
               "\t  );\n"
               "\t PORT\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.true_arrays ? "true VHDL arrays" : "element by element");
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 2;
        TAP_CELL master(nullptr, 2, "TZL_VHDL_WRAPPERS=OFF");
        master.set_entity_name("tap_cell");
        if (c.true_arrays) {
            master.set_has_true_vhdl_parameter_array();
            master.taps.set_array_width(3);
        }
        TEST_GEN owner(nullptr);
        owner.width.set_as_parameterized();
        master.taps[0] = 3;
        master[1].taps[2] = 9;
        master[0].depth = owner.width.get_parameter() + 1;
        master[1].depth = 5;
        std::ostringstream out;
        NBL_GENERATOR::VHDL_NAME_MAP components, types;
        EXPECT_FALSE(master.dump_vhdl_component_section_for_hetero_arrays(out, components, types));
        EXPECT_EQ(out.str().rfind(c.generics, 0), 0u) << out.str();
        EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, 0) << all_messages(master);
    }
}

// ---------------------------------------------------------------------------
// The component declaration file of a paramodule

// Inputs with the defaults 1 and high impedance, one bit wide and four.
class DEFAULTS_GEN : public NBL_GENERATOR {
public:
    DEFAULTS_GEN()
        : NBL_GENERATOR(nullptr, "defaults_gen", ""), one(this, "one", 4), open_bit(this, "open_bit"),
          open_bus(this, "open_bus", 4), q(this, "q", 4)
    {
        one.set_default_port_value(1);
        open_bit.set_default_port_value(2);
        open_bus.set_default_port_value(2);
    }
    NBL_PORT_INPUT one;
    NBL_PORT_INPUT open_bit;
    NBL_PORT_INPUT open_bus;
    NBL_PORT_OUTPUT q;
};

TEST_F(SubdesignGenericsTest, AComponentFileWritesAHighImpedanceDefaultAsZero)
{
    DEFAULTS_GEN gen;
    ASSERT_TRUE(gen.init_param_list_from_string(("TZL_OUTPUT_DIRECTORY=" + scratch.path()).c_str(), false));
    ASSERT_TRUE(gen.generate_stub_files()) << all_messages(gen);
    const std::string expected = "------------------------------------------------------------------\n"
                                 "-- defaults_gen parameterized paramodule component declaration\n"
                                 "-- Generated with 'tessel' loader - do not edit\n"
                                 "------------------------------------------------------------------\n"
                                 "component defaults_gen\n"
                                 "\tgeneric (\n"
                                 "\t\tlpm_hint\t:\tstring := \"UNUSED\";\n"
                                 "\t\tlpm_type\t:\tstring := \"defaults_gen\"\n"
                                 "\t);\n"
                                 "\tport(\n"
                                 "\t\tone\t:\tin std_logic_vector(3 downto 0) := (others => '1');\n"
                                 "\t\topen_bit\t:\tin std_logic := '0';\n"
                                 "\t\topen_bus\t:\tin std_logic_vector(3 downto 0) := (others => '0');\n"
                                 "\t\tq\t:\tout std_logic_vector(3 downto 0)\n"
                                 "\t);\n"
                                 "end component;\n\n";
    EXPECT_EQ(read_file(scratch.file("defaults_gen_component.vhd")), expected);
    EXPECT_EQ(read_file(scratch.file("defaults_gen_sim_component.vhd")), expected);
}

}  // namespace
