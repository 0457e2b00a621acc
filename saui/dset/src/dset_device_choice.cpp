// The Device page's device choice: automatic, a device of the table or the
// remembered other device, with the location question, the check of the
// migration devices against a new target and the radio buttons after every
// table fill.
#include <strings.h>

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

#include "core_msg.h"
#include "devdb_str.h"
#include "dset_device.h"
#include "dset_msgs.h"

namespace {

const char* const kDeviceChoiceSource = "dset_device";
// The leading space belongs to the marker, so cutting it out leaves no blank behind the name. The
// table's row text must contain exactly this string, as plain_name and update_options_button
// search for it.
const char* const kNotInstalled = " (not installed)";

bool is_auto_device_choice(const std::string& text) { return strcasecmp(text.c_str(), "AUTO") == 0; }

bool is_part(const std::string& name) { return DEV_PART_MANAGER().exists_part_enum_by_string(name.c_str()); }

// The row's name without the first of each suffix.
std::string plain_name(QString text, bool* not_installed = nullptr) {
  // The flag is read before the marker is cut. "X1 (Advanced) (not installed)" gives "X1" with the
  // flag true, and "X1" gives "X1" with it false.
  const int at = text.indexOf(kNotInstalled);
  if (not_installed != nullptr) *not_installed = at >= 0;
  if (at >= 0) text.remove(at, static_cast<int>(std::strlen(kNotInstalled)));
  for (const char* suffix : {" (Advanced)", " (Initial)"}) {
    const int s = text.indexOf(suffix);
    if (s >= 0) text.remove(s, static_cast<int>(std::strlen(suffix)));
  }
  return text.toStdString();
}

// Marked noreturn, so the callers have no path that goes on with an answer they do not know.
[[noreturn]] void unexpected_answer(int line) {
  MSG_INTERNAL_ERROR::report("Unexpected result from MSG prompt.", DSET_MODULE, kDeviceChoiceSource, line);
}

}  // namespace

// The answers are 6 to remove the locations, 7 to keep them and 2 to cancel. After a 6 or 7 the
// question is not put again and later calls get 7, so later device changes keep the locations. A
// cancel is not remembered, and the next change asks anew.
int DSET_DEVICE::ask_location_removal_once() {
  if (m_location_question_asked) return 7;
  std::unique_ptr<MSG_YNC> msg(dset_msg_confirm_device_select());
  const int answer = msg->prompt();
  if (answer != 2) m_location_question_asked = true;
  return answer;
}

// Puts the buttons back to m_device_choice, the last choice that was accepted, after the user
// cancelled a switch.
void DSET_DEVICE::restore_radios() {
  m_auto_radio->setChecked(m_device_choice == 0);
  m_specific_radio->setChecked(m_device_choice == 1);
  m_do_other_radio->setChecked(m_device_choice == 2);
  // Exclusive buttons cannot all be off; the one to keep wins last.
  QRadioButton* const radios[] = {m_auto_radio, m_specific_radio, m_do_other_radio};
  // The range test protects the array index if no choice has been made.
  if (m_device_choice >= 0 && m_device_choice < 3) radios[m_device_choice]->setChecked(true);
}

void DSET_DEVICE::auto_radio_click() {
  need_chip(__LINE__);
  if (!is_auto_device_choice(m_chip->get_device_name())) {
    // Without location assignments there is nothing to ask about, and 7 takes the plain path that
    // just sets the name.
    const int answer = m_chip->has_location_assignments() ? ask_location_removal_once() : 7;
    if (answer == 2) {
      restore_radios();
      m_device_changed = true;
      return;
    }
    if (answer == 6)
      set_device_with_removal("AUTO");
    else if (answer == 7)
      m_chip->device_name = "AUTO";
    else
      unexpected_answer(__LINE__);
    m_changed = true;
  }
  update_options_button();
  // From here on the page is brought in line with the automatic device, also when the target was
  // automatic already: no matching pinout, no migration controls and no selected row.
  m_chip->twinmatch_pinout = false;
  if (m_family_cbox->currentIndex() >= 0) {
    m_migration_button->setEnabled(false);
    m_migration_text->setEnabled(false);
  }
  m_auto_radio->setChecked(true);
  m_device_choice = 0;
  if (m_device_list->selectionModel() != nullptr) m_device_list->clearSelection();
  m_status_label->setText("AUTO");
  m_device_changed = true;
}

