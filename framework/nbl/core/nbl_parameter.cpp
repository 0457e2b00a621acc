#include "nbl_parameter.h"

#include <limits>

#include "less_c_string.h"
#include "nbl_family_table.h"
#include "nbl_generator.h"

bool nbl_is_unused(const std::string &value)
{
    return nbl_equal_nocase(value, "UNUSED");
}

// ---------------------------------------------------------------------------
// NBL_PARAMETER

NBL_PARAMETER::NBL_PARAMETER(NBL_GENERATOR *generator, const std::string &name)
    : NBL_ELEMENT(generator, name), m_value_changed(false), m_used(false), m_used_for_hash(true),
      m_inherit_only(false), m_inherit_never(false), m_inherit_allowed(false),
      m_included_in_declaration(true), m_hidden(false), m_true_hidden(false), m_lpm_hint(false),
      m_parameterized(false), m_expression(nullptr), m_owns_expression(false)
{
    // The element constructor registered this object before it was a
    // parameter; registering again lets the generator refuse parameters
    // created inside rtl_body.
    if (m_parent && m_parent->is_in_rtl_body()) {
        m_parent->remove(this, get_key(), false);
        m_parent->insert(this, std::string(get_key()));
    }
}

NBL_PARAMETER::NBL_PARAMETER(const NBL_PARAMETER &other)
    : NBL_ELEMENT(other), m_value_changed(other.m_value_changed), m_used(other.m_used),
      m_used_for_hash(other.m_used_for_hash), m_inherit_only(other.m_inherit_only),
      m_inherit_never(other.m_inherit_never), m_inherit_allowed(other.m_inherit_allowed),
      m_included_in_declaration(other.m_included_in_declaration), m_hidden(other.m_hidden),
      m_true_hidden(other.m_true_hidden), m_lpm_hint(other.m_lpm_hint),
      m_parameterized(other.m_parameterized), m_expression(other.m_expression),
      m_owns_expression(false)
{
}

NBL_PARAMETER &NBL_PARAMETER::operator=(const NBL_PARAMETER &other)
{
    if (this == &other)
        return *this;
    NBL_ELEMENT::operator=(other);
    m_value_changed = other.m_value_changed;
    m_used = other.m_used;
    m_used_for_hash = other.m_used_for_hash;
    m_inherit_only = other.m_inherit_only;
    m_inherit_never = other.m_inherit_never;
    m_inherit_allowed = other.m_inherit_allowed;
    m_included_in_declaration = other.m_included_in_declaration;
    m_hidden = other.m_hidden;
    m_true_hidden = other.m_true_hidden;
    m_lpm_hint = other.m_lpm_hint;
    m_parameterized = other.m_parameterized;
    if (m_owns_expression)
        delete m_expression;
    m_expression = other.m_expression;
    m_owns_expression = false;
    return *this;
}

NBL_PARAMETER::~NBL_PARAMETER()
{
    if (m_owns_expression)
        delete m_expression;
}

void NBL_PARAMETER::set_as_inherit_only()
{
    m_inherit_only = true;
    m_inherit_never = false;
    m_inherit_allowed = false;
    m_included_in_declaration = false;
}

void NBL_PARAMETER::set_as_inherit_never()
{
    m_inherit_only = false;
    m_inherit_never = true;
    m_inherit_allowed = false;
}

void NBL_PARAMETER::set_as_inherit_allowed()
{
    m_inherit_only = false;
    m_inherit_never = false;
    m_inherit_allowed = true;
}

std::string NBL_PARAMETER::get_expr_assignment() const
{
    return m_expression ? m_expression->get_expression() : std::string();
}

void NBL_PARAMETER::set_as_parameterized()
{
    if (is_string_parameter() || is_integer_parameter()) {
        m_parameterized = true;
        return;
    }
    if (m_parent)
        m_parent->generator_error(
            "Parameter " + get_hierarchical_name() +
                " cannot be set as a parameterized (exposed) parameter ",
            "An attempt was made to set a parameter to be exposed (or parameterized). The parameter "
            "type is not supported as an exposed parameter",
            nullptr);
}

NBL_PARAMETER_EXPR &NBL_PARAMETER::get_parameter()
{
    if (!is_used())
        m_used = true;
    return *new NBL_PARAMETER_EXPR(m_language, m_name);
}

