/*
 * Records this library's build stamp in a version inventory and asks two other libraries for
 * theirs if absent.
 */
#include "tzl_util_nbl.h"

#include "nbl_generator.h"
#include "tzl_korvelii.h"

extern "C" void get_tzl_util_nbl_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_util_nbl"] = TZL_UTIL_NBL_BUILD_STAMP;
    if (versions.find("tzl_nbl") == versions.end())
        get_tzl_nbl_version(versions);
    if (versions.find("tzl_korvelii") == versions.end())
        get_tzl_korvelii_version(versions);
}
