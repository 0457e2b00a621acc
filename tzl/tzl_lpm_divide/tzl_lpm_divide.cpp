// Divider: declaration, parameter checks, the choice of the internal divider,
// the power-up stimulus and the version entry.
#include "tzl_lpm_divide.h"

#include "mlib_integer.h"
#include "nbl_concat.h"
#include "nbl_post_error.h"
#include "nbl_range.h"
#include "nbl_simulator.h"
#include "tzl_korvel.h"
#include "tzl_lpm_abs.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_divide_internal.h"
#include "tzl_util_nbl.h"
#include "tzl_integer_values.h"

// Turns one set of parameters and port connections into a netlist built around a single internal
// divider. Once a parent has set the parameters and connected the ports, rtl_body runs
// error_checking, then gates_lpm_divide if the checks passed, and writes the HDL whether they
// passed or not. gates_lpm_divide derives wire widths and bit ranges from the parameters without
// testing them, so it depends on that order. The version, copy and inheritance functions answer
// the generator framework and take no part in building the netlist.
#define DIVIDE_SOURCE "tzl_lpm_divide"

namespace {

// The comparison ignores case, so "signed" is accepted and handled just like "SIGNED".
bool is_text(NBL_PARAMETER_STRING &parameter, const char *text)
{
    return nbl_equal_nocase(parameter.get_value(true), text);
}

}  // namespace

extern "C" void get_tzl_lpm_divide_version(NBL_VERSION_MAP &versions)
{
    // The own entry goes in before the helpers are asked, so a helper that tests for it finds it.
    // The count guards skip components that are already in the map.
    versions["tzl_lpm_divide"] = TZL_LPM_DIVIDE_BUILD_STAMP;
    if (!versions.count("tzl_lpm_abs"))
        get_tzl_lpm_abs_version(versions);
    if (!versions.count("tzl_lpm_add_sub"))
        get_tzl_lpm_add_sub_version(versions);
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
    if (!versions.count("tzl_korvel"))
        get_tzl_korvel_version(versions);
    if (!versions.count("tzl_util_nbl"))
        get_tzl_util_nbl_version(versions);
}

// The widths start at -1, which error_checking rejects, so a parent has to set both. Initializers
// follow the member order of the class, which is the order C++ constructs them in.
TZL_LPM_DIVIDE::TZL_LPM_DIVIDE(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "lpm_divide", parameters, count),
      LPM_WIDTHN(this, "LPM_WIDTHN", -1),
      LPM_WIDTHD(this, "LPM_WIDTHD", -1),
      LPM_PIPELINE(this, "LPM_PIPELINE", 0),
      LPM_NREPRESENTATION(this, "LPM_NREPRESENTATION", "UNSIGNED|SIGNED", 0),
      LPM_DREPRESENTATION(this, "LPM_DREPRESENTATION", "UNSIGNED|SIGNED", 0),
      MAXIMIZE_SPEED(this, "MAXIMIZE_SPEED", 5),
      LPM_REMAINDERPOSITIVE(this, "LPM_REMAINDERPOSITIVE", "TRUE|FALSE", 0),
      OPTIMIZE_FOR_SPEED(this, "OPTIMIZE_FOR_SPEED", 5),
      SKIP_BITS(this, "SKIP_BITS", 0),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      numer(this, "numer", "LPM_WIDTHN"), denom(this, "denom", "LPM_WIDTHD"), clock(this, "clock"),
      aclr(this, "aclr"), clken(this, "clken"), quotient(this, "quotient", "LPM_WIDTHN"),
      remain(this, "remain", "LPM_WIDTHD")
{
    update_vhdl_library("lpm.lpm_components", true);
    set_instance_basename("lpm_divide");
    MAXIMIZE_SPEED.set_as_not_included_in_declaration();
    OPTIMIZE_FOR_SPEED.set_as_not_included_in_declaration();
    DEVICE_FAMILY.set_as_inherit_only();
    // Inactive levels for controls that a parent leaves open: clear low, enable high.
    clock.set_default_port_value(0);
    aclr.set_default_port_value(0);
    clken.set_default_port_value(1);
}

