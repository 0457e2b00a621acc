// Floating-point square root: declaration, rule check, latency rules,
// sub-generators told for inheritance, and the version entry of the
// plug-in.
#include "tzl_mrvfp_sqrt.h"

#include <cmath>
#include <cstdint>

#include "less_c_string.h"
#include "nbl_post_error.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_mrvfp_sqrt_block.h"
#include "tzl_mrvfp_format_rules.h"
#include "tzl_mrvfp_version.h"
#include "tzl_tell_inheritable.h"

// Ties the square root's parameters and ports to the generator framework and decides whether its
// netlist may be built. rtl_body runs perform_error_check, calls build_datapath only after a pass,
// and ends with dump_hdl in either case. Two latencies are legal for a mantissa width; low_latency
// supplies the shorter one both to the error check and to perform_low_latency_check, by which
// build_datapath sizes its delay lines.
extern "C" void get_tzl_mrvfp_sqrt_version(NBL_VERSION_MAP &versions)
{
    tzl_mrvfp_enter_version(versions, "tzl_mrvfp_sqrt",
                            {{"tzl_lpm_add_sub", get_tzl_lpm_add_sub_version}, {"tzl_nbl", get_tzl_nbl_version}});
}

// The default PIPELINE of 28 is the full latency of the default mantissa, 23 + 5, so a generator
// left at its defaults passes the latency rule.
TZL_MRVFP_SQRT::TZL_MRVFP_SQRT(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_sqrt", parameters, count),
      WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23),
      PIPELINE(this, "PIPELINE", 28),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      EXCEPTION_HANDLING(this, "EXCEPTION_HANDLING", "YES|NO", 0),
      ROUNDING(this, "ROUNDING", "TO_NEAREST", 0),
      clock(this, "clock"),
      clk_en(this, "clk_en"),
      aclr(this, "aclr"),
      data(this, "data", "WIDTH_EXP+WIDTH_MAN+1", ""),
      result(this, "result", "WIDTH_EXP+WIDTH_MAN+1", ""),
      overflow(this, "overflow"),
      zero(this, "zero"),
      nan(this, "nan")
{
    set_instance_basename("mrvfp_sqrt");
    // An unconnected clk_en reads as 1 and an unconnected aclr as 0, so the registers then run on
    // every clock and are not cleared.
    clk_en.set_default_port_value(1);
    aclr.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

// The initialiser list names each parameter and port, so a member added to the class needs its
// entry here too.
TZL_MRVFP_SQRT::TZL_MRVFP_SQRT(const TZL_MRVFP_SQRT &other)
    : NBL_GENERATOR(other), WIDTH_EXP(other.WIDTH_EXP), WIDTH_MAN(other.WIDTH_MAN), PIPELINE(other.PIPELINE),
      DEVICE_FAMILY(other.DEVICE_FAMILY), EXCEPTION_HANDLING(other.EXCEPTION_HANDLING), ROUNDING(other.ROUNDING),
      clock(other.clock), clk_en(other.clk_en), aclr(other.aclr), data(other.data), result(other.result),
      overflow(other.overflow), zero(other.zero), nan(other.nan)
{
}

TZL_MRVFP_SQRT::~TZL_MRVFP_SQRT() = default;

void TZL_MRVFP_SQRT::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    // The copy starts from the default parameters, not from this object's current values, and no
    // pointer to it is kept here.
    TZL_MRVFP_SQRT *copy = new TZL_MRVFP_SQRT(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_SQRT::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_sqrt_version(versions); }

void TZL_MRVFP_SQRT::get_inheritable() { tzl_tell_inheritable<TZL_MRVFP_SQRT_BLOCK, TZL_LPM_ADD_SUB>(*this); }

int TZL_MRVFP_SQRT::power(int base, int exponent)
{
    // The product is unsigned because signed overflow is undefined in C++; 2 to the power 32 comes
    // out as 0.
    std::uint32_t value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= static_cast<std::uint32_t>(base);
    return static_cast<int>(value);
}

namespace {

// The low latency of a mantissa width: W - floor((W + 2) / 2) + 5, the half
// taken in single precision.
long long low_latency(int m)
{
    // A width of 23 gives 23 - 12 + 5 = 16, and 24 gives 24 - 13 + 5 = 16 as well. The long long
    // arithmetic keeps m + 2 from overflowing for a very large width.
    return static_cast<long long>(m) -
           static_cast<long long>(std::floor(static_cast<float>(m + 2LL) * 0.5f)) + 5;
}

}  // namespace

bool TZL_MRVFP_SQRT::perform_low_latency_check()
{
    // TZL_MRVFP_SQRT_BLOCK repeats this decision with its own formula on WIDTH_SQRT = WIDTH_MAN +
    // 2. The two must agree, or the exception and exponent lines would no longer meet the root.
    return PIPELINE.get_value(true) == low_latency(WIDTH_MAN.get_value(true));
}

namespace {

// The entries are matched to the fields of the message struct by position, so their order is part
// of the rule check.
const TZL_MRVFP_FORMAT_MESSAGES FORMAT_MESSAGES = {
    "In mrvfp_sqrt paramodule, the value of WIDTH_EXP parameter is %1!d! and the value of WIDTH_MAN "
    "parameter is %2!d!, but value of [WIDTH_EXP + WIDTH_MAN] must be less than 64"
    "/ETZL_MRVFP_SQRT_EXCEED_TOTAL_WIDTH",
    "In mrvfp_sqrt paramodule, the value of WIDTH_EXP parameter is %1!d!, but must be at least 8"
    "/ETZL_MRVFP_SQRT_BELOW_MININUM_WIDTH_EXP",
    "In mrvfp_sqrt paramodule, the value of WIDTH_MAN is %1!d!, but must be at least 23"
    "/ETZL_MRVFP_SQRT_BELOW_MININUM_WIDTH_MAN",
    "WIDTH_EXP parameter of mrvfp_sqrt paramodule has value %1!d! -- however, WIDTH_EXP parameter value "
    "must be 8 and WIDTH_MAN parameter value must be 23 for single precision floating point format"
    "/ETZL_MRVFP_SQRT_INCORRECT_SINGLE_PRECISION_WIDTH_EXP",
    "WIDTH_MAN parameter of mrvfp_sqrt paramodule has value %1!d! -- however, WIDTH_MAN parameter value "
    "must be 23 and WIDTH_EXP parameter value must be 8 for single precision floating point format"
    "/ETZL_MRVFP_SQRT_INCORRECT_SINGLE_PRECISION_WIDTH_MAN",
    "In mrvfp_sqrt paramodule, the value of WIDTH_EXP parameter is %1!d!, but must be less than the value "
    "of WIDTH_MAN parameter, which is %2!d!/ETZL_MRVFP_SQRT_INCORRECT_WIDTH_EXP_WIDTH_MAN",
};

}  // namespace

bool TZL_MRVFP_SQRT::perform_error_check()
{
    const int e = WIDTH_EXP.get_value(true);
    const int m = WIDTH_MAN.get_value(true);
    const int p = PIPELINE.get_value(true);
    const std::string rounding = ROUNDING.get_value(true);
    const std::string exceptions = EXCEPTION_HANDLING.get_value(true);
    bool passed = true;
    // A failed rule does not end the check: the lambda only clears passed, so one run can report
    // several wrong parameters.
    auto error = [&](const char *literal, auto... args) {
        nbl_post_error(*this, literal, args...);
        passed = false;
    };
    // The shared format check reports through the same lambda, so its failures clear passed too.
    tzl_mrvfp_check_format(e, m, FORMAT_MESSAGES, error);
    // The comparison ignores case, so "to_nearest" passes.
    if (!nbl_equal_nocase(rounding, "TO_NEAREST"))
        error("In mrvfp_sqrt paramodule, the ROUNDING parameter has illegal value %1!s!"
              "/ETZL_MRVFP_SQRT_INCORRECT_ROUNDING",
              rounding.c_str());
    if (!nbl_equal_nocase(exceptions, "YES") && !nbl_equal_nocase(exceptions, "NO"))
        error("In mrvfp_sqrt paramodule, the EXCEPTION_HANDLING parameter has illegal value %1!s!"
              "/ETZL_MRVFP_SQRT_INCORRECT_EXCEPTION_HANDLING",
              exceptions.c_str());
    // For a mantissa of 23 bits only 28 and 16 pass. The sum is widened to long long so that a
    // huge WIDTH_MAN cannot overflow before it is reported.
    if (p != static_cast<long long>(m) + 5 && p != low_latency(m))
        error("Parameter error:  In mrvfp_sqrt paramodule, PIPELINE parameter has illegal value %1!d!"
              "/ETZL_MRVFP_SQRT_ILLEGAL_PIPELINE_VALUE",
              p);
    return passed;
}

void TZL_MRVFP_SQRT::rtl_body(std::ostream &out)
{
    // After a failed check no datapath is built, but dump_hdl still runs.
    if (perform_error_check())
        build_datapath();
    dump_hdl(out);
}
