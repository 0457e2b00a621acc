/*
 * Builds a sum column by column as trees of adder nodes. A node adds its leaves, which are ports,
 * and the outputs of its children, and puts one sum bit on its own output wire. Carry links string
 * nodes together into one wider adder, which passes the carries on inside itself. Inputs, links
 * and registers must all be in place before build_all, because it wires up whatever ports and
 * links it finds at that moment.
 */
#include <deque>

#include "nbl_dffe.h"
#include "nbl_concat.h"
#include "nbl_generator.h"
#include "nbl_lcell.h"
#include "nbl_logic.h"
#include "nbl_port.h"
#include "nbl_range.h"
#include "tzl_adder.h"
#include "tzl_padd_bitwise_adder.h"
#include "tzl_padd_pipeline_calculator.h"

namespace {
const char *const TREE_SOURCE = "tzl_padd_tree";
}

// Made on first use and then shared. build_adder finds unused slots by comparing with this very
// pointer, so a second ground wire would count as an operand.
NBL_WIRE *TZL_PADD_CONSTANT_HOLDER::get_gnd()
{
    if (!m_gnd) {
        m_gnd = new NBL_WIRE(m_parent, m_parent->generate_wire_name("", ""), 0, 0);
        m_parent->nbl_assert_check(m_gnd != nullptr, 74, TREE_SOURCE);
        *m_gnd = 0;
    }
    return m_gnd;
}

NBL_WIRE *TZL_PADD_CONSTANT_HOLDER::get_vcc()
{
    if (!m_vcc) {
        m_vcc = new NBL_WIRE(m_parent, m_parent->generate_wire_name("", ""), 0, 0);
        m_parent->nbl_assert_check(m_vcc != nullptr, 102, TREE_SOURCE);
        *m_vcc = 1;
    }
    return m_vcc;
}

// n = 0 makes no register and returns data. A null clock, enable or clear is left unwired.
NBL_PORT *tzl_padd_register_chain(NBL_GENERATOR *parent, NBL_PORT *data, unsigned n,
                                  const TZL_PADD_CONTROLS &controls, int width)
{
    for (unsigned i = 0; i < n; ++i) {
        NBL_DFFE *reg = new NBL_DFFE(parent, width);
        parent->nbl_assert_check(reg != nullptr, 1162, TREE_SOURCE);
        reg->power_up = "OFF";
        reg->d = *data;
        if (controls.clock)
            reg->clk = *controls.clock;
        if (controls.enable)
            reg->ena = *controls.enable;
        if (controls.clear)
            reg->clrn = ~*controls.clear;
        data = &reg->q;
    }
    return data;
}

TZL_PADD_TREE_NODE::TZL_PADD_TREE_NODE(TZL_PADD_CONSTANT_HOLDER *holder, unsigned capacity, NBL_GENERATOR *parent,
                                       int column, TZL_PADD_TREE_NODE *next_column_root)
    : m_capacity(capacity), m_column(column), m_parent(parent), m_next_column_root(next_column_root),
      m_holder(holder)
{
    m_children.reserve(capacity);
    m_leaves.reserve(capacity);
    // build drives m_output_wire; parents read m_output_port, which register_tree moves on to the
    // last register behind that wire.
    m_output_wire = new NBL_WIRE(parent, parent->generate_wire_name("", ""), 0);
    m_output_port = m_output_wire;
}

// A node deletes its children only, not carry-linked nodes or the next column's root.
TZL_PADD_TREE_NODE::~TZL_PADD_TREE_NODE()
{
    for (TZL_PADD_TREE_NODE *child : m_children)
        delete child;
}

std::vector<TZL_PADD_TREE_NODE *> TZL_PADD_TREE_NODE::breadth_first()
{
    std::vector<TZL_PADD_TREE_NODE *> order{this};
    for (size_t i = 0; i < order.size(); ++i)
        for (TZL_PADD_TREE_NODE *child : order[i]->m_children)
            order.push_back(child);
    return order;
}

TZL_PADD_TREE_NODE *TZL_PADD_TREE_NODE::find_free_node()
{
    for (TZL_PADD_TREE_NODE *node : breadth_first())
        if (!node->is_full())
            return node;
    return nullptr;
}

