// The comparator's choice of implementation, its messages, resource
// estimates, MHDL text, version entry and plug-in interface.
#include <memory>

#include <gtest/gtest.h>

#include "compare_support.h"
#include "tzl_lpm_compare.h"

namespace {

// Checks what the comparator generator writes and reports, without simulating it. Most tests run a
// fresh generator for each case with a parameter string and a list of used ports, then look at the
// result code, the messages, the resource map or the text. The file extension in the name picks
// the language: .v for Verilog, .tdf for MHDL. In these tests result 0 goes with a finished
// design, 1 with reported parameter errors and an error file, and 2 with a form that is not
// supported, where nothing is written. Hand-written golden strings fix the behavioural text line
// by line, both for a top-level comparator and for one placed inside a parent.
const std::vector<std::string> ALL = {"alb", "aeb", "agb", "ageb", "aneb", "aleb"};

// GoogleTest builds a new fixture for each test, so every test starts with its own scratch
// directory. The cases looped over inside one test share that directory and reuse the same file
// name.
class CompareTest : public ::testing::Test {
protected:
    // The error count and the language are static state that outlives a generator. Without this
    // reset, an error provoked by one test, or the MHDL chosen by a .tdf name, would still be set
    // when the next test starts. It runs once per test, not between the cases of a loop.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }

    // Generates a top-level comparator; the text written, or empty.
    std::string generate(TZL_LPM_COMPARE &gen, const std::string &file, const std::string &parameters,
                         std::vector<std::string> ports)
    {
        return generate_top(gen, m_dir, file, parameters, ports);
    }

