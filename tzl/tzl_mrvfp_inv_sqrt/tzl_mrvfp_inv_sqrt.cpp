// Floating-point reciprocal square root: declaration, rule check,
// sub-generators told for inheritance, and the version entry of the
// plug-in.
#include "tzl_mrvfp_inv_sqrt.h"

#include "less_c_string.h"
#include "nbl_post_error.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_mult.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrvfp_inv_sqrt_parts.h"
#include "tzl_mrvfp_format_rules.h"
#include "tzl_mrvfp_korvelv_customize.h"
#include "tzl_mrvfp_version.h"
#include "tzl_tell_inheritable.h"

// C linkage keeps the exported name unmangled, so it can be looked up by its plain name. The list
// pairs each building block with its own version function and has to grow when the unit starts
// using another one.
extern "C" void get_tzl_mrvfp_inv_sqrt_version(NBL_VERSION_MAP &versions)
{
    tzl_mrvfp_enter_version(versions, "tzl_mrvfp_inv_sqrt",
                            {{"tzl_lpm_add_sub", get_tzl_lpm_add_sub_version},
                             {"tzl_lpm_compare", get_tzl_lpm_compare_version},
                             {"tzl_lpm_mult", get_tzl_lpm_mult_version},
                             {"tzl_lpm_mux", get_tzl_lpm_mux_version},
                             {"tzl_nbl", get_tzl_nbl_version}});
}

// The data and result widths are given as an expression over the parameters, not as a number, so
// they follow whatever WIDTH_EXP and WIDTH_MAN are set to; the defaults give 8 + 23 + 1 = 32 bits.
TZL_MRVFP_INV_SQRT::TZL_MRVFP_INV_SQRT(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_inv_sqrt", parameters, count),
      WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23),
      PIPELINE(this, "PIPELINE", 26),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      ROUNDING(this, "ROUNDING", "TO_NEAREST", 0),
      clock(this, "clock"),
      clk_en(this, "clk_en"),
      aclr(this, "aclr"),
      data(this, "data", "WIDTH_EXP+WIDTH_MAN+1", ""),
      result(this, "result", "WIDTH_EXP+WIDTH_MAN+1", ""),
      nan(this, "nan"),
      zero(this, "zero"),
      division_by_zero(this, "division_by_zero")
{
    set_instance_basename("mrvfp_inv_sqrt");
    DEVICE_FAMILY.set_as_inherit_only();
    // With these defaults a unit whose clk_en and aclr are left unconnected is always enabled and
    // never cleared.
    clk_en.set_default_port_value(1);
    aclr.set_default_port_value(0);
}

// Every parameter and port is named by hand. A new member has to be added to this list as well,
// otherwise the copy would not take its value from the other object.
TZL_MRVFP_INV_SQRT::TZL_MRVFP_INV_SQRT(const TZL_MRVFP_INV_SQRT &other)
    : NBL_GENERATOR(other), WIDTH_EXP(other.WIDTH_EXP), WIDTH_MAN(other.WIDTH_MAN), PIPELINE(other.PIPELINE),
      DEVICE_FAMILY(other.DEVICE_FAMILY), ROUNDING(other.ROUNDING), clock(other.clock), clk_en(other.clk_en),
      aclr(other.aclr), data(other.data), result(other.result), nan(other.nan), zero(other.zero),
      division_by_zero(other.division_by_zero)
{
}

TZL_MRVFP_INV_SQRT::~TZL_MRVFP_INV_SQRT() = default;

// The new unit is made with the ordinary constructor and no parameter text, not with the copy
// constructor. Nothing is returned; the object is tied to the parent and told its index and name.
void TZL_MRVFP_INV_SQRT::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_INV_SQRT *copy = new TZL_MRVFP_INV_SQRT(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

// Forwards to the exported function, so the virtual call and the plug-in entry report the same
// list.
void TZL_MRVFP_INV_SQRT::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_inv_sqrt_version(versions); }

void TZL_MRVFP_INV_SQRT::get_inheritable()
{
    // Names the sub-generator types used for inheritance; a new kind of sub-generator belongs in
    // this list too.
    tzl_tell_inheritable<TZL_MRVFP_INV_SQRT_AND_OR, TZL_MRVFP_INV_SQRT_CSA, TZL_LPM_ADD_SUB, TZL_LPM_COMPARE,
                         TZL_LPM_MULT, TZL_LPM_MUX>(*this);
}

TZL_MRVFP_KORVELV_CUSTOMIZE_DECLARATION(TZL_MRVFP_INV_SQRT)

