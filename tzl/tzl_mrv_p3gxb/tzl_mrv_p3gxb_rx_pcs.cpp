// Transceiver block netlist: the receive PCS of a channel, its settings,
// the quad's central deskew signals, its inputs and the receive outputs it
// drives.
#include "nbl_logic.h"
#include "nbl_parameter_expr.h"
#include "nbl_range.h"
#include "tzl_mossik.h"
#include "tzl_mrv_p3gxb.h"
#include "tzl_mrv_p3gxb_netlist.h"
#include "tzl_util.h"

namespace {

// True when protocol is one of the literals.
bool p3gxb_rx_pcs_protocol_in(const std::string &protocol, std::initializer_list<const char *> literals)
{
    // Each comparison goes through p3gxb_is, so upper and lower case count as equal but the whole
    // string must match: "PCIE" is found in {"pcie"}, "pcie2" is not. An empty list gives false.
    for (const char *literal : literals)
        if (p3gxb_is(protocol, literal))
            return true;
    return false;
}

} // namespace

// Builds one receive PCS atom per call, named by its channel, so channel 3 becomes "receive_pcs3".
// The four helpers then work on that same atom. This method neither stores the pointer nor deletes
// the atom, so everything that needs it must be wired up before the method returns.
void P3GXB_NETLIST::receive_pcs(int ch)
{
    auto &pcs = *new TZL_MOSSIK_HSSI_RX_PCS(&g, ("iname=receive_pcs" + tzl_int_to_string(ch)).c_str(), 0);
    receive_pcs_parameters(pcs, ch);
    receive_pcs_central_deskew(pcs, ch);
    receive_pcs_inputs(pcs, ch);
    receive_pcs_outputs(pcs, ch);
}

