/*
 * Declares the ports and identity of the mrv_iobuf entity; the constructor marks it as a
 * primitive, and no body is generated for it here.
 */
#include "tzl_mrv_iobuf.h"

#include "tzl_util_nbl.h"

TZL_MRV_IOBUF::TZL_MRV_IOBUF(NBL_GENERATOR *parent, const char *parameters, int width)
    : NBL_GENERATOR(parent, "mrv_iobuf", parameters, width), i(this, "i"), oe(this, "oe"), io(this, "io"), o(this, "o")
{
    set_primitive();
    set_instance_basename("iobuf");
}

TZL_MRV_IOBUF::~TZL_MRV_IOBUF() = default;

// The copy starts with null parameters and takes its slice index and instance name from the
// arguments.
void TZL_MRV_IOBUF::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRV_IOBUF *copy = new TZL_MRV_IOBUF(parent, nullptr, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void TZL_MRV_IOBUF::get_version(NBL_VERSION_MAP &versions) { get_tzl_util_nbl_version(versions); }
