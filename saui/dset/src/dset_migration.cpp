// The Migration Devices dialog and the page operations around it.
#include "dset_migration.h"

#include <strings.h>

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "core_msg.h"
#include "devdb_str.h"
#include "dset_device.h"
#include "dset_msgs.h"

namespace {

const char* const kMigrationSource = "dset_migration";
const char* const kCurrentSuffix = " (current device)";
const char* const kMigrationNotInstalled = " (not installed)";

QString cut_at(const QString& text, const char* marker) {
  const int at = text.indexOf(marker);
  return at >= 0 ? text.left(at) : text;
}

void need_known_part(const std::string& name, const char* condition, int line) {
  if (!dstr_exists_dev_part_enum_by_string(name.c_str()))
    MSG_INTERNAL_ERROR::report(condition, DSET_MODULE, kMigrationSource, line);
}

void setup_table(QTableView* view, QStandardItemModel* model, bool sorting) {
  view->setModel(model);
  view->setShowGrid(false);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->horizontalHeader()->hide();
  view->horizontalHeader()->setStretchLastSection(true);
  QHeaderView* rows = view->verticalHeader();
  rows->hide();
  rows->setDefaultSectionSize(rows->minimumSectionSize());
  rows->setSectionResizeMode(QHeaderView::Fixed);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSortingEnabled(sorting);
}

// Rows of the view's selection, highest first, so that removing them one
// by one keeps the others' numbers.
std::vector<int> selected_rows_descending(QTableView* view) {
  std::vector<int> rows;
  for (const QModelIndex& index : view->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.rbegin(), rows.rend());
  return rows;
}

}  // namespace

// ---------------------------------------------------------------------------
// The dialog.

DSET_MIGRATION_DLG::DSET_MIGRATION_DLG(QWidget* parent, Qt::WindowFlags flags) : AFCQ_DIALOG(parent, flags) {
  setObjectName("migration_dlg");
  resize(443, 151);
  setWindowTitle("Migration Devices");
  m_layout = new QVBoxLayout(this);
  m_layout->setObjectName("verticalLayout");
  auto* label = new QLabel(
      "Select the migration device(s) for the current device. When the Compiler processes your project, it will be "
      "compatible with all of the migration devices you select.  ",
      this);
  label->setObjectName("label");
  label->setWordWrap(true);
  auto* note =
      new QLabel("Note: Specifying migration devices can reduce the likelihood of achieving a successful fit.", this);
  note->setObjectName("label_2");
  note->setWordWrap(true);
  auto* line = new QFrame(this);
  line->setObjectName("line");
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  auto* buttons = new QHBoxLayout;
  buttons->setObjectName("horizontalLayout");
  buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("m_ok_button");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("m_cancel_button");
  auto* help = new QPushButton("Help", this);
  help->setObjectName("m_help_button");
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  m_layout->addWidget(label);
  m_layout->addWidget(note);
  m_layout->addWidget(line);
  m_layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &DSET_MIGRATION_DLG::accept);
  connect(cancel, &QPushButton::clicked, this, &DSET_MIGRATION_DLG::reject);
}

DSET_MIGRATION_DLG::~DSET_MIGRATION_DLG() { delete m_widget; }

void DSET_MIGRATION_DLG::set_widget(DSET_MIGRATION* widget) {
  m_widget = widget;
  m_layout->insertWidget(3, widget);
}

void DSET_MIGRATION_DLG::accept() {
  if (m_widget != nullptr && m_widget->validate_and_store()) QDialog::accept();
}

// ---------------------------------------------------------------------------
// The widget.

