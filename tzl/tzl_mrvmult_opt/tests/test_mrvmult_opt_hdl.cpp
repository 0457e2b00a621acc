// The written multiplier in Icarus Verilog and GHDL against the exact
// product, at exactly LPM_PIPELINE clocks, with clock-enable stalls and
// clears in Verilog, and Verilator's lint.
#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "mrvmult_opt_testing.h"
#include "tzl_mrvmult_opt.h"

using hdl_testing::Bits;
using hdl_testing::Port;
using namespace mrvmult_opt_testing;

namespace {

// The multiplier is generated and simulated along three routes: on its own over a table of cases,
// as an instance inside a parent design, and under a VHDL bench written here that drives the
// enable and the clear. In each route the expected value is the exact unsigned product, computed
// in 128 bits and due after the configured number of clocks. The error count and the language
// setting are static state shared by all generators, so every route resets them after a run.
struct SIM_CASE {
    const char *name;
    int wa, wb, pipeline, speed;
};

// Test names and failure reports show the case by its name.
void PrintTo(const SIM_CASE &c, std::ostream *os) { *os << c.name; }

// In every row the narrower operand is wider than half the other (6 against 10, 20 against 31),
// because the multiplier refuses other ratios. The two widths together must stay within the 128
// bits of the model; the largest here is 108.
const SIM_CASE SIM_CASES[] = {
    {"defaults", 54, 54, 3, 4},
    {"defaults_carry_select", 54, 54, 3, 5},
    {"even_widths", 16, 12, 4, 4},              // H 8, high product 8 by 4
    {"odd_widths", 13, 11, 3, 4},               // H 7, A_hi 6 bits, N 18
    {"odd_carry_select", 13, 11, 6, 5},         // row registers, final adder pipeline 3
    {"mux_high_product", 10, 6, 3, 4},          // B_hi one bit: the multiplexers
    {"mux_odd_a", 9, 6, 5, 5},                  // A_hi 4 bits widened to 5 at the multiplexers
    {"swapped", 6, 10, 4, 4},                   // datab is the wider operand
    {"swapped_carry_select", 20, 31, 7, 5},
    {"smallest", 2, 2, 3, 4},                   // H 1
    {"deep", 12, 12, 9, 5},
};

Bits value(int width, u128 v) { return to_bits(v & mask(width), width); }

// With controlled set, the enable stalls and the clear fires at the listed points; otherwise both
// are held at their inactive levels. run() sets it for Verilog only.
hdl_testing::OperatorTest operator_test(const SIM_CASE &c, bool controlled)
{
    hdl_testing::OperatorTest t;
    const int wp = c.wa + c.wb;
    t.design.inputs = {Port::vec("dataa", c.wa), Port::vec("datab", c.wb)};
    t.design.outputs = {Port::vec("result", wp)};
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(c.pipeline);
    if (controlled) {
        t.design.clock_enable = "clken";
        t.design.clear = "aclr";
        t.stalls = {4, 9, 10, 11, 30};
        t.clears = {50};
        t.cleared = {Bits(static_cast<unsigned>(wp), 0)};
    } else {
        t.design.held = {{Port::bit("clken"), Bits(1, 1)}, {Port::bit("aclr"), Bits(1, 0)}};
    }
    // The product width is the sum of the operand widths, so the mask drops nothing: 13 by 11 bits
    // gives at most 8191 * 2047 = 16766977, which is below 2^24.
    t.model = [wp](const std::vector<Bits> &in) {
        return std::vector<Bits>{value(wp, to_u128(in[0]) * to_u128(in[1]))};
    };
    // Zero, all ones, single bits (the lowest, the top, the lowest of the
    // upper half) and a run of ones in the lower half.
    auto corners = [](int w) {
        // Width 13 gives h = 7 and the values 0, 0x1FFF, 1, 0x1000, 0x80 and 0x7F. The test of h
        // against w matters only for a width of 1, where h equals w and the shift would leave the
        // operand.
        int h = (w + 1) / 2;
        return std::vector<u128>{0, mask(w), 1, u128(1) << (w - 1), u128(1) << (h < w ? h : 0), mask(h)};
    };
    // Six values for each operand give 36 pairs, which cover every combination of lower and upper
    // half.
    for (u128 a : corners(c.wa))
        for (u128 b : corners(c.wb))
            t.corner_cases.push_back({value(c.wa, a), value(c.wb, b)});
    t.random_vectors = 250;
    // The speed setting is not part of the seed, so "defaults" and "defaults_carry_select" both
    // use 7455 and differ only in the hardware.
    t.seed = static_cast<std::uint64_t>(c.wa * 131 + c.wb * 7 + c.pipeline);
    return t;
}

// LPM_WIDTHP has to be the exact sum, the same value operator_test() uses for the result port; 10
// by 6 asks for 16.
std::string parameters_of(const SIM_CASE &c)
{
    return "LPM_WIDTHA=" + std::to_string(c.wa) + ",LPM_WIDTHB=" + std::to_string(c.wb) +
           ",LPM_WIDTHP=" + std::to_string(c.wa + c.wb) + ",LPM_PIPELINE=" + std::to_string(c.pipeline) +
           ",MAXIMIZE_SPEED=" + std::to_string(c.speed);
}

class MrvmultOptSimulation : public ::testing::TestWithParam<SIM_CASE> {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }

