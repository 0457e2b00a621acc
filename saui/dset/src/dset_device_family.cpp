// The Device page's family combo: which families it offers, the default
// family for one without device data, and a family change.
#include <strings.h>

#include <QComboBox>
#include <QRadioButton>

#include <memory>

#include "core_ini.h"
#include "core_msg.h"
#include "devdb_str.h"
#include "dset_device.h"
#include "dset_msgs.h"
#include "gui_config.h"

namespace {
// Fills the family combo, keeps m_family_name and m_family_enum in step with the item shown, and
// carries a family change through to the device, the filters and the table. The combo is the
// source: its text gives the name and its item data the enum. A family without trait 9 gives way
// to the default assignment after a prompt. A family change first asks its questions, then sets a
// device in m_chip, resets the filters and refills combos before the table, since the table reads
// the combos.
const char* const kDeviceFamilySource = "dset_device";

// The caller passes its own line so that the report points to the place that needed the store.
ACF_MANAGER* need_store_device_family(int line) {
  ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
  if (acf_mgr == nullptr) MSG_INTERNAL_ERROR::report("acf_mgr != NULL", DSET_MODULE, kDeviceFamilySource, line);
  return acf_mgr;
}

// Item text can differ from the plain family name: a family "F" with suffix "S" shows as "F S".
// Code that holds just the plain name has to look the item up by its enum data.
QString family_item_text(DEV_FAMILY_ENUM family) {
  std::string text = dstr_get_family_user_string(family);
  const std::string suffix = DEV_FAMILY_MANAGER().get_unified_suffix_of(family);
  if (!suffix.empty()) text += " " + suffix;
  return QString::fromStdString(text);
}
}  // namespace

// Trait 60 decides, except that family 30 stops being read-only while its ini setting is on.
bool DSET_DEVICE::is_family_read_only(DEV_FAMILY_ENUM family) const {
  if (family == 30 && cfg_is_on("enable_settings_devices_dialog_for_sellanii", false)) return false;
  return DEV_FAMILY_MANAGER().test_trait_of(family, 60);
}

// An index of -1, or an item without integer data, gives an invalid conversion and so 0, which
// callers treat as no family.
int DSET_DEVICE::get_combo_family(int index) const {
  bool ok = false;
  const int family = m_family_cbox->itemData(index, Qt::UserRole).toInt(&ok);
  return ok ? family : 0;
}

bool DSET_DEVICE::family_supports_migration() const { return DEV_FAMILY_MANAGER().test_trait_of(m_family_enum, 38); }

// Goes through the enum rather than the combo text, so a unified suffix is left out and the result
// can be turned back into a family by name, as dset_filter_parts does.
std::string DSET_DEVICE::current_family_db_name() const {
  const int family = get_combo_family(m_family_cbox->currentIndex());
  return family != 0 ? dstr_get_family_user_string(static_cast<DEV_FAMILY_ENUM>(family)) : std::string();
}

// The default is the family's name, which the item of a family with a
// unified suffix reads with the suffix after it.
void DSET_DEVICE::select_default_family(const char* default_text) {
  int index = -1;
  if (default_text != nullptr && *default_text != '\0') {
    // The text lookup settles plain items. An item with a suffix fails it and is then found by the
    // enum kept as its data.
    index = m_family_cbox->findText(QString::fromUtf8(default_text), Qt::MatchExactly);
    DEV_FAMILY_MANAGER family_mgr;
    if (index < 0 && family_mgr.exists_family_enum_by_string(default_text))
      index = m_family_cbox->findData(static_cast<int>(family_mgr.get_family_enum_by_string(default_text)));
  }
  // A null, empty or unknown default ends on the first item.
  m_family_cbox->setCurrentIndex(index >= 0 ? index : 0);
}

