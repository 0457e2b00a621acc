// The plug-in interface of the PCI Express hard-IP wrapper.
#include "tzl_mrvpcie_hip.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVPCIE_HIP)
