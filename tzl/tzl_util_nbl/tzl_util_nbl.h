// The building-block library's version entry, which every class of the
// library uses for its version inventory.
#ifndef TZL_UTIL_NBL_H
#define TZL_UTIL_NBL_H

#include "less_c_string.h"

#define TZL_UTIL_NBL_BUILD_STAMP "2017:12:04:11:08:01:PN"

// Enters "tzl_util_nbl" (replacing an earlier entry), then the framework and
// the Brellin cell library where the inventory lacks them.
extern "C" void get_tzl_util_nbl_version(NBL_VERSION_MAP &versions);

#endif