// A parameter or port added to the class must be added to this list too, because a member left out
// is not copied from other.
TZL_LPM_DIVIDE::TZL_LPM_DIVIDE(const TZL_LPM_DIVIDE &other)
    : NBL_GENERATOR(other), LPM_WIDTHN(other.LPM_WIDTHN), LPM_WIDTHD(other.LPM_WIDTHD),
      LPM_PIPELINE(other.LPM_PIPELINE), LPM_NREPRESENTATION(other.LPM_NREPRESENTATION),
      LPM_DREPRESENTATION(other.LPM_DREPRESENTATION), MAXIMIZE_SPEED(other.MAXIMIZE_SPEED),
      LPM_REMAINDERPOSITIVE(other.LPM_REMAINDERPOSITIVE), OPTIMIZE_FOR_SPEED(other.OPTIMIZE_FOR_SPEED),
      SKIP_BITS(other.SKIP_BITS), DEVICE_FAMILY(other.DEVICE_FAMILY), numer(other.numer), denom(other.denom),
      clock(other.clock), aclr(other.aclr), clken(other.clken), quotient(other.quotient), remain(other.remain)
{
}

TZL_LPM_DIVIDE::~TZL_LPM_DIVIDE() = default;

TZL_LPM_DIVIDE &TZL_LPM_DIVIDE::operator[](int index)
{
    // The cast is unchecked and relies on slices being of this class, the type create_self_copy
    // makes.
    return *static_cast<TZL_LPM_DIVIDE *>(get_array_slice(index));
}

