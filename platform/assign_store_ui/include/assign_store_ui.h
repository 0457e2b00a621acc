// assign_store_ui: reading and writing assignment values by variable
// number, in the value kinds of the dialogs.
#pragma once

#include <string>

#include "assign_db.h"

// The value assigned in the active revision, converted to the kind, or the
// default when there is none (or, for bool, int and enum, when the text
// cannot be read as the kind).  A bool is on for "On" (any case); an enum
// is the value of the assignment's user string.
std::string setdq_get_acf_value(ACF_VARIABLE_TYPE_ENUM variable, ACF_MANAGER* store, const std::string& default_value,
                                const std::string& target = "", const std::string& section = "",
                                const std::string& entity = "");
bool setdq_get_acf_value(ACF_VARIABLE_TYPE_ENUM variable, ACF_MANAGER* store, bool default_value,
                         const std::string& target = "", const std::string& section = "",
                         const std::string& entity = "");
int setdq_get_acf_value(ACF_VARIABLE_TYPE_ENUM variable, ACF_MANAGER* store, int default_value,
                        const std::string& target = "", const std::string& section = "",
                        const std::string& entity = "");
ACF_ENUM_VALUE_ENUM setdq_get_acf_enum_value(ACF_VARIABLE_TYPE_ENUM variable, ACF_MANAGER* store,
                                             ACF_ENUM_VALUE_ENUM default_value, const std::string& target = "",
                                             const std::string& section = "");

// Writes the value (the caller holds the write lock); an empty text clears
// the assignment.  Bools are written "On" or "Off".  `flag` marks the
// assignment ignored; `text` is the argument text of `argument` (none when
// `argument` is 0).
bool setdq_set_acf_value(ACF_VARIABLE_TYPE_ENUM variable, const std::string& value, ACF_MANAGER* store,
                         const std::string& target = "", const std::string& section = "", bool flag = false,
                         const std::string& entity = "", ACF_ARGUMENT_TYPE_ENUM argument = 0,
                         const std::string& text = "");
bool setdq_set_acf_value(ACF_VARIABLE_TYPE_ENUM variable, bool value, ACF_MANAGER* store,
                         const std::string& target = "", const std::string& section = "", bool flag = false,
                         const std::string& entity = "", ACF_ARGUMENT_TYPE_ENUM argument = 0,
                         const std::string& text = "");
bool setdq_set_acf_value(ACF_VARIABLE_TYPE_ENUM variable, int value, ACF_MANAGER* store,
                         const std::string& target = "", const std::string& section = "", bool flag = false,
                         const std::string& entity = "", ACF_ARGUMENT_TYPE_ENUM argument = 0,
                         const std::string& text = "");
bool setdq_set_acf_enum_value(ACF_VARIABLE_TYPE_ENUM variable, ACF_ENUM_VALUE_ENUM value, ACF_MANAGER* store,
                              const std::string& target = "", const std::string& section = "");
