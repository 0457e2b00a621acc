// Helpers for generators that combine terms themselves: the extension bit
// of a term, whether two terms overlap enough to need an adder, register
// stages on a term, and two terms merged into one.
#include <algorithm>

#include "nbl_concat.h"
#include "nbl_dffe.h"
#include "nbl_generator.h"
#include "nbl_logic.h"
#include "nbl_port.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_padd.h"

namespace {
const char *const MERGE_SOURCE = "tzl_padd";

NBL_PORT &bit_of_merge(NBL_PORT &x, int i)
{
    return x.get_width() == 0 ? x : static_cast<NBL_PORT &>(x[i]);
}

// A sum or difference of a term that may be signed and one that may be
// unsigned needs one bit more than the wider of them: the unsigned one's
// top bit keeps its positive weight only below a zero.
int mixed_sign_bit(const TZL_PADD_TERM &a, const TZL_PADD_TERM &b)
{
    bool any_signed = a.can_be_signed() || b.can_be_signed();
    bool all_signed = a.pure_signed_term() && b.pure_signed_term();
    return any_signed && !all_signed ? 1 : 0;
}
}  // namespace

NBL_PORT &TZL_PADD::merge_wire(int width, int line)
{
    NBL_WIRE *wire = new NBL_WIRE(m_parent, m_parent->generate_wire_name("", ""), width);
    m_parent->nbl_assert_check(wire != nullptr, line, MERGE_SOURCE);
    return *wire;
}

// The term's input in the low bits of a wire of `width` bits, its extension
// bit on every bit above (the input itself when the widths agree).
NBL_PORT &TZL_PADD::extend_term(TZL_PADD_TERM &term, int width, int line)
{
    NBL_PORT &input = *term.get_input();
    int w = input.get_bus_width();
    if (w == width)
        return input;
    NBL_PORT &wire = merge_wire(width, line);
    NBL_PORT &extension = compute_extension(term);
    for (int j = 0; j < width; ++j)
        wire[j] = j < w ? bit_of_merge(input, j) : extension;
    return wire;
}

// An operand that may be unsigned, one bit wider and signed: its value
// stays, and its bitwise NOT is then minus the value minus one.
void TZL_PADD::make_signed(TZL_PADD_TERM &term)
{
    if (term.pure_signed_term())
        return;
    term.set_input(&extend_term(term, term.get_width() == 0 ? 2 : term.get_width() + 1, 457));
    term.set_representation(TZL_PADD_REP_SIGNED);
    term.set_dynamic_representation(nullptr);
}

NBL_PORT &TZL_PADD::compute_extension(TZL_PADD_TERM &term)
{
    NBL_PORT &input = *term.get_input();
    NBL_PORT &top = input.get_width() == 0 ? input : static_cast<NBL_PORT &>(input[input.get_width() - 1]);
    if (term.pure_signed_term())
        return top;
    if (term.pure_unsigned_term())
        return get_global_gnd();
    return *term.get_dynamic_sign() & top;
}

bool TZL_PADD::adder_will_be_needed(const TZL_PADD_TERM &a, const TZL_PADD_TERM &b)
{
    auto plain = [](const TZL_PADD_TERM &t) { return t.pure_add_term() && t.pure_unsigned_term(); };
    auto top = [](const TZL_PADD_TERM &t) {
        return static_cast<unsigned>(t.get_shift()) + static_cast<unsigned>(t.get_width());
    };
    int larger_shift = std::max(a.get_shift(), b.get_shift());
    if (!plain(a) && !plain(b))
        return true;
    if (!plain(a))
        return top(b) >= static_cast<unsigned>(larger_shift);
    if (!plain(b))
        return top(a) >= static_cast<unsigned>(larger_shift);
    if (larger_shift < 0)
        return true;
    return std::min(top(a), top(b)) >= static_cast<unsigned>(larger_shift);
}

TZL_PADD_TERM &TZL_PADD::add_register_stage(TZL_PADD_TERM &term, unsigned n)
{
    term.set_pipe_depth(term.get_pipe_depth() + n);
    term.set_input(register_chain(m_parent, term.get_input(), n, term.get_input()->get_width(), 698, false));
    return term;
}

