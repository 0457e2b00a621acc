#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "custom_register.h"
#include "hdl_testing.h"
#include "nbl_concat.h"
#include "nbl_logic.h"
#include "nbl_msg.h"
#include "nbl_range.h"
#include "nbl_test_fixtures.h"

namespace {

// The text from the first occurrence of a marker on (the header lines
// before it carry versions and the year).
std::string from(const std::string &text, const std::string &marker)
{
    size_t at = text.find(marker);
    return at == std::string::npos ? std::string() : text.substr(at);
}

size_t count_of(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A parent whose netlist is built by the test; the default body places one
// register clocked by clock, cleared through an inverter by reset and
// synchronously by clr AND en, loading data and driving y.
class PARENT_GEN : public NBL_GENERATOR {
public:
    typedef std::function<void(PARENT_GEN &)> BODY;

    explicit PARENT_GEN(const BODY &body = standard_body)
        : NBL_GENERATOR(nullptr, "reg_parent", ""), clock(this, "clock"), reset(this, "reset"), clr(this, "clr"),
          en(this, "en"), data(this, "data", 4), y(this, "y", 4), z(this, "z", 4), m_body(body)
    {
    }

    static void standard_body(PARENT_GEN &g)
    {
        CUSTOM_REGISTER *r = g.add_register("r1");
        r->clk = g.clock;
        r->clrn = !g.reset;
        r->sclr = g.clr & g.en;
        r->d = g.data;
        g.y = r->q;
    }

    CUSTOM_REGISTER *add_register(const char *name)
    {
        regs.push_back(new CUSTOM_REGISTER(this, 4, (std::string("iname=") + name).c_str()));
        return regs.back();
    }

    void get_version(NBL_VERSION_MAP &versions) override
    {
        if (!versions.count("tzl_nbl"))
            get_tzl_nbl_version(versions);
    }

    void rtl_body(std::ostream &out) override
    {
        m_body(*this);
        dump_hdl(out);
    }

    std::vector<CUSTOM_REGISTER *> regs;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT reset;
    NBL_PORT_INPUT clr;
    NBL_PORT_INPUT en;
    NBL_PORT_INPUT data;
    NBL_PORT_OUTPUT y;
    NBL_PORT_OUTPUT z;

private:
    BODY m_body;
};

// A design that writes its own text besides its netlist (b = a), with a
// warning among its messages; the hooks leave markers.
class MARKER_GEN : public NBL_GENERATOR {
public:
    MARKER_GEN() : NBL_GENERATOR(nullptr, "marker_gen", ""), a(this, "a"), b(this, "b")
    {
        set_use_custom_verilog_output();
        set_use_custom_vhdl_output();
    }

    void get_version(NBL_VERSION_MAP &versions) override
    {
        if (!versions.count("tzl_nbl"))
            get_tzl_nbl_version(versions);
    }

    void rtl_body(std::ostream &out) override
    {
        b = a;
        generator_warning("m", "marked", "design");
        dump_hdl(out);
    }

    void dump_verilog_custom_wires(std::ostream &out) override { out << "\t// wires hook\n"; }
    void dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *g) override
    {
        out << "\t// output hook\n";
        arguments.push_back(g);
    }
    void dump_vhdl_custom_wires(std::ostream &out) override { out << "\t-- wires hook\n"; }
    void dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *g) override
    {
        out << "\t-- output hook\n";
        arguments.push_back(g);
    }

    using NBL_GENERATOR::set_custom_vhdl_library;

    std::vector<NBL_GENERATOR *> arguments;
    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT b;
};

class CustomHooksTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }

    std::string generate(NBL_GENERATOR &gen, const std::string &file,
                         std::initializer_list<const char *> used = {"clock", "reset", "clr", "en", "data", "y"})
    {
        EXPECT_TRUE(gen.init_param_list_from_string(
            ("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=" + file).c_str(), false));
        for (const char *port : used)
            gen.set_port_to_used(port);
        gen.generate_subdesign(std::cout);
        EXPECT_EQ(gen.generator_result(), 0);
        return read_file(scratch.file(file));
    }

    // y takes data one clock later, or 0 when clr and en are both 1.
    static hdl_testing::OperatorTest register_test()
    {
        using hdl_testing::Bits;
        using hdl_testing::Port;
        hdl_testing::OperatorTest test;
        test.design.top = "reg_parent";
        test.design.inputs = {Port::bit("clr"), Port::bit("en"), Port::vec("data", 4)};
        test.design.outputs = {Port::vec("y", 4)};
        test.design.clock = "clock";
        test.design.held = {{Port::bit("reset"), Bits(1, 0)}};
        test.design.latency = 1;
        test.model = [](const std::vector<Bits> &in) {
            bool clear = in[0].bit(0) && in[1].bit(0);
            return std::vector<Bits>{Bits(4, clear ? 0 : in[2].to_u64())};
        };
        test.corner_cases = {{Bits(1, 1), Bits(1, 1), Bits(4, 15)},
                             {Bits(1, 1), Bits(1, 0), Bits(4, 9)},
                             {Bits(1, 0), Bits(1, 1), Bits(4, 6)}};
        test.random_vectors = 60;
        return test;
    }

    hdl_testing::ScratchDir scratch;
};

