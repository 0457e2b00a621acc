#include "cpfq_library.h"

#include "core_msg.h"
#include "cpfq.h"

const char* const CPFQ_HELP_LIBRARY = "sys_helpview";
const char* const CPFQ_CDO_LIBRARY = "devset_cfgdev_ui.dll";
const char* const CPFQ_HELP_FUNCTION = "hlpq_dyn_show_context_impl";

namespace {

// Process-wide: filled on first use, never unloaded.
THR_DRL g_help_library = nullptr;
std::string g_help_name = CPFQ_HELP_LIBRARY;
std::string g_cdo_name = CPFQ_CDO_LIBRARY;

}  // namespace

std::string cpfq_library_directory() {
  return thr_drl_directory_of(reinterpret_cast<const void*>(&cpfq_library_directory));
}

std::string cpfq_library_file(const char* name) {
  return thr_drl_file_beside(reinterpret_cast<const void*>(&cpfq_library_directory), name);
}

THR_DRL cpfq_load_library(const char* name) {
  return thr_drl_load_beside(reinterpret_cast<const void*>(&cpfq_library_directory), name);
}

THR_DRL cpfq_help_library() {
  if (g_help_library == nullptr) g_help_library = cpfq_load_library(g_help_name.c_str());
  return g_help_library;
}

void cpfq_help_set_library_name(const char* name) {
  g_help_name = name != nullptr ? name : CPFQ_HELP_LIBRARY;
  thr_drl_unload(g_help_library);
  g_help_library = nullptr;
}

const char* const CPFQ_DEVICE_DLG_LIBRARY = "prog_window_ui.dll";
namespace {
std::string g_device_dlg_name = CPFQ_DEVICE_DLG_LIBRARY;
}  // namespace
const char* cpfq_device_dlg_library_name() { return g_device_dlg_name.c_str(); }
void cpfq_device_dlg_set_library_name(const char* name) {
  g_device_dlg_name = name != nullptr ? name : CPFQ_DEVICE_DLG_LIBRARY;
}

const char* cpfq_cdo_library_name() { return g_cdo_name.c_str(); }

void cpfq_cdo_set_library_name(const char* name) { g_cdo_name = name != nullptr ? name : CPFQ_CDO_LIBRARY; }

void cpfq_show_context_help(const char* topic, const char* source) {
  typedef void (*SHOW_CONTEXT_FN)(const char*);
  THR_DRL library = cpfq_help_library();
  SHOW_CONTEXT_FN show = nullptr;
  if (library != nullptr) show = reinterpret_cast<SHOW_CONTEXT_FN>(thr_drl_find_function(library, CPFQ_HELP_FUNCTION));
  if (show == nullptr) MSG_INTERNAL_ERROR::report(thr_drl_get_error(), CPFQ_MODULE, source, __LINE__);
  show(topic != nullptr ? topic : "");
}