void TZL_PADD::normalize_pipe_depths(TZL_PADD_TERM &a, TZL_PADD_TERM &b)
{
    if (a.get_pipe_depth() < b.get_pipe_depth())
        add_register_stage(a, b.get_pipe_depth() - a.get_pipe_depth());
    else if (b.get_pipe_depth() < a.get_pipe_depth())
        add_register_stage(b, a.get_pipe_depth() - b.get_pipe_depth());
}

TZL_PADD_TERM *TZL_PADD::two_to_one_merge(TZL_PADD_TERM &a, TZL_PADD_TERM &b)
{
    if (a.pure_add_term() && b.pure_add_term())
        return two_to_one_merge_add(a, b);
    return two_to_one_merge_sub(a, b);
}

TZL_PADD_TERM *TZL_PADD::even_shift_subtract(TZL_PADD_TERM &a, TZL_PADD_TERM &b)
{
    m_parent->nbl_assert_check(a.get_shift() == b.get_shift(), 296, MERGE_SOURCE);
    if (a.get_shift() != b.get_shift())
        return nullptr;
    int w = std::max(a.get_input()->get_bus_width(), b.get_input()->get_bus_width()) + 1 + mixed_sign_bit(a, b);
    TZL_LPM_ADD_SUB *sub = new TZL_LPM_ADD_SUB(m_parent, nullptr, 0);
    m_parent->nbl_assert_check(sub != nullptr, 300, MERGE_SOURCE);
    sub->LPM_WIDTH = w;
    sub->LPM_DIRECTION = "SUB";
    sub->dataa = extend_term(a, w, 300);
    sub->datab = extend_term(b, w, 300);
    TZL_PADD_TERM *term =
        new TZL_PADD_TERM(&sub->result, a.get_shift(), a.get_pipe_depth(), TZL_PADD_OP_ADD, TZL_PADD_REP_SIGNED,
                          nullptr, nullptr);
    m_parent->nbl_assert_check(term != nullptr, 331, MERGE_SOURCE);
    return term;
}

TZL_PADD_TERM *TZL_PADD::two_to_one_merge_sub(TZL_PADD_TERM &a, TZL_PADD_TERM &b)
{
    if (a.pure_sub_term() && b.pure_sub_term()) {
        TZL_PADD_TERM na = -a, nb = -b;
        TZL_PADD_TERM *sum = two_to_one_merge_add(na, nb);
        sum->set_operator(TZL_PADD_OP_SUB);
        return sum;
    }
    if (a.get_shift() == b.get_shift())
        return a.pure_add_term() ? even_shift_subtract(a, b) : even_shift_subtract(b, a);
    // The terms are worked on as copies: the caller's terms stay as given.
    bool a_low = a.get_shift() < b.get_shift();
    TZL_PADD_TERM low = a_low ? a : b, high = a_low ? b : a;
    int d = high.get_shift() - low.get_shift();
    if (!low.pure_sub_term()) {
        // low - high * 2^d.
        NBL_PORT &input = *low.get_input();
        int w = input.get_bus_width();
        if (w > d) {
            NBL_PORT &below = d == 1 ? bit_of_merge(input, 0) : static_cast<NBL_PORT &>(input.range(d - 1, 0));
            low.set_input(w - 1 == d ? &bit_of_merge(input, d) : &input.range(w - 1, d));
            low.set_shift(low.get_shift() + d);
            TZL_PADD_TERM *difference = even_shift_subtract(low, high);
            NBL_PORT &joined = merge_wire(difference->get_input()->get_bus_width() + d, 457);
            joined = (*difference->get_input(), below);
            difference->set_input(&joined);
            difference->set_shift(difference->get_shift() - d);
            return difference;
        }
        // low + 2^d - (NOT high + 1) * 2^d: the 2^d goes on top of the
        // lower operand, which becomes unsigned.
        NBL_PORT &extension = compute_extension(low);
        NBL_PORT &widened = merge_wire(d + 1, 457);
        for (int j = 0; j < d; ++j)
            widened[j] = j < w ? bit_of_merge(input, j) : extension;
        widened[d] = ~extension;
        low.set_input(&widened);
        low.set_representation(TZL_PADD_REP_UNSIGNED);
        low.set_dynamic_representation(nullptr);
        make_signed(high);
        high.set_input(&~*high.get_input());
        high.set_operator(TZL_PADD_OP_ADD);
        return two_to_one_merge_add(high, low);
    }
    // high * 2^d - low: 1 + high * 2^d + NOT low.
    NBL_PORT &moved = merge_wire(high.get_input()->get_bus_width() + d, 457);
    moved[0] = get_global_vcc();
    for (int j = 1; j < d; ++j)
        moved[j] = get_global_gnd();
    NBL_PORT &upper = *high.get_input();
    for (int j = 0; j < upper.get_bus_width(); ++j)
        moved[d + j] = bit_of_merge(upper, j);
    high.set_input(&moved);
    high.set_shift(low.get_shift());
    make_signed(low);
    low.set_input(&~*low.get_input());
    low.set_operator(TZL_PADD_OP_ADD);
    return two_to_one_merge_add(high, low);
}

