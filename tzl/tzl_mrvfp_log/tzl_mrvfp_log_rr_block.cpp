// The logarithm's range-reduction block and its tables, computed in 128-bit
// fixed point.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "less_c_string.h"
#include "mlib_integer.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_mult.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrvfp_korvelv_customize.h"
#include "tzl_mrvfp_log_parts.h"
#include "tzl_mrvfp_nr_netlist.h"
#include "tzl_util.h"

namespace {

using WORD = TZL_MRVFP_LOG_WORD;

// Fraction bits of the fixed-point logarithms: 41 guard bits beyond the
// widest table, so that truncating at 2^83 comes out exact for every entry.
constexpr int FRACTION = 124;

// Shifting a 128-bit value by 128 is undefined in C++, so the full width is a case of its own.
WORD mask(int bits) { return bits >= 128 ? ~WORD(0) : (WORD(1) << bits) - 1; }

// (a * b) >> FRACTION for a, b below 2^FRACTION.
WORD fixed_product(WORD a, WORD b)
{
    const WORD a1 = a >> 64, a0 = a & mask(64), b1 = b >> 64, b0 = b & mask(64);
    // Each partial product of two 64-bit halves fits in 128 bits. The cross products are split
    // before they are added, so middle is a sum of three 64-bit values and cannot overflow.
    const WORD low = a0 * b0, cross1 = a1 * b0, cross2 = a0 * b1, high = a1 * b1;
    // The 256-bit product as high:low halves of 128 bits.
    WORD middle = (low >> 64) + (cross1 & mask(64)) + (cross2 & mask(64));
    const WORD lo = (low & mask(64)) | (middle << 64);
    // Whatever middle holds above 64 bits was shifted out of lo and has to be carried in here.
    const WORD hi = high + (cross1 >> 64) + (cross2 >> 64) + (middle >> 64);
    // With both factors below 2^124 the product is below 2^248, so hi is below 2^120 and the left
    // shift by 4 loses nothing.
    return (hi << (128 - FRACTION)) | (lo >> FRACTION);
}

// floor(num * 2^FRACTION / den) for num < den below 2^64.
WORD fixed_quotient(std::uint64_t num, std::uint64_t den)
{
    // Restoring long division, one quotient bit a round. r stays below den between rounds, which
    // needs num < den at entry; then r doubled stays below 2^65 and q below 2^124.
    WORD q = 0, r = num;
    for (int i = 0; i < FRACTION; ++i) {
        r <<= 1;
        q <<= 1;
        if (r >= den) {
            r -= den;
            q |= 1;
        }
    }
    return q;
}

// |ln(num / den)| * 2^FRACTION (below 2^FRACTION for ratios within e^(+-1))
// by ln x = 2 atanh((x - 1) / (x + 1)).
WORD fixed_log(std::uint64_t num, std::uint64_t den)
{
    // Only the magnitude is computed, so swapping num and den gives the same result and the caller
    // must know the sign. Equal arguments give y = 0 and a result of 0.
    const std::uint64_t diff = num > den ? num - den : den - num;
    const WORD y = fixed_quotient(diff, num + den);
    const WORD y2 = fixed_product(y, y);
    WORD sum = y, power = y;
    // Adds the terms y^(2k+1) / (2k+1) until the truncated power reaches zero. For ln 2, y is 1/3,
    // so each power is about nine times smaller than the last and the loop ends after some 39
    // rounds.
    for (unsigned k = 1;; ++k) {
        power = fixed_product(power, y2);
        if (power == 0)
            break;
        sum += power / (2 * k + 1);
    }
    return 2 * sum;
}

// The v-bit table word of the logarithm magnitude (negated when negative):
// truncated toward zero at 2^39 or 2^83, otherwise the 83-bit truncation
// rounded to v bits.
WORD table_word(int v, WORD magnitude, bool negative)
{
    // The widths between go through the 83-bit word, so a negative entry is negated at 83 bits
    // first and rounded afterwards. v above 83 would make the shift counts below negative.
    const int t = (v == 39 || v == 83) ? v : 83;
    WORD word = magnitude >> (FRACTION - t);
    if (negative)
        word = (~word + 1) & mask(t);
    if (t != v)
        word = (word >> (83 - v)) + ((word >> (82 - v)) & 1);
    // Rounding can carry out of v bits: a negative word of all ones rounds up to 2^v, which has to
    // wrap to 0.
    return word & mask(v);
}

}  // namespace

