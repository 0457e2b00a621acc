// One netlist of ranges, concatenations, gates and reductions written in
// every language: the Verilog (inline and as gate primitives) and the VHDL
// simulate like a model of the netlist, the MHDL is compared with a file.
#include <cstdint>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "flat_gen.h"
#include "hdl_testing.h"
#include "nbl_concat.h"
#include "nbl_generator.h"
#include "nbl_logic.h"
#include "nbl_msg.h"
#include "nbl_range.h"
#include "nbl_test_fixtures.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

// Each output takes a different form of expression, and the model in operator_test computes the
// same values independently. A changed expression in rtl_body therefore needs the same change in
// that model, and the golden MHDL file has to follow too.
class NETLIST_GEN : public NBL_GENERATOR {
public:
    // The port every is given an explicit width of 1, while s, par and any get no width. That
    // difference shows in the declarations, so operator_test describes every with Port::vec and
    // the others with Port::bit.
    NETLIST_GEN()
        : NBL_GENERATOR(nullptr, "netlist_gen", ""), a(this, "a", 8), b(this, "b", 8), c(this, "c", 4),
          s(this, "s"), both(this, "both", 8), flip(this, "flip", 8), inv(this, "inv", 8), par(this, "par"),
          any(this, "any"), every(this, "every", 1), mix(this, "mix", 4), cat(this, "cat", 12),
          halves(this, "halves", 8), pass(this, "pass", 8)
    {
    }

    // The entry is added just when the map has none under this key, so a map that already holds it
    // is left as it is.
    void get_version(NBL_VERSION_MAP &versions) override
    {
        if (!versions.count("tzl_nbl"))
            get_tzl_nbl_version(versions);
    }

    // The stream is handed to dump_hdl alone, so the assignments have to be complete before that
    // call; they build the netlist and write no text themselves.
    void rtl_body(std::ostream &out) override
    {
        both = a & b;
        flip = a ^ s;                    // one bit against eight
        inv = !(a & b);                 // the gate of both, shared
        par = c.bitwise_xor();
        any = a.bitwise_or();
        every = b.bitwise_and();
        // A range names its high and low bit, both included, so (5, 2) is four bits wide and fits
        // c. With a = 0x34 the bits 5 to 2 are 1101, and c = 2 turns that into 1111.
        mix = a.range(5, 2) | c;
        // The parentheses are needed because = binds tighter than the comma; without them c alone
        // would be assigned. The leftmost part takes the top bits: a = 0xA5, b = 0x3C, c = 6 give
        // 6, then A, then C & 6 = 4, so cat is 0x6A4.
        cat = (c, a.range(7, 4), b.range(3, 0) & c);
        // The two halves are driven separately and together must cover all eight bits. With a =
        // 0xA5, b = 0x3C, c = 6 the upper half is 5 and the lower is 3 ^ 6 = 5, giving 0x55.
        halves.range(7, 4) = a.range(3, 0);
        halves.range(3, 0) = b.range(7, 4) ^ c;
        NBL_WIRE *first = new NBL_WIRE(this, "", 8);  // two automatic wires between a and pass
        NBL_WIRE *second = new NBL_WIRE(this, "", 8);
        *first = a;
        *second = *first;
        pass = *second;
        // The names are kept for the test that searches the written text for them, since it cannot
        // know them beforehand.
        wires = first->get_name() + " " + second->get_name();
        dump_hdl(out);
    }

    // Two names separated by one blank, filled by rtl_body; it holds nothing useful before
    // generation has run.
    std::string wires;
    NBL_PORT_INPUT a, b, c, s;
    NBL_PORT_OUTPUT both, flip, inv, par, any, every, mix, cat, halves, pass;
};

// Gates over the output of a sub-design: they belong to the sub-design and
// are written where it is instantiated.
class GATED_GEN : public NBL_GENERATOR {
public:
    GATED_GEN() : NBL_GENERATOR(nullptr, "gated_gen", ""), a(this, "a", 8), b(this, "b", 8), y(this, "y", 8),
                  z(this, "z", 8) {}
    void rtl_body(std::ostream &out) override
    {
        FLAT_GEN *u1 = new FLAT_GEN(this, "iname=u1,WIDTH=8");
        u1->data = a;
        // Both gates read u1->q directly. The model of this design expects y = a & b and z = ~a,
        // so it counts on the sub-design handing data through to q unchanged.
        y = u1->q & b;
        z = !u1->q;
        dump_hdl(out);
    }
    NBL_PORT_INPUT a, b;
    NBL_PORT_OUTPUT y, z;
};

// The ports that generate marks as used before it runs a NETLIST_GEN. A port added to that class
// needs its name here as well.
const std::vector<const char *> PORTS = {"a",   "b",   "c",     "s",   "both", "flip",   "inv",
                                         "par", "any", "every", "mix", "cat",  "halves", "pass"};

