// The floating-point reference: decoding, rounding to nearest even, the
// special operands, the ordered compare, and agreement with the host FPU on
// both IEEE formats.
#include <cmath>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "fp_reference.h"

namespace fp = hdl_testing::fp;

namespace {

// The IEEE word of a reference value, with results below the normal range
// flushed to a zero of their sign and results above it made infinities.
std::uint64_t ieee_word(const fp::Format& f, const fp::Value& v) {
  std::uint64_t top = fp::max_biased_exponent(f);
  switch (v.kind) {
    case fp::Kind::zero: return fp::pack(f, v.negative, 0, 0);
    case fp::Kind::infinity: return fp::pack(f, v.negative, top, 0);
    case fp::Kind::nan: return fp::pack(f, false, top, 1);
    case fp::Kind::finite: break;
  }
  std::int64_t biased = v.exponent + fp::bias(f);
  if (biased <= 0) return fp::pack(f, v.negative, 0, 0);
  if (biased >= static_cast<std::int64_t>(top)) return fp::pack(f, v.negative, top, 0);
  return fp::pack(f, v.negative, static_cast<std::uint64_t>(biased), v.fraction);
}

template <typename T, typename U>
U bits_of(T x) {
  U u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}

// The host's result word, with subnormals flushed and every NaN the same.
template <typename T, typename U>
std::uint64_t host_word(const fp::Format& f, T r) {
  if (std::isnan(r)) return fp::pack(f, false, fp::max_biased_exponent(f), 1);
  if (std::fpclassify(r) == FP_SUBNORMAL) r = std::signbit(r) ? -T(0) : T(0);
  return bits_of<T, U>(r);
}

template <typename T, typename U>
void agree_with_host(const fp::Format& f) {
  std::mt19937_64 rng(7);
  std::uint64_t top = fp::max_biased_exponent(f);
  // Normal operands; exponents drawn from the whole range and, for the
  // additions, often close together so that the rounding is exercised.
  auto normal = [&](std::uint64_t exponent) {
    return fp::pack(f, rng() & 1, exponent, rng());
  };
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t ea = 1 + rng() % (top - 1);
    std::uint64_t eb = i % 2 ? 1 + rng() % (top - 1)
                             : std::min<std::uint64_t>(top - 1, std::max<std::uint64_t>(1, ea + rng() % 5 - 2));
    std::uint64_t a = normal(ea), b = normal(eb);
    T x = bits_of<U, T>(static_cast<U>(a)), y = bits_of<U, T>(static_cast<U>(b));
    struct {
      const char* name;
      fp::Value reference;
      T host;
    } cases[] = {{"add", fp::add(f, a, b), x + y},
                 {"subtract", fp::subtract(f, a, b), x - y},
                 {"multiply", fp::multiply(f, a, b), x * y},
                 {"divide", fp::divide(f, a, b), x / y},
                 {"square root", fp::square_root(f, a), std::sqrt(x)},
                 {"reciprocal", fp::reciprocal(f, a), T(1) / x}};
    for (auto& c : cases) {
      // Results at the bottom of the normal range round differently from
      // subnormal host results; they are left out.
      T magnitude = std::fabs(c.host);
      if (magnitude != 0 && magnitude < 2 * std::numeric_limits<T>::min()) continue;
      ASSERT_EQ(ieee_word(f, c.reference), (host_word<T, U>(f, c.host)))
          << c.name << " of " << std::hex << a << " and " << b;
    }
  }
}

TEST(FpReference, AgreesWithTheHostFpuInSinglePrecision) {
  agree_with_host<float, std::uint32_t>(fp::kSingle);
}

TEST(FpReference, AgreesWithTheHostFpuInDoublePrecision) {
  agree_with_host<double, std::uint64_t>(fp::kDouble);
}

