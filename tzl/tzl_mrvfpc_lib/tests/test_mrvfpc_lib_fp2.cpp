// The double-precision cores of the library file: the multiplier's IEEE
// output against the floating-point reference, the multiplier in its three
// output forms and the adder in GHDL against the model, at the latency of
// every setting.
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core_check.h"
#include "core_stimulus.h"
#include "mul_models.h"
#include "fp_reference.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
namespace fp = hdl_testing::fp;
namespace model = mrvfpc_lib_model;
using model::Internal;

// IEEE products of normal operands, rounded: to nearest with ties away
// from zero, which looks at the first dropped bit only, so the reference
// rounds the product cut below its first 62 bits.  Truncation without
// rounding takes the product toward zero.
TEST(MrvfpcLibDoubleMultiplier, IeeeProductsAgainstTheReference)
{
    std::mt19937_64 rng(29);
    std::uniform_real_distribution<double> dist(-1e10, 1e10);
    for (int trial = 0; trial < 4000; ++trial) {
        const std::uint64_t a = mrvfpc_lib_testing::word_of(dist(rng)), b = mrvfpc_lib_testing::word_of(dist(rng));
        const int roundconvert = trial % 2;
        const std::uint64_t got =
            model::mulfp2x_ieee(model::cast_dtoy(a, 0, 1), model::cast_dtoy(b, 0, 1), roundconvert, false);
        const unsigned __int128 sa = (a & model::mask(52)) | (1ull << 52), sb = (b & model::mask(52)) | (1ull << 52);
        const unsigned __int128 product = sa * sb;  // 105 or 106 bits
        const std::int64_t exponent = std::int64_t((a >> 52) & 0x7ff) + std::int64_t((b >> 52) & 0x7ff) - 2046 - 104;
        const std::int64_t cut = std::int64_t(product >> 44);
        const bool negative = ((a ^ b) >> 63) != 0;
        const fp::Value v = fp::scaled(fp::kDouble, negative ? -cut : cut, exponent + 44,
                                       roundconvert ? fp::Rounding::nearest_away : fp::Rounding::toward_zero);
        ASSERT_EQ(got, fp::pack(fp::kDouble, v.negative, std::uint64_t(v.exponent + 1023), v.fraction))
            << std::hex << a << " " << b;
    }
    // Zero, infinity, zero times infinity, NaN, underflow to a signed zero,
    // overflow, a rounding that carries into the exponent.
    struct Special {
        std::uint64_t a, b, product;
    };
    const Special specials[] = {
        {0x0000000000000000, 0x3ff0000000000000, 0x0000000000000000},
        {0x7ff0000000000000, 0x3ff0000000000000, 0x7ff0000000000000},
        {0x7ff0000000000000, 0x0000000000000000, 0x7fffffffffffffff},
        {0x7ff8000000000000, 0x3ff0000000000000, 0x7fffffffffffffff},
        {0x0010000000000000, 0x8010000000000000, 0x8000000000000000},
        {0x7fe0000000000000, 0x7fe0000000000000, 0x7ff0000000000000},
        {0x3fffffffffffffff, 0x3ff0000000000001, 0x4000000000000000},
    };
    for (const Special &s : specials) {
        const std::uint64_t got =
            model::mulfp2x_ieee(model::cast_dtoy(s.a, 0, 1), model::cast_dtoy(s.b, 0, 1), 1, false);
        EXPECT_EQ(got, s.product) << std::hex << s.a << " " << s.b;
    }
}

