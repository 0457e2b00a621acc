// The models of the internal formats, of the casts and of the normalisers
// against the floating-point reference: an internal number holds the value
// of the IEEE number it came from, the casts back round as the cores do,
// and the normalisers keep the value (or round it as stated).
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "fp_reference.h"
#include "internal_formats.h"

namespace {

namespace fp = hdl_testing::fp;
namespace model = mrvfpc_lib_model;
using model::Internal;
using model::Layout;

// 62 significant bits hold every mantissa of the internal formats.
constexpr fp::Format WIDE{2, 61};

fp::Value exact(const model::Scaled &v) { return fp::scaled(WIDE, v.mantissa, v.exponent); }

// An IEEE value in the wide format.
fp::Value widen(const fp::Format &f, std::uint64_t word)
{
    fp::Value v = fp::decode(f, word);
    v.fraction <<= WIDE.man_bits - f.man_bits;
    return v;
}

std::uint32_t bits_of(float x)
{
    std::uint32_t w;
    std::memcpy(&w, &x, 4);
    return w;
}

std::uint64_t bits_of(double x)
{
    std::uint64_t w;
    std::memcpy(&w, &x, 8);
    return w;
}

// The IEEE word of a reference value, out-of-range exponents made a zero
// or an infinity of the value's sign.
std::uint64_t ieee_word(const fp::Format &f, const fp::Value &v)
{
    const std::int64_t biased = v.exponent + fp::bias(f);
    if (v.kind == fp::Kind::zero || biased <= 0)
        return fp::pack(f, v.negative, 0, 0);
    if (biased >= std::int64_t(fp::max_biased_exponent(f)))
        return fp::pack(f, v.negative, fp::max_biased_exponent(f), 0);
    return fp::pack(f, v.negative, std::uint64_t(biased), v.fraction);
}

// The magnitude cut to its `keep` most significant bits.
std::uint64_t truncate(std::uint64_t magnitude, unsigned keep)
{
    const unsigned length = 64 - unsigned(__builtin_clzll(magnitude));
    return length <= keep ? magnitude : magnitude & ~model::mask(length - keep);
}

TEST(MrvfpcLibFormats, CastsFromIeeeHoldTheInputValue)
{
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<float> single(-1e6f, 1e6f);
    std::uniform_real_distribution<double> dbl(-1e30, 1e30);
    for (int trial = 0; trial < 400; ++trial) {
        const std::uint32_t f = bits_of(trial < 4 ? (trial % 2 ? -1.0f : 1.0f) * (trial < 2 ? 1.0f : 1.99999988f)
                                                  : single(rng));
        for (unsigned mantissa : {32u, 36u})
            for (int target : {0, 1, 2})
                for (int rc : {0, 1}) {
                    const Internal x = model::cast_ftox(f, target, rc, mantissa);
                    const Layout layout = target == 0 ? Layout::xfloat : target == 1 ? Layout::single_mult
                                                                                     : Layout::single_div;
                    // Exact with or without rounded conversions.
                    const model::Scaled v = model::value_of(x, layout);
                    ASSERT_EQ(exact(v), widen(fp::kSingle, f)) << std::hex << f << " target " << target;
                    ASSERT_FALSE(x.flags.sat || x.flags.zip || x.flags.nan);
                }
        const std::uint64_t d = bits_of(dbl(rng));
        for (int target : {0, 1})
            for (int rc : {0, 1}) {
                const Internal y = model::cast_dtoy(d, target, rc);
                const model::Scaled v = model::value_of(y, target ? Layout::ydouble : Layout::double_mult);
                ASSERT_EQ(exact(v), widen(fp::kDouble, d)) << std::hex << d;
            }
    }
}

TEST(MrvfpcLibFormats, CastFromIeeeLayoutsAndFlags)
{
    // +1.0 and -1.0 into a 32-bit XFloat; -1.5 into the divider format.
    EXPECT_EQ(model::cast_ftox(0x3f800000, 0, 1, 32).mantissa, 1ull << 26);
    EXPECT_EQ(model::cast_ftox(0x3f800000, 0, 1, 32).exponent, 127u);
    EXPECT_EQ(model::cast_ftox(0xbf800000, 0, 1, 32).mantissa, model::mask(32) & -(1ull << 26));
    EXPECT_EQ(model::cast_ftox(0xbf800000, 0, 0, 32).mantissa, model::mask(32) & -(1ull << 26));
    EXPECT_EQ(model::cast_ftox(0xbfc00000, 2, 1, 32).mantissa, 0xe0000000ull);
    // Zero, subnormal, infinity, NaN: one flag each, exponent field kept.
    struct Special {
        std::uint32_t word;
        bool sat, zip, nan;
    };
    for (const Special &s : {Special{0x80000000, false, true, false}, Special{0x00000001, false, true, false},
                             Special{0xff800000, true, false, false}, Special{0x7fc00001, false, false, true}}) {
        const Internal x = model::cast_ftox(s.word, 0, 1, 36);
        EXPECT_EQ(x.flags.sat, s.sat);
        EXPECT_EQ(x.flags.zip, s.zip);
        EXPECT_EQ(x.flags.nan, s.nan);
        EXPECT_EQ(x.exponent, (s.word >> 23) & 0xff);
        EXPECT_EQ(x.mantissa >> 35, s.word >> 31);
    }
}

// The casts back round to nearest with ties to even (single: the magnitude
// cut below its three sticky bits; double with rounding on: the whole
// magnitude) or truncate the exact magnitude (double without rounding).
TEST(MrvfpcLibFormats, CastsToIeeeRoundAsStated)
{
    std::mt19937_64 rng(11);
    for (int trial = 0; trial < 3000; ++trial) {
        const unsigned w = trial % 2 ? 36 : 32;
        Internal x;
        x.mantissa_bits = w;
        // Mantissas up to the top headroom bit, of every size down to a few
        // bits, and exponents from below zero to past the top.
        const unsigned size = 1 + rng() % (w - 2);
        std::uint64_t magnitude = (rng() & model::mask(size)) | (1ull << (size - 1));
        const bool negative = rng() & 1;
        x.mantissa = (negative ? -magnitude : magnitude) & model::mask(w);
        x.exponent = std::uint32_t(rng() % 300);
        const model::Scaled v = model::value_of(x, Layout::xfloat);
        const std::int64_t kept = std::int64_t(truncate(magnitude, 28));
        const fp::Value r = fp::scaled(fp::kSingle, negative ? -kept : kept, v.exponent);
        // All ones is what a ones' complement leaves of a cancelled sum.
        const std::uint32_t want = negative && magnitude == 1 ? 0x80000000u : ieee_word(fp::kSingle, r);
        ASSERT_EQ(model::cast_xtof(x), want) << std::hex << x.mantissa << " e " << std::dec << x.exponent;

        Internal y;
        y.mantissa_bits = 64;
        y.exponent_bits = 13;
        const unsigned dsize = 1 + rng() % 62;
        std::uint64_t dmag = (rng() & model::mask(dsize)) | (1ull << (dsize - 1));
        y.mantissa = negative ? -dmag : dmag;
        y.exponent = std::uint32_t(rng() % 2200);
        const model::Scaled dv = model::value_of(y, Layout::ydouble);
        const std::int64_t dexact = std::int64_t(dmag);
        const fp::Value rounded = fp::scaled(fp::kDouble, negative ? -dexact : dexact, dv.exponent);
        const std::uint64_t dwant = negative && dmag == 1 ? 1ull << 63 : ieee_word(fp::kDouble, rounded);
        for (int ds : {0, 1})
            ASSERT_EQ(model::cast_ytod(y, 1, ds), dwant) << std::hex << y.mantissa;
        // Without rounding a negative mantissa truncates as its magnitude.
        const std::int64_t exact = negative ? -std::int64_t(dmag) : std::int64_t(dmag);
        const fp::Value cut = fp::scaled(fp::kDouble, exact, dv.exponent, fp::Rounding::toward_zero);
        if (!(negative && dmag == 1)) {
            ASSERT_EQ(model::cast_ytod(y, 0, 1), ieee_word(fp::kDouble, cut)) << std::hex << y.mantissa;
        }
    }
}

TEST(MrvfpcLibFormats, CastsToIeeeMapSpecialValues)
{
    Internal one = model::cast_ftox(0x3f800000, 0, 1, 32);
    EXPECT_EQ(model::cast_xtof(one), 0x3f800000u);
    Internal negative_zero = model::cast_ftox(0x80000000, 0, 1, 32);
    EXPECT_EQ(model::cast_xtof(negative_zero), 0x80000000u);
    // A leading bit in the top headroom bit: sixteen times the unit.
    Internal top = one;
    top.mantissa = 1ull << 30;
    EXPECT_EQ(model::cast_xtof(top), 0x41800000u);
    // Guard and fraction all ones round into the next exponent.
    for (unsigned w : {32u, 36u}) {
        Internal all = model::cast_ftox(0x3fffffff, 0, 1, w);
        all.mantissa |= 1ull << (w - 30);  // the guard bit
        EXPECT_EQ(model::cast_xtof(all), 0x40000000u) << w;
    }
    // Exponents out of range after normalisation: 0, -1, 255.
    Internal low = one;
    low.exponent = 1;
    low.mantissa = 1ull << 25;  // one place below the unit: E' = 0
    EXPECT_EQ(model::cast_xtof(low), 0u);
    low.exponent = 0;
    EXPECT_EQ(model::cast_xtof(low), 0u);
    Internal high = one;
    high.exponent = 251;
    EXPECT_EQ(model::cast_xtof(high), 0x7d800000u);
    high.mantissa = 1ull << 30;  // E' = 255
    EXPECT_EQ(model::cast_xtof(high), 0x7f800000u);
    // An exact cancellation: zero mantissa, no flag.
    Internal cancelled = one;
    cancelled.mantissa = 0;
    EXPECT_EQ(model::cast_xtof(cancelled), 0u);
    // A sum cancelled to nothing keeps its operands' exponent: a zero at
    // any exponent, also where the exponent plus the headroom overflows.
    // All ones, left of a cancellation by a ones' complement, is a negative
    // zero, not one unit of bit 1 below zero.
    for (unsigned w : {32u, 36u})
        for (std::uint32_t e : {1u, 100u, 251u, 254u, 300u}) {
            Internal sum = model::cast_ftox(0x3f800000, 0, 0, w);
            sum.exponent = e;
            sum.mantissa = 0;
            EXPECT_EQ(model::cast_xtof(sum), 0u) << w << " " << e;
            sum.mantissa = model::mask(w);
            EXPECT_EQ(model::cast_xtof(sum), 0x80000000u) << w << " " << e;
        }
    for (std::uint32_t e : {1000u, 2043u, 2046u, 2100u}) {
        Internal sum = model::cast_dtoy(0x3ff0000000000000ull, 1, 1);
        sum.exponent = e;
        for (int rc : {0, 1})
            for (int ds : {0, 1}) {
                sum.mantissa = 0;
                EXPECT_EQ(model::cast_ytod(sum, rc, ds), 0u) << e << rc << ds;
                sum.mantissa = ~0ull;
                EXPECT_EQ(model::cast_ytod(sum, rc, ds), 1ull << 63) << e << rc << ds;
            }
    }
    // NaN stays a NaN in every branch, also beside zip; an infinity with
    // zip stays an infinity.
    Internal nan = model::cast_ftox(0xffc00000, 0, 1, 32);
    EXPECT_EQ(model::cast_xtof(nan), 0xffffffffu);
    Internal dnan = model::cast_dtoy(0x7ff8000000000000ull, 1, 1);
    Internal dinf = model::cast_dtoy(0xfff0000000000000ull, 1, 1);
    for (int rc : {0, 1})
        for (int ds : {0, 1}) {
            dnan.flags.zip = false;
            EXPECT_EQ(model::cast_ytod(dnan, rc, ds), 0x7fffffffffffffffull) << rc << ds;
            dnan.flags.zip = true;
            EXPECT_EQ(model::cast_ytod(dnan, rc, ds), 0x7fffffffffffffffull) << rc << ds;
            dinf.flags.zip = true;
            EXPECT_EQ(model::cast_ytod(dinf, rc, ds), 0xfff0000000000000ull) << rc << ds;
        }
    // E' of 2048 and of 2047 give an infinity in every branch.
    for (std::uint32_t e : {2048u, 2047u}) {
        Internal y = model::cast_dtoy(0x3ff0000000000000ull, 1, 1);
        y.exponent = e;
        for (int rc : {0, 1})
            for (int ds : {0, 1})
                EXPECT_EQ(model::cast_ytod(y, rc, ds), 0x7ff0000000000000ull) << e << rc << ds;
    }
}

// Targets 0 and 1 keep the value exactly; the adder-tree target moves the
// mantissa back by four places and truncates or rounds half up.
TEST(MrvfpcLibFormats, NormalisersKeepTheValue)
{
    std::mt19937_64 rng(5);
    for (int trial = 0; trial < 3000; ++trial) {
        const unsigned w = trial % 2 ? 36 : 32;
        Internal x;
        x.mantissa_bits = w;
        const unsigned size = 2 + rng() % (w - 3);
        const std::uint64_t magnitude = (rng() & model::mask(size)) | (1ull << (size - 1));
        const bool negative = rng() & 1;
        x.mantissa = (negative ? -magnitude : magnitude) & model::mask(w);
        x.exponent = 100 + std::uint32_t(rng() % 50);
        const fp::Value in = exact(model::value_of(x, Layout::xfloat));
        ASSERT_EQ(exact(model::value_of(model::normfp1x(x, 1, 1, 0), Layout::single_mult)), in);
        ASSERT_EQ(exact(model::value_of(model::normfp1x(x, 1, 1, 1), Layout::single_div)), in);
        for (int rn : {0, 1}) {
            const Internal out = model::normfp1x(x, 1, rn, 2);
            const model::Scaled a = model::value_of(x, Layout::xfloat), b = model::value_of(out, Layout::xfloat);
            if (b.exponent <= a.exponent) {
                ASSERT_EQ(exact(b), exact(a));
                continue;
            }
            // The input on the output's grid, in units of its bit 1, times 2.
            const __int128 twice = (__int128(a.mantissa) * 2) >> (b.exponent - a.exponent);
            const __int128 twice_out = __int128(b.mantissa) * 2;
            if (rn)
                ASSERT_TRUE(twice - twice_out >= -1 && twice - twice_out <= 0) << std::hex << x.mantissa;
            else
                ASSERT_TRUE(twice - twice_out >= 0 && twice - twice_out <= 1) << std::hex << x.mantissa;
        }
        // Into the multiplier form, with or without input normalisation, the
        // magnitude lies from one up to below two units of bit w - 1, however
        // far the number grew or shrank: the multiplier's product
        // normalisation expects no other.
        for (int ni : {0, 1}) {
            const Internal out = model::normfp1x(x, ni, 1, 0);
            ASSERT_EQ(exact(model::value_of(out, Layout::single_mult)), in);
            const std::int64_t held = std::int64_t(out.mantissa << (64 - w)) >> (64 - w);
            const std::uint64_t size = std::uint64_t(held < 0 ? -held : held);
            ASSERT_TRUE(size >= (1ull << (w - 2)) && size < (1ull << (w - 1))) << std::hex << x.mantissa;
        }

        Internal y;
        y.mantissa_bits = 64;
        y.exponent_bits = 13;
        const unsigned dsize = 2 + rng() % 60;
        const std::uint64_t dmag = (rng() & model::mask(dsize)) | (1ull << (dsize - 1));
        y.mantissa = negative ? -dmag : dmag;
        y.exponent = 1000 + std::uint32_t(rng() % 50);
        const model::Scaled dv = model::value_of(y, Layout::ydouble);
        // Back in YDouble the magnitude keeps 59 bits: a mantissa grown into
        // the headroom loses its lowest ones.
        const std::int64_t kept59 = std::int64_t(truncate(dmag, 59));
        ASSERT_EQ(exact(model::value_of(model::normfp2x(y, 1, 1, 1), Layout::ydouble)),
                  fp::scaled(WIDE, negative ? -kept59 : kept59, dv.exponent));
        const std::int64_t kept = std::int64_t(truncate(dmag, 54));
        const std::int64_t signed_kept = negative ? -kept : kept;
        ASSERT_EQ(fp::scaled(fp::kDouble, model::value_of(model::normfp2x(y, 1, 1, 0), Layout::double_mult).mantissa,
                             model::value_of(model::normfp2x(y, 1, 1, 0), Layout::double_mult).exponent),
                  fp::scaled(fp::kDouble, signed_kept, dv.exponent, fp::Rounding::nearest_away));
        ASSERT_EQ(exact(model::value_of(model::normfp2x(y, 1, 0, 0), Layout::double_mult)),
                  fp::scaled(WIDE, negative ? -std::int64_t(truncate(dmag, 53)) : std::int64_t(truncate(dmag, 53)),
                             dv.exponent));
    }
}

TEST(MrvfpcLibFormats, NormaliserEdgeCases)
{
    // +1.0 and -1.0 (exact two's complement) into the multiplier form.
    const Internal one = model::cast_ftox(0x3f800000, 0, 1, 32);
    EXPECT_EQ(model::normfp1x(one, 1, 1, 0).mantissa, 1ull << 30);
    EXPECT_EQ(model::normfp1x(one, 1, 1, 0).exponent, 127u);
    // -1.0 normalises to the most negative mantissa, a magnitude of two,
    // and leaves as -1 one exponent higher.
    const Internal minus_one = model::cast_ftox(0xbf800000, 0, 1, 32);
    for (int ni : {0, 1}) {
        EXPECT_EQ(model::normfp1x(minus_one, ni, 1, 0).mantissa, 3ull << 30);
        EXPECT_EQ(model::normfp1x(minus_one, ni, 1, 0).exponent, 127u);
    }
    // Into the divider form it leaves as the sign over a magnitude of one.
    EXPECT_EQ(model::normfp1x(minus_one, 1, 1, 1).mantissa, 3ull << 30);
    EXPECT_EQ(model::normfp1x(minus_one, 1, 1, 1).exponent, 127u);
    // A zero mantissa, all zeros or all ones, gives exponent 0 everywhere.
    for (std::uint64_t m : {std::uint64_t(0), model::mask(32)})
        for (int target : {0, 1, 2}) {
            Internal z = one;
            z.mantissa = m;
            z.flags.zip = true;
            EXPECT_EQ(model::normfp1x(z, 1, 1, target).exponent, 0u);
            EXPECT_TRUE(model::normfp1x(z, 1, 1, target).flags.zip);
        }
    // N bit 4 rounds the adder-tree form up.
    Internal grown = one;
    grown.mantissa = (1ull << 30) + 8;
    EXPECT_EQ(model::normfp1x(grown, 1, 1, 2).mantissa, (1ull << 26) + 1);
    EXPECT_EQ(model::normfp1x(grown, 1, 1, 2).exponent, 131u);
    // Without input normalisation, in one stage: a grown mantissa stays and
    // the exponent grows by four; a cancelled sum (-2 + 4 aligned to 4: the
    // unit bit one place below its nominal position) comes up five places.
    Internal scaled = one;
    scaled.mantissa = 1ull << 30;
    EXPECT_EQ(model::normfp1x(scaled, 0, 1, 0).mantissa, 1ull << 30);
    EXPECT_EQ(model::normfp1x(scaled, 0, 1, 0).exponent, 131u);
    scaled.mantissa = 1ull << 25;
    EXPECT_EQ(model::normfp1x(scaled, 0, 1, 0).mantissa, 1ull << 30);
    EXPECT_EQ(model::normfp1x(scaled, 0, 1, 0).exponent, 126u);
    scaled.mantissa = model::mask(32);
    EXPECT_EQ(model::normfp1x(scaled, 0, 1, 0).exponent, 0u);
    // Double multiplier form: normalised bits 63 to 10 all ones round up
    // into the next exponent.
    Internal y = model::cast_dtoy(0x3ff0000000000000ull, 1, 1);
    y.mantissa = model::mask(54) << 5;
    const Internal up = model::normfp2x(y, 1, 1, 0);
    EXPECT_EQ(up.mantissa, 1ull << 52);
    EXPECT_EQ(up.exponent, 1023u + 1);
    // A YDouble straight from the rounded cast comes back unchanged.
    const Internal minus = model::cast_dtoy(0xc00921fb54442d18ull, 1, 1);
    EXPECT_EQ(model::normfp2x(minus, 1, 1, 1), minus);
}

}  // namespace
