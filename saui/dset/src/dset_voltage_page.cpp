/*
 * Offers either a default I/O standard or the voltages of two banks, and shows the core voltage as
 * plain text. The family and base family decide the mode once in the constructor, and filling,
 * description and Reset all follow it. The lists come from the pad data of the device. The boxes
 * themselves hold the choice until store_voltage_settings copies the enabled ones into the record.
 * Each filled box also remembers, as a property, what it shows for an empty field, so that a
 * default merely on display is not taken for a choice.
 */
#include "dset_voltage_page.h"

#include <strings.h>

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <new>

#include "assign_store_ui.h"
#include "core_msg.h"
#include "devdb_mgr.h"
#include "devdb_str.h"
#include "dset_board_trace_page.h"
#include "dset_device_base.h"
#include "dset_msgs.h"
#include "dset_sheet.h"

namespace {

const char* const kVoltageSource = "dset_voltage_page";

// Ignores case, as the item search below does, so a field that differs from its item only in case
// is not rewritten on OK.
bool voltage_same_text(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The property of a box that holds what it shows for an empty field.
const char* const kVoltageUnsetText = "dset_unset_text";

// Makes the item matching `text` (whole text, any case) current, else the
// first one.
void voltage_select_item(QComboBox* box, const std::string& text) {
  // An empty text skips the search and goes straight to the first item. In an empty box, index 0
  // leaves no item current.
  const int found = text.empty() ? -1 : box->findText(QString::fromStdString(text), Qt::MatchFixedString);
  box->setCurrentIndex(found >= 0 ? found : 0);
}

// As voltage_select_item, for the field's value or, when the field is
// empty, `fallback`; the box remembers what an empty field shows.
void voltage_select_field(QComboBox* box, const std::string& field, const std::string& fallback) {
  // With an empty field and a fallback of "2.5 V", the box shows "2.5 V" and the property holds
  // the same text, by which the store knows that nothing was chosen.
  voltage_select_item(box, field.empty() ? fallback : field);
  // Setting an invalid QVariant removes the property, so no text from an earlier filling stays
  // behind once the field has a value.
  box->setProperty(kVoltageUnsetText, field.empty() ? box->currentText() : QVariant());
}

void voltage_set_single_item(QComboBox* box, const std::string& text) {
  box->clear();
  box->addItem(QString::fromStdString(text));
  box->setCurrentIndex(0);
}

}  // namespace

// The 8 is this page's id in the sheet's page table. The order matters: the widgets come first,
// then the record, then the families, from which m_na_text and the mode are made.
DSET_VOLTAGE_PAGE::DSET_VOLTAGE_PAGE(AFCQ_TREE_SHEET* sheet) : AFCQ_TREE_PAGE(8, sheet), m_built(false), m_shown(false) {
  build_form();
  auto* dset_sheet = qobject_cast<DSET_SHEET*>(sheet);
  m_device_pin_options = dset_sheet != nullptr ? dset_sheet->get_device_pin_options() : nullptr;
  if (m_device_pin_options == nullptr)
    MSG_INTERNAL_ERROR::report("m_device_pin_options != NULL", DSET_MODULE, kVoltageSource, __LINE__);
  m_family = m_device_pin_options->family_enum;
  m_base_family = m_device_pin_options->base_family_enum;
  m_desc_edit->setReadOnly(true);
  m_na_text = dset_get_na_in_family_text(m_family) + " -- use Padsmith to adjust VCCIO voltage";
  // Base 37 with family 37 gives the bank voltages, and base 37 with family 34, for example, gives
  // the derived mode. With another base the default I/O standard is offered if variable 569
  // includes that base family, and otherwise there is no choice.
  if (m_base_family == 37)
    m_mode = m_family == 37 ? BANK_VOLTAGES : DERIVED_FAMILY;
  else
    m_mode = acf_variable_includes_family(569, m_base_family) ? DEFAULT_IO_STANDARD : NO_CHOICE;

  // Needs m_na_text. The bank boxes start disabled in each mode, and show_bank_voltages enables
  // them where they apply.
  reset_bank_combos();

  std::string core = "Core voltage: ";
  const DEV_PART_ENUM part = DEV_PART_MANAGER().get_part_enum_by_string(m_device_pin_options->part_name.c_str());
  // Without one definite part there is no device whose voltage could be shown.
  if (part == DEV_PART_INVALID || part == DEV_PART_GENERIC) {
    core += "n/a";
  } else {
    const std::string rail = make_core_voltage_text();
    // The rail text brings its own label and therefore replaces the whole line, while the default
    // voltage is appended to "Core voltage: ". Family 16 takes the default voltage even when there
    // is a rail text.
    if (!rail.empty() && m_family != 16)
      core = rail;
    else
      core += DEV_OPERATING_CONDITIONS(DEV_PART_MANAGER().get_device_of(part)).get_default_voltage();
  }
  m_core_label->setText(QString::fromStdString(core));

  if (m_mode == BANK_VOLTAGES) {
    // Must precede the filling, which may disable the boxes again when there is nothing to offer.
    show_bank_voltages();
    fill_voltage_combos(m_device_pin_options->acf_567, m_device_pin_options->acf_568);
  } else if (m_mode == DERIVED_FAMILY) {
    fill_io_standard_combo(m_device_pin_options->acf_564);
    // Must follow the filling, which enables the box whenever a device is found.
    disable_unstored_choice();
  }
  else if (m_mode == DEFAULT_IO_STANDARD)
    fill_io_standard_combo(m_device_pin_options->acf_569);

  show_description();
  m_built = true;
  connect(m_reset, &QPushButton::clicked, this, &DSET_VOLTAGE_PAGE::on_reset);
  // Connected after the first filling, so that only later changes reach on_change.
  for (QComboBox* box : {m_default_cbox, m_bank1_cbox, m_bank2_cbox})
    connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DSET_VOLTAGE_PAGE::on_change);
}

