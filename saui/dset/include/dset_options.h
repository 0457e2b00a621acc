// The device-and-pin option record: the in-memory copy of the device-wide
// and pin options that the Device page and the options sheet show.  Fields
// are named acf_ and the number of the assignment variable they hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assign_db.h"
#include "devdb_dev.h"

class QWidget;

typedef std::vector<std::string> DSET_DP_VALUES_VECTOR;

// One dual-purpose pin option.
struct DSET_DP_STRUCT {
  ACF_VARIABLE_TYPE_ENUM variable = 0;
  std::string default_value;         // default under the current configuration scheme
  std::string family_default_value;  // the family default, as loaded
  std::string value;                 // the value shown, edited and written
  bool assigned = false;
  bool write_back = false;
  bool applicable = false;
  bool hidden = false;
  std::string name;
  DSET_DP_VALUES_VECTOR values;
  DSET_DP_VALUES_VECTOR allowed_values;
};

// One board-model parameter of an I/O standard.
struct DSET_BOARD_PARAM {
  std::string name;
  std::string default_value;
  std::string value;         // written by apply; empty removes the assignment
  std::string loaded_value;  // as assigned at load
  ACF_VARIABLE_TYPE_ENUM variable = 0;
  std::int32_t model_enum = 27;
  bool changed = false;
};

// The board-trace model of one I/O standard.
struct DSET_BOARD_INFO {
  std::string io_standard;
  DEV_IO_STANDARD_ENUM io_standard_enum = 1;
  std::vector<DSET_BOARD_PARAM> params;
  bool changed = false;
};

// The capacitive load of one I/O standard.
struct DSET_LOAD_STRUCT {
  std::string io_standard;
  std::string default_value;
  std::string value;
  std::string loaded_value;
  std::int32_t changed = 0;
};

struct DSET_DEVICE_PIN_OPTIONS {
  DSET_DEVICE_PIN_OPTIONS();

  // 1. Bool options.
  bool options_changed : 1;
  bool acf_1071 : 1, acf_1070 : 1, acf_594 : 1, acf_600 : 1, acf_601 : 1, acf_603 : 1, acf_1077 : 1;
  bool acf_570 : 1, acf_571 : 1, acf_514 : 1, acf_1045 : 1, acf_1060 : 1, acf_1061 : 1, acf_1029 : 1,
      acf_1034 : 1;
  bool acf_1035 : 1, acf_1033 : 1, acf_1062 : 1, acf_1063 : 1, acf_1064 : 1, acf_1225 : 1, acf_1059 : 1,
      acf_1043 : 1;
  bool acf_1042 : 1, acf_1044 : 1, acf_596 : 1, acf_597 : 1, acf_1227 : 1, acf_1228 : 1, acf_1229 : 1,
      acf_1230 : 1;
  bool acf_1231 : 1, acf_1232 : 1, acf_1233 : 1, acf_1234 : 1, acf_1235 : 1, acf_1236 : 1, acf_1237 : 1,
      acf_1028 : 1;
  bool acf_893 : 1, acf_572 : 1, acf_926 : 1, acf_942 : 1, acf_1080 : 1, acf_927 : 1, acf_618 : 1, acf_619 : 1;
  bool acf_620 : 1, acf_621 : 1;
  // 2.
  ACF_ENUM_VALUE_ENUM acf_580;
  // 3.
  bool acf_631 : 1, acf_632 : 1;
  // 4.
  std::string acf_1038, acf_1039, acf_1040, acf_1041, acf_1036, acf_1037;
  // 5.
  ACF_ENUM_VALUE_ENUM acf_587, acf_590, acf_591, acf_592, acf_593, acf_588, acf_585, acf_586, acf_589, acf_582,
      acf_584, acf_581;
  // 6.
  std::string acf_1048, acf_1050, acf_1051, acf_1052, acf_1054, acf_1047, acf_1046, acf_1053, acf_576, acf_575,
      acf_1055, acf_1057, acf_1058, acf_1056;
  // 7.
  std::string acf_1065;
  // 8.
  ACF_ENUM_VALUE_ENUM acf_1066, acf_602, acf_866, acf_1069, acf_1500, acf_909;
  // 9.
  std::string acf_558, acf_559, acf_560, acf_561, acf_562, acf_563, acf_569, acf_564, acf_567, acf_568, acf_1030,
      acf_1031, acf_1032;
  // 10.
  DEV_FAMILY_ENUM family_enum;
  DEV_FAMILY_ENUM base_family_enum;
  std::int32_t sheet_value;  // set to 0 before the sheet opens; read by nobody
  // 11.
  std::string part_name;  // part user string, or "AUTO"
  std::string package_filter, pin_count_filter, speed_grade_filter;
  // 12.
  std::string acf_892;
  // 13.
  bool acf_892_enabled : 1, acf_779 : 1, acf_780 : 1;
  // 14.
  std::int32_t acf_781, acf_782, acf_783, acf_784, acf_627;
  // 15.
  std::string acf_1239, acf_1072;
  ACF_ENUM_VALUE_ENUM acf_595;
  // 16. Variable 925, or 626 in the families that 925 does not include.
  bool acf_925 : 1;
  // 17. Range data of acf_627; -1 is no value.
  std::int32_t acf_627_min, acf_627_max;
  std::uint8_t acf_627_enabled, acf_627_user_set, acf_627_unassigned;
  std::int32_t acf_627_default;
  // 18.-20.
  std::vector<DSET_LOAD_STRUCT> cap_loading;
  std::vector<DSET_BOARD_INFO> board_trace;
  std::vector<DSET_BOARD_INFO> board_trace_loaded;
  std::vector<DSET_DP_STRUCT> dual_purpose_pins;
  // 21.
  bool advanced_io_timing;
  bool core_voltage_not_0_9v;
  // 22.
  bool acf_899 : 1, acf_628 : 1;
  // 23.
  std::string acf_230_copy, acf_230;
  // 24.
  bool acf_930 : 1;
  // 25. Near-end (1501) and far-end (1502) measurement voltages; argument
  // type 4 the rising, 5 the falling edge.
  std::string acf_1501_arg4, acf_1501_arg5, acf_1502_arg4, acf_1502_arg5;
};

// Runs the Device and Pin Options sheet over `options` (edited in place),
// titled with the revision's name and opened at `start_page` (-1: none);
// true only when it was accepted and the record's options_changed is set.
// An export of devset_ui: the Device page finds it by name.
extern "C" bool dset_dyn_option_dlg(QWidget* parent, const std::string* revision, int start_page,
                                    DSET_DEVICE_PIN_OPTIONS* options);
