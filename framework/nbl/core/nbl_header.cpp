// Header line, version line, notice and the other identity strings of a
// generator.
#include "nbl_generator.h"

#include "core_version.h"
#include "nbl_param_array.h"
#include "nbl_port.h"
#include "nbl_vector.h"
#include "tzl_util.h"

namespace {

std::string quoted(const std::string &text)
{
    return "\"" + text + "\"";
}

// " name=value" of a parameter that counts for the header line; `own` tells
// whether the generator assigned it itself (string values are then quoted)
// or took it from its array parent.
std::string parameter_header_text(NBL_PARAMETER &parameter, bool own, bool translate_family)
{
    std::string text = " " + parameter.get_name() + "=";
    if (parameter.is_string_parameter()) {
        NBL_PARAMETER_STRING &p = static_cast<NBL_PARAMETER_STRING &>(parameter);
        std::string value = own ? p.get_internal_value(false) : p.get_value(false);
        if (translate_family && nbl_equal_nocase(p.get_name(), "DEVICE_FAMILY"))
            value = NBL_GENERATOR::get_translated_device_family_name(value);
        return text + (own ? quoted(value) : value);
    }
    if (parameter.is_integer_parameter()) {
        NBL_PARAMETER_INTEGER &p = static_cast<NBL_PARAMETER_INTEGER &>(parameter);
        if (own && p.accepts_wide_values() && p.has_wide_value())
            return text + std::to_string(p.get_wide_value());
        return text + tzl_int_to_string(own ? p.get_internal_value(false) : p.get_value(true));
    }
    if (parameter.is_vector_parameter())
        return text + static_cast<NBL_PARAMETER_VECTOR &>(parameter).get_value().as_hex_string();
    return std::string();
}

// Twelve lines of the notice, each written after the comment string.
const char *const LEGAL_TEXT[12] = {
    "  This file was written by a netlist generator of the FPGA design suite.",
    "  You may use it, and the design that it describes, for any lawful purpose,",
    "  among them synthesis, simulation, and programming of any device.",
    "  The generator writes what its parameters ask for; it does not check that",
    "  the result is fit for the purpose you have in mind.",
    "  The suite developers give no warranty, express or implied, for the",
    "  generators, for this file or for anything made from it, to the extent",
    "  that the law in force allows; you use them at your own risk.",
    "  The suite developers are not liable for any damage, loss or cost that",
    "  comes from the use of the generators or of their output files.",
    "  A change made to this file by hand is lost when the file is generated",
    "  again; change the parameters of the generator instead.",
};

}  // namespace

std::string NBL_GENERATOR::dump_header(bool translate_family)
{
    if (!m_parent) {
        update_legacy_parameter_values();
        check_all_required_ports_and_parameters();
        customize_declaration_from_parameters();
    }
    std::string header = m_name;
    bool slice = m_slice_index >= 0 && !m_heterogeneous_element && m_array_parent;
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element)
            continue;
        if (element->is_parameter_array()) {
            header += static_cast<NBL_PARAMETER_ARRAY *>(element)->generate_parameter_array_header_declarations();
        } else if (element->is_parameter()) {
            NBL_PARAMETER *parameter = static_cast<NBL_PARAMETER *>(element);
            if (!parameter->is_used_for_hash())
                continue;
            if (parameter->is_used()) {
                header += parameter_header_text(*parameter, true, translate_family);
            } else if (slice) {
                NBL_PARAMETER *from_array = m_array_parent->get_parameter_object(parameter->get_name());
                if (from_array && from_array->is_used())
                    header += parameter_header_text(*from_array, false, translate_family);
            }
        } else if (element->is_port()) {
            NBL_PORT *port = static_cast<NBL_PORT *>(element);
            bool interface_port = port->is_input() || port->is_output() || port->is_bidir();
            if (interface_port && port->is_used()) {
                header += " " + port->get_name();
            } else if (port->is_input() && static_cast<NBL_PORT_INPUT *>(port)->is_constant_used_port()) {
                int value = port->get_default_value();
                if (value == 0 || value == 1)
                    header += " " + port->get_name() + (value == 0 ? "(gnd)" : "(vcc)");
            }
        }
    }
    for (auto &entry : m_inherited_parameters)
        header += dump_inherited_parameter_header_info(entry.first);
    for (auto &entry : get_inherited_parameter_arrays())
        if (entry.second)
            header += entry.second->generate_parameter_array_header_declarations();
    std::string options = dump_morvane_internal_options_as_string();
    if (!options.empty())
        header += " MORVANE_INTERNAL_OPTIONS=" + options;
    return header;
}

