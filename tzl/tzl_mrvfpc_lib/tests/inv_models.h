// Models of the reciprocal and inverse-square-root cores of the inverse
// section, bit for bit: the seed tables from their rules (the
// inverse-square-root ones through MPFR), the estimators, the 36-bit cores,
// the divider output stages and the IEEE single wrappers.
#pragma once

#include <mpfr.h>

#include <cstdint>
#include <vector>

#include "internal_formats.h"

namespace mrvfpc_lib_model {

struct SeedTables {
    std::vector<unsigned> div_value, div_slope, root_value, root_slope;
};

// Entry i of each table: the tangent at the interval's middle
// m = (1025 + 2i)/1024 of 2^20/y (value at the interval's start, fall over
// the interval) and of 2^20/sqrt(y); the first root value is kept to
// 20 bits.
inline const SeedTables &seed_tables()
{
    static const SeedTables tables = [] {
        SeedTables t;
        mpfr_t m, r, v, s;
        mpfr_inits2(128, m, r, v, s, (mpfr_ptr)nullptr);
        for (unsigned i = 0; i < 512; ++i) {
            const unsigned __int128 den = (1025u + 2u * i) * (1025u + 2u * i);
            t.div_value.push_back(unsigned(((unsigned __int128)(2 * (1026u + 2u * i)) << 30) / den + 1) / 2);
            t.div_slope.push_back(unsigned(((unsigned __int128)1 << 32) / den + 1) / 2);
            mpfr_set_ui(m, 1025 + 2 * i, MPFR_RNDN);
            mpfr_div_ui(m, m, 1024, MPFR_RNDN);
            mpfr_rec_sqrt(r, m, MPFR_RNDN);      // m^-1/2
            mpfr_div(s, r, m, MPFR_RNDN);        // m^-3/2
            mpfr_mul_ui(s, s, 512, MPFR_RNDN);   // half a fall
            mpfr_mul_2ui(v, r, 20, MPFR_RNDN);
            mpfr_add(v, v, s, MPFR_RNDN);
            mpfr_mul_2ui(s, s, 1, MPFR_RNDN);
            mpfr_round(v, v);
            mpfr_round(s, s);
            t.root_value.push_back(i == 0 ? 1048575u : unsigned(mpfr_get_ui(v, MPFR_RNDN)));
            t.root_slope.push_back(unsigned(mpfr_get_ui(s, MPFR_RNDN)));
        }
        mpfr_clears(m, r, v, s, (mpfr_ptr)nullptr);
        mpfr_free_cache();
        return t;
    }();
    return tables;
}

// An estimator on a 19-bit header: the value entry less the slope entry
// times the 9-bit offset over 512, the top 18 of the 20 bits.
inline std::uint64_t seed_estimate(bool root, std::uint64_t header)
{
    const SeedTables &t = seed_tables();
    const unsigned i = unsigned(header >> 9) & 511, offset = unsigned(header) & 511;
    const std::uint64_t value = root ? t.root_value[i] : t.div_value[i];
    const std::uint64_t slope = root ? t.root_slope[i] : t.div_slope[i];
    return ((value - ((slope * offset) >> 9)) & mask(20)) >> 2;
}

// fp_inv_core: the estimate R of 1/y, the scaled denominator S = D R / 2^18,
// N = 2^36 - S and the quotient N R / 2^18, every product cut.
inline std::uint64_t inv_core(std::uint64_t divisor)
{
    const std::uint64_t r = seed_estimate(false, divisor >> 17);
    const std::uint64_t s = ((divisor & mask(36)) * r) >> 18;
    const std::uint64_t n = ((1ull << 36) - s) & mask(37);
    return (((n & mask(36)) * r) >> 18) & mask(36);
}

// fp_invsqr_core: one Newton-Raphson step X (3 - Y X^2) / 2 from the scaled
// estimate X, Y doubled for an odd exponent.
inline std::uint64_t invsqr_core(std::uint64_t radicand, bool odd)
{
    const std::uint64_t estimate = seed_estimate(true, radicand >> 17);
    const std::uint64_t x = (estimate * (odd ? 185363u : 262143u)) >> 18;
    const std::uint64_t square = x * x;
    const std::uint64_t p = std::uint64_t(((unsigned __int128)(radicand & mask(36)) * square) >> 35) & mask(37);
    const std::uint64_t m = odd ? p & mask(36) : (p >> 1) & mask(36);
    const std::uint64_t inverted = ~m & mask(36);
    const std::uint64_t sub = ((3ull << 34) + ((1ull << 35) | (inverted >> 1)) + (inverted & 1)) & mask(36);
    return std::uint64_t(((unsigned __int128)sub * x) >> 17) & mask(36);
}

// IEEE single fields with the flags of the output stages.
struct SingleResult {
    unsigned sign = 0, exponent = 0;
    std::uint64_t mantissa = 0;
    unsigned nan = 0, divide_by_zero = 0;
};

// fp_divrnd: the fraction rounded on its round bit, the exponent raised by
// the carry, then NaN, infinity (or a zero divisor) and zero in that order.
inline SingleResult divrnd(unsigned sign, std::uint64_t exponent10, std::uint64_t mantissa24, unsigned nan,
                           unsigned divide_by_zero)
{
    const std::uint64_t rounded = ((mantissa24 >> 1) + (mantissa24 & 1)) & mask(23);
    const std::uint64_t node = (exponent10 + (mantissa24 == mask(24) ? 1 : 0)) & mask(10);
    const bool negative = (node >> 9) & 1;
    const bool infinity = !negative && ((node & 0xff) == 0xff || ((node >> 8) & 1));
    const bool zero = (node & 0xff) == 0 || negative;
    SingleResult r;
    r.sign = sign;
    r.mantissa = nan ? mask(23) : (infinity || zero || divide_by_zero) ? 0 : rounded;
    r.exponent = unsigned((nan || infinity || divide_by_zero) ? 255 : zero ? 0 : node & 0xff);
    r.nan = nan;
    r.divide_by_zero = divide_by_zero;
    return r;
}

// nfx_divnornd: the fraction cut below its round bit, the exponent clamped.
inline SingleResult divnornd(unsigned sign, std::uint64_t exponent13, std::uint64_t mantissa53, unsigned sat,
                             unsigned zip, unsigned nan)
{
    const bool negative = (exponent13 >> 12) & 1;
    const bool infinity = sat || (!negative && ((exponent13 & mask(11)) == mask(11) || ((exponent13 >> 11) & 1)));
    const bool zero = zip || (exponent13 & mask(11)) == 0 || negative;
    SingleResult r;
    r.sign = sign;
    r.mantissa = nan ? mask(52) : (infinity || zero) ? 0 : (mantissa53 >> 1) & mask(52);
    r.exponent = unsigned((infinity || nan) ? 2047 : zero ? 0 : exponent13 & mask(11));
    return r;
}

// fp_inv on an IEEE single word.
inline SingleResult fp_inv(std::uint32_t word)
{
    const unsigned sign = word >> 31, e = (word >> 23) & 0xff;
    const std::uint64_t m = word & mask(23);
    const std::uint64_t q = inv_core((1ull << 35) | (m << 12));
    // (A denormal is a zero of its sign.)
    return divrnd(sign, (253 - e) & mask(10), (q >> 10) & mask(24), m != 0 && e == 255, e == 0);
}

// fp_invsqr on an IEEE single word.
inline SingleResult fp_invsqr(std::uint32_t word)
{
    const unsigned sign = word >> 31, e = (word >> 23) & 0xff;
    const std::uint64_t m = word & mask(23);
    SingleResult r;
    r.sign = sign;
    // As 1/sqrt(x): a negative number or a NaN gives NaN, a zero the
    // infinity of its sign, +infinity +0.
    const bool nan = (sign && e != 0) || (e == 255 && m != 0);
    if (nan || e == 0) {
        r.exponent = 255;
        r.mantissa = nan ? mask(23) : 0;
        r.nan = nan;
        return r;
    }
    if (e == 255) {
        r.exponent = 0;
        r.mantissa = 0;
        return r;
    }
    const std::uint64_t root = invsqr_core((1ull << 35) | (m << 12), (e & 1) == 0);
    const unsigned carry = ((root >> 11) & mask(24)) == mask(24);
    const unsigned unbiased = (e - 127) & 0xff;
    const unsigned half = (unbiased >> 1) | (unbiased & 0x80);
    r.exponent = (((127 - half) & 0xff) - 1 + carry) & 0xff;
    r.mantissa = (((root >> 12) & mask(23)) + ((root >> 11) & 1)) & mask(23);
    return r;
}

}  // namespace mrvfpc_lib_model
