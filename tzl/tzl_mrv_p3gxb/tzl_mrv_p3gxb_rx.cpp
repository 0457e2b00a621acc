// Transceiver block netlist: the receive channels. The spare slots' and
// the analog test bus's tie-offs, then per channel the resets, status
// outputs and clocks, the reconfiguration slices, the receive PCS
// (tzl_mrv_p3gxb_rx_pcs.cpp), the data output, the bonding wires, the
// receive PMA and the quad's central deskew signals from its first channel.
#include <algorithm>

#include "nbl_logic.h"
#include "nbl_parameter_expr.h"
#include "nbl_range.h"
#include "tzl_mossik.h"
#include "tzl_mrv_p3gxb.h"
#include "tzl_mrv_p3gxb_netlist.h"
#include "tzl_util.h"

// Slots are counted in whole quads, so a block whose channels do not fill its last quad has wire
// bits that no channel drives. With 6 channels in two quads of 4 there are 8 slots, and bits 7
// down to 6 of the one-bit wires are tied to 0. Nothing is tied when the quads are full or there
// is no receive side.
void P3GXB_NETLIST::tie_spare_receive_slots()
{
    if (nch >= slots || !s.has_rx())
        return;
    // The slot count is held in 64 bits, while the ranges take int bounds.
    const int last = static_cast<int>(slots) - 1;
    for (NBL_PORT *w : {&rx_digitalreset_in, &rx_analogreset_in, &rx_powerdown_in})
        w->range(last, nch) = 0;
    // Without reconfiguration the channels tie their slices of the bus
    // inputs (receive_reconfiguration_slices) and nothing drives the atoms'
    // bus outputs: the spare slots tie the same wires.
    for (NBL_PORT *w : {&cent_unit_rxpcsdprioin, &rx_pcsdprioin_wire, &rx_pcsdprioout})
        if (s.dprio_enabled || w != &rx_pcsdprioout)
            w->range(400 * last + 399, 400 * nch) = 0;
    // The PMA buses follow the same rule with 300 bits a slot: for 6 channels in 8 slots the tie
    // runs from bit 2399 down to 1800.
    for (NBL_PORT *w : {&cent_unit_rxpmadprioin, &rx_pmadprioin_wire, &rx_pmadprioout})
        if (s.dprio_enabled || w != &rx_pmadprioout)
            w->range(300 * last + 299, 300 * nch) = 0;
}

void P3GXB_NETLIST::tie_analog_test_bus()
{
    // Five bits a quad: bit 5q is the clock management unit's place in
    // reconfig_fromgxb, bits 5q+1 up carry the quad's channels in order.
    for (int q = 0; q < nq; ++q) {
        // The count of channels in quad q, held between 0 and cpq. With 6 channels and 4 a quad it
        // is 4 for quad 0 and 2 for quad 1; without a receive side it is 0, and the whole group of
        // five bits is tied.
        const int channels = s.has_rx() ? std::max(0, std::min(cpq, nch - q * cpq)) : 0;
        rx_pma_analogtestbus[5 * q] = 0;
        // Only the bits above the last channel are tied, since receive_pma drives the others. Quad
        // 1 with two channels ties bits 9 down to 8 and leaves 7 and 6 to channels 5 and 4. With
        // four channels the range would be empty, hence the test.
        if (channels < 4)
            rx_pma_analogtestbus.range(5 * q + 4, 5 * q + 1 + channels) = 0;
    }
}

bool P3GXB_NETLIST::calibration() const { return p3gxb_is(s.reconfig_calibration, "true"); }

int P3GXB_NETLIST::receive_reset_bit(int ch) const
{
    // With 4 channels a quad, channel 5 takes bit 5 when individual and bit 1 when bonded.
    return p3gxb_is(s.rx_channel_bonding, "indv") ? ch : ch / cpq;
}