namespace {

// The entries are matched by position: total width, smallest exponent, smallest mantissa, the two
// single precision messages, then exponent against mantissa. Swapping two would post the wrong
// text for a rule. The numbered marks are filled from the arguments in turn, and the part after
// the slash is the message's identifier.
const TZL_MRVFP_FORMAT_MESSAGES FORMAT_MESSAGES = {
    "In the mrvfp_inv_sqrt paramodule, the value of the WIDTH_EXP parameter is %1!d! and the value of the "
    "WIDTH_MAN parameter is %2!d!, but the value of [WIDTH_EXP + WIDTH_MAN] must be less than 64"
    "/ETZL_MRVFP_INV_SQRT_EXCEED_TOTAL_WIDTH",
    "In the mrvfp_inv_sqrt paramodule, the value of the WIDTH_EXP parameter is %1!d!, but the value of the "
    "WIDTH_EXP parameter must be at least 8/ETZL_MRVFP_INV_SQRT_BELOW_MININUM_WIDTH_EXP",
    "In the mrvfp_inv_sqrt paramodule, the value of the WIDTH_MAN parameter is %1!d!, but the value of the "
    "WIDTH_MAN parameter must be at least 23/ETZL_MRVFP_INV_SQRT_BELOW_MININUM_WIDTH_MAN",
    "WIDTH_EXP parameter of the mrvfp_inv_sqrt paramodule has value %1!d! -- however, the WIDTH_EXP "
    "parameter value must be 8 and the WIDTH_MAN parameter value must be 23 for single precision floating "
    "point format/ETZL_MRVFP_INV_SQRT_INCORRECT_SINGLE_PRECISION_WIDTH_EXP",
    "WIDTH_MAN parameter of the mrvfp_inv_sqrt paramodule has value %1!d! -- however, the WIDTH_MAN "
    "parameter value must be 23 and the WIDTH_EXP parameter value must be 8 for single precision floating "
    "point format/ETZL_MRVFP_INV_SQRT_INCORRECT_SINGLE_PRECISION_WIDTH_MAN",
    "In the mrvfp_inv_sqrt paramodule, the value of the WIDTH_EXP parameter is %1!d!, but the value of the "
    "WIDTH_EXP parameter must be less than the value of WIDTH_MAN parameter, which is %2!d!"
    "/ETZL_MRVFP_INV_SQRT_INCORRECT_WIDTH_EXP_WIDTH_MAN",
};

}  // namespace

bool TZL_MRVFP_INV_SQRT::perform_error_check()
{
    const int e = WIDTH_EXP.get_value(true);
    const int m = WIDTH_MAN.get_value(true);
    const int p = PIPELINE.get_value(true);
    const std::string rounding = ROUNDING.get_value(true);
    bool passed = true;
    // Posts the message and clears the flag but does not leave the check, so one run reports every
    // failed rule. The shared format check is handed the same lambda and so clears the same flag.
    auto error = [&](const char *literal, auto... args) {
        nbl_post_error(*this, literal, args...);
        passed = false;
    };
    tzl_mrvfp_check_format(e, m, FORMAT_MESSAGES, error);
    // Worked out even when the width was already refused: a mantissa width of 0 still asks for 26,
    // so the pipeline message can follow the width messages.
    const int required = 10 * tzl_mrvfp_inv_sqrt_iterations(m) + 6;
    if (p != required)
        error("In the mrvfp_inv_sqrt paramodule, the PIPELINE parameter should be %1!d! for mantissa width of %2!d!, "
              "instead of the value %3!d!/ETZL_MRVFP_INV_SQRT_INVALID_PIPELINE_VALUE",
              required, m, p);
    // A depth of 0 needs no clock, so it draws only the pipeline message above.
    if (p > 0 && !clock.is_used())
        error("Clock port must be used if the PIPELINE parameter value is more than 0"
              "/ETZL_MRVFP_INV_SQRT_MISSING_CLOCK_PORT");
    // The comparison ignores case, so to_nearest is accepted as well.
    if (!nbl_equal_nocase(rounding, "TO_NEAREST"))
        error("In the mrvfp_inv_sqrt paramodule, the ROUNDING parameter has an illegal value %1!s!"
              "/ETZL_MRVFP_INV_SQRT_INCORRECT_ROUNDING",
              rounding.c_str());
    return passed;
}

void TZL_MRVFP_INV_SQRT::rtl_body(std::ostream &out)
{
    // The datapath is built only from parameters that passed, since its widths and register stages
    // depend on them. The output is written either way, which is how a refused unit still yields a
    // file with its ports.
    if (perform_error_check())
        build_datapath();
    dump_hdl(out);
}
