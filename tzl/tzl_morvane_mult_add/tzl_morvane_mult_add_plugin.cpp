// The plug-in interface of the multiply-add front end: the exported
// functions that a host drives, over a TZL_MORVANE_MULT_ADD object.
#include "tzl_morvane_mult_add.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MORVANE_MULT_ADD)
