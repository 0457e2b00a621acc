// The Verilog floating-point normalisers and adders in Icarus against the
// shared models for their settings, with the same stimulus through the
// VHDL twins in GHDL where the VHDL section holds them.
#include <cstdint>
#include <string>
#include <vector>

#include "core_stimulus.h"
#include "vlg_check.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
using mrvfpc_lib_testing::check_twins;
using mrvfpc_lib_testing::from_ports;
using mrvfpc_lib_testing::Settings;
using mrvfpc_lib_testing::with_flags;
namespace model = mrvfpc_lib_model;
using model::Internal;

using mrvfpc_lib_testing::number_outputs;
using mrvfpc_lib_testing::cleared_number;

// Every target, rounding and normaliser speed of one mantissa width, and
// the one-stage form without input normalisation (multiplier target).
void check_single_normaliser(int mantissa)
{
    mrvfpc_lib_testing::TwinChecks checks;
    for (int inputnormalize : {0, 1})
        for (int target : {0, 1, 2})
            for (int normspeed : {1, 2})
                for (int roundnormalize : {0, 1}) {
                    // Rounding acts on target 2 only; the others take one value per
                    // width.  Without input normalisation only the multiplier
                    // target is used, and speed and rounding play no part.
                    if (target != 2 && roundnormalize != (mantissa == 32 ? 1 : 0))
                        continue;
                    if (!inputnormalize && (target != 0 || normspeed != 2))
                        continue;
                    const unsigned w = unsigned(mantissa);
                    hdl_testing::OperatorTest t;
                    t.design.inputs = mrvfpc_lib_testing::internal_inputs(w + 10);
                    t.design.outputs = number_outputs(w + 10);
                    t.design.latency = unsigned(!inputnormalize ? 1
                                                : target == 0   ? 2 + normspeed
                                                : target == 1   ? 3 + normspeed
                                                                : 2 + normspeed + roundnormalize);
                    t.model = [w, inputnormalize, target, roundnormalize](const std::vector<Bits> &in) {
                        return with_flags(
                            model::normfp1x(from_ports(in, w, 10), inputnormalize, roundnormalize, target));
                    };
                    t.corner_cases = mrvfpc_lib_testing::normaliser_corners(w, false);
                    t.random_vectors = 40;
                    t.seed = 41 + unsigned(target);
                    checks.add("nfx_normfp1x",
                               {{"mantissa", mantissa},
                                {"inputnormalize", inputnormalize},
                                {"roundnormalize", roundnormalize},
                                {"normspeed", normspeed},
                                {"target", target}},
                               t, cleared_number(w + 10));
                }
    checks.run();
}

TEST(MrvfpcLibVerilogFloatNormalisers, Single32ForEveryTarget) { check_single_normaliser(32); }

TEST(MrvfpcLibVerilogFloatNormalisers, Single36ForEveryTarget) { check_single_normaliser(36); }

TEST(MrvfpcLibVerilogFloatNormalisers, DoubleForEverySetting)
{
    struct Case {
        int target, roundconvert, roundnormalize, normspeed, doublespeed, synthesize;
    };
    const Case cases[] = {
        {1, 1, 1, 3, 1, 1}, {1, 0, 0, 2, 1, 1}, {1, 1, 0, 1, 1, 0}, {1, 1, 1, 1, 0, 1}, {1, 0, 1, 2, 1, 0},
        {1, 1, 1, 2, 1, 0}, {0, 1, 1, 3, 1, 1}, {0, 0, 0, 1, 0, 1}, {0, 1, 1, 2, 0, 0}, {0, 0, 1, 3, 1, 0},
        {0, 1, 0, 1, 1, 1}, {0, 1, 1, 1, 1, 0},
    };
    mrvfpc_lib_testing::TwinChecks checks;
    for (const Case &c : cases) {
        const unsigned out_width = unsigned(67 + 10 * c.target);
        hdl_testing::OperatorTest t;
        t.design.inputs = mrvfpc_lib_testing::internal_inputs(77);
        t.design.outputs = number_outputs(out_width);
        t.design.latency = unsigned(3 + c.normspeed + c.roundconvert * c.doublespeed +
                                    c.roundnormalize * (1 + c.doublespeed));
        t.model = [c](const std::vector<Bits> &in) {
            return with_flags(model::normfp2x(from_ports(in, 64, 13), c.roundconvert, c.roundnormalize, c.target));
        };
        t.corner_cases = mrvfpc_lib_testing::normaliser_corners(64, true);
        // 53 significant bits and the round bit all one: the rounding
        // carries into the exponent.
        Internal full;
        full.mantissa_bits = 64;
        full.exponent_bits = 13;
        full.exponent = 1000;
        full.mantissa = model::mask(54) << 5;
        t.corner_cases.push_back(with_flags(full));
        t.random_vectors = 60;
        t.seed = 53 + unsigned(c.normspeed);
        checks.add("nfx_normfp2x",
                   {{"roundconvert", c.roundconvert}, {"roundnormalize", c.roundnormalize}, {"normspeed", c.normspeed},
                    {"doublespeed", c.doublespeed}, {"target", c.target}, {"synthesize", c.synthesize}},
                   t, cleared_number(out_width));
    }
    checks.run();
}

