/*
 * Tests the generator from two sides. Some tests run the host program as a child process with the
 * plugin and check its printed listing, its exit status and the files it writes. Others construct
 * TZL_MRVMULT_ACCUM in the test process and call its methods directly. The host runs that write
 * files each get their own scratch directory, so a count of files there covers one run.
 * HOST_PROGRAM and MULT_ACCUM_PLUGIN have to be string literals defined by the build.
 */
#include <algorithm>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "nbl_device_info.h"
#include "nbl_dffe.h"
#include "tzl_mrvmult_accum.h"

namespace {


// Joins stderr to stdout with 2>&1, so the returned text also holds the host's error messages and
// can be printed when a check fails. The arguments go to the shell unchanged: callers quote a
// parameter list themselves, since values such as "Korvel II" contain a space. Callers preset
// status to -1, which matches neither of the exit codes 0 and 1 that they expect.
std::string host(const std::string &arguments, int &status)
{
    return run_command(std::string(HOST_PROGRAM) + " " + arguments + " 2>&1", status);
}

// ---------------------------------------------------------------------------
// Class, parameters and ports

TEST(MultAccumClass, DefaultsOfAFreshGenerator)
{
    TZL_MRVMULT_ACCUM gen;
    EXPECT_EQ(gen.DSP_BLOCK_BALANCING.get_value(false), "Auto");
    EXPECT_EQ(gen.PORT_ADDNSUB.get_value(false), "PORT_CONNECTIVITY");
    EXPECT_EQ(gen.SYSTOLIC_DELAY1.get_value(false), "UNREGISTERED");
    EXPECT_EQ(gen.INPUT_REG_A.get_value(false), "CLOCK0");
    EXPECT_EQ(gen.INPUT_ACLR_A.get_value(false), "ACLR0");
    EXPECT_EQ(gen.DEDICATED_MULTIPLIER_CIRCUITRY.get_value(false), "AUTO");
    EXPECT_EQ(gen.WIDTH_C.get_value(false), 22);
    EXPECT_EQ(gen.LOADCONST_VALUE.get_value(false), 64);
    EXPECT_EQ(gen.WIDTH_COEF.get_value(false), 18);
    EXPECT_EQ(gen.WIDTH_UPPER_DATA.get_value(false), 1);
    EXPECT_TRUE(gen.DEVICE_FAMILY.is_inherit_only());
    EXPECT_TRUE(gen.pm_has_sim_model());
    EXPECT_EQ(TZL_MRVMULT_ACCUM::s_accumulator_threshold, 18);
}

// The section of the host's listing that starts with the given heading.
std::vector<std::string> listed(const std::string &text, const std::string &heading)
{
    std::vector<std::string> lines;
    // Skips the heading, its colon and the newline, so "ports" moves 5 + 2 = 7 characters on, to
    // the first entry. The heading must be present in the text.
    std::istringstream in(text.substr(text.find(heading + ":\n") + heading.size() + 2));
    std::string line;
    // The section ends at the first line without a two-space indent, an empty line included, or at
    // the end of the text. Because the indent has been seen, comparing from position 2 is in
    // range. Both prefixes need a test: "TZLI_" differs from "TZL_" at the fourth character.
    while (std::getline(in, line) && line.compare(0, 2, "  ") == 0)
        if (line.compare(2, 4, "TZL_") != 0 && line.compare(2, 5, "TZLI_") != 0)  // the framework's own
            lines.push_back(line.substr(2));
    return lines;
}

TEST(MultAccumClass, HostListsEveryParameterWithItsValuesAndEveryPort)
{
    int status = -1;
    std::string text = host("--parameters --ports " MULT_ACCUM_PLUGIN " \"WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=32\"", status);
    // Stops here on failure, because listed() relies on headings that a failed run may not print.
    ASSERT_EQ(status, 0) << text;
    std::vector<std::string> parameters = listed(text, "parameters");
    std::vector<std::string> ports = listed(text, "ports");
    // The count leaves out the framework's own names, which listed() has dropped. Adding or
    // removing a parameter or port of the generator means changing these totals.
    EXPECT_EQ(parameters.size(), 129u) << text;
    EXPECT_EQ(ports.size(), 38u) << text;
    // Compares whole lines, so a changed value, a changed order of values or an extra suffix makes
    // the entry count as absent.
    auto listed_line = [](const std::vector<std::string> &lines, const std::string &line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // An entry is the name, then "=" and the allowed values joined by "|". The first one is a
    // single string built from two adjacent literals. DEVICE_FAMILY and COEF3_7 stand alone
    // because they must be listed with no value set.
    const char *expected[] = {
        ("DSP_BLOCK_BALANCING=UNUSED|Auto|DSP blocks|Logic ELements|Off|Simple 18-bit Multipliers|Simple "
         "Multipliers|Width 18-bit Multipliers"),
        "PORT_ADDNSUB=PORT_USED|PORT_UNUSED|PORT_CONNECTIVITY",
        "SYSTOLIC_DELAY1=UNREGISTERED|CLOCK0|CLOCK1|CLOCK2|CLOCK3",
        "SYSTOLIC_ACLR3=ACLR0|ACLR1|ACLR2|ACLR3",
        "INPUT_SOURCE_B=DATAB|SCANB|VARIABLE|PREADDER|COEF|DATAC",
        "PREADDER_MODE=SIMPLE|COEF|INPUT|SQUARE|CONSTANT",
        "PORT_ACCUM_IS_SATURATED=UNUSED|USED",
        "DEVICE_FAMILY",
        "COEF3_7",
    };
    for (const char *line : expected)
        EXPECT_TRUE(listed_line(parameters, line)) << line;
    for (const char *port : {"coefsel3", "datac", "accum_sload_upper_data", "scanoutb", "overflow"})
        EXPECT_TRUE(listed_line(ports, port)) << port;
}

// The using-declaration makes the base class's mhdl_not_supported a public member here, so a test
// can call it on an object. Its behaviour is unchanged.
struct MHDL_PROBE : TZL_MRVMULT_ACCUM {
    using NBL_GENERATOR::mhdl_not_supported;
};

TEST(MultAccumClass, MultiplyAddFlowFamilyIsMhdlUnsupported)
{
    struct CASE {
        const char *family;
        bool unsupported;
    };
    const CASE cases[] = {{"Quillo V", true}, {"Korvel V", true}, {"Korvel II", false}, {"Korvel III", false}};
    for (const CASE &c : cases) {
        MHDL_PROBE gen;
        gen.DEVICE_FAMILY = c.family;
        // The family is assigned first, then the declaration is customised from the parameters,
        // and only then is the query made. A new probe per row keeps one family's customisation
        // from reaching the next.
        gen.customize_declaration_from_parameters();
        EXPECT_EQ(gen.mhdl_not_supported(), c.unsupported) << c.family;
    }
}

TEST(MultAccumClass, HostWritesEveryMapping)
{
    struct CASE {
        const char *parameters;
        const char *module;  // a sub-design written into the design's file
    };
    // The second column is searched for as a plain substring, so "mac_out" would also be found
    // inside "korvel_mac_out". Width 19 in the third row is one above the 18 bits up to which the
    // mapping tests see no external multiplier on this family.
    const CASE cases[] = {
        {"WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=32,DEVICE_FAMILY=Korvel II", "korvel_mac_out"},
        {"WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=32,DEVICE_FAMILY=Korvel,DEDICATED_MULTIPLIER_CIRCUITRY=NO", "mac_out"},
        {"WIDTH_A=19,WIDTH_B=8,WIDTH_RESULT=32,DEVICE_FAMILY=Korvel II", "ded_mult"},  // two blocks
        {"WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=32,DEVICE_FAMILY=Pendra II", "zaccum"},
        {"WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=20,DEVICE_FAMILY=Korvel III", "korvel_mac_mult"},  // the Korvel III-class block
    };
    for (const CASE &c : cases) {
        // A fresh directory for each row; with a shared one, the check for exactly one .v file
        // would fail from the second row on.
        hdl_testing::ScratchDir dir;
        int status = -1;
        std::string text = host("--hdl " MULT_ACCUM_PLUGIN " \"" + std::string(c.parameters) +
                                    ",TZL_HDL_LANGUAGE=Verilog,TZL_OUTPUT_DIRECTORY=" + dir.path() + "/\" dataa datab result",
                                status);
        EXPECT_EQ(status, 0) << c.parameters << "\n" << text;
        std::vector<std::string> written = files_with(dir.path(), ".v");
        // Fatal, unlike the status check before it, because written[0] is read next. A failure
        // here ends the whole test, so later rows are not run.
        ASSERT_EQ(written.size(), 1u) << c.parameters;
        EXPECT_NE(read_text(written[0]).find(c.module), std::string::npos) << c.parameters;
    }
}

// On a family with the multiply-add flow no MHDL is written: the request
// gives a Verilog file (here the refusal of the family, ports only).
TEST(MultAccumClass, MhdlRequestOnAMultiplyAddFlowFamilyWritesVerilog)
{
    hdl_testing::ScratchDir dir;
    int status = -1;
    std::string text = host("--hdl " MULT_ACCUM_PLUGIN " \"WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=32,DEVICE_FAMILY=Korvel V,"
                            "DEDICATED_MULTIPLIER_CIRCUITRY=NO,TZL_HDL_LANGUAGE=MHDL,TZL_OUTPUT_DIRECTORY=" +
                                dir.path() + "/\" dataa datab clock0 result",
                            status);
    // The refusal must be reported through exit status 1, and a file must still be written.
    ASSERT_EQ(status, 1) << text;
    std::vector<std::string> written = files_with(dir.path(), ".v");
    ASSERT_EQ(written.size(), 1u) << text;
    std::string verilog = read_text(written[0]);
    // The leading newline asks for "module" at the start of a line, so the word inside a comment
    // line does not count. Together with the error marker this shows that the refused design still
    // declares its module.
    EXPECT_NE(verilog.find("\nmodule "), std::string::npos) << verilog;
    EXPECT_NE(verilog.find("//ERROR FILE"), std::string::npos) << verilog;
    EXPECT_TRUE(files_with(dir.path(), ".tdf").empty());
}

TEST(MultAccumClass, VhdlComponentCarriesTheInputDefaults)
{
    hdl_testing::ScratchDir dir;
    int status = -1;
    std::string text = host("--stub-files " MULT_ACCUM_PLUGIN " \"WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=32,"
                            "DEVICE_FAMILY=Korvel II,TZL_OUTPUT_DIRECTORY=" + dir.path() + "/\"",
                            status);
    ASSERT_EQ(status, 0) << text;
    std::string component = read_text(dir.file("mrvmult_accum_component.vhd"));
    // Tabs, spaces and the final newline are part of the match. Clocks, enables and addnsub
    // default to '1', clears and sign inputs to '0'. The coefsel and datac inputs carry no
    // default, so in VHDL an instance has to connect them. Vector bounds stay expressions over the
    // generics, such as width_a-1, except for coefsel, which is fixed at 3 bits.
    const char *lines[] = {
        "\t\taddnsub\t:\tin std_logic := '1';\n",
        "\t\tclock3\t:\tin std_logic := '1';\n",
        "\t\tena0\t:\tin std_logic := '1';\n",
        "\t\taclr2\t:\tin std_logic := '0';\n",
        "\t\tsignb\t:\tin std_logic := '0';\n",
        "\t\tdataa\t:\tin std_logic_vector(width_a-1 downto 0) := (others => '0');\n",
        "\t\taccum_sload_upper_data\t:\tin std_logic_vector(width_upper_data-1 downto 0) := (others => '0');\n",
        "\t\tcoefsel0\t:\tin std_logic_vector(2 downto 0);\n",
        "\t\tcoefsel3\t:\tin std_logic_vector(2 downto 0);\n",
        "\t\tdatac\t:\tin std_logic_vector(width_c-1 downto 0);\n",
        "\t\tresult\t:\tout std_logic_vector(width_result-1 downto 0);\n",
    };
    for (const char *line : lines)
        EXPECT_NE(component.find(line), std::string::npos) << line << component;
}

TEST(MultAccumClass, ExportsThePluginInterface)
{
    // Comparing with an empty vector, not just testing for emptiness, lets a failure print the
    // names that are missing.
    EXPECT_EQ(missing_exports(MULT_ACCUM_PLUGIN, {"get_tzl_mrvmult_accum_version"}), std::vector<std::string>());
}

// ---------------------------------------------------------------------------
// Source translations

TEST(MultAccumTranslate, TextForms)
{
    TZL_MRVMULT_ACCUM g;
    struct CASE {
        std::string in;
        const char *clock, *clear, *clock_s, *clear_s;
    };
    // Matching ignores case but is otherwise exact: "cLoCk2" gives "2", while "CLOCK2 " with a
    // trailing blank and "CLOCK4" count as no clock. A clear name given to a clock translation is
    // likewise unmatched, and the reverse. The fallback differs between the _s forms: "NONE" for a
    // clock, "unused" for a clear.
    const CASE cases[] = {
        {"CLOCK0", "0", "unused", "a_0", "unused"}, {"cLoCk2", "2", "unused", "a_2", "unused"},
        {"CLOCK3", "3", "unused", "a_3", "unused"}, {"CLOCK2 ", "unused", "unused", "NONE", "unused"},
        {"UNREGISTERED", "unused", "unused", "NONE", "unused"}, {"", "unused", "unused", "NONE", "unused"},
        {"ACLR1", "unused", "1", "NONE", "a_1"},    {"aclr3", "unused", "3", "NONE", "a_3"},
        {"CLOCK4", "unused", "unused", "NONE", "unused"},
    };
    for (const CASE &c : cases) {
        EXPECT_EQ(g.clock_translate(c.in), c.clock) << c.in;
        EXPECT_EQ(g.clear_translate(c.in), c.clear) << c.in;
        EXPECT_EQ(g.clock_translate_s(c.in), c.clock_s) << c.in;
        EXPECT_EQ(g.clear_translate_s(c.in), c.clear_s) << c.in;
    }
}

TEST(MultAccumTranslate, IndexFormsAndReverts)
{
    TZL_MRVMULT_ACCUM g;
    struct CASE {
        std::string in;
        int clock_n, clear_n;
    };
    // Index 3 is also the fallback, so it is ambiguous: "CLOCK3", "UNREGISTERED" and "" all give
    // 3. A caller that must know whether a register exists has to look at the text itself.
    const CASE cases[] = {{"CLOCK0", 0, 3}, {"clock1", 1, 3}, {"CLOCK2", 2, 3}, {"CLOCK3", 3, 3},
                          {"UNREGISTERED", 3, 3}, {"", 3, 3}, {"aclr1", 3, 1}, {"ACLR2", 3, 2}, {"ACLR3", 3, 3}};
    for (const CASE &c : cases) {
        EXPECT_EQ(g.clock_translate_n(c.in), c.clock_n) << c.in;
        EXPECT_EQ(g.clear_translate_n(c.in), c.clear_n) << c.in;
    }
    struct REVERT {
        const char *in, *clock, *clear, *atom;
    };
    // The way back from an index to a source name. Anything outside "0" to "3", such as "4" or "",
    // is handled like "unused", but the three results differ: "UNREGISTERED" for the clock, an
    // empty string for the clear and "unused" from convert_to_string.
    const REVERT reverts[] = {{"0", "CLOCK0", "ACLR0", "a_0"}, {"3", "CLOCK3", "ACLR3", "a_3"},
                              {"2", "CLOCK2", "ACLR2", "a_2"}, {"unused", "UNREGISTERED", "", "unused"},
                              {"4", "UNREGISTERED", "", "unused"}, {"", "UNREGISTERED", "", "unused"}};
    for (const REVERT &r : reverts) {
        EXPECT_EQ(g.clock_revert_translate(r.in), r.clock) << r.in;
        EXPECT_EQ(g.clear_revert_translate(r.in), r.clear) << r.in;
        EXPECT_EQ(g.convert_to_string(r.in), r.atom) << r.in;
    }
}

TEST(MultAccumTranslate, LegalSources)
{
    TZL_MRVMULT_ACCUM g;
    struct CASE {
        const char *in;
        int clock, clear;
    };
    // "UNREGISTERED" is a legal clock source but not a legal clear source. An empty string is
    // legal for neither, although clock_translate accepts it and answers "unused".
    const CASE cases[] = {{"CLOCK0", 1, 0}, {"clock3", 1, 0}, {"UnRegistered", 1, 0}, {"ACLR0", 0, 1},
                          {"aclr3", 0, 1},  {"NONE", 0, 0},   {"CLOCK4", 0, 0},       {"", 0, 0}};
    for (const CASE &c : cases) {
        EXPECT_EQ(g.legal_clock_source(c.in), c.clock) << c.in;
        EXPECT_EQ(g.legal_clear_source(c.in), c.clear) << c.in;
    }
}

}  // namespace

namespace {

TEST(MultAccumUnresolvedElement, WireAndRegisterSides)
{
    TZL_MRVMULT_ACCUM gen;
    // One wire, one register with a width and a name, and one register with neither, so the
    // shorter constructor forms are covered too.
    NBL_WIRE *wire = new NBL_WIRE(&gen, "of_accum_cout", 1);
    NBL_DFFE *reg = new NBL_DFFE(&gen, 2);
    NBL_DFFE *unnamed = new NBL_DFFE(&gen);
    TZL_UNRESOLVED_ELEMENT around_wire(wire, "ignored");
    TZL_UNRESOLVED_ELEMENT around_reg(reg, "of_logic_delay");
    TZL_UNRESOLVED_ELEMENT around_unnamed(unnamed);
    EXPECT_EQ(around_wire.get_kind(), "wire");
    // Addresses are compared, so the element must hand out the very same node, not an equal one. A
    // wire is its own input and output, whereas a register is entered at d and left at q.
    EXPECT_EQ(&around_wire.get_input_port(), wire);
    EXPECT_EQ(&around_wire.get_output_port(), wire);
    EXPECT_EQ(around_reg.get_kind(), "dffe");
    EXPECT_EQ(&around_reg.get_input_port(), &reg->d);
    EXPECT_EQ(&around_reg.get_output_port(), &reg->q);
    // The name passed to the element ends up on the register it wraps.
    EXPECT_EQ(reg->get_instance_name(), "of_logic_delay");
    EXPECT_EQ(around_unnamed.get_kind(), "dffe");
    TZL_UNRESOLVED_ELEMENT around_port(&gen.dataa);
    EXPECT_EQ(around_port.get_kind(), "port");
}

}  // namespace
