// PCI Express hard-IP wrapper: construction, version, and the netlist of one
// hard IP with the wrapper's settings and signals handed through.
#include "tzl_mrvpcie_hip.h"

#include <cstdio>
#include <memory>
#include <string>

#include "less_c_string.h"
#include "nbl_device_info.h"
#include "nbl_msg.h"
#include "nbl_post_error.h"
#include "tzl_integer_values.h"
#include "tzl_korvelii.h"
#include "tzl_kzr.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_counter.h"
#include "tzl_lpm_decode.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrv_dprio.h"
#include "tzl_mrvsyncram.h"

void get_tzl_mrvpcie_hip_version(NBL_VERSION_MAP &versions)
{
    using VERSION_FUNCTION = void (*)(NBL_VERSION_MAP &);
    struct LIBRARY {
        const char *name;
        VERSION_FUNCTION function;
    };
    static const LIBRARY libraries[] = {
        {"tzl_mrv_dprio", get_tzl_mrv_dprio_version},
        {"tzl_mrvsyncram", get_tzl_mrvsyncram_version},
        {"tzl_lpm_add_sub", get_tzl_lpm_add_sub_version},
        {"tzl_lpm_compare", get_tzl_lpm_compare_version},
        {"tzl_lpm_counter", get_tzl_lpm_counter_version},
        {"tzl_lpm_decode", get_tzl_lpm_decode_version},
        {"tzl_lpm_mux", get_tzl_lpm_mux_version},
        {"tzl_nbl", get_tzl_nbl_version},
        {"tzl_korvelii", get_tzl_korvelii_version},
        {"tzl_kzr", get_tzl_kzr_version},
    };
    versions["tzl_mrvpcie_hip"] = TZL_MRVPCIE_HIP_BUILD_STAMP;
    for (const LIBRARY &library : libraries)
        if (!versions.count(library.name))
            library.function(versions);
}

#define TZL_MRVPCIE_HIP_INIT(where, kind, name, a, b) , TZL_PCIE_HIP_INIT_##kind(name, a, b)
#define TZL_MRVPCIE_HIP_COPY(where, kind, name, a, b) , name(other.name)
#define TZL_MRVPCIE_HIP_DEFAULTS(where, kind, name, a, b) TZL_MRVPCIE_HIP_DEFAULT_OF_##kind(name)
#define TZL_MRVPCIE_HIP_DEFAULT_OF_STRING(name)
#define TZL_MRVPCIE_HIP_DEFAULT_OF_INTEGER(name)
#define TZL_MRVPCIE_HIP_DEFAULT_OF_VECTOR(name)
#define TZL_MRVPCIE_HIP_DEFAULT_OF_INPUT(name) name.set_default_port_value(0);
#define TZL_MRVPCIE_HIP_DEFAULT_OF_OUTPUT(name)

