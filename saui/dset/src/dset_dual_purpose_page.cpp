/*
 * Shows a device's dual-purpose pins in a two-column table and carries edits back to the device
 * pin options. The constructor copies the pins into m_settings, and the table, its editor and the
 * reset button all work from that copy. fill_table turns it into rows, the delegate writes the
 * chosen text into the model, and the model's itemChanged signal brings it through on_changed into
 * m_settings. store_settings finally rebuilds the options record from the copy. Cells are tied to
 * their pin by variable number rather than by row, so sorting the table does not disturb the link.
 */
#include "dset_dual_purpose_page.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <new>

#include "core_gen.h"
#include "core_msg.h"
#include "dset_config_page.h"
#include "dset_msgs.h"
#include "dset_sheet.h"

namespace {

const char* const kDualPurposeSource = "dset_dual_purpose_page";

// The allowed values travel to the editor as a pointer in the Value cell.
void register_values_type() {
  // The function-local static makes the registration run once, on the first call, however often
  // the table is refilled.
  static const int id = qRegisterMetaType<DSET_DP_VALUES_VECTOR*>("DSET_DP_VALUES_VECTOR *");
  (void)id;
}

}  // namespace

// The order matters here: build_form creates the widgets that the next steps configure, and
// load_settings needs both family numbers to choose defaults and applicable pins. The signals are
// connected after the pins are loaded, so on_changed hears nothing of the setup.
DSET_DUAL_PURPOSE_PAGE::DSET_DUAL_PURPOSE_PAGE(AFCQ_TREE_SHEET* sheet)
    : AFCQ_TREE_PAGE(4, sheet), m_model(0, 2), m_sheet(sheet) {
  build_form();
  auto* dset_sheet = qobject_cast<DSET_SHEET*>(sheet);
  m_device_pin_options = dset_sheet != nullptr ? dset_sheet->get_device_pin_options() : nullptr;
  if (m_device_pin_options == nullptr)
    MSG_INTERNAL_ERROR::report("m_device_pin_options != NULL", DSET_MODULE, kDualPurposeSource, __LINE__);
  m_family = m_device_pin_options->family_enum;
  m_base_family = m_device_pin_options->base_family_enum;
  m_desc_edit->setReadOnly(true);

  m_model.setHorizontalHeaderLabels({"Name", "Value"});
  m_table_view->setModel(&m_model);
  m_table_view->setSelectionMode(QAbstractItemView::SingleSelection);
  m_table_view->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table_view->setSortingEnabled(false);
  QHeaderView* across = m_table_view->horizontalHeader();
  across->setStretchLastSection(true);
  across->setSectionsClickable(false);
  across->setSectionsMovable(false);
  across->setHighlightSections(false);
  QHeaderView* down = m_table_view->verticalHeader();
  down->hide();
  down->setSectionResizeMode(QHeaderView::Fixed);
  // Rows are fixed at the smallest height the header allows, so the user cannot resize them.
  down->setDefaultSectionSize(down->minimumSectionSize());

  load_settings();

  m_table_view->setItemDelegateForColumn(1, new DSET_DUAL_PURPOSE_DELEGATE(m_table_view));
  connect(m_reset, &QPushButton::clicked, this, &DSET_DUAL_PURPOSE_PAGE::on_reset);
  connect(&m_model, &QStandardItemModel::itemChanged, this, &DSET_DUAL_PURPOSE_PAGE::on_changed);
  connect(m_table_view, &QTableView::clicked, this, &DSET_DUAL_PURPOSE_PAGE::on_show_activated_item_description);
}

