// The control side of the calibration controller: the start-up register,
// the constant wires, the current channel's test bus, the 15-state machine,
// the channel loop, the wait and sampling counter, the read and write
// handshake on the reconfiguration port with its addresses and data, the
// address retention and busy.
#include "nbl_concat.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrv_cal_netlist.h"

namespace mrv_cal {

namespace {

const char *const STATE_STEMS[16] = {
    "cal_idle",  "cal_testbus_set", "cal_dprio_wait", nullptr,           "cal_off_pd_rd", "cal_off_pd_wr",
    "cal_rx_rd", "cal_rx_wr",       "cal_pd_wr",      "cal_sample_tb",   "cal_type",      "cal_test_input",
    "cal_ch_adv", "cal_ch_wait",    "cal_dprio_rd",   "cal_dprio_wr",
};

}  // namespace

void NETLIST::build_front()
{
    full_activator = wire("full_activator", 1);
    busy_full = wire("busy_full", 1);
    g.busy = *busy_full;
    p0addr = reg("p0addr", 1);
    p0addr->d = 1;
    p0addr->set_morvane_internal_option("PRESERVE_REGISTER=ON");
    *full_activator = p0addr->q;

    bit0 = wire("bit0", 1);
    *bit0 = 0;
    bit1 = wire("bit1", 1);
    *bit1 = 1;
    hex0 = wire("hex0", 4);
    *hex0 = 0;
    hex7 = wire("hex7", 3);
    *hex7 = 7;
    hex8 = wire("hex8", 4);
    *hex8 = 8;
    hexF = wire("hexF", 4);
    *hexF = 15;

    ch_testbus = wire("ch_testbus", 4);
    ch_testbus_inv = wire("ch_testbus_inv", 4);
    channel_num = wire("channel_num", cw);
    wide_channel_num = wire("wide_channel_num", 8);
    for (int i = 0; i < 8; ++i) {
        if (i < cw)
            (*wide_channel_num)[i] = (*channel_num)[i];
        else
            (*wide_channel_num)[i] = *bit0;
    }
    g.quad_addr = (*bit0, *bit0, *bit0, wide_channel_num->range(7, 2));
    if (n != 1) {
        TZL_LPM_MUX *mux = new TZL_LPM_MUX(&g, "iname=testbus_mux", 0);
        mux->LPM_WIDTH = 4;
        mux->LPM_SIZE = n;
        mux->LPM_WIDTHS = cw;
        mux->sel = *channel_num;
        mux->data = g.testbuses;
        *ch_testbus = mux->result;
    } else {
        *ch_testbus = g.testbuses;
    }
    *ch_testbus_inv = ((!(*ch_testbus)[3]), (!(*ch_testbus)[2]), (!(*ch_testbus)[1]), (!(*ch_testbus)[0]));

    no_channel = wire("no_channel", 1);
    *no_channel = g.remap_addr.bitwise_and();
    cal_dprio_rden_sig = wire("cal_dprio_rden_sig", 1);
}

void NETLIST::build_state_wires()
{
    cal_state = wire("cal_state", 4);
    for (int code = 0; code < 16; ++code) {
        if (!STATE_STEMS[code])
            continue;
        dec[code] = wire(std::string(STATE_STEMS[code]) + "_state", 1);
        std::vector<NBL_PORT *> bits;
        for (int bit = 3; bit >= 0; --bit)
            bits.push_back(((code >> bit) & 1) ? static_cast<NBL_PORT *>(&(*cal_state)[bit]) : &(!(*cal_state)[bit]));
        *dec[code] = all(bits);
    }
    for (int code = 0; code < 16; ++code) {
        if (!STATE_STEMS[code])
            continue;
        num[code] = wire(std::string(STATE_STEMS[code]) + "_num", 4);
        *num[code] = code;
    }
    cal_channel_next = wire("cal_channel_next", cw);
    cal_channel_done = wire("cal_channel_done", 1);
    cal_counter_next = wire("cal_counter_next", 8);
    cal_counter_stb_done = wire("cal_counter_stb_done", 1);
    cal_counter_dw_done = wire("cal_counter_dw_done", 1);
}

void NETLIST::build_control_registers()
{
    channel = reg("channel", cw);
    *channel_num = channel->q;
    cal_ip_done = reg("cal_ip_done", 1);
    cal_counter = reg("cal_counter", 8);
    cal_did_dprio = reg("cal_did_dprio", 1);
    cal_dprio_save = reg("cal_dprio_save", 8);
    cal_dprio_reuse = reg("cal_dprio_reuse", 1);
    cal_first_rx = reg("cal_first_rx", 1);
    cal_en = reg("cal_en", 1);
    cal_rx_addr = reg("cal_rx_addr", 1);
    cal_pd_addr = reg("cal_pd_addr", 1);
}

void NETLIST::connect_control()
{
    NBL_PORT &reset = g.reset;
    NBL_PORT &dprio_busy = g.dprio_busy;
    NBL_PORT &datain = g.dprio_datain;
    auto q = [](NBL_DFFE *r) -> NBL_PORT & { return r->q; };
    // Operands that both make gates are made one a statement, left first: a
    // compiler evaluates the operands of & and | in an order of its own, and
    // each gate takes the next number. in() and q() only look up.

    // The channel loop.
    set_d(channel, any({&((in(CH_ADV) & (!*cal_channel_done)) & *cal_channel_next),
                        &((in(CH_ADV) & *cal_channel_done) & q(channel)), &(none_of({IDLE, CH_ADV}) & q(channel))}));
    set_d(cal_ip_done, any({&((in(CH_ADV) & *cal_channel_done) & *bit1),
                            &((in(CH_ADV) & (!*cal_channel_done)) & q(cal_ip_done)),
                            &(none_of({CH_ADV}) & q(cal_ip_done))}));

    // The wait and sampling counter.
    set_d(cal_counter, any({&((in(SAMPLE_TB) & (!*cal_counter_stb_done)) & *cal_counter_next),
                            &((in(DPRIO_WAIT) & (!*cal_counter_dw_done)) & *cal_counter_next)}));

    // The access handshake.
    NBL_PORT &not_reset = !reset;
    NBL_PORT &accessing = in(DPRIO_WR) | in(DPRIO_RD);
    NBL_PORT &access_on = not_reset & accessing;
    NBL_PORT &idle_port = !dprio_busy;
    NBL_PORT &did_busy = dprio_busy & q(cal_did_dprio);
    NBL_PORT &did_next = idle_port | did_busy;
    cal_did_dprio->d = access_on & did_next;
    NBL_PORT &read_back = (in(DPRIO_RD) & (!dprio_busy)) & q(cal_did_dprio);
    NBL_PORT &not_reading = !*cal_dprio_rden_sig;
    NBL_PORT &read_done = read_back & not_reading;
    set_d(cal_dprio_save, any({&(read_done & (datain.range(15, 11), datain.range(2, 0))),
                               &(none_of({DPRIO_RD}) & q(cal_dprio_save))}));
    set_d(cal_dprio_reuse, any({&(in(RX_RD) & *bit1), &(none_of({CH_WAIT, RX_RD}) & q(cal_dprio_reuse))}));
    set_d(cal_first_rx, any({&(in(RX_WR) & *bit1), &(none_of({CH_WAIT, RX_WR}) & q(cal_first_rx))}));

    // The calibration enable.
    NBL_PORT &no_channel_keep = (in(TESTBUS_SET) & *no_channel) & q(cal_en);
    NBL_PORT &channel_set = in(TESTBUS_SET) & (!*no_channel);
    NBL_PORT &enable_clear = !q(cal_en);
    NBL_PORT &enable_toggle = channel_set & enable_clear;
    set_d(cal_en, any({&no_channel_keep, &enable_toggle,
                       &((in(OFF_PD_WR) & datain[2]) & q(cal_en)),
                       &(none_of({IDLE, TESTBUS_SET, OFF_PD_WR}) & q(cal_en))}));

    // Which register the port addressed last.
    NBL_PORT &pd_write = (*cal_do_pd_sig | q(cal_span_corner)) | q(rx_done);
    NBL_PORT &rx_read = q(do_rx) & (!q(cal_dprio_reuse));
    // The loop right after the receive search settles (rx_done already 1,
    // do_pd still 0 until its cal_type) goes through cal_rx_rd and cal_rx_wr
    // once more and writes the settled receive code to 0xC01: the walk's
    // last write left the last position tried there, not the midpoint.
    NBL_PORT &rx_settled = q(rx_done) & (!*cal_do_pd_sig);
    NBL_PORT &rx_pending = !q(rx_done);
    NBL_PORT &not_first = !q(cal_first_rx);
    NBL_PORT &not_corner = !q(cal_span_corner);
    NBL_PORT &again = not_first | not_corner;
    NBL_PORT &rx_write = (rx_pending & again) | rx_settled;
    set_d(cal_rx_addr, any({&((in(PD_WR) & (!pd_write)) & q(cal_rx_addr)), &((in(RX_RD) & rx_read) & *bit1),
                            &((in(RX_RD) & (!rx_read)) & q(cal_rx_addr)), &((in(RX_WR) & rx_write) & *bit1),
                            &((in(RX_WR) & (!rx_write)) & q(cal_rx_addr)),
                            &(none_of({CH_WAIT, PD_WR, RX_RD, RX_WR}) & q(cal_rx_addr))}));
    set_d(cal_pd_addr, any({&((in(PD_WR) & pd_write) & *bit1), &((in(PD_WR) & (!pd_write)) & q(cal_pd_addr)),
                            &((in(RX_RD) & (!rx_read)) & q(cal_pd_addr)),
                            &((in(RX_WR) & (!rx_write)) & q(cal_pd_addr)),
                            &(none_of({CH_WAIT, PD_WR, RX_RD, RX_WR}) & q(cal_pd_addr))}));

    // Busy, retention, data, address, strobes, return state and state.
    cal_busy = reg("cal_busy", 1);
    NBL_PORT &busy_clear = !reset;
    NBL_PORT &not_idle = !in(IDLE);
    NBL_PORT &starting = in(IDLE) & g.start;
    NBL_PORT &busy_next = not_idle | starting;
    cal_busy->d = busy_clear & busy_next;
    *busy_full = cal_busy->q;

    cal_retain_addr = reg("cal_retain_addr", 1);
    set_d(cal_retain_addr, any({&(in(PD_WR) & q(cal_pd_addr)), &(in(RX_RD) & q(cal_rx_addr)),
                                &(in(RX_WR) & q(cal_rx_addr)),
                                &(none_of({CH_WAIT, PD_WR, RX_RD, RX_WR, SAMPLE_TB}) & q(cal_retain_addr))}));

    cal_dprio_data = reg("cal_dprio_data", 16);
    set_d(cal_dprio_data,
          any({&(in(DPRIO_WR) & q(cal_dprio_data)),
               &(in(OFF_PD_WR) & (datain.range(15, 7), q(cal_en), datain.range(5, 0))),
               &(in(RX_WR) & (q(cal_dprio_save).range(7, 3), *cal_rx, q(cal_dprio_save).range(2, 0))),
               &(in(PD_WR) & *cal_pd)}));
    g.dprio_dataout = cal_dprio_data->q;

    NBL_WIRE *hexC01 = wire("hexC01", 12);
    *hexC01 = 0xC01;
    NBL_WIRE *hexC02 = wire("hexC02", 12);
    *hexC02 = 0xC02;
    NBL_WIRE *hexC06 = wire("hexC06", 12);
    *hexC06 = 0xC06;
    cal_dprio_addr = reg("cal_dprio_addr", 12);
    set_d(cal_dprio_addr, any({&((in(DPRIO_RD) | in(DPRIO_WR)) & q(cal_dprio_addr)),
                               &((in(RX_RD) | in(RX_WR)) & *hexC01), &((in(OFF_PD_RD) | in(OFF_PD_WR)) & *hexC02),
                               &(in(PD_WR) & *hexC06)}));
    g.dprio_addr = (*bit0, *bit0, wide_channel_num->range(1, 0), q(cal_dprio_addr));

    cal_dprio_rden = reg("cal_dprio_rden", 1);
    NBL_PORT &rd_clear = (!reset) & in(DPRIO_RD);
    NBL_PORT &rd_free = !dprio_busy;
    NBL_PORT &rd_on = rd_clear & rd_free;
    NBL_PORT &rd_first = !q(cal_did_dprio);
    NBL_PORT &rd_held = q(cal_did_dprio) & q(cal_dprio_rden);
    NBL_PORT &rd_strobe = rd_first | rd_held;
    cal_dprio_rden->d = rd_on & rd_strobe;
    g.dprio_rden = cal_dprio_rden->q;
    *cal_dprio_rden_sig = cal_dprio_rden->q;
    cal_dprio_wren = reg("cal_dprio_wren", 1);
    NBL_PORT &wr_clear = (!reset) & in(DPRIO_WR);
    NBL_PORT &wr_free = !dprio_busy;
    NBL_PORT &wr_on = wr_clear & wr_free;
    NBL_PORT &wr_first = !q(cal_did_dprio);
    NBL_PORT &wr_held = q(cal_did_dprio) & q(cal_dprio_wren);
    NBL_PORT &wr_strobe = wr_first | wr_held;
    cal_dprio_wren->d = wr_on & wr_strobe;
    cal_dprio_wren_sig = wire("cal_dprio_wren_sig", 1);
    *cal_dprio_wren_sig = cal_dprio_wren->q;
    g.dprio_wren = (!q(cal_retain_addr)) & q(cal_dprio_wren);
    g.retain_addr = *cal_dprio_wren_sig & q(cal_retain_addr);

    ret_state = reg("ret_state", 4);
    NBL_PORT &rx_loop = q(do_rx) | rx_settled;
    set_d(ret_state, any({&(in(OFF_PD_RD) & *num[OFF_PD_WR]),
                          &((in(OFF_PD_WR) & q(cal_en)) & *num[PD_WR]),
                          &((in(OFF_PD_WR) & (!q(cal_en))) & *num[CH_ADV]),
                          &((in(PD_WR) & rx_loop) & *num[RX_RD]), &((in(PD_WR) & (!rx_loop)) & *num[DPRIO_WAIT]),
                          &(in(RX_RD) & *num[RX_WR]), &(in(RX_WR) & *num[DPRIO_WAIT]),
                          &((in(DPRIO_RD) | in(DPRIO_WR)) & q(ret_state))}));

    state = reg("state", 4);
    NBL_PORT &go = (q(p0addr) & (!q(cal_ip_done))) | g.start;
    NBL_PORT &pd_go = (q(do_pd) | q(cal_span_corner)) | q(rx_done);
    NBL_PORT &rd_busy = dprio_busy | (!q(cal_did_dprio));
    NBL_PORT &rd_pending = q(cal_did_dprio) & q(cal_dprio_rden);
    NBL_PORT &rd_wait = rd_busy | rd_pending;
    NBL_PORT &rd_ready = (!dprio_busy) & q(cal_did_dprio);
    NBL_PORT &rd_low = !q(cal_dprio_rden);
    NBL_PORT &rd_back = rd_ready & rd_low;
    NBL_PORT &wr_busy = dprio_busy | (!q(cal_did_dprio));
    NBL_PORT &wr_pending = q(cal_did_dprio) & q(cal_dprio_wren);
    NBL_PORT &wr_wait = wr_busy | wr_pending;
    NBL_PORT &wr_ready = (!dprio_busy) & q(cal_did_dprio);
    NBL_PORT &wr_low = !q(cal_dprio_wren);
    NBL_PORT &wr_back = wr_ready & wr_low;
    NBL_PORT &next = any({
        &((in(IDLE) & go) & *num[CH_WAIT]),
        &((in(IDLE) & (!go)) & *num[IDLE]),
        &(in(CH_WAIT) & *num[TESTBUS_SET]),
        &((in(TESTBUS_SET) & *no_channel) & *num[CH_ADV]),
        &((in(TESTBUS_SET) & (!*no_channel)) & *num[OFF_PD_RD]),
        &(in(OFF_PD_RD) & *num[DPRIO_RD]),
        &((in(OFF_PD_WR) & (!datain[2])) & *num[CH_ADV]),
        &((in(OFF_PD_WR) & datain[2]) & *num[DPRIO_WR]),
        &((in(PD_WR) & pd_go) & *num[DPRIO_WR]),
        &((in(PD_WR) & (!pd_go)) & *num[RX_RD]),
        &((in(RX_RD) & rx_read) & *num[DPRIO_RD]),
        &((in(RX_RD) & (!rx_read)) & *num[RX_WR]),
        &((in(RX_WR) & rx_write) & *num[DPRIO_WR]),
        &((in(RX_WR) & (!rx_write)) & *num[DPRIO_WAIT]),
        &((in(DPRIO_WAIT) & *cal_counter_dw_done) & *num[SAMPLE_TB]),
        &((in(DPRIO_WAIT) & (!*cal_counter_dw_done)) & *num[DPRIO_WAIT]),
        &((in(SAMPLE_TB) & *cal_counter_stb_done) & *num[TYPE]),
        &((in(SAMPLE_TB) & (!*cal_counter_stb_done)) & *num[SAMPLE_TB]),
        &(in(TYPE) & *num[TEST_INPUT]),
        &((in(TEST_INPUT) & (!q(rx_done))) & *num[PD_WR]),
        &(((in(TEST_INPUT) & q(rx_done)) & q(do_pd)) & *num[PD_WR]),
        &(((in(TEST_INPUT) & q(rx_done)) & (!q(do_pd))) & *num[TESTBUS_SET]),
        &((in(CH_ADV) & (!*cal_channel_done)) & *num[CH_WAIT]),
        &((in(CH_ADV) & *cal_channel_done) & *num[IDLE]),
        &((in(DPRIO_RD) & rd_wait) & *num[DPRIO_RD]),
        &((in(DPRIO_RD) & rd_back) & q(ret_state)),
        &((in(DPRIO_WR) & wr_wait) & *num[DPRIO_WR]),
        &((in(DPRIO_WR) & wr_back) & q(ret_state)),
    });
    state->d = ((!reset) & *full_activator) & next;
    *cal_state = state->q;
}

void NETLIST::build_control_arithmetic()
{
    TZL_LPM_ADD_SUB *count = adder("next_count_val", 8, "YES");
    count->LPM_DIRECTION = "ADD";
    count->dataa = cal_counter->q;
    count->datab = 1;
    *cal_counter_next = count->result;

    TZL_LPM_COMPARE *stb = new TZL_LPM_COMPARE(&g, "iname=cal_count_stb_cmpr", 0);
    stb->LPM_WIDTH = 8;
    stb->dataa = cal_counter->q;
    stb->datab = w - 1;
    *cal_counter_stb_done = stb->aeb;

    TZL_LPM_COMPARE *dw = new TZL_LPM_COMPARE(&g, "iname=cal_count_dw_cmpr", 0);
    dw->LPM_WIDTH = 8;
    dw->dataa = cal_counter->q;
    dw->datab = 10;
    *cal_counter_dw_done = dw->aeb;

    TZL_LPM_ADD_SUB *next_channel = adder("next_ch_num", cw, "YES");
    next_channel->LPM_DIRECTION = "ADD";
    next_channel->dataa = channel->q;
    next_channel->datab = 1;
    *cal_channel_next = next_channel->result;

    TZL_LPM_COMPARE *last = new TZL_LPM_COMPARE(&g, "iname=cal_ch_cmpr", 0);
    last->LPM_WIDTH = cw;
    last->dataa = channel->q;
    last->datab = n - 1;
    *cal_channel_done = last->aeb;
}

}  // namespace mrv_cal
