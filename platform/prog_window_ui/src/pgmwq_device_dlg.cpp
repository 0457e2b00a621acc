// prog_window_ui stand-in: the programmer window's device dialog that other
// windows load by name.  The dialog is modal and asks for the device's name;
// `pgmwq_select_device_and_close` chooses a device in the dialog that is open
// and closes it with OK, as a script running inside the dialog does.  Called
// while no dialog is open it chooses the device of the next dialog, which
// then closes at once without being shown.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <string>

namespace {

struct DIALOG_SCRIPT {
  bool armed = false;
  std::string device;
  std::string returned;  // the text handed out by the last accepted dialog
  int shown = 0;
  QPointer<QDialog> open;
  QPointer<QLineEdit> name;
};

// A plain static: the library may be unloaded between dialogs.
DIALOG_SCRIPT& script() {
  static DIALOG_SCRIPT s;
  return s;
}

// The dialog a user sees: the device's name, OK and Cancel.  True when
// accepted; *chosen then holds the name (empty when none was given).
bool run_device_dialog(std::string* chosen) {
  DIALOG_SCRIPT& s = script();
  QDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle("Select Devices");
  QVBoxLayout* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel("Device name:", &dialog));
  QLineEdit* name = new QLineEdit(&dialog);
  layout->addWidget(name);
  QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  s.open = &dialog;
  s.name = name;
  const bool accepted = dialog.exec() == QDialog::Accepted;
  s.open = nullptr;
  s.name = nullptr;
  *chosen = accepted ? name->text().trimmed().toStdString() : std::string();
  return accepted;
}

}  // namespace

extern "C" {

// The device dialog: on return *accepted tells whether the user accepted and
// *device names the chosen device (null when none).  The text stays owned by
// the library until the next dialog.
__attribute__((visibility("default"))) void pgmwq_export_device_dlg(const char* text, char** device, bool flag,
                                                                     bool* accepted) {
  (void)text;
  (void)flag;
  DIALOG_SCRIPT& s = script();
  ++s.shown;
  if (device != nullptr) *device = nullptr;
  if (accepted != nullptr) *accepted = false;
  std::string chosen;
  if (s.armed) {
    s.armed = false;
    chosen = s.device;
  } else if (!run_device_dialog(&chosen)) {
    return;
  }
  if (accepted != nullptr) *accepted = true;
  if (chosen.empty()) return;
  s.returned = chosen;
  if (device != nullptr) *device = &s.returned[0];
}

// Chooses `device` in the open device dialog and closes it with OK (in the
// next dialog when none is open); null or "" closes it with OK and no device.
__attribute__((visibility("default"))) void pgmwq_select_device_and_close(const char* device) {
  DIALOG_SCRIPT& s = script();
  const std::string name = device != nullptr ? device : "";
  if (s.open != nullptr && s.name != nullptr) {
    s.name->setText(QString::fromStdString(name));
    s.open->accept();
    return;
  }
  s.armed = true;
  s.device = name;
}

// Number of device dialogs shown so far.
__attribute__((visibility("default"))) int pgmwq_stub_dialog_count() { return script().shown; }
}
