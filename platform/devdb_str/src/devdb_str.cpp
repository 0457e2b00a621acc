#include "devdb_str.h"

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
  }
  return std::string();
}

bool dstr_exists_dev_part_enum_by_string(const char* name) { return DEV_PART_MANAGER().exists_part_enum_by_string(name); }
DEV_PART_ENUM dstr_get_dev_part_enum_by_string(const char* name) { return DEV_PART_MANAGER().get_part_enum_by_string(name); }
DEV_FAMILY_ENUM dstr_get_dev_family_enum_by_string(const char* name) {
  return DEV_FAMILY_MANAGER().get_family_enum_by_string(name);
}

std::string dstr_get_debug_string(DSTR_KIND kind, std::uint32_t value) {
  std::string s = dstr_get_user_string(kind, value);
  if (!s.empty()) return s;
  static const char* const kinds[] = {"family", "part", "device", "part_trait"};
  return std::string(kinds[kind]) + "#" + std::to_string(value);
}
