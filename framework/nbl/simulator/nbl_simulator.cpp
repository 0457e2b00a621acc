// Netlist simulator: nodes, cycles, the hand-over between simulators and the
// generator's start-up from a stimulus.
#include "nbl_simulator.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "nbl_concat.h"
#include "nbl_generator.h"
#include "nbl_logic.h"
#include "nbl_port.h"
#include "nbl_range.h"

namespace {

// Node evaluations that one evaluate may spend on a large netlist before it
// gives up (the n-squared cycle limit alone grows as n cubed). A netlist
// without loops settles within n + 1 cycles, which stays allowed.
const double NODE_EVALUATION_BUDGET = 262144.0;

// The index of the lowest set bit of a word that has one.
unsigned lowest_bit(std::uint64_t word) { return static_cast<unsigned>(__builtin_ctzll(word)); }

// Gives a value of the stated width with its bits marked undefined, the state in which nodes
// start.
MLIB_UINTEGER undefined_value(int width)
{
    MLIB_UINTEGER value(0, static_cast<unsigned>(width));
    value.force_x();
    return value;
}

}  // namespace

// ---------------------------------------------------------------------------
// Nodes

NBL_SIMULATION_NODE::NBL_SIMULATION_NODE(NBL_PORT *port)
    : m_port(port), m_value(0, 1), m_changed(false), m_drivers_resolved(false)
{
    // The value is assigned directly and not through set_value, so construction does not count as
    // a change.
    m_value = undefined_value(port_value_width());
}

// A missing port and a port of width 0 both count as one bit, so a node's value has at least one
// bit.
int NBL_SIMULATION_NODE::port_value_width() const
{
    int width = m_port ? m_port->get_width() : 0;
    return width > 0 ? width : 1;
}

std::string NBL_SIMULATION_NODE::get_name() const
{
    return m_port ? m_port->get_name() : std::string();
}

// Marks this node and its readers for evaluation. The node marks itself so that its next
// evaluation clears the changed flag; otherwise the flag would stay set and the netlist would not
// look stable.
void NBL_SIMULATION_NODE::note_change()
{
    // A node has no owner until its simulator has placed it in the node list, and there is nothing
    // to mark before that.
    if (!m_owner)
        return;
    m_owner->mark(m_position);
    // A reader can belong to another simulator, so the mark goes to the reader's owner. Readers
    // are registered during evaluation, when they already have one.
    for (NBL_SIMULATION_NODE *reader : m_readers)
        reader->m_owner->mark(reader->m_position);
}

// Setting an equal value clears the changed flag and wakes nobody, which is what lets the
// simulation settle.
void NBL_SIMULATION_NODE::set_value(const MLIB_UINTEGER &value)
{
    m_changed = value != m_value;
    if (m_changed) {
        m_value = value;
        note_change();
    }
}

void NBL_SIMULATION_NODE::set_value(MLIB_UINTEGER &&value)
{
    m_changed = value != m_value;
    if (m_changed) {
        m_value = std::move(value);
        note_change();
    }
}

void NBL_SIMULATION_NODE::set_value(int value)
{
    // A value with undefined bits has no number to compare with, so any integer counts as a
    // change.
    if (m_value.has_x())
        m_changed = true;
    else
        m_changed = static_cast<unsigned>(value) != m_value.uint();
    if (m_changed) {
        m_value = static_cast<unsigned>(value);
        note_change();
    }
}

void NBL_SIMULATION_NODE::initialize()
{
    set_value(undefined_value(port_value_width()));
}

// Finds the node for a driver and links both directions: this node remembers its driver, and the
// driver remembers its reader so that note_change can reach it.
NBL_SIMULATION_NODE *NBL_SIMULATION_NODE::look_up(NBL_SIMULATOR *simulator, NBL_PORT *port)
{
    NBL_SIMULATION_NODE *node = port ? simulator->get_node(port, true) : nullptr;
    // A null is stored as well, which keeps the positions fixed: the second operand of a gate is
    // at index 1 even if the first has no node.
    m_drivers.push_back(node);
    if (node)
        node->m_readers.push_back(this);
    return node;
}

