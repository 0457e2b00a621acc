/*
 * Edits the error detection CRC options held in the sheet's shared options record. The constructor
 * builds the widgets, decides whether the options apply to the voltage, family and part, and then
 * either loads the record into the widgets or disables them with a reason. Clicks and selections
 * only change widgets, the description text and the changed flag; store_settings() alone copies
 * the choices back, and only once the page has been shown. The record must be fetched before any
 * family test, since the family comes from it.
 */
#include "dset_crc_page.h"

#include <strings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>
#include <cstdlib>
#include <new>

#include "core_msg.h"
#include "devdb_mgr.h"
#include "dset_msgs.h"
#include "dset_page_form.h"
#include "dset_sheet.h"

namespace dset_crc_page_detail {

const char* const kCrcSource = "dset_crc_page";

}  // namespace dset_crc_page_detail

namespace dset_crcp = dset_crc_page_detail;

DSET_CRC_PAGE::DSET_CRC_PAGE(AFCQ_TREE_SHEET* sheet) : AFCQ_TREE_PAGE(10, sheet) {
  build_form();
  m_device_pin_options = dset_sheet_record(sheet, dset_crcp::kCrcSource, __LINE__);
  m_family = m_device_pin_options->family_enum;
  // The combo box exists only after build_form(), so the filter cannot be installed earlier.
  m_divide_cbox->installEventFilter(this);

  // For a family without variable 925 the box keeps the caption given in build_form().
  if (acf_variable_includes_family(925, m_family))
    m_enable_check->setText(QString::fromStdString(acf_get_variable_ui_name_string(925)));
  m_internal_scrubbing_check->setText(QString::fromStdString(acf_get_variable_ui_name_string(628)));
  m_drain_check->setText(QString::fromStdString(acf_get_variable_ui_name_string(899)));
  m_crc_supported = DEV_FAMILY_MANAGER().test_trait_of(m_family, 96);

  DSET_DEVICE_PIN_OPTIONS* o = m_device_pin_options;
  QString not_applicable;
  // The first reason that fits wins: voltage, then family, then part. A family without support is
  // remembered in m_crc_supported, the other two reasons in m_not_applicable, so later code has to
  // test both.
  if (!o->core_voltage_not_0_9v) {
    not_applicable = "Not supported at 0.9V core voltage.";
    m_not_applicable = true;
  } else if (!m_crc_supported) {
    not_applicable = QString::fromStdString(dset_get_na_in_family_text(m_family));
  } else {
    // Set before the part is looked at, so the record carries this mark even when the part turns
    // out to be AUTO.
    o->acf_627_enabled = 1;
    // "AUTO" stands for the generic part that the fitter chooses; an empty
    // or unknown part names no device either.
    if (strcasecmp(o->part_name.c_str(), "AUTO") == 0 ||
        DEV_PART_MANAGER().get_part_enum_by_string(o->part_name.c_str()) == DEV_PART_INVALID) {
      not_applicable = "n/a when Auto device selected";
      m_not_applicable = true;
    }
  }

  if (!not_applicable.isEmpty()) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_enable_check, m_drain_check, m_internal_scrubbing_check,
                                                      m_divide_cbox, m_divide_label, m_reset, m_desc_edit})
      w->setEnabled(false);
    // The reason is shown as the combo box's only entry. It is not a number, which is why
    // store_settings() must return before parsing the text in this state.
    m_divide_cbox->addItem(not_applicable);
    m_divide_cbox->setCurrentIndex(0);
    m_desc_edit->clear();
  } else {
    fill_divide_list();
    select_divide(o->acf_627);
    m_enable_check->setChecked(o->acf_925);
    if (acf_variable_includes_family(899, m_family)) {
      m_drain_check->setChecked(o->acf_899);
    } else {
      // The device's own setting, when the database has a current device.
      const DEV_DEVICE* device = DMGR_UTILITY::get_current_device();
      const DEV_BASIC_INFO* info = device != nullptr ? device->get_basic_info() : nullptr;
      m_drain_check->setChecked(info != nullptr && info->is_valid_bool_enum(100) && info->get_bool_data(100));
      m_drain_check->setEnabled(false);
    }
    if (acf_variable_includes_family(628, m_family))
      m_internal_scrubbing_check->setChecked(o->acf_628);
    else
      m_internal_scrubbing_check->setEnabled(false);
    // Called directly to put the first description on the page, because setChecked() does not emit
    // clicked().
    on_enable();
  }
  m_built = true;

  // Connected last, so filling the combo box and selecting its entry above do not run
  // on_divide_down() and mark the page changed.
  connect(m_reset, &QPushButton::clicked, this, &DSET_CRC_PAGE::on_reset);
  connect(m_enable_check, &QCheckBox::clicked, this, &DSET_CRC_PAGE::on_enable);
  connect(m_internal_scrubbing_check, &QCheckBox::clicked, this, &DSET_CRC_PAGE::on_internal_scrubbing);
  connect(m_drain_check, &QCheckBox::clicked, this, &DSET_CRC_PAGE::on_drain);
  connect(m_divide_cbox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DSET_CRC_PAGE::on_divide_down);
}

