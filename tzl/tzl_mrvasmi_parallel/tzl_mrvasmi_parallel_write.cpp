// Serial-flash interface netlist: the page buffer that shift_bytes fills,
// the write data on one, two or four lines, and the control of every
// write-type command (write, the erases, 4-byte mode): status read, write
// enable, the instruction, polling, and the check of the address against
// the block-protect bits that refuses a write or erase into a protected
// area.
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_mux2.h"
#include "nbl_range.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_counter.h"
#include "tzl_mrv_graycounter.h"
#include "tzl_mrvasmi_parallel.h"
#include "tzl_scfifo.h"
#include "tzl_util.h"

namespace {

// Builds hardware as it runs: the statements add gates, registers and counters to the netlist, and
// data moves only when that netlist is clocked. The methods share signals by name, so their order
// matters. With pages above one byte, build_page_buffer must come before build_write_data, which
// drives its read_buf and reads its pgwrbuf_dataout and m_page_count. build_write_control makes
// wrstage_cntr and then calls build_write_data itself. Data runs from datain through the buffer,
// or through a single byte register, to write_sdoin or write_datain. clr_write_wire is read
// throughout but driven last, at the end of build_write_control.
const char *const WRITE_SOURCE = "tzl/tzl_mrvasmi_parallel/tzl_mrvasmi_parallel";

}  // namespace

