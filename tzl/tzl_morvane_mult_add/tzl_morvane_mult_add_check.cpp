// Multiply-add front end: the legality check of a configuration and its
// messages.  Every rule runs, in order; each failing rule posts its own
// message.
#include <string>

#include "nbl_device_info.h"
#include "nbl_post_error.h"
#include "tzl_morvane_mult_add.h"
#include "tzl_util.h"
#include "tzl_integer_values.h"

namespace {

// Decides whether a multiply-add configuration may be generated, and explains each problem to the
// user. The helpers at the top each post one message, and the legality check further down reads
// the parameters and ports, calls the helpers and gathers the outcome in a single refused flag.
// Rules do not stop one another, so one run can report several problems. MSG_ID glues an
// identifier to the end of a message by joining adjacent string literals, so its argument has to
// be a literal.
#define MSG_ID(code) "/ETZL_MORVANE_MULT_ADD_TZL_MORVANE_MULT_ADD_" code

// Keywords are compared without regard to case, so yes and YES count as the same setting
// throughout the rules below.
bool same(const std::string &value, const char *keyword) { return nbl_equal_nocase(value, keyword); }

// The numbers in the placeholders refer to argument positions, not to the order in the text. Here
// the value is printed first although it is passed second: for MULTIPLIER1_DIRECTION set to MUL
// the text reads "illegal value MUL for MULTIPLIER1_DIRECTION parameter".
void msg_mult_illegal_direction(const NBL_GENERATOR &gen, const char *name, const char *value)
{
    nbl_post_error(gen,
                   "Adder direction error: illegal value %2!s! for %1!s! parameter." MSG_ID("MULT_ILLEGAL_DIRECTION"),
                   name, value);
}

// The d conversion expects an int argument, while the name and value messages use s and expect C
// strings. The argument types must keep matching the conversions in the text.
void msg_number_of_multipliers(const NBL_GENERATOR &gen, int number)
{
    nbl_post_error(gen,
                   "NUMBER_OF_MULTIPLIERS parameter setting is %1!d!, but the value of NUMBER_OF_MULTIPLIERS "
                   "parameter must be less than or equal to 4" MSG_ID("NUMBER_OF_MULTIPLIERS_ERROR"),
                   number);
}

void msg_illegal_representation(const NBL_GENERATOR &gen, const char *name, const char *value)
{
    nbl_post_error(gen,
                   "Number representation error: illegal value %2!s! for %1!s! parameter."
                   MSG_ID("ILLEGAL_REPRESENTATION"),
                   name, value);
}

void msg_dedicated_multiplier(const NBL_GENERATOR &gen, const char *value)
{
    nbl_post_error(gen,
                   "Parameter error: illegal value %1!s! for the DEDICATED_MULTIPLIER_CIRCUITRY parameter."
                   MSG_ID("DEDICATED_MULTIPLIER_ERROR"),
                   value);
}

// Takes the name from the caller and prints it as a port name, followed by the number of
// multipliers that makes the connection impossible.
void msg_addnsub1(const NBL_GENERATOR &gen, const char *name, int number)
{
    nbl_post_error(gen,
                   "Cannot connect %1!s! port when the NUMBER_OF_MULTIPLIERS parameter has a value of %2!d!. "
                   "The value must be greater than or equal to 2." MSG_ID("ADDNSUB1"),
                   name, number);
}

void msg_addnsub3(const NBL_GENERATOR &gen, const char *name, int number)
{
    nbl_post_error(gen,
                   "Cannot connect %1!s! port when the NUMBER_OF_MULTIPLIERS parameter has a value of %2!d!. "
                   "The value must be equal to 4." MSG_ID("ADDNSUB3"),
                   name, number);
}

// The family is the first argument but appears second in the sentence, so callers must keep the
// order family, then feature.
void msg_unsupported(const NBL_GENERATOR &gen, const char *family, const char *feature)
{
    nbl_post_error(gen,
                   "%2!s! feature is not supported for the %1!s! device family." MSG_ID("UNSUPPORTED"), family,
                   feature);
}

// Both names are printed twice from the same two arguments: first is the feature that was asked
// for, second the setting it depends on.
void msg_accumulator_outreg(const NBL_GENERATOR &gen, const char *first, const char *second)
{
    nbl_post_error(gen,
                   "Invalid setting: %1!s! can only be used when %2!s! is enabled. To use %1!s!, enable %2!s!\" ."
                   MSG_ID("ACCUMULATOR_OUTREG_ERROR"),
                   first, second);
}

// Three names are needed because either of the first two settings can trigger the message, and the
// third is the setting they both require.
void msg_systolic_outreg(const NBL_GENERATOR &gen, const char *first, const char *second, const char *third)
{
    nbl_post_error(gen,
                   "Invalid setting: %1!s! and %2!s! can only be used when %3!s! is enabled. To use %1!s! or "
                   "%2!s!, please enable %3!s!\" " MSG_ID("SYSTOLIC_OUTREG_ERROR"),
                   first, second, third);
}

void msg_need_data_path(const NBL_GENERATOR &gen, const char *port)
{
    nbl_post_error(gen,
                   "Illegal parameter value: %1!s! port is not instantiated." MSG_ID("NEED_DATA_PATH"), port);
}

// Shares its argument order with msg_illegal_port: port name first, then device family.
void msg_illegal_output_port(const NBL_GENERATOR &gen, const char *port, const char *family)
{
    nbl_post_error(gen,
                   "Cannot use output port %1!s! of the MORVANE_MULT_ADD paramodule with the %2!s! device family."
                   MSG_ID("ILLEGAL_OUTPUT_PORT"),
                   port, family);
}

void msg_illegal_port(const NBL_GENERATOR &gen, const char *port, const char *family)
{
    nbl_post_error(gen,
                   "Cannot use input port %1!s! of the MORVANE_MULT_ADD paramodule with the %2!s! device family."
                   MSG_ID("ILLEGAL_PORT"),
                   port, family);
}

void msg_illegal_port_usage(const NBL_GENERATOR &gen, const char *first, const char *second)
{
    nbl_post_error(gen,
                   "Cannot use port %1!s! and port %2!s! simultaneously" MSG_ID("ILLEGAL_PORT_USAGE"), first,
                   second);
}

// The limit arrives as text, not as a number, because the placeholder is a string conversion. The
// texts given by the caller must be changed together with the numeric limits tested there.
void msg_invalid_preadder_input_mode_width(const NBL_GENERATOR &gen, const char *name, const char *limit)
{
    nbl_post_error(gen,
                   "Illegal parameter value: %1!s! is greater than %2!s! for PREADDER_MODE=INPUT"
                   MSG_ID("INVALID_PREADDER_INPUT_MODE_WIDTH"),
                   name, limit);
}

// The value is printed as a string, so the caller converts the integer before the call.
void msg_invalid_loadconst(const NBL_GENERATOR &gen, const char *value)
{
    nbl_post_error(gen,
                   "Illegal parameter value: LOADCONST_VALUE of %1!s!" MSG_ID("INVALID_LOADCONST"), value);
}

// The mode is passed first and the port second, while the sentence prints them the other way
// round.
void msg_need_coefsel(const NBL_GENERATOR &gen, const char *mode, const char *port)
{
    nbl_post_error(gen,
                   "Illegal parameter value: port %2!s! is not instantiated for PREADDER_MODE=%1!s!"
                   MSG_ID("NEED_COEFSEL"),
                   mode, port);
}

void msg_negative_coefficient(const NBL_GENERATOR &gen, const char *name, int value)
{
    nbl_post_error(gen,
                   "%1!s! parameter value is %2!d!, but a negative coefficient needs a signed operand: set "
                   "REPRESENTATION_A or REPRESENTATION_B to SIGNED" MSG_ID("NEGATIVE_COEF_WITH_UNSIGNED"),
                   name, value);
}

void msg_natural_parameter(const NBL_GENERATOR &gen, const char *name)
{
    nbl_post_error(gen,
                   "Value for %1!s! parameter must be greater than 0." MSG_ID("NATURAL_PARAMETER"), name);
}

void msg_illegal_clock_source(const NBL_GENERATOR &gen, const char *name, const char *value)
{
    nbl_post_error(gen,
                   "Clock source error: illegal value %2!s! for %1!s! parameter." MSG_ID("ILLEGAL_CLOCK_SOURCE"),
                   name, value);
}

void msg_illegal_clear_source(const NBL_GENERATOR &gen, const char *name, const char *value)
{
    nbl_post_error(gen,
                   "Asynchronous clear source error: illegal value %2!s! for %1!s! parameter."
                   MSG_ID("ILLEGAL_CLEAR_SOURCE"),
                   name, value);
}

}  // namespace