// The YDouble output reads as the product cut to its grid: exactly with
// roundconvert, one unit below for a negative product without it.
TEST(MrvfpcLibDoubleMultiplier, YDoubleOutputKeepsTheProduct)
{
    std::mt19937_64 rng(31);
    for (int trial = 0; trial < 2000; ++trial) {
        const std::uint64_t a = (rng() & 0x800fffffffffffffull) | 0x3ff0000000000000ull;
        const std::uint64_t b = (rng() & 0x800fffffffffffffull) | 0x4000000000000000ull;
        const int roundconvert = trial % 2;
        const Internal y = model::mulfp2x(model::cast_dtoy(a, 0, 1), model::cast_dtoy(b, 0, 1), 0, roundconvert, false);
        const model::Scaled v = model::value_of(y, model::Layout::ydouble);
        const unsigned __int128 sa = (a & model::mask(52)) | (1ull << 52), sb = (b & model::mask(52)) | (1ull << 52);
        const std::int64_t cut = std::int64_t((sa * sb) >> 46);
        const bool negative = ((a ^ b) >> 63) != 0;
        ASSERT_EQ(v.exponent, std::int64_t(1023 + 1) - 1023 - 58);
        ASSERT_EQ(v.mantissa, negative ? -cut : cut) << trial;
    }
}

struct MulCase_fp2 {
    int form;  // 0 YDouble, 1 multiplier format, 2 IEEE
    int roundconvert, doublespeed, outputpipe, doubleaccuracy, device, synthesize;
};

// The latency of the multiplier's table (roundnormalize, which the core
// accepts and ignores, varies with the other settings).
unsigned latency_of(const MulCase_fp2 &c)
{
    const unsigned lm = unsigned(6 - 2 * c.device);
    if (c.form == 1)
        return lm + 1;
    if (c.form == 2)
        return lm + 1 + unsigned(c.roundconvert * (1 + c.doublespeed));
    if (!c.roundconvert)
        return lm + unsigned(c.outputpipe);
    return lm + 1 + unsigned(c.doublespeed);
}

const MulCase_fp2 FP2_MUL_CASES[] = {
    {0, 0, 1, 0, 1, 0, 1}, {0, 0, 0, 1, 1, 1, 1}, {0, 1, 0, 0, 0, 0, 1}, {0, 1, 1, 1, 0, 1, 0},
    {0, 1, 1, 0, 1, 1, 1}, {1, 0, 1, 0, 1, 0, 1}, {1, 1, 0, 1, 0, 1, 0}, {2, 0, 1, 0, 1, 1, 1},
    {2, 1, 0, 0, 1, 0, 1}, {2, 1, 1, 1, 0, 1, 1}, {2, 1, 1, 0, 1, 0, 0}, {2, 0, 0, 1, 0, 0, 1},
};

TEST(MrvfpcLibDoubleMultiplier, MatchesTheModelAtEveryLatency)
{
    for (const MulCase_fp2 &c : FP2_MUL_CASES) {
        const std::string generics =
            "ieeeoutput=>" + std::to_string(c.form == 2) + ",xoutput=>" + std::to_string(c.form == 0) +
            ",multoutput=>" + std::to_string(c.form == 1) + ",roundconvert=>" + std::to_string(c.roundconvert) +
            ",roundnormalize=>" + std::to_string(c.roundconvert ^ c.outputpipe) +
            ",doublespeed=>" + std::to_string(c.doublespeed) + ",outputpipe=>" + std::to_string(c.outputpipe) + ",doubleaccuracy=>" + std::to_string(c.doubleaccuracy) + ",device=>" +
            std::to_string(c.device) + ",synthesize=>" + std::to_string(c.synthesize);
        SCOPED_TRACE(generics);
        const unsigned out_width = c.form == 0 ? 77 : c.form == 1 ? 67 : 64;
        // The nine-multiplier form loses a carry; every other multiplier is exact.
        const bool nine = c.synthesize && c.device == 0 && c.doubleaccuracy;
        hdl_testing::OperatorTest t;
        t.design.inputs = mrvfpc_lib_testing::operand_inputs(67);
        t.design.outputs = {Port::vec("cc", out_width)};
        t.design.outputs.insert(t.design.outputs.end(), mrvfpc_lib_testing::FLAG_OUTPUTS.begin(),
                                mrvfpc_lib_testing::FLAG_OUTPUTS.end());
        t.design.latency = latency_of(c);
        t.model = [c, nine](const std::vector<Bits> &in) {
            const Internal a = mrvfpc_lib_testing::from_ports({in[0], in[1], in[2], in[3]}, 54, 13);
            const Internal b = mrvfpc_lib_testing::from_ports({in[4], in[5], in[6], in[7]}, 54, 13);
            if (c.form == 2)
                return std::vector<Bits>{Bits(64, model::mulfp2x_ieee(a, b, c.roundconvert, nine)), Bits(1, 0),
                                         Bits(1, 0), Bits(1, 0)};
            return mrvfpc_lib_testing::with_flags(model::mulfp2x(a, b, c.form, c.roundconvert, nine));
        };
        t.corner_cases = mrvfpc_lib_testing::double_multiplier_corners();
        t.random_vectors = 60;
        t.seed = 101 + unsigned(c.form);
        mrvfpc_lib_testing::check_both_ways(t, mrvfpc_lib_testing::clocked_wrapper("nfx_mulfp2x", generics, t.design),
                                            {Bits(out_width, 0), Bits(1, 0), Bits(1, 0), Bits(1, 0)});
    }
}

