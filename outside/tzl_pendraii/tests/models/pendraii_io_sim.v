// Pass-through simulation models of the strobe-path cells of the Pendra II
// family (see tzl_pendraii_io.h), for benches that need the strobe to move:
// the I/O cell drives its pad with datain while oe is high and reads the pad
// back on combout; the delay control passes its clock on unchanged; the
// clock control passes the selected clock while ena is high. Use instead of
// the port-only models in models/pendraii_io.v.
`timescale 1 ps / 1 ps

module pendraii_io (datain, oe, padio, combout);
	parameter operation_mode = "input";
	parameter open_drain_output = "false";
	input datain;
	input oe;
	inout padio;
	output combout;
	localparam OPEN_DRAIN = open_drain_output == "true" || open_drain_output == "TRUE";
	assign padio = oe === 1'b1 ? (OPEN_DRAIN ? (datain ? 1'bz : 1'b0) : datain) : 1'bz;
	assign combout = padio;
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
	assign clkout = clk;
endmodule

module pendraii_clkctrl (inclk, clkselect, ena, outclk);
	parameter ena_register_mode = "falling edge";
	input [3:0] inclk;
	input [1:0] clkselect;
	input ena;
	output outclk;
	assign outclk = inclk[clkselect] & ena;
endmodule
