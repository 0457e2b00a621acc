/*
 * Builds the frame window's menus and toolbars from static tables, keeps track of the one main
 * frame, and runs a test script inside the next modal dialog. A caller arms a script, a chain of
 * one-shot timers looks for an active modal widget, and the script is evaluated in Tcl once one
 * appears. A dialog that the script leaves open is then accepted through its own button, or
 * rejected. The main frame pointer, the armed script and the test delay are process-wide and have
 * no lock, so they belong to the GUI thread.
 */
#include "sys_ui.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <climits>
#include <cstdio>
#include <functional>

#include <unistd.h>

#include "core_apptcl.h"

const char* const ZWI_TOOLBAR_FILE = "File";
const char* const ZWI_TOOLBAR_STANDARD = "Standard";
const char* const ZWI_CATEGORY_ATTACHED_DETACHED = "Attached/Detached";
const char* const ZWI_CATEGORY_MAIN = "Main";

namespace {

// Not owned. A frame whose info says main_window registers itself here and its destructor clears
// the pointer; zwi_set_main_frame_wnd can replace it at any time. Null means there is no main
// frame.
ZWI_FRAME_WND* g_main_frame = nullptr;

struct MenuDef {
  ZWI_MENU_ENUM menu;
  const char* title;
};

// The menu bar shows the menus in this order. The letter after "&" is the mnemonic: "P&rocessing"
// answers to R because "&Project" holds P.
const MenuDef kMenus[] = {
    {ZWI_MENU_FILE, "&File"},     {ZWI_MENU_EDIT, "&Edit"},   {ZWI_MENU_VIEW, "&View"},
    {ZWI_MENU_PROJECT, "&Project"}, {ZWI_MENU_PROCESSING, "P&rocessing"}, {ZWI_MENU_TOOLS, "&Tools"},
    {ZWI_MENU_WINDOW, "&Window"}, {ZWI_MENU_HELP, "&Help"},
};

struct ActionDef {
  ZWI_ACTION_ENUM action;
  ZWI_MENU_ENUM menu;
  const char* text;
  QKeySequence::StandardKey key;
};

// Row order within a menu is the order of its entries. UnknownKey marks an action without a
// shortcut. The table also serves menu_of, so an action without a row belongs to no menu.
const ActionDef kActions[] = {
    {ZWI_ACTION_FILE_NEW, ZWI_MENU_FILE, "&New...", QKeySequence::New},
    {ZWI_ACTION_FILE_OPEN, ZWI_MENU_FILE, "&Open...", QKeySequence::Open},
    {ZWI_ACTION_FILE_CLOSE, ZWI_MENU_FILE, "&Close", QKeySequence::Close},
    {ZWI_ACTION_FILE_SAVE, ZWI_MENU_FILE, "&Save", QKeySequence::Save},
    {ZWI_ACTION_FILE_SAVE_AS, ZWI_MENU_FILE, "Save &As...", QKeySequence::SaveAs},
    {ZWI_ACTION_FILE_EXIT, ZWI_MENU_FILE, "E&xit", QKeySequence::Quit},
    {ZWI_ACTION_EDIT_UNDO, ZWI_MENU_EDIT, "&Undo", QKeySequence::Undo},
    {ZWI_ACTION_EDIT_REDO, ZWI_MENU_EDIT, "&Redo", QKeySequence::Redo},
    {ZWI_ACTION_EDIT_CUT, ZWI_MENU_EDIT, "Cu&t", QKeySequence::Cut},
    {ZWI_ACTION_EDIT_COPY, ZWI_MENU_EDIT, "&Copy", QKeySequence::Copy},
    {ZWI_ACTION_EDIT_PASTE, ZWI_MENU_EDIT, "&Paste", QKeySequence::Paste},
    {ZWI_ACTION_EDIT_DELETE, ZWI_MENU_EDIT, "&Delete", QKeySequence::Delete},
    {ZWI_ACTION_VIEW_UTILITY_WINDOWS, ZWI_MENU_VIEW, "&Utility Windows", QKeySequence::UnknownKey},
    {ZWI_ACTION_VIEW_FULL_SCREEN, ZWI_MENU_VIEW, "&Full Screen", QKeySequence::FullScreen},
    {ZWI_ACTION_PROJECT_SETTINGS, ZWI_MENU_PROJECT, "&Settings...", QKeySequence::UnknownKey},
    {ZWI_ACTION_PROCESSING_START, ZWI_MENU_PROCESSING, "&Start", QKeySequence::UnknownKey},
    {ZWI_ACTION_TOOLS_PROGRAMMER, ZWI_MENU_TOOLS, "&Programmer", QKeySequence::UnknownKey},
    {ZWI_ACTION_TOOLS_CONVERT_FILES, ZWI_MENU_TOOLS, "&Convert Programming Files...", QKeySequence::UnknownKey},
    {ZWI_ACTION_TOOLS_LICENSE_SETUP, ZWI_MENU_TOOLS, "&License Setup...", QKeySequence::UnknownKey},
    {ZWI_ACTION_TOOLS_INSTALL_DEVICES, ZWI_MENU_TOOLS, "&Install Devices...", QKeySequence::UnknownKey},
    {ZWI_ACTION_TOOLS_CUSTOMIZE, ZWI_MENU_TOOLS, "C&ustomize...", QKeySequence::UnknownKey},
    {ZWI_ACTION_TOOLS_TCL_CONSOLE, ZWI_MENU_TOOLS, "&Tcl Console", QKeySequence::UnknownKey},
    {ZWI_ACTION_TOOLS_OPTIONS, ZWI_MENU_TOOLS, "&Options...", QKeySequence::Preferences},
    {ZWI_ACTION_WINDOW_DETACH, ZWI_MENU_WINDOW, "&Detach Window", QKeySequence::UnknownKey},
    {ZWI_ACTION_WINDOW_ATTACH, ZWI_MENU_WINDOW, "&Attach Window", QKeySequence::UnknownKey},
    {ZWI_ACTION_WINDOW_CLOSE_ALL, ZWI_MENU_WINDOW, "Close &All", QKeySequence::UnknownKey},
    {ZWI_ACTION_HELP_CONTENTS, ZWI_MENU_HELP, "&Contents", QKeySequence::HelpContents},
    {ZWI_ACTION_HELP_ABOUT, ZWI_MENU_HELP, "&About", QKeySequence::UnknownKey},
};

// The modal-dialog test hook: one armed script at a time.
struct ModalScript {
  std::string script;
  // Goes up with each arming and each cancelling. A pending timer carries the number it started
  // with and stops when the two differ, so an outdated timer cannot run a newer script.
  unsigned generation = 0;
  bool armed = false;
};

ModalScript& modal_script() {
  // Never deleted, so the reference stays valid even while static objects are destroyed at exit.
  static ModalScript* m = new ModalScript;
  return *m;
}

// Used both for finding the dialog and for watching for questions. The search lasts about 1200 *
// 50 ms = 60 s, counted after the arming delay.
constexpr int kModalPollMs = 50;
constexpr int kModalPollLimit = 1200;  // one minute of looking

// Presses the dialog's accepting button (OK, Yes, Open, Save ...) as a user
// would, so that the dialog checks and takes its input; a dialog without
// one is accepted directly.  False when its accepting button is disabled.
bool accept_as_user(QDialog* dialog) {
  bool has_button = false;
  for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
    for (QAbstractButton* b : box->buttons()) {
      const QDialogButtonBox::ButtonRole role = box->buttonRole(b);
      // Cancel, Apply, Help and the like have other roles, so a dialog with only those counts as
      // having no accepting button.
      if (role != QDialogButtonBox::AcceptRole && role != QDialogButtonBox::YesRole) continue;
      has_button = true;
      // A disabled button does not end the search: a later accepting button may still be enabled.
      if (b->isEnabled()) {
        // click() runs the connected slots before it returns, including any nested dialog they
        // open. True therefore means that a button was pressed, not that the dialog closed.
        b->click();
        return true;
      }
    }
  }
  if (!has_button) dialog->accept();
  return !has_button;
}

