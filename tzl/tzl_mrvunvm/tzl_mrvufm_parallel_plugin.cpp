// The plug-in interface of the parallel user-flash interface: the exported
// functions that a host drives, over a TZL_MRVUFM_PARALLEL object.
#include "tzl_mrvufm_parallel.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVUFM_PARALLEL)
