// Bit ranges: selection, assignment to the selected bits and their text.
#include "nbl_range.h"

#include <memory>
#include <vector>

#include "nbl_generator.h"
#include "tzl_util.h"

namespace {

const char *const RANGE_HETEROGENEOUS_CAUSE =
    "Ports of heterogeneous arrays (arrays with different parameters assigned to different "
    "slices) cannot be assigned on the parent array object. If such arrays have different widths "
    "on the different slices, they can be assigned only on the individual slices.";
const char *const RANGE_SINK_CAUSE =
    "An attempt was made to use a source port as a sink. Input ports of subdesigns and output "
    "ports of self and their ranges can only be used on the LHS of a port assignment. Concatenated "
    "or logic objects cannot be used on the LHS of a port assignment.";
const char *const RANGE_OUTSIDE_BODY_CAUSE =
    "An attempt has been made to make port connections outside of the rtl_body.";
const char *const RANGE_OUTSIDE_BODY_ACTION = "Make port connections inside rtl_body only.";
const char *const RANGE_UNCONNECTED_INPUT_CAUSE =
    "An attempt was made to use an unconnected input port. The input port should either be "
    "connected or should have a default value.";
const char *const ILLEGAL_VALUE_CAUSE =
    "An illegal value exists for a constant wire or bus.  The value must be: 0 to 2^width - 1.";
const char *const ILLEGAL_ARRAY_RANGE_CAUSE =
    "The range object has illegal indices for the array object. When a range operation is being "
    "performed on a port of an array object, the range indices should not start in the middle of one "
    "slice's port and end at the middle of another slice's port, that is, the range indices should be "
    "a multiple of the port width of a slice. Range operations cannot be performed on ports of "
    "heterogeneous arrays.";

std::string num_range(int value) { return tzl_int_to_string(value); }

std::string level_name_range(NBL_GENERATOR *level)
{
    return level ? level->get_hierarchical_name() : std::string();
}

// The name a range's own name is made from, read in place.
const std::string &range_parent_name(NBL_PORT *parent)
{
    // The function returns a reference, so the text for a missing parent needs static storage; a
    // local or temporary string would be gone before the constructor reads it.
    static const std::string none;
    return parent ? parent->get_name() : none;
}

NBL_PORT_OUTPUT_RANGE *as_range(NBL_ELEMENT *element)
{
    // A lookup may find nothing or an element of another kind. Both come back as null here, so
    // callers treat either one as a miss.
    return dynamic_cast<NBL_PORT_OUTPUT_RANGE *>(element);
}

NBL_PORT_OUTPUT_RANGE *new_range(NBL_GENERATOR *generator, NBL_PORT *parent, int high, int low,
                                 std::string key = std::string())
{
    NBL_PORT_OUTPUT_RANGE *range = new NBL_PORT_OUTPUT_RANGE(generator, parent, high, low, std::move(key));
    nbl_keep_orphan(range);
    return range;
}

}  // namespace

// A generator in its own rtl_body is itself the level. Otherwise the level is whatever body its
// parent is working in, because an instance is wired up from there. Null means that no generator
// was given or that it has no parent to ask.
NBL_GENERATOR *nbl_connection_level(NBL_GENERATOR *generator)
{
    if (!generator)
        return nullptr;
    if (generator->is_in_rtl_body())
        return generator;
    return generator->get_parent() ? generator->get_parent()->current_connection_level() : nullptr;
}

void nbl_keep_orphan(NBL_ELEMENT *element)
{
    // Elements without a parent have no generator that could own them, so this list does and
    // deletes them at program exit. An element must be handed over once at most, since a second
    // entry would delete it twice. Elements with a parent are left alone.
    static std::vector<std::unique_ptr<NBL_ELEMENT>> orphans;
    if (element && !element->get_parent())
        orphans.emplace_back(element);
}

// ---------------------------------------------------------------------------
// Construction and keys

NBL_PORT_OUTPUT_RANGE::NBL_PORT_OUTPUT_RANGE(NBL_GENERATOR *generator, NBL_PORT *parent, int high,
                                             int low)
    : NBL_PORT_OUTPUT_RANGE(generator, parent, high, low, std::string())
{
}

