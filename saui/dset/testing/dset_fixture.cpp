/*
 * Fills the process-wide device database and variable definitions with invented rows, built up in
 * layers. Small helpers turn their arguments into rows; dset_fixture_load clears everything,
 * registers the base families, devices, parts and variables and then sets the assignment store.
 * The migration rows and then the Twinmatch pair go on top of that, in this order, since they
 * refer to families of the earlier layers and another load would wipe them. The state is shared by
 * the tests of a process, so dset_fixture_clear belongs at the end of a test.
 */
#include "dset_fixture.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "devdb_str.h"

const char* const DSET_FX_PENDRA_USER_CODE = "7FFFFFFF";

namespace {

void family(DEV_FAMILY_ENUM f, const char* name, DEV_FAMILY_ENUM base, DEV_PART_ENUM default_part,
            bool new_ddb = true, std::vector<DEV_FAMILY_TRAIT_ENUM> traits = {},
            DEV_PART_ENUM typical = DEV_PART_INVALID) {
  DEV_FAMILY_ROW row;
  row.new_ddb_support = new_ddb;
  row.traits = std::move(traits);
  row.typical_part = typical;
  row.family = f;
  row.name = name;
  row.base_family = base;
  row.auto_default_part = default_part;
  // The families added here all get this one list. KFD1 and KFD1441 are registered as devices but
  // left out of it, so they are not reached through a family's configuration devices.
  row.configuration_devices = {DSET_FX_KFD2, DSET_FX_KFDE4, DSET_FX_KFDE8, DSET_FX_KFDE16, DSET_FX_KFDS16};
  DEV_DATABASE::add_family(row);
}

DEV_DEVICE_ROW device_row(std::uint32_t d, const char* name, DEV_FAMILY_ENUM f) {
  DEV_DEVICE_ROW row;
  row.device = d;
  row.name = name;
  row.family = f;
  return row;
}

void device(std::uint32_t d, const char* name, DEV_FAMILY_ENUM f) { DEV_DATABASE::add_device(device_row(d, name, f)); }

void part(DEV_PART_ENUM p, const char* name, DEV_FAMILY_ENUM f, std::uint32_t d, const char* package, int pins,
          const char* speed, std::vector<DEV_PART_TRAIT_ENUM> traits = {}, int variant = 0,
          std::map<int, int> resources = {}) {
  DEV_PART_ROW row;
  row.part_traits = std::move(traits);
  row.family_variant = variant;
  row.resource_counts = std::move(resources);
  row.part = p;
  row.name = name;
  row.family = f;
  row.device = d;
  row.package = package;
  row.pin_count = pins;
  row.speed_grade = speed;
  DEV_DATABASE::add_part(row);
}

void variable(ACF_VARIABLE_TYPE_ENUM v, const char* name, const char* ui_name, const char* default_value) {
  ACF_VARIABLE_INFO info;
  info.variable = v;
  info.name = name;
  info.ui_name = ui_name;
  info.description = std::string("Description of ") + ui_name + ".";
  info.default_value = default_value != nullptr ? default_value : "";
  // A null default and an empty one both store an empty string; only this flag tells them apart.
  info.has_default = default_value != nullptr;
  if (v == 1056) info.family_defaults[DSET_FX_PENDRA_II] = DSET_FX_PENDRA_USER_CODE;
  acf_define_variable(info);
}

}  // namespace

