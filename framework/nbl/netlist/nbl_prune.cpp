// Optional-wire pruning: readers of wires the framework named itself are
// connected to the wires' sources, and unread ports give up their sources.
// A gate or concatenation does not read through an automatic wire that
// carries a gate to more than one reader: the gate's text would be written
// once per reader, and in a tree of such gates (a multiplexer whose nodes
// each read one term twice) the text would double at every level.
#include <set>
#include <vector>

#include "nbl_concat.h"
#include "nbl_generator.h"
#include "nbl_logic.h"
#include "nbl_range.h"

namespace {

// The ports a walk along a chain of drivers has passed, to stop it at a
// loop. Chains are short: the first few are kept in place and searched
// in turn, a set takes the rest.
class VISITED {
public:
    // False when port was passed before.
    bool insert(NBL_PORT *port)
    {
        for (int i = 0; i < m_count; ++i)
            if (m_first[i] == port)
                return false;
        if (m_count < FIRST) {
            m_first[m_count++] = port;
            return true;
        }
        return m_rest.insert(port).second;
    }

private:
    static const int FIRST = 16;
    NBL_PORT *m_first[FIRST];
    int m_count = 0;
    std::set<NBL_PORT *> m_rest;
};

bool is_auto_wire(NBL_PORT *port)
{
    return port && port->is_wire() && NBL_GENERATOR::is_auto_generated_wire_name(port->get_name());
}

// The ports and generators of a generator (other elements may come along).
std::vector<NBL_ELEMENT *> snapshot(NBL_GENERATOR &generator)
{
    std::vector<NBL_ELEMENT *> elements;
    for (auto &entry : generator.get_netlist_registry())
        if (entry.second)
            elements.push_back(entry.second);
    return elements;
}

// A new (or the same, already filed) range of bits high..low of port, with
// one reader counted on it.
NBL_PORT_OUTPUT_RANGE *counted_range(NBL_PORT *port, int high, int low)
{
    NBL_PORT_OUTPUT_RANGE *range = NBL_PORT_OUTPUT_RANGE::find_or_create(port->get_parent(), port, high, low);
    range->set_port_is_a_driver();
    return range;
}

// What a gate or concatenation reads in place of the automatic wire w,
// whose chain of automatic wires ends at source: source, unless source is a
// gate and a wire of the chain (w included) has more than one reader; then
// the first such wire, which stays in the HDL.
NBL_PORT *bypass_target(NBL_PORT *w, NBL_PORT *source)
{
    if (!source || !source->is_logic())
        return source;
    VISITED seen;
    for (NBL_PORT *q = w; is_auto_wire(q) && q->get_driver() && seen.insert(q); q = q->get_driver())
        if (q->get_driver_count() > 1)
            return q;
    return source;
}

}  // namespace

NBL_PORT *NBL_GENERATOR::get_non_auto_wire_driver(NBL_PORT *wire)
{
    if (!wire)
        return nullptr;
    // A loop of wires driving each other has no source: the walk stops there.
    VISITED seen;
    for (NBL_PORT *q = wire->get_driver(); q && seen.insert(q); q = q->get_driver())
        if (!is_auto_wire(q))
            return q;
    return wire->get_driver();
}

void NBL_GENERATOR::prune_optional_wires()
{
    for (NBL_ELEMENT *element : snapshot(*this)) {
        if (element->is_generator()) {
            NBL_GENERATOR *sub = static_cast<NBL_GENERATOR *>(element);
            if (sub != this && sub->is_primitive())
                sub->prune_optional_wires();
        } else if (element->is_port()) {
            NBL_PORT *port = static_cast<NBL_PORT *>(element);
            if (!port->is_simple_port())
                modify_auto_sources(port);
        }
    }
    for (NBL_PORT *port : netlist_ports()) {
        if (!remove_port_driver_for_port(port) && port->get_driver() && port->is_simple_port())
            replace_wire_port_driver(port);
    }
}

bool NBL_GENERATOR::remove_port_driver_for_port(NBL_PORT *p)
{
    if (!p || p->port_is_a_driver() || !allow_removal_of_optional_wires() || p->driver_removal_done())
        return false;
    bool released = false;
    if (p->is_wire()) {
        if (p->get_driver()) {
            p->get_driver()->remove_port_as_driver();
            released = true;
        }
    } else if (p->is_range_port()) {
        NBL_PORT *source = static_cast<NBL_PORT_OUTPUT_RANGE *>(p)->get_range_driver();
        if (source)
            source->remove_port_as_driver();
        released = true;
    } else if (p->is_concat_port()) {
        NBL_PORT_CONCAT *concat = static_cast<NBL_PORT_CONCAT *>(p);
        for (int i = 0; i < concat->get_num_concat_elements(); ++i)
            concat->get_concat_element(i)->get_port()->remove_port_as_driver();
        released = true;
    } else if (p->is_logic()) {
        NBL_PORT_LOGIC *gate = static_cast<NBL_PORT_LOGIC *>(p);
        if (gate->get_first_operand())
            gate->get_first_operand()->remove_port_as_driver();
        if (gate->get_second_operand())
            gate->get_second_operand()->remove_port_as_driver();
        released = true;
    }
    p->set_driver_removal_done();
    return released;
}

