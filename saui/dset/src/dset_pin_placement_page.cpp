/*
 * Runs a page that copies voltage overdrive and electromigration settings from the sheet's option
 * record into widgets, and writes them back only in store_settings. The constructor builds the
 * form, loads the device's default limits, fills both tables and connects the signals last. Each
 * later show refreshes what is enabled, and user actions go through the slots, which set the
 * changed flag and adjust the cells. Both tables share one shape, row 0 for outputs and row 1 for
 * current, column 1 horizontal and column 2 vertical; the loading, reset and storing code relies
 * on it.
 */
#include "dset_pin_placement_page.h"

#include <strings.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <cstdlib>
#include <limits>
#include <new>

#include "core_msg.h"
#include "dset_device_base.h"
#include "dset_msgs.h"
#include "dset_page_form.h"
#include "dset_sheet.h"

namespace dset_pin_placement_page_detail {

const char* const kPinPlacementSource = "dset_pin_placement_page";
const char* const kAutoDeviceText = "n/a when Auto device selected";

QStandardItem* description_cell(const char* text) {
  auto* item = new QStandardItem(text);
  item->setFlags(Qt::ItemIsEnabled);
  return item;
}

// The default limits are built with the same editable flags; it is the NoEditTriggers setting of
// their view that keeps them read-only.
QStandardItem* value_cell(const std::string& text) {
  auto* item = new QStandardItem(QString::fromStdString(text));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
  return item;
}

void set_up_table(QTableView* view, QStandardItemModel* model) {
  // The headers are set once here; the later refills use removeRows, which keeps them, where
  // clear() would drop them.
  model->setHorizontalHeaderLabels({"Description", "Horizontal", "Vertical"});
  view->setModel(model);
  view->setMaximumHeight(90);
  QHeaderView* header = view->horizontalHeader();
  header->setStretchLastSection(true);
  header->setSectionsClickable(false);
  header->setSectionsMovable(false);
  header->setHighlightSections(false);
  view->verticalHeader()->hide();
  view->verticalHeader()->setDefaultSectionSize(view->verticalHeader()->minimumSectionSize());
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->setSortingEnabled(false);
}

// The text of an integer limit: its decimal form when above 0, else empty.
std::string limit_text(std::int32_t value) { return value > 0 ? std::to_string(value) : std::string(); }

// A limit cell: -1 when empty, else its integer value.
std::int32_t limit_value(const QStandardItem* item) {
  // "25" gives 25, while an empty or absent item gives -1, the mark for no limit that limit_text
  // turns back into an empty cell.
  const std::string text = item != nullptr ? item->text().toLocal8Bit().toStdString() : std::string();
  return text.empty() ? -1 : std::atoi(text.c_str());
}

}  // namespace dset_pin_placement_page_detail

namespace dset_ppp = dset_pin_placement_page_detail;

namespace dset_pin_placement_page_detail {

// Limits above 0, or nothing: an emptied cell is a limit taken back (-1).
// A plain integer validator would hold an empty editor back from the cell.
class LIMIT_VALIDATOR : public QIntValidator {
 public:
  explicit LIMIT_VALIDATOR(QObject* parent) : QIntValidator(1, std::numeric_limits<int>::max(), parent) {}
  State validate(QString& input, int& pos) const override {
    return input.isEmpty() ? Acceptable : QIntValidator::validate(input, pos);
  }
};

}  // namespace dset_pin_placement_page_detail

QWidget* DSET_PIN_PLACEMENT_DELEGATE::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                   const QModelIndex&) const {
  auto* edit = new QLineEdit(parent);
  edit->setValidator(new dset_ppp::LIMIT_VALIDATOR(edit));
  return edit;
}

void DSET_PIN_PLACEMENT_DELEGATE::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) edit->setText(index.data(Qt::DisplayRole).toString());
}

// Writes an accepted text to the cell; a changed cell emits itemChanged and so reaches on_changed.
// An empty text passes the validator and clears the cell, taking the limit back.
void DSET_PIN_PLACEMENT_DELEGATE::setModelData(QWidget* editor, QAbstractItemModel* model,
                                               const QModelIndex& index) const {
  auto* edit = qobject_cast<QLineEdit*>(editor);
  if (edit == nullptr) MSG_INTERNAL_ERROR::report("edit != NULL", DSET_MODULE, dset_ppp::kPinPlacementSource, __LINE__);
  // A text that is no limit (0, say) leaves the cell as it was.
  if (!edit->hasAcceptableInput()) return;
  model->setData(index, QString::fromLocal8Bit(edit->text().toLocal8Bit()), Qt::EditRole);
}