// A question that a dialog asks while the hook presses its accepting
// button is one that no script can answer: it gets the answer that goes on
// with what the script asked for (Yes where the question offers it, else
// its default or its only button), so that the press returns.
void answer_questions_during(QDialog* dialog, const std::function<void()>& press) {
  // A question opened by the press runs its own event loop inside press(), and this timer fires in
  // that loop. Without it press() would wait for a user. The timer lives on the stack, so the
  // watching ends with this call.
  QTimer watcher;
  watcher.setInterval(kModalPollMs);
  QObject::connect(&watcher, &QTimer::timeout, &watcher, [dialog] {
    QMessageBox* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The dialog itself may be a message box and is left to accept_as_user. While another script
    // is armed, the new box is that script's to handle.
    if (box == nullptr || box == dialog || modal_script().armed) return;
    // With Yes and No offered and No as the default, Yes is pressed; a warning with a lone OK gets
    // OK. A box with several buttons, no Yes and no default button is rejected.
    QAbstractButton* answer = box->button(QMessageBox::Yes);
    if (answer == nullptr) answer = box->defaultButton();
    if (answer == nullptr && box->buttons().size() == 1) answer = box->buttons().first();
    std::fprintf(stderr, "sys_ui: the dialog asked \"%s\"; answered \"%s\" for the test script\n",
                 box->text().toLocal8Bit().constData(),
                 answer != nullptr ? answer->text().toLocal8Bit().constData() : "");
    if (answer != nullptr)
      answer->click();
    else
      box->reject();
  });
  watcher.start();
  press();
}

