// Floating-point natural logarithm: declaration, rule check, derived
// quantities, the ln 2 constant, sub-generators told for inheritance, and
// the version entry of the plug-in.
#include "tzl_mrvfp_log.h"

#include <algorithm>

#include "nbl_post_error.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_mult.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrvbarrel_shift.h"
#include "tzl_mrvfp_format_rules.h"
#include "tzl_mrvfp_korvelv_customize.h"
#include "tzl_mrvfp_log_parts.h"
#include "tzl_mrvfp_version.h"
#include "tzl_mrvpriority_encoder.h"
#include "tzl_mrvsquare.h"
#include "tzl_tell_inheritable.h"
#include "tzl_util.h"

// Generates the netlist of a floating-point natural logarithm and registers it with the plug-in's
// version map. The format (WIDTH_EXP, WIDTH_MAN) fixes everything else: tzl_mrvfp_log_shape turns
// it into bus widths, stage count and latency, which the rule check and the datapath both read, so
// the two agree on timing. rtl_body runs the check first, builds the datapath only if it passes,
// and then writes the HDL. const_log2, power and connect_pipeline_bus are helpers that the
// datapath calls while it lays out constants and registers.
extern "C" void get_tzl_mrvfp_log_version(NBL_VERSION_MAP &versions)
{
    tzl_mrvfp_enter_version(versions, "tzl_mrvfp_log",
                            {{"tzl_mrvbarrel_shift", get_tzl_mrvbarrel_shift_version},
                             {"tzl_mrvpriority_encoder", get_tzl_mrvpriority_encoder_version},
                             {"tzl_mrvsquare", get_tzl_mrvsquare_version},
                             {"tzl_lpm_add_sub", get_tzl_lpm_add_sub_version},
                             {"tzl_lpm_compare", get_tzl_lpm_compare_version},
                             {"tzl_lpm_mult", get_tzl_lpm_mult_version},
                             {"tzl_lpm_mux", get_tzl_lpm_mux_version},
                             {"tzl_nbl", get_tzl_nbl_version}});
}

// Derives each quantity from e and m alone, in dependency order: the stage search needs a, and pk
// and wz need the stage count k. For m = 23 this gives s = 1, g = 4, a = 23 + 12 + 4 = 39 and l =
// 27; for m = 52 it gives s = 0, g = 5, a = 52 + 26 + 5 = 83 and l = 57.
TZL_MRVFP_LOG_SHAPE tzl_mrvfp_log_shape(int e, int m)
{
    TZL_MRVFP_LOG_SHAPE sh;
    sh.e = e;
    sh.m = m;
    sh.s = m == 23 ? 1 : 0;
    sh.g = 4 + (1 - sh.s);
    sh.a = m + (m + 1) / 2 + sh.g;
    sh.l = m + sh.g;
    sh.lw = sh.a + e;
    const TZL_MRVFP_LOG_STAGES st = tzl_mrvfp_log_stages(m + 2, sh.a);
    sh.k = st.k;
    sh.p = st.p;
    // The stage list carries one width ahead of W[0], so it is dropped here; afterwards p and w
    // share the same index and both are read at k.
    sh.w.assign(st.w.begin() + 1, st.w.end());
    sh.pk = sh.p[static_cast<size_t>(sh.k)];
    sh.wz = sh.w[static_cast<size_t>(sh.k)];
    sh.cm = static_cast<int>(tzl_ceil_log2(static_cast<unsigned>(m)));
    // Bits needed for the leading-zero count of the normal path's sum, which runs from 0 to pk +
    // e, hence pk + e + 1 values; it is never narrower than cm.
    sh.ce = std::max(sh.cm, static_cast<int>(tzl_ceil_log2(static_cast<unsigned>(sh.pk + e + 1))));
    sh.cl = static_cast<int>(tzl_ceil_log2(static_cast<unsigned>(sh.lw)));
    // Cycles by which E0, |Y0 - 1| and the zero count are held back in the datapath. With s = 1
    // and a latency of 21, k is 3 and d is 10. The datapath's delays after d add up to s + 10, so
    // this line and the next must change together.
    sh.d = 3 * sh.k + sh.s;
    sh.latency = 3 * sh.k + 2 * sh.s + 10;
    return sh;
}

