// Port-only models of the strobe-path cells of the Korvel family: the delay-locked loop and the
// I/O cell of a DQS pin (see tzl_korvel_io.h): every output held low, every pad released.
`timescale 1 ps / 1 ps

module korvel_dll (clk, delayctrlout);
	parameter input_frequency = "10000 ps";
	parameter phase_shift = "90";
	parameter sim_valid_lock = 1;
	parameter sim_invalid_lock = 100000;
	input clk;
	output delayctrlout;
	assign delayctrlout = 1'b0;
endmodule

module korvel_io (datain, ddiodatain, oe, outclk, outclkena, areset, sreset, delayctrlin, padio, combout, dqsundelayedout);
	parameter operation_mode = "input";
	parameter ddio_mode = "none";
	parameter open_drain_output = "false";
	parameter output_register_mode = "none";
	parameter output_async_reset = "none";
	parameter output_power_up = "low";
	parameter output_sync_reset = "none";
	parameter tie_off_output_clock_enable = "false";
	parameter oe_register_mode = "none";
	parameter oe_async_reset = "none";
	parameter oe_power_up = "low";
	parameter oe_sync_reset = "none";
	parameter tie_off_oe_clock_enable = "false";
	parameter extend_oe_disable = "false";
	parameter sim_dqs_input_frequency = "10000 ps";
	parameter sim_dll_phase_shift = "0";
	input datain;
	input ddiodatain;
	input oe;
	input outclk;
	input outclkena;
	input areset;
	input sreset;
	input delayctrlin;
	inout padio;
	output combout;
	output dqsundelayedout;
	assign padio = 1'bz;
	assign combout = 1'b0;
	assign dqsundelayedout = 1'b0;
endmodule
