// The settings that the transceiver block derives from its parameters
// before it builds any netlist element: read once per generation, in the
// order below (each rule reads only parameters and settings above it), and
// read-only for every later stage.
#ifndef TZL_MRV_P3GXB_SETTINGS_H
#define TZL_MRV_P3GXB_SETTINGS_H

#include <string>

class TZL_MRV_P3GXB;

// True when value equals literal with the ASCII letters folded to lower case.
bool p3gxb_is(const std::string &value, const char *literal);

// The integer at the start of text: leading blanks skipped, an optional
// sign, the digits up to the first other character; 0 when text starts
// with no number. Saturates at the ends of int.
int p3gxb_leading_integer(const std::string &text);

struct P3GXB_SETTINGS {
    // Integers read directly.
    int number_of_channels = 0;
    int number_of_quads = 0;
    int tx_channel_width = 0;
    int rx_channel_width = 0;
    int tx_dwidth_factor = 0;
    int rx_dwidth_factor = 0;
    int rx_word_aligner_num_byte = 0;
    int rx_dataoutfull_width = 0;
    int tx_datainfull_width = 0;
    int pll_inclk_period = 0;

    // Copies of the string parameters that the rules and later stages read.
    std::string operation_mode, protocol, reconfig_calibration, use_calibration_block, loopback_mode;
    std::string hip_enable, tx_channel_bonding, rx_channel_bonding, pll_pfd_fb_mode, pll_en_switchover;
    std::string pll_bandwidth_type, top_module_name, rx_use_deskew_fifo;
    std::string tx_use_double_data_mode, rx_use_double_data_mode, tx_phfiforegmode, rx_phfiforegmode;

    bool gige_rate_match_off = false;
    std::string rx_rate_match_fifo_mode_sel;
    std::string rx_use_clkout_sel;
    int effective_dprio_mode = 0;
    bool dprio_mode_bit2 = false;
    bool pipestatetransdone_used = false;
    bool dprio_mode_bit1 = false;
    bool dprio_enabled = false;
    bool pll_reconfig_enabled = false;
    bool dprio_mode_bit1_or_bit2 = false;
    bool bond_x4 = false;
    bool bond_x2 = false;
    int tx_serialization_factor = 0;
    std::string bonded_double_data;
    std::string tx_clock_distribution;
    std::string tx_self_test_clock_distribution;
    bool rx_bit_reversal_used = false;
    std::string tx_bonding_mode;
    bool tx_bond_x4 = false;
    bool tx_bond_x2 = false;
    int channels_per_quad = 0;
    bool rx_byte_order_pld_ctrl_used = false;
    std::string tx_termination_text;
    std::string tx_protocol_mode;
    std::string tx_disparity_mode;
    std::string tx_clock_select;
    std::string protocol_name;
    std::string rx_protocol_mode;
    std::string rx_bonding_mode;
    std::string rx_use_align_state_machine_sel;
    int rx_align_pattern_length_sel = 0;
    std::string rx_align_pattern_sel;
    int rx_align_loss_sync_error_num_sel = 0;
    int rx_num_align_code_groups_sel = 0;
    std::string rx_rate_match_back_to_back_sel;
    std::string gige_mode;
    int rx_rate_match_pattern_size_sel = 0;
    int rx_num_align_cons_good_data_sel = 0;
    int rx_num_align_cons_pat_sel = 0;
    std::string rx_8b_10b_mode_sel;
    std::string rx_rate_match_mode;
    int rx_ppm_setting[4] = {0, 0, 0, 0};
    std::string rx_cdr_clock_select;
    std::string rx_clock_select;
    std::string rx_core_clock_select;
    std::string rx_rate_match_clock_select;
    bool rx_local_refclk_used = false;
    bool rx_bond_x4 = false;
    bool rx_bond_x2 = false;
    bool pll_fs_resolution = false;
    bool pcie_indv_without_rate_match = false;
    bool tx_clkout_per_channel = false;
    int rx_serialization_factor = 0;
    int rx_byte_width = 0;
    bool rx_factor8_or_bit2 = false;
    std::string rx_termination_text;
    int tx_byte_width = 0;
    std::string tx_reverse_loopback_or_pcie;
    std::string rx_parallel_loopback_or_bist;
    std::string serial_loopback;
    bool use_central_xgm = false;
    int equalizer_dc_gain_code = 0;

    // Converted from pll_multiply_by and pll_divide_by after the wires
    // exist (p3gxb_convert_pll_factors).
    int pll_m = 0;
    int pll_d = 0;

    // The operation modes, as the later stages test them.
    bool mode_is(const char *mode) const { return p3gxb_is(operation_mode, mode); }
    bool has_tx() const { return !mode_is("rx"); }
    bool has_rx() const { return !mode_is("tx"); }
};

// Reads the parameters of gen and computes every setting but pll_m and
// pll_d. The width factors must be positive (checked before this).
P3GXB_SETTINGS p3gxb_derive_settings(TZL_MRV_P3GXB &gen);

// pll_m and pll_d from the texts of pll_multiply_by and pll_divide_by.
void p3gxb_convert_pll_factors(TZL_MRV_P3GXB &gen, P3GXB_SETTINGS &settings);

#endif