// What the script left in a file dialog: the text of its file name field
// and the path the dialog makes of it.
struct FileDialogText {
  QString text;
  QString path;
};

FileDialogText text_left_in(QFileDialog* dialog) {
  FileDialogText left;
  // The name is the one Qt's own file dialog gives its field; a dialog without it falls back to
  // the first line edit found. With no line edit at all the text stays empty.
  QLineEdit* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
  if (edit == nullptr) edit = dialog->findChild<QLineEdit*>();
  if (edit != nullptr) left.text = edit->text();
  // The dialog resolves the typed name against its directory, so "old.cof" typed in /work comes
  // back as /work/old.cof.
  const QStringList files = dialog->selectedFiles();
  if (!files.isEmpty()) left.path = files.first();
  return left;
}

// Why a file dialog does not take a text: as the dialog judges it.
QString refusal_of(const QFileDialog* dialog, const FileDialogText& left) {
  // The checks run from the most basic to the most specific, and the first that applies gives the
  // reason. A missing folder must be reported before the name limit is asked for, since pathconf
  // needs an existing path.
  if (left.text.trimmed().isEmpty() || left.path.isEmpty()) return "there is no file name";
  const QFileInfo info(left.path);
  const QFileDialog::FileMode mode = dialog->fileMode();
  const bool folders = mode == QFileDialog::Directory || dialog->testOption(QFileDialog::ShowDirsOnly);
  if (info.isDir() && !folders) return "it is a folder";
  const QFileInfo folder(info.absolutePath());
  if (!folder.isDir()) return QString("the folder %1 does not exist").arg(folder.filePath());
  // The limit depends on the file system that holds the folder. pathconf returns -1 on an error or
  // when there is no fixed limit, and NAME_MAX then stands in.
  long longest = ::pathconf(QFile::encodeName(folder.filePath()).constData(), _PC_NAME_MAX);
  if (longest < 0) longest = NAME_MAX;
  // Compares the encoded size in bytes, which is what the file system limits; a non-ASCII letter
  // can take more than one.
  if (QFile::encodeName(info.fileName()).size() > longest)
    return QString("its name is longer than %1 characters").arg(longest);
  // Existence matters only when choosing a folder or opening an existing file. With AnyFile a new
  // name is acceptable and falls through.
  if (!info.exists() && (folders || mode == QFileDialog::ExistingFile || mode == QFileDialog::ExistingFiles))
    return folders ? "there is no such folder" : "there is no such file";
  // Reached when none of the known reasons explains the refusal.
  return "the dialog stayed open";
}

