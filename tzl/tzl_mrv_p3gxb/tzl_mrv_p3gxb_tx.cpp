// Transceiver block netlist: the transmit channels. The spare slots' tie-off,
// then per channel the reset and data input, the transmit PMA, the
// channel's reconfiguration slices and the transmit PCS with the
// force-disparity wire, the core clock, the clock output, the central
// deskew tie-off, the FIFO status outputs and the bonding wires.
#include "nbl_logic.h"
#include "nbl_parameter_expr.h"
#include "nbl_range.h"
#include "tzl_mossik.h"
#include "tzl_mrv_p3gxb.h"
#include "tzl_mrv_p3gxb_netlist.h"
#include "tzl_util.h"

// Builds the transmit half of the netlist: a PMA atom and a PCS atom for each channel, joined by
// assignments that describe connections rather than move data. Transmit data goes from tx_datain
// through tx_datain_wire into the PCS, on through ten-bit slices of tx_dataout_pcs_to_pma into the
// PMA, and out at tx_dataout. The steps meet in shared wires, so one step may read a wire that a
// later step drives, and the conditions on both sides of such a wire must agree. Channel ch
// belongs to quad ch / cpq, which selects the bit of the per-quad wires.
NBL_PORT_OUTPUT_RANGE &P3GXB_NETLIST::slice_of(NBL_PORT &w, int ch, int n)
{
    // Channel ch owns n adjacent bits, channel 0 at the bottom: with n = 10, channel 2 gets bits
    // 29 down to 20. If n differs from the per-channel width of the wire, neighbouring channels
    // overlap or leave gaps.
    return w.range(n * ch + n - 1, n * ch);
}

// With six channels in eight slots, positions 6 and 7 are tied to 0: bits 7 to 6 of the reset
// input, 1199 to 900 of the 150-bit buses and 2399 to 1800 of the 300-bit buses.
void P3GXB_NETLIST::tie_spare_transmit_slots()
{
    // Without this exit a block with no spare slot would ask for a range whose high end, slots -
    // 1, lies below its low end, nch.
    if (nch >= slots || !s.has_tx())
        return;
    const int last = static_cast<int>(slots) - 1;
    tx_digitalreset_in.range(last, nch) = 0;
    // Without reconfiguration the channels tie their slices of the bus
    // inputs (transmit_reconfiguration_slices) and nothing drives the atoms'
    // bus outputs: the spare slots tie the same wires.
    for (NBL_PORT *w : {&cent_unit_tx_dprioin, &tx_dprioin_wire, &tx_txdprioout})
        if (s.dprio_enabled || w != &tx_txdprioout)
            w->range(150 * last + 149, 150 * nch) = 0;
    // The 300-bit PMA buses follow the same rule as the PCS buses above, so both lists must change
    // together.
    for (NBL_PORT *w : {&cent_unit_txpmadprioin, &tx_pmadprioin_wire, &tx_pmadprioout})
        if (s.dprio_enabled || w != &tx_pmadprioout)
            w->range(300 * last + 299, 300 * nch) = 0;
}

// The PMA is built before the PCS of the same channel although it reads wires that transmit_pcs
// drives, such as tx_dataout_pcs_to_pma and txdetectrxout; they are connected by wire, not by call
// order.
void P3GXB_NETLIST::transmit_channels()
{
    tie_spare_transmit_slots();
    if (!s.has_tx())
        return;
    for (int ch = 0; ch < nch; ++ch) {
        transmit_reset_and_data(ch);
        transmit_pma(ch);
        transmit_reconfiguration_slices(ch);
        transmit_pcs(ch);
    }
}

void P3GXB_NETLIST::transmit_reset_and_data(int ch)
{
    const int q = ch / cpq;
    // Independent channels each have a reset bit, while bonded ones share one per quad: with four
    // channels per quad, bonded channel 6 reads bit 1. An unused port gives a constant 0, so the
    // wire still has a driver.
    if (g.tx_digitalreset.is_used())
        tx_digitalreset_in[ch] = g.tx_digitalreset[p3gxb_is(s.tx_channel_bonding, "indv") ? ch : q];
    else
        tx_digitalreset_in[ch] = 0;

    const int cw = s.tx_channel_width, dwf = s.tx_dwidth_factor, bw = s.tx_byte_width;
    // With two bytes of eight bits, channel 1 covers bytes 2 and 3, and bit 16 of the wire takes
    // bit 23 of the port. The PCS reads tx_datain_wire, so it needs no knowledge of the flip.
    if (p3gxb_is(g.tx_flip_tx_in.get_value(true), "true")) {
        // Each byte reversed in place; the bytes keep their order.
        for (int b = ch * dwf; b < (ch + 1) * dwf; ++b)
            for (int j = 0; j < bw; ++j)
                tx_datain_wire[b * bw + j] = g.tx_datain[b * bw + bw - 1 - j];
    } else {
        slice_of(tx_datain_wire, ch, cw) = slice_of(g.tx_datain, ch, cw);
    }
}

