// Bit-level models of the internal formats and of the casts and
// normalisers, written from the formats' definitions: exponent arithmetic
// modulo the field, rounding on the guard bit and the few sticky bits the
// cores look at, special values from the flags.
#include "internal_formats.h"

namespace mrvfpc_lib_model {

using hdl_testing::Bits;

namespace {

bool bit(std::uint64_t value, unsigned position) { return (value >> (position - 1)) & 1; }

// A field filled with copies of one bit.
std::uint64_t copies(bool b, unsigned width) { return b ? mask(width) : 0; }

// Setting and clearing of an output field; `set_wins` picks which one
// decides when both apply.
std::uint64_t decide(std::uint64_t field, unsigned width, bool clear, bool set, bool set_wins)
{
    if (set_wins)
        return (field & ~copies(clear, width)) | copies(set, width);
    return (field | copies(set, width)) & ~copies(clear, width);
}

Flags ieee_flags(bool exponent_max, bool exponent_zero, bool fraction_nonzero)
{
    Flags f;
    f.sat = exponent_max && !fraction_nonzero;
    f.nan = exponent_max && fraction_nonzero;
    f.zip = exponent_zero;
    return f;
}

// A mantissa cancelled to nothing (all zeros, or all ones left by a ones'
// complement) enters a cast back to IEEE as a zero of its sign: the zero
// flag raised and the exponent the sum kept cleared.
Internal cancelled_as_zero(Internal n)
{
    const std::uint64_t m = n.mantissa & mask(n.mantissa_bits);
    if (m == 0 || m == mask(n.mantissa_bits)) {
        n.flags.zip = true;
        n.exponent = 0;
    }
    return n;
}

}  // namespace

Bits to_bits(const Internal &number)
{
    const unsigned width = number.mantissa_bits + number.exponent_bits;
    Bits v(width, 0);
    for (unsigned k = 0; k < number.exponent_bits; ++k)
        v.set_bit(k, (number.exponent >> k) & 1);
    for (unsigned k = 0; k < number.mantissa_bits; ++k)
        v.set_bit(number.exponent_bits + k, (number.mantissa >> k) & 1);
    return v;
}

Internal from_bits(const Bits &vector, unsigned mantissa_bits, unsigned exponent_bits)
{
    Internal n;
    n.mantissa_bits = mantissa_bits;
    n.exponent_bits = exponent_bits;
    for (unsigned k = 0; k < exponent_bits; ++k)
        n.exponent |= std::uint32_t(vector.bit(k)) << k;
    for (unsigned k = 0; k < mantissa_bits; ++k)
        n.mantissa |= std::uint64_t(vector.bit(exponent_bits + k)) << k;
    return n;
}

Scaled value_of(const Internal &n, Layout layout)
{
    const unsigned w = n.mantissa_bits;
    const bool sign = bit(n.mantissa, w);
    const std::int64_t twos = sign && w < 64 ? std::int64_t(n.mantissa | ~mask(w)) : std::int64_t(n.mantissa);
    const std::int64_t magnitude = std::int64_t(n.mantissa & mask(w - 1));
    const std::int64_t e = n.exponent;
    switch (layout) {
    case Layout::xfloat:
        return {twos, e - 127 - (w - 6)};
    case Layout::single_mult:
        return {twos, e - 127 - (w - 2)};
    case Layout::single_div:
        return {sign ? -magnitude : magnitude, e - 127 - (w - 2)};
    case Layout::ydouble:
        return {twos, e - 1023 - 58};
    case Layout::double_mult:
        return {sign ? -magnitude : magnitude, e - 1023 - 52};
    }
    return {};
}

Internal cast_ftox(std::uint32_t ieee, int target, int /*roundconvert*/, unsigned mantissa)
{
    const bool s = bit(ieee, 32);
    const std::uint32_t e = (ieee >> 23) & 0xff;
    const std::uint64_t significand = (1ull << 23) | (ieee & 0x7fffff);
    Internal x;
    x.mantissa_bits = mantissa;
    x.exponent = e;
    x.flags = ieee_flags(e == 0xff, e == 0, (ieee & 0x7fffff) != 0);
    if (target == 2) {
        x.mantissa = (std::uint64_t(s) << (mantissa - 1)) | (significand << (mantissa - 25));
        return x;
    }
    // The positive pattern, negated exactly for a negative number, whether
    // conversions round or not.
    const unsigned shift = target == 0 ? mantissa - 29 : mantissa - 25;
    std::uint64_t m = significand << shift;
    if (s)
        m = (~m + 1) & mask(mantissa);
    x.mantissa = m;
    return x;
}

Internal cast_dtoy(std::uint64_t ieee, int target, int /*roundconvert*/)
{
    const bool s = bit(ieee, 64);
    const std::uint32_t e = (ieee >> 52) & 0x7ff;
    const std::uint64_t fraction = ieee & mask(52);
    Internal y;
    y.exponent_bits = 13;
    y.exponent = e;
    y.flags = ieee_flags(e == 0x7ff, e == 0, fraction != 0);
    if (target == 0) {
        y.mantissa_bits = 54;
        y.mantissa = (std::uint64_t(s) << 53) | (1ull << 52) | fraction;
        return y;
    }
    y.mantissa_bits = 64;
    std::uint64_t m = ((1ull << 52) | fraction) << 6;
    if (s)
        m = ~m + 1;
    y.mantissa = m;
    return y;
}

std::uint32_t cast_xtof(const Internal &in)
{
    const Internal x = cancelled_as_zero(in);
    const unsigned w = x.mantissa_bits;
    const bool s = bit(x.mantissa, w);
    const std::uint64_t absolute = ((x.mantissa ^ copies(s, w)) + s) & mask(w);
    const unsigned count = leading_count(w, false, absolute);
    const std::uint64_t n = (absolute << count) & mask(w);
    const std::uint64_t fraction = (n >> (w - 25)) & mask(23);
    const bool guard = bit(n, w - 25);
    const bool sticky = bit(n, w - 26) || bit(n, w - 27) || bit(n, w - 28);
    const bool round = guard && ((fraction & 1) || sticky);
    const bool overflow = ((n >> (w - 26)) & mask(24)) == mask(24);
    const std::uint64_t rounded = (fraction + round) & mask(23);
    const std::uint32_t e = (x.exponent + 4 - count + overflow) & 0x3ff;

    const bool b9 = bit(e, 9), b10 = bit(e, 10);
    const bool exponent_zero = (e & 0x1ff) == 0;
    const bool exponent_max = (e & 0xff) == 0xff && !b10;
    const bool zero = absolute == 0;
    const Flags &f = x.flags;
    const bool clear_fraction = overflow || exponent_zero || exponent_max || b9 || b10 || f.zip || f.sat || zero;
    const bool clear_exponent = exponent_zero || b10 || f.zip || zero;
    const bool set_exponent = exponent_max || (b9 && !b10) || f.sat || f.nan;
    const std::uint64_t exponent_out = decide(e & 0xff, 8, clear_exponent, set_exponent, true);
    const std::uint64_t fraction_out = decide(rounded, 23, clear_fraction, f.nan, true);
    return std::uint32_t((std::uint64_t(s) << 31) | (exponent_out << 23) | fraction_out);
}

std::uint64_t cast_ytod(const Internal &in, int roundconvert, int doublespeed)
{
    const Internal y = cancelled_as_zero(in);
    const bool s = bit(y.mantissa, 64);
    // The exact magnitude, also when the cast truncates.
    const std::uint64_t absolute = (y.mantissa ^ copies(s, 64)) + s;
    const unsigned count = leading_count(64, false, absolute);
    const std::uint64_t n = absolute << count;
    const std::uint64_t truncated = (n >> 10) & mask(52);
    // Every bit below the guard bit counts, as in C's rounding.
    const bool round = bit(n, 10) && (bit(n, 11) || (n & mask(9)) != 0);
    const bool overflow = roundconvert && ((n >> 9) & mask(53)) == mask(53);
    const std::uint64_t fraction = roundconvert ? (truncated + round) & mask(52) : truncated;
    const std::uint32_t e = (y.exponent + 4 - count + overflow) & 0x1fff;

    const bool b12 = bit(e, 12), b13 = bit(e, 13);
    const bool exponent_zero = (e & 0xfff) == 0;
    const bool exponent_max = (e & 0x7ff) == 0x7ff;
    const bool zero = absolute == 0;
    const Flags &f = y.flags;
    // A NaN stays a NaN and an infinity an infinity, whatever else clears.
    const bool clear_fraction = (b12 || b13 || exponent_zero || exponent_max || f.zip || f.sat ||
                                 (roundconvert && (overflow || zero))) &&
                                !f.nan;
    const bool clear_exponent = (exponent_zero || b13 || f.zip || zero) && !f.sat && !f.nan;
    const bool set_exponent = (exponent_max && !b12 && !b13) || (b12 && !b13) || f.sat || f.nan;
    const bool set_wins = roundconvert && doublespeed;
    const std::uint64_t exponent_out = decide(e & 0x7ff, 11, clear_exponent, set_exponent, set_wins);
    const std::uint64_t fraction_out = decide(fraction, 52, clear_fraction, f.nan, set_wins);
    return (std::uint64_t(s) << 63) | (exponent_out << 52) | fraction_out;
}

Internal normfp1x(const Internal &x, int inputnormalize, int roundnormalize, int target)
{
    const unsigned w = x.mantissa_bits;
    const std::uint64_t m = x.mantissa;
    Internal out = x;
    // Without input normalisation the same count and shift happen in the
    // one stage, into the multiplier form.
    if (!inputnormalize)
        target = 0;
    const unsigned count = leading_count(w, true, m);
    const bool normalised = bit(m, w) != bit(m, w - 1);
    const bool zero = count == 0 && !normalised;
    const std::uint64_t n = (m << count) & mask(w);
    const bool s = bit(n, w);
    out.exponent = zero ? 0 : (x.exponent + 4 - count) & 0x3ff;
    switch (target) {
    case 0:
        out.mantissa = n;
        // A negative power of two normalises to the most negative mantissa,
        // a magnitude of 2 that the multiplier's product normalisation does
        // not expect: it leaves as -1 one exponent higher.
        if (n == std::uint64_t(1) << (w - 1)) {
            out.mantissa = copies(true, 2) << (w - 2);
            out.exponent = (out.exponent + 1) & 0x3ff;
        }
        break;
    case 1:
        out.mantissa = (std::uint64_t(s) << (w - 1)) | (((n ^ copies(s, w)) + s) & mask(w - 1));
        // The most negative mantissa has a magnitude one bit wider: it
        // leaves as its half, one exponent higher.
        if (n == std::uint64_t(1) << (w - 1)) {
            out.mantissa = copies(true, 2) << (w - 2);
            out.exponent = (out.exponent + 1) & 0x3ff;
        }
        break;
    default:
        out.mantissa = (copies(s, 4) << (w - 4)) | (n >> 4);
        if (roundnormalize)
            out.mantissa = (out.mantissa + bit(n, 4)) & mask(w);
        break;
    }
    return out;
}

Internal normfp2x(const Internal &y, int roundconvert, int roundnormalize, int target)
{
    const bool s = bit(y.mantissa, 64);
    // All ones, what a ones' complement leaves of a cancelled sum, is zero.
    const std::uint64_t absolute = (y.mantissa ^ copies(s, 64)) + (s && y.mantissa != mask(64));
    const unsigned count = leading_count(64, false, absolute);
    const std::uint64_t n = absolute << count;
    const std::uint32_t e = (y.exponent + 4 - count) & 0x1fff;
    Internal out = y;
    if (target == 0) {
        const std::uint64_t r = n >> 9;  // 55 bits
        std::uint64_t m = r >> 1;
        bool overflow = false;
        if (roundnormalize) {
            m = (m + (r & 1)) & mask(54);
            overflow = (r & mask(54)) == mask(54);
        }
        out.mantissa_bits = 54;
        out.mantissa = (std::uint64_t(s) << 53) | (std::uint64_t(bit(m, 54) || bit(m, 53)) << 52) | (m & mask(52));
        out.exponent = (e + overflow) & 0x1fff;
        return out;
    }
    // A negative mantissa leaves as the exact two's complement, rounded
    // normalisation or not.
    const std::uint64_t r = ((copies(s, 5) << 59) | (((n >> 4) & mask(59)) ^ copies(s, 59))) + s;
    out.mantissa = r;
    out.exponent = e;
    return out;
}

namespace {

// The operand an adder puts on the left whatever the exponents, dropping
// the other: an infinity beside a finite number, a number beside a zero.
// -1 when none is.
int forced_left(const Internal &a, const Internal &b)
{
    if (a.flags.sat != b.flags.sat)
        return a.flags.sat ? 0 : 1;
    if (a.flags.sat || a.flags.zip == b.flags.zip)
        return -1;
    return b.flags.zip ? 0 : 1;
}

// Infinities of opposite signs once the operation is applied: the only sum
// of infinities that is invalid. The sign is the mantissa's top bit, in the
// two's complement and the sign-and-magnitude forms alike.
bool opposite_infinities(const Internal &a, const Internal &b, bool subtract, unsigned width)
{
    return a.flags.sat && b.flags.sat && (bit(a.mantissa, width) != (bit(b.mantissa, width) != subtract));
}

// The result of an adder from the `width`-bit sum of its mantissas: a sum
// that cancels (no bit differs from the sign) is +0 with exponent 0, a sum
// of two zeros the zero of its sign (negative only when both operands are,
// once the operation is applied).
void adder_result(Internal &out, std::uint64_t sum, std::uint32_t exponent, const Internal &a, const Internal &b,
                  bool subtract, unsigned width)
{
    const bool empty = sum == 0 || sum == mask(width);
    const bool zip = a.flags.zip && b.flags.zip;
    const bool zero_sign = bit(a.mantissa, width) && (bit(b.mantissa, width) != subtract);
    out.mantissa = zip ? copies(zero_sign, width) : empty ? 0 : sum;
    out.exponent = zip || empty ? 0 : exponent;
    out.flags.sat = a.flags.sat || b.flags.sat;
    out.flags.zip = zip;
    out.flags.nan = a.flags.nan || b.flags.nan || opposite_infinities(a, b, subtract, width);
}

}  // namespace

Internal alufp1x(const Internal &a, const Internal &b, bool subtract, bool dot)
{
    const unsigned w = a.mantissa_bits;
    const std::uint32_t difference = (a.exponent - b.exponent) & 0x3ff;
    const int forced = forced_left(a, b);
    const bool swap = forced >= 0 ? forced == 1 : bit(difference, 10);
    const Internal &left = swap ? b : a, &right = swap ? a : b;
    const std::uint32_t distance = forced >= 0 ? 511 : swap ? (b.exponent - a.exponent) & 0x3ff : difference;
    // The dot core's operands: sign on top, magnitude below.
    auto operand = [w, dot](const Internal &n) { return dot ? n.mantissa & mask(w - 1) : n.mantissa; };
    const bool invert_left = (dot && bit(left.mantissa, w)) != (subtract && swap);
    const bool invert_right = (dot && bit(right.mantissa, w)) != (subtract && !swap);
    const bool dropped = w == 32 ? distance >= 32 : !bit((distance - 36) & 0x3ff, 10);
    // Arithmetic right shift by the low bits of the distance.
    const std::uint64_t r = operand(right);
    const unsigned shift = distance & (w == 32 ? 31 : 63);
    std::uint64_t shifted = shift >= w ? copies(bit(r, w), w) : (r >> shift) | (copies(bit(r, w), shift) << (w - shift));
    // The bits shifted out stick to the lowest bit kept.
    shifted = (shifted | std::uint64_t((r & mask(shift < w ? shift : w)) != 0)) & mask(w);
    // The carries complete each inverted operand's exact negation: none for
    // a dropped right operand.
    const unsigned carry = unsigned(invert_left) + unsigned(invert_right && !dropped);
    const std::uint64_t right_term = dropped ? 0 : shifted ^ copies(invert_right, w);
    Internal out = a;
    const std::uint64_t sum = ((operand(left) ^ copies(invert_left, w)) + right_term + carry) & mask(w);
    adder_result(out, sum, left.exponent, a, b, subtract, w);
    // A sum past the float's range is an infinity, one below its normal
    // numbers a zero of its sign: the exponent of its leading bit, the unit
    // bit being at w - 5.
    if (!out.flags.sat && !out.flags.zip && !out.flags.nan && sum != 0 && sum != mask(w)) {
        const bool sign = bit(sum, w);
        const std::uint64_t absolute = ((sum ^ copies(sign, w)) + sign) & mask(w);
        unsigned lead = 0;
        for (unsigned k = 1; k <= w; ++k)
            if (bit(absolute, k))
                lead = k;
        const std::uint32_t e = (left.exponent + lead - (w - 5)) & 0x3ff;
        if (!bit(e, 10) && e >= 255) {
            out.flags.sat = true;
            out.exponent = 0x3ff;
        } else if (bit(e, 10) || e == 0) {
            out.flags.zip = true;
            out.mantissa = copies(sign, w);
            out.exponent = 0;
        }
    }
    return out;
}

namespace {

std::int64_t signed_field(std::uint64_t field, unsigned width)
{
    return bit(field, width) ? std::int64_t(field | ~mask(width)) : std::int64_t(field);
}

// The core result moved one place right when its magnitude reaches the
// lowest headroom bit: `mantissa` - 3 bits, and the exponent step.
std::uint64_t one_place(const Internal &core, bool &shifted)
{
    const unsigned w = core.mantissa_bits;
    shifted = bit(core.mantissa, w) != bit(core.mantissa, w - 4);
    return (shifted ? core.mantissa >> 1 : core.mantissa) & mask(w - 3);
}

// The product moved `drop` places right to `w` bits, the dropped bits
// sticking to the lowest bit kept.
std::uint64_t jammed(__int128 product, unsigned drop, unsigned w)
{
    const bool sticky = (product & ((__int128(1) << drop) - 1)) != 0;
    return (std::uint64_t(product >> drop) | std::uint64_t(sticky)) & mask(w);
}

// A single multiplier operand whose mantissa has cancelled to nothing (all
// zeros, or all ones left by a ones' complement) enters the core as a zero.
Internal empty_as_zero(Internal n)
{
    const std::uint64_t m = n.mantissa & mask(n.mantissa_bits);
    n.flags.zip = n.flags.zip || m == 0 || m == mask(n.mantissa_bits);
    return n;
}

// A double multiplier operand without its hidden one is a zero.
Internal hidden_less_as_zero(Internal n)
{
    n.flags.zip = n.flags.zip || !bit(n.mantissa, 53);
    return n;
}

}  // namespace

Internal mulfp3236(const Internal &a, const Internal &b)
{
    const unsigned w = a.mantissa_bits;
    const __int128 product = __int128(signed_field(a.mantissa, w)) * signed_field(b.mantissa, w);
    Internal out = a;
    out.mantissa = jammed(product, w + 2, w);
    out.flags.sat = a.flags.sat || b.flags.sat;
    out.flags.zip = a.flags.zip || b.flags.zip;
    out.flags.nan = a.flags.nan || b.flags.nan || (a.flags.zip && b.flags.sat) || (b.flags.zip && a.flags.sat);
    const std::uint32_t e = (a.exponent + b.exponent - 127) & 0x3ff;
    out.exponent = std::uint32_t(decide(e, 10, out.flags.zip, out.flags.sat, false));
    return out;
}

Internal mulfppn3236(const Internal &a, const Internal &b)
{
    const unsigned w = a.mantissa_bits;
    // Group k (1 to 3) counts when one of its bits differs from the sign.
    auto group = [w](const Internal &n, unsigned k) {
        const std::uint64_t sign = copies(bit(n.mantissa, w), 4);
        return (((n.mantissa >> (w - 4 * k - 1)) & 0xf) ^ sign) != 0;
    };
    const bool g1 = group(a, 1), g2 = group(a, 2), g3 = group(a, 3);
    const bool h1 = group(b, 1), h2 = group(b, 2), h3 = group(b, 3);
    const unsigned shift = g1 && h1 ? 0 : (g1 && h2) || (g2 && h1) ? 4 : (g2 && h2) || (g1 && h3) || (g3 && h1) ? 8 : 12;
    Internal out = mulfp3236(a, b);
    const __int128 product = __int128(signed_field(a.mantissa, w)) * signed_field(b.mantissa, w);
    out.mantissa = jammed(product, w + 2 - shift, w);
    if (!out.flags.sat && !out.flags.zip)
        out.exponent = (out.exponent - shift) & 0x3ff;
    return out;
}

namespace {

// No bit of the mantissa differs from its sign.
bool empty_mantissa(const Internal &n)
{
    const unsigned w = n.mantissa_bits;
    const std::uint64_t m = n.mantissa & mask(w - 1);
    return m == (bit(n.mantissa, w) ? mask(w - 1) : 0);
}

// A product past the float's range is an infinity, one below its normal
// numbers a zero; a zero product is the zero of the operands' signs: all
// zeros or all ones.
Internal zero_signed(Internal core, const Internal &a, const Internal &b)
{
    const unsigned w = core.mantissa_bits;
    if (!core.flags.sat && !core.flags.zip && !core.flags.nan) {
        const std::uint32_t e = (core.exponent + (bit(core.mantissa, w) != bit(core.mantissa, w - 4))) & 0x3ff;
        if (!bit(e, 10) && e >= 255) {
            core.flags.sat = true;
            core.exponent = 0x3ff;
        } else if ((bit(e, 10) || e == 0) && !empty_mantissa(core)) {
            core.flags.zip = true;
            core.exponent = 0;
        }
    }
    if (core.flags.zip)
        core.mantissa = copies(bit(a.mantissa, w) != bit(b.mantissa, w), w) & mask(w);
    return core;
}

}  // namespace

Internal mulfp1x(const Internal &in_a, const Internal &in_b, int form, int outputscale)
{
    const Internal a = empty_as_zero(in_a), b = empty_as_zero(in_b);
    Internal out = zero_signed(outputscale ? mulfppn3236(a, b) : mulfp3236(a, b), a, b);
    if (form == 0)
        return out;
    const unsigned w = out.mantissa_bits;
    const bool s = bit(out.mantissa, w);
    bool shifted = false;
    const std::uint64_t n = one_place(out, shifted);
    const std::uint64_t padded = (n << 4) & mask(w);
    out.exponent = (out.exponent + shifted) & 0x3ff;
    out.mantissa = form == 1 ? padded
                             : (std::uint64_t(s) << (w - 1)) | (((padded ^ copies(s, w)) + s) & mask(w - 1));
    return out;
}

std::uint32_t mulfp1x_ieee(const Internal &in_a, const Internal &in_b, int outputscale)
{
    const Internal a = empty_as_zero(in_a), b = empty_as_zero(in_b);
    const Internal core = zero_signed(outputscale ? mulfppn3236(a, b) : mulfp3236(a, b), a, b);
    const unsigned w = core.mantissa_bits;
    bool shifted = false;
    const std::uint64_t n = one_place(core, shifted);
    const bool top = bit(n, w - 3);
    const bool sign = bit(n, w - 4);
    const std::uint64_t absolute = ((n ^ copies(top, w - 3)) + top) & mask(w - 3);
    const std::uint32_t e = (core.exponent + shifted) & 0x3ff;
    const bool round = bit(absolute, w - 29);
    const std::uint64_t rounded = (((absolute >> (w - 29)) & mask(26)) + round) & mask(26);
    const bool overflow = round && ((absolute >> (w - 29)) & mask(23)) == mask(23);
    const std::uint32_t final_e = (e + overflow) & 0x3ff;
    const bool full = (final_e & 0xff) == 0xff, empty = (final_e & 0xff) == 0;
    const Flags &f = core.flags;
    const bool zero_mantissa = f.sat || f.zip || full || empty || bit(e, 10) || bit(e, 9);
    const bool zero_exponent = f.zip || empty || bit(e, 10);
    const bool ones_exponent = full || (bit(e, 9) && !bit(e, 10)) || f.sat || f.nan;
    const std::uint64_t fraction = decide(rounded & mask(23), 23, zero_mantissa, f.nan, true);
    const std::uint64_t exponent = decide(final_e & 0xff, 8, zero_exponent, ones_exponent, true);
    return std::uint32_t((std::uint64_t(sign) << 31) | (exponent << 23) | fraction);
}

Internal mulfp1_dot(std::uint32_t a, std::uint32_t b, unsigned mantissa, int optimization)
{
    const unsigned w = mantissa;
    const std::uint64_t operand_a = (1ull << 25) | std::uint64_t(a & 0x7fffff) << 2;
    const std::uint64_t operand_b = (1ull << 25) | std::uint64_t(b & 0x7fffff) << 2;
    const std::uint64_t p = operand_a * operand_b;
    const bool two = bit(p, 52);
    const bool sign = bit(a, 32) != bit(b, 32);
    const std::uint32_t ea = (a >> 23) & 0xff, eb = (b >> 23) & 0xff;
    Internal out;
    out.mantissa_bits = w;
    out.exponent = (ea + eb - (optimization == 3 ? 126 : 127) + (optimization < 3 && two)) & 0x3ff;
    const std::uint64_t scaled = (p >> (two ? 57 - w : 56 - w)) & mask(w - 3);
    if (optimization == 1)
        out.mantissa = ((scaled ^ copies(sign, w)) + sign) & mask(w);
    else if (optimization == 2)
        out.mantissa = (std::uint64_t(sign) << (w - 1)) | scaled;
    else
        out.mantissa = (std::uint64_t(sign) << (w - 1)) | ((p >> (57 - w)) & mask(w - 3));
    // An infinity has a zero fraction, a NaN any other.
    const bool zero_a = ea == 0, zero_b = eb == 0, max_a = ea == 0xff, max_b = eb == 0xff;
    const bool inf_a = max_a && (a & 0x7fffff) == 0, inf_b = max_b && (b & 0x7fffff) == 0;
    const bool nan_a = max_a && !inf_a, nan_b = max_b && !inf_b;
    out.flags.zip = (zero_a && !max_b) || (zero_b && !max_a);
    out.flags.sat = (inf_a && !zero_b && !nan_b) || (inf_b && !zero_a && !nan_a);
    out.flags.nan = (zero_a && inf_b) || (zero_b && inf_a) || nan_a || nan_b;
    // A product past the float's range is an infinity, one below its normal
    // numbers a zero (the scaled output's exponent is one above the
    // product's when the product is below 2).
    if (!out.flags.sat && !out.flags.zip && !out.flags.nan) {
        const std::uint32_t e = (out.exponent + (optimization == 3 ? unsigned(two) + 0x3ff : 0)) & 0x3ff;
        out.flags.sat = !bit(e, 10) && e >= 255;
        out.flags.zip = bit(e, 10) || e == 0;
    }
    return out;
}

std::uint64_t mul54_upper(std::uint64_t a, std::uint64_t b, bool nine)
{
    using u128 = unsigned __int128;
    if (!nine)
        return std::uint64_t((u128(a) * b) >> 44);
    // The pieces at the weight of bit 37 of the product, over 72 bits,
    // reduced by three rows of full adders.
    const u128 m72 = (u128(1) << 72) - 1;
    const std::uint64_t c = a >> 36, aa = a & mask(36), al = a & mask(18), ah = (a >> 18) & mask(18);
    const std::uint64_t d = b >> 36, bb = b & mask(36), bl = b & mask(18), bh = (b >> 18) & mask(18);
    const u128 v1 = u128(c * bl), v2 = u128(c * bh) << 18, v3 = u128(d * al), v4 = u128(d * ah) << 18;
    const u128 v5 = (u128(d * c) << 36) | ((u128(aa) * bb) >> 36);
    auto row = [=](u128 x, u128 y, u128 z, u128 &carry) {
        carry = (((x & y) | (x & z) | (y & z)) << 1) & m72;
        return (x ^ y ^ z) & m72;
    };
    u128 c1, c2, c3;
    const u128 s1 = row(v1, v2, v3, c1);
    const u128 s2 = row(v4, s1, c1, c2);
    const u128 s3 = row(s2, c2, v5, c3);
    return std::uint64_t((s3 >> 8) + (c3 >> 8));
}

Internal mulufp54(const Internal &a, const Internal &b, bool nine)
{
    Internal out;
    out.mantissa_bits = 64;
    out.exponent_bits = 13;
    out.mantissa = mul54_upper(a.mantissa & mask(53), b.mantissa & mask(53), nine);
    out.flags.sat = a.flags.sat || b.flags.sat;
    out.flags.zip = a.flags.zip || b.flags.zip;
    out.flags.nan = a.flags.nan || b.flags.nan || (a.flags.zip && b.flags.sat) || (b.flags.zip && a.flags.sat);
    const std::uint32_t e = (a.exponent + b.exponent - 1023) & 0x1fff;
    out.exponent = std::uint32_t(decide(e, 13, out.flags.zip, out.flags.sat, false));
    return out;
}

Internal mulfp2x(const Internal &in_a, const Internal &in_b, int form, int roundconvert, bool nine)
{
    const Internal a = hidden_less_as_zero(in_a), b = hidden_less_as_zero(in_b);
    Internal out = mulufp54(a, b, nine);
    const bool sign = bit(a.mantissa, 54) != bit(b.mantissa, 54);
    const bool below_two = !bit(out.mantissa, 62);
    // A product past the double's range is an infinity, one below its normal
    // numbers a zero of its sign; a cleared core (no leading one) is neither.
    const std::uint32_t base = (out.exponent + !below_two) & 0x1fff;
    const bool flagged = out.flags.sat || out.flags.zip || out.flags.nan;
    const bool over = !flagged && !bit(base, 13) && base >= 2047;
    const bool under = !flagged && (bit(out.mantissa, 62) || bit(out.mantissa, 61)) && (bit(base, 13) || base == 0);
    out.flags.sat = out.flags.sat || over;
    out.flags.zip = out.flags.zip || under;
    const std::uint64_t m = under ? 0 : out.mantissa;
    auto ranged = [over, under](std::uint32_t e) { return over ? 0x1fffu : under ? 0u : e; };
    if (form == 0) {
        // A zero product is the zero of its sign: all ones when negative.
        out.mantissa = ((m >> 2) ^ copies(sign, 64)) + (sign && !out.flags.zip);
        out.exponent = ranged(out.exponent);
        return out;
    }
    out.mantissa_bits = 54;
    out.mantissa = (std::uint64_t(sign) << 53) | ((m >> (below_two ? 8 : 9)) & mask(53));
    out.exponent = ranged(base);
    return out;
}

std::uint64_t mulfp2x_ieee(const Internal &in_a, const Internal &in_b, int roundconvert, bool nine)
{
    const Internal a = hidden_less_as_zero(in_a), b = hidden_less_as_zero(in_b);
    const Internal core = mulufp54(a, b, nine);
    const std::uint64_t m = core.mantissa;
    const bool sign = bit(a.mantissa, 54) != bit(b.mantissa, 54);
    const bool below_two = !bit(m, 62);
    const std::uint64_t r = (m >> (below_two ? 7 : 8)) & mask(55);
    const std::uint32_t base = (core.exponent + !below_two) & 0x1fff;
    std::uint64_t fraction = (r >> 1) & mask(52);
    bool overflow = false;
    if (roundconvert) {
        const std::uint64_t rounded = ((r >> 1) + (r & 1)) & mask(54);
        overflow = bit(rounded, 54);
        fraction = rounded & mask(52);
    }
    const std::uint32_t e = (base + overflow) & 0x1fff;
    const bool full = (e & 0x7ff) == 0x7ff, empty = (e & 0x7ff) == 0;
    const Flags &f = core.flags;
    const bool zero_mantissa = f.sat || f.zip || full || empty || bit(e, 13) || bit(e, 12) || overflow;
    const bool zero_exponent = f.zip || empty || bit(e, 13);
    const bool ones_exponent = full || (bit(e, 12) && !bit(e, 13)) || f.sat || f.nan;
    return (std::uint64_t(sign) << 63) | (decide(e & 0x7ff, 11, zero_exponent, ones_exponent, true) << 52) |
           decide(fraction, 52, zero_mantissa, f.nan, true);
}

Internal alufp2x(const Internal &a, const Internal &b, bool subtract)
{
    const std::uint32_t difference = (a.exponent - b.exponent) & 0x1fff;
    const int forced = forced_left(a, b);
    const bool swap = forced >= 0 ? forced == 1 : bit(difference, 13);
    const Internal &left = swap ? b : a, &right = swap ? a : b;
    const std::uint32_t distance = forced >= 0 ? 4095 : swap ? (b.exponent - a.exponent) & 0x1fff : difference;
    const bool keep = bit((distance - 64) & 0x1fff, 13);
    const unsigned shift = distance & 63;
    // The bits shifted out stick to the lowest bit kept.
    const std::uint64_t shifted =
        std::uint64_t(std::int64_t(right.mantissa) >> shift) | std::uint64_t((right.mantissa & mask(shift)) != 0);
    const bool invert_left = subtract && swap, invert_right = subtract && !swap;
    Internal out = a;
    adder_result(out,
                 (left.mantissa ^ copies(invert_left, 64)) + (keep ? shifted ^ copies(invert_right, 64) : 0) +
                     (subtract && (swap || keep)),
                 left.exponent, a, b, subtract, 64);
    // A sum past the double's range is an infinity, one below its normal
    // numbers a zero of its sign: the exponent at the leading one of its
    // magnitude (unit bit 59).
    const bool empty = out.mantissa == 0 || out.mantissa == mask(64);
    if (!out.flags.sat && !out.flags.zip && !out.flags.nan && !empty) {
        const bool negative = bit(out.mantissa, 64);
        const std::uint64_t magnitude = negative ? ~out.mantissa + 1 : out.mantissa;
        int position = 0;
        for (int k = 1; k <= 64; ++k)
            if (bit(magnitude, unsigned(k)))
                position = k;
        const int lead = int(out.exponent & 0xfff) - (bit(out.exponent, 13) ? 4096 : 0) + position - 59;
        if (lead >= 2047) {
            out.flags.sat = true;
            out.exponent = 0x1fff;
        } else if (lead <= 0) {
            out.flags.zip = true;
            out.exponent = 0;
            out.mantissa = copies(negative, 64);
        }
    }
    return out;
}

}  // namespace mrvfpc_lib_model
