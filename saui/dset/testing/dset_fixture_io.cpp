/*
 * Registers I/O standards, devices, parts, board models and assignment variables in process-wide
 * tables, where code that looks them up finds them by number. Small builders in the namespace each
 * fill one row; some return it so that the caller can adjust it first, the others store it at
 * once. The single public function runs them in sequence: families, standards and names, devices,
 * parts, board models, variables. Rows refer to each other only by number, so a family, device or
 * standard number must agree wherever it is repeated. Three devices are edited copies of rows that
 * the base fixture has already stored.
 */
#include "dset_fixture_io.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assign_db.h"
#include "devdb_str.h"
#include "dset_fixture.h"
#include "timing_model_in.h"

// A const pointer at namespace scope has internal linkage by default; the extern declarations in
// the included header are what let other test sources link to these names.
const char* const DSET_FX_V1S40 = "V1S40F484C6";
const char* const DSET_FX_V1S40_I7 = "V1S40F484I7";
const char* const DSET_FX_V1S80 = "V1S80F780C6";
const char* const DSET_FX_VSE20 = "VSE20F256C7";
const char* const DSET_FX_KLP30 = "KLP30F484C7";
const char* const DSET_FX_ORSK10 = "OR10Q144C5";
const char* const DSET_FX_DOVRA_D2 = "D2X40F256C5";
const char* const DSET_FX_BRELLIN8 = "BR8F256C6";

