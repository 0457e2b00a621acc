// The strobe-path cells of the Korvel family: TZL_KORVEL_DLL, the delay-locked loop
// that turns a reference clock into the delay control of the DQS pins, and
// TZL_KORVEL_IO, the bidirectional I/O cell of one DQS pin with its DDR
// output register, output-enable register and delayed input strobe.
//
// Each is a cell declared from its member table (tzl_korvel_io_members.h), written as
// an instance of the library module of its entity name (VHDL component
// library korvel.korvel_io_components); the port-only models are in models/.
#ifndef TZL_KORVEL_IO_H
#define TZL_KORVEL_IO_H

#include "tzl_korvel.h"
#include "tzl_korvel_io_members.h"
#include "tzl_outside_cell.h"

TZL_OUTSIDE_CELL_CLASS(TZL_KORVEL_DLL, TZL_KORVEL_DLL_MEMBERS)
TZL_OUTSIDE_CELL_CLASS(TZL_KORVEL_IO, TZL_KORVEL_IO_MEMBERS)

#endif
