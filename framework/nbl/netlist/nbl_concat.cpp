// Concatenations: the comma operators, the element sequence and its text.
#include "nbl_concat.h"

#include <algorithm>

#include "nbl_generator.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_util.h"

namespace {

const char *const UNCONNECTED_INPUT_CAUSE =
    "An attempt was made to use an unconnected input port. The input port should either be "
    "connected or should have a default value.";
const char *const OUTSIDE_BODY_CAUSE =
    "An attempt has been made to make port connections outside of the rtl_body.";
const char *const OUTSIDE_BODY_ACTION = "Make port connections inside rtl_body only.";
const char *const CONCAT_RHS_CAUSE =
    "The concat operation cannot be performed on the operand in the RHS. The operand cannot be used as a "
    "source object; the objects are mostly input ports of subdesigns or output ports of self. Concat "
    "operations are illegal on the LHS.";
const char *const CONCAT_RHS_ACTION =
    "Do not use output ports of generators on the RHS in the generator's rtl_body and do not use input "
    "ports of instantiated subdesigns in RHS of the rtl_body and do not use concat operations on the LHS "
    "of a port assignment.";

std::string num(int value) { return tzl_int_to_string(value); }

int bits(NBL_PORT *port) { return port->get_bus_width(); }

NBL_PORT_OUTPUT_RANGE *range_of(NBL_PORT *port)
{
    // The cast is valid only because is_range_port is asked first. Null and other kinds of port
    // give null, which adjoining_ranges relies on.
    return port && port->is_range_port() ? static_cast<NBL_PORT_OUTPUT_RANGE *>(port) : nullptr;
}

// Whether a and b are ranges of one port and a's bits sit directly above b's.
bool adjoining_ranges(NBL_PORT *a, NBL_PORT *b)
{
    // Order matters: bits 7 to 4 followed by bits 3 to 0 of one port adjoin because 4 equals 3 +
    // 1, but the same two ranges swapped do not.
    NBL_PORT_OUTPUT_RANGE *ra = range_of(a);
    NBL_PORT_OUTPUT_RANGE *rb = range_of(b);
    return ra && rb && ra->get_range_driver() && ra->get_range_driver() == rb->get_range_driver() &&
           ra->get_low_index() == rb->get_high_index() + 1;
}

// The range of the bits of a's and b's common port from a's top to b's bottom.
NBL_PORT *joined_range(NBL_GENERATOR *generator, NBL_PORT *a, NBL_PORT *b)
{
    // Call this only after adjoining_ranges has accepted the same pair in the same order, since
    // neither pointer is tested here.
    NBL_PORT_OUTPUT_RANGE *ra = range_of(a);
    NBL_PORT_OUTPUT_RANGE *rb = range_of(b);
    return NBL_PORT_OUTPUT_RANGE::find_or_create(generator, ra->get_range_driver(), ra->get_high_index(),
                                                 rb->get_low_index());
}

// Logic operands are flagged for a VHDL loop as they enter a concatenation. The constructor from
// two ports and the three add methods all call this, so a new way of adding elements should too.
void loop_gate(NBL_PORT *port)
{
    if (port->is_logic())
        port->set_create_vhdl_loop();
}

// Marks an operand of a comma operator as a source.
void mark_operand(NBL_GENERATOR *generator, NBL_PORT &port, NBL_PORT &partner)
{
    // An input can serve as a source only if it is connected or has a default, where -1 stands for
    // no default. An unused input with a default gets a constant wire instead. The error does not
    // take the operand back out of the concatenation, which already holds it.
    if (port.is_input()) {
        bool used = port.is_used();
        if (port.get_default_value() == -1 && !used)
            generator->generator_error("Input port " + port.get_hierarchical_name() +
                                           " is being used in concat operation with " +
                                           partner.get_hierarchical_name() +
                                           " but the input port has no default value and has not been connected.",
                                       UNCONNECTED_INPUT_CAUSE, nullptr);
        else if (!used)
            port.set_generate_constant_wire();
    } else if (port.is_range_port()) {
        port.set_range_port_used();
    } else {
        port.set_port_used();
    }
}

// Both generator and level are dereferenced, so callers come here only after finding a parent and
// a connection level.
void refuse_operand(NBL_GENERATOR *generator, NBL_PORT &port, NBL_PORT &partner, NBL_GENERATOR *level)
{
    generator->generator_error("Concat operation cannot be performed on port " + port.get_hierarchical_name() +
                                   " with " + partner.get_hierarchical_name() +
                                   ", as port cannot appear in the RHS at the level " +
                                   level->get_hierarchical_name(),
                               CONCAT_RHS_CAUSE, CONCAT_RHS_ACTION);
}

// The level of a comma operator on the left operand, or null after the
// outside-body report.
NBL_GENERATOR *concat_level(NBL_PORT &left, NBL_PORT &right)
{
    // The left operand must have a parent, which each caller checks first. A null result means the
    // error has been reported and the caller must not go on to check_rhs.
    NBL_GENERATOR *level = nbl_connection_level(left.get_parent());
    if (!level)
        left.get_parent()->generator_error("Concat operation between " + left.get_hierarchical_name() + " and " +
                                               right.get_hierarchical_name() + " is being done outside of rtl_body.",
                                           OUTSIDE_BODY_CAUSE, OUTSIDE_BODY_ACTION);
    return level;
}

// The comma operators return a reference to this heap object, so no caller receives a pointer to
// delete; it is handed to nbl_keep_orphan instead.
NBL_PORT_CONCAT *new_concat(NBL_GENERATOR *generator, NBL_PORT &a, NBL_PORT &b)
{
    NBL_PORT_CONCAT *concat = new NBL_PORT_CONCAT(generator, a, b);
    nbl_keep_orphan(concat);
    return concat;
}

}  // namespace

