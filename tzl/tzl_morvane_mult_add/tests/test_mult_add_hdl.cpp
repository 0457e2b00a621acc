// What the multiply-add front end writes: one instance of the outside
// model with every value handed over, checked with Icarus Verilog,
// Verilator and GHDL against the behavioural model; refused configurations,
// instance arrays, the plug-in and the host.
#include <dlfcn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "mult_add_testing.h"
#include "primitive_models.h"

namespace {

using hdl_testing::ScratchDir;

// Path of the model's Verilog source. The simulator and the linter get it beside the generated
// file, and the last test reads its declarations as text.
const std::string MODEL = primitive_models::mult_add_rtl_verilog();
// Tests append to this list with a leading comma, so it must not end in one. Some tests use it
// bare, so it has to be accepted as it stands. Expected values further down, such as a width_msb
// of 17, follow from these settings.
const std::string PASSING = "NUMBER_OF_MULTIPLIERS=2,WIDTH_A=18,WIDTH_B=18,WIDTH_RESULT=36";
const std::vector<std::string> USED = {"dataa", "datab", "clock0", "result"};

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// name -> value of every defparam line of the instance.
std::map<std::string, std::string> defparams_of(const std::string &text)
{
    std::map<std::string, std::string> values;
    // A value runs up to the next comma, semicolon or line end. Strings keep their Verilog quotes,
    // which is why expectations are written as "\"Semblor\"" and numbers as plain "7".
    std::regex line("\\bmorvane_mult_add_rtl1\\.(\\w+) = ([^,;\\n]*)");
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it)
        values[(*it)[1]] = (*it)[2];
    return values;
}

// The instance's port list, from its name to the closing parenthesis.
std::string instance_of(const std::string &text)
{
    // The three spaces are part of the layout the writer produces. Without an instance the result
    // is empty, so every later search for a port in it fails.
    size_t at = text.find("morvane_mult_add_rtl   morvane_mult_add_rtl1");
    if (at == std::string::npos)
        return "";
    return text.substr(at, text.find(");", at) - at);
}

