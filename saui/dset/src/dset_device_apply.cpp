// Applying the Device page: the family and part, the list filters, the
// option record, the migration devices, the pin locations, the capacitive
// loading and the board trace, all under one write lock.
#include <strings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "assign_store_ui.h"
#include "core_msg.h"
#include "devdb_mgr.h"
#include "devdb_str.h"
#include "dset_device.h"
#include "dset_msgs.h"
#include "gui_config.h"
#include "gui_forms.h"

namespace {

const char* const kDeviceApplySource = "dset_device";

// Case is ignored, so "auto" and "AUTO" both count as the automatic device.
bool is_auto_device_apply(const std::string& text) { return strcasecmp(text.c_str(), "AUTO") == 0; }

using R = DSET_DEVICE_PIN_OPTIONS;

// One field of the record with its variable, for the write tables.
struct FIELD {
  // The kind says which one of the three accessors below is set; the macros leave the other two
  // null, so a reader has to test the kind before using one.
  enum KIND { BOOL, STRING, ENUM_TEXT } kind;
  int variable;
  // A function rather than a member pointer: the lambda in DSET_B returns bool, so the record's
  // field only has to convert to bool.
  bool (*get_bool)(const R&);
  std::string R::*text;
  ACF_ENUM_VALUE_ENUM R::*enum_value;
};
// The number is pasted into both the variable and the field name, so the two cannot drift apart:
// DSET_B(1071) pairs variable 1071 with acf_1071.
#define DSET_B(n) {FIELD::BOOL, n, [](const R& r) -> bool { return r.acf_##n; }, nullptr, nullptr}
#define DSET_S(n) {FIELD::STRING, n, nullptr, &R::acf_##n, nullptr}
#define DSET_E(n) {FIELD::ENUM_TEXT, n, nullptr, nullptr, &R::acf_##n}

// 7.1 and 7.2 of the option block, in write order.
const FIELD kBlockHead[] = {
    DSET_B(1071), DSET_B(1070), DSET_B(594),  DSET_B(600),  DSET_B(601),  DSET_B(603),  DSET_B(1077),
    DSET_B(514),  DSET_B(570),  DSET_B(571),  DSET_S(1038), DSET_S(1039), DSET_S(1040), DSET_S(1041),
    DSET_S(1036), DSET_B(572),  DSET_B(926),  DSET_B(927),  DSET_B(942),  DSET_B(1080), DSET_B(618),
    DSET_B(619),  DSET_B(620),  DSET_B(621),  DSET_S(1037), DSET_E(587),  DSET_E(590),  DSET_E(591),
    DSET_E(592),  DSET_E(593),  DSET_E(588),  DSET_E(585),  DSET_E(586),  DSET_E(582),  DSET_E(584),
    DSET_E(589),  DSET_E(581),  DSET_B(1045), DSET_S(1048), DSET_S(1050), DSET_S(1051), DSET_S(1052),
    DSET_S(1054), DSET_S(1047),
};
// This and the next tables stand apart from the head because write_option_block puts
// family-dependent writes between them; joining them would change the write order.
const FIELD kBlockStrings4[] = {DSET_S(1055), DSET_S(1057), DSET_S(1058), DSET_S(1056)};
const FIELD kBlockBools5[] = {
    DSET_B(1060), DSET_B(1061), DSET_B(1029), DSET_B(1033), DSET_B(1034), DSET_B(1035), DSET_B(1225), DSET_B(1059),
    DSET_B(1043), DSET_B(1042), DSET_B(1062), DSET_B(1063), DSET_B(1064), DSET_B(1044), DSET_B(596),  DSET_B(597),
};
const FIELD kBlockFiles8[] = {
    DSET_B(1227), DSET_B(1228), DSET_B(1229), DSET_B(1230), DSET_B(1231), DSET_B(1232), DSET_B(1233),
    DSET_B(1234), DSET_B(1235), DSET_B(1236), DSET_B(1237), DSET_B(1028), DSET_B(893),
};
const FIELD kBlockStrings10[] = {
    DSET_S(558), DSET_S(559), DSET_S(560),  DSET_S(561),  DSET_S(562),  DSET_S(563),  DSET_S(569),
    DSET_S(564), DSET_S(567), DSET_S(568), DSET_S(1030), DSET_S(1031), DSET_S(1032),
};
#undef DSET_B
#undef DSET_S
#undef DSET_E

// The allowed values are asked for with DEV_FAMILY_NONE, not with the page's family, so a match
// here does not by itself show that the current family takes the value.
bool has_enum_value(int variable, ACF_ENUM_VALUE_ENUM value) {
  const std::vector<ACF_ENUM_VALUE_ENUM> values = acf_get_variable_enum_value_types(variable, false, DEV_FAMILY_NONE);
  return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

// ---------------------------------------------------------------------------
// Writing with the changed list.

std::string DSET_DEVICE::global_text(int variable) {
  // The query carries only the variable, no section and no argument, so the changed list is judged
  // by the plain global value alone.
  ACF_MGR_INPUT_PARAMETERS q;
  q.set_variable_type(variable);
  return ACF_MANAGER::get_acf_manager()->get_global_assignment(q);
}

// Call this after the write, with the text read before it. Nothing is recorded without a list or
// when the text came out the same, and a variable enters the list once. It stays there even if a
// later write brings the old text back.
void DSET_DEVICE::note_change(int variable, const std::string& before) {
  if (m_changed_variables == nullptr || global_text(variable) == before) return;
  if (std::find(m_changed_variables->begin(), m_changed_variables->end(), variable) == m_changed_variables->end())
    m_changed_variables->push_back(variable);
}

// The old text has to be read before the write, or note_change would compare the new value with
// itself. Without a changed list the read is skipped, since note_change would ignore it.
void DSET_DEVICE::write_text(int variable, const std::string& value) {
  const std::string before = m_changed_variables != nullptr ? global_text(variable) : std::string();
  setdq_set_acf_value(variable, value, ACF_MANAGER::get_acf_manager());
  note_change(variable, before);
}

// Stores the user text of the enum value, whereas write_enum hands the enum value itself to the
// setter. Which one a variable gets is decided in write_option_block.
void DSET_DEVICE::write_enum_text(int variable, ACF_ENUM_VALUE_ENUM value) {
  write_text(variable, acf_enum_type_to_user_string(value));
}

void DSET_DEVICE::write_enum(int variable, ACF_ENUM_VALUE_ENUM value) {
  const std::string before = m_changed_variables != nullptr ? global_text(variable) : std::string();
  setdq_set_acf_enum_value(variable, value, ACF_MANAGER::get_acf_manager());
  note_change(variable, before);
}

void DSET_DEVICE::write_int(int variable, int value) {
  const std::string before = m_changed_variables != nullptr ? global_text(variable) : std::string();
  setdq_set_acf_value(variable, value, ACF_MANAGER::get_acf_manager());
  note_change(variable, before);
}

// The comparison still looks at the global text only: removing assignments that leave that text as
// it was does not put the variable in the changed list.
void DSET_DEVICE::remove_all(int variable) {
  const std::string before = m_changed_variables != nullptr ? global_text(variable) : std::string();
  ACF_MANAGER::get_acf_manager()->remove_all_assignments_of_type(variable);
  note_change(variable, before);
}

// A negative value means "not set" and removes the global assignment, while 0 is a real value and
// is written. write_option_block passes -1 to drop a variable the family does not have. Without an
// open project and a held write lock the call does nothing.
void DSET_DEVICE::set_int_or_remove(int variable, int value, ACF_MANAGER* acf_mgr) {
  if (!acf_mgr->is_project_open() || !acf_mgr->is_write_locked()) return;
  const std::string before = m_changed_variables != nullptr ? global_text(variable) : std::string();
  ACF_MGR_INPUT_PARAMETERS p;
  p.set_variable_type(variable);
  if (value < 0) {
    acf_mgr->remove_global_assignment(p);
  } else {
    p.set_value_int(value);
    acf_mgr->set_global_int_assignment(p);
  }
  note_change(variable, before);
}

// Writes one global assignment qualified by an argument type and, if given, a section; an empty
// text removes it instead. It does not go through note_change, so the changed list does not learn
// of it.
void DSET_DEVICE::set_with_argument(int variable, const std::string& text, int argument_type,
                                    const std::string& section) {
  ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
  if (acf_mgr == nullptr || !acf_mgr->is_project_open() || !acf_mgr->is_write_locked()) return;
  ACF_MGR_INPUT_PARAMETERS p;
  p.set_variable_type(variable);
  p.set_value_string(text);
  p.set_is_ignored(false);
  if (!section.empty()) p.set_section_identifier(section);
  // Only the argument's type matters here, its value stays empty. It keeps two texts of one
  // variable apart: acf_1501_arg4 and acf_1501_arg5 both go to 1501, with types 4 and 5.
  p.add_argument(argument_type, std::string());
  if (text.empty())
    acf_mgr->remove_global_assignment(p);
  else
    acf_mgr->set_global_assignment(p);
}

// ---------------------------------------------------------------------------
// Rules.

bool DSET_DEVICE::core_voltage_not_0_9v() {
  // The rule concerns family 51 only; for other families the answer is true at once, and apply and
  // write_option_block take their normal path.
  if (m_family_enum != 51) return true;
  std::string voltage = m_pin_options.acf_230;
  // After a device change the record's voltage still describes the former device, so it is
  // replaced by the first slow corner voltage of the current one. If no real part or no pair is
  // found the text stays empty, which is not "0.9V", and the result is true.
  if (m_device_changed) {
    voltage.clear();
    const DEV_DEVICE* device = DMGR_UTILITY::get_current_device();
    const DEV_PART_ENUM part = device != nullptr ? device->get_basic_info()->get_part_enum() : DEV_PART_INVALID;
    // A null device gives DEV_PART_INVALID above, so this test also guards the use of the device
    // pointer below.
    if (part != DEV_PART_INVALID && part != DEV_PART_GENERIC) {
      const auto pairs = DEV_OPERATING_CONDITIONS(device->get_device_enum()).get_slow_corner_voltage_temperature_pairs();
      if (!pairs.empty()) voltage = pairs.front().first;
    }
  }
  return strcasecmp(voltage.c_str(), "0.9V") != 0;
}

// Both texts are cleared first and stay empty for an unknown name and for the invalid and generic
// parts; apply then writes the empty texts to 232 and 233.
void DSET_DEVICE::min_max_temperature(const std::string& part, std::string* min_text, std::string* max_text) {
  min_text->clear();
  max_text->clear();
  DEV_PART_MANAGER part_mgr;
  if (!part_mgr.exists_part_enum_by_string(part.c_str())) return;
  const DEV_PART_ENUM p = part_mgr.get_part_enum_by_string(part.c_str());
  if (p == DEV_PART_INVALID || p == DEV_PART_GENERIC) return;
  const DEV_OPERATING_CONDITIONS conditions(part_mgr.get_device_of(p));
  *min_text = std::to_string(conditions.get_default_min_temp());
  *max_text = std::to_string(conditions.get_default_max_temp());
}

// Refreshes the range of 627 from the part, then brings the value into the
// bounds the part gave (-1: no bound).
void DSET_DEVICE::clamp_acf_627() {
  need_chip(__LINE__);
  R& r = m_pin_options;
  const std::string part = m_chip->get_device_name();
  // With an automatic device or a family without the new database support, the range already in
  // the record is used as it stands.
  if (!is_auto_device_apply(part) && DEV_FAMILY_MANAGER().has_new_ddb_support(m_family_enum)) {
    if (DEV_DEVICE* device = dset_create_device_for_part(part)) {
      const DEV_BASIC_INFO* info = device->get_basic_info();
      if (info == nullptr) MSG_INTERNAL_ERROR::report("basic_info != NULL", DSET_MODULE, kDeviceApplySource, __LINE__);
      // Each bound is replaced only if the part supplies it, so a missing entry leaves the earlier
      // bound in force. A missing default falls back to the minimum.
      if (info->is_valid_int_enum(43)) r.acf_627_min = info->get_int_data(43);
      if (info->is_valid_int_enum(44)) r.acf_627_max = info->get_int_data(44);
      r.acf_627_default = info->is_valid_int_enum(45) ? info->get_int_data(45) : r.acf_627_min;
    }
  }
  // A negative value means none was chosen and takes the default, which is not checked against the
  // bounds. With a range of 10 to 80, a value of 5 becomes 10, 95 becomes 80 and 40 stays.
  if (r.acf_627 < 0)
    r.acf_627 = r.acf_627_default;
  else if (r.acf_627_min >= 0 && r.acf_627 < r.acf_627_min)
    r.acf_627 = r.acf_627_min;
  else if (r.acf_627_max >= 0 && r.acf_627 > r.acf_627_max)
    r.acf_627 = r.acf_627_max;
}

// ---------------------------------------------------------------------------
// Apply.

bool DSET_DEVICE::apply() {
  // Worked out once, from the record or the current device, and passed on to write_option_block,
  // so that the option block and the handling of 627 below follow the same answer.
  const bool voltage_ok = core_voltage_not_0_9v();
  // The specific choice with an empty table offers no device to write, so the pending change is
  // dropped and apply ends without touching the project.
  if (m_specific_radio->isChecked() && m_device_model.rowCount() == 0) m_changed = false;
  // False is returned both here and when the lock cannot be had; true means the settings were
  // written.
  if (!m_changed) return false;
  AFCQ_WAIT_CURSOR wait;
  ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
  if (acf_mgr == nullptr) MSG_INTERNAL_ERROR::report("acf_mgr != NULL", DSET_MODULE, kDeviceApplySource, __LINE__);
  need_chip(__LINE__);
  // The flag is set by check_migration_devices when it has examined a migration list. The pins
  // have to go before store_location_assignments runs further down.
  if (m_pad_check_requested) remove_pins_on_unusable_pads();
  bool result = false;
  // Remembers whether the lock was taken here. A lock the caller already held is left in place at
  // the end, and only our own is released.
  bool took = false;
  if (!acf_mgr->is_write_locked()) took = acf_mgr->write_lock(false);
  // Asked again, because write_lock may not have succeeded.
  if (!acf_mgr->is_write_locked()) {
    // Nothing is written; the page stays changed for a later try.
    std::unique_ptr<MSG_W> msg(dset_msg_settings_not_saved());
    MSG_POST::post(msg.get());
  } else {
    const std::string part = m_chip->get_device_name();
    // The temperature limits depend on the part, so they are rewritten only after a device change.
    // The family test on 232 decides for 233 as well.
    if (m_device_changed && acf_variable_includes_family(232, m_family_enum)) {
      std::string min_text, max_text;
      min_max_temperature(part, &min_text, &max_text);
      write_text(232, min_text);
      write_text(233, max_text);
    }
    write_text(553, part);
    write_text(305, dstr_get_family_user_string(m_family_enum));
    remove_all(230);
    // "Any" means no restriction and is stored as an empty text, in whatever case it is spelled.
    auto filter = [](const std::string& text) { return strcasecmp(text.c_str(), "Any") == 0 ? std::string() : text; };
    write_text(277, filter(m_chip->get_stored_filter(0)));
    write_text(278, filter(m_chip->get_stored_filter(1)));
    // A disabled speed filter does not act on the list, so an empty text is stored in place of its
    // remembered value.
    write_text(279, m_speed_filter_cbox->isEnabled() ? filter(m_chip->get_stored_filter(2)) : std::string());

    // The large option block is written only if the options were edited; the rest of the page is
    // written on each apply that gets this far.
    if (m_pin_options.options_changed) {
      m_pin_options.options_changed = false;
      write_option_block(acf_mgr, voltage_ok);
    }

    R& r = m_pin_options;
    if (voltage_ok) {
      // A 627 that was unassigned in the project stays so unless the field is enabled and the user
      // set it. One that was assigned is brought into the part's range and written back. With an
      // automatic device it is left as it is.
      if (!is_auto_device_apply(part) && (!r.acf_627_unassigned || (r.acf_627_enabled && r.acf_627_user_set))) {
        clamp_acf_627();
        write_int(627, r.acf_627);
      }
    } else {
      remove_all(627);
    }
    write_bool(554, m_chip->twinmatch_pinout);
    if (m_chip->modified) m_chip->store_location_assignments();
    // Both variables are cleared before the list is written, so that an automatic device ends up
    // without migration devices.
    remove_all(556);
    remove_all(555);
    if (!is_auto_device_apply(part)) {
      std::string devices;
      // Joins the names with commas and no spaces: two devices A and B give "A,B", and an empty
      // list gives an empty text.
      for (const std::string& d : m_chip->migration_devices) devices += (devices.empty() ? "" : ",") + d;
      write_text(556, devices);
    }
    write_cap_loading(part);
    write_board_trace();
    result = true;
    if (took) acf_mgr->write_unlock(true);
    m_changed = false;
  }
  // A preference of the user and not of the project, so it is saved even when the lock failed. The
  // early return for an unchanged page skips it.
  m_registry->set_value(CFGQ_SHOW_ADVANCED_DEVICES, m_show_advanced_devices->isChecked());
  return result;
}

void DSET_DEVICE::write_option_block(ACF_MANAGER* acf_mgr, bool voltage_ok) {
  R& r = m_pin_options;
  // The kind of each entry picks the accessor and the writer; the entries are written strictly in
  // table order.
  auto write_fields = [this, &r](const FIELD* begin, const FIELD* end) {
    for (const FIELD* f = begin; f != end; ++f) {
      if (f->kind == FIELD::BOOL)
        write_bool(f->variable, f->get_bool(r));
      else if (f->kind == FIELD::STRING)
        write_text(f->variable, r.*f->text);
      else
        write_enum_text(f->variable, r.*f->enum_value);
    }
  };
  write_fields(std::begin(kBlockHead), std::end(kBlockHead));
  const DEV_FAMILY_ENUM base = DEV_FAMILY_MANAGER().get_base_family_enum(m_family_enum);
  // Has to follow the head table, whose last entry has just written 1047; placed before it, the
  // removal would be undone.
  if ((base == 50 || base == 51) && r.acf_582 == 132) remove_all(1047);
  // 1046 applies only to base families 14 and 44, and there not with acf_584 at 132, 137 or 140.
  // In the other cases it is removed, so that a value from an earlier choice does not linger.
  if ((base == 14 || base == 44) && r.acf_584 != 132 && r.acf_584 != 137 && r.acf_584 != 140)
    write_text(1046, r.acf_1046);
  else
    remove_all(1046);
  write_text(1053, r.acf_1053);
  // 576 wins where a family has both variables; a family with neither gets no write.
  if (acf_variable_includes_family(576, m_family_enum))
    write_text(576, r.acf_576);
  else if (acf_variable_includes_family(575, m_family_enum))
    write_text(575, r.acf_575);
  write_fields(std::begin(kBlockStrings4), std::end(kBlockStrings4));
  write_fields(std::begin(kBlockBools5), std::end(kBlockBools5));
  if (voltage_ok) {
    // One field, acf_925, serves two variables. The family decides which of them carries it, and
    // the other is removed so that the project does not hold both after a family change.
    const bool has_925 = acf_variable_includes_family(925, m_family_enum);
    write_bool(has_925 ? 925 : 626, r.acf_925);
    remove_all(has_925 ? 626 : 925);
    for (int variable : {899, 628}) {
      if (acf_variable_includes_family(variable, m_family_enum))
        write_bool(variable, variable == 899 ? static_cast<bool>(r.acf_899) : static_cast<bool>(r.acf_628));
      else
        remove_all(variable);
    }
  } else {
    for (int variable : {925, 626, 899}) remove_all(variable);
  }
  if (acf_variable_includes_family(930, m_family_enum))
    write_bool(930, r.acf_930);
  else
    remove_all(930);
  write_fields(std::begin(kBlockFiles8), std::end(kBlockFiles8));
  // The text stays in the record while its option is off, but the project gets an empty one.
  write_text(892, r.acf_892_enabled ? r.acf_892 : std::string());
  write_text(1065, r.acf_1065);
  write_enum_text(1066, r.acf_1066);
  write_unused_pins();
  write_fields(std::begin(kBlockStrings10), std::end(kBlockStrings10));
  write_dual_purpose_pins();
  write_text(1239, acf_variable_includes_family(1239, m_family_enum) ? r.acf_1239 : std::string());
  write_text(1072, acf_variable_includes_family(1072, m_family_enum) ? r.acf_1072 : std::string());
  write_enum(580, r.acf_580);
  write_bool(631, r.acf_631);
  write_bool(632, r.acf_632);
  write_bool(779, r.acf_779);
  write_bool(780, r.acf_780);
  if (acf_variable_includes_family(1500, m_family_enum))
    write_enum_text(1500, r.acf_1500);
  else
    set_int_or_remove(1500, -1, acf_mgr);
  const struct {
    int variable;
    int argument;
    std::string R::*field;
  } voltages[] = {{1501, 4, &R::acf_1501_arg4}, {1501, 5, &R::acf_1501_arg5},
                  {1502, 4, &R::acf_1502_arg4}, {1502, 5, &R::acf_1502_arg5}};
  // Two variables with two arguments each give four separate assignments, and an empty field
  // removes its own.
  for (const auto& v : voltages) {
    if (acf_variable_includes_family(v.variable, m_family_enum))
      set_with_argument(v.variable, r.*v.field, v.argument);
    else
      set_int_or_remove(v.variable, -1, acf_mgr);
  }
  // 909 matters only for certain choices of 581, 582 and 584. For instance acf_581 at 135 keeps
  // it, while 135 in acf_582 alone does not.
  const bool uses_909 = (r.acf_582 == 138 || r.acf_584 == 138) || r.acf_581 == 138 || r.acf_581 == 135 ||
                        r.acf_581 == 131;
  if (acf_variable_includes_family(909, m_family_enum) && uses_909)
    write_enum_text(909, r.acf_909);
  else
    remove_all(909);
  if (acf_variable_includes_family(595, m_family_enum))
    write_enum(595, r.acf_595);
  else
    set_int_or_remove(595, -1, acf_mgr);
  // Negative values in these four fields stand for "not set" and remove the assignment.
  set_int_or_remove(781, r.acf_781, acf_mgr);
  set_int_or_remove(782, r.acf_782, acf_mgr);
  set_int_or_remove(783, r.acf_783, acf_mgr);
  set_int_or_remove(784, r.acf_784, acf_mgr);
}

void DSET_DEVICE::write_unused_pins() {
  const R& r = m_pin_options;
  // The family decides which of 602, 1069 and 866 holds the setting. At most one of them is left
  // with a text; the other two are emptied.
  const int variable = acf_get_reserve_all_unused_pins_variable_enum(m_family_enum);
  ACF_ENUM_VALUE_ENUM value = 0;
  bool valid = false;
  if (variable == 1069 || variable == 866) {
    value = variable == 1069 ? r.acf_1069 : r.acf_866;
    valid = has_enum_value(variable, value);
  } else if (variable == 602) {
    value = r.acf_602;
    // With trait 93 the value is taken without a check. Otherwise it must be among the variable's
    // values and be neither 147 nor 148.
    valid = DEV_FAMILY_MANAGER().test_trait_of(m_family_enum, 93) ||
            (has_enum_value(602, value) && value != 147 && value != 148);
  }
  // Also reached when the family names none of the three variables, as valid is then still false.
  if (!valid) {
    for (int v : {602, 1069, 866}) write_text(v, std::string());
    return;
  }
  const std::string text = acf_enum_type_to_user_string(value);
  if (text.empty()) MSG_INTERNAL_ERROR::report("!enum_string.empty()", DSET_MODULE, kDeviceApplySource, __LINE__);
  write_text(variable, text);
  for (int v : {602, 866, 1069})
    if (v != variable) write_text(v, std::string());
}

void DSET_DEVICE::write_dual_purpose_pins() {
  for (const DSET_DP_STRUCT& pin : m_pin_options.dual_purpose_pins) {
    // Pins not marked for writing back, or not applicable, keep whatever the project holds for
    // them.
    if (!pin.write_back || !pin.applicable) continue;
    if (pin.value.empty()) {
      write_text(pin.variable, std::string());
      continue;
    }
    const ACF_ENUM_VALUE_ENUM v = acf_variable_ui_string_to_enum(pin.variable, pin.value.c_str(), true);
    const ACF_ENUM_VALUE_ENUM d = acf_variable_ui_string_to_enum(pin.variable, pin.default_value.c_str(), true);
    const ACF_ENUM_VALUE_ENUM f = acf_variable_ui_string_to_enum(pin.variable, pin.family_default_value.c_str(), true);
    // If the device's default differs from the family's and the user chose the family's, the
    // device default is written first and the chosen value over it. With defaults 2 and 1 for
    // device and family, a choice of 1 writes 2, then 1; a choice of 3 writes just 3. The last
    // write is the one that stays.
    if (d != f && v == f) write_enum_text(pin.variable, d);
    write_enum_text(pin.variable, v);
  }
}

void DSET_DEVICE::write_cap_loading(const std::string& part) {
  ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
  std::vector<std::string> sections;
  // The old loads are removed for each section before anything is written, so a load the user
  // emptied, or one of a former family, does not survive.
  acf_mgr->get_list_of_section_identifiers(13, &sections, "");
  for (const std::string& section : sections) {
    ACF_MGR_INPUT_PARAMETERS p;
    p.set_variable_type(688);
    p.set_section_identifier(section);
    acf_mgr->remove_global_assignment(p);
  }
  // Placed after the removal on purpose: a family without 688 or an automatic device must still
  // lose the old loads.
  if (!acf_variable_includes_family(688, m_family_enum) || is_auto_device_apply(part)) return;
  for (const DSET_LOAD_STRUCT& load : m_pin_options.cap_loading)
    if (!load.value.empty())
      setdq_set_acf_value(688, std::atoi(load.value.c_str()), acf_mgr, "", load.io_standard);
}

void DSET_DEVICE::write_board_trace() {
  ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
  // Removes what was loaded from the project, not what the page shows now, so rows that have since
  // left the table are cleared as well. It runs before the trait test, so a family without trait
  // 104 loses them too.
  for (const DSET_BOARD_INFO& row : m_pin_options.board_trace_loaded) {
    for (const DSET_BOARD_PARAM& param : row.params) {
      ACF_MGR_INPUT_PARAMETERS p;
      p.set_variable_type(param.variable);
      p.set_section_identifier(row.io_standard);
      acf_mgr->remove_global_assignment(p);
    }
  }
  if (!DEV_FAMILY_MANAGER().test_trait_of(m_family_enum, 104)) return;
  for (const DSET_BOARD_INFO& row : m_pin_options.board_trace) {
    for (const DSET_BOARD_PARAM& param : row.params) {
      const int model = param.model_enum;
      if (model >= 20 && model <= 23) {
        // Models 20 to 23 share variables that are told apart by an argument: 20 and 22 use type
        // 4, 21 and 23 use type 5. An empty value is removed inside set_with_argument.
        set_with_argument(param.variable, param.value, model == 20 || model == 22 ? 4 : 5, row.io_standard);
      } else if (!param.value.empty()) {
        setdq_set_acf_value(param.variable, param.value, acf_mgr, "", row.io_standard);
      } else {
        ACF_MGR_INPUT_PARAMETERS p;
        p.set_variable_type(param.variable);
        p.set_section_identifier(row.io_standard);
        acf_mgr->remove_global_assignment(p);
      }
    }
  }
}