void DSET_VOLTAGE_PAGE::build_form() {
  QWidget* body = get_ui_page_widget();
  body->setWindowTitle("Voltage");
  auto* form = new QWidget(body);
  form->setObjectName("m_voltage");
  auto* outer = new QVBoxLayout(body);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(form);
  auto* layout = new QVBoxLayout(form);
  auto* intro = new QLabel("Specify voltage options for the device.", form);
  intro->setObjectName("label");
  intro->setWordWrap(true);
  layout->addWidget(intro);
  auto* line = new QFrame(form);
  line->setObjectName("line");
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  auto* grid = new QGridLayout();
  // Makes one labelled box in grid row r and hands both widgets back through the pointers. The
  // form is their parent and deletes them with the page.
  auto row = [form, grid](int r, const char* label_name, const char* text, const char* box_name, QLabel** label,
                          QComboBox** box) {
    *label = new QLabel(text, form);
    (*label)->setObjectName(label_name);
    *box = new QComboBox(form);
    (*box)->setObjectName(box_name);
    (*label)->setBuddy(*box);
    grid->addWidget(*label, r, 0);
    grid->addWidget(*box, r, 1);
  };
  row(0, "m_default_label", "&Default I/O standard:", "m_default_cbox", &m_default_label, &m_default_cbox);
  row(1, "m_bank1_label", "VCCIO I/O bank&1 voltage:", "m_bank1_cbox", &m_bank1_label, &m_bank1_cbox);
  row(2, "m_bank2_label", "VCCIO I/O bank&2 voltage:", "m_bank2_cbox", &m_bank2_label, &m_bank2_cbox);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  // The constructor replaces this text once it knows the voltage.
  m_core_label = new QLabel("Static", form);
  m_core_label->setObjectName("m_core_label");
  layout->addWidget(m_core_label);
  layout->addStretch(1);
  m_desc_label = new QLabel("Description:", form);
  m_desc_label->setObjectName("label_3");
  m_desc_edit = new QPlainTextEdit(form);
  m_desc_edit->setObjectName("m_desc_edit");
  m_desc_edit->setMaximumHeight(100);
  m_desc_label->setBuddy(m_desc_edit);
  layout->addWidget(m_desc_label);
  layout->addWidget(m_desc_edit);
  auto* reset_row = new QHBoxLayout();
  reset_row->addStretch(1);
  m_reset = new QPushButton("&Reset", form);
  m_reset->setObjectName("m_reset");
  reset_row->addWidget(m_reset);
  layout->addLayout(reset_row);
}

