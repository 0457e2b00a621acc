// Parameter text, parameter look-up, change notification and inheritance.
#include <cstdlib>

#include "nbl_generator.h"

// ---------------------------------------------------------------------------
// Parsing of the parameter text

namespace {

// Removes the leading run of whichever of "=", ",", '"' or blank the text
// begins with, unless the text consists of nothing else.
void drop_leading_separators(std::string &rest)
{
    // A text starts with one character, so at most one of the four gives a position above 0. For
    // ",, a=1" the two commas go and the blank stays, to be removed later by trim_leading_run.
    size_t largest = 0;
    for (char c : std::string("=,\" ")) {
        size_t pos = rest.find_first_not_of(c);
        if (pos != std::string::npos && pos > largest)
            largest = pos;
    }
    rest.erase(0, largest);
}

// Leading run of blanks or of double quotes, whichever the text starts with.
void trim_leading_run(std::string &text)
{
    if (text.empty() || (text[0] != ' ' && text[0] != '"'))
        return;
    size_t pos = text.find_first_not_of(text[0]);
    // A text of blanks alone becomes empty, but one of double quotes alone is kept as it is.
    if (pos == std::string::npos)
        text = text[0] == ' ' ? std::string() : text;
    else
        text.erase(0, pos);
}

void trim_trailing_run(std::string &text)
{
    // Mirror of trim_leading_run: one kind of character is removed, so a blank in front of a
    // closing quote survives the call.
    if (text.empty() || (text.back() != ' ' && text.back() != '"'))
        return;
    size_t pos = text.find_last_not_of(text.back());
    if (pos == std::string::npos)
        text = text.back() == ' ' ? std::string() : text;
    else
        text.erase(pos + 1);
}

}  // namespace

// Splits "name=value" pairs at commas and assigns them one after another. With assign_all the
// pairs are tried whatever happened before; without it, assignments stop after the first failure,
// though instance names further on are still taken. Null or empty text counts as success. An
// lpm_hint value is itself such a list, which assign_value_to_parameter hands back to this method.
bool NBL_GENERATOR::init_param_list_from_string(const char *text, bool assign_all)
{
    if (!text || !*text)
        return true;
    bool result = true;
    std::string rest = text;
    while (!rest.empty()) {
        drop_leading_separators(rest);
        std::string name, value;
        size_t eq = rest.find('=');
        if (eq == std::string::npos) {
            // A piece without "=" becomes a name with an empty value, which counts as a failure
            // further down unless the name is one of the special ones.
            name = rest;
            rest.clear();
        } else {
            name = rest.substr(0, eq);
            // A run of "=" counts as one, so "A==1" assigns "1". If nothing follows the run, what
            // is left may be a lone "=", which is cleared below.
            size_t after = rest.find_first_not_of('=', eq);
            rest = after == std::string::npos ? rest.substr(eq + 1) : rest.substr(after);
            size_t comma = rest.find(',');
            if (comma == std::string::npos) {
                value = rest;
                rest.clear();
            } else {
                value = rest.substr(0, comma);
                size_t pos = comma;  // position of the comma that starts the next piece
                // A comma ends the value only if the next "=" comes before the next comma;
                // otherwise it belongs to the value. In "A=1,2,B=3" the comma after 1 is followed
                // by another comma first, so A gets "1,2" and the rest is "B=3".
                for (;;) {
                    size_t next_comma = rest.find(',', pos + 1);
                    size_t next_eq = rest.find('=', pos + 1);
                    // With no further "=" there can be no further pair, so all the remaining text,
                    // commas included, belongs to this value.
                    if (next_eq == std::string::npos) {
                        value += rest.substr(pos);
                        rest.clear();
                        break;
                    }
                    if (next_comma != std::string::npos && next_comma < next_eq) {
                        value += rest.substr(pos, next_comma - pos);
                        pos = next_comma;
                        continue;
                    }
                    rest = rest.substr(pos + 1);
                    break;
                }
            }
        }
        trim_leading_run(name);
        trim_trailing_run(name);

        trim_trailing_run(value);
        // Text up to and including the first quote is dropped. The closing quote at the end has to
        // be trimmed before this, or a value such as "abc" in quotes would keep it.
        size_t quote = value.find('"');
        if (quote != std::string::npos)
            value.erase(0, quote + 1);
        size_t first = value.find_first_not_of(' ');
        value = first == std::string::npos ? std::string() : value.substr(first);
        if (value == "=")
            value.clear();

        if (nbl_equal_nocase(name, "lpm_hint")) {
            if (value.empty())
                continue;
            // A hint holds pairs of its own, which the comma rule above has split off, so the
            // remaining text is joined on again. In lpm_hint=A=1,B=2 the value is first "A=1" and
            // becomes "A=1,B=2".
            if (!rest.empty() && value.back() != ',' && rest[0] != ',') {
                value += "," + rest;
                rest.clear();
            }
            // The opening quote is already gone, so a quote found here closes the hint, and what
            // follows it is dropped.
            size_t q = value.find('"');
            if (q != std::string::npos)
                value.erase(q);
            if (value.empty())
                continue;
        } else if (nbl_equal_nocase(name, "iname") || nbl_equal_nocase(name, "iname_nochange")) {
            std::string candidate = value;
            // An array gets an "a" after its instance name; iname_nochange takes the name as
            // written.
            if (nbl_equal_nocase(name, "iname") && m_array_width >= 1)
                candidate += "a";
            // Below a parent the name is taken only when the parent's check returns true;
            // otherwise the present instance name stays.
            if (!m_parent || m_parent->check_instance_name_collision(candidate))
                set_instance_name(candidate);
            continue;
        } else if (value.empty()) {
            // An empty value is never assigned. Parsing goes on, but without assign_all this also
            // blocks the assignments that follow: in "A=,B=2" B keeps its value.
            result = false;
            continue;
        }
        if (assign_all)
            assign_value_to_parameter(name, value);
        else if (result && !assign_value_to_parameter(name, value))
            result = false;
    }
    return result;
}

