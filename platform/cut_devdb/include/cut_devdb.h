// cut_devdb: configuration facts of programming modes.
#pragma once

#include <cstdint>
#include <string>

#include "devdb_dev.h"

// Flags of the I/O voltages, one per voltage of the device database's
// voltage enumeration (0 to 33).
constexpr int CUT_VOLTAGE_FLAG_COUNT = 34;

class CUT_DEV_RESOURCE_UTIL {
 public:
  // What a programming mode needs: the I/O voltages that a configuration
  // device of that mode supports (bit v for voltage v) and the assignment
  // value of the mode.  Programs (and test fixtures) declare the modes they
  // use.
  static void define_mode(int mode, std::uint64_t voltage_flags, const std::string& acf_value);
  static void clear();
  // Fills `flags` (CUT_VOLTAGE_FLAG_COUNT of them, by voltage) with the
  // voltages of the mode; whether the mode supports any (false for an
  // unknown mode, with every flag cleared).  The device (may be null) is
  // the one whose pads are checked.
  static bool find_configuration_device_support_voltage(int mode, bool* flags, const DEV_DEVICE* device);
  // The assignment value of the mode; "" for an unknown mode.
  static std::string pgm_mode_to_acf_value(int mode);
};
