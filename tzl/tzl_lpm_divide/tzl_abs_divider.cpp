// Division through magnitudes: the unsigned core divides |n| by |d|, the
// quotient is negated when the signs differ and the remainder when the
// numerator is negative.
#include <algorithm>

#include "nbl_concat.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_abs.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_divide.h"
#include "tzl_lpm_divide_internal.h"

// Wires an unsigned divider core between sign handling on both sides. rtl_body derives the two
// signs and the magnitudes, feeds the core, and selects each result or its negation by a sign
// delayed to match. Pipeline stages go to the core first; any excess becomes one input register
// and then output registers. negated shares the constant wires with rtl_body, which must create
// the ground wire before calling it.
#define ABS_DIVIDER_SOURCE "tzl_abs_divider"

TZL_ABS_DIVIDER::TZL_ABS_DIVIDER(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "abs_divider", parameters, count),
      WIDTH_N(this, "WIDTH_N", -1),
      WIDTH_D(this, "WIDTH_D", -1),
      NUM_REPRESENTATION(this, "NUM_REPRESENTATION", "SIGNED|UNSIGNED", 0),
      DEN_REPRESENTATION(this, "DEN_REPRESENTATION", "SIGNED|UNSIGNED", 0),
      LPM_PIPELINE(this, "LPM_PIPELINE", 0),
      MAXIMIZE_SPEED(this, "MAXIMIZE_SPEED", 5),
      SKIP_BITS(this, "SKIP_BITS", 0),
      numerator(this, "numerator", "WIDTH_N"), denominator(this, "denominator", "WIDTH_D"), clock(this, "clock"),
      aclr(this, "aclr"), clk_en(this, "clk_en"), quotient(this, "quotient", "WIDTH_N"),
      remainder(this, "remainder", "WIDTH_D")
{
    set_instance_basename("abs_divider");
    // With these defaults an open clk_en leaves the registers enabled and an open aclr leaves
    // their clear inactive.
    clock.set_default_port_value(0);
    aclr.set_default_port_value(0);
    clk_en.set_default_port_value(1);
}

TZL_ABS_DIVIDER::~TZL_ABS_DIVIDER() = default;

