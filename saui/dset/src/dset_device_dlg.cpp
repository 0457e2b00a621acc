// The Device dialog.
#include "dset_device_dlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <new>

#include "core_msg.h"
#include "dset_device.h"
#include "dset_msgs.h"
#include "dset_rec_dlg.h"
#include "gui_config.h"

// Wraps one DSET_DEVICE page in a dialog and ties the page's apply to the recommendations step
// through one shared vector. The constructor builds the button row, then puts the page above it
// and hands it the address of m_changed_variables. On OK, accept applies the page and passes that
// same vector to DSET_REC_DLG.
DSET_DEVICE_DLG::DSET_DEVICE_DLG(QWidget* parent, int option_page_request) : AFCQ_DIALOG(parent) {
  if (objectName().isEmpty()) setObjectName("device_dlg");
  resize(728, 622);
  setWindowTitle("Device");
  m_layout = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("m_ok_button");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("m_cancel_button");
  auto* help = new QPushButton("Help", this);
  help->setObjectName("m_help_button");
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  m_layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &DSET_DEVICE_DLG::accept);
  connect(cancel, &QPushButton::clicked, this, &DSET_DEVICE_DLG::reject);

  m_device = new (std::nothrow) DSET_DEVICE(0, option_page_request, nullptr, nullptr);
  if (m_device == nullptr) MSG_INTERNAL_ERROR::report("out of memory", DSET_MODULE, "dset_device_dlg", __LINE__);
  m_device->show_dialog_controls();
  m_device->set_changed_variables(&m_changed_variables);
  // Inserting the page into the dialog's layout makes it a child of the dialog, which deletes it.
  // Index 0 places it above the buttons added earlier.
  m_layout->insertWidget(0, m_device);
  setWindowIcon(afcq_get_icon(380));
}

DSET_DEVICE_DLG::~DSET_DEVICE_DLG() { m_changed_variables.clear(); }

void DSET_DEVICE_DLG::accept() {
  std::unique_ptr<DSET_REC_DLG> recommendations(new DSET_REC_DLG(this));
  CFGQ_REGISTRY_KEY key(2);
  // The dialog closes as accepted before the page is applied, so an apply that returns false just
  // skips the recommendations.
  QDialog::accept();
  if (!m_device->apply() || m_changed_variables.empty()) return;
  if (!recommendations->collect_recommendations(&m_changed_variables)) return;
  QVariant always;
  // Without a stored value that reads as true, the user gets to see the recommendations first.
  if (key.get_value(CFGQ_SETDQ_ALWAYS_ACCEPT_REC, &always) && always.toBool())
    recommendations->apply_recommendations();
  else
    recommendations->exec();
}

extern "C" void dset_dyn_device_dlg(QWidget* parent, int option_page_request) {
  DSET_DEVICE_DLG dialog(parent, option_page_request);
  if (dialog.exec() == QDialog::Accepted) dialog.page()->apply();
}
