// The plug-in interface of the counter: the exported functions that a host
// drives, over a TZL_LPM_COUNTER object.
#include "tzl_lpm_counter.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_LPM_COUNTER)
