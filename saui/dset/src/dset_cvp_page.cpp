/*
 * Edits variables 580, 631 and 632 of the device and pin option record through one combo box and
 * two check boxes. The constructor builds the form, loads the record obtained from the sheet into
 * it and then connects the signals. User edits change only the controls, the description text and
 * m_changed; store_settings later copies the values back into the record, provided the page has
 * been shown. Whether a variable includes the record's family decides if its control is enabled,
 * and loading, reset and storing all respect that.
 */
#include "dset_cvp_page.h"

#include <strings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <new>

#include "core_msg.h"
#include "dset_msgs.h"
#include "dset_page_form.h"
#include "dset_sheet.h"

namespace dset_cvp_page_detail {

const char* const kCvpSource = "dset_cvp_page";

}  // namespace dset_cvp_page_detail

namespace dset_cvpp = dset_cvp_page_detail;

// The order matters: build_form creates the widgets that the later steps use, and the record must
// be fetched before fill_mode_combo, which reads acf_580 from it.
DSET_CVP_PAGE::DSET_CVP_PAGE(AFCQ_TREE_SHEET* sheet) : AFCQ_TREE_PAGE(11, sheet) {
  build_form();
  m_device_pin_options = dset_sheet_record(sheet, dset_cvpp::kCvpSource, __LINE__);
  m_family = m_device_pin_options->family_enum;

  m_cvp_mode_label->setText(QString::fromStdString(acf_get_variable_ui_name_string(580) + ":"));
  m_cvp_confdone->setText(QString::fromStdString(acf_get_variable_ui_name_string(631)));
  m_open_drain->setText(QString::fromStdString(acf_get_variable_ui_name_string(632)));
  fill_mode_combo();
  show_description(0);

  const DSET_DEVICE_PIN_OPTIONS* o = m_device_pin_options;
  const bool confdone = acf_variable_includes_family(631, m_family);
  // The record's value is loaded only if the family has the variable. Otherwise the box stays
  // unchecked and disabled, whatever the record holds.
  if (confdone) m_cvp_confdone->setChecked(o->acf_631);
  m_cvp_confdone->setEnabled(confdone);
  const bool open_drain = acf_variable_includes_family(632, m_family);
  if (open_drain) m_open_drain->setChecked(o->acf_632);
  m_open_drain->setEnabled(open_drain);

  if (acf_variable_includes_family(580, m_family)) {
    m_cvp_mode_cbox->setEnabled(true);
    m_cvp_mode_label->setEnabled(true);
  } else {
    // fill_mode_combo has already listed the modes without regard to the family, so they are
    // dropped here in favour of the single not-applicable text.
    m_cvp_mode_cbox->clear();
    m_cvp_mode_cbox->addItem(QString::fromStdString(dset_get_na_in_family_text(m_family)));
    m_cvp_mode_cbox->setCurrentIndex(0);
    m_cvp_mode_cbox->setEnabled(false);
    m_cvp_mode_label->setEnabled(false);
  }
  m_built = true;

  // Connected after the controls are filled, because currentIndexChanged also fires on changes
  // made by code: connected earlier, filling the combo would run on_cvp_mode and set m_changed on
  // an untouched page.
  connect(m_reset, &QPushButton::clicked, this, &DSET_CVP_PAGE::on_reset);
  connect(m_cvp_mode_cbox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DSET_CVP_PAGE::on_cvp_mode);
  connect(m_cvp_confdone, &QCheckBox::clicked, this, &DSET_CVP_PAGE::on_conf_done);
  connect(m_open_drain, &QCheckBox::clicked, this, &DSET_CVP_PAGE::on_open_drain);
}

