// The Verilog floating-point multipliers in Icarus against the shared
// models for every setting, with the same stimulus through the VHDL twins
// in GHDL: the single-precision cores and their output forms, the
// dot-product multiplier of IEEE operands, the double multiplier.
#include <cstdint>
#include <string>
#include <vector>

#include "mul_models.h"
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

// The cores with their fixed position or post-normalising window, and the
// wrapper in its four output forms over either core, both widths.
TEST(MrvfpcLibVerilogFloatMultipliers, SingleMultipliersForEverySetting)
{
    struct Case {
        const char *module;
        int form;  // 0 XFloat, 1 multiplier, 2 divider, 3 IEEE
        int outputscale;
    };
    const Case cases[] = {{"nfx_mulfp3236", 0, 0},   {"nfx_mulfppn3236", 0, 1}, {"nfx_mulfp1x", 0, 0},
                          {"nfx_mulfp1x", 1, 0},     {"nfx_mulfp1x", 2, 0},     {"nfx_mulfp1x", 3, 0},
                          {"nfx_mulfp1x", 0, 1},     {"nfx_mulfp1x", 1, 1},     {"nfx_mulfp1x", 2, 1},
                          {"nfx_mulfp1x", 3, 1}};
    int turn = 0;
    mrvfpc_lib_testing::TwinChecks checks;
    for (const Case &c : cases)
        for (int mantissa : {32, 36}) {
            // Both multipliers of the mantissas, in turn.
            const int synthesize = (turn++ / 2) % 2;
            const bool core = std::string(c.module) != "nfx_mulfp1x";
            Settings settings = {{"mantissa", mantissa}, {"synthesize", synthesize}};
            if (!core)
                settings.insert(settings.begin(), {{"ieeeoutput", c.form == 3},
                                                   {"xoutput", c.form == 0},
                                                   {"multoutput", c.form == 1},
                                                   {"divoutput", c.form == 2}});
            if (!core)
                settings.push_back({"outputscale", c.outputscale});
            const unsigned w = unsigned(mantissa);
            const unsigned out_width = c.form == 3 ? 32 : w + 10;
            hdl_testing::OperatorTest t;
            t.design.inputs = mrvfpc_lib_testing::operand_inputs(w + 10);
            t.design.outputs = number_outputs(out_width);
            t.design.latency = unsigned(3 + c.outputscale + (c.form == 1 || c.form == 2) + 2 * (c.form == 3));
            t.model = [c, w, core](const std::vector<Bits> &in) {
                const Internal a = from_ports({in[0], in[1], in[2], in[3]}, w, 10);
                const Internal b = from_ports({in[4], in[5], in[6], in[7]}, w, 10);
                // Only the wrapper takes a cancelled mantissa as a zero.
                if (core)
                    return with_flags(c.outputscale ? model::mulfppn3236(a, b) : model::mulfp3236(a, b));
                if (c.form == 3)
                    return std::vector<Bits>{Bits(32, model::mulfp1x_ieee(a, b, c.outputscale)), Bits(1, 0),
                                             Bits(1, 0), Bits(1, 0)};
                return with_flags(model::mulfp1x(a, b, c.form, c.outputscale));
            };
            t.corner_cases = mrvfpc_lib_testing::single_multiplier_corners(w, c.form == 0);
            t.random_vectors = 60;
            t.seed = 131 + unsigned(c.form) + w;
            checks.add(c.module, settings, t, cleared_number(out_width));
        }
    checks.run();
}

TEST(MrvfpcLibVerilogFloatMultipliers, DotProductMultiplierForEveryDeviceAndOptimization)
{
    int turn = 0;
    mrvfpc_lib_testing::TwinChecks checks;
    for (int device : {0, 1, 2})
        for (int optimization : {1, 2, 3}) {
            const int mantissa = turn % 2 ? 36 : 32;
            // The primitive or the behavioural signed multiplier below device 2.
            const int synthesize = device == 2 || turn % 3 != 1;
            ++turn;
            const unsigned w = unsigned(mantissa);
            hdl_testing::OperatorTest t;
            t.design.inputs = {Port::vec("aa", 32), Port::vec("bb", 32)};
            t.design.outputs = number_outputs(w + 10);
            t.design.latency = unsigned(4 - (device == 2) - (optimization == 3));
            t.model = [w, optimization](const std::vector<Bits> &in) {
                return with_flags(model::mulfp1_dot(std::uint32_t(in[0].to_u64()), std::uint32_t(in[1].to_u64()), w,
                                                    optimization));
            };
            t.corner_cases = mrvfpc_lib_testing::dot_multiplier_corners();
            t.random_vectors = 60;
            t.seed = 151 + unsigned(device);
            checks.add("nfx_mulfp1_dot",
                       {{"mantissa", mantissa}, {"device", device}, {"optimization", optimization},
                        {"synthesize", synthesize}},
                       t, cleared_number(w + 10));
        }
    checks.run();
}

