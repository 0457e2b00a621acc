// Serial-flash interface netlist: the element helpers, the top-level
// bindings, the command capture registers and the command decode.
#include <strings.h>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_mux2.h"
#include "nbl_range.h"
#include "tzl_mrv_graycounter.h"
#include "tzl_mrvasmi_parallel.h"

namespace {

const char *const NET_SOURCE = "tzl/tzl_mrvasmi_parallel/tzl_mrvasmi_parallel";

}  // namespace

// Creates a named wire and files it for net(). Using a name twice makes later lookups find the
// newer wire, while references already taken stay with the older one.
NBL_WIRE &TZL_MRVASMI_PARALLEL::wire(const std::string &name, int width)
{
    NBL_WIRE *w = new_wire(name, width);
    m_wires[name] = w;
    return *w;
}

// Finds a wire that already exists and never creates one. A name that wire() has not yet
// registered trips the check, which is what fixes the order of the build_ methods.
NBL_WIRE &TZL_MRVASMI_PARALLEL::net(const std::string &name)
{
    auto it = m_wires.find(name);
    nbl_assert_check(it != m_wires.end(), __LINE__, NET_SOURCE);
    return *it->second;
}

// Gives a register its clock and its reset and files it for reg_of(); the caller connects d and,
// where needed, ena and sclr. Width 0 makes a single-bit register.
NBL_DFFE &TZL_MRVASMI_PARALLEL::reg(const std::string &name, int width, bool falling)
{
    NBL_DFFE *r = new NBL_DFFE(this, width);
    nbl_assert_check(r != nullptr, __LINE__, NET_SOURCE);
    r->set_dffe_instance_name(name);
    // The falling-edge variant is a register on the inverted clock, which costs one more gate for
    // each such register.
    if (falling)
        r->clk = !net("clkin_wire");
    else
        r->clk = net("clkin_wire");
    // clrn is active low, so a high reset clears the register.
    r->clrn = !reset;
    m_regs[name] = r;
    return *r;
}

// Selects with plain gates, bit by bit: four passes while the mode wire is 1, three while it is 0.
// build_sequencing_wires creates that wire only with use_en4b_addr, so callers test the option
// first.
NBL_PORT &TZL_MRVASMI_PARALLEL::by_address_mode(NBL_PORT &four, NBL_PORT &three)
{
    // The flash powers up taking three address bytes and keeps the mode
    // that the last en4b_addr or ex4b_addr set (a reset of the module does
    // not change it).
    NBL_PORT &mode = net("addr4b_mode_wire");
    // Kept in a statement of its own so that this gate is always made before the inverter and the
    // gate for three.
    NBL_PORT &when_four = mode & four;
    return when_four | ((!mode) & three);
}

NBL_DFFE &TZL_MRVASMI_PARALLEL::reg_of(const std::string &name)
{
    auto it = m_regs.find(name);
    nbl_assert_check(it != m_regs.end(), __LINE__, NET_SOURCE);
    return *it->second;
}

NBL_MUX21 &TZL_MRVASMI_PARALLEL::mux(const std::string &name, int width)
{
    NBL_MUX21 *m = new NBL_MUX21(this, name.c_str(), width);
    nbl_assert_check(m != nullptr, __LINE__, NET_SOURCE);
    m->set_mux_instance_name(name);
    return *m;
}

// The counterpart of reg() for counters: the name goes in through the parameter text, and the
// counter is filed for gray_of().
TZL_MRV_GRAYCOUNTER &TZL_MRVASMI_PARALLEL::gray(const std::string &name, int width, bool falling)
{
    std::string text = "iname=" + name;
    TZL_MRV_GRAYCOUNTER *g = new TZL_MRV_GRAYCOUNTER(this, text.c_str(), 0);
    nbl_assert_check(g != nullptr, __LINE__, NET_SOURCE);
    g->WIDTH = width;
    if (falling)
        g->clock = !net("clkin_wire");
    else
        g->clock = net("clkin_wire");
    g->aclr = reset;
    m_grays[name] = g;
    return *g;
}

TZL_MRV_GRAYCOUNTER &TZL_MRVASMI_PARALLEL::gray_of(const std::string &name)
{
    auto it = m_grays.find(name);
    nbl_assert_check(it != m_grays.end(), __LINE__, NET_SOURCE);
    return *it->second;
}

