// The base instruction set of the SPI interface: 8-bit instruction,
// address and data. Everything the master sends is clocked by sck; the
// data pad pulses, the erase address and the program and erase pulses of
// a write or erase run on the flash block's oscillator after the transfer.
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "nbl_tri.h"
#include "tzl_dovraii.h"
#include "tzl_lpm_counter.h"
#include "tzl_mrv_graycounter.h"
#include "tzl_mrvufm_common.h"
#include "tzl_mrvufm_spi.h"

// Where both operands of a gate (or of a call) make netlist elements, the
// left one is made first, in a statement of its own: a compiler evaluates the
// operands in an order of its own, and every new element takes the next wire
// number, so one expression would name its gates differently per compiler.

void TZL_MRVUFM_SPI::construct_base_spi_circuit()
{
    m_extended = false;
    // m_read_write is tested further down and picks the wires and the half of the circuit to
    // build, so the settings are read before anything else.
    read_settings();
    build_flash(8);
    connect_flash();
    connect_ports();
    // These wires are made before they have a driver because the sections read them by name first:
    // op_complete feeds op_cnt_stage at the top of build_base_common, yet is driven near its end
    // from op_cntr, whose enable depends on it in turn.
    for (const char *name : {"circuit_reset", "op_stage", "op_complete", "op_complete_dly", "read_op",
                             "address_complete", "addr_complete_dly", "addr_complete_dly2", "data_complete",
                             "reach_addr_lim"})
        wire(name);
    // build_base_common reads op_blocked for read_op and build_base_read_write drives it, so the
    // wire is made just when that second section will run.
    if (m_read_write)
        wire("op_blocked");
    // The buffer has to exist before build_base_common, which ties its output to so_wire; its
    // input and enable are connected by the access mode's own section.
    m_buffer = new NBL_TRI(this, 0);
    check(m_buffer, __LINE__);
    // A high ncs is itself the clear, so the instruction, address and data counters start a
    // transfer from 0. State that must outlive a transfer (write enable, protection bits, pending
    // requests) is kept off this net.
    net("circuit_reset") = net("ncs_wire");
    build_base_common();
    if (m_read_write)
        build_base_read_write();
    else
        build_base_read_only();
}

