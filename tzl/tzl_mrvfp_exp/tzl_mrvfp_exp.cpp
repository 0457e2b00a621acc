// Floating-point exponential: declaration, rule check, the register and
// constant helpers of the netlist, sub-generators told for inheritance, and
// the version entry of the plug-in.
#include "tzl_mrvfp_exp.h"

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "nbl_post_error.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_clshift.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_mult.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrvfp_exp_parts.h"
#include "tzl_mrvfp_korvelv_customize.h"
#include "tzl_mrvfp_nr_build.h"
#include "tzl_mrvfp_version.h"
#include "tzl_mrvmult_opt.h"
#include "tzl_tell_inheritable.h"
#include "tzl_util.h"

// Enters this unit's name together with the version functions of the netlist library and the six
// sub-generators. get_inheritable names the same six, so the two lists have to change together;
// get_version only forwards here.
extern "C" void get_tzl_mrvfp_exp_version(NBL_VERSION_MAP &versions)
{
    tzl_mrvfp_enter_version(versions, "tzl_mrvfp_exp",
                            {{"tzl_mrvmult_opt", get_tzl_mrvmult_opt_version},
                             {"tzl_lpm_add_sub", get_tzl_lpm_add_sub_version},
                             {"tzl_lpm_clshift", get_tzl_lpm_clshift_version},
                             {"tzl_lpm_compare", get_tzl_lpm_compare_version},
                             {"tzl_lpm_mult", get_tzl_lpm_mult_version},
                             {"tzl_lpm_mux", get_tzl_lpm_mux_version},
                             {"tzl_nbl", get_tzl_nbl_version}});
}

