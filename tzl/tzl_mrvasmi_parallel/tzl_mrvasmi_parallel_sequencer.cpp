// Serial-flash interface netlist: the three Gray counters that time an
// operation (clocks of a byte, the four stages, the address bytes), the
// end-of-byte and end-of-operation logic, the chip select, and the opcode
// shift register with the instruction set.
//
// Stages by the stage count s: 00 load the opcode, 01 shift it out, 11
// shift the address or data (or receive a status or identification byte),
// 10 receive data.
#include "mlib_integer.h"
#include "nbl_device_info.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_mux2.h"
#include "nbl_range.h"
#include "tzl_mrv_graycounter.h"
#include "tzl_mrvasmi_parallel.h"

void TZL_MRVASMI_PARALLEL::build_sequencer()
{
    const PARAM_INFO &i = m_info;
    NBL_WIRE &in_operation = net("in_operation"), &end_ophdly = net("end_ophdly");
    NBL_WIRE &stage3 = net("stage3_wire"), &stage4 = net("stage4_wire"), &stage2 = net("stage2_wire");
    NBL_WIRE &do_write = net("do_write"), &do_fast_read = net("do_fast_read"), &do_read = net("do_read");
    NBL_WIRE &do_sec_erase = net("do_sec_erase"), &do_die_erase = net("do_die_erase");
    NBL_WIRE &do_bulk_erase = net("do_bulk_erase"), &do_read_stat = net("do_read_stat");
    NBL_WIRE &addr_overdie = net("addr_overdie"), &do_wait_dummyclk = net("do_wait_dummyclk");
    NBL_WIRE &pagewr = net("pagewr_buf_not_empty");

    TZL_MRV_GRAYCOUNTER &gen = gray("gen_cntr", 3, false);
    gen.cnt_en = ((((in_operation & (!end_ophdly)) & (!net("clr_rstat_wire"))) | do_wait_dummyclk) | addr_overdie);
    gen.sclr = ((net("end1_cyc_reg_in_wire") | addr_overdie) | do_wait_dummyclk);

    TZL_MRV_GRAYCOUNTER &stage = gray("stage_cntr", 2, false);
    stage.sclr = net("end_operation") | addr_overdie;
    {
        NBL_PORT *e = &(in_operation & net("end_one_cycle"));
        e = &(*e & (!(stage3 & (!net("end_add_cycle")))));
        e = &(*e & (!(stage4 & (!net("end_read")))));
        e = &(*e & (!(stage4 & (!net("end_fast_read")))));
        e = &(*e & (!((((do_write | do_sec_erase) | do_die_erase) | do_bulk_erase) & net("write_prot_true"))));
        e = &(*e & (!(do_write & (!pagewr[m_p - 1]))));
        e = &(*e & (!(stage3 & net("st_busy_wire"))));
        e = &(*e & (!((do_write & net("shift_pgwr_data")) & (!net("end_pgwr_data")))));
        e = &(*e & (!(stage2 & net("do_wren"))));
        e = &(*e & (!((((stage3 & (do_sec_erase | do_die_erase)) & (!net("do_wren"))) & (!do_read_stat)) &
                      (!net("do_read_rdid")))));
        e = &(*e & (!(stage3 & ((net("do_write_volatile") | net("do_read_volatile")) | net("do_read_nonvolatile")))));
        stage.cnt_en = ((*e | ((stage3 & do_fast_read) & do_wait_dummyclk)) | addr_overdie) | end_ophdly;
    }
    NBL_PORT &g = gen.q, &s = stage.q;

    NBL_DFFE &stage2_reg = reg("stage2_reg", 0, true);
    stage2_reg.d = (!s[1]) & s[0];
    stage2 = stage2_reg.q;
    NBL_DFFE &stage3_reg = reg("stage3_reg", 0, true);
    stage3_reg.d = s[1] & s[0];
    stage3 = stage3_reg.q;
    NBL_DFFE &stage4_reg = reg("stage4_reg", 0, true);
    stage4_reg.d = s[1] & (!s[0]);
    stage4 = stage4_reg.q;

    NBL_WIRE &normal_in = wire("end1_cyc_normal_in_wire");
    NBL_WIRE &gen_end = wire("end1_cyc_gen_cntr_wire");
    bool quad = data_width_is("QUAD");
    if (data_width_is("STANDARD") || !(i.use_fast_read || i.use_write)) {
        gen_end = (g[2] & (!g[1])) & (!g[0]);  // count 7: eight clocks a byte
    } else {
        NBL_MUX21 &ext = mux("end1_cyc_ext1_mux", 0);
        ext.dataa = (g[2] & (!g[1])) & (!g[0]);
        if (quad)
            ext.datab = ((!g[2]) & (!g[1])) & g[0];  // count 1: two clocks a byte
        else
            ext.datab = ((!g[2]) & g[1]) & (!g[0]);  // count 3: four clocks a byte
        ext.outputselect = (s[1] & (do_write | do_fast_read)) & (!do_read_stat);
        if (i.is_kfdq_a)
            gen_end = (((do_write & g[2]) & (!g[1])) & (!g[0])) | ((!do_write) & ext.dataout);
        else
            gen_end = ext.dataout;
    }

    // The terms after the first are shared by the normal and the delayed
    // chip-select variants.
    auto end_terms = [&](NBL_PORT &first) -> NBL_PORT & {
        NBL_PORT *t = &first;
        t = &(*t | ((!((!s[0]) & (!s[1]))) & gen_end));
        t = &(*t | (do_read & net("end_read")));
        t = &(*t | (do_fast_read & net("end_fast_read")));
        t = &(*t | ((((do_write | do_sec_erase) | do_bulk_erase) | do_die_erase) & net("write_prot_true")));
        t = &(*t | (do_write & (!pagewr[m_p - 1])));
        t = &(*t | ((do_read_stat & net("start_poll")) & (!net("st_busy_wire"))));
        return *t;
    };
    normal_in = end_terms(((((!s[0]) & (!s[1])) & (!g[2])) & g[1]) & g[0]) | (net("do_read_rdid") & net("end_op_wire"));
    if (i.use_fast_read) {
        NBL_WIRE &delayed = wire("end1_cyc_dlyncs_in_wire");
        delayed = end_terms(((((!s[0]) & (!s[1])) & (!g[2])) & g[1]) & (!g[0]));
        NBL_MUX21 &select = mux("end1_cyc_mux", 0);
        select.dataa = normal_in;
        select.datab = delayed;
        select.outputselect = ((((do_write | net("do_sec_prot")) | do_sec_erase) | do_bulk_erase) | do_die_erase);
        net("end1_cyc_reg_in_wire") = select.dataout;
    } else {
        net("end1_cyc_reg_in_wire") = normal_in;
    }

    NBL_DFFE &end1 = reg("end1_cyc_reg", 0, true);
    end1.d = net("end1_cyc_reg_in_wire");
    net("end_one_cycle") = end1.q;
    NBL_DFFE &end1_pos = reg("end1_cyc_reg2", 0, false);
    end1_pos.d = net("end_one_cycle");
    NBL_WIRE &end_one_cyc_pos = wire("end_one_cyc_pos");
    end_one_cyc_pos = end1_pos.q;

    TZL_MRV_GRAYCOUNTER &addbyte = gray("addbyte_cntr", quad ? 4 : 3, true);
    addbyte.cnt_en =
        ((((s[1] & s[0]) & end_one_cyc_pos) &
          (((((((net("do_read_sid") | do_write) | do_sec_erase) | do_die_erase) | net("do_read_rdid")) | do_read) |
            do_fast_read) |
           net("do_read_nonvolatile"))) |
         addr_overdie) |
        net("end_operation");
    addbyte.sclr = net("end_operation") | addr_overdie;
    NBL_PORT &a = addbyte.q;

    // The end of the address and dummy bytes of a fast read.
    NBL_WIRE &fast_end = wire("end_add_cycle_mux_datab_wire");
    if (i.use_read_dummyclk && m_device.supports_dual_quad)
        fast_end = do_wait_dummyclk;
    else if (i.is_kfdq_a && quad)
        fast_end = a[2] & (~a[1]);  // count 6
    else if (i.is_kfdq_a && data_width_is("DUAL"))
        fast_end = a[2] & a[1];  // count 4
    else if (i.is_kfdq_a)
        fast_end = (a[2] & a[1]) & (~a[0]);  // count 4
    else if (quad && i.use_en4b_addr)
        fast_end = (a[3] & a[2]) & a[0];  // count 9
    else if (quad)
        fast_end = a[3] & a[2];  // count 8
    else if (data_width_is("DUAL") && i.use_en4b_addr)
        fast_end = a[2] & (~a[1]);  // count 6
    else if (data_width_is("DUAL"))
        fast_end = (a[2] & a[1]) & a[0];  // count 5
    else if (i.use_en4b_addr)
        fast_end = (a[2] & a[1]) & a[0];  // count 5
    else
        fast_end = a[2] & a[1];  // count 4
    NBL_MUX21 &end_add = mux("end_add_cycle_mux", 0);
    if (i.use_en4b_addr)
        end_add.dataa = (a[2] & a[1]) & (!a[0]);  // count 4
    else
        end_add.dataa = a[1] & (!a[0]);  // count 3
    end_add.datab = fast_end;
    end_add.outputselect = do_fast_read;
    net("end_add_cycle") = end_add.dataout;
}