// ---------------------------------------------------------------------------
// The element sequence's storage

void NBL_SUBCONCAT_LIST::insert(iterator at, NBL_SUBCONCAT *element)
{
    // The index is taken before any reallocation, because swapping the storage invalidates the
    // iterator. Slots below m_first are spare room, so inserting at the front normally just steps
    // m_first back, while other positions shift the tail.
    size_t n = static_cast<size_t>(at - begin());
    if (n != 0 || m_first == 0) {
        if (n == 0) {
            // No room left before the first element: as much again as there
            // are elements is opened there.
            size_t count = size();
            // With 6 elements, 12 slots are made, the elements move to slots 6 to 11 and the new
            // one lands in slot 5. An empty list gets 4 spare slots and uses slot 3. Repeated
            // additions at the high end therefore rarely copy.
            size_t room = count < 4 ? 4 : count;
            std::vector<NBL_SUBCONCAT *> slots(room + count);
            std::copy(begin(), end(), slots.begin() + static_cast<long>(room));
            m_slots.swap(slots);
            m_first = room;
        } else {
            m_slots.insert(m_slots.begin() + static_cast<long>(m_first + n), element);
            return;
        }
    }
    m_slots[--m_first] = element;
}

// Only the pointer leaves the list; deleting the element is up to the caller. Removing the first
// element just advances m_first, so nothing is shifted.
void NBL_SUBCONCAT_LIST::erase(iterator at)
{
    size_t n = static_cast<size_t>(at - begin());
    if (n == 0 && !empty()) {
        ++m_first;
        if (empty())
            clear();
        return;
    }
    m_slots.erase(m_slots.begin() + static_cast<long>(m_first + n));
}

// ---------------------------------------------------------------------------
// Construction

NBL_PORT_CONCAT::NBL_PORT_CONCAT(NBL_GENERATOR *generator, NBL_PORT &a, NBL_PORT &b)
    : NBL_PORT(generator, get_wire_name_from_parent(generator, a.get_name(), b.get_name()), bits(&a) + bits(&b), 0),
      m_whole(true), m_need_index(false)
{
    // The left operand takes the high bits. With a of 4 bits and b of 2, a lies at 5..2 and b at
    // 1..0. Two adjoining ranges of one port become a single element over the joined range
    // instead.
    loop_gate(&a);
    loop_gate(&b);
    if (adjoining_ranges(&a, &b)) {
        NBL_PORT *joined = joined_range(a.get_parent(), &a, &b);
        m_elements.push_back(new NBL_SUBCONCAT(joined, bits(joined) - 1, 0));
    } else {
        // A width of 0 marks a scalar, which still occupies bit 0.
        int wb = b.get_width();
        m_elements.push_back(new NBL_SUBCONCAT(&a, bits(&a) + bits(&b) - 1, bits(&b)));
        m_elements.push_back(new NBL_SUBCONCAT(&b, wb == 0 ? 0 : wb - 1, 0));
    }
}

