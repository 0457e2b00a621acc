// The whole-operand builder of TZL_PADD: subtractions become additions of
// inverted operands, the terms are sorted by shift and reduced level by
// level with adders of two operands (three on Brellin), whole levels
// registered to meet the pipeline.
#include <algorithm>
#include <vector>

#include "nbl_concat.h"
#include "nbl_dffe.h"
#include "nbl_generator.h"
#include "nbl_lcell.h"
#include "nbl_logic.h"
#include "nbl_port.h"
#include "nbl_range.h"
#include "tzl_adder.h"
#include "tzl_padd.h"
#include "tzl_padd_bitwise_adder.h"
#include "tzl_padd_shared.h"
#include "tzl_util.h"

namespace {
const char *const TERNARY_SOURCE = "tzl_padd";

// A port of width 0 is returned whole, whatever i is, so loops over bits can treat a single line
// like a bus.
NBL_PORT &bit_of(NBL_PORT &x, int i)
{
    return x.get_width() == 0 ? x : static_cast<NBL_PORT &>(x[i]);
}
}  // namespace

NBL_PORT *TZL_PADD::make_wire(const char *name, int width, int line)
{
    NBL_WIRE *wire = new NBL_WIRE(m_parent, m_parent->generate_wire_name(name, ""), width);
    m_parent->nbl_assert_check(wire != nullptr, line, TERNARY_SOURCE);
    return wire;
}

// Puts n registers in series behind data and returns the last output; with n = 0 data itself comes
// back. width must match data, 0 meaning a single line.
NBL_PORT *TZL_PADD::register_chain(NBL_GENERATOR *parent, NBL_PORT *data, unsigned n, int width, int line,
                                   bool fanout)
{
    for (unsigned i = 0; i < n; ++i) {
        NBL_DFFE *reg = new NBL_DFFE(parent, width);
        parent->nbl_assert_check(reg != nullptr, line, TERNARY_SOURCE);
        if (fanout)
            reg->set_morvane_internal_option("MAX_FANOUT=5");
        reg->d = *data;
        if (m_clock)
            reg->clk = *m_clock;
        if (m_ena)
            reg->ena = *m_ena;
        // clrn clears when low, so the clear signal is inverted.
        if (m_aclr)
            reg->clrn = ~*m_aclr;
        data = &reg->q;
    }
    return data;
}

// Lays input into a wire of width bits, starting at bit shift, and extends it above by rep. invert
// complements the whole wire, filler included, so that adding 1 negates the shifted value: 101 at
// shift 1 in 6 bits is 001010 (10), inverted 110101 (53), and 54 is -10 modulo 64.
NBL_PORT &TZL_PADD::fill_input(NBL_PORT &input, int shift, TZL_PADD_REPRESENTATION rep, int width, bool invert,
                               bool dynamic, NBL_PORT &add_sub, NBL_PORT &sign)
{
    NBL_PORT &wire = *make_wire("extend", width, 2129);
    int w = input.get_bus_width();
    NBL_PORT &top = bit_of(input, w - 1);
    for (int j = 0; j < width; ++j) {
        NBL_PORT_OUTPUT_RANGE &bit = wire[j];
        int i = j - shift;
        if (dynamic) {
            // not_a is 1 while the control port asks for subtraction, so XOR with it inverts just
            // then; invert is not looked at here.
            NBL_PORT &not_a = ~add_sub;
            if (i < 0)
                bit = not_a;
            else if (i < w)
                bit = bit_of(input, i) ^ not_a;
            else if (rep == TZL_PADD_REP_UNSIGNED)
                bit = not_a;
            else if (rep == TZL_PADD_REP_SIGNED)
                bit = top ^ not_a;
            else {
                // Each operand of | makes gates: one a statement, left first
                // (a compiler evaluates them in either order).
                NBL_PORT &when_signed = sign & (top ^ not_a);
                NBL_PORT &when_unsigned = ~sign & not_a;
                bit = when_signed | when_unsigned;
            }
            continue;
        }
        if (i < 0)
            bit = invert ? 1 : 0;
        else if (i < w)
            bit = invert ? static_cast<NBL_PORT &>(~bit_of(input, i)) : bit_of(input, i);
        else if (rep == TZL_PADD_REP_UNSIGNED)
            bit = invert ? 1 : 0;
        else if (rep == TZL_PADD_REP_SIGNED)
            bit = invert ? static_cast<NBL_PORT &>(~top) : top;
        else if (invert) {
            // The complement of sign & top, written as an OR of complements: the bits are 0 only
            // for a signed, negative input.
            NBL_PORT &not_sign = ~sign;
            NBL_PORT &not_top = ~top;
            bit = not_sign | not_top;
        } else {
            bit = sign & top;
        }
    }
    return wire;
}

