// RAM initialiser netlist: the state machine, the address and wait counters
// with their comparators, the latch of the init request and the data source
// of the chosen variant.
#include "mlib_integer.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_counter.h"
#include "tzl_mrvmem_init.h"
#include "tzl_mrvsyncram.h"
#include "tzl_util.h"

// Where both operands of a gate make netlist elements, the left one is made
// first, in a statement of its own: a compiler evaluates the operands in an
// order of its own, and every new element takes the next wire number.

namespace {

// Builds the initialiser's hardware out of registers, counters, comparators and gates. The entry
// point refuses bad sizes, makes the named wires, picks the variant and hands over to one of two
// builders, one for writing zeros and one for the three ROM sources. In both, a latched init
// request starts a state machine that loops once per address until a comparator sees NUMWORDS-1.
// The wires must exist before a builder runs, since it looks them up by name and uses some in
// expressions before driving them.
const char *const SOURCE = "tzl/tzl_mrvmem_init/tzl_mrvmem_init";

// The wires of the netlist, in the order they are made.
const char *const WIRE_NAMES[] = {"idle_state",         "done_state",         "rom_addr_state",
                                  "ram_addr_state",     "rom_data_capture_state", "ram_write_state",
                                  "addrct_eq_numwords", "addrct_lt_numwords", "waitct_eq_latency",
                                  "waitct_lt_latency",  "state_machine_clken", "reset_state_machine"};

}  // namespace

// Ask only for names that rtl_body has made as wires. The check catches an unknown name, but the
// name of an ordinary port would pass it and then be cast to the wrong type.
NBL_WIRE &TZL_MRVMEM_INIT::wire(const std::string &name)
{
    NBL_PORT *port = get_port_object(name);
    nbl_assert_check(port != nullptr, __LINE__, SOURCE);
    return *static_cast<NBL_WIRE *>(port);
}

NBL_DFFE &TZL_MRVMEM_INIT::new_register(const std::string &name, int width)
{
    NBL_DFFE *reg = new NBL_DFFE(this, width);
    nbl_assert_check(reg != nullptr, __LINE__, SOURCE);
    reg->set_dffe_instance_name(name);
    return *reg;
}

void TZL_MRVMEM_INIT::rtl_body(std::ostream &out)
{
    // Comes before anything is sized: an unassigned WIDTH of -1 would turn into a huge unsigned
    // width in the next statements. dump_hdl is still called, but with none of the netlist built.
    if (!passes_range_check()) {
        dump_hdl(out);
        return;
    }
    int width = WIDTH.get_value(true);
    MLIB_UINTEGER *zero = new MLIB_UINTEGER(0u, static_cast<unsigned>(width));
    for (const char *name : WIRE_NAMES)
        nbl_assert_check(new NBL_WIRE(this, name, 0) != nullptr, __LINE__, SOURCE);
    nbl_assert_check(new NBL_WIRE(this, "dataout_w", width) != nullptr, __LINE__, SOURCE);

    // Chosen before the settings check, so the warning about a missing data source comes ahead of
    // the check's own messages, and appears even when that check then refuses the build.
    VARIANT variant = choose_variant();
    if (passes_error_check()) {
        if (variant == ZERO) {
            build_zero_variant();
            dataout = *zero;
        } else {
            build_rom_variant(variant);
        }
    }
    dump_hdl(out);
    // The constant drives dataout in the zero variant, so it is kept until dump_hdl has finished.
    delete zero;
}

