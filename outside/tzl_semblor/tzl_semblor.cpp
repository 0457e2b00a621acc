// Semblor cell library: the active-serial block and the version.
#include "tzl_semblor.h"

void get_tzl_semblor_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_semblor"] = TZL_SEMBLOR_BUILD_STAMP;
    // A map that already holds tzl_nbl keeps that entry and skips the call, while the tzl_semblor
    // entry is overwritten each time.
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// The caller's parent, parameters and count pass unchanged to the base; this class fixes just the
// remaining arguments.
TZL_SEMBLOR_ASMIBLOCK::TZL_SEMBLOR_ASMIBLOCK(NBL_GENERATOR *parent, const char *parameters, int count)
    : TZL_ASMI_ATOM_FOUR_LINES(parent, "semblor_asmiblock", parameters, count, "semblor.semblor_components", 3)
{
}

TZL_SEMBLOR_ASMIBLOCK::~TZL_SEMBLOR_ASMIBLOCK() = default;

TZL_ASMI_ATOM_COPY(TZL_SEMBLOR_ASMIBLOCK)

void TZL_SEMBLOR_ASMIBLOCK::get_version(NBL_VERSION_MAP &versions) { get_tzl_semblor_version(versions); }