// Returns false when no family can be offered, leaving the name and enum as they were. Otherwise
// the stored family is selected, or the default if the combo does not list it.
bool DSET_DEVICE::fill_family_combo() {
  need_chip(__LINE__);
  ACF_MANAGER* acf_mgr = need_store_device_family(__LINE__);
  m_family_cbox->clear();
  DEV_FAMILY_MANAGER family_mgr;
  const DEV_FAMILY_ENUM base = family_mgr.exists_family_enum_by_string(m_family_name.c_str()) &&
                                       family_mgr.test_trait_of(m_family_enum, 9)
                                   ? m_family_enum
                                   : 0;
  DEV_FAMILY_LIST families;
  family_mgr.filter_family_list(&families, base, {5}, true);
  const bool sellan = cfg_is_on("enable_settings_devices_dialog_for_sellanii", false);
  for (DEV_FAMILY_ENUM family : families) {
    // A family with trait 60 is normally left out. When the page's present family is itself
    // read-only, the last test is true for each candidate, so the whole filtered list is shown.
    const bool add = (family == 30 && sellan) || !family_mgr.test_trait_of(family, 60) ||
                     is_family_read_only(m_family_enum);
    if (add) m_family_cbox->addItem(family_item_text(family), static_cast<int>(family));
  }
  if (m_family_cbox->count() == 0) return false;
  int index = -1;
  if (m_family_enum != 0 && m_family_enum != DEV_FAMILY_NONE)
    index = m_family_cbox->findText(family_item_text(m_family_enum), Qt::MatchExactly);
  if (index >= 0) {
    m_family_cbox->setCurrentIndex(index);
  } else {
    const char* default_text = acf_mgr->get_assignment_default_value(305, nullptr, false, m_family_enum);
    // The prompt quotes the stored name, so it has to come before m_family_name is overwritten
    // below. Without an open project the default is taken silently.
    if (acf_mgr->is_project_open()) {
      std::unique_ptr<MSG_O> msg(
          dset_msg_unrecognized_family_name(m_family_name.c_str(), default_text != nullptr ? default_text : ""));
      msg->prompt();
    }
    select_default_family(default_text);
    // The family shown takes the place of the stored one: OK stores it.
    m_changed = true;
  }
  m_family_name = m_family_cbox->currentText().toStdString();
  m_family_enum = static_cast<DEV_FAMILY_ENUM>(get_combo_family(m_family_cbox->currentIndex()));
  // Sorting moves rows, but the combo keeps its current item, and the enum has already been read
  // from the unsorted position.
  m_family_cbox->model()->sort(0, Qt::AscendingOrder);
  // The columns depend on m_family_enum, so they are rebuilt after it is settled.
  setup_columns();
  return true;
}

// Does nothing for a family with trait 9. Otherwise it tells the user, selects the default and
// takes the name, enum and columns from the new selection.
void DSET_DEVICE::check_family_supported() {
  need_chip(__LINE__);
  ACF_MANAGER* acf_mgr = need_store_device_family(__LINE__);
  if (DEV_FAMILY_MANAGER().test_trait_of(m_family_enum, 9)) return;
  const char* default_text = acf_mgr->get_assignment_default_value(305, nullptr, false, m_family_enum);
  std::unique_ptr<MSG_O> msg(
      dset_msg_unrecognized_family_name(m_family_name.c_str(), default_text != nullptr ? default_text : ""));
  msg->prompt();
  select_default_family(default_text);
  m_changed = true;
  m_family_name = m_family_cbox->currentText().toStdString();
  m_family_enum = static_cast<DEV_FAMILY_ENUM>(get_combo_family(m_family_cbox->currentIndex()));
  setup_columns();
}