// The constructor overwrites the three texts that begin with xx with the UI names of variables
// 580, 631 and 632.
void DSET_CVP_PAGE::build_form() {
  DSET_PAGE_FORM f = dset_begin_page_form(this, "CvP Settings", "m_cvp", "Specify CvP settings");
  auto* grid = new QGridLayout();
  m_cvp_mode_label = new QLabel("xxConfiguration via Protocol mode", f.form);
  m_cvp_mode_label->setObjectName("m_cvp_mode_label");
  m_cvp_mode_cbox = new QComboBox(f.form);
  m_cvp_mode_cbox->setObjectName("m_cvp_mode_cbox");
  m_cvp_mode_label->setBuddy(m_cvp_mode_cbox);
  m_cvp_confdone = new QCheckBox("xxEnable CvP_CONFDONE", f.form);
  m_cvp_confdone->setObjectName("m_cvp_confdone");
  m_open_drain = new QCheckBox("xxEnable Open Drain on CvP_CONFDONE pin", f.form);
  m_open_drain->setObjectName("m_open_drain");
  grid->addWidget(m_cvp_mode_label, 0, 0);
  grid->addWidget(m_cvp_mode_cbox, 0, 1);
  grid->addWidget(m_cvp_confdone, 1, 0, 1, 2);
  grid->addWidget(m_open_drain, 3, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  f.layout->addLayout(grid);
  dset_end_page_form(&f);
  m_desc_edit = f.desc_edit;
  m_reset = f.reset;
}

// Selects the record's mode by comparing UI texts, although each item also carries its enum value
// as data. If no item has the text, findText gives -1 and the first entry is selected.
void DSET_CVP_PAGE::fill_mode_combo() {
  if (m_device_pin_options == nullptr)
    MSG_INTERNAL_ERROR::report("m_device_pin_options != NULL", DSET_MODULE, dset_cvpp::kCvpSource, __LINE__);
  if (m_cvp_mode_cbox == nullptr) MSG_INTERNAL_ERROR::report("combo!= NULL", DSET_MODULE, dset_cvpp::kCvpSource, __LINE__);
  m_cvp_mode_cbox->clear();
  for (ACF_ENUM_VALUE_ENUM value : acf_get_variable_enum_value_types(580, false, DEV_FAMILY_NONE))
    m_cvp_mode_cbox->addItem(QString::fromStdString(acf_variable_enum_to_ui_string(580, value, false)), value);
  const QString current =
      QString::fromStdString(acf_variable_enum_to_ui_string(580, m_device_pin_options->acf_580, false));
  const int found = m_cvp_mode_cbox->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
  m_cvp_mode_cbox->setCurrentIndex(found >= 0 ? found : 0);
}

void DSET_CVP_PAGE::show_description(ACF_VARIABLE_TYPE_ENUM variable) {
  m_desc_edit->setPlainText(QString::fromStdString(acf_get_variable_desc(variable)));
}

// Also runs when on_reset moves the combo to another entry, since the signal does not tell a
// user's choice from a change by code.
void DSET_CVP_PAGE::on_cvp_mode() {
  show_description(580);
  m_changed = true;
}

void DSET_CVP_PAGE::on_conf_done() {
  show_description(631);
  m_changed = true;
}

void DSET_CVP_PAGE::on_open_drain() {
  show_description(632);
  m_changed = true;
}

// Puts the default values into the controls only; the record keeps its values until store_settings
// runs.
void DSET_CVP_PAGE::on_reset() {
  ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
  if (acf_mgr == nullptr) MSG_INTERNAL_ERROR::report("acf_mgr != NULL", DSET_MODULE, dset_cvpp::kCvpSource, __LINE__);
  const char* mode = acf_mgr->get_assignment_default_value(580, nullptr, false, DEV_FAMILY_NONE);
  // A missing default gives -1, as does a text that is not listed, and the next line turns it into
  // entry 0. For a family without modes that is the not-applicable entry, which is already
  // current.
  const int found =
      mode != nullptr ? m_cvp_mode_cbox->findText(mode, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1;
  m_cvp_mode_cbox->setCurrentIndex(found >= 0 ? found : 0);
  // A check whose variable does not include the family stays as it opened.
  for (const auto& check : {std::make_pair(631, m_cvp_confdone), std::make_pair(632, m_open_drain)}) {
    if (!acf_variable_includes_family(check.first, m_family)) continue;
    // A null default leaves the box as it is. Otherwise "On" in any letter case checks it and any
    // other text unchecks it.
    if (const char* text = acf_mgr->get_assignment_default_value(check.first, nullptr, false, DEV_FAMILY_NONE))
      check.second->setChecked(strcasecmp(text, "On") == 0);
  }
}

// m_shown is what lets store_settings write: a page that was never opened leaves the record alone.
void DSET_CVP_PAGE::showEvent(QShowEvent* event) {
  AFCQ_TREE_PAGE::showEvent(event);
  m_shown = true;
}

bool DSET_CVP_PAGE::store_settings() {
  DSET_DEVICE_PIN_OPTIONS* o = m_device_pin_options;
  if (o == nullptr) MSG_INTERNAL_ERROR::report("m_device_pin_options != NULL", DSET_MODULE, dset_cvpp::kCvpSource, __LINE__);
  if (!m_built || !m_shown) return true;
  // A family without CvP modes keeps its mode: the combo box then holds
  // only the not-applicable text, which is no mode.
  const bool mode_applies = acf_variable_includes_family(580, m_family);
  const ACF_ENUM_VALUE_ENUM mode =
      mode_applies ? acf_variable_ui_string_to_enum(580, m_cvp_mode_cbox->currentText().toLocal8Bit().constData(), true)
                   : o->acf_580;
  // A disabled box (its variable does not include the family) keeps its
  // field as it was.
  const bool confdone = m_cvp_confdone->isEnabled() ? m_cvp_confdone->isChecked() : static_cast<bool>(o->acf_631);
  const bool open_drain = m_open_drain->isEnabled() ? m_open_drain->isChecked() : static_cast<bool>(o->acf_632);
  // Compares before writing so that options_changed is raised only by a real difference. With
  // acf_631 false and its box checked, the test fails, the three fields are written and the flag
  // is set. With equal values the flag keeps its state, so a true value set elsewhere is not
  // cleared.
  if (mode == o->acf_580 && confdone == o->acf_631 && open_drain == o->acf_632) return true;
  o->acf_580 = mode;
  o->acf_631 = confdone;
  o->acf_632 = open_drain;
  o->options_changed = true;
  return true;
}

// C linkage and default visibility keep the symbol name plain and exported, so it can be looked up
// by name. If the allocation fails, the caller gets null.
extern "C" __attribute__((visibility("default"))) AFCQ_TREE_PAGE* dset_cvp_page(AFCQ_TREE_SHEET* sheet) {
  return new (std::nothrow) DSET_CVP_PAGE(sheet);
}
