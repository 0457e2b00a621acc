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

// Holds a number in a width-bit word, so that a constant can drive a wire or adder input of
// exactly that width. Widths here are differences such as eo - 8 or mo - 23, and the branches that
// compute them presume a difference of at least 1.
MLIB_UINTEGER constant(unsigned long long value, int width)
{
    MLIB_UINTEGER made(0, static_cast<unsigned>(width));
    made = static_cast<unsigned>(value);
    return made;
}

// Subtracting 1 from a zero of the given width wraps to a word of ones, for example 255 for width
// 8. The number needs no shift, so the width of the exponent sets no limit through a host integer
// type.
MLIB_UINTEGER all_ones(int width)
{
    MLIB_UINTEGER ones(0, static_cast<unsigned>(width));
    ones -= 1u;
    return ones;
}

}  // namespace

// A case number of 0 means that the four widths match none of the built netlists.
// float2float_operation() has no branch for 0, and such a shape would run into the
// double-precision branch, so this answer has to be known before that method is called.
bool TZL_MRVFP_CONVERT::float2float_built()
{
    const int f2f = tzl_mrvfp_convert_float_case(WIDTH_EXP_INPUT.get_value(true), WIDTH_MAN_INPUT.get_value(true),
                                                 WIDTH_EXP_OUTPUT.get_value(true), WIDTH_MAN_OUTPUT.get_value(true));
    return f2f != 0;
}

