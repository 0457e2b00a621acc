// Member tables of the strobe-path cells of the Pendra II family: the I/O cell, the clock delay
// control and the clock control, in declaration order (see tzl_outside_cell.h; INPUT_HIGH: an
// input that reads 1 when left open).
#ifndef TZL_PENDRAII_IO_MEMBERS_H
#define TZL_PENDRAII_IO_MEMBERS_H

#define TZL_PENDRAII_IO_MEMBERS(X) \
    X(STRING, operation_mode, "input") \
    X(STRING, open_drain_output, "false") \
    X(INPUT, datain, 0) \
    X(INPUT_HIGH, oe, 0) \
    X(BIDIR, padio, 0) \
    X(OUTPUT, combout, 0)

#define TZL_PENDRAII_CLK_DELAY_CTRL_MEMBERS(X) \
    X(STRING, delay_chain_mode, "none") \
    X(STRING, delay_chain, "0") \
    X(STRING, use_new_style_dq_detection, "false") \
    X(STRING, uses_calibration, "false") \
    X(STRING, delay_time, "0ps") \
    X(INTEGER, delay_ps, 0) \
    X(INPUT, clk, 0) \
    X(INPUT, delayctrlin, 6) \
    X(OUTPUT, clkout, 0)

#define TZL_PENDRAII_CLKCTRL_MEMBERS(X) \
    X(STRING, ena_register_mode, "falling edge") \
    X(INPUT, inclk, 4) \
    X(INPUT, clkselect, 2) \
    X(INPUT_HIGH, ena, 0) \
    X(OUTPUT, outclk, 0)

#endif
