// Transceiver block: the channel and quad counts against one another and
// against the widths of the ports that carry one bit per channel, per quad
// or per PLL. A count that the netlist cannot hold is refused here, with
// the values and the rule, before any wire or atom exists.
#include <algorithm>
#include <string>

#include "nbl_post_error.h"
#include "tzl_mrv_p3gxb.h"
#include "tzl_mrv_p3gxb_netlist.h"
#include "tzl_util.h"

namespace {

// Refuses parameter combinations that the netlist cannot hold. p3gxb_check_counts settles channels
// against quads and returns early on a clash, because its port width rules are computed from those
// counts; p3gxb_check_atom_widths then holds per-channel widths to the ranges of the atoms. The
// helpers test a single parameter or a pair, post an error and return false on failure. Callers
// put the helper call to the left of && with the running result, so a test still runs, and still
// reports, after an earlier one has failed. p3gxb_cmu_drives_hip_clock also steers the wiring in
// cmu_outputs, which keeps check and netlist in step.
std::string count(const char *what, int value) { return std::string(what) + " " + tzl_int_to_string(value); }

// The number of PLL indices into the pll_ ports: the shared PLL or the
// transmit PLL of quad q takes index q; the receive PLLs are numbered from
// the base the PLL stage gives them.
int pll_indices(const P3GXB_SETTINGS &s)
{
    const int nq = s.number_of_quads;
    // Without the split each quad has one shared PLL, so the indices are simply 0 to nq - 1.
    if (!p3gxb_pll_split(s))
        return nq;
    // By default the receive PLLs are numbered after the nq transmit indices. Without a transmit
    // side they start at 0, and in the iqtxrxclk mode without transmit bonding they start after as
    // many indices as there are channels.
    int rx_base = nq;
    if (s.mode_is("rx"))
        rx_base = 0;
    else if (p3gxb_is(s.pll_pfd_fb_mode, "iqtxrxclk") && p3gxb_is(s.tx_bonding_mode, "none"))
        rx_base = s.number_of_channels;
    // This is one past the highest index, not a tally of PLLs. With 2 quads on both sides the
    // default base gives max(2, 2 + 2) = 4; with a base of 8 channels it gives max(2, 8 + 2) = 10.
    return std::max(s.has_tx() ? nq : 0, s.has_rx() ? rx_base + nq : 0);
}

// Posts the refusal of a port width below what the rule needs.
bool wide_enough(TZL_MRV_P3GXB &g, NBL_PARAMETER_INTEGER &width, int needed, const std::string &rule)
{
    const int value = width.get_value(true);
    // Surplus bits are accepted here; use exactly where they are not.
    if (value >= needed)
        return true;
    nbl_post_error(g,
                   "Parameter %1!s! value %2!d! is less than %3!d!: %4!s!"
                   "/ETZL_MRV_P3GXB_PORT_WIDTH_BELOW_COUNT",
                   width.get_name().c_str(), value, needed, rule.c_str());
    return false;
}

// Posts the refusal of an output port wider than the bits the netlist
// drives, or narrower; the framework would find the rest undriven.
bool exactly(TZL_MRV_P3GXB &g, NBL_PARAMETER_INTEGER &width, int needed, const std::string &rule)
{
    const int value = width.get_value(true);
    // A narrow port goes to wide_enough for its message. The test there must fail for the same
    // value, so the result is false.
    if (value < needed)
        return wide_enough(g, width, needed, rule);
    if (value == needed)
        return true;
    nbl_post_error(g,
                   "Parameter %1!s! value %2!d! is not %3!d!: %4!s!, and nothing drives a bit beyond them"
                   "/ETZL_MRV_P3GXB_OUTPUT_WIDTH_NOT_COUNT",
                   width.get_name().c_str(), value, needed, rule.c_str());
    return false;
}

// Posts the refusal of a setting outside from..to, the atom's limit.
bool within(TZL_MRV_P3GXB &g, NBL_PARAMETER_INTEGER &setting, int from, int to, const std::string &rule)
{
    const int value = setting.get_value(true);
    if (value >= from && value <= to)
        return true;
    // The message names the bound that was crossed: for a range of 1 to 40, the value 0 reads
    // "less than 1" and 41 reads "greater than 40".
    nbl_post_error(g,
                   "Parameter %1!s! value %2!d! is %3!s! %4!d!: %5!s!/ETZL_MRV_P3GXB_WIDTH_BEYOND_ATOM",
                   setting.get_name().c_str(), value, value < from ? "less than" : "greater than",
                   value < from ? from : to, rule.c_str());
    return false;
}

// Bit reversal turns each of the factor's bytes of a channel in place: the
// channel width must split into whole bytes of at least one bit.
bool whole_bytes(TZL_MRV_P3GXB &g, NBL_PARAMETER_INTEGER &width, NBL_PARAMETER_INTEGER &factor, const char *flip)
{
    // The factor must not be 0, as it divides below. Callers make sure of this by coming here only
    // after within has accepted both values.
    const int w = width.get_value(true), f = factor.get_value(true);
    if (f > w) {
        nbl_post_error(g,
                       "Parameter %1!s! value %2!d! is greater than %3!s! value %4!d!: with %5!s! true each byte "
                       "of a channel is reversed in place and needs at least one bit"
                       "/ETZL_MRV_P3GXB_FLIP_BYTE_WIDTH_ZERO",
                       factor.get_name().c_str(), f, width.get_name().c_str(), w, flip);
        return false;
    }
    // A width of 20 with factor 2 gives two bytes of 10 bits and passes; 10 with factor 4 leaves a
    // remainder of 2 and is refused.
    if (w % f != 0) {
        nbl_post_error(g,
                       "Parameter %1!s! value %2!d! is not a multiple of %3!s! value %4!d!: with %5!s! true each "
                       "byte of a channel is reversed in place/ETZL_MRV_P3GXB_FLIP_PARTIAL_BYTE",
                       width.get_name().c_str(), w, factor.get_name().c_str(), f, flip);
        return false;
    }
    return true;
}

} // namespace

