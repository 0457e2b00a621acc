// The plug-in interface of the floating-point reciprocal square root.
#include "tzl_mrvfp_inv_sqrt.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVFP_INV_SQRT)
