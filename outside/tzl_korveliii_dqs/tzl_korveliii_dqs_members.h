// Member tables of the strobe-path cells of the Korvel III class and the Pendra III clock
// control: the DDR output and output-enable registers, the output buffer and the clock control,
// in declaration order (see tzl_outside_cell.h; INPUT_HIGH: an input that reads 1 when left
// open).
#ifndef TZL_KORVELIII_DQS_MEMBERS_H
#define TZL_KORVELIII_DQS_MEMBERS_H

#define TZL_PENDRAIII_CLKCTRL_MEMBERS(X) \
    X(STRING, ena_register_mode, "falling edge") \
    X(INPUT, inclk, 4) \
    X(INPUT, clkselect, 2) \
    X(INPUT_HIGH, ena, 0) \
    X(OUTPUT, outclk, 0)

#define TZL_KORVELIII_DDIO_OUT_MEMBERS(X) \
    X(STRING, power_up, "low") \
    X(STRING, async_mode, "none") \
    X(STRING, sync_mode, "none") \
    X(STRING, use_new_clocking_model, "false") \
    X(INPUT, datainhi, 0) \
    X(INPUT, datainlo, 0) \
    X(INPUT, clkhi, 0) \
    X(INPUT, clklo, 0) \
    X(INPUT, muxsel, 0) \
    X(INPUT_HIGH, ena, 0) \
    X(INPUT, areset, 0) \
    X(INPUT, sreset, 0) \
    X(OUTPUT, dataout, 0)

#define TZL_KORVELIII_DDIO_OE_MEMBERS(X) \
    X(STRING, power_up, "low") \
    X(STRING, async_mode, "none") \
    X(STRING, sync_mode, "none") \
    X(INPUT, oe, 0) \
    X(INPUT, clk, 0) \
    X(INPUT_HIGH, ena, 0) \
    X(INPUT, areset, 0) \
    X(INPUT, sreset, 0) \
    X(OUTPUT, dataout, 0)

#define TZL_KORVELIII_IO_OBUF_MEMBERS(X) \
    X(STRING, open_drain_output, "false") \
    X(INPUT, i, 0) \
    X(INPUT_HIGH, oe, 0) \
    X(BIDIR, o, 0)

#endif
