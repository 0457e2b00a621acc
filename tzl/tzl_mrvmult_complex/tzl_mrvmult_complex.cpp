// Complex multiplier: declarations, hooks, version entry, parameter checks
// and the choice of the form that rtl_body builds.
#include "tzl_mrvmult_complex.h"

#include <memory>

#include "nbl_device_info.h"
#include "nbl_post_error.h"
#include "tzl_korvel.h"
#include "tzl_korvelv.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_mult.h"
#include "tzl_morvane_mult_add.h"
#include "tzl_mrv_ded_mult_y.h"
#include "tzl_mrvmult_add.h"
#include "tzl_quillov.h"
#include "tzl_integer_values.h"

namespace {

// Case is ignored, so IMPLEMENTATION_STYLE=Conventional, as a test writes it, selects the same
// form as CONVENTIONAL.
bool same_text(const std::string &value, const char *keyword) { return nbl_equal_nocase(value, keyword); }

// Parameter values compared without sign: a negative value counts as large.
unsigned as_unsigned(int value) { return static_cast<unsigned>(value); }

// The three constructors of the family and size messages.
void unsigned_not_supported(NBL_GENERATOR &gen, const std::string &family)
{
    // Placeholders carry a position and a type, as in %1!s!, so the arguments must follow the text
    // in order and type: a C string here, an int for the %1!d! further down.
    nbl_post_error(gen,
                   "Illegal parameter value: the MRVMULT_COMPLEX paramodule does not support UNSIGNED operation "
                   "%1!s! device family/ETZL_MRVMULT_COMPLEX_TZL_MRVMULT_COMPLEX_KR5_SIGNED_ONLY",
                   family.c_str());
}

void complex_pin_family(NBL_GENERATOR &gen, const std::string &family)
{
    nbl_post_error(gen,
                   "Illegal parameter value: unsupported input pin used for %1!s! device "
                   "family/ETZL_MRVMULT_COMPLEX_TZL_MRVMULT_COMPLEX_DYNAMIC_COMPLEX_FAMILY",
                   family.c_str());
}

void complex_size(NBL_GENERATOR &gen)
{
    nbl_post_error(gen, "Illegal parameter value:  WIDTH_A and WIDTH_B must be <= 36 and WIDTH_RESULT must be <= "
                        "72/ETZL_MRVMULT_COMPLEX_TZL_MRVMULT_COMPLEX_DYNAMIC_COMPLEX_SIZE");
}

// The dynamic form takes each output from result bits that only a width up
// to 36 has.
void complex_result_size(NBL_GENERATOR &gen, int width)
{
    nbl_post_error(gen,
                   "Illegal parameter value: WIDTH_RESULT parameter value %1!d! must be <= 36 for the dynamic "
                   "complex form that the complex input pin "
                   "selects/ETZL_MRVMULT_COMPLEX_TZL_MRVMULT_COMPLEX_DYNAMIC_COMPLEX_RESULT_SIZE",
                   width);
}

}  // namespace

// Names shared by all instances. The two representation strings are also what the parameter checks
// compare against, so they must stay equal to the keywords given to REPRESENTATION_A and
// REPRESENTATION_B in the constructor.
const char *const TZL_MRVMULT_COMPLEX::m_a1_wire_string = "a1_wire";
const char *const TZL_MRVMULT_COMPLEX::m_a2_wire_string = "a2_wire";
const char *const TZL_MRVMULT_COMPLEX::m_a3_wire_string = "a3_wire";
const char *const TZL_MRVMULT_COMPLEX::m_p1_wire_string = "p1_wire";
const char *const TZL_MRVMULT_COMPLEX::m_p2_wire_string = "p2_wire";
const char *const TZL_MRVMULT_COMPLEX::m_p3_wire_string = "p3_wire";
const char *const TZL_MRVMULT_COMPLEX::m_signed_representation_string = "SIGNED";
const char *const TZL_MRVMULT_COMPLEX::m_unsigned_representation_string = "UNSIGNED";

