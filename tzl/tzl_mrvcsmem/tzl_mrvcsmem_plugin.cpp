// The plug-in interface of the shared-memory controller: the exported
// functions that a host drives, over a TZL_MRVCSMEM object.
#include "tzl_mrvcsmem.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVCSMEM)