// Puts both banks into the state they keep in each mode without bank voltages: one text item,
// disabled, and so passed over by the store.
void DSET_VOLTAGE_PAGE::reset_bank_combos() {
  voltage_set_single_item(m_bank1_cbox, m_na_text);
  voltage_set_single_item(m_bank2_cbox, m_na_text);
  // The list's type is spelled out because it mixes labels and boxes, from which a plain braced
  // list could not deduce a common type.
  for (QWidget* w : std::initializer_list<QWidget*>{m_bank1_label, m_bank1_cbox, m_bank2_label, m_bank2_cbox})
    w->setEnabled(false);
}

// The bank-voltage mode's controls: the default I/O standard does not
// apply, the banks do.
void DSET_VOLTAGE_PAGE::show_bank_voltages() {
  voltage_set_single_item(m_default_cbox, m_na_text);
  m_default_cbox->setEnabled(false);
  m_default_label->setEnabled(false);
  for (QWidget* w : std::initializer_list<QWidget*>{m_bank1_label, m_bank1_cbox, m_bank2_label, m_bank2_cbox})
    w->setEnabled(true);
}

// Lists the I/O standards of the device and selects `selected`, or the pad data's default when
// that is empty. The constructor passes the record's field and Reset passes the variable's
// default.
void DSET_VOLTAGE_PAGE::fill_io_standard_combo(const std::string& selected) {
  if (m_device_pin_options == nullptr)
    MSG_INTERNAL_ERROR::report("m_device_pin_options != NULL", DSET_MODULE, kVoltageSource, __LINE__);
  m_default_cbox->clear();
  DEV_DEVICE* device = resolve_page_device(m_device_pin_options->part_name, m_family, kVoltageSource);
  // No device to read the I/O standards of: the choice does not apply.
  const bool applies = device != nullptr;
  // Set on each call, so the state always follows the current lookup and not an earlier one.
  m_default_cbox->setEnabled(applies);
  m_default_label->setEnabled(applies);
  if (!applies) {
    // The text is only a notice. The box is disabled at this point, which keeps the store from
    // writing the text into the record.
    voltage_set_single_item(m_default_cbox, "n/a when Auto device selected");
    return;
  }
  const DEV_PAD_INFO* pad_info = device->get_pad_info();
  if (pad_info == nullptr) MSG_INTERNAL_ERROR::report("pad_info != NULL", DSET_MODULE, kVoltageSource, __LINE__);
  // When item 3 is not valid the default stays empty, and an empty field then shows the first
  // standard in the list.
  const std::string pad_default =
      pad_info->is_valid_int_enum(3)
          ? dstr_get_user_string(DSTR_IO_STANDARD, static_cast<std::uint32_t>(pad_info->get_int_data(3)))
          : std::string();
  for (const DEV_IO_STANDARD_DESC& desc : pad_info->get_io_standard_descs()) {
    // A standard must have flag 0 valid and set. Flag 18 excludes it only when valid and set, so a
    // descriptor without flag 18 is still listed.
    if (!desc.is_valid_bool_enum(0) || !desc.get_bool_data(0)) continue;
    if (desc.is_valid_bool_enum(18) && desc.get_bool_data(18)) continue;
    m_default_cbox->addItem(QString::fromStdString(dstr_get_user_string(DSTR_IO_STANDARD, desc.get_io_standard_enum())));
  }
  voltage_select_field(m_default_cbox, selected, pad_default);
}

// The derived families whose default I/O standard is stored: the others'
// choice is shown, but not offered.
void DSET_VOLTAGE_PAGE::disable_unstored_choice() {
  // store_voltage_settings tests the same four families. The two lists must stay in step, or an
  // enabled box would show a choice that is not stored.
  if (m_family == 34 || m_family == 35 || m_family == 36 || m_family == 38) return;
  m_default_cbox->setEnabled(false);
  m_default_label->setEnabled(false);
}

