// Division with a non-negative remainder, on the unsigned core: the operands
// are made non-negative before the core and quotient and remainder are
// corrected after it; a pipeline longer than the numerator adds register
// stages before and after the core.
#include <algorithm>

#include "nbl_concat.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_divide.h"
#include "tzl_lpm_divide_internal.h"

// Where both operands of a gate make netlist elements, the left one is made
// first, in a statement of its own: a compiler evaluates the operands in an
// order of its own, and every new element takes the next wire number.

#define SIGN_DIV_SOURCE "tzl_sign_div_unsign"

TZL_SIGN_DIV_UNSIGN::TZL_SIGN_DIV_UNSIGN(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "sign_div_unsign", parameters, count),
      NUM_WIDTH(this, "NUM_WIDTH", -1),
      DEN_WIDTH(this, "DEN_WIDTH", -1),
      LPM_PIPELINE(this, "LPM_PIPELINE", 0),
      NUM_REPRESENTATION(this, "NUM_REPRESENTATION", "UNSIGNED|SIGNED", 1),
      DEN_REPRESENTATION(this, "DEN_REPRESENTATION", "UNSIGNED|SIGNED", 0),
      MAXIMIZE_SPEED(this, "MAXIMIZE_SPEED", 5),
      SKIP_BITS(this, "SKIP_BITS", 0),
      numerator(this, "numerator", "NUM_WIDTH"), denominator(this, "denominator", "DEN_WIDTH"),
      clock(this, "clock"), aclr(this, "aclr"), clken(this, "clken"), quotient(this, "quotient", "NUM_WIDTH"),
      remainder(this, "remainder", "DEN_WIDTH")
{
    set_instance_basename("sign_div_unsign");
    // These defaults leave the registers enabled and out of clear when only the clock is
    // connected. In a build without a pipeline the control ports are not used at all.
    clock.set_default_port_value(0);
    aclr.set_default_port_value(0);
    clken.set_default_port_value(1);
}

TZL_SIGN_DIV_UNSIGN::~TZL_SIGN_DIV_UNSIGN() = default;

