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
        // The flag vectors run opposite to the test bus. For k = 1 the phase is 90 degrees, with
        // test-bus bit 1, flag bit 2, start value 8 and no stepping in the span corner.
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

// Creates the registers and ties the matching _sig wires to their outputs, so connect_search may
// read either one. The next and avg wires made here stay undriven until build_search_arithmetic
// connects the adders.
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
    // Both window registers power up at all ones, the same value they take on reset: no level has
    // been ruled out for any bit yet.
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

// Each register's next value is an OR of rows, each gated by the states or flags in which it
// applies. Holding a value is a row too, usually the none_of one. A state that gets its own row
// must therefore also join that none_of list, or the old value is ORed into the new one.
void NETLIST::connect_search()
{
    auto q = [](NBL_DFFE *r) -> NBL_PORT & { return r->q; };
    NBL_PORT &span = q(cal_span_corner);
    NBL_PORT &rxd = q(rx_done);
    NBL_PORT &rxi = q(rx_inc);
    NBL_PORT &drx = q(do_rx);
    // Operands that both make gates are made one a statement, left first: a
    // compiler evaluates the operands of & and | in an order of its own, and
    // each gate takes the next number. in() and q() only look up; the terms
    // of a list are made in their order.

    // 1. The sampling window: a bit stays set in cal_pd_0 while the test
    // bus bit is 0, in cal_pd_1 while it is 1.
    NBL_PORT &reload = in(PD_WR) | in(RX_WR);
    // Samples 0, 0, 0 of a bus bit leave 1 in cal_pd_0 and 0 in cal_pd_1, so the xor is 1: steady.
    // Samples 0, 1, 0 clear both, so the xor is 0: toggled. A freshly reloaded window also gives
    // 0, so the xor tells something only after SAMPLE_TB has run.
    set_d(cal_pd_0,
          any({&(reload & *hexF), &(in(SAMPLE_TB) & (q(cal_pd_0) & *ch_testbus_inv)),
               &(none_of({PD_WR, RX_WR, SAMPLE_TB}) & q(cal_pd_0))}),
          *hexF);
    set_d(cal_pd_1,
          any({&(reload & *hexF), &(in(SAMPLE_TB) & (q(cal_pd_1) & *ch_testbus)),
               &(none_of({PD_WR, RX_WR, SAMPLE_TB}) & q(cal_pd_1))}),
          *hexF);
    *cal_pd_xor = q(cal_pd_0) ^ q(cal_pd_1);
    // The result is high only when xor bits 0 and 2 are both 0, that is, when phases 0 and 180
    // have both toggled. The receive search judges a position by these two phases alone.
    NBL_PORT &xor0_clear = ~(*cal_pd_xor)[0];
    NBL_PORT &xor2_clear = ~(*cal_pd_xor)[2];
    *cal_pd_xor_nand = xor0_clear & xor2_clear;

    // 2. The decisions taken in cal_type.
    NBL_PORT &rx_wait_start = in(CH_WAIT) & *bit1;
    // TYPE leaves do_rx high while phase 0 or 180 is still steady and the receive search is open.
    // In TEST_INPUT, do_rx low with rx_done low therefore means that the current position toggled.
    NBL_PORT &type_differs = in(TYPE) & (!*cal_pd_xor_nand);
    NBL_PORT &rx_not_done = !*rx_done_sig;
    NBL_PORT &rx_starts = type_differs & rx_not_done;
    set_d(do_rx, any({&rx_wait_start, &rx_starts, &(none_of({CH_WAIT, TYPE}) & drx)}));
    // In TYPE do_pd rises only with rx_done set and at least one cal_done bit clear, which holds
    // the phase walks back until the receive search has ended.
    set_d(do_pd, any({&(in(CH_WAIT) & *bit1), &((in(TYPE) & (!q(cal_done).bitwise_and())) & *rx_done_sig),
                      &(none_of({CH_WAIT, TYPE}) & q(do_pd))}));

    // 3. The receive search.
    NBL_PORT &below_corner = !span;
    NBL_PORT &stepping_down = !rxi;
    // rx_inc low means the walk goes up and high means it goes down, because the adder adds on the
    // inverted flag.
    NBL_PORT &up_to_top = below_corner & stepping_down;
    NBL_PORT &rx_unsettled = !rxd;
    NBL_PORT &rx_before = !drx;
    NBL_PORT &corner_hit = span & *bit1;
    NBL_PORT &up_step = ((!span) & rxi) & *bit1;
    NBL_PORT &top_below = !span;
    NBL_PORT &top_down = !rxi;
    NBL_PORT &at_top = (top_below & top_down) & rxd;
    // A toggle ends the search at once in the span corner or on the way down. A toggle on the way
    // up does not: it only turns the walk round.
    NBL_PORT &pre_search = rx_before & any({&corner_hit, &up_step, &at_top});
    NBL_PORT &err_stop = *rx_err & *bit1;
    NBL_PORT &err_keep = (!*rx_err) & rxd;
    // With the position still steady, only rx_err ends the search, so a walk that meets no toggle
    // stops at its limit.
    NBL_PORT &search_step = drx & (err_stop | err_keep);
    NBL_PORT &rx_progress = rx_unsettled & (pre_search | search_step);
    NBL_PORT &rx_kept = rxd & *bit1;
    NBL_PORT &rx_done_test = in(TEST_INPUT) & (rx_progress | rx_kept);
    set_d(rx_done, any({&rx_done_test, &(none_of({TEST_INPUT, CH_WAIT}) & rxd)}));
    NBL_PORT &inc_testing = in(TEST_INPUT) & (!*rx_done_sig);
    NBL_PORT &inc_before = !drx;
    NBL_PORT &inc_below = !span;
    NBL_PORT &inc_start = inc_before & inc_below;
    // The first toggle outside the corner sets rx_inc, and it then stays set until CH_WAIT, so the
    // walk turns only once per channel.
    NBL_PORT &inc_next = inc_start | (drx & rxi);
    NBL_PORT &inc_walk = inc_testing & inc_next;
    set_d(rx_inc, any({&inc_walk, &((in(TEST_INPUT) & *rx_done_sig) & rxi),
                       &(none_of({TEST_INPUT, CH_WAIT}) & rxi)}));
    NBL_PORT &lr = q(cal_rx_lr);
    NBL_PORT &top5 = (*bit1, *hexF);
    NBL_PORT &row_corner = ((!drx) & span) & lr;
    // The first toggle on the way up sends the position to 31. The same step saves the old
    // position in cal_rx_lr_l, which the midpoint needs later.
    NBL_PORT &row_top = ((!drx) & up_to_top) & top5;
    NBL_PORT &mid_before = !drx;
    NBL_PORT &mid_below = !span;
    NBL_PORT &mid_up = (mid_before & mid_below) & rxi;
    // Dropping bit 0 of the 6-bit sum halves it. With a first toggle at 6 and one at 20 on the way
    // down, the sum is 26 and the position becomes 13.
    NBL_PORT &row_mid = mid_up & cal_rx_lr_avg->range(5, 1);
    NBL_PORT &row_err_on = drx & *rx_err;
    NBL_PORT &row_err_up = rxi & lr;
    NBL_PORT &row_err_down = (!rxi) & top5;
    NBL_PORT &row_err = row_err_on & (row_err_up | row_err_down);
    // The receive position stands still while the span corner is swept, as only phases 0 and 180
    // move then.
    NBL_PORT &row_hold = ((drx & (!*rx_err)) & span) & lr;
    NBL_PORT &row_walk_on = drx & (!*rx_err);
    NBL_PORT &row_walk_below = !span;
    NBL_PORT &row_walk = (row_walk_on & row_walk_below) & *cal_rx_lr_next;
    NBL_PORT &rx_rows = any({&row_corner, &row_top, &row_mid, &row_err, &row_hold, &row_walk});
    set_d(cal_rx_lr, any({&(in(CH_WAIT) & (*bit0, *hex0)), &((in(TEST_INPUT) & rxd) & lr),
                          &((in(TEST_INPUT) & (!rxd)) & rx_rows), &(none_of({CH_WAIT, TEST_INPUT}) & lr)}));
    NBL_PORT &lr_l = q(cal_rx_lr_l);
    NBL_PORT &last_unsettled = !rxd;
    NBL_PORT &last_before = !drx;
    // Loads the position of the first upward toggle. The other rows hold it, so it serves both as
    // the lower limit of the downward walk and as one end of the midpoint.
    NBL_PORT &last_top = ((last_unsettled & last_before) & up_to_top) & lr;
    NBL_PORT &keep_unsettled = !rxd;
    NBL_PORT &keep_before = !drx;
    NBL_PORT &keep_pair = keep_unsettled & keep_before;
    NBL_PORT &keep_up = ((keep_pair & (!span)) & rxi) & lr_l;
    set_d(cal_rx_lr_l, any({&(in(TEST_INPUT) &
                              any({&last_top, &keep_up, &(((!rxd) & drx) & lr_l), &(rxd & lr_l)})),
                            &(none_of({TEST_INPUT}) & lr_l)}));
    NBL_PORT &searching = *cal_do_rx_sig & (!*rx_err);
    NBL_PORT &corner_start = in(CH_WAIT) & *bit1;
    NBL_PORT &corner_testing = in(TEST_INPUT) & (!*rx_done_sig);
    NBL_PORT &corner_low = ((searching & span) & *cal_pd0_7) & *bit0;
    NBL_PORT &corner_on = searching & span;
    NBL_PORT &corner_high = !*cal_pd0_7;
    NBL_PORT &corner_keep = (corner_on & corner_high) & span;
    NBL_PORT &corner_rows = any({&corner_low, &corner_keep, &((searching & (!span)) & span),
                                 &((*cal_do_rx_sig & *rx_err) & span), &((!*cal_do_rx_sig) & span)});
    // The corner starts set for each channel and falls when phase 0 is at position 7 and the
    // search is still without a toggle. From then on the receive position walks instead.
    set_d(cal_span_corner, any({&corner_start, &(corner_testing & corner_rows),
                                &(none_of({CH_WAIT, TEST_INPUT}) & span)}));

    // 4, 5. The phase searches.
    for (PHASE &p : phase) {
        const int b = p.flag_bit;
        NBL_PORT &pd = q(p.pd);
        NBL_PORT &x = (*cal_pd_xor)[p.testbus_bit];
        NBL_PORT &done_b = q(cal_done)[b];
        NBL_PORT &inc_b = q(cal_inc)[b];
        NBL_PORT &start_value = p.starts_high ? *hex8 : *hex0;
        NBL_PORT &testing_pd = in(TEST_INPUT) & *cal_do_pd_sig;
        NBL_PORT &not_done = !done_b;
        // A phase walks only while do_pd is set and its own done bit is clear, so the four
        // searches run side by side and may end at different steps.
        NBL_PORT &walking = testing_pd & not_done;
        NBL_PORT &idle = in(TEST_INPUT) & ((!*cal_do_pd_sig) | done_b);

        NBL_PORT &done_clear = !g.reset;
        NBL_PORT &stop_low = !x;
        // As in the receive search, a toggle ends the walk only on the way down. The first one, on
        // the way up, just sets the direction bit below.
        NBL_PORT &stop_up = (stop_low & (*cal_inc_sig)[b]) & *bit1;
        NBL_PORT &hold_low = !x;
        NBL_PORT &hold_down = !(*cal_inc_sig)[b];
        NBL_PORT &hold_walk = (hold_low & hold_down) & done_b;
        NBL_PORT &done_rows = any({&(walking & any({&stop_up, &hold_walk, &((x & *p.err) & *bit1),
                                                     &((x & (!*p.err)) & done_b)})),
                                   &(idle & done_b), &(none_of({TEST_INPUT, CH_WAIT}) & done_b)});
        // The reset gating is written out here because a single bit of d is driven, where set_d
        // drives the whole register.
        cal_done->d[b] = done_clear & done_rows;
        NBL_PORT &inc_clear = !g.reset;
        NBL_PORT &inc_turn = !x;
        NBL_PORT &inc_hold = x & inc_b;
        NBL_PORT &inc_rows = any({&(walking & (inc_turn | inc_hold)), &(idle & inc_b),
                                  &(none_of({TEST_INPUT, CH_WAIT}) & inc_b)});
        cal_inc->d[b] = inc_clear & inc_rows;

        // What the receive search does to the phase.
        NBL_PORT &corner_value = p.spans ? *p.next : pd;
        // In the corner phases 0 and 180 step up from 0 while 90 and 270 stay at 8. The step that
        // leaves position 7 also drops the corner flag, so all four stand at 8 for the receive
        // walk.
        NBL_PORT &span_part = span & corner_value;
        NBL_PORT &rest_part = (!span) & pd;
        NBL_PORT &last_rows = span_part | rest_part;
        NBL_PORT &rx_off = !drx;
        // When the receive search ends, by a toggle or by rx_err, every phase goes to 0, including
        // those with start value 8, so each phase walk begins at the bottom. Only the turn to the
        // top keeps the phase positions.
        NBL_PORT &rx_off_rows = rx_off & any({&(span & *hex0), &(up_to_top & pd), &(((!span) & rxi) & *hex0)});
        NBL_PORT &rx_err_rows = (drx & *rx_err) & *hex0;
        NBL_PORT &rx_early = rx_off_rows | rx_err_rows;
        NBL_PORT &rx_late = (drx & (!*rx_err)) & last_rows;
        NBL_PORT &during_rx = rx_early | rx_late;
        NBL_PORT &pd_start = in(CH_WAIT) & start_value;
        NBL_PORT &top_x = !x;
        NBL_PORT &top_dir = !inc_b;
        NBL_PORT &to_top = (top_x & top_dir) & *hexF;
        NBL_PORT &mid_turn = (!x) & inc_b;
        // With a first toggle at 3 and one at 10 on the way down, the 5-bit sum is 13 and bits 4
        // to 1 give position 6.
        NBL_PORT &to_mid = mid_turn & p.avg->range(4, 1);
        NBL_PORT &err_on = x & *p.err;
        NBL_PORT &err_up = inc_b & pd;
        NBL_PORT &err_down = (!inc_b) & *hex0;
        // A walk that reaches 15 without a toggle falls back to position 0. One that comes down to
        // its first toggle position stays there.
        NBL_PORT &to_err = err_on & (err_up | err_down);
        NBL_PORT &pd_walk = walking & any({&to_top, &to_mid, &to_err, &((x & (!*p.err)) & *p.next)});
        NBL_PORT &pd_rx = (in(TEST_INPUT) & (!rxd)) & during_rx;
        NBL_PORT &pd_settled = in(TEST_INPUT) & rxd;
        NBL_PORT &pd_idle = (!*cal_do_pd_sig) | done_b;
        NBL_PORT &pd_keep = (pd_settled & pd_idle) & pd;
        set_d(p.pd, any({&pd_start, &pd_walk, &pd_rx, &pd_keep, &(none_of({CH_WAIT, TEST_INPUT}) & pd)}),
              start_value);
        NBL_PORT &pd_l = q(p.pd_l);
        NBL_PORT &l_top_walk = *cal_do_pd_sig & (!done_b);
        NBL_PORT &l_top_x = !x;
        NBL_PORT &l_top_on = l_top_walk & l_top_x;
        NBL_PORT &l_top_dir = !inc_b;
        // Saves the position of the first toggle in the same step that sends the phase to 15. Once
        // the direction bit is set this row is off and the value holds.
        NBL_PORT &l_top = (l_top_on & l_top_dir) & pd;
        NBL_PORT &l_up_walk = *cal_do_pd_sig & (!done_b);
        NBL_PORT &l_up_x = !x;
        NBL_PORT &l_up = ((l_up_walk & l_up_x) & inc_b) & pd_l;
        set_d(p.pd_l, any({&(in(TEST_INPUT) & any({&l_top, &l_up, &(((*cal_do_pd_sig & (!done_b)) & x) & pd_l),
                                                    &(((!*cal_do_pd_sig) | done_b) & pd_l)})),
                           &(none_of({TEST_INPUT}) & pd_l)}));

        // Position 15, the first toggle position, the end of a walk, and
        // the register code (7 - position below 8).
        *p.full = pd.bitwise_and();
        *p.is_l = (!(pd ^ pd_l).bitwise_or());
        // The limit depends on the direction: position 15 going up, the saved first toggle
        // position going down. The walk stops there, so the 4-bit step never wraps past 15 or
        // drops below the saved position.
        NBL_PORT &end_full = *p.full & (!inc_b);
        NBL_PORT &end_first = *p.is_l & inc_b;
        *p.err = end_full | end_first;
        // Positions 8 to 15 are written unchanged and the lower half is reversed: position 0 gives
        // code 7, 6 gives 1, 7 gives 0 and 8 gives 8.
        NBL_PORT &code_high = pd[3] & pd;
        NBL_PORT &code_low = (!pd[3]) & *p.code_m;
        *p.code = code_high | code_low;
    }
    NBL_PORT &low_bits_set = q(phase[0].pd).range(2, 0).bitwise_and();
    *cal_pd0_7 = low_bits_set & (!q(phase[0].pd)[3]);
    *cal_pd = (*phase[0].code, *phase[1].code, *phase[2].code, *phase[3].code);
    // The two halves of the receive range use different nibbles of the code. Position 13 gives
    // 0x02, from 15 - 13 in the low nibble, and position 20 gives 0x40. Positions 15 and 16 both
    // give 0x00.
    NBL_PORT &rx_low_sel = !lr[4];
    NBL_PORT &rx_low = rx_low_sel & (*hex0, *int_rx_m);
    NBL_PORT &rx_high_sel = lr[4];
    NBL_PORT &rx_high = rx_high_sel & (lr.range(3, 0), *hex0);
    *cal_rx = rx_low | rx_high;
    *rx_max = lr.bitwise_and();
    *rx_is_l = (!(lr ^ lr_l).bitwise_or());
    NBL_PORT &rx_end_max = *rx_max & (!rxi);
    NBL_PORT &rx_end_first = *rx_is_l & rxi;
    *rx_err = rx_end_max | rx_end_first;
}