TZL_PADD_TERM *TZL_PADD::two_to_one_merge_add(TZL_PADD_TERM &a, TZL_PADD_TERM &b)
{
    int sa = a.get_shift(), sb = b.get_shift();
    int lo = std::min(sa, sb), hi = std::max(sa, sb);
    int ta = sa + a.get_input()->get_bus_width(), tb = sb + b.get_input()->get_bus_width();
    int top_a = ta, top_b = tb;
    if (adder_will_be_needed(a, b))
        top_a = top_b = std::max(ta, tb);
    int d = hi - lo;
    int overlap = std::max(0, std::min(top_a, top_b) - hi);
    int carry = overlap > 0 ? 1 + mixed_sign_bit(a, b) : 0;
    int adder_width = overlap + carry;
    int gap = std::max(0, hi - std::min(top_a, top_b));
    // With equal shifts b counts as the higher operand.
    bool b_high = sa <= sb;
    TZL_PADD_TERM &high = b_high ? b : a, &low = b_high ? a : b;
    int high_top = b_high ? top_b : top_a, low_top = b_high ? top_a : top_b;
    NBL_PORT &high_wire = extend_term(high, high_top - high.get_shift() + carry, b_high ? 549 : 577);
    NBL_PORT &low_wire = extend_term(low, low_top - low.get_shift() + carry, b_high ? 551 : 579);
    int width = adder_width > 0 ? adder_width + d : high.get_input()->get_bus_width() + d;
    NBL_PORT &result = merge_wire(width, 606);
    for (int j = 0; j < d - gap; ++j)
        result[j] = bit_of_merge(low_wire, j);
    for (int j = std::max(0, d - gap); j < d; ++j)
        result[j] = get_global_gnd();
    if (adder_width > 0) {
        TZL_LPM_ADD_SUB *adder = new TZL_LPM_ADD_SUB(m_parent, nullptr, 0);
        m_parent->nbl_assert_check(adder != nullptr, 627, MERGE_SOURCE);
        adder->LPM_WIDTH = adder_width;
        adder->dataa = high_wire;
        adder->datab = d == 0 ? low_wire : static_cast<NBL_PORT &>(low_wire.range(d + adder_width - 1, d));
        if (adder_width == 1)
            result[d] = adder->result;
        else
            result.range(d + adder_width - 1, d) = adder->result;
    } else {
        for (int j = 0; j < high_wire.get_bus_width(); ++j)
            result[d + j] = bit_of_merge(high_wire, j);
    }
    TZL_PADD_REPRESENTATION rep = TZL_PADD_REP_DYNAMIC;
    NBL_PORT *sign = nullptr;
    if (a.pure_signed_term() || b.pure_signed_term()) {
        rep = TZL_PADD_REP_SIGNED;
    } else if (a.pure_unsigned_term() && b.pure_unsigned_term()) {
        rep = TZL_PADD_REP_UNSIGNED;
    } else if (a.dynamic_representation() && b.dynamic_representation()) {
        NBL_PORT &either = merge_wire(0, 606);
        either = *a.get_dynamic_sign() | *b.get_dynamic_sign();
        sign = &either;
    } else {
        sign = a.dynamic_representation() ? a.get_dynamic_sign() : b.get_dynamic_sign();
    }
    TZL_PADD_TERM *term = new TZL_PADD_TERM(&result, lo, a.get_pipe_depth(), TZL_PADD_OP_ADD, rep, sign, nullptr);
    return term;
}
