/*
 * Checks the multiplier generator in three ways: its Verilog and VHDL text is simulated against a
 * 128-bit software product, its MHDL text is searched for expected lines, and its own simulation
 * model is run on small operands. A row of the configuration table feeds the generator setup, the
 * list of connected ports and the expected behaviour, so these helpers must treat pipeline and
 * controls alike. Further tests cover refused parameters and version entries.
 */
#include <climits>
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "hdl_testing.h"
#include "mlib_integer.h"
#include "nbl_simulator.h"
#include "tzl_lpm_mult.h"

using hdl_testing::Bits;
using hdl_testing::Port;

namespace {

using u128 = unsigned __int128;

// Operand widths must lie between 1 and 64, because operands pass through 64-bit integers; wp may
// be larger, as in the 106-bit row.
struct CONFIG {
    const char *name;
    int wa, wb, wp;
    bool is_signed;
    int pipeline;
    bool use_controls;  // clken and aclr connected (pipelined only)
};

// Sets all bits from w upwards when the operand is signed and its top bit is 1. The signed 4-bit
// value 15 thus becomes all ones, which is -1 modulo 2 to the 128, and one unsigned multiplication
// then serves both representations.
u128 extend(std::uint64_t v, int w, bool is_signed)
{
    u128 x = v;
    if (is_signed && ((v >> (w - 1)) & 1))
        x |= ~u128(0) << w;
    return x;
}

// Goes bit by bit because a product can exceed 64 bits, more than one integer argument could
// carry.
Bits to_bits(u128 v, int w)
{
    Bits b(static_cast<unsigned>(w));
    for (int i = 0; i < w; ++i)
        b.set_bit(static_cast<unsigned>(i), static_cast<bool>((v >> i) & 1));
    return b;
}

// Representation and pipeline are set only when they differ from unsigned and combinational, so
// the other rows also test the generator's defaults.
std::unique_ptr<TZL_LPM_MULT> make_mult(const CONFIG &c)
{
    auto gen = std::make_unique<TZL_LPM_MULT>(nullptr, nullptr, 0);
    gen->LPM_WIDTHA = c.wa;
    gen->LPM_WIDTHB = c.wb;
    gen->LPM_WIDTHP = c.wp;
    if (c.is_signed)
        gen->LPM_REPRESENTATION = "SIGNED";
    if (c.pipeline > 0)
        gen->LPM_PIPELINE = c.pipeline;
    return gen;
}

// The clock is connected for each pipelined row, since the generator refuses a pipeline without
// it.
std::vector<std::string> used_ports(const CONFIG &c)
{
    std::vector<std::string> ports = {"dataa", "datab", "result"};
    if (c.pipeline > 0) {
        ports.push_back("clock");
        if (c.use_controls) {
            ports.push_back("clken");
            ports.push_back("aclr");
        }
    }
    return ports;
}

// Describes the expected design. The order of the inputs matters: the model reads dataa as in[0]
// and datab as in[1].
hdl_testing::OperatorTest operator_test(const CONFIG &c, const std::string &top)
{
    hdl_testing::OperatorTest t;
    t.design.top = top;
    t.design.inputs = {Port::vec("dataa", c.wa), Port::vec("datab", c.wb)};
    t.design.outputs = {Port::vec("result", c.wp)};
    if (c.pipeline > 0) {
        t.design.clock = "clock";
        t.design.latency = static_cast<unsigned>(c.pipeline);
        if (c.use_controls) {
            // Holding clken at 1 and aclr at 0 lets each clock edge move the pipeline on, so the
            // latency equals the number of stages.
            t.design.held.push_back({Port::bit("clken"), Bits(1, 1)});
            t.design.held.push_back({Port::bit("aclr"), Bits(1, 0)});
        }
    }
    t.model = [c](const std::vector<Bits> &in) {
        // The product in the full width; a narrower result is its top bits.
        u128 p = extend(in[0].to_u64(), c.wa, c.is_signed) * extend(in[1].to_u64(), c.wb, c.is_signed);
        // The full width is the sum of the operand widths or wp, whichever is larger. 9 by 7 bits
        // into 10 gives 16, and the low 6 bits are shifted out; 5 by 5 into 14 gives 14, and
        // nothing is dropped.
        int full = c.wa + c.wb > c.wp ? c.wa + c.wb : c.wp;
        // Shifting a 128-bit value by 128 is undefined, so the mask is skipped at that width,
        // where there is nothing to cut anyway.
        if (full < 128)
            p &= (u128(1) << full) - 1;
        return std::vector<Bits>{to_bits(p >> (full - c.wp), c.wp)};
    };
    // Pairs four extreme values of each operand, 16 vectors in all. Read as signed they are 0, -1,
    // the most negative and the most positive value.
    for (int wa_case = 0; wa_case < 4; ++wa_case)
        for (int wb_case = 0; wb_case < 4; ++wb_case) {
            auto corner = [](int w, int k) {
                // A shift by 64 would be undefined, so full-width operands take the all-ones value
                // directly. For w = 1 the four values collapse to 0 and 1, which only repeats
                // vectors.
                std::uint64_t ones = w == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << w) - 1;
                std::uint64_t top_bit = std::uint64_t(1) << (w - 1);
                const std::uint64_t values[] = {0, ones, top_bit, top_bit - 1};
                return Bits(static_cast<unsigned>(w), values[k]);
            };
            t.corner_cases.push_back({corner(c.wa, wa_case), corner(c.wb, wb_case)});
        }
    t.random_vectors = 200;
    return t;
}

