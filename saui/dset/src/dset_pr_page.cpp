/*
 * Lets the user edit two flags of the sheet's options record, acf_926 and acf_927, through two
 * check boxes with a description field and a Reset button. The constructor builds the form,
 * fetches the record, loads the boxes and then connects the signals. Clicks and Reset change just
 * the widgets and m_changed; store_settings later copies the boxes into the record, provided the
 * page has been shown. A box is enabled only when its variable includes the record's family, and
 * that enabled state also decides whether its value is stored.
 */
#include "dset_pr_page.h"

#include <strings.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <new>

#include "core_msg.h"
#include "dset_msgs.h"
#include "dset_page_form.h"

namespace dset_pr_page_detail {

const char* const kPrSource = "dset_pr_page";

}  // namespace dset_pr_page_detail

namespace dset_prp = dset_pr_page_detail;

// The form is built first because the lines after it write to its widgets.
DSET_PR_PAGE::DSET_PR_PAGE(AFCQ_TREE_SHEET* sheet) : AFCQ_TREE_PAGE(12, sheet) {
  build_form();
  m_device_pin_options = dset_sheet_record(sheet, dset_prp::kPrSource, __LINE__);
  m_family = m_device_pin_options->family_enum;

  m_pr_pin->setText(QString::fromStdString(acf_get_variable_ui_name_string(926)));
  m_pr_open_drain->setText(QString::fromStdString(acf_get_variable_ui_name_string(927)));
  show_description(0);
  const bool pin = acf_variable_includes_family(926, m_family);
  if (pin) m_pr_pin->setChecked(m_device_pin_options->acf_926);
  m_pr_pin->setEnabled(pin);
  const bool open_drain = acf_variable_includes_family(927, m_family);
  if (open_drain) m_pr_open_drain->setChecked(m_device_pin_options->acf_927);
  m_pr_open_drain->setEnabled(open_drain);
  m_built = true;

  connect(m_reset, &QPushButton::clicked, this, &DSET_PR_PAGE::on_reset);
  connect(m_pr_pin, &QCheckBox::clicked, this, &DSET_PR_PAGE::on_pr_pin);
  connect(m_pr_open_drain, &QCheckBox::clicked, this, &DSET_PR_PAGE::on_pr_open_drain);
}

// The "xx" texts are placeholders that the constructor replaces with the variables' user-interface
// names.
void DSET_PR_PAGE::build_form() {
  DSET_PAGE_FORM f = dset_begin_page_form(this, "Partial Reconfiguration", "m_pr",
                                          "Specify Partial Reconfiguration settings");
  auto* grid = new QGridLayout();
  m_pr_pin = new QCheckBox("xxEnable Partial Reconfiguration pin", f.form);
  m_pr_pin->setObjectName("m_pr_pin");
  m_pr_open_drain = new QCheckBox("xxEnable open drain on Partial Reconfiguration pin", f.form);
  m_pr_open_drain->setObjectName("m_pr_open_drain");
  grid->addWidget(m_pr_pin, 0, 0, 1, 2);
  grid->addWidget(m_pr_open_drain, 2, 0, 1, 2);
  f.layout->addLayout(grid);
  dset_end_page_form(&f);
  m_desc_edit = f.desc_edit;
  m_reset = f.reset;
}

void DSET_PR_PAGE::show_description(ACF_VARIABLE_TYPE_ENUM variable) {
  m_desc_edit->setPlainText(QString::fromStdString(acf_get_variable_desc(variable)));
}

void DSET_PR_PAGE::on_pr_pin() {
  show_description(926);
  m_changed = true;
}

void DSET_PR_PAGE::on_pr_open_drain() {
  show_description(927);
  m_changed = true;
}

void DSET_PR_PAGE::on_reset() {
  ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
  if (acf_mgr == nullptr) MSG_INTERNAL_ERROR::report("acf_mgr != NULL", DSET_MODULE, dset_prp::kPrSource, __LINE__);
  // A check whose variable does not include the family stays as it opened.
  for (const auto& check : {std::make_pair(926, m_pr_pin), std::make_pair(927, m_pr_open_drain)}) {
    if (!acf_variable_includes_family(check.first, m_family)) continue;
    // Without a default text the box stays as it is. Otherwise "On", in upper or lower case, ticks
    // it and other text clears it.
    if (const char* text = acf_mgr->get_assignment_default_value(check.first, nullptr, false, DEV_FAMILY_NONE))
      check.second->setChecked(strcasecmp(text, "On") == 0);
  }
  // setChecked does not emit clicked, so the two click slots do not run and the change has to be
  // marked here.
  m_changed = true;
}

void DSET_PR_PAGE::showEvent(QShowEvent* event) {
  AFCQ_TREE_PAGE::showEvent(event);
  m_shown = true;
}

bool DSET_PR_PAGE::store_settings() {
  DSET_DEVICE_PIN_OPTIONS* o = m_device_pin_options;
  if (o == nullptr) MSG_INTERNAL_ERROR::report("m_device_pin_options != NULL", DSET_MODULE, dset_prp::kPrSource, __LINE__);
  // A page that was not shown had no chance of an edit, so the record is left alone and the call
  // still succeeds.
  if (!m_built || !m_shown) return true;
  // A disabled box (its variable does not include the family) keeps its
  // field as it was.
  const bool pin = m_pr_pin->isEnabled() ? m_pr_pin->isChecked() : static_cast<bool>(o->acf_926);
  const bool open_drain = m_pr_open_drain->isEnabled() ? m_pr_open_drain->isChecked() : static_cast<bool>(o->acf_927);
  // Returning early leaves options_changed untouched, so a true value set elsewhere survives.
  if (pin == o->acf_926 && open_drain == o->acf_927) return true;
  o->acf_926 = pin;
  o->acf_927 = open_drain;
  o->options_changed = true;
  return true;
}

// C linkage gives the factory an unmangled name. With the nothrow form, running out of memory for
// the page object yields null rather than an exception, so the caller must check the result.
extern "C" __attribute__((visibility("default"))) AFCQ_TREE_PAGE* dset_pr_page(AFCQ_TREE_SHEET* sheet) {
  return new (std::nothrow) DSET_PR_PAGE(sheet);
}
