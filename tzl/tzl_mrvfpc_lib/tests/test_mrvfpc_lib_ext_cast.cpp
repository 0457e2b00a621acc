// The datapath section's conversions in Icarus and GHDL against the host
// floating-point reference at their latencies, for every setting that
// changes the latency or the form, with stalls and a reset; the reference
// itself against the host's own conversions; and the instances that
// compiled datapaths write, elaborated against the cores.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ext_cast_check.h"
#include "ext_cast_models.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
using mrvfpc_lib_testing::Settings;
namespace m = ext_cast_model;
namespace model = mrvfpc_lib_model;

// Bundles one conversion's ports, latency and reference model into the test record the simulators
// run. The corner vectors come ready made from the caller. The callers pass the same number as the
// corner generator's last argument and as the seed here, so a case keeps its vectors from run to
// run.
hdl_testing::OperatorTest conversion_test(const std::vector<Port> &inputs, const std::vector<Port> &outputs,
                                          unsigned latency, hdl_testing::Model reference,
                                          std::vector<std::vector<Bits>> corners, std::uint64_t seed)
{
    hdl_testing::OperatorTest t;
    t.design.inputs = inputs;
    t.design.outputs = outputs;
    t.design.latency = latency;
    t.model = std::move(reference);
    t.corner_cases = std::move(corners);
    // These 40 come on top of the corner vectors, which carry the values chosen to suit each
    // conversion.
    t.random_vectors = 40;
    t.seed = seed;
    return t;
}

// The input is one bare word with no flag ports. The conversions from Long use it as well: with
// false it is simply a 32-bit port named aa, and the model decides whether the bits are a float or
// an integer.
std::vector<Port> ieee_input(bool dbl)
{
    return {Port::vec("aa", dbl ? 64 : 32)};
}
// For results that are a plain word, IEEE or Long. Results in an internal format use
// number_outputs instead, because they also carry the saturation, zero and NaN flags.
std::vector<Port> word_output(unsigned width)
{
    return {Port::vec("cc", width)};
}
// The all-zero output handed to the check of a clocked conversion. Those with latency 0 hand over
// an empty list, as they have no register for a reset to clear.
std::vector<Bits> cleared_word(unsigned width)
{
    return {Bits(width, 0)};
}

// Reads the input ports as an internal number. The mantissa argument counts only for the single
// format, which has a 10-bit exponent: 32 gives 42 bits and 36 gives 46. For the double format it
// is ignored in favour of 64 bits with a 13-bit exponent, 77 in all.
m::Number internal_of(const std::vector<Bits> &in, bool dbl, unsigned mantissa)
{
    return m::from_internal(mrvfpc_lib_testing::from_ports(in, dbl ? 64 : mantissa, dbl ? 13 : 10));
}

