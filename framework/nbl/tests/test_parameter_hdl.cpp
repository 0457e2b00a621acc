// Vector parameters and parameter arrays of a primitive sub-design in the
// written HDL, and what the host is offered of arrays and inherited names.
#include <algorithm>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "nbl_generator.h"
#include "nbl_msg.h"
#include "nbl_param_array.h"
#include "nbl_port.h"
#include "nbl_test_fixtures.h"
#include "nbl_vector.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

// The list ends at an entry that is an empty string, not at a null pointer: the loop tests the
// first character of each entry. A list that starts with the empty entry gives an empty vector.
std::vector<std::string> host_list(char **list)
{
    std::vector<std::string> entries;
    for (char **p = list; **p; ++p)
        entries.push_back(*p);
    return entries;
}

// A library primitive with a vector of each output form and an array of each
// kind.
class PRIM_CORE : public NBL_GENERATOR {
public:
    // The three vectors differ in how their values are written. INIT keeps the form it has by
    // default, while the two calls in the body switch PATTERN to binary digits and MASK to a VHDL
    // bit vector. The expected texts in the tests below depend on these calls.
    PRIM_CORE(NBL_GENERATOR *parent, const char *text)
        : NBL_GENERATOR(parent, "prim_core", text), init(this, "INIT", "0x0", 12), pattern(this, "PATTERN", 0, 6),
          mask(this, "MASK", 0, 8), taps(this, "TAPS", 0), modes(this, "MODES", "FAST|SLOW", 0), a(this, "a", 4),
          y(this, "y", 4)
    {
        set_primitive();
        pattern.set_to_use_binary_output();
        mask.set_as_vhdl_bit_vector();
    }
    using NBL_GENERATOR::set_has_true_vhdl_parameter_array;
    // Twelve bits wide, so 0xA5 is padded to the full width: 12'h0A5 in Verilog and "000010100101"
    // in VHDL.
    NBL_PARAMETER_VECTOR init;
    NBL_PARAMETER_VECTOR pattern;
    // The bit vector form shows in VHDL alone, as type BIT_VECTOR and value X"3C". Verilog gets an
    // ordinary 8'h3C.
    NBL_PARAMETER_VECTOR mask;
    // Elements are set by the name with the index appended, as in TAPS0=3. Elements that were
    // given no value, such as TAPS1, are left out of the written HDL unless true arrays are on.
    NBL_PARAMETER_INTEGER_ARRAY taps;
    // The allowed values are FAST and SLOW, and the index 0 makes FAST the default. That default
    // fills the component declaration and the OTHERS part of a true array.
    NBL_PARAMETER_STRING_ARRAY modes;
    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;
};

class PARAM_TOP : public NBL_GENERATOR {
public:
    // The flag is applied to this generator at once but is also stored, because the instance that
    // needs the same setting does not exist until rtl_body runs.
    explicit PARAM_TOP(bool true_arrays = false)
        : NBL_GENERATOR(nullptr, "param_top", ""), a(this, "a", 4), y(this, "y", 4), m_true_arrays(true_arrays)
    {
        if (true_arrays)
            set_has_true_vhdl_parameter_array();
    }
    // Adds the entry when the map does not hold it yet, so an entry made earlier by another
    // generator is left as it is.
    void get_version(NBL_VERSION_MAP &versions) override
    {
        if (!versions.count("tzl_nbl"))
            get_tzl_nbl_version(versions);
    }
    void rtl_body(std::ostream &out) override
    {
        // The iname entry names the instance u1, the prefix of the defparam lines. The other
        // entries set one value for each parameter form, leaving gaps in both arrays on purpose:
        // TAPS1 and MODES0 are not given.
        PRIM_CORE *core =
            new PRIM_CORE(this, "iname=u1,INIT=0xA5,PATTERN=0b101,MASK=0x3C,TAPS0=3,TAPS2=7,MODES1=SLOW");
        // The width fixes the index range of the written array type. Four gives 0 TO 3, so TAPS2
        // has a place and elements 1 and 3 take the default; two gives 0 TO 1 for MODES1.
        if (m_true_arrays) {
            core->set_has_true_vhdl_parameter_array();
            core->taps.set_array_width(4);
            core->modes.set_array_width(2);
        }
        // Both connections are made before dump_hdl, since that call writes out what has been
        // built up to then.
        core->a = a;
        y = core->y;
        dump_hdl(out);
    }
    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;

private:
    bool m_true_arrays;
};

