// "Advanced Options": edits the conversion's advanced options in place.
#pragma once

#include <QCheckBox>
#include <QString>

#include <cstdint>

#include "gui_forms.h"
#include "pgmio_ccf.h"

class QComboBox;
class QDialogButtonBox;
class QLineEdit;

// A check box showing an option state: 0 unchecked, 1 checked, 2 partially
// checked.
class CPFQ_ADVANCED_CHECK_BOX : public QCheckBox {
  Q_OBJECT

 public:
  explicit CPFQ_ADVANCED_CHECK_BOX(const QString& text, QWidget* parent = nullptr);
  void show_state(int state);

 protected:
  // The state shown changes only through the options.
  void nextCheckState() override {}

 private:
  Qt::CheckState m_table[3] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
};

class CPFQ_ADVANCED_DLG : public AFCQ_DIALOG {
  Q_OBJECT

 public:
  CPFQ_ADVANCED_DLG(QWidget* parent, PGMIO_CPF_ADVANCED_OPTIONS* options, bool enable_check_boxes);
  ~CPFQ_ADVANCED_DLG() override;
  QString get_help_topic_string() const override;

  bool m_enable_check_boxes;
  CPFQ_ADVANCED_CHECK_BOX* m_kfds_id_box = nullptr;
  CPFQ_ADVANCED_CHECK_BOX* m_condone_box = nullptr;
  QLineEdit* m_plc_edit = nullptr;
  QLineEdit* m_post_chain_edit = nullptr;
  QLineEdit* m_post_device_edit = nullptr;
  QComboBox* m_bitslice_combo = nullptr;
  QDialogButtonBox* m_button_box = nullptr;
  QString m_plc_text;
  QString m_post_chain_text;
  QString m_post_device_text;
  QString m_bitslice_text;
  bool m_dummy_adjustable = false;
  QLineEdit* m_asx1_edit = nullptr;
  QLineEdit* m_asx4_edit = nullptr;
  PGMIO_CPF_ADVANCED_OPTIONS* m_options;
  // The check-box states the dialog opened with: Cancel, Escape and the
  // close button give them back.
  int m_opened_kfds_id_state = 0;
  int m_opened_condone_state = 0;

 public slots:
  virtual void OnOK();
  void on_click_kfds_id_check();
  void on_click_condone_checks();
  void reject() override;

 protected:
  bool event(QEvent* event) override;
};