    void run(bool vhdl)
    {
        const SIM_CASE &c = GetParam();
        hdl_testing::ScratchDir dir;
        TZL_MRVMULT_OPT gen;
        std::string file = vhdl ? "mult.vhd" : "mult.v";
        std::string text = generate_top(gen, dir, file, parameters_of(c),
                                        {"dataa", "datab", "clock", "clken", "aclr", "result"});
        ASSERT_EQ(gen.generator_result(), 0) << text;
        // The text must carry this marker before any simulator is started on it.
        ASSERT_NE(text.find("VALID FILE"), std::string::npos) << text;
        expect_matches_model(dir, file, text, operator_test(c, !vhdl), vhdl);
    }
};

TEST_P(MrvmultOptSimulation, VerilogGivesTheProductAtTheLatencyThroughStallsAndClears) { run(false); }

TEST_P(MrvmultOptSimulation, VhdlGivesTheProductAtTheLatency) { run(true); }

INSTANTIATE_TEST_SUITE_P(Cases, MrvmultOptSimulation, ::testing::ValuesIn(SIM_CASES),
                         [](const ::testing::TestParamInfo<SIM_CASE> &info) { return info.param.name; });

}  // namespace

namespace {

// The multiplier as a sub-design, the way a generator of the suite places
// it: parameters assigned through the members, ports connected.
class MULT_PARENT : public NBL_GENERATOR {
public:
    // The product port is 24 + 17 = 41 bits, matching the widths rtl_body() gives the instance.
    // DEVICE_FAMILY is declared because the test passes it as a parameter of the parent.
    MULT_PARENT()
        : NBL_GENERATOR(nullptr, "mult_parent", ""), a(this, "a", 24), b(this, "b", 17), clk(this, "clk"),
          p(this, "p", 41), DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1)
    {
    }

    void rtl_body(std::ostream &out) override
    {
        TZL_MRVMULT_OPT *mult = new TZL_MRVMULT_OPT(this, "iname=mant_mult", 0);
        nbl_assert_check(mult != nullptr, __LINE__, __FILE__);
        mult->LPM_WIDTHA = 24;
        mult->LPM_WIDTHB = 17;
        mult->LPM_WIDTHP = 41;
        // The parent adds no register of its own, so these five stages are the whole latency the
        // test expects from a to p. The enable and the clear stay unconnected.
        mult->LPM_PIPELINE = 5;
        mult->MAXIMIZE_SPEED = 5;
        mult->dataa = a;
        mult->datab = b;
        mult->clock = clk;
        p = mult->result;
        dump_hdl(out);
    }

