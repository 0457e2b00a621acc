/*
 * Builds the configuration page of the options sheet and moves its settings between the controls
 * and the shared options record. The constructor fills the controls from the record, and user
 * edits stay in the controls, the page members and the options block until store_settings() copies
 * them back. The scheme drives the rest: a change refills the device and voltage lists and decides
 * which checks are available or forced. Families are sorted into groups by number, and each group
 * has its own record fields for scheme, mode and device. On a family the page does not apply to,
 * the controls are disabled and nothing is stored.
 */
#include "dset_config_page.h"

#include <strings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <array>

#include "core_msg.h"
#include "core_thread.h"
#include "cut_devdb.h"
#include "devdb_mgr.h"
#include "devdb_str.h"
#include "dset_device_base.h"
#include "dset_msgs.h"
#include "dset_sheet.h"

namespace {

const char* const kConfigSource = "dset_config_page";

// Used for the family and scheme groups throughout the page; an empty list matches nothing.
bool config_in(int value, std::initializer_list<int> list) {
  for (int v : list)
    if (v == value) return true;
  return false;
}

// The store's default of a variable for a family ("" when none).
std::string config_default(int variable, DEV_FAMILY_ENUM family) {
  ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
  if (acf_mgr == nullptr) MSG_INTERNAL_ERROR::report("acf_mgr != NULL", DSET_MODULE, kConfigSource, __LINE__);
  const char* text = acf_mgr->get_assignment_default_value(variable, nullptr, false, family);
  // A null answer becomes an empty string, so that callers test for "no default" with empty().
  return text != nullptr ? text : "";
}

// The default of variable 1048 (the first device item), per family for the
// life of the process.
std::string first_device_text(DEV_FAMILY_ENUM family) {
  static std::map<DEV_FAMILY_ENUM, std::string> defaults;
  auto it = defaults.find(family);
  // The store is asked on the first call for a family only; an empty answer is kept as well and
  // not asked for again.
  if (it == defaults.end()) it = defaults.emplace(family, config_default(1048, family)).first;
  return it->second;
}

// With first_when_absent false an unknown text leaves the current selection, which on_reset() uses
// for the mode. An empty box stays without a selection in either case.
void select_text(QComboBox* box, const QString& text, bool first_when_absent) {
  const int index = box->findText(text, Qt::MatchExactly);
  if (index >= 0)
    box->setCurrentIndex(index);
  else if (first_when_absent && box->count() > 0)
    box->setCurrentIndex(0);
}

}  // namespace

// The order matters: the controls must exist before they are filled, the record and families must
// be known before scheme_field() is used, and the scheme list comes before the lists that depend
// on the scheme. The slots are connected last, so that filling the controls does not run them.
DSET_CONFIG_PAGE::DSET_CONFIG_PAGE(AFCQ_TREE_SHEET* sheet) : AFCQ_TREE_PAGE(1, sheet) {
  // Registers the enum by name, which Qt needs to carry it through a queued signal.
  qRegisterMetaType<ACF_ENUM_VALUE_ENUM>("ACF_ENUM_VALUE_ENUM");
  build_controls();
  // The cast yields null for a sheet of another class; that is reported below like a missing
  // record.
  auto* dset_sheet = qobject_cast<DSET_SHEET*>(sheet);
  m_device_pin_options = dset_sheet != nullptr ? dset_sheet->get_device_pin_options() : nullptr;
  if (m_device_pin_options == nullptr)
    MSG_INTERNAL_ERROR::report("m_device_pin_options != NULL", DSET_MODULE, kConfigSource, __LINE__);
  m_family = m_device_pin_options->family_enum;
  m_base_family = m_device_pin_options->base_family_enum;
  // Both members start equal, so that on_scheme_change() refills the lists only after a real
  // change.
  m_scheme = m_last_scheme = *scheme_field();

  m_desc_edit->setReadOnly(true);
  if (is_not_applicable()) m_reset->setEnabled(false);

  // May replace m_scheme when the list does not offer the stored one, so the mode, voltage and
  // device lists have to be filled after it.
  fill_scheme_combo();
  if (acf_variable_includes_family(576, m_family) || acf_variable_includes_family(575, m_family)) {
    fill_mode_combo(true);
  } else {
    m_mode_cbox->clear();
    m_mode_cbox->setEnabled(false);
    m_mode_label->setEnabled(false);
  }
  fill_voltage_combo(true);
  fill_device_combo();
  fill_cdo_settings();
  // From here on store_settings() may read the controls, provided the page has also been shown.
  m_built = true;

  if (acf_variable_includes_family(1028, m_family)) {
    m_bitstream_check->setChecked(m_device_pin_options->acf_1028);
  } else {
    m_bitstream_check->setChecked(false);
    m_bitstream_check->setEnabled(false);
  }
  if (acf_variable_includes_family(893, m_family)) {
    // For families 14 and 44 the schemes 138 and 140 require this check, so it is shown on and
    // locked whatever the record holds. update_enabling() applies the same rule when the scheme
    // changes.
    if (config_in(m_family, {14, 44}) && config_in(m_scheme, {138, 140})) {
      m_vccio_check->setChecked(true);
      m_vccio_check->setEnabled(false);
    } else {
      m_vccio_check->setChecked(m_device_pin_options->acf_893);
    }
  } else {
    m_vccio_check->setChecked(false);
    m_vccio_check->setEnabled(false);
  }

  update_active_serial_clock();
  // The check box was created without a text; its caption is the user interface name of variable
  // 930.
  m_input_tristate_check->setText(QString::fromStdString(acf_get_variable_ui_name_string(930)));
  update_input_tristate();
  if (is_not_applicable()) disable_not_applicable();
  emit scheme_changed(m_scheme);

  connect(m_reset, &QPushButton::clicked, this, &DSET_CONFIG_PAGE::on_reset);
  connect(m_options_button, &QPushButton::clicked, this, &DSET_CONFIG_PAGE::on_config_device_dlg);
  // activated and clicked are sent for user actions alone, so code that sets these controls does
  // not run their slots. currentIndexChanged, used for the other combos below, is also sent when
  // code changes the index, and on_reset() counts on that for the scheme.
  connect(m_use_device_cbox, QOverload<int>::of(&QComboBox::activated), this, &DSET_CONFIG_PAGE::on_device_change);
  connect(m_use_device_check, &QCheckBox::clicked, this, &DSET_CONFIG_PAGE::on_use_device_click);
  connect(m_vccio_check, &QCheckBox::clicked, this, &DSET_CONFIG_PAGE::on_enforce_vccio);
  connect(m_bitstream_check, &QCheckBox::clicked, this, &DSET_CONFIG_PAGE::on_chip_bitstream_decompression);
  connect(m_input_tristate_check, &QCheckBox::clicked, this, &DSET_CONFIG_PAGE::on_enable_input_tristate);
  connect(m_scheme_cbox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &DSET_CONFIG_PAGE::on_scheme_change);
  connect(m_active_serial_clock_cbox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &DSET_CONFIG_PAGE::on_active_serial_clock_change);
  connect(m_mode_cbox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DSET_CONFIG_PAGE::on_changed);
  connect(m_voltage_cbox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &DSET_CONFIG_PAGE::on_changed);
}

