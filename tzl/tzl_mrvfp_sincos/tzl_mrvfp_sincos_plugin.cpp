// The plug-in interface of the floating-point sine/cosine.
#include "tzl_mrvfp_sincos.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVFP_SINCOS)