// Sets parameters only, no connections. Values come either straight from a block parameter through
// get_value or from a derived setting. Where a derived setting exists, keep using it: the align
// pattern, for instance, is replaced for "pcie", and reading the raw parameter would lose that.
void P3GXB_NETLIST::receive_pcs_parameters(TZL_MOSSIK_HSSI_RX_PCS &pcs, int ch)
{
    const std::string &protocol = s.protocol;
    auto protocol_in = [&protocol](std::initializer_list<const char *> literals) {
        return p3gxb_rx_pcs_protocol_in(protocol, literals);
    };
    const bool pcie = p3gxb_is(protocol, "pcie");
    // This tests the rate match mode, not rx_rate_match_fifo_mode_sel, which the input and output
    // helpers test. The two can differ: for "xaui" the mode is "normal" whatever the FIFO mode
    // parameter says.
    const bool rate_match_none = p3gxb_is(s.rx_rate_match_mode, "none");

    pcs.pcs_integer_a = 8;
    pcs.align_state_machine = s.rx_use_align_state_machine_sel;
    pcs.protocol_mode = s.rx_protocol_mode;
    pcs.bonding = s.rx_bonding_mode;
    pcs.channel_width = s.rx_channel_width;
    pcs.channel_in_quad = channel_in_quad(ch);
    pcs.dprio_mode = s.effective_dprio_mode;
    pcs.double_data_mode = s.rx_use_double_data_mode;
    pcs.align_pattern_length = s.rx_align_pattern_length_sel;
    pcs.align_pattern = s.rx_align_pattern_sel;
    pcs.bit_slip = g.rx_bitslip_enable.get_value(true);
    pcs.align_loss_sync_error_num = s.rx_align_loss_sync_error_num_sel;
    pcs.align_code_groups = s.rx_num_align_code_groups_sel;
    pcs.align_cons_good_data = s.rx_num_align_cons_good_data_sel;
    pcs.align_cons_pat = s.rx_num_align_cons_pat_sel;
    pcs.pcs_string_a = "false";
    pcs.align_polarity_inversion = g.rx_allow_align_polarity_inversion.get_value(true);
    pcs.bit_reversal = g.rx_enable_bit_reversal.get_value(true);
    pcs.decoder_mode = s.rx_8b_10b_mode_sel;
    pcs.pcs_string_b = "true";
    pcs.disable_running_disp_in_word_align = g.rx_disable_running_disp_in_word_align.get_value(true);
    pcs.parallel_loopback = s.rx_parallel_loopback_or_bist;
    pcs.invalid_code = g.rx_infiniband_invalid_code.get_value(true);
    pcs.rate_match_fifo = rate_match_none ? "false" : "true";
    pcs.rate_match_pattern1 = g.rx_rate_match_pattern1.get_value(true);
    pcs.rate_match_pattern2 = g.rx_rate_match_pattern2.get_value(true);
    pcs.rate_match_pattern_size = s.rx_rate_match_pattern_size_sel;
    pcs.pcs_string_c = protocol_in({"gige", "bist", "prbs", "cpri", "xaui"}) ? "false" : "true";
    // With rate matching on, the derived setting decides. With it off, that setting is ignored and
    // the value depends on the protocol: "true" for "bist", "prbs" and for "gige" whose rate
    // matching was switched off by manual control, "false" for the rest.
    if (!rate_match_none)
        pcs.rate_match_back_to_back = s.rx_rate_match_back_to_back_sel;
    else
        pcs.rate_match_back_to_back = protocol_in({"bist", "prbs"}) || s.gige_rate_match_off ? "true" : "false";
    pcs.gige_mode = s.gige_mode;
    pcs.pcs_string_d = protocol_in({"gige", "cpri", "xaui"}) ? "true" : "false";
    pcs.run_length = g.rx_run_length.get_value(true);
    pcs.run_length_check = g.rx_run_length_enable.get_value(true);
    pcs.cdr_clock_select = s.rx_cdr_clock_select;
    pcs.clock_select = s.rx_clock_select;
    pcs.rate_match_clock_select = s.rx_rate_match_clock_select;
    pcs.deskew_pattern = g.rx_deskew_pattern.get_value(true);
    pcs.core_clock_select = s.rx_core_clock_select;
    // The atom counts these settings from 1 and the array from 0, so ppm_setting_3 takes element
    // 2. Without the 0 ppm option the array holds 7, 11, 13, 5, which makes ppm_setting_3 equal
    // 13.
    pcs.ppm_setting_3 = s.rx_ppm_setting[2];
    pcs.ppm_setting_4 = s.rx_ppm_setting[3];
    pcs.pcs_integer_b = 20;
    pcs.ppm_setting_2 = s.rx_ppm_setting[1];
    pcs.rate_match_reset = g.rx_rate_match_reset_enable.get_value(true);
    pcs.ppm_setting_1 = s.rx_ppm_setting[0];
    pcs.low_latency_datapath = g.rx_datapath_low_latency_mode.get_value(true);
    pcs.elec_idle_infer = g.elec_idle_infer_enable.get_value(true);
    pcs.cdr_control = g.rx_cdrctrl_enable.get_value(true);
    // This name equals the protocol parameter except that "pipe" is handed over as "pcie".
    pcs.protocol = s.protocol_name;
    pcs.ppm0_core_clock = g.rx_0ppm_core_clock.get_value(true);
    pcs.pcs_string_e = "true";
    pcs.pcs_integer_c = 63;
    pcs.pcs_integer_d = 800;
    pcs.byte_ordering_mode = g.rx_byte_ordering_mode.get_value(true);
    pcs.byte_order_pld_ctrl = g.rx_byte_order_pld_ctrl_enable.get_value(true);
    pcs.byte_order_pattern = g.rx_byte_order_pattern.get_value(true);
    pcs.byte_order_pad_pattern = g.rx_byte_order_pad_pattern.get_value(true);
    pcs.pipe_polarity_inversion = g.rx_allow_pipe_polarity_inversion.get_value(true);
    pcs.self_test_enable = g.rx_enable_self_test_mode.get_value(true);
    pcs.self_test_pattern = g.rx_self_test_mode.get_value(true);
    pcs.signal_detect_dig_forced = g.rx_force_signal_detect_dig.get_value(true);
    pcs.pcs_string_f = "false";
    pcs.insert_pad_on_underflow = g.rx_insert_pad_on_underflow.get_value(true);
    pcs.pcs_integer_e = 1000;
    pcs.hard_ip = s.hip_enable;
    pcs.pcie_mode = pcie ? "true" : "false";
    // This value and the next are chosen by different lists. "pcie" gives 1 and 3, "bist" and
    // "prbs" give 1 and 0, and a protocol in neither list, such as "gige", gives 0 and 3.
    pcs.pcs_integer_f = protocol_in({"pcie", "bist", "prbs"}) ? 1 : 0;
    pcs.pcs_integer_g = protocol_in({"bist", "prbs"}) ? 0 : 3;
    // The hard IP forces register mode on, whatever the block parameter says.
    pcs.phfifo_reg_mode = p3gxb_is(s.hip_enable, "true") ? std::string("true") : s.rx_phfiforegmode;
    // These four are assigned for "pcie" alone; for other protocols they keep whatever the atom
    // was constructed with.
    if (pcie) {
        pcs.pcie_string_a = "true";
        pcs.pcie_string_b = "true";
        pcs.pcie_string_c = "true";
        pcs.pcie_string_d = "true";
    }
    // "xaui" needs the deskew FIFO, so it overrides the block parameter here.
    pcs.deskew_fifo = p3gxb_is(protocol, "xaui") ? std::string("true") : s.rx_use_deskew_fifo;
    pcs.pcs_integer_h = protocol_in({"gige", "xaui", "cpri"}) ? 0 : 14;
    // Three outcomes: 15 for the five listed protocols, 32 for "pcie" and "pcie2", 0 for the rest.
    // "pcie2" must be listed by itself because the match is on the whole string.
    if (protocol_in({"cpri", "bist", "prbs", "gige", "xaui"}))
        pcs.pcs_integer_i = 15;
    else
        pcs.pcs_integer_i = protocol_in({"pcie", "pcie2"}) ? 32 : 0;
}