// Creates and lays out the controls without values. The configuration device controls belong to
// the group box, the rest to the page body.
void DSET_CONFIG_PAGE::build_controls() {
  QWidget* body = get_ui_page_widget();
  body->setWindowTitle("Configuration");
  auto make_label = [body](const char* name, const char* text) {
    auto* label = new QLabel(text, body);
    label->setObjectName(name);
    return label;
  };
  auto make_combo = [body](const char* name) {
    auto* box = new QComboBox(body);
    box->setObjectName(name);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
  };
  // Takes the parent as an argument, unlike the two helpers above, because checks are placed in
  // the group box as well as in the body.
  auto make_check = [](QWidget* parent, const char* name, const char* text) {
    auto* check = new QCheckBox(text, parent);
    check->setObjectName(name);
    return check;
  };
  auto* layout = new QVBoxLayout(body);
  QLabel* intro = make_label("label",
                             "Specify the device configuration scheme and the configuration device. Note: For Sellan "
                             "designs, these settings apply to the FPGA prototype device.");
  intro->setWordWrap(true);
  layout->addWidget(intro);

  auto* top = new QGridLayout();
  m_scheme_label = make_label("m_scheme_label", "Configuration &scheme:");
  m_scheme_cbox = make_combo("m_scheme_cbox");
  m_mode_label = make_label("m_mode_label", "Configuration &mode:");
  m_mode_cbox = make_combo("m_mode_cbox");
  // The buddy gets the focus when the label's shortcut is used, which also brings up the
  // description through eventFilter().
  m_scheme_label->setBuddy(m_scheme_cbox);
  m_mode_label->setBuddy(m_mode_cbox);
  top->addWidget(m_scheme_label, 0, 0);
  top->addWidget(m_scheme_cbox, 0, 1);
  top->addWidget(m_mode_label, 1, 0);
  top->addWidget(m_mode_cbox, 1, 1);
  // Column 2 holds no control. It takes the spare width, so that the combo boxes keep the size of
  // their contents.
  top->setColumnStretch(2, 1);
  layout->addLayout(top);

  auto* group = new QGroupBox("Configuration device", body);
  group->setObjectName("groupBox");
  auto* grid = new QGridLayout(group);
  m_use_device_check = make_check(group, "m_use_device_check", "&Use configuration device:");
  m_use_device_cbox = new QComboBox(group);
  m_use_device_cbox->setObjectName("m_use_device_cbox");
  m_use_device_cbox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  m_options_button = new QPushButton("&Configuration Device Options ...", group);
  m_options_button->setObjectName("m_options_button");
  m_voltage_label = new QLabel("Configuration device I/O &voltage:", group);
  m_voltage_label->setObjectName("m_voltage_label");
  m_voltage_cbox = new QComboBox(group);
  m_voltage_cbox->setObjectName("m_voltage_cbox");
  m_voltage_cbox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  m_voltage_label->setBuddy(m_voltage_cbox);
  m_vccio_check =
      make_check(group, "m_vccio_check", "Force VCCIO to be compatible with &configuration I/O voltage");
  grid->addWidget(m_use_device_check, 0, 0);
  grid->addWidget(m_use_device_cbox, 0, 1);
  grid->addWidget(m_options_button, 1, 1, Qt::AlignLeft);
  grid->addWidget(m_voltage_label, 2, 0);
  grid->addWidget(m_voltage_cbox, 2, 1);
  grid->addWidget(m_vccio_check, 3, 0, 1, 3);
  grid->setColumnStretch(2, 1);
  layout->addWidget(group);

  m_bitstream_check = make_check(body, "m_bitstream_check", "&Generate compressed bitstreams");
  layout->addWidget(m_bitstream_check);
  auto* clock_row = new QHBoxLayout();
  m_active_serial_clock_label = make_label("m_active_serial_clock_label", "&Active serial clock source:");
  m_active_serial_clock_cbox = make_combo("m_active_serial_clock_cbox");
  m_active_serial_clock_label->setBuddy(m_active_serial_clock_cbox);
  clock_row->addWidget(m_active_serial_clock_label);
  clock_row->addWidget(m_active_serial_clock_cbox);
  clock_row->addStretch(1);
  layout->addLayout(clock_row);
  m_input_tristate_check = make_check(body, "m_input_tristate_check", "");
  layout->addWidget(m_input_tristate_check);

  layout->addWidget(make_label("label_3", "Description:"));
  m_desc_edit = new QTextEdit(body);
  m_desc_edit->setObjectName("m_desc_edit");
  m_desc_edit->setMaximumHeight(100);
  layout->addWidget(m_desc_edit);
  auto* reset_row = new QHBoxLayout();
  reset_row->addStretch(1);
  m_reset = new QPushButton("&Reset", body);
  m_reset->setObjectName("m_reset");
  reset_row->addWidget(m_reset);
  layout->addLayout(reset_row);

  // Focus events of the combos reach eventFilter() this way; it shows the description of the
  // control that gains the focus.
  for (QComboBox* box : {m_scheme_cbox, m_mode_cbox, m_use_device_cbox, m_voltage_cbox, m_active_serial_clock_cbox})
    box->installEventFilter(this);
}

// A page that does not apply stores nothing: none of its controls can be
// edited.
void DSET_CONFIG_PAGE::disable_not_applicable() {
  // The description box is left out on purpose of this list's rule: it is read-only and still has
  // to show the text saying that the page does not apply.
  for (QWidget* w : std::initializer_list<QWidget*>{
           m_scheme_label, m_scheme_cbox, m_mode_label, m_mode_cbox, m_use_device_check, m_use_device_cbox,
           m_options_button, m_voltage_label, m_voltage_cbox, m_vccio_check, m_bitstream_check,
           m_active_serial_clock_label, m_active_serial_clock_cbox, m_input_tristate_check, m_reset})
    w->setEnabled(false);
}

// Looks at the base family for 37 and at the family itself for 53 and 40. Filling, storing and the
// scheme slot all ask here first.
bool DSET_CONFIG_PAGE::is_not_applicable() const {
  return m_base_family == 37 || m_family == 53 || m_family == 40;
}

std::string DSET_CONFIG_PAGE::na_text() const { return dset_get_na_in_family_text(m_family); }

