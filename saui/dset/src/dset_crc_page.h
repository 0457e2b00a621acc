// The Error Detection CRC page of the options sheet: the running check of
// the configuration memory, its error pin, internal scrubbing and the
// divided check frequency.
#pragma once

#include "afcq_tree_sheet.h"
#include "assign_db.h"
#include "devdb_dev.h"
#include "dset_options.h"

// The header holds only pointers to these Qt classes, so forward declarations are enough; a source
// file that uses their members has to include their headers.
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class DSET_CRC_PAGE : public AFCQ_TREE_PAGE {
  Q_OBJECT

 public:
  explicit DSET_CRC_PAGE(AFCQ_TREE_SHEET* sheet);
  bool store_settings() override;

 public slots:
  void on_reset();
  void on_enable();
  void on_drain();
  void on_divide_down();
  void on_internal_scrubbing();

 protected:
  void showEvent(QShowEvent* event) override;
  // Qt calls this only for objects on which the page was installed as event filter. Returning true
  // stops the event there, false passes it on to the watched object.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build_form();
  void fill_divide_list();
  void select_divide(int value);
  ACF_VARIABLE_TYPE_ENUM enable_variable() const;
  void show_check_description(ACF_VARIABLE_TYPE_ENUM variable);
  void show_description(ACF_VARIABLE_TYPE_ENUM variable);
  void set_from_default(QCheckBox* box, ACF_VARIABLE_TYPE_ENUM variable);

  // Neither these pointers nor m_device_pin_options and m_family have an initialiser, so
  // construction must assign them before anything reads them.
  QCheckBox *m_enable_check, *m_drain_check, *m_internal_scrubbing_check;
  QLabel* m_divide_label;
  QComboBox* m_divide_cbox;
  QPlainTextEdit* m_desc_edit;
  QPushButton* m_reset;

  DSET_DEVICE_PIN_OPTIONS* m_device_pin_options;
  DEV_FAMILY_ENUM m_family;
  bool m_built = false;
  bool m_shown = false;
  bool m_not_applicable = false;
  bool m_crc_supported = false;
};