// The order matters: the form comes first because the later steps set its widgets,
// load_em_defaults decides m_auto_device before init_em_values reads it, and the tables are filled
// from the texts these two leave.
DSET_PIN_PLACEMENT_PAGE::DSET_PIN_PLACEMENT_PAGE(AFCQ_TREE_SHEET* sheet)
    : AFCQ_TREE_PAGE(9, sheet), m_override_model(0, 3), m_default_model(0, 3) {
  build_form();
  m_device_pin_options = dset_sheet_record(sheet, dset_ppp::kPinPlacementSource, __LINE__);
  m_family = m_device_pin_options->family_enum;
  m_base_family = m_device_pin_options->base_family_enum;

  m_auto_device = false;
  m_lvttl_supported = acf_variable_includes_family(779, m_family);
  m_em_supported = acf_variable_includes_family(780, m_family);
  if (m_lvttl_supported) {
    m_lvttl_check->setChecked(m_device_pin_options->acf_779);
    show_description(779);
  }
  m_lvttl_check->setEnabled(m_lvttl_supported);
  if (m_em_supported) {
    m_auto_device = load_em_defaults();
    init_em_values();
    // For an automatic device the tables stay empty here; showEvent puts the notice in them.
    if (!m_auto_device) fill_em_tables();
  }
  m_default_list->resizeColumnsToContents();
  m_override_list->resizeColumnsToContents();
  m_built = true;
  // on_button_pressed tells the choices apart by these ids: 0 for the defaults, 1 for the
  // overrides.
  m_button_group.addButton(m_default_button, 0);
  m_button_group.addButton(m_override_button, 1);

  connect(m_reset, &QPushButton::clicked, this, &DSET_PIN_PLACEMENT_PAGE::on_reset);
  // The click signals come from clicks and not from setChecked, so on_reset can set the box and
  // the buttons without running on_lvttl or on_button_pressed.
  connect(m_lvttl_check, &QCheckBox::clicked, this, &DSET_PIN_PLACEMENT_PAGE::on_lvttl);
  connect(&m_button_group, &QButtonGroup::idClicked, this,
          &DSET_PIN_PLACEMENT_PAGE::on_button_pressed);
  connect(&m_override_model, &QStandardItemModel::itemChanged, this, &DSET_PIN_PLACEMENT_PAGE::on_changed);
}

