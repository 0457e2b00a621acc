// The sine/cosine netlist: the range reduction, the quadrant logic and its
// conversion to radians, the CORDIC rotation, the normalisation and
// rounding, the path next to the zeros, and for the sine the small-input
// bypass.
#include <cstdio>
#include <vector>

#include "mlib_integer.h"
#include "nbl_concat.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_clshift.h"
#include "tzl_lpm_mult.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrvfp_nr_netlist.h"
#include "tzl_mrvfp_sincos.h"
#include "tzl_mrvfp_sincos_parts.h"
#include "tzl_mrvfp_small_series.h"
#include "tzl_mrvpriority_encoder.h"
#include "tzl_util.h"


// sin(x) = x (1 - x^2 / 6) where the series takes over.
const SMALL_SERIES SINE_SERIES = {11184811, 0};

// The angle's fraction of a full turn, 96 bits of it from cycle 5: the
// low 96 bits of the significand times the turn window of the exponent.
NBL_DFFE *build_turn(NBL_GENERATOR *gen, const MRVFP_NR_NETLIST &net, NBL_PORT &data)
{
    NBL_DFFE *exponent = net.reg("turn_exponentff", 8);
    exponent->d = data.range(30, 23);
    NBL_DFFE *significand = net.reg("turn_significandff", 24);
    significand->d[23] = 1;
    significand->d.range(22, 0) = data.range(22, 0);
    TZL_LPM_MUX *windows = new TZL_LPM_MUX(gen, "iname=turn_window_mux", 0);
    windows->LPM_SIZE = 256;
    windows->LPM_WIDTH = 96;
    windows->LPM_WIDTHS = 8;
    windows->sel = exponent->q;
    for (int e = 0; e < 256; ++e) {
        const TZL_MRVFP_SINCOS_TURN_WINDOW w = tzl_mrvfp_sincos_turn_window(e);
        char hex[25];
        std::snprintf(hex, sizeof hex, "%08X%016llX", static_cast<unsigned>(w.high),
                      static_cast<unsigned long long>(w.low));
        MLIB_UINTEGER window(0, 96);
        window.set_value_from_hex_string(hex);
        windows->data.range(96 * e + 95, 96 * e) = window;
    }
    TZL_LPM_MULT *product = net.multiplier("iname=turn_mult", 24, 96);
    product->dataa = significand->q;
    product->datab = windows->result;
    NBL_DFFE *turn = net.reg("turnff", 96);
    turn->d = product->result.range(95, 0);
    return turn;
}

// The angle's distance from the nearest zero of the sine (sin) or cosine:
// the flag that it lies within 2^-8 of a turn from one (from cycle 6), the
// sign of the result there (from cycle 6; sign is the input's sign at cycle
// 5) and, from cycle 10, the distance in radians as the magnitude word
// (31 bits) with, above it, the flag that it lies below 2^-12, and that
// word distance_length cycles later.
struct NEAR_ZERO_PATH {
    NBL_DFFE *near, *sign, *word, *distance;
};

