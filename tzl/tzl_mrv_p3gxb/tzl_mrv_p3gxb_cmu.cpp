// Transceiver block netlist: per quad, the fixed clock fed to the quad's
// slots and the clock management unit with its resets, power-downs,
// reconfiguration buses, central deskew, bonded FIFO control and quad
// clocks.
#include "nbl_parameter_expr.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_mossik.h"
#include "tzl_mrv_p3gxb.h"
#include "tzl_mrv_p3gxb_netlist.h"
#include "tzl_util.h"

// Feeds the fixed clock to each quad's slots and builds and wires the quad's clock management
// unit. Methods work on one quad q, and per-channel wires are flat, with channel k of the quad at
// slot q * cpq + k. clock_management_unit creates the unit and passes it through the cmu_ methods,
// parameters first and outputs last. fixed_clock_feed writes fixedclk_to_cmu, which
// cmu_resets_and_clocks hands to the unit. Bonding, reconfiguration and central deskew wires are
// connected only where the settings call for them.
void P3GXB_NETLIST::fixed_clock_feed(int q)
{
    // Calibration replaces the fixed clock with the reconfiguration clock only if there is a
    // receive side; cmu_resets_and_clocks repeats this condition before it reads the slots.
    const bool calibration = p3gxb_is(s.reconfig_calibration, "true") && s.has_rx();
    for (int k = 0; k < cpq; ++k) {
        // For example, with 4 channels per quad, channel 2 of quad 1 is slot 6.
        const int slot = q * cpq + k;
        if (fixed_clock_gated()) {
            // Both synchronized busy copies at 1: the fast fixed clock gated
            // by the divided clock; both at 0: the fixed clock; 0 while
            // they differ. The gates are made one a statement, left first: a
            // compiler evaluates a gate's operands in an order of its own.
            NBL_PORT &both_set = fixedclk_sel & fixedclk_enable;
            NBL_PORT &fast_bit = g.fixedclk_fast[slot];
            NBL_PORT &fast = both_set & fast_bit & fixedclk_div_in;
            NBL_PORT &sel_clear = ~fixedclk_sel;
            NBL_PORT &both_clear = sel_clear & ~fixedclk_enable;
            fixedclk_to_cmu[slot] = fast | (both_clear & g.fixedclk);
        } else if (calibration) {
            fixedclk_to_cmu[slot] = g.reconfig_clk;
        } else if (g.fixedclk.is_used()) {
            fixedclk_to_cmu[slot] = g.fixedclk;
        }
    }
    // The wire read here is driven in clock_management_unit from the unit's channel_aligned, under
    // a condition that includes this one, so a port in use finds a driver.
    if (g.rx_channelaligned.is_used())
        g.rx_channelaligned[q] = rx_channelaligned_in[q];
}

void P3GXB_NETLIST::clock_management_unit(int q)
{
    // Named after its quad, cent_unit0 for quad 0. The text behind c_str lives only until the
    // constructor call ends. The unit is created under the generator and not deleted here.
    auto &unit = *new TZL_MOSSIK_HSSI_CMU(&g, ("iname=cent_unit" + tzl_int_to_string(q)).c_str(), 0);
    cmu_parameters(unit, q);
    cmu_resets_and_clocks(unit, q);
    cmu_reconfiguration(unit, q);
    if (p3gxb_is(s.use_calibration_block, "true"))
        unit.cal_in = nonusertocmu_out[q];
    cmu_central_deskew(unit, q);
    // Wider than the condition in fixed_clock_feed: central deskew sets the wire even when the
    // port is unused.
    if (g.rx_channelaligned.is_used() || s.use_central_xgm)
        rx_channelaligned_in[q] = unit.channel_aligned;
    // Bonding flags alone are not enough; the side must exist as well. cmu_outputs uses the same
    // pair of conditions, so the FIFO control inputs and outputs of a side are wired together or
    // not at all.
    if ((s.tx_bond_x4 || s.tx_bond_x2) && s.has_tx()) {
        unit.tx_phfifo_reset = int_txphfiforeset[q];
        unit.tx_core_clk = int_txcoreclk[q];
        unit.tx_phfifo_wrenable = int_txphfifowrenable[q];
        unit.tx_phfifo_rddisable = int_txphfiforddisable[q];
    }
    if ((s.rx_bond_x4 || s.rx_bond_x2) && s.has_rx()) {
        unit.rx_phfifo_reset = int_rxphfiforeset[q];
        unit.rx_core_clk = int_rxcoreclk[q];
        unit.rx_phfifo_wrdisable = rxphfifowrdisable[q];
        unit.rx_phfifo_rdenable = int_rxphfifordenable[q];
    }
    cent_unit_quadresetout[q] = unit.quad_reset;
    cmu_outputs(unit, q);
}