// Raises the changed flag but does not clear it, so a concatenation can call this once for each
// segment and keep a change from an earlier one. evaluate clears the flag beforehand.
void NBL_SIMULATION_NODE::apply_bits(const MLIB_UINTEGER &source, int high, int low, int offset)
{
    if (m_value.copy_defined_bits(source, high, low, offset)) {
        m_changed = true;
        note_change();
    }
}

// Computes the value from the stored drivers. resolve gives a node a kind only after look_up has
// stored an entry, so front is valid here. A driver without a node leaves the value as it is.
void NBL_SIMULATION_NODE::evaluate_resolved()
{
    NBL_SIMULATION_NODE *first = m_drivers.front();
    if (m_kind == KIND::RANGE) {
        if (first)
            apply_bits(*first->get_value(), static_cast<int>(m_value.width()) - 1, 0, m_range_low);
        return;
    }
    if (m_kind == KIND::DRIVEN) {
        if (first)
            set_value(*first->get_value());
        return;
    }
    if (m_kind == KIND::NOT_GATE) {
        if (first)
            set_value(~*first->get_value());
        return;
    }
    NBL_SIMULATION_NODE *second = m_drivers[1];
    if (!first || !second)
        return;
    const MLIB_UINTEGER &a = *first->get_value();
    const MLIB_UINTEGER &b = *second->get_value();
    if (m_kind == KIND::AND_GATE)
        set_value(a & b);
    else if (m_kind == KIND::OR_GATE)
        set_value(a | b);
    else
        set_value(a ^ b);
}

// Works out once what the node reads. Gates without their operands and ports without a driver keep
// the unresolved kind, so evaluate asks again next time and picks up a connection made in between.
void NBL_SIMULATION_NODE::resolve(NBL_SIMULATOR *simulator)
{
    if (m_port->is_range_port()) {
        NBL_PORT_OUTPUT_RANGE *range = static_cast<NBL_PORT_OUTPUT_RANGE *>(m_port);
        look_up(simulator, range->get_range_driver());
        m_kind = KIND::RANGE;
        m_range_low = range->get_low_index();
        return;
    }
    if (m_port->is_concat_port())
        return;
    if (m_port->is_logic()) {
        NBL_PORT_LOGIC *gate = static_cast<NBL_PORT_LOGIC *>(m_port);
        if (!gate->get_first_operand())
            return;
        int operation = gate->get_operation();
        if (operation == NBL_PORT_LOGIC::NOT_OPERATION) {
            look_up(simulator, gate->get_first_operand());
            m_kind = KIND::NOT_GATE;
            return;
        }
        // The test relies on the and, or and xor codes lying together, with or as the one that is
        // neither end of the range. Other operations stay unresolved.
        if (operation < NBL_PORT_LOGIC::AND_OPERATION || operation > NBL_PORT_LOGIC::XOR_OPERATION ||
            !gate->get_second_operand())
            return;
        look_up(simulator, gate->get_first_operand());
        look_up(simulator, gate->get_second_operand());
        m_kind = operation == NBL_PORT_LOGIC::AND_OPERATION  ? KIND::AND_GATE
                 : operation == NBL_PORT_LOGIC::OR_OPERATION ? KIND::OR_GATE
                                                             : KIND::XOR_GATE;
        return;
    }
    if (NBL_PORT *driver = m_port->get_driver()) {
        look_up(simulator, driver);
        m_kind = KIND::DRIVEN;
    }
}