void NBL_GENERATOR::initialize_param_list()
{
    if (m_param_list_initialised)
        return;
    // Set first: parsing reads parameters, which come back here.
    m_param_list_initialised = true;
    init_param_list_from_string(m_parameter_text.c_str(), false);
    // Comes after parsing, because an iname in the text may have named the instance already. Array
    // slices and the top-level generator get no generated name.
    if (m_instance_name.empty() && m_parent && m_slice_index < 0)
        set_auto_generated_instance_name();
}

// Values end up inside HDL string literals and comment lines; a character
// that would end the literal or the comment is refused. Path options never
// reach HDL text, so they may hold quotes and backslashes (not line breaks).
bool NBL_GENERATOR::value_is_writable(NBL_PARAMETER &parameter, const std::string &value)
{
    const std::string &name = parameter.get_name();
    bool path = nbl_equal_nocase(name, "TZL_FILE") || nbl_equal_nocase(name, "TZL_OUTPUT_DIRECTORY") ||
                nbl_equal_nocase(name, "TZL_LIBRARY_PATH") || nbl_equal_nocase(name, "TZL_BLACKBOX_LIST");
    const char *forbidden = path ? "\n\r" : "\"\\\n\r";
    if (value.find_first_of(forbidden) == std::string::npos)
        return true;
    // The value is refused as a whole, not cleaned, and the callers return before they touch the
    // parameter.
    generator_error("Parameter " + parameter.get_hierarchical_name() +
                        " cannot be assigned a value that holds a double quote, a backslash or a line break.",
                    "Such a character would end the text that the value is written into in the "
                    "generated files.",
                    "Remove the character from the value.");
    return false;
}