void NBL_GENERATOR::modify_auto_sources(NBL_PORT *p)
{
    const bool vhdl = m_language == 2;
    if (p->is_concat_port()) {
        NBL_PORT_CONCAT *concat = static_cast<NBL_PORT_CONCAT *>(p);
        bool changed = false;
        for (int i = 0; i < concat->get_num_concat_elements(); ++i) {
            NBL_SUBCONCAT *element = concat->get_concat_element(i);
            NBL_PORT *e = element->get_port();
            int high = element->get_high();
            int low = element->get_low();
            if (is_auto_wire(e) && e->get_driver()) {
                NBL_PORT *d = bypass_target(e, get_non_auto_wire_driver(e));
                if (d && d != e && !(d->is_logic() && d->get_width() == 1 && vhdl)) {
                    concat->replace_concat_element(i, new NBL_SUBCONCAT(d, high, low));
                    d->set_port_is_a_driver();
                    e->remove_port_as_driver();
                    if (e->get_driver()->is_range_port())
                        changed = true;
                }
            } else if (e->is_range_port()) {
                NBL_PORT_OUTPUT_RANGE *range = static_cast<NBL_PORT_OUTPUT_RANGE *>(e);
                NBL_PORT *source = range->get_range_driver();
                if (!is_auto_wire(source))
                    continue;
                NBL_PORT *d = get_non_auto_wire_driver(source);
                if (!d || !d->is_simple_port())
                    continue;
                d->set_port_is_a_driver();
                NBL_PORT_OUTPUT_RANGE *bypass = counted_range(d, range->get_high_index(), range->get_low_index());
                concat->replace_concat_element(i, new NBL_SUBCONCAT(bypass, high, low));
                e->remove_port_as_driver();
                changed = true;
            }
        }
        if (changed)
            concat->adjust_range_elements();
        if (vhdl && p->need_to_create_vhdl_loop() && p->get_driver_count() < 1)
            p->set_port_is_a_driver();
        return;
    }
    if (p->is_logic()) {
        if (vhdl && p->need_to_create_vhdl_loop())
            return;
        NBL_PORT_LOGIC *gate = static_cast<NBL_PORT_LOGIC *>(p);
        NBL_PORT *first = gate->get_first_operand();
        if (is_auto_wire(first) && first->get_driver()) {
            NBL_PORT *source = bypass_target(first, get_non_auto_wire_driver(first));
            if (source != first)
                gate->replace_first_operand(source);
        }
        NBL_PORT *second = gate->get_second_operand();
        if (is_auto_wire(second) && second->get_driver()) {
            NBL_PORT *source = bypass_target(second, get_non_auto_wire_driver(second));
            if (source != second)
                gate->replace_second_operand(source);
        }
    }
}

void NBL_GENERATOR::replace_wire_port_driver(NBL_PORT *p)
{
    NBL_PORT *d = p->get_driver();
    if (!d)
        return;
    if (is_auto_wire(d)) {
        if (d->get_driver()) {
            NBL_PORT *source = get_non_auto_wire_driver(d);
            if (source != p)  // a loop would leave the port driving itself
                p->replace_driver(source);
        } else if (d->is_driven_by_constant() && d->constant_driving_value_as_mathlib_int()) {
            MLIB_UINTEGER value(*d->constant_driving_value_as_mathlib_int());
            p->replace_driver(value);
        } else if (d->get_default_value() != -1) {
            p->replace_driver(d->get_default_value());
        }
        return;
    }
    if (!d->is_range_port())
        return;
    NBL_PORT_OUTPUT_RANGE *range = static_cast<NBL_PORT_OUTPUT_RANGE *>(d);
    NBL_PORT *s = range->get_range_driver();
    if (!is_auto_wire(s))
        return;
    NBL_PORT *x = get_non_auto_wire_driver(s);
    if (x && x->is_simple_port()) {
        NBL_PORT_OUTPUT_RANGE *bypass =
            NBL_PORT_OUTPUT_RANGE::find_or_create(x->get_parent(), x, range->get_high_index(), range->get_low_index());
        x->set_port_is_a_driver();
        p->replace_driver(bypass);
        return;
    }
    if (x && x->is_range_port() && x->get_bus_width() >= s->get_bus_width()) {
        NBL_PORT_OUTPUT_RANGE *xr = static_cast<NBL_PORT_OUTPUT_RANGE *>(x);
        NBL_PORT *b = xr->get_range_driver();
        if (!b || !b->is_simple_port())
            return;
        NBL_PORT_OUTPUT_RANGE *bypass =
            NBL_PORT_OUTPUT_RANGE::find_or_create(b->get_parent(), b, xr->get_low_index() + range->get_high_index(),
                                                  xr->get_low_index() + range->get_low_index());
        b->set_port_is_a_driver();
        p->replace_driver(bypass);
        return;
    }
    MLIB_UINTEGER *c = s->constant_driving_value_as_mathlib_int();
    if (!s->is_driven_by_constant() || !c)
        return;
    int width = p->get_bus_width();
    int high = range->get_high_index();
    int low = range->get_low_index();
    MLIB_UINTEGER value(0, static_cast<unsigned>(width > 0 ? width : 1));
    int j = low;
    for (int i = 0; i < width; ++i) {
        unsigned bit = (j >= 0 && static_cast<unsigned>(j) < c->width()) ? c->bit(static_cast<unsigned>(j)) : 0;
        value.set_bit(i, bit);
        if (++j > high)
            j = low;
    }
    p->replace_driver(value);
}