TEST(FpReference, DecodesEveryClassOfWord) {
  const fp::Format f{11, 40};
  std::uint64_t top = fp::max_biased_exponent(f);
  EXPECT_EQ(fp::decode(f, fp::pack(f, true, 0, 12345)), (fp::Value{fp::Kind::zero, true, 0, 0}));
  EXPECT_EQ(fp::decode(f, fp::pack(f, false, top, 0)), (fp::Value{fp::Kind::infinity, false, 0, 0}));
  EXPECT_EQ(fp::decode(f, fp::pack(f, true, top, 1)).kind, fp::Kind::nan);
  EXPECT_EQ(fp::decode(f, fp::pack(f, true, 1023 + 3, 5)), (fp::Value{fp::Kind::finite, true, 3, 5}));
  EXPECT_THROW(fp::decode(fp::Format{11, 53}, 0), std::invalid_argument);
  EXPECT_THROW(fp::decode(fp::Format{0, 23}, 0), std::invalid_argument);
}

// A wide custom format, where only the reference itself is the oracle.
TEST(FpReference, RoundsOnceToNearestEven) {
  const fp::Format f{11, 40};
  const std::uint64_t one = fp::pack(f, false, 1023, 0);
  const std::uint64_t half_ulp = fp::pack(f, false, 1023 - 41, 0);
  const std::uint64_t three_quarter_ulp = fp::pack(f, false, 1023 - 41, std::uint64_t(1) << 39);
  // A tie rounds to the even significand: down from 1, up from 1 + ulp.
  EXPECT_EQ(fp::add(f, one, half_ulp), (fp::Value{fp::Kind::finite, false, 0, 0}));
  std::uint64_t one_plus = fp::pack(f, false, 1023, 1);
  EXPECT_EQ(fp::add(f, one_plus, half_ulp), (fp::Value{fp::Kind::finite, false, 0, 2}));
  EXPECT_EQ(fp::add(f, one, three_quarter_ulp), (fp::Value{fp::Kind::finite, false, 0, 1}));
  // A carry out of the significand moves the exponent.
  std::uint64_t largest_below_two = fp::pack(f, false, 1023, (std::uint64_t(1) << 40) - 1);
  EXPECT_EQ(fp::add(f, largest_below_two, half_ulp), (fp::Value{fp::Kind::finite, false, 1, 0}));
  EXPECT_EQ(fp::subtract(f, one_plus, one), (fp::Value{fp::Kind::finite, false, -40, 0}));
  // 1/3 in 41 bits: 0.0101...01 rounds up at the last place.
  std::uint64_t three = fp::pack(f, false, 1024, std::uint64_t(1) << 39);
  fp::Value third = fp::reciprocal(f, three);
  EXPECT_EQ(third.exponent, -2);
  EXPECT_EQ(third.fraction, 0x5555555555u);
  fp::Value root = fp::square_root(f, fp::pack(f, false, 1024, 0));  // sqrt(2)
  EXPECT_EQ(root.exponent, 0);
  EXPECT_EQ(root.fraction, static_cast<std::uint64_t>(std::ldexp(std::sqrt(2.0L) - 1, 40) + 0.5L));
  // Products: 3 * (1 + 2^-40) is 1.5 units of the last place above 3 and
  // rounds up to 2, 3 * (1 + 3 * 2^-40) is 4.5 and rounds down to 4.
  std::uint64_t three_word = fp::pack(f, false, 1024, std::uint64_t(1) << 39);
  EXPECT_EQ(fp::multiply(f, three_word, one_plus),
            (fp::Value{fp::Kind::finite, false, 1, (std::uint64_t(1) << 39) + 2}));
  EXPECT_EQ(fp::multiply(f, three_word, fp::pack(f, false, 1023, 3)),
            (fp::Value{fp::Kind::finite, false, 1, (std::uint64_t(1) << 39) + 4}));
  // The exponent is not bounded by the format.
  std::uint64_t big = fp::pack(f, false, 2046, 0);
  EXPECT_EQ(fp::multiply(f, big, big).exponent, 2 * 1023);
  EXPECT_EQ(fp::add(f, big, big).exponent, 1024);
  EXPECT_EQ(fp::divide(f, fp::pack(f, false, 1, 0), big).exponent, -1022 - 1023);
}

