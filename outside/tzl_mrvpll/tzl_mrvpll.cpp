// The PLL: construction, copies and version.
#include "tzl_mrvpll.h"

// Enters the PLL's build stamp in the version map and asks for the framework's entry only if none
// is there.
void get_tzl_mrvpll_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrvpll"] = TZL_MRVPLL_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

TZL_OUTSIDE_CELL_DEFINITION(TZL_MRVPLL, TZL_MRVPLL_MEMBERS, "mrvpll_pll", "pll", "mrvpll.mrvpll_components",
                            get_tzl_mrvpll_version)
