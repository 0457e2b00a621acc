// Comparator netlists built around a subtractor, and the equality netlist of
// the structural mode.
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"

// Builds comparator netlists around one subtractor or, when only equality outputs are in use, from
// a row of XOR gates. gates_lpm_compare is the entry: it hands the equality-only case to
// equality_circuit and otherwise reads the relations off the subtractor's carry or sign and its
// result bits. Both delay their outputs by LPM_PIPELINE cycles, or drive the ports directly when
// that is below one. Their registers get clock, enable and clear through
// connect_register_controls, which skips unused ports and inverts aclr because clrn is active low.
void TZL_LPM_COMPARE::connect_register_controls(NBL_DFFE &reg)
{
    if (clock.is_used())
        reg.clk = clock;
    if (clken.is_used())
        reg.ena = clken;
    if (aclr.is_used())
        reg.clrn = !aclr;
}

void TZL_LPM_COMPARE::gates_lpm_compare()
{
    // The early return matters: equality_circuit drives aeb and aneb itself, and going on would
    // drive them a second time.
    if ((aeb.is_used() || aneb.is_used()) && !magnitude_output_used()) {
        equality_circuit();
        return;
    }
    int w = LPM_WIDTH.get_value(true);
    int p = LPM_PIPELINE.get_value(true);
    bool sign = is_signed();

    TZL_LPM_ADD_SUB *sub = new TZL_LPM_ADD_SUB(this, "iname=signed_add_sub", 0);
    nbl_assert_check(sub != nullptr, __LINE__, __FILE__);
    sub->LPM_WIDTH = w;
    sub->LPM_REPRESENTATION = LPM_REPRESENTATION.get_value(true);
    sub->LPM_DIRECTION = "SUB";
    // The output registers at the end supply the last cycle, so LPM_PIPELINE 3 gives 2 stages here
    // and 1 there; 0 and 1 leave the subtractor combinational.
    sub->LPM_PIPELINE = p < 2 ? 0 : p - 1;
    sub->dataa = dataa;
    sub->datab = datab;
    if (clock.is_used())
        sub->clock = clock;
    if (clken.is_used())
        sub->clken = clken;
    if (aclr.is_used())
        sub->aclr = aclr;

    // Path A subtracts exactly; path B computes dataa - datab - 1.
    bool path_a = !agb.is_used() && !aleb.is_used() && (alb.is_used() || ageb.is_used());
    // Subtraction adds the inverted datab plus this carry. For unsigned 4-bit 5 and 5, path A
    // gives 5 + 10 + 1 = 16, so result 0 and carry out 1; path B gives 15, so result 1111 and
    // carry out 0. Carry out thus means dataa >= datab on path A but dataa > datab on path B, and
    // equality is all zeros on one and all ones on the other.
    sub->cin = path_a ? 1 : 0;
    NBL_PORT &result = sub->result;
    // The sign of the exact difference.
    auto difference_sign = [&]() -> NBL_PORT & { return sub->overflow ^ result[w - 1]; };

    NBL_WIRE *alb_wire = nullptr;
    NBL_WIRE *ageb_wire = nullptr;
    NBL_WIRE *aleb_wire = nullptr;
    NBL_WIRE *agb_wire = nullptr;
    auto make_wire = [&](const char *name) {
        NBL_WIRE *wire = new NBL_WIRE(this, name, 0);
        nbl_assert_check(wire != nullptr, __LINE__, __FILE__);
        return wire;
    };
    NBL_PORT *equal = nullptr;
    if (path_a) {
        if (alb.is_used()) {
            alb_wire = make_wire("alb_wire");
            if (sign)
                *alb_wire = difference_sign();
            else
                *alb_wire = !sub->cout;
        }
        if (ageb.is_used()) {
            ageb_wire = make_wire("ageb_wire");
            if (alb_wire)
                *ageb_wire = !*alb_wire;
            else if (sign)
                *ageb_wire = !difference_sign();
            else
                *ageb_wire = sub->cout;
        }
        equal = &!result[0];
        for (int i = 1; i < w; ++i)
            equal = &(*equal & !result[i]);
    } else {
        equal = &result[0];
        for (int i = 1; i < w; ++i)
            equal = &(*equal & result[i]);
        // No carry out on this path means less or equal, so aleb_wire is needed even when only alb
        // is used: alb is that value with equality masked out.
        if (alb.is_used() || aleb.is_used()) {
            aleb_wire = make_wire("aleb_wire");
            if (sign)
                *aleb_wire = difference_sign();
            else
                *aleb_wire = !sub->cout;
            if (alb.is_used()) {
                alb_wire = make_wire("alb_wire");
                *alb_wire = (!*equal) & *aleb_wire;
            }
        }
        if (agb.is_used() || ageb.is_used()) {
            agb_wire = make_wire("agb_wire");
            if (aleb_wire)
                *agb_wire = !*aleb_wire;
            else if (sign)
                *agb_wire = !difference_sign();
            else
                *agb_wire = sub->cout;
            if (ageb.is_used()) {
                ageb_wire = make_wire("ageb_wire");
                if (alb_wire)
                    *ageb_wire = !*alb_wire;
                else
                    *ageb_wire = *agb_wire | *equal;
            }
        }
    }

    struct OUTPUT {
        NBL_PORT_OUTPUT &port;
        NBL_PORT *source;
    };
    // A null source can only belong to an unused output, so the loops below must test is_used
    // before they dereference it.
    OUTPUT outputs[] = {{aeb, equal}, {aneb, nullptr}, {agb, agb_wire}, {ageb, ageb_wire}, {alb, alb_wire},
                        {aleb, aleb_wire}};
    if (aneb.is_used())
        outputs[1].source = &!*equal;
    if (p < 1) {
        for (OUTPUT &o : outputs)
            if (o.port.is_used())
                o.port = *o.source;
        return;
    }
    std::vector<NBL_DFFE *> registers;
    for (OUTPUT &o : outputs) {
        if (!o.port.is_used())
            continue;
        NBL_DFFE *reg = new NBL_DFFE(this, 0);
        nbl_assert_check(reg != nullptr, __LINE__, __FILE__);
        reg->d = *o.source;
        o.port = reg->q;
        registers.push_back(reg);
    }
    for (NBL_DFFE *reg : registers)
        connect_register_controls(*reg);
}

