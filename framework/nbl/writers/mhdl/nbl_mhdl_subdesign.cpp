// MHDL text of sub-design instances: their VARIABLE entries (instance, WITH
// list of a primitive, nodes of driven bidirectional ports) and the
// statements that connect their inputs and bidirectional ports in the
// parent's body.
#include <ostream>
#include <sstream>

#include "mlib_integer.h"
#include "nbl_generator.h"
#include "nbl_param_array.h"
#include "nbl_port.h"
#include "nbl_vector.h"
#include "tzl_util.h"

namespace {

// The port of that name of slice i, or null when the slice or the port does
// not exist (a missing slice is answered with the array itself).
NBL_PORT *slice_port(NBL_GENERATOR *array, int i, const std::string &name)
{
    NBL_GENERATOR *slice = array->get_array_slice(i);
    return slice != array ? slice->get_port_object(name) : nullptr;
}

// "\t" + port + " = B\"bits\";\n"
void write_constant(std::ostream &out, NBL_GENERATOR *parent, NBL_PORT *port)
{
    out << "\t";
    port->dump_port_description(out, parent, false, nullptr);
    out << " = B\"" << port->constant_driving_value() << "\";\n";
}

// The description of a port, followed by "[]" when it carries no index of
// its own although the port is a bus.
void write_whole_bus(std::ostream &out, NBL_GENERATOR *parent, NBL_PORT *port, bool indexed)
{
    std::ostringstream text;
    port->dump_port_description(text, parent, indexed, nullptr);
    std::string written = text.str();
    out << written;
    if (port->get_width() > 0 && (written.empty() || written.back() != ']'))
        out << "[]";
}

// instance + ("[]" for an array) + "." + port + ("[]" for a bus): the port on
// the instance itself, not the node that stands in for it.
void write_instance_reference(std::ostream &out, NBL_PORT *port)
{
    out << port->get_parent_instance_name();
    NBL_GENERATOR *owner = port->get_parent();
    if (owner && owner->get_array_width() > 0)
        out << "[]";
    out << "." << port->get_source_name(false);
    if (port->get_width() > 0)
        out << "[]";
}

}  // namespace

std::string NBL_GENERATOR::get_mhdl_port_extension()
{
    if (!m_parent)
        return std::string();
    std::string extension = get_instance_name() + "_";
    if (m_slice_index >= 0 && m_array_parent)
        extension += tzl_int_to_string(m_slice_index) + "_";
    return extension;
}

void NBL_GENERATOR::dump_mhdl_bidirectional_wires(std::ostream &out, NBL_GENERATOR *)
{
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element || !element->is_port() || !static_cast<NBL_PORT *>(element)->is_bidir())
            continue;
        NBL_PORT_BIDIR *port = static_cast<NBL_PORT_BIDIR *>(element);
        if (!(port->is_driven_by_constant() || port->get_driver()) || port->is_mhdl_input_port())
            continue;
        out << "\t" << get_mhdl_port_extension() << port->get_name();
        int width = port->get_width();
        if (width > 0)
            out << "[" << width - 1 << "..0]";
        out << "\t:\tNODE;\n";
    }
}

bool NBL_GENERATOR::dump_mhdl_custom_wires_for_heterogeneous_arrays(std::ostream &out, bool header)
{
    for (int i = 0; i < m_array_width; ++i)
        header = get_array_slice(i)->dump_mhdl_custom_wires(out, header);
    return header;
}

