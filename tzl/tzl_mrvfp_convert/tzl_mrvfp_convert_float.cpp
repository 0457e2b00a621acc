// The floating-point to floating-point conversions that widen the fraction:
// single precision to a wider format (two cycles) and a wide format to
// double precision (three cycles). Denormal inputs become zeros, infinities
// raise overflow, NaNs become the quiet NaN of their sign and raise nan.
#include <string>

#include "less_c_string.h"
#include "mlib_integer.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_mrvfp_convert.h"
#include "tzl_mrvfp_convert_shape.h"

namespace {

MLIB_UINTEGER constant(unsigned long long value, int width)
{
    MLIB_UINTEGER made(0, static_cast<unsigned>(width));
    made = static_cast<unsigned>(value);
    return made;
}

MLIB_UINTEGER all_ones(int width)
{
    MLIB_UINTEGER ones(0, static_cast<unsigned>(width));
    ones -= 1u;
    return ones;
}

}  // namespace

bool TZL_MRVFP_CONVERT::float2float_built()
{
    const int f2f = tzl_mrvfp_convert_float_case(WIDTH_EXP_INPUT.get_value(true), WIDTH_MAN_INPUT.get_value(true),
                                                 WIDTH_EXP_OUTPUT.get_value(true), WIDTH_MAN_OUTPUT.get_value(true));
    return f2f == 1 || f2f == 5;
}