void NBL_PARAMETER::initialize_parent_params()
{
    if (m_parent)
        m_parent->initialize_param_list();
}

bool NBL_PARAMETER::exports_all(const NBL_GENERATOR *generator)
{
    return generator && generator->get_parent() &&
           generator->get_parent()->exports_all_submodule_parameters();
}

std::string NBL_PARAMETER::hierarchical_name(const NBL_GENERATOR *generator, const std::string &name)
{
    return generator ? generator->get_hierarchical_name() + "|" + name : name;
}

void NBL_PARAMETER::notify_parent()
{
    if (m_parent)
        m_parent->parameter_value_has_changed(m_name, get_hierarchical_name(), get_key());
}

void NBL_PARAMETER::report_missing_value(NBL_GENERATOR *generator, const std::string &name)
{
    if (!generator)
        return;
    generator->generator_error(
        "Parameter " + hierarchical_name(generator, name) +
            " has no default value and has not been assigned any value.",
        "An attempt was made to access the value of a parameter which has no default, and has not "
        "been assigned a value. All parameters should have a default value, or, if the parameter "
        "is a required parameter, an assignment should be made.",
        "Specify a value for the parameter or if the parameter is an optional parameter, specify a "
        "default value.");
}

void NBL_PARAMETER::report_inherit_only_unassigned(NBL_GENERATOR *generator, const std::string &name)
{
    generator->generator_error("Parameter " + hierarchical_name(generator, name) +
                                   " is inherit only and no assignment has been made to the "
                                   "parameter at the top level.",
                               "This inherit only parameter has no value assigned at the top level.",
                               nullptr);
}

void NBL_PARAMETER::report_exposed_get_value() const
{
    if (!m_parent)
        return;
    m_parent->generator_error(
        "Parameter " + get_hierarchical_name() +
            " is set to be an exposed parameter, and hence the function get_value() cannot be "
            "called on the parameter.",
        "An attempt was made to access the value of a parameter which is marked as "
        "parameterized. Exposed parameters should use the get_parameter() function call and not "
        "get_value() function call.",
        "Use get_parameter() function call or mark the parameter as a regular parameter.");
}

bool NBL_PARAMETER::is_used()
{
    initialize_parent_params();
    if (m_used)
        return true;
    if (m_value_changed) {
        m_used = true;
        return true;
    }
    if (m_inherit_never && !parent_exports_all())
        return m_used;
    if (m_parent)
        m_used = m_parent->check_parameter_is_used_in_parent(m_name);
    return m_used;
}

bool NBL_PARAMETER::parameter_assign_error_check(const std::string &value)
{
    NBL_GENERATOR *top = nullptr;
    if (m_parent) {
        m_parent->initialize_param_list();
        // A slice given a value of its own first takes its array's values.
        NBL_GENERATOR *array = m_parent->get_array_parent();
        if (m_parent->get_slice_index() >= 0 && array && !m_parent->is_heterogeneous_element()) {
            m_parent->set_as_heterogeneous_element();
            array->assign_parameter_values_to_slice(m_parent->get_slice_index());
        }
        top = m_parent->get_top_level_parent();
    }
    if (top && top->parameter_assignments_frozen() && m_inherit_only) {
        m_parent->generator_error(
            "Inherit only parameter " + get_hierarchical_name() + " is being assigned the value " +
                value + " inside rtl_body.",
            "When assigning a value to an inherit only parameter values can be assigned only at "
            "the top level, through the tessel interface or through the Xandel II software. No "
            "explicit assignments can be made inside an rtl_body.",
            "Remove assignments to inherit only parameters inside the rtl_body or change the "
            "inheritance type to inherit allowed, if explicit assignments can be made to the "
            "parameter from inside the rtl_body.");
        return false;
    }
    if (m_expression) {
        if (m_parent)
            m_parent->generator_error(
                "Parameter " + get_hierarchical_name() + " has already been assigned the expression " +
                    m_expression->get_expression() + " and cannot be reassigned with the value " +
                    value,
                "The parameter was already assigned an expression. The new value can not be "
                "reassigned.",
                nullptr);
        return false;
    }
    return true;
}