// The first call may ask and set the device. The second is forced, as the row may not have
// changed; once the row's device is the target it ends in the quiet path of on_device_row_changed.
void DSET_DEVICE::specific_radio_click() {
  select_specific_device(false);
  select_current_device(true);
}

void DSET_DEVICE::other_radio_click() { select_other_device(false); }

// With quiet set, only the widgets and m_device_choice follow the current row; there is no
// question and the target device is not changed. on_device_row_changed uses this after setting the
// device itself.
void DSET_DEVICE::select_specific_device(bool quiet) {
  need_chip(__LINE__);
  QModelIndex row = get_current_row_index();
  // Without a current row the first row of the table stands in.
  if (!row.isValid()) row = m_device_model.index(0, 0);
  const std::string name = plain_name(row.data().toString());
  if (name != m_chip->get_device_name() && !quiet) {
    const int answer = m_chip->has_location_assignments() ? ask_location_removal_once() : 7;
    if (answer == 2) {
      restore_radios();
      return;
    }
    if (answer == 6)
      set_device_with_removal(name);
    else if (answer == 7)
      m_chip->device_name = name;
    else
      unexpected_answer(__LINE__);
    m_changed = true;
  }
  if (row.isValid())
    m_device_list->selectRow(row.row());
  else if (m_device_list->selectionModel() != nullptr)
    m_device_list->clearSelection();
  update_options_button();
  if (m_family_cbox->currentIndex() >= 0) {
    // Coming from the automatic choice the migration controls may be disabled, so they are set
    // again from what the family supports.
    const bool migration = family_supports_migration();
    m_migration_button->setEnabled(migration);
    m_migration_text->setEnabled(migration);
  }
  m_specific_radio->setChecked(true);
  m_device_choice = 1;
  m_status_label->setText(QString::fromStdString(name));
}

// Quiet is for sync_device_choice, where the other device is already the target and only the page
// has to show it. A click on the button passes false and may ask about the locations first.
void DSET_DEVICE::select_other_device(bool quiet) {
  need_chip(__LINE__);
  if (!quiet) {
    const int answer = m_chip->has_location_assignments() ? ask_location_removal_once() : 7;
    if (answer == 2) {
      restore_radios();
      return;
    }
    if (answer == 6)
      set_device_with_removal(m_other_device);
    else if (answer == 7)
      m_chip->device_name = m_other_device;
    else
      unexpected_answer(__LINE__);
    m_changed = true;
  }
  update_options_button();
  m_do_other_radio->setChecked(true);
  m_device_choice = 2;
  m_status_label->setText(QString::fromStdString(m_other_device));
}

void DSET_DEVICE::device_select(const QItemSelection& selected, const QItemSelection& deselected) {
  // Any cell of the row will do, because on_device_row_changed goes back to column 0 itself. A
  // selection that was merely cleared has no new index and is ignored.
  const QModelIndex new_index = selected.isEmpty() ? QModelIndex() : selected.indexes().first();
  const QModelIndex previous = deselected.isEmpty() ? QModelIndex() : deselected.indexes().first();
  if (new_index.isValid()) on_device_row_changed(new_index, previous, false);
}

