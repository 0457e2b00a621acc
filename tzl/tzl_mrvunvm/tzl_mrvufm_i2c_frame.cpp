// The I2C circuit's frame (settings, flash block, pads, shared wires and the
// device-address comparator) and its bus front end with the read path:
// start, repeated start and stop, the bit and stage counters, background
// busy, the device address with its acknowledge, and the read of bytes.
#include <strings.h>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_post_error.h"
#include "nbl_range.h"
#include "tzl_dovraii.h"
#include "tzl_lpm_compare.h"
#include "tzl_mrv_graycounter.h"
#include "tzl_mrvufm_common.h"
#include "tzl_mrvufm_i2c.h"

namespace {

// Parameter strings are compared without regard to case, so "4k" and "4K" select the same setting.
bool same_mrvufm_i2c_frame(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

}  // namespace

// Turns the parameters into members first, because the flash block and the later gates are chosen
// from them, and then makes the shared wires, the flash, the two pads and the comparator. It has
// to run before build_front_end, which looks the wires up with net() and uses m_flash, m_compare,
// m_prefix and the size and erase settings.
void TZL_MRVUFM_I2C::build_frame()
{
    m_read_write = same_mrvufm_i2c_frame(ACCESS_MODE.get_value(true), "READ_WRITE");
    std::string size = MEMORY_SIZE.get_value(true);
    // A size other than 4K, 8K or 2K falls through to K1 without a message.
    m_size = same_mrvufm_i2c_frame(size, "4K") ? K4 : same_mrvufm_i2c_frame(size, "8K") ? K8 : same_mrvufm_i2c_frame(size, "2K") ? K2 : K1;
    // The protected half needs all four conditions at once: page write, 4K, read-write access and
    // UPPER_HALF. m_size and m_read_write must therefore be set before this line.
    m_protected4k = m_page && m_size == K4 && m_read_write && same_mrvufm_i2c_frame(MEM_PROTECT.get_value(true), "UPPER_HALF");
    std::string method = ERASE_METHOD.get_value(true);
    m_erase = same_mrvufm_i2c_frame(method, "A2_ERASE")      ? A2_ERASE
              : same_mrvufm_i2c_frame(method, "DEV_ADD_111") ? DEV_ADD_111
              : same_mrvufm_i2c_frame(method, "MEM_ADD")     ? MEM_ADD
                                            : NO_ERASE;
    std::string fixed = FIXED_DEVICE_ADD.get_value(true);
    m_prefix = tzl_mrvufm_i2c_prefix(fixed);
    // The digits are decoded here only to validate the prefix and are then dropped. The comparator
    // section of the front end decodes m_prefix again and does not look at its own ok flag, so
    // this is the one place where a bad value is reported.
    bool digits_ok = false;
    tzl_mrvufm_i2c_digits(m_prefix, 4, digits_ok);
    if (!digits_ok)
        nbl_post_error(*this, "Illegal value (%1!s!) for FIXED_DEVICE_ADD/ETZL_MRVUFM_ILLEGAL_FIXED_DEVICE_ADD",
                       fixed.c_str());
    m_memory_file = tzl_mrvufm_memory_file(LPM_FILE.get_value(true));
    m_program_time = tzl_mrvufm_program_time(PROGRAM_TIME.get_value(true));
    m_erase_time = tzl_mrvufm_erase_time(ERASE_TIME.get_value(true));

    wire("sda_in_wire");
    wire("sda_out_wire");
    wire("scl_wire");
    m_flash = new TZL_DOVRAII_UFM(this, nullptr, 0);
    check(m_flash, __LINE__);
    for (const char *name : {"ufm_program", "ufm_erase", "ufm_oscena", "ufm_arclk", "ufm_arshft", "ufm_ardin",
                             "ufm_drclk", "ufm_drshft", "ufm_drdin", "ufm_bgpbusy", "ufm_osc", "ufm_drdout"})
        wire(name);
    TZL_DOVRAII_UFM &flash = *m_flash;
    flash.address_width = 9;
    flash.init_file = m_memory_file;
    flash.osc_frequency = OSC_FREQUENCY.get_value(true);
    flash.program_time = m_program_time;
    flash.erase_time = m_erase_time;
    // Without a memory file the contents are assigned only for the single-byte form; a page-write
    // circuit gets neither call. With a file, 8K passes 16 and the other sizes 8, while the 9
    // matches address_width, which spans 512 addresses.
    if (same_mrvufm_i2c_frame(m_memory_file, "none")) {
        if (!m_page)
            flash.assign_memory_content();
    } else
        flash.read_memory_file(same_mrvufm_i2c_frame(size, "8K") ? 16 : 8, 9);
    // The left side of each assignment is the driven side: osc, bgpbusy and drdout come out of the
    // flash, while the other wires are flash inputs that need a driver of their own.
    flash.oscena = net("ufm_oscena");
    net("ufm_osc") = flash.osc;
    flash.program = net("ufm_program");
    flash.erase = net("ufm_erase");
    net("ufm_bgpbusy") = flash.bgpbusy;
    flash.arclk = net("ufm_arclk");
    flash.arshft = net("ufm_arshft");
    flash.ardin = net("ufm_ardin");
    flash.drclk = net("ufm_drclk");
    flash.drshft = net("ufm_drshft");
    flash.drdin = net("ufm_drdin");
    net("ufm_drdout") = flash.drdout;

    wire("sda_oe");
    NBL_WIRE &clock_oe = wire("clock_oe");
    wire("bgplow");
    wire("bgpbusy_detect");
    // SCL is pulled low from the moment a read finds the flash busy until bgplow reports the end
    // of that busy period, so the master is made to wait by clock stretching.
    clock_oe = net("bgpbusy_detect") & !net("bgplow");

    TZL_DOVRAII_IO *scl_pad = new TZL_DOVRAII_IO(this, nullptr, 0);
    check(scl_pad, __LINE__);
    scl_pad->operation_mode = "bidir";
    scl_pad->open_drain_output = "true";
    // With open drain and constant 0 data, the pad can only pull SCL low or release it, and
    // clock_oe alone decides which.
    scl_pad->datain = 0;
    scl = scl_pad->padio;
    scl_pad->oe = clock_oe;
    net("scl_wire") = scl_pad->combout;

    TZL_DOVRAII_IO *sda_pad = new TZL_DOVRAII_IO(this, nullptr, 0);
    check(sda_pad, __LINE__);
    sda_pad->operation_mode = "bidir";
    sda_pad->open_drain_output = "true";
    sda_pad->datain = net("sda_out_wire");
    sda = sda_pad->padio;
    sda_pad->oe = net("sda_oe");
    net("sda_in_wire") = sda_pad->combout;

    net("ufm_oscena") = oscena;
    // The oscillator output is driven only if the instance connects it.
    if (osc.is_used())
        osc = net("ufm_osc");

    m_compare = new TZL_LPM_COMPARE(this, nullptr, 0);
    check(m_compare, __LINE__);
    // These wires exist before their drivers because the detection logic is circular: clr_rstart,
    // for example, clears the register from which it is itself derived, so it is read before it is
    // driven.
    for (const char *name : {"finish_dev_add", "stop_detect", "stop_det_rst", "count_end", "clr_rstart",
                             "rstart_detect", "count9", "start_write", "rnw", "slave_add_match", "ack_pulse_ma",
                             "gen_cntr2"})
        wire(name);
    if (m_page) {
        wire("start_wrclk");
        wire("end_write");
    }
}

// Builds the bus side in an order that matters twice: wires must exist before net() finds them,
// and each new element takes the next wire number, so moving statements renumbers the generated
// circuit even when the logic stays equal.
void TZL_MRVUFM_I2C::build_front_end()
{
    NBL_PORT &scl_wire = net("scl_wire");
    NBL_PORT &sda_in = net("sda_in_wire");
    NBL_PORT &ufm_osc = net("ufm_osc");
    NBL_PORT &bgpbusy = net("ufm_bgpbusy");
    NBL_PORT &stop_detect = net("stop_detect");
    NBL_PORT &rstart_detect = net("rstart_detect");
    bool reset = reset_rule();

    // 1. Start, repeated start and stop.
    NBL_DFFE &sda_indly = reg("sda_indly_reg");
    // SDA passes two registers on the flash oscillator before its edges are used as clocks. Start
    // and stop are thus seen up to two oscillator periods late, and the oscillator has to run well
    // above the SCL rate.
    sda_indly.clk = ufm_osc;
    sda_indly.d = sda_in;
    NBL_DFFE &sda_indly2 = reg("sda_indly_reg2");
    sda_indly2.clk = ufm_osc;
    sda_indly2.d = sda_indly.q;
    NBL_PORT &sda_in_delay = wire("sda_in_delay");
    sda_in_delay = sda_indly2.q;
    NBL_DFFE &start_detect_reg = reg("start_detect_reg");
    start_detect_reg.clk = !sda_in_delay;
    // Only a stop clears start_detect; a repeated start leaves it set, so the bit counter stays
    // enabled across it.
    start_detect_reg.clrn = !stop_detect;
    start_detect_reg.d = 1;
    NBL_PORT &start_detect = wire("start_detect");
    start_detect = start_detect_reg.q;
    NBL_DFFE &rstart_det = reg("rstart_det_reg");
    rstart_det.clk = !sda_in_delay;
    // The first falling edge of SDA sets start_detect and clocks this register together, so
    // start_detect is still sampled as 0 and a first start is not taken for a repeated one.
    set_and_hold(rstart_det, scl_wire & start_detect);
    rstart_det.clrn = !(stop_detect | net("clr_rstart"));
    NBL_DFFE &rstart_da = reg("rstart_det_da_reg");
    rstart_da.clk = ufm_osc;
    rstart_da.d = rstart_det.q;
    NBL_DFFE &rstart_da2 = reg("rstart_det_da_reg2");
    rstart_da2.clk = ufm_osc;
    rstart_da2.d = rstart_da.q;
    rstart_detect = rstart_da2.q;
    NBL_DFFE &rstart_clr = reg("rstart_clr_reg");
    rstart_clr.clk = ufm_osc;
    rstart_clr.d = rstart_detect;
    NBL_DFFE &rstart_clr2 = reg("rstart_clr_reg2");
    rstart_clr2.clk = ufm_osc;
    rstart_clr2.d = rstart_clr.q;
    // A pulse of one oscillator period that clears rstart_det. Counting oscillator edges after the
    // register sets: rstart_detect rises at edge 2, this pulse at edge 3 clears the source, and
    // rstart_detect falls at edge 5, so it is three periods wide.
    net("clr_rstart") = rstart_clr.q & !rstart_clr2.q;
    NBL_DFFE &stop_reg = reg("stop_detect_reg");
    stop_reg.clk = sda_in_delay;
    // A stop is a rising SDA while SCL is high. It is not recorded while start_write or ufm_erase
    // is high, so the state that a stop would clear survives until then.
    stop_reg.ena = all({&scl_wire, &!net("start_write"), &!net("ufm_erase")});
    stop_reg.clrn = !net("stop_det_rst");
    stop_reg.d = 1;
    NBL_DFFE &stop_da = reg("stop_det_da_reg");
    stop_da.clk = ufm_osc;
    stop_da.d = stop_reg.q;
    NBL_DFFE &stop_da2 = reg("stop_det_da_reg2");
    stop_da2.clk = ufm_osc;
    stop_da2.d = stop_da.q;
    // Global reset is merged into stop_detect, so whatever a stop clears is cleared by reset as
    // well.
    if (reset)
        stop_detect = stop_da2.q | global_reset;
    else
        stop_detect = stop_da2.q;
    NBL_DFFE &stop_rst = reg("stop_rst_reg");
    stop_rst.clk = ufm_osc;
    // Reset is masked out here so that holding it does not by itself start the stop_det_rst pulse,
    // which is meant to clear a recorded stop.
    if (reset)
        stop_rst.d = stop_detect & !global_reset;
    else
        stop_rst.d = stop_detect;
    NBL_DFFE &stop_rst2 = reg("stop_rst_reg2");
    stop_rst2.clk = ufm_osc;
    stop_rst2.d = stop_rst.q;
    net("stop_det_rst") = stop_rst.q & !stop_rst2.q;

    // 2. Bit counter, byte end and stage counter.
    m_general = &gray("general_cntr", 4);
    // Counts rising SCL edges from 0 to 9, eight bits and the acknowledge. A logic term sampled on
    // a rising edge sees the count before that edge, one sampled on the falling edge sees it
    // after: at the ninth rising edge the count still reads 8.
    m_general->clock = scl_wire;
    m_general->cnt_en = start_detect & !net("bgpbusy_detect");
    m_general->aclr = any({&net("count_end"), &stop_detect, &rstart_detect});
    net("count9") = all(count(9));
    NBL_DFFE &reach9 = reg("reach_cnt9_reg");
    // The end of a byte is taken on the falling edge after the ninth clock and carried into the
    // oscillator domain, where it becomes the count_end pulse that clears the counter during the
    // SCL low phase.
    reach9.clk = !scl_wire;
    reach9.d = net("count9");
    NBL_PORT &reach_count_9 = wire("reach_count_9");
    reach_count_9 = reach9.q;
    NBL_DFFE &aclr1 = reg("gcntr_aclr_reg");
    aclr1.clk = ufm_osc;
    aclr1.d = reach_count_9;
    NBL_DFFE &aclr_int = reg("gcntr_aclr_int_reg");
    aclr_int.clk = ufm_osc;
    aclr_int.d = aclr1.q;
    NBL_DFFE &aclr2 = reg("gcntr_aclr_reg2");
    aclr2.clk = ufm_osc;
    aclr2.d = aclr_int.q;
    // The edge detection is needed because reach_count_9 stays high until the next falling SCL
    // edge. Used directly, it would hold the counter clear over the next rising edge and lose the
    // first bit of the following byte.
    net("count_end") = aclr_int.q & !aclr2.q;
    m_stage = &gray("stage_cntr", 2);
    NBL_PORT &rnw = net("rnw");
    NBL_PORT &S1 = m_stage->q[1];
    NBL_PORT &S0 = m_stage->q[0];
    // Advances on the falling edge that ends a byte, before count_end has cleared the bit counter,
    // so count9 is still true at that edge.
    m_stage->clock = !scl_wire;
    bool busy_nack = m_read_write && !m_page;
    // Stages step in Gray code, 00, 01, 11. A read stays at 01, where its data bytes follow the
    // device address, and a write stays at 11 after the memory address. The single-byte write form
    // gets its enable further down, since that also depends on the acknowledge.
    if (!busy_nack)
        m_stage->cnt_en = all({&start_detect, &net("count9"), &!all({&rnw, &!S1, &S0}), &!all({&!rnw, &S1, &S0})});
    // A stop or repeated start returns to stage 0, so the next byte is taken as a device address.
    m_stage->aclr = stop_or_rstart();

    // 3. Background busy.
    NBL_DFFE &bgp_rd = reg("bgpbsy_rdreg");
    // Samples on the falling oscillator edge, in the middle of the count_end pulse, which changes
    // on rising edges. The stage has already moved to 01 by then, so the first sample comes right
    // after the device address of a read.
    bgp_rd.clk = !ufm_osc;
    bgp_rd.ena = all({&rnw, &!S1, &S0, &net("count_end")});
    bgp_rd.clrn = !stop_detect;
    bgp_rd.d = bgpbusy;
    net("bgpbusy_detect") = bgp_rd.q;
    NBL_DFFE &bgp_end = reg("bgpend_det_reg");
    // The falling edge of the flash's busy signal sets bgplow only if a read was waiting for it.
    // That releases SCL, while bgpbusy_detect itself stays set and keeps the bit counter disabled.
    bgp_end.clk = !bgpbusy;
    bgp_end.clrn = !stop_detect;
    bgp_end.d = net("bgpbusy_detect");
    net("bgplow") = bgp_end.q;

    // 4. Device address, read/write bit and acknowledge.
    auto stage0_count = [this](int n) {
        std::vector<NBL_PORT *> terms = stage(0), c = count(n);
        terms.insert(terms.end(), c.begin(), c.end());
        return terms;
    };
    // Count 7 on a falling edge means all seven address bits are in. finish_dev_add then stops the
    // shift register, so the eighth bit, read/write, does not push the address along.
    NBL_PORT *fin_ena = &all(stage0_count(7));
    if (!m_page) {
        NBL_PORT &held = wire("fin_devadd_reg_ena");
        held = *fin_ena;
        fin_ena = &held;
    }
    NBL_DFFE &fin = reg("fin_devadd_reg");
    fin.clk = !scl_wire;
    set_and_hold(fin, *fin_ena);
    fin.clrn = !stop_or_rstart();
    NBL_PORT &finish_dev_add = net("finish_dev_add");
    finish_dev_add = fin.q;
    NBL_DFFE &dev = reg("dev_add_reg", 7);
    dev.clk = scl_wire;
    if (m_page) {
        dev.ena = start_detect & !finish_dev_add;
        dev.d[0] = sda_in;
        for (int j = 1; j < 7; ++j)
            dev.d[j] = dev.q[j - 1];
    }
    // The single-byte form makes the same load-or-hold choice with gates at the data input instead
    // of the register's enable. In page mode the loop body does not run.
    for (int j = 0; j < 7 && !m_page; ++j) {
        NBL_PORT &e = start_detect & !finish_dev_add;
        NBL_PORT &in = j == 0 ? sda_in : static_cast<NBL_PORT &>(dev.q[j - 1]);
        // Operands that both make gates are made one a statement, left first: a
        // compiler evaluates a gate's operands in an order of its own, and every
        // new element takes the next wire number.
        NBL_PORT &load = e & in;
        NBL_PORT &not_e = !e;
        dev.d[j] = load | (not_e & dev.q[j]);
    }
    NBL_DFFE &rd_wr = reg("rd_wr_reg");
    rd_wr.clk = scl_wire;
    {
        std::vector<NBL_PORT *> terms = stage(0), c = count(7);
        terms.push_back(&net("slave_add_match"));
        terms.insert(terms.end(), c.begin(), c.end());
        // The eighth rising edge still sees count 7, so this loads the read/write bit, and only
        // for a matching address. For another device's address rnw keeps its cleared value 0.
        rd_wr.ena = all(terms);
    }
    rd_wr.clrn = !stop_or_rstart();
    rd_wr.d = sda_in;
    rnw = rd_wr.q;
    NBL_PORT *refused_q = nullptr;
    NBL_DFFE &ack_sa = reg("ack_sa_reg");
    // The acknowledge sets on the falling edge after clock 8 and drops on the one after clock 9,
    // because the count then reads 9. It thus covers the whole ninth clock.
    ack_sa.clk = !scl_wire;
    ack_sa.clrn = !stop_or_rstart();
    {
        std::vector<NBL_PORT *> terms = {&!bgpbusy, &net("slave_add_match")}, rest = stage0_count(8);
        terms.insert(terms.end(), rest.begin(), rest.end());
        // A single-byte write lets the bus go once the flash programs: the
        // address is not acknowledged until the flash is done, so that the
        // master's acknowledge polling waits for it (the page write holds
        // start detection off meanwhile).
        if (busy_nack) {
            terms.push_back(&!m_flash->busy);
            // After a refused address the transfer is not this device's
            // until the next start or stop: the address it still holds
            // is not acknowledged again at a later byte.
            NBL_DFFE &refused = reg("refused_add_reg");
            refused.clk = !scl_wire;
            std::vector<NBL_PORT *> at_end = stage(0);
            // Evaluated at the falling edge that ends the ninth clock, where ack_sa still shows
            // whether this address was acknowledged.
            at_end.insert(at_end.end(), {&start_detect, &net("count9"), &net("slave_add_match"), &!ack_sa.q});
            set_and_hold(refused, all(at_end));
            refused.clrn = !stop_or_rstart();
            terms.push_back(&!refused.q);
            refused_q = &refused.q;
        }
        ack_sa.d = all(terms);
    }
    NBL_PORT &ack_pulse_sa = wire("ack_pulse_sa");
    ack_pulse_sa = ack_sa.q;
    if (busy_nack) {
        // An address of this device that was not acknowledged (the flash
        // busy) leaves the transfer in its address byte: none of its later
        // clocks reaches the memory-address or write paths, which would
        // move the flash's address register under the word being
        // programmed.
        std::vector<NBL_PORT *> refused = stage(0);
        // This term blocks the very edge at which the refused register is only being set;
        // refused_q carries the refusal on to later bytes. The pointer is non-null here because it
        // was set under the same busy_nack condition.
        refused.push_back(&net("slave_add_match"));
        refused.push_back(&!ack_pulse_sa);
        m_stage->cnt_en = all({&start_detect, &net("count9"), &!all({&rnw, &!S1, &S0}), &!all({&!rnw, &S1, &S0}),
                               &!all(refused), &!*refused_q});
    }

    // The comparator: the device-type digits, then the compared pins.
    bool ok = true;
    std::vector<int> digits = tzl_mrvufm_i2c_digits(m_prefix, 4, ok);
    // With A2_ERASE the a2 pin and address bit 2 drop out of the comparison, so the device answers
    // to both values of that bit.
    bool a2_erase = m_erase == A2_ERASE && m_read_write;
    std::vector<NBL_PORT *> pins;
    std::vector<int> bits;  // dev_add_reg bits compared, most significant first
    // Larger memories compare fewer bits: 4K leaves bit 0 free and 8K bits 1 and 0, so the device
    // answers to two or four addresses. The pins pushed and the bits listed must stay in the same
    // order and number, or dataa and datab no longer line up.
    if (m_size == K4) {
        if (!a2_erase)
            pins.push_back(&a2);
        pins.push_back(&a1);
        bits = a2_erase ? std::vector<int>{6, 5, 4, 3, 1} : std::vector<int>{6, 5, 4, 3, 2, 1};
    } else if (m_size == K8) {
        if (!a2_erase)
            pins.push_back(&a2);
        bits = a2_erase ? std::vector<int>{6, 5, 4, 3} : std::vector<int>{6, 5, 4, 3, 2};
    } else {
        if (!a2_erase)
            pins.push_back(&a2);
        pins.push_back(&a1);
        pins.push_back(&a0);
        bits = a2_erase ? std::vector<int>{6, 5, 4, 3, 1, 0} : std::vector<int>{6, 5, 4, 3, 2, 1, 0};
    }
    int width = static_cast<int>(bits.size());
    m_compare->LPM_WIDTH = width;
    int at = width - 1;
    // Both operands are filled from the top down. For 8K without A2_ERASE the width is 5: the
    // digits take dataa[4] to dataa[1] and a2 takes dataa[0], against dev.q[6] to dev.q[3] and
    // dev.q[2].
    for (int digit : digits)
        m_compare->dataa[at--] = digit;
    for (NBL_PORT *pin : pins)
        m_compare->dataa[at--] = *pin;
    for (int k = 0; k < width; ++k)
        m_compare->datab[k] = dev.q[bits[static_cast<size_t>(width - 1 - k)]];
    net("slave_add_match") = m_compare->aeb;

    // 5. Read path.
    NBL_DFFE &start_rd = reg("start_rd_reg");
    start_rd.clk = scl_wire;
    // Sets on the ninth rising edge, while the address is being acknowledged, and is cleared by a
    // stop but not by a repeated start.
    set_and_hold(start_rd, all({&rnw, &ack_pulse_sa, &net("slave_add_match")}));
    start_rd.clrn = !stop_detect;
    NBL_PORT &ncount8 = wire("ncount8");
    ncount8 = !all(count(8));
    NBL_DFFE &ena_drclk = reg("ena_drclk_reg");
    ena_drclk.clk = !scl_wire;
    ena_drclk.d = all(count(8));
    NBL_DFFE &clr_drclk = reg("clr_drclk_reg");
    clr_drclk.clk = !scl_wire;
    clr_drclk.d = all(count(7));
    NBL_DFFE &strd = reg("strd_drclk_reg");
    strd.clk = scl_wire;
    // The window opens at the ninth rising edge, through ena_drclk, and closes at the falling edge
    // after clock 7 of the next byte, through clr_drclk. It then opens again for each further byte
    // of the read.
    set_and_hold(strd, all({&rnw, &net("slave_add_match"), &ena_drclk.q}));
    strd.clrn = !clr_drclk.q;
    NBL_PORT &do_read = wire("do_read");
    NBL_PORT &bgpbusy_detect = net("bgpbusy_detect");
    if (m_size == K8) {
        NBL_PORT &a0_wire = wire("a0_wire");
        NBL_DFFE &dly = reg("delay_strd_reg");
        dly.clk = scl_wire;
        dly.d = start_rd.q;
        NBL_DFFE &dly2 = reg("delay_strd_reg2");
        dly2.clk = scl_wire;
        dly2.d = strd.q;
        NBL_DFFE &dly_a0 = reg("delay_a0_reg");
        dly_a0.clk = scl_wire;
        dly_a0.d = a0_wire;
        // Operands that both make gates are made one a statement, left first: a
        // compiler evaluates a gate's operands in an order of its own, and every
        // new element takes the next wire number.
        NBL_PORT &not_busy = !bgpbusy_detect;
        NBL_PORT &delayed = all({&!dly_a0.q, &dly.q, &strd.q, &dly2.q});
        NBL_PORT &direct = all({&a0_wire, &start_rd.q, &strd.q});
        // With a0_wire high the read window opens together with strd; with it low, one rising SCL
        // edge later. Both close when strd does.
        do_read = not_busy & (delayed | direct);
    } else {
        do_read = all({&!bgpbusy_detect, &start_rd.q, &strd.q});
    }
    NBL_DFFE &read_oe_reg = reg("read_oe_reg");
    read_oe_reg.clk = !scl_wire;
    read_oe_reg.prn = !stop_or_rstart();
    // Goes low from the falling edge after clock 8 to the one after clock 9, leaving SDA to the
    // master for its acknowledge. The preset makes it high again after a stop or repeated start.
    read_oe_reg.d = !all(count(8));
    wire("read_oe") = read_oe_reg.q;
    NBL_DFFE &drshft = reg("drshft_reg");
    drshft.clk = !scl_wire;
    if (m_size == K8)
        drshft.ena = net("a0_wire");
    drshft.prn = !stop_detect;
    // Low for one SCL period, from the falling edge after the eighth clock, and only in a read.
    // For 8K the enable lets it change only while a0_wire is high.
    drshft.d = !(rnw & !ncount8);
    NBL_DFFE &drdout = reg("drdout_reg");
    drdout.clk = !scl_wire;
    if (m_size == K8)
        drdout.ena = !all(count(8));
    drdout.d = net("ufm_drdout");
    NBL_DFFE &nack = reg("read_nack_reg");
    nack.clk = scl_wire;
    {
        std::vector<NBL_PORT *> terms = stage(1), c = count(8);
        terms.insert(terms.end(), c.begin(), c.end());
        // At the ninth rising edge of a stage 1 byte the count still reads 8, so this captures the
        // master's answer; a 1 means it did not acknowledge.
        nack.ena = all(terms);
    }
    nack.clrn = !stop_or_rstart();
    nack.d = sda_in;
    wire("read_nack") = nack.q;

    // 6. Memory-address registers (completed by the address phase).
    NBL_DFFE &start_memadd = reg("start_memadd_reg");
    start_memadd.clk = scl_wire;
    start_memadd.clrn = !stop_or_rstart();
    start_memadd.d = 1;
    // The falling edge after clock 8 in stage 1 of a write: the eight memory-address bits have
    // arrived.
    NBL_PORT *end_ena = &all({&!rnw, &!S1, &S0, &ncount8.operator!()});
    if (!m_page) {
        NBL_PORT &held = wire("end_memadd_reg_ena");
        held = *end_ena;
        end_ena = &held;
    }
    NBL_DFFE &end_memadd = reg("end_memadd_reg");
    end_memadd.clk = !scl_wire;
    set_and_hold(end_memadd, *end_ena);
    end_memadd.clrn = !stop_or_rstart();
    NBL_DFFE &do_memadd = reg("do_memadd_reg");
    do_memadd.clk = ufm_osc;
    // High between the start and the end of the memory-address phase, for a matching address only,
    // then passed through a second oscillator register before use as do_mem_add.
    do_memadd.d = all({&net("slave_add_match"), &start_memadd.q, &!end_memadd.q});
    NBL_DFFE &do_memadd2 = reg("do_memadd_reg2");
    do_memadd2.clk = ufm_osc;
    do_memadd2.d = do_memadd.q;
    wire("do_mem_add") = do_memadd2.q;
    // Sets one clock before the stage changes: the count is 8 but the stage is still 0, the device
    // address of a write.
    NBL_PORT *shft_ena = &all({&!rnw, &ncount8.operator!(), &!S1, &!S0});
    if (!m_page) {
        NBL_PORT &held = wire("memadd_shft_reg_ena");
        held = *shft_ena;
        shft_ena = &held;
    }
    NBL_DFFE &shft = reg("memadd_shft_reg");
    shft.clk = !scl_wire;
    set_and_hold(shft, *shft_ena);
    shft.clrn = !stop_or_rstart();
    NBL_DFFE &add_en = reg("add_en_reg");
    wire("ardin_en") = add_en.q & !end_memadd.q;
    NBL_DFFE &gen2 = reg("gen_cntr2_reg");
    gen2.clk = !scl_wire;
    gen2.clrn = !stop_or_rstart();
    // Operands that both make gates are made one a statement, left first: a
    // compiler evaluates a gate's operands in an order of its own, and every
    // new element takes the next wire number.
    NBL_PORT &count2 = m_general->q[2];
    NBL_PORT &not_s1 = !S1;
    NBL_PORT &stage0 = not_s1 & !S0;
    // In Gray code bit 2 of the counter is high for counts 4 to 9 (4 is 0110, 8 is 1100, 9 is
    // 1101). Past the device address, gen_cntr2 is therefore high from the falling edge after
    // clock 4 to the one after clock 1 of the next byte.
    gen2.d = count2 & !stage0;
    net("gen_cntr2") = gen2.q;
}