TEST(MrvfpcLibVerilogAdders, FixedPointSumsArriveAfterPipesCycles)
{
    struct Case {
        const char *module;
        unsigned width, pipes;
        int synthesize;  // dp_fxadd only
    };
    const Case cases[] = {{"nfx_addpipes", 64, 2, -1}, {"nfx_addpipes", 9, 1, -1}, {"dp_adds", 64, 1, -1},
                          {"dp_adds", 13, 3, -1},      {"dp_fxadd", 64, 2, 1},     {"dp_fxadd", 20, 3, 0},
                          {"nfx_addpipeb", 64, 2, -1}, {"nfx_addpipeb", 11, 1, -1}, {"dp_addb", 54, 2, -1}};
    mrvfpc_lib_testing::TwinChecks checks;
    for (const Case &c : cases) {
        const unsigned width = c.width;
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::vec("aa", width), Port::vec("bb", width), Port::bit("carryin")};
        t.design.outputs = {Port::vec("cc", width)};
        t.design.latency = c.pipes;
        t.model = [width](const std::vector<Bits> &in) {
            return std::vector<Bits>{Bits(width, in[0].to_u64() + in[1].to_u64() + in[2].to_u64())};
        };
        const Bits zero(width, 0), ones(width, model::mask(width)), one(width, 1), high(width, 1ull << (width - 1));
        t.corner_cases = {{zero, zero, Bits(1, 1)}, {ones, zero, Bits(1, 1)}, {ones, ones, Bits(1, 1)},
                          {high, high, Bits(1, 0)}, {ones, one, Bits(1, 0)}};
        t.random_vectors = 80;
        t.seed = width + c.pipes * 100;
        Settings settings = {{"width", int(width)}, {"pipes", int(c.pipes)}};
        if (c.synthesize >= 0)
            settings.push_back({"synthesize", c.synthesize});
        checks.add(c.module, settings, t, {zero});
    }
    checks.run();
}

std::vector<Port> adder_inputs(unsigned width)
{
    return {Port::bit("addsub"), Port::vec("aa", width), Port::bit("aasat"), Port::bit("aazip"), Port::bit("aanan"),
            Port::vec("bb", width), Port::bit("bbsat"), Port::bit("bbzip"), Port::bit("bbnan")};
}

void check_single_adder(bool dot)
{
    mrvfpc_lib_testing::TwinChecks checks;
    for (int mantissa : {32, 36})
        for (int shiftspeed : {0, 1})
            for (int outputpipe : {0, 1}) {
                const unsigned w = unsigned(mantissa);
                hdl_testing::OperatorTest t;
                t.design.inputs = adder_inputs(w + 10);
                t.design.outputs = number_outputs(w + 10);
                t.design.latency = unsigned(3 + shiftspeed + outputpipe);
                t.model = [w, dot](const std::vector<Bits> &in) {
                    const Internal a = from_ports({in[1], in[2], in[3], in[4]}, w, 10);
                    const Internal b = from_ports({in[5], in[6], in[7], in[8]}, w, 10);
                    return with_flags(model::alufp1x(a, b, in[0].bit(0), dot));
                };
                t.corner_cases = mrvfpc_lib_testing::adder_corners(w, dot);
                t.random_vectors = 40;
                t.seed = 61 + w + unsigned(shiftspeed);
                checks.add(dot ? "nfx_alufp1_dot" : "nfx_alufp1x",
                           {{"mantissa", mantissa}, {"shiftspeed", shiftspeed}, {"outputpipe", outputpipe}}, t,
                           cleared_number(w + 10));
            }
    checks.run();
}

