// Transceiver block netlist: the PLLs of a quad, either one shared PLL or a
// transmit and a receive PLL, with their clocks fanned out to the quad's
// channels.
#include <algorithm>

#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_mrv_p3gxb.h"
#include "tzl_mrv_p3gxb_netlist.h"
#include "tzl_mrvpll.h"
#include "tzl_util.h"

namespace {

// The index becomes part of the instance name, so it must differ between PLLs with the same base:
// base "rx_pll" and index 4 give "iname=rx_pll4".
TZL_MRVPLL *new_pll(TZL_MRV_P3GXB &g, const char *base, int index)
{
    return new TZL_MRVPLL(&g, ("iname=" + std::string(base) + tzl_int_to_string(index)).c_str(), 0);
}

// Clock outputs 1 and 2 divide by d times half the serialization factor;
// output 2 has the short duty cycle of one serial bit pair.
void set_serial_divisions(TZL_MRVPLL &pll, int m, int d, int serialization)
{
    // The product is formed in 64 bits, so a large d does not overflow before the halving. With d
    // = 1 and a factor of 10 outputs 1 and 2 divide by 5, while output 0 divides by 1 and runs
    // five times as fast.
    const int divide = static_cast<int>(1LL * d * serialization / 2);
    pll.clk0_multiply_by = m;
    pll.clk0_divide_by = d;
    pll.clk1_multiply_by = m;
    pll.clk1_divide_by = divide;
    pll.clk2_multiply_by = m;
    pll.clk2_divide_by = divide;
    // Integer division gives whole percents: a factor of 10 gives 20, a factor of 8 gives 25 and a
    // factor of 16 gives 12. The factor must be at least 2, or the divisor is zero.
    pll.clk2_duty_cycle = 100 / (serialization / 2);
}

// A wire of the VHDL output under name; every PLL asks for the same names,
// so a name already taken gives a wire of its own, named by the framework.
NBL_WIRE &pll_vhdl_wire(TZL_MRV_P3GXB &g, const char *name, int width)
{
    if (g.get_port_object(name))
        return *new NBL_WIRE(&g, g.generate_wire_name(name, ""), width, 0);
    return *new NBL_WIRE(&g, name, width, 0);
}

} // namespace

bool P3GXB_NETLIST::split_arrangement() const { return p3gxb_pll_split(s); }

// With split PLLs the transmit PLL comes first, because transmit_pll can move m_rx_pll_base, which
// receive_pll then reads. The base starts at the number of quads, so two duplex quads use indexes
// 0 and 1 to transmit and 2 and 3 to receive. A receive-only block has no transmit PLLs to step
// over and starts at 0.
void P3GXB_NETLIST::quad_plls(int q)
{
    if (!split_arrangement()) {
        shared_pll(q);
        return;
    }
    if (s.mode_is("rx"))
        m_rx_pll_base = 0;
    else
        transmit_pll(q);
    if (!s.mode_is("tx"))
        receive_pll(q);
}