TZL_MRVFP_LOG::TZL_MRVFP_LOG(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_log", parameters, count),
      WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23),
      PIPELINE(this, "PIPELINE", 21),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      clock(this, "clock"),
      clk_en(this, "clk_en"),
      aclr(this, "aclr"),
      data(this, "data", "WIDTH_EXP+WIDTH_MAN+1", ""),
      result(this, "result", "WIDTH_EXP+WIDTH_MAN+1", ""),
      nan(this, "nan"),
      zero(this, "zero")
{
    DEVICE_FAMILY.set_as_inherit_only();
    set_instance_basename("mrvfp_log");
    // With these defaults an unconnected clk_en leaves the registers enabled and an unconnected
    // aclr never clears them.
    clk_en.set_default_port_value(1);
    aclr.set_default_port_value(0);
}

// Copies member by member. A parameter or port added to the class must be added here too, since a
// hand-written copy constructor does not copy what its list leaves out.
TZL_MRVFP_LOG::TZL_MRVFP_LOG(const TZL_MRVFP_LOG &other)
    : NBL_GENERATOR(other), WIDTH_EXP(other.WIDTH_EXP), WIDTH_MAN(other.WIDTH_MAN), PIPELINE(other.PIPELINE),
      DEVICE_FAMILY(other.DEVICE_FAMILY), clock(other.clock), clk_en(other.clk_en), aclr(other.aclr),
      data(other.data), result(other.result), nan(other.nan), zero(other.zero)
{
}

TZL_MRVFP_LOG::~TZL_MRVFP_LOG() = default;

// Builds a new generator under parent instead of using the copy constructor: it starts from the
// default parameters, and only the array parent, slice index and instance name are set here.
void TZL_MRVFP_LOG::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_LOG *copy = new TZL_MRVFP_LOG(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_LOG::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_log_version(versions); }

void TZL_MRVFP_LOG::get_inheritable()
{
    // Names sub-generator types that build_datapath instantiates; keep it in step when a new kind
    // of block is added there.
    tzl_tell_inheritable<TZL_MRVBARREL_SHIFT, TZL_MRVFP_LOG_CSA, TZL_MRVPRIORITY_ENCODER, TZL_MRVSQUARE,
                         TZL_LPM_ADD_SUB, TZL_LPM_MULT, TZL_LPM_MUX>(*this);
}

TZL_MRVFP_KORVELV_CUSTOMIZE_DECLARATION(TZL_MRVFP_LOG)

