// Parallel user-flash interface: ports, parameters, version, the choice of
// circuit and the steps both circuits share.
#include "tzl_mrvufm_parallel.h"

#include <strings.h>

#include "nbl_dffe.h"
#include "nbl_post_error.h"
#include "tzl_dovraii.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_counter.h"
#include "tzl_lpm_decode.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrv_graycounter.h"
#include "tzl_mrvufm_common.h"

namespace {

const char *const SOURCE = "tzl/tzl_mrvunvm/tzl_mrvufm_parallel";

}  // namespace

void get_tzl_mrvufm_parallel_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrvufm_parallel"] = TZL_MRVUFM_PARALLEL_BUILD_STAMP;
    tzl_mrvufm_enter_libraries(versions);
}

TZL_MRVUFM_PARALLEL::TZL_MRVUFM_PARALLEL(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvufm_parallel", parameters, count), nwrite(this, "nwrite"), nerase(this, "nerase"),
      nread(this, "nread"), datain(this, "datain", "WIDTH_DATA"), addr(this, "addr", "WIDTH_ADDRESS"),
      oscena(this, "oscena"), nbusy(this, "nbusy"), data_valid(this, "data_valid"),
      dataout(this, "dataout", "WIDTH_DATA"), osc(this, "osc"),
      ACCESS_MODE(this, "ACCESS_MODE", "READ_WRITE|READ_ONLY", -1), LPM_FILE(this, "LPM_FILE", "UNUSED", 0),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1), WIDTH_UFM_ADDRESS(this, "WIDTH_UFM_ADDRESS", 9),
      WIDTH_ADDRESS(this, "WIDTH_ADDRESS", 9), WIDTH_DATA(this, "WIDTH_DATA", 16),
      OSC_FREQUENCY(this, "OSC_FREQUENCY", 180000), PROGRAM_TIME(this, "PROGRAM_TIME", 1600000),
      ERASE_TIME(this, "ERASE_TIME", 500000000), m_lut_count(0)
{
    set_instance_basename("mrvufm_parallel");
    // These defaults apply when a port is left unconnected: the active-low requests rest at 1, so
    // no write or erase is asked for, and the oscillator stays enabled. nread gets no default
    // here.
    nwrite.set_default_port_value(1);
    nerase.set_default_port_value(1);
    datain.set_default_port_value(0);
    oscena.set_default_port_value(1);
}

TZL_MRVUFM_PARALLEL::TZL_MRVUFM_PARALLEL(const TZL_MRVUFM_PARALLEL &other)
    : NBL_GENERATOR(other), nwrite(other.nwrite), nerase(other.nerase), nread(other.nread), datain(other.datain),
      addr(other.addr), oscena(other.oscena), nbusy(other.nbusy), data_valid(other.data_valid),
      dataout(other.dataout), osc(other.osc), ACCESS_MODE(other.ACCESS_MODE), LPM_FILE(other.LPM_FILE),
      DEVICE_FAMILY(other.DEVICE_FAMILY), WIDTH_UFM_ADDRESS(other.WIDTH_UFM_ADDRESS),
      WIDTH_ADDRESS(other.WIDTH_ADDRESS), WIDTH_DATA(other.WIDTH_DATA), OSC_FREQUENCY(other.OSC_FREQUENCY),
      PROGRAM_TIME(other.PROGRAM_TIME), ERASE_TIME(other.ERASE_TIME), m_lut_count(other.m_lut_count)
{
}

TZL_MRVUFM_PARALLEL::~TZL_MRVUFM_PARALLEL() = default;

// Builds a fresh object under the new parent instead of using the copy constructor, so the
// parameter values of this object are not carried over by this method. The pointer is not kept
// here, and the parent passed to the constructor is the link to the new object.
void TZL_MRVUFM_PARALLEL::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVUFM_PARALLEL *copy = new TZL_MRVUFM_PARALLEL(parent, nullptr, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void TZL_MRVUFM_PARALLEL::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvufm_parallel_version(versions); }

void TZL_MRVUFM_PARALLEL::get_inheritable()
{
    // The two blocks are made without a parent and live only for this call. They serve just to
    // report what they can inherit and add nothing to the circuit.
    TZL_LPM_COUNTER counter(nullptr, nullptr, 0);
    tell_inheritable(counter);
    TZL_DOVRAII_UFM flash(nullptr, nullptr, 0);
    tell_inheritable(flash);
}

void TZL_MRVUFM_PARALLEL::update_resource_count()
{
    if (m_lut_count > 0)
        update_resource_map("lut", m_lut_count);
}

void TZL_MRVUFM_PARALLEL::rtl_body(std::ostream &out)
{
    std::string mode = ACCESS_MODE.get_value(true);
    bool read_write = strcasecmp(mode.c_str(), "READ_WRITE") == 0;
    // The mode is compared without regard to case. For any other text an error is posted, and as
    // read_write is false then, the read-only branch is the one taken if the call returns.
    if (!read_write && strcasecmp(mode.c_str(), "READ_ONLY") != 0) {
        nbl_post_error(*this, "Illegal value (%1!s!) for ACCESS_MODE/ETZL_MRVUFM_ILLEGAL_ACCESS_MODE", mode.c_str());
    }
    for (const char *rule : {"c101", "c103", "c104", "r101", "s104", "s102"})
        set_morvane_internal_option(std::string("suppress_da_rule_internal=") + rule);
    if (read_write)
        read_write_operation();
    else
        read_only_operation();
    // Must follow the building of the circuit and come before the output, so that a LUT count set
    // by the chosen operation is reported. A count of 0 reports nothing.
    update_resource_count();
    dump_hdl(out);
}

// --- shared steps ---------------------------------------------------------

