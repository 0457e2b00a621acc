// Each Korvel III cell model against the rules of tzl_korveliii.h: prints
// "FAIL ..." for every broken rule and "DONE" at the end.
`timescale 1 ps / 1 ps
module bench;
	task check;
		input actual, expected;
		input [8*40-1:0] what;
		if (actual !== expected) $display("FAIL %0s: %b, not %b", what, actual, expected);
	endtask
	task check_time;
		input integer actual, expected;
		input [8*40-1:0] what;
		if (actual != expected) $display("FAIL %0s: %0d ps, not %0d", what, actual, expected);
	endtask

	// Output buffers, plain and open drain, and the clock control.
	reg buf_i = 0, buf_oe = 0;
	wire pad_plain, pad_open;
	korveliii_io_obuf plain_buffer (.i(buf_i), .oe(buf_oe), .o(pad_plain));
	korveliii_io_obuf #(.open_drain_output("TRUE")) open_buffer (.i(buf_i), .oe(buf_oe), .o(pad_open));
	reg [3:0] clocks = 4'b0100;
	reg [1:0] select = 2'd2;
	reg clock_ena = 1;
	wire selected;
	pendraiii_clkctrl clock_control (.inclk(clocks), .clkselect(select), .ena(clock_ena), .outclk(selected));

	// Delay chains: control 5 delays by 125 ps; the DQS chain by
	// (phase * 8 + control) steps, with the offset added and the latches.
	reg pin = 0, dqsupdateen = 0;
	reg [3:0] delay4 = 4'd5;
	reg [5:0] control = 6'd3, offset = 6'd3;
	reg [3:0] phase = 4'd1;
	wire delayed, static_phase, dynamic_phase, latched;
	korveliii_delay_chain chain (.datain(pin), .delayctrlin(delay4), .dataout(delayed));
	korveliii_dqs_delay_chain #(.phase_setting(2)) dqs_static (.strobe_in(pin), .delayctrlin(control),
		.phasectrlin(4'd0), .offsetctrlin(6'd0), .dqsupdateen(1'b0), .dqsbusout(static_phase));
	korveliii_dqs_delay_chain #(.use_phasectrlin("true"), .phase_setting(2), .dqs_offsetctrl_enable("TRUE")) dqs_dynamic (
		.strobe_in(pin), .delayctrlin(6'd2), .phasectrlin(phase), .offsetctrlin(offset), .dqsupdateen(1'b0),
		.dqsbusout(dynamic_phase));
	korveliii_dqs_delay_chain #(.dqs_ctrl_latches_enable("TRUE")) dqs_latched (.strobe_in(pin), .delayctrlin(6'd4),
		.phasectrlin(4'd0), .offsetctrlin(6'd0), .dqsupdateen(dqsupdateen), .dqsbusout(latched));
	integer rise, t_delayed, t_static, t_dynamic, t_latched;
	always @(posedge delayed) t_delayed = $time - rise;
	always @(posedge static_phase) t_static = $time - rise;
	always @(posedge dynamic_phase) t_dynamic = $time - rise;
	always @(posedge latched) t_latched = $time - rise;
	task strobe;
		begin rise = $time; pin = 1; #1000 pin = 0; #1000; end
	endtask

	// The DQS gate.
	reg gate_strobe = 0, gate_enable = 1;
	wire gated;
	korveliii_dqs_enable gate (.strobe_in(gate_strobe), .dqsenable(gate_enable), .dqsbusout(gated));

	// Enable controls: plain, inverted phase, half-cycle delay, dynamic
	// phase transfer.
	reg clk = 0, ctrl_in = 0, transfer_ena = 1;
	wire ctrl_plain, ctrl_inverted, ctrl_half, ctrl_transfer;
	korveliii_dqs_enable_ctrl plain (.enable_ctrl_in(ctrl_in), .clk(clk), .delayctrlin(6'd0), .phasectrlin(4'd0),
		.phase_invert_in(1'b0), .phase_transfer_ena(1'b0), .enable_ctrl_out(ctrl_plain));
	korveliii_dqs_enable_ctrl #(.invert_phase("DYNAMIC")) inverted (.enable_ctrl_in(ctrl_in), .clk(clk),
		.delayctrlin(6'd0), .phasectrlin(4'd0), .phase_invert_in(1'b1), .phase_transfer_ena(1'b0),
		.enable_ctrl_out(ctrl_inverted));
	korveliii_dqs_enable_ctrl #(.delay_dqs_enable_by_half_cycle("TRUE")) half (.enable_ctrl_in(ctrl_in), .clk(clk),
		.delayctrlin(6'd0), .phasectrlin(4'd0), .phase_invert_in(1'b0), .phase_transfer_ena(1'b0),
		.enable_ctrl_out(ctrl_half));
	korveliii_dqs_enable_ctrl #(.add_phase_transfer_reg("dynamic")) transfer (.enable_ctrl_in(ctrl_in), .clk(clk),
		.delayctrlin(6'd0), .phasectrlin(4'd0), .phase_invert_in(1'b0), .phase_transfer_ena(transfer_ena),
		.enable_ctrl_out(ctrl_transfer));

	// Double-rate output (separate clocks: clka), output enable, input.
	reg hi = 1, lo = 0, areset = 0, sreset = 0, ena = 1, oe = 0, din = 0;
	wire ddio_out, ddio_out_clear, oe_out, in_hi, in_lo;
	korveliii_ddio_out #(.separate_clocks_mode("TRUE"), .async_mode("PRESET"), .sync_mode("CLEAR")) out (
		.datainhi(hi), .datainlo(lo), .clk(1'b0), .clka(clk), .clkb(clk), .clkc(clk), .ena(ena), .areset(areset),
		.sreset(sreset), .dataout(ddio_out));
	korveliii_ddio_out #(.power_up("HIGH")) out_plain (.datainhi(hi), .datainlo(lo), .clk(clk), .clka(1'b0),
		.clkb(1'b0), .clkc(1'b0), .ena(1'b1), .areset(1'b0), .sreset(1'b0), .dataout(ddio_out_clear));
	korveliii_ddio_oe #(.async_mode("CLEAR"), .sync_mode("PRESET")) oe_reg (.oe(oe), .clk(clk), .ena(ena),
		.areset(areset), .sreset(sreset), .dataout(oe_out));
	korveliii_ddio_in in (.datain(din), .clk(clk), .clkn(1'b0), .ena(1'b1), .areset(1'b0), .sreset(1'b0),
		.dataouthi(in_hi), .dataoutlo(in_lo));

	// Half-rate input and phase alignments.
	reg [1:0] pair = 2'b00;
	reg bypass = 0, direct = 0;
	wire [3:0] wide;
	korveliii_half_rate_input #(.use_dataoutbypass("TRUE")) widen (.datain(pair), .direct_data_in(direct),
		.clk(clk), .areset(1'b0), .dataoutbypass(bypass), .dataout(wide));
	wire ipa2, ipa1, ipa4;
	korveliii_input_phase_alignment ipa_plain (.datain(din), .clk(clk), .delayctrlin(6'd0), .areset(1'b0),
		.phasectrlin(4'd0), .phase_invert_in(1'b0), .cycle_delay_ena(1'b0), .phase_transfer_ena(1'b0),
		.dataout(ipa2));
	korveliii_input_phase_alignment #(.bypass_output_register("TRUE")) ipa_bypass (.datain(din), .clk(clk),
		.delayctrlin(6'd0), .areset(1'b0), .phasectrlin(4'd0), .phase_invert_in(1'b0), .cycle_delay_ena(1'b0),
		.phase_transfer_ena(1'b0), .dataout(ipa1));
	korveliii_input_phase_alignment #(.add_input_cycle_delay("DYNAMIC"), .add_phase_transfer_reg("TRUE")) ipa_long (
		.datain(din), .clk(clk), .delayctrlin(6'd0), .areset(1'b0), .phasectrlin(4'd0), .phase_invert_in(1'b0),
		.cycle_delay_ena(1'b1), .phase_transfer_ena(1'b0), .dataout(ipa4));
	wire opa_ddio, opa_oe;
	korveliii_output_phase_alignment #(.operation_mode("ddio_out")) opa_out (.datain({hi, lo}), .clk(clk),
		.clkena(1'b1), .delayctrlin(6'd0), .dqs_config_in_1(1'b0), .dqs_config_in_2(1'b0), .dqs_config_in_3(1'b0),
		.dqs_config_in_4(1'b0), .io_config_in_1(1'b0), .io_config_in_2(1'b0), .areset(1'b0), .sreset(1'b0),
		.dataout(opa_ddio));
	korveliii_output_phase_alignment #(.operation_mode("oe")) opa_enable (.datain({1'b0, oe}), .clk(clk),
		.clkena(1'b1), .delayctrlin(6'd0), .dqs_config_in_1(1'b0), .dqs_config_in_2(1'b0), .dqs_config_in_3(1'b0),
		.dqs_config_in_4(1'b0), .io_config_in_1(1'b0), .io_config_in_2(1'b0), .areset(1'b0), .sreset(1'b0),
		.dataout(opa_oe));

	// Clock dividers: a master, a slave on its state, an inverted one.
	wire master_clkout, master_state, slave_clkout, inverted_clkout;
	korveliii_io_clock_divider master (.clk(clk), .phase_select_in(2'd0), .delayctrlin(6'd0), .phasectrlin(4'd0),
		.phase_invert_in(1'b0), .masterin(1'b0), .clkout(master_clkout), .slaveout(master_state));
	korveliii_io_clock_divider #(.use_masterin("TRUE")) slave (.clk(clk), .phase_select_in(2'd0), .delayctrlin(6'd0),
		.phasectrlin(4'd0), .phase_invert_in(1'b0), .masterin(master_state), .clkout(slave_clkout), .slaveout());
	korveliii_io_clock_divider #(.invert_phase("TRUE")) inverted_divider (.clk(clk), .phase_select_in(2'd0),
		.delayctrlin(6'd0), .phasectrlin(4'd0), .phase_invert_in(1'b0), .masterin(1'b0), .clkout(inverted_clkout),
		.slaveout());

	// Configuration registers.
	reg config_datain = 0, config_clk = 0, config_update = 0, io_ena = 1, dqs_ena = 1;
	wire [3:0] input_delay, output_delay1;
	wire [2:0] output_delay2;
	wire opa1, opa2;
	korveliii_io_config io_config (.datain(config_datain), .clk(config_clk), .ena(io_ena), .update(config_update),
		.input_delay_setting(input_delay), .output_delay_setting1(output_delay1), .output_delay_setting2(output_delay2),
		.opa_setting_1(opa1), .opa_setting_2(opa2));
	wire [1:0] divider_setting;
	wire [3:0] busout_delay;
	wire oct4;
	korveliii_dqs_config dqs_config (.datain(config_datain), .clk(config_clk), .ena(dqs_ena), .update(config_update),
		.io_clock_divider_setting(divider_setting), .dqs_busout_delay_setting(busout_delay), .oct_setting_4(oct4),
		.resync_phase_setting(), .resync_phase_invert(), .dqs_input_phase_setting(), .dqs_enable_ctrl_phase_setting(),
		.dqs_enable_ctrl_phase_invert(), .dqs_enable_ctrl_phase_transfer(), .dqs_enable_delay_setting(),
		.input_cycle_delay_setting(), .ipa_phase_transfer_setting(), .dataoutbypass_setting(),
		.dqs_output_setting_1(), .dqs_output_setting_2(), .dq_output_setting_1(), .dq_output_setting_2(),
		.output_setting_3(), .output_setting_4(), .oct_delay_setting1(), .oct_delay_setting2(), .oct_setting_3());
	task shift;
		input [63:0] value;
		input integer bits;
		integer i;
		for (i = bits - 1; i >= 0; i = i - 1) begin
			config_datain = value[i];
			#100 config_clk = 1;
			#100 config_clk = 0;
		end
	endtask

	// One clock: rising edge at +0, falling at +1000.
	task cycle;
		begin #500 clk = 1; #1000 clk = 0; #500; end
	endtask

	integer k;
	reg before;
	initial begin
		// Delays.
		#100 strobe;
		check_time(t_delayed, 125, "delay chain, control 5");
		check_time(t_static, 475, "dqs chain, phase 2, control 3");
		check_time(t_dynamic, 325, "dqs chain, phase port 1, 2 + offset 3");
		check_time(t_latched, 0, "dqs chain, latches not updated");
		dqsupdateen = 1; #10 dqsupdateen = 0;
		strobe;
		check_time(t_latched, 100, "dqs chain, latches updated to 4");
		delay4 = 4'd0; phase = 4'd0;
		strobe;
		check_time(t_delayed, 0, "delay chain, control 0");
		check_time(t_dynamic, 125, "dqs chain, phase port 0, 2 + offset 3");

		// The gate: a pulse that started passes whole; then it stays shut.
		gate_strobe = 1; #10 check(gated, 1, "gate open");
		gate_enable = 0; #10 check(gated, 1, "gate keeps a started pulse");
		gate_strobe = 0; #10 gate_strobe = 1; #10 check(gated, 0, "gate shut");
		gate_strobe = 0; gate_enable = 1; #10 gate_strobe = 1; #10 check(gated, 1, "gate open again");
		gate_strobe = 0;

		// Enable controls: input 1 from before the rising edge.
		#100 ctrl_in = 1;
		#400 clk = 1; #10
		check(ctrl_plain, 1, "enable control, rising edge");
		check(ctrl_inverted, 0, "inverted control before the falling edge");
		check(ctrl_half, 0, "half-cycle control before the falling edge");
		check(ctrl_transfer, 0, "transfer control one edge later");
		#990 clk = 0; #10
		check(ctrl_inverted, 1, "inverted control at the falling edge");
		check(ctrl_half, 1, "half-cycle control at the falling edge");
		#490 clk = 1; #10
		check(ctrl_transfer, 1, "transfer control at the second rising edge");
		#990 clk = 0; #500;
		transfer_ena = 0; ctrl_in = 0; #10
		check(ctrl_transfer, 1, "transfer register off: the first register");

		// Double-rate registers: hi while the clock is high, lo while low.
		hi = 1; lo = 0;
		cycle;
		#500 clk = 1; #10
		check(ddio_out, 1, "ddio_out high half");
		check(ddio_out_clear, 1, "ddio_out on clk, high half");
		#990 clk = 0; #10
		check(ddio_out, 0, "ddio_out low half");
		check(opa_ddio, 0, "opa ddio_out low half");
		#490;
		hi = 0; lo = 1;
		#500 clk = 1; #10
		check(ddio_out, 0, "ddio_out next high half");
		check(opa_ddio, 0, "opa ddio_out high half");
		#990 clk = 0; #10
		check(ddio_out, 1, "ddio_out next low half");
		#490;
		areset = 1; #10
		check(ddio_out, 1, "ddio_out preset at once");
		check(oe_out, 0, "ddio_oe cleared at once");
		areset = 0; sreset = 1; oe = 0;
		cycle;
		#10 check(ddio_out, 0, "ddio_out synchronous clear");
		check(oe_out, 1, "ddio_oe synchronous preset");
		sreset = 0; ena = 0; oe = 0;
		cycle;
		check(oe_out, 1, "ddio_oe holds without ena");
		ena = 1;
		cycle;
		check(oe_out, 0, "ddio_oe takes oe");
		check(opa_oe, 0, "opa oe mode takes datain[0]");
		oe = 1;
		cycle;
		check(opa_oe, 1, "opa oe mode takes datain[0] again");

		// Input capture: 1 at the falling edge, 0 at the rising one.
		#500 din = 0; clk = 1; #500 din = 1; #500 clk = 0; #500 din = 0;
		#500 clk = 1; #10
		check(in_hi, 0, "ddio_in high: the rising edge");
		check(in_lo, 1, "ddio_in low: the falling edge before");
		#990 clk = 0; #500;

		// Half rate: {pair at rising, pair at falling before}.
		pair = 2'b01; #500 clk = 1; #500 pair = 2'b10; #500 clk = 0; #500 pair = 2'b11;
		#500 clk = 1; #10
		if (wide !== 4'b1110) $display("FAIL half-rate input: %b, not 1110", wide);
		bypass = 1; direct = 1; #10
		if (wide !== 4'b1111) $display("FAIL half-rate bypass: %b", wide);
		direct = 0; #10
		if (wide !== 4'b0000) $display("FAIL half-rate bypass: %b", wide);
		#980 clk = 0; #500;

		// Input phase alignment latencies: 1 bypassed, 2 plain, 4 with
		// both extra registers.
		din = 1;
		cycle;
		check(ipa1, 1, "ipa bypassed after one edge"); check(ipa2, 0, "ipa plain not after one edge");
		cycle;
		check(ipa2, 1, "ipa plain after two edges"); check(ipa4, 0, "ipa long not after two edges");
		cycle;
		check(ipa4, 0, "ipa long not after three edges");
		cycle;
		check(ipa4, 1, "ipa long after four edges");

		// Dividers: half the clock, the slave in phase with the master.
		for (k = 0; k < 4; k = k + 1) begin
			before = master_clkout;
			#500 clk = 1; #10
			check(master_clkout, ~before, "divider toggles at the rising edge");
			check(slave_clkout, master_clkout, "slave follows the master");
			check(inverted_clkout, ~master_clkout, "inverted divider");
			#990 clk = 0; #10
			check(master_clkout, ~before, "divider holds at the falling edge");
			#490;
		end

		// Configuration: shifted in while enabled, shown at update.
		shift(13'b1_0_101_0011_1001, 13);
		if (input_delay !== 4'd0) $display("FAIL io_config before update: %b", input_delay);
		dqs_ena = 0; io_ena = 1;
		#100 config_update = 1; #100 config_update = 0;
		if ({opa2, opa1, output_delay2, output_delay1, input_delay} !== 13'b1_0_101_0011_1001)
			$display("FAIL io_config fields: %b", {opa2, opa1, output_delay2, output_delay1, input_delay});
		io_ena = 0; dqs_ena = 1;
		shift({1'b1, 26'd0, 4'b0110, 9'd0, 2'b10}, 42);
		io_ena = 0;
		#100 config_update = 1; #100 config_update = 0;
		if (divider_setting !== 2'b10 || busout_delay !== 4'b0110 || oct4 !== 1'b1)
			$display("FAIL dqs_config fields: %b %b %b", divider_setting, busout_delay, oct4);
		if (input_delay !== 4'b1001) $display("FAIL io_config changed without ena: %b", input_delay);
		// Buffers drive only while enabled, the open-drain one only a 0;
		// the clock control passes the selected clock while enabled.
		#10 check(pad_plain, 1'bz, "buffer released without oe");
		buf_oe = 1; #10
		check(pad_plain, 0, "buffer drives 0"); check(pad_open, 0, "open drain drives 0");
		buf_i = 1; #10
		check(pad_plain, 1, "buffer drives 1"); check(pad_open, 1'bz, "open drain releases for 1");
		check(selected, 1, "clock control passes inclk[2]");
		select = 2'd1; #10 check(selected, 0, "clock control passes inclk[1]");
		select = 2'd2; clock_ena = 0; #10 check(selected, 0, "clock control off without ena");
		$display("DONE");
		$finish;
	end
endmodule
