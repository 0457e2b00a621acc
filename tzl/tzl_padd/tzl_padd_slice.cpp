// The whole-operand builder's top level: it picks the number of vertical
// slices from the extra register stages the pipeline leaves over the adder
// tree, cuts every operand into slices no wider than the family's carry
// chain, sums each slice with a sub-adder and joins the slices by a carry
// pipeline.
#include <algorithm>
#include <memory>
#include <vector>

#include "nbl_concat.h"
#include "nbl_dffe.h"
#include "nbl_generator.h"
#include "nbl_logic.h"
#include "nbl_port.h"
#include "nbl_range.h"
#include "tzl_adder.h"
#include "tzl_padd.h"
#include "tzl_padd_bitwise_adder.h"
#include "tzl_padd_shared.h"
#include "tzl_util.h"

namespace {
const char *const SLICE_SOURCE = "tzl_padd";

NBL_PORT &bit_of_slice(NBL_PORT &x, int i)
{
    return x.get_width() == 0 ? x : static_cast<NBL_PORT &>(x[i]);
}

// Bits hi .. lo of x (a single bit as a scalar).
NBL_PORT &bits_of(NBL_PORT &x, int hi, int lo)
{
    if (hi == lo)
        return bit_of_slice(x, lo);
    if (lo == 0 && hi == x.get_bus_width() - 1)
        return x;
    return x.range(hi, lo);
}

// One piece of an operand for one slice's sub-adder.
struct PIECE {
    NBL_PORT *input;
    int shift;
    TZL_PADD_REPRESENTATION rep;
};
}  // namespace

NBL_PORT &TZL_PADD::resize(NBL_PORT &input, int width, bool sign_fill)
{
    NBL_PORT &wire = *make_wire("extend", width, 2129);
    int w = input.get_bus_width();
    for (int j = 0; j < width; ++j) {
        if (j < w)
            wire[j] = bit_of_slice(input, j);
        else if (sign_fill)
            wire[j] = bit_of_slice(input, w - 1);
        else
            wire[j] = 0;
    }
    return wire;
}

NBL_PORT &TZL_PADD::zero_wire(int width)
{
    NBL_PORT &wire = *make_wire("extend", width, 2129);
    wire = 0;
    return wire;
}

