// The exponential's netlist around the mantissa path: decoding and
// classification of the operand, the range reduction x = xi ln 2 + xf, the
// exponent of the result, the exception flags and the output word.
#include <cmath>
#include <string>
#include <vector>

#include "nbl_dffe.h"
#include "nbl_mux2.h"
#include "nbl_logic.h"
#include "nbl_port.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_clshift.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_mult.h"
#include "tzl_mrvfp_exp.h"
#include "tzl_mrvfp_exp_parts.h"
#include "tzl_mrvfp_nr_netlist.h"
#include "tzl_util.h"

namespace {

// Source path handed to nbl_assert_check with the checked elements. build_mantissa keeps the same
// path in a constant of its own, so a change has to be made in both places.
const char *const PLACE = "tzl/tzl_mrvfp_exp/tzl_mrvfp_exp";

// floor(ln 2 * 2^70).
const char *const LN2_BITS = "1011000101110010000101111111011111010001110011110111100110101011110010";

}  // namespace

// The result ripples upward: bit i covers source bits low to low + i, so callers read bit width -
// 1 for the whole field. With low 23, width 8 and and_chain false on a single-precision operand,
// bit 7 is high when any of data[30..23] is set. width must be at least 1, since bit 0 is driven
// unconditionally.
NBL_WIRE *TZL_MRVFP_EXP::chain(const std::string &name, NBL_PORT &source, int low, int width, bool and_chain)
{
    NBL_WIRE *w = new NBL_WIRE(this, name, width);
    (*w)[0] = source[low];
    // Operands and arguments that both make elements are made one a
    // statement, left first (a compiler evaluates them in an order of its
    // own, and each element takes the next number); here and below.
    for (int i = 1; i < width; ++i) {
        NBL_PORT &bit = source[low + i];
        (*w)[i] = and_chain ? (bit & (*w)[i - 1]) : (bit | (*w)[i - 1]);
    }
    return w;
}