// The result is an expression over the starting_channel_number parameter, not a number computed
// here.
NBL_PARAMETER_EXPR &P3GXB_NETLIST::physical_channel(int ch)
{
    return g.starting_channel_number.get_parameter() + ch;
}

// Starting at channel 4 with four channels per quad, ch = 3 gives (4 + 3) % 4 = 3. The wires' quad
// index ch / cpq leaves the starting number out.
NBL_PARAMETER_EXPR &P3GXB_NETLIST::channel_in_quad(int ch)
{
    return (g.starting_channel_number.get_parameter() + ch) % cpq;
}

void P3GXB_NETLIST::transmit_pma(int ch)
{
    const int q = ch / cpq;
    const std::string loopback = s.loopback_mode;
    const bool precdr = p3gxb_is(loopback, "precdr_rslb");
    const bool pcie = p3gxb_is(s.protocol, "pcie");
    // The channel index in the instance name, as in transmit_pma3, keeps the names of the
    // channels' atoms distinct.
    auto &pma = *new TZL_MOSSIK_HSSI_TX_PMA(&g, ("iname=transmit_pma" + tzl_int_to_string(ch)).c_str(), 0);

    pma.slew_rate = g.tx_slew_rate.get_value(true);
    pma.channel_in_quad = channel_in_quad(ch);
    pma.physical_channel = physical_channel(ch);
    pma.dprio_mode = s.effective_dprio_mode;
    pma.protocol = s.protocol;
    pma.data_rate = g.effective_data_rate.get_value(true);
    pma.serialization_factor = s.tx_serialization_factor;
    pma.common_mode = g.tx_common_mode.get_value(true);
    pma.preemphasis_1st_post_tap = g.preemphasis_ctrl_1stposttap_setting.get_value(true);
    pma.pma_setting = 0;
    pma.termination = s.tx_termination_text;
    pma.vod_setting = g.vod_ctrl_setting.get_value(true);
    pma.external_termination = g.tx_use_external_termination.get_value(true);
    pma.precdr_reverse_serial_loopback = precdr ? "true" : "false";
    pma.pcie_mode = pcie ? "true" : "false";
    // The conditional operator binds more loosely than ||, so both tests together choose the text.
    // Thus precdr_rslb sets this parameter and the one for the pre-CDR path, while postcdr_rslb
    // sets just this one.
    pma.reverse_serial_loopback = precdr || p3gxb_is(loopback, "postcdr_rslb") ? "true" : "false";

    pma.analog_reset = tx_analogreset_out[ch];
    pma.ob_powerdown = cent_unit_txobpowerdn[ch];
    pma.datain = slice_of(tx_dataout_pcs_to_pma, ch, 10);
    pma.detectrx_powerdown = cent_unit_txdetectrxpowerdn[ch];
    pma.detectrx = txdetectrxout[ch];
    pma.refclk = tx_pma_refclk0in[ch];
    pma.fast_refclk = tx_pma_fastrefclk0in[ch];
    pma.refclk_pulse = tx_pma_refclk0inpulse[ch];
    pma.diagnostic_loopback = tx_diagnosticlpbkin[ch];
    // One disable bit serves the whole quad, while the 300-bit slices belong to the channel.
    // Without reconfiguration the atom's reconfiguration input and output stay unconnected and its
    // disable input is held at 1.
    if (s.dprio_enabled) {
        pma.dprio_disable = cent_unit_dpriodisableout[q];
        pma.dprio_in = slice_of(tx_pmadprioin_wire, ch, 300);
        slice_of(tx_pmadprioout, ch, 300) = pma.dprio_out;
    } else {
        pma.dprio_disable = 1;
    }
    // The request passes through the PCS first. transmit_pcs_outputs drives
    // tx_pcs_forceelecidleout under this same is_used test, so changing one test alone would leave
    // the wire without a driver or without a reader.
    if (g.tx_forceelecidle.is_used())
        pma.force_elecidle = tx_pcs_forceelecidleout[ch];
    else
        pma.force_elecidle = 0;
    // Receive-only blocks have left in transmit_channels, so any mode but tx has a receiver here
    // and takes the loopback from it. A transmit-only block uses the port, or leaves the input
    // unconnected when the port is unused.
    if (!s.mode_is("tx"))
        pma.reverse_serial_loopback_in = rx_reverselpbkout[ch];
    else if (g.tx_revseriallpbkin.is_used())
        pma.reverse_serial_loopback_in = g.tx_revseriallpbkin[ch];
    pma.divider_powerdown = cent_unit_txdividerpowerdown[ch];
    tx_localrefclk[ch] = pma.local_refclk;
    txdataout[ch] = pma.dataout;
    if (g.tx_dataout.is_used())
        g.tx_dataout[ch] = txdataout[ch];
    if (pcie && !s.mode_is("tx")) {
        tx_rxdetectvalidout[ch] = pma.rxdetect_valid;
        tx_rxfoundout[ch] = pma.rx_found;
    }
    // A transmit-only block has no receiver of its own to loop back to, so the serial loopback
    // leaves through a port; otherwise it goes to an internal wire. With precdr_rslb the output is
    // not connected at all.
    if (!precdr) {
        if (s.mode_is("tx"))
            g.tx_seriallpbkout[ch] = pma.serial_loopback_out;
        else
            tx_serialloopbackout[ch] = pma.serial_loopback_out;
    }
}