// Beyond plain products, the rows cover results narrower and wider than the operand sum, one-bit
// operands and results, and pipelines with and without controls.
const CONFIG CONFIGS[] = {
    {"unsigned_8x8", 8, 8, 16, false, 0, false},
    {"signed_7x5", 7, 5, 12, true, 0, false},
    {"signed_one_bit_operand", 1, 6, 7, true, 0, false},
    {"unsigned_narrow_product", 8, 6, 9, false, 0, false},
    {"signed_narrow_product", 9, 7, 10, true, 2, true},
    {"signed_one_bit_product", 5, 4, 1, true, 0, false},
    {"signed_wide_product", 5, 5, 14, true, 0, false},
    {"pipelined_signed", 9, 10, 19, true, 3, true},
    {"pipelined_unsigned_no_controls", 6, 4, 10, false, 1, false},
    {"wide_signed", 36, 36, 72, true, 2, true},
    // The significand product of a double-precision multiplier.
    {"unsigned_53x53", 53, 53, 106, false, 5, true},
    // Unequal widths: the remainder multiplier of a double-precision
    // reciprocal-table divider.
    {"unsigned_63x17", 63, 17, 80, false, 3, true},
};

class LpmMultHdl : public GeneratorRowTest<CONFIG> {};

TEST_P(LpmMultHdl, VerilogGivesTheProductAtItsLatencyAndLintsClean)
{
    const CONFIG &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = make_mult(c);
    std::string text = generate_top(*gen, dir, "mult.v", "", used_ports(c));
    ASSERT_EQ(gen->generator_result(), 0) << text;
    std::string top = word_after(text, "module");
    check_verilog_design(operator_test(c, top), {dir.file("mult.v")}, dir, text, {dir.file("mult.v")});
}

TEST_P(LpmMultHdl, VhdlGivesTheProductAtItsLatency)
{
    const CONFIG &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = make_mult(c);
    std::string text = generate_top(*gen, dir, "mult.vhd", "", used_ports(c));
    ASSERT_EQ(gen->generator_result(), 0) << text;
    std::string top = word_after(text, "ENTITY");
    check_vhdl_design(operator_test(c, top), {dir.file("mult.vhd")}, dir, text);
}

INSTANTIATE_TEST_SUITE_P(Configs, LpmMultHdl, ::testing::ValuesIn(CONFIGS), RowName());

// Compares text only. 4 and 3 bits give a full width of 7, so the signed dataa needs three copies
// of its top bit in front, and two stages mean that the second loads from the first.
TEST(LpmMultMhdl, WritesTheProductAndItsPipeline)
{
    hdl_testing::ScratchDir dir;
    auto gen = make_mult({"mhdl", 4, 3, 7, true, 2, true});
    std::string text = generate_top(*gen, dir, "mult.tdf", "", used_ports({"mhdl", 4, 3, 7, true, 2, true}));
    ASSERT_EQ(gen->generator_result(), 0) << text;
    EXPECT_NE(text.find("mult_a[] = (dataa[3], dataa[3], dataa[3], dataa[]);"), std::string::npos) << text;
    EXPECT_NE(text.find("mult_full[] = mult_a[] * mult_b[];"), std::string::npos) << text;
    EXPECT_NE(text.find("mult_pipe1[].d = mult_pipe0[].q;"), std::string::npos) << text;
    NBL_ELEMENT::m_language = 0;
}

