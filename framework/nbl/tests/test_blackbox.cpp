/*
 * Checks when a generator is treated as a black box and what HDL is then written for it. The first
 * tests register paramodule descriptions in PM_INFO, pass options to a generator and read the
 * decision back through is_primitive() or the messages. The later ones generate whole designs into
 * a scratch directory, compare parts of the text, and simulate the result together with a small
 * hand-written model of the paramodule. Descriptions, the error count and the language are shared
 * static state, so descriptions are held by scoped objects and the fixture resets the rest.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "flat_gen.h"
#include "hdl_testing.h"
#include "nbl_msg.h"
#include "nbl_port.h"
#include "nbl_test_fixtures.h"
#include "pm_info.h"

namespace {

// A generator with one port, exposing the black-box members.
class BB_GEN : public TEST_GEN {
public:
    // The options in text belong to this generator alone; a child created without text has to get
    // its black-box settings from its parent.
    BB_GEN(NBL_GENERATOR *parent, const char *name, const char *text = nullptr)
        : TEST_GEN(parent, name, text), a(this, "a", 4)
    {
    }
    using NBL_GENERATOR::add_simulation_only_ports_and_parameters;
    using NBL_GENERATOR::check_blackbox_list;
    using NBL_GENERATOR::is_blackbox_mode;
    using NBL_GENERATOR::is_full_blackbox_mode;
    // Gives the description entry "A" in the simulation-only test an existing port to meet, with a
    // name that differs in case.
    NBL_PORT_INPUT a;
};

// Registers the description of a paramodule for one test.
class REGISTERED_PARAMODULE {
public:
    // Registers on construction and unregisters on destruction, so the description disappears even
    // when a failed ASSERT leaves the test early.
    REGISTERED_PARAMODULE(const std::string &name, const PM_DESCRIPTION &description) : m_name(name)
    {
        PM_INFO::register_paramodule(name, description);
    }
    ~REGISTERED_PARAMODULE() { PM_INFO::unregister_paramodule(m_name); }

private:
    // Kept because the destructor needs the name to unregister. It removes whatever is registered
    // under that name by then, including a description that the test has put in place of the first
    // one.
    std::string m_name;
};

// The smallest description that lets the automatic mode pick a paramodule: it has a simulation
// model and an empty error list.
PM_DESCRIPTION with_sim_model()
{
    PM_DESCRIPTION description;
    description.has_simulation_model = true;
    return description;
}

class BlackBoxTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }

    // The decision for a sub-generator "leaf" and for a top-level "leaf".
    bool child_decision(const std::string &options)
    {
        // The options go to the parent and the leaf gets none, so the result shows what a
        // sub-generator takes over from the generator above it.
        BB_GEN top(nullptr, "top", options.c_str());
        BB_GEN *leaf = new BB_GEN(&top, "leaf");
        leaf->check_blackbox_list();
        return leaf->is_primitive();
    }
    bool top_decision(const std::string &options)
    {
        // Here the options sit on the generator itself and it has no parent, which is the
        // difference that the child and top columns of the decision table compare.
        BB_GEN top(nullptr, "leaf", options.c_str());
        top.check_blackbox_list();
        return top.is_primitive();
    }

    hdl_testing::ScratchDir scratch;
};

TEST_F(BlackBoxTest, PmInfoOfAnUnknownParamoduleReportsAnError)
{
    PM_INFO info;
    info.set_function_name("never_described", "");
    EXPECT_TRUE(info.has_errors());
    EXPECT_FALSE(info.has_simulation_model());
    EXPECT_EQ(info.get_next_pm_obj(), nullptr);
    // Reading a message uses it up: the first call returns the one error and the second returns an
    // empty string, which marks the end.
    EXPECT_NE(info.get_next_error_message(), "");
    EXPECT_EQ(info.get_next_error_message(), "");

    // Registered as Known_Core and looked up as KNOWN_CORE, so the lookup must ignore case.
    // Reusing info also shows that a successful lookup clears the error state of the failed one.
    REGISTERED_PARAMODULE known("Known_Core", with_sim_model());
    info.set_function_name("KNOWN_CORE", "");
    EXPECT_FALSE(info.has_errors());
    EXPECT_TRUE(info.has_simulation_model());
}

TEST_F(BlackBoxTest, ListValueDecidesForSubGeneratorsAndTheTop)
{
    REGISTERED_PARAMODULE leaf("leaf", with_sim_model());
    struct CASE {
        const char *options;
        bool child;
        bool top;
    };
    // A list entry or ON turns only the sub-generator into a black box; the top needs ALL. An
    // entry with a leading minus wins over both automatic modes: with ALL and -LEAF neither
    // generator is a black box, although the same ALL without the list selects both. Names and the
    // word NONE are compared without regard to case.
    const CASE cases[] = {
        {"", false, false},
        {"TZL_BLACKBOX_LIST=NONE", false, false},
        {"TZL_BLACKBOX_LIST=none", false, false},
        {"TZL_BLACKBOX_LIST=leaf", true, false},
        {"TZL_BLACKBOX_LIST=LEAF", true, false},
        {"TZL_BLACKBOX_LIST=other", false, false},
        {"TZL_BLACKBOX_LIST=leaf,TZL_AUTO_BLACKBOX=ALL", true, true},
        {"TZL_AUTO_BLACKBOX=ON", true, false},
        {"TZL_AUTO_BLACKBOX=ALL", true, true},
        {"TZL_AUTO_BLACKBOX=OFF", false, false},
        {"TZL_AUTO_BLACKBOX=ON,TZL_BLACKBOX_LIST=-leaf", false, false},
        {"TZL_AUTO_BLACKBOX=ALL,TZL_BLACKBOX_LIST=-LEAF", false, false},
    };
    for (const CASE &c : cases) {
        EXPECT_EQ(child_decision(c.options), c.child) << c.options;
        EXPECT_EQ(top_decision(c.options), c.top) << c.options;
    }
}

// Walks through three reasons for ON to leave a generator alone: a description without a
// simulation model, no description, and a description that carries an error.
TEST_F(BlackBoxTest, AutomaticModeNeedsASimulationModel)
{
    PM_DESCRIPTION without_model;
    REGISTERED_PARAMODULE described("leaf", without_model);
    EXPECT_FALSE(child_decision("TZL_AUTO_BLACKBOX=ON"));
    PM_INFO::unregister_paramodule("leaf");
    EXPECT_FALSE(child_decision("TZL_AUTO_BLACKBOX=ON"));  // not described at all
    // Still claims a simulation model, so the added error is the one thing that can turn the
    // decision to false. The object described unregisters this second description at the end of
    // the test.
    PM_DESCRIPTION broken = with_sim_model();
    broken.errors.push_back("description cannot be read");
    PM_INFO::register_paramodule("leaf", broken);
    EXPECT_FALSE(child_decision("TZL_AUTO_BLACKBOX=ON"));
}

TEST_F(BlackBoxTest, ListFileFirstMatchingLineWins)
{
    REGISTERED_PARAMODULE leaf("leaf", with_sim_model());
    struct CASE {
        const char *lines;
        const char *options;
        bool child;
    };
    // In the second case -LEAF does not match leaf exactly and is passed over, then Leaf matches
    // without regard to case and gives true. In the third case -leaf matches first, which ends the
    // search with false even though the automatic mode is ON. The first case also covers line ends
    // with a carriage return.
    const CASE cases[] = {
        {"other\r\nleaf\r\n", "", true},
        {"-LEAF\nLeaf\n", "", true},  // the undo line compares exactly
        {"-leaf\nleaf\n", ",TZL_AUTO_BLACKBOX=ON", false},
        {"leaf\n-leaf\n", "", true},
        {"other\n", "", false},
        {"", "", false},
    };
    int n = 0;
    for (const CASE &c : cases) {
        // The path of the file takes the place of the list value. Every case gets a file of its
        // own through n, so no case reads the lines of another.
        std::string path = scratch.write("list" + std::to_string(n++) + ".txt", c.lines);
        EXPECT_EQ(child_decision("TZL_BLACKBOX_LIST=" + path + c.options), c.child) << c.lines;
    }
    // A directory of that name is not a list file; its name is an entry.
    EXPECT_FALSE(child_decision("TZL_BLACKBOX_LIST=" + scratch.path()));
}

TEST_F(BlackBoxTest, TopLevelBlackBoxIsReportedAsNotSupported)
{
    REGISTERED_PARAMODULE leaf("leaf", with_sim_model());
    {
        // In the full mode the top itself becomes a black box: the result is 2, the last message
        // is plain information, and nothing is written to the stream.
        BB_GEN top(nullptr, "leaf", "TZL_AUTO_BLACKBOX=ALL,TZL_HDL_LANGUAGE=Verilog");
        std::ostringstream out;
        top.generate_subdesign(out);
        EXPECT_EQ(top.generator_result(), 2);
        auto messages = read_messages(top);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().type, "INFO");
        EXPECT_EQ(messages.back().text, "Top level generator entity leaf is blackboxed.");
        EXPECT_EQ(out.str(), "");
    }
    {
        // A primitive class at the top level outside the full mode.
        BB_GEN top(nullptr, "leaf", "TZL_AUTO_BLACKBOX=ON");
        // ON does not select a top-level generator, so the primitive state is set by hand. Without
        // a parent to instantiate it, this ends with result 1 instead of 2.
        top.set_primitive();
        std::ostringstream out;
        top.generate_subdesign(out);
        EXPECT_EQ(top.generator_result(), 1);
        auto messages = read_messages(top);
        ASSERT_FALSE(messages.empty());
        EXPECT_NE(messages.back().text.find("Generator entity leaf is specified as a primitive with no parent."),
                  std::string::npos);
    }
}

TEST_F(BlackBoxTest, SimulationOnlyPortsAndParametersFromTheDescription)
{
    PM_DESCRIPTION description;
    // The entries cover one rule each. For the simulation-only ports the second text is the value
    // if it is not empty, otherwise the first: sim_rst with "1", "1" gives "1", and sim_en with
    // "0", "" gives "0". trace is marked as belonging to the simulation model instead and gets an
    // empty value, although it has the text "1".
    description.objects = {
        PM_OBJ_INFO("sim_clk", true, 1).set_simulation_only().set_texts("0", "1"),
        PM_OBJ_INFO("sim_rst", true, 1).set_simulation_only().set_texts("1", "1"),
        PM_OBJ_INFO("sim_en", true, 1).set_simulation_only().set_texts("0", ""),
        PM_OBJ_INFO("trace", true, 2).set_simulation_model().set_texts("1"),
        PM_OBJ_INFO("A", true, 2).set_simulation_model(),                 // the generator has it
        PM_OBJ_INFO("hinted", true, 2).set_simulation_model().set_hint(),  // a hint is no port
        PM_OBJ_INFO("family_sim", false, 5).set_simulation_only().set_texts("INTENDED_DEVICE_FAMILY"),
        PM_OBJ_INFO("width_sim", false, 6).set_simulation_only().set_texts("LPM_WIDTH"),
        PM_OBJ_INFO("lost_sim", false, 7).set_simulation_only().set_texts("NO_SUCH_PARAMETER"),
        PM_OBJ_INFO("other_kind", false, 3).set_simulation_only().set_texts("LPM_WIDTH"),
        PM_OBJ_INFO("MODE", false, 7).set_hint(),
        PM_OBJ_INFO("LPM_WIDTH", false, 2).set_hint(),
    };
    REGISTERED_PARAMODULE leaf("leaf", description);
    BB_GEN top(nullptr, "top");
    BB_GEN *gen = new BB_GEN(&top, "leaf");
    gen->set_entity_name("leaf");
    gen->add_simulation_only_ports_and_parameters();

    std::map<std::string, std::string, LESS_C_STRING> ports = {
        {"sim_clk", "1"}, {"sim_en", "0"}, {"sim_rst", "1"}, {"trace", ""}};
    // Two of the four simulation-only parameters remain. INTENDED_DEVICE_FAMILY is stored as
    // DEVICE_FAMILY and LPM_WIDTH keeps its name, while lost_sim names a parameter that the
    // generator does not have. other_kind is left out because of its kind 3, as its text is the
    // same as that of width_sim.
    std::map<std::string, std::string, LESS_C_STRING> parameters = {{"family_sim", "DEVICE_FAMILY"},
                                                                    {"width_sim", "LPM_WIDTH"}};
    EXPECT_EQ(gen->get_simulation_only_ports(), ports);
    EXPECT_EQ(gen->get_simulation_only_parameters(), parameters);
    // The same pass also carries hints over to the generator's own parameters: the entry MODE
    // marks mode, but the entry LPM_WIDTH does not mark width.
    EXPECT_TRUE(gen->mode.is_lpm_hint());
    EXPECT_FALSE(gen->width.is_lpm_hint());

    // A second pass keeps the first entries.
    gen->add_simulation_only_ports_and_parameters();
    EXPECT_EQ(gen->get_simulation_only_ports(), ports);
}

// ---------------------------------------------------------------------------
// Wrappers and black-box instances in the generated HDL.

// A generator class without a netlist of its own: the base rtl_body writes
// a wrapper around an instance of the paramodule "ip_core".
class WRAPPED_GEN : public NBL_GENERATOR {
public:
    // Members are constructed in the order of their declaration, so width exists before d and q,
    // which give their size as the name WIDTH. Keep the parameters declared ahead of the ports.
    WRAPPED_GEN(NBL_GENERATOR *parent, const char *text)
        : NBL_GENERATOR(parent, "ip_core", text), width(this, "WIDTH", 4), mode(this, "MODE", "FAST|SLOW", 0),
          d(this, "d", "WIDTH"), en(this, "en"), q(this, "q", "WIDTH"), flag(this, "flag")
    {
    }
    // Adds the library version only if the map does not hold it yet, so several generators can
    // share one map.
    void get_version(NBL_VERSION_MAP &versions) override
    {
        if (!versions.count("tzl_nbl"))
            get_tzl_nbl_version(versions);
    }
    NBL_PARAMETER_INTEGER width;
    NBL_PARAMETER_STRING mode;
    NBL_PORT_INPUT d;
    NBL_PORT_INPUT en;
    NBL_PORT_OUTPUT q;
    NBL_PORT_OUTPUT flag;
};

// The paramodule itself, as a simulation library would provide it: q is d
// turned around when MODE is "SLOW", flag follows en.
const char *const IP_CORE_VERILOG =
    "module ip_core(d, en, q, flag);\n"
    "  parameter width = 1;\n"
    "  parameter mode = \"FAST\";\n"
    "  input [width-1:0] d;\n"
    "  input en;\n"
    "  output [width-1:0] q;\n"
    "  output flag;\n"
    "  assign q = (mode == \"SLOW\") ? ~d : d;\n"
    "  assign flag = en;\n"
    "endmodule\n";

// Holds the wrapped generator (or the black-boxed flat generator) between
// its ports.
class HOLDER_GEN : public NBL_GENERATOR {
public:
    HOLDER_GEN(const char *text, bool flat) : NBL_GENERATOR(nullptr, "holder", text), m_flat(flat),
        a(this, "a", 4), e(this, "e"), y(this, "y", 4), f(this, "f")
    {
    }
    void get_version(NBL_VERSION_MAP &versions) override
    {
        if (!versions.count("tzl_nbl"))
            get_tzl_nbl_version(versions);
    }
    void rtl_body(std::ostream &out) override
    {
        // The two branches differ in what they do to the data: the flat generator with MODE=B
        // passes it on, the wrapped one with MODE=SLOW inverts it. The argument of holder_test has
        // to match the branch taken.
        if (m_flat) {
            FLAT_GEN *u = new FLAT_GEN(this, "iname=u,WIDTH=4,MODE=B");
            u->data = a;
            u->en = e;
            y = u->q;
            f = u->flag;
        } else {
            WRAPPED_GEN *u = new WRAPPED_GEN(this, "iname=u,WIDTH=4,MODE=SLOW");
            u->d = a;
            u->en = e;
            y = u->q;
            f = u->flag;
        }
        // Comes last because the instance and its connections must exist before the netlist is
        // written out.
        dump_hdl(out);
    }

private:
    bool m_flat;

public:
    NBL_PORT_INPUT a;
    NBL_PORT_INPUT e;
    NBL_PORT_OUTPUT y;
    NBL_PORT_OUTPUT f;
};

// Builds the expected behaviour of the holder. Inputs and results go by position: in[0] is a and
// in[1] is e, and the model returns f before y, as in the list of outputs.
hdl_testing::OperatorTest holder_test(bool inverted)
{
    hdl_testing::OperatorTest test;
    test.design.top = "holder";
    test.design.inputs = {hdl_testing::Port::vec("a", 4), hdl_testing::Port::bit("e")};
    test.design.outputs = {hdl_testing::Port::bit("f"), hdl_testing::Port::vec("y", 4)};
    test.model = [inverted](const std::vector<hdl_testing::Bits> &in) {
        uint64_t a = in[0].to_u64();
        // The inversion works on 64 bits, so the mask cuts it back to the port width: a = 0101
        // gives y = 1010 with the upper 60 bits cleared.
        return std::vector<hdl_testing::Bits>{in[1], hdl_testing::Bits(4, inverted ? (~a & 0xF) : a)};
    };
    test.random_vectors = 20;
    return test;
}

TEST_F(BlackBoxTest, VerilogWrapperModuleAroundTheParamodule)
{
    HOLDER_GEN holder(("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=holder.v").c_str(), false);
    // The outer ports are marked as used before generation, and the ASSERT stops the test at once
    // if the generator does not accept one of them.
    for (const char *port : {"a", "e", "y", "f"})
        ASSERT_TRUE(holder.set_port_to_used(port));
    holder.generate_subdesign(std::cout);
    ASSERT_EQ(holder.generator_result(), 0);
    std::string text = read_file(scratch.file("holder.v"));
    // Begins after the module name, so the test does not depend on the name given to the wrapper.
    // The ports come out sorted, flag before q, although the class declares q first, and the
    // parameters are written in lower case with mode before width.
    const std::string wrapper =
        "\t( \n\td,\n\ten,\n\tflag,\n\tq) /* synthesis synthesis_tessel=1 */;\n"
        "\tinput   [3:0]  d;\n"
        "\tinput   en;\n"
        "\toutput flag;\n"
        "\toutput [3:0]  q;\n"
        "\tip_core\tnb (\n"
        "\t.d(d),\n"
        "\t.en(en),\n"
        "\t.flag(flag),\n"
        "\t.q(q)); \n"
        "\tdefparam\n"
        "\t\tnb.mode = \"SLOW\",\n"
        "\t\tnb.width = 4;\n"
        "\n\nendmodule\n";
    EXPECT_NE(text.find(wrapper), std::string::npos) << text;

    std::string stub = scratch.write("ip_core.v", IP_CORE_VERILOG);
    // The wrapper only instantiates ip_core, so the simulation needs the stub to supply that
    // module. The stub defaults to width 1 and mode FAST, so the inverted data shows that the
    // defparam values really arrive.
    auto result = hdl_testing::check_verilog(holder_test(true), {scratch.file("holder.v"), stub}, scratch.path());
    // Stays behind the text checks, so those have already run when the simulation tools are
    // missing and the rest is skipped.
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result << text;
}