// Tells whether an optional feature has been switched on by a change from its default. With a
// default of NO, the value NO gives false, YES and VARIABLE give true, and other text gives false.
bool TZL_MORVANE_MULT_ADD::check_default_no_variable(const NBL_PARAMETER_STRING &parameter)
{
    // The const is cast away so that the accessors can be called on the parameter; the function
    // only reads through the reference.
    NBL_PARAMETER_STRING &p = const_cast<NBL_PARAMETER_STRING &>(parameter);
    const std::string value = p.get_value();
    // The default is ruled out first, so a parameter whose default is YES does not count as
    // switched on while it stays at YES.
    if (same(value, p.get_default_value().c_str()))
        return false;
    return same(value, m_yes_string) || same(value, m_variable_string);
}

bool TZL_MORVANE_MULT_ADD::is_coef_const_used()
{
    const std::string mode = PREADDER_MODE.get_value();
    return same(mode, m_coef_string) || same(mode, m_constant_string);
}

// Returns true when the configuration is refused, the reverse of what the per-parameter helpers at
// the end return. There is no early return: the flag can only go from false to true, so a later
// rule that passes cannot clear an earlier refusal.
bool TZL_MORVANE_MULT_ADD::ports_parameters_legality_check()
{
    const int n = NUMBER_OF_MULTIPLIERS.get_value();
    const std::string family = DEVICE_FAMILY.get_value();
    // Points into the local string family, which has to stay unchanged and in scope for as long as
    // f is used in messages.
    const char *f = family.c_str();
    // The flag starts from the result of the integer value check, so a refusal found there
    // survives even when all the rules below pass.
    bool refused = tzl_refuse_unheld_integer_values(*this);
    // Ties posting and refusing together, so a rule cannot do one and forget the other. Arguments
    // such as get_name().c_str() may point into temporaries; these live until the whole call has
    // ended, which is long enough for the message to be posted, but the pointers must not be kept.
    auto refuse = [&](auto post, auto... args) {
        post(*this, args...);
        refused = true;
    };
    // For messages without arguments. The literal is handed on as the message text itself, so it
    // should hold no numbered placeholders.
    auto refuse_text = [&](const char *literal) {
        nbl_post_error(*this, literal);
        refused = true;
    };
    // Works on the parameter object rather than its value, so the message can name the parameter
    // that failed. ADD and SUB pass in either case; an empty value is refused.
    auto direction_legal = [&](NBL_PARAMETER_STRING &p) {
        const std::string value = p.get_value();
        if (!same(value, m_add_string) && !same(value, m_sub_string))
            refuse(msg_mult_illegal_direction, p.get_name().c_str(), value.c_str());
    };
    auto representation_legal = [&](NBL_PARAMETER_STRING &p) {
        const std::string value = p.get_value();
        if (!same(value, m_unsigned_string) && !same(value, m_signed_string))
            refuse(msg_illegal_representation, p.get_name().c_str(), value.c_str());
    };
    // One delay set to something other than UNREGISTERED is enough to count as systolic. The flag
    // is shared by the output register, multiplier count and chainin rules.
    const bool systolic = !same(SYSTOLIC_DELAY1.get_value(), m_unregistered_string) ||
                          !same(SYSTOLIC_DELAY3.get_value(), m_unregistered_string);
    // Shared by the accumulator and systolic rules, both of which need a registered output.
    const bool output_unregistered = same(OUTPUT_REGISTER.get_value(), m_unregistered_string);

    // 1 to 7: values and ranges.
    if (EXTRA_LATENCY.get_value() != 0)
        refuse_text("EXTRA_LATENCY parameter supports the value of 0 only."
                    MSG_ID("EXTRA_LATENCY_UNSUPPORTED_ERROR"));
    direction_legal(MULTIPLIER1_DIRECTION);
    direction_legal(MULTIPLIER3_DIRECTION);
    // Values 1 to 4 pass, while 0 and 5 are refused. The rules below still run with such a value
    // of n, so they must not use it as an array index unchecked.
    if (n > 4 || n < 1)
        refuse(msg_number_of_multipliers, n);
    representation_legal(REPRESENTATION_A);
    representation_legal(REPRESENTATION_B);
    // The value is refused only when none of the three comparisons matches; comparenocase is read
    // here as true on a match, unlike strcmp, which gives zero.
    if (!DEDICATED_MULTIPLIER_CIRCUITRY.comparenocase(m_yes_string) &&
        !DEDICATED_MULTIPLIER_CIRCUITRY.comparenocase(m_no_string) &&
        !DEDICATED_MULTIPLIER_CIRCUITRY.comparenocase(m_auto_string))
        refuse(msg_dedicated_multiplier, DEDICATED_MULTIPLIER_CIRCUITRY.get_value().c_str());

    // 8 and 9: reported without refusing.
    if (same(port_addnsub1.get_value(), m_port_used_string) && n < 2)
        msg_addnsub1(*this, "port_addnsub1", n);
    // The helper is called directly and not through refuse, which is what keeps the flag
    // untouched. With n at 3 and the port marked used, a message appears but this rule does not
    // refuse the configuration.
    if (same(port_addnsub3.get_value(), m_port_used_string) && n < 4)
        msg_addnsub3(*this, "port_addnsub3", n);

    // 10 to 13: features refused for the device family.
    if (check_default_no_variable(OUTPUT_ROUNDING) || check_default_no_variable(OUTPUT_SATURATION))
        refuse(msg_unsupported, f, "round or saturation");
    if (check_default_no_variable(SHIFT_MODE))
        refuse(msg_unsupported, f, SHIFT_MODE.get_name().c_str());
    NBL_DEVICE_INFO *device = get_device_info();
    // The device is only questioned once DOUBLE_ACCUM is known to be switched on, because the
    // conditions are evaluated from left to right. Either of the two families is enough to allow
    // the feature.
    if (check_default_no_variable(DOUBLE_ACCUM) && !device->family_quillov() && !device->family_semblor())
        refuse(msg_unsupported, f, "DOUBLE_ACCUM");
    // Looks at the value alone, whatever the default is, and does not depend on the family rule
    // above. A configuration can therefore receive both messages.
    if (same(DOUBLE_ACCUM.get_value(), m_yes_string) && !same(ACCUMULATOR.get_value(), m_yes_string))
        refuse_text("Double Accumulator feature is not supported when the Accumulator is disabled. To enable "
                    "Accumulator, set the  \"ACCUMULATOR\" parameter to \"YES\". " MSG_ID("DOUBLE_ACCUM"));

    // 14 and 15: registered output.
    if (same(ACCUMULATOR.get_value(), m_yes_string) && output_unregistered)
        refuse(msg_accumulator_outreg, "ACCUMULATOR", "OUTPUT_REGISTER");
    // One message covers both delays, so it names the pair even if only one of them is set.
    if (systolic && output_unregistered)
        refuse(msg_systolic_outreg, "SYSTOLIC_DELAY1", "SYSTOLIC_DELAY3", "OUTPUT_REGISTER");

    // 16 to 19: ports.
    if (!dataa.is_used() && !same(INPUT_SOURCE_A0.get_value(), m_scana_source_string))
        refuse(msg_need_data_path, "dataa");
    // CONSTANT is the one pre-adder mode in which datab may be left open. In the other modes a
    // missing datab is refused.
    if (!datab.is_used() && !same(PREADDER_MODE.get_value(), m_constant_string))
        refuse(msg_need_data_path, "datab");
    // The arrays hold pointers to the members, so the loops see the actual ports and their current
    // connections rather than copies.
    NBL_PORT *const output_message_ports[] = {&mult0_is_saturated, &mult1_is_saturated, &mult2_is_saturated,
                                              &mult3_is_saturated, &output_round,       &output_saturate,
                                              &overflow};
    // Each connected port gets its own message, so two forbidden ports give two messages.
    for (NBL_PORT *p : output_message_ports)
        if (p->is_used())
            refuse(msg_illegal_output_port, p->get_name().c_str(), f);
    NBL_PORT *const input_message_ports[] = {&zero_chainout,     &zero_loopback,         &mult01_round,
                                             &mult01_saturation, &mult23_round,          &mult23_saturation,
                                             &rotate,            &shift_right,           &addnsub1_round,
                                             &addnsub3_round,    &chainout_sat_overflow, &chainout_saturate,
                                             &chainout_round};
    for (NBL_PORT *p : input_message_ports)
        if (p->is_used())
            refuse(msg_illegal_port, p->get_name().c_str(), f);
    // The two ports exclude each other; using one of them or neither is accepted.
    if (accum_sload.is_used() && sload_accum.is_used())
        refuse(msg_illegal_port_usage, "accum_sload", "sload_accum");

    // 20 to 25: widths, systolic delays, load constant and coefficient selects.
    const int width_coef = WIDTH_COEF.get_value();
    // Zero and widths above 27 are refused, so 27 passes and 28 does not.
    if (width_coef == 0 || width_coef > 27)
        refuse_text("WIDTH_COEF parameter value is illegal." MSG_ID("INVALID_COEF_WIDTH"));
    // The limits are inclusive: a width of 25 is still allowed for A and B, and 22 for C. The
    // three results are kept apart so that each operand can be reported by itself.
    const bool a_wide = WIDTH_A.get_value() > 25;
    const bool b_wide = WIDTH_B.get_value() > 25;
    const bool c_wide = WIDTH_C.get_value() > 22;
    // Too wide an operand matters only in INPUT mode; the same widths pass this rule in other
    // modes.
    if ((a_wide || b_wide || c_wide) && same(PREADDER_MODE.get_value(), m_input_string)) {
        // Set once here because the three messages below are posted directly. With widths A 26, B
        // 25 and C 30, the messages name WIDTH_A and WIDTH_C, and the configuration is refused
        // once.
        refused = true;
        if (a_wide)
            msg_invalid_preadder_input_mode_width(*this, "WIDTH_A", "25");
        if (b_wide)
            msg_invalid_preadder_input_mode_width(*this, "WIDTH_B", "25");
        if (c_wide)
            msg_invalid_preadder_input_mode_width(*this, "WIDTH_C", "22");
    }
    // Only 1 and 3 are tested because counts outside 1 to 4 were already refused above and would
    // otherwise be reported twice.
    if (systolic && (n == 1 || n == 3))
        refuse_text("Illegal parameter value: SYSTOLIC_DELAY1 and SYSTOLIC_DELAY3 can only be used when "
                    "NUMBER_OF_MULTIPLIERS equals to 2 or 4" MSG_ID("SYSTOLIC_UNSUPPORTED"));
    // Independent of the multiplier count, so a systolic setup with three multipliers and no
    // chainin posts both messages.
    if (systolic && !chainin.is_used())
        refuse_text("Illegal parameter value: SYSTOLIC_DELAY1 and SYSTOLIC_DELAY3 are used without the "
                    "chainin port." MSG_ID("SYSTOLIC_NEED_CHAININ"));
    const int loadconst = LOADCONST_VALUE.get_value();
    // A value of 64 passes and 65 is refused. The converted text only has to last until refuse
    // returns, so no named string is needed.
    if (loadconst > 64)
        refuse(msg_invalid_loadconst, tzl_int_to_string(loadconst).c_str());
    if (is_coef_const_used()) {
        NBL_PORT *const coefsel[] = {&coefsel0, &coefsel1, &coefsel2, &coefsel3};
        // The loop runs k from 1 to 4 and compares it with n, so at most one port is tested: n at
        // 3 tests coefsel2 at index 2. A count outside the range matches no k, which keeps the
        // array index within bounds.
        for (int k = 1; k <= 4; ++k)
            if (n == k && !coefsel[k - 1]->is_used())
                refuse(msg_need_coefsel, PREADDER_MODE.get_value().c_str(), coefsel[k - 1]->get_name().c_str());
        // A negative coefficient needs a signed product: with both operands
        // unsigned and no sign input it cannot be held.
        const bool may_be_signed = same(REPRESENTATION_A.get_value(), m_signed_string) ||
                                   same(REPRESENTATION_B.get_value(), m_signed_string) || signa.is_used() ||
                                   signb.is_used() || same(port_signa.get_value(), m_port_used_string) ||
                                   same(port_signb.get_value(), m_port_used_string);
        // Each negative coefficient is reported by name with its value. With both representations
        // UNSIGNED and no sign port in use, values of -5 and -1 give two messages; one signed
        // operand or one sign port silences them all. Outside the COEF and CONSTANT modes the
        // coefficients are not examined here.
        for (NBL_PARAMETER_INTEGER *c : tzl_morvane_mult_add_coefficients(*this))
            if (!may_be_signed && c->get_value() < 0)
                refuse(msg_negative_coefficient, c->get_name().c_str(), c->get_value());
    }
    // The caller has to treat true as failure; rtl_body negates it for its assertion.
    return refused;
}

