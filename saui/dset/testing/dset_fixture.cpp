#include "dset_fixture.h"

#include <string>

const char* const DSET_FX_PENDRA_USER_CODE = "7FFFFFFF";

namespace {

void family(DEV_FAMILY_ENUM f, const char* name, DEV_FAMILY_ENUM base, DEV_PART_ENUM default_part,
            bool new_ddb = true) {
  DEV_FAMILY_ROW row;
  row.new_ddb_support = new_ddb;
  row.family = f;
  row.name = name;
  row.base_family = base;
  row.auto_default_part = default_part;
  row.configuration_devices = {DSET_FX_KFD2, DSET_FX_KFDE4, DSET_FX_KFDE8, DSET_FX_KFDE16, DSET_FX_KFDS16};
  DEV_DATABASE::add_family(row);
}

void device(std::uint32_t d, const char* name, DEV_FAMILY_ENUM f) {
  DEV_DEVICE_ROW row;
  row.device = d;
  row.name = name;
  row.family = f;
  DEV_DATABASE::add_device(row);
}

void part(DEV_PART_ENUM p, const char* name, DEV_FAMILY_ENUM f, std::uint32_t d, const char* package, int pins,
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

void variable(ACF_VARIABLE_TYPE_ENUM v, const char* name, const char* ui_name, const char* default_value) {
  ACF_VARIABLE_INFO info;
  info.variable = v;
  info.name = name;
  info.ui_name = ui_name;
  info.description = std::string("Description of ") + ui_name + ".";
  info.default_value = default_value != nullptr ? default_value : "";
  info.has_default = default_value != nullptr;
  if (v == 1056) info.family_defaults[DSET_FX_PENDRA_II] = DSET_FX_PENDRA_USER_CODE;
  acf_define_variable(info);
}

}  // namespace

void dset_fixture_load(ACF_MANAGER* store) {
  dset_fixture_clear();
  family(DSET_FX_KORVEL_III, "Korvel III", 0, 1001);
  family(DSET_FX_KORVEL_IV, "Korvel IV", DSET_FX_KORVEL_III, 1101);
  family(DSET_FX_PENDRA_II, "Pendra II", 0, 1201);
  family(DSET_FX_DOVRA_II, "Dovra II", 0, DEV_PART_INVALID);
  family(DSET_FX_TESSAN, "Tessan", 0, DEV_PART_INVALID, false);

  device(DSET_FX_KFDS16, "KFDS16", 10);
  device(DSET_FX_KFD1, "KFD1", 20);
  device(DSET_FX_KFD1441, "KFD1441", 20);
  device(DSET_FX_KFD2, "KFD2", 21);
  device(DSET_FX_KFDE4, "KFDE4", 54);
  device(DSET_FX_KFDE8, "KFDE8", 54);
  device(DSET_FX_KFDE16, "KFDE16", 54);
  device(3001, "K3C16", DSET_FX_KORVEL_III);
  device(3101, "K4C30", DSET_FX_KORVEL_IV);
  device(3201, "P2S60", DSET_FX_PENDRA_II);

  DEV_DATABASE::set_part_trait_name(DEV_PART_TRAIT_PACKAGE_GROUP, "Any FBGA");
  part(1001, "K3C16F484C6", DSET_FX_KORVEL_III, 3001, "FBGA", 484, "6");
  part(1002, "K3C16F484C8", DSET_FX_KORVEL_III, 3001, "FBGA", 484, "8");
  part(1101, "K4C30F780C7", DSET_FX_KORVEL_IV, 3101, "FBGA", 780, "7");
  part(1201, "P2S60F1020C5", DSET_FX_PENDRA_II, 3201, "FBGA", 1020, "5");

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

  ACF_MANAGER::set_acf_manager(store);
}

void dset_fixture_clear() {
  DEV_DATABASE::clear();
  acf_clear_variables();
  ACF_MANAGER::set_acf_manager(nullptr);
}