// The page's own controls have to be added between the begin and end calls, and m_desc_edit and
// m_reset can be taken from the frame only after the end call has created them.
void DSET_PIN_PLACEMENT_PAGE::build_form() {
  DSET_PAGE_FORM f = dset_begin_page_form(this, "Pin Placement", "m_pin_placement",
                                          "Specify options for adjusting the voltage of LVTTL/LVCMOS input pins and for "
                                          "overriding electromigration default values.");
  m_lvttl_check = new QCheckBox("&Allow voltage overdrive for LVTTL/LVCMOS input pins", f.form);
  m_lvttl_check->setObjectName("m_lvttl_check");
  f.layout->addWidget(m_lvttl_check);
  m_em_group = new QGroupBox("Electromigration", f.form);
  m_em_group->setObjectName("m_em_group");
  auto* group = new QVBoxLayout(m_em_group);
  m_default_button = new QRadioButton("&Use electromigration default values", m_em_group);
  m_default_button->setObjectName("m_default_button");
  m_default_list = new QTableView(m_em_group);
  m_default_list->setObjectName("m_default_list");
  m_override_button = new QRadioButton("&Override electromigration default values", m_em_group);
  m_override_button->setObjectName("m_override_button");
  m_override_list = new QTableView(m_em_group);
  m_override_list->setObjectName("m_override_list");
  group->addWidget(m_default_button);
  group->addWidget(m_default_list);
  group->addWidget(m_override_button);
  group->addWidget(m_override_list);
  f.layout->addWidget(m_em_group);
  dset_end_page_form(&f);
  m_desc_edit = f.desc_edit;
  m_reset = f.reset;

  dset_ppp::set_up_table(m_default_list, &m_default_model);
  dset_ppp::set_up_table(m_override_list, &m_override_model);
  m_override_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_override_list->setSelectionBehavior(QAbstractItemView::SelectItems);
  // Only the two value columns get a delegate. The view is made its parent because setting a
  // delegate does not hand over ownership.
  m_override_list->setItemDelegateForColumn(1, new DSET_PIN_PLACEMENT_DELEGATE(m_override_list));
  m_override_list->setItemDelegateForColumn(2, new DSET_PIN_PLACEMENT_DELEGATE(m_override_list));
  m_default_list->setSelectionMode(QAbstractItemView::NoSelection);
  m_default_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Returns whether no particular device is chosen, and leaves the limits in the four m_default
// texts. When it returns true all four read "0", until init_em_values replaces them with the
// notice.
bool DSET_PIN_PLACEMENT_PAGE::load_em_defaults() {
  const std::string& part_name = m_device_pin_options->part_name;
  int current_h = 0, outputs_h = 0, current_v = 0, outputs_v = 0;
  // "AUTO" stands for the generic part that the fitter chooses; an empty or
  // unknown part names no device either, and has no limits.
  const bool generic = strcasecmp(part_name.c_str(), "AUTO") == 0 ||
                       DEV_PART_MANAGER().get_part_enum_by_string(part_name.c_str()) == DEV_PART_INVALID;
  if (!generic) {
    const DEV_DEVICE* device = dset_create_device_for_part(part_name);
    if (device == nullptr)
      MSG_INTERNAL_ERROR::report("dev_device != NULL", DSET_MODULE, dset_ppp::kPinPlacementSource, __LINE__);
    const DEV_PAD_INFO* pad_info = device->get_pad_info();
    if (pad_info == nullptr)
      MSG_INTERNAL_ERROR::report("pad_info != NULL", DSET_MODULE, dset_ppp::kPinPlacementSource, __LINE__);
    // Integer division drops the rest, so a stored 25500 shows as 25. A value the device does not
    // have stays 0.
    if (pad_info->is_valid_int_enum(8)) current_h = pad_info->get_int_data(8) / 1000;
    if (pad_info->is_valid_int_enum(9)) outputs_h = pad_info->get_int_data(9);
    // A vertical limit the device does not have takes the horizontal one: with 25500 at 8 and
    // nothing valid at 10, both columns show 25. The horizontal values must therefore be read
    // first.
    current_v = pad_info->is_valid_int_enum(10) ? pad_info->get_int_data(10) / 1000 : current_h;
    outputs_v = pad_info->is_valid_int_enum(11) ? pad_info->get_int_data(11) : outputs_h;
  }
  m_default_current_h = std::to_string(current_h);
  m_default_outputs_h = std::to_string(outputs_h);
  m_default_current_v = std::to_string(current_v);
  m_default_outputs_v = std::to_string(outputs_v);
  return generic;
}

// Sets the two buttons and turns the record's limits into cell texts. load_em_defaults has to run
// before it, as its result in m_auto_device decides the branch.
void DSET_PIN_PLACEMENT_PAGE::init_em_values() {
  const DSET_DEVICE_PIN_OPTIONS* o = m_device_pin_options;
  // For an automatic device the default button is checked even if acf_780 is set; the record
  // itself keeps its value.
  const bool override_on = o->acf_780 && !m_auto_device;
  m_override_button->setChecked(override_on);
  m_default_button->setChecked(!override_on);
  if (m_auto_device) {
    for (std::string* text : {&m_override_current_h, &m_override_outputs_h, &m_override_current_v,
                              &m_override_outputs_v, &m_default_current_h, &m_default_outputs_h,
                              &m_default_current_v, &m_default_outputs_v})
      *text = dset_ppp::kAutoDeviceText;
    return;
  }
  // A limit of 25 shows as 25, while 0 and -1 both show as an empty cell.
  m_override_outputs_h = dset_ppp::limit_text(o->acf_781);
  m_override_current_h = dset_ppp::limit_text(o->acf_782);
  m_override_outputs_v = dset_ppp::limit_text(o->acf_783);
  m_override_current_v = dset_ppp::limit_text(o->acf_784);
}

// The two rows it leaves in each table also serve as a test elsewhere: rowCount() == 2 tells real
// limits from the single row of fill_not_available.
void DSET_PIN_PLACEMENT_PAGE::fill_em_tables() {
  m_default_model.removeRows(0, m_default_model.rowCount());
  m_override_model.removeRows(0, m_override_model.rowCount());
  m_default_model.appendRow({dset_ppp::description_cell("Maximum consecutive outputs"),
                             dset_ppp::value_cell(m_default_outputs_h), dset_ppp::value_cell(m_default_outputs_v)});
  m_default_model.appendRow({dset_ppp::description_cell("Maximum current (mA)"),
                             dset_ppp::value_cell(m_default_current_h), dset_ppp::value_cell(m_default_current_v)});
  m_override_model.appendRow({dset_ppp::description_cell("Maximum consecutive outputs"),
                              dset_ppp::value_cell(m_override_outputs_h), dset_ppp::value_cell(m_override_outputs_v)});
  m_override_model.appendRow({dset_ppp::description_cell("Maximum current (mA)"),
                              dset_ppp::value_cell(m_override_current_h), dset_ppp::value_cell(m_override_current_v)});
}

// Replaces the rows rather than adding to them, since showEvent can call it again at every show.
// The notice sits in the description column with two blank cells beside it.
void DSET_PIN_PLACEMENT_PAGE::fill_not_available(const QString& text) {
  const QSignalBlocker blocker(&m_override_model);
  for (QStandardItemModel* model : {&m_default_model, &m_override_model}) {
    model->removeRows(0, model->rowCount());
    model->appendRow({new QStandardItem(text), new QStandardItem(), new QStandardItem()});
  }
  m_default_list->setEnabled(false);
  m_override_list->setEnabled(false);
  m_default_list->resizeColumnToContents(0);
  m_override_list->resizeColumnToContents(0);
}

void DSET_PIN_PLACEMENT_PAGE::update_table_state() {
  if (!m_em_supported) return;
  const bool override_on = m_override_button->isChecked();
  m_override_list->setEnabled(override_on && !m_auto_device);
  m_default_list->setEnabled(!override_on);
  m_override_button->setEnabled(!m_auto_device);
  if (!override_on) {
    m_override_list->clearSelection();
  } else if (!m_auto_device) {
    // Row 0, column 1 is the horizontal output limit; editing opens there at once, so the user can
    // type straight away.
    const QModelIndex cell = m_override_model.index(0, 1);
    m_override_list->setCurrentIndex(cell);
    m_override_list->edit(cell);
  }
}

// The enabled state is worked out again at each show. Setting m_shown at the end lets
// store_settings write; a page that was never opened leaves the record alone.
void DSET_PIN_PLACEMENT_PAGE::showEvent(QShowEvent* event) {
  AFCQ_TREE_PAGE::showEvent(event);
  if (m_built && m_lvttl_supported) show_description(779);
  if (m_em_supported) {
    if (m_auto_device) fill_not_available(dset_ppp::kAutoDeviceText);
    // Has to follow fill_not_available, which disables both tables, so that the checked button has
    // the last word on their state.
    update_table_state();
  } else {
    fill_not_available(QString::fromStdString(dset_get_na_in_family_text(m_family)));
    m_default_button->setEnabled(false);
    m_override_button->setEnabled(false);
    // Reset still serves the overdrive box when its variable applies.
    m_reset->setEnabled(m_lvttl_supported);
    m_em_group->setEnabled(false);
  }
  m_shown = true;
}

void DSET_PIN_PLACEMENT_PAGE::show_description(ACF_VARIABLE_TYPE_ENUM variable) {
  m_desc_edit->setPlainText(QString::fromStdString(acf_get_variable_desc(variable)));
}

void DSET_PIN_PLACEMENT_PAGE::on_button_pressed(int id) {
  m_changed = true;
  show_description(780);
  // The default values chosen: no override limit is kept (OK stores none),
  // so none is shown.
  if (id == 0 && !m_auto_device && m_override_model.rowCount() == 2) {
    for (int row = 0; row < 2; ++row)
      for (int column = 1; column < 3; ++column) m_override_model.setData(m_override_model.index(row, column), QString(), Qt::EditRole);
  }
  // Only empty cells take the device's default, so a limit already there survives. With defaults
  // of 20 outputs and 25 mA and a horizontal outputs cell holding 12, that cell keeps 12, while an
  // empty horizontal current cell becomes 25.
  if (id == 1 && !m_auto_device && m_override_model.rowCount() == 2) {
    const struct {
      int row, column;
      const std::string* fallback;
    } cells[] = {{0, 1, &m_default_outputs_h}, {0, 2, &m_default_outputs_v}, {1, 1, &m_default_current_h},
                 {1, 2, &m_default_current_v}};
    for (const auto& c : cells) {
      const QModelIndex index = m_override_model.index(c.row, c.column);
      if (index.data(Qt::DisplayRole).toString().isEmpty())
        m_override_model.setData(index, QString::fromStdString(*c.fallback), Qt::EditRole);
    }
  }
  // Comes after the cells are set, so the editor it may open starts from the filled text.
  update_table_state();
}

void DSET_PIN_PLACEMENT_PAGE::on_lvttl() {
  m_changed = true;
  show_description(779);
}

void DSET_PIN_PLACEMENT_PAGE::on_changed() { m_changed = true; }

// Puts the defaults into the widgets only; the record changes when store_settings runs. A variable
// without a default text leaves its check box or buttons as they are, whereas a limit without one
// is emptied.
void DSET_PIN_PLACEMENT_PAGE::on_reset() {
  ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
  if (acf_mgr == nullptr)
    MSG_INTERNAL_ERROR::report("acf_mgr != NULL", DSET_MODULE, dset_ppp::kPinPlacementSource, __LINE__);
  // Defaults come as text, so the check state is decided by comparing them, ignoring case, with
  // the user string of enum value 2.
  const std::string on = acf_enum_type_to_user_string(2);
  if (m_lvttl_supported) {
    if (const char* text = acf_mgr->get_assignment_default_value(779, nullptr, false, m_family))
      m_lvttl_check->setChecked(strcasecmp(text, on.c_str()) == 0);
  }
  // Without a device the electromigration choice does not apply.
  if (m_em_supported && !m_auto_device) {
    if (const char* text = acf_mgr->get_assignment_default_value(780, nullptr, false, m_family)) {
      const bool override_on = strcasecmp(text, on.c_str()) == 0;
      m_override_button->setChecked(override_on);
      m_default_button->setChecked(!override_on);
    }
    // The override limits take their defaults too: none is an empty cell,
    // as a record without the limits opens.
    if (!m_auto_device && m_override_model.rowCount() == 2) {
      // The variables run down each column: 781 and 782 are the horizontal outputs and current,
      // 783 and 784 the vertical ones.
      const struct {
        int row, column;
        ACF_VARIABLE_TYPE_ENUM variable;
      } cells[] = {{0, 1, 781}, {1, 1, 782}, {0, 2, 783}, {1, 2, 784}};
      for (const auto& c : cells) {
        const char* text = acf_mgr->get_assignment_default_value(c.variable, nullptr, false, m_family);
        m_override_model.setData(m_override_model.index(c.row, c.column), QString(text != nullptr ? text : ""),
                                 Qt::EditRole);
      }
    }
  }
  m_changed = true;
  update_table_state();
}

// Returns true in each case, also when nothing is written because the page was not built or shown.
bool DSET_PIN_PLACEMENT_PAGE::store_settings() {
  if (!m_built || !m_shown) return true;
  DSET_DEVICE_PIN_OPTIONS* o = m_device_pin_options;
  bool changed = false;
  if (m_lvttl_supported) {
    const bool lvttl = m_lvttl_check->isChecked();
    // Compared before the assignment, as afterwards the old value is gone and no difference would
    // show.
    changed = changed || lvttl != o->acf_779;
    o->acf_779 = lvttl;
  }
  // Without a device the electromigration choice does not apply: its
  // fields stay as they are.
  if (m_em_supported && !m_auto_device) {
    const bool override_on = m_override_button->isChecked();
    changed = changed || override_on != o->acf_780;
    o->acf_780 = override_on;
    if (override_on) {
      const struct {
        int row, column;
        std::int32_t DSET_DEVICE_PIN_OPTIONS::*field;
      } cells[] = {{0, 1, &DSET_DEVICE_PIN_OPTIONS::acf_781},
                   {1, 1, &DSET_DEVICE_PIN_OPTIONS::acf_782},
                   {0, 2, &DSET_DEVICE_PIN_OPTIONS::acf_783},
                   {1, 2, &DSET_DEVICE_PIN_OPTIONS::acf_784}};
      for (const auto& c : cells) {
        // An empty cell reads as -1. If the field holds 0 it stays 0 and counts as no change; if
        // it holds 30, -1 replaces it and the change is recorded.
        std::int32_t value = dset_ppp::limit_value(m_override_model.item(c.row, c.column));
        // An empty cell is no limit, as a stored value of 0 or less is.
        if (value < 0 && o->*c.field <= 0) value = o->*c.field;
        changed = changed || value != o->*c.field;
        o->*c.field = value;
      }
    } else {
      // With -1 in all four fields, the override cells open empty when the record is next loaded.
      o->acf_781 = o->acf_782 = o->acf_783 = o->acf_784 = -1;
    }
  }
  // The flag is only raised here: storing without a difference does not clear one raised earlier.
  if (changed) o->options_changed = true;
  return true;
}

// C linkage and default visibility let the page be looked up by its plain name in the built
// library. A failed allocation of the page object yields null instead of an exception.
extern "C" __attribute__((visibility("default"))) AFCQ_TREE_PAGE* dset_pin_placement_page(AFCQ_TREE_SHEET* sheet) {
  return new (std::nothrow) DSET_PIN_PLACEMENT_PAGE(sheet);
}
