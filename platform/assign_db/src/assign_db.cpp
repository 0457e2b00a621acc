#include <strings.h>

#include <algorithm>

#include "assign_db.h"

namespace {

ACF_MANAGER* g_manager = nullptr;

bool same_key(const ACF_MGR_INPUT_PARAMETERS& a, const ACF_MGR_INPUT_PARAMETERS& b) {
  return a.get_variable_type() == b.get_variable_type() && a.get_to() == b.get_to() &&
         a.get_section_identifier() == b.get_section_identifier() && a.get_entity_name() == b.get_entity_name() &&
         a.get_arguments() == b.get_arguments();
}

// "<variable> to=<target> section=<section> entity=<entity> arg<type>=<text>",
// the parts that are set.
std::string describe(const ACF_MGR_INPUT_PARAMETERS& p) {
  std::string s = std::to_string(p.get_variable_type());
  if (!p.get_to().empty()) s += " to=" + p.get_to();
  if (!p.get_section_identifier().empty()) s += " section=" + p.get_section_identifier();
  if (!p.get_entity_name().empty()) s += " entity=" + p.get_entity_name();
  for (const auto& a : p.get_arguments()) s += " arg" + std::to_string(a.first) + "=" + a.second;
  return s;
}

bool is_default_text(ACF_VARIABLE_TYPE_ENUM variable, const std::string& value) {
  const ACF_VARIABLE_INFO* info = acf_find_variable(variable);
  return info != nullptr && info->has_default && strcasecmp(info->default_value.c_str(), value.c_str()) == 0;
}

}  // namespace

void ACF_ASSIGNMENT::fill_in_input_parameter(ACF_MGR_INPUT_PARAMETERS* parameters) const {
  if (parameters == nullptr) return;
  *parameters = m_key;
  parameters->set_value_string(m_value);
}

ACF_MANAGER::ACF_MANAGER() = default;
ACF_MANAGER::~ACF_MANAGER() {
  if (g_manager == this) g_manager = nullptr;
}

ACF_MANAGER* ACF_MANAGER::get_acf_manager() { return g_manager; }
void ACF_MANAGER::set_acf_manager(ACF_MANAGER* manager) { g_manager = manager; }

void ACF_MANAGER::set_project(const std::string& path, const std::string& revision) {
  m_project_path = path;
  m_revision = revision;
}

bool ACF_MANAGER::read_lock() {
  if (m_refuse_read) {
    m_log.push_back("read_lock refused");
    return false;
  }
  ++m_read_locks;
  m_log.push_back("read_lock");
  return true;
}

void ACF_MANAGER::read_unlock() {
  if (m_read_locks > 0) --m_read_locks;
  m_log.push_back("read_unlock");
}

bool ACF_MANAGER::write_lock(bool) {
  if (m_refuse_write || m_write_locked) {
    m_log.push_back("write_lock refused");
    return false;
  }
  m_write_locked = true;
  m_log.push_back("write_lock");
  return true;
}

void ACF_MANAGER::write_unlock(bool commit) {
  m_write_locked = false;
  m_log.push_back(commit ? "write_unlock commit" : "write_unlock");
}

void ACF_MANAGER::refuse_locks(bool refuse_read, bool refuse_write) {
  m_refuse_read = refuse_read;
  m_refuse_write = refuse_write;
}

ACF_ASSIGNMENT* ACF_MANAGER::find(std::vector<std::unique_ptr<ACF_ASSIGNMENT>>& list,
                                  const ACF_MGR_INPUT_PARAMETERS& key) {
  if (&list == &m_assignments) {
    const auto it = m_index.find(describe(key));
    if (it == m_index.end()) return nullptr;
    return m_allow_ignored || !it->second->m_key.get_is_ignored() ? it->second : nullptr;
  }
  for (auto& a : list)
    if (same_key(a->m_key, key) && (m_allow_ignored || !a->m_key.get_is_ignored())) return a.get();
  return nullptr;
}

void ACF_MANAGER::note_read(const char* how, const ACF_MGR_INPUT_PARAMETERS& parameters, const std::string& answer) {
  if (m_read_locks == 0 && !m_write_locked) ++m_unlocked_reads;
  m_log.push_back(std::string("read ") + how + " " + describe(parameters) + " -> " + answer);
}

std::string ACF_MANAGER::read(const char* how, const ACF_MGR_INPUT_PARAMETERS& parameters, bool unmodified) {
  const ACF_ASSIGNMENT* a = find(unmodified ? m_committed : m_assignments, parameters);
  const std::string value = a != nullptr ? a->get_value() : parameters.get_value_string();
  note_read(how, parameters, value);
  return value;
}

std::string ACF_MANAGER::get_global_assignment(const ACF_MGR_INPUT_PARAMETERS& parameters) {
  return read("global", parameters, false);
}
std::string ACF_MANAGER::get_global_unmodified_assignment(const ACF_MGR_INPUT_PARAMETERS& parameters) {
  return read("unmodified", parameters, true);
}
std::string ACF_MANAGER::get_instance_assignment(const ACF_MGR_INPUT_PARAMETERS& parameters) {
  return read("instance", parameters, false);
}

void ACF_MANAGER::collect(const char* how, const ACF_MGR_INPUT_PARAMETERS& parameters,
                          std::vector<ACF_ASSIGNMENT*>* list) {
  std::size_t found = 0;
  for (auto& a : m_assignments) {
    const ACF_MGR_INPUT_PARAMETERS& k = a->m_key;
    if (k.get_variable_type() != parameters.get_variable_type()) continue;
    if (!parameters.get_to().empty() && k.get_to() != parameters.get_to()) continue;
    if (!parameters.get_section_identifier().empty() &&
        k.get_section_identifier() != parameters.get_section_identifier())
      continue;
    if (!parameters.get_entity_name().empty() && k.get_entity_name() != parameters.get_entity_name()) continue;
    if (k.get_is_ignored() && !m_allow_ignored) continue;
    if (list != nullptr) list->push_back(a.get());
    ++found;
  }
  note_read(how, parameters, std::to_string(found) + " assignments");
}