// The WITH list is always written with the values of the parameters.
bool NBL_GENERATOR::dump_mhdl_parameter_assignment(std::ostream &out, NBL_PARAMETER *parameter, bool started,
                                                   bool)
{
    if (!parameter->is_used() || !parameter->is_included_in_declaration())
        return started;
    std::string value;
    if (parameter->is_integer_parameter()) {
        value = parameter->uses_expr_assignment()
                    ? parameter->get_expr_assignment()
                    : tzl_int_to_string(static_cast<NBL_PARAMETER_INTEGER *>(parameter)->get_value(true));
    } else if (parameter->is_string_parameter()) {
        value = parameter->uses_expr_assignment()
                    ? parameter->get_expr_assignment()
                    : "\"" + static_cast<NBL_PARAMETER_STRING *>(parameter)->get_value(true) + "\"";
    } else if (parameter->is_vector_parameter()) {
        NBL_PARAMETER_VECTOR *vector = static_cast<NBL_PARAMETER_VECTOR *>(parameter);
        MLIB_UINTEGER &bits = vector->get_value();
        value = "\"" + std::string(vector->uses_binary_output() ? bits.as_bin_string() : bits.as_hex_string()) + "\"";
    } else {
        return started;
    }
    out << (started ? ",\n" : "\n\t\tWITH (\n") << "\t\t\t" << parameter->get_name() << " = " << value;
    return true;
}

void NBL_GENERATOR::dump_mhdl_parameter_section(std::ostream &out, bool with_values)
{
    bool started = false;
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element)
            continue;
        if (element->is_parameter_array())
            started = static_cast<NBL_PARAMETER_ARRAY *>(element)->dump_mhdl_parameter_array_assignment(
                out, started, with_values);
        else if (element->is_parameter())
            started = dump_mhdl_parameter_assignment(out, static_cast<NBL_PARAMETER *>(element), started,
                                                     with_values);
    }
    out << (started ? "\n\t\t);\n" : ";\n");
}

bool NBL_GENERATOR::dump_mhdl_instance_declaration(std::ostream &out, NBL_GENERATOR *writer, bool header)
{
    auto open_section = [&]() {
        if (!header)
            out << "VARIABLE " << std::endl;
        header = true;
    };
    bool declared = !(uses_custom_mhdl_output() && uses_custom_subdesign_insert_mode()) && m_array_parent != writer;
    if (declared) {
        open_section();
        if (!m_heterogeneous_array) {
            out << "\t" << m_instance_name;
            if (m_array_width > 0)
                out << "[" << m_array_width - 1 << "..0]";
            out << " : " << get_entity_name();
            if (m_primitive)
                dump_mhdl_parameter_section(out, true);
            else
                out << ";\n";
        } else {
            for (int i = 0; i < m_array_width; ++i) {
                NBL_GENERATOR *slice = get_array_slice(i);
                bool has_slice = slice != this;
                out << "\t" << m_instance_name << i << " : ";
                if (!m_primitive) {
                    out << slice->get_entity_name() << ";\n";
                } else {
                    out << get_entity_name();
                    NBL_GENERATOR *values = has_slice && slice->is_heterogeneous_element() ? slice : this;
                    values->dump_mhdl_parameter_section(out, true);
                }
            }
        }
    }
    // A sub-design whose custom text is its own module's body (not written
    // into its parent) is an instance like any other.
    if (uses_custom_mhdl_output() && uses_custom_subdesign_insert_mode())
        header = m_heterogeneous_array ? dump_mhdl_custom_wires_for_heterogeneous_arrays(out, header)
                                       : dump_mhdl_custom_wires(out, header);
    std::ostringstream nodes;
    dump_mhdl_bidirectional_wires(nodes, writer);
    if (!nodes.str().empty()) {
        open_section();
        out << nodes.str();
    }
    return header;
}

// ---------------------------------------------------------------------------
// Connections of a sub-design in its parent's body

void NBL_GENERATOR::dump_mhdl_driven_statement(std::ostream &out, NBL_GENERATOR *parent, NBL_PORT *port,
                                               NBL_PORT *driver)
{
    if (!parent->is_child_of_subdesign(driver)) {
        parent->report_invalid_driver(port, driver);
        return;
    }
    out << "\t";
    port->dump_port_description(out, parent, driver->is_range_port(), nullptr);
    out << " = ";
    driver->dump_port_description(out, parent, false, port);
    out << ";\n";
}

