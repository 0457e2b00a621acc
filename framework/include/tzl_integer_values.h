// The values of integer parameters that a generator cannot hold: a negative
// value given to a parameter that takes none (the framework would read it as
// not assigned and fall back on the default) and a number beyond the int
// range given to a parameter that does not read it whole (the framework would
// read it saturated). A generator refuses them by name before it builds, so
// that a value given is either the value built or an error.
#ifndef TZL_INTEGER_VALUES_H
#define TZL_INTEGER_VALUES_H

#include <initializer_list>
#include <string>

#include "nbl_generator.h"
#include "nbl_post_error.h"

// The value of an integer parameter as it was given, for a message.
inline std::string tzl_integer_value_text(const NBL_PARAMETER_INTEGER &value)
{
    if (value.wide_value_overflows())
        return "out of the 64-bit range";
    return std::to_string(value.has_wide_value() ? value.get_wide_value() : value.get_assigned_value());
}

namespace tzl_integer_values_detail {

inline bool refuse(NBL_GENERATOR &gen, const std::string &name, const NBL_PARAMETER_INTEGER &value,
                   bool negative_taken, bool wide_taken)
{
    const std::string text = tzl_integer_value_text(value);
    if (value.has_wide_value() && !wide_taken) {
        nbl_post_error(gen,
                       "Parameter error: %1!s! parameter value %2!s! lies beyond the range of a 32-bit integer"
                       "/ETZL_PARAMETER_VALUE_BEYOND_INTEGER",
                       name.c_str(), text.c_str());
        return true;
    }
    if (value.negative_value_given() && !negative_taken) {
        nbl_post_error(gen,
                       "Parameter error: %1!s! parameter value %2!s! is negative, but the parameter takes no "
                       "negative value/ETZL_PARAMETER_NEGATIVE_VALUE",
                       name.c_str(), text.c_str());
        return true;
    }
    return false;
}

}  // namespace tzl_integer_values_detail

// Posts an error for every integer parameter of `gen` that holds such a
// value and returns whether it posted any. The values of a sub-generator are
// set by its parent's code, which keeps the framework's marker of a value not
// assigned: a generator at the top checks its own parameters, a sub-generator
// only those it inherits from the values given at the top. A generator at the
// top names in `inherited` the integer parameters of its sub-generators that
// it takes from the top without declaring them itself.
inline bool tzl_refuse_unheld_integer_values(NBL_GENERATOR &gen, std::initializer_list<const char *> inherited = {})
{
    gen.initialize_param_list();
    bool refused = false;
    if (!gen.get_parent())
        for (const char *name : inherited) {
            NBL_PARAMETER *given = gen.inherited_parameter_at_top(name);
            if (given && given->is_integer_parameter())
                refused |= tzl_integer_values_detail::refuse(gen, name, *static_cast<NBL_PARAMETER_INTEGER *>(given),
                                                             false, false);
        }
    for (const auto &entry : gen.get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element || !element->is_parameter() ||
            !static_cast<NBL_PARAMETER *>(element)->is_integer_parameter())
            continue;
        const NBL_PARAMETER_INTEGER &own = *static_cast<NBL_PARAMETER_INTEGER *>(element);
        const NBL_PARAMETER_INTEGER *value = &own;
        const std::string name = own.get_name();
        // The framework's own options keep their reading.
        if (name.compare(0, 4, "TZL_") == 0)
            continue;
        if (gen.get_parent()) {
            if (!own.is_inherit_allowed() || own.value_changed())
                continue;
            NBL_PARAMETER *given = gen.inherited_parameter_at_top(name);
            if (!given || !given->is_integer_parameter())
                continue;
            value = static_cast<const NBL_PARAMETER_INTEGER *>(given);
        }
        refused |= tzl_integer_values_detail::refuse(gen, name, *value, own.accepts_negative_values(),
                                                     own.accepts_wide_values());
    }
    return refused;
}

#endif
