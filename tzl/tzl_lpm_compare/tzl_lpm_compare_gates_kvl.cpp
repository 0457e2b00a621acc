// Pipelined comparator of the Korvel lineage: a tree of comparison cells over
// the two operands, registers spread over the tree levels and after the tree
// so that every output has exactly LPM_PIPELINE cycles of latency, and a sign
// path that travels beside the tree for signed operands.
//
// The first-level cells compare `cell_bits` bits of each operand; every later
// level combines up to 2 * cell_bits cells of the level before. The cells of
// all levels share flat arrays: level 0 first, then level 1, and so on; inside
// a level the cell with the lowest index is the most significant.
#include <algorithm>
#include <string>
#include <vector>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_compare.h"
#include "tzl_util.h"

namespace {

// Cell counts of the tree levels. The table grows until the tree ends in a
// single cell, so any width the parameter holds gets a complete tree; the last
// level may have no cells (when the level before it ended in one cell).
struct TREE_LEVELS {
    std::vector<int> cells;  // per level
    std::vector<int> base;   // flat index of the first cell of each level
    int total = 0;
};

TREE_LEVELS tree_levels(int width, int cell_bits)
{
    const long long fan_in = 2LL * cell_bits;
    TREE_LEVELS t;
    long long n = 2LL * width;
    size_t levels = 1;
    while (n >= 2) {
        if (n >= fan_in) {
            n = (n + fan_in - 1) / fan_in;
            t.cells.push_back(static_cast<int>(n));
            ++levels;
        } else {
            t.cells.push_back(1);
            n = 0;
        }
    }
    t.cells.resize(levels, 0);
    for (int count : t.cells) {
        t.base.push_back(t.total);
        t.total += count;
    }
    return t;
}

// Gates whose two operands are built in a braced list, so the left operand
// is made before the right one: the writers number unnamed signals in the
// order of creation, and that order then follows the formulas rather than
// the compiler's order of evaluation.
struct OPERANDS {
    NBL_PORT &left;
    NBL_PORT &right;
};
NBL_PORT &and_of(OPERANDS o) { return o.left & o.right; }
NBL_PORT &or_of(OPERANDS o) { return o.left | o.right; }
NBL_PORT &xor_of(OPERANDS o) { return o.left ^ o.right; }

}  // namespace

void TZL_LPM_COMPARE::gates_lpm_compare_kvl() { build_comparison_tree(2, "tzl_lpm_compare_gates_kvl"); }