// Between the IEEE formats and across the internal ones, every setting
// that changes the latency or the form.
TEST(MrvfpcLibExtCasts, FloatConversionsMatchTheReference)
{
    // Each block below adds its cases to this one object, and the single run() at the end of the
    // test comes after the last of them. A new case has to be added before that call.
    ext_cast_testing::SectionChecks checks;
    // Target 0 has a 67-bit result and target 1 a 77-bit one, hence 67 + 10 * target, which has to
    // agree between the output ports and the cleared value.
    for (int target : {0, 1})
        for (int rc : {0, 1})
            checks.add("castftoy", {{"target", target}, {"roundconvert", rc}, {"mantissa", 32}},
                       conversion_test(
                           ieee_input(false), mrvfpc_lib_testing::number_outputs(67 + 10 * target), 2,
                           [=](const std::vector<Bits> &in) {
                               // A float's 24 significant bits fit in a double's 53, so the inner
                               // widening is exact and its rounding argument cannot change the
                               // value. The roundconvert setting therefore reaches the model only
                               // through ydouble.
                               return m::ydouble(m::to_ieee(m::from_ieee(in[0].to_u64(), false), true, true), target,
                                                 rc);
                           },
                           m::ieee_words(false, 0, 130, 100, 11), 11),
                       mrvfpc_lib_testing::cleared_number(67 + 10 * target));
    // Six combinations stand for the full product of settings. Each target meets both mantissa
    // widths and both values of rc and of ds, and all four pairs of rc and ds occur somewhere in
    // the list. Keep that coverage when changing an entry.
    struct ToSingle {
        int target, mantissa, rc, ds;
    };
    for (const ToSingle &c :
         {ToSingle{0, 32, 0, 0}, {0, 36, 1, 1}, {1, 32, 1, 0}, {1, 36, 0, 1}, {2, 32, 1, 1}, {2, 36, 0, 0}}) {
        const unsigned w = unsigned(c.mantissa) + 10;
        // The latency is 4, and 5 only when roundconvert and doublespeed are both set, which is
        // what ds * rc + 4 expresses.
        checks.add("castdtox",
                   {{"target", c.target}, {"mantissa", c.mantissa}, {"roundconvert", c.rc}, {"doublespeed", c.ds}},
                   conversion_test(
                       ieee_input(true), mrvfpc_lib_testing::number_outputs(w), unsigned(c.ds * c.rc + 4),
                       [=](const std::vector<Bits> &in) {
                           // The reference works in two steps: first to an IEEE single, then to
                           // the internal encoding of that single. The last argument of to_ieee
                           // picks the rounding, to nearest when true and toward zero when false.
                           // Even with a 36-bit mantissa the result thus holds no more precision
                           // than a single.
                           const std::uint64_t f = m::to_ieee(m::from_ieee(in[0].to_u64(), true), false, c.rc);
                           return m::xfloat(std::uint32_t(f), c.target, c.rc, unsigned(c.mantissa));
                       },
                       m::ieee_words(true, 0, 140, 120, 13), 13),
                   mrvfpc_lib_testing::cleared_number(w));
    }
    for (int mantissa : {32, 36})
        for (int rc : {0, 1})
            for (int ds : {0, 1}) {
                // The combination left out would have latency 8. That latency is still checked
                // with the same two speed settings at mantissa 36, and with roundconvert alone at
                // both widths.
                if (ds && mantissa == 32 && !rc)
                    continue;
                const unsigned w = unsigned(mantissa);
                // The latency (ds + 1) * rc + ds + 7 gives 7 with neither option, 8 with either
                // one alone and 10 with both, since rounding costs two cycles rather than one at
                // double speed.
                checks.add(
                    "castxtod", {{"mantissa", mantissa}, {"roundconvert", rc}, {"doublespeed", ds}},
                    conversion_test(
                        mrvfpc_lib_testing::internal_inputs(w + 10), word_output(64), unsigned((ds + 1) * rc + ds + 7),
                        [=](const std::vector<Bits> &in) {
                            // The models that read the single internal format pass the number
                            // through as_single before converting it. Those that read the 77-bit
                            // format use internal_of directly.
                            return std::vector<Bits>{
                                Bits(64, m::to_ieee(m::as_single(internal_of(in, false, w)), true, true))};
                        },
                        m::internal_numbers(false, w, 0, 300, 120, 17), 17),
                    cleared_word(64));
            }
    for (int target : {0, 1})
        for (int mantissa : {32, 36}) {
            const unsigned w = unsigned(mantissa);
            // This conversion is combinational: its latency is 0 and there is no cleared value to
            // check. It has no roundconvert setting either, so the model's rounding argument is
            // fixed at 1.
            checks.add("castxtoy", {{"target", target}, {"mantissa", mantissa}},
                       conversion_test(
                           mrvfpc_lib_testing::internal_inputs(w + 10),
                           mrvfpc_lib_testing::number_outputs(67 + 10 * target), 0,
                           [=](const std::vector<Bits> &in) {
                               return m::ydouble(m::to_ieee(m::as_single(internal_of(in, false, w)), true, true),
                                                 target, 1);
                           },
                           m::internal_numbers(false, w, 0, 300, 120, 19), 19),
                       {});
        }
    // Without normspeed the latency is that of the default speed, 2.
    struct FromDouble {
        // The settings are held as written, not as numbers, so that an entry can leave normspeed
        // out altogether. The model still needs the rounding choice, so rc repeats what the
        // settings say and the two must be kept equal.
        Settings settings;
        int rc;
        unsigned latency;
    };
    // The latency follows normspeed alone, 7 for 1 and 9 for 2. Rounding does not alter it, as the
    // two entries with latency 7 show.
    for (const FromDouble &c : {FromDouble{{{"roundconvert", 0}, {"normspeed", 1}}, 0, 7},
                                {{{"roundconvert", 1}, {"normspeed", 1}}, 1, 7},
                                {{{"roundconvert", 0}, {"normspeed", 2}}, 0, 9},
                                {{{"roundconvert", 1}}, 1, 9}})
        checks.add("castytof", c.settings,
                   conversion_test(
                       mrvfpc_lib_testing::internal_inputs(77), word_output(32), c.latency,
                       [rc = c.rc](const std::vector<Bits> &in) {
                           return std::vector<Bits>{Bits(32, m::to_ieee(internal_of(in, true, 64), false, rc))};
                       },
                       m::internal_numbers(true, 64, 0, 150, 120, 23), 23),
                   cleared_word(32));
    for (int rc : {0, 1})
        for (int mantissa : {32, 36}) {
            const unsigned w = unsigned(mantissa) + 10;
            // As in castdtox, the model goes through an IEEE single, so roundconvert decides how
            // the 64-bit mantissa is cut down to a single's 24 bits before the number is encoded
            // again. The target passed to xfloat is fixed at 0.
            checks.add("castytox", {{"roundconvert", rc}, {"mantissa", mantissa}},
                       conversion_test(
                           mrvfpc_lib_testing::internal_inputs(77), mrvfpc_lib_testing::number_outputs(w), 2,
                           [=](const std::vector<Bits> &in) {
                               const std::uint64_t f = m::to_ieee(internal_of(in, true, 64), false, rc);
                               return m::xfloat(std::uint32_t(f), 0, rc, unsigned(mantissa));
                           },
                           m::internal_numbers(true, 64, 0, 150, 120, 29), 29),
                       mrvfpc_lib_testing::cleared_number(w));
        }
    for (int rc : {0, 1})
        checks.add("nfx_castdtof", {{"roundconvert", rc}},
                   conversion_test(
                       ieee_input(true), word_output(32), 2,
                       [=](const std::vector<Bits> &in) {
                           return std::vector<Bits>{
                               Bits(32, m::to_ieee(m::from_ieee(in[0].to_u64(), true), false, rc))};
                       },
                       m::ieee_words(true, 0, 140, 150, 31), 31),
                   cleared_word(32));
    // Every float value is exact as a double, so there is no rounding setting and the true given
    // to to_ieee has no effect on the result.
    checks.add("nfx_castftod", {},
               conversion_test(
                   ieee_input(false), word_output(64), 2,
                   [](const std::vector<Bits> &in) {
                       return std::vector<Bits>{Bits(64, m::to_ieee(m::from_ieee(in[0].to_u64(), false), true, true))};
                   },
                   m::ieee_words(false, 0, 130, 100, 37), 37),
               cleared_word(64));
    checks.run();
}

