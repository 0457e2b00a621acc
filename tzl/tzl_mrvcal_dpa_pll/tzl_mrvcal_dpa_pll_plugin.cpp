// The plug-in interface of the DPA PLL calibration generator.
#include "tzl_mrvcal_dpa_pll.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVCAL_DPA_PLL)