// Spends two enabled clocks on each word, ram_addr then ram_write. For NUMWORDS=2 the states run
// 00, 01, 10, 01, 10, 11, 00, with addresses 0 and 1 written in the two ram_write states. The data
// is constant, so no ROM ports are driven.
void TZL_MRVMEM_INIT::build_zero_variant()
{
    int widthad = WIDTHAD.get_value(true);
    int words = NUMWORDS.get_value(true);
    NBL_WIRE &idle = wire("idle_state"), &done = wire("done_state"), &ram_addr = wire("ram_addr_state"),
             &ram_write = wire("ram_write_state"), &addr_eq = wire("addrct_eq_numwords"),
             &addr_lt = wire("addrct_lt_numwords"), &wait_eq = wire("waitct_eq_latency"),
             &wait_lt = wire("waitct_lt_latency"), &clken_w = wire("state_machine_clken"),
             &reset = wire("reset_state_machine");

    // States: idle 00, ram_addr 01, ram_write 10, done 11.
    NBL_DFFE &state = new_register("state_reg", 2);
    NBL_DFFE &capture = new_register("capture_init", 0);
    TZL_LPM_COUNTER *addr_ctr = new TZL_LPM_COUNTER(this, "iname=addr_ctr", 0);
    TZL_LPM_COMPARE *addr_cmpr = new TZL_LPM_COMPARE(this, "iname=addr_cmpr", 0);
    TZL_LPM_COUNTER *wait_ctr = new TZL_LPM_COUNTER(this, "iname=wait_ctr", 0);
    TZL_LPM_COMPARE *wait_cmpr = new TZL_LPM_COMPARE(this, "iname=wait_cmpr", 0);
    nbl_assert_check(addr_ctr && addr_cmpr && wait_ctr && wait_cmpr, __LINE__, SOURCE);
    NBL_PORT &q = state.q, &cq = capture.q;

    NBL_PORT &idle_term_c = !q[1];
    idle = idle_term_c & (!q[0]);
    NBL_PORT &ram_addr_term_a = !q[1];
    ram_addr = ram_addr_term_a & q[0];
    NBL_PORT &ram_write_term_c = q[1];
    ram_write = ram_write_term_c & (!q[0]);
    NBL_PORT &done_term_c = q[1];
    done = done_term_c & q[0];
    // The state moves only when this enable is high: out of idle once a request is latched, out of
    // done unconditionally, and otherwise while the request is held. The term for ram_addr is also
    // true in every other state, so it holds the machine back only while the wait count is too
    // low.
    NBL_PORT &clken_w_term_c = idle & cq;
    NBL_PORT &clken_w_term_d = clken_w_term_c | (done & wait_eq);
    NBL_PORT &clken_w_term_e = !(ram_addr & wait_lt);
    NBL_PORT &clken_w_term_f = clken_w_term_e | (ram_addr & wait_eq);
    clken_w = clken & (clken_w_term_d | (cq & (clken_w_term_f | (ram_write & addr_eq))));
    // A write below the last address sends the machine back for the next word by clearing bit 1
    // and loading bit 0; at the last address the plain count from 10 to 11 reaches done.
    reset = ram_write & addr_lt;

    state.clk = clock;
    state.ena = clken_w;
    state.d[0] = !q[0];
    state.sclr[0] = 0;
    state.sload[0] = reset;
    NBL_PORT &d_term_h = q[1];
    state.d[1] = d_term_h ^ q[0];
    state.sclr[1] = reset;
    state.sload[1] = 0;

    capture.clk = clock;
    capture.ena = clken;
    // Holds the request from the clock after init until done, so a short pulse is enough. done
    // overrides init, so an init kept high is latched again one enabled clock later and starts
    // another pass.
    NBL_PORT &d_term_g = init | cq;
    capture.d = d_term_g & (!done);

    NBL_DFFE &prev = new_register("prev_state", 2);
    prev.clk = clock;
    prev.ena = clken;
    prev.d = q;
    NBL_PORT &p = prev.q;

    addr_ctr->lpm_width = widthad;
    addr_ctr->lpm_direction = "UP";
    addr_ctr->lpm_modulus = words;
    addr_ctr->clock = clock;
    addr_ctr->clk_en = clken;
    // Counts one state after ram_write, using the previous state, so the address stays steady
    // during the write and moves on in the following ram_addr.
    NBL_PORT &cnt_en_term_a = p[1];
    addr_ctr->cnt_en = cnt_en_term_a & (!p[0]);
    addr_ctr->sclr = idle;

    addr_cmpr->LPM_WIDTH = widthad;
    addr_cmpr->dataa = addr_ctr->q;
    // words - 1 fits in widthad bits because the settings check has refused more than 2 to the
    // power widthad words. For 16 words and widthad 4 it is 15.
    addr_cmpr->datab = words - 1;
    addr_eq = addr_cmpr->aeb;
    addr_lt = addr_cmpr->alb;

    wait_ctr->lpm_width = 1;
    wait_ctr->lpm_direction = "UP";
    // A modulus of 1 compared with 0 makes the wait finish at once, so ram_addr lasts a single
    // enabled clock whatever ROM_READ_LATENCY says.
    wait_ctr->lpm_modulus = 1;
    wait_ctr->clock = clock;
    wait_ctr->clk_en = clken;
    wait_ctr->cnt_en = ram_addr;
    wait_ctr->sclr = !ram_addr;

    wait_cmpr->LPM_WIDTH = 1;
    wait_cmpr->dataa = wait_ctr->q;
    wait_cmpr->datab = 0;
    wait_eq = wait_cmpr->aeb;
    wait_lt = wait_cmpr->alb;

    ram_address = addr_ctr->q;
    init_busy = cq;
    // A previous state of 01 means the machine is now in ram_write, so the write enable goes high
    // there, once per word.
    NBL_PORT &ram_wren_term_a = !p[1];
    ram_wren = ram_wren_term_a & p[0];
}