// Ends the dialog that the script left open as a user ends it; when it
// stays open, says so on standard error with the reason.
void end_as_user(QDialog* dialog) {
  QFileDialog* file_dialog = qobject_cast<QFileDialog*>(dialog);
  FileDialogText left;
  if (file_dialog != nullptr) {
    // The script named its file: saving over one that exists replaces it,
    // without the question a user answers.
    left = text_left_in(file_dialog);
    // The option has to be set before the press, because the dialog asks about overwriting while
    // it is being accepted. Only an existing regular file gets it; a folder name is left for the
    // dialog to refuse.
    if (file_dialog->acceptMode() == QFileDialog::AcceptSave && QFileInfo(left.path).isFile())
      file_dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
  }
  bool pressed = false;
  // The callback runs before answer_questions_during returns, so the captured reference stays
  // valid and pressed is final on the next line.
  answer_questions_during(dialog, [dialog, &pressed] { pressed = accept_as_user(dialog); });
  // A dialog that is no longer visible has taken its input, and nothing is reported.
  if (!dialog->isVisible()) return;
  const QByteArray title = dialog->windowTitle().toLocal8Bit();
  if (file_dialog != nullptr)
    std::fprintf(stderr, "sys_ui: the file dialog \"%s\" did not accept \"%s\" that the test script left: %s\n",
                 title.constData(), left.text.toLocal8Bit().constData(),
                 refusal_of(file_dialog, left).toLocal8Bit().constData());
  else
    std::fprintf(stderr, "sys_ui: the dialog \"%s\" did not accept what the test script left: %s\n",
                 title.constData(), pressed ? "it stayed open" : "its accepting button is disabled");
}

// One step of the search. It either schedules the next step with tries + 1, gives up, or runs the
// script and ends the dialog. A step that finds its script cancelled or replaced ends its chain
// silently.
void poll_for_modal(unsigned generation, int tries) {
  ModalScript& m = modal_script();
  if (!m.armed || m.generation != generation) return;
  if (QApplication::activeModalWidget() == nullptr) {
    // Giving up also disarms, so that a dialog opened much later does not run a forgotten script.
    if (tries >= kModalPollLimit) {
      std::fprintf(stderr, "sys_ui: no modal dialog opened for the armed test script\n");
      m.armed = false;
      return;
    }
    // With qApp as context, a pending step is dropped when the application object goes away.
    QTimer::singleShot(kModalPollMs, qApp, [generation, tries] { poll_for_modal(generation, tries + 1); });
    return;
  }
  // Disarmed and copied before evaluation: the script may itself arm another one for a dialog it
  // opens, which overwrites m.script and must not be undone afterwards.
  m.armed = false;
  const std::string script = m.script;
  // The script may delete the dialog, and the QPointer then turns null. It is null from the start
  // when the modal widget is not a QDialog; the script still runs, but nothing is closed after it.
  QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  const int status = atcl_eval(script.c_str());
  if (status != TCL_OK) std::fprintf(stderr, "sys_ui: test script failed: %s\n", atcl_get_result());
  // A dialog that the script left open is ended for it: accepted as a user
  // accepts it after a script that succeeded, rejected after one that
  // failed or when the dialog refuses what it holds.
  if (dialog != nullptr && dialog->isVisible() && status == TCL_OK) end_as_user(dialog);
  // Covers both a failed script and a dialog that refused its input, so the caller's exec()
  // returns in either case.
  if (dialog != nullptr && dialog->isVisible()) dialog->reject();
}

// A negative value leaves each caller's delay in force; zero or more replaces it.
int g_test_delay_ms = -1;

}  // namespace

ZWI_APP::~ZWI_APP() = default;

bool ZWI_PRJ_UI_MGR::project_is_open() const { return m_app != nullptr && m_app->get_current_project() != nullptr; }

// Null when there is no application object or when it is not a ZWI_APP, so callers have to check.
ZWI_APP* zwi_get_app() { return dynamic_cast<ZWI_APP*>(afcq_get_app()); }