// With reconfiguration on, each bus makes a round trip: central unit output to atom input, and
// atom output back to central unit input. With it off, the four buses that feed inputs are tied to
// 0, while tx_txdprioout and tx_pmadprioout get no assignment, matching tie_spare_transmit_slots.
void P3GXB_NETLIST::transmit_reconfiguration_slices(int ch)
{
    if (s.dprio_enabled) {
        slice_of(tx_dprioin_wire, ch, 150) = slice_of(cent_unit_txdprioout, ch, 150);
        slice_of(cent_unit_tx_dprioin, ch, 150) = slice_of(tx_txdprioout, ch, 150);
        slice_of(tx_pmadprioin_wire, ch, 300) = slice_of(cent_unit_txpmadprioout, ch, 300);
        slice_of(cent_unit_txpmadprioin, ch, 300) = slice_of(tx_pmadprioout, ch, 300);
    } else {
        slice_of(tx_dprioin_wire, ch, 150) = 0;
        slice_of(cent_unit_tx_dprioin, ch, 150) = 0;
        slice_of(tx_pmadprioin_wire, ch, 300) = 0;
        slice_of(cent_unit_txpmadprioin, ch, 300) = 0;
    }
}

// The helpers that take pcs connect this one atom; the clock and bonding helpers work on wires
// alone, which the atom reads in transmit_pcs_controls.
void P3GXB_NETLIST::transmit_pcs(int ch)
{
    auto &pcs = *new TZL_MOSSIK_HSSI_TX_PCS(&g, ("iname=transmit_pcs" + tzl_int_to_string(ch)).c_str(), 0);
    transmit_pcs_parameters(pcs, ch);
    transmit_pcs_data_inputs(pcs, ch);
    transmit_pcs_clocks(ch);
    transmit_pcs_controls(pcs, ch);
    transmit_pcs_outputs(pcs, ch);
    transmit_bonding_wires(ch);
}