void TZL_MRVASMI_PARALLEL::build_end_of_operation()
{
    NBL_PORT &s = gray_of("stage_cntr").q, &a = gray_of("addbyte_cntr").q;
    NBL_WIRE &do_read = net("do_read"), &do_fast_read = net("do_fast_read"), &do_write = net("do_write");
    NBL_WIRE &do_read_stat = net("do_read_stat"), &do_wren = net("do_wren"), &end_one_cycle = net("end_one_cycle");
    NBL_WIRE &do_sec_erase = net("do_sec_erase"), &do_die_erase = net("do_die_erase");
    NBL_WIRE &do_bulk_erase = net("do_bulk_erase"), &do_polling = net("do_polling");
    NBL_WIRE &st_busy = net("st_busy_wire"), &shift_pgwr = net("shift_pgwr_data");

    NBL_PORT *e = &((s[1] & (!s[0])) &
                    ((((((!do_read) & (!do_fast_read)) & (!(do_write & shift_pgwr))) & end_one_cycle) |
                      (do_read & net("end_read"))) |
                     (do_fast_read & net("end_fast_read"))));
    e = &(*e | ((((s[1] & s[0]) & do_read_stat) & end_one_cycle) & (!do_polling)));
    e = &(*e | ((((((net("do_read_rdid") & net("end_one_cyc_pos")) & s[1]) & s[0]) & a[2]) & a[1]) & (!a[0])));
    e = &(*e | (((net("start_poll") & do_read_stat) & do_polling) & (!st_busy)));
    e = &(*e | ((((!s[1]) & s[0]) &
                 (do_wren | (net("do_4baddr") | (net("do_ex4baddr") | (do_bulk_erase & (!do_read_stat)))))) &
                end_one_cycle));
    e = &(*e | ((((do_write | do_sec_erase) | do_bulk_erase) | do_die_erase) & net("write_prot_true")));
    e = &(*e | ((do_write & shift_pgwr) & net("end_pgwr_data")));
    e = &(*e | (do_write & (!net("pagewr_buf_not_empty")[m_p - 1])));
    e = &(*e | (((((s[1] & s[0]) & net("do_sec_prot")) & (!do_wren)) & (!do_read_stat)) & end_one_cycle));
    e = &(*e | ((((((s[1] & s[0]) & (do_sec_erase | do_die_erase)) & (!do_wren)) & (!do_read_stat)) &
                 net("end_add_cycle")) &
                end_one_cycle));
    e = &(*e | (((s[1] & s[0]) & end_one_cycle) &
                ((net("do_write_volatile") | net("do_read_volatile")) | (net("do_read_nonvolatile") & a[1]))));
    net("end_op_wire") = *e;

    NBL_DFFE &end_op = reg("end_op_reg", 0, false);
    // One pulse an operation, at the rise of end_op_wire: a poll that sees
    // the flash ready, or a refused command, keeps the wire high until the
    // command clears, and a second pulse would reach the first idle clock.
    NBL_DFFE &end_op_seen = reg("end_op_seen_reg", 0, false);
    end_op_seen.d = net("end_op_wire");
    end_op.d = net("end_op_wire") & (!end_op_seen.q);
    net("end_operation") = end_op.q;
    NBL_DFFE &end_op_half = reg("end_op_hdlyreg", 0, true);
    end_op_half.d = net("end_operation");
    net("end_ophdly") = end_op_half.q;

    NBL_WIRE &ncs_ena = wire("ncs_reg_ena_wire");
    ncs_ena = ((((!s[1]) & s[0]) & net("end_one_cyc_pos")) | net("addr_overdie_pos")) | net("end_operation");
    if (device_family_check_20nm()) {
        // Every line loads 1 (deselected) at the end of an operation; at its
        // start only the line that sce chooses loads, and so selects its
        // flash.
        NBL_DFFE &ncs = reg("ncs_reg", 3, true);
        ncs.d = 7;
        ncs.sclr = net("end_operation") | net("addr_overdie_pos");
        ncs.ena[0] = (ncs_ena & (!sce[0])) & (!sce[1]);
        ncs.ena[1] = (ncs_ena & sce[0]) & (!sce[1]);
        ncs.ena[2] = (ncs_ena & (!sce[0])) & sce[1];
        net("scein_wire") = !ncs.q;
    } else {
        NBL_DFFE &ncs = reg("ncs_reg", 0, true);
        ncs.d = 1;
        ncs.ena = ncs_ena;
        ncs.sclr = net("end_operation") | net("addr_overdie_pos");
        net("scein_wire") = !ncs.q;
    }
    net("oe_wire") = 0;
}