bool NBL_GENERATOR::assign_value_to_parameter(const std::string &name, const std::string &value)
{
    bool is_hint = nbl_equal_nocase(name, "lpm_hint");
    bool found = false;
    bool result;
    // The look-up order matters: the generator's own parameter hides an inherited one of the same
    // name, and array parameters are tried last.
    NBL_PARAMETER *parameter = get_parameter_object(name);
    // Integer parameters skip the character check, as their text goes through assign_text instead
    // of being stored as a string here.
    if (parameter && !parameter->is_integer_parameter() && !value_is_writable(*parameter, value))
        return false;
    if (parameter) {
        found = true;
        if (parameter->is_string_parameter())
            *static_cast<NBL_PARAMETER_STRING *>(parameter) = value;
        else if (parameter->is_integer_parameter())
            static_cast<NBL_PARAMETER_INTEGER *>(parameter)->assign_text(value);
        else
            assign_value_to_vector_parameter(*parameter, value);
        result = true;
    } else if ((parameter = get_inherited_parameter_object(name)) != nullptr) {
        if (parameter->is_string_parameter() && !value_is_writable(*parameter, value))
            return false;
        found = true;
        if (parameter->is_string_parameter())
            *static_cast<NBL_PARAMETER_STRING *>(parameter) = value;
        else if (parameter->is_integer_parameter())
            static_cast<NBL_PARAMETER_INTEGER *>(parameter)->assign_text(value);
        result = true;
    } else if (is_hint) {
        // A hint needs no parameter of its own: it succeeds here and its pairs are still assigned
        // below.
        result = true;
    } else {
        result = assign_value_to_array_parameter(name, value);
    }
    // If a parameter for the hint exists, all its pairs are tried; if not, assignment stops at the
    // first failure. Either way the outcome of the inner pairs does not change the result
    // returned.
    if (is_hint)
        init_param_list_from_string(value.c_str(), found);
    return result;
}

bool NBL_GENERATOR::assign_value_to_array_parameter(const std::string &name, const std::string &value)
{
    return assign_value_to_parameter_array_element(name, value);
}

// A list of name=value strings that ends with an empty string. Blanks are
// dropped anywhere in an entry; the name ends at the first "=", the value
// starts after the last one. An entry without "=" names no value and is
// skipped, as is everything after a null pointer standing in for the end.
void NBL_GENERATOR::assign_parameter_values(const char *const *list)
{
    if (!list)
        return;
    for (; *list && **list; ++list) {
        std::string entry;
        for (const char *c = *list; *c; ++c)
            if (*c != ' ')
                entry += *c;
        size_t first = entry.find('=');
        if (first == std::string::npos)
            continue;
        // The entry "WIDTH = 8" becomes "WIDTH=8" and assigns 8, while "A=B=3" assigns 3 to A. A
        // failed assignment does not stop the list.
        assign_value_to_parameter(entry.substr(0, first), entry.substr(entry.rfind('=') + 1));
    }
}

NBL_PARAMETER *NBL_GENERATOR::get_parameter_object(const std::string &name)
{
    NBL_ELEMENT *element = find_parameter_element(name);
    // The kind and the name are checked again on the element found, since the cast below depends
    // on the kind.
    if (!element || !element->is_parameter() || !nbl_equal_nocase(element->get_name(), name))
        return nullptr;
    return static_cast<NBL_PARAMETER *>(element);
}

NBL_PARAMETER_INTEGER &NBL_GENERATOR::parameter_integer(const char *name)
{
    std::string text = name ? name : "";
    NBL_PARAMETER *parameter = get_parameter_object(text);
    if (parameter && parameter->is_integer_parameter())
        return *static_cast<NBL_PARAMETER_INTEGER *>(parameter);
    // The caller gets a reference and so needs an object even on failure. The substitute belongs
    // to no generator, and assigning to it has no effect on the design.
    NBL_PARAMETER_INTEGER *substitute = new NBL_PARAMETER_INTEGER(nullptr, text, -1);
    // Registered for deletion before the error is raised, because generator_error may throw and
    // the new object would then have no owner.
    add_to_nbl_delete_list(substitute);
    generator_error("No integer parameter object " + text + " exists in " + get_hierarchical_name(),
                    "The parameter object does not exist or is of a different parameter type.",
                    "Tessel parameter names are case insensitive. Check for spelling mistakes or "
                    "for the use of incorrect accessor functions (using parameter_integer () "
                    "function for a string parameter or vice versa).");
    return *substitute;
}