// The double multiplier in its three output forms, with and without
// rounding, on both device classes, every mantissa multiplier.
TEST(MrvfpcLibVerilogFloatMultipliers, DoubleMultiplierForEverySetting)
{
    struct Case {
        int form;  // 0 YDouble, 1 multiplier format, 2 IEEE
        int roundconvert, doublespeed, outputpipe, doubleaccuracy, device, synthesize;
    };
    const Case cases[] = {
        {0, 0, 1, 0, 1, 0, 1}, {0, 0, 0, 1, 1, 1, 1}, {0, 1, 0, 0, 0, 0, 1}, {0, 1, 1, 1, 0, 1, 0},
        {0, 1, 1, 0, 1, 1, 1}, {1, 0, 1, 0, 1, 0, 1}, {1, 1, 0, 1, 0, 1, 0}, {1, 0, 1, 0, 0, 1, 1},
        {2, 0, 1, 0, 1, 1, 1}, {2, 1, 0, 0, 1, 0, 1}, {2, 1, 1, 1, 0, 1, 1}, {2, 1, 1, 0, 1, 0, 0},
        {2, 0, 0, 1, 0, 0, 1}, {2, 1, 1, 0, 1, 0, 1},
    };
    mrvfpc_lib_testing::TwinChecks checks;
    for (const Case &c : cases) {
        const unsigned out_width = c.form == 0 ? 77 : c.form == 1 ? 67 : 64;
        // The nine-multiplier form loses a carry; every other multiplier is exact.
        const bool nine = c.synthesize && c.device == 0 && c.doubleaccuracy;
        const unsigned lm = unsigned(6 - 2 * c.device);
        unsigned latency = lm + 1;
        if (c.form == 2)
            latency = lm + 1 + unsigned(c.roundconvert * (1 + c.doublespeed));
        else if (c.form == 0)
            latency = c.roundconvert ? lm + 1 + unsigned(c.doublespeed) : lm + unsigned(c.outputpipe);
        hdl_testing::OperatorTest t;
        t.design.inputs = mrvfpc_lib_testing::operand_inputs(67);
        t.design.outputs = number_outputs(out_width);
        t.design.latency = latency;
        t.model = [c, nine](const std::vector<Bits> &in) {
            const Internal a = from_ports({in[0], in[1], in[2], in[3]}, 54, 13);
            const Internal b = from_ports({in[4], in[5], in[6], in[7]}, 54, 13);
            if (c.form == 2)
                return std::vector<Bits>{Bits(64, model::mulfp2x_ieee(a, b, c.roundconvert, nine)), Bits(1, 0),
                                         Bits(1, 0), Bits(1, 0)};
            return with_flags(model::mulfp2x(a, b, c.form, c.roundconvert, nine));
        };
        t.corner_cases = mrvfpc_lib_testing::double_multiplier_corners();
        // A product whose fraction and round bit are all ones: the rounding
        // carries into the exponent.
        std::vector<Bits> full = with_flags(model::cast_dtoy(0x3ff91b752265b1f5ull, 0, 1));
        for (const Bits &v : with_flags(model::cast_dtoy(0x3ff4647b9ca9550bull, 0, 1)))
            full.push_back(v);
        t.corner_cases.push_back(full);
        t.random_vectors = 60;
        t.seed = 171 + unsigned(c.form);
        checks.add("nfx_mulfp2x",
                   {{"ieeeoutput", c.form == 2},
                    {"xoutput", c.form == 0},
                    {"multoutput", c.form == 1},
                    {"roundconvert", c.roundconvert},
                    {"roundnormalize", c.roundconvert ^ c.outputpipe},
                    {"doublespeed", c.doublespeed},
                    {"outputpipe", c.outputpipe},
                    {"doubleaccuracy", c.doubleaccuracy},
                    {"device", c.device},
                    {"synthesize", c.synthesize}},
                   t, cleared_number(out_width));
    }
    checks.run();
}