TEST(MrvfpcLibVerilogAdders, SingleAdderForEverySetting) { check_single_adder(false); }

TEST(MrvfpcLibVerilogAdders, DotProductAdderForEverySetting) { check_single_adder(true); }

// Operand pairs at every exponent distance up to past 64, either side
// larger, added and subtracted, and the special flags.
std::vector<std::vector<Bits>> double_adder_corners()
{
    std::vector<std::vector<Bits>> corners;
    Internal a, b;
    a.mantissa_bits = b.mantissa_bits = 64;
    a.exponent_bits = b.exponent_bits = 13;
    for (unsigned distance = 0; distance <= 68; ++distance)
        for (int order = 0; order < 2; ++order)
            for (int subtract = 0; subtract < 2; ++subtract) {
                a.mantissa = (0x05a5a5a5a5a5a5a5ull ^ (distance * 0x11111111111ull)) & model::mask(62);
                b.mantissa = order ? ~0x03c3c3c3c3c3c3c3ull : 0x02f0f0f0f0f0f0f0ull;
                a.exponent = 1000;
                b.exponent = order ? 1000 + distance : 1000 - distance;
                std::vector<Bits> in = {Bits(1, std::uint64_t(subtract))};
                for (const Internal *n : {&a, &b})
                    for (const Bits &v : with_flags(*n))
                        in.push_back(v);
                corners.push_back(in);
            }
    for (int k = 0; k < 4; ++k) {
        std::vector<Bits> in = {Bits(1, 0)};
        for (int side = 0; side < 2; ++side) {
            Internal n = side ? b : a;
            n.flags.zip = k == 0 || (k == 1 && side);
            n.flags.sat = k == 2 && !side;
            n.flags.nan = k == 3 && side;
            for (const Bits &v : with_flags(n))
                in.push_back(v);
        }
        corners.push_back(in);
    }
    mrvfpc_lib_testing::add_infinity_pairs(corners, a, b, true);
    mrvfpc_lib_testing::add_double_range_pairs(corners, true);
    return corners;
}

// The VHDL section holds no double adder yet: Icarus against the model.
TEST(MrvfpcLibVerilogAdders, DoubleAdderForEverySetting)
{
    struct Case {
        int shiftspeed, doublespeed, synthesize;
    };
    mrvfpc_lib_testing::TwinChecks checks;
    for (const Case &c : {Case{0, 0, 1}, Case{1, 0, 1}, Case{0, 1, 1}, Case{1, 1, 1}, Case{1, 1, 0}}) {
        hdl_testing::OperatorTest t;
        t.design.inputs = adder_inputs(77);
        t.design.outputs = number_outputs(77);
        t.design.latency = unsigned(4 + c.shiftspeed + c.doublespeed);
        t.model = [](const std::vector<Bits> &in) {
            const Internal a = from_ports({in[1], in[2], in[3], in[4]}, 64, 13);
            const Internal b = from_ports({in[5], in[6], in[7], in[8]}, 64, 13);
            return with_flags(model::alufp2x(a, b, in[0].bit(0)));
        };
        t.corner_cases = double_adder_corners();
        t.random_vectors = 80;
        t.seed = 71 + unsigned(c.shiftspeed);
        checks.add("nfx_alufp2x",
                   {{"shiftspeed", c.shiftspeed}, {"doublespeed", c.doublespeed}, {"synthesize", c.synthesize}}, t,
                   cleared_number(77));
    }
    checks.run();
}

Internal number(std::uint64_t mantissa, unsigned mantissa_bits, std::uint32_t exponent)
{
    Internal n;
    n.mantissa = mantissa;
    n.mantissa_bits = mantissa_bits;
    n.exponent = exponent;
    n.exponent_bits = mantissa_bits == 64 ? 13 : 10;
    return n;
}