// Maps the family group to the variable that holds its scheme: base family 44 gives 584, base
// family 15 gives 586. What is left over gives 589 for family 52 and 588 otherwise. A new variable
// number also needs a case in scheme_field().
int DSET_CONFIG_PAGE::scheme_variable() const {
  if (config_in(m_base_family, {6, 30})) return 585;
  if (config_in(m_base_family, {8, 17, 48})) return 581;
  if (config_in(m_base_family, {14, 44})) return 584;
  if (m_base_family == 15) return 586;
  if (config_in(m_base_family, {31, 32, 42, 50, 51})) return 582;
  return m_family == 52 ? 589 : 588;
}

// Points into the shared record, so the constructor reads the scheme and store_settings() writes
// it through the same choice. The pointer is not owned by the caller.
ACF_ENUM_VALUE_ENUM* DSET_CONFIG_PAGE::scheme_field() const {
  DSET_DEVICE_PIN_OPTIONS* o = m_device_pin_options;
  switch (scheme_variable()) {
    case 585: return &o->acf_585;
    case 581: return &o->acf_581;
    case 584: return &o->acf_584;
    case 586: return &o->acf_586;
    case 582: return &o->acf_582;
    case 589: return &o->acf_589;
    default: return &o->acf_588;
  }
}

// The record field that names the configuration device (groups A to G).
std::string* DSET_CONFIG_PAGE::device_field() const {
  DSET_DEVICE_PIN_OPTIONS* o = m_device_pin_options;
  // The groups here are wider than those of the scheme: ten base families with three different
  // scheme variables share one device field.
  if (config_in(m_base_family, {6, 30, 8, 17, 48, 31, 32, 42, 50, 51})) return &o->acf_1047;
  if (config_in(m_base_family, {14, 44})) return &o->acf_1046;
  if (m_base_family == 15) return &o->acf_1054;
  return m_family == 52 ? &o->acf_1053 : &o->acf_1054;
}

std::string DSET_CONFIG_PAGE::scheme_text(ACF_ENUM_VALUE_ENUM value) const {
  // The same base families for which device_possible() refuses scheme 132. The two lists have to
  // stay in step, or the text would promise a configuration device the page does not offer.
  const bool plain_ps = config_in(m_base_family, {14, 44, 50, 51, 48, 8, 17});
  switch (value) {
    case 131: return "Active Serial x4 (can use Configuration Device)";
    case 132: return plain_ps ? "Passive Serial" : "Passive Serial (can use Configuration Device)";
    case 135: return "Active Serial x1 (can use Configuration Device)";
    case 137: return m_base_family == 14 ? "Fast Passive Parallel" : "Fast Passive Parallel (can use Configuration Device)";
    case 138: return "Active Serial (can use Configuration Device)";
    // Values without a text of their own take the general user string; fill_scheme_combo() skips
    // those for which it is empty.
    default: return acf_enum_type_to_user_string(value);
  }
}

// Fills the list with the schemes valid for the family and part, then selects m_scheme or, if the
// list lacks it, corrects m_scheme to the first item. Item data carries the scheme value.
void DSET_CONFIG_PAGE::fill_scheme_combo() {
  m_scheme_cbox->clear();
  if (is_not_applicable()) {
    // This item has no data, so reading a scheme from it would give 0. on_scheme_change() and
    // store_settings() return before they get that far.
    m_scheme_cbox->addItem(QString::fromStdString(na_text()));
    m_scheme_cbox->setCurrentIndex(0);
    return;
  }
  // These base families are asked for by their own number; the others share one query with 58.
  const bool own_family = config_in(m_base_family, {8, 17, 48, 14, 44});
  std::vector<ACF_ENUM_VALUE_ENUM> values =
      acf_get_variable_enum_value_types(scheme_variable(), false, own_family ? m_base_family : 58);
  if (config_in(m_base_family, {14, 44})) {
    bool keep_140 = false;
    bool keep_137 = false;
    // "AUTO" names no part whose traits could be tested, so the family decides: scheme 140 stays
    // for families 14 and 16, scheme 137 for family 49.
    if (strcasecmp(m_device_pin_options->part_name.c_str(), "AUTO") == 0) {
      keep_140 = config_in(m_family, {14, 16});
      keep_137 = m_family == 49;
    } else {
      DEV_PART_MANAGER parts;
      const DEV_PART_ENUM part = parts.get_part_enum_by_string(m_device_pin_options->part_name.c_str());
      // An unknown part leaves both flags false, which takes schemes 137 and 140 off the list.
      if (part != DEV_PART_INVALID) {
        keep_140 = parts.test_part_trait_of(part, 24);
        keep_137 = parts.test_part_trait_of(part, 23);
      }
    }
    std::vector<ACF_ENUM_VALUE_ENUM> kept;
    // The flags concern just these two values. With keep_140 set and keep_137 clear, the values
    // 132, 137, 140 become 132, 140.
    for (ACF_ENUM_VALUE_ENUM v : values)
      if ((v != 140 || keep_140) && (v != 137 || keep_137)) kept.push_back(v);
    values.swap(kept);
  }
  for (ACF_ENUM_VALUE_ENUM v : values) {
    const std::string text = scheme_text(v);
    if (!text.empty()) m_scheme_cbox->addItem(QString::fromStdString(text), v);
  }
  // A stored scheme the list lacks (a part without the trait that offers
  // it, a value of another family) shows the first scheme, as the other
  // combos show their first item, and the lists that follow the scheme are
  // built for the scheme shown.
  const int index = m_scheme_cbox->findText(QString::fromStdString(scheme_text(m_scheme)));
  if (index >= 0) {
    m_scheme_cbox->setCurrentIndex(index);
  } else if (m_scheme_cbox->count() > 0) {
    m_scheme_cbox->setCurrentIndex(0);
    // Both members move together, so that the next scheme change is compared with the scheme on
    // display and not with the stored one.
    m_scheme = m_last_scheme = m_scheme_cbox->itemData(0).toInt();
  }
}