void TZL_MRVASMI_PARALLEL::build_opcodes()
{
    const PARAM_INFO &i = m_info;
    bool dummy_setting = i.use_write_dummy_clk && m_device.supports_dual_quad;
    bool status_side = i.use_read_status || i.use_write || i.use_sector_protect || i.use_sector_erase ||
                       i.use_bulk_erase || i.use_die_erase || i.use_en4b_addr || i.use_ex4b_addr || dummy_setting;
    bool write_side = i.use_write || i.use_sector_erase || i.use_bulk_erase || i.use_die_erase ||
                      i.use_sector_protect || i.use_en4b_addr || i.use_ex4b_addr || dummy_setting;
    bool volatile_reads = i.use_fast_read && i.use_read_dummyclk && m_device.supports_dual_quad;
    auto opcode = [this](const char *name, bool used, unsigned value) {
        NBL_WIRE &w = net(name);
        w = MLIB_UINTEGER(used ? value : 0u, 8);
    };
    for (const char *name : {"rsid_opcode", "rdid_opcode", "write_opcode", "wren_opcode", "serase_opcode",
                             "derase_opcode", "berase_opcode", "secprot_opcode", "rstat_opcode", "rflagstat_opcode",
                             "b4addr_opcode", "wrvolatile_opcode", "rdummyclk_opcode", "rnvdummyclk_opcode",
                             "exb4addr_opcode"})
        wire(name, 8);
    opcode("rsid_opcode", i.use_read_sid, 0xAB);
    opcode("rdid_opcode", i.use_read_rdid, 0x9F);
    wire("read_opcode", 8);
    opcode("read_opcode", !i.use_fast_read, 0x03);
    wire("fast_read_opcode", 8);
    opcode("fast_read_opcode", i.use_fast_read,
           data_width_is("QUAD") ? 0xEB : data_width_is("DUAL") ? 0xBB : 0x0B);
    opcode("rdummyclk_opcode", volatile_reads, 0x85);
    opcode("rnvdummyclk_opcode", volatile_reads, 0xB5);
    opcode("wrvolatile_opcode", volatile_reads && i.use_write_dummy_clk, 0x81);
    unsigned program = 0x02;
    if (data_width_is("QUAD") && !i.is_kfdq_a)
        program = 0x12;
    else if (data_width_is("DUAL") && !i.is_kfdq_a)
        program = 0xD2;
    opcode("write_opcode", i.use_write, program);
    opcode("wren_opcode", write_side, 0x06);
    opcode("serase_opcode", i.use_sector_erase, 0xD8);
    opcode("derase_opcode", i.use_die_erase, 0xC4);
    opcode("berase_opcode", i.use_bulk_erase, 0xC7);
    opcode("secprot_opcode", i.use_sector_protect, 0x01);
    opcode("rstat_opcode", status_side, 0x05);
    opcode("rflagstat_opcode", status_side, m_device.has_flag_status ? 0x70 : 0x05);
    opcode("b4addr_opcode", i.use_en4b_addr, 0xB7);
    opcode("exb4addr_opcode", i.use_ex4b_addr, 0xE9);

    NBL_PORT &s = gray_of("stage_cntr").q, &g = gray_of("gen_cntr").q;
    NBL_WIRE &load = wire("load_opcode");
    load = ((((!s[1]) & (!s[0])) & (!g[2])) & (!g[1])) & g[0];
    NBL_DFFE &shift_op = reg("shift_op_reg", 0, false);
    shift_op.d = (!s[1]) & s[0];
    NBL_WIRE &shift_opcode = wire("shift_opcode");
    shift_opcode = shift_op.q;
    wire("shift_opdata") = net("stage2_wire");

    NBL_DFFE &op = reg("asmi_opcode_reg", 8, true);
    op.ena = load | shift_opcode;
    NBL_WIRE &do_wren = net("do_wren"), &do_read_stat = net("do_read_stat");
    // The load terms of bits hi..lo: each operation loads its own opcode.
    auto load_terms = [&](int hi, int lo) -> NBL_PORT & {
        auto bits = [&](const char *name) -> NBL_PORT & { return net(name).range(hi, lo); };
        auto plain = [&](const char *name) -> NBL_PORT & {
            return (((load & net(name)) & (!do_wren)) & (!do_read_stat));
        };
        NBL_PORT *t = &((load & net("do_read_sid")) & bits("rsid_opcode"));
        t = &(*t | ((load & net("do_read_rdid")) & bits("rdid_opcode")));
        t = &(*t | (plain("do_sec_prot") & bits("secprot_opcode")));
        t = &(*t | ((load & net("do_read")) & bits("read_opcode")));
        t = &(*t | ((load & net("do_fast_read")) & bits("fast_read_opcode")));
        t = &(*t | (((((load & net("do_read_volatile")) & (!net("do_write_volatile"))) & (!do_wren)) &
                     (!do_read_stat)) &
                    bits("rdummyclk_opcode")));
        t = &(*t | (((((load & net("do_write_volatile")) & (!net("do_read_volatile"))) & (!do_wren)) &
                     (!do_read_stat)) &
                    bits("wrvolatile_opcode")));
        t = &(*t | ((load & net("do_read_nonvolatile")) & bits("rnvdummyclk_opcode")));
        t = &(*t | ((load & ((net("do_write") & (!do_read_stat)) & (!do_wren))) & bits("write_opcode")));
        t = &(*t | (((load & do_read_stat) & (!net("do_polling"))) & bits("rstat_opcode")));
        t = &(*t | (((load & do_read_stat) & net("do_polling")) & bits("rflagstat_opcode")));
        t = &(*t | (plain("do_sec_erase") & bits("serase_opcode")));
        t = &(*t | (plain("do_die_erase") & bits("derase_opcode")));
        t = &(*t | (plain("do_bulk_erase") & bits("berase_opcode")));
        t = &(*t | ((load & do_wren) & bits("wren_opcode")));
        t = &(*t | ((load & ((net("do_4baddr") & (!do_read_stat)) & (!do_wren))) & bits("b4addr_opcode")));
        t = &(*t | ((load & ((net("do_ex4baddr") & (!do_read_stat)) & (!do_wren))) & bits("exb4addr_opcode")));
        return *t;
    };
    op.d.range(7, 1) = load_terms(7, 1) | (shift_opcode & op.q.range(6, 0));
    op.d[0] = load_terms(0, 0);
}