// The COUNT value is out of range and gives null, so the result of menu_of can be passed in even
// for an action that has no menu.
QMenu* ZWI_MENU_RECORD::menu(ZWI_MENU_ENUM which) const {
  return which >= 0 && which < ZWI_MENU_COUNT ? m_menus[which] : nullptr;
}

QAction* ZWI_MENU_RECORD::action(ZWI_ACTION_ENUM which) const {
  return which >= 0 && which < ZWI_ACTION_COUNT ? m_actions[which] : nullptr;
}

ZWI_MENU_ENUM ZWI_MENU_RECORD::menu_of(ZWI_ACTION_ENUM which) const {
  for (const ActionDef& a : kActions)
    if (a.action == which) return a.menu;
  return ZWI_MENU_COUNT;
}

int ZWI_MENU_RECORD::trigger_count(ZWI_ACTION_ENUM which) const {
  return which >= 0 && which < ZWI_ACTION_COUNT ? m_triggers[which] : 0;
}

// The order matters: the info is copied before main_window is read, and the menus are built before
// the toolbars, which reuse the menu actions. A null info keeps the default settings. When a
// second main window is built, it takes over the registration from the first.
ZWI_FRAME_WND::ZWI_FRAME_WND(ZWI_FRAME_INFO* info, ZWI_FW_STATE_ENUM state, QWidget* parent,
                             Qt::WindowFlags flags)
    : AFCQ_MAIN_WINDOW(parent, flags), m_state(state) {
  if (info != nullptr) m_info = *info;
  if (m_info.main_window) g_main_frame = this;
  setAcceptDrops(true);
  build_menus();
  build_toolbars();
  m_status_display = new QLabel(this);
  statusBar()->addPermanentWidget(m_status_display);
}

ZWI_FRAME_WND::~ZWI_FRAME_WND() {
  // Only the registered frame clears the pointer; destroying a secondary frame, or one already
  // replaced, leaves the main frame in place.
  if (g_main_frame == this) g_main_frame = nullptr;
}

void ZWI_FRAME_WND::build_menus() {
  // All menus must exist before the actions, since each action is added to its menu's slot.
  for (const MenuDef& m : kMenus) m_menus.m_menus[m.menu] = menuBar()->addMenu(tr(m.title));
  for (const ActionDef& a : kActions) {
    QAction* action = m_menus.m_menus[a.menu]->addAction(tr(a.text));
    if (a.key != QKeySequence::UnknownKey) action->setShortcuts(a.key);
    m_menus.m_actions[a.action] = action;
    const ZWI_ACTION_ENUM id = a.action;
    // Counts each trigger, from the menu, the shortcut or a toolbar button, since all three share
    // one QAction. A disabled action emits nothing and is not counted.
    connect(action, &QAction::triggered, this, [this, id] { ++m_menus.m_triggers[id]; });
  }
  // The File toolbar shows the same action, so its Save button starts disabled too.
  m_menus.m_actions[ZWI_ACTION_FILE_SAVE]->setEnabled(false);
}

void ZWI_FRAME_WND::build_toolbars() {
  QToolBar* file = addToolBar(ZWI_TOOLBAR_FILE);
  // Qt's saveState and restoreState identify toolbars by object name.
  file->setObjectName(ZWI_TOOLBAR_FILE);
  file->addAction(m_menus.m_actions[ZWI_ACTION_FILE_NEW]);
  file->addAction(m_menus.m_actions[ZWI_ACTION_FILE_OPEN]);
  file->addAction(m_menus.m_actions[ZWI_ACTION_FILE_SAVE]);
  m_toolbars.insert(ZWI_TOOLBAR_FILE, file);
  QToolBar* standard = addToolBar(ZWI_TOOLBAR_STANDARD);
  standard->setObjectName(ZWI_TOOLBAR_STANDARD);
  for (ZWI_ACTION_ENUM a : {ZWI_ACTION_EDIT_UNDO, ZWI_ACTION_EDIT_REDO, ZWI_ACTION_EDIT_CUT, ZWI_ACTION_EDIT_COPY,
                            ZWI_ACTION_EDIT_PASTE})
    standard->addAction(m_menus.m_actions[a]);
  m_toolbars.insert(ZWI_TOOLBAR_STANDARD, standard);
}

