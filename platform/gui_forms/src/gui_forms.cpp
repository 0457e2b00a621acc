/*
 * Gives the forms their common Qt pieces, mostly thin subclasses that fix a few defaults, plus
 * free helpers for filters, icons and connections. Three parts hold real logic: the tree model
 * turns rows into depth-first positions and back, the dialog base routes its help button to a
 * viewer library loaded at run time, and the wait cursor counts the override cursors it pushes.
 * The live application object, the cursor count and the viewer handle are process-wide variables
 * without locks, so this code belongs on the GUI thread.
 */
#include "gui_forms.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>

#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core_fileio.h"
#include "core_thread.h"

namespace {

// An address inside this library, to find the directory it was loaded from.
void afcq_help_library_marker() {}

AFCQ_APP* g_app = nullptr;
int g_wait_depth = 0;  // override cursors pushed by AFCQ_WAIT_CURSOR

// Counts the rows at all depths under the item, without the item itself. Only column 0 is
// followed, as children hang there; a row with no item in column 0 still counts as one.
int count_below(const QStandardItem* item) {
  int n = 0;
  for (int r = 0; r < item->rowCount(); ++r) {
    const QStandardItem* child = item->child(r, 0);
    ++n;
    if (child != nullptr) n += count_below(child);
  }
  return n;
}

}  // namespace

AFCQ_APP::AFCQ_APP() { g_app = this; }
AFCQ_APP::~AFCQ_APP() {
  // An older object destroyed after a newer one was made must not clear the newer one's
  // registration.
  if (g_app == this) g_app = nullptr;
}
AFCQ_APP* afcq_get_app() { return g_app; }

AFCQ_MAIN_WINDOW::AFCQ_MAIN_WINDOW(QWidget* parent, Qt::WindowFlags flags) : QMainWindow(parent, flags) {}
AFCQ_MAIN_WINDOW::~AFCQ_MAIN_WINDOW() = default;
void AFCQ_MAIN_WINDOW::update_actions() {}

AFCQ_DIALOG::AFCQ_DIALOG(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}
AFCQ_DIALOG::~AFCQ_DIALOG() = default;
// The empty default makes show_help fall back to the window title; dialogs with a topic of their
// own override this.
QString AFCQ_DIALOG::get_help_topic_string() const { return QString(); }
void AFCQ_DIALOG::showEvent(QShowEvent* event) {
  // The search runs at each show, so a help button added after the constructor is found too.
  // Repeated shows would stack up connections without Qt::UniqueConnection, and one click would
  // then open help several times.
  for (QPushButton* button : findChildren<QPushButton*>("m_help_button"))
    connect(button, &QPushButton::clicked, this, &AFCQ_DIALOG::show_help, Qt::UniqueConnection);
  QDialog::showEvent(event);
}

void AFCQ_DIALOG::show_help() {
  QString topic = get_help_topic_string();
  if (topic.isEmpty()) topic = windowTitle();
  // Loaded on first use from beside this library, kept for the process.
  static THR_DRL library = nullptr;
  if (library == nullptr) {
    Dl_info info;
    std::string directory = ".";
    // If the lookup fails, or the path has no slash, the viewer is looked for in the current
    // directory.
    if (dladdr(reinterpret_cast<void*>(&afcq_help_library_marker), &info) != 0 && info.dli_fname != nullptr) {
      directory = info.dli_fname;
      const std::size_t slash = directory.rfind('/');
      directory = slash == std::string::npos ? std::string(".") : directory.substr(0, slash);
    }
    library = thr_drl_load((directory + "/libsys_helpview.so").c_str());
    // The handle stays null after a failed load, so the next help request tries again.
    if (library == nullptr) return;
  }
  using SHOW = void (*)(const char*);
  auto show = reinterpret_cast<SHOW>(thr_drl_find_function(library, "hlpq_dyn_show_context_impl"));
  if (show != nullptr) show(topic.toLocal8Bit().constData());
}
void AFCQ_DIALOG::childEvent(QChildEvent* event) { QDialog::childEvent(event); }

AFCQ_TREE_VIEW::AFCQ_TREE_VIEW(QWidget* parent, Qt::WindowFlags flags) : QTreeView(parent) {
  if (flags != Qt::WindowFlags()) setWindowFlags(flags);
  setUniformRowHeights(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
}
AFCQ_TREE_VIEW::~AFCQ_TREE_VIEW() = default;

AFCQ_TREE_MODEL::AFCQ_TREE_MODEL(QObject* parent) : QStandardItemModel(parent) {}
AFCQ_TREE_MODEL::~AFCQ_TREE_MODEL() = default;

// Returns the row's depth-first number from 0, or -1 for an invalid index or one of another model.
// With A holding A1 (which holds A1a) and A2, A2 gets 1 for A1, 1 for A1a, and get_position(A) + 1
// = 1 for its parent: 3.
int AFCQ_TREE_MODEL::get_position(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this) return -1;
  QModelIndex row = index.sibling(index.row(), 0);
  QModelIndex parent = row.parent();
  // Rows before this one under the same parent, with everything below them.
  int position = 0;
  for (int r = 0; r < row.row(); ++r) {
    ++position;
    const QStandardItem* sibling = parent.isValid() ? itemFromIndex(parent)->child(r, 0) : item(r, 0);
    if (sibling != nullptr) position += count_below(sibling);
  }
  if (parent.isValid()) position += get_position(parent) + 1;
  return position;
}