// Starts with a fixed width and no elements. Slices are then placed with add_at_index, and m_whole
// stays false until one slice is found to cover the full width.
NBL_PORT_CONCAT::NBL_PORT_CONCAT(NBL_GENERATOR *generator, int width)
    : NBL_PORT(generator, get_wire_name_from_parent(generator, "", ""), width, 0), m_whole(false),
      m_need_index(false)
{
}

NBL_PORT_CONCAT::NBL_PORT_CONCAT(const NBL_PORT_CONCAT &other)
    : NBL_PORT(other), m_whole(other.m_whole), m_need_index(other.m_need_index)
{
    // The copy owns elements of its own.
    for (NBL_SUBCONCAT *element : other.m_elements)
        m_elements.push_back(new NBL_SUBCONCAT(*element));
}

NBL_PORT_CONCAT::~NBL_PORT_CONCAT()
{
    // The elements belong to the concatenation, but the ports they refer to are not deleted here.
    for (NBL_SUBCONCAT *element : m_elements)
        delete element;
    m_elements.clear();
}

std::string NBL_PORT_CONCAT::get_hierarchical_name() const
{
    // A separator follows each element, the last included, so two ports read "CONCAT (a , b , )".
    std::string name = "CONCAT (";
    for (NBL_SUBCONCAT *element : m_elements)
        name += element->get_port()->get_hierarchical_name() + " , ";
    return name + ")";
}

void NBL_PORT_CONCAT::report_error(const std::string &text, const char *cause, NBL_PORT *other) const
{
    // A concatenation can lack a parent, in which case the other port's generator reports. If
    // neither exists the message is dropped.
    NBL_GENERATOR *generator = m_parent ? m_parent : (other ? other->get_parent() : nullptr);
    if (generator)
        generator->generator_error(text, cause, nullptr);
}

// ---------------------------------------------------------------------------
// The comma operators

NBL_PORT_CONCAT &NBL_PORT::operator,(NBL_PORT &b)
{
    // Every path must return a concatenation, so failed checks still build one, but without a
    // connection level and without marking the operands as used or as drivers. Ports with no
    // parent skip the checks altogether.
    if (!m_parent)
        return *new_concat(m_parent, *this, b);
    NBL_GENERATOR *level = concat_level(*this, b);
    if (!level)
        return *new_concat(m_parent, *this, b);
    // Both operands are checked before either is refused, so one expression can report both.
    bool a_ok = check_rhs(level);
    bool b_ok = b.check_rhs(level);
    if (!a_ok)
        refuse_operand(m_parent, *this, b, level);
    if (!b_ok)
        refuse_operand(m_parent, b, *this, level);
    if (!a_ok || !b_ok)
        return *new_concat(m_parent, *this, b);
    NBL_PORT_CONCAT *concat = new_concat(m_parent, *this, b);
    concat->set_connection_level(level);
    mark_operand(m_parent, *this, b);
    mark_operand(m_parent, b, *this);
    b.set_port_is_a_driver();
    set_port_is_a_driver();
    return *concat;
}

// Reached when the right side is already a concatenation, as in a, (b, c). It grows c in place at
// its high end and returns it; if a check fails, c comes back unchanged.
NBL_PORT_CONCAT &NBL_PORT::operator,(NBL_PORT_CONCAT &c)
{
    if (!m_parent)
        return c;
    NBL_GENERATOR *level = concat_level(*this, c);
    if (!level)
        return c;
    if (!check_rhs(level)) {
        refuse_operand(m_parent, *this, c, level);
        return c;
    }
    c.add_port_higher_end(this);
    mark_operand(m_parent, *this, c);
    set_port_is_a_driver();
    c.set_port_is_a_driver();
    return c;
}

// The integer becomes a constant port just wide enough for its value, and the port overload then
// does the concatenation. For example 5 takes 3 bits, while 0 leaves the width at 0, a scalar.
NBL_PORT_CONCAT &NBL_PORT::operator,(int value)
{
    int width = 0;
    if (value < 0)
        width = 32;  // every bit of the integer
    else
        while (width < 31 && (value >> width) != 0)
            ++width;
    NBL_PORT *holder = new NBL_PORT(m_parent, get_wire_name_from_parent(m_parent, m_name, ""), width, 0);
    nbl_keep_orphan(holder);
    *holder = value;
    return operator,(*holder);
}