// To and from Long, every setting that changes the latency.
TEST(MrvfpcLibExtCasts, LongConversionsMatchTheReference)
{
    ext_cast_testing::SectionChecks checks;
    // Shared by all conversions to Long. It takes no rounding argument: the model truncates toward
    // zero whatever roundconvert says, so 2.9 gives 2 and -2.9 gives -2.
    auto to_long = [](m::Number n) { return std::vector<Bits>{Bits(32, m::to_long(n))}; };
    for (int ns : {1, 2})
        checks.add("nfx_castftol", {{"roundconvert", 0}, {"normspeed", ns}, {"mantissa", 32}},
                   conversion_test(
                       ieee_input(false), word_output(32), unsigned(ns + 3),
                       [=](const std::vector<Bits> &in) { return to_long(m::from_ieee(in[0].to_u64(), false)); },
                       m::ieee_words(false, 20, 24, 150, 41), 41),
                   cleared_word(32));
    struct Double {
        int rc, ds, ns;
    };
    // The entries give latencies 5, 7 and 4 by ds * rc + ns + 3. For the second that is 1 + 3 + 3:
    // the extra cycle needs both roundconvert and doublespeed. The result does not depend on rc,
    // which is why the model never sees it.
    for (const Double &c : {Double{0, 1, 2}, {1, 1, 3}, {1, 0, 1}})
        checks.add("nfx_castdtol",
                   {{"roundconvert", c.rc}, {"doublespeed", c.ds}, {"synthesize", 1}, {"normspeed", c.ns}},
                   conversion_test(
                       ieee_input(true), word_output(32), unsigned(c.ds * c.rc + c.ns + 3),
                       [=](const std::vector<Bits> &in) { return to_long(m::from_ieee(in[0].to_u64(), true)); },
                       m::ieee_words(true, 20, 24, 150, 43), 43),
                   cleared_word(32));
    for (int ns : {1, 3})
        for (int mantissa : {32, 36}) {
            const unsigned w = unsigned(mantissa);
            // Coming from an internal format saves two cycles against nfx_castftol at the same
            // normspeed: ns + 1 here, so 2 and 4 for the two speeds tested, against ns + 3 there.
            checks.add("nfx_castxtol", {{"normspeed", ns}, {"mantissa", mantissa}},
                       conversion_test(
                           mrvfpc_lib_testing::internal_inputs(w + 10), word_output(32), unsigned(ns + 1),
                           [=](const std::vector<Bits> &in) {
                               return to_long(m::as_single(internal_of(in, false, w)));
                           },
                           m::internal_numbers(false, w, 24, 30, 150, 47), 47),
                       cleared_word(32));
        }
    for (int ns : {1, 2})
        checks.add("nfx_castytol", {{"normspeed", ns}},
                   conversion_test(
                       mrvfpc_lib_testing::internal_inputs(77), word_output(32), unsigned(ns + 1),
                       [=](const std::vector<Bits> &in) { return to_long(internal_of(in, true, 64)); },
                       m::internal_numbers(true, 64, 24, 40, 150, 53), 53),
                   cleared_word(32));
    // Reads the word as a signed Long and rounds to the nearest single. This matters above 24
    // bits: 16777217, which is 2^24 + 1, lies halfway between two singles and becomes 16777216.
    auto single_of = [](const std::vector<Bits> &in) {
        return std::uint32_t(m::to_ieee(m::from_long(std::uint32_t(in[0].to_u64())), false, true));
    };
    // The same reading of the word, but exact, because any 32-bit integer fits in a double's
    // 53-bit significand.
    auto double_of = [](const std::vector<Bits> &in) {
        return m::to_ieee(m::from_long(std::uint32_t(in[0].to_u64())), true, true);
    };
    // Each step of normspeed costs two cycles here, giving 5 and 7, while in the other conversions
    // with Long it costs one.
    for (int ns : {1, 2})
        checks.add("nfx_castltof", {{"mantissa", 32}, {"normspeed", ns}},
                   conversion_test(
                       ieee_input(false), word_output(32), unsigned(2 * ns + 3),
                       [=](const std::vector<Bits> &in) { return std::vector<Bits>{Bits(32, single_of(in))}; },
                       m::longs(150, 59), 59),
                   cleared_word(32));
    struct FromLong {
        int rc, ns, ds;
    };
    // By (ds + 1) * rc + ns + ds + 4 the latencies are 8, 7 and 8. The first and last entries
    // reach the same total in different ways: 3 + 1 + 4 without rounding, and 2 + 1 + 1 + 4 with
    // it.
    for (const FromLong &c : {FromLong{0, 3, 1}, {1, 2, 0}, {1, 1, 1}})
        checks.add("nfx_castltod",
                   {{"roundconvert", c.rc}, {"normspeed", c.ns}, {"doublespeed", c.ds}, {"synthesize", 1}},
                   conversion_test(
                       ieee_input(false), word_output(64), unsigned((c.ds + 1) * c.rc + c.ns + c.ds + 4),
                       [=](const std::vector<Bits> &in) { return std::vector<Bits>{Bits(64, double_of(in))}; },
                       m::longs(100, 61), 61),
                   cleared_word(64));
    // The expected value is rounded to a single before it is encoded, even for the 36-bit
    // mantissa, which could hold the integer whole. A core that kept all 32 bits would fail on
    // long operands such as 16777217.
    for (int mantissa : {32, 36})
        checks.add("nfx_castltox", {{"mantissa", mantissa}},
                   conversion_test(
                       ieee_input(false), mrvfpc_lib_testing::number_outputs(unsigned(mantissa) + 10), 0,
                       [=](const std::vector<Bits> &in) { return m::xfloat(single_of(in), 0, 1, unsigned(mantissa)); },
                       m::longs(150, 67), 67),
                   {});
    // Here the way through a double loses nothing, so the internal result equals the integer.
    // Target 1 selects the 77-bit format that the output ports are sized for.
    checks.add("nfx_castltoy", {},
               conversion_test(
                   ieee_input(false), mrvfpc_lib_testing::number_outputs(77), 0,
                   [=](const std::vector<Bits> &in) { return m::ydouble(double_of(in), 1, 1); }, m::longs(100, 71), 71),
               {});
    // The VHDL conversions from Long also read it unsigned (Verilog has
    // `unsigned` as a keyword: its conversions read a Long signed).
    auto unsigned_of = [](const std::vector<Bits> &in, bool dbl) {
        // The second argument of from_long turns off the sign: 0x80000000 now stands for
        // 2147483648 instead of -2147483648. Words with a clear top bit give the same result
        // either way.
        return m::to_ieee(m::from_long(std::uint32_t(in[0].to_u64()), true), dbl, true);
    };
    // The four unsigned cases are the only ones to pass false as the last argument of add, as
    // their generic has no counterpart in the Verilog modules. The latency of 5 is the signed
    // formula 2 * ns + 3 at normspeed 1.
    checks.add("nfx_castltof", {{"mantissa", 32}, {"normspeed", 1}, {"unsigned", 1}},
               conversion_test(
                   ieee_input(false), word_output(32), 5,
                   [=](const std::vector<Bits> &in) { return std::vector<Bits>{Bits(32, unsigned_of(in, false))}; },
                   m::longs(60, 73), 73),
               cleared_word(32), false);
    checks.add("nfx_castltod", {{"roundconvert", 0}, {"normspeed", 1}, {"doublespeed", 0}, {"unsigned", 1}},
               conversion_test(
                   ieee_input(false), word_output(64), 5,
                   [=](const std::vector<Bits> &in) { return std::vector<Bits>{Bits(64, unsigned_of(in, true))}; },
                   m::longs(60, 79), 79),
               cleared_word(64), false);
    // The 46 output bits are the 36-bit mantissa and the 10-bit exponent. The value passes through
    // a single, so 0xffffffff is expected as 4294967296, the nearest single.
    checks.add(
        "nfx_castltox", {{"mantissa", 36}, {"unsigned", 1}},
        conversion_test(
            ieee_input(false), mrvfpc_lib_testing::number_outputs(46), 0,
            [=](const std::vector<Bits> &in) { return m::xfloat(std::uint32_t(unsigned_of(in, false)), 0, 1, 36); },
            m::longs(60, 83), 83),
        {}, false);
    checks.add("nfx_castltoy", {{"unsigned", 1}},
               conversion_test(
                   ieee_input(false), mrvfpc_lib_testing::number_outputs(77), 0,
                   [=](const std::vector<Bits> &in) { return m::ydouble(unsigned_of(in, true), 1, 1); },
                   m::longs(60, 89), 89),
               {}, false);
    checks.run();
}

