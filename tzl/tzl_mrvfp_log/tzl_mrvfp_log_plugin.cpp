// The plug-in interface of the floating-point logarithm.
#include "tzl_mrvfp_log.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVFP_LOG)
