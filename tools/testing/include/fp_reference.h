// Exact floating-point reference for the tests of floating-point units.
//
// A word of format (E, W) holds, from the top, a sign bit, a biased exponent
// of E bits (bias 2^(E-1) - 1) and a fraction of W bits below a hidden 1.
// An exponent field of zero reads as a zero of the word's sign, whatever the
// fraction; all ones is an infinity (fraction zero) or a NaN.
//
// The operations compute the exact result and round it once to W + 1
// significant bits, to nearest with ties to even, with an exponent that is
// not bounded by the format: whether a result overflows, is flushed to zero,
// and which sign and fraction a NaN or a special result carries are for each
// unit's own test to decide from the Value returned.  Infinities and NaNs as
// operands follow IEEE 754 (for example x / 0 is an infinity of the product
// of the signs, 0 / 0 and sqrt(-1) are NaNs, and an exact zero sum is +0).
#pragma once

#include <cstdint>

namespace hdl_testing::fp {

struct Format {
  int exp_bits = 8;   // E: 2 .. 30
  int man_bits = 23;  // W: 1 .. 62; E + W + 1 <= 64
};

inline constexpr Format kSingle{8, 23};
inline constexpr Format kDouble{11, 52};

std::int64_t bias(const Format& f);
std::uint64_t max_biased_exponent(const Format& f);  // all ones

enum class Kind { zero, finite, infinity, nan };

// A value of the reference: zero, infinity or NaN with a sign, or
// (-1)^negative * (1 + fraction / 2^W) * 2^exponent.
struct Value {
  Kind kind = Kind::zero;
  bool negative = false;
  std::int64_t exponent = 0;   // unbiased, finite values only
  std::uint64_t fraction = 0;  // W bits, finite values only
  friend bool operator==(const Value& a, const Value& b) {
    return a.kind == b.kind && a.negative == b.negative && a.exponent == b.exponent &&
           a.fraction == b.fraction;
  }
};

// Throws std::invalid_argument for a format outside the limits above.
void check_format(const Format& f);

Value decode(const Format& f, std::uint64_t word);
// The word of sign, biased exponent and fraction (each cut to its field).
std::uint64_t pack(const Format& f, bool negative, std::uint64_t biased_exponent,
                   std::uint64_t fraction);

// Exact operations on words of format f, rounded once to W + 1 bits.
Value add(const Format& f, std::uint64_t a, std::uint64_t b);
Value subtract(const Format& f, std::uint64_t a, std::uint64_t b);
Value multiply(const Format& f, std::uint64_t a, std::uint64_t b);
Value divide(const Format& f, std::uint64_t a, std::uint64_t b);
Value square_root(const Format& f, std::uint64_t a);
Value reciprocal(const Format& f, std::uint64_t a);
Value reciprocal_square_root(const Format& f, std::uint64_t a);
// e^a and the natural logarithm of a (a NaN for a negative operand, -infinity for a zero).
Value exponential(const Format& f, std::uint64_t a);
Value logarithm(const Format& f, std::uint64_t a);
// The sine and cosine of a in radians.
Value sine(const Format& f, std::uint64_t a);
Value cosine(const Format& f, std::uint64_t a);

// The distance of a finite result word from the exact value, in units in
// the last place of the smaller of the two exponents; -1 when either is not
// finite or their signs differ.
std::int64_t ulps_from(const Format& f, std::uint64_t word, const Value& exact);

// The number mantissa * 2^exponent (a signed integer mantissa; zero gives
// +0), rounded once to W + 1 bits: to nearest with ties to even, to
// nearest with ties away from zero, or toward zero.
enum class Rounding { nearest_even, nearest_away, toward_zero };
Value scaled(const Format& f, std::int64_t mantissa, std::int64_t exponent,
             Rounding rounding = Rounding::nearest_even);
// The two's-complement number of `width` bits (1 .. 64) in the low bits of
// `word`, divided by 2^fraction_bits, rounded once to W + 1 bits (zero is +0).
Value from_fixed(const Format& f, std::uint64_t word, int width, int fraction_bits);

// The word of format `from` rounded once to the W + 1 bits of format `to`
// (zeros, infinities and NaNs keep their kind and sign).
Value convert(const Format& from, const Format& to, std::uint64_t word);

// Ordered comparison: a NaN makes the pair unordered; every zero (exponent
// field zero) equals every other zero; infinities are the extremes.
enum class Order { less, equal, greater, unordered };
Order compare(const Format& f, std::uint64_t a, std::uint64_t b);

}  // namespace hdl_testing::fp
