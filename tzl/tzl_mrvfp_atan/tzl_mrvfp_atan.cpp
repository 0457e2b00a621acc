// Floating-point arctangent: declaration, rule check, sub-generators told
// for inheritance, and the version entry of the plug-in.
#include "tzl_mrvfp_atan.h"

#include <algorithm>

#include "less_c_string.h"
#include "nbl_post_error.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_clshift.h"
#include "tzl_lpm_mult.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrvfp_korvelv_customize.h"
#include "tzl_mrvfp_version.h"
#include "tzl_mrvpriority_encoder.h"
#include "tzl_tell_inheritable.h"
#include "tzl_util.h"

// Declares the arctangent generator's parameters and ports and turns a legal setting of them into
// HDL. Control enters at rtl_body, which runs perform_error_check and goes on to build_datapath
// and dump_hdl only when every rule passes. The latency rule compares PIPELINE with
// calculate_pipeline, so that method and the depth of the netlist have to change together. The
// version function serves this class through get_version and also the sub-blocks, whose definition
// macro names it.
extern "C" void get_tzl_mrvfp_atan_version(NBL_VERSION_MAP &versions)
{
    tzl_mrvfp_enter_version(versions, "tzl_mrvfp_atan",
                            {{"tzl_mrvpriority_encoder", get_tzl_mrvpriority_encoder_version},
                             {"tzl_lpm_add_sub", get_tzl_lpm_add_sub_version},
                             {"tzl_lpm_clshift", get_tzl_lpm_clshift_version},
                             {"tzl_lpm_mult", get_tzl_lpm_mult_version},
                             {"tzl_lpm_mux", get_tzl_lpm_mux_version},
                             {"tzl_nbl", get_tzl_nbl_version}});
}

