// The logarithm's netlist: fields and constants, E0 and Y0, the range
// reduction, the two paths for ln(Y0), the sum with |E0| ln 2,
// normalisation, rounding and the special values.
#include <string>

#include "mlib_integer.h"
#include "nbl_device_info.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_mux2.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_mult.h"
#include "tzl_mrvbarrel_shift.h"
#include "tzl_mrvfp_log.h"
#include "tzl_mrvfp_log_parts.h"
#include "tzl_mrvfp_nr_netlist.h"
#include "tzl_mrvpriority_encoder.h"
#include "tzl_mrvsquare.h"

namespace {

// (no & NOT c) | (yes & c), c applied to every bit.
// Where both operands of a gate make elements (ranges, gates), the left one
// is made in a statement of its own first: a compiler evaluates the operands
// of an operator or the arguments of a call in an order of its own, and every
// new element takes the next wire number.
NBL_PORT &choose(NBL_PORT &c, NBL_PORT &yes, NBL_PORT &no)
{
    NBL_PORT &when_set = c & yes;
    NBL_PORT &when_clear = (!c) & no;
    return when_set | when_clear;
}

}  // namespace

// Lays out the netlist in pipeline order. Counting cycles from the input, E0, |Y0 - 1| and lzo are
// used at d, z and almostlog at d + 2, the path choice of the add/subtract blocks at d + 6, their
// sums at d + s + 7, the normalised values at d + s + 9 and the rounded result at d + s + 10 = t.
// The delay counts below follow from this table, so a change to one block's latency must be
// matched on the buses that run beside it.
void TZL_MRVFP_LOG::build_datapath()
{
    const TZL_MRVFP_LOG_SHAPE sh = tzl_mrvfp_log_shape(WIDTH_EXP.get_value(true), WIDTH_MAN.get_value(true));
    const int e = sh.e, m = sh.m, s = sh.s, g = sh.g, a = sh.a, l = sh.l, lw = sh.lw, pk = sh.pk, wz = sh.wz;
    const int cm = sh.cm, ce = sh.ce, cl = sh.cl, d = sh.d, t = sh.latency;
    // Encoders and shifters are built at power-of-two widths, so that inverting an encoder's
    // output gives a leading-zero count directly.
    const int big_cm = 1 << cm, big_cl = 1 << cl;
    auto wire = [&](const char *name, int width) { return new NBL_WIRE(this, name, width == 1 ? 0 : width, 0); };
    // Takes the count last, unlike connect_pipeline_bus.
    auto delay = [&](NBL_PORT &in, NBL_PORT &out, int count) { connect_pipeline_bus(count, in, out); };
    const MRVFP_NR_NETLIST net(this, clock, clk_en, aclr);
    // With pipeline 0 the block stays combinational and gets no clock; CARRY_SELECT is left at its
    // YES default unless switched off.
    auto csa = [&](const char *name, int width, const char *direction, bool carry_select, int pipeline) {
        TZL_MRVFP_LOG_CSA *c = new TZL_MRVFP_LOG_CSA(this, (std::string("iname=") + name).c_str(), 0);
        c->LPM_WIDTH = width;
        c->LPM_DIRECTION = direction;
        c->LPM_REPRESENTATION = "UNSIGNED";
        if (!carry_select)
            c->CARRY_SELECT = "NO";
        if (pipeline > 0) {
            c->LPM_PIPELINE = pipeline;
            net.clocked(c);
        }
        return c;
    };
    auto add_sub = [&](const char *name, int width) {
        TZL_LPM_ADD_SUB *c = new TZL_LPM_ADD_SUB(this, (std::string("iname=") + name).c_str(), 0);
        c->LPM_WIDTH = width;
        c->LPM_REPRESENTATION = "UNSIGNED";
        c->LPM_DIRECTION = "UNUSED";
        // Two cycles in single precision and one otherwise. This is the s that appears in the
        // delays s + 4, s + 7 and s + 9.
        c->LPM_PIPELINE = s + 1;
        c->clock = clock;
        if (clk_en.is_used())
            c->clken = clk_en;
        if (aclr.is_used())
            c->aclr = aclr;
        return c;
    };
    auto shifter = [&](const char *name, int width, int distance_width, const char *direction, int pipeline) {
        TZL_MRVBARREL_SHIFT *b = new TZL_MRVBARREL_SHIFT(this, (std::string("iname=") + name).c_str(), 0);
        b->WIDTH = width;
        b->WIDTHDIST = distance_width;
        b->DIRECTION = direction;
        if (pipeline > 0) {
            b->PIPELINE = pipeline;
            net.clocked(b);
        }
        return b;
    };
    auto encoder = [&](const char *name, int width, int out_width, int pipeline) {
        TZL_MRVPRIORITY_ENCODER *p = new TZL_MRVPRIORITY_ENCODER(this, (std::string("iname=") + name).c_str(), 0);
        p->WIDTH = width;
        p->WIDTHAD = out_width;
        // The highest set bit wins. For a width of 32 a one in bit 31 gives q = 31, and its
        // complement 0 is the number of leading zeros.
        p->LSB_PRIORITY = "NO";
        if (pipeline > 0) {
            p->PIPELINE = pipeline;
            net.clocked(p);
        }
        return p;
    };

    // 1. Fields.
    NBL_WIRE *sign_data = wire("sign_data", 1);
    *sign_data = data[e + m];
    NBL_WIRE *exp_data = wire("exp_data", e);
    *exp_data = data.range(e + m - 1, m);
    NBL_WIRE *man_data = wire("man_data", m);
    *man_data = data.range(m - 1, 0);

    // 2. Constants.
    NBL_WIRE *log2 = wire("Log2", m + g);
    {
        const std::string digits = const_log2(m, g);
        MLIB_UINTEGER c(0, static_cast<unsigned>(m + g));
        c.set_value_from_bin_string(digits.c_str());
        *log2 = c;
    }
    // The exponent field for a sum whose leading one sits in the top of the e integer bits: bias +
    // e - 1. For e = 8 it is 128 + 8 - 2 = 134, or 127 + 7.
    NBL_WIRE *e0offset = wire("E0offset", e);
    *e0offset = static_cast<int>(power(2, e - 1)) + e - 2;
    NBL_WIRE *pfinal_s = wire("pfinal_s", cm);
    *pfinal_s = pk;

    // 3. The exponent field against the bias.
    NBL_WIRE *ebiase = wire("data_exp_is_ebiase", e);
    (*ebiase)[0] = (*exp_data)[0];
    // A running AND: bit i is set when exponent bits 0 to i are all ones. With the top bit
    // required clear, the last element tells that the field equals the bias, 0111 1111 for e = 8.
    for (int i = 1; i <= e - 2; ++i) {
        NBL_PORT &bit = (*exp_data)[i];
        (*ebiase)[i] = bit & (*ebiase)[i - 1];
    }
    NBL_PORT &top_clear = !(*exp_data)[e - 1];
    (*ebiase)[e - 1] = top_clear & (*ebiase)[e - 2];
    NBL_WIRE *first_bit = wire("First_bit", 1);
    *first_bit = (*man_data)[m - 1];
    NBL_WIRE *exp_biase = wire("exp_biase", e);
    (*exp_biase)[0] = !*first_bit;
    // The upper bits hold 2^(e-2) - 1 and bit 0 is the inverted First_bit, so the constant is the
    // bias or one less without another adder. For e = 8 it is 126 + 1 = 127, or 126 when the
    // fraction is one half or more.
    exp_biase->range(e - 1, 1) = static_cast<int>(power(2, e - 2)) - 1;

    // 4. The sign of the logarithm: the input is below 1.
    NBL_WIRE *sr_pipe1 = wire("sR_pipe1", 1);
    NBL_WIRE *sr_pipe2 = wire("sR_pipe2", 1);
    NBL_WIRE *sr_pipe3 = wire("sR_pipe3", 1);
    NBL_WIRE *sr = wire("sR", 1);
    // An exponent field at or above the bias means an input of at least 1. The sign is then
    // carried along in three steps, d, 6 and s + 4 cycles, which add up to the full latency.
    NBL_PORT &ebiase_top = (*ebiase)[e - 1];
    *sr_pipe1 = !(ebiase_top | (*exp_data)[e - 1]);
    delay(*sr_pipe1, *sr_pipe2, d);
    delay(*sr_pipe2, *sr_pipe3, 6);
    delay(*sr_pipe3, *sr, s + 4);

    // 5. E0 = e - bias + First_bit.
    TZL_MRVFP_LOG_CSA *exp_sub = csa("exp_biase_sub", e, "SUB", false, 0);
    // For an input of 1.5 the field is 127 and First_bit is 1, so E0 = 127 - 126 = 1, which goes
    // with Y0 = 0.75.
    exp_sub->dataa = *exp_data;
    exp_sub->datab = *exp_biase;
    NBL_WIRE *e0_pipe = wire("E0_pipe", e);
    *e0_pipe = exp_sub->result;
    NBL_WIRE *e0 = wire("E0", e);
    delay(*e0_pipe, *e0, d);
    NBL_WIRE *e0_is_zero = wire("E0_is_zero", e);
    (*e0_is_zero)[0] = !(*e0)[0];
    // The same kind of chain on inverted bits; its top element is 1 only when E0 is zero.
    for (int i = 1; i < e; ++i) {
        NBL_PORT &bit_clear = !(*e0)[i];
        (*e0_is_zero)[i] = bit_clear & (*e0_is_zero)[i - 1];
    }

    // 6. Y0: 1.m, or 1.m / 2 from a fraction of one half on.
    NBL_WIRE *below_half = wire("man_below_half", m + 2);
    (*below_half)[m + 1] = 1;
    // Y0 has one integer bit and m + 1 fraction bits. The spare low bit is there so that the
    // halved form below loses nothing.
    below_half->range(m, 1) = *man_data;
    (*below_half)[0] = 0;
    NBL_WIRE *above_half = wire("man_above_half", m + 2);
    (*above_half)[m + 1] = 0;
    (*above_half)[m] = 1;
    // The same fraction one place lower, under a leading one of weight one half: 1.5 becomes
    // binary 0.11, or 0.75.
    above_half->range(m - 1, 0) = *man_data;
    NBL_WIRE *y0 = wire("Y0", m + 2);
    *y0 = choose(*first_bit, *above_half, *below_half);
    NBL_WIRE *a_wire = wire("A_wire", 5);
    *a_wire = man_data->range(m - 1, m - 5);

    // 7. The range reduction.
    TZL_MRVFP_LOG_RR_BLOCK *rr = new TZL_MRVFP_LOG_RR_BLOCK(this, "iname=range_reduction", 0);
    rr->WIDTH_Y0 = m + 2;
    rr->WIDTH_ALMOSTLOG = a;
    rr->WIDTH_Z = wz;
    rr->clock = clock;
    rr->clk_en = clk_en;
    rr->aclr = aclr;
    // The top five fraction bits go in beside Y0 itself, taken before the halving choice, so the
    // top one of them is First_bit.
    rr->a0_in = man_data->range(m - 1, m - 5);
    rr->y0_in = *y0;
    NBL_WIRE *zfinal = wire("Zfinal", wz);
    *zfinal = rr->z;
    NBL_WIRE *zfinal_pipe = wire("Zfinal_pipe", wz);
    // Two cycles, one for the squarer and one for the register behind it, so that z meets its own
    // square at sub4.
    delay(*zfinal, *zfinal_pipe, 2);
    NBL_WIRE *almost_log = wire("almostLog", a);
    NBL_WIRE *almost_log_pipe = wire("almostLog_pipe", a);
    *almost_log_pipe = rr->almostlog;
    // Three cycles: the squarer, its register and sub4. The logarithm sum then meets ln(1 + z) at
    // add1.
    delay(*almost_log_pipe, *almost_log, 3);

    // 8. |Y0 - 1| and |E0|.
    const int zw = m - pk + 2;
    // The low bits are enough, because this value is used only when Y0 is within 2^-Pk of 1, and
    // the top bit kept has exactly that weight. Negating them gives 1 - Y0 when Y0 is below 1.
    TZL_MRVFP_LOG_CSA *sub1 = csa("sub1", zw, "SUB", true, 0);
    sub1->dataa = 0;
    sub1->datab = y0->range(zw - 1, 0);
    NBL_WIRE *abs_z0_pipe = wire("absZ0_pipe", zw);
    *abs_z0_pipe = choose(*sr_pipe1, sub1->result, y0->range(zw - 1, 0));
    NBL_WIRE *abs_z0 = wire("absZ0", zw);
    delay(*abs_z0_pipe, *abs_z0, d);
    // The sign flag of the logarithm also serves for E0: inputs below 1 have E0 of at most 0, and
    // the others have E0 of at least 0.
    TZL_MRVFP_LOG_CSA *sub2 = csa("sub2", e, "SUB", false, 0);
    sub2->dataa = 0;
    sub2->datab = *e0;
    NBL_WIRE *abs_e = wire("absE", e);
    *abs_e = choose(*sr_pipe2, sub2->result, *e0);

    // 9. |E0| ln 2.
    TZL_LPM_MULT *mult1 = new TZL_LPM_MULT(this, "iname=mult1", 0);
    // The product is kept at full width, with e integer bits and m + g fraction bits.
    mult1->LPM_WIDTHA = e;
    mult1->LPM_WIDTHB = m + g;
    mult1->LPM_WIDTHP = e + m + g;
    mult1->LPM_REPRESENTATION = "UNSIGNED";
    mult1->LPM_PIPELINE = 3;
    net.clocked(mult1);
    mult1->dataa = *abs_e;
    mult1->datab = *log2;
    NBL_WIRE *abs_e_log2 = wire("absELog2", e + m + g);
    NBL_WIRE *abs_e_log2_pipe = wire("absELog2_pipe", e + m + g);
    *abs_e_log2_pipe = mult1->result;
    // With the multiplier's three cycles this reaches d + 6, where LogF_normal arrives.
    delay(*abs_e_log2_pipe, *abs_e_log2, 3);

    // 10. The leading zeros of Y0 - 1.
    TZL_MRVPRIORITY_ENCODER *lzoc = encoder("lzoc", big_cm, cm, 0);
    // The XOR turns the leading ones of a Y0 below 1 into zeros, so one encoder serves both sides.
    // For Y0 = 1 + 2^-10 nine zeros precede the first one and lzo is 9; in general the first one
    // has weight 2^-(lzo + 1).
    lzoc->data.range(big_cm - 1, big_cm - m) = y0->range(m, 1) ^ *first_bit;
    // Ones below: with a single 1 at the bottom an all-zero field would
    // count its padding as leading zeros (inputs 1 - 2^-M and 1 - 2^-(M+1)
    // would get an exponent several steps too small).
    if (big_cm != m)
        for (int i = 0; i < big_cm - m; ++i)
            lzoc->data[i] = 1;
    NBL_WIRE *lzo_pipe1 = wire("lzo_pipe1", cm);
    NBL_WIRE *lzo_pipe2 = wire("lzo_pipe2", cm);
    NBL_WIRE *lzo = wire("lzo", cm);
    *lzo_pipe1 = !lzoc->q;
    delay(*lzo_pipe1, *lzo, d);
    delay(*lzo, *lzo_pipe2, s + 7);

    // 11. The path: the range reduction when lzo < Pk.
    TZL_MRVFP_LOG_CSA *sub3 = csa("sub3", cm + 1, "SUB", false, 0);
    // Both operands get a zero on top, so bit cm of the difference is the borrow and is set
    // exactly when lzo is below Pk. Otherwise the low bits are the shift distance lzo - Pk.
    sub3->dataa[cm] = 0;
    sub3->dataa.range(cm - 1, 0) = *lzo;
    sub3->datab[cm] = 0;
    sub3->datab.range(cm - 1, 0) = *pfinal_s;
    NBL_WIRE *lshiftval = wire("Lshiftval", cm + 1);
    *lshiftval = sub3->result;
    NBL_WIRE *rshiftval = wire("Rshiftval", cm + 1);
    // The same distance is needed again after the left shift, its register, the squarer and its
    // register, four cycles later.
    delay(*lshiftval, *rshiftval, 4);
    NBL_WIRE *do_rr = wire("doRR", 1);
    *do_rr = (*lshiftval)[cm];
    NBL_WIRE *do_rr_pipe = wire("doRR_pipe", 1);
    delay(*do_rr, *do_rr_pipe, 2);
    NBL_WIRE *small_flag = wire("small_flag", 1);
    NBL_WIRE *small_flag_pipe = wire("small_flag_pipe", 1);
    // Closeness of Y0 to 1 is not enough: with a nonzero E0 the result is dominated by E0 ln 2 and
    // has to take the normal path.
    NBL_PORT &no_rr = !*do_rr;
    *small_flag_pipe = no_rr & (*e0_is_zero)[e - 1];
    delay(*small_flag_pipe, *small_flag, s + 9);

    // 12. The square of z or of the left-aligned |Y0 - 1|.
    TZL_MRVBARREL_SHIFT *lshift = shifter("Lshiftsmall", big_cm, cm, "LEFT", 1);
    // After the shift by lzo - Pk the top bit has weight 2^-lzo. The leading one is normally one
    // place below it; it reaches the top when Y0 is exactly 1 - 2^-lzo.
    lshift->data.range(big_cm - 1, big_cm + pk - m - 2) = *abs_z0;
    lshift->data.range(big_cm + pk - m - 3, 0) = 0;
    lshift->distance = lshiftval->range(cm - 1, 0);
    NBL_WIRE *abs_z0s_pipe1 = wire("absZ0s_pipe1", zw);
    NBL_WIRE *abs_z0s_pipe2 = wire("absZ0s_pipe2", zw);
    NBL_WIRE *abs_z0s = wire("absZ0s", zw);
    *abs_z0s = lshift->result.range(big_cm - 1, big_cm + pk - m - 2);
    delay(*abs_z0s, *abs_z0s_pipe1, 1);
    delay(*abs_z0s_pipe1, *abs_z0s_pipe2, 4);
    const int sw = wz - pk;
    NBL_WIRE *squarer_in0 = wire("squarerIn0", sw);
    // Fits the aligned value to the squarer's width from the top: zeros are added below when it is
    // too short, and low bits are dropped when it is too long.
    if (m + 2 < wz) {
        squarer_in0->range(sw - 1, wz - m - 2) = *abs_z0s_pipe1;
        squarer_in0->range(wz - m - 3, 0) = 0;
    } else {
        *squarer_in0 = abs_z0s_pipe1->range(m - pk + 1, m - wz + 2);
    }
    NBL_WIRE *squarer_in1 = wire("squarerIn1", sw);
    *squarer_in1 = zfinal->range(wz - 1, pk);
    NBL_WIRE *squarer_in = wire("squarerIn", sw);
    *squarer_in = choose(*do_rr_pipe, *squarer_in1, *squarer_in0);
    TZL_MRVSQUARE *squarer = new TZL_MRVSQUARE(this, "iname=squarer", 0);
    squarer->WIDTH_DATA = sw;
    // Only the top sw + 1 bits of the 2 * sw bit square are kept.
    squarer->WIDTH_RESULT = sw + 1;
    squarer->REPRESENTATION = "UNSIGNED";
    squarer->PIPELINE = 1;
    squarer->RESULT_ALIGNMENT = "MSB";
    squarer->clock = clock;
    squarer->ena = clk_en;
    squarer->aclr = aclr;
    squarer->data = *squarer_in;
    NBL_WIRE *z2o2 = wire("Z2o2", sw + 1);
    NBL_WIRE *z2o2_pipe = wire("Z2o2_pipe", sw + 1);
    *z2o2_pipe = squarer->result;
    delay(*z2o2_pipe, *z2o2, 1);

    // 13. The square on the small path, shifted back.
    TZL_MRVBARREL_SHIFT *rshift = shifter("Rshiftsmall", big_cm, cm, "RIGHT", 1);
    // Shifting the operand left by n scaled it by 2^n and its square by 2^(2n). Log_small stays in
    // the aligned scale, so the square goes back by n only.
    rshift->data.range(big_cm - 1, big_cm + pk - wz - 1) = *z2o2;
    rshift->data.range(big_cm + pk - wz - 2, 0) = 0;
    rshift->distance = rshiftval->range(cm - 1, 0);
    NBL_WIRE *z2o2_small_s = wire("Z2o2_small_s", sw + 1);
    NBL_WIRE *z2o2_small_s_pipe = wire("Z2o2_small_s_pipe", sw + 1);
    *z2o2_small_s_pipe = rshift->result.range(big_cm - 1, big_cm + pk - wz - 1);
    delay(*z2o2_small_s_pipe, *z2o2_small_s, 1);
    NBL_WIRE *z2o2_small = wire("Z2o2_small", l + 2);
    // The remaining part of the scaling is fixed: these Pk zero places, together with the square's
    // extra integer bit, account for 2^-Pk and the division by 2.
    z2o2_small->range(l + 1, l - pk + 2) = 0;
    z2o2_small->range(l - pk + 1, l - wz + 1) = *z2o2_small_s;
    if (l - wz >= 0)
        z2o2_small->range(l - wz, 0) = 0;

    // 14. ln(1 + z) = z - z^2 / 2 on the normal path.
    TZL_MRVFP_LOG_CSA *sub4 = csa("sub4", wz, "SUB", false, 1);
    sub4->dataa = *zfinal_pipe;
    // The square is placed with Pk + 1 zeros above it, which includes the halving, and its two
    // lowest bits are dropped.
    sub4->datab.range(wz - 1, wz - pk - 1) = 0;
    sub4->datab.range(wz - pk - 2, 0) = z2o2->range(wz - pk, 2);
    NBL_WIRE *log1p_normal = wire("Log1p_normal", wz);
    *log1p_normal = sub4->result;

    // 15. The small path: |Y0 - 1| -+ (Y0 - 1)^2 / 2 and its exponent.
    NBL_WIRE *z_small = wire("Z_small", l + 2);
    // The top bit stands for 2^-lzo, and the g zeros below are room for the bits of the square.
    z_small->range(l + 1, pk + g) = *abs_z0s_pipe2;
    z_small->range(pk + g - 1, 0) = 0;
    TZL_LPM_ADD_SUB *addsub1 = add_sub("addsub1", l + 2);
    // Adds for inputs below 1, since |ln(1 - x)| is about x + x^2/2, and subtracts for x - x^2/2
    // above 1.
    addsub1->add_sub = *sr_pipe3;
    addsub1->dataa = *z_small;
    addsub1->datab = *z2o2_small;
    NBL_WIRE *log_small = wire("Log_small", l + 2);
    *log_small = addsub1->result;
    NBL_WIRE *e0_sub = wire("E0_sub", 2);
    // Encodes where the leading one is: 3 for bit l + 1, 2 for bit l and 1 for bit l - 1.
    NBL_PORT &small_high = (*log_small)[l + 1];
    (*e0_sub)[1] = small_high | (*log_small)[l];
    (*e0_sub)[0] = small_high | !(*log_small)[l];
    TZL_MRVFP_LOG_CSA *sub5 = csa("sub5", e, "SUB", false, 2);
    sub5->dataa[e - 1] = 0;
    // Ones above the two code bits make the operand bias - 3 + E0_sub. For e = 8 that is 124 + 3 =
    // 127, 126 or 125; with lzo = 10 and the leading one at bit l the exponent field is 126 - 10 =
    // 116.
    sub5->dataa.range(e - 2, 2) = static_cast<int>(power(2, e - 3)) - 1;
    sub5->dataa.range(1, 0) = *e0_sub;
    if (e > cm)
        sub5->datab.range(e - 1, cm) = 0;
    sub5->datab.range(cm - 1, 0) = *lzo_pipe2;
    NBL_WIRE *e_small = wire("E_small", e);
    *e_small = sub5->result;

    // 16. The normal path: |E0| ln 2 -+ (almostlog + ln(1 + z)).
    TZL_MRVFP_LOG_CSA *add1 = csa("add1", a, "ADD", true, 1);
    // ln(1 + z) is extended with zeros, as z is not negative, while almostLog brings the sign of
    // the sum.
    add1->dataa.range(a - 1, wz) = 0;
    add1->dataa.range(wz - 1, 0) = *log1p_normal;
    add1->datab = *almost_log;
    NBL_WIRE *logf_normal = wire("LogF_normal", a);
    *logf_normal = add1->result;
    NBL_WIRE *abs_e_log2_pad = wire("absELog2_pad", lw);
    abs_e_log2_pad->range(lw - 1, a - l) = *abs_e_log2;
    abs_e_log2_pad->range(a - l - 1, 0) = 0;
    NBL_WIRE *logf_normal_pad = wire("LogF_normal_pad", lw);
    // ln(Y0) is negative for Y0 below 1, such as -0.288 for 0.75, so its sign bit is repeated over
    // the e integer bits.
    for (int i = a; i < lw; ++i)
        (*logf_normal_pad)[i] = (*logf_normal)[a - 1];
    logf_normal_pad->range(a - 1, 0) = *logf_normal;
    TZL_LPM_ADD_SUB *addsub2 = add_sub("addsub2", lw);
    // The opposite sense to addsub1: above 1 the sum is E0 ln 2 + ln(Y0), and below 1 its
    // magnitude is |E0| ln 2 - ln(Y0).
    addsub2->add_sub = !*sr_pipe3;
    addsub2->dataa = *abs_e_log2_pad;
    addsub2->datab = *logf_normal_pad;
    NBL_WIRE *log_normal = wire("Log_normal", lw);
    *log_normal = addsub2->result;
    NBL_WIRE *log_normal_pipe = wire("Log_normal_pipe", lw);
    delay(*log_normal, *log_normal_pipe, 1);

    // 17. Normalising the normal path.
    TZL_MRVPRIORITY_ENCODER *lzc_e = encoder("lzc_norm_E", big_cl, cl, 1);
    lzc_e->data.range(big_cl - 1, big_cl - lw) = *log_normal;
    if (big_cl != lw)
        for (int i = 0; i < big_cl - lw; ++i)
            lzc_e->data[i] = 1;
    // The low ce bits carry the whole count. The smallest sums come from E0 = 0 with Y0 about
    // 2^-Pk away from 1, which leaves at most e + Pk leading zeros.
    NBL_WIRE *e_normal = wire("E_normal", ce);
    NBL_WIRE *e_normal_pipe = wire("E_normal_pipe", ce);
    *e_normal_pipe = lzc_e->q.range(ce - 1, 0);
    delay(*e_normal_pipe, *e_normal, 1);
    TZL_MRVBARREL_SHIFT *lzc_l = shifter("lzc_norm_L", big_cl, cl, "LEFT", 0);
    // Uses the copy delayed by one cycle, because the encoder that supplies the distance has a
    // register of its own.
    lzc_l->data.range(big_cl - 1, big_cl - lw) = *log_normal_pipe;
    if (big_cl != lw)
        lzc_l->data.range(big_cl - lw - 1, 0) = 0;
    lzc_l->distance = !lzc_e->q;
    NBL_WIRE *log_normal_normd = wire("Log_normal_normd", lw);
    NBL_WIRE *log_normal_normd_pipe = wire("Log_normal_normd_pipe", lw);
    *log_normal_normd_pipe = lzc_l->result.range(big_cl - 1, big_cl - lw);
    delay(*log_normal_normd_pipe, *log_normal_normd, 1);

    // 18. Normalising the small path (its leading one is at bit L + 1, L
    // or L - 1).
    NBL_WIRE *log_small1 = wire("Log_small1", l);
    // Two selections in a row, where the later one for bit l + 1 overrides the one for bit l.
    // Either way the leading one ends at bit l - 1.
    NBL_PORT &select1 = (*log_small)[l];
    NBL_PORT &shifted1 = log_small->range(l, 1);
    NBL_PORT &kept1 = log_small->range(l - 1, 0);
    *log_small1 = choose(select1, shifted1, kept1);
    NBL_WIRE *log_small2 = wire("Log_small2", l);
    NBL_PORT &select2 = (*log_small)[l + 1];
    NBL_PORT &shifted2 = log_small->range(l + 1, 2);
    *log_small2 = choose(select2, shifted2, *log_small1);
    NBL_WIRE *log_small_normd = wire("Log_small_normd", l);
    NBL_WIRE *log_small_normd_pipe = wire("Log_small_normd_pipe", l);
    *log_small_normd_pipe = *log_small2;
    delay(*log_small_normd_pipe, *log_small_normd, 2);

    // 19. The path's fraction and exponent.
    NBL_WIRE *log_g = wire("Log_g", l);
    NBL_WIRE *small_fraction = wire("", l);
    // The leading one is implied by the format and left out; the freed low place is filled with 0,
    // so both paths offer l bits to the rounding.
    small_fraction->range(l - 1, 1) = log_small_normd->range(l - 2, 0);
    (*small_fraction)[0] = 0;
    *log_g = choose(*small_flag, *small_fraction, log_normal_normd->range(lw - 2, lw - l - 1));
    TZL_MRVFP_LOG_CSA *sub6 = csa("sub6", e, "SUB", false, 0);
    // Each leading zero lowers the exponent by one. For an input of 8 the sum is 3 ln 2 = 2.079,
    // which has six zeros ahead in eight integer bits, and 134 - 6 = 128.
    sub6->dataa = *e0offset;
    if (e > ce)
        sub6->datab.range(e - 1, ce) = 0;
    sub6->datab.range(ce - 1, 0) = !*e_normal;
    NBL_WIRE *er = wire("ER", e);
    *er = choose(*small_flag, *e_small, sub6->result);

    // 20. Rounding to nearest even and packing.
    NBL_WIRE *sticky = wire("sticky", g - 1);
    (*sticky)[0] = (*log_g)[0];
    // The last element is the OR of the bits below the guard bit, 0 to g - 2.
    for (int i = 1; i <= g - 2; ++i) {
        NBL_PORT &bit = (*log_g)[i];
        (*sticky)[i] = bit | (*sticky)[i - 1];
    }
    NBL_WIRE *round = wire("round", 1);
    // With g = 4 the low five bits 0 1000 are a tie on an even fraction and stay, 1 1000 is a tie
    // on an odd one and goes up, and 0 1001 is past the half and goes up.
    NBL_PORT &guard = (*log_g)[g - 1];
    NBL_PORT &round_bit = (*log_g)[g];
    *round = guard & (round_bit | (*sticky)[g - 2]);
    TZL_MRVFP_LOG_CSA *add2 = csa("add2", e + m, "ADD", true, 1);
    // Exponent and fraction are added as one number, so a fraction of all ones that rounds up
    // becomes zero and carries into the exponent.
    add2->dataa.range(e + m - 1, m) = *er;
    add2->dataa.range(m - 1, 0) = log_g->range(l - 1, g);
    add2->datab.range(e + m - 1, 1) = 0;
    add2->datab[0] = *round;
    NBL_WIRE *efr = wire("EFR", e + m);
    *efr = add2->result;

    // 21. Special inputs, classified by four reductions.
    NBL_WIRE *exp_all_zero = wire("exp_all_zero", 1);
    NBL_WIRE *exp_all_one = wire("exp_all_one", 1);
    NBL_WIRE *man_all_zero = wire("man_all_zero", 1);
    NBL_WIRE *man_not_zero = wire("man_not_zero", 1);
    const int lut_inputs = NBL_DEVICE_INFO(this).family_brellin() ? 6 : 4;
    // Each reduction takes three cycles; flags formed from them are therefore delayed by t - 3,
    // and the sign and bias flags by 3 before they join.
    auto reduce = [&](const char *name, int width, const char *operation, NBL_PORT &source, NBL_PORT &target) {
        TZL_MRVFP_LOG_AND_OR *r = new TZL_MRVFP_LOG_AND_OR(this, (std::string("iname=") + name).c_str(), 0);
        r->WIDTH = width;
        r->OPERATION = operation;
        r->PIPELINE = 3;
        r->LUT_INPUT_COUNT = lut_inputs;
        net.clocked(r);
        r->data = source;
        target = r->result;
    };
    reduce("exp_nan", e, "AND", *exp_data, *exp_all_one);
    reduce("man_nan", m, "OR", *man_data, *man_not_zero);
    // man_all_zero and exp_all_zero come from OR reductions, so in spite of their names they are 1
    // when some bit is set. The uses below invert them where an all-zero field is meant.
    reduce("man_inf", m, "OR", *man_data, *man_all_zero);
    reduce("exp_zero", e, "OR", *exp_data, *exp_all_zero);
    NBL_WIRE *input_is_nan = wire("input_is_nan", 1);
    NBL_WIRE *input_is_nan_pipe = wire("input_is_nan_pipe", 1);
    NBL_WIRE *sign_data_pipe = wire("sign_data_pipe", 1);
    delay(*sign_data, *sign_data_pipe, 3);
    // A NaN or a negative number; a zero of either sign gives -infinity.
    *input_is_nan_pipe = (*exp_all_one & *man_not_zero) | (*sign_data_pipe & *exp_all_zero);
    delay(*input_is_nan_pipe, *input_is_nan, t - 3);
    NBL_WIRE *input_is_zero = wire("input_is_zero", 1);
    // Only the exponent field is tested, so denormals are treated as zero.
    NBL_WIRE *input_is_zero_pipe = wire("input_is_zero_pipe", 1);
    *input_is_zero_pipe = !*exp_all_zero;
    delay(*input_is_zero_pipe, *input_is_zero, t - 3);
    NBL_WIRE *input_is_infinity = wire("input_is_infinity", 1);
    NBL_WIRE *input_is_infinity_pipe = wire("input_is_infinity_pipe", 1);
    *input_is_infinity_pipe = *exp_all_one & !*man_all_zero;
    delay(*input_is_infinity_pipe, *input_is_infinity, t - 3);
    // The sign is not tested here: an input of -1 raises this flag and the NaN flag together, and
    // the output stage lets NaN win.
    NBL_WIRE *input_is_one = wire("input_is_one", 1);
    NBL_WIRE *input_is_one_pipe = wire("input_is_one_pipe", 1);
    NBL_WIRE *exp_is_ebiase = wire("exp_is_ebiase", 1);
    NBL_WIRE *exp_is_ebiase_pipe = wire("exp_is_ebiase_pipe", 1);
    *exp_is_ebiase_pipe = (*ebiase)[e - 1];
    delay(*exp_is_ebiase_pipe, *exp_is_ebiase, 3);
    *input_is_one_pipe = *exp_is_ebiase & !*man_all_zero;
    delay(*input_is_one_pipe, *input_is_one, t - 3);

    // 22. Outputs.
    if (nan.is_used())
        nan = *input_is_nan;
    NBL_MUX21 *mux = new NBL_MUX21(this, nullptr, e + m);
    mux->set_mux_instance_name("mux_result0");
    mux->outputselect = ((*input_is_zero | *input_is_infinity) | *input_is_nan) | *input_is_one;
    mux->dataa = *efr;
    // Exponent bits are all ones for infinity and NaN and all zeros for an input of +1; the NaN
    // term keeps them at one for -1.
    NBL_WIRE *special_exponent = wire("", 1);
    *special_exponent = (!*input_is_one) | *input_is_nan;
    for (int i = m; i < e + m; ++i)
        mux->datab[i] = *special_exponent;
    // The top fraction bit separates a NaN from an infinity, whose fraction is zero.
    mux->datab[m - 1] = *input_is_nan;
    mux->datab.range(m - 2, 0) = 0;
    // Sets the sign for ordinary inputs below 1, for the -infinity of a zero input and for NaN;
    // the next line clears it when the magnitude of the input is 1.
    NBL_PORT &special = (*sr | *input_is_zero) | *input_is_nan;
    result[e + m] = special & !*input_is_one;
    result.range(e + m - 1, 0) = mux->dataout;
    if (zero.is_used())
        zero = *input_is_one & !((*input_is_nan | *input_is_zero) | *input_is_infinity);
}
