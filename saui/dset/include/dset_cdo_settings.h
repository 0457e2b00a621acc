// The option block of a configuration device: what the configuration-device
// options dialog edits in place.  Filled by the Configuration page of the
// device and pin options and by the conversion window, edited by
// dset_dyn_cdo_dlg of devset_cfgdev_ui: every side is built from this one
// declaration.
#pragma once

#include <cstdint>
#include <string>

struct DSET_CDO_SETTINGS {
  std::uint32_t device_enum = 0;       // DEV_DEVICE_ENUM of the configuration device
  std::uint32_t base_family_enum = 0;  // base family of the design's family
  std::uint32_t family_enum = 0;       // the design's family (for defaults)
  bool options_locked = false;             // Options tab read-only, never written back
  bool options_show_locked_values = false; // a locked Options tab still shows the values
  bool auto_user_code = false;             // variable 1059
  std::string jtag_user_code;              // 1056: up to 8 hexadecimal digits
  bool auto_increment_user_code = false;   // 1060
  bool disable_pull_ups = false;           // 1061
  bool compression = false;                // 1029
  bool low_voltage = false;                // 1033
  std::string clock_source;                // 1030: "Internal" or "External"
  std::string clock_frequency;             // 1031: "10 MHz" ... or "<number> <unit>"
  std::string clock_divisor;               // 1032: "1.0" ... "16.0"
  bool files_locked = false;               // Files tab read-only, never written back
  bool files_show_locked_values = false;   // a disabled file box still shows the value
  bool svf_file = false;                   // 1232
  bool isc_file = false;                   // 1233
  bool jam_file = false;                   // 1234
  bool jbc_file = false;                   // 1235
  bool jbc_compressed = false;             // 1236
  bool hexout_file = false;                // 1237
};

class QWidget;

// The export of devset_cfgdev_ui, looked up by the name "dset_dyn_cdo_dlg":
// runs the dialog over the block; true when the user confirmed it with OK.
extern "C" bool dset_dyn_cdo_dlg(QWidget* parent, DSET_CDO_SETTINGS* settings);
typedef bool (*DSET_DYN_CDO_DLG_FN)(QWidget* parent, DSET_CDO_SETTINGS* settings);