NEAR_ZERO_PATH build_near_zero(NBL_GENERATOR *gen, const MRVFP_NR_NETLIST &net, NBL_DFFE &turn, NBL_PORT &sign,
                               bool sin, int near_length, int distance_length)
{
    NBL_PORT &t = turn.q;
    // The cosine is the sine a quarter turn on: the top two bits plus 1.
    NBL_PORT *half = &t[95];
    NBL_PORT *below = &t[94];
    if (!sin) {
        half = &(t[95] ^ t[94]);
        below = &!t[94];
    }
    // Within 2^-8 of a turn: bits 93 to 88 all equal to the bit below the
    // half (after the zero) or all its opposite (before the next one).
    NBL_PORT *all_set = below;
    NBL_PORT *any_set = below;
    for (int i = 88; i <= 93; ++i) {
        all_set = &(*all_set & t[i]);
        any_set = &(*any_set | t[i]);
    }
    NBL_PORT &before_next = *below & *all_set;
    NBL_PORT &near_flag = before_next | !*any_set;
    NEAR_ZERO_PATH path;
    path.near = net.shift("near_zeroff", near_length, near_flag);
    path.sign = net.shift("near_signff", near_length, sin ? *half ^ sign : *half);
    // Twice the distance in turns, in units of 2^-71, its lowest bit set.
    NBL_DFFE *twice = net.reg("near_twiceff", 64);
    NBL_WIRE *below_all = net.wire("near_below_w", 63);
    for (int i = 0; i < 63; ++i)
        (*below_all)[i] = *below;
    twice->d.range(63, 1) = t.range(87, 25) ^ *below_all;
    twice->d[0] = 1;
    // Cycle 7: normalised to its top 28 bits, and the shift.
    TZL_MRVPRIORITY_ENCODER *lead = new TZL_MRVPRIORITY_ENCODER(gen, "iname=near_clz", 0);
    lead->WIDTH = 64;
    lead->WIDTHAD = 6;
    lead->data = twice->q;
    NBL_WIRE *count = net.wire("near_count_w", 6);
    *count = !lead->q;
    TZL_LPM_CLSHIFT *shift = new TZL_LPM_CLSHIFT(gen, "iname=near_sft", 0);
    shift->LPM_WIDTH = 64;
    shift->LPM_WIDTHDIST = 6;
    shift->direction = 0;
    shift->data = twice->q;
    shift->distance = *count;
    NBL_DFFE *normal = net.reg("near_normalff", 28);
    normal->d = shift->result.range(63, 36);
    std::vector<NBL_DFFE *> counts = net.chain("near_countff_", 3, 6, *count);
    // Cycle 9: times pi.
    TZL_LPM_MULT *radians = new TZL_LPM_MULT(gen, "iname=near_pi_mult", 0);
    radians->LPM_WIDTHA = 28;
    radians->LPM_WIDTHB = 28;
    radians->LPM_WIDTHP = 56;
    radians->LPM_REPRESENTATION = "UNSIGNED";
    radians->LPM_PIPELINE = 2;
    net.clocked(radians);
    radians->dataa = normal->q;
    NBL_WIRE *pi = net.wire("near_pi_w", 28);
    *pi = MRVFP_NR_NETLIST::constant(TZL_MRVFP_SINCOS_PI_28, 28);
    radians->datab = *pi;
    // Cycle 10: the word, 2^(120 + carry - count) times the product's
    // leading 24 bits, truncated.
    NBL_PORT &q = radians->result;
    NBL_PORT &carry = q[55];
    TZL_LPM_ADD_SUB *exponent = new TZL_LPM_ADD_SUB(gen, "iname=near_exponent_sub", 0);
    exponent->LPM_WIDTH = 8;
    exponent->LPM_DIRECTION = "SUB";
    exponent->LPM_REPRESENTATION = "UNSIGNED";
    exponent->dataa.range(7, 1) = MRVFP_NR_NETLIST::constant(60, 7);
    exponent->dataa[0] = carry;
    exponent->datab.range(7, 6) = 0;
    exponent->datab.range(5, 0) = counts.back()->q;
    NBL_WIRE *word = net.wire("near_word_w", 31);
    word->range(30, 23) = exponent->result;
    NBL_PORT &high_fraction = q.range(54, 32) & carry;
    // Operands that both make elements are made one a statement: a
    // compiler evaluates a gate's operands in an order of its own, and
    // every new element takes the next wire number.
    NBL_PORT &low_fraction = q.range(53, 31);
    word->range(22, 0) = high_fraction | (low_fraction & !carry);
    TZL_LPM_ADD_SUB *tiny = new TZL_LPM_ADD_SUB(gen, "iname=near_tinycheck_sub", 0);
    tiny->LPM_WIDTH = 9;
    tiny->LPM_DIRECTION = "SUB";
    tiny->LPM_REPRESENTATION = "UNSIGNED";
    tiny->dataa[8] = 0;
    tiny->dataa.range(7, 0) = exponent->result;
    tiny->datab = MRVFP_NR_NETLIST::constant(0x73, 9);
    NBL_DFFE *distance = net.reg("near_distanceff", 32);
    distance->d.range(30, 0) = *word;
    distance->d[31] = tiny->result[8];
    std::vector<NBL_DFFE *> later = net.chain("near_distance_delay_ff_", distance_length, 32, distance->q);
    path.word = distance;
    path.distance = later.empty() ? distance : later.back();
    return path;
}

