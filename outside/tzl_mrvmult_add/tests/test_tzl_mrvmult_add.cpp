// The multiply-add stand-in: sums of one or two products, signed and
// unsigned, through its register levels, in Icarus Verilog and GHDL.
#include <memory>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "hdl_testing.h"
#include "tzl_mrvmult_add.h"

using hdl_testing::Bits;
using hdl_testing::Port;

namespace {

using i128 = __int128;

// One row of the tests. The latency must equal the number of registered levels among the three
// selectors: input and output registered with the multiplier level UNREGISTERED gives 2. A wrong
// count makes the model compare against the wrong cycle.
struct CONFIG {
    const char *name;
    int multipliers, wa, wb, wr;
    bool signed_a, signed_b, subtract;
    const char *input_reg, *multiplier_reg, *output_reg;
    const char *clear;  // clear selector of every register
    int latency;
};

// The rows cover both sides of the internal width wa + wb + 1: 9 + 7 + 1 = 17 matches the result
// exactly, 6 + 5 + 1 = 12 is widened to a 20-bit result, and 8 + 8 + 1 = 17 is cut to 10 bits. The
// MHDL test takes row 2 by its position, so new rows belong at the end.
const CONFIG CONFIGS[] = {
    // The 36 x 36 block of the double-precision significand multiplier.
    {"unsigned_36x36_three_levels", 1, 36, 36, 72, false, false, false, "CLOCK0", "CLOCK0", "CLOCK0", "ACLR3", 3},
    {"unsigned_18x18_no_output_register", 1, 18, 18, 36, false, false, false, "CLOCK0", "CLOCK0", "UNREGISTERED",
     "ACLR3", 2},
    {"two_signed_difference", 2, 9, 7, 17, true, true, true, "CLOCK0", "CLOCK0", "CLOCK0", "ACLR0", 3},
    {"two_unsigned_sum_combinational", 2, 5, 6, 12, false, false, false, "UNREGISTERED", "UNREGISTERED",
     "UNREGISTERED", "UNUSED", 0},
    {"mixed_signs_wide_result", 1, 6, 5, 20, true, false, false, "UNREGISTERED", "UNREGISTERED", "CLOCK0", "NONE",
     1},
    {"signed_narrow_result", 2, 8, 8, 10, true, true, false, "CLOCK0", "UNREGISTERED", "CLOCK0", "ACLR0", 2},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const CONFIG &c, std::ostream *os) { *os << c.name; }

std::unique_ptr<TZL_MRVMULT_ADD> make(const CONFIG &c)
{
    auto gen = std::make_unique<TZL_MRVMULT_ADD>(nullptr, nullptr, 0);
    gen->NUMBER_OF_MULTIPLIERS = c.multipliers;
    gen->WIDTH_A = c.wa;
    gen->WIDTH_B = c.wb;
    gen->WIDTH_RESULT = c.wr;
    gen->REPRESENTATION_A = c.signed_a ? "SIGNED" : "UNSIGNED";
    gen->REPRESENTATION_B = c.signed_b ? "SIGNED" : "UNSIGNED";
    // With one multiplier this has no effect, as the sum level then passes the first product
    // through unchanged.
    gen->MULTIPLIER1_DIRECTION = c.subtract ? "SUB" : "ADD";
    for (NBL_PARAMETER_STRING *p : {&gen->INPUT_REGISTER_A0, &gen->INPUT_REGISTER_A1, &gen->INPUT_REGISTER_B0,
                                    &gen->INPUT_REGISTER_B1})
        *p = c.input_reg;
    gen->MULTIPLIER_REGISTER0 = c.multiplier_reg;
    gen->MULTIPLIER_REGISTER1 = c.multiplier_reg;
    gen->OUTPUT_REGISTER = c.output_reg;
    for (NBL_PARAMETER_STRING *p : {&gen->INPUT_ACLR_A0, &gen->INPUT_ACLR_A1, &gen->INPUT_ACLR_B0, &gen->INPUT_ACLR_B1,
                                    &gen->MULTIPLIER_ACLR0, &gen->MULTIPLIER_ACLR1, &gen->OUTPUT_ACLR})
        *p = c.clear;
    return gen;
}

// Reads w bits from bit lo upwards as a number, most significant bit first. For a signed field
// whose top bit is set, 2 to the power w is taken off: the 7 bits 1111110 read as 126, and 126 -
// 128 gives -2.
i128 field(const Bits &b, int lo, int w, bool with_sign)
{
    i128 v = 0;
    for (int i = w - 1; i >= 0; --i)
        v = v * 2 + (b.bit(static_cast<unsigned>(lo + i)) ? 1 : 0);
    if (with_sign && b.bit(static_cast<unsigned>(lo + w - 1)))
        v -= i128(1) << w;
    return v;
}

hdl_testing::OperatorTest operator_test(const CONFIG &c, const std::string &top)
{
    hdl_testing::OperatorTest t;
    unsigned wa = static_cast<unsigned>(c.wa * c.multipliers), wb = static_cast<unsigned>(c.wb * c.multipliers);
    t.design.top = top;
    // Each data port packs the operands of both multipliers, operand i starting at bit i times its
    // width, so the port is as wide as all of them together.
    t.design.inputs = {Port::vec("dataa", wa), Port::vec("datab", wb)};
    t.design.outputs = {Port::vec("result", static_cast<unsigned>(c.wr))};
    t.design.clock = "clock0";
    t.design.latency = static_cast<unsigned>(c.latency);
    // The enable stays high and both clears low for the whole run, so the simulation exercises the
    // data path and its latency, not the clearing or holding of registers.
    t.design.held = {{Port::bit("ena0"), Bits(1, 1)}, {Port::bit("aclr3"), Bits(1, 0)}, {Port::bit("aclr0"), Bits(1, 0)}};
    t.model = [c](const std::vector<Bits> &in) {
        i128 sum = 0;
        for (int i = 0; i < c.multipliers; ++i) {
            i128 p = field(in[0], i * c.wa, c.wa, c.signed_a) * field(in[1], i * c.wb, c.wb, c.signed_b);
            sum += i == 1 && c.subtract ? -p : p;
        }
        Bits out(static_cast<unsigned>(c.wr));
        // The conversion to unsigned makes a negative sum wrap as in two's complement, and only
        // the low wr bits are kept: a sum of -1 in 10 bits becomes 1023.
        for (int i = 0; i < c.wr; ++i)
            out.set_bit(static_cast<unsigned>(i), static_cast<bool>((static_cast<unsigned __int128>(sum) >> i) & 1));
        return std::vector<Bits>{out};
    };
    Bits ones_a(wa), ones_b(wb);
    for (unsigned i = 0; i < wa; ++i)
        ones_a.set_bit(i, true);
    for (unsigned i = 0; i < wb; ++i)
        ones_b.set_bit(i, true);
    // All ones is the largest unsigned operand but -1 when signed, so the first case tests both
    // the widest product and the sign extension.
    t.corner_cases = {{ones_a, ones_b}, {Bits(wa), ones_b}, {ones_a, Bits(wb, 1)}};
    t.random_vectors = 200;
    return t;
}

// Only clock0 is in this list; the bad configuration that selects CLOCK2 depends on clock2 being
// left out.
const std::vector<std::string> PORTS = {"dataa", "datab", "result", "clock0", "ena0", "aclr0", "aclr3"};

class MrvmultAddHdl : public GeneratorRowTest<CONFIG> {};

// The module in file (named after it) simulated against the sum of
// products; Verilog is also linted.
void check_language(const CONFIG &c, const std::string &file)
{
    // The file extension alone selects the simulator here, so the names passed in must end in .v
    // or .vhd.
    bool vhdl = file.find(".vhd") != std::string::npos;
    hdl_testing::ScratchDir dir;
    auto gen = make(c);
    std::string text = generate_top(*gen, dir, file, "", PORTS);
    // This assertion returns from the helper only, which is enough because the calling tests do
    // nothing after it.
    ASSERT_EQ(gen->generator_result(), 0) << text;
    auto result = vhdl ? hdl_testing::check_vhdl(operator_test(c, "mra"), {dir.file(file)}, dir.path())
                       : hdl_testing::check_verilog(operator_test(c, "mra"), {dir.file(file)}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
    if (vhdl)
        return;
    auto linted = hdl_testing::lint_verilog({dir.file(file)}, {}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(linted);
    EXPECT_TRUE(linted.ok && linted.warnings.empty()) << linted.output;
}

TEST_P(MrvmultAddHdl, VerilogGivesTheSumOfProductsAtItsLatencyAndLintsClean) { check_language(GetParam(), "mra.v"); }

TEST_P(MrvmultAddHdl, VhdlGivesTheSumOfProductsAtItsLatency) { check_language(GetParam(), "mra.vhd"); }

INSTANTIATE_TEST_SUITE_P(Configs, MrvmultAddHdl, ::testing::ValuesIn(CONFIGS), RowName());

// MHDL is checked by its text, not simulated. The expected lines follow from row 2: the full width
// is 9 + 7 + 1 = 17, hence [16..0]; the second A operand lies in dataa[17..9]; and bit 6 is the
// sign of a 7-bit B operand.
TEST(MrvmultAddMhdl, WritesTheExtendedOperandsTheProductsAndTheirRegisters)
{
    hdl_testing::ScratchDir dir;
    auto gen = make(CONFIGS[2]);  // two signed multipliers, the difference
    std::string text = generate_top(*gen, dir, "mra.tdf", "", PORTS);
    ASSERT_EQ(gen->generator_result(), 0) << text;
    for (const char *line : {"mra_a1_d[] = dataa[17..9];", "mra_p1[16..0]\t:\tDFFE;",
                             "mra_xb0[] = (mra_b0[6].q, mra_b0[6].q, ", "mra_p1_d[] = mra_xa1[] * mra_xb1[];",
                             "mra_s_d[] = mra_p0[].q - mra_p1[].q;", "mra_s[].clrn = !aclr0;",
                             "result[] = mra_s[16..0].q;"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("module"), std::string::npos) << text;
    // The error count and the language are static and outlive the generator, so they are put back
    // for the tests that follow.
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;
}

// A register stage on a clock that is not connected, or a configuration
// out of range, is an error and no module.
TEST(MrvmultAddParameters, BadConfigurationsAreErrors)
{
    struct BAD {
        const char *text;
        const char *message;
    } cases[] = {
        {"WIDTH_A=0,WIDTH_B=4,WIDTH_RESULT=8", "Value of WIDTH_A parameter must be from 1 to 1024"},
        {"WIDTH_A=4,WIDTH_B=4,WIDTH_RESULT=8,NUMBER_OF_MULTIPLIERS=3",
         "Value of NUMBER_OF_MULTIPLIERS parameter must be 1 or 2"},
        {"WIDTH_A=4,WIDTH_B=4,WIDTH_RESULT=8,OUTPUT_REGISTER=CLOCK2",
         "The clock2 port must be connected to register mra_s"},
    };
    // A fresh generator per case keeps messages apart, and only the first message is compared. In
    // the last case the input and multiplier registers stay on their default CLOCK0, which is
    // connected, so mra_s is the first register to fail.
    for (const BAD &bad : cases) {
        hdl_testing::ScratchDir dir;
        TZL_MRVMULT_ADD gen;
        std::string text = generate_top(gen, dir, "mra.v", bad.text, PORTS);
        EXPECT_EQ(gen.generator_result(), 1) << bad.text;
        std::vector<std::string> messages = messages_of(gen);
        ASSERT_FALSE(messages.empty()) << bad.text;
        EXPECT_NE(messages[0].find(bad.message), std::string::npos) << messages[0];
        NBL_MSG_HANDLER::reset_error_count();
    }
    NBL_ELEMENT::m_language = 0;
}

TEST(MrvmultAddVersion, EntersItsStampAndTheFrameworkOnce)
{
    NBL_VERSION_MAP versions;
    TZL_MRVMULT_ADD gen;
    gen.get_version(versions);
    EXPECT_EQ(versions["tzl_mrvmult_add"], TZL_MRVMULT_ADD_BUILD_STAMP);
    EXPECT_EQ(versions["tzl_nbl"], TZL_NBL_BUILD_STAMP);
    // Two entries exactly: the version call must add no library beyond itself and the framework.
    EXPECT_EQ(versions.size(), 2u);
    EXPECT_EQ(gen.get_name(), "mrvmult_add");
}

}  // namespace