// These strings are static: one set serves every instance, and text left by one generator would be
// seen by the next. rtl_body therefore empties the three m_all_ strings when it takes the
// behavioural form.
std::string TZL_MRVMULT_COMPLEX::m_dataa_real_str;
std::string TZL_MRVMULT_COMPLEX::m_dataa_imag_str;
std::string TZL_MRVMULT_COMPLEX::m_datab_real_str;
std::string TZL_MRVMULT_COMPLEX::m_datab_imag_str;
std::string TZL_MRVMULT_COMPLEX::m_result_real_str;
std::string TZL_MRVMULT_COMPLEX::m_result_imag_str;
std::string TZL_MRVMULT_COMPLEX::m_all_register_declarations;
std::string TZL_MRVMULT_COMPLEX::m_all_register_always_block;
std::string TZL_MRVMULT_COMPLEX::m_all_wire_declarations;

// Adds this generator's entry and then those of the generators it builds on. Each is called only
// when its key is absent, so shared dependencies are not walked again. The own entry is written
// first, so a dependency that tests for this key finds it and does not call back.
extern "C" void get_tzl_mrvmult_complex_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrvmult_complex"] = TZL_MRVMULT_COMPLEX_BUILD_STAMP;
    if (!versions.count("tzl_mrv_ded_mult_y"))
        get_tzl_mrv_ded_mult_y_version(versions);
    if (!versions.count("tzl_morvane_mult_add"))
        get_tzl_morvane_mult_add_version(versions);
    if (!versions.count("tzl_mrvmult_add"))
        get_tzl_mrvmult_add_version(versions);
    if (!versions.count("tzl_quillov"))
        get_tzl_quillov_version(versions);
    if (!versions.count("tzl_lpm_add_sub"))
        get_tzl_lpm_add_sub_version(versions);
    if (!versions.count("tzl_lpm_compare"))
        get_tzl_lpm_compare_version(versions);
    if (!versions.count("tzl_lpm_mult"))
        get_tzl_lpm_mult_version(versions);
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
    if (!versions.count("tzl_korvel"))
        get_tzl_korvel_version(versions);
    if (!versions.count("tzl_korvelv"))
        get_tzl_korvelv_version(versions);
}