NBL_PARAMETER_STRING &NBL_GENERATOR::parameter_string(const char *name)
{
    std::string text = name ? name : "";
    NBL_PARAMETER *parameter = get_parameter_object(text);
    if (parameter && parameter->is_string_parameter())
        return *static_cast<NBL_PARAMETER_STRING *>(parameter);
    // Same scheme as in parameter_integer: a substitute with an empty value list is filed for
    // deletion first, then the error is raised.
    NBL_PARAMETER_STRING *substitute = new NBL_PARAMETER_STRING(nullptr, text, "", -1);
    add_to_nbl_delete_list(substitute);
    generator_error("No string parameter object " + text + " exists in " + get_hierarchical_name(),
                    "The parameter object does not exist or is of a different parameter type.",
                    "Tessel parameter names are case insensitive. Check for spelling mistakes or "
                    "for the use of incorrect accessor functions (using parameter_integer () "
                    "function for a string parameter or vice versa).");
    return *substitute;
}

void NBL_GENERATOR::parameter_value_has_changed(const std::string &name, const std::string &hierarchical_name,
                                                const std::string &key)
{
    // Once connections have begun or assignments are frozen, the change is reported and the array
    // slices are not told of it.
    if (m_connection_started || m_parameter_assignments_frozen) {
        generator_error("Parameter " + hierarchical_name +
                            " has been assigned a value after port connections are made to the "
                            "generator " +
                            get_hierarchical_name() + ".",
                        "In a tessel, all parameter assignments should be made before making port "
                        "connections.",
                        "Make all parameter assignments before making port connections.");
        return;
    }
    held_parameter_value_applied(name, key);
}

void NBL_GENERATOR::held_parameter_value_applied(const std::string &name, const std::string &key)
{
    // A master array passes the change on to its slices. A single slice that changes no longer
    // matches its siblings, so it marks both its array and itself as heterogeneous.
    if (m_master_array)
        update_heterogeneous_slices(name, key);
    if (m_slice_index >= 0) {
        if (m_array_parent && m_array_parent->is_master_array() && m_array_parent->get_array_width() > 0)
            m_array_parent->set_as_heterogeneous_array();
        set_as_heterogeneous_element();
    }
}

bool NBL_GENERATOR::check_parameter_is_used_in_parent(const std::string &name)
{
    for (NBL_GENERATOR *level = m_parent; level; level = level->get_parent()) {
        NBL_PARAMETER *parameter = level->get_parameter_object(name);
        // The nearest enclosing generator that has the parameter decides, even if it does not use
        // it; levels further out are not asked.
        if (parameter)
            return parameter->is_used();
    }
    // Reached when no enclosing generator has the parameter; the copies collected at the top-level
    // generator are the last resort.
    NBL_PARAMETER *inherited = get_top_level_parent()->get_inherited_parameter_object(name);
    return inherited ? inherited->is_used() : false;
}

// ---------------------------------------------------------------------------
// Inheritance

NBL_PARAMETER *NBL_GENERATOR::get_inherited_parameter_object(const std::string &name)
{
    auto it = m_inherited_parameters.find(name);
    // Entries can be null: add_parameter_to_inheritance_list stores such markers in generators
    // that have a parent. They count as not found.
    if (it == m_inherited_parameters.end() || !it->second ||
        !nbl_equal_nocase(it->second->get_name(), name))
        return nullptr;
    return it->second;
}

void NBL_GENERATOR::merge_collected_inheritance_list(NBL_GENERATOR &enclosing)
{
    for (auto &entry : m_inherited_parameters)
        if (entry.second)
            enclosing.add_parameter_to_inheritance_list(*entry.second);
    merge_collected_inheritance_array_list(enclosing);
}

