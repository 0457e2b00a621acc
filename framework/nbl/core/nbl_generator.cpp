// Generator object: construction, destruction, registry and naming.
#include "nbl_generator.h"

#include "nbl_device_info.h"
#include "nbl_memory_failure.h"
#include "nbl_msg.h"
#include "nbl_port.h"
#include "nbl_simulator.h"
#include "tzl_util.h"

NBL_GENERATOR::NBL_GENERATOR(NBL_GENERATOR *parent, const char *name, const char *parameter_text,
                             int array_width)
    : NBL_ELEMENT(parent, name ? name : ""),
      m_vhdl_used_port_parameter_only(false), m_connection_started(false),
      m_custom_verilog(false), m_custom_vhdl(false), m_custom_mhdl(false),
      m_lower_case_verilog_values(false), m_lpm_type_output(true), m_dont_generate_file(false),
      m_primitive(false), m_in_rtl_body(false), m_processing_port_widths(false),
      m_array_width(array_width), m_master_array(false), m_slice_index(-1),
      m_heterogeneous_array(false), m_heterogeneous_element(false), m_unrolled_vhdl_loop(false),
      m_need_include_header(false), m_no_include_declaration(false), m_array_parent(nullptr),
      m_needs_vhdl_component(true), m_parameter_assignments_frozen(false),
      m_not_supported(false), m_has_subdesign_not_supported(false),
      m_no_vhdl_component_declarations(false), m_msg_handler(new NBL_MSG_HANDLER()),
      m_option_state(OPTIONS_WAITING),
      m_param_list_initialised(false), m_instance_basename("sd"), m_append_mode(false),
      m_true_vhdl_parameter_array(false), m_vhdl_primitive(false), m_mhdl_unsupported(false),
      m_device_info(nullptr), m_resource_count_mode(false), m_simulation_library_mode(false),
      m_instance_counter(0), m_wire_counter(0), m_loop_counter(0), m_simulate_mode(false),
      m_custom_subdesign_insert(false), m_connect_default_inputs_verilog(false),
      m_mhdl_not_supported(false), m_uses_internal_option(false), m_uses_external_ostream(false),
      m_simulator(nullptr), m_preserve_parameter_case(false), m_needs_tessel_tag(false),
      m_export_all_submodule_parameters(false)
{
    m_device_info = new NBL_DEVICE_INFO(this);
    m_parameter_text = parameter_text ? parameter_text : "";
}

