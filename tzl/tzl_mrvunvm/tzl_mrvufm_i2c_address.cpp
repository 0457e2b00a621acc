// The memory-address phase of the I2C circuit: the address byte's way into
// the flash block's address register (direct with 4K, counted with the
// other sizes), the address counter that sequential reads advance, the
// reload of the flash address before every read byte, the 8K byte select,
// the fill pulses of 1K and 2K, and the drivers of the three address wires.
#include <algorithm>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_counter.h"
#include "tzl_mrv_graycounter.h"
#include "tzl_mrvufm_i2c.h"

// Generates the address side of the netlist: it decides which clocks carry the address byte into
// the flash block and what supplies the address for the bytes that follow. The entry point chooses
// by memory size between the plain form and the counter with its reload and fill logic, then has
// the address inputs driven. The pieces meet through wires and registers looked up by name, so a
// wire must be made before another section drives or reads it. Requests arise on SCL and cross to
// the oscillator through register chains. Creation order is part of the result, since a new
// element takes the next wire number.
void TZL_MRVUFM_I2C::build_memory_address()
{
    NBL_PORT &rnw = net("rnw");
    NBL_PORT &S1 = m_stage->q[1];
    NBL_PORT &S0 = m_stage->q[0];
    NBL_PORT &scl_wire = net("scl_wire");
    NBL_DFFE &start_memadd = r("start_memadd_reg");
    if (m_size == K4 || m_size == K8) {
        start_memadd.ena = !rnw & net("ack_pulse_sa");
    } else {
        // With 1K and 2K the fill pulses clock in the leading bit first, so shifting on SCL starts
        // later: at count 1 with 2K, leaving seven bits (2 + 7 = 9), and at count 2 with 1K,
        // leaving six (3 + 6 = 9).
        std::vector<NBL_PORT *> terms = {&!rnw, &!S1, &S0}, c = count(m_size == K2 ? 1 : 2);
        terms.insert(terms.end(), c.begin(), c.end());
        start_memadd.ena = all(terms);
    }

    // The direct form builds no counter and relies on the flash block's own address register;
    // otherwise the counter holds the address and the flash is reloaded from it.
    bool direct = m_size == K4 && !m_protected4k;
    if (direct) {
        wire("a0_wire") = r("dev_add_reg").q[0];
    } else {
        build_address_counter();
        build_fill_pulses();
    }

    NBL_DFFE &add_en = r("add_en_reg");
    NBL_PORT &match_write = net("slave_add_match") & !rnw;
    // 1K holds the enable back by one more falling SCL edge, because the first bit of its address
    // byte is not part of the address.
    if (m_size == K1) {
        NBL_DFFE &add_en2 = reg("add_en_reg2");
        add_en2.clk = !scl_wire;
        add_en2.clrn = !stop_or_rstart();
        add_en2.d = match_write & r("memadd_shft_reg").q;
        add_en.clk = !scl_wire;
        add_en.clrn = !stop_or_rstart();
        add_en.d = (net("slave_add_match") & !rnw) & add_en2.q;
    } else {
        add_en.clk = !scl_wire;
        add_en.clrn = !stop_or_rstart();
        add_en.d = match_write & r("memadd_shft_reg").q;
    }

    // With erase by device address 111 the erase path drives the address
    // wires and makes these delay registers itself.
    if (m_erase == DEV_ADD_111 && m_read_write)
        return;
    if (direct) {
        // The single-byte form makes this wire before the delay register and the page form after
        // it. Swapping them would change the wire numbers, not the logic.
        if (!m_page)
            wire("do_add_shft") = r("memadd_shft_reg").q & !r("end_memadd_reg").q;
        // Keeps the ninth address bit steady from one falling SCL edge to the next, so that it can
        // go in during the device-address acknowledge, ahead of the eight bits from SDA.
        NBL_DFFE &a0_dly = reg("a0_dly_reg");
        a0_dly.clk = !scl_wire;
        a0_dly.d = net("a0_wire");
        if (m_page)
            wire("do_add_shft") = r("memadd_shft_reg").q & !r("end_memadd_reg").q;
    } else if (m_protected4k) {
        NBL_DFFE &a0_dly = reg("a0_dly_reg");
        a0_dly.clk = !scl_wire;
        a0_dly.d = net("add4k_9wire");
    } else if (m_size == K8) {
        NBL_DFFE &a1_dly = reg("a1_dly_reg");
        a1_dly.clk = !scl_wire;
        a1_dly.d = net("add8k_10wire");
    }
    build_address_drivers();
}

