/*
 * Lets the user edit board trace parameters one I/O standard at a time, on top of defaults read
 * from the device. Loading builds a record per usable standard from the pad data and lays the
 * values kept in the shared options over it. The table shows the record named by
 * m_selected_io_standard. Edits first live in the cells, flagged by a role, and move into the
 * record when the standard changes or the page is stored. That collection has to come before the
 * legality check, which reads the record, and before the records are written back to the options.
 */
#include "dset_board_trace_page.h"

#include <strings.h>

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <new>

#include "core_msg.h"
#include "devdb_mgr.h"
#include "devdb_str.h"
#include "dset_board_trace_editor.h"
#include "dset_device_base.h"
#include "dset_msgs.h"
#include "dset_sheet.h"
#include "timing_model_in.h"
#include "timing_model_io.h"

namespace {

const char* const kBoardSource = "dset_board_trace_page";
// Set on a value cell once its text was edited; collect_table_edits skips cells without it. The
// second role carries the model enum on both cells of a row, so a row is found by its parameter
// and not by its position.
constexpr int kBoardEditedRole = Qt::UserRole + 1;
constexpr int kBoardModelRole = Qt::UserRole + 2;

// Ignores case because fill_table shows values in lower case: a loaded "7P" comes back from an
// edited cell as "7p" and still has to count as the same value.
bool board_same_text(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

// Maps a part name to a device in three ways: an unknown name gives null, the generic part gives
// the current or a typical device, and a real part gives a device created for it. The generic path
// can destroy the current device, so a pointer to that device held from before the call may no
// longer be usable.
DEV_DEVICE* resolve_page_device(const std::string& part_name, DEV_FAMILY_ENUM family, const char* source) {
  const DEV_PART_ENUM part = DEV_PART_MANAGER().get_part_enum_by_string(part_name.c_str());
  // No part of that name (an empty device among them): no device.
  if (part == DEV_PART_INVALID) return nullptr;
  DEV_DEVICE* device = nullptr;
  if (part == DEV_PART_GENERIC) {
    // The current device is reused when it is itself the generic part. One of a concrete part is
    // turned down here by setting the pointer to null, which leads into the creation below.
    device = DMGR_UTILITY::get_current_device();
    if (device != nullptr) {
      const DEV_BASIC_INFO* basic_info = device->get_basic_info();
      if (basic_info == nullptr) MSG_INTERNAL_ERROR::report("basic_info != NULL", DSET_MODULE, source, __LINE__);
      if (basic_info->get_part_enum() != DEV_PART_GENERIC) device = nullptr;
    }
    if (device == nullptr) {
      // The pointer may be null although a current device exists, namely when that device is of a
      // concrete part, so the manager is asked again and the old device goes before the typical
      // one is created.
      if (DMGR_UTILITY::get_current_device() != nullptr) DMGR_UTILITY::destroy_device();
      // A family without a typical device has none for "AUTO".
      device = DMGR_UTILITY::create_typical_device(family);
    }
  } else {
    // The name is already known to be a valid part here; the result is handed on unchecked, so
    // callers test for null.
    device = dset_create_device_for_part(part_name);
  }
  return device;
}

// Expects a model whose rows may still be empty. Column count and header labels belong to the
// model and survive the removeRows calls with which the pages refill their tables.
void dset_setup_io_table(QTableView* view, QStandardItemModel* model, const char* name_label,
                         const char* value_label) {
  model->setColumnCount(2);
  model->setHorizontalHeaderLabels({name_label, value_label});
  view->setModel(model);
  view->setSortingEnabled(false);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  QHeaderView* header = view->horizontalHeader();
  header->setStretchLastSection(true);
  header->setHighlightSections(false);
  header->setSectionsClickable(false);
  header->setSectionsMovable(false);
  QHeaderView* rows = view->verticalHeader();
  rows->hide();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  // The fixed mode stops the rows from being resized, and the height is the smallest the header
  // allows, which keeps the table compact.
  rows->setDefaultSectionSize(rows->minimumSectionSize());
}

// The order of steps matters: build_form creates the widgets the later lines use, the options must
// be known before init_page reads them, and the signals are connected last.
DSET_BOARD_TRACE_PAGE::DSET_BOARD_TRACE_PAGE(AFCQ_TREE_SHEET* sheet)
    : AFCQ_TREE_PAGE(6, sheet), m_table_model(new QStandardItemModel(0, 2, this)) {
  build_form();
  auto* dset_sheet = qobject_cast<DSET_SHEET*>(sheet);
  // The page keeps a pointer to the sheet's options and does not copy them, so what store_records
  // writes is seen by the other users of that record. A sheet of another type gives null and is
  // reported.
  m_device_pin_options = dset_sheet != nullptr ? dset_sheet->get_device_pin_options() : nullptr;
  if (m_device_pin_options == nullptr)
    MSG_INTERNAL_ERROR::report("m_device_pin_options != NULL", DSET_MODULE, kBoardSource, __LINE__);
  m_family = m_device_pin_options->family_enum;
  m_desc_edit->setReadOnly(true);
  dset_setup_io_table(m_table_view, m_table_model, " Name", " Value");
  m_io_cbox->installEventFilter(this);
  m_table_view->installEventFilter(this);

  // Runs before the connections below: adding the first combo entry and choosing the start entry
  // both change the current index, and on_change_io_standards must not react to that while the
  // page is half filled.
  init_page();

  // A view does not take ownership of a column delegate, so the view is made its parent to have it
  // deleted along with the table.
  m_table_view->setItemDelegateForColumn(1, new DSET_BOARD_TRACE_DELEGATE(m_table_view));
  connect(m_io_cbox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &DSET_BOARD_TRACE_PAGE::on_change_io_standards);
  connect(m_reset, &QPushButton::clicked, this, &DSET_BOARD_TRACE_PAGE::on_reset);
  connect(m_table_model, &QStandardItemModel::itemChanged, this, &DSET_BOARD_TRACE_PAGE::on_changed);
  connect(m_table_view, &QTableView::clicked, this, &DSET_BOARD_TRACE_PAGE::on_activated_table_value);
}

// Creates the widgets and their layout without reading any option. The label, combo, table,
// description and button members have no value until this has run.
void DSET_BOARD_TRACE_PAGE::build_form() {
  QWidget* body = get_ui_page_widget();
  body->setWindowTitle("Board Trace Model");
  auto* form = new QWidget(body);
  form->setObjectName("m_board_trace");
  auto* outer = new QVBoxLayout(body);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(form);
  auto* layout = new QVBoxLayout(form);
  auto* intro = new QLabel("Specify values for Board Trace Model per I/O standard.", form);
  intro->setObjectName("label");
  intro->setWordWrap(true);
  intro->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(intro);
  auto* line = new QFrame(form);
  line->setObjectName("line");
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  auto* io_row = new QHBoxLayout();
  m_io_label = new QLabel("I/O &standard:", form);
  m_io_label->setObjectName("m_io_label");
  m_io_cbox = new QComboBox(form);
  m_io_cbox->setObjectName("m_io_cbox");
  m_io_label->setBuddy(m_io_cbox);
  io_row->addWidget(m_io_label);
  io_row->addWidget(m_io_cbox, 1);
  layout->addLayout(io_row);
  m_table_label = new QLabel("Board trace model:", form);
  m_table_label->setObjectName("m_table_label");
  m_table_view = new QTableView(form);
  m_table_view->setObjectName("m_table_view");
  m_table_label->setBuddy(m_table_view);
  layout->addWidget(m_table_label);
  // The stretch factor gives the table the spare height, while the description below it is capped
  // at 100 pixels.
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

// Tests the reasons for not applying in a fixed order and shows the first that holds: the family,
// then disabled advanced timing, then the device. m_built is set on each path, m_applicable on the
// last one alone, and store_records needs both.
void DSET_BOARD_TRACE_PAGE::init_page() {
  const bool automatic = board_same_text(m_device_pin_options->part_name, "AUTO");
  const bool applies = DEV_FAMILY_MANAGER().test_trait_of(m_family, 104);
  const bool advanced =
      SIN_VALUE_UTILS::is_advanced_io_analysis_enabled(2, true, m_device_pin_options->advanced_io_timing, m_family);
  if (!applies) {
    show_not_applicable(dset_get_na_in_family_text(m_family).c_str());
  } else if (!advanced) {
    // Null selects the four-line note about Advanced I/O Timing instead of a single line of text.
    show_not_applicable(nullptr);
  } else if (automatic || !load_io_standards()) {
    show_not_applicable("n/a when Auto device selected");
  } else {
    fill_io_standard_combo();
    fill_table(true);
    show_page_description();
    m_applicable = true;
  }
  m_built = true;
}

// Builds the records in the order of the pad data. A standard is left out when its flag 0 is
// absent or false, or when the family lacks the trait for its kind, differential or single-ended.
bool DSET_BOARD_TRACE_PAGE::load_io_standards() {
  DEV_DEVICE* device = resolve_page_device(m_device_pin_options->part_name, m_family, kBoardSource);
  if (device == nullptr) return false;
  const DEV_PAD_INFO* pad_info = device->get_pad_info();
  if (pad_info == nullptr) MSG_INTERNAL_ERROR::report("pad_info != NULL", DSET_MODULE, kBoardSource, __LINE__);
  const DEV_FAMILY_MANAGER families;
  const bool differential = families.test_trait_of(m_family, 120);
  const bool single_ended = families.test_trait_of(m_family, 119);
  for (const DEV_IO_STANDARD_DESC& desc : pad_info->get_io_standard_descs()) {
    if (!desc.is_valid_bool_enum(0) || !desc.get_bool_data(0)) continue;
    const DEV_IO_STANDARD_ENUM io = desc.get_io_standard_enum();
    const bool is_differential = SIN_VALUE_UTILS::is_differential(io);
    if (!(is_differential ? differential : single_ended)) continue;
    DSET_BOARD_INFO record;
    record.io_standard = dstr_get_user_string(DSTR_IO_STANDARD, io);
    record.io_standard_enum = io;
    m_io_standard_names.push_back(record.io_standard);
    for (int m : SIN_VALUE_UTILS::get_enums_for_default_board_model(m_family, io)) {
      DSET_BOARD_PARAM param;
      param.variable = IOO_UTILS::translate_to_acf_enum(m);
      param.model_enum = m;
      param.name = append_edge_suffix(acf_get_variable_ui_name_string(param.variable), m);
      // Needs variable and model_enum, which are set above. It has to run before the default text
      // is made, because that text depends on the loaded value found here.
      find_stored_param(io, m, &param);
      param.default_value = get_param_default_text(io, pad_info, m, param.loaded_value);
      // An empty value means that nothing was stored, or that an empty text was; both show the
      // default.
      if (param.value.empty()) param.value = param.default_value;
      record.params.push_back(param);
    }
    m_io_standards.push_back(record);
  }
  return true;
}

// The timing options go first and the pad data is the fallback. For enums 20 to 24 the timing text
// is never empty, as it holds at least the suffix, so the pad data serves the other enums. With
// neither source the default is empty.
std::string DSET_BOARD_TRACE_PAGE::get_param_default_text(DEV_IO_STANDARD_ENUM io, const DEV_PAD_INFO* pad_info,
                                                          int model_enum, const std::string& loaded_value) const {
  if (pad_info == nullptr) MSG_INTERNAL_ERROR::report("pad_info != 0", DSET_MODULE, kBoardSource, __LINE__);
  std::string text = get_timing_default_text(model_enum, loaded_value);
  if (text.empty()) {
    const DEV_IO_STANDARD_DESC* desc = pad_info->get_default_desc_for_io_standard(io);
    if (desc != nullptr && desc->is_valid_string_enum(model_enum)) text = desc->get_string_data(model_enum);
  }
  return text;
}

// Covers enums 20 to 24 and gives an empty text for others. A loaded value replaces the option and
// carries no suffix: with "0.5" in acf_1501_arg4, enum 20 gives "0.5 (default)", but a loaded
// "0.7" gives "0.7".
std::string DSET_BOARD_TRACE_PAGE::get_timing_default_text(int model_enum, const std::string& loaded_value) const {
  if (model_enum < 20 || model_enum > 24) return std::string();
  if (!loaded_value.empty()) return loaded_value;
  const DSET_DEVICE_PIN_OPTIONS* o = m_device_pin_options;
  switch (model_enum) {
    case 20:
      return o->acf_1501_arg4 + " (default)";
    case 21:
      return o->acf_1501_arg5 + " (default)";
    case 22:
      return o->acf_1502_arg4 + " (default)";
    case 23:
      return o->acf_1502_arg5 + " (default)";
    // Only 24 gets here, because of the range test above. Its text is the display name of an enum
    // setting, not a board value, which is why check_selected_io_standard passes over it.
    default:
      return acf_variable_enum_to_ui_string(1500, o->acf_1500, true) + " (default)";
  }
}

std::string DSET_BOARD_TRACE_PAGE::append_edge_suffix(const std::string& name, int model_enum) {
  if (model_enum == 20 || model_enum == 22) return name + "(rise)";
  if (model_enum == 21 || model_enum == 23) return name + "(fall)";
  return name;
}

// Leaves *param untouched when nothing matches, so its empty value later turns into the default.
// The first record of the standard decides: if it lacks the parameter, later records of the same
// standard are not searched.
void DSET_BOARD_TRACE_PAGE::find_stored_param(DEV_IO_STANDARD_ENUM io, int model_enum, DSET_BOARD_PARAM* param) const {
  for (const DSET_BOARD_INFO& record : m_device_pin_options->board_trace) {
    if (record.io_standard_enum != io) continue;
    for (const DSET_BOARD_PARAM& stored : record.params) {
      if (stored.variable != param->variable || stored.model_enum != model_enum) continue;
      param->value = stored.value;
      param->loaded_value = stored.loaded_value;
      param->changed = stored.changed;
      return;
    }
    return;
  }
}

void DSET_BOARD_TRACE_PAGE::fill_io_standard_combo() {
  for (const std::string& name : m_io_standard_names) m_io_cbox->addItem(QString::fromStdString(name));
  // Sorting changes the combo's order but not that of m_io_standards, so a combo index must not be
  // used on the records; selected_record goes by name. Loaded as "LVTTL", "1.8 V", the combo holds
  // "1.8 V" at 0 and "LVTTL" at 1.
  m_io_cbox->model()->sort(0);
  const int lvttl = m_io_cbox->findText("LVTTL", Qt::MatchFixedString);
  m_io_cbox->setCurrentIndex(lvttl >= 0 ? lvttl : 0);
  m_selected_io_standard = m_io_cbox->currentText().toStdString();
}

// Returns a pointer into m_io_standards, which stays valid because the vector grows only while the
// page is being loaded. Null means no record has the selected name, as on a page that does not
// apply.
DSET_BOARD_INFO* DSET_BOARD_TRACE_PAGE::selected_record() {
  for (DSET_BOARD_INFO& record : m_io_standards)
    if (board_same_text(record.io_standard, m_selected_io_standard)) return &record;
  return nullptr;
}

// Rebuilds the rows from the selected record, so cell edits not yet collected are lost. With reset
// the cells start unflagged; otherwise a parameter changed earlier is flagged again when its
// standard is shown again.
void DSET_BOARD_TRACE_PAGE::fill_table(bool reset) {
  m_table_model->removeRows(0, m_table_model->rowCount());
  if (DSET_BOARD_INFO* record = selected_record()) {
    for (const DSET_BOARD_PARAM& param : record->params) {
      auto* name = new QStandardItem(QString::fromStdString(param.name));
      name->setFlags(name->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEditable));
      name->setData(param.model_enum, kBoardModelRole);
      auto* value = new QStandardItem(QString::fromStdString(param.value).toLower());
      value->setFlags(value->flags() | Qt::ItemIsSelectable | Qt::ItemIsEditable);
      // The roles are set before the row joins the model. An item outside a model raises no
      // itemChanged, so filling the table does not count as an edit.
      value->setData(reset ? false : param.changed, kBoardEditedRole);
      value->setData(param.model_enum, kBoardModelRole);
      m_table_model->appendRow({name, value});
    }
  }
  m_table_view->resizeColumnToContents(0);
}

// An empty text is treated like null and gives the long note. The note rows carry no edited role,
// so a later store_settings collects nothing from them.
void DSET_BOARD_TRACE_PAGE::show_not_applicable(const char* text) {
  m_table_model->removeRows(0, m_table_model->rowCount());
  for (QWidget* w : std::initializer_list<QWidget*>{m_table_view, m_reset, m_io_label, m_io_cbox, m_table_label})
    w->setEnabled(false);
  m_desc_edit->clear();
  m_desc_edit->setEnabled(false);
  m_table_view->setShowGrid(false);
  if (text != nullptr && *text != '\0') {
    append_note_row(text);
  } else {
    append_note_row("Board trace model assignments are ignored when Advanced I/O Timing");
    append_note_row("is disabled. In order to use Advanced I/O Timing, turn on the");
    append_note_row("'Enable Advanced I/O Timing' option on the Chronwick Timing Analyzer");
    append_note_row("page of the Settings dialog box.");
  }
  m_table_view->resizeColumnToContents(0);
}

void DSET_BOARD_TRACE_PAGE::append_note_row(const QString& text) {
  m_table_model->appendRow({new QStandardItem(text), new QStandardItem(QString())});
}

void DSET_BOARD_TRACE_PAGE::show_description(ACF_VARIABLE_TYPE_ENUM variable) {
  m_desc_edit->setPlainText(QString::fromStdString(acf_get_variable_desc(variable)));
}

void DSET_BOARD_TRACE_PAGE::show_page_description() {
  m_desc_edit->setPlainText(
      "Specifies board trace, termination, and capacitive load parameters for each I/O standard.  Note: These "
      "settings affect Advanced I/O Timing only and are used instead of Capacitive Loading to determine I/O timing "
      "and power. If Advanced I/O Timing is disabled, use the Capacitive Loading tab to specify capacitive loads on "
      "the FPGA pins. Board trace model parameters are ignored if applied to anything other than an output or "
      "bidirectional pin.");
}

// Only looks at the event and passes it on to the base class, so the combo still gets its focus.
bool DSET_BOARD_TRACE_PAGE::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_io_cbox && event->type() == QEvent::FocusIn) show_page_description();
  return AFCQ_TREE_PAGE::eventFilter(watched, event);
}