// Two counts describe the buffer: the bytes shifted in, kept here and published through
// m_page_count, and the bytes fetched, kept in build_write_data. The fifo's own fill level is not
// used. Bytes are accepted only while do_write is low, so a running write sees a fixed count.
void TZL_MRVASMI_PARALLEL::build_page_buffer()
{
    const PARAM_INFO &i = m_info;
    NBL_WIRE &not_empty = net("pagewr_buf_not_empty");
    if (!(i.use_shift_bytes && i.use_write && i.page_size > 1)) {
        // Without a buffer there is nothing to be empty. build_write_control ends a write, and can
        // flag it as illegal, when the top bit of this net is low, so it must read 1 here or no
        // write would get through.
        for (int b = 0; b < m_p; ++b)
            not_empty[b] = 1;
        return;
    }
    NBL_WIRE &read_buf = wire("read_buf"), &dummy_read_buf = wire("dummy_read_buf");
    NBL_WIRE &shift = net("shift_bytes_wire"), &wren_wire = net("wren_wire"), &do_write = net("do_write");
    NBL_WIRE &clr_write = net("clr_write_wire");

    // Two words more than a page: a byte shifted into a full page is stored
    // before the oldest one leaves. The buffer and its counters are
    // emptied by the first clear pulse of a command's end, which comes
    // while busy is still high; the second one would meet a byte shifted
    // in at the first idle clock.
    TZL_SCFIFO *fifo = new TZL_SCFIFO(this, nullptr, 0);
    nbl_assert_check(fifo != nullptr, __LINE__, WRITE_SOURCE);
    fifo->LPM_WIDTH = 8;
    fifo->LPM_NUMWORDS = i.page_size + 2;
    // Sized from the enlarged depth, not from the page: a 256-byte page gives 258 words, which
    // need 9 address bits where 256 would need 8.
    fifo->LPM_WIDTHU = tzl_ceil_log2(i.page_size + 2);
    fifo->USE_EAB = USE_EAB.get_value(true);
    fifo->data.range(7, 0) = datain.range(7, 0);
    // In this file a gate whose operands both make elements takes its left
    // operand from a statement of its own: a compiler evaluates a gate's
    // operands in an order of its own, and every new element takes the next
    // wire number.
    NBL_PORT &shifting_in = shift & wren_wire;
    fifo->wrreq = shifting_in & (!do_write);
    // Both kinds of read pop a word, but only read_buf goes on to read_bufdly and to the fetch
    // counter. A dummy read therefore throws its byte away without loading the output register or
    // counting it as sent.
    fifo->rdreq = read_buf | dummy_read_buf;
    fifo->clock = net("clkin_wire");
    fifo->sclr = clr_write;
    fifo->aclr = reset;
    NBL_PORT &q = fifo->q;

    NBL_DFFE &read_dly_reg = reg("read_bufdly_reg", 0, false);
    read_dly_reg.d = read_buf;
    NBL_WIRE &read_dly = wire("read_bufdly");
    read_dly = read_dly_reg.q;

    // Loads a byte one clock after read_buf, else shifts it out from the top.
    NBL_PORT &shift_out = net("shift_pgwr_data");
    NBL_DFFE &serial = reg("pgwrbuf_dataout", 8, true);
    // clr_write stands in the enable as well as in the clear, so that the register is enabled on
    // the clock that clears it. The other enabled registers that clr_write clears follow the same
    // pattern.
    serial.ena = (read_dly | shift_out) | clr_write;
    {
        NBL_PORT &loaded = read_dly & q.range(7, 1);
        NBL_PORT &shifting = !read_dly;
        serial.d.range(7, 1) = loaded | (shifting & serial.q.range(6, 0));
    }
    serial.d[0] = read_dly & q[0];
    serial.sclr = clr_write;
    if (data_width_is("QUAD")) {
        // Moves four bits per shift and presents them on bits 7 to 4. A byte 0xA5 loads as 0xA5,
        // so 0xA goes out first; one shift brings 0x5 to the top and fills the low half with
        // zeros.
        NBL_DFFE &quad = reg("pgwrbuf_quad_dataout", 8, true);
        quad.ena = (read_dly | shift_out) | clr_write;
        NBL_PORT &loaded = read_dly & q.range(7, 4);
        NBL_PORT &shifting = !read_dly;
        quad.d.range(7, 4) = loaded | (shifting & quad.q.range(3, 0));
        quad.d.range(3, 0) = read_dly & q.range(3, 0);
        quad.sclr = clr_write;
    } else if (data_width_is("DUAL")) {
        // Moves two bits per shift and presents them on bits 7 and 6: 0xB4 goes out as 10, 11, 01,
        // 00.
        NBL_DFFE &dual = reg("pgwrbuf_dual_dataout", 8, true);
        dual.ena = (read_dly | shift_out) | clr_write;
        dual.d.range(1, 0) = read_dly & q.range(1, 0);
        for (int b = 2; b < 8; ++b) {
            NBL_PORT &loaded = read_dly & q[b];
            NBL_PORT &shifting = !read_dly;
            dual.d[b] = loaded | (shifting & dual.q[b - 2]);
        }
        dual.sclr = clr_write;
    }

    // The bytes shifted in, up to a page.
    NBL_WIRE &reach_max = wire("reach_max_cnt");
    TZL_LPM_COUNTER *count = new TZL_LPM_COUNTER(this, "iname=pgwr_data_cntr", 0);
    nbl_assert_check(count != nullptr, __LINE__, WRITE_SOURCE);
    count->lpm_direction = "UP";
    count->lpm_width = m_p;
    count->clock = net("clkin_wire");
    {
        NBL_PORT &taken = shift & wren_wire;
        // Once a page is in, the count must stand still: each further byte is matched by one
        // dropped from the fifo, and build_write_data compares this count with the bytes it has
        // fetched to know when to stop.
        NBL_PORT &room = taken & (!reach_max);
        count->clk_en = ((room & (!do_write)) | clr_write);
    }
    count->sclr = clr_write;
    count->aclr = reset;
    m_page_count = &count->q;
    not_empty[0] = count->q[0];
    // A running OR from bit 0 upward, so the top bit, m_p - 1, is high when any count bit is set.
    // With three bits, a count of 2 gives 0, 1, 1 from bit 0 up, and a count of 0 leaves all of
    // them low.
    for (int b = 1; b < m_p; ++b) {
        NBL_PORT &below = not_empty[b - 1];
        not_empty[b] = below | count->q[b];
    }

    NBL_WIRE &page = wire("page_size_wire", m_p);
    page = i.page_size;
    TZL_LPM_COMPARE *full = new TZL_LPM_COMPARE(this, nullptr, 0);
    nbl_assert_check(full != nullptr, __LINE__, WRITE_SOURCE);
    full->LPM_WIDTH = m_p;
    full->dataa = page;
    full->datab = count->q;
    NBL_DFFE &max_reg = reg("max_cnt_reg", 0, true);
    max_reg.d = full->aeb;
    reach_max = max_reg.q;

    // A byte shifted into a full buffer drops the oldest.
    NBL_DFFE &drop = reg("maxcnt_shift_reg", 0, false);
    // The extra byte is written to the fifo at once, but the matching pop comes two registers
    // later, and the spare words hold the surplus until then. With a 256-byte page, byte 257 goes
    // in, the count stays, and byte 1 is popped.
    NBL_PORT &full_shift = (reach_max & shift) & wren_wire;
    drop.d = full_shift & (!do_write);
    NBL_DFFE &drop2 = reg("maxcnt_shift_reg2", 0, true);
    drop2.d = drop.q;
    dummy_read_buf = drop2.q;
}

