/*
 * Checks the message factories of the device settings module against a table of expected numbers,
 * kinds, help ids and texts. One test walks the table, and the others take single factories
 * through argument lifetime, suppression, posting, type registration and debug tracing.
 * Suppression lives in the default message index, which outlasts a single test, so the fixture
 * clears it on both sides of each one. What reaches the user is observed through a capture object,
 * which has to exist before the post or log call it is meant to record.
 */
#include "dset_msgs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core_mem.h"

namespace {

// One expected message. The factories return pointers to different message types; wrapping each in
// a function that returns the base pointer lets them share one table. Whoever calls make owns the
// result and has to delete it.
struct MSG_ROW {
  std::uint32_t number;
  MSG_KIND kind;
  const char* help_id;
  std::function<MSG_BASE*()> make;
  const char* text;
};

// The arguments inside each lambda reappear in the text beside it, so the two must be edited
// together: "A1, A2" and "B7" for 253006 come back as "devices, A1, A2 for the current device B7".
// Texts are compared character for character, including the doubled spaces in 253012 and 253018.
const MSG_ROW kMessages[] = {
    {253000, MSG_KIND_PROMPT, "ODSET_NO_FAMILIES_INSTALLED", [] { return dset_msg_no_families_installed(); },
     "No devices installed"},
    {253001, MSG_KIND_YES_NO_CANCEL, "YNCDSET_CMP_CONFIRM_FAMILY_SELECT",
     [] { return dset_msg_confirm_family_select(); },
     "Device family selection has changed. Do you want to remove all location assignments?"},
    {253002, MSG_KIND_YES_NO_CANCEL, "YNCDSET_CMP_CONFIRM_DEVICE_SELECT",
     [] { return dset_msg_confirm_device_select(); },
     "Morvane recommends removing all location assignments when changing the device. Do you want to remove all "
     "location assignments?"},
    {253003, MSG_KIND_YES_NO_CANCEL, "YNCDSET_ILLEGAL_MIGRATION_SELECTION",
     [] { return dset_msg_illegal_migration_selection(); },
     "Current migration devices not compatible with device selection -- select new migration devices?"},
    {253004, MSG_KIND_YES_NO, "YNDSET_CMP_CONFIRM_SAME_PIN_OUT_CONVERT",
     [] { return dset_msg_confirm_same_pin_out_convert(); },
     "Device selection has changed -- previous device and new device have similar pin-outs. Do you want to use "
     "pin locations from the previous device in the new device?"},
    {253005, MSG_KIND_PROMPT, "ODSET_DIFFERENT_SPEEDGRADE_CHOOSING_FOR_SELECTING_NEW_TARGET_MIGRATION_DEVICE",
     [] { return dset_msg_different_speedgrade_migration(); },
     "Speed grade of target device is different from speed grade of previously selected migration device"},
    {253006, MSG_KIND_YES_NO, "YNDSET_VIOLATOR_PART", [] { return dset_msg_violator_part("A1, A2", "B7"); },
     "Project contains illegal migration devices, A1, A2 for the current device B7. Okay to delete migration "
     "devices?"},
    {253007, MSG_KIND_YES_NO, "YNDSET_INCOMPATIBLE_PART", [] { return dset_msg_incompatible_part("A1", "B7"); },
     "Project contains incompatible migration devices, A1 for the current device B7. Okay to delete migration "
     "devices?"},
    {253008, MSG_KIND_YES_NO, "YNDSET_ILLEGAL_DEVICE_FOR_MIGRATION",
     [] { return dset_msg_illegal_device_for_migration("B7"); },
     "Selected target device B7 is illegal or not supported in this version of the Xandel II software. Okay to "
     "delete migration devices?"},
    {253009, MSG_KIND_PROMPT, "ODSET_CMP_FILTER_GIVES_NO_DEVICES", [] { return dset_msg_filter_gives_no_devices(); },
     "Can't find device that meets specifications - selecting auto device"},
    {253010, MSG_KIND_PROMPT, "ODSET_CMP_UNRECOGNIZED_DEVICE_NAME",
     [] { return dset_msg_unrecognized_device_name("XYZ"); },
     "Xandel II Settings File contains an illegal device XYZ -- using default device instead"},
    {253011, MSG_KIND_PROMPT, "ODSET_CMP_UNRECOGNIZED_FAMILY_NAME",
     [] { return dset_msg_unrecognized_family_name("Fam", "Korvel III"); },
     "Xandel II Settings File contains an illegal device family Fam -- using default device family Korvel III"},
    {253012, MSG_KIND_YES_NO, "YNDSET_CMP_CONFIRM_FAMILY_SELECT_WITH_COMPANION",
     [] { return dset_msg_confirm_family_select_with_companion(); },
     "The current project has a companion revision.  Changing the device family will adversely effect the "
     "project.  Morvane does not recommend changing the current device family when a companion revision "
     "exists.  Do you want to change the current device family anyway?"},
    {253016, MSG_KIND_WARNING, "WDSET_DUAL_PURPOSE_PINS_REVERT_TO_DEFAULT_VALUES",
     [] { return dset_msg_dual_purpose_pins_revert(); },
     "Changing the configuration scheme reverts dual-purpose pins assignments to default values consistent "
     "with the new configuration scheme."},
    {253017, MSG_KIND_PROMPT, "ODSET_SELECTED_NON_INSTALLED_DEVICE",
     [] { return dset_msg_selected_non_installed_device("B7"); },
     "Selected device B7 is supported in current version of the Xandel II software, but support for the device "
     "is not installed -- select an installed device"},
    {253018, MSG_KIND_PROMPT, "ODSET_PART_CANT_MIGRATE", [] { return dset_msg_part_cant_migrate("A1, A2"); },
     "The migration devices, A1, A2 cannot migrate to each other.  Only one of the devices can be included in "
     "the list of migration devices."},
    {253019, MSG_KIND_PROMPT, "ODSET_BAD_BOARD_VALUE", [] { return dset_msg_bad_board_value("x", "y"); },
     "Value x, value, y, are illegal. Enter a legal value or leave it blank to set to the default value."},
    {253020, MSG_KIND_INFO, "IDSET_DEFAULT_PART_SELECTED",
     [] { return dset_msg_default_part_selected("K3C16F484C6", "Korvel III"); },
     "Default device K3C16F484C6 is automatically selected for the device family Korvel III"},
    // Warnings without a number.
    {0, MSG_KIND_WARNING, "WDSET_SETTINGS_NOT_SAVED", [] { return dset_msg_settings_not_saved(); },
     "Can't save device settings -- the project's assignments are locked"},
    {0, MSG_KIND_WARNING, "WDSET_EXPORT_FAILED", [] { return dset_msg_export_failed("/x/k.csv"); },
     "Can't write file /x/k.csv"},
    {0, MSG_KIND_WARNING, "WDSET_DEVICE_INSTALLER_FAILED", [] { return dset_msg_device_installer_failed(); },
     "Can't launch the Device Installer."},
};

class DsetMessages : public ::testing::Test {
 protected:
  // A suppression left over from elsewhere in the process would turn a factory's result into a
  // null message and fail the table test for a reason unrelated to the factory.
  void SetUp() override { MSG_INDEX::get_default_index()->clear(); }
  // Needed because the suppression test lifts only 253016 itself and ends with 253020 still
  // suppressed.
  void TearDown() override { MSG_INDEX::get_default_index()->clear(); }
};

TEST_F(DsetMessages, EveryFactoryBuildsItsTextNumberAndKind) {
  // The baseline is measured, not taken as zero, because the module may already hold blocks when
  // this test starts.
  const std::size_t live_before = mem_live_blocks(DSET_MODULE);
  for (const MSG_ROW& row : kMessages) {
    // The help id labels a failure since the number can't: three rows share the number 0.
    SCOPED_TRACE(row.help_id);
    // Owned per iteration, so the message is freed before the next row is made and the expected
    // count stays at baseline plus one, not plus the row index.
    std::unique_ptr<MSG_BASE> msg(row.make());
    // A fatal check, as the lines below dereference the pointer.
    ASSERT_NE(msg, nullptr);
    EXPECT_FALSE(msg->is_null());
    EXPECT_EQ(msg->get_id(), row.number);
    EXPECT_EQ(msg->get_kind(), row.kind);
    EXPECT_EQ(msg->get_text(), row.text);
    EXPECT_EQ(msg->get_help_id(), row.help_id);
    EXPECT_EQ(msg->get_report(), nullptr);
    // Exactly one more block: a factory that allocated from another pool would show the baseline,
    // and one that left a second block behind would show two more.
    EXPECT_EQ(mem_live_blocks(DSET_MODULE), live_before + 1) << "messages come from the module's pool";
  }
  // With the last message destroyed the count must be back at the baseline, which shows that
  // deleting through the base pointer returns the blocks to the pool.
  EXPECT_EQ(mem_live_blocks(DSET_MODULE), live_before);
}

TEST_F(DsetMessages, ArgumentsAreCopiedWhenTheFactoryRuns) {
  std::string device = "K3C16F484C6";
  std::unique_ptr<MSG_BASE> msg(dset_msg_unrecognized_device_name(device.c_str()));
  // Overwrites the characters with the same number of x's, 11 here, so the string has no need of a
  // new buffer. A message that had only kept the pointer would now read "xxxxxxxxxxx" in place of
  // the device name.
  device.assign(device.size(), 'x');
  EXPECT_EQ(msg->get_text(),
            "Xandel II Settings File contains an illegal device K3C16F484C6 -- using default device instead");
}

TEST_F(DsetMessages, SuppressedPostsAreNullAndPostNothing) {
  // Suppression has to come before the factories run, since the messages they return are expected
  // to be null already, before any post.
  MSG_INDEX::get_default_index()->suppress(253016);
  MSG_INDEX::get_default_index()->suppress(253020);
  MSG_CAPTURE capture;
  std::unique_ptr<MSG_W> warning(dset_msg_dual_purpose_pins_revert());
  std::unique_ptr<MSG_I> info(dset_msg_default_part_selected("A", "B"));
  // A suppressed factory still returns an object, not a null pointer, so callers can query, post
  // and delete it without a check. Its text is empty and its number reads 0 instead of 253020.
  EXPECT_TRUE(warning->is_null());
  EXPECT_TRUE(info->is_null());
  EXPECT_EQ(warning->get_text(), "");
  EXPECT_EQ(info->get_id(), 0u);
  MSG_POST::post(warning.get());
  MSG_POST::post(info.get());
  EXPECT_TRUE(capture.posted().empty());

  // Other numbers are not affected by the suppression of these two.
  std::unique_ptr<MSG_O> box(dset_msg_no_families_installed());
  EXPECT_FALSE(box->is_null());
  // The message built earlier stays null for this test's purposes; a new one is made after the
  // suppression is lifted, and that is the one posted.
  MSG_INDEX::get_default_index()->unsuppress(253016);
  std::unique_ptr<MSG_W> shown(dset_msg_dual_purpose_pins_revert());
  MSG_POST::post(shown.get());
  // The count is 1 because the two null posts left nothing and the box was never posted. It is
  // fatal so that the index below is valid.
  ASSERT_EQ(capture.posted().size(), 1u);
  EXPECT_EQ(capture.posted()[0].id, 253016u);
}

TEST_F(DsetMessages, ThreeNumbersRegisteredWhileTheLibraryIsLoaded) {
  // This number has no row in the table above, yet its type is registered. The test registers
  // nothing itself and relies on that having happened before it runs.
  EXPECT_EQ(msg_get_registered_type(253015), MSG_KIND_WARNING);
  EXPECT_EQ(msg_get_registered_type(253016), MSG_KIND_WARNING);
  EXPECT_EQ(msg_get_registered_type(253020), MSG_KIND_INFO);
  // A working factory does not imply registration: 253000 is built in the table test, but the
  // lookup answers -1 for it.
  EXPECT_EQ(msg_get_registered_type(253000), -1);
}

TEST_F(DsetMessages, DebugTraceGoesToTheModuleAtLevelTwo) {
  MSG_CAPTURE capture;
  // The caller passes only a printf-style format and its arguments; the module name and level 2
  // checked below are added by the function.
  dset_debug_log("--> Got %d parts", 3);
  ASSERT_EQ(capture.debug_lines().size(), 1u);
  EXPECT_EQ(capture.debug_lines()[0].module, "DSET");
  EXPECT_EQ(capture.debug_lines()[0].level, 2);
  EXPECT_EQ(capture.debug_lines()[0].text, "--> Got 3 parts");
}

}  // namespace
