// The plug-in interface of the floating-point reciprocal.
#include "tzl_mrvfp_inv.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVFP_INV)