    NBL_PORT_INPUT a;
    NBL_PORT_INPUT b;
    NBL_PORT_INPUT clk;
    NBL_PORT_OUTPUT p;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
};

TEST(MrvmultOptSubdesign, GivesTheProductInsideAParent)
{
    for (bool vhdl : {false, true}) {
        hdl_testing::ScratchDir dir;
        MULT_PARENT parent;
        std::string file = vhdl ? "parent.vhd" : "parent.v";
        std::string text = generate_top(parent, dir, file, "DEVICE_FAMILY=Korvel", {"a", "b", "clk", "p"});
        ASSERT_EQ(parent.generator_result(), 0) << text;
        EXPECT_NE(text.find("mant_mult"), std::string::npos) << text;
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::vec("a", 24), Port::vec("b", 17)};
        t.design.outputs = {Port::vec("p", 41)};
        t.design.clock = "clk";
        t.design.latency = 5;
        t.model = [](const std::vector<Bits> &in) {
            return std::vector<Bits>{to_bits(to_u128(in[0]) * to_u128(in[1]), 41)};
        };
        t.corner_cases = {{value(24, mask(24)), value(17, mask(17))}, {value(24, 0), value(17, mask(17))}};
        t.random_vectors = 200;
        expect_matches_model(dir, file, text, t, vhdl);
        // There is no fixture here, so the reset is done in the loop; the VHDL pass would
        // otherwise start with what the Verilog pass left behind.
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
}

}  // namespace

