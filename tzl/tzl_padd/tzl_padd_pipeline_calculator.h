// Spreads P register stages over T stage positions (the levels of an adder
// tree).  Several adders may share one calculator, each at its own offset,
// so that their registers line up.
#ifndef TZL_PADD_PIPELINE_CALCULATOR_H
#define TZL_PADD_PIPELINE_CALCULATOR_H

class TZL_PADD_PIPELINE_CALCULATOR {
public:
    TZL_PADD_PIPELINE_CALCULATOR();
    TZL_PADD_PIPELINE_CALCULATOR(unsigned total_stages, unsigned pipeline_stages);
    TZL_PADD_PIPELINE_CALCULATOR(const TZL_PADD_PIPELINE_CALCULATOR &other);
    // Copies T, P and the forced stages; the offset keeps its value.
    TZL_PADD_PIPELINE_CALCULATOR &operator=(const TZL_PADD_PIPELINE_CALCULATOR &other);
    ~TZL_PADD_PIPELINE_CALCULATOR();

    // Changing T keeps the forced values of the stages that remain.
    void set_total_stages(unsigned total_stages);
    unsigned get_total_stages() const { return m_total_stages; }
    void set_pipeline_stage(unsigned pipeline_stages) { m_pipeline_stages = pipeline_stages; }
    unsigned get_pipeline_stages() const { return m_pipeline_stages; }
    void set_offset(unsigned offset) { m_offset = offset; }

    // Forcing any stage, even to false, puts the calculator into forced
    // mode: from then on only stages forced true receive registers.
    // Stages at or beyond T are ignored (they have no position).
    void set_force_pipe(unsigned stage, bool value);
    bool get_force_pipe(unsigned stage) const;

    unsigned get_internal_dff_stages() const;
    unsigned get_external_dff_stages() const;

    bool insert_stage_at(unsigned stage) const;

protected:
    unsigned get_offset() const { return m_offset; }
    unsigned stage_value(unsigned i) const;

private:
    bool m_forced = false;
    bool *m_forced_stages = nullptr;
    unsigned m_total_stages = 0;
    unsigned m_pipeline_stages = 0;
    unsigned m_offset = 0;
};

#endif