// Since the comma operator groups from the left, a, b, c first builds a concatenation of a and b
// and then arrives here with c. The object is extended in place at its low end, and a refused
// operand leaves it as it was.
NBL_PORT_CONCAT &NBL_PORT_CONCAT::operator,(NBL_PORT &b)
{
    if (!m_parent)
        return *this;
    NBL_GENERATOR *level = concat_level(*this, b);
    if (!level)
        return *this;
    if (!b.check_rhs(level)) {
        refuse_operand(m_parent, b, *this, level);
        return *this;
    }
    add_port_lower_end(&b);
    mark_operand(m_parent, b, *this);
    b.set_port_is_a_driver();
    return *this;
}

NBL_PORT_CONCAT &NBL_PORT_CONCAT::operator,(NBL_PORT_CONCAT &y)
{
    // Copy the ports first: x and y may be the same concatenation.
    std::vector<NBL_PORT *> ports;
    for (NBL_SUBCONCAT *element : m_elements)
        ports.push_back(element->get_port());
    for (NBL_PORT *port : ports)
        y.add_port_lower_end(port);
    return y;
}

// ---------------------------------------------------------------------------
// The element sequence

void NBL_PORT_CONCAT::add_port_higher_end(NBL_PORT *p)
{
    // Existing elements keep their positions and the new port goes above them: adding 2 bits to a
    // width of 4 gives an element at 5..4 and a new width of 6.
    int before = m_width == 0 ? 1 : m_width;  // the bit count
    loop_gate(p);
    NBL_SUBCONCAT *first = m_elements.empty() ? nullptr : m_elements.front();
    if (first && adjoining_ranges(p, first->get_port())) {
        // When p continues the top element's range upwards, that element is widened instead, so
        // its low bound does not move.
        first->set_port(joined_range(p->get_parent(), p, first->get_port()));
        first->set_high(first->get_high() + bits(p));
    } else {
        m_elements.insert(m_elements.begin(), new NBL_SUBCONCAT(p, before + bits(p) - 1, before));
    }
    m_width = before + bits(p);
}

void NBL_PORT_CONCAT::add_port_lower_end(NBL_PORT *p)
{
    int n = bits(p);
    loop_gate(p);
    // Appending below moves everything up first. With elements at 5..2 and 1..0, a 3-bit port
    // shifts them to 8..5 and 4..3, takes 2..0 itself and makes the width 9.
    for (NBL_SUBCONCAT *element : m_elements) {
        element->set_high(element->get_high() + n);
        element->set_low(element->get_low() + n);
    }
    m_width = (m_width == 0 ? 1 : m_width) + n;
    NBL_SUBCONCAT *last = m_elements.empty() ? nullptr : m_elements.back();
    if (last && adjoining_ranges(last->get_port(), p)) {
        NBL_PORT *joined = joined_range(last->get_port()->get_parent(), last->get_port(), p);
        last->set_port(joined);
        // The last element already had its low end at n after the shift, so the joined range now
        // reaches down to bit 0.
        last->set_high(bits(joined) - 1);
        last->set_low(0);
    } else {
        m_elements.push_back(new NBL_SUBCONCAT(p, n - 1, 0));
    }
}

