/*
 * Steps an eight-state controller, a simple PLL and the lock channels by one clock period for each
 * call of cycle(). States 1 and 2 step the phase up, 4 and 5 step it down, 3 and 6 hold until
 * locked_next, and 0 and 7 are the resting states before and after a pass. cycle() settles the
 * clears, takes one snapshot from evaluate(), writes the output text from it, then moves the
 * registers, PLL and channels on and settles again. Registers persist between calls, so the calls
 * must follow clock order.
 */
#include "dpa_pll_model.h"

// Values derived from the registers and inputs at one moment. cycle() keeps the snapshot from
// before the edge, so updates made after m_state has moved still see the old decode.
struct DPA_PLL_MODEL::COMB {
    bool dec[8];
    bool reset_term = false;
    bool recal_reset = false;
    bool first_lock = false;
    bool locked_first = false;
    bool locked_next = false;
    bool timer_cout = false;
    bool step_up = false;
    bool step_state = false;
    bool p01 = false;
    // enter[k] means the next edge loads state k. At most one is true, and with none the state
    // holds.
    bool enter[8];
    std::vector<bool> time_out_reset, reset_out, lock_out, fifo_reset;
};

DPA_PLL_MODEL::DPA_PLL_MODEL(const DPA_PLL_SETUP &setup) : m_setup(setup)
{
    const int n = setup.channels;
    m_all = setup.all_channels || n == 1;
    m_threshold_on = setup.threshold > 0 && n > 1;
    // A wait of 0 leaves the timer off, which also keeps the modulo in cycle() from dividing by
    // zero.
    m_timer_on = !m_all && setup.wait >= 1;
    m_kicked.assign(n, false);
    m_done.assign(n, false);
    m_delayed.assign(n, false);
    m_locked.assign(n, false);
    m_count.assign(n, 0);
    for (int i = 0; i < n; ++i)
        m_count[i] = i < static_cast<int>(setup.first_lock.size()) ? setup.first_lock[i] : 0;
    m_in.dpa_reset.assign(n, false);
}

