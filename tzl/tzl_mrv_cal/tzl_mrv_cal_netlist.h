// The full calibration controller's netlist while it is built: the control
// side (state machine, channel loop, counters, reconfiguration-port access)
// and the search side (test-bus sampling and the offset searches) share the
// wires and registers held here. Not part of the plug-in's interface.
#ifndef TZL_MRV_CAL_NETLIST_H
#define TZL_MRV_CAL_NETLIST_H

#include <string>
#include <vector>

#include "nbl_dffe.h"
#include "nbl_port.h"
#include "tzl_mrv_cal.h"

class TZL_LPM_ADD_SUB;

namespace mrv_cal {

// State codes of the controller (code 3 is no state).
enum STATE {
    IDLE = 0,
    TESTBUS_SET = 1,
    DPRIO_WAIT = 2,
    OFF_PD_RD = 4,
    OFF_PD_WR = 5,
    RX_RD = 6,
    RX_WR = 7,
    PD_WR = 8,
    SAMPLE_TB = 9,
    TYPE = 10,
    TEST_INPUT = 11,
    CH_ADV = 12,
    CH_WAIT = 13,
    DPRIO_RD = 14,
    DPRIO_WR = 15,
};

// The four phases' copies, in the order 0, 90, 180, 270.
struct PHASE {
    int degrees;
    int testbus_bit;  // its bit of cal_pd_xor
    int flag_bit;     // its bit of cal_done and cal_inc
    bool starts_high; // start and reset value 8, else 0
    bool spans;       // stepped during the span corner
    NBL_DFFE *pd = nullptr, *pd_l = nullptr;
    NBL_WIRE *next = nullptr, *avg = nullptr, *full = nullptr, *is_l = nullptr, *err = nullptr, *code = nullptr,
             *code_m = nullptr;
};

struct NETLIST {
    explicit NETLIST(TZL_MRV_CAL &generator, int channels, int watch_length);

    TZL_MRV_CAL &g;
    int n;   // channels
    int cw;  // channel number width
    int w;   // sampling window length

    // Helpers: a wire, a register (clock connected, powered up low or high),
    // OR and AND chains built left to right, and the decode of a state.
    NBL_WIRE *wire(const std::string &name, int width);
    NBL_DFFE *reg(const std::string &name, int width, bool power_up_high = false);
    static NBL_PORT &any(const std::vector<NBL_PORT *> &terms);
    static NBL_PORT &all(const std::vector<NBL_PORT *> &terms);
    NBL_PORT &in(int code) { return *dec[code]; }
    // The AND of the negated decodes of the given states.
    NBL_PORT &none_of(const std::vector<int> &codes);
    // d := NOT reset AND sum.
    void set_d(NBL_DFFE *r, NBL_PORT &sum);
    // d := (reset AND value) OR (NOT reset AND sum).
    void set_d(NBL_DFFE *r, NBL_PORT &sum, NBL_PORT &reset_value);
    TZL_LPM_ADD_SUB *adder(const char *name, int width, const char *constant);

    // Control side (tzl_mrv_cal_control.cpp).
    void build_front();
    void build_state_wires();
    void build_control_registers();
    void connect_control();
    void build_control_arithmetic();

    // Search side (tzl_mrv_cal_search.cpp).
    void build_search_wires();
    void build_search_registers();
    void connect_search();
    void build_search_arithmetic();
    // cal_error: one flag a channel, set when a search of that channel ends
    // in error, cleared by reset and at the start of each pass.
    void build_error_flags();

    // Shared wires.
    NBL_WIRE *full_activator = nullptr, *busy_full = nullptr;
    NBL_WIRE *bit0 = nullptr, *bit1 = nullptr, *hex0 = nullptr, *hex7 = nullptr, *hex8 = nullptr, *hexF = nullptr;
    NBL_WIRE *ch_testbus = nullptr, *ch_testbus_inv = nullptr, *channel_num = nullptr, *wide_channel_num = nullptr;
    NBL_WIRE *no_channel = nullptr, *cal_dprio_rden_sig = nullptr, *cal_dprio_wren_sig = nullptr;
    NBL_WIRE *cal_state = nullptr;
    NBL_WIRE *dec[16] = {};
    NBL_WIRE *num[16] = {};
    NBL_WIRE *cal_channel_next = nullptr, *cal_channel_done = nullptr;
    NBL_WIRE *cal_counter_next = nullptr, *cal_counter_stb_done = nullptr, *cal_counter_dw_done = nullptr;

    // Control registers.
    NBL_DFFE *p0addr = nullptr, *channel = nullptr, *cal_ip_done = nullptr, *cal_counter = nullptr;
    NBL_DFFE *cal_did_dprio = nullptr, *cal_dprio_save = nullptr, *cal_dprio_reuse = nullptr;
    NBL_DFFE *cal_first_rx = nullptr, *cal_en = nullptr, *cal_rx_addr = nullptr, *cal_pd_addr = nullptr;
    NBL_DFFE *cal_busy = nullptr, *cal_retain_addr = nullptr, *cal_dprio_data = nullptr;
    NBL_DFFE *cal_dprio_addr = nullptr, *cal_dprio_rden = nullptr, *cal_dprio_wren = nullptr;
    NBL_DFFE *ret_state = nullptr, *state = nullptr;

    // Search wires.
    NBL_WIRE *cal_do_pd_sig = nullptr, *cal_do_rx_sig = nullptr, *cal_inc_sig = nullptr, *cal_pd_xor = nullptr;
    NBL_WIRE *cal_pd_xor_nand = nullptr, *cal_pd = nullptr, *cal_rx = nullptr, *cal_rx_sig = nullptr;
    NBL_WIRE *rx_done_sig = nullptr, *rx_inc_sig = nullptr, *int_rx_m = nullptr, *cal_pd0_7 = nullptr;
    NBL_WIRE *rx_max = nullptr, *rx_is_l = nullptr, *rx_err = nullptr;
    NBL_WIRE *cal_rx_lr_next = nullptr, *cal_rx_lr_avg = nullptr;
    PHASE phase[4];

    // Search registers.
    NBL_DFFE *cal_span_corner = nullptr, *cal_done = nullptr, *do_rx = nullptr, *do_pd = nullptr;
    NBL_DFFE *rx_inc = nullptr, *rx_done = nullptr, *cal_inc = nullptr, *cal_pd_0 = nullptr, *cal_pd_1 = nullptr;
    NBL_DFFE *cal_rx_lr = nullptr, *cal_rx_lr_l = nullptr;
};

}  // namespace mrv_cal

#endif
