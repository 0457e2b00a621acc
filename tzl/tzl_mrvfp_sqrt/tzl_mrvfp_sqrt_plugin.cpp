// The plug-in interface of the floating-point square root.
#include "tzl_mrvfp_sqrt.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVFP_SQRT)
