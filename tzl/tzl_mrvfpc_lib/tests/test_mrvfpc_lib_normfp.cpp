// The whole-number normalisers of the library file in GHDL against the
// model, for every target, input normalisation, rounding and normaliser
// speed, with the flags delayed beside the number.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core_check.h"
#include "core_stimulus.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
namespace model = mrvfpc_lib_model;
using model::Internal;

// Holds the generics of one single-precision build. Each test in this file turns a row into a
// generic map, derives the expected latency from the same numbers and compares the clocked wrapper
// with a model call. The model is not given `normspeed`, so that setting may change when a result
// appears but not its value.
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
        // The number port is the mantissa with 10 exponent bits, 42 or 46 in all; `from_ports`
        // below splits it with the same two sizes.
        t.design.inputs = mrvfpc_lib_testing::internal_inputs(w + 10);
        t.design.outputs = {Port::vec("cc", w + 10)};
        // The flags follow `cc`, and the results of `with_flags` and the zero values given to the
        // check must stay in that order.
        t.design.outputs.insert(t.design.outputs.end(), mrvfpc_lib_testing::FLAG_OUTPUTS.begin(),
                                mrvfpc_lib_testing::FLAG_OUTPUTS.end());
        // Without input normalisation the result is due after one cycle, whatever the other
        // settings. Otherwise rounding costs a cycle only for target 2: mantissa 36 with speed 1
        // and rounding gives 2 + 1 + 1 = 4, while target 1 at speed 2 gives 5 either way.
        t.design.latency = !c.inputnormalize ? 1
                           : c.target == 0   ? 2 + c.normspeed
                           : c.target == 1   ? 3 + c.normspeed
                                             : 2 + c.normspeed + c.roundnormalize;
        t.model = [c, w](const std::vector<Bits> &in) {
            return mrvfpc_lib_testing::with_flags(model::normfp1x(mrvfpc_lib_testing::from_ports(in, w, 10),
                                                                  c.inputnormalize, c.roundnormalize, c.target));
        };
        t.corner_cases = mrvfpc_lib_testing::normaliser_corners(w, false);
        t.random_vectors = 80;
        t.seed = 41 + c.target;
        mrvfpc_lib_testing::check_both_ways(t, mrvfpc_lib_testing::clocked_wrapper("nfx_normfp1x", generics, t.design),
                                            {Bits(w + 10, 0), Bits(1, 0), Bits(1, 0), Bits(1, 0)});
    }
}

// The double-precision counterpart. `normspeed`, `doublespeed` and `synthesize` are not passed to
// the model, so builds that differ only in these must agree in value; the first two still move the
// latency.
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
        // Target 0 gives a 67-bit result and target 1 a 77-bit one, the same width as the input.
        const unsigned out_width = 67 + 10 * c.target;
        hdl_testing::OperatorTest t;
        t.design.inputs = mrvfpc_lib_testing::internal_inputs(77);
        t.design.outputs = {Port::vec("cc", out_width)};
        t.design.outputs.insert(t.design.outputs.end(), mrvfpc_lib_testing::FLAG_OUTPUTS.begin(),
                                mrvfpc_lib_testing::FLAG_OUTPUTS.end());
        // `doublespeed` adds a cycle to each rounding step that is switched on, and none when both
        // are off. The first row gives 3 + 3 + 1 + 2 = 9; the third, with both roundings but no
        // `doublespeed`, gives 3 + 2 + 0 + 1 = 6.
        t.design.latency = 3 + c.normspeed + c.roundconvert * c.doublespeed + c.roundnormalize * (1 + c.doublespeed);
        t.model = [c](const std::vector<Bits> &in) {
            // The 77 input bits are split into a 64-bit mantissa and a 13-bit exponent.
            return mrvfpc_lib_testing::with_flags(model::normfp2x(mrvfpc_lib_testing::from_ports(in, 64, 13),
                                                                  c.roundconvert, c.roundnormalize, c.target));
        };
        t.corner_cases = mrvfpc_lib_testing::normaliser_corners(64, true);
        t.random_vectors = 80;
        t.seed = 53 + c.normspeed;
        mrvfpc_lib_testing::check_both_ways(t, mrvfpc_lib_testing::clocked_wrapper("nfx_normfp2x", generics, t.design),
                                            {Bits(out_width, 0), Bits(1, 0), Bits(1, 0), Bits(1, 0)});
    }
}

}  // namespace
