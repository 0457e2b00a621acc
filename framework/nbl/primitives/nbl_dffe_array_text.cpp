// VHDL text of register arrays: the signals of the gates, ranges and
// concatenations that feed the bits of an array, and their assignments.
#include <sstream>
#include <string>

#include "nbl_concat.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"

namespace {

// Turns the nodes in a register's element registry into VHDL SIGNAL lines and the assignments that
// fill them. The declaring methods run first and the assigning methods later, while the
// architecture body is written. Both sides pick their nodes through loop_node, so a change to that
// filter shifts declarations and assignments together. The state they share is the set of drivers:
// remove_vhdl_driver_wires releases inverters, which can change what loop_node accepts afterwards.
bool loop(NBL_PORT *port) { return port && NBL_ELEMENT::m_language == 2 && port->need_to_create_vhdl_loop(); }

// A range, concatenation or gate of the generator that somebody reads and
// that VHDL writes through a signal of its own.
NBL_PORT *loop_node(NBL_ELEMENT *element)
{
    if (!element || !element->is_port())
        return nullptr;
    NBL_PORT *port = static_cast<NBL_PORT *>(element);
    // A node that nobody reads, a plain port, or output in another language gives null, and the
    // callers skip it.
    if (port->is_simple_port() || port->get_driver_count() <= 0 || !loop(port))
        return nullptr;
    return port;
}

// A one-bit concatenation read as a vector of one element.
bool concat_one_bit(NBL_PORT *port)
{
    if (!port->is_concat_port())
        return false;
    NBL_PORT_CONCAT *concat = static_cast<NBL_PORT_CONCAT *>(port);
    int e = concat->get_elements_width();
    // An elements width of 0 is a scalar; a width of 1 counts only when the concatenation must be
    // indexed.
    return e == 0 || (e == 1 && concat->need_index());
}

// The cast is unchecked, so test is_logic() first. A gate with one operand gives false.
bool has_narrow_operand(NBL_PORT *port)
{
    NBL_PORT_LOGIC *gate = static_cast<NBL_PORT_LOGIC *>(port);
    NBL_PORT *a = gate->get_first_operand();
    NBL_PORT *b = gate->get_second_operand();
    return a && b && (a->get_width() == 0 || b->get_width() == 0);
}

}  // namespace

// An inverting driver is absorbed by the register's opposite edge or level,
// so it needs no signal in the parent.
void NBL_DFFE::remove_vhdl_driver_wires()
{
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element || !element->is_port() || !static_cast<NBL_PORT *>(element)->is_input())
            continue;
        NBL_PORT_INPUT &port = *static_cast<NBL_PORT_INPUT *>(element);
        // Data has no opposite edge or level to take up an inversion, so the inverters in front of
        // d and adata keep their signals.
        if (&port == &d || &port == &adata)
            continue;
        NBL_PORT *driver = port.get_driver();
        if (driver && inverted_driver(port))
            driver->remove_port_as_driver();
    }
}

bool NBL_DFFE::is_slice_of_array()
{
    NBL_GENERATOR *array = get_array_parent();
    return get_slice_index() >= 0 && array && (array->is_master_array() || array->is_heterogeneous_array());
}

void NBL_DFFE::dump_vhdl_slice_wires(std::ostream &out)
{
    if (!is_slice_of_array())
        return;
    // The signals are printed while the driver counts are still untouched; the release comes
    // after.
    dump_vhdl_slice_node_signals(out);
    remove_vhdl_driver_wires();
}

void NBL_DFFE::dump_vhdl_slice_node_signals(std::ostream &out)
{
    for (auto &entry : get_element_registry()) {
        NBL_PORT *node = loop_node(entry.second);
        // Gates alone are declared here. A bus width of 1 gives (0 DOWNTO 0), a vector of one
        // element.
        if (node && node->is_logic())
            out << "\t SIGNAL  " << node->get_source_name(true) << "\t:\tSTD_LOGIC_VECTOR ("
                << node->get_bus_width() - 1 << " DOWNTO 0);\n";
    }
}

void NBL_DFFE::dump_vhdl_slice_wire_connections(std::ostream &out, NBL_GENERATOR *writer)
{
    if (!is_slice_of_array())
        return;
    for (auto &entry : get_element_registry()) {
        NBL_PORT *node = loop_node(entry.second);
        if (node && node->is_logic())
            static_cast<NBL_PORT_LOGIC *>(node)->dump_vhdl_for_generate_loop(out, writer);
    }
}

