// MHDL writer of a generator's own design: the PARAMETERS section, the
// SUBDESIGN port list, the VARIABLE declarations and the BEGIN ... END body.
#include <ostream>

#include "nbl_generator.h"
#include "nbl_logic.h"
#include "nbl_port.h"

namespace {

NBL_PORT_INPUT *as_input(NBL_PORT *port)
{
    return port->is_input() ? static_cast<NBL_PORT_INPUT *>(port) : nullptr;
}

// Inputs, outputs and wires each keep their own default value.
std::string default_text(NBL_PORT *port)
{
    // Each port class has its own method for this, so the cast must match the kind tested just
    // before it. A bidirectional port matches none of them and gives an empty text.
    if (port->is_input())
        return static_cast<NBL_PORT_INPUT *>(port)->get_default_value_as_string(0);
    if (port->is_output())
        return static_cast<NBL_PORT_OUTPUT *>(port)->get_default_value_as_string(0);
    if (port->is_wire())
        return static_cast<NBL_WIRE *>(port)->get_default_value_as_string(0);
    return std::string();
}

// An unused input that stands in for a constant, or an input the host tied
// to a constant, gets a node of its own.
bool has_constant_node(NBL_PORT_INPUT *input)
{
    return (input->is_a_constant_wire() && !input->is_used()) || input->is_constant_used_port();
}

// "\t" + description + " = " + default + ";\n"
void write_default(std::ostream &out, NBL_GENERATOR *writer, NBL_PORT *port)
{
    out << "\t";
    port->dump_port_description(out, writer, false, nullptr);
    out << " = " << default_text(port) << ";\n";
}

}  // namespace

void NBL_GENERATOR::dump_mhdl_top_level_parameter_section(std::ostream &out)
{
    // Tells whether the section was opened. The heading and the closing bracket depend on it, so a
    // design without used, parameterized entries writes no section at all.
    bool any = false;
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element || !element->is_parameter())
            continue;
        NBL_PARAMETER *parameter = static_cast<NBL_PARAMETER *>(element);
        if (!parameter->is_parameterized() || !parameter->is_used())
            continue;
        // The separator goes before each entry but the first, so no comma is left after the last
        // one. Two entries give the heading, the first entry, a comma, then the second.
        out << (any ? ",\n" : "PARAMETERS\n(\n");
        any = true;
        out << "\t" << parameter->get_name();
        if (parameter->is_string_parameter())
            out << " = " << static_cast<NBL_PARAMETER_STRING *>(parameter)->get_internal_value(true);
        else if (parameter->is_integer_parameter())
            out << " = " << static_cast<NBL_PARAMETER_INTEGER *>(parameter)->get_internal_value(true);
    }
    if (any)
        out << "\n);\n";
}

void NBL_GENERATOR::dump_mhdl_subdesign_section(std::ostream &out)
{
    out << "SUBDESIGN " << get_entity_name() << std::endl << "( " << std::endl;
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element || !element->is_port())
            continue;
        NBL_PORT *port = static_cast<NBL_PORT *>(element);
        // Stays null for a port that must not be listed. An input tied to a constant is listed
        // even when it is not marked as used, because the body reads it to feed its node.
        const char *kind = nullptr;
        if (port->is_input() &&
            (port->is_used() || static_cast<NBL_PORT_INPUT *>(port)->is_constant_used_port()))
            kind = "\t:\tinput;\n";
        else if (port->is_output() && port->is_used())
            kind = "\t:\toutput;\n";
        else if (port->is_bidir() && port->is_used())
            kind = "\t:\tbidir;\n";
        if (!kind)
            continue;
        out << "\t";
        port->dump_port_description(out, this, true, nullptr);
        out << kind;
    }
    out << ") " << std::endl;
}

