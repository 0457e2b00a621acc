// Resource counts of a generator: the map from unit to count, the texts
// remembered for reused sub-designs, and the text form of the map.
#include "nbl_generator.h"

#include <climits>
#include <cstdlib>

#include "tzl_util.h"

void NBL_GENERATOR::add_to_resource_map(std::map<std::string, int, LESS_C_STRING> &map, const std::string &unit,
                                        int count)
{
    if (unit.empty())
        return;
    auto it = map.find(unit);
    if (it == map.end()) {
        map[unit] = count;
        return;
    }
    // Counts saturate instead of wrapping around.
    long long sum = static_cast<long long>(it->second) + count;
    it->second = sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

void NBL_GENERATOR::update_resource_map(const std::string &unit, int count)
{
    add_to_resource_map(m_resource_map, unit, count);
}

void NBL_GENERATOR::add_to_lcell_resource_count(int count)
{
    add_to_resource_map(m_resource_map, "lut", count);
}

std::string NBL_GENERATOR::get_subdesign_resc_count(const std::string &module)
{
    auto info = m_subdesign_info.find(module);
    if (info != m_subdesign_info.end() && info->second)
        return info->second->return_resource_count_as_string();
    auto remembered = m_subdesign_resc_counts.find(module);
    if (remembered != m_subdesign_resc_counts.end())
        return remembered->second;
    return std::string();
}

void NBL_GENERATOR::add_to_subdesign_resc_count_list(const std::string &module, const std::string &text)
{
    m_subdesign_resc_counts[module] = text;
}

std::string NBL_GENERATOR::return_resource_count_as_string()
{
    std::string text;
    for (auto &entry : m_resource_map) {
        int count = entry.second;
        if (count <= 0)
            continue;
        std::string unit = entry.first;
        size_t slash = unit.find('/');
        if (slash != std::string::npos) {
            // "unit/d" counts in groups of d.
            long group = std::strtol(unit.c_str() + slash + 1, nullptr, 10);
            unit.erase(slash);
            if (group > 0)
                count = static_cast<int>(count / group + (count % group != 0 ? 1 : 0));
        }
        text += tzl_int_to_string(count) + " " + unit + ";";
    }
    return text;
}
