// The conversions of a two's-complement integer or fixed-point word to a
// floating-point word: magnitude, leading-zero count, exponent,
// normalisation, rounding to nearest even and packing, six registers on
// every path.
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
#include "tzl_mrvpriority_encoder.h"

namespace {

const char *const SOURCE = "tzl/tzl_mrvfp_convert/tzl_mrvfp_convert";

// The value passes through a 32-bit unsigned, so it must be non-negative and below 2^32. The limit
// of 32 exponent bits and the range check of the shape keep the exponent constants inside that.
MLIB_UINTEGER constant(long long value, long long width)
{
    return MLIB_UINTEGER(static_cast<unsigned>(value), static_cast<unsigned>(width));
}

}  // namespace

// All registers made here share clock, enable and clear, so the parallel paths advance and stall
// together. The clear of the register is active low, hence the inverted aclr. The caller connects
// d; a width of 0 is used for single-bit signals.
NBL_DFFE *TZL_MRVFP_CONVERT::pipeline_register(const std::string &name, int width)
{
    NBL_DFFE *made = new NBL_DFFE(this, width);
    made->set_dffe_instance_name(name);
    made->clk = clock;
    made->ena = clk_en;
    made->clrn = !aclr;
    return made;
}

NBL_WIRE *TZL_MRVFP_CONVERT::named_wire(const std::string &name, int width) { return new NBL_WIRE(this, name, width); }

// Bit i of the chain becomes the OR of bus bits 0 to i, so the top bit tells whether the bus is
// non-zero: 0100 gives 1100. The width must be at least 1.
void TZL_MRVFP_CONVERT::or_chain(NBL_WIRE *bus, NBL_WIRE *chain, int width)
{
    (*chain)[0] = (*bus)[0];
    // The earlier bit is made first: a compiler evaluates a gate's operands
    // in an order of its own, and every new range takes the next wire number.
    for (int i = 1; i < width; ++i) {
        NBL_PORT &previous = (*chain)[i - 1];
        (*chain)[i] = previous | (*bus)[i];
    }
}

// The caller connects both operands and must drive one of them with a constant, because the adder
// is declared that way.
TZL_LPM_ADD_SUB *TZL_MRVFP_CONVERT::constant_adder(const char *text, int width, const char *direction)
{
    TZL_LPM_ADD_SUB *made = new TZL_LPM_ADD_SUB(this, text, 0);
    made->LPM_WIDTH = width;
    made->LPM_DIRECTION = direction;
    made->ONE_INPUT_IS_CONSTANT = "YES";
    return made;
}

// Runs an OR chain and an AND chain side by side over the exponent. exp_or_w is 0 only for an
// all-zeros exponent and exp_and_w is 1 only for an all-ones one; for eight bits these are 0 and
// 255.
void TZL_MRVFP_CONVERT::exponent_reductions(NBL_PORT &exponent_input, int width, NBL_WIRE *&exp_or_w,
                                            NBL_WIRE *&exp_and_w)
{
    NBL_WIRE *exp_or = named_wire("exp_or", width);
    NBL_WIRE *exp_and = named_wire("exp_and", width);
    NBL_WIRE *exp_bus = named_wire("exp_bus", width);
    *exp_bus = exponent_input;
    (*exp_or)[0] = (*exp_bus)[0];
    (*exp_and)[0] = (*exp_bus)[0];
    for (int i = 1; i < width; ++i) {
        // Named before use for the reason given in or_chain: the range of the earlier bit has to
        // take its wire number first.
        NBL_PORT &previous_or = (*exp_or)[i - 1];
        (*exp_or)[i] = previous_or | (*exp_bus)[i];
        NBL_PORT &previous_and = (*exp_and)[i - 1];
        (*exp_and)[i] = previous_and & (*exp_bus)[i];
    }
    exp_or_w = named_wire("exp_or_w", 0);
    exp_and_w = named_wire("exp_and_w", 0);
    *exp_or_w = (*exp_or)[width - 1];
    *exp_and_w = (*exp_and)[width - 1];
}

