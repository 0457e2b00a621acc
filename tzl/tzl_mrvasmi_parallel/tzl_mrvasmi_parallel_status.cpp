// Serial-flash interface netlist: the dummy clocks of a fast read with the
// volatile configuration register (read, and written first when
// WRITE_DUMMY_CLK asks), the silicon-id, identification and status reads
// with the internal status copy (busy flag and block-protect bits), and the
// block-protect write sequence.
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_mux2.h"
#include "nbl_range.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_counter.h"
#include "tzl_mrv_graycounter.h"
#include "tzl_mrvasmi_parallel.h"

namespace {

const char *const STATUS_SOURCE = "tzl/tzl_mrvasmi_parallel/tzl_mrvasmi_parallel";

}  // namespace

bool TZL_MRVASMI_PARALLEL::builds_status_block() const
{
    const PARAM_INFO &i = m_info;
    // The dummy-clock setting polls the flash after its register write, so
    // it needs the busy flag of the copy too.
    return i.use_read_status || i.use_write || i.use_sector_erase || i.use_bulk_erase || i.use_die_erase ||
           i.use_sector_protect || i.use_en4b_addr || i.use_ex4b_addr ||
           (i.use_write_dummy_clk && m_device.supports_dual_quad);
}

bool TZL_MRVASMI_PARALLEL::builds_dummy_clocks() const
{
    return m_info.use_read_dummyclk && m_device.supports_dual_quad;
}

