// The extended instruction set of the SPI interface: 8-bit instruction,
// 16-bit address field (the flash block keeps its last nine bits) and
// 16-bit words. si is sampled at rising sck edges; the instruction shifts
// and counts at falling ones. Writes and sector erases start while the
// transfer is selected; the write-enable latch, the protect bits and the
// chip erase take effect when ncs rises, and the chip erase runs as two
// sector erases on the flash block's oscillator.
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

namespace {

// The registers the frame creates without names, in creation order.
const char *const FRAME_REGISTERS[] = {"instruction_i", "instruction_s", "sample_i", "sample_s",
                                       "op_state", "addr_state", "data_state", "op_complete_state",
                                       "addr_complete_state", "read_op_state"};

}  // namespace

void TZL_MRVUFM_SPI::construct_extended_spi_circuit()
{
    m_extended = true;
    read_settings();
    build_flash(16);
    connect_ports();
    // The unnamed registers are kept under their roles, prefixed with ":"
    // (they are written under the framework's names).
    for (const char *role : FRAME_REGISTERS) {
        bool wide = std::string(role).rfind("instruction", 0) == 0;
        NBL_DFFE *dffe = new NBL_DFFE(this, wide ? 8 : 0);
        check(dffe, __LINE__);
        m_regs[std::string(":") + role] = dffe;
    }
    m_buffer = new NBL_TRI(this, 0);
    check(m_buffer, __LINE__);
    for (const char *name : {"circuit_reset", "op_complete", "op_complete_state", "addr_complete",
                             "addr_complete_state", "data_complete", "op_state", "addr_state", "data_state",
                             "read_op", "read_op_state"})
        wire(name);
    if (m_read_write)
        wire("op_blocked");
    build_extended_common();
    connect_flash();
    net("so_wire") = m_buffer->out;
    if (m_read_write)
        build_extended_read_write();
    else
        build_extended_read_only();
}

void TZL_MRVUFM_SPI::build_extended_common()
{
    NBL_PORT &sck = net("sck_wire");
    NBL_PORT &ncs = net("ncs_wire");
    NBL_PORT &reset = net("circuit_reset");
    NBL_PORT &busy = net("ufm_busy");
    NBL_PORT &bgpbusy = net("ufm_bgpbusy");
    NBL_PORT &op_complete = net("op_complete");
    NBL_PORT &op_state = net("op_state");
    NBL_PORT &op_complete_state = net("op_complete_state");
    NBL_PORT &addr_complete = net("addr_complete");
    NBL_PORT &addr_state = net("addr_state");

    NBL_DFFE &op_state_reg = r(":op_state");
    op_state_reg.clk = !sck;
    op_state_reg.ena = !ncs;
    op_state_reg.clrn = !reset;
    op_state_reg.d = !op_complete;
    op_state = op_state_reg.q;

    m_op_counter = &counter(nullptr, 3);
    m_op_counter->clock = !sck;
    NBL_PORT &clk_en_term_d = !ncs;
    m_op_counter->clk_en = clk_en_term_d & !op_complete & op_state;
    m_op_counter->aclr = reset;

    NBL_DFFE &op_complete_state_reg = r(":op_complete_state");
    op_complete_state_reg.clk = sck;
    op_complete_state_reg.ena = !ncs;
    op_complete_state_reg.clrn = !reset;
    op_complete_state_reg.d = op_complete;
    op_complete_state = op_complete_state_reg.q;

    for (const char *side : {"i", "s"}) {
        NBL_DFFE &instruction = r(std::string(":instruction_") + side);
        NBL_DFFE &sample = r(std::string(":sample_") + side);
        instruction.clk = !sck;
        if (side[0] == 'i') {
            NBL_PORT &selected = !ncs & op_state;
            NBL_PORT &waiting = selected & !op_complete_state;
            instruction.ena = waiting & !bgpbusy;
        } else {
            NBL_PORT &selected = !ncs & op_state;
            instruction.ena = selected & !op_complete_state;
        }
        instruction.clrn = !reset;
        shift(instruction, 8, sample.q);
        sample.clk = sck;
        sample.ena = !ncs;
        sample.d = si;
    }

    NBL_DFFE &read_op_state_reg = r(":read_op_state");
    read_op_state_reg.clk = sck;
    read_op_state_reg.ena = !ncs;
    NBL_PORT &d_term_r = op_complete_state & net("read_op");
    NBL_PORT &d_term_s = d_term_r & !busy;
    read_op_state_reg.d = d_term_s & !bgpbusy;
    net("read_op_state") = read_op_state_reg.q;

    NBL_DFFE &addr_state_reg = r(":addr_state");
    addr_state_reg.clk = sck;
    addr_state_reg.ena = !ncs;
    addr_state_reg.clrn = !reset;
    addr_state = addr_state_reg.q;

    NBL_DFFE &addr_stdly_reg = reg("addr_stdly_reg");
    addr_stdly_reg.clk = !sck;
    addr_stdly_reg.d = addr_state;

    m_address_counter = &counter(nullptr, 4);
    m_address_counter->clock = sck;
    NBL_PORT &clk_en_term_c = !ncs;
    m_address_counter->clk_en = clk_en_term_c & !addr_complete & addr_state;
    m_address_counter->aclr = reset;

    NBL_DFFE &addr_complete_state_reg = r(":addr_complete_state");
    addr_complete_state_reg.clk = !sck;
    addr_complete_state_reg.ena = !ncs;
    addr_complete_state_reg.clrn = !reset;
    addr_complete_state_reg.d = addr_complete;
    net("addr_complete_state") = addr_complete_state_reg.q;

    NBL_DFFE &data_state_reg = r(":data_state");
    data_state_reg.clk = sck;
    data_state_reg.ena = !ncs;
    data_state_reg.clrn = !reset;
    net("data_state") = data_state_reg.q;

    m_data_counter = &counter(nullptr, 4);
    m_data_counter->clock = sck;
    m_data_counter->aclr = reset;

    op_complete = all(equals(m_op_counter->q, 3, 7));
    NBL_PORT &read_match = all(equals(r(":instruction_i").q, 8, 0x03));
    if (m_read_write)
        net("read_op") = read_match & !net("op_blocked");
    else
        net("read_op") = read_match;
    addr_complete = all(equals(m_address_counter->q, 4, 15));
    NBL_PORT &data_complete = net("data_complete");
    data_complete = all(equals(m_data_counter->q, 4, 15));
    net("ufm_drshft") = !(((addr_state & addr_complete) | data_complete) & net("read_op_state"));
    NBL_WIRE &addr_stdly = wire("addr_stdly");
    addr_stdly = addr_stdly_reg.q;
}

