// The Recommendations dialog.
#include "dset_rec_dlg.h"

#include <strings.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

#include "core_ini.h"
#include "core_msg.h"
#include "devdb_str.h"
#include "dset_msgs.h"
#include "gui_config.h"

namespace {

const char* const kRecDlgSource = "dset_rec_dlg";

// Callers pass their own __LINE__, so a report points to the place that needed the manager and not
// to this helper.
ACF_MANAGER* need_mgr(int line) {
  ACF_MANAGER* mgr = ACF_MANAGER::get_acf_manager();
  if (mgr == nullptr) MSG_INTERNAL_ERROR::report("mgr != NULL", DSET_MODULE, kRecDlgSource, line);
  return mgr;
}

// Values that differ only in case, such as "ON" and "On", count as equal, both in merging and in
// the check against current settings.
bool same_value(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The query names just the variable. Callers treat a null result as no assignment and skip the
// variable.
ACF_ASSIGNMENT* assignment_of(ACF_MANAGER* mgr, ACF_VARIABLE_TYPE_ENUM variable) {
  ACF_MGR_INPUT_PARAMETERS q;
  q.set_variable_type(variable);
  return mgr->get_assignment_ptr(q);
}

}  // namespace

DSET_REC_DLG_CHECKBOX_DELEGATE::~DSET_REC_DLG_CHECKBOX_DELEGATE() = default;

// Centres a box of 16 pixels across the cell and keeps its full height. A cell from 0 to 49 has
// half = 25, so the box runs from 17 to 32; a cell with an odd width gives 17 pixels.
QRect DSET_REC_DLG_CHECKBOX_DELEGATE::check_box_rect(const QRect& cell) {
  const int half = (cell.right() - cell.left() + 1) / 2;
  QRect r = cell;
  r.setLeft(cell.left() + half - 8);
  r.setRight(cell.right() + 8 - half);
  return r;
}

// The view also places index widgets through the column's delegate, so this is what centres the
// check boxes that fill_table puts in column 0.
void DSET_REC_DLG_CHECKBOX_DELEGATE::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                          const QModelIndex& index) const {
  if (!index.isValid() || editor == nullptr) return;
  editor->setGeometry(check_box_rect(option.rect));
}

DSET_REC_DLG::DSET_REC_DLG(QWidget* parent)
    : AFCQ_DIALOG(parent), m_model(new QStandardItemModel(this)), m_checkbox_delegate(nullptr) {
  // Must come first, as it creates the table view that the following lines configure.
  setup_form();
  m_table_view->setModel(m_model);
  m_table_view->setSelectionMode(QAbstractItemView::SingleSelection);
  m_table_view->setSelectionBehavior(QAbstractItemView::SelectRows);
  QHeaderView* header = m_table_view->horizontalHeader();
  header->setSectionsClickable(false);
  header->setDefaultAlignment(Qt::AlignCenter);
  header->setStretchLastSection(true);
  header->setHighlightSections(false);
  QHeaderView* rows = m_table_view->verticalHeader();
  rows->hide();
  rows->setDefaultSectionSize(rows->minimumSectionSize());
  rows->setSectionResizeMode(QHeaderView::Fixed);
  m_table_view->setSortingEnabled(false);
  m_model->setColumnCount(3);
  m_model->setHorizontalHeaderLabels({"Accept", "Setting", "Value"});
  // 50, 275 and 50 pixels, or what a header title needs in the font.
  const int widths[] = {50, 275, 50};
  for (int column = 0; column < 3; ++column)
    m_table_view->setColumnWidth(column, qMax(widths[column], header->sectionSizeHint(column)));
  m_checkbox_delegate = new DSET_REC_DLG_CHECKBOX_DELEGATE(this);
  m_table_view->setItemDelegateForColumn(0, m_checkbox_delegate);
  // The table shows its three columns whole and a few rows; the window
  // grows to what the wrapped texts need at its width.
  const int frame = 2 * m_table_view->frameWidth();
  // Added up after the column widths are set, with room for the scroll bar, so that the columns
  // still fit once it appears.
  int table_width = frame + m_table_view->verticalScrollBar()->sizeHint().width();
  for (int column = 0; column < 3; ++column) table_width += m_table_view->columnWidth(column);
  m_table_view->setMinimumWidth(table_width);
  m_table_view->setMinimumHeight(frame + header->sizeHint().height() + 4 * rows->defaultSectionSize());
  const int width = qMax(399, layout()->minimumSize().width());
  // The labels wrap, so the height they need depends on the width; the width is therefore settled
  // first.
  resize(width, qMax(300, layout()->totalHeightForWidth(width)));
  fill_table();
}

