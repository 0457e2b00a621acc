/*
 * Builds the page of general device options and moves values between its controls and the device
 * options record. The constructor creates the controls, loads them from the record for the current
 * family, and then connects the signals. Slots and the event filter refresh the description and
 * enabled states, while reset alters controls; the record itself is written only in
 * store_settings. Variable numbers tie the parts together: they decide by family which controls
 * apply, select the record field, and fetch names, descriptions and defaults.
 */
#include "dset_general_page.h"

#include <strings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <new>

#include "core_bignum.h"
#include "core_ini.h"
#include "core_msg.h"
#include "dset_msgs.h"
#include "dset_page_form.h"
#include "dset_sheet.h"

namespace dset_general_page_detail {

const char* const kGeneralSource = "dset_general_page";

// The on/off options of the list, in list order.
struct OPTION_ROW {
  const char* fallback;
  ACF_VARIABLE_TYPE_ENUM variable;
};
// A new row also needs a case in option_field and in set_option_field. Without them it would load
// unticked, and its tick would be dropped at store without any message. Rows whose variable does
// not include the family stay out of the list, so a position here is not a row number there.
const OPTION_ROW kOptionRows[] = {
    {"Auto-restart configuration after error", 1071},
    {"Release clears before tri-states", 1070},
    {"Enable user-supplied start-up clock (CLKUSR)", 594},
    {"Enable device-wide reset (DEV_CLRn)", 600},
    {"Enable device-wide output enable (DEV_OE)", 601},
    {"Enable INIT_DONE output", 603},
    {"Enable OCT_DONE", 1077},
    {"Enable LOCK output", 514},
    {"Enable JTAG BST support", 570},
    {"Enable security bit support", 1044},
    {"Enable JTAG BST support", 571},
    {"Enable Vref A pin support", 596},
    {"Enable Vref B pin support", 597},
    {"Enable nCEO pin", 572},
    {"Set unused TSD pins to GND", 942},
    {"Enable autonomous PCIe HIP mode", 1080},
    {"Enable nCONFIG, nSTATUS, and CONF_DONE pins", 618},
    {"Enable JTAG pin sharing", 619},
    {"Enable nCE pin", 620},
    {"Enable Boot Sel pin", 621},
};

// The record field of an option row.
bool option_field(const DSET_DEVICE_PIN_OPTIONS& o, ACF_VARIABLE_TYPE_ENUM variable) {
  switch (variable) {
    case 1071: return o.acf_1071;
    case 1070: return o.acf_1070;
    case 594: return o.acf_594;
    case 600: return o.acf_600;
    case 601: return o.acf_601;
    case 603: return o.acf_603;
    case 1077: return o.acf_1077;
    case 514: return o.acf_514;
    case 570: return o.acf_570;
    case 1044: return o.acf_1044;
    case 571: return o.acf_571;
    case 596: return o.acf_596;
    case 597: return o.acf_597;
    case 572: return o.acf_572;
    case 942: return o.acf_942;
    case 1080: return o.acf_1080;
    case 618: return o.acf_618;
    case 619: return o.acf_619;
    case 620: return o.acf_620;
    case 621: return o.acf_621;
    default: return false;
  }
}

// Mirror of option_field: both switches must pair a variable with the same field, or
// store_settings would compare one field and write another. An unlisted variable is ignored.
void set_option_field(DSET_DEVICE_PIN_OPTIONS* o, ACF_VARIABLE_TYPE_ENUM variable, bool value) {
  switch (variable) {
    case 1071: o->acf_1071 = value; break;
    case 1070: o->acf_1070 = value; break;
    case 594: o->acf_594 = value; break;
    case 600: o->acf_600 = value; break;
    case 601: o->acf_601 = value; break;
    case 603: o->acf_603 = value; break;
    case 1077: o->acf_1077 = value; break;
    case 514: o->acf_514 = value; break;
    case 570: o->acf_570 = value; break;
    case 1044: o->acf_1044 = value; break;
    case 571: o->acf_571 = value; break;
    case 596: o->acf_596 = value; break;
    case 597: o->acf_597 = value; break;
    case 572: o->acf_572 = value; break;
    case 942: o->acf_942 = value; break;
    case 1080: o->acf_1080 = value; break;
    case 618: o->acf_618 = value; break;
    case 619: o->acf_619 = value; break;
    case 620: o->acf_620 = value; break;
    case 621: o->acf_621 = value; break;
    default: break;
  }
}

bool same_text(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

}  // namespace dset_general_page_detail

namespace dset_gp = dset_general_page_detail;

// Measures the value by converting it to binary and counting the digits. FFFFFFFF gives 32 digits
// and passes; 1FFFFFFFF needs 33 and is refused. Intermediate is never returned, so a keystroke
// that breaks the rule does not enter the edit.
QValidator::State DSET_JTAG_VALIDATOR::validate(QString& input, int& /*pos*/) const {
  const std::string text = input.toLocal8Bit().toStdString();
  // An empty edit must pass, or the user could not delete the last digit.
  if (text.empty()) return Acceptable;
  if (!big_string_is_legal(text.c_str(), 16)) return Invalid;
  const std::string binary = big_radix_conversion(text.c_str(), 16, 2);
  if (binary.empty()) return Invalid;
  std::size_t bits = binary.size();
  // One leading zero in the converted text carries no value and is not counted, so 33 digits
  // starting with 0 still fit.
  if (binary[0] == '0') --bits;
  return bits <= 32 ? Acceptable : Invalid;
}

// The steps depend on each other: build_form must run first because the later ones use its
// widgets, and both family values must be read before the list or a combo box is filled.
DSET_GENERAL_PAGE::DSET_GENERAL_PAGE(AFCQ_TREE_SHEET* sheet) : AFCQ_TREE_PAGE(0, sheet), m_option_model(0, 1) {
  build_form();
  m_device_pin_options = dset_sheet_record(sheet, dset_gp::kGeneralSource, __LINE__);
  m_family = m_device_pin_options->family_enum;
  m_base_family = m_device_pin_options->base_family_enum;
  // eventFilter tells these widgets apart by comparing pointers with the members, so a widget
  // added here needs a branch there to get its description.
  for (QObject* w : std::initializer_list<QObject*>{m_table_view, m_isp_clamp_cbox, m_delay_entry_cbox,
                                                    m_init_clk_cbox, m_jtag_user_code_edit, m_auto_usercode_check})
    w->installEventFilter(this);
  // A line edit does not take ownership of its validator, so the page is made its parent and
  // deletes it.
  m_jtag_user_code_edit->setValidator(new DSET_JTAG_VALIDATOR(this));
  const std::string auto_usercode = cfg_get_value("auto_usercode");

  fill_option_list();
  load_option_checks();
  // Families 35 and 38 have a code of 16 bits, which is 4 hexadecimal digits; the others have 32
  // bits, or 8 digits.
  const bool short_code = m_family == 35 || m_family == 38;
  m_jtag_user_code_label->setText(short_code ? "JTAG user code (16-bit hexadecimal): "
                                             : "JTAG user code (32-bit hexadecimal): ");

  const DSET_DEVICE_PIN_OPTIONS* o = m_device_pin_options;
  if (m_base_family == 37) {
    // Set before the text is loaded, because a line edit cuts its text to the maximum length. For
    // other base families only the validator limits the code.
    m_jtag_user_code_edit->setMaxLength(short_code ? 4 : 8);
    m_auto_usercode_check->setChecked(o->acf_1042);
  } else {
    m_auto_usercode_check->setChecked(o->acf_1043);
  }
  m_jtag_user_code_edit->setEnabled(!m_auto_usercode_check->isChecked());
  // A forced mode only locks the check box; its tick still comes from the record.
  if (dset_gp::same_text(auto_usercode, "forced")) m_auto_usercode_check->setEnabled(false);

  if (const std::string* code = user_code_field()) {
    m_jtag_user_code_edit->setText(QString::fromStdString(*code));
  } else {
    // No user code variable applies: the family has no code to edit, and
    // its automatic mode is not the page's to store.
    m_jtag_user_code_edit->clear();
    m_jtag_user_code_edit->setEnabled(false);
    m_auto_usercode_check->setEnabled(false);
    m_jtag_user_code_label->setEnabled(false);
  }

  // The record keeps the first two choices as text, which is compared as it is. The third is kept
  // as an enum value, so it is turned into the UI string that its combo box lists.
  fill_enum_combo(m_isp_clamp_cbox, m_isp_clamp_label, 1239, o->acf_1239, false, &m_isp_clamp_supported);
  fill_enum_combo(m_delay_entry_cbox, m_delay_entry_label, 1072, o->acf_1072, false, &m_delay_entry_supported);
  fill_enum_combo(m_init_clk_cbox, m_init_clk_label, 595, acf_variable_enum_to_ui_string(595, o->acf_595, false),
                  true, &m_init_clk_supported);
  m_built = true;

  // Connected only now because filling a combo box or setting the edit's text emits the same
  // signals as a user's change, which would replace the description and mark the page changed.
  connect(m_reset, &QPushButton::clicked, this, &DSET_GENERAL_PAGE::on_reset);
  connect(m_jtag_user_code_edit, &QLineEdit::textChanged, this, &DSET_GENERAL_PAGE::on_jtag_user_code_change);
  connect(m_table_view, &QTableView::clicked, this, &DSET_GENERAL_PAGE::on_list_change);
  connect(m_auto_usercode_check, &QCheckBox::clicked, this, &DSET_GENERAL_PAGE::on_auto_usercode_change);
  connect(m_isp_clamp_cbox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &DSET_GENERAL_PAGE::on_isp_clamp_change);
  connect(m_delay_entry_cbox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &DSET_GENERAL_PAGE::on_delay_entry_change);
  connect(m_init_clk_cbox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &DSET_GENERAL_PAGE::on_init_clk_change);
}

void DSET_GENERAL_PAGE::build_form() {
  DSET_PAGE_FORM f = dset_begin_page_form(
      this, "General", "m_general",
      "Specify general device options. These options are not dependent on the configuration scheme.");
  auto* options_label = new QLabel("&Options:", f.form);
  options_label->setObjectName("label_4");
  f.layout->addWidget(options_label);
  m_table_view = new QTableView(f.form);
  m_table_view->setObjectName("m_table_view");
  m_table_view->setMaximumHeight(150);
  options_label->setBuddy(m_table_view);
  f.layout->addWidget(m_table_view);
  m_auto_usercode_check = new QCheckBox("Auto &usercode", f.form);
  m_auto_usercode_check->setObjectName("m_auto_usercode_check");
  f.layout->addWidget(m_auto_usercode_check);
  auto* grid = new QGridLayout();
  auto add_row = [&](int row, QLabel** label, const char* label_name, const char* text, QWidget* field) {
    *label = new QLabel(text, f.form);
    (*label)->setObjectName(label_name);
    (*label)->setBuddy(field);
    grid->addWidget(*label, row, 0);
    grid->addWidget(field, row, 1);
  };
  m_jtag_user_code_edit = new QLineEdit(f.form);
  m_jtag_user_code_edit->setObjectName("m_jtag_user_code_edit");
  // The text is a placeholder: the constructor replaces it once the family, and so the code
  // length, is known.
  add_row(0, &m_jtag_user_code_label, "m_jtag_user_code_label", "static", m_jtag_user_code_edit);
  auto combo = [&f](const char* name) {
    auto* box = new QComboBox(f.form);
    box->setObjectName(name);
    return box;
  };
  m_isp_clamp_cbox = combo("m_isp_clamp_cbox");
  add_row(1, &m_isp_clamp_label, "m_isp_clamp_label", "&In-system programming clamp state:", m_isp_clamp_cbox);
  m_delay_entry_cbox = combo("m_delay_entry_cbox");
  add_row(2, &m_delay_entry_label, "m_delay_entry_label", "&Delay entry to user mode:", m_delay_entry_cbox);
  m_init_clk_cbox = combo("m_init_clk_cbox");
  add_row(3, &m_init_clk_label, "m_init_clk_label", "Device initialization clock source:", m_init_clk_cbox);
  grid->setColumnStretch(1, 1);
  f.layout->addLayout(grid);
  dset_end_page_form(&f);
  m_desc_edit = f.desc_edit;
  m_reset = f.reset;

  // Must come before any use of the selection model, since setModel gives the view a new one.
  m_table_view->setModel(&m_option_model);
  m_table_view->setTabKeyNavigation(false);
  m_table_view->setShowGrid(false);
  m_table_view->setSelectionMode(QAbstractItemView::SingleSelection);
  m_table_view->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table_view->horizontalHeader()->hide();
  m_table_view->verticalHeader()->hide();
  m_table_view->horizontalHeader()->setStretchLastSection(true);
  m_table_view->verticalHeader()->setDefaultSectionSize(m_table_view->verticalHeader()->minimumSectionSize());
  m_table_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Sorting is on, but no column is sorted: the rows keep their order.
  m_table_view->setSortingEnabled(true);
  m_table_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

// Each row carries its variable number in Qt::UserRole + 1, and other methods find the record
// field through it, not by position. If the family had only 594 and 603 of the table, 603 would be
// row 1 here although it stands at index 5 there.
void DSET_GENERAL_PAGE::fill_option_list() {
  m_option_model.removeRows(0, m_option_model.rowCount());
  for (const dset_gp::OPTION_ROW& row : dset_gp::kOptionRows) {
    if (!acf_variable_includes_family(row.variable, m_family)) continue;
    std::string text = acf_get_variable_ui_name_string(row.variable);
    if (text.empty()) text = row.fallback;
    if (text.empty()) continue;
    auto* item = new QStandardItem(QString::fromStdString(text));
    item->setCheckable(true);
    item->setEditable(false);
    item->setData(row.variable, Qt::UserRole + 1);
    m_option_model.appendRow(item);
  }
  if (m_option_model.rowCount() == 0) return;
  m_table_view->selectRow(0);
  // selectRow emits no clicked signal, so the slot is called directly to show the first row's
  // description.
  on_list_change(m_option_model.index(0, 0));
}

void DSET_GENERAL_PAGE::load_option_checks() {
  for (int r = 0; r < m_option_model.rowCount(); ++r) {
    QStandardItem* item = m_option_model.item(r);
    const ACF_VARIABLE_TYPE_ENUM variable = item->data(Qt::UserRole + 1).toInt();
    item->setCheckState(dset_gp::option_field(*m_device_pin_options, variable) ? Qt::Checked : Qt::Unchecked);
  }
}

// Appends to the box without clearing it, so it is meant to run once per box. The page keeps the
// result in *supported, so that reset and store skip a box left empty and disabled.
void DSET_GENERAL_PAGE::fill_enum_combo(QComboBox* box, QLabel* label, ACF_VARIABLE_TYPE_ENUM variable,
                                        const std::string& current, bool ui_strings, bool* supported) {
  *supported = acf_variable_includes_family(variable, m_family);
  box->setEnabled(*supported);
  label->setEnabled(*supported);
  if (!*supported) return;
  int selected = -1;
  for (ACF_ENUM_VALUE_ENUM value : acf_get_variable_enum_value_types(variable, false, DEV_FAMILY_NONE)) {
    const std::string text = ui_strings ? acf_variable_enum_to_ui_string(variable, value, false)
                                        : acf_enum_type_to_user_string(value);
    // The count before addItem is the index the item is about to get: a match on the third value
    // gives 2. The first match wins.
    if (selected < 0 && dset_gp::same_text(text, current)) selected = box->count();
    box->addItem(QString::fromStdString(text));
  }
  // A current value missing from the list shows the first item, and a later store can then write
  // that item to the record.
  box->setCurrentIndex(selected >= 0 ? selected : 0);
}

// Chooses the variable for the description only. Families 35 and 38 under base family 37 get 1041
// as well, although their code lives in acf_1036; reset and store do not go through this method.
ACF_VARIABLE_TYPE_ENUM DSET_GENERAL_PAGE::user_code_variable() const {
  if (m_base_family == 37) return 1041;
  return acf_variable_includes_family(1037, m_base_family) ? 1037 : 0;
}

ACF_VARIABLE_TYPE_ENUM DSET_GENERAL_PAGE::auto_usercode_variable() const { return m_base_family == 37 ? 1042 : 1043; }

// Points into the record, so a write through it changes the stored code. Base family 37 gives
// acf_1036 for families 35 and 38 and acf_1041 for others. Another base family gives acf_1037, or
// null if variable 1037 does not include it, so callers must check.
std::string* DSET_GENERAL_PAGE::user_code_field() const {
  DSET_DEVICE_PIN_OPTIONS* o = m_device_pin_options;
  if (m_base_family == 37) return m_family == 35 || m_family == 38 ? &o->acf_1036 : &o->acf_1041;
  return acf_variable_includes_family(1037, m_base_family) ? &o->acf_1037 : nullptr;
}

void DSET_GENERAL_PAGE::show_description(ACF_VARIABLE_TYPE_ENUM variable) {
  m_desc_edit->setPlainText(QString::fromStdString(acf_get_variable_desc(variable)));
}

void DSET_GENERAL_PAGE::show_selected_row_description() {
  const QModelIndexList rows = m_table_view->selectionModel()->selectedRows();
  if (rows.isEmpty()) return;
  show_description(rows.first().data(Qt::UserRole + 1).toInt());
}

// Shared by the click and the focus event. Unticking the box unlocks the edit, but only where a
// user code exists.
void DSET_GENERAL_PAGE::show_auto_usercode() {
  show_description(auto_usercode_variable());
  m_jtag_user_code_edit->setEnabled(user_code_field() != nullptr && !m_auto_usercode_check->isChecked());
}

void DSET_GENERAL_PAGE::on_list_change(const QModelIndex& index) {
  if (index.isValid())
    show_description(index.data(Qt::UserRole + 1).toInt());
  else
    show_selected_row_description();
  m_changed = true;
}

void DSET_GENERAL_PAGE::on_jtag_user_code_change() {
  if (const ACF_VARIABLE_TYPE_ENUM variable = user_code_variable()) show_description(variable);
  m_changed = true;
}

void DSET_GENERAL_PAGE::on_auto_usercode_change() {
  show_auto_usercode();
  m_changed = true;
}

void DSET_GENERAL_PAGE::on_isp_clamp_change() {
  show_description(1239);
  m_changed = true;
}

void DSET_GENERAL_PAGE::on_delay_entry_change() {
  show_description(1072);
  m_changed = true;
}

void DSET_GENERAL_PAGE::on_init_clk_change() {
  show_description(595);
  m_changed = true;
}

// Keeps the description in step with the control in use. KeyRelease is needed too, because the
// arrow keys move the table's row without a click. It only observes: the base class still decides
// whether the event goes on.
bool DSET_GENERAL_PAGE::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::KeyRelease) {
    if (watched == m_table_view) {
      show_selected_row_description();
    } else if (watched == m_jtag_user_code_edit) {
      if (const ACF_VARIABLE_TYPE_ENUM variable = user_code_variable()) show_description(variable);
    } else if (watched == m_auto_usercode_check) {
      show_auto_usercode();
    } else if (watched == m_isp_clamp_cbox) {
      show_description(1239);
    } else if (watched == m_delay_entry_cbox) {
      show_description(1072);
    } else if (watched == m_init_clk_cbox) {
      show_description(595);
    }
  }
  return AFCQ_TREE_PAGE::eventFilter(watched, event);
}