// The result has the opposite sense to the legality check: true lets the value pass, and false
// means that a message has already been posted, so a caller need not report it again.
bool TZL_MORVANE_MULT_ADD::natural_checking_has_error(const NBL_PARAMETER_INTEGER &parameter)
{
    NBL_PARAMETER_INTEGER &p = const_cast<NBL_PARAMETER_INTEGER &>(parameter);
    if (p.get_value() >= 0)
        return true;
    msg_natural_parameter(*this, p.get_name().c_str());
    return false;
}

// Accepts the four clock names and UNREGISTERED, without regard to case. The message is posted
// only after the whole list has failed to match.
bool TZL_MORVANE_MULT_ADD::clock_has_error(const NBL_PARAMETER_STRING &parameter)
{
    NBL_PARAMETER_STRING &p = const_cast<NBL_PARAMETER_STRING &>(parameter);
    // Kept as a local copy because its text is used again for the message after the loop.
    const std::string value = p.get_value();
    for (const char *accepted : {m_clock0_string, m_clock1_string, m_clock2_string, m_clock3_string,
                                 m_unregistered_string})
        if (same(value, accepted))
            return true;
    msg_illegal_clock_source(*this, p.get_name().c_str(), value.c_str());
    return false;
}

// NONE, the default of a clear selector, is not among the accepted values.
bool TZL_MORVANE_MULT_ADD::clear_has_error(const NBL_PARAMETER_STRING &parameter)
{
    NBL_PARAMETER_STRING &p = const_cast<NBL_PARAMETER_STRING &>(parameter);
    const std::string value = p.get_value();
    // A new clear name would have to be added to this list as well as to the keyword table. An
    // empty value matches none of the entries and is reported.
    for (const char *accepted : {m_unused_string, m_aclr0_string, m_aclr1_string, m_aclr2_string, m_aclr3_string})
        if (same(value, accepted))
            return true;
    msg_illegal_clear_source(*this, p.get_name().c_str(), value.c_str());
    return false;
}