void P3GXB_NETLIST::cmu_parameters(TZL_MOSSIK_HSSI_CMU &unit, int q)
{
    // This protocol overrides the derived deskew FIFO setting below with "true"; others keep what
    // the settings say.
    const bool xaui = p3gxb_is(s.protocol, "xaui");
    unit.xaui_mode = xaui ? "true" : "false";
    unit.use_deskew_fifo = xaui ? std::string("true") : s.rx_use_deskew_fifo;
    // The unit's 128-channel block and its quad within a block of 32 quads,
    // both counted from 1, over the exposed starting channel number.
    unit.channel_block_number = ((g.starting_channel_number.get_parameter() + 4 * q) / 128) + 1;
    // Example: start 120 and quad 2 give (120 + 8) / 128 + 1 = 2 for the block and (30 + 2) % 32 +
    // 1 = 1 for the quad, so the quad number starts again just as the block number steps up.
    unit.quad_number = (((g.starting_channel_number.get_parameter() / 4) + q) % 32) + 1;
    // The conditional binds last, so this reads as (gige or xaui) ? 0 : 14.
    unit.ppm_setting = p3gxb_is(s.protocol, "gige") || xaui ? 0 : 14;
    // Parameters of a side that does not exist are left unassigned, here and for the receive side
    // below.
    if (s.has_tx()) {
        unit.tx_bonding_mode = s.tx_bonding_mode;
        unit.tx_self_test_clock_distribution = s.tx_self_test_clock_distribution;
        unit.tx_double_data_mode = s.tx_use_double_data_mode;
        unit.tx_side_flag = "false";
        unit.tx_clock_select = s.tx_clock_select;
    }
    if (s.has_rx()) {
        unit.rx_bonding_mode = s.rx_bonding_mode;
        unit.rx_clock_select = s.rx_clock_select;
        unit.rate_match_clock_select = s.rx_rate_match_clock_select;
        unit.rx_core_clock_select = s.rx_core_clock_select;
        unit.cdr_clock_select = s.rx_cdr_clock_select;
        unit.rx_side_flag = "false";
        unit.rx_double_data_mode = s.rx_use_double_data_mode;
    }
    const bool hip = p3gxb_is(s.hip_enable, "true");
    // The hard IP forces register mode on both phase FIFOs, whatever the derived settings hold.
    unit.rx_phfifo_reg_mode = hip ? std::string("true") : s.rx_phfiforegmode;
    unit.tx_phfifo_reg_mode = hip ? std::string("true") : s.tx_phfiforegmode;
    unit.bonded_double_data = s.bonded_double_data;
    unit.width_setting = 8;
    unit.dprio_mode = s.effective_dprio_mode;
}

// m_fixedclk_budget is not reset between quads and drops by one for each slot fed, so the quads
// must be handled in ascending order. With 6 left and 4 slots per quad, the first quad takes 4 and
// the next takes 2.
void P3GXB_NETLIST::cmu_resets_and_clocks(TZL_MOSSIK_HSSI_CMU &unit, int q)
{
    const int top = cpq - 1;
    if (s.has_tx())
        unit.tx_digitalreset.range(top, 0) = slots_of(tx_digitalreset_in, q);
    if (s.has_rx()) {
        unit.rx_digitalreset.range(top, 0) = slots_of(rx_digitalreset_in, q);
        unit.rx_analogreset.range(top, 0) = slots_of(rx_analogreset_in, q);
        unit.rx_powerdown.range(top, 0) = slots_of(rx_powerdown_in, q);
    }
    unit.quad_powerdown = g.gxb_powerdown[q];
    unit.dprio_clk = g.reconfig_clk;
    // Only the slots of real channels get the fixed clock, the first ones
    // in slot order.
    if (g.fixedclk.is_used() || (p3gxb_is(s.reconfig_calibration, "true") && s.has_rx()))
        for (int k = 0; k < cpq && m_fixedclk_budget > 0; ++k, --m_fixedclk_budget)
            unit.fixedclk[k] = fixedclk_to_cmu[q * cpq + k];
    // Slot q * cpq is the quad's first channel; p3gxb_check_counts refuses a bonded design whose
    // last quad would have none.
    if (s.bond_x4 || s.bond_x2)
        unit.local_refclk = tx_localrefclk[q * cpq];
}

