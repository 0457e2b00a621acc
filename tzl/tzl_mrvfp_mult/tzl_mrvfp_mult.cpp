// Floating-point multiplier: declaration, rule check, sub-generators told
// for inheritance, and the version entry of the plug-in.
#include "tzl_mrvfp_mult.h"

#include "nbl_post_error.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_mult.h"
#include "tzl_mrvbarrel_shift.h"
#include "tzl_mrvfp_korvelv_customize.h"
#include "tzl_mrvfp_mult_parts.h"
#include "tzl_mrvfp_version.h"
#include "tzl_mrvmult_add.h"

// Declares the parameters and ports of the multiplier generator, checks the parameter values and
// writes the module. Control enters the generation at rtl_body, which runs perform_error_check,
// calls build_datapath only if every rule passed, and then writes the output in either case. The
// constructor and get_inheritable tell the framework which sub-generators the netlist may use,
// through objects that live only briefly. This function enters the generator's version together
// with the version functions of the libraries it depends on, and the get_version method forwards
// to it.
extern "C" void get_tzl_mrvfp_mult_version(NBL_VERSION_MAP &versions)
{
    tzl_mrvfp_enter_version(versions, "tzl_mrvfp_mult",
                            {{"tzl_mrvbarrel_shift", get_tzl_mrvbarrel_shift_version},
                             {"tzl_mrvmult_add", get_tzl_mrvmult_add_version},
                             {"tzl_lpm_add_sub", get_tzl_lpm_add_sub_version},
                             {"tzl_lpm_compare", get_tzl_lpm_compare_version},
                             {"tzl_lpm_mult", get_tzl_lpm_mult_version},
                             {"tzl_nbl", get_tzl_nbl_version}});
}

namespace {

// Constructs a temporary of the class, tells it to the generator and
// deletes it.
template <typename GENERATOR> void tell_temporary(NBL_GENERATOR &gen)
{
    // Built without parent or parameters. The reference handed to tell_inheritable is dead as soon
    // as the delete below has run.
    GENERATOR *temporary = new GENERATOR(nullptr, nullptr, 0);
    gen.tell_inheritable(*temporary);
    delete temporary;
}

}  // namespace

// The initialisers follow the member order of the header, which other generators that link the
// class rely on. The port widths are expressions over the parameters: the defaults 8 and 23 give
// words of 32 bits.
TZL_MRVFP_MULT::TZL_MRVFP_MULT(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_mult", parameters, count),
      WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23),
      DEDICATED_MULTIPLIER_CIRCUITRY(this, "DEDICATED_MULTIPLIER_CIRCUITRY", "AUTO|YES|NO", 1),
      REDUCED_FUNCTIONALITY(this, "REDUCED_FUNCTIONALITY", "NO|YES", 0),
      PIPELINE(this, "PIPELINE", 5),
      DENORMAL_SUPPORT(this, "DENORMAL_SUPPORT", "YES|NO", 0),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      EXCEPTION_HANDLING(this, "EXCEPTION_HANDLING", "YES|NO", 1),
      ROUNDING(this, "ROUNDING", "TO_NEAREST", 0),
      clock(this, "clock"),
      clk_en(this, "clk_en"),
      aclr(this, "aclr"),
      dataa(this, "dataa", "WIDTH_EXP+WIDTH_MAN+1", ""),
      datab(this, "datab", "WIDTH_EXP+WIDTH_MAN+1", ""),
      result(this, "result", "WIDTH_EXP+WIDTH_MAN+1", ""),
      overflow(this, "overflow"),
      underflow(this, "underflow"),
      zero(this, "zero"),
      denormal(this, "denormal"),
      indefinite(this, "indefinite"),
      nan(this, "nan")
{
    set_instance_basename("mrvfp_mult");
    DEVICE_FAMILY.set_as_inherit_only();
    // With clk_en left unconnected the registers run on every clock, and with aclr left
    // unconnected they are never cleared.
    clk_en.set_default_port_value(1);
    aclr.set_default_port_value(0);
    // Five classes, each destroyed before the next is built. get_inheritable keeps a list of its
    // own, in another order and with TZL_MRVFP_MULT_CSA in it.
    tell_temporary<TZL_LPM_MULT>(*this);
    tell_temporary<TZL_LPM_ADD_SUB>(*this);
    tell_temporary<TZL_LPM_COMPARE>(*this);
    tell_temporary<TZL_MRVBARREL_SHIFT>(*this);
    tell_temporary<TZL_MRVFP_MULT_MULTIPLIER>(*this);
}

