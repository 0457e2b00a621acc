// The two circuits of the parallel user-flash interface. A request is taken
// at an oscillator edge in the idle state; the counter then runs through
// Q = 0 to 27: "A" loads addr in 0, nine address clocks in 1 to 9, for a
// read a load pulse in 11 and 16 shift pulses in 12 to 27 captured at the
// ends of 10 to 26, for a write 16 shift pulses in 1 to 16 and the program
// request in 17, for an erase the erase request in 11; the program and
// erase requests hold the counter until the flash block is no longer busy.
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_dovraii.h"
#include "tzl_mrvufm_parallel.h"

// Where both operands of a gate (or of a call) make netlist elements, the
// left one is made first, in a statement of its own: a compiler evaluates the
// operands in an order of its own, and every new element takes the next wire
// number, so one expression would name its gates differently per compiler.

namespace {

}  // namespace

// Builds the read-only circuit: flash block, request decoding, counter, data-register decodes,
// address side, output register, gated clocks. Named wires are made first and driven later, so
// data_valid_en can feed the request mux before build_data_valid drives it.
void TZL_MRVUFM_PARALLEL::read_only_operation()
{
    SETTINGS s = read_settings();
    if (!buildable(s)) {
        // Only the ports: no bit range of the circuit exists for these widths.
        check_settings(s);
        return;
    }
    for (const char *name : {"ufm_arshft", "ufm_ardin", "ufm_arclk", "ufm_drclk", "ufm_drshft", "ufm_drdin",
                             "ufm_oscena", "ufm_osc", "ufm_bgpbusy", "ufm_drdout"})
        wire(name);
    TZL_DOVRAII_UFM &flash = flash_block();
    // This may correct the program and erase times, so it has to run before set_up_flash takes
    // them from s.
    check_settings(s);
    set_up_flash(flash, s);
    connect_flash(flash, false);

    for (const char *name : {"tmp_decode", "in_read_drshft", "in_read_data_en", "read_op", "add_en", "add_load", "q4",
                             "q3", "q2", "q1", "q0", "tmp_arclk", "tmp_drclk", "tmp_ardin", "tmp_arshft", "drdin",
                             "busy_arclk", "busy_drclk", "hold_decode", "tmp_read", "in_read_drclk"})
        wire(name);
    m_lut_count += 13;
    net("drdin") = 0;
    net("ufm_drdin") = net("drdin");

    // Request decoding and handshake.
    for (const char *name : {"start_op", "stop_op", "data_valid_en", "read"})
        wire(name);
    // Requests are active-high from here on: read, mux_nread and tmp_read are 1 for a read. In
    // read_write_operation the signals of the same names are active-low.
    net("read") = (!nread);
    NBL_WIRE &mux_nread = wire("mux_nread");
    NBL_WIRE &control_mux = wire("control_mux");
    NBL_WIRE &q4 = net("q4"), &q3 = net("q3"), &q2 = net("q2"), &q1 = net("q1"), &q0 = net("q0");
    NBL_PORT &control_mux_term_b = !q4;
    control_mux = (control_mux_term_b & ((q3 | q2) | q1)) | q4;  // Q >= 2
    NBL_PORT &mux_nread_term_b = (!control_mux) & net("read");
    // Below Q = 2 the mux follows nread. From 2 to 25 it stays 1 whatever nread does, so a request
    // released early still completes. In 26 and 27 it is 0, so deco1 loads 0 at the end of 27 and
    // the request hold is ready to take a nread that is still low as a new read.
    mux_nread = mux_nread_term_b | (control_mux & (!net("data_valid_en")));
    wire("start_decode") = mux_nread & (!net("ufm_bgpbusy"));
    build_request_hold();
    NBL_DFFE &deco1 = reg("deco1_dffe");
    deco1.d = mux_nread;
    deco1.ena = net("start_op");
    net("tmp_read") = deco1.q;
    net("tmp_decode") = net("tmp_read");
    build_busy_output();

    // A read has nothing to wait for and takes 28 counter periods. The edge that ends Q = 27
    // clears tmp_decode and wraps the counter to 0 together.
    build_counter(false);

    // Data-register decodes.
    NBL_WIRE &tmp_in_read_drshft = wire("tmp_in_read_drshft");
    NBL_WIRE &tmp_in_read_data_en = wire("tmp_in_read_data_en");
    NBL_WIRE &tmp_in_read_drclk = wire("tmp_in_read_drclk");
    NBL_PORT &in_read_drshft_term_a = (!q4) & q3;
    // The low level in Q = 11 makes the flash block's data register load the addressed word
    // instead of shifting; the clock pulse for it is requested in Q = 10.
    tmp_in_read_drshft = !(((in_read_drshft_term_a & (!q2)) & q1) & q0);  // every Q but 11
    net("in_read_drshft") = tmp_in_read_drshft & net("read_op");
    // Q = 10 to 26
    NBL_PORT &in_read_data_en_term_a = !q4;
    NBL_PORT &in_read_data_en_term_b = q3 & q2;
    // With q4 low this term covers 10 to 15. The q4 half below adds 16 to 23 (q3 low), 24 and 25
    // (q2 and q1 low) and 26 (q1 high, q0 low); 27 = 11011 fails them all.
    NBL_PORT &in_read_data_en_term_c = in_read_data_en_term_a & (in_read_data_en_term_b | (q3 & q1));
    NBL_PORT &in_read_data_en_term_d = !q3;
    NBL_PORT &in_read_data_en_term_e = !q2;
    NBL_PORT &in_read_data_en_term_f = in_read_data_en_term_d | (in_read_data_en_term_e & (!q1));
    tmp_in_read_data_en = in_read_data_en_term_c | (q4 & (in_read_data_en_term_f | (q1 & (!q0))));
    net("in_read_data_en") = tmp_in_read_data_en & net("read_op");
    // The same range again, with gates of its own for the clock. A pulse comes one period after
    // its request, so 10 to 26 gives pulses in 11 to 27: one load and 16 shifts.
    NBL_PORT &in_read_drclk_term_a = !q4;
    NBL_PORT &in_read_drclk_term_b = q3 & q2;
    NBL_PORT &in_read_drclk_term_c = in_read_drclk_term_a & (in_read_drclk_term_b | (q3 & q1));
    NBL_PORT &in_read_drclk_term_d = !q3;
    NBL_PORT &in_read_drclk_term_e = !q2;
    NBL_PORT &in_read_drclk_term_f = in_read_drclk_term_d | (in_read_drclk_term_e & (!q1));
    tmp_in_read_drclk = in_read_drclk_term_c | (q4 & (in_read_drclk_term_f | (q1 & (!q0))));
    net("in_read_drclk") = tmp_in_read_drclk & net("read_op");
    NBL_PORT &stop_op_term_b = q4 & q3;
    net("stop_op") = ((stop_op_term_b & (!q2)) & q1) & q0;  // Q = 27
    build_data_valid();
    // The counter rests at Q = 0, where the shift and address decodes are high; read_op keeps them
    // off the flash block while idle.
    net("read_op") = net("tmp_read");

    build_address_side(net("read_op"));

    NBL_WIRE &sipo_q = wire("sipo_q", 16);
    NBL_DFFE &sipo = reg("sipo_dffe", 16);
    // The register is enabled for 17 edges but has 16 stages: the capture at the end of Q = 10,
    // taken before the load pulse, is pushed out again. The bit captured at the end of 11 ends in
    // stage 15.
    for (int i = 0; i < 16; ++i) {
        if (i == 0)
            sipo.d[0] = net("ufm_drdout");
        else
            sipo.d[i] = sipo_q[i - 1];
        sipo_q[i] = sipo.q[i];
    }
    sipo.ena = net("in_read_data_en");
    // Uses m_data_valid_reg, so build_data_valid has to come first. With data_width 8, dataout
    // takes stages 15 to 8.
    build_output_register(sipo_q, s.data_width);

    net("ufm_ardin") = net("tmp_ardin");
    net("ufm_arshft") = net("tmp_arshft");
    net("ufm_drshft") = net("in_read_drshft");
    // Needs arclk from build_address_side. The request is registered before it meets the inverted
    // oscillator, so glitches of the counter decodes do not reach the flash clocks.
    build_gated_clock("busy_arclk", net("arclk"), "gated_clk1_dffe", "gated1", "tmp_arclk", "ufm_arclk");
    build_gated_clock("busy_drclk", net("in_read_drclk"), "gated_clk2_dffe", "gated2", "tmp_drclk", "ufm_drclk");
    net("ufm_oscena") = oscena;
    if (osc.is_used())
        osc = net("ufm_osc");
}