void P3GXB_NETLIST::cmu_reconfiguration(TZL_MOSSIK_HSSI_CMU &unit, int q)
{
    // With the reconfiguration port unused nothing drives its split wires:
    // the unit reads the port's idle values, disabled.
    if (!s.dprio_enabled || !g.reconfig_togxb.is_used()) {
        // Data and load are held at 0 together with disable at 1, so the three inputs have defined
        // values without the port.
        unit.dprio_in = 0;
        unit.dprio_load = 0;
        unit.dprio_disable = 1;
    } else {
        unit.dprio_in = reconfig_togxb_in;
        unit.dprio_load = reconfig_togxb_load;
        unit.dprio_disable = reconfig_togxb_disable;
    }
    // Stops only when reconfiguration is off. With it on but the port unused, the unit has idle
    // inputs yet its buses to and from the channels are still wired below.
    if (!s.dprio_enabled)
        return;
    if (s.has_rx()) {
        // The third argument of slots_of is the number of bits per channel. Four channels of 400
        // bits fill 1599 down to 0, and the output buses below use the same sizes.
        unit.rx_pcs_dprio_in.range(400 * cpq - 1, 0) = slots_of(cent_unit_rxpcsdprioin, q, 400);
        unit.rx_pma_dprio_in.range(300 * cpq - 1, 0) = slots_of(cent_unit_rxpmadprioin, q, 300);
    }
    if (s.has_tx()) {
        unit.tx_pcs_dprio_in.range(150 * cpq - 1, 0) = slots_of(cent_unit_tx_dprioin, q, 150);
        unit.tx_pma_dprio_in.range(300 * cpq - 1, 0) = slots_of(cent_unit_txpmadprioin, q, 300);
    }
    cent_unit_dpriodisableout[q] = unit.dprio_disable_out;
    if (s.has_rx()) {
        slots_of(cent_unit_rxpcsdprioout, q, 400) = unit.rx_pcs_dprio_out.range(400 * cpq - 1, 0);
        slots_of(cent_unit_rxpmadprioout, q, 300) = unit.rx_pma_dprio_out.range(300 * cpq - 1, 0);
    }
    if (s.has_tx()) {
        slots_of(cent_unit_txdprioout, q, 150) = unit.tx_pcs_dprio_out.range(150 * cpq - 1, 0);
        slots_of(cent_unit_txpmadprioout, q, 300) = unit.tx_pma_dprio_out.range(300 * cpq - 1, 0);
    }
}

void P3GXB_NETLIST::cmu_central_deskew(TZL_MOSSIK_HSSI_CMU &unit, int q)
{
    // Without central deskew these inputs have no source, so each is tied to 0. The early return
    // also leaves the deskew outputs unread.
    if (!s.use_central_xgm) {
        for (NBL_PORT *input : {&unit.rx_xgm_data_in, &unit.rx_ctrl_in, &unit.rx_running_disp, &unit.rx_data_valid,
                                &unit.rx_adetect_deskew, &unit.rx_syncstatus_deskew, &unit.rx_rdalign,
                                &unit.rx_master_clk, &unit.tx_xgm_data_in, &unit.tx_ctrl_enable,
                                &unit.rdenable_sync})
            *input = 0;
        return;
    }
    // Fixed steps of 4 channels, with 8 data bits and 1 control bit each: quad 1 takes data bits
    // 63 to 32 and control bits 7 to 4. This relies on p3gxb_check_counts having refused other
    // quad sizes.
    const int b = 32 * q, c = 4 * q;
    unit.rx_xgm_data_in = rx_xgmdataout.range(b + 31, b);
    unit.rx_ctrl_in = cent_unit_rx_ctrl.range(c + 3, c);
    unit.rx_running_disp = rx_xgmrunningdisp.range(c + 3, c);
    unit.rx_data_valid = rx_xgmdatavalid.range(c + 3, c);
    unit.rx_adetect_deskew = rx_adetectdeskew.range(c + 3, c);
    unit.rx_syncstatus_deskew = rx_syncstatusdeskew.range(c + 3, c);
    unit.rx_rdalign = rx_rdalign.range(c + 3, c);
    unit.rx_master_clk = rx_masterclk[q];
    unit.tx_xgm_data_in = tx_xgmdataout.range(b + 31, b);
    unit.tx_ctrl_enable = tx_xgmctrlenable.range(c + 3, c);
    unit.rdenable_sync = cent_unit_rdenablesync[q];
    cent_unit_rx_xgmdataout.range(b + 31, b) = unit.rx_xgm_data_out;
    rx_xgmctrlin.range(c + 3, c) = unit.rx_ctrl_out;
    cent_unit_txctrlout.range(c + 3, c) = unit.tx_ctrl_out;
    // Written with cpq, but here cpq is 4, so it covers the same 32 bits as the ranges above.
    slots_of(cent_unit_tx_xgmdataout, q, 8) = unit.tx_xgm_data_out.range(8 * cpq - 1, 0);
    // Only bit 0 of these two outputs is used, giving one value per quad.
    enabledeskew[q] = unit.enable_deskew[0];
    rx_fiforesetrd[q] = unit.fifo_reset_rd[0];
}