unsigned tzl_mrvfp_log_inverse_word(int j)
{
    // j below 16 stands for Y0 from 1 + j/32, the rest for Y0 from (32 + j)/64. For j = 16 that is
    // 0.75, and (2048 + 47) / 48 gives 43. Rounding up keeps r_j / 32 * Y0 at 1 or more; the
    // results run from 22 to 43 and so fit the 6-bit table.
    const unsigned top = j < 16 ? 1024 : 2048;
    const unsigned below = 32 + static_cast<unsigned>(j);
    return (top + below - 1) / below;
}

TZL_MRVFP_LOG_WORD tzl_mrvfp_log_table0_word(int v, int j)
{
    const unsigned r = tzl_mrvfp_log_inverse_word(j);
    // The stored value is ln(32 / r), which is negative once r exceeds 32. For j = 0 and j = 1, r
    // is 32 and the word is 0.
    return table_word(v, fixed_log(32, r), r > 32);
}

TZL_MRVFP_LOG_WORD tzl_mrvfp_log_stage_word(int v, int p, int a)
{
    // Index 0 means a factor of exactly 1. The smaller d in the upper half of the first stage
    // keeps the remainder from going negative: for a = 15 and Y = 271/256, d = 29 would give 271 *
    // 483 / 131072, just below 1, while d = 28 gives 271 * 484 / 131072, just above it. Later
    // stages have a much smaller Y - 1 and do not need this.
    const std::uint64_t d = a == 0 ? 0 : (p == 4 && a >= 8) ? 2 * a - 2 : 2 * a - 1;
    const std::uint64_t scale = std::uint64_t(1) << (p + 5);
    return table_word(v, fixed_log(scale, scale - d), false);
}

TZL_MRVFP_LOG_WORD tzl_mrvfp_log_ln2_word(int n)
{
    const WORD l = fixed_log(2, 1);
    // Adds the first dropped bit to round to nearest. For n = 3, ln 2 * 8 is 5.545, so 5 plus a
    // dropped bit of 1 gives 6.
    return (l >> (FRACTION - n)) + ((l >> (FRACTION - n - 1)) & 1);
}

// Each stage clears three more leading bits, so P grows by 3 until 2P reaches u. With u = 25 and v
// = 39 the result is k = 3, P = 4, 7, 10, 13, W' = 25, 31, 29, 26 and s = 25, 25, 19. The block
// takes its wire widths and bit ranges from these numbers.
TZL_MRVFP_LOG_STAGES tzl_mrvfp_log_stages(int u, int v)
{
    TZL_MRVFP_LOG_STAGES st;
    st.p = {4};
    st.w = {0, u};
    st.s = {0};
    // Here 2 * P[0] = 8 already reaches u, so no stage is needed and the stage 0 results are
    // final.
    if (u < 9)
        return st;
    for (int j = 0;; ++j) {
        st.p.push_back(st.p[j] + 3);
        const int wj = st.w[j + 1];
        // The exact next remainder has wj + p[j] + 2 bits below its p[j + 1] implied zeros. If
        // that goes past v fraction bits it is cut to v, and the multiplier operand is cut to
        // match, which leaves four product bits below the cut.
        if (wj + st.p[j] + 2 + st.p[j + 1] > v) {
            st.s.push_back(std::min(v - 2 * st.p[j], wj));
            st.w.push_back(v - st.p[j + 1]);
        } else {
            st.s.push_back(wj);
            st.w.push_back(wj + st.p[j] + 2);
        }
        ++st.k;
        if (2 * st.p[j + 1] >= u)
            break;
    }
    return st;
}

// count must be at least 1, since out is taken from the last register. The register names come
// from in, so two chains under one owner need differently named inputs.
void tzl_mrvfp_log_register_chain(NBL_GENERATOR *owner, NBL_PORT &clock, NBL_PORT &enable, NBL_PORT &clear,
                                  int count, NBL_PORT &in, NBL_PORT &out)
{
    const std::string stem = in.get_source_name(false) + "_reg";
    const int width = in.get_bus_width();
    NBL_DFFE *previous = nullptr;
    for (int i = 0; i < count; ++i) {
        // Width 0 makes a single node instead of a one-bit bus, to match an input that is itself a
        // node.
        NBL_DFFE *r = new NBL_DFFE(owner, width == 1 && in.get_width() == 0 ? 0 : width);
        r->set_dffe_instance_name(stem + tzl_int_to_string(i));
        r->clk = clock;
        r->ena = enable;
        r->clrn = !clear;
        if (previous)
            r->d = previous->q;
        else
            r->d = in;
        previous = r;
    }
    out = previous->q;
}

