// The calibration controller's reference and its test environment.
#include "mrv_cal_model.h"

#include <cstdio>

namespace mrv_cal_model {

namespace {

// Each clock, CONTROLLER advances a state machine that goes through the channels and searches each
// one first for a receive code, then for four phase codes, judging every trial by whether test-bus
// bits toggle. ENVIRONMENT serves its register accesses and drives those bits. One simulation step
// takes outputs(), hands them to ENVIRONMENT::inputs(), then clocks both objects with these same
// values, so that neither sees the other's new registers early. A search loop writes codes, waits,
// samples and decides. The constants are the state numbers, also kept in m_ret as the state to
// resume after a port access.
constexpr unsigned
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
    DPRIO_WR = 15;

// Leading zeros stay and bits above the width are dropped, so joined fields keep fixed positions:
// value 5 with width 4 gives 0101.
std::string bit_text(unsigned value, int width)
{
    std::string text;
    for (int i = width - 1; i >= 0; --i)
        text += (value >> i) & 1 ? '1' : '0';
    return text;
}

// The register code of a phase position: 7 - position below 8.
unsigned phase_code(unsigned position) { return position >= 8 ? position : 7 - position; }

// The 0xC01 field of a receive position.
unsigned rx_field(unsigned position) { return position < 16 ? 15 - position : (position & 15) << 4; }

}  // namespace

std::string CONTROLLER_OUTPUTS::bits() const
{
    // The result is 45 characters long whatever the values. The errors text is not part of it and
    // has to be compared separately.
    return bit_text(busy, 1) + bit_text(wren, 1) + bit_text(rden, 1) + bit_text(retain, 1) + bit_text(addr, 16) +
           bit_text(quad, 9) + bit_text(data, 16);
}

CONTROLLER::CONTROLLER(int channels, int watch_length)
    : n(channels), cw(0), w(watch_length), m_errors(static_cast<size_t>(channels), false)
{
    // Finds the smallest width that can number n channels: 5 channels give 3. A single channel
    // gives 0, raised to 1 below.
    while ((1 << cw) < n)
        ++cw;
    if (cw == 0)
        cw = 1;
}

CONTROLLER_OUTPUTS CONTROLLER::outputs() const
{
    CONTROLLER_OUTPUTS out;
    // The channel number is split over two ports: channel 6 gives quad 1 and 2 in address bits
    // 13-12. ENVIRONMENT joins them again in the same way.
    unsigned wide = m_channel & 0xFF;
    out.busy = m_busy;
    out.rden = m_rden;
    // A write raises exactly one of wren and retain: retain when the address of the previous
    // access is to be used again.
    out.wren = !m_retain && m_wren;
    out.retain = m_wren && m_retain;
    out.addr = ((wide & 3) << 12) | m_addr;
    out.quad = wide >> 2;
    out.data = m_data;
    for (int c = n - 1; c >= 0; --c)
        out.errors += m_errors[static_cast<size_t>(c)] ? '1' : '0';
    return out;
}

// Works in two phases: every next value is computed from the old m_ registers, which are assigned
// together at the end. Assigning one earlier would let later expressions see the next clock's
// value. Only m_errors is changed on the way.
void CONTROLLER::clock(const CONTROLLER_INPUTS &in)
{
    const unsigned s = m_state;
    const bool rst = in.reset;
    // Read on every clock, even in reset, so testbuses needs an entry for the current channel at
    // all times.
    const unsigned tb = in.testbuses[m_channel] & 15;
    const bool no_channel = in.remap == 0xFFF;
    const bool ch_done = m_channel == static_cast<unsigned>(n - 1);
    const unsigned ch_next = (m_channel + 1) & ((1u << cw) - 1);
    // The counter has eight bits, so a window of 256 ends at 255 and a window of 1 ends at once,
    // with a single sample.
    const bool stb_done = m_counter == static_cast<unsigned>((w - 1) & 0xFF);
    const bool dw_done = m_counter == 10;
    const unsigned counter_next = (m_counter + 1) & 0xFF;
    const bool bit2 = (in.datain >> 2) & 1;
    // A bit is 1 here if the test bit stayed steady in the window and 0 if it was seen both high
    // and low. Steady low leaves m_pd_0 set, steady high leaves m_pd_1 set, and a toggle clears
    // both.
    const unsigned xr = m_pd_0 ^ m_pd_1;
    const bool nand = !(xr & 1) && !(xr & 4);
    // Phase 0 goes to the top four bits. The starting positions 0, 8, 0, 8 give 0x7878.
    const unsigned cal_pd = phase_code(m_pd[0]) << 12 | phase_code(m_pd[1]) << 8 | phase_code(m_pd[2]) << 4 |
                            phase_code(m_pd[3]);
    // Positions 0 to 15 give 15 down to 0, and 17 to 31 give 16 to 240 in steps of 16. Position 16
    // gives 0, the same as position 15.
    const unsigned cal_rx = rx_field(m_rx_lr);
    // The upward sweep fails at its top, position 31. The downward sweep fails when it is back at
    // the lower edge without a toggle.
    const bool rx_err = (m_rx_lr == 31 && !m_rx_inc) || (m_rx_lr == m_rx_lr_l && m_rx_inc);
    const bool pd0_7 = m_pd[0] == 7;

    // The state machine.
    unsigned ns = 0;
    // 0xC01 is read once a channel; later loops use the bits kept in m_save.
    const bool rx_read = m_do_rx && !m_reuse;
    // The loop after the receive search settles writes the settled code.
    const bool rx_settled = m_rx_done && !m_do_pd;
    // While m_span is set the receive position stays at 0, so only the first loop has to write it.
    const bool rx_write = (!m_rx_done && (!m_first_rx || !m_span)) || rx_settled;
    const bool pd_write = m_do_pd || m_span || m_rx_done;
    switch (s) {
    case IDLE: ns = ((m_p0addr && !m_ip_done) || in.start) ? CH_WAIT : IDLE; break;
    case CH_WAIT: ns = TESTBUS_SET; break;
    case TESTBUS_SET: ns = no_channel ? CH_ADV : OFF_PD_RD; break;
    case OFF_PD_RD: ns = DPRIO_RD; break;
    // A channel whose 0xC02 has bit 2 clear is left unwritten and skipped.
    case OFF_PD_WR: ns = bit2 ? DPRIO_WR : CH_ADV; break;
    case PD_WR: ns = pd_write ? DPRIO_WR : RX_RD; break;
    case RX_RD: ns = rx_read ? DPRIO_RD : RX_WR; break;
    case RX_WR: ns = rx_write ? DPRIO_WR : DPRIO_WAIT; break;
    case DPRIO_WAIT: ns = dw_done ? SAMPLE_TB : DPRIO_WAIT; break;
    case SAMPLE_TB: ns = stb_done ? TYPE : SAMPLE_TB; break;
    case TYPE: ns = TEST_INPUT; break;
    case TEST_INPUT: ns = (!m_rx_done || m_do_pd) ? PD_WR : TESTBUS_SET; break;
    case CH_ADV: ns = ch_done ? IDLE : CH_WAIT; break;
    // The strobe stays up until the port shows busy, which drops m_rden. The access is over once
    // busy is low again with m_did set, so a port that has not yet reacted is not mistaken for one
    // that has finished.
    case DPRIO_RD: ns = (!in.dprio_busy && m_did && !m_rden) ? m_ret : DPRIO_RD; break;
    case DPRIO_WR: ns = (!in.dprio_busy && m_did && !m_wren) ? m_ret : DPRIO_WR; break;
    default: ns = 0; break;
    }
    if (rst || !m_p0addr)
        ns = 0;

    unsigned ret = 0;
    switch (s) {
    case OFF_PD_RD: ret = OFF_PD_WR; break;
    case OFF_PD_WR: ret = m_en ? PD_WR : CH_ADV; break;
    case PD_WR: ret = (m_do_rx || rx_settled) ? RX_RD : DPRIO_WAIT; break;
    case RX_RD: ret = RX_WR; break;
    case RX_WR: ret = DPRIO_WAIT; break;
    case DPRIO_RD:
    case DPRIO_WR: ret = m_ret; break;
    default: ret = 0; break;
    }

    unsigned channel = s == IDLE ? 0 : (s == CH_ADV && !ch_done) ? ch_next : m_channel;
    bool ip_done = (s == CH_ADV && ch_done) || m_ip_done;
    unsigned counter = s == SAMPLE_TB ? (stb_done ? 0 : counter_next) : s == DPRIO_WAIT ? (dw_done ? 0 : counter_next) : 0;
    bool access = s == DPRIO_RD || s == DPRIO_WR;
    bool did = access && (!in.dprio_busy || m_did);
    bool rden = s == DPRIO_RD && !in.dprio_busy && (!m_did || m_rden);
    bool wren = s == DPRIO_WR && !in.dprio_busy && (!m_did || m_wren);
    // Packs bits 15-11 and 2-0 of the word read, the part of 0xC01 outside the code field, so that
    // RX_WR can put them back unchanged.
    unsigned save = s == DPRIO_RD ? ((!in.dprio_busy && m_did && !m_rden)
                                         ? (((in.datain >> 11) & 0x1F) << 3 | (in.datain & 7))
                                         : 0)
                                  : m_save;
    bool reuse = s == CH_WAIT ? false : s == RX_RD ? true : m_reuse;
    bool first_rx = s == CH_WAIT ? false : s == RX_WR ? true : m_first_rx;
    // Each channel passes TESTBUS_SET twice. The first visit turns m_en on, and OFF_PD_WR sets bit
    // 6 of 0xC02; the second, after the searches, turns it off, clears the bit and leads to
    // CH_ADV.
    bool en = s == IDLE ? false : s == TESTBUS_SET ? (no_channel ? m_en : !m_en) : s == OFF_PD_WR ? (bit2 && m_en) : m_en;
    bool rx_addr = m_rx_addr, pd_addr = m_pd_addr;
    if (s == CH_WAIT) {
        rx_addr = pd_addr = false;
    } else if (s == PD_WR && pd_write) {
        rx_addr = false;
        pd_addr = true;
    } else if ((s == RX_RD && rx_read) || (s == RX_WR && rx_write)) {
        rx_addr = true;
        pd_addr = false;
    }
    bool busy = s != IDLE || in.start;
    // The address is retained only if the last access already went to the register about to be
    // written. CH_WAIT and SAMPLE_TB clear the flag so that the 0xC02 accesses send their own
    // address.
    bool retain = s == CH_WAIT || s == SAMPLE_TB ? false : s == PD_WR ? m_pd_addr : (s == RX_RD || s == RX_WR) ? m_rx_addr : m_retain;
    unsigned data = s == DPRIO_WR ? m_data
                    : s == OFF_PD_WR ? ((in.datain & 0xFF80) | (m_en ? 0x40 : 0) | (in.datain & 0x3F))
                    : s == RX_WR ? (((m_save >> 3) & 0x1F) << 11 | cal_rx << 3 | (m_save & 7))
                    : s == PD_WR ? cal_pd
                                 : 0;
    unsigned addr = access ? m_addr : (s == RX_RD || s == RX_WR) ? 0xC01 : (s == OFF_PD_RD || s == OFF_PD_WR) ? 0xC02
                                    : s == PD_WR ? 0xC06 : 0;

    // Sampling and decisions.
    unsigned pd_0 = (s == PD_WR || s == RX_WR) ? 15 : s == SAMPLE_TB ? (m_pd_0 & ~tb & 15) : m_pd_0;
    unsigned pd_1 = (s == PD_WR || s == RX_WR) ? 15 : s == SAMPLE_TB ? (m_pd_1 & tb) : m_pd_1;
    // Bits 0 and 2 must both have toggled for the receive step to count as found. The phase
    // searches wait until the receive search is done.
    bool do_rx = s == CH_WAIT ? true : s == TYPE ? (!nand && !m_rx_done) : m_do_rx;
    bool do_pd = s == CH_WAIT ? true : s == TYPE ? (m_done != 15 && m_rx_done) : m_do_pd;

    // A search that ends without a toggle marks the channel in cal_error.
    bool search_error = false;

    // The receive search.
    bool rx_done = m_rx_done, rx_inc = m_rx_inc, span = m_span;
    unsigned rx_lr = m_rx_lr, rx_lr_l = m_rx_lr_l;
    if (s == CH_WAIT) {
        rx_done = rx_inc = false;
        rx_lr = 0;
        span = true;
    } else if (s == TEST_INPUT) {
        if (m_rx_done) {
            span = false;
        } else if (!m_do_rx) {
            // The first toggle of the upward sweep is the lower edge; the sweep then restarts at
            // 31 and goes down to the upper edge. Edges 10 and 20 settle at 15. A toggle during
            // the span steps ends the search at position 0.
            if (m_span) {
                rx_done = true;
                rx_inc = false;
                rx_lr_l = 0;
            } else if (!m_rx_inc) {
                rx_inc = true;
                rx_lr = 31;
                rx_lr_l = m_rx_lr;
            } else {
                rx_done = true;
                rx_lr = (m_rx_lr + m_rx_lr_l) >> 1;
            }
        } else if (rx_err) {
            search_error = true;
            rx_done = true;
            rx_lr = m_rx_inc ? m_rx_lr : 31;
        } else if (m_span) {
            // Phases 0 and 2 step from 0 to 8 while m_span is set. The step out of 7 ends this, so
            // the receive sweep runs with all four positions at 8.
            if (pd0_7)
                span = false;
        } else {
            rx_lr = (m_rx_inc ? m_rx_lr - 1 : m_rx_lr + 1) & 31;
        }
    }

    // The phase searches.
    unsigned done = m_done, inc = m_inc, pd[4], pd_l[4];
    for (int k = 0; k < 4; ++k) {
        const int b = 3 - k;
        const bool x = (xr >> k) & 1;
        const bool done_b = (m_done >> b) & 1, inc_b = (m_inc >> b) & 1;
        const unsigned start = k % 2 ? 8 : 0;
        const unsigned p = m_pd[k];
        const unsigned next = (inc_b ? p - 1 : p + 1) & 15;
        const bool full = p == 15, at_l = p == m_pd_l[k];
        const bool err = (full && !inc_b) || (at_l && inc_b);
        pd[k] = p;
        pd_l[k] = m_pd_l[k];
        if (s == CH_WAIT) {
            done &= ~(1u << b);
            inc &= ~(1u << b);
            pd[k] = start;
        } else if (s == TEST_INPUT) {
            const bool walking = m_do_pd && !done_b;
            unsigned value = 0;
            // Each phase is searched like the receive code. If positions 2 to 5 toggle, the walk
            // goes 0, 1, 2, stores 2, jumps to 15, comes down to 5 and settles at (5 + 2) / 2 = 3,
            // which is code 4.
            if (walking) {
                if (!x) {
                    inc |= 1u << b;
                    if (inc_b)
                        done |= 1u << b;
                    else
                        pd_l[k] = p;
                    value |= inc_b ? (p + m_pd_l[k]) >> 1 : 15;
                } else if (err) {
                    search_error = true;
                    done |= 1u << b;
                    value |= inc_b ? p : 0;
                } else {
                    value |= next;
                }
            }
            // Whichever way the receive search ends, all four positions become 0, where the phase
            // searches start.
            if (!m_rx_done) {
                if (!m_do_rx)
                    value |= (!m_span && !m_rx_inc) ? p : 0;
                else if (!rx_err)
                    value |= (k % 2 == 0 && m_span) ? next : p;
            } else if (!walking) {
                value |= p;
            }
            pd[k] = value;
        }
    }

    // A pass starts with no channel marked.
    if (s == IDLE && ns == CH_WAIT)
        m_errors.assign(m_errors.size(), false);
    if (search_error)
        m_errors[m_channel] = true;
    // Reset overrides everything computed above. It also clears m_ip_done, so a new pass begins
    // after reset without a start pulse.
    if (rst) {
        m_errors.assign(m_errors.size(), false);
        ret = channel = counter = save = data = addr = rx_lr = rx_lr_l = done = inc = 0;
        ip_done = did = rden = wren = reuse = first_rx = en = rx_addr = pd_addr = busy = retain = false;
        do_rx = do_pd = rx_done = rx_inc = span = false;
        pd_0 = pd_1 = 15;
        for (int k = 0; k < 4; ++k) {
            pd[k] = k % 2 ? 8 : 0;
            pd_l[k] = 0;
        }
    }

    // False only before the first clock, which therefore stays in IDLE. The next clock starts a
    // pass by itself; after a completed pass, start is needed.
    m_p0addr = true;
    m_state = ns;
    m_ret = ret;
    m_channel = channel;
    m_ip_done = ip_done;
    m_counter = counter;
    m_did = did;
    m_rden = rden;
    m_wren = wren;
    m_save = save;
    m_reuse = reuse;
    m_first_rx = first_rx;
    m_en = en;
    m_rx_addr = rx_addr;
    m_pd_addr = pd_addr;
    m_busy = busy;
    m_retain = retain;
    m_data = data;
    m_addr = addr;
    m_pd_0 = pd_0;
    m_pd_1 = pd_1;
    m_do_rx = do_rx;
    m_do_pd = do_pd;
    m_rx_done = rx_done;
    m_rx_inc = rx_inc;
    m_span = span;
    m_rx_lr = rx_lr;
    m_rx_lr_l = rx_lr_l;
    m_done = done;
    m_inc = inc;
    for (int k = 0; k < 4; ++k) {
        m_pd[k] = pd[k];
        m_pd_l[k] = pd_l[k];
    }
}

std::string ACCESS::text() const
{
    char line[64];
    std::snprintf(line, sizeof line, "%c %d %03x %04x", kind, channel, address, data);
    return line;
}

ENVIRONMENT::ENVIRONMENT(const ENVIRONMENT_SETUP &setup) : m_setup(setup), m_now(setup.channels) {}

unsigned *ENVIRONMENT::slot(int channel, unsigned address)
{
    // An unknown channel or address gives null; clock() then reads 0 or drops the write, but still
    // logs the access.
    if (channel < 0 || channel >= static_cast<int>(m_now.size()))
        return nullptr;
    CHANNEL &c = m_now[static_cast<size_t>(channel)];
    return address == 0xC01 ? &c.c01 : address == 0xC02 ? &c.c02 : address == 0xC06 ? &c.c06 : nullptr;
}

unsigned ENVIRONMENT::reg(int channel, unsigned address) const
{
    if (channel < 0 || channel >= static_cast<int>(m_now.size()))
        return 0;
    const CHANNEL &c = m_now[static_cast<size_t>(channel)];
    return address == 0xC01 ? c.c01 : address == 0xC02 ? c.c02 : address == 0xC06 ? c.c06 : 0;
}

CONTROLLER_INPUTS ENVIRONMENT::inputs(const CONTROLLER_OUTPUTS &out) const
{
    CONTROLLER_INPUTS in;
    in.dprio_busy = m_busy;
    in.datain = m_datain;
    const unsigned ch = (out.quad & 0x3F) << 2 | ((out.addr >> 12) & 3);
    in.remap = ch < m_now.size() ? m_now[ch].remap & 0xFFF : 0;
    for (const CHANNEL &c : m_now) {
        const bool enabled = (c.c02 >> 6) & 1;
        const unsigned field = (c.c01 >> 3) & 0xFF;
        // Reverses the controller's receive code: field 5 is level 10 and field 32 is level 18.
        // Field 0 is level 15, so level 16 does not occur.
        const unsigned level = field < 16 ? 15 - field : 16 + (field >> 4);
        auto phase_field = [&c](int k) { return (c.c06 >> (12 - 4 * k)) & 15; };
        const bool rx_on = level >= c.rx_low && level <= c.rx_high && phase_field(1) == 8 && phase_field(3) == 8;
        unsigned bus = 0;
        for (int k = 0; k < 4; ++k) {
            const unsigned f = phase_field(k);
            const bool toggles =
                enabled && ((f >= c.phase_low[k] && f <= c.phase_high[k]) || ((k == 0 || k == 2) && rx_on));
            // The bit follows the clock count, so two neighbouring samples always differ and a
            // window of at least two sees the toggle.
            const unsigned bit = toggles ? ((m_time + static_cast<unsigned>(k)) & 1) : ((c.levels >> k) & 1);
            bus |= bit << k;
        }
        in.testbuses.push_back(bus);
    }
    return in;
}

void ENVIRONMENT::clock(const CONTROLLER_OUTPUTS &out)
{
    // The register is read or written in the last busy clock, not when the strobe arrives. Strobes
    // during busy are ignored.
    if (m_busy) {
        if (m_count == 0) {
            m_busy = false;
            unsigned *r = slot(m_op_channel, m_op_address);
            if (m_op == 'R') {
                m_datain = r ? *r : 0;
                m_log.push_back({'R', m_op_channel, m_op_address, m_datain});
            } else {
                if (r)
                    *r = m_op_data;
                m_log.push_back({static_cast<char>(m_op), m_op_channel, m_op_address, m_op_data});
            }
        } else {
            --m_count;
        }
    } else if (out.rden || out.wren || out.retain) {
        const int ch = static_cast<int>((out.quad & 0x3F) << 2 | ((out.addr >> 12) & 3));
        if (out.retain) {
            m_op = 'K';
            m_op_channel = m_last_channel;
            m_op_address = m_last_address;
        } else {
            m_op = out.rden ? 'R' : 'W';
            m_op_channel = ch;
            m_op_address = out.addr & 0xFFF;
        }
        m_op_data = out.data;
        m_last_channel = m_op_channel;
        m_last_address = m_op_address;
        m_busy = true;
        // With factors 3, 1 and 4 the first three accesses are busy for 2, 1 and 4 clocks. lat_mod
        // must not be 0.
        m_count = static_cast<int>((m_accesses * static_cast<unsigned>(m_setup.lat_mul) +
                                    static_cast<unsigned>(m_setup.lat_add)) %
                                   static_cast<unsigned>(m_setup.lat_mod));
        ++m_accesses;
    }
    ++m_time;
}

std::string ENVIRONMENT::memory_image() const
{
    std::string text;
    char line[16];
    // Uses the setup rather than the current registers, so the image is the same before and after
    // a run.
    for (const CHANNEL &c : m_setup.channels) {
        const unsigned words[16] = {c.c01,          c.c02,          c.c06,          c.remap,
                                    c.rx_low,       c.rx_high,      c.phase_low[0], c.phase_high[0],
                                    c.phase_low[1], c.phase_high[1], c.phase_low[2], c.phase_high[2],
                                    c.phase_low[3], c.phase_high[3], c.levels,       0};
        for (unsigned word : words) {
            std::snprintf(line, sizeof line, "%04x\n", word & 0xFFFF);
            text += line;
        }
    }
    return text;
}

}  // namespace mrv_cal_model
