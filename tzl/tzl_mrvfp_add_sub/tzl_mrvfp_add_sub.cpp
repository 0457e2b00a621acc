// Floating-point adder/subtractor: declaration, rule check, table column
// and version entry.
#include "tzl_mrvfp_add_sub.h"

#include <cstdint>

#include "nbl_device_info.h"
#include "nbl_post_error.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_mrvbarrel_shift.h"
#include "tzl_mrvfp_format_rules.h"
#include "tzl_mrvfp_version.h"
#include "tzl_mrvpriority_encoder.h"

// Declares the generator's parameters and ports with their defaults, checks the parameter values,
// picks the table column and reports versions. select_column() reduces family, optimisation choice
// and mantissa width to three selectors, which column() combines into 0 to 11.
// build_pipeline_table() loads that one column, so the selectors must be set before it runs. The
// sub-generators named in the version entry are the same four that get_inheritable() announces.
extern "C" void get_tzl_mrvfp_add_sub_version(NBL_VERSION_MAP &versions)
{
    tzl_mrvfp_enter_version(versions, "tzl_mrvfp_add_sub",
                            {{"tzl_mrvbarrel_shift", get_tzl_mrvbarrel_shift_version},
                             {"tzl_mrvpriority_encoder", get_tzl_mrvpriority_encoder_version},
                             {"tzl_lpm_add_sub", get_tzl_lpm_add_sub_version},
                             {"tzl_lpm_compare", get_tzl_lpm_compare_version},
                             {"tzl_nbl", get_tzl_nbl_version}});
}

// The port widths are expressions over parameter names, so they follow the values set later; with
// the defaults a word has 8 + 23 + 1 = 32 bits. The selectors start at column 0 and the three maps
// start empty, so table lookups have no rows to find until build_pipeline_table() has run.
TZL_MRVFP_ADD_SUB::TZL_MRVFP_ADD_SUB(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_add_sub", parameters, count),
      WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23),
      PIPELINE(this, "PIPELINE", 11),
      DENORMAL_SUPPORT(this, "DENORMAL_SUPPORT", "YES|NO", 0),
      REDUCED_FUNCTIONALITY(this, "REDUCED_FUNCTIONALITY", "YES|NO", 1),
      ROUNDING(this, "ROUNDING", "TO_NEAREST", 0),
      DIRECTION(this, "DIRECTION", "ADD|SUB|VARIABLE", 0),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      SPEED_OPTIMIZED(this, "SPEED_OPTIMIZED", "KORVEL_ONLY|NO|YES", 0),
      OPTIMIZE(this, "OPTIMIZE", "SPEED|AREA", 0),
      EXCEPTION_HANDLING(this, "EXCEPTION_HANDLING", "YES|NO", 0),
      clock(this, "clock"),
      clk_en(this, "clk_en"),
      aclr(this, "aclr"),
      add_sub(this, "add_sub"),
      dataa(this, "dataa", "WIDTH_EXP+WIDTH_MAN+1"),
      datab(this, "datab", "WIDTH_EXP+WIDTH_MAN+1"),
      result(this, "result", "WIDTH_EXP+WIDTH_MAN+1"),
      overflow(this, "overflow"),
      underflow(this, "underflow"),
      zero(this, "zero"),
      denormal(this, "denormal"),
      indefinite(this, "indefinite"),
      nan(this, "nan"),
      family_index(0),
      area_optimized(0),
      wide_mantissa(0)
{
    set_instance_basename("mrvfp_add_sub");
    // Values for ports left unconnected: the clock enable is on and the clear is off, so the
    // registers run freely when neither control is wired.
    clk_en.set_default_port_value(1);
    aclr.set_default_port_value(0);
    add_sub.set_default_port_value(1);
    DEVICE_FAMILY.set_as_inherit_only();
}

