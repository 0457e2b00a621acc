// The back of the divider's SRT path: quotient normalisation, rounding to
// nearest-even, the exponent with its overflow and underflow, the operand
// classes, the special results and the registered outputs.
#include "mlib_integer.h"
#include "nbl_logic.h"
#include "nbl_msg.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_mrvfp_div_netlist.h"
#include "tzl_mrvfp_div_srt.h"
#include "tzl_mrvfp_nr_netlist.h"

// Picks the w + 1 mantissa bits out of the quotient, decides whether to step up by one, and
// registers the mantissa and its carry. Both come back through the reference parameters as wires
// behind registers that load in the same cycle. back() takes them as arguments, so this method has
// to run first.
void MRVFP_DIV_SRT_NETLIST::rounding(NBL_WIRE *&rounded, NBL_WIRE *&round_overflow)
{
    // l1 is the lowest kept quotient bit when the leading one is at 2h - 2, l2 the lowest when it
    // is one place down. With w = 23 and h = 14 they are 3 and 2: m1 is bits 26 to 3 and m2 bits
    // 25 to 2, 24 bits each.
    const int l1 = 2 * h - w - 2, l2 = l1 - 1;

    // The mantissa: the W + 1 bits below the quotient's leading one, which
    // sits at bit 2h - 2 (m1) or one place lower (m2).
    NBL_WIRE *m1 = wire("quotient_msb_m1_w", w + 1);
    *m1 = quotient->range(2 * h - 2, l1);
    NBL_WIRE *m2 = wire("quotient_msb_m2_w", w + 1);
    *m2 = quotient->range(2 * h - 3, l2);
    // One bit settles the case: two normalised mantissas divide to more than one half and less
    // than two, so the leading one has only these two places. 1.5 / 1.0 sets bit 2h - 2; 1.0 / 1.5
    // leaves it clear and sets the next.
    NBL_WIRE *is_m1 = wire("quo_msb_m1_w", 0);
    *is_m1 = (*quotient)[2 * h - 2];
    NBL_WIRE *checked = mux("checked_quotient_w", w + 1, *is_m1, *m1, *m2);
    NBL_WIRE *checked_1a = checked;
    // The wide case puts a register ahead of the adder. The guard, round and sticky bits get
    // theirs further down under the same condition; one without the other would round a mantissa
    // by the bits of another division.
    if (wide) {
        NBL_DFFE *r = reg("checked_quotient_dffe1a", w + 1);
        r->d = *checked;
        checked_1a = wire("checked_quotient_dffe1a_w", w + 1);
        *checked_1a = r->q;
    }

    // Guard (last kept), round (first dropped) and sticky (anything below)
    // bits of both cases.
    NBL_WIRE *guard_m1 = wire("guard_bit_quo_msb_m1", 0);
    NBL_WIRE *round_m1 = wire("round_bit_quo_msb_m1", 0);
    NBL_WIRE *sticky_m1 = wire("sticky_bit_quo_msb_m1", 0);
    NBL_WIRE *guard_m2 = wire("guard_bit_quo_msb_m2", 0);
    NBL_WIRE *round_m2 = wire("round_bit_quo_msb_m2", 0);
    NBL_WIRE *sticky_m2 = wire("sticky_bit_quo_msb_m2", 0);
    *guard_m1 = (*quotient)[l1];
    *round_m1 = (*quotient)[l1 - 1];
    // All quotient bits below the round bit, l1 - 1 of them: with l1 = 3 these are bits 1 and 0.
    // The bus needs at least one bit, so l1 must not be less than 2.
    NBL_WIRE *m1_tmp = wire("sticky_bit_quo_msb_m1_tmp", l1 - 1);
    *m1_tmp = quotient->range(l1 - 2, 0);
    NBL_WIRE *m1_bit = wire("sticky_bit_quo_msb_m1_bit", l1 - 1);
    *m1_bit = *m1_tmp;
    // The top bit of a prefix() result is read as the reduction of the whole bus. The last
    // argument picks OR when false and AND when true.
    NBL_WIRE *m1_or = prefix("sticky_bit_quo_msb_m1_or", *m1_bit, l1 - 1, false);

    // Any non-zero remainder is below the quotient's last bit: the sticky
    // bit takes all of it, whatever the format's width.
    NBL_WIRE *remainder_or = prefix("remainder_srt_or_w", *remainder, w + 1, false);
    NBL_WIRE *remainder_non_zero = wire("quo_msb_compare_w", 0);
    *remainder_non_zero = (*remainder_or)[w];
    *sticky_m1 = *remainder_non_zero | (*m1_or)[l1 - 2];

    *guard_m2 = (*quotient)[l2];
    *round_m2 = (*quotient)[l2 - 1];
    // The lower case has one bit less under its round bit. With l2 = 2 quotient bit 0 is left over
    // and joins the sticky bit; with l2 = 1 the round bit is bit 0 itself, and only the remainder
    // lies below it.
    if (l2 == 2) {
        NBL_WIRE *m2_tmp = wire("sticky_bit_quo_msb_m2_tmp", 1);
        *m2_tmp = quotient->range(0, 0);
        NBL_WIRE *m2_bit = wire("sticky_bit_quo_msb_m2_bit", 1);
        *m2_bit = *m2_tmp;
        NBL_WIRE *m2_or = wire("sticky_bit_quo_msb_m2_or", 1);
        (*m2_or)[0] = (*m2_bit)[0];
        *sticky_m2 = *remainder_non_zero | (*m2_or)[0];
    } else {
        *sticky_m2 = *remainder_non_zero;
    }
    // These three follow the same is_m1 choice as the mantissa, since guard is bit 0 of the
    // mantissa that was picked.
    NBL_WIRE *guard = mux("guard_bit_w", 0, *is_m1, *guard_m1, *guard_m2);
    NBL_WIRE *round = mux("round_bit_w", 0, *is_m1, *round_m1, *round_m2);
    NBL_WIRE *sticky = mux("sticky_bit_w", 0, *is_m1, *sticky_m1, *sticky_m2);
    NBL_WIRE *guard_1a = guard, *round_1a = round, *sticky_1a = sticky;
    if (wide) {
        auto registered = [&](const char *reg_name, const char *wire_name, NBL_WIRE *d) {
            NBL_DFFE *r = reg(reg_name, 0);
            r->d = *d;
            NBL_WIRE *x = wire(wire_name, 0);
            *x = r->q;
            return x;
        };
        guard_1a = registered("guard_bit_dffe1a", "guard_bit_dffe1a_w", guard);
        round_1a = registered("round_bit_dffe1a", "round_bit_dffe1a_w", round);
        sticky_1a = registered("sticky_bit_dffe1a", "sticky_bit_dffe1a_w", sticky);
    }

    // Nearest-even: up when the round bit is set and the kept last bit or
    // the sticky bit is.
    NBL_WIRE *add_1 = wire("add_1_w", 0);
    // Operands that both make elements are made one a statement, left first:
    // a compiler evaluates a gate's operands in an order of its own, and every
    // new element takes the next wire number.
    NBL_PORT &round_up = (!*guard_1a) & *round_1a & *sticky_1a;
    *add_1 = round_up | (*guard_1a & *round_1a);
    // In a tie the guard bit decides: guard 1, round 1, sticky 0 adds one and makes the mantissa
    // even, while guard 0, round 1, sticky 0 leaves it as it is.
    NBL_WIRE *add_a = wire("add_1_dataa_w", w + 1);
    *add_a = *checked_1a;
    NBL_WIRE *add_b = wire("add_1_datab_w", w + 1);
    *add_b = 0;
    // The increment enters as the carry in, with zero as the second operand, so the same adder
    // serves both outcomes.
    TZL_MRVFP_DIV_CSA *add_one = new TZL_MRVFP_DIV_CSA(&g, "add_one_process", 0);
    g.nbl_assert_check(add_one != nullptr, __LINE__, "tzl_mrvfp_div");
    add_one->LPM_WIDTH = w + 1;
    add_one->LPM_DIRECTION = "ADD";
    add_one->DATAB_IS_CONSTANT = "YES";
    add_one->CARRY_SELECT = "YES";
    add_one->cin = *add_1;
    add_one->dataa = *add_a;
    add_one->datab = *add_b;
    // A carry comes out only when the mantissa is all ones and one is added. With w = 23, FFFFFF +
    // 1 leaves a sum of zero, and the mux below puts 800000 in its place. The value has then
    // doubled its scale, so the exponent is owed one more.
    NBL_WIRE *carry = wire("rnd_overflow", 0);
    *carry = add_one->cout;
    NBL_WIRE *sum = wire("add_one_process_w", w + 1);
    *sum = add_one->result;
    NBL_WIRE *overflow_man = wire("overflow_man_w", w + 1);
    (*overflow_man)[w] = 1;
    overflow_man->range(w - 1, 0) = 0;
    NBL_WIRE *rounded_man = mux("rnded_man_w", w + 1, *carry, *overflow_man, *sum);
    // Registered beside the mantissa, so that back() adds the extra exponent step to the same
    // division.
    NBL_DFFE *carry_reg = reg("rnd_overflow_dffe", 0);
    carry_reg->d = *carry;
    round_overflow = wire("rnd_add_overf_w", 0);
    *round_overflow = carry_reg->q;
    NBL_DFFE *man_reg = reg("rnded_man_pipe2a", w + 1);
    man_reg->d = *rounded_man;
    rounded = wire("res_rnded_man_w", w + 1);
    *rounded = man_reg->q;
}

