// The plug-in interface of the floating-point comparator.
#include "tzl_mrvfp_compare.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVFP_COMPARE)
