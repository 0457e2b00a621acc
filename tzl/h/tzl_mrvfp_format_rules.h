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

#endif
