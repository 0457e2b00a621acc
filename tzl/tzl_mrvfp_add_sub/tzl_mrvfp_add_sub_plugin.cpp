// The plug-in interface of the floating-point adder/subtractor.
#include "tzl_mrvfp_add_sub.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVFP_ADD_SUB)
