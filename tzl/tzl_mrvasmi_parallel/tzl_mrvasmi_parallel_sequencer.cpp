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

    // In this file a gate whose operands both make elements (gates, ranges,
    // inverters) takes its left operand from a statement of its own: a
    // compiler evaluates a gate's operands in an order of its own, and every
    // new element takes the next wire number.
    TZL_MRV_GRAYCOUNTER &gen = gray("gen_cntr", 3, false);
    NBL_PORT &running = in_operation & (!end_ophdly);
    gen.cnt_en = (((running & (!net("clr_rstat_wire"))) | do_wait_dummyclk) | addr_overdie);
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
        NBL_PORT &shifting = do_write & net("shift_pgwr_data");
        e = &(*e & (!(shifting & (!net("end_pgwr_data")))));
        e = &(*e & (!(stage2 & net("do_wren"))));
        NBL_PORT &erasing = stage3 & (do_sec_erase | do_die_erase);
        NBL_PORT &erasing_no_wren = erasing & (!net("do_wren"));
        NBL_PORT &erasing_no_stat = erasing_no_wren & (!do_read_stat);
        e = &(*e & (!(erasing_no_stat & (!net("do_read_rdid")))));
        e = &(*e & (!(stage3 & ((net("do_write_volatile") | net("do_read_volatile")) | net("do_read_nonvolatile")))));
        stage.cnt_en = ((*e | ((stage3 & do_fast_read) & do_wait_dummyclk)) | addr_overdie) | end_ophdly;
    }
    NBL_PORT &g = gen.q, &s = stage.q;

    NBL_DFFE &stage2_reg = reg("stage2_reg", 0, true);
    NBL_PORT &s1_clear = !s[1];
    stage2_reg.d = s1_clear & s[0];
    stage2 = stage2_reg.q;
    NBL_DFFE &stage3_reg = reg("stage3_reg", 0, true);
    NBL_PORT &s1_set = s[1];
    stage3_reg.d = s1_set & s[0];
    stage3 = stage3_reg.q;
    NBL_DFFE &stage4_reg = reg("stage4_reg", 0, true);
    NBL_PORT &s1_high = s[1];
    stage4_reg.d = s1_high & (!s[0]);
    stage4 = stage4_reg.q;

    NBL_WIRE &normal_in = wire("end1_cyc_normal_in_wire");
    NBL_WIRE &gen_end = wire("end1_cyc_gen_cntr_wire");
    bool quad = data_width_is("QUAD");
    // The count 7 of gen_cntr (g2 & !g1 & !g0).
    auto count7 = [&]() -> NBL_PORT & {
        NBL_PORT &g2 = g[2];
        NBL_PORT &high = g2 & (!g[1]);
        return high & (!g[0]);
    };
    if (data_width_is("STANDARD") || !(i.use_fast_read || i.use_write)) {
        gen_end = count7();  // count 7: eight clocks a byte
    } else {
        NBL_MUX21 &ext = mux("end1_cyc_ext1_mux", 0);
        ext.dataa = count7();
        NBL_PORT &g2_clear = !g[2];
        if (quad) {
            NBL_PORT &high = g2_clear & (!g[1]);
            ext.datab = high & g[0];  // count 1: two clocks a byte
        } else {
            NBL_PORT &high = g2_clear & g[1];
            ext.datab = high & (!g[0]);  // count 3: four clocks a byte
        }
        NBL_PORT &s1_bit = s[1];
        NBL_PORT &shifting = s1_bit & (do_write | do_fast_read);
        ext.outputselect = shifting & (!do_read_stat);
        if (i.is_kfdq_a) {
            NBL_PORT &writing = do_write & g[2];
            NBL_PORT &writing_high = writing & (!g[1]);
            NBL_PORT &write_end = writing_high & (!g[0]);
            NBL_PORT &not_writing = !do_write;
            gen_end = write_end | (not_writing & ext.dataout);
        } else
            gen_end = ext.dataout;
    }

    // The terms after the first are shared by the normal and the delayed
    // chip-select variants.
    auto end_terms = [&](NBL_PORT &first) -> NBL_PORT & {
        NBL_PORT *t = &first;
        NBL_PORT &s0_clear = !s[0];
        NBL_PORT &idle = s0_clear & (!s[1]);
        t = &(*t | ((!idle) & gen_end));
        t = &(*t | (do_read & net("end_read")));
        t = &(*t | (do_fast_read & net("end_fast_read")));
        t = &(*t | ((((do_write | do_sec_erase) | do_bulk_erase) | do_die_erase) & net("write_prot_true")));
        t = &(*t | (do_write & (!pagewr[m_p - 1])));
        NBL_PORT &polling = do_read_stat & net("start_poll");
        t = &(*t | (polling & (!net("st_busy_wire"))));
        return *t;
    };
    // Stage 00 with gen_cntr at g2 g1 = 0 1.
    auto load_count = [&]() -> NBL_PORT & {
        NBL_PORT &s0_clear = !s[0];
        NBL_PORT &idle = s0_clear & (!s[1]);
        NBL_PORT &idle_low = idle & (!g[2]);
        return idle_low & g[1];
    };
    {
        NBL_PORT &first = load_count();
        NBL_PORT &normal_first = first & g[0];
        NBL_PORT &normal_terms = end_terms(normal_first);
        normal_in = normal_terms | (net("do_read_rdid") & net("end_op_wire"));
    }
    if (i.use_fast_read) {
        NBL_WIRE &delayed = wire("end1_cyc_dlyncs_in_wire");
        NBL_PORT &first = load_count();
        delayed = end_terms(first & (!g[0]));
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
    NBL_PORT &s1_on = s[1];
    NBL_PORT &stage3_now = s1_on & s[0];
    NBL_PORT &byte_done = stage3_now & end_one_cyc_pos;
    NBL_PORT &addressed =
        ((((((net("do_read_sid") | do_write) | do_sec_erase) | do_die_erase) | net("do_read_rdid")) | do_read) |
         do_fast_read) |
        net("do_read_nonvolatile");
    addbyte.cnt_en = ((byte_done & addressed) | addr_overdie) | net("end_operation");
    addbyte.sclr = net("end_operation") | addr_overdie;
    NBL_PORT &a = addbyte.q;

    // The end of the address and dummy bytes of a fast read.
    NBL_WIRE &fast_end = wire("end_add_cycle_mux_datab_wire");
    // The bits of addbyte_cntr, hi first, and-ed in order.
    auto a_hi_lo = [&](int hi, int lo) -> NBL_PORT & {
        NBL_PORT &high = a[hi];
        return high & a[lo];
    };
    auto a2_not_a1 = [&]() -> NBL_PORT & {
        NBL_PORT &high = a[2];
        return high & (~a[1]);
    };
    if (i.use_read_dummyclk && m_device.supports_dual_quad) {
        fast_end = do_wait_dummyclk;
    } else if (i.is_kfdq_a && quad) {
        fast_end = a2_not_a1();  // count 6
    } else if (i.is_kfdq_a && data_width_is("DUAL")) {
        fast_end = a_hi_lo(2, 1);  // count 4
    } else if (i.is_kfdq_a) {
        NBL_PORT &high = a_hi_lo(2, 1);
        fast_end = high & (~a[0]);  // count 4
    } else if (quad && i.use_en4b_addr) {
        NBL_PORT &high = a_hi_lo(3, 2);
        NBL_PORT &four = high & a[0];  // count 9
        fast_end = by_address_mode(four, a_hi_lo(3, 2));  // count 8
    } else if (quad) {
        fast_end = a_hi_lo(3, 2);  // count 8
    } else if (data_width_is("DUAL") && i.use_en4b_addr) {
        NBL_PORT &four = a2_not_a1();  // count 6
        NBL_PORT &high = a_hi_lo(2, 1);
        fast_end = by_address_mode(four, high & a[0]);  // count 5
    } else if (i.use_en4b_addr) {
        NBL_PORT &high = a_hi_lo(2, 1);
        NBL_PORT &four = high & a[0];  // count 5
        fast_end = by_address_mode(four, a_hi_lo(2, 1));  // count 4
    } else if (data_width_is("DUAL")) {
        NBL_PORT &high = a_hi_lo(2, 1);
        fast_end = high & a[0];  // count 5
    } else {
        fast_end = a_hi_lo(2, 1);  // count 4
    }
    NBL_MUX21 &end_add = mux("end_add_cycle_mux", 0);
    if (i.use_en4b_addr) {
        NBL_PORT &high = a_hi_lo(2, 1);
        NBL_PORT &four = high & (!a[0]);  // count 4
        NBL_PORT &a1 = a[1];
        end_add.dataa = by_address_mode(four, a1 & (!a[0]));  // count 3
    } else {
        NBL_PORT &a1 = a[1];
        end_add.dataa = a1 & (!a[0]);  // count 3
    }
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

    // A gate whose operands both make elements takes its left operand from a
    // statement of its own (see build_sequencer).
    NBL_PORT *e = nullptr;
    {
        NBL_PORT &s1 = s[1];
        NBL_PORT &stage_read = s1 & (!s[0]);
        NBL_PORT &not_read = !do_read;
        NBL_PORT &no_reads = not_read & (!do_fast_read);
        NBL_PORT &other = no_reads & (!(do_write & shift_pgwr));
        NBL_PORT &other_end = other & end_one_cycle;
        NBL_PORT &read_end = other_end | (do_read & net("end_read"));
        NBL_PORT &any_end = read_end | (do_fast_read & net("end_fast_read"));
        e = &(stage_read & any_end);
    }
    {
        NBL_PORT &s1 = s[1];
        NBL_PORT &status = ((s1 & s[0]) & do_read_stat) & end_one_cycle;
        e = &(*e | (status & (!do_polling)));
    }
    {
        NBL_PORT &rdid = net("do_read_rdid") & net("end_one_cyc_pos");
        NBL_PORT &rdid_s1 = rdid & s[1];
        NBL_PORT &rdid_s0 = rdid_s1 & s[0];
        NBL_PORT &rdid_a2 = rdid_s0 & a[2];
        NBL_PORT &rdid_a1 = rdid_a2 & a[1];
        e = &(*e | (rdid_a1 & (!a[0])));
    }
    {
        NBL_PORT &poll = (net("start_poll") & do_read_stat) & do_polling;
        e = &(*e | (poll & (!st_busy)));
    }
    {
        NBL_PORT &s1_clear = !s[1];
        NBL_PORT &stage_shift = s1_clear & s[0];
        // The status read of a command reads its byte: only the command's
        // own instruction ends after the opcode.
        NBL_PORT &mode_ops = net("do_4baddr") | (net("do_ex4baddr") | do_bulk_erase);
        NBL_PORT &opcode_only = mode_ops & (!do_read_stat);
        NBL_PORT &setup = stage_shift & (do_wren | opcode_only);
        e = &(*e | (setup & end_one_cycle));
    }
    e = &(*e | ((((do_write | do_sec_erase) | do_bulk_erase) | do_die_erase) & net("write_prot_true")));
    e = &(*e | ((do_write & shift_pgwr) & net("end_pgwr_data")));
    e = &(*e | (do_write & (!net("pagewr_buf_not_empty")[m_p - 1])));
    {
        NBL_PORT &s1 = s[1];
        NBL_PORT &protect = (s1 & s[0]) & net("do_sec_prot");
        NBL_PORT &protect_no_wren = protect & (!do_wren);
        e = &(*e | ((protect_no_wren & (!do_read_stat)) & end_one_cycle));
    }
    {
        NBL_PORT &s1 = s[1];
        NBL_PORT &stage3 = s1 & s[0];
        NBL_PORT &erase = stage3 & (do_sec_erase | do_die_erase);
        NBL_PORT &erase_no_wren = erase & (!do_wren);
        e = &(*e | (((erase_no_wren & (!do_read_stat)) & net("end_add_cycle")) & end_one_cycle));
    }
    {
        NBL_PORT &s1 = s[1];
        NBL_PORT &stage3_end = (s1 & s[0]) & end_one_cycle;
        NBL_PORT &volatile_ops = net("do_write_volatile") | net("do_read_volatile");
        e = &(*e | (stage3_end & (volatile_ops | (net("do_read_nonvolatile") & a[1]))));
    }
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
    NBL_PORT &s1_clear = !s[1];
    ncs_ena = (((s1_clear & s[0]) & net("end_one_cyc_pos")) | net("addr_overdie_pos")) | net("end_operation");
    if (device_family_check_20nm()) {
        // Every line loads 1 (deselected) at the end of an operation; at its
        // start only the line that sce chooses loads, and so selects its
        // flash.
        NBL_DFFE &ncs = reg("ncs_reg", 3, true);
        ncs.d = 7;
        ncs.sclr = net("end_operation") | net("addr_overdie_pos");
        NBL_PORT &line0 = ncs_ena & (!sce[0]);
        ncs.ena[0] = line0 & (!sce[1]);
        NBL_PORT &line1 = ncs_ena & sce[0];
        ncs.ena[1] = line1 & (!sce[1]);
        NBL_PORT &line2 = ncs_ena & (!sce[0]);
        ncs.ena[2] = line2 & sce[1];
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
    // A gate whose operands both make elements takes its left operand from a
    // statement of its own (see build_sequencer).
    {
        NBL_PORT &s1_clear = !s[1];
        NBL_PORT &idle = s1_clear & (!s[0]);
        NBL_PORT &idle_g2 = idle & (!g[2]);
        NBL_PORT &idle_g1 = idle_g2 & (!g[1]);
        load = idle_g1 & g[0];
    }
    NBL_DFFE &shift_op = reg("shift_op_reg", 0, false);
    NBL_PORT &s1_clear = !s[1];
    shift_op.d = s1_clear & s[0];
    NBL_WIRE &shift_opcode = wire("shift_opcode");
    shift_opcode = shift_op.q;
    wire("shift_opdata") = net("stage2_wire");

    NBL_DFFE &op = reg("asmi_opcode_reg", 8, true);
    op.ena = load | shift_opcode;
    NBL_WIRE &do_wren = net("do_wren"), &do_read_stat = net("do_read_stat");
    // The load terms of bits hi..lo: each operation loads its own opcode.
    auto load_terms = [&](int hi, int lo) -> NBL_PORT & {
        auto bits = [&](const char *name) -> NBL_PORT & { return net(name).range(hi, lo); };
        // The term is made before the opcode's bits.
        auto with_bits = [&](NBL_PORT &term, const char *opcode) -> NBL_PORT & { return term & bits(opcode); };
        auto plain = [&](const char *name) -> NBL_PORT & {
            NBL_PORT &loaded = load & net(name);
            NBL_PORT &no_wren = loaded & (!do_wren);
            return no_wren & (!do_read_stat);
        };
        auto only = [&](const char *name, const char *other) -> NBL_PORT & {
            NBL_PORT &loaded = load & net(name);
            NBL_PORT &alone = loaded & (!net(other));
            NBL_PORT &no_wren = alone & (!do_wren);
            return no_wren & (!do_read_stat);
        };
        auto late = [&](const char *name) -> NBL_PORT & {
            NBL_PORT &no_stat = net(name) & (!do_read_stat);
            return load & (no_stat & (!do_wren));
        };
        NBL_PORT *t = &with_bits(load & net("do_read_sid"), "rsid_opcode");
        t = &(*t | with_bits(load & net("do_read_rdid"), "rdid_opcode"));
        t = &(*t | with_bits(plain("do_sec_prot"), "secprot_opcode"));
        t = &(*t | with_bits(load & net("do_read"), "read_opcode"));
        t = &(*t | with_bits(load & net("do_fast_read"), "fast_read_opcode"));
        t = &(*t | with_bits(only("do_read_volatile", "do_write_volatile"), "rdummyclk_opcode"));
        t = &(*t | with_bits(only("do_write_volatile", "do_read_volatile"), "wrvolatile_opcode"));
        t = &(*t | with_bits(load & net("do_read_nonvolatile"), "rnvdummyclk_opcode"));
        t = &(*t | with_bits(late("do_write"), "write_opcode"));
        NBL_PORT &status_load = load & do_read_stat;
        t = &(*t | with_bits(status_load & (!net("do_polling")), "rstat_opcode"));
        t = &(*t | with_bits((load & do_read_stat) & net("do_polling"), "rflagstat_opcode"));
        t = &(*t | with_bits(plain("do_sec_erase"), "serase_opcode"));
        t = &(*t | with_bits(plain("do_die_erase"), "derase_opcode"));
        t = &(*t | with_bits(plain("do_bulk_erase"), "berase_opcode"));
        t = &(*t | with_bits(load & do_wren, "wren_opcode"));
        t = &(*t | with_bits(late("do_4baddr"), "b4addr_opcode"));
        t = &(*t | with_bits(late("do_ex4baddr"), "exb4addr_opcode"));
        return *t;
    };
    NBL_PORT &loaded = load_terms(7, 1);
    op.d.range(7, 1) = loaded | (shift_opcode & op.q.range(6, 0));
    op.d[0] = load_terms(0, 0);
}
