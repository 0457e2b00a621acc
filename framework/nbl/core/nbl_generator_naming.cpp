// Module names of sub-designs, fixed-prefix mode, name collisions with
// files already on disk, and hierarchical instance names.
#include <sys/stat.h>

#include "nbl_generator.h"
#include "nbl_hdl_names.h"
#include "nbl_port.h"
#include "tzl_util.h"

// Chooses the module name of a sub-design and decides whether its file must be written at all. A
// name comes either from a checksum of the design's header or from a fixed prefix, and moves on
// while another design holds it in this run's list or on disk. That list of names and headers
// lives in the top-level generator, so sub-designs anywhere in the tree see each other's names.
// When an equal design is already there, its name is reused and its resource counts are added
// instead of generating it again. The remaining methods check names for the output language and
// build instance, primitive and port names.
std::string NBL_GENERATOR::generate_name_from_value(int value)
{
    std::string name = m_instance_basename == "sd" ? "nb" : m_instance_basename + "_";
    // Zero and negative values give no digits, so the name is then just the lead text.
    unsigned v = value > 0 ? static_cast<unsigned>(value) : 0;
    while (v > 0) {
        // Base 32 digits, lowest first: 195 is 6 * 32 + 3, so it gives "3" and then "6", and with
        // the basename "sd" the name is "nb36".
        unsigned digit = v & 31u;
        name += static_cast<char>(digit < 10 ? '0' + digit : 'a' + (digit - 10));
        v >>= 5;
    }
    return name;
}

bool NBL_GENERATOR::is_fixed_prefix_mode()
{
    if (!option_is_used(&NBL_OPTION_PARAMETERS::m_tzl_module_prefix))
        return false;
    std::string prefix = option_value(&NBL_OPTION_PARAMETERS::m_tzl_module_prefix);
    if (prefix.empty() || nbl_is_unused(prefix))
        return false;
    // In append mode the prefix alone is enough; otherwise an instance name must be given too.
    if (m_append_mode)
        return true;
    if (!option_is_used(&NBL_OPTION_PARAMETERS::m_tzli_instance_name))
        return false;
    std::string instance = option_value(&NBL_OPTION_PARAMETERS::m_tzli_instance_name);
    return !instance.empty() && !nbl_is_unused(instance);
}

std::string NBL_GENERATOR::get_fixed_prefix_name()
{
    return option_value(&NBL_OPTION_PARAMETERS::m_tzl_module_prefix) + "_" +
           (m_instance_basename == "sd" ? std::string("nb") : m_instance_basename);
}

bool NBL_GENERATOR::module_name_is_legal(const std::string &name, const std::string &origin, int language)
{
    // The check comes before the language is used to look up identifier rules, so a number outside
    // the HDL range never reaches them.
    if (language < NBL_HDL_NAMES_MHDL || language > NBL_HDL_NAMES_VHDL)
        return true;  // Tcl output holds no module names
    std::string fault = nbl_hdl_identifier_fault(name, language);
    if (fault.empty())
        return true;
    generator_error(origin + " \"" + name + "\", which is no legal " + nbl_hdl_language_name(language) +
                        " identifier: " + fault + ".",
                    "A module name is written into the HDL as it stands: designs instantiate the module under "
                    "that name, so the generator does not change it.",
                    "Choose a file name, entity name or module prefix that makes legal identifiers of the "
                    "language written.");
    return false;
}

