// Bit-exact model of the exponential unit: the range reduction, the three
// tables, the products, the normalisation, the rounding and the exception
// logic, step for step as the netlist computes them (the pipeline left out).
#ifndef EXP_MODEL_H
#define EXP_MODEL_H

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tzl_mrvfp_exp.h"

namespace exp_model {

using u128 = unsigned __int128;

// The result word with its flags. A raised flag does not mean that the word is unset: underflow
// comes with 1.0 for a tiny operand and with 0 for a large negative one.
struct Output {
    std::uint64_t result = 0;
    bool nan = false, overflow = false, underflow = false, zero = false;
};

// Shifting a 64-bit value by 64 is undefined in C++, so that width takes the all-ones branch.
inline std::uint64_t mask(int bits) { return bits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1; }
inline u128 mask128(int bits) { return bits >= 128 ? ~u128(0) : (u128(1) << bits) - 1; }

inline std::uint64_t to_u64(const MLIB_UINTEGER &v) { return std::strtoull(v.as_hex_string(), nullptr, 16); }

// floor(ln 2 * 2^70) as a 128-bit number.
inline u128 ln2_70()
{
    const char *bits = "1011000101110010000101111111011111010001110011110111100110101011110010";
    u128 v = 0;
    for (const char *c = bits; *c; ++c)
        v = (v << 1) | static_cast<unsigned>(*c - '0');
    return v;
}

class Unit {
public:
    Unit(int e, int m) : m_e(e), m_m(m)
    {
        // The address width of each table: 23 mantissa bits give ceil(25 / 6) = 5, 52 bits give 9.
        m_a = static_cast<int>(std::ceil(static_cast<float>(m + 2) / 6.0f));
        for (int n = 1; n <= 3; ++n)
            for (const MLIB_UINTEGER &v : TZL_MRVFP_EXP::table_entries(m, n))
                m_tables[n - 1].push_back(to_u64(v));
    }

    int a() const { return m_a; }
    const std::vector<std::uint64_t> &table(int n) const { return m_tables[n - 1]; }

