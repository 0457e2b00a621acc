// Multiplier-accumulator: the legality pass that runs before any netlist is
// built. Every rule that applies posts its message, in a fixed order.
#include "tzl_mrvmult_accum.h"

#include <initializer_list>

#include "less_c_string.h"
#include "nbl_device_info.h"
#include "nbl_msg.h"
#include "nbl_post_error.h"
#include "tzl_integer_values.h"

namespace {

// One function per message of the catalogue: each posts its error or
// warning on the generator given.

void e_invalid_width_result(const NBL_GENERATOR &gen, int result, int a, int b)
{
    // The inserts are numbered, so the arguments after the text must follow in the order %1, %2,
    // %3 and match the type given between the exclamation marks. The part after the slash is the
    // message's identifier. The other posters below follow the same pattern.
    nbl_post_error(
        gen,
        "Parameter error:  In mrvmult_accum paramodule, WIDTH_RESULT parameter with illegal value %1!d! must "
        "be greater than or equal to WIDTH_A parameter value (%2!d!) + WIDTH_B parameter value (%3!d!) if "
        "overflow port is used/ETZL_MRVMULT_ACCUM_INVALID_WIDTH_RESULT",
        result, a, b);
}

void e_invalid_parameter_value(const NBL_GENERATOR &gen, const char *name, int value)
{
    nbl_post_error(gen,
                   "Parameter error:  In mrvmult_accum paramodule, parameter %1!s! has illegal value %2!d! -- value "
                   "must be greater than 0/ETZL_MRVMULT_ACCUM_INVALID_PARAMETER_VALUE",
                   name, value);
}

// The limit is the greatest value still accepted, as the caller posts this only for values above
// it.
void e_parameter_exceeds_limit(const NBL_GENERATOR &gen, const char *name, int value, int limit)
{
    nbl_post_error(gen,
                   "Parameter error:  In mrvmult_accum paramodule, parameter %1!s! has illegal value %2!d! -- value "
                   "must not be greater than %3!d!/ETZL_MRVMULT_ACCUM_PARAMETER_EXCEEDS_LIMIT",
                   name, value, limit);
}

void e_invalid_clock_value(const NBL_GENERATOR &gen, const char *name, const char *value)
{
    nbl_post_error(gen,
                   "Parameter error:  In mrvmult_accum paramodule, parameter %1!s! has illegal clock value "
                   "%2!s!/ETZL_MRVMULT_ACCUM_INVALID_CLOCK_VALUE",
                   name, value);
}

void e_invalid_clear_value(const NBL_GENERATOR &gen, const char *name, const char *value)
{
    nbl_post_error(gen,
                   "Parameter error:  In mrvmult_accum paramodule, parameter %1!s! has illegal asynchronous clock "
                   "source value %2!s!/ETZL_MRVMULT_ACCUM_INVALID_CLEAR_VALUE",
                   name, value);
}

// Posted when the family itself lacks the port. e_no_brl_feature covers the other case, where the
// family could offer the feature but the present widths and parameters rule it out.
void e_brl_only_illegal_port(const NBL_GENERATOR &gen, const char *port, const char *family)
{
    nbl_post_error(gen,
                   "Can't use %1!s! port of mrvmult_accum paramodule with %2!s! device "
                   "family/ETZL_MRVMULT_ACCUM_BRL_ONLY_ILLEGAL_PORT",
                   port, family);
}

void e_no_brl_feature(const NBL_GENERATOR &gen, const char *feature, const char *family)
{
    nbl_post_error(gen,
                   "Can't use feature %1!s! in mrvmult_accum paramodule with %2!s! device family and current set of "
                   "parameters/ETZL_MRVMULT_ACCUM_NO_BRL_FEATURE",
                   feature, family);
}

// The bound is inclusive. The caller supplies it, because it is the result width on one family
// branch and max_upper_data_width() on the other.
void e_invalid_upper_data_width(const NBL_GENERATOR &gen, int width, int bound)
{
    nbl_post_error(gen,
                   "mrvmult_accum paramodule has illegal width value %1!d! for accum_sload_upper_data port -- width "
                   "value must be between 1 and %2!d!/ETZL_MRVMULT_ACCUM_INVALID_ACCUM_SLOAD_UPPER_DATA_WIDTH",
                   width, bound);
}

void e_mismatched_upper_data(const NBL_GENERATOR &gen)
{
    nbl_post_error(gen, "In mrvmult_accum paramodule with current set of ports and parameters, accum_sload_upper_data, "
                        "signa (if used), and signb (if used) ports must share the same clocks and clears for their "
                        "registers and pipeline registers/ETZL_MRVMULT_ACCUM_MISMATCHED_ACCUM_SLOAD_UPPER_DATA");
}

void e_scan_chain_with_sload(const NBL_GENERATOR &gen)
{
    nbl_post_error(gen, "Can't use accum_sload_upper_data port of mrvmult_accum paramodule when scan chain ports are "
                        "used/ETZL_MRVMULT_ACCUM_INVALID_SCAN_CHAIN_WITH_SLOAD");
}

// This is the error twin of w_gorsk_allow_one_scan_chain. The same port pairs lead to one or the
// other, depending on whether the function may move to logic cells.
void e_gorsk_allow_one_scan_chain(const NBL_GENERATOR &gen, const char *first, const char *second, const char *family)
{
    nbl_post_error(gen,
                   "Can't use both %1!s! and %2!s! ports in mrvmult_accum paramodule with %3!s! device family in DSP "
                   "block/ETZL_MRVMULT_ACCUM_GORSK_ALLOW_ONE_SCAN_CHAIN",
                   first, second, family);
}

void e_brl_dsp_only_illegal_port(const NBL_GENERATOR &gen, const char *port, const char *family)
{
    nbl_post_error(gen,
                   "Can't use %1!s! port of mrvmult_accum paramodule with %2!s! device "
                   "family/ETZL_MRVMULT_ACCUM_BRL_DSP_ONLY_ILLEGAL_PORT",
                   port, family);
}

void e_brl_dsp_only_feature(const NBL_GENERATOR &gen, const char *parameter, const char *family)
{
    nbl_post_error(gen,
                   "Can't use feature %1!s! of mrvmult_accum paramodule with %2!s! device "
                   "family/ETZL_MRVMULT_ACCUM_BRL_DSP_ONLY_FEATURE",
                   parameter, family);
}

void e_gorsk_clock_error(const NBL_GENERATOR &gen, const char *value, const char *parameter, const char *family)
{
    // Insert %2 appears twice in the text, so three arguments fill four places. The order is
    // value, parameter, family, unlike the posters that take the name first.
    nbl_post_error(gen,
                   "Can't use %1!s! for %2!s! in mrvmult_accum paramodule with %3!s! device family inside DSP block, "
                   "%2!s! must have the same CLOCK/clear parameters as the other nodes in the same DSP block "
                   "slice/ETZL_MRVMULT_ACCUM_GORSK_CLOCK_ERROR",
                   value, parameter, family);
}

void e_gorsk_saturation_needs_signed(const NBL_GENERATOR &gen, const char *feature, const char *family)
{
    nbl_post_error(gen,
                   "Cannot use %1!s! with unsigned data in mrvmult_accum paramodule with %2!s! device family inside "
                   "DSP block/ETZL_MRVMULT_ACCUM_GORSK_SATURATION_NEED_SIGNED_DATA",
                   feature, family);
}

void e_unsupported_device(const NBL_GENERATOR &gen, const char *family)
{
    nbl_post_error(
        gen, "Cannot use MRVMULT_ACCUM wrapper with %1!s! device family/ETZL_MRVMULT_ACCUM_UNSUPPORTED_DEVICE", family);
}

void w_brl_only_feature(const NBL_GENERATOR &gen, const char *feature, const char *family)
{
    nbl_post_warning(gen,
                     "Can't use feature %1!s! of mrvmult_accum paramodule with %2!s! device "
                     "family/WTZL_MRVMULT_ACCUM_BRL_ONLY_FEATURE",
                     feature, family);
}

void w_ignore_upper_data(const NBL_GENERATOR &gen)
{
    nbl_post_warning(gen, "Ignored accum_sload_upper_data port of mrvmult_accum paramodule because you did not specify "
                          "accum_sload port/WTZL_MRVMULT_ACCUM_IGNORE_ACCUM_SLOAD_UPPER_DATA");
}

void w_brl_special_port_param(const NBL_GENERATOR &gen, const char *port, const char *parameter)
{
    nbl_post_warning(gen,
                     "Can't generate output port %1!s! of mrvmult_accum paramodule when %2!s! parameter is not set to "
                     "USED/WTZL_MRVMULT_ACCUM_BRL_SPECIAL_PORT_PARAM",
                     port, parameter);
}

// The clear passed in is the one the block's registers share, not the clear the labelled register
// asked for.
void w_illegal_pendraii_aclr(const NBL_GENERATOR &gen, const char *label, const char *clear)
{
    nbl_post_warning(gen,
                     "%1!s! register is being cleared by the asynchronous clear "
                     "%2!s!/WTZL_MRVMULT_ACCUM_ILLEGAL_PENDRAII_ACLR",
                     label, clear);
}

void w_pendraii_switch_to_les(const NBL_GENERATOR &gen)
{
    nbl_post_warning(gen, "The current configuration of mrvmult_accum cannot be implemented in dsp blocks. Using Logic "
                          "Elements instead./WTZL_MRVMULT_ACCUM_PENDRAII_SWITCH_TO_LES");
}

void w_gorsk_allow_one_scan_chain(const NBL_GENERATOR &gen, const char *first, const char *second, const char *family)
{
    nbl_post_warning(gen,
                     "Can't use both %1!s! and %2!s! ports in mrvmult_accum paramodule with %3!s! device family in DSP "
                     "block. Switch the implementation to logic cells./WTZL_MRVMULT_ACCUM_GORSK_ALLOW_ONE_SCAN_CHAIN_W",
                     first, second, family);
}

void w_gorsk_dsp_to_les(const NBL_GENERATOR &gen, const char *port, const char *family)
{
    nbl_post_warning(gen,
                     "Can't use %1!s! port of mrvmult_accum paramodule with %2!s! device family in DSP block, the "
                     "implementation will be put into logic cells/WTZL_MRVMULT_ACCUM_GORSK_DSP_TO_LES",
                     port, family);
}

void w_gorsk_dsp_to_les_feature(const NBL_GENERATOR &gen, const char *feature, const char *family)
{
    nbl_post_warning(gen,
                     "Can't use %1!s! feature of mrvmult_accum paramodule with %2!s! device family in DSP block, the "
                     "implementation will be put into logic cells/WTZL_MRVMULT_ACCUM_GORSK_DSP_TO_LES_FEATURE",
                     feature, family);
}

void e_option_not_built(const NBL_GENERATOR &gen, const char *name, const char *value, const char *built)
{
    nbl_post_error(gen,
                   "Parameter error:  In mrvmult_accum paramodule, parameter %1!s! has value %2!s!, which "
                   "mrvmult_accum paramodule does not build -- value must be %3!s!/ETZL_MRVMULT_ACCUM_OPTION_NOT_BUILT",
                   name, value, built);
}

using ACCUM = TZL_MRVMULT_ACCUM;
using PARAM = NBL_PARAMETER_STRING ACCUM::*;

// The clock and clear parameters of one register, held as pointers to members. A table row thus
// names the parameters without an instance, and the reader resolves them with this->*.
struct SOURCE_ROW {
    PARAM clock;
    PARAM clear;
};

}  // namespace