// The defaults satisfy the width, latency and rounding rules. Both data ports take their width
// from an expression over the parameters, by default 8 + 23 + 1 = 32 bits.
TZL_MRVFP_ATAN::TZL_MRVFP_ATAN(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_atan", parameters, count),
      WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23),
      PIPELINE(this, "PIPELINE", 35),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      ROUNDING(this, "ROUNDING", "TO_NEAREST", 0),
      clock(this, "clock"),
      aclr(this, "aclr"),
      clk_en(this, "clk_en"),
      data(this, "data", "WIDTH_EXP+WIDTH_MAN+1", ""),
      result(this, "result", "WIDTH_EXP+WIDTH_MAN+1", "")
{
    set_instance_basename("mrvfp_atan");
    // Values for inputs left unconnected: clk_en at 1 and aclr at 0 let the registers run without
    // being cleared. The clock has a default too, yet perform_error_check still demands its use
    // when PIPELINE is above 0.
    clock.set_default_port_value(0);
    aclr.set_default_port_value(0);
    clk_en.set_default_port_value(1);
    data.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

// A parameter or port added to the class must be added to this list as well, since a copy
// constructor does not copy a member that its list leaves out.
TZL_MRVFP_ATAN::TZL_MRVFP_ATAN(const TZL_MRVFP_ATAN &other)
    : NBL_GENERATOR(other), WIDTH_EXP(other.WIDTH_EXP), WIDTH_MAN(other.WIDTH_MAN), PIPELINE(other.PIPELINE),
      DEVICE_FAMILY(other.DEVICE_FAMILY), ROUNDING(other.ROUNDING), clock(other.clock), aclr(other.aclr),
      clk_en(other.clk_en), data(other.data), result(other.result)
{
}

TZL_MRVFP_ATAN::~TZL_MRVFP_ATAN() = default;

// The new instance comes from the ordinary constructor with no parameter text, not from the copy
// constructor, so it starts with the declared defaults; its array parent, index and name are set
// afterwards.
void TZL_MRVFP_ATAN::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_ATAN *copy = new TZL_MRVFP_ATAN(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_ATAN::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_atan_version(versions); }

void TZL_MRVFP_ATAN::get_inheritable()
{
    // These are the same generators that the version entry above lists, apart from tzl_nbl; keep
    // the two lists in step.
    tzl_tell_inheritable<TZL_MRVPRIORITY_ENCODER, TZL_LPM_ADD_SUB, TZL_LPM_CLSHIFT, TZL_LPM_MULT, TZL_LPM_MUX>(*this);
}

TZL_MRVFP_KORVELV_CUSTOMIZE_DECLARATION(TZL_MRVFP_ATAN)

// The sign leaves with the magnitude, after the 35 stages of the datapath.
int TZL_MRVFP_ATAN::calculate_pipeline() { return 35; }

// With WIDTH_MAN 23 and b = 4 the limit is 28, so a = 36 gives 28 and a = 20 stays 20.
int TZL_MRVFP_ATAN::bit_width_check(int a, int b) { return std::min(a, WIDTH_MAN.get_value(true) + b + 1); }

// No rule returns early, so a single run reports every violation. WIDTH_EXP 8 with WIDTH_MAN 24,
// for example, posts three width errors: the mantissa rule and both single precision rules.
bool TZL_MRVFP_ATAN::perform_error_check()
{
    const int e = WIDTH_EXP.get_value(true);
    const int m = WIDTH_MAN.get_value(true);
    const int p = PIPELINE.get_value(true);
    const std::string rounding = ROUNDING.get_value(true);
    const bool single = e == 8 && m == 23;
    bool passed = true;
    // Clears passed through the reference capture. The arguments fill the numbered placeholders in
    // order, so their types must fit them: an int for !d!, a C string for !s!.
    auto error = [&](const char *literal, auto... args) {
        nbl_post_error(*this, literal, args...);
        passed = false;
    };
    if (e != 8)
        error("In the MRVFP_ATAN paramodule, the value of the WIDTH_EXP parameter is %1!d!, but the value of the "
              "WIDTH_EXP parameter supported is only 8 (single precision mode)/ETZL_MRVFP_ATAN_WIDTH_EXP_NOT_SP",
              e);
    if (m != 23)
        error("In the MRVFP_ATAN paramodule, the value of the WIDTH_MAN parameter is %1!d!, but the value of the "
              "WIDTH_MAN parameter supported is only 23 (single precision mode)/ETZL_MRVFP_ATAN_WIDTH_MAN_NOT_SP",
              m);
    // Tests the pair, not the exponent alone: a correct WIDTH_EXP of 8 still fails here when
    // WIDTH_MAN is not 23. From 11 upwards only the first rule objects to the value.
    if (e < 11 && !single)
        error("WIDTH_EXP parameter of the MRVFP_ATAN paramodule has value %1!d! -- however, the WIDTH_EXP parameter "
              "value must be 8 and the WIDTH_MAN parameter value must be 23 for single precision floating point "
              "format/ETZL_MRVFP_ATAN_INCORRECT_SINGLE_PRECISION_WIDTH_EXP",
              e);
    if (m < 31 && !single)
        error("WIDTH_MAN parameter of the MRVFP_ATAN paramodule has value %1!d! -- however, the WIDTH_MAN parameter "
              "value must be 23 and WIDTH_EXP parameter value must be 8 for single precision floating point "
              "format/ETZL_MRVFP_ATAN_INCORRECT_SINGLE_PRECISION_WIDTH_MAN",
              m);
    // Equal widths fail too.
    if (e >= m)
        error("In the MRVFP_ATAN paramodule, the value of the WIDTH_EXP parameter is %1!d!. However, the value of the "
              "WIDTH_EXP parameter must be less than the value of WIDTH_MAN parameter, which is %2!d!."
              "/ETZL_MRVFP_ATAN_INCORRECT_WIDTH_EXP_WIDTH_MAN",
              e, m);
    const int required = calculate_pipeline();
    if (p != required)
        error("In the MRVFP_ATAN paramodule, the PIPELINE parameter value should be %1!d! for mantissa width of "
              "%2!d!, instead of the value %3!d!/ETZL_MRVFP_ATAN_INVALID_PIPELINE_VALUE",
              required, m, p);
    // Looks at the PIPELINE value given, not the required one, so PIPELINE 0 without a clock posts
    // the latency error alone.
    if (p > 0 && !clock.is_used())
        error("Clock port must be used if the PIPELINE value is more than 0/ETZL_MRVFP_ATAN_MISSING_CLOCK_PORT");
    if (!nbl_equal_nocase(rounding, "TO_NEAREST"))
        error("In the MRVFP_ATAN paramodule, the ROUNDING parameter has an illegal string of %1!s!"
              "/ETZL_MRVFP_ATAN_INCORRECT_ROUNDING",
              rounding.c_str());
    return passed;
}

void TZL_MRVFP_ATAN::rtl_body(std::ostream &out)
{
    // Six bits, since 2^5 = 32 is less than 36 and 2^6 = 64 is not.
    const int distance_width = tzl_ceil_log2(36);
    // On failure nothing is built or written; the posted errors are the only outcome.
    if (!perform_error_check())
        return;
    build_datapath(distance_width);
    dump_hdl(out);
}