// Reinterprets the bits of one type as another through memcpy, which is defined behaviour where
// reading through a cast pointer would not be. The size of T sets the number of bytes copied, so
// both types must have the same size, as they do in all uses here.
template <class T, class W>
T bit_cast(W w)
{
    T t;
    std::memcpy(&t, &w, sizeof t);
    return t;
}

// The reference agrees with the host's own conversions where C defines
// them: double to float in both rounding directions (normal results),
// float and double to int toward zero (in range), int to float and double.
TEST(MrvfpcLibExtCasts, ReferenceAgreesWithTheHost)
{
    std::mt19937_64 rng(5);
    for (int k = 0; k < 20000; ++k) {
        // Random sign and fraction with an exponent field from 896 to 1155, that is, powers from
        // -127 to 132. This spans the normal range of a single and goes a little past both ends,
        // so underflow and overflow turn up too and the conditions below have to sort them out.
        const std::uint64_t word = (rng() & 0x800fffffffffffffull) | (std::uint64_t(896 + rng() % 260) << 52);
        const double d = bit_cast<double>(word);
        const std::uint64_t nearest = m::to_ieee(m::from_ieee(word, true), false, true);
        // Rounding toward zero holds for the next cast alone. The mode has to go back to nearest
        // at once, because the second cast and the integer conversions further down are compared
        // with a reference that rounds to nearest.
        std::fesetround(FE_TOWARDZERO);
        const volatile float toward_zero = float(d);
        std::fesetround(FE_TONEAREST);
        const volatile float rounded = float(d);
        // Below the normal range the host rounds on the denormals' grid.
        const bool normal_range = std::fabs(d) >= 0x1p-126;
        // isnormal drops results that overflowed to infinity. The range test is needed besides it:
        // a double just under 2^-126 can round up to 2^-126, a normal single, although the host
        // reached it on the denormal grid.
        if (std::isnormal(rounded) && normal_range) {
            ASSERT_EQ(nearest, bit_cast<std::uint32_t>(float(rounded))) << d;
        }
        // Toward zero, an overflow does not give infinity but the largest finite single, which
        // isnormal accepts. The explicit bound of 2^128 is what keeps those operands out of the
        // comparison.
        if (std::isnormal(toward_zero) && normal_range && std::fabs(d) < 0x1p128) {
            ASSERT_EQ(m::to_ieee(m::from_ieee(word, true), false, false), bit_cast<std::uint32_t>(float(toward_zero)))
                << d;
        }
        // A 53-bit fraction in [0, 1) scaled by 2^0 to 2^35 with a random sign. Values below one,
        // which must truncate to 0, are common, and some exceed the range of int and are passed
        // over by the next test.
        const double small = std::ldexp(double(rng() >> 11) * 0x1p-53, int(rng() % 36)) * ((rng() & 1) ? -1 : 1);
        const std::uint64_t small_word = bit_cast<std::uint64_t>(small);
        // Converting a double beyond the range of int is undefined in C++, so the cast must stay
        // behind this test. The comparison is made on the 32-bit patterns, which is why the int is
        // cast to unsigned.
        if (std::fabs(small) < 2147483648.0) {
            ASSERT_EQ(m::to_long(m::from_ieee(small_word, true)), std::uint32_t(std::int32_t(small))) << small;
        }
        const float f = float(small);
        // The range is tested again on the float, since narrowing can leave it: 2147483647.9 is in
        // range as a double but becomes 2147483648 as a float. isnormal also leaves out zero.
        if (std::fabs(f) < 2147483648.0f && std::isnormal(f)) {
            ASSERT_EQ(m::to_long(m::from_ieee(bit_cast<std::uint32_t>(f), false)), std::uint32_t(std::int32_t(f))) << f;
        }
        // The shift varies the length of the integer. Up to 32 it still fills all 32 bits, so both
        // signs occur. From 33 on the value is non-negative and shorter, down to a single bit,
        // which covers integers that a float holds exactly as well as those it must round.
        const std::int32_t i = std::int32_t(rng() >> (rng() % 64));
        ASSERT_EQ(m::to_ieee(m::from_long(std::uint32_t(i)), false, true), bit_cast<std::uint32_t>(float(i))) << i;
        ASSERT_EQ(m::to_ieee(m::from_long(std::uint32_t(i)), true, true), bit_cast<std::uint64_t>(double(i))) << i;
    }
    // Out of range, C leaves it open; here it saturates, and NaN gives 0.
    EXPECT_EQ(m::to_long(m::from_ieee(0x4f000000u, false)), 0x7fffffffu);  // 2^31
    EXPECT_EQ(m::to_long(m::from_ieee(0xcf000000u, false)), 0x80000000u);  // -2^31
    // The next single below -2^31 is -2147483904, the first that truly overflows on the negative
    // side. It gives the same word as -2^31 itself, which still fits.
    EXPECT_EQ(m::to_long(m::from_ieee(0xcf000001u, false)), 0x80000000u);
    // The infinities saturate by their sign like any other number too large, and the quiet NaN
    // after them gives 0.
    EXPECT_EQ(m::to_long(m::from_ieee(0x7f800000u, false)), 0x7fffffffu);
    EXPECT_EQ(m::to_long(m::from_ieee(0xff800000u, false)), 0x80000000u);
    EXPECT_EQ(m::to_long(m::from_ieee(0x7fc00000u, false)), 0u);
    EXPECT_EQ(m::to_long(m::from_ieee(0xc1dfffffffe00000ull, true)), 0x80000001u);  // -2147483647.5
}