namespace dset_fixture_io {

// Voltages (DEV_VOLTAGE_ENUM).
constexpr int kV33 = 2, kV18 = 3, kV12 = 4, kV25 = 5, kV09 = 6, kV15 = 8, kV11 = 9;

// Datum 0 is written for both values of usable, but datum 18 only when it is true, so for the
// other standards that entry is left as the row type creates it.
DEV_IO_STANDARD_ROW io_row(DEV_IO_STANDARD_ENUM io, const char* name, int voltage, bool usable = true,
                           bool no_default_choice = false) {
  DEV_IO_STANDARD_ROW row;
  row.io_standard = io;
  row.name = name;
  row.bool_data[0] = usable;
  if (no_default_choice) row.bool_data[18] = true;
  row.int_data[0] = voltage;
  return row;
}

// The default descriptor: voltage (int 0), load (int 23, absent when -100)
// and board-model defaults.
DEV_IO_STANDARD_ROW default_desc(DEV_IO_STANDARD_ENUM io, int voltage, int load,
                                 std::vector<std::pair<int, const char*>> models) {
  // Only -100 suppresses the load. Other negative numbers are stored as they are: LVCMOS passes -1
  // and gets int datum 23 = -1, while 1.8 V passes -100 and gets no entry.
  DEV_IO_STANDARD_ROW row;
  row.io_standard = io;
  row.name = "default";
  row.int_data[0] = voltage;
  if (load != -100) row.int_data[23] = load;
  for (const auto& m : models) row.string_data[m.first] = m.second;
  return row;
}

// The order is not numeric: it runs 103, 101, 105, 102, 106, 107, 104, 108. Devices take it as
// their list of standards, and the board-model loop walks the same list, so a standard added here
// reaches both.
const std::vector<DEV_IO_STANDARD_ENUM> kDeviceOrder = {DSET_FX_IO_SSTL2, DSET_FX_IO_LVTTL,  DSET_FX_IO_LVDS,
                                                        DSET_FX_IO_LVCMOS, DSET_FX_IO_HSTL12, DSET_FX_IO_PCIX,
                                                        DSET_FX_IO_18V,   DSET_FX_IO_MINI_LVDS};

// Five of the eight standards have a descriptor; HSTL-12, PCI-X and Mini-LVDS have none, and 1.8 V
// has one with a voltage but no load or model text. The unit spellings differ in case and must
// stay so if tests are to meet mixed-case input.
std::vector<DEV_IO_STANDARD_ROW> default_descs() {
  return {
      default_desc(DSET_FX_IO_LVTTL, kV33, 10, {{1, "0.5 IN"}, {2, "3.1 NH"}}),
      default_desc(DSET_FX_IO_LVCMOS, kV33, -1, {{1, "0.75 In"}, {3, "2 PF"}}),
      default_desc(DSET_FX_IO_SSTL2, kV25, 6, {{1, "1 in"}, {5, "5 pF"}}),
      default_desc(DSET_FX_IO_18V, kV18, -100, {}),
      default_desc(DSET_FX_IO_LVDS, kV25, 4, {{5, "1.5 pf"}}),
  };
}

// Returns the row without storing it, so a caller can add power tables or drop descriptors before
// add_device. Pad int datum 3 holds the number of the pad's default I/O standard.
DEV_DEVICE_ROW io_device(std::uint32_t d, const char* name, DEV_FAMILY_ENUM f, DEV_IO_STANDARD_ENUM pad_default) {
  DEV_DEVICE_ROW row;
  row.device = d;
  row.name = name;
  row.family = f;
  row.io_standards = kDeviceOrder;
  row.default_io_standard_descs = default_descs();
  row.pad_int_data[3] = static_cast<int>(pad_default);
  row.default_voltage = "1.1V";
  return row;
}

// The typical part is stored as a bare number, so it may name a part that is added later, as 1801
// and 1811 are.
void add_family(DEV_FAMILY_ENUM f, const char* name, DEV_FAMILY_ENUM base, std::vector<DEV_FAMILY_TRAIT_ENUM> traits,
                DEV_PART_ENUM typical = DEV_PART_INVALID) {
  DEV_FAMILY_ROW row;
  row.typical_part = typical;
  row.family = f;
  row.name = name;
  row.base_family = base;
  row.traits = std::move(traits);
  DEV_DATABASE::add_family(row);
}

void add_part(DEV_PART_ENUM p, const char* name, DEV_FAMILY_ENUM f, std::uint32_t d, const char* package, int pins,
              const char* speed) {
  DEV_PART_ROW row;
  row.part = p;
  row.name = name;
  row.family = f;
  row.device = d;
  row.package = package;
  row.pin_count = pins;
  row.speed_grade = speed;
  DEV_DATABASE::add_part(row);
}

void add_variable(ACF_VARIABLE_TYPE_ENUM v, const char* name, const char* ui_name, const char* default_value,
                  std::set<DEV_FAMILY_ENUM> families = {}) {
  ACF_VARIABLE_INFO info;
  info.variable = v;
  info.name = name;
  info.ui_name = ui_name;
  info.description = std::string("About ") + ui_name + ".";
  // A null default means the variable has none, whereas "" is a default that happens to be empty:
  // 230 gets has_default false, 568 gets true with empty text. The null must be replaced below
  // because a std::string cannot be built from it.
  info.has_default = default_value != nullptr;
  info.default_value = default_value != nullptr ? default_value : "";
  info.families = std::move(families);
  if (v == 688) {
    info.has_range = true;
    info.minimum = 0;
    info.maximum = 1000;
  }
  // These two numbers get their texts from the add_enum calls at the end of the fixture; "Rising",
  // the default of 1500, must match one of those texts.
  if (v == 1500) info.enum_values = {428, 429};
  // The variables kept per I/O standard (section identifiers of category 13).
  if (v == 688 || (v >= 1500 && v <= 1502) || (v >= 1510 && v <= 1525)) info.category = 13;
  // Variable 1503 falls in the gap between the two category ranges, so it does not become a
  // per-standard variable like its neighbours 1502 and 1510.
  acf_define_variable(info);
}

void add_enum(ACF_ENUM_VALUE_ENUM value, const char* text) {
  ACF_ENUM_INFO info;
  info.value = value;
  info.name = text;
  info.user_string = text;
  info.ui_string = text;
  acf_define_enum_value(info);
}

}  // namespace dset_fixture_io

