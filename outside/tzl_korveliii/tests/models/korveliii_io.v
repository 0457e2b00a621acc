// Simulation models of the Korvel III I/O cells and the Pendra III clock
// control (rules in tzl_korveliii.h).
// The cells carry inputs and parameters their models leave alone, their
// text parameters are compared with words of other lengths, and the strobe
// gate and the DQS chain's control latches are latches by design.
`timescale 1 ps / 1 ps
/* verilator lint_off WIDTH */
/* verilator lint_off UNUSEDPARAM */
/* verilator lint_off UNUSEDSIGNAL */
/* verilator lint_off LATCH */

module korveliii_delay_chain (datain, delayctrlin, dataout);
	input datain;
	input [3:0] delayctrlin;
	output reg dataout;
	initial dataout = 1'b0;
`ifdef VERILATOR
	// Lint only: Verilator keeps no delays.
	always @(datain) dataout = datain;
`else
	always @(datain) dataout <= #(delayctrlin * 25) datain;
`endif
endmodule

module korveliii_dqs_delay_chain (strobe_in, delayctrlin, phasectrlin, offsetctrlin, dqsupdateen, dqsbusout);
	parameter dqs_input_frequency = "UNUSED";
	parameter use_phasectrlin = "FALSE";
	parameter phase_setting = 0;
	parameter delay_buffer_mode = "LOW";
	parameter dqs_phase_shift = 0;
	parameter dqs_offsetctrl_enable = "FALSE";
	parameter dqs_ctrl_latches_enable = "FALSE";
	input strobe_in;
	input [5:0] delayctrlin;
	input [3:0] phasectrlin;
	input [5:0] offsetctrlin;
	input dqsupdateen;
	output reg dqsbusout;
	localparam PHASE_PORT = use_phasectrlin == "TRUE" || use_phasectrlin == "true";
	localparam OFFSET = dqs_offsetctrl_enable == "TRUE" || dqs_offsetctrl_enable == "true";
	localparam LATCHES = dqs_ctrl_latches_enable == "TRUE" || dqs_ctrl_latches_enable == "true";
	localparam [3:0] STATIC_PHASE = phase_setting[3:0];
	wire [5:0] control = OFFSET ? delayctrlin + offsetctrlin : delayctrlin;
	reg [5:0] held;
	initial held = 6'd0;
	always @(control or dqsupdateen) if (dqsupdateen) held = control;
	wire [5:0] used = LATCHES ? held : control;
	wire [3:0] phase = PHASE_PORT ? phasectrlin : STATIC_PHASE;
	initial dqsbusout = 1'b0;
`ifdef VERILATOR
	always @(strobe_in) dqsbusout = strobe_in;
`else
	always @(strobe_in) dqsbusout <= #((phase * 8 + used) * 25) strobe_in;