NBL_GENERATOR::NBL_GENERATOR(const NBL_GENERATOR &other)
    : NBL_ELEMENT(other),
      m_vhdl_used_port_parameter_only(other.m_vhdl_used_port_parameter_only),
      m_connection_started(other.m_connection_started), m_instance_name(other.m_instance_name),
      m_entity_name(other.m_entity_name), m_custom_verilog(other.m_custom_verilog),
      m_custom_vhdl(other.m_custom_vhdl), m_custom_mhdl(other.m_custom_mhdl),
      m_lower_case_verilog_values(other.m_lower_case_verilog_values),
      m_lpm_type_output(other.m_lpm_type_output), m_dont_generate_file(other.m_dont_generate_file),
      m_primitive(other.m_primitive), m_in_rtl_body(false), m_processing_port_widths(false),
      m_array_width(other.m_array_width), m_master_array(other.m_master_array),
      m_slice_index(other.m_slice_index), m_heterogeneous_array(other.m_heterogeneous_array),
      m_heterogeneous_element(other.m_heterogeneous_element),
      m_unrolled_vhdl_loop(other.m_unrolled_vhdl_loop),
      m_need_include_header(other.m_need_include_header),
      m_no_include_declaration(other.m_no_include_declaration),
      m_array_parent(other.m_array_parent), m_needs_vhdl_component(other.m_needs_vhdl_component),
      m_parameter_assignments_frozen(other.m_parameter_assignments_frozen),
      m_not_supported(other.m_not_supported),
      m_has_subdesign_not_supported(other.m_has_subdesign_not_supported),
      m_no_vhdl_component_declarations(other.m_no_vhdl_component_declarations),
      // A copy gets objects of its own rather than sharing its source's.
      m_msg_handler(new NBL_MSG_HANDLER()), m_option_state(OPTIONS_FILED),
      // A copy's options are copies of its source's, whose parent they keep.
      m_options(new NBL_OPTION_PARAMETERS(other.option_parameters())),
      m_full_file_name(other.m_full_file_name), m_vhdl_library(other.m_vhdl_library),
      m_special_primitive_library(other.m_special_primitive_library),
      m_parameter_text(other.m_parameter_text),
      m_param_list_initialised(other.m_param_list_initialised),
      m_instance_basename(other.m_instance_basename),
      m_entity_add_on_name(other.m_entity_add_on_name), m_append_mode(other.m_append_mode),
      m_true_vhdl_parameter_array(other.m_true_vhdl_parameter_array),
      m_vhdl_primitive(other.m_vhdl_primitive), m_mhdl_unsupported(other.m_mhdl_unsupported),
      m_device_info(new NBL_DEVICE_INFO(this)), m_resource_count_mode(other.m_resource_count_mode),
      m_simulation_library_mode(other.m_simulation_library_mode),
      m_instance_counter(other.m_instance_counter), m_wire_counter(other.m_wire_counter),
      m_loop_counter(other.m_loop_counter), m_simulate_mode(other.m_simulate_mode),
      m_internal_options(other.m_internal_options), m_hdl_attributes(other.m_hdl_attributes),
      m_custom_vhdl_library(other.m_custom_vhdl_library),
      m_custom_subdesign_insert(other.m_custom_subdesign_insert),
      m_connect_default_inputs_verilog(other.m_connect_default_inputs_verilog),
      m_mhdl_not_supported(other.m_mhdl_not_supported),
      m_uses_internal_option(other.m_uses_internal_option),
      m_uses_external_ostream(other.m_uses_external_ostream), m_simulator(nullptr),
      m_preserve_parameter_case(other.m_preserve_parameter_case),
      m_needs_tessel_tag(other.m_needs_tessel_tag),
      m_export_all_submodule_parameters(other.m_export_all_submodule_parameters)
{
    m_device_info->set_family_name(other.m_device_info->get_family_name());
}

void NBL_GENERATOR::delete_registered_elements()
{
    // Every port and generator goes: the index of their names would only be
    // taken apart entry by entry.
    drop_name_index();
    // The registry goes as a whole with the generator: an element deleted
    // now only empties its entry (see remove()), so one walk in key order
    // reaches every element, also those an element's destructor deletes or
    // files; the emptied entries are dropped together at the end.
    // A walk during which no element was filed or queued leaves none behind
    // (what it passed is deleted or emptied): only a walk that saw elements
    // arrive needs another.
    m_tearing_down = true;
    for (bool arrived = true; arrived;) {
        transfer_pending_elements();
        const size_t filed_before = m_filings;
        for (auto &entry : m_registry) {
            NBL_ELEMENT *victim = entry.second;
            if (!victim || victim->is_parameter())
                continue;
            m_dying_entry = &entry;
            delete victim;
            m_dying_entry = nullptr;
        }
        arrived = m_filings != filed_before;
    }
    m_tearing_down = false;
}

NBL_GENERATOR::~NBL_GENERATOR()
{
    // A generator that goes is no longer building: the elements it takes
    // with it are not removals from a running body, which would be reported
    // (and, with errors thrown, thrown out of this destructor).
    m_in_rtl_body = false;
    delete m_device_info;
    m_device_info = nullptr;
    delete m_msg_handler;
    m_msg_handler = nullptr;

    // After memory ran out in a generation the registries may name elements
    // that are gone: nothing filed in them is touched.
    const bool abandoned = nbl_netlists_abandoned_after_memory_failure();
    if (!abandoned)
        delete_registered_elements();

    for (auto &entry : m_inherited_parameters)
        delete entry.second;
    m_inherited_parameters.clear();
    release_inherited_parameter_arrays();

    free_host_list(m_parameter_list);
    free_host_list(m_port_list);
    free_host_list(m_parameter_list_with_values);
    free_host_list(m_hidden_parameter_list);

    m_subdesign_list.clear();
    std::set<NBL_ELEMENT *> doomed;
    doomed.swap(m_delete_list);
    if (!abandoned)
        for (NBL_ELEMENT *element : doomed)
            delete element;

    release_timing_assignments();

    delete m_simulator;
    m_simulator = nullptr;

    // The option parameters unregister themselves as they are destroyed; an
    // empty registry makes that a no-op.
    for (auto &entry : m_registry)
        if (entry.second && !abandoned)
            entry.second->unfile_key(&entry.first);
    m_key_index.clear();
    m_registry.clear();
    netlist_changed();
    m_ports.clear();
    m_simple_ports.clear();
    m_declarations.clear();
    m_ports_current = false;
    m_pending.clear();
    drop_name_index();
}