void dset_fixture_add_io_pages() {
  using namespace dset_fixture_io;
  add_family(DSET_FX_VANTOR, "Vantor", 0, {5, 9, 104, 119, 120}, 1801);
  add_family(DSET_FX_VANTOR_SE, "Vantor SE", 0, {5, 9, 104, 119}, 1811);
  // Number 35 is also Korvel L in the device-wide fixture's header, so both names denote one
  // family number.
  add_family(DSET_FX_KORVEL_LP, "Korvel LP", DSET_FX_KORVEL_III, {5, 9});
  add_family(DSET_FX_ORSK, "Orsk", 0, {5, 9});
  add_family(DSET_FX_BRELLIN, "Brellin", 0, {5, 9});

  DEV_DATABASE::add_io_standard(io_row(DSET_FX_IO_LVTTL, "LVTTL", kV33));
  DEV_DATABASE::add_io_standard(io_row(DSET_FX_IO_LVCMOS, "LVCMOS", kV33));
  DEV_DATABASE::add_io_standard(io_row(DSET_FX_IO_SSTL2, "SSTL-2 Class I", kV25));
  DEV_DATABASE::add_io_standard(io_row(DSET_FX_IO_18V, "1.8 V", kV18));
  DEV_DATABASE::add_io_standard(io_row(DSET_FX_IO_LVDS, "LVDS", kV25));
  DEV_DATABASE::add_io_standard(io_row(DSET_FX_IO_HSTL12, "HSTL-12", kV12, true, true));
  DEV_DATABASE::add_io_standard(io_row(DSET_FX_IO_PCIX, "PCI-X", kV15, false));
  DEV_DATABASE::add_io_standard(io_row(DSET_FX_IO_MINI_LVDS, "Mini-LVDS", kV25));
  // The differential property is not part of the standard's row but is set separately, so a new
  // differential standard needs this call besides add_io_standard.
  SIN_VALUE_UTILS::set_differential(DSET_FX_IO_LVDS, true);
  SIN_VALUE_UTILS::set_differential(DSET_FX_IO_MINI_LVDS, true);
  for (auto v : std::vector<std::pair<int, const char*>>{
           {kV33, "3.3V"}, {kV18, "1.8V"}, {kV12, "1.2V"}, {kV25, "2.5V"}, {kV09, "0.9V"}, {kV15, "1.5V"}, {kV11, "1.1V"}})
    DEV_DATABASE::set_name(DSTR_VOLTAGE, v.first, v.second);
  // These codes are what the second column of the power tables refers to; 3, 5 and 7 are the rails
  // named here, so rail 70 below has no name from this function.
  DEV_DATABASE::set_name(DSTR_POWER_TYPE_NAME, 3, "VCCINT");
  DEV_DATABASE::set_name(DSTR_POWER_TYPE_NAME, 5, "VCCAUX");
  DEV_DATABASE::set_name(DSTR_POWER_TYPE_NAME, 7, "VCCIO");

  // Power tables: rows of (voltage index, rail, candidate voltages...).
  const std::vector<std::vector<int>> power = {
      {2},                     // too short
      {2, 70, kV12},           // no rail name
      {2, 7, kV33},            // a rail without a user-voltage variable
      {2, 3, 40, kV12, kV09},  // VCCINT at the voltage index
      {1, 5, kV25},
  };
  DEV_DEVICE_ROW v1s40 = io_device(3801, "V1S40", DSET_FX_VANTOR, DSET_FX_IO_SSTL2);
  // Package int datum 14 is the voltage index and package table 5 holds the rows. With index 2,
  // the first four rows match and {1, 5, kV25} does not. In the VCCINT row the candidates are 40,
  // 1.2V and 0.9V, and 40 is not among the voltage codes named above.
  v1s40.pkg_int_data[14] = 2;
  v1s40.pkg_int_2d_data[5] = power;
  DEV_DATABASE::add_device(v1s40);
  // The basic data: voltage index 1, so VCCINT reads its own variable.
  DEV_DEVICE_ROW v1s40i = io_device(3802, "V1S40I", DSET_FX_VANTOR, DSET_FX_IO_SSTL2);
  // Int datum 75 and table 17 are the basic-data counterparts of package datum 14 and table 5.
  // Index 1 selects the VCCAUX row {1, 5, kV25}, leaving the VCCINT row, which carries index 2,
  // unmatched.
  v1s40i.int_data[75] = 1;
  v1s40i.int_2d_data[17] = {{2, 3, kV11}, {1, 5, kV25}};
  DEV_DATABASE::add_device(v1s40i);
  DEV_DEVICE_ROW v1s80 = io_device(3803, "V1S80", DSET_FX_VANTOR, DSET_FX_IO_SSTL2);
  v1s80.default_io_standard_descs.clear();
  DEV_DATABASE::add_device(v1s80);
  DEV_DATABASE::add_device(io_device(3811, "VSE20", DSET_FX_VANTOR_SE, DSET_FX_IO_LVTTL));
  DEV_DATABASE::add_device(io_device(3821, "KLP30", DSET_FX_KORVEL_LP, DSET_FX_IO_LVCMOS));
  DEV_DEVICE_ROW orsk = io_device(3831, "OR10", DSET_FX_ORSK, DSET_FX_IO_LVTTL);
  orsk.pkg_int_data[14] = 2;
  orsk.pkg_int_2d_data[5] = power;
  orsk.default_voltage = "1.5V";
  DEV_DATABASE::add_device(orsk);
  DEV_DEVICE_ROW dovra = io_device(3841, "D2X40", DSET_FX_DOVRA_II, DSET_FX_IO_LVTTL);
  // The same table as for Orsk, but kept in the basic data. No family row for Dovra II is added in
  // this function, unlike for Brellin.
  dovra.int_data[75] = 2;
  dovra.int_2d_data[17] = power;
  DEV_DATABASE::add_device(dovra);
  DEV_DEVICE_ROW brellin = io_device(3851, "BR8", DSET_FX_BRELLIN, DSET_FX_IO_LVTTL);
  brellin.int_data[75] = 2;
  brellin.int_2d_data[17] = power;
  DEV_DATABASE::add_device(brellin);

  // Korvel III's devices get pads (K3C16 three bank voltages, K3C40 five),
  // and Korvel IV's.
  DEV_DEVICE_ROW k3c16 = *DEV_DATABASE::device(3001);
  // The row is copied through the pointer that the database returned, so device 3001 must already
  // be loaded, and the edits count only once add_device stores the copy. The four standards give
  // three distinct voltages: 2.5V, 3.3V, 1.8V and again 3.3V.
  k3c16.io_standards = {DSET_FX_IO_SSTL2, DSET_FX_IO_LVTTL, DSET_FX_IO_18V, DSET_FX_IO_LVCMOS};
  k3c16.default_io_standard_descs = default_descs();
  k3c16.pad_int_data[3] = DSET_FX_IO_LVTTL;
  k3c16.default_voltage = "1.2V";
  DEV_DATABASE::add_device(k3c16);
  DEV_DEVICE_ROW k4c30 = *DEV_DATABASE::device(3101);
  k4c30.io_standards = kDeviceOrder;
  k4c30.default_io_standard_descs = default_descs();
  k4c30.pad_int_data[3] = DSET_FX_IO_LVTTL;
  DEV_DATABASE::add_device(k4c30);
  DEV_DEVICE_ROW k3c40 = *DEV_DATABASE::device(3002);
  // The full list yields five distinct voltages: 2.5V, 3.3V, 1.2V, 1.5V and 1.8V. The 1.5V comes
  // from PCI-X alone, whose bool datum 0 is off.
  k3c40.io_standards = kDeviceOrder;
  k3c40.default_io_standard_descs = default_descs();
  k3c40.pad_int_data[3] = DSET_FX_IO_18V;
  DEV_DATABASE::add_device(k3c40);

  // The fourth argument must repeat the number of a device stored above. The two V1S40 parts point
  // to different devices, 3801 and 3802, which is how one finds its power table in the package
  // data and the other in the basic data.
  add_part(1801, DSET_FX_V1S40, DSET_FX_VANTOR, 3801, "FBGA", 484, "6");
  add_part(1802, DSET_FX_V1S40_I7, DSET_FX_VANTOR, 3802, "FBGA", 484, "7");
  add_part(1803, DSET_FX_V1S80, DSET_FX_VANTOR, 3803, "FBGA", 780, "6");
  add_part(1811, DSET_FX_VSE20, DSET_FX_VANTOR_SE, 3811, "FBGA", 256, "7");
  add_part(1821, DSET_FX_KLP30, DSET_FX_KORVEL_LP, 3821, "FBGA", 484, "7");
  add_part(1831, DSET_FX_ORSK10, DSET_FX_ORSK, 3831, "EQFP", 144, "5");
  add_part(1841, DSET_FX_DOVRA_D2, DSET_FX_DOVRA_II, 3841, "FBGA", 256, "5");
  add_part(1851, DSET_FX_BRELLIN8, DSET_FX_BRELLIN, 3851, "FBGA", 256, "6");

  // Board models.
  for (DEV_FAMILY_ENUM f : {DSET_FX_VANTOR, DSET_FX_VANTOR_SE}) {
    for (DEV_IO_STANDARD_ENUM io : kDeviceOrder) {
      std::vector<int> enums = {1, 5};
      // The numbers are the same keys that the default descriptors use for their texts, and the
      // two do not fully overlap: LVTTL has 3 here but no text for it, and LVDS has 1 but text
      // only for 5.
      if (io == DSET_FX_IO_LVTTL || io == DSET_FX_IO_LVCMOS) enums = {1, 2, 3, 20, 21, 22, 23, 24};
      if (io == DSET_FX_IO_SSTL2) enums = {1, 5, 20, 21};
      SIN_VALUE_UTILS::set_default_board_model(f, io, enums);
    }
  }

  const std::set<DEV_FAMILY_ENUM> board = {DSET_FX_VANTOR, DSET_FX_VANTOR_SE};
  add_variable(1510, "BOARD_NEAR_TLINE_LENGTH", "Near-end trace length", nullptr, board);
  add_variable(1511, "BOARD_NEAR_TLINE_L", "Near-end trace inductance", nullptr, board);
  add_variable(1512, "BOARD_NEAR_TLINE_C", "Near-end trace capacitance", nullptr, board);
  add_variable(1514, "BOARD_FAR_C", "Far-end capacitance", nullptr, board);
  add_variable(1501, "BOARD_NEAR_VMEAS", "Near-end measurement voltage", nullptr, board);
  add_variable(1502, "BOARD_FAR_VMEAS", "Far-end measurement voltage", nullptr, board);
  add_variable(1500, "BOARD_VMEAS_EDGE", "Measurement edge", "Rising", board);
  add_enum(428, "Rising");
  add_enum(429, "Falling");
  add_variable(1503, "ENABLE_ADVANCED_IO_TIMING", "Enable Advanced I/O Timing", "Off");
  add_variable(688, "OUTPUT_PIN_LOAD", "Output pin load", nullptr,
               {DSET_FX_VANTOR, DSET_FX_VANTOR_SE, DSET_FX_KORVEL_III, DSET_FX_PENDRA_II});
  add_variable(569, "STRATIX_DEVICE_IO_STANDARD", "Default I/O standard", "LVTTL",
               {DSET_FX_VANTOR, DSET_FX_VANTOR_SE, DSET_FX_ORSK, DSET_FX_DOVRA_II, DSET_FX_BRELLIN});
  add_variable(564, "KORVEL_DEVICE_IO_STANDARD", "Default I/O standard of the family", "LVCMOS");
  add_variable(567, "IOBANK_VCCIO_1", "VCCIO of I/O bank 1", "2.5V");
  add_variable(568, "IOBANK_VCCIO_2", "VCCIO of I/O bank 2", "");
  add_variable(230, "CORE_SUPPLY_VOLTAGE", "Core supply voltage", nullptr);
  add_variable(1340, "BRELLIN_CORE_VOLTAGE", "Brellin core voltage", nullptr);
  add_variable(1375, "POWER_VCCINT_USER_VOLTAGE", "VCCINT voltage", nullptr);
  add_variable(1376, "POWER_VCCIO_USER_VOLTAGE", "VCCIO voltage", nullptr);
  add_variable(1377, "POWER_VCCAUX_USER_VOLTAGE", "VCCAUX voltage", nullptr);
}