// Splits the fraction at width / 2 and ORs each half separately; 23 bits give a lower half of bits
// 10 to 0 and an upper half of bits 22 to 11. The chains are handed back along with the results.
// The width must be at least 2, or the lower half is empty.
void TZL_MRVFP_CONVERT::fraction_halves(NBL_PORT &mantissa_input, int width, bool from_top, NBL_WIRE *&man_or1,
                                        NBL_WIRE *&man_or2, NBL_WIRE *&man_or1_w, NBL_WIRE *&man_or2_w)
{
    const int h = width / 2;
    auto half = [&](const char *ors, const char *bus, const char *out, int high, int low, NBL_WIRE *&chain,
                    NBL_WIRE *&result) {
        const int w = high - low + 1;
        chain = named_wire(ors, w);
        NBL_WIRE *bits = named_wire(bus, w);
        *bits = mantissa_input.range(high, low);
        // From the top, chain bit k covers the bits from k upwards, so the full OR arrives at bit
        // 0 instead of at the top bit. The result is the same either way; only the intermediate
        // bits differ.
        if (from_top) {
            (*chain)[w - 1] = (*bits)[w - 1];
            for (int k = w - 2; k >= 0; --k) {
                NBL_PORT &previous = (*chain)[k + 1];
                (*chain)[k] = previous | (*bits)[k];
            }
        } else {
            or_chain(bits, chain, w);
        }
        result = named_wire(out, 0);
        *result = (*chain)[from_top ? 0 : w - 1];
    };
    half("man_or1", "man_bus1", "man_or1_w", h - 1, 0, man_or1, man_or1_w);
    half("man_or2", "man_bus2", "man_or2_w", width - 1, h, man_or2, man_or2_w);
}

// Here x stands for an exponent that is not all zeros, y for one that is all ones and z for a
// fraction that is not zero. A normal number has x set and y clear and raises none of the four
// outputs.
void TZL_MRVFP_CONVERT::input_classes(NBL_PORT &x, NBL_PORT &y, NBL_PORT &z, NBL_WIRE *&denormal_input_w,
                                      NBL_WIRE *&zero_input_w, NBL_WIRE *&infinity_input_w, NBL_WIRE *&nan_input_w)
{
    denormal_input_w = named_wire("denormal_input_w", 0);
    zero_input_w = named_wire("zero_input_w", 0);
    infinity_input_w = named_wire("infinity_input_w", 0);
    nan_input_w = named_wire("nan_input_w", 0);
    *denormal_input_w = (!x) & z;
    NBL_PORT &exp_clear = !x;
    *zero_input_w = exp_clear & (!z);
    *infinity_input_w = y & (!z);
    *nan_input_w = y & z;
}

void TZL_MRVFP_CONVERT::int2float_operation()
{
    nbl_assert_check(WIDTH_INT.get_value(true) > 0, 203, SOURCE);
    to_float_datapath(false);
}

void TZL_MRVFP_CONVERT::fixed2float_operation()
{
    nbl_assert_check(WIDTH_DATA.get_value(true) > 0, 5624, SOURCE);
    to_float_datapath(true);
}

