/*
 * Keeps one unowned, process-wide project pointer, null until a caller sets it.
 */
#include "sys_workspace.h"

namespace {
PROJ_DYN_IMPL* g_current = nullptr;
}

extern "C" PROJ_DYN_IMPL* proj_dyn_impl_get_current() { return g_current; }
extern "C" void proj_dyn_impl_set_current(PROJ_DYN_IMPL* project) { g_current = project; }
