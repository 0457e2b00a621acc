// Quillo V cell library: version.
#include "tzl_quillov.h"

void get_tzl_quillov_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_quillov"] = TZL_QUILLOV_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}