// Instruction, address and read pointer, common to both access modes.
void TZL_MRVUFM_SPI::build_base_common()
{
    NBL_PORT &sck = net("sck_wire");
    NBL_PORT &ncs = net("ncs_wire");
    NBL_PORT &si_in = net("si_wire");
    NBL_PORT &reset = net("circuit_reset");
    NBL_PORT &op_complete = net("op_complete");
    NBL_PORT &bgpbusy = net("ufm_bgpbusy");

    // op_stage rises half a clock after the first rising sck edge, so op_cntr misses that edge and
    // counts edges 2 to 8. It therefore stands at 7 once all eight instruction bits are in, and a
    // 3-bit counter is enough. After op_complete the two registers bring op_stage down again at
    // the ninth falling edge.
    NBL_DFFE &op_cnt_stage = reg("op_cnt_stage");
    op_cnt_stage.clk = sck;
    op_cnt_stage.ena = !ncs;
    op_cnt_stage.clrn = !reset;
    op_cnt_stage.d = !op_complete;
    NBL_DFFE &op_cnt_stage2 = reg("op_cnt_stage2");
    op_cnt_stage2.clk = !sck;
    op_cnt_stage2.ena = !ncs;
    op_cnt_stage2.clrn = !reset;
    op_cnt_stage2.d = op_cnt_stage.q;
    net("op_stage") = op_cnt_stage2.q;

    TZL_MRV_GRAYCOUNTER &op_cntr = gray("op_cntr", 3);
    op_cntr.clock = sck;
    NBL_PORT &cnt_en_term_f = !ncs & net("op_stage");
    op_cntr.cnt_en = cnt_en_term_f & !op_complete;
    op_cntr.aclr = reset;

    // This copy of the instruction stops shifting while ufm_bgpbusy is high. An instruction sent
    // wholly in that time leaves it at 0, which matches none of the codes decoded from it.
    NBL_DFFE &op_code_reg = reg("op_code_reg", 8);
    op_code_reg.clk = sck;
    NBL_PORT &ena_term_r = !ncs;
    NBL_PORT &ena_term_s = ena_term_r & !op_complete;
    op_code_reg.ena = ena_term_s & !bgpbusy;
    op_code_reg.clrn = !reset;
    shift(op_code_reg, 8, si_in);
    // The second copy shifts regardless of ufm_bgpbusy, so instructions decoded from it, such as
    // the status read, are still recognised while the flash is occupied.
    NBL_DFFE &op_code_streg = reg("op_code_streg", 8);
    op_code_streg.clk = sck;
    NBL_PORT &ena_term_q = !ncs;
    op_code_streg.ena = ena_term_q & !op_complete;
    op_code_streg.clrn = !reset;
    shift(op_code_streg, 8, si_in);

    NBL_DFFE &op_cmplt_dly = reg("op_cmplt_dly");
    op_cmplt_dly.clk = !sck;
    op_cmplt_dly.ena = !ncs;
    op_cmplt_dly.clrn = !reset;
    op_cmplt_dly.d = op_complete;
    net("op_complete_dly") = op_cmplt_dly.q;

    // Counts the rising edges 9 to 16 and then holds at 8, because address_complete takes its own
    // enable away; it stays there until ncs rises.
    TZL_MRV_GRAYCOUNTER &address_cntr = gray("address_cntr", 4);
    address_cntr.clock = sck;
    NBL_PORT &cnt_en_term_e = !ncs & op_complete;
    address_cntr.cnt_en = cnt_en_term_e & !net("address_complete");
    address_cntr.aclr = reset;

    // Two delayed forms of address_complete: this one rises at falling edge 16, the next at rising
    // edge 17. The first ends the address phase between two rising edges, the second lets
    // data_cntr start one edge late.
    NBL_DFFE &addr_cmplt_dly = reg("addr_cmplt_dly");
    addr_cmplt_dly.clk = !sck;
    addr_cmplt_dly.ena = !ncs;
    addr_cmplt_dly.clrn = !reset;
    addr_cmplt_dly.d = net("address_complete");
    net("addr_complete_dly") = addr_cmplt_dly.q;
    NBL_DFFE &addr_cmplt_dly2 = reg("addr_cmplt_dly2");
    addr_cmplt_dly2.clk = sck;
    addr_cmplt_dly2.ena = !ncs;
    addr_cmplt_dly2.clrn = !reset;
    addr_cmplt_dly2.d = net("address_complete");
    net("addr_complete_dly2") = addr_cmplt_dly2.q;

    TZL_MRV_GRAYCOUNTER &data_cntr = gray("data_cntr", 3);
    data_cntr.clock = sck;
    data_cntr.aclr = reset;

    NBL_WIRE &op_code7 = wire("op_code7");
    // The enable includes op_code7 itself, so the register is set at falling edge 7 and cannot
    // fall back when op_code7 ends. It holds until ncs rises, which lets it open the address shift
    // before the eighth rising edge.
    NBL_DFFE &op_code7_dly = reg("op_code7_dly");
    op_code7_dly.clk = !sck;
    op_code7_dly.ena = !ncs & op_code7;
    op_code7_dly.clrn = !reset;
    op_code7_dly.d = op_code7;

    NBL_DFFE &rd_addr_reg = reg("rd_addr_reg", 8);
    rd_addr_reg.clk = sck;
    // The delayed signal keeps the enable up through rising edge 16, so exactly eight address bits
    // are shifted in, the first one ending in q[7]. With address 0xFE the register holds 11111110
    // after that edge.
    rd_addr_reg.ena = op_complete & !net("addr_complete_dly");
    rd_addr_reg.clrn = !reset;
    shift(rd_addr_reg, 8, si_in);

    NBL_WIRE &addr_to_cmplt = wire("addr_to_cmplt");
    // addr_to_cmplt is high after edge 15, so this register is high from edge 16 to edge 17. The
    // falling edge between them loads read_addr_cntr, just after the last address bit has reached
    // rd_addr_reg.
    NBL_DFFE &addr_sload_reg = reg("addr_sload_reg");
    addr_sload_reg.clk = sck;
    addr_sload_reg.ena = net("read_op");
    addr_sload_reg.clrn = !reset;
    addr_sload_reg.d = addr_to_cmplt;
    NBL_WIRE &addr_sload = wire("addr_sload");
    addr_sload = addr_sload_reg.q;

    // This counter mirrors the address the flash is reading, which the circuit uses to find the
    // end of memory. It moves at the falling edge where data_cntr holds Gray 110, count 4, so once
    // per byte, and stops at 0xFF instead of wrapping.
    TZL_LPM_COUNTER &read_addr_cntr = counter("iname=read_addr_cntr", 8);
    read_addr_cntr.clock = !sck;
    NBL_PORT &clk_en_term_a = net("read_op") & net("address_complete");
    NBL_PORT &clk_en_term_b = clk_en_term_a & !net("reach_addr_lim");
    NBL_PORT &clk_en_term_c = clk_en_term_b & data_cntr.q[2];
    NBL_PORT &clk_en_term_d = clk_en_term_c & data_cntr.q[1];
    read_addr_cntr.clk_en = addr_sload | (clk_en_term_d & !data_cntr.q[0]);
    read_addr_cntr.aclr = reset;
    read_addr_cntr.sload = addr_sload;
    read_addr_cntr.data = rd_addr_reg.q;

    // The end is delayed by one byte so that the byte at 0xFF is still sent. Starting at 0xFE, the
    // pointer reaches 0xFF during the first byte, this register takes it at falling edge 24, and
    // end_addr rises at falling edge 32, after the second byte. Starting at 0xFF, init_end_addr
    // skips the delay and end_addr rises at falling edge 24.
    NBL_DFFE &end_addr_dly_reg = reg("end_addr_dly_reg");
    end_addr_dly_reg.clk = !sck;
    end_addr_dly_reg.ena = net("read_op") & net("data_complete");
    end_addr_dly_reg.clrn = !reset;
    end_addr_dly_reg.d = net("reach_addr_lim");
    NBL_WIRE &init_end_addr = wire("init_end_addr");
    NBL_DFFE &end_addr_reg = reg("end_addr_reg");
    end_addr_reg.clk = !sck;
    end_addr_reg.ena = net("read_op") & net("data_complete");
    end_addr_reg.clrn = !reset;
    end_addr_reg.d = init_end_addr | end_addr_dly_reg.q;
    NBL_WIRE &end_addr = wire("end_addr");
    end_addr = end_addr_reg.q;

    // The decodes (Gray counts, the read instruction, the address ends).
    NBL_PORT &op_complete_term_a = !op_cntr.q[0];
    NBL_PORT &op_complete_term_b = op_complete_term_a & !op_cntr.q[1];
    // Gray 100 is count 7, reached at the eighth rising edge since the first one is not counted.
    op_complete = op_complete_term_b & op_cntr.q[2];
    NBL_PORT &read_op_term_a = all(equals(op_code_reg.q, 8, 0x03)) & op_complete;
    // The busy terms are live, not sampled: if the flash becomes busy in the middle of a read,
    // read_op falls and the clocks and the output enable that depend on it stop.
    NBL_PORT &read_op_term_b = read_op_term_a & !net("ufm_busy");
    NBL_PORT &read_op_term_c = read_op_term_b & !bgpbusy;
    if (m_read_write)
        net("read_op") = read_op_term_c & !net("op_blocked");
    else
        net("read_op") = read_op_term_c;
    NBL_PORT &address_complete_term_a = !address_cntr.q[0];
    NBL_PORT &address_complete_term_b = address_complete_term_a & !address_cntr.q[1];
    NBL_PORT &address_complete_term_c = address_complete_term_b & address_cntr.q[2];
    // Gray 1100 is count 8, so all eight address bits have been clocked.
    net("address_complete") = address_complete_term_c & address_cntr.q[3];
    NBL_PORT &addr_to_cmplt_term_a = !address_cntr.q[0];
    NBL_PORT &addr_to_cmplt_term_b = addr_to_cmplt_term_a & !address_cntr.q[1];
    NBL_PORT &addr_to_cmplt_term_c = addr_to_cmplt_term_b & address_cntr.q[2];
    // Gray 0100 is count 7, one edge before address_complete; the difference is q[3] alone.
    addr_to_cmplt = addr_to_cmplt_term_c & !address_cntr.q[3];
    NBL_PORT &data_complete_term_a = !data_cntr.q[0];
    NBL_PORT &data_complete_term_b = data_complete_term_a & !data_cntr.q[1];
    // Gray 100 is count 7. Counting begins at edge 18, so this first holds after edge 24, the
    // eighth data bit.
    net("data_complete") = data_complete_term_b & data_cntr.q[2];
    NBL_PORT &op_code7_term_a = op_cntr.q[0];
    NBL_PORT &op_code7_term_b = op_code7_term_a & !op_cntr.q[1];
    // Gray 101 is count 6: seven instruction bits are in and the last is still to come.
    op_code7 = op_code7_term_b & op_cntr.q[2];
    std::vector<NBL_PORT *> pointer, start;
    for (int bit = 7; bit >= 0; --bit) {
        pointer.push_back(&read_addr_cntr.q[bit]);
        start.push_back(&rd_addr_reg.q[bit]);
    }
    net("reach_addr_lim") = all(pointer);
    init_end_addr = all(start);
    net("so_wire") = m_buffer->out;
}

