// The plug-in interface of the output stage: the exported functions that a
// host drives, over a TZL_MRV_MAC_OUT object.
#include "tzl_mrv_mac_out.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRV_MAC_OUT)
