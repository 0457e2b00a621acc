// The netlist of the transceiver block, built in stages after the derived
// settings: the internal wires (all at once), the tie-offs and the fixed
// clock's divider, then per quad the PLLs and the clock management unit,
// then the channels and the calibration blocks. Each stage lives in a file
// of its own; they meet through the wires held here.
#ifndef TZL_MRV_P3GXB_NETLIST_H
#define TZL_MRV_P3GXB_NETLIST_H

#include <string>

#include "nbl_port.h"
#include "nbl_range.h"
#include "tzl_mrv_p3gxb_settings.h"
#include "tzl_mrv_p3gxb_wires.h"

class TZL_MRV_P3GXB;
class TZL_MRVPLL;
class TZL_MOSSIK_HSSI_CMU;
class TZL_MOSSIK_HSSI_TX_PCS;
class TZL_MOSSIK_HSSI_RX_PCS;
class NBL_PARAMETER_EXPR;

// True when each quad gets a transmit and a receive PLL rather than one
// shared PLL.
bool p3gxb_pll_split(const P3GXB_SETTINGS &s);
// True when each quad's clock management unit drives the hard IP's clock
// output at the quad's first position: with the hard IP and bonded channels,
// unless the transmit channels are individual and drive it themselves.
bool p3gxb_cmu_drives_hip_clock(const P3GXB_SETTINGS &s);
// Posts an error for each channel or quad count that the netlist cannot
// hold and for each port narrower than the channels, quads or PLLs it
// serves; true when there is none.
bool p3gxb_check_counts(TZL_MRV_P3GXB &g, const P3GXB_SETTINGS &s);
// Posts an error for each width setting beyond what the channel atoms hold
// (data, control and full-width bits a channel, word aligner bytes, the
// hard IP's data word, the bytes that bit reversal turns); true when there
// is none.
bool p3gxb_check_atom_widths(TZL_MRV_P3GXB &g, const P3GXB_SETTINGS &s);

#define TZL_MRV_P3GXB_WIRE_MEMBER(name, width) NBL_WIRE &name;

class P3GXB_NETLIST {
public:
    // Creates every internal wire (owned by gen) from the settings.
    P3GXB_NETLIST(TZL_MRV_P3GXB &gen, P3GXB_SETTINGS &settings);

    // Everything after the wires, in order.
    void build();

private:
    P3GXB_NETLIST(const P3GXB_NETLIST &) = delete;
    P3GXB_NETLIST &operator=(const P3GXB_NETLIST &) = delete;

    NBL_WIRE &make_wire(const char *name, long long width);

    // tzl_mrv_p3gxb_netlist.cpp
    void tie_spare_quad_resets();
    void split_reconfig_input();
    void fixed_clock_divider();
    void calibration_blocks();
    // Used outputs that these settings give no source (the receive outputs
    // of a transmit-only block and the transmit outputs of a receive-only
    // one, the quads' core clock without bonding, the reconfiguration
    // output without reconfiguration) read 0 rather than float.
    void tie_outputs_without_source();
    bool fixed_clock_gated() const;

    // tzl_mrv_p3gxb_plls.cpp
    void quad_plls(int q);
    void transmit_pll(int q);
    void receive_pll(int q);
    void shared_pll(int q);
    void pll_tail(TZL_MRVPLL &pll, int i);
    bool split_arrangement() const;

    // tzl_mrv_p3gxb_cmu.cpp
    void fixed_clock_feed(int q);
    void clock_management_unit(int q);
    void cmu_parameters(TZL_MOSSIK_HSSI_CMU &unit, int q);
    void cmu_resets_and_clocks(TZL_MOSSIK_HSSI_CMU &unit, int q);
    void cmu_reconfiguration(TZL_MOSSIK_HSSI_CMU &unit, int q);
    void cmu_central_deskew(TZL_MOSSIK_HSSI_CMU &unit, int q);
    void cmu_outputs(TZL_MOSSIK_HSSI_CMU &unit, int q);

    // tzl_mrv_p3gxb_tx.cpp
    void tie_spare_transmit_slots();
    void transmit_channels();
    void transmit_reset_and_data(int ch);
    void transmit_pma(int ch);
    void transmit_reconfiguration_slices(int ch);
    void transmit_pcs(int ch);
    void transmit_pcs_parameters(TZL_MOSSIK_HSSI_TX_PCS &pcs, int ch);
    void transmit_pcs_data_inputs(TZL_MOSSIK_HSSI_TX_PCS &pcs, int ch);
    void transmit_pcs_clocks(int ch);
    void transmit_pcs_controls(TZL_MOSSIK_HSSI_TX_PCS &pcs, int ch);
    void transmit_pcs_outputs(TZL_MOSSIK_HSSI_TX_PCS &pcs, int ch);
    void transmit_bonding_wires(int ch);
    // The channel numbers of an atom, as expressions over the exposed
    // starting_channel_number: within its quad, and in the device.
    NBL_PARAMETER_EXPR &channel_in_quad(int ch);
    NBL_PARAMETER_EXPR &physical_channel(int ch);

    // tzl_mrv_p3gxb_rx.cpp
    void tie_spare_receive_slots();
    void tie_analog_test_bus();
    void receive_channels();
    void receive_resets_and_status(int ch);
    void receive_core_clock(int ch);
    void receive_full_width_and_detect(int ch);
    void receive_reconfiguration_slices(int ch);
    void receive_data_output(int ch);
    void receive_bonding_wires(int ch);
    void receive_pma(int ch);
    bool calibration() const;
    // The bit of rx_analogreset and rx_digitalreset that channel ch takes:
    // its own, or its quad's when bonded.
    int receive_reset_bit(int ch) const;

    // tzl_mrv_p3gxb_rx_pcs.cpp
    void receive_pcs(int ch);
    void receive_pcs_parameters(TZL_MOSSIK_HSSI_RX_PCS &pcs, int ch);
    void receive_pcs_central_deskew(TZL_MOSSIK_HSSI_RX_PCS &pcs, int ch);
    void receive_pcs_inputs(TZL_MOSSIK_HSSI_RX_PCS &pcs, int ch);
    void receive_pcs_pipe_inputs(TZL_MOSSIK_HSSI_RX_PCS &pcs, int ch);
    void receive_pcs_outputs(TZL_MOSSIK_HSSI_RX_PCS &pcs, int ch);
    void receive_pcs_data_outputs(TZL_MOSSIK_HSSI_RX_PCS &pcs, int ch);

    // Bits (q+1)*cpq*n - 1 down to q*cpq*n of w: quad q's slots, n bits a
    // slot. The range's own type: assigned through NBL_PORT, the bits would
    // not reach w.
    NBL_PORT_OUTPUT_RANGE &slots_of(NBL_PORT &w, int q, int n = 1);
    // Bits (ch+1)*n - 1 down to ch*n of w: channel ch's n bits.
    NBL_PORT_OUTPUT_RANGE &slice_of(NBL_PORT &w, int ch, int n);

    TZL_MRV_P3GXB &g;
    P3GXB_SETTINGS &s;
    const int nch;
    const int nq;
    const int cpq;
    const long long slots;

public:
    TZL_MRV_P3GXB_WIRES(TZL_MRV_P3GXB_WIRE_MEMBER)

private:
    // The receive PLLs' index into the pll_ ports, moved by the quads' PLLs.
    int m_rx_pll_base;
    // Fixed-clock inputs still to connect over all quads.
    int m_fixedclk_budget;
};

#undef TZL_MRV_P3GXB_WIRE_MEMBER

#endif
