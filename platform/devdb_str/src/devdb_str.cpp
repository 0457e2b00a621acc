#include "devdb_str.h"

#include <strings.h>

std::string dstr_get_user_string(DSTR_KIND kind, std::uint32_t value) {
  switch (kind) {
    case DSTR_FAMILY: {
      const DEV_FAMILY_ROW* r = DEV_DATABASE::family(value);
      return r != nullptr ? r->name : std::string();
    }
    case DSTR_PART: {
      const DEV_PART_ROW* r = DEV_DATABASE::part(value);
      return r != nullptr ? r->name : std::string();
    }
    case DSTR_DEVICE: {
      const DEV_DEVICE_ROW* r = DEV_DATABASE::device(value);
      return r != nullptr ? r->name : std::string();
    }
    case DSTR_PART_TRAIT:
      return DEV_DATABASE::part_trait_name(value);
    case DSTR_IO_STANDARD: {
      const DEV_IO_STANDARD_ROW* r = DEV_DATABASE::io_standard(value);
      return r != nullptr ? r->name : std::string();
    }
    case DSTR_VOLTAGE:
    case DSTR_RESOURCE:
    case DSTR_PACKAGE:
    case DSTR_SPEED_GRADE:
    case DSTR_FAMILY_VARIANT:
    case DSTR_PROGRAMMING_MODE:
    case DSTR_POWER_TYPE_NAME:
      return DEV_DATABASE::name(kind, value);
  }
  return std::string();
}

bool dstr_exists_dev_part_enum_by_string(const char* name) { return DEV_PART_MANAGER().exists_part_enum_by_string(name); }
DEV_PART_ENUM dstr_get_dev_part_enum_by_string(const char* name) { return DEV_PART_MANAGER().get_part_enum_by_string(name); }
DEV_FAMILY_ENUM dstr_get_dev_family_enum_by_string(const char* name) {
  return DEV_FAMILY_MANAGER().get_family_enum_by_string(name);
}

bool dstr_exists_dev_io_standard_enum_by_string(const char* name) {
  if (name == nullptr) return false;
  for (const DEV_IO_STANDARD_ROW& r : DEV_DATABASE::io_standards())
    if (strcasecmp(r.name.c_str(), name) == 0) return true;
  return false;
}

DEV_IO_STANDARD_ENUM dstr_get_dev_io_standard_enum_by_string(const char* name) {
  if (name != nullptr)
    for (const DEV_IO_STANDARD_ROW& r : DEV_DATABASE::io_standards())
      if (strcasecmp(r.name.c_str(), name) == 0) return r.io_standard;
  return 1;
}

bool dstr_exists_cdb_mgr_programming_mode_enum_by_string(const char* name) {
  return name != nullptr && DEV_DATABASE::find_name(DSTR_PROGRAMMING_MODE, name, nullptr);
}

std::uint32_t dstr_get_cdb_mgr_programming_mode_enum_by_string(const char* name) {
  std::uint32_t value = 0;
  if (name != nullptr) DEV_DATABASE::find_name(DSTR_PROGRAMMING_MODE, name, &value);
  return value;
}

std::string dstr_get_debug_string(DSTR_KIND kind, std::uint32_t value) {
  std::string s = dstr_get_user_string(kind, value);
  if (!s.empty()) return s;
  static const char* const kinds[] = {"family",  "part",     "device",      "part_trait",     "io_standard",
                                      "voltage", "resource", "package",     "speed_grade",    "family_variant",
                                      "programming_mode", "power_type_name"};
  return std::string(kinds[kind]) + "#" + std::to_string(value);
}
