// The I/O Timing page of the options sheet: the default I/O timing endpoint
// and the default measurement voltages at the near and far ends.
#pragma once

#include <string>

#include "afcq_tree_sheet.h"
#include "assign_db.h"
#include "devdb_dev.h"
#include "dset_options.h"

class QComboBox;
class QDoubleValidator;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class DSET_IO_TIMING_PAGE : public AFCQ_TREE_PAGE {
  Q_OBJECT

 public:
  explicit DSET_IO_TIMING_PAGE(AFCQ_TREE_SHEET* sheet);
  bool store_settings() override;

 public slots:
  void on_reset();
  void on_endpoint_selchange();
  void on_near_rise_selchange();
  void on_near_fall_selchange();
  void on_far_rise_selchange();
  void on_far_fall_selchange();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build_form();
  void fill_controls();
  void show_description(ACF_VARIABLE_TYPE_ENUM variable);
  void keep_typed_value(QComboBox* box);
  void take_vmeas(QComboBox* box, std::string* value);
  void reset_vmeas(QComboBox* box, const char* text);

  QLabel* m_output_io_timing_endpoint_label;
  QComboBox* m_output_io_timing_endpoint;
  QLabel *m_near_end_vmeas_rise_label, *m_near_end_vmeas_fall_label, *m_far_end_vmeas_rise_label,
      *m_far_end_vmeas_fall_label;
  QComboBox *m_near_end_vmeas_rise, *m_near_end_vmeas_fall, *m_far_end_vmeas_rise, *m_far_end_vmeas_fall;
  QPlainTextEdit* m_desc_edit;
  QPushButton* m_reset;
  QDoubleValidator* m_vmeas_validator;

  DSET_DEVICE_PIN_OPTIONS* m_device_pin_options;
  DEV_FAMILY_ENUM m_family;
  ACF_ENUM_VALUE_ENUM m_endpoint = 428;
  std::string m_near_end_vmeas_rise_value, m_near_end_vmeas_fall_value, m_far_end_vmeas_rise_value,
      m_far_end_vmeas_fall_value;
};