void dset_fixture_load(ACF_MANAGER* store) {
  // Clearing first makes repeated loads start from the same rows; it also drops the migration and
  // device-wide additions, which therefore have to follow a load.
  dset_fixture_clear();
  family(DSET_FX_KORVEL_III, "Korvel III", 0, DEV_PART_INVALID, true, {5, 9, 38}, 1001);
  family(DSET_FX_KORVEL_IV, "Korvel IV", DSET_FX_KORVEL_III, 1101);
  family(DSET_FX_PENDRA_II, "Pendra II", 0, 1201, true, {5, 9, 104});
  family(DSET_FX_DOVRA_II, "Dovra II", 0, DEV_PART_INVALID);
  family(DSET_FX_TESSAN, "Tessan", 0, DEV_PART_INVALID, false, {5});
  family(DSET_FX_SELLAN_II, "Sellan II", 0, DEV_PART_INVALID, true, {5, 9, 60}, 3001);

  device(DSET_FX_KFDS16, "KFDS16", 10);
  device(DSET_FX_KFD1, "KFD1", 20);
  device(DSET_FX_KFD1441, "KFD1441", 20);
  device(DSET_FX_KFD2, "KFD2", 21);
  device(DSET_FX_KFDE4, "KFDE4", 54);
  device(DSET_FX_KFDE8, "KFDE8", 54);
  device(DSET_FX_KFDE16, "KFDE16", 54);
  {
    DEV_DEVICE_ROW k3c16 = device_row(3001, "K3C16", DSET_FX_KORVEL_III);
    // The table's single row lists resources 30, 31 and 32, which are also the keys of k3c16_res
    // below: part 1001 thus gives 16000 for Logic Cells, 516096 for Memory Bits and 4 for PLLs.
    // That part is the typical part of Korvel III, so the table has to stay on its device.
    k3c16.int_2d_data[3] = {{DSET_FX_RES_LOGIC, DSET_FX_RES_MEMORY, DSET_FX_RES_PLL}};
    // The three devices cover three voltage cases: K3C16 lists one voltage, K3C40 two, and K3C25
    // has no list but only device_voltage set.
    k3c16.voltage_list = {"1.2V"};
    DEV_DATABASE::add_device(k3c16);
    DEV_DEVICE_ROW k3c40 = device_row(3002, "K3C40", DSET_FX_KORVEL_III);
    k3c40.voltage_list = {"1.1V", "1.2V"};
    DEV_DATABASE::add_device(k3c40);
    DEV_DEVICE_ROW k3c25 = device_row(3003, "K3C25", DSET_FX_KORVEL_III);
    k3c25.installed = false;
    k3c25.traits = {20};
    k3c25.device_voltage = "1.0V";
    DEV_DATABASE::add_device(k3c25);
    device(3301, "S2X10", DSET_FX_SELLAN_II);
  }
  device(3101, "K4C30", DSET_FX_KORVEL_IV);
  device(3201, "P2S60", DSET_FX_PENDRA_II);

  DEV_DATABASE::set_part_trait_name(DEV_PART_TRAIT_PACKAGE_GROUP, "Any FBGA");
  DEV_DATABASE::set_name(DSTR_RESOURCE, DSET_FX_RES_CORE_VOLTAGE, "Core Voltage");
  DEV_DATABASE::set_name(DSTR_RESOURCE, DSET_FX_RES_LOGIC, "Logic Cells");
  DEV_DATABASE::set_name(DSTR_RESOURCE, DSET_FX_RES_MEMORY, "Memory Bits");
  DEV_DATABASE::set_name(DSTR_RESOURCE, DSET_FX_RES_PLL, "PLLs");
  DEV_DATABASE::set_name(DSTR_FAMILY_VARIANT, 2, "LS");
  DEV_DATABASE::set_name(DSTR_FAMILY_VARIANT, 3, "GT");
  const std::map<int, int> k3c16_res = {{30, 16000}, {31, 516096}, {32, 4}};
  const std::map<int, int> k3c40_res = {{30, 40000}, {31, 1161216}, {32, -1}};
  part(1001, "K3C16F484C6", DSET_FX_KORVEL_III, 3001, "FBGA", 484, "6", {}, 2, k3c16_res);
  part(1002, "K3C16F484C8", DSET_FX_KORVEL_III, 3001, "FBGA", 484, "8", {}, 2, k3c16_res);
  part(1003, "K3C40F780C6", DSET_FX_KORVEL_III, 3002, "FBGA", 780, "6", {}, 3, k3c40_res);
  part(1004, "K3C40U484C7", DSET_FX_KORVEL_III, 3002, "UBGA", 484, "7", {4}, 3, k3c40_res);   // advanced
  part(1005, "K3C40F780I7", DSET_FX_KORVEL_III, 3002, "FBGA", 780, "7", {4, 9}, 3, k3c40_res);  // initial
  part(1006, "K3C25E144C8", DSET_FX_KORVEL_III, 3003, "EQFP", 144, "8", {}, 2);  // not installed
  part(1301, "S2X10F256C5", DSET_FX_SELLAN_II, 3301, "FBGA", 256, "5");
  part(1302, "S2X10F256C6", DSET_FX_SELLAN_II, 3301, "FBGA", 256, "6");
  part(1101, "K4C30F780C7", DSET_FX_KORVEL_IV, 3101, "FBGA", 780, "7");
  part(1201, "P2S60F1020C5", DSET_FX_PENDRA_II, 3201, "FBGA", 1020, "5");

  variable(305, "FAMILY", "Family", "Korvel III");
  variable(553, "DEVICE", "Device", nullptr);
  variable(277, "DEVICE_FILTER_PACKAGE", "Package filter", "Any");
  variable(278, "DEVICE_FILTER_PIN_COUNT", "Pin count filter", "Any");
  variable(279, "DEVICE_FILTER_SPEED_GRADE", "Speed grade filter", "Any");
  variable(1029, "CDO_COMPRESSION", "Compression mode", "Off");
  variable(1030, "CDO_CLOCK_SOURCE", "Clock source", "Internal");
  variable(1031, "CDO_CLOCK_FREQUENCY", "Clock frequency", "10 MHz");
  variable(1032, "CDO_CLOCK_DIVISOR", "Divide clock frequency by", "1.0");
  variable(1033, "CDO_LOW_VOLTAGE", "Low-voltage mode", "On");
  variable(1056, "CDO_USER_CODE", "JTAG user code", "FFFFFFFF");
  variable(1059, "CDO_AUTO_USER_CODE", "Auto usercode", "Off");
  variable(1060, "CDO_AUTO_INCREMENT", "Auto-increment JTAG user code", "On");
  variable(1061, "CDO_DISABLE_PULL_UPS", "Disable nCS and OE pull-ups", "Off");
  variable(1232, "CDO_SVF_FILE", "Serial Vector Format File", "Off");
  variable(1233, "CDO_ISC_FILE", "In System Configuration File", "Off");
  variable(1234, "CDO_JAM_FILE", "JEDEC STAPL Format File", "Off");
  variable(1235, "CDO_JBC_FILE", "Jam STAPL Byte Code 2.0 File", "Off");
  variable(1236, "CDO_JBC_COMPRESSED", "Compressed Jam STAPL Byte Code", "On");
  variable(1237, "CDO_HEXOUT_FILE", "Hexadecimal Output File", "Off");

  // This has to follow the clear at the top, which resets the store to null; a load without a
  // store leaves it null.
  ACF_MANAGER::set_acf_manager(store);
}

