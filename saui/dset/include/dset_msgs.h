// Messages of the device dialogs: one factory per message.  Each returns a
// new message object that the caller shows (prompt) or posts and then
// deletes.  Prompts answer 6 (Yes), 7 (No) or 2 (Cancel).
#pragma once

#include <cstdint>

#include "core_msg.h"

// Module tag of the device dialogs.
extern const char* const DSET_MODULE;

MSG_O* dset_msg_no_families_installed();
MSG_YNC* dset_msg_confirm_family_select();
MSG_YNC* dset_msg_confirm_device_select();
MSG_YNC* dset_msg_illegal_migration_selection();
MSG_YN* dset_msg_confirm_same_pin_out_convert();
MSG_O* dset_msg_different_speedgrade_migration();
MSG_YN* dset_msg_violator_part(const char* devices, const char* current_device);
MSG_YN* dset_msg_incompatible_part(const char* devices, const char* current_device);
MSG_YN* dset_msg_illegal_device_for_migration(const char* device);
MSG_O* dset_msg_filter_gives_no_devices();
MSG_O* dset_msg_unrecognized_device_name(const char* device);
MSG_O* dset_msg_unrecognized_family_name(const char* family, const char* default_family);
MSG_YN* dset_msg_confirm_family_select_with_companion();
// Null message (posts nothing) while 253016 is suppressed.
MSG_W* dset_msg_dual_purpose_pins_revert();
MSG_O* dset_msg_selected_non_installed_device(const char* device);
MSG_O* dset_msg_part_cant_migrate(const char* devices);
MSG_O* dset_msg_bad_board_value(const char* value1, const char* value2);
// Null message (posts nothing) while 253020 is suppressed.
MSG_I* dset_msg_default_part_selected(const char* device, const char* family);
// Warnings without a number.
MSG_W* dset_msg_export_failed(const char* path);
MSG_W* dset_msg_device_installer_failed();
MSG_W* dset_msg_settings_not_saved();

// The numbers registered with the message library while devset_ui is
// loaded: 253015 and 253016 (warnings) and 253020 (info).
constexpr std::uint32_t DSET_N_REGISTERED_MSGS = 3;
extern const MSG_ID_TYPE DSET_REGISTERED_MSGS[DSET_N_REGISTERED_MSGS];

// Debug trace of the device dialogs (module "DSET", level 2).
void dset_debug_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
