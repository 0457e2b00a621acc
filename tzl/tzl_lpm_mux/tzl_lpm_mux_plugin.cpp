// The plug-in interface of the multiplexer: the exported functions that a
// host drives, over a TZL_LPM_MUX object.
#include "tzl_lpm_mux.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_LPM_MUX)
