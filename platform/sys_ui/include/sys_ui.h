// sys_ui: the suite's frame-window framework: frame windows with the
// framework's menus, toolbars and status display, the main frame window,
// the application and project objects, and the hook through which test
// scripts run inside modal dialogs.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <string>

#include "gui_forms.h"

class QAction;
class QLabel;
class QMenu;
class QPrinter;
class QScrollArea;
class QToolBar;
class QToolButton;

// How a frame window starts: docked in the main window or on its own.
enum ZWI_FW_STATE_ENUM {
  ZWI_FW_STATE_ATTACHED = 0,
  ZWI_FW_STATE_DETACHED = 1,
};

// What the suite's user interface tells a frame window it creates.
struct ZWI_FRAME_INFO {
  QString name;                  // registry name of the window
  bool is_xandel_window = true;  // a window of the suite itself
  bool main_window = false;      // the framework's main window (registered while it lives)
};

// The open project: its directory ("" when the project has none).
class ZWI_PROJECT {
 public:
  explicit ZWI_PROJECT(std::string directory) : m_directory(std::move(directory)) {}
  const std::string& get_directory() const { return m_directory; }

 private:
  std::string m_directory;
};

class ZWI_APP;

// The project side of the user interface: whether a project is open (the
// application has a current project) and the name of its current revision.
class ZWI_PRJ_UI_MGR {
 public:
  explicit ZWI_PRJ_UI_MGR(const ZWI_APP* app) : m_app(app) {}
  bool project_is_open() const;
  const std::string& get_current_revision_name() const { return m_revision; }
  void set_current_revision_name(std::string name) { m_revision = std::move(name); }

 private:
  const ZWI_APP* m_app;
  std::string m_revision;
};

// The application object of a suite program with frame windows.
class ZWI_APP : public AFCQ_APP {
 public:
  ZWI_APP() = default;
  ~ZWI_APP() override;
  // The open project or null; the caller of set keeps the project.
  ZWI_PROJECT* get_current_project() const { return m_project; }
  void set_current_project(ZWI_PROJECT* project) { m_project = project; }
  ZWI_PRJ_UI_MGR* get_prj_ui_mgr() { return &m_prj_ui_mgr; }

 private:
  ZWI_PROJECT* m_project = nullptr;
  ZWI_PRJ_UI_MGR m_prj_ui_mgr{this};
};

// The framework's application object (afcq_get_app as a ZWI_APP), or null.
ZWI_APP* zwi_get_app();

// Menus that the framework gives every frame window, in menu-bar order.
enum ZWI_MENU_ENUM {
  ZWI_MENU_FILE,
  ZWI_MENU_EDIT,
  ZWI_MENU_VIEW,
  ZWI_MENU_PROJECT,
  ZWI_MENU_PROCESSING,
  ZWI_MENU_TOOLS,
  ZWI_MENU_WINDOW,
  ZWI_MENU_HELP,
  ZWI_MENU_COUNT
};

// The framework's numbered actions, grouped by menu.
enum ZWI_ACTION_ENUM {
  ZWI_ACTION_FILE_NEW,
  ZWI_ACTION_FILE_OPEN,
  ZWI_ACTION_FILE_CLOSE,
  ZWI_ACTION_FILE_SAVE,
  ZWI_ACTION_FILE_SAVE_AS,
  ZWI_ACTION_FILE_EXIT,
  ZWI_ACTION_EDIT_UNDO,
  ZWI_ACTION_EDIT_REDO,
  ZWI_ACTION_EDIT_CUT,
  ZWI_ACTION_EDIT_COPY,
  ZWI_ACTION_EDIT_PASTE,
  ZWI_ACTION_EDIT_DELETE,
  ZWI_ACTION_VIEW_UTILITY_WINDOWS,
  ZWI_ACTION_VIEW_FULL_SCREEN,
  ZWI_ACTION_PROJECT_SETTINGS,
  ZWI_ACTION_PROCESSING_START,
  ZWI_ACTION_TOOLS_PROGRAMMER,
  ZWI_ACTION_TOOLS_CONVERT_FILES,
  ZWI_ACTION_TOOLS_LICENSE_SETUP,
  ZWI_ACTION_TOOLS_INSTALL_DEVICES,
  ZWI_ACTION_TOOLS_CUSTOMIZE,
  ZWI_ACTION_TOOLS_TCL_CONSOLE,
  ZWI_ACTION_TOOLS_OPTIONS,
  ZWI_ACTION_WINDOW_DETACH,
  ZWI_ACTION_WINDOW_ATTACH,
  ZWI_ACTION_WINDOW_CLOSE_ALL,
  ZWI_ACTION_HELP_CONTENTS,
  ZWI_ACTION_HELP_ABOUT,
  ZWI_ACTION_COUNT
};

// The menu record of a frame window: its framework menus and their actions.
// Actions trigger nothing of their own; a window connects what it needs.
class ZWI_MENU_RECORD {
 public:
  QMenu* menu(ZWI_MENU_ENUM which) const;
  QAction* action(ZWI_ACTION_ENUM which) const;
  ZWI_MENU_ENUM menu_of(ZWI_ACTION_ENUM which) const;
  // Times an action was triggered since the window was built.
  int trigger_count(ZWI_ACTION_ENUM which) const;

 private:
  friend class ZWI_FRAME_WND;
  QMenu* m_menus[ZWI_MENU_COUNT] = {};
  QAction* m_actions[ZWI_ACTION_COUNT] = {};
  int m_triggers[ZWI_ACTION_COUNT] = {};
};

// A notification of the project, flow and assignment system.
struct NTFQ_MSG {
  int code = 0;
};