void NBL_SIMULATION_NODE::evaluate(NBL_SIMULATOR *simulator)
{
    // Cleared first, so that the flag tells what this evaluation did.
    m_changed = false;
    if (!m_port)
        return;
    // A node has its drivers once it has a kind; a concatenation, which
    // keeps none, once its flag is set.
    if (m_kind == KIND::UNRESOLVED && !m_drivers_resolved)
        resolve(simulator);
    if (m_kind != KIND::UNRESOLVED) {
        evaluate_resolved();
        return;
    }

    if (m_port->is_concat_port()) {
        // The segment list is built once; its being non-empty is the sign that this was done.
        if (!m_drivers_resolved && m_segments.empty()) {
            NBL_PORT_CONCAT *concat = static_cast<NBL_PORT_CONCAT *>(m_port);
            for (int n = 0; n < concat->get_num_concat_elements(); ++n) {
                NBL_SUBCONCAT *element = concat->get_concat_element(n);
                if (!element)
                    continue;
                NBL_SIMULATION_NODE *node = element->get_port() ? simulator->get_node(element->get_port(), true)
                                                                : nullptr;
                if (node) {
                    m_drivers.push_back(node);
                    node->m_readers.push_back(this);
                }
                // A segment without a node is kept in the list and skipped when the bits are
                // applied.
                m_segments.push_back({node, element->get_high(), element->get_low()});
            }
            // The empty end segment makes the list non-empty even for a concatenation without
            // elements, so the elements are not walked again in each cycle.
            m_segments.push_back({nullptr, -1, 0});
            m_drivers_resolved = !m_drivers.empty();
        }
        for (const SEGMENT &segment : m_segments)
            if (segment.node)
                apply_bits(*segment.node->get_value(), segment.high, segment.low, 0);
        return;
    }
    // A gate without its operands stays as it is; a port without a driver
    // takes the constant driving it, if any.
    if (m_port->is_logic())
        return;
    if (m_port->is_driven_by_constant() && m_port->constant_driving_value_as_mathlib_int())
        set_value(*m_port->constant_driving_value_as_mathlib_int());
}

// ---------------------------------------------------------------------------
// Simulators

NBL_SIMULATOR::NBL_SIMULATOR(NBL_GENERATOR *generator, NBL_SIMULATOR *parent)
    : m_generator(generator), m_parent(parent)
{
    // This builds the children too, and their constructors do the same, so one call creates the
    // simulators for the whole hierarchy.
    create_simulation_objects();
}

// The simulator owns its nodes and children; deleting the top one deletes the tree below it.
NBL_SIMULATOR::~NBL_SIMULATOR()
{
    for (auto &entry : m_nodes)
        delete entry.second;
    for (auto &entry : m_children)
        delete entry.second;
}

bool NBL_SIMULATOR::is_leaf() const
{
    return m_generator && m_generator->is_primitive();
}

void NBL_SIMULATOR::create_simulation_objects()
{
    if (!m_generator)
        return;
    // One node a port name; of ports sharing a name the one filed last in
    // the registry stands for it, so the registry is read backwards and the
    // first port seen for a name takes it.
    const NBL_ELEMENT_MAP &registry = m_generator->get_netlist_registry();
    for (auto it = registry.rbegin(); it != registry.rend(); ++it) {
        NBL_ELEMENT *element = it->second;
        if (!element || !element->is_port() || m_nodes.count(element->get_name()))
            continue;
        // The insert happens only for a name not yet present, so the new node cannot be lost to a
        // duplicate key.
        m_nodes.emplace(element->get_name(), new NBL_SIMULATION_NODE(static_cast<NBL_PORT *>(element)));
    }
    NBL_ELEMENT_MAP generators;
    m_generator->get_subdesign_generator_objects(generators);
    for (auto &entry : generators) {
        NBL_SIMULATOR *child = new NBL_SIMULATOR(static_cast<NBL_GENERATOR *>(entry.second), this);
        auto found = m_children.find(entry.first);
        if (found != m_children.end()) {
            // Of sub-designs sharing a name the last one stays. The earlier one must be detached
            // before it is deleted, or nodes outside it could keep readers that no longer exist.
            found->second->detach_readers();
            delete found->second;
            found->second = child;
        } else {
            m_children[entry.first] = child;
        }
    }
    // Each cycle walks the nodes and children in name order; lists in that
    // order spare the walk through the maps.
    m_node_list.clear();
    m_child_list.clear();
    for (auto &entry : m_nodes)
        m_node_list.push_back(entry.second);
    for (auto &entry : m_children)
        m_child_list.push_back(entry.second);
    std::size_t count = m_node_list.size();
    // One bit for each node, rounded up to whole words: 70 nodes take two words.
    m_marked.assign((count + 63) / 64, 0);
    mark_every_node();
    for (std::size_t n = 0; n < count; ++n) {
        // From here on changes are recorded, since note_change ignores nodes without an owner. The
        // position must equal the node's place in the list, because it is also its bit number.
        m_node_list[n]->m_owner = this;
        m_node_list[n]->m_position = static_cast<int>(n);
    }
}

