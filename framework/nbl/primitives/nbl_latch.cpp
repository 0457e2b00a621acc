// The latch primitive.
#include "nbl_latch.h"

NBL_LATCH::NBL_LATCH(NBL_GENERATOR *parent, int width)
    : NBL_GENERATOR(parent, "latch", "", width), ENA(this, "ENA"), D(this, "D"), Q(this, "Q")
{
    set_primitive();
    set_vhdl_primitive();
    update_vhdl_library("morvane.morvane_primitives_components", true);
    process_port_widths();
    int array_width = get_array_width();
    if (array_width > 0) {
        NBL_PORT *ports[] = {&ENA, &D, &Q};
        for (NBL_PORT *port : ports)
            port->set_width_safe(array_width, false);
    }
    set_instance_basename("latch");
    // An enable left unconnected keeps the latch transparent.
    ENA.set_default_port_value(1);
}

NBL_LATCH::NBL_LATCH(const NBL_LATCH &other) : NBL_GENERATOR(other), ENA(other.ENA), D(other.D), Q(other.Q) {}

NBL_LATCH::~NBL_LATCH() = default;

void NBL_LATCH::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    NBL_LATCH *slice = new NBL_LATCH(parent, 0);
    slice->set_slice_index(index);
    slice->set_array_parent(parent);
    slice->set_instance_name(name);
}

void NBL_LATCH::get_version(NBL_VERSION_MAP &versions) { versions["tzl_nbl"] = TZL_NBL_BUILD_STAMP; }

int NBL_LATCH::get_resource_unit(std::string &unit)
{
    unit = "lut";
    return 1;
}