void TZL_MRVASMI_PARALLEL::build_dummy_clocks()
{
    const PARAM_INFO &i = m_info;
    // The byte register of the read path, the end of a read byte and the
    // delayed stage-3 register come first: this block reads them.
    NBL_DFFE &byte = reg("read_dout_reg", 8, true);
    wire("end_read_byte");
    NBL_DFFE &stage3_dly = reg("stage3_dly_reg", 0, false);

    if (!builds_dummy_clocks()) {
        // A fast read waits a fixed number of address bytes.
        for (const char *name : {"freadwrv_sdoin", "do_write_volatile_wren", "do_write_volatile_rstat",
                                 "do_write_volatile", "do_freadwrv_polling", "start_frpoll", "do_wait_dummyclk"})
            net(name) = 0;
        return;
    }

    NBL_PORT &s = gray_of("stage_cntr").q, &a = gray_of("addbyte_cntr").q;
    NBL_WIRE &do_fast_read = net("do_fast_read"), &end_operation = net("end_operation");
    NBL_WIRE &clr_read = net("clr_read_wire"), &overdie = net("addr_overdie");
    NBL_WIRE &do_read_volatile = net("do_read_volatile"), &do_read_nonvolatile = net("do_read_nonvolatile");

    NBL_DFFE &volatile_reg = reg("volatile_reg", 8, false);
    NBL_DFFE &start = reg("start_dummyclk_reg", 0, false);
    NBL_PORT &v = volatile_reg.q;
    // In this file a gate whose operands both make elements takes its left
    // operand from a statement of its own: a compiler evaluates a gate's
    // operands in an order of its own, and every new element takes the next
    // wire number.
    {
        NBL_PORT &v7_clear = !v[7];
        NBL_PORT &v6_clear = v7_clear & (!v[6]);
        NBL_PORT &v5_clear = v6_clear & (!v[5]);
        net("volatile_empty_wire") = v5_clear & (!v[4]);
    }
    {
        NBL_PORT &reading = do_read_volatile | do_read_nonvolatile;
        volatile_reg.d.range(7, 0) = reading & byte.q.range(7, 0);
    }
    {
        NBL_PORT &reading = do_read_volatile | do_read_nonvolatile;
        NBL_PORT &reading_now = reading & stage3_dly.q;
        volatile_reg.ena = reading_now & (!net("do_addr_overdie"));
    }

    // Set at the end of the last address byte of a fast read.
    start.d = 1;
    NBL_PORT *last_address = nullptr;
    if (i.use_en4b_addr) {
        NBL_PORT &end_a2 = net("end_one_cycle") & a[2];
        NBL_PORT &four = end_a2 & a[1];
        last_address = &by_address_mode(four, net("end_one_cycle") & a[1]);
    } else {
        last_address = &(net("end_one_cycle") & a[1]);
    }
    NBL_PORT &started = *last_address & (~a[0]);
    start.ena = started | (clr_read | overdie);
    start.sclr = clr_read | overdie;

    TZL_LPM_COUNTER *counter = new TZL_LPM_COUNTER(this, "iname=dummyclk_cntr", 0);
    nbl_assert_check(counter != nullptr, __LINE__, STATUS_SOURCE);
    counter->lpm_direction = "UP";
    counter->lpm_width = 4;
    counter->clock = !net("clkin_wire");
    NBL_PORT &counting = do_fast_read & start.q;
    counter->clk_en = counting | (clr_read | overdie);
    counter->sclr = clr_read | overdie;
    counter->aclr = reset;
    TZL_LPM_COMPARE *compare = new TZL_LPM_COMPARE(this, nullptr, 0);
    nbl_assert_check(compare != nullptr, __LINE__, STATUS_SOURCE);
    compare->LPM_WIDTH = 4;
    compare->dataa.range(3, 0) = counter->q;
    compare->datab.range(3, 0) = v.range(7, 4);
    net("do_wait_dummyclk") = do_fast_read & compare->aeb;

    if (!i.use_write_dummy_clk) {
        net("clr_freadkfdq_wire") = end_operation;
        for (const char *name : {"do_write_volatile_rstat", "do_write_volatile_wren", "do_write_volatile",
                                 "freadwrv_sdoin", "do_freadwrv_polling", "start_frpoll"})
            net(name) = 0;
        return;
    }

    // Status read, write enable, the register write, polling, then the
    // read-back: one count of freadstage_cntr each.
    NBL_WIRE &do_fread_kfdq = net("do_fread_kfdq"), &clr_fread = net("clr_freadkfdq_wire");
    NBL_WIRE &stage2 = net("stage2_wire"), &stage3 = net("stage3_wire");
    TZL_MRV_GRAYCOUNTER &steps = gray("freadstage_cntr", 3, true);
    NBL_PORT &f = steps.q;
    {
        NBL_PORT &step_end = do_fread_kfdq & end_operation;
        NBL_PORT &step_ready = step_end & (!net("st_busy_wire"));
        NBL_PORT &f2 = f[2];
        NBL_PORT &f21 = f2 & f[1];
        NBL_PORT &last = f21 & (!f[0]);
        steps.cnt_en = ((step_ready & (!last)) | clr_fread);
    }
    steps.sclr = clr_fread;

    NBL_DFFE &rstat = reg("freadwrv_rstat_reg", 0, false);
    {
        NBL_PORT &f1_clear = !f[1];
        NBL_PORT &count0 = f1_clear & (!f[0]);
        NBL_PORT &f2_clear = !f[2];
        NBL_PORT &f1 = f[1];
        rstat.d = do_fread_kfdq & (count0 | (f2_clear & (f1 & (!f[0]))));
    }
    rstat.sclr = clr_fread;
    net("do_write_volatile_rstat") = rstat.q;
    {
        NBL_PORT &f1_clear = !f[1];
        net("do_write_volatile_wren") = f1_clear & f[0];
        NBL_PORT &f2_clear = !f[2];
        NBL_PORT &count3 = f2_clear & f[1];
        net("do_write_volatile") = count3 & f[0];
    }

    NBL_WIRE &setting = wire("writereg_wire", 4);
    setting = WRITE_DUMMY_CLK.get_value(true);
    NBL_WIRE &value = wire("volatilereg_wire", 8);
    value.range(7, 4) = setting.range(3, 0);
    value.range(3, 0) = 11;

    NBL_DFFE &data = reg("wrvolatile_dreg", 8, false);
    {
        NBL_PORT &loaded = stage2 & value.range(7, 1);
        data.d.range(7, 1) = loaded | (stage3 & data.q.range(6, 0));
    }
    data.d[0] = stage2 & value[0];
    data.ena = ((do_fread_kfdq & (stage2 | stage3)) & net("do_write_volatile")) | clr_fread;
    data.sclr = clr_fread;
    NBL_DFFE &serial = reg("wrvolatile_datain_reg", 0, true);
    serial.d = data.q[7];
    serial.ena = (do_fread_kfdq & net("do_write_volatile")) | end_operation;
    serial.sclr = end_operation;
    net("freadwrv_sdoin") = stage3 & serial.q;
    {
        NBL_PORT &polling = do_fread_kfdq & (!f[2]);
        NBL_PORT &polling_f1 = polling & f[1];
        net("do_freadwrv_polling") = polling_f1 & (!f[0]);
    }

    NBL_DFFE &poll = reg("start_freadwrvpoll_reg", 0, false);
    {
        NBL_PORT &s1 = s[1];
        poll.d = s1 & s[0];
    }
    poll.ena = ((net("do_write_volatile_rstat") & net("do_polling")) & net("end_one_cycle")) | clr_fread;
    poll.sclr = clr_fread;
    // A second stage, as the write and block-protect polls have: the status
    // copy takes the first polled byte one clock after the first stage
    // rises, and until then still holds the byte of the first status read.
    NBL_DFFE &poll2 = reg("start_freadwrvpoll_reg2", 0, false);
    poll2.d = poll.q;
    poll2.sclr = clr_fread;
    net("start_frpoll") = poll2.q;

    NBL_DFFE &read_back = reg("fread_reg", 0, false);
    read_back.d = f[2];
    read_back.ena = (!net("end_ophdly")) | clr_fread;
    read_back.sclr = clr_fread;
    do_read_volatile = read_back.q;

    NBL_DFFE &clear = reg("clr_freadkfdq_reg", 0, true);
    {
        NBL_PORT &read_back_op = (do_fread_kfdq & do_read_volatile) & end_operation;
        NBL_PORT &read_back_end = read_back_op & f[2];
        clear.d = (read_back_end | (do_read_nonvolatile & end_operation));
    }
    clr_fread = clear.q;
}