    hdl_testing::ScratchDir m_dir;
};

// The list is taken by value, so a shared list such as ALL stays unchanged. An empty list gives a
// comparator with both operands and no output, which ParameterErrors uses to provoke its
// missing-output message.
std::vector<std::string> with_data(std::vector<std::string> ports)
{
    ports.push_back("dataa");
    ports.push_back("datab");
    return ports;
}

// Not supported differs from an error: the result is 2 rather than 1, no message is raised and no
// file appears. The same family is accepted when only equality is asked for, or when the
// comparator sits inside a parent, as later tests show.
TEST_F(CompareTest, TopLevelWithoutAFormIsNotSupportedAndWritesNothing)
{
    struct CASE {
        const char *parameters;
        std::vector<std::string> ports;
    };
    const CASE cases[] = {
        {"LPM_WIDTH=8,DEVICE_FAMILY=Halden", with_data({"agb"})},
        {"LPM_WIDTH=8", with_data({"alb", "aeb"})},
        {"LPM_WIDTH=8,DEVICE_FAMILY=Halden,LPM_PIPELINE=3", with_data({"agb", "clock"})},
    };
    for (const CASE &c : cases) {
        TZL_LPM_COMPARE gen(nullptr, "", 0);
        std::string text = generate(gen, "none.v", c.parameters, c.ports);
        EXPECT_EQ(gen.generator_result(), 2) << c.parameters;
        EXPECT_EQ(text, "") << c.parameters;
        // All cases use the name none.v in one directory, so a file left by an earlier case would
        // also show up here.
        EXPECT_FALSE(file_exists(m_dir.file("none.v"))) << c.parameters;
        EXPECT_TRUE(messages_of(gen).empty()) << c.parameters;
    }
}

// With aeb as the only output the family no longer matters: Halden, which has no top-level form
// for agb, gives result 0 here.
TEST_F(CompareTest, EqualityOnlyIsANetlistForEveryFamily)
{
    for (const char *family : {"Halden", "Korvel", "Korvel III"}) {
        TZL_LPM_COMPARE gen(nullptr, "", 0);
        std::string text = generate(gen, "eq.v", std::string("LPM_WIDTH=4,DEVICE_FAMILY=") + family,
                                    with_data({"aeb"}));
        EXPECT_EQ(gen.generator_result(), 0) << family;
        // The two searches tell the forms apart: the netlist declares data_wire, while the
        // behavioural Verilog text computes its result in an always block.
        EXPECT_NE(text.find("data_wire"), std::string::npos) << family << text;
        EXPECT_EQ(text.find("always"), std::string::npos) << family << text;
    }
}

// The resource entry of the behavioural form and of a top-level comparator
// that has no form.
TEST_F(CompareTest, ResourceEstimates)
{
    struct CASE {
        const char *parameters;
        std::vector<std::string> ports;
        const char *unit;
        int count;
        bool not_supported;
    };
    // The sums keep the separate contributions visible; the last row, for example, expects 16 + 2
    // * 2 + 8 + 5 = 33. Registers raise the count, so a row with LPM_PIPELINE must also list the
    // clock port, or the parameter check would reject it.
    const CASE cases[] = {
        {"LPM_WIDTH=8,DEVICE_FAMILY=Korvel", with_data(ALL), "lut", 14, false},
        {"LPM_WIDTH=6,DEVICE_FAMILY=Korvel,LPM_PIPELINE=1", with_data({"agb", "clock"}), "lut", 12 + 6, false},
        {"LPM_WIDTH=8,DEVICE_FAMILY=Korvel II,LPM_PIPELINE=1", with_data({"aeb", "alb", "clock"}), "lut", 16 + 10,
         false},
        {"LPM_WIDTH=10,DEVICE_FAMILY=Sellan II,LPM_PIPELINE=1", with_data({"alb", "agb", "clock", "clken"}),
         "SLCell", 20 + 60 + 55, false},
        {"LPM_WIDTH=8,DEVICE_FAMILY=Halden", with_data({"agb"}), "lut", 8, true},
        {"LPM_WIDTH=8,DEVICE_FAMILY=Halden,LPM_PIPELINE=3", with_data({"agb", "alb", "clock"}), "lut",
         16 + 2 * 2 + 8 + 5, true},
    };
    for (const CASE &c : cases) {
        TZL_LPM_COMPARE gen(nullptr, "", 0);
        std::string text = generate(gen, "count.v", c.parameters, c.ports);
        const auto &map = gen.get_resource_map();
        auto entry = map.find(c.unit);
        // The entry is dereferenced on the next line, so a missing unit has to stop the test here.
        // That also skips the remaining cases.
        ASSERT_NE(entry, map.end()) << c.parameters;
        EXPECT_EQ(entry->second, c.count) << c.parameters;
        // An entry under the module's own name with the value -1 marks a comparator that could not
        // be built. It stands beside the ordinary unit estimate, which is still filled in, and
        // must be absent when generation succeeds.
        auto own = map.find("lpm_compare");
        if (c.not_supported) {
            EXPECT_EQ(gen.generator_result(), 2) << c.parameters;
            ASSERT_NE(own, map.end()) << c.parameters;
            EXPECT_EQ(own->second, -1) << c.parameters;
        } else {
            EXPECT_EQ(gen.generator_result(), 0) << c.parameters;
            EXPECT_EQ(own, map.end()) << c.parameters;
            // The header line in the written file must agree with the map. The space after the
            // number keeps 14 from also matching 140.
            EXPECT_NE(text.find(std::string("//synthesis_resources = ") + c.unit + " " + std::to_string(c.count) + " "), std::string::npos)
                << text;
        }
    }
}

const char *const NO_OUTPUT = "ERROR: lpm_compare paramodule must use at least one output port";
const char *const WIDTH = "ERROR: Parameter error:  In lpm_compare paramodule, LPM_WIDTH parameter must be greater than 0";
const char *const CLOCK =
    "ERROR: lpm_compare paramodule must use clock port when LPM_PIPELINE parameter is greater than 0, or when "
    "lpm_compare paramodule uses clock port, LPM_PIPELINE parameter must be greater than 0";

// The checks hold in structural mode and, as the netlist builders and texts
// need them, on every other path too.
TEST_F(CompareTest, ParameterErrors)
{
    struct CASE {
        const char *parameters;
        std::vector<std::string> ports;
        std::vector<std::string> messages;
    };
    // The expected messages are compared as a whole list, so their number and order count too. The
    // first row breaks three rules at once: no output port, width 0, and a clock without a
    // pipeline. It must report them in exactly that order. The second row breaks the clock rule
    // from the other side, with a pipeline of 2 and no clock.
    const CASE cases[] = {
        {"TZL_STRUCTURAL_NETLIST=ON,LPM_WIDTH=0", {"dataa", "clock"}, {NO_OUTPUT, WIDTH, CLOCK}},
        {"TZL_STRUCTURAL_NETLIST=ON,LPM_WIDTH=4,LPM_PIPELINE=2", with_data({"aeb"}), {CLOCK}},
        {"LPM_WIDTH=0,DEVICE_FAMILY=Korvel", {"alb"}, {WIDTH}},
        {"LPM_WIDTH=0", {"aeb"}, {WIDTH}},
        {"LPM_WIDTH=4,DEVICE_FAMILY=Korvel", with_data({}), {NO_OUTPUT}},
    };
    for (const CASE &c : cases) {
        TZL_LPM_COMPARE gen(nullptr, "", 0);
        std::string text = generate(gen, "bad.v", c.parameters, c.ports);
        EXPECT_EQ(gen.generator_result(), 1) << c.parameters;
        EXPECT_EQ(messages_of(gen), c.messages) << c.parameters;
        // Unlike the unsupported case, an error still leaves text behind, marked as an error file.
        // It must not contain any behavioural logic.
        EXPECT_NE(text.find("ERROR FILE"), std::string::npos) << c.parameters << text;
        EXPECT_EQ(text.find("always"), std::string::npos) << c.parameters << text;
    }
}

// Tests both sides of the limit: 2049 bits are refused with one message naming the parameter, and
// 2048 bits still generate. The limit applies because aneb is the only output used.
TEST_F(CompareTest, EqualityTreeWiderThanItsLevelTableIsRefused)
{
    TZL_LPM_COMPARE gen(nullptr, "", 0);
    std::string text = generate(gen, "wide.v", "LPM_WIDTH=2049", with_data({"aneb"}));
    EXPECT_EQ(gen.generator_result(), 1);
    EXPECT_EQ(messages_of(gen),
              std::vector<std::string>{"ERROR: Parameter error:  In lpm_compare paramodule, LPM_WIDTH parameter must "
                                       "not be greater than 2048 when only aeb or aneb is used"});
    // A second generator is used because the first already holds a failed result and its message.
    TZL_LPM_COMPARE widest(nullptr, "", 0);
    generate(widest, "widest.v", "LPM_WIDTH=2048", with_data({"aneb"}));
    EXPECT_EQ(widest.generator_result(), 0);
}

// Written by hand from the rules of the behavioural MHDL text: a signed
// four-bit comparator with one register stage, clear used, and the greater-
// than result derived from the other two.
const char *const MHDL_SIGNED_PIPELINE_1 =
    "VARIABLE\n"
    "\taeb_int\t:\tWIRE;\n"
    "\talb_int\t:\tWIRE;\n"
    "\taeb_dffe[0..0]\t:\tDFFE;\n"
    "\tagb_dffe[0..0]\t:\tDFFE;\n"
    "\taleb_dffe[0..0]\t:\tDFFE;\n"
    "\tdataa_int[3..0]\t:\tWIRE;\n"
    "\tdatab_int[3..0]\t:\tWIRE;\n"
    "BEGIN \n"
    "\tdataa_int[] = ( !dataa[3] , dataa[2..0]);\n"
    "\tdatab_int[] = ( !datab[3] , datab[2..0]);\n"
    "\tIF (dataa_int[] == datab_int[]) THEN\n"
    "\t\taeb_int = VCC;\n"
    "\tELSE\n"
    "\t\taeb_int = GND;\n"
    "\tEND IF;\n"
    "\tIF (dataa_int[] < datab_int[]) THEN\n"
    "\t\talb_int = VCC;\n"
    "\tELSE\n"
    "\t\talb_int = GND;\n"
    "\tEND IF;\n"
    "\taeb_dffe[0].d = aeb_int;\n"
    "\taeb = aeb_dffe[0].q;\n"
    "\tagb_dffe[0].d = !alb_int & !aeb_int;\n"
    "\tagb = agb_dffe[0].q;\n"
    "\taleb_dffe[0].d = alb_int # aeb_int;\n"
    "\taleb = aleb_dffe[0].q;\n"
    "\taeb_dffe[].clrn = !aclr;\n"
    "\taeb_dffe[].clk = clock;\n"
    "\tagb_dffe[].clrn = !aclr;\n"
    "\tagb_dffe[].clk = clock;\n"
    "\taleb_dffe[].clrn = !aclr;\n"
    "\taleb_dffe[].clk = clock;\n"
    "END;\n";

// Unsigned, two bits, pipeline 0; datab tied off, only ageb used.
const char *const MHDL_TIED_OFF =
    "VARIABLE\n"
    "\taeb_int\t:\tWIRE;\n"
    "\tagb_int\t:\tWIRE;\n"
    "\tdatab[1..0]\t:\tWIRE;\n"
    "BEGIN \n"
    "\tdatab[] = B\"00\";\n"
    "\tIF (dataa[] == datab[]) THEN\n"
    "\t\taeb_int = VCC;\n"
    "\tELSE\n"
    "\t\taeb_int = GND;\n"
    "\tEND IF;\n"
    "\tIF (dataa[] > datab[]) THEN\n"
    "\t\tagb_int = VCC;\n"
    "\tELSE\n"
    "\t\tagb_int = GND;\n"
    "\tEND IF;\n"
    "\tageb = agb_int # aeb_int;\n"
    "END;\n";

// The first row covers sign handling, a register stage and the clear; the second covers an operand
// that is not connected and is therefore tied to zero, with ageb formed from greater-than or
// equal.
TEST_F(CompareTest, BehaviouralMhdlMatchesGoldenText)
{
    struct CASE {
        const char *parameters;
        std::vector<std::string> ports;
        const char *golden;
    };
    const CASE cases[] = {
        {"LPM_WIDTH=4,LPM_REPRESENTATION=SIGNED,LPM_PIPELINE=1,DEVICE_FAMILY=Korvel",
         with_data({"aeb", "agb", "aleb", "clock", "aclr"}), MHDL_SIGNED_PIPELINE_1},
        {"LPM_WIDTH=2,DEVICE_FAMILY=Brellin", {"dataa", "ageb"}, MHDL_TIED_OFF},
    };
    for (const CASE &c : cases) {
        TZL_LPM_COMPARE gen(nullptr, "", 0);
        std::string text = generate(gen, "compare.tdf", c.parameters, c.ports);
        EXPECT_EQ(gen.generator_result(), 0) << c.parameters;
        // Whatever precedes the VARIABLE section, such as a header, is not part of the golden
        // text. The comparison runs from there for exactly the length of the golden string; text
        // that ends too early simply compares unequal.
        size_t at = text.find("VARIABLE\n");
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_EQ(text.substr(at, std::string(c.golden).size()), c.golden) << text;
    }
}

// Written by hand from the rules of the behavioural Verilog text: a signed
// two-bit comparator with one register stage and clock enable, whose
// inequality and greater-than outputs are used.
const char *const VERILOG_WIRES =
    "\treg\twire_aeb_int;\n"
    "\treg\twire_agb_int;\n"
    "\twire\t[0:0]\twire_agb_reg_D;\n"
    "\treg\t[0:0]\twire_agb_reg_Q;\n"
    "\twire\t[0:0]\twire_aneb_reg_D;\n"
    "\treg\t[0:0]\twire_aneb_reg_Q;\n"
    "\twire\t[1:0]\tdataa_int;\n"
    "\twire\t[1:0]\tdatab_int;\n";
// Inverting the top bit of both operands lets an unsigned comparison give the signed order. For
// example -2 is 10 and 1 is 01; they become 00 and 11, so dataa_int > datab_int is false, as it
// should be. Only equality and greater-than are computed, and aneb is taken as the inverse of
// equality before its register. The registers load only while clken is 1, and the initial block
// sets them to zero for simulation.
const char *const VERILOG_STATEMENTS =
    "\tassign\n"
    "\t\tdataa_int = {~dataa[1:1], dataa[0:0]},\n"
    "\t\tdatab_int = {~datab[1:1], datab[0:0]};\n"
    "\talways @(dataa_int or datab_int)\n"
    "\tbegin\n"
    "\t\tif (dataa_int == datab_int) \n"
    "\t\t\tbegin\n"
    "\t\t\t\twire_aeb_int = 1'b1;\n"
    "\t\t\tend\n"
    "\t\telse\n"
    "\t\t\tbegin\n"
    "\t\t\t\twire_aeb_int = 1'b0;\n"
    "\t\t\tend\n"
    "\t\tif (dataa_int > datab_int) \n"
    "\t\t\tbegin\n"
    "\t\t\t\twire_agb_int = 1'b1;\n"
    "\t\t\tend\n"
    "\t\telse\n"
    "\t\t\tbegin\n"
    "\t\t\t\twire_agb_int = 1'b0;\n"
    "\t\t\tend\n"
    "\tend\n"
    "\tassign\n"
    "\t\twire_agb_reg_D[0:0] = wire_agb_int,\n"
    "\t\tagb = wire_agb_reg_Q[0:0],\n"
    "\t\twire_aneb_reg_D[0:0] = ~wire_aeb_int,\n"
    "\t\taneb = wire_aneb_reg_Q[0:0];\n"
    "\t//synopsys translate_off\n"
    "\tinitial\n"
    "\t\tbegin\n"
    "\t\t\twire_agb_reg_Q = 0;\n"
    "\t\t\twire_aneb_reg_Q = 0;\n"
    "\t\tend\n"
    "\t//synopsys translate_on\n"
    "\talways @(posedge clock)\n"
    "\n"
    "\t\tif (clken == 1'b1)\n"
    "\t\t\tbegin\n"
    "\t\t\t\twire_agb_reg_Q <= wire_agb_reg_D;\n"
    "\t\t\t\twire_aneb_reg_Q <= wire_aneb_reg_D;\n"
    "\t\t\tend\n";

// The ports are passed with aneb before agb, yet the golden text declares and assigns agb first,
// so its order does not follow the request.
TEST_F(CompareTest, BehaviouralVerilogMatchesGoldenText)
{
    TZL_LPM_COMPARE gen(nullptr, "", 0);
    std::string text = generate(gen, "compare.v",
                                "LPM_WIDTH=2,LPM_REPRESENTATION=SIGNED,LPM_PIPELINE=1,DEVICE_FAMILY=Korvel",
                                with_data({"aneb", "agb", "clock", "clken"}));
    EXPECT_EQ(gen.generator_result(), 0);
    // The wires, one blank line, the statements and endmodule must follow each other without a
    // gap, so an extra declaration or statement between them fails the test.
    EXPECT_NE(text.find(std::string(VERILOG_WIRES) + "\n" + VERILOG_STATEMENTS + "endmodule"), std::string::npos)
        << text;
}

// A parent that reads the less-than output of a three-stage comparator.
class MHDL_PARENT : public NBL_GENERATOR {
public:
    // The parameter and ports are registered under the names that the test later passes to
    // generate_top, so a renamed member string must be changed there as well.
    MHDL_PARENT()
        : NBL_GENERATOR(nullptr, "mhdl_parent", ""), a(this, "a", 2), b(this, "b", 2), clk(this, "clk"),
          lt(this, "lt"), DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1)
    {
    }