// Places p at bits high..low, keeping the elements ordered from the highest bits down without
// overlap, though gaps may remain. That order lets the scan stop at the first element below the
// slice. The caller must pass high no smaller than low; target only affects how an overlap is
// reported.
void NBL_PORT_CONCAT::add_at_index(NBL_PORT *p, int high, int low, NBL_PORT *target)
{
    loop_gate(p);
    if (m_elements.empty()) {
        m_elements.push_back(new NBL_SUBCONCAT(p, high, low));
    } else {
        bool placed = false;
        for (size_t i = 0; i < m_elements.size(); ++i) {
            NBL_SUBCONCAT *e = m_elements[i];
            // The second test catches an element whose lowest bit is the slice's highest, which
            // the strict comparison misses: 3..3 against 3..3 overlaps only through it. On overlap
            // nothing is added.
            if ((e->get_low() < high && e->get_high() >= low) || e->get_low() == high) {
                if (target)
                    report_error("The source port " + target->get_hierarchical_name() +
                                     " already has one or more bits in the range " + num(high) + " to " + num(low) +
                                     " assigned.",
                                 "The port range was already assigned a value. The new value can not be reassigned.",
                                 target);
                else
                    report_error("The concat port " + get_hierarchical_name() +
                                     " already has one or more bits in the range " + num(high) + " to " + num(low) +
                                     " assigned.",
                                 "The port range was already assigned a value. The new value can not be reassigned.",
                                 nullptr);
                return;
            }
            if (e->get_low() > high)
                continue;
            // e lies wholly below the slice, which goes directly above it.
            NBL_SUBCONCAT *above = i > 0 ? m_elements[i - 1] : nullptr;
            // Being neighbours in the concatenation is not enough for a merge; the ranges must
            // also be consecutive in their common port. Both conditions are tested for each merge
            // in this method.
            if (low == e->get_high() + 1 && adjoining_ranges(p, e->get_port())) {
                e->set_port(joined_range(p->get_parent(), p, e->get_port()));
                e->set_high(high);
                // The slice may have closed the gap between two elements. With port bits 7..6 and
                // 3..2 at the same positions, adding 5..4 first gives 5..2 and then, joined with
                // the one above, 7..2.
                if (above && above->get_low() == e->get_high() + 1 &&
                    adjoining_ranges(above->get_port(), e->get_port())) {
                    above->set_port(joined_range(e->get_port()->get_parent(), above->get_port(), e->get_port()));
                    above->set_low(e->get_low());
                    // The element above has taken over these bits, so e is deleted and its slot
                    // removed to avoid a dangling pointer.
                    delete e;
                    m_elements.erase(m_elements.begin() + static_cast<long>(i));
                }
            } else if (above && above->get_low() == high + 1 && adjoining_ranges(above->get_port(), p)) {
                above->set_port(joined_range(p->get_parent(), above->get_port(), p));
                above->set_low(low);
            } else {
                m_elements.insert(m_elements.begin() + static_cast<long>(i), new NBL_SUBCONCAT(p, high, low));
            }
            placed = true;
            // The sequence may have been resized above, and the slice has its place, so the scan
            // must end here.
            break;
        }
        // Each existing element lies above the slice, so it belongs at the end, merged with the
        // last element where possible.
        if (!placed) {
            NBL_SUBCONCAT *last = m_elements.back();
            if (last->get_low() == high + 1 && adjoining_ranges(last->get_port(), p)) {
                last->set_port(joined_range(p->get_parent(), last->get_port(), p));
                last->set_low(low);
            } else {
                m_elements.push_back(new NBL_SUBCONCAT(p, high, low));
            }
        }
    }
    // One port filling all bits makes the concatenation whole, and get_elements_width then returns
    // m_width directly. Width 1 is excluded, so such a case still goes through the closer look
    // there.
    if (high - low + 1 == m_width && low == 0 && p->get_width() == m_width && m_width != 1)
        m_whole = true;
}

void NBL_PORT_CONCAT::adjust_range_elements()
{
    std::vector<NBL_SUBCONCAT *> rebuilt;
    NBL_SUBCONCAT *previous = nullptr;
    bool merged = false;
    for (NBL_SUBCONCAT *current : m_elements) {
        if (previous && adjoining_ranges(previous->get_port(), current->get_port())) {
            NBL_PORT *joined =
                joined_range(previous->get_port()->get_parent(), previous->get_port(), current->get_port());
            rebuilt.push_back(new NBL_SUBCONCAT(joined, previous->get_high(), current->get_low()));
            merged = true;
            previous = nullptr;  // consumed: no further merge in this pass
            continue;
        }
        if (previous)
            rebuilt.push_back(new NBL_SUBCONCAT(*previous));
        previous = current;
    }
    if (previous)
        rebuilt.push_back(new NBL_SUBCONCAT(*previous));
    // With no merge the copies are discarded and the original elements survive, so pointers
    // obtained from get_concat_element remain valid. After a merge all of them are deleted.
    if (!merged) {
        for (NBL_SUBCONCAT *element : rebuilt)
            delete element;
        return;
    }
    for (NBL_SUBCONCAT *element : m_elements)
        delete element;
    m_elements.assign(std::move(rebuilt));
}