void NBL_DFFE::dump_vhdl_heterogeneous_array_parent_wires(std::ostream &out)
{
    for (auto &entry : get_element_registry()) {
        NBL_PORT *node = loop_node(entry.second);
        if (!node)
            continue;
        int w = node->get_width();
        // Widths 0 and 1 both become (0 DOWNTO 0), so even a scalar node is declared as a vector;
        // width 8 gives (7 DOWNTO 0).
        out << "\t SIGNAL  " << node->get_source_name(true) << "\t:\tSTD_LOGIC_VECTOR (" << (w > 0 ? w - 1 : 0)
            << " DOWNTO 0);\n";
    }
}

void NBL_DFFE::dump_vhdl_heterogeneous_array_parent_wire_connections(std::ostream &out, NBL_GENERATOR *writer)
{
    bool unroll = dffe_requires_unroll();
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element || !element->is_port())
            continue;
        NBL_PORT *e = static_cast<NBL_PORT *>(element);
        if (e->get_driver_count() > 0) {
            // A node is assigned by the writer at its own connection level, which keeps it from
            // being driven from two places.
            if (!loop_node(e) || e->get_connection_level() != writer)
                continue;
            if (e->is_logic()) {
                static_cast<NBL_PORT_LOGIC *>(e)->dump_vhdl_for_generate_loop(out, writer);
                continue;
            }
            // The signal is a vector, and VHDL does not assign a scalar to a vector, so a one-bit
            // expression goes to element 0.
            bool zero = e->get_width() == 1 && (e->is_range_port() || concat_one_bit(e));
            out << "\t" << e->get_source_name(true) << (zero ? "(0)" : "") << " <= " << drv_of(e, writer) << ";\n";
            continue;
        }
        if (!e->is_input() || !e->check_is_used_flag())
            continue;
        NBL_PORT_INPUT &port = *static_cast<NBL_PORT_INPUT *>(e);
        NBL_PORT *x = port.get_driver();
        if (!x)
            continue;
        // This is the test that dump_vhdl_custom_wires uses to declare the data signals.
        if ((&port == &d || &port == &adata) && !data_signal_rule(port, unroll))
            continue;
        // A one-bit inverting driver is passed over, since the register reads its source directly;
        // a driver of several bits is assigned either way.
        if (!((!inverted_driver(port) && !x->is_simple_port()) || x->get_bus_width() > 1))
            continue;
        std::string src = port.get_source_name(true);
        // A narrow driver is repeated over the port. With 2 driver bits and 8 port bits, i runs
        // from 0 to 7 and bit 5 reads driver bit 5 mod 2 = 1.
        if (x->get_bus_width() < port.get_bus_width()) {
            std::string label = generate_loop_name();
            out << "\t" << label << " : FOR i IN 0 TO " << port.get_bus_width() - 1 << " GENERATE\n"
                << "\t\t" << src << "(i) <= " << drv(port, writer) << "(i mod " << x->get_bus_width() << ") "
                << ";\n"
                << "\tEND GENERATE " << label << ";\n";
            continue;
        }
        // Element 0 is selected where the right side is a single bit: a one-bit range, a one-bit
        // concatenation, or a one-bit gate that is special or has a scalar operand.
        bool zero = (x->get_width() == 1 && x->is_range_port()) || (port.get_width() == 1 && concat_one_bit(x)) ||
                    (x->is_logic() && x->get_width() == 1 && port.get_width() == 1 &&
                     (x->is_special_logic_port() || has_narrow_operand(x)));
        out << "\t" << src << (zero ? "(0)" : "") << " <= " << drv(port, writer) << ";\n";
    }
}

// The text of a node that is itself the expression, not a port it drives.
std::string NBL_DFFE::drv_of(NBL_PORT *node, NBL_GENERATOR *writer)
{
    std::ostringstream text;
    node->dump_port_description(text, writer, false, nullptr);
    return text.str();
}

// The assignments of a slice's own nodes, written where the slice is.
void NBL_DFFE::dump_vhdl_slice_node_assignments(std::ostream &out, NBL_GENERATOR *writer)
{
    for (auto &entry : get_element_registry()) {
        NBL_PORT *node = loop_node(entry.second);
        if (!node || node->get_connection_level() != writer)
            continue;
        if (node->is_logic()) {
            static_cast<NBL_PORT_LOGIC *>(node)->dump_vhdl_for_generate_loop(out, writer);
            continue;
        }
        // The description below is requested in its indexed form, unlike in drv_of, and here a
        // concatenation takes (0) only when its elements width is 0.
        bool zero = node->get_width() == 1 &&
                    (node->is_range_port() ||
                     (node->is_concat_port() && static_cast<NBL_PORT_CONCAT *>(node)->get_elements_width() == 0));
        out << "\t" << node->get_source_name(true) << (zero ? "(0)" : "") << " <= ";
        node->dump_port_description(out, writer, true, nullptr);
        out << ";\n";
    }
}