    // Creates the comparator as a child of this generator and connects it by assignment. All
    // connections have to be made before dump_hdl writes the text. The instance name cmp1 becomes
    // the prefix of every name in the golden strings below.
    void rtl_body(std::ostream &out) override
    {
        TZL_LPM_COMPARE *cmp = new TZL_LPM_COMPARE(this, "iname=cmp1", 0);
        nbl_assert_check(cmp != nullptr, __LINE__, __FILE__);
        cmp->LPM_WIDTH = 2;
        // The three stages are split in the expected text: one register on each operand before the
        // comparison, and two after it in cmp1_alb_dffe[0] and [1], giving 1 + 2 = 3 clocks.
        cmp->LPM_PIPELINE = 3;
        cmp->dataa = a;
        cmp->datab = b;
        cmp->clock = clk;
        // Reading alb is what makes it a used output; no other relation appears in the expected
        // text.
        lt = cmp->alb;
        dump_hdl(out);
    }

    NBL_PORT_INPUT a;
    NBL_PORT_INPUT b;
    NBL_PORT_INPUT clk;
    NBL_PORT_OUTPUT lt;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
};

// Written by hand: the comparator's names carry its instance prefix, its
// inputs are assigned from the parent's signals at the end.
const char *const MHDL_IN_PARENT_VARIABLES =
    "\tcmp1_alb_int\t:\tWIRE;\n"
    "\tcmp1_alb\t:\tWIRE;\n"
    "\tcmp1_clock\t:\tWIRE;\n"
    "\tcmp1_dataa[1..0]\t:\tWIRE;\n"
    "\tcmp1_datab[1..0]\t:\tWIRE;\n"
    "\tcmp1_alb_dffe[1..0]\t:\tDFFE;\n"
    "\tcmp1_dataa_dffe[1..0]\t:\tDFFE;\n"
    "\tcmp1_datab_dffe[1..0]\t:\tDFFE;\n";