// ---------------------------------------------------------------------------
// Keys and names

std::string NBL_GENERATOR::generate_key_base(const std::string &name, const std::string &instance,
                                             int index)
{
    // Keys are built for every look-up: one buffer, sized once.
    std::string key;
    key.reserve(8 + name.size() + instance.size() + (index >= 0 ? 12 : 0));
    key.append("GNRTR;").append(name).append(1, ';').append(instance);
    if (index >= 0)
        key.append(1, ';').append(tzl_int_to_string(index));
    return key;
}

std::string NBL_GENERATOR::generate_key()
{
    return generate_key_base(m_name, m_instance_name, m_slice_index);
}

void NBL_GENERATOR::append_generated_key(std::string &out) const
{
    out.append("GNRTR;").append(m_name).append(1, ';').append(m_instance_name);
    if (m_slice_index >= 0)
        out.append(1, ';').append(tzl_int_to_string(m_slice_index));
}

std::string NBL_GENERATOR::get_hierarchical_name() const
{
    if (m_slice_index >= 0 && m_array_parent) {
        NBL_GENERATOR *master_parent = m_array_parent->get_parent();
        std::string prefix = master_parent ? master_parent->get_hierarchical_name() + "|" : "";
        return prefix + m_name + " inst " + m_array_parent->get_instance_name() + "[" +
               tzl_int_to_string(m_slice_index) + "]";
    }
    if (!m_parent)
        return m_name;
    std::string name = m_parent->get_hierarchical_name() + "|" + m_name + " inst " + m_instance_name;
    if (m_master_array)
        name += " array";
    return name;
}

NBL_GENERATOR *NBL_GENERATOR::get_top_level_parent()
{
    NBL_GENERATOR *top = this;
    while (top->get_parent())
        top = top->get_parent();
    return top;
}

void NBL_GENERATOR::set_instance_name(const std::string &name)
{
    std::string final_name = name;
    if (is_mhdl() && m_array_width > 0 && !name.empty() && name.back() >= '0' && name.back() <= '9')
        final_name += "a";
    // Slices are filed under their master's instance name, so they take the
    // name as the master will hold it.
    if (m_master_array)
        for (int i = 0; i < m_array_width; ++i) {
            NBL_GENERATOR *slice = get_array_slice(i);
            if (slice != this)
                slice->set_instance_name(final_name);
        }
    m_instance_name = final_name;
    re_register();
}

void NBL_GENERATOR::set_subdesign_instance_name(const std::string &name, bool exact)
{
    if (m_array_width <= 0 || exact)
        set_instance_name(name);
    else
        set_instance_name(name + "a");
}

void NBL_GENERATOR::set_auto_generated_instance_name()
{
    std::string name = generate_instance_name("");
    if (m_array_width > 0)
        name += "a";
    set_instance_name(name);
}

std::string NBL_GENERATOR::generate_instance_name(const std::string &base)
{
    ++m_instance_counter;
    int number = m_instance_counter;
    if (m_parent) {
        NBL_GENERATOR *top = get_top_level_parent();
        number = ++top->m_instance_counter;
    }
    std::string name = (base.empty() ? m_instance_basename : base) + tzl_int_to_string(number);
    if (!base.empty())
        name += "a";
    return name;
}

bool NBL_GENERATOR::check_instance_name_collision(const std::string &name)
{
    transfer_pending_elements();
    NBL_ELEMENT *element = first_named('G', name);
    if (!element)
        return true;
    generator_error("Instance name " + name + " is already being specified as the instance name for generator " +
                        element->get_hierarchical_name() + ".",
                    "Same instance name has been used for multiple entries.",
                    "Use different instance names or do not specify the instance name and "
                    "let tessel auto-generate instance names.");
    return false;
}