void dset_fixture_add_many_parts(DEV_FAMILY_ENUM f, const char* prefix, int count) {
  static const char* const kPackages[] = {"FBGA", "UBGA", "EQFP", "MBGA"};
  static const int kPins[] = {144, 256, 484, 780, 1020};
  static const char* const kSpeeds[] = {"5", "6", "7", "8"};
  // The device number depends on the family, but part numbers restart at 20000 on each call, so a
  // second call reuses the numbers of the first, even for another family.
  const std::uint32_t dev = 9000 + f;
  DEV_DATABASE::add_device(device_row(dev, (std::string(prefix) + "DEV").c_str(), f));
  for (int i = 0; i < count; ++i) {
    const std::string name = prefix + std::to_string(100000 + i);
    // Package and speed grade run in step (FBGA always with 5, UBGA with 6) and pin counts in a
    // cycle of five, so combinations repeat after 20 parts. For i = 7 the part is MBGA, 484 pins,
    // speed 8.
    part(static_cast<DEV_PART_ENUM>(20000 + i), name.c_str(), f, dev, kPackages[i % 4], kPins[i % 5], kSpeeds[i % 4]);
  }
}

namespace {

// Pins are numbered from 0 in list order, and each pin gets a pad of the same number holding the
// given data: Y20, third in K5C20's list, has pad 2 with datum 107 off.
DEV_DEVICE_ROW grid_device(std::uint32_t d, const char* name, int rows, int columns,
                           const std::vector<std::pair<const char*, std::map<int, bool>>>& pins) {
  DEV_DEVICE_ROW row = device_row(d, name, DSET_FX_KORVEL_V);
  row.pkg_int_data = {{2, rows}, {1, columns}};
  int id = 0;
  for (const auto& p : pins) {
    DEV_PIN_ROW pin;
    pin.name = p.first;
    pin.pad_id = id;
    pin.string_data[0] = p.first;
    row.pins.push_back(pin);
    DEV_PAD_ROW pad;
    pad.pad_id = id;
    pad.bool_data = p.second;
    row.pads.push_back(pad);
    ++id;
  }
  return row;
}

void migration_part(DEV_PART_ENUM p, const char* name, std::uint32_t d, const char* package, int pins,
                    const char* speed, std::vector<DEV_PART_ENUM> migration, int status = 4,
                    DEV_FAMILY_ENUM f = DSET_FX_KORVEL_V, std::vector<DEV_PART_TRAIT_ENUM> traits = {}) {
  DEV_PART_ROW row;
  row.part = p;
  row.name = name;
  row.family = f;
  row.device = d;
  row.package = package;
  row.package_type = std::string(package) == "FBGA" ? 5 : 2;
  row.pin_count = pins;
  row.speed_grade = speed;
  row.migration = std::move(migration);
  row.migration_status = status;
  row.part_traits = std::move(traits);
  DEV_DATABASE::add_part(row);
}

}  // namespace