void DSET_CRC_PAGE::build_form() {
  DSET_PAGE_FORM f = dset_begin_page_form(this, "Error Detection CRC", "m_crc",
                                          "Specify whether error detection is used and the rate at which it is checked.");
  auto check = [&f](const char* name, const char* text) {
    auto* box = new QCheckBox(text, f.form);
    box->setObjectName(name);
    f.layout->addWidget(box);
    return box;
  };
  m_enable_check = check("m_enable_check", "&Enable error detection CRC");
  m_drain_check = check("m_drain_check", "Enable &open drain on CRC error pin");
  m_internal_scrubbing_check = check("m_internal_scrubbing_check", "Enable internal scrubbing");
  auto* row = new QHBoxLayout();
  m_divide_label = new QLabel("Divide error check &frequency by:", f.form);
  m_divide_label->setObjectName("m_divide_label");
  m_divide_cbox = new QComboBox(f.form);
  m_divide_cbox->setObjectName("m_divide_cbox");
  // Lets the box widen for entries added later, including the long not-applicable text.
  m_divide_cbox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // The buddy makes the label's & shortcut move focus to the combo box, which in turn brings up
  // its description through eventFilter().
  m_divide_label->setBuddy(m_divide_cbox);
  row->addWidget(m_divide_label);
  row->addWidget(m_divide_cbox);
  row->addStretch(1);
  f.layout->addLayout(row);
  dset_end_page_form(&f);
  m_desc_edit = f.desc_edit;
  m_reset = f.reset;
}

// The factors from the part's minimum, doubling up to its maximum.  A
// minimum below 1 counts as 1 (doubling 0 would never end); the doubling
// stops before passing the maximum or overflowing; a maximum below the
// minimum lists the minimum alone.
void DSET_CRC_PAGE::fill_divide_list() {
  const DSET_DEVICE_PIN_OPTIONS* o = m_device_pin_options;
  const int minimum = o->acf_627_min < 1 ? 1 : o->acf_627_min;
  int value = minimum;
  while (true) {
    m_divide_cbox->addItem(QString::number(value));
    // The INT_MAX / 2 test has to come first, since it keeps value * 2 from overflowing. With a
    // minimum of 3 and a maximum of 20 the list is 3, 6, 12, because 24 would pass the maximum.
    if (value > INT_MAX / 2 || value * 2 > o->acf_627_max) break;
    value *= 2;
  }
}

void DSET_CRC_PAGE::select_divide(int value) {
  // The match is on the whole text, so 1 does not find 16. A value missing from the list selects
  // the first entry: with 1, 2, 4 listed, 3 selects 1.
  const int found = m_divide_cbox->findText(QString::number(value), Qt::MatchExactly | Qt::MatchCaseSensitive);
  m_divide_cbox->setCurrentIndex(found >= 0 ? found : 0);
}

// Picks the variable used for the enable box's description and default; the box's state is kept in
// acf_925 in either case.
ACF_VARIABLE_TYPE_ENUM DSET_CRC_PAGE::enable_variable() const {
  return acf_variable_includes_family(925, m_family) ? 925 : 626;
}

void DSET_CRC_PAGE::show_description(ACF_VARIABLE_TYPE_ENUM variable) {
  m_desc_edit->setPlainText(QString::fromStdString(acf_get_variable_desc(variable)));
}