void NBL_GENERATOR::dump_mhdl_variables_section(std::ostream &out)
{
    // A design with custom output writes its own wires, so nothing from the registry may be
    // declared on top of them.
    if (uses_custom_mhdl_output()) {
        dump_mhdl_custom_wires(out, false);
        return;
    }
    // The VARIABLE keyword must appear once, and only if something is declared. Ports, sub-design
    // instances and named gates share this flag, so whichever comes first writes the keyword.
    bool header = false;
    auto declare = [&](NBL_PORT *port, const char *prefix, const char *kind) {
        if (!header)
            out << "VARIABLE " << std::endl;
        header = true;
        out << prefix;
        port->dump_port_description(out, this, true, nullptr);
        out << kind;
    };
    // The removal option of this generator is read once, not per wire.
    const bool removes = allow_removal_of_optional_wires();
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element)
            continue;
        if (element->is_generator()) {
            // The instance may write the keyword itself, so the flag is passed in and the returned
            // state must be kept. Dropping the result could repeat the keyword or leave it out.
            header = static_cast<NBL_GENERATOR *>(element)->dump_mhdl_instance_declaration(out, this, header);
            continue;
        }
        if (!element->is_port())
            continue;
        NBL_PORT *port = static_cast<NBL_PORT *>(element);
        if (port->is_wire()) {
            NBL_GENERATOR *g = port->get_parent();
            // A wire is left out only if the generator it belongs to allows removal and nothing
            // drives it. A wire without a parent is kept, and so is any wire with at least one
            // driver.
            bool pruned = g && (g == this ? removes : g->allow_removal_of_optional_wires()) &&
                          port->get_driver_count() <= 0;
            if (!pruned)
                declare(port, "\t", "\t: WIRE;\n");
        }
        NBL_PORT_INPUT *input = as_input(port);
        if (input && has_constant_node(input))
            declare(port, input->is_constant_used_port() ? "\tconst_node_" : "\t", "\t: NODE;\n");
    }
    for (NBL_PORT_LOGIC *gate : named_gates()) {
        if (!header)
            out << "VARIABLE " << std::endl;
        header = true;
        out << "\t" << gate->get_source_name(true);
        // A width of 4 is written as [3..0]. A width of zero or less means a single node without a
        // range.
        if (gate->get_width() > 0)
            out << "[" << gate->get_width() - 1 << "..0]";
        out << "\t: NODE;\n";
    }
    out << std::endl;
}

void NBL_GENERATOR::dump_mhdl_connections(std::ostream &out)
{
    out << "BEGIN \n";
    // The custom writer supplies the whole body, so the normal walk is skipped and this branch has
    // to write the closing END itself.
    if (uses_custom_mhdl_output()) {
        dump_mhdl_custom_output(out, nullptr);
        out << "END;\n";
        return;
    }
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element)
            continue;
        if (element->is_generator()) {
            static_cast<NBL_GENERATOR *>(element)->generate_connections_with_subdesign(out, this);
            continue;
        }
        if (!element->is_port())
            continue;
        NBL_PORT *port = static_cast<NBL_PORT *>(element);

        NBL_PORT_INPUT *input = as_input(port);
        if (input && has_constant_node(input)) {
            if (input->is_constant_used_port()) {
                out << "\tconst_node_";
                port->dump_port_description(out, this, false, nullptr);
                out << " = ";
                port->dump_port_description(out, this, false, nullptr);
                out << ";\n";
            } else {
                write_default(out, this, port);
            }
        }

        if (!port->is_simple_port() || !port->declare_port())
            continue;
        NBL_PORT *driver = port->get_driver();
        bool constant = port->is_driven_by_constant();
        // Only ports connected at the level of this generator are assigned here. A constant comes
        // first and is written as a bit string, such as B"0101". Otherwise the driver must belong
        // to this design or its sub-designs, and any other driver is reported instead of being
        // written.
        if (port->get_connection_level() == this) {
            if (constant) {
                out << "\t";
                port->dump_port_description(out, this, false, nullptr);
                out << " = B\"" << port->constant_driving_value() << "\";\n";
            } else if (driver && is_child_of_subdesign(driver)) {
                out << "\t";
                // The target is written in the longer form used by the declarations only when its
                // driver is a range port. The driver's own text is made with the target passed
                // along.
                port->dump_port_description(out, this, driver->is_range_port(), nullptr);
                out << " = ";
                driver->dump_port_description(out, this, false, port);
                out << ";\n";
            }
            if (driver && !is_child_of_subdesign(driver))
                report_invalid_driver(port, driver);
        }
        // An output or wire that nothing drives takes its default value.
        bool defaulted = !driver && !constant && port->get_default_value() != -1;
        if (defaulted && (port->is_wire() || (port->is_output() && port->get_connection_level() != this)))
            write_default(out, this, port);
    }
    // Gates are assigned after all ports, under the names declared in the variables section. Empty
    // brackets stand for the full range of a bus, and a single node gets none.
    for (NBL_PORT_LOGIC *gate : named_gates()) {
        out << "\t" << gate->get_source_name(true) << (gate->get_width() > 0 ? "[]" : "") << " = ";
        gate->dump_named_wire_expression(out, this);
        out << ";\n";
    }
    // The messages go inside the body, ahead of END, so errors reported during the walk above are
    // included.
    dump_error_messages(out);
    out << "END;\n";
}
