// gui_forms: the tree sheet (a modal dialog with a tree of pages, each page
// made by a factory found by library and function name), its pages, the
// busy box and the export dialog.
#pragma once

#include <QFrame>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include "gui_forms.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
class AFCQ_TREE_SHEET;

// One page of a tree sheet.  The page builds its controls on the body
// widget; the sheet calls store_settings on every page when it is accepted
// or applied.
class AFCQ_TREE_PAGE : public QFrame {
  Q_OBJECT

 public:
  AFCQ_TREE_PAGE(int id, AFCQ_TREE_SHEET* parent, Qt::WindowFlags flags = Qt::WindowFlags());
  ~AFCQ_TREE_PAGE() override;

  int get_page_id() const { return m_id; }
  // The widget the page builds its controls on; its window title names the
  // page in the tree.
  QWidget* get_ui_page_widget() const { return m_body; }

  virtual bool is_changed() const;
  virtual void acf_changed();
  // Copies the controls into the page's data; false when a value cannot be
  // stored.
  virtual bool store_settings() = 0;
  virtual void reject();
  virtual void apply();
  // Whether the sheet may leave the page (true).
  virtual bool pre_away_from_current_page();
  virtual void changed();

 protected:
  bool m_changed = false;  // the framework's changed marker

 private:
  int m_id;
  QWidget* m_body;
};

// A page factory, exported by name from a page library.
typedef AFCQ_TREE_PAGE* (*AFCQ_PAGE_FACTORY)(AFCQ_TREE_SHEET* sheet);

// One entry of the page tree; deletes its children.
class AFCQ_PAGE_INFO {
 public:
  explicit AFCQ_PAGE_INFO(int id, QList<AFCQ_PAGE_INFO*> children = QList<AFCQ_PAGE_INFO*>())
      : m_id(id), m_children(std::move(children)) {}
  virtual ~AFCQ_PAGE_INFO() { qDeleteAll(m_children); }
  AFCQ_PAGE_INFO(const AFCQ_PAGE_INFO&) = delete;
  AFCQ_PAGE_INFO& operator=(const AFCQ_PAGE_INFO&) = delete;
  int get_id() const { return m_id; }
  const QList<AFCQ_PAGE_INFO*>& get_children() const { return m_children; }

 private:
  int m_id;
  QList<AFCQ_PAGE_INFO*> m_children;
};

class AFCQ_TREE_SHEET : public AFCQ_DIALOG {
  Q_OBJECT

 public:
  AFCQ_TREE_SHEET(const QString& title, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags(),
                  bool show_device_button = false);
  ~AFCQ_TREE_SHEET() override;

  // Creates the pages of the list (and of their children) through the page
  // table and shows one tree entry per page under `parent` (null: top
  // level).  False when a page could not be made (reported on standard
  // error; that page is left out).
  bool add_pages(QList<AFCQ_PAGE_INFO*>* pages, QStandardItem* parent = nullptr);
  AFCQ_TREE_PAGE* get_page(int id) const;
  int get_current_page_id() const;  // -1 when none
  QTreeView* get_tree_view() const { return m_tree; }

 public slots:
  void reject() override;
  virtual void acf_changed();
  virtual void show_advanced_dlg();
  virtual void set_current_page(int id);
  virtual void tree_clicked(const QModelIndex& index);
  // Stores every page's settings; false when a page could not store.
  virtual bool apply();
  virtual void enable_apply_button(bool enable);
  virtual void on_device_button();
  void accept() override;

 protected:
  // Page id -> (library name, factory function name); filled by the sheet
  // before add_pages.
  QMap<int, QPair<QString, QString>> m_page_table;

 private:
  AFCQ_TREE_PAGE* create_page(int id);

  QTreeView* m_tree;
  QStandardItemModel* m_model;
  QStackedWidget* m_stack;
  QPushButton* m_apply_button;
  QPushButton* m_device_button;
  QMap<int, AFCQ_TREE_PAGE*> m_pages;
  QMap<int, QStandardItem*> m_items;
  QList<void*> m_libraries;  // THR_DRL handles, unloaded after the pages are gone
};

// A box asking the user to wait, shown while the object lives.
class AFCQ_BUSY_DLG {
 public:
  AFCQ_BUSY_DLG(const char* text, const char* title = nullptr, QWidget* parent = nullptr);
  ~AFCQ_BUSY_DLG();
  AFCQ_BUSY_DLG(const AFCQ_BUSY_DLG&) = delete;
  AFCQ_BUSY_DLG& operator=(const AFCQ_BUSY_DLG&) = delete;
  QDialog* get_dialog() const { return m_dialog; }

 private:
  QDialog* m_dialog;
};

// A save dialog for exported tables.
class AFCQ_EXPORT_DLG {
 public:
  explicit AFCQ_EXPORT_DLG(QWidget* parent = nullptr);
  ~AFCQ_EXPORT_DLG();
  AFCQ_EXPORT_DLG(const AFCQ_EXPORT_DLG&) = delete;
  AFCQ_EXPORT_DLG& operator=(const AFCQ_EXPORT_DLG&) = delete;

  // Offers a file type (core_fileio file-type number) in the type list.
  void add_file_type(int file_type);
  // True when the user chose a file: its path and the chosen type.  A
  // non-empty `path` on entry is the proposed file name.
  bool exec(QString* path, int* file_type);
  AFCQ_FILE_DLG* get_file_dialog() const { return m_dialog; }

 private:
  AFCQ_FILE_DLG* m_dialog;
  QList<int> m_types;
  QStringList m_filters;
};
