// The two-to-one multiplexer primitive: the text it inserts into its parent
// for every combination of constant and driven inputs, simulated in Icarus
// and GHDL against the selection it stands for, its MHDL text, and its
// instance form under the structural-netlist option.
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "nbl_logic.h"
#include "nbl_msg.h"
#include "nbl_mux2.h"
#include "nbl_range.h"
#include "nbl_test_fixtures.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

// How one multiplexer of the parent is connected: each input either driven
// by a signal of the parent or tied to 0 or 1 (-1: driven).
struct MUX_CASE {
    const char *output;
    int dataa, datab, select;
    // The value the output must take for inputs a, b and select s.
    bool (*expected)(bool a, bool b, bool s);
};

bool select(bool a, bool b, bool s) { return s ? b : a; }

const MUX_CASE MUX_CASES[] = {
    {"y_plain", -1, -1, -1, select},
    {"y_a1", 1, -1, -1, [](bool, bool b, bool s) { return select(true, b, s); }},
    {"y_a0", 0, -1, -1, [](bool, bool b, bool s) { return select(false, b, s); }},
    {"y_b1", -1, 1, -1, [](bool a, bool, bool s) { return select(a, true, s); }},
    {"y_b0", -1, 0, -1, [](bool a, bool, bool s) { return select(a, false, s); }},
    {"y_s1", -1, -1, 1, [](bool a, bool b, bool) { return select(a, b, true); }},
    {"y_s0", -1, -1, 0, [](bool a, bool b, bool) { return select(a, b, false); }},
    {"y_a1b1", 1, 1, -1, [](bool, bool, bool) { return true; }},
    {"y_a1b0", 1, 0, -1, [](bool, bool, bool s) { return !s; }},
    {"y_a0b1", 0, 1, -1, [](bool, bool, bool s) { return s; }},
    {"y_a0b0", 0, 0, -1, [](bool, bool, bool) { return false; }},
    {"y_s1b0", -1, 0, 1, [](bool, bool, bool) { return false; }},
};
constexpr int CASE_COUNT = sizeof(MUX_CASES) / sizeof(MUX_CASES[0]);

// A parent with one multiplexer per case. The data inputs read a, b and s
// directly, or, for the "bus" multiplexer, bits of a bus and a gate, so
// that ranges and expressions reach the text writers as drivers too.
class MUX_TOP : public NBL_GENERATOR {
public:
    explicit MUX_TOP(const std::vector<MUX_CASE> &cases)
        : NBL_GENERATOR(nullptr, "mux_top", ""), a(this, "a"), b(this, "b"), s(this, "s"), v(this, "v", 3),
          y_bus(this, "y_bus"), m_cases(cases)
    {
        for (const MUX_CASE &c : m_cases)
            outputs.push_back(new NBL_PORT_OUTPUT(this, c.output));
    }
    ~MUX_TOP() override
    {
        for (NBL_PORT_OUTPUT *port : outputs)
            delete port;
    }

    void rtl_body(std::ostream &out) override
    {
        for (size_t i = 0; i < m_cases.size(); ++i) {
            const MUX_CASE &c = m_cases[i];
            NBL_MUX21 *mux = new NBL_MUX21(this, (std::string("iname=m_") + c.output).c_str(), 0);
            nbl_assert_check(mux != nullptr, __LINE__, __FILE__);
            muxes.push_back(mux);
            connect(mux->dataa, c.dataa, a);
            connect(mux->datab, c.datab, b);
            connect(mux->outputselect, c.select, s);
            *outputs[i] = mux->dataout;
        }
        // Select v[2], data v[0] and (a AND b).
        NBL_MUX21 *bus = new NBL_MUX21(this, "iname=m_bus", 0);
        nbl_assert_check(bus != nullptr, __LINE__, __FILE__);
        bus->dataa = v[0];
        bus->datab = a & b;
        bus->outputselect = v[2];
        y_bus = bus->dataout;
        dump_hdl(out);
    }

    static void connect(NBL_PORT_INPUT &port, int tie, NBL_PORT_INPUT &signal)
    {
        if (tie < 0)
            port = signal;
        else
            port = tie;
    }

    NBL_PORT_INPUT a, b, s, v;
    NBL_PORT_OUTPUT y_bus;
    std::vector<NBL_PORT_OUTPUT *> outputs;
    std::vector<NBL_MUX21 *> muxes;

private:
    std::vector<MUX_CASE> m_cases;
};