// Connects the channel to the quad's central deskew signals in both directions. This applies when
// use_central_xgm is set, which means "xaui", or x4 bonding together with dprio_mode_bit2.
// Otherwise the inputs are tied low and none of the wires below are driven from here.
void P3GXB_NETLIST::receive_pcs_central_deskew(TZL_MOSSIK_HSSI_RX_PCS &pcs, int ch)
{
    if (!s.use_central_xgm) {
        // A deskew input added below also needs an entry in this list, or it stays unconnected
        // when the central unit is not in use.
        for (NBL_PORT *input : {&pcs.channel_aligned, &pcs.fifo_rd_in, &pcs.align_status_sync, &pcs.enable_deskew,
                                &pcs.fifo_reset_rd, &pcs.xgm_datain, &pcs.xgm_ctrl_in, &pcs.master_clk})
            *input = 0;
        return;
    }
    // Integer division maps a channel to its quad: with cpq at 4, channels 0 to 3 give 0 and
    // channel 5 gives 1. Signals shared by a quad use this index, while per-channel signals use
    // ch.
    const int q = ch / cpq;
    pcs.channel_aligned = rx_channelaligned_in[q];
    pcs.fifo_rd_in = rx_fifordin_in[q];
    pcs.align_status_sync = rx_alignstatussync[q];
    pcs.enable_deskew = enabledeskew[q];
    pcs.fifo_reset_rd = rx_fiforesetrd[q];
    pcs.xgm_datain = slice_of(cent_unit_rx_xgmdataout, ch, 8);
    pcs.xgm_ctrl_in = rx_xgmctrlin[ch];
    pcs.master_clk = rx_masterclk[q];
    // From here on the direction reverses: atom outputs drive wires shared by all channels, and
    // each call fills only its own channel's bits.
    rx_fifordout_wire[ch] = pcs.fifo_rd_out;
    rx_alignstatussyncout[ch] = pcs.align_status_sync_out;
    rx_syncstatusdeskew[ch] = pcs.syncstatus_deskew;
    rx_adetectdeskew[ch] = pcs.adetect_deskew;
    rx_rdalign[ch] = pcs.rdalign;
    slice_of(rx_xgmdataout, ch, 8) = pcs.xgm_dataout;
    cent_unit_rx_ctrl[ch] = pcs.xgm_ctrl_out;
    rx_xgmrunningdisp[ch] = pcs.xgm_running_disp;
    rx_xgmdatavalid[ch] = pcs.xgm_data_valid;
    // The rest of the last channel's group of four has no driver.
    if (ch == nch - 1 && nch % 4 != 0) {
        // With 6 channels this runs for channel 5 alone. The data range is 63 down to 48, as
        // channels 0 to 5 drive bits 0 to 47, and the one-bit wires below get bits 7 down to 6.
        // Running it for an earlier channel would put zeros on bits that a later channel drives.
        // The group size here is a fixed 4, not cpq.
        rx_xgmdataout.range(32 * (ch / 4) + 31, 8 * ch + 8) = 0;
        for (NBL_PORT *w : {&rx_adetectdeskew, &rx_rdalign, &cent_unit_rx_ctrl, &rx_syncstatusdeskew,
                            &rx_xgmdatavalid, &rx_xgmrunningdisp})
            w->range(4 * (ch / 4) + 3, ch + 1) = 0;
    }
}