// Traces the data path: operands enter cmp1_dataa_dffe and cmp1_datab_dffe, the comparison reads
// their q outputs, and the result passes through the two alb registers. The last three lines tie
// the comparator's inputs to the parent's signals.
const char *const MHDL_IN_PARENT_LOGIC =
    "\tIF (cmp1_dataa_dffe[].q < cmp1_datab_dffe[].q) THEN\n"
    "\t\tcmp1_alb_int = VCC;\n"
    "\tELSE\n"
    "\t\tcmp1_alb_int = GND;\n"
    "\tEND IF;\n"
    "\tcmp1_dataa_dffe[].clk = cmp1_clock;\n"
    "\tcmp1_datab_dffe[].clk = cmp1_clock;\n"
    "\tcmp1_dataa_dffe[].d = cmp1_dataa[];\n"
    "\tcmp1_datab_dffe[].d = cmp1_datab[];\n"
    "\tcmp1_alb_dffe[0].d = cmp1_alb_int;\n"
    "\tcmp1_alb = cmp1_alb_dffe[1].q;\n"
    "\tcmp1_alb_dffe[].clk = cmp1_clock;\n"
    "\tcmp1_alb_dffe[1].d = cmp1_alb_dffe[0].q;\n"
    "\tcmp1_clock = clk;\n"
    "\tcmp1_dataa[] = a[];\n"
    "\tcmp1_datab[] = b[];\n";