TZL_MRVUFM_PARALLEL::SETTINGS TZL_MRVUFM_PARALLEL::read_settings()
{
    SETTINGS s;
    s.ufm_address_width = WIDTH_UFM_ADDRESS.get_value(true);
    s.address_width = WIDTH_ADDRESS.get_value(true);
    s.data_width = WIDTH_DATA.get_value(true);
    s.program_time = PROGRAM_TIME.get_value(true);
    s.erase_time = ERASE_TIME.get_value(true);
    s.memory_file = tzl_mrvufm_memory_file(LPM_FILE.get_value(true));
    return s;
}

// Looser than check_settings(): a width of 1 or 2 passes here although that method posts an error
// for it. Only widths below 1 and data wider than 16 bits are refused.
bool TZL_MRVUFM_PARALLEL::buildable(const SETTINGS &s)
{
    return s.address_width >= 1 && s.data_width >= 1 && s.data_width <= 16;
}

// Every test runs, so one set of bad values can post several errors. As WIDTH_ADDRESS must be at
// least 3 and no larger than WIDTH_UFM_ADDRESS, a WIDTH_UFM_ADDRESS of 2 can't pass with any
// address width. The method also replaces both times in s, so the flash must be set up from the
// settings after this call.
void TZL_MRVUFM_PARALLEL::check_settings(SETTINGS &s)
{
    auto error = [this](const char *literal, int value, int bound) { nbl_post_error(*this, literal, value, bound); };
    // The circuits clock the flash block's nine address bits: a wider
    // address would leave its top bits out. A narrower one only bounds
    // WIDTH_ADDRESS, whose bits all reach the block.
    if (s.ufm_address_width > 9)
        error("Value for WIDTH_UFM_ADDRESS (%1!d!) is not supported: the user flash block has %2!d! address bits"
              "/ETZL_MRVUFM_WIDTH_UFM_ADDRESS_UNSUPPORTED",
              s.ufm_address_width, 9);
    if (s.address_width > s.ufm_address_width)
        error("Value for WIDTH_ADDRESS (%1!d!) is larger than the maximum value of address width (%2!d!)"
              "/ETZL_MRVUFM_WIDTH_ADDRESS_TOO_LARGE",
              s.address_width, s.ufm_address_width);
    if (s.address_width < 3)
        error("Value for WIDTH_ADDRESS (%1!d!) is smaller than the minimum supported value of address width (%2!d!)"
              "/ETZL_MRVUFM_WIDTH_ADDRESS_TOO_SMALL",
              s.address_width, 3);
    if (s.data_width < 3)
        error("Value for WIDTH_DATA (%1!d!) is smaller than the minimum supported value of data width (%2!d!)"
              "/ETZL_MRVUFM_WIDTH_DATA_TOO_SMALL",
              s.data_width, 3);
    // Both circuits move 16-bit words: a wider data port has no bits to
    // come from.
    if (s.data_width > 16)
        error("Value for WIDTH_DATA (%1!d!) is larger than the maximum value of data width (%2!d!)"
              "/ETZL_MRVUFM_WIDTH_DATA_TOO_LARGE",
              s.data_width, 16);
    s.program_time = tzl_mrvufm_program_time(s.program_time);
    s.erase_time = tzl_mrvufm_erase_time(s.erase_time);
}

TZL_DOVRAII_UFM &TZL_MRVUFM_PARALLEL::flash_block()
{
    TZL_DOVRAII_UFM *flash = new TZL_DOVRAII_UFM(this, nullptr, 0);
    nbl_assert_check(flash != nullptr, __LINE__, SOURCE);
    return *flash;
}

void TZL_MRVUFM_PARALLEL::set_up_flash(TZL_DOVRAII_UFM &flash, const SETTINGS &s)
{
    flash.init_file = s.memory_file;
    flash.address_width = s.ufm_address_width;
    flash.osc_frequency = OSC_FREQUENCY.get_value(true);
    flash.program_time = s.program_time;
    flash.erase_time = s.erase_time;
    if (s.memory_file == "none") {
        flash.assign_memory_content();
        return;
    }
    bool hex = s.memory_file.find(".hex") != std::string::npos;
    // For a hex file the word width is rounded up to whole bytes: data of 6 bits is read as 8,
    // data of 12 bits as 16. Other files are read at the exact data width.
    int word_width = hex ? (s.data_width > 8 ? 16 : 8) : s.data_width;
    flash.read_memory_file(word_width, s.address_width);
}

NBL_WIRE &TZL_MRVUFM_PARALLEL::wire(const std::string &name, int width)
{
    NBL_WIRE *w = new NBL_WIRE(this, name, width);
    nbl_assert_check(w != nullptr, __LINE__, SOURCE);
    // The table keeps one wire per name. A second wire of the same name takes over the entry, and
    // net() then no longer finds the first.
    m_wires[name] = w;
    return *w;
}

NBL_WIRE &TZL_MRVUFM_PARALLEL::net(const std::string &name)
{
    auto it = m_wires.find(name);
    // A name that no wire() call has entered trips the assertion, so a wire has to be created
    // before any step that looks it up.
    nbl_assert_check(it != m_wires.end(), __LINE__, SOURCE);
    return *it->second;
}

NBL_DFFE &TZL_MRVUFM_PARALLEL::reg(const std::string &name, int width, bool osc_clock)
{
    NBL_DFFE *r = new NBL_DFFE(this, width);
    nbl_assert_check(r != nullptr, __LINE__, SOURCE);
    r->set_dffe_instance_name(name);
    // With osc_clock set, the wire "ufm_osc" must already exist, or the lookup in net() asserts.
    // Otherwise the clock is left for the caller to connect. Registers are not entered in a name
    // table here, so the returned reference is what the caller has to keep.
    if (osc_clock)
        r->clk = net("ufm_osc");
    return *r;
}