// Offers the modes of variable 576 if it covers the family and those of 575 otherwise. With
// at_construction the selection comes from the record; a refill after a scheme change keeps the
// user's choice where the new list still has it.
void DSET_CONFIG_PAGE::fill_mode_combo(bool at_construction) {
  // Has to be read before the list is cleared, as clearing also empties the current text.
  const QString previous = m_mode_cbox->currentText();
  m_mode_cbox->clear();
  if (!acf_variable_includes_family(576, m_family)) {
    for (ACF_ENUM_VALUE_ENUM v : acf_get_variable_enum_value_types(575, false, 58))
      m_mode_cbox->addItem(QString::fromStdString(acf_enum_type_to_user_string(v)));
    select_text(m_mode_cbox, QString::fromStdString(m_device_pin_options->acf_575), true);
    m_mode_cbox->setEnabled(true);
    return;
  }
  // Family 52 is offered value 126 alone and cannot change it, so its box is disabled.
  // store_settings() then keeps the record's mode instead of reading the box.
  if (m_base_family == 56 && !is_not_applicable()) {
    for (ACF_ENUM_VALUE_ENUM v : acf_get_variable_enum_value_types(576, false, 58))
      if (m_family != 52 || v == 126) m_mode_cbox->addItem(QString::fromStdString(acf_enum_type_to_user_string(v)));
    select_text(m_mode_cbox, QString::fromStdString(m_device_pin_options->acf_576), true);
    m_mode_cbox->setEnabled(m_family != 52);
  } else if (config_in(m_base_family, {6, 30})) {
    for (ACF_ENUM_VALUE_ENUM v : acf_get_variable_enum_value_types(576, false, 58)) {
      const std::string text = acf_enum_type_to_user_string(v);
      // Scheme 138 does not offer the local mode. If it was selected before the scheme changed,
      // select_text() finds no match and takes the first item.
      if (m_scheme == 138 && strcasecmp(text.c_str(), "Local") == 0) continue;
      m_mode_cbox->addItem(QString::fromStdString(text));
    }
    select_text(m_mode_cbox, at_construction ? QString::fromStdString(m_device_pin_options->acf_576) : previous, true);
    m_mode_cbox->setEnabled(true);
  } else {
    m_mode_cbox->addItem(QString::fromStdString(na_text()));
    m_mode_cbox->setCurrentIndex(0);
    m_mode_cbox->setEnabled(true);
  }
}

// Translates the scheme into the database's programming mode, for instance 138 into 6 by way of
// its user string. A scheme not in the table, such as 139, gives -1, and fill_voltage_combo() then
// leaves the voltage off.
int DSET_CONFIG_PAGE::programming_mode() const {
  static const std::array<std::pair<int, int>, 12> modes = {{{131, 9}, {132, 0}, {133, 12}, {134, 11}, {135, 8},
                                                             {136, 10}, {137, 5}, {138, 6}, {140, 7}, {141, 2},
                                                             {142, 1}, {143, 3}}};
  for (const auto& m : modes)
    if (m.first == m_scheme) {
      // Through the mode's user string and back, as the database knows it.
      std::uint32_t mode = 0;
      const std::string name = dstr_get_user_string(DSTR_PROGRAMMING_MODE, m.second);
      // A name the database does not know falls back to mode 0, the one paired with scheme 132.
      if (!DEV_DATABASE::find_name(DSTR_PROGRAMMING_MODE, name, &mode)) mode = 0;
      return static_cast<int>(mode);
    }
  return -1;
}

// Lists the I/O voltages the device supports for the current scheme, so it must run after m_scheme
// is settled. With at_construction the stored voltage is selected, in the other calls the default.
void DSET_CONFIG_PAGE::fill_voltage_combo(bool at_construction) {
  m_voltage_cbox->clear();
  const std::string default_text = config_default(892, m_family);
  // Starts out all false, and the index is the voltage value. Entry 0 is not offered, as the loop
  // below begins at 1.
  bool flags[CUT_VOLTAGE_FLAG_COUNT] = {};  // by voltage
  const int mode = programming_mode();
  bool supported = false;
  if (mode >= 0) {
    DEV_DEVICE* device = page_device();
    supported = device != nullptr && CUT_DEV_RESOURCE_UTIL::find_configuration_device_support_voltage(mode, flags, device);
  }
  m_voltage_cbox->setEnabled(supported);
  m_voltage_label->setEnabled(supported);
  // The box is then empty and disabled, which makes store_settings() store an empty voltage.
  if (!supported) return;
  // The default text comes first, so that select_text() falls back to it when the wanted voltage
  // is not in the list.
  m_voltage_cbox->addItem(QString::fromStdString(default_text));
  for (int v = 1; v < CUT_VOLTAGE_FLAG_COUNT; ++v)
    if (flags[v]) m_voltage_cbox->addItem(QString::fromStdString(dstr_get_user_string(DSTR_VOLTAGE, v)));
  select_text(m_voltage_cbox,
              QString::fromStdString(at_construction ? m_device_pin_options->acf_892 : default_text), true);
}

// Tells whether the scheme can use a configuration device at all. Scheme 132 is ruled out for the
// listed base families and scheme 137 for base family 14, while base family 44 keeps it.
bool DSET_CONFIG_PAGE::device_possible() const {
  if (is_not_applicable()) return false;
  if (config_in(m_base_family, {14, 44, 51, 50, 48, 8, 17}) && m_scheme == 132) return false;
  return !(m_base_family == 14 && m_scheme == 137);
}

// Refills the device list for the current scheme and sets the check box and selection from the
// record, so a device chosen but not yet stored is replaced. It ends in update_enabling(), which
// needs the new list.
void DSET_CONFIG_PAGE::fill_device_combo() {
  m_use_device_check->setChecked(device_possible() && m_device_pin_options->acf_1045);
  m_use_device_cbox->clear();
  // The first item carries 0 instead of a device number. That value keeps the options button off
  // and selects the general defaults in on_reset().
  m_use_device_cbox->addItem(QString::fromStdString(first_device_text(m_family)), 0);
  bool list = true;
  std::string* field = device_field();
  // These combinations of family and scheme get no device list; just the first item is left to
  // select.
  if (config_in(m_base_family, {8, 17, 48, 50, 51}) && m_scheme == 132) list = false;
  if (config_in(m_base_family, {14, 44}) && config_in(m_scheme, {132, 137, 140})) list = false;
  if (m_base_family == 37 || (m_base_family == 56 && (m_family == 53 || m_family == 40))) {
    list = false;
    m_use_device_cbox->addItem(QString::fromStdString(na_text()), 0);
  }
  if (list) {
    DEV_FAMILY_MANAGER families;
    DEV_PART_MANAGER parts;
    std::vector<DEV_DEVICE_ENUM> devices;
    families.add_configuration_devices_of(m_family, &devices);
    for (DEV_DEVICE_ENUM d : devices) {
      bool keep;
      // Scheme 131 takes devices with trait 16, schemes 138 and 135 those with trait 5, and the
      // remaining schemes those without trait 5. A device is therefore not offered both under 138
      // and under 132.
      if (m_scheme == 131)
        keep = parts.test_device_trait_of(d, 16);
      else if (config_in(m_scheme, {138, 135}))
        keep = parts.test_device_trait_of(d, 5);
      else
        keep = !parts.test_device_trait_of(d, 5);
      if (keep) m_use_device_cbox->addItem(QString::fromStdString(dstr_get_device_user_string(d)), d);
    }
    // Added to the database's devices whatever their traits. Scheme 131 leaves out number 126 and
    // so gets four of these five entries, the other schemes get all five.
    static const std::pair<const char*, int> fixed[] = {
        {"KFDQ4A", 126}, {"KFDQ16A", 127}, {"KFDQ32A", 181}, {"KFDQ64A", 182}, {"KFDQ128A", 337}};
    for (const auto& f : fixed)
      if (f.second != 126 || m_scheme != 131) m_use_device_cbox->addItem(f.first, f.second);
  }
  // A stored device that the scheme does not offer shows the first item. The same happens when
  // there is no device list.
  select_text(m_use_device_cbox, list ? QString::fromStdString(*field) : QString(), true);
  update_enabling();
}