void P3GXB_NETLIST::transmit_pll(int q)
{
    TZL_MRVPLL &pll = *new_pll(g, "tx_pll", q);
    const bool iqtxrxclk = p3gxb_is(s.pll_pfd_fb_mode, "iqtxrxclk");
    pll.inclk0_period = s.pll_inclk_period;
    set_serial_divisions(pll, s.pll_m, s.pll_d, s.tx_serialization_factor);
    pll.compensation_mode = iqtxrxclk ? "normal" : "NO_COMPENSATION";
    pll.bandwidth_type = s.pll_bandwidth_type;
    pll.set_has_vhdl_used_port_parameter_only_component();
    // The VCO ratio of a transmit PLL is written for VHDL output only; the receive and shared PLLs
    // set theirs for either language.
    if (pll.is_vhdl()) {
        pll.vco_multiply_by = s.pll_m;
        pll.vco_divide_by = s.pll_d;
    }
    if (s.pll_fs_resolution)
        pll.simulation_option = p3gxb_is(s.protocol, "cpri") ? "time_resolution=fs" : "time_resolution=100fs";
    if (iqtxrxclk) {
        pll.feedback_mode = s.pll_pfd_fb_mode;
        // In this feedback mode without transmit bonding, the receive PLLs are numbered from the
        // channel count instead of the quad count. One quad of four channels then has its receive
        // PLL at index 4, not 1, and this index also picks its pll_ port bits.
        if (p3gxb_is(s.tx_bonding_mode, "none"))
            m_rx_pll_base = nch;
    }
    if (s.pll_reconfig_enabled)
        pll.reconfig_file = s.top_module_name + "_tx_pll" + tzl_int_to_string(q) + ".mif";
    // The transmit PLLs have tx_pll_ ports of their own for the second clock and the switch, so
    // bit q is enough here and no offset is needed against the receive PLLs.
    if (p3gxb_is(s.pll_en_switchover, "true")) {
        pll.switchover_mode = "manual";
        pll.inclk1_period = g.pll_inclk1_period.get_value(true);
        pll.inclk[1] = g.tx_pll_inclk1[q];
        pll.clkswitch = g.tx_pll_clkswitch[q];
    }
    pll.inclk[0] = g.pll_inclk[q];
    if (iqtxrxclk)
        pll.fbin = tx_clkout_int_wire[q];
    // These wires only give the two outputs a connection in VHDL; the channels' receive clocks
    // come from the receive PLL.
    if (pll.is_vhdl()) {
        pll_vhdl_wire(g, "icdr_clkout", 0) = pll.cdr_clk;
        pll_vhdl_wire(g, "icdr_fref", 0) = pll.fref;
    }
    // The last quad may be partly filled, so the loop stops at the channel count: with 6 channels
    // and 4 a quad, quad 1 serves channels 4 and 5 only.
    for (int ch = q * cpq; ch < std::min((q + 1) * cpq, nch); ++ch) {
        tx_pma_fastrefclk0in[ch] = pll.clk[0];
        tx_pma_refclk0in[ch] = pll.clk[1];
        tx_pma_refclk0inpulse[ch] = pll.clk[2];
    }
    pll_tail(pll, q);
}

void P3GXB_NETLIST::receive_pll(int q)
{
    // r is the PLL's place among all PLLs and serves its instance name, its reconfiguration file,
    // its first reference clock and, through pll_tail, its control and status bits. The second
    // clock and the switch go by quad instead.
    const int r = m_rx_pll_base + q;
    TZL_MRVPLL &pll = *new_pll(g, "rx_pll", r);
    pll.inclk0_period = s.pll_inclk_period;
    pll.compensation_mode = "NO_COMPENSATION";
    pll.vco_multiply_by = s.pll_m;
    pll.vco_divide_by = s.pll_d;
    pll.bandwidth_type = s.pll_bandwidth_type;
    pll.set_has_vhdl_used_port_parameter_only_component();
    // The channels take only cdr_clk and fref from this PLL. In VHDL the clock outputs still get a
    // plain m/d ratio and an even duty cycle, and are wired up below.
    if (pll.is_vhdl()) {
        pll.clk0_multiply_by = s.pll_m;
        pll.clk0_divide_by = s.pll_d;
        pll.clk1_multiply_by = s.pll_m;
        pll.clk1_divide_by = s.pll_d;
        pll.clk2_multiply_by = s.pll_m;
        pll.clk2_divide_by = s.pll_d;
        pll.clk2_duty_cycle = 50;
        if (p3gxb_is(s.pll_pfd_fb_mode, "iqtxrxclk"))
            pll.feedback_mode = "clk0";
    }
    if (s.pll_fs_resolution)
        pll.simulation_option = p3gxb_is(s.protocol, "cpri") ? "time_resolution=fs" : "time_resolution=100fs";
    if (s.pll_reconfig_enabled)
        pll.reconfig_file = s.top_module_name + "_rx_pll" + tzl_int_to_string(r) + ".mif";
    const bool switchover = p3gxb_is(s.pll_en_switchover, "true");
    if (switchover) {
        pll.switchover_mode = "manual";
        pll.inclk1_period = g.pll_inclk1_period.get_value(true);
    }
    pll.inclk[0] = g.pll_inclk[r];
    if (switchover) {
        pll.inclk[1] = g.pll_inclk1[q];
        pll.clkswitch = g.pll_clkswitch[q];
    }
    // The clock outputs end on a six-bit wire, and the feedback input reads a wire held at 0.
    if (pll.is_vhdl()) {
        NBL_WIRE &clocks = pll_vhdl_wire(g, "rx_pll_m_clk", 6);
        NBL_WIRE &feedback = pll_vhdl_wire(g, "rx_pll_cdr_fbin", 0);
        feedback = 0;
        clocks = pll.clk.range(5, 0);
        pll.fbin = feedback;
    }
    for (int ch = q * cpq; ch < std::min((q + 1) * cpq, nch); ++ch) {
        rx_pll_pfdrefclkout_wire[ch] = pll.cdr_clk;
        rx_deserclock_in[ch] = pll.fref;
    }
    pll_tail(pll, r);
}

