/*
 * Extends a loaded base fixture with the data of the device-wide option pages: further families
 * with one part each, enumeration values, and variables limited to chosen families.
 * dset_fixture_add_device_wide does it in one pass through the helpers above it and clears
 * nothing, so it has to run after dset_fixture_load, which would otherwise wipe its rows. Family
 * sets decide which variables apply to a family; for the reserve-unused-pins setting, three
 * variables exclude no family and a separate mapping picks one. Values are defined before the
 * variables that list them.
 */
#include "dset_fixture_device_wide.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

const char* const DSET_FX_OSTREL_PART = "OS50F672C6";
const char* const DSET_FX_OSTREL_LP_PART = "OL20F256C7";

namespace dset_fixture_device_wide {

// Leaves configuration devices, typical part and the database-support flag at the row's defaults,
// unlike the base fixture's helper, which sets them.
void add_family(DEV_FAMILY_ENUM f, const char* name, DEV_FAMILY_ENUM base, std::vector<DEV_FAMILY_TRAIT_ENUM> traits,
                DEV_PART_ENUM default_part) {
  DEV_FAMILY_ROW row;
  row.auto_default_part = default_part;
  row.family = f;
  row.name = name;
  row.base_family = base;
  row.traits = std::move(traits);
  DEV_DATABASE::add_family(row);
}

// Registers the device first and takes its number from that row, so part and device cannot
// disagree. Package, pin count and speed grade are fixed: OL20F256C7 is stored with 672 pins and
// speed 6 too, so a test must take them from the row and not from the name.
void add_part(DEV_PART_ENUM p, const char* name, DEV_FAMILY_ENUM f, const DEV_DEVICE_ROW& device) {
  DEV_DATABASE::add_device(device);
  DEV_PART_ROW row;
  row.part = p;
  row.name = name;
  row.family = f;
  row.device = device.device;
  row.package = "FBGA";
  row.pin_count = 672;
  row.speed_grade = "6";
  DEV_DATABASE::add_part(row);
}

void add_value(ACF_ENUM_VALUE_ENUM value, const char* user_string, const char* ui_string) {
  ACF_ENUM_INFO info;
  info.value = value;
  info.name = user_string;
  info.user_string = user_string;
  info.ui_string = ui_string;
  acf_define_enum_value(info);
}

// A variable of the pages: its UI name, default (null: none), the
// families it includes (empty: all) and its values.
void add_variable(ACF_VARIABLE_TYPE_ENUM v, const char* ui_name, const char* default_value,
                  std::set<DEV_FAMILY_ENUM> families = {}, std::vector<ACF_ENUM_VALUE_ENUM> values = {}) {
  ACF_VARIABLE_INFO info;
  info.variable = v;
  info.name = "OPT_" + std::to_string(v);
  info.ui_name = ui_name;
  // The number in the text tells variables of one UI name apart, for example 781 to 784 or 570 and
  // 571.
  info.description = "Description of variable " + std::to_string(v) + ".";
  info.has_default = default_value != nullptr;
  info.default_value = default_value != nullptr ? default_value : "";
  info.families = std::move(families);
  info.enum_values = std::move(values);
  acf_define_variable(info);
}

}  // namespace dset_fixture_device_wide