// Drives write_sdoin and the four write_datain lines in every configuration, together with
// shift_pgwr_data and end_pgwr_data, so each branch has to assign all of them. Except without
// use_write, it needs wrstage_cntr to exist already.
void TZL_MRVASMI_PARALLEL::build_write_data()
{
    const PARAM_INFO &i = m_info;
    NBL_WIRE &sdoin = net("write_sdoin"), &lines = net("write_datain");
    if (!i.use_write) {
        lines.range(3, 0) = 12;
        sdoin = 0;
        net("shift_pgwr_data") = 0;
        net("end_pgwr_data") = 0;
        return;
    }
    NBL_PORT &w = gray_of("wrstage_cntr").q;
    NBL_WIRE &do_write = net("do_write"), &stage4 = net("stage4_wire"), &end_operation = net("end_operation");
    bool quad = data_width_is("QUAD"), dual = data_width_is("DUAL");
    // The data phase: stage 4 of the program sub-step.
    auto ws = [&]() -> NBL_PORT & {
        NBL_PORT &write_stage4 = do_write & stage4;
        NBL_PORT &writing = write_stage4 & w[1];
        return writing & w[0];
    };

    if (i.page_size <= 1) {
        NBL_DFFE &data = reg("datain_reg", 8, false);
        NBL_WIRE &data_in = wire("datain_reg_wire_in", 8);
        NBL_WIRE &n = net("not_busy");
        NBL_PORT &r = data.q;
        if (!data_width_is("STANDARD") && !i.is_kfdq_a) {
            // The byte loads from datain while idle and shifts in stage 4, and the mux picks the
            // shift width: one bit when do_write is low, four or two bits during a write. The OR
            // of the load and shift terms relies on not_busy and stage4 not being high together.
            NBL_MUX21 &m = mux("datain_mux", 8);
            m.dataa[0] = n & datain[0];
            NBL_PORT &loaded = n & datain.range(7, 1);
            m.dataa.range(7, 1) = loaded | (stage4 & r.range(6, 0));
            if (quad) {
                m.datab.range(3, 0) = n & datain.range(3, 0);
                NBL_PORT &loaded_high = n & datain.range(7, 4);
                m.datab.range(7, 4) = loaded_high | (stage4 & r.range(3, 0));
            } else {
                m.datab.range(1, 0) = n & datain.range(1, 0);
                for (int b = 2; b < 8; ++b) {
                    NBL_PORT &loaded_bit = n & datain[b];
                    m.datab[b] = loaded_bit | (stage4 & r[b - 2]);
                }
            }
            m.outputselect = do_write;
            data_in = m.dataout;
        } else {
            NBL_PORT &loaded = n & datain.range(7, 1);
            data_in.range(7, 1) = loaded | (stage4 & r.range(6, 0));
            data_in[0] = n & datain[0];
        }
        data.d = data_in;
        {
            NBL_PORT &taken = net("wren_wire") & n;
            // A write also runs status reads and a write enable. Shifting during those steps would
            // push the byte out before the program instruction has been sent, so both are masked
            // off.
            NBL_PORT &write_no_wren = do_write & (!net("do_wren"));
            NBL_PORT &write_data = write_no_wren & (!net("do_write_rstat"));
            data.ena = taken | (write_data & stage4);
        }
        NBL_DFFE &bit = reg("wrsdoin_reg", 0, true);
        bit.d = r[7];
        bit.sclr = end_operation;
        if (quad && !i.is_kfdq_a) {
            NBL_DFFE &nibble = reg("wrsdoin_quad_reg", 4, true);
            nibble.d.range(3, 0) = r.range(7, 4);
            nibble.sclr = end_operation;
            NBL_MUX21 &m = mux("writein_mux", 4);
            m.dataa[0] = ws() & bit.q;
            m.dataa.range(3, 1) = 6;
            {
                NBL_PORT &phase = ws();
                m.datab.range(3, 0) = phase & nibble.q.range(3, 0);
            }
            m.outputselect = stage4 & do_write;
            lines.range(3, 0) = m.dataout;
            sdoin = 0;
        } else if (i.is_kfdq_a) {
            // These parts take program data one bit a clock.
            sdoin = ws() & bit.q;
            lines[0] = ws() & bit.q;
            lines.range(3, 1) = 6;
        } else if (dual) {
            NBL_DFFE &pair = reg("wrsdoin_dual_reg", 2, true);
            pair.d.range(1, 0) = r.range(7, 6);
            pair.sclr = end_operation;
            NBL_MUX21 &m = mux("writein_mux", 2);
            m.dataa[0] = ws() & bit.q;
            m.dataa[1] = 0;
            {
                NBL_PORT &phase = ws();
                m.datab.range(1, 0) = phase & pair.q.range(1, 0);
            }
            m.outputselect = do_write;
            lines.range(1, 0) = m.dataout;
            lines.range(3, 2) = 3;
            sdoin = 0;
        } else {
            sdoin = ws() & bit.q;
            lines.range(3, 0) = 12;
        }
        net("shift_pgwr_data") = 0;
        net("end_pgwr_data") = 0;
        return;
    }

    // Page write: a byte is fetched at the end of the address and at the
    // end of every data byte until the buffer is empty.
    NBL_PORT &s = gray_of("stage_cntr").q, &a = gray_of("addbyte_cntr").q, &g = gray_of("gen_cntr").q;
    NBL_WIRE &buf_empty = wire("buf_empty");
    NBL_WIRE &clr_write = net("clr_write_wire");
    // The address byte counter is in Gray code (000, 001, 011, 010, 110), so count 3 reads as 010
    // and count 4 as 110. The address mode decides which of them marks the last address byte.
    NBL_PORT *last_address = nullptr;
    if (i.use_en4b_addr) {
        NBL_PORT &a2 = a[2];
        NBL_PORT &a1 = a[1];
        NBL_PORT &four = a2 & (a1 & (!a[0]));
        NBL_PORT &a1_three = a[1];
        last_address = &by_address_mode(four, a1_three & (!a[0]));
    } else {
        NBL_PORT &a1 = a[1];
        last_address = &(a1 & (!a[0]));
    }
    {
        // Pops one byte per byte time, but not in the status reads or the write enable, which pass
        // through byte ends too and would otherwise drain the buffer before programming starts.
        // The buf_empty term keeps the fifo from being read past the last byte.
        NBL_PORT &write_end = net("end_one_cycle") & do_write;
        NBL_PORT &write_no_stat = write_end & (!net("do_read_stat"));
        NBL_PORT &write_no_wren = write_no_stat & (!net("do_wren"));
        NBL_PORT &s1 = s[1];
        NBL_PORT &stage_shift = s1 & (!s[0]);
        NBL_PORT &fetch = write_no_wren & (stage_shift | *last_address);
        net("read_buf") = (fetch & (!buf_empty));
    }
    NBL_DFFE &shifting = reg("shftpgwr_data_reg", 0, true);
    {
        NBL_PORT &s1 = s[1];
        NBL_PORT &stage_shift = s1 & (!s[0]);
        NBL_PORT &stage_w1 = stage_shift & w[1];
        shifting.d = stage_w1 & w[0];
    }
    shifting.sclr = end_operation;
    net("shift_pgwr_data") = shifting.q;

    TZL_LPM_COUNTER *fetched = new TZL_LPM_COUNTER(this, "iname=pgwr_read_cntr", 0);
    nbl_assert_check(fetched != nullptr, __LINE__, WRITE_SOURCE);
    fetched->lpm_direction = "UP";
    fetched->lpm_width = m_p;
    fetched->clock = net("clkin_wire");
    fetched->clk_en = net("read_buf") | clr_write;
    fetched->sclr = clr_write;
    fetched->aclr = reset;
    // Empty means fetched equals shifted in. With three bytes in the buffer, the third fetch
    // brings both counts to 3 and blocks a fourth. Both counters are cleared by clr_write, and
    // must stay so, or the next page would start with a false difference.
    TZL_LPM_COMPARE *same = new TZL_LPM_COMPARE(this, nullptr, 0);
    nbl_assert_check(same != nullptr, __LINE__, WRITE_SOURCE);
    same->LPM_WIDTH = m_p;
    same->dataa = *m_page_count;
    same->datab = fetched->q;
    NBL_DFFE &empty = reg("buf_empty_reg", 0, true);
    empty.d = same->aeb;
    buf_empty = empty.q;

    NBL_WIRE &byte_end = wire("cnt_bfend_wire_in");
    // The count 5 of gen_cntr (g2 & !g1 & g0).
    auto count5 = [&]() -> NBL_PORT & {
        NBL_PORT &g2 = g[2];
        NBL_PORT &high = g2 & (!g[1]);
        return high & g[0];
    };
    // Marks the clock before the last of a byte, which cnt_bfend_reg then delays by one stage.
    // Counting Gray states from 000, 101 is the seventh of 8 clocks on one line, 011 the third of
    // 4 on two lines, and 000 the first of 2 on four lines.
    if (!data_width_is("STANDARD") && !i.is_kfdq_a) {
        NBL_MUX21 &m = mux("cnt_bfend_mux", 0);
        m.dataa = count5();
        NBL_PORT &g2_clear = !g[2];
        if (quad) {
            NBL_PORT &high = g2_clear & (!g[1]);
            m.datab = high & (!g[0]);
        } else {
            NBL_PORT &high = g2_clear & g[1];
            m.datab = high & g[0];
        }
        m.outputselect = do_write;
        byte_end = m.dataout;
    } else {
        byte_end = count5();
    }
    NBL_DFFE &byte_end_reg = reg("cnt_bfend_reg", 0, true);
    byte_end_reg.d = byte_end;
    NBL_DFFE &done = reg("end_pgwrop_reg", 0, false);
    // buf_empty rises once the last byte has been fetched, while that byte still has to be shifted
    // out. Sampling it only at the end of a byte lets the last one leave before end_pgwr_data goes
    // high.
    done.ena = ((byte_end_reg.q & do_write) & net("shift_pgwr_data")) | clr_write;
    done.d = buf_empty;
    done.sclr = clr_write;
    net("end_pgwr_data") = done.q;

    NBL_PORT &pb = reg_of("pgwrbuf_dataout").q;
    if (i.is_kfdq_a) {
        {
            NBL_PORT &phase = ws();
            sdoin = phase & pb[7];
        }
        {
            NBL_PORT &phase = ws();
            lines[0] = phase & pb[7];
        }
        lines.range(3, 1) = 6;
    } else if (data_width_is("STANDARD")) {
        {
            NBL_PORT &phase = ws();
            sdoin = phase & pb[7];
        }
        lines.range(3, 0) = 12;
    } else if (dual) {
        NBL_PORT &pd = reg_of("pgwrbuf_dual_dataout").q;
        {
            NBL_PORT &phase = ws();
            lines.range(1, 0) = phase & pd.range(7, 6);
        }
        lines.range(3, 2) = 3;
        sdoin = 0;
    } else {
        NBL_PORT &pq = reg_of("pgwrbuf_quad_dataout").q;
        {
            NBL_PORT &phase = ws();
            lines.range(1, 0) = phase & pq.range(5, 4);
        }
        NBL_PORT &phase = ws();
        NBL_PORT &high = phase & pq.range(7, 6);
        lines.range(3, 2) = high | (!ws());
        sdoin = 0;
    }
}