// Integers scaled by powers of two, in a 4-bit significand, rounded each
// way: ties (odd and even, both signs), values between ties, exact values.
TEST(FpReference, RoundsScaledIntegersEachWay) {
  const fp::Format f{8, 3};
  using R = fp::Rounding;
  struct Case {
    std::int64_t mantissa, exponent;
    R rounding;
    fp::Value expected;
  };
  const fp::Kind fin = fp::Kind::finite;
  const Case cases[] = {
      {0, 5, R::nearest_even, {fp::Kind::zero, false, 0, 0}},
      {13, -2, R::toward_zero, {fin, false, 1, 5}},      // 3.25 exactly
      {25, 0, R::nearest_even, {fin, false, 4, 4}},      // 25 -> 24 (tie, even)
      {27, 0, R::nearest_even, {fin, false, 4, 6}},      // 27 -> 28 (tie, even)
      {25, 0, R::nearest_away, {fin, false, 4, 5}},      // 25 -> 26
      {-25, 0, R::nearest_away, {fin, true, 4, 5}},      // -25 -> -26
      {-27, 3, R::nearest_even, {fin, true, 7, 6}},      // -216 -> -224
      {-31, 0, R::toward_zero, {fin, true, 4, 7}},       // -31 -> -30
      {31, 0, R::nearest_away, {fin, false, 5, 0}},      // carry into the exponent
      {std::int64_t(1) << 62, -62, R::nearest_even, {fin, false, 0, 0}},
      {INT64_MIN, 0, R::toward_zero, {fin, true, 63, 0}},
      {INT64_MAX, 0, R::toward_zero, {fin, false, 62, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mantissa) + " * 2^" + std::to_string(c.exponent));
    EXPECT_EQ(fp::scaled(f, c.mantissa, c.exponent, c.rounding), c.expected);
  }
}

TEST(FpReference, SpecialOperandsFollowIeee) {
  const fp::Format f = fp::kSingle;
  const std::uint64_t one = 0x3f800000, minus_one = 0xbf800000, zero = 0, minus_zero = 0x80000000;
  const std::uint64_t inf = 0x7f800000, nan = 0x7fc00000, tiny = 0x00000005;  // exponent 0
  EXPECT_EQ(fp::add(f, tiny, one), fp::decode(f, one));
  EXPECT_EQ(fp::add(f, one, minus_one), (fp::Value{fp::Kind::zero, false, 0, 0}));
  EXPECT_EQ(fp::add(f, minus_zero, minus_zero), (fp::Value{fp::Kind::zero, true, 0, 0}));
  EXPECT_EQ(fp::divide(f, minus_one, zero), (fp::Value{fp::Kind::infinity, true, 0, 0}));
  EXPECT_EQ(fp::divide(f, zero, zero).kind, fp::Kind::nan);
  EXPECT_EQ(fp::square_root(f, minus_one).kind, fp::Kind::nan);
  EXPECT_EQ(fp::square_root(f, minus_zero), (fp::Value{fp::Kind::zero, true, 0, 0}));
  EXPECT_EQ(fp::reciprocal(f, inf), (fp::Value{fp::Kind::zero, false, 0, 0}));
  EXPECT_EQ(fp::subtract(f, inf, inf).kind, fp::Kind::nan);
  EXPECT_EQ(fp::add(f, nan, one).kind, fp::Kind::nan);
  EXPECT_EQ(fp::multiply(f, inf, zero).kind, fp::Kind::nan);
  EXPECT_EQ(fp::multiply(f, minus_one, inf), (fp::Value{fp::Kind::infinity, true, 0, 0}));
  EXPECT_EQ(fp::multiply(f, tiny, minus_one), (fp::Value{fp::Kind::zero, true, 0, 0}));
  EXPECT_EQ(fp::exponential(f, zero), fp::decode(f, one));
  EXPECT_EQ(fp::exponential(f, 0xff800000), (fp::Value{fp::Kind::zero, false, 0, 0}));
  EXPECT_EQ(fp::logarithm(f, one), (fp::Value{fp::Kind::zero, false, 0, 0}));
  EXPECT_EQ(fp::logarithm(f, minus_zero), (fp::Value{fp::Kind::infinity, true, 0, 0}));
  EXPECT_EQ(fp::logarithm(f, minus_one).kind, fp::Kind::nan);
  // e and ln 2, each rounded once to single precision.
  EXPECT_EQ(fp::exponential(f, one), fp::decode(f, 0x402df854));
  EXPECT_EQ(fp::logarithm(f, 0x40000000), fp::decode(f, 0x3f317218));
  // sin and cos next to pi and pi / 2.
  EXPECT_EQ(fp::sine(f, 0x40490fdb), fp::decode(f, 0xb3bbbd2e));
  EXPECT_EQ(fp::cosine(f, 0x3fc90fdb), fp::decode(f, 0xb33bbd2e));
}

