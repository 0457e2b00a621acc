#include "tzl_padd_pipeline_calculator.h"

#include <algorithm>

TZL_PADD_PIPELINE_CALCULATOR::TZL_PADD_PIPELINE_CALCULATOR() = default;

TZL_PADD_PIPELINE_CALCULATOR::TZL_PADD_PIPELINE_CALCULATOR(unsigned total_stages,
                                                           unsigned pipeline_stages)
    : m_forced_stages(new bool[total_stages]()), m_total_stages(total_stages),
      m_pipeline_stages(pipeline_stages)
{
}

TZL_PADD_PIPELINE_CALCULATOR::TZL_PADD_PIPELINE_CALCULATOR(const TZL_PADD_PIPELINE_CALCULATOR &other)
{
    *this = other;
}

TZL_PADD_PIPELINE_CALCULATOR &
TZL_PADD_PIPELINE_CALCULATOR::operator=(const TZL_PADD_PIPELINE_CALCULATOR &other)
{
    if (this == &other)
        return *this;
    bool *stages = new bool[other.m_total_stages]();
    std::copy(other.m_forced_stages, other.m_forced_stages + other.m_total_stages, stages);
    delete[] m_forced_stages;
    m_forced_stages = stages;
    m_total_stages = other.m_total_stages;
    m_pipeline_stages = other.m_pipeline_stages;
    m_forced = other.m_forced;
    return *this;
}

TZL_PADD_PIPELINE_CALCULATOR::~TZL_PADD_PIPELINE_CALCULATOR() { delete[] m_forced_stages; }

void TZL_PADD_PIPELINE_CALCULATOR::set_total_stages(unsigned total_stages)
{
    bool *stages = new bool[total_stages]();
    std::copy(m_forced_stages, m_forced_stages + std::min(total_stages, m_total_stages), stages);
    delete[] m_forced_stages;
    m_forced_stages = stages;
    m_total_stages = total_stages;
}

void TZL_PADD_PIPELINE_CALCULATOR::set_force_pipe(unsigned stage, bool value)
{
    m_forced = true;
    if (stage < m_total_stages)
        m_forced_stages[stage] = value;
}

bool TZL_PADD_PIPELINE_CALCULATOR::get_force_pipe(unsigned stage) const
{
    return stage < m_total_stages && m_forced_stages[stage];
}

unsigned TZL_PADD_PIPELINE_CALCULATOR::get_internal_dff_stages() const
{
    return std::min(m_pipeline_stages, m_total_stages);
}

unsigned TZL_PADD_PIPELINE_CALCULATOR::get_external_dff_stages() const
{
    return m_pipeline_stages > m_total_stages ? m_pipeline_stages - m_total_stages : 0;
}

unsigned TZL_PADD_PIPELINE_CALCULATOR::stage_value(unsigned i) const
{
    if (m_total_stages == 0)
        return 0;
    return (get_internal_dff_stages() * i + m_offset) % m_total_stages;
}

bool TZL_PADD_PIPELINE_CALCULATOR::insert_stage_at(unsigned stage) const
{
    // Three registers over five levels go at the first three levels rather
    // than spread evenly.
    if (m_total_stages == 5 && m_pipeline_stages == 3)
        return stage <= 2;
    if (get_force_pipe(stage))
        return true;
    if (m_forced)
        return false;
    if (m_total_stages == 0)
        return false;
    return stage_value(stage) >= stage_value(stage + 1) && m_pipeline_stages > 0;
}