void P3GXB_NETLIST::receive_channels()
{
    tie_spare_receive_slots();
    // This stands before the return below because the test bus also needs its zeros in a
    // transmit-only block with calibration.
    if (calibration())
        tie_analog_test_bus();
    if (!s.has_rx())
        return;
    // The steps meet through wires made in advance, so a step may read a wire that a later one
    // drives: the recovered clock output, for example, is connected before receive_pma drives
    // rx_pma_clockout.
    for (int ch = 0; ch < nch; ++ch) {
        receive_resets_and_status(ch);
        receive_core_clock(ch);
        receive_full_width_and_detect(ch);
        receive_reconfiguration_slices(ch);
        receive_pcs(ch);
        receive_data_output(ch);
        receive_bonding_wires(ch);
        receive_pma(ch);
        // The central deskew takes one set of signals a quad, so only the quad's first channel
        // connects them: with 4 channels a quad, channel 4 fills bit 1 and channels 5 to 7 add
        // nothing.
        if (ch % cpq == 0 && s.use_central_xgm) {
            const int q = ch / cpq;
            rx_masterclk[q] = rx_pma_clockout[ch];
            rx_fifordin_in[q] = rx_fifordout_wire[ch];
            rx_alignstatussync[q] = rx_alignstatussyncout[ch];
        }
    }
}

void P3GXB_NETLIST::receive_resets_and_status(int ch)
{
    const int i = receive_reset_bit(ch);
    // An unused reset port gives a constant 0, so the channel is never left with an undriven
    // reset.
    if (!g.rx_analogreset.is_used()) {
        rx_analogreset_in[ch] = 0;
    } else if (calibration()) {
        // Inverter first, then the range: a compiler evaluates a gate's
        // operands in an order of its own.
        NBL_PORT &idle = ~reconfig_togxb_busy;
        // The user's analog reset is held off while a calibration is in progress. If no
        // reconfiguration input is connected, split_reconfig_input ties the busy flag to 0 and the
        // reset passes unchanged.
        rx_analogreset_in[ch] = idle & g.rx_analogreset[i];
    } else {
        rx_analogreset_in[ch] = g.rx_analogreset[i];
    }
    if (g.rx_digitalreset.is_used())
        rx_digitalreset_in[ch] = g.rx_digitalreset[i];
    else
        rx_digitalreset_in[ch] = 0;

    if (g.rx_phase_comp_fifo_error.is_used()) {
        // A named range first keeps the order in which the two ranges are made fixed, as for the
        // inverter above. The port reports either kind of FIFO error.
        NBL_PORT &overflow = rx_phfifooverflowout[ch];
        g.rx_phase_comp_fifo_error[ch] = overflow | rx_phfifounderflowout[ch];
    }
    if (g.rx_phfifooverflow.is_used())
        g.rx_phfifooverflow[ch] = rx_phfifooverflowout[ch];
    if (g.rx_phfifounderflow.is_used())
        g.rx_phfifounderflow[ch] = rx_phfifounderflowout[ch];

    rx_powerdown_in[ch] = g.rx_powerdown[ch];
    if (g.rx_recovclkout.is_used())
        g.rx_recovclkout[ch] = rx_pma_clockout[ch];
}

