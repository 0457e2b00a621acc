// Message factories of the device dialogs and their load-time registration.
#include "dset_msgs.h"

#include <cstdarg>
#include <memory>

#include "core_mem.h"

const char* const DSET_MODULE = "DSET";

namespace {

const char* const kSite = "dset_msgs";

template <typename T>
T* make() {
  return new (DSET_MODULE, kSite) T(nullptr);
}

bool is_suppressed(std::uint32_t number) {
  const MSG_INDEX* index = MSG_INDEX::get_default_index();
  return index != nullptr && index->is_suppressed(number);
}

// Fills the literal from the values that follow (copied into the message),
// then sets the number.
template <typename T>
T* fill(T* msg, std::uint32_t number, const char* literal, ...) {
  va_list values;
  va_start(values, literal);
  msg->vfill_args(literal, values);
  va_end(values);
  msg->set_id(number);
  return msg;
}

}  // namespace

const MSG_ID_TYPE DSET_REGISTERED_MSGS[DSET_N_REGISTERED_MSGS] = {
    {253015, MSG_KIND_WARNING}, {253016, MSG_KIND_WARNING}, {253020, MSG_KIND_INFO}};

namespace {
// Lives as long as the library is loaded.
const MSG_ID_REGISTRAR g_registrar(DSET_REGISTERED_MSGS, DSET_N_REGISTERED_MSGS);
}  // namespace

MSG_O* dset_msg_no_families_installed() {
  return fill(make<MSG_O>(), 253000, "No devices installed/ODSET_NO_FAMILIES_INSTALLED");
}

MSG_YNC* dset_msg_confirm_family_select() {
  return fill(make<MSG_YNC>(), 253001,
              "Device family selection has changed. Do you want to remove all location assignments?"
              "/YNCDSET_CMP_CONFIRM_FAMILY_SELECT");
}

MSG_YNC* dset_msg_confirm_device_select() {
  return fill(make<MSG_YNC>(), 253002,
              "Morvane recommends removing all location assignments when changing the device. Do you want to "
              "remove all location assignments?/YNCDSET_CMP_CONFIRM_DEVICE_SELECT");
}

MSG_YNC* dset_msg_illegal_migration_selection() {
  return fill(make<MSG_YNC>(), 253003,
              "Current migration devices not compatible with device selection -- select new migration "
              "devices?/YNCDSET_ILLEGAL_MIGRATION_SELECTION");
}

MSG_YN* dset_msg_confirm_same_pin_out_convert() {
  return fill(make<MSG_YN>(), 253004,
              "Device selection has changed -- previous device and new device have similar pin-outs. Do you "
              "want to use pin locations from the previous device in the new device?"
              "/YNDSET_CMP_CONFIRM_SAME_PIN_OUT_CONVERT");
}

MSG_O* dset_msg_different_speedgrade_migration() {
  return fill(make<MSG_O>(), 253005,
              "Speed grade of target device is different from speed grade of previously selected migration "
              "device/ODSET_DIFFERENT_SPEEDGRADE_CHOOSING_FOR_SELECTING_NEW_TARGET_MIGRATION_DEVICE");
}

MSG_YN* dset_msg_violator_part(const char* devices, const char* current_device) {
  return fill(make<MSG_YN>(), 253006,
              "Project contains illegal migration devices, %1!s! for the current device %2!s!. Okay to delete "
              "migration devices?/YNDSET_VIOLATOR_PART",
              devices, current_device);
}

MSG_YN* dset_msg_incompatible_part(const char* devices, const char* current_device) {
  return fill(make<MSG_YN>(), 253007,
              "Project contains incompatible migration devices, %1!s! for the current device %2!s!. Okay to "
              "delete migration devices?/YNDSET_INCOMPATIBLE_PART",
              devices, current_device);
}

MSG_YN* dset_msg_illegal_device_for_migration(const char* device) {
  return fill(make<MSG_YN>(), 253008,
              "Selected target device %1!s! is illegal or not supported in this version of the Xandel II "
              "software. Okay to delete migration devices?/YNDSET_ILLEGAL_DEVICE_FOR_MIGRATION",
              device);
}

