// The plug-in interface of the DQS generator.
#include "tzl_mrvdqs.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVDQS)
