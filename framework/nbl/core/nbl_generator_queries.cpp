// What a host asks of a generator: the parameter and port lists, and the
// marking of used and constant ports.
#include <cstring>

#include "nbl_generator.h"
#include "nbl_param_array.h"
#include "nbl_port.h"

namespace {

// A host-facing list: separately allocated entries ending with an empty
// string (never a null pointer).
char **make_list(const std::vector<std::string> &entries)
{
    char **list = new char *[entries.size() + 1];
    size_t i = 0;
    for (const std::string &entry : entries) {
        list[i] = new char[entry.size() + 1];
        std::memcpy(list[i], entry.c_str(), entry.size() + 1);
        ++i;
    }
    list[i] = new char[1];
    list[i][0] = '\0';
    return list;
}

std::string entry_with_values(NBL_PARAMETER *parameter)
{
    if (parameter->is_string_parameter()) {
        const std::string &values = static_cast<NBL_PARAMETER_STRING *>(parameter)->get_value_list();
        if (!values.empty())
            return parameter->get_name() + "=" + values;
    }
    return parameter->get_name();
}

// An array is offered to the host as NAME[index], with the allowed values of
// a string array.
std::string array_entry_with_values(NBL_PARAMETER_ARRAY *array)
{
    std::string entry = array->get_name() + "[index]";
    if (array->is_string_parameter_array()) {
        const std::string &values = static_cast<NBL_PARAMETER_STRING_ARRAY *>(array)->get_value_list();
        if (!values.empty())
            entry += "=" + values;
    }
    return entry;
}

}  // namespace

void NBL_GENERATOR::free_host_list(char **&list)
{
    if (!list)
        return;
    size_t i = 0;
    for (; list[i][0] != '\0'; ++i)
        delete[] list[i];
    delete[] list[i];
    delete[] list;
    list = nullptr;
}

char **NBL_GENERATOR::get_parameter_list()
{
    if (m_parameter_list)
        return m_parameter_list;
    transfer_from_list_to_map();
    std::vector<std::string> entries;
    for (auto &entry : m_registry)
        if (entry.second && (entry.second->is_parameter() || entry.second->is_parameter_array()))
            entries.push_back(entry.second->get_name());
    for (auto &entry : m_inherited_parameters)
        entries.push_back(entry.first);
    for (auto &entry : get_inherited_parameter_arrays())
        entries.push_back(entry.first + "[index]");
    m_parameter_list = make_list(entries);
    return m_parameter_list;
}

char **NBL_GENERATOR::get_parameter_list_with_values()
{
    if (m_parameter_list_with_values)
        return m_parameter_list_with_values;
    transfer_from_list_to_map();
    std::vector<std::string> entries;
    for (auto &entry : m_registry) {
        NBL_ELEMENT *element = entry.second;
        if (!element)
            continue;
        if (element->is_parameter()) {
            NBL_PARAMETER *parameter = static_cast<NBL_PARAMETER *>(element);
            if (!parameter->is_hidden_parameter())
                entries.push_back(entry_with_values(parameter));
        } else if (element->is_parameter_array()) {
            entries.push_back(array_entry_with_values(static_cast<NBL_PARAMETER_ARRAY *>(element)));
        }
    }
    for (auto &entry : m_inherited_parameters)
        if (entry.second && !entry.second->is_hidden_parameter())
            entries.push_back(entry_with_values(entry.second));
    for (auto &entry : get_inherited_parameter_arrays())
        if (entry.second)
            entries.push_back(array_entry_with_values(entry.second));
    m_parameter_list_with_values = make_list(entries);
    return m_parameter_list_with_values;
}

char **NBL_GENERATOR::get_hidden_parameter_list()
{
    if (m_hidden_parameter_list)
        return m_hidden_parameter_list;
    transfer_from_list_to_map();
    std::vector<std::string> entries;
    for (auto &entry : m_registry) {
        NBL_ELEMENT *element = entry.second;
        if (!element || !element->is_parameter())
            continue;
        NBL_PARAMETER *parameter = static_cast<NBL_PARAMETER *>(element);
        if (parameter->is_hidden_parameter() && !parameter->is_true_hidden_parameter())
            entries.push_back(entry_with_values(parameter));
    }
    for (auto &entry : m_inherited_parameters)
        if (entry.second && entry.second->is_hidden_parameter() &&
            !entry.second->is_true_hidden_parameter())
            entries.push_back(entry_with_values(entry.second));
    m_hidden_parameter_list = make_list(entries);
    return m_hidden_parameter_list;
}

char **NBL_GENERATOR::get_port_list()
{
    if (m_port_list)
        return m_port_list;
    transfer_pending_elements();
    std::vector<std::string> entries;
    for (auto &entry : m_registry) {
        NBL_ELEMENT *element = entry.second;
        if (!element || !element->is_port())
            continue;
        NBL_PORT *port = static_cast<NBL_PORT *>(element);
        if (port->is_input() || port->is_output() || port->is_bidir())
            entries.push_back(port->get_name());
    }
    m_port_list = make_list(entries);
    return m_port_list;
}

bool NBL_GENERATOR::set_port_to_used(const char *name)
{
    if (!name || !*name)
        return true;
    NBL_PORT *port = get_port_object(name);
    if (!port)
        return false;
    port->set_port_used();
    return true;
}

bool NBL_GENERATOR::set_port_to_constant_value(const char *text)
{
    if (!text || !*text)
        return true;
    std::string assignment = text;
    size_t eq = assignment.find('=');
    if (eq == std::string::npos)
        return set_port_to_used(text);
    std::string name = assignment.substr(0, eq);
    std::string value = assignment.substr(eq + 1);
    int constant;
    if (nbl_equal_nocase(value, "VCC"))
        constant = 1;
    else if (nbl_equal_nocase(value, "GND"))
        constant = 0;
    else
        return false;
    if (name.empty())
        return true;
    NBL_PORT *port = get_port_object(name);
    if (!port)
        return false;
    if (!port->is_input() || port->get_default_value() == -1 || port->get_default_value() != constant) {
        port->set_port_used();
        return true;
    }
    if (nbl_equal_nocase(option_value(&NBL_OPTION_PARAMETERS::m_tzl_declare_all_connected_ports), "ON"))
        static_cast<NBL_PORT_INPUT *>(port)->set_constant_used();
    return true;
}

void NBL_GENERATOR::add_simulation_only_port(const std::string &name, const std::string &text)
{
    m_simulation_only_ports[name] = text;
}

void NBL_GENERATOR::add_simulation_only_parameter(const std::string &name, const std::string &text)
{
    m_simulation_only_parameters[name] = text;
}