// The widths default to -1, which perform_error_check refuses, so a caller has to set them. The
// numbers after the keyword lists are positions counted from 0: both representations default to
// SIGNED and the style to AUTO. The data ports name their width parameter by text, so those
// strings must match the parameter names.
TZL_MRVMULT_COMPLEX::TZL_MRVMULT_COMPLEX(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvmult_complex", parameters, count),
      WIDTH_A(this, "WIDTH_A", -1), WIDTH_B(this, "WIDTH_B", -1), WIDTH_RESULT(this, "WIDTH_RESULT", -1),
      PIPELINE(this, "PIPELINE", 4), REPRESENTATION_A(this, "REPRESENTATION_A", "UNSIGNED|SIGNED", 1),
      REPRESENTATION_B(this, "REPRESENTATION_B", "UNSIGNED|SIGNED", 1), DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      IMPLEMENTATION_STYLE(this, "IMPLEMENTATION_STYLE", "AUTO|CANONICAL|CONVENTIONAL", 0),
      dataa_real(this, "dataa_real", "WIDTH_A"), dataa_imag(this, "dataa_imag", "WIDTH_A"),
      datab_real(this, "datab_real", "WIDTH_B"), datab_imag(this, "datab_imag", "WIDTH_B"),
      complex(this, "complex"), clock(this, "clock"), ena(this, "ena"), aclr(this, "aclr"),
      result_real(this, "result_real", "WIDTH_RESULT"), result_imag(this, "result_imag", "WIDTH_RESULT")
{
    update_vhdl_library("morvane_pm.morvane_pm_components", true);
    set_instance_basename("mrvmult_complex");
    DEVICE_FAMILY.set_as_inherit_only();
    // Values for unconnected ports: a complex product rather than the wide one, a clock held at 0,
    // the enable active and the clear inactive. With ena at 0 instead, a design that leaves the
    // pin open would not advance its registers.
    complex.set_default_port_value(1);
    clock.set_default_port_value(0);
    ena.set_default_port_value(1);
    aclr.set_default_port_value(0);
}

// Each parameter and port is copied by hand after the base class, so a member added to the class
// needs an entry here as well as in the other constructor.
TZL_MRVMULT_COMPLEX::TZL_MRVMULT_COMPLEX(const TZL_MRVMULT_COMPLEX &other)
    : NBL_GENERATOR(other), WIDTH_A(other.WIDTH_A), WIDTH_B(other.WIDTH_B), WIDTH_RESULT(other.WIDTH_RESULT),
      PIPELINE(other.PIPELINE), REPRESENTATION_A(other.REPRESENTATION_A), REPRESENTATION_B(other.REPRESENTATION_B),
      DEVICE_FAMILY(other.DEVICE_FAMILY), IMPLEMENTATION_STYLE(other.IMPLEMENTATION_STYLE),
      dataa_real(other.dataa_real), dataa_imag(other.dataa_imag), datab_real(other.datab_real),
      datab_imag(other.datab_imag), complex(other.complex), clock(other.clock), ena(other.ena), aclr(other.aclr),
      result_real(other.result_real), result_imag(other.result_imag)
{
}

TZL_MRVMULT_COMPLEX::~TZL_MRVMULT_COMPLEX() = default;

// Makes a fresh instance under the given parent through the ordinary constructor, not the copy
// constructor, so the parameter values set on this object are not carried over here. The pointer
// is neither returned nor deleted, and the new object is reachable only through its parent.
void TZL_MRVMULT_COMPLEX::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVMULT_COMPLEX *copy = new TZL_MRVMULT_COMPLEX(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVMULT_COMPLEX::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvmult_complex_version(versions); }

// Builds one temporary of each sub-block class, with no parent, only to hand it to
// tell_inheritable; the unique_ptrs free them on return. A new kind of sub-block that shares
// parameters with this generator has to be added to the list.
void TZL_MRVMULT_COMPLEX::get_inheritable()
{
    std::unique_ptr<TZL_MORVANE_MULT_ADD> mult_add(new TZL_MORVANE_MULT_ADD(nullptr, nullptr, 0));
    tell_inheritable(*mult_add);
    std::unique_ptr<TZL_MRVMULT_ADD> outside_mult_add(new TZL_MRVMULT_ADD(nullptr, nullptr, 0));
    tell_inheritable(*outside_mult_add);
    std::unique_ptr<TZL_LPM_ADD_SUB> add_sub(new TZL_LPM_ADD_SUB(nullptr, nullptr, 0));
    tell_inheritable(*add_sub);
    std::unique_ptr<TZL_LPM_COMPARE> compare(new TZL_LPM_COMPARE(nullptr, nullptr, 0));
    tell_inheritable(*compare);
    std::unique_ptr<TZL_KORVELV_MAC> mac(new TZL_KORVELV_MAC(nullptr, nullptr, 0));
    tell_inheritable(*mac);
}

// The flag depends on the family alone, so it is set for all forms on a family with the
// multiply-add flow, whichever of them is chosen later.
void TZL_MRVMULT_COMPLEX::customize_declaration_from_parameters()
{
    if (morvane_mult_add_supported())
        set_mhdl_unsupported(true);
}

bool TZL_MRVMULT_COMPLEX::is_signed_a()
{
    return same_text(REPRESENTATION_A.get_value(true), m_signed_representation_string);
}

bool TZL_MRVMULT_COMPLEX::is_signed_b()
{
    return same_text(REPRESENTATION_B.get_value(true), m_signed_representation_string);
}

// One signed operand is enough: signed A with unsigned B counts as a signed operation.
bool TZL_MRVMULT_COMPLEX::is_signed_operation() { return is_signed_a() || is_signed_b(); }

bool TZL_MRVMULT_COMPLEX::morvane_mult_add_supported()
{
    return get_device_info()->family_has_morvane_mult_add_flow();
}

// Wider than the device query of the same name: a family with the multiply-add flow answers true
// as well. select_form relies on this to keep such families, Semblor for one, away from the
// canonical form.
bool TZL_MRVMULT_COMPLEX::family_korveliii()
{
    return get_device_info()->family_korveliii() || morvane_mult_add_supported();
}

// True when one operand has 18 to 25 bits and the other at most 18, in either order, with at least
// two stages. 25 by 18 at PIPELINE 2 matches; 26 by 18 does not, nor does 17 by 17, as neither
// operand reaches 18. A width of -1 becomes 4294967295 and fails the upper bounds.
bool TZL_MRVMULT_COMPLEX::match_25x18()
{
    unsigned a = as_unsigned(WIDTH_A.get_value(true));
    unsigned b = as_unsigned(WIDTH_B.get_value(true));
    unsigned p = as_unsigned(PIPELINE.get_value(true));
    return ((18 <= a && a <= 25 && b <= 18) || (18 <= b && b <= 25 && a <= 18)) && p >= 2;
}

// Besides the sizes this needs the complex pin connected, so the same widths without the pin lead
// to another form. The smallest accepted pair is 2 by 3, which the dynamic netlist test uses.
// perform_error_check and select_form both depend on it, so a changed bound moves what is refused
// and what is built together.
bool TZL_MRVMULT_COMPLEX::match_36x36_dynamic()
{
    unsigned a = as_unsigned(WIDTH_A.get_value(true));
    unsigned b = as_unsigned(WIDTH_B.get_value(true));
    unsigned p = as_unsigned(PIPELINE.get_value(true));
    return 2 <= a && a <= 18 && 3 <= b && b <= 18 && p >= 2 && complex.is_used();
}

// When select_form asks, the dynamic case has already been taken and the pin on other families
// refused, so there the 25 by 18 match decides.
bool TZL_MRVMULT_COMPLEX::can_construct_inferable_multiplier()
{
    return morvane_mult_add_supported() && (match_25x18() || match_36x36_dynamic());
}

// A width of 0 is refused with the widths below 0: every form selects the
// top bit of each operand and result.  The dynamic form reads at most 36
// bits of its wide product, so the size check refuses a wider result.
bool TZL_MRVMULT_COMPLEX::perform_error_check()
{
    // The helper returns true when it refuses something, hence the negation. From here each check
    // only clears passed and goes on, so the user gets all messages of a bad parameter set in one
    // run.
    bool passed = !tzl_refuse_unheld_integer_values(*this);
    if (WIDTH_A.get_value(true) <= 0) {
        nbl_post_error(*this,
                       "Parameter error:  In mrvmult_complex paramodule, WIDTH_A parameter value must be greater "
                       "than 0/ETZL_MRVMULT_COMPLEX_TZL_MRVMULT_COMPLEX_WIDTH_A_GREATER_THAN_ZERO");
        passed = false;
    }
    if (WIDTH_B.get_value(true) <= 0) {
        nbl_post_error(*this,
                       "Parameter error:  In mrvmult_complex paramodule, WIDTH_B parameter value must be greater "
                       "than 0/ETZL_MRVMULT_COMPLEX_TZL_MRVMULT_COMPLEX_WIDTH_B_GREATER_THAN_ZERO");
        passed = false;
    }
    if (WIDTH_RESULT.get_value(true) <= 0) {
        nbl_post_error(*this, "Parameter error:  In mrvmult_complex paramodule, WIDTH_RESULT parameter value must be "
                              "greater than 0/ETZL_MRVMULT_COMPLEX_TZL_MRVMULT_COMPLEX_WIDTH_RESULT_GREATER_THAN_ZERO");
        passed = false;
    }
    // Far beyond any device: wider operands or deeper pipelines are refused
    // before their sums, products and register chains are formed.
    const int widest = 4096, deepest = 1024;
    // One message serves the three widths, with the parameter's own name filled in; two widths
    // over the limit give two messages.
    for (NBL_PARAMETER_INTEGER *width : {&WIDTH_A, &WIDTH_B, &WIDTH_RESULT}) {
        if (width->get_value(true) <= widest)
            continue;
        nbl_post_error(*this,
                       "Parameter error:  In mrvmult_complex paramodule, %1!s! parameter value must not be greater "
                       "than %2!d!/ETZL_MRVMULT_COMPLEX_TZL_MRVMULT_COMPLEX_WIDTH_EXCEEDS_LIMIT",
                       width->get_name().c_str(), widest);
        passed = false;
    }
    if (PIPELINE.get_value(true) > deepest) {
        nbl_post_error(*this,
                       "Parameter error:  In mrvmult_complex paramodule, PIPELINE parameter value must not be greater "
                       "than %1!d!/ETZL_MRVMULT_COMPLEX_TZL_MRVMULT_COMPLEX_PIPELINE_EXCEEDS_LIMIT",
                       deepest);
        passed = false;
    }
    const std::string family = DEVICE_FAMILY.get_value(true);
    // One unsigned operand is enough for refusal on a family with the multiply-add flow. Semblor
    // with only B unsigned is turned down, while the same parameters pass on Dovra II.
    if (morvane_mult_add_supported() && (same_text(REPRESENTATION_A.get_value(true), m_unsigned_representation_string) ||
                                         same_text(REPRESENTATION_B.get_value(true), m_unsigned_representation_string))) {
        unsigned_not_supported(*this, family);
        passed = false;
    }
    // Independent of the size check below, so a connected pin on another family with, say, 20-bit
    // operands posts both messages.
    if (complex.is_used() && !get_device_info()->family_korvelv()) {
        complex_pin_family(*this, family);
        passed = false;
    }
    // The match also covers PIPELINE, so a connected pin with fewer than two stages is refused
    // here too. The result width is looked at only once the operands fit: 36 passes and 37 is
    // refused.
    if (complex.is_used() && !match_36x36_dynamic()) {
        complex_size(*this);
        passed = false;
    } else if (complex.is_used() && get_device_info()->family_korvelv() && WIDTH_RESULT.get_value(true) > 36) {
        complex_result_size(*this, WIDTH_RESULT.get_value(true));
        passed = false;
    }
    return passed;
}

// The order of the tests decides where several would hold. Every call runs the checks again and
// posts their messages again, so it is not a plain query; the netlist test resets the error count
// around its call.
TZL_MRVMULT_COMPLEX::FORM TZL_MRVMULT_COMPLEX::select_form()
{
    if (!perform_error_check())
        return FORM_REFUSED;
    // Comes before the inferable test, which accepts the same sizes on a family with the
    // multiply-add flow and would otherwise take a design that uses the complex pin.
    if (get_device_info()->family_korvelv() && match_36x36_dynamic())
        return FORM_DYNAMIC;
    if (can_construct_inferable_multiplier())
        return FORM_BEHAVIOURAL;
    // Both operands must be below 18 bits: 17 by 17 on Dovra II gets the three products, 18 by 17
    // falls through to the conventional form. IMPLEMENTATION_STYLE=CONVENTIONAL turns the
    // canonical form off even for small operands, as in the 8 by 9 netlist case.
    if (!family_korveliii() && as_unsigned(WIDTH_A.get_value(true)) < 18 &&
        as_unsigned(WIDTH_B.get_value(true)) < 18 && !same_text(IMPLEMENTATION_STYLE.get_value(true), "CONVENTIONAL"))
        return FORM_CANONICAL;
    // Takes whatever is left, such as Semblor at 18 by 18 with one stage, which misses the 25 by
    // 18 match for want of a second stage.
    return FORM_CONVENTIONAL;
}

// Chooses the form once, fills in the netlist or the custom output settings for it, and writes the
// text in one place at the end.
void TZL_MRVMULT_COMPLEX::rtl_body(std::ostream &out)
{
    switch (select_form()) {
    // Nothing is built, and the errors have been posted by select_form. Control still reaches
    // dump_hdl below.
    case FORM_REFUSED:
        break;
    case FORM_BEHAVIOURAL:
        // This form creates no sub-blocks; the text comes from the custom output in either
        // language. With no part driving them, the two results are marked as used and connected by
        // hand.
        set_use_custom_verilog_output();
        set_use_custom_vhdl_output();
        set_custom_vhdl_library("ieee.numeric_std");
        set_port_to_used("result_real");
        set_port_to_used("result_imag");
        made_port_connection("result_real");
        made_port_connection("result_imag");
        // Emptied here so that declarations from an earlier instance do not appear in this one's
        // text.
        m_all_register_declarations.clear();
        m_all_register_always_block.clear();
        m_all_wire_declarations.clear();
        break;
    case FORM_DYNAMIC:
        build_dynamic();
        break;
    case FORM_CANONICAL:
        // The form is the same for both classes; the family only decides which multiply-add class
        // fills the template. The unit settings differ between the two, for instance NONE against
        // UNUSED for an absent clear.
        if (get_device_info()->family_is_mrvmult_add_eol())
            build_canonical<TZL_MORVANE_MULT_ADD>();
        else
            build_canonical<TZL_MRVMULT_ADD>();
        break;
    case FORM_CONVENTIONAL:
        // Same choice of class as above. The structure tests find TZL_MORVANE_MULT_ADD units on
        // Semblor and TZL_MRVMULT_ADD units on Korvel III.
        if (get_device_info()->family_is_mrvmult_add_eol())
            build_conventional<TZL_MORVANE_MULT_ADD>();
        else
            build_conventional<TZL_MRVMULT_ADD>();
        break;
    }
    // Must come after the switch, since it writes out what the chosen case has set up.
    dump_hdl(out);
}
