// The plug-in interface of the floating-point arctangent.
#include "tzl_mrvfp_atan.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVFP_ATAN)
