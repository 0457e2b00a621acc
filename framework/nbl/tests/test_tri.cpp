/*
 * Generates two small designs made of NBL_TRI buffers and checks them by simulation against a
 * software model and, for the first design, by searching the written text. The model compares
 * ordinary bit values, so a hand-written probe wraps the generated design and turns "this bit is
 * 'z'" into a 0 or 1 output. The name given as TZL_FILE selects the language by its extension,
 * which lets one generator class serve Verilog, VHDL and MHDL. The probes connect to the design by
 * its module and port names, so those must stay in step with the generators.
 */
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "nbl_logic.h"
#include "nbl_msg.h"
#include "nbl_range.h"
#include "nbl_test_fixtures.h"
#include "nbl_tri.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

// Four buffers: a single one, one whose enable is left open, and two 8-bit
// arrays on an 8-bit bus, one enabled by a one-bit input and one by a
// one-bit gate expression.
class TRI_TOP : public NBL_GENERATOR {
public:
    TRI_TOP()
        : NBL_GENERATOR(nullptr, "tri_top", ""), a(this, "a"), en(this, "en"), en_n(this, "en_n"),
          data(this, "data", 8), y1(this, "y1"), y0(this, "y0"), y8(this, "y8", 8), y8n(this, "y8n", 8)
    {
    }
    // Width 0 makes a single buffer, written without an index, and width 8 an array. The instance
    // name becomes part of the generated text, t1 giving wire_t1_out, and the Texts test searches
    // for those names.
    NBL_TRI *make(const char *name, int width)
    {
        NBL_TRI *buffer = new NBL_TRI(this, width);
        nbl_assert_check(buffer != nullptr, __LINE__, __FILE__);
        buffer->set_tri_instance_name(name);
        return buffer;
    }
    void rtl_body(std::ostream &out) override
    {
        NBL_TRI *one = make("t1", 0);
        // Set on this buffer alone, so that the Texts test can follow one option up to the
        // generator's own list.
        one->set_morvane_internal_option("SAMPLE_OPTION=ON");
        one->in = a;
        one->oe = en;
        y1 = one->out;

        // oe is left unconnected on purpose. The output is then a constant 'z', and the connected
        // input does not appear in its assignment.
        NBL_TRI *open = make("t0", 0);
        open->in = a;
        y0 = open->out;

        NBL_TRI *wide = make("t8", 8);
        wide->in = data;
        // A one-bit enable serves all eight buffers. In the written Verilog and VHDL the
        // conditions test en itself, with no enable vector in between.
        wide->oe = en;
        y8 = wide->out;

        NBL_TRI *gated = make("t8n", 8);
        gated->in = data;
        // An expression, unlike the plain input above, gets an enable signal of its own,
        // wire_t8n_oe, with the inverted bit repeated eight times. These buffers drive while en_n
        // is 0.
        gated->oe = !en_n;
        y8n = gated->out;
        dump_hdl(out);
    }
    NBL_PORT_INPUT a, en, en_n, data;
    NBL_PORT_OUTPUT y1, y0, y8, y8n;
};

// The language found at the start is put back at the end, because generating a VHDL or MHDL file
// may leave another one in the static m_language.
class TriTest : public ::testing::Test {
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
    // Uses EXPECT because the ASSERT macros of GoogleTest need a function that returns void. The
    // callers therefore assert generator_result() themselves and print the returned text when it
    // fails. Parameters and used ports must be set before the generation.
    std::string generate(TRI_TOP &gen, const std::string &file)
    {
        EXPECT_TRUE(gen.init_param_list_from_string(
            ("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=" + file).c_str(), false));
        for (const char *port : {"a", "en", "en_n", "data", "y1", "y0", "y8", "y8n"})
            gen.set_port_to_used(port);
        gen.generate_subdesign(std::cout);
        return read_file(scratch.file(file));
    }
    int saved_language = 1;
    hdl_testing::ScratchDir scratch;
};

