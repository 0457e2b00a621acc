// The "Configuration Device Options" dialog: the Options and Files tabs
// over one DSET_CDO_SETTINGS block, written back only on OK.
#pragma once

#include "dset_cdo_settings.h"
#include "gui_forms.h"

class DSET_CDO_FILES;
class DSET_CDO_OPTIONS;
class QPushButton;
class QTabWidget;

// Module tag of the dialog's internal errors.
extern const char* const DSET_CDO_MODULE;

// Device numbers of the configuration devices that the dialog tells apart.
bool dset_cdo_is_low_voltage_device(std::uint32_t device);  // 206, 207
bool dset_cdo_is_jtag_device(std::uint32_t device);         // 208, 516, 517, 518
bool dset_cdo_is_enhanced_device(std::uint32_t device);     // 516, 517, 518
// The device's user name.
QString dset_cdo_device_name(std::uint32_t device);

class DSET_CDO_DLG : public AFCQ_DIALOG {
  Q_OBJECT

 public:
  DSET_CDO_DLG(QWidget* parent, DSET_CDO_SETTINGS* settings);
  ~DSET_CDO_DLG() override;

  bool is_changed() const { return m_changed; }

 public slots:
  void accept() override;

 private:
  QPushButton* m_ok_button = nullptr;
  QPushButton* m_cancel_button = nullptr;
  QPushButton* m_help_button = nullptr;
  QTabWidget* m_tab_widget = nullptr;
  DSET_CDO_FILES* m_files = nullptr;
  DSET_CDO_OPTIONS* m_options = nullptr;
  bool m_changed = false;
};
