// The arctangent's reciprocal: the table estimate and the Newton-Raphson
// core that refines it.
#include <vector>

#include "mlib_integer.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_mult.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrvfp_atan_block.h"
#include "tzl_util.h"

namespace {

// Generates a pipelined reciprocal for a 36-bit fixed-point divisor whose bit 35, worth 1, must be
// set. A first estimate comes from two tables and a straight line inside each segment, and one
// Newton-Raphson step x0 (2 - D x0) then sharpens it. The estimate takes 5 cycles and the
// refinement 7, so the quotient follows its divisor by 12. Copies of the divisor and of the
// estimate wait in delay lines to meet the products they belong to, so a changed multiplier depth
// needs a changed delay.
TZL_LPM_ADD_SUB *subtractor(NBL_GENERATOR *owner, const char *text, int width)
{
    TZL_LPM_ADD_SUB *s = new TZL_LPM_ADD_SUB(owner, text, 0);
    s->LPM_WIDTH = width;
    s->LPM_DIRECTION = "SUB";
    s->LPM_REPRESENTATION = "UNSIGNED";
    return s;
}

// An unsigned multiplier keeping the top width_p product bits, on the
// block's clock.
template <class BLOCK>
TZL_LPM_MULT *multiplier(BLOCK *block, const char *text, int width_a, int width_b, int width_p, int pipeline)
{
    // With widths of 36 and 18 the full product has 54 bits, and keeping 36 drops the low 18,
    // which truncates. Callers choose width_p so that the scale of the result fits its next use.
    TZL_LPM_MULT *mu = new TZL_LPM_MULT(block, text, 0);
    mu->LPM_WIDTHA = width_a;
    mu->LPM_WIDTHB = width_b;
    mu->LPM_WIDTHP = width_p;
    mu->LPM_REPRESENTATION = "UNSIGNED";
    mu->LPM_PIPELINE = pipeline;
    mu->clock = block->clock;
    mu->clken = block->clk_en;
    mu->aclr = block->aclr;
    return mu;
}

// The stages share the block's clock, enable and clear, so a stall holds delayed values and
// multiplier contents together.
template <class BLOCK>
TZL_MRVFP_ATAN_DEL *delay(BLOCK *block, const char *text, int width, int pipes)
{
    TZL_MRVFP_ATAN_DEL *d = new TZL_MRVFP_ATAN_DEL(block, text, 0);
    d->width = width;
    d->pipes = pipes;
    d->clock = block->clock;
    d->aclr = block->aclr;
    d->clk_en = block->clk_en;
    return d;
}

}  // namespace