// One step counter serves all six commands, and the command nets decide which terms apply. A
// refused command stops after the write enable: write_prot_true blocks the counter and also raises
// the clear that ends the sequence.
void TZL_MRVASMI_PARALLEL::build_write_control()
{
    const PARAM_INFO &i = m_info;
    bool writes = i.use_write || i.use_sector_erase || i.use_bulk_erase || i.use_die_erase || i.use_en4b_addr ||
                  i.use_ex4b_addr;
    if (!writes) {
        for (const char *name : {"do_write_rstat", "do_write_wren", "do_memadd", "write_prot_true", "do_write_polling",
                                 "start_wrpoll", "clr_write_wire", "clr_write_wire2", "write_prot_true2",
                                 "illegal_write_prot"})
            net(name) = 0;
        // Still needed with no write-type command, because the data lines must be driven.
        // use_write is false here, so the call returns before it looks for wrstage_cntr, which
        // this branch does not create.
        build_write_data();
        // A flag with no write or erase to refuse stays low.
        if (i.use_illegal_write)
            net("ill_write_wire") = 0;
        if (i.use_illegal_erase)
            net("ill_erase_wire") = 0;
        return;
    }

    NBL_PORT &s = gray_of("stage_cntr").q;
    NBL_WIRE &do_write = net("do_write"), &do_sec_erase = net("do_sec_erase"), &do_bulk_erase = net("do_bulk_erase");
    NBL_WIRE &do_die_erase = net("do_die_erase"), &do_4baddr = net("do_4baddr"), &do_ex4baddr = net("do_ex4baddr");
    NBL_WIRE &end_operation = net("end_operation"), &clr_write = net("clr_write_wire");
    NBL_WIRE &clr_write2 = net("clr_write_wire2"), &prot_true = net("write_prot_true");
    NBL_WIRE &not_empty = net("pagewr_buf_not_empty");
    auto ops = [&]() -> NBL_PORT & {
        return ((((do_write | do_sec_erase) | do_bulk_erase) | do_die_erase) | do_4baddr) | do_ex4baddr;
    };

    NBL_WIRE &end_wrstage = wire("end_wrstage");
    end_wrstage = end_operation;
    // Status read, write enable, the instruction, polling.
    TZL_MRV_GRAYCOUNTER &steps = gray("wrstage_cntr", 2, true);
    {
        // Only commands that alter memory contents are held back by the protection result.
        // Entering or leaving 4-byte mode carries no address to check, so those two bypass it.
        NBL_PORT &changes = ((do_write | do_sec_erase) | do_bulk_erase) | do_die_erase;
        NBL_PORT &allowed = ((changes & (!prot_true)) | do_4baddr) | do_ex4baddr;
        NBL_PORT &step_end = allowed & end_wrstage;
        if (builds_status_block()) {
            // The first status read decides on the byte it receives: while
            // the flash reports busy the sequence reads the status again
            // instead of going on to the write enable, which a busy flash
            // would ignore.
            NBL_PORT &w1_clear = !steps.q[1];
            NBL_PORT &first_read = w1_clear & (!steps.q[0]);
            // The status byte's last bit, bit 0 (busy), enters the receive
            // register at the very edge at which the counter decides.
            NBL_PORT &status_line = net("data0out_wire") | net("dataout_wire")[1];
            NBL_PORT &received_busy = first_read & status_line;
            NBL_PORT &busy_now = net("st_busy_wire") | received_busy;
            steps.cnt_en = ((step_end & (!busy_now)) | clr_write2);
        } else {
            steps.cnt_en = ((step_end & (!net("st_busy_wire"))) | clr_write2);
        }
    }
    steps.sclr = clr_write2;
    // Gray code, so the steps read 00 (status read), 01 (write enable), 11 (instruction) and 10
    // (polling). The decodes below depend on this: the instruction step is both bits high, and
    // polling is bit 1 without bit 0.
    NBL_PORT &w = steps.q;

    NBL_DFFE &rstat = reg("write_rstat_reg", 0, false);
    {
        // High in steps 00 and 10, the two that read the status register: once before the write
        // enable and again while polling.
        NBL_PORT &any = ops();
        NBL_PORT &w1_clear = !w[1];
        NBL_PORT &count0 = w1_clear & (!w[0]);
        NBL_PORT &w1 = w[1];
        rstat.d = any & (count0 | (w1 & (!w[0])));
    }
    rstat.sclr = clr_write;
    net("do_write_rstat") = rstat.q;

    // The check is taken at the end of the write-enable sub-step.
    NBL_DFFE &prot = reg("write_prot_reg", 0, true);
    {
        // Sampling in step 01 leaves time to act, since the instruction belongs to step 11 and has
        // not gone out yet. The register keeps its result until clr_write, which it triggers
        // itself.
        NBL_PORT &changes = ((do_sec_erase | do_write) | do_bulk_erase) | do_die_erase;
        NBL_PORT &changes_w1 = changes & (!w[1]);
        NBL_PORT &wren_step = changes_w1 & w[0];
        prot.ena = (((wren_step & net("end_ophdly")) | clr_write));
    }
    prot.sclr = clr_write;
    prot_true = prot.q;
    NBL_DFFE &prot2 = reg("write_prot_reg2", 0, false);
    prot2.d = prot.q;
    net("write_prot_true2") = prot2.q;
    NBL_DFFE &ill_prot = reg("illegal_write_prot_reg", 0, false);
    ill_prot.d = do_write;
    net("illegal_write_prot") = ill_prot.q;

    // A bulk or die erase is refused while any block is protected.
    NBL_WIRE &be_prot = wire("be_write_prot");
    {
        NBL_PORT &erases = do_bulk_erase | do_die_erase;
        be_prot = erases & (((net("bp3_wire") | net("bp2_wire")) | net("bp1_wire")) | net("bp0_wire"));
    }

    // The mask covers the top n - 1 address bits, so n must be at least 2. With 24 address bits
    // and n = 9, u = 0 to 7 stands for address bits 16 to 23.
    int n = m_device.protect_addr_bits;
    NBL_PORT &decoded = *create_protect_wire(&net("bp0_wire"), &net("bp1_wire"), &net("bp2_wire"),
                                             &net("bp3_wire"), m_device.protect_codes);
    NBL_PORT &mask = *device_protect_mask(&decoded, n - 1);
    NBL_WIRE &add = wire("mask_prot_add", n - 1), &check = wire("mask_prot_check", n - 1);
    NBL_WIRE &comp_tb = wire("mask_prot_comp_tb", n - 1), &comp_ntb = wire("mask_prot_comp_ntb", n - 1);
    NBL_PORT &address = reg_of("addr_reg").q;
    for (int u = 0; u <= n - 2; ++u) {
        // A bit of the device address beyond the address width reads 0.
        int bit = m_device.addr_bits + u - (n - 1);
        NBL_PORT &a = bit < m_w ? static_cast<NBL_PORT &>(address[bit]) : zero();
        // add is high where a masked address bit is 1, and check where a masked bit is 0. With
        // mask 11000000 over address bits 23 to 16, address 0x400000 sets both: bit 22 in add and
        // bit 23 in check.
        add[u] = mask[u] & a;
        NBL_PORT &mask_bit = mask[u];
        check[u] = mask_bit ^ add[u];
    }
    comp_ntb[0] = check[0];
    comp_tb[0] = add[0];
    // Running ORs, so only the last element matters. comp_ntb ends low if all masked address bits
    // are 1, the top end; comp_tb ends low if all are 0, the bottom end. With the mask above,
    // 0xC00000 and up match the top quarter, 0x3FFFFF and below the bottom one.
    for (int d = 1; d <= n - 2; ++d) {
        NBL_PORT &check_bit = check[d];
        comp_ntb[d] = check_bit | comp_ntb[d - 1];
        NBL_PORT &add_bit = add[d];
        comp_tb[d] = add_bit | comp_tb[d - 1];
    }
    NBL_PORT *x, *y;
    if (m_device.supports_dual_quad) {
        // The top-or-bottom bit chooses the protected end.
        NBL_WIRE &tb = net("tb_wire");
        // A mask of all zeros leaves both chains low and so matches every address. decoded[0] is
        // the term that can still let the command through in that case.
        x = &!decoded[0];
        NBL_PORT &ntb_clear = !comp_ntb[n - 2];
        NBL_PORT &bottom = ntb_clear & (!tb);
        NBL_PORT &tb_clear = !comp_tb[n - 2];
        y = &(bottom | (tb_clear & tb));
    } else {
        // Only the top end is compared here. The two terms are created in the opposite order from
        // the branch above; swapping them would not change the AND but would renumber the wires.
        x = &!comp_ntb[n - 2];
        y = &!decoded[0];
    }
    prot.d = ((((do_write | do_sec_erase) & *x) & *y) | be_prot);

    bool fast = i.use_fast_read;
    if (i.use_write && i.use_illegal_write) {
        NBL_DFFE &flag = reg("ill_write_reg", 0, true);
        NBL_WIRE &before = wire("illegal_write_b4out_wire");
        NBL_PORT &refused = do_write & prot_true;
        // Besides protection, a write started with no byte in the page buffer counts as illegal.
        // Without a page buffer that term stays low, because build_page_buffer ties the net high.
        before = refused | (do_write & (!not_empty[m_p - 1]));
        if (fast) {
            // Held through the half-cycle busy extension of a fast read.
            NBL_DFFE &delay = reg_of("illegal_write_dly_reg");
            delay.clk = !net("clkin_wire");
            delay.ena = reg_of("power_up_reg").q;
            delay.d = before;
            flag.d = delay.q | before;
        } else {
            flag.d = before;
        }
        net("ill_write_wire") = flag.q;
    } else if (i.use_illegal_write) {
        net("ill_write_wire") = 0;
    }
    if ((i.use_sector_erase || i.use_bulk_erase || i.use_die_erase) && i.use_illegal_erase) {
        NBL_DFFE &flag = reg("ill_erase_reg", 0, true);
        NBL_WIRE &before = wire("illegal_erase_b4out_wire");
        before = ((do_sec_erase | do_bulk_erase) | do_die_erase) & prot_true;
        if (fast) {
            NBL_DFFE &delay = reg_of("illegal_erase_dly_reg");
            delay.clk = !net("clkin_wire");
            delay.ena = reg_of("power_up_reg").q;
            delay.d = before;
            flag.d = delay.q | before;
        } else {
            flag.d = before;
        }
        net("ill_erase_wire") = flag.q;
    } else if (i.use_illegal_erase) {
        net("ill_erase_wire") = 0;
    }

    {
        NBL_PORT &w1_clear = !w[1];
        net("do_write_wren") = w1_clear & w[0];
    }
    NBL_DFFE &memadd = reg("do_wrmemadd_reg", 0, true);
    {
        NBL_PORT &w1 = w[1];
        memadd.d = w1 & w[0];
    }
    net("do_memadd") = memadd.q;

    if (i.use_en4b_addr) {
        // The address mode the flash is in: set when the enter instruction
        // has gone out, cleared when the exit one has. No reset: the flash
        // keeps its mode through a reset of the module.
        NBL_DFFE *mode = new NBL_DFFE(this, 0);
        nbl_assert_check(mode != nullptr, __LINE__, WRITE_SOURCE);
        mode->set_dffe_instance_name("addr4b_mode_reg");
        mode->clk = net("clkin_wire");
        // memadd.q restricts this to the end of the instruction step; the status read and write
        // enable before it also end operations and must not change the mode. Entry loads 1, and
        // exit loads 0 because do_4baddr is then low.
        NBL_PORT &sent = end_operation & memadd.q;
        mode->ena = sent & (do_4baddr | do_ex4baddr);
        mode->d = do_4baddr;
        net("addr4b_mode_wire") = mode->q;
    }

    // Must stay after wrstage_cntr has been made, as the write data is gated by its steps.
    build_write_data();

    // The count 2 of wrstage_cntr while an operation runs.
    auto polling_step = [&]() -> NBL_PORT & {
        NBL_PORT &any = ops();
        NBL_PORT &any_w1 = any & w[1];
        return any_w1 & (!w[0]);
    };
    net("do_write_polling") = polling_step();
    NBL_DFFE &poll = reg("start_wrpoll_reg", 0, false);
    {
        NBL_PORT &s1 = s[1];
        poll.d = s1 & s[0];
    }
    // The same two-stage start as start_frpoll and start_sppoll, with clr_write resetting both
    // stages so that the next command starts its polling afresh.
    poll.ena = ((net("do_write_rstat") & net("do_polling")) & net("end_one_cycle")) | clr_write;
    poll.sclr = clr_write;
    NBL_DFFE &poll2 = reg("start_wrpoll_reg2", 0, false);
    poll2.d = poll.q;
    poll2.sclr = clr_write;
    net("start_wrpoll") = poll2.q;

    NBL_DFFE &clear = reg("clr_write_reg", 0, true);
    // Ends a sequence for three reasons first: polling is done, the address is protected, or the
    // page is empty. Each term is a separate OR gate added to the chain.
    NBL_PORT *c = &(polling_step() & end_operation);
    c = &(*c | prot_true);
    c = &(*c | (do_write & (!not_empty[m_p - 1])));
    {
        // With none of the six commands active, the end of any other operation clears as well,
        // which also empties the page buffer.
        NBL_PORT *none = &!do_write;
        for (NBL_WIRE *op : {&do_sec_erase, &do_bulk_erase, &do_die_erase, &do_4baddr, &do_ex4baddr})
            none = &(*none & (!*op));
        c = &(*c | (*none & end_operation));
    }
    // These four are levels, not pulses: the clear is requested for as long as the command runs.
    // Bytes shifted in before a read, fast read, silicon-id read or block-protect command are
    // therefore lost and must be shifted in again before a write.
    c = &(*c | net("do_read_sid"));
    c = &(*c | net("do_sec_prot"));
    c = &(*c | net("do_read"));
    c = &(*c | net("do_fast_read"));
    clear.d = *c;
    clr_write = clear.q;
    NBL_DFFE &clear2 = reg("clr_write_reg2", 0, true);
    clear2.d = clear.q;
    // The second stage resets only wrstage_cntr among the elements built here, so the step counter
    // returns to 00 after the registers cleared by the first stage.
    clr_write2 = clear2.q;
}