void dset_fixture_add_migration() {
  family(DSET_FX_KORVEL_V, "Korvel V", 0, DEV_PART_INVALID, true, {5, 9, 38}, 1501);
  family(DSET_FX_KORVEL_VI, "Korvel VI", 0, DEV_PART_INVALID, true, {5, 9});
  // An empty map leaves a datum unset, which is not the same as off: A1 without datum 0 is listed
  // as usable, E7 with it off is not.
  DEV_DATABASE::add_device(grid_device(3501, "K5C20", 22, 22,
                                       {{"A1", {}},
                                        {"B1", {{0, true}}},
                                        {"Y20", {{107, false}}},
                                        {"C5", {{107, true}}},
                                        {"D6", {{110, true}}},
                                        {"E7", {{0, false}}},
                                        {"F8", {{110, false}, {0, true}}},
                                        {"C3", {}}}));
  // Centred over the 22x22 grid, this one reaches two rows and columns further on each side, so
  // A1, B1 and Y20 of K5C20 coincide with C3, D3 and AB22 here. F8 would fall on H10 and C3 on E5,
  // which have no pin in this list.
  DEV_DATABASE::add_device(grid_device(3502, "K5C50", 26, 26, {{"C3", {}}, {"D3", {}}, {"AB22", {}}}));
  // Two rows and columns smaller on each side than K5C20: its Y20 falls on V18, and its A1 lies
  // outside this grid.
  DEV_DATABASE::add_device(grid_device(3504, "K5C05", 18, 18, {{"V18", {}}}));
  DEV_DEVICE_ROW missing = device_row(3503, "K5C90", DSET_FX_KORVEL_V);
  missing.installed = false;
  DEV_DATABASE::add_device(missing);
  device(3505, "K5C20U", DSET_FX_KORVEL_V);
  device(3601, "D2X80", DSET_FX_DOVRA_II);
  const std::vector<DEV_PART_ENUM> all = {1501, 1502, 1503, 1504, 1505, 1506};
  migration_part(1501, "K5C20F484C6", 3501, "FBGA", 484, "6", all);
  migration_part(1502, "K5C50F672C6", 3502, "FBGA", 672, "6", all);
  migration_part(1503, "K5C50F672C7", 3502, "FBGA", 672, "7", all);
  // Copies the row just added, extends it and registers it again under the same number, so it must
  // come after the call that adds 1503. The exclusion stands only in this row; that of 1501 names
  // no incompatible part.
  DEV_PART_ROW k5c50c7 = *DEV_DATABASE::part(1503);
  k5c50c7.incompatible = {1501};
  DEV_DATABASE::add_part(k5c50c7);
  migration_part(1504, "K5C90F672C6", 3503, "FBGA", 672, "6", all);
  migration_part(1505, "K5C05F324C6", 3504, "FBGA", 324, "6", all);
  migration_part(1506, "K5C20F484C7", 3501, "FBGA", 484, "7", all);
  migration_part(1507, "K5C20U256C6", 3505, "UBGA", 256, "6", {}, 0);
  migration_part(1508, "D2X80F256C5", 3601, "FBGA", 256, "5", {}, 0, DSET_FX_DOVRA_II, {7});
}

