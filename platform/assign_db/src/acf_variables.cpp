// Data of the assignment variables and enum values.
#include <strings.h>

#include <algorithm>
#include <utility>

#include "assign_db.h"

namespace {

struct Variables {
  std::map<ACF_VARIABLE_TYPE_ENUM, ACF_VARIABLE_INFO> variables;
  std::vector<ACF_VARIABLE_TYPE_ENUM> numbers;
  std::map<ACF_ENUM_VALUE_ENUM, ACF_ENUM_INFO> enums;
  std::map<ACF_VARIABLE_TYPE_ENUM, std::string> recommendations;
  std::multimap<ACF_VARIABLE_TYPE_ENUM, std::pair<ACF_VARIABLE_TYPE_ENUM, std::string>> rules;
  ACF_VARIABLE_TYPE_ENUM reserve_unused_pins = 0;
  std::map<DEV_FAMILY_ENUM, ACF_VARIABLE_TYPE_ENUM> family_reserve_unused_pins;
};

Variables& vars() {
  static Variables v;
  return v;
}

const ACF_ENUM_INFO* find_enum(ACF_ENUM_VALUE_ENUM value) {
  auto it = vars().enums.find(value);
  return it != vars().enums.end() ? &it->second : nullptr;
}

}  // namespace

void acf_define_variable(const ACF_VARIABLE_INFO& info) {
  Variables& v = vars();
  if (v.variables.count(info.variable) == 0) {
    v.numbers.insert(std::upper_bound(v.numbers.begin(), v.numbers.end(), info.variable), info.variable);
  }
  v.variables[info.variable] = info;
}

void acf_define_enum_value(const ACF_ENUM_INFO& info) { vars().enums[info.value] = info; }

const ACF_VARIABLE_INFO* acf_find_variable(ACF_VARIABLE_TYPE_ENUM variable) {
  auto it = vars().variables.find(variable);
  return it != vars().variables.end() ? &it->second : nullptr;
}

void acf_define_recommendation(ACF_VARIABLE_TYPE_ENUM variable, const std::string& value) {
  vars().recommendations[variable] = value;
}

void acf_define_recommendation_rule(ACF_VARIABLE_TYPE_ENUM from, ACF_VARIABLE_TYPE_ENUM to, const std::string& value) {
  vars().rules.emplace(from, std::make_pair(to, value));
}

void acf_clear_variables() { vars() = Variables(); }

bool acf_variable_includes_family(ACF_VARIABLE_TYPE_ENUM variable, DEV_FAMILY_ENUM family) {
  const ACF_VARIABLE_INFO* info = acf_find_variable(variable);
  return info != nullptr && (info->families.empty() || info->families.count(family) != 0);
}

std::string acf_get_variable_desc(ACF_VARIABLE_TYPE_ENUM variable) {
  const ACF_VARIABLE_INFO* info = acf_find_variable(variable);
  return info != nullptr ? info->description : std::string();
}

std::string acf_get_variable_ui_name_string(ACF_VARIABLE_TYPE_ENUM variable) {
  const ACF_VARIABLE_INFO* info = acf_find_variable(variable);
  return info != nullptr ? info->ui_name : std::string();
}

std::string acf_get_variable_default_value(ACF_VARIABLE_TYPE_ENUM variable, const char*, bool,
                                           DEV_FAMILY_ENUM family) {
  const ACF_VARIABLE_INFO* info = acf_find_variable(variable);
  if (info == nullptr) return std::string();
  auto it = info->family_defaults.find(family);
  return it != info->family_defaults.end() ? it->second : info->default_value;
}

std::vector<ACF_ENUM_VALUE_ENUM> acf_get_variable_enum_value_types(ACF_VARIABLE_TYPE_ENUM variable, bool,
                                                                   DEV_FAMILY_ENUM family) {
  const ACF_VARIABLE_INFO* info = acf_find_variable(variable);
  if (info == nullptr) return {};
  if (family != DEV_FAMILY_NONE) {
    auto it = info->family_enum_values.find(family);
    if (it != info->family_enum_values.end()) return it->second;
  }
  return info->enum_values;
}

std::string acf_enum_type_to_user_string(ACF_ENUM_VALUE_ENUM value) {
  const ACF_ENUM_INFO* e = find_enum(value);
  return e != nullptr ? e->user_string : std::string();
}

ACF_ENUM_VALUE_ENUM acf_user_string_to_enum_type_enum(const char* text) {
  if (text == nullptr) return -1;
  for (const auto& e : vars().enums)
    if (strcasecmp(e.second.user_string.c_str(), text) == 0) return e.first;
  return -1;
}