// Chooses the clock that reads the channel's receive data on the core side. With the hard IP this
// wire gets no driver here.
void P3GXB_NETLIST::receive_core_clock(int ch)
{
    if (p3gxb_is(s.hip_enable, "true"))
        return;
    const int q = ch / cpq;
    const std::string scheme = g.rx_reconfig_clk_scheme.get_value(true);
    // The first test that holds wins, so the order sets the priority: the user's own clock, then
    // the quad's clock for bonded receive channels, then the quad's clock for a duplex block with
    // bonded transmit channels and rate matching. In that last case channel 5, with 4 channels a
    // quad, takes coreclkout_wire[1]; with rate matching "none" it goes on to the later tests.
    // Those pick the channel's own transmit clock, and what is left over uses the channel's own
    // receive clock.
    if (p3gxb_is(g.rx_use_coreclk.get_value(true), "true"))
        rx_coreclk_in[ch] = g.rx_coreclk[ch];
    else if (s.rx_bond_x4 || s.rx_bond_x2)
        rx_coreclk_in[ch] = coreclkout_wire[q];
    else if ((s.tx_bond_x4 || s.tx_bond_x2) && !p3gxb_is(s.rx_rate_match_fifo_mode_sel, "none") &&
             s.mode_is("duplex"))
        rx_coreclk_in[ch] = coreclkout_wire[q];
    else if ((s.rx_local_refclk_used || s.pcie_indv_without_rate_match) && !s.bond_x4 && !s.bond_x2 &&
             !p3gxb_is(s.protocol, "cpri") && !s.dprio_mode_bit1_or_bit2)
        rx_coreclk_in[ch] = tx_core_clkout_wire[ch];
    else if (s.dprio_mode_bit1_or_bit2 && p3gxb_is(scheme, "tx_ch0_clk_to_rx"))
        rx_coreclk_in[ch] = tx_core_clkout_wire[ch];
    else if (s.dprio_mode_bit1_or_bit2 && p3gxb_is(scheme, "tx_clk_to_rx"))
        rx_coreclk_in[ch] = tx_clkout_int_wire[ch];
    else
        rx_coreclk_in[ch] = rx_clkout_wire[ch];
}

void P3GXB_NETLIST::receive_full_width_and_detect(int ch)
{
    if (g.rx_signaldetect.is_used())
        g.rx_signaldetect[ch] = rx_signaldetectout_wire[ch];
    const int w = s.rx_dataoutfull_width;
    // The full-width port carries data only in this reconfiguration mode; in the others a used
    // port reads 0.
    if (s.dprio_mode_bit2)
        slice_of(g.rx_dataoutfull, ch, w) = slice_of(rx_dataoutfull_wire, ch, w);
    else if (g.rx_dataoutfull.is_used())
        slice_of(g.rx_dataoutfull, ch, w) = 0;
    // Each channel has two bits, the receiver-found flag in the even one and the detect request in
    // the odd one: channel 3 fills bits 6 and 7. Both come from the transmit side, so a
    // receive-only block has no source for them.
    if (p3gxb_is(s.protocol, "pcie") && !s.mode_is("rx")) {
        rx_pcs_rxfound_wire[2 * ch] = tx_rxfoundout[ch];
        rx_pcs_rxfound_wire[2 * ch + 1] = txdetectrxout[ch];
    }
}

void P3GXB_NETLIST::receive_reconfiguration_slices(int ch)
{
    // Each atom's bus passes through the clock management unit in both directions, and channel ch
    // uses the same slice on either side: for channel 2 that is bits 1199 down to 800 for the PCS
    // and 899 down to 600 for the PMA.
    if (s.dprio_enabled) {
        slice_of(cent_unit_rxpcsdprioin, ch, 400) = slice_of(rx_pcsdprioout, ch, 400);
        slice_of(rx_pmadprioin_wire, ch, 300) = slice_of(cent_unit_rxpmadprioout, ch, 300);
        slice_of(cent_unit_rxpmadprioin, ch, 300) = slice_of(rx_pmadprioout, ch, 300);
        slice_of(rx_pcsdprioin_wire, ch, 400) = slice_of(cent_unit_rxpcsdprioout, ch, 400);
    } else {
        // With reconfiguration off the four input buses are tied to 0. The output buses are left
        // alone, as nothing drives or reads them through this method.
        slice_of(rx_pcsdprioin_wire, ch, 400) = 0;
        slice_of(cent_unit_rxpcsdprioin, ch, 400) = 0;
        slice_of(rx_pmadprioin_wire, ch, 300) = 0;
        slice_of(cent_unit_rxpmadprioin, ch, 300) = 0;
    }
}

