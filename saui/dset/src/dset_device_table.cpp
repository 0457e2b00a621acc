// The device table's own order (header clicks, name tie-break, the current
// row kept), its comma-separated export, and the "Add Device..." button that
// starts the device installer.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <memory>

#include "afcq_tree_sheet.h"
#include "core_fileio.h"
#include "core_fileio_whole.h"
#include "core_gen.h"
#include "core_ini.h"
#include "core_thread.h"
#include "dset_device.h"
#include "dset_msgs.h"

namespace {

const char* const kDeviceTableSource = "dset_device";

// Column of the last sort, shared by every page of the process.
int device_sort_column = -1;

int compare_rows(const QStringList& a, const QStringList& b) {
  const int column = device_sort_column;
  int c = gen_lexcmp(a.value(column).toLocal8Bit().constData(), b.value(column).toLocal8Bit().constData());
  if (c == 0) c = gen_lexcmp(a.value(0).toLocal8Bit().constData(), b.value(0).toLocal8Bit().constData());
  return c;
}

bool device_row_less(const QStringList& a, const QStringList& b) { return compare_rows(a, b) < 0; }
bool device_row_greater(const QStringList& a, const QStringList& b) { return compare_rows(a, b) > 0; }

// One CSV field: quoted, with its quotes doubled, when it holds a comma, a
// double quote or a line break.
QByteArray csv_field(const QString& text) {
  QByteArray bytes = text.toLocal8Bit();
  if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') && !bytes.contains('\r')) return bytes;
  bytes.replace("\"", "\"\"");
  return "\"" + bytes + "\"";
}

// Escapes the characters the command-line splitter treats specially inside
// a quoted word.
std::string escape_quoted(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

bool DSET_DEVICE::is_column_uniform(int column, const std::vector<QStringList>& rows) {
  if (column <= 0 || rows.empty()) return false;
  const QByteArray first = rows.front().value(column).toLocal8Bit();
  for (const QStringList& row : rows)
    if (gen_lexcmp(row.value(column).toLocal8Bit().constData(), first.constData()) != 0) return false;
  return true;
}

void DSET_DEVICE::sort_device_table(int column, bool ascending) {
  if (column < 0) return;
  const int total_columns = 1 + static_cast<int>(m_column_resources.size());
  if (column >= total_columns) {
    MSG_INTERNAL_ERROR::report("sort_col < total_columns", DSET_MODULE, kDeviceTableSource, __LINE__);
    return;
  }
  const QModelIndex current = get_current_row_index();
  const bool has_current = current.isValid();
  const QString current_text = has_current ? current.data().toString() : QString();

  std::vector<QStringList> rows;
  rows.reserve(static_cast<std::size_t>(m_device_model.rowCount()));
  for (int r = 0; r < m_device_model.rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < m_device_model.columnCount(); ++c) row.append(m_device_model.index(r, c).data().toString());
    rows.push_back(row);
  }
  device_sort_column = column;
  if (is_column_uniform(column, rows)) return;
  std::stable_sort(rows.begin(), rows.end(), ascending ? device_row_less : device_row_greater);

  m_device_model.removeRows(0, m_device_model.rowCount());
  for (const QStringList& row : rows) {
    QList<QStandardItem*> items;
    for (const QString& text : row) items.append(new QStandardItem(text));
    m_device_model.appendRow(items);
  }

  if (!has_current) return;
  const QList<QStandardItem*> found = m_device_model.findItems(current_text, Qt::MatchExactly, 0);
  if (!found.isEmpty()) {
    m_device_list->selectRow(found.front()->row());
  } else if (m_device_list->selectionModel() != nullptr && m_device_list->selectionModel()->hasSelection()) {
    m_device_list->clearSelection();
  }
}

void DSET_DEVICE::col_clicked(int column) {
  if (m_device_model.rowCount() == 0) return;
  m_sort_ascending = column == device_sort_column ? !m_sort_ascending : true;
  sort_device_table(column, m_sort_ascending);
}

void DSET_DEVICE::on_device_list_context_menu(const QPoint& position) {
  QMenu menu(this);
  QAction* action = menu.addAction("&Export CSV");
  connect(action, &QAction::triggered, this, &DSET_DEVICE::export_table);
  menu.exec(m_device_list->mapToGlobal(position));
}

void DSET_DEVICE::export_table() {
  AFCQ_EXPORT_DLG dialog(this);
  dialog.add_file_type(112);
  QString name = QString::fromStdString(m_family_name);
  const int paren = name.indexOf('(');
  if (paren >= 0) name = name.left(paren);
  name = name.trimmed().replace(' ', '_');
  int file_type = 0;
  if (dialog.exec(&name, &file_type)) write_device_table_csv(name);
}

bool DSET_DEVICE::write_device_table_csv(const QString& path) {
  QByteArray text;
  for (int c = 0; c < m_device_model.columnCount(); ++c)
    text += (c ? "," : "") + csv_field(m_device_model.headerData(c, Qt::Horizontal).toString());
  text += "\n";
  for (int r = 0; r < m_device_model.rowCount(); ++r) {
    for (int c = 0; c < m_device_model.columnCount(); ++c)
      text += (c ? "," : "") + csv_field(m_device_model.index(r, c).data().toString());
    text += "\n";
  }
  // Written whole beside an earlier table and put in its place, or not at
  // all: a failed export leaves the earlier table as it was.
  if (!fio_write_whole_file(path.toLocal8Bit().toStdString(), text.toStdString())) {
    std::unique_ptr<MSG_W> msg(dset_msg_export_failed(path.toLocal8Bit().constData()));
    MSG_POST::post(msg.get());
    return false;
  }
  return true;
}

FIO_PATH DSET_DEVICE::get_device_installer_path() {
  return FIO_PATH(gen_get_xandel_path() + "bin/device_installer.exe");
}

std::string DSET_DEVICE::get_device_installer_command(const std::string& program, const std::string& install_dir) {
  return "\"" + escape_quoted(program) + "\" --launch_from_xandel 1\"\" --installdir \"" +
         escape_quoted(install_dir) + "\"";
}

void DSET_DEVICE::setup_add_device_button() {
  m_add_device_button->setEnabled(QFileInfo::exists(QString::fromStdString(get_device_installer_path().full_path())));
  m_add_device_button->setVisible(cfg_is_on("dset_show_device_installer", false));
}

void DSET_DEVICE::on_add_device_button() {
  const FIO_PATH installer = get_device_installer_path();
  const std::string program = installer.full_path();
  if (!QFileInfo::exists(QString::fromStdString(program))) return;
  const std::string install_dir =
      QDir::cleanPath(QString::fromStdString(gen_get_xandel_path() + "..")).toLocal8Bit().toStdString();
  const std::string command = get_device_installer_command(program, install_dir);
  if (thr_process_create(command.c_str(), FIO_PATH(program).directory().c_str()) == 0) {
    dset_debug_log("Error: Can't launch the Device Installer.");
    std::unique_ptr<MSG_W> msg(dset_msg_device_installer_failed());
    MSG_POST::post(msg.get());
  }
}
