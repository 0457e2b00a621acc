// The single-byte write path of the I2C circuit: the memory-address
// acknowledge, write protection, the data byte into the flash data
// register, its acknowledge, the write start at the stop, the padding of the
// 16-bit word, the program command and the end of programming.
#include <strings.h>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_post_error.h"
#include "nbl_range.h"
#include "tzl_dovraii.h"
#include "tzl_mrv_graycounter.h"
#include "tzl_mrvufm_i2c.h"

// Where both operands of a gate (or of a call) make netlist elements, the
// left one is made first, in a statement of its own: a compiler evaluates the
// operands in an order of its own, and every new element takes the next wire
// number, so one expression would name its gates differently per compiler.

namespace {

bool same_mrvufm_i2c_write(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

}  // namespace

// Step 1 of both write paths: the memory-address acknowledge, in both access
// modes.
void TZL_MRVUFM_I2C::build_address_ack()
{
    NBL_PORT &rnw = net("rnw");
    NBL_PORT &match = net("slave_add_match");
    NBL_DFFE &ack_ma = reg("ack_ma_reg");
    ack_ma.clk = !net("scl_wire");
    ack_ma.clrn = !stop_or_rstart();
    // Operands that both make gates or ranges are made one a statement, left
    // first: a compiler evaluates a gate's operands in an order of its own,
    // and every new element takes the next wire number.
    std::vector<NBL_PORT *> addressed = {&match, &!rnw};
    std::vector<NBL_PORT *> addressed_stage1 = joined(addressed, stage(1));
    ack_ma.d = all(joined(addressed_stage1, count(8)));
    net("ack_pulse_ma") = ack_ma.q;
}

// The write-protect input (0 without the WP port) and the flash's busy, as
// the wires "write_prot" and "ufm_busy".
void TZL_MRVUFM_I2C::build_protect_wires()
{
    NBL_PORT &write_prot = wire("write_prot");
    if (wp.is_used())
        write_prot = wp;
    else
        write_prot = 0;
    NBL_PORT &ufm_busy = wire("ufm_busy");
    ufm_busy = m_flash->busy;
}

// The address bit that protection of the upper half looks at: the top bit
// of the memory address captured from SDA (1K, 2K and 8K), or A0 of the
// slave address (4K).
NBL_PORT &TZL_MRVUFM_I2C::protected_address_bit()
{
    NBL_PORT *top_bit = nullptr;
    auto capture = [&](const char *name, const char *wire_name, std::vector<NBL_PORT *> ena) {
        NBL_DFFE &cap = reg(name);
        cap.clk = net("scl_wire");
        cap.ena = all(ena);
        cap.clrn = !stop_or_rstart();
        cap.d = net("sda_in_wire");
        NBL_PORT &captured = wire(wire_name);
        captured = cap.q;
        top_bit = &captured;
    };
    if (m_size == K1) {
        std::vector<NBL_PORT *> staged = stage(1);
        capture("mem_addr7_reg", "mem_addr7", joined(staged, count(1)));
    } else if (m_size == K2) {
        std::vector<NBL_PORT *> staged = stage(1);
        capture("mem_addr8_reg", "mem_addr8", joined(staged, count(0)));
    } else if (m_size == K8) {
        std::vector<NBL_PORT *> staged = stage(0);
        capture("mem_addr10_reg", "mem_addr10", joined(staged, count(5)));
    } else {
        top_bit = &net("a0_wire");
    }
    return *top_bit;
}

// The end of a flash write: busy_deassert once the flash's busy (seen as
// `busy_det`) has gone again, the program start from `program_start`, and
// `end_write` two oscillator clocks after busy_deassert.
void TZL_MRVUFM_I2C::build_program_end(NBL_PORT &busy_det, NBL_PORT &start_write, NBL_PORT &write_prot_true,
                                       NBL_PORT &end_write, const std::function<NBL_PORT &()> &program_start)
{
    NBL_PORT &ufm_osc = net("ufm_osc");
    NBL_PORT &bgpbusy = net("ufm_bgpbusy");
    NBL_PORT &ufm_busy = net("ufm_busy");
    NBL_PORT &prog = net("ufm_program");
    NBL_PORT &erase = net("ufm_erase");
    NBL_DFFE &busy_dea = reg("busy_dea_reg");
    busy_dea.clk = !busy_det;
    busy_dea.ena = prog | erase;
    busy_dea.clrn = !end_write;
    busy_dea.d = 1;
    NBL_PORT &busy_deassert = wire("busy_deassert");
    busy_deassert = busy_dea.q;
    NBL_DFFE &start_prog = reg("start_prog_reg");
    start_prog.clk = ufm_osc;
    start_prog.ena = all({&start_write, &!bgpbusy, &!ufm_busy, &!write_prot_true});
    start_prog.d = program_start();
    NBL_DFFE &end_write1 = reg("end_write_reg");
    end_write1.clk = ufm_osc;
    end_write1.d = busy_deassert;
    NBL_DFFE &end_write2 = reg("end_write_reg2");
    end_write2.clk = ufm_osc;
    end_write2.d = end_write1.q;
    end_write = end_write2.q;
}

void TZL_MRVUFM_I2C::build_write_path()
{
    // 1. Memory-address acknowledge, in both access modes.
    build_address_ack();
    if (!m_read_write)
        return;

    // 2. Write path.
    NBL_PORT &rnw = net("rnw");
    NBL_PORT &scl_wire = net("scl_wire");
    NBL_PORT &ufm_osc = net("ufm_osc");
    NBL_PORT &sda_in = net("sda_in_wire");
    NBL_PORT &match = net("slave_add_match");
    NBL_PORT &bgpbusy = net("ufm_bgpbusy");
    NBL_PORT &end_write = wire("end_write");
    build_protect_wires();
    NBL_PORT &write_prot = net("write_prot");
    NBL_PORT &ufm_busy = net("ufm_busy");
    NBL_DFFE &end_din = reg("");
    NBL_DFFE &start_din = reg("start_din_reg");
    NBL_PORT &end_din_ena = wire("end_din_reg_ena");
    end_din.set_dffe_instance_name("end_din_reg");
    m_regs["end_din_reg"] = &end_din;
    end_din.clk = !scl_wire;
    end_din.clrn = !stop_or_rstart();
    std::vector<NBL_PORT *> writing = {&!rnw};
    std::vector<NBL_PORT *> stage2 = stage(2);
    end_din_ena = all(joined(writing, joined(stage2, {&net("ncount8").operator!()})));
    set_and_hold(end_din, end_din_ena);
    start_din.clk = scl_wire;
    start_din.clrn = !any({&end_din.q, &net("stop_detect"), &net("rstart_detect")});
    std::vector<NBL_PORT *> write_addressed = {&match, &!rnw};
    start_din.d = all(joined(write_addressed, stage(2)));
    NBL_PORT &do_write = wire("do_write");
    do_write = start_din.q;
    NBL_DFFE &din_en = reg("din_en_reg");
    din_en.clk = !scl_wire;
    std::vector<NBL_PORT *> din_addressed = {&match, &!rnw};
    din_en.ena = all(joined(joined(din_addressed, stage(1)), {&net("count9")}));
    din_en.clrn = !any({&end_din.q, &net("stop_detect"), &net("rstart_detect")});
    din_en.d = 1;
    NBL_PORT &drdin_en = wire("drdin_en");
    drdin_en = din_en.q;
    NBL_PORT &ack_pulse_data = wire("ack_pulse_data");
    NBL_DFFE &ack_data = reg("ack_data_reg");
    ack_data.clk = !scl_wire;
    ack_data.clrn = !stop_or_rstart();
    std::vector<NBL_PORT *> stage2_ack = stage(2);
    std::vector<NBL_PORT *> acking = joined(stage2_ack, {&!bgpbusy});
    ack_data.d = all(joined(acking, count(8)));
    ack_pulse_data = ack_data.q;
    NBL_PORT &write_prot_true = wire("write_prot_true");
    bool full = same_mrvufm_i2c_write(MEM_PROTECT.get_value(true), "FULL");
    if (full) {
        write_prot_true = write_prot;
        ack_data.ena = all({&!write_prot, &match, &!rnw});
    } else {
        write_prot_true = write_prot & protected_address_bit();
        ack_data.ena = all({&!write_prot_true, &match, &!rnw});
    }
    NBL_DFFE &data_suc_reg = reg("data_suc_reg");
    data_suc_reg.clk = scl_wire;
    data_suc_reg.clrn = !end_write;
    data_suc_reg.d = 1;
    NBL_PORT &data_suc = wire("data_suc");
    data_suc = data_suc_reg.q;
    NBL_PORT &stop_det_rst = net("stop_det_rst");
    NBL_DFFE &ena_write = reg("ena_write_reg");
    ena_write.clk = !ufm_osc;
    ena_write.clrn = !end_write;
    {
        NBL_PORT &succeeded = stop_det_rst & data_suc;
        NBL_PORT &held = succeeded | (!stop_det_rst & ena_write.q);
        std::vector<NBL_PORT *> terms = {&held, &!write_prot_true, &!bgpbusy, &!ufm_busy};
        if (reset_rule())
            terms.push_back(&!global_reset);
        ena_write.d = all(terms);
    }
    NBL_PORT &start_write = net("start_write");
    start_write = ena_write.q;
    NBL_PORT &pad_complete = wire("data_pad_complete");
    TZL_MRV_GRAYCOUNTER &pad_cntr = gray("data_pad_cntr", 4);
    pad_cntr.clock = ufm_osc;
    pad_cntr.cnt_en = start_write & !pad_complete;
    pad_cntr.aclr = end_write;
    pad_complete = all(count_terms(pad_cntr, 4, 8));
    NBL_DFFE &start_datpd = reg("start_datpd_reg");
    start_datpd.clk = ufm_osc;
    start_datpd.clrn = !end_write;
    start_datpd.d = start_write;
    NBL_DFFE &end_datpd = reg("end_datpd_reg");
    end_datpd.clk = !ufm_osc;
    end_datpd.clrn = !end_write;
    end_datpd.d = pad_complete;
    NBL_PORT &start_data_pad = wire("start_data_pad");
    start_data_pad = start_datpd.q & !end_datpd.q;
    NBL_PORT &prog = net("ufm_program");
    NBL_PORT &erase = net("ufm_erase");
    NBL_DFFE &busy_det1 = reg("busy_det_reg");
    busy_det1.clk = ufm_osc;
    busy_det1.clrn = !end_write;
    NBL_PORT &busy_seen1 = (prog | erase) & ufm_busy;
    NBL_PORT &idle1 = prog | erase;
    busy_det1.d = busy_seen1 | (!idle1 & busy_det1.q);
    NBL_DFFE &busy_det2 = reg("busy_det_reg2");
    busy_det2.clk = ufm_osc;
    busy_det2.clrn = !end_write;
    NBL_PORT &busy_seen2 = (prog | erase) & busy_det1.q;
    NBL_PORT &idle2 = prog | erase;
    busy_det2.d = busy_seen2 | (!idle2 & busy_det2.q);
    NBL_PORT &busy_det = wire("busy_det");
    busy_det = busy_det2.q;
    build_program_end(busy_det, start_write, write_prot_true, end_write, [&]() -> NBL_PORT & {
        if (m_size == K8) {
            NBL_PORT &padded = pad_complete & net("a0_wire");
            return padded | (start_write & !net("a0_wire"));
        }
        return pad_complete;
    });

    NBL_PORT &do_read = net("do_read");
    if (m_size != K8) {
        NBL_PORT &data_in = drdin_en & sda_in;
        net("ufm_drdin") = data_in | (start_write & !end_datpd.q);
        net("ufm_drclk") = any({&all({&rnw, &scl_wire, &do_read}), &all({&!rnw, &scl_wire, &do_write}),
                                &(ufm_osc & start_data_pad)});
        return;
    }
    // 5. The lower byte of an 8K word is padded with ones from SCL.
    NBL_DFFE &ena_pad = reg("ena_pad_reg");
    ena_pad.clk = !scl_wire;
    std::vector<NBL_PORT *> pad_addressed = {&match, &!rnw};
    std::vector<NBL_PORT *> pad_stage1 = joined(pad_addressed, stage(1));
    ena_pad.d = all(joined(pad_stage1, count(1)));
    NBL_DFFE &stlwr = reg("stlwrbyte_pad_reg");
    stlwr.clk = scl_wire;
    stlwr.clrn = !all(stage(2));
    set_and_hold(stlwr, ena_pad.q);
    NBL_PORT &lwrbyte_pad = wire("lwrbyte_pad");
    lwrbyte_pad = stlwr.q;
    NBL_PORT &lwr_ena = wire("lwrbyte_data_reg_ena");
    std::vector<NBL_PORT *> lwr_addressed = {&match, &!rnw};
    std::vector<NBL_PORT *> lwr_stage1 = joined(lwr_addressed, stage(1));
    lwr_ena = all(joined(lwr_stage1, count(1)));
    NBL_DFFE &lwr_data = reg("lwrbyte_data_reg");
    lwr_data.clk = !scl_wire;
    lwr_data.clrn = !all(stage(2));
    set_and_hold(lwr_data, lwr_ena);
    NBL_PORT &lwrbyte_data = wire("lwrbyte_data");
    lwrbyte_data = lwr_data.q;
    NBL_PORT &a0_wire = net("a0_wire");
    net("ufm_drdin") =
        any({&(drdin_en & sda_in), &all({&a0_wire, &start_write, &!end_datpd.q}), &lwrbyte_data});
    net("ufm_drclk") = any({&all({&rnw, &scl_wire, &do_read}), &all({&rnw, &ufm_osc, &net("shift_upprbyte")}),
                            &all({&!rnw, &scl_wire, &do_write}), &all({&!rnw, &scl_wire, &lwrbyte_pad}),
                            &all({&ufm_osc, &start_data_pad, &a0_wire})});
}