// Stand-ins for the library primitive: the output shows the values that the
// instance passed.
const char *const VERILOG_CORE =
    "module prim_core(a, y);\n"
    "\tinput [3:0] a;\n\toutput [3:0] y;\n"
    "\tparameter init = 12'h0, pattern = 6'b0, mask = 8'h0, taps0 = 0, taps2 = 0, modes1 = \"FAST\",\n"
    "\t\tlpm_type = \"\";\n"
    "\tassign y = a ^ init[7:4] ^ pattern[3:0] ^ mask[5:2] ^ taps0[3:0] ^ taps2[3:0]"
    " ^ (modes1 == \"SLOW\" ? 4'd1 : 4'd0);\n"
    "endmodule\n";

// MASK is an unconstrained BIT_VECTOR, and a literal such as X"3C" mapped to it is numbered
// upwards from 0. Copying it to the constant m renumbers it as 7 DOWNTO 0, so that m(5 DOWNTO 2)
// picks the intended bits, here "1111". The generics other than lpm_type have no default, so their
// values come from the generated file.
const char *const VHDL_CORE =
    " LIBRARY ieee;\n USE ieee.std_logic_1164.all;\n USE ieee.numeric_std.all;\n"
    " ENTITY prim_core IS\n"
    "\tGENERIC (INIT : STD_LOGIC_VECTOR(11 DOWNTO 0); PATTERN : STD_LOGIC_VECTOR(5 DOWNTO 0);\n"
    "\t\tMASK : BIT_VECTOR; TAPS0 : NATURAL; TAPS2 : NATURAL; MODES1 : STRING;\n"
    "\t\tlpm_type : STRING := \"\");\n"
    "\tPORT (a : IN STD_LOGIC_VECTOR(3 DOWNTO 0); y : OUT STD_LOGIC_VECTOR(3 DOWNTO 0));\n"
    " END prim_core;\n"
    " ARCHITECTURE model OF prim_core IS\n"
    "\tFUNCTION slow_bit(m : STRING) RETURN STD_LOGIC_VECTOR IS BEGIN\n"
    "\t\tIF m = \"SLOW\" THEN RETURN \"0001\"; END IF; RETURN \"0000\";\n"
    "\tEND slow_bit;\n"
    "\tCONSTANT slow : STD_LOGIC_VECTOR(3 DOWNTO 0) := slow_bit(MODES1);\n"
    "\tCONSTANT m : BIT_VECTOR(7 DOWNTO 0) := MASK;\n"
    " BEGIN\n"
    "\ty <= a XOR INIT(7 DOWNTO 4) XOR PATTERN(3 DOWNTO 0) XOR To_StdLogicVector(m(5 DOWNTO 2))\n"
    "\t\tXOR STD_LOGIC_VECTOR(to_unsigned(TAPS0, 4)) XOR STD_LOGIC_VECTOR(to_unsigned(TAPS2, 4)) XOR slow;\n"
    " END model;\n";