// Bits 7..4 give a width of 4. A caller that has already built the key passes it in; an empty key
// means that it is worked out here. A passed key must be the one range_key gives for the same four
// arguments, or later lookups will miss this range.
NBL_PORT_OUTPUT_RANGE::NBL_PORT_OUTPUT_RANGE(NBL_GENERATOR *generator, NBL_PORT *parent, int high, int low,
                                             std::string key)
    : NBL_PORT(generator, get_wire_name_from_parent(generator, range_parent_name(parent), "range"),
               high - low + 1, 0),
      m_range_parent(parent), m_high(high), m_low(low), m_range_key(std::move(key))
{
    // A range without a parent is filed under its own (unique) name.
    if (m_range_key.empty())
        m_range_key =
            parent ? range_key(parent, generator, high, low) : generate_key_base("NULL;" + m_name, high, low);
    // Reversed indices are reported, but the object still exists afterwards, with a width of zero
    // or less. Code that uses a range's width has to cope with that. Without a generator there is
    // nobody to report to.
    if (high < low && generator)
        generator->generator_error("Range operation on port " +
                                       (parent ? parent->get_hierarchical_name() : std::string()) +
                                       " has illegal range indices, high index is " + num_range(high) +
                                       " but low index is " + num_range(low),
                                   "The higher index of the port is less than the lower index.", nullptr);
}

NBL_PORT_OUTPUT_RANGE::NBL_PORT_OUTPUT_RANGE(const NBL_PORT_OUTPUT_RANGE &other)
    : NBL_PORT(other), m_range_parent(other.m_range_parent), m_high(other.m_high), m_low(other.m_low),
      m_range_key(other.m_range_key.empty() ? other.get_key() : other.m_range_key)
{
}

NBL_PORT_OUTPUT_RANGE::~NBL_PORT_OUTPUT_RANGE() {}

// Bits 7..4 of base B give RNG;B;7;4 before nbl_key_finish. The field order has to stay in step
// with range_key, which writes the same form by hand.
std::string NBL_PORT_OUTPUT_RANGE::generate_key_base(const std::string &base, int high, int low)
{
    std::string key;
    key.reserve(30 + base.size());
    key.append("RNG;").append(base).append(1, ';').append(num_range(high)).append(1, ';').append(num_range(low));
    return nbl_key_finish(std::move(key));
}

std::string NBL_PORT_OUTPUT_RANGE::range_key(NBL_PORT *parent, NBL_GENERATOR *generator, int high, int low)
{
    // generate_key_base of port;owner;level, built in one buffer.
    std::string scratch;
    // The name port is a reference that may lead into scratch, so scratch has to stay alive and
    // unchanged until the key has been put together.
    const std::string &port = parent->key_in_place(scratch);
    NBL_GENERATOR *owner = parent->get_parent();
    // The level is part of the key, so the same bits of one port selected at two connection levels
    // become two range objects. Each can then hold the connection level of its own use.
    NBL_GENERATOR *level = nbl_connection_level(generator);
    std::string key;
    key.reserve(64 + port.size() + (owner ? owner->get_name().size() + owner->get_instance_name().size() : 0) +
                (level ? level->get_name().size() + level->get_instance_name().size() : 0));
    key.append("RNG;").append(port).append(1, ';');
    // A missing owner leaves its field empty but keeps the separators, whereas a missing level is
    // spelt NULL, so the fields stay in their places.
    if (owner)
        owner->append_generated_key(key);
    key.append(1, ';');
    // The connection level's key, or NULL without one.
    if (level)
        level->append_generated_key(key);
    else
        key.append("NULL");
    key.append(1, ';').append(num_range(high)).append(1, ';').append(num_range(low));
    return nbl_key_finish(std::move(key));
}

// As with gates: once filed, the range reads its key from the registry.
std::string NBL_PORT_OUTPUT_RANGE::generate_key() { return own_key_until_filed(m_range_key); }