// Into the internal double formats a single number keeps its value
// exactly, whatever the XFloat's encoding of it.
TEST(MrvfpcLibExtCasts, XFloatKeepsItsValueInYDouble)
{
    std::mt19937_64 rng(9);
    for (unsigned w : {32u, 36u})
        for (int k = 0; k < 5000; ++k) {
            model::Internal x;
            x.mantissa_bits = w;
            // Shifting by 0 to w - 1 places gives mantissas with any number of leading zeros, so
            // most are not normalised. With w = 32 and a shift of 28, for instance, at most the
            // value 15 remains.
            x.mantissa = (rng() & model::mask(w)) >> (rng() % w);
            // The complement turns leading zeros into leading ones, so both signs are tried with
            // redundant sign bits: at 32 bits, 15 becomes 0xfffffff0.
            if (rng() & 1)
                x.mantissa = ~x.mantissa & model::mask(w);
            // The whole 10-bit exponent field is used, including values far outside what an IEEE
            // single can hold.
            x.exponent = std::uint32_t(rng() % 1024);
            const m::Number n = m::from_internal(x);
            // A zero has no magnitude to compare, so such encodings are passed over.
            if (n.zero)
                continue;
            const long double exact = n.sign ? -n.magnitude : n.magnitude;
            for (int target : {0, 1}) {
                // The number goes to a double and from there into both internal formats. A
                // mantissa of at most 36 bits fits in a double's 53, so no step may round.
                const model::Internal y = model::cast_dtoy(m::to_ieee(n, true, true), target, 1);
                const model::Scaled v =
                    model::value_of(y, target ? model::Layout::ydouble : model::Layout::double_mult);
                // The stored mantissa and exponent are turned back into a value and compared for
                // equality, with no tolerance. The layout passed to value_of must match the
                // target, as the two formats place their mantissa differently.
                ASSERT_EQ(std::ldexp((long double)v.mantissa, int(v.exponent)), exact)
                    << w << " " << x.mantissa << " " << x.exponent << " target " << target;
            }
        }
}