void DSET_CRC_PAGE::show_check_description(ACF_VARIABLE_TYPE_ENUM variable) {
  // When the options do not apply, the description stays cleared and the page is not marked
  // changed.
  if (!m_crc_supported || m_not_applicable) return;
  show_description(variable);
  m_changed = true;
}

void DSET_CRC_PAGE::on_enable() { show_check_description(enable_variable()); }
void DSET_CRC_PAGE::on_drain() { show_check_description(899); }
void DSET_CRC_PAGE::on_internal_scrubbing() { show_check_description(628); }

void DSET_CRC_PAGE::on_divide_down() {
  show_description(627);
  m_changed = true;
}

bool DSET_CRC_PAGE::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_divide_cbox && event->type() == QEvent::FocusIn) show_description(627);
  // The event is passed on to the base class, so the combo box still handles its focus normally.
  return AFCQ_TREE_PAGE::eventFilter(watched, event);
}

void DSET_CRC_PAGE::showEvent(QShowEvent* event) {
  AFCQ_TREE_PAGE::showEvent(event);
  // Stays true once set; store_settings() relies on it to leave the record alone for a page that
  // was never opened.
  m_shown = true;
}

void DSET_CRC_PAGE::set_from_default(QCheckBox* box, ACF_VARIABLE_TYPE_ENUM variable) {
  const char* text = ACF_MANAGER::get_acf_manager()->get_assignment_default_value(variable, nullptr, false, m_family);
  // Any letter case of "On" checks the box and any other text clears it; a null default leaves the
  // box as it is.
  if (text != nullptr) box->setChecked(strcasecmp(text, "On") == 0);
}

// Changes the widgets only; the record keeps its values until store_settings() runs. The check
// boxes do not trigger their handlers here, but select_divide() triggers on_divide_down() if the
// selected index moves.
void DSET_CRC_PAGE::on_reset() {
  if (ACF_MANAGER::get_acf_manager() == nullptr)
    MSG_INTERNAL_ERROR::report("acf_mgr != NULL", DSET_MODULE, dset_crcp::kCrcSource, __LINE__);
  set_from_default(m_enable_check, enable_variable());
  set_from_default(m_drain_check, 899);
  set_from_default(m_internal_scrubbing_check, 628);
  select_divide(m_device_pin_options->acf_627_default);
}

bool DSET_CRC_PAGE::store_settings() {
  DSET_DEVICE_PIN_OPTIONS* o = m_device_pin_options;
  if (o == nullptr) MSG_INTERNAL_ERROR::report("m_device_pin_options != NULL", DSET_MODULE, dset_crcp::kCrcSource, __LINE__);
  // Past this point the combo box holds a number, so atoi() below gets a real factor.
  if (!m_built || !m_shown || !m_crc_supported || m_not_applicable) return true;
  const int divide = std::atoi(m_divide_cbox->currentText().toLocal8Bit().constData());
  const bool enable = m_enable_check->isChecked();
  // A disabled box (its variable does not include the family) shows what
  // the page does not edit: its field stays as it was.
  const bool scrubbing =
      m_internal_scrubbing_check->isEnabled() ? m_internal_scrubbing_check->isChecked() : o->acf_628;
  const bool drain = m_drain_check->isEnabled() ? m_drain_check->isChecked() : o->acf_899;
  const bool changed = enable != o->acf_925 || drain != o->acf_899 || divide != o->acf_627 || scrubbing != o->acf_628;
  if (!changed) return true;
  // Must precede the assignment below, which would make the two values equal. Changing only a
  // check box therefore leaves acf_627_user_set untouched.
  if (divide != o->acf_627) o->acf_627_user_set = 1;
  o->acf_627 = divide;
  o->acf_925 = enable;
  o->acf_899 = drain;
  o->acf_628 = scrubbing;
  o->options_changed = true;
  return true;
}

// C linkage and default visibility export the plain name dset_crc_page, so it can be looked up by
// that name. The result is null if memory for the page cannot be allocated.
extern "C" __attribute__((visibility("default"))) AFCQ_TREE_PAGE* dset_crc_page(AFCQ_TREE_SHEET* sheet) {
  return new (std::nothrow) DSET_CRC_PAGE(sheet);
}