// With a pipeline, at least one of aeb and aneb must be in use: the single-output branch takes
// neq_wire whenever eq_wire is null.
void TZL_LPM_COMPARE::equality_circuit()
{
    int w = LPM_WIDTH.get_value(true);
    int p = LPM_PIPELINE.get_value(true);

    NBL_WIRE *xor_bus = new NBL_WIRE(this, "xor_bus_wire", w);
    nbl_assert_check(xor_bus != nullptr, __LINE__, __FILE__);
    // The range of dataa is made before that of datab: the order in which a
    // compiler evaluates the operands of ^ is its own.
    for (int i = 0; i < w; ++i) {
        NBL_PORT &a_bit = dataa[i];
        (*xor_bus)[i] = a_bit ^ datab[i];
    }

    NBL_WIRE *eq_wire = nullptr;
    NBL_WIRE *neq_wire = nullptr;
    if (aeb.is_used()) {
        eq_wire = new NBL_WIRE(this, "eq_wire", 0);
        nbl_assert_check(eq_wire != nullptr, __LINE__, __FILE__);
        NBL_PORT *term = &!(*xor_bus)[0];
        for (int i = 1; i < w; ++i)
            term = &(*term & !(*xor_bus)[i]);
        *eq_wire = *term;
    }
    if (aneb.is_used()) {
        neq_wire = new NBL_WIRE(this, "neq_wire", 0);
        nbl_assert_check(neq_wire != nullptr, __LINE__, __FILE__);
        if (eq_wire) {
            *neq_wire = !*eq_wire;
        } else {
            NBL_PORT *term = &(*xor_bus)[0];
            for (int i = 1; i < w; ++i)
                term = &(*term | (*xor_bus)[i]);
            *neq_wire = *term;
        }
    }
    if (p < 1) {
        if (eq_wire)
            aeb = *eq_wire;
        if (neq_wire)
            aneb = *neq_wire;
        return;
    }
    bool both = eq_wire && neq_wire;
    int n = both ? 2 * p : p;
    NBL_DFFE *reg = new NBL_DFFE(this, n);
    nbl_assert_check(reg != nullptr, __LINE__, __FILE__);
    connect_register_controls(*reg);
    if (!both) {
        reg->d[0] = eq_wire ? *eq_wire : *neq_wire;
        if (eq_wire)
            aeb = reg->q[n - 1];
        else
            aneb = reg->q[n - 1];
        for (int i = 0; i < n - 1; ++i)
            reg->d[i + 1] = reg->q[i];
        return;
    }
    reg->d[0] = *eq_wire;
    reg->d[p] = *neq_wire;
    aeb = reg->q[p - 1];
    aneb = reg->q[2 * p - 1];
    // Bits 0 to p-1 delay aeb and bits p to 2p-1 delay aneb. The step at i = p-1 is left out
    // because it would drive d[p], which already takes neq_wire. For p = 3, q[2] feeds aeb, q[5]
    // feeds aneb and i = 2 is skipped.
    for (int i = 0; i < 2 * p - 1; ++i)
        if (i != p - 1)
            reg->d[i + 1] = reg->q[i];
}
