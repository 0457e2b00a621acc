// SPI user-flash interface: ports, parameters, version, the checks of
// rtl_body, the frame both circuits share and the netlist helpers.
#include "tzl_mrvufm_spi.h"

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_post_error.h"
#include "nbl_range.h"
#include "nbl_tri.h"
#include "tzl_mrvufm_common.h"

namespace {

const char *const SOURCE = "tzl/tzl_mrvunvm/tzl_mrvufm_spi";
const char *const BASE_SOURCE = "tzl/tzl_mrvunvm/tzl_mrvufm_spi_base";

}  // namespace

void get_tzl_mrvufm_spi_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrvufm_spi"] = TZL_MRVUFM_SPI_BUILD_STAMP;
    tzl_mrvufm_enter_libraries(versions);
}

TZL_MRVUFM_SPI::TZL_MRVUFM_SPI(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvufm_spi", parameters, count), si(this, "si"), sck(this, "sck"), ncs(this, "ncs"),
      oscena(this, "oscena"), so(this, "so"), osc(this, "osc"), BYTE_OF_PAGE_WRITE(this, "BYTE_OF_PAGE_WRITE", 8),
      WIDTH_UFM_ADDRESS(this, "WIDTH_UFM_ADDRESS", 9), ACCESS_MODE(this, "ACCESS_MODE", "READ_WRITE|READ_ONLY", -1),
      LPM_FILE(this, "LPM_FILE", "UNUSED", 0), DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      OSC_FREQUENCY(this, "OSC_FREQUENCY", 180000), CONFIG_MODE(this, "CONFIG_MODE", "BASE|EXTENDED", -1),
      PROGRAM_TIME(this, "PROGRAM_TIME", 1600000), ERASE_TIME(this, "ERASE_TIME", 500000000), m_lut_count(0)
{
    set_instance_basename("mrvufm_spi");
    // With oscena left unconnected the port takes 1, which keeps the oscillator enabled.
    oscena.set_default_port_value(1);
}

// Copies the ports, the parameters and m_lut_count. The maps of nets, registers and counters are
// left out, since their pointers refer to elements built for the other object.
TZL_MRVUFM_SPI::TZL_MRVUFM_SPI(const TZL_MRVUFM_SPI &other)
    : NBL_GENERATOR(other), si(other.si), sck(other.sck), ncs(other.ncs), oscena(other.oscena), so(other.so),
      osc(other.osc), BYTE_OF_PAGE_WRITE(other.BYTE_OF_PAGE_WRITE), WIDTH_UFM_ADDRESS(other.WIDTH_UFM_ADDRESS),
      ACCESS_MODE(other.ACCESS_MODE), LPM_FILE(other.LPM_FILE), DEVICE_FAMILY(other.DEVICE_FAMILY),
      OSC_FREQUENCY(other.OSC_FREQUENCY), CONFIG_MODE(other.CONFIG_MODE), PROGRAM_TIME(other.PROGRAM_TIME),
      ERASE_TIME(other.ERASE_TIME), m_lut_count(other.m_lut_count)
{
}

TZL_MRVUFM_SPI::~TZL_MRVUFM_SPI() = default;

// The new slice starts from the constructor's default parameter values; only its index, array
// parent and instance name are set here.
void TZL_MRVUFM_SPI::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVUFM_SPI *copy = new TZL_MRVUFM_SPI(parent, nullptr, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void TZL_MRVUFM_SPI::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvufm_spi_version(versions); }

// The three generators are local and have no parent: they are made only to be reported and are
// gone on return.
void TZL_MRVUFM_SPI::get_inheritable()
{
    TZL_MRV_GRAYCOUNTER gray_counter(nullptr, nullptr, 0);
    tell_inheritable(gray_counter);
    TZL_LPM_COUNTER lpm_counter(nullptr, nullptr, 0);
    tell_inheritable(lpm_counter);
    TZL_DOVRAII_UFM flash(nullptr, nullptr, 0);
    tell_inheritable(flash);
}

void TZL_MRVUFM_SPI::rtl_body(std::ostream &out)
{
    for (const char *rule : {"c101", "c103", "c104", "c106", "d101", "r101", "s102", "s104"})
        set_morvane_internal_option(std::string("suppress_da_rule_internal=") + rule);
    std::string config = CONFIG_MODE.get_value(true);
    std::string access = ACCESS_MODE.get_value(true);
    // An illegal ACCESS_MODE is posted, but the circuit is still built. read_settings compares
    // with READ_WRITE only, so such a value leaves m_read_write false, just as READ_ONLY does.
    if (!tzl_mrvufm_same(access, "READ_WRITE") && !tzl_mrvufm_same(access, "READ_ONLY"))
        nbl_post_error(*this, "Illegal value (%1!s!) for ACCESS_MODE/ETZL_MRVUFM_ILLEGAL_ACCESS_MODE", access.c_str());
    if (tzl_mrvufm_same(config, "BASE")) {
        construct_base_spi_circuit();
    } else if (tzl_mrvufm_same(config, "EXTENDED")) {
        construct_extended_spi_circuit();
    } else {
        // No instruction set to build: the module keeps its ports and is
        // written as an error file.
        nbl_post_error(*this, "Illegal value (%1!s!) for CONFIG_MODE/ETZL_MRVUFM_ILLEGAL_CONFIG_MODE", config.c_str());
    }
    update_resource_map("lut", m_lut_count);
    dump_hdl(out);
}

// --- the frame ----------------------------------------------------------------

void TZL_MRVUFM_SPI::read_settings()
{
    // Forgets the names of an earlier build, so that net and r cannot return its elements; the
    // elements are not deleted here. build_flash relies on the memory file and times set below.
    m_nets.clear();
    m_regs.clear();
    m_grays.clear();
    m_memory_file = tzl_mrvufm_memory_file(LPM_FILE.get_value(true));
    m_read_write = tzl_mrvufm_same(ACCESS_MODE.get_value(true), "READ_WRITE");
    m_program_time = tzl_mrvufm_program_time(PROGRAM_TIME.get_value(true));
    m_erase_time = tzl_mrvufm_erase_time(ERASE_TIME.get_value(true));
}

// Makes the flash block and the wires around it without connecting them. connect_flash and
// connect_ports look these wires up by name, so this has to run before both.
void TZL_MRVUFM_SPI::build_flash(int content_word_width)
{
    for (const char *name : {"si_wire", "sck_wire", "ncs_wire", "so_wire"})
        wire(name);
    m_flash = new TZL_DOVRAII_UFM(this, nullptr, 0);
    check(m_flash, __LINE__);
    for (const char *name : {"ufm_program", "ufm_erase", "ufm_oscena", "ufm_arclk", "ufm_arshft", "ufm_ardin",
                             "ufm_drclk", "ufm_drshft", "ufm_drdin", "ufm_busy", "ufm_bgpbusy", "ufm_osc",
                             "ufm_drdout"})
        wire(name);
    TZL_DOVRAII_UFM &flash = *m_flash;
    flash.address_width = 9;
    flash.init_file = m_memory_file;
    flash.osc_frequency = OSC_FREQUENCY.get_value(true);
    flash.program_time = m_program_time;
    flash.erase_time = m_erase_time;
    // A memory file is read as words of content_word_width bits with 9 address bits, which gives
    // 2^9 = 512 addresses. Without a file the content is assigned only for 16-bit words; for other
    // widths nothing is done here.
    if (!tzl_mrvufm_same(m_memory_file, "none"))
        flash.read_memory_file(content_word_width, 9);
    else if (content_word_width == 16)
        flash.assign_memory_content();
}

void TZL_MRVUFM_SPI::connect_flash()
{
    TZL_DOVRAII_UFM &flash = *m_flash;
    flash.oscena = net("ufm_oscena");
    net("ufm_osc") = flash.osc;
    flash.program = net("ufm_program");
    flash.erase = net("ufm_erase");
    net("ufm_busy") = flash.busy;
    net("ufm_bgpbusy") = flash.bgpbusy;
    flash.arclk = net("ufm_arclk");
    flash.arshft = net("ufm_arshft");
    flash.ardin = net("ufm_ardin");
    flash.drclk = net("ufm_drclk");
    flash.drshft = net("ufm_drshft");
    flash.drdin = net("ufm_drdin");
    net("ufm_drdout") = flash.drdout;
}

void TZL_MRVUFM_SPI::connect_ports()
{
    net("si_wire") = si;
    net("sck_wire") = sck;
    net("ncs_wire") = ncs;
    so = net("so_wire");
    net("ufm_oscena") = oscena;
    if (osc.is_used())
        osc = net("ufm_osc");
}

// --- netlist helpers ------------------------------------------------------------

void TZL_MRVUFM_SPI::check(const void *allocated, int line)
{
    nbl_assert_check(allocated != nullptr, line, m_extended ? SOURCE : BASE_SOURCE);
}

NBL_WIRE &TZL_MRVUFM_SPI::wire(const std::string &name)
{
    NBL_WIRE *w = new NBL_WIRE(this, name, 0, 0);
    check(w, __LINE__);
    m_nets[name] = w;
    return *w;
}

NBL_PORT &TZL_MRVUFM_SPI::net(const std::string &name)
{
    auto it = m_nets.find(name);
    // Checked before the dereference, because an unknown name has no element behind it: the wire
    // has to be made with wire first.
    nbl_assert_check(it != m_nets.end(), __LINE__, SOURCE);
    return *it->second;
}

// Clock, data and enable are left to the caller. Only a named register can be found again with r;
// an unnamed one is reached through the returned reference.
NBL_DFFE &TZL_MRVUFM_SPI::reg(const std::string &name, int width)
{
    NBL_DFFE *dffe = new NBL_DFFE(this, width);
    check(dffe, __LINE__);
    if (!name.empty()) {
        dffe->set_dffe_instance_name(name);
        m_regs[name] = dffe;
    }
    return *dffe;
}

NBL_DFFE &TZL_MRVUFM_SPI::r(const std::string &name)
{
    auto it = m_regs.find(name);
    nbl_assert_check(it != m_regs.end(), __LINE__, SOURCE);
    return *it->second;
}

TZL_MRV_GRAYCOUNTER &TZL_MRVUFM_SPI::gray(const std::string &name, int width)
{
    TZL_MRV_GRAYCOUNTER *counter = new TZL_MRV_GRAYCOUNTER(this, ("iname=" + name).c_str(), 0);
    check(counter, __LINE__);
    counter->WIDTH = width;
    m_grays[name] = counter;
    return *counter;
}

// Unlike gray, this records no name, so the caller has to use the returned reference to connect
// the clock and set any modulus.
TZL_LPM_COUNTER &TZL_MRVUFM_SPI::counter(const char *parameters, int width)
{
    TZL_LPM_COUNTER *c = new TZL_LPM_COUNTER(this, parameters, 0);
    check(c, __LINE__);
    c->lpm_direction = "UP";
    c->lpm_width = width;
    return *c;
}

// Chains two-input gates from the left: a, b, c becomes (a & b) & c, so n terms add n - 1 gates
// and a single term comes back unchanged. The list must not be empty, as its front is taken
// unconditionally.
NBL_PORT &TZL_MRVUFM_SPI::all(const std::vector<NBL_PORT *> &terms)
{
    NBL_PORT *chain = terms.front();
    for (size_t i = 1; i < terms.size(); ++i)
        chain = &(*chain & *terms[i]);
    return *chain;
}

NBL_PORT &TZL_MRVUFM_SPI::any(const std::vector<NBL_PORT *> &terms)
{
    NBL_PORT *chain = terms.front();
    for (size_t i = 1; i < terms.size(); ++i)
        chain = &(*chain | *terms[i]);
    return *chain;
}

// Gives one term per bit, highest first: the bit itself where value has a 1, its inverse where it
// has a 0. Width 4 and value 5 give !q3, q2, !q1, q0; all over that list is high just when q is 5.
// Bits of value above width are ignored.
std::vector<NBL_PORT *> TZL_MRVUFM_SPI::equals(NBL_PORT &q, int width, int value)
{
    std::vector<NBL_PORT *> terms;
    for (int bit = width - 1; bit >= 0; --bit) {
        NBL_PORT &b = q[bit];
        terms.push_back((value >> bit) & 1 ? &b : &static_cast<NBL_PORT &>(!b));
    }
    return terms;
}

std::vector<NBL_PORT *> TZL_MRVUFM_SPI::gray_count(TZL_MRV_GRAYCOUNTER &c, int width, int n)
{
    // n ^ (n >> 1) is the Gray code of n. For n = 5 and width 3 it is 101 ^ 010 = 111, so the
    // terms are q2, q1 and q0 without inverses.
    return equals(c.q, width, n ^ (n >> 1));
}

// Data enters at bit 0 and moves up one place per enabled clock, so with width 8 the first bit
// stands in q[7] after eight of them. Only d is connected here.
void TZL_MRVUFM_SPI::shift(NBL_DFFE &dffe, int width, NBL_PORT &in)
{
    dffe.d[0] = in;
    for (int bit = 1; bit < width; ++bit)
        dffe.d[bit] = dffe.q[bit - 1];
}
