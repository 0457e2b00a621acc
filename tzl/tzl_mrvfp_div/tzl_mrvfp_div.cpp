// Floating-point divider: declaration, rule check and version entry.
#include "tzl_mrvfp_div.h"

#include <cmath>

#include "nbl_post_error.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_decode.h"
#include "tzl_lpm_divide.h"
#include "tzl_lpm_mult.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrvbarrel_shift.h"
#include "tzl_mrvfp_div_pst.h"
#include "tzl_mrvfp_div_srt.h"
#include "tzl_mrvfp_format_rules.h"
#include "tzl_mrvfp_korvelv_customize.h"
#include "tzl_mrvfp_version.h"
#include "tzl_mrvsyncram.h"
#include "tzl_util_nbl.h"

// Sets up a floating-point divider generator with its parameters and ports, and decides which
// parameter values it accepts. The iteration count and the four permitted latencies follow from
// the mantissa width alone; perform_error_check computes them for the width in use and rejects a
// PIPELINE that matches none. This function enters the module's version together with those of the
// modules it builds on, and the class's get_version forwards to it.
extern "C" void get_tzl_mrvfp_div_version(NBL_VERSION_MAP &versions)
{
    tzl_mrvfp_enter_version(versions, "tzl_mrvfp_div",
                            {{"tzl_mrvbarrel_shift", get_tzl_mrvbarrel_shift_version},
                             {"tzl_mrvsyncram", get_tzl_mrvsyncram_version},
                             {"tzl_lpm_add_sub", get_tzl_lpm_add_sub_version},
                             {"tzl_lpm_compare", get_tzl_lpm_compare_version},
                             {"tzl_lpm_decode", get_tzl_lpm_decode_version},
                             {"tzl_lpm_divide", get_tzl_lpm_divide_version},
                             {"tzl_lpm_mult", get_tzl_lpm_mult_version},
                             {"tzl_lpm_mux", get_tzl_lpm_mux_version},
                             {"tzl_nbl", get_tzl_nbl_version},
                             {"tzl_util_nbl", get_tzl_util_nbl_version}});
}

namespace {

// n in 64 bits, for any width a user may type: the smallest n with
// 14 n > w + 1 (floor division, so that negative widths stay defined).
long long iterations(long long w)
{
    long long x = w + 1;
    long long q = x / 14;
    // C++ division truncates toward zero, so an inexact negative quotient is one too high: w = -2
    // gives x = -1 and q = 0, corrected to -1, and the result is 0.
    if (x % 14 != 0 && x < 0)
        --q;
    // Adding 1 makes the inequality strict: w = 40 gives 41 / 14 = 2 and n = 3, while w = 41
    // divides evenly to 3 and gives n = 4.
    return q + 1;
}

}  // namespace

int tzl_mrvfp_div_iterations(int w) { return static_cast<int>(iterations(w)); }

void tzl_mrvfp_div_latencies(int w, int latencies[4])
{
    const long long n = iterations(w);
    // h is 14 for w = 23 and, with the half dropped, 28 for w = 52.
    const long long h = (static_cast<long long>(w) + 5) / 2;
    // The values are reported as 32-bit numbers whatever the width typed.
    latencies[0] = static_cast<int>(static_cast<unsigned>(2 * n + 2));
    // Counts below 3 take two extra cycles: n = 2 gives 14, and n = 3 gives 18.
    latencies[1] = static_cast<int>(static_cast<unsigned>(n < 3 ? 6 * n + 2 : 6 * n));
    latencies[2] = static_cast<int>(static_cast<unsigned>(2 * h + 5));
    // For w = 23 the four values are 6, 14, 33 and 49; for w = 52 they are 10, 24, 61 and 91.
    latencies[3] = static_cast<int>(static_cast<unsigned>(3 * h + 7));
}