void NBL_SIMULATOR::mark_every_node()
{
    std::size_t count = m_node_list.size();
    std::fill(m_marked.begin(), m_marked.end(), ~std::uint64_t(0));
    // Bits beyond the last node must stay clear, or the walk would index past the node list. With
    // 70 nodes the last word becomes (1 << 6) - 1, its low six bits. Without nodes there is no
    // last word, and the test skips this.
    if (count % 64)
        m_marked.back() = (std::uint64_t(1) << (count % 64)) - 1;
}

// Removes this simulator and those below it from the reader lists of nodes that stay. The whole
// subtree is gathered first, so that links inside it can be told apart and left alone.
void NBL_SIMULATOR::detach_readers()
{
    std::set<const NBL_SIMULATOR *> leaving;
    std::vector<NBL_SIMULATOR *> pending{this};
    while (!pending.empty()) {
        NBL_SIMULATOR *simulator = pending.back();
        pending.pop_back();
        leaving.insert(simulator);
        for (auto &entry : simulator->m_children)
            pending.push_back(entry.second);
    }
    for (const NBL_SIMULATOR *simulator : leaving)
        for (auto &entry : simulator->m_nodes) {
            NBL_SIMULATION_NODE *node = entry.second;
            for (NBL_SIMULATION_NODE *driver : node->m_drivers) {
                if (!driver || leaving.count(driver->m_owner))
                    continue;
                std::vector<NBL_SIMULATION_NODE *> &readers = driver->m_readers;
                // This removes repeated entries too, as when both operands of a gate are the same
                // node.
                readers.erase(std::remove(readers.begin(), readers.end(), node), readers.end());
            }
        }
}

void NBL_SIMULATOR::initialize()
{
    for (auto &entry : m_nodes)
        entry.second->initialize();
    // A primitive sets its start state through its own model, and its children are not visited.
    if (is_leaf()) {
        m_generator->initialize_model(this);
        return;
    }
    for (auto &entry : m_children)
        entry.second->initialize();
}

int NBL_SIMULATOR::get_simulation_node_count() const
{
    // Primitives count with their own nodes only, matching single_cycle_evaluate, which does not
    // enter their children either.
    int count = static_cast<int>(m_nodes.size());
    if (!is_leaf())
        for (auto &entry : m_children)
            count += entry.second->get_simulation_node_count();
    return count;
}