// The defaults form a legal unit by themselves: 8 and 23 are the single precision pair and 17 the
// latency perform_error_check demands for it. The widths of data and result are given as
// expressions over the parameters, one bit more than exponent and fraction for the sign, which
// makes 8 + 23 + 1 = 32 by default.
TZL_MRVFP_EXP::TZL_MRVFP_EXP(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_exp", parameters, count),
      WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23),
      PIPELINE(this, "PIPELINE", 17),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      ROUNDING(this, "ROUNDING", "TO_NEAREST", 0),
      clock(this, "clock", 0, 0),
      clk_en(this, "clk_en", 0, 0),
      aclr(this, "aclr", 0, 0),
      data(this, "data", "WIDTH_EXP+WIDTH_MAN+1", ""),
      result(this, "result", "WIDTH_EXP+WIDTH_MAN+1", ""),
      nan(this, "nan", 0, 0),
      overflow(this, "overflow", 0, 0),
      underflow(this, "underflow", 0, 0),
      zero(this, "zero", 0, 0)
{
    set_instance_basename("mrvfp_exp");
    // With these defaults, a unit whose clk_en and aclr are left unused has registers that are
    // enabled and not held in clear.
    clk_en.set_default_port_value(1);
    aclr.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

// Every parameter and port is listed by hand. A copy constructor written out like this
// default-initialises a member it leaves out, so a new member must be added here as well.
TZL_MRVFP_EXP::TZL_MRVFP_EXP(const TZL_MRVFP_EXP &other)
    : NBL_GENERATOR(other), WIDTH_EXP(other.WIDTH_EXP), WIDTH_MAN(other.WIDTH_MAN), PIPELINE(other.PIPELINE),
      DEVICE_FAMILY(other.DEVICE_FAMILY), ROUNDING(other.ROUNDING), clock(other.clock), clk_en(other.clk_en),
      aclr(other.aclr), data(other.data), result(other.result), nan(other.nan), overflow(other.overflow),
      underflow(other.underflow), zero(other.zero)
{
}

TZL_MRVFP_EXP::~TZL_MRVFP_EXP() = default;

void TZL_MRVFP_EXP::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    // Passes no parameters, so the new unit starts from the constructor's defaults; no parameter
    // value of this object is carried over here.
    TZL_MRVFP_EXP *copy = new TZL_MRVFP_EXP(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_EXP::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_exp_version(versions); }

void TZL_MRVFP_EXP::get_inheritable()
{
    tzl_tell_inheritable<TZL_MRVMULT_OPT, TZL_LPM_ADD_SUB, TZL_LPM_CLSHIFT, TZL_LPM_COMPARE, TZL_LPM_MULT,
                         TZL_LPM_MUX>(*this);
}

TZL_MRVFP_KORVELV_CUSTOMIZE_DECLARATION(TZL_MRVFP_EXP)

bool TZL_MRVFP_EXP::perform_error_check()
{
    const int e = WIDTH_EXP.get_value(true);
    const int m = WIDTH_MAN.get_value(true);
    const int p = PIPELINE.get_value(true);
    const bool single = e == 8 && m == 23;
    bool passed = true;
    // Posts the message and clears passed without returning, so one call can report several broken
    // rules: (9, 23) breaks both the WIDTH_EXP and the WIDTH_MAN rule for formats other than
    // single precision.
    auto error = [&](const char *literal, auto... args) {
        nbl_post_error(*this, literal, args...);
        passed = false;
    };
    // The sum is taken in long long so that huge parameter values cannot overflow int. 11 + 52 =
    // 63 is accepted and 11 + 53 = 64 is not, which keeps the operand with its sign within 64
    // bits.
    if (static_cast<long long>(e) + m >= 64)
        error("In the mrvfp_exp paramodule, the value of the WIDTH_EXP parameter is %1!d! and the value of the "
              "WIDTH_MAN parameter is %2!d!. However, the value of [WIDTH_EXP + WIDTH_MAN] must be less than 64."
              "/ETZL_MRVFP_EXP_EXCEED_TOTAL_WIDTH",
              e, m);
    if (e < 8)
        error("In the mrvfp_exp paramodule, the value of the WIDTH_EXP parameter is %1!d!. The value of the "
              "WIDTH_EXP parameter must be at least 8./ETZL_MRVFP_EXP_BELOW_MININUM_WIDTH_EXP",
              e);
    if (m < 23)
        error("In the mrvfp_exp paramodule, the value of the WIDTH_MAN parameter is %1!d!. The value of the "
              "WIDTH_MAN parameter must be at least 23./ETZL_MRVFP_EXP_BELOW_MININUM_WIDTH_MAN",
              m);
    // Together with the next rule this leaves (8, 23) as the one format below 11 exponent or 31
    // fraction bits.
    if (e < 11 && !single)
        error("WIDTH_EXP parameter of mrvfp_exp paramodule has value %1!d!. However, the WIDTH_EXP parameter value "
              "must be 8 and the WIDTH_MAN parameter value must be 23 for a single precision floating point format."
              "/ETZL_MRVFP_EXP_INCORRECT_SINGLE_PRECISION_WIDTH_EXP",
              e);
    if (m < 31 && !single)
        error("WIDTH_MAN parameter of mrvfp_exp paramodule has value %1!d!. However, the WIDTH_MAN parameter value "
              "must be 23 and the WIDTH_EXP parameter value must be 8 for a single precision floating point format."
              "/ETZL_MRVFP_EXP_INCORRECT_SINGLE_PRECISION_WIDTH_MAN",
              m);
    // Not covered by the total width: (31, 31) adds up to 62 and is turned down only here.
    if (e >= m)
        error("In the mrvfp_exp paramodule, the value of the WIDTH_EXP parameter is %1!d!. But, the value of the "
              "WIDTH_EXP parameter must be less than the value of the WIDTH_MAN parameter, which is %2!d!."
              "/ETZL_MRVFP_EXP_INCORRECT_WIDTH_EXP_WIDTH_MAN",
              e, m);
    if (m >= 23) {
        // The latency is fixed by the fraction width alone: 17 for 23, 22 up to 38 and 25 from 39
        // on. Widths below 23 have no latency and already got their own message.
        const int required = m == 23 ? 17 : m <= 38 ? 22 : 25;
        if (p != required)
            error("In the mrvfp_exp paramodule, the value of the PIPELINE parameter for mantissa width %2!d! must "
                  "be %1!d!/ETZL_MRVFP_EXP_INVALID_PIPELINE_VALUE",
                  required, m);
    }
    return passed;
}

void TZL_MRVFP_EXP::rtl_body(std::ostream &out)
{
    // A failed check skips the datapath, but dump_hdl runs either way.
    if (perform_error_check())
        build_datapath();
    dump_hdl(out);
}

// Delays a one-bit signal by count clocks in a single shift register. With count 3, d[0] takes in,
// d[2:1] takes q[1:0] and out is q[2]. The count becomes part of the register's name.
void TZL_MRVFP_EXP::pipe_loop(const std::string &name, int count, NBL_PORT &in, NBL_PORT &out)
{
    // No delay asked for: the signal is wired through and no register is made.
    if (count < 1) {
        out = in;
        return;
    }
    NBL_DFFE *pipes = mrvfp_nr_register(this, name + "_" + tzl_int_to_string(count) + "_pipes", count, clock,
                                        clk_en, aclr);
    pipes->d[0] = in;
    // With count 1 there is no earlier bit to shift from, and the ranges would run from 0 to 1 and
    // from -1 to 0.
    if (count > 1)
        pipes->d.range(count - 1, 1) = pipes->q.range(count - 2, 0);
    out = pipes->q[count - 1];
}

// The one-bit form of pipeline_bus: width 0 is also what the constructor gives single-bit ports
// such as clock and nan.
void TZL_MRVFP_EXP::pipeline_node(const std::string &name, const std::string &suffix, int, NBL_PORT &in,
                                  NBL_PORT &out)
{
    pipeline_bus(name, suffix, 0, in, out, 0);
}

// Adds exactly one register, named name_suffix, and so one clock of delay. The unnamed int has no
// influence on it.
void TZL_MRVFP_EXP::pipeline_bus(const std::string &name, const std::string &suffix, int, NBL_PORT &in,
                                 NBL_PORT &out, int width)
{
    NBL_DFFE *reg = mrvfp_nr_register(this, name + "_" + suffix, width, clock, clk_en, aclr);
    reg->d = in;
    out = reg->q;
}

// Answers true whatever the name and number, so no stage is left out.
bool TZL_MRVFP_EXP::pipeline_reg(const std::string &, int) { return true; }

// Works modulo 2^32: power(2, 10) is 1024, but power(2, 32) wraps to 0. An exponent of zero or
// less gives 1.
unsigned TZL_MRVFP_EXP::power(int base, int exponent)
{
    unsigned p = 1;
    for (int i = 0; i < exponent; ++i)
        p *= static_cast<unsigned>(base);
    return p;
}

// Exact up to 12! = 479001600; 13! no longer fits 32 bits and wraps. For n below 2 the result is
// 1.
unsigned TZL_MRVFP_EXP::factorial(int n)
{
    unsigned f = 1;
    for (int i = 2; i <= n; ++i)
        f *= static_cast<unsigned>(i);
    return f;
}

// Unlike power, takes and returns an MLIB_UINTEGER and is told the width to work with, so it is
// not tied to the range of unsigned.
MLIB_UINTEGER TZL_MRVFP_EXP::power_nbl_uint(MLIB_UINTEGER base, int exponent, int width)
{
    return tzl_mrvfp_exp_power(base, exponent, width);
}

MLIB_UINTEGER TZL_MRVFP_EXP::get_recip(int k, int width) { return tzl_mrvfp_exp_recip(k, width); }