void DSET_BOARD_TRACE_PAGE::on_activated_table_value(const QModelIndex& index) {
  show_description(IOO_UTILS::translate_to_acf_enum(index.data(kBoardModelRole).toInt()));
}

void DSET_BOARD_TRACE_PAGE::on_changed(QStandardItem* item) {
  // Setting the role raises itemChanged again and re-enters this slot once. The nested call sets
  // the same value, which raises no signal, and so the recursion ends.
  item->setData(true, kBoardEditedRole);
  m_changed = true;
}

// The rows belong to m_selected_io_standard, even when the combo already shows another entry, so
// this must run before that name changes. Flags stay set afterwards; collecting again is harmless
// because equal text changes nothing.
void DSET_BOARD_TRACE_PAGE::collect_table_edits() {
  for (int row = 0; row < m_table_model->rowCount(); ++row) {
    QStandardItem* value = m_table_model->item(row, 1);
    if (value == nullptr || !value->data(kBoardEditedRole).toBool()) continue;
    set_param_value(value->data(kBoardModelRole).toInt(), value->text().toStdString());
  }
}

void DSET_BOARD_TRACE_PAGE::set_param_value(int model_enum, const std::string& text) {
  DSET_BOARD_INFO* record = selected_record();
  if (record == nullptr)
    MSG_INTERNAL_ERROR::report("Can't find item to mark as modified", DSET_MODULE, kBoardSource, __LINE__);
  for (DSET_BOARD_PARAM& param : record->params) {
    if (param.model_enum != model_enum) continue;
    // Retyping the same text is no change. Going from "5p" to "7p" marks the parameter and its
    // record, and going back to "5p" leaves both marked.
    if (param.value != text) {
      param.value = text;
      param.changed = true;
      record->changed = true;
      m_changed = true;
    }
    return;
  }
}

