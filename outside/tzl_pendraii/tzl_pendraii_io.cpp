// The strobe-path cells: construction, copies and version.
#include "tzl_pendraii_io.h"

// Each definition names the same member table that the header uses to declare its class, so a
// change to a table reaches both. All three cells report the version of the main Pendra II
// library.
TZL_OUTSIDE_CELL_DEFINITION(TZL_PENDRAII_IO, TZL_PENDRAII_IO_MEMBERS, "pendraii_io", "io",
                            "pendraii.pendraii_io_components", get_tzl_pendraii_version)
TZL_OUTSIDE_CELL_DEFINITION(TZL_PENDRAII_CLK_DELAY_CTRL, TZL_PENDRAII_CLK_DELAY_CTRL_MEMBERS, "pendraii_clk_delay_ctrl",
                            "clk_delay_ctrl", "pendraii.pendraii_io_components", get_tzl_pendraii_version)
TZL_OUTSIDE_CELL_DEFINITION(TZL_PENDRAII_CLKCTRL, TZL_PENDRAII_CLKCTRL_MEMBERS, "pendraii_clkctrl", "clkctrl",
                            "pendraii.pendraii_io_components", get_tzl_pendraii_version)