    // Splits x into a multiple of ln 2 and a remainder xf, so that the result is e^xf scaled by a
    // power of two. In single precision x = 1 gives xi = 1, xf = 0.307 and exponent field 128,
    // which is 2 * 1.359. The format needs m from 23 to 52 and e + m of at most 63.
    Output evaluate(std::uint64_t x) const
    {
        const int e = m_e, m = m_m, w = e + m + 7;
        int d = 0;
        while ((1 << d) < w)
            ++d;
        const std::uint64_t bias = mask(e - 1);
        const bool s = (x >> (e + m)) & 1;
        const std::uint64_t expf = (x >> m) & mask(e);
        const std::uint64_t frac = x & mask(m);
        const bool is_zero = expf == 0;
        const bool is_nan = expf == mask(e) && frac != 0;
        const bool is_inf = expf == mask(e) && frac == 0;

        // Exponent magnitude, range flags and |x| in fixed point.
        const std::uint64_t exp_value = (expf - bias) & mask(e + 1);
        const bool negative = (exp_value >> e) & 1;
        const std::uint64_t inverted = (0 - exp_value) & mask(e);
        const std::uint64_t magnitude = negative ? inverted : exp_value & mask(e);
        // The shifter sees just d bits of the magnitude, so a larger one wraps. The two range
        // flags below compare the full magnitude and override the result in that case.
        const std::uint64_t distance = magnitude & mask(d);
        const bool distance_overflow = magnitude > std::uint64_t(e - 2) && !negative;
        const bool shifter_underflow = magnitude > std::uint64_t(m + 6) && negative;
        const u128 shifter_data = u128((std::uint64_t(1) << m) | frac) << 6;
        u128 x_fixed = 0;
        if (distance < std::uint64_t(w))
            x_fixed = (negative ? shifter_data >> distance : shifter_data << distance) & mask128(w);

        // xi and the remainder.
        const std::uint64_t one_over_ln2 = static_cast<std::uint64_t>((1.0 / std::log(2.0)) * std::pow(2.0, e));
        // Three fraction bits of |x| are kept and the reciprocal is cut as well, so xi may fall
        // short of the true quotient but does not exceed it.
        const std::uint64_t top = static_cast<std::uint64_t>(x_fixed >> (w - e - 4));
        const std::uint64_t xi = ((top * one_over_ln2) >> (e + 3)) & mask(e);
        const std::uint64_t b4_bias = s ? xi ^ mask(e) : xi;
        const std::uint64_t xi_used = s ? (xi + 1) & mask(e) : xi;
        // The constant has 70 bits, hence the limit of 70 on w.
        const u128 ln2_w = ln2_70() >> (70 - w);
        const u128 product = u128(xi_used) * ln2_w;
        const u128 xf_pre = (x_fixed - ((product >> (e + 1)) & mask128(w - 1))) & mask128(w);
        // For negative x the difference is normally below zero. When xi fell one short it is not,
        // and one more ln 2 is taken off with the exponent lowered to match. In single precision x
        // = -0.7 has xi = 0 and leaves 0.007, so xf becomes 0.686 and the exponent -2: 1.986 / 4 =
        // 0.497.
        const bool extra = !((xf_pre >> (w - 1)) & 1) && s;
        const std::uint64_t low = static_cast<std::uint64_t>(xf_pre) & mask(m + 8);
        const std::uint64_t ln2_short = static_cast<std::uint64_t>(ln2_w >> (w - m - 6));
        const std::uint64_t corrected = extra ? (low - ln2_short) & mask(m + 8) : low;
        // Negates the difference. The added 2^(m+7) touches no bit that is read later, since the
        // table addresses start at bit m + 5.
        const std::uint64_t xf = s ? ((std::uint64_t(1) << (m + 7)) - corrected) & mask(m + 8) : low;

        // Tables and products.
        const int a = m_a, t = m + 9;
        const std::uint64_t i1 = (xf >> (m + 6 - a)) & mask(a);
        const std::uint64_t i2 = (xf >> (m + 6 - 2 * a)) & mask(a);
        const std::uint64_t i3 = (xf >> (m + 6 - 3 * a)) & mask(a);
        const std::uint64_t r = xf & mask(m + 6 - 3 * a);
        // ceil(ln 2 * 2^a) for a = 5 to 9: from this address on, table one holds e^t / 2, which
        // the exponent has to make up for.
        const std::uint64_t more_than_one[] = {23, 45, 89, 178, 355};
        const bool halved = i1 >= more_than_one[a - 5];
        const u128 t1 = m_tables[0][i1];
        const u128 t2 = (u128(1) << (m + 8)) | m_tables[1][i2];
        const u128 t3 = (u128(1) << (m + 8)) | m_tables[2][i3];
        const u128 p12 = ((t1 * t2) >> (t + 1)) & mask128(m + 8);
        // The bits below the three addresses are small enough for e^r to be taken as 1 + r.
        const u128 taylor = (u128(1) << (m + 6)) | r;
        const u128 p3 = ((t3 * taylor) >> (m + 8)) & mask128(m + 8);
        const u128 man_prod = p12 * p3;
        const bool two_or_more = (man_prod >> (2 * m + 13)) & 1;
        const bool shifted = halved || two_or_more;
        const u128 normal = two_or_more ? man_prod >> 1 : man_prod;
        // Rounds to nearest with ties to even: guard_bit is the last kept bit, and the sticky test
        // reads five bits below round_bit, not the whole tail.
        const bool round_bit = (normal >> (m + 11)) & 1;
        const bool guard_bit = (normal >> (m + 12)) & 1;
        const bool sticky = ((normal >> (m + 6)) & 0x1F) != 0;
        const bool round_up = round_bit && (guard_bit || sticky);
        const std::uint64_t man_round = static_cast<std::uint64_t>(normal >> (m + 12)) & mask(m);
        const std::uint64_t rounded = (man_round + (round_up ? 1 : 0)) & mask(m);
        const bool man_overflow = round_up && man_round == mask(m);

        // Exponent and exceptions.
        const std::uint64_t x_sum = (b4_bias + (bias - (extra ? 1 : 0)) + (shifted ? 1 : 0)) & mask(e + 1);
        const std::uint64_t y_sum = (x_sum + (man_overflow ? 1 : 0)) & mask(e + 1);
        const std::uint64_t exp_result = y_sum & mask(e);
        const bool x_top = (x_sum >> e) & 1, y_top = (y_sum >> e) & 1;
        const bool result_underflow = exp_result == 0 && (s || !y_top);
        Output out;
        out.underflow = (result_underflow || shifter_underflow || (s && (distance_overflow || !x_top))) && !is_zero &&
                        !is_inf && !is_nan;
        out.overflow = !s && (distance_overflow || x_top || exp_result == mask(e) || y_top) && !out.underflow &&
                       !is_nan;
        out.nan = is_nan;
        const bool positive_infinity = !s && is_inf;
        const bool negative_infinity = s && is_inf;
        out.zero = negative_infinity;
        const bool special = out.overflow || out.underflow || is_nan || is_zero || is_inf;
        const std::uint64_t man_result = special ? (is_nan ? std::uint64_t(1) << (m - 1) : 0) : rounded;
        const std::uint64_t exp_one =
            ((out.overflow || is_nan || positive_infinity) ? std::uint64_t(1) << (e - 1) : 0) | mask(e - 1);
        // exp_one is the bias, giving 1.0, or all ones for infinity and NaN. The zero below comes
        // last because it must win for large negative operands.
        std::uint64_t exp_out = (shifter_underflow || out.overflow || is_zero || is_nan || positive_infinity)
                                    ? exp_one
                                    : exp_result;
        if ((out.underflow && !shifter_underflow) || negative_infinity)
            exp_out = 0;
        out.result = (exp_out << m) | man_result;
        return out;
    }

private:
    int m_e, m_m, m_a;
    std::vector<std::uint64_t> m_tables[3];
};

}  // namespace exp_model

#endif
