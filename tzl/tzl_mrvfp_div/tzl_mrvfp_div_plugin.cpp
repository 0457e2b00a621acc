// The plug-in interface of the floating-point divider.
#include "tzl_mrvfp_div.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVFP_DIV)
