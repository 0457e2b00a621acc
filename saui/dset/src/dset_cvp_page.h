// The CvP Settings page of the options sheet: the configuration-via-
// protocol mode and the CvP_CONFDONE pin.
#pragma once

#include "afcq_tree_sheet.h"
#include "assign_db.h"
#include "devdb_dev.h"
#include "dset_options.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class DSET_CVP_PAGE : public AFCQ_TREE_PAGE {
  Q_OBJECT

 public:
  explicit DSET_CVP_PAGE(AFCQ_TREE_SHEET* sheet);
  // Each return path gives true, including those that write nothing.
  bool store_settings() override;

 public slots:
  void on_cvp_mode();
  void on_conf_done();
  void on_open_drain();
  void on_reset();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build_form();
  // Reads the record, so m_device_pin_options has to be set before the call.
  void fill_mode_combo();
  void show_description(ACF_VARIABLE_TYPE_ENUM variable);

  QLabel* m_cvp_mode_label;
  QComboBox* m_cvp_mode_cbox;
  QCheckBox* m_cvp_confdone;
  QCheckBox* m_open_drain;
  QPlainTextEdit* m_desc_edit;
  QPushButton* m_reset;

  // Fetched from the sheet in the constructor and not deleted by the page; store_settings is the
  // one method that writes to it.
  DSET_DEVICE_PIN_OPTIONS* m_device_pin_options;
  DEV_FAMILY_ENUM m_family;
  // Set at the end of the constructor; store_settings writes nothing until both this and m_shown
  // are true.
  bool m_built = false;
  bool m_shown = false;
};