// Each word passes through rom_addr, rom_data_capture and ram_write. The variants differ in what
// ends rom_addr and in where the data comes from; with a latency of 2 a word takes four enabled
// clocks, two of them in rom_addr.
void TZL_MRVMEM_INIT::build_rom_variant(VARIANT variant)
{
    int width = WIDTH.get_value(true);
    int widthad = WIDTHAD.get_value(true);
    int words = NUMWORDS.get_value(true);
    int latency = ROM_READ_LATENCY.get_value(true);
    NBL_WIRE &idle = wire("idle_state"), &done = wire("done_state"), &rom_addr = wire("rom_addr_state"),
             &capture_state = wire("rom_data_capture_state"), &ram_write = wire("ram_write_state"),
             &addr_eq = wire("addrct_eq_numwords"), &addr_lt = wire("addrct_lt_numwords"),
             &wait_eq = wire("waitct_eq_latency"), &wait_lt = wire("waitct_lt_latency"),
             &clken_w = wire("state_machine_clken"), &reset = wire("reset_state_machine"),
             &dataout_w = wire("dataout_w");

    // States: idle 000, rom_addr 001, rom_data_capture 010, ram_write 011,
    // done 100.
    NBL_DFFE &state = new_register("state_reg", 3);
    NBL_DFFE &capture = new_register("capture_init", 0);
    NBL_PORT &q = state.q, &cq = capture.q;

    NBL_PORT &idle_term_a = !q[2];
    NBL_PORT &idle_term_b = idle_term_a & (!q[1]);
    idle = idle_term_b & (!q[0]);
    NBL_PORT &rom_addr_term_a = !q[2];
    NBL_PORT &rom_addr_term_b = rom_addr_term_a & (!q[1]);
    rom_addr = rom_addr_term_b & q[0];
    NBL_PORT &capture_state_term_a = !q[2];
    NBL_PORT &capture_state_term_b = capture_state_term_a & q[1];
    capture_state = capture_state_term_b & (!q[0]);
    NBL_PORT &ram_write_term_a = !q[2];
    NBL_PORT &ram_write_term_b = ram_write_term_a & q[1];
    ram_write = ram_write_term_b & q[0];
    NBL_PORT &done_term_a = q[2];
    NBL_PORT &done_term_b = done_term_a & (!q[1]);
    done = done_term_b & (!q[0]);
    // Leaving rom_addr: on rom_data_ready, or once the wait count is done.
    NBL_PORT *leave = nullptr;
    if (variant == OUTSIDE_ROM_HANDSHAKE) {
        // Despite its name this is true whenever the machine is not waiting in rom_addr, so leave
        // also lets ram_write advance.
        NBL_PORT &staying = !(rom_addr & (!rom_data_ready));
        leave = &(staying | (rom_addr & rom_data_ready));
    } else {
        NBL_PORT &staying = !(rom_addr & wait_lt);
        leave = &(staying | (rom_addr & wait_eq));
    }
    NBL_PORT &clken_w_term_a = idle & cq;
    NBL_PORT &clken_w_term_b = capture_state | done;
    clken_w = clken & (clken_w_term_a | (clken_w_term_b | (cq & (*leave | (ram_write & addr_eq)))));
    reset = ram_write & addr_lt;

    state.clk = clock;
    state.ena = clken_w;
    NBL_PORT &d_term_f = !q[2];
    state.d[0] = d_term_f & (!q[0]);
    // In ram_write, 011, the next-state inputs are 100. Going back to rom_addr, 001, therefore
    // needs bit 2 cleared and bit 0 loaded; with the clears alone the machine would drop into
    // idle.
    state.sload[0] = reset;
    state.sclr[0] = 0;
    NBL_PORT &d_term_d = !q[2];
    NBL_PORT &d_term_e = q[1];
    state.d[1] = d_term_d & (d_term_e ^ q[0]);
    state.sclr[1] = reset;
    state.sload[1] = 0;
    NBL_PORT &d_term_b = !q[2];
    NBL_PORT &d_term_c = d_term_b & q[1];
    state.d[2] = d_term_c & q[0];
    state.sclr[2] = reset;
    state.sload[2] = 0;

    capture.clk = clock;
    capture.ena = clken;
    NBL_PORT &d_term_a = init | cq;
    capture.d = d_term_a & (!done);
    init_busy = cq;

    TZL_LPM_COUNTER *addr_ctr = new TZL_LPM_COUNTER(this, "iname=addr_ctr", 0);
    TZL_LPM_COMPARE *addr_cmpr = new TZL_LPM_COMPARE(this, "iname=addr_cmpr", 0);
    nbl_assert_check(addr_ctr && addr_cmpr, __LINE__, SOURCE);
    addr_ctr->lpm_width = widthad;
    addr_ctr->lpm_direction = "UP";
    addr_ctr->lpm_modulus = words;
    addr_ctr->clock = clock;
    addr_ctr->cnt_en = ram_write;
    addr_ctr->clk_en = clken;
    // True in 000 and 100, so the address returns to 0 in idle and in done.
    NBL_PORT &sclr_term_a = !q[1];
    addr_ctr->sclr = sclr_term_a & (!q[0]);

    TZL_LPM_COUNTER *wait_ctr = new TZL_LPM_COUNTER(this, "iname=wait_ctr", 0);
    TZL_LPM_COMPARE *wait_cmpr = new TZL_LPM_COMPARE(this, "iname=wait_cmpr", 0);
    nbl_assert_check(wait_ctr && wait_cmpr, __LINE__, SOURCE);
    // The wait counter is held at 0 outside rom_addr and compared with latency - 1. Latency 3
    // counts 0, 1, 2 and leaves on the third enabled clock; latency 1 leaves on the first. The
    // internal ROM variant waits this way too.
    int wait_width = tzl_get_ceil_quotient_closest_to_power_of(2, latency, 1);
    wait_ctr->lpm_width = wait_width;
    wait_ctr->lpm_direction = "UP";
    wait_ctr->lpm_modulus = latency;
    wait_ctr->clock = clock;
    wait_ctr->clk_en = clken;
    wait_ctr->cnt_en = rom_addr;
    wait_ctr->sclr = !rom_addr;
    wait_cmpr->LPM_WIDTH = wait_width;
    wait_cmpr->dataa = wait_ctr->q;
    wait_cmpr->datab = latency - 1;
    wait_eq = wait_cmpr->aeb;
    wait_lt = wait_cmpr->alb;

    // Latches the address as the capture state ends, so it lines up with the captured data during
    // ram_write. The comparator reads this copy, so the end test concerns the word being written.
    NBL_DFFE &delay_addr = new_register("delay_addr", widthad);
    delay_addr.d = addr_ctr->q;
    delay_addr.clk = clock;
    delay_addr.ena = clken & capture_state;

    addr_cmpr->LPM_WIDTH = widthad;
    addr_cmpr->dataa = delay_addr.q;
    addr_cmpr->datab = words - 1;
    addr_eq = addr_cmpr->aeb;
    addr_lt = addr_cmpr->alb;

    ram_address = delay_addr.q;
    dataout = dataout_w;
    ram_wren = ram_write;

    if (variant == INTERNAL_ROM) {
        TZL_MRVSYNCRAM *rom = new TZL_MRVSYNCRAM(this, "iname=int_rom", 0);
        nbl_assert_check(rom != nullptr, __LINE__, SOURCE);
        rom->width_a = width;
        rom->widthad_a = widthad;
        rom->numwords_a = words;
        rom->init_file = INIT_FILE;
        rom->operation_mode = "rom";
        rom->outdata_reg_a = "UNREGISTERED";
        rom->clock0 = clock;
        rom->clocken0 = clken;
        rom->address_a = addr_ctr->q;
        // The read is clocked at the end of the capture state, the same edge that loads
        // delay_addr. With an unregistered output, the word is there in ram_write and needs no
        // data register of its own.
        rom->rden_a = capture_state;
        dataout_w = rom->q_a;
        return;
    }

    NBL_DFFE &delay_data = new_register("delay_data", width);
    delay_data.d = datain;
    delay_data.clk = clock;
    // Shares its enable with delay_addr so that address and data always belong to the same word;
    // datain has to be valid in the capture state.
    delay_data.ena = clken & capture_state;
    dataout_w = delay_data.q;
    rom_address = addr_ctr->q;

    NBL_DFFE &prev = new_register("prev_state", 3);
    prev.clk = clock;
    prev.ena = clken;
    prev.d = q;
    NBL_PORT &p = prev.q;
    NBL_PORT &rom_rden_term_a = !p[2];
    NBL_PORT &rom_rden_term_b = !p[1];
    NBL_PORT &rom_rden_term_c = rom_rden_term_b & (!p[0]);
    NBL_PORT &rom_rden_term_d = p[1];
    // High only in rom_addr when the state before was idle or ram_write, which is the first
    // enabled clock of each read. Further waiting for latency or rom_data_ready does not ask the
    // ROM again.
    NBL_PORT &rom_rden_term_e = rom_rden_term_a & (rom_rden_term_c | (rom_rden_term_d & p[0]));
    NBL_PORT &rom_rden_term_f = !q[2];
    NBL_PORT &rom_rden_term_g = rom_rden_term_f & (!q[1]);
    rom_rden = rom_rden_term_e & (rom_rden_term_g & q[0]);
}
