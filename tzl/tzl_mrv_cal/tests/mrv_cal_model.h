// A clock-by-clock reference of the transceiver calibration controller,
// written from its register tables, and the test environment it runs in: a
// reconfiguration port with a busy handshake of varying latency, holding
// registers 0xC01, 0xC02 and 0xC06 of every channel and logging each
// access, and test buses whose bits toggle as functions of the codes
// written. The Verilog environment in models/ behaves the same.
#ifndef MRV_CAL_MODEL_H
#define MRV_CAL_MODEL_H

#include <string>
#include <vector>

namespace mrv_cal_model {

struct CONTROLLER_OUTPUTS {
    bool busy = false, wren = false, rden = false, retain = false;
    unsigned addr = 0, quad = 0, data = 0;
    // cal_error, channel N-1 first.
    std::string errors;
    // busy, wren, rden, retain_addr, dprio_addr, quad_addr, dprio_dataout as
    // a bit text, most significant first.
    std::string bits() const;
};

struct CONTROLLER_INPUTS {
    bool reset = false, start = false, dprio_busy = false;
    unsigned datain = 0, remap = 0;
    std::vector<unsigned> testbuses;  // four bits a channel
};

class CONTROLLER {
public:
    CONTROLLER(int channels, int watch_length);
    CONTROLLER_OUTPUTS outputs() const;
    void clock(const CONTROLLER_INPUTS &in);
    unsigned state() const { return m_state; }
    unsigned channel() const { return m_channel; }

private:
    int n, cw, w;
    bool m_p0addr = false, m_ip_done = false, m_did = false, m_reuse = false, m_first_rx = false, m_en = false;
    bool m_rx_addr = false, m_pd_addr = false, m_busy = false, m_retain = false, m_rden = false, m_wren = false;
    unsigned m_channel = 0, m_counter = 0, m_save = 0, m_data = 0, m_addr = 0, m_ret = 0, m_state = 0;
    bool m_span = false, m_do_rx = false, m_do_pd = false, m_rx_inc = false, m_rx_done = false;
    unsigned m_done = 0, m_inc = 0, m_pd_0 = 15, m_pd_1 = 15, m_rx_lr = 0, m_rx_lr_l = 0;
    unsigned m_pd[4] = {0, 0, 0, 0}, m_pd_l[4] = {0, 0, 0, 0};
    // Channels whose search ended in error in this pass (or the last one).
    std::vector<bool> m_errors;
};

// One channel of the environment: its registers at power-up, its remap
// value (0xFFF: no channel) and the test-bus rules. Bit k of the test bus
// toggles every clock while calibration is enabled (bit 6 of 0xC02) and the
// phase code of bit k (0xC06, phase 0 in bits 15-12) lies in
// [phase_low[k], phase_high[k]]; bits 0 and 2 also toggle while the receive
// level (the 0xC01 field in bits 10-3 read back to a sweep position: 15 -
// field below 16, else 16 + field / 16) lies in [rx_low, rx_high] and the
// phase 90 and 270 codes are both 8. A bit that does not toggle stays at
// its level.
struct CHANNEL {
    unsigned c01 = 0, c02 = 0, c06 = 0, remap = 0;
    unsigned rx_low = 0, rx_high = 0;
    unsigned phase_low[4] = {0, 0, 0, 0}, phase_high[4] = {0, 0, 0, 0};
    unsigned levels = 0;
};

struct ENVIRONMENT_SETUP {
    std::vector<CHANNEL> channels;
    // The port stays busy 1 + (k * lat_mul + lat_add) % lat_mod clocks for
    // its k-th access.
    int lat_mul = 1, lat_add = 0, lat_mod = 1;
};

struct ACCESS {
    char kind;  // 'R' read, 'W' write, 'K' write through retain_addr
    int channel;
    unsigned address, data;
    std::string text() const;
};

class ENVIRONMENT {
public:
    explicit ENVIRONMENT(const ENVIRONMENT_SETUP &setup);
    // What the controller sees in this clock period.
    CONTROLLER_INPUTS inputs(const CONTROLLER_OUTPUTS &out) const;
    void clock(const CONTROLLER_OUTPUTS &out);
    const std::vector<ACCESS> &log() const { return m_log; }
    unsigned reg(int channel, unsigned address) const;
    // The configuration words that the Verilog environment loads, sixteen
    // a channel, as hexadecimal lines.
    std::string memory_image() const;

private:
    ENVIRONMENT_SETUP m_setup;
    std::vector<CHANNEL> m_now;
    bool m_busy = false;
    int m_count = 0, m_op = 0, m_op_channel = 0, m_last_channel = 0;
    unsigned m_op_address = 0, m_op_data = 0, m_last_address = 0, m_datain = 0, m_accesses = 0, m_time = 0;
    std::vector<ACCESS> m_log;
    unsigned *slot(int channel, unsigned address);
};

}  // namespace mrv_cal_model

#endif
