// The internal wires of the transceiver block, in creation order:
// X(name, width), the width an expression over nch (channels), nq (quads),
// slots (channels_per_quad * nq, every channel position of every quad) and
// the settings s. Per slot, the reconfiguration buses carry 150 bits for a
// transmit PCS, 300 for a PMA and 400 for a receive PCS.
#ifndef TZL_MRV_P3GXB_WIRES_H
#define TZL_MRV_P3GXB_WIRES_H

// Keeps names and widths of the internal wires in one list, so that each expansion with a
// different X visits the same wires in the same order. The names used in the widths must be in
// scope wherever X evaluates them. The LL factors come first so that the products are formed in
// long long. Six channels in two quads of four give 60 bits for tx_dataout_pcs_to_pma but 2400 for
// tx_pmadprioout, whose spare slots need a tie-off. A line comment between entries would swallow
// the rest of the list through the trailing backslashes.
#define TZL_MRV_P3GXB_WIRES(X) \
    X(refclk_pma, nq) \
    X(coreclkout_wire, nq) \
    X(tx_pma_refclk0in, nch) \
    X(tx_pma_refclk0inpulse, nch) \
    X(tx_pma_fastrefclk0in, nch) \
    X(tx_digitalreset_out, slots) \
    X(tx_analogreset_out, slots) \
    X(tx_dataout_pcs_to_pma, 10LL * nch) \
    X(tx_coreclk_in, nch) \
    X(tx_clkout_int_wire, nch) \
    X(tx_core_clkout_wire, nch) \
    X(tx_pcs_forceelecidleout, nch) \
    X(tx_phfifooverflowout, nch) \
    X(tx_phfifounderflowout, nch) \
    X(tx_forcedisp_wire, 1LL * s.tx_dwidth_factor * nch) \
    X(tx_localrefclk, nch) \
    X(tx_datain_wire, 1LL * s.tx_channel_width * nch) \
    X(tx_digitalreset_in, slots) \
    X(tx_rxfoundout, nch) \
    X(tx_rxdetectvalidout, nch) \
    X(txdetectrxout, nch) \
    X(txdataout, nch) \
    X(tx_serialloopbackout, nch) \
    X(tx_parallelfdbkout, 20LL * nch) \
    X(tx_pipepowerstateout, 4LL * nch) \
    X(tx_pipepowerdownout, 2LL * nch) \
    X(tx_rdenablesync, nch) \
    X(tx_xgmdataout, 8LL * slots) \
    X(tx_xgmctrlenable, 4LL * nq) \
    X(grayelecidleinfersel_from_tx, 3LL * nch) \
    X(int_pipeenrevparallellpbkfromtx, nch) \
    X(int_txphfiforeset, nq) \
    X(int_txcoreclk, nq) \
    X(int_txphfifowrenable, nq) \
    X(int_txphfiforddisable, nq) \
    X(int_txphfifox4wrenableout, nq) \
    X(int_txphfifox4rdenableout, nq) \
    X(int_txphfifox4byteselout, nq) \
    X(int_txphfifox4rdclkout, nq) \
    X(int_tx_phfiforesetout, nch) \
    X(int_tx_coreclkout, nch) \
    X(int_tx_phfifowrenableout, nch) \
    X(int_tx_phfiforddisableout, nch) \
    X(int_tx_phfifoxnbytesel, nch) \
    X(int_tx_phfifoxnrdclk, nch) \
    X(int_tx_phfifoxnwrenable, nch) \
    X(int_tx_phfifoxnrdenable, nch) \
    X(tx_diagnosticlpbkin, nch) \
    X(rx_dataoutfull_wire, 1LL * s.rx_dataoutfull_width * nch) \
    X(rx_analogreset_in, slots) \
    X(rx_digitalreset_in, slots) \
    X(rx_phfifooverflowout, nch) \
    X(rx_phfifounderflowout, nch) \
    X(rx_powerdown_in, slots) \
    X(rx_pma_clockout, nch) \
    X(rx_pma_recoverdataout_wire, 10LL * nch) \
    X(rx_coreclk_in, nch) \
    X(rx_int_rmfifowrena, nch) \
    X(rx_digitalreset_out, slots) \
    X(rx_signaldetect_wire, nch) \
    X(rx_clkout_wire, nch) \
    X(int_rxpcs_cdrctrlearlyeios, nch) \
    X(rx_signaldetectout_wire, nch) \
    X(rx_out_wire, 1LL * s.rx_channel_width * nch) \
    X(rx_pcs_rxfound_wire, 2LL * nch) \
    X(rx_analogreset_out, slots) \
    X(rx_deserclock_in, nch) \
    X(rx_locktorefclk_wire, nch) \
    X(rx_pll_pfdrefclkout_wire, nch) \
    X(rx_pma_locktorefout, nch) \
    X(rx_revparallelfdbkdata, 20LL * nch) \
    X(pipedatavalid_out, nch) \
    X(pipeelecidle_out, nch) \
    X(rx_reverselpbkout, nch) \
    X(rx_masterclk, nq) \
    X(rx_fifordin_in, nq) \
    X(rx_fifordout_wire, nch) \
    X(rx_alignstatussyncout, nch) \
    X(rx_alignstatussync, nq) \
    X(rx_channelaligned_in, nq) \
    X(rx_rdalign, 4LL * nq) \
    X(rx_adetectdeskew, 4LL * nq) \
    X(rx_xgmdatavalid, 4LL * nq) \
    X(rx_xgmrunningdisp, 4LL * nq) \
    X(rx_syncstatusdeskew, 4LL * nq) \
    X(rx_xgmctrlin, 4LL * nq) \
    X(rx_xgmdataout, 8LL * slots) \
    X(int_rxphfiforeset, nq) \
    X(int_rxcoreclk, nq) \
    X(rxphfifowrdisable, nq) \
    X(int_rxphfifordenable, nq) \
    X(int_rxphfifox4wrenableout, nq) \
    X(int_rxphfifox4rdenableout, nq) \
    X(int_rxphfifox4byteselout, nq) \
    X(int_rxphfifox4wrclkout, nq) \
    X(int_rx_phfiforesetout, nch) \
    X(int_rx_coreclkout, nch) \
    X(int_rx_phfifowrdisableout, nch) \
    X(int_rx_phfifordenableout, nch) \
    X(int_rx_phfifoxnwrenable, nch) \
    X(int_rx_phfifoxnrdenable, nch) \
    X(int_rx_phfifoxnwrclk, nch) \
    X(int_rx_phfifoxnbytesel, nch) \
    X(cent_unit_quadresetout, nch) \
    X(cent_unit_txobpowerdn, slots) \
    X(cent_unit_rxibpowerdn, slots) \
    X(nonusertocmu_out, nq) \
    X(cent_unit_tx_xgmdataout, 8LL * slots) \
    X(cent_unit_txctrlout, 4LL * nq) \
    X(cent_unit_txdetectrxpowerdn, slots) \
    X(cent_unit_rxcrupowerdn, slots) \
    X(cent_unit_txdividerpowerdown, slots) \
    X(cent_unit_rdenablesync, nq) \
    X(cent_unit_rx_ctrl, 4LL * nq) \
    X(cent_unit_rx_xgmdataout, 8LL * slots) \
    X(enabledeskew, nq) \
    X(rx_fiforesetrd, nq) \
    X(reconfig_togxb_in, 1) \
    X(reconfig_togxb_disable, 1) \
    X(reconfig_togxb_load, 1) \
    X(reconfig_togxb_busy, 1) \
    X(rx_pma_analogtestbus, 5LL * nq) \
    X(fixedclk_div_in, 1) \
    X(fixedclk_to_cmu, slots) \
    X(fixedclk_enable, 1) \
    X(fixedclk_sel, 1) \
    X(cent_unit_tx_dprioin, 150LL * slots) \
    X(cent_unit_txpmadprioin, 300LL * slots) \
    X(cent_unit_dpriodisableout, nq) \
    X(cent_unit_txdprioout, 150LL * slots) \
    X(cent_unit_txpmadprioout, 300LL * slots) \
    X(tx_dprioin_wire, 150LL * slots) \
    X(tx_txdprioout, 150LL * slots) \
    X(tx_pmadprioin_wire, 300LL * slots) \
    X(tx_pmadprioout, 300LL * slots) \
    X(cent_unit_rxpcsdprioin, 400LL * slots) \
    X(cent_unit_rxpmadprioin, 300LL * slots) \
    X(cent_unit_rxpcsdprioout, 400LL * slots) \
    X(cent_unit_rxpmadprioout, 300LL * slots) \
    X(rx_pcsdprioin_wire, 400LL * slots) \
    X(rx_pcsdprioout, 400LL * slots) \
    X(rx_pmadprioin_wire, 300LL * slots) \
    X(rx_pmadprioout, 300LL * slots) \
    X(rx_pipestatetransdoneout, nch)

#endif
