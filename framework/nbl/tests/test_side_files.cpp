#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "flat_gen.h"
#include "hdl_testing.h"
#include "nbl_msg.h"
#include "nbl_test_fixtures.h"
#include "nbl_vector.h"

namespace {

bool exists_side_files(const std::string &path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

size_t count_of_side_files(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

const char *const SUFFIXES[7] = {".inc", ".tdf", "_component.vhd", "_sim_component.vhd", "_bb.v", "_sim.v",
                                 "_info.xml"};

// The test paramodule: integer, string and vector parameters, an integer
// parameter outside the declaration that gives a port its width, inputs
// whose width is a parameter, defaults of 1 and of high impedance, and an
// output.
class SIDE_GEN : public NBL_GENERATOR {
public:
    explicit SIDE_GEN(const char *name = "side_gen")
        : NBL_GENERATOR(nullptr, name, ""), depth(this, "DEPTH", 4), family(this, "DEVICE_FAMILY", "", -1),
          init(this, "INIT", 5, 8), mode(this, "MODE", "FAST|SLOW", 1), width(this, "WIDTH", 8),
          addr(this, "addr", "DEPTH"), data(this, "data", "WIDTH"), en(this, "en"), oe(this, "oe"),
          q(this, "q", "WIDTH")
    {
        depth.set_as_not_included_in_declaration();
        family.set_as_not_included_in_declaration();
        en.set_default_port_value(1);
        oe.set_default_port_value(2);
    }
    using NBL_GENERATOR::add_simulation_only_port;
    using NBL_GENERATOR::set_entity_name;

    NBL_PARAMETER_INTEGER depth;
    NBL_PARAMETER_STRING family;
    NBL_PARAMETER_VECTOR init;
    NBL_PARAMETER_STRING mode;
    NBL_PARAMETER_INTEGER width;
    NBL_PORT_INPUT addr;
    NBL_PORT_INPUT data;
    NBL_PORT_INPUT en;
    NBL_PORT_INPUT oe;
    NBL_PORT_OUTPUT q;
};

const std::string BB_V =
    "//////////////////////////////////////////////////////////////////////////\n"
    "// side_gen parameterized paramodule component declaration\n"
    "// Generated with 'tessel' loader - do not edit\n"
    "//////////////////////////////////////////////////////////////////////////\n"
    "module\tside_gen\n"
    "#(\tparameter\tintended_device_family = \"unused\",\n"
    "\tparameter\tinit = 8'b00000101,\n"
    "\tparameter\tmode = \"SLOW\",\n"
    "\tparameter\twidth = 8,\n"
    "\tparameter\tlpm_type = \"side_gen\",\n"
    "\tparameter\tlpm_hint = \"unused\")\n"
    "(\tinput\twire\t[3:0]\taddr,\n"
    "\tinput\twire\t[width-1:0]\tdata,\n"
    "\tinput\twire\ten,\n"
    "\tinput\twire\toe,\n"
    "\toutput\twire\t[width-1:0]\tq)/* synthesis syn_black_box=1 */;\n"
    "\nendmodule //side_gen\n\n";

const std::string COMPONENT_VHD =
    "------------------------------------------------------------------\n"
    "-- side_gen parameterized paramodule component declaration\n"
    "-- Generated with 'tessel' loader - do not edit\n"
    "------------------------------------------------------------------\n"
    "component side_gen\n"
    "\tgeneric (\n"
    "\t\tintended_device_family\t:\tstring := \"unused\";\n"
    "\t\tinit\t:\tstd_logic_vector(7 downto 0) := \"00000101\";\n"
    "\t\tmode\t:\tstring := \"SLOW\";\n"
    "\t\twidth\t:\tnatural := 8;\n"
    "\t\tlpm_hint\t:\tstring := \"UNUSED\";\n"
    "\t\tlpm_type\t:\tstring := \"side_gen\"\n"
    "\t);\n"
    "\tport(\n"
    "\t\taddr\t:\tin std_logic_vector(3 downto 0);\n"
    "\t\tdata\t:\tin std_logic_vector(width-1 downto 0);\n"
    "\t\ten\t:\tin std_logic := '1';\n"
    "\t\toe\t:\tin std_logic := '0';\n"
    "\t\tq\t:\tout std_logic_vector(width-1 downto 0)\n"
    "\t);\n"
    "end component;\n\n";

const std::string INFO_XML =
    "<?xml version=\"1.0\"?>\n"
    "<ROOT>\n"
    "\t<PARAMETERS>\n"
    "\t\t<PARAMETER NAME=\"INTENDED_DEVICE_FAMILY\" TYPE=\"STRING\" VALUE=\"UNUSED\" />\n"
    "\t\t<PARAMETER NAME=\"INIT\" TYPE=\"VECTOR\" DEFAULT_VALUE=\"00000101\" WIDTH=\"8\" />\n"
    "\t\t<PARAMETER NAME=\"MODE\" TYPE=\"STRING\" VALUE=\"FAST|SLOW\" DEFAULT_VALUE_INDEX=\"1\" />\n"
    "\t\t<PARAMETER NAME=\"WIDTH\" TYPE=\"INTEGER\" DEFAULT_VALUE=\"8\" />\n"
    "\t\t<PARAMETER NAME=\"LPM_HINT\" TYPE=\"STRING\" VALUE=\"UNUSED\" />\n"
    "\t\t<PARAMETER NAME=\"LPM_TYPE\" TYPE=\"STRING\" VALUE=\"side_gen\" />\n"
    "\t</PARAMETERS>\n"
    "\t<PORTS>\n"
    "\t\t<PORT NAME=\"addr\" TYPE=\"INPUT\" WIDTH=\"4\" />\n"
    "\t\t<PORT NAME=\"data\" TYPE=\"INPUT\" WIDTH=\"WIDTH\" />\n"
    "\t\t<PORT NAME=\"en\" TYPE=\"INPUT\" DEFAULT_VALUE=\"1\" />\n"
    "\t\t<PORT NAME=\"oe\" TYPE=\"INPUT\" DEFAULT_VALUE=\"Z\" />\n"
    "\t\t<PORT NAME=\"q\" TYPE=\"OUTPUT\" WIDTH=\"WIDTH\" />\n"
    "\t</PORTS>\n"
    "</ROOT>\n";

// The text with the first occurrence of one piece replaced.
std::string with(std::string text, const std::string &from, const std::string &to)
{
    size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// xmllint over a file; a missing program is reported in `missing`.
bool xmllint_accepts(const std::string &path, std::string &output, bool &missing)
{
    missing = !hdl_testing::find_program("xmllint");
    if (missing)
        return false;
    std::string command = "xmllint --noout '" + path + "' 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    return pclose(pipe) == 0;
}

#define SKIP_WITHOUT_XMLLINT(missing)                                                                   \
    do {                                                                                               \
        if (missing)                                                                                   \
            GTEST_SKIP() << "xmllint was not found on PATH (Debian package libxml2-utils); install it " \
                            "to check the information file";                                           \
    } while (0)

// A VHDL package holding a component declaration, and a top that
// instantiates the component.
std::vector<std::string> vhdl_check_files(const hdl_testing::ScratchDir &scratch, const std::string &component,
                                          const std::string &instance)
{
    std::string package = "library ieee;\nuse ieee.std_logic_1164.all;\npackage side_pkg is\n" + component +
                          "end package;\n";
    std::string top = "library ieee;\nuse ieee.std_logic_1164.all;\nuse work.side_pkg.all;\n"
                      "entity side_top is\nend entity;\narchitecture rtl of side_top is\n" +
                      instance + "end architecture;\n";
    return {scratch.write("side_pkg.vhd", package), scratch.write("side_top.vhd", top)};
}

class SideFileTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }

    bool generate(NBL_GENERATOR &gen)
    {
        EXPECT_TRUE(gen.init_param_list_from_string(("TZL_OUTPUT_DIRECTORY=" + scratch.path()).c_str(), false));
        return gen.generate_stub_files();
    }

    std::string golden(const std::string &name)
    {
        return read_file(std::string(TEST_SOURCE_DIR) + "/tests/golden/" + name);
    }

    hdl_testing::ScratchDir scratch;
};

TEST_F(SideFileTest, AllSevenFilesOfAParamodule)
{
    SIDE_GEN gen;
    ASSERT_TRUE(generate(gen));
    for (const char *suffix : SUFFIXES)
        EXPECT_TRUE(exists_side_files(scratch.file(std::string("side_gen") + suffix))) << suffix;
    EXPECT_TRUE(read_messages(gen).empty());

    ASSERT_FALSE(golden("side_gen.inc").empty());
    EXPECT_EQ(read_file(scratch.file("side_gen.inc")), golden("side_gen.inc"));
    EXPECT_EQ(read_file(scratch.file("side_gen.tdf")), golden("side_gen.tdf"));
    EXPECT_EQ(read_file(scratch.file("side_gen_bb.v")), BB_V);
    EXPECT_EQ(read_file(scratch.file("side_gen_component.vhd")), COMPONENT_VHD);
    EXPECT_EQ(read_file(scratch.file("side_gen_info.xml")), INFO_XML);
    // Without simulation-only ports both variants read the same.
    EXPECT_EQ(read_file(scratch.file("side_gen_sim.v")), BB_V);
    EXPECT_EQ(read_file(scratch.file("side_gen_sim_component.vhd")), COMPONENT_VHD);
}

TEST_F(SideFileTest, WrapperCommentsAreMhdlWhateverTheLastLanguage)
{
    for (int language : {0, 1, 2}) {
        NBL_ELEMENT::m_language = language;
        SIDE_GEN gen;
        ASSERT_TRUE(generate(gen));
        EXPECT_EQ(read_file(scratch.file("side_gen.tdf")), golden("side_gen.tdf")) << language;
        EXPECT_EQ(NBL_ELEMENT::m_language, language);
    }
}

TEST_F(SideFileTest, SimulationVariantsAddTheSimulationOnlyPorts)
{
    SIDE_GEN gen;
    gen.add_simulation_only_port("sim_rst", "0");
    gen.add_simulation_only_port("sim_clk", "");
    ASSERT_TRUE(generate(gen));
    EXPECT_EQ(read_file(scratch.file("side_gen_bb.v")), BB_V);
    EXPECT_EQ(read_file(scratch.file("side_gen_sim.v")),
              with(BB_V, "\tq)", "\tq,\n\toutput\tsim_clk,\n\tinput\tsim_rst)"));
    EXPECT_EQ(read_file(scratch.file("side_gen_component.vhd")), COMPONENT_VHD);
    EXPECT_EQ(read_file(scratch.file("side_gen_sim_component.vhd")),
              with(COMPONENT_VHD, "(width-1 downto 0)\n\t);",
                   "(width-1 downto 0);\n\t\tsim_clk\t:\tout std_logic;\n\t\tsim_rst\t:\tin std_logic := '0'\n\t);"));

    const char *top = "module top;\n\twire [3:0] q;\n\twire c;\n"
                      "\tside_gen #(.width(4), .mode(\"FAST\"), .init(8'h0f)) u (.addr(4'd1), .data(4'd3), "
                      ".en(1'b1), .oe(1'b0), .q(q)%s);\n\tinitial $display(\"done\");\nendmodule\n";
    char text[512];
    std::snprintf(text, sizeof text, top, "");
    std::string bb_top = scratch.write("bb_top.v", text);
    std::snprintf(text, sizeof text, top, ", .sim_clk(c), .sim_rst(1'b0)");
    std::string sim_top = scratch.write("sim_top.v", text);
    auto bb = hdl_testing::run_icarus({scratch.file("side_gen_bb.v"), bb_top}, "top", scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(bb);
    EXPECT_TRUE(bb.ok) << bb.output;
    auto sim = hdl_testing::run_icarus({scratch.file("side_gen_sim.v"), sim_top}, "top", scratch.path());
    EXPECT_TRUE(sim.ok) << sim.output;
}

TEST_F(SideFileTest, ComponentDeclarationAnalysesInGhdl)
{
    SIDE_GEN gen;
    ASSERT_TRUE(generate(gen));
    auto files = vhdl_check_files(scratch, read_file(scratch.file("side_gen_component.vhd")),
                                  "\tsignal q : std_logic_vector(3 downto 0);\nbegin\n"
                                  "\tu : side_gen generic map (width => 4, mode => \"FAST\") port map "
                                  "(addr => \"0001\", data => \"0011\", en => '1', oe => '0', q => q);\n");
    auto run = hdl_testing::run_ghdl(files, "side_top", scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(run);
    EXPECT_TRUE(run.ok) << run.output;
}

TEST_F(SideFileTest, InformationFileIsWellFormedXml)
{
    SIDE_GEN gen;
    ASSERT_TRUE(generate(gen));
    std::string output;
    bool missing = false;
    bool accepted = xmllint_accepts(scratch.file("side_gen_info.xml"), output, missing);
    SKIP_WITHOUT_XMLLINT(missing);
    EXPECT_TRUE(accepted) << output;
}

TEST_F(SideFileTest, InformationFileEscapesWhatXmlReserves)
{
    class ODD_GEN : public NBL_GENERATOR {
    public:
        ODD_GEN()
            : NBL_GENERATOR(nullptr, "odd_gen", ""), choice(this, "CHOICE", "a<b|c&d|\"q\"", 0),
              in(this, "in<1>")
        {
            update_vhdl_library("lib.pkg_'x'", false);
        }
        NBL_PARAMETER_STRING choice;
        NBL_PORT_INPUT in;
    } gen;
    ASSERT_TRUE(generate(gen));
    std::string text = read_file(scratch.file("odd_gen_info.xml"));
    EXPECT_NE(text.find("<VHDL_LIBRARY NAME=\"lib.pkg_&apos;x&apos;\" />"), std::string::npos) << text;
    EXPECT_NE(text.find("VALUE=\"a&lt;b|c&amp;d|&quot;q&quot;\""), std::string::npos) << text;
    EXPECT_NE(text.find("<PORT NAME=\"in&lt;1&gt;\" TYPE=\"INPUT\" />"), std::string::npos) << text;
    std::string output;
    bool missing = false;
    bool accepted = xmllint_accepts(scratch.file("odd_gen_info.xml"), output, missing);
    SKIP_WITHOUT_XMLLINT(missing);
    EXPECT_TRUE(accepted) << output;
}

TEST_F(SideFileTest, WriteProtectedWrapperIsReportedAndTheOthersAreWritten)
{
    SIDE_GEN gen;
    std::string blocked = scratch.file("side_gen.tdf");
    if (geteuid() == 0) {
        ASSERT_EQ(mkdir(blocked.c_str(), 0755), 0);  // the superuser writes through permissions
    } else {
        scratch.write("side_gen.tdf", "old");
        ASSERT_EQ(chmod(blocked.c_str(), 0444), 0);
    }
    EXPECT_FALSE(generate(gen));
    auto msgs = read_messages(gen);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].type, "ERROR");
    EXPECT_EQ(msgs[0].text, "NBL_INTERNAL_ERROR: MHDL wrapper file " + blocked +
                                " cannot be created. CAUSE : The file cannot be created. The file already "
                                "exists, and is write-protected, or there is not enough space.");
    for (const char *suffix : SUFFIXES) {
        if (std::string(suffix) == ".tdf")
            continue;
        EXPECT_FALSE(read_file(scratch.file(std::string("side_gen") + suffix)).empty()) << suffix;
    }
    chmod(blocked.c_str(), 0644);
}

TEST_F(SideFileTest, PrimitiveFilesAreNamedAfterItsEntity)
{
    SIDE_GEN gen;
    gen.set_primitive();
    gen.set_entity_name("side_ent");
    ASSERT_TRUE(generate(gen));
    for (const char *suffix : SUFFIXES)
        EXPECT_TRUE(exists_side_files(scratch.file(std::string("side_ent") + suffix))) << suffix;
    std::string bb = read_file(scratch.file("side_ent_bb.v"));
    // A primitive without hint parameters declares no hint, and no family.
    EXPECT_NE(bb.find("#(\tparameter\tinit"), std::string::npos) << bb;
    EXPECT_NE(bb.find("\tparameter\tlpm_type = \"side_ent\")\n"), std::string::npos) << bb;
    std::string component = read_file(scratch.file("side_ent_component.vhd"));
    EXPECT_EQ(component.find("lpm_hint"), std::string::npos) << component;
    // The wrapper keeps the paramodule's own name.
    EXPECT_NE(read_file(scratch.file("side_ent.tdf")).find("SUBDESIGN side_gen\n"), std::string::npos);
}

TEST_F(SideFileTest, ParamoduleWithoutPortsStillDeclaresValidHdl)
{
    TEST_GEN gen(nullptr, "bare_gen");
    gen.mode.set_as_lpm_hint();
    ASSERT_TRUE(generate(gen));
    std::string bb = read_file(scratch.file("bare_gen_bb.v"));
    EXPECT_NE(bb.find("\tparameter\tlpm_hint = \"unused\")\n/* synthesis syn_black_box=1 */;\n\nendmodule //bare_gen"),
              std::string::npos)
        << bb;
    std::string component = read_file(scratch.file("bare_gen_component.vhd"));
    EXPECT_NE(component.find("\t);\nend component;\n\n"), std::string::npos) << component;
    EXPECT_EQ(component.find("port("), std::string::npos);

    auto run = hdl_testing::run_icarus({scratch.file("bare_gen_bb.v")}, "bare_gen", scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(run);
    EXPECT_TRUE(run.ok) << run.output;
    auto files = vhdl_check_files(scratch, component, "begin\n\tu : bare_gen;\n");
    auto vhdl = hdl_testing::run_ghdl(files, "side_top", scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(vhdl);
    EXPECT_TRUE(vhdl.ok) << vhdl.output;
}

// The flat test generator with its entity name settable.
class PROTO_GEN : public FLAT_GEN {
public:
    PROTO_GEN() : FLAT_GEN(nullptr, "WIDTH=4") { set_entity_name("proto"); }
    using NBL_GENERATOR::set_entity_name;
};

TEST_F(SideFileTest, FunctionPrototypesOfModulesAndPrimitives)
{
    struct {
        bool primitive;
        std::vector<const char *> used;
        const char *expected;
    } cases[] = {
        {false, {"data", "en", "q", "flag", "zero"}, "FUNCTION proto (data[3..0], en)\nRETURNS ( flag, q[3..0], zero[1..0]);\n"},
        {false, {"data"}, "FUNCTION proto (data[3..0])\nRETURNS ( flag);\n"},  // the first output stands in
        {true, {}, "FUNCTION proto (data[WIDTH-1..0], en)\nWITH ( MODE, WIDTH = 4)\n"
                   "RETURNS ( flag, q[WIDTH-1..0], zero[1..0]);\n"},
    };
    for (auto &c : cases) {
        NBL_ELEMENT::m_language = 0;
        PROTO_GEN gen;
        for (const char *port : c.used)
            gen.set_port_to_used(port);
        if (c.primitive)
            gen.set_primitive();
        std::ostringstream out;
        gen.generate_include_file(out);
        EXPECT_EQ(out.str(), c.expected);
    }
}

// Two like sub-designs in an MHDL design.
class PAIR_GEN : public NBL_GENERATOR {
public:
    PAIR_GEN() : NBL_GENERATOR(nullptr, "pair_gen", ""), a(this, "a", 4), y(this, "y", 4) {}
    void rtl_body(std::ostream &out) override
    {
        u1 = new FLAT_GEN(this, "iname=u1,WIDTH=4,MODE=A");
        FLAT_GEN *u2 = new FLAT_GEN(this, "iname=u2,WIDTH=4,MODE=A");
        u1->data = a;
        u2->data = u1->q;
        y = u2->q;
        dump_hdl(out);
    }
    FLAT_GEN *u1 = nullptr;
    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;
};

TEST_F(SideFileTest, MhdlDesignDeclaresEachSubDesignOnce)
{
    PAIR_GEN gen;
    ASSERT_TRUE(gen.init_param_list_from_string(
        ("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=pair.tdf").c_str(), false));
    gen.set_port_to_used("a");
    gen.set_port_to_used("y");
    gen.generate_subdesign(std::cout);
    ASSERT_EQ(gen.generator_result(), 0);
    std::string text = read_file(scratch.file("pair.tdf"));
    EXPECT_EQ(count_of_side_files(text, "FUNCTION "), 1u) << text;
    ASSERT_NE(gen.u1, nullptr);
    std::string entity = gen.u1->get_entity_name();
    EXPECT_NE(text.find("FUNCTION " + entity + " (data[3..0])\nRETURNS ("), std::string::npos) << text;
    EXPECT_LT(text.find("FUNCTION "), text.find("SUBDESIGN pair"));
}

}  // namespace
