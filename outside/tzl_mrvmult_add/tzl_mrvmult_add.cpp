#include "tzl_mrvmult_add.h"

void get_tzl_mrvmult_add_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrvmult_add"] = TZL_MRVMULT_ADD_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

TZL_MRVMULT_ADD::TZL_MRVMULT_ADD(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvmult_add", parameters, count)
{
}

TZL_MRVMULT_ADD::~TZL_MRVMULT_ADD() = default;

void TZL_MRVMULT_ADD::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVMULT_ADD *copy = new TZL_MRVMULT_ADD(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVMULT_ADD::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvmult_add_version(versions); }