// A constant 0 shared by its users. The wire is made at the first call, so the place of that call
// in the build decides which wire number it takes.
NBL_PORT &TZL_MRVASMI_PARALLEL::zero()
{
    if (m_zero == nullptr) {
        m_zero = &wire("beyond_width_wire");
        *m_zero = 0;
    }
    return *m_zero;
}

// Ignores case, so "quad" and "QUAD" choose the same structure; no other spelling matches.
bool TZL_MRVASMI_PARALLEL::data_width_is(const char *word) const
{
    return strcasecmp(m_info.data_width.c_str(), word) == 0;
}

// A one-bit register with only its clear connected: the block that
// uses it connects the rest.
void TZL_MRVASMI_PARALLEL::bare_reg(const std::string &name)
{
    NBL_DFFE *r = new NBL_DFFE(this, 0);
    nbl_assert_check(r != nullptr, __LINE__, NET_SOURCE);
    r->set_dffe_instance_name(name);
    r->clrn = !reset;
    // Filed like the others, so that the block completing it can find it through reg_of().
    m_regs[name] = r;
}

// Has to run first: it creates the command, clear and busy wires that the other build_ methods
// look up, and ties the module's ports to them. Most of these wires get their drivers later, so
// the outputs are connected here to wires still without a source.
void TZL_MRVASMI_PARALLEL::build_top_level()
{
    for (const char *name : {"clkin_wire", "read_sid_wire", "read_wire", "rden_wire", "wren_wire", "write_wire",
                             "sec_erase_wire", "die_erase_wire", "bulk_erase_wire", "sec_protect_wire",
                             "read_status_wire", "fast_read_wire", "read_rdid_wire", "reset_addren_wire",
                             "read_dummyclk_wire", "ex4b_addr_wire", "data_valid_wire", "busy_wire"})
        wire(name);
    net("clkin_wire") = clkin;
    net("rden_wire") = rden;
    // Without a wren port the wire is constant 1, so captures that ask for wren depend on busy
    // alone.
    if (m_info.use_wren)
        net("wren_wire") = wren;
    else
        net("wren_wire") = 1;
    if (m_info.use_shift_bytes)
        wire("shift_bytes_wire") = shift_bytes;
    data_valid = net("data_valid_wire");
    if (m_info.use_fast_read) {
        // Only created here because busy needs its output; build_decode connects its data and
        // enable.
        NBL_DFFE &delay = reg("busy_delay_reg", 0, true);
        busy = net("busy_wire") | delay.q;
    } else {
        busy = net("busy_wire");
    }
    if (m_info.use_illegal_write) {
        wire("ill_write_wire");
        // The delay register exists only with fast read; it gets its reset here but no clock or
        // data.
        if (m_info.use_fast_read)
            bare_reg("illegal_write_dly_reg");
        illegal_write = net("ill_write_wire");
    }
    if (m_info.use_illegal_erase) {
        wire("ill_erase_wire");
        if (m_info.use_fast_read)
            bare_reg("illegal_erase_dly_reg");
        illegal_erase = net("ill_erase_wire");
    }
    for (const char *name : {"clr_read_wire", "clr_read_wire2", "clr_write_wire", "clr_write_wire2", "clr_rstat_wire"})
        wire(name);
}

namespace {

enum CAPTURE_PATTERN { READ_PATTERN, WRITE_PATTERN, PLAIN_PATTERN };

}  // namespace