void TZL_ABS_DIVIDER::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    // The copy starts from default parameters; none of this instance's values are carried over
    // here.
    TZL_ABS_DIVIDER *copy = new TZL_ABS_DIVIDER(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_ABS_DIVIDER::get_version(NBL_VERSION_MAP &versions) { get_tzl_lpm_divide_version(versions); }

void TZL_ABS_DIVIDER::get_inheritable()
{
    // Parentless temporaries stand for the three generator classes that rtl_body and negated
    // place. Each exists only for the tell_inheritable call and is deleted at once.
    TZL_MRV_U_DIV *core = new TZL_MRV_U_DIV(nullptr, nullptr, 0);
    tell_inheritable(*core);
    delete core;
    TZL_LPM_ABS *magnitude = new TZL_LPM_ABS(nullptr, nullptr, 0);
    tell_inheritable(*magnitude);
    delete magnitude;
    TZL_LPM_ADD_SUB *adder = new TZL_LPM_ADD_SUB(nullptr, nullptr, 0);
    tell_inheritable(*adder);
    delete adder;
}

// Computes the two's complement as ~x + 0 + 1: for width 4, 0011 becomes 1100 and then 1101. Zero
// wraps back to zero. One bit is its own negation modulo 2, so that width needs no adder.
NBL_PORT &TZL_ABS_DIVIDER::negated(NBL_PORT &x, const std::string &name, int width)
{
    if (width == 1)
        return x;
    std::string text = "iname=" + name;
    TZL_LPM_ADD_SUB *adder = new TZL_LPM_ADD_SUB(this, text.c_str(), 0);
    nbl_assert_check(adder != nullptr, __LINE__, ABS_DIVIDER_SOURCE);
    adder->LPM_WIDTH = width;
    adder->LPM_REPRESENTATION = "UNSIGNED";
    adder->LPM_DIRECTION = "ADD";
    // The constant 1 is made on first use and shared by the quotient and remainder adders; when
    // both are one bit wide it is never created.
    if (!m_vcc_wire) {
        m_vcc_wire = new NBL_WIRE(this, "vcc_wire", 0);
        nbl_assert_check(m_vcc_wire != nullptr, __LINE__, ABS_DIVIDER_SOURCE);
        *m_vcc_wire = 1;
    }
    adder->dataa = !x;
    adder->cin = *m_vcc_wire;
    adder->datab.range(width - 1, 0) = *m_gnd_wire;
    return adder->result;
}

void TZL_ABS_DIVIDER::rtl_body(std::ostream &out)
{
    const int nw = WIDTH_N.get_value(true);
    const int dw = WIDTH_D.get_value(true);
    const int p = LPM_PIPELINE.get_value(true);
    const bool ns = nbl_equal_nocase(NUM_REPRESENTATION.get_value(true), "SIGNED");
    const bool ds = nbl_equal_nocase(DEN_REPRESENTATION.get_value(true), "SIGNED");
    const bool nu = nbl_equal_nocase(NUM_REPRESENTATION.get_value(true), "UNSIGNED");
    const bool du = nbl_equal_nocase(DEN_REPRESENTATION.get_value(true), "UNSIGNED");
    // For an 8-bit numerator, p = 3 gives pu = 3 and e = 0, p = 9 gives 8 and 1, and p = 11 gives
    // 8 and 3, that is, one input register and two output stages.
    const int pu = std::min(nw, p);  // the core's share of the pipeline
    const int e = p - pu;            // extra stages around the core
    // Cleared so that negated makes a wire for this run and does not pick up one from an earlier
    // run.
    m_vcc_wire = nullptr;

    auto wire = [&](const char *name, int width) {
        NBL_WIRE *made = new NBL_WIRE(this, name, width);
        nbl_assert_check(made != nullptr, __LINE__, ABS_DIVIDER_SOURCE);
        return made;
    };
    auto registers = [&](const char *name, int width) {
        NBL_DFFE *made = new NBL_DFFE(this, width);
        nbl_assert_check(made != nullptr, __LINE__, ABS_DIVIDER_SOURCE);
        made->set_dffe_instance_name(name);
        return made;
    };
    auto clocked = [&](NBL_DFFE *reg) {
        reg->clk = clock;
        reg->ena = clk_en;
        // The register's clear is active low, hence the inversion of aclr.
        reg->clrn = !aclr;
    };

    NBL_WIRE *norm_num = wire("norm_num", nw);
    NBL_WIRE *norm_den = wire("norm_den", dw);
    NBL_WIRE *protect_quotient = wire("protect_quotient", nw);
    NBL_WIRE *protect_remainder = wire("protect_remainder", dw);
    NBL_WIRE *neg_quot = wire("neg_quot", nw);
    NBL_WIRE *neg_rem = wire("neg_rem", dw);
    NBL_WIRE *diff_signs = wire("diff_signs", 0);
    NBL_WIRE *num_sign = wire("num_sign", 0);

    TZL_MRV_U_DIV *divider = new TZL_MRV_U_DIV(this, "iname=divider", 0);
    nbl_assert_check(divider != nullptr, __LINE__, ABS_DIVIDER_SOURCE);
    divider->WIDTH_N = nw;
    divider->WIDTH_D = dw;
    divider->WIDTH_Q = nw;
    divider->WIDTH_R = dw;
    divider->LPM_PIPELINE = pu;
    divider->MAXIMIZE_SPEED = MAXIMIZE_SPEED.get_value(true);
    divider->SKIP_BITS = SKIP_BITS.get_value(true);

    NBL_DFFE *dff_numerator = nullptr;
    NBL_DFFE *dff_denominator = nullptr;
    NBL_DFFE *dff_quotient = nullptr;
    NBL_DFFE *dff_remainder = nullptr;
    NBL_DFFE *dff_num_sign = nullptr;
    NBL_DFFE *dff_diff_signs = nullptr;
    if (e > 0) {
        dff_numerator = registers("DFF_Numerator", nw);
        dff_denominator = registers("DFF_Denominator", dw);
    }
    if (e > 1) {
        // One wide register holds all the output stages side by side: e = 3 with 8-bit operands
        // makes it 16 bits.
        dff_quotient = registers("DFF_Quotient", (e - 1) * nw);
        dff_remainder = registers("DFF_Remainder", (e - 1) * dw);
    }
    if (p >= 1 && !nu)
        dff_num_sign = registers("DFF_num_sign", p);
    if (p > 0)
        dff_diff_signs = registers("DFF_diff_signs", p);

    // Take -7 / 2 in 4 bits: the signs 1 and 0 differ, the core computes 7 / 2 = 3 remainder 1,
    // and both are negated to -3 and -1. The remainder follows the numerator's sign alone, which
    // gives truncation toward zero.
    if (ns && ds) {
        // The numerator's sign bit is taken before the denominator's: a
        // compiler evaluates the operands of ^ in an order of its own.
        NBL_PORT &numerator_sign = numerator[nw - 1];
        *diff_signs = numerator_sign ^ denominator[dw - 1];
    } else if (ns && du) {
        *diff_signs = numerator[nw - 1];
    } else {
        *diff_signs = denominator[dw - 1];
    }
    // Has to exist before the first call of negated, which ties its adder's second operand to it.
    m_gnd_wire = wire("gnd_wire", 0);
    *m_gnd_wire = 0;
    if (ns)
        *num_sign = numerator[nw - 1];
    else
        *num_sign = *m_gnd_wire;

    // The most negative value still fits: -8 in 4 bits has the magnitude 8, which is 1000 to an
    // unsigned core.
    auto magnitude = [&](const char *text, NBL_PORT &value, int width) -> NBL_PORT & {
        TZL_LPM_ABS *abs = new TZL_LPM_ABS(this, text, 0);
        nbl_assert_check(abs != nullptr, __LINE__, ABS_DIVIDER_SOURCE);
        abs->LPM_WIDTH = width;
        abs->data = value;
        return abs->result;
    };
    if (ns)
        *norm_num = magnitude("iname=my_abs_num", numerator, nw);
    else
        *norm_num = numerator;
    if (ds)
        *norm_den = magnitude("iname=my_abs_den", denominator, dw);
    else
        *norm_den = denominator;

    if (p > 0) {
        if (clock.is_used())
            divider->clock = clock;
        if (aclr.is_used())
            divider->aclr = aclr;
        if (clk_en.is_used())
            divider->clk_en = clk_en;
    }
    // Without extra stages the magnitudes reach the core combinationally, and the core holds the
    // whole pipeline.
    if (e == 0) {
        divider->numerator = *norm_num;
        divider->denominator = *norm_den;
    } else {
        clocked(dff_numerator);
        clocked(dff_denominator);
        if (e > 1) {
            clocked(dff_quotient);
            clocked(dff_remainder);
        }
        dff_numerator->d = *norm_num;
        dff_denominator->d = *norm_den;
        divider->numerator = dff_numerator->q;
        divider->denominator = dff_denominator->q;
    }

    // Sign delay lines: bit 0 is the sign p cycles late.
    if (p > 0) {
        struct LINE {
            NBL_DFFE *reg;
            NBL_WIRE *sign;
        };
        // Each sign enters at bit p - 1 and moves down one bit per clock. The delay equals that of
        // the data: one input stage, pu in the core and e - 1 at the output add up to p when e >
        // 0, and pu alone is p otherwise.
        for (LINE line : {LINE{dff_num_sign, num_sign}, LINE{dff_diff_signs, diff_signs}}) {
            if (!line.reg)
                continue;
            clocked(line.reg);
            // With a single stage there is nothing to shift, and the range (p - 1, 1) would run
            // backwards.
            if (p == 1)
                line.reg->d[0] = *line.sign;
            else
                line.reg->d.range(p - 1, 0) = (*line.sign, line.reg->q.range(p - 1, 1));
        }
    }

    *protect_quotient = divider->quotient;
    *protect_remainder = divider->remainder;
    if (e > 1) {
        const int stages = e - 1;
        // The newest result enters the top slice and the oldest leaves from the bottom one. With
        // two 8-bit stages, d[15:0] is the core's result followed by q[15:8]. A single stage has
        // no older slice to shift.
        if (stages > 1) {
            dff_quotient->d.range(stages * nw - 1, 0) =
                (*protect_quotient, dff_quotient->q.range(stages * nw - 1, nw));
            dff_remainder->d.range(stages * dw - 1, 0) =
                (*protect_remainder, dff_remainder->q.range(stages * dw - 1, dw));
        } else {
            dff_quotient->d = *protect_quotient;
            dff_remainder->d = *protect_remainder;
        }
        *neg_quot = negated(dff_quotient->q.range(nw - 1, 0), "compl_add_dff_quot", nw);
        *neg_rem = negated(dff_remainder->q.range(dw - 1, 0), "compl_add_dff_rem", dw);
    } else {
        *neg_quot = negated(*protect_quotient, "compl_add_quot", nw);
        *neg_rem = negated(*protect_remainder, "compl_add_rem", dw);
    }

    NBL_WIRE *dff_num_sign_q_out = wire("dff_num_sign_q_out", 0);
    // The register is absent when p is 0 or the numerator is unsigned; ground then stands for a
    // sign that is never negative.
    if (dff_num_sign)
        *dff_num_sign_q_out = dff_num_sign->q[0];
    else
        *dff_num_sign_q_out = *m_gnd_wire;

    NBL_PORT *qs = protect_quotient;
    NBL_PORT *rs = protect_remainder;
    NBL_PORT *ds_select = diff_signs;
    NBL_PORT *ns_select = num_sign;
    // The plain result must come from the same stage that feeds negated, so that both choices
    // belong to the same division.
    if (e > 1) {
        qs = &dff_quotient->q.range(nw - 1, 0);
        rs = &dff_remainder->q.range(dw - 1, 0);
    }
    if (p > 0) {
        ds_select = &dff_diff_signs->q[0];
        ns_select = dff_num_sign_q_out;
    }
    // Each left operand is made first (see diff_signs above).
    NBL_PORT &positive_quotient = *qs & !*ds_select;
    // An AND-OR selector: exactly one of the two terms passes, depending on the delayed sign. A
    // zero quotient with differing signs stays zero, as its negation is zero too.
    quotient = positive_quotient | (*neg_quot & *ds_select);
    NBL_PORT &positive_remainder = *rs & !*ns_select;
    remainder = positive_remainder | (*neg_rem & *ns_select);
    // Comes last, once all instances and connections of the netlist have been made.
    dump_hdl(out);
}
