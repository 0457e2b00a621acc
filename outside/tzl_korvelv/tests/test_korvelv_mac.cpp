// The Korvel V DSP block: its declaration and version, and its Verilog and
// VHDL models, two chained blocks checked against the products they are to
// deliver two clocks after their operands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hdl_testing.h"
#include "tzl_korvelv.h"

namespace {

using hdl_testing::Bits;
using wide = __int128;

// Checks the DSP block on two levels: the generator object's name, widths and version entries,
// then its simulation models inside a small design of two chained blocks. pair_verilog and
// pair_vhdl write that same design in the two languages, while pair_test describes its ports and
// computes the expected results in 128-bit integers. The last test runs signed and unsigned
// operands through both languages.
const std::string MODELS = TZL_KORVELV_MODEL_DIR;

TEST(KorvelvMac, NamesItselfAndEntersItsStamp)
{
    TZL_KORVELV_MAC mac;
    EXPECT_EQ(mac.get_entity_name(), "korvelv_mac");
    // The map starts empty, so get_version has to add the tzl_nbl entry as well as its own.
    NBL_VERSION_MAP versions;
    mac.get_version(versions);
    EXPECT_EQ(versions["tzl_korvelv"], TZL_KORVELV_BUILD_STAMP);
    EXPECT_EQ(versions.count("tzl_nbl"), 1u);
    EXPECT_EQ(mac.result_a_width.get_value(true), 64);
    EXPECT_EQ(mac.resulta.get_width(), 64);
    EXPECT_EQ(mac.ax.get_width(), 18);
    EXPECT_EQ(mac.chainout.get_width(), 64);
}

// The order matters: pair_test reads operands by position, with ax1 at 0, by1 at 3, ax2 at 4 and
// by2 at 7, and complex following at 8.
const char *const OPERANDS[] = {"ax1", "bx1", "ay1", "by1", "ax2", "bx2", "ay2", "by2"};

// Two chained blocks, block 0 on result1 (37 bits) and block 1 on result2
// (54 bits).
std::string pair_verilog(const std::string &sa, const std::string &sb)
{
    std::string text = "module pair (clock, complex";
    for (const char *name : OPERANDS)
        text += std::string(", ") + name;
    text += ", result1, result2);\n\tinput clock, complex;\n\tinput [17:0]";
    for (int i = 0; i < 8; ++i)
        text += std::string(i ? ", " : " ") + OPERANDS[i];
    text += ";\n\toutput [36:0] result1;\n\toutput [53:0] result2;\n\twire [63:0] chain;\n";
    // k counts from 0 and sets chain_position, while n counts from 1 and names the ports. Block 0
    // is therefore mac1, with a zero chainin and the only driver of chain; block 1 is mac2, which
    // reads it.
    for (int k = 0; k < 2; ++k) {
        const std::string n = std::to_string(k + 1);
        text += "\tkorvelv_mac #(.result_a_width(" + std::string(k ? "54" : "37") + "), .chain_position(" +
                std::to_string(k) + "), .ax_signed(\"" + sa + "\"), .ay_signed(\"" + sb + "\"), .bx_signed(\"" + sa +
                "\"), .by_signed(\"" + sb + "\")) mac" + n + " (.clk(clock), .ena(1'b1), .aclr(1'b0), .complex(complex), "
                ".ax(ax" + n + "), .ay(ay" + n + "), .bx(bx" + n + "), .by(by" + n + "), .chainin(" +
                (k ? "chain" : "64'd0") + "), .resulta(result" + n + ")" + (k ? "" : ", .chainout(chain)") + ");\n";
    }
    return text + "endmodule\n";
}

std::string pair_vhdl(const std::string &sa, const std::string &sb)
{
    std::string text = "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\nLIBRARY korvelv;\nUSE korvelv.korvelv_components.all;\n"
                       "ENTITY pair IS\n\tPORT (clock, complex : IN STD_LOGIC;\n";
    for (const char *name : OPERANDS)
        text += std::string("\t\t") + name + " : IN STD_LOGIC_VECTOR(17 DOWNTO 0);\n";
    text += "\t\tresult1 : OUT STD_LOGIC_VECTOR(36 DOWNTO 0);\n\t\tresult2 : OUT STD_LOGIC_VECTOR(53 DOWNTO 0));\n"
            "END pair;\nARCHITECTURE netlist OF pair IS\n\tSIGNAL chain : STD_LOGIC_VECTOR(63 DOWNTO 0);\nBEGIN\n";
    // ena and aclr are left out of the port map, so the component declaration must give them
    // defaults; the Verilog netlist ties them to 1 and 0 instead.
    for (int k = 0; k < 2; ++k) {
        const std::string n = std::to_string(k + 1);
        text += "\tmac" + n + " : korvelv_mac GENERIC MAP (result_a_width => " + (k ? "54" : "37") +
                ", chain_position => " + std::to_string(k) + ", ax_signed => \"" + sa + "\", ay_signed => \"" + sb +
                "\", bx_signed => \"" + sa + "\", by_signed => \"" + sb + "\")\n\t\tPORT MAP (clk => clock, "
                "complex => complex, ax => ax" + n + ", ay => ay" + n + ", bx => bx" + n + ", by => by" + n +
                ", chainin => " + (k ? "chain" : "(OTHERS => '0')") + ", resulta => result" + n +
                (k ? "" : ", chainout => chain") + ");\n";
    }
    return text + "END netlist;\n";
}

// Subtracts 2^width when a signed vector has its top bit set: 18-bit 0x20000 becomes 131072 -
// 262144 = -131072, and 0x3FFFF becomes -1. The value passes through 64 bits, which limits the
// width.
wide value_of(const Bits &v, bool is_signed)
{
    wide raw = static_cast<wide>(v.to_u64());
    if (is_signed && v.bit(v.width() - 1))
        raw -= wide(1) << v.width();
    return raw;
}

// Keeps the low bits in two's complement, so -1 at width 54 sets all 54 bits. The unsigned complex
// difference relies on this wrapping when it falls below 0.
Bits bits_of(unsigned width, wide v)
{
    Bits b(width);
    for (unsigned i = 0; i < width; ++i)
        b.set_bit(i, ((v >> i) & 1) != 0);
    return b;
}

hdl_testing::OperatorTest pair_test(bool sa, bool sb)
{
    hdl_testing::OperatorTest t;
    t.design.top = "pair";
    for (const char *name : OPERANDS)
        t.design.inputs.push_back(hdl_testing::Port::vec(name, 18));
    t.design.inputs.push_back(hdl_testing::Port::bit("complex"));
    t.design.outputs = {hdl_testing::Port::vec("result1", 37), hdl_testing::Port::vec("result2", 54)};
    t.design.clock = "clock";
    t.design.latency = 2;
    t.model = [sa, sb](const std::vector<Bits> &in) {
        // ax, bx carry the first operand's signedness, ay, by the second's.
        auto op = [&](int i, bool is_signed) { return value_of(in[static_cast<size_t>(i)], is_signed); };
        if (in[8].bit(0)) {
            // The extremes of this sum need all 37 bits: signed, two products of -131072 by itself
            // give 2^35; unsigned, 2 * (2^18 - 1)^2 stays just below 2^37.
            wide r1 = op(0, sa) * op(2, sb) + op(1, sa) * op(3, sb);
            wide r2 = op(5, sa) * op(7, sb) - op(4, sa) * op(6, sb);
            return std::vector<Bits>{bits_of(37, r1), bits_of(54, r2)};
        }
        // {bx, ax} times ay (= by): the low halves unsigned, block 1's y
        // operand the high half.
        wide s0 = op(0, false) * op(2, false) + (op(1, sa) * op(3, false)) * (wide(1) << 18);
        // Bits 17 to 0 of s0 are final product bits, and the rest carries into block 1, whose sum
        // weighs 2^18 more. With both wide factors 2^18, the low halves are 0 and the high halves
        // 1, so s0 is 0 and s1 is 2^18, which stands for 2^36.
        wide chain = s0 >> 18;
        wide s1 = op(4, false) * op(6, sb) + (op(5, sa) * op(7, sb)) * (wide(1) << 18) + chain;
        return std::vector<Bits>{bits_of(37, s0), bits_of(54, s1)};
    };
    // Operands with only the top bit set, then with all bits set, are each tried in both modes.
    // Element 8 is replaced by a 1-bit value because complex is a single bit.
    std::vector<Bits> low(9, Bits(18, 0x20000)), high(9, Bits(18, 0x3FFFF));
    low[8] = Bits(1, 0);
    high[8] = Bits(1, 1);
    t.corner_cases = {low, high};
    low[8] = Bits(1, 1);
    high[8] = Bits(1, 0);
    t.corner_cases.push_back(low);
    t.corner_cases.push_back(high);
    return t;
}

TEST(KorvelvMacModels, ChainedBlocksGiveComplexAndWideProducts)
{
    for (bool is_signed : {true, false}) {
        const std::string flag = is_signed ? "true" : "false";
        SCOPED_TRACE(flag);
        hdl_testing::ScratchDir dir;
        std::string verilog = dir.write("pair.v", pair_verilog(flag, flag));
        // The expected values must be built with the same signedness as the netlist text, since
        // the flag changes how the operands are read.
        hdl_testing::CheckResult v =
            hdl_testing::check_verilog(pair_test(is_signed, is_signed), {verilog, MODELS + "/korvelv_mac.v"}, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(v);
        EXPECT_TRUE(v.ok) << v.report();

        hdl_testing::Tools tools;
        // Both model files go into a library named korvelv because the text from pair_vhdl opens
        // that library for its component package.
        tools.vhdl_libraries = {{"korvelv", {MODELS + "/korvelv_components.vhd", MODELS + "/korvelv_mac.vhd"}}};
        std::string vhdl = dir.write("pair.vhd", pair_vhdl(flag, flag));
        hdl_testing::CheckResult h = hdl_testing::check_vhdl(pair_test(is_signed, is_signed), {vhdl}, dir.path(), tools);
        HDL_TESTING_SKIP_IF_MISSING(h);
        EXPECT_TRUE(h.ok) << h.report();
    }
}

}  // namespace