void NBL_GENERATOR::remove_from_list_of_subdesigns(const std::string &name)
{
    m_subdesign_list.erase(name);
}

// ---------------------------------------------------------------------------
// Registry

void NBL_GENERATOR::insert(NBL_ELEMENT *element, const std::string &key)
{
    if (element == this) {
        generator_error("Parent of generator object " + get_hierarchical_name() + " is itself.",
                        "A generator object is marked as its own parent.",
                        "If the generator is the top level object, use NULL as parent, or else use "
                        "the immediate top level design as parent.");
        element->m_registered = false;
        return;
    }
    // The option parameters being built are filed later, when asked for.
    if (m_option_state == OPTIONS_BUILDING) {
        element->m_registered = true;
        return;
    }
    if (element->is_parameter() && m_in_rtl_body && key.empty()) {
        element->m_registered = false;
        generator_error("Parameter " + element->get_hierarchical_name() +
                            " is being created inside rtl_body of " + get_hierarchical_name(),
                        "In a tessel, parameter objects of a generator cannot be created in heap "
                        "(using new) inside the rtl body.",
                        "The parameter objects of a generator should be declared as member "
                        "objects of the generator class.");
        return;
    }
    element->m_registered = true;
    ++m_filings;
    netlist_changed();
    if (key.empty())
        m_pending.push_back(element);
    else
        register_element(key, element);
}

void NBL_GENERATOR::register_element(std::string key, NBL_ELEMENT *element)
{
    ++m_filings;
    auto filed = m_registry.try_emplace(std::move(key), nullptr);
    auto entry = filed.first;
    if (filed.second)
        m_key_index.insert(entry);
    NBL_ELEMENT *&slot = entry->second;
    if (m_names_indexed) {
        if (slot && slot != element)
            unindex_name(slot);
        unindex_name(element);
        index_name(element);
    }
    if (slot && slot != element)
        slot->unfile_key(&entry->first);
    if (slot != element) {
        ports_changed(slot);
        ports_changed(element);
        // Parameters (the option parameters filed on first use, while the
        // writers run) leave the answers about ports standing.
        if (!element->is_parameter() || (slot && !slot->is_parameter()))
            netlist_changed();
    }
    slot = element;
    element->file_key(&entry->first);
}

uint64_t NBL_GENERATOR::name_index_key(char kind, const std::string &name)
{
    return NBL_KEY_INDEX::hash(name.data(), name.size()) ^ static_cast<unsigned char>(kind);
}

void NBL_GENERATOR::build_name_index()
{
    m_names_indexed = true;
    for (auto &entry : m_registry)
        index_name(entry.second);
}

void NBL_GENERATOR::drop_name_index()
{
    m_names.for_each([this](NBL_ELEMENT *element) {
        if (element->m_name_index_owner == this)
            element->m_name_index_owner = nullptr;
    });
    m_names.clear();
    m_names_indexed = false;
}

void NBL_GENERATOR::index_name(NBL_ELEMENT *element)
{
    if (!element)
        return;
    if (!m_names_indexed)
        return;
    // An element has one entry at most.
    unindex_name(element);
    if (element->is_port())
        element->m_name_hash = name_index_key('P', element->get_name());
    else if (element->is_generator())
        element->m_name_hash = name_index_key('G', static_cast<NBL_GENERATOR *>(element)->m_instance_name);
    else
        return;
    m_names.insert(element->m_name_hash, element);
    element->m_name_index_owner = this;
}

void NBL_GENERATOR::unindex_name(NBL_ELEMENT *element)
{
    if (!m_names_indexed || element->m_name_index_owner != this)
        return;
    m_names.erase(element->m_name_hash, element);
    element->m_name_index_owner = nullptr;
}

// Whether element is of that kind ('P' a port, 'G' a generator) and name.
bool NBL_GENERATOR::is_named(const NBL_ELEMENT *element, char kind, const std::string &name)
{
    if (!element)
        return false;
    if (kind == 'P')
        return element->is_port() && nbl_equal_nocase(element->get_name(), name);
    return element->is_generator() &&
           nbl_equal_nocase(static_cast<const NBL_GENERATOR *>(element)->m_instance_name, name);
}

