// Internal options of a generator: removal, export of a primitive
// sub-design's options into the module that contains it, and hint lists.
#include <string>
#include <vector>

#include "less_c_string.h"
#include "nbl_generator.h"

void NBL_GENERATOR::remove_morvane_internal_option(const std::string &option)
{
    std::vector<std::string> kept;
    for (const std::string &entry : m_internal_options)
        if (!nbl_equal_nocase(entry, option))
            kept.push_back(entry);
    m_internal_options.swap(kept);
}

void NBL_GENERATOR::export_morvane_internal_options_to_parent(NBL_GENERATOR *target)
{
    if (!target)
        target = m_parent;
    if (!target || m_language == 3)
        return;
    if ((m_language == 1 && m_custom_verilog) || (m_language == 2 && m_custom_vhdl) ||
        (m_language == 0 && m_custom_mhdl))
        return;
    if (!m_internal_options.empty()) {
        std::string prefix = "{-to " + m_instance_name +
                             (m_slice_index >= 0 ? convert_int_to_string(m_slice_index) : std::string()) + "} ";
        bool per_instance = (m_language == 1 && m_array_width > 0) || (m_language == 2 && m_array_width > 1);
        std::vector<std::string> options(m_internal_options);  // the target may be this generator
        for (const std::string &option : options) {
            if (option.empty())
                continue;
            if (!m_heterogeneous_array && per_instance) {
                for (int k = 0; k < m_array_width; ++k)
                    target->m_internal_options.push_back("{-to " + m_instance_name + "_" + convert_int_to_string(k) +
                                                         "} " + option);
                // In VHDL each slice is then its own instance.
                if (m_language == 2) {
                    if (!m_master_array)
                        create_slices();
                    set_vhdl_unroll_loop();
                }
            } else if (!m_heterogeneous_array) {
                target->m_internal_options.push_back(prefix + option);
            } else {
                for (int k = 0; k < m_array_width; ++k) {
                    NBL_GENERATOR *slice = get_array_slice(k);
                    if (slice != this)
                        target->m_internal_options.push_back("{-to " + slice->get_instance_name() + "} " + option);
                }
            }
        }
    }
    if (m_heterogeneous_array && m_array_width > 0)
        for (int k = 0; k < m_array_width; ++k) {
            NBL_GENERATOR *slice = get_array_slice(k);
            if (slice != this)
                slice->export_morvane_internal_options_to_parent(target);
        }
}

void NBL_GENERATOR::get_primitive_subdesign_morvane_internal_options()
{
    std::vector<NBL_GENERATOR *> primitives;
    for (auto &entry : get_element_registry())
        if (entry.second && entry.second->is_generator() && static_cast<NBL_GENERATOR *>(entry.second)->m_primitive)
            primitives.push_back(static_cast<NBL_GENERATOR *>(entry.second));
    for (NBL_GENERATOR *primitive : primitives)
        primitive->export_morvane_internal_options_to_parent(nullptr);
}

void NBL_GENERATOR::add_to_lpm_hint_string(std::string &hint, std::string name, std::string value)
{
    if (hint.empty())
        hint = name;
    else
        hint += ", " + name;
    if (!value.empty())
        hint += "=" + value;
}