`endif
endmodule

module korveliii_dqs_enable (strobe_in, dqsenable, dqsbusout);
	input strobe_in;
	input dqsenable;
	output dqsbusout;
	reg enabled;
	initial enabled = 1'b1;
	always @(strobe_in or dqsenable) if (!strobe_in) enabled = dqsenable;
	assign dqsbusout = strobe_in & enabled;
endmodule

module korveliii_dqs_enable_ctrl (enable_ctrl_in, clk, delayctrlin, phasectrlin, phase_invert_in, phase_transfer_ena,
                                  enable_ctrl_out);
	parameter use_phasectrlin = "FALSE";
	parameter phase_setting = 0;
	parameter level_dqs_enable = "FALSE";
	parameter delay_dqs_enable_by_half_cycle = "FALSE";
	parameter add_phase_transfer_reg = "FALSE";
	parameter invert_phase = "FALSE";
	input enable_ctrl_in, clk;
	input [5:0] delayctrlin;
	input [3:0] phasectrlin;
	input phase_invert_in, phase_transfer_ena;
	output enable_ctrl_out;
	localparam INVERT = invert_phase == "TRUE" || invert_phase == "true";
	localparam INVERT_DYNAMIC = invert_phase == "DYNAMIC" || invert_phase == "dynamic";
	localparam HALF = delay_dqs_enable_by_half_cycle == "TRUE" || delay_dqs_enable_by_half_cycle == "true";
	localparam TRANSFER = add_phase_transfer_reg == "TRUE" || add_phase_transfer_reg == "true";
	localparam TRANSFER_DYNAMIC = add_phase_transfer_reg == "DYNAMIC" || add_phase_transfer_reg == "dynamic";
	reg rise, fall, half, transfer;
	initial begin rise = 1'b0; fall = 1'b0; half = 1'b0; transfer = 1'b0; end
	always @(posedge clk) rise <= enable_ctrl_in;
	always @(negedge clk) fall <= enable_ctrl_in;
	wire inverted = INVERT || (INVERT_DYNAMIC && phase_invert_in);
	wire first = inverted ? fall : rise;
	always @(negedge clk) half <= first;
	wire second = HALF ? half : first;
	always @(posedge clk) transfer <= second;
	assign enable_ctrl_out = (TRANSFER || (TRANSFER_DYNAMIC && phase_transfer_ena)) ? transfer : second;
endmodule

module korveliii_ddio_out (datainhi, datainlo, clk, clka, clkb, clkc, ena, areset, sreset, dataout);
	parameter power_up = "LOW";
	parameter async_mode = "NONE";
	parameter sync_mode = "NONE";
	parameter half_rate_mode = "FALSE";
	parameter separate_clocks_mode = "FALSE";
	input datainhi, datainlo, clk, clka, clkb, clkc;
	input ena;
	input areset, sreset;
	output dataout;
	localparam SEPARATE = separate_clocks_mode == "TRUE" || separate_clocks_mode == "true";
	localparam INIT = power_up == "HIGH" || power_up == "high";
	localparam ACLR = async_mode == "CLEAR" || async_mode == "clear";
	localparam APRE = async_mode == "PRESET" || async_mode == "preset";
	localparam SCLR = sync_mode == "CLEAR" || sync_mode == "clear";
	localparam SPRE = sync_mode == "PRESET" || sync_mode == "preset";
	wire clock = SEPARATE ? clka : clk;
	wire async_active = areset && (ACLR || APRE);
	reg high, low, low_fall;
	initial begin high = INIT; low = INIT; low_fall = INIT; end
	always @(posedge clock or posedge async_active)
		if (async_active) begin high <= APRE; low <= APRE; end
		else if (ena) begin
			if (sreset && (SCLR || SPRE)) begin high <= SPRE; low <= SPRE; end
			else begin high <= datainhi; low <= datainlo; end
		end
	always @(negedge clock or posedge async_active)
		if (async_active) low_fall <= APRE;
		else low_fall <= low;
	assign dataout = clock ? high : low_fall;
endmodule

module korveliii_ddio_oe (oe, clk, ena, areset, sreset, dataout);
	parameter power_up = "LOW";
	parameter async_mode = "NONE";
	parameter sync_mode = "NONE";
	input oe, clk;
	input ena;
	input areset, sreset;
	output dataout;
	localparam INIT = power_up == "HIGH" || power_up == "high";
	localparam ACLR = async_mode == "CLEAR" || async_mode == "clear";
	localparam APRE = async_mode == "PRESET" || async_mode == "preset";
	localparam SCLR = sync_mode == "CLEAR" || sync_mode == "clear";
	localparam SPRE = sync_mode == "PRESET" || sync_mode == "preset";
	wire async_active = areset && (ACLR || APRE);
	reg state;
	initial state = INIT;
	always @(posedge clk or posedge async_active)
		if (async_active) state <= APRE;
		else if (ena) state <= (sreset && (SCLR || SPRE)) ? SPRE : oe;
	assign dataout = state;
endmodule

module korveliii_ddio_in (datain, clk, clkn, ena, areset, sreset, dataouthi, dataoutlo);
	parameter power_up = "LOW";
	parameter async_mode = "NONE";
	parameter sync_mode = "NONE";
	parameter use_clkn = "FALSE";
	input datain, clk, clkn;
	input ena;
	input areset, sreset;
	output dataouthi, dataoutlo;
	localparam CLKN = use_clkn == "TRUE" || use_clkn == "true";
	localparam INIT = power_up == "HIGH" || power_up == "high";
	localparam ACLR = async_mode == "CLEAR" || async_mode == "clear";
	localparam APRE = async_mode == "PRESET" || async_mode == "preset";
	localparam SCLR = sync_mode == "CLEAR" || sync_mode == "clear";
	localparam SPRE = sync_mode == "PRESET" || sync_mode == "preset";
	wire async_active = areset && (ACLR || APRE);
	wire low_clock = CLKN ? clkn : ~clk;
	reg high, low, low_edge;
	initial begin high = INIT; low = INIT; low_edge = INIT; end
	always @(posedge low_clock or posedge async_active)
		if (async_active) low_edge <= APRE;
		else low_edge <= datain;
	always @(posedge clk or posedge async_active)
		if (async_active) begin high <= APRE; low <= APRE; end
		else if (ena) begin
			if (sreset && (SCLR || SPRE)) begin high <= SPRE; low <= SPRE; end
			else begin high <= datain; low <= low_edge; end
		end
	assign dataouthi = high;
	assign dataoutlo = low;
endmodule

module korveliii_half_rate_input (datain, direct_data_in, clk, areset, dataoutbypass, dataout);
	parameter power_up = "LOW";
	parameter async_mode = "NONE";
	parameter use_dataoutbypass = "FALSE";
	input [1:0] datain;
	input direct_data_in, clk, areset, dataoutbypass;
	output [3:0] dataout;
	localparam BYPASS = use_dataoutbypass == "TRUE" || use_dataoutbypass == "true";
	localparam INIT = power_up == "HIGH" || power_up == "high";
	localparam ACLR = async_mode == "CLEAR" || async_mode == "clear";
	localparam APRE = async_mode == "PRESET" || async_mode == "preset";
	wire async_active = areset && (ACLR || APRE);
	reg [1:0] kept;
	reg [3:0] state;
	initial begin kept = {2{INIT}}; state = {4{INIT}}; end
	always @(negedge clk or posedge async_active)
		if (async_active) kept <= {2{APRE}};
		else kept <= datain;
	always @(posedge clk or posedge async_active)
		if (async_active) state <= {4{APRE}};
		else state <= {datain, kept};
	assign dataout = (BYPASS && dataoutbypass) ? {4{direct_data_in}} : state;
endmodule

module korveliii_input_phase_alignment (datain, clk, delayctrlin, areset, phasectrlin, phase_invert_in,
                                        cycle_delay_ena, phase_transfer_ena, dataout);
	parameter use_phasectrlin = "FALSE";
	parameter phase_setting = 0;
	parameter power_up = "LOW";
	parameter async_mode = "NONE";
	parameter add_input_cycle_delay = "FALSE";
	parameter bypass_output_register = "FALSE";
	parameter add_phase_transfer_reg = "FALSE";
	parameter invert_phase = "FALSE";
	input datain, clk;
	input [5:0] delayctrlin;
	input areset;
	input [3:0] phasectrlin;
	input phase_invert_in, cycle_delay_ena, phase_transfer_ena;
	output dataout;
	localparam INIT = power_up == "HIGH" || power_up == "high";
	localparam ACLR = async_mode == "CLEAR" || async_mode == "clear";
	localparam APRE = async_mode == "PRESET" || async_mode == "preset";
	localparam INVERT = invert_phase == "TRUE" || invert_phase == "true";
	localparam INVERT_DYNAMIC = invert_phase == "DYNAMIC" || invert_phase == "dynamic";
	localparam CYCLE = add_input_cycle_delay == "TRUE" || add_input_cycle_delay == "true";
	localparam CYCLE_DYNAMIC = add_input_cycle_delay == "DYNAMIC" || add_input_cycle_delay == "dynamic";
	localparam TRANSFER = add_phase_transfer_reg == "TRUE" || add_phase_transfer_reg == "true";
	localparam TRANSFER_DYNAMIC = add_phase_transfer_reg == "DYNAMIC" || add_phase_transfer_reg == "dynamic";
	localparam BYPASS = bypass_output_register == "TRUE" || bypass_output_register == "true";
	wire async_active = areset && (ACLR || APRE);
	reg rise, fall, cycle, transfer, out;
	initial begin rise = INIT; fall = INIT; cycle = INIT; transfer = INIT; out = INIT; end
	wire inverted = INVERT || (INVERT_DYNAMIC && phase_invert_in);
	wire first = inverted ? fall : rise;
	wire after_cycle = (CYCLE || (CYCLE_DYNAMIC && cycle_delay_ena)) ? cycle : first;
	wire after_transfer = (TRANSFER || (TRANSFER_DYNAMIC && phase_transfer_ena)) ? transfer : after_cycle;
	always @(posedge clk or posedge async_active)
		if (async_active) begin rise <= APRE; cycle <= APRE; transfer <= APRE; out <= APRE; end
		else begin rise <= datain; cycle <= first; transfer <= after_cycle; out <= after_transfer; end
	always @(negedge clk or posedge async_active)
		if (async_active) fall <= APRE;
		else fall <= datain;
	assign dataout = BYPASS ? after_transfer : out;
endmodule

module korveliii_output_phase_alignment (datain, clk, clkena, delayctrlin, dqs_config_in_1, dqs_config_in_2,
                                         dqs_config_in_3, dqs_config_in_4, io_config_in_1, io_config_in_2, areset,
                                         sreset, dataout);
	parameter operation_mode = "OUTPUT";
	parameter power_up = "LOW";
	parameter async_mode = "NONE";
	parameter sync_mode = "NONE";
	parameter dynamic_mode_1 = "STATIC";
	parameter dynamic_mode_2 = "STATIC";
	parameter dynamic_mode_3 = "STATIC";
	parameter dqs_mode = "FALSE";
	parameter config_select = "NONE";
	input [1:0] datain;
	input clk;
	input clkena;
	input [5:0] delayctrlin;
	input dqs_config_in_1, dqs_config_in_2, dqs_config_in_3, dqs_config_in_4, io_config_in_1, io_config_in_2;
	input areset, sreset;
	output dataout;
	localparam DDIO = operation_mode == "DDIO_OUT" || operation_mode == "ddio_out";
	localparam INIT = power_up == "HIGH" || power_up == "high";
	localparam ACLR = async_mode == "CLEAR" || async_mode == "clear";
	localparam APRE = async_mode == "PRESET" || async_mode == "preset";
	localparam SCLR = sync_mode == "CLEAR" || sync_mode == "clear";
	localparam SPRE = sync_mode == "PRESET" || sync_mode == "preset";
	wire async_active = areset && (ACLR || APRE);
	reg high, low, low_fall;
	initial begin high = INIT; low = INIT; low_fall = INIT; end
	always @(posedge clk or posedge async_active)
		if (async_active) begin high <= APRE; low <= APRE; end
		else if (clkena) begin
			if (sreset && (SCLR || SPRE)) begin high <= SPRE; low <= SPRE; end
			else begin high <= DDIO ? datain[1] : datain[0]; low <= datain[0]; end
		end
	always @(negedge clk or posedge async_active)
		if (async_active) low_fall <= APRE;
		else low_fall <= low;
	assign dataout = DDIO ? (clk ? high : low_fall) : high;
endmodule

module korveliii_io_clock_divider (clk, phase_select_in, delayctrlin, phasectrlin, phase_invert_in, masterin,
                                   clkout, slaveout);
	parameter use_phasectrlin = "FALSE";
	parameter phase_setting = 0;
	parameter invert_phase = "FALSE";
	parameter use_masterin = "FALSE";
	input clk;
	input [1:0] phase_select_in;
	input [5:0] delayctrlin;
	input [3:0] phasectrlin;
	input phase_invert_in, masterin;
	output clkout, slaveout;
	localparam INVERT = invert_phase == "TRUE" || invert_phase == "true";
	localparam INVERT_DYNAMIC = invert_phase == "DYNAMIC" || invert_phase == "dynamic";
	localparam MASTER = use_masterin == "TRUE" || use_masterin == "true";
	reg state;
	initial state = 1'b0;
	always @(posedge clk) state <= MASTER ? ~masterin : ~state;
	assign slaveout = state;
	assign clkout = state ^ (INVERT || (INVERT_DYNAMIC && phase_invert_in));
endmodule

module korveliii_io_config (datain, clk, ena, update, input_delay_setting, output_delay_setting1,
                            output_delay_setting2, opa_setting_1, opa_setting_2);
	input datain, clk;
	input ena;
	input update;
	output [3:0] input_delay_setting, output_delay_setting1;
	output [2:0] output_delay_setting2;
	output opa_setting_1, opa_setting_2;
	reg [12:0] shift, settings;
	initial begin shift = 13'd0; settings = 13'd0; end
	always @(posedge clk) if (ena) shift <= {shift[11:0], datain};
	always @(posedge update) settings <= shift;
	assign {opa_setting_2, opa_setting_1, output_delay_setting2, output_delay_setting1, input_delay_setting} = settings;
endmodule

module korveliii_dqs_config (datain, clk, ena, update, io_clock_divider_setting, resync_phase_setting,
                             resync_phase_invert, dqs_input_phase_setting, dqs_busout_delay_setting,
                             dqs_enable_ctrl_phase_setting, dqs_enable_ctrl_phase_invert,
                             dqs_enable_ctrl_phase_transfer, dqs_enable_delay_setting, input_cycle_delay_setting,
                             ipa_phase_transfer_setting, dataoutbypass_setting, dqs_output_setting_1,
                             dqs_output_setting_2, dq_output_setting_1, dq_output_setting_2, output_setting_3,
                             output_setting_4, oct_delay_setting1, oct_delay_setting2, oct_setting_3, oct_setting_4);
	input datain, clk;
	input ena;
	input update;
	output [1:0] io_clock_divider_setting;
	output [3:0] resync_phase_setting;
	output resync_phase_invert;
	output [3:0] dqs_input_phase_setting, dqs_busout_delay_setting, dqs_enable_ctrl_phase_setting;
	output dqs_enable_ctrl_phase_invert, dqs_enable_ctrl_phase_transfer;
	output [2:0] dqs_enable_delay_setting;
	output input_cycle_delay_setting, ipa_phase_transfer_setting, dataoutbypass_setting;
	output dqs_output_setting_1, dqs_output_setting_2, dq_output_setting_1, dq_output_setting_2;
	output output_setting_3, output_setting_4;
	output [3:0] oct_delay_setting1;
	output [2:0] oct_delay_setting2;
	output oct_setting_3, oct_setting_4;
	reg [41:0] shift, settings;
	initial begin shift = 42'd0; settings = 42'd0; end
	always @(posedge clk) if (ena) shift <= {shift[40:0], datain};
	always @(posedge update) settings <= shift;
	assign {oct_setting_4, oct_setting_3, oct_delay_setting2, oct_delay_setting1, output_setting_4, output_setting_3,
	        dq_output_setting_2, dq_output_setting_1, dqs_output_setting_2, dqs_output_setting_1,
	        dataoutbypass_setting, ipa_phase_transfer_setting, input_cycle_delay_setting, dqs_enable_delay_setting,
	        dqs_enable_ctrl_phase_transfer, dqs_enable_ctrl_phase_invert, dqs_enable_ctrl_phase_setting,
	        dqs_busout_delay_setting, dqs_input_phase_setting, resync_phase_invert, resync_phase_setting,
	        io_clock_divider_setting} = settings;
endmodule

module korveliii_io_obuf (i, oe, o);
	parameter open_drain_output = "false";
	input i;
	input oe;
	inout o;
	localparam OPEN_DRAIN = open_drain_output == "TRUE" || open_drain_output == "true";
	assign o = oe === 1'b1 ? (OPEN_DRAIN ? (i ? 1'bz : 1'b0) : i) : 1'bz;
endmodule

module pendraiii_clkctrl (inclk, clkselect, ena, outclk);
	parameter ena_register_mode = "falling edge";
	input [3:0] inclk;
	input [1:0] clkselect;
	input ena;
	output outclk;
	assign outclk = inclk[clkselect] & ena;
endmodule

/* verilator lint_on LATCH */
/* verilator lint_on UNUSEDSIGNAL */
/* verilator lint_on UNUSEDPARAM */
/* verilator lint_on WIDTH */