class Mux2Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        saved_language = NBL_ELEMENT::m_language;
    }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = saved_language;
    }

    // Generates the parent into the scratch directory and returns its text.
    std::string generate(MUX_TOP &top, const std::string &file, const std::string &options = "")
    {
        std::string text = "TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=" + file + options;
        EXPECT_TRUE(top.init_param_list_from_string(text.c_str(), false));
        for (const char *port : {"a", "b", "s", "v", "y_bus"})
            top.set_port_to_used(port);
        for (NBL_PORT_OUTPUT *port : top.outputs)
            top.set_port_to_used(port->get_name().c_str());
        top.generate_subdesign(std::cout);
        EXPECT_EQ(top.generator_result(), 0) << read_file(scratch.file(file));
        return read_file(scratch.file(file));
    }

    static hdl_testing::OperatorTest operator_test()
    {
        hdl_testing::OperatorTest test;
        test.design.top = "mux_top";
        test.design.inputs = {Port::bit("a"), Port::bit("b"), Port::bit("s"), Port::vec("v", 3)};
        for (const MUX_CASE &c : MUX_CASES)
            test.design.outputs.push_back(Port::bit(c.output));
        test.design.outputs.push_back(Port::bit("y_bus"));
        test.model = [](const std::vector<Bits> &in) {
            bool a = in[0].bit(0), b = in[1].bit(0), s = in[2].bit(0);
            std::vector<Bits> out;
            for (const MUX_CASE &c : MUX_CASES)
                out.push_back(Bits(1, c.expected(a, b, s)));
            out.push_back(Bits(1, in[3].bit(2) ? (a && b) : in[3].bit(0)));
            return out;
        };
        for (unsigned v = 0; v < 64; ++v)
            test.corner_cases.push_back({Bits(1, v & 1), Bits(1, (v >> 1) & 1), Bits(1, (v >> 2) & 1),
                                         Bits(3, v >> 3)});
        test.random_vectors = 0;
        return test;
    }

    int saved_language = 1;
    hdl_testing::ScratchDir scratch;
};

