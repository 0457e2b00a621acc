// Non-restoring division array: declaration and netlist.
#include "nbl_concat.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_korvel.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_divide.h"
#include "tzl_lpm_divide_internal.h"

#define NONRESTORING_SOURCE "tzl_mrv_nonrestoring_divide"

TZL_MRV_NONRESTORING_DIVIDE::TZL_MRV_NONRESTORING_DIVIDE(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrv_nonrestoring_divide", parameters, count),
      WIDTH_N(this, "WIDTH_N", -1),
      WIDTH_D(this, "WIDTH_D", -1),
      WIDTH_Q(this, "WIDTH_Q", -1),
      WIDTH_R(this, "WIDTH_R", -1),
      REPRESENTATION_D(this, "REPRESENTATION_D", "SIGNED|UNSIGNED", 0),
      REPRESENTATION_N(this, "REPRESENTATION_N", "SIGNED|UNSIGNED", 0),
      LPM_PIPELINE(this, "LPM_PIPELINE", -1),
      numerator(this, "numerator", "WIDTH_N"), denominator(this, "denominator", "WIDTH_D"), clock(this, "clock"),
      aclr(this, "aclr"), clk_ena(this, "clk_ena"), quotient(this, "quotient", "WIDTH_Q"),
      remainder(this, "remainder", "WIDTH_R"), debug_remainder(this, "debug_remainder", "WIDTH_N+1", "WIDTH_D + 1")
{
    set_instance_basename("mrv_nonrestoring_divide");
    clock.set_default_port_value(1);
    aclr.set_default_port_value(0);
    clk_ena.set_default_port_value(1);
}

TZL_MRV_NONRESTORING_DIVIDE::~TZL_MRV_NONRESTORING_DIVIDE() = default;

void TZL_MRV_NONRESTORING_DIVIDE::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    (void)index;
    TZL_MRV_NONRESTORING_DIVIDE *copy = new TZL_MRV_NONRESTORING_DIVIDE(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void TZL_MRV_NONRESTORING_DIVIDE::get_version(NBL_VERSION_MAP &versions) { get_tzl_lpm_divide_version(versions); }

void TZL_MRV_NONRESTORING_DIVIDE::get_inheritable()
{
    TZL_LPM_ADD_SUB *adder = new TZL_LPM_ADD_SUB(nullptr, "", 0);
    tell_inheritable(*adder);
    delete adder;
    TZL_KORVEL_LCELL *cell = new TZL_KORVEL_LCELL(nullptr, "", 0);
    tell_inheritable(*cell);
    delete cell;
}

bool TZL_MRV_NONRESTORING_DIVIDE::numerator_is_signed()
{
    return nbl_equal_nocase(REPRESENTATION_N.get_value(true), "SIGNED");
}

bool TZL_MRV_NONRESTORING_DIVIDE::denominator_is_signed()
{
    return nbl_equal_nocase(REPRESENTATION_D.get_value(true), "SIGNED");
}

void TZL_MRV_NONRESTORING_DIVIDE::rtl_body(std::ostream &out) { dump_hdl(out); }
