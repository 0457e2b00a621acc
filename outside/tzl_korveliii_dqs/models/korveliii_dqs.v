// Port-only models of the strobe-path cells of the Korvel III class and the Pendra III clock
// control: the DDR output and output-enable registers, the output buffer and the clock control
// (see tzl_korveliii_dqs.h): every output held low, every pad released.
`timescale 1 ps / 1 ps

module pendraiii_clkctrl (inclk, clkselect, ena, outclk);
	parameter ena_register_mode = "falling edge";
	input [3:0] inclk;
	input [1:0] clkselect;
	input ena;
	output outclk;
	assign outclk = 1'b0;
endmodule

module korveliii_ddio_out (datainhi, datainlo, clkhi, clklo, muxsel, ena, areset, sreset, dataout);
	parameter power_up = "low";
	parameter async_mode = "none";
	parameter sync_mode = "none";
	parameter use_new_clocking_model = "false";
	input datainhi;
	input datainlo;
	input clkhi;
	input clklo;
	input muxsel;
	input ena;
	input areset;
	input sreset;
	output dataout;
	assign dataout = 1'b0;
endmodule

module korveliii_ddio_oe (oe, clk, ena, areset, sreset, dataout);
	parameter power_up = "low";
	parameter async_mode = "none";
	parameter sync_mode = "none";
	input oe;
	input clk;
	input ena;
	input areset;
	input sreset;
	output dataout;
	assign dataout = 1'b0;
endmodule

module korveliii_io_obuf (i, oe, o);
	parameter open_drain_output = "false";
	input i;
	input oe;
	inout o;
	assign o = 1'bz;
endmodule
