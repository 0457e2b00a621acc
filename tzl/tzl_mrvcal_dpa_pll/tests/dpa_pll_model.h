// Cycle reference of the DPA PLL calibration controller in its test loop:
// the controller, the test PLL and the test channels of
// models/dpa_pll_models.v, all on one clock (clock and pll_scanclk tied).
// Inputs change while the clock is low; the asynchronous clears act at
// once, and the outputs are read before the next rising edge.
#ifndef DPA_PLL_MODEL_H
#define DPA_PLL_MODEL_H

#include <string>
#include <vector>

struct DPA_PLL_SETUP {
    int channels = 4;
    bool all_channels = false;  // CALIBRATE_FOR_ALL_CHANNELS is "ON" in some case
    int threshold = 256;
    int wait = 1024;
    bool recalibrate_used = false;
    bool dpa_reset_used = false;
    int pll_delay = 1;                  // the test PLL's DELAY
    std::vector<int> first_lock;        // per channel, -1 never
    std::vector<int> relock;            // per channel, -1 never
};

struct DPA_PLL_INPUTS {
    bool recalibrate = false;
    bool pll_locked = true;
    std::vector<bool> dpa_reset;  // empty: all 0
};

class DPA_PLL_MODEL {
public:
    explicit DPA_PLL_MODEL(const DPA_PLL_SETUP &setup);

    // Applies the inputs of one clock period and returns the outputs read
    // before its rising edge, as a bit text: calibration_busy,
    // pll_phasestep, pll_phaseupdown, pll_phasecounterselect (3 down to 0),
    // then dpa_lock_reset, dpa_lock_out and dpa_fifo_reset, each from the
    // top channel down; then the edge.
    std::string cycle(const DPA_PLL_INPUTS &inputs);

    int state() const { return m_state; }
    int phase() const { return m_phase; }
    int steps() const { return m_steps; }

private:
    struct COMB;
    COMB evaluate() const;
    bool apply_clears(const COMB &c);
    void settle();

    DPA_PLL_SETUP m_setup;
    bool m_all;
    bool m_threshold_on;
    bool m_timer_on;
    DPA_PLL_INPUTS m_in;
    // Controller registers.
    int m_state = 0;
    std::vector<bool> m_kicked, m_done, m_delayed;
    long long m_threshold_q = 0;
    long long m_wait_q = 0;
    int m_pulse_q = 0;
    bool m_lock_reset_q[2] = {false, false};
    bool m_phasedone_q[2] = {false, false};
    // The test PLL and channels.
    bool m_phasedone = true;
    int m_pll_wait = 0;
    int m_phase = 0;
    int m_steps = 0;
    std::vector<bool> m_locked;
    std::vector<int> m_count;
};

#endif