// Turns the strobes into levels that last for a whole operation. The loop closes through
// build_decode: a captured strobe raises its do_ wire, that raises busy_wire, and busy_wire shuts
// the enables here until the clear pulse arrives. It also creates clear and request wires,
// read_nonvolatile among them, that build_decode and later blocks look up.
void TZL_MRVASMI_PARALLEL::build_command_capture()
{
    // A strobe is taken on an idle clock (with rden or wren as its pattern
    // asks) and held until the clear pulse of its operation.
    auto capture = [this](const char *name, NBL_PORT &strobe, CAPTURE_PATTERN pattern, const char *clear,
                          const char *command) {
        NBL_DFFE &r = reg(name, 0, false);
        r.d = strobe;
        NBL_WIRE &c = net(clear);
        // Example: fast_read and rden are high at an idle clock, so q becomes 1 and busy closes
        // the enable. Later strobes are ignored until clr_read_wire rises; it opens the enable
        // again and, as busy is still high, sclr wins over the strobe and q returns to 0.
        if (pattern == READ_PATTERN)
            r.ena = ((!net("busy_wire")) & net("rden_wire")) | c;
        else if (pattern == WRITE_PATTERN)
            r.ena = ((!net("busy_wire")) & net("wren_wire")) | c;
        else
            r.ena = (!net("busy_wire")) | c;
        // Some clear pulses are still high at the first idle clock (the
        // status clear, for one, is taken a clock after the end of its
        // operation); a clear acts only while an operation is on, so that a
        // strobe given at the first idle clock after busy fell is kept.
        r.sclr = c & net("busy_wire");
        net(command) = r.q;
    };
    if (m_info.use_read_sid) {
        wire("clr_sid_wire");
        capture("read_sid_reg", read_sid, PLAIN_PATTERN, "clr_sid_wire", "read_sid_wire");
    } else {
        net("read_sid_wire") = 0;
    }
    if (m_info.use_read_rdid) {
        wire("clr_rdid_wire");
        capture("read_rdid_reg", read_rdid, PLAIN_PATTERN, "clr_rdid_wire", "read_rdid_wire");
    } else {
        net("read_rdid_wire") = 0;
    }
    // The address-mode commands, the write and the erases share clr_write_wire, so one pulse
    // clears all of them that are held at that moment.
    if (m_info.use_en4b_addr)
        capture("reset_addren_reg", en4b_addr, WRITE_PATTERN, "clr_write_wire", "reset_addren_wire");
    else
        net("reset_addren_wire") = 0;
    if (m_info.use_ex4b_addr)
        capture("ex4b_addr_reg", ex4b_addr, WRITE_PATTERN, "clr_write_wire", "ex4b_addr_wire");
    else
        net("ex4b_addr_wire") = 0;
    // A module has either the fast read or the plain read, never both; the wire of the unused one
    // is tied to 0 because the decode reads both.
    if (m_info.use_fast_read) {
        net("read_wire") = 0;
        capture("fast_read_reg", fast_read, READ_PATTERN, "clr_read_wire", "fast_read_wire");
        if (m_info.use_read_dummyclk && m_device.supports_dual_quad) {
            wire("clr_freadkfdq_wire");
            wire("volatile_empty_wire");
            wire("read_nonvolatile");
            capture("read_dummyclk_reg", read_dummyclk, PLAIN_PATTERN, "clr_freadkfdq_wire", "read_dummyclk_wire");
            NBL_WIRE &nv_request = wire("read_nonvdummyclk_in_wire");
            // The second request is made by the module itself: once the first has been cleared,
            // volatile_empty_wire being high asks for the nonvolatile read. Both registers use the
            // same clear.
            nv_request = (!net("read_dummyclk_wire")) & net("volatile_empty_wire");
            capture("read_nonvdummyclk_reg", nv_request, PLAIN_PATTERN, "clr_freadkfdq_wire", "read_nonvolatile");
        }
    } else {
        net("fast_read_wire") = 0;
        capture("read_reg", read, READ_PATTERN, "clr_read_wire", "read_wire");
    }
    if (m_info.use_write)
        capture("write_reg", write, WRITE_PATTERN, "clr_write_wire", "write_wire");
    else
        net("write_wire") = 0;
    if (m_info.use_sector_erase)
        capture("sec_erase_reg", sector_erase, WRITE_PATTERN, "clr_write_wire", "sec_erase_wire");
    else
        net("sec_erase_wire") = 0;
    if (m_info.use_die_erase)
        capture("die_erase_reg", die_erase, WRITE_PATTERN, "clr_write_wire", "die_erase_wire");
    else
        net("die_erase_wire") = 0;
    if (m_info.use_bulk_erase)
        capture("bulk_erase_reg", bulk_erase, WRITE_PATTERN, "clr_write_wire", "bulk_erase_wire");
    else
        net("bulk_erase_wire") = 0;
    if (m_info.use_sector_protect) {
        wire("clr_secprot_wire");
        wire("clr_secprot_wire1");
        capture("sec_prot_reg", sector_protect, WRITE_PATTERN, "clr_secprot_wire", "sec_protect_wire");
    } else {
        net("sec_protect_wire") = 0;
    }
    if (m_info.use_read_status)
        capture("read_status_reg", read_status, PLAIN_PATTERN, "clr_rstat_wire", "read_status_wire");
    else
        net("read_status_wire") = 0;
}