void NBL_PARAMETER::assign_expression(NBL_PARAMETER_EXPR &expression)
{
    if (!parameter_assign_error_check(expression.get_expression())) {
        // The expression was handed over; it is released even when refused.
        delete &expression;
        return;
    }
    m_expression = &expression;
    m_owns_expression = true;
    m_value_changed = true;
    notify_parent();
}

// ---------------------------------------------------------------------------
// NBL_PARAMETER_INTEGER

NBL_PARAMETER_INTEGER::NBL_PARAMETER_INTEGER(NBL_GENERATOR *generator, const std::string &name,
                                             int default_value)
    : NBL_PARAMETER(generator, name), m_default(default_value), m_value(-1),
      m_output_as_string(false)
{
    set_as_inherit_never();
}

int NBL_PARAMETER_INTEGER::get_value(bool)
{
    initialize_parent_params();
    if (m_parameterized) {
        report_exposed_get_value();
        return -1;
    }
    return get_internal_value(true);
}

int NBL_PARAMETER_INTEGER::get_internal_value(bool report) const
{
    NBL_GENERATOR *g = m_parent;
    NBL_GENERATOR *p = g ? g->get_parent() : nullptr;
    if ((m_inherit_never && !parent_exports_all()) || !g || !p) {
        if (holds_own_value())
            return m_value;
        if (m_default >= 0)
            return m_default;
        if (report)
            report_missing_value();
        return -1;
    }
    if (m_inherit_only) {
        int value = p->get_inherited_integer_parameter_value(m_name);
        if (value == -1 && report)
            report_inherit_only_unassigned(g, m_name);
        return value;
    }
    if (holds_own_value())
        return m_value;
    int inherited = p->get_inherited_integer_parameter_value(m_name);
    if (inherited != -1)
        return inherited;
    if (m_default >= 0)
        return m_default;
    if (report)
        report_missing_value();
    return -1;
}

NBL_PARAMETER_INTEGER &NBL_PARAMETER_INTEGER::operator=(int value)
{
    if (!parameter_assign_error_check(convert_int_to_string(value)))
        return *this;
    m_value = value;
    m_assigned = true;
    m_from_text = false;
    m_wide = m_wide_overflow = false;
    m_value_changed = true;
    notify_parent();
    return *this;
}

long long NBL_PARAMETER_INTEGER::parse_text(const std::string &text, bool &overflow)
{
    overflow = false;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    // The magnitude is gathered as a negative number, which reaches the
    // smallest 64-bit value.
    long long value = 0;
    const long long lowest = std::numeric_limits<long long>::min();
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        int digit = text[i] - '0';
        if (value < (lowest + digit) / 10) {
            overflow = true;
            value = lowest;
        } else {
            value = value * 10 - digit;
        }
    }
    if (negative)
        return value;
    if (value == lowest) {
        overflow = true;
        return std::numeric_limits<long long>::max();
    }
    return -value;
}

int NBL_PARAMETER_INTEGER::saturate_to_int(long long value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

void NBL_PARAMETER_INTEGER::assign_text(const std::string &text)
{
    bool overflow = false;
    long long value = parse_text(text, overflow);
    int fitted = saturate_to_int(value);
    *this = fitted;
    if (!m_value_changed || m_value != fitted)
        return;
    m_from_text = true;
    if (overflow || value != fitted) {
        m_wide = true;
        m_wide_overflow = overflow;
        m_wide_value = value;
    }
}

NBL_PARAMETER_INTEGER &NBL_PARAMETER_INTEGER::operator=(const NBL_PARAMETER_INTEGER &other)
{
    if (this != &other)
        *this = const_cast<NBL_PARAMETER_INTEGER &>(other).get_value(true);
    return *this;
}

NBL_PARAMETER_INTEGER &NBL_PARAMETER_INTEGER::operator=(NBL_PARAMETER_EXPR &expression)
{
    assign_expression(expression);
    return *this;
}

// ---------------------------------------------------------------------------
// NBL_PARAMETER_STRING

bool NBL_PARAMETER_STRING::is_inherit_only_name(const std::string &name)
{
    return nbl_equal_nocase(name, "DEVICE_FAMILY") || nbl_equal_nocase(name, "INTENDED_DEVICE_FAMILY");
}

NBL_PARAMETER_STRING::NBL_PARAMETER_STRING(NBL_GENERATOR *generator, const std::string &name,
                                           const std::string &value_list, int default_index)
    : NBL_PARAMETER(generator, name), m_value_list(value_list), m_default_index(default_index),
      m_value_index(-1), m_strip_aliases(true), m_allow_all_values(false)
{
    if (is_inherit_only_name(name))
        set_as_inherit_only();
    else
        set_as_inherit_never();
}

std::string NBL_PARAMETER_STRING::get_token(const std::string &list, int index)
{
    if (index < 0)
        return std::string();
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        size_t bar = list.find('|', start);
        if (bar == std::string::npos)
            return std::string();
        start = bar + 1;
    }
    size_t bar = list.find('|', start);
    return list.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
}

