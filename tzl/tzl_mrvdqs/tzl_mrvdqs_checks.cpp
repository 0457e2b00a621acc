// DQS generator: the messages, the checks every family shares and the
// phase-shift number format.
#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "nbl_msg.h"
#include "nbl_post_error.h"
#include "tzl_mrvdqs.h"

namespace tzl_mrvdqs_msg {
const char *const INVALID_INPUT_FREQUENCY =
    "Parameter error: INPUT_FREQUENCY parameter value is %1!s!, but must be a numeric frequency value"
    "/ETZL_MRVDQS_INVALID_INPUT_FREQUENCY";
const char *const INVALID_NUMBER_OF_DQS_CONTROLS =
    "Parameter error: NUMBER_OF_DQS_CONTROLS parameter value is %1!d!, but can only be 1 or %2!d!"
    "/ETZL_MRVDQS_INVALID_NUMBER_OF_DQS_CONTROLS";
const char *const NUMBER_OUT_OF_RANGE =
    "Parameter error: %1!s! parameter value is %2!d!, but must be from 1 to %3!d!/ETZL_MRVDQS_NUMBER_OUT_OF_RANGE";
const char *const INVALID_PHASE_SHIFT =
    "Parameter error: DLL_PHASE_SHIFT parameter value is %1!s!, but must be an unsigned floating point value"
    "/ETZL_MRVDQS_INVALID_PHASE_SHIFT";
const char *const INVALID_NUMBER =
    "Parameter error: %1!s! parameter value is %2!d!, but can only be %3!s!/ETZL_MRVDQS_INVALID_NUMBER";
const char *const INVALID_NUMBER2 =
    "Parameter error: %1!s! parameter value is %2!s!, but can only be %3!s!/ETZL_MRVDQS_INVALID_NUMBER2";
const char *const CANNOT_USE_GATED_DQS_WITH_DQSN_INPUT_OR_BIDIR =
    "Parameter error: DQSN_MODE parameter value is %1!s!, but must be NONE or OUTPUT when parameter GATED_DQS is "
    "set to TRUE/ETZL_MRVDQS_CANNOT_USE_GATED_DQS_WITH_DQSN_INPUT_OR_BIDIR";
const char *const CANNOT_USE_GATED_DQS_WITH_DQSN_INPUT =
    "Parameter error: DQSN_MODE parameter value is %1!s!, but must be NONE when parameter GATED_DQS is set to TRUE"
    "/ETZL_MRVDQS_CANNOT_USE_GATED_DQS_WITH_DQSN_INPUT";
const char *const DQSN_ONLY_INPUT_SUPPORTED =
    "Parameter error: DQSN_MODE parameter value is %1!s!, but must be NONE or INPUT"
    "/ETZL_MRVDQS_DQSN_ONLY_INPUT_SUPPORTED";
const char *const UNSUPPORTED_FAMILY =
    "Mrvdqs paramodule is not supported for %1!s! device family/ETZL_MRVDQS_UNSUPPORTED_FAMILY";
const char *const MISSING_DQS_DELAY_REQUIREMENT =
    "Parameter error:  DQS_DELAY_REQUIREMENT parameter of mrvdqs paramodule is not specified, but is required when "
    "HAS_DQS_DELAY_REQUIREMENT parameter is set to TRUE/ETZL_MRVDQS_MISSING_DQS_DELAY_REQUIREMENT";
const char *const INVALID_DQS_DELAY_REQUIREMENT =
    "Parameter error:  DQS_DELAY_REQUIREMENT parameter of mrvdqs paramodule has value %1!s!, but value must be a "
    "numeric time value/ETZL_MRVDQS_INVALID_DQS_DELAY_REQUIREMENT";
const char *const MISSING_DQS_COMPENSATION =
    "No DQS compensation delay found for DQS_DELAY_CHAIN_SETTING %1!s!; using 0 ps"
    "/WTZL_MRVDQS_MISSING_DQS_COMPENSATION";
const char *const IGNORED_DLL =
    "Parameter ignored: when DQS_DELAY_CHAIN_LENGTH parameter is set to 0, the DLL_DELAYCTRL_MODE parameter value "
    "must be set to none/WTZL_MRVDQS_IGNORED_DLL";
const char *const IGNORED_OE_REGISTER_SETTING =
    "Parameter ignored: when DQS_OE_REGISTER_MODE parameter is set to NONE, %1!s! parameter value must be set to "
    "%2!s!/WTZL_MRVDQS_IGNORED_OE_REGISTER_SETTING";
const char *const SETTING_DEFAULT_UNITS_FOR_INPUT_FREQUENCY =
    "INPUT_FREQUENCY parameter value has no units -- assigning default units of %1!s! for the INPUT_FREQUENCY "
    "parameter value/WTZL_MRVDQS_SETTING_DEFAULT_UNITS_FOR_INPUT_FREQUENCY";
}  // namespace tzl_mrvdqs_msg

