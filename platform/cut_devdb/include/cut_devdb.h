// cut_devdb: configuration facts of programming modes.
#pragma once

#include <cstdint>
#include <string>

#include "devdb_dev.h"

class CUT_DEV_RESOURCE_UTIL {
 public:
  // What a programming mode needs: the I/O voltages that a configuration
  // device of that mode supports (bit flags) and the assignment value of
  // the mode.  Programs (and test fixtures) declare the modes they use.
  static void define_mode(int mode, std::uint32_t voltage_flags, const std::string& acf_value);
  static void clear();
  // The voltage flags of the mode into `flags`; false for an unknown mode.
  // The device (may be null) is the one whose pads are checked.
  static bool find_configuration_device_support_voltage(int mode, std::uint32_t* flags, const DEV_DEVICE* device);
  // The assignment value of the mode; "" for an unknown mode.
  static std::string pgm_mode_to_acf_value(int mode);
};