// Connects the atom's remaining inputs. Two patterns occur: a condition with an else ties the
// unused input to a constant, while a condition without one leaves the input unassigned. Keep the
// pattern of an input when changing its condition.
void P3GXB_NETLIST::receive_pcs_inputs(TZL_MOSSIK_HSSI_RX_PCS &pcs, int ch)
{
    const int q = ch / cpq;
    const bool hip = p3gxb_is(s.hip_enable, "true");
    const bool pcie = p3gxb_is(s.protocol, "pcie");
    const bool self_test = p3gxb_is(g.rx_enable_self_test_mode.get_value(true), "true");
    const bool generic = p3gxb_is(s.rx_rate_match_fifo_mode_sel, "generic");

    pcs.recovered_data = slice_of(rx_pma_recoverdataout_wire, ch, 10);
    pcs.quad_reset = cent_unit_quadresetout[q];
    // Without dynamic reconfiguration the disable input is held at 1 and the 400-bit dprio_in is
    // not connected.
    if (s.dprio_enabled) {
        pcs.dprio_disable = cent_unit_dpriodisableout[q];
        pcs.dprio_in = slice_of(rx_pcsdprioin_wire, ch, 400);
    } else {
        pcs.dprio_disable = 1;
    }
    if (s.rx_local_refclk_used)
        pcs.local_refclk = tx_localrefclk[ch];
    // The derived clock selection is already "int clock" under receive self test, the hard IP or
    // "cpri", so the core clock port is connected in none of these cases.
    if (!hip && p3gxb_is(s.rx_core_clock_select, "core clock"))
        pcs.core_clk = rx_coreclk_in[ch];
    // This is the same condition that makes rx_parallel_loopback_or_bist "true" for the
    // parallel_loopback parameter. Change both together, or the atom would be set to loop back
    // data that is tied to zero.
    if (p3gxb_is(s.loopback_mode, "plb") || (p3gxb_is(s.protocol, "bist") && self_test))
        pcs.parallel_loopback_data = slice_of(tx_parallelfdbkout, ch, 20);
    else
        pcs.parallel_loopback_data = 0;
    // The transmit bonding decides here too.
    if (!p3gxb_is(s.tx_channel_bonding, "indv") || hip)
        pcs.refclk = refclk_pma[q];
    pcs.recovered_clk = rx_pma_clockout[ch];
    // The setting holds for a serialization factor of 8 or with dprio_mode_bit2. A 16-bit channel
    // without 8B/10B has factor 8 and gets the port; a 20-bit channel has factor 10 and gets 0
    // unless the mode bit is set.
    if (s.rx_factor8_or_bit2)
        pcs.a1a2_size = g.rx_a1a2size[ch];
    else
        pcs.a1a2_size = 0;
    // Self test ignores the pattern align port altogether.
    if (self_test)
        pcs.pattern_align_enable = 0;
    else
        pcs.pattern_align_enable = g.rx_enapatternalign[ch];
    if (g.rx_bitslip.is_used())
        pcs.bit_slip_in = g.rx_bitslip[ch];
    // The write enable arrives through rx_int_rmfifowrena, which receive_pcs_outputs drives from
    // the block's port under the same "generic" test. The read enable comes directly from its
    // port. Both tests must stay equal, or the atom would read a wire this class part does not
    // drive.
    if (generic) {
        pcs.rmfifo_rdena = g.rx_rmfifordena[ch];
        pcs.rmfifo_wrena = rx_int_rmfifowrena[ch];
    } else {
        pcs.rmfifo_rdena = 0;
        pcs.rmfifo_wrena = 0;
    }
    if (s.rx_byte_order_pld_ctrl_used)
        pcs.byte_order_enable = g.rx_enabyteord[ch];
    else
        pcs.byte_order_enable = 0;
    pcs.phfifo_rdenable = g.rx_phfifordenable[ch];
    pcs.phfifo_wrdisable = g.rx_phfifowrdisable[ch];
    // Both conditions are needed: the feature may be enabled while the port is left open, and then
    // the input is tied low.
    if (s.rx_bit_reversal_used && g.rx_revbitorderwa.is_used())
        pcs.wa_bit_order_reversal = g.rx_revbitorderwa[ch];
    else
        pcs.wa_bit_order_reversal = 0;
    pcs.digital_reset = rx_digitalreset_out[ch];
    pcs.phfifo_reset = g.rx_phfiforeset[ch];
    // Unlike the read and write enables, the reset is connected for every FIFO mode except "none",
    // not for "generic" alone.
    if (p3gxb_is(s.rx_rate_match_fifo_mode_sel, "none"))
        pcs.rmfifo_reset = 0;
    else
        pcs.rmfifo_reset = g.rx_rmfiforeset[ch];
    // Because of the OR, a busy reconfiguration asserts this input even while the user's
    // lock-to-reference port is low.
    if (p3gxb_is(g.rx_cdrctrl_enable.get_value(true), "false"))
        pcs.cdr_lock_to_refclk = reconfig_togxb_busy | g.rx_locktorefclk[ch];
    // dprio_mode_bit2 connects the port even when the parameter disables inversion. The pipe
    // polarity input further down follows the same rule.
    if (p3gxb_is(g.rx_allow_align_polarity_inversion.get_value(true), "true") || s.dprio_mode_bit2)
        pcs.invert_polarity = g.rx_invpolarity[ch];
    else
        pcs.invert_polarity = 0;
    receive_pcs_pipe_inputs(pcs, ch);
    pcs.prbs_clear = g.rx_prbscidenable[ch];
    pcs.signal_detect = rx_signaldetect_wire[ch];
    // The first flag also covers "x4_unbundled", so such a channel takes its phase FIFO controls
    // from these shared wires too.
    if (s.rx_bond_x4 || s.rx_bond_x2) {
        pcs.phfifo_xn_wrclk = int_rx_phfifoxnwrclk[ch];
        pcs.phfifo_xn_wrenable = int_rx_phfifoxnwrenable[ch];
        pcs.phfifo_xn_rdenable = int_rx_phfifoxnrdenable[ch];
        pcs.phfifo_xn_bytesel = int_rx_phfifoxnbytesel[ch];
    }
    // The pipe inputs and the hard IP inputs below are separate pins for the same block ports.
    // With "pcie" exactly one of the two groups is connected, chosen by hip; with other protocols
    // neither is.
    if (pcie && !hip) {
        if (p3gxb_is(g.rx_use_pipe8b10binvpolarity.get_value(true), "true") || s.dprio_mode_bit2)
            pcs.pipe_8b10b_invert_polarity = g.pipe8b10binvpolarity[ch];
        else
            pcs.pipe_8b10b_invert_polarity = 0;
        pcs.pipe_powerdown = slice_of(g.powerdn, ch, 2);
        pcs.pipe_input_a = 0;
        pcs.elecidle_infer_select = slice_of(grayelecidleinfersel_from_tx, ch, 3);
    }
    if (pcie && hip) {
        // Here the polarity port is connected without looking at rx_use_pipe8b10binvpolarity,
        // unlike the case without the hard IP.
        pcs.hip_8b10b_invert_polarity = g.pipe8b10binvpolarity[ch];
        pcs.hip_powerdown = slice_of(g.powerdn, ch, 2);
        pcs.hip_input_a = 0;
    }
    if (pcie)
        pcs.pipe_powerdown_from_tx = slice_of(tx_pipepowerdownout, ch, 2);
    else
        pcs.pipe_powerdown_from_tx = 0;
}

