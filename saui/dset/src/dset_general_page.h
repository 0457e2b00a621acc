// The General page of the options sheet: on/off device options, the JTAG
// user code with its automatic mode, the programming clamp state, the delay
// of the entry to user mode and the initialization clock source.
#pragma once

#include <QStandardItemModel>
#include <QValidator>

#include <string>

#include "afcq_tree_sheet.h"
#include "assign_db.h"
#include "devdb_dev.h"
#include "dset_options.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

// Accepts an empty text or hexadecimal digits worth at most 32 bits; every
// other text is refused outright.
class DSET_JTAG_VALIDATOR : public QValidator {
  Q_OBJECT

 public:
  explicit DSET_JTAG_VALIDATOR(QObject* parent) : QValidator(parent) {}
  State validate(QString& input, int& pos) const override;
};

class DSET_GENERAL_PAGE : public AFCQ_TREE_PAGE {
  Q_OBJECT

 public:
  explicit DSET_GENERAL_PAGE(AFCQ_TREE_SHEET* sheet);
  bool store_settings() override;

 public slots:
  void on_reset();
  void on_list_change(const QModelIndex& index);
  void on_delay_entry_change();
  void on_isp_clamp_change();
  void on_auto_usercode_change();
  void on_jtag_user_code_change();
  void on_init_clk_change();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build_form();
  void fill_option_list();
  void load_option_checks();
  void fill_enum_combo(QComboBox* box, QLabel* label, ACF_VARIABLE_TYPE_ENUM variable, const std::string& current,
                       bool ui_strings, bool* supported);
  bool is_default_on(ACF_VARIABLE_TYPE_ENUM variable) const;
  ACF_VARIABLE_TYPE_ENUM user_code_variable() const;  // 0: none
  ACF_VARIABLE_TYPE_ENUM auto_usercode_variable() const;
  std::string* user_code_field() const;                // null: none
  void show_description(ACF_VARIABLE_TYPE_ENUM variable);
  void show_selected_row_description();
  void show_auto_usercode();
  bool row_checked(ACF_VARIABLE_TYPE_ENUM variable) const;

  QTableView* m_table_view;
  QCheckBox* m_auto_usercode_check;
  QLabel *m_jtag_user_code_label, *m_isp_clamp_label, *m_delay_entry_label, *m_init_clk_label;
  QLineEdit* m_jtag_user_code_edit;
  QComboBox *m_isp_clamp_cbox, *m_delay_entry_cbox, *m_init_clk_cbox;
  QPlainTextEdit* m_desc_edit;
  QPushButton* m_reset;

  DSET_DEVICE_PIN_OPTIONS* m_device_pin_options;
  DEV_FAMILY_ENUM m_family;
  bool m_built = false;
  bool m_shown = false;
  DEV_FAMILY_ENUM m_base_family;
  bool m_isp_clamp_supported = false;
  bool m_delay_entry_supported = false;
  bool m_init_clk_supported = false;
  QStandardItemModel m_option_model;
};
