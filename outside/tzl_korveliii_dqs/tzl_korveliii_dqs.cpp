// The strobe-path cells: construction, copies and version.
#include "tzl_korveliii_dqs.h"

// Defines the four strobe-path cells by expanding their member tables, and the version function
// that each expansion is handed.
void get_tzl_korveliii_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_korveliii"] = TZL_KORVELIII_DQS_BUILD_STAMP;
    // The base library's entry is added only when absent, so one already in the map stays as it
    // is.
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// The table named here must be the one the header declares the class from, or the declaration and
// definition differ.
TZL_OUTSIDE_CELL_DEFINITION(TZL_PENDRAIII_CLKCTRL, TZL_PENDRAIII_CLKCTRL_MEMBERS, "pendraiii_clkctrl", "clkctrl",
                            "korveliii.korveliii_dqs_components", get_tzl_korveliii_version)
TZL_OUTSIDE_CELL_DEFINITION(TZL_KORVELIII_DDIO_OUT, TZL_KORVELIII_DDIO_OUT_MEMBERS, "korveliii_ddio_out", "ddio_out",
                            "korveliii.korveliii_dqs_components", get_tzl_korveliii_version)
TZL_OUTSIDE_CELL_DEFINITION(TZL_KORVELIII_DDIO_OE, TZL_KORVELIII_DDIO_OE_MEMBERS, "korveliii_ddio_oe", "ddio_oe",
                            "korveliii.korveliii_dqs_components", get_tzl_korveliii_version)
TZL_OUTSIDE_CELL_DEFINITION(TZL_KORVELIII_IO_OBUF, TZL_KORVELIII_IO_OBUF_MEMBERS, "korveliii_io_obuf", "io_obuf",
                            "korveliii.korveliii_dqs_components", get_tzl_korveliii_version)