// Applies the rules that tie the controls to the scheme and to the device check. It can be called
// repeatedly, and callers run it after changing the device list or the checks, since it may
// overrule what they set.
void DSET_CONFIG_PAGE::update_enabling() {
  const bool usable =
      device_possible() && m_use_device_cbox->count() > 0 && config_in(m_scheme, {132, 137, 138, 135, 131});
  if (usable) {
    m_use_device_check->setEnabled(true);
    m_use_device_cbox->setEnabled(m_use_device_check->isChecked());
  } else {
    // A check that cannot be used is also cleared, because store_settings() reads its state
    // without asking whether it is enabled.
    m_use_device_check->setChecked(false);
    m_use_device_check->setEnabled(false);
    m_use_device_cbox->setEnabled(false);
  }
  // The device box is enabled for schemes 132, 137, 138, 135 and 131 at most, and the last three
  // are excluded here. The options dialog is thus reachable for 132 and 137, and only with an item
  // that stands for a real device.
  m_options_button->setEnabled(m_use_device_cbox->isEnabled() && m_use_device_cbox->currentData().toInt() != 0 &&
                               !config_in(m_scheme, {138, 135, 131}));

  if (acf_variable_includes_family(1028, m_family)) {
    bool off;
    // Compression is ruled out by schemes 137 and 140 for base families 14, 16 and 44, by no
    // scheme for base family 51, and by scheme 141 for the rest.
    if (config_in(m_base_family, {14, 16, 44}))
      off = config_in(m_scheme, {137, 140});
    else if (m_base_family == 51)
      off = false;
    else
      off = m_scheme == 141;
    if (off) m_bitstream_check->setChecked(false);
    m_bitstream_check->setEnabled(!off);
  } else {
    m_bitstream_check->setChecked(false);
    m_bitstream_check->setEnabled(false);
  }
  if (acf_variable_includes_family(893, m_family)) {
    // When forced, the check is on and locked. When the force ends it is only unlocked and keeps
    // its state, so the user can clear it.
    const bool forced = config_in(m_family, {14, 44}) && config_in(m_scheme, {138, 140});
    if (forced) m_vccio_check->setChecked(true);
    m_vccio_check->setEnabled(!forced);
  }
}

// The device the page reads (the database's current device, not ours to
// delete): the named part, or a typical device of the family for "AUTO";
// null when the family has none or the part is empty or unknown, and the
// controls that need it stay off.
DEV_DEVICE* DSET_CONFIG_PAGE::page_device() {
  const std::string& part_name = m_device_pin_options->part_name;
  DEV_DEVICE* device = nullptr;
  if (strcasecmp(part_name.c_str(), "AUTO") == 0) {
    // The database has no generic parts: a typical device of the family.
    device = DMGR_UTILITY::create_typical_device(m_family);
  } else if (DEV_PART_MANAGER().get_part_enum_by_string(part_name.c_str()) != DEV_PART_INVALID) {
    // An empty or unknown part names no device.
    device = dset_create_device_for_part(part_name);
  }
  return device;
}

// Turns the clock source box on when the device lists the current scheme among its programming
// modes, and selects the record's source. It has to run again after each scheme change.
void DSET_CONFIG_PAGE::update_active_serial_clock() {
  bool on = false;
  // The device is looked up only for a family that has variable 909; for the others null leads
  // straight to the disabled state.
  DEV_DEVICE* device = acf_variable_includes_family(909, m_family) ? page_device() : nullptr;
  if (device != nullptr) {
    const DEV_BASIC_INFO* info = device->get_basic_info();
    if (info->is_valid_2d_int_enum(22)) {
      int rows = 0, columns = 0;
      info->get_2d_int_array_size(22, &rows, &columns);
      // Entry 22 is read as a single row with one programming mode per column, which the loop
      // below relies on by reading row 0 alone.
      if (rows != 1) MSG_INTERNAL_ERROR::report("1 == array_size", DSET_MODULE, kConfigSource, __LINE__);
      for (int c = 0; c < columns && !on; ++c) {
        // Mode numbers and scheme values are different numberings, so each mode goes through its
        // assignment text to be compared with m_scheme. A mode without a text does not match.
        const std::string value = CUT_DEV_RESOURCE_UTIL::pgm_mode_to_acf_value(info->get_2d_int_data(22, 0, c));
        on = !value.empty() && acf_string_to_enum_type_enum(value.c_str()) == m_scheme;
      }
    }
  }
  m_active_serial_clock_cbox->setEnabled(on);
  m_active_serial_clock_label->setEnabled(on);
  if (!on) return;
  QComboBox* box = m_active_serial_clock_cbox;
  // The items depend on the family alone, which does not change while the page lives, so they are
  // added once. A box that was disabled in between keeps them.
  if (box->count() == 0)
    for (ACF_ENUM_VALUE_ENUM v : acf_get_variable_enum_value_types(909, false, m_family))
      box->addItem(QString::fromStdString(acf_variable_enum_to_ui_string(909, v, false)), v);
  m_as_clock_source = m_device_pin_options->acf_909;
  int index = box->findText(QString::fromStdString(acf_variable_enum_to_ui_string(909, m_as_clock_source, false)),
                            Qt::MatchExactly | Qt::MatchCaseSensitive);
  // A stored source without an item gives way to the family's default. If that has no item either,
  // the selection stays as it is.
  if (index < 0) {
    const ACF_ENUM_VALUE_ENUM fallback = acf_string_to_enum_type_enum(config_default(909, m_family).c_str());
    index = box->findData(fallback);
  }
  if (index >= 0) box->setCurrentIndex(index);
}

// Offered for schemes 138, 140, 135 and 131 when variable 930 covers the family. The check is set
// from the record each time, so a click not yet stored is lost on a scheme change.
void DSET_CONFIG_PAGE::update_input_tristate() {
  const bool on = acf_variable_includes_family(930, m_family) && config_in(m_scheme, {138, 140, 135, 131});
  m_input_tristate_check->setEnabled(on);
  m_input_tristate_check->setChecked(on && m_device_pin_options->acf_930);
}

// Variable 0 means that there is nothing to describe and leaves the box as it is.
void DSET_CONFIG_PAGE::show_description(int variable) {
  if (variable == 0) return;
  if (is_not_applicable()) {
    m_desc_edit->setPlainText(QString::fromStdString(na_text()));
    return;
  }
  // The text is already in the box; setting it again would put the reader back at its start.
  if (variable == m_last_description) return;
  const std::string text = acf_get_variable_desc(variable);
  // A variable without a description keeps the previous text, and m_last_description stays with
  // it, so that the two still agree.
  if (text.empty()) return;
  m_desc_edit->setPlainText(QString::fromStdString(text));
  m_last_description = variable;
}