void TZL_MRVUFM_SPI::build_base_read_only()
{
    m_lut_count += 22;
    NBL_PORT &sck = net("sck_wire");
    NBL_PORT &ncs = net("ncs_wire");
    NBL_PORT &read_op = net("read_op");
    NBL_PORT &bgpbusy = net("ufm_bgpbusy");
    NBL_PORT &addr_complete_dly = net("addr_complete_dly");
    TZL_MRV_GRAYCOUNTER &data_cntr = *m_grays["data_cntr"];
    // With no stop at data_complete the counter wraps from 7 to 0, so a master that keeps clocking
    // reads successive bytes in one transfer.
    data_cntr.cnt_en = !ncs & net("addr_complete_dly2");
    NBL_PORT &ufm_ardin_term_c = net("si_wire") & net("op_complete_dly");
    NBL_PORT &ufm_ardin_term_d = ufm_ardin_term_c & !addr_complete_dly;
    net("ufm_ardin") = ufm_ardin_term_d & !bgpbusy;
    // Nine pulses reach ufm_arclk in the address phase. The first comes when op_complete rises
    // while sck is still high from the eighth edge; op_complete_dly is then still low, so a 0 is
    // shifted in ahead of the eight address bits. Using the delayed signal in this clock would
    // lose that leading bit.
    NBL_PORT &ufm_arclk_term_h = sck & net("op_complete");
    NBL_PORT &ufm_arclk_term_i = ufm_arclk_term_h & !addr_complete_dly & read_op;
    // q[2] is high for counts 4 to 7, which gives one rising edge per byte, with ufm_arshft low by
    // then. The address thus moves on in the middle of a byte, ahead of the next fetch.
    NBL_PORT &ufm_arclk_term_j = data_cntr.q[2] & read_op;
    net("ufm_arclk") = ufm_arclk_term_i | (ufm_arclk_term_j & !net("end_addr"));
    NBL_PORT &ufm_arshft_term_b = r("op_code7_dly").q & !addr_complete_dly;
    net("ufm_arshft") = ufm_arshft_term_b & !bgpbusy;
    // The data register is clocked on falling sck, so so is stable when the master samples at the
    // rising edge. ufm_drshft is low at falling edges 16 and 24, where a new byte is fetched, and
    // high at the seven edges between, which shift it out.
    net("ufm_drclk") = !sck & read_op & addr_complete_dly;
    net("ufm_drshft") = net("addr_complete_dly2") & !net("data_complete") & read_op;
    net("ufm_drdin") = 0;
    net("ufm_program") = 0;
    net("ufm_erase") = 0;
    // Output starts at falling edge 16, ready for the master's sample at edge 17, and so is
    // released after the byte at 0xFF or when ncs rises.
    NBL_PORT &oe_term_d = read_op & addr_complete_dly;
    NBL_PORT &oe_term_e = oe_term_d & !net("end_addr");
    m_buffer->oe = oe_term_e & !ncs;
    m_buffer->in = net("ufm_drdout");
}