// Settings already resolved by the derivation step come from there, the rest straight from the
// block's parameters. With no assigned idle delay, a pcie block gets 4, a prbs block 3 and a gige
// block 6.
void P3GXB_NETLIST::transmit_pcs_parameters(TZL_MOSSIK_HSSI_TX_PCS &pcs, int ch)
{
    const std::string &protocol = s.protocol;
    const bool hip = p3gxb_is(s.hip_enable, "true");
    pcs.channel_width = s.tx_channel_width;
    pcs.protocol_mode = s.tx_protocol_mode;
    pcs.protocol = protocol;
    pcs.ppm0_core_clock = g.tx_0ppm_core_clock.get_value(true);
    pcs.bonding = s.tx_bonding_mode;
    pcs.channel_in_quad = channel_in_quad(ch);
    pcs.dprio_mode = s.effective_dprio_mode;
    pcs.double_data_mode = s.tx_use_double_data_mode;
    pcs.encoder_mode = g.tx_8b_10b_mode.get_value(true);
    pcs.pcs_setting_a = "true";
    pcs.gige_mode = p3gxb_is(protocol, "gige") ? "true" : "false";
    pcs.polarity_inversion = g.tx_allow_polarity_inversion.get_value(true);
    pcs.disparity_mode = s.tx_disparity_mode;
    pcs.bit_reversal = g.tx_enable_bit_reversal.get_value(true);
    pcs.reverse_parallel_loopback = s.tx_reverse_loopback_or_pcie;
    pcs.clock_distribution = s.tx_clock_distribution;
    pcs.clock_select = s.tx_clock_select;
    pcs.pcs_setting_b = "false";
    pcs.self_test_enable = g.tx_enable_self_test_mode.get_value(true);
    pcs.self_test_pattern = g.tx_self_test_mode.get_value(true);
    pcs.bit_slip = g.tx_bitslip_enable.get_value(true);
    pcs.low_latency_datapath = g.tx_datapath_low_latency_mode.get_value(true);
    // An assigned delay holds for every protocol, also at its declared default.
    if (g.tx_elec_idle_delay.is_used())
        pcs.elec_idle_delay = g.tx_elec_idle_delay.get_value(true);
    else if (p3gxb_is(protocol, "bist") || p3gxb_is(protocol, "prbs"))
        pcs.elec_idle_delay = 3;
    else
        pcs.elec_idle_delay = p3gxb_is(protocol, "pcie") ? 4 : 6;
    pcs.pcs_setting_c = "false";
    pcs.hard_ip = s.hip_enable;
    // The hard IP forces the register mode to true, whatever the derived setting says.
    pcs.phfifo_reg_mode = hip ? std::string("true") : s.tx_phfiforegmode;
}

// Four inputs are chosen here, each by its own rule, and the hard IP takes none of its data from
// them: its control and disparity bits are tied to 0 and its word arrives in
// transmit_pcs_controls.
void P3GXB_NETLIST::transmit_pcs_data_inputs(TZL_MOSSIK_HSSI_TX_PCS &pcs, int ch)
{
    const bool hip = p3gxb_is(s.hip_enable, "true");
    const bool pcie = p3gxb_is(s.protocol, "pcie");
    const bool double_data = p3gxb_is(s.tx_use_double_data_mode, "true");
    const bool forceelecidle = g.tx_forceelecidle.is_used();
    const int dwf = s.tx_dwidth_factor, top = dwf - 1;

    if (forceelecidle && !hip)
        pcs.force_elecidle = g.tx_forceelecidle[ch];
    // The reconfiguration case comes first, so it also wins for pcie: the whole full-width slice
    // of the channel is then passed through.
    if (s.dprio_mode_bit2) {
        const int w = s.tx_datainfull_width;
        pcs.datain_full.range(w - 1, 0) = slice_of(g.tx_datainfull, ch, w);
    } else if (pcie && !hip) {
        // The full-width word carries only the electrical idle request.
        if (g.tx_datainfull.is_used()) {
            pcs.datain_full[10] = g.tx_forceelecidle[ch];
            if (double_data)
                pcs.datain_full[21] = g.tx_forceelecidle[ch];
        }
    } else {
        pcs.datain_full = 0;
    }
    if (!hip)
        pcs.ctrl_enable.range(top, 0) = slice_of(g.tx_ctrlenable, ch, dwf);
    else
        pcs.ctrl_enable.range(top, 0) = 0;
    // The atom sees the forced disparity only with the 8b/10b encoder on and without the
    // full-width input; otherwise its bits are 0.
    if (!s.dprio_mode_bit2 && !p3gxb_is(g.tx_8b_10b_mode.get_value(true), "none") && !hip)
        pcs.force_disp.range(top, 0) = slice_of(tx_forcedisp_wire, ch, dwf);
    else
        pcs.force_disp.range(top, 0) = 0;

    if (!hip) {
        // An explicit force-disparity mode takes precedence over the pcie compliance bit. The wire
        // is driven even when the atom does not read it.
        if (p3gxb_is(g.tx_force_disparity_mode.get_value(true), "true")) {
            slice_of(tx_forcedisp_wire, ch, dwf) = slice_of(g.tx_forcedisp, ch, dwf);
        } else if (pcie) {
            // Compliance acts on the channel's first byte alone: with two bytes per channel,
            // channel 3 puts the request on bit 6 and 0 on bit 7.
            tx_forcedisp_wire[ch * dwf] = g.tx_forcedispcompliance[ch];
            if (dwf == 2)
                tx_forcedisp_wire[2 * ch + 1] = 0;
        } else {
            slice_of(tx_forcedisp_wire, ch, dwf) = 0;
        }
    }

    if (hip) {
        pcs.disp_val.range(top, 0) = 0;
    } else if (!pcie) {
        if (g.tx_dispval.is_used())
            pcs.disp_val.range(top, 0) = slice_of(g.tx_dispval, ch, dwf);
    } else if (g.tx_datain.is_used() && forceelecidle) {
        // For pcie the disparity value inputs carry the electrical idle request instead of
        // tx_dispval, once per byte in double data mode.
        pcs.disp_val[0] = g.tx_forceelecidle[ch];
        if (double_data)
            pcs.disp_val[1] = g.tx_forceelecidle[ch];
    }
}