// Tests only the sides that the settings contain, so an odd receive width does not stop a design
// that only transmits.
bool p3gxb_check_atom_widths(TZL_MRV_P3GXB &g, const P3GXB_SETTINGS &s)
{
    bool good = true;
    if (s.has_tx()) {
        // The call stands left of && on purpose: with good first, an earlier failure would
        // suppress this test and its message.
        good = within(g, g.tx_channel_width, 1, 40, "the transmit PCS takes 1 to 40 data bits a channel") && good;
        good = within(g, g.tx_dwidth_factor, 1, 4, "the transmit PCS takes 1 to 4 control bits a channel") && good;
        // The full-width port is held to its range only when bit 2 is set; otherwise its parameter
        // is not looked at.
        if (s.dprio_mode_bit2)
            good = within(g, g.tx_datainfull_width, 1, 44,
                          "with bit 2 of reconfig_dprio_mode set the transmit PCS takes 1 to 44 bits a channel of "
                          "tx_datainfull") &&
                   good;
        if (p3gxb_is(s.hip_enable, "true") && s.tx_channel_width != 8) {
            nbl_post_error(g,
                           "Parameter tx_channel_width value %1!d! is not 8: with hip_enable true the hard IP "
                           "takes 8 data bits a channel/ETZL_MRV_P3GXB_HARD_IP_CHANNEL_WIDTH",
                           s.tx_channel_width);
            good = false;
        }
        // Needs good to be still true, because whole_bytes divides by the factor and a factor
        // outside 1 to 4 may be 0.
        if (good && p3gxb_is(g.tx_flip_tx_in.get_value(true), "true"))
            good = whole_bytes(g, g.tx_channel_width, g.tx_dwidth_factor, "tx_flip_tx_in");
    }
    if (s.has_rx() && p3gxb_is(s.hip_enable, "true") && !p3gxb_is(s.protocol, "pcie")) {
        // The receive PCS hands its data to the hard IP, which passes it on
        // for PCI Express alone: rx_dataout would have no driver.
        nbl_post_error(g,
                       "Parameter protocol value %1!s! is not pcie: with hip_enable true the hard IP takes the "
                       "received data, and it gives it back for PCI Express alone"
                       "/ETZL_MRV_P3GXB_HARD_IP_WITHOUT_PCIE",
                       s.protocol.c_str());
        good = false;
    }
    // This test and the one before it exclude each other through the protocol, so at most one of
    // them posts.
    if (s.has_rx() && p3gxb_is(s.hip_enable, "true") && p3gxb_is(s.protocol, "pcie") && s.rx_channel_width != 8) {
        // The hard IP hands back 8 data bits a channel and its control bit.
        nbl_post_error(g,
                       "Parameter rx_channel_width value %1!d! is not 8: with hip_enable true the hard IP gives "
                       "8 data bits a channel/ETZL_MRV_P3GXB_HARD_IP_RECEIVE_WIDTH",
                       s.rx_channel_width);
        good = false;
    }
    if (s.has_rx()) {
        // Kept apart from good so that a transmit error does not hide the byte test of the receive
        // side, while a receive range error still does.
        bool rx_good = within(g, g.rx_channel_width, 1, 40, "the receive PCS gives 1 to 40 data bits a channel");
        rx_good = within(g, g.rx_dwidth_factor, 1, 4, "the receive PCS gives 1 to 4 status bits a channel") &&
                  rx_good;
        rx_good = within(g, g.rx_word_aligner_num_byte, 1, 4,
                         "the receive PCS's word aligner reports 1 to 4 bytes a channel") &&
                  rx_good;
        if (s.dprio_mode_bit2)
            rx_good = within(g, g.rx_dataoutfull_width, 1, 64,
                             "with bit 2 of reconfig_dprio_mode set the receive PCS gives 1 to 64 bits a channel of "
                             "rx_dataoutfull") &&
                      rx_good;
        // Unlike on the transmit side, the byte test is skipped when bit 2 of the reconfiguration
        // mode is set.
        if (rx_good && p3gxb_is(g.rx_flip_rx_out.get_value(true), "true") && !s.dprio_mode_bit2)
            rx_good = whole_bytes(g, g.rx_channel_width, g.rx_dwidth_factor, "rx_flip_rx_out");
        good = rx_good && good;
    }
    return good;
}

