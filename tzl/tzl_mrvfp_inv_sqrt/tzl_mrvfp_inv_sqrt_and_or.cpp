// The AND/OR reduction of the reciprocal square root.
#include <cmath>

#include "less_c_string.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_mrvfp_inv_sqrt_build.h"
#include "tzl_mrvfp_inv_sqrt_parts.h"
#include "tzl_util.h"

TZL_MRVFP_INV_SQRT_AND_OR::TZL_MRVFP_INV_SQRT_AND_OR(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_inv_sqrt_and_or", parameters, count),
      WIDTH(this, "WIDTH", 8),
      PIPELINE(this, "PIPELINE", 0),
      LUT_INPUT_COUNT(this, "LUT_INPUT_COUNT", 6),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      OPERATION(this, "OPERATION", "AND|OR", 0),
      data(this, "data", "WIDTH"),
      clock(this, "clock"),
      aclr(this, "aclr"),
      clken(this, "clken"),
      result(this, "result")
{
    set_instance_basename("mrvfp_inv_sqrt_and_or");
    DEVICE_FAMILY.set_as_inherit_only();
    data.set_default_port_value(0);
    clock.set_default_port_value(0);
    aclr.set_default_port_value(0);
    clken.set_default_port_value(1);
}

TZL_MRVFP_INV_SQRT_AND_OR::~TZL_MRVFP_INV_SQRT_AND_OR() = default;

void TZL_MRVFP_INV_SQRT_AND_OR::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_INV_SQRT_AND_OR *copy = new TZL_MRVFP_INV_SQRT_AND_OR(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_INV_SQRT_AND_OR::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_inv_sqrt_version(versions); }

void TZL_MRVFP_INV_SQRT_AND_OR::get_inheritable() {}

void TZL_MRVFP_INV_SQRT_AND_OR::rtl_body(std::ostream &out)
{
    const int width = WIDTH.get_value(true);
    const int pipeline = PIPELINE.get_value(true);
    const int k = LUT_INPUT_COUNT.get_value(true);
    const std::string operation = OPERATION.get_value(true);
    nbl_assert_check(width >= 0, __LINE__, "tzl_mrvfp_inv_sqrt_and_or");
    auto reg = [&](const std::string &name, int w) { return inv_sqrt_register(this, name, w, clock, clken, aclr); };

    const int levels = tzl_ceil_log(width, k);
    // The registered levels spread the registers evenly over the tree; the
    // spacing is computed in single precision.
    int remaining = pipeline;
    int registered = remaining > 0
                         ? static_cast<int>(std::ceil(static_cast<float>(levels) / static_cast<float>(remaining)))
                         : -1;
    int placed = 0;

    NBL_WIRE *previous = inv_sqrt_wire(this, "connection_r0_w", width);
    *previous = data;
    int v = width;
    for (int i = 1; i <= levels; ++i) {
        const int g = static_cast<int>(std::ceil(static_cast<double>(v) / static_cast<double>(k)));
        const std::string level = tzl_int_to_string(i);
        NBL_WIRE *operation_w = inv_sqrt_wire(this, "operation_r" + level + "_w", v);
        NBL_WIRE *group_results = inv_sqrt_wire(this, "", g);
        for (int j = 0; j < g; ++j) {
            const int s = j * k;
            const int count = j == g - 1 ? v - (g - 1) * k : k;
            (*operation_w)[s] = (*previous)[s];
            for (int b = s + 1; b < s + count; ++b) {
                if (nbl_equal_nocase(operation, "AND"))
                    (*operation_w)[b] = (*operation_w)[b - 1] & (*previous)[b];
                else if (nbl_equal_nocase(operation, "OR"))
                    (*operation_w)[b] = (*operation_w)[b - 1] | (*previous)[b];
                else
                    nbl_assert_check(false, __LINE__, "tzl_mrvfp_inv_sqrt_and_or");
            }
            (*group_results)[j] = (*operation_w)[s + count - 1];
        }
        NBL_WIRE *connection = inv_sqrt_wire(this, "connection_r" + level + "_w", g);
        if (i == registered) {
            NBL_DFFE *r = reg("connection_dffe" + tzl_int_to_string(placed), g);
            r->d = *group_results;
            *connection = r->q;
            ++placed;
            --remaining;
            registered = remaining > 0 ? i + static_cast<int>(std::ceil(static_cast<float>(levels - i) /
                                                                         static_cast<float>(remaining)))
                                       : -1;
        } else {
            *connection = *group_results;
        }
        previous = connection;
        v = g;
    }

    // A width of 1 has no level: the data bit itself is the reduction.
    NBL_PORT &last = (*previous)[v - 1];
    if (placed < pipeline) {
        NBL_DFFE *chain = nullptr;
        for (; placed < pipeline; ++placed) {
            NBL_DFFE *r = reg("connection_dffe" + tzl_int_to_string(placed), 0);
            if (chain)
                r->d = chain->q;
            else
                r->d = last;
            chain = r;
        }
        result = chain->q;
    } else {
        result = last;
    }
    dump_hdl(out);
}