// Unlike NBL_PORT::range, this counts no reader on the parent, whether the range is found or new.
// The caller has to call set_port_is_a_driver itself, or pruning may take the parent for unread.
// Without a generator or a parent there is no lookup, and each call makes a new range.
NBL_PORT_OUTPUT_RANGE *NBL_PORT_OUTPUT_RANGE::find_or_create(NBL_GENERATOR *generator, NBL_PORT *parent,
                                                             int high, int low)
{
    if (generator && parent) {
        NBL_PORT_OUTPUT_RANGE *found =
            as_range(generator->find_port_object(range_key(parent, generator, high, low)));
        if (found)
            return found;
    }
    return new_range(generator, parent, high, low);
}

std::string NBL_PORT_OUTPUT_RANGE::get_hierarchical_name() const
{
    return (m_range_parent ? m_range_parent->get_hierarchical_name() : std::string()) + "|range--" + m_name;
}

// Turns indices relative to this range into bits of the port at the end of the chain. This range's
// own low index is not in offset, so callers add m_high and m_low. For bits 5..4 of a range 15..8,
// offset is 8 and the bits are 13..12.
NBL_PORT *NBL_PORT_OUTPUT_RANGE::base_port(int &offset) const
{
    offset = 0;
    NBL_PORT *port = m_range_parent;
    // A range of a range drives the bits of the port under the whole chain.
    for (int depth = 0; port && port->is_range_port(); ++depth) {
        NBL_PORT_OUTPUT_RANGE *range = static_cast<NBL_PORT_OUTPUT_RANGE *>(port);
        // The limit ends the walk if ranges should ever form a loop. The caller then gets null and
        // must not use offset, which holds a partial sum.
        if (depth > 10000)
            return nullptr;
        offset += range->m_low;
        port = range->m_range_parent;
    }
    return port;
}

// ---------------------------------------------------------------------------
// Selection

NBL_PORT_OUTPUT_RANGE &NBL_PORT::operator[](int index) { return range(index, index); }

bool NBL_PORT::check_range_for_arrays(int high, int low)
{
    // Inside its own body an array is one slice.
    if (!m_parent || m_parent->get_array_width() <= 0 || m_parent->is_in_rtl_body())
        return true;
    if (m_parent->is_heterogeneous_array() && m_heterogeneous) {
        m_parent->generator_error("Heterogeneous port " + get_hierarchical_name() +
                                      " is being assigned on the array parent object.",
                                  RANGE_HETEROGENEOUS_CAUSE, nullptr);
        return false;
    }
    int w = m_original_width;
    if (w > 0 && !is_range_port())
        return low % w == 0 && (high + 1) % w == 0;
    return true;
}