// Drives the data, clock and shift inputs of the flash address register from ORs of gated sources.
// The gates must not overlap in time: two open together would merge their data bits or run their
// clocks into one.
void TZL_MRVUFM_I2C::build_address_drivers()
{
    NBL_PORT &rnw = net("rnw");
    NBL_PORT &S1 = m_stage->q[1];
    NBL_PORT &S0 = m_stage->q[0];
    NBL_PORT &ufm_osc = net("ufm_osc");
    NBL_PORT &scl_wire = net("scl_wire");
    NBL_PORT &ardin_term = net("ardin_en") & net("sda_in_wire");
    // The bus-side clock is SCL itself, let through during the address phase of a write-type
    // transfer.
    NBL_PORT &M = all({&net("do_mem_add"), &!rnw, &scl_wire});
    // The page builder's write clocks, in read/write circuits.
    bool writes = m_page && m_read_write;
    if (m_size == K4 && !m_protected4k) {
        net("ufm_ardin") = (net("ack_pulse_sa") & r("a0_dly_reg").q) | ardin_term;
        // Operands that both make gates or ranges are made one a statement, left
        // first: a compiler evaluates a gate's operands in an order of its own,
        // and every new element takes the next wire number.
        NBL_PORT &not_s1 = !S1;
        NBL_PORT &stage0 = not_s1 & !S0;
        std::vector<NBL_PORT *> clocks = {&all({&net("gen_cntr2"), &rnw, &!stage0}), &M};
        if (writes)
            clocks.push_back(&(net("start_write") & net("start_wrclk")));
        net("ufm_arclk") = any(clocks);
        net("ufm_arshft") = net("do_add_shft");
        return;
    }
    // The reload clock is the oscillator gated by do_rdmem_add, which spans nine high phases, one
    // for each flash address bit.
    NBL_PORT &R = all({&net("do_rdmem_add"), &rnw, &ufm_osc});
    std::vector<NBL_PORT *> clocks = {&R};
    if (m_size == K8 || m_protected4k) {
        const char *delay = m_size == K8 ? "a1_dly_reg" : "a0_dly_reg";
        // rdadd_reg_msb can share this OR because the reload register is 0 outside a reload: zeros
        // follow the address through it, and a low read_oe clears it.
        net("ufm_ardin") = any({&(net("ack_pulse_sa") & r(delay).q), &ardin_term, &net("rdadd_reg_msb")});
    } else {
        clocks.push_back(&(net(m_size == K2 ? "add8_clk_pulse" : "add7_clk_pulse") & ufm_osc));
    }
    clocks.push_back(&M);
    if (writes)
        clocks.push_back(&all({&net("do_wrmem_add"), &net("start_write"), &ufm_osc}));
    if (m_size == K1) {
        net("ufm_arclk") = any(clocks);
        net("ufm_ardin") = ardin_term | net("rdadd_reg_msb");
    } else {
        if (m_size == K2)
            net("ufm_ardin") = ardin_term | net("rdadd_reg_msb");
        net("ufm_arclk") = any(clocks);
    }
    // In the counted forms the address gets in by shifting alone; stepping it is the counter's
    // work.
    net("ufm_arshft") = 1;
}

