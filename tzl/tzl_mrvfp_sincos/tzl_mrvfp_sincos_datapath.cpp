// The sine/cosine netlist: the range reduction, the quadrant logic and its
// conversion to radians, the CORDIC rotation, the normalisation and
// rounding, and for the sine the small-input bypass.
#include <vector>

#include "mlib_integer.h"
#include "nbl_concat.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_clshift.h"
#include "tzl_lpm_mult.h"
#include "tzl_mrvfp_nr_netlist.h"
#include "tzl_mrvfp_sincos.h"
#include "tzl_mrvfp_sincos_parts.h"
#include "tzl_mrvfp_small_series.h"
#include "tzl_mrvpriority_encoder.h"
#include "tzl_util.h"


// sin(x) = x (1 - x^2 / 6) where the series takes over.
const SMALL_SERIES SINE_SERIES = {11184811, 0};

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
    }

    // Step 6: the turn fraction and its negation.
    TZL_MRVFP_SINCOS_RANGE *range = new TZL_MRVFP_SINCOS_RANGE(this, "iname=crr_fp_range1", 0);
    range->WIDTH_MAN = m;
    range->WIDTH_EXP = e;
    range->clock = clock;
    range->aclr = aclr;
    range->clken = clk_en;
    range->data = data;
    *circle = range->circle;
    *negcircle = range->negcircle;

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
    mantissanorm->d = mantissa_add->result;
    TZL_LPM_ADD_SUB *exponent_add = add_sub("iname=exponentnorm_add", e, "ADD");
    exponent_add->dataa = exponentnormmode->range(e - 1, 0);
    exponent_add->datab.range(e - 1, 1) = 0;
    exponent_add->datab[0] = (*overflownode)[m];
    NBL_DFFE *exponentnorm = reg("exponentnormff", e);
    exponentnorm->d = exponent_add->result;

    // Steps 15 and 16: the result word, for the sine chosen against the
    // delayed input.
    NBL_PORT *mantissa_out = &mantissanorm->q;
    NBL_PORT *exponent_out = &exponentnorm->q;
    NBL_PORT *sign_out = &signcalc->q[d + 5];
    if (sin) {
        // The input itself below 2^-12 (a denormal flushed to a zero of its
        // sign), x - x^3 / 6 up to 2^-5, the rotation above.
        NBL_WIRE *small_word = tzl_mrvfp_small_series(this, net, data, SINE_SERIES);
        std::vector<NBL_DFFE *> small_delay =
            net.chain("small_sine_delay_ff_", d + 17 - SMALL_SERIES_LATENCY, e + m, *small_word);
        NBL_PORT &small = small_delay.back()->q;
        NBL_PORT &s = selectoutput->q[d + l + 4];
        NBL_PORT &b = selectsmall->q[d + l + 4];
        NBL_PORT &not_passed = !s;
        NBL_PORT &rotated = not_passed & !b;
        NBL_PORT *input_normal = &(*input_number_delay)[m];
        for (int i = m + 1; i < e + m; ++i)
            input_normal = &(*input_normal | (*input_number_delay)[i]);
        NBL_PORT &pass = s & *input_normal;
        NBL_DFFE *mantissaoutff = reg("mantissaoutff", m);
        NBL_PORT &mantissa_kept = mantissanorm->q & rotated;
        NBL_PORT &mantissa_passed = mantissa_kept | (input_number_delay->range(m - 1, 0) & pass);
        mantissaoutff->d = mantissa_passed | (small.range(m - 1, 0) & b);
        NBL_DFFE *exponentoutff = reg("exponentoutff", e);
        NBL_PORT &exponent_kept = exponentnorm->q & rotated;
        NBL_PORT &exponent_passed = exponent_kept | (input_number_delay->range(e + m - 1, m) & s);
        exponentoutff->d = exponent_passed | (small.range(e + m - 1, m) & b);
        NBL_DFFE *signoutff = reg("signoutff", 0);
        NBL_PORT &sign_bit = signcalc->q[d + 5];
        NBL_PORT &sign_kept = sign_bit & rotated;
        NBL_PORT &own_sign = s | b;
        signoutff->d = sign_kept | ((*input_number_delay)[e + m] & own_sign);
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