size_t count_of(const std::string &text, const std::string &part)
{
    size_t n = 0;
    // The search resumes one character after each hit, so overlapping occurrences count too: "aa"
    // is found twice in "aaa". The part must not be empty, as an empty one matches at every
    // position.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// What one generator run leaves behind, copied out so that the checks can be made after the
// generator object is gone.
struct Generated {
    std::string text;
    int result = -1;
    std::vector<std::string> messages;
    size_t instances = 0;
};

// Runs a fresh generator once and gathers its text, result, messages and number of subdesigns.
// Nothing is asserted here, so that refused configurations can go through the same path as
// accepted ones.
Generated generate(const ScratchDir &dir, const std::string &file, const std::string &parameters,
                   const std::vector<std::string> &ports = USED)
{
    Generated g;
    TZL_MORVANE_MULT_ADD gen;
    gen.get_inheritable();
    g.text = generate_top(gen, dir, file, parameters, ports);
    g.result = gen.generator_result();
    g.messages = messages_of(gen, true);
    NBL_ELEMENT_MAP subs;
    gen.get_subdesign_generator_objects(subs);
    g.instances = subs.size();
    // The error count and the language are static, thus shared by all generators of the process.
    // They are put back after the result and messages were read, so that a refused or VHDL run
    // does not colour the next test.
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;
    return g;
}

TEST(MultAddVerilog, PassingConfigurationHandsEveryValueToOneModelInstance)
{
    ScratchDir dir;
    // The saturation flags' usage set to USED, so that no hand-over holds
    // the value the writers leave out as unused.
    Generated g = generate(dir, "mult_add.v",
                           PASSING + ",DEVICE_FAMILY=Semblor,SELECTED_DEVICE_FAMILY=Korvel V,"
                                     "PORT_MULT0_IS_SATURATED=USED,PORT_MULT1_IS_SATURATED=USED,"
                                     "PORT_MULT2_IS_SATURATED=USED,PORT_MULT3_IS_SATURATED=USED,"
                                     "SIGNED_PIPELINE_REGISTER_A=CLOCK0,ACCUM_SLOAD_PIPELINE_ACLR=ACLR1,COEF2_5=7");
    ASSERT_EQ(g.result, 0) << g.text;
    EXPECT_TRUE(g.messages.empty()) << ::testing::PrintToString(g.messages);
    EXPECT_EQ(g.instances, 1u);
    EXPECT_EQ(count_of(g.text, "morvane_mult_add_rtl   "), 1u) << g.text;

    std::map<std::string, std::string> values = defparams_of(g.text);
    // lpm_type is not one of the 252 hand-overs counted next, so it is taken out first.
    values.erase("lpm_type");
    // The count notices a hand-over gained or lost that no check below names. It has to come
    // before the lookups with [], because those insert an empty entry for a name that is absent
    // and would change the size.
    EXPECT_EQ(values.size(), 252u);
    for (auto &[name, value] : values) {
        std::string lower = name;
        for (char &ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(name, lower);
    }
    EXPECT_EQ(values["selected_device_family"], "\"Semblor\"");
    EXPECT_EQ(values["coef2_5"], "7");
    EXPECT_EQ(values["latency"], "0");
    EXPECT_EQ(values["width_msb"], "17");
    EXPECT_EQ(values["port_addnsub1"], "\"PORT_UNUSED\"");
    EXPECT_EQ(values["mult01_saturation_aclr"], "\"ACLR0\"");
    // These names must not reach the model instance. count() is used because [] would create the
    // very entry that is being ruled out.
    for (const char *left_out : {"signed_pipeline_register_a", "signed_pipeline_aclr_a", "signed_pipeline_register_b",
                                 "signed_pipeline_aclr_b", "addnsub_multiplier_pipeline_register1",
                                 "addnsub_multiplier_pipeline_aclr1", "addnsub_multiplier_pipeline_register3",
                                 "addnsub_multiplier_pipeline_aclr3", "accum_sload_pipeline_register",
                                 "accum_sload_pipeline_aclr", "device_family"})
        EXPECT_EQ(values.count(left_out), 0u) << left_out;

    // Used ports straight through; open inputs tied where synthesis sees them.
    std::string instance = instance_of(g.text);
    // Open clocks, enables and add/subtract controls are tied to 1, open clears, sign controls and
    // data to 0, each vector at its full width. An open output is listed with empty parentheses.
    for (const char *part : {".dataa(dataa)", ".datab(datab)", ".clock0(clock0)", ".clock1(1'b1)", ".ena0(1'b1)",
                             ".addnsub1(1'b1)", ".aclr0(1'b0)", ".signb(1'b0)", ".datac({44{1'b0}})",
                             ".coefsel0({3{1'b0}})", ".overflow()"})
        EXPECT_TRUE(has(instance, part)) << part << "\n" << instance;
    // Synthesis skips text after translate_off, so a tie placed there would hold in simulation
    // only.
    EXPECT_FALSE(has(instance, "translate_off")) << instance;
    EXPECT_TRUE(has(instance, ".result(wire_morvane_mult_add_rtl1_result)")) << instance;
    EXPECT_TRUE(has(g.text, "result = wire_morvane_mult_add_rtl1_result;")) << g.text;
    EXPECT_FALSE(has(g.text, "morvane_lnsim"));

    // The generated module only instantiates the model, so both sources have to be compiled
    // together. The checks on the text stand before this point and have run even where a tool is
    // not installed.
    const std::vector<std::string> files = {dir.file("mult_add.v"), MODEL};
    hdl_testing::ToolResult icarus = hdl_testing::run_icarus(files, "mult_add", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(icarus);
    EXPECT_TRUE(icarus.ok) << icarus.output;
    hdl_testing::LintResult lint = hdl_testing::lint_verilog(files, {"mult_add", false, {}}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << lint.output;
    EXPECT_TRUE(lint.errors.empty() && lint.warnings.empty()) << lint.output;
}

// Coefficients of signed operands keep their negative values on the way
// to the model instance and into the header; with both operands unsigned a
// negative coefficient is refused by name.
TEST(MultAddVerilog, NegativeCoefficientsAreHandedOnOrRefusedByName)
{
    // Two negative coefficients and one positive: the unsigned run below must complain about the
    // first two and stay silent about COEF1_2.
    const std::string coefficients = ",PREADDER_MODE=COEF,COEF0_0=-5,COEF3_7=-128,COEF1_2=9";
    const std::vector<std::string> ports = {"dataa", "datab", "clock0", "result", "coefsel0", "coefsel1"};
    {
        ScratchDir dir;
        Generated g = generate(dir, "mult_add.v",
                               PASSING + ",DEVICE_FAMILY=Korvel III,REPRESENTATION_A=SIGNED,REPRESENTATION_B=SIGNED" +
                                   coefficients,
                               ports);
        ASSERT_EQ(g.result, 0) << ::testing::PrintToString(g.messages) << g.text;
        std::map<std::string, std::string> values = defparams_of(g.text);
        EXPECT_EQ(values["coef0_0"], "-5");
        EXPECT_EQ(values["coef3_7"], "-128");
        EXPECT_EQ(values["coef1_2"], "9");
        // The header is the first line of the file. The blanks around each searched setting keep
        // -5 from matching the start of a longer number such as -50.
        const std::string header = g.text.substr(0, g.text.find('\n'));
        EXPECT_TRUE(has(header, " COEF0_0=-5 ") && has(header, " COEF3_7=-128 ")) << header;
    }
    ScratchDir dir;
    Generated g = generate(dir, "mult_add.v",
                           PASSING + ",DEVICE_FAMILY=Korvel III,REPRESENTATION_A=UNSIGNED,REPRESENTATION_B=UNSIGNED" +
                               coefficients,
                           ports);
    EXPECT_EQ(g.result, 1);
    const std::string expected = "ERROR: %s parameter value is %d, but a negative coefficient needs a signed "
                                 "operand: set REPRESENTATION_A or REPRESENTATION_B to SIGNED"
                                 "/ETZL_MORVANE_MULT_ADD_TZL_MORVANE_MULT_ADD_NEGATIVE_COEF_WITH_UNSIGNED";
    // Fills the name and the value into the template: COEF0_0 and -5 give "ERROR: COEF0_0
    // parameter value is -5, but a negative coefficient needs ...".
    auto message = [&](const char *name, int value) {
        std::string m = expected;
        m.replace(m.find("%s"), 2, name);
        m.replace(m.find("%d"), 2, std::to_string(value));
        return m;
    };
    // Two refusals and one further message, whose text is not compared here. ASSERT stops the test
    // before the indexing below could run past the end of a shorter list.
    ASSERT_EQ(g.messages.size(), 3u) << ::testing::PrintToString(g.messages);
    EXPECT_EQ(g.messages[0], message("COEF0_0", -5));
    EXPECT_EQ(g.messages[1], message("COEF3_7", -128));
    EXPECT_FALSE(has(g.text, "morvane_mult_add_rtl1"));
}

TEST(MultAddVerilog, AddSubtractUsageErrorsStandButTheModuleIsWritten)
{
    ScratchDir dir;
    Generated g = generate(dir, "mult_add.v",
                           "NUMBER_OF_MULTIPLIERS=1,WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=16,port_addnsub1=PORT_USED");
    // An error result alone does not prevent the output: the instance is still built and carries
    // the setting complained about, unlike the refusal in the next test.
    EXPECT_EQ(g.result, 1);
    EXPECT_EQ(g.instances, 1u);
    EXPECT_EQ(defparams_of(g.text)["port_addnsub1"], "\"PORT_USED\"");
    ASSERT_EQ(g.messages.size(), 1u);
    EXPECT_TRUE(has(g.messages[0], "_ADDNSUB1")) << g.messages[0];
}

TEST(MultAddVerilog, RefusedConfigurationBuildsNoInstanceAndWritesAnErrorFile)
{
    ScratchDir dir;
    Generated g = generate(dir, "mult_add.v", PASSING + ",EXTRA_LATENCY=1");
    EXPECT_EQ(g.result, 1);
    EXPECT_EQ(g.instances, 0u);
    ASSERT_EQ(g.messages.size(), 2u) << ::testing::PrintToString(g.messages);
    // The message that names the parameter must come first, the assertion raised in rtl_body after
    // it.
    EXPECT_EQ(g.messages[0], "ERROR: EXTRA_LATENCY parameter supports the value of 0 only."
                             "/ETZL_MORVANE_MULT_ADD_TZL_MORVANE_MULT_ADD_EXTRA_LATENCY_UNSUPPORTED_ERROR");
    // Only the start is compared, up to the directory, so that moving code within the source does
    // not break the test.
    EXPECT_TRUE(has(g.messages[1], "Assertion failure inside rtl_body at tzl/tzl_morvane_mult_add/"))
        << g.messages[1];
    EXPECT_TRUE(has(g.text, "//ERROR FILE")) << g.text;
    EXPECT_FALSE(has(g.text, "morvane_mult_add_rtl1"));
}

TEST(MultAddVhdl, AnalysesAndElaboratesWithTheModelLibrary)
{
    ScratchDir dir;
    // The .vhd suffix asks for VHDL. A second clear, datac and scanouta are used beyond the usual
    // ports, so that their connections are elaborated as well.
    Generated g = generate(dir, "mult_add.vhd", PASSING + ",DEVICE_FAMILY=Semblor",
                           {"dataa", "datab", "clock0", "aclr1", "datac", "result", "scanouta"});
    ASSERT_EQ(g.result, 0) << g.text;
    EXPECT_TRUE(has(g.text, " LIBRARY morvane_lnsim;\n")) << g.text;
    EXPECT_TRUE(has(g.text, " USE morvane_lnsim.")) << g.text;
    // The generic is written in upper case here and in lower case for Verilog. VHDL ignores the
    // case of names, so both reach the same declaration of the model.
    EXPECT_TRUE(has(g.text, "SELECTED_DEVICE_FAMILY => \"Semblor\"")) << g.text;

    hdl_testing::Tools tools;
    // The model comes from the library morvane_lnsim that the generated text names, so only the
    // generated file is listed as a source.
    tools.vhdl_libraries = {primitive_models::morvane_lnsim_library()};
    hdl_testing::ToolResult ghdl = hdl_testing::run_ghdl({dir.file("mult_add.vhd")}, "mult_add", dir.path(), tools);
    HDL_TESTING_SKIP_IF_MISSING(ghdl);
    EXPECT_TRUE(ghdl.ok) << ghdl.output;
}

// With VHDL wrappers the framework writes a wrapper unit around one
// component instance of the model; its component keeps the class's own
// defaults, while the instance receives the front end's values.
TEST(MultAddVhdl, WrapperUnitDeclaresTheModelWithItsOwnDefaults)
{
    ScratchDir dir;
    Generated g = generate(dir, "mult_add.vhd", PASSING + ",DEVICE_FAMILY=Semblor,TZL_VHDL_WRAPPERS=ON");
    ASSERT_EQ(g.result, 0) << ::testing::PrintToString(g.messages);
    EXPECT_TRUE(has(g.text, " USE morvane_lnsim.morvane_lnsim_components.all;")) << g.text;
    // The same generic is looked up twice: first the default in the component declaration, then
    // the value in the instance's generic map. The two must differ for the test to tell them
    // apart.
    EXPECT_TRUE(has(g.text, "port_addnsub1\t:\tSTRING := \"PORT_CONNECTIVITY\";")) << g.text;
    EXPECT_TRUE(has(g.text, "port_addnsub1 => \"PORT_UNUSED\",")) << g.text;

    hdl_testing::Tools tools;
    tools.vhdl_libraries = {primitive_models::morvane_lnsim_library()};
    hdl_testing::ToolResult ghdl = hdl_testing::run_ghdl({dir.file("mult_add.vhd")}, "mult_add", dir.path(), tools);
    HDL_TESTING_SKIP_IF_MISSING(ghdl);
    EXPECT_TRUE(ghdl.ok) << ghdl.output;
}

TEST(MultAddMhdl, AnMhdlRequestWritesVerilog)
{
    ScratchDir dir;
    Generated g = generate(dir, "mult_add.tdf", PASSING);
    EXPECT_EQ(g.result, 0) << ::testing::PrintToString(g.messages);
    EXPECT_TRUE(has(g.text, "// synthesis VERILOG_INPUT_VERSION VERILOG_2001")) << g.text;
    EXPECT_TRUE(has(g.text, "module  mult_add")) << g.text;
    EXPECT_TRUE(has(g.text, "morvane_mult_add_rtl   morvane_mult_add_rtl1")) << g.text;
}

// ---------------------------------------------------------------------------
// An instance array of the front end inside a parent.

class ARRAY_PARENT : public NBL_GENERATOR {
public:
    // The ports are sized for two slices: a and b hold 2 x 8 = 16 bits, r holds 2 x 16 = 32. The
    // slice count and widths in rtl_body have to change together with them.
    ARRAY_PARENT()
        : NBL_GENERATOR(nullptr, "array_parent", ""), a(this, "a", 16), b(this, "b", 16), clk(this, "clk"),
          r(this, "r", 32), DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1)
    {
    }

    void rtl_body(std::ostream &out) override
    {
        // The last argument asks for two slices, and the name unit is what the test searches for
        // in the parent's text. The widths set below are those of a single slice.
        TZL_MORVANE_MULT_ADD *units = new TZL_MORVANE_MULT_ADD(this, "iname=unit", 2);
        nbl_assert_check(units != nullptr, __LINE__, __FILE__);
        units->NUMBER_OF_MULTIPLIERS = 1;
        units->WIDTH_A = 8;
        units->WIDTH_B = 8;
        units->WIDTH_RESULT = 16;
        units->dataa = a;
        units->datab = b;
        units->clock0 = clk;
        r = units->result;
        // Writing comes last, once the parameters are set and all connections are made.
        dump_hdl(out);
    }

    NBL_PORT_INPUT a;
    NBL_PORT_INPUT b;
    NBL_PORT_INPUT clk;
    NBL_PORT_OUTPUT r;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
};

TEST(MultAddArray, EverySliceWritesItsOwnModelInstance)
{
    ScratchDir dir;
    ARRAY_PARENT parent;
    std::string text = generate_top(parent, dir, "parent.v", "DEVICE_FAMILY=Semblor", {"a", "b", "clk", "r"});
    EXPECT_EQ(parent.generator_result(), 0) << ::testing::PrintToString(messages_of(parent, true));
    NBL_MSG_HANDLER::reset_error_count();
    // The two equal slices share one module that holds the model instance;
    // the parent places it once per slice.
    std::smatch module;
    // The end of the module's name is chosen by the generator, so the whole name is captured here
    // and reused to count its placements.
    ASSERT_TRUE(std::regex_search(text, module, std::regex("module  (parent_morvane_mult_add_\\w+)"))) << text;
    EXPECT_EQ(count_of(text, "morvane_mult_add_rtl   morvane_mult_add_rtl1"), 1u) << text;
    EXPECT_EQ(count_of(text, module[1].str() + "   unit"), 2u) << text;
    const std::vector<std::string> files = {dir.file("parent.v"), MODEL};
    hdl_testing::ToolResult icarus = hdl_testing::run_icarus(files, "parent", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(icarus);
    EXPECT_TRUE(icarus.ok) << icarus.output;
}

// ---------------------------------------------------------------------------
// The plug-in, the class library and the host.

// The dynamic symbols a library defines, by name.
std::set<std::string> defined_symbols(const std::string &library)
{
    std::set<std::string> names;
    int status = 0;
    // The status is not looked at: if nm fails, the set stays empty, and the caller asserts that
    // it is not.
    std::istringstream lines(run_command("nm -D --defined-only " + library, status));
    std::string line;
    while (std::getline(lines, line)) {
        // The name is the last column of a line such as "0000 T name". A line without a blank is
        // taken whole, since npos + 1 wraps to 0.
        size_t space = line.rfind(' ');
        names.insert(line.substr(space + 1));
    }
    return names;
}

TEST(MultAddPlugin, PluginExportsTheInterfaceAndTheClassLibraryNone)
{
    std::set<std::string> plugin = defined_symbols(MULT_ADD_PLUGIN);
    std::set<std::string> rtl = defined_symbols(RTL_LIBRARY);
    ASSERT_FALSE(plugin.empty()) << "nm gave nothing for " << MULT_ADD_PLUGIN;
    ASSERT_FALSE(rtl.empty());
    // Each interface function must be defined by the plug-in and by it alone. A dynamic linker
    // takes the first definition it finds, so a second one in the class library could be bound
    // instead.
    for (const std::string &name : plugin_interface_exports()) {
        EXPECT_TRUE(plugin.count(name)) << name;
        EXPECT_FALSE(rtl.count(name)) << name;
    }
    EXPECT_TRUE(plugin.count("get_tzl_morvane_mult_add_version"));
    EXPECT_TRUE(rtl.count("get_tzl_morvane_mult_add_rtl_version"));
    // Both export their class: its constructor among the mangled names.
    EXPECT_TRUE(plugin.count("_ZN20TZL_MORVANE_MULT_ADDC1EP13NBL_GENERATORPKci"));
    // In the mangled name 24 is the length of the class name, C1 marks the complete constructor,
    // and the rest stands for its arguments (NBL_GENERATOR *, const char *, int). Changing the
    // class name or that signature changes the string.
    EXPECT_TRUE(rtl.count("_ZN24TZL_MORVANE_MULT_ADD_RTLC1EP13NBL_GENERATORPKci"));
}

int run_host(const std::string &arguments, const ScratchDir &dir, std::string *output)
{
    // The line goes through a shell, so callers quote the parameter list themselves. Redirecting
    // standard output first and then 2>&1 brings both streams into host.out.
    std::string command = std::string(HOST_PROGRAM) + " " + arguments + " > " + dir.file("host.out") + " 2>&1";
    int status = std::system(command.c_str());
    *output = read_text(dir.file("host.out"));
    // A host ended by a signal gives -1, which matches neither of the expected results 0 and 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MultAddHost, GeneratesPassingAndRefusesIllegalConfigurations)
{
    const struct {
        std::string parameters;
        int result;
        const char *marker;
    } cases[] = {{PASSING, 0, "//VALID FILE"}, {PASSING + ",LOADCONST_VALUE=65", 1, "//ERROR FILE"}};
    for (auto &c : cases) {
        // A new directory per case, so that the marker read below cannot stem from the case
        // before.
        ScratchDir dir;
        std::string output;
        EXPECT_EQ(run_host(std::string(MULT_ADD_PLUGIN) + " \"" + c.parameters + ",TZL_FILE=" +
                               dir.file("mult_add.v") + "\" dataa datab clock0 result",
                           dir, &output),
                  c.result)
            << output;
        EXPECT_TRUE(has(read_text(dir.file("mult_add.v")), c.marker)) << c.parameters;
    }
    ScratchDir dir;
    std::string output;
    // With --simlib no output file is named; the answer is looked for in what the host prints.
    EXPECT_EQ(run_host(std::string("--simlib ") + MULT_ADD_PLUGIN + " \"" + PASSING + "\" dataa datab result", dir,
                       &output),
              0)
        << output;
    EXPECT_TRUE(has(output, "morvane_lnsim")) << output;
}

}  // namespace

namespace {

// The model declares what the register-transfer class declares, in lower
// case, so that the simulators see every hand-over and port.
TEST(MultAddModel, DeclaresTheParametersAndPortsOfTheClass)
{
    TZL_MORVANE_MULT_ADD_RTL rtl;
    std::map<std::string, std::string> expected;
    for (auto &[name, text] : declarations_of(rtl)) {
        std::string lower = name;
        for (char &ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // The first word of a declaration is its kind; the rest, such as a width or default, is
        // not compared.
        expected[lower] = text.substr(0, text.find(' '));  // integer, string, input or output
    }
    // Added by hand to match the model, which declares it as a string parameter.
    expected["lpm_type"] = "string";

    // The module's declarations, up to its first function.
    std::string verilog = read_text(MODEL);
    // Verilog functions declare their own inputs in the same form as ports, so the text is cut
    // before the first one to keep those out of the map.
    verilog = verilog.substr(0, verilog.find("\tfunction "));
    std::map<std::string, std::string> got;
    // The optional quote after the equals sign tells the kinds apart: a default that opens with a
    // quote makes a string, any other an integer.
    std::regex parameter("\\tparameter (\\w+) = (\"?)");
    for (std::sregex_iterator it(verilog.begin(), verilog.end(), parameter), end; it != end; ++it)
        got[(*it)[1]] = (*it)[2].length() ? "string" : "integer";
    std::regex port("\\t(input|output) (?:\\[[^\\]]*\\] )?(\\w+);");
    for (std::sregex_iterator it(verilog.begin(), verilog.end(), port), end; it != end; ++it)
        got[(*it)[2]] = (*it)[1];
    // Comparing whole maps catches a name absent on either side as well as one of a different
    // kind.
    EXPECT_EQ(got, expected);

    // The entity and the component declare the same names.
    for (const std::string &file : primitive_models::morvane_lnsim_library().files) {
        std::string vhdl = read_text(file);
        // A library file holds either the entity or the component; the component is tried when no
        // entity is found, and a file with neither ends the test.
        size_t from = vhdl.find("entity morvane_mult_add_rtl is");
        if (from == std::string::npos)
            from = vhdl.find("component morvane_mult_add_rtl");
        ASSERT_NE(from, std::string::npos) << file;
        // Cut at the first "end " so that declarations further down the file are not counted as
        // the model's.
        vhdl = vhdl.substr(from, vhdl.find("end ", from) - from);
        std::map<std::string, std::string> declared;
        std::regex item("\\t(\\w+) : (integer|string|in|out) ");
        for (std::sregex_iterator it(vhdl.begin(), vhdl.end(), item), end; it != end; ++it) {
            std::string kind = (*it)[2];
            // VHDL's in and out are turned into the Verilog words, so that one expected map serves
            // both languages. The comparison heeds case, so the VHDL names must be written in
            // lower case.
            declared[(*it)[1]] = kind == "in" ? "input" : kind == "out" ? "output" : kind;
        }
        EXPECT_EQ(declared, expected) << file;
    }
}

}  // namespace