// Turns each term that may subtract into an addition of its inverted bits plus a one-bit term for
// the missing 1. Unsigned 0101 (5) is widened to 00101 and inverted to 11010, which is -6 when
// signed; the added 1 makes it -5. Must run before construct_ter_adder_tree, which does not look
// at operators.
void TZL_PADD::check_add_term_list()
{
    for (TZL_PADD_TERM *t = m_shared->head->get_next(); t; t = t->get_next()) {
        if (t->pure_add_term())
            continue;
        NBL_PORT &input = *t->get_input();
        // An operand that is not purely signed needs a spare top bit, 0 when its value is
        // unsigned; without it the inverted bits could not be read as a signed number.
        int w = input.get_bus_width() + (t->pure_signed_term() ? 0 : 1);
        NBL_PORT &ext_in = *make_wire("ext_in", w, 2129);
        if (t->pure_signed_term())
            ext_in = input;
        else if (t->pure_unsigned_term())
            ext_in = (get_global_gnd(), input);
        else
            ext_in = ((*t->get_dynamic_sign() & bit_of(input, input.get_bus_width() - 1)), input);
        NBL_PORT &gnd = get_global_gnd();
        TZL_PADD_TERM *one;
        if (t->pure_sub_term()) {
            NBL_PORT &neg_out = *make_wire("neg_out", w, 2129);
            neg_out = fill_input(ext_in, 0, t->get_representation(), w, true, false, gnd, gnd);
            t->set_input(&neg_out);
            one = new TZL_PADD_TERM(&get_global_vcc(), t->get_shift(), 0, TZL_PADD_OP_ADD, TZL_PADD_REP_UNSIGNED,
                                    nullptr, nullptr);
        } else {
            NBL_PORT &dny_out = *make_wire("dny_out", w, 2129);
            NBL_PORT &sign = t->dynamic_representation() ? *t->get_dynamic_sign() : gnd;
            dny_out = fill_input(ext_in, 0, t->get_representation(), w, false, true, *t->get_dynamic_add_sub(), sign);
            t->set_input(&dny_out);
            // The correction is 1 only while the control port subtracts; while it adds, the
            // operand passes unchanged and this term contributes 0.
            one = new TZL_PADD_TERM(&~*t->get_dynamic_add_sub(), t->get_shift(), 0, TZL_PADD_OP_ADD,
                                    TZL_PADD_REP_UNSIGNED, nullptr, nullptr);
        }
        t->set_operator(TZL_PADD_OP_ADD);
        t->set_representation(TZL_PADD_REP_SIGNED);
        one->set_next(t->get_next());
        t->set_next(one);
        // The correction sits right behind its term, so a tail that named that term has to move
        // on.
        if (m_shared->tail == t)
            m_shared->tail = one;
        t = one;
    }
}

// Exchanges the contents of two neighbours while the nodes stay where they are, so head and tail
// remain valid. second must directly follow first. std::swap works through a copy, whose link is
// null, and through assignments, which carry links along, so both links have to be set again from
// the saved successor.
void TZL_PADD::swap_list_node(TZL_PADD_TERM *first, TZL_PADD_TERM *second)
{
    TZL_PADD_TERM *after = second->get_next();
    std::swap(*first, *second);
    first->set_next(second);
    second->set_next(after);
}

// Exchange passes over neighbouring terms until none is out of order; true
// when the list holds no term.  (An exchange sort: the order of the terms is
// not a strict weak ordering in general.)
template <typename OUT_OF_ORDER>
bool TZL_PADD::exchange_sort(OUT_OF_ORDER out_of_order)
{
    TZL_PADD_TERM *head = m_shared->head;
    if (!head->get_next())
        return true;
    // Shifts 3, 1, 2 become 1, 2, 3 in the first pass and the second finds nothing to do.
    // out_of_order must be false for equal terms, or a pair would be exchanged forever.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (TZL_PADD_TERM *t = head->get_next(); t->get_next(); t = t->get_next())
            if (out_of_order(*t, *t->get_next())) {
                swap_list_node(t, t->get_next());
                swapped = true;
            }
    }
    return false;
}

bool TZL_PADD::sort_add_term_by_shift()
{
    return exchange_sort(
        [](const TZL_PADD_TERM &a, const TZL_PADD_TERM &b) { return a.get_shift() > b.get_shift(); });
}