NBL_PORT_OUTPUT_RANGE &NBL_PORT::range(int high, int low)
{
    // On a two-dimensional port the indices count rows. With rows of 8 bits, row 1 alone becomes
    // bits 15..8. This must come before the key and the bounds check, both of which work in bits.
    if (m_2d_width > 0) {
        high = (high + 1) * m_2d_width - 1;
        low = low * m_2d_width;
    }
    NBL_GENERATOR *level = compute_connection_level();
    // The key a range of this port made here is filed under.
    std::string key;
    if (m_parent) {
        key = NBL_PORT_OUTPUT_RANGE::range_key(this, m_parent, high, low);
        NBL_PORT_OUTPUT_RANGE *found = as_range(m_parent->find_port_object(key));
        if (found) {
            // Handing out a filed range again is one more read of the port, so a reader is counted
            // just as for a new range. Otherwise the count would fall short when readers are later
            // removed one by one.
            if (found->get_range_driver())
                found->get_range_driver()->set_port_is_a_driver();
            return *found;
        }
    }
    if (is_output() &&
        (get_width() == 0 || (m_parent && m_parent->get_array_width() == 1 && m_original_width == 0)))
        set_vhdl_array_wire();

    int bw = get_bus_width();
    // The method returns a reference, so even a selection out of bounds has to yield an object.
    // The range is made and counted first, then the error is reported. A port of 8 bits accepts
    // indices from 7 down to 0.
    if (high > bw - 1 || low < 0) {
        NBL_PORT_OUTPUT_RANGE *range = new_range(m_parent, this, high, low);
        set_port_is_a_driver();
        if (m_parent)
            m_parent->generator_error("Port " + get_hierarchical_name() + " is of width " + num_range(bw) +
                                          " but the range indices are (" + num_range(high) + ", " + num_range(low) + ")",
                                      "The range indices are illegal, either the higher index is more than "
                                      "the width of the port or the lower index is less than 0.",
                                      nullptr);
        return *range;
    }

    // The order of the tests matters: gates and concatenations drop out before
    // check_range_for_arrays, which can report an error. The key can be moved in because it was
    // built from these same arguments; the paths below select from a wire and must not use it.
    if (!is_logic() && !is_concat_port() && check_range_for_arrays(high, low)) {
        NBL_PORT_OUTPUT_RANGE *range = new_range(m_parent, this, high, low, std::move(key));
        set_port_is_a_driver();
        if (!is_input())
            set_port_used();
        return *range;
    }

    // Gates, concatenations and selections across array slices are carried
    // by a wire whose bits are selected instead.
    if (check_rhs(level)) {
        // The wire takes this port's full width, so the indices stay valid on it. It belongs to
        // the level where the port is connected if that is known, else to the current level, else
        // to the port's own generator. Readers are counted on both links, this port feeding the
        // wire and the wire feeding the range.
        NBL_GENERATOR *owner = m_connection_level ? m_connection_level : (level ? level : m_parent);
        NBL_WIRE *wire = new NBL_WIRE(owner, get_wire_name_from_parent(m_parent, "", ""), get_width(), 0);
        nbl_keep_orphan(wire);
        *wire = *this;
        set_port_is_a_driver();
        wire->set_port_is_a_driver();
        NBL_PORT_OUTPUT_RANGE *range = new_range(m_parent, wire, high, low);
        if (!is_input())
            set_port_used();
        return *range;
    }
    if (is_input()) {
        // An unconnected input that cannot be read here gets a wire as its driver, and the bits
        // are taken from that wire. The input's default value moves along (-1 stands for none), so
        // that the wire still has a value if nothing ever drives it.
        if (!m_driver) {
            NBL_GENERATOR *owner = m_connection_level ? m_connection_level : level;
            NBL_WIRE *wire = new NBL_WIRE(owner, get_wire_name_from_parent(m_parent, "", ""), get_width(), 0);
            nbl_keep_orphan(wire);
            if (get_default_value() != -1)
                wire->set_default_port_value(get_default_value());
            *this = *wire;
            set_port_is_a_driver();
            wire->set_port_is_a_driver();
            return *NBL_PORT_OUTPUT_RANGE::find_or_create(m_parent, wire, high, low);
        }
        // An input already driven by an automatic wire needs no second one: the bits of that wire
        // are selected. An input with a different driver falls through to the error below.
        if (m_driver->is_wire() && NBL_GENERATOR::is_auto_generated_wire_name(m_driver->get_name())) {
            m_driver->set_port_is_a_driver();
            return *NBL_PORT_OUTPUT_RANGE::find_or_create(m_parent, m_driver, high, low);
        }
    }
    // Nothing can carry the selection: report it and hand back a range
    // without a parent, which drives and writes nothing.
    if (m_parent)
        m_parent->generator_error("Range operation is being performed on " + get_hierarchical_name() +
                                      " but the range operation is illegal, as either the indices are illegal "
                                      "or the parent of the port is a heterogeneous array.",
                                  ILLEGAL_ARRAY_RANGE_CAUSE, nullptr);
    return *new_range(m_parent, nullptr, high, low);
}

// ---------------------------------------------------------------------------
// Source checks and marks

bool NBL_PORT_OUTPUT_RANGE::check_range_driver_validity(NBL_GENERATOR *level)
{
    NBL_PORT *p = m_range_parent;
    if (!p)
        return true;
    // As a source, an input can be read inside its own generator and an output outside it. A range
    // of a range passes the question down to its parent, and other kinds of port are accepted at
    // every level.
    if (p->is_input())
        return p->get_parent() == level;
    if (p->is_output())
        return p->get_parent() != level;
    if (p->is_range_port())
        return p->check_range_driver_validity(level);
    return true;
}