// Reduces the captured strobes to the operation that may run, by a fixed priority, and derives
// busy_wire from the result. A strobe that loses stays in its capture register and is decoded once
// those above it are cleared, unless the same pulse clears it too. Disabled operations are tied to
// 0 so that later gates can read their wires.
void TZL_MRVASMI_PARALLEL::build_decode()
{
    const PARAM_INFO &i = m_info;
    for (const char *name :
         {"do_read_rdid", "do_read_sid", "do_sec_prot", "do_read", "do_write", "do_read_stat", "do_sec_erase",
          "do_die_erase", "do_bulk_erase", "do_write_rstat", "do_sprot_rstat", "do_wren", "do_write_wren",
          "do_secprot_wren", "do_fast_read", "do_4baddr", "do_fread_kfdq", "do_write_volatile",
          "do_write_volatile_wren", "do_write_volatile_rstat", "do_read_nonvolatile", "do_read_volatile",
          "do_wait_dummyclk", "do_polling", "do_ex4baddr"})
        wire(name);
    NBL_WIRE &nv = net("do_read_nonvolatile"), &rdid = net("read_rdid_wire"), &sid = net("read_sid_wire");
    NBL_WIRE &sp = net("sec_protect_wire"), &wr = net("write_wire"), &rs = net("read_status_wire");
    NBL_WIRE &se = net("sec_erase_wire"), &en = net("reset_addren_wire"), &ex = net("ex4b_addr_wire");
    bool dummy_setting = i.use_write_dummy_clk && m_device.supports_dual_quad;

    // The priority chain up to and including the term named last.
    auto chain = [&](int upto) -> NBL_PORT & {
        NBL_PORT *c = &!nv;
        if (upto >= 1) c = &(*c & (!rdid));
        if (upto >= 2) c = &(*c & (!sid));
        if (upto >= 3) c = &(*c & (!sp));
        if (upto >= 4) c = &(*c & (!(net("read_wire") | net("fast_read_wire"))));
        if (upto >= 5) c = &(*c & (!wr));
        if (upto >= 6) c = &(*c & (!rs));
        if (upto >= 7) c = &(*c & (!se));
        if (upto >= 8) c = &(*c & (!(net("bulk_erase_wire") | net("die_erase_wire"))));
        if (upto >= 9) c = &(*c & (!en));
        if (upto >= 10) c = &(*c & (!ex));
        return *c;
    };

    if (i.use_read_rdid)
        net("do_read_rdid") = (!nv) & rdid;
    else
        net("do_read_rdid") = 0;
    if (i.use_read_sid)
        net("do_read_sid") = chain(1) & sid;
    else
        net("do_read_sid") = 0;
    if (i.use_sector_protect)
        net("do_sec_prot") = chain(2) & sp;
    else
        net("do_sec_prot") = 0;
    if (i.use_fast_read) {
        net("do_fast_read") = chain(3) & net("fast_read_wire");
        net("do_read") = 0;
        if (i.use_read_dummyclk && m_device.supports_dual_quad) {
            // The dummy-clock read has the lowest rank and waits for everything else. With
            // use_write_dummy_clk the request goes to do_fread_kfdq, otherwise straight to
            // do_read_volatile.
            NBL_PORT &x = chain(10) & net("read_dummyclk_wire");
            if (i.use_write_dummy_clk) {
                net("do_fread_kfdq") = x;
            } else {
                net("do_fread_kfdq") = 0;
                net("do_read_volatile") = x;
            }
            // Connects the wire that heads every chain. Gates built above already read it, which
            // is fine in a netlist, where a wire may be used before its driver is attached.
            nv = net("read_nonvolatile");
        } else {
            net("do_fread_kfdq") = 0;
            net("do_read_volatile") = 0;
            nv = 0;
        }
    } else {
        net("do_fast_read") = 0;
        net("do_fread_kfdq") = 0;
        net("do_read_volatile") = 0;
        nv = 0;
        // Left operand first: a compiler evaluates a gate's operands in an
        // order of its own, and every new gate takes the next wire number.
        NBL_PORT &no_rdid = !rdid;
        NBL_PORT &no_sid = no_rdid & (!sid);
        // The chain without its nonvolatile term, which is constant 0 when there is no fast read.
        net("do_read") = (no_sid & (!sp)) & net("read_wire");
    }
    if (i.use_write)
        net("do_write") = chain(4) & wr;
    else
        net("do_write") = 0;
    bool status_side = i.use_read_status || i.use_write || i.use_sector_protect || i.use_sector_erase ||
                       i.use_bulk_erase || i.use_die_erase || i.use_en4b_addr || i.use_ex4b_addr || dummy_setting;
    // A status read is either the user's own, ranked below a write, or a poll inside a write,
    // protect or volatile-register operation. The polls bypass the chain because the parent's
    // strobe is still held, so do_write and do_read_stat can be high together; build_address_path
    // relies on telling such phases apart.
    if (status_side)
        net("do_read_stat") =
            (((chain(5) & rs) | net("do_write_rstat")) | net("do_sprot_rstat")) | net("do_write_volatile_rstat");
    else
        net("do_read_stat") = 0;
    if (i.use_sector_erase)
        net("do_sec_erase") = chain(6) & se;
    else
        net("do_sec_erase") = 0;
    if (i.use_die_erase)
        net("do_die_erase") = chain(7) & net("die_erase_wire");
    else
        net("do_die_erase") = 0;
    if (i.use_bulk_erase)
        net("do_bulk_erase") = chain(7) & net("bulk_erase_wire");
    else
        net("do_bulk_erase") = 0;
    if (i.use_en4b_addr)
        net("do_4baddr") = chain(8) & en;
    else
        net("do_4baddr") = 0;
    if (i.use_ex4b_addr)
        net("do_ex4baddr") = chain(9) & ex;
    else
        net("do_ex4baddr") = 0;
    // The operations that need a write enable first; a plain status read is the difference from
    // the list above.
    bool write_side = i.use_write || i.use_bulk_erase || i.use_sector_protect || i.use_sector_erase ||
                      i.use_die_erase || i.use_en4b_addr || i.use_ex4b_addr || dummy_setting;
    // do_wren is a phase of a larger operation, which is why it does not appear in the OR for busy
    // below.
    if (write_side)
        net("do_wren") = (net("do_write_wren") | net("do_secprot_wren")) | net("do_write_volatile_wren");
    else
        net("do_wren") = 0;

    // Busy is high while any operation is decoded. When one operation ends with another waiting,
    // the waiting one takes over and busy stays up.
    NBL_PORT *b = &net("do_read_rdid");
    for (const char *name : {"do_read_sid", "do_read", "do_fast_read", "do_write", "do_sec_prot", "do_read_stat",
                             "do_sec_erase", "do_bulk_erase", "do_die_erase", "do_4baddr", "do_read_volatile",
                             "do_fread_kfdq", "do_read_nonvolatile", "do_ex4baddr"})
        b = &(*b | net(name));
    net("busy_wire") = *b;

    if (i.use_fast_read) {
        // busy stays high until the copy taken at the next falling edge
        // has fallen too.
        NBL_DFFE &delay = reg_of("busy_delay_reg");
        NBL_DFFE &power_up = reg("power_up_reg", 0, false);
        // When busy_wire falls after a rising edge, power_up is still 1, so the falling edge half
        // a clock later loads 0 into delay and busy drops there. At the next rising edge power_up
        // sees both at 0 and closes the enable of delay until the next operation.
        power_up.d = net("busy_wire") | delay.q;
        delay.set_dffe_instance_name("busy_delay_reg");
        delay.ena = power_up.q;
        delay.d = net("busy_wire");
    }
}