// Once set, the flag stays set and lets store_settings take the controls into account.
void DSET_GENERAL_PAGE::showEvent(QShowEvent* event) {
  AFCQ_TREE_PAGE::showEvent(event);
  m_shown = true;
}

bool DSET_GENERAL_PAGE::is_default_on(ACF_VARIABLE_TYPE_ENUM variable) const {
  ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
  if (acf_mgr == nullptr) MSG_INTERNAL_ERROR::report("acf_mgr != NULL", DSET_MODULE, dset_gp::kGeneralSource, __LINE__);
  const char* text = acf_mgr->get_assignment_default_value(variable, nullptr, false, m_family);
  return text != nullptr && strcasecmp(text, "On") == 0;
}

// Changes the controls only; the record keeps its values until store_settings runs.
void DSET_GENERAL_PAGE::on_reset() {
  ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
  if (acf_mgr == nullptr) MSG_INTERNAL_ERROR::report("acf_mgr != NULL", DSET_MODULE, dset_gp::kGeneralSource, __LINE__);
  for (int r = 0; r < m_option_model.rowCount(); ++r) {
    QStandardItem* item = m_option_model.item(r);
    item->setCheckState(is_default_on(item->data(Qt::UserRole + 1).toInt()) ? Qt::Checked : Qt::Unchecked);
  }
  // A family without a user code keeps its empty, disabled code and its
  // automatic mode as the page opened them.
  const bool has_code = user_code_field() != nullptr;
  // Follows the same choice as user_code_field, so the default belongs to the field it will be
  // stored in. For a base family without a code this gives 1037, but has_code then prevents its
  // use.
  const ACF_VARIABLE_TYPE_ENUM code_variable =
      m_base_family != 37 ? 1037 : m_family == 35 || m_family == 38 ? 1036 : 1041;
  const char* code = has_code ? acf_mgr->get_assignment_default_value(code_variable, nullptr, false, m_family) : nullptr;
  // No default is an empty code, as a page opened on the defaults shows.
  if (has_code) m_jtag_user_code_edit->setText(code != nullptr ? code : "");
  if (has_code) {
    // The default is text, so it is compared with the user string of enum value 2; a missing
    // default leaves the box unticked.
    const char* automatic =
        acf_mgr->get_assignment_default_value(auto_usercode_variable(), nullptr, false, m_family);
    m_auto_usercode_check->setChecked(automatic != nullptr &&
                                      dset_gp::same_text(automatic, acf_enum_type_to_user_string(2)));
  }
  // setChecked emits no clicked signal, so on_auto_usercode_change does not run and the edit is
  // locked or unlocked here.
  m_jtag_user_code_edit->setEnabled(has_code && !m_auto_usercode_check->isChecked());
  // The three combo boxes show their defaults as a page opened on the
  // family's defaults shows them: the default's item, else the first.
  auto select_default = [this, acf_mgr](QComboBox* box, bool supported, ACF_VARIABLE_TYPE_ENUM variable,
                                        bool ui_strings) {
    if (!supported || box->count() == 0) return;
    const char* text = acf_mgr->get_assignment_default_value(variable, nullptr, false, m_family);
    std::string shown = text != nullptr ? text : "";
    // Only the initialization clock box lists UI strings. Its default text is turned into an enum
    // value and then into the UI string, so that it can match an item.
    if (ui_strings && text != nullptr)
      shown = acf_variable_enum_to_ui_string(variable, dset_default_enum_value(variable, text), false);
    int index = 0;
    for (int i = 0; i < box->count(); ++i)
      if (dset_gp::same_text(box->itemText(i).toStdString(), shown)) {
        index = i;
        break;
      }
    box->setCurrentIndex(index);
  };
  select_default(m_isp_clamp_cbox, m_isp_clamp_supported, 1239, false);
  select_default(m_delay_entry_cbox, m_delay_entry_supported, 1072, false);
  select_default(m_init_clk_cbox, m_init_clk_supported, 595, true);
  // Set outright, because setCheckState, setChecked and a combo box that already shows its default
  // run none of the slots that would set it.
  m_changed = true;
}

