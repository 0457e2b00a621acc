// The logarithm's AND/OR reduction.
#include "tzl_mrvfp_log_parts.h"
#include "tzl_mrvfp_nr_parts.h"

// Reduces a bus to one bit by AND or OR, leaving the gate tree and its registers to the shared
// tzl_mrvfp_and_or_netlist. The logarithm uses it to classify special exponents and fractions.
// WIDTH has no usable default and must be set by the host.
TZL_MRVFP_LOG_AND_OR::TZL_MRVFP_LOG_AND_OR(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_log_and_or", parameters, count),
      WIDTH(this, "WIDTH", -1),
      PIPELINE(this, "PIPELINE", 0),
      LUT_INPUT_COUNT(this, "LUT_INPUT_COUNT", 6),
      OPERATION(this, "OPERATION", "AND|OR", 0),
      data(this, "data", "WIDTH", ""),
      clock(this, "clock"),
      aclr(this, "aclr"),
      clken(this, "clken"),
      result(this, "result")
{
    set_instance_basename("mrvfp_log_and_or");
    data.set_default_port_value(0);
    clock.set_default_port_value(0);
    aclr.set_default_port_value(0);
    clken.set_default_port_value(1);
}

TZL_SUBGENERATOR_DEFINE(TZL_MRVFP_LOG_AND_OR, get_tzl_mrvfp_log_version, )

void TZL_MRVFP_LOG_AND_OR::rtl_body(std::ostream &out)
{
    // The places that the reduction's internal errors name.
    static const TZL_MRVFP_AND_OR_PLACE place{"tzl/tzl_mrvfp_log/tzl_mrvfp_log_and_or", 120, 177};
    // The helper takes clken before aclr, the reverse of the port declarations; swapping them
    // would still compile if both have the same type.
    tzl_mrvfp_and_or_netlist(this, WIDTH.get_value(true), PIPELINE.get_value(true), LUT_INPUT_COUNT.get_value(true),
                             OPERATION.get_value(true), data, clock, clken, aclr, result, place);
    dump_hdl(out);
}