void NBL_PORT_OUTPUT_RANGE::set_range_port_used()
{
    NBL_PORT *p = m_range_parent;
    if (!p)
        return;
    if (p->is_input()) {
        // An input that is already used needs nothing more. An unused one falls back on its
        // default through a constant wire, and without a default there is no value to read, which
        // is an error. For a nested range the call repeats on the parent until it reaches a port
        // that is not a range.
        bool used = p->is_used();
        if (p->get_default_value() == -1 && !used) {
            if (m_parent)
                m_parent->generator_error("Range object " + get_hierarchical_name() + " of input port " +
                                              p->get_hierarchical_name() +
                                              " is being used, but the input port is not connected and has "
                                              "no default.",
                                          RANGE_UNCONNECTED_INPUT_CAUSE, nullptr);
        } else if (!used) {
            p->set_generate_constant_wire();
        }
    } else if (p->is_range_port()) {
        p->set_range_port_used();
    } else {
        p->set_port_used();
    }
}

// ---------------------------------------------------------------------------
// Assignment to the selected bits

NBL_PORT &NBL_PORT_OUTPUT_RANGE::operator=(const NBL_PORT_OUTPUT_RANGE &source)
{
    // Assigning one range to another means connecting hardware, not copying the object. Without
    // this overload the language's own copy assignment would be chosen or deleted, and the
    // connection would not be made. The cast to NBL_PORT selects the overload below.
    return operator=(static_cast<NBL_PORT &>(const_cast<NBL_PORT_OUTPUT_RANGE &>(source)));
}

NBL_PORT &NBL_PORT_OUTPUT_RANGE::operator=(NBL_PORT &y)
{
    NBL_GENERATOR *level = compute_connection_level();
    m_connection_level = level;
    // The names are spelt out only for a report.
    auto rn = [this] { return get_hierarchical_name(); };
    auto yn = [&y] { return y.get_hierarchical_name(); };
    NBL_PORT *p = m_range_parent;
    if (!level) {
        if (m_parent)
            m_parent->generator_error("Range object " + rn() + " is being assigned " + yn() + " outside of rtl_body.",
                                      RANGE_OUTSIDE_BODY_CAUSE, RANGE_OUTSIDE_BODY_ACTION);
    } else {
        int br = get_bus_width();
        int by = y.get_bus_width();
        // Unequal widths are accepted where is_divisible agrees, as when 8 bits are fed from a
        // port of 4. Other mismatches are reported, yet the method goes on and still tries to
        // connect.
        if (br != by && !is_divisible(by))
            m_parent->generator_error(
                "Range object " + rn() + " of width  " + num_range(br) + " is being assigned the port " + yn() +
                    " of width " + num_range(by) + " which is illegal, as port widths dont match nor are multiples.",
                "The port widths are mismatched in the mentioned assignment. The port widths of the "
                "connected ports should match or the LHS port width should be a multiple of the RHS port "
                "width.",
                "Check the port widths of the connected ports. Logical operation results in a port width "
                "equal to the larger of the two ports and concatenation results in a port width equal to "
                "the sum of the individual port widths. Double check for such cases.");
        if (y.is_range_port()) {
            y.set_connection_level(level);
            y.set_range_port_used();
        }
        int offset = 0;
        // Connections are stored on the port under the chain, not on the ranges between. If this
        // range is 3..2 of a range 15..8, offset is 8 and bits 11..10 of target are driven. A
        // range without a parent has no target, and the assignment then connects nothing.
        NBL_PORT *target = base_port(offset);
        if (target) {
            if (target->check_lhs(level)) {
                target->make_connection(y, offset + m_high, offset + m_low, level, true);
                // This has to follow make_connection, because the driver whose level is set is the
                // one target holds once the connection is made.
                if (br != by || m_parent->get_array_width() > 0) {
                    if (p->is_range_port())
                        target->set_create_vhdl_loop();
                    if (target->get_driver())
                        target->get_driver()->set_connection_level(level);
                }
            } else {
                m_parent->generator_error("Range object " + rn() + " is being assigned " + yn() +
                                              ", but the range object can't be used on LHS in this connection "
                                              "level " +
                                              level_name_range(level),
                                          RANGE_SINK_CAUSE, nullptr);
            }
        }
    }
    // The bidirectional checks and marks are also reached when the assignment was refused above.
    // For a range as source, the port looked at is its direct parent, not the end of its chain.
    if (m_parent) {
        NBL_PORT *source = y.is_range_port() ? static_cast<NBL_PORT_OUTPUT_RANGE &>(y).get_range_driver() : &y;
        if (source && source->is_bidir())
            source->check_bidir_validity(m_parent, p && p->is_bidir(), this);
        if (p && p->is_bidir())
            p->set_has_special_bidir_driver();
    }
    return *this;
}