bool ZWI_FRAME_WND::eventFilter(QObject* watched, QEvent* event) {
  return AFCQ_MAIN_WINDOW::eventFilter(watched, event);
}
QStringList ZWI_FRAME_WND::get_selected_elements() const { return QStringList(); }
// Detaching and attaching only record the state; the window itself is not moved or reparented
// here.
void ZWI_FRAME_WND::detach_window() { m_state = ZWI_FW_STATE_DETACHED; }
void ZWI_FRAME_WND::attach_window() { m_state = ZWI_FW_STATE_ATTACHED; }
void ZWI_FRAME_WND::get_file_filters(QStringList*) const {}
void ZWI_FRAME_WND::enable_xandel_hierarchy_menu_actions(bool) {}
void ZWI_FRAME_WND::activate_invisible_window() {
  show();
  activateWindow();
}
void ZWI_FRAME_WND::change_event(QEvent*) {}
QString ZWI_FRAME_WND::get_reg_key_text() const { return m_info.name; }
bool ZWI_FRAME_WND::new_file() { return false; }
bool ZWI_FRAME_WND::open_file_dialog() { return false; }
bool ZWI_FRAME_WND::open_file(const QString&) { return false; }
bool ZWI_FRAME_WND::open_file_do_modal(const QString&) { return false; }
bool ZWI_FRAME_WND::save_file() {
  setWindowModified(false);
  return true;
}
// An unmodified window returns true without calling save_file.
bool ZWI_FRAME_WND::save_modified() { return !isWindowModified() || save_file(); }
bool ZWI_FRAME_WND::project_is_open() const {
  const ZWI_APP* app = zwi_get_app();
  return app != nullptr && app->get_current_project() != nullptr;
}
bool ZWI_FRAME_WND::can_start_flow() const { return project_is_open(); }
bool ZWI_FRAME_WND::should_open_report_window_when_flow_starts() const { return false; }
QPrinter* ZWI_FRAME_WND::get_printer() { return nullptr; }
void ZWI_FRAME_WND::set_zoom_scroll_area(QScrollArea*) {}
bool ZWI_FRAME_WND::initially_shown() const { return true; }
// The notification handlers from here on ignore the message and return the flag they were given,
// which leaves the result unchanged.
bool ZWI_FRAME_WND::ntfq_msg_post_notify_project_open(NTFQ_MSG*, bool flag) { return flag; }
bool ZWI_FRAME_WND::ntfq_msg_post_notify_project_close(NTFQ_MSG*, bool flag) { return flag; }
bool ZWI_FRAME_WND::ntfq_msg_notify_flow_start(NTFQ_MSG*, bool flag) { return flag; }
bool ZWI_FRAME_WND::ntfq_msg_post_notify_flow_start(NTFQ_MSG*, bool flag) { return flag; }
bool ZWI_FRAME_WND::ntfq_msg_post_notify_flow_finish(NTFQ_MSG*, bool flag) { return flag; }
bool ZWI_FRAME_WND::ntfq_msg_post_notify_assignment_change(NTFQ_MSG*, bool flag) { return flag; }
QStringList ZWI_FRAME_WND::get_predefined_toolbar_buttons() const { return QStringList(); }
QToolButton* ZWI_FRAME_WND::create_toolbar_button(const QString&, QWidget*) { return nullptr; }

QMap<QString, QStringList> ZWI_FRAME_WND::get_toolbar_categories() const {
  QMap<QString, QStringList> categories;
  categories.insert(ZWI_CATEGORY_ATTACHED_DETACHED, get_toolbar_category(ZWI_CATEGORY_ATTACHED_DETACHED));
  // Only the main frame lists the Main category; other frames offer the attached/detached one
  // alone.
  if (is_main_window()) categories.insert(ZWI_CATEGORY_MAIN, get_toolbar_category(ZWI_CATEGORY_MAIN));
  return categories;
}

