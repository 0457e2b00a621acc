/*
 * Shows one capacitive load per I/O standard in a single table and writes the loads back to the
 * shared options. Loading joins the device's standards and their default loads with the stored
 * values, and fill_table puts the result into the cells. From then on the cells are the live copy:
 * edits are not written back to m_entries, and storing reads the table, including the edited flag
 * and loaded text kept in cell roles. Reset goes the other way and refills the table from the
 * entries.
 */
#include "dset_cap_loading_page.h"

#include <strings.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <new>

#include "core_msg.h"
#include "devdb_str.h"
#include "dset_board_trace_editor.h"
#include "dset_board_trace_page.h"
#include "dset_msgs.h"
#include "dset_sheet.h"

namespace {

const char* const kCapSource = "dset_cap_loading_page";
// Both roles sit on the value cell. The loaded text travels with it so that store_entries can
// decide from the row alone whether an unedited load is kept.
constexpr int kCapEditedRole = Qt::UserRole + 1;
constexpr int kCapLoadedRole = Qt::UserRole + 2;

}  // namespace

// The editor takes whole numbers within the range known for variable 688. When no range is given,
// the validator keeps its own default, the full range of int.
QWidget* DSET_CAP_LOADING_DELEGATE::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                 const QModelIndex&) const {
  auto* edit = new QLineEdit(parent);
  // The validator is a child of the line edit and is deleted with it when editing ends.
  auto* validator = new QIntValidator(edit);
  int bottom = 0;
  int top = 0;
  if (acf_get_integer_range_for_variable(688, &bottom, &top, DEV_FAMILY_NONE)) validator->setRange(bottom, top);
  edit->setValidator(validator);
  return edit;
}

void DSET_CAP_LOADING_DELEGATE::setEditorData(QWidget* editor, const QModelIndex& index) const {
  dset_set_line_edit_data(editor, index);
}

void DSET_CAP_LOADING_DELEGATE::setModelData(QWidget* editor, QAbstractItemModel* model,
                                             const QModelIndex& index) const {
  auto* edit = qobject_cast<QLineEdit*>(editor);
  if (edit == nullptr) MSG_INTERNAL_ERROR::report("edit != NULL", DSET_MODULE, kCapSource, __LINE__);
  const QByteArray local = edit->text().toLocal8Bit();
  // Writing a different text raises itemChanged and so leads to on_changed. Writing the text the
  // cell already holds raises nothing, and the load stays unedited.
  model->setData(index, QString::fromLocal8Bit(local), Qt::EditRole);
}

// Decides once, at construction, whether the page applies. Form, options and table look must be
// ready before that decision, because each branch fills the table.
DSET_CAP_LOADING_PAGE::DSET_CAP_LOADING_PAGE(AFCQ_TREE_SHEET* sheet)
    : AFCQ_TREE_PAGE(5, sheet), m_table_model(new QStandardItemModel(0, 2, this)) {
  build_form();
  auto* dset_sheet = qobject_cast<DSET_SHEET*>(sheet);
  m_device_pin_options = dset_sheet != nullptr ? dset_sheet->get_device_pin_options() : nullptr;
  if (m_device_pin_options == nullptr)
    MSG_INTERNAL_ERROR::report("m_device_pin_options != NULL", DSET_MODULE, kCapSource, __LINE__);
  m_family = m_device_pin_options->family_enum;
  m_desc_edit->setReadOnly(true);
  dset_setup_io_table(m_table_view, m_table_model, " Name", " Capacitive Loading");
  m_table_view->setItemDelegateForColumn(1, new DSET_CAP_LOADING_DELEGATE(m_table_view));

  // Here the loads are set through the board trace parameters instead, so the table gives way to a
  // pointer to that tab.
  if (DEV_FAMILY_MANAGER().test_trait_of(m_family, 104) && m_device_pin_options->advanced_io_timing) {
    show_not_applicable("n/a use options in Board Trace Model tab");
  } else if (strcasecmp(m_device_pin_options->part_name.c_str(), "AUTO") != 0) {
    // Checked before load_entries, so no device is resolved for a family that lacks the variable.
    if (!acf_variable_includes_family(688, m_family)) {
      show_not_applicable(dset_get_na_in_family_text(m_family));
    } else if (!load_entries()) {
      show_not_applicable("n/a when Auto device selected");
    } else {
      fill_table();
      m_table_view->resizeColumnsToContents();
      show_description(688);
      // Set on this path alone. The other paths leave a note in the table, which store_entries
      // would otherwise write out as if it were an I/O standard.
      m_applicable = true;
    }
  } else {
    show_not_applicable("n/a when Auto device selected");
  }
  m_built = true;

  // Connected after the table is filled, so that on_changed hears of later edits and not of the
  // page being set up.
  connect(m_reset, &QPushButton::clicked, this, &DSET_CAP_LOADING_PAGE::on_reset);
  connect(m_table_model, &QStandardItemModel::itemChanged, this, &DSET_CAP_LOADING_PAGE::on_changed);
}