// Creates the stage, polling and die-crossing wires without drivers, apart from in_operation.
// build_data_lines, build_serial_output_wires and build_address_path look them up, so it must run
// before them, and after build_top_level, which creates busy_wire.
void TZL_MRVASMI_PARALLEL::build_sequencing_wires()
{
    for (const char *name :
         {"end_one_cycle", "in_operation", "end_add_cycle", "end_operation", "end_ophdly", "stage2_wire",
          "stage3_wire", "stage4_wire", "end_read", "end_fast_read", "write_prot_true", "write_prot_true2",
          "illegal_write_prot", "st_busy_wire", "start_poll", "start_wrpoll", "start_sppoll", "start_frpoll",
          "shift_pgwr_data", "end_pgwr_data"})
        wire(name);
    wire("pagewr_buf_not_empty", m_p);
    if (m_info.use_en4b_addr)
        wire("addr4b_mode_wire");
    wire("end1_cyc_reg_in_wire");
    wire("addr_overdie");
    wire("addr_overdie_pos");
    wire("do_addr_overdie");
    // As wide as the address registers, since build_address_path ORs it into them bit by bit.
    wire("addr_reg_overdie", m_w);
    wire("end_op_wire");
    // A second name for busy_wire, with no delay between the two.
    net("in_operation") = net("busy_wire");
}