void TZL_MRVFP_SINCOS::build_datapath(int c, int d, int x)
{
    const int e = WIDTH_EXP.get_value(true);
    const int m = WIDTH_MAN.get_value(true);
    const int w = m + 13;
    const int q = m + 11;
    const int l = range_latency;
    const int n = tzl_ceil_log2(w);
    const int p = tzl_power(2, n);
    const bool sin = operation_is_sin();
    const MRVFP_NR_NETLIST net(this, clock, clk_en, aclr);
    auto wire = [&](const std::string &name, int width) { return net.wire(name, width); };
    auto reg = [&](const std::string &name, int width) { return net.reg(name, width); };
    auto add_sub = [&](const char *text, int width, const char *direction) {
        TZL_LPM_ADD_SUB *a = new TZL_LPM_ADD_SUB(this, text, 0);
        a->LPM_WIDTH = width;
        a->LPM_DIRECTION = direction;
        a->LPM_REPRESENTATION = "UNSIGNED";
        return a;
    };

    // Step 4: the wires.
    NBL_WIRE *zerovec = wire("zerovec_w", w);
    NBL_WIRE *circle = wire("circle_w", w);
    NBL_WIRE *negcircle = wire("negcircle_w", w);
    NBL_WIRE *quadrantsign = wire("quadrantsign_w", 0);
    NBL_WIRE *quadrantselect = wire("quadrantselect_w", 0);
    NBL_WIRE *quadrant = wire("quadrant_w", q);
    NBL_WIRE *positive_quadrant = wire("positive_quadrant_w", w);
    NBL_WIRE *negative_quadrant = wire("negative_quadrant_w", w);
    NBL_WIRE *fraction_quadrant = wire("fraction_quadrant_w", w);
    NBL_WIRE *one_term = wire("one_term_w", w);
    NBL_WIRE *radiansnode = wire("radiansnode_w", c);
    NBL_WIRE *indexcheck = wire("indexcheck_w", 16);
    NBL_WIRE *indexbit = wire("indexbit_w", 0);
    NBL_WIRE *fixed_sincos = wire("fixed_sincos_w", c);
    NBL_WIRE *fixed_sincosnode = wire("fixed_sincosnode_w", w);
    NBL_WIRE *countnode = wire("countnode_w", n);
    NBL_WIRE *mantissanormnode = wire("mantissanormnode_w", w);
    NBL_WIRE *exponentnormmode = wire("exponentnormmode_w", e);
    NBL_WIRE *overflownode = wire("overflownode_w", m + 1);
    NBL_WIRE *piovertwo = wire("piovertwo_w", w);
    MLIB_UINTEGER half_pi(0, static_cast<unsigned>(w));
    half_pi.set_value_from_hex_string("C90FDAA22");
    *piovertwo = half_pi;
    *zerovec = 0;
    NBL_WIRE *input_number = nullptr;
    NBL_WIRE *input_number_delay = nullptr;
    NBL_DFFE *input_at_10 = nullptr;
    NBL_WIRE *exponentcheck = nullptr;
    NBL_WIRE *smallcheck = nullptr;
    if (sin) {
        input_number = wire("input_number_w", e + m + 1);
        input_number_delay = wire("input_number_delay_w", e + m + 1);
        exponentcheck = wire("exponentcheck_w", e + 1);
        smallcheck = wire("smallcheck_w", e + 1);
        *input_number = data;
        // Step 5: the input word waits for the result.
        std::vector<NBL_DFFE *> delay = net.chain("input_delay_ff_", d + 17, e + m + 1, *input_number);
        *input_number_delay = delay.back()->q;
        input_at_10 = delay[9];
    }

    // Step 6: the turn fraction and its negation at cycle l, the top bits
    // of the 96 of the turn.
    NBL_DFFE *turn = build_turn(this, net, data);
    std::vector<NBL_DFFE *> circle_delay = net.chain("circle_delay_ff_", l - 5, w, turn->q.range(95, 96 - w));
    TZL_LPM_ADD_SUB *negate = add_sub("iname=negcircle_sub", w, "SUB");
    negate->dataa = 0;
    negate->datab = turn->q.range(95, 96 - w);
    std::vector<NBL_DFFE *> negcircle_delay = net.chain("negcircle_delay_ff_", l - 5, w, negate->result);
    *circle = circle_delay.back()->q;
    *negcircle = negcircle_delay.back()->q;

    // Step 7: the quadrant and the position within it. Operands that both
    // make elements are made one a statement, left first (a compiler
    // evaluates a gate's operands in an order of its own, and each element
    // takes the next number); here and below.
    if (sin) {
        *quadrantsign = (*circle)[w - 1];
    } else {
        NBL_PORT &top_clear = !(*circle)[w - 1];
        NBL_PORT &top_clear_q_set = top_clear & (*circle)[q];
        NBL_PORT &top = (*circle)[w - 1];
        *quadrantsign = top_clear_q_set | (top & !(*circle)[q]);
    }
    *quadrantselect = (*circle)[q];
    NBL_PORT &positive_bits = circle->range(q - 1, 0);
    NBL_PORT &when_positive = positive_bits & !*quadrantselect;
    *quadrant = when_positive | (negcircle->range(q - 1, 0) & *quadrantselect);
    (*positive_quadrant)[w - 1] = 0;
    positive_quadrant->range(q, 1) = *quadrant;
    (*positive_quadrant)[0] = 0;
    *negative_quadrant = !*positive_quadrant;
    NBL_PORT &upper_half = (*quadrant)[q - 1];
    NBL_PORT &when_upper = *positive_quadrant & upper_half;
    *fraction_quadrant = when_upper | (*negative_quadrant & !upper_half);
    *one_term = (!upper_half, zerovec->range(q, 0));

    // Step 8: the sign.
    NBL_DFFE *signin = net.shift("signinff", l, data[e + m]);
    // Next to a zero the result is the distance from it, through the
    // series; its flag and sign wait for the output stage (cycle d + 17).
    const NEAR_ZERO_PATH near =
        build_near_zero(this, net, *turn, signin->q[4], sin, d + 12, sin ? d + 7 : d + 6);
    NBL_DFFE *signcalc = sin ? net.shift("signcalcff", d + 6, *quadrantsign ^ signin->q[l - 1])
                             : net.shift("signcalcff", d + 6, *quadrantsign);

    // Step 9: the bypass control of the sine.
    NBL_DFFE *selectoutput = nullptr;
    NBL_DFFE *selectsmall = nullptr;
    NBL_DFFE *exponentin = nullptr;
    if (sin) {
        exponentin = reg("exponentinff", e);
        exponentin->d = data.range(e + m - 1, m);
        selectoutput = net.shift("selectoutputff", d + l + 5, (*exponentcheck)[e]);
        // Exponent fields 115 to 121 take the small-angle sine.
        NBL_PORT &small_below = (*smallcheck)[e];
        NBL_PORT &not_tiny = !(*exponentcheck)[e];
        selectsmall = net.shift("selectsmallff", d + l + 5, small_below & not_tiny);
    }

    // Step 10: the angle within the quadrant.
    TZL_LPM_ADD_SUB *quadrantsum = add_sub("iname=quadrantsum_add", w, "ADD");
    quadrantsum->cin = sin ? !upper_half : upper_half;
    quadrantsum->dataa = *one_term;
    quadrantsum->datab = *fraction_quadrant;
    NBL_DFFE *quadrant_sum = reg("quadrant_sumff", w);
    quadrant_sum->d = quadrantsum->result;
    NBL_DFFE *select_sincos = net.shift("select_sincosff", 4, sin ? upper_half : !upper_half);

    // Step 11: the exponent test of the sine.
    if (sin) {
        TZL_LPM_ADD_SUB *check = add_sub("iname=exponentcheck_sub", e + 1, "SUB");
        check->dataa[e] = 0;
        check->dataa.range(e - 1, 0) = exponentin->q;
        NBL_WIRE *value_x73 = wire("value_x73_w", e);
        MLIB_UINTEGER x73(0, static_cast<unsigned>(e));
        x73.set_value_from_hex_string("73");
        *value_x73 = x73;
        check->datab[e] = 0;
        check->datab.range(e - 1, 0) = *value_x73;
        *exponentcheck = check->result;
        TZL_LPM_ADD_SUB *small = add_sub("iname=smallcheck_sub", e + 1, "SUB");
        small->dataa[e] = 0;
        small->dataa.range(e - 1, 0) = exponentin->q;
        NBL_WIRE *value_x7a = wire("value_x7a_w", e);
        *value_x7a = MRVFP_NR_NETLIST::constant(0x7A, e);
        small->datab[e] = 0;
        small->datab.range(e - 1, 0) = *value_x7a;
        *smallcheck = small->result;
    }

    // Step 12: radians, and whether the angle is small.
    TZL_LPM_MULT *cmul = new TZL_LPM_MULT(this, "iname=cmul", 0);
    cmul->LPM_WIDTHA = w;
    cmul->LPM_WIDTHB = w;
    cmul->LPM_WIDTHP = c;
    cmul->LPM_REPRESENTATION = "UNSIGNED";
    cmul->LPM_PIPELINE = 3;
    net.clocked(cmul);
    cmul->dataa = quadrant_sum->q;
    cmul->datab = *piovertwo;
    *radiansnode = cmul->result;
    (*indexcheck)[0] = (*radiansnode)[c - 2];
    for (int i = 1; i < 16; ++i) {
        NBL_PORT &so_far = (*indexcheck)[i - 1];
        (*indexcheck)[i] = so_far | (*radiansnode)[c - 1 - i];
    }
    *indexbit = !(*indexcheck)[x + 1];

    // Step 13: the rotation.
    TZL_MRVFP_SINCOS_CORDIC_M *cordic = new TZL_MRVFP_SINCOS_CORDIC_M(this, "iname=ccc_cordic_m", 0);
    cordic->WIDTH = c;
    cordic->DEPTH = d;
    cordic->INDEXPOINT = x;
    cordic->clock = clock;
    cordic->clken = clk_en;
    cordic->aclr = aclr;
    cordic->radians = *radiansnode;
    cordic->indexbit = *indexbit;
    cordic->sincosbit = select_sincos->q[3];
    *fixed_sincos = cordic->sincos;

    // Step 14: normalisation and rounding.
    if (c < w)
        *fixed_sincosnode = (*fixed_sincos, zerovec->range(w - c - 1, 0));
    else if (c == w)
        *fixed_sincosnode = *fixed_sincos;
    NBL_DFFE *fixed_sincosff = reg("fixed_sincosff", w);
    fixed_sincosff->d = *fixed_sincosnode;
    NBL_DFFE *countff = reg("countff", n);
    countff->d = *countnode;
    MLIB_UINTEGER ones = MLIB_UINTEGER(0, static_cast<unsigned>(p - w)) - MLIB_UINTEGER(1, static_cast<unsigned>(p - w));
    TZL_MRVPRIORITY_ENCODER *clz = new TZL_MRVPRIORITY_ENCODER(this, "iname=clz", 0);
    clz->WIDTH = p;
    clz->WIDTHAD = n;
    clz->data.range(p - 1, p - w) = *fixed_sincosnode;
    clz->data.range(p - w - 1, 0) = ones;
    *countnode = !clz->q;
    TZL_LPM_CLSHIFT *sft = new TZL_LPM_CLSHIFT(this, "iname=sft", 0);
    sft->LPM_WIDTH = w;
    sft->LPM_WIDTHDIST = n;
    sft->direction = 0;
    sft->data = fixed_sincosff->q;
    sft->distance = countff->q;
    *mantissanormnode = sft->result;
    TZL_LPM_ADD_SUB *exponent_sub = add_sub("iname=exponentnormmode_sub", e, "SUB");
    NBL_WIRE *value_128 = wire("value_128_w", e);
    MLIB_UINTEGER v128(0, static_cast<unsigned>(e));
    v128.set_value_from_bin_string("10000000");
    *value_128 = v128;
    exponent_sub->dataa = *value_128;
    exponent_sub->datab.range(e - 1, n) = 0;
    exponent_sub->datab.range(n - 1, 0) = countff->q;
    *exponentnormmode = exponent_sub->result;
    (*overflownode)[0] = (*mantissanormnode)[11];
    for (int k = 1; k <= m; ++k) {
        NBL_PORT &bit = (*mantissanormnode)[k + 11];
        (*overflownode)[k] = bit & (*overflownode)[k - 1];
    }
    TZL_LPM_ADD_SUB *mantissa_add = add_sub("iname=mantissanorm_add", m, "ADD");
    mantissa_add->dataa = mantissanormnode->range(q, 12);
    mantissa_add->datab.range(m - 1, 1) = 0;
    mantissa_add->datab[0] = (*mantissanormnode)[11];
    NBL_DFFE *mantissanorm = reg("mantissanormff", m);
    // The cosine next to a zero: the distance from it, below 2^-12 itself,
    // else through the series, into the registers of the rotated result at
    // cycle d + 16.
    NBL_WIRE *cos_near_word = nullptr;
    NBL_PORT *cos_near = nullptr;
    if (!sin) {
        NBL_WIRE *series = tzl_mrvfp_small_series(this, net, near.word->q, SINE_SERIES);
        std::vector<NBL_DFFE *> series_delay =
            net.chain("near_series_delay_ff_", d + 6 - SMALL_SERIES_LATENCY, e + m, *series);
        NBL_PORT &series_out = series_delay.empty() ? static_cast<NBL_PORT &>(*series) : series_delay.back()->q;
        NBL_PORT &tiny = near.distance->q[e + m];
        NBL_PORT &near_tiny = near.distance->q.range(e + m - 1, 0) & tiny;
        cos_near_word = wire("near_result_w", e + m);
        *cos_near_word = near_tiny | (series_out & !tiny);
        cos_near = &near.near->q[d + 10];
    }
    if (sin) {
        mantissanorm->d = mantissa_add->result;
    } else {
        NBL_PORT &rotated_mantissa = mantissa_add->result & !*cos_near;
        mantissanorm->d = rotated_mantissa | (cos_near_word->range(m - 1, 0) & *cos_near);
    }
    TZL_LPM_ADD_SUB *exponent_add = add_sub("iname=exponentnorm_add", e, "ADD");
    exponent_add->dataa = exponentnormmode->range(e - 1, 0);
    exponent_add->datab.range(e - 1, 1) = 0;
    exponent_add->datab[0] = (*overflownode)[m];
    NBL_DFFE *exponentnorm = reg("exponentnormff", e);
    if (sin) {
        exponentnorm->d = exponent_add->result;
    } else {
        NBL_PORT &rotated_exponent = exponent_add->result & !*cos_near;
        exponentnorm->d = rotated_exponent | (cos_near_word->range(e + m - 1, m) & *cos_near);
    }

    // Steps 15 and 16: the result word, for the sine chosen against the
    // delayed input.
    NBL_PORT *mantissa_out = &mantissanorm->q;
    NBL_PORT *exponent_out = &exponentnorm->q;
    NBL_PORT *sign_out = &signcalc->q[d + 5];
    if (!sin) {
        NBL_PORT &near_now = near.near->q[d + 11];
        NBL_PORT &rotated_sign = signcalc->q[d + 5] & !near_now;
        sign_out = &(rotated_sign | (near.sign->q[d + 11] & near_now));
    }
    if (sin) {
        // The input itself below 2^-12 (a denormal flushed to a zero of its
        // sign), x - x^3 / 6 up to 2^-5, the rotation above.
        // The series takes the input at cycle 10 where it is small, else
        // the distance from the zero.
        NBL_WIRE *series_in = wire("series_in_w", e + m + 1);
        (*series_in)[e + m] = 0;
        NBL_PORT &small_in = selectsmall->q[8];
        NBL_PORT &input_in = input_at_10->q.range(e + m - 1, 0) & small_in;
        NBL_PORT &near_in = near.word->q.range(e + m - 1, 0);
        series_in->range(e + m - 1, 0) = input_in | (near_in & !small_in);
        NBL_WIRE *small_word = tzl_mrvfp_small_series(this, net, *series_in, SINE_SERIES);
        std::vector<NBL_DFFE *> small_delay =
            net.chain("small_sine_delay_ff_", d + 7 - SMALL_SERIES_LATENCY, e + m, *small_word);
        NBL_PORT &small = small_delay.back()->q;
        NBL_PORT &s = selectoutput->q[d + l + 4];
        NBL_PORT &b = selectsmall->q[d + l + 4];
        NBL_PORT &not_passed = !s;
        NBL_PORT &not_near = !near.near->q[d + 11];
        NBL_PORT &not_bypassed = not_passed & !b;
        NBL_PORT &rotated = not_bypassed & not_near;
        NBL_PORT &z = not_bypassed & near.near->q[d + 11];
        NBL_PORT &tiny = near.distance->q[e + m];
        NBL_PORT &near_tiny = near.distance->q.range(e + m - 1, 0) & tiny;
        NBL_WIRE *near_word = wire("near_result_w", e + m);
        *near_word = near_tiny | (small & !tiny);
        NBL_PORT *input_normal = &(*input_number_delay)[m];
        for (int i = m + 1; i < e + m; ++i)
            input_normal = &(*input_normal | (*input_number_delay)[i]);
        NBL_PORT &pass = s & *input_normal;
        NBL_DFFE *mantissaoutff = reg("mantissaoutff", m);
        NBL_PORT &mantissa_kept = mantissanorm->q & rotated;
        NBL_PORT &mantissa_passed = mantissa_kept | (input_number_delay->range(m - 1, 0) & pass);
        NBL_PORT &mantissa_small = mantissa_passed | (small.range(m - 1, 0) & b);
        mantissaoutff->d = mantissa_small | (near_word->range(m - 1, 0) & z);
        NBL_DFFE *exponentoutff = reg("exponentoutff", e);
        NBL_PORT &exponent_kept = exponentnorm->q & rotated;
        NBL_PORT &exponent_passed = exponent_kept | (input_number_delay->range(e + m - 1, m) & s);
        NBL_PORT &exponent_small = exponent_passed | (small.range(e + m - 1, m) & b);
        exponentoutff->d = exponent_small | (near_word->range(e + m - 1, m) & z);
        NBL_DFFE *signoutff = reg("signoutff", 0);
        NBL_PORT &sign_bit = signcalc->q[d + 5];
        NBL_PORT &sign_kept = sign_bit & rotated;
        NBL_PORT &own_sign = s | b;
        NBL_PORT &sign_own = sign_kept | ((*input_number_delay)[e + m] & own_sign);
        signoutff->d = sign_own | (near.sign->q[d + 11] & z);
        mantissa_out = &mantissaoutff->q;
        exponent_out = &exponentoutff->q;
        sign_out = &signoutff->q;
    }
    // An infinity or a NaN has no sine or cosine: the result is the quiet
    // NaN (exponent all ones, only the fraction's top bit set), the flag of
    // the input taken along with the datapath.
    NBL_PORT *input_ones = &data[m];
    for (int i = m + 1; i < e + m; ++i)
        input_ones = &(*input_ones & data[i]);
    const int latency = l + (sin ? 7 : 6) + d;
    NBL_DFFE *nan_input = net.shift("naninff", latency, *input_ones);
    NBL_PORT &nan_out = nan_input->q[latency - 1];
    NBL_WIRE *mantissa_word = wire("mantissa_result_w", m);
    NBL_WIRE *exponent_word = wire("exponent_result_w", e);
    NBL_WIRE *sign_word = wire("sign_result_w", 0);
    NBL_PORT &mantissa_low = mantissa_out->range(m - 2, 0);
    mantissa_word->range(m - 2, 0) = mantissa_low & !nan_out;
    NBL_PORT &mantissa_top = (*mantissa_out)[m - 1];
    (*mantissa_word)[m - 1] = mantissa_top | nan_out;
    *exponent_word = *exponent_out | nan_out;
    *sign_word = *sign_out & !nan_out;
    mantissa_out = mantissa_word;
    exponent_out = exponent_word;
    result.range(m - 1, 0) = *mantissa_out;
    result.range(e + m - 1, m) = *exponent_out;
    result[e + m] = *sign_word;

    // The flags, decoded from the result word so that they never disagree
    // with it: a NaN pattern, and an exponent field of 0.
    if (nan.is_used() || zero.is_used()) {
        NBL_PORT *all_ones = &(*exponent_out)[0];
        NBL_PORT *any_exponent = &(*exponent_out)[0];
        for (int i = 1; i < e; ++i) {
            all_ones = &(*all_ones & (*exponent_out)[i]);
            any_exponent = &(*any_exponent | (*exponent_out)[i]);
        }
        NBL_PORT *any_fraction = &(*mantissa_out)[0];
        for (int i = 1; i < m; ++i)
            any_fraction = &(*any_fraction | (*mantissa_out)[i]);
        if (nan.is_used())
            nan = *all_ones & *any_fraction;
        if (zero.is_used())
            zero = !*any_exponent;
    }
}
