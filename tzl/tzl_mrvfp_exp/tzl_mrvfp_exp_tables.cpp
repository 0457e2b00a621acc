// The exponential's mantissa path: the three tables of e^y, the two
// product levels, the normalisation by one place and the rounding to
// nearest, ties to even.
#include <cmath>
#include <string>
#include <vector>

#include "nbl_generator.h"
#include "nbl_logic.h"
#include "nbl_port.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_mult.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrvfp_exp.h"
#include "tzl_mrvfp_exp_parts.h"
#include "tzl_mrvmult_opt.h"
#include "tzl_util.h"

namespace {

// floor(2^70 / k!) in 71 binary digits, for k = 3 to 21.
const char *const RECIPROCAL_FACTORIALS[] = {
    "00010101010101010101010101010101010101010101010101010101010101010101010",
    "00000101010101010101010101010101010101010101010101010101010101010101010",
    "00000001000100010001000100010001000100010001000100010001000100010001000",
    "00000000001011011000001011011000001011011000001011011000001011011000001",
    "00000000000001101000000001101000000001101000000001101000000001101000000",
    "00000000000000001101000000001101000000001101000000001101000000001101000",
    "00000000000000000001011100011101111000111010010101010110110001110011001",
    "00000000000000000000001001001111110010011111011011101111000100111110101",
    "00000000000000000000000000110101110011001000101011001111111010101000100",
    "00000000000000000000000000000100011110111011011000111011111111100011011",
    "00000000000000000000000000000000010110000100100100011000010011101010000",
    "00000000000000000000000000000000000001100100111001011101001010100011000",
    "00000000000000000000000000000000000000000110101110011111110011111001110",
    "00000000000000000000000000000000000000000000011010111001111111001111100",
    "00000000000000000000000000000000000000000000000001100101010010110001110",
    "00000000000000000000000000000000000000000000000000000101101000001001111",
    "00000000000000000000000000000000000000000000000000000000010010111101001",
    "00000000000000000000000000000000000000000000000000000000000000111100101",
    "00000000000000000000000000000000000000000000000000000000000000000010111",
};

// Widths and shift counts pass through here, so v must not be negative: it would wrap to a huge
// count.
unsigned u(int v) { return static_cast<unsigned>(v); }

// Entry k of table n on the double path: floor(v 2^(M+8)) with v = e^t,
// halved from 2 on, less 1 for tables two and three.
MLIB_UINTEGER double_entry(int m, int a, int n, int k, int w)
{
    // The address bits of table n end n a places below the binary point. For a = 5, entry 23 of
    // table one stands for t = 23/32 and entry 1 of table two for t = 2^-10.
    const double t = k * std::pow(2.0, -(n * a));
    double v = std::exp(t);
    // Keeps table one within a single integer bit: t = 23/32 gives 2.052, stored as 1.026. The
    // factor of 2 returns through tbl1_compare_wo, which raises the exponent. Tables two and three
    // never get near 2.
    if (v >= 2)
        v = v * 0.5;
    // Without the 1 the value is below 2^-((n-1) a), so the leading zeros need no storage;
    // with_one in build_mantissa restores both.
    if (n != 1)
        v = v - 1;
    // This path serves m up to 41, where the scaled value has at most 50 bits, few enough for a
    // double to hold its integer part exactly.
    double scaled = std::floor(v * std::pow(2.0, m + 8));
    const int digits = (w + 3) / 4;
    std::string hex;
    // Peels off the lowest hexadecimal digit each time and puts it in front, so the string ends
    // with the most significant digit first. Zero digits are written too, to keep the places.
    for (int i = 0; i < digits; ++i) {
        const long long digit = static_cast<long long>(std::fmod(scaled, 16.0));
        hex.insert(0, digit ? tzl_long_to_string(digit, 16) : std::string("0"));
        scaled = std::floor(scaled / 16.0);
    }
    MLIB_UINTEGER entry(0, u(m + 9));
    entry.set_value_from_hex_string(hex.c_str());
    entry.bitwidth(u(m + 9));
    entry.bitwidth(u(w));
    return entry;
}

// Entry k of table n on the wide path: the series of e^t to the 20th
// power in M + 18 fraction bits, each sum modulo 2^(M+19).
MLIB_UINTEGER wide_entry(int m, int a, int n, int k, int w)
{
    // One integer bit above f fraction bits. That is ten fraction bits more than an entry keeps,
    // which absorbs the truncation of the series terms.
    const int f = m + 18;
    const int g = m + 19;
    MLIB_UINTEGER s(1, u(g));
    s <<= u(f);
    MLIB_UINTEGER t(u(k), u(g));
    // The shift count stays positive: n a is at most 27, while f is at least 60 for the formats
    // that come here.
    t <<= u(f - n * a);
    s += t;
    // t^l in l g bits, each power taken from the one before: widened to
    // l g bits first, so that every product is the one a power taken from 1
    // ends with (no power of t fills its width).
    MLIB_UINTEGER power = tzl_mrvfp_exp_power(t, 2, 2 * g);
    // t^2 has 2 f fraction bits and g is f + 1, so shifting by g leaves t^2 / 2 with f fraction
    // bits. The division by 2! is contained in the shift.
    s += power >> u(g);
    for (int l = 3; l <= 20; ++l) {
        power.bitwidth(u(l * g));
        power = power * t;
        power.bitwidth(u(l * g));
        // t^l has l f fraction bits and this shift leaves f - l + 1 of them. The reciprocal adds f
        // more, and the shift by g - l brings the term back to f, the scale of the sum.
        MLIB_UINTEGER term = power >> u((l - 1) * g);
        term = term * tzl_mrvfp_exp_recip(l, g);
        term >>= u(g - l);
        s += term;
    }
    // From these addresses on e^t is 2 or more, and the sum has lost exactly 2 because it has one
    // integer bit. One extra place of shift gives e^t / 2 - 1, and the added one makes it e^t / 2.
    // The limits match the 163 and B2 hex thresholds of the comparison in build_datapath.
    if (n == 1 && ((a == 9 && k >= 355) || (a == 8 && k >= 178))) {
        s >>= 11;
        MLIB_UINTEGER one(1, u(g));
        one <<= u(m + 8);
        s += one;
    } else {
        // Leaves e^t with m + 8 fraction bits. For tables two and three the leading 1 in bit m + 8
        // then falls away in the cut to w bits, where double_entry subtracts it instead.
        s >>= 10;
    }
    s.bitwidth(u(m + 9));
    s.bitwidth(u(w));
    return s;
}

}  // namespace

