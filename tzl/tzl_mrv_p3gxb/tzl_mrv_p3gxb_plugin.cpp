// The plug-in interface of the transceiver block generator.
#include "tzl_mrv_p3gxb.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRV_P3GXB)