// A leaf takes the free node nearest the root. With no room anywhere, a leaf of this node is
// pushed down: at capacity 2, a node with A and B that gets C keeps A and a new child holding C
// and B. A node with children only passes the leaf to the child that was handed the fewest.
// Capacity must be at least 2, or the new child could not hold both leaves.
void TZL_PADD_TREE_NODE::add_input(NBL_PORT *leaf, unsigned priority_level)
{
    TZL_PADD_TREE_NODE *free_node = find_free_node();
    ++m_inputs_added;
    if (free_node) {
        free_node->m_leaves.push_back({leaf, priority_level});
        return;
    }
    if (m_leaves.empty()) {
        TZL_PADD_TREE_NODE *target = m_children.front();
        for (TZL_PADD_TREE_NODE *child : m_children)
            if (child->m_inputs_added < target->m_inputs_added)
                target = child;
        target->add_input(leaf, priority_level);
        return;
    }
    TZL_PADD_TREE_NODE *child = new TZL_PADD_TREE_NODE(m_holder, m_capacity, m_parent, m_column, nullptr);
    m_parent->nbl_assert_check(child != nullptr, 297, TREE_SOURCE);
    child->add_input(leaf, priority_level);
    LEAF moved = m_leaves.back();
    m_leaves.pop_back();
    child->add_input(moved.port, moved.level);
    m_children.push_back(child);
}

TZL_PADD_TREE_NODE *TZL_PADD_TREE_NODE::find_carry_source()
{
    if (m_top)
        return nullptr;
    // Two bits are the least that can make a carry, and a node hands its carry to one target only.
    for (TZL_PADD_TREE_NODE *node : breadth_first())
        if (node->m_carry_count + node->m_leaves.size() + node->m_children.size() >= 2 && !node->m_carry_link)
            return node;
    return nullptr;
}

TZL_PADD_TREE_NODE *TZL_PADD_TREE_NODE::find_carry_target()
{
    for (TZL_PADD_TREE_NODE *node : breadth_first())
        if (!node->m_carry_target)
            return node;
    return nullptr;
}

void TZL_PADD_TREE_NODE::link_carry(TZL_PADD_TREE_NODE *target)
{
    m_carry_link = target;
    target->m_carry_target = true;
    // n bits of equal weight make at most n / 2 carries: three operands and one carry in give 2.
    // The count is taken once, here, so the source's operands and its own incoming carry must be
    // settled first.
    target->m_carry_count = (m_carry_count + static_cast<unsigned>(m_leaves.size() + m_children.size())) >> 1;
}

bool TZL_PADD_TREE_NODE::holds_mixed_node() const
{
    if (!m_children.empty() && !m_leaves.empty())
        return true;
    for (const TZL_PADD_TREE_NODE *child : m_children)
        if (child->holds_mixed_node())
            return true;
    return false;
}

// Walks down past nodes filled with children alone to one that has room or leaves to displace, and
// hangs a new node there.
TZL_PADD_TREE_NODE *TZL_PADD_TREE_NODE::attach_node()
{
    TZL_PADD_TREE_NODE *node = this;
    while (node->is_full() && node->m_leaves.empty()) {
        TZL_PADD_TREE_NODE *best = node->m_children.front();
        if (node->m_children.size() > 1) {
            unsigned depth = best->get_depth(), count = best->count_nodes(), inputs = best->m_inputs_added;
            bool mixed_taken = false;
            for (size_t i = 1; i < node->m_children.size(); ++i) {
                TZL_PADD_TREE_NODE *child = node->m_children[i];
                unsigned d = child->get_depth(), n = child->count_nodes();
                // The shallowest child wins, then the one with fewest nodes, then fewest inputs.
                // Failing that, the first mixed child is taken, but the measures are not updated,
                // so a later child need only beat the earlier choice.
                if (d < depth || (d == depth && n < count) ||
                    (d == depth && n == count && child->m_inputs_added < inputs)) {
                    best = child;
                    depth = d;
                    count = n;
                    inputs = child->m_inputs_added;
                } else if (!mixed_taken && child->holds_mixed_node()) {
                    best = child;
                    mixed_taken = true;
                }
            }
        }
        node = best;
    }
    TZL_PADD_TREE_NODE *added = new TZL_PADD_TREE_NODE(m_holder, m_capacity, m_parent, m_column, nullptr);
    m_parent->nbl_assert_check(added != nullptr, 447, TREE_SOURCE);
    if (node->is_full()) {
        std::vector<LEAF> leaves;
        // Moving the leaves out frees at least one slot here for the new node, which may therefore
        // be returned already full.
        leaves.swap(node->m_leaves);
        for (const LEAF &leaf : leaves)
            added->add_input(leaf.port, leaf.level);
    }
    node->m_children.push_back(added);
    return added;
}

