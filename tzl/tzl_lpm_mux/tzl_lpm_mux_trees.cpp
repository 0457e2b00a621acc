// Multiplexer look-up-table trees: the selection nodes, muxlut_body, which
// splits the inputs into groups of a power of four, and opt_muxlut, which
// builds a balanced tree over a power-of-two number of inputs.
#include "nbl_device_info.h"
#include "nbl_dffe.h"
#include "nbl_lcell.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_mux.h"
#include "tzl_lpm_mux_util.h"
#include "tzl_util.h"

// ---------------------------------------------------------------------------
// Nodes

bool TZL_LPM_MUX::cascade_chains()
{
    // A negative value marks the question as open, so the 0 or 1 stored here must be the only
    // other values. The nodes ask this for each term they build, which makes the kept answer worth
    // having in a large tree.
    if (m_cascade_chains < 0)
        m_cascade_chains = get_device_info()->use_cascade_chains() ? 1 : 0;
    return m_cascade_chains == 1;
}

NBL_PORT &TZL_LPM_MUX::select_bit(NBL_PORT &select, int k)
{
    // An entry matches by the address of the select wire and the bit number, not by the wire's
    // name. Two wires that carry the same select signals therefore have separate entries.
    for (SELECT_BIT &recent : m_recent) {
        if (recent.wire != &select || recent.k != k)
            continue;
        // A bit selected again counts as one more reading of its wire, as
        // when the framework hands back the range it made before.
        if (NBL_PORT *wire = recent.bit->get_range_driver())
            wire->set_port_is_a_driver();
        return *recent.bit;
    }
    NBL_PORT_OUTPUT_RANGE &bit = select[k];
    m_recent[m_next_recent] = SELECT_BIT{&select, k, &bit, nullptr};
    // The array is a ring in order of entry, and a hit does not move an entry back. With 16
    // places, the seventeenth new bit overwrites the first one, even if that was read a moment
    // ago.
    m_next_recent = (m_next_recent + 1) % RECENT_SELECTS;
    return bit;
}

NBL_PORT &TZL_LPM_MUX::inverted(NBL_PORT &port)
{
    // Only ports that select_bit returned can be found here, because the comparison is with the
    // address of the bit. Any other port, or a bit already pushed out of the ring, gets a new
    // inversion on each call.
    for (SELECT_BIT &recent : m_recent) {
        if (recent.bit != &port)
            continue;
        if (!recent.inverse)
            recent.inverse = &!port;
        return *recent.inverse;
    }
    return !port;
}

void TZL_LPM_MUX::forget_selects()
{
    // The entries are bare pointers to wires of one tree. Null entries match nothing, since both
    // searches compare with the address of an existing port.
    for (SELECT_BIT &recent : m_recent)
        recent = SELECT_BIT{nullptr, 0, nullptr, nullptr};
    m_next_recent = 0;
}

NBL_PORT &TZL_LPM_MUX::cascaded(NBL_PORT &term)
{
    if (!cascade_chains())
        return term;
    NBL_CASCADE *buffer = new NBL_CASCADE(this, 0);
    nbl_assert_check(buffer != nullptr, __LINE__, "tzl_lpm_mux");
    buffer->in = term;
    return buffer->out;
}

// In the nodes below, operands that both make gates are made one a
// statement, left first: a compiler evaluates the operands of a gate in an
// order of its own, and every new gate takes the next wire number.
int TZL_LPM_MUX::two_input_node(NBL_WIRE *node, NBL_PORT &d0, NBL_PORT &d1, NBL_PORT &s0)
{
    // With s0 = 0 the inverse lets d0 through and the other term is 0; with s0 = 1 it is the
    // reverse, so the two terms never compete.
    NBL_PORT &low = d0 & inverted(s0);
    *node = low | (d1 & s0);
    return 1;
}

int TZL_LPM_MUX::three_input_node(NBL_WIRE *node, NBL_PORT &d0, NBL_PORT &d1, NBL_PORT &d2, NBL_PORT &s0,
                                  NBL_PORT &s1)
{
    // The result is the AND of two terms, each of which is forced to 1 in the half that the other
    // decides. X picks d0 or d1 while s1 = 0, and Y decides while s1 = 1. Select value 2 (s1 = 1,
    // s0 = 0) gives X = 1 and Y = d2, so the node is d2. Select value 3 has no input: X = 1 and Y
    // = 0 give a constant 0.
    NBL_PORT &x_high = s1 | (s0 & d1);
    NBL_PORT &x_low = inverted(s0) & d0;
    NBL_PORT &x = cascaded(x_high | x_low);
    NBL_PORT &not_s1 = inverted(s1);
    NBL_PORT &y = not_s1 | (inverted(s0) & d2);
    *node = y & x;
    return 2;
}

