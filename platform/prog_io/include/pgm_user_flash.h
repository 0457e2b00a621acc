// Flash parts the user defined: the programming tools try them before the
// known parts of the device index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FLASH_DEVICE {
  std::string name;
  bool intel = false;  // matched against Intel command-set flash
  bool amd = false;    // matched against the other command sets
  std::uint32_t manufacturer = 0;
  std::uint32_t device = 0;
  std::uint32_t ext_id = 0;
  std::uint32_t word_typical_us = 0;
  std::uint32_t word_max_us = 0;
  std::uint32_t buffer_typical_us = 0;
  std::uint32_t buffer_max_us = 0;
};

class PGM_USER_FLASH {
 public:
  static const std::vector<FLASH_DEVICE>& get_user_defined_flash();
  static void add_user_defined_flash(const FLASH_DEVICE& flash);
  static void clear();
};
