// gui_forms: the suite's dialog and widget library over Qt widgets: the
// application object, main-window and dialog bases, the tree view and
// model, the hexadecimal edit, the file dialog, the wait cursor, file
// filters and icons.
#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QIcon>
#include <QLineEdit>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QString>
#include <QTreeView>

// The application object of a suite program.  Constructing one makes it the
// process's application object until it is destroyed.
class AFCQ_APP {
 public:
  AFCQ_APP();
  virtual ~AFCQ_APP();
  AFCQ_APP(const AFCQ_APP&) = delete;
  AFCQ_APP& operator=(const AFCQ_APP&) = delete;
};

// The application object or null.
AFCQ_APP* afcq_get_app();

class AFCQ_MAIN_WINDOW : public QMainWindow {
  Q_OBJECT

 public:
  explicit AFCQ_MAIN_WINDOW(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~AFCQ_MAIN_WINDOW() override;

  // Brings the enabled state of the window's actions up to date.
  virtual void update_actions();
};

class AFCQ_DIALOG : public QDialog {
  Q_OBJECT

 public:
  explicit AFCQ_DIALOG(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~AFCQ_DIALOG() override;

  // Help topic of the dialog ("" when it has none).
  virtual QString get_help_topic_string() const;

 public slots:
  // Shows the help topic (the window title when there is none) through the
  // help viewer library; the child push button "m_help_button" is connected
  // to it when the dialog is shown.
  void show_help();

 protected:
  void showEvent(QShowEvent* event) override;
  void childEvent(QChildEvent* event) override;
};

class AFCQ_TREE_VIEW : public QTreeView {
  Q_OBJECT

 public:
  explicit AFCQ_TREE_VIEW(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~AFCQ_TREE_VIEW() override;
};

// A standard item model that can also be walked as one list: every row of
// the tree in depth-first order (a row before its children), the first
// top-level row at position 0.
class AFCQ_TREE_MODEL : public QStandardItemModel {
  Q_OBJECT

 public:
  explicit AFCQ_TREE_MODEL(QObject* parent = nullptr);
  ~AFCQ_TREE_MODEL() override;

  // Position of the row of `index` (any column); -1 for an invalid index.
  int get_position(const QModelIndex& index) const;
  // Column-0 index of the row at `position`; invalid when out of range.
  QModelIndex get_index(int position) const;
  // Number of rows below `item` at every depth; the whole tree for null.
  int get_total_count(QStandardItem* item) const;
};

// A line edit that takes up to `digits` hexadecimal digits (an optional
// "0x" in front).
class AFCQ_HEX_EDIT : public QLineEdit {
  Q_OBJECT

 public:
  explicit AFCQ_HEX_EDIT(int digits, QWidget* parent = nullptr);
  ~AFCQ_HEX_EDIT() override;

  QString get_hex_string() const;
  // The value; 0 for an empty or unreadable text.
  unsigned get_hex_uint() const;
};

// The suite's file dialog (never the platform's native one, so that tests
// can drive it).
class AFCQ_FILE_DLG : public QFileDialog {
  Q_OBJECT

 public:
  explicit AFCQ_FILE_DLG(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~AFCQ_FILE_DLG() override;
};

// Scoped wait cursor.  `end` takes the cursor away around a modal dialog or
// message box and `begin` brings it back; the scope's end removes what is
// left of it.
class AFCQ_WAIT_CURSOR {
 public:
  explicit AFCQ_WAIT_CURSOR(bool show_now = true);
  ~AFCQ_WAIT_CURSOR();
  AFCQ_WAIT_CURSOR(const AFCQ_WAIT_CURSOR&) = delete;
  AFCQ_WAIT_CURSOR& operator=(const AFCQ_WAIT_CURSOR&) = delete;

  static void begin();
  static void end();
  // Whether the wait cursor shows now.
  static bool is_shown();

 private:
  bool m_shown;
};

// A file-dialog filter "Description (*.ext ...)" over the extensions of the
// file types that have any of `file_type_flags` (core_fileio's
// FIO_FILE_TYPE_FLAG bits).  The editor kind names the editor that opens
// such files; it does not change the filter.
QString afcq_create_filter(unsigned file_type_flags, const QString& description, int editor_kind);

// The suite's icons by number; any number gives an icon.
QIcon afcq_get_icon(int icon);

// QObject::connect that reports a connection it cannot make on standard
// error; returns whether it was made.
bool afcq_safe_connect(const QObject* sender, const char* signal, const QObject* receiver, const char* method,
                       Qt::ConnectionType type = Qt::AutoConnection);
