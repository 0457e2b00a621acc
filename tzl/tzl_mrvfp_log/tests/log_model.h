// Integer model of the logarithm unit and of its range-reduction block,
// step for step as the netlist computes them.
#ifndef LOG_MODEL_H
#define LOG_MODEL_H

#include <cstdint>

#include "tzl_mrvfp_log.h"
#include "tzl_mrvfp_log_parts.h"

namespace log_model {

using U = unsigned __int128;

// Reproduces the netlist's arithmetic in 128-bit integers, cutting values to their bus width with
// mask so that subtractions wrap as they do in hardware. evaluate decodes the input, calls reduce
// for the table-based path, computes a second path for inputs near 1, then selects, rounds and
// overrides special cases. Shapes and table words come from the generator's own functions, so
// model and netlist share them. The test for 128 bits is needed because a shift by the full width
// is undefined.
inline U mask(int bits) { return bits >= 128 ? ~U(0) : (U(1) << bits) - 1; }

// The index of the highest 1 of v (0 when none).
inline int top_bit(U v)
{
    // The bound of 127 keeps the shift by i + 1 defined. An input of 0 and an input of 1 both
    // return 0, so callers fill the low bits with ones first.
    int i = 0;
    while (i < 127 && (v >> (i + 1)) != 0)
        ++i;
    return i;
}

// z is the remainder left after the last stage, almostlog the sum of the table logarithms of the
// factors taken out.
struct REDUCED {
    U z = 0, almostlog = 0;
};

// The range-reduction block for y0 width u and almostlog width v.
inline REDUCED reduce(int u, int v, unsigned a0, U y0)
{
    const TZL_MRVFP_LOG_STAGES st = tzl_mrvfp_log_stages(u, v);
    REDUCED out;
    U z = (U(tzl_mrvfp_log_inverse_word(static_cast<int>(a0))) * y0) & mask(u);
    U s = tzl_mrvfp_log_table0_word(v, static_cast<int>(a0));
    for (int l = 1; l <= st.k; ++l) {
        // Widths w and s are indexed from 1, but the position p from 0, so stage l pairs w[l] with
        // p[l - 1].
        const int wc = st.w[l], wn = st.w[l + 1], pl = st.p[l - 1], sl = st.s[l];
        const unsigned a = static_cast<unsigned>(z >> (wc - 4));
        const U b = z & mask(wc - 4);
        s = (s + tzl_mrvfp_log_stage_word(v, pl, static_cast<int>(a))) & mask(v);
        const U zm = sl == wc ? z : z >> (wc - sl);
        const U product = U(a) * zm;
        const int width = pl + wc + 2;
        // A zero digit leaves eps and the product at zero, so z only gets realigned. In the first
        // stage, digits from 8 up use eps doubled.
        U eps = 0;
        if (l == 1) {
            if (a != 0)
                eps = (a < 8) ? ((U(1) << (width - 2)) | z) : ((U(1) << (width - 1)) | (z << 1));
        } else if (a != 0) {
            eps = (U(1) << (width - 2)) | z;
        }
        const U b_pad = wc - 3 < wn ? b << (wn + 3 - wc) : b;
        // The product is aligned to the next stage's width, and a right shift truncates it.
        const int c = pl + sl + 1;
        const U p_pad = c < wn ? product << (wn - c) : c > wn ? product >> (c - wn) : product;
        const U eps_pad = (eps >> (pl + wc - wn + 2)) & mask(wn);
        z = (b_pad + eps_pad - p_pad) & mask(wn);
    }
    out.z = z;
    out.almostlog = s;
    return out;
}

struct OUTPUT {
    std::uint64_t result = 0;
    bool nan = false, zero = false;
};

// The unit's outputs for one input word of format (e, m).
inline OUTPUT evaluate(std::uint64_t x, int e, int m)
{
    const TZL_MRVFP_LOG_SHAPE sh = tzl_mrvfp_log_shape(e, m);
    const int s = sh.s, g = sh.g, a = sh.a, l = sh.l, lw = sh.lw, pk = sh.pk, wz = sh.wz, cm = sh.cm, ce = sh.ce;
    const int big_cm = 1 << cm, big_cl = 1 << sh.cl;
    (void)s;
    const std::uint64_t sign = (x >> (e + m)) & 1, ex = (x >> m) & ((std::uint64_t(1) << e) - 1);
    const U man = x & mask(m);
    const std::uint64_t bias = (std::uint64_t(1) << (e - 1)) - 1;
    // A fraction of one half or more moves the value into the next binade: 1.5 becomes 2 * 0.75,
    // with e0 = 1 and y0 = 0.75. y0 thus lies in [0.75, 1.5), around 1.
    const unsigned first = static_cast<unsigned>(man >> (m - 1));
    // True exactly for exponents below the bias, where the logarithm is negative.
    const bool sr = !(ex == bias || (ex >> (e - 1)));
    const U e0 = (U(ex) - (bias - first)) & mask(e);
    const U y0 = first ? ((U(1) << m) | man) : ((U(1) << (m + 1)) | (man << 1));
    const REDUCED rr = reduce(m + 2, a, static_cast<unsigned>(man >> (m - 5)), y0);

    const int zw = m - pk + 2;
    const U low = y0 & mask(zw);
    const U abs_z0 = sr ? (U(0) - low) & mask(zw) : low;
    const U abs_e = sr ? (U(0) - e0) & mask(e) : e0;
    const U abs_e_log2 = abs_e * tzl_mrvfp_log_ln2_word(m + g);

    U lz_data = (((y0 >> 1) & mask(m)) ^ (first ? mask(m) : 0)) << (big_cm - m);
    lz_data |= mask(big_cm - m);
    // The complement turns the position of the leading 1 into a count of leading zeros: with cm =
    // 5, position 26 gives 5. For an inverted y0 it counts leading ones, so it measures closeness
    // to 1 from either side.
    const U lzo = ~U(static_cast<unsigned>(top_bit(lz_data))) & mask(cm);
    // One extra bit records the borrow. When lzo is below pk it is set, and range reduction is
    // needed.
    const U lshiftval = (lzo - U(pk)) & mask(cm + 1);
    const bool do_rr = (lshiftval >> cm) & 1;
    const bool small = !do_rr && e0 == 0;

    const int dist = static_cast<int>(lshiftval & mask(cm));
    const U abs_z0s = (((abs_z0 << (big_cm - zw)) << dist) & mask(big_cm)) >> (big_cm - zw);
    const int sw = wz - pk;
    const U in0 = m + 2 < wz ? abs_z0s << (wz - m - 2) : abs_z0s >> (m - wz + 2);
    const U in1 = rr.z >> pk;
    // One squarer serves both paths, fed by the reduced z or the normalised distance from 1.
    const U sq_in = do_rr ? in1 : in0;
    const U z2o2 = (sq_in * sq_in) >> (sw - 1);
    const U z2o2_small_s = ((z2o2 << (big_cm - sw - 1)) >> dist) >> (big_cm - sw - 1);
    const U z2o2_small = z2o2_small_s << (l - wz + 1);
    const U log1p = (rr.z - (z2o2 >> 2)) & mask(wz);

    const U z_small = abs_z0s << (pk + g);
    // Below 1 the distance z is negative, so |ln(1 + z)| is |z| plus half the square; above 1 it
    // is minus.
    const U log_small = (sr ? z_small + z2o2_small : z_small - z2o2_small) & mask(l + 2);
    const unsigned top2 = static_cast<unsigned>((log_small >> (l + 1)) & 1), top1 = static_cast<unsigned>((log_small >> l) & 1);
    // Yields 3, 2 or 1 by where the leading 1 lies. For e = 8 the exponent is then 127, 126 or 125
    // less lzo.
    const unsigned e0_sub = ((top2 | top1) << 1) | (top2 | !top1);
    const U e_small = ((((U(1) << (e - 3)) - 1) << 2 | e0_sub) - lzo) & mask(e);

    const U logf = (log1p + rr.almostlog) & mask(a);
    const U e_pad = abs_e_log2 << (a - l);
    // logf may be negative, so its top bit is extended over the wider sum.
    const U logf_pad = ((logf >> (a - 1)) & 1) ? (logf | (mask(lw) & ~mask(a))) : logf;
    const U log_normal = (sr ? e_pad - logf_pad : e_pad + logf_pad) & mask(lw);
    U norm_data = log_normal << (big_cl - lw);
    // Copied before the filler ones go in, so the shift below brings only zeros into the result.
    const U norm_shifted = norm_data;
    norm_data |= mask(big_cl - lw);
    const int q = top_bit(norm_data);
    const U e_normal = U(static_cast<unsigned>(q)) & mask(ce);
    const int shift = (big_cl - 1) - q;
    const U normd = ((norm_shifted << shift) & mask(big_cl)) >> (big_cl - lw);

    const U small1 = top1 ? (log_small >> 1) & mask(l) : log_small & mask(l);
    const U small2 = top2 ? (log_small >> 2) & mask(l) : small1;
    const U log_g = small ? (small2 & mask(l - 1)) << 1 : (normd >> (lw - l - 1)) & mask(l);
    const U e0offset = bias + static_cast<unsigned>(e) - 1;
    const U er = small ? e_small : (e0offset - (~e_normal & mask(ce))) & mask(e);
    const bool sticky = (log_g & mask(g - 1)) != 0;
    // Rounds to nearest, ties to even: above a tie the sticky bit decides, on a tie the last kept
    // bit does.
    const bool round = ((log_g >> (g - 1)) & 1) && (((log_g >> g) & 1) || sticky);
    // Exponent and fraction are added as one word, so a carry out of an all-ones fraction raises
    // the exponent.
    const U efr = (((er << m) | (log_g >> g)) + (round ? 1 : 0)) & mask(e + m);

    const std::uint64_t exp_ones = (std::uint64_t(1) << e) - 1;
    const bool nan = (ex == exp_ones && man != 0) || (sign && ex != 0);
    const bool zero_in = ex == 0;
    const bool inf = ex == exp_ones && man == 0;
    const bool one = ex == bias && man == 0;
    // An input of 1 leaves all bits zero, a NaN sets the top fraction bit, and zero or infinity
    // gives an infinity.
    const U special = (((!one) || nan) ? U(exp_ones) << m : 0) | (U(nan) << (m - 1));
    const U body = (zero_in || inf || nan || one) ? special : efr;
    // The sign is set for a zero input, giving minus infinity, and cleared when the magnitude is
    // 1, so ln(1) is +0.
    OUTPUT out;
    out.result = static_cast<std::uint64_t>(body) |
                 (std::uint64_t(((sr || zero_in || nan) && !one) ? 1 : 0) << (e + m));
    out.nan = nan;
    out.zero = one && !(nan || zero_in || inf);
    return out;
}

}  // namespace log_model

#endif