bool TZL_MRVFP_LOG::perform_error_check()
{
    const int e = WIDTH_EXP.get_value(true);
    const int m = WIDTH_MAN.get_value(true);
    const int pipeline = PIPELINE.get_value(true);
    auto error = [&](const char *literal, auto... args) {
        nbl_post_error(*this, literal, args...);
    };
    // Filled by position, so the order of the strings must follow the fields of
    // TZL_MRVFP_FORMAT_MESSAGES, and the numbered placeholders must match the arguments passed for
    // each rule.
    static const TZL_MRVFP_FORMAT_MESSAGES messages = {
        "In the mrvfp_log paramodule, the value of the WIDTH_EXP parameter is %1!d! and the value of the WIDTH_MAN "
        "parameter is %2!d!, but the value of [WIDTH_EXP + WIDTH_MAN] must be less than 64"
        "/ETZL_MRVFP_LOG_EXCEED_TOTAL_WIDTH",
        "In the mrvfp_log paramodule, the value of the WIDTH_EXP parameter is %1!d!. However, the value of the "
        "WIDTH_EXP parameter must be either 8 or any number between 11 to 32./ETZL_MRVFP_LOG_BELOW_MININUM_WIDTH_EXP",
        "In the mrvfp_log paramodule, the value of the WIDTH_MAN parameter is %1!d!, but the value of the WIDTH_MAN "
        "parameter must be either 23 or any number in between 31 to 52/ETZL_MRVFP_LOG_BELOW_MININUM_WIDTH_MAN",
        "WIDTH_EXP parameter of the mrvfp_log paramodule has value %1!d! -- however, the WIDTH_EXP parameter value "
        "must be 8 and the WIDTH_MAN parameter value must be 23 for single precision floating point "
        "format/ETZL_MRVFP_LOG_INCORRECT_SINGLE_PRECISION_WIDTH_EXP",
        "WIDTH_MAN parameter of the mrvfp_log paramodule has value %1!d! -- however, the WIDTH_MAN parameter value "
        "must be 23 and the WIDTH_EXP parameter value must be 8 for single precision floating point "
        "format/ETZL_MRVFP_LOG_INCORRECT_SINGLE_PRECISION_WIDTH_MAN",
        "In the mrvfp_log paramodule, the value of the WIDTH_EXP parameter is %1!d!. However, the value of the "
        "WIDTH_EXP parameter must be less than the value of WIDTH_MAN parameter, which is %2!d!."
        "/ETZL_MRVFP_LOG_INCORRECT_WIDTH_EXP_WIDTH_MAN",
    };
    // The result is kept and not returned at once, so that a bad format and a bad PIPELINE are
    // both reported in one run.
    const bool format_ok = tzl_mrvfp_check_format(e, m, messages, error);
    // The unit's latency is fixed by the format; a host that schedules
    // another one is refused. Widths outside the accepted range have no
    // latency of their own: only the five known values pass there.
    // A format that passes takes one latency, and the refusal names it (the
    // general list would name values that this format refuses).
    const bool known = pipeline == 21 || pipeline == 25 || pipeline == 28 || pipeline == 31 || pipeline == 34;
    // The shape is computed only for an accepted format, because its derivation has a lower limit
    // on m. The 0 used otherwise is never compared, as pipeline_ok then depends on known alone.
    const int required = format_ok ? tzl_mrvfp_log_shape(e, m).latency : 0;
    const bool pipeline_ok = known && (!format_ok || pipeline == required);
    if (!pipeline_ok && format_ok)
        error("In the mrvfp_log paramodule, the value of the PIPELINE parameter is %1!d!, but the value of the "
              "PIPELINE parameter must be %2!d! for a WIDTH_EXP of %3!d! and a WIDTH_MAN of %4!d!"
              "/ETZL_MRVFP_LOG_INVALID_PIPELINE_VALUE",
              pipeline, required, e, m);
    else if (!pipeline_ok)
        error("In the mrvfp_log paramodule, the value of the PIPELINE parameter is %1!d!, but the value of the "
              "PIPELINE parameter must be 21 for single precision format, 25, 28, 31 or 34 for single extended "
              "format, or 34 for double precision format/ETZL_MRVFP_LOG_INVALID_PIPELINE_VALUE",
              pipeline);
    return format_ok && pipeline_ok;
}

std::string TZL_MRVFP_LOG::const_log2(int a, int b)
{
    const int n = a + b;
    // The sums that the datapath asks for are m + g: 23 + 4 = 27 for single precision, and 31 + 5
    // = 36 up to 52 + 5 = 57 for the other formats.
    if (n != 27 && (n < 36 || n > 57))
        return std::string();
    const TZL_MRVFP_LOG_WORD value = tzl_mrvfp_log_ln2_word(n);
    std::string digits;
    for (int i = n - 1; i >= 0; --i)
        digits += ((value >> i) & 1) ? '1' : '0';
    return digits;
}

// Note the argument order: count comes first, then the source, then the target.
void TZL_MRVFP_LOG::connect_pipeline_bus(int count, NBL_PORT &in, NBL_PORT &out)
{
    tzl_mrvfp_log_register_chain(this, clock, clk_en, aclr, count, in, out);
}

// Multiplies in unsigned arithmetic, so a result past the width of unsigned wraps. The largest use
// is 2^(e - 1), which for e = 31 is 2^30 and still fits an int.
unsigned TZL_MRVFP_LOG::power(int a, int n)
{
    unsigned value = 1;
    for (int i = 0; i < n; ++i)
        value *= static_cast<unsigned>(a);
    return value;
}

void TZL_MRVFP_LOG::rtl_body(std::ostream &out)
{
    // A failed check skips the datapath, whose widths would make no sense, but dump_hdl still
    // runs.
    if (perform_error_check())
        build_datapath();
    dump_hdl(out);
}