void TZL_MRVUFM_SPI::build_extended_read_only()
{
    m_lut_count += 4;
    NBL_PORT &sck = net("sck_wire");
    NBL_PORT &ncs = net("ncs_wire");
    NBL_PORT &read_op = net("read_op");
    NBL_PORT &read_op_state = net("read_op_state");
    NBL_PORT &addr_complete = net("addr_complete");
    NBL_PORT &addr_complete_state = net("addr_complete_state");
    NBL_PORT &bgpbusy = net("ufm_bgpbusy");
    net("circuit_reset") = ncs;
    NBL_PORT &d_term_q = net("op_complete") & read_op;
    r(":addr_state").d = d_term_q & !addr_complete;
    r(":data_state").d = addr_complete & read_op;
    m_data_counter->clk_en = !ncs & read_op & net("data_state");
    net("ufm_ardin") = net("si_wire") & !bgpbusy;
    NBL_PORT &ufm_arclk_term_h = sck & net("addr_state");
    NBL_PORT &ufm_arclk_term_i = ufm_arclk_term_h & !addr_complete_state;
    net("ufm_arclk") = ufm_arclk_term_i | (m_data_counter->q[3] & read_op_state);
    NBL_PORT &ufm_arshft_term_b = net("op_complete") & read_op;
    net("ufm_arshft") = ufm_arshft_term_b & !addr_complete_state;
    NBL_PORT &ufm_drclk_term_c = !sck;
    net("ufm_drclk") = ufm_drclk_term_c & !bgpbusy;
    net("ufm_drdin") = 0;
    net("ufm_program") = 0;
    net("ufm_erase") = 0;
    m_buffer->in = net("ufm_drdout");
    NBL_PORT &oe_term_d = read_op & read_op_state;
    NBL_PORT &oe_term_e = oe_term_d & (net("data_state") | (net("addr_stdly") & addr_complete_state));
    m_buffer->oe = oe_term_e & !ncs;
}

