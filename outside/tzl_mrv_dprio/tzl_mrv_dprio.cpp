/*
 * Records the library's stamp in a caller's version map, replacing an earlier entry.
 */
#include "tzl_mrv_dprio.h"

void get_tzl_mrv_dprio_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrv_dprio"] = TZL_MRV_DPRIO_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}
