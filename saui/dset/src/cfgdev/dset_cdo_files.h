// The "Files" tab of the configuration-device dialog: the optional
// programming-file formats of the configuration device.
#pragma once

#include <QWidget>

#include "dset_cdo_settings.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;

class DSET_CDO_FILES : public QWidget {
  Q_OBJECT

 public:
  DSET_CDO_FILES(QWidget* parent, DSET_CDO_SETTINGS* settings);
  ~DSET_CDO_FILES() override;

  // Writes the boxes into the block (OK of the dialog).
  void commit_settings();

 public slots:
  void on_svf_change();
  void on_isc_change();
  void on_jam_change();
  void on_jbc_change();
  void on_jbc_compressed_change();
  void on_hexout_change();

 private:
  void build_form();
  void init_file_check_boxes();
  void show_description(int variable);

  QLabel* m_device_name = nullptr;
  QCheckBox* m_svf_check = nullptr;
  QCheckBox* m_isc_check = nullptr;
  QCheckBox* m_jam_check = nullptr;
  QCheckBox* m_jbc_check = nullptr;
  QCheckBox* m_compressed_check = nullptr;
  QCheckBox* m_hexout_check = nullptr;
  QPlainTextEdit* m_desc_edit = nullptr;

  DSET_CDO_SETTINGS* m_settings;
  bool m_initialized = false;
  int m_last_description = 0;
};