DSET_REC_DLG::~DSET_REC_DLG() {
  m_accept_list.clear();
  m_conflict_list.clear();
  m_duplicate_list.clear();
  m_same_list.clear();
  // The view lets go of the model before the model is deleted. Deleting it here also removes it
  // from the dialog's children, so Qt does not delete it a second time.
  m_table_view->setModel(nullptr);
  delete m_model;
}

void DSET_REC_DLG::setup_form() {
  setObjectName("m_rec_dlg");
  resize(399, 300);
  setWindowTitle("Recommendations");
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(
      "Morvane recommends you use the following settings. These recommendations are based on changes made in the "
      "Settings dialog box. Turn off any settings you do not want to change.",
      this);
  label->setObjectName("label");
  label->setWordWrap(true);
  m_table_view = new QTableView(this);
  m_table_view->setObjectName("m_table_view");
  m_always_check = new QCheckBox("Always accept Morvane's recommendations", this);
  m_always_check->setObjectName("m_always_check");
  auto* note = new QLabel(
      "(Note: Turning on this option permanently suppresses this dialog box. You can change this setting in the "
      "Options dialog box)",
      this);
  note->setObjectName("label_2");
  note->setWordWrap(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("m_ok_button");
  auto* help = new QPushButton("Help", this);
  help->setObjectName("m_help_button");
  buttons->addWidget(ok);
  buttons->addWidget(help);
  layout->addWidget(label);
  layout->addWidget(m_table_view);
  layout->addWidget(m_always_check);
  layout->addWidget(note);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &DSET_REC_DLG::accept);
}

// Rebuilds the rows from the lists at each show, which also ticks all the check boxes again.
void DSET_REC_DLG::showEvent(QShowEvent* event) {
  AFCQ_DIALOG::showEvent(event);
  fill_table();
}

DSET_REC_LIST DSET_REC_DLG::recommendations_of(const ACF_MGR_INPUT_PARAMETERS& entry) const {
  std::vector<ACF_MGR_INPUT_PARAMETERS> found;
  acf_get_recommendation_for_variable(entry, &found);
  return DSET_REC_LIST(found.begin(), found.end());
}

// Finds what the changed settings recommend, follows those recommendations further, and sorts the
// outcome by whether it would alter a current value. It returns true only if something is left to
// accept; entries that are already set or in conflict do not count.
bool DSET_REC_DLG::collect_recommendations(const std::vector<ACF_VARIABLE_TYPE_ENUM>* changed) {
  if (changed == nullptr) MSG_INTERNAL_ERROR::report("list != NULL", DSET_MODULE, kRecDlgSource, __LINE__);
  ACF_MANAGER* mgr = need_mgr(__LINE__);
  bool took = false;
  // The lock is taken only if none is held, and took makes sure that a caller's own lock is not
  // released at the end.
  if (!mgr->is_read_locked() && !mgr->is_write_locked()) took = mgr->read_lock();
  if (mgr->is_read_locked() || mgr->is_write_locked()) {
    DSET_REC_LIST gathered;
    for (ACF_VARIABLE_TYPE_ENUM variable : *changed) {
      const ACF_ASSIGNMENT* assignment = assignment_of(mgr, variable);
      if (assignment == nullptr) continue;
      ACF_MGR_INPUT_PARAMETERS p;
      assignment->fill_in_input_parameter(&p);
      const DSET_REC_LIST found = recommendations_of(p);
      // Two changed settings may disagree. If one recommends On and another Off for the same
      // variable, both entries go to the conflict list and neither is offered.
      merge_recommendations(&gathered, &found, true);
    }
    // The first round is the starting level for the cascade, while gathered itself goes on
    // growing.
    const DSET_REC_LIST level = gathered;
    add_cascaded_recommendations(&gathered, &level);
    for (const ACF_MGR_INPUT_PARAMETERS& entry : gathered) {
      const ACF_ASSIGNMENT* assignment = assignment_of(mgr, entry.get_variable_type());
      // A recommended variable without an assignment is dropped, as there is no current value to
      // compare with.
      if (assignment == nullptr) continue;
      (same_value(assignment->get_value(), entry.get_value_string()) ? m_same_list : m_accept_list).push_back(entry);
    }
  }
  if (took) mgr->read_unlock();
  return !m_accept_list.empty();
}