// Copies the members one by one and does none of the setup in the main constructor's body. A
// member added to the class needs an entry here too, or its value is not copied.
TZL_MRVFP_MULT::TZL_MRVFP_MULT(const TZL_MRVFP_MULT &other)
    : NBL_GENERATOR(other), WIDTH_EXP(other.WIDTH_EXP), WIDTH_MAN(other.WIDTH_MAN),
      DEDICATED_MULTIPLIER_CIRCUITRY(other.DEDICATED_MULTIPLIER_CIRCUITRY),
      REDUCED_FUNCTIONALITY(other.REDUCED_FUNCTIONALITY), PIPELINE(other.PIPELINE),
      DENORMAL_SUPPORT(other.DENORMAL_SUPPORT), DEVICE_FAMILY(other.DEVICE_FAMILY),
      EXCEPTION_HANDLING(other.EXCEPTION_HANDLING), ROUNDING(other.ROUNDING), clock(other.clock),
      clk_en(other.clk_en), aclr(other.aclr), dataa(other.dataa), datab(other.datab), result(other.result),
      overflow(other.overflow), underflow(other.underflow), zero(other.zero), denormal(other.denormal),
      indefinite(other.indefinite), nan(other.nan)
{
}

TZL_MRVFP_MULT::~TZL_MRVFP_MULT() = default;

// Makes one slice of a generator array. Only the parent, the index and the name are set; the
// parameter values of this object are not passed on here. The pointer is neither kept nor deleted
// here, so the copy is tied to the rest only through its parent.
void TZL_MRVFP_MULT::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_MULT *copy = new TZL_MRVFP_MULT(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_MULT::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_mult_version(versions); }

// Unlike the constructor's temporaries, the objects told here all stay alive until the function
// returns.
void TZL_MRVFP_MULT::get_inheritable()
{
    // On the stack, told in this order and destroyed in reverse.
    TZL_MRVBARREL_SHIFT shifter(nullptr, nullptr, 0);
    tell_inheritable(shifter);
    TZL_MRVFP_MULT_CSA csa(nullptr, nullptr, 0);
    tell_inheritable(csa);
    TZL_MRVFP_MULT_MULTIPLIER multiplier(nullptr, nullptr, 0);
    tell_inheritable(multiplier);
    TZL_LPM_ADD_SUB adder(nullptr, nullptr, 0);
    tell_inheritable(adder);
    TZL_LPM_COMPARE comparator(nullptr, nullptr, 0);
    tell_inheritable(comparator);
    TZL_LPM_MULT mult(nullptr, nullptr, 0);
    tell_inheritable(mult);
}

TZL_MRVFP_KORVELV_CUSTOMIZE_DECLARATION(TZL_MRVFP_MULT)

bool TZL_MRVFP_MULT::pm_has_sim_model() { return false; }