// Takes ownership of element whatever the outcome, so the caller must not delete it. Neither
// m_width nor the neighbours' positions are adjusted; the replacement has to fit the same bits.
void NBL_PORT_CONCAT::replace_concat_element(int n, NBL_SUBCONCAT *element)
{
    if (n < 0 || n >= get_num_concat_elements()) {
        delete element;  // owned from now on, and not kept
        return;
    }
    // Putting an element back in its own place must not delete it.
    if (m_elements[static_cast<size_t>(n)] != element)
        delete m_elements[static_cast<size_t>(n)];
    m_elements[static_cast<size_t>(n)] = element;
}

// Index 0 is the element with the highest bits. The pointer stays owned by the concatenation, and
// an index out of range gives null.
NBL_SUBCONCAT *NBL_PORT_CONCAT::get_concat_element(int n) const
{
    if (n < 0 || n >= get_num_concat_elements())
        return nullptr;
    return m_elements[static_cast<size_t>(n)];
}

bool NBL_PORT_CONCAT::element_is_range_port(int n) const
{
    NBL_SUBCONCAT *element = get_concat_element(n);
    return element && element->get_port()->is_range_port();
}

// Applies the same overlap test as add_at_index, but takes low before high. With an element at
// 3..0, bits 4 to 7 are free while 3 to 7 are not.
bool NBL_PORT_CONCAT::has_bits_assigned(int low, int high)
{
    for (NBL_SUBCONCAT *e : m_elements)
        if ((e->get_low() < high && e->get_high() >= low) || e->get_low() == high)
            return true;
    return false;
}

int NBL_PORT_CONCAT::get_elements_width()
{
    // Only a single element that is not marked whole needs a closer look; an empty or longer
    // sequence uses the declared width.
    if (m_elements.size() != 1 || m_whole)
        return m_width;
    NBL_PORT *port = m_elements.front()->get_port();
    NBL_PORT_OUTPUT_RANGE *range = range_of(port);
    // This getter also has a side effect: a one-bit range cut from a vector or from another range
    // sets m_need_index, and nothing here clears it again.
    if (range && range->get_width() == 1 && range->get_range_driver() &&
        (range->get_range_driver()->get_width() >= 1 || range->get_range_driver()->is_range_port()))
        m_need_index = true;
    NBL_GENERATOR *generator = port->get_parent();
    if (generator && generator->get_array_width() > 0)
        return port->get_width();
    return port->get_original_width();
}

// ---------------------------------------------------------------------------
// Comparison across hierarchy levels

bool NBL_PORT::composite_equal_parts(NBL_PORT *a, NBL_PORT *b, std::vector<std::pair<NBL_PORT *, NBL_PORT *>> &pending)
{
    // Compares only the outer shape of two ports of the same composite kind and queues their parts
    // for the caller to test. Two different kinds are never equal.
    if (a->is_concat_port() && b->is_concat_port()) {
        NBL_PORT_CONCAT *ca = static_cast<NBL_PORT_CONCAT *>(a);
        NBL_PORT_CONCAT *cb = static_cast<NBL_PORT_CONCAT *>(b);
        if (ca->get_num_concat_elements() != cb->get_num_concat_elements())
            return false;
        // The caller takes pairs from the back, so queueing in reverse has the highest element
        // compared first. The logic operands below are queued second before first for the same
        // reason.
        for (int i = ca->get_num_concat_elements() - 1; i >= 0; --i)
            pending.emplace_back(ca->get_concat_element(i)->get_port(), cb->get_concat_element(i)->get_port());
        return true;
    }
    if (a->is_range_port() && b->is_range_port()) {
        NBL_PORT_OUTPUT_RANGE *ra = static_cast<NBL_PORT_OUTPUT_RANGE *>(a);
        NBL_PORT_OUTPUT_RANGE *rb = static_cast<NBL_PORT_OUTPUT_RANGE *>(b);
        if (ra->get_high_index() != rb->get_high_index() || ra->get_low_index() != rb->get_low_index())
            return false;
        pending.emplace_back(ra->get_range_driver(), rb->get_range_driver());
        return true;
    }
    if (a->is_logic() && b->is_logic()) {
        NBL_PORT_LOGIC *la = static_cast<NBL_PORT_LOGIC *>(a);
        NBL_PORT_LOGIC *lb = static_cast<NBL_PORT_LOGIC *>(b);
        if (la->get_operation() != lb->get_operation())
            return false;
        pending.emplace_back(la->get_second_operand(), lb->get_second_operand());
        pending.emplace_back(la->get_first_operand(), lb->get_first_operand());
        return true;
    }
    return false;
}

