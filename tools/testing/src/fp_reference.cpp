// The floating-point reference through GNU MPFR: operands enter exactly,
// each operation rounds once to the format's significand.
#include "fp_reference.h"

#include <mpfr.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace hdl_testing::fp {

namespace {

// Computes reference results for floating-point words of a configurable format of up to 64 bits
// with GNU MPFR. An operation checks the format, decodes each operand word, loads it without loss
// into an MPFR number, applies one MPFR function and turns the result back into a Value. The
// result number has exactly the format's precision, so that one call is the only rounding. Result
// exponents are not limited to the format's own range. MPFR's exponent range is library state, so
// it is widened before the first number is loaded.
std::uint64_t field_mask(int bits) {
  // Shifting a 64-bit one by 64 is undefined, so the full width is answered apart. For 3 bits the
  // mask is 8 - 1 = 7.
  return bits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
}

// An MPFR number of W + 1 bits that frees itself.
class Number {
 public:
  // The extra bit holds the leading one that the word leaves implicit.
  explicit Number(const Format& f) { mpfr_init2(x_, f.man_bits + 1); }
  ~Number() { mpfr_clear(x_); }
  // A copied mpfr_t would share its storage, and both destructors would free it.
  Number(const Number&) = delete;
  Number& operator=(const Number&) = delete;
  mpfr_ptr get() { return x_; }

 private:
  mpfr_t x_;
};

// The word, exactly (W + 1 bits hold every significand of the format).
void load(const Format& f, std::uint64_t word, Number& n) {
  Value v = decode(f, word);
  int sign = v.negative ? -1 : 1;
  switch (v.kind) {
    case Kind::zero: mpfr_set_zero(n.get(), sign); return;
    case Kind::infinity: mpfr_set_inf(n.get(), sign); return;
    case Kind::nan: mpfr_set_nan(n.get()); return;
    case Kind::finite: break;
  }
  // Puts the implicit one back. With 23 fraction bits, fraction 0x400000 becomes 0xC00000, and
  // exponent 0 then scales it by 2^-23 to 1.5.
  std::uint64_t significand = (std::uint64_t(1) << f.man_bits) | v.fraction;
  mpfr_set_uj(n.get(), significand, MPFR_RNDN);
  // A power of two changes only MPFR's exponent, so nothing is rounded here.
  mpfr_mul_2si(n.get(), n.get(), static_cast<long>(v.exponent - f.man_bits), MPFR_RNDN);
  if (v.negative) mpfr_neg(n.get(), n.get(), MPFR_RNDN);
}

// Expects a number of man_bits + 1 bits; with more, the fraction would be rounded a second time.
Value store(const Format& f, Number& n) {
  Value v;
  mpfr_ptr x = n.get();
  // Read before the kind is known, so zeros and infinities keep their sign too.
  v.negative = mpfr_signbit(x) != 0;
  if (mpfr_nan_p(x)) {
    v.kind = Kind::nan;
    return v;
  }
  if (mpfr_inf_p(x)) {
    v.kind = Kind::infinity;
    return v;
  }
  if (mpfr_zero_p(x)) return v;
  // Value counts its significand from 1 up to 2, so its exponent is one below MPFR's: 1.0 is 0.5 *
  // 2^1 there and gets exponent 0.
  v.kind = Kind::finite;
  // x = m * 2^e with 1/2 <= |m| < 1.
  v.exponent = static_cast<std::int64_t>(mpfr_get_exp(x)) - 1;
  // Scales |x| to an integer from 2^man_bits up to 2^(man_bits + 1); the mask then drops the
  // leading one. With 23 bits, 1.5 becomes 12582912 and leaves fraction 4194304.
  Number scaled(f);
  mpfr_abs(scaled.get(), x, MPFR_RNDN);
  mpfr_mul_2si(scaled.get(), scaled.get(), static_cast<long>(f.man_bits - v.exponent), MPFR_RNDN);
  v.fraction = mpfr_get_uj(scaled.get(), MPFR_RNDN) & field_mask(f.man_bits);
  return v;
}

// MPFR's exponent range must hold every product and quotient of two words.
struct ExponentRange {
  ExponentRange() {
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
  }
};

template <typename Op>
Value binary(const Format& f, std::uint64_t a, std::uint64_t b, Op op) {
  // A local static, so the range is set once, before the first load in this function.
  static const ExponentRange range;
  check_format(f);
  Number x(f), y(f), r(f);
  load(f, a, x);
  load(f, b, y);
  op(r.get(), x.get(), y.get(), MPFR_RNDN);
  return store(f, r);
}

// One operand through an MPFR function of one argument.
Value unary(const Format& f, std::uint64_t a, int (*op)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)) {
  static const ExponentRange range;
  check_format(f);
  Number x(f), r(f);
  load(f, a, x);
  op(r.get(), x.get(), MPFR_RNDN);
  return store(f, r);
}

}  // namespace

