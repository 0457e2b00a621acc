// Stand-in of the simulation model morvane_mult_add_rtl of library
// morvane_lnsim for the tests: every parameter (in lower case) and port of
// the model, no behaviour (outputs read zero).  Widths and counts that
// the generator leaves unassigned (-1) default to 1 here; lpm_type is the
// type name that every instance carries.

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
	assign result = {(width_result){1'b0}};
	assign scanouta = {(width_a){1'b0}};
	assign scanoutb = {(width_b){1'b0}};
	assign mult0_is_saturated = 1'b0;
	assign mult1_is_saturated = 1'b0;
	assign mult2_is_saturated = 1'b0;
	assign mult3_is_saturated = 1'b0;
	assign overflow = 1'b0;
	assign chainout_sat_overflow = 1'b0;
endmodule