void TZL_MRVFP_CONVERT::float2float_operation()
{
    const int ei = WIDTH_EXP_INPUT.get_value(true);
    const int mi = WIDTH_MAN_INPUT.get_value(true);
    const int eo = WIDTH_EXP_OUTPUT.get_value(true);
    const int mo = WIDTH_MAN_OUTPUT.get_value(true);
    const int r = WIDTH_RESULT.get_value(true);
    const int f2f = tzl_mrvfp_convert_float_case(ei, mi, eo, mo);
    const bool widen_single = f2f == 1;

    auto reg = [&](const std::string &name, int width) {
        NBL_DFFE *made = new NBL_DFFE(this, width);
        made->set_dffe_instance_name(name);
        made->clk = clock;
        made->ena = clk_en;
        made->clrn = !aclr;
        return made;
    };
    auto wire = [&](const std::string &name, int width) { return new NBL_WIRE(this, name, width); };
    // OR (or AND) chain of bus into chain, one gate per bit.
    auto or_chain = [](NBL_WIRE *bus, NBL_WIRE *chain, int width) {
        (*chain)[0] = (*bus)[0];
        for (int i = 1; i < width; ++i)
            (*chain)[i] = (*chain)[i - 1] | (*bus)[i];
    };

    // Input fields.
    NBL_WIRE *sign_input = wire("sign_input", 0);
    NBL_WIRE *exponent_input = wire("exponent_input", ei);
    NBL_WIRE *mantissa_input = wire("mantissa_input", mi);
    *sign_input = dataa[ei + mi];
    *exponent_input = dataa.range(ei + mi - 1, mi);
    *mantissa_input = dataa.range(mi - 1, 0);

    // Classification: exponent not zero (x), exponent all ones (y),
    // fraction not zero (z).
    NBL_WIRE *exp_or = wire("exp_or", ei);
    NBL_WIRE *exp_and = wire("exp_and", ei);
    NBL_WIRE *exp_bus = wire("exp_bus", ei);
    *exp_bus = *exponent_input;
    (*exp_or)[0] = (*exp_bus)[0];
    (*exp_and)[0] = (*exp_bus)[0];
    for (int i = 1; i < ei; ++i) {
        (*exp_or)[i] = (*exp_or)[i - 1] | (*exp_bus)[i];
        (*exp_and)[i] = (*exp_and)[i - 1] & (*exp_bus)[i];
    }
    NBL_WIRE *exp_or_w = wire("exp_or_w", 0);
    NBL_WIRE *exp_and_w = wire("exp_and_w", 0);
    *exp_or_w = (*exp_or)[ei - 1];
    *exp_and_w = (*exp_and)[ei - 1];
    NBL_PORT *x = nullptr, *y = nullptr, *z = nullptr;
    if (widen_single) {
        NBL_DFFE *exp_or_reg = reg("exp_or_reg", 0);
        exp_or_reg->d = *exp_or_w;
        NBL_DFFE *exp_and_reg = reg("exp_and_reg", 0);
        exp_and_reg->d = *exp_and_w;
        NBL_WIRE *man_or = wire("man_or", mi);
        NBL_WIRE *man_bus = wire("man_bus", mi);
        *man_bus = *mantissa_input;
        or_chain(man_bus, man_or, mi);
        NBL_WIRE *man_or_w = wire("man_or_w", 0);
        *man_or_w = (*man_or)[mi - 1];
        NBL_DFFE *man_or_reg = reg("man_or_reg", 0);
        man_or_reg->d = *man_or_w;
        x = &exp_or_reg->q;
        y = &exp_and_reg->q;
        z = &man_or_reg->q;
    } else {
        const int h = mi / 2;
        NBL_WIRE *man_or1 = wire("man_or1", h);
        NBL_WIRE *man_bus1 = wire("man_bus1", h);
        *man_bus1 = mantissa_input->range(h - 1, 0);
        or_chain(man_bus1, man_or1, h);
        NBL_WIRE *man_or1_w = wire("man_or1_w", 0);
        *man_or1_w = (*man_or1)[h - 1];
        NBL_WIRE *man_or2 = wire("man_or2", mi - h);
        NBL_WIRE *man_bus2 = wire("man_bus2", mi - h);
        *man_bus2 = mantissa_input->range(mi - 1, h);
        or_chain(man_bus2, man_or2, mi - h);
        NBL_WIRE *man_or2_w = wire("man_or2_w", 0);
        *man_or2_w = (*man_or2)[mi - h - 1];
        NBL_DFFE *exp_or_reg1 = reg("exp_or_reg1", 0);
        exp_or_reg1->d = *exp_or_w;
        NBL_DFFE *exp_and_reg1 = reg("exp_and_reg1", 0);
        exp_and_reg1->d = *exp_and_w;
        NBL_DFFE *man_or1_reg1 = reg("man_or1_reg1", 0);
        man_or1_reg1->d = *man_or1_w;
        NBL_DFFE *man_or2_reg1 = reg("man_or2_reg1", 0);
        man_or2_reg1->d = *man_or2_w;
        NBL_WIRE *man_or_w = wire("man_or_w", 0);
        *man_or_w = man_or1_reg1->q | man_or2_reg1->q;
        NBL_DFFE *exp_or_reg2 = reg("exp_or_reg2", 0);
        exp_or_reg2->d = exp_or_reg1->q;
        NBL_DFFE *exp_and_reg2 = reg("exp_and_reg2", 0);
        exp_and_reg2->d = exp_and_reg1->q;
        NBL_DFFE *man_or_reg2 = reg("man_or_reg2", 0);
        man_or_reg2->d = *man_or_w;
        x = &exp_or_reg2->q;
        y = &exp_and_reg2->q;
        z = &man_or_reg2->q;
    }

    // Input classes.
    NBL_WIRE *denormal_input_w = wire("denormal_input_w", 0);
    NBL_WIRE *zero_input_w = wire("zero_input_w", 0);
    NBL_WIRE *infinity_input_w = wire("infinity_input_w", 0);
    NBL_WIRE *nan_input_w = wire("nan_input_w", 0);
    *denormal_input_w = (!*x) & *z;
    *zero_input_w = (!*x) & (!*z);
    *infinity_input_w = *y & (!*z);
    *nan_input_w = *y & *z;

    NBL_DFFE *sign_reg1 = reg("sign_reg1", 0);
    sign_reg1->d = *sign_input;
    NBL_DFFE *sign_reg2 = nullptr;
    if (!widen_single) {
        sign_reg2 = reg("sign_reg2", 0);
        sign_reg2->d = sign_reg1->q;
    }

    // The converted value without its sign, and the exponent checks of the
    // wide input.
    const int ex = widen_single ? eo : 11;
    const int mx = widen_single ? 23 : 52;
    NBL_WIRE *dp_int_w = nullptr;
    NBL_WIRE *exp_com_nor_w = nullptr;
    NBL_WIRE *infinity_compare_w = nullptr;
    NBL_DFFE *exponent_dp_sign_reg = nullptr;
    if (widen_single) {
        NBL_WIRE *bias_adjust_a = wire("bias_adjust_a", eo);
        NBL_WIRE *bias_adjust_b = wire("bias_adjust_b", eo);
        NBL_WIRE *exp_zero_padding_w = wire("exp_zero_padding_w", eo - 8);
        *exp_zero_padding_w = constant(0, eo - 8);
        bias_adjust_a->range(eo - 1, 8) = *exp_zero_padding_w;
        bias_adjust_a->range(7, 0) = *exponent_input;
        *bias_adjust_b = constant((1ULL << (eo - 1)) - 128, eo);
        TZL_LPM_ADD_SUB *adder = new TZL_LPM_ADD_SUB(this, "bias_adjust_adder", 0);
        adder->LPM_WIDTH = eo;
        adder->LPM_DIRECTION = "ADD";
        adder->ONE_INPUT_IS_CONSTANT = "YES";
        adder->dataa = *bias_adjust_a;
        adder->datab = *bias_adjust_b;
        NBL_DFFE *adder_reg = reg("bias_adjust_adder_reg", eo);
        adder_reg->d = adder->result;
        NBL_WIRE *exponent_dp_w = wire("exponent_dp_w", eo);
        *exponent_dp_w = adder_reg->q;
        NBL_DFFE *mantissa_input_reg = reg("mantissa_input_reg", 23);
        mantissa_input_reg->d = *mantissa_input;
        NBL_WIRE *mantissa_dp_w = wire("mantissa_dp_w", 23);
        *mantissa_dp_w = mantissa_input_reg->q;
        dp_int_w = wire("dp_int_w", eo + 23);
        dp_int_w->range(eo + 22, 23) = *exponent_dp_w;
        dp_int_w->range(22, 0) = *mantissa_dp_w;
    } else {
        NBL_WIRE *bias_adjust_result = nullptr;
        NBL_DFFE *subtractor_reg = nullptr;
        if (ei > 11) {
            bias_adjust_result = wire("bias_adjust_result", ei + 2);
            NBL_WIRE *bias_adjust_a = wire("bias_adjust_a", ei + 2);
            NBL_WIRE *bias_adjust_b = wire("bias_adjust_b", ei + 2);
            bias_adjust_a->range(ei + 1, ei) = 0;
            bias_adjust_a->range(ei - 1, 0) = *exponent_input;
            *bias_adjust_b = constant((1ULL << (ei - 1)) - 1024, ei + 2);
            TZL_LPM_ADD_SUB *subtractor = new TZL_LPM_ADD_SUB(this, "bias_adjust_subtractor", 0);
            subtractor->LPM_WIDTH = ei + 2;
            subtractor->LPM_DIRECTION = "SUB";
            subtractor->LPM_REPRESENTATION = "SIGNED";
            subtractor->ONE_INPUT_IS_CONSTANT = "YES";
            subtractor->dataa = *bias_adjust_a;
            subtractor->datab = *bias_adjust_b;
            *bias_adjust_result = subtractor->result;
            subtractor_reg = reg("bias_adjust_subtractor_reg", ei + 2);
        } else {
            // The exponent passes unchanged, its sign bit 0.
            bias_adjust_result = wire("bias_adjust_result", ei + 1);
            bias_adjust_result->range(ei, ei) = 0;
            bias_adjust_result->range(ei - 1, 0) = *exponent_input;
            subtractor_reg = reg("bias_adjust_subtractor_reg", ei + 1);
        }
        subtractor_reg->d = *bias_adjust_result;
        NBL_WIRE *exponent_dp_w = wire("exponent_dp_w", ei);
        *exponent_dp_w = subtractor_reg->q.range(ei - 1, 0);
        NBL_DFFE *exponent_dp_reg = reg("exponent_dp_reg", ei);
        exponent_dp_reg->d = *exponent_dp_w;
        NBL_WIRE *exponent_dp_sign_w = wire("exponent_dp_sign_w", 0);
        *exponent_dp_sign_w = subtractor_reg->q[ei];
        exponent_dp_sign_reg = reg("exponent_dp_sign_reg", 0);
        exponent_dp_sign_reg->d = *exponent_dp_sign_w;
        NBL_WIRE *mantissa_dp_w = wire("mantissa_dp_w", 52);
        NBL_WIRE *man_zero_padding_w = wire("man_zero_padding_w", 52 - mi);
        *man_zero_padding_w = constant(0, 52 - mi);
        mantissa_dp_w->range(51, 52 - mi) = *mantissa_input;
        mantissa_dp_w->range(51 - mi, 0) = *man_zero_padding_w;
        NBL_DFFE *mantissa_dp_reg1 = reg("mantissa_dp_reg1", 52);
        mantissa_dp_reg1->d = *mantissa_dp_w;
        NBL_DFFE *mantissa_dp_reg2 = reg("mantissa_dp_reg2", 52);
        mantissa_dp_reg2->d = mantissa_dp_reg1->q;
        dp_int_w = wire("dp_int_w", 63);
        dp_int_w->range(62, 52) = exponent_dp_reg->q.range(10, 0);
        dp_int_w->range(51, 0) = mantissa_dp_reg2->q;

        // Past the largest finite double exponent: infinity.
        NBL_WIRE *exponent_comparator_w = wire("exponent_comparator_w", ei);
        *exponent_comparator_w = exponent_dp_reg->q;
        NBL_WIRE *infinity_less_1_value_w = wire("infinity_less_1_value_w", ei);
        *infinity_less_1_value_w = constant(2046, ei);
        TZL_LPM_COMPARE *compare = new TZL_LPM_COMPARE(this, "infinity_compare", 0);
        compare->LPM_REPRESENTATION = "UNSIGNED";
        compare->LPM_WIDTH = ei;
        compare->dataa = *exponent_comparator_w;
        compare->datab = *infinity_less_1_value_w;
        infinity_compare_w = wire("infinity_compare_w", 0);
        *infinity_compare_w = compare->agb & (!exponent_dp_sign_reg->q);
        // A re-biased exponent of zero: zero.
        NBL_WIRE *exp_com_or = wire("exp_com_or", ei);
        NBL_WIRE *exp_com_bus = wire("exp_com_bus", ei);
        *exp_com_bus = *exponent_comparator_w;
        or_chain(exp_com_bus, exp_com_or, ei);
        exp_com_nor_w = wire("exp_com_nor_w", 0);
        *exp_com_nor_w = !(*exp_com_or)[ei - 1];
    }

    // Exception values, without the sign.
    NBL_WIRE *exp_exc_zeros_w = wire("exp_exc_zeros_w", ex);
    *exp_exc_zeros_w = constant(0, ex);
    NBL_WIRE *exp_exc_ones_w = wire("exp_exc_ones_w", ex);
    *exp_exc_ones_w = all_ones(ex);
    NBL_WIRE *man_exc_zeros_w = wire("man_exc_zeros_w", mx);
    *man_exc_zeros_w = constant(0, mx);
    NBL_WIRE *man_exc_nan_zeros_w = wire("man_exc_nan_zeros_w", mx - 1);
    *man_exc_nan_zeros_w = constant(0, mx - 1);
    NBL_WIRE *zero_value_w = wire("zero_value_w", ex + mx);
    zero_value_w->range(ex + mx - 1, mx) = *exp_exc_zeros_w;
    zero_value_w->range(mx - 1, 0) = *man_exc_zeros_w;
    NBL_WIRE *infinity_value_w = wire("infinity_value_w", ex + mx);
    infinity_value_w->range(ex + mx - 1, mx) = *exp_exc_ones_w;
    infinity_value_w->range(mx - 1, 0) = *man_exc_zeros_w;
    NBL_WIRE *nan_value_w = wire("nan_value_w", ex + mx);
    nan_value_w->range(ex + mx - 1, mx) = *exp_exc_ones_w;
    (*nan_value_w)[mx - 1] = 1;
    nan_value_w->range(mx - 2, 0) = *man_exc_nan_zeros_w;

    // Selectors and the selection chain; NaN has the last word.
    NBL_WIRE *zero_selector_w = wire("zero_selector_w", 0);
    NBL_WIRE *infinity_selector_w = wire("infinity_selector_w", 0);
    NBL_WIRE *nan_selector_w = wire("nan_selector_w", 0);
    NBL_WIRE *underflow_w = nullptr;
    NBL_WIRE *zero_result_w = nullptr, *infinity_result_w = nullptr, *nan_result_w = nullptr;
    if (widen_single) {
        *zero_selector_w = *denormal_input_w | *zero_input_w;
        *infinity_selector_w = *infinity_input_w;
        *nan_selector_w = *nan_input_w;
        zero_result_w = wire("zero_result_w", ex + mx);
        infinity_result_w = wire("infinity_result_w", ex + mx);
        nan_result_w = wire("nan_result_w", ex + mx);
        *zero_result_w = (*zero_selector_w & *zero_value_w) | ((!*zero_selector_w) & *dp_int_w);
        *infinity_result_w =
            (*infinity_selector_w & *infinity_value_w) | ((!*infinity_selector_w) & *zero_result_w);
        *nan_result_w = (*nan_selector_w & *nan_value_w) | ((!*nan_selector_w) & *infinity_result_w);
    } else {
        underflow_w = wire("underflow_w", 0);
        if (ei > 11) {
            *zero_selector_w = ((*denormal_input_w | *zero_input_w) | *exp_com_nor_w) | exponent_dp_sign_reg->q;
            *underflow_w = (*exp_com_nor_w | exponent_dp_sign_reg->q) & (!(*denormal_input_w | *zero_input_w));
        } else {
            *zero_selector_w = (*denormal_input_w | *zero_input_w) | *exp_com_nor_w;
            *underflow_w = 0;
        }
        *infinity_selector_w = *infinity_input_w | *infinity_compare_w;
        *nan_selector_w = *nan_input_w;
        zero_result_w = wire("zero_result_w", ex + mx);
        infinity_result_w = wire("infinity_result_w", ex + mx);
        nan_result_w = wire("nan_result_w", ex + mx);
        *infinity_result_w = (*infinity_selector_w & *infinity_value_w) | ((!*infinity_selector_w) & *dp_int_w);
        *zero_result_w = (*zero_selector_w & *zero_value_w) | ((!*zero_selector_w) & *infinity_result_w);
        *nan_result_w = (*nan_selector_w & *nan_value_w) | ((!*nan_selector_w) & *zero_result_w);
    }

    // Result: the sign above the selected word, the last register stage.
    if (widen_single) {
        const int top = r - mo + 23;
        NBL_WIRE *dp_result_w = wire("dp_result_w", top);
        (*dp_result_w)[top - 1] = sign_reg1->q;
        dp_result_w->range(top - 2, 0) = *nan_result_w;
        NBL_DFFE *dp_result_reg = reg("dp_result_reg", top);
        dp_result_reg->d = *dp_result_w;
        MLIB_UINTEGER padding = constant(0, mo - 23);
        NBL_WIRE *man_zero_padding_w = wire("man_zero_padding_w", mo - 23);
        *man_zero_padding_w = padding;
        result.range(r - 1, mo - 23) = dp_result_reg->q;
        result.range(mo - 24, 0) = padding;
    } else {
        NBL_WIRE *dp_result_w = wire("dp_result_w", 64);
        (*dp_result_w)[63] = sign_reg2->q;
        dp_result_w->range(62, 0) = *nan_result_w;
        NBL_DFFE *dp_result_reg = reg("dp_result_reg", 64);
        dp_result_reg->d = *dp_result_w;
        result = dp_result_reg->q;
    }

    // Flags, each only where its port is used.
    if (overflow.is_used()) {
        NBL_DFFE *overflow_reg = reg("overflow_reg", 0);
        overflow_reg->d = *infinity_selector_w;
        if (widen_single) {
            overflow = overflow_reg->q;
        } else {
            NBL_DFFE *nan_reg2 = reg("nan_reg2", 0);
            nan_reg2->d = *nan_selector_w;
            overflow = overflow_reg->q & (!nan_reg2->q);
        }
    }
    if (underflow.is_used()) {
        if (widen_single) {
            underflow = 0;
        } else {
            NBL_DFFE *underflow_reg = reg("underflow_reg", 0);
            underflow_reg->d = *underflow_w;
            underflow = underflow_reg->q;
        }
    }
    if (nan.is_used()) {
        NBL_DFFE *nan_reg = reg("nan_reg", 0);
        nan_reg->d = *nan_selector_w;
        nan = nan_reg->q;
    }
}