bool TZL_PADD::sort_add_term_by_sign()
{
    return exchange_sort(
        [](const TZL_PADD_TERM &a, const TZL_PADD_TERM &b) { return !a.pure_unsigned_term() && b.pure_unsigned_term(); });
}

// lo and hi follow the two smallest values among the shifts and the first term's bus width, the
// starting value of both. The result is the second smallest shift, or a lone term's own, but no
// more than that width. Shifts 0, 2, 5 with width 4 give hi 4, then 2.
int TZL_PADD::get_direct_output_shift() const
{
    TZL_PADD_TERM *first = m_shared->head->get_next();
    if (!first)
        return 0;
    int lo = first->get_bus_width(), hi = lo;
    for (TZL_PADD_TERM *t = first; t; t = t->get_next()) {
        int s = t->get_shift();
        if (s < lo) {
            hi = lo;
            lo = s;
        } else {
            hi = std::min(s, hi);
        }
    }
    return first->get_next() ? hi : lo;
}

// Reduces the operands to one, level by level, reusing the list's terms as records for the partial
// sums, so their contents are overwritten. out never passes i, because each group reads at least
// two terms and writes one, so no unread term is lost. An empty list leaves m_result untouched.
void TZL_PADD::construct_ter_adder_tree(int max_width)
{
    int k = static_cast<int>(get_max_input_per_add());
    int pipeline = static_cast<int>(m_pipeline);
    std::vector<TZL_PADD_TERM *> terms;
    for (TZL_PADD_TERM *t = m_shared->head->get_next(); t; t = t->get_next())
        terms.push_back(t);
    int n = static_cast<int>(terms.size());
    if (n == 0)
        return;
    // A lone term still gets one level, in which it can be registered. With k = 3, seven terms
    // become three and then one: two levels.
    int levels = n > 1 ? tzl_ceil_log(n, k) : 1;
    int extra = pipeline - levels;
    std::vector<unsigned> plan(static_cast<size_t>(levels), 0);
    if (extra >= 0) {
        std::fill(plan.begin(), plan.end(), 1);
    } else if (pipeline >= 1) {
        // Fewer stages than levels: they are spread q levels apart with the last level always
        // registered, and the remainder goes to the earliest free levels. Five levels with 4
        // stages give q = 2, so levels 1, 3 and 4 are registered, then level 0.
        int q = (levels + pipeline - 1) / pipeline;
        for (int level = q - 1; level < levels - 1; level += q)
            plan[static_cast<size_t>(level)] = 1;
        plan[static_cast<size_t>(levels - 1)] = 1;
        int registered = static_cast<int>(std::count(plan.begin(), plan.end(), 1u));
        for (int level = 0; level < levels && registered < pipeline; ++level)
            if (!plan[static_cast<size_t>(level)]) {
                plan[static_cast<size_t>(level)] = 1;
                ++registered;
            }
        extra = 0;
    }
    NBL_PORT &gnd = get_global_gnd();
    for (int level = 0; level < levels; ++level) {
        bool registered = plan[static_cast<size_t>(level)] != 0;
        size_t out = 0, i = 0;
        while (terms.size() - i >= 2) {
            size_t size = (k == 3 && terms.size() - i >= 3) ? 3 : 2;
            std::vector<TZL_PADD_TERM *> group(terms.begin() + static_cast<long>(i),
                                               terms.begin() + static_cast<long>(i + size));
            i += size;
            int base = group[0]->get_shift();
            for (TZL_PADD_TERM *m : group)
                base = std::min(base, m->get_shift());
            // When the sum may be signed, an operand that may be unsigned
            // needs one bit more to keep its top bit's positive weight.
            bool may_be_signed = false;
            for (TZL_PADD_TERM *m : group)
                may_be_signed |= m->can_be_signed();
            auto top_of = [base, may_be_signed](const TZL_PADD_TERM *m) {
                return m->get_shift() - base + m->get_bus_width() + (may_be_signed && !m->pure_signed_term() ? 1 : 0);
            };
            // Each further operand adds a carry bit. Unsigned 4-bit terms at shifts 0 and 2 have
            // tops 4 and 6, so a becomes 6 and then 7, enough for 15 + 60 = 75. Once a has reached
            // max_width it stays, and fill_input cuts off what lies above.
            int a = top_of(group[0]);
            for (size_t j = 1; j < size; ++j) {
                int top = top_of(group[j]);
                if (top > a && a >= max_width)
                    continue;
                a = std::max(a, top);
                if (a < max_width)
                    ++a;
            }
            TZL_ADDER *adder = new TZL_ADDER(m_parent, nullptr, 0);
            m_parent->nbl_assert_check(adder != nullptr, 1472, TERNARY_SOURCE);
            adder->WIDTH = a;
            NBL_PORT *operands[] = {&adder->dataa, &adder->datab, &adder->datac};
            static const int INPUT_LINES[] = {1457, 1489, 1548}, SOFT_LINES[] = {1481, 1508, 1560};
            bool any_signed = false, any_dynamic = false;
            NBL_PORT *dyn_sign = nullptr;
            for (size_t j = 0; j < size; ++j) {
                TZL_PADD_TERM *m = group[j];
                NBL_PORT &sign = m->dynamic_representation() ? *m->get_dynamic_sign() : gnd;
                NBL_PORT &filled =
                    fill_input(*m->get_input(), m->get_shift() - base, m->get_representation(), a, false, false, gnd, sign);
                NBL_PORT &in = *make_wire("input", a, INPUT_LINES[j]);
                in = filled;
                if (size == 3) {
                    NBL_SOFT *soft = new NBL_SOFT(m_parent, a);
                    m_parent->nbl_assert_check(soft != nullptr, SOFT_LINES[j], TERNARY_SOURCE);
                    soft->in = in;
                    *operands[j] = soft->out;
                } else {
                    *operands[j] = in;
                }
                any_signed |= m->pure_signed_term();
                if (m->dynamic_representation()) {
                    any_dynamic = true;
                    // Several dynamic operands make the sum signed as soon as one of them is; a
                    // purely signed operand makes it signed outright.
                    dyn_sign = dyn_sign ? &(*dyn_sign | *m->get_dynamic_sign()) : m->get_dynamic_sign();
                }
            }
            TZL_PADD_REPRESENTATION rep =
                any_signed ? TZL_PADD_REP_SIGNED : (any_dynamic ? TZL_PADD_REP_DYNAMIC : TZL_PADD_REP_UNSIGNED);
            NBL_PORT *sign_port = nullptr;
            if (rep == TZL_PADD_REP_DYNAMIC) {
                NBL_PORT &wire = *make_wire("dyn_sign", 0, 2129);
                wire = *dyn_sign;
                sign_port = &wire;
                // The sign control has to arrive in the same cycle as the sum it describes.
                if (registered)
                    sign_port = register_chain(m_parent, sign_port, 1, 0, 1594, false);
            }
            NBL_SOFT *out_soft = new NBL_SOFT(m_parent, a);
            m_parent->nbl_assert_check(out_soft != nullptr, 1612, TERNARY_SOURCE);
            out_soft->in = adder->result;
            NBL_PORT *result = registered ? register_chain(m_parent, &out_soft->out, 1, a, 1618, true) : &out_soft->out;
            // The whole group has been read by now, so the record may be one of its own terms.
            TZL_PADD_TERM *record = terms[out++];
            record->set_input(result);
            record->set_shift(base);
            record->set_representation(rep);
            record->set_dynamic_representation(sign_port);
        }
        // A term left without a partner moves on unadded. On a registered level it is delayed like
        // the sums, or operands from different cycles would meet in a later adder.
        if (i < terms.size()) {
            TZL_PADD_TERM *left = terms[i];
            TZL_PADD_TERM *record = terms[out++];
            if (registered) {
                NBL_PORT *input =
                    register_chain(m_parent, left->get_input(), 1, left->get_input()->get_width(), 1643, true);
                NBL_PORT *sign = left->get_dynamic_sign();
                if (left->dynamic_representation())
                    sign = register_chain(m_parent, sign, 1, 0, 1658, false);
                int shift = left->get_shift();
                TZL_PADD_REPRESENTATION rep = left->get_representation();
                record->set_input(input);
                record->set_dynamic_representation(sign);
                record->set_shift(shift);
                record->set_representation(rep);
            } else if (record != left) {
                record->set_input(left->get_input());
                record->set_dynamic_representation(left->get_dynamic_sign());
                record->set_shift(left->get_shift());
                record->set_representation(left->get_representation());
            }
        }
        terms.resize(out);
    }
    // Bit 0 of the result has the weight of the smallest shift, which stays in the remaining term
    // and is not applied here.
    NBL_PORT *result = terms[0]->get_input();
    if (extra > 0)
        result = register_chain(m_parent, result, static_cast<unsigned>(extra), result->get_width(), 1681, true);
    m_result = result;
}