bool NBL_GENERATOR::top_module_names_are_legal()
{
    // Where MHDL cannot be written the design is written in Verilog.
    int language = m_language == 0 && (is_fixed_prefix_mode() || m_mhdl_unsupported) ? 1 : m_language;
    FILE_VALUE_NAMES names;
    // The entity name is read further down only if both halves hold, so a file value that names no
    // entity leaves the prefix check as the only one.
    bool from_file = file_value_names(names) && names.names_entity;
    if (from_file && !module_name_is_legal(names.entity,
                                           "The TZL_FILE value " + option_value(&NBL_OPTION_PARAMETERS::m_tzl_file) +
                                               " gives the module name",
                                           language))
        return false;
    if (!is_fixed_prefix_mode())
        return true;
    // Sub-designs are named "<prefix>_<their own name>", behind the top-level
    // module's name and "_" where the file names that module otherwise
    // (get_subdesign_name); the top-level module's own such name stands for
    // them all.
    std::string own = get_fixed_prefix_name();
    // The lead is left out when the file gives the very name the prefix would give, matching the
    // test in get_subdesign_name; the two must change together.
    std::string lead = from_file && names.entity != own ? names.entity + "_" : std::string();
    return module_name_is_legal(lead + own,
                                "The TZL_MODULE_PREFIX value " +
                                    option_value(&NBL_OPTION_PARAMETERS::m_tzl_module_prefix) +
                                    " gives module names such as",
                                language);
}

std::string NBL_GENERATOR::get_collision_check_directory_path()
{
    std::string value = option_value(&NBL_OPTION_PARAMETERS::m_tzl_output_directory);
    size_t semicolon = value.find(';');
    // The option may hold two directories, as in "out;old", where "old" is the one to check.
    // Without a semicolon, or with nothing after it, the empty result switches the collision check
    // off.
    if (semicolon == std::string::npos || semicolon + 1 >= value.size())
        return std::string();
    std::string directory = value.substr(semicolon + 1);
    add_trailing_slashes_to_directory_name(directory);
    return directory;
}

bool NBL_GENERATOR::check_directory(const std::string &path)
{
    struct stat status;
    // Succeeds for plain files as well as directories; get_subdesign_name uses it to look for
    // output files.
    return stat(path.c_str(), &status) == 0;
}

int NBL_GENERATOR::check_list_of_subdesigns(const std::string &name, const std::string &header)
{
    auto it = m_subdesign_list.find(name);
    if (it == m_subdesign_list.end()) {
        // Asking about an unknown name also claims it for this header. The result is 2 for a name
        // just claimed, 0 when it already stands for the same header and 1 when it stands for a
        // different one.
        m_subdesign_list[name] = header;
        return 2;
    }
    return nbl_equal_nocase(it->second, header) ? 0 : 1;
}

void NBL_GENERATOR::register_subdesign_info(NBL_GENERATOR *generator)
{
    // The raw pointer is followed later by get_subdesign_instance_name, so the generator must
    // still be alive then. A second generator with the same entity name replaces the first.
    if (generator)
        m_subdesign_info[generator->get_entity_name()] = generator;
}

std::string NBL_GENERATOR::get_subdesign_instance_name(const std::string &entity)
{
    auto it = m_subdesign_info.find(entity);
    return it != m_subdesign_info.end() && it->second ? it->second->get_instance_name() : std::string();
}

int NBL_GENERATOR::generate_unique_timing_id()
{
    return ++m_instance_counter;
}

