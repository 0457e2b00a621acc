// Port-only models of the strobe-path cells of the Pendra II family: the I/O cell, the clock
// delay control and the clock control (see tzl_pendraii_io.h): every output held low, every pad
// released.
`timescale 1 ps / 1 ps

module pendraii_io (datain, oe, padio, combout);
	parameter operation_mode = "input";
	parameter open_drain_output = "false";
	input datain;
	input oe;
	inout padio;
	output combout;
	assign padio = 1'bz;
	assign combout = 1'b0;
endmodule

module pendraii_clk_delay_ctrl (clk, delayctrlin, clkout);
	parameter delay_chain_mode = "none";
	parameter delay_chain = "0";
	parameter use_new_style_dq_detection = "false";
	parameter uses_calibration = "false";
	parameter delay_time = "0ps";
	parameter delay_ps = 0;
	input clk;
	input [5:0] delayctrlin;
	output clkout;
	assign clkout = 1'b0;
endmodule

module pendraii_clkctrl (inclk, clkselect, ena, outclk);
	parameter ena_register_mode = "falling edge";
	input [3:0] inclk;
	input [1:0] clkselect;
	input ena;
	output outclk;
	assign outclk = 1'b0;
endmodule