TZL_PADD &TZL_PADD::construct_pipeline_optimize_circuit()
{
    unsigned n = get_num_add_term();
    if (n == 0 || m_result)
        return *this;
    // The sum's bit 0 weighs as much as the lowest operand's bit 0 (as the
    // ternary tree places it): the slices are cut from there, the direct
    // slice belonging to the lowest term.
    sort_add_term_by_shift();
    TZL_PADD_TERM *head = m_shared->head;
    int low = head->get_next()->get_shift();
    for (TZL_PADD_TERM *t = head->get_next(); t; t = t->get_next())
        low = std::min(low, t->get_shift());
    for (TZL_PADD_TERM *t = head->get_next(); t; t = t->get_next())
        t->set_shift(t->get_shift() - low);

    int k = static_cast<int>(get_max_input_per_add());
    int C = static_cast<int>(get_opt_carry_length());
    int P = static_cast<int>(m_pipeline);
    int d = get_direct_output_shift();
    int t = bitwise().get_top_column() + 1 - low;
    int g = tzl_ceil_log(n, 2);
    int T = g - d + t;
    int L = tzl_ceil_log(n, k);
    int e = P > L ? P - L : 0;

    int S = e + 1, W = C;
    if (e > 0) {
        while (S * W < S * g - d + t)
            ++W;
        while (S > 1 && (S - 1) * W >= (S - 1) * g - d + t)
            --S;
        if (T <= W) {
            S = 1;
            W = T;
        }
    } else {
        S = 1;
        W = T;
    }
    if (d > 0)
        ++S;
    if (T <= C || e < 1) {
        construct_ter_adder_tree(W + (S >= 2 ? d : 0));
        return *this;
    }

    // The direct slice (index 0, when d > 0) takes the low d bits that only
    // the lowest term reaches; every other slice takes `step` bits, the top
    // one what is left of T.
    int step = W - g;
    int first = d > 0 ? 1 : 0;
    int top_width = T - (S - 1 - first) * step;
    auto slice_width = [&](int i) { return i == 0 && d > 0 ? d : (i == S - 1 ? top_width : step); };
    std::vector<std::vector<PIECE>> pieces(static_cast<size_t>(S));
    auto add_piece = [&](int i, NBL_PORT &input, int shift, TZL_PADD_REPRESENTATION rep) {
        bool inside = i < S;
        // A piece beyond the last slice means the widths above are wrong.
        m_parent->nbl_assert_check(inside, 1218, SLICE_SOURCE);
        if (inside)
            pieces[static_cast<size_t>(i)].push_back({&input, shift, i == S - 1 ? rep : TZL_PADD_REP_UNSIGNED});
    };
    TZL_PADD_REPRESENTATION rep = TZL_PADD_REP_UNSIGNED;
    for (TZL_PADD_TERM *term = head->get_next(); term; term = term->get_next()) {
        NBL_PORT *x = term->get_input();
        TZL_PADD_REPRESENTATION r = term->get_representation();
        if (r == TZL_PADD_REP_DYNAMIC) {
            // A piece carries no control port: the operand goes in one bit
            // wider, extended by its own signedness control, as a signed one.
            NBL_PORT &ext = *make_wire("ext_in", x->get_bus_width() + 1, 2129);
            ext = ((*term->get_dynamic_sign() & bit_of_slice(*x, x->get_bus_width() - 1)), *x);
            x = &ext;
            r = TZL_PADD_REP_SIGNED;
        }
        int w = x->get_bus_width();
        int s = term->get_shift(), i = 0;
        if (d > 0 && s >= d) {
            s -= d;
            i = 1;
        }
        while (s >= step) {
            ++i;
            s -= step;
        }
        int c = i == 0 && d > 0 ? d : step - s;
        int p = 0;
        while (c <= w) {
            add_piece(i, bits_of(*x, c - 1, p), s, r);
            p = c;
            c += step;
            s = std::max(s - step, 0);
            ++i;
        }
        if (r == TZL_PADD_REP_UNSIGNED) {
            if (p < w)
                add_piece(i, bits_of(*x, w - 1, p), s, r);
            continue;
        }
        // A signed rest: its bits in this slice, then sign bits up to the
        // top of the sum, each piece ending at its slice's top.
        rep = r;
        for (int j = i; j < S; ++j, s = 0) {
            int width = slice_width(j) - s;
            if (width <= 0)
                continue;
            NBL_PORT &left_bits = j == i && p < w ? bits_of(*x, w - 1, p) : bit_of_slice(*x, w - 1);
            NBL_PORT &bits_left = *make_wire("bits_left", left_bits.get_bus_width(), 1243);
            bits_left = left_bits;
            NBL_PORT &input_bus = *make_wire("input_bus", width, 1234);
            input_bus = resize(bits_left, width, true);
            add_piece(j, input_bus, s, r);
        }
    }

    std::vector<std::unique_ptr<TZL_PADD>> adders;
    std::vector<NBL_PORT *> results(static_cast<size_t>(S));
    for (int i = 0; i < S; ++i) {
        const std::vector<PIECE> &slice = pieces[static_cast<size_t>(i)];
        if (slice.empty()) {
            results[static_cast<size_t>(i)] = &zero_wire(slice_width(i));
            continue;
        }
        adders.emplace_back(new TZL_PADD(m_parent, static_cast<unsigned>(L), m_clock, m_ena, m_aclr));
        TZL_PADD &adder = *adders.back();
        m_parent->nbl_assert_check(adders.back() != nullptr, 1147, SLICE_SOURCE);
        int base = slice.front().shift;
        for (const PIECE &piece : slice) {
            TZL_PADD_TERM term(piece.input, piece.shift, 0, TZL_PADD_OP_ADD, piece.rep, nullptr, nullptr);
            adder.add_term(&term);
            base = std::min(base, piece.shift);
        }
        NBL_PORT *sum = &adder.construct_pipeline_optimize_circuit().get_result();
        // The sub-adder's sum starts at its lowest piece: put it back in
        // place within the slice.
        if (base > 0) {
            NBL_PORT &placed = *make_wire("extend", sum->get_bus_width() + base, 2129);
            placed = (*sum, zero_wire(base));
            sum = &placed;
        }
        results[static_cast<size_t>(i)] = sum;
    }
    merge_sliced_adder(m_parent, results.data(), S, g, W, T, rep, d > 0, e);
    return *this;
}