// Names of the framework's toolbars and toolbar categories.
extern const char* const ZWI_TOOLBAR_FILE;          // "File"
extern const char* const ZWI_TOOLBAR_STANDARD;      // "Standard"
extern const char* const ZWI_CATEGORY_ATTACHED_DETACHED;  // "Attached/Detached"
extern const char* const ZWI_CATEGORY_MAIN;               // "Main"

class ZWI_FRAME_WND : public AFCQ_MAIN_WINDOW {
  Q_OBJECT

 public:
  ZWI_FRAME_WND(ZWI_FRAME_INFO* info, ZWI_FW_STATE_ENUM state, QWidget* parent = nullptr,
                Qt::WindowFlags flags = Qt::WindowFlags());
  ~ZWI_FRAME_WND() override;

  // Operations a frame window may override, in the framework's order.
  bool eventFilter(QObject* watched, QEvent* event) override;
  virtual QStringList get_selected_elements() const;
  virtual void detach_window();
  virtual void attach_window();
  virtual void get_file_filters(QStringList* filters) const;
  virtual void enable_xandel_hierarchy_menu_actions(bool enable);
  virtual void activate_invisible_window();
  virtual void change_event(QEvent* event);
  virtual QString get_reg_key_text() const;
  virtual bool new_file();
  virtual bool open_file_dialog();
  virtual bool open_file(const QString& path);
  virtual bool open_file_do_modal(const QString& path);
  virtual bool save_file();
  virtual bool save_modified();
  virtual bool project_is_open() const;
  virtual bool can_start_flow() const;
  virtual bool should_open_report_window_when_flow_starts() const;
  virtual QPrinter* get_printer();
  virtual void set_zoom_scroll_area(QScrollArea* area);
  virtual bool initially_shown() const;
  virtual bool ntfq_msg_post_notify_project_open(NTFQ_MSG* msg, bool flag);
  virtual bool ntfq_msg_post_notify_project_close(NTFQ_MSG* msg, bool flag);
  virtual bool ntfq_msg_notify_flow_start(NTFQ_MSG* msg, bool flag);
  virtual bool ntfq_msg_post_notify_flow_start(NTFQ_MSG* msg, bool flag);
  virtual bool ntfq_msg_post_notify_flow_finish(NTFQ_MSG* msg, bool flag);
  virtual bool ntfq_msg_post_notify_assignment_change(NTFQ_MSG* msg, bool flag);
  virtual QStringList get_predefined_toolbar_buttons() const;
  virtual QToolButton* create_toolbar_button(const QString& name, QWidget* parent);
  // Toolbar categories of this window: category name -> toolbar names.
  virtual QMap<QString, QStringList> get_toolbar_categories() const;
  virtual void set_window_title(const QString& title);
  virtual bool save_as();

  bool is_main_window() const;
  bool is_xandel_window() const;
  // True when the framework's main window hosts child windows in an MDI area.
  bool main_wnd_has_mdi_area() const;
  // The framework's main frame window (null when there is none).
  ZWI_FRAME_WND* get_main_window() const;
  // Brings a tab of the main window's message area forward.
  void set_active_msg_tab(int tab);
  int get_active_msg_tab() const { return m_msg_tab; }
  // Makes this window host child windows in an MDI area (main window).
  void set_has_mdi_area(bool has);

  ZWI_FW_STATE_ENUM get_state() const { return m_state; }
  ZWI_MENU_RECORD* get_menu_record() { return &m_menus; }
  // The named toolbar of the window, or null.
  QToolBar* get_toolbar(const QString& name) const;
  // Toolbar names of one category of the framework (empty when unknown).
  QStringList get_toolbar_category(const QString& category) const;
  void status_display_set_visible(bool visible);
  bool status_display_is_visible() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void build_menus();
  void build_toolbars();

  ZWI_FRAME_INFO m_info;
  ZWI_FW_STATE_ENUM m_state;
  ZWI_MENU_RECORD m_menus;
  QMap<QString, QToolBar*> m_toolbars;
  QLabel* m_status_display = nullptr;
  bool m_has_mdi_area = false;
  int m_msg_tab = -1;
};

// The framework's main frame window, or null.  The suite's user interface
// sets it once its main window exists.
ZWI_FRAME_WND* zwi_get_main_frame_wnd();
void zwi_set_main_frame_wnd(ZWI_FRAME_WND* window);

// Test hook: arms `script` to run in the application's Tcl interpreter
// (core_apptcl) inside the next modal dialog.  `delay_ms` after the call the
// hook starts looking for an active modal widget, then looks again every
// 50 ms; the script runs once, as soon as one is active.  When the script
// leaves that dialog open, the hook presses its accepting button (OK, Yes,
// Open, Save; accepts a dialog without one) after a script that succeeded,
// and rejects it after one that failed or when it stays open all the same;
// a dialog that stays open is named on standard error with the reason, a
// file dialog with the text the script left and why it did not take it (a
// folder, a folder that does not exist, a name too long, no such file).  A
// script names its file: a file dialog saving over an existing file
// replaces it without asking, and a message box that a press raises is
// answered (Yes where offered) so that no script waits on a question.
// Without an application or a script nothing is armed.  Arming again
// replaces a script that has not run yet.
void zwi_prepare_for_modal_dlg_if_in_test(const char* script, int delay_ms);
// Whether an armed script is still waiting for its dialog (tests).
bool zwi_modal_script_is_armed();
// The script armed last (tests).
const std::string& zwi_armed_modal_script();
// Drops a script that has not run yet (tests).
void zwi_cancel_modal_script();
// Replaces every arming's delay by `delay_ms` (a negative value restores
// the delays the callers give), so that scripted walks run quickly.
void zwi_set_modal_script_delay_for_test(int delay_ms);