std::string NBL_PARAMETER_STRING::strip_alias_values(const std::string &entry)
{
    size_t open = entry.find('(');
    if (open != std::string::npos && open > 0 && entry.find(')') == entry.size() - 1)
        return entry.substr(0, open);
    return entry;
}

bool NBL_PARAMETER_STRING::compare_alias_values(const std::string &entry, const std::string &value)
{
    size_t open = entry.find('(');
    if (open == std::string::npos || open == 0)
        return nbl_equal_nocase(value, entry);
    if (nbl_equal_nocase(value, entry.substr(0, open)))
        return true;
    // Aliases run from after "(" to before the entry's final character.
    size_t end = entry.size() - 1;
    size_t pos = open + 1;
    while (pos < end) {
        size_t comma = entry.find(',', pos);
        size_t stop = (comma == std::string::npos || comma > end) ? end : comma;
        if (nbl_equal_nocase(value, entry.substr(pos, stop - pos)))
            return true;
        if (stop == end)
            break;
        pos = stop + 1;
    }
    return false;
}

bool NBL_PARAMETER_STRING::is_whole_family_entry(const std::string &name, const std::string &entry)
{
    return entry.find('(') != std::string::npos && is_inherit_only_name(name) &&
           nbl_family_row_of(entry.c_str()) >= 0;
}

bool NBL_PARAMETER_STRING::entry_matches(const std::string &entry, const std::string &value) const
{
    if (is_whole_family_entry(m_name, entry))
        return nbl_equal_nocase(value, entry);
    return compare_alias_values(entry, value);
}

std::string NBL_PARAMETER_STRING::get_value(bool report)
{
    initialize_parent_params();
    if (m_parameterized) {
        report_exposed_get_value();
        return "UNUSED";
    }
    return get_internal_value(report);
}

std::string NBL_PARAMETER_STRING::entry_or_missing(NBL_GENERATOR *generator, const std::string &name,
                                                   const std::string &value_list, int index, bool report,
                                                   bool &found)
{
    found = false;
    std::string entry = get_token(value_list, index);
    if (entry.empty()) {
        if (report)
            report_missing_value(generator, name);
        return "UNUSED";
    }
    found = true;
    return entry;
}

std::string NBL_PARAMETER_STRING::get_internal_value(bool report) const
{
    return read_value(m_parent, m_name, m_value_list, m_value_index, m_default_index, m_inherit_only,
                      m_inherit_never, m_strip_aliases, report);
}

std::string NBL_PARAMETER_STRING::read_value(NBL_GENERATOR *g, const std::string &name,
                                             const std::string &value_list, int value_index,
                                             int default_index, bool inherit_only, bool inherit_never,
                                             bool strip_aliases, bool report)
{
    NBL_GENERATOR *p = g ? g->get_parent() : nullptr;
    std::string result = "UNUSED";
    bool found = false;
    if ((inherit_never && !exports_all(g)) || !g || !p) {
        if (value_list.empty())
            return "UNUSED";
        if (value_index != -1)
            result = entry_or_missing(g, name, value_list, value_index, report, found);
        else if (default_index != -1)
            result = entry_or_missing(g, name, value_list, default_index, report, found);
        else if (report)
            report_missing_value(g, name);
    } else if (inherit_only) {
        // An inherited value is its owner's value as that owner reads it
        // (a free text such as "Korvel V (GS)" keeps its parentheses).
        result = p->get_inherited_string_parameter_value(name);
        if (nbl_is_unused(result) && report)
            report_inherit_only_unassigned(g, name);
        return result;
    } else if (value_index != -1) {
        result = entry_or_missing(g, name, value_list, value_index, report, found);
    } else {
        std::string inherited = p->get_inherited_string_parameter_value(name);
        if (!nbl_is_unused(inherited))
            return inherited;
        else if (default_index != -1)
            result = entry_or_missing(g, name, value_list, default_index, report, found);
        else if (report)
            report_missing_value(g, name);
    }
    if (!nbl_is_unused(result) && strip_aliases && !is_whole_family_entry(name, result))
        result = strip_alias_values(result);
    return result;
}

