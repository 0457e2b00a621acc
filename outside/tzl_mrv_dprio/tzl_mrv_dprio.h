// Transceiver dynamic-reconfiguration cells. The generators that list this
// library in their version inventory reach only its version function.
#ifndef TZL_MRV_DPRIO_H
#define TZL_MRV_DPRIO_H

#include "nbl_generator.h"

#define TZL_MRV_DPRIO_BUILD_STAMP "2017:12:04:11:08:01:PN"

// Enters "tzl_mrv_dprio" with its stamp, then the framework when it is not there yet.
extern "C" void get_tzl_mrv_dprio_version(NBL_VERSION_MAP &versions);

#endif
