// The modal Device dialog: one Device page with OK, Cancel and Help; OK
// applies the page and offers the store's recommendations for what the
// apply changed.
#pragma once

#include <vector>

#include "assign_db.h"
#include "gui_forms.h"

class DSET_DEVICE;
class QVBoxLayout;

class DSET_DEVICE_DLG : public AFCQ_DIALOG {
  Q_OBJECT

 public:
  DSET_DEVICE_DLG(QWidget* parent, int option_page_request);
  ~DSET_DEVICE_DLG() override;

  DSET_DEVICE* page() const { return m_device; }
  const std::vector<ACF_VARIABLE_TYPE_ENUM>& changed_variables() const { return m_changed_variables; }

 public slots:
  void accept() override;

 private:
  QVBoxLayout* m_layout = nullptr;
  DSET_DEVICE* m_device = nullptr;
  std::vector<ACF_VARIABLE_TYPE_ENUM> m_changed_variables;
};

// Runs the Device dialog modally; OK applies the page.
extern "C" void dset_dyn_device_dlg(QWidget* parent, int option_page_request);