MSG_O* dset_msg_filter_gives_no_devices() {
  return fill(make<MSG_O>(), 253009,
              "Can't find device that meets specifications - selecting auto device"
              "/ODSET_CMP_FILTER_GIVES_NO_DEVICES");
}

MSG_O* dset_msg_unrecognized_device_name(const char* device) {
  return fill(make<MSG_O>(), 253010,
              "Xandel II Settings File contains an illegal device %1!s! -- using default device instead"
              "/ODSET_CMP_UNRECOGNIZED_DEVICE_NAME",
              device);
}

MSG_O* dset_msg_unrecognized_family_name(const char* family, const char* default_family) {
  return fill(make<MSG_O>(), 253011,
              "Xandel II Settings File contains an illegal device family %1!s! -- using default device family "
              "%2!s!/ODSET_CMP_UNRECOGNIZED_FAMILY_NAME",
              family, default_family);
}

MSG_YN* dset_msg_confirm_family_select_with_companion() {
  return fill(make<MSG_YN>(), 253012,
              "The current project has a companion revision.  Changing the device family will adversely "
              "effect the project.  Morvane does not recommend changing the current device family when a "
              "companion revision exists.  Do you want to change the current device family anyway?"
              "/YNDSET_CMP_CONFIRM_FAMILY_SELECT_WITH_COMPANION");
}

MSG_W* dset_msg_dual_purpose_pins_revert() {
  if (is_suppressed(253016)) return make<MSG_W_NULL>();
  return fill(make<MSG_W>(), 253016,
              "Changing the configuration scheme reverts dual-purpose pins assignments to default values "
              "consistent with the new configuration scheme./WDSET_DUAL_PURPOSE_PINS_REVERT_TO_DEFAULT_VALUES");
}

MSG_O* dset_msg_selected_non_installed_device(const char* device) {
  return fill(make<MSG_O>(), 253017,
              "Selected device %1!s! is supported in current version of the Xandel II software, but support "
              "for the device is not installed -- select an installed device/ODSET_SELECTED_NON_INSTALLED_DEVICE",
              device);
}

MSG_O* dset_msg_part_cant_migrate(const char* devices) {
  return fill(make<MSG_O>(), 253018,
              "The migration devices, %1!s! cannot migrate to each other.  Only one of the devices can be "
              "included in the list of migration devices./ODSET_PART_CANT_MIGRATE",
              devices);
}

MSG_O* dset_msg_bad_board_value(const char* value1, const char* value2) {
  return fill(make<MSG_O>(), 253019,
              "Value %1!s!, value, %2!s!, are illegal. Enter a legal value or leave it blank to set to the "
              "default value./ODSET_BAD_BOARD_VALUE",
              value1, value2);
}

MSG_I* dset_msg_default_part_selected(const char* device, const char* family) {
  if (is_suppressed(253020)) return make<MSG_I_NULL>();
  return fill(make<MSG_I>(), 253020,
              "Default device %1!s! is automatically selected for the device family %2!s!"
              "/IDSET_DEFAULT_PART_SELECTED",
              device, family);
}

MSG_W* dset_msg_export_failed(const char* path) {
  MSG_W* msg = make<MSG_W>();
  msg->fill_args("Can't write file %1!s!/WDSET_EXPORT_FAILED", path);
  return msg;
}

MSG_W* dset_msg_device_installer_failed() {
  MSG_W* msg = make<MSG_W>();
  msg->fill_args("Can't launch the Device Installer./WDSET_DEVICE_INSTALLER_FAILED");
  return msg;
}

MSG_W* dset_msg_settings_not_saved() {
  MSG_W* msg = make<MSG_W>();
  msg->fill_args("Can't save device settings -- the project's assignments are locked/WDSET_SETTINGS_NOT_SAVED");
  return msg;
}

void dset_debug_log(const char* format, ...) {
  va_list values;
  va_start(values, format);
  msg_local_vdebug(DSET_MODULE, 2, format, values);
  va_end(values);
}
