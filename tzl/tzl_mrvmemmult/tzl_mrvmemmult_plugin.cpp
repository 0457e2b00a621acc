// The plug-in interface of the memory-based multiplier: the exported
// functions that a host drives, over a TZL_MRVMEMMULT object.
#include "tzl_mrvmemmult.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVMEMMULT)