bool NBL_PORT::composite_equality_across_hierarchies(NBL_PORT *a, NBL_PORT *b)
{
    // Pending pairs form an explicit stack, and the first unequal one ends the comparison. Two
    // empty concatenations queue nothing and count as equal.
    std::vector<std::pair<NBL_PORT *, NBL_PORT *>> pending;
    if (!composite_equal_parts(a, b, pending))
        return false;
    while (!pending.empty()) {
        auto pair = pending.back();
        pending.pop_back();
        if (!check_port_equality_across_hierarchies(pair.first, pair.second))
            return false;
    }
    return true;
}

bool NBL_PORT::composite_equivalence_across_hierarchies(NBL_PORT *a, NBL_PORT *b)
{
    // Narrower than the equality test above: only two ranges can be equivalent, when their bounds
    // match and their base ports are equivalent. Concatenations and logic give false.
    if (a->is_range_port() && b->is_range_port()) {
        NBL_PORT_OUTPUT_RANGE *ra = static_cast<NBL_PORT_OUTPUT_RANGE *>(a);
        NBL_PORT_OUTPUT_RANGE *rb = static_cast<NBL_PORT_OUTPUT_RANGE *>(b);
        return check_port_equivalence_across_hierarchies(ra->get_range_driver(), rb->get_range_driver()) &&
               ra->get_high_index() == rb->get_high_index() && ra->get_low_index() == rb->get_low_index();
    }
    return false;
}

// ---------------------------------------------------------------------------
// Text

void NBL_PORT_CONCAT::compress_runs()
{
    // Folds neighbouring elements with the same port, or with constants whose text matches
    // regardless of case, into one wider element. A one-bit port at bits 3, 2, 1 and 0 becomes one
    // element at 3..0, from which dump_port_description derives the repeat count.
    if (m_elements.size() < 2)
        return;
    std::vector<NBL_SUBCONCAT *> kept_elements;
    NBL_SUBCONCAT *kept = m_elements.front();
    bool absorbed = false;
    for (size_t i = 1; i < m_elements.size(); ++i) {
        NBL_SUBCONCAT *e = m_elements[i];
        NBL_PORT *kp = kept->get_port();
        NBL_PORT *ep = e->get_port();
        bool same = kp == ep || (kp->is_driven_by_constant() && ep->is_driven_by_constant() &&
                                 nbl_equal_nocase(kp->constant_driving_value(), ep->constant_driving_value()));
        if (kept->get_low() == e->get_high() + 1 && same) {
            kept->set_low(e->get_low());
            delete e;
            absorbed = true;
            continue;
        }
        kept_elements.push_back(kept);
        kept = e;
    }
    kept_elements.push_back(kept);
    // Absorbed elements are already deleted, so the old list must be replaced here. If nothing was
    // absorbed, the list is still valid and the local one is dropped.
    if (absorbed)
        m_elements.assign(std::move(kept_elements));
}

