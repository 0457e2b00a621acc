// The plug-in interface of the multiplier-accumulator: the exported
// functions that a host drives, over a TZL_MRVMULT_ACCUM object.
#include "tzl_mrvmult_accum.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVMULT_ACCUM)
