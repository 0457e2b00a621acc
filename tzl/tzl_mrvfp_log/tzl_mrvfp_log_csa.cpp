// The logarithm's carry-select adder/subtractor.
#include "less_c_string.h"
#include "tzl_lpm_compare.h"
#include "tzl_mrvfp_log_parts.h"
#include "tzl_mrvfp_nr_parts.h"

// Wraps the shared carry-select netlist as an adder/subtractor with lpm-style parameters and
// ports. rtl_body reads the parameters into a settings record, lets the helper drive internal
// wires, and then connects those wires to the output ports. LPM_WIDTH has no usable default and
// must be set by the host.
TZL_MRVFP_LOG_CSA::TZL_MRVFP_LOG_CSA(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_log_csa", parameters, count),
      LPM_WIDTH(this, "LPM_WIDTH", -1),
      LPM_PIPELINE(this, "LPM_PIPELINE", 0),
      LPM_REPRESENTATION(this, "LPM_REPRESENTATION", "SIGNED|UNSIGNED", 0),
      LPM_DIRECTION(this, "LPM_DIRECTION", "ADD|SUB|DEFAULT|UNUSED", 2),
      CARRY_SELECT(this, "CARRY_SELECT", "YES|NO|UNUSED", 0),
      DATAB_IS_CONSTANT(this, "DATAB_IS_CONSTANT", "YES|NO|UNUSED", 1),
      dataa(this, "dataa", "LPM_WIDTH", ""),
      datab(this, "datab", "LPM_WIDTH", ""),
      cin(this, "cin"),
      add_sub(this, "add_sub"),
      clock(this, "clock"),
      aclr(this, "aclr"),
      clken(this, "clken"),
      result(this, "result", "LPM_WIDTH", ""),
      cout(this, "cout"),
      overflow(this, "overflow")
{
    set_instance_basename("mrvfp_log_csa");
    dataa.set_default_port_value(0);
    datab.set_default_port_value(0);
    cin.set_default_port_value(0);
    // An unconnected add_sub reads as 1, the add setting.
    add_sub.set_default_port_value(1);
    clock.set_default_port_value(0);
    aclr.set_default_port_value(0);
    clken.set_default_port_value(1);
}

TZL_SUBGENERATOR_DEFINE(TZL_MRVFP_LOG_CSA, get_tzl_mrvfp_log_version, TZL_LPM_COMPARE)

void TZL_MRVFP_LOG_CSA::rtl_body(std::ostream &out)
{
    const int w = LPM_WIDTH.get_value(true);
    // Filled by position: width, pipeline, direction, representation, then the two switches. Only
    // YES, in either case, turns a switch on; NO and UNUSED both count as off.
    TZL_MRVFP_CARRY_SELECT settings{w,
                                    LPM_PIPELINE.get_value(true),
                                    LPM_DIRECTION.get_value(true),
                                    LPM_REPRESENTATION.get_value(true),
                                    nbl_equal_nocase(CARRY_SELECT.get_value(true), "YES"),
                                    nbl_equal_nocase(DATAB_IS_CONSTANT.get_value(true), "YES")};
    NBL_WIRE *result_w = mrvfp_nr_wire(this, "result_w", w);
    // The carry wire exists only when the host uses cout; otherwise the null pointer goes to the
    // helper and the output assignment below is skipped.
    NBL_WIRE *cout_w = cout.is_used() ? mrvfp_nr_wire(this, "cout_w", 0) : nullptr;
    // Unused optional inputs are passed as null and not as their default values, so the helper can
    // tell a missing port from a connected one.
    tzl_mrvfp_carry_select_netlist(this, settings, dataa, datab, add_sub.is_used() ? &add_sub : nullptr,
                                   cin.is_used() ? &cin : nullptr, clock, clken, aclr, *result_w, cout_w);
    result = *result_w;
    if (cout_w)
        cout = *cout_w;
    dump_hdl(out);
}