DSET_MIGRATION::DSET_MIGRATION(QWidget* parent, const std::string& current_device,
                               std::vector<std::string>* migration_list, bool twinmatch)
    : QWidget(parent),
      m_twinmatch(twinmatch),
      m_current_device_name(current_device),
      m_migration_list(migration_list) {
  setup_form();
  setup_table(m_compatible_list, &m_compatible_model, true);
  setup_table(m_selected_list, &m_selected_model, false);
  m_compatible_model.setColumnCount(1);
  m_selected_model.setColumnCount(1);

  const char* const known = "::dstr_exists_dev_part_enum_by_string(m_current_device_name.c_str())";
  need_known_part(m_current_device_name, known, __LINE__);
  DEV_PART_MANAGER part_mgr;
  m_part = dstr_get_dev_part_enum_by_string(m_current_device_name.c_str());
  m_family = part_mgr.get_family_of(m_part);
  if (m_migration_list != nullptr) m_working_list = *m_migration_list;
  {
    AFCQ_WAIT_CURSOR wait;
    need_known_part(m_current_device_name, known, __LINE__);
    if (!part_mgr.device_is_installed(part_mgr.get_device_of(m_part), DEV_PART_INVALID) ||
        part_mgr.test_part_trait_of(m_part, 15))
      m_current_device_name += kMigrationNotInstalled;
    DEV_PART_LIST path;
    const int status = part_mgr.get_migration_path(m_part, &path, true, nullptr, 16, true);
    if ((status & 4) != 0)
      m_twinmatch_check->setChecked(m_twinmatch);
    else
      m_twinmatch_check->setEnabled(false);
    fill_selected_list();
    on_show_speedgrade();
    m_current_device_label->setText(QString::fromStdString(m_current_device_name));
  }
  connect(m_select_button, &QPushButton::clicked, this, &DSET_MIGRATION::on_select);
  connect(m_select_all_button, &QPushButton::clicked, this, &DSET_MIGRATION::on_select_all);
  connect(m_unselect_button, &QPushButton::clicked, this, &DSET_MIGRATION::on_unselect);
  connect(m_unselect_all_button, &QPushButton::clicked, this, &DSET_MIGRATION::on_unselect_all);
  connect(m_compatible_list, &QTableView::doubleClicked, this, &DSET_MIGRATION::on_compatible_devices_dblclk);
  connect(m_selected_list, &QTableView::doubleClicked, this, &DSET_MIGRATION::on_selected_devices_dblclk);
  connect(m_speed_check, &QCheckBox::clicked, this, &DSET_MIGRATION::on_show_speedgrade);
}

DSET_MIGRATION::~DSET_MIGRATION() = default;

void DSET_MIGRATION::setup_form() {
  setObjectName("m_migration_devices");
  resize(627, 308);
  setMaximumSize(16777215, 16777215);
  auto make_label = [this](const char* name, const char* text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    return l;
  };
  auto make_button = [this](const char* name, const char* text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    return b;
  };
  auto make_table = [this](const char* name) {
    auto* t = new QTableView(this);
    t->setObjectName(name);
    return t;
  };
  m_table_label = make_label("m_table_label", "Current device:");
  m_current_device_label = make_label("m_current_device_label", "TextLabel");
  QLabel* compatible_label = make_label("label_3", "Compatible &migration devices:");
  m_compatible_list = make_table("m_compatible_list");
  compatible_label->setBuddy(m_compatible_list);
  m_select_button = make_button("m_select_button", "&>");
  m_select_all_button = make_button("m_select_all_button", ">>");
  m_unselect_button = make_button("m_unselect_button", "&<");
  m_unselect_all_button = make_button("m_unselect_all_button", "<<");
  QLabel* selected_label = make_label("label_4", "&Selected migration devices:");
  m_selected_list = make_table("m_selected_list");
  selected_label->setBuddy(m_selected_list);
  m_speed_check = new QCheckBox("Show &all speed grades", this);
  m_speed_check->setObjectName("m_speed_check");
  m_twinmatch_check = new QCheckBox(
      "&Base the Pin-Out File (.pin) and floorplan package views on the largest selected Twinmatch device", this);
  m_twinmatch_check->setObjectName("m_twinmatch_check");

  auto* outer = new QVBoxLayout(this);
  outer->setObjectName("verticalLayout_6");
  auto* current_row = new QHBoxLayout;
  current_row->addWidget(m_table_label);
  current_row->addWidget(m_current_device_label);
  current_row->addStretch();
  outer->addLayout(current_row);
  auto* lists = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->setObjectName("verticalLayout_2");
  left->addWidget(compatible_label);
  left->addWidget(m_compatible_list);
  auto* middle = new QVBoxLayout;
  middle->setObjectName("verticalLayout_5");
  middle->addItem(new QSpacerItem(20, 28, QSizePolicy::Minimum, QSizePolicy::Fixed));
  for (QPushButton* b : {m_select_button, m_select_all_button, m_unselect_button, m_unselect_all_button})
    middle->addWidget(b);
  middle->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  auto* right = new QVBoxLayout;
  right->setObjectName("verticalLayout_3");
  right->addWidget(selected_label);
  right->addWidget(m_selected_list);
  lists->addLayout(left);
  lists->addLayout(middle);
  lists->addLayout(right);
  outer->addLayout(lists);
  auto* checks = new QVBoxLayout;
  checks->setObjectName("verticalLayout_4");
  checks->addWidget(m_speed_check);
  checks->addWidget(m_twinmatch_check);
  outer->addLayout(checks);
  setTabOrder(m_compatible_list, m_select_button);
  setTabOrder(m_select_button, m_select_all_button);
  setTabOrder(m_select_all_button, m_unselect_button);
  setTabOrder(m_unselect_button, m_unselect_all_button);
  setTabOrder(m_unselect_all_button, m_selected_list);
  setTabOrder(m_selected_list, m_speed_check);
  setTabOrder(m_speed_check, m_twinmatch_check);
}