void P3GXB_NETLIST::transmit_pcs_clocks(int ch)
{
    const int q = ch / cpq;
    const bool hip = p3gxb_is(s.hip_enable, "true");
    const std::string scheme = g.tx_reconfig_clk_scheme.get_value(true);
    // The order is a priority: the user's clock, the bonded quad clock, the quad's first channel
    // under tx_ch0_clk_source, then the channel's own clock. The hard IP leaves tx_coreclk_in
    // undriven, and transmit_pcs_controls does not read it in that case.
    if (!hip) {
        if (p3gxb_is(g.tx_use_coreclk.get_value(true), "true"))
            tx_coreclk_in[ch] = g.tx_coreclk[ch];
        else if (s.tx_bond_x4 || s.tx_bond_x2)
            tx_coreclk_in[ch] = coreclkout_wire[q];
        else if (s.dprio_mode_bit1_or_bit2 && p3gxb_is(scheme, "tx_ch0_clk_source"))
            tx_coreclk_in[ch] = tx_core_clkout_wire[ch];
        else
            tx_coreclk_in[ch] = tx_clkout_int_wire[ch];
    }
    if (g.tx_clkout.is_used()) {
        // A cpri channel keeps its own clock until one of the two reconfiguration bits is set;
        // from then on the scheme alone decides. Otherwise the port shows the shared clock: with
        // four channels per quad, channel 6 outputs that of channel 4.
        const bool own = (s.dprio_mode_bit1_or_bit2 && p3gxb_is(scheme, "indv_clk_source")) ||
                         (p3gxb_is(s.protocol, "cpri") && !s.dprio_mode_bit1_or_bit2);
        g.tx_clkout[ch] = own ? tx_clkout_int_wire[ch] : tx_core_clkout_wire[ch];
    }
    // Every channel of a quad shares the clock of the quad's first slot.
    tx_core_clkout_wire[ch] = tx_clkout_int_wire[q * cpq];
}

