// The six format rules that the floating-point operator generators run
// first, in this order, each failure posted under the generator's own
// message:
//   1. WIDTH_EXP + WIDTH_MAN >= 64 (E, W)
//   2. WIDTH_EXP < 8 (E)
//   3. WIDTH_MAN < 23 (W)
//   4. WIDTH_EXP < 11 outside single precision (E)
//   5. WIDTH_MAN < 31 outside single precision (W)
//   6. WIDTH_EXP >= WIDTH_MAN (E, W)
// So the accepted formats are (8, 23) and every format with E >= 11,
// W >= 31, E < W and E + W < 64.
#ifndef TZL_MRVFP_FORMAT_RULES_H
#define TZL_MRVFP_FORMAT_RULES_H

#include <cstdint>
#include <string>

#include "nbl_generator.h"
#include "nbl_post_error.h"

// The message literals of one generator, one a rule.
struct TZL_MRVFP_FORMAT_MESSAGES {
    const char *exceed_total_width;
    const char *below_minimum_width_exp;
    const char *below_minimum_width_man;
    const char *single_precision_width_exp;
    const char *single_precision_width_man;
    const char *width_exp_width_man;
};

// Calls post(literal, arguments...) for every rule that fails; true when
// all hold.
template <class POST>
bool tzl_mrvfp_check_format(int e, int m, const TZL_MRVFP_FORMAT_MESSAGES &messages, POST post)
{
    const bool single = e == 8 && m == 23;
    bool passed = true;
    auto fail = [&](const char *literal, auto... args) {
        post(literal, args...);
        passed = false;
    };
    // The sum in 64 bits: the widths may be anything a user typed.
    if (static_cast<long long>(e) + m >= 64)
        fail(messages.exceed_total_width, e, m);
    if (e < 8)
        fail(messages.below_minimum_width_exp, e);
    if (m < 23)
        fail(messages.below_minimum_width_man, m);
    if (e < 11 && !single)
        fail(messages.single_precision_width_exp, e);
    if (m < 31 && !single)
        fail(messages.single_precision_width_man, m);
    if (e >= m)
        fail(messages.width_exp_width_man, e, m);
    return passed;
}

// The same rules with the texts built from the generator's paramodule name
// and message id prefix (for example "mrvfp_div" and "ETZL_MRVFP_DIV"),
// each failure posted on the generator.
// True when the format (e, w) passes the six rules.
inline bool tzl_mrvfp_check_format(NBL_GENERATOR &gen, const std::string &module, const std::string &id, int e,
                                   int w)
{
    const bool single = e == 8 && w == 23;
    bool passed = true;
    auto error = [&](const std::string &literal, auto... args) {
        nbl_post_error(gen, literal.c_str(), args...);
        passed = false;
    };
    // The sum in 64 bits: the widths may be anything a user typed.
    if (static_cast<long long>(e) + w >= 64)
        error("In " + module + " paramodule, the value of WIDTH_EXP parameter is %1!d! and the value of WIDTH_MAN "
                               "parameter is %2!d!, but value of [WIDTH_EXP + WIDTH_MAN] must be less than 64/" +
                  id + "_EXCEED_TOTAL_WIDTH",
              e, w);
    if (e < 8)
        error("In " + module + " paramodule, the value of WIDTH_EXP parameter is %1!d!, but must be at least 8/" + id +
                  "_BELOW_MININUM_WIDTH_EXP",
              e);
    if (w < 23)
        error("In " + module + " paramodule, the value of WIDTH_MAN is %1!d!, but must be at least 23/" + id +
                  "_BELOW_MININUM_WIDTH_MAN",
              w);
    if (e < 11 && !single)
        error("WIDTH_EXP parameter of " + module +
                  " paramodule has value %1!d! -- however, WIDTH_EXP parameter value must be 8 and WIDTH_MAN "
                  "parameter value must be 23 for single precision floating point format/" +
                  id + "_INCORRECT_SINGLE_PRECISION_WIDTH_EXP",
              e);
    if (w < 31 && !single)
        error("WIDTH_MAN parameter of " + module +
                  " paramodule has value %1!d! -- however, WIDTH_MAN parameter value must be 23 and WIDTH_EXP "
                  "parameter value must be 8 for single precision floating point format/" +
                  id + "_INCORRECT_SINGLE_PRECISION_WIDTH_MAN",
              w);
    if (e >= w)
        error("In " + module +
                  " paramodule, the value of WIDTH_EXP parameter is %1!d!, but must be less than the value of "
                  "WIDTH_MAN parameter, which is %2!d!/" +
                  id + "_INCORRECT_WIDTH_EXP_WIDTH_MAN",
              e, w);
    return passed;
}

// base to the power exponent in 32-bit wrapping arithmetic; 1 for an
// exponent of 0 or below.
inline int tzl_mrvfp_power(int base, int exponent)
{
    std::uint32_t value = 1;
    for (int k = 0; k < exponent; ++k)
        value *= static_cast<std::uint32_t>(base);
    return static_cast<int>(value);
}

#endif