// Shared by the integer and the wide constant. Each caller decides legality and supplies the text,
// since the two kinds are tested differently. Unlike assignment from a port, every refusal returns
// before anything is connected.
template <typename VALUE>
NBL_PORT &NBL_PORT_OUTPUT_RANGE::assign_constant(const VALUE &value, const std::string &text, bool legal)
{
    NBL_GENERATOR *level = compute_connection_level();
    m_connection_level = level;
    if (!level) {
        if (m_parent)
            m_parent->generator_error("Range object " + get_hierarchical_name() +
                                          " is being assigned the constant value " + text + " outside of rtl_body.",
                                      RANGE_OUTSIDE_BODY_CAUSE, RANGE_OUTSIDE_BODY_ACTION);
        return *this;
    }
    if (!legal) {
        m_parent->generator_error("Range object " + get_hierarchical_name() + " of width " + num_range(get_bus_width()) +
                                      " is being assigned a constant value of " + text + " which is illegal.",
                                  ILLEGAL_VALUE_CAUSE, nullptr);
        return *this;
    }
    NBL_PORT *p = m_range_parent;
    if (!p)
        return *this;
    int offset = 0;
    NBL_PORT *target = base_port(offset);
    // An input may be written from outside its generator and an output from inside, the reverse of
    // the rule for reading. A nested range asks the port under its chain, and a null target counts
    // as refused, which keeps the call below from using it.
    bool allowed;
    if (p->is_range_port())
        allowed = target && target->check_lhs(level);
    else if (p->is_input())
        allowed = p->get_parent() != level;
    else if (p->is_output())
        allowed = p->get_parent() == level;
    else
        allowed = true;
    if (!allowed) {
        m_parent->generator_error("Range object " + get_hierarchical_name() + " is being assigned the constant value " +
                                      text + ", but the range object can't be used on LHS in this connection level " +
                                      level_name_range(level),
                                  RANGE_SINK_CAUSE, nullptr);
        return *this;
    }
    target->make_connection(value, offset + m_high, offset + m_low, level, true);
    return *this;
}

NBL_PORT &NBL_PORT_OUTPUT_RANGE::operator=(int value)
{
    int width = get_width();
    // With 32 bits or more every int is accepted, negative ones too. A narrower range needs a
    // value from 0 to 2^width - 1: 4 bits take 15 but not 16. Width 0 counts as one bit. The test
    // on bits guards the shift against the negative width that reversed indices leave behind.
    bool legal = (width != 0 && width >= 32) || value == 0 || value == 1;
    if (!legal && value >= 0) {
        int bits = width == 0 ? 1 : width;
        legal = bits > 0 && bits < 32 && static_cast<long long>(value) < (1LL << bits);
    }
    return assign_constant(value, num_range(value), legal);
}

NBL_PORT &NBL_PORT_OUTPUT_RANGE::operator=(const MLIB_UINTEGER &value)
{
    // The declared width decides, not the value: a constant of 8 bits that holds 1 is still
    // refused by a range of 4 bits.
    bool legal = static_cast<long long>(value.width()) <= get_bus_width();
    return assign_constant(value, value.as_hex_string(), legal);
}

// ---------------------------------------------------------------------------
// Text

void NBL_PORT_OUTPUT_RANGE::dump_port_description(std::ostream &out, NBL_GENERATOR *writer, bool indexed,
                                                  NBL_PORT *driven)
{
    if (!m_range_parent)
        return;
    // HDL text cannot index an index, so a nested range hands its bits to its parent, which turns
    // them into indices of the real port.
    if (m_range_parent->is_range_port()) {
        static_cast<NBL_PORT_OUTPUT_RANGE *>(m_range_parent)
            ->dump_port_description(out, writer, indexed, driven, m_high, m_low);
        return;
    }
    dump_selection(out, writer, driven, m_high, m_low, false);
}