namespace {

// `other` is what the caller wants for a base family outside these groups. The focus handler
// passes 0, which show_description() ignores; the click and reset handlers pass 1054.
int config_device_variable(DEV_FAMILY_ENUM base, DEV_FAMILY_ENUM family, int other) {
  if (config_in(base, {6, 30, 31, 32, 42, 50, 51})) return 1047;
  if (config_in(base, {14, 44})) return 1046;
  if (base == 15) return 1054;
  if (base == 56) return family == 52 ? 1053 : 1054;
  return other;
}

}  // namespace

// Only watches the focus. Events go on to the base class in each case, so the combos behave as
// usual.
bool DSET_CONFIG_PAGE::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == m_scheme_cbox) show_description(scheme_variable());
    else if (watched == m_mode_cbox) show_description(576);
    else if (watched == m_voltage_cbox) show_description(892);
    else if (watched == m_active_serial_clock_cbox) show_description(909);
    else if (watched == m_use_device_cbox) on_device_focus();
  }
  return AFCQ_TREE_PAGE::eventFilter(watched, event);
}

// store_settings() does nothing before the page has been shown once, so a page the user did not
// open leaves the record untouched.
void DSET_CONFIG_PAGE::showEvent(QShowEvent* event) {
  AFCQ_TREE_PAGE::showEvent(event);
  m_shown = true;
  show_description(scheme_variable());
}

void DSET_CONFIG_PAGE::on_device_focus() { show_description(config_device_variable(m_base_family, m_family, 0)); }

// The device box follows the check, so the controls have to be updated after the click.
void DSET_CONFIG_PAGE::on_use_device_click() {
  show_description(config_device_variable(m_base_family, m_family, 1054));
  update_enabling();
  m_changed = true;
}

void DSET_CONFIG_PAGE::on_device_change() {
  m_changed = true;
  // The options button depends on the selected item, as the first one stands for no particular
  // device.
  update_enabling();
}

void DSET_CONFIG_PAGE::on_chip_bitstream_decompression() {
  show_description(1028);
  m_changed = true;
}

void DSET_CONFIG_PAGE::on_enforce_vccio() {
  show_description(893);
  m_changed = true;
}

void DSET_CONFIG_PAGE::on_enable_input_tristate() {
  show_description(930);
  m_changed = true;
}

void DSET_CONFIG_PAGE::on_changed() { m_changed = true; }

void DSET_CONFIG_PAGE::on_active_serial_clock_change() {
  // An index of -1 means there is no selection, and reading its data would overwrite the clock
  // source with 0.
  if (m_active_serial_clock_cbox->currentIndex() < 0) return;
  m_as_clock_source = m_active_serial_clock_cbox->currentData().toInt();
  m_changed = true;
}

// Runs for user choices and for index changes made by on_reset(). The dependent lists are refilled
// from m_scheme, so that member is updated first.
void DSET_CONFIG_PAGE::on_scheme_change() {
  m_changed = true;
  if (is_not_applicable()) {
    m_use_device_check->setEnabled(false);
    update_active_serial_clock();
    update_input_tristate();
    return;
  }
  // Without a selected item the scheme is kept; an empty list offers nothing to read.
  if (m_scheme_cbox->currentIndex() >= 0) m_scheme = m_scheme_cbox->currentData().toInt();
  // Refilling replaces choices not yet stored, so it is done only if the scheme really differs.
  // Changing from 132 to 138 sends ttf_changed(true), and a change back to 132 sends false.
  if (m_scheme != m_last_scheme) {
    emit ttf_changed(m_scheme != 132);
    show_description(scheme_variable());
    // Only these base families have a mode list that depends on the scheme; see the entry left out
    // under scheme 138.
    if (config_in(m_base_family, {6, 30})) fill_mode_combo(false);
    fill_device_combo();
    fill_voltage_combo(false);
    update_enabling();
    emit scheme_changed(m_scheme);
    m_last_scheme = m_scheme;
  }
  update_active_serial_clock();
  update_input_tristate();
}

AFCQ_TREE_PAGE* dset_config_page_create(AFCQ_TREE_SHEET* sheet) { return new DSET_CONFIG_PAGE(sheet); }

// Copies the record into the block that the options dialog edits. store_settings() writes the same
// members back, so a member added here needs its counterpart there.
void DSET_CONFIG_PAGE::fill_cdo_settings() {
  const DSET_DEVICE_PIN_OPTIONS* o = m_device_pin_options;
  DSET_CDO_SETTINGS& c = m_cdo_settings;
  const bool has_1056 = acf_variable_includes_family(1056, m_base_family);
  c.options_locked = c.options_show_locked_values = c.files_locked = c.files_show_locked_values = false;
  c.auto_user_code = o->acf_1059;
  // The user code lives in one of two fields, depending on whether variable 1056 covers the base
  // family. Storing makes the same choice.
  c.jtag_user_code = has_1056 ? o->acf_1056 : o->acf_1055;
  c.auto_increment_user_code = o->acf_1060;
  c.disable_pull_ups = o->acf_1061;
  c.compression = o->acf_1029;
  // Where variable 1056 applies, the record's low-voltage switch is used for family 52 only and
  // reads as off for the others.
  c.low_voltage = (!has_1056 || m_family == 52) ? o->acf_1033 : false;
  c.clock_source = o->acf_1030;
  c.clock_frequency = o->acf_1031;
  c.clock_divisor = o->acf_1032;
  c.svf_file = o->acf_1232;
  c.isc_file = o->acf_1233;
  c.jam_file = o->acf_1234;
  c.jbc_file = o->acf_1235;
  c.jbc_compressed = o->acf_1236;
  c.hexout_file = o->acf_1237;
}

namespace {

// Assigns and notes whether the value differed.
template <typename T, typename U>
void config_store(T* field, const U& value, bool* differs) {
  // The value is cast to the field's type before the comparison, so that a mere difference in type
  // does not count as a change.
  if (*field == static_cast<T>(value)) return;
  *field = static_cast<T>(value);
  *differs = true;
}

// Works on the field's name and not on a pointer, so it also serves bit-fields, whose address
// cannot be taken. It needs `o` and `differs` at the place of use. The loop makes it a single
// statement, as required after the unbraced if in store_settings().
#define CONFIG_STORE_BIT(field, value)  \
  do {                                  \
    const bool v_ = (value);            \
    if (o->field != v_) {               \
      o->field = v_;                    \
      differs = true;                   \
    }                                   \
  } while (0)

}  // namespace

