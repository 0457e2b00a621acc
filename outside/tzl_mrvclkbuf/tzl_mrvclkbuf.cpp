/*
 * Records this library's stamp in a version map, with the framework's if absent.
 */
#include "tzl_mrvclkbuf.h"

void get_tzl_mrvclkbuf_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrvclkbuf"] = TZL_MRVCLKBUF_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}