// Describes the design to the simulators: the port shapes, the expected output and the number of
// random inputs. The same model serves Verilog and VHDL, since both versions of the core combine
// the parameters in the same way.
hdl_testing::OperatorTest core_test(const std::string &top)
{
    hdl_testing::OperatorTest test;
    test.design.top = top;
    test.design.inputs = {Port::vec("a", 4)};
    test.design.outputs = {Port::vec("y", 4)};
    // INIT 0xA5, PATTERN 0b101, MASK 0x3C, TAPS 3 and 7, MODES1 SLOW.
    test.model = [](const std::vector<Bits> &in) {
        // INIT bits 7 to 4 are 0xA, the low bits of PATTERN 0x5, MASK bits 5 to 2 0xF, and SLOW
        // adds 1. Together with 3 and 7 they reduce to 5, so a = 0 gives y = 5. Losing a single
        // one of these values changes y.
        uint64_t a = in[0].to_u64();
        return std::vector<Bits>{Bits(4, a ^ 0xA ^ 0x5 ^ 0xF ^ 3 ^ 7 ^ 1)};
    };
    test.random_vectors = 16;
    return test;
}

// The error count and the language are static, so they outlive a test. Both are put back in
// TearDown, as generating a file in another language must not affect the test that runs next.
class ParameterHdlTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }

    // Generates one file into the scratch directory and returns its text. The language follows
    // from the extension of the file name, the one thing that differs between the callers using
    // the default top. The checks are EXPECT and not ASSERT because ASSERT needs a function that
    // returns void.
    std::string generate(PARAM_TOP &gen, const std::string &file)
    {
        std::string text = "TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=" + file;
        EXPECT_TRUE(gen.init_param_list_from_string(text.c_str(), false)) << text;
        EXPECT_TRUE(gen.set_port_to_used("a"));
        EXPECT_TRUE(gen.set_port_to_used("y"));
        gen.generate_subdesign(std::cout);
        std::string written = read_file(scratch.file(file));
        EXPECT_EQ(gen.generator_result(), 0) << written;
        return written;
    }

    hdl_testing::ScratchDir scratch;
};