void DSET_DEVICE::family_select(int new_index) {
  ACF_MANAGER* acf_mgr = need_store_device_family(__LINE__);
  need_chip(__LINE__);
  const char* device_default = acf_mgr->get_assignment_default_value(553, nullptr, false, m_family_enum);
  std::string device = device_default != nullptr ? device_default : "AUTO";
  // m_family_name still holds the text of the previous item here, which is how the old row is
  // found. It works because the name is taken from the combo text, suffix included.
  const int old_index = m_family_cbox->findText(QString::fromStdString(m_family_name), Qt::MatchExactly);
  if (old_index == new_index) return;
  auto revert = [this, old_index]() {
    m_family_cbox->setCurrentIndex(old_index);
    m_family_name = m_family_cbox->currentText().toStdString();
    m_family_enum = static_cast<DEV_FAMILY_ENUM>(get_combo_family(old_index));
  };
  // The code goes on with 6 or 7 and puts the old family back on 2. Only 6 makes set_device
  // receive true. Starting at 7 means that with no question asked the change proceeds with false.
  int answer = 7;
  if (m_has_companion_revision) {
    std::unique_ptr<MSG_YN> msg(dset_msg_confirm_family_select_with_companion());
    answer = msg->prompt();
    if (answer != 6) {
      revert();
      return;
    }
    m_has_companion_revision = false;
  }
  if (m_chip->has_location_assignments()) {
    std::unique_ptr<MSG_YNC> msg(dset_msg_confirm_family_select());
    answer = msg->prompt();
  }
  const DEV_FAMILY_ENUM new_family = static_cast<DEV_FAMILY_ENUM>(get_combo_family(new_index));
  if (answer == 2) {
    revert();
    return;
  }
  if (answer != 6 && answer != 7)
    MSG_INTERNAL_ERROR::report("Unexpected result from MSG prompt.", DSET_MODULE, kDeviceFamilySource, __LINE__);
  // AUTO is kept unless the new family has an automatic default part. In that case the part's name
  // replaces AUTO, and the Auto choice is disabled.
  if (strcasecmp(device.c_str(), "AUTO") == 0) {
    m_auto_radio->setEnabled(true);
    const DEV_PART_ENUM auto_part = DEV_FAMILY_MANAGER().get_auto_default_part_of(new_family);
    if (auto_part != DEV_PART_INVALID) {
      device = dstr_get_part_user_string(auto_part);
      m_auto_radio->setEnabled(false);
      std::unique_ptr<MSG_I> msg(
          dset_msg_default_part_selected(device.c_str(), dstr_get_family_user_string(new_family).c_str()));
      if (msg) MSG_POST::post(msg.get());
    }
  }
  m_chip->set_device(device, answer == 6, true);
  // The new family and its device are for the next apply to write.
  m_changed = true;
  m_pin_options.acf_892_enabled = false;
  // Package, pin count and speed values belong to the family being left, so they return to "Any"
  // here, in the registry and in m_chip.
  m_package_filter = m_pin_count_filter = m_speed_grade_filter = "Any";
  set_registry_text(CFGQ_SHOW_AVAILABLE_DEVICE_PACKAGE, "Any");
  set_registry_text(CFGQ_SHOW_AVAILABLE_DEVICE_PIN_COUNT, "Any");
  set_registry_text(CFGQ_SHOW_AVAILABLE_DEVICE_SPEED_GRADE, "Any");
  m_category_text.clear();
  // 38 lets parts of any variant through dset_filter_parts.
  m_category_variant = 38;
  m_chip->set_stored_filters(m_package_filter, m_pin_count_filter, m_speed_grade_filter);
  check_family_supported();
  // Kind 2 matches none of the kept combos, so package, pin count and speed grade are all rebuilt.
  fill_filter_combos(2);
  if (!fill_device_table(true, true)) correct_family_and_refill();
}

// Runs when the table had to widen its filters. If the family passes the check, only the filter
// combos are refreshed.
void DSET_DEVICE::correct_family_and_refill() {
  const DEV_FAMILY_ENUM before = m_family_enum;
  check_family_supported();
  fill_filter_combos(2);
  // The table still lists the family that gave way (none of its parts).
  if (m_family_enum != before) fill_device_table(false, false);
}
