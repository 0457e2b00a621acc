// The single-precision adders of the library file: exact sums against the
// floating-point reference where no bit is shifted out, and GHDL against
// the model over exponent distances up to and past the mantissa width, add
// and subtract, both shifter speeds and both input-register settings.
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core_check.h"
#include "core_stimulus.h"
#include "fp_reference.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
namespace fp = hdl_testing::fp;
namespace model = mrvfpc_lib_model;
using model::Internal;

// Operands cast from IEEE singles whose exponents lie close enough for the
// aligned mantissa to keep every bit: the sum is exact.
TEST(MrvfpcLibFloatAdders, CloseOperandsAddExactly)
{
    const fp::Format wide{2, 61};
    std::mt19937_64 rng(19);
    for (int trial = 0; trial < 2000; ++trial) {
        const unsigned w = trial % 2 ? 36 : 32;
        const std::uint32_t a = 0x3f000000u + std::uint32_t(rng() % 0x01000000u) + ((rng() & 1) << 31);
        const unsigned distance = unsigned(rng() % (w - 29 + 1));
        const std::uint32_t b = ((a & 0x7f800000u) - (distance << 23)) | std::uint32_t(rng() & 0x807fffffu);
        const bool subtract = rng() & 1;
        const bool swap = rng() & 1;
        const Internal x = model::cast_ftox(swap ? b : a, 0, 1, w), y = model::cast_ftox(swap ? a : b, 0, 1, w);
        const model::Scaled s = model::value_of(model::alufp1x(x, y, subtract, false), model::Layout::xfloat);
        const model::Scaled vx = model::value_of(x, model::Layout::xfloat), vy = model::value_of(y, model::Layout::xfloat);
        // Both on the grid of the smaller exponent.
        const std::int64_t low = std::min(vx.exponent, vy.exponent);
        const std::int64_t sum = vx.mantissa * (std::int64_t(1) << (vx.exponent - low)) +
                                 (subtract ? -1 : 1) * vy.mantissa * (std::int64_t(1) << (vy.exponent - low));
        ASSERT_EQ(fp::scaled(wide, s.mantissa, s.exponent), fp::scaled(wide, sum, low))
            << std::hex << a << " " << b << " " << subtract;
    }
}

// Sums that leave the float's range are what the next operation reads of
// C's float sum: an infinity of the sum's sign past the top (2^128 reached
// by a negative sum too), a zero of its sign below the normal numbers, and
// -2^-126 the normal number it is; both adders, both widths.
TEST(MrvfpcLibFloatAdders, SumsPastTheFloatsEnds)
{
    struct Row {
        float a, b;
        bool subtract;
    };
    const Row rows[] = {
        {0x1p127f, 0x1p127f, false},      {-0x1p127f, -0x1p127f, false},     {-0x1.ep127f, 0x1p124f, true},
        {0x1.8p127f, 0x1p126f, true},     {0x1.8p-126f, 0x1p-126f, true},    {-0x1.8p-126f, 0x1p-126f, false},
        {-0x1.8p-125f, -0x1p-125f, true}, {0x1.2p-126f, -0x1p-126f, false},  {0x1p-126f, 0x1p-126f, true},
    };
    for (const Row &r : rows)
        for (unsigned w : {32u, 36u})
            for (bool dot : {false, true}) {
                // The dot adder's operands in sign and magnitude.
                auto operand = [w, dot](float x) {
                    Internal n = model::cast_ftox(mrvfpc_lib_testing::word_of(x), 0, 1, w);
                    if (dot && x < 0)
                        n.mantissa = (std::uint64_t(1) << (w - 1)) | ((~n.mantissa + 1) & model::mask(w - 1));
                    return n;
                };
                const Internal sum = model::alufp1x(operand(r.a), operand(r.b), r.subtract, dot);
                const float c = r.subtract ? r.a - r.b : r.a + r.b;
                const bool zero = c == 0 || std::fabs(c) < 0x1p-126f;
                SCOPED_TRACE(std::to_string(r.a) + (r.subtract ? " - " : " + ") + std::to_string(r.b) + " " +
                             std::to_string(w) + (dot ? " dot" : ""));
                EXPECT_EQ(sum.flags.sat, std::isinf(c));
                EXPECT_EQ(sum.flags.zip, zero && c != 0);
                EXPECT_FALSE(sum.flags.nan);
                const std::uint32_t expected = mrvfpc_lib_testing::word_of(zero ? std::copysign(0.0f, c) : c);
                EXPECT_EQ(model::cast_xtof(sum), expected) << std::hex << model::cast_xtof(sum);
            }
}

struct AluCase {
    bool dot;
    int mantissa, shiftspeed, outputpipe;
};

const AluCase ALU_CASES[] = {
    {false, 32, 0, 1}, {false, 36, 1, 0}, {false, 32, 1, 1}, {false, 36, 0, 0},
    {true, 32, 0, 1},  {true, 36, 1, 1},  {true, 32, 1, 0},
};

TEST(MrvfpcLibFloatAdders, MatchTheModel)
{
    for (const AluCase &c : ALU_CASES) {
        const std::string generics = "mantissa=>" + std::to_string(c.mantissa) + ",shiftspeed=>" +
                                     std::to_string(c.shiftspeed) + ",outputpipe=>" + std::to_string(c.outputpipe);
        const std::string entity = c.dot ? "nfx_alufp1_dot" : "nfx_alufp1x";
        SCOPED_TRACE(entity + " " + generics);
        const unsigned w = unsigned(c.mantissa);
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::bit("addsub"), Port::vec("aa", w + 10), Port::bit("aasat"), Port::bit("aazip"),
                           Port::bit("aanan"),  Port::vec("bb", w + 10), Port::bit("bbsat"), Port::bit("bbzip"),
                           Port::bit("bbnan")};
        t.design.outputs = {Port::vec("cc", w + 10)};
        t.design.outputs.insert(t.design.outputs.end(), mrvfpc_lib_testing::FLAG_OUTPUTS.begin(),
                                mrvfpc_lib_testing::FLAG_OUTPUTS.end());
        t.design.latency = unsigned(c.outputpipe + 3 + c.shiftspeed);
        t.model = [c, w](const std::vector<Bits> &in) {
            const Internal a = mrvfpc_lib_testing::from_ports({in[1], in[2], in[3], in[4]}, w, 10);
            const Internal b = mrvfpc_lib_testing::from_ports({in[5], in[6], in[7], in[8]}, w, 10);
            return mrvfpc_lib_testing::with_flags(model::alufp1x(a, b, in[0].bit(0), c.dot));
        };
        t.corner_cases = mrvfpc_lib_testing::adder_corners(w, c.dot);
        t.random_vectors = 100;
        t.seed = 61 + w;
        mrvfpc_lib_testing::check_both_ways(t, mrvfpc_lib_testing::clocked_wrapper(entity, generics, t.design),
                                            {Bits(w + 10, 0), Bits(1, 0), Bits(1, 0), Bits(1, 0)});
    }
}

}  // namespace