TEST_F(ParameterHdlTest, VerilogDefparamsReachTheInstance)
{
    PARAM_TOP gen;
    std::string written = generate(gen, "vec_v.v");
    // The block is searched as one string, so order and completeness count: vectors first, then
    // string elements, then integer elements, each group by name. An extra line for an unset
    // element such as taps1 would break the match.
    EXPECT_NE(written.find("\tdefparam\n"
                           "\t\tu1.init = 12'h0A5,\n"
                           "\t\tu1.mask = 8'h3C,\n"
                           "\t\tu1.pattern = 6'b000101,\n"
                           "\t\tu1.modes1 = \"SLOW\",\n"
                           "\t\tu1.taps0 = 3,\n"
                           "\t\tu1.taps2 = 7,\n"
                           "\t\tu1.lpm_type = \"prim_core\";\n"),
              std::string::npos)
        << written;
    std::string core = scratch.write("prim_core.v", VERILOG_CORE);
    // The text was compared before this point, so that check has already counted when the
    // simulation is skipped for want of a tool.
    auto result = hdl_testing::check_verilog(core_test("vec_v"), {scratch.file("vec_v.v"), core}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result << written;
}

TEST_F(ParameterHdlTest, VhdlGenericsReachTheInstance)
{
    PARAM_TOP gen;
    std::string written = generate(gen, "vec_h.vhd");
    // The component declaration carries the defaults, not the values of the instance: INIT is
    // twelve zeros, and each array element that was set appears as a generic of its own with the
    // default of its array.
    EXPECT_NE(written.find("\t\tINIT\t:\tSTD_LOGIC_VECTOR(11 DOWNTO 0) := \"000000000000\";\n"
                           "\t\tMASK\t:\tBIT_VECTOR := X\"0\";\n"
                           "\t\tPATTERN\t:\tSTD_LOGIC_VECTOR(5 DOWNTO 0) := \"000000\";\n"
                           "\t\tMODES1\t:\tSTRING := \"FAST\";\n"
                           "\t\tTAPS0\t:\tNATURAL := 0;\n"
                           "\t\tTAPS2\t:\tNATURAL := 0;\n"
                           "\t\tlpm_type\t:\tSTRING := \"prim_core\"\n"),
              std::string::npos)
        << written;
    // The values of the instance appear here. lpm_type is not mapped, since the component
    // declaration already gives it the default "prim_core"; Verilog has no such declaration and
    // sets it with a defparam.
    EXPECT_NE(written.find("\t  GENERIC MAP (\n"
                           "\t\tINIT => \"000010100101\",\n"
                           "\t\tMASK => X\"3C\",\n"
                           "\t\tPATTERN => \"000101\",\n"
                           "\t\tMODES1 => \"SLOW\",\n"
                           "\t\tTAPS0 => 3,\n"
                           "\t\tTAPS2 => 7\n"
                           "\t  )\n"),
              std::string::npos)
        << written;
    std::string core = scratch.write("prim_core.vhd", VHDL_CORE);
    auto result = hdl_testing::check_vhdl(core_test("vec_h"), {core, scratch.file("vec_h.vhd")}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result << written;
}

// A true VHDL array is one generic of an array type declared before the
// component and mapped as an aggregate. An array of STRING needs VHDL-2008
// (an unconstrained element type).
TEST_F(ParameterHdlTest, TrueVhdlArrayIsOneGeneric)
{
    PARAM_TOP gen(true);
    std::string written = generate(gen, "vec_t.vhd");
    // Three separate blocks are looked for: the array types, the generics of the component and the
    // generic map. In the map the set elements are named by index and OTHERS supplies the default
    // for the rest, so TAPS reads 3, 0, 7, 0.
    for (const char *text : {"\t TYPE ARRAY_STRING_2 IS ARRAY ( 0 TO 1)  OF STRING;\n"
                             "\t TYPE ARRAY_NATURAL_4 IS ARRAY ( 0 TO 3)  OF NATURAL;\n",
                             "\t\tMODES\t:\tARRAY_STRING_2 := (OTHERS => \"FAST\");\n"
                             "\t\tTAPS\t:\tARRAY_NATURAL_4 := (OTHERS => 0);\n",
                             "\t\tMODES => (  1 => \"SLOW\", OTHERS => \"FAST\"),\n"
                             "\t\tTAPS => (  0 => 3, 2 => 7, OTHERS => 0)\n"})
        EXPECT_NE(written.find(text), std::string::npos) << text << "\n" << written;
    hdl_testing::Tools tools;
    tools.vhdl_std = "08";
    auto run = hdl_testing::run_ghdl({scratch.file("vec_t.vhd")}, "", scratch.path(), tools);
    HDL_TESTING_SKIP_IF_MISSING(run);
    // No model with array generics is supplied, so the output is not simulated. A GHDL message
    // about the file starts with its name and a colon, so finding none means the text was
    // accepted.
    EXPECT_EQ(run.output.find("vec_t.vhd:"), std::string::npos) << run.output << written;
}

TEST_F(ParameterHdlTest, MhdlMatchesTheGoldenFile)
{
    PARAM_TOP gen;
    std::string written = generate(gen, "vec_m.tdf");
    std::string golden = read_file(std::string(TEST_SOURCE_DIR) + "/tests/golden/vec_m.tdf");
    // Stops here on an empty golden file, as an empty output would otherwise compare equal to it.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(written, golden);
}

// Inherited names, and arrays as NAME[index] with the values a string array
// allows.
TEST_F(ParameterHdlTest, HostListsNameArraysAndInheritedParameters)
{
    // DEPTH is marked as inheritable by a call in the constructor. The device family and the two
    // arrays get no such call, yet the test expects them among the inherited names too.
    class LEAF : public NBL_GENERATOR {
    public:
        LEAF()
            : NBL_GENERATOR(nullptr, "leaf", ""), family(this, "DEVICE_FAMILY", "", -1), depth(this, "DEPTH", 4),
              coef(this, "COEF", 1), sel(this, "SEL", "X|Y", 0)
        {
            depth.set_as_inherit_allowed();
        }
        NBL_PARAMETER_STRING family;
        NBL_PARAMETER_INTEGER depth;
        NBL_PARAMETER_INTEGER_ARRAY coef;
        NBL_PARAMETER_STRING_ARRAY sel;
    };
    class TOP : public NBL_GENERATOR {
    public:
        TOP() : NBL_GENERATOR(nullptr, "top", ""), own(this, "OWN", "A|B", 0), plain(this, "PLAIN", -1) {}
        void get_inheritable() override
        {
            // The temporary is gone when this function returns, so the lists read later cannot
            // rely on it. It has no parent and so does not become a sub-generator of TOP.
            LEAF temporary;
            tell_inheritable(temporary);
        }
        NBL_PARAMETER_STRING_ARRAY own;
        NBL_PARAMETER_INTEGER_ARRAY plain;
    } top;
    top.get_inheritable();

    std::vector<std::string> names = host_list(top.get_parameter_list());
    // Inherited names follow the generator's own, so they are the last four entries: single
    // parameters first, then arrays.
    std::vector<std::string> tail(names.end() - 4, names.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"DEPTH", "DEVICE_FAMILY", "COEF[index]", "SEL[index]"}));
    // In the plain list an array of the generator itself appears under its bare name, while an
    // inherited one carries [index].
    EXPECT_NE(std::find(names.begin(), names.end(), "OWN"), names.end());

    // With values, own and inherited arrays both carry [index]. String arrays add the values they
    // allow, and an integer array such as PLAIN has nothing to add.
    std::vector<std::string> values = host_list(top.get_parameter_list_with_values());
    for (const char *entry : {"OWN[index]=A|B", "PLAIN[index]", "DEPTH", "DEVICE_FAMILY", "COEF[index]",
                              "SEL[index]=X|Y"})
        EXPECT_NE(std::find(values.begin(), values.end(), entry), values.end()) << entry;
    EXPECT_EQ(values.back(), "SEL[index]=X|Y");
    // Arrays are never hidden parameters.
    for (const std::string &entry : host_list(top.get_hidden_parameter_list()))
        EXPECT_EQ(entry.find("[index]"), std::string::npos) << entry;
}

