// Member tables of the Korvel III output buffer and the Pendra III clock
// control, in declaration order (see tzl_outside_cell.h; INPUT_HIGH: an
// input that reads 1 when left open).
#ifndef TZL_KORVELIII_MEMBERS_H
#define TZL_KORVELIII_MEMBERS_H

#define TZL_KORVELIII_IO_OBUF_MEMBERS(X) \
    X(STRING, open_drain_output, "false") \
    X(INPUT, i, 0) \
    X(INPUT_HIGH, oe, 0) \
    X(BIDIR, o, 0)

#define TZL_PENDRAIII_CLKCTRL_MEMBERS(X) \
    X(STRING, ena_register_mode, "falling edge") \
    X(INPUT, inclk, 4) \
    X(INPUT, clkselect, 2) \
    X(INPUT_HIGH, ena, 0) \
    X(OUTPUT, outclk, 0)

#endif