// Adds entries to the target by variable and files the rest under conflicts or duplicates. It
// returns the entries that were new to a non-empty target. move_conflicts tells whether a
// disagreement also removes the target's own entry or leaves it standing.
DSET_REC_LIST DSET_REC_DLG::merge_recommendations(DSET_REC_LIST* target, const DSET_REC_LIST* additions,
                                                  bool move_conflicts) {
  if (target == nullptr) MSG_INTERNAL_ERROR::report("list != NULL", DSET_MODULE, kRecDlgSource, __LINE__);
  if (additions == nullptr) MSG_INTERNAL_ERROR::report("add_on != NULL", DSET_MODULE, kRecDlgSource, __LINE__);
  ACF_MANAGER* mgr = need_mgr(__LINE__);
  DEV_FAMILY_ENUM family = 0;
  bool took = false;
  // When collect_recommendations already holds a read lock, took stays false and that lock
  // outlives this call.
  if (!mgr->is_read_locked()) took = mgr->read_lock();
  if (mgr->is_read_locked() || mgr->is_write_locked()) {
    ACF_MGR_INPUT_PARAMETERS q;
    q.set_variable_type(305);
    family = dstr_get_dev_family_enum_by_string(mgr->get_global_assignment(q).c_str());
    // From here on, 0 means that no family is known, and the replacement of variable 602 is
    // skipped.
    if (family == DEV_FAMILY_NONE) family = 0;
  }
  if (took) mgr->read_unlock();

  DSET_REC_LIST remapped = *additions;
  // Variable 602 is replaced by the family's own variable before any comparison, because entries
  // are matched by variable type.
  if (family != 0)
    for (ACF_MGR_INPUT_PARAMETERS& r : remapped)
      if (r.get_variable_type() == 602) r.set_variable_type(acf_get_reserve_all_unused_pins_variable_enum(family));

  DSET_REC_LIST fresh;
  // An empty target takes the additions as they are, and the returned list is empty in that case.
  if (target->empty()) {
    target->insert(target->end(), remapped.begin(), remapped.end());
    return fresh;
  }
  for (const ACF_MGR_INPUT_PARAMETERS& r : remapped) {
    const ACF_VARIABLE_TYPE_ENUM variable = r.get_variable_type();
    auto same_variable = [variable](const ACF_MGR_INPUT_PARAMETERS& e) { return e.get_variable_type() == variable; };
    // Once a variable is in conflict, further recommendations for it join the conflict list, even
    // if they agree with one of the earlier values.
    if (std::any_of(m_conflict_list.begin(), m_conflict_list.end(), same_variable)) {
      m_conflict_list.push_back(r);
      continue;
    }
    auto m = std::find_if(target->begin(), target->end(), same_variable);
    if (m == target->end()) {
      fresh.push_back(r);
    } else if (!same_value(r.get_value_string(), m->get_value_string())) {
      m_conflict_list.push_back(r);
      if (move_conflicts) {
        // The copy has to be made before erase, which invalidates the iterator m.
        m_conflict_list.push_back(*m);
        target->erase(m);
      }
    } else {
      m_duplicate_list.push_back(r);
    }
  }
  // The new entries join the target and are also returned, so that add_cascaded_recommendations
  // can follow up just those.
  target->insert(target->end(), fresh.begin(), fresh.end());
  return fresh;
}

// Works in rounds, asking what each entry of the current level recommends in turn. If A recommends
// B and B recommends A, the first round adds B; in the second, A is already in top, so nothing new
// comes back and the loop ends.
void DSET_REC_DLG::add_cascaded_recommendations(DSET_REC_LIST* top, const DSET_REC_LIST* level) {
  if (top == nullptr) MSG_INTERNAL_ERROR::report("top != NULL", DSET_MODULE, kRecDlgSource, __LINE__);
  if (level == nullptr) MSG_INTERNAL_ERROR::report("list != NULL", DSET_MODULE, kRecDlgSource, __LINE__);
  DSET_REC_LIST current = *level;
  while (!current.empty()) {
    DSET_REC_LIST next;
    for (const ACF_MGR_INPUT_PARAMETERS& entry : current) {
      const DSET_REC_LIST found = recommendations_of(entry);
      merge_recommendations(&next, &found, true);
    }
    // Passing false gives earlier rounds priority: a cascaded entry that disagrees with top goes
    // to the conflict list, and the one in top stays.
    current = merge_recommendations(top, &next, false);
  }
}