// Fills both banks with the same voltages and then selects each bank's own value. Each early
// return leaves the boxes empty and disabled, which the store passes over.
void DSET_VOLTAGE_PAGE::fill_voltage_combos(const std::string& bank1, const std::string& bank2) {
  const DEV_PART_ENUM part = DEV_PART_MANAGER().get_part_enum_by_string(m_device_pin_options->part_name.c_str());
  const bool generic = part == DEV_PART_GENERIC;
  m_bank1_cbox->clear();
  m_bank2_cbox->clear();
  // No part of that name (an empty device): nothing to offer.
  if (part == DEV_PART_INVALID) {
    m_bank1_cbox->setEnabled(false);
    m_bank2_cbox->setEnabled(false);
    return;
  }
  DEV_DEVICE* device = nullptr;
  // A generic part has no device of its own, so the first part that passes the record's package,
  // pin count and speed grade filters stands in for it.
  if (generic) {
    std::vector<std::string> parts;
    const DSET_DEVICE_PIN_OPTIONS* o = m_device_pin_options;
    dset_filter_parts(&parts, dstr_get_family_user_string(m_family), o->package_filter, o->pin_count_filter,
                      o->speed_grade_filter, 38);
    // No part passes the filters: nothing to offer.
    if (parts.empty()) {
      m_bank1_cbox->setEnabled(false);
      m_bank2_cbox->setEnabled(false);
      return;
    }
    const DEV_PART_ENUM first = DEV_PART_MANAGER().get_part_enum_by_string(parts.front().c_str());
    if (first <= DEV_PART_INVALID || first == DEV_PART_GENERIC)
      MSG_INTERNAL_ERROR::report("(part_enum > DEV_PART_INVALID) && (part_enum != DEV_PART_GENERIC)", DSET_MODULE,
                                 kVoltageSource, __LINE__);
    device = dset_create_device_for_part(parts.front());
  } else {
    device = dset_create_device_for_part(m_device_pin_options->part_name);
  }
  if (device == nullptr) MSG_INTERNAL_ERROR::report("dev_device != NULL", DSET_MODULE, kVoltageSource, __LINE__);

  const DEV_PAD_INFO* pad_info = device->get_pad_info();
  // The descriptor of the pad data's default I/O standard, which supplies the voltage shown for an
  // empty bank field.
  const DEV_IO_STANDARD_DESC* default_desc =
      pad_info != nullptr && pad_info->is_valid_int_enum(3)
          ? pad_info->get_default_desc_for_io_standard(static_cast<DEV_IO_STANDARD_ENUM>(pad_info->get_int_data(3)))
          : nullptr;
  // Without pad data or the default descriptor the banks offer nothing.
  if (default_desc == nullptr) {
    m_bank1_cbox->setEnabled(false);
    m_bank2_cbox->setEnabled(false);
    return;
  }
  // Stays empty when the descriptor names no voltage, and an empty field then shows the first
  // voltage in the list.
  const std::string default_voltage =
      default_desc->is_valid_int_enum(0)
          ? dstr_get_user_string(DSTR_VOLTAGE, static_cast<std::uint32_t>(default_desc->get_int_data(0)))
          : std::string();
  std::vector<std::string> voltages;
  for (const DEV_IO_STANDARD_DESC& desc : pad_info->get_io_standard_descs()) {
    if (!desc.is_valid_int_enum(0)) continue;
    const std::string voltage = dstr_get_user_string(DSTR_VOLTAGE, static_cast<std::uint32_t>(desc.get_int_data(0)));
    // Several I/O standards can share a voltage. Three standards at 2.5 V, 1.8 V and 2.5 V leave
    // two entries.
    if (std::find(voltages.begin(), voltages.end(), voltage) == voltages.end()) voltages.push_back(voltage);
  }
  // Sorted as text, which matches the order of the numbers as long as they have equally many
  // digits before the point.
  std::sort(voltages.begin(), voltages.end());
  for (QComboBox* box : {m_bank1_cbox, m_bank2_cbox})
    for (const std::string& voltage : voltages) box->addItem(QString::fromStdString(voltage));
  // Selecting comes after both boxes have their items, since the search runs over what is listed.
  voltage_select_field(m_bank1_cbox, bank1, default_voltage);
  voltage_select_field(m_bank2_cbox, bank2, default_voltage);
  if (generic) {
    m_bank1_cbox->setEnabled(false);
    m_bank2_cbox->setEnabled(false);
  }
}

// A variable without a default gives `fallback`. Reset passes an empty one, which makes the boxes
// show the device's own default.
std::string DSET_VOLTAGE_PAGE::get_default_value(ACF_VARIABLE_TYPE_ENUM variable, const std::string& fallback) const {
  ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
  if (acf_mgr == nullptr) MSG_INTERNAL_ERROR::report("acf_mgr != NULL", DSET_MODULE, kVoltageSource, __LINE__);
  const char* value = acf_mgr->get_assignment_default_value(variable, nullptr, false, m_family);
  return value != nullptr ? std::string(value) : fallback;
}

