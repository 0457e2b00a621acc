// The floating-point multiplier's netlist: sign, significand product,
// exponent sum and bias, operand classes, normalisation and rounding, and
// the output fields and flags, every path PIPELINE cycles long.
#include <string>

#include "nbl_device_info.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_mult.h"
#include "tzl_mrvfp_mult.h"
#include "tzl_mrvfp_mult_parts.h"

// Builds the netlist by creating registers, wires and sub-generators and connecting them. The
// sign, the exponent and the operand classes run beside the significand product in register chains
// whose lengths depend on PIPELINE, and all meet at the output registers. The product's top bit
// and the carry of the rounding correct the exponent, and the corrected exponent and the classes
// then choose between number, zero, infinity and NaN. A register added to one path must be matched
// in all others, or the fields of different operations mix. The parameter values must have passed
// perform_error_check.
void TZL_MRVFP_MULT::build_datapath()
{
    const int e = WIDTH_EXP.get_value(true);
    const int m = WIDTH_MAN.get_value(true);
    const int w = e + m + 1;
    const int p = PIPELINE.get_value(true);
    const std::string dedicated = DEDICATED_MULTIPLIER_CIRCUITRY.get_value(true);
    (void)EXCEPTION_HANDLING.get_value(true);
    // Flag logic follows the use of the flag ports, whatever the parameter.
    const bool exceptions = nan.is_used() || overflow.is_used() || underflow.is_used() || zero.is_used();
    NBL_DEVICE_INFO family(this);
    // The double-precision path: the significand multiplier of multiply-add
    // blocks and a carry-select rounding adder, fixed for 52 fraction bits.
    const bool dbl = p == 11 && m == 52 && e == 11 && family.family_brellin() && !family.family_korveliii() &&
                     nbl_equal_nocase(dedicated, "YES");
    // dbl already requires p == 11, so this is true for 10 and 11 and false for 5 and 6.
    const bool long_pipe = p == 10 || p == 11 || dbl;

    // Creates a register on the common clock, enable and clear, so a stall or a clear acts on all
    // stages at once. clrn is active low, hence the inversion. Width 0 is used for single bits.
    auto reg = [&](const std::string &name, int width) {
        NBL_DFFE *r = new NBL_DFFE(this, width);
        nbl_assert_check(r != nullptr, __LINE__, __FILE__);
        r->set_dffe_instance_name(name);
        r->clk = clock;
        r->ena = clk_en;
        r->clrn = !aclr;
        return r;
    };
    auto wire = [&](const std::string &name, int width) {
        NBL_WIRE *made = new NBL_WIRE(this, name, width);
        nbl_assert_check(made != nullptr, __LINE__, __FILE__);
        return made;
    };
    // Leaves the clock ports open so that the caller can set the LPM parameters first and then
    // call clocked.
    auto adder = [&](const char *text) {
        TZL_LPM_ADD_SUB *a = new TZL_LPM_ADD_SUB(this, text, 0);
        nbl_assert_check(a != nullptr, __LINE__, __FILE__);
        return a;
    };
    // Parameters first: the framework takes none once a port is connected.
    auto clocked = [&](TZL_LPM_ADD_SUB *a) {
        a->clock = clock;
        a->clken = clk_en;
        a->aclr = aclr;
    };
    NBL_PORT &sign_a = dataa[w - 1];
    NBL_PORT &sign_b = datab[w - 1];

    // Elements common to every configuration.
    NBL_DFFE *nan_ff1 = reg("input_is_nan_ff1", 0);
    NBL_DFFE *not_zero_ff1 = reg("input_not_zero_ff1", 0);
    NBL_DFFE *infinity_ff1 = reg("input_is_infinity_ff1", 0);
    NBL_DFFE *sign_node_ff = reg("sign_node_ff", p);
    NBL_DFFE *delay_man_product_msb = reg("delay_man_product_msb", 0);
    NBL_DFFE *man_result_ff = reg("man_result_ff", m);
    NBL_DFFE *exp_result_ff = reg("exp_result_ff", e);
    NBL_WIRE *bias = wire("bias", e + 2);
    (*bias)[e + 1] = 0;
    (*bias)[e] = 0;
    (*bias)[e - 1] = 0;
    // Ones in bits e - 2 to 0 make 2^(e-1) - 1, which is 127 for e = 8 and 1023 for e = 11. The
    // zeros above match the width of the subtraction.
    for (int i = e - 2; i >= 0; --i)
        (*bias)[i] = 1;
    NBL_WIRE *inf_num = wire("inf_num", e);
    for (int i = 0; i < e; ++i)
        (*inf_num)[i] = 1;
    NBL_WIRE *exp_not_zero[2] = {wire("dataa_exp_not_zero", e), wire("datab_exp_not_zero", e)};
    NBL_WIRE *exp_all_one[2] = {wire("dataa_exp_all_one", e), wire("datab_exp_all_one", e)};
    NBL_WIRE *man_not_zero[2] = {wire("dataa_man_not_zero", m), wire("datab_man_not_zero", m)};
    NBL_WIRE *round_carry = wire("round_carry", 0);
    NBL_WIRE *expmod = wire("expmod", e + 2);
    NBL_WIRE *result_exp_all_one = wire("result_exp_all_one", e);
    NBL_WIRE *exp_is_inf = wire("exp_is_inf", 0);
    NBL_WIRE *result_exp_not_zero = wire("result_exp_not_zero", e + 1);
    NBL_WIRE *exp_is_zero = wire("exp_is_zero", 0);
    // Holds m + 1 significand bits with the round bit below them in bit 0.
    NBL_WIRE *man_shift_full = wire("man_shift_full", m + 2);
    NBL_WIRE *sticky_bit = wire("sticky_bit", m);
    NBL_WIRE *lsb_bit = wire("lsb_bit", 0);
    NBL_WIRE *round_bit = wire("round_bit", 0);
    NBL_WIRE *man_result_round = wire("man_result_round", m + 1);

    // Stage 1: the sign, delayed PIPELINE cycles.
    sign_node_ff->d[0] = sign_a ^ sign_b;
    // Each bit takes the one below it, so bit p - 1 holds the sign of the operands from p clocks
    // earlier.
    if (p > 1)
        sign_node_ff->d.range(p - 1, 1) = sign_node_ff->q.range(p - 2, 0);

    // Stage 2: the product of the significands with their hidden ones.
    NBL_PORT *product = nullptr;
    TZL_MRVFP_MULT_MULTIPLIER *multiplier = nullptr;
    if (!dbl) {
        TZL_LPM_MULT *mult = new TZL_LPM_MULT(this, "iname=man_product2_mult", 0);
        nbl_assert_check(mult != nullptr, __LINE__, __FILE__);
        // Both significands lie in [1, 2), so the product lies in [1, 4) and its top bit, 2m + 1,
        // tells whether it reached 2. The hidden one is set even for a zero exponent; the class
        // bits force such products to zero at the end.
        mult->LPM_WIDTHA = m + 1;
        mult->LPM_WIDTHB = m + 1;
        mult->LPM_WIDTHP = 2 * m + 2;
        mult->LPM_WIDTHS = 1;
        mult->LPM_REPRESENTATION = "UNSIGNED";
        mult->DEDICATED_MULTIPLIER_CIRCUITRY = dedicated;
        // The stages after the multiplier make up the rest: 2 + 3 = 5, 3 + 3 = 6, 5 + 5 = 10 and 5
        // + 6 = 11 cycles.
        mult->LPM_PIPELINE = p == 5 ? 2 : p == 6 ? 3 : 5;
        mult->dataa[m] = 1;
        mult->dataa.range(m - 1, 0) = dataa.range(m - 1, 0);
        mult->datab[m] = 1;
        mult->datab.range(m - 1, 0) = datab.range(m - 1, 0);
        mult->clock = clock;
        mult->clken = clk_en;
        mult->aclr = aclr;
        product = &mult->result;
    } else {
        multiplier = new TZL_MRVFP_MULT_MULTIPLIER(this, "iname=mult_multiplier", 0);
        nbl_assert_check(multiplier != nullptr, __LINE__, __FILE__);
        multiplier->DEDICATED_MULTIPLIER_CIRCUITRY = dedicated;
        // The operands are 54 bits for a 53-bit significand, so a zero goes on top and the upper
        // two of the 108 product bits are zero. Its six cycles and the five registered stages that
        // follow make 11.
        multiplier->WIDTH_INPUT = m + 2;
        multiplier->WIDTH_OUTPUT = 2 * m + 4;
        multiplier->mula[m + 1] = 0;
        multiplier->mula[m] = 1;
        multiplier->mula.range(m - 1, 0) = dataa.range(m - 1, 0);
        multiplier->mulb[m + 1] = 0;
        multiplier->mulb[m] = 1;
        multiplier->mulb.range(m - 1, 0) = datab.range(m - 1, 0);
        multiplier->clock = clock;
        multiplier->aclr = aclr;
        multiplier->clk_en = clk_en;
    }

    // Stage 3: the exponent sum, less the bias.
    TZL_LPM_ADD_SUB *exp_add = adder("iname=exp_add_adder");
    exp_add->LPM_PIPELINE = 1;
    // One bit wider than the fields so that the carry is kept: with e = 8, 254 + 254 = 508 needs
    // nine bits.
    exp_add->LPM_WIDTH = e + 1;
    clocked(exp_add);
    exp_add->cin = 0;
    exp_add->dataa[e] = 0;
    exp_add->dataa.range(e - 1, 0) = dataa.range(w - 2, m);
    exp_add->datab[e] = 0;
    exp_add->datab.range(e - 1, 0) = datab.range(w - 2, m);
    NBL_DFFE *exp_add_p1 = reg("exp_add_p1", e + 1);
    exp_add_p1->d = exp_add->result;
    TZL_LPM_ADD_SUB *exp_bias_subtr = adder("iname=exp_bias_subtr");
    exp_bias_subtr->LPM_PIPELINE = 0;
    NBL_DFFE *exp_sum_last = exp_add_p1;
    // The product takes longer here, so the sum waits two more cycles for PIPELINE 10 and three
    // more for 11.
    if (p == 10 || p == 11) {
        NBL_DFFE *exp_bias_p1 = reg("exp_bias_p1", e + 1);
        exp_bias_p1->d = exp_add_p1->q;
        NBL_DFFE *exp_bias_p2 = reg("exp_bias_p2", e + 1);
        exp_bias_p2->d = exp_bias_p1->q;
        exp_sum_last = exp_bias_p2;
        if (p == 11 || dbl) {
            NBL_DFFE *exp_bias_p3 = reg("exp_bias_p3", e + 1);
            exp_bias_p3->d = exp_bias_p2->q;
            exp_sum_last = exp_bias_p3;
        }
    }
    // Two bits wider than the field, so the difference can be read as signed. With e = 8, 1 + 1 -
    // 127 = -125 sets bit e + 1, while 254 + 254 - 127 = 381 sets bit e and leaves bit e + 1
    // clear.
    exp_bias_subtr->LPM_WIDTH = e + 2;
    exp_bias_subtr->LPM_DIRECTION = "SUB";
    exp_bias_subtr->LPM_REPRESENTATION = "UNSIGNED";
    clocked(exp_bias_subtr);
    exp_bias_subtr->dataa[e + 1] = 0;
    exp_bias_subtr->dataa.range(e, 0) = exp_sum_last->q;
    exp_bias_subtr->datab = *bias;

    // Stage 4: the operand classes.
    NBL_PORT *word[2] = {&dataa, &datab};
    // Bit i of each chain covers exponent bits 0 to i, joined by OR for "not zero" and by AND for
    // "all ones", so bit e - 1 holds the answer for the whole field.
    for (int x = 0; x < 2; ++x) {
        (*exp_not_zero[x])[0] = (*word[x])[m];
        (*exp_all_one[x])[0] = (*word[x])[m];
    }
    // Here and below, operands that both make elements are made one a
    // statement, left first: a compiler evaluates a gate's operands in an
    // order of its own, and every new element takes the next wire number.
    for (int i = 1; i < e; ++i) {
        for (int x = 0; x < 2; ++x) {
            NBL_PORT &bit = (*word[x])[m + i];
            (*exp_not_zero[x])[i] = bit | (*exp_not_zero[x])[i - 1];
        }
        for (int x = 0; x < 2; ++x) {
            NBL_PORT &bit = (*word[x])[m + i];
            (*exp_all_one[x])[i] = bit & (*exp_all_one[x])[i - 1];
        }
    }
    NBL_DFFE *exp_not_zero_ff[2] = {reg("dataa_exp_not_zero_ff_p1", 0), reg("datab_exp_not_zero_ff_p1", 0)};
    NBL_DFFE *exp_all_one_ff[2] = {reg("dataa_exp_all_one_ff_p1", 0), reg("datab_exp_all_one_ff_p1", 0)};
    for (int x = 0; x < 2; ++x) {
        exp_not_zero_ff[x]->d = (*exp_not_zero[x])[e - 1];
        exp_all_one_ff[x]->d = (*exp_all_one[x])[e - 1];
    }
    // The OR chain over the fraction is cut in two, for m = 23 into bits 0 to 10 and 11 to 22.
    // Each half ends in a register of its own, so no chain has to cross the whole fraction within
    // a cycle.
    const int h = m / 2;
    const char *side[2] = {"dataa", "datab"};
    NBL_DFFE *man_not_zero_p1[2], *man_not_zero_p2[2];
    for (int x = 0; x < 2; ++x) {
        (*man_not_zero[x])[0] = (*word[x])[0];
        for (int i = 1; i < h; ++i) {
            NBL_PORT &bit = (*word[x])[i];
            (*man_not_zero[x])[i] = bit | (*man_not_zero[x])[i - 1];
        }
    }
    for (int x = 0; x < 2; ++x) {
        man_not_zero_p1[x] = reg(std::string(side[x]) + "_man_not_zero_ff_p1", 0);
        man_not_zero_p1[x]->d = (*man_not_zero[x])[h - 1];
    }
    for (int x = 0; x < 2; ++x) {
        (*man_not_zero[x])[h] = (*word[x])[h];
        for (int i = h + 1; i < m; ++i) {
            NBL_PORT &bit = (*word[x])[i];
            (*man_not_zero[x])[i] = bit | (*man_not_zero[x])[i - 1];
        }
    }
    for (int x = 0; x < 2; ++x) {
        man_not_zero_p2[x] = reg(std::string(side[x]) + "_man_not_zero_ff_p2", 0);
        man_not_zero_p2[x]->d = (*man_not_zero[x])[m - 1];
    }
    // Joins the registered halves. Each call builds its gate anew, so where it is called also
    // affects the numbering.
    auto mantissa_not_zero = [&](int x) -> NBL_PORT & { return man_not_zero_p1[x]->q | man_not_zero_p2[x]->q; };
    NBL_DFFE *chain_not_zero = reg("input_not_zero_dffe_0", 0);
    NBL_DFFE *chain_nan = reg("input_is_nan_dffe_0", 0);
    NBL_DFFE *chain_infinity = reg("input_is_infinity_dffe_0", 0);
    // Both exponent fields must be nonzero. A fraction under a zero exponent does not count, which
    // is how such operands come to read as zero.
    chain_not_zero->d = exp_not_zero_ff[0]->q & exp_not_zero_ff[1]->q;
    NBL_PORT &a_nan = exp_all_one_ff[0]->q & mantissa_not_zero(0);
    chain_nan->d = a_nan | (exp_all_one_ff[1]->q & mantissa_not_zero(1));
    // An infinite operand has a nonzero exponent itself, so infinity set while not_zero is clear
    // can only mean that the other operand is zero. The result logic below depends on this.
    NBL_PORT &a_infinity = exp_all_one_ff[0]->q & !mantissa_not_zero(0);
    chain_infinity->d = a_infinity | (exp_all_one_ff[1]->q & !mantissa_not_zero(1));
    // One more stage of the three class registers, each taking the one
    // before; the NaN register made before the infinity one or after it.
    struct CLASSES {
        // The class bits of one stage, kept together so that none is delayed without the others.
        NBL_DFFE *not_zero, *nan, *infinity;
    };
    // Replaces from with the new stage, so repeated calls lengthen the chain. nan_first changes
    // only the order of creation, not a connection.
    auto delay_classes = [&](CLASSES &from, const std::string &stem, const std::string &suffix, bool nan_first) {
        NBL_DFFE *not_zero_reg = reg("input_not_zero_" + stem + suffix, 0);
        NBL_DFFE *nan_reg = nan_first ? reg("input_is_nan_" + stem + suffix, 0) : nullptr;
        NBL_DFFE *infinity_reg = reg("input_is_infinity_" + stem + suffix, 0);
        if (!nan_reg)
            nan_reg = reg("input_is_nan_" + stem + suffix, 0);
        not_zero_reg->d = from.not_zero->q;
        infinity_reg->d = from.infinity->q;
        nan_reg->d = from.nan->q;
        from = {not_zero_reg, nan_reg, infinity_reg};
    };
    CLASSES chain = {chain_not_zero, chain_nan, chain_infinity};
    // The classes are decoded by cycle 2. This brings them to cycle 3 for PIPELINE 5 and 6 and to
    // cycle 5 for 10 and 11.
    const int k = long_pipe ? 4 : 2;
    for (int j = 1; j < k; ++j)
        delay_classes(chain, "dffe_", std::to_string(j), false);
    NBL_DFFE *delay_exp_bias = reg("delay_exp_bias", e + 2);
    delay_exp_bias->d = exp_bias_subtr->result;
    NBL_DFFE *delay_exp2_bias = reg("delay_exp2_bias", e + 2);
    delay_exp2_bias->d = delay_exp_bias->q;
    NBL_DFFE *delay_exp3_bias = nullptr, *delay_exp_bias4 = nullptr;
    if (p == 6 || long_pipe) {
        delay_exp3_bias = reg("delay_exp3_bias", e + 2);
        delay_exp3_bias->d = delay_exp2_bias->q;
    }
    if (dbl) {
        delay_exp_bias4 = reg("delay_exp_bias4", e + 2);
        delay_exp_bias4->d = delay_exp3_bias->q;
    }
    NBL_DFFE *man_round_p2 = reg("man_round_p2", m + 2);

    // Stage 5: normalisation by one place and rounding to nearest even.
    NBL_DFFE *msb_delayed = delay_man_product_msb;
    if (!dbl) {
        NBL_PORT &prod = *product;
        NBL_PORT &msb = prod[2 * m + 1];
        // First of two windows of m + 2 bits. With the top bit set the upper one is taken,
        // otherwise the one a place lower: for m = 23, bits 47 to 23 or 46 to 22. Masking each
        // with msb or its inverse and joining them by OR makes the choice.
        NBL_PORT &unshifted = prod.range(2 * m, m - 1);
        NBL_PORT &kept = unshifted & !msb;
        *man_shift_full = kept | (prod.range(2 * m + 1, m) & msb);
        (*sticky_bit)[0] = prod[0];
        for (int i = 1; i <= m - 2; ++i) {
            NBL_PORT &previous = (*sticky_bit)[i - 1];
            (*sticky_bit)[i] = previous | prod[i];
        }
        // Product bit m - 1 lies below the round bit only when the upper window was taken. In the
        // lower window it is the round bit itself and must not count as sticky, or an exact half
        // would look like more than half.
        NBL_PORT &sticky_low = (*sticky_bit)[m - 2];
        (*sticky_bit)[m - 1] = sticky_low | (msb & prod[m - 1]);
        *round_bit = (*man_shift_full)[0];
        *lsb_bit = (*man_shift_full)[1];
        // The three rounding inputs are registered in step with man_round_p and combined
        // afterwards. The round bit adds one only if the lowest kept bit or the sticky bit is set
        // as well: an exact half leaves an even significand alone and lifts an odd one to the next
        // even one.
        NBL_DFFE *lsb_dffe = reg("lsb_dffe", 0);
        lsb_dffe->d = *lsb_bit;
        NBL_DFFE *round_dffe = reg("round_dffe", 0);
        round_dffe->d = *round_bit;
        NBL_DFFE *sticky_dffe = reg("sticky_dffe", 0);
        sticky_dffe->d = (*sticky_bit)[m - 1];
        *round_carry = round_dffe->q & (lsb_dffe->q | sticky_dffe->q);
        // The top bit has to arrive together with the rounded significand. It passes two registers
        // for PIPELINE 5 and 6, three for 10 and four for 11.
        NBL_DFFE *msb_p0 = reg("delay_man_product_msb_p0", 0);
        msb_p0->d = msb;
        NBL_DFFE *msb_last = msb_p0;
        if (p == 11) {
            NBL_DFFE *msb_p1 = reg("delay_man_product_msb_p1", 0);
            msb_p1->d = msb_p0->q;
            msb_last = msb_p1;
        }
        delay_man_product_msb->d = msb_last->q;
        if (p == 10 || p == 11) {
            NBL_DFFE *msb2 = reg("delay_man_product_msb2", 0);
            msb2->d = delay_man_product_msb->q;
            msb_delayed = msb2;
        }
        TZL_LPM_ADD_SUB *man_round_adder = adder("iname=man_round_adder");
        man_round_adder->LPM_PIPELINE = 0;
        NBL_DFFE *man_round_p = reg("man_round_p", m + 1);
        man_round_p->d = man_shift_full->range(m + 1, 1);
        NBL_DFFE *man_last = man_round_p;
        NBL_PORT *carry_last = round_carry;
        // The significand and its carry are delayed in equal steps; one register more on either
        // side would round a neighbouring product.
        if (p == 10 || p == 11) {
            NBL_DFFE *man_round_p0 = reg("man_round_p0", m + 1);
            man_round_p0->d = man_round_p->q;
            NBL_DFFE *man_round_carry_p0 = reg("man_round_carry_p0", 0);
            man_round_carry_p0->d = *round_carry;
            man_last = man_round_p0;
            carry_last = &man_round_carry_p0->q;
            if (p == 11) {
                NBL_DFFE *man_round_p1 = reg("man_round_p1", m + 1);
                man_round_p1->d = man_round_p0->q;
                NBL_DFFE *man_round_carry = reg("man_round_carry", 0);
                man_round_carry->d = man_round_carry_p0->q;
                man_last = man_round_p1;
                carry_last = &man_round_carry->q;
            }
        }
        // The zero on top leaves room for the carry out of a significand of all ones: for m = 23,
        // 0xFFFFFF + 1 = 0x1000000 sets bit 24, which is m + 1.
        man_round_adder->LPM_WIDTH = m + 2;
        clocked(man_round_adder);
        man_round_adder->dataa[m + 1] = 0;
        man_round_adder->datab.range(m + 1, 1) = 0;
        man_round_adder->dataa.range(m, 0) = man_last->q;
        man_round_adder->datab[0] = *carry_last;
        man_round_p2->d = man_round_adder->result;
    } else {
        // The indices in this branch are written out for m = 52, so bit 105 is 2m + 1, the same
        // top bit as in the other branch. Three registers bring it level with man_round_p2.
        NBL_PORT &top = multiplier->mult_result[105];
        delay_man_product_msb->d = top;
        NBL_DFFE *msb2 = reg("delay_man_product_msb2", 0);
        msb2->d = delay_man_product_msb->q;
        NBL_DFFE *msb3 = reg("delay_man_product_msb3", 0);
        msb3->d = msb2->q;
        msb_delayed = msb3;
        NBL_WIRE *multiplier_w = wire("multiplier_w", 106);
        *multiplier_w = multiplier->mult_result.range(105, 0);
        NBL_PORT &msb = (*multiplier_w)[105];
        // The same two windows as in the other branch, bits 104 to 51 or 105 to 52, each 54 bits
        // wide.
        NBL_PORT &unshifted = multiplier_w->range(104, 51);
        NBL_PORT &kept = unshifted & !msb;
        *man_shift_full = kept | (multiplier_w->range(105, 52) & msb);
        NBL_WIRE *sticky_bit_w = wire("sticky_bit_w", 52);
        (*sticky_bit_w)[0] = (*multiplier_w)[0];
        // Collects bits 0 to 50. Bit 51 joins afterwards, under the same condition on the top bit
        // as in the other branch.
        for (int j = 1; j <= 50; ++j) {
            NBL_PORT &previous = (*sticky_bit_w)[j - 1];
            (*sticky_bit_w)[j] = previous | (*multiplier_w)[j];
        }
        NBL_PORT &sticky_low = (*sticky_bit_w)[50];
        NBL_PORT &product_top = (*multiplier_w)[105];
        (*sticky_bit_w)[51] = sticky_low | (product_top & (*multiplier_w)[51]);
        *round_bit = (*man_shift_full)[0];
        *lsb_bit = (*man_shift_full)[1];
        // The same rule to nearest even, but decided before the register, so round_carry_ff holds
        // the finished carry beside man_shift_ff.
        NBL_PORT &round_even = *round_bit & *lsb_bit;
        *round_carry = round_even | (*round_bit & (*sticky_bit_w)[51]);
        NBL_DFFE *man_shift_ff = reg("man_shift_ff", m + 2);
        man_shift_ff->d = *man_shift_full;
        NBL_DFFE *round_carry_ff = reg("round_carry_ff", 0);
        round_carry_ff->d = *round_carry;
        NBL_WIRE *csa_dataa = wire("csa_dataa", m + 2);
        (*csa_dataa)[m + 1] = 0;
        // Bit 0, the round bit, is left behind, as its effect is already in the carry.
        csa_dataa->range(m, 0) = man_shift_ff->q.range(m + 1, 1);
        // The carry enters through cin and datab stays zero. With the zero on top of dataa, this
        // is the operand shape on which the adder is tested on its own.
        NBL_WIRE *csa_datab = wire("csa_datab", m + 2);
        *csa_datab = 0;
        NBL_WIRE *csa_cin = wire("csa_cin", 0);
        *csa_cin = round_carry_ff->q;
        NBL_WIRE *csa_result = wire("csa_result", m + 2);
        TZL_MRVFP_MULT_CSA *csa = new TZL_MRVFP_MULT_CSA(this, "man_round_adder", 0);
        nbl_assert_check(csa != nullptr, __LINE__, __FILE__);
        csa->LPM_WIDTH = m + 2;
        csa->LPM_REPRESENTATION = "UNSIGNED";
        csa->LPM_DIRECTION = "ADD";
        // The adder's own stage runs from cycle 7 to 8, so man_round_p2 holds the sum at cycle 9,
        // just as on the library path with PIPELINE 11.
        csa->LPM_PIPELINE = 1;
        csa->dataa = *csa_dataa;
        csa->datab = *csa_datab;
        csa->cin = *csa_cin;
        csa->clock = clock;
        csa->aclr = aclr;
        csa->clken = clk_en;
        *csa_result = csa->result;
        man_round_p2->d = *csa_result;
    }

    // Stage 6: class delays and the exponent adjustment by the product's
    // high bit and the rounding carry.
    NBL_PORT &u = man_round_p2->q[m + 1];
    NBL_PORT &msbd = msb_delayed->q;
    not_zero_ff1->d = chain.not_zero->q;
    infinity_ff1->d = chain.infinity->q;
    nan_ff1->d = chain.nan->q;
    // Adds the top bit and the rounding carry as a number from 0 to 2, with XOR for the ones and
    // AND for the twos. 1.5 times 1.5 is 2.25: the top bit is set, so an exponent of 127 becomes
    // 128.
    expmod->range(e + 1, 2) = 0;
    (*expmod)[1] = msbd & u;
    (*expmod)[0] = msbd ^ u;
    NBL_DFFE *not_zero_ff2 = nullptr, *nan_ff2 = nullptr, *infinity_ff2 = nullptr, *delay_round = nullptr;
    if (p == 6 || long_pipe) {
        not_zero_ff2 = reg("input_not_zero_ff2", 0);
        nan_ff2 = reg("input_is_nan_ff2", 0);
        infinity_ff2 = reg("input_is_infinity_ff2", 0);
    }
    if (long_pipe)
        delay_round = reg("delay_round", m + 1);
    TZL_LPM_ADD_SUB *exp_adj = adder("iname=exp_adj_adder");
    exp_adj->LPM_WIDTH = e + 2;
    if (p != 5)
        exp_adj->LPM_PIPELINE = 0;
    clocked(exp_adj);
    exp_adj->datab = *expmod;
    exp_adj->cin = 0;
    NBL_DFFE *exp_adj_p2 = nullptr;
    // Each branch takes the difference from the cycle in which man_round_p2 is valid: cycle 4 for
    // PIPELINE 5, 5 for 6, 8 for 10 and 9 for 11. Otherwise the correction would go to another
    // operation's exponent.
    if (dbl) {
        exp_adj->dataa = delay_exp_bias4->q;
        exp_adj_p2 = reg("exp_adj_p2", e + 2);
    } else if (p == 10 || p == 11) {
        exp_adj_p2 = reg("exp_adj_p2", e + 2);
        NBL_DFFE *exp_adj_p1 = reg("exp_adj_p1", e + 2);
        exp_adj_p1->d = delay_exp3_bias->q;
        exp_adj->dataa = exp_adj_p1->q;
    } else {
        exp_adj->dataa = p == 5 ? delay_exp2_bias->q : delay_exp3_bias->q;
    }
    // This register runs level with delay_round, so the exponent and the significand reach the
    // result logic together.
    if (exp_adj_p2)
        exp_adj_p2->d = exp_adj->result;
    NBL_PORT &round_low = man_round_p2->q.range(m, 0);
    // A carry into bit m + 1 means that rounding reached 2.0. The significand then moves down one
    // place, and expmod has already counted the step.
    NBL_PORT &round_kept = round_low & !u;
    NBL_PORT &rounded = round_kept | (man_round_p2->q.range(m + 1, 1) & u);
    // The rounded significand goes straight to the result logic for PIPELINE 5 and 6 and through
    // one more register for 10 and 11. Its hidden one, bit m, is not used below.
    NBL_PORT *r = nullptr;
    if (p == 5) {
        *man_result_round = rounded;
        r = man_result_round;
    } else if (p == 6) {
        NBL_WIRE *delay_round_wire = wire("delay_round_wire", m + 1);
        *delay_round_wire = rounded;
        r = delay_round_wire;
    } else {
        delay_round->d = rounded;
        r = &delay_round->q;
    }
    CLASSES last = {not_zero_ff1, nan_ff1, infinity_ff1};
    if (not_zero_ff2) {
        not_zero_ff2->d = not_zero_ff1->q;
        infinity_ff2->d = infinity_ff1->q;
        nan_ff2->d = nan_ff1->q;
        last = {not_zero_ff2, nan_ff2, infinity_ff2};
    }
    // Brings the classes to the cycle before the output registers: ff1 at cycle 4 for PIPELINE 5,
    // ff2 at 5 for 6, ff4 at 9 for 10 and ff5 at 10 for 11.
    const int last_stage = p == 11 || dbl ? 5 : p == 10 ? 4 : 2;
    for (int stage = 3; stage <= last_stage; ++stage)
        delay_classes(last, "ff", std::to_string(stage), true);
    NBL_PORT &Z = last.not_zero->q;
    NBL_PORT &I = last.infinity->q;
    NBL_PORT &N = last.nan->q;
    NBL_DFFE *overflow_ff = nullptr, *nan_ff = nullptr, *underflow_ff = nullptr, *zero_ff = nullptr;
    // Only a connected flag gets a register. The assignments at the end repeat the same tests, so
    // they never follow a null pointer.
    if (exceptions) {
        if (overflow.is_used())
            overflow_ff = reg("overflow_ff", 0);
        if (nan.is_used())
            nan_ff = reg("nan_ff", 0);
        if (underflow.is_used())
            underflow_ff = reg("underflow_ff", 0);
        if (zero.is_used())
            zero_ff = reg("zero_ff", 0);
    }

    // Stage 7: the result's classes and its fields.
    NBL_PORT &ex = exp_adj_p2 ? static_cast<NBL_PORT &>(exp_adj_p2->q) : static_cast<NBL_PORT &>(exp_adj->result);
    (*result_exp_all_one)[0] = ex[0];
    for (int i = 1; i < e; ++i) {
        NBL_PORT &previous = (*result_exp_all_one)[i - 1];
        (*result_exp_all_one)[i] = previous & ex[i];
    }
    // A negative exponent also has bit e set, -1 being all ones, so the sign bit has to rule it
    // out before bit e can mean overflow. With e = 8, 255 and 256 both become infinity, and 254 is
    // the largest exponent kept.
    NBL_PORT &not_negative = !ex[e + 1];
    NBL_PORT &carried_out = not_negative & ex[e];
    NBL_PORT &in_range = !ex[e];
    *exp_is_inf = carried_out | (in_range & (*result_exp_all_one)[e - 1]);
    (*result_exp_not_zero)[0] = ex[0];
    for (int i = 1; i <= e; ++i) {
        NBL_PORT &previous = (*result_exp_not_zero)[i - 1];
        (*result_exp_not_zero)[i] = previous | ex[i];
    }
    // Zero or less is flushed. The test comes after the correction, so a product that rounding
    // lifts from exponent 0 to 1 stays a normal number.
    NBL_PORT &negative = ex[e + 1];
    *exp_is_zero = negative | !(*result_exp_not_zero)[e];
    // Overflow, an infinite operand and a NaN all force an exponent of all ones. A zero operand
    // cannot cause this by itself: with e = 8 its exponent reaches at most 255 - 127 + 2 = 130.
    NBL_PORT &exp_special = *inf_num & ((*exp_is_inf | I) | N);
    NBL_PORT &exp_bits = ex.range(e - 1, 0);
    exp_result_ff->d = exp_special | ((exp_bits & !*exp_is_zero) & Z);
    auto flags = [&]() {
        if (overflow_ff) {
            // An infinite operand raises the flag as well as a product out of range. NaN operands
            // and infinity times zero are masked out, as they give a NaN.
            NBL_PORT &too_large = *exp_is_inf | I;
            NBL_PORT &too_large_number = too_large & !N;
            overflow_ff->d = too_large_number & !(I & !Z);
        }
        if (nan_ff)
            nan_ff->d = N | (I & !Z);
        if (underflow_ff) {
            // Needs two nonzero operands, so an exact zero product does not count as underflow.
            NBL_PORT &too_small = *exp_is_zero & Z;
            NBL_PORT &too_small_number = too_small & !N;
            underflow_ff->d = too_small_number & !(I & !Z);
        }
        if (zero_ff) {
            // Covers zero operands and flushed products alike, so a flushed product raises
            // underflow and zero together.
            NBL_PORT &zero_or_small = *exp_is_zero | !Z;
            NBL_PORT &zero_number = zero_or_small & !N;
            zero_ff->d = zero_number & !I;
        }
    };
    // flags runs once in every configuration, here or after the fraction logic. The place changes
    // only the order in which the gates are made.
    if (p == 5)
        flags();
    NBL_PORT &finite = Z & !I;
    NBL_PORT &finite_kept = finite & !*exp_is_inf;
    // Set only for an ordinary finite product. For zero, infinity and a flushed result it clears
    // the fraction.
    NBL_PORT &ok = finite_kept & !*exp_is_zero;
    NBL_PORT &top_kept = (*r)[m - 1] & ok;
    // A NaN operand or infinity times zero sets the top fraction bit, 0x400000 for single
    // precision. The lower bits are then zero: ok is clear for infinity times zero, and N masks
    // them for a NaN operand.
    man_result_ff->d[m - 1] = (top_kept | (I & !Z)) | N;
    NBL_PORT &rest_kept = r->range(m - 2, 0) & ok;
    man_result_ff->d.range(m - 2, 0) = rest_kept & !N;
    if (p != 5)
        flags();

    // All three fields come from registers loaded on the same clock edge, PIPELINE cycles after
    // the operands.
    result[w - 1] = sign_node_ff->q[p - 1];
    result.range(w - 2, m) = exp_result_ff->q.range(e - 1, 0);
    result.range(m - 1, 0) = man_result_ff->q.range(m - 1, 0);
    if (underflow.is_used())
        underflow = underflow_ff->q;
    if (overflow.is_used())
        overflow = overflow_ff->q;
    if (nan.is_used())
        nan = nan_ff->q;
    if (indefinite.is_used())
        indefinite = 0;
    if (zero.is_used())
        zero = zero_ff->q;
    if (denormal.is_used())
        denormal = 0;
}