// The mark goes in column 0, and all three cells are made read-only so that the user's only input
// is the check box.
void DSET_REC_DLG::append_row(const ACF_MGR_INPUT_PARAMETERS& entry, const char* mark) {
  QList<QStandardItem*> row;
  row.append(new QStandardItem(mark));
  row.append(new QStandardItem(QString::fromStdString(acf_get_variable_ui_name_string(entry.get_variable_type()))));
  row.append(new QStandardItem(QString::fromStdString(entry.get_value_string())));
  for (QStandardItem* item : row) item->setEditable(false);
  m_model->appendRow(row);
}

// Rows for m_accept_list come first and in list order. accept() relies on this when it pairs row
// numbers with entries, so other rows may only be added after them.
void DSET_REC_DLG::fill_table() {
  m_model->removeRows(0, m_model->rowCount());
  for (const ACF_MGR_INPUT_PARAMETERS& entry : m_accept_list) {
    append_row(entry, "");
    auto* check = new QCheckBox(QString(), m_table_view);
    check->setChecked(true);
    // The view takes ownership of the check box and removes it together with its row.
    m_table_view->setIndexWidget(m_model->index(m_model->rowCount() - 1, 0), check);
  }
  // The rows for conflicts (C), duplicates (D) and values already set (S) appear only when this
  // setting is on, and they carry no check box.
  if (!cfg_is_on("show_cd_recs", false)) return;
  for (const ACF_MGR_INPUT_PARAMETERS& entry : m_conflict_list) append_row(entry, "C");
  for (const ACF_MGR_INPUT_PARAMETERS& entry : m_duplicate_list) append_row(entry, "D");
  for (const ACF_MGR_INPUT_PARAMETERS& entry : m_same_list) append_row(entry, "S");
}

void DSET_REC_DLG::accept() {
  CFGQ_REGISTRY_KEY key(2);
  ACF_MANAGER* mgr = need_mgr(__LINE__);
  // The dialog closes before the settings are written. The check boxes still exist as children of
  // the table and can be read below.
  QDialog::accept();
  // Stored before the write lock is tried, so the choice is kept even if the recommendations
  // cannot be saved.
  key.set_value(CFGQ_SETDQ_ALWAYS_ACCEPT_REC, m_always_check->isChecked());
  AFCQ_WAIT_CURSOR wait;
  bool took = false;
  if (!mgr->is_write_locked()) took = mgr->write_lock(false);
  // Tests the manager's state rather than took, so a lock the caller already held counts as
  // success.
  if (!mgr->is_write_locked()) {
    std::unique_ptr<MSG_W> msg(dset_msg_settings_not_saved());
    MSG_POST::post(msg.get());
    return;
  }
  int row = 0;
  // The list and the rows advance together: row 0 belongs to the first entry, and an unticked row
  // is passed over without losing the pairing.
  for (auto it = m_accept_list.begin(); it != m_accept_list.end() && row < m_model->rowCount(); ++it, ++row) {
    auto* check = qobject_cast<QCheckBox*>(m_table_view->indexWidget(m_model->index(row, 0)));
    if (check != nullptr && check->isChecked()) mgr->set_global_assignment(*it);
  }
  // Files are committed while the lock is still held. If the caller owns the lock, both the commit
  // and the release are left to the caller.
  if (took) {
    mgr->commit_files_to_disk(true, false);
    mgr->write_unlock(true);
  }
}

// Applies the whole accept list without consulting the table, so collect_recommendations has to
// run first; with an empty list no assignment is set.
void DSET_REC_DLG::apply_recommendations() {
  AFCQ_WAIT_CURSOR wait;
  ACF_MANAGER* mgr = need_mgr(__LINE__);
  bool took = false;
  if (!mgr->is_write_locked()) took = mgr->write_lock(false);
  if (!mgr->is_write_locked()) {
    std::unique_ptr<MSG_W> msg(dset_msg_settings_not_saved());
    MSG_POST::post(msg.get());
    return;
  }
  for (const ACF_MGR_INPUT_PARAMETERS& entry : m_accept_list) mgr->set_global_assignment(entry);
  // Releases only a lock taken here, as accept() does.
  if (took) mgr->write_unlock(true);
}