void ACF_MANAGER::get_global_assignment_coll(const ACF_MGR_INPUT_PARAMETERS& parameters,
                                             std::vector<ACF_ASSIGNMENT*>* list) {
  collect("global_coll", parameters, list);
}
void ACF_MANAGER::get_instance_assignment_coll(const ACF_MGR_INPUT_PARAMETERS& parameters,
                                               std::vector<ACF_ASSIGNMENT*>* list) {
  collect("instance_coll", parameters, list);
}

ACF_ASSIGNMENT* ACF_MANAGER::get_assignment_ptr(const ACF_MGR_INPUT_PARAMETERS& parameters) {
  ACF_ASSIGNMENT* a = find(m_assignments, parameters);
  note_read("ptr", parameters, a != nullptr ? a->get_value() : "(none)");
  return a;
}

void ACF_MANAGER::get_list_of_section_identifiers(int category, std::vector<std::string>* sections,
                                                  const std::string& entity) {
  if (sections == nullptr) return;
  for (auto& a : m_assignments) {
    const ACF_VARIABLE_INFO* info = acf_find_variable(a->m_key.get_variable_type());
    if (info == nullptr || info->category != category) continue;
    if (!entity.empty() && a->m_key.get_entity_name() != entity) continue;
    const std::string& s = a->m_key.get_section_identifier();
    if (s.empty()) continue;
    bool seen = false;
    for (const std::string& t : *sections) seen = seen || t == s;
    if (!seen) sections->push_back(s);
  }
  m_log.push_back("read sections " + std::to_string(category) + " -> " + std::to_string(sections->size()));
}

const char* ACF_MANAGER::get_assignment_default_value(ACF_VARIABLE_TYPE_ENUM variable, const char*, bool,
                                                      DEV_FAMILY_ENUM family) {
  const ACF_VARIABLE_INFO* info = acf_find_variable(variable);
  const char* answer = nullptr;
  if (info != nullptr) {
    auto it = info->family_defaults.find(family);
    if (it != info->family_defaults.end()) answer = it->second.c_str();
    else if (info->has_default) answer = info->default_value.c_str();
  }
  m_log.push_back("read default " + std::to_string(variable) + " family=" + std::to_string(family) + " -> " +
                  (answer != nullptr ? answer : "(none)"));
  return answer;
}

bool ACF_MANAGER::write(const char* how, const ACF_MGR_INPUT_PARAMETERS& parameters, bool remove) {
  const std::string& value = parameters.get_value_string();
  std::string line = std::string("write ") + how + " " + describe(parameters);
  if (!remove) line += " = " + value;
  if (!m_write_locked) {
    m_log.push_back(line + " refused: no write lock");
    return false;
  }
  m_log.push_back(line);
  const std::string key_text = describe(parameters);
  const auto found = m_index.find(key_text);
  if (found != m_index.end()) {
    ACF_ASSIGNMENT* a = found->second;
    if (remove || value.empty()) {
      m_index.erase(found);
      for (auto it = m_assignments.begin(); it != m_assignments.end(); ++it)
        if (it->get() == a) {
          m_assignments.erase(it);
          break;
        }
    } else {
      a->m_value = value;
      a->m_default = is_default_text(parameters.get_variable_type(), value);
      a->m_key.set_is_ignored(parameters.get_is_ignored());
    }
    return true;
  }
  if (remove || value.empty()) return true;
  ACF_MGR_INPUT_PARAMETERS key = parameters;
  key.set_value_string("");
  m_assignments.push_back(std::make_unique<ACF_ASSIGNMENT>(
      key, value, is_default_text(parameters.get_variable_type(), value)));
  m_index[key_text] = m_assignments.back().get();
  return true;
}

bool ACF_MANAGER::set_global_assignment(const ACF_MGR_INPUT_PARAMETERS& parameters) {
  return write("global", parameters, false);
}
bool ACF_MANAGER::set_global_int_assignment(const ACF_MGR_INPUT_PARAMETERS& parameters) {
  return write("global_int", parameters, false);
}
bool ACF_MANAGER::remove_global_assignment(const ACF_MGR_INPUT_PARAMETERS& parameters) {
  return write("remove", parameters, true);
}

bool ACF_MANAGER::remove_all_assignments_of_type(ACF_VARIABLE_TYPE_ENUM variable) {
  if (!m_write_locked) {
    m_log.push_back("write remove_all " + std::to_string(variable) + " refused: no write lock");
    return false;
  }
  m_log.push_back("write remove_all " + std::to_string(variable));
  m_assignments.erase(std::remove_if(m_assignments.begin(), m_assignments.end(),
                                     [variable](const std::unique_ptr<ACF_ASSIGNMENT>& a) {
                                       return a->m_key.get_variable_type() == variable;
                                     }),
                      m_assignments.end());
  m_index.clear();
  for (auto& a : m_assignments) m_index[describe(a->m_key)] = a.get();
  return true;
}

bool ACF_MANAGER::commit_files_to_disk(bool, bool) {
  m_committed.clear();
  for (auto& a : m_assignments) m_committed.push_back(std::make_unique<ACF_ASSIGNMENT>(*a));
  ++m_commits;
  m_log.push_back("commit");
  return true;
}
