// I2C user-flash interface: ports, parameters, version, the checks of
// rtl_body, the resource estimate and the netlist helpers the sections share.
#include "tzl_mrvufm_i2c.h"

#include <strings.h>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_post_error.h"
#include "nbl_range.h"
#include "tzl_dovraii.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_counter.h"
#include "tzl_lpm_decode.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrv_graycounter.h"
#include "tzl_mrvufm_common.h"

namespace {

// Turns the parameters of an I2C flash interface into a netlist of wires, gates and registers and
// writes it as HDL. rtl_body checks the parameters, records a LUT estimate, builds either the page
// or the single-byte circuit and dumps the result last. The section builders share elements by
// name through m_nets and m_regs, so a section can look up only what has already been entered. The
// helpers at the end form gate chains, counter decodes and holding registers, and m_page selects
// the style of the latter. The order in which elements are created shows in the output, because it
// decides their wire numbers.
const char *const SOURCE = "tzl/tzl_mrvunvm/tzl_mrvufm_i2c";
const char *const PAGE_SOURCE = "tzl/tzl_mrvunvm/tzl_mrvufm_i2c_page";

bool same(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

}  // namespace

// The result has exactly count entries, whatever the length of text. A missing or non-binary
// character becomes 0 and clears ok, and characters beyond count are ignored: "1x" with count 3
// gives 1, 0, 0 and ok false.
std::vector<int> tzl_mrvufm_i2c_digits(const std::string &text, int count, bool &ok)
{
    std::vector<int> digits;
    ok = true;
    for (int i = 0; i < count; ++i) {
        char c = i < static_cast<int>(text.size()) ? text[static_cast<size_t>(i)] : '\0';
        if (c != '0' && c != '1')
            ok = false;
        digits.push_back(c == '1' ? 1 : 0);
    }
    return digits;
}

// Short values are filled with zeros on the left and long ones keep their first four characters:
// "11" becomes "0011", "10101" becomes "1010" and an empty value "0000". UNUSED has to be tested
// first, or it would be cut to "UNUS". Whether the characters are binary digits is not tested
// here.
std::string tzl_mrvufm_i2c_prefix(const std::string &value)
{
    if (same(value, "UNUSED"))
        return "1010";
    if (value.size() < 4)
        return std::string(4 - value.size(), '0') + value;
    return value.substr(0, 4);
}

void get_tzl_mrvufm_i2c_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrvufm_i2c"] = TZL_MRVUFM_I2C_BUILD_STAMP;
    tzl_mrvufm_enter_libraries(versions);
}