void NETLIST::build_search_arithmetic()
{
    for (PHASE &p : phase) {
        const std::string degrees = std::to_string(p.degrees);
        TZL_LPM_ADD_SUB *next = adder(("next_cal_pd" + degrees).c_str(), 4, "YES");
        // A clear direction bit selects adding and a set one subtracting.
        next->add_sub = (!cal_inc->q[p.flag_bit]);
        next->dataa = p.pd->q.range(3, 0);
        next->datab = 1;
        *p.next = next->result;
        TZL_LPM_ADD_SUB *avg = adder(("avg_cal_pd" + degrees).c_str(), 5, "NO");
        // The sums are one bit wider than the positions so that the carry survives: 15 + 15 = 30
        // needs five bits, and 31 + 31 = 62 needs six in the receive average below.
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
        // For positions above 7 this difference wraps, which does no harm because the code then
        // takes the position itself.
        code->dataa = (*bit0, *hex7);
        code->datab = p.pd->q;
        *p.code_m = code->result;
    }
}

void NETLIST::build_error_flags()
{
    auto q = [](NBL_DFFE *r) -> NBL_PORT & { return r->q; };
    // Operands that both make gates are made one a statement, left first;
    // in() and q() only look up. A pass starts where the idle state leaves
    // for the first channel.
    NBL_PORT &first_pass = q(p0addr) & (!q(cal_ip_done));
    // The pass starts either by itself, while cal_ip_done is still clear, or on the start input.
    // Both count only in IDLE, so a start during a running pass leaves the flags alone.
    NBL_PORT &go = first_pass | g.start;
    NBL_WIRE *pass_start = wire("cal_pass_start", 1);
    *pass_start = in(IDLE) & go;
    // The end of the receive walk or of a phase walk without a toggle: the
    // same terms that set rx_done or the phase's cal_done bit with its err.
    NBL_PORT &rx_walking = q(do_rx) & (!q(rx_done));
    std::vector<NBL_PORT *> ends = {&(rx_walking & *rx_err)};
    for (PHASE &p : phase) {
        // A phase still walking, with a steady bus bit and its err high, has run out of positions.
        // A toggle at the limit clears the xor bit and so is not an error.
        NBL_PORT &walking = *cal_do_pd_sig & (!q(cal_done)[p.flag_bit]);
        NBL_PORT &untoggled = walking & (*cal_pd_xor)[p.testbus_bit];
        ends.push_back(&(untoggled & *p.err));
    }
    NBL_PORT &ended = any(ends);
    NBL_WIRE *search_error = wire("cal_search_error", 1);
    *search_error = in(TEST_INPUT) & ended;

    NBL_DFFE *flags = reg("cal_error_flags", n);
    NBL_PORT &not_reset = !g.reset;
    // Pass start clears the flags of all channels at once. Otherwise a flag once set holds,
    // whatever later channels do.
    NBL_WIRE *keep = wire("cal_error_keep", 1);
    *keep = not_reset & (!*pass_start);
    for (int c = 0; c < n; ++c) {
        NBL_PORT *set = search_error;
        if (n > 1) {
            std::vector<NBL_PORT *> bits = {search_error};
            // Decodes the channel number from the top bit down. With cw = 2, channel 2 takes
            // search_error AND channel_num[1] AND NOT channel_num[0]. A single channel needs no
            // decode and uses search_error directly.
            for (int bit = cw - 1; bit >= 0; --bit)
                bits.push_back(((c >> bit) & 1) ? static_cast<NBL_PORT *>(&(*channel_num)[bit])
                                                : &(!(*channel_num)[bit]));
            set = &all(bits);
        }
        NBL_PORT &flag = n > 1 ? static_cast<NBL_PORT &>(flags->q[c]) : flags->q;
        NBL_PORT &held = flag | *set;
        if (n > 1)
            flags->d[c] = *keep & held;
        else
            flags->d = *keep & held;
    }
    g.cal_error = flags->q;
}

}  // namespace mrv_cal