// ---------------------------------------------------------------------------
// The register in its parent, one test per language

TEST_F(CustomHooksTest, VerilogRegisterIsWrittenIntoItsParentAndSimulates)
{
    PARENT_GEN gen;
    std::string text = generate(gen, "reg_parent.v");
    // The register is text of the parent's module, never an instance.
    EXPECT_EQ(count_of(text, "\nmodule  "), 1u) << text;
    EXPECT_EQ(text.find("custom_register   r1"), std::string::npos) << text;
    EXPECT_NE(text.find("\treg\t[3:0]\twire_r1_q;\n\twire\twire_r1_sclr;\n\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\talways @(posedge clock or posedge reset)\n"
                        "\t\tif (reset == 1'b1) wire_r1_q <= 0;\n"
                        "\t\telse if (wire_r1_sclr == 1'b1) wire_r1_q <= 0;\n"
                        "\t\telse wire_r1_q <= data;\n"
                        "\tassign\n\t\twire_r1_sclr = (clr & en);\n"
                        "\tassign\n\t\ty = wire_r1_q;\n"),
              std::string::npos)
        << text;

    auto result = hdl_testing::check_verilog(register_test(), {scratch.file("reg_parent.v")}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result;
}

TEST_F(CustomHooksTest, VhdlRegisterIsWrittenIntoItsParentAndSimulates)
{
    PARENT_GEN gen;
    std::string text = generate(gen, "reg_parent.vhd");
    EXPECT_EQ(text.find("COMPONENT"), std::string::npos) << text;
    EXPECT_EQ(text.find("PORT MAP"), std::string::npos) << text;
    EXPECT_NE(text.find("\t SIGNAL  wire_r1_q\t:\tSTD_LOGIC_VECTOR (3 DOWNTO 0);\n"
                        "\t SIGNAL  wire_r1_sclr\t:\tSTD_LOGIC;\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\tPROCESS (clock, reset)\n\tBEGIN\n"
                        "\t\tIF (reset = '1') THEN\n\t\t\twire_r1_q <= (OTHERS => '0');\n"
                        "\t\tELSIF rising_edge(clock) THEN\n"
                        "\t\t\tIF (wire_r1_sclr = '1') THEN\n\t\t\t\twire_r1_q <= (OTHERS => '0');\n"
                        "\t\t\tELSE\n\t\t\t\twire_r1_q <= data;\n\t\t\tEND IF;\n"
                        "\t\tEND IF;\n\tEND PROCESS;\n"),
              std::string::npos)
        << text;

    auto result = hdl_testing::check_vhdl(register_test(), {scratch.file("reg_parent.vhd")}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result;
}

TEST_F(CustomHooksTest, MhdlRegisterIsWrittenIntoItsParent)
{
    PARENT_GEN gen;
    std::string text = generate(gen, "reg_parent.tdf");
    std::string golden = read_file(std::string(TEST_SOURCE_DIR) + "/tests/golden/custom_register.tdf");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(from(text, "--synthesis_resources"), golden);
}

// ---------------------------------------------------------------------------
// Where the writers call the hooks of a design that writes its own text

TEST_F(CustomHooksTest, VerilogHooksOfTheOwnModule)
{
    MARKER_GEN gen;
    std::string text = generate(gen, "marker.v", {"a", "b"});
    // The declarations end with the wires hook and an empty line; the output
    // hook follows the module's assignments and comes before the messages.
    EXPECT_NE(text.find("\toutput   b;\n\n\t// wires hook\n\n\tassign\n\t\tb = a;\n\t// output hook\n"
                        "\tinitial/*synthesis enable_verilog_initial_construct*/\n"),
              std::string::npos)
        << text;
    ASSERT_EQ(gen.arguments.size(), 1u);
    EXPECT_EQ(gen.arguments[0], nullptr);  // a top-level design has no parent
}

TEST_F(CustomHooksTest, VhdlHooksOfTheOwnArchitecture)
{
    MARKER_GEN gen;
    gen.set_custom_vhdl_library("work.marker_pack");
    std::string text = generate(gen, "marker.vhd", {"a", "b"});
    EXPECT_NE(text.find("\n USE work.marker_pack.all;\n\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\t-- wires hook\n BEGIN\n"), std::string::npos) << text;
    // After the statements and the messages, and handed the design itself.
    EXPECT_NE(text.find("\tb <= a;\n\tASSERT  FALSE \n"), std::string::npos) << text;
    EXPECT_NE(text.find("SEVERITY WARNING;\n\t-- output hook\n\n END RTL; "), std::string::npos) << text;
    ASSERT_EQ(gen.arguments.size(), 1u);
    EXPECT_EQ(gen.arguments[0], &gen);
}

// ---------------------------------------------------------------------------
// Where the writers call the hooks of an inserted sub-design

// Two registers, the second one fed by the first.
void two_registers(PARENT_GEN &g)
{
    CUSTOM_REGISTER *r1 = g.add_register("r1");
    CUSTOM_REGISTER *r2 = g.add_register("r2");
    r1->clk = g.clock;
    r1->d = g.data;
    r2->clk = g.clock;
    r2->d = r1->q;
    g.y = r2->q;
}

std::vector<std::string> hooks_called(const CUSTOM_REGISTER &r)
{
    std::vector<std::string> names;
    for (auto &call : r.calls)
        names.push_back(call.hook);
    return names;
}

TEST_F(CustomHooksTest, VerilogParentCallsTheHooksInPlaceOfDeclarationsAndInstances)
{
    PARENT_GEN gen(two_registers);
    std::string text = generate(gen, "two.v");
    for (CUSTOM_REGISTER *r : gen.regs) {
        EXPECT_EQ(hooks_called(*r), (std::vector<std::string>{"verilog_wires", "verilog_output"}));
        EXPECT_EQ(r->calls.back().generator, &gen);
    }
    // The framework declares nothing for the registers' ports; each register
    // declares its own variable once.
    EXPECT_EQ(count_of(text, "\twire_r1_q;"), 1u) << text;
    EXPECT_EQ(count_of(text, "\twire_r2_q;"), 1u) << text;
    EXPECT_NE(text.find("\toutput   [3:0]  y;\n\n\treg\t[3:0]\twire_r1_q;\n\treg\t[3:0]\twire_r2_q;\n\n"
                        "\talways @(posedge clock)\n\t\t wire_r1_q <= data;\n"
                        "\talways @(posedge clock)\n\t\t wire_r2_q <= wire_r1_q;\n"
                        "\tassign\n\t\ty = wire_r2_q;\nendmodule"),
              std::string::npos)
        << text;
}

TEST_F(CustomHooksTest, VhdlParentCallsTheHooksInPlaceOfSignalsAndInstances)
{
    PARENT_GEN gen([](PARENT_GEN &g) {
        two_registers(g);
        g.regs[0]->set_custom_vhdl_library("work.creg_pack");
    });
    std::string text = generate(gen, "two.vhd");
    for (CUSTOM_REGISTER *r : gen.regs) {
        EXPECT_EQ(hooks_called(*r), (std::vector<std::string>{"vhdl_wires", "vhdl_output"}));
        EXPECT_EQ(r->calls.back().generator, &gen);
    }
    EXPECT_EQ(count_of(text, "SIGNAL  wire_r1_q"), 1u) << text;
    EXPECT_EQ(count_of(text, "SIGNAL  wire_r2_q"), 1u) << text;
    size_t begin = text.find(" BEGIN\n");
    ASSERT_NE(begin, std::string::npos) << text;
    EXPECT_LT(text.find("SIGNAL  wire_r2_q"), begin);
    EXPECT_GT(text.find("wire_r2_q <= wire_r1_q;"), begin);
    // The library an inserted sub-design asks for is used by the parent.
    EXPECT_NE(text.find(" USE work.creg_pack.all;\n"), std::string::npos) << text;
}

TEST_F(CustomHooksTest, MhdlParentThreadsTheVariableHeaderThroughTheWiresHooks)
{
    PARENT_GEN gen(two_registers);
    std::string text = generate(gen, "two.tdf");
    ASSERT_EQ(hooks_called(*gen.regs[0]), (std::vector<std::string>{"mhdl_wires", "mhdl_output"}));
    ASSERT_EQ(hooks_called(*gen.regs[1]), (std::vector<std::string>{"mhdl_wires", "mhdl_output"}));
    EXPECT_FALSE(gen.regs[0]->calls[0].flag);
    EXPECT_TRUE(gen.regs[1]->calls[0].flag);  // the first register wrote the header
    EXPECT_EQ(gen.regs[1]->calls[1].generator, &gen);
    EXPECT_EQ(count_of(text, "VARIABLE"), 1u) << text;
    // Neither an instance nor a function prototype for an inserted register.
    EXPECT_EQ(text.find("custom_register"), text.find("custom_register 2 ")) << text;
    EXPECT_EQ(text.find("FUNCTION"), std::string::npos) << text;
    EXPECT_NE(text.find("VARIABLE \n\tr1_q[3..0]\t: DFF;\n\tr2_q[3..0]\t: DFF;\n\nBEGIN \n"
                        "\tr1_q[].clk = clock;\n\tr1_q[].d = data[];\n"
                        "\tr2_q[].clk = clock;\n\tr2_q[].d = r1_q[];\n\ty[] = r2_q[];\nEND;\n"),
              std::string::npos)
        << text;
}

// ---------------------------------------------------------------------------
// Port texts for the hooks

// The parent's netlist for the description tables: each register input is
// driven one way.
void description_netlist(PARENT_GEN &g)
{
    CUSTOM_REGISTER *r = g.add_register("r1");
    r->clk = !g.clock;            // inversion of a plain scalar
    r->clrn = g.reset;            // plain scalar
    r->sclr = g.clr & g.en;       // gate
    r->d = g.data.range(3, 0);    // range, non-sensitive input
    g.y = r->q;
    CUSTOM_REGISTER *r2 = g.add_register("r2");
    r2->clk = g.clock;
    r2->sclr = g.clr;
    r2->d = ~g.data;              // gate, non-sensitive input
    g.z = r2->q;
}

TEST_F(CustomHooksTest, InputAndOutputTextsForTheHooks)
{
    PARENT_GEN gen(description_netlist);
    generate(gen, "texts.v", {"clock", "reset", "clr", "en", "data", "y", "z"});
    CUSTOM_REGISTER &r = *gen.regs[0];
    CUSTOM_REGISTER &r2 = *gen.regs[1];
    struct CASE {
        int language;
        std::function<void(std::ostream &)> write;
        const char *text;
    };
    auto in = [&](NBL_PORT_INPUT &p, int index, bool indexed) {
        return [&p, index, indexed, &gen](std::ostream &out) { p.dump_custom_port_description(out, &gen, index, indexed); };
    };
    auto out_of = [&](NBL_PORT_OUTPUT &p, int index, bool indexed) {
        return [&p, index, indexed, &gen](std::ostream &out) { p.dump_custom_port_description(out, &gen, index, indexed); };
    };
    const CASE cases[] = {
        // The operand of an inverted plain signal (the edge is the hook's).
        {1, in(r.clk, -1, false), "clock"},
        {2, in(r.clk, -1, false), "clock"},
        // A plain signal; one bit of it only when it is a bus.
        {1, in(r.clrn, -1, false), "reset"},
        {1, in(r.clrn, 0, true), "reset"},
        {2, in(r.clrn, -1, false), "reset"},
        // A gate is read through the input's own wire.
        {1, in(r.sclr, -1, false), "wire_r1_sclr"},
        {1, in(r.sclr, 2, true), "wire_r1_sclr[2:2]"},
        {2, in(r.sclr, -1, false), "wire_r1_sclr"},
        {2, in(r.sclr, 2, true), "wire_r1_sclr(2)"},
        // A data input takes the driving expression itself.
        {1, in(r.d, -1, false), "data[3:0]"},
        {2, in(r.d, -1, false), "data(3 DOWNTO 0)"},
        {1, in(r2.d, -1, false), "(~ data)"},
        // MHDL has no custom texts.
        {0, in(r.clrn, -1, false), ""},
        // The register's output in the parent.
        {1, out_of(r.q, -1, false), "wire_r1_q"},
        {1, out_of(r.q, 1, true), "wire_r1_q[7:4]"},
        {2, out_of(r.q, -1, false), "wire_r1_q"},
        {2, out_of(r.q, 1, true), "wire_r1_q(7 DOWNTO 4)"},
        {0, out_of(r.q, -1, false), ""},
    };
    for (const CASE &c : cases) {
        NBL_ELEMENT::m_language = c.language;
        std::ostringstream text;
        c.write(text);
        EXPECT_EQ(text.str(), c.text) << "case " << &c - cases << ", language " << c.language;
    }
    NBL_ELEMENT::m_language = 1;
    EXPECT_TRUE(r.clk.has_inverted_port_driver());
    EXPECT_FALSE(r.clrn.has_inverted_port_driver());
    EXPECT_FALSE(r.sclr.has_inverted_port_driver());
    EXPECT_FALSE(r2.clrn.has_inverted_port_driver());  // no driver at all
    // The inversion of a bus is absorbed in Verilog only.
    EXPECT_TRUE(r2.d.has_inverted_port_driver());
    NBL_ELEMENT::m_language = 2;
    EXPECT_FALSE(r2.d.has_inverted_port_driver());
    EXPECT_TRUE(r.clk.has_inverted_port_driver());
}

TEST_F(CustomHooksTest, VhdlConstantLiteralsForTheHooks)
{
    PARENT_GEN gen(description_netlist);
    generate(gen, "literals.vhd", {"clock", "reset", "clr", "en", "data", "y", "z"});
    CUSTOM_REGISTER &r = *gen.regs[0];
    CUSTOM_REGISTER &r2 = *gen.regs[1];
    struct CASE {
        int language;
        NBL_PORT_INPUT *port;
        int value;
        bool indexed;
        const char *text;
    };
    const CASE cases[] = {
        {2, &r.clrn, 0, false, "'0'"},      // scalar of a plain signal
        {2, &r.clk, 1, false, "'1'"},       // scalar driven by the inversion of a plain scalar
        {2, &r.d, 0, false, "\"0\""},       // declared as a bus
        {2, &r2.clrn, 0, false, ""},        // nothing drives it
        {1, &r.clrn, 0, false, ""},         // VHDL only
        {0, &r.clrn, 0, false, ""},
    };
    for (const CASE &c : cases) {
        NBL_ELEMENT::m_language = c.language;
        std::ostringstream text;
        c.port->dump_custom_constant_port_assignment(text, &gen, c.value, c.indexed);
        EXPECT_EQ(text.str(), c.text) << "case " << &c - cases;
    }
}

TEST_F(CustomHooksTest, NodesOfAnInsertedSubDesignGetAVhdlSignal)
{
    NBL_PORT_OUTPUT_RANGE *looped = nullptr;
    NBL_PORT_OUTPUT_RANGE *plain = nullptr;
    PARENT_GEN gen([&](PARENT_GEN &g) {
        for (const char *name : {"r1", "r2"}) {
            CUSTOM_REGISTER *r = g.add_register(name);
            r->clk = g.clock;
            r->d = g.data;
        }
        looped = &g.regs[0]->q.range(3, 0);
        plain = &g.regs[1]->q.range(3, 0);
        looped->set_create_vhdl_loop();
        g.y = *looped;
        g.z = *plain;
    });
    std::string text = generate(gen, "nodes.vhd", {"clock", "data", "y", "z"});
    ASSERT_TRUE(looped && plain);
    NBL_ELEMENT::m_language = 2;
    // The parent declares the node's signal after the register's own and
    // assigns it after the register's text.
    std::string name = looped->get_source_name(true);
    EXPECT_NE(text.find("\t SIGNAL  wire_r1_q\t:\tSTD_LOGIC_VECTOR (3 DOWNTO 0);\n\t SIGNAL  " + name +
                        "\t:\tSTD_LOGIC_VECTOR (3 DOWNTO 0);\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\tEND PROCESS;\n\t" + name + " <= wire_r1_q(3 DOWNTO 0);\n"), std::string::npos) << text;
    EXPECT_TRUE(looped->port_has_wire_in_custom_vhdl(&gen));
    EXPECT_FALSE(looped->port_has_wire_in_custom_vhdl(gen.regs[0]));  // read at another level
    EXPECT_FALSE(plain->port_has_wire_in_custom_vhdl(&gen));          // no signal of its own
    EXPECT_FALSE(gen.regs[0]->q.port_has_wire_in_custom_vhdl(&gen));  // a plain port
    NBL_ELEMENT::m_language = 1;
    EXPECT_FALSE(looped->port_has_wire_in_custom_vhdl(&gen));
}

}  // namespace
