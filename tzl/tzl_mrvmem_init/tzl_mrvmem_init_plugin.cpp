// The plug-in interface of the RAM initialiser: the exported functions that
// a host drives, over a TZL_MRVMEM_INIT object.
#include "tzl_mrvmem_init.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVMEM_INIT)
