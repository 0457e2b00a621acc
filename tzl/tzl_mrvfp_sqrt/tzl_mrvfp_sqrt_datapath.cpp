// The square root's netlist: operand registers, classification, the halved
// exponent, the radicand for the square-root array, the rounding of the
// root, the lines that carry sign, exponent and exception conditions beside
// the array, and the outputs.
#include <vector>

#include "mlib_integer.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_mrvfp_nr_build.h"
#include "tzl_mrvfp_sqrt.h"
#include "tzl_mrvfp_sqrt_block.h"
#include "tzl_util.h"

void TZL_MRVFP_SQRT::build_datapath()
{
    const int e = WIDTH_EXP.get_value(true);
    const int m = WIDTH_MAN.get_value(true);
    const int p = PIPELINE.get_value(true);
    const bool low = perform_low_latency_check();
    const int c = m - m / 2;
    // The tap of the exception lines that meets the last exponent register.
    const int x = low ? c : m + 1;
    auto reg = [&](const std::string &name, int width) {
        return mrvfp_nr_register(this, name, width, clock, clk_en, aclr);
    };
    auto wire = [&](const std::string &name, int width) { return mrvfp_nr_wire(this, name, width); };
    // Makes a register a shift line: bit i takes bit i - 1.
    auto shift_line = [](NBL_DFFE *r, int width) {
        if (width > 1)
            r->d.range(width - 1, 1) = r->q.range(width - 2, 0);
    };
    auto adder = [&](const char *text, int width) {
        TZL_LPM_ADD_SUB *a = new TZL_LPM_ADD_SUB(this, text, 0);
        a->LPM_WIDTH = width;
        a->LPM_DIRECTION = "ADD";
        a->LPM_PIPELINE = 0;
        return a;
    };

    NBL_WIRE *bias = wire("bias", e);
    NBL_WIRE *exp_not_zero_w = wire("exp_not_zero_w", e);
    NBL_WIRE *exp_all_one_w = wire("exp_all_one_w", e);
    NBL_WIRE *man_not_zero_w = wire("man_not_zero_w", m);
    NBL_WIRE *infinitycondition_w = wire("infinitycondition_w", 0);
    NBL_WIRE *nancondition_w = wire("nancondition_w", 0);
    NBL_WIRE *exp_div_w = wire("exp_div_w", e);
    NBL_WIRE *preadjust_w = wire("preadjust_w", 0);
    NBL_WIRE *exp_ff2_w = wire("exp_ff2_w", e);
    NBL_WIRE *radicand_w = wire("radicand_w", m + 3);
    NBL_WIRE *roundbit_w = wire("roundbit_w", 0);
    NBL_WIRE *man_root_result_w = wire("man_root_result_w", m + 2);

    const int line = low ? c + 1 : m + 2;
    NBL_DFFE *sign_node_ff = reg("sign_node_ff", low ? c + 4 : m + 5);
    NBL_DFFE *exp_in_ff = reg("exp_in_ff", e);
    NBL_DFFE *man_in_ff = reg("man_in_ff", m);
    NBL_DFFE *zero_exp_ff = reg("zero_exp_ff", line);
    NBL_DFFE *exp_ff1 = reg("exp_ff1", e);
    NBL_DFFE *exp_result_ff = reg("exp_result_ff", e);
    NBL_DFFE *man_rounding_ff = reg("man_rounding_ff", m);
    NBL_DFFE *man_result_ff = reg("man_result_ff", m);

    (*bias)[e - 1] = 0;
    bias->range(e - 2, 0) =
        MLIB_UINTEGER(0, static_cast<unsigned>(e - 1)) - MLIB_UINTEGER(1, static_cast<unsigned>(e - 1));

    // The sign travels the whole way in one shift line.
    const int sign_width = low ? c + 4 : m + 5;
    sign_node_ff->d[0] = data[e + m];
    shift_line(sign_node_ff, sign_width);

    exp_in_ff->d = data.range(e + m - 1, m);
    man_in_ff->d = data.range(m - 1, 0);

    // Classification at stage 2. Operands that both make elements are made
    // one a statement, left first (a compiler evaluates a gate's operands in
    // an order of its own, and each element takes the next number).
    (*exp_not_zero_w)[0] = exp_in_ff->q[0];
    (*exp_all_one_w)[0] = exp_in_ff->q[0];
    for (int i = 1; i < e; ++i) {
        NBL_PORT &bit = exp_in_ff->q[i];
        (*exp_not_zero_w)[i] = bit | (*exp_not_zero_w)[i - 1];
        NBL_PORT &same_bit = exp_in_ff->q[i];
        (*exp_all_one_w)[i] = same_bit & (*exp_all_one_w)[i - 1];
    }
    NBL_DFFE *exp_not_zero_ff = reg("exp_not_zero_ff", 0);
    exp_not_zero_ff->d = (*exp_not_zero_w)[e - 1];
    NBL_DFFE *exp_all_one_ff = reg("exp_all_one_ff", 0);
    exp_all_one_ff->d = (*exp_all_one_w)[e - 1];
    (*man_not_zero_w)[0] = man_in_ff->q[0];
    for (int i = 1; i < m; ++i) {
        NBL_PORT &bit = man_in_ff->q[i];
        (*man_not_zero_w)[i] = bit | (*man_not_zero_w)[i - 1];
    }
    NBL_DFFE *man_not_zero_ff = reg("man_not_zero_ff", 0);
    man_not_zero_ff->d = (*man_not_zero_w)[m - 1];

    *infinitycondition_w = (!man_not_zero_ff->q) & exp_all_one_ff->q;
    // A negative operand with a non-zero exponent field, or a NaN.
    NBL_PORT &negative = sign_node_ff->q[1] & exp_not_zero_ff->q;
    *nancondition_w = negative | (exp_all_one_ff->q & man_not_zero_ff->q);

    // Exception lines from stage 3; an unused flag's line is one bit shorter.
    NBL_DFFE *nan_man_ff = reg("nan_man_ff", nan.is_used() ? line + 1 : line);
    nan_man_ff->d[0] = *nancondition_w;
    shift_line(nan_man_ff, nan.is_used() ? line + 1 : line);
    NBL_DFFE *infinity_ff = reg("infinity_ff", overflow.is_used() ? line + 1 : line);
    infinity_ff->d[0] = *infinitycondition_w & (!sign_node_ff->q[1]);
    shift_line(infinity_ff, overflow.is_used() ? line + 1 : line);
    zero_exp_ff->d[0] = exp_not_zero_ff->q;
    shift_line(zero_exp_ff, line);

    // floor((e + bias) / 2).
    TZL_LPM_ADD_SUB *exp_add = adder("exp_add", e + 1);
    exp_add->dataa[e] = 0;
    exp_add->dataa.range(e - 1, 0) = exp_in_ff->q;
    exp_add->datab[e] = 0;
    exp_add->datab.range(e - 1, 0) = *bias;
    *preadjust_w = exp_in_ff->q[0];
    (*exp_div_w)[e - 1] = exp_add->result[e];
    exp_div_w->range(e - 2, 0) = exp_add->result.range(e - 1, 1);
    exp_ff1->d = *exp_div_w;

    const int stages = low ? c + 1 : m + 2;
    std::vector<NBL_DFFE *> exp_ff2;
    for (int i = 0; i < stages; ++i) {
        NBL_DFFE *r = reg("exp_ff2" + tzl_int_to_string(i) + "c", e);
        if (i == 0)
            r->d = exp_ff1->q;
        else
            r->d = exp_ff2.back()->q;
        exp_ff2.push_back(r);
    }
    *exp_ff2_w = exp_ff2.back()->q;
    NBL_PORT &exp_kept = *exp_ff2_w & zero_exp_ff->q[x];
    NBL_PORT &exp_or_nan = exp_kept | nan_man_ff->q[x];
    exp_result_ff->d = exp_or_nan | infinity_ff->q[x];

    // The radicand: 01.m0 for an odd exponent field, 1.m00 for an even one.
    NBL_PORT &pre = *preadjust_w;
    NBL_PORT &man = man_in_ff->q;
    (*radicand_w)[0] = 0;
    (*radicand_w)[1] = man[0] & pre;
    NBL_PORT &odd_bits = man.range(m - 1, 1) & pre;
    NBL_PORT &even_source = man.range(m - 2, 0);
    NBL_PORT &even_bits = even_source & (!pre);
    radicand_w->range(m, 2) = odd_bits | even_bits;
    NBL_PORT &top_bit = man[m - 1];
    (*radicand_w)[m + 1] = pre | (top_bit & (!pre));
    (*radicand_w)[m + 2] = !pre;

    TZL_MRVFP_SQRT_BLOCK *block = new TZL_MRVFP_SQRT_BLOCK(this, "sqrt_block", 0);
    block->WIDTH_SQRT = m + 2;
    block->PIPELINE = p;
    block->rad = *radicand_w;
    block->clock = clock;
    block->aclr = aclr;
    block->clken = clk_en;
    *roundbit_w = block->root_result[0];
    *man_root_result_w = block->root_result;

    // Round to nearest: add the bit below the mantissa.
    TZL_LPM_ADD_SUB *rounding = adder("man_rounding_add", m);
    rounding->dataa = man_root_result_w->range(m, 1);
    rounding->datab.range(m - 1, 1) = 0;
    rounding->datab[0] = *roundbit_w;
    man_rounding_ff->d = rounding->result;
    NBL_PORT &man_kept = man_rounding_ff->q & zero_exp_ff->q[x];
    man_result_ff->d = man_kept | nan_man_ff->q[x];

    result[e + m] = sign_node_ff->q[sign_width - 1];
    result.range(e + m - 1, m) = exp_result_ff->q;
    result.range(m - 1, 0) = man_result_ff->q;

    if (zero.is_used()) {
        NBL_DFFE *zero_ff = reg("zero_ff", 0);
        zero_ff->d = !zero_exp_ff->q[x];
        zero = zero_ff->q;
    }
    if (nan.is_used())
        nan = nan_man_ff->q[x + 1];
    if (overflow.is_used())
        overflow = infinity_ff->q[x + 1];
}