// The 19 divisor bits are a leading one, a nine-bit segment index and a nine-bit offset. The body
// does not read the leading one, so a divisor outside [1, 2) would give the estimate of another
// number.
TZL_MRVFP_ATAN_DIVEST::TZL_MRVFP_ATAN_DIVEST(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_atan_divest", parameters, count),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      clock(this, "clock"),
      aclr(this, "aclr"),
      clk_en(this, "clk_en"),
      divisor(this, "divisor", 19),
      invdivisor(this, "invdivisor", 18)
{
    set_instance_basename("mrvfp_atan_divest");
    clock.set_default_port_value(0);
    aclr.set_default_port_value(0);
    clk_en.set_default_port_value(1);
    divisor.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_ATAN_BLOCK_DEFINE(TZL_MRVFP_ATAN_DIVEST, TZL_MRVFP_ATAN_POS52)

void TZL_MRVFP_ATAN_DIVEST::rtl_body(std::ostream &out)
{
    NBL_WIRE *zerovec = new NBL_WIRE(this, "zerovec_w", 17, 0);
    NBL_WIRE *one = new NBL_WIRE(this, "one_w", 9, 0);
    NBL_WIRE *two = new NBL_WIRE(this, "two_w", 9, 0);
    NBL_WIRE *onelut = new NBL_WIRE(this, "onelut_w", 11, 0);
    NBL_WIRE *ziplut = new NBL_WIRE(this, "ziplut_w", 20, 0);
    NBL_WIRE *onetwo = new NBL_WIRE(this, "onetwo_w", 11, 0);
    *zerovec = 0;
    *one = divisor.range(17, 9);
    *two = divisor.range(8, 0);

    // The segment index, registered once for each table.
    NBL_DFFE *oneadd = tzl_mrvfp_atan_reg(this, "oneaddff", 9);
    oneadd->d = *one;
    NBL_DFFE *zipadd = tzl_mrvfp_atan_reg(this, "zipaddff", 9);
    zipadd->d = *one;
    NBL_DFFE *onelutff = tzl_mrvfp_atan_reg(this, "onelutff", 11);
    onelutff->d = *onelut;
    NBL_DFFE *ziplutff = tzl_mrvfp_atan_reg(this, "ziplutff", 20);
    ziplutff->d = *ziplut;

    TZL_MRVFP_ATAN_LUT1 *upper = new TZL_MRVFP_ATAN_LUT1(this, "iname=upper", 0);
    upper->add = oneadd->q;
    *onelut = upper->data;
    TZL_MRVFP_ATAN_LUT0 *lower = new TZL_MRVFP_ATAN_LUT0(this, "iname=lower", 0);
    lower->add = zipadd->q;
    *ziplut = lower->data;

    // The offset and the value word, brought to the product's cycle.
    std::vector<NBL_DFFE *> twodel, ziplutdel;
    // Two stages bring the offset to cycle 2, where it meets the slope word from onelutff at the
    // multiplier.
    for (int i = 0; i < 2; ++i)
        twodel.push_back(tzl_mrvfp_atan_reg(this, "twodelff_" + tzl_int_to_string(i), 9));
    twodel[0]->d = *two;
    twodel[1]->d = twodel[0]->q;
    // Two more stages after ziplutff match the two pipeline stages of mulcore, so value and
    // product meet at cycle 4.
    for (int i = 0; i < 2; ++i)
        ziplutdel.push_back(tzl_mrvfp_atan_reg(this, "ziplutdelff_" + tzl_int_to_string(i), 20));
    ziplutdel[0]->d = ziplutff->q;
    ziplutdel[1]->d = ziplutdel[0]->q;

    NBL_DFFE *invdivisorff = tzl_mrvfp_atan_reg(this, "invdivisorff", 20);
    // The estimate is the segment's value minus slope times offset, since a reciprocal falls as
    // its divisor grows. Nine zeros above the 11-bit product align it with the low end of the
    // 20-bit value.
    TZL_LPM_ADD_SUB *sub = subtractor(this, "iname=invdivisorff_sub", 20);
    sub->dataa = ziplutdel[1]->q;
    sub->datab.range(19, 11) = zerovec->range(8, 0);
    sub->datab.range(10, 0) = *onetwo;
    invdivisorff->d = sub->result;

    // The 11 by 9 product has 20 bits, of which the top 11 are kept.
    TZL_LPM_MULT *mulcore = multiplier(this, "iname=mulcore", 11, 9, 11, 2);
    mulcore->dataa = onelutff->q;
    mulcore->datab = twodel[1]->q.range(8, 0);
    *onetwo = mulcore->result;

    // The two lowest bits serve only the subtraction and are dropped. The remaining 18 form a
    // fraction whose top bit is worth 1/2.
    for (int i = 0; i < 18; ++i)
        invdivisor[i] = invdivisorff->q[i + 2];
    // Writing out comes last because it has to see the finished network.
    dump_hdl(out);
}

TZL_MRVFP_ATAN_INVCORE::TZL_MRVFP_ATAN_INVCORE(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_atan_invcore", parameters, count),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      clock(this, "clock"),
      aclr(this, "aclr"),
      clk_en(this, "clk_en"),
      divisor(this, "divisor", 36),
      quotient(this, "quotient", 36)
{
    set_instance_basename("mrvfp_atan_invcore");
    clock.set_default_port_value(0);
    aclr.set_default_port_value(0);
    clk_en.set_default_port_value(1);
    divisor.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_ATAN_BLOCK_DEFINE(TZL_MRVFP_ATAN_INVCORE, TZL_LPM_MUX)

void TZL_MRVFP_ATAN_INVCORE::rtl_body(std::ostream &out)
{
    NBL_WIRE *zerovec = new NBL_WIRE(this, "zerovec_w", 36, 0);
    NBL_WIRE *divisordel = new NBL_WIRE(this, "divisordel_w", 36, 0);
    NBL_WIRE *invdivisor = new NBL_WIRE(this, "invdivisor_w", 18, 0);
    NBL_WIRE *delinvdivisor = new NBL_WIRE(this, "delinvdivisor_w", 18, 0);
    NBL_WIRE *scaleden = new NBL_WIRE(this, "scaleden_w", 36, 0);
    NBL_WIRE *twonode = new NBL_WIRE(this, "twonode_w", 37, 0);
    NBL_WIRE *quotientnode = new NBL_WIRE(this, "quotientnode_w", 36, 0);
    *zerovec = 0;

    // x0, 5 cycles after the divisor.
    TZL_MRVFP_ATAN_DIVEST *estimate = new TZL_MRVFP_ATAN_DIVEST(this, "iname=invcore", 0);
    estimate->clock = clock;
    estimate->aclr = aclr;
    estimate->clk_en = clk_en;
    // Takes the top 19 bits, so the divisor's bit 35 becomes the leading one that the estimate
    // assumes.
    estimate->divisor = divisor.range(35, 17);
    *invdivisor = estimate->invdivisor;
    // Five stages match the latency of the estimate, so D and x0 enter the multiplier together.
    TZL_MRVFP_ATAN_DEL *delinone = delay(this, "iname=delinone", 36, 5);
    delinone->aa = divisor;
    *divisordel = delinone->cc;

    // 2 - D x0 at cycle 9.
    TZL_LPM_MULT *scale = multiplier(this, "iname=mulscaleone", 36, 18, 36, 3);
    scale->dataa = *divisordel;
    scale->datab = *invdivisor;
    *scaleden = scale->result;
    (*twonode)[36] = 1;
    // With bit 35 worth 1, bit 36 alone is the constant 2, which is why this subtraction needs 37
    // bits.
    twonode->range(35, 0) = *zerovec;
    NBL_DFFE *nextguess = tzl_mrvfp_atan_reg(this, "nextguessff", 37);
    TZL_LPM_ADD_SUB *sub = subtractor(this, "iname=nextguessff_sub", 37);
    sub->dataa = *twonode;
    NBL_WIRE *const_nextguess = new NBL_WIRE(this, "const_nextguessff_w", 0, 0);
    MLIB_UINTEGER zero_bit(0, 1);
    zero_bit.set_value_from_bin_string("0");
    *const_nextguess = zero_bit;
    // A zero above the 36-bit product widens it to the 37 bits of the constant.
    sub->datab[36] = *const_nextguess;
    sub->datab.range(35, 0) = *scaleden;
    for (int i = 0; i <= 36; ++i)
        nextguess->d[i] = sub->result[i];

    // x1 = x0 (2 - D x0) at cycle 12.
    TZL_MRVFP_ATAN_DEL *deloneone = delay(this, "iname=deloneone", 18, 4);
    deloneone->aa = *invdivisor;
    *delinvdivisor = deloneone->cc;
    TZL_LPM_MULT *refine = multiplier(this, "muloneone", 36, 18, 36, 3);
    // The factor is close to 1, so bit 36 is zero for a usable estimate and can be left out. If x0
    // = (1 - d) / D, the factor is 1 + d and the product (1 - d^2) / D: a relative error of 2^-10
    // becomes 2^-20, before truncation.
    refine->dataa = nextguess->q.range(35, 0);
    refine->datab = *delinvdivisor;
    *quotientnode = refine->result;
    quotient = *quotientnode;
    dump_hdl(out);
}