// Runs one pass over the marked nodes, then the generator's model, then the children, and returns
// true if nothing changed. evaluate repeats it until it does.
bool NBL_SIMULATOR::single_cycle_evaluate()
{
    bool stable = true;
    // The marked nodes in walk order. A node marked behind the current place
    // (the current one included) waits for the next cycle; one marked ahead
    // is met in this one.
    std::size_t words = m_marked.size();
    std::size_t place = 0;
    for (std::size_t word = 0; word < words;) {
        // The mask hides the bits before the current place: at place 5 of a word, bits 0 to 4 are
        // ignored and wait for the next cycle.
        std::uint64_t pending = m_marked[word] & (~std::uint64_t(0) << (place & 63));
        if (!pending) {
            ++word;
            place = word * 64;
            continue;
        }
        unsigned bit = lowest_bit(pending);
        // The mark is cleared before the evaluation because a node that changes marks itself
        // again. Clearing it afterwards would lose that mark.
        m_marked[word] &= ~(std::uint64_t(1) << bit);
        place = word * 64 + bit;
        NBL_SIMULATION_NODE *node = m_node_list[place];
        node->evaluate(this);
        if (node->has_changed())
            stable = false;
        ++place;
        // After bit 63 the place has moved into the next word, so the word index must follow.
        if (!(place & 63))
            ++word;
    }
    // The model runs after the nodes and sees this cycle's values. What it changes may lie behind
    // the walk, which is why the marked nodes are looked through once more below.
    if (m_generator)
        m_generator->evaluate_model(this);
    if (!is_leaf())
        for (NBL_SIMULATOR *child : m_child_list)
            if (!child->single_cycle_evaluate())
                stable = false;
    // A node that reports a change is marked, so the marked ones are all
    // that can.
    if (stable)
        for (std::size_t word = 0; word < words && stable; ++word)
            for (std::uint64_t pending = m_marked[word]; pending && stable; pending &= pending - 1)
                if (m_node_list[word * 64 + lowest_bit(pending)]->has_changed())
                    stable = false;
    return stable;
}

// Gives the number of cycles allowed, n squared for small netlists: 10 nodes get 100. With 100
// nodes the budget applies and gives 262144 / 100, about 2621. With 1000 nodes it would give 262,
// fewer than settling may need, so the limit is n + 1 = 1001.
double NBL_SIMULATOR::iteration_limit(int node_count)
{
    double n = node_count;
    double limit = n * n;
    if (n > 0 && limit * n > NODE_EVALUATION_BUDGET) {
        double bounded = NODE_EVALUATION_BUDGET / n;
        if (bounded < n + 1)
            bounded = n + 1;
        if (bounded < limit)
            limit = bounded;
    }
    return limit;
}

std::string NBL_SIMULATOR::iteration_limit_warning(const std::string &hierarchical_name)
{
    return "NBL_INTERNAL_WARNING: (Simulating " + hierarchical_name +
           " with the provided stimulus caused the simulator to reach the maximum iteration limit.) "
           "The RTL netlist and the provided stimulus create an endless loop in internal simulation. "
           "It cannot be used to initialize the generators based on the stimulus.  "
           "Avoid using loops in the RTL netlist or choose an appropriate stimulus.";
}

// Runs cycles until one changes nothing and returns true, or posts a warning and returns false at
// the limit. After a failure the nodes keep the values of the last cycle.
bool NBL_SIMULATOR::evaluate()
{
    if (!m_generator)
        return false;
    // The netlist may have changed since the last evaluation (a sub-design's
    // generation sets power-up states and drives register controls), and a
    // node without a resolved driver reads it in every cycle: the first
    // cycle evaluates every node of every simulator below.
    std::vector<NBL_SIMULATOR *> pending{this};
    while (!pending.empty()) {
        NBL_SIMULATOR *simulator = pending.back();
        pending.pop_back();
        simulator->mark_every_node();
        for (NBL_SIMULATOR *child : simulator->m_child_list)
            pending.push_back(child);
    }
    double limit = iteration_limit(get_simulation_node_count());
    double cycles = 0;
    for (;;) {
        if (single_cycle_evaluate())
            return true;
        cycles += 1;
        if (cycles >= limit) {
            m_generator->post_warning_messages_on_generator(
                iteration_limit_warning(m_generator->get_hierarchical_name()));
            return false;
        }
    }
}

// Hands the settled values to the generator and then goes down the tree. Unlike the evaluation, it
// does not stop at primitives.
void NBL_SIMULATOR::initialize_generators_to_simulation_state()
{
    if (m_generator)
        m_generator->initialize_to_simulation_state(this);
    for (auto &entry : m_children)
        entry.second->initialize_generators_to_simulation_state();
}

