#include "assign_store_ui.h"

#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

ACF_MGR_INPUT_PARAMETERS request(ACF_VARIABLE_TYPE_ENUM variable, const std::string& target,
                                 const std::string& section, const std::string& entity) {
  ACF_MGR_INPUT_PARAMETERS p;
  p.set_variable_type(variable);
  p.set_to(target);
  p.set_section_identifier(section);
  p.set_entity_name(entity);
  return p;
}

// The assigned text, or null (in `found`) when nothing is assigned.
std::string assigned(ACF_VARIABLE_TYPE_ENUM variable, ACF_MANAGER* store, const std::string& target,
                     const std::string& section, const std::string& entity, bool* found) {
  *found = false;
  if (store == nullptr) return std::string();
  ACF_MGR_INPUT_PARAMETERS p = request(variable, target, section, entity);
  const ACF_ASSIGNMENT* a = store->get_assignment_ptr(p);
  if (a == nullptr) return std::string();
  *found = true;
  return a->get_value();
}

bool set_text(ACF_VARIABLE_TYPE_ENUM variable, const std::string& value, ACF_MANAGER* store,
              const std::string& target, const std::string& section, bool flag, const std::string& entity,
              ACF_ARGUMENT_TYPE_ENUM argument, const std::string& text) {
  if (store == nullptr) return false;
  ACF_MGR_INPUT_PARAMETERS p = request(variable, target, section, entity);
  p.set_is_ignored(flag);
  if (argument != 0) p.add_argument(argument, text);
  p.set_value_string(value);
  return store->set_global_assignment(p);
}

}  // namespace

std::string setdq_get_acf_value(ACF_VARIABLE_TYPE_ENUM variable, ACF_MANAGER* store,
                                const std::string& default_value, const std::string& target,
                                const std::string& section, const std::string& entity) {
  bool found = false;
  const std::string value = assigned(variable, store, target, section, entity, &found);
  return found ? value : default_value;
}

bool setdq_get_acf_value(ACF_VARIABLE_TYPE_ENUM variable, ACF_MANAGER* store, bool default_value,
                         const std::string& target, const std::string& section, const std::string& entity) {
  bool found = false;
  const std::string value = assigned(variable, store, target, section, entity, &found);
  if (!found) return default_value;
  if (strcasecmp(value.c_str(), "On") == 0) return true;
  if (strcasecmp(value.c_str(), "Off") == 0) return false;
  return default_value;
}

int setdq_get_acf_value(ACF_VARIABLE_TYPE_ENUM variable, ACF_MANAGER* store, int default_value,
                        const std::string& target, const std::string& section, const std::string& entity) {
  bool found = false;
  const std::string value = assigned(variable, store, target, section, entity, &found);
  if (!found || value.empty()) return default_value;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(value.c_str(), &end, 10);
  // A number past the int range cannot be read as an int either.
  if (end == nullptr || *end != '\0' || end == value.c_str() || errno == ERANGE || n < INT_MIN || n > INT_MAX)
    return default_value;
  return static_cast<int>(n);
}

ACF_ENUM_VALUE_ENUM setdq_get_acf_enum_value(ACF_VARIABLE_TYPE_ENUM variable, ACF_MANAGER* store,
                                             ACF_ENUM_VALUE_ENUM default_value, const std::string& target,
                                             const std::string& section) {
  bool found = false;
  const std::string value = assigned(variable, store, target, section, "", &found);
  if (!found) return default_value;
  const ACF_ENUM_VALUE_ENUM e = acf_user_string_to_enum_type_enum(value.c_str());
  return e >= 0 ? e : default_value;
}

bool setdq_set_acf_value(ACF_VARIABLE_TYPE_ENUM variable, const std::string& value, ACF_MANAGER* store,
                         const std::string& target, const std::string& section, bool flag,
                         const std::string& entity, ACF_ARGUMENT_TYPE_ENUM argument, const std::string& text) {
  return set_text(variable, value, store, target, section, flag, entity, argument, text);
}

bool setdq_set_acf_value(ACF_VARIABLE_TYPE_ENUM variable, bool value, ACF_MANAGER* store,
                         const std::string& target, const std::string& section, bool flag,
                         const std::string& entity, ACF_ARGUMENT_TYPE_ENUM argument, const std::string& text) {
  return set_text(variable, value ? "On" : "Off", store, target, section, flag, entity, argument, text);
}

bool setdq_set_acf_value(ACF_VARIABLE_TYPE_ENUM variable, int value, ACF_MANAGER* store,
                         const std::string& target, const std::string& section, bool flag,
                         const std::string& entity, ACF_ARGUMENT_TYPE_ENUM argument, const std::string& text) {
  return set_text(variable, std::to_string(value), store, target, section, flag, entity, argument, text);
}

bool setdq_set_acf_enum_value(ACF_VARIABLE_TYPE_ENUM variable, ACF_ENUM_VALUE_ENUM value, ACF_MANAGER* store,
                              const std::string& target, const std::string& section) {
  return set_text(variable, acf_enum_type_to_user_string(value), store, target, section, false, "", 0, "");
}