// The worked values of the normalisers and adders, on the shared models
// that the simulations of both languages follow.
TEST(MrvfpcLibVerilogModels, NormalisersAndAddersGiveTheStatedValues)
{
    // Single: zero stays zero; a leading one at the XFloat place moves to
    // bit 31 with the exponent unchanged.
    Internal out = model::normfp1x(number(0, 32, 120), 1, 1, 0);
    EXPECT_EQ(out.mantissa, 0u);
    EXPECT_EQ(out.exponent, 0u);
    out = model::normfp1x(number(1ull << 26, 32, 120), 1, 1, 0);
    EXPECT_EQ(out.mantissa, 1ull << 30);
    EXPECT_EQ(out.exponent, 120u);
    // The adder tree form rounds on the bit moved out last.
    out = model::normfp1x(number((1ull << 30) | (1ull << 3), 32, 120), 1, 1, 2);
    EXPECT_EQ(out.mantissa, (1ull << 26) + 1);
    // The divider form of a negative number: the sign over the magnitude.
    out = model::normfp1x(number(model::mask(32) & ~((3ull << 28) - 1), 32, 120), 1, 1, 1);
    EXPECT_EQ(out.mantissa, (1ull << 31) | (3ull << 29));

    // Double, multiplier form: all ones to the round bit carry into the
    // exponent.
    out = model::normfp2x(number(model::mask(54) << 5, 64, 1000), 1, 1, 0);
    EXPECT_EQ(out.mantissa, 1ull << 52);
    EXPECT_EQ(out.exponent, 1001u);
    EXPECT_EQ(model::normfp2x(number(model::mask(54) << 5, 64, 1000), 1, 0, 0).exponent, 1000u);
    // YDouble out with the defaults: a normalised number of either sign
    // comes out unchanged.
    const std::uint64_t positive = (1ull << 58) | 0x2345678abcdefull;
    for (std::uint64_t m : {positive, ~positive + 1}) {
        out = model::normfp2x(number(m, 64, 1000), 1, 1, 1);
        EXPECT_EQ(out.mantissa, m);
        EXPECT_EQ(out.exponent, 1000u);
    }

    // A subtrahend aligned away changes nothing: its negation's carry goes
    // with it.
    const Internal a32 = number(0x12345678ull, 32, 300), far32 = number(0x0fffffffull, 32, 268);
    EXPECT_EQ(model::alufp1x(a32, far32, true, false).mantissa, 0x12345678ull);
    // Just within reach, -1 shifted stays -1 and is subtracted.
    EXPECT_EQ(model::alufp1x(a32, number(0xffffffffull, 32, 269), true, false).mantissa, 0x12345679ull);
    const Internal a64 = number(0x0123456789abcdefull, 64, 4000);
    EXPECT_EQ(model::alufp2x(a64, number(0x0fffffffffffffffull, 64, 3936), true).mantissa, 0x0123456789abcdefull);
    EXPECT_EQ(model::alufp2x(a64, number(~0ull, 64, 3937), true).mantissa, 0x0123456789abcdf0ull);
    // Two negative dot-product operands: both inverted, each negation
    // exact.
    const std::uint64_t ma = 0x1234567, mb = 0x0765432;
    const Internal na = number((1ull << 31) | ma, 32, 300), nb = number((1ull << 31) | mb, 32, 300);
    EXPECT_EQ(model::alufp1x(na, nb, false, true).mantissa, (0 - (ma + mb)) & model::mask(32));
    // An infinite operand raises sat, and nan only beside an infinity of
    // the opposite sign once the operation is applied; zero needs both
    // operands.
    Internal sat = a32, zip = a32;
    sat.flags.sat = true;
    zip.flags.zip = true;
    out = model::alufp1x(sat, zip, false, false);
    EXPECT_TRUE(out.flags.sat && !out.flags.nan && !out.flags.zip);
    EXPECT_FALSE(model::alufp1x(sat, sat, false, false).flags.nan);
    EXPECT_TRUE(model::alufp1x(sat, sat, true, false).flags.nan);
    EXPECT_TRUE(model::alufp2x(zip, zip, false).flags.zip);
}

}  // namespace