// The combo has already moved when this runs, while m_selected_io_standard still names the
// standard being left. Its edits are collected and checked first; if one is illegal, the name and
// the table stay as they are.
void DSET_BOARD_TRACE_PAGE::on_change_io_standards(int index) {
  collect_table_edits();
  const int selected = m_io_cbox->findText(QString::fromStdString(m_selected_io_standard), Qt::MatchFixedString);
  if (index != selected && check_selected_io_standard()) {
    m_selected_io_standard = m_io_cbox->itemText(index).toStdString();
    fill_table(false);
  }
}

// Stops at the first illegal value, so one message appears at a time. Looking at one standard is
// enough for edits, as the others had to pass this check before the user could leave them.
bool DSET_BOARD_TRACE_PAGE::check_selected_io_standard() {
  DSET_BOARD_INFO* record = selected_record();
  if (record == nullptr) return true;
  for (const DSET_BOARD_PARAM& param : record->params) {
    if (param.model_enum == 24) continue;
    if (!check_param_value(param.model_enum, param.name, param.value)) return false;
  }
  return true;
}

// Expects the table to show the selected record, since it looks up the row to reopen. For an
// illegal value it moves the combo back, shows the message and opens the cell for editing, in that
// order.
bool DSET_BOARD_TRACE_PAGE::check_param_value(int model_enum, const std::string& name, const std::string& value) {
  int found = -1;
  for (int row = 0; row < m_table_model->rowCount() && found < 0; ++row) {
    QStandardItem* cell = m_table_model->item(row, 1);
    if (cell != nullptr && cell->data(kBoardModelRole).toInt() == model_enum) found = row;
  }
  if (found < 0) MSG_INTERNAL_ERROR::report("found", DSET_MODULE, kBoardSource, __LINE__);
  if (dset_board_value_is_legal(value)) return true;
  const int ind = m_io_cbox->findText(QString::fromStdString(m_selected_io_standard), Qt::MatchFixedString);
  if (ind == -1) MSG_INTERNAL_ERROR::report("ind != -1", DSET_MODULE, kBoardSource, __LINE__);
  // Re-enters on_change_io_standards when the combo had moved. The index then equals the selected
  // one, so the nested call neither checks nor refills, and the row found above stays valid.
  m_io_cbox->setCurrentIndex(ind);
  MSG_O* msg = dset_msg_bad_board_value(name.c_str(), value.c_str());
  msg->prompt();
  delete msg;
  m_table_view->edit(m_table_model->index(found, 1));
  return false;
}

