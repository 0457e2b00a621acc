// Simulation models of the Mossik transceiver atoms (see tzl_mossik.h).
`timescale 1 ps / 1 ps

// Clock management unit: its settings and signals, every output held low.
module mossik_hssi_cmu (
	tx_digitalreset, rx_digitalreset, rx_analogreset, rx_powerdown, quad_powerdown, dprio_clk,
	fixedclk, local_refclk, dprio_in, dprio_load, dprio_disable, rx_pcs_dprio_in,
	rx_pma_dprio_in, tx_pcs_dprio_in, tx_pma_dprio_in, cal_in, rx_xgm_data_in, rx_ctrl_in,
	rx_running_disp, rx_data_valid, rx_adetect_deskew, rx_syncstatus_deskew, rx_rdalign, rx_master_clk,
	tx_xgm_data_in, tx_ctrl_enable, rdenable_sync, tx_phfifo_reset, tx_core_clk, tx_phfifo_wrenable,
	tx_phfifo_rddisable, rx_phfifo_reset, rx_core_clk, rx_phfifo_wrdisable, rx_phfifo_rdenable, dprio_disable_out,
	rx_pcs_dprio_out, rx_pma_dprio_out, tx_pcs_dprio_out, tx_pma_dprio_out, rx_xgm_data_out, rx_ctrl_out,
	tx_ctrl_out, tx_xgm_data_out, enable_deskew, fifo_reset_rd, channel_aligned, quad_reset,
	tx_digitalreset_out, tx_analogreset_out, tx_ob_powerdown, tx_detectrx_powerdown, tx_divider_powerdown, rx_analogreset_out,
	rx_ib_powerdown, rx_digitalreset_out, rx_cru_powerdown, tx_phfifo_xn_wrenable, tx_phfifo_xn_rdenable, tx_phfifo_xn_bytesel,
	tx_phfifo_xn_rdclk, rx_phfifo_xn_wrenable, rx_phfifo_xn_rdenable, rx_phfifo_xn_bytesel, rx_phfifo_xn_wrclk, dprio_out,
	pma_clk_out, core_clk_out);
	parameter xaui_mode = "false";
	parameter use_deskew_fifo = "false";
	parameter channel_block_number = 1;
	parameter quad_number = 1;
	parameter ppm_setting = 0;
	parameter tx_bonding_mode = "none";
	parameter tx_self_test_clock_distribution = "local";
	parameter tx_double_data_mode = "false";
	parameter tx_side_flag = "false";
	parameter tx_clock_select = "int_clk";
	parameter rx_bonding_mode = "none";
	parameter rx_clock_select = "recovered_clock";
	parameter rate_match_clock_select = "recovered_clock";
	parameter rx_core_clock_select = "recovered_clock";
	parameter cdr_clock_select = "local";
	parameter rx_side_flag = "false";
	parameter rx_double_data_mode = "false";
	parameter rx_phfifo_reg_mode = "false";
	parameter tx_phfifo_reg_mode = "false";
	parameter bonded_double_data = "false";
	parameter width_setting = 8;
	parameter dprio_mode = 5'b00000;
	input [3:0] tx_digitalreset;
	input [3:0] rx_digitalreset;
	input [3:0] rx_analogreset;
	input [3:0] rx_powerdown;
	input quad_powerdown;
	input dprio_clk;
	input [3:0] fixedclk;
	input local_refclk;
	input dprio_in;
	input dprio_load;
	input dprio_disable;
	input [1599:0] rx_pcs_dprio_in;
	input [1199:0] rx_pma_dprio_in;
	input [599:0] tx_pcs_dprio_in;
	input [1199:0] tx_pma_dprio_in;
	input cal_in;
	input [31:0] rx_xgm_data_in;
	input [3:0] rx_ctrl_in;
	input [3:0] rx_running_disp;
	input [3:0] rx_data_valid;
	input [3:0] rx_adetect_deskew;
	input [3:0] rx_syncstatus_deskew;
	input [3:0] rx_rdalign;
	input rx_master_clk;
	input [31:0] tx_xgm_data_in;
	input [3:0] tx_ctrl_enable;
	input rdenable_sync;
	input tx_phfifo_reset;
	input tx_core_clk;
	input tx_phfifo_wrenable;
	input tx_phfifo_rddisable;
	input rx_phfifo_reset;
	input rx_core_clk;
	input rx_phfifo_wrdisable;
	input rx_phfifo_rdenable;
	output dprio_disable_out;
	output [1599:0] rx_pcs_dprio_out;
	output [1199:0] rx_pma_dprio_out;
	output [599:0] tx_pcs_dprio_out;
	output [1199:0] tx_pma_dprio_out;
	output [31:0] rx_xgm_data_out;
	output [3:0] rx_ctrl_out;
	output [3:0] tx_ctrl_out;
	output [31:0] tx_xgm_data_out;
	output [1:0] enable_deskew;
	output [1:0] fifo_reset_rd;
	output channel_aligned;
	output quad_reset;
	output [3:0] tx_digitalreset_out;
	output [3:0] tx_analogreset_out;
	output [3:0] tx_ob_powerdown;
	output [3:0] tx_detectrx_powerdown;
	output [3:0] tx_divider_powerdown;
	output [3:0] rx_analogreset_out;
	output [3:0] rx_ib_powerdown;
	output [3:0] rx_digitalreset_out;
	output [3:0] rx_cru_powerdown;
	output tx_phfifo_xn_wrenable;
	output tx_phfifo_xn_rdenable;
	output tx_phfifo_xn_bytesel;
	output tx_phfifo_xn_rdclk;
	output rx_phfifo_xn_wrenable;
	output rx_phfifo_xn_rdenable;
	output rx_phfifo_xn_bytesel;
	output rx_phfifo_xn_wrclk;
	output dprio_out;
	output pma_clk_out;
	output core_clk_out;
	assign dprio_disable_out = 1'b0;
	assign rx_pcs_dprio_out = {1600{1'b0}};
	assign rx_pma_dprio_out = {1200{1'b0}};
	assign tx_pcs_dprio_out = {600{1'b0}};
	assign tx_pma_dprio_out = {1200{1'b0}};
	assign rx_xgm_data_out = {32{1'b0}};
	assign rx_ctrl_out = {4{1'b0}};
	assign tx_ctrl_out = {4{1'b0}};
	assign tx_xgm_data_out = {32{1'b0}};
	assign enable_deskew = {2{1'b0}};
	assign fifo_reset_rd = {2{1'b0}};
	assign channel_aligned = 1'b0;
	assign quad_reset = 1'b0;
	assign tx_digitalreset_out = {4{1'b0}};
	assign tx_analogreset_out = {4{1'b0}};
	assign tx_ob_powerdown = {4{1'b0}};
	assign tx_detectrx_powerdown = {4{1'b0}};
	assign tx_divider_powerdown = {4{1'b0}};
	assign rx_analogreset_out = {4{1'b0}};
	assign rx_ib_powerdown = {4{1'b0}};
	assign rx_digitalreset_out = {4{1'b0}};
	assign rx_cru_powerdown = {4{1'b0}};
	assign tx_phfifo_xn_wrenable = 1'b0;
	assign tx_phfifo_xn_rdenable = 1'b0;
	assign tx_phfifo_xn_bytesel = 1'b0;
	assign tx_phfifo_xn_rdclk = 1'b0;
	assign rx_phfifo_xn_wrenable = 1'b0;
	assign rx_phfifo_xn_rdenable = 1'b0;
	assign rx_phfifo_xn_bytesel = 1'b0;
	assign rx_phfifo_xn_wrclk = 1'b0;
	assign dprio_out = 1'b0;
	assign pma_clk_out = 1'b0;
	assign core_clk_out = 1'b0;
endmodule

// Transmit PMA: its settings and signals, every output held low.
module mossik_hssi_tx_pma (
	analog_reset, ob_powerdown, datain, detectrx_powerdown, detectrx, refclk,
	fast_refclk, refclk_pulse, diagnostic_loopback, dprio_disable, dprio_in, force_elecidle,
	reverse_serial_loopback_in, divider_powerdown, dprio_out, local_refclk, dataout, rxdetect_valid,
	rx_found, serial_loopback_out);
	parameter slew_rate = "low";
	parameter channel_in_quad = 0;
	parameter physical_channel = 0;
	parameter dprio_mode = 5'b00000;
	parameter protocol = "basic";
	parameter data_rate = "UNUSED";
	parameter serialization_factor = 10;
	parameter common_mode = "0.65v";
	parameter preemphasis_1st_post_tap = 0;
	parameter pma_setting = 0;
	parameter termination = "OCT 100 Ohms";
	parameter vod_setting = 0;
	parameter external_termination = "false";
	parameter precdr_reverse_serial_loopback = "false";
	parameter pcie_mode = "false";
	parameter reverse_serial_loopback = "false";
	input analog_reset;
	input ob_powerdown;
	input [9:0] datain;
	input detectrx_powerdown;
	input detectrx;
	input refclk;
	input fast_refclk;
	input refclk_pulse;
	input diagnostic_loopback;
	input dprio_disable;
	input [299:0] dprio_in;
	input force_elecidle;
	input reverse_serial_loopback_in;
	input divider_powerdown;
	output [299:0] dprio_out;
	output local_refclk;
	output dataout;
	output rxdetect_valid;
	output rx_found;
	output serial_loopback_out;
	assign dprio_out = {300{1'b0}};
	assign local_refclk = 1'b0;
	assign dataout = 1'b0;
	assign rxdetect_valid = 1'b0;
	assign rx_found = 1'b0;
	assign serial_loopback_out = 1'b0;
endmodule

// Transmit PCS: its settings and signals, every output held low.
module mossik_hssi_tx_pcs (
	force_elecidle, datain_full, ctrl_enable, force_disp, disp_val, reverse_parallel_loopback_data,
	reverse_parallel_loopback_enable, pcs_input_a, pcs_input_b, digital_reset, phfifo_reset, invert_polarity,
	dprio_in, dprio_disable, pipe_state_trans_done, core_clk, refclk, quad_reset,
	local_refclk, bitslip_boundary_select, phfifo_xn_rdclk, phfifo_xn_wrenable, phfifo_xn_rdenable, phfifo_xn_bytesel,
	datain, detectrx_loopback, pipe_powerdown, elecidle_infer_select, hip_datain, hip_detectrx_loopback,
	hip_powerdown, hip_force_elecidle, hip_elecidle_infer_select, xgm_datain, xgm_ctrl, dprio_out,
	detectrx_out, xgm_dataout, xgm_ctrl_enable, rdenable_sync, clkout, force_elecidle_out,
	dataout, hip_clkout, phfifo_overflow, phfifo_underflow, phfifo_reset_out, core_clk_out,
	phfifo_wrenable_out, phfifo_rddisable_out, parallel_loopback_out, pipe_power_state, pipe_powerdown_out, elecidle_infer_select_out,
	reverse_parallel_loopback_enable_out);
	parameter channel_width = 8;
	parameter protocol_mode = "basic";
	parameter protocol = "basic";
	parameter ppm0_core_clock = "false";
	parameter bonding = "none";
	parameter channel_in_quad = 0;
	parameter dprio_mode = 5'b00000;
	parameter double_data_mode = "false";
	parameter encoder_mode = "none";
	parameter pcs_setting_a = "false";
	parameter gige_mode = "false";
	parameter polarity_inversion = "false";
	parameter disparity_mode = "none";
	parameter bit_reversal = "false";
	parameter reverse_parallel_loopback = "false";
	parameter clock_distribution = "local";
	parameter clock_select = "int_clk";
	parameter pcs_setting_b = "false";
	parameter self_test_enable = "false";
	parameter self_test_pattern = "incremental";
	parameter bit_slip = "false";
	parameter low_latency_datapath = "false";
	parameter elec_idle_delay = 6;
	parameter pcs_setting_c = "false";
	parameter hard_ip = "false";
	parameter phfifo_reg_mode = "false";
	input force_elecidle;
	input [43:0] datain_full;
	input [3:0] ctrl_enable;
	input [3:0] force_disp;
	input [3:0] disp_val;
	input [19:0] reverse_parallel_loopback_data;
	input reverse_parallel_loopback_enable;
	input pcs_input_a;
	input pcs_input_b;
	input digital_reset;
	input phfifo_reset;
	input invert_polarity;
	input [149:0] dprio_in;
	input dprio_disable;
	input pipe_state_trans_done;
	input core_clk;
	input refclk;
	input quad_reset;
	input local_refclk;
	input [4:0] bitslip_boundary_select;
	input phfifo_xn_rdclk;
	input phfifo_xn_wrenable;
	input phfifo_xn_rdenable;
	input phfifo_xn_bytesel;
	input [39:0] datain;
	input detectrx_loopback;
	input [1:0] pipe_powerdown;
	input [2:0] elecidle_infer_select;
	input [9:0] hip_datain;
	input hip_detectrx_loopback;
	input [1:0] hip_powerdown;
	input hip_force_elecidle;
	input [2:0] hip_elecidle_infer_select;
	input [7:0] xgm_datain;
	input xgm_ctrl;
	output [149:0] dprio_out;
	output detectrx_out;
	output [7:0] xgm_dataout;
	output xgm_ctrl_enable;
	output rdenable_sync;
	output clkout;
	output force_elecidle_out;
	output [9:0] dataout;
	output hip_clkout;
	output phfifo_overflow;
	output phfifo_underflow;
	output phfifo_reset_out;
	output core_clk_out;
	output phfifo_wrenable_out;
	output phfifo_rddisable_out;
	output [19:0] parallel_loopback_out;
	output [3:0] pipe_power_state;
	output [1:0] pipe_powerdown_out;
	output [2:0] elecidle_infer_select_out;
	output reverse_parallel_loopback_enable_out;
	assign dprio_out = {150{1'b0}};
	assign detectrx_out = 1'b0;
	assign xgm_dataout = {8{1'b0}};
	assign xgm_ctrl_enable = 1'b0;
	assign rdenable_sync = 1'b0;
	assign clkout = 1'b0;
	assign force_elecidle_out = 1'b0;
	assign dataout = {10{1'b0}};
	assign hip_clkout = 1'b0;
	assign phfifo_overflow = 1'b0;
	assign phfifo_underflow = 1'b0;
	assign phfifo_reset_out = 1'b0;
	assign core_clk_out = 1'b0;
	assign phfifo_wrenable_out = 1'b0;
	assign phfifo_rddisable_out = 1'b0;
	assign parallel_loopback_out = {20{1'b0}};
	assign pipe_power_state = {4{1'b0}};
	assign pipe_powerdown_out = {2{1'b0}};
	assign elecidle_infer_select_out = {3{1'b0}};
	assign reverse_parallel_loopback_enable_out = 1'b0;
endmodule

// Receive PCS: its settings and signals, every output held low.
module mossik_hssi_rx_pcs (
	channel_aligned, fifo_rd_in, align_status_sync, enable_deskew, fifo_reset_rd, xgm_datain,
	xgm_ctrl_in, master_clk, recovered_data, quad_reset, dprio_disable, dprio_in,
	local_refclk, core_clk, parallel_loopback_data, refclk, recovered_clk, a1a2_size,
	pattern_align_enable, bit_slip_in, rmfifo_rdena, rmfifo_wrena, byte_order_enable, phfifo_rdenable,
	phfifo_wrdisable, wa_bit_order_reversal, digital_reset, phfifo_reset, rmfifo_reset, cdr_lock_to_refclk,
	invert_polarity, pipe_power_state, pipe_reverse_parallel_loopback_enable, rx_found, rxdetect_valid, prbs_clear,
	signal_detect, phfifo_xn_wrclk, phfifo_xn_wrenable, phfifo_xn_rdenable, phfifo_xn_bytesel, pipe_8b10b_invert_polarity,
	pipe_powerdown, pipe_input_a, elecidle_infer_select, hip_8b10b_invert_polarity, hip_powerdown, hip_input_a,
	pipe_powerdown_from_tx, fifo_rd_out, align_status_sync_out, syncstatus_deskew, adetect_deskew, rdalign,
	xgm_dataout, xgm_ctrl_out, xgm_running_disp, xgm_data_valid, dataout_full, pipe_state_trans_done,
	dprio_out, pattern_detect, a1a2_size_out, a1_detect, a2_detect, k1_detect,
	k2_detect, ctrl_detect, err_detect, disp_err, running_disp, rmfifo_full,
	rmfifo_empty, rmfifo_data_inserted, rmfifo_data_deleted, clkout, byte_order_align_status, phfifo_overflow,
	phfifo_underflow, sync_status, run_length_violation, reverse_parallel_loopback_data, pipe_buffer_status, cdr_ctrl_early_eios,
	bist_error, bist_done, phfifo_reset_out, core_clk_out, phfifo_wrdisable_out, phfifo_rdenable_out,
	dataout, pipe_data_valid, pipe_elecidle, pipe_status, pipe_phy_done_status, hip_dataout,
	hip_pipe_data_valid, hip_pipe_elecidle, hip_pipe_status, hip_pipe_phy_done_status, bitslip_boundary_select_out, signal_detect_out,
	lock_to_refclk_out);
	parameter pcs_integer_a = 8;
	parameter align_state_machine = "false";
	parameter protocol_mode = "basic";
	parameter bonding = "none";
	parameter channel_width = 8;
	parameter channel_in_quad = 0;
	parameter dprio_mode = 5'b00000;
	parameter double_data_mode = "false";
	parameter align_pattern_length = 7;
	parameter align_pattern = "0000000";
	parameter bit_slip = "false";
	parameter align_loss_sync_error_num = 1;
	parameter align_code_groups = 0;
	parameter align_cons_good_data = 1;
	parameter align_cons_pat = 1;
	parameter pcs_string_a = "false";
	parameter align_polarity_inversion = "false";
	parameter bit_reversal = "false";
	parameter decoder_mode = "none";
	parameter pcs_string_b = "true";
	parameter disable_running_disp_in_word_align = "false";
	parameter parallel_loopback = "false";
	parameter invalid_code = 0;
	parameter rate_match_fifo = "false";
	parameter rate_match_pattern1 = "0";
	parameter rate_match_pattern2 = "0";
	parameter rate_match_pattern_size = 10;
	parameter pcs_string_c = "true";
	parameter rate_match_back_to_back = "false";
	parameter gige_mode = "false";
	parameter pcs_string_d = "false";
	parameter run_length = 4;
	parameter run_length_check = "true";
	parameter cdr_clock_select = "local";
	parameter clock_select = "recovered_clock";
	parameter rate_match_clock_select = "recovered_clock";
	parameter deskew_pattern = "0";
	parameter core_clock_select = "recovered_clock";
	parameter ppm_setting_3 = 0;
	parameter ppm_setting_4 = 0;
	parameter pcs_integer_b = 20;
	parameter ppm_setting_2 = 0;
	parameter rate_match_reset = "false";
	parameter ppm_setting_1 = 0;
	parameter low_latency_datapath = "false";
	parameter elec_idle_infer = "false";
	parameter cdr_control = "false";
	parameter protocol = "basic";
	parameter ppm0_core_clock = "false";
	parameter pcs_string_e = "true";
	parameter pcs_integer_c = 63;
	parameter pcs_integer_d = 800;
	parameter byte_ordering_mode = "none";
	parameter byte_order_pld_ctrl = "false";
	parameter byte_order_pattern = "0";
	parameter byte_order_pad_pattern = "0";
	parameter pipe_polarity_inversion = "false";
	parameter self_test_enable = "false";
	parameter self_test_pattern = "incremental";
	parameter signal_detect_dig_forced = "true";
	parameter pcs_string_f = "false";
	parameter insert_pad_on_underflow = "false";
	parameter pcs_integer_e = 1000;
	parameter hard_ip = "false";
	parameter pcie_mode = "false";
	parameter pcs_integer_f = 0;
	parameter pcs_integer_g = 3;
	parameter phfifo_reg_mode = "false";
	parameter pcie_string_a = "false";
	parameter pcie_string_b = "false";
	parameter pcie_string_c = "false";
	parameter pcie_string_d = "false";
	parameter deskew_fifo = "false";
	parameter pcs_integer_h = 14;
	parameter pcs_integer_i = 0;
	input channel_aligned;
	input fifo_rd_in;
	input align_status_sync;
	input enable_deskew;
	input fifo_reset_rd;
	input [7:0] xgm_datain;
	input xgm_ctrl_in;
	input master_clk;
	input [9:0] recovered_data;
	input quad_reset;
	input dprio_disable;
	input [399:0] dprio_in;
	input local_refclk;
	input core_clk;
	input [19:0] parallel_loopback_data;
	input refclk;
	input recovered_clk;
	input a1a2_size;
	input pattern_align_enable;
	input bit_slip_in;
	input rmfifo_rdena;
	input rmfifo_wrena;
	input byte_order_enable;
	input phfifo_rdenable;
	input phfifo_wrdisable;
	input wa_bit_order_reversal;
	input digital_reset;
	input phfifo_reset;
	input rmfifo_reset;
	input cdr_lock_to_refclk;
	input invert_polarity;
	input [3:0] pipe_power_state;
	input pipe_reverse_parallel_loopback_enable;
	input [1:0] rx_found;
	input rxdetect_valid;
	input prbs_clear;
	input signal_detect;
	input phfifo_xn_wrclk;
	input phfifo_xn_wrenable;
	input phfifo_xn_rdenable;
	input phfifo_xn_bytesel;
	input pipe_8b10b_invert_polarity;
	input [1:0] pipe_powerdown;
	input pipe_input_a;
	input [2:0] elecidle_infer_select;
	input hip_8b10b_invert_polarity;
	input [1:0] hip_powerdown;
	input hip_input_a;
	input [1:0] pipe_powerdown_from_tx;
	output fifo_rd_out;
	output align_status_sync_out;
	output syncstatus_deskew;
	output adetect_deskew;
	output rdalign;
	output [7:0] xgm_dataout;
	output xgm_ctrl_out;
	output xgm_running_disp;
	output xgm_data_valid;
	output [63:0] dataout_full;
	output pipe_state_trans_done;
	output [399:0] dprio_out;
	output [3:0] pattern_detect;
	output [3:0] a1a2_size_out;
	output [3:0] a1_detect;
	output [3:0] a2_detect;
	output [3:0] k1_detect;
	output [1:0] k2_detect;
	output [3:0] ctrl_detect;
	output [3:0] err_detect;
	output [3:0] disp_err;
	output [3:0] running_disp;
	output rmfifo_full;
	output rmfifo_empty;
	output [3:0] rmfifo_data_inserted;
	output [3:0] rmfifo_data_deleted;
	output clkout;
	output byte_order_align_status;
	output phfifo_overflow;
	output phfifo_underflow;
	output [3:0] sync_status;
	output run_length_violation;
	output [19:0] reverse_parallel_loopback_data;
	output [3:0] pipe_buffer_status;
	output cdr_ctrl_early_eios;
	output bist_error;
	output bist_done;
	output phfifo_reset_out;
	output core_clk_out;
	output phfifo_wrdisable_out;
	output phfifo_rdenable_out;
	output [39:0] dataout;
	output pipe_data_valid;
	output pipe_elecidle;
	output [2:0] pipe_status;
	output pipe_phy_done_status;
	output [39:0] hip_dataout;
	output hip_pipe_data_valid;
	output hip_pipe_elecidle;
	output [2:0] hip_pipe_status;
	output hip_pipe_phy_done_status;
	output [4:0] bitslip_boundary_select_out;
	output signal_detect_out;
	output lock_to_refclk_out;
	assign fifo_rd_out = 1'b0;
	assign align_status_sync_out = 1'b0;
	assign syncstatus_deskew = 1'b0;
	assign adetect_deskew = 1'b0;
	assign rdalign = 1'b0;
	assign xgm_dataout = {8{1'b0}};
	assign xgm_ctrl_out = 1'b0;
	assign xgm_running_disp = 1'b0;
	assign xgm_data_valid = 1'b0;
	assign dataout_full = {64{1'b0}};
	assign pipe_state_trans_done = 1'b0;
	assign dprio_out = {400{1'b0}};
	assign pattern_detect = {4{1'b0}};
	assign a1a2_size_out = {4{1'b0}};
	assign a1_detect = {4{1'b0}};
	assign a2_detect = {4{1'b0}};
	assign k1_detect = {4{1'b0}};
	assign k2_detect = {2{1'b0}};
	assign ctrl_detect = {4{1'b0}};
	assign err_detect = {4{1'b0}};
	assign disp_err = {4{1'b0}};
	assign running_disp = {4{1'b0}};
	assign rmfifo_full = 1'b0;
	assign rmfifo_empty = 1'b0;
	assign rmfifo_data_inserted = {4{1'b0}};
	assign rmfifo_data_deleted = {4{1'b0}};
	assign clkout = 1'b0;
	assign byte_order_align_status = 1'b0;
	assign phfifo_overflow = 1'b0;
	assign phfifo_underflow = 1'b0;
	assign sync_status = {4{1'b0}};
	assign run_length_violation = 1'b0;
	assign reverse_parallel_loopback_data = {20{1'b0}};
	assign pipe_buffer_status = {4{1'b0}};
	assign cdr_ctrl_early_eios = 1'b0;
	assign bist_error = 1'b0;
	assign bist_done = 1'b0;
	assign phfifo_reset_out = 1'b0;
	assign core_clk_out = 1'b0;
	assign phfifo_wrdisable_out = 1'b0;
	assign phfifo_rdenable_out = 1'b0;
	assign dataout = {40{1'b0}};
	assign pipe_data_valid = 1'b0;
	assign pipe_elecidle = 1'b0;
	assign pipe_status = {3{1'b0}};
	assign pipe_phy_done_status = 1'b0;
	assign hip_dataout = {40{1'b0}};
	assign hip_pipe_data_valid = 1'b0;
	assign hip_pipe_elecidle = 1'b0;
	assign hip_pipe_status = {3{1'b0}};
	assign hip_pipe_phy_done_status = 1'b0;
	assign bitslip_boundary_select_out = {5{1'b0}};
	assign signal_detect_out = 1'b0;
	assign lock_to_refclk_out = 1'b0;
endmodule

// Receive PMA: its settings and signals, every output held low.
module mossik_hssi_rx_pma (
	ib_powerdown, analog_reset, datain, deser_clock, lock_to_data, lock_to_refclk,
	pfd_refclk, dprio_in, dprio_disable, serial_loopback_in, cru_powerdown, test_select,
	dprio_out, reverse_serial_loopback_out, clockout, lock_to_refclk_out, recovered_data, signal_detect,
	diagnostic_loopback, freq_locked, analog_test_bus);
	parameter protocol = "basic";
	parameter data_rate = "UNUSED";
	parameter channel_in_quad = 0;
	parameter physical_channel = 0;
	parameter dprio_mode = 5'b00000;
	parameter deserialization_factor = 10;
	parameter force_signal_detect = "false";
	parameter signal_detect_loss_threshold = 3;
	parameter equalization = 1;
	parameter equalizer_dc_gain = 0;
	parameter common_mode = "0.82v";
	parameter termination = "OCT 100 Ohms";
	parameter external_termination = "false";
	parameter signal_detect_valid_threshold = 2;
	parameter ppm_select = 8;
	parameter signal_detect_threshold = 3;
	parameter serial_loopback = "false";
	parameter pma_setting_a = 1;
	parameter pma_setting_b = 0;
	parameter lock_to_data_sig = "false";
	parameter lock_to_refclk_sig = "false";
	parameter local_divider = "false";
	parameter second_order_loop = "false";
	parameter loop_1_digital_filter = 8;
	parameter calibration_mode = 0;
	input ib_powerdown;
	input analog_reset;
	input datain;
	input deser_clock;
	input lock_to_data;
	input lock_to_refclk;
	input pfd_refclk;
	input [299:0] dprio_in;
	input dprio_disable;
	input serial_loopback_in;
	input cru_powerdown;
	input [2:0] test_select;
	output [299:0] dprio_out;
	output reverse_serial_loopback_out;
	output clockout;
	output lock_to_refclk_out;
	output [9:0] recovered_data;
	output signal_detect;
	output diagnostic_loopback;
	output freq_locked;
	output [7:0] analog_test_bus;
	assign dprio_out = {300{1'b0}};
	assign reverse_serial_loopback_out = 1'b0;
	assign clockout = 1'b0;
	assign lock_to_refclk_out = 1'b0;
	assign recovered_data = {10{1'b0}};
	assign signal_detect = 1'b0;
	assign diagnostic_loopback = 1'b0;
	assign freq_locked = 1'b0;
	assign analog_test_bus = {8{1'b0}};
endmodule

// Calibration block: its settings and signals, every output held low.
module mossik_hssi_calibration_block (
	clk, powerdown, nonusertocmu);
	parameter calibration_mode = "normal";
	input clk;
	input powerdown;
	output nonusertocmu;
	assign nonusertocmu = 1'b0;
endmodule