void NBL_GENERATOR::collect_inheritable_parameters(NBL_GENERATOR &enclosing)
{
    // Pending elements must be in the map first, or the walk below would miss parameters declared
    // just before.
    transfer_from_list_to_map();
    for (auto &entry : m_registry) {
        NBL_ELEMENT *element = entry.second;
        if (!element || !element->is_parameter())
            continue;
        NBL_PARAMETER *parameter = static_cast<NBL_PARAMETER *>(element);
        // A parameter is offered to the enclosing generator if its own flags permit it, or
        // regardless of them if that generator exports all parameters of its submodules.
        if (parameter->is_inherit_allowed() || parameter->is_inherit_only() ||
            enclosing.exports_all_submodule_parameters())
            enclosing.add_parameter_to_inheritance_list(*parameter);
    }
    collect_inheritable_parameter_arrays(enclosing);
}

void NBL_GENERATOR::add_parameter_to_inheritance_list(NBL_PARAMETER &parameter)
{
    const std::string &name = parameter.get_name();
    // A parameter of the generator's own takes precedence, and of several inherited ones with the
    // same name the first one added stays.
    if (get_parameter_object(name))
        return;
    if (m_inherited_parameters.count(name))
        return;
    if (m_parent) {
        // Below the top the name is merely noted, so that it is handled once; real copies are made
        // only in a generator without a parent.
        m_inherited_parameters[name] = nullptr;
        return;
    }
    // The copy takes the name and, for strings, the value list, but not the default, which is -1
    // here. Other kinds of parameter get no copy and no entry.
    NBL_PARAMETER *copy = nullptr;
    if (parameter.is_integer_parameter())
        copy = new NBL_PARAMETER_INTEGER(nullptr, name, -1);
    else if (parameter.is_string_parameter())
        copy = new NBL_PARAMETER_STRING(
            nullptr, name, static_cast<NBL_PARAMETER_STRING &>(parameter).get_value_list(), -1);
    if (copy)
        m_inherited_parameters[name] = copy;
}

int NBL_GENERATOR::get_inherited_integer_parameter_value(const std::string &name)
{
    // The search goes outwards: the first generator with an integer parameter of this name
    // supplies the value, then the copies at the top. The result is -1 if none has it, which looks
    // the same as a parameter whose value is -1.
    NBL_PARAMETER *own = get_parameter_object(name);
    if (own && own->is_integer_parameter())
        return static_cast<NBL_PARAMETER_INTEGER *>(own)->get_value(true);
    if (!m_parent) {
        NBL_PARAMETER *inherited = get_inherited_parameter_object(name);
        if (inherited && inherited->is_integer_parameter())
            return static_cast<NBL_PARAMETER_INTEGER *>(inherited)->get_value(true);
        return -1;
    }
    return m_parent->get_inherited_integer_parameter_value(name);
}

std::string NBL_GENERATOR::get_inherited_string_parameter_value(const std::string &name)
{
    // This is also the answer when no level has the parameter.
    std::string result = "UNUSED";
    NBL_PARAMETER *own = get_parameter_object(name);
    bool has_own = own && own->is_string_parameter();
    if (has_own)
        result = static_cast<NBL_PARAMETER_STRING *>(own)->get_value(false);
    // An unused own value has two outcomes. At the top the inherited copy is asked next; below the
    // top the search ends here, and the parent is asked only if this generator has no string
    // parameter of that name.
    if (nbl_is_unused(result)) {
        if (!m_parent) {
            NBL_PARAMETER *inherited = get_inherited_parameter_object(name);
            if (inherited && inherited->is_string_parameter())
                result = static_cast<NBL_PARAMETER_STRING *>(inherited)->get_value(false);
        } else if (!has_own) {
            result = m_parent->get_inherited_string_parameter_value(name);
        }
    }
    return result;
}