bool p3gxb_pll_split(const P3GXB_SETTINGS &s)
{
    // These two settings split the PLLs by themselves, whatever the direction or reconfiguration.
    if (p3gxb_is(s.pll_pfd_fb_mode, "iqtxrxclk") || p3gxb_is(s.protocol, "cpri"))
        return true;
    // The two SDI protocols split only when PLL reconfiguration and duplex mode come together;
    // sdi_hd in duplex without reconfiguration keeps the shared PLL.
    return (p3gxb_is(s.protocol, "sdi_hd") || p3gxb_is(s.protocol, "sdi_3g")) && s.pll_reconfig_enabled &&
           s.mode_is("duplex");
}

bool p3gxb_cmu_drives_hip_clock(const P3GXB_SETTINGS &s)
{
    // Bonding on either side is enough here, if the hard IP is enabled.
    if (!p3gxb_is(s.hip_enable, "true") || !(s.bond_x4 || s.bond_x2))
        return false;
    // Individual transmit channels rule the unit out even if the receive side is bonded. A design
    // without a transmit side is not ruled out, whatever its transmit bonding text says.
    return !(s.has_tx() && p3gxb_is(s.tx_channel_bonding, "indv"));
}

bool p3gxb_check_counts(TZL_MRV_P3GXB &g, const P3GXB_SETTINGS &s)
{
    const int nch = s.number_of_channels, nq = s.number_of_quads, cpq = s.channels_per_quad;
    // Returns at once, since the formulas below assume positive counts: for 0 channels and 4 per
    // quad, (0 - 1) / 4 + 1 would still claim one filled quad.
    if (nch < 1 || nq < 1) {
        nbl_post_error(g,
                       "Parameters number_of_channels value %1!d! and number_of_quads value %2!d! must both be "
                       "at least 1/ETZL_MRV_P3GXB_NO_CHANNELS_OR_QUADS",
                       nch, nq);
        return false;
    }
    // From here on the count rules are all tried, so that one run reports every clash among them.
    bool good = true;
    // Quad q's clock management unit drives the quad reset of channel q.
    if (nq > nch) {
        nbl_post_error(g,
                       "Parameter number_of_quads value %1!d! is greater than number_of_channels value %2!d!: "
                       "every quad holds at least one channel/ETZL_MRV_P3GXB_QUADS_EXCEED_CHANNELS",
                       nq, nch);
        good = false;
    }
    // 1LL makes the product 64 bits wide, so large counts cannot wrap and pass. Two quads of 4
    // hold 8 channels; a ninth is refused.
    if (1LL * nq * cpq < nch) {
        nbl_post_error(g,
                       "Parameter number_of_channels value %1!d! is greater than %2!d!: number_of_quads value "
                       "%3!d! holds %4!d! channels per quad with these settings"
                       "/ETZL_MRV_P3GXB_CHANNELS_EXCEED_QUADS",
                       nch, nq * cpq, nq, cpq);
        good = false;
    }
    // cmu_central_deskew steps through its buses by 4 channels per quad whatever the settings
    // give, so any other quad size would misplace the bits.
    if (s.use_central_xgm && cpq != 4) {
        nbl_post_error(g,
                       "Central deskew (protocol xaui, or reconfiguration of the receive PCS with x4 bonding) "
                       "needs quads of 4 channels, but these settings give %1!d! channels per quad"
                       "/ETZL_MRV_P3GXB_CENTRAL_DESKEW_NEEDS_FOUR_CHANNELS",
                       cpq);
        good = false;
    }
    // With bonded channels each quad's clock management unit takes the local
    // reference clock of the quad's first channel, and central deskew the
    // quad's channels: the last quad holds one.
    if ((s.bond_x4 || s.bond_x2 || s.use_central_xgm) && 1LL * (nq - 1) * cpq >= nch) {
        // Example with quads of 4: 5 channels in 3 quads give 2 * 4 = 8, not below 5, so the third
        // quad is empty. The message then names (5 - 1) / 4 + 1 = 2 quads.
        nbl_post_error(g,
                       "Parameter number_of_quads value %1!d! is greater than %2!d!: with bonded channels or "
                       "central deskew every quad takes the signals of its own channels, and number_of_channels "
                       "value %3!d! fills %2!d! quads of %4!d! channels/ETZL_MRV_P3GXB_QUAD_WITHOUT_CHANNEL",
                       nq, (nch - 1) / cpq + 1, nch, cpq);
        good = false;
    }
    // Where the clock management units drive the hard IP's clock outputs
    // they drive every position of each quad.
    const long long hip_bits = 1LL * nq * cpq;
    // As more channels than positions were refused above, this leaves only exactly full quads: 2
    // quads of 4 need 8 channels, and 6 are refused. cmu_outputs writes hip_tx_clkout up to the
    // last position of the quad, which would run past a shorter port.
    if (p3gxb_cmu_drives_hip_clock(s) && hip_bits > nch) {
        nbl_post_error(g,
                       "Parameter number_of_channels value %1!d! is less than %2!d!: with hip_enable true and "
                       "bonded channels port hip_tx_clkout takes the channel positions of every quad of "
                       "number_of_quads value %3!d!/ETZL_MRV_P3GXB_HARD_IP_QUADS_NOT_FULL",
                       nch, static_cast<int>(hip_bits), nq);
        good = false;
    }
    // Stops here because the widths required below are derived from counts that must already
    // agree.
    if (!good)
        return false;

    const std::string channels = count("number_of_channels", nch), quads = count("number_of_quads", nq);
    // Quads filled, rounded up: 5 channels at 4 per quad give 2, and so do 8.
    const int channel_quads = (nch - 1) / cpq + 1;
    // A lower bound is enough for this input, since the unit of quad q reads bit q alone.
    good = wide_enough(g, g.gxb_powerdown_width, nq, "port gxb_powerdown takes one bit per quad (" + quads + ")") &&
           good;
    const int plls = pll_indices(s);
    const std::string numbered = "one bit per PLL, and these settings number the PLLs 0 to " +
                                 tzl_int_to_string(plls - 1);
    // One parameter sets the width of all four ports. Once the output pll_locked is in use, a
    // surplus bit would have no driver, so the width must match; with inputs alone it may be
    // larger.
    if (g.pll_locked.is_used())
        good = exactly(g, g.pll_control_width, plls,
                       "ports pll_inclk, pll_areset, pll_powerdown and pll_locked take " + numbered) &&
               good;
    else
        good = wide_enough(g, g.pll_control_width, plls,
                           "ports pll_inclk, pll_areset and pll_powerdown take " + numbered) &&
               good;
    // The same distinction holds for the scan ports: either output in use demands the exact width.
    if (s.pll_reconfig_enabled) {
        const std::string rule = "with the PLLs reconfigured the scan ports take " + numbered;
        if (g.pll_reconfig_done.is_used() || g.pll_scandataout.is_used())
            good = exactly(g, g.reconfig_pll_control_width, plls, rule) && good;
        else
            good = wide_enough(g, g.reconfig_pll_control_width, plls, rule) && good;
    }
    if (p3gxb_is(s.pll_en_switchover, "true")) {
        const bool split = p3gxb_pll_split(s);
        // A shared PLL takes its second clock through the receive-numbered ports, so
        // number_of_rx_pll is tested even for a design that only transmits. A split duplex design
        // has both numbers tested.
        if (!split || s.has_rx())
            good = wide_enough(g, g.number_of_rx_pll, nq,
                               "with pll_en_switchover true, ports pll_inclk1 and pll_clkswitch take one bit per "
                               "quad (" + quads + ")") &&
                   good;
        if (split && s.has_tx())
            good = wide_enough(g, g.number_of_tx_pll, nq,
                               "with pll_en_switchover true, ports tx_pll_inclk1 and tx_pll_clkswitch take one bit "
                               "per transmit PLL, one a quad (" + quads + ")") &&
                   good;
    }
    if (s.has_tx() && g.tx_digitalreset.is_used()) {
        // Individual channels have a reset each, bonded ones share one per filled quad: 8 channels
        // at 4 per quad need 8 bits or 2.
        const bool indv = p3gxb_is(s.tx_channel_bonding, "indv");
        good = wide_enough(g, g.tx_digitalreset_port_width, indv ? nch : channel_quads,
                           indv ? "port tx_digitalreset takes one bit per channel (" + channels + ")"
                                : "port tx_digitalreset takes one bit per quad of bonded channels (" + channels +
                                      " fill " + tzl_int_to_string(channel_quads) + " quads)") &&
               good;
    }
    // Both resets share one width parameter, so either port in use is reason enough to test it.
    if (s.has_rx() && (g.rx_digitalreset.is_used() || g.rx_analogreset.is_used())) {
        const bool indv = p3gxb_is(s.rx_channel_bonding, "indv");
        good = wide_enough(g, g.rx_digitalreset_port_width, indv ? nch : channel_quads,
                           indv ? "ports rx_digitalreset and rx_analogreset take one bit per channel (" + channels +
                                      ")"
                                : "ports rx_digitalreset and rx_analogreset take one bit per quad of bonded "
                                  "channels (" + channels + " fill " + tzl_int_to_string(channel_quads) +
                                      " quads)") &&
               good;
    }
    // An output with one driver per channel, so neither a missing nor a surplus bit is accepted.
    if (s.has_tx() && g.tx_clkout.is_used())
        good = exactly(g, g.tx_clkout_width, nch, "port tx_clkout takes one bit per channel (" + channels + ")") &&
               good;
    return good;
}
