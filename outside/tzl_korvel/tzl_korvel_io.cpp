// The strobe-path cells: construction, copies and version.
#include "tzl_korvel_io.h"

TZL_OUTSIDE_CELL_DEFINITION(TZL_KORVEL_DLL, TZL_KORVEL_DLL_MEMBERS, "korvel_dll", "dll", "korvel.korvel_io_components",
                            get_tzl_korvel_version)
TZL_OUTSIDE_CELL_DEFINITION(TZL_KORVEL_IO, TZL_KORVEL_IO_MEMBERS, "korvel_io", "io", "korvel.korvel_io_components",
                            get_tzl_korvel_version)