// Every combination of constant and driven inputs selects as the
// multiplexer should, in both simulators.
TEST_F(Mux2Test, InsertedTextSelectsInBothLanguages)
{
    std::vector<MUX_CASE> cases(MUX_CASES, MUX_CASES + CASE_COUNT);
    for (const char *file : {"mux_top.v", "mux_top.vhd"}) {
        SCOPED_TRACE(file);
        MUX_TOP top(cases);
        std::string text = generate(top, file);
        // No instance of a cell: the multiplexers are written inline.
        EXPECT_EQ(text.find("\tmux21"), std::string::npos) << text;
        bool verilog = std::string(file).back() == 'v';
        hdl_testing::CheckResult result =
            verilog ? hdl_testing::check_verilog(operator_test(), {scratch.file(file)}, scratch.path())
                    : hdl_testing::check_vhdl(operator_test(), {scratch.file(file)}, scratch.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result << text;
    }
}

// Under the structural-netlist option the multiplexers are instances of the
// library cell, which simulate the same.
TEST_F(Mux2Test, StructuralNetlistWritesCellInstances)
{
    std::vector<MUX_CASE> cases(MUX_CASES, MUX_CASES + CASE_COUNT);
    MUX_TOP top(cases);
    std::string text = generate(top, "mux_top.v", ",TZL_STRUCTURAL_NETLIST=ON");
    EXPECT_NE(text.find("\tmux21   m_y_plain"), std::string::npos) << text;
    EXPECT_EQ(text.find("==="), std::string::npos) << text;
    for (NBL_MUX21 *mux : top.muxes)
        EXPECT_FALSE(mux->uses_custom_output());
    hdl_testing::CheckResult result = hdl_testing::check_verilog(
        operator_test(), {scratch.file("mux_top.v"), std::string(TEST_SOURCE_DIR) + "/tests/models/nbl_mux_primitives.v"},
        scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result << text;
}

// The simplified forms for constant inputs, as written in each language.
TEST_F(Mux2Test, ConstantInputsGiveGateForms)
{
    struct TEXT_CASE {
        const char *file;
        std::vector<const char *> fragments;
    };
    const TEXT_CASE cases[] = {
        {"t.v",
         {"\tor(wire_m_y_a1_dataout, b, ~(s));\n", "\tassign\n\t\twire_m_y_a0b0_dataout = 0;\n",
          "\tand(wire_m_y_b0_dataout, a, ~(s));\n", "\tassign\n\t\twire_m_y_s1_dataout = b;\n",
          "\tassign\t\twire_m_y_plain_dataout = (s === 1'b1) ? b : a;\n", "\twire\twire_m_y_plain_dataout;\n"}},
        {"t.vhd",
         {"\twire_m_y_a1_dataout <= b OR NOT(s);\n", "\twire_m_y_a0b0_dataout <= '0';\n",
          "\twire_m_y_plain_dataout <= b WHEN s = '1'  ELSE a;\n",
          "\t SIGNAL\twire_m_y_plain_dataout\t:\tSTD_LOGIC;\n"}},
        {"t.tdf",
         {"\tm_y_a1_dataout = b # !(s);\n", "\tm_y_a0b0_dataout = B\"0\";\n", "\tm_y_b1_dataout = a # s;\n",
          "\tm_y_plain_dataout = s & b # !(s) & a;\n", "\tm_y_plain_dataout\t:\tWIRE;\n"}},
    };
    std::vector<MUX_CASE> mux_cases(MUX_CASES, MUX_CASES + CASE_COUNT);
    for (const TEXT_CASE &c : cases) {
        SCOPED_TRACE(c.file);
        MUX_TOP top(mux_cases);
        std::string text = generate(top, c.file);
        for (const char *fragment : c.fragments)
            EXPECT_NE(text.find(fragment), std::string::npos) << "missing: " << fragment << "\n" << text;
        if (std::string(c.file) == "t.tdf") {
            // One VARIABLE header, however many multiplexers declare wires.
            size_t first = text.find("VARIABLE\n");
            ASSERT_NE(first, std::string::npos) << text;
            EXPECT_EQ(text.find("VARIABLE", first + 1), std::string::npos) << text;
        }
    }
}

// An array of two multiplexers whose slices are connected one by one, each
// to its own bits: slice i selects between a[i] and b[i] with s[i].
class MUX_ARRAY_TOP : public NBL_GENERATOR {
public:
    MUX_ARRAY_TOP() : NBL_GENERATOR(nullptr, "mux_array_top", ""), a(this, "a", 2), b(this, "b", 2), s(this, "s", 2), y(this, "y", 2) {}
    void rtl_body(std::ostream &out) override
    {
        NBL_MUX21 *array = new NBL_MUX21(this, "iname=m_array", 2);
        for (int i = 0; i < 2; ++i) {
            NBL_MUX21 &slice = static_cast<NBL_MUX21 &>((*array)[i]);
            slice.dataa = a[i];
            slice.datab = b[i];
            slice.outputselect = s[i];
            y.range(i, i) = slice.dataout;
        }
        dump_hdl(out);
    }
    void get_version(NBL_VERSION_MAP &versions) override
    {
        if (!versions.count("tzl_nbl"))
            get_tzl_nbl_version(versions);
    }
    NBL_PORT_INPUT a, b, s;
    NBL_PORT_OUTPUT y;
};

// Verilog writes each slice of such an array; VHDL and MHDL, whose inserted
// text stands for the array as a whole, refuse the form by name rather than
// write a file whose slices read nothing.
TEST_F(Mux2Test, AnArrayConnectedSliceBySliceIsWrittenOrRefusedByName)
{
    for (const char *file : {"mux_array_top.v", "mux_array_top.vhd", "mux_array_top.tdf"}) {
        SCOPED_TRACE(file);
        NBL_MSG_HANDLER::reset_error_count();
        MUX_ARRAY_TOP top;
        std::string text = "TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=" + file;
        ASSERT_TRUE(top.init_param_list_from_string(text.c_str(), false));
        for (const char *port : {"a", "b", "s", "y"})
            top.set_port_to_used(port);
        top.generate_subdesign(std::cout);
        const std::string written = read_file(scratch.file(file));
        if (std::string(file).back() == 'v') {
            ASSERT_EQ(top.generator_result(), 0) << written;
            hdl_testing::OperatorTest test;
            test.design.top = "mux_array_top";
            test.design.inputs = {Port::vec("a", 2), Port::vec("b", 2), Port::vec("s", 2)};
            test.design.outputs = {Port::vec("y", 2)};
            test.model = [](const std::vector<Bits> &in) {
                std::uint64_t y = 0;
                for (int i = 0; i < 2; ++i)
                    y |= std::uint64_t(in[2].bit(i) ? in[1].bit(i) : in[0].bit(i)) << i;
                return std::vector<Bits>{Bits(2, y)};
            };
            test.random_vectors = 32;
            hdl_testing::CheckResult result = hdl_testing::check_verilog(test, {scratch.file(file)}, scratch.path());
            HDL_TESTING_SKIP_IF_MISSING(result);
            EXPECT_TRUE(result.ok) << result << written;
            continue;
        }
        EXPECT_EQ(top.generator_result(), 1) << written;
        bool named = false;
        for (const STORED_MSG &msg : read_messages(top))
            named = named || (msg.text.find("The array m_array") != std::string::npos &&
                              msg.text.find("of mux21 in mux_array_top has its slices connected one by one") !=
                                  std::string::npos);
        EXPECT_TRUE(named) << written;
        EXPECT_EQ(written.find("VALID FILE"), std::string::npos) << written;
    }
}

TEST_F(Mux2Test, IdentityResourcesAndVersion)
{
    TEST_GEN parent(nullptr);
    NBL_MUX21 *mux = new NBL_MUX21(&parent, "", 0);
    EXPECT_EQ(mux->get_entity_name(), "mux21");
    std::string unit;
    EXPECT_EQ(mux->get_resource_unit(unit), 1);
    EXPECT_EQ(unit, "mux21");
    NBL_VERSION_MAP versions;
    mux->get_version(versions);
    EXPECT_EQ(versions["tzl_nbl"], "2017:12:04:11:08:08:PN");
    EXPECT_TRUE(mux->is_primitive());
    EXPECT_TRUE(mux->uses_custom_subdesign_insert_mode());
}

}  // namespace