void NBL_PORT_OUTPUT_RANGE::dump_port_description(std::ostream &out, NBL_GENERATOR *writer, bool, NBL_PORT *driven,
                                                  int high, int low)
{
    NBL_PORT_OUTPUT_RANGE *r = this;
    for (int depth = 0;; ++depth) {
        // A negative high means that the caller gave no bits, so the range's own are used.
        // Otherwise each step adds the low index of the range it passes. Bits 1..0 of a range 5..4
        // of a range 15..8 become 5..4, then 13..12.
        if (high < 0) {
            high = r->m_high;
            low = r->m_low;
        } else {
            high += r->m_low;
            low += r->m_low;
        }
        if (!r->m_range_parent || !r->m_range_parent->is_range_port() || depth > 10000)
            break;
        r = static_cast<NBL_PORT_OUTPUT_RANGE *>(r->m_range_parent);
    }
    if (!r->m_range_parent)
        return;
    r->dump_selection(out, writer, driven, high, low, true);
}

// The text of bits high..low of this range's parent; walked is true for the
// end of a chain of ranges.
void NBL_PORT_OUTPUT_RANGE::dump_selection(std::ostream &out, NBL_GENERATOR *writer, NBL_PORT *driven, int h,
                                           int l, bool walked)
{
    NBL_PORT *p = m_range_parent;
    NBL_GENERATOR *g = m_parent;
    NBL_GENERATOR *pg = p->get_parent();
    bool mhdl = m_language == 0 || m_language == 3;
    int a = g ? g->get_array_width() : 0;
    bool custom_insert = g && g->uses_custom_mhdl_output() && g->uses_custom_subdesign_insert_mode();
    // Outside its own generator a port is named through its instance. It is either a wire called
    // instance_port, or instance.port with a slice index where one applies. With slices of 8 bits,
    // bits 23..8 of an array give instance[2..1].
    if (mhdl && pg && writer != pg) {
        bool instance_wire = (pg->uses_custom_mhdl_output() && pg->uses_custom_subdesign_insert_mode()) ||
                             (p->is_bidir() && writer == p->get_connection_level() &&
                              (p->get_driver() || p->is_driven_by_constant()));
        if (instance_wire) {
            out << p->get_parent_instance_name() << "_";
        } else {
            out << p->get_parent_instance_name();
            if (a < 1) {
                int s = g ? g->get_slice_index() : -1;
                if (s >= 0)
                    out << "[" << s << "]";
            } else {
                int d = p->get_original_width();
                if (d >= 1)
                    out << "[" << h / d << ".." << l / d << "]";
                else
                    out << "[" << h << ".." << l << "]";
            }
            out << ".";
        }
    }
    out << p->get_source_name(writer != g);
    // A port of width below 1 is a single signal and takes no index in any language, so the name
    // alone is complete.
    if (p->get_width() < 1)
        return;
    if (m_language == 2) {
        out << "(" << h;
        // In VHDL, x(3) is one element while x(3 DOWNTO 3) is a vector of length one. A single bit
        // that drives a vector port of another generator therefore needs the long form, or the
        // types would not match.
        bool downto;
        if (!walked)
            downto = (!driven && h != l) ||
                     (driven && driven->get_original_width() > 0 && (h != l || writer != driven->get_parent()));
        else if (driven && h == l)
            downto = driven->get_original_width() >= 1 && writer != driven->get_parent();
        else
            downto = h != l && l != m_high;
        if (downto)
            out << " DOWNTO " << l;
        out << ")";
    } else if (m_language == 1) {
        out << "[" << h;
        if (h != l)
            out << ":" << l;
        out << "]";
    } else if (a == 0 || custom_insert) {
        out << "[" << h << ".." << l << "]";
    } else {
        // In an array the slices are chosen in the instance prefix, so the index here counts
        // within one slice. With 8 bits per slice, 23..8 becomes 7..0. At the end of a chain the
        // whole slice is written, and a slice port of width 0 gets no index.
        int e = p->get_original_width();
        if (e >= 1) {
            if (walked)
                out << "[" << e - 1 << "..0]";
            else
                out << "[" << h % e << ".." << l % e << "]";
        }
    }
}
