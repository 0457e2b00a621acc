// The dedicated multiplier block: its product against an exact reference
// in Icarus Verilog (with Verilator's lint) and GHDL, through a wrapper that
// drives bit 0 of its clock, enable and clear buses; its parameter errors
// and version.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "hdl_testing.h"
#include "tzl_mrv_ded_mult_y.h"

using hdl_testing::Bits;
using hdl_testing::Port;

namespace {

// Simulates generated multipliers against an integer model. Each row of settings drives
// make_block, the port lists, the HDL wrapper and operator_test, so a new field has to be carried
// through all of those that depend on it. The two parameterised tests generate the module "dm",
// wrap it as "wrap" and hand both to a simulator together with the expected latency. The remaining
// tests need no simulator: they check rejected parameters and the version map.
struct CONFIG {
    const char *name;
    int wa, wb;
    const char *representation_a, *representation_b;
    bool sign_ports;  // signa and signb connected, registered with the operands
    // The first applies to both operands, and to the signs when they are connected; the rows have
    // no case with only one operand registered.
    bool input_registers, output_register;
    int extra_latency;
    const char *extra_latency_clock;
    bool scan;  // scanouta and scanoutb (only where they share the result's latency)
    bool clears;
};

// The first row asks for two extra stages with the clock setting "UNREGISTERED"; they still count,
// because the generator then puts them on clock 0.
const CONFIG CONFIGS[] = {
    {"signed_by_representation", 13, 7, "SIGNED", "unsigned", false, true, true, 2, "UNREGISTERED", false, true},
    {"run_time_signs_and_scan", 5, 9, "UNSIGNED", "UNSIGNED", true, true, false, 0, "UNREGISTERED", true, true},
    {"one_bit_operands", 1, 3, "SIGNED", "SIGNED", false, false, false, 0, "UNREGISTERED", false, false},
    {"latency_on_its_own_clock", 18, 18, "SIGNED", "SIGNED", false, false, true, 3, "CLOCK0", false, true},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const CONFIG &c, std::ostream *os) { *os << c.name; }

// For the first row this is 1 + 1 + 2 = 4 cycles, for the one-bit row 0, which makes the design
// purely combinational.
int latency_of(const CONFIG &c) { return (c.input_registers ? 1 : 0) + (c.output_register ? 1 : 0) + c.extra_latency; }

std::unique_ptr<TZL_MRV_DED_MULT_Y> make_block(const CONFIG &c)
{
    auto gen = std::make_unique<TZL_MRV_DED_MULT_Y>(nullptr, nullptr, 0);
    gen->width_a = c.wa;
    gen->width_b = c.wb;
    gen->extra_latency = c.extra_latency;
    gen->representation_a = c.representation_a;
    gen->representation_b = c.representation_b;
    const char *input = c.input_registers ? "CLOCK0" : "UNREGISTERED";
    gen->input_a_clock = input;
    gen->input_b_clock = input;
    // The clears are set even when the operands are unregistered; the writers look at a clear only
    // for a stage that has a clock, so they then have no effect.
    gen->input_a_clear = "ACLR0";
    gen->input_b_clear = "ACLR0";
    if (c.sign_ports) {
        gen->sign_a_clock = input;
        gen->sign_b_clock = input;
        gen->sign_a_clear = "ACLR0";
        gen->sign_b_clear = "ACLR0";
    }
    // "unused" leaves the register out just as "UNREGISTERED" does, so both spellings get
    // exercised.
    gen->output_clock = c.output_register ? "CLOCK0" : "unused";
    gen->output_clear = "ACLR0";
    gen->extra_latency_clock = c.extra_latency_clock;
    // The lower-case spelling is deliberate input: clear names are matched without regard to case.
    gen->extra_latency_clear = "aclr0";
    return gen;
}

std::vector<std::string> used_ports(const CONFIG &c)
{
    std::vector<std::string> ports = {"dataa", "datab", "clock", "ena", "aclr", "result"};
    if (c.sign_ports) {
        ports.push_back("signa");
        ports.push_back("signb");
    }
    if (c.scan) {
        ports.push_back("scanouta");
        ports.push_back("scanoutb");
    }
    return ports;
}

// The order is a contract with the model in operator_test, which reads dataa, datab, signa and
// signb as in[0] to in[3].
std::vector<Port> inputs_of(const CONFIG &c)
{
    std::vector<Port> in = {Port::vec("dataa", c.wa), Port::vec("datab", c.wb)};
    if (c.sign_ports) {
        in.push_back(Port::bit("signa"));
        in.push_back(Port::bit("signb"));
    }
    return in;
}

// The model must return its values in this same order: the result, then the two scan outputs.
std::vector<Port> outputs_of(const CONFIG &c)
{
    std::vector<Port> out = {Port::vec("result", c.wa + c.wb)};
    if (c.scan) {
        out.push_back(Port::vec("scanouta", c.wa));
        out.push_back(Port::vec("scanoutb", c.wb));
    }
    return out;
}

// Reads the low bits as two's complement when is_signed is set. With width 7, 64 has its top bit
// set and becomes 64 - 128 = -64, while unsigned it stays 64. The width must be from 1 to 62 for
// the shifts to hold; the rows go up to 18.
std::int64_t value_of(std::uint64_t bits, int width, bool is_signed)
{
    const std::int64_t v = static_cast<std::int64_t>(bits);
    return is_signed && ((bits >> (width - 1)) & 1) ? v - (std::int64_t(1) << width) : v;
}

hdl_testing::OperatorTest operator_test(const CONFIG &c, const std::string &top)
{
    hdl_testing::OperatorTest t;
    t.design.top = top;
    t.design.inputs = inputs_of(c);
    t.design.outputs = outputs_of(c);
    t.design.latency = static_cast<unsigned>(latency_of(c));
    // With latency 0 there is no register to clock, stall or clear, so the design names none of
    // these signals.
    if (t.design.latency > 0) {
        t.design.clock = "clk";
        t.design.clear = "clr";
        t.design.clock_enable = "en";
        t.stalls = {7, 8, 40};
    }
    if (c.clears) {
        t.clears = {0, 25};
        // One zero is expected per output. This holds for the scan outputs too, as the row that
        // uses them registers and clears its operands.
        for (const Port &p : t.design.outputs)
            t.cleared.push_back(Bits(p.width, 0));
    }
    const bool fixed_a = std::string(c.representation_a) == "SIGNED";
    const bool fixed_b = std::string(c.representation_b) == "SIGNED";
    // The row is captured by value because the model is stored in the returned test and runs after
    // this function has ended.
    t.model = [c, fixed_a, fixed_b](const std::vector<Bits> &in) {
        const std::uint64_t a = in[0].to_u64(), b = in[1].to_u64();
        // A connected sign input overrides the representation, vector by vector.
        const bool sa = c.sign_ports ? in[2].to_u64() != 0 : fixed_a;
        const bool sb = c.sign_ports ? in[3].to_u64() != 0 : fixed_b;
        const int p = c.wa + c.wb;
        const std::int64_t product = value_of(a, c.wa, sa) * value_of(b, c.wb, sb);
        // The mask keeps the product's p low bits in two's complement. For widths 5 and 9, signed
        // 16 is -16 and unsigned 511 stays 511; the product -8176 becomes 16384 - 8176 = 8208 in
        // 14 bits.
        std::vector<Bits> out = {Bits(p, static_cast<std::uint64_t>(product) & ((std::uint64_t(1) << p) - 1))};
        if (c.scan) {
            out.push_back(Bits(c.wa, a));
            out.push_back(Bits(c.wb, b));
        }
        return out;
    };
    // The most negative and the largest operands, each with the other.
    const std::uint64_t ends_a[] = {0, std::uint64_t(1) << (c.wa - 1), (std::uint64_t(1) << c.wa) - 1};
    // For width 7 these are 0, 64 and 127: all zeros, only the sign bit, and all ones, which is -1
    // when signed and the maximum when unsigned. At width 1 the last two coincide, which merely
    // repeats a vector.
    const std::uint64_t ends_b[] = {0, std::uint64_t(1) << (c.wb - 1), (std::uint64_t(1) << c.wb) - 1};
    for (std::uint64_t a : ends_a)
        for (std::uint64_t b : ends_b)
            for (int signs = 0; signs < (c.sign_ports ? 4 : 1); ++signs) {
                // Bit 0 of signs is signa and bit 1 is signb, so sign ports give 9 x 4 = 36 corner
                // cases and fixed signs give 9.
                std::vector<Bits> v = {Bits(c.wa, a), Bits(c.wb, b)};
                if (c.sign_ports) {
                    v.push_back(Bits(1, signs & 1));
                    v.push_back(Bits(1, signs >> 1));
                }
                t.corner_cases.push_back(v);
            }
    t.random_vectors = 200;
    return t;
}

// The block's buses carry four clocks; the wrapper drives bit 0.
std::string verilog_wrapper(const CONFIG &c, const std::string &block)
{
    std::string ports = "clk, en, clr, dataa, datab, result", body;
    body += "\tinput clk, en, clr;\n\tinput [" + std::to_string(c.wa - 1) + ":0] dataa;\n\tinput [" +
            std::to_string(c.wb - 1) + ":0] datab;\n\toutput [" + std::to_string(c.wa + c.wb - 1) + ":0] result;\n";
    // Bit 0 is the rightmost item of each concatenation. The unused enables are held at 1 and the
    // unused clocks and clears at 0.
    std::string map = ".clock({3'b000, clk}), .ena({3'b111, en}), .aclr({3'b000, clr}), .dataa(dataa), "
                      ".datab(datab), .result(result)";
    if (c.sign_ports) {
        ports += ", signa, signb";
        body += "\tinput signa, signb;\n";
        map += ", .signa(signa), .signb(signb)";
    }
    if (c.scan) {
        ports += ", scanouta, scanoutb";
        body += "\toutput [" + std::to_string(c.wa - 1) + ":0] scanouta;\n\toutput [" + std::to_string(c.wb - 1) +
                ":0] scanoutb;\n";
        map += ", .scanouta(scanouta), .scanoutb(scanoutb)";
    }
    return "module wrap (" + ports + ");\n" + body + "\t" + block + " dut (" + map + ");\nendmodule\n";
}

std::string vhdl_wrapper(const CONFIG &c, const std::string &block)
{
    auto vec = [](int w) { return "STD_LOGIC_VECTOR(" + std::to_string(w - 1) + " DOWNTO 0)"; };
    // The defaults let clk, clr and en stay unconnected for a combinational row, whose design does
    // not name them.
    std::string ports = "clk, clr : IN STD_LOGIC := '0'; en : IN STD_LOGIC := '1'; dataa : IN " + vec(c.wa) + "; datab : IN " + vec(c.wb) +
                        "; result : OUT " + vec(c.wa + c.wb);
    std::string map = "clock => buses_clock, ena => buses_ena, aclr => buses_aclr, dataa => dataa, datab => datab, "
                      "result => result";
    if (c.sign_ports) {
        ports += "; signa, signb : IN STD_LOGIC";
        map += ", signa => signa, signb => signb";
    }
    if (c.scan) {
        ports += "; scanouta : OUT " + vec(c.wa) + "; scanoutb : OUT " + vec(c.wb);
        map += ", scanouta => scanouta, scanoutb => scanoutb";
    }
    // The buses are built in signals because, before VHDL-2008, a port map does not accept a
    // non-static expression such as "000" & clk.
    return "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\nENTITY wrap IS\n\tPORT (" + ports +
           ");\nEND wrap;\nARCHITECTURE w OF wrap IS\n\tSIGNAL buses_clock, buses_ena, buses_aclr : "
           "STD_LOGIC_VECTOR(3 DOWNTO 0);\nBEGIN\n\tbuses_clock <= \"000\" & clk;\n\tbuses_ena <= \"111\" & en;\n"
           "\tbuses_aclr <= \"000\" & clr;\n\tdut : ENTITY work." +
           block + " PORT MAP (" + map + ");\nEND w;\n";
}

class MrvDedMultYHdl : public GeneratorRowTest<CONFIG> {};

TEST_P(MrvDedMultYHdl, VerilogMultipliesAtItsLatencyAndLintsClean)
{
    const CONFIG &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = make_block(c);
    std::string text = generate_top(*gen, dir, "dm.v", "", used_ports(c));
    // A fatal check, so that no simulator is started on text from a failed generation.
    ASSERT_EQ(gen->generator_result(), 0) << text;
    std::string wrap = dir.write("wrap.v", verilog_wrapper(c, "dm"));
    hdl_testing::LintOptions lint;
    // Lint takes the generated module itself as top, while the simulation runs from the wrapper.
    lint.top = "dm";
    check_verilog_design(operator_test(c, "wrap"), {dir.file("dm.v"), wrap}, dir, text, {dir.file("dm.v")}, lint);
}

TEST_P(MrvDedMultYHdl, VhdlMultipliesAtItsLatency)
{
    const CONFIG &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = make_block(c);
    std::string text = generate_top(*gen, dir, "dm.vhd", "", used_ports(c));
    ASSERT_EQ(gen->generator_result(), 0) << text;
    std::string wrap = dir.write("wrap.vhd", vhdl_wrapper(c, "dm"));
    // The block comes before the wrapper, whose direct instantiation of work.dm needs that entity
    // analysed first.
    check_vhdl_design(operator_test(c, "wrap"), {dir.file("dm.vhd"), wrap}, dir, text);
}

INSTANTIATE_TEST_SUITE_P(Configs, MrvDedMultYHdl, ::testing::ValuesIn(CONFIGS), RowName());

TEST(MrvDedMultYParameters, BadWidthsAndLatenciesAreErrors)
{
    struct BAD {
        int wa, wb, latency;
        const char *message;
    };
    // The values sit just outside each range. The width -1 is also the constructor's default, so
    // this covers a width that was never set.
    const BAD cases[] = {
        {0, 8, 0, "Value of width_a parameter must be from 1 to 256"},
        {8, 257, 0, "Value of width_b parameter must be from 1 to 256"},
        {-1, 8, 0, "Value of width_a parameter must be from 1 to 256"},
        {8, 8, 65, "Value of extra_latency parameter must be from 0 to 64"},
    };
    for (const BAD &bad : cases) {
        hdl_testing::ScratchDir dir;
        TZL_MRV_DED_MULT_Y gen;
        gen.width_a = bad.wa;
        gen.width_b = bad.wb;
        gen.extra_latency = bad.latency;
        generate_top(gen, dir, "bad.v", "", {"dataa", "datab", "result"});
        EXPECT_EQ(gen.generator_result(), 1) << bad.message;
        EXPECT_TRUE(has_message_with(gen, bad.message)) << bad.message;
        // The error count is reached through the class, not through gen, so it is reset here to
        // keep one case's error from leaking into the next.
        NBL_MSG_HANDLER::reset_error_count();
    }
}

TEST(TZL_MRV_DED_MULT_YVersion, EntersItsStampAndTheFrameworkOnce)
{
    NBL_VERSION_MAP versions;
    TZL_MRV_DED_MULT_Y gen;
    gen.get_version(versions);
    EXPECT_EQ(versions["tzl_mrv_ded_mult_y"], TZL_MRV_DED_MULT_Y_BUILD_STAMP);
    EXPECT_EQ(versions["tzl_nbl"], TZL_NBL_BUILD_STAMP);
    // The size shows that nothing besides the two stamps was entered.
    EXPECT_EQ(versions.size(), 2u);
    EXPECT_EQ(gen.get_name(), "mrv_ded_mult_y");
}

}  // namespace
