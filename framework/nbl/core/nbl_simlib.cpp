// Simulation libraries: which libraries the primitives and paramodules of a
// design come from, found by a generation run that writes no HDL.
#include <iostream>

#include "nbl_generator.h"
#include "nbl_msg.h"

namespace {

typedef std::map<std::string, std::string, LESS_C_STRING> LIBRARY_MAP;

// The items of a VHDL library text ("lib.package;other"), cut at ";" up to
// the first empty item, keyed without regard to case.
LIBRARY_MAP library_items_simlib(const std::string &text)
{
    LIBRARY_MAP items;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        std::string item = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (item.empty())
            break;
        items[item] = item;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return items;
}

std::string short_name(const std::string &item)
{
    return item.substr(0, item.find('.'));
}

}  // namespace

void NBL_GENERATOR::add_to_simulation_library_map(LIBRARY_MAP &map, const std::string &name)
{
    if (!name.empty() && !map.count(name))
        map[name] = name;
}

void NBL_GENERATOR::collect_simulation_libraries(LIBRARY_MAP &map)
{
    if (m_primitive || !is_supported()) {
        for (auto &item : library_items_simlib(get_vhdl_library())) {
            std::string name = short_name(item.first);
            map[name] = name;
        }
        return;
    }
    for (auto &entry : m_simulation_library_map)
        add_to_simulation_library_map(map, entry.first);
}

void NBL_GENERATOR::dump_simulation_libraries()
{
    if (is_supported()) {
        for (auto &entry : m_simulation_library_map)
            if (!entry.first.empty())
                m_simulation_library_text += entry.first + ";";
        return;
    }
    for (auto &item : library_items_simlib(get_vhdl_library())) {
        std::string name = short_name(item.first);
        if (!name.empty())
            m_simulation_library_text += name + ";";
    }
}

const char *NBL_GENERATOR::get_simulation_library()
{
    // The libraries of a design are found once; asking again gives the same
    // answer instead of collecting (and appending) a second time.
    if (m_simulation_library_taken)
        return m_simulation_library_text.c_str();
    set_simulation_library_mode();
    if (m_language == 0)
        set_gen_language(2);
    try {
        generate_subdesign(std::cout);
    } catch (...) {
        reset_simulation_library_mode();
        throw;
    }
    if (NBL_MSG_HANDLER::m_error_count == 0 && m_simulation_library_text.empty())
        m_simulation_library_text = "no_simlib";
    reset_simulation_library_mode();
    m_simulation_library_taken = true;
    return m_simulation_library_text.c_str();
}

// The libraries of a top-level primitive, in the counting run.
void NBL_GENERATOR::collect_own_simulation_libraries()
{
    for (auto &item : library_items_simlib(get_vhdl_library())) {
        std::string name = short_name(item.first);
        if (m_simulation_library_text.empty())
            m_simulation_library_text = name;
        else
            m_simulation_library_text += ";" + name;
    }
}