void NBL_PORT_CONCAT::dump_port_description(std::ostream &out, NBL_GENERATOR *writer, bool indexed,
                                            NBL_PORT *driven)
{
    // Elements are written from the highest bits down, and gaps between them are filled from the
    // driven port's default. For Verilog this call also changes the object, because compress_runs
    // rewrites the element sequence first.
    const bool verilog = m_language == 1;
    const bool vhdl = m_language == 2;
    const char *separator = verilog ? ", " : (vhdl ? " & " : ", ");
    out << (verilog ? "{" : "( ");
    if (verilog)
        compress_runs();

    bool written = false;
    std::vector<NBL_SUBCONCAT *> group;  // MHDL run of array slices
    auto flush_group = [&]() {
        if (group.empty())
            return;
        if (written)
            out << ", ";
        NBL_PORT *first = group.front()->get_port();
        // Several slices share one reference such as "inst[3..1].q". The first port is written
        // with its own generator as writer, so it adds no instance prefix of its own. The array
        // parent is non-null here because a slice joins a group only if it has one.
        if (group.size() > 1) {
            NBL_GENERATOR *g = first->get_parent();
            out << g->get_array_parent()->get_instance_name() << "[" << g->get_slice_index() << ".."
                << group.back()->get_port()->get_parent()->get_slice_index() << "].";
            first->dump_port_description(out, g, indexed, nullptr);
        } else {
            first->dump_port_description(out, writer, indexed, nullptr);
        }
        written = true;
        group.clear();
    };
    // Bits from..to that no element drives.
    auto gap = [&](int from, int to) {
        // An empty span, where from lies below to, needs no filler.
        if (from < to)
            return;
        int g = from - to + 1;
        int default_value = -1;
        std::string text;
        // Only an input or a wire supplies a default for unassigned bits; with anything else, or
        // no driven port, the value stays -1 and the gap is reported.
        if (driven && driven->is_input()) {
            default_value = driven->get_default_value();
            text = static_cast<NBL_PORT_INPUT *>(driven)->get_default_value_as_string(g);
        } else if (driven && driven->is_wire()) {
            default_value = driven->get_default_value();
            text = static_cast<NBL_WIRE *>(driven)->get_default_value_as_string(g);
        }
        if (default_value == -1) {
            std::string subject = driven ? "Port object " + driven->get_hierarchical_name()
                                         : "Concat object " + get_hierarchical_name();
            report_error(subject + " has bits in the range " + num(from) + " to " + num(to) + " unassigned.",
                         "The port has been partially assigned. Some bits of the port are not assigned with a "
                         "driver.",
                         driven);
            return;
        }
        // Held-back slices lie above the gap, so they must be written before its filler to keep
        // the bit order.
        flush_group();
        if (written)
            out << separator;
        if (vhdl)
            out << "\"" << text << "\"";
        else if (verilog)
            out << "{" << g << "{1'b" << default_value << "}}";
        else
            out << text;
        written = true;
    };

    // Holds the lowest bit handled so far, starting one above the top. With a width of 8 and a
    // first element at 5..0, bits 7 to 6 are a gap.
    int next = get_bus_width();
    const size_t count = m_elements.size();
    for (NBL_SUBCONCAT *e : m_elements) {
        NBL_PORT *port = e->get_port();
        if (e->get_high() != next - 1)
            gap(next - 1, e->get_high() + 1);
        if (verilog || vhdl) {
            bool before = written;
            if (written)
                out << separator;
            // After compress_runs an element can span several copies of its port: 4 bits over a
            // one-bit port gives 4. VHDL gets 0 and so writes each element separately.
            int k = verilog ? (e->get_high() - e->get_low() + 1) / bits(port) : 0;
            if (k > 1) {
                // A repeat standing alone uses the outer braces, as in "{4{a}}"; after or among
                // other items it needs a pair of its own, as in "{b, {4{a}}}".
                bool wrap = count > 1 || before;
                if (wrap)
                    out << "{";
                out << k << "{";
                port->dump_port_description(out, writer, indexed, nullptr);
                out << "}";
                if (wrap)
                    out << "}";
            } else {
                port->dump_port_description(out, writer, indexed, nullptr);
            }
            written = true;
        } else {
            NBL_GENERATOR *g = port->get_parent();
            // Only array slices that use the standard output and are not constants can be folded
            // into an index span.
            bool groupable = g && g->get_slice_index() != -1 && !g->uses_custom_mhdl_output() &&
                             !port->is_driven_by_constant();
            if (groupable) {
                bool joins = false;
                if (!group.empty()) {
                    NBL_PORT *first = group.front()->get_port();
                    NBL_GENERATOR *last = group.back()->get_port()->get_parent();
                    // The index is compared with the last slice in the group, as slices must
                    // descend by one, such as 3, 2, 1. Array and port are compared with the first,
                    // which stands for the whole group when it is written.
                    joins = g->get_slice_index() == last->get_slice_index() - 1 &&
                            g->get_array_parent() == first->get_parent()->get_array_parent() &&
                            g->get_array_parent() && check_port_equivalence_across_hierarchies(port, first);
                }
                if (!joins)
                    flush_group();
                group.push_back(e);
            } else {
                flush_group();
                if (written)
                    out << ", ";
                port->dump_port_description(out, writer, indexed, nullptr);
                written = true;
            }
        }
        next = e->get_low();
    }
    // The last group is still held back at this point and has to come out before the closing
    // parenthesis.
    flush_group();
    // Bits below the last element are a gap as well; with no elements at all this covers the full
    // width.
    if (next > 0)
        gap(next - 1, 0);
    out << (verilog ? "}" : ")");
}