void DSET_DEVICE::on_device_row_changed(const QModelIndex& new_index, const QModelIndex& previous, bool force) {
  need_chip(__LINE__);
  const std::string old = m_chip->get_device_name();
  // Kept for check_migration_devices, which selects this row again if the user cancels its
  // question, so it has to be set before that call.
  m_previous_index = previous;
  // The name stands in column 0, whichever column was clicked; an invalid index means the first
  // row.
  const QModelIndex row = new_index.isValid() ? m_device_model.index(new_index.row(), 0) : m_device_model.index(0, 0);
  const QModelIndex previous_row = previous.isValid() ? m_device_model.index(previous.row(), 0) : QModelIndex();
  // Nothing happens for an empty table, nor for an unchanged row unless the caller forces it.
  if (!((row != previous_row || force) && m_device_model.rowCount() > 0)) return;
  bool not_installed = false;
  const std::string name = plain_name(row.data().toString(), &not_installed);
  // The device already targeted: nothing to ask, convert or drop.
  if (name == old) {
    select_specific_device(true);
    return;
  }

  int answer = 7;
  // The question is skipped if the new device has the same pin-out, since the locations still fit.
  // The answer then stays 7, which keeps them.
  if (m_chip->has_location_assignments() && m_ask_location_removal && !has_same_pin_out(old, name))
    answer = ask_location_removal_once();
  if (answer != 2 && answer != 6 && answer != 7) unexpected_answer(__LINE__);
  if (answer == 2) {
    // The device has not been touched yet, so on cancel only the selection has to go back.
    if (previous_row.isValid())
      m_device_list->selectRow(previous_row.row());
    else
      m_device_list->clearSelection();
    return;
  }
  if (!not_installed) {
    if (answer == 6) {
      // The locations are about to be removed, so the check is told not to convert them.
      if (!check_migration_devices(name, false, nullptr)) {
        m_previous_index = get_current_row_index();
      } else {
        set_device_with_removal(name);
        m_specific_radio->setChecked(true);
        select_specific_device(true);
        m_changed = true;
      }
    } else {
      bool reselected = false;
      // Cancel on the migration question keeps the previous device.
      if (!check_migration_devices(name, true, &reselected)) {
        m_previous_index = get_current_row_index();
        return;
      }
      // Set only after the check, because check_migration_devices reads the old device from m_chip
      // and compares it with the new name.
      m_chip->device_name = name;
      m_specific_radio->setChecked(true);
      select_specific_device(true);
      m_changed = true;
      m_previous_index = get_current_row_index();
      // A migration list chosen in the dialog during this check belongs to the new device and is
      // kept; one left from the old device is dropped.
      if (!reselected && !m_chip->migration_devices.empty()) {
        m_chip->migration_devices.clear();
        update_migration_text();
      }
    }
  } else {
    // A device that is not installed skips the migration check: its list is emptied and both
    // migration controls are disabled.
    if (answer == 6) {
      set_device_with_removal(name);
    } else {
      m_chip->device_name = name;
      m_previous_index = get_current_row_index();
    }
    m_specific_radio->setChecked(true);
    select_specific_device(true);
    m_changed = true;
    m_migration_button->setEnabled(false);
    if (!m_chip->migration_devices.empty()) {
      m_chip->migration_devices.clear();
      update_migration_text();
    }
    m_migration_text->setEnabled(false);
  }
  // Makes apply write the temperature limits again and core_voltage_not_0_9v read the voltage from
  // the device instead of the record.
  m_device_changed = true;
}

