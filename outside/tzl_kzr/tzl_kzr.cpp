// The Korvel IV PCI Express hard IP block: members and version.
#include "tzl_kzr.h"

// Sets this library's stamp, but adds the base library's entry only if the map lacks it, so one
// map can be passed through several libraries.
void get_tzl_kzr_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_kzr"] = TZL_KZR_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// A FWD entry brings its own leading comma and an OWN entry expands to nothing, so the list can
// follow the base initialiser directly. The selection must match TZL_KZR_MEMBER in the header,
// which declares the members.
#define TZL_KZR_INIT_FWD(kind, name, a, b) , TZL_PCIE_HIP_INIT_##kind(name, a, b)
#define TZL_KZR_INIT_OWN(kind, name, a, b)
#define TZL_KZR_INIT(where, kind, name, a, b) TZL_KZR_INIT_##where(kind, name, a, b)

TZL_KZR_HSSI_PCIE_HIP::TZL_KZR_HSSI_PCIE_HIP(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "kzr_hssi_pcie_hip", parameters, count) TZL_PCIE_HIP_MEMBERS(TZL_KZR_INIT)
{
    set_primitive();
    set_vhdl_primitive();
    dont_generate_file();
    disable_lpm_type_output();
    update_vhdl_library("kzr.kzr_components", true);
    set_instance_basename("pcie_hip");
    // Runs in the body, when all ports and parameters have been constructed.
    process_port_widths();
}

#undef TZL_KZR_INIT
#undef TZL_KZR_INIT_OWN
#undef TZL_KZR_INIT_FWD

TZL_KZR_HSSI_PCIE_HIP::~TZL_KZR_HSSI_PCIE_HIP() = default;

void TZL_KZR_HSSI_PCIE_HIP::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_KZR_HSSI_PCIE_HIP *block = new TZL_KZR_HSSI_PCIE_HIP(parent, nullptr, 0);
    block->set_array_parent(parent);
    block->set_slice_index(index);
    block->set_instance_name(name);
}

void TZL_KZR_HSSI_PCIE_HIP::get_version(NBL_VERSION_MAP &versions) { get_tzl_kzr_version(versions); }
