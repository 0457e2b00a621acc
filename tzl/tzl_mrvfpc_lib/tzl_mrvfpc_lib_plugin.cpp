// The plug-in interface of the core-library generator.
#include "tzl_mrvfpc_lib.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVFPC_LIB)
