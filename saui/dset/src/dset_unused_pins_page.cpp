/*
 * Edits the one variable that says how a family reserves its unused pins. The constructor finds
 * the variable and its record field, then either fills the box or puts the page into a state where
 * it does not apply. The choice lives in m_reserve_enum while the sheet is open: the box and Reset
 * change it, and store_settings copies it into the record. The handlers and the store check the
 * not-applicable state before they touch the value.
 */
#include "dset_unused_pins_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <new>

#include "core_msg.h"
#include "dset_msgs.h"
#include "dset_page_form.h"
#include "dset_sheet.h"

namespace dset_unused_pins_page_detail {

const char* const kUnusedPinsSource = "dset_unused_pins_page";

}  // namespace dset_unused_pins_page_detail

namespace dset_upp = dset_unused_pins_page_detail;

// The 3 is this page's id in the sheet's page table. build_form runs first because the code after
// it already uses the widgets.
DSET_UNUSED_PINS_PAGE::DSET_UNUSED_PINS_PAGE(AFCQ_TREE_SHEET* sheet) : AFCQ_TREE_PAGE(3, sheet) {
  build_form();
  m_device_pin_options = dset_sheet_record(sheet, dset_upp::kUnusedPinsSource, __LINE__);
  m_family = m_device_pin_options->family_enum;
  m_family_trait_93 = DEV_FAMILY_MANAGER().test_trait_of(m_family, 93);
  m_reserve_type = acf_get_reserve_all_unused_pins_variable_enum(m_family);

  // A family without a reserve variable, or without a value for it, cannot
  // reserve its unused pins here: the page says so instead of stopping the
  // whole sheet.
  ACF_ENUM_VALUE_ENUM* field = reserve_field();
  if (field != nullptr) {
    // For 1069 only the family test matters here, since the value that restrict_reserve_value puts
    // into m_reserve_enum is overwritten at once by the field. A field of 10 in family 34 is thus
    // taken as 10, and fill_reserve_list then turns it into 12.
    if (m_reserve_type != 1069 || restrict_reserve_value(m_family)) m_reserve_enum = *field;
  }
  // 0 stands for no value, whether the field is missing, the family was refused or the record
  // itself holds 0.
  if (m_reserve_enum == 0) {
    m_not_applicable = true;
    m_unused_label->setEnabled(false);
    m_unused_cbox->addItem(QString::fromStdString(dset_get_na_in_family_text(m_family)));
    m_unused_cbox->setCurrentIndex(0);
    m_unused_cbox->setEnabled(false);
    m_reset->setEnabled(false);
  } else {
    fill_reserve_list();
    m_desc_edit->setPlainText(QString::fromStdString(acf_get_variable_desc(m_reserve_type)));
  }
  m_built = true;

  // Connected after the list is filled, so that the filling does not count as a change by the
  // user.
  connect(m_unused_cbox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DSET_UNUSED_PINS_PAGE::on_unused);
  connect(m_reset, &QPushButton::clicked, this, &DSET_UNUSED_PINS_PAGE::on_reset);
}

void DSET_UNUSED_PINS_PAGE::build_form() {
  DSET_PAGE_FORM f = dset_begin_page_form(
      this, "Unused Pins", "m_unused_pins",
      "Specify device-wide options for reserving all unused pins on the device. To reserve individual dual-purpose "
      "configuration pins, go to the Dual-Purpose Pins tab. To reserve other pins individually, use the "
      "Tallyquill.");
  auto* row = new QHBoxLayout();
  m_unused_label = new QLabel("Reserve all &unused pins:", f.form);
  m_unused_label->setObjectName("m_unused_label");
  m_unused_cbox = new QComboBox(f.form);
  m_unused_cbox->setObjectName("m_unused_cbox");
  m_unused_label->setBuddy(m_unused_cbox);
  row->addWidget(m_unused_label);
  row->addWidget(m_unused_cbox, 1);
  f.layout->addLayout(row);
  dset_end_page_form(&f);
  m_desc_edit = f.desc_edit;
  m_reset = f.reset;
}

// The pointer leads into the record itself, so store_settings can both compare and write through
// it.
ACF_ENUM_VALUE_ENUM* DSET_UNUSED_PINS_PAGE::reserve_field() const {
  switch (m_reserve_type) {
    case 602: return &m_device_pin_options->acf_602;
    case 866: return &m_device_pin_options->acf_866;
    case 1069: return &m_device_pin_options->acf_1069;
    default: return nullptr;
  }
}

// More than a test: in families 34, 35 and 38 it also changes m_reserve_enum to 12 unless it is 12
// or 9. In family 35 a value of 10 becomes 12 and 9 stays. In other families it returns false and
// leaves the value alone.
bool DSET_UNUSED_PINS_PAGE::restrict_reserve_value(DEV_FAMILY_ENUM family) {
  if (family == 0)
    MSG_INTERNAL_ERROR::report("user_family != DEV_FAMILY_INVALID", DSET_MODULE, dset_upp::kUnusedPinsSource, __LINE__);
  if (family != 34 && family != 35 && family != 38) return false;
  if (m_reserve_enum != 12 && m_reserve_enum != 9) m_reserve_enum = 12;
  return true;
}