void TZL_LPM_COMPARE::build_comparison_tree(int cell_bits, const char *source)
{
    const int fan_in = 2 * cell_bits;
    const int w = LPM_WIDTH.get_value(true);
    const int p = LPM_PIPELINE.get_value(true);
    const bool sign = is_signed();
    // The outputs that read the final equality.
    const bool q = aeb.is_used() || aneb.is_used() || ageb.is_used() || alb.is_used();
    // Narrow unsigned operands without equality outputs need no equality
    // logic: the single first-level cell decides alone.
    const bool short_mode = w <= cell_bits && !q && !sign;

    const TREE_LEVELS tree = tree_levels(w, cell_bits);
    const int levels = static_cast<int>(tree.cells.size());

    // Latency split: d register levels inside the tree, e output stages.
    int d = 0;
    int e = 0;
    if (p >= 1)
        e = p > levels ? p - levels + 1 : 1;
    if (p >= 2)
        d = p > levels ? levels - 1 : p - 1;
    std::vector<bool> registered(static_cast<size_t>(levels), false);
    if (d >= 1) {
        int step = levels / (d + 1);
        int target = (levels + d) / (d + 1) - 1;
        int made = 0;
        for (int l = 0; l < levels; ++l) {
            if (made < d && l == target) {
                registered[static_cast<size_t>(l)] = true;
                ++made;
                target += step;
            }
        }
    }

    auto make_wire = [&](const std::string &name, int width) {
        NBL_WIRE *wire = new NBL_WIRE(this, name, width);
        nbl_assert_check(wire != nullptr, __LINE__, source);
        return wire;
    };
    auto make_register = [&](const std::string &name, int bits) {
        NBL_DFFE *reg = new NBL_DFFE(this, bits);
        nbl_assert_check(reg != nullptr, __LINE__, source);
        reg->set_dffe_instance_name(name);
        return reg;
    };
    // A level or output register with its d-wire and q-wire.
    struct STAGE {
        NBL_WIRE *d;
        NBL_WIRE *q;
    };
    auto make_stage = [&](const std::string &name, const std::string &d_name, const std::string &q_name,
                          int bits) {
        NBL_DFFE *reg = make_register(name, bits);
        STAGE stage{make_wire(d_name, bits), make_wire(q_name, bits)};
        connect_register_controls(*reg);
        reg->d = *stage.d;
        *stage.q = reg->q;
        return stage;
    };

    // Sign path: which operand is negative, decided on the sign bits and
    // carried beside the tree through d stages.
    NBL_WIRE *sign_agb = make_wire("sign_agb_wire", 0);
    NBL_WIRE *sign_agb_temp = make_wire("sign_agb_wire_temp", 0);
    NBL_WIRE *sign_check = make_wire("sign_check_wire", 0);
    NBL_WIRE *sign_check_temp = make_wire("sign_check_wire_temp", 0);
    NBL_WIRE *sign_neg = make_wire("sign_neg_wire", 0);
    NBL_WIRE *sign_neg_temp = make_wire("sign_neg_wire_temp", 0);
    if (sign) {
        const int m = w - 1;
        *sign_check_temp = xor_of({dataa[m], datab[m]});
        *sign_agb_temp = and_of({!dataa[m], datab[m]});
        *sign_neg_temp = and_of({dataa[m], datab[m]});
    } else {
        *sign_agb_temp = 0;
        *sign_check_temp = 0;
        *sign_neg_temp = 0;
    }
    if (sign && d >= 1) {
        NBL_DFFE *chains[] = {make_register("agb_sign_dffe", d), make_register("agb_check_dffe", d),
                              make_register("agb_neg_dffe", d)};
        if (clock.is_used())
            for (NBL_DFFE *reg : chains)
                reg->clk = clock;
        if (clken.is_used())
            for (NBL_DFFE *reg : chains)
                reg->ena = clken;
        if (aclr.is_used())
            for (NBL_DFFE *reg : chains)
                reg->clrn = !aclr;
        chains[0]->d[0] = *sign_agb_temp;
        chains[1]->d[0] = *sign_check_temp;
        chains[2]->d[0] = *sign_neg_temp;
        for (int i = 0; i + 1 < d; ++i)
            for (NBL_DFFE *reg : chains)
                reg->d[i + 1] = reg->q[i];
        *sign_agb = chains[0]->q[d - 1];
        *sign_check = chains[1]->q[d - 1];
        *sign_neg = chains[2]->q[d - 1];
    } else {
        *sign_agb = *sign_agb_temp;
        *sign_check = *sign_check_temp;
        *sign_neg = *sign_neg_temp;
    }

    NBL_WIRE &a_wire = *make_wire("dataa_wire", w);
    NBL_WIRE &b_wire = *make_wire("datab_wire", w);
    NBL_WIRE &a_temp = *make_wire("dataa_temp_wire", w);
    NBL_WIRE &b_temp = *make_wire("datab_temp_wire", w);
    NBL_WIRE &eq = *make_wire("aeb_temp_wire", tree.total);
    NBL_WIRE &ne = *make_wire("aneb_temp_wire", tree.total);
    NBL_WIRE &gt = *make_wire("agb_temp_wire", tree.total);
    NBL_WIRE *eq_wire = make_wire("eq_wire", 1);
    NBL_WIRE *agb_wire = make_wire("agb_wire", 1);

    // Operand bits reordered into groups of cell_bits from the most
    // significant bit down; inside a group the higher index holds the more
    // significant bit.
    if (w == 1) {
        a_temp = dataa;
        b_temp = datab;
    } else {
        const int groups = (w + cell_bits - 1) / cell_bits;
        for (int k = 0; k < groups; ++k) {
            const int top = w - 1 - cell_bits * k;
            const int bits = std::min(cell_bits, w - cell_bits * k);
            for (int i = 0; i < bits; ++i)
                a_temp[cell_bits * k + bits - 1 - i] = dataa[top - i];
            for (int i = 0; i < bits; ++i)
                b_temp[cell_bits * k + bits - 1 - i] = datab[top - i];
        }
    }
    // With both operands negative the tree compares their inversions.
    NBL_PORT &negative = *sign_neg_temp;
    for (int i = 0; i < w; ++i) {
        a_wire[i] = or_of({negative & !a_temp[i], and_of({!negative, a_temp[i]})});
        b_wire[i] = or_of({negative & !b_temp[i], and_of({!negative, b_temp[i]})});
    }

    if (w == 1) {
        gt = a_temp & !b_temp;
        eq = !(a_temp ^ b_temp);
    } else {
        for (int l = 0; l < levels; ++l) {
            const int cells = tree.cells[static_cast<size_t>(l)];
            STAGE gt_stage{nullptr, nullptr};
            STAGE ne_stage{nullptr, nullptr};
            if (registered[static_cast<size_t>(l)]) {
                const std::string level = tzl_int_to_string(l);
                gt_stage = make_stage("agb_dffe" + level, "agb_dffe_d_wire" + level, "agb_dffe_q_wire" + level, cells);
                if (!(l == 0 && short_mode))
                    ne_stage =
                        make_stage("aeb_dffe" + level, "aeb_dffe_d_wire" + level, "aeb_dffe_q_wire" + level, cells);
            }
            for (int k = 0; k < cells; ++k) {
                const int o = tree.base[static_cast<size_t>(l)] + k;
                if (l == 0) {
                    // Cell k compares temp bits j .. j+bits-1 of both operands.
                    const int j = cell_bits * k;
                    const int bits = std::min(cell_bits, w - j);
                    auto greater = [&]() -> NBL_PORT & {
                        NBL_PORT *g = nullptr;
                        for (int t = bits - 1; t >= 0; --t) {
                            NBL_PORT *term = &and_of({a_wire[j + t], !b_wire[j + t]});
                            for (int u = bits - 1; u > t; --u)
                                term = &(*term & !xor_of({a_wire[j + u], b_wire[j + u]}));
                            g = g ? &(*g | *term) : term;
                        }
                        return *g;
                    };
                    auto differs = [&]() -> NBL_PORT & {
                        NBL_PORT *x = &xor_of({a_wire[j], b_wire[j]});
                        for (int t = 1; t < bits; ++t)
                            x = &(*x | xor_of({a_wire[j + t], b_wire[j + t]}));
                        return *x;
                    };
                    if (gt_stage.d) {
                        if (!short_mode) {
                            ne[o] = (*ne_stage.q)[k];
                            (*ne_stage.d)[k] = differs();
                        }
                        gt[o] = (*gt_stage.q)[k];
                        (*gt_stage.d)[k] = greater();
                    } else {
                        if (!short_mode)
                            ne[o] = differs();
                        gt[o] = greater();
                    }
                    if (!short_mode)
                        eq[o] = !ne[o];
                    continue;
                }
                // Cell k of a later level combines r cells of the level
                // before, x0 the most significant.
                const int cells_before = tree.cells[static_cast<size_t>(l) - 1];
                const int x0 = tree.base[static_cast<size_t>(l) - 1] + fan_in * k;
                const int r = k < cells - 1 ? fan_in : cells_before - fan_in * (cells - 1);
                auto greater = [&]() -> NBL_PORT & {
                    NBL_PORT *g = &gt[x0];
                    for (int i = 1; i < r; ++i) {
                        NBL_PORT *term = &eq[x0];
                        for (int u = 1; u < i; ++u)
                            term = &(*term & eq[x0 + u]);
                        g = &(*g | (*term & gt[x0 + i]));
                    }
                    return *g;
                };
                auto differs = [&]() -> NBL_PORT & {
                    NBL_PORT *x = &ne[x0];
                    for (int i = 1; i < r; ++i)
                        x = &(*x | ne[x0 + i]);
                    return *x;
                };
                if (gt_stage.d) {
                    gt[o] = (*gt_stage.q)[k];
                    (*gt_stage.d)[k] = greater();
                    ne[o] = (*ne_stage.q)[k];
                    (*ne_stage.d)[k] = differs();
                } else {
                    gt[o] = greater();
                    ne[o] = differs();
                }
                eq[o] = !ne[o];
            }
        }
    }

    // Output stage: the final greater-than and equality as e-stage chains.
    STAGE agb_out = make_stage("agb_output_dffe", "agb_output_dffe_d_wire", "agb_output_dffe_q_wire", e);
    STAGE aeb_out{nullptr, nullptr};
    if (q)
        aeb_out = make_stage("aeb_output_dffe", "aeb_output_dffe_d_wire", "aeb_output_dffe_q_wire", e);
    {
        // The signs decide when they differ; with both negative the tree's
        // greater-than over the inverted operands means less-than.
        const int last = tree.total - 1;
        NBL_PORT &same_sign = short_mode
                                  ? and_of({!*sign_check, *sign_neg ^ gt[last]})
                                  : and_of({!*sign_check, and_of({!eq[last], *sign_neg ^ gt[last]})});
        (*agb_out.d)[0] = or_of({same_sign, *sign_check & *sign_agb});
    }
    if (q)
        (*aeb_out.d)[0] = eq[tree.total - 1];
    for (int i = 1; i < e; ++i) {
        (*agb_out.d)[i] = (*agb_out.q)[i - 1];
        if (q)
            (*aeb_out.d)[i] = (*aeb_out.q)[i - 1];
    }
    *agb_wire = (*agb_out.q)[e - 1];
    if (q)
        *eq_wire = (*aeb_out.q)[e - 1];

    if (aeb.is_used())
        aeb = *eq_wire;
    if (aneb.is_used())
        aneb = !*eq_wire;
    if (agb.is_used())
        agb = *agb_wire;
    if (ageb.is_used())
        ageb = *agb_wire | *eq_wire;
    if (alb.is_used())
        alb = and_of({!*agb_wire, !*eq_wire});
    if (aleb.is_used())
        aleb = !*agb_wire;
}