// Builds the address counter and the logic that copies it back into the flash. A written address
// byte is collected on SCL, loaded into the counter after its acknowledge, advanced once per read
// byte and shifted out on the oscillator. A reload must finish while read_oe is high, since a low
// read_oe clears the start chain and the shift register.
void TZL_MRVUFM_I2C::build_address_counter()
{
    NBL_PORT &rnw = net("rnw");
    NBL_PORT &S1 = m_stage->q[1];
    NBL_PORT &S0 = m_stage->q[0];
    NBL_PORT &scl_wire = net("scl_wire");
    NBL_PORT &ufm_osc = net("ufm_osc");
    NBL_PORT &sda_in = net("sda_in_wire");
    NBL_PORT &read_oe = net("read_oe");
    NBL_PORT &stop_detect = net("stop_detect");
    NBL_DFFE &dev = r("dev_add_reg");
    // The width equals the number of address bits, so a sequential read wraps at the end of the
    // memory: from 127 to 0 with 1K, from 1023 to 0 with 8K.
    m_counter_width = m_size == K1 ? 7 : m_size == K2 ? 8 : m_size == K4 ? 9 : 10;
    int W = m_counter_width;

    if (m_size == K8) {
        wire("a1_wire");
        if (m_page)
            wire("inc_2msb");
        wire("add8k_10wire");
        wire("add8k_9wire");
    }
    if (m_protected4k)
        wire("a0_wire");
    // These wires are made ahead of the logic that drives them, as their order fixes their numbers
    // and other sections look them up by name.
    wire("rdadd_reg_msb");
    wire("do_rdmem_add");
    if (m_size == K2)
        wire("add8_clk_pulse");
    if (m_size == K1)
        wire("add7_clk_pulse");
    if (m_protected4k)
        wire("add4k_9wire");
    if (m_page) {
        wire("sload_add_wr");
        wire("do_wrmem_add");
    }

    // 1. Address capture and counter.
    if (m_size == K8) {
        net("add8k_10wire") = dev.q[1];
        net("add8k_9wire") = dev.q[0];
    }
    if (m_protected4k)
        net("add4k_9wire") = dev.q[0];
    // Collects the address byte most significant bit first: the first bit enters at d[0] and
    // stands in q[7] after eight clocks.
    NBL_DFFE &rd_addr = reg("rd_addr_reg", 8);
    rd_addr.clk = scl_wire;
    rd_addr.d[0] = sda_in;
    // Count 8 is the acknowledge clock. Without this exclusion a ninth shift would push out the
    // top address bit and take in the acknowledge.
    rd_addr.ena = all({&!rnw, &!S1, &S0, &!all(count(8))});
    for (int j = 1; j < 8; ++j)
        rd_addr.d[j] = rd_addr.q[j - 1];
    // The copy is taken on falling SCL, so gen_cntr2_pulse ends at the first falling edge after
    // gen_cntr2 rises, however long gen_cntr2 stays high.
    NBL_DFFE &gen2_reg2 = reg("gen_cntr2_reg2");
    gen2_reg2.clk = !scl_wire;
    gen2_reg2.clrn = !stop_or_rstart();
    gen2_reg2.d = net("gen_cntr2");
    NBL_PORT &gen2_pulse = wire("gen_cntr2_pulse");
    gen2_pulse = all({&rnw, &net("gen_cntr2"), &!gen2_reg2.q});
    // Sampling the pulse on rising SCL has it settled half a clock before the falling edge on
    // which the counter works.
    NBL_DFFE &gen2_dreg = reg("gen_cntr2_dreg");
    gen2_dreg.clk = scl_wire;
    gen2_dreg.clrn = !stop_or_rstart();
    gen2_dreg.d = gen2_pulse;
    NBL_PORT &gen2_dly = wire("gen_cntr2_dly");
    gen2_dly = gen2_dreg.q;
    // Delays the load until after the rising edge in the acknowledge, when rd_addr_reg holds all
    // eight bits and has stopped shifting.
    NBL_DFFE &ma_dly = reg("ma_dly_reg");
    ma_dly.clk = scl_wire;
    ma_dly.clrn = !stop_or_rstart();
    ma_dly.d = net("ack_pulse_ma");
    NBL_PORT &ack_pma_dly = wire("ack_pma_dly");
    ack_pma_dly = ma_dly.q;
    NBL_PORT *load_add_scl = nullptr;
    if (m_page) {
        // Turns a start into a load pulse one SCL cycle wide: the first register follows
        // start_detect and the second ends the pulse a clock later.
        NBL_DFFE &start_dly = reg("start_dly_reg");
        start_dly.clk = scl_wire;
        start_dly.clrn = !stop_detect;
        start_dly.d = net("start_detect");
        NBL_DFFE &start_dly2 = reg("start_dly_reg2");
        start_dly2.clk = scl_wire;
        start_dly2.clrn = !stop_detect;
        start_dly2.d = start_dly.q;
        load_add_scl = &wire("load_add_scl");
        *load_add_scl = start_dly.q & !start_dly2.q;
    }

    // The counters: the page builder's oscillator-side copy is created
    // first and connected last.
    auto counter = [this, W](const char *name) {
        TZL_LPM_COUNTER *c = new TZL_LPM_COUNTER(this, (std::string("iname=") + name).c_str(), 0);
        check(c, __LINE__);
        c->lpm_direction = "UP";
        c->lpm_width = W;
        return c;
    };
    m_mem_add_cntr_osc = m_page ? counter("mem_add_cntr_osc") : nullptr;
    m_mem_add_cntr = counter("mem_add_cntr");
    TZL_LPM_COUNTER &cntr = *m_mem_add_cntr;
    cntr.clock = !scl_wire;
    // Operands that both make gates or ranges are made one a statement, left
    // first: a compiler evaluates a gate's operands in an order of its own,
    // and every new element takes the next wire number.
    NBL_PORT &not_s1 = !S1;
    NBL_PORT &stage0 = not_s1 & !S0;
    // Stage 0 is the device-address byte, which must not move the address; a later read byte adds
    // one.
    NBL_PORT &advance = all({&rnw, &!stage0, &gen2_dly});
    if (m_page) {
        cntr.clk_en = any({load_add_scl, &ack_pma_dly, &advance});
        cntr.sload = ack_pma_dly | *load_add_scl;
    } else {
        cntr.clk_en = ack_pma_dly | advance;
        cntr.sload = ack_pma_dly;
    }
    // Bits 0 to 7 come from the address byte. The bits above them come from the low end of the
    // device address.
    for (int i = 0; i < W; ++i) {
        NBL_PORT *x = nullptr;
        if (i < 8)
            x = &rd_addr.q[i];
        else if (i == 8)
            x = &net(m_protected4k ? "add4k_9wire" : "add8k_9wire");
        else
            x = &net("add8k_10wire");
        if (m_page) {
            // This is a plain AND-OR, so the two loads must not coincide: 0x05 and 0x0A loaded
            // together would give 0x0F.
            NBL_PORT &loaded = ack_pma_dly & *x;
            cntr.data[i] = loaded | (*load_add_scl & m_mem_add_cntr_osc->q[i]);
        } else {
            cntr.data[i] = *x;
        }
    }
    if (m_page) {
        // The two counters hand the address to each other: a stop copies the SCL side into this
        // one, the write steps it, and the next start loads the result back. A read that follows
        // thus goes on from where the write left the address.
        TZL_LPM_COUNTER &osc_cntr = *m_mem_add_cntr_osc;
        osc_cntr.clock = !ufm_osc;
        osc_cntr.clk_en = net(m_size == K8 ? "inc_2msb" : "start_wrclk") | net("stop_det_rst");
        osc_cntr.sload = net("stop_det_rst");
        for (int i = 0; i < W; ++i)
            osc_cntr.data[i] = cntr.q[i];
    }
    // The top address bits, from the counter that holds the address.
    auto top_bit = [&](int bit) -> NBL_PORT & {
        if (!m_page)
            return cntr.q[bit];
        // With neither start_detect nor start_write high both terms are 0, so the bit has a
        // meaning only during a transfer or a write.
        NBL_PORT &read_side = net("start_detect") & cntr.q[bit];
        return read_side | (net("start_write") & m_mem_add_cntr_osc->q[bit]);
    };
    if (m_size == K8) {
        net("a0_wire") = top_bit(8);
        net("a1_wire") = top_bit(9);
    } else if (m_protected4k) {
        net("a0_wire") = top_bit(8);
    }

    // 2. Read-address reload.
    NBL_DFFE &start_rdmem = reg("start_rdmem_reg");
    start_rdmem.clk = scl_wire;
    // Held until a stop, a repeated start or a low read_oe, so that the oscillator side sees a
    // level instead of a pulse it could miss.
    set_and_hold(start_rdmem, gen2_pulse);
    start_rdmem.clrn = !any({&stop_detect, &net("rstart_detect"), &!read_oe});
    NBL_DFFE &start_rdmem2 = reg("start_rdmem_reg2");
    start_rdmem2.clk = scl_wire;
    start_rdmem2.clrn = read_oe;
    start_rdmem2.d = start_rdmem.q;
    NBL_DFFE *previous = &start_rdmem2;
    for (const char *name : {"strdmem_add_reg", "strdmem_add_reg2", "strdmem_add_reg3"}) {
        NBL_DFFE &stage_reg = reg(name);
        stage_reg.clk = ufm_osc;
        stage_reg.clrn = read_oe;
        stage_reg.d = previous->q;
        previous = &stage_reg;
    }
    NBL_DFFE &strd3 = *previous;
    NBL_PORT &end_rdmem_add = wire("end_rdmem_add");
    // Follows strdmem_add_reg3 by one oscillator cycle and stays high until the ninth bit, when
    // end_rdmem_add clears it without waiting for a clock.
    NBL_DFFE &strd4 = reg("strdmem_add_reg4");
    strd4.clk = ufm_osc;
    strd4.clrn = !end_rdmem_add;
    strd4.d = strd3.q;
    NBL_PORT &start_rdmem_add = wire("start_rdmem_add");
    start_rdmem_add = strd4.q;
    NBL_DFFE *readoe2 = nullptr;
    if (m_size == K8 && !m_page) {
        NBL_DFFE &readoe = reg("readoe_reg");
        readoe.clk = !ufm_osc;
        readoe.d = read_oe;
        readoe2 = &reg("readoe_reg2");
        readoe2->clk = !ufm_osc;
        readoe2->d = readoe.q;
    }
    // Rises together with strdmem_add_reg4, so sload_add covers just the cycle before
    // do_rdmem_add. The falling edge in that cycle loads the shift register, and the first address
    // clock then finds the top bit ready.
    NBL_DFFE &strd5 = reg("strdmem_add_reg5");
    strd5.clk = ufm_osc;
    if (readoe2)
        strd5.clrn = readoe2->q;
    else
        strd5.clrn = read_oe;
    strd5.d = strd3.q;
    NBL_PORT &sload_add = wire("sload_add");
    sload_add = strd3.q & !strd5.q;
    // Clears the bit count at the second oscillator edge after read_oe falls. By then the start
    // chain is empty, so releasing end_rdmem_add cannot set off a second reload.
    NBL_DFFE &racnt = reg("racnt_clr_reg");
    racnt.clk = ufm_osc;
    racnt.d = read_oe;
    NBL_DFFE &racnt2 = reg("racnt_clr_reg2");
    racnt2.clk = ufm_osc;
    racnt2.d = racnt.q;
    // Counts the address clocks. At count 9 (Gray 1101) the enable drops, so the count rests there
    // and blocks further reloads until read_oe has gone low.
    TZL_MRV_GRAYCOUNTER &rd_add_cntr = gray("rd_add_cntr", 4);
    rd_add_cntr.clock = !ufm_osc;
    rd_add_cntr.cnt_en = start_rdmem_add & !end_rdmem_add;
    rd_add_cntr.aclr = !racnt2.q;
    end_rdmem_add = all(count_terms(rd_add_cntr, 4, 9));
    NBL_PORT &do_rdmem_add = net("do_rdmem_add");
    do_rdmem_add = start_rdmem_add;

    // Shifts on the falling edge, while the flash takes the bit on the oscillator's rising edge,
    // so the data is stable around the clock.
    NBL_DFFE &shftld = reg("rdadd_shftld_reg", 9);
    shftld.clk = !ufm_osc;
    if (m_page)
        shftld.clrn = all({&read_oe, &!stop_detect, &!net("end_write")});
    else
        shftld.clrn = read_oe & !stop_detect;
    // Places above the counter's width repeat its top bit. With 1K, address 0x45 (1000101) goes
    // out as 111000101, or 0x1C5, and 0x05 as 0x005, which puts the two halves of the memory at
    // opposite ends of the flash. With 8K the ninth bit is a1, because a0 selects the byte within
    // the word.
    auto L = [&](int j) -> NBL_PORT & {
        if (m_size == K8 && j == 8)
            return net("a1_wire");
        return cntr.q[std::min(j, W - 1)];
    };
    NBL_PORT &s = sload_add;
    NBL_PORT &a = do_rdmem_add;
    if (m_page) {
        // The write reload loads from the oscillator-side counter.
        auto L2 = [&](int j) -> NBL_PORT & { return m_mem_add_cntr_osc->q[std::min(j, W - 1)]; };
        NBL_PORT &sw = net("sload_add_wr");
        NBL_PORT &aw = net("do_wrmem_add");
        NBL_PORT &start_write = net("start_write");
        // Operands that both make gates or ranges are made one a statement, left
        // first: a compiler evaluates a gate's operands in an order of its own,
        // and every new element takes the next wire number.
        NBL_PORT &read_ena = rnw & (a | s);
        shftld.ena = read_ena | (start_write & (aw | sw));
        NBL_PORT &read_load0 = s & L(0);
        shftld.d[0] = read_load0 | (sw & L2(0));
        for (int j = 1; j <= 8; ++j) {
            if (m_size == K8 && j == 8) {
                // a1_wire already chooses between the two counters, so one term serves both loads.
                NBL_PORT &loaded = (s | sw) & net("a1_wire");
                NBL_PORT &shifting = a | aw;
                shftld.d[j] = loaded | (shifting & shftld.q[7]);
            } else {
                NBL_PORT &read_load = s & L(j);
                NBL_PORT &loaded = read_load | (sw & L2(j));
                NBL_PORT &shifting = a | aw;
                shftld.d[j] = loaded | (shifting & shftld.q[j - 1]);
            }
        }
    } else if (m_size == K8) {
        // This form has no clock enable, so the gating with rnw, load and shift makes the register
        // fall to 0 by itself outside a reload.
        shftld.d[0] = all({&rnw, &s, &L(0)});
        for (int j = 1; j <= 8; ++j) {
            NBL_PORT &loaded = all({&rnw, &s, &L(j)});
            shftld.d[j] = loaded | all({&rnw, &a, &shftld.q[j - 1]});
        }
    } else {
        shftld.ena = rnw & (a | s);
        shftld.d[0] = s & L(0);
        for (int j = 1; j <= 8; ++j) {
            NBL_PORT &loaded = s & L(j);
            shftld.d[j] = loaded | (a & shftld.q[j - 1]);
        }
    }
    net("rdadd_reg_msb") = shftld.q[8];

    // 3. Byte select within the 16-bit word.
    if (m_size != K8)
        return;
    NBL_PORT &a0_wire = net("a0_wire");
    NBL_PORT &end_upprbyte_cnt = wire("end_upprbyte_cnt");
    NBL_PORT &clr_upprbyte_cntr = wire("clr_upprbyte_cntr");
    NBL_PORT &drshft_osc8 = wire("drshft_osc8");
    NBL_PORT &shift_upprbyte = wire("shift_upprbyte");
    // When a0 is 0 the wanted byte lies behind the other one in the word, and the data register
    // has to be clocked past that first. The request is made at count 8 of a read.
    NBL_DFFE &shft8 = reg("start_shft8_reg");
    shft8.clk = ufm_osc;
    shft8.clrn = !stop_or_rstart();
    {
        std::vector<NBL_PORT *> terms = {&!a0_wire, &net("start_detect"), &rnw}, c = count(8);
        terms.insert(terms.end(), c.begin(), c.end());
        shft8.d = all(terms);
    }
    NBL_DFFE &shft8_2 = reg("start_shft8_reg2");
    shft8_2.clk = ufm_osc;
    shft8_2.clrn = !stop_or_rstart();
    shft8_2.d = shft8.q;
    NBL_DFFE &oscshft8 = reg("start_oscshft8_reg");
    oscshft8.clk = !ufm_osc;
    set_and_hold(oscshft8, shft8_2.q);
    // While the count rests at 9, end_upprbyte_cnt keeps this register clear, so a request still
    // standing at count 8 does not run the pass twice.
    oscshft8.clrn = !(end_upprbyte_cnt | stop_detect);
    NBL_PORT &start_upprbyte = wire("start_upprbyte");
    start_upprbyte = oscshft8.q;
    // One pass runs from 0 to 9. shift_upprbyte then spans nine oscillator high phases, the first
    // with drshft_osc8 still low and the other eight with it high.
    TZL_MRV_GRAYCOUNTER &upprbyte_cntr = gray("upprbyte_cntr", 4);
    upprbyte_cntr.clock = ufm_osc;
    upprbyte_cntr.cnt_en = all({&!a0_wire, &start_upprbyte, &!end_upprbyte_cnt});
    upprbyte_cntr.aclr = clr_upprbyte_cntr | stop_detect;
    NBL_DFFE &end_upprbyte = reg("end_upprbyte_reg");
    end_upprbyte.clk = !ufm_osc;
    end_upprbyte.d = all(count_terms(upprbyte_cntr, 4, 9));
    end_upprbyte_cnt = end_upprbyte.q;
    // Count 1 of the next byte gives a pulse one oscillator cycle wide that sets the counter back
    // to 0, ready for another pass.
    NBL_DFFE &clr1 = reg("clr_upbytecnt_reg");
    clr1.clk = ufm_osc;
    clr1.d = all(count(1));
    NBL_DFFE &clr2 = reg("clr_upbytecnt_reg2");
    clr2.clk = ufm_osc;
    clr2.d = clr1.q;
    NBL_DFFE &clr3 = reg("clr_upbytecnt_reg3");
    clr3.clk = ufm_osc;
    clr3.d = clr2.q;
    clr_upprbyte_cntr = clr2.q & !clr3.q;
    NBL_DFFE &shift_reg = reg("shift_upprbyte_reg");
    shift_reg.clk = ufm_osc;
    shift_reg.clrn = !end_upprbyte_cnt;
    shift_reg.d = start_upprbyte;
    shift_upprbyte = shift_reg.q;
    NBL_DFFE &osc_drshft = reg("osc_drshft_reg");
    osc_drshft.clk = !ufm_osc;
    osc_drshft.d = !all(count_terms(upprbyte_cntr, 4, 0));
    drshft_osc8 = osc_drshft.q;
}