// Pulls leaves up from the childless nodes, last in breadth-first order first, into the free nodes
// nearest the root.
void TZL_PADD_TREE_NODE::compact()
{
    std::vector<TZL_PADD_TREE_NODE *> order = breadth_first();
    std::deque<TZL_PADD_TREE_NODE *> free_nodes, childless;
    for (TZL_PADD_TREE_NODE *node : order) {
        if (!node->is_full())
            free_nodes.push_back(node);
        if (node->m_children.empty())
            childless.push_front(node);
    }
    while (!free_nodes.empty() && !childless.empty()) {
        TZL_PADD_TREE_NODE *source = childless.front();
        TZL_PADD_TREE_NODE *dest = free_nodes.front();
        if (source == dest) {
            free_nodes.pop_front();
            continue;
        }
        while (!source->m_leaves.empty() && !dest->is_full()) {
            dest->m_leaves.push_back(source->m_leaves.back());
            source->m_leaves.pop_back();
        }
        if (source->m_leaves.empty()) {
            // An emptied node must leave the free list, or leaves would be moved back down into
            // it.
            for (auto it = free_nodes.begin(); it != free_nodes.end();)
                it = *it == source ? free_nodes.erase(it) : it + 1;
            childless.pop_front();
        }
        if (!free_nodes.empty() && free_nodes.front() == dest && dest->is_full())
            free_nodes.pop_front();
    }
    if (m_inputs_added >= 2)
        sort_by_priority();
}

// Each node keeps its number of leaves while the leaves change places, so the highest levels end
// nearest the root. Levels 0 at the root and 2, 1 below it become 2 at the root and 1, 0 below.
void TZL_PADD_TREE_NODE::sort_by_priority()
{
    std::vector<TZL_PADD_TREE_NODE *> order = breadth_first();
    std::vector<LEAF> all;
    for (TZL_PADD_TREE_NODE *node : order)
        all.insert(all.end(), node->m_leaves.begin(), node->m_leaves.end());
    // A stable exchange sort by descending level.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 0; i + 1 < all.size(); ++i)
            if (all[i].level < all[i + 1].level) {
                std::swap(all[i], all[i + 1]);
                swapped = true;
            }
    }
    size_t next = 0;
    for (TZL_PADD_TREE_NODE *node : order)
        for (LEAF &leaf : node->m_leaves)
            leaf = all[next++];
}

// Gives each path from leaf to root equally many registers, unless more stages are forced than are
// internal. r counts the internal stages placed from the root down to here; the leaves get the
// rest. With 3 stages, 1 of them external, and one forced at stage 1, leaves of a root at stage 0
// get 2 registers, while a child gets 1 behind its output and 1 before its leaves: 3 in total
// either way.
void TZL_PADD_TREE_NODE::register_tree(const TZL_PADD_PIPELINE_CALCULATOR &calc, const TZL_PADD_CONTROLS &controls,
                                       unsigned r, unsigned stage, bool root)
{
    unsigned external = calc.get_external_dff_stages();
    unsigned internal = calc.get_pipeline_stages() - external;
    if (root)
        m_output_port = tzl_padd_register_chain(m_parent, m_output_port, external, controls, 0);
    if (calc.insert_stage_at(stage)) {
        m_output_port = tzl_padd_register_chain(m_parent, m_output_port, 1, controls, 0);
        ++r;
    }
    // More forced stages than internal ones leave nothing to put in front.
    unsigned in_front = internal > r ? internal - r : 0;
    for (LEAF &leaf : m_leaves)
        leaf.port = tzl_padd_register_chain(m_parent, leaf.port, in_front, controls, 0);
    for (TZL_PADD_TREE_NODE *child : m_children)
        child->register_tree(calc, controls, r, stage + 1, false);
}

void TZL_PADD_TREE_NODE::register_leaves(unsigned n, const TZL_PADD_CONTROLS &controls)
{
    for (LEAF &leaf : m_leaves)
        leaf.port = tzl_padd_register_chain(m_parent, leaf.port, n, controls, 0);
    for (TZL_PADD_TREE_NODE *child : m_children)
        child->register_leaves(n, controls);
}

unsigned TZL_PADD_TREE_NODE::get_depth() const
{
    unsigned deepest = 0;
    for (const TZL_PADD_TREE_NODE *child : m_children)
        deepest = std::max(deepest, child->get_depth());
    return 1 + deepest;
}