// A top of the instances a compiled datapath writes for the conversions,
// through the component declarations of the package section: it must
// elaborate against the cores.
std::string vhdl_instances_top()
{
    std::string signals, instances;
    int count = 0;
    // Pads the node number to four digits, so node 3 becomes synth0003, the name the port maps
    // below spell out. The padding length is unsigned, so a node number must not exceed four
    // digits.
    auto signal = [&](int node, int width) {
        signals += "  signal synth" + std::string(4 - std::to_string(node).size(), '0') + std::to_string(node) +
                   " : STD_LOGIC_VECTOR (" + std::to_string(width) + " DOWNTO 1);\n";
    };
    // Adds one instance under a running cmp number. The ports text has to continue the list opened
    // here and close it with its own parenthesis and semicolon. An empty generics text drops the
    // GENERIC MAP, and clocked is false for the three combinational conversions, which have no
    // clock, reset or enable port.
    auto instance = [&](const std::string &entity, const std::string &generics, const std::string &ports,
                        bool clocked = true) {
        instances += "  cmp" + std::to_string(count++) + ": " + entity + "\n" +
                     (generics.empty() ? "" : "  GENERIC MAP (" + generics + ")\n") +
                     (clocked ? "  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n" : "  PORT MAP (") + ports +
                     "\n";
    };
    // Each node is a signal with its width. An internal number takes three bits more than its
    // value, for the flags: 45 is 42 + 3 and 80 is 77 + 3. The widths must agree with the slices
    // in the port maps, or elaboration fails.
    for (auto [node, width] : std::vector<std::pair<int, int>>{
             {1, 32},  {2, 64},  {3, 45},  {4, 80},  {5, 80},  {6, 64},  {7, 70},  {8, 45},
             {9, 64},  {10, 80}, {11, 32}, {12, 45}, {13, 32}, {14, 64}, {15, 32}, {16, 32},
             {17, 32}, {18, 32}, {19, 32}, {20, 64}, {21, 45}, {22, 80}})
        signal(node, width);
    // The flags sit directly above the number in the order saturation, zero, NaN: bits 43 to 45
    // for the single format and 78 to 80 for the double.
    const std::string x_flags = "            aasat=>synth0003(43),aazip=>synth0003(44),aanan=>synth0003(45),\n";
    const std::string y_flags = "            aasat=>synth0004(78),aazip=>synth0004(79),aanan=>synth0004(80),\n";
    instance("castftoy", "target=>1,roundconvert=>0,mantissa=>32",
             "            aa=>synth0001(32 DOWNTO 1),\n            cc=>synth0005(77 DOWNTO 1),\n"
             "            ccsat=>synth0005(78),cczip=>synth0005(79),ccnan=>synth0005(80));");
    // No mantissa generic is given here, so the component's default has to suit the 42 bits
    // connected to cc.
    instance("castdtox", "target=>0,roundconvert=>0,doublespeed=>0",
             "            aa=>synth0002(64 DOWNTO 1),\n            cc=>synth0008(42 DOWNTO 1),\n"
             "            ccsat=>synth0008(43),cczip=>synth0008(44),ccnan=>synth0008(45));");
    instance("castxtod", "mantissa=>32,\nroundconvert=>0,doublespeed=>0",
             "            aa=>synth0003(42 DOWNTO 1),\n" + x_flags + "            cc=>synth0006(64 DOWNTO 1));");
    instance("castxtoy", "target=>1,mantissa=>32",
             "aa=>synth0003(42 DOWNTO 1),\n" + x_flags +
                 "            cc=>synth0010(77 DOWNTO 1),\n"
                 "            ccsat=>synth0010(78),cczip=>synth0010(79),ccnan=>synth0010(80));",
             false);
    instance("castytof", "roundconvert=>0",
             "            aa=>synth0004(77 DOWNTO 1),\n" + y_flags + "\n            cc=>synth0011(32 DOWNTO 1));");
    instance("castytox", "roundconvert=>0,mantissa=>32",
             "            aa=>synth0004(77 DOWNTO 1),\n" + y_flags +
                 "\n            cc=>synth0012(42 DOWNTO 1),\n"
                 "            ccsat=>synth0012(43),cczip=>synth0012(44),ccnan=>synth0012(45));");
    instance("nfx_castdtof", "roundconvert=>0",
             "            aa=>synth0002(64 DOWNTO 1),\n            cc=>synth0013(32 DOWNTO 1));");
    instance("nfx_castftod", "", "            aa=>synth0001(32 DOWNTO 1),\n            cc=>synth0014(64 DOWNTO 1));");
    // The result, synth0015, is the Long operand of all four conversions from Long further down.
    instance("nfx_castftol", "roundconvert=>0,normspeed=>2,mantissa=>32",
             "            aa=>synth0001(32 DOWNTO 1),\n            cc=>synth0015(32 DOWNTO 1));");
    instance("nfx_castdtol", "roundconvert=>0,doublespeed=>0,synthesize=>1,normspeed=>3",
             "            aa=>synth0002(64 DOWNTO 1),\n            cc=>synth0016(32 DOWNTO 1));");
    instance("nfx_castxtol", "normspeed=>3,mantissa=>32",
             "            aa=>synth0003(42 DOWNTO 1),\n" + x_flags + "            cc=>synth0017(32 DOWNTO 1));");
    instance("nfx_castytol", "normspeed=>3",
             "            aa=>synth0004(77 DOWNTO 1),\n" + y_flags + "            cc=>synth0018(32 DOWNTO 1));");
    instance("nfx_castltof", "mantissa=>32,normspeed=>2",
             "            aa=>synth0015(32 DOWNTO 1),\n            cc=>synth0019(32 DOWNTO 1));");
    instance("nfx_castltod", "roundconvert=>0,normspeed=>3,doublespeed=>0,synthesize=>1",
             "            aa=>synth0015(32 DOWNTO 1),\n            cc=>synth0020(64 DOWNTO 1));");
    instance("nfx_castltox", "mantissa=>32",
             "aa=>synth0015(32 DOWNTO 1),\n            cc=>synth0021(42 DOWNTO 1),\n"
             "            ccsat=>synth0021(43),cczip=>synth0021(44),ccnan=>synth0021(45));",
             false);
    instance("nfx_castltoy", "",
             "aa=>synth0015(32 DOWNTO 1),\n            cc=>synth0022(77 DOWNTO 1),\n"
             "            ccsat=>synth0022(78),cczip=>synth0022(79),ccnan=>synth0022(80));",
             false);
    // Signals must stand before BEGIN and instances after it. The entity name casts is the one
    // that the elaboration test hands to GHDL as its top.
    return "\nLIBRARY ieee;\nLIBRARY work;\nUSE ieee.std_logic_1164.all;\n"
           "USE work.nfx_package.all;\nUSE work.nfx_library_package.all;\n\n"
           "ENTITY casts IS\nPORT (\n      sysclk : IN STD_LOGIC;\n      reset : IN STD_LOGIC;\n"
           "      enable : IN STD_LOGIC\n     );\nEND casts;\n\nARCHITECTURE gen OF casts IS\n\n" +
           signals + "\nBEGIN\n\n" + instances + "END GEN;\n";
}

