// assign_db: the project's assignment store (the active revision's
// assignments, its locks and filters) and the data of the assignment
// variables (names, descriptions, defaults per family, enum values,
// traits, ranges and recommendations).
//
// The store keeps a log of every read and write so that callers' tests can
// see what they asked and wrote, and in which order.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "devdb_dev.h"

typedef int ACF_VARIABLE_TYPE_ENUM;
typedef int ACF_ENUM_VALUE_ENUM;
typedef int ACF_ARGUMENT_TYPE_ENUM;

// A query or write request.
class ACF_MGR_INPUT_PARAMETERS {
 public:
  void reset() { *this = ACF_MGR_INPUT_PARAMETERS(); }
  void set_variable_type(ACF_VARIABLE_TYPE_ENUM variable) { m_variable = variable; }
  void set_value_string(const std::string& value) { m_value = value; }
  void set_value_int(int value) { m_value = std::to_string(value); }
  void set_is_ignored(bool ignored) { m_ignored = ignored; }
  void set_to(const std::string& target) { m_to = target; }
  void set_section_identifier(const std::string& section) { m_section = section; }
  void set_entity_name(const std::string& entity) { m_entity = entity; }
  void add_argument(ACF_ARGUMENT_TYPE_ENUM type, const std::string& text) { m_arguments[type] = text; }

  ACF_VARIABLE_TYPE_ENUM get_variable_type() const { return m_variable; }
  const std::string& get_value_string() const { return m_value; }
  bool get_is_ignored() const { return m_ignored; }
  const std::string& get_to() const { return m_to; }
  const std::string& get_section_identifier() const { return m_section; }
  const std::string& get_entity_name() const { return m_entity; }
  const std::map<ACF_ARGUMENT_TYPE_ENUM, std::string>& get_arguments() const { return m_arguments; }

 private:
  ACF_VARIABLE_TYPE_ENUM m_variable = 0;
  std::string m_value;
  bool m_ignored = false;
  std::string m_to;
  std::string m_section;
  std::string m_entity;
  std::map<ACF_ARGUMENT_TYPE_ENUM, std::string> m_arguments;
};

// One assignment of the store.
class ACF_ASSIGNMENT {
 public:
  ACF_ASSIGNMENT(ACF_MGR_INPUT_PARAMETERS key, std::string value, bool is_default)
      : m_key(std::move(key)), m_value(std::move(value)), m_default(is_default) {}
  // The value equals the variable's default.
  bool is_default_value() const { return m_default; }
  const std::string& get_value() const { return m_value; }
  const std::string& get_target() const { return m_key.get_to(); }
  // Copies the assignment's variable, target, section, entity, arguments
  // and value into the request.
  void fill_in_input_parameter(ACF_MGR_INPUT_PARAMETERS* parameters) const;

 private:
  friend class ACF_MANAGER;
  ACF_MGR_INPUT_PARAMETERS m_key;
  std::string m_value;
  bool m_default;
};

class ACF_MANAGER {
 public:
  ACF_MANAGER();
  ~ACF_MANAGER();
  ACF_MANAGER(const ACF_MANAGER&) = delete;
  ACF_MANAGER& operator=(const ACF_MANAGER&) = delete;

  // The open project's store, or null.  A store made by a test becomes the
  // project's store with set_acf_manager (null: no project).
  static ACF_MANAGER* get_acf_manager();
  static void set_acf_manager(ACF_MANAGER* manager);

  bool is_project_open() const { return m_project_open; }
  void set_project_open(bool open) { m_project_open = open; }
  const std::string& get_active_revision_name() const { return m_revision; }
  const std::string& get_project_full_path() const { return m_project_path; }
  void set_project(const std::string& path, const std::string& revision);

  // Locks.  A test can make the store refuse them.
  bool is_read_locked() const { return m_read_locks > 0; }
  bool read_lock();
  void read_unlock();
  bool is_write_locked() const { return m_write_locked; }
  bool write_lock(bool wait = false);
  void write_unlock(bool commit = true);
  void refuse_locks(bool refuse_read, bool refuse_write);

