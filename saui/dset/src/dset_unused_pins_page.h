// The Unused Pins page of the options sheet: how all unused pins of the
// device are reserved, in the family's reserve variable.
#pragma once

#include "afcq_tree_sheet.h"
#include "assign_db.h"
#include "devdb_dev.h"
#include "dset_options.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class DSET_UNUSED_PINS_PAGE : public AFCQ_TREE_PAGE {
  Q_OBJECT

 public:
  explicit DSET_UNUSED_PINS_PAGE(AFCQ_TREE_SHEET* sheet);
  bool store_settings() override;

 public slots:
  void on_reset();
  void on_unused();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build_form();
  void fill_reserve_list();
  void select_reserve_value();
  bool restrict_reserve_value(DEV_FAMILY_ENUM family);
  // The record field of the reserve variable; null for any other variable.
  ACF_ENUM_VALUE_ENUM* reserve_field() const;

  QLabel* m_unused_label;
  QComboBox* m_unused_cbox;
  QPlainTextEdit* m_desc_edit;
  QPushButton* m_reset;

  DSET_DEVICE_PIN_OPTIONS* m_device_pin_options = nullptr;
  ACF_ENUM_VALUE_ENUM m_reserve_enum = 0;
  ACF_VARIABLE_TYPE_ENUM m_reserve_type = 0;
  DEV_FAMILY_ENUM m_family;
  bool m_family_trait_93 = false;
  bool m_built = false;
  bool m_shown = false;
  // The family has no reserve variable or no value for it: the page shows
  // that it does not apply and stores nothing.
  bool m_not_applicable = false;
};