// Folds the bits together with exclusive or, the software counterpart of bitwise_xor. For 11,
// binary 1011, the steps give 1, 0, 0, 1, so the result is 1; zero skips the loop and gives 0.
int parity(uint64_t v)
{
    int p = 0;
    for (; v; v >>= 1)
        p ^= static_cast<int>(v & 1);
    return p;
}

// Describes the design to the simulation check. The name in top has to match the generated module,
// which the callers take from the file name without its extension.
hdl_testing::OperatorTest operator_test(const std::string &top)
{
    hdl_testing::OperatorTest test;
    test.design.top = top;
    // The position in this list is the index the model uses for in[], and the order of values in
    // each corner case.
    test.design.inputs = {Port::vec("a", 8), Port::vec("b", 8), Port::vec("c", 4), Port::bit("s")};
    // "every" is a one-bit vector: declared [0:0] / (0 DOWNTO 0).
    test.design.outputs = {Port::vec("every", 1), Port::bit("any"),      Port::vec("both", 8),
                           Port::vec("cat", 12),  Port::vec("flip", 8),  Port::vec("halves", 8),
                           Port::vec("mix", 4),   Port::vec("inv", 8),   Port::bit("par"),
                           Port::vec("pass", 8)};
    // The returned values must stand in the order of design.outputs, which differs from the
    // declaration order in NETLIST_GEN. The single bit s is spread over all eight bits for flip,
    // so s = 1 inverts a and s = 0 passes it on.
    test.model = [](const std::vector<Bits> &in) {
        uint64_t a = in[0].to_u64(), b = in[1].to_u64(), c = in[2].to_u64(), s = in[3].to_u64();
        uint64_t cat = c << 8 | (a >> 4) << 4 | ((b & 15) & c);
        uint64_t halves = (a & 15) << 4 | ((b >> 4) ^ c);
        return std::vector<Bits>{Bits(1, b == 0xFF),        Bits(1, a != 0),
                                 Bits(8, a & b),            Bits(12, cat),
                                 Bits(8, a ^ (s ? 0xFF : 0)), Bits(8, halves),
                                 Bits(4, ((a >> 2) & 15) | c), Bits(8, ~(a & b)),
                                 Bits(1, parity(c)),        Bits(8, a)};
    };
    // Random vectors reach b == 0xFF or a == 0 just once in 256 on average, so 200 of them may
    // miss both. These two vectors make sure every is seen at 1 and any at 0.
    test.corner_cases = {{Bits(8, 0xFF), Bits(8, 0xFF), Bits(4, 15), Bits(1, 1)},
                         {Bits(8, 0), Bits(8, 0), Bits(4, 0), Bits(1, 0)}};
    test.random_vectors = 200;
    return test;
}

// The error count and the language are static state shared by all generators in the process, so
// they are put back between tests to keep one run from affecting the next.
class NetlistHdlTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }

    // Runs one generator and returns the text it wrote. The extension of the file name selects the
    // language: .v, .vhd or .tdf. The checks are EXPECT because the fatal ASSERT forms cannot be
    // used in a function that returns a value.
    std::string generate(NETLIST_GEN &gen, const std::string &file, const std::string &options = "")
    {
        NBL_MSG_HANDLER::reset_error_count();
        std::string text = "TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=" + file;
        if (!options.empty())
            text += "," + options;
        EXPECT_TRUE(gen.init_param_list_from_string(text.c_str(), false)) << text;
        for (const char *port : PORTS)
            EXPECT_TRUE(gen.set_port_to_used(port)) << port;
        gen.generate_subdesign(std::cout);
        // The file is read before the result is checked so that a failing run shows the text it
        // produced.
        std::string written = read_file(scratch.file(file));
        EXPECT_EQ(gen.generator_result(), 0) << written;
        return written;
    }

    hdl_testing::ScratchDir scratch;
};

TEST_F(NetlistHdlTest, VerilogSimulatesLikeTheModel)
{
    NETLIST_GEN gen;
    std::string written = generate(gen, "netlist_v.v");
    auto result = hdl_testing::check_verilog(operator_test("netlist_v"), {scratch.file("netlist_v.v")}, scratch.path());
    // This stands before the check of ok, as a run without the simulator has no verdict to test.
    // The checks inside generate have been made by then.
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result << written;
}