ACF_ENUM_VALUE_ENUM acf_string_to_enum_type_enum(const char* text) {
  if (text == nullptr) return -1;
  for (const auto& e : vars().enums)
    if (strcasecmp(e.second.name.c_str(), text) == 0) return e.first;
  return -1;
}

std::string acf_variable_enum_to_ui_string(ACF_VARIABLE_TYPE_ENUM, ACF_ENUM_VALUE_ENUM value, bool) {
  const ACF_ENUM_INFO* e = find_enum(value);
  if (e == nullptr) return std::string();
  return e->ui_string.empty() ? e->user_string : e->ui_string;
}

ACF_ENUM_VALUE_ENUM acf_variable_ui_string_to_enum(ACF_VARIABLE_TYPE_ENUM variable, const char* text, bool flag) {
  if (text == nullptr) return -1;
  for (ACF_ENUM_VALUE_ENUM v : acf_get_variable_enum_value_types(variable, flag, DEV_FAMILY_NONE))
    if (strcasecmp(acf_variable_enum_to_ui_string(variable, v, flag).c_str(), text) == 0) return v;
  return -1;
}

ACF_VARIABLE_TYPE_ENUM acf_string_to_variable_type_enum(const char* name) {
  if (name == nullptr) return 0;
  for (const auto& v : vars().variables)
    if (strcasecmp(v.second.name.c_str(), name) == 0) return v.first;
  return 0;
}

bool acf_test_variable_trait_of(ACF_VARIABLE_TYPE_ENUM variable, int trait) {
  const ACF_VARIABLE_INFO* info = acf_find_variable(variable);
  return info != nullptr && info->traits.count(trait) != 0;
}

int acf_get_gui_location_for_variable(ACF_VARIABLE_TYPE_ENUM variable) {
  const ACF_VARIABLE_INFO* info = acf_find_variable(variable);
  return info != nullptr ? info->gui_location : 0;
}

bool acf_get_integer_range_for_variable(ACF_VARIABLE_TYPE_ENUM variable, int* minimum, int* maximum,
                                        DEV_FAMILY_ENUM) {
  const ACF_VARIABLE_INFO* info = acf_find_variable(variable);
  if (info == nullptr || !info->has_range) return false;
  if (minimum != nullptr) *minimum = info->minimum;
  if (maximum != nullptr) *maximum = info->maximum;
  return true;
}

ACF_VARIABLE_TYPE_ENUM acf_get_reserve_all_unused_pins_variable_enum(DEV_FAMILY_ENUM family) {
  const auto it = vars().family_reserve_unused_pins.find(family);
  return it != vars().family_reserve_unused_pins.end() ? it->second : vars().reserve_unused_pins;
}

void acf_set_reserve_all_unused_pins_variable(ACF_VARIABLE_TYPE_ENUM variable) {
  vars().reserve_unused_pins = variable;
}

void acf_set_reserve_all_unused_pins_variable_of_family(DEV_FAMILY_ENUM family, ACF_VARIABLE_TYPE_ENUM variable) {
  vars().family_reserve_unused_pins[family] = variable;
}

bool acf_get_recommendation_for_variable(const ACF_MGR_INPUT_PARAMETERS& parameters,
                                         std::vector<ACF_MGR_INPUT_PARAMETERS>* recommended) {
  bool found = false;
  auto it = vars().recommendations.find(parameters.get_variable_type());
  if (it != vars().recommendations.end()) {
    found = true;
    if (recommended != nullptr) {
      ACF_MGR_INPUT_PARAMETERS r = parameters;
      r.set_value_string(it->second);
      recommended->push_back(r);
    }
  }
  const auto rules = vars().rules.equal_range(parameters.get_variable_type());
  for (auto rule = rules.first; rule != rules.second; ++rule) {
    found = true;
    if (recommended == nullptr) continue;
    ACF_MGR_INPUT_PARAMETERS r;
    r.set_variable_type(rule->second.first);
    r.set_value_string(rule->second.second);
    recommended->push_back(r);
  }
  return found;
}

std::vector<ACF_VARIABLE_TYPE_ENUM>::const_iterator acf_begin_const_iter_for_acf_variable_type_enum() {
  return vars().numbers.cbegin();
}
std::vector<ACF_VARIABLE_TYPE_ENUM>::const_iterator acf_end_const_iter_for_acf_variable_type_enum() {
  return vars().numbers.cend();
}