// Goes through every rule even after a failure, so one run reports all illegal values. One value
// can break several rules: WIDTH_EXP 5 with WIDTH_MAN 52 fails the minimum of 8 and then the
// single-precision rule.
bool TZL_MRVFP_MULT::perform_error_check()
{
    const int e = WIDTH_EXP.get_value(true);
    const int m = WIDTH_MAN.get_value(true);
    const int p = PIPELINE.get_value(true);
    const std::string reduced = REDUCED_FUNCTIONALITY.get_value(true);
    const std::string dedicated = DEDICATED_MULTIPLIER_CIRCUITRY.get_value(true);
    const std::string rounding = ROUNDING.get_value(true);
    const std::string exceptions = EXCEPTION_HANDLING.get_value(true);
    // The one format allowed with fewer than 11 exponent bits or fewer than 31 fraction bits.
    const bool single = e == 8 && m == 23;
    bool passed = true;
    // Posts the message and records the failure in one step, so no rule can report an error and
    // still let the check pass.
    auto error = [&](const char *literal, auto... args) {
        nbl_post_error(*this, literal, args...);
        passed = false;
    };
    if (!nbl_equal_nocase(reduced, "NO") && !nbl_equal_nocase(reduced, "YES"))
        error("Parameter error:  In mrvfp_mult paramodule, REDUCED_FUNCTIONALITY parameter has illegal value %1!s!"
              "/ETZL_MRVFP_MULT_ILLEGAL_REDUCED_FUNCTIONALITY_VALUE",
              reduced.c_str());
    // The sum in 64 bits: the widths may be anything a user typed.
    if (static_cast<long long>(e) + m > 63)
        error("Parameter error:  In mrvfp_mult paramodule, the value of WIDTH_EXP parameter is %1!d! and the value "
              "of WIDTH_MAN parameter is %2!d!, but value of [WIDTH_EXP + WIDTH_MAN] must be less than 64"
              "/ETZL_MRVFP_MULT_EXCEED_TOTAL_WIDTH",
              e, m);
    if (e < 8)
        error("Parameter error:  In mrvfp_mult paramodule, the value of WIDTH_EXP parameter is %1!d!, but must be at "
              "least 8/ETZL_MRVFP_MULT_BELOW_MININUM_WIDTH_EXP",
              e);
    if (m < 23)
        error("In mrvfp_mult paramodule, the value of WIDTH_MAN is %1!d!, but must be at least 23"
              "/ETZL_MRVFP_MULT_BELOW_MININUM_WIDTH_MAN",
              m);
    // Exponent widths below 11 pass only as 8 / 23. 8 with 52 fails here, while 11 with 23 passes
    // here and fails the next rule.
    if (e < 11 && !single)
        error("Parameter error:  WIDTH_EXP parameter of mrvfp_mult paramodule has value %1!d! -- however, WIDTH_EXP "
              "parameter value must be 8 and WIDTH_MAN parameter value must be 23 for single precision floating "
              "point format/ETZL_MRVFP_MULT_INCORRECT_SINGLE_PRECISION_WIDTH_EXP",
              e);
    if (m < 31 && !single)
        error("Parameter error:  WIDTH_MAN parameter of mrvfp_mult paramodule has value %1!d! -- however, WIDTH_MAN "
              "parameter value must be 23 and WIDTH_EXP parameter value must be 8 for single precision floating "
              "point format/ETZL_MRVFP_MULT_INCORRECT_SINGLE_PRECISION_WIDTH_MAN",
              m);
    // Together with the limit of 63 on the sum, this caps the exponent at 31 bits, with 32
    // fraction bits.
    if (e >= m)
        error("Parameter error:  In mrvfp_mult paramodule, the value of WIDTH_EXP parameter is %1!d!, but must be "
              "less than the value of WIDTH_MAN parameter, which is %2!d!/ETZL_MRVFP_MULT_INCORRECT_WIDTH_EXP_WIDTH_MAN",
              e, m);
    if (!nbl_equal_nocase(dedicated, "YES") && !nbl_equal_nocase(dedicated, "NO") &&
        !nbl_equal_nocase(dedicated, "AUTO"))
        error("Parameter error:  In mrvfp_mult paramodule, DEDICATED_MULTIPLIER_CIRCUITRY parameter has illegal value "
              "%1!s!/ETZL_MRVFP_MULT_ILLEGAL_DEDICATED_MULTIPLIER_CIRCUITRY_VALUE",
              dedicated.c_str());
    // build_datapath lays out its register chains for these four lengths. With another value the
    // sign would still be delayed by PIPELINE cycles but the other paths by a different number.
    if (p != 5 && p != 6 && p != 10 && p != 11)
        error("Parameter error:  In mrvfp_mult paramodule, PIPELINE parameter has illegal value %1!d!"
              "/ETZL_MRVFP_MULT_ILLEGAL_PIPELINE_VALUE",
              p);
    if (!nbl_equal_nocase(rounding, "TO_NEAREST"))
        error("In mrvfp_mult paramodule, the ROUNDING parameter has illegal value %1!s!"
              "/ETZL_MRVFP_MULT_INCORRECT_ROUNDING",
              rounding.c_str());
    if (!nbl_equal_nocase(exceptions, "YES") && !nbl_equal_nocase(exceptions, "NO"))
        error("In mrvfp_mult paramodule, the EXCEPTION_HANDLING parameter has illegal value %1!s!"
              "/ETZL_MRVFP_MULT_INCORRECT_EXCEPTION_HANDLING",
              exceptions.c_str());
    return passed;
}

// After a failed check the netlist has no datapath, but dump_hdl still runs and writes to out.
void TZL_MRVFP_MULT::rtl_body(std::ostream &out)
{
    if (perform_error_check())
        build_datapath();
    dump_hdl(out);
}
