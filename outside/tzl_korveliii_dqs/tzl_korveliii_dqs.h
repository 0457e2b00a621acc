// The strobe-path cells of the Korvel III class that the DQS generator places:
// TZL_PENDRAIII_CLKCTRL, the clock control of the Pendra III family (as the
// Pendra II one); TZL_KORVELIII_DDIO_OUT and TZL_KORVELIII_DDIO_OE, the DDR
// output and output-enable registers (power-up level, asynchronous and
// synchronous reset modes); TZL_KORVELIII_IO_OBUF, the output buffer with its
// open-drain option.
//
// Each is a cell declared from its member table (tzl_korveliii_dqs_members.h), written as
// an instance of the library module of its entity name (VHDL component
// library korveliii.korveliii_dqs_components); the port-only models are in models/.
#ifndef TZL_KORVELIII_DQS_H
#define TZL_KORVELIII_DQS_H

#include "tzl_korveliii_dqs_members.h"
#include "tzl_outside_cell.h"

#define TZL_KORVELIII_DQS_BUILD_STAMP "2017:12:04:11:08:01:PN"

// Enters the library as "tzl_korveliii".
extern "C" void get_tzl_korveliii_version(NBL_VERSION_MAP &versions);

TZL_OUTSIDE_CELL_CLASS(TZL_PENDRAIII_CLKCTRL, TZL_PENDRAIII_CLKCTRL_MEMBERS)
TZL_OUTSIDE_CELL_CLASS(TZL_KORVELIII_DDIO_OUT, TZL_KORVELIII_DDIO_OUT_MEMBERS)
TZL_OUTSIDE_CELL_CLASS(TZL_KORVELIII_DDIO_OE, TZL_KORVELIII_DDIO_OE_MEMBERS)
TZL_OUTSIDE_CELL_CLASS(TZL_KORVELIII_IO_OBUF, TZL_KORVELIII_IO_OBUF_MEMBERS)

#endif
