// The strobe-path cells of the Korvel II class: TZL_BRELLIN_DLL, the delay-locked
// loop with its offset control, and TZL_BRELLIN_IO, the I/O cell of a DQS or
// DQSN pin with its DQS delay chain (linkout of the DQS cell feeds linkin of
// its DQSN cell).
//
// Each is a cell declared from its member table (tzl_brellin_io_members.h), written as
// an instance of the library module of its entity name (VHDL component
// library korvelii.brellin_io_components); the port-only models are in models/.
#ifndef TZL_BRELLIN_IO_H
#define TZL_BRELLIN_IO_H

#include "tzl_korvelii.h"
#include "tzl_brellin_io_members.h"
#include "tzl_outside_cell.h"

TZL_OUTSIDE_CELL_CLASS(TZL_BRELLIN_DLL, TZL_BRELLIN_DLL_MEMBERS)
TZL_OUTSIDE_CELL_CLASS(TZL_BRELLIN_IO, TZL_BRELLIN_IO_MEMBERS)

#endif
