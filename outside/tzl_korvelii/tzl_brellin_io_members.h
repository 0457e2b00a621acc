// Member tables of the strobe-path cells of the Korvel II class (Brellin): the delay-locked
// loop and the I/O cell of a DQS or DQSN pin, in declaration order (see tzl_outside_cell.h;
// INPUT_HIGH: an input that reads 1 when left open).
#ifndef TZL_BRELLIN_IO_MEMBERS_H
#define TZL_BRELLIN_IO_MEMBERS_H

// X is applied to one row at a time, so the same table serves the class declaration and its
// definition. The third entry is a default for STRING and INTEGER rows and a width for ports. Each
// row but the last needs its trailing backslash, and a // comment inside the table would swallow
// the rows after it. Numeric-looking settings such as static_offset are text and need quotes.
#define TZL_BRELLIN_DLL_MEMBERS(X) \
    X(STRING, input_frequency, "10000 ps") \
    X(STRING, delay_buffer_mode, "low") \
    X(INTEGER, delay_chain_length, 12) \
    X(STRING, delayctrlout_mode, "normal") \
    X(STRING, offsetctrlout_mode, "static") \
    X(STRING, static_offset, "0") \
    X(STRING, jitter_reduction, "false") \
    X(STRING, use_upndnin, "false") \
    X(STRING, use_upndninclkena, "false") \
    X(INTEGER, sim_valid_lock, 1) \
    X(INTEGER, sim_loop_intrinsic_delay, 1000) \
    X(INTEGER, sim_loop_delay_increment, 100) \
    X(INTEGER, sim_valid_lockcount, 90) \
    X(INPUT, clk, 0) \
    X(INPUT, offset, 6) \
    X(INPUT, addnsub, 0) \
    X(INPUT, aload, 0) \
    X(INPUT, upndnin, 0) \
    X(INPUT_HIGH, upndninclkena, 0) \
    X(OUTPUT, delayctrlout, 6) \
    X(OUTPUT, upndnout, 0) \
    X(OUTPUT, offsetctrlout, 6) \
    X(OUTPUT, dqsupdate, 0)

// Rows follow the same layout as the table above. The flags are the strings "true" and "false",
// not integers. oe and outclkena are INPUT_HIGH, so a cell that leaves them open reads its enables
// as 1, while an open areset or sreset does not read 1 by that rule. delayctrlin and offsetctrlin
// are 6 wide to match delayctrlout and offsetctrlout of the delay-locked loop, so these widths
// have to change together.
#define TZL_BRELLIN_IO_MEMBERS(X) \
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
    X(STRING, dqs_input_frequency, "none") \
    X(STRING, dqs_out_mode, "none") \
    X(STRING, dqs_delay_buffer_mode, "low") \
    X(INTEGER, dqs_phase_shift, 0) \
    X(STRING, dqs_offsetctrl_enable, "false") \
    X(INTEGER, sim_dqs_intrinsic_delay, 0) \
    X(INTEGER, sim_dqs_offset_increment, 0) \
    X(INTEGER, sim_dqs_delay_increment, 0) \
    X(STRING, dqs_ctrl_latches_enable, "false") \
    X(STRING, dqs_edge_detect_enable, "false") \
    X(STRING, gated_dqs, "false") \
    X(STRING, input_register_mode, "none") \
    X(STRING, input_async_reset, "none") \
    X(STRING, input_power_up, "low") \
    X(STRING, input_sync_reset, "none") \
    X(STRING, inclk_input, "normal") \
    X(INPUT, inclk, 0) \
    X(INPUT, areset, 0) \
    X(INPUT, sreset, 0) \
    X(INPUT, datain, 0) \
    X(INPUT, ddiodatain, 0) \
    X(INPUT_HIGH, oe, 0) \
    X(INPUT, outclk, 0) \
    X(INPUT_HIGH, outclkena, 0) \
    X(INPUT, delayctrlin, 6) \
    X(INPUT, offsetctrlin, 6) \
    X(INPUT, dqsupdateen, 0) \
    X(INPUT, linkin, 0) \
    X(BIDIR, padio, 0) \
    X(OUTPUT, dqsbusout, 0) \
    X(OUTPUT, combout, 0) \
    X(OUTPUT, linkout, 0)

#endif