// An exponent of 0 or less runs no step and returns 1. Cutting after each product gives the power
// modulo 2^width, so a caller that needs the exact power must pass a width that holds it.
MLIB_UINTEGER tzl_mrvfp_exp_power(const MLIB_UINTEGER &base, int exponent, int width)
{
    MLIB_UINTEGER p(1, u(width));
    for (int i = 0; i < exponent; ++i) {
        p = p * base;
        p.bitwidth(u(width));
    }
    return p;
}

MLIB_UINTEGER tzl_mrvfp_exp_recip(int k, int width)
{
    MLIB_UINTEGER r(0, u(width));
    // 1/2! is a single bit, made directly because the digit strings start at k = 3. For width 8 it
    // is 64, half of 2^7.
    if (k == 2) {
        r += 1u;
        r <<= u(width - 2);
        return r;
    }
    if (k < 3 || k > 21)
        return r;
    MLIB_UINTEGER c(0, 71);
    c.set_value_from_bin_string(RECIPROCAL_FACTORIALS[k - 3]);
    // Dropping the low 71 - width digits rescales 2^70 / k! to 2^(width-1) / k!, still rounded
    // down: for k = 3 and width 8 that is 21, from 128 / 6. At width 71 the digits are used whole.
    if (71 - width > 0)
        c >>= u(71 - width);
    c.bitwidth(u(width));
    return c;
}

std::vector<MLIB_UINTEGER> TZL_MRVFP_EXP::table_entries(int m, int n)
{
    // Just m matters here: neither the address width nor the choice of path reads the exponent
    // width or the latency, so those two are fillers that let this static method work without a
    // generator.
    const TZL_MRVFP_EXP_SHAPE shape{11, m, 25};
    const int a = shape.address_width();
    // Table one keeps its integer bit; the others omit it and the (n-1) a zeros below it. m = 23
    // gives 32, 26 and 21 bits, m = 52 gives 61, 51 and 42.
    const int w = n == 1 ? m + 9 : m + 8 - (n - 1) * a;
    std::vector<MLIB_UINTEGER> entries;
    for (int k = 0; k < (1 << a); ++k)
        entries.push_back(shape.wide_tables() ? wide_entry(m, a, n, k, w) : double_entry(m, a, n, k, w));
    return entries;
}