// Builds the circuit that also programs and erases. The three operations share one counter, one
// address register and one 16-bit data shift register; read_op, write_op and erase_op select which
// counter decodes reach the flash block.
void TZL_MRVUFM_PARALLEL::read_write_operation()
{
    SETTINGS s = read_settings();
    if (!buildable(s)) {
        check_settings(s);
        return;
    }
    for (const char *name : {"ufm_erase", "ufm_program", "ufm_arshft", "ufm_ardin", "ufm_arclk", "ufm_drclk",
                             "ufm_drshft", "ufm_drdin", "ufm_oscena", "ufm_osc", "ufm_busy", "ufm_bgpbusy",
                             "ufm_drdout"})
        wire(name);
    TZL_DOVRAII_UFM &flash = flash_block();
    check_settings(s);
    set_up_flash(flash, s);
    connect_flash(flash, true);

    for (const char *name :
         {"tmp_decode", "in_read_drshft", "in_read_data_en", "in_write_drshft", "in_write_data_en",
          "in_write_data_load", "in_erase", "in_program", "read_op", "write_op", "erase_op", "read_drshft",
          "read_data_en", "write_drshft", "write_data_en", "write_data_load", "erase", "drshft", "data_load",
          "data_en", "add_en", "add_load", "q4", "q3", "q2", "q1", "q0", "tmp_arclk", "tmp_drclk", "tmp_ardin",
          "tmp_arshft", "busy_arclk", "busy_drclk", "hold_decode", "tmp_read", "tmp_write", "tmp_erase",
          "tmp_drdin", "in_read_drclk", "in_write_drclk", "read_drclk", "write_drclk", "drclk"})
        wire(name);
    m_lut_count += 27;

    // Request decoding: exactly one of the three requests low starts an
    // operation.
    for (const char *name : {"start_op", "stop_op", "data_valid_en", "mux_nread", "mux_nwrite", "mux_nerase"})
        wire(name);
    NBL_WIRE &control_mux = wire("control_mux");
    NBL_WIRE &q4 = net("q4"), &q3 = net("q3"), &q2 = net("q2"), &q1 = net("q1"), &q0 = net("q0");
    NBL_PORT &control_mux_term_a = !q4;
    control_mux = (control_mux_term_a & ((q3 | q2) | q1)) | q4;  // Q >= 2
    NBL_WIRE &mux_nread = net("mux_nread"), &mux_nwrite = net("mux_nwrite"), &mux_nerase = net("mux_nerase");
    NBL_PORT &mux_nread_term_a = (!control_mux) & nread;
    // From Q = 2 to 25 all three muxes are 0, in 26 and 27 all are 1. Neither pattern has exactly
    // one low, so start_decode stays low and no other request gets in during an operation.
    mux_nread = mux_nread_term_a | (control_mux & net("data_valid_en"));
    NBL_PORT &mux_nwrite_term_a = (!control_mux) & nwrite;
    mux_nwrite = mux_nwrite_term_a | (control_mux & net("data_valid_en"));
    NBL_PORT &mux_nerase_term_a = (!control_mux) & nerase;
    mux_nerase = mux_nerase_term_a | (control_mux & net("data_valid_en"));
    NBL_PORT &start_decode_term_a = !net("ufm_bgpbusy");
    NBL_PORT &start_decode_term_b = ((!mux_nread) & mux_nwrite) & mux_nerase;
    NBL_PORT &start_decode_term_c = start_decode_term_b | ((mux_nread & (!mux_nwrite)) & mux_nerase);
    NBL_PORT &start_decode_term_d = mux_nread & mux_nwrite;
    wire("start_decode") = start_decode_term_a & (start_decode_term_c | (start_decode_term_d & (!mux_nerase)));
    build_request_hold();
    // The three registers hold the request pattern during the operation; in Q = 27 stop_op enables
    // them again and they load 1, 1, 1.
    NBL_DFFE &deco1 = reg("deco1_dffe");
    deco1.d = mux_nread;
    deco1.ena = net("start_op");
    net("tmp_read") = deco1.q;
    NBL_DFFE &deco2 = reg("deco2_dffe");
    deco2.d = mux_nwrite;
    deco2.ena = net("start_op");
    net("tmp_write") = deco2.q;
    NBL_DFFE &deco3 = reg("deco3_dffe");
    deco3.d = mux_nerase;
    deco3.ena = net("start_op");
    net("tmp_erase") = deco3.q;
    NBL_WIRE &tmp_read = net("tmp_read"), &tmp_write = net("tmp_write"), &tmp_erase = net("tmp_erase");
    NBL_PORT &decode_term_a = ((!tmp_read) & tmp_write) & tmp_erase;
    NBL_PORT &decode_term_b = decode_term_a | ((tmp_read & (!tmp_write)) & tmp_erase);
    NBL_PORT &decode_term_c = tmp_read & tmp_write;
    // Only 0, 1, 1 (read), 1, 0, 1 (write) and 1, 1, 0 (erase) enable the counter; all 0 and all 1
    // both count as idle.
    net("tmp_decode") = decode_term_b | (decode_term_c & (!tmp_erase));
    build_busy_output();

    // build_counter looks this wire up for its count enable, so it has to exist before that call;
    // program_dffe drives it further down.
    wire("program1");
    build_counter(true);

    NBL_PORT &read_drshft_term_a = (!q4) & q3;
    net("in_read_drshft") = !(((read_drshft_term_a & (!q2)) & q1) & q0);  // every Q but 11
    // Q = 10 to 26
    NBL_PORT &read_data_en_term_a = !q4;
    NBL_PORT &read_data_en_term_b = q3 & q2;
    NBL_PORT &read_data_en_term_c = read_data_en_term_a & (read_data_en_term_b | (q3 & q1));
    NBL_PORT &read_data_en_term_d = !q3;
    NBL_PORT &read_data_en_term_e = !q2;
    NBL_PORT &read_data_en_term_f = read_data_en_term_d | (read_data_en_term_e & (!q1));
    net("in_read_data_en") = read_data_en_term_c | (q4 & (read_data_en_term_f | (q1 & (!q0))));
    NBL_PORT &read_drclk_term_a = !q4;
    NBL_PORT &read_drclk_term_b = q3 & q2;
    NBL_PORT &read_drclk_term_c = read_drclk_term_a & (read_drclk_term_b | (q3 & q1));
    NBL_PORT &read_drclk_term_d = !q3;
    NBL_PORT &read_drclk_term_e = !q2;
    NBL_PORT &read_drclk_term_f = read_drclk_term_d | (read_drclk_term_e & (!q1));
    net("in_read_drclk") = read_drclk_term_c | (q4 & (read_drclk_term_f | (q1 & (!q0))));
    // Q = 0 and Q >= 17
    NBL_PORT &write_data_load_term_a = !q4;
    NBL_PORT &write_data_load_term_b = write_data_load_term_a & (((q3 | q2) | q1) | q0);
    NBL_PORT &write_data_load_term_c = !q3;
    NBL_PORT &write_data_load_term_d = write_data_load_term_c & (!q2);
    NBL_PORT &write_data_load_term_e = write_data_load_term_d & (!q1);
    // The word is loaded at the end of Q = 0 and shifted at the ends of 1 to 16. From 17 on the
    // decode is high again without effect, because data_en is low by then.
    net("in_write_data_load") = !(write_data_load_term_b | (q4 & (write_data_load_term_e & (!q0))));
    NBL_PORT &write_data_en_term_a = !q4;
    NBL_PORT &write_data_en_term_b = !q3;
    NBL_PORT &write_data_en_term_c = write_data_en_term_b & (!q2);
    NBL_PORT &write_data_en_term_d = write_data_en_term_c & (!q1);
    net("in_write_data_en") = write_data_en_term_a | (write_data_en_term_d & (!q0));  // Q = 0 to 16
    // Requests in 0 to 15 give the 16 pulses in Q = 1 to 16. The pulse in 1 finds bit 15 of the
    // word on drdin, the one in 16 finds bit 0.
    net("in_write_drclk") = (!q4);                                   // Q = 0 to 15
    net("in_write_drshft") = net("in_write_data_en");
    NBL_PORT &program_term_a = q4 & (!q3);
    NBL_PORT &program_term_b = program_term_a & (!q2);
    // Comes one period after the last data pulse. With write_op it stops the counter, so Q stays
    // 17 and the request stays high until program1 rises.
    net("in_program") = (program_term_b & (!q1)) & q0;  // Q = 17
    net("ufm_program") = net("in_program") & net("write_op");
    // Set when busy falls with a program or erase request still high; held
    // clear in Q = 0 and 27.
    NBL_DFFE &program_dffe = reg("program_dffe", 0, false);
    program_dffe.d = net("ufm_program") | net("ufm_erase");
    // The rising edge of this clock is the fall of busy. The stopped counter still holds the
    // request high at that moment, so a 1 is loaded and counting resumes.
    program_dffe.clk = (!net("ufm_busy"));
    NBL_PORT &clrn_term_a = !q4;
    NBL_PORT &clrn_term_b = clrn_term_a & (!q3);
    NBL_PORT &clrn_term_c = clrn_term_b & (!q2);
    NBL_PORT &clrn_term_d = clrn_term_c & (!q1);
    // Without this clear, a 1 left over from one program or erase would keep the counter enabled,
    // and the next one would run past its request without waiting.
    program_dffe.clrn = !(net("stop_op") | (clrn_term_d & (!q0)));
    net("program1") = program_dffe.q;
    NBL_PORT &erase_term_a = (!q4) & q3;
    net("in_erase") = ((erase_term_a & (!q2)) & q1) & q0;  // Q = 11
    NBL_PORT &stop_op_term_a = q4 & q3;
    net("stop_op") = ((stop_op_term_a & (!q2)) & q1) & q0;    // Q = 27
    build_data_valid();
    net("read_op") = ((!tmp_read) & tmp_write) & tmp_erase;
    net("write_op") = (tmp_read & (!tmp_write)) & tmp_erase;
    NBL_PORT &erase_op_term_a = tmp_read & tmp_write;
    net("erase_op") = erase_op_term_a & (!tmp_erase);
    NBL_WIRE &read_op = net("read_op"), &write_op = net("write_op"), &erase_op = net("erase_op");
    net("read_drshft") = net("in_read_drshft") & read_op;
    net("read_data_en") = net("in_read_data_en") & read_op;
    net("read_drclk") = net("in_read_drclk") & read_op;
    net("write_drshft") = net("in_write_drshft") & write_op;
    net("write_data_en") = net("in_write_data_en") & write_op;
    net("write_data_load") = net("in_write_data_load") & write_op;
    net("write_drclk") = net("in_write_drclk") & write_op;
    // Reads and writes pass through Q = 11 too, so the decode counts only together with erase_op.
    net("erase") = net("in_erase") & erase_op;
    NBL_PORT &drshft_term_a = (!read_op) & net("write_drshft");
    net("drshft") = drshft_term_a | (read_op & net("read_drshft"));
    NBL_PORT &data_en_term_a = (!read_op) & net("write_data_en");
    net("data_en") = data_en_term_a | (read_op & net("read_data_en"));
    NBL_PORT &drclk_term_a = (!read_op) & net("write_drclk");
    net("drclk") = drclk_term_a | (read_op & net("read_drclk"));
    net("data_load") = net("write_data_load") & write_op;

    build_address_side((read_op | write_op) | erase_op);

    // The word to program: datain left-aligned; below a narrower word the
    // low bits are the number 1 in their width.
    NBL_WIRE &tmp_di = wire("tmp_di", 16);
    tmp_di.range(15, 16 - s.data_width) = datain.range(s.data_width - 1, 0);
    // With data_width 8, bits 15 to 8 are datain and bits 7 to 0 are 00000001. A read returns only
    // the upper data_width bits, so the filler does not show on dataout.
    if (s.data_width < 16)
        tmp_di.range(15 - s.data_width, 0) = 1;
    NBL_WIRE &piso_sipo_d = wire("piso_sipo_d", 16);
    NBL_WIRE &piso_sipo_q = wire("piso_sipo_q", 16);
    NBL_DFFE &piso_sipo = reg("piso_sipo_dffe", 16);
    NBL_WIRE &data_load = net("data_load");
    for (int i = 0; i < 16; ++i) {
        if (i == 0) {
            // data_load needs write_op, so in a read the register only shifts and takes drdout in
            // at stage 0; in a write it takes tmp_di in parallel in Q = 0.
            NBL_PORT &shifted_in = net("ufm_drdout") & (!data_load);
            piso_sipo_d[0] = shifted_in | (tmp_di[0] & data_load);
        } else {
            NBL_PORT &previous = piso_sipo_q[i - 1];
            NBL_PORT &shifted = previous & (!data_load);
            piso_sipo_d[i] = shifted | (tmp_di[i] & data_load);
        }
        piso_sipo.d[i] = piso_sipo_d[i];
        piso_sipo_q[i] = piso_sipo.q[i];
    }
    net("tmp_drdin") = piso_sipo.q[15];
    piso_sipo.ena = net("data_en");
    build_output_register(piso_sipo_q, s.data_width);

    net("ufm_ardin") = net("tmp_ardin");
    net("ufm_arshft") = net("tmp_arshft");
    net("ufm_drdin") = net("tmp_drdin");
    net("ufm_drshft") = net("drshft");
    build_gated_clock("busy_arclk", net("arclk"), "gated_clk1_dffe", "gated1", "tmp_arclk", "ufm_arclk");
    build_gated_clock("busy_drclk", net("drclk"), "gated_clk2_dffe", "gated2", "tmp_drclk", "ufm_drclk");
    // busy keeps the erase request up until the flash block has finished. erase_op is needed
    // because busy is also high while a word is being programmed.
    net("ufm_erase") = (net("erase") | net("ufm_busy")) & erase_op;
    net("ufm_oscena") = oscena;
    if (osc.is_used())
        osc = net("ufm_osc");
}