void TZL_MRVUFM_SPI::build_base_read_write()
{
    m_lut_count += 55;
    NBL_PORT &sck = net("sck_wire");
    NBL_PORT &ncs = net("ncs_wire");
    NBL_PORT &si_in = net("si_wire");
    NBL_PORT &reset = net("circuit_reset");
    NBL_PORT &osc_clock = net("ufm_osc");
    NBL_PORT &busy = net("ufm_busy");
    NBL_PORT &bgpbusy = net("ufm_bgpbusy");
    NBL_PORT &op_stage = net("op_stage");
    NBL_PORT &op_complete = net("op_complete");
    NBL_PORT &read_op = net("read_op");
    NBL_PORT &address_complete = net("address_complete");
    NBL_PORT &addr_complete_dly = net("addr_complete_dly");
    NBL_PORT &addr_complete_dly2 = net("addr_complete_dly2");
    NBL_PORT &data_complete = net("data_complete");

    for (const char *name : {"write_op", "sec_erase_op", "wren_op", "wrdi_op", "rdsr_op", "wrsr_op", "chip_erase",
                             "write_protect", "data_pad_complete", "erase_pad_complete", "start_erase",
                             "start_erase_osc", "finish_prg_er", "start_sck_hndoff"})
        wire(name);
    NBL_DFFE &sck_handoff = reg("sck_handoff");

    NBL_DFFE &op_code_reg = r("op_code_reg");
    NBL_DFFE &op_code_streg = r("op_code_streg");
    const struct {
        const char *wire;
        NBL_DFFE &instruction;
        int code;
    } decoders[] = {
        {"write_op", op_code_reg, 0x02},  {"sec_erase_op", op_code_reg, 0x20}, {"wren_op", op_code_streg, 0x06},
        {"wrdi_op", op_code_streg, 0x04}, {"rdsr_op", op_code_streg, 0x05},    {"wrsr_op", op_code_streg, 0x01},
        {"chip_erase", op_code_reg, 0x60},
    };
    // A read, a write or an erase that comes while the block programs or
    // erases, or while a write or an erase waits for its turn, is not
    // carried out: its pulses would change the address and data registers
    // under the pending operation.
    NBL_PORT &blocked = net("op_blocked");
    // The choice goes by which register the decoder refers to: codes from op_code_reg are gated by
    // op_blocked, those from op_code_streg are not. Status read and write and write enable and
    // disable therefore decode even with an operation pending.
    for (const auto &decoder : decoders) {
        NBL_PORT &decoded = all(equals(decoder.instruction.q, 8, decoder.code)) & op_complete;
        if (&decoder.instruction == &op_code_reg)
            net(decoder.wire) = decoded & !blocked;
        else
            net(decoder.wire) = decoded;
    }
    NBL_PORT &write_op = net("write_op");
    NBL_PORT &wren_op = net("wren_op");
    NBL_PORT &wrdi_op = net("wrdi_op");
    NBL_PORT &rdsr_op = net("rdsr_op");
    NBL_PORT &wrsr_op = net("wrsr_op");
    NBL_PORT &finish = net("finish_prg_er");
    TZL_MRV_GRAYCOUNTER &address_cntr = *m_grays["address_cntr"];

    // Eight bits pass through these four places on edges 9 to 16, so the low half of the status
    // byte remains and the upper half falls out.
    NBL_DFFE &wr_status_reg = reg("wr_status_reg", 4);
    wr_status_reg.clk = sck;
    NBL_PORT &ena_term_p = !ncs & wrsr_op;
    wr_status_reg.ena = ena_term_p & !address_complete;
    shift(wr_status_reg, 4, si_in);
    NBL_DFFE &bp_status = reg("bp_status", 2);
    // Taken from falling edge 16 on, so a status write cut short changes nothing. For the byte
    // 0x0C, wr_status_reg ends as 1100 and both bits become 1. There is no clear, so the
    // protection lasts across transfers.
    bp_status.clk = !sck;
    bp_status.ena = !ncs & wrsr_op & address_complete;
    bp_status.d[0] = wr_status_reg.q[2];
    bp_status.d[1] = wr_status_reg.q[3];
    NBL_WIRE &bp0_status = wire("bp0_status");
    bp0_status = bp_status.q[0];
    NBL_WIRE &bp1_status = wire("bp1_status");
    bp1_status = bp_status.q[1];

    // While address_cntr is 0 this register follows si, and its last capture is at edge 9: it
    // keeps the first address bit, worth 0x80. addr7_reg, enabled at count 1, keeps the second,
    // worth 0x40.
    NBL_DFFE &addr8_reg = reg("addr8_reg");
    addr8_reg.clk = sck;
    NBL_PORT &ena_term_o = !ncs;
    addr8_reg.ena = ena_term_o & all(equals(address_cntr.q, 4, 0));
    addr8_reg.d = si_in;
    NBL_WIRE &addr8_high = wire("addr8_high");
    addr8_high = addr8_reg.q;
    NBL_DFFE &addr7_reg = reg("addr7_reg");
    addr7_reg.clk = sck;
    NBL_PORT &ena_term_n = !ncs;
    addr7_reg.ena = ena_term_n & all(equals(address_cntr.q, 4, 1));
    addr7_reg.d = si_in;
    NBL_WIRE &addr7_high = wire("addr7_high");
    addr7_high = addr7_reg.q;

    // Set by 0x06 and reset by 0x04, and otherwise held. Neither ncs nor the end of a write or
    // erase clears it, so one write enable serves several operations until a write disable.
    NBL_DFFE &wren_reg = reg("wren_reg");
    wren_reg.clk = !sck;
    NBL_PORT &ena_term_m = !ncs;
    wren_reg.ena = ena_term_m & (wren_op | wrdi_op);
    wren_reg.d = wren_op | !wrdi_op;
    NBL_WIRE &wren_status = wire("wren_status");
    wren_status = wren_reg.q;

    NBL_DFFE &op_cmplt_dly2 = reg("op_cmplt_dly2");
    op_cmplt_dly2.clk = sck;
    op_cmplt_dly2.ena = !ncs;
    op_cmplt_dly2.clrn = !reset;
    op_cmplt_dly2.d = op_complete;
    NBL_WIRE &op_complete_dly2 = wire("op_complete_dly2");
    op_complete_dly2 = op_cmplt_dly2.q;

    // Counts from rising edge 9 and wraps freely, so the status byte can be read over and over in
    // one transfer.
    TZL_MRV_GRAYCOUNTER &stat_reg_cnt = gray("stat_reg_cnt", 3);
    stat_reg_cnt.clock = sck;
    stat_reg_cnt.cnt_en = !ncs & net("op_complete_dly") & rdsr_op;
    stat_reg_cnt.aclr = reset;

    NBL_DFFE &rd_status_reg = reg("rd_status_reg", 8);
    rd_status_reg.clk = !sck;
    NBL_PORT &ena_term_l = !ncs;
    // op_code7 loads the byte at falling edge 7, before the instruction is known, so that q[7] is
    // ready at edge 8. Waiting for op_complete_dly2 holds it there until edge 9 has sampled it;
    // shifting starts at falling edge 9.
    rd_status_reg.ena = ena_term_l & ((op_complete_dly2 & rdsr_op) | net("op_code7"));
    rd_status_reg.clrn = !reset;

    // start_drclk rises at falling edge 17, after drdin_reg has caught the first data bit at
    // rising edge 17. Without this extra half cycle's wait the data register would be clocked once
    // too early.
    NBL_DFFE &start_write = reg("start_write");
    start_write.clk = !sck;
    start_write.ena = !ncs;
    start_write.clrn = !reset;
    start_write.d = addr_complete_dly;
    NBL_WIRE &start_drclk = wire("start_drclk");
    start_drclk = start_write.q;

    // A write or an erase is decided when it is requested: the write-enable
    // latch and the protection of the address held then. Once requested it
    // stays pending until the block has finished it, whatever transfers
    // follow; a refused one leaves nothing pending.
    NBL_PORT &start_erase = net("start_erase");
    NBL_PORT &pending_erase = start_erase;
    NBL_PORT &pending_write = net("start_sck_hndoff");
    NBL_WIRE &erase_protect = wire("erase_protect");
    // Either protection bit refuses an erase completely, as no address is compared here; a write
    // is judged by its address in write_protect.
    erase_protect = bp0_status | bp1_status;

    NBL_DFFE &start_sck_ho = reg("start_sck_ho");
    start_sck_ho.clk = !sck;
    NBL_PORT &ena_term_j = !ncs;
    NBL_PORT &ena_term_k = ena_term_j & !busy;
    start_sck_ho.ena = ena_term_k & !bgpbusy;
    start_sck_ho.clrn = !finish;
    // data_complete is required, so a write is requested at falling edge 24 at the earliest and a
    // shorter transfer requests none.
    NBL_PORT &d_term_k = data_complete & write_op;
    NBL_PORT &d_term_l = d_term_k & wren_status;
    NBL_PORT &d_term_m = d_term_l & !net("write_protect");
    start_sck_ho.d = d_term_m | pending_write;
    // pending_write is a reference to the start_sck_hndoff wire, so this assignment gives that
    // wire its driver and closes the loop used in d just above. The loop holds the request until
    // finish clears the register.
    pending_write = start_sck_ho.q;

    NBL_DFFE &blocked_reg = reg("op_blocked_reg");
    blocked_reg.clk = sck;
    NBL_PORT &blocked_ena = !ncs;
    // Sampling stops with op_complete, so the state at the eighth rising edge holds for the whole
    // transfer. An instruction refused then does not come alive halfway when the flash becomes
    // free.
    blocked_reg.ena = blocked_ena & !op_complete;
    blocked_reg.clrn = !reset;
    NBL_PORT &blocked_term_a = busy | bgpbusy;
    NBL_PORT &blocked_term_b = blocked_term_a | pending_write;
    blocked_reg.d = blocked_term_b | pending_erase;
    blocked = blocked_reg.q;

    // A transfer's instruction phase clears the oscillator side once
    // nothing is pending; while the block programs, the pad pulses are not
    // run again (they would shift the data register under the word being
    // programmed).
    NBL_WIRE &osc_clear = wire("osc_sequence_clear");
    NBL_PORT &osc_clear_term_a = op_stage & !pending_write;
    // op_stage first rises at falling edge 1, which is also what resets finish after an earlier
    // operation. A new request, made at falling edge 8 or 24, thus finds its register no longer
    // held clear.
    osc_clear = osc_clear_term_a & !pending_erase;
    // The request comes from the sck domain, so it passes through two registers on the oscillator
    // before sck_ho_wire is used. The later stages space the steps: shift mode first, then the
    // counter enable, then half a cycle on the pad clock.
    sck_handoff.clk = osc_clock;
    sck_handoff.clrn = !osc_clear;
    sck_handoff.d = net("start_sck_hndoff") & !net("ufm_program");
    NBL_DFFE &sck_handoff_dly = reg("sck_handoff_dly");
    sck_handoff_dly.clk = osc_clock;
    sck_handoff_dly.clrn = !osc_clear;
    sck_handoff_dly.d = sck_handoff.q;
    NBL_WIRE &sck_ho_wire = wire("sck_ho_wire");
    sck_ho_wire = sck_handoff_dly.q;
    NBL_DFFE &sck_handoff_dly2 = reg("sck_handoff_dly2");
    sck_handoff_dly2.clk = osc_clock;
    sck_handoff_dly2.clrn = !osc_clear;
    sck_handoff_dly2.d = sck_ho_wire;
    NBL_WIRE &sck_ho_wire2 = wire("sck_ho_wire2");
    sck_ho_wire2 = sck_handoff_dly2.q;
    NBL_DFFE &sck_handoff_dly3 = reg("sck_handoff_dly3");
    sck_handoff_dly3.clk = !osc_clock;
    sck_handoff_dly3.clrn = !osc_clear;
    sck_handoff_dly3.d = sck_ho_wire2;
    NBL_WIRE &sck_ho_wire_inv = wire("sck_ho_wire_inv");
    sck_ho_wire_inv = sck_handoff_dly3.q;

    NBL_PORT &data_pad_complete = net("data_pad_complete");
    NBL_PORT &erase_pad_complete = net("erase_pad_complete");
    NBL_PORT &start_erase_osc = net("start_erase_osc");
    TZL_MRV_GRAYCOUNTER &de_pad_cntr = gray("de_pad_cntr", 4);
    // Counting on the falling oscillator edge puts the count half a cycle away from the registers
    // that read it. One counter serves both jobs: a write stops at 8, an erase at 9.
    de_pad_cntr.clock = !osc_clock;
    NBL_PORT &cnt_en_term_d = sck_ho_wire2 & !data_pad_complete;
    de_pad_cntr.cnt_en = cnt_en_term_d | (start_erase_osc & !erase_pad_complete);
    de_pad_cntr.aclr = osc_clear;

    NBL_DFFE &data_pdcmplt_reg = reg("data_pdcmplt_reg");
    data_pdcmplt_reg.clk = osc_clock;
    data_pdcmplt_reg.d = data_pad_complete;
    NBL_WIRE &data_pdcmplt_dly = wire("data_pdcmplt_dly");
    data_pdcmplt_dly = data_pdcmplt_reg.q;

    NBL_DFFE &start_erase_reg = reg("start_erase_reg");
    start_erase_reg.clk = !sck;
    NBL_PORT &ena_term_h = !ncs;
    NBL_PORT &ena_term_i = ena_term_h & !busy;
    // The enable needs ncs low, and the request is already taken at the eighth falling edge, while
    // the master still selects the slave.
    start_erase_reg.ena = ena_term_i & !bgpbusy;
    start_erase_reg.clrn = !finish;
    // Sector and chip erase are joined here and follow the same path from this point on.
    NBL_PORT &erase_term_a = net("sec_erase_op") | net("chip_erase");
    NBL_PORT &erase_term_b = erase_term_a & wren_status;
    NBL_PORT &erase_term_c = erase_term_b & !erase_protect;
    start_erase_reg.d = erase_term_c | pending_erase;
    start_erase = start_erase_reg.q;
    // The first stage also drives ufm_arshft, so shift mode is set half an oscillator cycle before
    // start_erase_osc lets the first address pulse through.
    NBL_DFFE &start_eosc = reg("start_eosc");
    start_eosc.clk = !osc_clock;
    start_eosc.d = start_erase;
    NBL_DFFE &start_eosc2 = reg("start_eosc2");
    start_eosc2.clk = osc_clock;
    start_eosc2.d = start_eosc.q;
    start_erase_osc = start_eosc2.q;

    NBL_DFFE &wrrd_op_dly = reg("wrrd_op_dly");
    wrrd_op_dly.clk = !sck;
    wrrd_op_dly.ena = !ncs;
    wrrd_op_dly.clrn = !reset;
    wrrd_op_dly.d = write_op | read_op;
    NBL_WIRE &wr_rd_op = wire("wr_rd_op");
    wr_rd_op = wrrd_op_dly.q;

    NBL_DFFE &drdin_reg = reg("drdin_reg");
    drdin_reg.clk = sck;
    NBL_PORT &ena_term_g = !ncs & write_op & addr_complete_dly;
    // Captures si at rising edges 17 to 24; the flash takes each bit half a clock later on the
    // falling edge.
    drdin_reg.ena = ena_term_g & !data_complete;
    drdin_reg.clrn = !reset;
    drdin_reg.d = si_in;

    NBL_PORT &program = net("ufm_program");
    NBL_PORT &erase = net("ufm_erase");
    // The flash's busy signal is brought into step with the oscillator and passed on half a cycle
    // later, giving busy_detect a clean clock.
    NBL_DFFE &busy_reg = reg("busy_reg");
    busy_reg.clk = osc_clock;
    busy_reg.ena = program | erase;
    busy_reg.clrn = !osc_clear;
    busy_reg.d = busy;
    NBL_DFFE &busy_reg2 = reg("busy_reg2");
    busy_reg2.clk = !osc_clock;
    busy_reg2.clrn = !osc_clear;
    busy_reg2.d = busy_reg.q;
    NBL_WIRE &busy_dly = wire("busy_dly");
    busy_dly = busy_reg2.q;
    NBL_DFFE &busy_detect = reg("busy_detect");
    // Clocked by busy going away: a low busy before the operation starts gives no edge, so finish
    // rises only after busy has been seen high and has dropped. finish then clears the program or
    // erase pulse and the pending request, and stays high until the next transfer's osc_clear.
    busy_detect.clk = !busy_dly;
    busy_detect.ena = program | erase;
    busy_detect.clrn = !osc_clear;
    busy_detect.d = 1;
    finish = busy_detect.q;

    NBL_PORT &write_protect = net("write_protect");
    NBL_DFFE &program_reg = reg("program_reg");
    program_reg.clk = osc_clock;
    NBL_PORT &ena_term_f = sck_ho_wire & !busy;
    program_reg.ena = ena_term_f & !bgpbusy;
    program_reg.clrn = !finish;
    // The program pulse waits for the delayed pad signal, one oscillator cycle after the last pad
    // bit is counted. When sck_ho_wire drops later, the enable goes away and the pulse holds until
    // finish clears it.
    program_reg.d = data_pdcmplt_dly;
    program = program_reg.q;
    NBL_DFFE &erase_reg = reg("erase_reg");
    erase_reg.clk = osc_clock;
    // The erase pulse starts once the nine address pulses are done, and ends with finish.
    NBL_PORT &ena_term_a = start_erase & erase_pad_complete;
    NBL_PORT &ena_term_c = ena_term_a & !busy;
    erase_reg.ena = ena_term_c & !bgpbusy;
    erase_reg.clrn = !finish;
    erase_reg.d = 1;
    erase = erase_reg.q;

    // The status byte: loaded at op_code7, rotated towards q[7], with the
    // busy indicator taken into q[7] every eighth clock.
    NBL_PORT &load = net("op_code7");
    NBL_WIRE &streg_complete = wire("streg_complete");
    NBL_PORT &q = rd_status_reg.q;
    NBL_PORT &d_term_j = q[7];
    // The bits loaded are 0, write enable, the two protection bits and four zeros, from q[0] up.
    // With only write enable set the master reads 0x02 when idle and 0x03 while an operation is
    // pending.
    rd_status_reg.d[0] = d_term_j & !load;
    NBL_PORT &d_term_h = wren_status & load;
    NBL_PORT &d_term_i = q[0];
    rd_status_reg.d[1] = d_term_h | (d_term_i & !load);
    NBL_PORT &d_term_f = bp0_status & load;
    NBL_PORT &d_term_g = q[1];
    rd_status_reg.d[2] = d_term_f | (d_term_g & !load);
    NBL_PORT &d_term_d = bp1_status & load;
    NBL_PORT &d_term_e = q[2];
    rd_status_reg.d[3] = d_term_d | (d_term_e & !load);
    for (int bit = 4; bit <= 6; ++bit) {
        NBL_PORT &shifted = q[bit - 1];
        rd_status_reg.d[bit] = shifted & !load;
    }
    NBL_PORT &d_term_a = q[6];
    NBL_PORT &d_term_b = d_term_a & !streg_complete;
    // streg_complete is high after edge 15, so the busy state enters q[7] at falling edge 15 and
    // is sampled at edge 16 as bit 0. On repeated reads just this bit is fresh; the others repeat
    // the values loaded at the start.
    rd_status_reg.d[7] = d_term_b | ((busy | net("start_sck_hndoff") | start_erase | bgpbusy) & streg_complete);

    // Both bits protect every address, the second alone 0x80 to 0xFF, the first alone 0xC0 to
    // 0xFF. A write to 0x90 is thus refused with bp1_status set, but allowed with bp0_status
    // alone.
    NBL_PORT &write_protect_term_a = bp0_status & bp1_status;
    NBL_PORT &write_protect_term_b = write_protect_term_a | (bp1_status & addr8_high);
    write_protect = write_protect_term_b | (bp0_status & addr8_high & addr7_high);
    NBL_PORT &streg_complete_term_a = !stat_reg_cnt.q[0];
    NBL_PORT &streg_complete_term_b = streg_complete_term_a & !stat_reg_cnt.q[1];
    streg_complete = streg_complete_term_b & stat_reg_cnt.q[2];
    TZL_MRV_GRAYCOUNTER &data_cntr = *m_grays["data_cntr"];
    NBL_PORT &cnt_en_term_a = !ncs;
    NBL_PORT &cnt_en_term_b = addr_complete_dly2 & read_op;
    NBL_PORT &cnt_en_term_c = addr_complete_dly2 & write_op;
    // A read lets the counter wrap for successive bytes, while a write stops it at 7, so
    // data_complete stays up and one transfer carries one byte.
    data_cntr.cnt_en = cnt_en_term_a & (cnt_en_term_b | (cnt_en_term_c & !data_complete));
    NBL_PORT &data_pad_complete_term_a = !de_pad_cntr.q[0];
    NBL_PORT &data_pad_complete_term_b = data_pad_complete_term_a & !de_pad_cntr.q[1];
    NBL_PORT &data_pad_complete_term_c = data_pad_complete_term_b & de_pad_cntr.q[2];
    // Gray 1100 is count 8, the number of pad bits that follow the master's byte.
    data_pad_complete = data_pad_complete_term_c & de_pad_cntr.q[3];
    NBL_PORT &erase_pad_complete_term_a = de_pad_cntr.q[0];
    NBL_PORT &erase_pad_complete_term_b = erase_pad_complete_term_a & !de_pad_cntr.q[1];
    NBL_PORT &erase_pad_complete_term_c = erase_pad_complete_term_b & de_pad_cntr.q[2];
    // Gray 1101 is count 9, matching the nine address pulses of a read or write.
    erase_pad_complete = erase_pad_complete_term_c & de_pad_cntr.q[3];
    NBL_PORT &ufm_ardin_term_a = si_in & net("op_complete_dly");
    NBL_PORT &ufm_ardin_term_b = ufm_ardin_term_a & !addr_complete_dly & wr_rd_op;
    // In an erase transfer wr_rd_op is low, so ufm_ardin stays 0 and the nine erase pulses shift
    // in an all-zero address.
    net("ufm_ardin") = ufm_ardin_term_b | (start_eosc.q & wr_rd_op);
    NBL_PORT &ufm_arclk_term_a = sck & op_complete;
    NBL_PORT &ufm_arclk_term_b = ufm_arclk_term_a & !addr_complete_dly;
    NBL_PORT &ufm_arclk_term_c = ufm_arclk_term_b & (write_op | read_op);
    NBL_PORT &ufm_arclk_term_d = data_cntr.q[2] & read_op;
    NBL_PORT &ufm_arclk_term_e = ufm_arclk_term_c | (ufm_arclk_term_d & !net("end_addr"));
    NBL_PORT &ufm_arclk_term_f = osc_clock & start_erase_osc;
    NBL_PORT &ufm_arclk_term_g = ufm_arclk_term_f & !erase_pad_complete;
    net("ufm_arclk") = ufm_arclk_term_e | (ufm_arclk_term_g & !erase);
    NBL_PORT &ufm_arshft_term_a = r("op_code7_dly").q & !addr_complete_dly;
    net("ufm_arshft") = (ufm_arshft_term_a & !bgpbusy) | start_eosc.q;
    NBL_PORT &ufm_drshft_term_a = addr_complete_dly2 & !data_complete & read_op;
    // sck_ho_wire keeps the data register in shift mode for the pad bits after ncs has risen and
    // write_op is gone.
    net("ufm_drshft") = ufm_drshft_term_a | (addr_complete_dly2 & write_op) | sck_ho_wire;
    NBL_PORT &ufm_drclk_term_a = !sck & read_op & addr_complete_dly;
    NBL_PORT &ufm_drclk_term_b = !sck & write_op & start_drclk;
    // Once the oscillator side has taken the byte over, sck reaches the
    // data register no more until the program has ended: a master that
    // keeps clocking, or keeps ncs low, would shift the word being
    // programmed.
    NBL_PORT &ufm_drclk_term_h = ufm_drclk_term_b & !sck_ho_wire;
    NBL_PORT &ufm_drclk_term_c = ufm_drclk_term_a | (ufm_drclk_term_h & !net("ufm_program"));
    // Eight pulses come from the low phases of the oscillator: sck_ho_wire_inv opens them at a
    // falling edge, and data_pdcmplt_dly closes them at the rising edge after the eighth.
    NBL_PORT &ufm_drclk_term_d = !osc_clock & sck_ho_wire_inv;
    net("ufm_drclk") = ufm_drclk_term_c | (ufm_drclk_term_d & !data_pdcmplt_dly);
    // The pad bits are ones, shifted in behind the byte, so the byte lies above eight ones. A read
    // sends the bits in the same order and fetches anew after eight, so the pad is not sent.
    net("ufm_drdin") = drdin_reg.q | (sck_ho_wire & !data_pdcmplt_dly);
    NBL_PORT &oe_term_a = read_op & addr_complete_dly;
    NBL_PORT &oe_term_b = oe_term_a & !net("end_addr");
    // Status output has no end_addr term, since it does not depend on an address; it begins at
    // falling edge 8, right after the instruction.
    NBL_PORT &oe_term_c = oe_term_b | (rdsr_op & net("op_complete_dly"));
    m_buffer->oe = oe_term_c & !ncs;
    NBL_PORT &in_term_a = net("ufm_drdout") & read_op;
    m_buffer->in = in_term_a | (q[7] & rdsr_op);
}
