// Member tables of the strobe-path cells of the Korvel family: the delay-locked loop and the
// I/O cell of a DQS pin, in declaration order (see tzl_outside_cell.h; INPUT_HIGH: an input
// that reads 1 when left open).
#ifndef TZL_KORVEL_IO_MEMBERS_H
#define TZL_KORVEL_IO_MEMBERS_H

#define TZL_KORVEL_DLL_MEMBERS(X) \
    X(STRING, input_frequency, "10000 ps") \
    X(STRING, phase_shift, "90") \
    X(INTEGER, sim_valid_lock, 1) \
    X(INTEGER, sim_invalid_lock, 100000) \
    X(INPUT, clk, 0) \
    X(OUTPUT, delayctrlout, 0)

#define TZL_KORVEL_IO_MEMBERS(X) \
    X(STRING, operation_mode, "input") \
    X(STRING, ddio_mode, "none") \
    X(STRING, open_drain_output, "false") \
    X(STRING, output_register_mode, "none") \
    X(STRING, output_async_reset, "none") \
    X(STRING, output_power_up, "low") \
    X(STRING, output_sync_reset, "none") \
    X(STRING, tie_off_output_clock_enable, "false") \
    X(STRING, oe_register_mode, "none") \
    X(STRING, oe_async_reset, "none") \
    X(STRING, oe_power_up, "low") \
    X(STRING, oe_sync_reset, "none") \
    X(STRING, tie_off_oe_clock_enable, "false") \
    X(STRING, extend_oe_disable, "false") \
    X(STRING, sim_dqs_input_frequency, "10000 ps") \
    X(STRING, sim_dll_phase_shift, "0") \
    X(INPUT, datain, 0) \
    X(INPUT, ddiodatain, 0) \
    X(INPUT_HIGH, oe, 0) \
    X(INPUT, outclk, 0) \
    X(INPUT_HIGH, outclkena, 0) \
    X(INPUT, areset, 0) \
    X(INPUT, sreset, 0) \
    X(INPUT, delayctrlin, 0) \
    X(BIDIR, padio, 0) \
    X(OUTPUT, combout, 0) \
    X(OUTPUT, dqsundelayedout, 0)

#endif
