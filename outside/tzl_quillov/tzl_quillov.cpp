// Quillo V cell library: version.
#include "tzl_quillov.h"

void get_tzl_quillov_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_quillov"] = TZL_QUILLOV_BUILD_STAMP;
    // Skips the base library when its entry is already present, so collecting versions from
    // several cell libraries into one map does not repeat that call; the stamp above is simply
    // overwritten with the same text.
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

TZL_QUILLOV_ASMIBLOCK::TZL_QUILLOV_ASMIBLOCK(NBL_GENERATOR *parent, const char *parameters, int count)
    : TZL_ASMI_ATOM_FOUR_LINES(parent, "quillov_asmiblock", parameters, count, "quillov.quillov_components", 1)
{
}

TZL_QUILLOV_ASMIBLOCK::~TZL_QUILLOV_ASMIBLOCK() = default;

TZL_ASMI_ATOM_COPY(TZL_QUILLOV_ASMIBLOCK)

void TZL_QUILLOV_ASMIBLOCK::get_version(NBL_VERSION_MAP &versions) { get_tzl_quillov_version(versions); }