int TZL_LPM_MUX::four_input_node(NBL_WIRE *node, NBL_PORT &d0, NBL_PORT &d1, NBL_PORT &d2, NBL_PORT &d3,
                                 NBL_PORT &s0, NBL_PORT &s1)
{
    NBL_PORT &x_high = s1 | (s0 & d1);
    NBL_PORT &x_low = inverted(s0) & d0;
    NBL_PORT &x = cascaded(x_high | x_low);
    NBL_PORT &not_s1 = inverted(s1);
    // Y differs from the three-input node by this d3 term alone: select value 3 makes X = 1 and Y
    // = d3.
    NBL_PORT &y_high = not_s1 | (s0 & d3);
    NBL_PORT &y_low = inverted(s0) & d2;
    NBL_PORT &y = y_high | y_low;
    *node = y & x;
    return 2;
}

int TZL_LPM_MUX::pair_node(NBL_WIRE *node, NBL_PORT &d0, NBL_PORT &d1, NBL_PORT &s0)
{
    NBL_PORT &high = s0 & d1;
    *node = high | (inverted(s0) & d0);
    return 1;
}

int TZL_LPM_MUX::quad_node(NBL_WIRE *node, NBL_WIRE *t, NBL_PORT &d0, NBL_PORT &d1, NBL_PORT &d2, NBL_PORT &d3,
                           NBL_PORT &s0, NBL_PORT &s1, bool cascade)
{
    // The first table's output t holds the answer for select values 0 and 2, and a marker for the
    // odd ones. By select value, t is d0 for 0, 0 for 1, d2 for 2 and 1 for 3. The second table
    // then needs only t, s0, d1 and d3.
    NBL_PORT &upper = s1 & (s0 | d2);
    NBL_PORT &lower_half = d0 & inverted(s1);
    NBL_PORT &lower = lower_half & inverted(s0);
    NBL_PORT &expression = upper | lower;
    NBL_PORT *term = t;
    if (cascade && cascade_chains()) {
        // The buffer carries t; the wire t stays undriven.
        NBL_CASCADE *buffer = new NBL_CASCADE(this, 0);
        nbl_assert_check(buffer != nullptr, __LINE__, "tzl_lpm_mux");
        buffer->in = expression;
        term = &buffer->out;
    } else {
        *t = expression;
    }
    // With s0 = 0 this term is 0 and the node repeats t. With s0 = 1, t tells the odd inputs
    // apart: t = 0 yields d1, t = 1 yields d3.
    NBL_PORT &odd = d1 & s0;
    NBL_PORT &odd_kept = odd & !*term;
    NBL_PORT &high = *term & (d3 | inverted(s0));
    *node = odd_kept | high;
    return 2;
}

// ---------------------------------------------------------------------------
// Groups of a power of four

