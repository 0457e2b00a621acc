// The plug-in interface of the divider: the exported functions that a host
// drives, over a TZL_LPM_DIVIDE object.
#include "tzl_lpm_divide.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_LPM_DIVIDE)