// The limits keep the shifts in this file's field handling below 64. One exponent bit would leave
// only the codes for zero and for infinity or NaN. (11, 52) just fits in 64 bits, (11, 53) does
// not.
void check_format(const Format& f) {
  if (f.exp_bits < 2 || f.exp_bits > 30 || f.man_bits < 1 || f.man_bits > 62 ||
      f.exp_bits + f.man_bits + 1 > 64)
    throw std::invalid_argument("floating-point format (" + std::to_string(f.exp_bits) + ", " +
                                std::to_string(f.man_bits) + ") is outside the reference's range");
}

// For 8 exponent bits this is 128 - 1 = 127.
std::int64_t bias(const Format& f) { return (std::int64_t(1) << (f.exp_bits - 1)) - 1; }

std::uint64_t max_biased_exponent(const Format& f) { return field_mask(f.exp_bits); }

Value decode(const Format& f, std::uint64_t word) {
  check_format(f);
  Value v;
  v.negative = ((word >> (f.exp_bits + f.man_bits)) & 1) != 0;
  std::uint64_t exponent = (word >> f.man_bits) & field_mask(f.exp_bits);
  std::uint64_t fraction = word & field_mask(f.man_bits);
  // A zero exponent field means zero whatever the fraction holds, so subnormal words count as
  // signed zeros and every finite Value has the implicit one.
  if (exponent == 0) return v;
  if (exponent == max_biased_exponent(f)) {
    v.kind = fraction ? Kind::nan : Kind::infinity;
    return v;
  }
  v.kind = Kind::finite;
  v.exponent = static_cast<std::int64_t>(exponent) - bias(f);
  v.fraction = fraction;
  return v;
}

// Fields that are too wide are cut, not saturated: with 8 exponent bits, 256 becomes 0. With (8,
// 23), a positive word of exponent 127 and fraction 0 is 0x3F800000, which is 1.0.
std::uint64_t pack(const Format& f, bool negative, std::uint64_t biased_exponent,
                   std::uint64_t fraction) {
  check_format(f);
  return (std::uint64_t(negative) << (f.exp_bits + f.man_bits)) |
         ((biased_exponent & field_mask(f.exp_bits)) << f.man_bits) |
         (fraction & field_mask(f.man_bits));
}

Value add(const Format& f, std::uint64_t a, std::uint64_t b) { return binary(f, a, b, mpfr_add); }

Value subtract(const Format& f, std::uint64_t a, std::uint64_t b) {
  return binary(f, a, b, mpfr_sub);
}

Value multiply(const Format& f, std::uint64_t a, std::uint64_t b) {
  return binary(f, a, b, mpfr_mul);
}

Value divide(const Format& f, std::uint64_t a, std::uint64_t b) {
  return binary(f, a, b, mpfr_div);
}

Value square_root(const Format& f, std::uint64_t a) { return unary(f, a, mpfr_sqrt); }

Value reciprocal(const Format& f, std::uint64_t a) {
  // The integer numerator does not fit the signature unary takes, so the operand goes through
  // binary twice and its second copy is ignored.
  return binary(f, a, a, [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t rnd) {
    return mpfr_ui_div(r, 1, x, rnd);
  });
}

// One MPFR call rounds once, where a square root followed by a division would round twice.
Value reciprocal_square_root(const Format& f, std::uint64_t a) { return unary(f, a, mpfr_rec_sqrt); }

Value exponential(const Format& f, std::uint64_t a) { return unary(f, a, mpfr_exp); }

Value logarithm(const Format& f, std::uint64_t a) { return unary(f, a, mpfr_log); }

Value sine(const Format& f, std::uint64_t a) { return unary(f, a, mpfr_sin); }

Value cosine(const Format& f, std::uint64_t a) { return unary(f, a, mpfr_cos); }

std::int64_t ulps_from(const Format& f, std::uint64_t word, const Value& exact) {
  const Value got = decode(f, word);
  if (got.kind != Kind::finite || exact.kind != Kind::finite || got.negative != exact.negative) return -1;
  // Both significands are counted in last places of the smaller exponent. With 23 bits, 2.0
  // against the value just below it gives 2^24 - (2^24 - 1) = 1. The -1 above marks pairs without
  // a distance, two zeros included.
  const std::int64_t low = std::min(got.exponent, exact.exponent);
  auto scaled_significand = [&](const Value& v) {
    return static_cast<__int128>((std::uint64_t(1) << f.man_bits) | v.fraction) << (v.exponent - low);
  };
  const __int128 d = scaled_significand(got) - scaled_significand(exact);
  return static_cast<std::int64_t>(d < 0 ? -d : d);
}

