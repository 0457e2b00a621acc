// The Device page's opening of the Device and Pin Options sheet.
#include <QPushButton>
#include <QVariant>

#include "core_msg.h"
#include "core_thread.h"
#include "dset_device.h"
#include "dset_msgs.h"
#include "dset_sheet.h"
#include "gui_config.h"
#include "sys_ui.h"

namespace {

const char* const kDeviceSheetSource = "dset_device_sheet";

// The export as its public declaration gives it.
using DSET_OPTION_DLG_FN = decltype(&dset_dyn_option_dlg);

}  // namespace

void DSET_DEVICE::show_option_dlg() {
  int start_page = 0;
  CFGQ_REGISTRY_KEY key(57);
  QVariant remembered;
  if (key.get_value(CFGQ_SETDQ_LAST_OPENED_PAGE, &remembered)) {
    bool ok = false;
    const int page = remembered.toInt(&ok);
    if (ok) start_page = page;
  }
  show_option_dlg_at(start_page);
}

void DSET_DEVICE::show_option_dlg_at(int start_page) {
  ZWI_APP* app = zwi_get_app();
  if (app == nullptr) MSG_INTERNAL_ERROR::report("app != NULL", DSET_MODULE, kDeviceSheetSource, __LINE__);
  ZWI_PRJ_UI_MGR* proj = app->get_prj_ui_mgr();
  if (proj == nullptr) MSG_INTERNAL_ERROR::report("proj != NULL", DSET_MODULE, kDeviceSheetSource, __LINE__);
  if (!proj->project_is_open()) return;
  const std::string revision = proj->get_current_revision_name();
  prepare_option_record();
  if (start_page == -1) start_page = 0;

  THR_DRL library = dset_load_library("devset_ui.dll");
  if (library == nullptr) MSG_INTERNAL_ERROR::report(thr_drl_get_error(), DSET_MODULE, kDeviceSheetSource, __LINE__);
  auto dialog = reinterpret_cast<DSET_OPTION_DLG_FN>(thr_drl_find_function(library, "dset_dyn_option_dlg"));
  if (dialog == nullptr) {
    const std::string error = thr_drl_get_error();
    thr_drl_unload(library);
    MSG_INTERNAL_ERROR::report(error.c_str(), DSET_MODULE, kDeviceSheetSource, __LINE__);
  }
  const bool changed = dialog(this, &revision, start_page, &m_pin_options);
  thr_drl_unload(library);
  // The page's apply writes only a changed page: options accepted in the
  // sheet would be lost otherwise.
  if (changed) m_pin_options.options_changed = m_changed = true;
}

void DSET_DEVICE::showEvent(QShowEvent* event) {
  DSET_DEVICE_BASE::showEvent(event);
  if (!m_options_button->isEnabled()) return;
  switch (m_option_page_request) {
    case 50: show_option_dlg_at(4); break;
    case 51: show_option_dlg_at(3); break;
    case 52: show_option_dlg_at(1); break;
    case 61: show_option_dlg_at(0); break;
    default: break;
  }
}
