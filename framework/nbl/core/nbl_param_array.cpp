#include "nbl_param_array.h"

#include <climits>
#include <vector>

#include "nbl_generator.h"

namespace {

// A number of a parameter text, saturated at the int range.
int saturating_atoi(const std::string &text)
{
    bool overflow = false;
    return NBL_PARAMETER_INTEGER::saturate_to_int(NBL_PARAMETER_INTEGER::parse_text(text, overflow));
}

std::string ascii_lower(const std::string &text)
{
    std::string out = text;
    for (char &c : out)
        c = static_cast<char>(LESS_C_STRING::fold(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// NBL_PARAMETER_ARRAY

NBL_PARAMETER_ARRAY::NBL_PARAMETER_ARRAY(NBL_GENERATOR *generator, const std::string &name)
    : NBL_ELEMENT(generator, name), m_inherit_only(false), m_inherit_never(false),
      m_inherit_allowed(false), m_used(false), m_array_width(-1)
{
}

NBL_PARAMETER_ARRAY::NBL_PARAMETER_ARRAY(const NBL_PARAMETER_ARRAY &other)
    : NBL_ELEMENT(other), m_collected_values(other.m_collected_values),
      m_array_type(other.m_array_type), m_inherit_only(other.m_inherit_only),
      m_inherit_never(other.m_inherit_never), m_inherit_allowed(other.m_inherit_allowed),
      m_used(other.m_used), m_array_width(other.m_array_width)
{
    for (auto &entry : other.m_elements)
        m_elements[entry.first] = copy_element(*entry.second);
}

NBL_PARAMETER_ARRAY &NBL_PARAMETER_ARRAY::operator=(const NBL_PARAMETER_ARRAY &other)
{
    if (this == &other)
        return *this;
    NBL_ELEMENT::operator=(other);
    release_elements();
    for (auto &entry : other.m_elements)
        m_elements[entry.first] = copy_element(*entry.second);
    m_collected_values = other.m_collected_values;
    m_array_type = other.m_array_type;
    m_inherit_only = other.m_inherit_only;
    m_inherit_never = other.m_inherit_never;
    m_inherit_allowed = other.m_inherit_allowed;
    m_used = other.m_used;
    m_array_width = other.m_array_width;
    return *this;
}

NBL_PARAMETER_ARRAY::~NBL_PARAMETER_ARRAY()
{
    release_elements();
    m_collected_values.clear();
}

void NBL_PARAMETER_ARRAY::release_elements()
{
    for (auto &entry : m_elements)
        delete entry.second;
    m_elements.clear();
}

NBL_PARAMETER *NBL_PARAMETER_ARRAY::copy_element(const NBL_PARAMETER &element)
{
    if (element.is_integer_parameter())
        return new NBL_PARAMETER_INTEGER(static_cast<const NBL_PARAMETER_INTEGER &>(element));
    return new NBL_PARAMETER_STRING(static_cast<const NBL_PARAMETER_STRING &>(element));
}

std::string NBL_PARAMETER_ARRAY::generate_type_key() const
{
    return std::string("ARRAY_") + (is_integer_parameter_array() ? "NATURAL_" : "STRING_") +
           convert_int_to_string(m_array_width);
}

void NBL_PARAMETER_ARRAY::set_as_inherit_only()
{
    m_inherit_only = true;
    m_inherit_never = false;
    m_inherit_allowed = false;
}

void NBL_PARAMETER_ARRAY::set_as_inherit_never()
{
    m_inherit_only = false;
    m_inherit_never = true;
    m_inherit_allowed = false;
}

void NBL_PARAMETER_ARRAY::set_as_inherit_allowed()
{
    m_inherit_only = false;
    m_inherit_never = false;
    m_inherit_allowed = true;
}

NBL_PARAMETER &NBL_PARAMETER_ARRAY::element_at(int index)
{
    auto it = m_elements.find(index);
    if (it != m_elements.end())
        return *it->second;
    NBL_PARAMETER *element = new_element(index);
    m_elements[index] = element;
    return *element;
}

void NBL_PARAMETER_ARRAY::construct_parameter_list()
{
    VALUES values;
    values.swap(m_collected_values);
    for (auto &entry : values) {
        NBL_PARAMETER *element = new_element(entry.first);
        if (element->is_integer_parameter())
            *static_cast<NBL_PARAMETER_INTEGER *>(element) = saturating_atoi(entry.second);
        else
            *static_cast<NBL_PARAMETER_STRING *>(element) = entry.second;
        auto it = m_elements.find(entry.first);
        if (it != m_elements.end()) {
            delete it->second;
            it->second = element;
        } else {
            m_elements[entry.first] = element;
        }
    }
}

bool NBL_PARAMETER_ARRAY::is_used()
{
    if (m_used)
        return true;
    for (auto &entry : m_elements) {
        if (entry.second->is_used()) {
            m_used = true;
            return true;
        }
    }
    return false;
}

void NBL_PARAMETER_ARRAY::collect_values(VALUES &values)
{
    for (auto &entry : m_elements) {
        if (values.count(entry.first))
            continue;
        NBL_PARAMETER *element = entry.second;
        if (element->is_string_parameter()) {
            std::string value = static_cast<NBL_PARAMETER_STRING *>(element)->get_value(false);
            if (!nbl_is_unused(value))
                values[entry.first] = value;
        } else if (element->is_integer_parameter()) {
            int value = static_cast<NBL_PARAMETER_INTEGER *>(element)->get_value();
            if (value >= 0)
                values[entry.first] = convert_int_to_string(value);
        }
    }
}

std::string NBL_PARAMETER_ARRAY::element_value(NBL_PARAMETER &element, bool quote_strings)
{
    // An element assigned an expression is written as the expression: it has
    // no value of its own to read.
    if (element.uses_expr_assignment())
        return element.get_expr_assignment();
    if (element.is_integer_parameter())
        return convert_int_to_string(static_cast<NBL_PARAMETER_INTEGER &>(element).get_value(true));
    std::string value = static_cast<NBL_PARAMETER_STRING &>(element).get_value(true);
    return quote_strings ? "\"" + value + "\"" : value;
}

bool NBL_PARAMETER_ARRAY::is_declared_element(NBL_PARAMETER &element)
{
    return element.is_used() && element.is_included_in_declaration();
}

std::string NBL_PARAMETER_ARRAY::generate_parameter_array_header_declarations()
{
    std::string text;
    for (auto &entry : m_elements)
        if (is_declared_element(*entry.second))
            text += " " + entry.second->get_name() + "=" + element_value(*entry.second, false);
    return text;
}

// ---------------------------------------------------------------------------
// HDL text

namespace {

std::string vhdl_element_declaration(NBL_PARAMETER &element)
{
    std::string text = "\t\t" + element.get_name();
    if (element.is_integer_parameter()) {
        text += "\t:\tNATURAL";
        int value = static_cast<NBL_PARAMETER_INTEGER &>(element).get_default_value();
        if (value >= 0)
            text += " := " + NBL_ELEMENT::convert_int_to_string(value);
    } else {
        text += "\t:\tSTRING";
        std::string value = static_cast<NBL_PARAMETER_STRING &>(element).get_default_value();
        if (!value.empty())
            text += " := \"" + value + "\"";
    }
    return text;
}

}  // namespace

bool NBL_PARAMETER_ARRAY::dump_vhdl_generic_declaration(std::ostream &out, bool started, bool per_element,
                                                        const char *head)
{
    const char *separator = started ? ";\n" : head;
    if (per_element) {
        for (auto &entry : m_elements) {
            if (!is_declared_element(*entry.second))
                continue;
            out << (started ? ";\n" : head) << vhdl_element_declaration(*entry.second);
            started = true;
        }
        return started;
    }
    out << separator << "\t\t" << m_name;
    if (m_array_type.empty() && m_array_width == -1) {
        if (m_parent)
            m_parent->generator_error("VHDL parameter array " + get_hierarchical_name() +
                                          " has no array type specified and has no fixed length.",
                                      "An illegal VHDL parameter array is unbound.",
                                      "True VHDL style parameter arrays should be declared with a fixed "
                                      "length or should have the array type specified.");
        out << "\t:\tARRAY( NATURAL range<>) OF ";
    } else if (m_array_type.empty()) {
        out << "\t:\t" << generate_type_key();
    } else {
        out << "\t:\t" << m_array_type;
    }
    // A string default is a VHDL string literal, quoted like the elements.
    std::string default_value = get_default_value();
    if (!default_value.empty())
        out << " := (OTHERS => " << (is_string_parameter_array() ? "\"" + default_value + "\"" : default_value)
            << ")";
    return true;
}

bool NBL_PARAMETER_ARRAY::dump_vhdl_generic_declaration_for_arrays(
    std::ostream &out, bool started, std::map<std::string, std::string, LESS_C_STRING> &declared, const char *head)
{
    for (auto &entry : m_elements) {
        NBL_PARAMETER &element = *entry.second;
        if (!is_declared_element(element) || declared.count(element.get_name()))
            continue;
        declared[element.get_name()] = element.get_name();
        out << (started ? ";\n" : head) << vhdl_element_declaration(element);
        started = true;
    }
    return started;
}

std::map<std::string, std::string, LESS_C_STRING> &
NBL_PARAMETER_ARRAY::dump_vhdl_type_declarations(std::ostream &out,
                                                 std::map<std::string, std::string, LESS_C_STRING> &types)
{
    if (m_array_width == -1)
        return types;
    std::string key = generate_type_key();
    if (!types.count(key)) {
        types[key] = key;
        out << "\t TYPE " << key << " IS ARRAY ( 0 TO " << (m_array_width - 1) << ")  OF "
            << (is_integer_parameter_array() ? "NATURAL;\n" : "STRING;\n");
    }
    return types;
}

bool NBL_PARAMETER_ARRAY::dump_vhdl_parameter_array_assignment(std::ostream &out, bool started,
                                                               bool per_element)
{
    if (per_element) {
        for (auto &entry : m_elements) {
            if (!is_declared_element(*entry.second))
                continue;
            out << (started ? ",\n" : "\t  GENERIC MAP (\n") << "\t\t" << entry.second->get_name()
                << " => " << element_value(*entry.second, true);
            started = true;
        }
        return started;
    }
    bool written = false;
    bool gap = false;
    int previous = -1;
    for (auto &entry : m_elements) {
        if (!is_declared_element(*entry.second))
            continue;
        if (!written) {
            out << (started ? ",\n" : "\t  GENERIC MAP (\n") << "\t\t" << m_name << " => ( ";
            started = true;
        } else {
            out << ",";
        }
        out << " " << entry.first << " => " << element_value(*entry.second, true);
        if (entry.first != previous + 1)
            gap = true;
        previous = entry.first;
        written = true;
    }
    if (written) {
        if (gap || m_array_width == -1 || previous != m_array_width - 1)
            out << ", OTHERS => "
                << (is_string_parameter_array() ? "\"" + get_default_value() + "\"" : get_default_value());
        out << ")";
    }
    return started;
}

bool NBL_PARAMETER_ARRAY::dump_verilog_parameter_array_assignment(std::ostream &out, bool started,
                                                                  int slice_index)
{
    bool lower_values = m_parent && m_parent->uses_lower_case_verilog_parameter_values();
    for (auto &entry : m_elements) {
        NBL_PARAMETER &element = *entry.second;
        if (!is_declared_element(element))
            continue;
        out << (started ? ",\n" : "\tdefparam\n");
        started = true;
        out << "\t\t" << get_parent_instance_name();
        if (slice_index != -1)
            out << "_" << slice_index;
        out << "." << ascii_lower(element.get_name()) << " = ";
        if (element.is_integer_parameter() || element.uses_expr_assignment()) {
            out << element_value(element, false);
        } else {
            std::string value = element_value(element, false);
            out << "\"" << (lower_values ? ascii_lower(value) : value) << "\"";
        }
    }
    return started;
}

bool NBL_PARAMETER_ARRAY::dump_mhdl_parameter_array_assignment(std::ostream &out, bool started, bool values)
{
    for (auto &entry : m_elements) {
        NBL_PARAMETER &element = *entry.second;
        if (!element.is_included_in_declaration() || (values && !element.is_used()))
            continue;
        if (values)
            out << (started ? ",\n" : "\n\t\tWITH (\n") << "\t\t\t" << element.get_name() << " = "
                << element_value(element, true);
        else
            out << (started ? "," : "WITH ( ") << "\t" << element.get_name();
        started = true;
    }
    return started;
}

// ---------------------------------------------------------------------------
// NBL_PARAMETER_INTEGER_ARRAY

NBL_PARAMETER_INTEGER_ARRAY::NBL_PARAMETER_INTEGER_ARRAY(NBL_GENERATOR *generator, const std::string &name,
                                                         int default_value)
    : NBL_PARAMETER_ARRAY(generator, name), m_default(default_value)
{
    if (default_value == -1)
        set_as_inherit_never();
    else
        set_as_inherit_allowed();
    NBL_GENERATOR *parent = generator ? generator->get_parent() : nullptr;
    if (parent) {
        if (NBL_PARAMETER_ARRAY *own = parent->get_parameter_array_object(name))
            own->collect_values(m_collected_values);
        if (parent->get_parent())
            parent->get_parent()->collect_parameter_array_values(name, m_collected_values);
        else if (NBL_PARAMETER_ARRAY *inherited = parent->get_inherited_parameter_array_object(name))
            inherited->collect_values(m_collected_values);
    }
    construct_parameter_list();
}

NBL_PARAMETER_INTEGER_ARRAY::NBL_PARAMETER_INTEGER_ARRAY(const NBL_PARAMETER_INTEGER_ARRAY &other)
    : NBL_PARAMETER_ARRAY(other), m_default(other.m_default)
{
}

NBL_PARAMETER_INTEGER_ARRAY &NBL_PARAMETER_INTEGER_ARRAY::operator=(const NBL_PARAMETER_INTEGER_ARRAY &other)
{
    NBL_PARAMETER_ARRAY::operator=(other);
    m_default = other.m_default;
    return *this;
}

std::string NBL_PARAMETER_INTEGER_ARRAY::get_default_value()
{
    return m_default < 0 ? std::string() : convert_int_to_string(m_default);
}

NBL_PARAMETER *NBL_PARAMETER_INTEGER_ARRAY::new_element(int index) const
{
    return new NBL_PARAMETER_INTEGER(nullptr, element_name(index), m_default);
}

NBL_PARAMETER_INTEGER &NBL_PARAMETER_INTEGER_ARRAY::operator[](int index)
{
    return static_cast<NBL_PARAMETER_INTEGER &>(element_at(index));
}

// ---------------------------------------------------------------------------
// NBL_PARAMETER_STRING_ARRAY

NBL_PARAMETER_STRING_ARRAY::NBL_PARAMETER_STRING_ARRAY(NBL_GENERATOR *generator, const std::string &name,
                                                       const std::string &value_list, int default_index)
    : NBL_PARAMETER_ARRAY(generator, name), m_value_list(value_list), m_default_index(default_index)
{
    if (!value_list.empty() && default_index != -1)
        set_as_inherit_allowed();
    else
        set_as_inherit_never();
    if (generator)
        generator->collect_parameter_array_values(name, m_collected_values);
    construct_parameter_list();
}

NBL_PARAMETER_STRING_ARRAY::NBL_PARAMETER_STRING_ARRAY(const NBL_PARAMETER_STRING_ARRAY &other)
    : NBL_PARAMETER_ARRAY(other), m_value_list(other.m_value_list), m_default_index(other.m_default_index)
{
}

NBL_PARAMETER_STRING_ARRAY &NBL_PARAMETER_STRING_ARRAY::operator=(const NBL_PARAMETER_STRING_ARRAY &other)
{
    NBL_PARAMETER_ARRAY::operator=(other);
    m_value_list = other.m_value_list;
    m_default_index = other.m_default_index;
    return *this;
}

std::string NBL_PARAMETER_STRING_ARRAY::get_default_value()
{
    if (!m_elements.empty())
        return static_cast<NBL_PARAMETER_STRING *>(m_elements.begin()->second)->get_default_value();
    return NBL_PARAMETER_STRING(nullptr, m_name, m_value_list, m_default_index).get_default_value();
}

NBL_PARAMETER *NBL_PARAMETER_STRING_ARRAY::new_element(int index) const
{
    return new NBL_PARAMETER_STRING(nullptr, element_name(index), m_value_list, m_default_index);
}

NBL_PARAMETER_STRING &NBL_PARAMETER_STRING_ARRAY::operator[](int index)
{
    return static_cast<NBL_PARAMETER_STRING &>(element_at(index));
}

// ---------------------------------------------------------------------------
// Generator members: look-up, text assignment and inheritance of arrays

NBL_PARAMETER_ARRAY *NBL_GENERATOR::get_parameter_array_object(const std::string &name)
{
    NBL_ELEMENT *element = find_port_object(NBL_PARAMETER_ARRAY::generate_key_base(name));
    if (!element || !element->is_parameter_array() || !nbl_equal_nocase(element->get_name(), name))
        return nullptr;
    return static_cast<NBL_PARAMETER_ARRAY *>(element);
}

NBL_PARAMETER_ARRAY *NBL_GENERATOR::get_inherited_parameter_array_object(const std::string &name)
{
    auto it = m_inherited_parameter_arrays.find(name);
    if (it == m_inherited_parameter_arrays.end() || !it->second ||
        !nbl_equal_nocase(it->second->get_name(), name))
        return nullptr;
    return it->second;
}

void NBL_GENERATOR::collect_parameter_array_values(const std::string &name, std::map<int, std::string> &values)
{
    for (NBL_GENERATOR *level = this; level; level = level->get_parent()) {
        if (NBL_PARAMETER_ARRAY *own = level->get_parameter_array_object(name))
            own->collect_values(values);
        if (!level->get_parent())
            if (NBL_PARAMETER_ARRAY *inherited = level->get_inherited_parameter_array_object(name))
                inherited->collect_values(values);
    }
}

bool NBL_GENERATOR::assign_value_to_parameter_array_element(const std::string &name, const std::string &value)
{
    size_t last_other = name.find_last_not_of("0123456789");
    if (last_other == std::string::npos || last_other + 1 == name.size())
        return false;
    std::string base = name.substr(0, last_other + 1);
    int index = saturating_atoi(name.substr(last_other + 1));
    NBL_PARAMETER_ARRAY *array = nullptr;
    if (NBL_ELEMENT *filed = find_port_object(NBL_PARAMETER_ARRAY::generate_key_base(base))) {
        if (!filed->is_parameter_array())
            return true;
        array = static_cast<NBL_PARAMETER_ARRAY *>(filed);
    } else {
        array = get_inherited_parameter_array_object(base);
    }
    if (!array)
        return false;
    if (array->is_string_parameter_array()) {
        // Element values reach HDL string literals like other string values;
        // a refused value creates no element.
        NBL_PARAMETER_STRING probe(nullptr, name, "", -1);
        if (!value_is_writable(probe, value))
            return false;
        (*static_cast<NBL_PARAMETER_STRING_ARRAY *>(array))[index] = value;
    } else if (array->is_integer_parameter_array())
        (*static_cast<NBL_PARAMETER_INTEGER_ARRAY *>(array))[index] = saturating_atoi(value);
    return true;
}

void NBL_GENERATOR::add_parameter_to_inheritance_array_list(NBL_PARAMETER_ARRAY &array)
{
    if (m_parent)
        return;
    const std::string &name = array.get_name();
    if (get_parameter_array_object(name) || m_inherited_parameter_arrays.count(name))
        return;
    NBL_PARAMETER_ARRAY *copy = nullptr;
    if (array.is_integer_parameter_array()) {
        copy = new NBL_PARAMETER_INTEGER_ARRAY(nullptr, name, -1);
        copy->set_as_inherit_never();
    } else if (array.is_string_parameter_array()) {
        copy = new NBL_PARAMETER_STRING_ARRAY(
            nullptr, name, static_cast<NBL_PARAMETER_STRING_ARRAY &>(array).get_value_list(), -1);
    }
    if (copy)
        m_inherited_parameter_arrays[name] = copy;
}

void NBL_GENERATOR::merge_collected_inheritance_array_list(NBL_GENERATOR &enclosing)
{
    for (auto &entry : m_inherited_parameter_arrays)
        if (entry.second)
            enclosing.add_parameter_to_inheritance_array_list(*entry.second);
}

void NBL_GENERATOR::collect_inheritable_parameter_arrays(NBL_GENERATOR &enclosing)
{
    transfer_from_list_to_map();
    std::vector<NBL_PARAMETER_ARRAY *> arrays;
    for (auto &entry : m_registry)
        if (entry.second && entry.second->is_parameter_array())
            arrays.push_back(static_cast<NBL_PARAMETER_ARRAY *>(entry.second));
    for (NBL_PARAMETER_ARRAY *array : arrays)
        if (array->is_inherit_allowed() || array->is_inherit_only())
            enclosing.add_parameter_to_inheritance_array_list(*array);
}

void NBL_GENERATOR::release_inherited_parameter_arrays()
{
    for (auto &entry : m_inherited_parameter_arrays)
        delete entry.second;
    m_inherited_parameter_arrays.clear();
}
