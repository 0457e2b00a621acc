// The plug-in interface of the trigger flow manager: the exported functions
// that a host drives, over a TZL_SLD_ELA_TRIGGER_FLOW_MGR object.
#include "tzl_plugin.h"
#include "tzl_sld_ela_trigger_flow_mgr.h"

TZL_GENERATOR_PLUGIN(TZL_SLD_ELA_TRIGGER_FLOW_MGR)