// Writes the page into the record and raises options_changed if a compared field differs. It
// returns true in each case, also when there was nothing to store.
bool DSET_CONFIG_PAGE::store_settings() {
  if (!m_built || !m_shown || is_not_applicable()) return true;
  DSET_DEVICE_PIN_OPTIONS* o = m_device_pin_options;
  // A family whose scheme variable offers no value keeps its scheme.
  const int selected = m_scheme_cbox->currentIndex();
  // No selection is valid for an empty list alone; with items in the list it is an internal error.
  if (selected < 0 && m_scheme_cbox->count() > 0)
    MSG_INTERNAL_ERROR::report("combo_sel != -1", DSET_MODULE, kConfigSource, __LINE__);
  const ACF_ENUM_VALUE_ENUM scheme = selected >= 0 ? m_scheme_cbox->itemData(selected).toInt() : m_scheme;
  const bool use_device = m_use_device_check->isChecked();
  const std::string device_text = m_use_device_cbox->currentText().toStdString();
  // The mode box of family 52 is fixed, so the record's own value is used and the comparison below
  // finds no change.
  const std::string mode_text = m_family == 52 ? o->acf_576 : m_mode_cbox->currentText().toStdString();
  bool differs = false;

  // A switch the family does not have is stored as off, even if the record held it on from another
  // family.
  CONFIG_STORE_BIT(acf_1028, acf_variable_includes_family(1028, m_family) && m_bitstream_check->isChecked());
  CONFIG_STORE_BIT(acf_930, acf_variable_includes_family(930, m_family) && m_input_tristate_check->isChecked());
  CONFIG_STORE_BIT(acf_893, acf_variable_includes_family(893, m_family) && m_vccio_check->isChecked());
  std::string voltage;
  // A disabled box counts as no voltage, so an earlier one is cleared when the new scheme does not
  // support the setting.
  if (acf_variable_includes_family(892, m_family) && m_voltage_cbox->isEnabled())
    voltage = m_voltage_cbox->currentText().toStdString();
  if (strcasecmp(o->acf_892.c_str(), voltage.c_str()) != 0) {
    o->acf_892 = voltage;
    differs = true;
  }
  o->acf_892_enabled = true;

  // The groups follow scheme_variable(). They decide below which fields belong to the family, so
  // that the fields of other groups are not touched.
  const bool group_a = config_in(m_base_family, {6, 30});
  const bool group_b = config_in(m_base_family, {8, 17, 48});
  const bool group_c = config_in(m_base_family, {14, 44});
  const bool group_d = m_base_family == 15;
  const bool group_e = config_in(m_base_family, {31, 32, 42, 50, 51});
  const bool group_f = !group_a && !group_b && !group_c && !group_d && !group_e && m_family == 52;
  config_store(device_field(), device_text, &differs);
  // The first branch serves group A and all base families outside groups A to E, the second serves
  // B, C and E. Base family 31 thus stores its mode in 575, base family 56 in 576, and base family
  // 15 stores none.
  if (group_a || group_f || (!group_b && !group_c && !group_d && !group_e))
    config_store(&o->acf_576, mode_text, &differs);
  else if (!group_d)
    config_store(&o->acf_575, mode_text, &differs);
  config_store(scheme_field(), scheme, &differs);
  if (group_b || group_c || group_e) config_store(&o->acf_909, m_as_clock_source, &differs);
  CONFIG_STORE_BIT(acf_1045, use_device);

  // The user code and the low-voltage switch go back into the fields the
  // block was filled from, so that the dialog reopens on what was set.
  const DSET_CDO_SETTINGS& c = m_cdo_settings;
  const bool has_1056 = acf_variable_includes_family(1056, m_base_family);
  CONFIG_STORE_BIT(acf_1059, c.auto_user_code);
  config_store(has_1056 ? &o->acf_1056 : &o->acf_1055, c.jtag_user_code, &differs);
  CONFIG_STORE_BIT(acf_1060, c.auto_increment_user_code);
  CONFIG_STORE_BIT(acf_1061, c.disable_pull_ups);
  CONFIG_STORE_BIT(acf_1029, c.compression);
  config_store(&o->acf_1030, c.clock_source, &differs);
  config_store(&o->acf_1031, c.clock_frequency, &differs);
  config_store(&o->acf_1032, c.clock_divisor, &differs);
  // The condition is the one used when the block was filled. Without it the off value put in for
  // the other families would overwrite the record's switch.
  if (!has_1056 || m_family == 52) CONFIG_STORE_BIT(acf_1033, c.low_voltage);
  CONFIG_STORE_BIT(acf_1232, c.svf_file);
  CONFIG_STORE_BIT(acf_1233, c.isc_file);
  CONFIG_STORE_BIT(acf_1234, c.jam_file);
  CONFIG_STORE_BIT(acf_1235, c.jbc_file);
  CONFIG_STORE_BIT(acf_1236, c.jbc_compressed);
  CONFIG_STORE_BIT(acf_1237, c.hexout_file);
  // The flag is raised but not cleared here, so a change noted earlier is not lost when this page
  // has none.
  if (differs) o->options_changed = true;
  return true;
}

// Opens the options dialog from its own library, which is loaded for the call and unloaded after
// it. The dialog works directly on m_cdo_settings; the record gets the result in store_settings().
void DSET_CONFIG_PAGE::on_config_device_dlg() {
  const int selected = m_use_device_cbox->currentIndex();
  if (selected < 0) MSG_INTERNAL_ERROR::report("combo_sel != -1", DSET_MODULE, kConfigSource, __LINE__);
  // The device and the families are set just before the call, because the selection may have
  // changed since the block was filled.
  m_cdo_settings.device_enum = m_use_device_cbox->itemData(selected).toUInt();
  m_cdo_settings.base_family_enum = m_base_family;
  m_cdo_settings.family_enum = m_family;
  THR_DRL library = dset_load_library("devset_cfgdev_ui.dll");
  if (library == nullptr) MSG_INTERNAL_ERROR::report(thr_drl_get_error(), DSET_MODULE, kConfigSource, __LINE__);
  auto dialog = reinterpret_cast<DSET_DYN_CDO_DLG_FN>(thr_drl_find_function(library, "dset_dyn_cdo_dlg"));
  if (dialog == nullptr) {
    // The error text is copied before the unload, which may replace it.
    const std::string error = thr_drl_get_error();
    thr_drl_unload(library);
    MSG_INTERNAL_ERROR::report(error.c_str(), DSET_MODULE, kConfigSource, __LINE__);
  }
  const bool accepted = dialog(this, &m_cdo_settings);
  thr_drl_unload(library);
  // Only a confirmed dialog marks the page as changed.
  if (accepted) m_changed = true;
}

namespace {

// A missing default reads as off here, while the next helper takes it as on.
bool config_default_on(int variable, DEV_FAMILY_ENUM family) {
  return strcasecmp(config_default(variable, family).c_str(), "On") == 0;
}

// "On" or no default at all.
bool config_default_on_or_absent(int variable, DEV_FAMILY_ENUM family) {
  const std::string text = config_default(variable, family);
  return text.empty() || strcasecmp(text.c_str(), "On") == 0;
}

}  // namespace