// Handles the inputs fed by the transmit side of the same channel. Outside "pcie" three of them
// are tied low, and the reverse parallel loopback enable is left unassigned.
void P3GXB_NETLIST::receive_pcs_pipe_inputs(TZL_MOSSIK_HSSI_RX_PCS &pcs, int ch)
{
    if (!p3gxb_is(s.protocol, "pcie")) {
        pcs.pipe_power_state = 0;
        pcs.rx_found = 0;
        pcs.rxdetect_valid = 0;
        return;
    }
    pcs.pipe_power_state = slice_of(tx_pipepowerstateout, ch, 4);
    pcs.pipe_reverse_parallel_loopback_enable = int_pipeenrevparallellpbkfromtx[ch];
    if (!s.mode_is("rx"))
        pcs.rx_found = slice_of(rx_pcs_rxfound_wire, ch, 2);
    else
        pcs.rx_found = 0;
    pcs.rxdetect_valid = tx_rxdetectvalidout[ch];
}

// Drives block ports and internal wires from the atom. Optional ports are written only if is_used
// reports them connected. Several status ports are also skipped with the hard IP, so this method
// gives them no value in that configuration.
void P3GXB_NETLIST::receive_pcs_outputs(TZL_MOSSIK_HSSI_RX_PCS &pcs, int ch)
{
    const bool hip = p3gxb_is(s.hip_enable, "true");
    const bool pcie = p3gxb_is(s.protocol, "pcie");
    const bool pcie_or_pcie2 = pcie || p3gxb_is(s.protocol, "pcie2");
    const int rdwf = s.rx_dwidth_factor, nb = s.rx_word_aligner_num_byte;
    const int w = s.rx_dataoutfull_width;
    // Output port P takes the channel's k bits from the atom's low k bits.
    auto field = [&](NBL_PORT &port, NBL_PORT &atom, int k) {
        // The width must be at least 1, since 0 would ask for the range -1 down to 0. With a width
        // of 2, bits 1 down to 0 of the atom go to the channel's two bits, however wide the atom's
        // pin is.
        slice_of(port, ch, k) = atom.range(k - 1, 0);
    };

    if (s.dprio_mode_bit2)
        slice_of(rx_dataoutfull_wire, ch, w) = pcs.dataout_full.range(w - 1, 0);
    if (s.pipestatetransdone_used)
        rx_pipestatetransdoneout[ch] = pcs.pipe_state_trans_done;
    if (s.dprio_enabled)
        slice_of(rx_pcsdprioout, ch, 400) = pcs.dprio_out;
    if (g.rx_patterndetect.is_used() && !hip)
        field(g.rx_patterndetect, pcs.pattern_detect, rdwf);
    if (g.rx_a1a2sizeout.is_used() && !hip)
        field(g.rx_a1a2sizeout, pcs.a1a2_size_out, rdwf);
    // The four detect outputs from here on are sized by the word aligner's byte count rather than
    // by the data width factor. The last, k2, has a fixed width of two bits.
    if (g.rx_a1detect.is_used())
        field(g.rx_a1detect, pcs.a1_detect, nb);
    if (g.rx_a2detect.is_used())
        field(g.rx_a2detect, pcs.a2_detect, nb);
    if (g.rx_k1detect.is_used())
        field(g.rx_k1detect, pcs.k1_detect, nb);
    if (g.rx_k2detect.is_used())
        slice_of(g.rx_k2detect, ch, 2) = pcs.k2_detect;
    if (g.rx_ctrldetect.is_used()) {
        // With the hard IP the control bit of its data word marks every byte.
        if (hip)
            slice_of(g.rx_ctrldetect, ch, rdwf) = pcs.hip_dataout[8];
        else
            field(g.rx_ctrldetect, pcs.ctrl_detect, rdwf);
    }
    if (g.rx_errdetect.is_used() && !hip)
        field(g.rx_errdetect, pcs.err_detect, rdwf);
    if (g.rx_disperr.is_used() && !hip)
        field(g.rx_disperr, pcs.disp_err, rdwf);
    if (g.rx_runningdisp.is_used() && !hip)
        field(g.rx_runningdisp, pcs.running_disp, rdwf);
    if (g.rx_rmfifofull.is_used())
        g.rx_rmfifofull[ch] = pcs.rmfifo_full;
    if (g.rx_rmfifoempty.is_used())
        g.rx_rmfifoempty[ch] = pcs.rmfifo_empty;
    if (g.rx_rmfifodatainserted.is_used())
        field(g.rx_rmfifodatainserted, pcs.rmfifo_data_inserted, rdwf);
    if (g.rx_rmfifodatadeleted.is_used())
        field(g.rx_rmfifodatadeleted, pcs.rmfifo_data_deleted, rdwf);
    if (p3gxb_is(s.rx_use_clkout_sel, "true") ||
        (s.dprio_mode_bit1_or_bit2 && p3gxb_is(g.rx_reconfig_clk_scheme.get_value(true), "indv_clk_source")))
        rx_clkout_wire[ch] = pcs.clkout;
    if (g.rx_byteorderalignstatus.is_used())
        g.rx_byteorderalignstatus[ch] = pcs.byte_order_align_status;
    // The combined error port needs both the overflow and the underflow wire, so its use alone is
    // enough to drive each of them, even when the individual ports are open.
    const bool fifo_error = g.rx_phase_comp_fifo_error.is_used();
    if (fifo_error || g.rx_phfifooverflow.is_used())
        rx_phfifooverflowout[ch] = pcs.phfifo_overflow;
    if (fifo_error || g.rx_phfifounderflow.is_used())
        rx_phfifounderflowout[ch] = pcs.phfifo_underflow;
    // This passes a block input on to the internal wire that receive_pcs_inputs reads as the FIFO
    // write enable; no atom output is involved.
    if (p3gxb_is(s.rx_rate_match_fifo_mode_sel, "generic"))
        rx_int_rmfifowrena[ch] = g.rx_rmfifowrena[ch];
    if (g.rx_syncstatus.is_used() && !hip)
        field(g.rx_syncstatus, pcs.sync_status, rdwf);
    if (g.rx_rlv.is_used())
        g.rx_rlv[ch] = pcs.run_length_violation;
    // The port follows the internal wire, so the clock condition above decides whether this method
    // puts the atom's clkout on it.
    if (g.rx_clkout.is_used())
        g.rx_clkout[ch] = rx_clkout_wire[ch];
    // The same condition sets tx_reverse_loopback_or_pcie in the derived settings, so the data
    // path and that setting switch together.
    if (p3gxb_is(s.loopback_mode, "rplb") || pcie)
        slice_of(rx_revparallelfdbkdata, ch, 20) = pcs.reverse_parallel_loopback_data;
    if (pcie_or_pcie2 && g.rx_pipebufferstat.is_used())
        slice_of(g.rx_pipebufferstat, ch, 4) = pcs.pipe_buffer_status;
    if (pcie_or_pcie2)
        int_rxpcs_cdrctrlearlyeios[ch] = pcs.cdr_ctrl_early_eios;
    if (g.rx_bisterr.is_used())
        g.rx_bisterr[ch] = pcs.bist_error;
    if (g.rx_bistdone.is_used())
        g.rx_bistdone[ch] = pcs.bist_done;
    // These are the channel's own phase FIFO controls going out to the bonding wires, under the
    // same condition that makes receive_pcs_inputs take the shared controls in.
    if (s.rx_bond_x4 || s.rx_bond_x2) {
        int_rx_phfiforesetout[ch] = pcs.phfifo_reset_out;
        int_rx_coreclkout[ch] = pcs.core_clk_out;
        int_rx_phfifowrdisableout[ch] = pcs.phfifo_wrdisable_out;
        int_rx_phfifordenableout[ch] = pcs.phfifo_rdenable_out;
    }
    receive_pcs_data_outputs(pcs, ch);
    if (g.rx_bitslipboundaryselectout.is_used())
        slice_of(g.rx_bitslipboundaryselectout, ch, 5) = pcs.bitslip_boundary_select_out;
    // The two wires read here are assigned by receive_pcs_data_outputs, from the hard IP pins or
    // the pipe pins as the configuration requires, so the ports need no case for the hard IP.
    if (pcie) {
        if (g.pipedatavalid.is_used())
            g.pipedatavalid[ch] = pipedatavalid_out[ch];
        if (g.pipeelecidle.is_used())
            g.pipeelecidle[ch] = pipeelecidle_out[ch];
    }
    if (g.rx_signaldetect.is_used())
        rx_signaldetectout_wire[ch] = pcs.signal_detect_out;
    rx_locktorefclk_wire[ch] = pcs.lock_to_refclk_out;
}

