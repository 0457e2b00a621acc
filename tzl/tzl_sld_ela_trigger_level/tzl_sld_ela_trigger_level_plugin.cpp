// The plug-in interface of the trigger-level generator: the exported
// functions that a host drives, over a TZL_SLD_ELA_TRIGGER_LEVEL object.
#include "tzl_plugin.h"
#include "tzl_sld_ela_trigger_level.h"

TZL_GENERATOR_PLUGIN(TZL_SLD_ELA_TRIGGER_LEVEL)