// Takes xf at cycle s + l + 9 and splits it into three table addresses and a rest r, so that e^y
// is the product of three entries and 1 + r. Two product levels end at cycle p - 2, where
// shifted_value is driven; the rounded fraction and man_overflow_wo follow at p - 1.
// build_datapath must already have made the wires passed in, and relies on this call to drive both
// exponent carries.
NBL_PORT &TZL_MRVFP_EXP::build_mantissa(NBL_PORT &xf, NBL_PORT &shifted_value, NBL_PORT &man_overflow_wo,
                                        NBL_PORT &tbl1_compare_wo)
{
    const TZL_MRVFP_EXP_SHAPE shape{WIDTH_EXP.get_value(true), WIDTH_MAN.get_value(true), PIPELINE.get_value(true)};
    const int m = shape.m;
    const int a = shape.address_width();
    const int l = shape.mult_latency();
    // Full entry width: one integer bit and m + 8 fraction bits.
    const int t = m + 9;
    const char *const place = "tzl/tzl_mrvfp_exp/tzl_mrvfp_exp";
    auto wire = [&](const std::string &name, int width) { return new NBL_WIRE(this, name, width); };
    // A product of the full width on the unit's clock, enable and clear.
    auto connect_product = [&](auto *mu, int line, int width_a, int width_b, int stages, NBL_PORT &da,
                               NBL_PORT &db) {
        nbl_assert_check(mu != nullptr, line, place);
        mu->LPM_WIDTHA = width_a;
        mu->LPM_WIDTHB = width_b;
        mu->LPM_WIDTHP = width_a + width_b;
        mu->LPM_PIPELINE = stages;
        mu->clock = clock;
        mu->clken = clk_en;
        mu->aclr = aclr;
        mu->dataa = da;
        mu->datab = db;
        return mu;
    };

    // Tables, entry k in bits k w + w - 1 .. k w of each data wire.
    const char *const table_names[] = {"table_one", "table_two", "table_three"};
    NBL_WIRE *table_out[3];
    for (int n = 1; n <= 3; ++n) {
        const int w = n == 1 ? t : m + 8 - (n - 1) * a;
        const std::string name = table_names[n - 1];
        NBL_WIRE *data_wire = wire(name + "_data", w * (1 << a));
        const std::vector<MLIB_UINTEGER> entries = table_entries(m, n);
        for (int k = 0; k < (1 << a); ++k)
            data_wire->range(k * w + w - 1, k * w) = entries[static_cast<size_t>(k)];
        TZL_LPM_MUX *mux = new TZL_LPM_MUX(this, ("iname=" + name).c_str(), 0);
        mux->LPM_SIZE = 1 << a;
        mux->LPM_WIDTH = w;
        mux->LPM_WIDTHS = a;
        mux->data = *data_wire;
        // Each table takes the next a bits below the point. For m = 23 the addresses are
        // xf[28..24], xf[23..19] and xf[18..14], leaving xf[13..0] for the first-order term. Bits
        // from m + 6 up are not read, so the true remainder has to be below 1.
        mux->sel = xf.range(m + 5 - (n - 1) * a, m + 6 - n * a);
        NBL_WIRE *out = wire(n == 1 ? name + "_out" : name + "_out_tmp", w);
        *out = mux->result;
        table_out[n - 1] = out;
    }
    NBL_WIRE *table_one_out = table_out[0];
    // Tables two and three hold the excess over 1: the 1 is wired back.
    auto with_one = [&](const std::string &name, NBL_WIRE *tmp, int zeros) {
        NBL_WIRE *w = wire(name, t);
        (*w)[m + 8] = 1;
        w->range(m + 7, m + 8 - zeros) = 0;
        w->range(m + 7 - zeros, 0) = *tmp;
        return w;
    };
    NBL_WIRE *table_two_out = with_one("table_two_out", table_out[1], a);
    NBL_WIRE *table_three_out = with_one("table_three_out", table_out[2], 2 * a);

    // 1 + r, r the bits of xf below the three addresses.
    auto taylor_term = [&](NBL_PORT &source) {
        NBL_WIRE *w = wire("taylor_term", m + 7);
        (*w)[m + 6] = 1;
        w->range(m + 5, m + 6 - 3 * a) = 0;
        w->range(m + 5 - 3 * a, 0) = source.range(m + 5 - 3 * a, 0);
        return w;
    };

    NBL_WIRE *tbl1_tbl2_prod_wi = wire("tbl1_tbl2_prod_wi", m + 8);
    NBL_WIRE *tbl1_tbl2_prod_wo = wire("tbl1_tbl2_prod_wo", m + 8);
    NBL_WIRE *tbl3_taylor_prod_wi = wire("tbl3_taylor_prod_wi", m + 8);
    NBL_WIRE *tbl3_taylor_prod_wo = wire("tbl3_taylor_prod_wo", m + 8);
    NBL_WIRE *man_prod_wi = wire("man_prod_wi", 2 * m + 16);
    NBL_WIRE *man_prod_wo = wire("man_prod_wo", 2 * m + 16);
    // Both branches take 2 l + 2 cycles from xf to man_prod_wo, the delay that tbl1_compare_wo
    // has. This one registers after each multiplier, l + 1 twice; the other registers the inputs
    // first and then takes l + 1 and l stages.
    if (!shape.optimised_products()) {
        auto product = [&](const char *text, int line, int width_a, int width_b, NBL_PORT &da, NBL_PORT &db) {
            TZL_LPM_MULT *mu = new TZL_LPM_MULT(this, text, 0);
            mu->LPM_REPRESENTATION = "UNSIGNED";
            mu->DEDICATED_MULTIPLIER_CIRCUITRY = "YES";
            return connect_product(mu, line, width_a, width_b, l, da, db);
        };
        // Both first-level products are cut to two integer bits and m + 6 fraction bits. The
        // second level therefore has 2 m + 12 fraction bits, which puts the leading 1 of a value
        // from 1 to 2 at bit 2 m + 12.
        TZL_LPM_MULT *p12 = product("iname=tbl1_tbl2_prod", 1146, t, t, *table_one_out, *table_two_out);
        *tbl1_tbl2_prod_wi = p12->result.range(2 * t - 1, t + 1);
        pipeline_bus("tbl1_tbl2_prod", "dffe12", 0, *tbl1_tbl2_prod_wi, *tbl1_tbl2_prod_wo, m + 8);
        TZL_LPM_MULT *p3 = product("iname=tbl3_taylor_prod", 1169, t, m + 7, *table_three_out, *taylor_term(xf));
        *tbl3_taylor_prod_wi = p3->result.range(2 * m + 15, m + 8);
        pipeline_bus("tbl3_taylor_prod", "dffe12", 0, *tbl3_taylor_prod_wi, *tbl3_taylor_prod_wo, m + 8);
        TZL_LPM_MULT *pm = product("iname=man_prod", 1194, m + 8, m + 8, *tbl1_tbl2_prod_wo, *tbl3_taylor_prod_wo);
        *man_prod_wi = pm->result;
        pipeline_bus("man_prod", "dffe14", 0, *man_prod_wi, *man_prod_wo, 2 * m + 16);
    } else {
        NBL_WIRE *table_one_out_pl = wire("table_one_out_pl", t);
        NBL_WIRE *table_two_out_pl = wire("table_two_out_pl", t);
        NBL_WIRE *table_three_out_pl = wire("table_three_out_pl", t);
        NBL_WIRE *xf_pl = wire("xf_pl", m + 8);
        pipeline_bus("table_one", "dffe12", 0, *table_one_out, *table_one_out_pl, t);
        pipeline_bus("table_two", "dffe12", 0, *table_two_out, *table_two_out_pl, t);
        pipeline_bus("table_three", "dffe12", 0, *table_three_out, *table_three_out_pl, t);
        // xf is delayed with the table outputs so that the first-order term comes from the same
        // operand as the entries it multiplies.
        pipeline_bus("xf_pl", "dffe12", 0, xf, *xf_pl, m + 8);
        auto product = [&](const char *text, int line, int width_a, int width_b, int stages, NBL_PORT &da,
                           NBL_PORT &db) {
            return connect_product(new TZL_MRVMULT_OPT(this, text, 0), line, width_a, width_b, stages, da, db);
        };
        TZL_MRVMULT_OPT *p12 =
            product("iname=tbl1_tbl2_prod", 1222, t, t, l + 1, *table_one_out_pl, *table_two_out_pl);
        *tbl1_tbl2_prod_wi = p12->result.range(2 * t - 1, t + 1);
        *tbl1_tbl2_prod_wo = *tbl1_tbl2_prod_wi;
        TZL_MRVMULT_OPT *p3 =
            product("iname=tbl3_taylor_prod", 1253, t, m + 7, l + 1, *table_three_out_pl, *taylor_term(*xf_pl));
        *tbl3_taylor_prod_wi = p3->result.range(2 * m + 15, m + 8);
        *tbl3_taylor_prod_wo = *tbl3_taylor_prod_wi;
        TZL_MRVMULT_OPT *pm =
            product("iname=man_prod", 1280, m + 8, m + 8, l, *tbl1_tbl2_prod_wo, *tbl3_taylor_prod_wo);
        *man_prod_wi = pm->result;
        *man_prod_wo = *man_prod_wi;
    }

    // A halved table-one entry or a product of 2 or more raises the
    // exponent; the product is then taken one place down.
    NBL_PORT &top = (*man_prod_wo)[2 * m + 13];
    // One increment covers both causes, as they cannot coincide: a halved entry keeps the product
    // below e / 2 = 1.36, so its bit for 2 stays clear.
    shifted_value = tbl1_compare_wo | top;
    NBL_WIRE *gnd_w = wire("gnd_w", 0);
    *gnd_w = 0;
    NBL_WIRE *man_prod_shifted = wire("man_prod_shifted", 2 * m + 16);
    (*man_prod_shifted)[2 * m + 15] = *gnd_w;
    man_prod_shifted->range(2 * m + 14, 0) = man_prod_wo->range(2 * m + 15, 1);
    NBL_WIRE *man_prod_wire = wire("man_prod_wire", 2 * m + 16);
    *man_prod_wire = *man_prod_wo;
    NBL_WIRE *man_prod_result = wire("man_prod_result", 2 * m + 16);
    // Operands that both make elements are made one a statement, left first
    // (a compiler evaluates a gate's operands in an order of its own, and
    // each element takes the next number).
    for (int b = 0; b < 2 * m + 16; ++b) {
        // A one-bit choice made of gates: the shifted product when it is 2 or more, otherwise the
        // product as it is.
        NBL_PORT &when_top = (*man_prod_shifted)[b] & top;
        NBL_PORT &unshifted_bit = (*man_prod_wire)[b];
        (*man_prod_result)[b] = when_top | (unshifted_bit & !top);
    }

    // Round to nearest, ties to even, on the bits down to M + 6.
    NBL_WIRE *round_bit = wire("round_bit", 0);
    *round_bit = (*man_prod_result)[m + 11];
    // This is the lowest bit that is kept, not a discarded one; it settles ties. With round_bit
    // set and the sticky bits clear, a 1 here rounds up and a 0 leaves the fraction as it is.
    NBL_WIRE *guard_bit = wire("guard_bit", 0);
    *guard_bit = (*man_prod_result)[m + 12];
    NBL_WIRE *sticky = wire("sticky_bits", 5);
    (*sticky)[0] = (*man_prod_result)[m + 10];
    // Collects the five bits below round_bit, m + 10 down to m + 6; bit 4 of the chain is the OR
    // of them all. For m = 23 the kept fraction is bits 57 to 35, round_bit is 34 and the sticky
    // bits are 33 to 29.
    for (int j = 1; j < 5; ++j) {
        NBL_PORT &bit = (*man_prod_result)[m + 10 - j];
        (*sticky)[j] = bit | (*sticky)[j - 1];
    }
    NBL_WIRE *round_up = wire("round_up", 0);
    *round_up = *round_bit & (*guard_bit | (*sticky)[4]);
    NBL_WIRE *man_round_wi = wire("man_round_wi", m);
    *man_round_wi = man_prod_result->range(2 * m + 11, m + 12);
    NBL_WIRE *man_round_wo = wire("man_round_wo", m);
    // The fraction and its increment are registered first and added afterwards, so the sum is
    // ready at cycle p - 1 alongside the exponent sum.
    pipeline_bus("man_round", "dffe15", 0, *man_round_wi, *man_round_wo, m);
    NBL_WIRE *round_up_wi = wire("round_up_wi", 0);
    *round_up_wi = *round_up;
    NBL_WIRE *round_up_wo = wire("round_up_wo", 0);
    pipeline_node("round_up", "dffe15", 0, *round_up_wi, *round_up_wo);
    // Only m bits wide, so an all-ones fraction wraps to zero and its carry is lost here.
    // man_overflow finds that carry from the unrounded fraction and passes it to the exponent.
    TZL_LPM_ADD_SUB *man_round = new TZL_LPM_ADD_SUB(this, "iname=man_round", 0);
    man_round->LPM_WIDTH = m;
    man_round->LPM_DIRECTION = "ADD";
    man_round->LPM_REPRESENTATION = "SIGNED";
    man_round->dataa = *man_round_wo;
    man_round->datab.range(m - 1, 1) = 0;
    man_round->datab[0] = *round_up_wo;

    // Rounding an all-ones fraction up carries into the exponent.
    NBL_WIRE *all_ones = chain("man_result_all_ones", *man_round_wi, 0, m, true);
    NBL_WIRE *man_overflow = wire("man_overflow", 0);
    *man_overflow = *round_up & (*all_ones)[m - 1];
    NBL_WIRE *man_overflow_wi = wire("man_overflow_wi", 0);
    *man_overflow_wi = *man_overflow;
    pipeline_node("man_overflow", "dffe15", 0, *man_overflow_wi, man_overflow_wo);
    return man_round->result;
}
