// The plug-in interface of the DQ/DQS datapath generator.
#include "tzl_mrvdq_dqs.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVDQ_DQS)
