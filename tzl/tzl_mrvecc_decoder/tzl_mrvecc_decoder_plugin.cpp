// The plug-in interface of the ECC decoder: the exported functions that a
// host drives, over a TZL_MRVECC_DECODER object.
#include "tzl_mrvecc_decoder.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVECC_DECODER)