namespace {

bool same_text(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

// The value of a parameter as the checks read it.
std::string value_of(const NBL_PARAMETER_STRING &parameter)
{
    return const_cast<NBL_PARAMETER_STRING &>(parameter).get_value(true);
}

}  // namespace

bool TZL_MRVDQS::check_and_compute_subdesign_parameters(std::string &frequency, std::string &oe_async_reset,
                                                        std::string &oe_sync_reset, std::string &extend_oe) const
{
    // Errors posted earlier in this generation.
    if (NBL_MSG_HANDLER::get_error_count() > 0)
        return false;
    // The framework keeps no empty text: an empty frequency reads as
    // unassigned ("UNUSED"), which is the empty text here.
    frequency = value_of(input_frequency);
    if (nbl_is_unused(frequency))
        frequency.clear();
    oe_async_reset = value_of(dqs_oe_async_reset);
    oe_sync_reset = value_of(dqs_oe_sync_reset);
    extend_oe = value_of(extend_oe_disable);

    // A number with no units gets the units its size suggests; a text with
    // no number in front is refused (the empty text is both).
    bool frequency_ok = true;
    size_t numeric_end = frequency.find_first_not_of("0123456789.");
    if (numeric_end == 0 || frequency.empty()) {
        nbl_post_error(*this, tzl_mrvdqs_msg::INVALID_INPUT_FREQUENCY, frequency.c_str());
        frequency_ok = false;
    }
    if (numeric_end == std::string::npos) {
        double number = std::strtod(frequency.c_str(), nullptr);
        const char *units = number >= 600 ? "ps" : number > 33 ? "MHz" : "ns";
        frequency += units;
        nbl_post_warning(*this, tzl_mrvdqs_msg::SETTING_DEFAULT_UNITS_FOR_INPUT_FREQUENCY, units);
    }

    // Without an OE register its resets and the OE-disable extension do
    // not apply.
    if (!same_text(value_of(dqs_oe_register_mode), "register")) {
        struct FORCED {
            std::string &effective;
            const char *name;
            const char *value;
        } forced[] = {
            {oe_async_reset, "dqs_oe_async_reset", "none"},
            {oe_sync_reset, "dqs_oe_sync_reset", "none"},
            {extend_oe, "extend_oe_disable", "false"},
        };
        for (FORCED &f : forced) {
            if (same_text(f.effective, f.value))
                continue;
            nbl_post_warning(*this, tzl_mrvdqs_msg::IGNORED_OE_REGISTER_SETTING, f.name, f.value);
            f.effective = f.value;
        }
    }

    // Read without the framework's report of a missing value: the default
    // -1 of number_of_dqs is one of the counts refused below.
    int pins = number_of_dqs.get_internal_value(false);
    int controls = number_of_dqs_controls.get_internal_value(false);
    bool result = frequency_ok;
    if (controls != pins && controls != 1) {
        nbl_post_error(*this, tzl_mrvdqs_msg::INVALID_NUMBER_OF_DQS_CONTROLS, controls, pins);
        result = false;
    }
    // The pin and control counts size ports and per-pin cells.
    const struct {
        const char *name;
        int value;
    } counts[] = {{"number_of_dqs", pins}, {"number_of_dqs_controls", controls}};
    for (const auto &count : counts) {
        if (count.value >= 1 && count.value <= TZL_MRVDQS_MAX_COUNT)
            continue;
        nbl_post_error(*this, tzl_mrvdqs_msg::NUMBER_OUT_OF_RANGE, count.name, count.value, TZL_MRVDQS_MAX_COUNT);
        result = false;
    }
    return result;
}

int TZL_MRVDQS::phase_shift_to_hundredths(const std::string &text)
{
    size_t i = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    std::string digits = text.substr(0, i);
    if (i == text.size()) {
        digits += "00";
    } else {
        if (text[i] != '.')
            return -1;
        ++i;
        int places = 0;
        while (places < 2 && i < text.size() && text[i] >= '0' && text[i] <= '9') {
            digits += text[i++];
            ++places;
        }
        if (i < text.size() && !(text[i] >= '0' && text[i] <= '9'))
            return -1;
        digits.append(2 - places, '0');
    }
    errno = 0;
    char *end = nullptr;
    long value = std::strtol(digits.c_str(), &end, 10);
    if (errno == ERANGE || value > INT_MAX)
        return -1;
    return static_cast<int>(value);
}