void dset_fixture_add_device_wide() {
  using namespace dset_fixture_device_wide;
  // Each default part number given here has to match a part added below, or the automatic choice
  // would name a part that does not exist.
  add_family(DSET_FX_MIRRAN, "Mirran", 0, {}, 3401);
  add_family(DSET_FX_KORVEL_L, "Korvel L", 37, {}, 3501);
  add_family(DSET_FX_KORVEL_E, "Korvel E", 37, {}, 3801);
  add_family(DSET_FX_VESTRA, "Vestra", 0, {}, 5601);
  add_family(DSET_FX_OSTREL, "Ostrel", 0, {9, 93, 96}, 4201);
  add_family(DSET_FX_OSTREL_LP, "Ostrel LP", DSET_FX_OSTREL, {9, 96}, 4301);
  // A plain part (of a device of its own) for the families' automatic choice.
  const struct {
    DEV_FAMILY_ENUM family;
    DEV_PART_ENUM part;
    const char* device;
    const char* name;
  } plain[] = {{DSET_FX_MIRRAN, 3401, "MR10", "MR10F256C6"},
               {DSET_FX_KORVEL_L, 3501, "KL20", "KL20F484C7"},
               {DSET_FX_KORVEL_E, 3801, "KE20", "KE20F484C7"},
               {DSET_FX_VESTRA, 5601, "VS40", "VS40F780C6"}};
  for (const auto& p : plain) {
    DEV_DEVICE_ROW device;
    // The offset keeps these device numbers apart from those of the other fixture rows: part 3501
    // gets device 11501, while device 3501 is K5C20 of the migration rows.
    device.device = 8000 + p.part;
    device.name = p.device;
    device.family = p.family;
    add_part(p.part, p.name, p.family, device);
  }

  DEV_DEVICE_ROW os50;
  os50.device = 4201;
  os50.name = "OS50";
  os50.family = DSET_FX_OSTREL;
  os50.pad_int_data = {{8, 12500}, {9, 10}, {10, 20999}, {11, 16}};
  os50.int_data = {{43, 2}, {44, 256}, {45, 4}};
  os50.bool_data = {{100, true}};
  add_part(4201, DSET_FX_OSTREL_PART, DSET_FX_OSTREL, os50);
  DEV_DEVICE_ROW ol20;
  ol20.device = 4301;
  ol20.name = "OL20";
  ol20.family = DSET_FX_OSTREL_LP;
  // OL20 leaves out keys 10, 11 and 45, which OS50 has, so code reading them must cope with a
  // missing entry.
  ol20.pad_int_data = {{8, 8000}, {9, 6}};
  ol20.int_data = {{43, 1}, {44, 8}};
  ol20.bool_data = {{100, true}};
  add_part(4301, DSET_FX_OSTREL_LP_PART, DSET_FX_OSTREL_LP, ol20);

  const std::set<DEV_FAMILY_ENUM> base37 = {DSET_FX_KORVEL_III, DSET_FX_KORVEL_IV, DSET_FX_KORVEL_L, DSET_FX_KORVEL_E};
  const std::set<DEV_FAMILY_ENUM> ostrel = {DSET_FX_OSTREL, DSET_FX_OSTREL_LP};

  add_value(DSET_FX_ON, "On", "On");
  add_value(1, "Off", "Off");

  // General: the option list (two rows of one text for Ostrel, 570 and 571;
  // 1070 and 942 without UI names show their fallback texts).
  add_variable(1071, "Auto-restart configuration after error", "On");
  add_variable(1070, "", "Off", {DSET_FX_OSTREL, DSET_FX_VESTRA});
  add_variable(594, "Enable user-supplied start-up clock (CLKUSR)", "Off", ostrel);
  add_variable(600, "Enable device-wide reset (DEV_CLRn)", "Off");
  add_variable(601, "Enable device-wide output enable (DEV_OE)", "Off", {DSET_FX_VESTRA});
  add_variable(603, "Enable INIT_DONE output", "Off", {DSET_FX_OSTREL});
  add_variable(1077, "Enable OCT_DONE", "On", {DSET_FX_OSTREL});
  add_variable(514, "Enable LOCK output", "Off", {DSET_FX_OSTREL, DSET_FX_KORVEL_III});
  add_variable(570, "Enable JTAG BST support", "On", {DSET_FX_OSTREL, DSET_FX_KORVEL_III});
  add_variable(1044, "Enable security bit support", "On", {DSET_FX_VESTRA, DSET_FX_KORVEL_III, DSET_FX_KORVEL_L});
  // Korvel III is in the sets of 570 and 571 as well and so has both rows, Korvel L only this one.
  add_variable(571, "Enable JTAG BST support", "On", {DSET_FX_OSTREL, DSET_FX_KORVEL_III, DSET_FX_KORVEL_L});
  add_variable(596, "Enable Vref A pin support", "Off", base37);
  add_variable(597, "Enable Vref B pin support", "Off", base37);
  add_variable(572, "Enable nCEO pin", "On", {DSET_FX_OSTREL, DSET_FX_VESTRA, DSET_FX_MIRRAN});
  add_variable(942, "", "Off", {DSET_FX_OSTREL});
  // 1080 and 618 to 621 include no family of the fixture.
  for (ACF_VARIABLE_TYPE_ENUM v : {1080, 618, 619, 620, 621}) add_variable(v, "Unused option", "Off", {60});
  // User codes and their automatic modes.
  add_variable(1036, "JTAG user code (16 bits)", "FFFF", base37);
  add_variable(1041, "JTAG user code (32 bits)", "FFFFFFFF", base37);
  add_variable(1037, "JTAG user code", "ABCD0123", {DSET_FX_OSTREL, DSET_FX_VESTRA});
  // No family set means all families. Of the four codes defined here, Ostrel and Vestra get 1037
  // and 1038, the families in base37 get 1036, 1041 and 1038, and Mirran gets 1038 alone.
  add_variable(1038, "JTAG user code", "0000FFFF");
  add_variable(1042, "Auto usercode", "Off", base37);
  add_variable(1043, "Auto usercode", "On");
  // Clamp, delay and initialization clock.
  add_value(501, "Tri-state", "Tri-state");
  add_value(502, "High", "High");
  add_value(503, "Low", "Low");
  add_variable(1239, "In-system programming clamp state", "Tri-state", {DSET_FX_OSTREL}, {501, 502, 503});
  add_value(511, "No delay", "No delay");
  add_value(512, "Delay 1 ms", "Delay 1 ms");
  add_variable(1072, "Delay entry to user mode", "No delay", {DSET_FX_OSTREL, DSET_FX_VESTRA}, {511, 512});
  add_value(DSET_FX_INIT_CLK_OSC, "INTOSC", "Internal oscillator");
  add_value(DSET_FX_INIT_CLK_PIN, "CLKUSR", "CLKUSR pin");
  add_variable(595, "Device initialization clock source", "INTOSC", {DSET_FX_OSTREL},
               {DSET_FX_INIT_CLK_OSC, DSET_FX_INIT_CLK_PIN});

  // I/O timing.
  add_value(DSET_FX_ENDPOINT_PIN, "PIN", "Pin");
  add_value(DSET_FX_ENDPOINT_NEAR, "NEAR_END", "Near end");
  // This default is the UI text, where 595 uses the user string INTOSC; a lookup by user string
  // alone would not find it, since that is NEAR_END.
  add_variable(1500, "Default I/O timing endpoint", "Near end", {DSET_FX_OSTREL, DSET_FX_OSTREL_LP, DSET_FX_KORVEL_III},
               {DSET_FX_ENDPOINT_PIN, DSET_FX_ENDPOINT_NEAR});
  add_variable(1501, "Near end Vmeas", nullptr);
  add_variable(1502, "Far end Vmeas", nullptr);

  // Unused pins.
  add_value(DSET_FX_RESERVE_INPUT, "AS INPUT TRI-STATED", "As input tri-stated");
  add_value(DSET_FX_RESERVE_GROUND, "AS OUTPUT DRIVING GROUND", "As output driving ground");
  add_value(DSET_FX_RESERVE_PULL_UP, "AS INPUT WITH WEAK PULL-UP", "As input tri-stated with weak pull-up");
  add_value(DSET_FX_RESERVE_BUS_HOLD, "AS INPUT WITH BUS-HOLD", "As input tri-stated with bus-hold circuitry");
  add_value(DSET_FX_RESERVE_UNSPECIFIED, "AS OUTPUT DRIVING UNSPECIFIED", "As output driving an unspecified signal");
  add_value(DSET_FX_RESERVE_1069_OUTPUT, "AS OUTPUT DRIVING VCC", "As output driving VCC");
  add_value(DSET_FX_RESERVE_1069_INPUT, "AS INPUT", "As input");
  add_value(DSET_FX_RESERVE_1069_PROGRAM, "AS PROGRAMMING PINS", "As programming pins");
  add_variable(602, "Reserve all unused pins", "AS OUTPUT DRIVING GROUND", {},
               {DSET_FX_RESERVE_INPUT, DSET_FX_RESERVE_GROUND, DSET_FX_RESERVE_PULL_UP, DSET_FX_RESERVE_BUS_HOLD});
  // This variable has no default, unlike 602 and 1069, and its list starts with bus-hold rather
  // than with the tri-stated input.
  add_variable(866, "Reserve all unused pins", nullptr, {},
               {DSET_FX_RESERVE_BUS_HOLD, DSET_FX_RESERVE_INPUT, DSET_FX_RESERVE_UNSPECIFIED});
  add_variable(1069, "Reserve all unused pins", "AS PROGRAMMING PINS", {},
               {DSET_FX_RESERVE_1069_PROGRAM, DSET_FX_RESERVE_1069_INPUT, DSET_FX_RESERVE_1069_OUTPUT});
  // The three variables share a UI name and exclude no family, so this mapping decides which one a
  // family uses: Ostrel and Ostrel LP 602, Korvel III and IV 866, Mirran, Korvel L and Korvel E
  // 1069. Vestra is given none here.
  for (DEV_FAMILY_ENUM f : ostrel) acf_set_reserve_all_unused_pins_variable_of_family(f, 602);
  for (DEV_FAMILY_ENUM f : {DSET_FX_KORVEL_III, DSET_FX_KORVEL_IV})
    acf_set_reserve_all_unused_pins_variable_of_family(f, 866);
  for (DEV_FAMILY_ENUM f : {DSET_FX_MIRRAN, DSET_FX_KORVEL_L, DSET_FX_KORVEL_E})
    acf_set_reserve_all_unused_pins_variable_of_family(f, 1069);

  // Pin placement.
  add_variable(779, "Allow voltage overdrive for LVTTL/LVCMOS input pins", "On", {DSET_FX_OSTREL, DSET_FX_OSTREL_LP,
                                                                                   DSET_FX_PENDRA_II});
  add_variable(780, "Override electromigration default values", "On", ostrel);
  for (ACF_VARIABLE_TYPE_ENUM v : {781, 782, 783, 784}) add_variable(v, "Electromigration limit", nullptr, ostrel);

  // Error detection CRC.
  add_variable(925, "Enable Error Detection CRC_ERROR pin", "On", {DSET_FX_OSTREL});
  // Without a family set, this one and 627 reach Ostrel LP, which is missing from the sets of 925,
  // 899 and 628.
  add_variable(626, "Enable error detection CRC", "Off");
  add_variable(899, "Enable open drain on CRC_ERROR pin", "On", {DSET_FX_OSTREL});
  add_variable(628, "Enable internal scrubbing", "Off", {DSET_FX_OSTREL});
  add_variable(627, "Divide error check frequency by", "4");
  // Works on a copy of the definition and stores it again, so it must follow the add_variable call
  // for 627, or the lookup has nothing to copy. The default 4 lies within the range 1 to 256.
  ACF_VARIABLE_INFO divide = *acf_find_variable(627);
  divide.has_range = true;
  divide.minimum = 1;
  divide.maximum = 256;
  acf_define_variable(divide);

  // CvP and partial reconfiguration; variable 0 describes the pages
  // before a control is used.
  add_variable(0, "", nullptr);
  add_value(DSET_FX_CVP_OFF, "OFF", "Off (CvP disabled)");
  add_value(DSET_FX_CVP_INIT, "CORE INIT", "Core initialization");
  add_value(DSET_FX_CVP_UPDATE, "CORE UPDATE", "Core initialization and update");
  add_variable(580, "Configuration via Protocol", "Core initialization", ostrel,
               {DSET_FX_CVP_OFF, DSET_FX_CVP_INIT, DSET_FX_CVP_UPDATE});
  add_variable(631, "Enable CvP_CONFDONE pin", "On", {DSET_FX_OSTREL});
  // Ostrel LP is included here but not in 631, so it has the open-drain option without the option
  // that enables the pin; 927 and 926 differ in the same way.
  add_variable(632, "Enable open drain on CvP_CONFDONE pin", "Off", ostrel);
  add_variable(926, "Enable Partial Reconfiguration pin", "On", {DSET_FX_OSTREL});
  add_variable(927, "Enable open drain on Partial Reconfiguration pin", "Off", ostrel);
}