  // Reading: the assigned value text, or the request's value string (the
  // caller's default) when nothing is assigned.
  std::string get_global_assignment(const ACF_MGR_INPUT_PARAMETERS& parameters);
  // As assigned when the store was last committed.
  std::string get_global_unmodified_assignment(const ACF_MGR_INPUT_PARAMETERS& parameters);
  std::string get_instance_assignment(const ACF_MGR_INPUT_PARAMETERS& parameters);
  // Every assignment of the request's variable (and target, section and
  // entity where the request names them), in the order they were made.
  void get_global_assignment_coll(const ACF_MGR_INPUT_PARAMETERS& parameters, std::vector<ACF_ASSIGNMENT*>* list);
  void get_instance_assignment_coll(const ACF_MGR_INPUT_PARAMETERS& parameters,
                                    std::vector<ACF_ASSIGNMENT*>* list);
  ACF_ASSIGNMENT* get_assignment_ptr(const ACF_MGR_INPUT_PARAMETERS& parameters);
  // Section identifiers used by the assignments of a category (the
  // variables of that category: acf_set_variable_category).
  void get_list_of_section_identifiers(int category, std::vector<std::string>* sections, const std::string& entity);
  // The family default of a variable as text, or null when it has none.
  const char* get_assignment_default_value(ACF_VARIABLE_TYPE_ENUM variable, const char* name, bool flag,
                                           DEV_FAMILY_ENUM family);

  // Writing (needs the write lock; false without it).  An empty value
  // removes the assignment.
  bool set_global_assignment(const ACF_MGR_INPUT_PARAMETERS& parameters);
  bool set_global_int_assignment(const ACF_MGR_INPUT_PARAMETERS& parameters);
  bool remove_global_assignment(const ACF_MGR_INPUT_PARAMETERS& parameters);
  bool remove_all_assignments_of_type(ACF_VARIABLE_TYPE_ENUM variable);
  bool commit_files_to_disk(bool force, bool quiet);
  int get_commit_count() const { return m_commits; }

  // Filters: ignored assignments are found only while allowed.
  void set_allow_ignored_assignments_filter(bool allow) { m_allow_ignored = allow; }
  void reset_filters() { m_allow_ignored = false; }

  // The log: one line per read or write, "read <variable> ..." or
  // "write <variable> ..." (see the source for the exact form).
  const std::vector<std::string>& get_log() const { return m_log; }
  void clear_log() { m_log.clear(); }
  // Times a read happened without a read or write lock held.
  int get_unlocked_reads() const { return m_unlocked_reads; }

 private:
  ACF_ASSIGNMENT* find(std::vector<std::unique_ptr<ACF_ASSIGNMENT>>& list, const ACF_MGR_INPUT_PARAMETERS& key);
  std::string read(const char* how, const ACF_MGR_INPUT_PARAMETERS& parameters, bool unmodified);
  void collect(const char* how, const ACF_MGR_INPUT_PARAMETERS& parameters, std::vector<ACF_ASSIGNMENT*>* list);
  bool write(const char* how, const ACF_MGR_INPUT_PARAMETERS& parameters, bool remove);
  void note_read(const char* how, const ACF_MGR_INPUT_PARAMETERS& parameters, const std::string& answer);

  std::vector<std::unique_ptr<ACF_ASSIGNMENT>> m_assignments;
  // The assignments by their key's description, so that a project of many
  // assignments is read and written without a walk through all of them.
  std::unordered_map<std::string, ACF_ASSIGNMENT*> m_index;
  std::vector<std::unique_ptr<ACF_ASSIGNMENT>> m_committed;
  bool m_project_open = true;
  std::string m_project_path;
  std::string m_revision;
  int m_read_locks = 0;
  bool m_write_locked = false;
  bool m_refuse_read = false;
  bool m_refuse_write = false;
  bool m_allow_ignored = false;
  int m_commits = 0;
  int m_unlocked_reads = 0;
  std::vector<std::string> m_log;
};

typedef ACF_MANAGER ACF_REVISION_MANAGER;

// ---------------------------------------------------------------------------
// Variable data.  The store knows the variables that are defined with
// acf_define_variable (tests and programs define what they use).

struct ACF_VARIABLE_INFO {
  ACF_VARIABLE_TYPE_ENUM variable = 0;
  std::string name;     // internal name (acf_string_to_variable_type_enum)
  std::string ui_name;  // display name
  std::string description;
  std::string default_value;       // "" with has_default false: none
  bool has_default = false;
  std::map<DEV_FAMILY_ENUM, std::string> family_defaults;
  std::set<DEV_FAMILY_ENUM> families;  // empty: every family
  std::vector<ACF_ENUM_VALUE_ENUM> enum_values;
  std::map<DEV_FAMILY_ENUM, std::vector<ACF_ENUM_VALUE_ENUM>> family_enum_values;
  std::set<int> traits;
  int gui_location = 0;
  int category = 0;
  bool has_range = false;
  int minimum = 0;
  int maximum = 0;
};

