// Resource counts reported to the host: the unit a generator counts itself
// in, the counts handed to the parent, and the answer to the host.
#include <iostream>

#include "nbl_generator.h"
#include "nbl_device_info.h"
#include "nbl_family_table.h"

namespace {

// Fixed answers of the floating-point sine, cosine and arctangent
// generators, by family index (rows) and kind (columns).
const char *const FIXED_ANSWERS[5][3] = {
    {"32 dsp_9bit; 6536 lut; 3554 reg", "32 dsp_9bit; 5231 lut; 2349 reg", "52 dsp_9bit; 8298 lut; 2347 reg"},
    {"32 dsp_9bit; 2769 lut; 4425 reg", "32 dsp_9bit; 2696 lut; 3366 reg", "52 dsp_9bit; 2342 lut; 3945 reg"},
    {"16 dsp_18bit; 2723 lut; 4379 reg", "16 dsp_18bit; 2679 lut; 3294 reg", "27 dsp_18bit; 2314 lut; 3926 reg"},
    {"16 dsp_18bit; 2723 lut; 4379 reg", "16 dsp_18bit; 2746 lut; 3292 reg", "27 dsp_18bit; 2320 lut; 3929 reg"},
    {"7 dsp_block; 2697 lut; 4900 reg", "7 dsp_block; 2631 lut; 3632 reg", "10 dsp_block; 2350 lut; 4894 reg"},
};

// The families of the newest answer row.
bool newest_answer_family(const std::string &name)
{
    int row = nbl_family_row_of(name.c_str());
    return row == NBL_FAMILY_PENDRA_V || row == NBL_FAMILY_QUILLO_V || row == NBL_FAMILY_QUILLO_10 ||
           row == NBL_FAMILY_KORVEL_V;
}

}  // namespace

int NBL_GENERATOR::get_resource_unit(std::string &unit)
{
    unit = m_primitive && !get_entity_name().empty() ? get_entity_name() : m_name;
    return 1;
}

void NBL_GENERATOR::count_total_subdesign_resources(std::map<std::string, int, LESS_C_STRING> &total)
{
    if ((!m_primitive && is_supported()) || (!m_resource_map.empty() && &m_resource_map != &total)) {
        bool alike_slices = m_array_width > 0 && !m_heterogeneous_array;
        for (auto &entry : m_resource_map)
            add_to_resource_map(total, entry.first, alike_slices ? entry.second * m_array_width : entry.second);
        return;
    }
    if (m_array_width < 1 || !m_heterogeneous_array) {
        std::string unit;
        int count = get_resource_unit(unit);
        if (m_array_width > 0)
            count *= m_array_width;
        add_to_resource_map(total, unit, count);
        return;
    }
    for (int i = 0; i < m_array_width; ++i) {
        NBL_GENERATOR *slice = get_array_slice(i);
        if (!slice)
            continue;
        std::string unit;
        int count = slice->get_resource_unit(unit);
        add_to_resource_map(total, unit, count);
    }
}

const char *NBL_GENERATOR::get_resource_count()
{
    // The counts of a generation are final: asking again gives the same
    // answer instead of counting (and appending) a second time.
    if (m_resource_count_taken)
        return m_resource_text.c_str();

    if (nbl_equal_nocase(m_name, "mrvfp_sincos") || nbl_equal_nocase(m_name, "mrvfp_atan")) {
        std::string kind = nbl_equal_nocase(m_name, "mrvfp_atan") ? "atan" : "sincos";
        int family = 0;
        for (auto &entry : get_element_registry()) {
            NBL_ELEMENT *element = entry.second;
            if (!element || !element->is_parameter() ||
                !static_cast<NBL_PARAMETER *>(element)->is_string_parameter())
                continue;
            NBL_PARAMETER_STRING *parameter = static_cast<NBL_PARAMETER_STRING *>(element);
            if (nbl_equal_nocase(parameter->get_name(), "OPERATION")) {
                std::string value = parameter->get_value(true);
                if (nbl_equal_nocase(value, "SIN"))
                    kind = "sine";
                else if (nbl_equal_nocase(value, "COS"))
                    kind = "cosine";
                else
                    nbl_assert_check(false, __LINE__, __FILE__);
            } else if (nbl_equal_nocase(parameter->get_name(), "DEVICE_FAMILY") && !m_primitive) {
                std::string name = get_translated_device_family_name(parameter->get_value(true));
                if (newest_answer_family(name))
                    family = 4;
                else if (family_korveliv(name.c_str()))
                    family = 3;
                else if (family_korveliii(name.c_str()))
                    family = 2;
                else if (family_brellin(name.c_str()))
                    family = 1;
                else if (family_korvel(name.c_str()))
                    family = 0;
            }
        }
        int column = kind == "sine" ? 0 : kind == "cosine" ? 1 : kind == "atan" ? 2 : -1;
        if (column >= 0) {
            m_resource_text = FIXED_ANSWERS[family][column];
            m_resource_count_taken = true;
            return m_resource_text.c_str();
        }
    }

    set_resource_count_mode();
    try {
        generate_subdesign(std::cout);
    } catch (...) {
        reset_resource_count_mode();
        throw;
    }
    reset_resource_count_mode();
    m_resource_count_taken = true;
    return m_resource_text.c_str();
}