// The flag and rounding rules that the simulations follow, on the shared
// models: zero, infinity and NaN; half up at the IEEE output; the carry of
// rounding into the exponent; exponent overflow and underflow.
TEST(MrvfpcLibVerilogFloatMultipliers, FlagAndRoundingRules)
{
    // The dot-product multiplier: zero times infinity is invalid, infinity
    // times a number or an infinity saturates, and a NaN is a NaN whatever
    // fraction bit it sets.
    const std::uint32_t one = 0x3f800000, inf = 0x7f800000, zero = 0, low_nan = 0x7f800001;
    for (int optimization : {1, 2, 3}) {
        SCOPED_TRACE(optimization);
        EXPECT_TRUE(model::mulfp1_dot(zero, inf, 32, optimization).flags.nan);
        EXPECT_TRUE(model::mulfp1_dot(inf, one, 32, optimization).flags.sat);
        EXPECT_TRUE(model::mulfp1_dot(zero, one, 32, optimization).flags.zip);
        EXPECT_TRUE(model::mulfp1_dot(low_nan, one, 32, optimization).flags.nan);
        EXPECT_FALSE(model::mulfp1_dot(low_nan, one, 32, optimization).flags.sat);
        const Internal both = model::mulfp1_dot(inf, inf, 32, optimization);
        EXPECT_TRUE(both.flags.sat);
        EXPECT_FALSE(both.flags.nan);
        EXPECT_EQ(model::cast_xtof(model::normfp1x(both, 1, 1, 0)) & 0x7fffffffu, 0x7f800000u) << optimization;
        // A product past the float's range saturates, one below its normal
        // numbers is a zero: 2^128 and 2^-127 are out, 2^127 and 1.125 x
        // 2^-126 (a product of 2 or more) in.
        const auto flags = [optimization](std::uint32_t a, std::uint32_t b) {
            const model::Flags f = model::mulfp1_dot(a, b, 36, optimization).flags;
            return std::vector<bool>{f.sat, f.zip, f.nan};
        };
        EXPECT_EQ(flags(0x5f800000, 0x5f800000), (std::vector<bool>{true, false, false}));
        EXPECT_EQ(flags(0xdf400000, 0x5fc00000), (std::vector<bool>{true, false, false}));
        EXPECT_EQ(flags(0x5f800000, 0x5f000000), (std::vector<bool>{false, false, false}));
        EXPECT_EQ(flags(0x20000000, 0x1f800000), (std::vector<bool>{false, true, false}));
        EXPECT_EQ(flags(0x1fc00000, 0xa0200000), (std::vector<bool>{false, true, false}));
        EXPECT_EQ(flags(0x1fc00000, 0x20400000), (std::vector<bool>{false, false, false}));
    }
    // IEEE single output: 1.5 x (1 + 3 x 2^-23) lies halfway above an even
    // fraction and rounds up in magnitude, either sign.
    const Internal a = model::cast_ftox(0x3fc00000, 1, 1, 32), b = model::cast_ftox(0x3f800003, 1, 1, 32);
    EXPECT_EQ(model::mulfp1x_ieee(a, b), 0x3fc00005u);
    const Internal na = model::cast_ftox(0xbfc00000, 1, 1, 32);
    EXPECT_EQ(model::mulfp1x_ieee(na, b), 0xbfc00005u);
    // A zip operand gives a signed zero; the sat flag all ones; a NaN
    // exponent and fraction all ones.
    EXPECT_EQ(model::mulfp1x_ieee(na, model::cast_ftox(0, 1, 1, 32)), 0x80000000u);
    EXPECT_EQ(model::mulfp1x_ieee(a, model::cast_ftox(inf, 1, 1, 32)), 0x7f800000u);
    EXPECT_EQ(model::mulfp1x_ieee(a, model::cast_ftox(0x7fc00000, 1, 1, 32)), 0x7fffffffu);
    // Exponent overflow and underflow of the double multiplier.
    const Internal big = model::cast_dtoy(0x7fe0000000000000ull, 0, 1), tiny = model::cast_dtoy(0x0010000000000000ull, 0, 1);
    EXPECT_EQ(model::mulfp2x_ieee(big, big, 1, false), 0x7ff0000000000000ull);
    EXPECT_EQ(model::mulfp2x_ieee(tiny, tiny, 1, false), 0u);
    // A product just below 2 whose fraction and round bit are all ones: the
    // rounding carries into the exponent; truncation keeps the fraction.
    const Internal x = model::cast_dtoy(0x3ff91b752265b1f5ull, 0, 1), y = model::cast_dtoy(0x3ff4647b9ca9550bull, 0, 1);
    EXPECT_EQ(model::mulfp2x_ieee(x, y, 1, false), 0x4000000000000000ull);
    EXPECT_EQ(model::mulfp2x_ieee(x, y, 0, false), 0x3fffffffffffffffull);
}

}  // namespace