bool DSET_MIGRATION::is_compatible(const std::string& name) const {
  return std::find(m_compatible_names.begin(), m_compatible_names.end(), name) != m_compatible_names.end();
}

std::string DSET_MIGRATION::current_of(const QString& text) const { return cut_at(text, kCurrentSuffix).toStdString(); }

void DSET_MIGRATION::move_row(QStandardItemModel* from, int row, QStandardItemModel* to) {
  to->appendRow(from->takeRow(row));
}

void DSET_MIGRATION::fill_selected_list() {
  DEV_PART_MANAGER part_mgr;
  DEV_PART_LIST path;
  const DEV_FAMILY_LIST families{m_family};
  part_mgr.get_migration_path(m_part, &path, true, &families, 16, true);
  m_compatible_names.clear();
  for (DEV_PART_ENUM p : path) m_compatible_names.push_back(dstr_get_part_user_string(p));

  m_selected_model.removeRows(0, m_selected_model.rowCount());
  for (const std::string& device : m_working_list) {
    if (!is_compatible(device)) continue;
    QString text = QString::fromStdString(device);
    if (device == m_current_device_name) text += kCurrentSuffix;
    m_selected_model.appendRow(new QStandardItem(text));
  }
  const QString current = QString::fromStdString(m_current_device_name) + kCurrentSuffix;
  const QList<QStandardItem*> found = m_selected_model.findItems(current, Qt::MatchExactly, 0);
  if (found.size() > 1) MSG_INTERNAL_ERROR::report("item_list.size() == 1", DSET_MODULE, kMigrationSource, __LINE__);
  int row = 0;
  if (found.isEmpty())
    m_selected_model.insertRow(0, new QStandardItem(current));
  else
    row = found.front()->row();
  m_selected_list->selectRow(row);
}

void DSET_MIGRATION::on_show_speedgrade() {
  const bool all = m_speed_check->isChecked();
  m_compatible_model.removeRows(0, m_compatible_model.rowCount());
  DEV_PART_MANAGER part_mgr;
  const std::string speed = part_mgr.get_speed_of(m_part);
  for (const std::string& name : m_compatible_names) {
    const QString text = QString::fromStdString(name);
    if (!m_selected_model.findItems(text, Qt::MatchExactly, 0).isEmpty() || name == m_current_device_name) continue;
    if (!all) {
      need_known_part(name, "::dstr_exists_dev_part_enum_by_string(truncate_device_name.c_str())", __LINE__);
      if (part_mgr.get_speed_of(dstr_get_dev_part_enum_by_string(name.c_str())) != speed) continue;
    }
    m_compatible_model.appendRow(new QStandardItem(text));
  }
}

void DSET_MIGRATION::on_select() {
  QItemSelectionModel* selection = m_compatible_list->selectionModel();
  for (const QModelIndex& index : selection->selectedRows()) {
    if (index.data().toString().contains(kMigrationNotInstalled)) {
      selection->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
      continue;
    }
    m_selected_model.appendRow(new QStandardItem(index.data().toString()));
  }
  for (int row : selected_rows_descending(m_compatible_list)) m_compatible_model.removeRow(row);
}

void DSET_MIGRATION::on_select_all() {
  for (int row = 0; row < m_compatible_model.rowCount();) {
    if (m_compatible_model.item(row)->text().contains(kMigrationNotInstalled))
      ++row;
    else
      move_row(&m_compatible_model, row, &m_selected_model);
  }
}

void DSET_MIGRATION::on_unselect() {
  QItemSelectionModel* selection = m_selected_list->selectionModel();
  const QString current = QString::fromStdString(m_current_device_name);
  for (const QModelIndex& index : selection->selectedRows()) {
    const QString text = cut_at(index.data().toString(), kCurrentSuffix);
    if (text.compare(current, Qt::CaseInsensitive) == 0 || !is_compatible(text.toStdString())) {
      selection->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
      continue;
    }
    m_compatible_model.appendRow(new QStandardItem(text));
  }
  m_compatible_model.sort(0, Qt::AscendingOrder);
  for (int row : selected_rows_descending(m_selected_list)) m_selected_model.removeRow(row);
}

