// Double-data-rate output cells. The generators that list this library in their version
// inventory reach only its version function.
#ifndef TZL_MRVDDIO_OUT_H
#define TZL_MRVDDIO_OUT_H

#include "nbl_generator.h"

#define TZL_MRVDDIO_OUT_BUILD_STAMP "2017:12:04:11:08:01:PN"

// Enters "tzl_mrvddio_out" with its stamp, then the framework when it is not there yet.
extern "C" void get_tzl_mrvddio_out_version(NBL_VERSION_MAP &versions);

#endif
