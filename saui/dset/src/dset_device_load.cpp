// Loading the Device page: the family defaults first, then the values
// assigned in the active revision over them.
#include <strings.h>

#include <QApplication>
#include <QRadioButton>

#include <memory>
#include <sstream>

#include "assign_store_ui.h"
#include "core_msg.h"
#include "devdb_str.h"
#include "dset_device.h"
#include "dset_msgs.h"
#include "dset_sheet.h"
#include "gui_forms.h"
#include "timing_model_in.h"
#include "timing_model_io.h"

namespace {

const char* const kDeviceLoadSource = "dset_device";

// A bool field of the record by variable number.
struct BOOL_FIELD {
  int variable;
  bool fallback;
  bool (*get)(const DSET_DEVICE_PIN_OPTIONS&);
  void (*set)(DSET_DEVICE_PIN_OPTIONS&, bool);
};
#define DSET_BOOL(n, fb)                                                      \
  {n, fb, [](const DSET_DEVICE_PIN_OPTIONS& r) -> bool { return r.acf_##n; }, \
   [](DSET_DEVICE_PIN_OPTIONS& r, bool v) { r.acf_##n = v; }}

// The bools read one by one, in reading order.
const BOOL_FIELD kBools[] = {
    DSET_BOOL(1071, false), DSET_BOOL(1070, false), DSET_BOOL(594, false),  DSET_BOOL(600, false),
    DSET_BOOL(601, false),  DSET_BOOL(603, false),  DSET_BOOL(1077, false), DSET_BOOL(514, false),
    DSET_BOOL(570, false),  DSET_BOOL(571, true),   DSET_BOOL(1045, true),  DSET_BOOL(572, false),
    DSET_BOOL(942, false),  DSET_BOOL(1080, false), DSET_BOOL(1060, true),  DSET_BOOL(1061, false),
    DSET_BOOL(1029, false), DSET_BOOL(1033, false), DSET_BOOL(1034, false), DSET_BOOL(1035, false),
    DSET_BOOL(1225, false), DSET_BOOL(1062, false), DSET_BOOL(1063, false), DSET_BOOL(1064, false),
    DSET_BOOL(1059, false), DSET_BOOL(1043, false), DSET_BOOL(1042, false), DSET_BOOL(1044, false),
    DSET_BOOL(596, false),  DSET_BOOL(597, false),  DSET_BOOL(618, true),   DSET_BOOL(619, true),
    DSET_BOOL(620, true),   DSET_BOOL(621, true),
};
// Read after 925, 930, 628 and 899.
const BOOL_FIELD kFileBools[] = {
    DSET_BOOL(1227, false), DSET_BOOL(1228, false), DSET_BOOL(1229, false), DSET_BOOL(1230, false),
    DSET_BOOL(1231, false), DSET_BOOL(1232, false), DSET_BOOL(1233, false), DSET_BOOL(1234, false),
    DSET_BOOL(1235, false), DSET_BOOL(1236, false), DSET_BOOL(1237, false), DSET_BOOL(1028, false),
    DSET_BOOL(893, false),
};
// Only in the defaults pass (read later in the load).
const BOOL_FIELD kOtherBools[] = {
    DSET_BOOL(899, false), DSET_BOOL(779, false), DSET_BOOL(780, false), DSET_BOOL(926, false),
    DSET_BOOL(927, false), DSET_BOOL(631, false), DSET_BOOL(632, false), DSET_BOOL(628, false),
    DSET_BOOL(930, false),
};
#undef DSET_BOOL

#define DSET_FIELD(n) {n, &DSET_DEVICE_PIN_OPTIONS::acf_##n}
struct STRING_FIELD {
  int variable;
  std::string DSET_DEVICE_PIN_OPTIONS::*field;
};
const STRING_FIELD kStrings1[] = {
    DSET_FIELD(1038), DSET_FIELD(1039), DSET_FIELD(1040), DSET_FIELD(1041), DSET_FIELD(1036),
    DSET_FIELD(1037), DSET_FIELD(1048), DSET_FIELD(1050), DSET_FIELD(1051), DSET_FIELD(1052),
    DSET_FIELD(1054), DSET_FIELD(1047), DSET_FIELD(1046), DSET_FIELD(1053), DSET_FIELD(576),
    DSET_FIELD(575),  DSET_FIELD(1055), DSET_FIELD(1057), DSET_FIELD(1058), DSET_FIELD(1056),
};
const STRING_FIELD kStrings2[] = {
    DSET_FIELD(1065), DSET_FIELD(558), DSET_FIELD(559), DSET_FIELD(560),  DSET_FIELD(561),
    DSET_FIELD(562),  DSET_FIELD(563), DSET_FIELD(569), DSET_FIELD(564),  DSET_FIELD(567),
    DSET_FIELD(568),  DSET_FIELD(1030), DSET_FIELD(1031), DSET_FIELD(1032),
};
const STRING_FIELD kStrings3[] = {DSET_FIELD(1239), DSET_FIELD(1072), DSET_FIELD(892), DSET_FIELD(230)};
struct ENUM_FIELD {
  int variable;
  ACF_ENUM_VALUE_ENUM DSET_DEVICE_PIN_OPTIONS::*field;
  ACF_ENUM_VALUE_ENUM fallback;
};
#define DSET_ENUM(n, fb) {n, &DSET_DEVICE_PIN_OPTIONS::acf_##n, fb}
const ENUM_FIELD kEnums1[] = {
    DSET_ENUM(587, 132), DSET_ENUM(590, 132), DSET_ENUM(591, 132), DSET_ENUM(592, 132),
    DSET_ENUM(593, 132), DSET_ENUM(588, 132), DSET_ENUM(585, 132), DSET_ENUM(586, 132),
    DSET_ENUM(582, 132), DSET_ENUM(584, 132), DSET_ENUM(589, 132), DSET_ENUM(581, 132),
};
const ENUM_FIELD kEnums2[] = {DSET_ENUM(1066, 345), DSET_ENUM(866, 148), DSET_ENUM(602, 10), DSET_ENUM(1069, 12)};
const ENUM_FIELD kEnumsDefaultOnly[] = {DSET_ENUM(1500, 428), DSET_ENUM(909, 229), DSET_ENUM(580, 0),
                                        DSET_ENUM(595, 0)};
#undef DSET_ENUM
#undef DSET_FIELD

std::string strip_blanks(const std::string& text) {
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t') s += c;
  return s;
}

std::string join_parts(const DEV_PART_LIST& parts) {
  std::string s;
  for (DEV_PART_ENUM p : parts) s += (s.empty() ? "" : ", ") + dstr_get_part_user_string(p);
  return s;
}

std::string assignment_with_argument(int variable, ACF_MANAGER* acf_mgr, const std::string& fallback,
                                     int argument_type, const std::string& section = std::string()) {
  if (!acf_mgr->is_project_open() || !(acf_mgr->is_read_locked() || acf_mgr->is_write_locked())) return fallback;
  ACF_MGR_INPUT_PARAMETERS q;
  q.set_variable_type(variable);
  q.set_value_string(fallback);
  if (!section.empty()) q.set_section_identifier(section);
  q.add_argument(argument_type, std::string());
  if (acf_test_variable_trait_of(variable, 4)) return acf_mgr->get_global_unmodified_assignment(q);
  return acf_mgr->get_global_assignment(q);
}

}  // namespace

std::string DSET_DEVICE::get_default_text(int variable, int kind) {
  const char* text = ACF_MANAGER::get_acf_manager()->get_assignment_default_value(variable, nullptr, false,
                                                                                   m_family_enum);
  if (text != nullptr) return text;
  return kind == 1 ? "AUTO" : kind == 2 ? "Any" : "";
}

bool DSET_DEVICE::get_default_bool(int variable, bool fallback) {
  const char* text = ACF_MANAGER::get_acf_manager()->get_assignment_default_value(variable, nullptr, false,
                                                                                   m_family_enum);
  if (text == nullptr || *text == '\0') return fallback;
  return strcasecmp(text, "on") == 0;
}

std::string DSET_DEVICE::get_default_string(int variable, const std::string& fallback) {
  const char* text = ACF_MANAGER::get_acf_manager()->get_assignment_default_value(variable, nullptr, false,
                                                                                   m_family_enum);
  return text != nullptr ? std::string(text) : fallback;
}

ACF_ENUM_VALUE_ENUM DSET_DEVICE::get_default_enum(int variable, ACF_ENUM_VALUE_ENUM fallback) {
  const char* text = ACF_MANAGER::get_acf_manager()->get_assignment_default_value(variable, nullptr, false,
                                                                                   m_family_enum);
  return text != nullptr ? dset_default_enum_value(variable, text) : fallback;
}

void DSET_DEVICE::load_defaults() {
  DSET_DEVICE_PIN_OPTIONS& r = m_pin_options;
  r.options_changed = false;
  for (const BOOL_FIELD& f : kBools) f.set(r, get_default_bool(f.variable, f.fallback));
  for (const BOOL_FIELD& f : kFileBools) f.set(r, get_default_bool(f.variable, f.fallback));
  for (const BOOL_FIELD& f : kOtherBools) f.set(r, get_default_bool(f.variable, f.fallback));
  r.acf_925 = get_default_bool(acf_variable_includes_family(925, m_family_enum) ? 925 : 626, false);
  for (const STRING_FIELD& f : kStrings1) r.*f.field = get_default_string(f.variable, "");
  for (const STRING_FIELD& f : kStrings2) r.*f.field = get_default_string(f.variable, "");
  for (const STRING_FIELD& f : kStrings3) r.*f.field = get_default_string(f.variable, "");
  for (const ENUM_FIELD& f : kEnums1) r.*f.field = get_default_enum(f.variable, f.fallback);
  for (const ENUM_FIELD& f : kEnums2) r.*f.field = get_default_enum(f.variable, f.fallback);
  for (const ENUM_FIELD& f : kEnumsDefaultOnly) r.*f.field = get_default_enum(f.variable, f.fallback);
  r.acf_627 = -1;
  r.acf_627_enabled = r.acf_627_user_set = r.acf_627_unassigned = 0;
  r.acf_1501_arg4 = r.acf_1501_arg5 = "Half VCCIO";
  r.acf_1502_arg4 = r.acf_1502_arg5 = "Half Signal Swing";
}

bool DSET_DEVICE::load_settings() {
  ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
  if (acf_mgr == nullptr) MSG_INTERNAL_ERROR::report("acf_mgr != NULL", DSET_MODULE, kDeviceLoadSource, __LINE__);
  delete m_chip;
  m_chip = new (std::nothrow) DSET_CHIP;
  need_chip(__LINE__);
  bool took = false;
  if (!acf_mgr->is_read_locked()) took = acf_mgr->read_lock();
  load_defaults();
  bool result = false;
  m_remove_migration_devices = false;
  if (acf_mgr->is_read_locked()) {
    result = true;
    DSET_DEVICE_PIN_OPTIONS& r = m_pin_options;
    m_family_name = setdq_get_acf_value(305, acf_mgr, m_family_name);
    DEV_FAMILY_MANAGER family_mgr;
    DEV_PART_MANAGER part_mgr;
    m_family_enum = family_mgr.get_family_enum_by_string(m_family_name.c_str());
    if (m_family_enum == 0 || m_family_enum == DEV_FAMILY_NONE) result = false;
    if (result) {
      // The defaults are the project's family's, not those of the family
      // the page was built with.
      load_defaults();
      const std::string revision = acf_mgr->get_active_revision_name();
      std::string part = setdq_get_acf_value(553, acf_mgr, get_default_part());
      const DEV_PART_ENUM auto_part = family_mgr.get_auto_default_part_of(m_family_enum);
      if (auto_part != DEV_PART_INVALID) m_auto_radio->setEnabled(false);
      if (part_mgr.exists_part_enum_by_string(part.c_str())) {
        part = dstr_get_part_user_string(part_mgr.get_part_enum_by_string(part.c_str()));
      } else if (strcasecmp(part.c_str(), "AUTO") == 0 && auto_part != DEV_PART_INVALID) {
        part = dstr_get_part_user_string(auto_part);
        std::unique_ptr<MSG_I> msg(dset_msg_default_part_selected(part.c_str(), m_family_name.c_str()));
        if (msg) MSG_POST::post(msg.get());
      }
      m_migration_reference_device = m_other_device = part;
      m_chip->device_name = part;
      m_package_filter = setdq_get_acf_value(277, acf_mgr, m_package_filter);
      m_pin_count_filter = setdq_get_acf_value(278, acf_mgr, m_pin_count_filter);
      m_speed_grade_filter = setdq_get_acf_value(279, acf_mgr, m_speed_grade_filter);
      m_chip->set_stored_filters(m_package_filter, m_pin_count_filter, m_speed_grade_filter);

      for (const BOOL_FIELD& f : kBools) f.set(r, setdq_get_acf_value(f.variable, acf_mgr, f.get(r)));
      r.acf_925 = setdq_get_acf_value(acf_variable_includes_family(925, m_family_enum) ? 925 : 626, acf_mgr,
                                      static_cast<bool>(r.acf_925));
      r.acf_930 = acf_variable_includes_family(930, m_family_enum)
                      ? setdq_get_acf_value(930, acf_mgr, static_cast<bool>(r.acf_930))
                      : false;
      if (acf_variable_includes_family(628, m_family_enum))
        r.acf_628 = setdq_get_acf_value(628, acf_mgr, static_cast<bool>(r.acf_628));
      r.acf_899 = setdq_get_acf_value(899, acf_mgr, static_cast<bool>(r.acf_899));
      for (const BOOL_FIELD& f : kFileBools) f.set(r, setdq_get_acf_value(f.variable, acf_mgr, f.get(r)));
      r.acf_892 = setdq_get_acf_value(892, acf_mgr, r.acf_892);
      r.acf_892_enabled = false;
      m_chip->twinmatch_pinout = setdq_get_acf_value(554, acf_mgr, m_chip->twinmatch_pinout);
      for (const STRING_FIELD& f : kStrings1) r.*f.field = setdq_get_acf_value(f.variable, acf_mgr, r.*f.field);
      r.acf_627 = setdq_get_acf_value(627, acf_mgr, -1);
      if (r.acf_627 < 0) r.acf_627_unassigned = 1;
      for (const STRING_FIELD& f : kStrings2) r.*f.field = setdq_get_acf_value(f.variable, acf_mgr, r.*f.field);
      for (const ENUM_FIELD& f : kEnums1) r.*f.field = setdq_get_acf_enum_value(f.variable, acf_mgr, r.*f.field);
      m_remove_migration_devices = load_migration_devices(acf_mgr);
      m_has_companion_revision = !setdq_get_acf_value(112, acf_mgr, std::string()).empty();
      load_dual_purpose_pins(acf_mgr);
      r.acf_1239 = setdq_get_acf_value(1239, acf_mgr, r.acf_1239);
      r.acf_1072 = setdq_get_acf_value(1072, acf_mgr, r.acf_1072);
      for (const ENUM_FIELD& f : kEnums2) r.*f.field = setdq_get_acf_enum_value(f.variable, acf_mgr, r.*f.field);
      r.acf_779 = setdq_get_acf_value(779, acf_mgr, static_cast<bool>(r.acf_779));
      r.acf_780 = setdq_get_acf_value(780, acf_mgr, static_cast<bool>(r.acf_780));
      r.acf_781 = setdq_get_acf_value(781, acf_mgr, -1);
      r.acf_782 = setdq_get_acf_value(782, acf_mgr, -1);
      r.acf_783 = setdq_get_acf_value(783, acf_mgr, -1);
      r.acf_784 = setdq_get_acf_value(784, acf_mgr, -1);
      r.acf_1500 = setdq_get_acf_enum_value(1500, acf_mgr, r.acf_1500);
      const struct {
        int variable;
        int argument;
        std::string DSET_DEVICE_PIN_OPTIONS::*field;
      } voltages[] = {{1501, 4, &DSET_DEVICE_PIN_OPTIONS::acf_1501_arg4},
                      {1501, 5, &DSET_DEVICE_PIN_OPTIONS::acf_1501_arg5},
                      {1502, 4, &DSET_DEVICE_PIN_OPTIONS::acf_1502_arg4},
                      {1502, 5, &DSET_DEVICE_PIN_OPTIONS::acf_1502_arg5}};
      for (const auto& v : voltages) {
        const std::string text = assignment_with_argument(v.variable, acf_mgr, "", v.argument);
        if (!text.empty()) r.*v.field = text;
      }
      r.acf_909 = setdq_get_acf_enum_value(909, acf_mgr, r.acf_909);
      r.acf_230 = setdq_get_acf_value(230, acf_mgr, r.acf_230);
      load_cap_loading_and_board_trace(acf_mgr);
      r.acf_580 = setdq_get_acf_enum_value(580, acf_mgr, r.acf_580);
      r.acf_631 = setdq_get_acf_value(631, acf_mgr, static_cast<bool>(r.acf_631));
      r.acf_632 = setdq_get_acf_value(632, acf_mgr, static_cast<bool>(r.acf_632));
      r.acf_595 = setdq_get_acf_enum_value(595, acf_mgr, r.acf_595);
      r.acf_926 = setdq_get_acf_value(926, acf_mgr, static_cast<bool>(r.acf_926));
      r.acf_927 = setdq_get_acf_value(927, acf_mgr, static_cast<bool>(r.acf_927));
    }
  }
  if (took) acf_mgr->read_unlock();
  if (m_remove_migration_devices) {
    bool took_write = false;
    if (!acf_mgr->is_write_locked()) took_write = acf_mgr->write_lock(false);
    if (acf_mgr->is_write_locked()) {
      AFCQ_WAIT_CURSOR wait;
      acf_mgr->remove_all_assignments_of_type(556);
      if (took_write) acf_mgr->write_unlock(true);
    }
  }
  return result;
}

// True when the user agreed to remove the stored migration devices.
bool DSET_DEVICE::load_migration_devices(ACF_MANAGER* acf_mgr) {
  DEV_FAMILY_MANAGER family_mgr;
  DEV_PART_MANAGER part_mgr;
  if (!family_mgr.test_trait_of(m_family_enum, 38)) return false;
  std::istringstream list(strip_blanks(setdq_get_acf_value(556, acf_mgr, std::string())));
  std::string piece;
  while (std::getline(list, piece, ','))
    if (part_mgr.exists_part_enum_by_string(piece.c_str())) m_chip->migration_devices.push_back(piece);
  if (m_chip->migration_devices.empty()) return false;
  const std::string part = m_chip->get_device_name();
  bool remove = false;
  if (!part_mgr.exists_part_enum_by_string(part.c_str())) {
    std::unique_ptr<MSG_YN> msg(dset_msg_illegal_device_for_migration(part.c_str()));
    if (msg->prompt() == 6) {
      m_chip->migration_devices.clear();
      remove = true;
    }
    return remove;
  }
  if (!family_mgr.has_new_ddb_support(m_family_enum))
    MSG_INTERNAL_ERROR::report("family_mgr.has_new_ddb_support(m_family_enum)", DSET_MODULE, kDeviceLoadSource, __LINE__);
  DEV_PART_LIST parts, violators, incompatible;
  for (const std::string& name : m_chip->migration_devices) {
    if (!part_mgr.exists_part_enum_by_string(name.c_str()))
      MSG_INTERNAL_ERROR::report("part_mgr.exists_part_enum_by_string(*mi)", DSET_MODULE, kDeviceLoadSource, __LINE__);
    parts.push_back(part_mgr.get_part_enum_by_string(name.c_str()));
  }
  if (part_mgr.migration_is_valid(part_mgr.get_part_enum_by_string(part.c_str()), parts, &violators,
                                  &incompatible))
    return false;
  if (!violators.empty()) {
    std::unique_ptr<MSG_YN> msg(dset_msg_violator_part(join_parts(violators).c_str(), part.c_str()));
    if (msg->prompt() == 6) {
      m_chip->migration_devices.clear();
      remove = true;
    }
  }
  if (!incompatible.empty()) {
    std::unique_ptr<MSG_YN> msg(dset_msg_incompatible_part(join_parts(incompatible).c_str(), part.c_str()));
    if (msg->prompt() == 6) {
      m_chip->migration_devices.clear();
      remove = true;
    }
  }
  return remove;
}

void DSET_DEVICE::load_dual_purpose_pins(ACF_MANAGER* acf_mgr) {
  std::vector<DSET_DP_STRUCT>& rows = m_pin_options.dual_purpose_pins;
  rows.clear();
  for (auto it = acf_begin_const_iter_for_acf_variable_type_enum(); it != acf_end_const_iter_for_acf_variable_type_enum();
       ++it) {
    const ACF_VARIABLE_TYPE_ENUM variable = *it;
    if (acf_test_variable_trait_of(variable, 2) || acf_get_gui_location_for_variable(variable) != 13) continue;
    ACF_MGR_INPUT_PARAMETERS q;
    q.set_variable_type(variable);
    std::vector<ACF_ASSIGNMENT*> list;
    acf_mgr->get_global_assignment_coll(q, &list);
    DSET_DP_STRUCT row;
    row.variable = variable;
    row.assigned = !list.empty() && !list.front()->is_default_value();
    auto normalise = [variable](const std::string& text) {
      return acf_variable_enum_to_ui_string(variable, acf_variable_ui_string_to_enum(variable, text.c_str(), true),
                                            true);
    };
    const std::string fallback = variable == 611 ? std::string("Use as regular IO")
                                                 : acf_get_variable_default_value(variable, nullptr, false, m_family_enum);
    row.default_value = row.family_default_value = normalise(fallback);
    if (row.assigned) row.value = normalise(setdq_get_acf_value(variable, acf_mgr, std::string()));
    rows.push_back(row);
  }
}

void DSET_DEVICE::load_cap_loading_and_board_trace(ACF_MANAGER* acf_mgr) {
  DSET_DEVICE_PIN_OPTIONS& r = m_pin_options;
  r.cap_loading.clear();
  std::vector<std::string> sections;
  acf_mgr->get_list_of_section_identifiers(13, &sections, "");
  const bool board_trace = DEV_FAMILY_MANAGER().test_trait_of(m_family_enum, 104);
  for (const std::string& section : sections) {
    DSET_LOAD_STRUCT load;
    load.io_standard = section;
    const int value = setdq_get_acf_value(688, acf_mgr, -1, "", section);
    if (value != -1) load.value = load.loaded_value = std::to_string(value);
    r.cap_loading.push_back(load);
    if (!board_trace) continue;
    DSET_BOARD_INFO info;
    info.io_standard = section;
    info.io_standard_enum = 1;
    if (dstr_exists_dev_io_standard_enum_by_string(section.c_str())) {
      info.io_standard_enum = dstr_get_dev_io_standard_enum_by_string(section.c_str());
      for (int model : SIN_VALUE_UTILS::get_enums_for_default_board_model(m_family_enum, info.io_standard_enum)) {
        const int variable = IOO_UTILS::translate_to_acf_enum(model);
        ACF_MGR_INPUT_PARAMETERS q;
        q.set_variable_type(variable);
        q.set_section_identifier(section);
        std::vector<ACF_ASSIGNMENT*> list;
        acf_mgr->get_global_assignment_coll(q, &list);
        if (list.empty()) continue;
        std::string text;
        if (model == 20 || model == 22)
          text = assignment_with_argument(variable, acf_mgr, "", 4, section);
        else if (model == 21 || model == 23)
          text = assignment_with_argument(variable, acf_mgr, "", 5, section);
        else
          text = setdq_get_acf_value(variable, acf_mgr, std::string(), "", section);
        DSET_BOARD_PARAM param;
        param.name = acf_get_variable_ui_name_string(variable);
        param.value = param.loaded_value = text;
        param.variable = variable;
        param.model_enum = model;
        info.params.push_back(param);
      }
    }
    r.board_trace.push_back(info);
    r.board_trace_loaded.push_back(info);
  }
}
