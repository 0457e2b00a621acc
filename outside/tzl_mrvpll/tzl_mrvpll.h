// The PLL generator class of the PLL library, as the transceiver block uses
// it: a PLL with two reference clocks, six clock outputs (0: the input
// clock times clk0_multiply_by / clk0_divide_by; 1 and 2: the same
// frequency further divided, 2 with its own duty cycle), the CDR clock and
// reference outputs, locked, and the scan chain of dynamic reconfiguration.
//
// Declared from one member table (tzl_mrvpll_members.h); it writes an
// instance of the library module "mrvpll_pll", whose simulation models
// (models/) declare the module and drive every output low.
#ifndef TZL_MRVPLL_H
#define TZL_MRVPLL_H

#include "tzl_mrvpll_members.h"
#include "tzl_outside_cell.h"

#define TZL_MRVPLL_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_mrvpll_version(NBL_VERSION_MAP &versions);

TZL_OUTSIDE_CELL_CLASS(TZL_MRVPLL, TZL_MRVPLL_MEMBERS)

#endif
