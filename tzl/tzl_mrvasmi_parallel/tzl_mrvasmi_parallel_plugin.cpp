// The plug-in interface of the serial-flash interface: the exported
// functions that a host drives, over a TZL_MRVASMI_PARALLEL object.
#include "tzl_mrvasmi_parallel.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVASMI_PARALLEL)
