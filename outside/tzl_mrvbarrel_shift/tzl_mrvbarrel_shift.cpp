#include "tzl_mrvbarrel_shift.h"

void get_tzl_mrvbarrel_shift_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrvbarrel_shift"] = TZL_MRVBARREL_SHIFT_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

TZL_MRVBARREL_SHIFT::TZL_MRVBARREL_SHIFT(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvbarrel_shift", parameters, count)
{
}

TZL_MRVBARREL_SHIFT::~TZL_MRVBARREL_SHIFT() = default;

void TZL_MRVBARREL_SHIFT::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvbarrel_shift_version(versions); }