void TZL_PADD::merge_sliced_adder(NBL_GENERATOR *parent, NBL_PORT **r, int S, int g, int W, int T,
                                  TZL_PADD_REPRESENTATION rep, bool direct, int e)
{
    int step = W - g;
    int first = direct ? 1 : 0;
    bool top_signed = rep == TZL_PADD_REP_SIGNED;
    auto reg = [&](NBL_PORT *data, int width, int line) {
        return register_chain(parent, data, 1, width, line, false);
    };
    for (int s = first; s < S - 1; ++s) {
        for (int i = S - 1; i >= 0; --i) {
            NBL_PORT *&ri = r[i];
            if (i <= s || r[i - 1]->get_bus_width() == step || (i == 1 && direct)) {
                // A slice that takes no carry in this stage still gives its
                // own carry to the slice above, which takes it now: only
                // its low bits go on.
                if (i > s && i < S - 1 && ri->get_bus_width() > step)
                    ri = &resize(*ri, step, false);
                ri = reg(ri, ri->get_width(), 1810);
                continue;
            }
            bool top = i == S - 1;
            int x = top ? ri->get_bus_width() : step;
            int carry = r[i - 1]->get_bus_width() - step;
            int a = std::max(carry, std::min(W, x + 1));
            TZL_ADDER *adder = new TZL_ADDER(parent, nullptr, 0);
            parent->nbl_assert_check(adder != nullptr, 1741, SLICE_SOURCE);
            adder->WIDTH = a;
            NBL_PORT &sliced_in = *make_wire("sliced_in", x, 1775);
            sliced_in = resize(*ri, x, top && top_signed);
            NBL_PORT &inputa = *make_wire("inputa", a, 1759);
            inputa = resize(sliced_in, a, top && top_signed);
            NBL_PORT &inputb = *make_wire("inputb", a, 1761);
            NBL_PORT &below = *r[i - 1];
            if (carry > 0)
                inputb = resize(bits_of(below, below.get_bus_width() - 1, step), a, false);
            else
                inputb = 0;
            adder->dataa = inputa;
            adder->datab = inputb;
            ri = reg(&adder->result, a, 1796);
        }
    }

    int width = T + (direct ? r[0]->get_bus_width() : 0);
    NBL_PORT &result = *make_wire("result", width, 1829);
    int at = 0;
    NBL_PORT *top_bit = nullptr;
    for (int i = 0; i < S && at < width; ++i) {
        NBL_PORT &slice = *r[i];
        int take = slice.get_bus_width();
        if (i == S - 1)
            take = std::min(take, width - at);
        else if (!(i == 0 && direct))
            take = step;
        for (int j = 0; j < take; ++j) {
            if (j < slice.get_bus_width())
                result[at + j] = *(top_bit = &bit_of_slice(slice, j));
            else
                result[at + j] = 0;
        }
        at += take;
    }
    for (; at < width; ++at) {
        if (top_signed && top_bit)
            result[at] = *top_bit;
        else
            result[at] = 0;
    }
    int x = first - S + e + 1;
    NBL_PORT *out = &result;
    for (int i = 0; i < x; ++i)
        out = reg(out, width, 1886);
    m_result = out;
}
