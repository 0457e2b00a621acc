#include "dset_cdo_options.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "assign_db.h"
#include "core_bignum.h"
#include "core_gen.h"
#include "core_ini.h"
#include "core_msg.h"
#include "dset_cdo_dlg.h"
#include "gui_forms.h"

namespace {

const char* const kSource = "dset_cdo_options";

// Time units of the frequency units combo, the default first.
// The largest external clock frequency, in the unit chosen beside it: the
// edit takes whole numbers of an int.
const qlonglong kMaxFrequency = 2147483647;
const int kFrequencyUnits[] = {BIG_TIME_UNIT_MHZ, BIG_TIME_UNIT_KHZ, BIG_TIME_UNIT_HZ};
const char* const kClockSources[] = {"Internal", "External"};
const int kInternalFrequencies[] = {10, 33, 50, 66};
const double kDivisors[] = {1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0, 13.0, 14.0, 15.0, 16.0};

// The item whose text equals `text` without regard to case, else the first.
void select_text(QComboBox* combo, const std::string& text) {
  int index = 0;
  for (int i = 0; i < combo->count(); ++i)
    if (gen_stricmp(combo->itemText(i).toStdString().c_str(), text.c_str()) == 0) {
      index = i;
      break;
    }
  combo->setCurrentIndex(index);
}

// A frequency text as a whole number of one of the listed units, its own
// unit first, else the largest that takes it whole; "" when the text is no
// frequency or no listed unit holds it as a whole number the edit takes.
std::string listed_frequency(const std::string& text, int* unit) {
  BIG_TIME time;
  if (!time.set_time(text.c_str(), true)) return "";
  const int own = time.get_unit();
  if (own < BIG_TIME_UNIT_HZ || own > BIG_TIME_UNIT_GHZ) return "";
  std::vector<int> units = {own};
  for (int u : kFrequencyUnits) units.push_back(u);
  for (int u : units) {
    if (std::find(std::begin(kFrequencyUnits), std::end(kFrequencyUnits), u) == std::end(kFrequencyUnits)) continue;
    const std::string number = time.to_string_without_unit(u, 6, true);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 10) continue;
    const qlonglong value = std::stoll(number);
    if (value < 1 || value > kMaxFrequency) continue;
    *unit = u;
    return number;
  }
  return "";
}

void single_item(QComboBox* combo, const QString& text) {
  combo->clear();
  combo->addItem(text);
  combo->setCurrentIndex(0);
}

}  // namespace

DSET_CDO_OPTIONS::DSET_CDO_OPTIONS(QWidget* parent, DSET_CDO_SETTINGS* settings)
    : QWidget(parent), m_settings(settings), m_last_description(0), m_user_code_buttons(new QButtonGroup(this)) {
  if (m_settings == nullptr) MSG_INTERNAL_ERROR::report("info != NULL", DSET_CDO_MODULE, kSource, __LINE__);
  build_form();
  for (QWidget* w : {static_cast<QWidget*>(m_clk_freq_edit), static_cast<QWidget*>(m_clk_source_cbox),
                     static_cast<QWidget*>(m_clk_divide_cbox), static_cast<QWidget*>(m_clk_freq_units_cbox),
                     static_cast<QWidget*>(m_clk_freq_cbox), static_cast<QWidget*>(m_jtag_edit)})
    w->installEventFilter(this);
  m_clk_freq_edit->setValidator(new QIntValidator(m_clk_freq_edit));
  m_user_code_buttons->setExclusive(true);
  m_user_code_buttons->addButton(m_auto_button, 0);
  m_user_code_buttons->addButton(m_jtag_button, 1);
  m_device_name->setText(dset_cdo_device_name(m_settings->device_enum));

  init_user_code_settings();
  init_option_check_boxes();
  init_clock_settings();
  m_initialized = true;

  // Connected last, so that filling the controls fired none of these.
  connect(m_user_code_buttons, SIGNAL(buttonClicked(int)), this, SLOT(on_button_pressed(int)));
  connect(m_increment_check, SIGNAL(clicked()), this, SLOT(on_auto_increment_change()));
  connect(m_pullup_check, SIGNAL(clicked()), this, SLOT(on_disable_pull_ups_change()));
  connect(m_compression_check, SIGNAL(clicked()), this, SLOT(on_compression_change()));
  connect(m_low_voltage_check, SIGNAL(clicked()), this, SLOT(on_low_voltage_change()));
  connect(m_clk_source_cbox, SIGNAL(currentIndexChanged(int)), this, SLOT(on_clock_source_change()));
  connect(m_clk_freq_cbox, SIGNAL(currentIndexChanged(int)), this, SLOT(on_clock_frequency_change()));
}