void DSET_DUAL_PURPOSE_PAGE::build_form() {
  QWidget* body = get_ui_page_widget();
  body->setWindowTitle("Dual-Purpose Pins");
  auto* form = new QWidget(body);
  form->setObjectName("m_dual_purpose");
  auto* outer = new QVBoxLayout(body);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(form);
  auto* layout = new QVBoxLayout(form);
  m_text_label = new QLabel(
      "Specify how dual-purpose pins should be used after device configuration is complete. The default settings "
      "for each pin depend on the current configuration scheme selected in the Configuration tab, which is:",
      form);
  m_text_label->setObjectName("m_text_label");
  m_text_label->setWordWrap(true);
  layout->addWidget(m_text_label);
  auto* note = new QLabel("Note: For Sellan, these settings apply to the FPGA prototype device.", form);
  note->setObjectName("label_2");
  note->setWordWrap(true);
  layout->addWidget(note);
  auto* line = new QFrame(form);
  line->setObjectName("line");
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  m_table_label = new QLabel("Dual-purpose pins:", form);
  m_table_label->setObjectName("m_table_label");
  layout->addWidget(m_table_label);
  m_table_view = new QTableView(form);
  m_table_view->setObjectName("m_table_view");
  m_table_label->setBuddy(m_table_view);
  layout->addWidget(m_table_view, 1);
  m_desc_label = new QLabel("Description:", form);
  m_desc_label->setObjectName("label_3");
  layout->addWidget(m_desc_label);
  m_desc_edit = new QPlainTextEdit(form);
  m_desc_edit->setObjectName("m_desc_edit");
  m_desc_edit->setMaximumHeight(100);
  m_desc_label->setBuddy(m_desc_edit);
  layout->addWidget(m_desc_edit);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  m_reset = new QPushButton("&Reset", form);
  m_reset->setObjectName("m_reset");
  buttons->addWidget(m_reset);
  layout->addLayout(buttons);
}

// Runs once, from the constructor, and must finish before showEvent or store_settings will do
// their work, as both check m_built.
void DSET_DUAL_PURPOSE_PAGE::load_settings() {
  DEV_PART_MANAGER parts;
  const char* part_name = m_device_pin_options->part_name.c_str();
  // A part name that is not found leaves both trait flags false. For base families 14, 44 and 49
  // the scheme rules then hide pins 613 and 616.
  if (parts.exists_part_enum_by_string(part_name)) {
    const DEV_PART_ENUM part = parts.get_part_enum_by_string(part_name);
    m_part_has_trait_24 = parts.test_part_trait_of(part, 24);
    m_part_has_trait_23 = parts.test_part_trait_of(part, 23);
  }
  // The scheme rules act on the Configuration page's announcements, not
  // here: the pins start from the defaults that copy_settings gives them.
  copy_settings();
  m_built = true;
}

// Builds the working copy from the options record. Texts, applicability and value lists are worked
// out afresh here, while the value and its assigned and write_back marks come from the record.
void DSET_DUAL_PURPOSE_PAGE::copy_settings() {
  m_settings.clear();
  // -1 stands for no known scheme. Base families other than 14, 44 and 51 keep it, and their pins
  // take the family default.
  ACF_ENUM_VALUE_ENUM scheme = -1;
  if (m_base_family == 14 || m_base_family == 44)
    scheme = m_device_pin_options->acf_584;
  else if (m_base_family == 51)
    scheme = m_device_pin_options->acf_582;
  for (const DSET_DP_STRUCT& from : m_device_pin_options->dual_purpose_pins) {
    DSET_DP_STRUCT setting;
    setting.variable = from.variable;
    setting.default_value = from.default_value;
    setting.family_default_value = from.family_default_value;
    setting.value = from.value;
    setting.assigned = from.assigned;
    setting.write_back = from.write_back;
    setting.hidden = false;
    setting.name = acf_get_variable_ui_name_string(setting.variable);
    setting.applicable = acf_variable_includes_family(setting.variable, m_family);
    // A pin that does not apply to the family keeps an empty value list. It still stays in
    // m_settings, so store_settings can put it back in the record.
    if (setting.applicable) {
      for (ACF_ENUM_VALUE_ENUM value : acf_get_variable_enum_value_types(setting.variable, false, 58)) {
        const std::string text = acf_variable_enum_to_ui_string(setting.variable, value, false);
        // Values without a display text are left out, since the combo box would have nothing to
        // show for them.
        if (!text.empty()) setting.values.push_back(text);
      }
    }
    const std::string scheme_default = scheme != -1 ? scheme_default_value(scheme, setting.variable) : std::string();
    // The scheme's default wins over the family's. With base family 14 and scheme 138, pin 615
    // gets the text of value 9, while pin 613 gets an empty string from scheme_default_value and
    // so falls back to family_default_value.
    setting.default_value = !scheme_default.empty() ? scheme_default : setting.family_default_value;
    // An empty value means nothing was chosen, so the pin shows its default. A value that is
    // present is kept even if it differs from the default.
    if (setting.value.empty()) setting.value = setting.default_value;
    // values stays the full list, while allowed_values is the part a scheme rule may narrow.
    // reload_defaults restores the second from the first.
    setting.allowed_values = setting.values;
    m_settings.push_back(setting);
  }
}

