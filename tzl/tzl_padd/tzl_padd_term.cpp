/*
 * Builds, copies, compares and negates single adder operands. Copying drops the list link, so a
 * negated operand, which starts as a copy, belongs to no list until a caller links it. Ports are
 * held by pointer and shared between copies.
 */
#include "tzl_padd_term.h"

#include "nbl_port.h"

TZL_PADD_TERM::TZL_PADD_TERM() = default;

TZL_PADD_TERM::TZL_PADD_TERM(NBL_PORT *input, int shift, unsigned pipe_depth,
                             TZL_PADD_OPERATOR op, TZL_PADD_REPRESENTATION rep,
                             NBL_PORT *dynamic_sign_port, NBL_PORT *dynamic_add_sub_port)
    : m_operator(op), m_representation(rep), m_shift(shift), m_pipe_depth(pipe_depth),
      m_input(input), m_dynamic_add_sub(dynamic_add_sub_port), m_dynamic_sign(dynamic_sign_port)
{
}

TZL_PADD_TERM::TZL_PADD_TERM(const TZL_PADD_TERM &other)
    : m_next(nullptr), m_operator(other.m_operator), m_representation(other.m_representation),
      m_shift(other.m_shift), m_pipe_depth(other.m_pipe_depth),
      m_priority_level(other.m_priority_level), m_input(other.m_input),
      m_dynamic_add_sub(other.m_dynamic_add_sub), m_dynamic_sign(other.m_dynamic_sign)
{
}

bool TZL_PADD_TERM::operator<(const TZL_PADD_TERM &other) const
{
    // The shift decides even when this depth is greater: depth 3 shift 0 and depth 1 shift 4 each
    // compare less than the other.
    if (static_cast<int>(m_pipe_depth) < static_cast<int>(other.m_pipe_depth))
        return true;
    return m_shift < other.m_shift;
}

TZL_PADD_TERM TZL_PADD_TERM::operator-() const
{
    TZL_PADD_TERM negated(*this);
    if (m_operator == TZL_PADD_OP_ADD)
        negated.m_operator = TZL_PADD_OP_SUB;
    else if (m_operator == TZL_PADD_OP_SUB)
        negated.m_operator = TZL_PADD_OP_ADD;
    negated.m_priority_level = 0;
    return negated;
}

// A term without an input port has width 0.
int TZL_PADD_TERM::get_width() const { return m_input ? m_input->get_width() : 0; }

int TZL_PADD_TERM::get_bus_width() const { return m_input ? m_input->get_bus_width() : 0; }