// The first element of that kind and name in registry order.
NBL_ELEMENT *NBL_GENERATOR::first_named(char kind, const std::string &name)
{
    // Most generators (primitives above all) are never asked, and a small
    // registry is quicker walked: the index is built at the first question
    // to a registry of NAME_INDEX_FROM elements or more, and kept from then on.
    if (!m_names_indexed && m_registry.size() >= NAME_INDEX_FROM)
        build_name_index();
    NBL_ELEMENT *element = nullptr;
    LESS_KEY before;
    if (!m_names_indexed) {
        for (auto &entry : m_registry) {
            NBL_ELEMENT *candidate = entry.second;
            if (is_named(candidate, kind, name) && (!element || before(candidate->get_key(), element->get_key())))
                element = candidate;
        }
        return element;
    }
    m_names.for_each_under(name_index_key(kind, name), [&](NBL_ELEMENT *candidate) {
        if (is_named(candidate, kind, name) && (!element || before(candidate->get_key(), element->get_key())))
            element = candidate;
    });
    return element;
}

// A pending element is filed under its new key when its turn comes, and one
// that lost its entry to another element stays out, as before the rename. A
// filed element that took no key yet (from a pending one) goes back to the
// pending elements, to be filed under the key it generates.
void NBL_GENERATOR::element_renamed(NBL_ELEMENT *element, const std::string &old_key)
{
    netlist_changed();
    auto entry = old_key.empty() ? m_registry.end() : registry_find(old_key);
    bool filed = entry != m_registry.end() && entry->second == element;
    const std::string &key = element->get_key();
    if (filed && entry->first != key) {
        registry_erase(entry);
        if (!key.empty()) {
            register_element(key, element);
            return;
        }
        unindex_name(element);
        ++m_filings;
        m_pending.push_back(element);
        return;
    }
    if (filed)
        element->file_key(&entry->first);
    if (m_names_indexed && element->m_name_index_owner == this) {
        unindex_name(element);
        index_name(element);
    }
}

void NBL_GENERATOR::remove(NBL_ELEMENT *element, const std::string &key, bool check_rtl_body)
{
    if (element == this) {
        generator_error("Parent of generator object " + get_hierarchical_name() + " is itself.",
                        "A generator object is marked as its own parent.",
                        "If the generator is the top level object, use NULL as parent, or else use "
                        "the immediate top level design as parent.");
        return;
    }
    if (m_registry.empty() && m_pending.empty())
        return;
    netlist_changed();
    if (m_in_rtl_body && check_rtl_body)
        generator_error("Tessel element " + element->get_hierarchical_name() +
                            " is being destroyed inside the rtl_body of " + get_hierarchical_name(),
                        "Removing a tessel element (either through explicit delete or by going out "
                        "of scope) while inside the rtl body is illegal.",
                        "All dynamically created tessel elements that have a valid parent will be "
                        "automatically handled during destruction. Deletion of other objects (if "
                        "needed) should be done in the destructor and not inside the rtl body.");
    if (check_rtl_body && m_dying_entry && m_dying_entry->second == element &&
        element->m_filed_key == &m_dying_entry->first) {
        // The element delete_registered_elements() is deleting leaves its
        // entry empty without looking it up.
        element->m_filed_key = nullptr;
        ports_changed(element);
        m_dying_entry->second = nullptr;
    } else if (!key.empty()) {
        auto it = registry_find(key);
        // Only the element's own entry goes: another element may since have
        // taken the same key.
        if (it != m_registry.end() && it->second == element) {
            // Only an element's destructor asks for the rtl_body check: a
            // dying element keeps no copy of its key.
            if (check_rtl_body)
                element->m_filed_key = nullptr;
            else
                element->unfile_key(&it->first);
            if (m_tearing_down) {
                // The whole registry goes soon: the entry is emptied in place.
                ports_changed(element);
                it->second = nullptr;
            } else {
                registry_erase(it);
            }
        }
    }
    unindex_name(element);
    m_pending.remove(element);
}