void DSET_CAP_LOADING_PAGE::build_form() {
  QWidget* body = get_ui_page_widget();
  body->setWindowTitle("Capacitive Loading");
  auto* form = new QWidget(body);
  form->setObjectName("m_cap_loading");
  auto* outer = new QVBoxLayout(body);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(form);
  auto* layout = new QVBoxLayout(form);
  auto* intro = new QLabel("Specify values for capacitive loading per I/O standard.", form);
  intro->setObjectName("label");
  intro->setWordWrap(true);
  intro->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(intro);
  auto* line = new QFrame(form);
  line->setObjectName("line");
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  m_io_standard_text = new QLabel("I/O standards:", form);
  m_io_standard_text->setObjectName("m_io_standard_text");
  m_table_view = new QTableView(form);
  m_table_view->setObjectName("m_table_view");
  m_io_standard_text->setBuddy(m_table_view);
  layout->addWidget(m_io_standard_text);
  layout->addWidget(m_table_view, 1);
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

// Makes one entry for each standard whose flag 0 is present and true, in pad data order. It
// returns false, with no entries added, when no device can be resolved.
bool DSET_CAP_LOADING_PAGE::load_entries() {
  DEV_DEVICE* device = resolve_page_device(m_device_pin_options->part_name, m_family, kCapSource);
  if (device == nullptr) return false;
  const DEV_PAD_INFO* pad_info = device->get_pad_info();
  if (pad_info == nullptr) MSG_INTERNAL_ERROR::report("pad_info != NULL", DSET_MODULE, kCapSource, __LINE__);
  for (const DEV_IO_STANDARD_DESC& desc : pad_info->get_io_standard_descs()) {
    if (!desc.is_valid_bool_enum(0) || !desc.get_bool_data(0)) continue;
    const DEV_IO_STANDARD_ENUM io = desc.get_io_standard_enum();
    DSET_LOAD_STRUCT entry;
    entry.io_standard = dstr_get_user_string(DSTR_IO_STANDARD, io);
    entry.default_value = get_default_load_text(io, pad_info);
    for (const DSET_LOAD_STRUCT& stored : m_device_pin_options->cap_loading) {
      const char* name = stored.io_standard.c_str();
      // Stored entries are matched by enum and not by spelling. The existence test comes first, so
      // a name that is no known standard is skipped without being converted. The first match wins.
      if (!dstr_exists_dev_io_standard_enum_by_string(name) || dstr_get_dev_io_standard_enum_by_string(name) != io)
        continue;
      entry.value = stored.value;
      entry.loaded_value = stored.loaded_value;
      entry.changed = stored.changed;
      break;
    }
    // Without a stored value the default is shown; it may itself be empty, and then the cell is
    // blank.
    if (entry.value.empty()) entry.value = entry.default_value;
    m_entries.push_back(entry);
  }
  return true;
}

// A missing description, a missing value 23 or a negative one all give an empty text. Zero is a
// real load: 0 gives "0", while -1 gives an empty text.
std::string DSET_CAP_LOADING_PAGE::get_default_load_text(DEV_IO_STANDARD_ENUM io, const DEV_PAD_INFO* pad_info) {
  if (pad_info == nullptr) MSG_INTERNAL_ERROR::report("pad_info != 0", DSET_MODULE, kCapSource, __LINE__);
  const DEV_IO_STANDARD_DESC* desc = pad_info->get_default_desc_for_io_standard(io);
  if (desc == nullptr || !desc->is_valid_int_enum(23) || desc->get_int_data(23) < 0) return std::string();
  return std::to_string(desc->get_int_data(23));
}

// Takes its values from m_entries, so it discards what was typed into the cells since the last
// fill. Roles are set before appendRow, while the items have no model to raise itemChanged.
void DSET_CAP_LOADING_PAGE::fill_table() {
  m_table_model->removeRows(0, m_table_model->rowCount());
  for (const DSET_LOAD_STRUCT& entry : m_entries) {
    auto* name = new QStandardItem(QString::fromStdString(entry.io_standard));
    name->setFlags(name->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEditable));
    auto* value = new QStandardItem(QString::fromStdString(entry.value));
    value->setFlags(value->flags() | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    // A load edited in an earlier visit of the sheet, not yet applied, is
    // still an edit: an untouched OK keeps it.
    value->setData(entry.changed != 0, kCapEditedRole);
    value->setData(QString::fromStdString(entry.loaded_value), kCapLoadedRole);
    m_table_model->appendRow({name, value});
  }
}

void DSET_CAP_LOADING_PAGE::show_not_applicable(const std::string& text) {
  m_table_model->removeRows(0, m_table_model->rowCount());
  m_table_model->appendRow({new QStandardItem(QString::fromStdString(text)), new QStandardItem(QString())});
  // Disabling the view also keeps the note from being edited, as its items have the default flags,
  // which allow editing.
  for (QWidget* w : std::initializer_list<QWidget*>{m_table_view, m_reset, m_io_standard_text}) w->setEnabled(false);
  m_desc_edit->clear();
  m_desc_edit->setEnabled(false);
  m_table_view->resizeColumnToContents(0);
}

void DSET_CAP_LOADING_PAGE::show_description(ACF_VARIABLE_TYPE_ENUM variable) {
  m_desc_edit->setPlainText(QString::fromStdString(acf_get_variable_desc(variable)));
}

void DSET_CAP_LOADING_PAGE::on_changed(QStandardItem* item) {
  // This raises itemChanged once more; the nested call finds the flag already set, and no further
  // signal follows.
  item->setData(true, kCapEditedRole);
  m_changed = true;
}

// The loaded text stays in the entry, unlike the value. With loaded "10" and default "0" the
// unedited "0" no longer matches and is not stored, which removes the setting; if the default is
// also "10", the entry is kept.
void DSET_CAP_LOADING_PAGE::on_reset() {
  for (DSET_LOAD_STRUCT& entry : m_entries) {
    entry.value = entry.default_value;
    entry.changed = 0;
  }
  fill_table();
  m_changed = true;
}

void DSET_CAP_LOADING_PAGE::showEvent(QShowEvent* event) {
  AFCQ_TREE_PAGE::showEvent(event);
  m_shown = true;
}

bool DSET_CAP_LOADING_PAGE::store_settings() {
  store_entries();
  return true;
}

// Rebuilds the stored list from the table rows, so it must not run on a page that shows a note. A
// page that was not shown leaves the stored list alone.
void DSET_CAP_LOADING_PAGE::store_entries() {
  if (!m_built || !m_shown || !m_applicable) return;
  std::vector<DSET_LOAD_STRUCT>& out = m_device_pin_options->cap_loading;
  out.clear();
  for (int row = 0; row < m_table_model->rowCount(); ++row) {
    QStandardItem* name = m_table_model->item(row, 0);
    QStandardItem* value = m_table_model->item(row, 1);
    if (name == nullptr || value == nullptr) continue;
    DSET_LOAD_STRUCT entry;
    entry.io_standard = name->text().toStdString();
    entry.value = value->text().toStdString();
    entry.loaded_value = value->data(kCapLoadedRole).toString().toStdString();
    const bool edited = value->data(kCapEditedRole).toBool();
    entry.changed = edited ? 1 : 0;
    // An edited load is kept unless it was emptied, so clearing a cell removes the setting. An
    // unedited one is kept only if it was loaded and still has that value; a plain default is not
    // written.
    const bool keep = edited ? !entry.value.empty()
                             : !entry.loaded_value.empty() &&
                                   strcasecmp(entry.value.c_str(), entry.loaded_value.c_str()) == 0;
    if (keep) out.push_back(entry);
  }
  // Set on each store that gets this far, even when the rebuilt list equals the old one.
  m_device_pin_options->options_changed = true;
}

extern "C" __attribute__((visibility("default"))) AFCQ_TREE_PAGE* dset_cap_loading_page(AFCQ_TREE_SHEET* sheet) {
  // The C linkage gives the function an unmangled name to be looked up by. Null is returned when
  // the page's memory cannot be allocated.
  return new (std::nothrow) DSET_CAP_LOADING_PAGE(sheet);
}
