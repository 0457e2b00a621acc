// The "Configuration Device Options" dialog: the Options and Files tabs
// over one DSET_CDO_SETTINGS block, written back only on OK.
#pragma once

#include "dset_cdo_settings.h"
#include "gui_forms.h"

class DSET_CDO_FILES;
class DSET_CDO_OPTIONS;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

// Module tag of the dialog's internal errors.
extern const char* const DSET_CDO_MODULE;

// Device numbers of the configuration devices that the dialog tells apart.
bool dset_cdo_is_low_voltage_device(std::uint32_t device);  // 206, 207
bool dset_cdo_is_jtag_device(std::uint32_t device);         // 208, 516, 517, 518
bool dset_cdo_is_enhanced_device(std::uint32_t device);     // 516, 517, 518
// The device's user name.
QString dset_cdo_device_name(std::uint32_t device);

// Parts both tabs share.  The heading: the introduction text ("label"), a
// sunken line ("line") and the row "Configuration device:" ("label_2")
// with the device name label ("m_device_name"), which is returned.
QLabel* dset_cdo_add_heading(QWidget* tab, QVBoxLayout* layout, const char* text);
// The description box ("m_desc_edit", read-only, at most 89 pixels high)
// under its label "Description:" named `label_name`, below a spacer.
QPlainTextEdit* dset_cdo_add_description(QWidget* tab, QVBoxLayout* layout, const char* label_name);
// Shows the description of `variable` unless it is the one shown
// (`*last`); an empty description leaves the box as it is.
void dset_cdo_show_description(QPlainTextEdit* box, int* last, int variable);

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
