// The plug-in interface of the optimised multiplier: the exported functions
// that a host drives, over a TZL_MRVMULT_OPT object.
#include "tzl_mrvmult_opt.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVMULT_OPT)