// The device family given to the top-level generator passes a middle
// generator that declares no such parameter.
TEST_F(ParameterHdlTest, DeviceFamilyPassesALevelThatDoesNotDeclareIt)
{
    class LEAF : public NBL_GENERATOR {
    public:
        explicit LEAF(NBL_GENERATOR *parent, const char *text = "")
            : NBL_GENERATOR(parent, "leaf", text), family(this, "DEVICE_FAMILY", "", -1)
        {
        }
        NBL_PARAMETER_STRING family;
    };
    class MIDDLE : public NBL_GENERATOR {
    public:
        explicit MIDDLE(NBL_GENERATOR *parent, const char *text = "") : NBL_GENERATOR(parent, "middle", text) {}
        // MIDDLE has no parameters and merely passes on what LEAF offers. TOP in turn asks MIDDLE,
        // so the name climbs two levels.
        void get_inheritable() override
        {
            LEAF temporary(nullptr);
            tell_inheritable(temporary);
        }
    };
    class TOP : public NBL_GENERATOR {
    public:
        TOP() : NBL_GENERATOR(nullptr, "top", "") {}
        void get_inheritable() override
        {
            MIDDLE temporary(nullptr);
            tell_inheritable(temporary);
        }
    } top;
    // Must come before the parameter text is read: TOP declares no DEVICE_FAMILY itself and knows
    // the name through this call.
    top.get_inheritable();
    ASSERT_TRUE(top.init_param_list_from_string("DEVICE_FAMILY=Korvel II", false));
    MIDDLE *middle = new MIDDLE(&top, "iname=m1");
    // The text of the leaf gives just its instance name, so the family it reads back has to come
    // from TOP, two levels up.
    LEAF *leaf = new LEAF(middle, "iname=l1");
    EXPECT_EQ(leaf->family.get_value(true), "Korvel II");
    EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, 0);
}

}  // namespace