namespace {

// A VHDL bench of our own for the clock enable and the clear (the shared
// check drives them in Verilog only): before each rising edge it sets the
// operands, clken and aclr of the cycle, and after the edge it compares the
// result with a model of LPM_PIPELINE stages that all hold while clken is
// low and all read 0 once aclr has been high.
std::string control_bench(const SIM_CASE &c, const std::string &top, unsigned vectors)
{
    const int wp = c.wa + c.wb;
    std::mt19937_64 rng(static_cast<std::uint64_t>(c.wa * 31 + c.wb));
    // All stages start at 0, which matches the bench's clear pulse ahead of the first row. The
    // shift below needs at least one stage.
    std::vector<u128> pipe(static_cast<size_t>(c.pipeline), 0);
    std::string rows;
    for (unsigned k = 0; k < vectors; ++k) {
        Bits a = Bits::random(static_cast<unsigned>(c.wa), rng);
        Bits b = Bits::random(static_cast<unsigned>(c.wb), rng);
        // The enable is low in rows 3, 5, 10, 16, 17 and so on, giving single and back-to-back
        // stalls. With 120 vectors the clear falls in row 60, where the enable is low too (60 % 11
        // is 5), so the clear must win over the stall, as it does in the model.
        bool enable = k % 7 != 3 && k % 11 != 5;
        bool clear = k == vectors / 2;
        if (clear) {
            std::fill(pipe.begin(), pipe.end(), 0);
        } else if (enable) {
            // The shift runs from the last stage down so that each one takes its neighbour's old
            // value. With three stages the product of row 0 is expected in row 2, stays through
            // the stall in row 3, and row 1's product follows in row 4.
            for (size_t s = pipe.size() - 1; s > 0; --s)
                pipe[s] = pipe[s - 1];
            pipe[0] = to_u128(a) * to_u128(b);
        }
        // The fields follow the order of row_t, since the aggregate is positional. VHDL does not
        // accept a positional array of one element, so at least two vectors are needed.
        rows += std::string(k ? ",\n" : "") + "\t\t(\"" + a.str() + "\", \"" + b.str() + "\", '" +
                (enable ? "1" : "0") + "', '" + (clear ? "1" : "0") + "', \"" + value(wp, pipe.back()).str() +
                "\")";
    }
    std::string wa = std::to_string(c.wa - 1), wb = std::to_string(c.wb - 1), wr = std::to_string(wp - 1);
    // Inputs change 5 ns before the rising edge and the result is compared 5 ns after it. A
    // mismatch has severity FAILURE, so the closing report is reached only when all rows agree;
    // the final WAIT then leaves nothing scheduled and the simulation ends.
    return "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\nENTITY control_tb IS\nEND control_tb;\n"
           "ARCHITECTURE bench OF control_tb IS\n"
           "\tTYPE row_t IS RECORD a : STD_LOGIC_VECTOR(" + wa + " DOWNTO 0); b : STD_LOGIC_VECTOR(" + wb +
           " DOWNTO 0); en : STD_LOGIC; clr : STD_LOGIC; r : STD_LOGIC_VECTOR(" + wr + " DOWNTO 0); END RECORD;\n"
           "\tTYPE rows_t IS ARRAY (NATURAL RANGE <>) OF row_t;\n"
           "\tCONSTANT rows : rows_t := (\n" + rows + ");\n"
           "\tSIGNAL a : STD_LOGIC_VECTOR(" + wa + " DOWNTO 0);\n\tSIGNAL b : STD_LOGIC_VECTOR(" + wb +
           " DOWNTO 0);\n\tSIGNAL r : STD_LOGIC_VECTOR(" + wr + " DOWNTO 0);\n"
           "\tSIGNAL clk, en, clr : STD_LOGIC := '0';\nBEGIN\n"
           "\tdut : ENTITY work." + top +
           " PORT MAP (dataa => a, datab => b, clock => clk, clken => en, aclr => clr, result => r);\n"
           "\tPROCESS\n\tBEGIN\n"
           "\t\tclr <= '1'; en <= '1'; WAIT FOR 5 ns; clr <= '0'; WAIT FOR 5 ns;\n"
           "\t\tFOR k IN rows'RANGE LOOP\n"
           "\t\t\ta <= rows(k).a; b <= rows(k).b; en <= rows(k).en; clr <= rows(k).clr; WAIT FOR 5 ns;\n"
           "\t\t\tclk <= '1'; WAIT FOR 5 ns;\n"
           "\t\t\tASSERT r = rows(k).r REPORT \"mismatch in cycle \" & INTEGER'IMAGE(k) SEVERITY FAILURE;\n"
           "\t\t\tclk <= '0'; clr <= '0';\n"
           "\t\tEND LOOP;\n"
           "\t\tREPORT \"bench complete\" SEVERITY NOTE;\n\t\tWAIT;\n\tEND PROCESS;\nEND bench;\n";
}

TEST(MrvmultOptControls, VhdlHoldsWhileClockEnableIsLowAndClearsOnAclr)
{
    // One case takes the multiplexers for the high product (10 by 6), the other the row registers
    // (13 by 11 at six stages), so both kinds of stage are held and cleared.
    for (const SIM_CASE &c : {SIM_CASE{"mux", 10, 6, 3, 4}, SIM_CASE{"rows", 13, 11, 6, 5}}) {
        hdl_testing::ScratchDir dir;
        TZL_MRVMULT_OPT gen;
        std::string text =
            generate_top(gen, dir, "mult.vhd", parameters_of(c), {"dataa", "datab", "clock", "clken", "aclr", "result"});
        ASSERT_EQ(gen.generator_result(), 0) << text;
        std::string bench = dir.write("control_tb.vhd", control_bench(c, top_design_name(text, "\n ENTITY "), 120));
        auto run = hdl_testing::run_ghdl({dir.file("mult.vhd"), bench}, "control_tb", dir.path());
        HDL_TESTING_SKIP_IF_MISSING(run);
        EXPECT_TRUE(run.ok) << c.name << "\n" << run.output;
        // Catches a run that ends without an error but never gets through the rows.
        EXPECT_NE(run.output.find("bench complete"), std::string::npos) << c.name << "\n" << run.output;
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
}

}  // namespace
