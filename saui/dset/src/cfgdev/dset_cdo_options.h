// The "Options" tab of the configuration-device dialog: JTAG user code,
// three device switches and the clock settings of the block.
#pragma once

#include <QWidget>

#include "dset_cdo_settings.h"

class AFCQ_HEX_EDIT;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

class DSET_CDO_OPTIONS : public QWidget {
  Q_OBJECT

 public:
  DSET_CDO_OPTIONS(QWidget* parent, DSET_CDO_SETTINGS* settings);
  ~DSET_CDO_OPTIONS() override;

  // Writes the controls into the block (OK of the dialog).
  void commit_settings();
  // Whether OK may write the tab's values: an external clock needs a
  // frequency from 1 to the largest whole number the edit takes; otherwise
  // the user is told which field stopped OK, and the edit takes the focus.
  bool check_settings();

  bool eventFilter(QObject* watched, QEvent* event) override;

 public slots:
  void on_low_voltage_change();
  void on_auto_increment_change();
  void on_disable_pull_ups_change();
  void on_compression_change();
  void on_clock_frequency_change();
  void on_clock_source_change();
  void on_clock_source_focus();
  void on_clock_freq_focus();
  void on_clock_divisor_focus();
  void on_button_pressed(int button_type);
  void on_jtag_user_code_kill_focus();

 private:
  void build_form();
  void init_user_code_settings();
  void update_user_code_controls(bool auto_code, bool locked);
  void restore_default_user_code();
  void init_option_check_boxes();
  void init_check_box(QCheckBox* button, bool enabled, bool value);
  void init_clock_settings();
  void update_frequency_controls();
  void show_description(int variable);
  std::string default_user_code() const;

  // The form.
  QLabel* m_device_name = nullptr;
  QRadioButton* m_auto_button = nullptr;
  QRadioButton* m_jtag_button = nullptr;
  AFCQ_HEX_EDIT* m_jtag_edit = nullptr;
  QCheckBox* m_increment_check = nullptr;
  QCheckBox* m_pullup_check = nullptr;
  QCheckBox* m_compression_check = nullptr;
  QCheckBox* m_low_voltage_check = nullptr;
  QLabel* m_clk_source_label = nullptr;
  QComboBox* m_clk_source_cbox = nullptr;
  QLabel* m_clk_freq_label = nullptr;
  QLineEdit* m_clk_freq_edit = nullptr;
  QComboBox* m_clk_freq_cbox = nullptr;
  QComboBox* m_clk_freq_units_cbox = nullptr;
  QLabel* m_clk_divide_label = nullptr;
  QComboBox* m_clk_divide_cbox = nullptr;
  QPlainTextEdit* m_desc_edit = nullptr;

  DSET_CDO_SETTINGS* m_settings;
  bool m_initialized = false;
  int m_last_description = 0;
  QButtonGroup* m_user_code_buttons;
};
