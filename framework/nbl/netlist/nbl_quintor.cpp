// Bus-interface connections: in this mode the host names one sub-module and
// the ports of it that the design really uses. The listed ports that the
// sub-module does not use yet become ports of this generator; its other used
// ports are cut off, and wherever the netlist read one of its outputs, a wire
// tied to 0 is read instead.
#include "nbl_concat.h"
#include "nbl_generator.h"
#include "nbl_logic.h"
#include "nbl_port.h"
#include "nbl_range.h"
#include "tzl_util.h"

namespace {

const char *const USED_PORTS_OPTION = "TZL_SUBMODULE_USED_PORTS";

// A read of port `port` of a generator whose element name is `module`.
bool reads_named_port(const NBL_PORT *read, const std::string &module, const std::string &port)
{
    return read && read->get_parent() && nbl_equal_nocase(read->get_name(), port) &&
           nbl_equal_nocase(read->get_parent()->get_name(), module);
}

}  // namespace

void NBL_PORT::disconnect_for_bus_interface()
{
    if (m_driver)
        m_driver->remove_port_as_driver();
    m_driver = nullptr;
    delete m_constant;
    m_constant = nullptr;
    m_driven_by_constant = false;
    m_connection_level = nullptr;
    m_used = false;
}

void NBL_GENERATOR::set_quintor_interface_mode(bool on)
{
    m_bus_rules.quintor_mode = on;
    if (!on)
        return;
    // The string parameters of the sub-generators may then take inherited
    // values even where they would otherwise never inherit.
    set_export_all_submodule_parameters(true);
    // Switching the mode on again keeps the option (and its value).
    if (m_bus_rules.used_ports)
        return;
    m_bus_rules.used_ports = new NBL_PARAMETER_STRING(this, USED_PORTS_OPTION, "UNUSED", 0);
    add_to_nbl_delete_list(m_bus_rules.used_ports);
}

void NBL_GENERATOR::update_quintor_interface_connections()
{
    NBL_PARAMETER *option = get_parameter_object(USED_PORTS_OPTION);
    std::string value;
    if (option && option->is_string_parameter())
        value = static_cast<NBL_PARAMETER_STRING *>(option)->get_value(true);
    // The option's own default means that no sub-module is named.
    if (value.empty() || nbl_is_unused(value))
        return;
    std::string module = tzl_get_token(value, ":", false);
    std::map<std::string, std::string, LESS_C_STRING> used;
    while (!value.empty()) {
        std::string name = tzl_get_token(value, ",", false);
        if (!name.empty())
            used[name] = name;
    }

    NBL_GENERATOR *sub = nullptr;
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (element && element->is_generator() && nbl_equal_nocase(element->get_name(), module)) {
            sub = static_cast<NBL_GENERATOR *>(element);
            break;
        }
    }
    if (!sub) {
        generator_error("Illegal module name " + module + ". Module name " + module + " is not a submodule of " +
                            get_hierarchical_name(),
                        nullptr, nullptr);
        return;
    }

    for (auto &entry : used) {
        const std::string &name = entry.first;
        NBL_PORT *p = sub->get_port_object(name);
        if (!p || p->is_used())
            continue;
        // A second port of the same name would take the place of the one
        // this generator has in its registry.
        if (get_port_object(name)) {
            generator_error("Port " + name + " of submodule " + module + " cannot be brought out, as " +
                                get_hierarchical_name() + " already has a port of that name.",
                            nullptr, nullptr);
            continue;
        }
        int width = p->get_width();
        if (p->is_input()) {
            NBL_PORT *outer = new NBL_PORT_INPUT(this, name, width, 0);
            outer->set_port_used();
            *p = *outer;
        } else if (p->is_output()) {
            NBL_PORT *outer = new NBL_PORT_OUTPUT(this, name, width, 0);
            *outer = *p;
        } else {
            NBL_PORT *outer = new NBL_PORT_BIDIR(this, name, width, 0);
            *outer = *p;
        }
    }

    std::map<std::string, std::string, LESS_C_STRING> cut = sub->get_quintor_disconnect_port_list(used);
    if (cut.empty())
        return;
    std::map<std::string, NBL_PORT *, LESS_C_STRING> replacements;
    for (auto &entry : cut) {
        const std::string &name = entry.first;
        NBL_PORT *cut_port = sub->get_port_object(name);
        NBL_PORT *zero = new NBL_WIRE(this, generate_wire_name(name, ""), cut_port ? cut_port->get_width() : 0, 0);
        *zero = 0;
        replacements[name] = zero;
    }
    disconnect_ports_in_list(module, replacements);
}

std::map<std::string, std::string, LESS_C_STRING>
NBL_GENERATOR::get_quintor_disconnect_port_list(std::map<std::string, std::string, LESS_C_STRING> used)
{
    std::map<std::string, std::string, LESS_C_STRING> cut;
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element || !element->is_port())
            continue;
        NBL_PORT *port = static_cast<NBL_PORT *>(element);
        if ((!port->is_input() && !port->is_output()) || used.count(port->get_name()) || !port->is_used())
            continue;
        port->disconnect_for_bus_interface();
        if (port->is_output())
            cut[port->get_name()] = port->get_name();
    }
    return cut;
}

void NBL_GENERATOR::disconnect_ports_in_list(const std::string &module,
                                             std::map<std::string, NBL_PORT *, LESS_C_STRING> replacements)
{
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element)
            continue;
        if (element->is_port()) {
            for (auto &replacement : replacements)
                remove_named_driver_from_port(static_cast<NBL_PORT *>(element), module, replacement.first,
                                              replacement.second);
        } else if (element->is_generator()) {
            static_cast<NBL_GENERATOR *>(element)->disconnect_ports_in_list(module, replacements);
        }
    }
}

void NBL_GENERATOR::remove_named_driver_from_port(NBL_PORT *p, const std::string &module, const std::string &port,
                                                  NBL_PORT *replacement)
{
    if (!p || !replacement)
        return;
    if (p->is_simple_port()) {
        if (reads_named_port(p->get_driver(), module, port))
            p->replace_driver(replacement);
    } else if (p->is_range_port()) {
        NBL_PORT_OUTPUT_RANGE *range = static_cast<NBL_PORT_OUTPUT_RANGE *>(p);
        if (reads_named_port(range->get_range_driver(), module, port)) {
            replacement->set_port_is_a_driver();
            range->replace_range_driver(replacement);
        }
    } else if (p->is_concat_port()) {
        NBL_PORT_CONCAT *concat = static_cast<NBL_PORT_CONCAT *>(p);
        for (int i = 0; i < concat->get_num_concat_elements(); ++i) {
            NBL_SUBCONCAT *element = concat->get_concat_element(i);
            if (!element || !reads_named_port(element->get_port(), module, port))
                continue;
            NBL_PORT *old = element->get_port();
            concat->replace_concat_element(i, new NBL_SUBCONCAT(replacement, element->get_high(), element->get_low()));
            old->remove_port_as_driver();
            // The wire is read here now: a wire that counts no reader is
            // pruned from the netlist and would be left undeclared.
            replacement->set_port_is_a_driver();
        }
    } else if (p->is_logic()) {
        NBL_PORT_LOGIC *gate = static_cast<NBL_PORT_LOGIC *>(p);
        if (reads_named_port(gate->get_first_operand(), module, port))
            gate->replace_first_operand(replacement);
        if (reads_named_port(gate->get_second_operand(), module, port))
            gate->replace_second_operand(replacement);
    }
}