void P3GXB_NETLIST::receive_data_output(int ch)
{
    const int rcw = s.rx_channel_width, rdwf = s.rx_dwidth_factor, rbw = s.rx_byte_width;
    // With 2 bytes of 8 bits, channel 1 covers bytes 2 and 3, and rx_dataout[16] takes
    // rx_out_wire[23]. This branch covers rdwf * rbw bits a channel and the plain copy rcw bits,
    // so they fill the same part of the port only when the two are equal.
    if (p3gxb_is(g.rx_flip_rx_out.get_value(true), "true") && !s.dprio_mode_bit2) {
        // Each byte reversed in place; the bytes keep their order.
        for (int b = ch * rdwf; b < (ch + 1) * rdwf; ++b)
            for (int j = 0; j < rbw; ++j)
                g.rx_dataout[b * rbw + j] = rx_out_wire[b * rbw + rbw - 1 - j];
    } else {
        slice_of(g.rx_dataout, ch, rcw) = slice_of(rx_out_wire, ch, rcw);
    }
}

// Bonded channels run their phase compensation FIFOs in step. The first channel of a quad hands
// its FIFO signals to the quad's wires, and each channel, the first included, takes the common
// enables, clock and byte select back from them. With 4 channels a quad, channel 4 writes bit 1
// and channels 4 to 7 read bit 1.
void P3GXB_NETLIST::receive_bonding_wires(int ch)
{
    if (!s.rx_bond_x4 && !s.rx_bond_x2)
        return;
    const int q = ch / cpq;
    int_rx_phfifoxnwrenable[ch] = int_rxphfifox4wrenableout[q];
    int_rx_phfifoxnrdenable[ch] = int_rxphfifox4rdenableout[q];
    int_rx_phfifoxnwrclk[ch] = int_rxphfifox4wrclkout[q];
    int_rx_phfifoxnbytesel[ch] = int_rxphfifox4byteselout[q];
    if (ch % cpq == 0) {
        int_rxphfiforeset[q] = int_rx_phfiforesetout[ch];
        int_rxcoreclk[q] = int_rx_coreclkout[ch];
        rxphfifowrdisable[q] = int_rx_phfifowrdisableout[ch];
        int_rxphfifordenable[q] = int_rx_phfifordenableout[ch];
    }
}