void TZL_LPM_DIVIDE::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    // The copy is neither returned nor deleted here; it is tied to the parent passed in, both as
    // its generator parent and as its array parent.
    TZL_LPM_DIVIDE *copy = new TZL_LPM_DIVIDE(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_LPM_DIVIDE::get_version(NBL_VERSION_MAP &versions) { get_tzl_lpm_divide_version(versions); }

void TZL_LPM_DIVIDE::get_inheritable()
{
    // Both divider forms are reported whatever the parameters say. The objects have no parent and
    // exist only for the two calls.
    TZL_ABS_DIVIDER *abs_divider = new TZL_ABS_DIVIDER(nullptr, nullptr, 0);
    tell_inheritable(*abs_divider);
    TZL_SIGN_DIV_UNSIGN *sign_divider = new TZL_SIGN_DIV_UNSIGN(nullptr, nullptr, 0);
    tell_inheritable(*sign_divider);
    delete abs_divider;
    delete sign_divider;
}

bool TZL_LPM_DIVIDE::error_checking()
{
    // A refusal here does not end the function; the checks below still run, so the user sees their
    // messages in the same pass.
    bool passed = !tzl_refuse_unheld_integer_values(*this);
    auto fail = [&](const char *literal) {
        nbl_post_error(*this, literal);
        passed = false;
    };
    int widthn = LPM_WIDTHN.get_value(true);
    int widthd = LPM_WIDTHD.get_value(true);
    int pipeline = LPM_PIPELINE.get_value(true);
    if (widthn <= 0)
        fail("In lpm_divide paramodule, LPM_WIDTHN must be greater than 0"
             "/ETZL_LPM_DIVIDE_TZL_LPM_DIVIDE_WIDTHN_LESS_EQUAL_ZERO");
    if (widthd <= 0)
        fail("In lpm_divide paramodule, LPM_WIDTHD must be greater than 0"
             "/ETZL_LPM_DIVIDE_TZL_LPM_DIVIDE_WIDTHD_LESS_EQUAL_ZERO");
    if (!is_text(LPM_NREPRESENTATION, "SIGNED") && !is_text(LPM_NREPRESENTATION, "UNSIGNED"))
        fail("In lpm_divide paramodule, <CODE>LPM_NREPRESENTATION can only be <CODE>SIGNED or <CODE>UNSIGNED"
             "/ETZL_LPM_DIVIDE_TZL_LPM_DIVIDE_NREPRESENTATION_SIGNED_UNSIGNED");
    if (!is_text(LPM_DREPRESENTATION, "SIGNED") && !is_text(LPM_DREPRESENTATION, "UNSIGNED"))
        fail("In lpm_divide paramodule, LPM_DREPRESENTATION can only be SIGNED or UNSIGNED"
             "/ETZL_LPM_DIVIDE_TZL_LPM_DIVIDE_DREPRESENTATION_SIGNED_UNSIGNED");
    if (!is_text(LPM_REMAINDERPOSITIVE, "TRUE") && !is_text(LPM_REMAINDERPOSITIVE, "FALSE"))
        fail("In lpm_divide paramodule, LPM_REMAINDERPOSITIVE can only be TRUE or FALSE"
             "/ETZL_LPM_DIVIDE_TZL_LPM_DIVIDE_REMAINDERPOSITIVE_TRUE_FALSE");
    // Two combinations fail: a connected clock with a negative stage count, and a positive count
    // without a clock. A connected clock with LPM_PIPELINE 0 passes and gives a combinational
    // divider.
    if ((clock.is_used() && pipeline < 0) || (!clock.is_used() && pipeline > 0))
        fail("In lpm_divide paramodule, clock port must be used if LPM_PIPELINE parameter has value more than 0"
             "/ETZL_LPM_DIVIDE_TZL_LPM_DIVIDE_CLOCK_WITHOUT_PIPELINE");
    if (!quotient.is_used() && !remain.is_used())
        fail("In lpm_divide paramodule, at least one of output port quotient or remain must be used"
             "/ETZL_LPM_DIVIDE_TZL_LPM_DIVIDE_QUOTIENT_OR_REMAIN_USED");
    if (widthn > 64)
        fail("In lpm_divide paramodule, LPM_WIDTHN must be less than or equals to 64"
             "/ETZL_LPM_DIVIDE_TZL_LPM_DIVIDE_WIDTHN_EXCEEDS_LIMIT");
    if (widthd > 64)
        fail("In lpm_divide paramodule, LPM_WIDTHD must be less than or equal to 64"
             "/ETZL_LPM_DIVIDE_TZL_LPM_DIVIDE_WIDTHD_EXCEEDS_LIMIT");
    // Far more stages than any divider of 64 bits can use; the extra stages
    // are register banks of the operand widths.
    if (pipeline > 1024)
        fail("In lpm_divide paramodule, LPM_PIPELINE must be less than or equal to 1024"
             "/ETZL_LPM_DIVIDE_TZL_LPM_DIVIDE_PIPELINE_EXCEEDS_LIMIT");
    return passed;
}

void TZL_LPM_DIVIDE::rtl_body(std::ostream &out)
{
    // The divider takes no part in a resource count.
    if (is_in_resource_count_mode()) {
        // Returns before dump_hdl, so no HDL is written in this mode.
        set_not_supported();
        return;
    }
    if (error_checking()) {
        gates_lpm_divide();
        // The registers power up holding what they hold while the divider
        // computes 0 divided by the all-ones denominator.
        MLIB_UINTEGER numerator_stimulus(0, static_cast<unsigned>(LPM_WIDTHN.get_value(true)));
        MLIB_UINTEGER denominator_stimulus(0, static_cast<unsigned>(LPM_WIDTHD.get_value(true)));
        // Subtracting 1 from 0 wraps within the given width, so 4 bits give 1111. That is 15
        // unsigned or -1 signed, nonzero in both readings, and the quotient and remainder of 0 are
        // 0 either way.
        denominator_stimulus -= 1u;
        NBL_SIMULATOR *simulator = new NBL_SIMULATOR(this, nullptr);
        nbl_assert_check(simulator != nullptr, __LINE__, DIVIDE_SOURCE);
        simulator->set_port_value("numer", numerator_stimulus);
        simulator->set_port_value("denom", denominator_stimulus);
        register_simulator(simulator);
    }
    dump_hdl(out);
}

void TZL_LPM_DIVIDE::gates_lpm_divide()
{
    int widthn = LPM_WIDTHN.get_value(true);
    int widthd = LPM_WIDTHD.get_value(true);
    // The internal divider gets a numerator at least as wide as the denominator. Widths 4 and 6
    // give w = 6 and a 2-bit padder; widths 8 and 6 give w = 8 and no padder.
    int w = widthn < widthd ? widthd : widthn;
    // MAXIMIZE_SPEED wins when it was set; otherwise OPTIMIZE_FOR_SPEED, with its default of 5,
    // decides.
    int speed = MAXIMIZE_SPEED.is_used() ? MAXIMIZE_SPEED.get_value(true) : OPTIMIZE_FOR_SPEED.get_value(true);

    NBL_WIRE *numer_tmp = new NBL_WIRE(this, "numer_tmp", w);
    nbl_assert_check(numer_tmp != nullptr, __LINE__, DIVIDE_SOURCE);
    NBL_WIRE *num_padder = nullptr;
    if (w != widthn) {
        num_padder = new NBL_WIRE(this, "num_padder", widthd - widthn);
        nbl_assert_check(num_padder != nullptr, __LINE__, DIVIDE_SOURCE);
    }

    bool both_unsigned = is_text(LPM_NREPRESENTATION, "UNSIGNED") && is_text(LPM_DREPRESENTATION, "UNSIGNED");
    // The two divider classes name some members differently, such as clken and clk_en. These
    // pointers take the ports of whichever one is built, so the wiring below is written once. Both
    // branches must set all seven.
    NBL_PORT_INPUT *divider_numerator;
    NBL_PORT_INPUT *divider_denominator;
    NBL_PORT_INPUT *divider_clock;
    NBL_PORT_INPUT *divider_aclr;
    NBL_PORT_INPUT *divider_enable;
    NBL_PORT_OUTPUT *divider_quotient;
    NBL_PORT_OUTPUT *divider_remainder;
    // The two forms differ once a sign is involved. For -7 / 2 the first gives quotient -4 and
    // remainder 1, the second quotient -3 and remainder -1. With two unsigned operands no sign
    // correction matters, so LPM_REMAINDERPOSITIVE has no effect.
    if (is_text(LPM_REMAINDERPOSITIVE, "TRUE") || both_unsigned) {
        TZL_SIGN_DIV_UNSIGN *divider = new TZL_SIGN_DIV_UNSIGN(this, "iname=divider", 0);
        nbl_assert_check(divider != nullptr, __LINE__, DIVIDE_SOURCE);
        divider->NUM_WIDTH = w;
        divider->DEN_WIDTH = widthd;
        divider->LPM_PIPELINE = LPM_PIPELINE.get_value(true);
        divider->NUM_REPRESENTATION = LPM_NREPRESENTATION.get_value(true);
        divider->DEN_REPRESENTATION = LPM_DREPRESENTATION.get_value(true);
        divider->MAXIMIZE_SPEED = speed;
        divider->SKIP_BITS = SKIP_BITS.get_value(true);
        divider_numerator = &divider->numerator;
        divider_denominator = &divider->denominator;
        divider_clock = &divider->clock;
        divider_aclr = &divider->aclr;
        divider_enable = &divider->clken;
        divider_quotient = &divider->quotient;
        divider_remainder = &divider->remainder;
    } else {
        TZL_ABS_DIVIDER *divider = new TZL_ABS_DIVIDER(this, "iname=divider", 0);
        nbl_assert_check(divider != nullptr, __LINE__, DIVIDE_SOURCE);
        divider->WIDTH_N = w;
        divider->WIDTH_D = widthd;
        divider->LPM_PIPELINE = LPM_PIPELINE.get_value(true);
        divider->NUM_REPRESENTATION = LPM_NREPRESENTATION.get_value(true);
        divider->DEN_REPRESENTATION = LPM_DREPRESENTATION.get_value(true);
        divider->MAXIMIZE_SPEED = speed;
        divider->SKIP_BITS = SKIP_BITS.get_value(true);
        divider_numerator = &divider->numerator;
        divider_denominator = &divider->denominator;
        divider_clock = &divider->clock;
        divider_aclr = &divider->aclr;
        divider_enable = &divider->clk_en;
        divider_quotient = &divider->quotient;
        divider_remainder = &divider->remainder;
    }

    if (w == widthn) {
        *numer_tmp = numer;
    } else {
        int pad = widthd - widthn;
        // The padding must keep the numerator's value. With widths 4 and 6, signed 1010 is -6 and
        // becomes 111010, still -6; unsigned 1010 is 10 and becomes 001010. Zero padding of a
        // signed numerator would turn -6 into 10.
        if (!is_text(LPM_NREPRESENTATION, "UNSIGNED")) {
            num_padder->range(pad - 1, 0) = numer[widthn - 1];
        } else {
            NBL_WIRE *gnd_wire = new NBL_WIRE(this, "gnd_wire", 0);
            nbl_assert_check(gnd_wire != nullptr, __LINE__, DIVIDE_SOURCE);
            *gnd_wire = 0;
            num_padder->range(pad - 1, 0) = *gnd_wire;
        }
        *numer_tmp = (*num_padder, numer);
    }

    *divider_numerator = *numer_tmp;
    *divider_denominator = denom;
    // After widening, the quotient has more bits than the output port, so the low widthn bits are
    // taken. Signed -8 / -1 with widths 4 and 6 gives 001000, and the 1000 that is kept reads as
    // -8.
    if (w == widthn)
        quotient = *divider_quotient;
    else
        quotient = divider_quotient->range(widthn - 1, 0);
    remain = *divider_remainder;
    // Controls are forwarded only when connected; otherwise the internal divider's own port
    // defaults apply.
    if (clock.is_used())
        *divider_clock = clock;
    if (clken.is_used())
        *divider_enable = clken;
    if (aclr.is_used())
        *divider_aclr = aclr;
}
