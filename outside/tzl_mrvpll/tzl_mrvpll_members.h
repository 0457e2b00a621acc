// The member table of the PLL, in declaration order (see tzl_outside_cell.h).
#ifndef TZL_MRVPLL_MEMBERS_H
#define TZL_MRVPLL_MEMBERS_H

// Lists the PLL's parameters and ports once, as rows of kind, name and a third value, and leaves
// it to the macro passed as X what a row becomes. Rows expand in the order written, so moving one
// moves the member everywhere the table is used. The table is one logical line: each row but the
// last must end in a backslash.
#define TZL_MRVPLL_MEMBERS(X) \
    X(INTEGER, inclk0_period, 5000) \
    X(INTEGER, inclk1_period, 5000) \
    X(INTEGER, clk0_multiply_by, 1) \
    X(INTEGER, clk0_divide_by, 1) \
    X(INTEGER, clk1_multiply_by, 1) \
    X(INTEGER, clk1_divide_by, 1) \
    X(INTEGER, clk2_multiply_by, 1) \
    X(INTEGER, clk2_divide_by, 1) \
    X(INTEGER, clk2_duty_cycle, 50) \
    X(INTEGER, vco_multiply_by, 1) \
    X(INTEGER, vco_divide_by, 1) \
    X(STRING, compensation_mode, "NO_COMPENSATION") \
    X(STRING, bandwidth_type, "auto") \
    X(STRING, feedback_mode, "internal") \
    X(STRING, switchover_mode, "none") \
    X(STRING, reconfig_file, "UNUSED") \
    X(STRING, simulation_option, "UNUSED") \
    X(INPUT, inclk, 2) \
    X(INPUT, clkswitch, 0) \
    X(INPUT, fbin, 0) \
    X(INPUT, areset, 0) \
    X(INPUT, scandata, 0) \
    X(INPUT, scanclk, 0) \
    X(INPUT, scanclkena, 0) \
    X(INPUT, configupdate, 0) \
    X(OUTPUT, clk, 6) \
    X(OUTPUT, cdr_clk, 0) \
    X(OUTPUT, fref, 0) \
    X(OUTPUT, locked, 0) \
    X(OUTPUT, scandone, 0) \
    X(OUTPUT, scandataout, 0)

#endif
