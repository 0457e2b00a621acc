// Port widths, required connections, wire names and slice access.
#include "nbl_generator.h"

#include <climits>

#include "nbl_port.h"
#include "nbl_vector.h"
#include "tzl_util.h"

NBL_PORT &NBL_GENERATOR::port(const char *name)
{
    std::string text = name ? name : "";
    NBL_PORT *found = get_port_object(text);
    if (found)
        return *found;
    NBL_PORT_INPUT *substitute = new NBL_PORT_INPUT(nullptr, text);
    add_to_nbl_delete_list(substitute);
    generator_error("No port object " + text + " exists in " + get_hierarchical_name(),
                    "The port object does not exist in the paramodule.   This results in an attempt "
                    "to use the port () accessor function on a non-existent port name.",
                    "Tessel port names are case insensitive. Check for spelling mistakes in "
                    "declaration or usage.");
    return *substitute;
}

void NBL_GENERATOR::made_port_connection(const std::string &port_name)
{
    NBL_GENERATOR *g = this;
    for (;;) {
        if (g->m_connection_started)
            return;
        g->initialize_param_list();
        if (g->get_parent())
            g->update_legacy_parameter_values();
        g->m_connection_started = true;
        g->m_processing_port_widths = true;
        g->reset_port_widths();
        g->multiply_array_port_widths();
        g->m_processing_port_widths = false;
        if (g->m_master_array) {
            for (int i = 0; i < g->m_array_width; ++i) {
                NBL_GENERATOR *slice = g->get_array_slice(i);
                if (slice != g)
                    slice->made_port_connection(port_name);
            }
            return;
        }
        if (g->m_slice_index < 0 || !g->m_array_parent)
            return;
        g = g->m_array_parent;
    }
}

void NBL_GENERATOR::process_port_widths()
{
    m_processing_port_widths = true;
    reset_port_widths();
    multiply_array_port_widths();
    m_processing_port_widths = false;
}

void NBL_GENERATOR::reset_port_widths()
{
    transfer_pending_elements();
    // Collect first: evaluating widths may register substitute parameters.
    std::vector<NBL_PORT *> ports;
    for (auto &entry : m_registry)
        if (entry.second && entry.second->is_port())
            ports.push_back(static_cast<NBL_PORT *>(entry.second));
    for (NBL_PORT *port : ports) {
        const char *width_name = nullptr;
        const char *width_2d_name = nullptr;
        if (port->is_input()) {
            width_name = static_cast<NBL_PORT_INPUT *>(port)->get_width_parameter_name();
            width_2d_name = static_cast<NBL_PORT_INPUT *>(port)->get_2d_width_parameter_name();
        } else if (port->is_output()) {
            width_name = static_cast<NBL_PORT_OUTPUT *>(port)->get_width_parameter_name();
            width_2d_name = static_cast<NBL_PORT_OUTPUT *>(port)->get_2d_width_parameter_name();
        } else if (port->is_bidir()) {
            width_name = static_cast<NBL_PORT_BIDIR *>(port)->get_width_parameter_name();
            width_2d_name = static_cast<NBL_PORT_BIDIR *>(port)->get_2d_width_parameter_name();
        }
        if (!width_name)
            continue;
        int width = evaluate_port_width_expression(width_name);
        if (width < 0) {
            report_invalid_width_parameter(width_name, port);
            continue;
        }
        if (width_2d_name) {
            int width_2d = evaluate_port_width_expression(width_2d_name);
            if (width_2d < 0)
                report_invalid_width_parameter(width_2d_name, port);
            else {
                // Widths saturate instead of wrapping around.
                long long product = static_cast<long long>(width) * width_2d;
                width = product > INT_MAX ? INT_MAX : static_cast<int>(product);
            }
        }
        port->set_width(width, true);
    }
}

void NBL_GENERATOR::report_invalid_width_parameter(const char *name, NBL_PORT *port)
{
    generator_error(std::string("Invalid parameter ") + name + " is used to specify the width of port " +
                        port->get_hierarchical_name() + ".",
                    "The parameter is being used to specify the width of a port. However the "
                    "parameter does not exist or is a string parameter (only integer parameters can "
                    "be used to specify widths of ports).",
                    "Use a valid integer parameter name to specify port widths.");
}

