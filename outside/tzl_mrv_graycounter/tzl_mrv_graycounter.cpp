// Gray-code counter: parameters, ports and version.
#include "tzl_mrv_graycounter.h"

void get_tzl_mrv_graycounter_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrv_graycounter"] = TZL_MRV_GRAYCOUNTER_BUILD_STAMP;
    // The guard keeps a framework entry that another library has already made.
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

TZL_MRV_GRAYCOUNTER::TZL_MRV_GRAYCOUNTER(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrv_graycounter", parameters, count), WIDTH(this, "WIDTH", 2), clock(this, "clock"),
      cnt_en(this, "cnt_en"), aclr(this, "aclr"), sclr(this, "sclr"), q(this, "q", "WIDTH")
{
    // The module exists in a library, so a parent gets an instance of it while no file is written
    // for the cell itself. In VHDL its component comes from the package named below.
    set_primitive();
    set_vhdl_primitive();
    dont_generate_file();
    disable_lpm_type_output();
    update_vhdl_library("graycounter.graycounter_components", true);
    set_instance_basename("graycounter");
    process_port_widths();
    // With these ports unconnected the cell counts at each rising clock edge and is not cleared.
    cnt_en.set_default_port_value(1);
    aclr.set_default_port_value(0);
    sclr.set_default_port_value(0);
}

TZL_MRV_GRAYCOUNTER::~TZL_MRV_GRAYCOUNTER() = default;

// The pointer is neither kept nor returned; the new cell is tied to the design through parent.
void TZL_MRV_GRAYCOUNTER::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRV_GRAYCOUNTER *cell = new TZL_MRV_GRAYCOUNTER(parent, nullptr, 0);
    cell->set_array_parent(parent);
    cell->set_slice_index(index);
    cell->set_instance_name(name);
}

void TZL_MRV_GRAYCOUNTER::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrv_graycounter_version(versions); }
