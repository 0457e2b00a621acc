// Behavioural model of the multiply-add unit morvane_mult_add_rtl, for
// simulation.  Up to four multipliers (number_of_multipliers); multiplier k
// multiplies the k-th width_a slice of dataa by the k-th width_b slice of
// datab, or takes its operand from the scan chain (input_source_ak =
// "SCANA": scanina for multiplier 0, else the registered operand of
// multiplier k-1; "VARIABLE": the chain while sourcea[k] is high; the same
// for b).  An operand is signed when its representation is "SIGNED", or,
// with port_signa / port_signb at "PORT_USED", while signa / signb is high.
// The result is p0 +/- p1 + p2 +/- p3 + chainin: multiplier1_direction and
// multiplier3_direction give the sign of p1 and p3, or, with port_addnsub1 /
// port_addnsub3 at "PORT_USED", addnsub1 / addnsub3 (high adds).  result
// holds the low width_result bits of that exact sum, extended by its sign
// when wider (chainin counts as signed when either operand is).
//
// Registers: each operand (input_register_ak, input_register_bk), the sign
// and add/subtract controls (signed_register_a/b,
// addnsub_multiplier_register1/3), each product (multiplier_registerk) and
// the result (output_register).  "CLOCKi" registers on clocki while enai is
// high, "UNREGISTERED" passes the value through; the clear selector
// "ACLRi" clears the register to zero while aclri is high ("NONE" or
// "UNUSED": no clear).  Settings are compared without regard to case.
//
// Not modelled, and refused at elaboration when set: pre-adder modes other
// than "SIMPLE", the coefficient, datac and loop-back sources, accumulation,
// shifting, rounding, saturation, systolic delays, latency and extra
// latency, and the latency-clock registers.  scanouta and scanoutb carry the
// registered operands of the last multiplier; the saturation and overflow
// flags stay low.
`timescale 1 ps / 1 ps
/* verilator lint_off WIDTH */
/* verilator lint_off UNUSEDPARAM */
/* verilator lint_off UNUSEDSIGNAL */
module morvane_mult_add_rtl (
	dataa,
	datab,
	addnsub1,
	addnsub3,
	signa,
	signb,
	clock0,
	clock1,
	clock2,
	clock3,
	ena0,
	ena1,
	ena2,
	ena3,
	aclr0,
	aclr1,
	aclr2,
	aclr3,
	scanina,
	scaninb,
	sourcea,
	sourceb,
	mult01_round,
	mult23_round,
	mult01_saturation,
	mult23_saturation,
	addnsub1_round,
	addnsub3_round,
	output_saturate,
	output_round,
	chainout_saturate,
	chainout_round,
	zero_chainout,
	zero_loopback,
	accum_sload,
	chainin,
	rotate,
	shift_right,
	coefsel0,
	coefsel1,
	coefsel2,
	coefsel3,
	datac,
	sload_accum,
	result,
	scanouta,
	scanoutb,
	mult0_is_saturated,
	mult1_is_saturated,
	mult2_is_saturated,
	mult3_is_saturated,
	overflow,
	chainout_sat_overflow);
	parameter number_of_multipliers = 1;
	parameter width_a = 1;
	parameter width_b = 1;
	parameter width_result = 1;
	parameter extra_latency = 0;
	parameter input_register_a0 = "UNREGISTERED";
	parameter input_aclr_a0 = "NONE";
	parameter input_source_a0 = "DATAA";
	parameter input_register_a1 = "UNREGISTERED";
	parameter input_aclr_a1 = "NONE";
	parameter input_source_a1 = "DATAA";
	parameter input_register_a2 = "UNREGISTERED";
	parameter input_aclr_a2 = "NONE";
	parameter input_source_a2 = "DATAA";
	parameter input_register_a3 = "UNREGISTERED";
	parameter input_aclr_a3 = "NONE";
	parameter input_source_a3 = "DATAA";
	parameter representation_a = "UNSIGNED";
	parameter signed_register_a = "UNREGISTERED";
	parameter signed_aclr_a = "NONE";
	parameter signed_pipeline_register_a = "UNREGISTERED";
	parameter signed_pipeline_aclr_a = "NONE";
	parameter input_register_b0 = "UNREGISTERED";
	parameter input_aclr_b0 = "NONE";
	parameter input_source_b0 = "DATAB";
	parameter input_register_b1 = "UNREGISTERED";
	parameter input_aclr_b1 = "NONE";
	parameter input_source_b1 = "DATAB";
	parameter input_register_b2 = "UNREGISTERED";
	parameter input_aclr_b2 = "NONE";
	parameter input_source_b2 = "DATAB";
	parameter input_register_b3 = "UNREGISTERED";
	parameter input_aclr_b3 = "NONE";
	parameter input_source_b3 = "DATAB";
	parameter representation_b = "UNSIGNED";
	parameter signed_register_b = "UNREGISTERED";
	parameter signed_aclr_b = "NONE";
	parameter signed_pipeline_register_b = "UNREGISTERED";
	parameter signed_pipeline_aclr_b = "NONE";
	parameter multiplier_register0 = "UNREGISTERED";
	parameter multiplier_aclr0 = "NONE";
	parameter multiplier_register1 = "UNREGISTERED";
	parameter multiplier_aclr1 = "NONE";
	parameter multiplier1_direction = "ADD";
	parameter addnsub_multiplier_register1 = "UNREGISTERED";
	parameter addnsub_multiplier_aclr1 = "NONE";
	parameter addnsub_multiplier_pipeline_register1 = "UNREGISTERED";
	parameter addnsub_multiplier_pipeline_aclr1 = "NONE";
	parameter multiplier_register2 = "UNREGISTERED";
	parameter multiplier_aclr2 = "NONE";
	parameter multiplier_register3 = "UNREGISTERED";
	parameter multiplier_aclr3 = "NONE";
	parameter multiplier3_direction = "ADD";
	parameter addnsub_multiplier_register3 = "UNREGISTERED";
	parameter addnsub_multiplier_aclr3 = "NONE";
	parameter addnsub_multiplier_pipeline_register3 = "UNREGISTERED";
	parameter addnsub_multiplier_pipeline_aclr3 = "NONE";
	parameter output_register = "UNREGISTERED";
	parameter output_aclr = "NONE";
	parameter device_family = "";
	parameter dedicated_multiplier_circuitry = "AUTO";
	parameter dsp_block_balancing = "Auto";
	parameter selected_device_family = "";
	parameter multiplier01_rounding = "NO";
	parameter multiplier01_saturation = "NO";
	parameter multiplier23_rounding = "NO";
	parameter multiplier23_saturation = "NO";
	parameter adder1_rounding = "NO";
	parameter adder3_rounding = "NO";
	parameter port_mult0_is_saturated = "UNUSED";
	parameter port_mult1_is_saturated = "UNUSED";
	parameter port_mult2_is_saturated = "UNUSED";
	parameter port_mult3_is_saturated = "UNUSED";
	parameter mult01_round_register = "UNREGISTERED";
	parameter mult01_round_aclr = "NONE";
	parameter mult23_round_register = "UNREGISTERED";
	parameter mult23_round_aclr = "NONE";
	parameter mult01_saturation_register = "UNREGISTERED";
	parameter mult01_saturation_aclr = "ACLR0";
	parameter mult23_saturation_register = "UNREGISTERED";
	parameter mult23_saturation_aclr = "NONE";
	parameter addnsub1_round_register = "UNREGISTERED";
	parameter addnsub1_round_aclr = "NONE";
	parameter addnsub1_round_pipeline_register = "UNREGISTERED";
	parameter addnsub1_round_pipeline_aclr = "NONE";
	parameter addnsub3_round_register = "UNREGISTERED";
	parameter addnsub3_round_aclr = "NONE";
	parameter addnsub3_round_pipeline_register = "UNREGISTERED";
	parameter addnsub3_round_pipeline_aclr = "NONE";
	parameter width_chainin = 1;
	parameter scanouta_register = "UNREGISTERED";
	parameter scanouta_aclr = "NONE";
	parameter accum_direction = "ADD";
	parameter chainout_register = "UNREGISTERED";
	parameter chainout_aclr = "NONE";
	parameter output_rounding = "NO";
	parameter output_round_type = "NEAREST_INTEGER";
	parameter width_msb = 17;
	parameter output_round_register = "UNREGISTERED";
	parameter output_round_aclr = "NONE";
	parameter output_round_pipeline_register = "UNREGISTERED";
	parameter output_round_pipeline_aclr = "NONE";
	parameter output_saturation = "NO";
	parameter output_saturate_type = "ASYMMETRIC";
	parameter width_saturate_sign = 1;
	parameter output_saturate_register = "UNREGISTERED";
	parameter output_saturate_aclr = "NONE";
	parameter output_saturate_pipeline_register = "UNREGISTERED";
	parameter output_saturate_pipeline_aclr = "NONE";
	parameter chainout_rounding = "NO";
	parameter chainout_round_register = "UNREGISTERED";
	parameter chainout_round_aclr = "NONE";
	parameter chainout_round_pipeline_register = "UNREGISTERED";
	parameter chainout_round_pipeline_aclr = "NONE";
	parameter chainout_round_output_register = "UNREGISTERED";
	parameter chainout_round_output_aclr = "NONE";
	parameter chainout_saturation = "NO";
	parameter chainout_saturate_register = "UNREGISTERED";
	parameter chainout_saturate_aclr = "NONE";
	parameter chainout_saturate_pipeline_register = "UNREGISTERED";
	parameter chainout_saturate_pipeline_aclr = "NONE";
	parameter chainout_saturate_output_register = "UNREGISTERED";
	parameter chainout_saturate_output_aclr = "NONE";
	parameter chainout_adder = "NO";
	parameter accumulator = "NO";
	parameter double_accum = "NO";
	parameter zero_chainout_output_register = "UNREGISTERED";
	parameter zero_chainout_output_aclr = "NONE";
	parameter zero_loopback_register = "UNREGISTERED";
	parameter zero_loopback_aclr = "NONE";
	parameter zero_loopback_pipeline_register = "UNREGISTERED";
	parameter zero_loopback_pipeline_aclr = "NONE";
	parameter zero_loopback_output_register = "UNREGISTERED";
	parameter zero_loopback_output_aclr = "NONE";
	parameter accum_sload_register = "UNREGISTERED";
	parameter accum_sload_aclr = "NONE";
	parameter accum_sload_pipeline_register = "UNREGISTERED";
	parameter accum_sload_pipeline_aclr = "NONE";
	parameter shift_mode = "NO";
	parameter rotate_register = "UNREGISTERED";
	parameter rotate_aclr = "NONE";
	parameter rotate_pipeline_register = "UNREGISTERED";
	parameter rotate_pipeline_aclr = "NONE";
	parameter rotate_output_register = "UNREGISTERED";
	parameter rotate_output_aclr = "NONE";
	parameter shift_right_register = "UNREGISTERED";
	parameter shift_right_aclr = "NONE";
	parameter shift_right_pipeline_register = "UNREGISTERED";
	parameter shift_right_pipeline_aclr = "NONE";
	parameter shift_right_output_register = "UNREGISTERED";
	parameter shift_right_output_aclr = "NONE";
	parameter port_output_is_overflow = "PORT_UNUSED";
	parameter port_chainout_sat_is_overflow = "PORT_UNUSED";
	parameter width_c = 22;
	parameter loadconst_value = 64;
	parameter loadconst_control_register = "UNREGISTERED";
	parameter loadconst_control_aclr = "NONE";
	parameter preadder_mode = "SIMPLE";
	parameter preadder_direction_0 = "ADD";
	parameter preadder_direction_1 = "ADD";
	parameter preadder_direction_2 = "ADD";
	parameter preadder_direction_3 = "ADD";
	parameter input_register_c0 = "UNREGISTERED";
	parameter input_register_c1 = "UNREGISTERED";
	parameter input_register_c2 = "UNREGISTERED";
	parameter input_register_c3 = "UNREGISTERED";
	parameter input_aclr_c0 = "NONE";
	parameter input_aclr_c1 = "NONE";
	parameter input_aclr_c2 = "NONE";
	parameter input_aclr_c3 = "NONE";
	parameter coefsel0_register = "UNREGISTERED";
	parameter coefsel1_register = "UNREGISTERED";
	parameter coefsel2_register = "UNREGISTERED";
	parameter coefsel3_register = "UNREGISTERED";
	parameter coefsel0_aclr = "NONE";
	parameter coefsel1_aclr = "NONE";
	parameter coefsel2_aclr = "NONE";
	parameter coefsel3_aclr = "NONE";
	parameter systolic_delay1 = "UNREGISTERED";
	parameter systolic_delay3 = "UNREGISTERED";
	parameter systolic_aclr1 = "NONE";
	parameter systolic_aclr3 = "NONE";
	parameter coef0_0 = 0;
	parameter coef0_1 = 0;
	parameter coef0_2 = 0;
	parameter coef0_3 = 0;
	parameter coef0_4 = 0;
	parameter coef0_5 = 0;
	parameter coef0_6 = 0;
	parameter coef0_7 = 0;
	parameter coef1_0 = 0;
	parameter coef1_1 = 0;
	parameter coef1_2 = 0;
	parameter coef1_3 = 0;
	parameter coef1_4 = 0;
	parameter coef1_5 = 0;
	parameter coef1_6 = 0;
	parameter coef1_7 = 0;
	parameter coef2_0 = 0;
	parameter coef2_1 = 0;
	parameter coef2_2 = 0;
	parameter coef2_3 = 0;
	parameter coef2_4 = 0;
	parameter coef2_5 = 0;
	parameter coef2_6 = 0;
	parameter coef2_7 = 0;
	parameter coef3_0 = 0;
	parameter coef3_1 = 0;
	parameter coef3_2 = 0;
	parameter coef3_3 = 0;
	parameter coef3_4 = 0;
	parameter coef3_5 = 0;
	parameter coef3_6 = 0;
	parameter coef3_7 = 0;
	parameter width_coef = 18;
	parameter use_sload_accum_port = "NO";
	parameter latency = 0;
	parameter input_a0_latency_clock = "UNREGISTERED";
	parameter input_a0_latency_aclr = "NONE";
	parameter input_a1_latency_clock = "UNREGISTERED";
	parameter input_a1_latency_aclr = "NONE";
	parameter input_a2_latency_clock = "UNREGISTERED";
	parameter input_a2_latency_aclr = "NONE";
	parameter input_a3_latency_clock = "UNREGISTERED";
	parameter input_a3_latency_aclr = "NONE";
	parameter input_b0_latency_clock = "UNREGISTERED";
	parameter input_b0_latency_aclr = "NONE";
	parameter input_b1_latency_clock = "UNREGISTERED";
	parameter input_b1_latency_aclr = "NONE";
	parameter input_b2_latency_clock = "UNREGISTERED";
	parameter input_b2_latency_aclr = "NONE";
	parameter input_b3_latency_clock = "UNREGISTERED";
	parameter input_b3_latency_aclr = "NONE";
	parameter input_c0_latency_clock = "UNREGISTERED";
	parameter input_c0_latency_aclr = "NONE";
	parameter input_c1_latency_clock = "UNREGISTERED";
	parameter input_c1_latency_aclr = "NONE";
	parameter input_c2_latency_clock = "UNREGISTERED";
	parameter input_c2_latency_aclr = "NONE";
	parameter input_c3_latency_clock = "UNREGISTERED";
	parameter input_c3_latency_aclr = "NONE";
	parameter coefsel0_latency_clock = "UNREGISTERED";
	parameter coefsel0_latency_aclr = "NONE";
	parameter coefsel1_latency_clock = "UNREGISTERED";
	parameter coefsel1_latency_aclr = "NONE";
	parameter coefsel2_latency_clock = "UNREGISTERED";
	parameter coefsel2_latency_aclr = "NONE";
	parameter coefsel3_latency_clock = "UNREGISTERED";
	parameter coefsel3_latency_aclr = "NONE";
	parameter signed_latency_clock_a = "UNREGISTERED";
	parameter signed_latency_aclr_a = "NONE";
	parameter signed_latency_clock_b = "UNREGISTERED";
	parameter signed_latency_aclr_b = "NONE";
	parameter addnsub_multiplier_latency_clock1 = "UNREGISTERED";
	parameter addnsub_multiplier_latency_aclr1 = "NONE";
	parameter addnsub_multiplier_latency_clock3 = "UNREGISTERED";
	parameter addnsub_multiplier_latency_aclr3 = "NONE";
	parameter accum_sload_latency_clock = "UNREGISTERED";
	parameter accum_sload_latency_aclr = "NONE";
	parameter port_addnsub1 = "PORT_CONNECTIVITY";
	parameter port_addnsub3 = "PORT_CONNECTIVITY";
	parameter port_signa = "PORT_CONNECTIVITY";
	parameter port_signb = "PORT_CONNECTIVITY";
	parameter lpm_type = "morvane_mult_add_rtl";
	input [width_a*number_of_multipliers-1:0] dataa;
	input [width_b*number_of_multipliers-1:0] datab;
	input addnsub1;
	input addnsub3;
	input signa;
	input signb;
	input clock0;
	input clock1;
	input clock2;
	input clock3;
	input ena0;
	input ena1;
	input ena2;
	input ena3;
	input aclr0;
	input aclr1;
	input aclr2;
	input aclr3;
	input [width_a-1:0] scanina;
	input [width_b-1:0] scaninb;
	input [number_of_multipliers-1:0] sourcea;
	input [number_of_multipliers-1:0] sourceb;
	input mult01_round;
	input mult23_round;
	input mult01_saturation;
	input mult23_saturation;
	input addnsub1_round;
	input addnsub3_round;
	input output_saturate;
	input output_round;
	input chainout_saturate;
	input chainout_round;
	input zero_chainout;
	input zero_loopback;
	input accum_sload;
	input [width_chainin-1:0] chainin;
	input rotate;
	input shift_right;
	input [2:0] coefsel0;
	input [2:0] coefsel1;
	input [2:0] coefsel2;
	input [2:0] coefsel3;
	input [width_c*number_of_multipliers-1:0] datac;
	input sload_accum;
	output [width_result-1:0] result;
	output [width_a-1:0] scanouta;
	output [width_b-1:0] scanoutb;
	output mult0_is_saturated;
	output mult1_is_saturated;
	output mult2_is_saturated;
	output mult3_is_saturated;
	output overflow;
	output chainout_sat_overflow;

	// The upper-case text of a setting (at most 32 characters).
	function [8*32-1:0] upper;
		input [8*32-1:0] text;
		integer i;
		reg [7:0] c;
		begin
			for (i = 0; i < 32; i = i + 1) begin
				c = text[8*i +: 8];
				upper[8*i +: 8] = (c >= "a" && c <= "z") ? c - 8'd32 : c;
			end
		end
	endfunction

	// The clock of a register setting: 0 to 3, -1 for "UNREGISTERED", -2
	// for anything else.
	function integer clock_of;
		input [8*32-1:0] text;
		begin
			case (upper(text))
			"UNREGISTERED": clock_of = -1;
			"CLOCK0": clock_of = 0;
			"CLOCK1": clock_of = 1;
			"CLOCK2": clock_of = 2;
			"CLOCK3": clock_of = 3;
			default: clock_of = -2;
			endcase
		end
	endfunction

	// The clear of a clear setting: 0 to 3, -1 for none, -2 for anything
	// else.
	function integer clear_of;
		input [8*32-1:0] text;
		begin
			case (upper(text))
			"NONE", "UNUSED": clear_of = -1;
			"ACLR0": clear_of = 0;
			"ACLR1": clear_of = 1;
			"ACLR2": clear_of = 2;
			"ACLR3": clear_of = 3;
			default: clear_of = -2;
			endcase
		end
	endfunction

	// The source of an operand: 0 the data bus, 1 the scan chain, 2 chosen
	// by sourcea / sourceb, -2 a source the model does not have.
	function integer source_of;
		input [8*32-1:0] text;
		begin
			case (upper(text))
			"DATAA", "DATAB": source_of = 0;
			"SCANA", "SCANB": source_of = 1;
			"VARIABLE": source_of = 2;
			default: source_of = -2;
			endcase
		end
	endfunction

	localparam n = number_of_multipliers;
	localparam product_width = width_a + width_b + 2;
	localparam sum_width = product_width + width_chainin + 3;
	localparam wide_width = sum_width > width_result ? sum_width : width_result;

	// The settings of multiplier k.
	function integer a_clock;
		input integer k;
		begin
			case (k)
			0: a_clock = clock_of(input_register_a0);
			1: a_clock = clock_of(input_register_a1);
			2: a_clock = clock_of(input_register_a2);
			3: a_clock = clock_of(input_register_a3);
			default: a_clock = -2;
			endcase
		end
	endfunction

	function integer a_clear;
		input integer k;
		begin
			case (k)
			0: a_clear = clear_of(input_aclr_a0);
			1: a_clear = clear_of(input_aclr_a1);
			2: a_clear = clear_of(input_aclr_a2);
			3: a_clear = clear_of(input_aclr_a3);
			default: a_clear = -2;
			endcase
		end
	endfunction

	function integer a_source;
		input integer k;
		begin
			case (k)
			0: a_source = source_of(input_source_a0);
			1: a_source = source_of(input_source_a1);
			2: a_source = source_of(input_source_a2);
			3: a_source = source_of(input_source_a3);
			default: a_source = -2;
			endcase
		end
	endfunction

	function integer b_clock;
		input integer k;
		begin
			case (k)
			0: b_clock = clock_of(input_register_b0);
			1: b_clock = clock_of(input_register_b1);
			2: b_clock = clock_of(input_register_b2);
			3: b_clock = clock_of(input_register_b3);
			default: b_clock = -2;
			endcase
		end
	endfunction

	function integer b_clear;
		input integer k;
		begin
			case (k)
			0: b_clear = clear_of(input_aclr_b0);
			1: b_clear = clear_of(input_aclr_b1);
			2: b_clear = clear_of(input_aclr_b2);
			3: b_clear = clear_of(input_aclr_b3);
			default: b_clear = -2;
			endcase
		end
	endfunction

	function integer b_source;
		input integer k;
		begin
			case (k)
			0: b_source = source_of(input_source_b0);
			1: b_source = source_of(input_source_b1);
			2: b_source = source_of(input_source_b2);
			3: b_source = source_of(input_source_b3);
			default: b_source = -2;
			endcase
		end
	endfunction

	function integer p_clock;
		input integer k;
		begin
			case (k)
			0: p_clock = clock_of(multiplier_register0);
			1: p_clock = clock_of(multiplier_register1);
			2: p_clock = clock_of(multiplier_register2);
			3: p_clock = clock_of(multiplier_register3);
			default: p_clock = -2;
			endcase
		end
	endfunction

	function integer p_clear;
		input integer k;
		begin
			case (k)
			0: p_clear = clear_of(multiplier_aclr0);
			1: p_clear = clear_of(multiplier_aclr1);
			2: p_clear = clear_of(multiplier_aclr2);
			3: p_clear = clear_of(multiplier_aclr3);
			default: p_clear = -2;
			endcase
		end
	endfunction

	// Settings outside the model stop the elaboration.
	localparam unmodelled =
		upper(preadder_mode) != "SIMPLE" || upper(accumulator) != "NO" || upper(double_accum) != "NO" ||
		upper(shift_mode) != "NO" || upper(output_rounding) != "NO" || upper(output_saturation) != "NO" ||
		upper(chainout_rounding) != "NO" || upper(chainout_saturation) != "NO" ||
		upper(multiplier01_rounding) != "NO" || upper(multiplier01_saturation) != "NO" ||
		upper(multiplier23_rounding) != "NO" || upper(multiplier23_saturation) != "NO" ||
		upper(adder1_rounding) != "NO" || upper(adder3_rounding) != "NO" ||
		clock_of(systolic_delay1) != -1 || clock_of(systolic_delay3) != -1 || latency != 0 || extra_latency != 0 ||
		clock_of(input_a0_latency_clock) != -1 || clock_of(input_a1_latency_clock) != -1 ||
		clock_of(input_a2_latency_clock) != -1 || clock_of(input_a3_latency_clock) != -1 ||
		clock_of(input_b0_latency_clock) != -1 || clock_of(input_b1_latency_clock) != -1 ||
		clock_of(input_b2_latency_clock) != -1 || clock_of(input_b3_latency_clock) != -1 ||
		clock_of(signed_latency_clock_a) != -1 || clock_of(signed_latency_clock_b) != -1 ||
		clock_of(addnsub_multiplier_latency_clock1) != -1 || clock_of(addnsub_multiplier_latency_clock3) != -1 ||
		clock_of(signed_pipeline_register_a) != -1 || clock_of(signed_pipeline_register_b) != -1 ||
		clock_of(addnsub_multiplier_pipeline_register1) != -1 ||
		clock_of(addnsub_multiplier_pipeline_register3) != -1 ||
		n < 1 || n > 4;
	generate
		if (unmodelled) begin : refused
			morvane_mult_add_rtl_setting_not_modelled setting_not_modelled();
		end
	endgenerate

	wire [3:0] clocks = {clock3, clock2, clock1, clock0};
	wire [3:0] enables = {ena3, ena2, ena1, ena0};
	wire [3:0] clears = {aclr3, aclr2, aclr1, aclr0};

	// Sign and add/subtract controls.
	wire sign_a, sign_b, add1, add3;
	morvane_mult_add_rtl_stage #(1, clock_of(signed_register_a), clear_of(signed_aclr_a)) sign_a_stage(
		clocks, enables, clears,
		upper(port_signa) == "PORT_USED" ? signa : upper(representation_a) == "SIGNED", sign_a);
	morvane_mult_add_rtl_stage #(1, clock_of(signed_register_b), clear_of(signed_aclr_b)) sign_b_stage(
		clocks, enables, clears,
		upper(port_signb) == "PORT_USED" ? signb : upper(representation_b) == "SIGNED", sign_b);
	morvane_mult_add_rtl_stage #(1, clock_of(addnsub_multiplier_register1), clear_of(addnsub_multiplier_aclr1))
		add1_stage(clocks, enables, clears,
		           upper(port_addnsub1) == "PORT_USED" ? addnsub1 : upper(multiplier1_direction) == "ADD", add1);
	morvane_mult_add_rtl_stage #(1, clock_of(addnsub_multiplier_register3), clear_of(addnsub_multiplier_aclr3))
		add3_stage(clocks, enables, clears,
		           upper(port_addnsub3) == "PORT_USED" ? addnsub3 : upper(multiplier3_direction) == "ADD", add3);

	// The operands after their input registers, and the products after
	// theirs.
	wire [width_a-1:0] a_operand [0:3];
	wire [width_b-1:0] b_operand [0:3];
	wire signed [product_width-1:0] product [0:3];
	genvar k;
	generate
		for (k = 0; k < 4; k = k + 1) begin : multiplier
			if (k < n) begin : used
				localparam integer a_from = a_source(k);
				localparam integer b_from = b_source(k);
				if (a_from < 0 || b_from < 0) begin : refused
					morvane_mult_add_rtl_setting_not_modelled source_not_modelled();
				end
				wire [width_a-1:0] a_chain;
				wire [width_b-1:0] b_chain;
				if (k == 0) begin : first
					assign a_chain = scanina;
					assign b_chain = scaninb;
				end else begin : next
					assign a_chain = a_operand[k-1];
					assign b_chain = b_operand[k-1];
				end
				wire a_scan = a_from == 1 || (a_from == 2 && sourcea[k]);
				wire b_scan = b_from == 1 || (b_from == 2 && sourceb[k]);
				morvane_mult_add_rtl_stage #(width_a, a_clock(k),
				                             a_clear(k)) a_stage(
					clocks, enables, clears, a_scan ? a_chain : dataa[width_a*k +: width_a], a_operand[k]);
				morvane_mult_add_rtl_stage #(width_b, b_clock(k),
				                             b_clear(k)) b_stage(
					clocks, enables, clears, b_scan ? b_chain : datab[width_b*k +: width_b], b_operand[k]);
				wire signed [width_a:0] a_value = {sign_a & a_operand[k][width_a-1], a_operand[k]};
				wire signed [width_b:0] b_value = {sign_b & b_operand[k][width_b-1], b_operand[k]};
				wire signed [product_width-1:0] exact = a_value * b_value;
				morvane_mult_add_rtl_stage #(product_width, p_clock(k),
				                             p_clear(k)) p_stage(
					clocks, enables, clears, exact, product[k]);
			end else begin : absent
				assign a_operand[k] = 0;
				assign b_operand[k] = 0;
				assign product[k] = 0;
			end
		end
	endgenerate

	wire signed [width_chainin:0] chain_value = {(sign_a | sign_b) & chainin[width_chainin-1], chainin};
	reg signed [wide_width-1:0] sum;
	always @* begin
		sum = product[0] + product[2] + chain_value;
		if (add1) sum = sum + product[1];
		else sum = sum - product[1];
		if (add3) sum = sum + product[3];
		else sum = sum - product[3];
	end
	morvane_mult_add_rtl_stage #(width_result, clock_of(output_register), clear_of(output_aclr)) result_stage(
		clocks, enables, clears, sum[width_result-1:0], result);

	assign scanouta = a_operand[n-1];
	assign scanoutb = b_operand[n-1];
	assign mult0_is_saturated = 1'b0;
	assign mult1_is_saturated = 1'b0;
	assign mult2_is_saturated = 1'b0;
	assign mult3_is_saturated = 1'b0;
	assign overflow = 1'b0;
	assign chainout_sat_overflow = 1'b0;
endmodule

/* verilator lint_off DECLFILENAME */
// One register of the model: on clocks[clock] while enables[clock] is
// high, cleared while clears[clear] is high (clear < 0: never); clock < 0
// passes d through.  A clock or clear below -1 names no port and stops the
// elaboration.
module morvane_mult_add_rtl_stage #(parameter width = 1, parameter clock = -1, parameter clear = -1) (
	input [3:0] clocks,
	input [3:0] enables,
	input [3:0] clears,
	input [width-1:0] d,
	output [width-1:0] q);
	generate
		if (clock < -1 || clear < -1) begin : refused
			morvane_mult_add_rtl_setting_not_modelled register_setting_not_modelled();
		end else if (clock < 0) begin : through
			assign q = d;
		end else begin : registered
			reg [width-1:0] r = 0;
			if (clear < 0) begin : kept
				always @(posedge clocks[clock])
					if (enables[clock]) r <= d;
			end else begin : cleared
				always @(posedge clocks[clock] or posedge clears[clear])
					if (clears[clear]) r <= 0;
					else if (enables[clock]) r <= d;
			end
			assign q = r;
		end
	endgenerate
endmodule
/* verilator lint_on DECLFILENAME */
/* verilator lint_on UNUSEDSIGNAL */
/* verilator lint_on UNUSEDPARAM */
/* verilator lint_on WIDTH */