namespace {

// Ball-row letters of a row number (1: A), as packages name their rows.
std::string ball_row(int row) {
  static const char kLetters[] = "ABCDEFGHJKLMNPRTUVWY";
  std::string letters;
  // The letters work as a count in base 20 without a zero, hence the row - 1. Row 20 gives Y and
  // stops; row 22 gives B, then continues with row 1 and puts A in front: AB. Rows below 1 give an
  // empty string.
  for (; row >= 1; row = (row - 1) / 20) letters.insert(letters.begin(), kLetters[(row - 1) % 20]);
  return letters;
}

DEV_DEVICE_ROW full_grid(std::uint32_t d, const char* name, int rows, int columns, std::vector<std::string>* balls) {
  DEV_DEVICE_ROW row = device_row(d, name, DSET_FX_KORVEL_V);
  row.pkg_int_data = {{2, rows}, {1, columns}};
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= columns; ++c) {
      DEV_PIN_ROW pin;
      pin.name = ball_row(r) + std::to_string(c);
      // Taken before the push, so ids run row by row from 0: with 22 columns A22 is 21 and B1 is
      // 22.
      pin.pad_id = static_cast<int>(row.pins.size());
      pin.string_data[0] = pin.name;
      if (balls != nullptr) balls->push_back(pin.name);
      row.pins.push_back(pin);
      DEV_PAD_ROW pad;
      pad.pad_id = pin.pad_id;
      row.pads.push_back(pad);
    }
  }
  return row;
}

}  // namespace

void dset_fixture_add_twinmatch_pair(const char* old_part, const char* new_part, int rows, int columns,
                                     std::vector<std::string>* balls) {
  DEV_DATABASE::add_device(full_grid(3701, "K5T_OLD", rows, columns, balls));
  DEV_DATABASE::add_device(full_grid(3702, "K5T_NEW", rows + 4, columns + 4, nullptr));
  const int pins = rows * columns;
  migration_part(1701, old_part, 3701, "FBGA", pins, "6", {1701, 1702});
  // The pin count is (rows + 4) * (columns + 4), written as an addition to the old one: for 22 by
  // 22 it is 484 + 4 * 48 = 676, which is 26 by 26.
  migration_part(1702, new_part, 3702, "FBGA", pins + 4 * (rows + columns + 4), "6", {1701, 1702});
}

void dset_fixture_clear() {
  DEV_DATABASE::clear();
  acf_clear_variables();
  // Drops the pointer to the store, so that a test may destroy its store afterwards without
  // leaving a dangling one here.
  ACF_MANAGER::set_acf_manager(nullptr);
}
