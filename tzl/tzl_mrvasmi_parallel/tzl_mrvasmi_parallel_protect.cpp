// Serial-flash interface: the block-protect decoder, the protect mask over
// the top address bits, and the logic-cell estimate.
#include <strings.h>

#include <algorithm>
#include <climits>

#include "nbl_device_info.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_mrvasmi_parallel.h"

namespace {

const char *const PROTECT_SOURCE = "tzl/tzl_mrvasmi_parallel/tzl_mrvasmi_parallel";

}  // namespace

NBL_WIRE *TZL_MRVASMI_PARALLEL::new_wire(const std::string &name, int width)
{
    NBL_WIRE *wire = new NBL_WIRE(this, name, width);
    nbl_assert_check(wire != nullptr, __LINE__, PROTECT_SOURCE);
    return wire;
}

NBL_PORT *TZL_MRVASMI_PARALLEL::create_protect_wire(NBL_PORT *b0, NBL_PORT *b1, NBL_PORT *b2, NBL_PORT *b3, int n)
{
    int selects = n == 4 ? 2 : n == 8 ? 3 : 4;
    int outputs = 1 << selects;
    NBL_PORT *select[4] = {b0, b1, b2, b3};
    NBL_WIRE *decoded = new_wire("prot_wire", outputs);
    for (int k = 0; k < outputs; ++k) {
        // The literals from the most significant select bit down to b0,
        // nested to the left.
        auto literal = [&](int bit) -> NBL_PORT & {
            return ((k >> bit) & 1) ? *select[bit] : static_cast<NBL_PORT &>(!*select[bit]);
        };
        NBL_PORT *tree = &literal(selects - 1);
        for (int bit = selects - 2; bit >= 0; --bit)
            tree = &(*tree & literal(bit));
        decoded->range(k, k) = *tree;
    }
    return decoded;
}

NBL_PORT *TZL_MRVASMI_PARALLEL::device_protect_mask(NBL_PORT *p, int n)
{
    NBL_WIRE *mask = new_wire("mask_prot", n);
    new_wire("mask_prot_tmp", 0);
    for (int i = 0; i < n; ++i) {
        // Code 0 (bit 0 of p) protects nothing and takes no part.
        NBL_PORT *tree = &(*p)[1];
        for (int level = 2; level <= i + 1; ++level)
            tree = &(*tree | (*p)[level]);
        mask->range(i, i) = *tree;
    }
    return mask;
}

int TZL_MRVASMI_PARALLEL::correct_resource_count()
{
    PARAM_INFO info;
    get_param_info_value(info);
    bool embedded = strcasecmp(USE_EAB.get_value(true).c_str(), "OFF") != 0;
    bool page_write = info.page_size >= 2 && info.use_write;
    bool write_or_erase = (info.page_size == 1 && info.use_write) || info.use_sector_erase || info.use_bulk_erase;
    // In 64 bits: the estimate is also made for a page size that the
    // checks refused, and then reads as the largest int.
    const long long page_size = info.page_size;
    long long count;
    if (NBL_DEVICE_INFO(this).family_brellin()) {
        count = 6;
        if (page_write)
            count = embedded ? 20 : 9 * page_size + 56;
        if (write_or_erase)
            count += 9;
    } else {
        count = 8;
        if (page_write)
            count = embedded ? 37 : 10 * page_size + 68;
        if (write_or_erase)
            count += 19;
        if (info.use_read_sid)
            count += 6;
        if (info.use_sector_protect)
            count += 14;
    }
    return static_cast<int>(std::min<long long>(count, INT_MAX));
}