// 1.0 times 1.0: YDouble with the unit bit at 59 and exponent 1023; a
// product of 2 or more keeps the exponent there (unit bit at 60) and
// raises it in the other forms.
TEST(MrvfpcLibDoubleMultiplier, UnitProducts)
{
    const Internal one = model::cast_dtoy(0x3ff0000000000000, 0, 1);
    const Internal big = model::cast_dtoy(0x3ffc000000000000, 0, 1);  // 1.75
    EXPECT_EQ(model::mulfp2x(one, one, 0, 1, false).mantissa, 1ull << 58);
    EXPECT_EQ(model::mulfp2x(one, one, 0, 1, false).exponent, 1023u);
    EXPECT_EQ(model::mulfp2x(one, one, 1, 1, false).exponent, 1023u);
    EXPECT_EQ(model::mulfp2x_ieee(one, one, 1, false), 0x3ff0000000000000u);
    EXPECT_EQ(model::mulfp2x(big, big, 0, 1, false).exponent, 1023u);
    EXPECT_EQ(model::mulfp2x(big, big, 0, 1, false).mantissa >> 59, 1u);
    EXPECT_EQ(model::mulfp2x(big, big, 1, 1, false).exponent, 1024u);
    EXPECT_EQ(model::mulfp2x_ieee(big, big, 1, false), mrvfpc_lib_testing::word_of(1.75 * 1.75));
}

struct AddCase {
    int shiftspeed, doublespeed, synthesize;
};

// Operands whose exponents lie up to and past 64 apart, either way round,
// of both signs; equal exponents; infinities and zeros; infinities of
// either sign together.
std::vector<std::vector<Bits>> adder_corner_cases()
{
    std::vector<std::vector<Bits>> cases;
    const std::uint64_t magnitudes[] = {0x3ff0000000000000, 0x3fffffffffffffff, 0x3ff8000000000001};
    for (int distance : {0, 1, 2, 31, 52, 58, 62, 63, 64, 65, 70, 200}) {
        for (std::uint64_t m : magnitudes) {
            for (int sign = 0; sign < 4; ++sign) {
                const std::uint64_t a = m | (std::uint64_t(sign & 1) << 63);
                const std::uint64_t b = ((m - (std::uint64_t(distance) << 52)) & ~(1ull << 63)) |
                                        (std::uint64_t(sign >> 1) << 63);
                std::vector<Bits> in = mrvfpc_lib_testing::with_flags(model::cast_dtoy(a, 1, sign & 1));
                std::vector<Bits> other = mrvfpc_lib_testing::with_flags(model::cast_dtoy(b, 1, 1));
                if (distance % 2)
                    std::swap(in, other);
                for (const Bits &v : other)
                    in.push_back(v);
                cases.push_back(in);
            }
        }
    }
    for (std::uint64_t special : {0x7ff0000000000000ull, 0x0000000000000000ull, 0x7ff8000000000000ull}) {
        std::vector<Bits> in = mrvfpc_lib_testing::with_flags(model::cast_dtoy(special, 1, 1));
        for (const Bits &v : mrvfpc_lib_testing::with_flags(model::cast_dtoy(0x0000000000000000, 1, 1)))
            in.push_back(v);
        cases.push_back(in);
    }
    mrvfpc_lib_testing::add_infinity_pairs(cases, model::cast_dtoy(0x7ff0000000000000ull, 1, 1),
                                           model::cast_dtoy(0xfff0000000000000ull, 1, 1), false);
    mrvfpc_lib_testing::add_double_range_pairs(cases, false);
    return cases;
}

