// The erase path of the I2C circuit by ERASE_METHOD (A2 pin, device address
// 111, two memory addresses, none), the final connections of the
// read/write circuit that depend on it, and the ties of the read-only
// circuit.
#include <strings.h>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_post_error.h"
#include "nbl_range.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_counter.h"
#include "tzl_mrv_graycounter.h"
#include "tzl_mrvufm_i2c.h"

namespace {

// Connects what the earlier sections leave open: when a start may be detected, what ends a
// program, who drives SDA and how a flash erase begins. The chosen method's builder runs first,
// and the SDA logic common to the methods follows. An erase request is accepted on SCL, held in
// registers and carried out on the oscillator, with end_write marking the end of a flash
// operation. Two of the methods need two operations in a row and count end_write to tell them
// apart. Registers of the earlier sections are looked up by name and must already exist; the last
// method makes the matching connections for a circuit without writes.
std::vector<NBL_PORT *> joined_mrvufm_i2c_erase(std::vector<NBL_PORT *> a, const std::vector<NBL_PORT *> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// The builders for the three erase methods connect the start, data and program registers
// themselves; for NO_ERASE that is done here.
void TZL_MRVUFM_I2C::build_erase_path()
{
    switch (m_erase) {
    case A2_ERASE:
        build_erase_a2();
        break;
    case DEV_ADD_111:
        build_erase_dev_add_111();
        break;
    case MEM_ADD:
        // Not a page-write method (rtl_body has said so): nothing is built
        // or connected.
        if (m_page)
            return;
        build_erase_mem_add();
        break;
    case NO_ERASE:
        break;
    }
    NBL_PORT &scl_wire = net("scl_wire");
    NBL_PORT &bgpbusy = net("ufm_bgpbusy");
    NBL_PORT &start_write = net("start_write");
    NBL_PORT &ack_pulse_data = net("ack_pulse_data");
    NBL_PORT &S1 = m_stage->q[1];
    NBL_PORT &S0 = m_stage->q[0];
    NBL_PORT &rnw = net("rnw");
    // Operands that both make gates or ranges are made one a statement, left
    // first: a compiler evaluates a gate's operands in an order of its own,
    // and every new element takes the next wire number.
    NBL_PORT &not_busy = !net("bgpbusy_detect");
    NBL_PORT &not_nack = !net("read_nack");
    NBL_PORT &not_s1 = !S1;
    NBL_PORT &stage0 = not_s1 & !S0;
    // Read data is driven after the device-address byte, and not once the master has sent a
    // not-acknowledge, so that SDA is free for its stop.
    NBL_PORT &read_term = all({&rnw, &not_busy, &net("read_oe"), &not_nack, &!stage0});
    NBL_PORT &not_s1_again = !S1;
    // Built again instead of reusing stage0: sharing the gate would renumber the elements made
    // after it.
    NBL_PORT &stage0_again = not_s1_again & !S0;
    NBL_PORT &read_data = all({&r("drdout_reg").q, &rnw, &!stage0_again});
    if (m_erase == NO_ERASE) {
        // Starts are not taken while a write runs or the flash reports busy, so a master that
        // polls gets its acknowledge when the write is over.
        r("start_detect_reg").ena = all({&scl_wire, &!start_write, &!bgpbusy});
        r("data_suc_reg").ena = all({&S1, &S0, &ack_pulse_data});
        r("start_prog_reg").clrn = !net("busy_deassert");
        net("ufm_program") = r("start_prog_reg").q;
        net("ufm_erase") = 0;
    }
    if (m_erase == DEV_ADD_111) {
        // The erase address can match without a slave address match, so either one has to pull the
        // output low for the acknowledge.
        net("sda_out_wire") = !(net("slave_add_match") | net("erase_add_match")) | read_data;
        net("sda_oe") = any({&net("ack_pulse_sa"), &net("ack_pulse_ea"), &net("ack_pulse_ma"), &ack_pulse_data,
                             &read_term});
        return;
    }
    // An acknowledge is a 0: with the address matched and no read data this output is 0, and the
    // pulses in sda_oe decide when it reaches the bus.
    net("sda_out_wire") = !net("slave_add_match") | read_data;
    if (m_erase == A2_ERASE) {
        NBL_PORT &a2_wire = net("a2_wire");
        // With a2 high the transfer is an erase command. Its address byte is acknowledged by
        // ack_pulse_erma alone, and its data bytes are not acknowledged.
        net("sda_oe") = any({&net("ack_pulse_sa"), &(net("ack_pulse_ma") & !a2_wire), &net("ack_pulse_erma"),
                             &(ack_pulse_data & !a2_wire), &read_term});
    } else {
        net("sda_oe") = any({&net("ack_pulse_sa"), &net("ack_pulse_ma"), &ack_pulse_data, &read_term});
    }
}

// Treats a write transfer with a2 high as an erase command: device address, memory address byte,
// stop. The address byte is acknowledged, the acknowledge sets the request, and the stop turns the
// request into ufm_erase.
void TZL_MRVUFM_I2C::build_erase_a2()
{
    NBL_PORT &scl_wire = net("scl_wire");
    NBL_PORT &bgpbusy = net("ufm_bgpbusy");
    NBL_PORT &S1 = m_stage->q[1];
    NBL_PORT &S0 = m_stage->q[0];
    NBL_PORT &a2_wire = wire("a2_wire");
    a2_wire = r("dev_add_reg").q[2];
    r("start_detect_reg").ena = all({&scl_wire, &!net("start_write"), &!net("ufm_erase"), &!bgpbusy});
    // Bytes sent after an erase command's address do not count as received data.
    r("data_suc_reg").ena = all({&S1, &S0, &net("ack_pulse_data"), &!a2_wire});
    r("start_prog_reg").clrn = !net("busy_deassert");
    net("ufm_program") = r("start_prog_reg").q;
    NBL_DFFE &ack_erma = reg("ack_erma_reg");
    ack_erma.clk = !scl_wire;
    // Under write protection the acknowledge stays away, and since start_erase_reg needs it, no
    // erase is requested either.
    ack_erma.ena = all({&!net("write_prot_true"), &net("slave_add_match"), &!net("rnw"), &a2_wire});
    ack_erma.clrn = !stop_or_rstart();
    ack_erma.d = all(joined_mrvufm_i2c_erase({&!S1, &S0}, count(8)));
    NBL_PORT &ack_pulse_erma = wire("ack_pulse_erma");
    ack_pulse_erma = ack_erma.q;
    // Set during the acknowledge if the flash is idle. Its data is a constant 1, so the request
    // waits for the stop and is taken back by end_write.
    NBL_DFFE &start_erase = reg("start_erase_reg");
    start_erase.clk = scl_wire;
    start_erase.ena = all({&ack_pulse_erma, &a2_wire, &!bgpbusy, &!net("ufm_busy")});
    start_erase.clrn = !net("end_write");
    start_erase.d = 1;
    NBL_DFFE &erase_reg = reg("erase_reg");
    // The erase begins when stop_det_rst passes the request to the oscillator side, not at the
    // acknowledge; end_write then ends it.
    erase_reg.clk = !net("ufm_osc");
    if (reset_rule())
        erase_reg.ena = net("stop_det_rst") & !global_reset;
    else
        erase_reg.ena = net("stop_det_rst");
    erase_reg.clrn = !net("end_write");
    erase_reg.d = start_erase.q;
    net("ufm_erase") = erase_reg.q;
}

// Erases in two passes without a memory address or data byte. Each pass shifts nine equal bits
// into the flash address register, raises ufm_erase and waits for end_write: first 000000000, then
// 111111111, which reaches both ends of the flash.
void TZL_MRVUFM_I2C::build_erase_dev_add_111()
{
    NBL_PORT &scl_wire = net("scl_wire");
    NBL_PORT &ufm_osc = net("ufm_osc");
    NBL_PORT &bgpbusy = net("ufm_bgpbusy");
    NBL_PORT &ufm_busy = net("ufm_busy");
    NBL_PORT &write_prot = net("write_prot");
    NBL_PORT &end_write = net("end_write");
    NBL_PORT &end_full_erase = wire("end_full_erase");
    NBL_PORT &er_stg_complete = wire("er_stg_complete");
    NBL_PORT &er_add_complete = wire("er_add_complete");
    NBL_PORT &erase_add_match = wire("erase_add_match");
    NBL_PORT &start_erase = wire("start_erase");
    r("start_detect_reg").ena = all({&scl_wire, &!net("start_write"), &!start_erase, &!bgpbusy});
    r("data_suc_reg").ena =
        all({&m_stage->q[1], &m_stage->q[0], &net("ack_pulse_data"), &!erase_add_match});
    r("start_prog_reg").clrn = !net("busy_deassert");
    net("ufm_program") = r("start_prog_reg").q;

    TZL_LPM_COMPARE *compare = new TZL_LPM_COMPARE(this, nullptr, 0);
    check(compare, __LINE__);
    compare->LPM_WIDTH = 7;
    bool ok = true;
    // With the prefix 1010 the constant is 1010111, or 0x57. Digit 0 is the most significant,
    // hence the index 6 - k.
    std::vector<int> digits = tzl_mrvufm_i2c_digits(m_prefix, 4, ok);
    for (int k = 0; k < 4; ++k)
        compare->dataa[6 - k] = digits[static_cast<size_t>(k)];
    for (int bit = 2; bit >= 0; --bit)
        compare->dataa[bit] = 1;
    NBL_DFFE &dev = r("dev_add_reg");
    for (int j = 0; j < 7; ++j)
        compare->datab[j] = dev.q[j];
    erase_add_match = compare->aeb;

    NBL_DFFE &ack_ea = reg("ack_ea_reg");
    ack_ea.clk = !scl_wire;
    // Count 8 of stage 0 is the acknowledge of the device address itself, so this one byte is the
    // whole command. Write protection withholds the acknowledge.
    ack_ea.d = all(joined_mrvufm_i2c_erase(joined_mrvufm_i2c_erase({&erase_add_match, &!write_prot}, stage(0)), count(8)));
    ack_ea.clrn = !stop_or_rstart();
    NBL_PORT &ack_pulse_ea = wire("ack_pulse_ea");
    ack_pulse_ea = ack_ea.q;
    NBL_PORT *start_ena = &all({&ack_pulse_ea, &!write_prot, &!bgpbusy, &!ufm_busy});
    // The single-byte form passes the enable through a wire of its own, which takes a number that
    // the page form does not use.
    if (!m_page) {
        NBL_PORT &held = wire("start_erase_reg_ena");
        held = *start_ena;
        start_ena = &held;
    }
    NBL_DFFE &start_erase_reg = reg("start_erase_reg");
    start_erase_reg.clk = scl_wire;
    set_and_hold(start_erase_reg, *start_ena);
    start_erase_reg.clrn = !end_full_erase;
    // start_erase is the output of this register, not of start_erase_reg, which holds the
    // acknowledged request until the stop. Further stops during the erase load the same 1 again,
    // so they do not break it off.
    NBL_DFFE &erase_reg = reg("erase_reg");
    erase_reg.clk = !ufm_osc;
    load_and_hold(erase_reg, net("stop_det_rst"), start_erase_reg.q);
    erase_reg.clrn = !end_full_erase;
    start_erase = erase_reg.q;
    // end_write is the clock, so this counts finished passes: Gray 00 before the first, 01 after
    // it and 11 after the second.
    TZL_MRV_GRAYCOUNTER &stg = gray("er_stg_cntr", 2);
    stg.clock = end_write;
    stg.cnt_en = start_erase & !er_stg_complete;
    stg.aclr = end_full_erase;
    NBL_PORT &stage1 = stg.q[1];
    er_stg_complete = stage1 & stg.q[0];
    NBL_DFFE &end_fuller = reg("end_fuller_reg");
    end_fuller.clk = ufm_osc;
    // end_write must still be high at a rising oscillator edge for this to be seen. The resulting
    // pulse clears the request and the pass count, and the cleared count ends the pulse at the
    // next edge.
    end_fuller.d = er_stg_complete & end_write;
    if (reset_rule())
        end_full_erase = end_fuller.q | global_reset;
    else
        end_full_erase = end_fuller.q;
    // Resets the address logic between the passes, so that the second pass shifts its nine bits
    // from the beginning.
    NBL_DFFE &end_wrdly = reg("end_wrdly_reg");
    end_wrdly.clk = !ufm_osc;
    end_wrdly.d = end_write;
    NBL_PORT &end_write_dly = wire("end_write_dly");
    end_write_dly = end_wrdly.q;
    TZL_MRV_GRAYCOUNTER &add = gray("er_add_cntr", 4);
    add.clock = ufm_osc;
    // er_stg_complete keeps a third address from being shifted in between the second end_write and
    // the clearing of the request.
    add.cnt_en = all({&start_erase, &!er_add_complete, &!er_stg_complete, &!bgpbusy});
    add.aclr = end_write_dly;
    // 1101 is Gray count 9, one count for each flash address bit.
    er_add_complete = all({&add.q[3], &add.q[2], &!add.q[1], &add.q[0]});
    NBL_DFFE &start_er_add = reg("start_er_add_reg");
    start_er_add.clk = ufm_osc;
    start_er_add.d = start_erase & !bgpbusy;
    start_er_add.clrn = !end_write_dly;
    // Takes the end over on the falling edge, so do_eradd covers nine full oscillator high phases
    // and the ninth clock is not cut short.
    NBL_DFFE &end_er_add = reg("end_er_add_reg");
    end_er_add.clk = !ufm_osc;
    end_er_add.d = er_add_complete;
    end_er_add.clrn = !end_write_dly;
    NBL_PORT &do_eradd = wire("do_eradd");
    do_eradd = start_er_add.q & !end_er_add.q;
    NBL_DFFE &mtch = reg("eradd_mtch_reg");
    mtch.clk = !scl_wire;
    mtch.d = erase_add_match;
    NBL_PORT &eradd_mtch_dly = wire("eradd_mtch_dly");
    eradd_mtch_dly = mtch.q;
    // Holds 0 in the first pass and 1 in the second. It changes on the falling edge, away from the
    // rising edge that clocks the address.
    NBL_DFFE &stgctr0 = reg("er_stgctr0_reg");
    stgctr0.clk = !ufm_osc;
    stgctr0.d = stg.q[0];
    NBL_PORT &er_stgctr_out0 = wire("er_stgctr_out0");
    er_stgctr_out0 = stgctr0.q;
    build_dev_add_111_address_drivers();
    NBL_DFFE &do_erase = reg("do_erase_reg");
    do_erase.clk = !ufm_osc;
    do_erase.clrn = !end_write;
    // The forms differ while the flash is busy: the page form holds the erase signal as it is and
    // the single-byte form drops it. In both, the erase waits for the complete address.
    if (m_page) {
        do_erase.d = er_add_complete;
        do_erase.ena = !bgpbusy;
    } else {
        do_erase.d = !bgpbusy & er_add_complete;
    }
    net("ufm_erase") = do_erase.q;
}

// Takes the place of build_address_drivers() in read/write circuits with this erase method, adding
// the erase address as a further source of data and clocks.
void TZL_MRVUFM_I2C::build_dev_add_111_address_drivers()
{
    NBL_PORT &scl_wire = net("scl_wire");
    NBL_PORT &ufm_osc = net("ufm_osc");
    NBL_PORT &rnw = net("rnw");
    NBL_PORT &S1 = m_stage->q[1];
    NBL_PORT &S0 = m_stage->q[0];
    NBL_PORT &eam = net("erase_add_match");
    NBL_PORT &eradd_mtch_dly = net("eradd_mtch_dly");
    // The erase address needs no shift register: its nine bits are equal, so one level held over
    // nine clocks is enough.
    NBL_PORT &E = all({&eradd_mtch_dly, &!net("ufm_bgpbusy"), &net("er_stgctr_out0")});
    NBL_PORT &X = all({&net("do_eradd"), &eam, &ufm_osc});
    // SDA is masked while the erase address matches; otherwise its bits would be ORed into the
    // erase address.
    NBL_PORT &ardin_term = all({&net("ardin_en"), &net("sda_in_wire"), &!eradd_mtch_dly});
    if (m_size == K4 && !m_protected4k) {
        NBL_PORT &do_add_shft = wire("do_add_shft");
        do_add_shft = r("memadd_shft_reg").q & !r("end_memadd_reg").q;
        // This form keeps the shift input low outside an address phase, so it has to be raised for
        // the erase address as well.
        NBL_PORT &do_eradd_shft = wire("do_eradd_shft");
        do_eradd_shft = all({&eradd_mtch_dly, &!r("end_er_add_reg").q, &net("start_erase")});
        NBL_DFFE &a0_dly = reg("a0_dly_reg");
        a0_dly.clk = !scl_wire;
        a0_dly.d = net("a0_wire");
        net("ufm_ardin") = any({&(net("ack_pulse_sa") & a0_dly.q), &ardin_term, &E});
        NBL_PORT &not_s1 = !S1;
        NBL_PORT &stage0 = not_s1 & !S0;
        std::vector<NBL_PORT *> clocks = {&all({&net("gen_cntr2"), &rnw, &!stage0}),
                                          &all({&net("do_mem_add"), &!rnw, &scl_wire, &!eam}), &X};
        if (m_page)
            clocks.push_back(&(net("start_write") & net("start_wrclk")));
        net("ufm_arclk") = any(clocks);
        net("ufm_arshft") = do_add_shft | do_eradd_shft;
        return;
    }
    NBL_PORT &R = all({&net("do_rdmem_add"), &rnw, &ufm_osc, &!eam});
    std::vector<NBL_PORT *> clocks = {&R};
    // With 8K and protected 4K a bit of the device address goes in ahead of the address byte. 1K
    // and 2K have no such bit and use the fill clocks instead.
    if (m_size == K8 || m_protected4k) {
        NBL_DFFE &dly = reg(m_size == K8 ? "a1_dly_reg" : "a0_dly_reg");
        dly.clk = !scl_wire;
        dly.d = net(m_size == K8 ? "add8k_10wire" : "add4k_9wire");
        net("ufm_ardin") = any({&(net("ack_pulse_sa") & dly.q), &ardin_term, &net("rdadd_reg_msb"), &E});
        clocks.push_back(&all({&net("do_mem_add"), &!rnw, &scl_wire, &!eam}));
    } else {
        NBL_PORT &pulse = net(m_size == K2 ? "add8_clk_pulse" : "add7_clk_pulse");
        net("ufm_ardin") = any({&ardin_term, &net("rdadd_reg_msb"), &E});
        clocks.push_back(&all({&pulse, &ufm_osc, &!eam}));
        clocks.push_back(&all({&net("do_mem_add"), &!rnw, &scl_wire}));
    }
    clocks.push_back(&X);
    if (m_page)
        clocks.push_back(&all({&net("do_wrmem_add"), &net("start_write"), &ufm_osc}));
    net("ufm_arclk") = any(clocks);
    net("ufm_arshft") = 1;
}

// Turns a write to one of two addresses into an erase followed by the program of that same write;
// a write elsewhere just programs. start_prog stays high across both operations while er_wr_cntr
// steps through them: 00 erases, 01 programs and 11 ends the sequence.
void TZL_MRVUFM_I2C::build_erase_mem_add()
{
    // The two erase addresses: "UNUSED" takes the first address of the
    // lower or the upper sector.
    int digits_count = m_size == K1 ? 7 : m_size == K2 ? 8 : m_size == K8 ? 10 : 9;
    struct PATTERN {
        NBL_PARAMETER_STRING *parameter;
        const char *name;
        char first;
        std::vector<int> digits;
    } patterns[] = {{&MEM_ADD_ERASE0, "MEM_ADD_ERASE0", '0', {}}, {&MEM_ADD_ERASE1, "MEM_ADD_ERASE1", '1', {}}};
    for (PATTERN &p : patterns) {
        std::string value = p.parameter->get_value(true);
        // With 2K, for example, UNUSED gives 00000000 and 10000000.
        if (strcasecmp(value.c_str(), "UNUSED") == 0)
            value = std::string(1, p.first) + std::string(static_cast<size_t>(digits_count - 1), '0');
        bool ok = true;
        // A bad digit posts an error but reads as 0, so the comparators below still get a full set
        // of digits.
        p.digits = tzl_mrvufm_i2c_digits(value, digits_count, ok);
        if (!ok)
            nbl_post_error(*this, "Illegal value (%1!s!) for %2!s!/ETZL_MRVUFM_ILLEGAL_MEM_ADD_ERASE", value.c_str(),
                           p.name);
    }

    NBL_PORT &scl_wire = net("scl_wire");
    NBL_PORT &ufm_osc = net("ufm_osc");
    NBL_PORT &bgpbusy = net("ufm_bgpbusy");
    NBL_PORT &rnw = net("rnw");
    NBL_PORT &S1 = m_stage->q[1];
    NBL_PORT &S0 = m_stage->q[0];
    NBL_PORT &end_write = net("end_write");
    NBL_PORT &eam = wire("erase_add_match");
    NBL_PORT &end_er_write = wire("end_er_write");
    NBL_PORT &start_prog = wire("start_prog");
    NBL_PORT &start_write = net("start_write");
    // With a matched address start_prog takes the part of start_write, because it spans the erase
    // as well as the program.
    r("start_detect_reg").ena =
        all({&scl_wire, &!(start_write & !eam), &!(start_prog & eam), &!bgpbusy});
    r("data_suc_reg").ena = all({&S1, &S0, &net("ack_pulse_data")});
    NBL_PORT &busy_deassert = net("busy_deassert");
    // A plain write ends at busy_deassert. A matched write has to outlast the end of its erase, so
    // it waits for the second end_write, or ends at an end_write that comes while the flash
    // reports bgpbusy.
    r("start_prog_reg").clrn = !any({&(!eam & busy_deassert), &(eam & end_er_write), &all({&eam, &bgpbusy, &end_write})});

    NBL_DFFE *rd_addr = nullptr;
    // Direct 4K has no address counter and so has not captured the address byte; it is captured
    // here as the counted sizes do it.
    if (m_size == K4) {
        rd_addr = &reg("rd_addr_reg", 8);
        rd_addr->clk = scl_wire;
        rd_addr->d[0] = net("sda_in_wire");
        rd_addr->ena = all({&!rnw, &!S1, &S0, &!all(count(8))});
        for (int j = 1; j < 8; ++j)
            rd_addr->d[j] = rd_addr->q[j - 1];
    } else {
        rd_addr = &r("rd_addr_reg");
    }
    // The compared address bits, most significant first.
    std::vector<NBL_PORT *> bits;
    if (m_size == K8)
        bits.push_back(&net("a1_wire"));
    if (m_size == K8 || m_size == K4)
        bits.push_back(&net("a0_wire"));
    // The order must follow the digits, with a1 and a0 on top. 1K leaves out q[7], which is not
    // part of its address, so seven bits meet seven digits.
    for (int j = (m_size == K1 ? 6 : 7); j >= 0; --j)
        bits.push_back(&rd_addr->q[j]);
    NBL_PORT *match = nullptr;
    for (PATTERN &p : patterns) {
        TZL_LPM_COMPARE *compare = new TZL_LPM_COMPARE(this, nullptr, 0);
        check(compare, __LINE__);
        compare->LPM_WIDTH = digits_count;
        compare->ONE_INPUT_IS_CONSTANT = "YES";
        for (int k = 0; k < digits_count; ++k) {
            compare->dataa[digits_count - 1 - k] = p.digits[static_cast<size_t>(k)];
            compare->datab[digits_count - 1 - k] = *bits[static_cast<size_t>(k)];
        }
        match = match ? &(*match | compare->aeb) : &static_cast<NBL_PORT &>(compare->aeb);
    }
    // The match follows the shift register directly and can rise while an address is still coming
    // in; start_prog keeps that from starting an erase.
    eam = *match;
    start_prog = r("start_prog_reg").q;
    TZL_MRV_GRAYCOUNTER &er_wr = gray("er_wr_cntr", 2);
    er_wr.clock = end_write;
    er_wr.cnt_en = start_prog & !bgpbusy;
    // A stop while the erase and the program of one write run (a master's
    // acknowledge polling ends each probe with one) leaves the pass count
    // alone: cleared, it would start the erase again over the program.
    er_wr.aclr = net("stop_detect") & !start_prog;
    NBL_PORT &written1 = er_wr.q[1];
    // Gray 11 is count 2: the erase and the program have both ended.
    end_er_write = written1 & er_wr.q[0];
    // Two registers bring the match from the SCL side over to the oscillator before it can start
    // an erase.
    NBL_DFFE &m1 = reg("eradd_match_reg");
    m1.clk = !ufm_osc;
    m1.d = eam;
    NBL_DFFE &m2 = reg("eradd_match_reg2");
    m2.clk = !ufm_osc;
    m2.d = m1.q;
    NBL_DFFE &start_er = reg("start_er_reg");
    start_er.clk = !ufm_osc;
    {
        // The first end_write both clears this register and sets q[0], so the erase does not start
        // again while start_prog is still high.
        std::vector<NBL_PORT *> terms = {&start_prog, &m2.q, &!er_wr.q[0], &!bgpbusy};
        if (reset_rule())
            terms.push_back(&!global_reset);
        start_er.d = all(terms);
    }
    start_er.clrn = !end_write;
    net("ufm_erase") = start_er.q;
    NBL_DFFE &start_wr = reg("start_wr_reg");
    start_wr.clk = !ufm_osc;
    start_wr.d = er_wr.q[0];
    // Opens at count 01, after the erase has ended and the flash is no longer busy. The second
    // end_write clears the register and sets q[1], which closes the enable.
    start_wr.ena = all({&eam, &!er_wr.q[1], &er_wr.q[0], &!bgpbusy});
    start_wr.clrn = !end_write;
    // An unmatched write programs straight from start_prog; a matched one has to wait for
    // start_wr_reg, behind the erase.
    NBL_PORT &program_now = start_prog & !eam;
    net("ufm_program") = program_now | (start_wr.q & eam);
}

// Gives constants to the nets that a write path would drive, since the shared sections read them,
// and makes the remaining connections in their read forms.
void TZL_MRVUFM_I2C::build_read_only_ties()
{
    NBL_PORT &rnw = net("rnw");
    NBL_PORT &scl_wire = net("scl_wire");
    NBL_PORT &S1 = m_stage->q[1];
    NBL_PORT &S0 = m_stage->q[0];
    net("ufm_erase") = 0;
    net("ufm_program") = 0;
    net("ufm_drdin") = 0;
    // Operands that both make gates or ranges are made one a statement, left
    // first: a compiler evaluates a gate's operands in an order of its own,
    // and every new element takes the next wire number.
    if (m_size == K8) {
        NBL_PORT &read_clock = all({&rnw, &scl_wire, &net("do_read")});
        // 8K needs extra oscillator clocks to move past the first byte of the word when a0 is 0.
        net("ufm_drclk") = read_clock | all({&rnw, &net("ufm_osc"), &net("shift_upprbyte")});
    } else {
        net("ufm_drclk") = all({&rnw, &scl_wire, &net("do_read")});
    }
    // No write can be running here, so the flash's busy signal is the one thing that holds back a
    // start.
    r("start_detect_reg").ena = scl_wire & !net("ufm_bgpbusy");
    if (m_page) {
        net("start_wrclk") = 0;
        net("start_write") = 0;
        net("end_write") = 0;
        if (m_size == K8)
            net("inc_2msb") = 0;
        // The write reload of the counted scheme is unused here; left
        // undriven it would spoil the read reload it shares a register with.
        if (m_nets.count("sload_add_wr")) {
            // These two nets are made along with the address counter, which direct 4K does not
            // have, hence the lookup before the tie.
            net("sload_add_wr") = 0;
            net("do_wrmem_add") = 0;
        }
    } else {
        net("start_write") = 0;
    }
    NBL_PORT &no_match = !net("slave_add_match");
    NBL_PORT &not_s1 = !S1;
    NBL_PORT &stage0 = not_s1 & !S0;
    net("sda_out_wire") = no_match | all({&r("drdout_reg").q, &rnw, &!stage0});
    NBL_PORT &not_busy = !net("bgpbusy_detect");
    NBL_PORT &not_nack = !net("read_nack");
    NBL_PORT &not_s1_again = !S1;
    NBL_PORT &stage0_again = not_s1_again & !S0;
    // The memory address is still acknowledged, as a random read sets its address with a
    // write-type transfer. ack_pulse_data is left out, so data bytes sent by the master get no
    // acknowledge.
    net("sda_oe") = any({&net("ack_pulse_sa"), &net("ack_pulse_ma"),
                         &all({&rnw, &not_busy, &net("read_oe"), &not_nack, &!stage0_again})});
}