void TZL_LPM_MUX::muxlut_body(int a, int b, int level, int levels, int stages, int remaining, bool top,
                              NBL_WIRE *data_wire, NBL_WIRE *sel_wire, NBL_WIRE *clock_wire, NBL_WIRE *clear_wire,
                              NBL_WIRE *enable_wire, NBL_WIRE *result_wire)
{
    // Both a clock wire and at least one stage are needed. Without them the subtrees are handed
    // null control wires, which also keeps the register step at the end of each of them from
    // acting.
    bool pipelined = clock_wire && stages >= 1;
    // Inputs that fit into a subtree one level lower skip this level.
    while (!top && level >= 1 && tzl_mux::power_of_four(level) >= a) {
        // A skipped level may still owe a register. The subtree is then built one level lower,
        // with one stage fewer remaining, and registered here, so that a small group arrives in
        // the same clock as its larger siblings.
        if (pipelined && need_clock(level, stages, levels)) {
            NBL_WIRE *tmp = new_wire("", 0);
            muxlut_body(a, b, level - 1, levels, stages, remaining - 1, false, data_wire, sel_wire, clock_wire,
                        clear_wire, enable_wire, tmp);
            NBL_DFFE *reg = wire_register(0, clock_wire, clear_wire, enable_wire);
            reg->d = *tmp;
            *result_wire = reg->q;
            return;
        }
        --level;
    }
    NBL_WIRE *node = new_wire("", 0);
    NBL_WIRE &d = *data_wire;
    NBL_WIRE &s = *sel_wire;
    int luts = 0;
    // The arguments' ranges are made one a statement, in argument order: the
    // order in which a compiler evaluates a call's arguments is its own.
    if (a == 2) {
        NBL_PORT &d0 = d[0];
        NBL_PORT &d1 = d[1];
        NBL_PORT &s0 = select_bit(s, 0);
        luts = two_input_node(node, d0, d1, s0);
    } else if (a == 3) {
        NBL_PORT &d0 = d[0];
        NBL_PORT &d1 = d[1];
        NBL_PORT &d2 = d[2];
        NBL_PORT &s0 = select_bit(s, 0);
        NBL_PORT &s1 = select_bit(s, 1);
        luts = three_input_node(node, d0, d1, d2, s0, s1);
    } else if (a == 4) {
        NBL_PORT &d0 = d[0];
        NBL_PORT &d1 = d[1];
        NBL_PORT &d2 = d[2];
        NBL_PORT &d3 = d[3];
        NBL_PORT &s0 = select_bit(s, 0);
        NBL_PORT &s1 = select_bit(s, 1);
        luts = four_input_node(node, d0, d1, d2, d3, s0, s1);
    } else {
        // From here a is at least 5. For a = 17, l = 5 and depth = 3 give groups of 16, so there
        // are 2 groups, the second with a single input. For a = 16, l = 4 and depth = 2 give 4
        // groups of 4. There are always 2 to 4 groups, so the root call below ends in one of the
        // node cases above.
        int l = tzl_ceil_log2(a);
        int depth = (l + 1) / 2;
        int group = static_cast<int>(tzl_mux::power_of_four(depth - 1));
        int groups = (a + group - 1) / group;
        NBL_WIRE *outputs = new_wire(generate_wire_name("mux_outputs", ""), groups);
        for (int i = 0; i < groups; ++i) {
            int first = i * group;
            int size = (i == groups - 1 && a % group != 0) ? a % group : group;
            // This branch also keeps a = 1 out of the recursion, for which the size calculation
            // above has no meaning.
            if (size == 1) {
                // One input: delayed like the other groups, no logic.
                int k = 0;
                if (pipelined)
                    k = need_clock(level, stages, levels) ? remaining - 1 : remaining;
                // The stage that this level itself owes is left out of the chain, because the root
                // call adds it behind all groups alike. With 2 stages remaining and one of them
                // due at this level, the chain is 1 register long.
                if (k >= 1) {
                    // One register of k bits serves as a shift register: bit j takes the output of
                    // bit j - 1, so the input appears at bit k - 1 after k clocks.
                    NBL_DFFE *chain = wire_register(k, clock_wire, clear_wire, enable_wire);
                    chain->d[0] = d[first];
                    for (int j = 1; j < k; ++j)
                        chain->d[j] = chain->q[j - 1];
                    (*outputs)[i] = chain->q[k - 1];
                } else {
                    (*outputs)[i] = d[first];
                }
                continue;
            }
            NBL_WIRE *sub_result = new_wire("", 0);
            NBL_WIRE *sub_data = new_wire("", size);
            // A short last group reads only as many low select bits as it needs. For a = 6 the
            // second group has 2 inputs and reads bit 0 alone, so select value 7 yields input 5.
            int sub_bits = tzl_ceil_log2(size);
            NBL_WIRE *sub_sel = new_wire("", sub_bits);
            *sub_data = d.range(first + size - 1, first);
            *sub_sel = s.range(sub_bits - 1, 0);
            int sub_remaining = remaining;
            if (pipelined && need_clock(level, stages, levels))
                sub_remaining = remaining - 1;
            muxlut_body(size, sub_bits, level - 1, levels, stages, sub_remaining, false, sub_data, sub_sel,
                        pipelined ? clock_wire : nullptr, pipelined ? clear_wire : nullptr,
                        pipelined ? enable_wire : nullptr, sub_result);
            (*outputs)[i] = *sub_result;
        }
        int root_bits = tzl_ceil_log2(groups);
        // The root takes the select bits above those of a full group, which requires b to be the
        // rounded-up base-two logarithm of a. For a = 17 and b = 5, the groups use bits 3 to 0 and
        // the root uses bit 4.
        NBL_WIRE *root_sel = new_wire("", root_bits);
        *root_sel = s.range(b - 1, b - root_bits);
        // The root stays on this level, and top = true holds it there. Its few inputs would
        // otherwise pass the skip test above, and the registers already placed inside the groups
        // would be added a second time.
        muxlut_body(groups, root_bits, level, levels, stages, remaining, true, outputs, root_sel, clock_wire,
                    clear_wire, enable_wire, node);
        *result_wire = *node;
        return;
    }
    // The outermost level, levels - 1, gets no register here whatever need_clock answers; its node
    // goes straight to result_wire.
    if (clock_wire && level != levels - 1 && need_clock(level, stages, levels)) {
        NBL_DFFE *reg = wire_register(0, clock_wire, clear_wire, enable_wire);
        reg->d = *node;
        *result_wire = reg->q;
        return;
    }
    *result_wire = *node;
    m_lut_count += luts;
}

// ---------------------------------------------------------------------------
// Balanced tree