TZL_MRVFP_LOG_RR_BLOCK::TZL_MRVFP_LOG_RR_BLOCK(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_log_rr_block", parameters, count),
      WIDTH_Y0(this, "WIDTH_Y0", -1),
      WIDTH_ALMOSTLOG(this, "WIDTH_ALMOSTLOG", -1),
      WIDTH_Z(this, "WIDTH_Z", -1),
      PIPELINE(this, "PIPELINE", "OFF|ON", 1),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      clock(this, "clock"),
      clk_en(this, "clk_en"),
      aclr(this, "aclr"),
      a0_in(this, "a0_in", 5),
      y0_in(this, "y0_in", "WIDTH_Y0", ""),
      almostlog(this, "almostlog", "WIDTH_ALMOSTLOG", ""),
      z(this, "z", "WIDTH_Z", "")
{
    DEVICE_FAMILY.set_as_inherit_only();
    set_instance_basename("range_reduction");
    // With these defaults an instance that leaves both ports open has its registers enabled and
    // not cleared.
    clk_en.set_default_port_value(1);
    aclr.set_default_port_value(0);
}

TZL_SUBGENERATOR_DEFINE(TZL_MRVFP_LOG_RR_BLOCK, get_tzl_mrvfp_log_version, TZL_MRVFP_LOG_CSA, TZL_LPM_ADD_SUB,
                        TZL_LPM_MULT, TZL_LPM_MUX)

TZL_MRVFP_KORVELV_CUSTOMIZE_DECLARATION(TZL_MRVFP_LOG_RR_BLOCK)

void TZL_MRVFP_LOG_RR_BLOCK::rtl_body(std::ostream &out)
{
    if (nbl_equal_nocase(PIPELINE.get_value(true), "ON"))
        build();
    dump_hdl(out);
}

namespace {

// A wire of the block named stem followed by a stage number.
NBL_WIRE *stage_wire(NBL_GENERATOR *owner, const char *stem, int stage, int width)
{
    return new NBL_WIRE(owner, stem + tzl_int_to_string(stage), width, 0);
}

// A constant of width bits (up to 128).
MLIB_UINTEGER wide_constant(TZL_MRVFP_LOG_WORD value, int width)
{
    // The value goes over as binary digits, highest first, because it can be wider than a built-in
    // 64-bit integer. Bits at width and above are dropped.
    std::string digits;
    for (int i = width - 1; i >= 0; --i)
        digits += ((value >> i) & 1) ? '1' : '0';
    MLIB_UINTEGER c(0, static_cast<unsigned>(width));
    c.set_value_from_bin_string(digits.c_str());
    return c;
}

}  // namespace

// Stage l holds Y = 1 + Z with P[l-1] implied zeros ahead of Z, and splits Z into its top four
// bits A and the rest B. Multiplying Y by 1 - A * 2^-(p+4) + e gives the next Z as B + e * (1 + Z)
// - A * Z * 2^-(p+4). Here e is 2^-(p+5), or twice that for A from 8 on in stage 1, and 0 when A
// is 0. Both paths must take three cycles a stage, or remainders and logarithms of different
// inputs would mix.
void TZL_MRVFP_LOG_RR_BLOCK::build()
{
    const int u = WIDTH_Y0.get_value(true);
    const int v = WIDTH_ALMOSTLOG.get_value(true);
    const int s1 = u == 25 ? 1 : 0;
    const TZL_MRVFP_LOG_STAGES st = tzl_mrvfp_log_stages(u, v);
    const int k = st.k;
    const std::vector<int> &p = st.p, &w = st.w, &s = st.s;
    const MRVFP_NR_NETLIST net(this, clock, clk_en, aclr);
    auto chain = [&](int count, NBL_PORT &in, NBL_PORT &target) {
        tzl_mrvfp_log_register_chain(this, clock, clk_en, aclr, count, in, target);
    };
    auto table = [&](const char *text, int size, int width, int select_width, NBL_PORT &select,
                     auto word) -> NBL_PORT & {
        TZL_LPM_MUX *mux = new TZL_LPM_MUX(this, text, 0);
        mux->LPM_SIZE = size;
        mux->LPM_WIDTH = width;
        mux->LPM_WIDTHS = select_width;
        mux->sel = select;
        // Entry i sits at bits width * i and up, so the select value is the table index itself.
        for (int i = 0; i < size; ++i)
            mux->data.range(width * i + width - 1, width * i) = wide_constant(word(i), width);
        return mux->result;
    };
    auto multiplier = [&](const std::string &text, int width_a, int width_b, int pipeline) {
        TZL_LPM_MULT *mu = new TZL_LPM_MULT(this, text.c_str(), 0);
        mu->LPM_WIDTHA = width_a;
        mu->LPM_WIDTHB = width_b;
        mu->LPM_WIDTHP = width_a + width_b;
        mu->LPM_REPRESENTATION = "UNSIGNED";
        mu->LPM_PIPELINE = pipeline;
        return net.clocked(mu);
    };
    auto csa = [&](const std::string &text, int width, const char *direction) {
        TZL_MRVFP_LOG_CSA *a = new TZL_MRVFP_LOG_CSA(this, text.c_str(), 0);
        a->LPM_WIDTH = width;
        a->LPM_DIRECTION = direction;
        a->LPM_REPRESENTATION = "UNSIGNED";
        a->LPM_PIPELINE = 1;
        return net.clocked(a);
    };

    // Stage wires, then the chain wires, indexed by stage.
    std::vector<NBL_WIRE *> a_wire(k + 2), a_all_zero(k + 2), b_wire(k + 2), p_wire(k + 2), eps_z(k + 2),
        zm_wire(k + 2), a_pipe1(k + 2), b_pipe(k + 2), z_pipe(k + 2), p_pipe(k + 2), b_pad(k + 2), p_pad(k + 2),
        eps_pad(k + 2), z_wire(k + 2), l_wire(k + 2), s_wire(k + 2), s_pipe1(k + 2), s_pipe2(k + 2);
    for (int l = 1; l <= k; ++l) {
        a_wire[l] = stage_wire(this, "A_wire", l, 4);
        a_all_zero[l] = stage_wire(this, "A_all_zero", l, 4);
        b_wire[l] = stage_wire(this, "B_wire", l, w[l] - 4);
        p_wire[l] = stage_wire(this, "P_wire", l, s[l] + 4);
        eps_z[l] = stage_wire(this, "epsZ_wire", l, w[l] + p[l - 1] + 2);
        zm_wire[l] = stage_wire(this, "ZM_wire", l, s[l]);
        a_pipe1[l] = stage_wire(this, "A_pipe1", l, 4);
        b_pipe[l] = stage_wire(this, "B_pipe", l, w[l] - 4);
        z_pipe[l] = stage_wire(this, "Z_pipe", l, w[l]);
        if (s1)
            p_pipe[l] = stage_wire(this, "P_pipe", l, s[l] + 4);
    }
    for (int l = 1; l <= k + 1; ++l) {
        if (l <= k) {
            b_pad[l] = stage_wire(this, "B_pad_wire", l, w[l + 1]);
            p_pad[l] = stage_wire(this, "P_pad_wire", l, w[l + 1]);
            eps_pad[l] = stage_wire(this, "epsZ_pad_wire", l, w[l + 1]);
        }
        z_wire[l] = stage_wire(this, "Z_wire", l, w[l]);
        // The top p[l - 1] bits of a stage logarithm are zero, so the table leaves them out and
        // the adder input restores them.
        l_wire[l] = stage_wire(this, "L_wire", l, v - p[l - 1]);
        s_wire[l] = stage_wire(this, "S_wire", l, v);
        s_pipe1[l] = stage_wire(this, "S_pipe1", l, v);
        s_pipe2[l] = stage_wire(this, "S_pipe2", l, v);
    }

    // Stage 0: the reciprocal of the top five bits and its logarithm.
    NBL_WIRE *inv_a0 = new NBL_WIRE(this, "InvA0", 6, 0);
    *inv_a0 = table("iname=InvTable0", 32, 6, 5, a0_in, [](int j) { return WORD(tzl_mrvfp_log_inverse_word(j)); });
    NBL_WIRE *a_pipe0 = new NBL_WIRE(this, "A_pipe0", 5, 0);
    *a_pipe0 = a0_in;
    NBL_WIRE *a_wire0 = new NBL_WIRE(this, "A_wire0", 5, 0);
    // Matches the latency of mult0 and its extra register, so the logarithm reaches stage 1
    // together with the product.
    chain(2 + s1, *a_pipe0, *a_wire0);
    NBL_WIRE *l_wire0 = new NBL_WIRE(this, "L_wire0", v, 0);
    *l_wire0 = table("iname=LogTable0", 32, v, 5, *a_wire0, [v](int j) { return tzl_mrvfp_log_table0_word(v, j); });
    TZL_LPM_MULT *mult0 = multiplier("iname=mult0", 6, u, 2);
    mult0->dataa = *inv_a0;
    mult0->datab = y0_in;
    NBL_WIRE *p_wire0 = new NBL_WIRE(this, "P_wire0", u + 6, 0);
    if (s1) {
        // 31 is u + 6, as this branch runs only for u = 25.
        NBL_WIRE *p_pipe0 = new NBL_WIRE(this, "P_pipe0", 31, 0);
        *p_pipe0 = mult0->result;
        chain(1, *p_pipe0, *p_wire0);
    } else {
        *p_wire0 = mult0->result;
    }
    *z_wire[1] = p_wire0->range(u - 1, 0);
    *s_wire[1] = *l_wire0;

    // Within a stage the product is ready after two cycles, as is B + e * (1 + Z); the subtraction
    // takes the third.
    for (int l = 1; l <= k; ++l) {
        const int wc = w[l], wn = w[l + 1], pl = p[l - 1], sl = s[l];
        const std::string n = tzl_int_to_string(l);
        *a_wire[l] = z_wire[l]->range(wc - 1, wc - 4);
        *b_wire[l] = z_wire[l]->range(wc - 5, 0);
        chain(1, *a_wire[l], *a_pipe1[l]);
        chain(1, *b_wire[l], *b_pipe[l]);
        *l_wire[l] = table(("iname=LogTable" + n).c_str(), 16, v - pl, 4, *a_pipe1[l],
                           [v, pl](int a) { return tzl_mrvfp_log_stage_word(v, pl, a); });
        // The sum of the logarithms.
        TZL_MRVFP_LOG_CSA *add0 = csa("iname=add0_" + n, v, "ADD");
        chain(1, *s_wire[l], *s_pipe1[l]);
        add0->dataa = *s_pipe1[l];
        add0->datab.range(v - 1, v - pl) = 0;
        add0->datab.range(v - pl - 1, 0) = *l_wire[l];
        *s_pipe2[l + 1] = add0->result;
        // The sum is ready after two cycles and waits one more for the remainder.
        chain(1, *s_pipe2[l + 1], *s_wire[l + 1]);
        // The product of the index with the remainder's upper part.
        if (sl == wc)
            *zm_wire[l] = *z_wire[l];
        else
            *zm_wire[l] = z_wire[l]->range(wc - 1, wc - sl);
        // Two cycles in both cases: the multiplier's own two, or one inside it and one in the
        // register chain.
        TZL_LPM_MULT *mult = multiplier("iname=mult" + n, 4, sl, s1 ? 1 : 2);
        mult->dataa = *a_wire[l];
        mult->datab = *zm_wire[l];
        if (s1) {
            *p_pipe[l] = mult->result;
            chain(1, *p_pipe[l], *p_wire[l]);
        } else {
            *p_wire[l] = mult->result;
        }
        chain(1, *z_wire[l], *z_pipe[l]);
        // The correction term.
        NBL_WIRE &ap = *a_pipe1[l];
        // Only stage 1 chooses between two values of e. mux0_data1 is 1 + Z, with the p[0] implied
        // zeros written out; mux0_data0 is the same shifted left by one, which doubles e.
        if (l == 1) {
            NBL_WIRE *any = new NBL_WIRE(this, "A1_is_all_zero", 4, 0);
            NBL_WIRE *low = new NBL_WIRE(this, "A1_is_not_zero", 4, 0);
            (*any)[0] = ap[0];
            (*low)[0] = ap[0];
            // Operands that both make elements are made one a statement,
            // left first (a compiler evaluates a gate's operands in an
            // order of its own, and each element takes the next number).
            for (int i = 1; i < 4; ++i) {
                NBL_PORT &bit = ap[i];
                (*any)[i] = bit | (*any)[i - 1];
            }
            for (int i = 1; i < 3; ++i) {
                NBL_PORT &bit = ap[i];
                (*low)[i] = bit | (*low)[i - 1];
            }
            // True for A from 1 to 7, where the single e applies. For A = 0 it is false too, but
            // all_bits then clears the whole term.
            NBL_PORT &top_clear = !ap[3];
            (*low)[3] = top_clear & (*low)[2];
            const int width = p[0] + wc + 2;
            NBL_WIRE *data0 = new NBL_WIRE(this, "mux0_data0", width, 0);
            NBL_WIRE *data1 = new NBL_WIRE(this, "mux0_data1", width, 0);
            (*data0)[width - 1] = 1;
            data0->range(width - 2, width - 1 - p[0]) = 0;
            data0->range(wc, 1) = *z_pipe[l];
            (*data0)[0] = 0;
            (*data1)[width - 1] = 0;
            (*data1)[width - 2] = 1;
            data1->range(width - 3, wc) = 0;
            data1->range(wc - 1, 0) = *z_pipe[l];
            NBL_PORT &odd = (*low)[3];
            NBL_PORT &all_bits = (*any)[3];
            NBL_PORT &when_odd = odd & *data1;
            NBL_PORT &when_even = (!odd) & *data0;
            *eps_z[l] = all_bits & (when_odd | when_even);
        } else {
            // zero[3] ends up set only when all four bits of A are clear. The factor is then 1, so
            // both the leading one and Z must vanish from the term.
            NBL_WIRE &zero = *a_all_zero[l];
            zero[0] = !ap[0];
            for (int i = 1; i < 4; ++i) {
                NBL_PORT &bit_clear = !ap[i];
                zero[i] = bit_clear & zero[i - 1];
            }
            NBL_WIRE &e = *eps_z[l];
            const int width = wc + pl + 2;
            e[width - 1] = 0;
            e[width - 2] = !zero[3];
            e.range(width - 3, wc) = 0;
            e.range(wc - 1, 0) = *z_pipe[l] & !zero[3];
        }
        // Alignment of the three terms to the next stage's width.
        NBL_WIRE &bp = *b_pad[l];
        // The top bit of the next stage weighs 2^-(pl+4), twice the top bit of B, so B starts one
        // place lower.
        bp[wn - 1] = 0;
        if (wc - 3 < wn) {
            bp.range(wn - 2, wn + 3 - wc) = *b_pipe[l];
            bp.range(wn + 2 - wc, 0) = 0;
        } else {
            // wn is at most 3 below wc when u + 4 <= v, so here wc - 3 equals wn and the wc - 4
            // bits of B fill the range exactly.
            bp.range(wn - 2, 0) = *b_pipe[l];
        }
        NBL_WIRE &pp = *p_pad[l];
        // The product's top bit weighs 2^-(2 * pl + 1), which puts pl - 3 zeros above it.
        pp.range(wn - 1, wn + 3 - pl) = 0;
        const int c = pl + sl + 1;
        if (c < wn) {
            pp.range(wn + 2 - pl, wn - pl - sl - 1) = *p_wire[l];
            pp.range(wn - pl - sl - 2, 0) = 0;
        } else if (c > wn) {
            // Drops the c - wn product bits that lie below the next remainder. For u = 25 and v =
            // 39, stage 2 has pl = 7, sl = 25 and wn = 29, so c = 33 and four bits go.
            pp.range(wn + 2 - pl, 0) = p_wire[l]->range(sl + 3, c - wn);
        } else {
            pp.range(wn + 2 - pl, 0) = *p_wire[l];
        }
        *eps_pad[l] = eps_z[l]->range(pl + wc + 1, pl + wc - wn + 2);
        // The sums are modulo 2^wn. A carry out of add1 does no harm, because sub1 brings the
        // result back into range.
        TZL_MRVFP_LOG_CSA *add1 = csa("iname=add1_" + n, wn, "ADD");
        add1->dataa = bp;
        add1->datab = *eps_pad[l];
        TZL_MRVFP_LOG_CSA *sub1 = csa("iname=sub1_" + n, wn, "SUB");
        sub1->dataa = add1->result;
        sub1->datab = pp;
        *z_wire[l + 1] = sub1->result;
    }
    // With k = 0 these are the stage 0 results, as no stage was built.
    z = *z_wire[k + 1];
    almostlog = *s_wire[k + 1];
}
