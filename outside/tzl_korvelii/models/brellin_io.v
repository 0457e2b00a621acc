// Port-only models of the strobe-path cells of the Korvel II class (Brellin): the delay-locked
// loop and the I/O cell of a DQS or DQSN pin (see tzl_brellin_io.h): every output held low,
// every pad released.
`timescale 1 ps / 1 ps

module brellin_dll (clk, offset, addnsub, aload, upndnin, upndninclkena, delayctrlout, upndnout, offsetctrlout, dqsupdate);
	parameter input_frequency = "10000 ps";
	parameter delay_buffer_mode = "low";
	parameter delay_chain_length = 12;
	parameter delayctrlout_mode = "normal";
	parameter offsetctrlout_mode = "static";
	parameter static_offset = "0";
	parameter jitter_reduction = "false";
	parameter use_upndnin = "false";
	parameter use_upndninclkena = "false";
	parameter sim_valid_lock = 1;
	parameter sim_loop_intrinsic_delay = 1000;
	parameter sim_loop_delay_increment = 100;
	parameter sim_valid_lockcount = 90;
	input clk;
	input [5:0] offset;
	input addnsub;
	input aload;
	input upndnin;
	input upndninclkena;
	output [5:0] delayctrlout;
	output upndnout;
	output [5:0] offsetctrlout;
	output dqsupdate;
	assign delayctrlout = {6{1'b0}};
	assign upndnout = 1'b0;
	assign offsetctrlout = {6{1'b0}};
	assign dqsupdate = 1'b0;
endmodule

module brellin_io (inclk, areset, sreset, datain, ddiodatain, oe, outclk, outclkena, delayctrlin, offsetctrlin, dqsupdateen, linkin, padio, dqsbusout, combout, linkout);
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
	parameter dqs_input_frequency = "none";
	parameter dqs_out_mode = "none";
	parameter dqs_delay_buffer_mode = "low";
	parameter dqs_phase_shift = 0;
	parameter dqs_offsetctrl_enable = "false";
	parameter sim_dqs_intrinsic_delay = 0;
	parameter sim_dqs_offset_increment = 0;
	parameter sim_dqs_delay_increment = 0;
	parameter dqs_ctrl_latches_enable = "false";
	parameter dqs_edge_detect_enable = "false";
	parameter gated_dqs = "false";
	parameter input_register_mode = "none";
	parameter input_async_reset = "none";
	parameter input_power_up = "low";
	parameter input_sync_reset = "none";
	parameter inclk_input = "normal";
	input inclk;
	input areset;
	input sreset;
	input datain;
	input ddiodatain;
	input oe;
	input outclk;
	input outclkena;
	input [5:0] delayctrlin;
	input [5:0] offsetctrlin;
	input dqsupdateen;
	input linkin;
	inout padio;
	output dqsbusout;
	output combout;
	output linkout;
	assign padio = 1'bz;
	assign dqsbusout = 1'b0;
	assign combout = 1'b0;
	assign linkout = 1'b0;
endmodule