// Selects the source of the received data and the pipe status: ordinary pins without the hard IP,
// hip_ pins with both the hard IP and "pcie". Either way only the low rx_channel_width bits are
// taken, so a 16-bit channel uses bits 15 to 0.
void P3GXB_NETLIST::receive_pcs_data_outputs(TZL_MOSSIK_HSSI_RX_PCS &pcs, int ch)
{
    const bool hip = p3gxb_is(s.hip_enable, "true");
    const bool pcie = p3gxb_is(s.protocol, "pcie");
    const int rcw = s.rx_channel_width;
    // The hard IP without PCI Express drives no data: rx_dataout then
    // follows an undriven wire.
    if (!hip) {
        slice_of(rx_out_wire, ch, rcw) = pcs.dataout.range(rcw - 1, 0);
        if (pcie) {
            pipedatavalid_out[ch] = pcs.pipe_data_valid;
            pipeelecidle_out[ch] = pcs.pipe_elecidle;
            if (g.pipestatus.is_used())
                slice_of(g.pipestatus, ch, 3) = pcs.pipe_status;
            if (g.pipephydonestatus.is_used())
                g.pipephydonestatus[ch] = pcs.pipe_phy_done_status;
        }
    } else if (pcie) {
        slice_of(rx_out_wire, ch, rcw) = pcs.hip_dataout.range(rcw - 1, 0);
        pipedatavalid_out[ch] = pcs.hip_pipe_data_valid;
        pipeelecidle_out[ch] = pcs.hip_pipe_elecidle;
        slice_of(g.pipestatus, ch, 3) = pcs.hip_pipe_status;
        g.pipephydonestatus[ch] = pcs.hip_pipe_phy_done_status;
    }
}
