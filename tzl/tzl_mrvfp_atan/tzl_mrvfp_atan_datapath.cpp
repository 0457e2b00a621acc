// The arctangent's netlist: input mantissa and its reciprocal, the path
// choice and the alignment of a, table value plus correction term, the two
// results, normalisation, rounding and the output word.
#include <vector>

#include "mlib_integer.h"
#include "nbl_concat.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_clshift.h"
#include "tzl_lpm_mult.h"
#include "tzl_mrvfp_atan.h"
#include "tzl_mrvfp_atan_parts.h"
#include "tzl_mrvfp_nr_netlist.h"
#include "tzl_mrvfp_small_series.h"
#include "tzl_util.h"

namespace {

// Builds the network of a pipelined single-precision arctangent from adders, multipliers,
// shifters, tables and registers. An argument below 1 in magnitude is used directly, a larger one
// through its reciprocal, and both are aligned to a fixed-point a whose bit 35 is worth 1. With b
// the top ten bits of a, the sum atan(b) + (a - b) / (1 + a b) gives the small result, and pi/2
// minus that sum the large one. Tiny arguments, NaNs and a band served by a series travel in
// parallel and join at the last registers. Delay lengths and register taps must therefore change
// together.
MLIB_UINTEGER bin_constant(const char *text)
{
    // The text length is the width, so leading zeros count: "0001111111" is 127 on 10 bits, to
    // match the 10-bit wire it drives.
    MLIB_UINTEGER c(0, static_cast<unsigned>(std::char_traits<char>::length(text)));
    c.set_value_from_bin_string(text);
    return c;
}

// Operands and arguments that both make elements are made one a statement,
// left first (a compiler evaluates them in an order of its own, and each
// element takes the next number); here and below.

// The OR of bits high down to low of source, as a chain of two-input ORs.
NBL_PORT &or_chain(NBL_PORT &source, int high, int low)
{
    // The first OR reads source[high - 1] before the loop tests low, so the range must hold at
    // least two bits.
    NBL_PORT &top = source[high];
    NBL_PORT *any = &(top | source[high - 1]);
    for (int bit = high - 2; bit >= low; --bit)
        any = &(*any | source[bit]);
    return *any;
}

// (no & NOT choose) | (yes & choose).
NBL_PORT &choose(NBL_PORT &select, NBL_PORT &no, NBL_PORT &yes)
{
    // The inverter and AND for the clear case are created before the AND for the set case, which
    // fixes their numbering. A one-bit select gates whole buses here.
    NBL_PORT &when_clear = no & !select;
    return when_clear | (yes & select);
}

// atan(x) = x (1 - x^2 / 3 + x^4 / 5) where the series takes over.
const SMALL_SERIES ARCTANGENT_SERIES = {22369621, 13107};

}  // namespace

