// Floating-point sine/cosine: declaration, rule check, sub-generators told
// for inheritance, and the version entry of the plug-in.
#include "tzl_mrvfp_sincos.h"

#include <algorithm>
#include <climits>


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

// C linkage keeps the name unmangled. The map receives this generator's entry with the version
// functions of the five sub-generators and of tzl_nbl, so a change of the sub-generators used has
// to be carried over to this list.
extern "C" void get_tzl_mrvfp_sincos_version(NBL_VERSION_MAP &versions)
{
    tzl_mrvfp_enter_version(versions, "tzl_mrvfp_sincos",
                            {{"tzl_mrvpriority_encoder", get_tzl_mrvpriority_encoder_version},
                             {"tzl_lpm_add_sub", get_tzl_lpm_add_sub_version},
                             {"tzl_lpm_clshift", get_tzl_lpm_clshift_version},
                             {"tzl_lpm_mult", get_tzl_lpm_mult_version},
                             {"tzl_lpm_mux", get_tzl_lpm_mux_version},
                             {"tzl_nbl", get_tzl_nbl_version}});
}

// range_latency starts at 0 and gets its real value only in rtl_body, so a call of
// calculate_pipeline before that returns a sum without the range reduction's cycles. A 0 in
// CORDIC_WIDTH, CORDIC_DEPTH or INDEXPOINT means "choose the default for the operation", not a
// size of zero.
TZL_MRVFP_SINCOS::TZL_MRVFP_SINCOS(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_sincos", parameters, count),
      WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23),
      PIPELINE(this, "PIPELINE", 20),
      CORDIC_WIDTH(this, "CORDIC_WIDTH", 0),
      CORDIC_DEPTH(this, "CORDIC_DEPTH", 0),
      INDEXPOINT(this, "INDEXPOINT", 0),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      ROUNDING(this, "ROUNDING", "TO_NEAREST", 0),
      OPERATION(this, "OPERATION", "SIN|COS", -1),
      clock(this, "clock"),
      aclr(this, "aclr"),
      clk_en(this, "clk_en"),
      data(this, "data", "WIDTH_EXP+WIDTH_MAN+1", ""),
      result(this, "result", "WIDTH_EXP+WIDTH_MAN+1", ""),
      nan(this, "nan"),
      zero(this, "zero"),
      range_latency(0)
{
    set_instance_basename("mrvfp_sincos");
    // With these defaults an instance that leaves both ports open has its clock enabled and its
    // clear inactive.
    clk_en.set_default_port_value(1);
    aclr.set_default_port_value(0);
}

// range_latency is copied along with the parameters and ports, because calculate_pipeline depends
// on it as much as on CORDIC_DEPTH.
TZL_MRVFP_SINCOS::TZL_MRVFP_SINCOS(const TZL_MRVFP_SINCOS &other)
    : NBL_GENERATOR(other), WIDTH_EXP(other.WIDTH_EXP), WIDTH_MAN(other.WIDTH_MAN), PIPELINE(other.PIPELINE),
      CORDIC_WIDTH(other.CORDIC_WIDTH), CORDIC_DEPTH(other.CORDIC_DEPTH), INDEXPOINT(other.INDEXPOINT),
      DEVICE_FAMILY(other.DEVICE_FAMILY), ROUNDING(other.ROUNDING), OPERATION(other.OPERATION),
      clock(other.clock), aclr(other.aclr), clk_en(other.clk_en), data(other.data), result(other.result),
      nan(other.nan), zero(other.zero), range_latency(other.range_latency)
{
}

TZL_MRVFP_SINCOS::~TZL_MRVFP_SINCOS() = default;

// The copy is made by the ordinary constructor with no parameter string, not by the copy
// constructor: only the parent, slice index and name are set here, and its range_latency is back
// at 0.
void TZL_MRVFP_SINCOS::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_SINCOS *copy = new TZL_MRVFP_SINCOS(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_SINCOS::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_sincos_version(versions); }

// The same five sub-generators stand in the version map of get_tzl_mrvfp_sincos_version; the two
// lists belong together.
void TZL_MRVFP_SINCOS::get_inheritable()
{
    tzl_tell_inheritable<TZL_MRVPRIORITY_ENCODER, TZL_LPM_ADD_SUB, TZL_LPM_CLSHIFT, TZL_LPM_MULT, TZL_LPM_MUX>(
        *this);
}

TZL_MRVFP_KORVELV_CUSTOMIZE_DECLARATION(TZL_MRVFP_SINCOS)

bool TZL_MRVFP_SINCOS::operation_is_sin() { return nbl_equal_nocase(OPERATION.get_value(true), "SIN"); }