// Builds the netlist in stages: split the word, classify it, convert the magnitude, replace it by
// an exception value where a selector is set, then add the sign and the flags. The sign, the
// classes and the converted value must pass the same number of registers before they meet. That is
// one for case 1 and two for the others, with the result register as the last stage, so a register
// added to one path needs a partner in the others.
void TZL_MRVFP_CONVERT::float2float_operation()
{
    const int ei = WIDTH_EXP_INPUT.get_value(true);
    const int mi = WIDTH_MAN_INPUT.get_value(true);
    const int eo = WIDTH_EXP_OUTPUT.get_value(true);
    const int mo = WIDTH_MAN_OUTPUT.get_value(true);
    const int r = WIDTH_RESULT.get_value(true);
    const int f2f = tzl_mrvfp_convert_float_case(ei, mi, eo, mo);
    // Case 1 widens single precision. Cases 2 and 4 round to single precision, and case 3 rounds
    // the fraction of a format with an 11-bit exponent while keeping or widening that exponent.
    // The remaining case goes to double precision with a longer fraction and has no flag of its
    // own here: it is what the final else branches handle.
    const bool widen_single = f2f == 1;
    const bool narrow = f2f >= 2 && f2f <= 4;
    const bool to_single = f2f == 2 || f2f == 4;

    auto reg = [this](const std::string &name, int width) { return pipeline_register(name, width); };
    auto wire = [this](const std::string &name, int width) { return named_wire(name, width); };

    // Input fields.
    NBL_WIRE *sign_input = wire("sign_input", 0);
    NBL_WIRE *exponent_input = wire("exponent_input", ei);
    NBL_WIRE *mantissa_input = wire("mantissa_input", mi);
    *sign_input = dataa[ei + mi];
    *exponent_input = dataa.range(ei + mi - 1, mi);
    *mantissa_input = dataa.range(mi - 1, 0);

    // Classification: exponent not zero (x), exponent all ones (y),
    // fraction not zero (z).
    NBL_WIRE *exp_or_w = nullptr, *exp_and_w = nullptr;
    exponent_reductions(*exponent_input, ei, exp_or_w, exp_and_w);
    NBL_PORT *x = nullptr, *y = nullptr, *z = nullptr;
    // Case 1 has one register before the selection, so the whole fraction OR is formed in the
    // first cycle. The other cases have two, which lets the OR be split over both cycles.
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
        NBL_WIRE *man_or1 = nullptr, *man_or2 = nullptr, *man_or1_w = nullptr, *man_or2_w = nullptr;
        // With from_top false the two OR results are the top bits of their chains. Each half is
        // registered on its own and the two are joined in the second cycle, which shortens the
        // longest gate chain between registers.
        fraction_halves(*mantissa_input, mi, false, man_or1, man_or2, man_or1_w, man_or2_w);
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
        // The exponent classes take a second register only to arrive together with the fraction's
        // OR. Without it the classes would combine the exponent of one operand with the fraction
        // of the previous one.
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
    NBL_WIRE *denormal_input_w = nullptr, *zero_input_w = nullptr, *infinity_input_w = nullptr;
    NBL_WIRE *nan_input_w = nullptr;
    // x, y and z come from the last classification register, so the four class wires are valid in
    // the same cycle as the converted value that they may replace.
    input_classes(*x, *y, *z, denormal_input_w, zero_input_w, infinity_input_w, nan_input_w);

    NBL_DFFE *sign_reg1 = reg("sign_reg1", 0);
    sign_reg1->d = *sign_input;
    NBL_DFFE *sign_reg2 = nullptr, *sign_reg3 = nullptr;
    // The sign skips the arithmetic and is only delayed. In the three-cycle cases it takes two
    // registers here and the third in the result register.
    if (!widen_single) {
        sign_reg2 = reg("sign_reg2", 0);
        sign_reg2->d = sign_reg1->q;
    }
    // Case 3 registers the magnitude without the sign and joins the sign behind that register, so
    // the sign needs its third delay here.
    if (f2f == 3) {
        sign_reg3 = reg("sign_reg3", 0);
        sign_reg3->d = sign_reg2->q;
    }

    // The converted value without its sign, and the exponent checks of the
    // wide input.
    const int ex = widen_single || f2f == 3 ? eo : to_single ? 8 : 11;
    // For case 1 only the 23 input fraction bits go through the selection. The mo - 23 zeros below
    // them are the same for each result, exception values included, and are appended after the
    // result register.
    const int mx = widen_single || to_single ? 23 : f2f == 3 ? mo : 52;
    NBL_WIRE *converted = nullptr;  // dp_int_w or sp_int_w
    // Case 3 with an 11-bit exponent: a fraction rounded up at the largest
    // exponent reaches the all-ones exponent.
    NBL_WIRE *round_overflow_w = nullptr;
    // These three stay null in cases 1 and 3, whose exponent range does not shrink. Only the
    // single- and double-precision branches of the selection and of the underflow flag read them.
    NBL_WIRE *exp_com_nor_w = nullptr;
    NBL_WIRE *infinity_compare_w = nullptr;
    NBL_DFFE *exponent_dp_sign_reg = nullptr;
    if (narrow) {
        narrowed_value(f2f, *exponent_input, *mantissa_input, *denormal_input_w, *zero_input_w, converted,
                       exp_com_nor_w, infinity_compare_w, exponent_dp_sign_reg, round_overflow_w);
    } else if (widen_single) {
        // Both biases are half the exponent range minus 1, so the exponent grows by their
        // difference, 2^(eo-1) - 128. For eo = 11 that is 1023 - 127 = 896: an input exponent of
        // 127 becomes 1023. The largest field, 255, becomes 1151 and still fits in 11 bits, so the
        // sum cannot wrap.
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
        // The fraction needs no arithmetic, but it waits one cycle so that it meets the registered
        // exponent sum of the same operand.
        NBL_DFFE *mantissa_input_reg = reg("mantissa_input_reg", 23);
        mantissa_input_reg->d = *mantissa_input;
        NBL_WIRE *mantissa_dp_w = wire("mantissa_dp_w", 23);
        *mantissa_dp_w = mantissa_input_reg->q;
        converted = wire("dp_int_w", eo + 23);
        converted->range(eo + 22, 23) = *exponent_dp_w;
        converted->range(22, 0) = *mantissa_dp_w;
    } else {
        NBL_WIRE *bias_adjust_result = nullptr;
        NBL_DFFE *subtractor_reg = nullptr;
        if (ei > 11) {
            // Two extra bits hold the signed difference. For ei = 15 the constant is 16383 - 1023
            // = 15360: exponent 16383 gives 1023, while 15000 gives -360, which sets bits 15 and
            // 16. Bit ei therefore tells a negative result apart, as the largest positive one,
            // 32767 - 15360 = 17407, leaves it 0.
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
            // An 11-bit exponent already has the double-precision bias. The constant 0 above it
            // keeps bit ei as the sign position, so the code below reads both shapes in the same
            // way.
            bias_adjust_result->range(ei, ei) = 0;
            bias_adjust_result->range(ei - 1, 0) = *exponent_input;
            subtractor_reg = reg("bias_adjust_subtractor_reg", ei + 1);
        }
        subtractor_reg->d = *bias_adjust_result;
        NBL_WIRE *exponent_dp_w = wire("exponent_dp_w", ei);
        *exponent_dp_w = subtractor_reg->q.range(ei - 1, 0);
        // The second register brings the exponent, its sign and the fraction to the cycle of the
        // classification results. The range checks below read these registered copies, not the
        // first stage.
        NBL_DFFE *exponent_dp_reg = reg("exponent_dp_reg", ei);
        exponent_dp_reg->d = *exponent_dp_w;
        NBL_WIRE *exponent_dp_sign_w = wire("exponent_dp_sign_w", 0);
        *exponent_dp_sign_w = subtractor_reg->q[ei];
        exponent_dp_sign_reg = reg("exponent_dp_sign_reg", 0);
        exponent_dp_sign_reg->d = *exponent_dp_sign_w;
        NBL_WIRE *mantissa_dp_w = wire("mantissa_dp_w", 52);
        NBL_WIRE *man_zero_padding_w = wire("man_zero_padding_w", 52 - mi);
        *man_zero_padding_w = constant(0, 52 - mi);
        // The fraction is aligned to the top, because its first bit has the same weight in both
        // formats. With mi = 40 it fills bits 51 to 12 and zeros fill 11 to 0. The padding wire
        // needs mi below 52, and no bit is dropped, so nothing is rounded.
        mantissa_dp_w->range(51, 52 - mi) = *mantissa_input;
        mantissa_dp_w->range(51 - mi, 0) = *man_zero_padding_w;
        NBL_DFFE *mantissa_dp_reg1 = reg("mantissa_dp_reg1", 52);
        mantissa_dp_reg1->d = *mantissa_dp_w;
        NBL_DFFE *mantissa_dp_reg2 = reg("mantissa_dp_reg2", 52);
        mantissa_dp_reg2->d = mantissa_dp_reg1->q;
        converted = wire("dp_int_w", 63);
        // Only the low 11 bits of the re-biased exponent are kept. Where the full value does not
        // fit, being negative or above 2046, the selection replaces this word, so the cut bits do
        // not reach the result.
        converted->range(62, 52) = exponent_dp_reg->q.range(10, 0);
        converted->range(51, 0) = mantissa_dp_reg2->q;

        // Past the largest finite double exponent: infinity.
        NBL_WIRE *exponent_comparator_w = wire("exponent_comparator_w", ei);
        *exponent_comparator_w = exponent_dp_reg->q;
        NBL_WIRE *infinity_less_1_value_w = wire("infinity_less_1_value_w", ei);
        *infinity_less_1_value_w = constant(2046, ei);
        // The comparison is strict: 2046 is still finite and 2047 or more becomes infinity. It
        // sees the ei-bit field as unsigned, so a negative difference looks large (-360 in 15 bits
        // reads as 32408). The sign bit must mask it, or a tiny value would turn into infinity.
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
        // The top bit of the chain is the OR of the whole field, and its inverse marks an exponent
        // of exactly zero. Negative exponents are not caught here and are recognised by the sign
        // register.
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
    // One bit shorter than the fraction, since the top fraction bit of the NaN value is set to 1
    // on its own. A fraction of zeros with an all-ones exponent would read as infinity.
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
    // In case 1 the selectors come straight from the input classes, and no range check can set a
    // second one. At most one is on, so the order of the three stages does not change the result.
    if (widen_single) {
        *zero_selector_w = *denormal_input_w | *zero_input_w;
        *infinity_selector_w = *infinity_input_w;
        *nan_selector_w = *nan_input_w;
        zero_result_w = wire("zero_result_w", ex + mx);
        infinity_result_w = wire("infinity_result_w", ex + mx);
        nan_result_w = wire("nan_result_w", ex + mx);
        // Operands that both make gates are made one a statement, left
        // first: a compiler evaluates a gate's operands in an order of its
        // own, and every new gate takes the next wire number.
        NBL_PORT &zero_picked = *zero_selector_w & *zero_value_w;
        *zero_result_w = zero_picked | ((!*zero_selector_w) & *converted);
        NBL_PORT &infinity_picked = *infinity_selector_w & *infinity_value_w;
        *infinity_result_w = infinity_picked | ((!*infinity_selector_w) & *zero_result_w);
        NBL_PORT &nan_picked = *nan_selector_w & *nan_value_w;
        *nan_result_w = nan_picked | ((!*nan_selector_w) & *infinity_result_w);
    } else if (f2f == 3) {
        *infinity_selector_w = *infinity_input_w;
        *zero_selector_w = *denormal_input_w | *zero_input_w;
        *nan_selector_w = *nan_input_w;
    } else if (to_single) {
        *infinity_selector_w = *infinity_input_w | *infinity_compare_w;
        *zero_selector_w = ((*denormal_input_w | *zero_input_w) | *exp_com_nor_w) | exponent_dp_sign_reg->q;
        *nan_selector_w = *nan_input_w;
    } else {
        underflow_w = wire("underflow_w", 0);
        // With ei above 11 a normal input can fall below the double range, by a re-biased exponent
        // that is zero or negative. With 11 bits the exponent is unchanged, so zero means that the
        // input was zero or denormal, and underflow stays 0. Denormal and zero inputs do not raise
        // underflow for either width.
        if (ei > 11) {
            *zero_selector_w = ((*denormal_input_w | *zero_input_w) | *exp_com_nor_w) | exponent_dp_sign_reg->q;
            NBL_PORT &too_small = *exp_com_nor_w | exponent_dp_sign_reg->q;
            *underflow_w = too_small & (!(*denormal_input_w | *zero_input_w));
        } else {
            *zero_selector_w = (*denormal_input_w | *zero_input_w) | *exp_com_nor_w;
            *underflow_w = 0;
        }
        *infinity_selector_w = *infinity_input_w | *infinity_compare_w;
        *nan_selector_w = *nan_input_w;
    }
    // NaN must come after infinity here. A NaN has an all-ones exponent, which also passes the
    // range check: for an 11-bit input going to double precision, 2047 is above 2046, so the
    // infinity selector is on for a NaN as well.
    if (!widen_single) {
        zero_result_w = wire("zero_result_w", ex + mx);
        infinity_result_w = wire("infinity_result_w", ex + mx);
        nan_result_w = wire("nan_result_w", ex + mx);
        NBL_PORT &infinity_picked = *infinity_selector_w & *infinity_value_w;
        *infinity_result_w = infinity_picked | ((!*infinity_selector_w) & *converted);
        NBL_PORT &zero_picked = *zero_selector_w & *zero_value_w;
        *zero_result_w = zero_picked | ((!*zero_selector_w) & *infinity_result_w);
        NBL_PORT &nan_picked = *nan_selector_w & *nan_value_w;
        *nan_result_w = nan_picked | ((!*nan_selector_w) & *zero_result_w);
    }

    // Result: the sign above the selected word, the last register stage.
    if (widen_single) {
        // With r = eo + mo + 1 this is eo + 24: the sign, the exponent and 23 fraction bits. For
        // eo = 11 and mo = 52, r is 64 and top is 35, and the result gets these 35 bits in 63 to
        // 29 and zeros in 28 to 0. Only the changing bits are registered.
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
    } else if (to_single) {
        NBL_WIRE *sp_result_w = wire("sp_result_w", 32);
        (*sp_result_w)[31] = sign_reg2->q;
        sp_result_w->range(30, 0) = *nan_result_w;
        NBL_DFFE *sp_result_reg = reg("sp_result_reg", 32);
        sp_result_reg->d = *sp_result_w;
        result = sp_result_reg->q;
    } else if (f2f == 3) {
        // The register holds the magnitude only. The sign comes from sign_reg3, which is at the
        // same stage, and is joined combinationally behind both registers.
        NBL_DFFE *sp_result_reg = reg("sp_result_reg", eo + mo);
        sp_result_reg->d = *nan_result_w;
        NBL_WIRE *sp_result_w = wire("sp_result_w", eo + mo + 1);
        (*sp_result_w)[eo + mo] = sign_reg3->q;
        sp_result_w->range(eo + mo - 1, 0) = sp_result_reg->q;
        result = *sp_result_w;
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
        // A fraction that rounds up at the largest exponent already gives infinity's pattern, an
        // all-ones exponent over a zero fraction. The value needs no replacement, but the infinity
        // selector does not see this case, so the flag has to be told separately.
        if (round_overflow_w)
            overflow_reg->d = *infinity_selector_w | *round_overflow_w;
        else
            overflow_reg->d = *infinity_selector_w;
        if (widen_single) {
            overflow = overflow_reg->q;
        } else {
            // A NaN input can set the infinity selector or the rounding overflow through its
            // all-ones exponent. Registering the NaN selector beside overflow_reg and masking with
            // it keeps overflow low for NaNs. Case 1 needs no mask, as its infinity selector is
            // the input class alone.
            NBL_DFFE *nan_reg2 = reg("nan_reg2", 0);
            nan_reg2->d = *nan_selector_w;
            overflow = overflow_reg->q & (!nan_reg2->q);
        }
    }
    if (underflow.is_used()) {
        // In these cases the output exponent is at least as wide as the input's, so no normal
        // input becomes too small. Denormal inputs turn into zeros without raising the flag.
        if (widen_single || f2f == 3) {
            underflow = 0;
        } else {
            // For single precision the wire is made only when the port is used. The
            // double-precision branch has already made its own during the selection, so only the
            // register remains to be added for it.
            if (to_single) {
                underflow_w = wire("underflow_w", 0);
                NBL_PORT &too_small = *exp_com_nor_w | exponent_dp_sign_reg->q;
                *underflow_w = too_small & (!(*denormal_input_w | *zero_input_w));
            }
            NBL_DFFE *underflow_reg = reg("underflow_reg", 0);
            underflow_reg->d = *underflow_w;
            underflow = underflow_reg->q;
        }
    }
    if (nan.is_used()) {
        // The selector is registered once more, in step with the result register, so the flag
        // belongs to the word that leaves in the same cycle.
        NBL_DFFE *nan_reg = reg("nan_reg", 0);
        nan_reg->d = *nan_selector_w;
        nan = nan_reg->q;
    }
}

// Uses two register stages. The first holds the re-biased exponent, the kept fraction, the
// fraction plus one and the rounding decision, and the second holds the rounded exponent and
// fraction. The caller adds the third with its result register. sp_int_w is set for each case, the
// range checks and the sign register only for cases 2 and 4, and round_overflow_w only for case 3
// with an 11-bit output exponent; the others keep the null that the caller gave them.
void TZL_MRVFP_CONVERT::narrowed_value(int f2f, NBL_PORT &exponent_input, NBL_PORT &mantissa_input,
                                       NBL_PORT &denormal_input_w, NBL_PORT &zero_input_w, NBL_WIRE *&sp_int_w,
                                       NBL_WIRE *&exp_com_nor_w, NBL_WIRE *&infinity_compare_w,
                                       NBL_DFFE *&exponent_dp_sign_reg, NBL_WIRE *&round_overflow_w)
{
    const int ei = WIDTH_EXP_INPUT.get_value(true);
    const int mi = WIDTH_MAN_INPUT.get_value(true);
    const int eo = WIDTH_EXP_OUTPUT.get_value(true);
    const int mo = WIDTH_MAN_OUTPUT.get_value(true);
    const bool to_single = f2f != 3;
    // The widths of the rounded exponent and of the kept fraction.
    const int ew = to_single ? ei : eo;
    const int kept = to_single ? 23 : mo;
    // Must be at least 1, as bit dropped - 1 is read as the round bit below. From 52 fraction bits
    // to 23 it is 29.
    const int dropped = mi - kept;

    auto reg = [this](const std::string &name, int width) { return pipeline_register(name, width); };
    auto wire = [this](const std::string &name, int width) { return named_wire(name, width); };
    auto adder = [this](const char *text, int width, const char *direction) {
        TZL_LPM_ADD_SUB *made = constant_adder(text, width, direction);
        // Only the subtractor is marked signed: its difference can be negative, and its top bit is
        // read as the sign. The sums stay as constant_adder() made them.
        if (nbl_equal_nocase(direction, "SUB"))
            made->LPM_REPRESENTATION = "SIGNED";
        return made;
    };

    // Exponent re-bias: to single precision a signed difference whose top
    // bit is its sign; to a wider exponent a sum that never wraps.
    NBL_WIRE *exponent_dp_w = wire("exponent_dp_w", ew);
    if (to_single) {
        // One extra bit holds the sign. For ei = 11 the constant is 1023 - 127 = 896: exponent
        // 1023 gives 127, and 800 gives -96, which sets bit 11. The positive maximum, 2047 - 896 =
        // 1151, leaves bit 11 clear.
        NBL_WIRE *bias_adjust_a = wire("bias_adjust_a", ei + 1);
        NBL_WIRE *bias_adjust_b = wire("bias_adjust_b", ei + 1);
        (*bias_adjust_a)[ei] = 0;
        bias_adjust_a->range(ei - 1, 0) = exponent_input;
        *bias_adjust_b = constant((1ULL << (ei - 1)) - 128, ei + 1);
        TZL_LPM_ADD_SUB *subtractor = adder("bias_adjust_subtractor", ei + 1, "SUB");
        subtractor->dataa = *bias_adjust_a;
        subtractor->datab = *bias_adjust_b;
        NBL_DFFE *subtractor_reg = reg("bias_adjust_subtractor_reg", ei + 1);
        subtractor_reg->d = subtractor->result;
        NBL_WIRE *exponent_dp_sign_w = wire("exponent_dp_sign_w", 0);
        *exponent_dp_sign_w = subtractor_reg->q[ei];
        *exponent_dp_w = subtractor_reg->q.range(ei - 1, 0);
        // The sign is delayed to the stage of the rounded exponent. It is taken before the
        // increment, so a difference of -1 that rounds up and wraps to 0 still counts as negative
        // and gives zero.
        exponent_dp_sign_reg = reg("exponent_dp_sign_reg", 0);
        exponent_dp_sign_reg->d = *exponent_dp_sign_w;
    } else {
        NBL_WIRE *bias_adjust_result = wire("bias_adjust_result", eo);
        // Equal exponent widths share the same bias, so the field passes through and no adder is
        // made. The padding of eo - 11 bits in the other branch would have no width here.
        if (eo == 11) {
            *bias_adjust_result = exponent_input;
        } else {
            NBL_WIRE *bias_adjust_a = wire("bias_adjust_a", eo);
            NBL_WIRE *bias_adjust_b = wire("bias_adjust_b", eo);
            NBL_WIRE *exp_zero_padding_w = wire("exp_zero_padding_w", eo - 11);
            *exp_zero_padding_w = constant(0, eo - 11);
            bias_adjust_a->range(eo - 1, 11) = *exp_zero_padding_w;
            bias_adjust_a->range(10, 0) = exponent_input;
            *bias_adjust_b = constant((1ULL << (eo - 1)) - 1024, eo);
            // The instance is called a subtractor but adds. For eo = 15 it adds 16383 - 1023 =
            // 15360, and the largest field, 2047, gives 17407. That leaves room below the 15-bit
            // maximum even after a rounding increment.
            TZL_LPM_ADD_SUB *sum = adder("bias_adjust_subtractor", eo, "ADD");
            sum->dataa = *bias_adjust_a;
            sum->datab = *bias_adjust_b;
            *bias_adjust_result = sum->result;
        }
        NBL_DFFE *subtractor_reg = reg("bias_adjust_subtractor_reg", eo);
        subtractor_reg->d = *bias_adjust_result;
        *exponent_dp_w = subtractor_reg->q;
    }

    // The kept fraction and the rounding decision: up when the first
    // dropped bit is 1 and a later dropped bit or the kept value's lowest
    // bit is 1.
    NBL_WIRE *mantissa_sp_w = wire("mantissa_sp_w", kept);
    NBL_WIRE *mantissa_dp_w = wire("mantissa_dp_w", mi);
    *mantissa_dp_w = mantissa_input;
    *mantissa_sp_w = mantissa_dp_w->range(mi - 1, dropped);
    // The unrounded fraction is registered beside the incremented one. Both are ready in the
    // second cycle, where the registered decision only has to pick one.
    NBL_DFFE *mantissa_sp_reg = reg("mantissa_sp_reg", kept);
    mantissa_sp_reg->d = *mantissa_sp_w;
    NBL_WIRE *guard_bit_w = wire("guard_bit_w", 0);
    NBL_WIRE *round_bit_w = wire("round_bit_w", 0);
    NBL_WIRE *rnd_add_1_w = wire("rnd_add_1_w", 0);
    *guard_bit_w = (*mantissa_dp_w)[dropped];
    *round_bit_w = (*mantissa_dp_w)[dropped - 1];
    if (dropped >= 2) {
        // The sticky bit: the OR of every dropped bit below the round bit.
        NBL_WIRE *sticky_bit_w = wire("sticky_bit_w", 0);
        // With 29 dropped bits, bit 28 is the round bit and bits 27 to 0 feed the OR chain, 28
        // bits wide. With exactly two dropped bits the only one below the round bit is bit 0, and
        // no chain is needed.
        if (dropped >= 3) {
            NBL_WIRE *sticky_bit_bus = wire("sticky_bit_bus", dropped - 1);
            NBL_WIRE *sticky_bit_or_w = wire("sticky_bit_or_w", dropped - 1);
            *sticky_bit_bus = mantissa_dp_w->range(dropped - 2, 0);
            or_chain(sticky_bit_bus, sticky_bit_or_w, dropped - 1);
            *sticky_bit_w = (*sticky_bit_or_w)[dropped - 2];
        } else {
            *sticky_bit_w = (*mantissa_dp_w)[0];
        }
        // Here the guard bit is the lowest kept bit. With three dropped bits, a kept bit of 0
        // followed by 100 is a tie and stays, 0 followed by 101 goes up, and 1 followed by 100
        // goes up to the even neighbour. With a single dropped bit a 1 is always a tie, so the
        // other branch needs only the guard and round bits.
        NBL_PORT &round_up = ((!*guard_bit_w) & *round_bit_w) & *sticky_bit_w;
        *rnd_add_1_w = round_up | (*guard_bit_w & *round_bit_w);
    } else {
        *rnd_add_1_w = *guard_bit_w & *round_bit_w;
    }
    NBL_DFFE *rnd_add_1_reg = reg("rnd_add_1_reg", 0);
    rnd_add_1_reg->d = *rnd_add_1_w;
    // The increment is computed for each operand, in parallel with the rounding decision, so the
    // two do not add up to one long path in the first cycle.
    TZL_LPM_ADD_SUB *increment = adder("rnd_add_1_adder", kept, "ADD");
    increment->dataa = *mantissa_sp_w;
    increment->datab = constant(1, kept);
    NBL_DFFE *rnd_add_1_res_reg = reg("rnd_add_1_res_reg", kept);
    rnd_add_1_res_reg->d = increment->result;
    // The carry out is 1 only when the kept fraction is all ones. The sum is then zero, which is
    // the right fraction once the exponent has gone up by one.
    NBL_DFFE *rnd_add_1_co_reg = reg("rnd_add_1_co_reg", 0);
    rnd_add_1_co_reg->d = increment->cout;
    NBL_WIRE *added_mantissa_sp_w = wire("added_mantissa_sp_w", kept);
    *added_mantissa_sp_w = rnd_add_1_res_reg->q;
    NBL_WIRE *rnded_mantissa_sp_w = wire("rnded_mantissa_sp_w", kept);
    NBL_PORT &mantissa_added = rnd_add_1_reg->q & *added_mantissa_sp_w;
    *rnded_mantissa_sp_w = mantissa_added | ((!rnd_add_1_reg->q) & mantissa_sp_reg->q);
    NBL_DFFE *rnded_mantissa_sp_reg = reg("rnded_mantissa_sp_reg", kept);
    rnded_mantissa_sp_reg->d = *rnded_mantissa_sp_w;

    // The exponent, raised by one when the kept fraction rounds up from all
    // ones.
    NBL_WIRE *pre_rounded_exp_w = wire("pre_rounded_exp_w", ew);
    NBL_WIRE *pre_rounded_ex_w = wire("pre_rounded_ex_w", ew);
    *pre_rounded_exp_w = *exponent_dp_w;
    TZL_LPM_ADD_SUB *raise = adder("exp_add_1_adder", ew, "ADD");
    raise->dataa = *pre_rounded_exp_w;
    raise->datab = constant(1, ew);
    *pre_rounded_ex_w = raise->result;
    // Both signals are needed. The adder also gives a carry for an all-ones fraction that is not
    // rounded up, and the exponent must not move then.
    NBL_WIRE *rnded_exp_selector = wire("rnded_exp_selector", 0);
    *rnded_exp_selector = rnd_add_1_co_reg->q & rnd_add_1_reg->q;
    NBL_WIRE *rnded_exponent_dp_w = wire("rnded_exponent_dp_w", ew);
    NBL_PORT &exponent_added = *rnded_exp_selector & *pre_rounded_ex_w;
    *rnded_exponent_dp_w = exponent_added | ((!*rnded_exp_selector) & *pre_rounded_exp_w);
    NBL_DFFE *rnded_exponent_dp_reg = reg("rnded_exponent_dp_reg", ew);
    rnded_exponent_dp_reg->d = *rnded_exponent_dp_w;

    // To single precision only the low 8 exponent bits go on. Values that do not fit are replaced
    // in the caller, guided by the checks below, which read the full ei bits.
    const int out_exp = to_single ? 8 : eo;
    sp_int_w = wire("sp_int_w", out_exp + kept);
    sp_int_w->range(out_exp + kept - 1, kept) = rnded_exponent_dp_reg->q.range(out_exp - 1, 0);
    sp_int_w->range(kept - 1, 0) = rnded_mantissa_sp_reg->q;

    if (!to_single) {
        // Only equal widths can reach the all-ones exponent by rounding: 2046 with an all-ones
        // kept fraction becomes 2047 with a zero fraction. The AND chain reads the registered
        // exponent, and its last bit is 1 when all eleven bits are.
        if (eo == 11) {
            NBL_WIRE *exp_all_ones = wire("rnded_exp_and", eo);
            (*exp_all_ones)[0] = rnded_exponent_dp_reg->q[0];
            for (int i = 1; i < eo; ++i) {
                NBL_PORT &previous = (*exp_all_ones)[i - 1];
                (*exp_all_ones)[i] = previous & rnded_exponent_dp_reg->q[i];
            }
            round_overflow_w = wire("round_overflow_w", 0);
            *round_overflow_w = (*exp_all_ones)[eo - 1];
        }
        return;
    }

    // Past the largest single-precision exponent: infinity; a rounded
    // exponent of zero: zero.
    NBL_WIRE *exponent_comparator_w = wire("exponent_comparator_w", ei);
    *exponent_comparator_w = rnded_exponent_dp_reg->q;
    NBL_WIRE *infinity_less_1_value_w = wire("infinity_less_1_value_w", ei);
    *infinity_less_1_value_w = constant(254, ei);
    // The check reads the exponent after rounding, so 254 with a fraction that rounds up past all
    // ones becomes 255 and counts as infinity. The sign masks negative differences, which look
    // large as unsigned numbers: -96 in 11 bits is 1952.
    TZL_LPM_COMPARE *compare = new TZL_LPM_COMPARE(this, "infinity_compare", 0);
    compare->LPM_REPRESENTATION = "UNSIGNED";
    compare->LPM_WIDTH = ei;
    compare->dataa = *exponent_comparator_w;
    compare->datab = *infinity_less_1_value_w;
    infinity_compare_w = wire("infinity_compare_w", 0);
    *infinity_compare_w = compare->agb & (!exponent_dp_sign_reg->q);
    if (f2f == 2) {
        NBL_WIRE *unread = wire("exponent_dp_sign_reg_w", 0);
        *unread = exponent_dp_sign_reg->q & (!(denormal_input_w | zero_input_w));
    }
    NBL_WIRE *exp_com_or = wire("exp_com_or", ei);
    NBL_WIRE *exp_com_bus = wire("exp_com_bus", ei);
    *exp_com_bus = *exponent_comparator_w;
    // Reading the rounded exponent also matters at the low end: a re-biased 0 whose fraction
    // rounds up past all ones becomes 1, a normal number, and is not turned into zero.
    or_chain(exp_com_bus, exp_com_or, ei);
    exp_com_nor_w = wire("exp_com_nor_w", 0);
    // Case 2 leaves denormal and zero inputs out of this wire and case 4 does not. The results
    // agree, because the caller adds both classes to the zero selector and masks them out of
    // underflow.
    if (f2f == 2) {
        NBL_PORT &exp_clear = !(*exp_com_or)[ei - 1];
        *exp_com_nor_w = exp_clear & (!(denormal_input_w | zero_input_w));
    } else {
        *exp_com_nor_w = !(*exp_com_or)[ei - 1];
    }
}
