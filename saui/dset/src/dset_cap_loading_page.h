// The Capacitive Loading page of the options sheet: the capacitive load on
// the pins of every I/O standard of the chosen device.
#pragma once

#include <QStyledItemDelegate>

#include <string>
#include <vector>

#include "afcq_tree_sheet.h"
#include "assign_db.h"
#include "devdb_dev.h"
#include "dset_options.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableView;

// The load editor: a line edit taking whole numbers in the range of the
// load variable.
class DSET_CAP_LOADING_DELEGATE : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit DSET_CAP_LOADING_DELEGATE(QObject* parent) : QStyledItemDelegate(parent) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

class DSET_CAP_LOADING_PAGE : public AFCQ_TREE_PAGE {
  Q_OBJECT

 public:
  explicit DSET_CAP_LOADING_PAGE(AFCQ_TREE_SHEET* sheet);
  bool store_settings() override;

 public slots:
  void on_reset();
  void on_changed(QStandardItem* item);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build_form();
  // False when there is no device to read (the page does not apply).
  bool load_entries();
  static std::string get_default_load_text(DEV_IO_STANDARD_ENUM io, const DEV_PAD_INFO* pad_info);
  void fill_table();
  void show_not_applicable(const std::string& text);
  void show_description(ACF_VARIABLE_TYPE_ENUM variable);
  void store_entries();

  QLabel *m_io_standard_text, *m_desc_label;
  QTableView* m_table_view;
  QPlainTextEdit* m_desc_edit;
  QPushButton* m_reset;

  DSET_DEVICE_PIN_OPTIONS* m_device_pin_options = nullptr;
  DEV_FAMILY_ENUM m_family = 0;
  bool m_built = false;
  bool m_shown = false;
  // Loaded (not one of the not-applicable states): only then does the page
  // store, so that its note row never replaces the record's loads.
  bool m_applicable = false;
  std::vector<DSET_LOAD_STRUCT> m_entries;
  QStandardItemModel* m_table_model;
};