// Clocks the top address bit into the flash several times, so that a short address fills all nine
// places in the same way as the reload's repeated top bit. SCL raises the request at the count
// where that bit is on the bus, and the oscillator supplies the clocks.
void TZL_MRVUFM_I2C::build_fill_pulses()
{
    NBL_PORT &rnw = net("rnw");
    NBL_PORT &S1 = m_stage->q[1];
    NBL_PORT &S0 = m_stage->q[0];
    NBL_PORT &scl_wire = net("scl_wire");
    NBL_PORT &ufm_osc = net("ufm_osc");
    if (m_size == K2) {
        NBL_DFFE &addr8 = reg("addr8_reg");
        addr8.clk = scl_wire;
        std::vector<NBL_PORT *> terms = {&net("slave_add_match"), &!S1, &S0, &!rnw}, c = count(0);
        terms.insert(terms.end(), c.begin(), c.end());
        addr8.ena = all(terms);
        addr8.clrn = !stop_or_rstart();
        // Stays set until a stop or repeated start, so one transfer fills once.
        addr8.d = 1;
        NBL_PORT &start_add8 = wire("start_add8");
        start_add8 = addr8.q;
        NBL_DFFE &xfer = reg("add8_xfer_reg");
        xfer.clk = ufm_osc;
        xfer.d = start_add8;
        NBL_DFFE &xfer2 = reg("add8_xfer_reg2");
        xfer2.clk = ufm_osc;
        xfer2.d = xfer.q;
        NBL_PORT &do_add9_8 = wire("do_add9_8");
        do_add9_8 = xfer2.q;
        // The end comes one and a half oscillator cycles after do_add9_8: a rising edge, then a
        // falling one. Two high phases fit in between, which gives two clocks for bits 8 and 7 of
        // the flash address.
        NBL_DFFE &end8 = reg("end_add8_reg");
        end8.clk = ufm_osc;
        end8.d = do_add9_8;
        NBL_DFFE &end8_2 = reg("end_add8_reg2");
        end8_2.clk = !ufm_osc;
        end8_2.d = end8.q;
        NBL_PORT &end_add8 = wire("end_add8");
        end_add8 = end8_2.q;
        net("add8_clk_pulse") = do_add9_8 & !end_add8;
    } else if (m_size == K1) {
        NBL_DFFE &addr7 = reg("addr7_reg");
        addr7.clk = scl_wire;
        // Count 1 instead of 0, since the top bit of a 1K address is the second bit of the byte.
        std::vector<NBL_PORT *> terms = {&net("slave_add_match"), &!S1, &S0, &!rnw}, c = count(1);
        terms.insert(terms.end(), c.begin(), c.end());
        addr7.ena = all(terms);
        addr7.clrn = !stop_or_rstart();
        addr7.d = 1;
        NBL_PORT &start_add7 = wire("start_add7");
        start_add7 = addr7.q;
        NBL_DFFE &xfer = reg("add7_xfer_reg");
        xfer.clk = ufm_osc;
        xfer.clrn = !stop_or_rstart();
        xfer.d = start_add7;
        NBL_DFFE &xfer2 = reg("add7_xfer_reg2");
        xfer2.clk = ufm_osc;
        xfer2.clrn = !stop_or_rstart();
        xfer2.d = xfer.q;
        NBL_PORT &do_add987 = wire("do_add9_8_7");
        do_add987 = xfer2.q;
        NBL_PORT &end_add987 = wire("end_add987");
        // The Gray sequence is 00, 01, 11, 10, so the decode 10 below is count 3. Counting on
        // falling edges lets three full high phases through, for bits 8, 7 and 6.
        TZL_MRV_GRAYCOUNTER &pulses = gray("add987_pulse_cntr", 2);
        pulses.clock = !ufm_osc;
        pulses.cnt_en = do_add987 & !end_add987;
        pulses.aclr = stop_or_rstart();
        NBL_PORT &pulse1 = pulses.q[1];
        end_add987 = pulse1 & !pulses.q[0];
        // A stop or repeated start clears the count and so releases end_add987; the last term
        // keeps that release from letting another clock through.
        net("add7_clk_pulse") = all({&do_add987, &!end_add987, &!stop_or_rstart()});
    }
}