std::string NBL_GENERATOR::dump_inherited_parameter_header_info(const std::string &name)
{
    if (m_parent)
        return m_parent->dump_inherited_parameter_header_info(name);
    NBL_PARAMETER *parameter = get_inherited_parameter_object(name);
    if (!parameter || !parameter->is_used() || !parameter->is_used_for_hash())
        return std::string();
    if (parameter->is_string_parameter())
        return " " + name + "=" + quoted(static_cast<NBL_PARAMETER_STRING *>(parameter)->get_value(false));
    if (parameter->is_integer_parameter())
        return " " + name + "=" + tzl_int_to_string(static_cast<NBL_PARAMETER_INTEGER *>(parameter)->get_value(true));
    return std::string();
}

std::string NBL_GENERATOR::get_declared_parameter_and_port_list()
{
    std::string list = m_name;
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element)
            continue;
        if (element->is_parameter()) {
            if (static_cast<NBL_PARAMETER *>(element)->is_included_in_declaration())
                list += " " + element->get_name();
        } else if (element->is_port()) {
            NBL_PORT *port = static_cast<NBL_PORT *>(element);
            if (port->is_input() || port->is_output() || port->is_bidir())
                list += " " + port->get_name();
        }
    }
    return list;
}

std::string NBL_GENERATOR::dump_version_header()
{
    NBL_VERSION_MAP versions;
    get_version(versions);
    if (versions.empty())
        return std::string();
    std::string text = "VERSION_BEGIN " + ver_get_version();
    std::string service_pack = ver_get_service_pack();
    if (!service_pack.empty())
        text += "SP" + service_pack;
    text += " ";
    for (auto &entry : versions)
        if (entry.first != "_")
            text += entry.first + " " + entry.second + " ";
    return text + " VERSION_END";
}

const char *NBL_GENERATOR::get_version_string()
{
    NBL_VERSION_MAP versions;
    get_version(versions);
    m_version_text.clear();
    for (auto &entry : versions) {
        if (entry.first != "_")
            m_version_text += entry.first + " ";
        m_version_text += entry.second + " ";
    }
    return m_version_text.c_str();
}

std::string NBL_GENERATOR::dump_copyright_header()
{
    return comment_string() + " " + ver_get_copyright_string() + "\n" + dump_copyright_header_legal_text();
}

std::string NBL_GENERATOR::dump_copyright_header_legal_text()
{
    std::string comment = comment_string();
    std::string text;
    for (const char *line : LEGAL_TEXT)
        text += comment + line + "\n";
    return text;
}

std::string NBL_GENERATOR::get_subdesign_timing_assignments_header(const std::string &name)
{
    NBL_GENERATOR *top = get_top_level_parent();
    auto it = top->m_subdesign_info.find(name);
    if (it == top->m_subdesign_info.end() || !it->second)
        return std::string();
    return it->second->dump_timing_assignments_header();
}

std::string NBL_GENERATOR::dump_morvane_internal_options_as_string()
{
    std::string text;
    for (const std::string &option : m_internal_options) {
        if (option.empty())
            continue;
        if (!text.empty())
            text += ";";
        text += option;
    }
    return text;
}

bool NBL_GENERATOR::has_2d_port()
{
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element || !element->is_port())
            continue;
        const char *width = nullptr;
        const char *width_2d = nullptr;
        if (static_cast<NBL_PORT *>(element)->is_input()) {
            NBL_PORT_INPUT *port = static_cast<NBL_PORT_INPUT *>(element);
            width = port->get_width_parameter_name();
            width_2d = port->get_2d_width_parameter_name();
        } else if (static_cast<NBL_PORT *>(element)->is_output()) {
            NBL_PORT_OUTPUT *port = static_cast<NBL_PORT_OUTPUT *>(element);
            width = port->get_width_parameter_name();
            width_2d = port->get_2d_width_parameter_name();
        }
        if (width && *width && width_2d && *width_2d)
            return true;
    }
    return false;
}