void P3GXB_NETLIST::transmit_pcs_controls(TZL_MOSSIK_HSSI_TX_PCS &pcs, int ch)
{
    const int q = ch / cpq, cw = s.tx_channel_width, dwf = s.tx_dwidth_factor;
    const bool hip = p3gxb_is(s.hip_enable, "true");
    const bool pcie = p3gxb_is(s.protocol, "pcie");

    // For pcie the loopback is connected whatever loopback_mode says, since the enable port can
    // request it during operation.
    if (p3gxb_is(s.loopback_mode, "rplb") || pcie) {
        pcs.reverse_parallel_loopback_data = slice_of(rx_revparallelfdbkdata, ch, 20);
        pcs.reverse_parallel_loopback_enable = g.tx_revparallellpbken[ch];
    } else {
        pcs.reverse_parallel_loopback_data = 0;
        pcs.reverse_parallel_loopback_enable = 0;
    }
    pcs.pcs_input_a = 1;
    pcs.pcs_input_b = 0;
    // The atom's reset comes from tx_digitalreset_out, not from the tx_digitalreset_in bit that
    // transmit_reset_and_data drives.
    pcs.digital_reset = tx_digitalreset_out[ch];
    pcs.phfifo_reset = g.tx_phfiforeset[ch];
    pcs.invert_polarity = g.tx_invpolarity[ch];
    if (s.dprio_enabled) {
        pcs.dprio_in = slice_of(tx_dprioin_wire, ch, 150);
        pcs.dprio_disable = cent_unit_dpriodisableout[q];
        slice_of(tx_txdprioout, ch, 150) = pcs.dprio_out;
    } else {
        pcs.dprio_disable = 1;
    }
    if (s.pipestatetransdone_used)
        pcs.pipe_state_trans_done = rx_pipestatetransdoneout[ch];
    else
        pcs.pipe_state_trans_done = 0;
    if (!hip && p3gxb_is(s.tx_clock_select, "core_clk"))
        pcs.core_clk = tx_coreclk_in[ch];
    if (!p3gxb_is(s.tx_channel_bonding, "indv") || hip)
        pcs.refclk = refclk_pma[q];
    pcs.quad_reset = cent_unit_quadresetout[q];
    pcs.local_refclk = tx_localrefclk[ch];
    if (g.tx_bitslipboundaryselect.is_used())
        pcs.bitslip_boundary_select = slice_of(g.tx_bitslipboundaryselect, ch, 5);
    // These four wires are driven by transmit_bonding_wires, which returns early under the
    // opposite of this condition; keep the two tests in step.
    if (s.tx_bond_x4 || s.tx_bond_x2) {
        pcs.phfifo_xn_rdclk = int_tx_phfifoxnrdclk[ch];
        pcs.phfifo_xn_wrenable = int_tx_phfifoxnwrenable[ch];
        pcs.phfifo_xn_rdenable = int_tx_phfifoxnrdenable[ch];
        pcs.phfifo_xn_bytesel = int_tx_phfifoxnbytesel[ch];
    }
    if (!hip)
        pcs.datain.range(cw - 1, 0) = slice_of(tx_datain_wire, ch, cw);
    // The hard IP with pcie skips both branches, because its receiver detection and power-down
    // requests enter through the hip inputs below.
    if (!pcie) {
        pcs.detectrx_loopback = 0;
        pcs.pipe_powerdown = 0;
    } else if (!hip) {
        pcs.detectrx_loopback = g.tx_detectrxloop[ch];
        pcs.pipe_powerdown = slice_of(g.powerdn, ch, 2);
        pcs.elecidle_infer_select = slice_of(g.rx_elecidleinfersel, ch, 3);
    }
    if (hip) {
        // Eight data bits, the channel's low control bit and the compliance bit.
        pcs.hip_datain.range(7, 0) = slice_of(tx_datain_wire, ch, cw);
        pcs.hip_datain[8] = g.tx_ctrlenable[ch * dwf];
        pcs.hip_datain[9] = g.tx_forcedispcompliance[ch];
        pcs.hip_detectrx_loopback = g.tx_detectrxloop[ch];
        pcs.hip_powerdown = slice_of(g.powerdn, ch, 2);
        pcs.hip_force_elecidle = g.tx_forceelecidle[ch];
        pcs.hip_elecidle_infer_select = slice_of(g.rx_elecidleinfersel, ch, 3);
    }
}