// The same instances in the Verilog form.
std::string verilog_instances_top()
{
    std::string wires, instances;
    int count = 0;
    for (auto [node, width] : std::vector<std::pair<int, int>>{
             {1, 32},  {2, 64},  {3, 45},  {4, 80},  {5, 80},  {6, 64},  {8, 45},  {10, 80}, {11, 32}, {12, 45},
             {13, 32}, {14, 64}, {15, 32}, {16, 32}, {17, 32}, {18, 32}, {19, 32}, {20, 64}, {21, 45}, {22, 80}})
        wires += "wire [" + std::to_string(width) + " : 1] synth" + std::string(4 - std::to_string(node).size(), '0') +
                 std::to_string(node) + ";\n";
    // Unlike the VHDL helper, head already holds the module name and its parameters, because the #
    // list comes before the instance name in Verilog. The ports text again closes the list itself.
    auto instance = [&](const std::string &head, const std::string &ports, bool clocked = true) {
        instances += "  " + head + "\n  cmp" + std::to_string(count++) + " (" +
                     (clocked ? ".sysclk(sysclk),.reset(reset),.enable(enable),\n" : "") + ports + "\n";
    };
    const std::string x_in = "            .aa(synth0003[42 : 1]),\n"
                             "            .aasat(synth0003[43]),.aazip(synth0003[44]),.aanan(synth0003[45]),\n";
    const std::string y_in = "            .aa(synth0004[77 : 1]),\n"
                             "            .aasat(synth0004[78]),.aazip(synth0004[79]),.aanan(synth0004[80]),\n";
    // Connects a result of w bits and its flags in the three bits above: for 42 these are cc on 42
    // down to 1, ccsat on 43, cczip on 44 and ccnan on 45.
    auto number_out = [](const std::string &s, int w) {
        const std::string n = std::to_string(w);
        return "            .cc(" + s + "[" + n + " : 1]),\n            .ccsat(" + s + "[" + std::to_string(w + 1) +
               "]),.cczip(" + s + "[" + std::to_string(w + 2) + "]),.ccnan(" + s + "[" + std::to_string(w + 3) + "]));";
    };
    instance("castftoy # (.target(1),.roundconvert(0),.mantissa(32))",
             "            .aa(synth0001[32 : 1]),\n" + number_out("synth0005", 77));
    instance("castdtox # (\n.target(0),.roundconvert(0),.doublespeed(0))",
             "            .aa(synth0002[64 : 1]),\n" + number_out("synth0008", 42));
    instance("castxtod # (.mantissa(32),\n.roundconvert(0),.doublespeed(0))",
             x_in + "            .cc(synth0006[64 : 1]));");
    instance("castxtoy # (.target(1),.mantissa(32))", x_in + number_out("synth0010", 77), false);
    instance("castytof # (.roundconvert(0))", y_in + "\n            .cc(synth0011[32 : 1]));");
    instance("castytox # (.roundconvert(0),.mantissa(32))", y_in + "\n" + number_out("synth0012", 42));
    instance("nfx_castdtof # (.roundconvert(0))",
             "            .aa(synth0002[64 : 1]),\n            .cc(synth0013[32 : 1]));");
    instance("nfx_castftod", "            .aa(synth0001[32 : 1]),\n            .cc(synth0014[64 : 1]));");
    instance("nfx_castftol # (.roundconvert(0),.normspeed(2),.mantissa(32))",
             "            .aa(synth0001[32 : 1]),\n            .cc(synth0015[32 : 1]));");
    instance("nfx_castdtol # (.roundconvert(0),.doublespeed(0),.synthesize(1),.normspeed(3))",
             "            .aa(synth0002[64 : 1]),\n            .cc(synth0016[32 : 1]));");
    instance("nfx_castxtol # (.normspeed(3),.mantissa(32))", x_in + "            .cc(synth0017[32 : 1]));");
    instance("nfx_castytol # (.normspeed(3))", y_in + "            .cc(synth0018[32 : 1]));");
    instance("nfx_castltof # (.mantissa(32),.normspeed(2))",
             "            .aa(synth0015[32 : 1]),\n            .cc(synth0019[32 : 1]));");
    instance("nfx_castltod # (.roundconvert(0),.normspeed(3),.doublespeed(0),.synthesize(1))",
             "            .aa(synth0015[32 : 1]),\n            .cc(synth0020[64 : 1]));");
    instance("nfx_castltox # (.mantissa(32))", "            .aa(synth0015[32 : 1]),\n" + number_out("synth0021", 42),
             false);
    instance("nfx_castltoy", "            .aa(synth0015[32 : 1]),\n" + number_out("synth0022", 77), false);
    // The module name has to stay casts, which both the Icarus run and the lint are given as their
    // top.
    return "`timescale 1 ps / 1 ps\n\nmodule casts (\n      sysclk,\n      reset,\n      enable\n);\n\n"
           "input sysclk;\ninput reset;\ninput enable;\n\n" +
           wires + "\n" + instances + "endmodule\n";
}