void ZWI_FRAME_WND::set_window_title(const QString& title) { setWindowTitle(title); }
bool ZWI_FRAME_WND::save_as() { return save_file(); }

// Compares with the registered pointer, not with the info's main_window, so the answer changes
// when another window is registered.
bool ZWI_FRAME_WND::is_main_window() const { return g_main_frame == this; }
bool ZWI_FRAME_WND::is_xandel_window() const { return m_info.is_xandel_window; }
// Reads the main frame's flag, not this frame's own, so every frame gives the same answer; false
// when there is no main frame.
bool ZWI_FRAME_WND::main_wnd_has_mdi_area() const { return g_main_frame != nullptr && g_main_frame->m_has_mdi_area; }
ZWI_FRAME_WND* ZWI_FRAME_WND::get_main_window() const { return g_main_frame; }
void ZWI_FRAME_WND::set_active_msg_tab(int tab) { m_msg_tab = tab; }
void ZWI_FRAME_WND::set_has_mdi_area(bool has) { m_has_mdi_area = has; }

QToolBar* ZWI_FRAME_WND::get_toolbar(const QString& name) const { return m_toolbars.value(name, nullptr); }

QStringList ZWI_FRAME_WND::get_toolbar_category(const QString& category) const {
  if (category == ZWI_CATEGORY_ATTACHED_DETACHED || category == ZWI_CATEGORY_MAIN)
    return QStringList{ZWI_TOOLBAR_FILE, ZWI_TOOLBAR_STANDARD};
  return QStringList();
}

void ZWI_FRAME_WND::status_display_set_visible(bool visible) { statusBar()->setVisible(visible); }
// isVisible() would be false for as long as the frame itself is not shown; isHidden() reflects
// only the status bar's own setting.
bool ZWI_FRAME_WND::status_display_is_visible() const { return !statusBar()->isHidden(); }

// Ignoring the event keeps the window open, so a failed save stops the close.
void ZWI_FRAME_WND::closeEvent(QCloseEvent* event) {
  if (save_modified())
    event->accept();
  else
    event->ignore();
}

void ZWI_FRAME_WND::dragEnterEvent(QDragEnterEvent* event) {
  // Qt delivers the drop only if the drag was accepted here, so drags without URLs never reach
  // dropEvent.
  if (event->mimeData() != nullptr && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void ZWI_FRAME_WND::dropEvent(QDropEvent* event) {
  if (event->mimeData() == nullptr) return;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) open_file(url.toLocalFile());
}

void ZWI_FRAME_WND::showEvent(QShowEvent* event) { AFCQ_MAIN_WINDOW::showEvent(event); }

ZWI_FRAME_WND* zwi_get_main_frame_wnd() { return g_main_frame; }
void zwi_set_main_frame_wnd(ZWI_FRAME_WND* window) { g_main_frame = window; }

// A null script or a missing application returns early and leaves an already armed script as it
// is. Otherwise the new script replaces the old one, whose pending timer stops at the changed
// generation.
void zwi_prepare_for_modal_dlg_if_in_test(const char* script, int delay_ms) {
  if (script == nullptr || qApp == nullptr) return;
  ModalScript& m = modal_script();
  m.script = script;
  m.armed = true;
  const unsigned generation = ++m.generation;
  if (g_test_delay_ms >= 0) delay_ms = g_test_delay_ms;
  // Even a delay of 0 goes through the event loop, so the caller can go on to open its dialog
  // first. Negative delays count as 0.
  QTimer::singleShot(delay_ms > 0 ? delay_ms : 0, qApp, [generation] { poll_for_modal(generation, 0); });
}

bool zwi_modal_script_is_armed() { return modal_script().armed; }
// The text stays after the script has run or been cancelled; only the armed flag tells whether it
// is still pending.
const std::string& zwi_armed_modal_script() { return modal_script().script; }
void zwi_cancel_modal_script() {
  modal_script().armed = false;
  ++modal_script().generation;
}
void zwi_set_modal_script_delay_for_test(int delay_ms) { g_test_delay_ms = delay_ms; }
