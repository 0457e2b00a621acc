// RAM initialiser: declaration, the settings checks with their messages,
// the variant choice and the version entry.
#include "tzl_mrvmem_init.h"

#include <climits>

#include "less_c_string.h"
#include "nbl_post_error.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_counter.h"
#include "tzl_mrvsyncram.h"
#include "tzl_util.h"
#include "tzl_util_nbl.h"

// Settles everything about the RAM initialiser that comes before its netlist: its parameters and
// ports, its version inventory, which settings are refused and which data source is used. The
// range check has to run first, because the later check raises 2 to the power WIDTHAD and the
// netlist uses the sizes directly. The variant choice and the settings check read the same three
// predicates, so they agree on what was asked for. The version function enters its own stamp, then
// asks only for generators still absent from the map.
extern "C" void get_tzl_mrvmem_init_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrvmem_init"] = TZL_MRVMEM_INIT_BUILD_STAMP;
    if (!versions.count("tzl_mrvsyncram"))
        get_tzl_mrvsyncram_version(versions);
    if (!versions.count("tzl_lpm_compare"))
        get_tzl_lpm_compare_version(versions);
    if (!versions.count("tzl_lpm_counter"))
        get_tzl_lpm_counter_version(versions);
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
    if (!versions.count("tzl_util_nbl"))
        get_tzl_util_nbl_version(versions);
}

// WIDTHAD and WIDTH default to -1, which the range check refuses, so a user has to assign both;
// NUMWORDS and ROM_READ_LATENCY have usable defaults. Members are initialised in the order the
// class declares them, whatever the order written here, so keep the two lists alike.
TZL_MRVMEM_INIT::TZL_MRVMEM_INIT(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvmem_init", parameters, count),
      INIT_FILE(this, "INIT_FILE", "UNUSED", 0),
      NUMWORDS(this, "NUMWORDS", 16),
      WIDTHAD(this, "WIDTHAD", -1),
      WIDTH(this, "WIDTH", -1),
      ROM_READ_LATENCY(this, "ROM_READ_LATENCY", 1),
      PORT_ROM_DATA_READY(this, "PORT_ROM_DATA_READY", "PORT_UNUSED|PORT_USED", 0),
      INIT_TO_ZERO(this, "INIT_TO_ZERO", "YES|NO", 0),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "UNUSED", 0),
      clock(this, "clock", 0),
      clken(this, "clken", 0),
      init(this, "init", 0),
      datain(this, "datain", "width"),
      rom_data_ready(this, "rom_data_ready", 0),
      ram_wren(this, "ram_wren", 0),
      dataout(this, "dataout", "width"),
      ram_address(this, "ram_address", "widthad"),
      rom_address(this, "rom_address", "widthad"),
      rom_rden(this, "rom_rden", 0),
      init_busy(this, "init_busy", 0)
{
    INIT_FILE.set_allow_all_values();
    DEVICE_FAMILY.set_allow_all_values();
    DEVICE_FAMILY.set_as_inherit_only();
    set_instance_basename("meminit");
    // The netlist ANDs clken into the state machine's enable and uses it for the registers and
    // counters, so an unconnected clken has to read 1 or nothing would ever advance.
    clken.set_default_port_value(1);
    datain.set_default_port_value(0);
    rom_data_ready.set_default_port_value(0);
}

// A parameter or port added to the class must be listed here too: a member left out of a written
// copy constructor is default-constructed, not copied.
TZL_MRVMEM_INIT::TZL_MRVMEM_INIT(const TZL_MRVMEM_INIT &other)
    : NBL_GENERATOR(other), INIT_FILE(other.INIT_FILE), NUMWORDS(other.NUMWORDS), WIDTHAD(other.WIDTHAD),
      WIDTH(other.WIDTH), ROM_READ_LATENCY(other.ROM_READ_LATENCY), PORT_ROM_DATA_READY(other.PORT_ROM_DATA_READY),
      INIT_TO_ZERO(other.INIT_TO_ZERO), DEVICE_FAMILY(other.DEVICE_FAMILY), clock(other.clock), clken(other.clken),
      init(other.init), datain(other.datain), rom_data_ready(other.rom_data_ready), ram_wren(other.ram_wren),
      dataout(other.dataout), ram_address(other.ram_address), rom_address(other.rom_address),
      rom_rden(other.rom_rden), init_busy(other.init_busy)
{
}

TZL_MRVMEM_INIT::~TZL_MRVMEM_INIT() = default;

void TZL_MRVMEM_INIT::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    // The pointer is neither kept nor returned; the new generator is tied to the parent it is
    // built on.
    TZL_MRVMEM_INIT *copy = new TZL_MRVMEM_INIT(parent, nullptr, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void TZL_MRVMEM_INIT::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvmem_init_version(versions); }

// Builds each sub-generator without a parent, just to report what it can inherit. They are locals,
// so none of them becomes part of this instance.
void TZL_MRVMEM_INIT::get_inheritable()
{
    {
        TZL_MRVSYNCRAM ram(nullptr, nullptr, 0);
        tell_inheritable(ram);
    }
    {
        TZL_LPM_COMPARE compare(nullptr, nullptr, 0);
        tell_inheritable(compare);
    }
    TZL_LPM_COUNTER counter(nullptr, nullptr, 0);
    tell_inheritable(counter);
}

bool TZL_MRVMEM_INIT::internal_rom_requested() { return !nbl_equal_nocase(INIT_FILE.get_value(true), "UNUSED"); }

// Needs both the parameter and a connected port. PORT_USED without a connection therefore gives
// false here, and passes_error_check turns that combination into an error.
bool TZL_MRVMEM_INIT::handshake_in_use()
{
    return !nbl_equal_nocase(PORT_ROM_DATA_READY.get_value(true), "PORT_UNUSED") && rom_data_ready.is_used();
}