// Checks the chosen migration devices against the new target. False means the user cancelled or
// the migration dialog failed, and the caller must not go on to the new device. *reselected is
// only ever set to true, so the caller initialises it.
bool DSET_DEVICE::check_migration_devices(const std::string& name, bool convert, bool* reselected) {
  need_chip(__LINE__);
  bool result = true;
  const std::string old = m_chip->get_device_name();
  if (!family_supports_migration()) {
    m_chip->twinmatch_pinout = false;
    if (!m_chip->migration_devices.empty()) m_chip->migration_devices.clear();
    return true;
  }
  // A project device the database does not know is neither converted from
  // nor compared with.
  if (!is_auto_device_choice(old) && !is_auto_device_choice(name) && !m_chip->migration_devices.empty() && is_part(old))
    convert_twinmatch_pin_locations(old, name, convert);
  if (m_chip->migration_devices.empty() || is_auto_device_choice(name) || is_auto_device_choice(m_migration_reference_device)) return true;
  // On the first check the new device becomes its own reference, so the speed grades below are
  // equal and no message appears.
  if (m_migration_reference_device.empty()) m_migration_reference_device = name;

  DEV_FAMILY_MANAGER family_mgr;
  DEV_PART_MANAGER part_mgr;
  if (!family_mgr.has_new_ddb_support(m_family_enum))
    MSG_INTERNAL_ERROR::report("family_manager.has_new_ddb_support(m_family_enum)", DSET_MODULE, kDeviceChoiceSource, __LINE__);
  if (!part_mgr.exists_part_enum_by_string(name.c_str()))
    MSG_INTERNAL_ERROR::report("part_mgr.exists_part_enum_by_string(new_device)", DSET_MODULE, kDeviceChoiceSource, __LINE__);
  const DEV_PART_ENUM part = part_mgr.get_part_enum_by_string(name.c_str());
  DEV_PART_LIST path;
  part_mgr.get_migration_path(part, &path, true, nullptr, 16, true);
  std::vector<std::string> compatible;
  // The path holds part enums, while the page keeps its migration devices as user strings, so the
  // path is converted for the comparison.
  for (DEV_PART_ENUM p : path) compatible.push_back(dstr_get_part_user_string(p));

  std::set<std::string> others;
  m_chip->collect_other_migration_devices(&others);
  bool all_compatible = true;
  for (const std::string& device : others) {
    // One device outside the path is enough: with A and B allowed, a list of A and C fails at C.
    if (std::find(compatible.begin(), compatible.end(), device) != compatible.end()) continue;
    dset_debug_log("Stop looping trough the selected migration devices, as one is encountered not compatible!");
    all_compatible = false;
    break;
  }
  // If there are no other devices, all_compatible is still true and neither branch runs, so the
  // reference device stays as it was.
  if (!others.empty() && all_compatible) {
    // Speed grades are compared only with a reference the database knows.
    if (part_mgr.exists_part_enum_by_string(m_migration_reference_device.c_str())) {
      const DEV_PART_ENUM reference = part_mgr.get_part_enum_by_string(m_migration_reference_device.c_str());
      // A different speed grade is allowed; the user is told and the change goes on.
      if (part_mgr.get_speed_of(reference) != part_mgr.get_speed_of(part)) {
        std::unique_ptr<MSG_O> msg(dset_msg_different_speedgrade_migration());
        msg->prompt();
      }
    }
    m_migration_reference_device = name;
  } else if (!all_compatible) {
    std::unique_ptr<MSG_YNC> msg(dset_msg_illegal_migration_selection());
    const int answer = msg->prompt();
    // Yes empties the list and lets the user pick a new one for this device; the result is then
    // that of the dialog. No drops the list and moves to the device here, locations removed.
    // Cancel selects the earlier row again and keeps the list.
    if (answer == 6) {
      m_chip->migration_devices.clear();
      result = run_migration_dialog(name);
      if (result) {
        m_migration_reference_device = name;
        if (reselected != nullptr) *reselected = true;
      }
    } else if (answer == 7) {
      m_chip->migration_devices.clear();
      m_migration_reference_device = name;
      set_device_with_removal(name);
    } else {
      const QModelIndex back = m_previous_index;
      if (back.isValid())
        m_device_list->selectRow(back.row());
      else
        m_device_list->clearSelection();
      result = false;
    }
  }
  update_migration_text();
  // Tells apply to remove pins on unusable pads before it writes. The early returns above, where
  // no list was compared, do not ask for it.
  m_pad_check_requested = true;
  return result;
}

bool DSET_DEVICE::has_same_pin_out(const std::string& old_name, const std::string& new_name) {
  need_chip(__LINE__);
  // An automatic or unknown device has no pins to compare, so the answer is false and the caller
  // asks about the locations.
  if (is_auto_device_choice(old_name) || is_auto_device_choice(new_name) || !is_part(old_name) || !is_part(new_name)) return false;
  if (m_chip->migration_devices.empty()) {
    DEV_PART_MANAGER part_mgr;
    const DEV_PART_ENUM a = part_mgr.get_part_enum_by_string(old_name.c_str());
    const DEV_PART_ENUM b = part_mgr.get_part_enum_by_string(new_name.c_str());
    // Speed is not compared, so two parts that differ only in speed grade count as the same
    // pin-out.
    return part_mgr.get_device_of(a) == part_mgr.get_device_of(b) && part_mgr.get_pkg_of(a) == part_mgr.get_pkg_of(b) &&
           part_mgr.get_pin_count_of(a) == part_mgr.get_pin_count_of(b);
  }
  // With a migration list the pins are already meant to suit its members, so being in the list is
  // enough and no package is compared.
  return std::find(m_chip->migration_devices.begin(), m_chip->migration_devices.end(), new_name) !=
         m_chip->migration_devices.end();
}

