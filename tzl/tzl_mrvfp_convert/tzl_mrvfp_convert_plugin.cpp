// The plug-in interface of the floating-point converter.
#include "tzl_mrvfp_convert.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVFP_CONVERT)