TEST_F(NetlistHdlTest, GatePrimitivesSimulateLikeTheInlineForm)
{
    NETLIST_GEN gen;
    std::string written = generate(gen, "netlist_s.v", "TZL_STRUCTURAL_NETLIST=ON");
    // Every gate is a run of primitives on a declared wire, never an operator.
    EXPECT_NE(written.find("\tand("), std::string::npos) << written;
    EXPECT_NE(written.find("\txor("), std::string::npos) << written;
    EXPECT_NE(written.find("\tor("), std::string::npos) << written;
    EXPECT_NE(written.find("\tnot("), std::string::npos) << written;
    // The blanks are part of the search, so these match operators as the inline form spaces them.
    for (const char *op : {" & ", " | ", " ^ ", "~ "})
        EXPECT_EQ(written.find(op), std::string::npos) << op << "\n" << written;
    auto result = hdl_testing::check_verilog(operator_test("netlist_s"), {scratch.file("netlist_s.v")}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result << written;
}

TEST_F(NetlistHdlTest, GatesOverASubDesignOutput)
{
    struct CASE {
        const char *file;
        const char *options;
    };
    const CASE cases[] = {{"gated_i.v", ""}, {"gated_s.v", "TZL_STRUCTURAL_NETLIST=ON"}, {"gated_h.vhd", ""}};
    for (const CASE &k : cases) {
        NBL_MSG_HANDLER::reset_error_count();
        // A new generator for each case, so no parameters, ports or netlist carry over from the
        // previous language.
        GATED_GEN gen;
        std::string text = "TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=" + k.file;
        if (*k.options)
            text += std::string(",") + k.options;
        ASSERT_TRUE(gen.init_param_list_from_string(text.c_str(), false));
        for (const char *port : {"a", "b", "y", "z"})
            gen.set_port_to_used(port);
        gen.generate_subdesign(std::cout);
        std::string written = read_file(scratch.file(k.file));
        ASSERT_EQ(gen.generator_result(), 0) << written;
        if (*k.options) {
            EXPECT_NE(written.find("\tand("), std::string::npos) << written;
            EXPECT_NE(written.find("\tnot("), std::string::npos) << written;
            EXPECT_EQ(written.find("~"), std::string::npos) << written;
        }
        // Cuts the name at its first dot, so gated_i.v is checked as module gated_i.
        std::string top(k.file, std::string(k.file).find('.'));
        hdl_testing::OperatorTest test;
        test.design.top = top;
        test.design.inputs = {Port::vec("a", 8), Port::vec("b", 8)};
        test.design.outputs = {Port::vec("y", 8), Port::vec("z", 8)};
        test.model = [](const std::vector<Bits> &in) {
            uint64_t a = in[0].to_u64(), b = in[1].to_u64();
            return std::vector<Bits>{Bits(8, a & b), Bits(8, ~a)};
        };
        test.random_vectors = 40;
        // The simulator is chosen by this name, so renaming the VHDL case needs a change here too.
        bool vhdl = top == "gated_h";
        auto result = vhdl ? hdl_testing::check_vhdl(test, {scratch.file(k.file)}, scratch.path())
                           : hdl_testing::check_verilog(test, {scratch.file(k.file)}, scratch.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << k.file << "\n" << result << written;
    }
}

TEST_F(NetlistHdlTest, VhdlSimulatesLikeTheModel)
{
    NETLIST_GEN gen;
    // The option only changes Verilog.
    std::string written = generate(gen, "netlist_h.vhd", "TZL_STRUCTURAL_NETLIST=ON");
    EXPECT_NE(written.find(" GENERATE \n"), std::string::npos) << written;
    auto result = hdl_testing::check_vhdl(operator_test("netlist_h"), {scratch.file("netlist_h.vhd")}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result << written;
}

TEST_F(NetlistHdlTest, MhdlMatchesTheGoldenFile)
{
    NETLIST_GEN gen;
    std::string written = generate(gen, "netlist.tdf");
    std::string golden = read_file(std::string(TEST_SOURCE_DIR) + "/tests/golden/netlist.tdf");
    // Stops before the comparison, so that an empty golden file cannot match an empty result. The
    // comparison itself is exact, down to blanks and tabs.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(written, golden);
}

// An input handed on through two automatic wires reaches its reader
// directly: neither wire is declared or assigned in any language.
TEST_F(NetlistHdlTest, AutomaticWiresBetweenAnInputAndItsReaderAreGone)
{
    struct CASE {
        const char *file;
        const char *assignment;
    };
    const CASE cases[] = {{"w_v.v", "\t\tpass = a"}, {"w_h.vhd", "\tpass <= a;\n"}, {"w_m.tdf", "\tpass[] = a[];\n"}};
    for (const CASE &k : cases) {
        NETLIST_GEN gen;
        std::string written = generate(gen, k.file);
        EXPECT_NE(written.find(k.assignment), std::string::npos) << k.file << "\n" << written;
        // Extraction splits at blanks and yields no empty word, so front() below is valid.
        std::istringstream names(gen.wires);
        std::string name;
        while (names >> name) {
            EXPECT_EQ(name.front(), 'w') << name;
            // Searches the whole text, not just declarations, so a leftover use of the wire is
            // found too.
            EXPECT_EQ(written.find(name), std::string::npos) << k.file << ": " << name << "\n" << written;
        }
    }
}

}  // namespace