DPA_PLL_MODEL::COMB DPA_PLL_MODEL::evaluate() const
{
    const int n = m_setup.channels;
    const bool r = m_setup.recalibrate_used;
    COMB c;
    for (int k = 0; k < 8; ++k)
        c.dec[k] = m_state == k;
    bool any_reset = false;
    for (int i = 0; i < n; ++i)
        any_reset = any_reset || m_in.dpa_reset[i];
    c.reset_term = (m_setup.dpa_reset_used && any_reset) || !m_in.pll_locked;
    c.recal_reset = r && m_in.recalibrate && (c.dec[7] || c.dec[0]);

    if (m_all) {
        c.first_lock = true;
        for (int i = 0; i < n; ++i)
            c.first_lock = c.first_lock && m_locked[i];
    } else {
        for (int i = 0; i < n; ++i)
            c.first_lock = c.first_lock || (m_locked[i] && !m_kicked[i] && !m_done[i]);
    }
    // With a threshold of 4, three edges with first_lock bring the counter to 3, and the fourth
    // can enter state 1. Without a threshold the first qualifying lock is enough.
    c.locked_first = m_threshold_on ? m_threshold_q == m_setup.threshold - 1 : c.first_lock;

    c.time_out_reset.assign(n, false);
    if (m_all) {
        c.locked_next = c.first_lock;
    } else {
        bool next = true, idle = true;
        for (int i = 0; i < n; ++i) {
            // A channel that was not kicked does not hold up the others; a kicked one must be
            // locked and not yet done.
            next = next && ((m_locked[i] && m_kicked[i] && !m_done[i]) || !m_kicked[i]);
            idle = idle && !m_kicked[i];
        }
        if (m_timer_on) {
            // With a wait of 1024 the count is 1023 after 1023 edges in state 3 or 6, so the
            // 1024th edge leaves the state even if a channel is still unlocked.
            c.timer_cout = m_wait_q == m_setup.wait - 1;
            for (int i = 0; i < n; ++i)
                c.time_out_reset[i] = c.timer_cout && !m_locked[i];
            c.locked_next = next || c.timer_cout || idle;
        } else {
            c.locked_next = next;
        }
    }

    c.step_up = c.dec[1] || c.dec[2];
    c.step_state = c.step_up || c.dec[4] || c.dec[5];
    c.p01 = !m_phasedone_q[1] && m_phasedone_q[0];
    c.enter[0] = r && c.dec[7] && m_in.recalibrate;
    // Without recalibration, state 7 can start another pass for channels that lock late. With it,
    // state 7 is left only through state 0.
    c.enter[1] = (m_all || r ? c.dec[0] : c.dec[0] || c.dec[7]) && c.locked_first;
    c.enter[2] = c.dec[1] && c.p01;
    c.enter[3] = c.dec[2] && c.p01;
    c.enter[4] = c.dec[3] && c.locked_next;
    c.enter[5] = c.dec[4] && c.p01;
    c.enter[6] = c.dec[5] && c.p01;
    c.enter[7] = c.dec[6] && c.locked_next;

    // High for one cycle, the first one in state 3 or 6, because the second stage follows the
    // first an edge later.
    const bool pulse = !m_lock_reset_q[1] && m_lock_reset_q[0];
    c.reset_out.assign(n, false);
    c.lock_out.assign(n, false);
    c.fifo_reset.assign(n, false);
    for (int i = 0; i < n; ++i) {
        if (m_all)
            c.reset_out[i] = pulse;
        else
            c.reset_out[i] = (r && c.recal_reset) || (pulse && m_kicked[i] && !m_done[i]);
        // The delayed copy trails the lock by an edge, so a difference marks a lock that has just
        // changed.
        const bool g = (m_locked[i] != m_delayed[i]) && !c.reset_out[i];
        const bool h = g && c.dec[6];
        if (m_all) {
            c.fifo_reset[i] = h;
            c.lock_out[i] = m_delayed[i] && (c.dec[6] || c.dec[7]) && !c.reset_out[i];
        } else if (r) {
            c.fifo_reset[i] = (h && m_kicked[i]) || (g && !m_kicked[i] && !m_done[i] && c.dec[7]);
            c.lock_out[i] = m_delayed[i] && (m_done[i] || c.dec[7]);
        } else {
            c.fifo_reset[i] = h && m_kicked[i];
            c.lock_out[i] = m_delayed[i] && m_done[i];
        }
    }
    return c;
}

// Clears the registers whose asynchronous clear c holds active; true when
// one of them changed.
bool DPA_PLL_MODEL::apply_clears(const COMB &c)
{
    const int n = m_setup.channels;
    const bool r = m_setup.recalibrate_used;
    bool changed = false;
    auto clear_int = [&changed](auto &value) {
        if (value != 0) {
            value = 0;
            changed = true;
        }
    };
    auto clear_bit = [&changed](std::vector<bool> &bits, int i) {
        if (bits[i]) {
            bits[i] = false;
            changed = true;
        }
    };
    if (c.reset_term)
        clear_int(m_state);
    for (int i = 0; i < n && !m_all; ++i) {
        if (c.reset_term || (r && c.recal_reset))
            clear_bit(m_kicked, i);
        if (c.reset_term || (r && c.recal_reset))
            clear_bit(m_done, i);
    }
    if (m_timer_on && (c.dec[0] || c.dec[2] || c.dec[5] || c.dec[7]))
        clear_int(m_wait_q);
    if (!m_phasedone) {
        clear_int(m_pulse_q);
        if (m_phasedone_q[0] || m_phasedone_q[1])
            changed = true;
        m_phasedone_q[0] = m_phasedone_q[1] = false;
    }
    for (int i = 0; i < n; ++i)
        if (m_setup.dpa_reset_used && m_in.dpa_reset[i])
            clear_bit(m_delayed, i);
    return changed;
}