// The comparison ignores case, so "cos" counts as well. An illegal string makes both this and
// operation_is_sin false, and code that asks only for the sine then treats it as a cosine until
// perform_error_check refuses it.
bool TZL_MRVFP_SINCOS::operation_is_cos() { return nbl_equal_nocase(OPERATION.get_value(true), "COS"); }

// Adds the range reduction's cycles, the CORDIC depth and a fixed part that is one cycle longer
// for the sine. With range_latency 11 and the default depth, the sine needs 11 + 7 + 18 = 36
// cycles and the cosine 11 + 6 + 18 = 35.
int TZL_MRVFP_SINCOS::calculate_pipeline()
{
    const int depth = CORDIC_DEPTH.get_value(true);
    // A depth near the largest int asks for more stages than an int counts:
    // the required pipeline then reads as the largest int.
    const long long stages = static_cast<long long>(range_latency) + (operation_is_sin() ? 7 : 6) +
                             (depth == 0 ? 18 : depth);
    return static_cast<int>(std::min<long long>(stages, INT_MAX));
}

// Gives the mantissa width plus b plus one, but never more than a. With a mantissa of 23 and a =
// 34, b = 2 gives 26, while b = 12 would give 36 and is held at 34.
int TZL_MRVFP_SINCOS::bit_width_check(int a, int b) { return std::min(WIDTH_MAN.get_value(true) + b + 1, a); }

// Posts a message for each broken rule instead of stopping at the first, so one run shows them
// all. range_latency must be set beforehand, since the required pipeline is computed from it.
bool TZL_MRVFP_SINCOS::perform_error_check()
{
    const int e = WIDTH_EXP.get_value(true);
    const int m = WIDTH_MAN.get_value(true);
    const int p = PIPELINE.get_value(true);
    const std::string rounding = ROUNDING.get_value(true);
    const std::string operation = OPERATION.get_value(true);
    const int required = calculate_pipeline();
    const bool single = e == 8 && m == 23;
    bool passed = true;
    // The message placeholders are numbered: the arguments must follow those numbers, not the
    // order in which the text mentions them.
    auto error = [&](const char *literal, auto... args) {
        nbl_post_error(*this, literal, args...);
        passed = false;
    };
    if (e != 8)
        error("WIDTH_EXP parameter is %1!d! in the MRVFP_SINCOS paramodule. The supported WIDTH_EXP parameter value "
              "is only 8 for single precision mode./ETZL_MRVFP_SINCOS_WIDTH_EXP_NOT_SP",
              e);
    if (m != 23)
        error("The WIDTH_MAN parameter value is %1!d! in the MRVFP_SINCOS paramodule, but the supported WIDTH_MAN "
              "parameter value is only 23 for single precision mode/ETZL_MRVFP_SINCOS_WIDTH_MAN_NOT_SP",
              m);
    // One wrong width can post several messages: an exponent of 9 with a mantissa of 23 breaks the
    // rule above and this one. Widths of 11 and 52 skip this rule and the next but still fail the
    // first two, so only 8 and 23 pass.
    if (e < 11 && !single)
        error("WIDTH_EXP parameter value is %1!d! in the MRVFP_SINCOS paramodule, but the WIDTH_EXP parameter value "
              "must be 8 and the WIDTH_MAN parameter value must be 23 for single precision floating point "
              "format/ETZL_MRVFP_SINCOS_INCORRECT_SINGLE_PRECISION_WIDTH_EXP",
              e);
    if (m < 31 && !single)
        error("WIDTH_MAN parameter value is %1!d! in the MRVFP_SINCOS paramodule, but the WIDTH_MAN parameter value "
              "must be 23 and WIDTH_EXP parameter value must be 8 for single precision floating point "
              "format/ETZL_MRVFP_SINCOS_INCORRECT_SINGLE_PRECISION_WIDTH_MAN",
              m);
    if (e >= m)
        error("WIDTH_EXP parameter value is %1!d! in the MRVFP_SINCOS paramodule, but the value of the WIDTH_EXP "
              "parameter must be less than the value of WIDTH_MAN parameter, which is %2!d!."
              "/ETZL_MRVFP_SINCOS_INCORRECT_WIDTH_EXP_WIDTH_MAN",
              e, m);
    // The latency is not adjustable on its own: PIPELINE has to equal the computed sum exactly,
    // and changing CORDIC_DEPTH means changing PIPELINE by the same amount.
    if (p != required)
        error("PIPELINE parameter value must be %1!d!, not %3!d!, for mantissa width of %2!d!"
              "/ETZL_MRVFP_SINCOS_INVALID_PIPELINE_VALUE",
              required, m, p);
    // A passing unit has at least 11 + 6 + 6 = 23 stages, the cosine at the smallest depth, so in
    // practice the clock is required.
    if (p > 0 && !clock.is_used())
        error("Clock port must be instantiated if the PIPELINE value is more than 0"
              "/ETZL_MRVFP_SINCOS_MISSING_CLOCK_PORT");
    if (!nbl_equal_nocase(rounding, "TO_NEAREST"))
        error("ROUNDING parameter has an illegal string of %1!s! in the MRVFP_SINCOS paramodule."
              "/ETZL_MRVFP_SINCOS_INCORRECT_ROUNDING",
              rounding.c_str());
    if (!nbl_equal_nocase(operation, "SIN") && !nbl_equal_nocase(operation, "COS"))
        error("OPERATION parameter has an illegal string of %1!s! in the MRVFP_SINCOS paramodule."
              "/ETZL_MRVFP_SINCOS_INCORRECT_OPERATION",
              operation.c_str());
    return passed;
}