void TZL_MRVUFM_SPI::build_extended_read_write()
{
    m_lut_count += 48;
    for (const char *role : {"status_shift", "status_out", "write_enable", "protect", "program", "erase", "done",
                             "busy1", "busy2", "write_op_state", "se_op_state", "ce_op_state", "addr_bit8",
                             "addr_bit7", "reset_sync1", "reset_sync2"}) {
        std::string name = role;
        int width = name == "status_shift" ? 4 : name == "status_out" ? 8 : name == "protect" ? 2 : 0;
        NBL_DFFE *dffe = new NBL_DFFE(this, width);
        check(dffe, __LINE__);
        m_regs[":" + name] = dffe;
    }
    for (const char *name : {"bp0bp1_protect", "prog_state", "prog_complete", "erase_state", "erase_complete",
                             "ce_pad_complete", "sec2_complete", "ce_complete", "ce_state", "wrsr_complete",
                             "wen_state", "bp0_state", "bp1_state", "addr_bit8", "addr_bit7", "busy_dly", "wren_op",
                             "wrdi_op", "rdsr_op", "wrsr_op", "write_op", "se_op", "ce_op", "write_op_state",
                             "se_op_state", "ce_op_state"})
        wire(name);
    NBL_PORT &sck = net("sck_wire");
    NBL_PORT &ncs = net("ncs_wire");
    NBL_PORT &si_in = net("si_wire");
    NBL_PORT &reset = net("circuit_reset");
    NBL_PORT &osc_clock = net("ufm_osc");
    NBL_PORT &busy = net("ufm_busy");
    NBL_PORT &bgpbusy = net("ufm_bgpbusy");
    NBL_PORT &op_state = net("op_state");
    NBL_PORT &op_complete = net("op_complete");
    NBL_PORT &op_complete_state = net("op_complete_state");
    NBL_PORT &addr_complete = net("addr_complete");
    NBL_PORT &addr_complete_state = net("addr_complete_state");
    NBL_PORT &addr_state = net("addr_state");
    NBL_PORT &data_state = net("data_state");
    NBL_PORT &data_complete = net("data_complete");
    NBL_PORT &read_op = net("read_op");
    NBL_PORT &read_op_state = net("read_op_state");
    NBL_PORT &wen_state = net("wen_state");
    NBL_PORT &bp0_state = net("bp0_state");
    NBL_PORT &bp1_state = net("bp1_state");
    NBL_PORT &ce_op_state = net("ce_op_state");
    NBL_PORT &ce_pad_complete = net("ce_pad_complete");
    NBL_PORT &ce_complete = net("ce_complete");
    NBL_PORT &sec2_complete = net("sec2_complete");
    NBL_PORT &busy_dly = net("busy_dly");

    // The transfer logic is released two oscillator edges after ncs falls
    // and stays intact two edges after it rises, for the registers that
    // ncs clocks.
    NBL_DFFE &sync1 = r(":reset_sync1");
    sync1.clk = osc_clock;
    sync1.d = ncs;
    NBL_DFFE &sync2 = r(":reset_sync2");
    sync2.clk = osc_clock;
    sync2.d = sync1.q;
    reset = sync2.q;

    NBL_DFFE &instruction_i = r(":instruction_i");
    NBL_DFFE &instruction_s = r(":instruction_s");
    const struct {
        const char *wire;
        NBL_DFFE &instruction;
        int code;
        bool at_complete;
    } decoders[] = {
        {"wren_op", instruction_s, 0x06, false}, {"wrdi_op", instruction_s, 0x04, false},
        {"rdsr_op", instruction_s, 0x05, true},  {"wrsr_op", instruction_s, 0x01, true},
        {"write_op", instruction_i, 0x02, false}, {"se_op", instruction_i, 0x20, false},
        {"ce_op", instruction_i, 0x60, false},
    };
    // An instruction that comes while the block programs or erases, while a
    // write or an erase waits for it, or during a chip erase is not carried
    // out (the status read excepted): its pulses would move the address and
    // data registers under the pending word, and a changed latch or protect
    // bit would stop a chip erase between its passes. The master polls the
    // busy bit first.
    NBL_DFFE &blocked_reg = reg("op_blocked_reg");
    blocked_reg.clk = sck;
    NBL_PORT &blocked_ena = !ncs;
    blocked_reg.ena = blocked_ena & !op_complete;
    blocked_reg.clrn = !reset;
    NBL_PORT &blocked_term_a = busy | bgpbusy;
    NBL_PORT &blocked_term_b = blocked_term_a | net("prog_state");
    NBL_PORT &blocked_term_c = blocked_term_b | net("erase_state");
    blocked_reg.d = blocked_term_c | ce_op_state;
    NBL_PORT &blocked = net("op_blocked");
    blocked = blocked_reg.q;
    for (const auto &decoder : decoders) {
        NBL_PORT &match = all(equals(decoder.instruction.q, 8, decoder.code));
        NBL_PORT &decoded = decoder.at_complete ? static_cast<NBL_PORT &>(match & op_complete) : match;
        if (decoder.code == 0x05)
            net(decoder.wire) = decoded;
        else
            net(decoder.wire) = decoded & !blocked;
    }
    NBL_PORT &write_op = net("write_op");
    NBL_PORT &se_op = net("se_op");
    NBL_PORT &rdsr_op = net("rdsr_op");
    NBL_PORT &wrsr_op = net("wrsr_op");

    for (const char *kind : {"write_op", "se_op"}) {
        NBL_DFFE &state = r(std::string(":") + kind + "_state");
        state.clk = sck;
        state.ena = !ncs;
        NBL_PORT &d_term_o = op_complete_state & net(kind);
        NBL_PORT &d_term_p = d_term_o & !busy;
        state.d = d_term_p & !bgpbusy;
        net(std::string(kind) + "_state") = state.q;
    }
    // A status read does not touch a chip erase in progress: the master
    // polls the busy bit while both passes run.
    NBL_DFFE &ce_op_state_reg = r(":ce_op_state");
    ce_op_state_reg.clk = ncs;
    NBL_PORT &ena_term_f = !busy;
    NBL_PORT &ena_term_g = ena_term_f & !bgpbusy;
    NBL_PORT &ena_term_h = ena_term_g & !rdsr_op;
    ce_op_state_reg.ena = ena_term_h & !net("op_blocked");
    ce_op_state_reg.clrn = !(sec2_complete | bgpbusy);
    ce_op_state = ce_op_state_reg.q;

    // A chip erase clears both sectors: refused while anything is protected.
    NBL_WIRE &chip_protect = wire("chip_protect");
    chip_protect = bp0_state | bp1_state;
    // Only a chip erase that will run is pending: one refused (no write
    // enable, or protected) leaves no busy bit for the polls to keep.
    NBL_PORT &ce_requested = (op_complete & net("ce_op")) & wen_state;
    NBL_PORT &ce_allowed = !chip_protect;
    ce_op_state_reg.d = ce_requested & ce_allowed;
    NBL_DFFE &ce_start = reg("");
    ce_start.clk = osc_clock;
    ce_start.ena = wen_state & !chip_protect;
    ce_start.d = ce_op_state;
    NBL_DFFE &start_ce_inv_reg = reg("");
    start_ce_inv_reg.clk = !osc_clock;
    start_ce_inv_reg.d = ce_start.q;
    NBL_WIRE &start_ce_inv = wire("start_ce_inv");
    start_ce_inv = start_ce_inv_reg.q;
    NBL_DFFE &start_ce_reg = reg("");
    start_ce_reg.clk = osc_clock;
    start_ce_reg.d = ce_start.q;
    NBL_WIRE &start_ce = wire("start_ce");
    start_ce = start_ce_reg.q;

    TZL_MRV_GRAYCOUNTER &ce_add_cntr = gray("ce_add_cntr", 4);
    ce_add_cntr.clock = osc_clock;
    NBL_PORT &cnt_en_term_b = start_ce_inv & !ce_pad_complete;
    ce_add_cntr.cnt_en = cnt_en_term_b & !sec2_complete;
    // A transfer during a chip erase (a status poll) leaves its pass and
    // address counts alone: it would shift the address again under the
    // busy block and run the pass once more, for ever while polled.
    NBL_PORT &transfer_clear = op_state & !ce_op_state;
    ce_add_cntr.aclr = (ce_complete & !bgpbusy) | transfer_clear;
    NBL_DFFE &ce_pdcmplt_inv_reg = reg("");
    ce_pdcmplt_inv_reg.clk = !osc_clock;
    ce_pdcmplt_inv_reg.d = ce_pad_complete;
    NBL_WIRE &ce_pdcmplt_inv = wire("ce_pdcmplt_inv");
    ce_pdcmplt_inv = ce_pdcmplt_inv_reg.q;
    NBL_DFFE &ce_pdcmplt_dly_reg = reg("");
    ce_pdcmplt_dly_reg.clk = osc_clock;
    ce_pdcmplt_dly_reg.d = ce_pad_complete;
    NBL_WIRE &ce_pdcmplt_dly = wire("ce_pdcmplt_dly");
    ce_pdcmplt_dly = ce_pdcmplt_dly_reg.q;

    TZL_MRV_GRAYCOUNTER &sec_cntr = gray("sec_cntr", 2);
    sec_cntr.clock = ce_complete;
    sec_cntr.cnt_en = ce_op_state & !sec2_complete;
    sec_cntr.aclr = transfer_clear;
    NBL_WIRE &chip_erase_add = wire("chip_erase_add");
    NBL_DFFE &chip_erase_add_reg = reg("");
    chip_erase_add_reg.clk = !osc_clock;
    NBL_PORT &d_term_n = ce_op_state & !ce_pad_complete;
    chip_erase_add_reg.d = d_term_n & sec_cntr.q[0];
    chip_erase_add = chip_erase_add_reg.q;

    NBL_PORT &erase = net("ufm_erase");
    NBL_DFFE &ce_end = reg("");
    ce_end.clk = !busy_dly;
    ce_end.clrn = erase & ce_add_cntr.q[3];
    ce_end.d = 1;
    NBL_DFFE &ce_complete_reg = reg("");
    ce_complete_reg.clk = osc_clock;
    ce_complete_reg.d = ce_end.q;
    ce_complete = ce_complete_reg.q;
    NBL_DFFE &ce_state_reg = reg("");
    ce_state_reg.clk = osc_clock;
    NBL_PORT &ena_term_d = ce_pad_complete & ce_op_state & wen_state;
    NBL_PORT &ena_term_e = ena_term_d & !chip_protect;
    ce_state_reg.ena = ena_term_e & !bgpbusy;
    ce_state_reg.clrn = !ce_complete;
    ce_state_reg.d = 1;
    NBL_PORT &ce_state = net("ce_state");
    ce_state = ce_state_reg.q;

    // The address and data phases.
    NBL_PORT &addressed = write_op | read_op | se_op;
    NBL_PORT &d_term_m = op_complete & addressed;
    r(":addr_state").d = d_term_m & !addr_complete;
    NBL_PORT &ufm_ardin_term_a = si_in & addressed;
    net("ufm_ardin") = (ufm_ardin_term_a & !bgpbusy) | chip_erase_add;
    NBL_PORT &ufm_arclk_term_a = sck & addr_state;
    NBL_PORT &ufm_arclk_term_b = ufm_arclk_term_a & !addr_complete_state;
    NBL_PORT &ufm_arclk_term_c = ufm_arclk_term_b | (m_data_counter->q[3] & read_op_state);
    NBL_PORT &ufm_arclk_term_d = start_ce & !ce_pdcmplt_inv;
    NBL_PORT &ufm_arclk_term_e = ufm_arclk_term_d & all(equals(sec_cntr.q, 2, 0));
    NBL_PORT &ufm_arclk_term_f = !ce_pdcmplt_dly;
    NBL_PORT &ufm_arclk_term_g = ufm_arclk_term_f & all(equals(sec_cntr.q, 2, 1));
    net("ufm_arclk") = ufm_arclk_term_c | (osc_clock & (ufm_arclk_term_e | (ufm_arclk_term_g & !ce_pdcmplt_inv)));
    NBL_PORT &ufm_arshft_term_a = op_complete & addressed;
    net("ufm_arshft") = (ufm_arshft_term_a & !addr_complete_state) | start_ce_inv;
    r(":data_state").d = addr_complete & (write_op | read_op);
    NBL_PORT &clk_en_term_a = !ncs;
    NBL_PORT &clk_en_term_b = read_op & data_state;
    m_data_counter->clk_en = clk_en_term_a & (clk_en_term_b | (write_op & !data_complete & data_state));
    NBL_PORT &write_op_state = net("write_op_state");
    NBL_PORT &ufm_drclk_term_a = !sck & addr_complete & read_op & read_op_state;
    NBL_PORT &ufm_drclk_term_b = sck & addr_complete;
    // Clocks after the 16th data bit do not reach the data register while
    // its word is programmed.
    NBL_PORT &ufm_drclk_term_e = ufm_drclk_term_b & !addr_state;
    NBL_PORT &ufm_drclk_term_f = ufm_drclk_term_e & write_op;
    NBL_PORT &ufm_drclk_term_g = ufm_drclk_term_f & write_op_state;
    net("ufm_drclk") = ufm_drclk_term_a | (ufm_drclk_term_g & !net("prog_state"));
    net("ufm_drdin") = si_in & write_op_state;

    NBL_PORT &program = net("ufm_program");
    // The busy copies and the done register are cleared by an instruction
    // phase only while nothing runs: no busy block and no program or erase
    // requested and not yet done. A falling copy ends a program or an erase,
    // also one whose busy ends during a status read.
    NBL_PORT &idle_term_a = op_state & !busy;
    NBL_PORT &idle_term_b = idle_term_a & !net("prog_state");
    NBL_PORT &idle_term_c = idle_term_b & !net("erase_state");
    NBL_PORT &idle_transfer = idle_term_c & !ce_state;
    NBL_DFFE &busy1 = r(":busy1");
    busy1.clk = osc_clock;
    busy1.ena = program | erase;
    busy1.clrn = !idle_transfer;
    busy1.d = busy;
    NBL_DFFE &busy2 = r(":busy2");
    busy2.clk = !osc_clock;
    busy2.clrn = !idle_transfer;
    busy2.d = busy1.q;
    busy_dly = busy2.q;
    NBL_DFFE &done = r(":done");
    done.clk = !busy_dly;
    done.clrn = !idle_transfer;
    done.d = 1;
    net("prog_complete") = done.q;
    net("erase_complete") = done.q;

    NBL_PORT &protect = net("bp0bp1_protect");
    NBL_DFFE &program_reg = r(":program");
    program_reg.clk = !sck;
    program_reg.ena = data_complete;
    program_reg.clrn = !net("prog_complete");
    NBL_PORT &d_term_l = write_op & write_op_state & wen_state;
    program_reg.d = d_term_l & !protect;
    net("prog_state") = program_reg.q;
    program = net("prog_state") & !net("prog_complete");
    // A sector erase is refused when its sector (address bit 8) holds a
    // protected address.
    NBL_PORT &addr_bit8 = net("addr_bit8");
    NBL_WIRE &sector_protect = wire("sector_protect");
    NBL_PORT &sector_protect_term_a = bp0_state & bp1_state;
    NBL_PORT &sector_protect_term_b = sector_protect_term_a | (bp1_state & addr_bit8);
    sector_protect = sector_protect_term_b | (bp0_state & addr_bit8);
    NBL_DFFE &erase_reg = r(":erase");
    erase_reg.clk = !sck;
    erase_reg.ena = addr_complete;
    erase_reg.clrn = !net("erase_complete");
    NBL_PORT &d_term_k = se_op & net("se_op_state") & wen_state;
    erase_reg.d = d_term_k & !sector_protect;
    net("erase_state") = erase_reg.q;
    erase = (net("erase_state") & !net("erase_complete")) | ce_state;

    NBL_DFFE &write_enable = r(":write_enable");
    write_enable.clk = ncs;
    write_enable.ena = net("wren_op") | net("wrdi_op");
    write_enable.d = net("wren_op") | !net("wrdi_op");
    wen_state = write_enable.q;
    NBL_DFFE &status_shift = r(":status_shift");
    NBL_DFFE &protect_reg = r(":protect");
    protect_reg.clk = ncs;
    protect_reg.ena = wrsr_op;
    protect_reg.d[0] = status_shift.q[2];
    protect_reg.d[1] = status_shift.q[3];
    bp0_state = protect_reg.q[0];
    bp1_state = protect_reg.q[1];

    NBL_PORT &wrsr_complete = net("wrsr_complete");
    TZL_MRV_GRAYCOUNTER &wrsr_cntr = gray("wrsr_cntr", 4);
    wrsr_cntr.clock = sck;
    NBL_PORT &cnt_en_term_a = !ncs & op_complete;
    wrsr_cntr.cnt_en = cnt_en_term_a & !wrsr_complete;
    wrsr_cntr.aclr = reset;
    status_shift.clk = sck;
    NBL_PORT &ena_term_c = !ncs & wrsr_op;
    status_shift.ena = ena_term_c & !wrsr_complete;
    shift(status_shift, 4, si_in);

    NBL_DFFE &op_complete_dly_reg = reg("");
    op_complete_dly_reg.clk = sck;
    op_complete_dly_reg.ena = !ncs;
    op_complete_dly_reg.clrn = !reset;
    op_complete_dly_reg.d = op_complete;
    NBL_WIRE &op_complete_dly = wire("op_complete_dly");
    op_complete_dly = op_complete_dly_reg.q;
    NBL_DFFE &op_code6_reg = reg("");
    op_code6_reg.clk = sck;
    op_code6_reg.ena = !ncs;
    op_code6_reg.clrn = !reset;
    op_code6_reg.d = all(equals(m_op_counter->q, 3, 5));
    NBL_WIRE &op_code6 = wire("op_code6");
    op_code6 = op_code6_reg.q;

    TZL_MRV_GRAYCOUNTER &stat_reg_cnt = gray("stat_reg_cnt", 3);
    stat_reg_cnt.clock = sck;
    stat_reg_cnt.cnt_en = !ncs & op_complete & rdsr_op;
    stat_reg_cnt.aclr = reset;
    NBL_WIRE &streg_complete = wire("streg_complete");

    // The status byte as in the base circuit, loaded at op_code6.
    NBL_DFFE &status_out = r(":status_out");
    status_out.clk = !sck;
    NBL_PORT &ena_term_b = !ncs;
    status_out.ena = ena_term_b & ((op_complete_dly & rdsr_op) | op_code6);
    status_out.clrn = !reset;
    NBL_PORT &q = status_out.q;
    NBL_PORT &load = op_code6;
    NBL_PORT &d_term_j = q[7];
    status_out.d[0] = d_term_j & !load;
    NBL_PORT &d_term_h = wen_state & load;
    NBL_PORT &d_term_i = q[0];
    status_out.d[1] = d_term_h | (d_term_i & !load);
    NBL_PORT &d_term_f = bp0_state & load;
    NBL_PORT &d_term_g = q[1];
    status_out.d[2] = d_term_f | (d_term_g & !load);
    NBL_PORT &d_term_d = bp1_state & load;
    NBL_PORT &d_term_e = q[2];
    status_out.d[3] = d_term_d | (d_term_e & !load);
    for (int bit = 4; bit <= 6; ++bit) {
        NBL_PORT &shifted = q[bit - 1];
        status_out.d[bit] = shifted & !load;
    }
    NBL_PORT &d_term_a = q[6];
    NBL_PORT &d_term_b = d_term_a & !streg_complete;
    // Busy also while a requested program or erase has not yet raised the
    // block's busy or has not yet been seen to end.
    NBL_PORT &busy_term_a = busy | ce_op_state;
    NBL_PORT &busy_term_b = busy_term_a | bgpbusy;
    NBL_PORT &busy_term_c = busy_term_b | net("prog_state");
    NBL_PORT &busy_term_d = busy_term_c | net("erase_state");
    status_out.d[7] = d_term_b | (busy_term_d & streg_complete);

    for (int bit : {8, 7}) {
        NBL_DFFE &address_bit = r(":addr_bit" + std::to_string(bit));
        address_bit.clk = sck;
        NBL_PORT &ena_term_a = !ncs;
        address_bit.ena = ena_term_a & all(equals(m_address_counter->q, 4, bit == 8 ? 6 : 7));
        address_bit.d = si_in;
        net("addr_bit" + std::to_string(bit)) = address_bit.q;
    }

    ce_pad_complete = all(equals(ce_add_cntr.q, 4, 0xD));
    sec2_complete = all(equals(sec_cntr.q, 2, 3));
    wrsr_complete = all(equals(wrsr_cntr.q, 4, 0xC));
    streg_complete = all(equals(stat_reg_cnt.q, 3, 4));
    NBL_PORT &protect_term_a = bp0_state & bp1_state;
    NBL_PORT &protect_term_b = protect_term_a | (bp1_state & addr_bit8);
    protect = protect_term_b | (bp0_state & addr_bit8 & net("addr_bit7"));
    NBL_PORT &in_term_a = net("ufm_drdout") & read_op & read_op_state;
    m_buffer->in = in_term_a | (q[7] & rdsr_op & op_complete);
    NBL_PORT &oe_term_a = rdsr_op & op_complete;
    NBL_PORT &oe_term_b = read_op & read_op_state;
    NBL_PORT &oe_term_c = oe_term_a | (oe_term_b & (data_state | (net("addr_stdly") & addr_complete_state)));
    m_buffer->oe = oe_term_c & !ncs;
}