TZL_MRVPCIE_HIP::TZL_MRVPCIE_HIP(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvpcie_hip", parameters, count) TZL_PCIE_HIP_MEMBERS(TZL_MRVPCIE_HIP_INIT)
{
    set_instance_basename("mrvpcie_hip");
    TZL_PCIE_HIP_MEMBERS(TZL_MRVPCIE_HIP_DEFAULTS)
}

TZL_MRVPCIE_HIP::TZL_MRVPCIE_HIP(const TZL_MRVPCIE_HIP &other)
    : NBL_GENERATOR(other) TZL_PCIE_HIP_MEMBERS(TZL_MRVPCIE_HIP_COPY)
{
}

TZL_MRVPCIE_HIP::~TZL_MRVPCIE_HIP() = default;

void TZL_MRVPCIE_HIP::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVPCIE_HIP *copy = new TZL_MRVPCIE_HIP(parent, nullptr, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void TZL_MRVPCIE_HIP::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvpcie_hip_version(versions); }

void TZL_MRVPCIE_HIP::get_inheritable()
{
    std::unique_ptr<TZL_KZR_HSSI_PCIE_HIP> hard_ip(new TZL_KZR_HSSI_PCIE_HIP(nullptr, nullptr, 0));
    tell_inheritable(*hard_ip);
}

bool TZL_MRVPCIE_HIP::refuse_unheld_settings()
{
    if (tzl_refuse_unheld_integer_values(*this))
        return true;
    // The identification fields of the configuration space, and the lanes
    // that the wrapper's ports carry (eight bytes of txdata and rxdata).
    struct FIELD {
        NBL_PARAMETER_INTEGER &setting;
        int bits;
    };
    const FIELD fields[] = {
        {vendor_id, 16},           {device_id, 16}, {revision_id, 8}, {class_code, 24},
        {subsystem_vendor_id, 16}, {subsystem_device_id, 16}, {ssvid, 16}, {ssid, 16},
    };
    bool refused = false;
    for (const FIELD &field : fields) {
        const long long value = field.setting.get_value(true);
        if (value < (1LL << field.bits))
            continue;
        nbl_post_error(*this,
                       "Parameter %1!s! value %2!s! does not fit its field of %3!d! bits: it is at most %4!s!"
                       "/ETZL_MRVPCIE_HIP_ID_BEYOND_FIELD",
                       field.setting.get_name().c_str(), std::to_string(value).c_str(), field.bits,
                       std::to_string((1LL << field.bits) - 1).c_str());
        refused = true;
    }
    const int lanes = max_link_width.get_value(true);
    if (lanes < 1 || lanes > 8) {
        nbl_post_error(*this,
                       "Parameter max_link_width value %1!d! is not 1 to 8: the wrapper's ports carry 8 lanes"
                       "/ETZL_MRVPCIE_HIP_LINK_WIDTH_BEYOND_LANES",
                       lanes);
        refused = true;
    }
    return refused;
}

// What the wrapper hands to the hard IP, one statement per FWD entry:
// settings as their current values, inputs to the hard IP's inputs and the
// hard IP's outputs to the wrapper's outputs, whole width.
#define TZL_MRVPCIE_HIP_PASS(where, kind, name, a, b) TZL_MRVPCIE_HIP_PASS_##where(kind, name)
#define TZL_MRVPCIE_HIP_PASS_OWN(kind, name)
#define TZL_MRVPCIE_HIP_PASS_FWD(kind, name) TZL_MRVPCIE_HIP_PASS_##kind(name)
#define TZL_MRVPCIE_HIP_PASS_STRING(name) hard_ip->name = name.get_value(true);
#define TZL_MRVPCIE_HIP_PASS_INTEGER(name) hard_ip->name = name.get_value(true);
#define TZL_MRVPCIE_HIP_PASS_VECTOR(name) hard_ip->name = name.get_value();
#define TZL_MRVPCIE_HIP_PASS_INPUT(name) hard_ip->name = name;
#define TZL_MRVPCIE_HIP_PASS_OUTPUT(name) name = hard_ip->name;

void TZL_MRVPCIE_HIP::rtl_body(std::ostream &out)
{
    const int errors_before = NBL_MSG_HANDLER::get_error_count();
    std::string family = DEVICE_FAMILY.get_value(true);
    if (!family_name_is_korveliv(family.c_str())) {
        std::fputs("BAD family!\n", stdout);
        std::fflush(stdout);
        // The hard IP exists in Korvel IV alone: another family gets the
        // error file, not a design it cannot hold. A family that the
        // framework has refused already is not refused twice.
        if (NBL_MSG_HANDLER::get_error_count() == errors_before) {
            if (!DEVICE_FAMILY.is_used() || nbl_equal_nocase(family, "UNUSED"))
                nbl_post_error(*this, "Parameter DEVICE_FAMILY has no value: the PCI Express hard-IP wrapper "
                                      "serves the Korvel IV family/ETZL_MRVPCIE_HIP_DEVICE_FAMILY_MISSING");
            else
                nbl_post_error(*this,
                               "Illegal value (%1!s!) for DEVICE_FAMILY: the PCI Express hard-IP wrapper serves "
                               "the Korvel IV family/ETZL_MRVPCIE_HIP_ILLEGAL_DEVICE_FAMILY",
                               family.c_str());
        }
        dump_hdl(out);
        return;
    }
    if (refuse_unheld_settings()) {
        dump_hdl(out);
        return;
    }
    TZL_KZR_HSSI_PCIE_HIP *hard_ip = new TZL_KZR_HSSI_PCIE_HIP(this, "iname=pcie_hip", 0);
    TZL_PCIE_HIP_MEMBERS(TZL_MRVPCIE_HIP_PASS)
    // The hard IP has no redundancy scan output to hand on: a wrapper that
    // shows the port holds it at 0 rather than leave it floating.
    if (mramredscout.is_used())
        mramredscout = 0;
    dump_hdl(out);
}
