// The plug-in interface of the floating-point multiplier.
#include "tzl_mrvfp_mult.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVFP_MULT)