void NBL_GENERATOR::register_option_parameters()
{
    if (m_option_state != OPTIONS_WAITING)
        return;
    NBL_PARAMETER *options[NBL_OPTION_PARAMETERS::COUNT];
    option_parameters().get_all(options);
    m_option_state = OPTIONS_FILED;
    for (NBL_PARAMETER *option : options) {
        std::string key = option->generate_key();
        // Filed first, an option gives way to any element of the same key
        // filed since.
        if (registry_find(key) == m_registry.end())
            register_element(std::move(key), option);
        else
            option->set_key(std::move(key));
    }
}

void NBL_GENERATOR::transfer_from_list_to_map()
{
    register_option_parameters();
    transfer_pending_elements();
}

void NBL_GENERATOR::transfer_pending_elements()
{
    while (!m_pending.empty()) {
        NBL_ELEMENT *element = m_pending.front();
        m_pending.pop_front();
        register_element(element->key_for_filing(), element);
    }
}

const NBL_ELEMENT_MAP &NBL_GENERATOR::get_element_registry()
{
    transfer_from_list_to_map();
    return m_registry;
}

std::vector<NBL_PORT *> NBL_GENERATOR::registered_ports()
{
    transfer_from_list_to_map();
    return current_ports();
}

std::vector<NBL_PORT *> NBL_GENERATOR::netlist_ports()
{
    transfer_pending_elements();
    return current_ports();
}

namespace {

bool is_declaration(const NBL_ELEMENT *element)
{
    if (!element)
        return false;
    if (element->is_port())
        return static_cast<const NBL_PORT *>(element)->is_simple_port();
    return element->is_parameter() || element->is_parameter_array();
}

}  // namespace

// An array's master, and an array whose slices were never made (its cells
// wired through ranges of its ports, one or more per cell), keep the lists:
// the registry holds the slices or those ranges, so it grows with the width,
// and the writers read the lists once per slice. Any other generator walks
// its registry when asked; each slice keeping lists would cost memory for
// little.
bool NBL_GENERATOR::keeps_declaration_lists() const { return m_master_array || m_array_width > 0; }

// The kept lists, made again when the ports are, or when they were made
// before the generator kept them (a registry holds at least the option
// parameters once registered_declaration_elements() files them, so a kept
// list of declarations is never empty).
void NBL_GENERATOR::refresh_kept_lists()
{
    if (m_declarations.empty())
        m_ports_current = false;
    current_ports();
}

std::vector<NBL_ELEMENT *> NBL_GENERATOR::registered_declaration_elements()
{
    transfer_from_list_to_map();
    if (keeps_declaration_lists()) {
        refresh_kept_lists();
        return m_declarations;
    }
    std::vector<NBL_ELEMENT *> elements;
    for (auto &entry : m_registry)
        if (is_declaration(entry.second))
            elements.push_back(entry.second);
    return elements;
}

std::vector<NBL_PORT *> NBL_GENERATOR::registered_simple_ports()
{
    transfer_from_list_to_map();
    if (keeps_declaration_lists()) {
        refresh_kept_lists();
        return m_simple_ports;
    }
    std::vector<NBL_PORT *> ports;
    for (NBL_PORT *port : current_ports())
        if (port->is_simple_port())
            ports.push_back(port);
    return ports;
}

const std::vector<NBL_PORT *> &NBL_GENERATOR::current_ports()
{
    if (!m_ports_current) {
        m_ports.clear();
        m_simple_ports.clear();
        m_declarations.clear();
        const bool keeps = keeps_declaration_lists();
        for (auto &entry : m_registry) {
            NBL_ELEMENT *element = entry.second;
            if (element && element->is_port())
                m_ports.push_back(static_cast<NBL_PORT *>(element));
            if (keeps && is_declaration(element)) {
                m_declarations.push_back(element);
                if (element->is_port())
                    m_simple_ports.push_back(static_cast<NBL_PORT *>(element));
            }
        }
        m_ports_current = true;
    }
    return m_ports;
}

const NBL_ELEMENT_MAP &NBL_GENERATOR::get_netlist_registry()
{
    transfer_pending_elements();
    return m_registry;
}

NBL_PORT *NBL_GENERATOR::get_port_object(const std::string &name)
{
    transfer_pending_elements();
    auto it = registry_find("PORT;" + name);
    if (it == m_registry.end() || !it->second || !it->second->is_port() ||
        !nbl_equal_nocase(it->second->get_name(), name))
        return nullptr;
    return reinterpret_cast<NBL_PORT *>(it->second);
}

