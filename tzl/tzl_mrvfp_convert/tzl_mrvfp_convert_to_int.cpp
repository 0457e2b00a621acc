// The conversions of a floating-point word to a two's-complement integer
// (FLOAT2INT) or fixed-point word (FLOAT2FIXED): classification of the
// input, range limits, alignment of the significand by a barrel shift,
// rounding to nearest even, negation and saturation, six registers on every
// path. The fixed-point conversion shifts by the exponent plus the fraction
// width, which may be negative, so its shift runs either way.
#include <string>

#include "mlib_integer.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_mrvbarrel_shift.h"
#include "tzl_mrvfp_convert.h"
#include "tzl_mrvfp_convert_shape.h"
#include "tzl_util.h"

// With the fixed flag false, F is 0 and the shift distance is the plain unbiased exponent. The
// shifter then only moves left, so values below one are settled by selection and not by shifting.
void TZL_MRVFP_CONVERT::float2int_operation() { from_float_datapath(false); }

void TZL_MRVFP_CONVERT::float2fixed_operation() { from_float_datapath(true); }

// Builds the netlist; no number is converted here. Signals that meet must have passed equally many
// registers: the significand goes through dataa_reg, mantissa_input_reg and two stages in the
// shifter before rounding, so flags used there are tapped from a _reg3 and flags used in the final
// selection from a _reg4. A register added to one line has to be added to all the others.
void TZL_MRVFP_CONVERT::from_float_datapath(bool fixed)
{
    const int e = WIDTH_EXP_INPUT.get_value(true);
    const int m = WIDTH_MAN_INPUT.get_value(true);
    const int i_bits = fixed ? WIDTH_INT.get_value(true) : 0;
    const int r = WIDTH_RESULT.get_value(true);
    // With R = 32, an integer conversion has 32 integer bits and F = 0. A fixed-point conversion
    // with WIDTH_INT = 16 has 16 integer bits and F = 16, so one least significant bit is worth
    // 2^-16.
    const int int_bits = fixed ? i_bits : r;  // integer bits of the word, sign included
    const int f = r - int_bits;               // fraction bits
    const unsigned b = (1u << (e - 1)) - 1;
    const int h = m / 2;
    // Sized for the largest limit compared below, B + R - 1. With E = 8 and R = 32 that is 128 +
    // 32 - 2 = 158 = 127 + 31. The fixed-point limit uses int_bits, which is at most R, so it fits
    // as well.
    const int wc = tzl_ceil_log2(static_cast<long long>(r) + (1LL << (e - 1)) - 2);
    const int ws = tzl_ceil_log2(static_cast<long long>(m) + r - 1);
    const int l = (r - 1) / 2;
    // The significand starts in bits M to 0 and can move up R - 2 places without loss. At R - 1
    // places its leading one drops off the top, which the most negative result relies on. M = 23
    // and R = 32 give 54 bits.
    const int wide = m + r - 1;  // width of the alignment shift
    // The fixed-point conversion compares the shift distance plus one in a
    // bit more than the distance, so that R - 1 = 2^(Ws-1) still reads as
    // positive.
    const int wm = fixed ? ws + 1 : ws;
    const bool use_overflow = overflow.is_used(), use_nan = nan.is_used(), use_underflow = underflow.is_used();

    auto reg = [this](const std::string &name, int width) { return pipeline_register(name, width); };
    auto wire = [this](const std::string &name, int width) { return named_wire(name, width); };
    // Makes the registers stem + first to stem + last in series and returns the last one. A line
    // can be continued by a second call that starts at the next number, which is how a signal gets
    // both a _reg3 tap for rounding and a _reg4 tap for selection.
    auto chain = [&](const std::string &stem, int first, int last, NBL_PORT &input) {
        NBL_DFFE *made = nullptr;
        for (int k = first; k <= last; ++k) {
            NBL_DFFE *next = reg(stem + tzl_int_to_string(k), 0);
            if (made)
                next->d = made->q;
            else
                next->d = input;
            made = next;
        }
        return made;
    };
    auto compare = [&](const char *text, const char *representation, int width) {
        TZL_LPM_COMPARE *made = new TZL_LPM_COMPARE(this, text, 0);
        made->LPM_REPRESENTATION = representation;
        made->LPM_WIDTH = width;
        return made;
    };
    auto adder = [this](const char *text, int width, const char *direction) {
        return constant_adder(text, width, direction);
    };
    auto constant = [](unsigned value, int width) {
        MLIB_UINTEGER made(0, static_cast<unsigned>(width));
        made = value;
        return made;
    };

    // Input register and fields.
    NBL_WIRE *sign_input = wire("sign_input", 0);
    NBL_WIRE *exponent_input = wire("exponent_input", e);
    NBL_WIRE *mantissa_input = wire("mantissa_input", m);
    NBL_DFFE *dataa_reg = reg("dataa_reg", e + m + 1);
    dataa_reg->d = dataa;
    *sign_input = dataa_reg->q[e + m];
    *exponent_input = dataa_reg->q.range(e + m - 1, m);
    *mantissa_input = dataa_reg->q.range(m - 1, 0);

    // Exponent not zero, exponent all ones.
    NBL_WIRE *exp_or_w = nullptr, *exp_and_w = nullptr;
    exponent_reductions(*exponent_input, e, exp_or_w, exp_and_w);

    // Fraction not zero, in two halves whose chains run from the top down:
    // man_or1[i] is the OR of fraction bits i to H - 1, man_or2[i] of bits
    // H + i to M - 1.
    NBL_WIRE *man_or1 = nullptr, *man_or2 = nullptr, *man_or1_w = nullptr, *man_or2_w = nullptr;
    fraction_halves(*mantissa_input, m, true, man_or1, man_or2, man_or1_w, man_or2_w);

    // The OR of the top R - 1 fraction bits: those inside the word when the
    // value is at the top of its range.
    NBL_WIRE *int_or1_w = wire("int_or1_w", 0);
    // Each half holds partial ORs, so one element gives the OR of a chosen number of top bits.
    // With M = 23, H = 11 and R = 16, man_or2[0] covers bits 11 to 22 and man_or1[8] bits 8 to 10,
    // together the 15 wanted. With R = 8 the upper half is enough: man_or2[5] covers bits 16 to
    // 22.
    const bool split = r > m - h + 1;
    NBL_DFFE *int_or2_reg1 = nullptr;
    if (split) {
        NBL_WIRE *int_or2_w = wire("int_or2_w", 0);
        int_or2_reg1 = reg("int_or2_reg1", 0);
        *int_or1_w = (*man_or2)[0];
        *int_or2_w = (*man_or1)[m > r - 2 ? m - r + 1 : 0];
        int_or2_reg1->d = *int_or2_w;
    } else {
        *int_or1_w = (*man_or2)[m - h - r + 1];
    }
    NBL_DFFE *int_or1_reg1 = reg("int_or1_reg1", 0);
    int_or1_reg1->d = *int_or1_w;
    NBL_DFFE *int_or_reg2 = reg("int_or_reg2", 0);
    // Both shapes take the same number of registers, so int_or_reg3 lines up with the sign and the
    // limit flags whether or not the OR was split.
    if (split)
        int_or_reg2->d = int_or1_reg1->q | int_or2_reg1->q;
    else
        int_or_reg2->d = int_or1_reg1->q;
    NBL_DFFE *int_or_reg3 = reg("int_or_reg3", 0);
    int_or_reg3->d = int_or_reg2->q;

    // Classification delay lines and the input classes (level 5).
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
    // The two fraction halves are merged only after their first register, so the merged line
    // starts at man_or_reg2 and its first pass takes man_or_w. The third stage is kept aside
    // because rounding needs the fraction flag one level before the classes do.
    NBL_DFFE *exp_or_reg = exp_or_reg1, *exp_and_reg = exp_and_reg1, *man_or_reg = nullptr;
    NBL_DFFE *man_or_reg3 = nullptr;
    for (int k = 2; k <= 4; ++k) {
        NBL_DFFE *x = reg("exp_or_reg" + tzl_int_to_string(k), 0);
        x->d = exp_or_reg->q;
        NBL_DFFE *y = reg("exp_and_reg" + tzl_int_to_string(k), 0);
        y->d = exp_and_reg->q;
        NBL_DFFE *z = reg("man_or_reg" + tzl_int_to_string(k), 0);
        if (man_or_reg)
            z->d = man_or_reg->q;
        else
            z->d = *man_or_w;
        exp_or_reg = x;
        exp_and_reg = y;
        man_or_reg = z;
        if (k == 3)
            man_or_reg3 = z;
    }
    NBL_WIRE *denormal_input_w = nullptr, *zero_input_w = nullptr, *infinity_input_w = nullptr;
    NBL_WIRE *nan_input_w = nullptr;
    input_classes(exp_or_reg->q, exp_and_reg->q, man_or_reg->q, denormal_input_w, zero_input_w, infinity_input_w,
                  nan_input_w);

    // Range limits. In the fixed-point conversion the biased exponent B - F
    // has the shift distance d = 0 and B - F - 1 has d = -1.
    NBL_WIRE *shift_value_w = nullptr;
    NBL_WIRE *shift_value_less_1_w = nullptr;
    if (fixed) {
        shift_value_w = wire("shift_value_w", e);
        // B - F is the biased exponent of one least significant bit. For B = 127 and F = 16 it is
        // 111: an input with exponent 111 lies from 2^-16 up to, but not including, 2^-15 and
        // needs no shift.
        MLIB_UINTEGER shift = subtract_unsigned(MLIB_UINTEGER(b, static_cast<unsigned>(e)), static_cast<unsigned>(f));
        shift.bitwidth(static_cast<unsigned>(e));
        *shift_value_w = shift;
    }
    NBL_WIRE *bias_value_w = wire("bias_value_w", e);
    *bias_value_w = constant(b, e);
    NBL_WIRE *bias_value_less_1_w = wire("bias_value_less_1_w", e);
    *bias_value_less_1_w = constant(b - 1, e);
    // With F = 0 this limit would equal B - 1, so no wire is made and the comparison below falls
    // back to bias_value_less_1_w.
    if (fixed && f != 0) {
        shift_value_less_1_w = wire("shift_value_less_1_w", e);
        *shift_value_less_1_w = constant(b - static_cast<unsigned>(f) - 1, e);
    }
    // Biased exponent of the first power of two that a positive result cannot hold. For a 32-bit
    // integer and B = 127 it is 158, meaning 2^31; with 16 integer bits it is 142, meaning 2^15.
    NBL_WIRE *const_bias = wire("const_bias_value_add_width_res_w", wc);
    *const_bias = constant(b + static_cast<unsigned>(int_bits) - 1, wc);
    NBL_WIRE *padded_exponent_input = wire("padded_exponent_input", wc);
    // The limit may need more bits than the exponent has. With E = 5 and R = 32 an integer limit
    // is 15 + 31 = 46, which takes 6 bits, so the exponent gets a leading zero and no finite input
    // reaches the limit.
    if (wc - e < 1) {
        *padded_exponent_input = *exponent_input;
    } else {
        NBL_WIRE *zero_padding_w = wire("zero_padding_w", wc - e);
        *zero_padding_w = 0;
        padded_exponent_input->range(wc - 1, e) = *zero_padding_w;
        padded_exponent_input->range(e - 1, 0) = *exponent_input;
    }
    TZL_LPM_COMPARE *upper = compare(fixed ? "iname=exceed_upper_limit" : "exceed_upper_limit", "UNSIGNED", wc);
    TZL_LPM_COMPARE *lower1 = compare(fixed ? "iname=below_lower_limit1" : "below_lower_limit1", "UNSIGNED", e);
    TZL_LPM_COMPARE *lower2 = compare(fixed ? "iname=below_lower_limit2" : "below_lower_limit2", "UNSIGNED", e);
    NBL_WIRE *exceed_upper_limit_w = wire("exceed_upper_limit_w", 0);
    NBL_WIRE *equal_upper_limit_w = wire("equal_upper_limit_w", 0);
    NBL_WIRE *below_lower_limit1_w = wire("below_lower_limit1_w", 0);
    NBL_WIRE *below_lower_limit3_w = fixed ? wire("below_lower_limit3_w", 0) : nullptr;
    NBL_WIRE *below_lower_limit2_w = nullptr;
    // The integer conversion needs this flag to select its result, while the fixed-point one needs
    // it only for the underflow port. Every later use of the wire or its registers depends on the
    // same condition, otherwise the pointers are null.
    if (!fixed || use_underflow)
        below_lower_limit2_w = wire("below_lower_limit2_w", 0);
    upper->dataa = *padded_exponent_input;
    upper->datab = *const_bias;
    *exceed_upper_limit_w = upper->agb;
    *equal_upper_limit_w = upper->aeb;
    // d = -1: the exponent below the bias, or below B - F.
    lower1->dataa = *exponent_input;
    lower1->datab = shift_value_less_1_w ? *shift_value_less_1_w : *bias_value_less_1_w;
    *below_lower_limit1_w = lower1->aeb;
    lower2->dataa = *exponent_input;
    lower2->datab = fixed ? *shift_value_w : *bias_value_w;
    if (below_lower_limit2_w)
        *below_lower_limit2_w = lower2->alb;

    NBL_DFFE *equal_upper_limit_reg3 = chain("equal_upper_limit_reg", 1, 3, *equal_upper_limit_w);
    NBL_DFFE *exceed_upper_limit_reg3 = chain("exceed_upper_limit_reg", 1, 3, *exceed_upper_limit_w);
    NBL_WIRE *upper_limit_w = wire("upper_limit_w", 0);
    NBL_DFFE *exceed_upper_limit_reg4 = reg("exceed_upper_limit_reg4", 0);
    exceed_upper_limit_reg4->d = *upper_limit_w;
    // The fixed-point conversion also carries d = -1 to level 5, where an
    // exact half of the least significant bit selects zero.
    NBL_DFFE *below_lower_limit1_reg3 = chain("below_lower_limit1_reg", 1, 3, *below_lower_limit1_w);
    NBL_DFFE *below_lower_limit2_reg3 = nullptr, *below_lower_limit2_reg4 = nullptr;
    if (below_lower_limit2_w) {
        below_lower_limit2_reg3 = chain("below_lower_limit2_reg", 1, 3, *below_lower_limit2_w);
        below_lower_limit2_reg4 = chain("below_lower_limit2_reg", 4, 4, below_lower_limit2_reg3->q);
    }
    NBL_DFFE *below_lower_limit3_reg4 = nullptr, *border_lower_limit_reg4 = nullptr, *below_lower_limit1_reg4 = nullptr;
    if (fixed) {
        below_lower_limit3_reg4 = chain("below_lower_limit3_reg", 1, 4, *below_lower_limit3_w);
        border_lower_limit_reg4 = chain("border_lower_limit_reg", 1, 4, lower2->aeb);
        below_lower_limit1_reg4 = chain("below_lower_limit1_reg", 4, 4, below_lower_limit1_reg3->q);
    }

    // Shift distance: the unbiased exponent, or d = e + F.
    TZL_LPM_ADD_SUB *power2 = adder(fixed ? "iname=power2_value" : "power2_value", e, "SUB");
    if (fixed)
        power2->LPM_REPRESENTATION = "UNSIGNED";
    power2->dataa = *exponent_input;
    power2->datab = fixed ? *shift_value_w : *bias_value_w;
    NBL_WIRE *power2_value_w = nullptr;
    NBL_DFFE *barrel_direction_negative_reg = nullptr;
    if (fixed) {
        NBL_WIRE *power2_value_overflow_w = wire("power2_value_overflow_w", 0);
        *power2_value_overflow_w = power2->overflow;
        // Only Ws bits of the distance go on to the shifter. A distance outside that range is cut
        // and the shifted word is then meaningless, but the limit flags replace it in the final
        // selection.
        power2_value_w = wire("power2_value_w", ws);
        *power2_value_w = power2->result.range(ws - 1, 0);
        // d is negative but not -1: below half a least significant bit.
        NBL_WIRE *oring = wire("below_lower_limit3_oring", e - ws);
        (*oring)[0] = power2->result[ws];
        // Here and below, operands that both make elements are made one a
        // statement, left first: a compiler evaluates a gate's operands in an
        // order of its own, and every new element takes the next wire number.
        for (int j = 1; j < e - ws; ++j) {
            NBL_PORT &previous = (*oring)[j - 1];
            (*oring)[j] = previous | power2->result[ws + j];
        }
        // The AND of all result bits is one only for d = -1, which has to be kept out of this flag
        // because such a value can still round up to one least significant bit. For B - F = 111,
        // exponent 110 gives 255, all ones, while 109 gives 254 and sets the flag.
        NBL_WIRE *anding = wire("below_lower_limit3_anding", e);
        (*anding)[0] = power2->result[0];
        for (int k = 1; k < e; ++k) {
            NBL_PORT &previous = (*anding)[k - 1];
            (*anding)[k] = previous & power2->result[k];
        }
        // A very large exponent can set the top bit too: 250 - 111 = 139 in eight bits. The flag
        // is then set for a value that is too large, which does no harm because the upper limit is
        // applied after the lower one in the final selection.
        NBL_PORT &top_bit = power2->result[e - 1];
        NBL_PORT &above = (top_bit & (*oring)[e - ws - 1]) | *power2_value_overflow_w;
        *below_lower_limit3_w = above & (!(*anding)[e - 1]);
    } else {
        power2_value_w = wire("power2_value_w", ws);
        *power2_value_w = power2->result.range(ws - 1, 0);
    }
    NBL_DFFE *power2_value_reg = reg("power2_value_reg", ws);
    power2_value_reg->d = *power2_value_w;
    if (fixed) {
        barrel_direction_negative_reg = reg("barrel_direction_negative_reg", 0);
        barrel_direction_negative_reg->d = power2->result[e - 1];
    }
    // The test d + 1 > int_bits - 2 marks distances from int_bits - 2 upwards. For a 32-bit
    // integer it holds from d = 30, the only distance in range at which rounding can carry out of
    // the 31 magnitude bits.
    TZL_LPM_ADD_SUB *added = adder("added_power2_value", wm, "ADD");
    if (fixed) {
        added->dataa[ws] = barrel_direction_negative_reg->q;
        added->dataa.range(ws - 1, 0) = power2_value_reg->q;
    } else {
        added->dataa = power2_value_reg->q;
    }
    added->datab = constant(1, wm);
    NBL_DFFE *added_power2_reg = reg("added_power2_reg", wm);
    added_power2_reg->d = added->result;
    NBL_WIRE *max_shift_w = wire("max_shift_w", wm);
    {
        // int_bits - 2 in two's complement (all ones when it is -1).
        MLIB_UINTEGER limit(0, static_cast<unsigned>(wm));
        if (int_bits >= 2)
            limit = static_cast<unsigned>(int_bits - 2);
        else
            limit -= static_cast<unsigned>(2 - int_bits);
        *max_shift_w = limit;
    }
    TZL_LPM_COMPARE *max_shift = compare("iname=max_shift_compare", fixed ? "SIGNED" : "UNSIGNED", wm);
    max_shift->dataa = added_power2_reg->q;
    max_shift->datab = *max_shift_w;
    NBL_DFFE *max_shift_reg = reg("max_shift_reg", 0);
    max_shift_reg->d = max_shift->agb;

    // Alignment: the significand 1.f moved so that the integer part of the
    // result lies in bits M + R - 2 to M; two stages inside the shifter.
    NBL_DFFE *mantissa_input_reg = reg("mantissa_input_reg", m);
    mantissa_input_reg->d = *mantissa_input;
    // The leading one is put in for every input, also for an exponent field of zero. Such inputs
    // do not depend on it, since the denormal and zero classes select the zero word later.
    NBL_WIRE *implied_mantissa_input = wire("implied_mantissa_input", m + 1);
    (*implied_mantissa_input)[m] = 1;
    implied_mantissa_input->range(m - 1, 0) = mantissa_input_reg->q;
    NBL_WIRE *barrel_zero_padding_w = wire("barrel_zero_padding_w", r - 2);
    *barrel_zero_padding_w = 0;
    NBL_WIRE *barrel_mantissa_input = wire("barrel_mantissa_input", wide);
    barrel_mantissa_input->range(wide - 1, m + 1) = *barrel_zero_padding_w;
    barrel_mantissa_input->range(m, 0) = *implied_mantissa_input;
    TZL_MRVBARREL_SHIFT *shifter = new TZL_MRVBARREL_SHIFT(this, "lbarrel_shift", 0);
    if (fixed) {
        // The shifter takes a magnitude and a direction, so a negative d is negated here: d = -3
        // becomes a shift to the right by 3.
        TZL_LPM_ADD_SUB *invert = adder("iname=barrel_direction_invert", ws, "SUB");
        invert->dataa = constant(0, ws);
        invert->datab = power2_value_reg->q;
        NBL_WIRE *barrel_direction_negative = wire("barrel_direction_negative", 0);
        *barrel_direction_negative = barrel_direction_negative_reg->q;
        shifter->DIRECTION = "VARIABLE";
        shifter->SHIFTTYPE = "LOGICAL";
        shifter->WIDTH = wide;
        shifter->WIDTHDIST = ws;
        // These two stages bring the shifted word level with the _reg3 flags. Another value would
        // need matching changes in every delay line.
        shifter->PIPELINE = 2;
        shifter->direction = *barrel_direction_negative;
        shifter->data = *barrel_mantissa_input;
        NBL_PORT &distance_inverted = *barrel_direction_negative & invert->result;
        shifter->distance = distance_inverted | ((!*barrel_direction_negative) & power2_value_reg->q);
    } else {
        shifter->DIRECTION = "LEFT";
        shifter->SHIFTTYPE = "LOGICAL";
        shifter->WIDTH = wide;
        shifter->WIDTHDIST = ws;
        shifter->PIPELINE = 2;
        shifter->data = *barrel_mantissa_input;
        shifter->distance = power2_value_reg->q;
    }
    shifter->clock = clock;
    shifter->clken = clk_en;
    shifter->aclr = aclr;
    NBL_WIRE *shifted = wire("lbarrel_shift_result_w", wide);
    *shifted = shifter->result;

    // Rounding to nearest, ties to even (level 4).
    NBL_WIRE *lbarrel_shift_w = wire("lbarrel_shift_w", r - 1);
    *lbarrel_shift_w = shifted->range(wide - 1, m);
    NBL_WIRE *integer_pre_round = wire("integer_pre_round", r - 1);
    *integer_pre_round = *lbarrel_shift_w;
    // Despite its name, the guard bit is the lowest bit that is kept; the round bit is the first
    // one dropped and the sticky bit the OR of the rest. 2.5 has guard 0, round 1, sticky 0 and
    // stays 2, whereas 3.5 has guard 1 and becomes 4.
    NBL_WIRE *guard_bit_w = wire("guard_bit_w", 0);
    NBL_WIRE *round_bit_w = wire("round_bit_w", 0);
    NBL_WIRE *sticky_bit_w = wire("sticky_bit_w", 0);
    *guard_bit_w = (*shifted)[m];
    *round_bit_w = (*shifted)[m - 1];
    NBL_WIRE *sticky_or = wire("sticky_or", m - 1);
    NBL_WIRE *sticky_bus = wire("sticky_bus", m - 1);
    *sticky_bus = shifted->range(m - 2, 0);
    or_chain(sticky_bus, sticky_or, m - 1);
    *sticky_bit_w = (*sticky_or)[m - 2];
    // Both branches give the same function, round and (guard or sticky); they differ only in the
    // gates they are built from.
    NBL_WIRE *add_1_w = wire("add_1_w", 0);
    if (fixed) {
        *add_1_w = *round_bit_w & (*guard_bit_w | *sticky_bit_w);
    } else {
        NBL_PORT &round_up = ((!*guard_bit_w) & *round_bit_w) & *sticky_bit_w;
        *add_1_w = round_up | (*guard_bit_w & *round_bit_w);
    }
    // The incremented value is always formed and add_1_w chooses between it and the unrounded one.
    // The carry out therefore means something only together with add_1_w, as in rounded_out.
    TZL_LPM_ADD_SUB *add_1_adder = adder(fixed ? "iname=add_1_adder" : "add_1_adder", r - 1, "ADD");
    add_1_adder->dataa = *integer_pre_round;
    add_1_adder->datab = constant(1, r - 1);
    NBL_WIRE *integer_post_round = wire("integer_post_round", r - 1);
    *integer_post_round = add_1_adder->result;
    NBL_WIRE *integer_rounded_tmp = wire("integer_rounded_tmp", r - 1);
    NBL_PORT &integer_kept = (!*add_1_w) & *integer_pre_round;
    *integer_rounded_tmp = integer_kept | (*add_1_w & *integer_post_round);
    // d = -1 with a fraction: above half a least significant bit, so one.
    // The shift would have dropped the last fraction bit on the way.
    NBL_WIRE *lowest_integer_selector = wire("lowest_integer_selector", 0);
    *lowest_integer_selector = below_lower_limit1_reg3->q & man_or_reg3->q;
    NBL_WIRE *lowest_integer_value = wire("lowest_integer_value", r - 1);
    lowest_integer_value->range(r - 2, 1) = *barrel_zero_padding_w;
    (*lowest_integer_value)[0] = 1;
    NBL_WIRE *integer_rounded = wire("integer_rounded", r - 1);
    NBL_PORT &rounded_kept = (!*lowest_integer_selector) & *integer_rounded_tmp;
    *integer_rounded = rounded_kept | (*lowest_integer_selector & *lowest_integer_value);
    NBL_DFFE *lowest_int_sel_reg = nullptr;
    // Remembers that a value between a half and one was rounded up to one, so that it is reported
    // neither as zero nor as an underflow: 0.75 as an integer gives 1.
    if (!fixed || use_underflow) {
        lowest_int_sel_reg = reg("lowest_int_sel_reg", 0);
        lowest_int_sel_reg->d = *lowest_integer_selector;
    }
    NBL_DFFE *integer_rounded_reg = reg("integer_rounded_reg", r - 1);
    integer_rounded_reg->d = *integer_rounded;

    // Sign, negation and overflow.
    NBL_DFFE *sign_input_reg3 = chain("sign_input_reg", 1, 3, *sign_input);
    NBL_DFFE *sign_input_reg4 = chain("sign_input_reg", 4, 4, sign_input_reg3->q);
    NBL_WIRE *sign_input_w = wire("sign_input_w", 0);
    *sign_input_w = sign_input_reg4->q;
    NBL_WIRE *unsigned_integer = wire("unsigned_integer", r - 1);
    NBL_WIRE *signed_integer = wire("signed_integer", r - 1);
    NBL_WIRE *inv_integer = wire("inv_integer", r - 1);
    *unsigned_integer = integer_rounded_reg->q;
    *inv_integer = !integer_rounded_reg->q;
    TZL_LPM_ADD_SUB *inv1 = adder("inv_int_add1_1", l, "ADD");
    inv1->dataa = inv_integer->range(l - 1, 0);
    inv1->datab = constant(1, l);
    // The negation is split to shorten the carry chain. Both halves are incremented side by side,
    // and the carry out of the low half decides whether the upper half takes its incremented or
    // its plain inverted bits.
    TZL_LPM_ADD_SUB *inv2 = adder("inv_int_add1_2", r - 1 - l, "ADD");
    inv2->dataa = inv_integer->range(r - 2, l);
    inv2->datab = constant(1, r - 1 - l);
    // The two signs have different limits because -2^(R-1) exists and +2^(R-1) does not. At the
    // limit exponent a positive input is always too large. A negative one is too large only if a
    // fraction bit inside the word is set or rounding adds one: for R = 32, -2^31 passes, and so
    // does -(2^31 + 0.5), a tie that goes to even.
    NBL_PORT &s3 = sign_input_reg3->q;
    NBL_PORT &positive = !s3;
    NBL_PORT &above_positive = positive & (exceed_upper_limit_reg3->q | equal_upper_limit_reg3->q);
    *upper_limit_w =
        above_positive | (s3 & (exceed_upper_limit_reg3->q | (equal_upper_limit_reg3->q & (int_or_reg3->q | *add_1_w))));
    NBL_WIRE *more_than_max_shift_w = wire("more_than_max_shift_w", 0);
    NBL_WIRE *add_1_cout_w = wire("add_1_cout_w", 0);
    NBL_WIRE *max_shift_reg_w = wire("max_shift_reg_w", 0);
    // Only a positive value overflows on this carry. For R = 32, -2147483647.5 rounds to a
    // magnitude of 2^31, whose 31 low bits are zero; with the sign bit set that is already the
    // correct word for -2^31.
    NBL_PORT &rounded_out = add_1_adder->cout & *add_1_w;
    *add_1_cout_w = rounded_out & (!s3);
    *max_shift_reg_w = max_shift_reg->q;
    if (fixed) {
        *more_than_max_shift_w = *max_shift_reg_w & *add_1_cout_w;
    } else {
        // Below the bias the subtraction wraps and can look like a long shift: exponent 125 gives
        // 254, cut to 62 in six bits. The lower limit flag keeps such a value from being taken as
        // an overflow.
        NBL_PORT &shift_out = *max_shift_reg_w & *add_1_cout_w;
        *more_than_max_shift_w = shift_out & (!below_lower_limit2_reg3->q);
    }
    NBL_DFFE *max_shift_exceeder_reg = reg("max_shift_exceeder_reg", 0);
    max_shift_exceeder_reg->d = *more_than_max_shift_w;
    NBL_WIRE *inv_add_1_adder1_w = wire("inv_add_1_adder1_w", l);
    NBL_WIRE *inv_add_1_adder2_w = wire("inv_add_1_adder2_w", r - 1 - l);
    *inv_add_1_adder1_w = inv1->result;
    NBL_PORT &no_inv_carry = !inv1->cout;
    NBL_PORT &upper_kept = no_inv_carry & inv_integer->range(r - 2, l);
    *inv_add_1_adder2_w = upper_kept | (inv1->cout & inv2->result);
    signed_integer->range(r - 2, l) = *inv_add_1_adder2_w;
    signed_integer->range(l - 1, 0) = *inv_add_1_adder1_w;
    NBL_WIRE *integer_tmp_output = wire("integer_tmp_output", r - 1);
    NBL_PORT &unsigned_kept = (!*sign_input_w) & *unsigned_integer;
    *integer_tmp_output = unsigned_kept | (*sign_input_w & *signed_integer);
    // The sign goes straight into the top bit above the negated magnitude. A negative input whose
    // magnitude rounded to zero would read as -2^(R-1) here, so those inputs must be replaced by
    // all_zeroes_w in the next selection.
    NBL_WIRE *integer_output = wire("integer_output", r);
    (*integer_output)[r - 1] = *sign_input_w;
    integer_output->range(r - 2, 0) = *integer_tmp_output;

    // Special values and the selection of the result (level 5).
    NBL_WIRE *pos_infi_w = wire("pos_infi_w", r);
    NBL_WIRE *all_zeroes_w = wire("all_zeroes_w", r);
    NBL_WIRE *neg_infi_w = wire("neg_infi_w", r);
    // Subtracting one from zero wraps to all ones in R - 1 bits, which gives the largest positive
    // word, 0x7FFFFFFF for R = 32.
    MLIB_UINTEGER ones(0, static_cast<unsigned>(r - 1));
    ones -= 1u;
    (*pos_infi_w)[r - 1] = 0;
    pos_infi_w->range(r - 2, 0) = ones;
    *all_zeroes_w = 0;
    (*neg_infi_w)[r - 1] = 1;
    neg_infi_w->range(r - 2, 0) = 0;
    NBL_WIRE *lower_limit_selector = nullptr;
    // This is also the underflow flag: a nonzero normal input that became zero because of its
    // size. Zeros and denormals give zero as well but do not raise it.
    if (!fixed || use_underflow) {
        lower_limit_selector = wire("lower_limit_selector", 0);
        if (fixed) {
            NBL_PORT &below_nonzero = below_lower_limit3_reg4->q & (!*zero_input_w);
            NBL_PORT &below_normal = below_nonzero & (!*denormal_input_w);
            NBL_PORT &below_not_lowest = below_normal & (!lowest_int_sel_reg->q);
            *lower_limit_selector = below_not_lowest & (below_lower_limit2_reg4->q & (!border_lower_limit_reg4->q));
        } else {
            NBL_PORT &below_nonzero = below_lower_limit2_reg4->q & (!*zero_input_w);
            NBL_PORT &below_normal = below_nonzero & (!*denormal_input_w);
            *lower_limit_selector = below_normal & (!lowest_int_sel_reg->q);
        }
    }
    NBL_WIRE *below_limit_exceeders = wire("below_limit_exceeders", 0);
    if (fixed) {
        // Exactly half a least significant bit (d = -1, no fraction) rounds
        // to the even neighbour 0 whatever the sign.
        NBL_PORT &special_or_below = ((*denormal_input_w | *zero_input_w) | *nan_input_w) | below_lower_limit3_reg4->q;
        NBL_PORT &below_any = special_or_below | (below_lower_limit1_reg4->q & (!man_or_reg->q));
        *below_limit_exceeders = below_any & (!border_lower_limit_reg4->q);
    } else {
        *below_limit_exceeders = ((*denormal_input_w | *zero_input_w) | *lower_limit_selector) | *nan_input_w;
    }
    NBL_WIRE *below_limit_integer = wire("below_limit_integer", r);
    // Zero is selected first and saturation second, so an input with both kinds of flag saturates.
    // NaN is kept out of the second selection and therefore stays zero.
    NBL_PORT &integer_in_range = (!*below_limit_exceeders) & *integer_output;
    *below_limit_integer = integer_in_range | (*below_limit_exceeders & *all_zeroes_w);
    NBL_WIRE *infinity_value_w = wire("infinity_value_w", r);
    NBL_PORT &positive_infinity = (!*sign_input_w) & *pos_infi_w;
    *infinity_value_w = positive_infinity | (*sign_input_w & *neg_infi_w);
    NBL_WIRE *exceed_limit_exceeders = wire("exceed_limit_exceeders", 0);
    // Infinity has its own term because its exponent need not pass the limit: with E = 5 it is 31,
    // below the limit of 46 for a 32-bit integer.
    NBL_PORT &too_large = (*infinity_input_w | max_shift_exceeder_reg->q) | exceed_upper_limit_reg4->q;
    *exceed_limit_exceeders = too_large & (!*nan_input_w);
    NBL_WIRE *exceed_limit_integer = wire("exceed_limit_integer", r);
    NBL_PORT &integer_below = (!*exceed_limit_exceeders) & *below_limit_integer;
    *exceed_limit_integer = integer_below | (*exceed_limit_exceeders & *infinity_value_w);
    NBL_WIRE *integer_result = wire("integer_result", r);
    *integer_result = *exceed_limit_integer;

    // Output registers (level 6).
    NBL_DFFE *integer_result_reg = reg("integer_result_reg", r);
    integer_result_reg->d = *integer_result;
    NBL_WIRE *result_w = wire("result_w", r);
    *result_w = integer_result_reg->q;
    result = *result_w;
    // Registers are made only for flag ports in use. Each flag is taken from the same level as
    // integer_result, so it appears together with the word it describes.
    if (use_overflow) {
        NBL_DFFE *overflow_reg = reg("overflow_reg", 0);
        overflow_reg->d = *exceed_limit_exceeders;
        overflow = overflow_reg->q;
    }
    if (use_nan) {
        NBL_DFFE *nan_reg = reg("nan_reg", 0);
        nan_reg->d = *nan_input_w;
        nan = nan_reg->q;
    }
    if (use_underflow) {
        NBL_DFFE *underflow_reg = reg("underflow_reg", 0);
        underflow_reg->d = *lower_limit_selector;
        underflow = underflow_reg->q;
    }
}