Value scaled(const Format& f, std::int64_t mantissa, std::int64_t exponent, Rounding rounding) {
  static const ExponentRange range;
  check_format(f);
  mpfr_t exact;
  // 64 bits hold every mantissa exactly, so the only rounding is the one into r.
  mpfr_init2(exact, 64);
  mpfr_set_sj(exact, mantissa, MPFR_RNDN);
  mpfr_mul_2si(exact, exact, static_cast<long>(exponent), MPFR_RNDN);
  Number r(f);
  // The modes differ as follows with 2-bit significands: 5 lies halfway between 4 and 6, so
  // nearest_even and toward_zero give 4 and nearest_away gives 6.
  switch (rounding) {
    case Rounding::nearest_even: mpfr_set(r.get(), exact, MPFR_RNDN); break;
    case Rounding::nearest_away: {
      // The away rounding needs one exponent of room below the range.
      const mpfr_exp_t emin = mpfr_get_emin();
      mpfr_set_emin(mpfr_get_emin_min() + 1);
      mpfr_round_nearest_away(mpfr_set, r.get(), exact);
      mpfr_set_emin(emin);
      break;
    }
    case Rounding::toward_zero: mpfr_set(r.get(), exact, MPFR_RNDZ); break;
  }
  mpfr_clear(exact);
  return store(f, r);
}

Value from_fixed(const Format& f, std::uint64_t word, int width, int fraction_bits) {
  static const ExponentRange range;
  check_format(f);
  if (width < 1 || width > 64) throw std::invalid_argument("fixed-point width outside 1 .. 64");
  // Bits above the width are ignored; the rest is read as two's complement. With width 8 and 4
  // fraction bits, 0xF8 has magnitude 8, and 8 / 16 makes it -0.5.
  word &= field_mask(width);
  const bool negative = (word >> (width - 1)) & 1;
  // The magnitude, 2^(width-1) for the most negative word included.
  std::uint64_t magnitude = negative ? (~word + 1) & field_mask(width) : word;
  Number r(f);
  // The one rounding step, needed when the magnitude has more bits than the significand; the
  // division by a power of two is exact.
  mpfr_set_uj(r.get(), magnitude, MPFR_RNDN);
  mpfr_div_2si(r.get(), r.get(), fraction_bits, MPFR_RNDN);
  if (negative) mpfr_neg(r.get(), r.get(), MPFR_RNDN);
  return store(f, r);
}

Value convert(const Format& from, const Format& to, std::uint64_t word) {
  static const ExponentRange range;
  check_format(from);
  check_format(to);
  Number x(from), r(to);
  load(from, word, x);
  // The source was loaded exactly, so this copy into the target's precision is the only rounding.
  mpfr_set(r.get(), x.get(), MPFR_RNDN);
  return store(to, r);
}

Order compare(const Format& f, std::uint64_t a, std::uint64_t b) {
  Value x = decode(f, a), y = decode(f, b);
  if (x.kind == Kind::nan || y.kind == Kind::nan) return Order::unordered;
  // A signed rank: infinities outside every finite value, zeros at 0.
  auto key = [](const Value& v, int& sign, int& cls) {
    sign = v.kind == Kind::zero ? 0 : v.negative ? -1 : 1;
    cls = v.kind == Kind::infinity ? 1 : 0;
  };
  int sx, cx, sy, cy;
  key(x, sx, cx);
  key(y, sy, cy);
  if (sx != sy) return sx < sy ? Order::less : Order::greater;
  // Both are zeros, which are equal whatever their signs.
  if (sx == 0) return Order::equal;
  // Same sign: compare magnitudes, then flip for negatives.
  int magnitude = 0;
  // Class decides first, then exponent, then fraction. Two infinities of one sign match no branch
  // and stay equal.
  if (cx != cy)
    magnitude = cx < cy ? -1 : 1;
  else if (cx == 0 && x.exponent != y.exponent)
    magnitude = x.exponent < y.exponent ? -1 : 1;
  else if (cx == 0 && x.fraction != y.fraction)
    magnitude = x.fraction < y.fraction ? -1 : 1;
  // For -2 and -1 the exponents 1 and 0 give 1, which flips to -1: less.
  if (sx < 0) magnitude = -magnitude;
  return magnitude < 0 ? Order::less : magnitude > 0 ? Order::greater : Order::equal;
}

}  // namespace hdl_testing::fp
