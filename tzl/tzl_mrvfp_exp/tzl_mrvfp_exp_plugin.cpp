// The plug-in interface of the floating-point exponential.
#include "tzl_mrvfp_exp.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVFP_EXP)
