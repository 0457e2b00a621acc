// Pendra cell library: the active-serial block and the version.
#include "tzl_pendra.h"

void get_tzl_pendra_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_pendra"] = TZL_PENDRA_BUILD_STAMP;
    // The base library's entry is added only when the map lacks it, so one map can be passed
    // through several libraries' version functions; this library's own stamp is written on each
    // call.
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

TZL_PENDRA_ASMIBLOCK::TZL_PENDRA_ASMIBLOCK(NBL_GENERATOR *parent, const char *parameters, int count)
    : TZL_ASMI_ATOM_ONE_LINE(parent, "pendra_asmiblock", parameters, count, "pendra.pendra_components")
{
}

TZL_PENDRA_ASMIBLOCK::~TZL_PENDRA_ASMIBLOCK() = default;

TZL_ASMI_ATOM_COPY(TZL_PENDRA_ASMIBLOCK)

void TZL_PENDRA_ASMIBLOCK::get_version(NBL_VERSION_MAP &versions) { get_tzl_pendra_version(versions); }