void TZL_MRVASMI_PARALLEL::build_id_status_reads()
{
    const PARAM_INFO &i = m_info;
    NBL_PORT &r = reg_of("read_dout_reg").q;
    NBL_PORT &s = gray_of("stage_cntr").q;
    NBL_WIRE &end_ophdly = net("end_ophdly"), &end_operation = net("end_operation");

    if (i.use_read_sid) {
        // The line stays high through the three bytes after the opcode.
        net("rsid_sdoin") = net("do_read_sid") & net("stage3_wire");
        NBL_WIRE &load = wire("sid_load");
        load = end_ophdly & net("do_read_sid");
        NBL_DFFE &id = reg("kfds_id_reg2", 8, true);
        id.d.range(7, 0) = r.range(7, 0);
        id.ena = load;
        kfds_id.range(7, 0) = id.q;
        NBL_DFFE &clear = reg("clr_sid_reg", 0, true);
        clear.d = end_ophdly;
        net("clr_sid_wire") = clear.q;
    } else {
        net("rsid_sdoin") = 0;
    }

    if (i.use_read_rdid) {
        net("rdid_sdoin") = net("do_read_rdid") & net("stage2_wire");
        NBL_WIRE &load = wire("rdid_load");
        load = end_operation & net("do_read_rdid");
        NBL_DFFE &id = reg("rdid_out_reg", 8, true);
        id.d.range(7, 0) = r.range(7, 0);
        id.ena = load;
        rdid_out.range(7, 0) = id.q;
        NBL_DFFE &clear = reg("clr_rdid_reg", 0, true);
        clear.d = end_operation;
        net("clr_rdid_wire") = clear.q;
    } else {
        net("rdid_sdoin") = 0;
    }

    NBL_DFFE &stage3_dly = reg_of("stage3_dly_reg");
    bool status = builds_status_block();
    // The volatile configuration register loads through this register too,
    // so it is connected whenever either block is there.
    if (status || builds_dummy_clocks()) {
        stage3_dly.set_dffe_instance_name("stage3_dly_reg");
        NBL_PORT &s1 = s[1];
        stage3_dly.d = s1 & s[0];
    } else {
        stage3_dly.d = 0;
    }
    if (!status) {
        net("clr_rstat_wire") = 0;
        net("st_busy_wire") = 0;
        return;
    }

    NBL_WIRE &bp0 = wire("bp0_wire"), &bp1 = wire("bp1_wire"), &bp2 = wire("bp2_wire"), &bp3 = wire("bp3_wire");
    NBL_WIRE &tb = wire("tb_wire");
    NBL_WIRE &do_read_stat = net("do_read_stat"), &do_polling = net("do_polling");
    if (i.use_read_status) {
        // Status bytes read inside write-type sequences stay internal.
        NBL_DFFE &out = reg("statreg_out", 8, true);
        out.d.range(7, 0) = r.range(7, 0);
        NBL_PORT *plain_read = &(end_ophdly & do_read_stat);
        for (const char *name :
             {"do_write", "do_sec_erase", "do_die_erase", "do_bulk_erase", "do_sec_prot", "do_4baddr", "do_ex4baddr"})
            plain_read = &(*plain_read & (!net(name)));
        out.ena = *plain_read;
        status_out.range(7, 0) = out.q;
    }
    NBL_DFFE &copy = reg("statreg_int", 8, false);
    copy.d.range(7, 0) = r.range(7, 0);
    copy.ena = (((end_operation | ((do_polling & net("end_one_cyc_pos")) & stage3_dly.q)) & do_read_stat) |
                net("clr_rstat_wire"));
    copy.sclr = net("clr_rstat_wire");
    NBL_PORT &st = copy.q;
    if (m_device.has_flag_status) {
        // While polling, the byte is the flag status: bit 7 is the ready
        // flag and the protect bits are not in it.
        auto unless_polling = [&](int bit) -> NBL_PORT & {
            NBL_PORT &status_bit = st[bit];
            return status_bit & (!do_polling);
        };
        bp0 = unless_polling(2);
        bp1 = unless_polling(3);
        bp2 = unless_polling(4);
        bp3 = unless_polling(6);
        tb = unless_polling(5);
        NBL_PORT &st0 = st[0];
        // Bit 0 of the flag status is the address mode, not a busy bit: the
        // polls of every command (4-byte mode entry and exit too) read the
        // ready flag.
        NBL_PORT &busy = st0 & (!do_polling);
        NBL_PORT &not_ready = !st[7];
        net("st_busy_wire") = busy | (not_ready & do_polling);
    } else {
        bp0 = st[2];
        bp1 = st[3];
        bp2 = st[4];
        bp3 = st[6];
        tb = st[5];
        net("st_busy_wire") = st[0];
    }
    // The clear also holds the byte clock (gen_cntr) while it is high: a
    // read or silicon-id read clears the copy with one pulse at its start,
    // not for as long as it runs, or the read would never go on.
    NBL_DFFE &reading = reg("rstat_read_start_reg", 0, false);
    reading.d = net("do_read_sid") | net("do_read");
    NBL_DFFE &clear = reg("clr_rstat_reg", 0, false);
    NBL_PORT &reads = net("do_read_sid") | net("do_read");
    clear.d = end_operation | (reads & (!reading.q));
    net("clr_rstat_wire") = clear.q;
}

