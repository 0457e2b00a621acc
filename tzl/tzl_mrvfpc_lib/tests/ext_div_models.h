// Models of the dividers and square roots of the datapath section: the
// quotient of two operands of any magnitude, rounded once from the exact
// integer quotient, and the output forms it is packed into.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "core_check.h"
#include "internal_formats.h"

namespace ext_div_model {

using hdl_testing::Bits;
using mrvfpc_lib_model::Flags;
using mrvfpc_lib_model::Internal;
using mrvfpc_lib_model::mask;

// An operand as the divider reads it: sign, magnitude (`bits` wide, any
// leading zeros), biased exponent read as two's complement, flags.
struct Operand {
    bool sign = false;
    std::uint64_t magnitude = 0;
    std::int64_t exponent = 0;
    Flags flags;
};

inline std::int64_t signed_field(std::uint64_t value, unsigned bits)
{
    return (value >> (bits - 1)) & 1 ? std::int64_t(value) - (std::int64_t(1) << bits) : std::int64_t(value);
}

// The sign-and-magnitude operand forms: the single divider format and the
// double multiplier format.
inline Operand operand_of(const Internal &x)
{
    const unsigned w = x.mantissa_bits;
    return {bool((x.mantissa >> (w - 1)) & 1), x.mantissa & mask(w - 1), signed_field(x.exponent, x.exponent_bits),
            x.flags};
}

// The quotient: `precision` significant bits (the leading one at the top,
// unless a flag is set), the biased exponent unbounded.
struct Quotient {
    bool sign = false;
    Flags flags;
    std::uint64_t magnitude = 0;
    std::int64_t exponent = 0;
};

// a / b for operands of `bits`-bit magnitudes, rounded to nearest with
// ties to even (`round`) or toward zero.  Zero over zero, infinity over
// infinity and a NaN give NaN; then an infinite dividend or a zero divisor
// infinity; then a zero dividend or an infinite divisor zero.  A magnitude
// without a one is a zero.
inline Quotient divide(Operand a, Operand b, unsigned bits, std::int64_t bias, unsigned precision, bool round)
{
    Quotient q;
    q.sign = a.sign != b.sign;
    const bool azero = a.flags.zip || a.magnitude == 0, bzero = b.flags.zip || b.magnitude == 0;
    q.flags.nan = a.flags.nan || b.flags.nan || (azero && bzero) || (a.flags.sat && b.flags.sat);
    q.flags.sat = !q.flags.nan && (a.flags.sat || bzero);
    q.flags.zip = !q.flags.nan && !q.flags.sat && (azero || b.flags.sat);
    if (azero || bzero)
        return q;
    for (Operand *o : {&a, &b})
        while (!((o->magnitude >> (bits - 1)) & 1)) {
            o->magnitude <<= 1;
            --o->exponent;
        }
    q.exponent = a.exponent - b.exponent + bias;
    std::uint64_t dividend = a.magnitude;
    if (a.magnitude < b.magnitude) {
        dividend <<= 1;
        --q.exponent;
    }
    const unsigned __int128 scaled = (unsigned __int128)dividend << precision;
    const unsigned __int128 whole = scaled / b.magnitude;
    const bool sticky = scaled % b.magnitude != 0;
    std::uint64_t kept = std::uint64_t(whole >> 1);
    if (round && (whole & 1) && (sticky || (kept & 1)))
        ++kept;
    if (kept >> precision) {
        kept >>= 1;
        ++q.exponent;
    }
    q.magnitude = kept;
    return q;
}

// The IEEE word: NaN all ones below the sign, then infinity, then zero,
// then the exponent's range (infinity from all ones up, zero from zero
// down).
inline std::uint64_t ieee_word(const Quotient &q, unsigned expbits, unsigned fracbits)
{
    const std::uint64_t sign = std::uint64_t(q.sign) << (expbits + fracbits);
    const std::int64_t top = std::int64_t(mask(expbits));
    if (q.flags.nan)
        return sign | mask(expbits + fracbits);
    if (q.flags.sat || (!q.flags.zip && q.exponent >= top))
        return sign | (mask(expbits) << fracbits);
    if (q.flags.zip || q.exponent <= 0)
        return sign;
    return sign | (std::uint64_t(q.exponent) << fracbits) | (q.magnitude & mask(fracbits));
}

// An internal output form of `manbits` mantissa bits over `expbits`
// exponent bits: the exponent held in its field's range, a zero empty (all
// ones when negative) with exponent 0, an infinity or NaN the unit value with an all-ones exponent;
// negated in two's complement, or with the sign on top.
inline Internal internal_number(const Quotient &q, unsigned manbits, unsigned expbits, unsigned precision,
                                bool sign_magnitude)
{
    const std::int64_t limit = std::int64_t(1) << (expbits - 1);
    const std::int64_t e = q.exponent >= limit ? limit - 1 : q.exponent < -limit ? -limit : q.exponent;
    Internal x;
    x.mantissa_bits = manbits;
    x.exponent_bits = expbits;
    x.flags = q.flags;
    std::uint64_t m = q.magnitude;
    x.exponent = std::uint32_t(std::uint64_t(e) & mask(expbits));
    if (q.flags.sat || q.flags.nan) {
        m = std::uint64_t(1) << (precision - 1);
        x.exponent = std::uint32_t(mask(expbits));
    } else if (q.flags.zip) {
        m = 0;
        x.exponent = 0;
    }
    if (sign_magnitude)
        m |= std::uint64_t(q.sign) << (manbits - 1);
    else if (q.sign && q.flags.zip && !q.flags.sat && !q.flags.nan)
        m = mask(manbits);  // a negative zero: all ones
    else if (q.sign)
        m = (~m + 1) & mask(manbits);
    x.mantissa = m;
    return x;
}

// The single divider's result for output form `form` (0 IEEE, 1 XFloat,
// 2 multiplier format, 3 divider format), as cc and its flags.
inline std::vector<Bits> single_quotient(const Internal &a, const Internal &b, int form, int roundconvert)
{
    const unsigned w = a.mantissa_bits;
    const unsigned precision = form == 0 ? 24 : form == 1 ? w - 5 : w - 1;
    const Quotient q = divide(operand_of(a), operand_of(b), w - 1, 127, precision, form != 0 || roundconvert);
    if (form == 0)
        return {Bits(32, ieee_word(q, 8, 23)), Bits(1, 0), Bits(1, 0), Bits(1, 0)};
    // A quotient past the float's range is an infinity, one below its
    // normal numbers a zero of its sign, as C's float quotient is read.
    Quotient r = q;
    if (!r.flags.nan && !r.flags.sat && !r.flags.zip) {
        r.flags.sat = r.exponent >= 255;
        r.flags.zip = r.exponent <= 0;
    }
    return mrvfpc_lib_testing::with_flags(internal_number(r, w, 10, precision, form == 3));
}

// The double divider's result for output form `form` (0 IEEE, 1 YDouble,
// 2 double multiplier format).
inline std::vector<Bits> double_quotient(const Internal &a, const Internal &b, int form, int roundconvert)
{
    const unsigned precision = form == 1 ? 59 : 53;
    Quotient q = divide(operand_of(a), operand_of(b), 53, 1023, precision, form != 0 || roundconvert);
    if (form == 0)
        return {Bits(64, ieee_word(q, 11, 52)), Bits(1, 0), Bits(1, 0), Bits(1, 0)};
    // The internal forms: a quotient past the double's range is an
    // infinity, one below its normal numbers a zero.
    if (!q.flags.sat && !q.flags.zip && !q.flags.nan) {
        q.flags.sat = q.exponent >= 2047;
        q.flags.zip = q.exponent <= 0;
    }
    return mrvfpc_lib_testing::with_flags(internal_number(q, form == 1 ? 64 : 54, 13, precision, form == 2));
}

// The square root of an IEEE word by the host: a zero exponent field (zeros
// and denormals) gives a zero of its sign; a NaN, or any negative number
// but a zero, all ones below the sign with the NaN flag.
template <class T>
std::pair<std::uint64_t, bool> ieee_root(std::uint64_t word)
{
    constexpr unsigned expbits = sizeof(T) == 4 ? 8 : 11, fracbits = sizeof(T) == 4 ? 23 : 52;
    const std::uint64_t sign = word >> (expbits + fracbits) & 1;
    const std::uint64_t e = (word >> fracbits) & mask(expbits);
    if (e == 0)
        return {sign << (expbits + fracbits), false};
    if (sign || (e == mask(expbits) && (word & mask(fracbits))))
        return {(sign << (expbits + fracbits)) | mask(expbits + fracbits), true};
    T x;
    std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t> w = decltype(w)(word);
    std::memcpy(&x, &w, sizeof x);
    return {mrvfpc_lib_testing::word_of(std::sqrt(x)), false};
}

}  // namespace ext_div_model