std::string NBL_GENERATOR::get_subdesign_name()
{
    check_all_required_ports_and_parameters();
    // The header text is the identity of the design: the checksum is made from it, and all
    // comparisons with earlier designs use it.
    std::string header = dump_header(true);
    NBL_GENERATOR *top = get_top_level_parent();
    bool fixed = is_fixed_prefix_mode();
    unsigned n = 0;
    std::string name;
    if (fixed) {
        name = get_fixed_prefix_name();
        // The top-level name goes in front unless the top-level module itself already follows the
        // prefix scheme.
        if (m_parent && top->get_entity_name() != top->get_fixed_prefix_name())
            name = top->get_entity_name() + "_" + name;
    } else {
        uint32_t sum = 0;
        // Letters are lowered because headers are compared without regard to case, so equal
        // designs start from the same name. The cast to signed char gives the same sum whether
        // plain char is signed or not. Different headers can share a sum, "ab" and "ba" both
        // giving 195, which is why the loops below compare the headers themselves.
        for (char c : header)
            sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(
                (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c)));
        n = sum;
        name = generate_name_from_value(static_cast<int>(n));
    }
    // Successive names after a clash.
    auto next_name = [&](const std::string &base, bool mhdl_append_prefix) {
        // The counter is shared by all calls of this lambda, so a later try never returns to an
        // earlier number. It starts at 0 for a fixed prefix and at the checksum otherwise.
        ++n;
        if (fixed)
            return base + tzl_int_to_string(static_cast<int>(n));
        std::string hashed = generate_name_from_value(static_cast<int>(n));
        return mhdl_append_prefix ? top->get_add_on_name() + "_" + hashed : hashed;
    };
    if (m_language == 0) {
        if (m_append_mode)
            name = top->get_add_on_name() + "_" + name;
    } else if ((generate_single_output_file() && m_parent && !m_custom_subdesign_insert) || m_append_mode) {
        // A fixed name already carries its prefix, so the add-on name goes only before checksum
        // names.
        if (!fixed)
            name = top->get_add_on_name() + "_" + name;
        // Here the modules share one output, so the list of this run decides and no file on disk
        // is looked at.
        for (;;) {
            int known = top->check_list_of_subdesigns(name, header);
            if (known == 2)
                break;
            // An equal design is reused only if it has no timing assignments; one that has them
            // moves on and gets a module of its own.
            if (known == 0 && dump_timing_assignments_header().empty()) {
                m_dont_generate_file = true;
                break;
            }
            // The number is added to the name just tried, so "p_nb" is followed by "p_nb1" and
            // then "p_nb12".
            if (fixed)
                name = next_name(name, false);
            else
                name = top->get_add_on_name() + "_" + next_name("", false);
        }
        // Must follow the loop, since it acts on the m_dont_generate_file flag set there.
        add_reused_resources(name);
        return name;
    }
    // The name moves on while a file of another run in the collision-check
    // directory has it, while this generation gave it to another design
    // already (an older file of that name would otherwise be replaced by the
    // second design, and its first user would instantiate the wrong module),
    // or while the output file holds another design.
    std::string collision_dir = get_collision_check_directory_path();
    auto collides = [&](const std::string &candidate) {
        return !collision_dir.empty() && (check_directory(collision_dir + candidate + ".tdf") ||
                                          check_directory(collision_dir + candidate + ".v") ||
                                          check_directory(collision_dir + candidate + ".vhd"));
    };
    auto taken = [&](const std::string &candidate) {
        auto it = top->m_subdesign_list.find(candidate);
        return it != top->m_subdesign_list.end() && !nbl_equal_nocase(it->second, header);
    };
    // Later tries start from this first name, so with a fixed prefix the numbers replace each
    // other: "p_nb1", then "p_nb2".
    const std::string base = name;
    for (;;) {
        // Both tests run again after each change of name, including one caused by the output file
        // further down.
        if (collides(name) || taken(name)) {
            name = next_name(base, m_language == 0 && m_append_mode);
            continue;
        }
        std::string path = get_design_directory() + name +
                           (m_language == 1 ? ".v" : m_language == 2 ? ".vhd" : ".tdf");
        if (!check_directory(path))
            break;
        int same = are_files_same(path, header);
        if (same == 1) {
            // Forced generation writes the file again but keeps the name, because the design is
            // the same.
            if (!forced_file_generation())
                m_dont_generate_file = true;
            break;
        }
        // Of the results other than 1, only 2 moves the name on; with the rest the name is kept
        // and the file is generated.
        if (same != 2)
            break;
        name = next_name(base, m_language == 0 && m_append_mode);
    }
    // An entry already there is left as it is; the taken test has made sure that its header
    // matches.
    top->m_subdesign_list.emplace(name, header);
    add_reused_resources(name);
    return name;
}