void P3GXB_NETLIST::transmit_pcs_outputs(TZL_MOSSIK_HSSI_TX_PCS &pcs, int ch)
{
    const bool hip = p3gxb_is(s.hip_enable, "true");
    const bool pcie = p3gxb_is(s.protocol, "pcie");
    const bool fifo_error = g.tx_phase_comp_fifo_error.is_used();

    txdetectrxout[ch] = pcs.detectrx_out;
    if (s.use_central_xgm) {
        pcs.xgm_datain = slice_of(cent_unit_tx_xgmdataout, ch, 8);
        pcs.xgm_ctrl = cent_unit_txctrlout[ch];
        slice_of(tx_xgmdataout, ch, 8) = pcs.xgm_dataout;
        tx_xgmctrlenable[ch] = pcs.xgm_ctrl_enable;
        tx_rdenablesync[ch] = pcs.rdenable_sync;
        // The rest of the last channel's group of four has no driver.
        if (ch == nch - 1 && nch % 4 != 0) {
            // With six channels the last one is ch = 5, so data bits 63 to 48 and control bits 7
            // to 6 are tied. A channel count divisible by four leaves nothing over.
            tx_xgmdataout.range(32 * (ch / 4) + 31, 8 * ch + 8) = 0;
            tx_xgmctrlenable.range(4 * (ch / 4) + 3, ch + 1) = 0;
        }
    }
    if (s.tx_clkout_per_channel)
        tx_clkout_int_wire[ch] = pcs.clkout;
    if (g.tx_forceelecidle.is_used())
        tx_pcs_forceelecidleout[ch] = pcs.force_elecidle_out;
    slice_of(tx_dataout_pcs_to_pma, ch, 10) = pcs.dataout.range(9, 0);
    if (hip && p3gxb_is(s.tx_channel_bonding, "indv"))
        g.hip_tx_clkout[ch] = pcs.hip_clkout;
    // The combined error port needs both flags, so either port in use is enough to drive the
    // internal wire that the gate and the output below read.
    if (fifo_error || g.tx_phfifooverflow.is_used())
        tx_phfifooverflowout[ch] = pcs.phfifo_overflow;
    if (fifo_error || g.tx_phfifounderflow.is_used())
        tx_phfifounderflowout[ch] = pcs.phfifo_underflow;
    if (s.tx_bond_x4 || s.tx_bond_x2) {
        int_tx_phfiforesetout[ch] = pcs.phfifo_reset_out;
        int_tx_coreclkout[ch] = pcs.core_clk_out;
        int_tx_phfifowrenableout[ch] = pcs.phfifo_wrenable_out;
        int_tx_phfiforddisableout[ch] = pcs.phfifo_rddisable_out;
    }
    if (fifo_error) {
        // The overflow range first: a compiler evaluates a gate's operands
        // in an order of its own.
        NBL_PORT &overflow = tx_phfifooverflowout[ch];
        g.tx_phase_comp_fifo_error[ch] = overflow | tx_phfifounderflowout[ch];
    }
    if (g.tx_phfifooverflow.is_used())
        g.tx_phfifooverflow[ch] = tx_phfifooverflowout[ch];
    if (g.tx_phfifounderflow.is_used())
        g.tx_phfifounderflow[ch] = tx_phfifounderflowout[ch];
    // The parallel loopback is driven just for the plb mode and for bist with the receiver's self
    // test enabled.
    if (p3gxb_is(s.loopback_mode, "plb") ||
        (p3gxb_is(s.protocol, "bist") && p3gxb_is(g.rx_enable_self_test_mode.get_value(true), "true")))
        slice_of(tx_parallelfdbkout, ch, 20) = pcs.parallel_loopback_out;
    if (pcie) {
        slice_of(tx_pipepowerstateout, ch, 4) = pcs.pipe_power_state;
        slice_of(tx_pipepowerdownout, ch, 2) = pcs.pipe_powerdown_out;
        slice_of(grayelecidleinfersel_from_tx, ch, 3) = pcs.elecidle_infer_select_out;
        int_pipeenrevparallellpbkfromtx[ch] = pcs.reverse_parallel_loopback_enable_out;
    }
}

// The FIFO controls make a loop: PCS output, per-quad wire, clock management unit, then
// per-channel wires back into each PCS. With four channels per quad, channel 4 feeds quad 1 and
// channels 4 to 7 read the result.
void P3GXB_NETLIST::transmit_bonding_wires(int ch)
{
    const int q = ch / cpq;
    if (!s.tx_bond_x4 && !s.tx_bond_x2)
        return;
    // The first channel of a bonded quad feeds its FIFO controls to the
    // quad's clock management unit, which hands them back to every channel.
    if (ch % cpq == 0) {
        // tx_rdenablesync has a driver only when the central unit handles the XGM data, hence the
        // same test as in transmit_pcs_outputs.
        if (s.use_central_xgm)
            cent_unit_rdenablesync[q] = tx_rdenablesync[ch];
        int_txphfiforeset[q] = int_tx_phfiforesetout[ch];
        int_txcoreclk[q] = int_tx_coreclkout[ch];
        int_txphfifowrenable[q] = int_tx_phfifowrenableout[ch];
        int_txphfiforddisable[q] = int_tx_phfiforddisableout[ch];
    }
    // The wires with x4 in their names serve both bonding widths, as the test at the top admits
    // either.
    int_tx_phfifoxnbytesel[ch] = int_txphfifox4byteselout[q];
    int_tx_phfifoxnrdclk[ch] = int_txphfifox4rdclkout[q];
    int_tx_phfifoxnwrenable[ch] = int_txphfifox4wrenableout[q];
    int_tx_phfifoxnrdenable[ch] = int_txphfifox4rdenableout[q];
}