// Puts the controls and the options block back to the family's defaults. The record stays as it is
// until store_settings(). The steps run from the scheme to what depends on it, because each refill
// takes values from the record that the later steps replace with defaults.
void DSET_CONFIG_PAGE::on_reset() {
  // The scheme first: selecting its item refills the lists that follow
  // the scheme (the configuration devices among them) from the record.
  if (m_scheme_cbox->count() > 0) m_scheme_cbox->setCurrentIndex(0);
  int scheme_var = 587;
  if (config_in(m_base_family, {6, 30})) scheme_var = 585;
  else if (config_in(m_base_family, {8, 17, 48})) scheme_var = 581;
  else if (config_in(m_base_family, {14, 44})) scheme_var = 584;
  else if (m_base_family == 15) scheme_var = 586;
  else if (config_in(m_base_family, {31, 32, 42, 50, 51})) scheme_var = 582;
  else if (m_base_family == 56) scheme_var = m_family == 52 ? 589 : 588;
  // Without a default the scheme is passive serial, as the load gives the
  // record's scheme fields.
  const std::string default_scheme = config_default(scheme_var, m_family);
  m_scheme = default_scheme.empty() ? 132 : acf_string_to_enum_type_enum(default_scheme.c_str());
  // The scheme's item, whatever it reads on this family; a default the
  // list does not offer leaves the first item, and the scheme is the one
  // shown.
  const int scheme_item = m_scheme_cbox->findData(m_scheme);
  // Changing the index runs on_scheme_change(), which refills the lists. If item 0 is 132 and the
  // default is 138 at item 2, the lists are built for 132 first and then again for 138. If the
  // default is item 0, this line changes nothing.
  if (scheme_item >= 0) m_scheme_cbox->setCurrentIndex(scheme_item);
  else if (m_scheme_cbox->currentIndex() >= 0) m_scheme = m_scheme_cbox->currentData().toInt();
  // A default that the list does not offer leaves the mode as it is.
  if (acf_variable_includes_family(576, m_family))
    select_text(m_mode_cbox, QString::fromStdString(config_default(576, m_family)), false);

  // Then the configuration device and its box at their defaults, over
  // what the scheme's refill took from the record.
  // Without a default the box is on, as the load gives the record's field.
  m_use_device_check->setChecked(config_default_on_or_absent(1045, m_family));
  const int device_variable = config_device_variable(m_base_family, m_family, 1054);
  // A default the list does not offer (or none) leaves the first item, as
  // a page opened without a stored device shows.
  select_text(m_use_device_cbox, QString::fromStdString(config_default(device_variable, m_family)), true);
  fill_voltage_combo(false);

  // The block's defaults for the selected configuration device.
  const int selected = m_use_device_cbox->currentIndex();
  if (selected < 0) MSG_INTERNAL_ERROR::report("combo_sel != -1", DSET_MODULE, kConfigSource, __LINE__);
  const std::uint32_t device = m_use_device_cbox->itemData(selected).toUInt();
  DSET_CDO_SETTINGS& c = m_cdo_settings;
  c.device_enum = device;
  // Compression and the clock settings have defaults for no particular device (0) and for these
  // three devices; the others get them off or empty.
  const bool clock_device = device == 0 || config_in(static_cast<int>(device), {516, 517, 518});
  // Three cases: 0 takes all four defaults, 206 and 207 take the low-voltage default but no user
  // code or pull-up setting, and the other devices take the user code and pull-up defaults with
  // low voltage off.
  if (device == 0) {
    c.auto_user_code = config_default_on(1059, m_family);
    c.disable_pull_ups = config_default_on(1061, m_family);
    c.low_voltage = config_default_on(1033, m_family);
    c.jtag_user_code = config_default(1056, m_family);
  } else if (device == 206 || device == 207) {
    c.auto_user_code = false;
    c.disable_pull_ups = false;
    c.low_voltage = config_default_on(1033, m_family);
    c.jtag_user_code.clear();
  } else {
    c.auto_user_code = config_default_on(1059, m_family);
    c.disable_pull_ups = config_default_on(1061, m_family);
    c.low_voltage = false;
    c.jtag_user_code = config_default(1056, m_family);
  }
  // Only no particular device and device 208 can take the default here; for 206, say, the result
  // is off even if the default is "On".
  c.auto_increment_user_code = (device == 0 || device == 208) && config_default_on(1060, m_family);
  c.compression = clock_device && config_default_on(1029, m_family);
  c.clock_source = clock_device ? config_default(1030, m_family) : std::string();
  c.clock_frequency = clock_device ? config_default(1031, m_family) : std::string();
  c.clock_divisor = clock_device ? config_default(1032, m_family) : std::string();
  c.svf_file = config_default_on(1232, m_family);
  c.isc_file = config_default_on(1233, m_family);
  c.jam_file = config_default_on(1234, m_family);
  c.jbc_file = config_default_on(1235, m_family);
  c.jbc_compressed = config_default_on(1236, m_family);
  c.hexout_file = config_default_on(1237, m_family);

  // Sent even if the scheme is the same as before. When the selection above did change,
  // on_scheme_change() has already sent it once.
  emit scheme_changed(m_scheme);
  if (acf_variable_includes_family(1028, m_family))
    m_bitstream_check->setChecked(config_default_on_or_absent(1028, m_family));
  if (acf_variable_includes_family(893, m_family))
    m_vccio_check->setChecked(config_default_on_or_absent(893, m_family) ||
                              (config_in(m_family, {14, 44}) && config_in(m_scheme, {138, 140})));
  // The defaults give way where the scheme rules a check off or on.
  update_enabling();
  // The clock source and the tri-state check show the record's values
  // when they are updated; Reset puts their defaults in.
  update_active_serial_clock();
  if (m_active_serial_clock_cbox->isEnabled()) {
    const int index = m_active_serial_clock_cbox->findData(
        acf_string_to_enum_type_enum(config_default(909, m_family).c_str()));
    // A default without an item keeps the source that update_active_serial_clock() has just
    // selected from the record.
    if (index >= 0) {
      m_active_serial_clock_cbox->setCurrentIndex(index);
      m_as_clock_source = m_active_serial_clock_cbox->itemData(index).toInt();
    }
  }
  update_input_tristate();
  // Replaces the record's value shown by the line above. A disabled check is already off and stays
  // so.
  if (m_input_tristate_check->isEnabled()) m_input_tristate_check->setChecked(config_default_on(930, m_family));
  // Keeps the next scheme change comparing with the scheme now shown, also where m_scheme was set
  // here without a change of the index.
  m_last_scheme = m_scheme;
  m_changed = true;
}