namespace {

// Whether `text` starts with the lower-case `prefix`, case-blind.
template <size_t N> bool starts_with_folded(const std::string &text, const char (&prefix)[N])
{
    if (text.size() < N - 1)
        return false;
    for (size_t i = 0; i < N - 1; ++i)
        if (LESS_C_STRING::fold(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i]))
            return false;
    return true;
}

}  // namespace

NBL_ELEMENT *NBL_GENERATOR::find_port_object(const std::string &key)
{
    // Only a parameter key can name an option parameter, and their names
    // all start with TZL.
    if (starts_with_folded(key, "par;tzl"))
        transfer_from_list_to_map();
    else
        transfer_pending_elements();
    auto it = registry_find(key);
    return it == m_registry.end() ? nullptr : it->second;
}

// find_port_object(NBL_PARAMETER::generate_key_base(name)) without making
// the key: the inherited options are asked for up the hierarchy at every
// port a writer describes, and the key would be a new string each time.
NBL_ELEMENT *NBL_GENERATOR::find_parameter_element(const std::string &name)
{
    static const char prefix[] = "PAR;";
    const size_t prefix_length = sizeof prefix - 1;
    char key[128];
    if (prefix_length + name.size() > sizeof key)
        return find_port_object(NBL_PARAMETER::generate_key_base(name));
    // Only a parameter key can name an option parameter, and their names
    // all start with TZL (as find_port_object tells them).
    if (starts_with_folded(name, "tzl"))
        transfer_from_list_to_map();
    else
        transfer_pending_elements();
    if (!m_key_index.active()) {
        if (m_registry.size() < KEY_INDEX_FROM) {
            auto it = m_registry.find(NBL_PARAMETER::generate_key_base(name));
            return it == m_registry.end() ? nullptr : it->second;
        }
        m_key_index.build(m_registry);
    }
    std::memcpy(key, prefix, prefix_length);
    std::memcpy(key + prefix_length, name.data(), name.size());
    auto it = m_key_index.find(key, prefix_length + name.size(), m_registry.end());
    return it == m_registry.end() ? nullptr : it->second;
}

NBL_ELEMENT_MAP::iterator NBL_GENERATOR::registry_find(const std::string &key)
{
    if (!m_key_index.active()) {
        if (m_registry.size() < KEY_INDEX_FROM)
            return m_registry.find(key);
        m_key_index.build(m_registry);
    }
    return m_key_index.find(key, m_registry.end());
}

void NBL_GENERATOR::registry_erase(NBL_ELEMENT_MAP::iterator entry)
{
    ports_changed(entry->second);
    netlist_changed();
    m_key_index.erase(entry);
    m_registry.erase(entry);
}

void NBL_GENERATOR::get_port_objects(NBL_ELEMENT_MAP &out)
{
    transfer_pending_elements();
    for (auto &entry : m_registry)
        if (entry.second && entry.second->is_port())
            out[entry.second->get_name()] = entry.second;
}

void NBL_GENERATOR::get_subdesign_generator_objects(NBL_ELEMENT_MAP &out)
{
    transfer_pending_elements();
    for (auto &entry : m_registry)
        if (entry.second && entry.second->is_generator())
            out[static_cast<NBL_GENERATOR *>(entry.second)->get_instance_name()] = entry.second;
}

bool NBL_GENERATOR::search_list(const std::map<std::string, std::string, LESS_C_STRING> &m,
                                const std::string &name)
{
    auto it = m.find(name);
    return it != m.end() && nbl_equal_nocase(it->second, name);
}

void NBL_GENERATOR::add_to_nbl_delete_list(NBL_ELEMENT *element)
{
    if (element)
        m_delete_list.insert(element);
}

void NBL_GENERATOR::tell_inheritable(NBL_GENERATOR &sub)
{
    sub.get_inheritable();
    sub.merge_collected_inheritance_list(*this);
    sub.collect_inheritable_parameters(*this);
}

void NBL_GENERATOR::register_simulator(NBL_SIMULATOR *simulator)
{
    if (m_simulator != simulator)
        delete m_simulator;
    m_simulator = simulator;
}