bool NBL_GENERATOR::check_all_required_ports_and_parameters()
{
    set_vector_parameter_widths();
    transfer_from_list_to_map();
    std::vector<NBL_ELEMENT *> elements;
    for (auto &entry : m_registry)
        if (entry.second)
            elements.push_back(entry.second);
    for (NBL_ELEMENT *element : elements) {
        if (element->is_parameter()) {
            const std::string &name = element->get_name();
            if (nbl_equal_nocase(name, "TZL_FILE") || nbl_equal_nocase(name, "TZL_MODULE_PREFIX") ||
                nbl_equal_nocase(name, "TZLI_INSTANCE_NAME"))
                continue;
            NBL_PARAMETER *parameter = static_cast<NBL_PARAMETER *>(element);
            if (parameter->is_integer_parameter())
                static_cast<NBL_PARAMETER_INTEGER *>(parameter)->get_internal_value(true);
            else if (parameter->is_string_parameter())
                static_cast<NBL_PARAMETER_STRING *>(parameter)->get_internal_value(true);
            else if (parameter->is_vector_parameter())
                static_cast<NBL_PARAMETER_VECTOR *>(parameter)->get_value();
            continue;
        }
        if (!element->is_port())
            continue;
        NBL_PORT *port = static_cast<NBL_PORT *>(element);
        if (!port->is_input() || port->get_default_value() != -1 || port->are_all_bits_used())
            continue;
        if (m_parent) {
            generator_error("Port " + port->get_hierarchical_name() +
                                " is a required port (has no default value), but it is not connected.",
                            "The required input port, which has no default port, is not connected. "
                            "All input ports must either be connected or should have a default value.",
                            "Connect the required input port or if the input port is optional, "
                            "specify a default value for the input port.");
            m_dont_generate_file = true;
        } else {
            // At top level the caller connects every required input, named
            // in its port list or not.
            port->set_port_used();
        }
    }
    return !m_dont_generate_file;
}

// ---------------------------------------------------------------------------
// Wire names and loop labels

int NBL_GENERATOR::get_wire_counter()
{
    return ++get_top_level_parent()->m_wire_counter;
}

std::string NBL_GENERATOR::generate_wire_name(const std::string &a, const std::string &b)
{
    // Every gate and range is named here: one buffer, sized once.
    const std::string n = tzl_int_to_string(get_wire_counter());
    std::string name;
    name.reserve(4 + a.size() + b.size() + n.size());
    name.append(1, 'w');
    if (!a.empty()) {
        name.append(1, '_').append(a);
        if (!b.empty())
            name.append(1, '_').append(b);
    }
    name.append(n).append(1, 'w');
    if (name.size() > 50)
        name.assign(1, 'w').append(n).append(1, 'w');
    return name;
}

std::string NBL_GENERATOR::generate_loop_name()
{
    NBL_GENERATOR *top = get_top_level_parent();
    if (top != this)
        return top->generate_loop_name();
    return "loop" + tzl_int_to_string(m_loop_counter++);
}

bool NBL_GENERATOR::check_wire_name_collision(const std::string &name)
{
    transfer_from_list_to_map();
    NBL_ELEMENT *element = first_named('P', name);
    if (!element)
        return true;
    generator_error("Wire name " + name + " is already being specified as the wire name for port " +
                        element->get_hierarchical_name() + ".",
                    "Same wire name has been used for multiple entries.",
                    "Use different wire names or do not specify the wire name and let tessel "
                    "auto-generate wire names.");
    return false;
}

// ---------------------------------------------------------------------------
// Array slices

NBL_GENERATOR *NBL_GENERATOR::get_array_slice(int index)
{
    if (index < 0 || index >= m_array_width) {
        generator_error("Array width of generator object  " + get_hierarchical_name() + " is " +
                            tzl_int_to_string(m_array_width) + " but the slice index is " +
                            tzl_int_to_string(index),
                        "Trying to access the index of an array that is greater than the width of the "
                        "array or less than 0 is illegal.",
                        nullptr);
        return this;
    }
    NBL_ELEMENT *element = find_port_object(generate_key_base(m_name, m_instance_name, index));
    if (element && element->is_generator()) {
        NBL_GENERATOR *slice = static_cast<NBL_GENERATOR *>(element);
        if (slice->m_array_parent == this && slice->m_slice_index == index)
            return slice;
    }
    return this;
}