TEST(MrvfpcLibDoubleAdder, MatchesTheModelOverEveryDistance)
{
    const AddCase cases[] = {{0, 0, 1}, {1, 0, 1}, {0, 1, 0}, {1, 1, 1}};
    for (const AddCase &c : cases) {
        const std::string generics = "shiftspeed=>" + std::to_string(c.shiftspeed) + ",doublespeed=>" +
                                     std::to_string(c.doublespeed) + ",synthesize=>" + std::to_string(c.synthesize);
        SCOPED_TRACE(generics);
        for (int subtract = 0; subtract < 2; ++subtract) {
            SCOPED_TRACE(subtract ? "subtract" : "add");
            hdl_testing::OperatorTest t;
            t.design.inputs = mrvfpc_lib_testing::operand_inputs(77);
            t.design.outputs = {Port::vec("cc", 77)};
            t.design.outputs.insert(t.design.outputs.end(), mrvfpc_lib_testing::FLAG_OUTPUTS.begin(),
                                    mrvfpc_lib_testing::FLAG_OUTPUTS.end());
            t.design.latency = unsigned(4 + c.shiftspeed + c.doublespeed);
            t.model = [subtract](const std::vector<Bits> &in) {
                const Internal a = mrvfpc_lib_testing::from_ports({in[0], in[1], in[2], in[3]}, 64, 13);
                const Internal b = mrvfpc_lib_testing::from_ports({in[4], in[5], in[6], in[7]}, 64, 13);
                return mrvfpc_lib_testing::with_flags(model::alufp2x(a, b, subtract != 0));
            };
            t.corner_cases = adder_corner_cases();
            t.random_vectors = 40;
            t.seed = 113 + unsigned(subtract);
            std::string wrap = mrvfpc_lib_testing::clocked_wrapper("nfx_alufp2x", generics, t.design);
            // The operation is a constant of the wrapper.
            wrap.replace(wrap.find("enable=>enable,"), 15,
                         std::string("enable=>enable,addsub=>'") + (subtract ? "1" : "0") + "',");
            mrvfpc_lib_testing::check_both_ways(t, wrap, {Bits(77, 0), Bits(1, 0), Bits(1, 0), Bits(1, 0)});
        }
    }
}

// Distance 63 keeps the shifted operand, 64 drops it; a subtraction still
// adds its unit in the last place.
TEST(MrvfpcLibDoubleAdder, OperandPastTheMantissaIsDropped)
{
    Internal a, b;
    a.mantissa_bits = b.mantissa_bits = 64;
    a.exponent_bits = b.exponent_bits = 13;
    a.mantissa = 1ull << 58;
    a.exponent = 1100;
    b.mantissa = 1ull << 63;  // the most negative mantissa: -1 after 63 places
    b.exponent = 1100 - 63;
    EXPECT_EQ(model::alufp2x(a, b, false).mantissa, (1ull << 58) - 1);
    b.exponent = 1100 - 64;
    EXPECT_EQ(model::alufp2x(a, b, false).mantissa, 1ull << 58);
    EXPECT_EQ(model::alufp2x(a, b, true).mantissa, 1ull << 58);
    EXPECT_EQ(model::alufp2x(a, b, true).exponent, 1100u);
}

}  // namespace
