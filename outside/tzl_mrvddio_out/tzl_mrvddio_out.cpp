/*
 * Puts this library's stamp into a version map, and the framework's unless present.
 */
#include "tzl_mrvddio_out.h"

void get_tzl_mrvddio_out_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrvddio_out"] = TZL_MRVDDIO_OUT_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}