// Builds everything around the mantissa. The exponent, the sign and the operand flags each run
// down their own registers and have to meet the rounded mantissa in the right cycle. Lengthening
// one of these lines alone would mix the results of neighbouring divisions. extra_stages lengthens
// the result and the flags alike.
void MRVFP_DIV_SRT_NETLIST::back(NBL_WIRE &rounded, NBL_WIRE &round_overflow, int extra_stages)
{
    // With e = 8 this is 127.
    const int bias = (1 << (e - 1)) - 1;
    // Names a constant as a wire of the given width. The callers pass only values from 0 to bias +
    // 1, so the cast to unsigned changes nothing.
    auto constant = [&](const char *name, int width, long long value) {
        NBL_WIRE *x = wire(name, width);
        *x = MRVFP_NR_NETLIST::constant(static_cast<unsigned long long>(value), width);
        return x;
    };
    // Zero minus one wraps round to all ones within the given width, so the value need not fit a
    // built-in integer.
    auto ones = [&](const char *name, int width) {
        NBL_WIRE *x = wire(name, width);
        *x = MLIB_UINTEGER(0, static_cast<unsigned>(width)) - MLIB_UINTEGER(1, static_cast<unsigned>(width));
        return x;
    };

    // Exponent difference, delayed beside the divider.
    NBL_WIRE *sub_a = wire("exp_sub_a_w", e + 1);
    (*sub_a)[e] = 0;
    // The zero on top keeps both exponents positive in the signed subtraction; without it, with e
    // = 8, an exponent of 128 or more would count as negative. The e + 1 bits hold every
    // difference, from -255 to 255.
    sub_a->range(e - 1, 0) = *exp_a;
    NBL_WIRE *sub_b = wire("exp_sub_b_w", e + 1);
    (*sub_b)[e] = 0;
    sub_b->range(e - 1, 0) = *exp_b;
    TZL_LPM_ADD_SUB *exp_sub = new TZL_LPM_ADD_SUB(&g, "exp_sub", 0);
    g.nbl_assert_check(exp_sub != nullptr, __LINE__, "tzl_mrvfp_div");
    exp_sub->LPM_WIDTH = e + 1;
    exp_sub->LPM_DIRECTION = "SUB";
    exp_sub->LPM_REPRESENTATION = "SIGNED";
    exp_sub->LPM_PIPELINE = 1;
    exp_sub->clock = g.clock;
    exp_sub->clken = g.clk_en;
    exp_sub->aclr = g.aclr;
    exp_sub->dataa = *sub_a;
    exp_sub->datab = *sub_b;
    NBL_WIRE *difference = wire("exp_sub_w", e + 1);
    *difference = exp_sub->result;
    // One cycle in the subtractor and 2h - 1 here make 2h, the length of the sign's chain further
    // down. The two registers after it bring the exponent level with the rounding carry and the
    // delayed leading bit.
    std::vector<NBL_DFFE *> exp_line = chain("exp_pipeline", e + 1, 2 * h - 1, *difference);
    NBL_WIRE *exp_pipeline = wire("exp_pipeline_w", e + 1);
    *exp_pipeline = exp_line.back()->q;
    NBL_DFFE *exp_1a_reg = reg("exp_dffe1a", e + 1);
    exp_1a_reg->d = *exp_pipeline;
    NBL_WIRE *exp_1a = wire("exp_dffe1a_w", e + 1);
    *exp_1a = exp_1a_reg->q;
    NBL_DFFE *exp_2a_reg = reg("exp_dffe2a", e + 1);
    exp_2a_reg->d = *exp_1a;
    NBL_WIRE *exp_2a = wire("exp_dffe2a_w", e + 1);
    *exp_2a = exp_2a_reg->q;

    NBL_DFFE *implied = reg("implied_bit", 0);
    // Tells whether the leading one was at its upper place. Two registers carry it to the cycle of
    // exp_dffe2a, where the bias is chosen.
    implied->d = (*divider_quotient)[2 * h - 2];
    NBL_DFFE *implied_2a = reg("implied_bit2a", 0);
    implied_2a->d = implied->q;

    NBL_DFFE *and_or_1a_reg = reg("and_or_dffe1a", 8);
    and_or_1a_reg->d = *and_or_pipeline;
    NBL_WIRE *and_or_1a = wire("and_or_dffe1a_w", 8);
    *and_or_1a = and_or_1a_reg->q;
    NBL_WIRE *exp_or = wire("exp_or_result_w", 0);
    NBL_PORT &or_high = (*and_or_1a)[7];
    *exp_or = or_high | (*and_or_1a)[3];
    // Set when at least one operand has a non-zero exponent, as bits 7 and 3 are the OR flags of
    // the two exponents. The register puts it level with exp_dffe2a.
    NBL_DFFE *exp_a_b_reg = reg("exp_a_b_dffe", 0);
    exp_a_b_reg->d = *exp_or;
    NBL_WIRE *exp_a_b = wire("exp_a_b_w", 0);
    *exp_a_b = exp_a_b_reg->q;

    // The bias: one less when the quotient had no leading one at its top
    // place, one more when the rounding carried out; none for two zero
    // exponents.
    NBL_WIRE *minus_1 = constant("value_minus_1_w", e + 1, bias - 1);
    NBL_WIRE *normal = constant("value_normal_w", e + 1, bias);
    NBL_WIRE *add_1 = constant("value_add_1_w", e + 1, bias + 1);
    // s1 is the leading bit and s0 the rounding carry. With e = 8 the pairs 00, 01, 10 and 11 add
    // 126, 127, 127 and 128. For 1.0 / 1.5 the exponent difference is 0 and the result gets 126,
    // which is right for 1.33 times one half.
    NBL_WIRE *s0 = wire("mux1_exp_s0a", 0);
    *s0 = round_overflow;
    NBL_WIRE *s1 = wire("mux1_exp_s1a", 0);
    *s1 = implied_2a->q;
    NBL_WIRE *bias_value = wire("bias_value_w", e + 1);
    NBL_PORT &s1_clear = !*s1;
    NBL_PORT &pick_minus = (s1_clear & (!*s0)) & *minus_1;
    NBL_PORT &low_half = pick_minus | (((!*s1) & *s0) & *normal);
    NBL_PORT &pick_normal = (*s1 & (!*s0)) & *normal;
    *bias_value = low_half | (pick_normal | ((*s1 & *s0) & *add_1));
    NBL_WIRE *value_zero = constant("value_zero_w", e + 1, 0);
    NBL_WIRE *bias_add = wire("bias_add_w", e + 1);
    NBL_PORT &pick_zero = (!*exp_a_b) & *value_zero;
    *bias_add = pick_zero | (*exp_a_b & *bias_value);
    // The sum is signed in e + 1 bits and may overflow: with e = 8, 254 - 1 + 127 = 380 wraps to
    // -132, and the adder's overflow output reports it. A tiny quotient goes negative without
    // overflow, as in 1 - 254 + 127 = -126.
    TZL_LPM_ADD_SUB *bias_addition = new TZL_LPM_ADD_SUB(&g, "bias_addition", 0);
    g.nbl_assert_check(bias_addition != nullptr, __LINE__, "tzl_mrvfp_div");
    bias_addition->LPM_WIDTH = e + 1;
    bias_addition->LPM_DIRECTION = "ADD";
    bias_addition->LPM_REPRESENTATION = "SIGNED";
    bias_addition->dataa = *exp_2a;
    bias_addition->datab = *bias_add;
    NBL_WIRE *bias_bus = wire("exp_bias_bus_w", e);
    *bias_bus = bias_addition->result.range(e - 1, 0);
    // Catches the sum 255 with e = 8, as in 254 - 126 + 127: it fits nine signed bits but is the
    // exponent of infinity. Sums of 256 and more show up as the adder's overflow, so the two
    // together cover all exponents above 254.
    NBL_WIRE *bias_and = prefix("exp_bias_and_w", *bias_bus, e, true);
    NBL_WIRE *bias_all_ones = wire("exp_bias_and_res_w", 0);
    *bias_all_ones = (*bias_and)[e - 1];
    NBL_WIRE *exp_sign = wire("exp_sign_w", 0);
    *exp_sign = bias_addition->result[e];
    NBL_WIRE *biased = wire("bias_addition_w", e);
    *biased = bias_addition->result.range(e - 1, 0);
    NBL_WIRE *biased_overflow = wire("bias_addition_overf_w", 0);
    *biased_overflow = bias_addition->overflow | ((!*exp_sign) & *bias_all_ones);
    NBL_WIRE *underflow_zeros = constant("underflow_zeros_w", e, 0);
    NBL_WIRE *overflow_ones = ones("overflow_ones_w", e);
    NBL_WIRE *exp_res_int = wire("exp_res_int_w", e);
    // The exponent passes when it is neither negative nor too large, turns to zero when negative
    // and to all ones at 255. After a signed overflow the sign bit is set and no term applies, so
    // zero comes out here; the registered overflow then drives infinite instead.
    NBL_PORT &no_overflow = !*biased_overflow;
    NBL_PORT &in_range = (no_overflow & (!*exp_sign)) & *biased;
    NBL_PORT &not_over = in_range | (((!*biased_overflow) & *exp_sign) & *underflow_zeros);
    *exp_res_int = not_over | ((*biased_overflow & (!*exp_sign)) & *overflow_ones);
    NBL_WIRE *not_biased = wire("not_bias_addition_w", e);
    *not_biased = !*biased;
    NBL_WIRE *man_res_int = wire("man_res_int_w", w + 1);
    // This bus needs e to be at least 7. Its bits are inverted, so the OR over them says that some
    // exponent bit from 6 upwards is zero.
    NBL_WIRE *higher_bit = wire("exp_higher_bit", e - 6);
    *higher_bit = not_biased->range(e - 1, 6);
    NBL_WIRE *higher_or = prefix("exp_higher_or", *higher_bit, e - 6, false);
    NBL_WIRE *zero_bus = wire("norm_zero_bus_w", e);
    *zero_bus = *biased;
    NBL_WIRE *zero_or = prefix("norm_zero_or_w", *zero_bus, e, false);
    NBL_WIRE *exp_zero = wire("exp_zero_bus_w", 0);
    *exp_zero = !(*zero_or)[e - 1];
    NBL_WIRE *infi_bus = wire("norm_infi_bus_w", e);
    *infi_bus = *biased;
    NBL_WIRE *infi_and = prefix("norm_infi_and_w", *infi_bus, e, true);
    NBL_WIRE *exp_infi = wire("exp_infi_bus_w", 0);
    *exp_infi = (*infi_and)[e - 1];
    // With e = 8 this catches sums of -65 and below. From -1 to -64 bits 7 and 6 are both ones and
    // the mantissa still passes; the exponent is already forced to zero, and the test on
    // exp_res_int2 clears the mantissa one stage later.
    NBL_WIRE *negative_low = wire("signed_N_exp_h_or", 0);
    *negative_low = *exp_sign & (*higher_or)[e - 7];
    // Clears the mantissa at both ends of the range, so an overflow has an empty fraction. An
    // exponent of exactly 0 also gives plain zero, not a denormal number.
    NBL_WIRE *zero_select = wire("mux_zero_non_zero_S0", 0);
    NBL_PORT &zero_or_over = (*exp_zero | *negative_low) | *biased_overflow;
    *zero_select = zero_or_over | (*exp_infi & (!*exp_sign));
    NBL_WIRE *man_zeros = constant("man_24_zeros_w", w + 1, 0);
    NBL_WIRE *man_selected = mux("mux_zero_non_zero_w", w + 1, *zero_select, *man_zeros, rounded);
    *man_res_int = *man_selected;

    // Sign and result registers; a zero exponent always comes with a zero
    // mantissa.
    NBL_WIRE *sign_div = wire("sign_div", 0);
    *sign_div = *sign_a ^ *sign_b;
    // The chain of 2h cycles and the three registers after it match the exponent's way through
    // exp_dffe1a, exp_dffe2a and exp_res_pipe3.
    std::vector<NBL_DFFE *> sign_line = chain("sign_div_pipeline", 0, 2 * h, *sign_div);
    NBL_WIRE *sign_pipeline = wire("sign_div_pipeline_w", 0);
    *sign_pipeline = sign_line.back()->q;
    NBL_DFFE *sign_1a = reg("sign_pipe1a", 0);
    sign_1a->d = *sign_pipeline;
    NBL_DFFE *sign_2a = reg("sign_pipe2a", 0);
    sign_2a->d = sign_1a->q;
    NBL_DFFE *sign_3a = reg("sign_pipe3a", 0);
    sign_3a->d = sign_2a->q;
    NBL_DFFE *exp_res_reg = reg("exp_res_pipe3", e);
    exp_res_reg->d = *exp_res_int;
    NBL_DFFE *man_res_reg = reg("man_res_pipe3", w + 1);
    man_res_reg->d = *man_res_int;
    NBL_WIRE *exp_res_int2 = wire("exp_res_int2_w", e);
    *exp_res_int2 = exp_res_reg->q;
    NBL_WIRE *man_res_int2 = wire("man_res_int2_w", w + 1);
    *man_res_int2 = man_res_reg->q;
    NBL_WIRE *exp_res = wire("exp_res_w", e);
    NBL_WIRE *man_res = wire("man_res_w", w + 1);
    NBL_WIRE *exp_res_int2_bus = wire("exp_res_int2_bus_w", e);
    *exp_res_int2_bus = *exp_res_int2;
    NBL_WIRE *exp_res_int2_or = prefix("exp_res_int2_or_w", *exp_res_int2_bus, e, false);
    NBL_WIRE *exp_res_zero = wire("not_exp_res_int2_or_res_w", 0);
    *exp_res_zero = !(*exp_res_int2_or)[e - 1];
    NBL_WIRE *zero_8 = constant("zero_bit_8_w", e, 0);
    NBL_WIRE *zero_23 = constant("zero_bit_23_w", w + 1, 0);
    NBL_PORT &exp_zeroed = *exp_res_zero & *zero_8;
    *exp_res = exp_zeroed | ((!*exp_res_zero) & *exp_res_int2);
    NBL_PORT &man_zeroed = *exp_res_zero & *zero_23;
    *man_res = man_zeroed | ((!*exp_res_zero) & *man_res_int2);

    // Operand classes from the flags delayed with the data.
    NBL_WIRE *and_or_int = wire("and_or_int_w", 8);
    *and_or_int = *and_or_1a;
    // This register and the one for each flag below add two cycles to and_or_dffe1a, so the
    // operand classes come out level with exp_res_pipe3 and man_res_pipe3.
    NBL_DFFE *and_or_3a_reg = reg("and_or_dffe3a", 8);
    and_or_3a_reg->d = *and_or_int;
    NBL_WIRE *and_or_3a = wire("and_or_dffe3a_w", 8);
    *and_or_3a = and_or_3a_reg->q;
    const char *msb2[8] = {"exp_a_or_msb2_w", "exp_a_and_msb2_w", "man_a_or_msb2_w", "man_a_and_msb2_w",
                           "exp_b_or_msb2_w", "exp_b_and_msb2_w", "man_b_or_msb2_w", "man_b_and_msb2_w"};
    NBL_WIRE *msb2_w[8];
    for (int i = 0; i < 8; ++i)
        msb2_w[i] = wire(msb2[i], 0);
    // Exponent of a, of b, fraction of a, of b: their "or" and "and" bits.
    struct ROW {
        const char *stem;
        // or_bit and and_bit are places in the eight flags, msb2_or and msb2_and indices into
        // msb2. An OR flag of 0 means a field of all zeros, an AND flag of 1 a field of all ones.
        int or_bit, and_bit, msb2_or, msb2_and;
        NBL_WIRE *zero = nullptr, *non_zero = nullptr, *one = nullptr;
    } rows[4] = {{"exp_a", 7, 6, 0, 1}, {"exp_b", 3, 2, 4, 5}, {"man_a", 5, 4, 2, 3}, {"man_b", 1, 0, 6, 7}};
    for (ROW &r : rows) {
        const std::string stem = r.stem;
        *msb2_w[r.msb2_or] = (*and_or_3a)[r.or_bit];
        *msb2_w[r.msb2_and] = (*and_or_3a)[r.and_bit];
        NBL_DFFE *or_reg = reg(stem + "_or_dffe", 0);
        or_reg->d = *msb2_w[r.msb2_or];
        r.zero = wire(stem + "_zero_w", 0);
        r.non_zero = wire(stem + "_non_zero_w", 0);
        r.one = wire(stem + "_one_w", 0);
        *r.non_zero = or_reg->q;
        *r.zero = !or_reg->q;
        NBL_DFFE *and_reg = reg(stem + "_and_dffe", 0);
        and_reg->d = *msb2_w[r.msb2_and];
        *r.one = and_reg->q;
    }
    struct CLASSES {
        NBL_WIRE *zero, *norm, *infi, *nan;
    } cls[2];
    for (int k = 0; k < 2; ++k) {
        const std::string x = k == 0 ? "dataa" : "datab";
        // The rows hold both exponents first and then both fractions, so operand k has its
        // exponent at k and its fraction at k + 2. Reordering the table breaks this.
        ROW &ex = rows[k], &man = rows[k + 2];
        cls[k].zero = wire("zero_" + x + "_w", 0);
        cls[k].norm = wire("norm_" + x + "_w", 0);
        cls[k].infi = wire("infi_" + x + "_w", 0);
        cls[k].nan = wire("nan_" + x + "_w", 0);
        *cls[k].zero = *ex.zero & *man.zero;
        // zero and non_zero are complements, so the fraction term holds for every fraction. In
        // effect norm means an exponent that is neither all zeros nor all ones.
        NBL_PORT &exp_set = *ex.non_zero & ((*man.zero | *man.non_zero) | *man.one);
        *cls[k].norm = exp_set & (!*ex.one);
        *cls[k].infi = *ex.one & *man.zero;
        *cls[k].nan = *ex.one & (*man.non_zero | *man.one);
    }
    const CLASSES &a = cls[0], &b = cls[1];

    // Special results: NaN before zero before infinity before the number.
    NBL_WIRE *infinite = wire("infinite_w", 0);
    NBL_WIRE *overflow = wire("overflow_w", 0);
    NBL_WIRE *nan = wire("nan_w", 0);
    NBL_WIRE *zero = wire("zero_w", 0);
    NBL_DFFE *overflow_reg = reg("bias_addition_overf_dffe", 0);
    overflow_reg->d = *biased_overflow;
    NBL_WIRE *infi_combi = wire("infi_combi_w", 0);
    NBL_PORT &infi_a = *a.infi & *b.norm;
    NBL_PORT &infi_ab = infi_a | (*a.norm & *b.zero);
    *infi_combi = infi_ab | (*a.infi & *b.zero);
    NBL_WIRE *overflow_int = wire("overflow_int_w", 0);
    // nan gets its driver further down; reading it here is no problem, as these statements connect
    // wires and compute no values. An overflow counts only when the operands do not already lead
    // to NaN or infinity.
    NBL_PORT &over_number = overflow_reg->q & (!*nan);
    NBL_PORT &over_finite = over_number & (!*infi_combi);
    *overflow_int = over_finite & (!((*a.norm & (!*a.zero)) & *b.zero));
    *overflow = *overflow_int;
    NBL_WIRE *infinite_int = wire("infinite_int_w", 0);
    *infinite_int = *infi_combi | *overflow_int;
    *infinite = *infinite_int;
    // Zero over a number, a number over infinity and zero over infinity give zero. Zero over zero
    // and infinity over infinity are left to nan.
    NBL_PORT &zero_a = *a.zero & *b.norm;
    NBL_PORT &zero_ab = zero_a | (*a.norm & *b.infi);
    *zero = zero_ab | (*a.zero & *b.infi);
    NBL_PORT &nan_ab = *a.nan | *b.nan;
    NBL_PORT &nan_or_zeros = nan_ab | (*a.zero & *b.zero);
    *nan = nan_or_zeros | (*a.infi & *b.infi);
    NBL_WIRE *vcc = wire("nan_fraction_bit_w", 0);
    *vcc = 1;
    MRVFP_NR_NETLIST nr(&g, g.clock, g.clk_en, g.aclr);
    NBL_WIRE *selected = nullptr;
    // selected comes back as a word with the fraction in its low w bits and the exponent above;
    // the underflow and zero flags are taken from it.
    NBL_DFFE *result_reg = nr.result_stage(e, w, *vcc, sign_3a->q, *exp_res, man_res->range(w - 1, 0), *infinite,
                                           *zero, *nan, &selected);

    // The outputs, each behind its own register and the extra stages.
    auto deliver = [&](NBL_PORT &port, const std::string &stem, NBL_PORT &source, int width) {
        // This register stands beside the result register, and both are followed by extra_stages
        // more, so a flag leaves in the same cycle as its result.
        NBL_DFFE *r = reg(stem, width);
        r->d = source;
        if (extra_stages > 0)
            port = chain(stem + "_extra_pipeline", width, extra_stages, r->q).back()->q;
        else
            port = r->q;
    };
    // The logic of a flag is built only when its port is in use. Here the dividend must be an
    // ordinary number: zero over zero and infinity over zero do not raise the flag.
    if (g.division_by_zero.is_used()) {
        NBL_WIRE *division_by = wire("division_by_w", 0);
        *division_by = (*a.norm & (!*a.zero)) & *b.zero;
        deliver(g.division_by_zero, "division_by_zero_port_dffe", *division_by, 0);
    }
    NBL_WIRE *res_exp_or = nullptr, *res_man_or = nullptr;
    // The OR over the exponent serves two flags and is built once; the one over the fraction is
    // needed for zero alone.
    if (g.underflow.is_used() || g.zero.is_used()) {
        NBL_WIRE *exp_bus = wire("result_exp_bus_w", e);
        *exp_bus = selected->range(e + w - 1, w);
        NBL_WIRE *exp_or_bus = prefix("result_exp_or_w", *exp_bus, e, false);
        res_exp_or = wire("res_exp_or_w", 0);
        *res_exp_or = (*exp_or_bus)[e - 1];
        if (g.zero.is_used()) {
            NBL_WIRE *man_bus = wire("result_man_bus_w", w);
            *man_bus = selected->range(w - 1, 0);
            NBL_WIRE *man_or_bus = prefix("result_man_or_w", *man_bus, w, false);
            res_man_or = wire("res_man_or_w", 0);
            *res_man_or = (*man_or_bus)[w - 1];
        }
    }
    // Two ordinary operands with a zero exponent in the result mean that the quotient was too
    // small and became zero.
    if (g.underflow.is_used()) {
        NBL_WIRE *underflow = wire("underflow_w", 0);
        NBL_PORT &both_norm = *a.norm & *b.norm;
        *underflow = both_norm & (!*res_exp_or);
        deliver(g.underflow, "underflow_port_dffe", *underflow, 0);
    }
    // The sign bit is not looked at, so a negative zero raises the flag too, as does a quotient
    // that underflowed.
    if (g.zero.is_used()) {
        NBL_WIRE *zero_result = wire("zero_result_dffe_w", 0);
        *zero_result = !(*res_exp_or | *res_man_or);
        deliver(g.zero, "zero_port_dffe", *zero_result, 0);
    }
    if (g.overflow.is_used())
        deliver(g.overflow, "overflow_port_dffe", *overflow, 0);
    if (g.nan.is_used())
        deliver(g.nan, "nan_port_dffe", *nan, 0);
    // This port and indefinite below are tied to 0, whatever the operands are.
    if (g.denormal.is_used())
        g.denormal = 0;
    if (g.indefinite.is_used())
        g.indefinite = 0;
    if (extra_stages > 0)
        g.result = chain("result_output_extra_pipeline", e + w + 1, extra_stages, result_reg->q).back()->q;
    else
        g.result = result_reg->q;
}