DSET_CDO_OPTIONS::~DSET_CDO_OPTIONS() = default;

void DSET_CDO_OPTIONS::build_form() {
  setObjectName("m_options");
  resize(464, 482);
  auto* layout = new QVBoxLayout(this);
  m_device_name = dset_cdo_add_heading(this, layout, "Allows you to set configuration device options.");

  auto* group = new QGroupBox("JTAG user code settings", this);
  group->setObjectName("groupBox");
  auto* user_code = new QVBoxLayout(group);
  m_auto_button = new QRadioButton("Auto &usercode", group);
  m_auto_button->setObjectName("m_auto_button");
  user_code->addWidget(m_auto_button);
  auto* code_row = new QHBoxLayout();
  m_jtag_button = new QRadioButton("&Configuration device JTAG user code (32-bit hexadecimal):", group);
  m_jtag_button->setObjectName("m_jtag_button");
  m_jtag_edit = new AFCQ_HEX_EDIT(8, group);
  m_jtag_edit->setObjectName("m_jtag_edit");
  code_row->addWidget(m_jtag_button);
  code_row->addWidget(m_jtag_edit);
  user_code->addLayout(code_row);
  auto* increment_row = new QHBoxLayout();
  increment_row->addItem(new QSpacerItem(18, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
  m_increment_check =
      new QCheckBox("&Automatically increment JTAG user code for multiple configuration devices", group);
  m_increment_check->setObjectName("m_increment_check");
  increment_row->addWidget(m_increment_check);
  user_code->addLayout(increment_row);
  layout->addWidget(group);

  m_pullup_check = new QCheckBox("&Disable nCS and OE pull-ups on configuration device", this);
  m_pullup_check->setObjectName("m_pullup_check");
  m_compression_check = new QCheckBox("Compression &mode", this);
  m_compression_check->setObjectName("m_compression_check");
  m_low_voltage_check = new QCheckBox("&Low-voltage mode", this);
  m_low_voltage_check->setObjectName("m_low_voltage_check");
  layout->addWidget(m_pullup_check);
  layout->addWidget(m_compression_check);
  layout->addWidget(m_low_voltage_check);

  auto* clock = new QGroupBox("Clock settings", this);
  clock->setObjectName("groupBox_2");
  auto* grid = new QGridLayout(clock);
  m_clk_source_label = new QLabel("Clock &source:", clock);
  m_clk_source_label->setObjectName("m_clk_source_label");
  m_clk_source_cbox = new QComboBox(clock);
  m_clk_source_cbox->setObjectName("m_clk_source_cbox");
  grid->addWidget(m_clk_source_label, 0, 0);
  grid->addWidget(m_clk_source_cbox, 0, 1);
  m_clk_freq_label = new QLabel("Clock &frequency:", clock);
  m_clk_freq_label->setObjectName("m_clk_freq_label");
  auto* freq_row = new QHBoxLayout();
  m_clk_freq_edit = new QLineEdit(clock);
  m_clk_freq_edit->setObjectName("m_clk_freq_edit");
  m_clk_freq_cbox = new QComboBox(clock);
  m_clk_freq_cbox->setObjectName("m_clk_freq_cbox");
  m_clk_freq_units_cbox = new QComboBox(clock);
  m_clk_freq_units_cbox->setObjectName("m_clk_freq_units_cbox");
  freq_row->addWidget(m_clk_freq_edit);
  freq_row->addWidget(m_clk_freq_cbox);
  freq_row->addWidget(m_clk_freq_units_cbox);
  grid->addWidget(m_clk_freq_label, 1, 0);
  grid->addLayout(freq_row, 1, 1);
  m_clk_divide_label = new QLabel("Di&vide clock frequency by:", clock);
  m_clk_divide_label->setObjectName("m_clk_divide_label");
  m_clk_divide_cbox = new QComboBox(clock);
  m_clk_divide_cbox->setObjectName("m_clk_divide_cbox");
  grid->addWidget(m_clk_divide_label, 2, 0);
  grid->addWidget(m_clk_divide_cbox, 2, 1);
  layout->addWidget(clock);

  m_desc_edit = dset_cdo_add_description(this, layout, "m_desc_label");

  m_clk_source_label->setBuddy(m_clk_source_cbox);
  m_clk_freq_label->setBuddy(m_clk_freq_edit);
  m_clk_divide_label->setBuddy(m_clk_divide_cbox);
  setTabOrder(m_pullup_check, m_compression_check);
  setTabOrder(m_compression_check, m_low_voltage_check);
  setTabOrder(m_low_voltage_check, m_desc_edit);
}

std::string DSET_CDO_OPTIONS::default_user_code() const {
  // Without an open project (the conversion window opens the dialog on its
  // own) the default comes from the variable data.
  ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
  if (acf_mgr == nullptr) return acf_get_variable_default_value(1056, nullptr, false, m_settings->family_enum);
  const char* code = acf_mgr->get_assignment_default_value(1056, nullptr, false, m_settings->family_enum);
  return code != nullptr ? code : "";
}

void DSET_CDO_OPTIONS::init_user_code_settings() {
  const DSET_CDO_SETTINGS& s = *m_settings;
  const bool forced = gen_stricmp(cfg_get_value("auto_usercode").c_str(), "forced") == 0;
  bool locked = false;
  if (dset_cdo_is_low_voltage_device(s.device_enum) || s.options_locked || forced) {
    m_auto_button->setEnabled(false);
    m_jtag_button->setEnabled(false);
    m_jtag_edit->setEnabled(false);
    m_increment_check->setEnabled(false);
    locked = true;
    if (forced) {
      m_auto_button->setChecked(true);
      return;
    }
    if (!s.options_show_locked_values) return;
  }
  if (s.auto_user_code) m_auto_button->setChecked(true);
  else m_jtag_button->setChecked(true);
  if (!locked) show_description(s.auto_user_code ? 1059 : 1056);
  m_jtag_edit->setText(QString::fromStdString(s.jtag_user_code));
  if (s.device_enum == 208) {
    m_increment_check->setChecked(s.auto_increment_user_code);
  } else {
    m_increment_check->setEnabled(false);
    m_increment_check->setChecked(false);
  }
  update_user_code_controls(s.auto_user_code, locked);
}

void DSET_CDO_OPTIONS::update_user_code_controls(bool auto_code, bool locked) {
  const bool allowed = !auto_code && !locked;
  const std::uint32_t device = m_settings->device_enum;
  if (device == 208) {
    m_increment_check->setEnabled(allowed);
    if (auto_code) m_increment_check->setChecked(false);
  }
  if (dset_cdo_is_jtag_device(device)) {
    m_jtag_edit->setEnabled(allowed);
    if (auto_code) m_jtag_edit->setText(QString::fromStdString(default_user_code()));
  }
}

void DSET_CDO_OPTIONS::restore_default_user_code() {
  if (m_jtag_edit->text().isEmpty()) m_jtag_edit->setText(QString::fromStdString(default_user_code()));
}

void DSET_CDO_OPTIONS::on_button_pressed(int button_type) {
  if (button_type == 0) {
    show_description(1059);
    update_user_code_controls(true, false);
    return;
  }
  show_description(1056);
  const std::uint32_t device = m_settings->device_enum;
  if (device == 208) m_increment_check->setEnabled(true);
  if (dset_cdo_is_jtag_device(device)) m_jtag_edit->setEnabled(true);
}

void DSET_CDO_OPTIONS::on_jtag_user_code_kill_focus() { restore_default_user_code(); }

void DSET_CDO_OPTIONS::init_check_box(QCheckBox* button, bool enabled, bool value) {
  if (button == nullptr) MSG_INTERNAL_ERROR::report("button != NULL", DSET_CDO_MODULE, kSource, __LINE__);
  if (enabled) {
    button->setChecked(value);
    return;
  }
  button->setEnabled(false);
  button->setChecked(m_settings->options_show_locked_values && value);
}

void DSET_CDO_OPTIONS::init_option_check_boxes() {
  const DSET_CDO_SETTINGS& s = *m_settings;
  init_check_box(m_pullup_check, dset_cdo_is_jtag_device(s.device_enum) && !s.options_locked, s.disable_pull_ups);
  init_check_box(m_compression_check, dset_cdo_is_enhanced_device(s.device_enum) && !s.options_locked,
                 s.compression);
  const bool low_voltage = dset_cdo_is_low_voltage_device(s.device_enum) && !s.options_locked;
  init_check_box(m_low_voltage_check, low_voltage, s.low_voltage);
  if (low_voltage) show_description(1033);
}

void DSET_CDO_OPTIONS::init_clock_settings() {
  const DSET_CDO_SETTINGS& s = *m_settings;
  const QString not_applicable = "n/a in " + dset_cdo_device_name(s.device_enum);
  QComboBox* const combos[] = {m_clk_source_cbox, m_clk_freq_cbox, m_clk_divide_cbox};
  QLabel* const labels[] = {m_clk_source_label, m_clk_freq_label, m_clk_divide_label};
  if (s.options_locked) {
    for (QComboBox* c : combos) c->setEnabled(false);
    for (QLabel* l : labels) l->setEnabled(false);
  }
  if (!s.options_locked || s.options_show_locked_values) {
    if (s.device_enum == 206 || s.device_enum == 207 || s.device_enum == 208) {
      for (QComboBox* c : combos) {
        single_item(c, not_applicable);
        c->setEnabled(false);
      }
      for (QLabel* l : labels) l->setEnabled(false);
      update_frequency_controls();
      return;
    }
    if (s.options_locked) {
      single_item(m_clk_source_cbox, QString::fromStdString(s.clock_source));
      single_item(m_clk_freq_cbox, QString::fromStdString(s.clock_frequency));
      single_item(m_clk_divide_cbox, QString::fromStdString(s.clock_divisor));
    } else {
      for (const char* source : kClockSources) m_clk_source_cbox->addItem(source);
      for (int mhz : kInternalFrequencies) m_clk_freq_cbox->addItem(QString::asprintf("%d MHz", mhz));
      for (double divisor : kDivisors) m_clk_divide_cbox->addItem(QString::asprintf("%.1f", divisor));
      select_text(m_clk_source_cbox, s.clock_source);
      select_text(m_clk_freq_cbox, s.clock_frequency);
      select_text(m_clk_divide_cbox, s.clock_divisor);
    }
    for (int unit : kFrequencyUnits) m_clk_freq_units_cbox->addItem(BIG_TIME::get_time_unit_string(unit));
    m_clk_freq_units_cbox->setCurrentIndex(0);
    if (!s.clock_frequency.empty()) {
      // The stored frequency in a unit of the list, as a whole number (25
      // GHz shows as 25000 MHz).  A text that is no frequency, or none the
      // edit can hold, leaves the edit empty, and OK asks for one.
      int unit = 0;
      const std::string number = listed_frequency(s.clock_frequency, &unit);
      if (!number.empty()) {
        m_clk_freq_units_cbox->setCurrentIndex(
            m_clk_freq_units_cbox->findText(BIG_TIME::get_time_unit_string(unit), Qt::MatchFixedString));
        m_clk_freq_edit->setText(QString::fromStdString(number));
      }
    }
  }
  update_frequency_controls();
}

void DSET_CDO_OPTIONS::update_frequency_controls() {
  if (m_clk_source_cbox->isEnabled()) {
    const bool internal = m_clk_source_cbox->currentText() != "External";
    m_clk_freq_cbox->setEnabled(internal);
    m_clk_freq_cbox->setVisible(internal);
    m_clk_freq_edit->setEnabled(!internal);
    m_clk_freq_edit->setVisible(!internal);
    m_clk_freq_units_cbox->setEnabled(!internal);
    m_clk_freq_units_cbox->setVisible(!internal);
    return;
  }
  m_clk_freq_edit->setEnabled(false);
  m_clk_freq_edit->setVisible(false);
  m_clk_freq_units_cbox->setEnabled(false);
  m_clk_freq_units_cbox->setVisible(false);
}

void DSET_CDO_OPTIONS::show_description(int variable) {
  dset_cdo_show_description(m_desc_edit, &m_last_description, variable);
}

void DSET_CDO_OPTIONS::on_low_voltage_change() { show_description(1033); }
void DSET_CDO_OPTIONS::on_auto_increment_change() { show_description(1060); }
void DSET_CDO_OPTIONS::on_disable_pull_ups_change() { show_description(1061); }
void DSET_CDO_OPTIONS::on_compression_change() { show_description(1029); }
void DSET_CDO_OPTIONS::on_clock_frequency_change() {
  if (m_initialized) show_description(1031);
}
void DSET_CDO_OPTIONS::on_clock_source_change() {
  update_frequency_controls();
  show_description(1030);
}
void DSET_CDO_OPTIONS::on_clock_source_focus() { show_description(1030); }
void DSET_CDO_OPTIONS::on_clock_freq_focus() {
  if (m_initialized) show_description(1031);
}
void DSET_CDO_OPTIONS::on_clock_divisor_focus() { show_description(1032); }

bool DSET_CDO_OPTIONS::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == m_clk_source_cbox) on_clock_source_focus();
    else if (watched == m_clk_freq_cbox || watched == m_clk_freq_edit || watched == m_clk_freq_units_cbox)
      on_clock_freq_focus();
    else if (watched == m_clk_divide_cbox) on_clock_divisor_focus();
  } else if (event->type() == QEvent::FocusOut && watched == m_jtag_edit) {
    on_jtag_user_code_kill_focus();
  }
  return QWidget::eventFilter(watched, event);
}

