// The plug-in interface of the accumulator: the exported functions that a
// host drives, over a TZL_MRVACCUMULATE object.
#include "tzl_mrvaccumulate.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVACCUMULATE)
