// Register-transfer class of the multiply-add unit: declarations and version
// entry.  The class has no netlist of its own; the framework writes it as an
// instance of the outside model.
#include "tzl_morvane_mult_add_rtl.h"

#define TZL_MORVANE_MULT_ADD_RTL_DEFINE_LIST(stem, text) const char *const TZL_MORVANE_MULT_ADD_RTL::m_##stem##_choices = text;
TZL_MORVANE_MULT_ADD_CHOICE_LISTS(TZL_MORVANE_MULT_ADD_RTL_DEFINE_LIST)
#undef TZL_MORVANE_MULT_ADD_RTL_DEFINE_LIST

extern "C" void get_tzl_morvane_mult_add_rtl_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_morvane_mult_add_rtl"] = TZL_MORVANE_MULT_ADD_RTL_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// The four port usage parameters default to PORT_CONNECTIVITY here (index 2):
// the model then follows the connections of its ports.
TZL_MORVANE_MULT_ADD_RTL::TZL_MORVANE_MULT_ADD_RTL(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "morvane_mult_add_rtl", parameters, count) TZL_MORVANE_MULT_ADD_INIT_MEMBERS(2)
{
    set_vhdl_library("morvane_lnsim.morvane_lnsim_components", true);
    set_primitive();
    for (NBL_PARAMETER_INTEGER *coefficient : tzl_morvane_mult_add_coefficients(*this))
        coefficient->set_accepts_negative_values();
    set_connect_default_input_ports_in_verilog_for_synthesis();
    DEVICE_FAMILY.set_as_inherit_only();
    set_instance_basename("morvane_mult_add_rtl");
    TZL_MORVANE_MULT_ADD_SET_INPUT_DEFAULTS
}

TZL_MORVANE_MULT_ADD_RTL::TZL_MORVANE_MULT_ADD_RTL(const TZL_MORVANE_MULT_ADD_RTL &other)
    : NBL_GENERATOR(other) TZL_MORVANE_MULT_ADD_COPY_MEMBERS
{
}

TZL_MORVANE_MULT_ADD_RTL::~TZL_MORVANE_MULT_ADD_RTL() = default;

void TZL_MORVANE_MULT_ADD_RTL::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MORVANE_MULT_ADD_RTL *copy = new TZL_MORVANE_MULT_ADD_RTL(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MORVANE_MULT_ADD_RTL::get_version(NBL_VERSION_MAP &versions)
{
    get_tzl_morvane_mult_add_rtl_version(versions);
}

// No sub-generators whose inheritable parameters would need reporting.
void TZL_MORVANE_MULT_ADD_RTL::get_inheritable() {}