bool TZL_MRVMEM_INIT::init_to_zero() { return nbl_equal_nocase(INIT_TO_ZERO.get_value(true), "YES"); }

bool TZL_MRVMEM_INIT::passes_range_check()
{
    // Below 1 nothing can be built; wider words and addresses make the build
    // run away or the address range overflow.
    struct LIMIT {
        const char *name;
        NBL_PARAMETER_INTEGER &parameter;
        int top;
    };
    const LIMIT limits[] = {
        {"NUMWORDS", NUMWORDS, INT_MAX},
        {"WIDTHAD", WIDTHAD, MAX_WIDTHAD},
        {"WIDTH", WIDTH, MAX_WIDTH},
        {"ROM_READ_LATENCY", ROM_READ_LATENCY, INT_MAX},
    };
    bool passed = true;
    // The loop goes on after a refusal, so one run reports every bad size. WIDTH and WIDTHAD both
    // left unassigned give two messages, each showing -1.
    for (const LIMIT &limit : limits) {
        // An unassigned width reads -1 here, without the framework's report.
        int value = limit.parameter.get_internal_value(false);
        if (value >= 1 && value <= limit.top)
            continue;
        nbl_post_error(*this,
                       "Parameter error : %1!s! value is %2!d!, which is out of the range from 1 to %3!d!"
                       "/ETZL_MRVMEM_INIT_TZL_MRVMEM_INIT_VALUE_OUT_OF_RANGE_ERROR",
                       limit.name, value, limit.top);
        passed = false;
    }
    return passed;
}

// The order of the tests is the precedence: INIT_FILE wins over INIT_TO_ZERO, which wins over the
// handshake, which wins over a fixed latency. passes_error_check only warns about such overlaps,
// so changing the order changes the hardware built for settings that are accepted.
TZL_MRVMEM_INIT::VARIANT TZL_MRVMEM_INIT::choose_variant()
{
    if (internal_rom_requested())
        return INTERNAL_ROM;
    if (init_to_zero())
        return ZERO;
    if (handshake_in_use())
        return OUTSIDE_ROM_HANDSHAKE;
    if (datain.is_used())
        return OUTSIDE_ROM_LATENCY;
    nbl_post_warning(*this, "Incorrect Configuration Specification. Paramodule will initialize to zero instead"
                            "/WTZL_MRVMEM_INIT_TZL_MRVMEM_INIT_INSUFFICIENT_PORT_PARAM_SPEC");
    return ZERO;
}

// Expects sizes that passed the range check. Errors make the result false but do not end the
// checks, and warnings leave it true, so a conflicting but buildable request still gets its
// netlist.
bool TZL_MRVMEM_INIT::passes_error_check()
{
    long long words = NUMWORDS.get_value(true);
    int widthad = WIDTHAD.get_value(true);
    int latency = ROM_READ_LATENCY.get_value(true);
    long long range = tzl_power(2, widthad);
    long long half = tzl_power(2, widthad - 1);
    bool handshake = handshake_in_use();
    bool internal_rom = internal_rom_requested();
    bool zero = init_to_zero();
    const char *conflict = "Conflicting configuration specification";
    bool passed = true;

    if (words > range) {
        // The cast of range cannot overflow here: words is at most 2147483647, so it can exceed
        // the range only when widthad is 30 or less, and 2 to the power 30 is 1073741824.
        nbl_post_error(*this,
                       "The value entered for numwords (%1!d!) is incorrect based on the addressable range covered "
                       "by the parameter widthad (0 to %2!d!)/ETZL_MRVMEM_INIT_TZL_MRVMEM_INIT_TOO_MANY_NUMWORDS_ERROR",
                       static_cast<int>(words), static_cast<int>(range));
        passed = false;
    }
    if (nbl_equal_nocase(PORT_ROM_DATA_READY.get_value(true), "PORT_USED") && !rom_data_ready.is_used()) {
        nbl_post_error(*this, "The rom_data_ready port is not connected"
                              "/ETZL_MRVMEM_INIT_TZL_MRVMEM_INIT_ROM_DATA_READY_PORT_UNCONNECTED_ERROR");
        passed = false;
    }
    // With widthad 4, half is 8: 7 words draw the warning, 8 do not.
    if (words < half)
        nbl_post_warning(*this,
                         "The value entered for numwords (%1!d!) implies that there are unused address lines"
                         "/WTZL_MRVMEM_INIT_TZL_MRVMEM_INIT_TOO_FEW_NUMWORDS_WARN",
                         static_cast<int>(words));
    auto warn = [&](bool condition, const std::string &id) {
        if (condition)
            nbl_post_warning(*this, (std::string(conflict) + "/WTZL_MRVMEM_INIT_TZL_MRVMEM_INIT_" + id).c_str());
    };
    // Each pair is tested by itself, so INIT_FILE, INIT_TO_ZERO=YES and a handshake together post
    // three warnings. A latency of 1 is the default and counts as not requested.
    warn(internal_rom && zero, "INIT_FILE_AND_INIT_TO_ZERO_WARN");
    warn(internal_rom && handshake, "INIT_FILE_AND_PORT_WARN");
    warn(internal_rom && latency > 1, "INIT_FILE_AND_LATENCY_WARN");
    warn(handshake && zero, "INIT_TO_ZERO_AND_PORT_WARN");
    warn(zero && latency > 1, "INIT_TO_ZERO_AND_LATENCY_WARN");
    warn(handshake && latency > 1, "PORT_AND_LATENCY_WARN");
    return passed;
}
