// The Programming Files page of the options sheet: the optional programming
// file formats to generate.
#pragma once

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

class DSET_PROGRAMMING_FILES_PAGE : public AFCQ_TREE_PAGE {
  Q_OBJECT

 public:
  explicit DSET_PROGRAMMING_FILES_PAGE(AFCQ_TREE_SHEET* sheet);
  bool store_settings() override;

 public slots:
  void on_reset();
  void on_ttf_file();
  void on_rbf_file();
  void on_hex_file();
  void on_svf_file();
  void on_isc_file();
  void on_jam_file();
  void on_jbc_file();
  void on_jbc_compressed_file();
  void on_count_cbox_change();
  void on_address_edit_change();
  void on_set_tabular_text_file(bool check_option);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build_form();
  void load_file_checks();
  void init_hexout_controls();
  void init_base_family_37();
  // True means the page is now fully disabled and showEvent must not enable anything after it.
  bool disable_for_trait_81();
  void show_description(ACF_VARIABLE_TYPE_ENUM variable);
  void mark(ACF_VARIABLE_TYPE_ENUM variable);
  void set_check_from_default(QCheckBox* box, ACF_VARIABLE_TYPE_ENUM variable);

  QCheckBox *m_ttf_check, *m_rbf_check, *m_svf_check, *m_isc_check, *m_jam_check, *m_jbc_check, *m_compressed_check,
      *m_hexout_check;
  QLabel *m_address_label, *m_count_label, *m_desc_label;
  QLineEdit* m_address_edit;
  QComboBox* m_count_cbox;
  QPlainTextEdit* m_desc_edit;
  QPushButton* m_reset;

  // The sheet's record, read by the constructor and written by store_settings alone.
  DSET_DEVICE_PIN_OPTIONS* m_device_pin_options;
  DEV_FAMILY_ENUM m_family;
  // Decides the main split of the page: 37 has its own loading and storing path.
  DEV_FAMILY_ENUM m_base_family;
  // The variable whose text is on display, so that show_description can skip a repeat; 0 stands
  // for none yet.
  ACF_VARIABLE_TYPE_ENUM m_last_description = 0;
  bool m_built = false;
  // Set at the first show; before that, store_settings returns without touching the record.
  bool m_shown = false;
  // Whether variable 1227 includes the family, worked out once by the constructor.
  bool m_svf_supported = false;
  // Kept so that on_reset can reach the configuration page and ask for its scheme.
  AFCQ_TREE_SHEET* m_sheet;
};
