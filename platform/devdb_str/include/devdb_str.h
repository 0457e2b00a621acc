// devdb_str: user strings of the device database's enumerations.
#pragma once

#include <string>

#include "devdb_dev.h"

// What an enumeration value names.
enum DSTR_KIND {
  DSTR_FAMILY,
  DSTR_PART,
  DSTR_DEVICE,
  DSTR_PART_TRAIT,
  DSTR_IO_STANDARD,
  // Named through DEV_DATABASE::set_name with the kind as the table.
  DSTR_VOLTAGE,
  DSTR_RESOURCE,
  DSTR_PACKAGE,
  DSTR_SPEED_GRADE,
  DSTR_FAMILY_VARIANT,
  DSTR_PROGRAMMING_MODE,
  DSTR_POWER_TYPE_NAME,  // power rails
};

// The user string of a value; "" when the database has no such value.
std::string dstr_get_user_string(DSTR_KIND kind, std::uint32_t value);
// Shorthands for the common kinds.
inline std::string dstr_get_family_user_string(DEV_FAMILY_ENUM f) { return dstr_get_user_string(DSTR_FAMILY, f); }
inline std::string dstr_get_part_user_string(DEV_PART_ENUM p) { return dstr_get_user_string(DSTR_PART, p); }
inline std::string dstr_get_device_user_string(DEV_DEVICE_ENUM d) { return dstr_get_user_string(DSTR_DEVICE, d); }

bool dstr_exists_dev_part_enum_by_string(const char* name);
DEV_PART_ENUM dstr_get_dev_part_enum_by_string(const char* name);  // DEV_PART_INVALID when unknown
DEV_FAMILY_ENUM dstr_get_dev_family_enum_by_string(const char* name);  // DEV_FAMILY_NONE when unknown
bool dstr_exists_dev_io_standard_enum_by_string(const char* name);
DEV_IO_STANDARD_ENUM dstr_get_dev_io_standard_enum_by_string(const char* name);  // 1 when unknown
bool dstr_exists_cdb_mgr_programming_mode_enum_by_string(const char* name);
std::uint32_t dstr_get_cdb_mgr_programming_mode_enum_by_string(const char* name);  // 0 when unknown
// A diagnostic name of a value ("<kind>#<number>" when it has no user string).
std::string dstr_get_debug_string(DSTR_KIND kind, std::uint32_t value);