void TZL_MRVASMI_PARALLEL::build_sector_protect()
{
    if (!m_info.use_sector_protect) {
        for (const char *name : {"do_secprot_wren", "secprot_sdoin", "do_sprot_polling", "do_sprot_rstat", "start_sppoll"})
            net(name) = 0;
        return;
    }
    NBL_PORT &s = gray_of("stage_cntr").q;
    NBL_WIRE &do_sec_prot = net("do_sec_prot"), &end_operation = net("end_operation");
    NBL_WIRE &clr = net("clr_secprot_wire"), &clr1 = net("clr_secprot_wire1");
    NBL_WIRE &not_busy = net("not_busy"), &stage3 = net("stage3_wire");

    // Write enable, the status write, then polling.
    TZL_MRV_GRAYCOUNTER &steps = gray("spstage_cntr", 2, true);
    NBL_PORT &p = steps.q;
    steps.cnt_en = (do_sec_prot & end_operation) | clr1;
    steps.sclr = clr1;
    // A gate whose operands both make elements takes its left operand from a
    // statement of its own (see build_dummy_clocks).
    {
        NBL_PORT &step0 = do_sec_prot & (!p[1]);
        net("do_secprot_wren") = step0 & (!p[0]);
    }

    // The byte taken from datain while idle, shifted up through stage 3.
    NBL_DFFE &data = reg("wrstat_dreg", 8, false);
    {
        NBL_PORT &loaded = not_busy & datain.range(7, 1);
        data.d.range(7, 1) = loaded | (stage3 & data.q.range(6, 0));
    }
    data.d[0] = not_busy & datain[0];
    {
        NBL_PORT &taken = net("wren_wire") & not_busy;
        NBL_PORT &protect_stage3 = do_sec_prot & stage3;
        NBL_PORT &shift_stage = protect_stage3 & (!p[1]);
        data.ena = (taken | (shift_stage & p[0])) | clr;
    }
    data.sclr = clr;
    NBL_DFFE &serial = reg("streg_datain_reg", 0, true);
    serial.d = data.q[7];
    {
        NBL_PORT &step = do_sec_prot & (!p[1]);
        serial.ena = (step & p[0]) | end_operation;
    }
    serial.sclr = end_operation;
    net("secprot_sdoin") = stage3 & serial.q;
    auto step3 = [&]() -> NBL_PORT & {
        NBL_PORT &step = do_sec_prot & p[1];
        return step & p[0];
    };
    net("do_sprot_polling") = step3();

    NBL_DFFE &rstat = reg("sprot_rstat_reg", 0, false);
    rstat.d = step3();
    rstat.sclr = clr;
    net("do_sprot_rstat") = rstat.q;
    NBL_DFFE &poll = reg("start_sppoll_reg", 0, false);
    {
        NBL_PORT &s1 = s[1];
        poll.d = s1 & s[0];
    }
    poll.ena = ((net("do_sprot_rstat") & net("do_polling")) & net("end_one_cycle")) | clr;
    poll.sclr = clr;
    NBL_DFFE &poll2 = reg("start_sppoll_reg2", 0, false);
    poll2.d = poll.q;
    poll2.sclr = clr;
    net("start_sppoll") = poll2.q;

    NBL_DFFE &clear = reg("clr_secprot_reg", 0, true);
    NBL_PORT &p1 = p[1];
    clear.d = ((p1 & p[0]) & end_operation) | net("do_read_sid");
    NBL_DFFE &clear1 = reg("clr_secprot_reg1", 0, false);
    clear1.d = clear.q;
    clr = clear.q;
    clr1 = clear1.q;
}
