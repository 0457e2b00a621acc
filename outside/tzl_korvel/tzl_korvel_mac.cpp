#include "tzl_korvel_mac.h"

TZL_KORVEL_MAC_MULT::TZL_KORVEL_MAC_MULT(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "korvel_mac_mult", parameters, count)
{
}

TZL_KORVEL_MAC_MULT::~TZL_KORVEL_MAC_MULT() = default;

void TZL_KORVEL_MAC_MULT::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_KORVEL_MAC_MULT *copy = new TZL_KORVEL_MAC_MULT(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_KORVEL_MAC_MULT::get_version(NBL_VERSION_MAP &versions) { get_tzl_korvel_version(versions); }

TZL_KORVEL_MAC_OUT::TZL_KORVEL_MAC_OUT(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "korvel_mac_out", parameters, count)
{
}

TZL_KORVEL_MAC_OUT::~TZL_KORVEL_MAC_OUT() = default;

void TZL_KORVEL_MAC_OUT::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_KORVEL_MAC_OUT *copy = new TZL_KORVEL_MAC_OUT(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_KORVEL_MAC_OUT::get_version(NBL_VERSION_MAP &versions) { get_tzl_korvel_version(versions); }
