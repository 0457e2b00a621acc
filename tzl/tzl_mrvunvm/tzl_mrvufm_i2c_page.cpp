// The page-write builder of the I2C circuit and its write path: the data
// bytes of one write transfer are shifted into a buffer on SCL, copied at the
// stop into a buffer on the flash oscillator, and programmed one flash word
// per byte at consecutive addresses until as many bytes have been programmed
// as were received (at most PAGE_WRITE_SIZE; more bytes overwrite the oldest).
#include <strings.h>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_post_error.h"
#include "nbl_range.h"
#include "tzl_dovraii.h"
#include "tzl_lpm_compare.h"
#include "tzl_mrv_graycounter.h"
#include "tzl_mrvufm_i2c.h"
#include "tzl_util.h"

// Where both operands of a gate (or of a call) make netlist elements, the
// left one is made first, in a statement of its own: a compiler evaluates the
// operands in an order of its own, and every new element takes the next wire
// number, so one expression would name its gates differently per compiler.

namespace {

bool same_text(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

}  // namespace

bool TZL_MRVUFM_I2C::page_size_supported(int page_size) { return page_size == 8 || page_size == 16 || page_size == 32; }

// The steps depend on their order. Each one finds nets and registers by name in the tables that
// earlier steps filled, so moving a step can break a lookup as well as renumber the wires. The
// tables are emptied first so that no name can lead to an element of a previous build.
void TZL_MRVUFM_I2C::construct_page_write_circuit()
{
    m_nets.clear();
    m_regs.clear();
    m_page = true;
    m_page_size = PAGE_WRITE_SIZE.get_value(true);
    // One bit more than log2 of the page size, because the word counter must be able to show P +
    // 1. With P = 8, w is 4, and 9, the first count past a full page, still fits.
    m_page_bits = tzl_ceil_log2(static_cast<unsigned>(m_page_size)) + 1;
    build_frame();
    build_front_end();
    build_memory_address();
    build_page_write_path();
    if (m_read_write)
        build_erase_path();
    if (m_size == K8)
        net("ufm_drshft") = (!net("start_upprbyte") & r("drshft_reg").q) | net("drshft_osc8");
    else
        net("ufm_drshft") = r("drshft_reg").q;
    if (!m_read_write)
        build_read_only_ties();
    m_page = false;
}

// After the stop, each word takes one turn of a loop on the oscillator. The pad counter runs to 16
// while 16 bits enter the flash data register, count 16 starts the program, and the fall of the
// flash's busy leads to end_write. That clears the pad counter and steps byte_counter, and
// finish_page ends the loop. Because the loop feeds back on itself, many wires are created early
// and driven only near the end of the method.
void TZL_MRVUFM_I2C::build_page_write_path()
{
    // 1. Memory-address acknowledge, in both access modes.
    build_address_ack();
    if (!m_read_write)
        return;

    // 2. Write path. P words at most; w bits count up to P + 1.
    NBL_PORT &rnw = net("rnw");
    NBL_PORT &scl_wire = net("scl_wire");
    NBL_PORT &ufm_osc = net("ufm_osc");
    NBL_PORT &match = net("slave_add_match");
    NBL_PORT &bgpbusy = net("ufm_bgpbusy");
    const int P = m_page_size;
    const int w = m_page_bits;
    const int bits = 8 * P + 1;
    NBL_PORT &stop_detect = net("stop_detect");
    NBL_PORT &start_detect = net("start_detect");
    NBL_PORT &ack_pulse_sa = net("ack_pulse_sa");
    NBL_PORT &stop_det_rst = net("stop_det_rst");
    NBL_PORT &end_write = net("end_write");
    NBL_PORT &start_write = net("start_write");

    TZL_MRV_GRAYCOUNTER &pad_cntr = gray("data_pad_cntr", 5);
    // Each call makes a new gate, even for a count that was decoded before, so adding or moving a
    // call shifts the wire numbers of everything built after it.
    auto pad = [&](int n) -> NBL_PORT & { return all(count_terms(pad_cntr, 5, n)); };
    build_protect_wires();
    NBL_PORT &write_prot = net("write_prot");
    NBL_PORT &ufm_busy = net("ufm_busy");
    NBL_DFFE &ack_data = reg("ack_data_reg");
    NBL_PORT &write_prot_true = wire("write_prot_true");
    NBL_PORT &end_page_wr = wire("end_page_wr");
    NBL_PORT &finish_page = wire("finish_page");
    NBL_PORT &last_write = wire("last_write");
    NBL_PORT &ack_data_ena = wire("ack_data_reg_ena");
    NBL_DFFE &end_pgwr = reg("end_pgwr_reg");
    end_pgwr.clk = ufm_osc;
    // The page ends only when the count is reached and the end_write of the last word has been
    // seen. end_page_wr then clears the word counter, the compare fails, and this register falls
    // again on a later oscillator clock, so the signal is a pulse.
    end_pgwr.d = finish_page & last_write;

    // 3. Write protection: the address-byte capture M and the page capture A.
    if (same_text(MEM_PROTECT.get_value(true), "FULL")) {
        write_prot_true = write_prot;
        ack_data_ena = all({&!write_prot_true, &match, &!rnw});
        end_page_wr = end_pgwr.q;
    } else {
        // Two address bits are needed here. M is the bit sent by the master and covers the first
        // word, while A is sampled again from ufm_ardin for each word, since a page that starts in
        // the lower half can step into the protected upper half.
        NBL_PORT *M = &protected_address_bit();
        // The digit only forms element names. The 4K and 8K sizes take "8" as well, although their
        // protected bit is a different one.
        const char *digit = m_size == K1 ? "7" : "8";
        NBL_DFFE &ena_pgma = reg(std::string("ena_pgma") + digit + "_reg");
        ena_pgma.clk = !ufm_osc;
        ena_pgma.d = pad(4);
        NBL_DFFE &pg_memadd = reg(std::string("pg_memadd") + digit + "_reg");
        pg_memadd.clk = ufm_osc;
        pg_memadd.ena = start_write & ena_pgma.q;
        pg_memadd.clrn = !ack_pulse_sa;
        pg_memadd.d = net("ufm_ardin");
        NBL_DFFE &pg_memadd2 = reg(std::string("pg_memadd") + digit + "_reg2");
        pg_memadd2.clk = !ufm_osc;
        pg_memadd2.clrn = !ack_pulse_sa;
        pg_memadd2.d = pad(13);
        NBL_PORT &A = wire(std::string("pg_mem_addr") + digit);
        A = pg_memadd.q;
        write_prot_true = write_prot & (*M | A);
        ack_data_ena = all({&!write_prot_true, &match, &!rnw});
        // The second term stops a page that has run into the protected half. It rises at pad count
        // 13, and end_page_wr clears the pad counter, so count 16, which would start the program,
        // is not reached for that word.
        end_page_wr = end_pgwr.q | all({&write_prot, &A, &pg_memadd2.q});
    }

    NBL_PORT &sda_in = net("sda_in_wire");
    NBL_DFFE &buf = reg("page_write_buf", bits);
    NBL_DFFE &bufscl = reg("page_write_bufscl", bits);
    NBL_PORT &do_write = wire("do_write");
    NBL_PORT &do_write2 = wire("do_write2");
    NBL_PORT &do_data_buf = wire("do_data_buf");
    NBL_PORT &drdin_en = wire("drdin_en");
    NBL_PORT &ack_pulse_data = wire("ack_pulse_data");
    NBL_PORT &bgpb_det = wire("bgpb_pgwrbuf_det");
    NBL_PORT &page_transfer = wire("page_transfer");
    buf.clk = !ufm_osc;
    // Operands that both make gates or ranges are made one a statement, left
    // first: a compiler evaluates a gate's operands in an order of its own,
    // and every new element takes the next wire number.
    NBL_PORT &loading = page_transfer | do_write2;
    buf.ena = loading & !bgpb_det;
    buf.prn = !ack_pulse_sa;
    buf.d[0] = page_transfer & bufscl.q[0];
    for (int j = 1; j < bits; ++j) {
        NBL_PORT &loaded = page_transfer & bufscl.q[j];
        buf.d[j] = loaded | (do_write2 & buf.q[j - 1]);
    }
    bufscl.clk = scl_wire;
    bufscl.ena = do_data_buf & !bgpb_det;
    bufscl.prn = !ack_pulse_sa;
    bufscl.d[0] = do_data_buf & sda_in;
    for (int j = 1; j < bits; ++j)
        bufscl.d[j] = bufscl.q[j - 1];

    NBL_DFFE &bgpb_reg = reg("bgpb_pgwrbuf_reg");
    bgpb_reg.clk = !scl_wire;
    std::vector<NBL_PORT *> not_count8 = {&!net("ncount8")};
    std::vector<NBL_PORT *> stage2 = stage(2);
    bgpb_reg.ena = all(joined(not_count8, joined(stage2, {&!rnw})));
    bgpb_reg.clrn = !stop_detect;
    bgpb_reg.d = bgpbusy;
    NBL_DFFE &buf_in_en = reg("buf_in_en_reg");
    buf_in_en.clk = !scl_wire;
    buf_in_en.ena = start_detect & !rnw;
    buf_in_en.clrn = !stop_detect;
    std::vector<NBL_PORT *> stage1 = stage(1);
    NBL_PORT &at_count9 = all(joined(stage1, count(9)));
    std::vector<NBL_PORT *> stage2_again = stage(2);
    NBL_PORT &not_at_count8 = !all(count(8));
    // Drops the enable for the acknowledge clock, so that only eight of the nine SCL clocks of a
    // byte shift into the buffer. It is on again after the acknowledge, and the SCL rise that
    // leads into the stop therefore shifts in one extra bit, which is why the buffers hold 8P + 1
    // bits.
    buf_in_en.d = at_count9 | all(joined(stage2_again, {&not_at_count8}));

    TZL_MRV_GRAYCOUNTER &words = gray("in_word_counter", w);
    words.clock = !scl_wire;
    NBL_PORT &writing = !rnw;
    std::vector<NBL_PORT *> acked = joined({&ack_data_ena, &start_detect, &writing}, stage(2));
    NBL_PORT &idle = !bgpbusy;
    // Counts under the same conditions that set ack_data, so the counter holds the number of data
    // bytes that were acknowledged. A byte refused for protection or a busy flash is not counted.
    words.cnt_en = all(joined(acked, joined({&idle}, count(8))));
    words.aclr = end_page_wr;
    NBL_DFFE &ovrflw = reg("buf_ovrflw_reg");
    ovrflw.clk = scl_wire;
    std::vector<NBL_PORT *> starting = {&start_detect, &!rnw};
    // The overflow has to be latched, because the counter runs round. With P = 8 it has 4 bits, so
    // after 18 bytes it reads 2 and can't tell a long transfer from a short one. The latch is set
    // at 9 and stays until the page ends.
    ovrflw.ena = all(joined(starting, count_terms(words, w, P + 1)));
    ovrflw.clrn = !end_page_wr;
    ovrflw.d = 1;
    NBL_PORT &buf_overflow = wire("buf_overflow");
    NBL_DFFE &ovrflw2 = reg("buf_ovrflw_reg2");
    ovrflw2.clk = !scl_wire;
    ovrflw2.clrn = !end_page_wr;
    ovrflw2.d = ovrflw.q;
    buf_overflow = ovrflw2.q;

    TZL_MRV_GRAYCOUNTER &bytes = gray("byte_counter", w);
    bytes.clock = end_write;
    bytes.cnt_en = start_write & !finish_page;
    bytes.aclr = ack_pulse_sa;
    TZL_LPM_COMPARE *compare = new TZL_LPM_COMPARE(this, nullptr, 0);
    check(compare, __LINE__);
    compare->LPM_WIDTH = w;
    // Both counters are Gray coded with the same width, so equal codes mean equal counts and no
    // decoding is needed.
    for (int i = 0; i < w; ++i) {
        compare->dataa[i] = words.q[i];
        compare->datab[i] = bytes.q[i];
    }
    NBL_DFFE &last_wr = reg("last_wr_reg");
    last_wr.clk = !ufm_osc;
    last_wr.ena = start_write & finish_page;
    last_wr.clrn = !ack_pulse_sa;
    last_wr.d = end_write;

    NBL_DFFE &data_suc_reg = reg("data_suc_reg");
    data_suc_reg.clk = scl_wire;
    data_suc_reg.clrn = !(end_page_wr | bgpbusy);
    data_suc_reg.d = 1;
    NBL_PORT &data_suc = wire("data_suc");
    data_suc = data_suc_reg.q;
    NBL_DFFE &ena_write = reg("ena_write_reg");
    ena_write.clk = !ufm_osc;
    // The conditions are sampled only while stop_det_rst is high. After that the register holds,
    // so the flash's own busy during each program does not drop start_write, and it stays up over
    // all words until end_page_wr. The single-byte path clears its register at every end_write
    // instead.
    ena_write.ena = stop_det_rst;
    ena_write.clrn = !end_page_wr;
    {
        std::vector<NBL_PORT *> terms = {&data_suc, &!write_prot_true, &!bgpbusy, &!ufm_busy};
        if (reset_rule())
            terms.push_back(&!global_reset);
        ena_write.d = all(terms);
    }
    start_write = ena_write.q;
    NBL_DFFE &transfer = reg("page_transfer_reg");
    transfer.clk = !ufm_osc;
    transfer.d = data_suc & stop_det_rst;
    NBL_DFFE &transfer2 = reg("page_transfer_reg2");
    transfer2.clk = ufm_osc;
    transfer2.d = transfer.q;

    NBL_PORT &pad_complete = wire("data_pad_complete");
    NBL_PORT &data_write_complete = wire("data_write_complete");
    NBL_PORT &start_write_dly = wire("start_write_dly");
    NBL_PORT &word_end = end_write | end_page_wr;
    NBL_DFFE &wrcmplt = reg("data_wrcmplt_reg");
    wrcmplt.clk = !ufm_osc;
    // Count 8 splits the word in two: up to here do_write clocks the first eight bits, and from
    // here start_datpd clocks the other eight. Both halves are cleared at word_end for the next
    // word.
    wrcmplt.ena = pad(8);
    wrcmplt.clrn = !word_end;
    wrcmplt.d = 1;
    NBL_DFFE &wrdly = reg("start_wrdly_reg");
    wrdly.clk = !ufm_osc;
    wrdly.clrn = !end_page_wr;
    wrdly.d = start_write;
    NBL_DFFE &bufdata = reg("start_bufdata_reg");
    bufdata.clk = ufm_osc;
    bufdata.clrn = !word_end;
    bufdata.d = all({&start_write_dly, &!finish_page, &!data_write_complete});
    NBL_DFFE &end_datpd = reg("end_datpd_reg");
    NBL_DFFE &start_datpd = reg("start_datpd_reg");
    start_datpd.clk = ufm_osc;
    start_datpd.clrn = !any({&end_datpd.q, &end_write, &end_page_wr});
    start_datpd.d = all({&start_write, &data_write_complete, &!finish_page});
    end_datpd.clk = !ufm_osc;
    end_datpd.clrn = !word_end;
    end_datpd.d = pad_complete & !finish_page;
    NBL_PORT &start_data_pad = wire("start_data_pad");
    NBL_DFFE &din_en = reg("din_en_reg");
    din_en.clk = !ufm_osc;
    din_en.clrn = !word_end;
    din_en.d = start_write & !data_write_complete;
    drdin_en = din_en.q;

    // 5. The byte within an 8K word.
    if (m_size == K8) {
        NBL_PORT &a0_wire = net("a0_wire");
        NBL_DFFE &pdcmpt = reg("data_pdcmpt_reg");
        pdcmpt.clk = !ufm_osc;
        pdcmpt.d = pad(16);
        NBL_DFFE &clr_stub = reg("clr_stub_reg");
        clr_stub.clk = ufm_osc;
        clr_stub.clrn = !word_end;
        clr_stub.d = pdcmpt.q;
        NBL_DFFE &stub = reg("stupprbyte_reg");
        stub.clk = !ufm_osc;
        stub.clrn = !clr_stub.q;
        stub.d = pad(8);
        NBL_DFFE &stub2 = reg("stupprbyte_reg2");
        stub2.clk = ufm_osc;
        stub2.ena = stub.q;
        stub2.clrn = !clr_stub.q;
        stub2.d = 1;
        NBL_PORT &from_buffer = a0_wire & bufdata.q;
        // The buffer may shift only in the half of the word that carries the byte. With a0 at 1
        // that is the first half, counted from the start. With a0 at 0 it is the second, so
        // shifting starts at pad count 8 and is stopped after count 16.
        do_write2 = from_buffer | (!a0_wire & stub2.q);
    } else {
        do_write2 = bufdata.q;
    }

    NBL_DFFE &wr_arclk = reg("wr_arclk_reg");
    wr_arclk.clk = !ufm_osc;
    {
        // Every word after the first: the low w - 1 bits of the byte count
        // are not all 0.
        std::vector<NBL_PORT *> low;
        // Leaving out the top bit is enough because the counter is Gray coded. With P = 8 the low
        // three bits are 0 only in 0000 (count 0) and 1000 (count 15), and the byte count goes no
        // further than 8, whose code is 1100.
        for (int bit = w - 2; bit >= 0; --bit)
            low.push_back(&!bytes.q[bit]);
        wr_arclk.d = all({&start_write, &pad(1), &!all(low)});
    }
    net("start_wrclk") = wr_arclk.q;

    // 4. The address reload of the counted scheme.
    if (m_size == K1 || m_size == K2 || m_size == K8 || m_protected4k) {
        // The chain is a delay line that must be empty before the next word. start_wrclk comes at
        // pad count 1, so the registers rise at counts 2, 3, 4 and 5. sload_add_wr is therefore
        // high for count 4 alone, and do_wrmem_add runs from count 5 until end_wrmem is set at
        // count 13, nine counts in all.
        NBL_PORT &chain_clear = !(pad_complete | end_page_wr);
        NBL_DFFE &wrmem = reg("start_wrmem_reg");
        wrmem.clk = ufm_osc;
        wrmem.ena = net("start_wrclk");
        wrmem.clrn = chain_clear;
        wrmem.d = 1;
        NBL_DFFE *previous = &wrmem;
        for (const char *name : {"start_wrmem_reg2", "stwrmem_add_reg3", "stwrmem_add_reg4"}) {
            NBL_DFFE &next = reg(name);
            next.clk = ufm_osc;
            next.clrn = chain_clear;
            next.d = previous->q;
            previous = &next;
        }
        net("sload_add_wr") = r("stwrmem_add_reg3").q & !r("stwrmem_add_reg4").q;
        NBL_PORT &start_wrmem_add = wire("start_wrmem_add");
        start_wrmem_add = r("stwrmem_add_reg4").q;
        NBL_DFFE &pdcmplt = reg("dat_pdcmplt_reg");
        pdcmplt.clk = !ufm_osc;
        pdcmplt.d = pad_complete;
        NBL_PORT &pdcmplt_dly = wire("dat_pdcmplt_dly");
        pdcmplt_dly = pdcmplt.q;
        NBL_DFFE &end_wrmem = reg("end_wrmem_reg");
        end_wrmem.clk = !ufm_osc;
        end_wrmem.ena = pad(13);
        end_wrmem.clrn = !(pdcmplt_dly | end_page_wr);
        end_wrmem.d = 1;
        NBL_PORT &end_wrmem_add = wire("end_wrmem_add");
        end_wrmem_add = end_wrmem.q;
        net("do_wrmem_add") = start_wrmem_add & !end_wrmem_add;
    }

    NBL_PORT &prog = net("ufm_program");
    NBL_PORT &erase = net("ufm_erase");
    // Busy passes two oscillator registers before it is used, because the fall of busy_det serves
    // as a clock in build_program_end() and a glitch there would end the word too soon.
    NBL_DFFE &busy_det1 = reg("busy_det_reg");
    busy_det1.clk = ufm_osc;
    busy_det1.ena = prog | erase;
    busy_det1.clrn = !end_write;
    busy_det1.d = ufm_busy;
    NBL_DFFE &busy_det2 = reg("busy_det_reg2");
    busy_det2.clk = ufm_osc;
    busy_det2.ena = prog | erase;
    busy_det2.clrn = !end_write;
    busy_det2.d = busy_det1.q;
    NBL_PORT &busy_det = wire("busy_det");
    busy_det = busy_det2.q;
    build_program_end(busy_det, start_write, write_prot_true, end_write,
                      [&]() -> NBL_PORT & { return pad_complete; });
    if (m_size == K8) {
        NBL_DFFE &end_wr = reg("end_wr_reg");
        end_wr.clk = !ufm_osc;
        end_wr.d = end_write;
        NBL_DFFE &end_wr2 = reg("end_wr_reg2");
        end_wr2.clk = ufm_osc;
        end_wr2.ena = !end_page_wr;
        end_wr2.d = end_wr.q;
        NBL_DFFE &end_wr3 = reg("end_wr_reg3");
        end_wr3.clk = ufm_osc;
        end_wr3.d = end_wr2.q;
        // High for one oscillator clock after each end_write, as end_wr3 follows end_wr2 one clock
        // later. While end_page_wr is high, end_wr2 holds its value.
        net("inc_2msb") = end_wr2.q & !end_wr3.q;
    }
    NBL_PORT &msb = wire("page_wrbuf_msb");
    NBL_DFFE &wrd_buf = reg("wrd_cntr_buf", w);
    wrd_buf.clk = !scl_wire;
    wrd_buf.ena = start_detect & !rnw;
    wrd_buf.clrn = !end_page_wr;
    for (int i = 0; i < w; ++i)
        wrd_buf.d[i] = words.q[i];

    // The connections the wires above were created for.
    do_write = bufdata.q & !data_write_complete;
    do_data_buf = buf_in_en.q;
    ack_pulse_data = ack_data.q;
    bgpb_det = bgpb_reg.q;
    page_transfer = transfer2.q;
    last_write = last_wr.q;
    NBL_PORT &compared = !buf_overflow & compare->aeb;
    // Without overflow the page is done when as many words are programmed as were received: after
    // 3 bytes, at the third end_write. With overflow the received count is no longer usable, so
    // the end is fixed at P words. Masking the compare keeps a count that has run round, such as 2
    // after 18 bytes, from ending the page early.
    finish_page = compared | (buf_overflow & all(count_terms(bytes, w, P)));
    ack_data.clk = !scl_wire;
    ack_data.ena = ack_data_ena;
    ack_data.clrn = !stop_or_rstart();
    std::vector<NBL_PORT *> stage2_ack = stage(2);
    std::vector<NBL_PORT *> acking = joined(stage2_ack, {&!bgpbusy});
    ack_data.d = all(joined(acking, count(8)));
    pad_cntr.clock = ufm_osc;
    // Stops at 16 instead of running on, so pad_complete stays high for the program start until
    // end_write or end_page_wr clears the counter.
    pad_cntr.cnt_en = start_write_dly & !pad_complete;
    pad_cntr.aclr = end_write | end_page_wr;
    pad_complete = pad(16);
    data_write_complete = wrcmplt.q;
    start_write_dly = wrdly.q;
    start_data_pad = start_datpd.q;

    // The tap of the buffer: bit 8n after n bytes, bit 8P under overflow.
    {
        std::vector<NBL_PORT *> taps;
        for (int n = 1; n <= P; ++n) {
            std::vector<NBL_PORT *> terms;
            // The stored count is Gray coded, so n is converted before its bits are matched: n = 3
            // gives 3 ^ 1 = 2, the pattern 0010 for P = 8, and selects bit 24. The stored count
            // does not change while the page is programmed, so the tap stays put and the shifting
            // brings each following byte to it.
            int code = n ^ (n >> 1);
            for (int bit = w - 1; bit >= 0; --bit)
                terms.push_back((code >> bit) & 1 ? &wrd_buf.q[bit] : &static_cast<NBL_PORT &>(!wrd_buf.q[bit]));
            terms.push_back(&buf.q[8 * n]);
            taps.push_back(&all(terms));
        }
        NBL_PORT &tapped = !buf_overflow & any(taps);
        msb = tapped | (buf_overflow & buf.q[8 * P]);
    }
    NBL_PORT &do_read = net("do_read");
    if (m_size != K8) {
        NBL_PORT &data_in = drdin_en & msb;
        // The byte goes in first and eight ones follow. Programming flash only turns ones into
        // zeros, so the padding leaves those cells as they were.
        net("ufm_drdin") = data_in | (data_write_complete & !end_datpd.q);
        NBL_PORT &read_clock = all({&rnw, &scl_wire, &do_read});
        net("ufm_drclk") = read_clock | all({&!rnw, &ufm_osc, &(do_write | start_data_pad)});
        return;
    }
    NBL_PORT &a0_wire = net("a0_wire");
    // The byte that is not addressed must get ones. With a0 at 1 the data byte comes first and the
    // ones after it. With a0 at 0 the ones fill the first eight clocks and the data byte follows.
    net("ufm_drdin") = any({&all({&a0_wire, &drdin_en, &msb}), &all({&a0_wire, &data_write_complete, &!end_datpd.q}),
                            &all({&!a0_wire, &drdin_en, &!data_write_complete}),
                            &all({&!a0_wire, &data_write_complete, &!end_datpd.q, &msb})});
    net("ufm_drclk") = any({&all({&rnw, &scl_wire, &do_read}), &all({&rnw, &ufm_osc, &net("shift_upprbyte")}),
                            &all({&!rnw, &ufm_osc, &(start_data_pad | do_write)})});
}
