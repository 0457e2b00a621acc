// The plug-in interface of the comparator: the exported functions that a
// host drives, over a TZL_LPM_COMPARE object.
#include "tzl_lpm_compare.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_LPM_COMPARE)