void DSET_UNUSED_PINS_PAGE::fill_reserve_list() {
  if (m_device_pin_options == nullptr)
    MSG_INTERNAL_ERROR::report("m_device_pin_options != NULL", DSET_MODULE, dset_upp::kUnusedPinsSource, __LINE__);
  if (m_unused_cbox == nullptr)
    MSG_INTERNAL_ERROR::report("combo!= NULL", DSET_MODULE, dset_upp::kUnusedPinsSource, __LINE__);
  m_unused_cbox->clear();
  bool listed = m_reserve_type == 602 || m_reserve_type == 866;
  // For 1069 the check also turns a value other than 12 or 9 into 12.
  if (m_reserve_type == 1069) listed = restrict_reserve_value(m_family);
  if (listed) {
    for (ACF_ENUM_VALUE_ENUM value : acf_get_variable_enum_value_types(m_reserve_type, false, DEV_FAMILY_NONE)) {
      // For variable 602, the values 147 and 148 are offered only to families with trait 93.
      if (m_reserve_type == 602 && !m_family_trait_93 && (value == 147 || value == 148)) continue;
      // 1069 stores only these two: no other choice is offered.
      if (m_reserve_type == 1069 && value != 12 && value != 9) continue;
      // The enum value travels as the item's data, and on_unused reads that instead of translating
      // the text back.
      m_unused_cbox->addItem(QString::fromStdString(acf_variable_enum_to_ui_string(m_reserve_type, value, false)),
                             value);
    }
  }
  select_reserve_value();
}

// Finds the item by its exact UI text and falls back to the first item when the value is not in
// the list.
void DSET_UNUSED_PINS_PAGE::select_reserve_value() {
  const QString text = QString::fromStdString(acf_variable_enum_to_ui_string(m_reserve_type, m_reserve_enum, false));
  const int found = m_unused_cbox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  m_unused_cbox->setCurrentIndex(found >= 0 ? found : 0);
}

void DSET_UNUSED_PINS_PAGE::on_unused() {
  if (m_unused_cbox == nullptr)
    MSG_INTERNAL_ERROR::report("combo != NULL", DSET_MODULE, dset_upp::kUnusedPinsSource, __LINE__);
  // Without a current item the data would read as 0, which stands for no value on this page.
  if (m_not_applicable || m_unused_cbox->count() == 0 || m_unused_cbox->currentIndex() < 0) return;
  m_changed = true;
  m_reserve_enum = m_unused_cbox->currentData().toInt();
}

void DSET_UNUSED_PINS_PAGE::on_reset() {
  ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
  if (acf_mgr == nullptr) MSG_INTERNAL_ERROR::report("acf_mgr != NULL", DSET_MODULE, dset_upp::kUnusedPinsSource, __LINE__);
  if (m_not_applicable) return;
  // Without a default the value is the one the load gives the record's
  // field (602: 10, 866: 148, 1069: 12).
  const char* text = acf_mgr->get_assignment_default_value(m_reserve_type, nullptr, false, m_family);
  const ACF_ENUM_VALUE_ENUM fallback = m_reserve_type == 602 ? 10 : m_reserve_type == 866 ? 148 : 12;
  // The restricted families go back to 12 whatever the default text says, even from a 9 that
  // restrict_reserve_value would keep.
  m_reserve_enum = restrict_reserve_value(m_family) ? 12
                   : text != nullptr                ? acf_user_string_to_enum_type_enum(text)
                                                    : fallback;
  select_reserve_value();
  // The box signals only when its index moves, so the flag is set here for a reset that lands on
  // the item already shown.
  m_changed = true;
}

void DSET_UNUSED_PINS_PAGE::showEvent(QShowEvent* event) {
  AFCQ_TREE_PAGE::showEvent(event);
  m_shown = true;
}

bool DSET_UNUSED_PINS_PAGE::store_settings() {
  if (m_device_pin_options == nullptr)
    MSG_INTERNAL_ERROR::report("m_device_pin_options != NULL", DSET_MODULE, dset_upp::kUnusedPinsSource, __LINE__);
  // A page that was never shown, or does not apply, reports success and leaves the record
  // untouched.
  if (!m_built || !m_shown || m_not_applicable) return true;
  ACF_ENUM_VALUE_ENUM* field = reserve_field();
  if (field == nullptr) return true;
  if (m_reserve_type == 1069 && !restrict_reserve_value(m_family)) return true;
  // The record is written and flagged only on a real difference, so opening the page and pressing
  // OK does not by itself count as a change.
  if (m_reserve_enum != *field) {
    *field = m_reserve_enum;
    m_device_pin_options->options_changed = true;
  }
  return true;
}

extern "C" __attribute__((visibility("default"))) AFCQ_TREE_PAGE* dset_unused_pins_page(AFCQ_TREE_SHEET* sheet) {
  return new (std::nothrow) DSET_UNUSED_PINS_PAGE(sheet);
}