// The maps and the three selectors are copied together. The maps hold only the rows of one column,
// so copying one without the other would leave column() disagreeing with the loaded rows.
TZL_MRVFP_ADD_SUB::TZL_MRVFP_ADD_SUB(const TZL_MRVFP_ADD_SUB &other)
    : NBL_GENERATOR(other), WIDTH_EXP(other.WIDTH_EXP), WIDTH_MAN(other.WIDTH_MAN), PIPELINE(other.PIPELINE),
      DENORMAL_SUPPORT(other.DENORMAL_SUPPORT), REDUCED_FUNCTIONALITY(other.REDUCED_FUNCTIONALITY),
      ROUNDING(other.ROUNDING), DIRECTION(other.DIRECTION), DEVICE_FAMILY(other.DEVICE_FAMILY),
      SPEED_OPTIMIZED(other.SPEED_OPTIMIZED), OPTIMIZE(other.OPTIMIZE), EXCEPTION_HANDLING(other.EXCEPTION_HANDLING),
      clock(other.clock), clk_en(other.clk_en), aclr(other.aclr), add_sub(other.add_sub), dataa(other.dataa),
      datab(other.datab), result(other.result), overflow(other.overflow), underflow(other.underflow),
      zero(other.zero), denormal(other.denormal), indefinite(other.indefinite), nan(other.nan),
      pipeline_reg_table(other.pipeline_reg_table), module_reg_table(other.module_reg_table),
      module_opt_table(other.module_opt_table), family_index(other.family_index),
      area_optimized(other.area_optimized), wide_mantissa(other.wide_mantissa)
{
}

TZL_MRVFP_ADD_SUB::~TZL_MRVFP_ADD_SUB()
{
    pipeline_reg_table.clear();
    module_reg_table.clear();
    module_opt_table.clear();
}

// The slice comes from the ordinary constructor and not from the copy constructor, so it starts
// with default parameters and empty maps. It must be of this class, because operator[] casts the
// base's element to it without a check.
void TZL_MRVFP_ADD_SUB::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_ADD_SUB *copy = new TZL_MRVFP_ADD_SUB(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_ADD_SUB::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_add_sub_version(versions); }

void TZL_MRVFP_ADD_SUB::get_inheritable()
{
    // The classes that the datapath places; destroyed in reverse order.
    TZL_MRVBARREL_SHIFT shifter(nullptr, nullptr, 0);
    // These four live only for the length of the call and have no parent, so they serve to
    // describe their classes and place nothing in the netlist.
    TZL_MRVPRIORITY_ENCODER encoder(nullptr, nullptr, 0);
    TZL_LPM_ADD_SUB adder(nullptr, nullptr, 0);
    TZL_LPM_COMPARE comparator(nullptr, nullptr, 0);
    tell_inheritable(shifter);
    tell_inheritable(encoder);
    tell_inheritable(adder);
    tell_inheritable(comparator);
}

int TZL_MRVFP_ADD_SUB::power(int base, int exponent) { return tzl_mrvfp_power(base, exponent); }

