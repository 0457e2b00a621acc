// The search side of the calibration controller: the sampling of the
// current channel's test bus, the receive offset search (span corner, walk
// up, jump to the top, walk down, midpoint) and the four phase-detector
// searches, and the register codes written from the sweep positions.
#include "nbl_concat.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_mrv_cal_netlist.h"

namespace mrv_cal {

void NETLIST::build_search_wires()
{
    cal_do_pd_sig = wire("cal_do_pd_sig", 1);
    cal_do_rx_sig = wire("cal_do_rx_sig", 1);
    cal_inc_sig = wire("cal_inc_sig", 4);
    cal_pd_xor = wire("cal_pd_xor", 4);
    cal_pd_xor_nand = wire("cal_pd_xor_nand", 1);
    const int degrees[4] = {0, 90, 180, 270};
    for (int k = 0; k < 4; ++k) {
        PHASE &p = phase[k];
        p.degrees = degrees[k];
        p.testbus_bit = k;
        p.flag_bit = 3 - k;
        p.starts_high = k % 2 == 1;
        p.spans = k % 2 == 0;
        p.code = wire("int_pd" + std::to_string(p.degrees), 4);
    }
    cal_pd = wire("cal_pd", 16);
    cal_rx = wire("cal_rx", 8);
    cal_rx_sig = wire("cal_rx_sig", 5);
    rx_done_sig = wire("rx_done_sig", 1);
    rx_inc_sig = wire("rx_inc_sig", 1);
    int_rx_m = wire("int_rx_m", 4);
    for (PHASE &p : phase)
        p.code_m = wire("int_pd" + std::to_string(p.degrees) + "_m", 4);
    for (PHASE &p : phase)
        p.full = wire("cal_pd" + std::to_string(p.degrees) + "_F", 1);
    cal_pd0_7 = wire("cal_pd0_7", 1);
    for (PHASE &p : phase)
        p.is_l = wire("cal_pd" + std::to_string(p.degrees) + "_isL", 1);
    for (PHASE &p : phase)
        p.err = wire("cal_pd" + std::to_string(p.degrees) + "_err", 1);
    rx_max = wire("rx_max", 1);
    rx_is_l = wire("rx_isL", 1);
    rx_err = wire("rx_err", 1);
}

void NETLIST::build_search_registers()
{
    cal_span_corner = reg("cal_span_corner", 1);
    cal_done = reg("cal_done", 4);
    do_rx = reg("do_rx", 1);
    *cal_do_rx_sig = do_rx->q;
    do_pd = reg("do_pd", 1);
    *cal_do_pd_sig = do_pd->q;
    rx_inc = reg("rx_inc", 1);
    *rx_inc_sig = rx_inc->q;
    rx_done = reg("rx_done", 1);
    *rx_done_sig = rx_done->q;
    cal_inc = reg("cal_inc", 4);
    *cal_inc_sig = cal_inc->q;
    cal_pd_0 = reg("cal_pd_0", 4, true);
    cal_pd_1 = reg("cal_pd_1", 4, true);
    cal_rx_lr_next = wire("cal_rx_lr_next", 5);
    cal_rx_lr_avg = wire("cal_rx_lr_avg", 6);
    cal_rx_lr = reg("cal_rx_lr", 5);
    *cal_rx_sig = cal_rx_lr->q;
    cal_rx_lr_l = reg("cal_rx_lr_l", 5);
    for (PHASE &p : phase) {
        const std::string stem = "cal_pd" + std::to_string(p.degrees);
        p.next = wire(stem + "_next", 4);
        p.avg = wire(stem + "_avg", 5);
        p.pd = reg(stem, 4);
    }
    for (PHASE &p : phase)
        p.pd_l = reg("cal_pd" + std::to_string(p.degrees) + "_l", 4);
}

void NETLIST::connect_search()
{
    auto q = [](NBL_DFFE *r) -> NBL_PORT & { return r->q; };
    NBL_PORT &span = q(cal_span_corner);
    NBL_PORT &rxd = q(rx_done);
    NBL_PORT &rxi = q(rx_inc);
    NBL_PORT &drx = q(do_rx);

    // 1. The sampling window: a bit stays set in cal_pd_0 while the test
    // bus bit is 0, in cal_pd_1 while it is 1.
    NBL_PORT &reload = in(PD_WR) | in(RX_WR);
    set_d(cal_pd_0,
          any({&(reload & *hexF), &(in(SAMPLE_TB) & (q(cal_pd_0) & *ch_testbus_inv)),
               &(none_of({PD_WR, RX_WR, SAMPLE_TB}) & q(cal_pd_0))}),
          *hexF);
    set_d(cal_pd_1,
          any({&(reload & *hexF), &(in(SAMPLE_TB) & (q(cal_pd_1) & *ch_testbus)),
               &(none_of({PD_WR, RX_WR, SAMPLE_TB}) & q(cal_pd_1))}),
          *hexF);
    *cal_pd_xor = q(cal_pd_0) ^ q(cal_pd_1);
    *cal_pd_xor_nand = ~(*cal_pd_xor)[0] & ~(*cal_pd_xor)[2];

    // 2. The decisions taken in cal_type.
    set_d(do_rx, any({&(in(CH_WAIT) & *bit1), &((in(TYPE) & (!*cal_pd_xor_nand)) & (!*rx_done_sig)),
                      &(none_of({CH_WAIT, TYPE}) & drx)}));
    set_d(do_pd, any({&(in(CH_WAIT) & *bit1), &((in(TYPE) & (!q(cal_done).bitwise_and())) & *rx_done_sig),
                      &(none_of({CH_WAIT, TYPE}) & q(do_pd))}));

    // 3. The receive search.
    NBL_PORT &up_to_top = ((!span) & (!rxi));
    set_d(rx_done,
          any({&(in(TEST_INPUT) &
                 (((!rxd) & (((!drx) & any({&(span & *bit1), &(((!span) & rxi) & *bit1), &(((!span) & (!rxi)) & rxd)})) |
                           (drx & ((*rx_err & *bit1) | ((!*rx_err) & rxd))))) |
                  (rxd & *bit1))),
               &(none_of({TEST_INPUT, CH_WAIT}) & rxd)}));
    set_d(rx_inc, any({&((in(TEST_INPUT) & (!*rx_done_sig)) & (((!drx) & (!span)) | (drx & rxi))),
                       &((in(TEST_INPUT) & *rx_done_sig) & rxi), &(none_of({TEST_INPUT, CH_WAIT}) & rxi)}));
    NBL_PORT &lr = q(cal_rx_lr);
    NBL_PORT &top5 = (*bit1, *hexF);
    NBL_PORT &rx_rows = any({
        &(((!drx) & span) & lr),
        &(((!drx) & up_to_top) & top5),
        &((((!drx) & (!span)) & rxi) & cal_rx_lr_avg->range(5, 1)),
        &((drx & *rx_err) & ((rxi & lr) | ((!rxi) & top5))),
        &(((drx & (!*rx_err)) & span) & lr),
        &(((drx & (!*rx_err)) & (!span)) & *cal_rx_lr_next),
    });
    set_d(cal_rx_lr, any({&(in(CH_WAIT) & (*bit0, *hex0)), &((in(TEST_INPUT) & rxd) & lr),
                          &((in(TEST_INPUT) & (!rxd)) & rx_rows), &(none_of({CH_WAIT, TEST_INPUT}) & lr)}));
    NBL_PORT &lr_l = q(cal_rx_lr_l);
    set_d(cal_rx_lr_l, any({&(in(TEST_INPUT) & any({&((((!rxd) & (!drx)) & up_to_top) & lr),
                                                     &(((((!rxd) & (!drx)) & (!span)) & rxi) & lr_l),
                                                     &(((!rxd) & drx) & lr_l), &(rxd & lr_l)})),
                            &(none_of({TEST_INPUT}) & lr_l)}));
    NBL_PORT &searching = *cal_do_rx_sig & (!*rx_err);
    set_d(cal_span_corner,
          any({&(in(CH_WAIT) & *bit1),
               &((in(TEST_INPUT) & (!*rx_done_sig)) &
                 any({&(((searching & span) & *cal_pd0_7) & *bit0), &(((searching & span) & (!*cal_pd0_7)) & span),
                      &((searching & (!span)) & span), &((*cal_do_rx_sig & *rx_err) & span),
                      &((!*cal_do_rx_sig) & span)})),
               &(none_of({CH_WAIT, TEST_INPUT}) & span)}));

    // 4, 5. The phase searches.
    for (PHASE &p : phase) {
        const int b = p.flag_bit;
        NBL_PORT &pd = q(p.pd);
        NBL_PORT &x = (*cal_pd_xor)[p.testbus_bit];
        NBL_PORT &done_b = q(cal_done)[b];
        NBL_PORT &inc_b = q(cal_inc)[b];
        NBL_PORT &start_value = p.starts_high ? *hex8 : *hex0;
        NBL_PORT &walking = (in(TEST_INPUT) & *cal_do_pd_sig) & (!done_b);
        NBL_PORT &idle = in(TEST_INPUT) & ((!*cal_do_pd_sig) | done_b);

        cal_done->d[b] = (!g.reset) & any({&(walking & any({&(((!x) & (*cal_inc_sig)[b]) & *bit1),
                                                          &(((!x) & (!(*cal_inc_sig)[b])) & done_b),
                                                          &((x & *p.err) & *bit1), &((x & (!*p.err)) & done_b)})),
                                         &(idle & done_b), &(none_of({TEST_INPUT, CH_WAIT}) & done_b)});
        cal_inc->d[b] = (!g.reset) & any({&(walking & ((!x) | (x & inc_b))), &(idle & inc_b),
                                        &(none_of({TEST_INPUT, CH_WAIT}) & inc_b)});

        // What the receive search does to the phase.
        NBL_PORT &last_rows = p.spans ? ((span & *p.next) | ((!span) & pd)) : ((span & pd) | ((!span) & pd));
        NBL_PORT &during_rx =
            (((!drx) & any({&(span & *hex0), &(up_to_top & pd), &(((!span) & rxi) & *hex0)})) |
             ((drx & *rx_err) & *hex0)) |
            ((drx & (!*rx_err)) & last_rows);
        set_d(p.pd,
              any({&(in(CH_WAIT) & start_value),
                   &(walking & any({&(((!x) & (!inc_b)) & *hexF), &(((!x) & inc_b) & p.avg->range(4, 1)),
                                    &((x & *p.err) & ((inc_b & pd) | ((!inc_b) & *hex0))),
                                    &((x & (!*p.err)) & *p.next)})),
                   &((in(TEST_INPUT) & (!rxd)) & during_rx),
                   &(((in(TEST_INPUT) & rxd) & ((!*cal_do_pd_sig) | done_b)) & pd),
                   &(none_of({CH_WAIT, TEST_INPUT}) & pd)}),
              start_value);
        NBL_PORT &pd_l = q(p.pd_l);
        set_d(p.pd_l, any({&(in(TEST_INPUT) &
                             any({&((((*cal_do_pd_sig & (!done_b)) & (!x)) & (!inc_b)) & pd),
                                  &((((*cal_do_pd_sig & (!done_b)) & (!x)) & inc_b) & pd_l),
                                  &(((*cal_do_pd_sig & (!done_b)) & x) & pd_l),
                                  &(((!*cal_do_pd_sig) | done_b) & pd_l)})),
                           &(none_of({TEST_INPUT}) & pd_l)}));

        // Position 15, the first toggle position, the end of a walk, and
        // the register code (7 - position below 8).
        *p.full = pd.bitwise_and();
        *p.is_l = (!(pd ^ pd_l).bitwise_or());
        *p.err = (*p.full & (!inc_b)) | (*p.is_l & inc_b);
        *p.code = (pd[3] & pd) | ((!pd[3]) & *p.code_m);
    }
    *cal_pd0_7 = q(phase[0].pd).range(2, 0).bitwise_and() & (!q(phase[0].pd)[3]);
    *cal_pd = (*phase[0].code, *phase[1].code, *phase[2].code, *phase[3].code);
    *cal_rx = ((!lr[4]) & (*hex0, *int_rx_m)) | (lr[4] & (lr.range(3, 0), *hex0));
    *rx_max = lr.bitwise_and();
    *rx_is_l = (!(lr ^ lr_l).bitwise_or());
    *rx_err = (*rx_max & (!rxi)) | (*rx_is_l & rxi);
}

void NETLIST::build_search_arithmetic()
{
    for (PHASE &p : phase) {
        const std::string degrees = std::to_string(p.degrees);
        TZL_LPM_ADD_SUB *next = adder(("next_cal_pd" + degrees).c_str(), 4, "YES");
        next->add_sub = (!cal_inc->q[p.flag_bit]);
        next->dataa = p.pd->q.range(3, 0);
        next->datab = 1;
        *p.next = next->result;
        TZL_LPM_ADD_SUB *avg = adder(("avg_cal_pd" + degrees).c_str(), 5, "NO");
        avg->LPM_DIRECTION = "ADD";
        avg->dataa = (*bit0, p.pd->q.range(3, 0));
        avg->datab = (*bit0, p.pd_l->q.range(3, 0));
        *p.avg = avg->result;
    }
    TZL_LPM_ADD_SUB *next_rx = adder("next_cal_rx", 5, "YES");
    next_rx->add_sub = (!rx_inc->q);
    next_rx->dataa = cal_rx_lr->q;
    next_rx->datab = 1;
    *cal_rx_lr_next = next_rx->result;
    TZL_LPM_ADD_SUB *avg_rx = adder("avg_cal_rx", 6, "NO");
    avg_rx->LPM_DIRECTION = "ADD";
    avg_rx->dataa = (*bit0, cal_rx_lr->q.range(4, 0));
    avg_rx->datab = (*bit0, cal_rx_lr_l->q.range(4, 0));
    *cal_rx_lr_avg = avg_rx->result;
    TZL_LPM_ADD_SUB *rx_m = adder("int_rx_m_sub", 4, "YES");
    rx_m->LPM_DIRECTION = "SUB";
    rx_m->dataa = *hexF;
    rx_m->datab = cal_rx_lr->q.range(3, 0);
    *int_rx_m = rx_m->result;
    for (PHASE &p : phase) {
        TZL_LPM_ADD_SUB *code = adder(("int_cal_pd" + std::to_string(p.degrees)).c_str(), 4, "YES");
        code->LPM_DIRECTION = "SUB";
        code->dataa = (*bit0, *hex7);
        code->datab = p.pd->q;
        *p.code_m = code->result;
    }
}

}  // namespace mrv_cal