void NBL_SIMULATOR::set_port_value(const std::string &name, const MLIB_UINTEGER &value)
{
    // An unknown name is ignored without any report; node_exists tells the cases apart.
    if (NBL_SIMULATION_NODE *node = get_node(name))
        node->set_value(value);
}

void NBL_SIMULATOR::set_port_value(const std::string &name, int value)
{
    if (NBL_SIMULATION_NODE *node = get_node(name))
        node->set_value(value);
}

MLIB_UINTEGER NBL_SIMULATOR::get_port_value(const std::string &name) const
{
    // An unknown name yields a single undefined bit. For a known one the result is first set to
    // the node's width and then takes its value.
    MLIB_UINTEGER value = undefined_value(1);
    if (NBL_SIMULATION_NODE *node = get_node(name)) {
        value.bitwidth(node->get_value()->width());
        value = *node->get_value();
    }
    return value;
}

bool NBL_SIMULATOR::node_exists(const std::string &name) const
{
    return m_nodes.count(name) != 0;
}

NBL_SIMULATION_NODE *NBL_SIMULATOR::get_node(const std::string &name) const
{
    auto found = m_nodes.find(name);
    return found == m_nodes.end() ? nullptr : found->second;
}

// Finds the node of a port anywhere in the hierarchy: here if the port's owner is this generator,
// otherwise through the parents, otherwise by going down through children with the owner's
// instance name. Null means not found.
NBL_SIMULATION_NODE *NBL_SIMULATOR::get_node(NBL_PORT *port, bool search_parent)
{
    if (!port)
        return nullptr;
    NBL_GENERATOR *owner = port->get_parent();
    NBL_SIMULATOR *current = this;
    bool ask_parent = search_parent;
    while (owner != current->m_generator) {
        // A port without an owner cannot be located by generator, so the search ends here.
        if (!owner)
            return nullptr;
        if (ask_parent && current->m_parent) {
            if (NBL_SIMULATION_NODE *node = current->m_parent->get_node(port, true))
                return node;
        }
        // The parents are asked once, from the starting simulator. Asking again from a child would
        // lead back to where the search came from.
        ask_parent = false;
        auto child = current->m_children.find(owner->get_instance_name());
        if (child == current->m_children.end())
            return nullptr;
        current = child->second;
    }
    return current->get_node(port->get_name());
}

// Looks at this simulator and its direct children; deeper levels are not searched.
NBL_SIMULATOR *NBL_SIMULATOR::get_simulator_for_generator(NBL_GENERATOR *generator)
{
    if (generator == m_generator)
        return this;
    for (auto &entry : m_children)
        if (entry.second->m_generator == generator)
            return entry.second;
    return nullptr;
}

// Copies node values by port name from the simulator of the same generator in another tree. The
// match is sought in other itself and among its direct children.
void NBL_SIMULATOR::update_stimulus_from_simulator(NBL_SIMULATOR *other)
{
    if (!other)
        return;
    NBL_SIMULATOR *source = nullptr;
    if (other->m_generator == m_generator) {
        source = other;
    } else {
        for (auto &entry : other->m_children)
            if (entry.second->m_generator == m_generator) {
                source = entry.second;
                break;
            }
    }
    // Copying from itself is skipped. Names missing from the source leave the node unchanged, and
    // going through set_value marks the nodes that did change.
    if (source && source != this)
        for (auto &entry : m_nodes)
            if (NBL_SIMULATION_NODE *node = source->get_node(entry.second->get_name()))
                entry.second->set_value(*node->get_value());
    // The children receive the same other, not the match found above, so each looks for its own
    // generator there.
    for (auto &entry : m_children)
        entry.second->update_stimulus_from_simulator(other);
}

// ---------------------------------------------------------------------------
// The generator's start-up from a stimulus

void NBL_GENERATOR::initialize_generators_based_on_stimulus(NBL_SIMULATOR *simulator)
{
    // If there is no simulator, or the netlist does not settle, the generators keep the state they
    // had.
    if (simulator && simulator->evaluate())
        simulator->initialize_generators_to_simulation_state();
}