// The copy starts with default parameters; nothing but its place in the array and its name is set
// here.
void TZL_SIGN_DIV_UNSIGN::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_SIGN_DIV_UNSIGN *copy = new TZL_SIGN_DIV_UNSIGN(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_SIGN_DIV_UNSIGN::get_version(NBL_VERSION_MAP &versions) { get_tzl_lpm_divide_version(versions); }

// Both types instantiated by rtl_body are shown to tell_inheritable through short-lived objects
// that have no parent.
void TZL_SIGN_DIV_UNSIGN::get_inheritable()
{
    TZL_MRV_U_DIV *core = new TZL_MRV_U_DIV(nullptr, nullptr, 0);
    tell_inheritable(*core);
    delete core;
    TZL_LPM_ADD_SUB *adder = new TZL_LPM_ADD_SUB(nullptr, nullptr, 0);
    tell_inheritable(*adder);
    delete adder;
}

// Returns an adder that negates only once the caller has wired it: dataa to the inverted value,
// datab to 0 and cin to 1, giving !x + 1. The unsigned setting does no harm, because the sum bits
// of two's complement addition are the same either way.
TZL_LPM_ADD_SUB *TZL_SIGN_DIV_UNSIGN::negating_adder(const std::string &name, int width)
{
    std::string text = "iname=" + name;
    TZL_LPM_ADD_SUB *adder = new TZL_LPM_ADD_SUB(this, text.c_str(), 0);
    nbl_assert_check(adder != nullptr, __LINE__, SIGN_DIV_SOURCE);
    adder->LPM_WIDTH = width;
    adder->LPM_REPRESENTATION = "UNSIGNED";
    adder->LPM_DIRECTION = "ADD";
    return adder;
}

// The results satisfy numerator = denominator * quotient + remainder with 0 <= remainder <
// |denominator| for a nonzero denominator. Example -7 / -3: the core divides 6 by 3 and gives 2
// and 0; the negative numerator turns these into !2 = -3 and 3 - 0 - 1 = 2; the negative
// denominator then negates the quotient to 3, and -3 * 3 + 2 = -7.
void TZL_SIGN_DIV_UNSIGN::rtl_body(std::ostream &out)
{
    const int nw = NUM_WIDTH.get_value(true);
    const int dw = DEN_WIDTH.get_value(true);
    const int p = LPM_PIPELINE.get_value(true);
    const bool ns = nbl_equal_nocase(NUM_REPRESENTATION.get_value(true), "SIGNED");
    const bool ds = nbl_equal_nocase(DEN_REPRESENTATION.get_value(true), "SIGNED");
    const bool du = nbl_equal_nocase(DEN_REPRESENTATION.get_value(true), "UNSIGNED");
    // The core can use at most one bank per quotient bit, and here it has nw of them. With nw = 8
    // and p = 11 the core gets 8 and e is 3: one stage in front of the core and two behind it, so
    // the total delay stays p.
    const int pu = std::min(nw, p);  // the core's share of the pipeline
    const int e = p - pu;            // extra stages around the core

    auto wire = [&](const char *name, int width) {
        NBL_WIRE *made = new NBL_WIRE(this, name, width);
        nbl_assert_check(made != nullptr, __LINE__, SIGN_DIV_SOURCE);
        return made;
    };
    auto registers = [&](const char *name, int width) {
        NBL_DFFE *made = new NBL_DFFE(this, width);
        nbl_assert_check(made != nullptr, __LINE__, SIGN_DIV_SOURCE);
        made->set_dffe_instance_name(name);
        return made;
    };
    auto clocked = [&](NBL_DFFE *reg) {
        reg->clk = clock;
        reg->ena = clken;
        reg->clrn = !aclr;
    };

    NBL_WIRE *vcc_wire = wire("vcc_wire", 0);
    *vcc_wire = 1;

    // The quotient is as wide as the numerator, so the core runs nw stages. WIDTH_D_MIN and
    // PIPELINE_DELAY are left at the core's own defaults.
    TZL_MRV_U_DIV *divider = new TZL_MRV_U_DIV(this, "iname=divider", 0);
    nbl_assert_check(divider != nullptr, __LINE__, SIGN_DIV_SOURCE);
    divider->LPM_PIPELINE = pu;
    divider->SKIP_BITS = SKIP_BITS.get_value(true);
    divider->WIDTH_N = nw;
    divider->WIDTH_D = dw;
    divider->WIDTH_Q = nw;
    divider->WIDTH_R = dw;
    divider->MAXIMIZE_SPEED = MAXIMIZE_SPEED.get_value(true);

    TZL_LPM_ADD_SUB *adder = nullptr;
    NBL_WIRE *adder_out = nullptr;
    NBL_WIRE *neg_quot = nullptr;
    NBL_WIRE *neg_num = nullptr;
    // Only a signed numerator needs corrections based on its sign. The later uses of these
    // pointers stand behind the same test on ns, as they are null otherwise.
    if (ns) {
        adder = new TZL_LPM_ADD_SUB(this, "iname=adder", 0);
        nbl_assert_check(adder != nullptr, __LINE__, SIGN_DIV_SOURCE);
        adder->LPM_WIDTH = dw;
        adder->LPM_DIRECTION = "SUB";
        adder_out = wire("adder_out", dw);
        *adder_out = adder->result;
        neg_quot = wire("neg_quot", nw);
        neg_num = wire("neg_num", nw);
    }
    NBL_WIRE *protect_quotient = wire("protect_quotient", nw);
    NBL_WIRE *protect_remainder = wire("protect_remainder", dw);
    NBL_WIRE *norm_num = wire("norm_num", nw);

    NBL_DFFE *dff_numerator = nullptr;
    NBL_DFFE *dff_denominator = nullptr;
    NBL_DFFE *dff_quotient = nullptr;
    NBL_DFFE *dff_den_out = nullptr;
    NBL_DFFE *dff_remainder = nullptr;
    // The first extra stage registers the operands in front of the core; the remaining e - 1
    // stages delay its results.
    if (e > 0) {
        dff_numerator = registers("DFF_Numerator", nw);
        dff_denominator = registers("DFF_Denominator", dw);
    }
    // den_out is delayed along with the results because the remainder correction needs the
    // denominator of the same division.
    if (e > 1) {
        dff_quotient = registers("DFF_Quotient", nw * (e - 1));
        dff_den_out = registers("DFF_Den_Out", dw * (e - 1));
        dff_remainder = registers("DFF_Remainder", dw * (e - 1));
    }
    NBL_DFFE *dff_num_sign = nullptr;
    NBL_DFFE *dff_q_is_neg = nullptr;
    if (p > 0) {
        if (ns)
            dff_num_sign = registers("DFF_Num_Sign", p);
        if (ds)
            dff_q_is_neg = registers("DFF_q_is_neg", p);
        // Control ports that are not connected here are left alone on the core too, which then
        // falls back on its own defaults.
        if (clock.is_used())
            divider->clock = clock;
        if (aclr.is_used())
            divider->aclr = aclr;
        if (clken.is_used())
            divider->clk_en = clken;
    }

    NBL_WIRE *pre_neg_den = nullptr;
    NBL_WIRE *num_choice = nullptr;
    NBL_WIRE *den_choice = nullptr;
    NBL_WIRE *q_is_neg = nullptr;
    NBL_WIRE *pre_quot = nullptr;
    NBL_WIRE *pre_neg_quot = nullptr;
    if (ds) {
        pre_neg_den = wire("pre_neg_den", dw);
        num_choice = wire("num_choice", nw);
        den_choice = wire("den_choice", dw);
        // Despite its name this carries the sign of the denominator alone; the numerator's sign is
        // handled separately through num_sign.
        q_is_neg = wire("q_is_neg", 0);
        if (ns)
            pre_quot = wire("pre_quot", nw);
        pre_neg_quot = wire("pre_neg_quot", nw);
        *q_is_neg = denominator[dw - 1];
        // Modulo 2 a single bit is its own negative, so no adder is needed.
        if (dw == 1) {
            *pre_neg_den = denominator;
        } else {
            // Computes !denominator + 0 + 1. For 4 bits, 1101 (-3) inverts to 0010 and gives 0011.
            // The most negative value 1000 maps to itself, which the unsigned core correctly reads
            // as 8.
            TZL_LPM_ADD_SUB *compl_adder1 = negating_adder("compl_adder1", dw);
            compl_adder1->cin = *vcc_wire;
            NBL_WIRE *zero_wire = wire("zero_wire", dw);
            *zero_wire = 0;
            compl_adder1->datab = *zero_wire;
            compl_adder1->dataa = !denominator;
            *pre_neg_den = compl_adder1->result;
        }
        *num_choice = numerator;
        // Selects by sign with gates: the one-bit sign masks the whole word, so one of the two
        // terms is always 0.
        NBL_PORT &den_choice_term_a = denominator & !denominator[dw - 1];
        *den_choice = den_choice_term_a | (*pre_neg_den & denominator[dw - 1]);
    }

    // Sign delay lines: bit 0 is the sign p cycles late.
    if (p > 0) {
        // The sign enters at the top bit and moves down one bit per cycle. With p = 3 it passes
        // bits 2, 1 and 0, and so comes out together with the result it belongs to. A change in
        // the number of stages around the core must change this length as well.
        if (ns && du) {
            dff_num_sign->d[p - 1] = numerator[nw - 1];
        } else {
            if (ns)
                dff_num_sign->d[p - 1] = (*num_choice)[nw - 1];
            if (ds)
                dff_q_is_neg->d[p - 1] = *q_is_neg;
        }
        // A line exists only for an operand that is signed, so either pointer may be null.
        for (NBL_DFFE *line : {dff_num_sign, dff_q_is_neg}) {
            if (!line)
                continue;
            if (p > 1)
                line->d.range(p - 2, 0) = line->q.range(p - 1, 1);
            clocked(line);
        }
    }

    if (e > 0) {
        clocked(dff_numerator);
        clocked(dff_denominator);
    }
    if (e > 1) {
        for (NBL_DFFE *reg : {dff_quotient, dff_remainder, dff_den_out})
            clocked(reg);
        const int stages = e - 1;
        // A new value enters the top slice and the older slices move down by one width, which
        // leaves the oldest value in the lowest slice, where it is read below.
        auto shift_line = [&](NBL_DFFE *reg, NBL_PORT &value, int width) {
            // A single stage has no older slices to move, and the range in the other branch would
            // start above its own end.
            if (stages == 1)
                reg->d = value;
            else
                reg->d.range(width * stages - 1, 0) =
                    (value.range(width - 1, 0), reg->q.range(width * stages - 1, width));
        };
        shift_line(dff_quotient, divider->quotient, nw);
        shift_line(dff_remainder, divider->remainder, dw);
        shift_line(dff_den_out, divider->den_out, dw);
    }

    // A negative numerator n reaches the core as -n-1.
    NBL_PORT &num_source = du ? static_cast<NBL_PORT &>(numerator) : *num_choice;
    // Inversion alone gives -n - 1, which needs no adder and is never negative: 4-bit 1000 (-8)
    // becomes 0111 (7). The off-by-one is made good after the core, by inverting the quotient and
    // by the extra 1 taken off the remainder.
    if (ns) {
        *neg_num = !num_source;
        NBL_PORT &norm_num_term_a = num_source & !num_source[nw - 1];
        *norm_num = norm_num_term_a | (*neg_num & num_source[nw - 1]);
    } else {
        *norm_num = num_source;
    }
    NBL_PORT &den_source = du ? static_cast<NBL_PORT &>(denominator) : *den_choice;
    if (e == 0) {
        divider->numerator = *norm_num;
        divider->denominator = den_source;
    } else {
        dff_numerator->d = *norm_num;
        dff_denominator->d = den_source;
        divider->numerator = dff_numerator->q;
        divider->denominator = dff_denominator->q;
    }

    NBL_WIRE *gnd_wire = wire("gnd_wire", 0);
    *gnd_wire = 0;
    // For a subtraction a carry in of 0 means a borrow, so the adder yields dataa - datab - 1,
    // that is D - 1 - R. With D = 3 and R = 0 this is 2.
    if (ns)
        adder->cin = *gnd_wire;

    // The lowest slice holds the oldest entry. Remainder, quotient and denominator are all taken
    // from that slice, so the correction combines values of one division.
    if (e > 1) {
        *protect_remainder = dff_remainder->q.range(dw - 1, 0);
        *protect_quotient = dff_quotient->q.range(nw - 1, 0);
        if (ns) {
            adder->dataa = dff_den_out->q.range(dw - 1, 0);
            adder->datab = dff_remainder->q.range(dw - 1, 0);
        }
    } else {
        *protect_remainder = divider->remainder;
        if (ns) {
            // In a pipelined build the denominator input already belongs to a later division when
            // the remainder appears, so the core's delayed copy is used. Without a pipeline the
            // two coincide.
            if (p != 0)
                adder->dataa = divider->den_out;
            else
                adder->dataa = den_source;
            adder->datab = *protect_remainder;
        }
        *protect_quotient = divider->quotient;
    }
    // If -n - 1 = D * Q + R, then n = D * (-Q - 1) + (D - 1 - R), and -Q - 1 is just the bitwise
    // inverse of Q.
    if (ns)
        *neg_quot = !*protect_quotient;

    // The signs as they leave the pipeline.
    NBL_PORT *num_sign = nullptr;
    // Without registers the sign is taken straight from the operand; otherwise from the end of its
    // delay line, since the operand port has moved on by then.
    if (ns)
        num_sign = p < 1 ? &num_source[nw - 1] : &dff_num_sign->q[0];
    NBL_PORT *den_sign = nullptr;
    if (ds)
        den_sign = p < 1 ? static_cast<NBL_PORT *>(q_is_neg) : &dff_q_is_neg->q[0];

    // With an unsigned denominator the inverted quotient is already final and no negating adder is
    // built. This path returns early, so it has to write out the netlist itself.
    if (!ds) {
        if (!ns) {
            quotient = *protect_quotient;
            remainder = *protect_remainder;
        } else {
            NBL_PORT &quotient_term_b = *protect_quotient & !*num_sign;
            quotient = quotient_term_b | (*neg_quot & *num_sign);
            NBL_PORT &remainder_term_b = *protect_remainder & !*num_sign;
            remainder = remainder_term_b | (*adder_out & *num_sign);
        }
        dump_hdl(out);
        return;
    }

    // Quotient for the absolute value of the denominator. With a signed numerator it is already
    // corrected for that sign and may be negative; the denominator's sign is applied next.
    NBL_PORT *magnitude = protect_quotient;
    if (ns) {
        NBL_PORT &pre_quot_term_a = *protect_quotient & !*num_sign;
        *pre_quot = pre_quot_term_a | (*neg_quot & *num_sign);
        magnitude = pre_quot;
    }
    if (nw == 1) {
        *pre_neg_quot = *magnitude;
    } else {
        // Each combination of pipelined or not and signed or unsigned numerator has its own pair
        // of instance names.
        const char *adder_name;
        const char *zero_name;
        if (p < 1) {
            adder_name = ns ? "compl_adder_4" : "compl_adder_5";
            zero_name = ns ? "zero_wire_3" : "zero_wire_4";
        } else {
            adder_name = ns ? "compl_adder_2" : "compl_adder_3";
            zero_name = ns ? "zero_wire_2" : "zero_wire_5";
        }
        // Negation wraps at the width of the quotient. In 4 bits, -8 / -1 reaches this point as
        // 1000, and !1000 + 1 is 1000 again, because +8 does not fit.
        TZL_LPM_ADD_SUB *negate = negating_adder(adder_name, nw);
        NBL_WIRE *zero = wire(zero_name, nw);
        *zero = 0;
        negate->dataa = !*magnitude;
        negate->datab = *zero;
        negate->cin = *vcc_wire;
        *pre_neg_quot = negate->result;
    }
    NBL_PORT &quotient_term_a = *magnitude & !*den_sign;
    quotient = quotient_term_a | (*pre_neg_quot & *den_sign);
    // The denominator's sign plays no part here: negating both denominator and quotient leaves
    // their product, and with it the remainder, unchanged.
    if (ns) {
        NBL_PORT &remainder_term_a = *protect_remainder & !*num_sign;
        remainder = remainder_term_a | (*adder_out & *num_sign);
    } else {
        remainder = *protect_remainder;
    }
    dump_hdl(out);
}
