// The Partial Reconfiguration page of the options sheet: the partial
// reconfiguration pin and its open-drain output.
#pragma once

#include "afcq_tree_sheet.h"
#include "assign_db.h"
#include "devdb_dev.h"
#include "dset_options.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class DSET_PR_PAGE : public AFCQ_TREE_PAGE {
  Q_OBJECT

 public:
  explicit DSET_PR_PAGE(AFCQ_TREE_SHEET* sheet);
  // Returns true also when there is nothing to store.
  bool store_settings() override;

 public slots:
  void on_pr_pin();
  void on_pr_open_drain();
  void on_reset();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build_form();
  void show_description(ACF_VARIABLE_TYPE_ENUM variable);

  QCheckBox* m_pr_pin;
  QCheckBox* m_pr_open_drain;
  QPlainTextEdit* m_desc_edit;
  QPushButton* m_reset;

  // The sheet's record, which store_settings writes to; the page does not free it.
  DSET_DEVICE_PIN_OPTIONS* m_device_pin_options;
  DEV_FAMILY_ENUM m_family;
  bool m_built = false;
  // Set by showEvent and not cleared again; until then store_settings leaves the record as it is.
  bool m_shown = false;
};
