// Clock-buffer cells. The generators that list this library in their version
// inventory reach only its version function.
#ifndef TZL_MRVCLKBUF_H
#define TZL_MRVCLKBUF_H

#include "nbl_generator.h"

#define TZL_MRVCLKBUF_BUILD_STAMP "2017:12:04:11:08:01:PN"

// Enters "tzl_mrvclkbuf" with its stamp, then the framework when it is not there yet.
extern "C" void get_tzl_mrvclkbuf_version(NBL_VERSION_MAP &versions);

#endif
