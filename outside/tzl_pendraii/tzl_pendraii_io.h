// The strobe-path cells of the Pendra II family: TZL_PENDRAII_IO, the I/O cell;
// TZL_PENDRAII_CLK_DELAY_CTRL, the delay of a strobe (its mode, setting text,
// two flags, a time text and the delay in picoseconds); TZL_PENDRAII_CLKCTRL,
// the clock control that picks one of four clocks and gates it with ena
// (registered after ena_register_mode). The DDR output multiplexer of the
// strobe path is TZL_PENDRAII_LCELL_COMB (tzl_pendraii.h).
//
// Each is a cell declared from its member table (tzl_pendraii_io_members.h), written as
// an instance of the library module of its entity name (VHDL component
// library pendraii.pendraii_io_components); the port-only models are in models/.
#ifndef TZL_PENDRAII_IO_H
#define TZL_PENDRAII_IO_H

#include "tzl_pendraii.h"
#include "tzl_pendraii_io_members.h"
#include "tzl_outside_cell.h"

TZL_OUTSIDE_CELL_CLASS(TZL_PENDRAII_IO, TZL_PENDRAII_IO_MEMBERS)
TZL_OUTSIDE_CELL_CLASS(TZL_PENDRAII_CLK_DELAY_CTRL, TZL_PENDRAII_CLK_DELAY_CTRL_MEMBERS)
TZL_OUTSIDE_CELL_CLASS(TZL_PENDRAII_CLKCTRL, TZL_PENDRAII_CLKCTRL_MEMBERS)

#endif
