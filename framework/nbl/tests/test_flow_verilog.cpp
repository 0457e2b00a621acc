/*
 * Generates Verilog from FLAT_GEN and checks it as text, by simulation and by lint. The fixture's
 * helper configures the generator as a host would, writes into a scratch directory and returns the
 * result that the tests compare with 0 or 1. Error and warning messages are followed into the
 * $display calls of the error file, where quotes, backslashes and percent signs must survive.
 * Other tests cover how the file extension and the language option select the output language, and
 * how high-impedance defaults are written. Checks that need an external tool are skipped when it
 * is missing.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "flat_gen.h"
#include "hdl_testing.h"
#include "nbl_msg.h"
#include "nbl_test_fixtures.h"

namespace {

// The error count and the language are static state shared by all generators, so they are reset
// here to keep one test's failure or language choice from reaching the next.
class FlowTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }

    // Configures the fixture as a host would and generates it.
    int generate(FLAT_GEN &gen, const std::string &options)
    {
        std::string text = "TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",WIDTH=4,MODE=B";
        // Options are appended after the fixed part, so an empty string leaves no trailing comma
        // and no TZL_FILE at all, a case the language test uses.
        if (!options.empty())
            text += "," + options;
        EXPECT_TRUE(gen.init_param_list_from_string(text.c_str(), false)) << text;
        for (const char *port : {"data", "en", "q", "flag", "zero"})
            EXPECT_TRUE(gen.set_port_to_used(port));
        gen.generate_subdesign(std::cout);
        return gen.generator_result();
    }

    hdl_testing::ScratchDir scratch;
};

TEST_F(FlowTest, FlatModuleMatchesTheGoldenFile)
{
    FLAT_GEN gen;
    ASSERT_EQ(generate(gen, "TZL_FILE=flat.v"), 0);
    EXPECT_EQ(std::string(gen.get_file_name()), scratch.path() + "/flat.v");
    std::string written = read_file(scratch.file("flat.v"));
    std::string golden = read_file(std::string(TEST_SOURCE_DIR) + "/tests/golden/flat.v");
    // An empty golden text would match an empty output, so it is ruled out before the comparison.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(written, golden);
}

TEST_F(FlowTest, FlatModuleComputesWhatTheNetlistSays)
{
    FLAT_GEN gen;
    ASSERT_EQ(generate(gen, "TZL_FILE=flat.v"), 0);
    hdl_testing::OperatorTest test;
    test.design.top = "flat";
    // The order of these lists fixes the indexes in the model: in[0] is data and in[1] is en, and
    // results are returned as flag, q, zero.
    test.design.inputs = {hdl_testing::Port::vec("data", 4), hdl_testing::Port::bit("en")};
    test.design.outputs = {hdl_testing::Port::bit("flag"), hdl_testing::Port::vec("q", 4),
                           hdl_testing::Port::vec("zero", 2)};
    // The expected function is plain wiring: flag follows en, q follows data and zero stays 0 on
    // two bits. With data = 9 and en = 1 the outputs are 1, 9 and 0.
    test.model = [](const std::vector<hdl_testing::Bits> &in) {
        return std::vector<hdl_testing::Bits>{in[1], in[0], hdl_testing::Bits(2, 0)};
    };
    test.random_vectors = 40;
    auto result = hdl_testing::check_verilog(test, {scratch.file("flat.v")}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result;

    auto lint = hdl_testing::lint_verilog({scratch.file("flat.v")}, {"flat", false, {}}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << lint.output;
}

TEST_F(FlowTest, ErrorInsideRtlBodyWritesTheErrorFile)
{
    FLAT_GEN gen;
    gen.fail_inside_body = true;
    EXPECT_EQ(generate(gen, "TZL_FILE=broken.v"), 1);
    std::string written = read_file(scratch.file("broken.v"));
    // Even the error file declares the full port list, so a design that instantiates the module
    // still finds its ports.
    EXPECT_NE(written.find("module broken\n\t( \n\tdata,\n\ten,\n\tflag,\n\tq,\n\tzero) "
                           "/* synthesis synthesis_tessel=1 */;\n"),
              std::string::npos)
        << written;
    // The message is printed by an initial block, and the closing mark is ERROR FILE in place of
    // VALID FILE.
    EXPECT_NE(written.find("\tinitial/*synthesis enable_verilog_initial_construct*/\n \tbegin\n"
                           "\t\t$display(\"Error: NBL_INTERNAL_ERROR: forced failure CAUSE : the test asked "
                           "for it\");\n\tend\nendmodule \n//ERROR FILE\n"),
              std::string::npos)
        << written;
    // An error file must still be legal Verilog, otherwise a tool would stop at a syntax error and
    // not show the message.
    auto lint = hdl_testing::lint_verilog({scratch.file("broken.v")}, {"broken", false, {}}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << lint.output;
}