void P3GXB_NETLIST::cmu_outputs(TZL_MOSSIK_HSSI_CMU &unit, int q)
{
    const int top = cpq - 1;
    // The unit's outputs go to wires of their own, separate from the _in wires that feed it in
    // cmu_resets_and_clocks.
    if (s.has_tx()) {
        slots_of(tx_digitalreset_out, q) = unit.tx_digitalreset_out.range(top, 0);
        slots_of(tx_analogreset_out, q) = unit.tx_analogreset_out.range(top, 0);
        slots_of(cent_unit_txobpowerdn, q) = unit.tx_ob_powerdown.range(top, 0);
        slots_of(cent_unit_txdetectrxpowerdn, q) = unit.tx_detectrx_powerdown.range(top, 0);
        slots_of(cent_unit_txdividerpowerdown, q) = unit.tx_divider_powerdown.range(top, 0);
    }
    if (s.has_rx()) {
        slots_of(rx_analogreset_out, q) = unit.rx_analogreset_out.range(top, 0);
        slots_of(cent_unit_rxibpowerdn, q) = unit.rx_ib_powerdown.range(top, 0);
        slots_of(rx_digitalreset_out, q) = unit.rx_digitalreset_out.range(top, 0);
        slots_of(cent_unit_rxcrupowerdn, q) = unit.rx_cru_powerdown.range(top, 0);
    }
    if ((s.tx_bond_x4 || s.tx_bond_x2) && s.has_tx()) {
        int_txphfifox4wrenableout[q] = unit.tx_phfifo_xn_wrenable;
        int_txphfifox4rdenableout[q] = unit.tx_phfifo_xn_rdenable;
        int_txphfifox4byteselout[q] = unit.tx_phfifo_xn_bytesel;
        int_txphfifox4rdclkout[q] = unit.tx_phfifo_xn_rdclk;
    }
    if ((s.rx_bond_x4 || s.rx_bond_x2) && s.has_rx()) {
        int_rxphfifox4wrenableout[q] = unit.rx_phfifo_xn_wrenable;
        int_rxphfifox4rdenableout[q] = unit.rx_phfifo_xn_rdenable;
        int_rxphfifox4byteselout[q] = unit.rx_phfifo_xn_bytesel;
        int_rxphfifox4wrclkout[q] = unit.rx_phfifo_xn_wrclk;
    }
    if (g.reconfig_fromgxb.is_used() &&
        (p3gxb_is(s.reconfig_calibration, "true") || s.effective_dprio_mode != 0)) {
        // Each quad owns 5 bits of the port, with the serial output in the lowest: quad 1 has bit
        // 5 for it and bits 9 to 6 for the rest.
        g.reconfig_fromgxb[5 * q] = unit.dprio_out;
        // The upper four bits carry the receive test bus only with calibration on and a mode other
        // than transmit. Otherwise they are tied to 0 so that they still have a driver.
        if (s.mode_is("tx") || !p3gxb_is(s.reconfig_calibration, "true"))
            g.reconfig_fromgxb.range(5 * q + 4, 5 * q + 1) = 0;
        else
            g.reconfig_fromgxb.range(5 * q + 4, 5 * q + 1) = rx_pma_analogtestbus.range(5 * q + 4, 5 * q + 1);
    }
    if (s.bond_x4 || s.bond_x2) {
        refclk_pma[q] = unit.pma_clk_out;
        coreclkout_wire[q] = unit.core_clk_out;
        if (g.coreclkout.is_used())
            g.coreclkout[q] = coreclkout_wire[q];
        // Individual transmit channels drive their own hard-IP clocks, even
        // when the receive channels are bonded; the rest of the quad's
        // positions are 0.
        if (p3gxb_cmu_drives_hip_clock(s)) {
            // The quad's first position alone carries the clock, and the others are tied to 0
            // below.
            g.hip_tx_clkout[q * cpq] = unit.pma_clk_out;
            // With one channel per quad there are no further positions, and the range would run
            // backwards, for quad 0 from 0 down to 1.
            if (cpq > 1)
                g.hip_tx_clkout.range(q * cpq + cpq - 1, q * cpq + 1) = 0;
        }
    }
}