// Gives the complete core voltage line with its label, or an empty string, upon which the
// constructor uses the part's default voltage. It reads the current device from DMGR_UTILITY, not
// the part named in the record.
std::string DSET_VOLTAGE_PAGE::make_core_voltage_text() const {
  ACF_MANAGER* mgr = ACF_MANAGER::get_acf_manager();
  if (mgr == nullptr) MSG_INTERNAL_ERROR::report("mgr != NULL", DSET_MODULE, kVoltageSource, __LINE__);
  bool took_lock = false;
  // The lock is taken only when it is not already held, and took_lock records that, so a lock held
  // by the caller is still in place afterwards.
  if (!mgr->is_read_locked()) took_lock = mgr->read_lock();
  // Without the lock no assignment is read, and the empty result leads to the default voltage.
  if (!mgr->is_read_locked()) return std::string();
  std::string text;
  const DEV_DEVICE* device = DMGR_UTILITY::get_current_device();
  const DEV_PKG_INFO* package = device != nullptr ? device->get_pkg_info() : nullptr;
  const DEV_BASIC_INFO* basic = device != nullptr ? device->get_basic_info() : nullptr;
  if (package != nullptr && basic != nullptr) {
    // The package's index goes before that of the basic data. -1 means that neither has one.
    const int voltage_index = package->is_valid_int_enum(14)  ? package->get_int_data(14)
                              : basic->is_valid_int_enum(75) ? basic->get_int_data(75)
                                                             : -1;
    // The basic data's table is used only when the package has none, not when the package's table
    // yields no text.
    if (package->is_valid_2d_int_enum(5))
      text = make_rail_voltage_text(package->get_2d_int_rows(5), mgr, voltage_index);
    else if (basic->is_valid_2d_int_enum(17))
      text = make_rail_voltage_text(basic->get_2d_int_rows(17), mgr, voltage_index);
  }
  // Released only after the text is complete, because the rail lookup reads assignments through
  // mgr.
  if (took_lock) mgr->read_unlock();
  return text;
}

// In a row, item 0 is compared with voltage_index, item 1 is the power type and the items from 2
// on are voltage codes. The first row whose rail leads to variable 1375 or 1377 decides the
// result, and later rows are not read.
std::string DSET_VOLTAGE_PAGE::make_rail_voltage_text(const std::vector<std::vector<int>>& table, ACF_MANAGER* mgr,
                                                      int voltage_index) const {
  for (const std::vector<int>& row : table) {
    if (row.size() < 3) continue;
    std::string rail;
    // A type above 64 leaves the name empty, and the row is skipped.
    if (row[1] <= 64) rail = dstr_get_debug_string(DSTR_POWER_TYPE_NAME, static_cast<std::uint32_t>(row[1]));
    if (rail.empty()) continue;
    // The variable is found by name: a rail called VCC asks for POWER_VCC_USER_VOLTAGE.
    const ACF_VARIABLE_TYPE_ENUM variable = acf_string_to_variable_type_enum(("POWER_" + rail + "_USER_VOLTAGE").c_str());
    if (variable != 1375 && variable != 1377) continue;
    std::string text = acf_get_variable_ui_name_string(variable) + ": ";
    // The row that matches voltage_index takes its value from 1340 in family 53 and from 230
    // elsewhere. Other rows read the rail's own variable. The label is the rail's in either case.
    const ACF_VARIABLE_TYPE_ENUM read = row[0] == voltage_index ? (m_family == 53 ? 1340 : 230) : variable;
    std::string value = setdq_get_acf_value(read, mgr, std::string());
    // When nothing is assigned, the row's own codes are tried in order and the first one from 1 to
    // 36 with a text wins. Given {4, 2, 0, 9}, the 0 is passed over and 9 is looked up.
    if (value.empty()) {
      for (std::size_t i = 2; i < row.size() && value.empty(); ++i)
        if (row[i] >= 1 && row[i] <= 36) value = dstr_get_user_string(DSTR_VOLTAGE, static_cast<std::uint32_t>(row[i]));
    }
    // This text is not empty, so the constructor shows it as it is and does not turn to the
    // default voltage.
    if (value.empty()) return text + "n/a";
    // Family 51 shows the record's copy instead of the value just found. An empty copy gives an
    // empty result and thereby the default voltage.
    if (m_family == 51) return m_device_pin_options->acf_230_copy.empty() ? std::string()
                                                                          : text + m_device_pin_options->acf_230_copy;
    return text + value;
  }
  return std::string();
}