// Builds the whole path for both modes; they differ in the shape, two instance names and the flags
// at the end. The shape must have a null refusal. Registers 1 and 2 hold the magnitude and its
// zero count, 3 and 4 lie in the shifter, 5 holds the mantissa before rounding and 6 the result.
// Sign and exponent are delayed to match.
void TZL_MRVFP_CONVERT::to_float_datapath(bool fixed)
{
    const TZL_MRVFP_CONVERT_SHAPE s =
        tzl_mrvfp_convert_to_float_shape(fixed, WIDTH_INT.get_value(true), WIDTH_DATA.get_value(true),
                                         WIDTH_EXP_OUTPUT.get_value(true), WIDTH_MAN_OUTPUT.get_value(true));
    const int w = static_cast<int>(s.w), e = static_cast<int>(s.e), m = static_cast<int>(s.m);
    const int k = static_cast<int>(s.k), p = static_cast<int>(s.p), a = static_cast<int>(s.a);
    const int y = static_cast<int>(s.y);
    const int r = e + m + 1;

    auto reg = [this](const std::string &name, int width) { return pipeline_register(name, width); };
    auto wire = [this](const std::string &name, int width) { return named_wire(name, width); };
    auto adder = [this](const char *text, int width, const char *direction) {
        return constant_adder(text, width, direction);
    };

    // Sign and magnitude.
    NBL_WIRE *sign_int_a = wire("sign_int_a", 0);
    NBL_WIRE *int_a = wire("int_a", w - 1);
    *sign_int_a = dataa[w - 1];
    *int_a = dataa.range(w - 2, 0);
    NBL_WIRE *invert_int_a = wire("invert_int_a", w - 1);
    *invert_int_a = !*int_a;
    // Inverting and adding 1 negates the low w - 1 bits: for w = 8, -5 has the low bits 1111011
    // and gives 0000101. The most negative input has low bits of all zeros, so the sum wraps to 0
    // and its magnitude looks like that of zero; the exponent logic tells the two apart by the
    // sign.
    TZL_LPM_ADD_SUB *negate = adder("add_one_invert_int_a", w - 1, "ADD");
    negate->dataa = *invert_int_a;
    negate->datab = constant(1, w - 1);
    NBL_WIRE *int_a_2s = wire("int_a_2s", w - 1);
    *int_a_2s = negate->result;
    NBL_WIRE *mag_int_a = wire("mag_int_a", w - 1);
    NBL_PORT &negated = *sign_int_a & *int_a_2s;
    *mag_int_a = negated | ((!*sign_int_a) & *int_a);
    NBL_DFFE *mag_int_a_reg = reg("mag_int_a_reg", w - 1);
    mag_int_a_reg->d = *mag_int_a;
    // Delays the magnitude by the cycle that the zero count spends in priority_encoder_reg, so
    // that the shifter gets both for the same input.
    NBL_DFFE *mag_int_a_reg2 = reg("mag_int_a_reg2", w - 1);
    mag_int_a_reg2->d = mag_int_a_reg->q;

    // Leading-zero count: a 1 below the magnitude makes the count of a zero
    // magnitude w - 1.
    NBL_WIRE *prio_mag_int_a = wire("prio_mag_int_a", w);
    prio_mag_int_a->range(w - 1, 1) = mag_int_a_reg->q;
    (*prio_mag_int_a)[0] = 1;
    TZL_MRVPRIORITY_ENCODER *encoder = new TZL_MRVPRIORITY_ENCODER(this, nullptr, 0);
    encoder->WIDTH = p;
    encoder->WIDTHAD = k;
    if (p == w) {
        encoder->data = *prio_mag_int_a;
    } else {
        // The word sits at the top of the encoder input so that positions still count from bit p -
        // 1. With w = 24 it fills bits 31 to 8 and the pad bits 7 to 0. The pad lies below the
        // constant 1, so it cannot change which set bit is highest.
        NBL_WIRE *pad = wire("priority_pad_one_w", p - w);
        MLIB_UINTEGER ones(0, static_cast<unsigned>(p - w));
        // Subtracting 1 from 0 wraps to all ones at the width of the pad.
        ones -= 1u;
        *pad = ones;
        encoder->data.range(p - 1, p - w) = *prio_mag_int_a;
        encoder->data.range(p - w - 1, 0) = *pad;
    }
    NBL_DFFE *priority_encoder_reg = reg("priority_encoder_reg", k);
    priority_encoder_reg->d = encoder->q;
    // Inverting a k-bit position q gives 2^k - 1 - q, the number of zeroes above it. For w = 32
    // the magnitude 1 sets bit 1 of the encoder input, and inverting 1 in five bits gives 30.
    NBL_WIRE *leading_zeroes = wire("leading_zeroes", k);
    *leading_zeroes = !priority_encoder_reg->q;

    // Exponent.
    NBL_WIRE *bias_value_w = wire("bias_value_w", e);
    *bias_value_w = constant(s.bias - s.f, e);
    NBL_WIRE *const_bias = wire("const_bias_value_add_width_int_w", a);
    *const_bias = constant(s.c, a);
    NBL_WIRE *minus_leading_zero = wire("minus_leading_zero", a);
    // In FIXED2FLOAT a is e, which the shape keeps above k. In INT2FLOAT a may equal k, for
    // instance both are 2 for a 3-bit integer and a 2-bit exponent, and then no upper bits are
    // left to clear.
    if (a > k) {
        NBL_WIRE *zero_padding_w = wire("zero_padding_w", a - k);
        *zero_padding_w = 0;
        minus_leading_zero->range(a - 1, k) = *zero_padding_w;
    }
    minus_leading_zero->range(k - 1, 0) = *leading_zeroes;
    TZL_LPM_ADD_SUB *exponent_value = adder(fixed ? "iname=exponent_value" : "exponent_value", a, "SUB");
    exponent_value->dataa = *const_bias;
    exponent_value->datab = *minus_leading_zero;
    NBL_WIRE *exponent_output_w = wire("exponent_output_w", e);
    // The subtractor can be narrower than the exponent only in INT2FLOAT with a very short input:
    // with e = 8, WIDTH_INT = 2 gives c = 127, which needs seven bits.
    if (a == e) {
        *exponent_output_w = exponent_value->result;
    } else {
        exponent_output_w->range(e - 1, a) = 0;
        exponent_output_w->range(a - 1, 0) = exponent_value->result;
    }
    // A non-zero magnitude has an exponent of at least bias - f. A zero magnitude counts w - 1
    // zeroes and lands one lower, so this comparison detects exactly that case: for a 32-bit
    // integer, 157 - 31 = 126 is below 127.
    TZL_LPM_COMPARE *below = new TZL_LPM_COMPARE(this, fixed ? "iname=below_bias_value" : "below_bias_value", 0);
    below->LPM_REPRESENTATION = "UNSIGNED";
    below->LPM_WIDTH = e;
    below->dataa = *exponent_output_w;
    below->datab = *bias_value_w;
    NBL_WIRE *exponent_zero_w = wire("exponent_zero_w", e);
    *exponent_zero_w = 0;
    // The exponent of the most negative input, -2^(i-1): 127 + 31 = 158 for a 32-bit integer to
    // single precision.
    NBL_WIRE *max_neg_value_w = wire("max_neg_value_w", e);
    *max_neg_value_w = constant(s.bias + s.i - 1, e);
    NBL_DFFE *sign_reg1 = reg("sign_int_a_reg1", 0);
    sign_reg1->d = *sign_int_a;
    NBL_DFFE *sign_reg2 = reg("sign_int_a_reg2", 0);
    sign_reg2->d = sign_reg1->q;
    // The sign is taken after two registers because the comparison works on the registered zero
    // count. A zero magnitude with the sign set is the most negative input; without it the input
    // is a true zero and gets exponent 0.
    NBL_WIRE *max_neg_value_selector = wire("max_neg_value_selector", 0);
    *max_neg_value_selector = below->alb & sign_reg2->q;
    NBL_WIRE *exceptions_value = wire("exceptions_value", e);
    NBL_PORT &exponent_zero = (!*max_neg_value_selector) & *exponent_zero_w;
    *exceptions_value = exponent_zero | (*max_neg_value_selector & *max_neg_value_w);
    NBL_WIRE *exponent_bus_pre = wire("exponent_bus_pre", e);
    NBL_PORT &exponent_normal = (!below->alb) & *exponent_output_w;
    *exponent_bus_pre = exponent_normal | (below->alb & *exceptions_value);
    // The numbers run down along the path: reg3 comes first and reg last. The three stages match
    // the two inside the shifter and the one after it, so exponent_reg lines up with
    // mantissa_pre_round_reg.
    NBL_DFFE *exponent_reg3 = reg("exponent_bus_pre_reg3", e);
    exponent_reg3->d = *exponent_bus_pre;
    NBL_DFFE *exponent_reg2 = reg("exponent_bus_pre_reg2", e);
    exponent_reg2->d = exponent_reg3->q;
    NBL_DFFE *exponent_reg = reg("exponent_bus_pre_reg", e);
    exponent_reg->d = exponent_reg2->q;

    // Normalisation: two register stages inside the shifter.
    TZL_MRVBARREL_SHIFT *shifter = new TZL_MRVBARREL_SHIFT(this, "lbarrel_shift", 0);
    shifter->DIRECTION = "LEFT";
    shifter->SHIFTTYPE = "LOGICAL";
    shifter->WIDTH = w;
    shifter->WIDTHDIST = k;
    shifter->PIPELINE = 2;
    shifter->clock = clock;
    shifter->clken = clk_en;
    shifter->aclr = aclr;
    // The magnitude is one bit narrower than the shifter. Shifting by the zero count brings its
    // leading 1 to bit w - 2, so the top bit of the result is not needed. A zero magnitude stays
    // zero.
    shifter->data[w - 1] = 0;
    shifter->data.range(w - 2, 0) = mag_int_a_reg2->q;
    shifter->distance = *leading_zeroes;
    NBL_WIRE *shifted = wire("shifted_mag_int_a", w - 1);
    *shifted = shifter->result.range(w - 2, 0);

    // Rounding.
    NBL_WIRE *mantissa_pre_round = wire("mantissa_pre_round", m + 1);
    NBL_WIRE *exponent_rounded = wire("exponent_rounded", e);
    NBL_WIRE *mantissa_rounded = wire("mantissa_rounded", m + 1);
    NBL_DFFE *mantissa_pre_round_reg = nullptr;
    // The whole magnitude fits the mantissa, so nothing is rounded. A 16-bit integer to single
    // precision puts its 15 bits at 23 to 9 and clears 8 to 0. The register is still needed to
    // keep the latency equal to that of the rounding branch.
    if (w <= m + 1) {
        mantissa_pre_round->range(m, m - w + 2) = *shifted;
        mantissa_pre_round->range(m - w + 1, 0) = 0;
        mantissa_pre_round_reg = reg("mantissa_pre_round_reg", m + 1);
        mantissa_pre_round_reg->d = *mantissa_pre_round;
        *mantissa_rounded = mantissa_pre_round_reg->q;
        *exponent_rounded = exponent_reg->q;
    } else {
        *mantissa_pre_round = shifted->range(w - 2, w - m - 2);
        // The guard bit here is the lowest bit kept, the round bit the first one dropped and the
        // sticky bit the OR of the rest. For a 32-bit integer to single precision, bits 30 to 7
        // are kept, with guard at 7, round at 6 and sticky over 5 to 0.
        NBL_WIRE *guard_bit_w = wire("guard_bit_w", 0);
        NBL_WIRE *round_bit_w = wire("round_bit_w", 0);
        NBL_WIRE *sticky_bit_w = wire("sticky_bit_w", 0);
        *guard_bit_w = (*shifted)[w - m - 2];
        if (w >= m + 3)
            *round_bit_w = (*shifted)[w - m - 3];
        else
            *round_bit_w = 0;
        // With w = m + 3 only the round bit is dropped, which leaves no bits to gather, so sticky
        // is 0.
        if (w >= m + 4) {
            NBL_WIRE *sticky_bit_bus = wire("sticky_bit_bus", w - m - 3);
            NBL_WIRE *sticky_bit_or_w = wire("sticky_bit_or_w", w - m - 3);
            *sticky_bit_bus = shifted->range(w - m - 4, 0);
            (*sticky_bit_or_w)[0] = (*sticky_bit_bus)[0];
            for (int i = 1; i <= w - m - 4; ++i) {
                NBL_PORT &previous = (*sticky_bit_or_w)[i - 1];
                (*sticky_bit_or_w)[i] = previous | (*sticky_bit_bus)[i];
            }
            *sticky_bit_w = (*sticky_bit_or_w)[w - m - 4];
        } else {
            *sticky_bit_w = 0;
        }
        NBL_WIRE *add_1_w = wire("add_1_w", 0);
        // Rounds up when more than half is dropped, or exactly half with an odd kept value. To
        // single precision, 16777217 is a tie with an even mantissa and becomes 16777216, while
        // 16777219 is a tie with an odd one and becomes 16777220.
        NBL_PORT &guard_and_round = *guard_bit_w & *round_bit_w;
        *add_1_w = guard_and_round | ((!*guard_bit_w) & *round_bit_w & *sticky_bit_w);
        NBL_DFFE *add_1_reg = reg("add_1_reg", 0);
        add_1_reg->d = *add_1_w;
        // Both halves are incremented in the same cycle and registered; the carry of the lower
        // half then selects the upper half in the next one. No carry has to run through the full m
        // + 1 bits in a single cycle.
        TZL_LPM_ADD_SUB *adder1 = adder("add_1_adder1", y, "ADD");
        adder1->dataa = mantissa_pre_round->range(y - 1, 0);
        adder1->datab = constant(1, y);
        TZL_LPM_ADD_SUB *adder2 = adder("add_1_adder2", m + 1 - y, "ADD");
        adder2->dataa = mantissa_pre_round->range(m, y);
        adder2->datab = constant(1, m + 1 - y);
        mantissa_pre_round_reg = reg("mantissa_pre_round_reg", m + 1);
        mantissa_pre_round_reg->d = *mantissa_pre_round;
        NBL_DFFE *adder1_reg = reg("add_1_adder1_reg", y);
        adder1_reg->d = adder1->result;
        NBL_DFFE *adder2_reg = reg("add_1_adder2_reg", m + 1 - y);
        adder2_reg->d = adder2->result;
        NBL_DFFE *adder1_cout_reg = reg("add_1_adder1_cout_reg", 0);
        adder1_cout_reg->d = adder1->cout;
        NBL_DFFE *adder2_cout_reg = reg("add_1_adder2_cout_reg", 0);
        adder2_cout_reg->d = adder2->cout;
        NBL_WIRE *adder1_w = wire("add_1_adder1_w", y);
        *adder1_w = adder1_reg->q;
        NBL_WIRE *adder2_w = wire("add_1_adder2_w", m + 1 - y);
        // Without a carry from the lower half, the upper half comes unchanged from the mantissa
        // before rounding, which is registered alongside the sums.
        NBL_PORT &no_carry = !adder1_cout_reg->q;
        NBL_PORT &upper_kept = no_carry & mantissa_pre_round_reg->q.range(m, y);
        *adder2_w = upper_kept | (adder1_cout_reg->q & adder2_reg->q);
        NBL_WIRE *adder_w = wire("add_1_adder_w", m + 1);
        adder_w->range(m, y) = *adder2_w;
        adder_w->range(y - 1, 0) = *adder1_w;
        NBL_WIRE *mantissa_post_round = wire("mantissa_post_round", m + 1);
        *mantissa_post_round = *adder_w;
        // Both carries are set only when all m + 1 bits were ones. The sum is then all zeros,
        // which is the right fraction for the next power of two once the exponent goes up by 1:
        // 2147483647 to single precision moves from 157 to 158 and becomes 2^31.
        NBL_WIRE *mantissa_overflow = wire("mantissa_overflow", 0);
        *mantissa_overflow = add_1_reg->q & adder1_cout_reg->q & adder2_cout_reg->q;
        NBL_PORT &mantissa_kept = (!add_1_reg->q) & mantissa_pre_round_reg->q;
        *mantissa_rounded = mantissa_kept | (add_1_reg->q & *mantissa_post_round);
        TZL_LPM_ADD_SUB *exponent_adder = adder("man_overflow_adder", e, "ADD");
        exponent_adder->dataa = exponent_reg->q;
        exponent_adder->datab = constant(1, e);
        NBL_PORT &exponent_added = *mantissa_overflow & exponent_adder->result;
        *exponent_rounded = exponent_added | ((!*mantissa_overflow) & exponent_reg->q);
    }

    // Packing.
    NBL_WIRE *sign_bus = wire("sign_bus", 0);
    NBL_WIRE *exponent_bus = wire("exponent_bus", e);
    // Bit m of the mantissa is the implied leading 1 and is not packed. Zero and the most negative
    // input both have a zero fraction here and differ in sign and exponent.
    NBL_WIRE *mantissa_bus = wire("mantissa_bus", m);
    // Three more stages bring the sign level with the fifth register of the mantissa and exponent.
    NBL_DFFE *sign_reg3 = reg("sign_int_a_reg3", 0);
    sign_reg3->d = sign_reg2->q;
    NBL_DFFE *sign_reg4 = reg("sign_int_a_reg4", 0);
    sign_reg4->d = sign_reg3->q;
    NBL_DFFE *sign_reg5 = reg("sign_int_a_reg5", 0);
    sign_reg5->d = sign_reg4->q;
    *sign_bus = sign_reg5->q;
    *exponent_bus = *exponent_rounded;
    *mantissa_bus = mantissa_rounded->range(m - 1, 0);
    // The sign is at the top, then the exponent, then the fraction. The 32-bit integer -5 to
    // single precision has 28 leading zeroes, so the exponent is 157 - 28 = 129, the fraction
    // starts with 01 and the word is C0A00000 in hexadecimal.
    NBL_WIRE *result_w = wire("result_w", r);
    (*result_w)[e + m] = *sign_bus;
    result_w->range(e + m - 1, m) = *exponent_bus;
    result_w->range(m - 1, 0) = *mantissa_bus;
    // The sixth register; all of the rounding selection and the exponent increment settle between
    // the fifth one and this.
    NBL_DFFE *result_reg = reg("result_reg", r);
    result_reg->d = *result_w;
    result = result_reg->q;
    // The conversion cannot raise a flag: a used flag reads 0.
    if (fixed) {
        if (overflow.is_used())
            overflow = 0;
        if (underflow.is_used())
            underflow = 0;
        if (nan.is_used())
            nan = 0;
    }
}
