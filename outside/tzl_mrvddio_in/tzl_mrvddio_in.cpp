/*
 * Enters this library's build stamp in a version map, plus the framework's if missing.
 */
#include "tzl_mrvddio_in.h"

void get_tzl_mrvddio_in_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrvddio_in"] = TZL_MRVDDIO_IN_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}
