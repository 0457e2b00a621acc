// The plug-in interface of the SPI user-flash interface: the exported
// functions that a host drives, over a TZL_MRVUFM_SPI object.
#include "tzl_mrvufm_spi.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVUFM_SPI)