unsigned TZL_PADD_TREE_NODE::count_nodes() const
{
    unsigned count = 1;
    for (const TZL_PADD_TREE_NODE *child : m_children)
        count += child->count_nodes();
    return count;
}

void TZL_PADD_TREE_NODE::set_next_column_root(TZL_PADD_TREE_NODE *root)
{
    for (TZL_PADD_TREE_NODE *node : breadth_first())
        node->m_next_column_root = root;
}

void TZL_PADD_TREE_NODE::clear_built()
{
    for (TZL_PADD_TREE_NODE *node : breadth_first())
        node->m_built = false;
}

void TZL_PADD_TREE_NODE::build_all()
{
    // All marks are cleared before the first build, since building one column also builds the
    // nodes its carry links reach. Clearing column by column would erase those marks and drive
    // their wires twice.
    for (TZL_PADD_TREE_NODE *root = this; root; root = root->m_next_column_root)
        root->clear_built();
    for (TZL_PADD_TREE_NODE *root = this; root; root = root->m_next_column_root)
        root->build();
}

// Leaves come first and ground last, because build_adder takes a lone operand from slot 0 and a
// pair from the first two. The padding also gives linked nodes slot lists of equal length.
std::vector<NBL_PORT *> TZL_PADD_TREE_NODE::operand_slots() const
{
    std::vector<NBL_PORT *> slots;
    for (const LEAF &leaf : m_leaves)
        slots.push_back(leaf.port);
    for (const TZL_PADD_TREE_NODE *child : m_children)
        slots.push_back(child->m_output_port);
    while (slots.size() < m_capacity)
        slots.push_back(m_holder->get_gnd());
    return slots;
}

void TZL_PADD_TREE_NODE::build()
{
    // Children come before the m_built test, because a node already built through another node's
    // chain still has children of its own to build.
    for (TZL_PADD_TREE_NODE *child : m_children)
        child->build();
    if (m_built)
        return;
    std::vector<NBL_PORT *> slots = operand_slots();
    std::vector<TZL_PADD_TREE_NODE *> chain{this};
    for (TZL_PADD_TREE_NODE *linked = m_carry_link; linked; linked = linked->m_carry_link) {
        chain.push_back(linked);
        std::vector<NBL_PORT *> upper = linked->operand_slots();
        // The linked node goes in on the left, the more significant side, so bit k of each slot,
        // and of the sum, belongs to chain[k].
        for (size_t j = 0; j < slots.size(); ++j)
            slots[j] = &(upper[j]->operator,(*slots[j]));
    }
    NBL_PORT *result = build_adder(slots);
    if (result->get_width() == 0) {
        *chain.back()->m_output_wire = *result;
        chain.back()->m_built = true;
        return;
    }
    for (size_t k = 0; k < chain.size(); ++k) {
        *chain[k]->m_output_wire = (*result)[static_cast<int>(k)];
        chain[k]->m_built = true;
    }
}

NBL_PORT *TZL_PADD_TREE_NODE::build_adder(const std::vector<NBL_PORT *> &slots)
{
    m_parent->nbl_assert_check(m_capacity >= 2, 743, TREE_SOURCE);
    NBL_PORT *gnd = m_holder->get_gnd();
    unsigned used = 0;
    // Slots joined across a chain are new ports that differ from gnd, so they count as used. Only
    // an unlinked node can come down to a single operand, which needs no adder.
    for (NBL_PORT *slot : slots)
        if (slot != gnd)
            ++used;
    if (used == 1)
        return slots[0];
    int width = slots[0]->get_width();
    TZL_ADDER *adder = new TZL_ADDER(m_parent, nullptr, 0);
    m_parent->nbl_assert_check(adder != nullptr, 763, TREE_SOURCE);
    adder->WIDTH = width;
    static const int LINES[] = {767, 771, 777};
    NBL_PORT *inputs[] = {&adder->dataa, &adder->datab, &adder->datac};
    for (unsigned j = 0; j < (used > 2 ? 3u : 2u); ++j) {
        NBL_SOFT *soft = new NBL_SOFT(m_parent, width);
        m_parent->nbl_assert_check(soft != nullptr, LINES[j], TREE_SOURCE);
        soft->in = *slots[j];
        *inputs[j] = soft->out;
    }
    NBL_SOFT *out = new NBL_SOFT(m_parent, width);
    m_parent->nbl_assert_check(out != nullptr, 782, TREE_SOURCE);
    out->in = adder->result;
    return &out->out;
}
