// The plug-in interface of the complex multiplier: the exported functions
// that a host drives, over a TZL_MRVMULT_COMPLEX object.
#include "tzl_mrvmult_complex.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVMULT_COMPLEX)