struct ACF_ENUM_INFO {
  ACF_ENUM_VALUE_ENUM value = 0;
  std::string name;         // internal name
  std::string user_string;  // what assignments hold
  std::string ui_string;    // what the dialogs show
};

void acf_define_variable(const ACF_VARIABLE_INFO& info);
void acf_define_enum_value(const ACF_ENUM_INFO& info);
const ACF_VARIABLE_INFO* acf_find_variable(ACF_VARIABLE_TYPE_ENUM variable);
// Recommendation for a variable: the value the store recommends.
void acf_define_recommendation(ACF_VARIABLE_TYPE_ENUM variable, const std::string& value);
// A further recommendation that an assignment of `from` carries: `to`
// set to `value` (rules of one variable are given in definition order).
void acf_define_recommendation_rule(ACF_VARIABLE_TYPE_ENUM from, ACF_VARIABLE_TYPE_ENUM to, const std::string& value);
void acf_clear_variables();

bool acf_variable_includes_family(ACF_VARIABLE_TYPE_ENUM variable, DEV_FAMILY_ENUM family);
std::string acf_get_variable_desc(ACF_VARIABLE_TYPE_ENUM variable);
std::string acf_get_variable_ui_name_string(ACF_VARIABLE_TYPE_ENUM variable);
// The family default (the variable's default for a family without one of
// its own); "" when there is none.
std::string acf_get_variable_default_value(ACF_VARIABLE_TYPE_ENUM variable, const char* name, bool flag,
                                           DEV_FAMILY_ENUM family);
// Allowed enum values; family 58 means no family restriction.
std::vector<ACF_ENUM_VALUE_ENUM> acf_get_variable_enum_value_types(ACF_VARIABLE_TYPE_ENUM variable, bool flag,
                                                                   DEV_FAMILY_ENUM family);
std::string acf_enum_type_to_user_string(ACF_ENUM_VALUE_ENUM value);
// By user string (without regard to case); -1 when unknown.
ACF_ENUM_VALUE_ENUM acf_user_string_to_enum_type_enum(const char* text);
// By internal name (without regard to case); -1 when unknown.
ACF_ENUM_VALUE_ENUM acf_string_to_enum_type_enum(const char* text);
// UI strings of a variable's enum values.
std::string acf_variable_enum_to_ui_string(ACF_VARIABLE_TYPE_ENUM variable, ACF_ENUM_VALUE_ENUM value, bool flag);
ACF_ENUM_VALUE_ENUM acf_variable_ui_string_to_enum(ACF_VARIABLE_TYPE_ENUM variable, const char* text, bool flag);
// By internal name; 0 when unknown.
ACF_VARIABLE_TYPE_ENUM acf_string_to_variable_type_enum(const char* name);
bool acf_test_variable_trait_of(ACF_VARIABLE_TYPE_ENUM variable, int trait);
int acf_get_gui_location_for_variable(ACF_VARIABLE_TYPE_ENUM variable);
bool acf_get_integer_range_for_variable(ACF_VARIABLE_TYPE_ENUM variable, int* minimum, int* maximum,
                                        DEV_FAMILY_ENUM family);
// The "reserve all unused pins" variable of a family: the family's own when
// one is set, else the store-wide one (0: none).
ACF_VARIABLE_TYPE_ENUM acf_get_reserve_all_unused_pins_variable_enum(DEV_FAMILY_ENUM family);
void acf_set_reserve_all_unused_pins_variable(ACF_VARIABLE_TYPE_ENUM variable);
void acf_set_reserve_all_unused_pins_variable_of_family(DEV_FAMILY_ENUM family, ACF_VARIABLE_TYPE_ENUM variable);
// The recommendation for the request's variable, as a request holding the
// recommended value; false when there is none.
bool acf_get_recommendation_for_variable(const ACF_MGR_INPUT_PARAMETERS& parameters,
                                         std::vector<ACF_MGR_INPUT_PARAMETERS>* recommended);
// Every defined variable, in increasing number.
std::vector<ACF_VARIABLE_TYPE_ENUM>::const_iterator acf_begin_const_iter_for_acf_variable_type_enum();
std::vector<ACF_VARIABLE_TYPE_ENUM>::const_iterator acf_end_const_iter_for_acf_variable_type_enum();
