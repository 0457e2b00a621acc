// Single-clock FIFO: parameters, ports and version.
#include "tzl_scfifo.h"

void get_tzl_scfifo_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_scfifo"] = TZL_SCFIFO_BUILD_STAMP;
    // The base entry is filled in only if no other library has put it in the map.
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// data and q take their width by parameter name, so both follow LPM_WIDTH. The depth and address
// width are separate settings that the caller must keep consistent, such as 258 words with 9
// address bits.
TZL_SCFIFO::TZL_SCFIFO(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrv_scfifo", parameters, count), LPM_WIDTH(this, "LPM_WIDTH", 8),
      LPM_NUMWORDS(this, "LPM_NUMWORDS", 4), LPM_WIDTHU(this, "LPM_WIDTHU", 2),
      USE_EAB(this, "USE_EAB", "ON|OFF", 0), data(this, "data", "LPM_WIDTH"), wrreq(this, "wrreq"),
      rdreq(this, "rdreq"), clock(this, "clock"), sclr(this, "sclr"), aclr(this, "aclr"),
      q(this, "q", "LPM_WIDTH")
{
    set_primitive();
    set_vhdl_primitive();
    dont_generate_file();
    disable_lpm_type_output();
    update_vhdl_library("scfifo.scfifo_components", true);
    set_instance_basename("scfifo");
    process_port_widths();
    // Both clears default to 0 so that a parent may leave them open without holding the FIFO
    // empty.
    sclr.set_default_port_value(0);
    aclr.set_default_port_value(0);
}

TZL_SCFIFO::~TZL_SCFIFO() = default;

void TZL_SCFIFO::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    // The copy starts with the default sizes, 8 bits by 4 words.
    TZL_SCFIFO *cell = new TZL_SCFIFO(parent, nullptr, 0);
    cell->set_array_parent(parent);
    cell->set_slice_index(index);
    cell->set_instance_name(name);
}

void TZL_SCFIFO::get_version(NBL_VERSION_MAP &versions) { get_tzl_scfifo_version(versions); }