void DSET_MIGRATION::on_unselect_all() {
  const QString current = QString::fromStdString(m_current_device_name);
  const int rows = m_selected_model.rowCount();
  for (int examined = 0, row = 0; examined < rows; ++examined) {
    const QString text = cut_at(m_selected_model.item(row)->text(), kCurrentSuffix);
    if (text.compare(current, Qt::CaseInsensitive) != 0 && is_compatible(text.toStdString())) {
      m_selected_model.removeRow(row);
      m_compatible_model.appendRow(new QStandardItem(text));
    } else {
      ++row;
    }
  }
  m_compatible_model.sort(0, Qt::AscendingOrder);
}

void DSET_MIGRATION::on_compatible_devices_dblclk(const QModelIndex& index) {
  if (!index.isValid() || index.data().toString().contains(kMigrationNotInstalled)) return;
  move_row(&m_compatible_model, index.row(), &m_selected_model);
}

void DSET_MIGRATION::on_selected_devices_dblclk(const QModelIndex& index) {
  if (!index.isValid()) return;
  const QString text = cut_at(index.data().toString(), kCurrentSuffix);
  if (text.compare(QString::fromStdString(m_current_device_name), Qt::CaseInsensitive) == 0) return;
  m_selected_model.removeRow(index.row());
  m_compatible_model.appendRow(new QStandardItem(text));
}

bool DSET_MIGRATION::validate_and_store() {
  DEV_PART_MANAGER part_mgr;
  DEV_PART_LIST parts;
  bool failed = false;
  for (int row = 0; row < m_selected_model.rowCount(); ++row) {
    QString text = cut_at(m_selected_model.item(row)->text(), kCurrentSuffix);
    if (text.contains(kMigrationNotInstalled)) {
      text = cut_at(text, kMigrationNotInstalled);
      std::unique_ptr<MSG_O> msg(dset_msg_selected_non_installed_device(text.toLocal8Bit().constData()));
      msg->prompt();
      failed = true;
      continue;
    }
    const std::string name = text.toStdString();
    need_known_part(name, "::dstr_exists_dev_part_enum_by_string(device_name_text.c_str())", __LINE__);
    parts.push_back(dstr_get_dev_part_enum_by_string(name.c_str()));
  }
  if (failed) return false;
  DEV_PART_LIST violators, cannot_migrate;
  if (!part_mgr.migration_is_valid(m_part, parts, &violators, &cannot_migrate) && !cannot_migrate.empty()) {
    std::string names;
    for (DEV_PART_ENUM p : cannot_migrate) names += (names.empty() ? "" : ", ") + dstr_get_part_user_string(p);
    std::unique_ptr<MSG_O> msg(dset_msg_part_cant_migrate(names.c_str()));
    msg->prompt();
    return false;
  }
  if (m_migration_list != nullptr) {
    m_migration_list->clear();
    for (int row = 0; row < m_selected_model.rowCount(); ++row)
      m_migration_list->push_back(current_of(m_selected_model.item(row)->text()));
  }
  m_twinmatch = m_twinmatch_check->isChecked();
  return true;
}

// ---------------------------------------------------------------------------
// The page's side.

bool DSET_DEVICE::run_migration_dialog(const std::string& device_name) {
  need_chip(__LINE__);
  QString current = QString::fromStdString(device_name.empty() ? m_chip->device_name : device_name);
  current = cut_at(current, " (Advanced)");
  current = cut_at(current, " (Initial)");
  // A row shown as not installed names its part the same way; the dialog
  // marks the device itself.
  current = cut_at(current, kMigrationNotInstalled);
  // A device the database does not know has no migration targets to offer.
  if (!dstr_exists_dev_part_enum_by_string(current.toStdString().c_str())) return false;
  DSET_MIGRATION_DLG dialog(this);
  dialog.set_widget(
      new DSET_MIGRATION(&dialog, current.toStdString(), &m_chip->migration_devices, m_chip->twinmatch_pinout));
  if (dialog.exec() != QDialog::Accepted) return false;
  m_chip->twinmatch_pinout = dialog.widget()->twinmatch();
  update_migration_text();
  m_changed = true;
  m_migration_reference_device = current.toStdString();
  return true;
}

void DSET_DEVICE::show_migration_dlg() {
  std::string name;
  if (!m_do_other_radio->isChecked() && m_previous_index.isValid()) {
    QModelIndex row = get_current_row_index();
    if (!row.isValid()) row = m_device_model.index(0, 0);
    m_previous_index = row;
    name = row.data().toString().toLocal8Bit().toStdString();
  }
  run_migration_dialog(name);
}

void DSET_DEVICE::update_migration_text() {
  need_chip(__LINE__);
  const std::size_t n = m_chip->migration_devices.size();
  m_migration_text->setText(QString("%1 migration devices selected").arg(n >= 1 ? n - 1 : 0));
}