// Counting from data at cycle 0, a is registered at cycle 13, 1 + a b is ready at 16, its
// reciprocal at 28, the correction at 31, atan(a) at 32, the normalised mantissas at 34 and the
// output registers at 35. The bit ranges below are fixed for an 8-bit exponent and a 23-bit
// fraction, although e and m are read from parameters.
void TZL_MRVFP_ATAN::build_datapath(int distance_width)
{
    const int e = WIDTH_EXP.get_value(true);
    const int m = WIDTH_MAN.get_value(true);
    const MRVFP_NR_NETLIST net(this, clock, clk_en, aclr);
    auto reg = [&](const std::string &name, int width) { return net.reg(name, width); };
    auto wire = [&](const std::string &name, int width) { return net.wire(name, width); };
    // These adders get no clock and add no cycle; the registers around them set the timing.
    // Results wrap modulo 2^width, and the comparisons below rely on that by reading the top bit
    // as a borrow.
    auto add_sub = [&](const char *text, int width, const char *direction) {
        TZL_LPM_ADD_SUB *a = new TZL_LPM_ADD_SUB(this, text, 0);
        a->LPM_WIDTH = width;
        a->LPM_DIRECTION = direction;
        a->LPM_REPRESENTATION = "UNSIGNED";
        return a;
    };
    // A 36 by 36 product has 72 bits and the LPM multiplier keeps the top width_p of them. With
    // both operands scaled by 2^35, 37 bits leave a scale of 2^35 and 36 bits leave 2^34. The
    // three stages are counted in the delays further down.
    auto multiplier = [&](const char *text, int width_p) {
        TZL_LPM_MULT *mu = new TZL_LPM_MULT(this, text, 0);
        mu->LPM_WIDTHA = 36;
        mu->LPM_WIDTHB = 36;
        mu->LPM_WIDTHP = width_p;
        mu->LPM_REPRESENTATION = "UNSIGNED";
        mu->LPM_PIPELINE = 3;
        return net.clocked(mu);
    };
    auto delay = [&](const char *text, int width, int pipes) {
        TZL_MRVFP_ATAN_DEL *d = new TZL_MRVFP_ATAN_DEL(this, text, 0);
        d->width = width;
        d->pipes = pipes;
        d->clock = clock;
        d->aclr = aclr;
        d->clk_en = clk_en;
        return d;
    };
    // The divisor needs bit 35 set, because the core's estimate takes that leading one for
    // granted. The quotient appears 12 cycles later with bit 35 worth 1.
    auto inverse = [&](const char *text, NBL_PORT &divisor, NBL_PORT &quotient) {
        TZL_MRVFP_ATAN_INVCORE *core = new TZL_MRVFP_ATAN_INVCORE(this, text, 0);
        core->clock = clock;
        core->aclr = aclr;
        core->clk_en = clk_en;
        core->divisor = divisor;
        quotient = core->quotient;
    };
    // Direction 0 shifts left and 1 shifts right, as the LPM shifter defines it. Alignment of a
    // uses 1, normalisation uses 0.
    auto shifter = [&](const char *text, int direction, NBL_PORT &source, NBL_PORT &distance, NBL_PORT &target) {
        TZL_LPM_CLSHIFT *s = new TZL_LPM_CLSHIFT(this, text, 0);
        s->LPM_WIDTH = 36;
        s->LPM_WIDTHDIST = distance_width;
        s->direction = direction;
        s->data = source;
        s->distance = distance;
        target = s->result;
    };

    // Step 0: the wires named up front.
    NBL_WIRE *mantissain = wire("mantissain_w", m);
    NBL_WIRE *zerovec = wire("zerovec_w", 36);
    NBL_WIRE *pi_over_two = wire("pi_over_two_w", 36);
    NBL_WIRE *inputnumber = wire("inputnumber_w", 36);
    NBL_WIRE *delinputnumber = wire("delinputnumber_w", 36);
    NBL_WIRE *topquotient = wire("topquotient_w", 36);
    NBL_WIRE *topquotientnumber = wire("topquotientnumber_w", 36);
    NBL_WIRE *offsetbit = wire("offsetbit_w", 0);
    NBL_WIRE *exponentoffset_0 = wire("exponentoffset_0_w", 8);
    NBL_WIRE *exponentoffset_127 = wire("exponentoffset_127_w", 8);
    NBL_WIRE *a_fixedpointbus = wire("a_fixedpointbus_w", 36);
    NBL_WIRE *a_mantissanode = wire("a_mantissanode_w", 36);
    NBL_WIRE *pathcheck = wire("pathcheck_w", 9);
    NBL_WIRE *a_fixedpoint = wire("a_fixedpoint_w", 36);
    NBL_WIRE *b_fixedpoint = wire("b_fixedpoint_w", 36);
    NBL_WIRE *c_fixedpoint = wire("c_fixedpoint_w", 36);
    NBL_WIRE *ab_fixedpoint = wire("ab_fixedpoint_w", 37);
    NBL_WIRE *ab_plusone = wire("ab_plusone_w", 36);
    NBL_WIRE *numerator = wire("numerator_w", 36);
    NBL_WIRE *denominator = wire("denominator_w", 36);
    NBL_WIRE *addterm = wire("addterm_w", 36);
    NBL_WIRE *b_address = wire("b_address_w", 10);
    NBL_WIRE *lutterm = wire("lutterm_w", 36);
    NBL_WIRE *dellutterm = wire("dellutterm_w", 36);
    NBL_WIRE *small_mantissa = wire("small_mantissa_w", 36);
    NBL_WIRE *large_mantissa = wire("large_mantissa_w", 36);
    NBL_WIRE *mux_mantissa = wire("mux_mantissa_w", 36);
    NBL_WIRE *small_count = wire("small_count_w", 6);
    NBL_WIRE *small_overflowbus = wire("small_overflowbus_w", 24);
    NBL_WIRE *large_overflowbus = wire("large_overflowbus_w", 24);
    NBL_WIRE *mux_overflow = wire("mux_overflow_w", 0);
    NBL_WIRE *roundbit = wire("roundbit_w", 0);
    NBL_WIRE *small_exponent_adjust = wire("small_exponent_adjust_w", 8);
    NBL_WIRE *large_exponent_adjust = wire("large_exponent_adjust_w", 8);
    NBL_WIRE *exponent_adjust = wire("exponent_adjust_w", 8);

    // Step 1: constants, the mantissa 1.f and its reciprocal (12 cycles).
    *zerovec = 0;
    // Pi/2 in the same format as a: bit 35 is worth 1, so the word divided by 2^35 is about
    // 1.5708.
    MLIB_UINTEGER half_pi(0, 36);
    half_pi.set_value_from_hex_string("C90FDAA22");
    *pi_over_two = half_pi;
    *mantissain = data.range(m - 1, 0);
    (*inputnumber)[35] = 1;
    // The 23 fraction bits go directly below the leading one at bit 35, and the low 12 bits stay
    // zero. An input of 1.5 sets bits 35 and 34.
    inputnumber->range(34, 12) = *mantissain;
    for (int bit = 0; bit < 12; ++bit)
        (*inputnumber)[bit] = 0;
    inverse("iname=invcore", *inputnumber, *topquotient);

    // Step 2: the bias, the path bit and the shift counts.
    *offsetbit = or_chain(data, e + m - 1, e + m - 8);
    *exponentoffset_0 = 0;
    *exponentoffset_127 = 127;
    // The bias is 127 for a nonzero exponent field and 0 for a zero field, so zero and subnormal
    // inputs do not start from exponent 127.
    NBL_DFFE *exponentoffset = reg("exponentoffset", 8);
    NBL_PORT &offset_when_clear = *exponentoffset_0 & !*offsetbit;
    exponentoffset->d = offset_when_clear | (*exponentoffset_127 & *offsetbit);
    // Tap 0 is valid at cycle 2 for the reciprocal's exponent, and tap 32 at cycle 34 for the
    // result exponent.
    std::vector<NBL_DFFE *> offsetff = net.chain("exponentoffsetff", 33, 8, exponentoffset->q);
    // Tap 9 holds the input exponent at cycle 10, the same cycle as exponenttop[8], so both shift
    // counts are registered together.
    std::vector<NBL_DFFE *> exponentin = net.chain("exponentinff_", 10, 8, data.range(e + m - 1, m));
    // Bit i holds the path choice at cycle i + 2. Users pick the bit that matches their data: 9
    // for the shift count, 10 for the mantissa, 31 for the exponent adjustment and 32 for the
    // final multiplexers. A stage added to one of those paths moves its tap too.
    NBL_DFFE *pathselect = reg("pathselectff", 33);
    pathselect->d[0] = (*pathcheck)[8];
    for (int i = 1; i < 33; ++i)
        pathselect->d[i] = pathselect->q[i - 1];
    std::vector<NBL_DFFE *> exponenttop;
    for (int i = 0; i < 9; ++i)
        exponenttop.push_back(reg("exponenttopff_" + tzl_int_to_string(i), 10));
    // Two zero bits on top give the modular arithmetic room for negative intermediate values. For
    // field 255 the three steps give 896, 1023 and 1022, the last standing for -2.
    auto extended = [&](const char *name, NBL_PORT &source) {
        NBL_WIRE *w = wire(name, 10);
        (*w)[9] = 0;
        (*w)[8] = 0;
        w->range(7, 0) = source;
        return w;
    };
    NBL_WIRE *exponentin_add = extended("exponentinff_addbit_w", exponentin[0]->q);
    NBL_WIRE *exponentoffset_add = extended("exponentoffset_addbit_w", exponentoffset->q);
    NBL_WIRE *exponentoffsetff_add = extended("exponentoffsetff_addbit_w", offsetff[0]->q);
    // 2 x bias - e - 1: the exponent of the reciprocal.
    TZL_LPM_ADD_SUB *top1 = add_sub("iname=exponenttopff1_sub", 10, "SUB");
    top1->dataa = *exponentoffset_add;
    top1->datab = *exponentin_add;
    exponenttop[0]->d = top1->result;
    // The second bias comes from offsetff[0] because exponenttop[0] is already one register later
    // than exponentoffset.
    TZL_LPM_ADD_SUB *top2 = add_sub("iname=exponenttopff2_add", 10, "ADD");
    top2->dataa = exponenttop[0]->q;
    top2->datab = *exponentoffsetff_add;
    exponenttop[1]->d = top2->result;
    TZL_LPM_ADD_SUB *top3 = add_sub("iname=exponenttopff2_sub", 10, "SUB");
    top3->dataa = exponenttop[1]->q;
    top3->datab = 1;
    exponenttop[2]->d = top3->result;
    // Six plain stages hold the reciprocal's exponent until cycle 10, so that its shift count
    // meets the mantissa leaving the reciprocal core at cycle 12.
    for (size_t i = 3; i < exponenttop.size(); ++i)
        exponenttop[i]->d = exponenttop[i - 1]->q;
    // 127 - e for the small path, e - 126 for the large one.
    NBL_WIRE *const_forward = wire("const_forward_shiftff_w", 10);
    *const_forward = bin_constant("0001111111");
    // Field 125 gives a count of 2, which moves the leading one from bit 35 to bit 33, worth 1/4.
    TZL_LPM_ADD_SUB *forward_sub = add_sub("iname=forward_shiftff_sub", 10, "SUB");
    forward_sub->dataa = *const_forward;
    forward_sub->datab.range(9, 8) = 0;
    forward_sub->datab.range(7, 0) = exponentin[9]->q;
    NBL_DFFE *forward_shift = reg("forward_shiftff", 10);
    forward_shift->d = forward_sub->result;
    NBL_WIRE *const_inverse = wire("const_inverse_shiftff_w", 10);
    *const_inverse = bin_constant("0001111111");
    // This is 127 - (253 - e). For e = 127 the reciprocal's exponent is 126 and the count 1, which
    // undoes the doubling of the quotient below.
    TZL_LPM_ADD_SUB *inverse_sub = add_sub("iname=inverse_shiftff_sub", 10, "SUB");
    inverse_sub->dataa = *const_inverse;
    inverse_sub->datab = exponenttop[8]->q;
    NBL_DFFE *inverse_shift = reg("inverse_shiftff", 10);
    inverse_shift->d = inverse_sub->result;
    // A chosen count of 64 or more shifts by 63, which clears the word:
    // such a value lies below the 36-bit format.
    NBL_WIRE *chosen_shift = wire("chosen_shift_w", 10);
    *chosen_shift = choose(pathselect->q[9], forward_shift->q, inverse_shift->q);
    // A bit set in 9 to 6 means a count of at least 64. An infinity on the large path gives 255 -
    // 126 = 129, so a becomes zero and pi/2 is what the subtraction starts from.
    NBL_WIRE *shift_overrange = wire("shift_overrange_w", 0);
    *shift_overrange = or_chain(*chosen_shift, 9, 6);
    NBL_DFFE *a_shift = reg("a_shiftff", 10);
    a_shift->d.range(9, 6) = 0;
    a_shift->d.range(5, 0) = chosen_shift->range(5, 0) | *shift_overrange;
    NBL_DFFE *a_fixedpointff = reg("a_fixedpointff", 36);
    a_fixedpointff->d = *a_fixedpointbus;
    NBL_WIRE *const_pathcheck = wire("const_pathcheck_w", 9);
    *const_pathcheck = bin_constant("001111110");
    NBL_WIRE *const_pathcheck2 = wire("const_pathcheck2_w", 9);
    (*const_pathcheck2)[8] = 0;
    const_pathcheck2->range(7, 0) = exponentin[0]->q;
    // Computes 126 - e on nine bits. Field 126 gives 0 and keeps the small path; field 127 gives
    // 511, whose bit 8 selects the reciprocal. Inputs of magnitude 1 and above therefore take the
    // large path.
    TZL_LPM_ADD_SUB *path_sub = add_sub("iname=pathcheck_sub", 9, "SUB");
    path_sub->dataa = *const_pathcheck;
    path_sub->datab = *const_pathcheck2;
    *pathcheck = path_sub->result;
    // Twelve stages equal the latency of the reciprocal core, so both candidate mantissas reach
    // the multiplexer in the same cycle.
    TZL_MRVFP_ATAN_DEL *cdma = delay("iname=cdma", 36, 12);
    cdma->aa = *inputnumber;
    *delinputnumber = cdma->cc;
    // The reciprocal of a mantissa above 1 lies between 1/2 and 1, with its leading one at bit 34.
    // Moving it up one place gives both paths a leading one at bit 35 before alignment.
    topquotientnumber->range(35, 1) = topquotient->range(34, 0);
    (*topquotientnumber)[0] = 0;
    *a_mantissanode = choose(pathselect->q[10], *delinputnumber, *topquotientnumber);
    shifter("iname=casr", 1, *a_mantissanode, a_shift->q.range(5, 0), *a_fixedpointbus);

    // Step 3: atan(b) from the table and (a - b) / (1 + a b).
    *a_fixedpoint = a_fixedpointff->q;
    // Bit 26 is worth 2^-9, so b is a rounded down to a multiple of 2^-9 and a - b is below 2^-9.
    // The angle left over can then stand for its own arctangent, with an error below 2^-27 / 3.
    b_fixedpoint->range(35, 26) = a_fixedpointff->q.range(35, 26);
    b_fixedpoint->range(25, 0) = zerovec->range(25, 0);
    // The remainder is stored multiplied by 2^10, which keeps its 26 bits at the top of the
    // multiplier input. The sum in step 4 takes this factor out again.
    c_fixedpoint->range(35, 10) = a_fixedpointff->q.range(25, 0);
    c_fixedpoint->range(9, 0) = zerovec->range(9, 0);
    TZL_LPM_MULT *cmone = multiplier("iname=cmone", 37);
    cmone->dataa = *a_fixedpoint;
    cmone->datab = *b_fixedpoint;
    *ab_fixedpoint = cmone->result;
    (*ab_plusone)[35] = 1;
    // As a is below 1, so is a b, and setting bit 35 above its fraction adds the 1 without an
    // adder. It also supplies the leading one that the reciprocal core needs.
    ab_plusone->range(34, 0) = ab_fixedpoint->range(34, 0);
    inverse("iname=invtwo", *ab_plusone, *denominator);
    // Fifteen stages cover the three of cmone and the twelve of invtwo, so numerator and
    // denominator meet at cycle 28.
    TZL_MRVFP_ATAN_DEL *cdc = delay("iname=cdc", 36, 15);
    cdc->aa = *c_fixedpoint;
    *numerator = cdc->cc;
    TZL_LPM_MULT *cmtwo = multiplier("iname=cmtwo", 36);
    cmtwo->dataa = *numerator;
    cmtwo->datab = *denominator;
    *addterm = cmtwo->result;
    *b_address = a_fixedpoint->range(35, 26);
    TZL_MRVFP_ATAN_LUT *clut = new TZL_MRVFP_ATAN_LUT(this, "iname=clut", 0);
    clut->add = *b_address;
    *lutterm = clut->data;
    // Eighteen stages cover cmone, invtwo and cmtwo (3 + 12 + 3), so the table value meets its own
    // correction at cycle 31.
    TZL_MRVFP_ATAN_DEL *cdlut = delay("iname=cdlut", 36, 18);
    cdlut->aa = *lutterm;
    *dellutterm = cdlut->cc;

    // Step 4: the sign, atan(a) and pi/2 - atan(a).
    NBL_DFFE *sign = reg("signff", 35);
    sign->d[0] = data[e + m];
    for (int i = 1; i < 35; ++i)
        sign->d[i] = sign->q[i - 1];
    std::vector<NBL_DFFE *> atanterm;
    for (int i = 0; i < 2; ++i)
        atanterm.push_back(reg("atantermff_" + tzl_int_to_string(i), 36));
    // The second copy waits one cycle while the leading-zero count of the first is registered. It
    // is also level with large_atan.
    atanterm[1]->d = atanterm[0]->q;
    NBL_WIRE *datab = wire("datab_w", 36);
    // The product is scaled by 2^34 and still carries the 2^10 factor, while the table word is
    // scaled by 2^35. Moving down by 34 + 10 - 35 = 9 places lines them up.
    datab->range(35, 27) = zerovec->range(8, 0);
    datab->range(26, 0) = addterm->range(35, 9);
    TZL_LPM_ADD_SUB *atan_add = add_sub("iname=atantermff0_add", 36, "ADD");
    atan_add->dataa = *dellutterm;
    atan_add->datab = *datab;
    atanterm[0]->d = atan_add->result;
    NBL_DFFE *large_atan = reg("large_atanff", 36);
    TZL_LPM_ADD_SUB *large_sub = add_sub("iname=large_atanff_sub", 36, "SUB");
    large_sub->dataa = *pi_over_two;
    large_sub->datab = atanterm[0]->q;
    large_atan->d = large_sub->result;
    NBL_DFFE *small_mantissaff = reg("small_mantissaff", 36);
    small_mantissaff->d = *small_mantissa;
    NBL_DFFE *large_mantissaff = reg("large_mantissaff", 36);
    large_mantissaff->d = *large_mantissa;
    NBL_DFFE *small_countff = reg("small_countff", 6);
    small_countff->d = *small_count;
    NBL_DFFE *small_overflowff = reg("small_overflowff", 0);
    small_overflowff->d = (*small_overflowbus)[23];
    NBL_DFFE *large_overflowff = reg("large_overflowff", 0);
    large_overflowff->d = (*large_overflowbus)[23];

    // Inputs below 2^-12 in magnitude (exponent fields 1 to 114) leave as
    // they came: atan(x) rounds to x there. A NaN leaves the same way, made
    // quiet (its fraction's top bit set). The flag and the word travel to
    // the last registers.
    NBL_WIRE *nan_input = wire("nan_input_w", 0);
    NBL_PORT &top_exponent_bit = data[e + m - 1];
    NBL_PORT *exponent_ones = &(top_exponent_bit & data[e + m - 2]);
    for (int bit = e + m - 3; bit >= m; --bit)
        exponent_ones = &(*exponent_ones & data[bit]);
    NBL_PORT &top_fraction_bit = data[m - 1];
    // A NaN has all exponent bits set and a nonzero fraction. The fraction test keeps infinities
    // out, so they go on through the large path.
    NBL_PORT *fraction_set = &(top_fraction_bit | data[m - 2]);
    for (int bit = m - 3; bit >= 0; --bit)
        fraction_set = &(*fraction_set | data[bit]);
    *nan_input = *exponent_ones & *fraction_set;
    NBL_WIRE *tinycheck = wire("tinycheck_w", 9);
    NBL_WIRE *const_tinycheck = wire("const_tinycheck_w", 9);
    *const_tinycheck = bin_constant("001110010");
    // Computes 114 - e; bit 8 stays clear up to field 114. A zero field passes this test as well,
    // and offsetbit excludes it below.
    TZL_LPM_ADD_SUB *tiny_sub = add_sub("iname=tinycheck_sub", 9, "SUB");
    tiny_sub->dataa = *const_tinycheck;
    tiny_sub->datab[8] = 0;
    tiny_sub->datab.range(7, 0) = data.range(e + m - 1, m);
    *tinycheck = tiny_sub->result;
    NBL_WIRE *tinyinput = wire("tinyinput_w", 32);
    // Bit 31 of this word carries the bypass flag in place of the sign, which has its own chain.
    NBL_PORT &tiny_number = *offsetbit & !(*tinycheck)[8];
    (*tinyinput)[31] = tiny_number | *nan_input;
    tinyinput->range(30, 23) = data.range(e + m - 1, m);
    (*tinyinput)[22] = data[m - 1] | *nan_input;
    tinyinput->range(21, 0) = data.range(m - 2, 0);
    NBL_WIRE *deltinyinput = wire("deltinyinput_w", 32);
    // Thirty-four stages plus the output register make the 35 cycles of the main path.
    TZL_MRVFP_ATAN_DEL *cdtiny = delay("iname=cdtiny", 32, 34);
    cdtiny->aa = *tinyinput;
    *deltinyinput = cdtiny->cc;
    NBL_PORT &tiny = (*deltinyinput)[31];

    // Exponent fields 115 to 121 (2^-12 <= |x| < 2^-5) take the series:
    // there the table's first-order correction and the fixed-point sum keep
    // too few bits for the result's own precision.
    NBL_WIRE *seriescheck = wire("seriescheck_w", 9);
    NBL_WIRE *const_seriescheck = wire("const_seriescheck_w", 9);
    *const_seriescheck = MRVFP_NR_NETLIST::constant(SMALL_SERIES_TOP_EXPONENT, 9);
    TZL_LPM_ADD_SUB *series_sub = add_sub("iname=seriescheck_sub", 9, "SUB");
    series_sub->dataa = *const_seriescheck;
    series_sub->datab[8] = 0;
    series_sub->datab.range(7, 0) = data.range(e + m - 1, m);
    *seriescheck = series_sub->result;
    NBL_PORT &above_tiny = (*tinycheck)[8];
    // The series range starts where the tiny range ends, so a number takes at most one of them. A
    // NaN has bit 8 set in both checks, which keeps it out of the series and on the bypass.
    NBL_PORT &series_input = above_tiny & !(*seriescheck)[8];
    NBL_DFFE *series_select = net.shift("seriesselectff", 34, series_input);
    NBL_PORT &series = series_select->q[33];
    NBL_WIRE *series_word = tzl_mrvfp_small_series(this, net, data, ARCTANGENT_SERIES);
    // Fills the series latency up to 34 cycles. That latency has to stay below 34, because back()
    // needs at least one stage in the chain.
    std::vector<NBL_DFFE *> series_delay =
        net.chain("series_delay_ff_", 34 - SMALL_SERIES_LATENCY, 31, *series_word);
    NBL_PORT &series_out = series_delay.back()->q;

    // Step 5: rounding and the result exponent.
    NBL_DFFE *mantissa_round = reg("mantissa_roundff", 23);
    NBL_WIRE *roundbit_extend = wire("roundbit_extend_w", 23);
    roundbit_extend->range(22, 1) = 0;
    (*roundbit_extend)[0] = *roundbit;
    // The fraction is bits 34 to 12, and the leading one at bit 35 is dropped. A carry out of
    // these 23 bits is lost here, leaving fraction zero; mux_overflow supplies the matching
    // exponent step.
    TZL_LPM_ADD_SUB *round_add = add_sub("iname=mantissa_roundff_add", 23, "ADD");
    round_add->dataa = mux_mantissa->range(34, 12);
    round_add->datab = *roundbit_extend;
    NBL_PORT &mantissa_unless_series = choose(tiny, round_add->result, deltinyinput->range(22, 0));
    mantissa_round->d = choose(series, mantissa_unless_series, series_out.range(22, 0));
    NBL_DFFE *exponent_adjustff = reg("exponent_adjustff", 8);
    exponent_adjustff->d = *exponent_adjust;
    NBL_DFFE *exponent_out = reg("exponent_outff", 8);
    NBL_WIRE *exponent_out_sub = wire("exponent_outff_sub_w", 8);
    // The exponent is the bias minus the normalisation count, plus the rounding carry. For x = 1
    // the result pi/4 is below 1, so it is 127 - 1 + 0 = 126.
    TZL_LPM_ADD_SUB *out_sub = add_sub("iname=exponent_outff_sub", 8, "SUB");
    out_sub->dataa = offsetff[32]->q;
    out_sub->datab = exponent_adjustff->q;
    *exponent_out_sub = out_sub->result;
    TZL_LPM_ADD_SUB *out_add = add_sub("iname=exponent_outff_add", e, "ADD");
    out_add->dataa = *exponent_out_sub;
    out_add->datab.range(e - 1, 1) = 0;
    out_add->datab[0] = *mux_overflow;
    NBL_PORT &exponent_unless_series = choose(tiny, out_add->result, deltinyinput->range(30, 23));
    exponent_out->d = choose(series, exponent_unless_series, series_out.range(30, 23));
    // Bit 11 is worth half a unit in the last place and rounds up when set. Ten ones in bits 10 to
    // 1, just under that half, round up too. Bit 0 is not looked at.
    NBL_PORT &bit_10 = (*mux_mantissa)[10];
    NBL_PORT *low_ones = &(bit_10 & (*mux_mantissa)[9]);
    for (int bit = 8; bit >= 1; --bit)
        low_ones = &(*low_ones & (*mux_mantissa)[bit]);
    *roundbit = (*mux_mantissa)[11] | *low_ones;

    // Step 6: normalisation of both results.
    TZL_MRVFP_ATAN_CLZ36 *ccsat = new TZL_MRVFP_ATAN_CLZ36(this, "iname=ccsat", 0);
    ccsat->mantissa = atanterm[0]->q;
    *small_count = ccsat->leading;
    shifter("iname=cssat", 0, atanterm[1]->q, small_countff->q, *small_mantissa);
    // Bit i of the bus is the AND of mantissa bits 11 to 11 + i. Each step
    // of the chain is a wire of its own (prefix_<i>_w): a bus assigned from
    // its own lower bits reads as a combinational loop to some tools.
    auto overflow_bus = [&](const std::string &prefix, NBL_WIRE &bus, NBL_WIRE &mantissa) {
        // The last bit, 23, is the AND of bits 34 to 11: a full fraction whose round bit is set.
        // Both candidates are tested before the path multiplexer, so that only a registered flag
        // remains to be selected.
        NBL_PORT *chain = &mantissa[11];
        bus[0] = *chain;
        for (int i = 0; i < 23; ++i) {
            NBL_WIRE *step = wire(prefix + "_" + tzl_int_to_string(i + 1) + "_w", 0);
            *step = *chain & mantissa[i + 12];
            bus[i + 1] = *step;
            chain = step;
        }
    };
    overflow_bus("small_overflow", *small_overflowbus, *small_mantissa);
    NBL_PORT &q = large_atan->q;
    // The large result lies between about pi/4 and pi/2, so at most one leading zero is possible
    // and a one-bit multiplexer replaces a shifter. With bit 35 clear, every bit moves up one
    // place.
    for (int i = 1; i < 36; ++i) {
        NBL_PORT &below = q[i - 1];
        NBL_PORT &when_clear = below & !q[35];
        NBL_PORT &here = q[i];
        (*large_mantissa)[i] = when_clear | (here & q[35]);
    }
    (*large_mantissa)[0] = 0;
    overflow_bus("large_overflow", *large_overflowbus, *large_mantissa);
    *mux_mantissa = choose(pathselect->q[32], small_mantissaff->q, large_mantissaff->q);
    *mux_overflow = choose(pathselect->q[32], small_overflowff->q, large_overflowff->q);
    NBL_WIRE *value_7 = wire("value_x0000000_v_w", 7);
    *value_7 = 0;
    *large_exponent_adjust = (*value_7, !q[35]);
    NBL_WIRE *value_2 = wire("value_x00_v_w", 2);
    *value_2 = 0;
    *small_exponent_adjust = (*value_2, small_countff->q);
    // The choice uses tap 31, one earlier than the mantissa multiplexer, because exponent_adjustff
    // still follows it.
    for (int i = 0; i < 8; ++i) {
        NBL_PORT &path = pathselect->q[31];
        NBL_PORT &small_bit = (*small_exponent_adjust)[i];
        (*exponent_adjust)[i] = choose(path, small_bit, (*large_exponent_adjust)[i]);
    }

    // Step 7: sign, exponent, fraction.
    result = ((sign->q[34], exponent_out->q), mantissa_round->q);
}