bool TZL_MRVFP_ADD_SUB::perform_error_check()
{
    int e = WIDTH_EXP.get_value(true);
    int m = WIDTH_MAN.get_value(true);
    int p = PIPELINE.get_value(true);
    std::string direction = DIRECTION.get_value(true);
    std::string reduced = REDUCED_FUNCTIONALITY.get_value(true);
    std::string exceptions = EXCEPTION_HANDLING.get_value(true);
    std::string rounding = ROUNDING.get_value(true);
    bool passed = true;
    // Posts a message and marks the check as failed without returning, so one run reports all
    // broken rules. Strings are handed over as c_str() because the %1!s! field takes a C string.
    auto error = [&](const char *literal, auto... args) {
        nbl_post_error(*this, literal, args...);
        passed = false;
    };
    // The rules on the two widths are in the shared format check; the two names passed in are this
    // generator's own. Its result only clears passed, so the rules below still run.
    if (!tzl_mrvfp_check_format(*this, "mrvfp_add_sub", "ETZL_MRVFP_ADD_SUB", e, m))
        passed = false;
    // The comparison ignores case, so "variable" is accepted. The port rule hangs on the else
    // branch and is reached only with a legal direction; with ADD or SUB the add_sub port may stay
    // open.
    if (!nbl_equal_nocase(direction, "VARIABLE") && !nbl_equal_nocase(direction, "ADD") &&
        !nbl_equal_nocase(direction, "SUB"))
        error("In mrvfp_add_sub paramodule, the DIRECTION parameter has illegal value %1!s!"
              "/ETZL_MRVFP_ADD_SUB_INCORRECT_DIRECTION",
              direction.c_str());
    else if (nbl_equal_nocase(direction, "VARIABLE") && !add_sub.is_used())
        error("In mrvfp_add_sub paramodule, the ADD_SUB port must be connected when the DIRECTION parameter is "
              "%1!s!/ETZL_MRVFP_ADD_SUB_ADDSUB_PORT_NOT_CONNECTED",
              direction.c_str());
    // Both ends are allowed: 7 and 14 pass, 6 and 15 are refused. Within this range the tables
    // provide exactly PIPELINE register groups, which is what makes the latency equal to the
    // parameter.
    if (p < 7 || p > 14)
        error("In mrvfp_add_sub paramodule, the value of PIPELINE parameter is %1!d!, but must be between 7 and 14 "
              "only/ETZL_MRVFP_ADD_SUB_INVALID_PIPELINE_VALUE",
              p);
    if (!nbl_equal_nocase(reduced, "YES") && !nbl_equal_nocase(reduced, "NO"))
        error("In mrvfp_add_sub paramodule, the REDUCED_FUNCTIONALITY parameter has illegal value %1!s!"
              "/ETZL_MRVFP_ADD_SUB_INCORRECT_REDUCED_FUNCTIONALITY",
              reduced.c_str());
    if (!nbl_equal_nocase(exceptions, "YES") && !nbl_equal_nocase(exceptions, "NO"))
        error("In mrvfp_add_sub paramodule, the EXCEPTION_HANDLING parameter has illegal value %1!s!"
              "/ETZL_MRVFP_ADD_SUB_INCORRECT_EXCEPTION_HANDLING",
              exceptions.c_str());
    if (!nbl_equal_nocase(rounding, "TO_NEAREST"))
        error("In mrvfp_add_sub paramodule, the ROUNDING parameter has illegal value %1!s!"
              "/ETZL_MRVFP_ADD_SUB_INCORRECT_ROUNDING",
              rounding.c_str());
    return passed;
}

// Works in two steps: SPEED_OPTIMIZED is judged against the device family, then OPTIMIZE, if it is
// used, replaces that answer. Nothing is loaded here; the maps change only with
// build_pipeline_table().
void TZL_MRVFP_ADD_SUB::select_column()
{
    NBL_DEVICE_INFO family(this);
    std::string speed_optimized = SPEED_OPTIMIZED.get_value(true);
    bool yes = nbl_equal_nocase(speed_optimized, "YES");
    bool brellin = family.family_brellin();
    bool pendraii = family.family_pendraii();
    // KORVEL_ONLY means speed on a Korvel that is neither Brellin nor Pendra II; those two need an
    // explicit YES. On a family outside all three even YES leaves speed false, and the area
    // columns are taken.
    bool speed = (family.family_korvel() && !brellin && !pendraii &&
                  (yes || nbl_equal_nocase(speed_optimized, "KORVEL_ONLY"))) ||
                 (brellin && yes) || (pendraii && yes);
    // Overrides the family rule in both directions: Brellin with SPEED_OPTIMIZED NO and OPTIMIZE
    // SPEED gets a speed column. Any used value other than SPEED, in either case of letters,
    // selects area.
    if (OPTIMIZE.is_used())
        speed = nbl_equal_nocase(OPTIMIZE.get_value(true), "SPEED");
    family_index = brellin ? 2 : pendraii ? 1 : 0;
    area_optimized = speed ? 0 : 1;
    // The limit itself counts as narrow: 37 gives 0 and 38 gives 1. A 52-bit fraction on Brellin
    // with area chosen gives 6 * 1 + 2 * 2 + 1 = 11, the last column.
    wide_mantissa = WIDTH_MAN.get_value(true) > 37 ? 1 : 0;
}
