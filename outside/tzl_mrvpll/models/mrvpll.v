// Simulation model of the PLL (see tzl_mrvpll.h).
`timescale 1 ps / 1 ps

// PLL: its settings and signals, every output held low.
module mrvpll_pll (
	inclk, clkswitch, fbin, areset, scandata, scanclk,
	scanclkena, configupdate, clk, cdr_clk, fref, locked,
	scandone, scandataout);
	parameter inclk0_period = 5000;
	parameter inclk1_period = 5000;
	parameter clk0_multiply_by = 1;
	parameter clk0_divide_by = 1;
	parameter clk1_multiply_by = 1;
	parameter clk1_divide_by = 1;
	parameter clk2_multiply_by = 1;
	parameter clk2_divide_by = 1;
	parameter clk2_duty_cycle = 50;
	parameter vco_multiply_by = 1;
	parameter vco_divide_by = 1;
	parameter compensation_mode = "NO_COMPENSATION";
	parameter bandwidth_type = "auto";
	parameter feedback_mode = "internal";
	parameter switchover_mode = "none";
	parameter reconfig_file = "UNUSED";
	parameter simulation_option = "UNUSED";
	input [1:0] inclk;
	input clkswitch;
	input fbin;
	input areset;
	input scandata;
	input scanclk;
	input scanclkena;
	input configupdate;
	output [5:0] clk;
	output cdr_clk;
	output fref;
	output locked;
	output scandone;
	output scandataout;
	assign clk = {6{1'b0}};
	assign cdr_clk = 1'b0;
	assign fref = 1'b0;
	assign locked = 1'b0;
	assign scandone = 1'b0;
	assign scandataout = 1'b0;
endmodule