// One PLL does the work of both others, so it needs the serial divisions for the transmit clocks
// as well as the VCO ratio, and it drives all five clock wires of its channels. Its index is
// simply the quad number, and m_rx_pll_base plays no part.
void P3GXB_NETLIST::shared_pll(int q)
{
    TZL_MRVPLL &pll = *new_pll(g, "pll", q);
    pll.inclk0_period = s.pll_inclk_period;
    set_serial_divisions(pll, s.pll_m, s.pll_d, s.tx_serialization_factor);
    pll.compensation_mode = "NO_COMPENSATION";
    pll.vco_multiply_by = s.pll_m;
    pll.vco_divide_by = s.pll_d;
    pll.bandwidth_type = s.pll_bandwidth_type;
    pll.set_has_vhdl_used_port_parameter_only_component();
    if (s.pll_fs_resolution)
        pll.simulation_option = p3gxb_is(s.protocol, "cpri") ? "time_resolution=fs" : "time_resolution=100fs";
    if (s.pll_reconfig_enabled)
        pll.reconfig_file = s.top_module_name + "_pll" + tzl_int_to_string(q) + ".mif";
    const bool switchover = p3gxb_is(s.pll_en_switchover, "true");
    if (switchover) {
        pll.switchover_mode = "manual";
        pll.inclk1_period = g.pll_inclk1_period.get_value(true);
    }
    // Every shared PLL takes the first reference clocks.
    pll.inclk[0] = g.pll_inclk[0];
    // The second reference clock is common to the shared PLLs, like the first, but each quad keeps
    // its own switch bit.
    if (switchover) {
        pll.inclk[1] = g.pll_inclk1[0];
        pll.clkswitch = g.pll_clkswitch[q];
    }
    for (int ch = q * cpq; ch < std::min((q + 1) * cpq, nch); ++ch) {
        tx_pma_fastrefclk0in[ch] = pll.clk[0];
        tx_pma_refclk0in[ch] = pll.clk[1];
        tx_pma_refclk0inpulse[ch] = pll.clk[2];
        rx_pll_pfdrefclkout_wire[ch] = pll.cdr_clk;
        rx_deserclock_in[ch] = pll.fref;
    }
    pll_tail(pll, q);
}

// Common end of all three kinds of PLL. The index i counts over the pll_ ports: the quad number
// for a transmit or shared PLL, the offset index r for a receive PLL. Passing the quad number for
// a receive PLL would put two drivers on the same pll_locked bit in a duplex block.
void P3GXB_NETLIST::pll_tail(TZL_MRVPLL &pll, int i)
{
    // The reset's ranges are made one a statement, pll_areset first: a
    // compiler evaluates a gate's operands in an order of its own.
    auto reset_of = [this](int bit) -> NBL_PORT & {
        // Either input alone resets the PLL, with or without reconfiguration.
        NBL_PORT &areset = g.pll_areset[bit];
        return areset | g.pll_powerdown[bit];
    };
    if (g.pll_locked.is_used())
        g.pll_locked[i] = pll.locked;
    // The scan inputs are connected only with reconfiguration enabled; otherwise the PLL gets
    // nothing beyond its reset here.
    if (s.pll_reconfig_enabled) {
        pll.scandata = g.pll_scandata[i];
        pll.scanclk = g.pll_scanclk[i];
        pll.scanclkena = g.pll_scanclkena[i];
        pll.configupdate = g.pll_configupdate[i];
        pll.areset = reset_of(i);
        // Only a used output is held to its width by the count checks.
        if (g.pll_reconfig_done.is_used())
            g.pll_reconfig_done[i] = pll.scandone;
        if (g.pll_scandataout.is_used())
            g.pll_scandataout[i] = pll.scandataout;
    } else {
        pll.areset = reset_of(i);
    }
}
