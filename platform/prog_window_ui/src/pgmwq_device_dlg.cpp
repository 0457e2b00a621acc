// prog_window_ui stand-in: the programmer window's device dialog that other
// windows load by name.  It shows nothing: the device chosen in the next
// dialog is set beforehand with `pgmwq_select_device_and_close`, as a
// script would choose it and close the dialog; without one the dialog is
// cancelled.
#include <string>

namespace {

struct DIALOG_SCRIPT {
  bool armed = false;
  std::string device;
  std::string returned;  // the text handed out by the last accepted dialog
  int shown = 0;
};

// A plain static: the library may be unloaded between dialogs.
DIALOG_SCRIPT& script() {
  static DIALOG_SCRIPT s;
  return s;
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
  if (!s.armed) return;
  s.armed = false;
  if (accepted != nullptr) *accepted = true;
  if (s.device.empty()) return;
  s.returned = s.device;
  if (device != nullptr) *device = &s.returned[0];
}

// Chooses `device` in the next device dialog and closes it with OK; null or
// "" closes it with OK and no device.
__attribute__((visibility("default"))) void pgmwq_select_device_and_close(const char* device) {
  DIALOG_SCRIPT& s = script();
  s.armed = true;
  s.device = device != nullptr ? device : "";
}

// Number of device dialogs shown so far.
__attribute__((visibility("default"))) int pgmwq_stub_dialog_count() { return script().shown; }
}