// The data port widths are expressions over parameter names, so they follow the chosen format:
// WIDTH_EXP = 8 and WIDTH_MAN = 23 give 32 bits.
TZL_MRVFP_DIV::TZL_MRVFP_DIV(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_div", parameters, count),
      WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23),
      PIPELINE(this, "PIPELINE", 32),
      DENORMAL_SUPPORT(this, "DENORMAL_SUPPORT", "YES|NO", 0),
      DECODER_SUPPORT(this, "DECODER_SUPPORT", "YES|NO", 1),
      REDUCED_FUNCTIONALITY(this, "REDUCED_FUNCTIONALITY", "YES|NO", 1),
      EXCEPTION_HANDLING(this, "EXCEPTION_HANDLING", "YES|NO", 0),
      ROUNDING(this, "ROUNDING", "TO_NEAREST", 0),
      OPTIMIZE(this, "OPTIMIZE", "SPEED|AREA", 0),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      clock(this, "clock"),
      clk_en(this, "clk_en"),
      aclr(this, "aclr"),
      dataa(this, "dataa", "WIDTH_EXP+WIDTH_MAN+1"),
      datab(this, "datab", "WIDTH_EXP+WIDTH_MAN+1"),
      result(this, "result", "WIDTH_EXP+WIDTH_MAN+1"),
      overflow(this, "overflow"),
      underflow(this, "underflow"),
      zero(this, "zero"),
      denormal(this, "denormal"),
      indefinite(this, "indefinite"),
      nan(this, "nan"),
      division_by_zero(this, "division_by_zero")
{
    set_instance_basename("mrvfp_div");
    // Left open, clk_en reads as enabled and aclr as inactive, so a user may omit both.
    clk_en.set_default_port_value(1);
    aclr.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

// Copies the base and then each parameter and port by name; a member added to the class belongs in
// this list as well as in the main constructor's.
TZL_MRVFP_DIV::TZL_MRVFP_DIV(const TZL_MRVFP_DIV &other)
    : NBL_GENERATOR(other), WIDTH_EXP(other.WIDTH_EXP), WIDTH_MAN(other.WIDTH_MAN), PIPELINE(other.PIPELINE),
      DENORMAL_SUPPORT(other.DENORMAL_SUPPORT), DECODER_SUPPORT(other.DECODER_SUPPORT),
      REDUCED_FUNCTIONALITY(other.REDUCED_FUNCTIONALITY), EXCEPTION_HANDLING(other.EXCEPTION_HANDLING),
      ROUNDING(other.ROUNDING), OPTIMIZE(other.OPTIMIZE), DEVICE_FAMILY(other.DEVICE_FAMILY), clock(other.clock),
      clk_en(other.clk_en), aclr(other.aclr), dataa(other.dataa), datab(other.datab), result(other.result),
      overflow(other.overflow), underflow(other.underflow), zero(other.zero), denormal(other.denormal),
      indefinite(other.indefinite), nan(other.nan), division_by_zero(other.division_by_zero)
{
}

TZL_MRVFP_DIV::~TZL_MRVFP_DIV() = default;

// Builds a fresh object with no parameter text instead of using the copy constructor, so this
// method does not hand on the current parameter values.
void TZL_MRVFP_DIV::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_DIV *copy = new TZL_MRVFP_DIV(parent, nullptr, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void TZL_MRVFP_DIV::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_div_version(versions); }

namespace {

// The instance has no parent and lives only for the call, so tell_inheritable has to finish with
// it before returning.
template <class CLASS> void tell_temporary(NBL_GENERATOR &gen)
{
    CLASS *temporary = new CLASS(nullptr, nullptr, 0);
    gen.tell_inheritable(*temporary);
    delete temporary;
}

}  // namespace

void TZL_MRVFP_DIV::get_inheritable()
{
    tell_temporary<TZL_MRVBARREL_SHIFT>(*this);
    tell_temporary<TZL_MRVFP_DIV_CSA>(*this);
    tell_temporary<TZL_MRVFP_DIV_PST>(*this);
    tell_temporary<TZL_MRVFP_DIV_SRT_EXT>(*this);
    tell_temporary<TZL_MRVSYNCRAM>(*this);
    tell_temporary<TZL_LPM_ADD_SUB>(*this);
    tell_temporary<TZL_LPM_COMPARE>(*this);
    // Declared only: no generation builds it.
    tell_temporary<TZL_LPM_DIVIDE>(*this);
}

TZL_MRVFP_KORVELV_CUSTOMIZE_DECLARATION(TZL_MRVFP_DIV)

int TZL_MRVFP_DIV::power(int base, int exponent) { return tzl_mrvfp_power(base, exponent); }

// Runs every check before returning, so one call can report several broken rules; once cleared,
// passed is never set again.
bool TZL_MRVFP_DIV::perform_error_check()
{
    const int e = WIDTH_EXP.get_value(true);
    const int w = WIDTH_MAN.get_value(true);
    const int p = PIPELINE.get_value(true);
    const std::string reduced = REDUCED_FUNCTIONALITY.get_value(true);
    const std::string rounding = ROUNDING.get_value(true);
    int accepted[4];
    // The latencies are computed before the width itself is checked, so their formulas must cope
    // with zero and negative widths.
    tzl_mrvfp_div_latencies(w, accepted);
    bool passed = true;
    auto error = [&](const char *literal, auto... args) {
        nbl_post_error(*this, literal, args...);
        passed = false;
    };
    if (!tzl_mrvfp_check_format(*this, "mrvfp_div", "ETZL_MRVFP_DIV", e, w))
        passed = false;
    // The arguments fill the numbered placeholders in order: %1 is p, %2 to %5 are the accepted
    // latencies and %6 is the width.
    if (p != accepted[0] && p != accepted[1] && p != accepted[2] && p != accepted[3])
        error("In the mrvfp_div paramodule, the value of the PIPELINE parameter is %1!d!. The value of the PIPELINE "
              "parameter must be only %2!d!, %3!d!, %4!d! or %5!d! for mantissa width %6!d!."
              "/ETZL_MRVFP_DIV_INVALID_PIPELINE_VALUE",
              p, accepted[0], accepted[1], accepted[2], accepted[3], w);
    // Case does not matter here, so yes and No both pass.
    if (!nbl_equal_nocase(reduced, "YES") && !nbl_equal_nocase(reduced, "NO"))
        error("In mrvfp_div paramodule, the REDUCED_FUNCTIONALITY parameter has illegal value %1!s!"
              "/ETZL_MRVFP_DIV_INCORRECT_REDUCED_FUNCTIONALITY",
              reduced.c_str());
    if (!nbl_equal_nocase(rounding, "TO_NEAREST"))
        error("In mrvfp_div paramodule, the ROUNDING parameter has illegal value %1!s!"
              "/ETZL_MRVFP_DIV_INCORRECT_ROUNDING",
              rounding.c_str());
    return passed;
}