// Inverse of get_position: skips whole subtrees until the position falls inside one, then
// descends. For 3 in the tree A(A1(A1a), A2), passing A leaves 2, which is below A's 3
// descendants, so it enters A; A1 and its one child use up 2, and A2 is reached at 0. Positions
// past the last row give an invalid index.
QModelIndex AFCQ_TREE_MODEL::get_index(int position) const {
  if (position < 0) return QModelIndex();
  const QStandardItem* parent = invisibleRootItem();
  while (true) {
    bool descended = false;
    for (int r = 0; r < parent->rowCount(); ++r) {
      const QStandardItem* child = parent->child(r, 0);
      if (position == 0) return child != nullptr ? child->index() : index(r, 0, parent->index());
      --position;
      const int below = child != nullptr ? count_below(child) : 0;
      if (position < below) {
        parent = child;
        descended = true;
        break;
      }
      position -= below;
    }
    if (!descended) return QModelIndex();
  }
}

int AFCQ_TREE_MODEL::get_total_count(QStandardItem* item) const {
  // A null item stands for the whole model.
  return count_below(item != nullptr ? item : invisibleRootItem());
}

AFCQ_HEX_EDIT::AFCQ_HEX_EDIT(int digits, QWidget* parent) : QLineEdit(parent) {
  const int n = digits > 0 ? digits : 8;
  setValidator(new QRegularExpressionValidator(
      QRegularExpression(QString("(0[xX])?[0-9A-Fa-f]{0,%1}").arg(n)), this));
  // Two more characters than digits leave room for the 0x prefix; the validator still holds the
  // digits themselves to n.
  setMaxLength(n + 2);
}
AFCQ_HEX_EDIT::~AFCQ_HEX_EDIT() = default;

QString AFCQ_HEX_EDIT::get_hex_string() const { return text(); }

// Text without digits, or a value too large for unsigned, reads as 0, so callers cannot tell these
// from an entered zero.
unsigned AFCQ_HEX_EDIT::get_hex_uint() const {
  QString t = text().trimmed();
  if (t.startsWith("0x", Qt::CaseInsensitive)) t = t.mid(2);
  bool ok = false;
  const unsigned value = t.toUInt(&ok, 16);
  return ok ? value : 0u;
}

AFCQ_FILE_DLG::AFCQ_FILE_DLG(QWidget* parent, Qt::WindowFlags flags) : QFileDialog(parent, flags) {
  setOption(QFileDialog::DontUseNativeDialog, true);
}
AFCQ_FILE_DLG::~AFCQ_FILE_DLG() = default;

AFCQ_WAIT_CURSOR::AFCQ_WAIT_CURSOR(bool show_now) : m_shown(show_now) {
  if (show_now) begin();
}

AFCQ_WAIT_CURSOR::~AFCQ_WAIT_CURSOR() {
  if (m_shown) end();
}

void AFCQ_WAIT_CURSOR::begin() {
  // Without a QApplication nothing is pushed or counted, so a later end() has nothing to pop.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  ++g_wait_depth;
}

void AFCQ_WAIT_CURSOR::end() {
  // Pops only cursors counted by begin(), so a surplus end() leaves override cursors set by other
  // code alone.
  if (g_wait_depth == 0) return;
  QApplication::restoreOverrideCursor();
  --g_wait_depth;
}

bool AFCQ_WAIT_CURSOR::is_shown() { return g_wait_depth > 0; }

QString afcq_create_filter(unsigned file_type_flags, const QString& description, int) {
  QStringList patterns;
  for (const std::string& ext : fio_get_file_type_extensions(file_type_flags))
    patterns << QString("*") + QString::fromStdString(ext);
  if (patterns.isEmpty()) patterns << "*";
  // The two-argument arg() fills both places at once, so a "%2" inside the description is not
  // taken for a placeholder.
  return QString("%1 (%2)").arg(description, patterns.join(' '));
}

QIcon afcq_get_icon(int icon) {
  // One plain square per number, its shade taken from the number.
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(Qt::darkGray);
  // The factor 37 shares no divisor with 360, so neighbouring numbers get clearly different hues:
  // icon 44 gives 1628 % 360 = 188.
  painter.setBrush(QColor::fromHsv((icon * 37) % 360, 120, 220));
  painter.drawRect(1, 1, 13, 13);
  painter.end();
  return QIcon(pixmap);
}

// Reports a failed string-based connect on stderr instead of leaving it to be overlooked. With
// Qt::UniqueConnection a connection that already exists counts as failed too.
bool afcq_safe_connect(const QObject* sender, const char* signal, const QObject* receiver, const char* method,
                       Qt::ConnectionType type) {
  const bool made = static_cast<bool>(QObject::connect(sender, signal, receiver, method, type));
  if (!made)
    std::fprintf(stderr, "gui_forms: cannot connect %s to %s\n", signal != nullptr ? signal : "(null)",
                 method != nullptr ? method : "(null)");
  return made;
}