void P3GXB_NETLIST::receive_pma(int ch)
{
    const int q = ch / cpq;
    // The new atom belongs to the generator g, and its name ends in the channel number, which
    // keeps the names apart.
    auto &pma = *new TZL_MOSSIK_HSSI_RX_PMA(&g, ("iname=receive_pma" + tzl_int_to_string(ch)).c_str(), 0);

    pma.protocol = s.protocol_name;
    pma.data_rate = g.effective_data_rate.get_value(true);
    pma.channel_in_quad = channel_in_quad(ch);
    pma.physical_channel = physical_channel(ch);
    pma.dprio_mode = s.effective_dprio_mode;
    pma.deserialization_factor = s.rx_serialization_factor;
    pma.force_signal_detect = g.rx_force_signal_detect.get_value(true);
    pma.signal_detect_loss_threshold = g.rx_signal_detect_loss_threshold.get_value(true);
    pma.equalization = g.equalization_setting.get_value(true);
    pma.equalizer_dc_gain = s.equalizer_dc_gain_code;
    pma.common_mode = g.rx_common_mode.get_value(true);
    pma.termination = s.rx_termination_text;
    pma.external_termination = g.rx_use_external_termination.get_value(true);
    pma.signal_detect_valid_threshold = g.rx_signal_detect_valid_threshold.get_value(true);
    pma.ppm_select = g.rx_ppmselect.get_value(true);
    pma.signal_detect_threshold = g.rx_signal_detect_threshold.get_value(true);
    pma.serial_loopback = s.serial_loopback;
    pma.pma_setting_a = 1;
    pma.pma_setting_b = 0;
    pma.lock_to_data_sig = g.rx_enable_lock_to_data_sig.get_value(true);
    pma.lock_to_refclk_sig = g.rx_enable_lock_to_refclk_sig.get_value(true);
    pma.local_divider = g.rx_enable_local_divider.get_value(true);
    pma.second_order_loop = g.rx_enable_second_order_loop.get_value(true);
    pma.loop_1_digital_filter = g.rx_loop_1_digital_filter.get_value(true);
    pma.calibration_mode = calibration() ? 1 : 0;

    pma.ib_powerdown = cent_unit_rxibpowerdn[ch];
    // The reset arrives by way of rx_analogreset_out, not straight from the rx_analogreset_in bit
    // that receive_resets_and_status drives.
    pma.analog_reset = rx_analogreset_out[ch];
    pma.datain = g.rx_datain[ch];
    pma.deser_clock = rx_deserclock_in[ch];
    // Lock to data is held off during a calibration. The gate is built without a calibration test,
    // which works because the busy flag is then a constant 0.
    NBL_PORT &idle = ~reconfig_togxb_busy;
    pma.lock_to_data = idle & g.rx_locktodata[ch];
    pma.lock_to_refclk = rx_locktorefclk_wire[ch];
    pma.pfd_refclk = rx_pll_pfdrefclkout_wire[ch];
    // With reconfiguration on, the quad's clock management unit decides whether the PMA's bus is
    // disabled, so channels of one quad share the bit. With it off the bus is disabled for good
    // and its data ports stay unconnected.
    if (s.dprio_enabled) {
        pma.dprio_in = slice_of(rx_pmadprioin_wire, ch, 300);
        pma.dprio_disable = cent_unit_dpriodisableout[q];
        slice_of(rx_pmadprioout, ch, 300) = pma.dprio_out;
    } else {
        pma.dprio_disable = 1;
    }
    // A receive-only block has no transmit channel to loop back from, so it takes the loopback
    // data from a port. In the "precdr_rslb" mode the input is not connected at all.
    if (!p3gxb_is(s.loopback_mode, "precdr_rslb")) {
        if (s.mode_is("rx"))
            pma.serial_loopback_in = g.rx_seriallpbkin[ch];
        else
            pma.serial_loopback_in = tx_serialloopbackout[ch];
    }
    pma.cru_powerdown = cent_unit_rxcrupowerdn[ch];
    if (calibration())
        pma.test_select = 6;
    // The reverse loopback feeds the transmit side where there is one; only a receive-only block
    // brings it out on a port.
    if (!s.mode_is("rx"))
        rx_reverselpbkout[ch] = pma.reverse_serial_loopback_out;
    else if (g.rx_revseriallpbkout.is_used())
        g.rx_revseriallpbkout[ch] = pma.reverse_serial_loopback_out;
    rx_pma_clockout[ch] = pma.clockout;
    rx_pma_locktorefout[ch] = pma.lock_to_refclk_out;
    // Ten bits a channel: channel 2 fills bits 29 down to 20.
    slice_of(rx_pma_recoverdataout_wire, ch, 10) = pma.recovered_data;
    rx_signaldetect_wire[ch] = pma.signal_detect;
    tx_diagnosticlpbkin[ch] = pma.diagnostic_loopback;
    if (g.rx_freqlocked.is_used()) {
        // With calibration the lock flag reads 0 while the user's reset is high. The mask takes
        // the port itself, not the gated wire, so the flag drops even while a calibration holds
        // the reset off from the channel. Bonded channels are masked by their quad's bit.
        if (calibration() && g.rx_analogreset.is_used())
            g.rx_freqlocked[ch] = pma.freq_locked & ~g.rx_analogreset[receive_reset_bit(ch)];
        else
            g.rx_freqlocked[ch] = pma.freq_locked;
    }
    // Each channel's bit beside its quad's clock management unit, where
    // reconfig_fromgxb reads it.
    if (calibration())
        rx_pma_analogtestbus[5 * q + 1 + ch % cpq] = pma.analog_test_bus[6];
}
