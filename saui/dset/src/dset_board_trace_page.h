// The Board Trace Model page of the options sheet: the parameters of the
// default board trace model of every I/O standard of the chosen device.
#pragma once

#include <string>
#include <vector>

#include "afcq_tree_sheet.h"
#include "assign_db.h"
#include "devdb_dev.h"
#include "dset_options.h"

class QComboBox;
class QLabel;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableView;

class DSET_BOARD_TRACE_PAGE : public AFCQ_TREE_PAGE {
  Q_OBJECT

 public:
  explicit DSET_BOARD_TRACE_PAGE(AFCQ_TREE_SHEET* sheet);
  bool store_settings() override;

 public slots:
  void on_reset();
  void on_changed(QStandardItem* item);
  void on_change_io_standards(int index);
  void on_activated_table_value(const QModelIndex& index);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build_form();
  void init_page();
  // False when there is no device to read (the page does not apply).
  bool load_io_standards();
  std::string get_param_default_text(DEV_IO_STANDARD_ENUM io, const DEV_PAD_INFO* pad_info, int model_enum,
                                     const std::string& loaded_value) const;
  std::string get_timing_default_text(int model_enum, const std::string& loaded_value) const;
  static std::string append_edge_suffix(const std::string& name, int model_enum);
  void find_stored_param(DEV_IO_STANDARD_ENUM io, int model_enum, DSET_BOARD_PARAM* param) const;
  void fill_io_standard_combo();
  void fill_table(bool reset);
  void show_not_applicable(const char* text);
  void append_note_row(const QString& text);
  void show_description(ACF_VARIABLE_TYPE_ENUM variable);
  void show_page_description();
  void collect_table_edits();
  void set_param_value(int model_enum, const std::string& text);
  bool check_selected_io_standard();
  bool check_param_value(int model_enum, const std::string& name, const std::string& value);
  void store_records();
  DSET_BOARD_INFO* selected_record();

  QLabel *m_io_label, *m_table_label, *m_desc_label;
  QComboBox* m_io_cbox;
  QTableView* m_table_view;
  QPlainTextEdit* m_desc_edit;
  QPushButton* m_reset;

  DSET_DEVICE_PIN_OPTIONS* m_device_pin_options = nullptr;
  DEV_FAMILY_ENUM m_family = 0;
  bool m_built = false;
  bool m_shown = false;
  // Loaded (not one of the not-applicable states): only then does the page
  // store, so that a page with no records leaves the record's list alone.
  bool m_applicable = false;
  std::vector<DSET_BOARD_INFO> m_io_standards;
  std::vector<std::string> m_io_standard_names;
  std::string m_selected_io_standard;
  QStandardItemModel* m_table_model;
};

// The device whose pad data the I/O-standard pages read: for the automatic
// device the family's typical device (or the current generic one), else a
// device of the record's part; null when there is none (a family without a
// typical device, an empty or unknown part), and the page does not apply.
// `source` names the caller in internal errors.
DEV_DEVICE* resolve_page_device(const std::string& part_name, DEV_FAMILY_ENUM family, const char* source);

// The table look the I/O-standard pages share: single whole-row selection,
// the header labels, a stretching last column and a fixed hidden row header.
void dset_setup_io_table(QTableView* view, QStandardItemModel* model, const char* name_label,
                         const char* value_label);