// The asynchronous clears, until nothing changes.
void DPA_PLL_MODEL::settle()
{
    // One clear can switch on another: a reset in state 6 zeroes m_state, the next pass sees state
    // 0 and clears m_wait_q, and a further pass finds nothing to do. Bits are only ever cleared
    // here, so the loop ends.
    while (apply_clears(evaluate())) {
    }
}

std::string DPA_PLL_MODEL::cycle(const DPA_PLL_INPUTS &inputs)
{
    const int n = m_setup.channels;
    m_in = inputs;
    m_in.dpa_reset.resize(n, false);
    settle();
    COMB c = evaluate();

    std::string out;
    out += c.dec[7] ? '0' : '1';
    out += (m_pulse_q & 4) ? '1' : '0';
    out += c.step_up ? '1' : '0';
    out += "0001";
    for (const std::vector<bool> *bits : {&c.reset_out, &c.lock_out, &c.fifo_reset})
        for (int i = n - 1; i >= 0; --i)
            out += (*bits)[i] ? '1' : '0';

    // The rising edge.
    const bool phasestep = (m_pulse_q & 4) != 0;
    for (int k = 0; k < 8; ++k)
        if (c.enter[k])
            m_state = k;
    const bool r = m_setup.recalibrate_used;
    std::vector<bool> locked_before = m_locked;
    if (!m_all) {
        // The loop below may rewrite m_kicked at this edge, while m_done and m_delayed need its
        // value from before.
        std::vector<bool> kicked = m_kicked;
        for (int i = 0; i < n; ++i) {
            // With R the wait timer's end drops an unlocked channel at the
            // edge.
            if (c.enter[1])
                m_kicked[i] = m_locked[i] && !m_done[i];
            else if (r && c.time_out_reset[i])
                m_kicked[i] = false;
            if (c.enter[7] && kicked[i])
                m_done[i] = m_locked[i];
        }
        for (int i = 0; i < n; ++i)
            if (!r || kicked[i] || c.dec[7])
                m_delayed[i] = m_locked[i];
    } else {
        m_delayed = m_locked;
    }
    if (m_threshold_on && c.first_lock)
        m_threshold_q = (m_threshold_q + 1) % m_setup.threshold;
    if (m_timer_on && (c.dec[3] || c.dec[6]))
        m_wait_q = (m_wait_q + 1) % m_setup.wait;
    // The count starts at 0 in the first state 1, so phasestep rises after four edges. The PLL
    // then drops m_phasedone, which clears the count. It restarts when m_phasedone returns and
    // stands at 2 when the state advances, so the next step needs only two more edges.
    if (c.step_state && m_in.pll_locked)
        m_pulse_q = (m_pulse_q + 1) % 8;
    m_lock_reset_q[1] = m_lock_reset_q[0];
    m_lock_reset_q[0] = c.enter[3] || c.enter[6];
    m_phasedone_q[1] = m_phasedone_q[0];
    m_phasedone_q[0] = m_phasedone;
    // A register held in its clear does not load at the edge.
    apply_clears(c);

    if (m_phasedone && phasestep) {
        m_phasedone = false;
        // The busy time varies from step to step: a delay of 1 gives waits of 1, 2, 3, 1 and so
        // on, holding m_phasedone low for 2, 3, 4 and 2 cycles.
        m_pll_wait = m_setup.pll_delay + m_steps % 3;
        m_phase += c.step_up ? 1 : -1;
        ++m_steps;
    } else if (!m_phasedone) {
        if (m_pll_wait == 0)
            m_phasedone = true;
        else
            --m_pll_wait;
    }
    // Runs after m_done and m_delayed have loaded, so they see the lock from before the edge. A
    // relock value of 2 locks the channel on the third edge after the reset ends; a negative count
    // never locks.
    for (int i = 0; i < n; ++i) {
        if (c.reset_out[i]) {
            m_locked[i] = false;
            m_count[i] = i < static_cast<int>(m_setup.relock.size()) ? m_setup.relock[i] : 0;
        } else if (!locked_before[i] && m_count[i] >= 0) {
            if (m_count[i] == 0)
                m_locked[i] = true;
            else
                --m_count[i];
        }
    }
    settle();
    return out;
}
