// The plug-in interface of the transceiver calibration generator.
#include "tzl_mrv_cal.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRV_CAL)