// Paths are balanced by hand, in cycles counted from the operand: |x| in fixed point at 3, xi at
// 4, the remainder at s + l + 7, xf at s + l + 9, the mantissa product at p - 2, the exponent sum
// and rounded fraction at p - 1, the output at p. These agree because p = s + 3 l + 13, as in 17 =
// 1 + 3 + 13 and 25 = 0 + 12 + 13. A stage added to one path must be added to those that meet it.
void TZL_MRVFP_EXP::build_datapath()
{
    const TZL_MRVFP_EXP_SHAPE shape{WIDTH_EXP.get_value(true), WIDTH_MAN.get_value(true), PIPELINE.get_value(true)};
    const int e = shape.e;
    const int m = shape.m;
    const int p = shape.p;
    const int s = shape.single();
    const int l = shape.mult_latency();
    const int w = shape.fixed_width();
    const int d = tzl_ceil_log2(w);
    const int a = shape.address_width();
    auto uw = [](int v) { return static_cast<unsigned>(v); };
    const MRVFP_NR_NETLIST net(this, clock, clk_en, aclr);
    // Width 0 is what this netlist passes for a one-bit net; vectors pass their bit count.
    auto wire = [&](const std::string &name, int width) { return new NBL_WIRE(this, name, width); };
    auto constant = [&](const std::string &name, int width, const MLIB_UINTEGER &value) {
        NBL_WIRE *c = wire(name, width);
        *c = value;
        return c;
    };
    // With pipeline 0 the adder stays combinational and gets no clock, enable or clear; otherwise
    // its sum arrives that many cycles after the operands.
    auto adder = [&](const char *text, int width, const char *direction, int pipeline) {
        TZL_LPM_ADD_SUB *add = new TZL_LPM_ADD_SUB(this, text, 0);
        add->LPM_WIDTH = width;
        add->LPM_DIRECTION = direction;
        add->LPM_REPRESENTATION = "SIGNED";
        if (pipeline > 0) {
            add->LPM_PIPELINE = pipeline;
            add->clock = clock;
            add->clken = clk_en;
            add->aclr = aclr;
        }
        return add;
    };
    // A high select passes yes, a low one no. The assertion is made just for callers that pass a
    // nonzero line.
    auto mux = [&](const char *text, int width, int line, NBL_PORT &no, NBL_PORT &yes, NBL_PORT &select) {
        NBL_MUX21 *mu = new NBL_MUX21(this, text, width);
        if (line)
            nbl_assert_check(mu != nullptr, line, PLACE);
        mu->dataa = no;
        mu->datab = yes;
        mu->outputselect = select;
        return mu;
    };
    auto compare = [&](const char *text, int width, NBL_PORT &da, NBL_PORT &db) {
        TZL_LPM_COMPARE *c = new TZL_LPM_COMPARE(this, text, 0);
        c->LPM_WIDTH = width;
        c->LPM_REPRESENTATION = "UNSIGNED";
        c->dataa = da;
        c->datab = db;
        return c;
    };
    // Decoding: the sign chain and the fields.
    NBL_WIRE *sign_w = wire("sign_w", 0);
    *sign_w = data[e + m];
    NBL_DFFE *sign_dffe = net.shift("sign_dffe", p - 1, *sign_w);
    // Tap cycle - 1 holds the sign as it was cycle clocks ago, so cycle runs from 1 to p - 1. Each
    // use names the cycle at which its data arrive; retiming a path means changing that number
    // too.
    auto sign_at = [&](int cycle) -> NBL_PORT & { return sign_dffe->q[cycle - 1]; };
    NBL_WIRE *exp_w = wire("exp_w", e);
    *exp_w = data.range(e + m - 1, m);
    NBL_WIRE *man_w = wire("man_w", m);
    *man_w = data.range(m - 1, 0);
    NBL_WIRE *fraction = wire("fraction", m);
    *fraction = data.range(m - 1, 0);
    NBL_WIRE *fraction_wi = wire("fraction_wi", m);
    *fraction_wi = *fraction;
    NBL_WIRE *fraction_wo = wire("fraction_wo", m);
    pipeline_bus("fraction", "dffe1", 0, *fraction_wi, *fraction_wo, m);

    // Classification of the operand as it arrives.
    NBL_WIRE *exp_data_not_zero = chain("exp_data_not_zero_w", data, m, e, false);
    NBL_WIRE *input_is_zero_wi = wire("input_is_zero_wi", 0);
    *input_is_zero_wi = !(*exp_data_not_zero)[e - 1];
    NBL_WIRE *input_is_zero_wo = wire("input_is_zero_wo", 0);
    pipe_loop("input_is_zero", p - 1, *input_is_zero_wi, *input_is_zero_wo);
    NBL_WIRE *exp_data_all_one = chain("exp_data_all_one_w", data, m, e, true);
    NBL_WIRE *man_data_not_zero = chain("man_data_not_zero_w", data, 0, m, false);
    NBL_WIRE *input_is_nan_wi = wire("input_is_nan_wi", 0);
    NBL_PORT &exp_all_one = (*exp_data_all_one)[e - 1];
    *input_is_nan_wi = exp_all_one & (*man_data_not_zero)[m - 1];
    NBL_WIRE *input_is_nan_wo = wire("input_is_nan_wo", 0);
    pipe_loop("input_is_nan", p - 1, *input_is_nan_wi, *input_is_nan_wo);
    NBL_WIRE *input_is_infinity_wi = wire("input_is_infinity_wi", 0);
    NBL_PORT &exp_all_one_again = (*exp_data_all_one)[e - 1];
    *input_is_infinity_wi = exp_all_one_again & !(*man_data_not_zero)[m - 1];
    NBL_WIRE *input_is_infinity_wo = wire("input_is_infinity_wo", 0);
    pipe_loop("input_is_infinity", p - 1, *input_is_infinity_wi, *input_is_infinity_wo);

    // Constants.
    MLIB_UINTEGER bias_value(uw(shape.bias()), uw(e));
    NBL_WIRE *exp_bias = constant("exp_bias", e, bias_value);
    // Above exponent e - 2 the magnitude is at least 2^(e-1), too large for e^x to stay in range
    // on either side. For e = 8 the limit is 6, so operands from 128 up are flagged; e^128 is
    // already about 2^184.
    NBL_WIRE *distance_overflow_val = constant("distance_overflow_val_w", e, MLIB_UINTEGER(uw(e - 2), uw(e)));
    // Right shifts beyond m + 6 push the leading 1 out of the fixed-point word: for m = 23, 2^-29
    // still sets bit 0, 2^-30 does not. Larger distances no longer fit d bits either, so the flag
    // and not the shifter's output decides the result.
    NBL_WIRE *underflow_compare_val = constant("underflow_compare_val_w", e, MLIB_UINTEGER(uw(m + 6), uw(e)));
    // 1 / ln 2 with e fraction bits, cut down by the cast: 369.33 becomes 369 for e = 8. Cutting
    // down keeps xi from exceeding the true quotient.
    const double inverse_ln2 = (1.0 / std::log(2.0)) * std::pow(2.0, e);
    NBL_WIRE *one_over_ln2 =
        constant("one_over_ln2_w", e + 1, MLIB_UINTEGER(static_cast<unsigned>(inverse_ln2), uw(e + 1)));
    NBL_WIRE *exp_bias_all_ones =
        constant("exp_bias_all_ones_w", e, MLIB_UINTEGER(0, uw(e)) - MLIB_UINTEGER(1, uw(e)));
    MLIB_UINTEGER ln2_value(0, uw(w));
    ln2_value.set_value_from_bin_string(LN2_BITS);
    // Keeps the top w of the 70 digits, so ln2_w is ln 2 scaled by 2^w. w must not exceed 70: a
    // negative difference would turn into a huge unsigned shift count.
    ln2_value >>= uw(70 - w);
    ln2_value.bitwidth(uw(w));
    NBL_WIRE *ln2_w = constant("ln2_w", w, ln2_value);

    // The unbiased exponent, its magnitude and the two range flags.
    TZL_LPM_ADD_SUB *exp_minus_bias = adder("iname=exp_minus_bias", e + 1, "SUB", 0);
    exp_minus_bias->dataa[e] = 0;
    exp_minus_bias->dataa.range(e - 1, 0) = *exp_w;
    exp_minus_bias->datab[e] = 0;
    exp_minus_bias->datab.range(e - 1, 0) = *exp_bias;
    NBL_WIRE *exp_value = wire("exp_value", e + 1);
    *exp_value = exp_minus_bias->result;
    NBL_WIRE *exp_value_wi = wire("exp_value_wi", e + 1);
    *exp_value_wi = *exp_value;
    NBL_WIRE *exp_value_wo = wire("exp_value_wo", e + 1);
    pipeline_bus("exp_value", "dffe1", 0, *exp_value_wi, *exp_value_wo, e + 1);
    // Reads exp_value ahead of its register because the subtractor has a stage of its own; both
    // versions then meet at cycle 1. 0 - 249 gives 7 modulo 256, the magnitude of -7.
    TZL_LPM_ADD_SUB *invert_exp_value = adder("iname=invert_exp_value", e, "SUB", 1);
    invert_exp_value->dataa = 0;
    invert_exp_value->datab = exp_value->range(e - 1, 0);
    NBL_PORT &negative_exponent = (*exp_value_wo)[e];
    NBL_WIRE *barrel_shifter_distance = wire("barrel_shifter_distance", d);
    NBL_PORT &distance_if_positive = exp_value_wo->range(d - 1, 0);
    NBL_MUX21 *select = mux("iname=exp_value_select", d, 329, distance_if_positive,
                            invert_exp_value->result.range(d - 1, 0), negative_exponent);
    *barrel_shifter_distance = select->dataout;
    NBL_MUX21 *magnitude = mux("iname=exp_value_to_compare_mux", e, 0, exp_value_wo->range(e - 1, 0),
                               invert_exp_value->result, negative_exponent);
    TZL_LPM_COMPARE *distance_overflow_comp =
        compare("iname=distance_overflow_comp", e, magnitude->dataout, *distance_overflow_val);
    TZL_LPM_COMPARE *underflow_compare =
        compare("iname=underflow_compare", e, magnitude->dataout, *underflow_compare_val);
    // The comparisons see the magnitude alone, so the sign of the exponent has to tell a huge
    // operand from a tiny one.
    NBL_WIRE *distance_overflow_wi = wire("distance_overflow_wi", 0);
    *distance_overflow_wi = distance_overflow_comp->agb & !negative_exponent;
    NBL_WIRE *barrel_shifter_underflow_wi = wire("barrel_shifter_underflow_wi", 0);
    *barrel_shifter_underflow_wi = underflow_compare->agb & negative_exponent;
    NBL_WIRE *distance_overflow = wire("distance_overflow", 0);
    pipe_loop("distance_overflow_dffe2", p - 2, *distance_overflow_wi, *distance_overflow);
    NBL_WIRE *barrel_shifter_underflow = wire("barrel_shifter_underflow", 0);
    pipe_loop("barrel_shifter_underflow_dffe2", p - 2, *barrel_shifter_underflow_wi, *barrel_shifter_underflow);

    // |x| in fixed point with M + 6 fraction bits.
    NBL_WIRE *barrel_shifter_data = wire("barrel_shifter_data", w);
    // The leading 1 sits at bit m + 6, which has weight 1, with e zero bits above it as room for
    // the left shift. For 3.0 in single precision, 1.5 moves left by one place and x_fixed holds 3
    // * 2^29.
    barrel_shifter_data->range(w - 1, w - e) = 0;
    (*barrel_shifter_data)[m + 6] = 1;
    barrel_shifter_data->range(m + 5, 6) = *fraction_wo;
    barrel_shifter_data->range(5, 0) = 0;
    TZL_LPM_CLSHIFT *shift = new TZL_LPM_CLSHIFT(this, "iname=rbarrel_shift", 0);
    shift->LPM_WIDTH = w;
    shift->LPM_WIDTHDIST = d;
    shift->LPM_SHIFTTYPE = "LOGICAL";
    shift->LPM_PIPELINE = 2;
    shift->clock = clock;
    shift->clken = clk_en;
    shift->aclr = aclr;
    shift->data = *barrel_shifter_data;
    shift->distance = *barrel_shifter_distance;
    // High shifts right, for operands below 1.
    shift->direction = negative_exponent;
    NBL_WIRE *x_fixed = wire("x_fixed", w);
    *x_fixed = shift->result;
    std::vector<NBL_DFFE *> x_fixed_regs = net.chain("x_fixed_dffe_", s + l + 3, w, *x_fixed);

    // xi, the integer part of |x| / ln 2.
    TZL_LPM_MULT *xi_prod = new TZL_LPM_MULT(this, "iname=xi_prod", 0);
    xi_prod->LPM_WIDTHA = e + 4;
    xi_prod->LPM_WIDTHB = e + 1;
    xi_prod->LPM_WIDTHP = 2 * e + 5;
    xi_prod->LPM_REPRESENTATION = "UNSIGNED";
    xi_prod->DEDICATED_MULTIPLIER_CIRCUITRY = "YES";
    xi_prod->dataa = x_fixed->range(w - 1, w - e - 4);
    xi_prod->datab = *one_over_ln2;
    NBL_WIRE *xi_prod_wi = wire("xi_prod_wi", 2 * e + 5);
    *xi_prod_wi = xi_prod->result;
    NBL_WIRE *xi_prod_wo = wire("xi_prod_wo", 2 * e + 5);
    pipeline_bus("xi_prod", "dffe3", 0, *xi_prod_wi, *xi_prod_wo, 2 * e + 5);

    // The wires the mantissa path drives or reads.
    NBL_WIRE *shifted_value = wire("shifted_value", 0);
    // Smallest table-one address whose e^t reaches 2: for a = 5 it is 23, since 23/32 = 0.719 is
    // above ln 2 and 22/32 = 0.688 is below. The table entries are halved from the same address
    // on, so threshold and tables must change together.
    MLIB_UINTEGER more_than_one(0, uw(a));
    more_than_one.set_value_from_hex_string(a == 5 ? "17" : a == 6 ? "2D" : a == 7 ? "59" : a == 8 ? "B2" : "163");
    more_than_one.bitwidth(uw(a));
    NBL_WIRE *addr_val_more_than_one = constant("addr_val_more_than_one", a, more_than_one);
    NBL_WIRE *xf = wire("xf", m + 8);
    TZL_LPM_COMPARE *tbl1_compare =
        compare("iname=tbl1_compare", a, xf->range(m + 5, m + 6 - a), *addr_val_more_than_one);
    NBL_WIRE *tbl1_compare_wi = wire("tbl1_compare_wi", 0);
    *tbl1_compare_wi = tbl1_compare->ageb;
    NBL_WIRE *tbl1_compare_wo = wire("tbl1_compare_wo", 0);
    // The two product levels take 2 l + 2 cycles from xf, so the flag reaches build_mantissa's
    // normalisation together with the product it belongs to.
    pipe_loop("tbl1_compare_dffe11", 2 * l + 2, *tbl1_compare_wi, *tbl1_compare_wo);

    // The exponent before the bias: xi, or 2^E - 1 - xi for a negative
    // operand, delayed to meet the mantissa.
    NBL_WIRE *xi_exp_value = wire("xi_exp_value", e);
    *xi_exp_value = xi_prod_wo->range(2 * e + 2, e + 3);
    NBL_WIRE *xi_exp_value_wo = wire("xi_exp_value_wo", e);
    pipeline_bus("xi_exp_value", "dffe4", 0, *xi_exp_value, *xi_exp_value_wo, e);
    NBL_WIRE *exp_invert = wire("exp_invert", e);
    *exp_invert = *xi_exp_value ^ *exp_bias_all_ones;
    // Modulo 2^e the inverted value is -(xi + 1). In single precision -1.0 has xi = 1, giving 254,
    // which stands for the exponent -2 of e^-1 = 1.47 * 2^-2.
    NBL_MUX21 *b4_bias = mux("iname=exp_value_b4_bias", e, 560, *xi_exp_value, *exp_invert, sign_at(4));
    std::vector<NBL_DFFE *> b4_bias_regs = net.chain("exp_value_b4_bias_dffe_", p - 6, e, b4_bias->dataout);
    NBL_WIRE *extra_ln2 = wire("extra_ln2", 0);
    std::vector<NBL_DFFE *> extra_regs = net.chain("extra_ln2_dffe_", 2 * l + 4, 0, *extra_ln2);
    NBL_MUX21 *cin_to_bias = new NBL_MUX21(this, "iname=cin_to_bias", 0);
    cin_to_bias->dataa = 0;
    cin_to_bias->datab = 1;
    cin_to_bias->outputselect = *shifted_value;
    // Bit e of the sum means opposite things by sign. For a positive operand it marks overflow;
    // for a negative one it is the expected carry and its absence marks underflow. For -1.0, 254 +
    // 127 = 381 sets bit 8 and leaves the exponent 125.
    TZL_LPM_ADD_SUB *add_bias = adder("iname=exp_value_add_bias", e + 1, "ADD", 1);
    add_bias->dataa[e] = 0;
    add_bias->dataa.range(e - 1, 0) = b4_bias_regs.back()->q;
    add_bias->datab[e] = 0;
    add_bias->datab.range(e - 1, 1) = exp_bias->range(e - 1, 1);
    // The bias is odd, so clearing its lowest bit takes 1 off; extra_ln2 thus lowers the exponent
    // without another adder.
    add_bias->datab[0] = !extra_regs.back()->q;
    add_bias->cin = cin_to_bias->dataout;
    NBL_WIRE *man_overflow_wo = wire("man_overflow_wo", 0);
    // Adds the rounding carry without a register, as add_bias and man_overflow_wo both arrive at
    // cycle p - 1.
    TZL_LPM_ADD_SUB *man_over = adder("iname=exp_value_man_over", e + 1, "ADD", 0);
    man_over->dataa = add_bias->result;
    man_over->datab.range(e, 1) = 0;
    man_over->datab[0] = *man_overflow_wo;

    // The remainder |x| - xi ln 2 (xi + 1 for a negative operand).
    TZL_LPM_ADD_SUB *xi_add_one = adder("iname=xi_add_one", e, "ADD", 1);
    xi_add_one->dataa = *xi_exp_value;
    xi_add_one->datab = 1;
    NBL_MUX21 *to_ln2 = mux("iname=exp_value_to_ln2", e, 696, *xi_exp_value_wo, xi_add_one->result, sign_at(5));
    TZL_LPM_MULT *xi_ln2_prod = new TZL_LPM_MULT(this, "iname=xi_ln2_prod", 0);
    nbl_assert_check(xi_ln2_prod != nullptr, 703, PLACE);
    xi_ln2_prod->LPM_WIDTHA = e;
    xi_ln2_prod->LPM_WIDTHB = w;
    xi_ln2_prod->LPM_WIDTHP = w + e;
    xi_ln2_prod->LPM_REPRESENTATION = "UNSIGNED";
    xi_ln2_prod->DEDICATED_MULTIPLIER_CIRCUITRY = "YES";
    xi_ln2_prod->LPM_PIPELINE = s + l;
    xi_ln2_prod->clock = clock;
    xi_ln2_prod->clken = clk_en;
    xi_ln2_prod->aclr = aclr;
    xi_ln2_prod->dataa = to_ln2->dataout;
    xi_ln2_prod->datab = *ln2_w;
    NBL_WIRE *xi_ln2_prod_wi = wire("xi_ln2_prod_wi", w + e);
    *xi_ln2_prod_wi = xi_ln2_prod->result;
    NBL_WIRE *xi_ln2_prod_wo = wire("xi_ln2_prod_wo", w + e);
    pipeline_bus("xi_ln2_prod", "dffe7", 0, *xi_ln2_prod_wi, *xi_ln2_prod_wo, w + e);
    // The product has w fraction bits; dropping its low e + 1 leaves the m + 6 of x_fixed. For 3.0
    // the remainder is 3 - 4 * 0.6931 = 0.2274; for -1.0, where xi + 1 is used, it is 1 - 2 *
    // 0.6931 = -0.3863.
    TZL_LPM_ADD_SUB *minus_xiln2 = adder("iname=x_fixed_minus_xiln2", w, "SUB", 1);
    minus_xiln2->dataa = x_fixed_regs.back()->q;
    minus_xiln2->datab[w - 1] = 0;
    minus_xiln2->datab.range(w - 2, 0) = xi_ln2_prod_wo->range(w + e - 1, e + 1);
    NBL_WIRE *xf_pre = wire("xf_pre", w);
    *xf_pre = minus_xiln2->result;
    NBL_WIRE *xf_pre_wi = wire("xf_pre_wi", w);
    *xf_pre_wi = *xf_pre;
    NBL_WIRE *xf_pre_wo = wire("xf_pre_wo", w);
    pipeline_bus("xf_pre", "dffe9", 0, *xf_pre_wi, *xf_pre_wo, w);
    NBL_WIRE *xf_pre_2_wi = wire("xf_pre_2_wi", w);
    *xf_pre_2_wi = *xf_pre_wo;
    NBL_WIRE *xf_pre_2_wo = wire("xf_pre_2_wo", w);
    pipeline_bus("xf_pre_2", "dffe10", 0, *xf_pre_2_wi, *xf_pre_2_wo, w);

    // A negative operand whose remainder is still not negative takes one
    // more ln 2 off the remainder and one off the exponent.
    NBL_PORT &remainder_not_negative = !(*xf_pre)[w - 1];
    *extra_ln2 = remainder_not_negative & sign_at(s + l + 7);
    // Computed for every operand alongside the xf_pre register, so that the first extra_ln2
    // register can choose between the two a cycle later.
    TZL_LPM_ADD_SUB *xf_minus_ln2 = adder("iname=xf_minus_ln2", m + 8, "SUB", 1);
    xf_minus_ln2->dataa = xf_pre->range(m + 7, 0);
    xf_minus_ln2->datab.range(m + 7, m + 6) = 0;
    xf_minus_ln2->datab.range(m + 5, 0) = ln2_w->range(w - 1, w - m - 6);
    NBL_MUX21 *extra_mux = mux("iname=extra_ln2_mux", m + 8, 0, xf_pre_wo->range(m + 7, 0), xf_minus_ln2->result,
                               extra_regs.front()->q);
    // Forms 2 minus the remainder, modulo 4, which for a negative remainder is its magnitude plus
    // 2. -0.386 enters as 3.614 and 2 - 3.614 wraps to 2.386. The surplus 2 lands in bit m + 7,
    // above the bits that the tables and the first-order term read.
    TZL_LPM_ADD_SUB *one_minus_xf = adder("iname=one_minus_xf", m + 8, "SUB", 1);
    one_minus_xf->dataa[m + 7] = 1;
    one_minus_xf->dataa.range(m + 6, 0) = 0;
    one_minus_xf->datab = extra_mux->dataout;
    NBL_PORT &xf_if_positive = xf_pre_2_wo->range(m + 7, 0);
    NBL_MUX21 *xf_mux = mux("iname=xf_mux", m + 8, 799, xf_if_positive, one_minus_xf->result, sign_at(s + l + 9));
    *xf = xf_mux->dataout;

    NBL_PORT &man_rounded = build_mantissa(*xf, *shifted_value, *man_overflow_wo, *tbl1_compare_wo);

    // Exceptions, at cycle P - 1.
    NBL_PORT &sign = sign_at(p - 1);
    NBL_PORT &x_sum = add_bias->result;
    NBL_PORT &y_sum = man_over->result;
    NBL_WIRE *exp_result_w = wire("exp_result_w", e);
    *exp_result_w = y_sum.range(e - 1, 0);
    NBL_WIRE *exp_out_all_one = chain("exp_out_all_one_w", *exp_result_w, 0, e, true);
    NBL_WIRE *exp_out_not_zero = chain("exp_out_not_zero_w", *exp_result_w, 0, e, false);
    NBL_WIRE *result_underflow_w = wire("result_underflow_w", 0);
    // For a positive operand, a zero exponent with bit e set is a sum that wrapped past the top,
    // hence overflow. For a negative one bit e is the normal carry, so the zero exponent itself
    // means underflow.
    NBL_PORT &exp_out_zero = !(*exp_out_not_zero)[e - 1];
    *result_underflow_w = exp_out_zero & (sign | !y_sum[e]);
    NBL_WIRE *underflow_w = wire("underflow_w", 0);
    NBL_PORT &result_or_shift_underflow = *result_underflow_w | *barrel_shifter_underflow;
    NBL_PORT &any_underflow = result_or_shift_underflow | (sign & (*distance_overflow | !x_sum[e]));
    // Zero, infinite and NaN operands have results of their own and must not raise underflow,
    // whatever the arithmetic paths produce for them.
    NBL_PORT &underflow_not_zero = any_underflow & !*input_is_zero_wo;
    NBL_PORT &underflow_not_infinity = underflow_not_zero & !*input_is_infinity_wo;
    *underflow_w = underflow_not_infinity & !*input_is_nan_wo;
    NBL_WIRE *overflow_w = wire("overflow_w", 0);
    NBL_PORT &positive = !sign;
    // +infinity needs no term of its own: its exponent field is far above the distance limit, so
    // distance_overflow already raises overflow for it.
    NBL_PORT &distance_or_sum = *distance_overflow | x_sum[e];
    NBL_PORT &with_all_one = distance_or_sum | (*exp_out_all_one)[e - 1];
    NBL_PORT &any_overflow = with_all_one | y_sum[e];
    NBL_PORT &positive_overflow = positive & any_overflow;
    NBL_PORT &overflow_not_underflow = positive_overflow & !*underflow_w;
    *overflow_w = overflow_not_underflow & !*input_is_nan_wo;
    NBL_WIRE *nan_w = wire("nan_w", 0);
    *nan_w = *input_is_nan_wo;
    NBL_WIRE *man_special = wire("man_special", m);
    (*man_special)[m - 1] = *nan_w;
    // A zero fraction serves 1.0, infinity and +0 alike; just the NaN sets the top bit, which
    // makes it quiet.
    man_special->range(m - 2, 0) = 0;
    NBL_MUX21 *man_result_mux =
        mux("iname=man_result_mux", m, 0, man_rounded, *man_special,
            *overflow_w | *underflow_w | *nan_w | *input_is_zero_wo | *input_is_infinity_wo);
    NBL_WIRE *man_result_w = wire("man_result_w", m);
    *man_result_w = man_result_mux->dataout;
    NBL_WIRE *positive_infinity = wire("positive_infinity", 0);
    *positive_infinity = (!sign) & *input_is_infinity_wo;
    NBL_WIRE *negative_infinity = wire("negative_infinity", 0);
    *negative_infinity = sign & *input_is_infinity_wo;
    NBL_WIRE *zero_w = wire("zero_w", 0);
    *zero_w = *negative_infinity;
    NBL_WIRE *exp_one = wire("exp_one", e);
    (*exp_one)[e - 1] = *overflow_w | *nan_w | *positive_infinity;
    // The low e - 1 bits of the bias are all ones. With the top bit clear the constant is the
    // bias, the exponent of 1.0 (127 for e = 8); with it set it is all ones (255), for infinity
    // and NaN.
    exp_one->range(e - 2, 0) = bias_value.bitwidth(uw(e - 1));
    NBL_MUX21 *exp_result_mux_pre =
        mux("iname=exp_result_mux_pre", e, 0, *exp_result_w, *exp_one,
            *barrel_shifter_underflow | *overflow_w | *input_is_zero_wo | *nan_w | *positive_infinity);
    // Clearing the exponent turns the word into +0. An operand too small to shift also raises
    // underflow but has to keep the exponent of 1.0, hence the exclusion.
    NBL_WIRE *keep_exponent = wire("keep_exponent", 0);
    *keep_exponent = !((*underflow_w & !*barrel_shifter_underflow) | *negative_infinity);
    NBL_WIRE *exp_result_out = wire("exp_result_out", e);
    for (int b = 0; b < e; ++b)
        (*exp_result_out)[b] = exp_result_mux_pre->dataout[b] & *keep_exponent;

    // The flags of the used ports and the output word.
    auto flag = [&](NBL_PORT &port, const std::string &name, NBL_WIRE *value) {
        // An unconnected flag gets neither wires nor a register.
        if (!port.is_used())
            return;
        NBL_WIRE *wi = wire(name + "_wi", 0);
        NBL_WIRE *wo = wire(name + "_wo", 0);
        *wi = *value;
        pipeline_node(name, "dffe16", 0, *wi, *wo);
        port = *wo;
    };
    flag(nan, "nan", nan_w);
    flag(overflow, "overflow", overflow_w);
    flag(underflow, "underflow", underflow_w);
    flag(zero, "zero", zero_w);
    NBL_WIRE *result_pipe_wi = wire("result_pipe_wi", e + m);
    result_pipe_wi->range(e + m - 1, m) = *exp_result_out;
    result_pipe_wi->range(m - 1, 0) = *man_result_w;
    NBL_WIRE *result_pipe_wo = wire("result_pipe_wo", e + m);
    pipeline_bus("result_pipe", "dffe16", 0, *result_pipe_wi, *result_pipe_wo, e + m);
    result.range(e + m - 1, 0) = *result_pipe_wo;
    // e^x is never negative, so the sign bit is tied low.
    result[e + m] = 0;
}