// Halden has no top-level form for an ordering relation, but inside a parent the comparator writes
// its behavioural text into the parent's body. The declarations and the logic are searched
// separately, so what stands between them is not checked.
TEST_F(CompareTest, BehaviouralMhdlInsideAParentMatchesGoldenText)
{
    MHDL_PARENT gen;
    std::string text = generate_top(gen, m_dir, "parent.tdf", "DEVICE_FAMILY=Halden", {"a", "b", "clk", "lt"});
    EXPECT_EQ(gen.generator_result(), 0) << text;
    EXPECT_NE(text.find(MHDL_IN_PARENT_VARIABLES), std::string::npos) << text;
    EXPECT_NE(text.find(MHDL_IN_PARENT_LOGIC), std::string::npos) << text;
}

// The string is compared whole, including its trailing space, and no generation is needed to
// obtain it. It lists the adder/subtractor and the base library beside the comparator, so a new
// stamp in any of the three has to be entered here too.
TEST_F(CompareTest, VersionEntries)
{
    TZL_LPM_COMPARE gen(nullptr, "", 0);
    EXPECT_STREQ(gen.get_version_string(), "tzl_lpm_add_sub 2017:12:04:11:08:01:PN tzl_lpm_compare "
                                           "2017:12:04:11:08:01:PN tzl_nbl 2017:12:04:11:08:08:PN ");
}

}  // namespace