// Affects the selected standard alone. With the changed mark and the loaded value both gone,
// store_records finds no reason to keep these parameters: a loaded "10" with the default "open"
// shows "open" and is left out of the options.
void DSET_BOARD_TRACE_PAGE::on_reset() {
  if (DSET_BOARD_INFO* record = selected_record()) {
    for (DSET_BOARD_PARAM& param : record->params) {
      param.value = param.default_value;
      param.loaded_value.clear();
      param.changed = false;
    }
  }
  fill_table(true);
  m_changed = true;
}

void DSET_BOARD_TRACE_PAGE::showEvent(QShowEvent* event) {
  AFCQ_TREE_PAGE::showEvent(event);
  m_shown = true;
}

// Returning false means an illegal value was found and the options were not touched. A page that
// does not apply has no record to check, so it returns true without writing.
bool DSET_BOARD_TRACE_PAGE::store_settings() {
  collect_table_edits();
  if (!check_selected_io_standard()) return false;
  store_records();
  return true;
}

void DSET_BOARD_TRACE_PAGE::store_records() {
  if (m_device_pin_options == nullptr)
    MSG_INTERNAL_ERROR::report("m_device_pin_options != NULL", DSET_MODULE, kBoardSource, __LINE__);
  // A page that was not shown cannot have been edited by the user, so the list in the options is
  // left as it was.
  if (!m_built || !m_shown || !m_applicable) return;
  std::vector<DSET_BOARD_INFO>& out = m_device_pin_options->board_trace;
  // The list is rebuilt from this page's records, so stored standards or parameters that the
  // device does not offer are not carried over.
  out.clear();
  for (const DSET_BOARD_INFO& record : m_io_standards) {
    DSET_BOARD_INFO copy;
    copy.io_standard = record.io_standard;
    copy.io_standard_enum = record.io_standard_enum;
    copy.changed = record.changed;
    // Keeps edited parameters and those still equal to what was loaded. An untouched default with
    // no loaded value is dropped, while its record is still added, possibly without parameters.
    for (const DSET_BOARD_PARAM& param : record.params)
      if (param.changed || (!param.loaded_value.empty() && board_same_text(param.value, param.loaded_value)))
        copy.params.push_back(param);
    out.push_back(copy);
  }
  m_device_pin_options->options_changed = true;
}

extern "C" __attribute__((visibility("default"))) AFCQ_TREE_PAGE* dset_board_trace_page(AFCQ_TREE_SHEET* sheet) {
  // Gives null when the memory for the page cannot be allocated; an exception from the constructor
  // itself still reaches the caller.
  return new (std::nothrow) DSET_BOARD_TRACE_PAGE(sheet);
}