TEST(FpReference, ComparesInOrder) {
  const fp::Format f = fp::kSingle;
  using O = fp::Order;
  const std::uint64_t one = 0x3f800000, two = 0x40000000, minus_one = 0xbf800000, minus_two = 0xc0000000;
  const std::uint64_t zero = 0, minus_zero = 0x80000000, tiny = 0x00000123, minus_tiny = 0x80000123;
  const std::uint64_t inf = 0x7f800000, minus_inf = 0xff800000, largest = 0x7f7fffff, nan = 0xff800001;
  struct {
    std::uint64_t a, b;
    O order;
  } cases[] = {{one, two, O::less},           {two, one, O::greater},          {minus_one, minus_two, O::greater},
               {minus_two, minus_one, O::less}, {one, minus_one, O::greater},    {minus_zero, zero, O::equal},
               {tiny, zero, O::equal},          {minus_tiny, tiny, O::equal},    {minus_tiny, one, O::less},
               {minus_tiny, minus_one, O::greater}, {inf, largest, O::greater}, {inf, inf, O::equal},
               {minus_inf, minus_inf, O::equal}, {minus_inf, 0xff7fffff, O::less}, {minus_inf, nan, O::unordered},
               {nan, nan, O::unordered},        {zero, nan, O::unordered},       {0x3f800001, one, O::greater}};
  for (auto& c : cases)
    EXPECT_EQ(fp::compare(f, c.a, c.b), c.order) << std::hex << c.a << " " << c.b;
}

// Integers and fixed-point words agree with the host's conversion, the
// most negative word included; formats convert with one rounding.
TEST(FpReference, ConvertsFixedPointWordsAndFormats) {
  const fp::Format f = fp::kSingle;
  auto word = [](float x) {
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return std::uint64_t(bits);
  };
  auto as_word = [&](const fp::Value& v) {
    return v.kind == fp::Kind::zero ? 0 : fp::pack(f, v.negative, std::uint64_t(v.exponent + fp::bias(f)), v.fraction);
  };
  for (std::int64_t x : {std::int64_t(0), std::int64_t(1), std::int64_t(-1), std::int64_t(16777217),
                         std::int64_t(16777219), std::int64_t(2147483647), std::int64_t(-2147483647) - 1,
                         std::int64_t(-123456789)})
    EXPECT_EQ(as_word(fp::from_fixed(f, static_cast<std::uint64_t>(x), 32, 0)), word(static_cast<float>(x))) << x;
  EXPECT_EQ(as_word(fp::from_fixed(f, 0x8000000000000000u, 64, 0)), word(-9223372036854775808.0f));
  EXPECT_EQ(as_word(fp::from_fixed(f, 0xc, 4, 2)), word(-1.0f));  // -4 / 2^2
  EXPECT_EQ(as_word(fp::from_fixed(f, 0x7, 4, 5)), word(7.0f / 32));
  // Double 1 + 2^-24 + 2^-52 lies above the tie of single precision.
  EXPECT_EQ(as_word(fp::convert(fp::kDouble, f, 0x3FF0000010000001)), 0x3F800001u);
  EXPECT_EQ(as_word(fp::convert(fp::kDouble, f, 0x3FF0000010000000)), 0x3F800000u);
  EXPECT_EQ(fp::convert(fp::kDouble, f, 0xFFF0000000000000).kind, fp::Kind::infinity);
}

}  // namespace