// Picks the radio button that fits the target device once the table has been filled: specific if
// the device has a row, otherwise automatic, other, or the first row in its place.
void DSET_DEVICE::sync_device_choice() {
  need_chip(__LINE__);
  const std::string current = m_chip->get_device_name();
  QModelIndex row = find_device_row(current);
  const int rows = m_device_model.rowCount();
  auto retire_other = [this]() {
    if (!m_other_choice_enabled) return;
    m_do_other_radio->setEnabled(false);
    m_other_choice_enabled = false;
  };
  auto check_only = [](QRadioButton* on) { on->setChecked(true); };
  if (row.isValid()) {
    check_only(m_specific_radio);
    m_device_choice = 1;
    retire_other();
  } else {
    if (rows > 0) row = m_device_model.index(0, 0);
    DEV_PART_MANAGER part_mgr;
    if (is_auto_device_choice(current)) {
      m_auto_radio->setChecked(true);
      auto_radio_click();
      retire_other();
    } else if (!part_mgr.exists_part_enum_by_string(current.c_str()) ||
               (rows > 0 && !part_mgr.test_part_trait_of(part_mgr.get_part_enum_by_string(current.c_str()), 7) &&
                part_mgr.get_family_of(part_mgr.get_part_enum_by_string(current.c_str())) != m_family_enum)) {
      // An unknown part, or a part of another family that is no "other"
      // device: the first row takes its place, and the user is told.  (A
      // family without rows takes the automatic device below.)
      std::unique_ptr<MSG_O> msg(dset_msg_unrecognized_device_name(current.c_str()));
      msg->prompt();
      check_only(m_specific_radio);
      m_changed = true;
    } else if (part_mgr.test_part_trait_of(part_mgr.get_part_enum_by_string(current.c_str()), 7)) {
      const DEV_PART_ENUM part = part_mgr.get_part_enum_by_string(current.c_str());
      if (part == DEV_PART_INVALID || part == DEV_PART_GENERIC)
        MSG_INTERNAL_ERROR::report("(part_enum > DEV_PART_INVALID) && (part_enum != DEV_PART_GENERIC)", DSET_MODULE,
                                   kDeviceChoiceSource, __LINE__);
      if (m_other_choice_enabled) {
        m_other_choice_enabled = false;
        m_do_other_radio->setText(QString::fromStdString("Other: " + current));
        m_do_other_radio->setChecked(true);
        m_do_other_radio->setEnabled(true);
        // Quiet, because the device is already the target and no location question is due.
        select_other_device(true);
      }
    } else {
      retire_other();
      // A table emptied by the typed name filter is no reason to change the device, so this is
      // limited to an empty filter. The user is told, the automatic device is chosen and the table
      // is filled again.
      if (rows == 0 && m_auto_radio->isEnabled() && m_name_filter.empty()) {
        std::unique_ptr<MSG_O> msg(dset_msg_filter_gives_no_devices());
        msg->prompt();
        m_auto_radio->setChecked(true);
        auto_radio_click();
        fill_device_table(false, false);
        // The row and the row count were taken before the table was filled again, so the code
        // below must not use them.
        return;
      } else {
        check_only(m_specific_radio);
        m_device_choice = 1;
      }
    }
  }
  if (m_specific_radio->isChecked()) {
    if (row.isValid())
      m_device_list->selectRow(row.row());
    else if (m_device_list->selectionModel() != nullptr)
      m_device_list->clearSelection();
  }
  m_specific_radio->setEnabled(m_device_model.rowCount() > 0);
  // The specific button cannot stay checked without rows, unless the name filter is what emptied
  // the table.
  if (m_specific_radio->isChecked() && m_device_model.rowCount() == 0 && m_name_filter.empty())
    m_auto_radio->setChecked(true);
  // If the target device has no row, the previous index is invalid and differs from the current
  // row, so even this unforced call takes over the row's device. If the target is the current row,
  // nothing happens.
  if (m_specific_radio->isChecked() && m_device_model.rowCount() > 0) select_current_device(false);
}

void DSET_DEVICE::select_current_device(bool force) {
  need_chip(__LINE__);
  // The target's own row is passed as the previous one, so without force the call acts only when
  // the current row and the target differ.
  on_device_row_changed(get_current_row_index(), find_device_row(m_chip->get_device_name()), force);
}

void DSET_DEVICE::update_options_button() {
  need_chip(__LINE__);
  const QModelIndex row = get_current_row_index();
  // Only a table device that is not installed blocks the options. The automatic and the other
  // device leave the button enabled whatever the current row says.
  const bool blocked = !is_auto_device_choice(m_chip->get_device_name()) && !m_do_other_radio->isChecked() && row.isValid() &&
                       row.data().toString().contains(kNotInstalled);
  m_options_button->setEnabled(!blocked);
}
