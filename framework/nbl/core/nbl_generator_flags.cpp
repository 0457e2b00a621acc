// Small computed queries of the generator.
#include "nbl_generator.h"
#include "tzl_util.h"

void NBL_GENERATOR::set_as_heterogeneous_array()
{
    if (!m_master_array || m_array_width <= 0)
        return;
    m_heterogeneous_array = true;
    m_unrolled_vhdl_loop = true;
}

void NBL_GENERATOR::set_as_heterogeneous_element()
{
    if (m_slice_index >= 0)
        m_heterogeneous_element = true;
}

std::string NBL_GENERATOR::get_add_on_name() const
{
    return m_append_mode ? m_entity_add_on_name : m_entity_name;
}

void NBL_GENERATOR::update_vhdl_library(const std::string &library, bool no_component)
{
    m_vhdl_library = library;
    m_needs_vhdl_component = !no_component;
}

bool NBL_GENERATOR::uses_custom_output() const
{
    switch (m_language) {
    case 0: return m_custom_mhdl;
    case 1: return m_custom_verilog;
    case 2: return m_custom_vhdl;
    default: return false;
    }
}

void NBL_GENERATOR::disable_custom_output()
{
    m_custom_verilog = m_custom_vhdl = m_custom_mhdl = m_custom_subdesign_insert = false;
}

void NBL_GENERATOR::set_hdl_attribute(const std::string &attribute, bool internal)
{
    if (internal)
        m_internal_options.push_back(attribute);
    else
        m_hdl_attributes.push_back(attribute);
}

bool NBL_GENERATOR::is_auto_generated_wire_name(const std::string &name)
{
    return name.size() > 2 && name.front() == 'w' && name.back() == 'w' &&
           name[name.size() - 2] >= '0' && name[name.size() - 2] <= '9';
}

NBL_GENERATOR *NBL_GENERATOR::current_connection_level()
{
    for (NBL_GENERATOR *level = this; level; level = level->get_parent())
        if (level->m_in_rtl_body)
            return level;
    return nullptr;
}

bool NBL_GENERATOR::has_disabled_vhdl_concat_wires()
{
    return nbl_equal_nocase(option_value(&NBL_OPTION_PARAMETERS::m_tzl_no_vhdl_subdes_concat_wires), "OFF");
}

bool NBL_GENERATOR::allow_removal_of_optional_wires()
{
    return nbl_equal_nocase(option_value(&NBL_OPTION_PARAMETERS::m_tzl_remove_optional_wires), "ON");
}

bool NBL_GENERATOR::is_lpm_function() const
{
    return nbl_equal_nocase(m_vhdl_library, "lpm.lpm_components");
}

std::string NBL_GENERATOR::get_directory_path()
{
    std::string directory = option_value(&NBL_OPTION_PARAMETERS::m_tzl_output_directory);
    directory = directory.substr(0, directory.find(';'));
    // An empty entry is the current folder, not the root a slash would make.
    if (!directory.empty())
        add_trailing_slashes_to_directory_name(directory);
    return directory;
}

void NBL_GENERATOR::set_directory_path(const char *path)
{
    option_parameters().m_tzl_output_directory = path ? path : "";
}

void NBL_GENERATOR::set_single_output_file()
{
    option_parameters().m_tzl_single_output_file = "ON";
}

void NBL_GENERATOR::set_different_output_files()
{
    option_parameters().m_tzl_single_output_file = "OFF";
}
