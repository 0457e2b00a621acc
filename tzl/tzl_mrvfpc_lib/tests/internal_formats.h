// Bit-level models of the internal number formats of the core library and
// of the cores that convert and renormalise them: the casts between IEEE
// and the internal formats and the whole-number normalisers.
#pragma once

#include <cstdint>

#include "fp_reference.h"
#include "hdl_testing.h"

namespace mrvfpc_lib_model {

struct Flags {
    bool sat = false, zip = false, nan = false;
    friend bool operator==(const Flags &a, const Flags &b)
    {
        return a.sat == b.sat && a.zip == b.zip && a.nan == b.nan;
    }
};

// How the mantissa field of an internal number reads.
enum class Layout {
    xfloat,      // two's complement, unit bit at `mantissa` - 5
    single_mult, // two's complement, unit bit at `mantissa` - 1
    single_div,  // sign and magnitude, leading one at `mantissa` - 1
    ydouble,     // two's complement (64 bits), unit bit at 59
    double_mult, // sign, hidden one and 52 fraction bits (54 bits)
};

// An internal number: a mantissa field over the top bits of the vector and
// an exponent field (10 or 13 bits) below it, with its flags beside it.
struct Internal {
    std::uint64_t mantissa = 0;
    unsigned mantissa_bits = 32;
    std::uint32_t exponent = 0;
    unsigned exponent_bits = 10;
    Flags flags;
    friend bool operator==(const Internal &a, const Internal &b)
    {
        return a.mantissa == b.mantissa && a.mantissa_bits == b.mantissa_bits && a.exponent == b.exponent &&
               a.exponent_bits == b.exponent_bits && a.flags == b.flags;
    }
};

inline std::uint64_t mask(unsigned width) { return width >= 64 ? ~0ull : (1ull << width) - 1; }

// The left shift that brings the leading significant bit below the top bit
// of a `width`-bit value to the bit under the top one: the first one
// (unsigned) or the first bit that differs from the top bit (signed); 0
// when there is none.
inline unsigned leading_count(unsigned width, bool is_signed, std::uint64_t value)
{
    const bool sign = is_signed && ((value >> (width - 1)) & 1);
    for (unsigned bit = width - 1; bit >= 1; --bit)
        if (((value >> (bit - 1)) & 1) != sign)
            return width - 1 - bit;
    return 0;
}

// The vector of mantissa and exponent, and back.
hdl_testing::Bits to_bits(const Internal &number);
Internal from_bits(const hdl_testing::Bits &vector, unsigned mantissa_bits, unsigned exponent_bits);

// The internal number's value without flags, as a signed integer times a
// power of two, for the floating-point reference.
struct Scaled {
    std::int64_t mantissa = 0;
    std::int64_t exponent = 0;
};
Scaled value_of(const Internal &number, Layout layout);

// Casts from IEEE: single to `XFloat` (target 0), the single multiplier
// format (1) or the single divider format (2); double to the double
// multiplier format (target 0) or `YDouble` (1).
Internal cast_ftox(std::uint32_t ieee, int target, int roundconvert, unsigned mantissa);
Internal cast_dtoy(std::uint64_t ieee, int target, int roundconvert);

// Casts to IEEE; `doublespeed` decides, with rounding on, whether setting
// a field wins over clearing it (never over NaN and infinity).
std::uint32_t cast_xtof(const Internal &x);
std::uint64_t cast_ytod(const Internal &y, int roundconvert, int doublespeed);

// Whole-number normalisers: the single one to the multiplier (target 0),
// divider (1) or adder-tree (2) form; the double one to the double
// multiplier format (target 0) or `YDouble` (1).
Internal normfp1x(const Internal &x, int inputnormalize, int roundnormalize, int target);
Internal normfp2x(const Internal &y, int roundconvert, int roundnormalize, int target);

// The single-precision adder: `a` plus or minus `b` (two's-complement
// mantissas), or with `dot` the first-level adder of sign-and-magnitude
// operands; the sum aligned, not normalised, at the larger exponent.
Internal alufp1x(const Internal &a, const Internal &b, bool subtract, bool dot);

// The single-precision multiplier core: the product of two multiplier-
// format numbers as an internal number with headroom.
Internal mulfp3236(const Internal &a, const Internal &b);
// The core with post-normalisation: the product taken 4, 8 or 12 places
// lower (the exponent as many lower) when the operands' leading groups of
// four bits below the sign hold only sign copies.
Internal mulfppn3236(const Internal &a, const Internal &b);

// The multiplier's output forms: `XFloat` (0), the multiplier format (1)
// or the divider format (2); and IEEE single.  An operand whose mantissa
// has cancelled to all zeros or all ones counts as a zero.
Internal mulfp1x(const Internal &a, const Internal &b, int form, int outputscale = 0);
std::uint32_t mulfp1x_ieee(const Internal &a, const Internal &b, int outputscale = 0);

// The first-level dot-product multiplier of two IEEE singles: signed
// (`optimization` 1), sign and magnitude normalised (2) or scaled (3).
Internal mulfp1_dot(std::uint32_t a, std::uint32_t b, unsigned mantissa, int optimization);

// The 54-bit mantissa multipliers: the upper 64 bits of the 108-bit
// product of two unsigned 54-bit numbers, exact, or as the nine-multiplier
// form sums them (`nine`: the carry out of its low eight bits lost).
std::uint64_t mul54_upper(std::uint64_t a, std::uint64_t b, bool nine);

// The double-precision multiplier of two numbers in the double multiplier
// format: its core (the upper product bits, the exponent sum and the
// flags), its `YDouble` (form 0) and multiplier-format (form 1) outputs,
// and its IEEE double output (an operand without its hidden one counts
// as a zero there).
Internal mulufp54(const Internal &a, const Internal &b, bool nine);
Internal mulfp2x(const Internal &a, const Internal &b, int form, int roundconvert, bool nine);
std::uint64_t mulfp2x_ieee(const Internal &a, const Internal &b, int roundconvert, bool nine);

// The double-precision adder: `a` plus or minus `b`, aligned at the larger
// exponent, not normalised.
Internal alufp2x(const Internal &a, const Internal &b, bool subtract);

}  // namespace mrvfpc_lib_model