TEST_F(BlackBoxTest, ListedSubDesignIsInstantiatedUnderItsParamoduleName)
{
    HOLDER_GEN holder(
        ("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=holder.v,TZL_BLACKBOX_LIST=flat_gen").c_str(), true);
    for (const char *port : {"a", "e", "y", "f"})
        ASSERT_TRUE(holder.set_port_to_used(port));
    holder.generate_subdesign(std::cout);
    ASSERT_EQ(holder.generator_result(), 0);
    std::string text = read_file(scratch.file("holder.v"));
    // Unlike the wrapped generator, a listed one in Verilog gets no module around it: the holder
    // instantiates flat_gen directly under the instance name u.
    EXPECT_EQ(text.find("module  holder_nb"), std::string::npos) << text;  // no module of its own
    EXPECT_NE(text.find("\tflat_gen   u\n"), std::string::npos) << text;

    // The stub passes data on only for mode B and otherwise gives 0. Its default is A with width
    // 1, so y follows a only if both parameters reach the instance.
    std::string stub = scratch.write("flat_gen.v",
                                     "module flat_gen(data, en, q, flag, zero);\n"
                                     "  parameter width = 1;\n"
                                     "  parameter mode = \"A\";\n"
                                     "  input [width-1:0] data;\n"
                                     "  input en;\n"
                                     "  output [width-1:0] q;\n"
                                     "  output flag;\n"
                                     "  output [1:0] zero;\n"
                                     "  assign q = (mode == \"B\") ? data : 0;\n"
                                     "  assign flag = en;\n"
                                     "  assign zero = 0;\n"
                                     "endmodule\n");
    auto result = hdl_testing::check_verilog(holder_test(false), {scratch.file("holder.v"), stub}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result << text;
}

TEST_F(BlackBoxTest, VhdlWrapperEntityAroundTheParamodule)
{
    WRAPPED_GEN gen(nullptr, ("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=wrap.vhd,WIDTH=4,MODE=SLOW").c_str());
    for (const char *port : {"d", "en", "q", "flag"})
        ASSERT_TRUE(gen.set_port_to_used(port));
    // Called before generation, because this is what brings the library clause checked below into
    // the file. Its use of work.ip_pkg is also why the stub has to define an otherwise empty
    // package.
    gen.update_vhdl_library("work.ip_pkg", false);
    gen.generate_subdesign(std::cout);
    ASSERT_EQ(gen.generator_result(), 0);
    std::string text = read_file(scratch.file("wrap.vhd"));
    // The entity is called wrap after the output file, not ip_core after the generator. That
    // leaves the name ip_core free for the component and for the entity in the stub.
    EXPECT_NE(text.find(" LIBRARY work;\n USE work.ip_pkg.all;\n\n ENTITY  wrap IS \n"), std::string::npos) << text;
    EXPECT_NE(text.find("\t ATTRIBUTE synthesis_tessel OF RTL : ARCHITECTURE IS true;\n\t COMPONENT ip_core\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" BEGIN\n\n \tip_core_component  :  ip_core\n"
                        "\t  GENERIC MAP (\n\t\tMODE => \"SLOW\",\n\t\tWIDTH => 4\n\t  )\n"
                        "\t PORT MAP (\n\t\td => d,\n\t\ten => en,\n\t\tflag => flag,\n\t\tq => q\n\t );\n"),
              std::string::npos)
        << text;

    std::string stub = scratch.write("ip_core.vhd",
                                     "library ieee;\nuse ieee.std_logic_1164.all;\n"
                                     "package ip_pkg is\nend package;\n\n"
                                     "library ieee;\nuse ieee.std_logic_1164.all;\n"
                                     "entity ip_core is\n"
                                     "  generic (WIDTH : natural := 1; MODE : string := \"FAST\");\n"
                                     "  port (d : in std_logic_vector(WIDTH-1 downto 0); en : in std_logic;\n"
                                     "        q : out std_logic_vector(WIDTH-1 downto 0); flag : out std_logic);\n"
                                     "end entity;\n"
                                     "architecture stub of ip_core is\nbegin\n"
                                     "  q <= not d when MODE = \"SLOW\" else d;\n"
                                     "  flag <= en;\n"
                                     "end architecture;\n");
    hdl_testing::OperatorTest test;
    test.design.top = "wrap";
    test.design.inputs = {hdl_testing::Port::vec("d", 4), hdl_testing::Port::bit("en")};
    test.design.outputs = {hdl_testing::Port::bit("flag"), hdl_testing::Port::vec("q", 4)};
    test.model = [](const std::vector<hdl_testing::Bits> &in) {
        return std::vector<hdl_testing::Bits>{in[1], hdl_testing::Bits(4, ~in[0].to_u64() & 0xF)};
    };
    test.random_vectors = 20;
    // The stub stands first in the list because VHDL needs a package to be analysed before a unit
    // that uses it.
    auto result = hdl_testing::check_vhdl(test, {stub, scratch.file("wrap.vhd")}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result << text;
}

TEST_F(BlackBoxTest, ListedSubDesignIsWrappedInVhdl)
{
    // The flat generator is listed as in the Verilog test, but with TZL_VHDL_WRAPPERS=ON it is put
    // into a wrapper entity, where its parameters appear as a generic map.
    HOLDER_GEN holder(("TZL_OUTPUT_DIRECTORY=" + scratch.path() +
                       ",TZL_FILE=holder.vhd,TZL_VHDL_WRAPPERS=ON,TZL_BLACKBOX_LIST=flat_gen")
                          .c_str(),
                      true);
    for (const char *port : {"a", "e", "y", "f"})
        ASSERT_TRUE(holder.set_port_to_used(port));
    holder.generate_subdesign(std::cout);
    ASSERT_EQ(holder.generator_result(), 0);
    std::string text = read_file(scratch.file("holder.vhd"));
    EXPECT_NE(text.find(" \tflat_gen_component  :  flat_gen\n\t  GENERIC MAP (\n\t\tMODE => \"B\",\n\t\tWIDTH => 4\n"),
              std::string::npos)
        << text;

    std::string stub = scratch.write("flat_gen.vhd",
                                     "library ieee;\nuse ieee.std_logic_1164.all;\n"
                                     "entity flat_gen is\n"
                                     "  generic (WIDTH : natural := 1; MODE : string := \"A\");\n"
                                     "  port (data : in std_logic_vector(WIDTH-1 downto 0); en : in std_logic := '1';\n"
                                     "        q : out std_logic_vector(WIDTH-1 downto 0); flag : out std_logic);\n"
                                     "end entity;\n"
                                     "architecture stub of flat_gen is\nbegin\n"
                                     "  q <= data when MODE = \"B\" else (others => '0');\n"
                                     "  flag <= en;\n"
                                     "end architecture;\n");
    // The wrapper entity comes first in the file; it is simulated alone.
    size_t begin = text.find(" LIBRARY ieee;");
    // Searching from begin covers both failures with one check: if the library clause is absent,
    // begin is npos and this search gives npos as well. The 10 added below is the length of the
    // end marker, so its line break stays in the wrapper.
    size_t end = text.find(" END RTL;\n", begin);
    ASSERT_NE(end, std::string::npos) << text;
    std::string wrapper = text.substr(begin, end + 10 - begin);
    // The 9 skips the keyword with its surrounding spaces, and the name then runs up to " IS". It
    // is read from the text because only its beginning, holder_nb, is fixed, and the simulation
    // needs the full name as its top.
    size_t name_at = wrapper.find(" ENTITY  ") + 9;
    std::string entity = wrapper.substr(name_at, wrapper.find(" IS", name_at) - name_at);
    EXPECT_EQ(entity.compare(0, 9, "holder_nb"), 0) << entity;
    std::string file = scratch.write("wrapper.vhd", wrapper);

    hdl_testing::OperatorTest test;
    test.design.top = entity;
    test.design.inputs = {hdl_testing::Port::vec("data", 4), hdl_testing::Port::bit("en")};
    test.design.outputs = {hdl_testing::Port::bit("flag"), hdl_testing::Port::vec("q", 4)};
    // Returns en for flag and data unchanged for q, in the order of the outputs. The stub gives
    // zeros unless MODE arrives as "B".
    test.model = [](const std::vector<hdl_testing::Bits> &in) { return std::vector<hdl_testing::Bits>{in[1], in[0]}; };
    test.random_vectors = 20;
    auto result = hdl_testing::check_vhdl(test, {stub, file}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result << text;
}

TEST_F(BlackBoxTest, TagFollowsAppendAndFullBlackBoxMode)
{
    struct CASE {
        const char *options;
        bool tag_1;
    };
    // Neither appending with :a nor the full mode alone removes the tag; it takes both together.
    const CASE cases[] = {
        {"TZL_FILE=flat.v", true},
        {"TZL_FILE=flat.v:a", true},
        {"TZL_FILE=flat.v,TZL_AUTO_BLACKBOX=ALL", true},
        {"TZL_FILE=flat.v:a,TZL_AUTO_BLACKBOX=ALL", false},  // and no tag needed
    };
    for (const CASE &c : cases) {
        // Two cases append to the same file, so it has to start out absent. Otherwise the last
        // case would find the tag that the case before it wrote.
        std::remove(scratch.file("flat.v").c_str());
        FLAT_GEN gen(nullptr, ("TZL_OUTPUT_DIRECTORY=" + scratch.path() + "," + c.options).c_str());
        for (const char *port : {"data", "en", "q", "flag", "zero"})
            ASSERT_TRUE(gen.set_port_to_used(port));
        gen.generate_subdesign(std::cout);
        std::string text = read_file(scratch.file("flat.v"));
        // Makes sure that a module was written in every case, so a missing tag in the last one
        // cannot come from an empty file.
        ASSERT_NE(text.find("module  flat"), std::string::npos) << c.options << text;
        EXPECT_EQ(text.find("/* synthesis synthesis_tessel=1 */") != std::string::npos, c.tag_1) << c.options;
        EXPECT_EQ(text.find("synthesis_tessel=2"), std::string::npos) << c.options;
    }
}

}  // namespace

