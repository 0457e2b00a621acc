#include "tzl_mrv_ded_mult_y.h"

void get_tzl_mrv_ded_mult_y_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrv_ded_mult_y"] = TZL_MRV_DED_MULT_Y_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

TZL_MRV_DED_MULT_Y::TZL_MRV_DED_MULT_Y(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrv_ded_mult_y", parameters, count)
{
}

TZL_MRV_DED_MULT_Y::~TZL_MRV_DED_MULT_Y() = default;

void TZL_MRV_DED_MULT_Y::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRV_DED_MULT_Y *copy = new TZL_MRV_DED_MULT_Y(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRV_DED_MULT_Y::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrv_ded_mult_y_version(versions); }