void NBL_GENERATOR::dump_mhdl_bidir_statements(std::ostream &out, NBL_GENERATOR *parent, NBL_PORT_BIDIR *port)
{
    NBL_PORT *driver = port->get_driver();
    bool constant = port->is_driven_by_constant();
    if (!constant && !driver)
        return;
    bool mhdl_input = port->is_mhdl_input_port();
    if (constant) {
        write_constant(out, parent, port);
    } else if (!parent->is_child_of_subdesign(driver)) {
        parent->report_invalid_driver(port, driver);
        return;
    } else {
        out << "\t";
        if (mhdl_input)
            write_instance_reference(out, port);
        else if (driver->is_range_port())
            port->dump_port_description(out, parent, true, nullptr);
        else
            write_whole_bus(out, parent, port, false);
        out << " = ";
        driver->dump_port_description(out, parent, false, port);
        out << ";\n";
    }
    // The node that stands in for the port reads the instance's port back.
    if (!mhdl_input) {
        out << "\t";
        write_whole_bus(out, parent, port, false);
        out << " = ";
        write_instance_reference(out, port);
        out << ";\n";
    }
}

void NBL_GENERATOR::dump_mhdl_slice_inputs(std::ostream &out, NBL_GENERATOR *parent, const std::string &name)
{
    for (int i = 0; i < m_array_width; ++i) {
        NBL_PORT *port = slice_port(this, i, name);
        if (!port || !port->is_input() || !port->is_used() || port->get_connection_level() != parent)
            continue;
        if (port->is_driven_by_constant()) {
            write_constant(out, parent, port);
            continue;
        }
        NBL_PORT *driver = port->get_driver();
        if (!driver)
            continue;
        if (!parent->is_child_of_subdesign(driver)) {
            parent->report_invalid_driver(port, driver);
            continue;
        }
        // Consecutive slices with the same driver are connected at once.
        int last = i;
        while (last + 1 < m_array_width) {
            NBL_PORT *next = slice_port(this, last + 1, name);
            if (!next || !NBL_PORT::check_port_equality_across_hierarchies(next->get_driver(), driver))
                break;
            ++last;
        }
        out << "\t";
        static_cast<NBL_PORT_INPUT *>(port)->dump_port_description(out, parent, driver->is_range_port(),
                                                                   last > i ? last : 0);
        out << " = ";
        driver->dump_port_description(out, parent, false, port);
        out << ";\n";
        i = last;
    }
}

void NBL_GENERATOR::generate_connections_with_subdesign(std::ostream &out, NBL_GENERATOR *parent)
{
    if (uses_custom_mhdl_output() && uses_custom_subdesign_insert_mode()) {
        if (m_heterogeneous_array) {
            for (int i = 0; i < m_array_width; ++i) {
                NBL_GENERATOR *slice = get_array_slice(i);
                if (slice != this)
                    slice->generate_connections_with_subdesign(out, parent);
            }
        } else {
            dump_mhdl_custom_output(out, parent);
        }
        return;
    }
    bool sliced = m_master_array && m_array_width > 0;
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element || !element->is_port())
            continue;
        NBL_PORT *port = static_cast<NBL_PORT *>(element);
        if (!port->is_input() && !port->is_bidir())
            continue;
        bool here = port->get_connection_level() == parent && port->check_is_used_flag();
        if (port->is_input() && here) {
            if (port->is_driven_by_constant())
                write_constant(out, parent, port);
            else if (NBL_PORT *driver = port->get_driver())
                dump_mhdl_driven_statement(out, parent, port, driver);
        } else if (port->is_bidir() && here) {
            dump_mhdl_bidir_statements(out, parent, static_cast<NBL_PORT_BIDIR *>(port));
        }
        if (!sliced || port->check_is_used_flag())
            continue;
        if (port->is_input()) {
            dump_mhdl_slice_inputs(out, parent, port->get_name());
        } else {
            for (int i = 0; i < m_array_width; ++i) {
                NBL_PORT *part = slice_port(this, i, port->get_name());
                if (part && part->is_bidir() && part->is_used() && part->get_connection_level() == parent)
                    dump_mhdl_bidir_statements(out, parent, static_cast<NBL_PORT_BIDIR *>(part));
            }
        }
    }
}