bool DSET_CDO_OPTIONS::check_settings() {
  if (m_settings->options_locked || !m_clk_freq_cbox->isHidden() || !m_clk_freq_edit->isEnabled()) return true;
  bool number = false;
  const qlonglong value = m_clk_freq_edit->text().trimmed().toLongLong(&number);
  if (number && value > 0 && value <= kMaxFrequency) return true;
  std::unique_ptr<MSG_O> msg(new MSG_O());
  const std::string largest = std::to_string(kMaxFrequency);
  msg->fill_args("%1!s! must be a whole number from 1 to %2!s!/ODSET_CDO_BAD_CLOCK_FREQUENCY", "Clock frequency",
                 largest.c_str());
  msg->prompt();
  m_clk_freq_edit->setFocus();
  return false;
}

void DSET_CDO_OPTIONS::commit_settings() {
  DSET_CDO_SETTINGS& s = *m_settings;
  if (s.options_locked) return;
  // A control that does not apply to the device (disabled) keeps the
  // block's value, so that an untouched OK changes nothing.
  auto read = [](const QCheckBox* box, bool stored) { return box->isEnabled() ? box->checkState() == Qt::Checked : stored; };
  // No radio button checked (a device without a user code): as stored.
  const bool auto_code = m_auto_button->isChecked() || (!m_jtag_button->isChecked() && s.auto_user_code);
  const std::string code = m_jtag_edit->isEnabled() ? m_jtag_edit->get_hex_string().toStdString() : s.jtag_user_code;
  // Auto usercode unchecks the increment box of the device that has one.
  const bool increment = m_increment_check->isEnabled() ? m_increment_check->isChecked()
                         : s.device_enum == 208 && auto_code ? false
                                                             : s.auto_increment_user_code;
  const bool pull_ups = read(m_pullup_check, s.disable_pull_ups);
  const bool compression = read(m_compression_check, s.compression);
  const bool low_voltage = read(m_low_voltage_check, s.low_voltage);
  const std::string source = m_clk_source_cbox->isEnabled() ? m_clk_source_cbox->currentText().toStdString()
                                                            : s.clock_source;
  const std::string divisor = m_clk_divide_cbox->isEnabled() ? m_clk_divide_cbox->currentText().toStdString()
                                                             : s.clock_divisor;
  std::string frequency = s.clock_frequency;
  if (!m_clk_freq_cbox->isHidden()) {
    if (m_clk_freq_cbox->isEnabled()) frequency = m_clk_freq_cbox->currentText().toStdString();
  } else if (m_clk_freq_edit->isEnabled()) {
    frequency = m_clk_freq_edit->text().trimmed().toStdString() + " " +
                (m_clk_freq_units_cbox->isEnabled() ? m_clk_freq_units_cbox->currentText().toStdString() : "");
  }
  if (auto_code == s.auto_user_code && increment == s.auto_increment_user_code && pull_ups == s.disable_pull_ups &&
      compression == s.compression && low_voltage == s.low_voltage && code == s.jtag_user_code &&
      gen_stricmp(source.c_str(), s.clock_source.c_str()) == 0 &&
      gen_stricmp(frequency.c_str(), s.clock_frequency.c_str()) == 0 &&
      gen_stricmp(divisor.c_str(), s.clock_divisor.c_str()) == 0)
    return;
  s.auto_user_code = auto_code;
  s.jtag_user_code = code;
  s.auto_increment_user_code = increment;
  s.disable_pull_ups = pull_ups;
  s.compression = compression;
  s.low_voltage = low_voltage;
  s.clock_source = source;
  s.clock_frequency = frequency;
  s.clock_divisor = divisor;
}