// Rebuilds every row from m_settings, so it can be called again after any change to the copy. It
// first re-enables the widgets, because an earlier pass may have ended in show_not_applicable.
void DSET_DUAL_PURPOSE_PAGE::fill_table() {
  register_values_type();
  m_table_view->setEnabled(true);
  m_table_label->setEnabled(true);
  m_reset->setEnabled(true);
  m_desc_edit->setEnabled(true);
  m_table_view->setShowGrid(true);
  m_desc_edit->clear();
  // removeRows keeps the column headers, which clear() on the model would drop.
  m_model.removeRows(0, m_model.rowCount());

  for (DSET_DP_STRUCT& setting : m_settings) {
    if (!setting.applicable || setting.hidden) continue;
    auto* name = new QStandardItem(QString::fromStdString(setting.name));
    // The Name cell is enabled but neither selectable nor editable. A click on it still reaches
    // the description slot.
    name->setFlags(Qt::ItemIsEnabled);
    // The role data is set before the row joins the model. An item without a model emits no
    // itemChanged, so filling the table does not mark pins as edited.
    name->setData(static_cast<int>(setting.variable), DSET_DP_VARIABLE_ROLE);
    auto* value = new QStandardItem(QString::fromStdString(setting.value));
    value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    value->setData(static_cast<int>(setting.variable), DSET_DP_VARIABLE_ROLE);
    // The cell holds the address of the vector inside m_settings, not a copy. An editor opened
    // later therefore sees a list that a scheme rule has narrowed, but m_settings must not be
    // resized while rows exist, or the pointers would dangle.
    value->setData(QVariant::fromValue(&setting.allowed_values), DSET_DP_VALUES_ROLE);
    m_model.appendRow({name, value});
  }
  if (m_model.rowCount() > 0) {
    m_model.sort(0, Qt::AscendingOrder);
    m_table_view->resizeColumnToContents(0);
  } else {
    show_not_applicable();
  }
}

// Puts one placeholder row in the table when no pin is applicable and visible. Its cells carry no
// variable role, so on_changed and the description slot ignore them.
void DSET_DUAL_PURPOSE_PAGE::show_not_applicable() {
  m_table_view->setEnabled(false);
  m_table_label->setEnabled(false);
  m_reset->setEnabled(false);
  m_desc_edit->clear();
  m_desc_edit->setEnabled(false);
  m_table_view->setShowGrid(false);
  auto* name = new QStandardItem(QString::fromStdString(dset_get_na_in_family_text(m_family)));
  name->setFlags(Qt::ItemIsEnabled);
  auto* value = new QStandardItem(QString());
  value->setFlags(Qt::ItemIsEnabled);
  m_model.appendRow({name, value});
  m_table_view->resizeColumnToContents(0);
}

// Replaces whatever follows the first colon of the label, so repeated calls do not pile up scheme
// names. The fixed text must therefore keep a single colon, at its end.
void DSET_DUAL_PURPOSE_PAGE::update_scheme_text() {
  auto* config = qobject_cast<DSET_CONFIG_PAGE*>(m_sheet != nullptr ? m_sheet->get_page(1) : nullptr);
  if (config == nullptr) return;
  const QString scheme = QString::fromStdString(acf_enum_type_to_user_string(config->get_scheme()));
  QString text = m_text_label->text();
  const int colon = text.indexOf(':');
  if (colon < 0) return;
  text.truncate(colon);
  m_text_label->setText(text + ":  " + scheme);
}