// A wrapper that reports, bit by bit, whether each buffer output is 'z';
// the outputs themselves pass through.
const char *const VERILOG_PROBE =
    "module tri_probe (a, en, en_n, data, y1, y8, y8n, z1, z0, z8, z8n);\n"
    "\tinput a, en, en_n;\n\tinput [7:0] data;\n\toutput y1;\n\toutput [7:0] y8, y8n;\n"
    "\toutput z1, z0;\n\toutput [7:0] z8, z8n;\n\twire y0;\n"
    "\ttri_top dut (.a(a), .en(en), .en_n(en_n), .data(data), .y1(y1), .y0(y0), .y8(y8), .y8n(y8n));\n"
    "\tassign z1 = y1 === 1'bz;\n\tassign z0 = y0 === 1'bz;\n"
    "\tgenvar i;\n\tgenerate for (i = 0; i < 8; i = i + 1) begin : bits\n"
    "\t\tassign z8[i] = y8[i] === 1'bz;\n\t\tassign z8n[i] = y8n[i] === 1'bz;\n"
    "\tend endgenerate\nendmodule\n";

// The design's outputs go through internal signals because, before VHDL-2008, an OUT port cannot
// be read inside its own architecture, and the comparisons with 'Z' have to read them. y0 has no
// output here; z0 alone reports on it.
const char *const VHDL_PROBE =
    "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\n"
    "ENTITY tri_probe IS PORT (a, en, en_n : IN STD_LOGIC; data : IN STD_LOGIC_VECTOR(7 DOWNTO 0);\n"
    "\ty1 : OUT STD_LOGIC; y8, y8n : OUT STD_LOGIC_VECTOR(7 DOWNTO 0);\n"
    "\tz1, z0 : OUT STD_LOGIC; z8, z8n : OUT STD_LOGIC_VECTOR(7 DOWNTO 0));\nEND tri_probe;\n"
    "ARCHITECTURE probe OF tri_probe IS\n"
    "\tSIGNAL s1, s0 : STD_LOGIC;\n\tSIGNAL s8, s8n : STD_LOGIC_VECTOR(7 DOWNTO 0);\nBEGIN\n"
    "\tdut : ENTITY work.tri_top PORT MAP (a => a, en => en, en_n => en_n, data => data, y1 => s1, y0 => s0,"
    " y8 => s8, y8n => s8n);\n"
    "\ty1 <= s1; y8 <= s8; y8n <= s8n;\n"
    "\tz1 <= '1' WHEN s1 = 'Z' ELSE '0';\n\tz0 <= '1' WHEN s0 = 'Z' ELSE '0';\n"
    "\tbits : FOR i IN 0 TO 7 GENERATE\n"
    "\t\tz8(i) <= '1' WHEN s8(i) = 'Z' ELSE '0';\n\t\tz8n(i) <= '1' WHEN s8n(i) = 'Z' ELSE '0';\n"
    "\tEND GENERATE bits;\nEND probe;\n";