// A variable without a row gives false, which looks like an unticked row; store_settings therefore
// asks only about rows in the model.
bool DSET_GENERAL_PAGE::row_checked(ACF_VARIABLE_TYPE_ENUM variable) const {
  for (int r = 0; r < m_option_model.rowCount(); ++r) {
    const QStandardItem* item = m_option_model.item(r);
    if (item->data(Qt::UserRole + 1).toInt() == variable) return item->checkState() == Qt::Checked;
  }
  return false;
}

bool DSET_GENERAL_PAGE::store_settings() {
  // A page that was never shown cannot have been edited by the user, so the record is left
  // untouched.
  if (!m_built || !m_shown) return true;
  DSET_DEVICE_PIN_OPTIONS* o = m_device_pin_options;
  if (m_auto_usercode_check == nullptr)
    MSG_INTERNAL_ERROR::report("button != NULL", DSET_MODULE, dset_gp::kGeneralSource, __LINE__);
  const bool automatic = m_auto_usercode_check->isChecked();
  // With Auto usercode the disabled edit still shows the code: it is kept,
  // for the day the box is unticked.
  const std::string code = m_jtag_user_code_edit->text().toLocal8Bit().toStdString();
  bool changed = false;

  auto store_text = [&changed](bool supported, QComboBox* box, std::string* field) {
    if (!supported) return;
    const std::string text = box->currentText().toLocal8Bit().toStdString();
    if (dset_gp::same_text(text, *field)) return;
    *field = text;
    changed = true;
  };
  store_text(m_isp_clamp_supported, m_isp_clamp_cbox, &o->acf_1239);
  store_text(m_delay_entry_supported, m_delay_entry_cbox, &o->acf_1072);
  if (m_init_clk_supported) {
    const std::string text = m_init_clk_cbox->currentText().toLocal8Bit().toStdString();
    if (!dset_gp::same_text(text, acf_enum_type_to_user_string(o->acf_595))) {
      o->acf_595 = acf_variable_ui_string_to_enum(595, text.c_str(), true);
      changed = true;
    }
  }

  // Every option row shown is stored, whatever the base family; a field
  // without a row (its variable does not include the family) stays as it
  // was.  The automatic mode and the user code go with them where the
  // family has a user code field.
  std::string* code_field = user_code_field();
  const bool automatic_field = m_base_family == 37 ? o->acf_1042 : o->acf_1043;
  bool differs = code_field != nullptr && (automatic != automatic_field || !dset_gp::same_text(code, *code_field));
  for (int r = 0; r < m_option_model.rowCount() && !differs; ++r) {
    const ACF_VARIABLE_TYPE_ENUM v = m_option_model.item(r)->data(Qt::UserRole + 1).toInt();
    differs = row_checked(v) != dset_gp::option_field(*o, v);
  }
  // One difference is enough to write the whole group. A code ab12 against a stored AB12 is no
  // difference by itself, but it is written if an option row differs.
  if (differs) {
    for (int r = 0; r < m_option_model.rowCount(); ++r) {
      const ACF_VARIABLE_TYPE_ENUM v = m_option_model.item(r)->data(Qt::UserRole + 1).toInt();
      dset_gp::set_option_field(o, v, row_checked(v));
    }
    if (code_field != nullptr) {
      if (m_base_family == 37)
        o->acf_1042 = automatic;
      else
        o->acf_1043 = automatic;
      *code_field = code;
    }
    changed = true;
  }
  // Only raised here, never cleared, so a change already noted in the record survives.
  if (changed) o->options_changed = true;
  return true;
}

// C linkage gives the exported function an unmangled name. The caller receives null if the memory
// for the page cannot be allocated.
extern "C" __attribute__((visibility("default"))) AFCQ_TREE_PAGE* dset_general_page(AFCQ_TREE_SHEET* sheet) {
  return new (std::nothrow) DSET_GENERAL_PAGE(sheet);
}