void DSET_DUAL_PURPOSE_PAGE::showEvent(QShowEvent* event) {
  AFCQ_TREE_PAGE::showEvent(event);
  // From here on store_settings writes the pins back even if the user edits nothing.
  m_shown = true;
  if (!m_built) return;
  update_scheme_text();
  // Refilling at each show picks up values, hidden pins and lists that a scheme change altered
  // while the page was out of sight.
  fill_table();
}

// Returns a pointer into m_settings, or null when the device has no such pin. Callers rely on the
// null to skip rules for absent pins.
DSET_DP_STRUCT* DSET_DUAL_PURPOSE_PAGE::find_setting(ACF_VARIABLE_TYPE_ENUM variable) {
  for (DSET_DP_STRUCT& setting : m_settings)
    if (setting.variable == variable) return &setting;
  return nullptr;
}

void DSET_DUAL_PURPOSE_PAGE::on_changed(QStandardItem* item) {
  if (item == nullptr) return;
  const QVariant variable = item->data(DSET_DP_VARIABLE_ROLE);
  if (!variable.isValid()) return;
  if (DSET_DP_STRUCT* setting = find_setting(variable.toInt())) {
    // The mark protects the edit: reload_defaults without warn leaves a non-empty value alone once
    // write_back is set.
    setting->write_back = true;
    setting->value = item->text().toLocal8Bit().toStdString();
  }
  m_changed = true;
}

void DSET_DUAL_PURPOSE_PAGE::on_show_activated_item_description(const QModelIndex& index) {
  const QVariant variable = index.data(DSET_DP_VARIABLE_ROLE);
  if (!variable.isValid()) return;
  m_desc_edit->setPlainText(QString::fromStdString(acf_get_variable_desc(variable.toInt())));
}

// Restores a pin only if its default is among the values now allowed. A hidden pin has an empty
// list and is skipped, and a pin forced to one value keeps it unless that value is the default.
void DSET_DUAL_PURPOSE_PAGE::on_reset() {
  for (DSET_DP_STRUCT& setting : m_settings) {
    if (setting.allowed_values.empty()) continue;
    for (const std::string& allowed : setting.allowed_values) {
      if (gen_stricmp(setting.default_value.c_str(), allowed.c_str()) != 0) continue;
      setting.value = setting.default_value;
      setting.write_back = true;
      m_changed = true;
      break;
    }
  }
  // The loop changes only m_settings, so the rows have to be rebuilt to show the result.
  fill_table();
}

// Returns true on every path. A page that was neither shown nor touched by a scheme change leaves
// the record as it was.
bool DSET_DUAL_PURPOSE_PAGE::store_settings() {
  if (!m_built || !(m_shown || m_scheme_applied)) return true;
  std::vector<DSET_DP_STRUCT>& pins = m_device_pin_options->dual_purpose_pins;
  // The record is rebuilt whole, in the order of m_settings, including hidden and inapplicable
  // pins. Dropping those would remove them from the next copy_settings.
  pins.clear();
  bool any_applicable = false;
  for (const DSET_DP_STRUCT& setting : m_settings) {
    DSET_DP_STRUCT pin;
    pin.variable = setting.variable;
    pin.assigned = setting.assigned;
    pin.default_value = setting.default_value;
    pin.value = setting.value;
    pin.hidden = setting.hidden;
    pin.family_default_value = setting.family_default_value;
    pin.applicable = setting.applicable;
    pin.values = setting.values;
    // Every applicable pin is marked for writing, edited or not, and an inapplicable one never is.
    pin.write_back = setting.applicable;
    pins.push_back(pin);
    any_applicable = any_applicable || setting.applicable;
  }
  // With no applicable pin the flag keeps its earlier value instead of being cleared.
  if (any_applicable) m_device_pin_options->options_changed = true;
  return true;
}