void TZL_LPM_MUX::opt_muxlut(int n, NBL_WIRE *data_wire, NBL_WIRE *sel_wire, NBL_WIRE *result_wire,
                             NBL_WIRE *clock_wire, NBL_WIRE *clear_wire, NBL_WIRE *enable_wire, int stages, int level,
                             int levels, int size, int base)
{
    // The tree has n select bits and reads exactly 2 to the power n data bits, so data_wire must
    // be padded to that width. size is compared with base, the index of this subtree's first
    // input, to recognise padding.
    NBL_WIRE *node = new_wire(generate_wire_name("result", ""), 0);
    NBL_WIRE &d = *data_wire;
    NBL_WIRE &s = *sel_wire;
    int luts = 0;
    // The arguments' ranges are made one a statement, in argument order: the
    // order in which a compiler evaluates a call's arguments is its own.
    if (n == 1) {
        NBL_PORT &d0 = d[0];
        NBL_PORT &d1 = d[1];
        NBL_PORT &s0 = select_bit(s, 0);
        luts = pair_node(node, d0, d1, s0);
    } else if (n == 2) {
        NBL_WIRE *t = new_wire(generate_wire_name("result", ""), 0);
        NBL_PORT &d0 = d[0];
        NBL_PORT &d1 = d[1];
        NBL_PORT &d2 = d[2];
        NBL_PORT &d3 = d[3];
        NBL_PORT &s0 = select_bit(s, 0);
        NBL_PORT &s1 = select_bit(s, 1);
        luts = quad_node(node, t, d0, d1, d2, d3, s0, s1, false);
    } else if (n % 2 == 1) {
        // An odd n is split once into two halves, after which n stays even and the four-way split
        // does the rest. For n = 5, two trees of 16 inputs are joined by the top select bit, and
        // each is made of quad nodes only.
        int half = 1 << (n - 1);
        NBL_WIRE *r0 = new_wire(generate_wire_name("result", ""), 0);
        NBL_WIRE *r1 = new_wire(generate_wire_name("result", ""), 0);
        NBL_WIRE *d0 = new_wire(generate_wire_name("data", ""), half);
        NBL_WIRE *d1 = new_wire(generate_wire_name("data", ""), half);
        NBL_WIRE *sub_sel = new_wire(generate_wire_name("sel", ""), n - 1);
        *sub_sel = s.range(n - 2, 0);
        *d0 = d.range(half - 1, 0);
        *d1 = d.range(2 * half - 1, half);
        opt_muxlut(n - 1, d0, sub_sel, r0, clock_wire, clear_wire, enable_wire, stages, level - 1, levels, size,
                   base);
        opt_muxlut(n - 1, d1, sub_sel, r1, clock_wire, clear_wire, enable_wire, stages, level - 1, levels, size,
                   base + half);
        NBL_PORT &high = select_bit(s, n - 1) & *r1;
        *node = high | (inverted(select_bit(s, n - 1)) & *r0);
        luts = 1;
    } else {
        int quarter = 1 << (n - 2);
        NBL_WIRE *r[4];
        NBL_WIRE *dk[4];
        for (NBL_WIRE *&wire : r)
            wire = new_wire(generate_wire_name("result", ""), 0);
        for (int k = 0; k < 4; ++k) {
            dk[k] = new_wire(generate_wire_name("data", ""), quarter);
            *dk[k] = d.range((k + 1) * quarter - 1, k * quarter);
        }
        // The four subtrees share this one wire on purpose: select_bit looks bits up by the wire's
        // address, so separate copies would each make their own bits and inverses.
        NBL_WIRE *sub_sel = new_wire(generate_wire_name("sel", ""), n - 2);
        *sub_sel = s.range(n - 3, 0);
        for (int k = 0; k < 4; ++k)
            opt_muxlut(n - 2, dk[k], sub_sel, r[k], clock_wire, clear_wire, enable_wire, stages, level - 1, levels,
                       size, base + k * quarter);
        NBL_WIRE *t = new_wire(generate_wire_name("result", ""), 0);
        NBL_PORT &s_low = select_bit(s, n - 2);
        NBL_PORT &s_high = select_bit(s, n - 1);
        // Cascade buffers are requested only here, where a quad joins subtrees; the quad over four
        // data inputs passes false.
        luts = quad_node(node, t, *r[0], *r[1], *r[2], *r[3], s_low, s_high, true);
    }
    // A subtree of padding inputs only is constant and needs no register.
    if (clock_wire && level != levels - 1 && need_clock(level, stages, levels) && base < size) {
        NBL_DFFE *reg = wire_register(0, clock_wire, clear_wire, enable_wire);
        reg->d = *node;
        *result_wire = reg->q;
        return;
    }
    *result_wire = *node;
    m_lut_count += luts;
}