TEST(MrvfpcLibExtCasts, CompilerInstancesElaborate)
{
    {
        hdl_testing::ScratchDir dir;
        ASSERT_TRUE(mrvfpc_lib_testing::write_library(dir));
        hdl_testing::Tools tools;
        // GHDL accepts the non-standard Synopsys arithmetic packages in library ieee only with
        // this flag.
        tools.ghdl_flags = {"-fsynopsys"};
        tools.vhdl_libraries = primitive_models::vhdl_libraries();
        // The files are listed in order of dependence, as VHDL wants a unit analysed before its
        // users: the library with its packages, the cores, then the top. Nothing drives the top's
        // clock, so the short run shows that the instances elaborate, not that they compute.
        const hdl_testing::ToolResult r = hdl_testing::run_ghdl(
            {dir.file("fpc_lib.vhd"), dir.write("ext_cast.vhd", mrvfpc_lib::vhdl_ext_cast_cores()),
             dir.write("casts.vhd", vhdl_instances_top())},
            "casts", dir.path(), tools, "10ns");
        HDL_TESTING_SKIP_IF_MISSING(r);
        EXPECT_TRUE(r.ok) << r.output;
    }
    {
        hdl_testing::ScratchDir dir;
        ASSERT_TRUE(mrvfpc_lib_testing::write_verilog_library(dir));
        std::vector<std::string> sources = {dir.file("fpc_lib.v"),
                                            dir.write("ext_cast.v", mrvfpc_lib::verilog_ext_cast_cores()),
                                            dir.write("casts.v", verilog_instances_top())};
        for (const std::string &model : primitive_models::verilog_files())
            sources.push_back(model);
        const hdl_testing::ToolResult r = hdl_testing::run_icarus(sources, "casts", dir.path());
        HDL_TESTING_SKIP_IF_MISSING(r);
        EXPECT_TRUE(r.ok) << r.output;
        // The section's modules draw no warning of the lint at its defaults.
        const hdl_testing::LintResult lint = hdl_testing::lint_verilog(sources, {"casts", false, {}}, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(lint);
        EXPECT_TRUE(lint.ok) << lint.output;
        // The lint sees the library, the primitive models and the generated top too. Only a
        // warning that names ext_cast.v fails the test, so that file name must match the one the
        // cores were written under above.
        for (const std::string &warning : lint.warnings)
            EXPECT_EQ(warning.find("ext_cast.v"), std::string::npos) << warning;
    }
}

}  // namespace
