// Helpers for generators that combine terms themselves: the extension bit
// of a term, whether two terms overlap enough to need an adder, and
// register stages on a term.
#include "nbl_dffe.h"
#include "nbl_generator.h"
#include "nbl_logic.h"
#include "nbl_port.h"
#include "nbl_range.h"
#include "tzl_padd.h"

namespace {
const char *const SOURCE = "tzl_padd";
}

NBL_PORT &TZL_PADD::compute_extension(TZL_PADD_TERM &term)
{
    NBL_PORT &input = *term.get_input();
    NBL_PORT &top = input.get_width() == 0 ? input : static_cast<NBL_PORT &>(input[input.get_width() - 1]);
    if (term.pure_signed_term())
        return top;
    if (term.pure_unsigned_term())
        return get_global_gnd();
    return *term.get_dynamic_sign() & top;
}

bool TZL_PADD::adder_will_be_needed(const TZL_PADD_TERM &a, const TZL_PADD_TERM &b)
{
    auto plain = [](const TZL_PADD_TERM &t) { return t.pure_add_term() && t.pure_unsigned_term(); };
    auto top = [](const TZL_PADD_TERM &t) {
        return static_cast<unsigned>(t.get_shift()) + static_cast<unsigned>(t.get_width());
    };
    int larger_shift = std::max(a.get_shift(), b.get_shift());
    if (!plain(a) && !plain(b))
        return true;
    if (!plain(a))
        return top(b) >= static_cast<unsigned>(larger_shift);
    if (!plain(b))
        return top(a) >= static_cast<unsigned>(larger_shift);
    if (larger_shift < 0)
        return true;
    return std::min(top(a), top(b)) >= static_cast<unsigned>(larger_shift);
}

TZL_PADD_TERM &TZL_PADD::add_register_stage(TZL_PADD_TERM &term, unsigned n)
{
    term.set_pipe_depth(term.get_pipe_depth() + n);
    term.set_input(register_chain(term.get_input(), n, term.get_input()->get_width(), 698, false));
    return term;
}

void TZL_PADD::normalize_pipe_depths(TZL_PADD_TERM &a, TZL_PADD_TERM &b)
{
    if (a.get_pipe_depth() < b.get_pipe_depth())
        add_register_stage(a, b.get_pipe_depth() - a.get_pipe_depth());
    else if (b.get_pipe_depth() < a.get_pipe_depth())
        add_register_stage(b, a.get_pipe_depth() - b.get_pipe_depth());
}