// A reused sub-design counts the resources of the one it stands for.
void NBL_GENERATOR::add_reused_resources(const std::string &name)
{
    // Applies only to a sub-design whose file is not generated, and not while resources are merely
    // being counted.
    if (!m_dont_generate_file || m_resource_count_mode || !m_parent)
        return;
    std::string text = get_top_level_parent()->get_subdesign_resc_count(name);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        // The text is a list such as "4 lut; 2 reg", which adds 4 to "lut" and 2 to "reg". Blanks
        // before an item are skipped, and the first blank after that parts the count from the
        // unit.
        std::string item = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t first = item.find_first_not_of(' ');
        item = first == std::string::npos ? std::string() : item.substr(first);
        if (!item.empty()) {
            size_t blank = item.find(' ');
            std::string count = item.substr(0, blank);
            std::string unit = blank == std::string::npos ? std::string() : item.substr(blank + 1);
            // At most nine digits are accepted, so std::stoi cannot overflow an int and throw.
            // Items without a plain number in front are passed over.
            bool number = !count.empty() && count.find_first_not_of("0123456789") == std::string::npos &&
                          count.size() < 10;
            if (number)
                update_resource_map(unit, std::stoi(count));
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

void NBL_GENERATOR::set_subdesign_auto_generated_instance_names()
{
    for (bool renamed = true; renamed;) {
        renamed = false;
        // Pending elements are moved into the registry before each walk, so sub-designs not yet
        // filed there are named too.
        transfer_pending_elements();
        for (auto &entry : m_registry) {
            NBL_ELEMENT *element = entry.second;
            if (!element || !element->is_generator())
                continue;
            NBL_GENERATOR *sub = static_cast<NBL_GENERATOR *>(element);
            // Array slices, with an index of 0 or more, are left without a generated name.
            if (sub->get_instance_name().empty() && sub->get_slice_index() < 0) {
                sub->set_auto_generated_instance_name();
                // The walk starts afresh after each naming, so the iterator is not used once the
                // call has had a chance to alter the registry. It ends when a full walk finds
                // nothing left to name.
                renamed = true;
                break;
            }
        }
    }
}

std::string NBL_GENERATOR::get_hierarchical_instance_name(NBL_GENERATOR *stop, bool with_entity)
{
    // A direct child of stop ends the recursion with its bare instance name. For "u2" of entity
    // "add" inside "u1" inside stop, the result is "u1|add:u2" with entities and "u1|u2" without.
    if (!stop || !m_parent || m_parent == stop)
        return m_instance_name;
    std::string name = m_parent->get_hierarchical_instance_name(stop, with_entity) + "|";
    if (with_entity && !m_primitive)
        name += get_entity_name() + ":";
    return name + m_instance_name;
}

std::string NBL_GENERATOR::get_primitive_name()
{
    if (m_language == 0)
        return m_name;
    if (nbl_equal_nocase(option_value(&NBL_OPTION_PARAMETERS::m_tzl_eda_planb), "ON"))
        return generate_primitive_name();
    // A primitive is written under its entity name only if that name was set to something other
    // than m_name.
    if (m_primitive && !m_entity_name.empty() && m_entity_name != m_name)
        return m_entity_name;
    return m_name;
}

void NBL_GENERATOR::update_port_name(const std::string &old_name, const std::string &new_name)
{
    // Callers may pass the port's own name, which the rename changes: the
    // slices are looked up by the name the port had before.
    const std::string old = old_name;
    if (NBL_PORT *port = get_port_object(old))
        port->change_name(new_name);
    if (m_master_array || m_heterogeneous_array)
        for (int i = 0; i < m_array_width; ++i) {
            NBL_GENERATOR *slice = get_array_slice(i);
            // The generator may be one of its own slices; without this test the call would recurse
            // into itself forever.
            if (slice != this)
                slice->update_port_name(old, new_name);
        }
}