TEST_F(FlowTest, MessagesWithQuotesStayInsideTheirLiteral)
{
    FLAT_GEN gen;
    gen.fail_inside_body = true;
    // In the C++ literal the doubled backslash is one character. The forced failure selects the
    // error file, whose initial block prints this warning along with the error.
    gen.generator_warning("w", "a \"quoted\" word", "and a \\ backslash");
    EXPECT_EQ(generate(gen, "TZL_FILE=quoted.v"), 1);
    // The module is run rather than searched as text, because the file holds the escaped form and
    // the simulator's output shows what the reader gets.
    auto run = hdl_testing::run_icarus({scratch.file("quoted.v")}, "quoted", scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(run);
    EXPECT_TRUE(run.ok) << run.output;
    EXPECT_NE(run.output.find("Warning: NBL_INTERNAL_WARNING: (w) a \"quoted\" word and a \\ backslash"),
              std::string::npos)
        << run.output;
}

// The message is the format of a $display: a percent sign of the text (a
// parameter value such as "%d" quoted in a warning) prints as itself and
// asks for no argument.
TEST_F(FlowTest, PercentSignsInMessagesPrintAsThemselves)
{
    FLAT_GEN gen;
    gen.fail_inside_body = true;
    // Covers a sign that looks like a conversion, one followed by a space, and a pair. In a
    // $display format %% prints a single sign, so the pair has to come out as two.
    gen.generator_warning("w", "value %d is not one of NO|YES", "100% %s %%");
    EXPECT_EQ(generate(gen, "TZL_FILE=percent.v"), 1);
    auto lint = hdl_testing::lint_verilog({scratch.file("percent.v")}, {"percent", false, {}}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << lint.output;
    auto run = hdl_testing::run_icarus({scratch.file("percent.v")}, "percent", scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(run);
    EXPECT_TRUE(run.ok) << run.output;
    // The newline closes the expected text, so nothing may follow the last percent sign on its
    // line.
    EXPECT_NE(run.output.find("Warning: NBL_INTERNAL_WARNING: (w) value %d is not one of NO|YES 100% %s %%\n"),
              std::string::npos)
        << run.output;
}

TEST_F(FlowTest, LanguageChoice)
{
    // The values are 0 for MHDL, 1 for Verilog, 2 for VHDL and 3 for Tcl. With neither extension
    // nor option the choice falls to 0.
    struct { const char *options; int language; } cases[] = {
        {"TZL_FILE=x.vhd", 2},
        {"TZL_FILE=x.vhd,TZL_HDL_LANGUAGE=Verilog", 2},  // the extension wins
        {"TZL_FILE=x.v,TZL_HDL_LANGUAGE=VHDL", 2},       // the VHDL test comes first
        {"TZL_FILE=x.v", 1},
        {"TZL_FILE=x.tdf", 0},
        {"TZL_FILE=x.tcl", 3},
        {"TZL_HDL_LANGUAGE=Verilog", 1},                 // the option alone
        {"TZL_HDL_LANGUAGE=TCL", 3},
        {"", 0},
    };
    for (auto &c : cases) {
        NBL_MSG_HANDLER::reset_error_count();
        FLAT_GEN gen;
        // The result is ignored on purpose: the language setting is what counts here, whether or
        // not the design itself is valid.
        generate(gen, c.options);
        EXPECT_EQ(NBL_ELEMENT::m_language, c.language) << c.options;
    }
}

TEST_F(FlowTest, IllegalExtensionIsACountedError)
{
    FLAT_GEN gen;
    EXPECT_EQ(generate(gen, "TZL_FILE=x.abc"), 1);
    auto msgs = read_messages(gen);
    ASSERT_FALSE(msgs.empty());
    // rfind with position 0 can match just at the start, so this tests a prefix and leaves the
    // rest of the message free.
    EXPECT_EQ(msgs[0].text.rfind("NBL_INTERNAL_ERROR: File name " + scratch.path() +
                                     "/x.abc has illegal file extension.",
                                 0),
              0u)
        << msgs[0].text;
    std::string written = read_file(scratch.file("x.abc"));
    // Text under the illegal name must not carry the mark of a valid design; an empty text passes
    // as well.
    EXPECT_EQ(written.find("VALID FILE"), std::string::npos);
}

TEST_F(FlowTest, HighImpedanceDefaultsAreLegalLiterals)
{
    class Z_GEN : public NBL_GENERATOR {
    public:
        Z_GEN() : NBL_GENERATOR(nullptr, "z_gen", ""), bus(this, "bus", 4), one(this, "one"), in(this, "in")
        {
            // A default of 2 means high impedance. The four-bit bus needs the replication
            // {4{1'bz}}, while a single bit is written 1'bz.
            bus.set_default_port_value(2);
            one.set_default_port_value(2);
            in.set_default_port_value(2);
        }
        void rtl_body(std::ostream &out) override
        {
            NBL_WIRE *w = new NBL_WIRE(this, "w", 0);
            *w = in;  // the unconnected input becomes a constant wire
            dump_hdl(out);
        }
        NBL_PORT_OUTPUT bus;
        NBL_PORT_OUTPUT one;
        NBL_PORT_INPUT in;
    } gen;
    gen.init_param_list_from_string(("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=z.v").c_str(), false);
    // The input is left out here, which makes it unconnected and brings its default into the
    // module as a constant wire.
    gen.set_port_to_used("bus");
    gen.set_port_to_used("one");
    gen.generate_subdesign(std::cout);
    EXPECT_EQ(gen.generator_result(), 0);
    std::string written = read_file(scratch.file("z.v"));
    EXPECT_NE(written.find("bus = {4{1'bz}}"), std::string::npos) << written;
    EXPECT_NE(written.find("one = 1'bz"), std::string::npos) << written;
    EXPECT_NE(written.find("in = 1'bz"), std::string::npos) << written;
    auto lint = hdl_testing::lint_verilog({scratch.file("z.v")}, {"z", false, {}}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << lint.output;
}

}  // namespace