// One text serves the whole page, so in bank mode the description of 567 stands for both banks.
// Without a choice the variable stays 0 and the description is empty.
void DSET_VOLTAGE_PAGE::show_description() {
  ACF_VARIABLE_TYPE_ENUM variable = 0;
  if (m_mode == BANK_VOLTAGES) variable = 567;
  if (m_mode == DERIVED_FAMILY) variable = 564;
  if (m_mode == DEFAULT_IO_STANDARD) variable = 569;
  m_desc_edit->setPlainText(variable != 0 ? QString::fromStdString(acf_get_variable_desc(variable)) : QString());
}

void DSET_VOLTAGE_PAGE::on_change() { m_changed = true; }

// Repeats the constructor's filling with the variables' defaults in place of the record's fields.
// The record stays as it is until the store. Refilling the bank boxes makes them signal, so
// on_change sets m_changed.
void DSET_VOLTAGE_PAGE::on_reset() {
  m_default_cbox->clear();
  voltage_set_single_item(m_bank1_cbox, m_na_text);
  voltage_set_single_item(m_bank2_cbox, m_na_text);
  if (m_mode == BANK_VOLTAGES) {
    show_bank_voltages();
    fill_voltage_combos(get_default_value(567, std::string()), get_default_value(568, std::string()));
  } else if (m_mode == DERIVED_FAMILY) {
    fill_io_standard_combo(get_default_value(564, std::string()));
    disable_unstored_choice();
  } else if (m_mode == DEFAULT_IO_STANDARD) {
    fill_io_standard_combo(get_default_value(569, std::string()));
  }
}

// Marks the page as seen, which store_voltage_settings requires before it writes anything.
void DSET_VOLTAGE_PAGE::showEvent(QShowEvent* event) {
  AFCQ_TREE_PAGE::showEvent(event);
  m_shown = true;
}

// Always reports success, so this page never keeps the sheet open.
bool DSET_VOLTAGE_PAGE::store_settings() {
  store_voltage_settings();
  return true;
}

void DSET_VOLTAGE_PAGE::store_voltage_settings() {
  if (!m_built || !m_shown) return;
  DSET_DEVICE_PIN_OPTIONS* o = m_device_pin_options;
  // A box that does not apply (disabled) stores nothing.
  // An empty field still showing what an empty field shows (the device's
  // default) stays empty: an untouched OK changes nothing.
  auto replace = [](QComboBox* box, std::string* field) {
    // Index -1 means an empty box, which has no text to store.
    if (box->currentIndex() < 0 || !box->isEnabled()) return;
    const QVariant unset = box->property(kVoltageUnsetText);
    // Holds only while the field is still empty. If it had a value and Reset now shows the
    // default, the default is written as text.
    if (field->empty() && unset.isValid() && unset.toString() == box->currentText()) return;
    const std::string text = box->currentText().toStdString();
    if (!voltage_same_text(text, *field)) *field = text;
  };
  // Picks the same fields as the mode does: the two banks for family 37, acf_564 for the four
  // stored families of base 37, and acf_569 where that variable includes the base family.
  if (m_family != 37) {
    if (m_base_family == 37) {
      if (m_family == 34 || m_family == 35 || m_family == 36 || m_family == 38) replace(m_default_cbox, &o->acf_564);
    } else if (acf_variable_includes_family(569, m_base_family)) {
      replace(m_default_cbox, &o->acf_569);
    }
  } else {
    replace(m_bank1_cbox, &o->acf_567);
    replace(m_bank2_cbox, &o->acf_568);
  }
  o->options_changed = true;
}

// Exported under the name the sheet's page table lists for id 8, so the two must be changed
// together.
extern "C" __attribute__((visibility("default"))) AFCQ_TREE_PAGE* dset_voltage_page(AFCQ_TREE_SHEET* sheet) {
  return new (std::nothrow) DSET_VOLTAGE_PAGE(sheet);
}
