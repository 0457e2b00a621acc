// The whole-number normalisers of the library file in GHDL against the
// model, for every target, input normalisation, rounding and normaliser
// speed, with the flags delayed beside the number.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core_check.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
namespace model = mrvfpc_lib_model;
using model::Internal;

// Numbers from casts, zero and all-ones mantissas, the grown top headroom
// bit, and a leading bit at every position of both signs.
std::vector<std::vector<Bits>> corners(unsigned mantissa_bits, bool dbl)
{
    std::vector<std::vector<Bits>> list;
    Internal n = dbl ? model::cast_dtoy(0x3ff0000000000000ull, 1, 1) : model::cast_ftox(0x3f800000, 0, 1, mantissa_bits);
    for (int rc : {0, 1})
        for (std::uint64_t w : {0x0ull, 0x1ull, 0x40490fdbull, 0xc0490fdbull, 0x7f800000ull, 0xffc00000ull}) {
            const std::uint64_t word = dbl ? (w >> 31) << 63 | (w & 0x7fffffff) << 29 : w;
            list.push_back(mrvfpc_lib_testing::with_flags(dbl ? model::cast_dtoy(word, 1, rc)
                                                             : model::cast_ftox(std::uint32_t(word), 0, rc,
                                                                                mantissa_bits)));
        }
    const unsigned w = mantissa_bits;
    std::vector<std::uint64_t> mantissas = {0, model::mask(w), 1ull << (w - 2), model::mask(w) << (w - 2),
                                            (1ull << (w - 2)) + 8, model::mask(w - 10) << 5};
    for (unsigned bit = 1; bit < w; ++bit) {
        const std::uint64_t lead = 1ull << (bit - 1);
        const std::uint64_t value = lead | (0x9e3779b97f4a7c15ull & (lead - 1));
        mantissas.push_back(value);
        mantissas.push_back(model::mask(w) & ~value);
    }
    n.exponent = dbl ? 1000 : 120;
    for (std::uint64_t m : mantissas) {
        n.mantissa = m & model::mask(w);
        list.push_back(mrvfpc_lib_testing::with_flags(n));
    }
    return list;
}

struct Norm1Case {
    int mantissa, inputnormalize, roundnormalize, normspeed, target;
};

const Norm1Case NORM1_CASES[] = {
    {32, 0, 1, 2, 0}, {36, 0, 0, 1, 2}, {32, 1, 1, 1, 0}, {36, 1, 0, 2, 0}, {36, 1, 1, 1, 1},
    {32, 1, 0, 2, 1}, {32, 1, 0, 1, 2}, {36, 1, 0, 2, 2}, {36, 1, 1, 1, 2}, {32, 1, 1, 2, 2},
};

TEST(MrvfpcLibFloatNormalisers, SingleMatchesTheModel)
{
    for (const Norm1Case &c : NORM1_CASES) {
        const std::string generics = "mantissa=>" + std::to_string(c.mantissa) + ",inputnormalize=>" +
                                     std::to_string(c.inputnormalize) + ",roundnormalize=>" +
                                     std::to_string(c.roundnormalize) + ",normspeed=>" +
                                     std::to_string(c.normspeed) + ",target=>" + std::to_string(c.target);
        SCOPED_TRACE(generics);
        const unsigned w = unsigned(c.mantissa);
        hdl_testing::OperatorTest t;
        t.design.inputs = mrvfpc_lib_testing::internal_inputs(w + 10);
        t.design.outputs = {Port::vec("cc", w + 10)};
        t.design.outputs.insert(t.design.outputs.end(), mrvfpc_lib_testing::FLAG_OUTPUTS.begin(),
                                mrvfpc_lib_testing::FLAG_OUTPUTS.end());
        t.design.latency = !c.inputnormalize ? 1
                           : c.target == 0   ? 2 + c.normspeed
                           : c.target == 1   ? 3 + c.normspeed
                                             : 2 + c.normspeed + c.roundnormalize;
        t.model = [c, w](const std::vector<Bits> &in) {
            return mrvfpc_lib_testing::with_flags(model::normfp1x(mrvfpc_lib_testing::from_ports(in, w, 10),
                                                                  c.inputnormalize, c.roundnormalize, c.target));
        };
        t.corner_cases = corners(w, false);
        t.random_vectors = 80;
        t.seed = 41 + c.target;
        // The scaling core stands in the inverse section only.
        mrvfpc_lib_testing::check_both_ways(
            t, mrvfpc_lib_testing::clocked_wrapper("nfx_normfp1x", generics, t.design),
            {Bits(w + 10, 0), Bits(1, 0), Bits(1, 0), Bits(1, 0)}, c.inputnormalize ? "matrix_mult" : "matrix_inv");
    }
}

struct Norm2Case {
    int target, roundconvert, roundnormalize, normspeed, doublespeed, synthesize;
};

const Norm2Case NORM2_CASES[] = {
    {0, 1, 1, 3, 1, 1}, {0, 0, 0, 1, 0, 1}, {0, 1, 1, 2, 0, 0}, {0, 0, 1, 3, 1, 0},
    {1, 1, 1, 3, 1, 1}, {1, 0, 0, 2, 1, 1}, {1, 1, 0, 1, 1, 0}, {1, 1, 1, 1, 0, 1},
};

TEST(MrvfpcLibFloatNormalisers, DoubleMatchesTheModel)
{
    for (const Norm2Case &c : NORM2_CASES) {
        const std::string generics = "roundconvert=>" + std::to_string(c.roundconvert) + ",roundnormalize=>" +
                                     std::to_string(c.roundnormalize) + ",normspeed=>" +
                                     std::to_string(c.normspeed) + ",doublespeed=>" +
                                     std::to_string(c.doublespeed) + ",target=>" + std::to_string(c.target) +
                                     ",synthesize=>" + std::to_string(c.synthesize);
        SCOPED_TRACE(generics);
        const unsigned out_width = 67 + 10 * c.target;
        hdl_testing::OperatorTest t;
        t.design.inputs = mrvfpc_lib_testing::internal_inputs(77);
        t.design.outputs = {Port::vec("cc", out_width)};
        t.design.outputs.insert(t.design.outputs.end(), mrvfpc_lib_testing::FLAG_OUTPUTS.begin(),
                                mrvfpc_lib_testing::FLAG_OUTPUTS.end());
        t.design.latency = 3 + c.normspeed + c.roundconvert * c.doublespeed + c.roundnormalize * (1 + c.doublespeed);
        t.model = [c](const std::vector<Bits> &in) {
            return mrvfpc_lib_testing::with_flags(model::normfp2x(mrvfpc_lib_testing::from_ports(in, 64, 13),
                                                                  c.roundconvert, c.roundnormalize, c.target));
        };
        t.corner_cases = corners(64, true);
        t.random_vectors = 80;
        t.seed = 53 + c.normspeed;
        mrvfpc_lib_testing::check_both_ways(t, mrvfpc_lib_testing::clocked_wrapper("nfx_normfp2x", generics, t.design),
                                            {Bits(out_width, 0), Bits(1, 0), Bits(1, 0), Bits(1, 0)});
    }
}

}  // namespace
