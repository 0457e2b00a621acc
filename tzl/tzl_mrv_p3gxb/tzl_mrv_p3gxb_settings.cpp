// Transceiver block: the settings derived from the parameters.
#include "tzl_mrv_p3gxb_settings.h"

#include <cctype>
#include <climits>

#include "tzl_mrv_p3gxb.h"

// Compares the whole string while ignoring the case of A to Z, independent of the locale. "PCIE"
// equals "pcie"; "pcie2" does not, because the loop ends after four characters and the size is
// five. An empty value equals only an empty literal. The literal must not be null.
bool p3gxb_is(const std::string &value, const char *literal)
{
    size_t i = 0;
    for (; literal[i] != '\0'; ++i) {
        // A value that is a mere prefix of the literal stops here, before the index runs past its
        // end.
        if (i >= value.size())
            return false;
        char a = value[i], b = literal[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return i == value.size();
}

// Reads an integer from the start of the text and ignores what follows it: "12abc" gives 12. Text
// without leading digits, including empty text, gives 0, and a number too large for int is clamped
// to the nearest limit.
int p3gxb_leading_integer(const std::string &text)
{
    size_t i = 0;
    // The cast matters because isspace is undefined for negative char values other than EOF.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    // At most one sign is consumed, so "+-5" stops at the second sign and gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping inside the loop keeps the next multiplication by ten well within long long,
        // however many digits follow. The cap is one above INT_MAX so that the negative limit,
        // whose magnitude is one larger, can still be reached.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        return static_cast<int>(-value < INT_MIN ? INT_MIN : -value);
    // A capped value of 2147483648 becomes 2147483647 here, while with a minus sign it would be
    // exactly INT_MIN.
    return static_cast<int>(value > INT_MAX ? INT_MAX : value);
}

namespace {

// Bit value `bit` of mode, for modes 0 to 31 only.
bool mode_bit(int mode, int bit) { return mode >= 0 && mode <= 31 && (mode & bit) != 0; }

// Turns a parameter value into the text form of the termination. An unrecognised or empty setting
// is not reported but treated as 100 ohms. The results are string literals, so the pointers stay
// valid.
const char *termination_text(const std::string &setting)
{
    if (p3gxb_is(setting, "oct_100_ohms"))
        return "OCT 100 Ohms";
    if (p3gxb_is(setting, "oct_150_ohms"))
        return "OCT 150 Ohms";
    if (p3gxb_is(setting, "off"))
        return "off";
    return "OCT 100 Ohms";
}

// Everything except "x4" and "x2" becomes "none", including "indv" and "x4_unbundled".
const char *bonding_mode(const std::string &bonding)
{
    if (p3gxb_is(bonding, "x4"))
        return "x4";
    if (p3gxb_is(bonding, "x2"))
        return "x2";
    return "none";
}

} // namespace

// Copies the block's parameters first and then computes the rest from them. The order matters,
// since many settings read ones assigned a few lines earlier, such as the rate match clock, which
// needs the receive clock. The PLL factors are not filled in here; p3gxb_convert_pll_factors does
// that.
P3GXB_SETTINGS p3gxb_derive_settings(TZL_MRV_P3GXB &g)
{
    P3GXB_SETTINGS s;
    s.number_of_channels = g.number_of_channels.get_value(true);
    s.number_of_quads = g.number_of_quads.get_value(true);
    s.tx_channel_width = g.tx_channel_width.get_value(true);
    s.rx_channel_width = g.rx_channel_width.get_value(true);
    s.tx_dwidth_factor = g.tx_dwidth_factor.get_value(true);
    s.rx_dwidth_factor = g.rx_dwidth_factor.get_value(true);
    s.rx_word_aligner_num_byte = g.rx_word_aligner_num_byte.get_value(true);
    s.rx_dataoutfull_width = g.rx_dataoutfull_width.get_value(true);
    s.tx_datainfull_width = g.tx_datainfull_width.get_value(true);
    s.pll_inclk_period = g.pll_inclk_period.get_value(true);

    s.operation_mode = g.operation_mode.get_value(true);
    s.protocol = g.protocol.get_value(true);
    s.reconfig_calibration = g.reconfig_calibration.get_value(true);
    s.use_calibration_block = g.use_calibration_block.get_value(true);
    s.loopback_mode = g.loopback_mode.get_value(true);
    s.hip_enable = g.hip_enable.get_value(true);
    s.tx_channel_bonding = g.tx_channel_bonding.get_value(true);
    s.rx_channel_bonding = g.rx_channel_bonding.get_value(true);
    s.pll_pfd_fb_mode = g.pll_pfd_fb_mode.get_value(true);
    s.pll_en_switchover = g.pll_en_switchover.get_value(true);
    s.pll_bandwidth_type = g.pll_bandwidth_type.get_value(true);
    s.top_module_name = g.top_module_name.get_value(true);
    s.rx_use_deskew_fifo = g.rx_use_deskew_fifo.get_value(true);
    s.tx_use_double_data_mode = g.tx_use_double_data_mode.get_value(true);
    s.rx_use_double_data_mode = g.rx_use_double_data_mode.get_value(true);
    s.tx_phfiforegmode = g.tx_phfiforegmode.get_value(true);
    s.rx_phfiforegmode = g.rx_phfiforegmode.get_value(true);

    const std::string &protocol = s.protocol;
    const std::string tx_enable_self_test_mode = g.tx_enable_self_test_mode.get_value(true);
    const std::string rx_enable_self_test_mode = g.rx_enable_self_test_mode.get_value(true);
    const bool self_test_bist = p3gxb_is(protocol, "bist") && p3gxb_is(rx_enable_self_test_mode, "true");
    const bool plb = p3gxb_is(s.loopback_mode, "plb");

    // Manual control can switch off rate matching for "gige" only. When it does, it overrides two
    // parameters at once: the FIFO mode becomes "none" and the receive clock output is turned on.
    s.gige_rate_match_off =
        p3gxb_is(g.rx_rate_match_fifo_mode_manual_control.get_value(true), "none") && p3gxb_is(protocol, "gige");
    s.rx_rate_match_fifo_mode_sel = s.gige_rate_match_off ? "none" : g.rx_rate_match_fifo_mode.get_value(true);
    s.rx_use_clkout_sel = s.gige_rate_match_off ? "true" : g.rx_use_clkout.get_value(true);
    s.effective_dprio_mode = g.reconfig_dprio_mode.get_value(true);
    // Calibration needs the reconfiguration path, so mode 0 is raised to 1. That makes
    // dprio_enabled true but sets neither of the two mode bits below. A mode other than 0 is kept.
    if (s.effective_dprio_mode == 0 && p3gxb_is(s.reconfig_calibration, "true"))
        s.effective_dprio_mode = 1;
    const int mode = s.effective_dprio_mode;
    // Mode 6 sets both this flag and dprio_mode_bit1, and mode 16 sets neither. Mode 36 contains
    // the value 4 too, but lies above 31 and so gives false.
    s.dprio_mode_bit2 = mode_bit(mode, 4);
    s.pipestatetransdone_used = (p3gxb_is(protocol, "pcie") && mode > 1) || s.dprio_mode_bit2;
    s.dprio_mode_bit1 = mode_bit(mode, 2);
    s.dprio_enabled = mode != 0;
    s.pll_reconfig_enabled = s.dprio_enabled && mode >= 16 && mode <= 31;
    s.dprio_mode_bit1_or_bit2 = s.dprio_mode_bit1 || s.dprio_mode_bit2;
    // Bonding in either direction is enough for this flag and the next. "x4_unbundled" does not
    // count here, although it does for rx_bond_x4.
    s.bond_x4 = p3gxb_is(s.rx_channel_bonding, "x4") || p3gxb_is(s.tx_channel_bonding, "x4");
    s.bond_x2 = p3gxb_is(s.rx_channel_bonding, "x2") || p3gxb_is(s.tx_channel_bonding, "x2");
    // Factor 8 needs both a width of 8, 16 or 32 and no 8B/10B encoding. A 16-bit channel with
    // encoding therefore gets 10, as does a 20-bit one.
    s.tx_serialization_factor = (s.tx_channel_width == 8 || s.tx_channel_width == 16 || s.tx_channel_width == 32) &&
                                        p3gxb_is(g.tx_8b_10b_mode.get_value(true), "none")
                                    ? 8
                                    : 10;
    s.bonded_double_data = (s.bond_x4 || s.bond_x2) && (p3gxb_is(s.rx_use_double_data_mode, "true") ||
                                                        p3gxb_is(s.tx_use_double_data_mode, "true"))
                               ? "true"
                               : "false";
    s.tx_clock_distribution = p3gxb_is(s.tx_channel_bonding, "x4") || p3gxb_is(s.tx_channel_bonding, "x2")
                                  ? "central"
                                  : "local";
    s.tx_self_test_clock_distribution = p3gxb_is(tx_enable_self_test_mode, "true") ? "local" : "central";
    s.rx_bit_reversal_used = p3gxb_is(g.rx_enable_bit_reversal.get_value(true), "true") || s.dprio_mode_bit2;
    s.tx_bonding_mode = bonding_mode(s.tx_channel_bonding);
    s.tx_bond_x4 = p3gxb_is(s.tx_channel_bonding, "x4");
    s.tx_bond_x2 = p3gxb_is(s.tx_channel_bonding, "x2");
    // The first case takes precedence: individual channels with "iqtxrxclk" feedback count as one
    // per quad. Otherwise x2 transmit bonding gives 2 and everything else 4.
    if (p3gxb_is(s.pll_pfd_fb_mode, "iqtxrxclk") && p3gxb_is(s.tx_channel_bonding, "indv"))
        s.channels_per_quad = 1;
    else
        s.channels_per_quad = s.tx_bond_x2 ? 2 : 4;
    s.rx_byte_order_pld_ctrl_used =
        p3gxb_is(g.rx_byte_order_pld_ctrl_enable.get_value(true), "true") || s.dprio_mode_bit2;
    s.tx_termination_text = termination_text(g.transmitter_termination.get_value(true));
    if (p3gxb_is(protocol, "pcie"))
        s.tx_protocol_mode = "pipe";
    else if (p3gxb_is(protocol, "xaui"))
        s.tx_protocol_mode = "xaui";
    else
        s.tx_protocol_mode = g.tx_transmit_protocol.get_value(true);
    s.tx_disparity_mode =
        p3gxb_is(protocol, "pcie") || p3gxb_is(g.tx_force_disparity_mode.get_value(true), "true") ? "new" : "none";
    s.tx_clock_select = p3gxb_is(tx_enable_self_test_mode, "true") || p3gxb_is(s.hip_enable, "true") ||
                                p3gxb_is(s.tx_phfiforegmode, "true")
                            ? "int_clk"
                            : "core_clk";
    // The mapping runs opposite to the protocol modes around it: there "pcie" becomes "pipe", here
    // "pipe" becomes "pcie".
    s.protocol_name = p3gxb_is(protocol, "pipe") ? std::string("pcie") : protocol;
    if (p3gxb_is(protocol, "pcie"))
        s.rx_protocol_mode = "pipe";
    else if (p3gxb_is(protocol, "xaui"))
        s.rx_protocol_mode = "xaui";
    else
        s.rx_protocol_mode = g.rx_datapath_protocol.get_value(true);
    s.rx_bonding_mode = bonding_mode(s.rx_channel_bonding);

    const bool pcie = p3gxb_is(protocol, "pcie"), gige = p3gxb_is(protocol, "gige");
    const bool xaui = p3gxb_is(protocol, "xaui");
    // From here to the 8B/10B mode, "pcie", "gige" and "xaui" replace block parameters with fixed
    // values, so a user's setting has no effect for them where one is given. The other protocols
    // mostly keep the parameter.
    s.rx_use_align_state_machine_sel = pcie || gige || p3gxb_is(protocol, "prbs") || xaui
                                           ? std::string("true")
                                           : g.rx_use_align_state_machine.get_value(true);
    // The length must agree with the pattern on the next line, which has ten digits; change the
    // two together.
    s.rx_align_pattern_length_sel = pcie ? 10 : g.rx_align_pattern_length.get_value(true);
    s.rx_align_pattern_sel = pcie ? std::string("0101111100") : g.rx_align_pattern.get_value(true);
    s.rx_align_loss_sync_error_num_sel =
        xaui || gige ? 4 : pcie ? 17 : g.rx_align_loss_sync_error_num.get_value(true);
    s.rx_num_align_code_groups_sel =
        gige ? 1 : pcie || xaui ? 0 : g.rx_num_align_code_groups_in_ordered_set.get_value(true);
    // "pcie" ignores the parameter. For the others an explicitly set parameter wins, and an unset
    // one counts as "true" rather than as its own default.
    if (pcie)
        s.rx_rate_match_back_to_back_sel = "false";
    else if (g.rx_rate_match_back_to_back.is_used())
        s.rx_rate_match_back_to_back_sel = g.rx_rate_match_back_to_back.get_value(true);
    else
        s.rx_rate_match_back_to_back_sel = "true";
    s.gige_mode = gige ? "true" : "false";
    s.rx_rate_match_pattern_size_sel =
        p3gxb_is(s.gige_mode, "true") ? 20 : g.rx_rate_match_pattern_size.get_value(true);
    // Together with the next line this gives 4 and 4 for "xaui", 4 and 3 for "gige", and 16 and 4
    // for "pcie".
    s.rx_num_align_cons_good_data_sel = xaui || gige ? 4 : pcie ? 16 : g.rx_num_align_cons_good_data.get_value(true);
    s.rx_num_align_cons_pat_sel = pcie || xaui ? 4 : gige ? 3 : g.rx_num_align_cons_pat.get_value(true);
    s.rx_8b_10b_mode_sel = xaui || gige ? std::string("normal") : g.rx_8b_10b_mode.get_value(true);
    // These two protocols ignore the FIFO mode parameter, and only the manual control of "gige"
    // can turn matching off, so "xaui" is "normal" in every case.
    if (xaui || gige)
        s.rx_rate_match_mode = s.gige_rate_match_off ? "none" : "normal";
    else
        s.rx_rate_match_mode = s.rx_rate_match_fifo_mode_sel;
    static const int PPM_0[4] = {0, 0, 6, 0}, PPM_OTHER[4] = {7, 11, 13, 5};
    const int *ppm = p3gxb_is(g.enable_0ppm.get_value(true), "true") ? PPM_0 : PPM_OTHER;
    for (int i = 0; i < 4; ++i)
        s.rx_ppm_setting[i] = ppm[i];
    s.rx_cdr_clock_select = plb || self_test_bist ? "local reference clock" : "recovered clock";
    // Loopback and self test are checked before the protocol, so "xaui" in parallel loopback runs
    // from the local reference clock and not from the master clock.
    if (plb || self_test_bist)
        s.rx_clock_select = "local reference clock";
    else
        s.rx_clock_select = xaui ? std::string("master clock") : s.rx_cdr_clock_select;
    s.rx_core_clock_select =
        p3gxb_is(rx_enable_self_test_mode, "true") || p3gxb_is(s.hip_enable, "true") || p3gxb_is(protocol, "cpri")
            ? "int clock"
            : "core clock";

    // The rate-match FIFO clock.
    const bool rate_match_none = p3gxb_is(s.rx_rate_match_fifo_mode_sel, "none");
    // With no FIFO the clock simply follows the receive clock, for example "recovered clock". The
    // master clock is excluded, so "xaui" outside loopback takes the second branch even with FIFO
    // mode "none": the digital reference clock when bonded, the local one otherwise. The next
    // setting reads this result.
    if (rate_match_none && !p3gxb_is(s.rx_clock_select, "master clock"))
        s.rx_rate_match_clock_select = s.rx_clock_select;
    else
        s.rx_rate_match_clock_select =
            s.bond_x4 || s.bond_x2 ? "digital reference clock" : "local reference clock";

    // Whether the receiver uses the local reference clock.
    s.rx_local_refclk_used = (!rate_match_none && p3gxb_is(s.rx_rate_match_clock_select, "local reference clock")) ||
                             plb || self_test_bist || s.bond_x4 || s.bond_x2 || s.dprio_mode_bit1_or_bit2;

    s.rx_bond_x4 = p3gxb_is(s.rx_channel_bonding, "x4") || p3gxb_is(s.rx_channel_bonding, "x4_unbundled");
    s.rx_bond_x2 = p3gxb_is(s.rx_channel_bonding, "x2");
    s.pll_fs_resolution = p3gxb_is(g.sim_en_pll_fs_res.get_value(true), "true");
    // Used in the transmit clock decision below: such a channel counts like one that uses the
    // local reference clock.
    s.pcie_indv_without_rate_match = rate_match_none && pcie && p3gxb_is(s.rx_channel_bonding, "indv");

    // Whether each channel has its own transmit clock out, the first test that decides.
    if (p3gxb_is(s.tx_channel_bonding, "indv") && p3gxb_is(g.tx_use_coreclk.get_value(true), "false"))
        s.tx_clkout_per_channel = true;
    else if (p3gxb_is(s.pll_pfd_fb_mode, "iqtxrxclk"))
        s.tx_clkout_per_channel = true;
    else if (g.tx_clkout.is_used())
        s.tx_clkout_per_channel = true;
    else if (s.dprio_mode_bit1_or_bit2 && p3gxb_is(g.tx_reconfig_clk_scheme.get_value(true), "indv_clk_source"))
        s.tx_clkout_per_channel = true;
    else if (s.mode_is("tx"))
        s.tx_clkout_per_channel = false;
    else if (p3gxb_is(s.rx_channel_bonding, "indv") && p3gxb_is(g.rx_use_coreclk.get_value(true), "false"))
        s.tx_clkout_per_channel =
            ((s.rx_local_refclk_used || s.pcie_indv_without_rate_match) && !p3gxb_is(protocol, "cpri")) ||
            (s.dprio_mode_bit1_or_bit2 && !p3gxb_is(g.rx_reconfig_clk_scheme.get_value(true), "indv_clk_source"));
    else
        s.tx_clkout_per_channel = false;

    // Unlike the transmit factor, a width of 32 is not included here and gives 10.
    s.rx_serialization_factor = (s.rx_channel_width == 8 || s.rx_channel_width == 16) &&
                                        p3gxb_is(g.rx_8b_10b_mode.get_value(true), "none")
                                    ? 8
                                    : 10;
    // The width factor must not be zero. A 20-bit channel with factor 2 has bytes of 10 bits.
    s.rx_byte_width = s.rx_channel_width / s.rx_dwidth_factor;
    s.rx_factor8_or_bit2 = s.rx_serialization_factor == 8 || s.dprio_mode_bit2;
    s.rx_termination_text = termination_text(g.receiver_termination.get_value(true));
    s.tx_byte_width = s.tx_channel_width / s.tx_dwidth_factor;
    s.tx_reverse_loopback_or_pcie = p3gxb_is(s.loopback_mode, "rplb") || pcie ? "true" : "false";
    s.rx_parallel_loopback_or_bist = plb || self_test_bist ? "true" : "false";
    s.serial_loopback = p3gxb_is(s.loopback_mode, "slb") ? "true" : "false";
    // This flag decides whether receive_pcs_central_deskew connects the central unit or ties its
    // inputs low.
    s.use_central_xgm = xaui || (s.dprio_mode_bit2 && s.bond_x4);
    const int dc_gain = g.equalizer_dcgain_setting.get_value(true);
    // Gain settings 1 and 2 become codes 3 and 6; any other value, negative ones included, becomes
    // 0.
    s.equalizer_dc_gain_code = dc_gain == 1 ? 3 : dc_gain == 2 ? 6 : 0;
    return s;
}

// A separate step that completes a settings object by filling two fields p3gxb_derive_settings
// does not assign. The factors arrive as text, so a value without leading digits becomes 0 and an
// oversized one is clamped to the int range.
void p3gxb_convert_pll_factors(TZL_MRV_P3GXB &g, P3GXB_SETTINGS &s)
{
    s.pll_m = p3gxb_leading_integer(g.pll_multiply_by.get_value(true));
    s.pll_d = p3gxb_leading_integer(g.pll_divide_by.get_value(true));
}