// Enabled buffers pass their input, disabled ones and the one without an
// enable drive 'z' on every bit, in Icarus and GHDL.
TEST_F(TriTest, BuffersDriveHighImpedanceWhenDisabled)
{
    hdl_testing::OperatorTest test;
    test.design.top = "tri_probe";
    // The order fixes the indexes used by the model: in[0] is a, in[1] en, in[2] en_n and in[3]
    // data. The model's results follow the order of the outputs in the same way.
    test.design.inputs = {Port::bit("a"), Port::bit("en"), Port::bit("en_n"), Port::vec("data", 8)};
    test.design.outputs = {Port::bit("y1"), Port::vec("y8", 8), Port::vec("y8n", 8), Port::bit("z1"),
                           Port::bit("z0"), Port::vec("z8", 8), Port::vec("z8n", 8)};
    test.model = [](const std::vector<Bits> &in) {
        bool en = in[1].bit(0), en_n = in[2].bit(0);
        // A disabled buffer has no 0 or 1 to compare, so its data output is left open here and the
        // matching z output checks it instead.
        auto pass = [](bool on, const Bits &value) { return on ? value : Bits::dont_care(value.width()); };
        // With en = 0 and en_n = 0, y1 and y8 are left open, y8n equals data, z1 is 1, z8 is 0xFF
        // and z8n is 0. z0 is 1 for any input, as that buffer has no enable.
        return std::vector<Bits>{pass(en, in[0]), pass(en, in[3]), pass(!en_n, in[3]), Bits(1, !en),
                                 Bits(1, 1), Bits(8, en ? 0 : 0xFF), Bits(8, en_n ? 0xFF : 0)};
    };
    test.random_vectors = 64;
    for (bool vhdl : {false, true}) {
        SCOPED_TRACE(vhdl ? "VHDL" : "Verilog");
        TRI_TOP gen;
        // The base name must be tri_top: it becomes the name of the module or entity that the
        // probe instantiates.
        std::string file = vhdl ? "tri_top.vhd" : "tri_top.v";
        std::string text = generate(gen, file);
        ASSERT_EQ(gen.generator_result(), 0) << text;
        std::string probe = scratch.write(vhdl ? "tri_probe.vhd" : "tri_probe.v", vhdl ? VHDL_PROBE : VERILOG_PROBE);
        // The generated file comes before the probe, since a VHDL entity has to be analysed before
        // a direct instantiation that refers to it.
        std::vector<std::string> sources = {scratch.file(file), probe};
        hdl_testing::CheckResult result = vhdl ? hdl_testing::check_vhdl(test, sources, scratch.path())
                                               : hdl_testing::check_verilog(test, sources, scratch.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.report() << text;
    }
}

// The texts the buffers write: the single buffer's conditional assignment,
// the open enable's constant 'z', one assignment per bit of an array with
// a one-bit enable, the gate enable replicated over the array, and an
// instance of "TRI" in MHDL.
TEST_F(TriTest, Texts)
{
    // For t8 in Verilog the first and last of the eight assignments stand for the array, while
    // VHDL covers the same buffers with one assignment of the whole vector. t8n has an enable
    // vector, so its VHDL is written bit by bit with an index on both sides.
    struct {
        const char *file;
        std::vector<std::string> present;
    } cases[] = {
        {"tri_top.v",
         {"\tassign\twire_t1_out = (en === 1'b1) ? a : 1'bz;\n", "\tassign\twire_t0_out = 1'bz;\n",
          "\tassign\twire_t8_out[0:0] = (en === 1'b1) ? data[0:0] : 1'bz;\n",
          "\tassign\twire_t8_out[7:7] = (en === 1'b1) ? data[7:7] : 1'bz;\n",
          "\tassign\n\t\twire_t8n_oe = {8{(~ en_n)}};\n"}},
        {"tri_top.vhd",
         {"\twire_t1_out <= a WHEN en = '1' ELSE 'Z';\n", "\twire_t0_out <= 'Z';\n",
          "\twire_t8_out <= data WHEN en = '1' ELSE (OTHERS => 'Z');\n",
          "\twire_t8n_out(7) <= data(7) WHEN wire_t8n_oe(7) = '1' ELSE 'Z';\n",
          "\t SIGNAL\t wire_t8n_oe\t:\tSTD_LOGIC_VECTOR(7 DOWNTO 0);\n"}},
        {"tri_top.tdf", {"\tt1 : TRI;\n", "\tt8n[7..0] : TRI;\n", "\tt8n[].oe = (! en_n);\n"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        TRI_TOP gen;
        std::string text = generate(gen, c.file);
        ASSERT_EQ(gen.generator_result(), 0) << text;
        for (const std::string &piece : c.present)
            EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n----\n" << text;
        // A buffer's internal options reach its parent aimed at its output
        // in Verilog and VHDL; in MHDL the instance carries them.
        std::vector<std::string> expected = {std::string(c.file) == "tri_top.tdf"
                                                 ? "{-to t1} SAMPLE_OPTION=ON"
                                                 : "{-to wire_t1_out} SAMPLE_OPTION=ON"};
        // The whole list is compared, so an option arriving twice or from another buffer would
        // fail as well.
        EXPECT_EQ(gen.get_internal_options(), expected);
    }
}

}  // namespace

namespace {

// A 4-bit array connected slice by slice: each buffer has its own enable
// bit and data bit.
class SLICED_TOP : public NBL_GENERATOR {
public:
    SLICED_TOP() : NBL_GENERATOR(nullptr, "sliced_top", ""), data(this, "data", 4), en(this, "en", 4), y(this, "y", 4) {}
    void rtl_body(std::ostream &out) override
    {
        // The array is one object with one instance name. Indexing it reaches the in and oe of a
        // single buffer, while out is read once, for all four bits.
        NBL_TRI *buffers = new NBL_TRI(this, 4);
        nbl_assert_check(buffers != nullptr, __LINE__, __FILE__);
        buffers->set_tri_instance_name("ts");
        for (int i = 0; i < 4; ++i) {
            (*buffers)[i].in = data[i];
            (*buffers)[i].oe = en[i];
        }
        y = buffers->out;
        dump_hdl(out);
    }
    NBL_PORT_INPUT data, en;
    NBL_PORT_OUTPUT y;
};

TEST_F(TriTest, SlicedArrayDrivesEachBitByItsOwnEnable)
{
    // The comparison uses "===", which matches 'z' literally; "==" against 'z' would yield 'x' and
    // the probe could not tell a released bit.
    const char *verilog_probe =
        "module sliced_probe (data, en, y, z);\n\tinput [3:0] data, en;\n\toutput [3:0] y, z;\n"
        "\tsliced_top dut (.data(data), .en(en), .y(y));\n"
        "\tgenvar i;\n\tgenerate for (i = 0; i < 4; i = i + 1) begin : bits\n"
        "\t\tassign z[i] = y[i] === 1'bz;\n\tend endgenerate\nendmodule\n";
    const char *vhdl_probe =
        "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\n"
        "ENTITY sliced_probe IS PORT (data, en : IN STD_LOGIC_VECTOR(3 DOWNTO 0);\n"
        "\ty, z : OUT STD_LOGIC_VECTOR(3 DOWNTO 0));\nEND sliced_probe;\n"
        "ARCHITECTURE probe OF sliced_probe IS\n\tSIGNAL s : STD_LOGIC_VECTOR(3 DOWNTO 0);\nBEGIN\n"
        "\tdut : ENTITY work.sliced_top PORT MAP (data => data, en => en, y => s);\n\ty <= s;\n"
        "\tbits : FOR i IN 0 TO 3 GENERATE\n\t\tz(i) <= '1' WHEN s(i) = 'Z' ELSE '0';\n\tEND GENERATE bits;\nEND probe;\n";
    hdl_testing::OperatorTest test;
    test.design.top = "sliced_probe";
    test.design.inputs = {Port::vec("data", 4), Port::vec("en", 4)};
    test.design.outputs = {Port::vec("y", 4), Port::vec("z", 4)};
    test.model = [](const std::vector<Bits> &in) {
        // Bits are settled one at a time. With data = 1010 and en = 0110, bit 1 is 1, bit 2 is 0,
        // bits 0 and 3 are left open, and z is 1001.
        Bits y(4, 0);
        for (unsigned i = 0; i < 4; ++i) {
            if (in[1].bit(i))
                y.set_bit(i, in[0].bit(i));
            else
                y.set_dont_care(i);
        }
        // The complement also sets the bits above the fourth, and the mask takes them off again.
        return std::vector<Bits>{y, Bits(4, ~in[1].to_u64() & 0xF)};
    };
    test.random_vectors = 40;
    for (bool vhdl : {false, true}) {
        SCOPED_TRACE(vhdl ? "VHDL" : "Verilog");
        SLICED_TOP gen;
        std::string file = vhdl ? "sliced_top.vhd" : "sliced_top.v";
        // generate() accepts a TRI_TOP only, so its steps are repeated here in the same order:
        // parameters, used ports, generation, then reading the file.
        EXPECT_TRUE(gen.init_param_list_from_string(
            ("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=" + file).c_str(), false));
        for (const char *port : {"data", "en", "y"})
            gen.set_port_to_used(port);
        gen.generate_subdesign(std::cout);
        std::string text = read_file(scratch.file(file));
        ASSERT_EQ(gen.generator_result(), 0) << text;
        std::string probe = scratch.write(vhdl ? "sliced_probe.vhd" : "sliced_probe.v", vhdl ? vhdl_probe : verilog_probe);
        std::vector<std::string> sources = {scratch.file(file), probe};
        hdl_testing::CheckResult result = vhdl ? hdl_testing::check_vhdl(test, sources, scratch.path())
                                               : hdl_testing::check_verilog(test, sources, scratch.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.report() << text;
    }
}

}  // namespace