// The CORDIC settings the netlist cannot take: fewer than two rotation
// stages, an index check reading below bit 0 of the radians, an index point
// outside the 16-bit index check, and a stage shift beyond the width.
bool TZL_MRVFP_SINCOS::cordic_settings_check(int width, int depth, int indexpoint)
{
    bool passed = true;
    auto error = [&](const char *literal, auto... args) {
        nbl_post_error(*this, literal, args...);
        passed = false;
    };
    if (width < 16)
        error("CORDIC_WIDTH parameter value is %1!d! in the MRVFP_SINCOS paramodule, but the CORDIC width must be "
              "at least 16./ETZL_MRVFP_SINCOS_CORDIC_WIDTH_BELOW_16",
              width);
    if (depth < 6)
        error("CORDIC_DEPTH parameter value is %1!d! in the MRVFP_SINCOS paramodule, but the CORDIC depth must be "
              "at least 6./ETZL_MRVFP_SINCOS_CORDIC_DEPTH_BELOW_6",
              depth);
    if (indexpoint < 0 || indexpoint > 14)
        error("INDEXPOINT parameter value is %1!d! in the MRVFP_SINCOS paramodule, but the index point must lie "
              "between 0 and 14./ETZL_MRVFP_SINCOS_INDEXPOINT_OUT_OF_RANGE",
              indexpoint);
    // The CORDIC block refuses a wider datapath; it is refused here before
    // the datapath around it is built at that width.
    if (width > 36)
        error("CORDIC WIDTH parameter value is %1!d! in the MRVFP_SINCOS paramodule. This value exceeds the maximum "
              "supported CORDIC WIDTH parameter value of 36./ETZL_MRVFP_SINCOS_EXCEED_CORDIC_WIDTH",
              width);
    // Summed in long long because a depth near the largest int would overflow once the index point
    // is added. At width 16, depth 20 with index point 2 just passes (22 against 22), and index
    // point 3 is refused.
    if (static_cast<long long>(depth) + indexpoint > static_cast<long long>(width) + 6)
        error("CORDIC_DEPTH parameter value %1!d! plus INDEXPOINT parameter value %2!d! exceeds CORDIC_WIDTH "
              "parameter value %3!d! plus 6 in the MRVFP_SINCOS paramodule."
              "/ETZL_MRVFP_SINCOS_DEPTH_INDEXPOINT_EXCEED_WIDTH",
              depth, indexpoint, width);
    return passed;
}

// Resolves the settings, checks them, and builds the datapath only if both checks pass.
void TZL_MRVFP_SINCOS::rtl_body(std::ostream &out)
{
    // Must come before perform_error_check, whose required PIPELINE value includes these cycles.
    range_latency = 11;
    const bool sin = operation_is_sin();
    const int width = CORDIC_WIDTH.get_value(true);
    const int depth = CORDIC_DEPTH.get_value(true);
    const int indexpoint = INDEXPOINT.get_value(true);
    // From here on c, d and x hold the resolved settings. An explicit 0 cannot be told from an
    // unset parameter, so index point 0 becomes 2 for the sine or 3 for the cosine.
    const int c = width != 0 ? width : (sin ? 34 : 32);
    const int d = depth != 0 ? depth : 18;
    const int x = indexpoint != 0 ? indexpoint : (sin ? 2 : 3);
    // Both results are stored before they are combined; joining the calls with && would suppress
    // the CORDIC messages whenever the first check failed.
    const bool rules = perform_error_check();
    const bool settings = cordic_settings_check(c, d, x);
    if (rules && settings)
        build_datapath(c, d, x);
    // Runs whether or not the checks passed; after a failure build_datapath has not been called.
    dump_hdl(out);
}