QWidget* DSET_DUAL_PURPOSE_DELEGATE::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                  const QModelIndex&) const {
  auto* combobox = new QComboBox(parent);
  combobox->setEditable(false);
  return combobox;
}

void DSET_DUAL_PURPOSE_DELEGATE::prepare_editor(QComboBox*) const {}

// The items must be added before select_current runs, because it sorts and searches what the box
// already holds. A null or empty list leaves the box without a current item, and setModelData then
// writes nothing.
void DSET_DUAL_PURPOSE_DELEGATE::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* combobox = qobject_cast<QComboBox*>(editor);
  if (combobox == nullptr)
    MSG_INTERNAL_ERROR::report("combobox != NULL", DSET_MODULE, kDualPurposeSource, __LINE__);
  const QString current = index.data(Qt::DisplayRole).toString();
  const auto* allowed = index.data(DSET_DP_VALUES_ROLE).value<DSET_DP_VALUES_VECTOR*>();
  prepare_editor(combobox);
  // Qt hands the data again when the cell changes while the editor is open.
  combobox->clear();
  if (allowed != nullptr)
    for (const std::string& value : *allowed) combobox->addItem(QString::fromStdString(value));
  select_current(combobox, current);
}

void DSET_DUAL_PURPOSE_DELEGATE::select_current(QComboBox* combobox, const QString& text) const {
  auto* model = qobject_cast<QStandardItemModel*>(combobox->model());
  if (model == nullptr) MSG_INTERNAL_ERROR::report("model != NULL", DSET_MODULE, kDualPurposeSource, __LINE__);
  // Sorting has to precede the search, since the row of the item found becomes the combo index. If
  // "B" and "A" were added in that order, a search for "B" gives row 1 after the sort, not row 0.
  model->sort(0, Qt::AscendingOrder);
  if (model->rowCount() == 0) return;
  const QList<QStandardItem*> item_list = model->findItems(text, Qt::MatchExactly, 0);
  // A value outside the allowed ones (from the project) offers the first.
  const QStandardItem* item = item_list.isEmpty() ? model->item(0, 0) : item_list.first();
  if (item == nullptr) MSG_INTERNAL_ERROR::report("item != NULL", DSET_MODULE, kDualPurposeSource, __LINE__);
  combobox->setCurrentIndex(item->row());
}

void DSET_DUAL_PURPOSE_DELEGATE::setModelData(QWidget* editor, QAbstractItemModel* model,
                                              const QModelIndex& index) const {
  auto* combobox = qobject_cast<QComboBox*>(editor);
  if (combobox == nullptr)
    MSG_INTERNAL_ERROR::report("combobox != NULL", DSET_MODULE, kDualPurposeSource, __LINE__);
  // An editor without values has nothing to give.
  if (combobox->currentIndex() < 0) return;
  const QString current_str = combobox->currentText();
  if (!combobox->isEditable()) {
    auto* items = qobject_cast<QStandardItemModel*>(combobox->model());
    const QStandardItem* current_item = items != nullptr ? items->item(combobox->currentIndex(), 0) : nullptr;
    if (current_item == nullptr || current_str != current_item->text())
      MSG_INTERNAL_ERROR::report("current_str == current_item->text()", DSET_MODULE, kDualPurposeSource, __LINE__);
  }
  // A QStandardItem keeps one value for EditRole and DisplayRole, so on_changed can read the new
  // choice with text().
  model->setData(index, current_str, Qt::EditRole);
}

void DSET_DUAL_PURPOSE_DELEGATE::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                      const QModelIndex&) const {
  editor->setGeometry(option.rect);
}

// C linkage keeps the symbol name plain and default visibility exports it, so the page can be
// created by looking up this name in the shared library. The nothrow form yields null if the
// memory cannot be allocated.
extern "C" __attribute__((visibility("default"))) AFCQ_TREE_PAGE* dset_dual_purpose_page(AFCQ_TREE_SHEET* sheet) {
  return new (std::nothrow) DSET_DUAL_PURPOSE_PAGE(sheet);
}
