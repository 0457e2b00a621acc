// The strobe-path cells: construction, copies and version.
#include "tzl_brellin_io.h"

// The member table named here must be the one the header passes to TZL_OUTSIDE_CELL_CLASS, so
// declaration and definition agree.
TZL_OUTSIDE_CELL_DEFINITION(TZL_BRELLIN_DLL, TZL_BRELLIN_DLL_MEMBERS, "brellin_dll", "dll",
                            "korvelii.brellin_io_components", get_tzl_korvelii_version)
TZL_OUTSIDE_CELL_DEFINITION(TZL_BRELLIN_IO, TZL_BRELLIN_IO_MEMBERS, "brellin_io", "io",
                            "korvelii.brellin_io_components", get_tzl_korvelii_version)
