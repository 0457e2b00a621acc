// Device cells of the Quillo V family.  No cell is modelled yet; generators
// that may place them enter the library's version.
#ifndef TZL_QUILLOV_H
#define TZL_QUILLOV_H

#include "nbl_generator.h"

#define TZL_QUILLOV_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_quillov_version(NBL_VERSION_MAP &versions);

#endif