void NBL_PARAMETER_STRING::assign(const std::string &value, bool checked)
{
    if (checked && !parameter_assign_error_check(value))
        return;
    bool unused = nbl_is_unused(value);
    if (m_value_list.empty()) {
        if (unused)
            return;
        m_value_list = value;
        m_value_index = 0;
        m_strip_aliases = false;
        m_value_changed = true;
        if (checked)
            notify_parent();
        return;
    }
    for (int i = 0;; ++i) {
        std::string entry = get_token(m_value_list, i);
        if (entry.empty())
            break;
        if (entry_matches(entry, value)) {
            m_value_index = i;
            if (!unused)
                m_value_changed = true;
            if (checked)
                notify_parent();
            return;
        }
    }
    if (unused)
        return;
    // The framework's options are inherit only and assigned at the top level
    // alone; those with a closed list of values ("ON|OFF", ...) warn there as
    // a plug-in's own parameters do.
    const bool closed_option = m_inherit_only && m_name.compare(0, 3, "TZL") == 0 &&
                               m_value_list.find('|') != std::string::npos && m_parent && !m_parent->get_parent();
    if (checked && (!m_inherit_only || closed_option) && m_parent && !nbl_is_unused(m_value_list) &&
        !m_allow_all_values)
        m_parent->generator_warning(
            " The parameter value is not one of the pre-specified values in the value list.",
            get_hierarchical_name(),
            "The value assigned is " + value + " and the valid value list is " + m_value_list);
    if (m_default_index == -1) {
        m_value_list = value;
        m_value_index = 0;
        m_strip_aliases = false;
    } else {
        m_value_list += "|" + value;
        int bars = 0;
        for (char c : m_value_list)
            bars += c == '|';
        m_value_index = bars;
    }
    m_value_changed = true;
    if (checked)
        notify_parent();
}

NBL_PARAMETER_STRING &NBL_PARAMETER_STRING::operator=(const char *value)
{
    assign(value ? value : "", true);
    return *this;
}

NBL_PARAMETER_STRING &NBL_PARAMETER_STRING::operator=(const std::string &value)
{
    assign(value, true);
    return *this;
}

NBL_PARAMETER_STRING &NBL_PARAMETER_STRING::operator=(const NBL_PARAMETER_STRING &other)
{
    if (this != &other)
        assign(const_cast<NBL_PARAMETER_STRING &>(other).get_value(true), true);
    return *this;
}

NBL_PARAMETER_STRING &NBL_PARAMETER_STRING::operator=(NBL_PARAMETER_EXPR &expression)
{
    assign_expression(expression);
    return *this;
}

void NBL_PARAMETER_STRING::safely_change_value(const std::string &value)
{
    assign(value, false);
}

void NBL_PARAMETER_STRING::update_default_value(const std::string &value)
{
    if (m_value_list.empty()) {
        if (!nbl_is_unused(value)) {
            m_value_list = value;
            m_default_index = 0;
        }
        return;
    }
    for (int i = 0;; ++i) {
        std::string entry = get_token(m_value_list, i);
        if (entry.empty())
            return;
        if (entry_matches(entry, value)) {
            m_default_index = i;
            return;
        }
    }
}

std::string NBL_PARAMETER_STRING::get_default_value() const
{
    if (m_default_index == -1 || m_value_list.empty() || !m_strip_aliases)
        return std::string();
    std::string entry = get_token(m_value_list, m_default_index);
    return is_whole_family_entry(m_name, entry) ? entry : strip_alias_values(entry);
}

bool NBL_PARAMETER_STRING::comparenocase(const std::string &text)
{
    return nbl_equal_nocase(get_value(true), text);
}
