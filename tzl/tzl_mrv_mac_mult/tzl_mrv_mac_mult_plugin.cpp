// The plug-in interface of the multiplier stage: the exported functions that
// a host drives, over a TZL_MRV_MAC_MULT object.
#include "tzl_mrv_mac_mult.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRV_MAC_MULT)