// The product is given as the raw bits of the result, so a negative value appears in two's
// complement of wp bits: -56 in 8 bits is 0xC8.
struct MODEL_CASE {
    bool is_signed;
    unsigned a, b;  // 4 bits each
    int wp;
    unsigned product;
};

const MODEL_CASE MODEL_CASES[] = {
    {false, 15, 15, 8, 225},
    {true, 15, 15, 8, 1},     // -1 * -1
    {true, 8, 7, 8, 0xC8},    // -8 * 7 = -56
    {true, 8, 8, 8, 64},      // -8 * -8
    {false, 15, 15, 4, 0xE},  // top bits of 0xE1 kept
    {true, 8, 7, 4, 0xC},     // top bits of -56 = 0xC8
    {true, 15, 1, 10, 0x3FF}, // -1 sign-extended into a wider product
};

TEST(LpmMultModel, SettlesToTheProduct)
{
    for (const MODEL_CASE &c : MODEL_CASES) {
        TZL_LPM_MULT gen;
        gen.LPM_WIDTHA = 4;
        gen.LPM_WIDTHB = 4;
        gen.LPM_WIDTHP = c.wp;
        if (c.is_signed)
            gen.LPM_REPRESENTATION = "SIGNED";
        // The ports have to be marked as used by hand, because no text is generated here and the
        // model takes an unused operand as zero.
        for (const char *p : {"dataa", "datab", "result"})
            gen.set_port_to_used(p);
        gen.made_port_connection("result");
        NBL_SIMULATOR sim(&gen, nullptr);
        sim.set_port_value("dataa", MLIB_UINTEGER(c.a, 4));
        sim.set_port_value("datab", MLIB_UINTEGER(c.b, 4));
        EXPECT_TRUE(gen.evaluate_model(&sim));
        EXPECT_EQ(sim.get_port_value("result").uint(), c.product) << c.a << " * " << c.b;
    }
}

// Widths and pipeline outside their ranges end with an error, not with a
// huge module text.
TEST(LpmMultParameters, OutOfRangeValuesAreErrors)
{
    struct BAD {
        const char *parameter;
        int value;
        const char *message;
    };
    const BAD cases[] = {
        {"LPM_WIDTHA", INT_MAX, "Value of LPM_WIDTHA parameter must be from 1 to 1024"},
        {"LPM_WIDTHB", 0, "Value of LPM_WIDTHB parameter must be from 1 to 1024"},
        {"LPM_WIDTHP", -1, "Value of LPM_WIDTHP parameter must be from 1 to 1024"},
        {"LPM_PIPELINE", INT_MAX, "Value of LPM_PIPELINE parameter must not exceed 64"},
    };
    for (const BAD &bad : cases) {
        hdl_testing::ScratchDir dir;
        auto gen = make_mult({"bad", 4, 4, 8, false, 0, false});
        // Starts from a valid setup and spoils one parameter by name, so the message found belongs
        // to that parameter alone.
        gen->parameter_integer(bad.parameter) = bad.value;
        generate_top(*gen, dir, "bad.v", "", {"dataa", "datab", "result", "clock"});
        EXPECT_EQ(gen->generator_result(), 1) << bad.parameter << "=" << bad.value;
        EXPECT_TRUE(has_message_with(*gen, bad.message)) << bad.message;
        // Clears the count inside the loop so that one refused case does not carry its error into
        // the next.
        NBL_MSG_HANDLER::reset_error_count();
    }
}

TEST(LpmMultVersion, EntersItsStampAndTheFrameworkOnce)
{
    NBL_VERSION_MAP versions;
    TZL_LPM_MULT gen;
    gen.get_version(versions);
    EXPECT_EQ(versions["tzl_lpm_mult"], TZL_LPM_MULT_BUILD_STAMP);
    EXPECT_EQ(versions["tzl_nbl"], TZL_NBL_BUILD_STAMP);
    // Reading an absent key would have added it, so the stamps are compared first; a size of 2
    // then shows that nothing else was entered.
    EXPECT_EQ(versions.size(), 2u);
}

}  // namespace