TZL_MRVUFM_I2C::TZL_MRVUFM_I2C(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvufm_i2c", parameters, count), a2(this, "a2"), a1(this, "a1"), a0(this, "a0"),
      wp(this, "wp"), global_reset(this, "global_reset"), oscena(this, "oscena"), scl(this, "scl"), sda(this, "sda"),
      osc(this, "osc"), ACCESS_MODE(this, "ACCESS_MODE", "READ_WRITE|READ_ONLY", 0),
      FIXED_DEVICE_ADD(this, "FIXED_DEVICE_ADD", "UNUSED", 0), MEMORY_SIZE(this, "MEMORY_SIZE", "1K|2K|4K|8K", 2),
      ERASE_METHOD(this, "ERASE_METHOD", "MEM_ADD|DEV_ADD_111|A2_ERASE|NO_ERASE", 0),
      MEM_ADD_ERASE0(this, "MEM_ADD_ERASE0", "UNUSED", 0), MEM_ADD_ERASE1(this, "MEM_ADD_ERASE1", "UNUSED", 0),
      MEM_PROTECT(this, "MEM_PROTECT", "FULL|UPPER_HALF", 0), WRITE_MODE(this, "WRITE_MODE", "SINGLE_BYTE|PAGE", 0),
      LPM_FILE(this, "LPM_FILE", "UNUSED", 0), DEVICE_FAMILY(this, "DEVICE_FAMILY", "Dovra II", 0),
      PAGE_WRITE_SIZE(this, "PAGE_WRITE_SIZE", 16), OSC_FREQUENCY(this, "OSC_FREQUENCY", 180000),
      PROGRAM_TIME(this, "PROGRAM_TIME", 1600000), ERASE_TIME(this, "ERASE_TIME", 500000000),
      PORT_GLOBAL_RESET(this, "PORT_GLOBAL_RESET", "PORT_UNUSED|PORT_USED", 0), m_lut_count(0)
{
    set_instance_basename("mrvufm_i2c");
    set_morvane_internal_option("X_ON_VIOLATION_OPTION=OFF");
    set_morvane_internal_option("AUTO_CLOCK_ENABLE_RECOGNITION=OFF");
    // Among these inputs oscena is the exception: its default is 1, while the others default to 0.
    wp.set_default_port_value(0);
    global_reset.set_default_port_value(0);
    a0.set_default_port_value(0);
    a1.set_default_port_value(0);
    a2.set_default_port_value(0);
    oscena.set_default_port_value(1);
}

// The name maps are absent from this list on purpose of ownership: their entries point at elements
// built under the other object, so a copy has to build its own circuit before net() or r() can
// find anything.
TZL_MRVUFM_I2C::TZL_MRVUFM_I2C(const TZL_MRVUFM_I2C &other)
    : NBL_GENERATOR(other), a2(other.a2), a1(other.a1), a0(other.a0), wp(other.wp), global_reset(other.global_reset),
      oscena(other.oscena), scl(other.scl), sda(other.sda), osc(other.osc), ACCESS_MODE(other.ACCESS_MODE),
      FIXED_DEVICE_ADD(other.FIXED_DEVICE_ADD), MEMORY_SIZE(other.MEMORY_SIZE), ERASE_METHOD(other.ERASE_METHOD),
      MEM_ADD_ERASE0(other.MEM_ADD_ERASE0), MEM_ADD_ERASE1(other.MEM_ADD_ERASE1), MEM_PROTECT(other.MEM_PROTECT),
      WRITE_MODE(other.WRITE_MODE), LPM_FILE(other.LPM_FILE), DEVICE_FAMILY(other.DEVICE_FAMILY),
      PAGE_WRITE_SIZE(other.PAGE_WRITE_SIZE), OSC_FREQUENCY(other.OSC_FREQUENCY), PROGRAM_TIME(other.PROGRAM_TIME),
      ERASE_TIME(other.ERASE_TIME), PORT_GLOBAL_RESET(other.PORT_GLOBAL_RESET), m_lut_count(other.m_lut_count)
{
}

TZL_MRVUFM_I2C::~TZL_MRVUFM_I2C() = default;

// Builds a new element without parameters rather than using the copy constructor, so the LUT count
// starts at 0 again. Only the index, array parent and instance name are set here.
void TZL_MRVUFM_I2C::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVUFM_I2C *copy = new TZL_MRVUFM_I2C(parent, nullptr, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void TZL_MRVUFM_I2C::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvufm_i2c_version(versions); }

void TZL_MRVUFM_I2C::get_inheritable()
{
    // The helpers are locals without a parent, needed just for the query and destroyed when the
    // function returns.
    TZL_MRV_GRAYCOUNTER gray_counter(nullptr, nullptr, 0);
    tell_inheritable(gray_counter);
    TZL_LPM_COMPARE compare(nullptr, nullptr, 0);
    tell_inheritable(compare);
    TZL_LPM_COUNTER counter(nullptr, nullptr, 0);
    tell_inheritable(counter);
    TZL_DOVRAII_IO pad(nullptr, nullptr, 0);
    tell_inheritable(pad);
    TZL_DOVRAII_UFM flash(nullptr, nullptr, 0);
    tell_inheritable(flash);
}

// The figures are fixed estimates picked by parameter, not counted from the netlist. READ_WRITE,
// SINGLE_BYTE, 8K and A2_ERASE select column 1 of the second row, which is 47. Any access mode
// other than READ_WRITE gives 20.
int TZL_MRVUFM_I2C::resource_estimate(const std::string &access, const std::string &size, const std::string &erase,
                                      const std::string &write_mode, int page_size)
{
    if (!same(access, "READ_WRITE"))
        return 20;
    if (same(write_mode, "SINGLE_BYTE")) {
        // Columns run 4K, 8K, then everything else, so 1K and 2K share the last one.
        int column = same(size, "4K") ? 0 : same(size, "8K") ? 1 : 2;
        static const struct {
            const char *method;
            int luts[3];
        } table[] = {
            {"NO_ERASE", {30, 44, 30}},
            {"A2_ERASE", {31, 47, 36}},
            {"DEV_ADD_111", {28, 45, 32}},
            {"MEM_ADD", {27, 40, 27}},
        };
        for (const auto &row : table)
            if (same(erase, row.method))
                return row.luts[column];
        return 0;
    }
    bool small_page = page_size == 8 || page_size == 16;
    if (same(size, "1K"))
        return small_page ? 64 : 85;
    if (same(size, "2K"))
        return small_page ? 69 : 91;
    // Only this size depends on MEM_PROTECT: UPPER_HALF with a page size other than 8 or 16 gives
    // 89, FULL gives 69.
    if (same(size, "4K"))
        return same(MEM_PROTECT.get_value(true), "UPPER_HALF") ? (small_page ? 70 : 89) : (small_page ? 48 : 69);
    // Reached for 8K, and also for a size that matched none of the tests above.
    return small_page ? 81 : 104;
}

void TZL_MRVUFM_I2C::rtl_body(std::ostream &out)
{
    std::string access = ACCESS_MODE.get_value(true);
    std::string size = MEMORY_SIZE.get_value(true);
    std::string erase = ERASE_METHOD.get_value(true);
    int page_size = PAGE_WRITE_SIZE.get_value(true);
    for (const char *rule : {"c101", "c103", "c104", "c106", "r101", "s102", "s104"})
        set_morvane_internal_option(std::string("suppress_da_rule_internal=") + rule);
    if (!same(access, "READ_WRITE") && !same(access, "READ_ONLY"))
        nbl_post_error(*this, "Illegal value (%1!s!) for ACCESS_MODE/ETZL_MRVUFM_ILLEGAL_ACCESS_MODE", access.c_str());
    if (!same(size, "1K") && !same(size, "2K") && !same(size, "4K") && !same(size, "8K"))
        nbl_post_error(*this, "Size of memory %1!s! is not valid/ETZL_MRVUFM_ILLEGAL_MEM_SIZE", size.c_str());
    std::string write_mode = WRITE_MODE.get_value(true);
    bool page = same(write_mode, "PAGE");
    if (same(erase, "MEM_ADD") && page)
        nbl_post_error(*this, "Page write mode does not support the Memory Address Erase method. Illegal parameter "
                              "combination./ETZL_MRVUFM_ILLEGAL_WRITE_ERASE_COMB");
    // Entered before the page size test, so a design rejected there still reports its estimate.
    m_lut_count += resource_estimate(access, size, erase, write_mode, page_size);
    update_resource_map("lut", m_lut_count);
    if (page && !page_size_supported(page_size)) {
        // The buffer taps and the counter tests exist for these sizes only:
        // any other size would select bits that are not there.
        nbl_post_error(*this, "Illegal value (%1!d!) for PAGE_WRITE_SIZE/ETZL_MRVUFM_ILLEGAL_PAGE_SIZE", page_size);
        // The output is still written on this early exit, but neither construct method has run, so
        // it holds no interface logic from them.
        dump_hdl(out);
        return;
    }
    if (page)
        construct_page_write_circuit();
    else
        construct_single_byte_write_circuit();
    dump_hdl(out);
}

void TZL_MRVUFM_I2C::construct_single_byte_write_circuit()
{
    // Lookups must not find elements of an earlier build, and m_page has to be false before the
    // builders run, since the hold helpers choose their form by it.
    m_nets.clear();
    m_regs.clear();
    m_page = false;
    build_frame();
    build_front_end();
    build_memory_address();
    build_write_path();
    if (m_read_write)
        build_erase_path();
    // For 8K, start_upprbyte masks the shift register's output, leaving drshft_osc8 alone to drive
    // the net while it is high. The two extra nets are looked up for this size only.
    if (m_size == K8)
        net("ufm_drshft") = (!net("start_upprbyte") & r("drshft_reg").q) | net("drshft_osc8");
    else
        net("ufm_drshft") = r("drshft_reg").q;
    if (!m_read_write)
        build_read_only_ties();
}

// --- netlist helpers --------------------------------------------------------

void TZL_MRVUFM_I2C::check(const void *allocated, int line)
{
    nbl_assert_check(allocated != nullptr, line, m_page ? PAGE_SOURCE : SOURCE);
}

// Entering a name a second time makes later net() calls return the newer wire.
NBL_WIRE &TZL_MRVUFM_I2C::wire(const std::string &name)
{
    NBL_WIRE *w = new NBL_WIRE(this, name, 0, 0);
    check(w, __LINE__);
    m_nets[name] = w;
    return *w;
}

// The first list arrives by value, so the caller's list stays unchanged. The order, a before b, is
// also the order in which all() and any() chain the terms.
std::vector<NBL_PORT *> TZL_MRVUFM_I2C::joined(std::vector<NBL_PORT *> a, const std::vector<NBL_PORT *> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

NBL_PORT &TZL_MRVUFM_I2C::net(const std::string &name)
{
    // find() is used rather than operator[], so a misspelt or not yet created name trips the
    // assertion instead of adding a null entry.
    auto it = m_nets.find(name);
    nbl_assert_check(it != m_nets.end(), __LINE__, SOURCE);
    return *it->second;
}

// A register with an empty name is not entered in m_regs, so r() cannot find it and the caller
// must keep the returned reference.
NBL_DFFE &TZL_MRVUFM_I2C::reg(const std::string &name, int width)
{
    NBL_DFFE *dffe = new NBL_DFFE(this, width);
    check(dffe, __LINE__);
    if (!name.empty()) {
        dffe->set_dffe_instance_name(name);
        m_regs[name] = dffe;
    }
    return *dffe;
}

NBL_DFFE &TZL_MRVUFM_I2C::r(const std::string &name)
{
    auto it = m_regs.find(name);
    nbl_assert_check(it != m_regs.end(), __LINE__, SOURCE);
    return *it->second;
}

TZL_MRV_GRAYCOUNTER &TZL_MRVUFM_I2C::gray(const std::string &name, int width)
{
    // The joined string lives only until the end of this statement, so the constructor has to take
    // the name from it during the call.
    TZL_MRV_GRAYCOUNTER *counter = new TZL_MRV_GRAYCOUNTER(this, ("iname=" + name).c_str(), 0);
    check(counter, __LINE__);
    counter->WIDTH = width;
    return *counter;
}

// Chains from the left: a, b, c becomes (a & b) & c. A single term is returned as it is, without a
// gate, and the list must not be empty.
NBL_PORT &TZL_MRVUFM_I2C::all(const std::vector<NBL_PORT *> &terms)
{
    NBL_PORT *chain = terms.front();
    for (size_t i = 1; i < terms.size(); ++i)
        chain = &(*chain & *terms[i]);
    return *chain;
}

NBL_PORT &TZL_MRVUFM_I2C::any(const std::vector<NBL_PORT *> &terms)
{
    NBL_PORT *chain = terms.front();
    for (size_t i = 1; i < terms.size(); ++i)
        chain = &(*chain | *terms[i]);
    return *chain;
}

// Gives the terms that are all high when the Gray counter stands at step n; the caller still has
// to AND them. For n = 5 and width 4 the code is 0101 ^ 0010 = 0111, so the list is !q[3], q[2],
// q[1], q[0].
std::vector<NBL_PORT *> TZL_MRVUFM_I2C::count_terms(TZL_MRV_GRAYCOUNTER &counter, int width, int n)
{
    int code = n ^ (n >> 1);
    std::vector<NBL_PORT *> terms;
    for (int bit = width - 1; bit >= 0; --bit) {
        NBL_PORT &q = counter.q[bit];
        terms.push_back((code >> bit) & 1 ? &q : &static_cast<NBL_PORT &>(!q));
    }
    return terms;
}

std::vector<NBL_PORT *> TZL_MRVUFM_I2C::count(int n) { return count_terms(*m_general, 4, n); }

// Stages 0 to 3 decode as 00, 01, 11 and 10, so stage 2 needs both counter bits high.
std::vector<NBL_PORT *> TZL_MRVUFM_I2C::stage(int n) { return count_terms(*m_stage, 2, n == 2 ? 2 : n); }

// Each call makes a new OR of the two nets, which must already exist; keep the result where one
// gate should serve several uses.
NBL_PORT &TZL_MRVUFM_I2C::stop_or_rstart() { return net("stop_detect") | net("rstart_detect"); }

// Once c has been high the register stays at 1, as neither form loads a 0. Page mode holds through
// the clock enable, while single-byte mode feeds q back: c = 0 and q = 1 gives 0 | (1 & 1) = 1.
void TZL_MRVUFM_I2C::set_and_hold(NBL_DFFE &dffe, NBL_PORT &c)
{
    if (m_page) {
        dffe.d = 1;
        dffe.ena = c;
    } else {
        dffe.d = c | (!c & dffe.q);
    }
}

// Takes v while c is high and keeps q otherwise, so unlike set_and_hold it can return to 0: c = 1
// and v = 0 makes both operands of the OR 0.
void TZL_MRVUFM_I2C::load_and_hold(NBL_DFFE &dffe, NBL_PORT &c, NBL_PORT &v)
{
    if (m_page) {
        dffe.ena = c;
        dffe.d = v;
    } else {
        // Operands that both make gates are made one a statement, left first: a
        // compiler evaluates a gate's operands in an order of its own, and every
        // new element takes the next wire number.
        NBL_PORT &load = c & v;
        dffe.d = load | (!c & dffe.q);
    }
}

bool TZL_MRVUFM_I2C::reset_rule()
{
    // Both conditions are needed: PORT_USED without a connected port, or a connected port without
    // PORT_USED, gives false.
    return same(PORT_GLOBAL_RESET.get_value(true), "PORT_USED") && global_reset.is_used();
}
