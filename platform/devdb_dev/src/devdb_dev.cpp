#include "devdb_dev.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>

namespace {

struct Database {
  std::vector<DEV_FAMILY_ROW> families;
  std::vector<DEV_PART_ROW> parts;
  std::vector<DEV_DEVICE_ROW> devices;
  std::map<DEV_PART_TRAIT_ENUM, std::string> part_trait_names;
  std::vector<DEV_IO_STANDARD_ROW> io_standards;
  std::map<std::pair<int, std::uint32_t>, std::string> names;
};

Database& db() {
  static Database d;
  return d;
}

template <typename Row, typename Key>
void put(std::vector<Row>& rows, const Row& row, Key Row::*key) {
  for (Row& r : rows)
    if (r.*key == row.*key) {
      r = row;
      return;
    }
  rows.push_back(row);
}

bool no_restriction(const char* text) { return text == nullptr || *text == '\0' || strcasecmp(text, "Any") == 0; }

bool contains(const std::vector<std::uint32_t>& list, std::uint32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

bool can_migrate(const DEV_PART_ROW& a, const DEV_PART_ROW& b) {
  return a.part == b.part || contains(a.migration, b.part) || contains(b.migration, a.part);
}

}  // namespace

void DEV_DATABASE::add_family(const DEV_FAMILY_ROW& row) { put(db().families, row, &DEV_FAMILY_ROW::family); }
void DEV_DATABASE::add_part(const DEV_PART_ROW& row) { put(db().parts, row, &DEV_PART_ROW::part); }
void DEV_DATABASE::add_device(const DEV_DEVICE_ROW& row) { put(db().devices, row, &DEV_DEVICE_ROW::device); }
void DEV_DATABASE::clear() { db() = Database(); }
void DEV_DATABASE::add_io_standard(const DEV_IO_STANDARD_ROW& row) {
  put(db().io_standards, row, &DEV_IO_STANDARD_ROW::io_standard);
}
const DEV_IO_STANDARD_ROW* DEV_DATABASE::io_standard(DEV_IO_STANDARD_ENUM io_standard) {
  for (const DEV_IO_STANDARD_ROW& r : db().io_standards)
    if (r.io_standard == io_standard) return &r;
  return nullptr;
}
const std::vector<DEV_IO_STANDARD_ROW>& DEV_DATABASE::io_standards() { return db().io_standards; }
void DEV_DATABASE::set_name(int table, std::uint32_t value, const std::string& name) {
  db().names[{table, value}] = name;
}
std::string DEV_DATABASE::name(int table, std::uint32_t value) {
  auto it = db().names.find({table, value});
  return it != db().names.end() ? it->second : std::string();
}
bool DEV_DATABASE::find_name(int table, const std::string& name, std::uint32_t* value) {
  for (const auto& n : db().names)
    if (n.first.first == table && strcasecmp(n.second.c_str(), name.c_str()) == 0) {
      if (value != nullptr) *value = n.first.second;
      return true;
    }
  return false;
}
void DEV_DATABASE::set_part_trait_name(DEV_PART_TRAIT_ENUM trait, const std::string& name) {
  db().part_trait_names[trait] = name;
}
std::string DEV_DATABASE::part_trait_name(DEV_PART_TRAIT_ENUM trait) {
  auto it = db().part_trait_names.find(trait);
  return it != db().part_trait_names.end() ? it->second : std::string();
}

const DEV_FAMILY_ROW* DEV_DATABASE::family(DEV_FAMILY_ENUM family) {
  for (const DEV_FAMILY_ROW& r : db().families)
    if (r.family == family) return &r;
  return nullptr;
}
const DEV_PART_ROW* DEV_DATABASE::part(DEV_PART_ENUM part) {
  for (const DEV_PART_ROW& r : db().parts)
    if (r.part == part) return &r;
  return nullptr;
}
const DEV_DEVICE_ROW* DEV_DATABASE::device(DEV_DEVICE_ENUM device) {
  for (const DEV_DEVICE_ROW& r : db().devices)
    if (r.device == device) return &r;
  return nullptr;
}
const std::vector<DEV_FAMILY_ROW>& DEV_DATABASE::families() { return db().families; }
const std::vector<DEV_PART_ROW>& DEV_DATABASE::parts() { return db().parts; }
const std::vector<DEV_DEVICE_ROW>& DEV_DATABASE::devices() { return db().devices; }

// ---------------------------------------------------------------------------

bool DEV_FAMILY_MANAGER::exists_family_enum_by_string(const char* name) const {
  return get_family_enum_by_string(name) != DEV_FAMILY_NONE;
}
DEV_FAMILY_ENUM DEV_FAMILY_MANAGER::get_family_enum_by_string(const char* name) const {
  if (name == nullptr) return DEV_FAMILY_NONE;
  for (const DEV_FAMILY_ROW& r : db().families)
    if (strcasecmp(r.name.c_str(), name) == 0) return r.family;
  return DEV_FAMILY_NONE;
}
DEV_FAMILY_ENUM DEV_FAMILY_MANAGER::get_base_family_enum(DEV_FAMILY_ENUM family) const {
  const DEV_FAMILY_ROW* r = DEV_DATABASE::family(family);
  return (r == nullptr || r->base_family == 0) ? family : r->base_family;
}
bool DEV_FAMILY_MANAGER::test_trait_of(DEV_FAMILY_ENUM family, DEV_FAMILY_TRAIT_ENUM trait) const {
  const DEV_FAMILY_ROW* r = DEV_DATABASE::family(family);
  return r != nullptr && contains(r->traits, trait);
}
bool DEV_FAMILY_MANAGER::has_new_ddb_support(DEV_FAMILY_ENUM family) const {
  const DEV_FAMILY_ROW* r = DEV_DATABASE::family(family);
  return r != nullptr && r->new_ddb_support;
}
DEV_PART_ENUM DEV_FAMILY_MANAGER::get_auto_default_part_of(DEV_FAMILY_ENUM family) const {
  const DEV_FAMILY_ROW* r = DEV_DATABASE::family(family);
  return r != nullptr ? r->auto_default_part : DEV_PART_INVALID;
}
void DEV_FAMILY_MANAGER::filter_family_list(DEV_FAMILY_LIST* families) const {
  if (families == nullptr) return;
  families->clear();
  for (const DEV_FAMILY_ROW& r : db().families)
    if (r.offered) families->push_back(r.family);
}
void DEV_FAMILY_MANAGER::filter_family_list(DEV_FAMILY_LIST* families, DEV_FAMILY_ENUM,
                                            const std::vector<DEV_FAMILY_TRAIT_ENUM>& traits, bool) const {
  if (families == nullptr) return;
  families->clear();
  for (const DEV_FAMILY_ROW& r : db().families) {
    bool all = r.offered;
    for (DEV_FAMILY_TRAIT_ENUM t : traits) all = all && contains(r.traits, t);
    if (all) families->push_back(r.family);
  }
}
std::string DEV_FAMILY_MANAGER::get_unified_suffix_of(DEV_FAMILY_ENUM family) const {
  const DEV_FAMILY_ROW* r = DEV_DATABASE::family(family);
  return r != nullptr ? r->unified_suffix : std::string();
}
void DEV_FAMILY_MANAGER::add_configuration_devices_of(DEV_FAMILY_ENUM family,
                                                      std::vector<DEV_DEVICE_ENUM>* devices) const {
  const DEV_FAMILY_ROW* r = DEV_DATABASE::family(family);
  if (r == nullptr || devices == nullptr) return;
  devices->insert(devices->end(), r->configuration_devices.begin(), r->configuration_devices.end());
}

// ---------------------------------------------------------------------------

bool DEV_PART_MANAGER::exists_part_enum_by_string(const char* name) const {
  const DEV_PART_ENUM part = get_part_enum_by_string(name);
  return part != DEV_PART_INVALID && part != DEV_PART_GENERIC;
}
DEV_PART_ENUM DEV_PART_MANAGER::get_part_enum_by_string(const char* name) const {
  if (name == nullptr) return DEV_PART_INVALID;
  if (strcasecmp(name, "AUTO") == 0) return DEV_PART_GENERIC;
  for (const DEV_PART_ROW& r : db().parts)
    if (strcasecmp(r.name.c_str(), name) == 0) return r.part;
  return DEV_PART_INVALID;
}
DEV_FAMILY_ENUM DEV_PART_MANAGER::get_family_of(DEV_PART_ENUM part) const {
  const DEV_PART_ROW* r = DEV_DATABASE::part(part);
  return r != nullptr ? r->family : DEV_FAMILY_NONE;
}
int DEV_PART_MANAGER::get_family_variant_of(DEV_PART_ENUM part) const {
  const DEV_PART_ROW* r = DEV_DATABASE::part(part);
  return r != nullptr ? r->family_variant : 0;
}
DEV_DEVICE_ENUM DEV_PART_MANAGER::get_device_of(DEV_PART_ENUM part) const {
  const DEV_PART_ROW* r = DEV_DATABASE::part(part);
  return r != nullptr ? r->device : 0;
}
std::string DEV_PART_MANAGER::get_pkg_of(DEV_PART_ENUM part, int* package_type) const {
  const DEV_PART_ROW* r = DEV_DATABASE::part(part);
  if (package_type != nullptr) *package_type = r != nullptr ? r->package_type : 0;
  return r != nullptr ? r->package : std::string();
}
int DEV_PART_MANAGER::get_pin_count_of(DEV_PART_ENUM part) const {
  const DEV_PART_ROW* r = DEV_DATABASE::part(part);
  return r != nullptr ? r->pin_count : 0;
}
std::string DEV_PART_MANAGER::get_speed_of(DEV_PART_ENUM part) const {
  const DEV_PART_ROW* r = DEV_DATABASE::part(part);
  return r != nullptr ? r->speed_grade : std::string();
}
int DEV_PART_MANAGER::get_device_resource_count_of(DEV_PART_ENUM part, int resource) const {
  const DEV_PART_ROW* r = DEV_DATABASE::part(part);
  if (r == nullptr) return 0;
  auto it = r->resource_counts.find(resource);
  return it != r->resource_counts.end() ? it->second : 0;
}
bool DEV_PART_MANAGER::test_part_trait_of(DEV_PART_ENUM part, DEV_PART_TRAIT_ENUM trait) const {
  const DEV_PART_ROW* r = DEV_DATABASE::part(part);
  return r != nullptr && contains(r->part_traits, trait);
}
bool DEV_PART_MANAGER::test_device_trait_of(DEV_DEVICE_ENUM device, DEV_DEVICE_TRAIT_ENUM trait) const {
  const DEV_DEVICE_ROW* r = DEV_DATABASE::device(device);
  return r != nullptr && contains(r->traits, trait);
}
bool DEV_PART_MANAGER::device_is_installed(DEV_DEVICE_ENUM device, DEV_PART_ENUM part) const {
  if (part != DEV_PART_INVALID) device = get_device_of(part);
  const DEV_DEVICE_ROW* r = DEV_DATABASE::device(device);
  return r != nullptr && r->installed;
}

int DEV_PART_MANAGER::filter_part_list(DEV_PART_LIST* parts, DEV_FAMILY_ENUM family, const char* package,
                                       const char* pin_count, const char* speed, bool, bool only_installed,
                                       int max) const {
  if (parts == nullptr) return 0;
  parts->clear();
  const int limit = max > 0 ? max : static_cast<int>(DEV_PART_MAX);
  const bool fastest = speed != nullptr && strcasecmp(speed, "Fastest") == 0;
  std::vector<const DEV_PART_ROW*> found;
  for (const DEV_PART_ROW& r : db().parts) {
    if (r.family != family) continue;
    if (!no_restriction(package)) {
      // The user string of part trait 11 selects the parts of that group.
      const std::string group = DEV_DATABASE::part_trait_name(DEV_PART_TRAIT_PACKAGE_GROUP);
      const bool in_group = !group.empty() && strcasecmp(package, group.c_str()) == 0 &&
                            contains(r.part_traits, DEV_PART_TRAIT_PACKAGE_GROUP);
      if (strcasecmp(r.package.c_str(), package) != 0 && !in_group) continue;
    }
    if (!no_restriction(pin_count) && r.pin_count != std::atoi(pin_count)) continue;
    if (!no_restriction(speed) && !fastest && strcasecmp(r.speed_grade.c_str(), speed) != 0) continue;
    if (only_installed && !device_is_installed(r.device, DEV_PART_INVALID)) continue;
    found.push_back(&r);
  }
  if (fastest && !found.empty()) {
    int best = std::atoi(found.front()->speed_grade.c_str());
    for (const DEV_PART_ROW* r : found) best = std::min(best, std::atoi(r->speed_grade.c_str()));
    found.erase(std::remove_if(found.begin(), found.end(),
                               [best](const DEV_PART_ROW* r) { return std::atoi(r->speed_grade.c_str()) != best; }),
                found.end());
  }
  for (const DEV_PART_ROW* r : found) {
    if (static_cast<int>(parts->size()) >= limit) break;
    parts->push_back(r->part);
  }
  return static_cast<int>(parts->size());
}

bool DEV_PART_MANAGER::migration_is_valid(DEV_PART_ENUM part, const DEV_PART_LIST& list, DEV_PART_LIST* violators,
                                          DEV_PART_LIST* incompatible) const {
  const DEV_PART_ROW* target = DEV_DATABASE::part(part);
  bool valid = target != nullptr;
  for (DEV_PART_ENUM p : list) {
    const DEV_PART_ROW* r = DEV_DATABASE::part(p);
    if (r == nullptr || target == nullptr || r->family != target->family || !can_migrate(*target, *r)) {
      if (violators != nullptr) violators->push_back(p);
      valid = false;
      continue;
    }
    if (contains(target->incompatible, p) || contains(r->incompatible, part)) {
      if (incompatible != nullptr) incompatible->push_back(p);
      valid = false;
    }
  }
  return valid;
}

int DEV_PART_MANAGER::get_migration_path(DEV_PART_ENUM part, DEV_PART_LIST* parts, bool include_self,
                                         const DEV_FAMILY_LIST* families, int max, bool only_installed) const {
  const DEV_PART_ROW* target = DEV_DATABASE::part(part);
  if (target == nullptr) return 0;
  const int limit = max > 0 ? max : static_cast<int>(DEV_PART_MAX);
  for (const DEV_PART_ROW& r : db().parts) {
    if (parts == nullptr || static_cast<int>(parts->size()) >= limit) break;
    if (r.part == part && !include_self) continue;
    if (!can_migrate(*target, r)) continue;
    if (families != nullptr && !contains(*families, r.family)) continue;
    if (only_installed && !device_is_installed(r.device, DEV_PART_INVALID)) continue;
    parts->push_back(r.part);
  }
  return target->migration_status;
}

int DEV_PART_MANAGER::get_migration_status(DEV_PART_ENUM part, const DEV_PART_LIST& list) const {
  const DEV_PART_ROW* first = DEV_DATABASE::part(part);
  if (first == nullptr) return 0;
  int status = first->migration_status;
  for (DEV_PART_ENUM p : list) {
    const DEV_PART_ROW* r = DEV_DATABASE::part(p);
    if (r == nullptr || !can_migrate(*first, *r)) return 0;
    status &= r->migration_status;
  }
  return status;
}

// ---------------------------------------------------------------------------

bool DEV_BASIC_INFO::is_valid_int_enum(int what) const {
  return m_row != nullptr && m_row->int_data.count(what) != 0;
}
int DEV_BASIC_INFO::get_int_data(int what) const {
  return is_valid_int_enum(what) ? m_row->int_data.at(what) : 0;
}
bool DEV_BASIC_INFO::is_valid_bool_enum(int what) const {
  return m_row != nullptr && m_row->bool_data.count(what) != 0;
}
bool DEV_BASIC_INFO::get_bool_data(int what) const {
  return is_valid_bool_enum(what) && m_row->bool_data.at(what);
}
bool DEV_BASIC_INFO::is_valid_2d_int_enum(int what) const {
  return m_row != nullptr && m_row->int_2d_data.count(what) != 0;
}
int DEV_BASIC_INFO::get_2d_int_data(int what, int row, int column) const {
  if (!is_valid_2d_int_enum(what) || row < 0 || column < 0) return 0;
  const auto& table = m_row->int_2d_data.at(what);
  if (static_cast<std::size_t>(row) >= table.size() || static_cast<std::size_t>(column) >= table[row].size()) return 0;
  return table[row][column];
}
void DEV_BASIC_INFO::get_2d_int_array_size(int what, int* rows, int* columns) const {
  int r = 0, c = 0;
  if (is_valid_2d_int_enum(what)) {
    const auto& table = m_row->int_2d_data.at(what);
    r = static_cast<int>(table.size());
    for (const auto& row : table) c = std::max(c, static_cast<int>(row.size()));
  }
  if (rows != nullptr) *rows = r;
  if (columns != nullptr) *columns = c;
}

std::vector<std::vector<int>> DEV_BASIC_INFO::get_2d_int_rows(int what) const {
  return is_valid_2d_int_enum(what) ? m_row->int_2d_data.at(what) : std::vector<std::vector<int>>();
}

DEV_DEVICE::DEV_DEVICE(DEV_DEVICE_ENUM device, DEV_PART_ENUM part)
    : m_device(device),
      m_basic(DEV_DATABASE::device(device), part),
      m_pkg(DEV_DATABASE::device(device)),
      m_pad(DEV_DATABASE::device(device)) {}

// ---------------------------------------------------------------------------

namespace {
template <typename V>
V value_or(const std::map<int, V>& data, int what, V fallback) {
  auto it = data.find(what);
  return it != data.end() ? it->second : fallback;
}
}  // namespace

int DEV_PKG_INFO::get_pin_count() const { return m_row != nullptr ? static_cast<int>(m_row->pins.size()) : 0; }
std::vector<int> DEV_PKG_INFO::get_pad_ids() const {
  std::vector<int> ids;
  if (m_row != nullptr)
    for (const DEV_PIN_ROW& p : m_row->pins) ids.push_back(p.pad_id);
  return ids;
}
const DEV_PIN_ROW* DEV_PKG_INFO::pin_of(int pad_id) const {
  if (m_row == nullptr) return nullptr;
  if (m_pin_index.empty())
    for (std::size_t i = m_row->pins.size(); i-- > 0;) m_pin_index[m_row->pins[i].pad_id] = i;
  const auto it = m_pin_index.find(pad_id);
  return it != m_pin_index.end() ? &m_row->pins[it->second] : nullptr;
}
std::string DEV_PKG_INFO::get_pin_name(int pad_id) const {
  const DEV_PIN_ROW* p = pin_of(pad_id);
  return p != nullptr ? p->name : std::string();
}
bool DEV_PKG_INFO::is_valid_pin_string_data(int pad_id, int what) const {
  const DEV_PIN_ROW* p = pin_of(pad_id);
  return p != nullptr && p->string_data.count(what) != 0;
}
std::string DEV_PKG_INFO::get_pin_string_data(int pad_id, int what) const {
  const DEV_PIN_ROW* p = pin_of(pad_id);
  return p != nullptr ? value_or(p->string_data, what, std::string()) : std::string();
}
bool DEV_PKG_INFO::is_valid_int_enum(int what) const { return m_row != nullptr && m_row->pkg_int_data.count(what) != 0; }
int DEV_PKG_INFO::get_int_data(int what) const { return m_row != nullptr ? value_or(m_row->pkg_int_data, what, 0) : 0; }
bool DEV_PKG_INFO::is_valid_2d_int_enum(int what) const {
  return m_row != nullptr && m_row->pkg_int_2d_data.count(what) != 0;
}
int DEV_PKG_INFO::get_2d_int_data(int what, int row, int column) const {
  if (!is_valid_2d_int_enum(what) || row < 0 || column < 0) return 0;
  const auto& table = m_row->pkg_int_2d_data.at(what);
  if (static_cast<std::size_t>(row) >= table.size() || static_cast<std::size_t>(column) >= table[row].size()) return 0;
  return table[row][column];
}
std::vector<std::vector<int>> DEV_PKG_INFO::get_2d_int_rows(int what) const {
  return is_valid_2d_int_enum(what) ? m_row->pkg_int_2d_data.at(what) : std::vector<std::vector<int>>();
}
void DEV_PKG_INFO::get_2d_int_array_size(int what, int* rows, int* columns) const {
  int r = 0, c = 0;
  if (is_valid_2d_int_enum(what)) {
    const auto& table = m_row->pkg_int_2d_data.at(what);
    r = static_cast<int>(table.size());
    for (const auto& row : table) c = std::max(c, static_cast<int>(row.size()));
  }
  if (rows != nullptr) *rows = r;
  if (columns != nullptr) *columns = c;
}

bool DEV_PAD::get_bool_data(int what) const { return value_or(m_row->bool_data, what, false); }

int DEV_IO_STANDARD_DESC::get_enum_data(int what) const { return value_or(m_row->enum_data, what, 0); }
bool DEV_IO_STANDARD_DESC::get_bool_data(int what) const { return value_or(m_row->bool_data, what, false); }
int DEV_IO_STANDARD_DESC::get_int_data(int what) const { return value_or(m_row->int_data, what, 0); }
std::string DEV_IO_STANDARD_DESC::get_string_data(int what) const {
  return value_or(m_row->string_data, what, std::string());
}

DEV_PAD_INFO::DEV_PAD_INFO(const DEV_DEVICE_ROW* row) : m_row(row) {
  if (row == nullptr) return;
  for (const DEV_PAD_ROW& p : row->pads) m_pads.emplace_back(&p);
  for (DEV_IO_STANDARD_ENUM e : row->io_standards) {
    const DEV_IO_STANDARD_ROW* s = DEV_DATABASE::io_standard(e);
    if (s != nullptr) m_io_standards.emplace_back(s);
  }
  for (const DEV_IO_STANDARD_ROW& d : row->default_io_standard_descs) m_default_descs.emplace_back(&d);
}
const DEV_PAD* DEV_PAD_INFO::get_pad(int pad_id) const {
  for (const DEV_PAD& p : m_pads)
    if (p.get_pad_id() == pad_id) return &p;
  return nullptr;
}
const DEV_IO_STANDARD_DESC* DEV_PAD_INFO::get_default_desc_for_io_standard(DEV_IO_STANDARD_ENUM io_standard) const {
  for (const DEV_IO_STANDARD_DESC& d : m_default_descs)
    if (d.get_io_standard_enum() == io_standard) return &d;
  return nullptr;
}
bool DEV_PAD_INFO::is_valid_int_enum(int what) const { return m_row != nullptr && m_row->pad_int_data.count(what) != 0; }
int DEV_PAD_INFO::get_int_data(int what) const { return m_row != nullptr ? value_or(m_row->pad_int_data, what, 0) : 0; }
const DEV_IO_STANDARD_DESC* DEV_PAD_INFO::get_io_standard_desc(DEV_IO_STANDARD_ENUM io_standard) const {
  for (const DEV_IO_STANDARD_DESC& d : m_io_standards)
    if (d.get_io_standard_enum() == io_standard) return &d;
  return nullptr;
}

DEV_OPERATING_CONDITIONS::DEV_OPERATING_CONDITIONS(DEV_DEVICE_ENUM device) : m_row(DEV_DATABASE::device(device)) {}
int DEV_OPERATING_CONDITIONS::get_default_min_temp() const { return m_row != nullptr ? m_row->default_min_temp : 0; }
int DEV_OPERATING_CONDITIONS::get_default_max_temp() const { return m_row != nullptr ? m_row->default_max_temp : 0; }
std::string DEV_OPERATING_CONDITIONS::get_default_voltage() const {
  return m_row != nullptr ? m_row->default_voltage : std::string();
}
std::string DEV_OPERATING_CONDITIONS::get_device_voltage() const {
  return m_row != nullptr ? m_row->device_voltage : std::string();
}
std::vector<std::string> DEV_OPERATING_CONDITIONS::get_voltage_list() const {
  return m_row != nullptr ? m_row->voltage_list : std::vector<std::string>();
}
std::vector<std::pair<std::string, int>> DEV_OPERATING_CONDITIONS::get_slow_corner_voltage_temperature_pairs() const {
  return m_row != nullptr ? m_row->slow_corner_voltage_temperature_pairs : std::vector<std::pair<std::string, int>>();
}