// Returns true if at least one error was posted, and false if there were none or only warnings.
// The pass does not stop at the first error, so one run reports what it finds across the sections.
// The early return before section 9 skips rules that concern only the Korvel III-class DSP block.
bool TZL_MRVMULT_ACCUM::check_mult_accum_errors()
{
    // The result starts from this check, so a refusal there already makes the pass fail, yet the
    // rules below still run and add their own messages.
    bool error = tzl_refuse_unheld_integer_values(*this);
    // Errors go through this lambda so that posting and setting the result cannot come apart.
    // Warnings call their w_ function directly with *this and leave the result alone. Names and
    // values passed as c_str() of a temporary stay valid here, because the temporary lives until
    // the whole call expression ends.
    auto post_error = [&](auto post, auto... args) {
        error = true;
        post(*this, args...);
    };
    NBL_DEVICE_INFO *info = get_device_info();
    // The local string must outlive every use of the family pointer taken from it, so it is kept
    // for the whole method. Without DEVICE_FAMILY the messages get an empty family name.
    const std::string family_text = DEVICE_FAMILY.is_used() ? DEVICE_FAMILY.get_value(true) : std::string();
    const char *family = family_text.c_str();
    auto is = [&](NBL_PARAMETER_STRING &parameter, const char *text) { return is_text(parameter, text); };
    auto name_of = [](NBL_PARAMETER &parameter) { return parameter.get_name(); };

    // 1. Device
    if (info->family_has_morvane_mult_add_flow())
        post_error(e_unsupported_device, family);

    // 2 and 3. Widths
    const int a = width_a(), b = width_b(), r = width_result();
    // The sum is formed in long long because the upper limits on the widths are only tested
    // further down, and two huge int values could overflow. With a = 18 and b = 18, a result of 32
    // is refused and 36 passes. Without the overflow port a narrower result is not reported here.
    if (r < static_cast<long long>(a) + b && overflow.is_used())
        post_error(e_invalid_width_result, r, a, b);
    NBL_PARAMETER_INTEGER *widths[] = {&WIDTH_A, &WIDTH_B, &WIDTH_RESULT};
    // This reads the parameters themselves and not width_a() and its siblings, so the message
    // quotes the value as it was set. Zero and negative values are both refused, with one message
    // per parameter.
    for (NBL_PARAMETER_INTEGER *width : widths)
        if (width->get_value(true) < 1)
            post_error(e_invalid_parameter_value, name_of(*width).c_str(), width->get_value(true));
    // Far beyond any device: such widths and delay chains are refused
    // before their sums and register counts are formed.
    const struct {
        NBL_PARAMETER_INTEGER *parameter;
        int limit;
    } limits[] = {{&WIDTH_A, 4096},
                  {&WIDTH_B, 4096},
                  {&WIDTH_RESULT, 4096},
                  {&WIDTH_UPPER_DATA, 4096},
                  {&EXTRA_MULTIPLIER_LATENCY, 1024},
                  {&EXTRA_ACCUMULATOR_LATENCY, 1024}};
    // The limit itself is legal: a width of 4096 passes and 4097 is refused. The pass goes on
    // after a refusal, so later sections still see the oversized value.
    for (const auto &l : limits)
        if (l.parameter->get_value(true) > l.limit)
            post_error(e_parameter_exceeds_limit, name_of(*l.parameter).c_str(), l.parameter->get_value(true),
                       l.limit);

    // Options the parameter list offers that no mapping builds: the
    // pre-adder, its coefficient and third-operand sources and the double
    // accumulator. Each is refused rather than accumulating plain a x b.
    const struct {
        // Pointers into this instance, so the name and the value in the message come from the
        // parameter that was tested.
        NBL_PARAMETER_STRING *parameter;
        std::initializer_list<const char *> unbuilt;
        // Text for the message only; it is never compared with the value. When a source gains a
        // mapping, its name has to leave the unbuilt list and join this text.
        const char *built;
    } options[] = {{&PREADDER_MODE, {"COEF", "INPUT", "SQUARE", "CONSTANT"}, "SIMPLE"},
                   {&INPUT_SOURCE_A, {"PREADDER"}, "DATAA, SCANA or VARIABLE"},
                   {&INPUT_SOURCE_B, {"PREADDER", "COEF", "DATAC"}, "DATAB, SCANB or VARIABLE"},
                   {&DOUBLE_ACCUM, {"YES"}, "NO"}};
    // Only the listed values are refused. A value that is in neither the unbuilt list nor the
    // built text passes this loop without a message. INPUT_SOURCE_B set to COEF, for instance,
    // posts an error that offers DATAB, SCANB or VARIABLE.
    for (const auto &option : options)
        for (const char *value : option.unbuilt)
            if (is(*option.parameter, value))
                post_error(e_option_not_built, name_of(*option.parameter).c_str(),
                           option.parameter->get_value(true).c_str(), option.built);

    // 4 and 5. Clock and clear sources of the registers in use
    struct CONDITIONAL_ROW {
        SOURCE_ROW row;
        // Worked out once, when the table is built. A false value skips the row, so a bad clock
        // name on a register whose port is not in use raises no error.
        bool applies;
    };
    // The order of the rows is the order of the messages. Data inputs, multiplier and output are
    // checked unconditionally, while the control registers depend on their port.
    const CONDITIONAL_ROW rows[] = {
        {{&ACCUM::INPUT_REG_A, &ACCUM::INPUT_ACLR_A}, true},
        {{&ACCUM::INPUT_REG_B, &ACCUM::INPUT_ACLR_B}, true},
        {{&ACCUM::ADDNSUB_REG, &ACCUM::ADDNSUB_ACLR}, used_addnsub()},
        {{&ACCUM::ADDNSUB_PIPELINE_REG, &ACCUM::ADDNSUB_PIPELINE_ACLR}, used_addnsub()},
        {{&ACCUM::ACCUM_SLOAD_REG, &ACCUM::ACCUM_SLOAD_ACLR}, accum_sload.is_used()},
        {{&ACCUM::ACCUM_SLOAD_PIPELINE_REG, &ACCUM::ACCUM_SLOAD_PIPELINE_ACLR}, accum_sload.is_used()},
        {{&ACCUM::SIGN_REG_A, &ACCUM::SIGN_ACLR_A}, used_signa()},
        {{&ACCUM::SIGN_PIPELINE_REG_A, &ACCUM::SIGN_PIPELINE_ACLR_A}, used_signa()},
        {{&ACCUM::SIGN_REG_B, &ACCUM::SIGN_ACLR_B}, used_signb()},
        {{&ACCUM::SIGN_PIPELINE_REG_B, &ACCUM::SIGN_PIPELINE_ACLR_B}, used_signb()},
        {{&ACCUM::MULTIPLIER_REG, &ACCUM::MULTIPLIER_ACLR}, true},
        {{&ACCUM::OUTPUT_REG, &ACCUM::OUTPUT_ACLR}, true},
    };
    // Shared by the common table and the Brellin table. The table arrives as a pointer, which
    // carries no length, so the caller must pass the row count. Two separate loops put a table's
    // clock messages ahead of its clear messages; merging them would change the message order.
    auto check_clocks = [&](const CONDITIONAL_ROW *from, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            // Indexing and member access bind tighter than ->*, so this picks the row's member
            // pointer first and then applies it to this instance.
            NBL_PARAMETER_STRING &clock = this->*from[i].row.clock;
            if (from[i].applies && !legal_clock_source(clock.get_value(true)))
                post_error(e_invalid_clock_value, name_of(clock).c_str(), clock.get_value(true).c_str());
        }
        for (size_t i = 0; i < count; ++i) {
            NBL_PARAMETER_STRING &clear = this->*from[i].row.clear;
            if (from[i].applies && !legal_clear_source(clear.get_value(true)))
                post_error(e_invalid_clear_value, name_of(clear).c_str(), clear.get_value(true).c_str());
        }
    };
    check_clocks(rows, sizeof rows / sizeof rows[0]);

    // 6. Brellin-only ports and features, or the Brellin registers
    const bool brellin_family = info->family_brellin();
    const bool pendraii = info->family_pendraii();
    if (!brellin_family) {
        struct ONLY_PORT {
            NBL_PORT *port;
            // True means the port is refused on Pendraii as well as on the other families in this
            // branch; false means Pendraii accepts it.
            bool also_pendraii;
        };
        const ONLY_PORT ports[] = {{&accum_sload_upper_data, false}, {&mult_round, true}, {&mult_saturation, true},
                                   {&mult_is_saturated, true},       {&sourcea, false},   {&scanina, false},
                                   {&sourceb, false},                {&scaninb, false}};
        // On Pendraii, mult_round is refused but sourcea passes. On a family that is neither
        // Brellin nor Pendraii, all eight ports are refused when used.
        for (const ONLY_PORT &p : ports)
            if (p.port->is_used() && (p.also_pendraii || !pendraii))
                post_error(e_brl_only_illegal_port, p.port->get_name().c_str(), family);
        // The rounding and saturation parameters draw only a warning, whereas the ports of the
        // same features above are errors. With the parameter set and the port unused, the pass can
        // still succeed.
        if (is(MULTIPLIER_ROUNDING, "YES") || is(MULTIPLIER_ROUNDING, "VARIABLE"))
            w_brl_only_feature(*this, "MULTIPLIER_ROUNDING", family);
        if (is(MULTIPLIER_SATURATION, "YES") || is(MULTIPLIER_SATURATION, "VARIABLE"))
            w_brl_only_feature(*this, "MULTIPLIER_SATURATION", family);
        // Pendraii is left out here for the same reason its scan ports pass in the table above:
        // this branch accepts scan chains on that family.
        if (!pendraii && (is(INPUT_SOURCE_A, "SCANA") || is(INPUT_SOURCE_A, "VARIABLE") ||
                          is(INPUT_SOURCE_B, "SCANB") || is(INPUT_SOURCE_B, "VARIABLE")))
            w_brl_only_feature(*this, "dynamic scan chain", family);
    } else {
        // These registers are checked only on Brellin families. Round and saturation of the
        // accumulator have a second, pipeline register each, while those of the multiplier have a
        // single one.
        const CONDITIONAL_ROW brellin_rows[] = {
            {{&ACCUM::ACCUM_SLOAD_UPPER_DATA_REG, &ACCUM::ACCUM_SLOAD_UPPER_DATA_ACLR}, accum_sload_upper_data.is_used()},
            {{&ACCUM::ACCUM_SLOAD_UPPER_DATA_PIPELINE_REG, &ACCUM::ACCUM_SLOAD_UPPER_DATA_PIPELINE_ACLR},
             accum_sload_upper_data.is_used()},
            {{&ACCUM::MULT_ROUND_REG, &ACCUM::MULT_ROUND_ACLR}, mult_round.is_used()},
            {{&ACCUM::MULT_SATURATION_REG, &ACCUM::MULT_SATURATION_ACLR}, mult_saturation.is_used()},
            {{&ACCUM::ACCUM_ROUND_REG, &ACCUM::ACCUM_ROUND_ACLR}, accum_round.is_used()},
            {{&ACCUM::ACCUM_SATURATION_REG, &ACCUM::ACCUM_SATURATION_ACLR}, accum_saturation.is_used()},
            {{&ACCUM::ACCUM_ROUND_PIPELINE_REG, &ACCUM::ACCUM_ROUND_PIPELINE_ACLR}, accum_round.is_used()},
            {{&ACCUM::ACCUM_SATURATION_PIPELINE_REG, &ACCUM::ACCUM_SATURATION_PIPELINE_ACLR},
             accum_saturation.is_used()},
        };
        check_clocks(brellin_rows, sizeof brellin_rows / sizeof brellin_rows[0]);
    }

    // 7. Family rules
    if (!brellin_family && pendraii) {
        if (accum_sload_upper_data.is_used()) {
            // The missing accum_sload is a warning and does not end the checks: the width of the
            // ignored port is still tested next.
            if (!accum_sload.is_used())
                w_ignore_upper_data(*this);
            // The upper data may fill the whole result, so a width equal to r passes.
            if (wys_width_upper_data() > r)
                post_error(e_invalid_upper_data_width, wys_width_upper_data(), r);
        }
        if (use_dsp_block() != 0) {
            // Once the function moves to logic elements there is no block whose registers must
            // share a clear, so the comparison below is skipped.
            if (switch_to_les()) {
                w_pendraii_switch_to_les(*this);
            } else {
                std::string clock, clear;
                // Both strings are filled by the call, but only the clear is used here. If it
                // comes back empty there is nothing to compare the registers with, and the table
                // is not built.
                get_pdii_mult_clock_clear_strings(clock, clear);
                if (!clear.empty()) {
                    struct LABELLED {
                        SOURCE_ROW row;
                        const char *label;
                        bool applies;
                    };
                    const LABELLED registers[] = {
                        {{&ACCUM::INPUT_REG_A, &ACCUM::INPUT_ACLR_A}, "Dataa Input", true},
                        {{&ACCUM::INPUT_REG_B, &ACCUM::INPUT_ACLR_B}, "Datab Input", true},
                        {{&ACCUM::MULTIPLIER_REG, &ACCUM::MULTIPLIER_ACLR}, "Multiplier Output", true},
                        {{&ACCUM::SIGN_REG_A, &ACCUM::SIGN_ACLR_A}, "Signa Input", used_signa()},
                        {{&ACCUM::SIGN_REG_B, &ACCUM::SIGN_ACLR_B}, "Signb Input", used_signb()},
                    };
                    // A register is reported if it is in use, is clocked, and names a clear other
                    // than the common one. The comparison ignores letter case. It is only a
                    // warning, so the configuration remains legal.
                    for (const LABELLED &reg : registers)
                        if (reg.applies && !is(this->*reg.row.clock, "UNREGISTERED") &&
                            !nbl_equal_nocase((this->*reg.row.clear).get_value(true), clear))
                            w_illegal_pendraii_aclr(*this, reg.label, clear.c_str());
                }
            }
        }
    } else if (brellin_family) {
        const bool one_atom = one_atom_case() != 0;
        // Rounding and saturation need both the one-atom form and a combined operand width of at
        // least 18. Widths 9 and 9 give 18 and are exempt from the errors below; 9 and 8 give 17
        // and are not.
        const bool exempt = one_atom && a + b >= 18;
        // The scan chain needs the one-atom form but has no width condition, hence one_atom and
        // not exempt. VARIABLE alone does not count; the sourcea or sourceb port has to be used.
        if ((sourcea.is_used() || is(INPUT_SOURCE_A, "SCANA") || sourceb.is_used() || is(INPUT_SOURCE_B, "SCANB")) &&
            !one_atom)
            post_error(e_no_brl_feature, "dynamic scan chain", family);
        if ((mult_round.is_used() || is(MULTIPLIER_ROUNDING, "YES")) && !exempt)
            post_error(e_no_brl_feature, "multiplier rounding", family);
        if ((mult_saturation.is_used() || is(MULTIPLIER_SATURATION, "YES")) && !exempt)
            post_error(e_no_brl_feature, "multiplier saturation", family);
        // On Korvel III with the DSP block requested, the warning takes the place of the error,
        // unless the shape is one atom of 16 x 16 into 48. That shape reaches the second test,
        // where 16 + 16 = 32 makes it exempt, so it gets no message at all. The order of the two
        // tests matters for this.
        if (accum_round.is_used() || is(ACCUMULATOR_ROUNDING, "YES")) {
            if (info->family_korveliii() && nbl_equal_nocase(modified_use_ded(), "yes") &&
                !(one_atom && a == 16 && b == 16 && r == 48))
                w_gorsk_dsp_to_les_feature(*this, "accumulator rounding", family);
            else if (!exempt)
                post_error(e_no_brl_feature, "accumulator rounding", family);
        }
        if (accum_sload_upper_data.is_used()) {
            if (!accum_sload.is_used())
                w_ignore_upper_data(*this);
            // Unlike the Pendraii branch, both ends of the range are tested here, and the upper
            // one comes from max_upper_data_width(), not from r.
            int upper = wys_width_upper_data();
            if (upper > max_upper_data_width() || upper < 1)
                post_error(e_invalid_upper_data_width, upper, max_upper_data_width());
            // The registers have to agree only when the result is less than 16 bits wider than the
            // product. For 18 x 18 the threshold is 52: a 48-bit result is tested, a 52-bit one is
            // not.
            if (r < a + b + 16 && mismatched_accum_sload_upper_data())
                post_error(e_mismatched_upper_data);
            // The scan outputs count here too, though the scan chain test above looks only at the
            // source selection.
            if (sourcea.is_used() || sourceb.is_used() || is(INPUT_SOURCE_A, "SCANA") || is(INPUT_SOURCE_B, "SCANB") ||
                scanouta.is_used() || scanoutb.is_used())
                post_error(e_scan_chain_with_sload);
        }
        // The output is in use while its parameter says UNUSED. This is a warning, so the result
        // does not change.
        if (is(PORT_MULT_IS_SATURATED, "UNUSED") && mult_is_saturated.is_used())
            w_brl_special_port_param(*this, "mult_is_saturated", "PORT_MULT_IS_SATURATED");
        if (is(PORT_ACCUM_IS_SATURATED, "UNUSED") && accum_is_saturated.is_used())
            w_brl_special_port_param(*this, "accum_is_saturated", "PORT_ACCUM_IS_SATURATED");
    }

    // 8. Ports and features a Korvel III-class DSP block cannot take
    NBL_PORT *const scan_pairs[][2] = {
        {&scanina, &scaninb}, {&scanouta, &scanoutb}, {&scanina, &scanoutb}, {&scanouta, &scaninb}};
    // This list and the scan pairs serve both branches below, once as warnings and once as errors.
    // The pairs join an A port with a B port, so using scanina together with scanouta is not
    // reported. With all four scan ports in use, each of the four pairs posts its own message.
    NBL_PORT *const dsp_ports[] = {&sourcea, &sourceb, &mult_round, &mult_saturation, &addnsub, &mult_is_saturated};
    // Here the implementation can fall back to logic cells, so each finding is a warning. The
    // other branch applies only when the DSP block is explicitly requested; there is then no
    // fallback and the same findings are errors.
    if (gorsk_dsp_switch_les()) {
        if (accum_sload_upper_data.is_used())
            w_gorsk_dsp_to_les(*this, "accum_sload_upper_data", family);
        for (const auto &pair : scan_pairs)
            if (pair[0]->is_used() && pair[1]->is_used())
                w_gorsk_allow_one_scan_chain(*this, pair[0]->get_name().c_str(), pair[1]->get_name().c_str(), family);
        for (NBL_PORT *port : dsp_ports)
            if (port->is_used())
                w_gorsk_dsp_to_les(*this, port->get_name().c_str(), family);
        // Any value other than NO counts, VARIABLE included. ACCUMULATOR_ROUNDING appears in this
        // list but not in the one of the error branch.
        NBL_PARAMETER_STRING *features[] = {&MULTIPLIER_SATURATION, &MULTIPLIER_ROUNDING, &ACCUMULATOR_ROUNDING};
        for (NBL_PARAMETER_STRING *feature : features)
            if (!is(*feature, "NO"))
                w_gorsk_dsp_to_les_feature(*this, name_of(*feature).c_str(), family);
    } else if ((use_illegal_gorsk_dsp_ports() || use_illegal_gorsk_dsp_param()) &&
               nbl_equal_nocase(modified_use_ded(), "yes")) {
        if (accum_sload_upper_data.is_used())
            post_error(e_brl_dsp_only_illegal_port, "accum_sload_upper_data", family);
        for (const auto &pair : scan_pairs)
            if (pair[0]->is_used() && pair[1]->is_used())
                post_error(e_gorsk_allow_one_scan_chain, pair[0]->get_name().c_str(), pair[1]->get_name().c_str(),
                                                        family);
        for (NBL_PORT *port : dsp_ports)
            if (port->is_used())
                post_error(e_brl_dsp_only_illegal_port, port->get_name().c_str(), family);
        NBL_PARAMETER_STRING *features[] = {&MULTIPLIER_SATURATION, &MULTIPLIER_ROUNDING};
        for (NBL_PARAMETER_STRING *feature : features)
            if (!is(*feature, "NO"))
                post_error(e_brl_dsp_only_feature, name_of(*feature).c_str(), family);
    }

    // 9. Clocks and clears inside one Korvel III-class DSP block slice
    if (!use_gorsk_dsp())
        return error;
    // Two sources conflict only if both are in use and their names differ, ignoring letter case.
    // An unused one on either side is compatible with anything.
    auto differ = [](const std::string &x, const std::string &y) {
        return !nbl_equal_nocase(x, "unused") && !nbl_equal_nocase(y, "unused") && !nbl_equal_nocase(x, y);
    };
    // The message quotes the parameter as set, while the comparisons that lead here use the
    // effective clock or clear returned by the helper methods.
    auto clock_error = [&](NBL_PARAMETER_STRING &parameter) {
        post_error(e_gorsk_clock_error, parameter.get_value(true).c_str(), name_of(parameter).c_str(), family);
    };
    // The A input serves as the reference, so a conflict is reported against the parameter of the
    // B input.
    if (differ(wys_dataa_clock(), wys_datab_clock()))
        clock_error(INPUT_REG_B);
    if (differ(wys_dataa_clear(), wys_datab_clear()))
        clock_error(INPUT_ACLR_B);
    struct GROUP {
        NBL_PORT *port;
        // These select the registers whose clocks and clears are compared. The parameters in the
        // next fields only supply the message, so both must describe the same register or the
        // error names the wrong one.
        ATOM_REGISTER first, second;
        PARAM first_clock, first_clear, second_clock, second_clear;
    };
    const GROUP groups[] = {
        {&signa, REG_SIGNA, REG_SIGNA_PIPELINE, &ACCUM::SIGN_REG_A, &ACCUM::SIGN_ACLR_A, &ACCUM::SIGN_PIPELINE_REG_A,
         &ACCUM::SIGN_PIPELINE_ACLR_A},
        {&signb, REG_SIGNB, REG_SIGNB_PIPELINE, &ACCUM::SIGN_REG_B, &ACCUM::SIGN_ACLR_B, &ACCUM::SIGN_PIPELINE_REG_B,
         &ACCUM::SIGN_PIPELINE_ACLR_B},
        {&accum_sload, REG_ZEROACC, REG_ZEROACC_PIPELINE, &ACCUM::ACCUM_SLOAD_REG, &ACCUM::ACCUM_SLOAD_ACLR,
         &ACCUM::ACCUM_SLOAD_PIPELINE_REG, &ACCUM::ACCUM_SLOAD_PIPELINE_ACLR},
        {&accum_round, REG_ACCUM_ROUND, REG_ACCUM_ROUND_PIPELINE, &ACCUM::ACCUM_ROUND_REG, &ACCUM::ACCUM_ROUND_ACLR,
         &ACCUM::ACCUM_ROUND_PIPELINE_REG, &ACCUM::ACCUM_ROUND_PIPELINE_ACLR},
        {&accum_saturation, REG_ACCUM_SATURATION, REG_ACCUM_SATURATION_PIPELINE, &ACCUM::ACCUM_SATURATION_REG,
         &ACCUM::ACCUM_SATURATION_ACLR, &ACCUM::ACCUM_SATURATION_PIPELINE_REG, &ACCUM::ACCUM_SATURATION_PIPELINE_ACLR},
    };
    // Stricter than differ: only the register's own side may be unused. If the register has a
    // clock while its level is unused, this is a mismatch, whereas differ would let it pass.
    auto mismatch = [](const std::string &own, const std::string &level) {
        return !nbl_equal_nocase(own, "unused") && !nbl_equal_nocase(own, level);
    };
    // The first register of a group is held against the first level and the second against the
    // second level, clock before clear. One port can therefore post up to four errors.
    for (const GROUP &g : groups) {
        if (!g.port->is_used())
            continue;
        if (mismatch(register_clock(g.first), gorsk_first_level_register()))
            clock_error(this->*g.first_clock);
        if (mismatch(register_clear(g.first), gorsk_first_level_clear()))
            clock_error(this->*g.first_clear);
        if (mismatch(register_clock(g.second), gorsk_second_level_register()))
            clock_error(this->*g.second_clock);
        if (mismatch(register_clear(g.second), gorsk_second_level_clear()))
            clock_error(this->*g.second_clear);
    }

    // 10. Saturation needs signed data
    if (!is(ACCUMULATOR_SATURATION, "NO") && one_atom_case() != 0 && is(REPRESENTATION_A, "UNSIGNED") &&
        is(REPRESENTATION_B, "UNSIGNED")) {
        // Reached only when use_gorsk_dsp() held above. Both operands must be UNSIGNED for this
        // error; one operand with another representation is enough to avoid it.
        post_error(e_gorsk_saturation_needs_signed, "saturation", family);
        return true;
    }
    return error;
}
