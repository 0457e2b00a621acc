/*
 * Builds a small top-level design around TZL_PADD from one PADD_CASE and works out, in plain
 * integer arithmetic, what that design must output. PADD_TOP creates its ports in the constructor;
 * rtl_body then feeds them as terms to an adder or a merge, ties the result to "sum" and writes
 * the HDL text. The width found there goes back to the caller, who passes it to padd_operator_test
 * for the port list and the model. Port names, input order and the clock condition must agree
 * between these parts, because inputs are matched by name and position.
 */
#include "padd_harness.h"

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"

namespace {

// SHARED counts as clocked even with no pipeline stage, because rtl_body may place a register
// behind the second adder and needs the clock ports for it.
bool uses_clock(const PADD_CASE &c) { return c.pipeline > 0 || c.data_registers > 0 || c.build == PADD_BUILD::SHARED; }

}  // namespace

// The three port vectors run parallel to the operands: a null entry marks an operand without that
// control, so index i means the same operand in each. The clock pointers stay null in an unclocked
// case and reach the adder that way.
PADD_TOP::PADD_TOP(const PADD_CASE &c)
    : NBL_GENERATOR(nullptr, "padd_top", ""), family(this, "DEVICE_FAMILY", "", -1), m_case(c)
{
    for (size_t i = 0; i < c.operands.size(); ++i) {
        const PADD_OPERAND &o = c.operands[i];
        m_x.push_back(new NBL_PORT_INPUT(this, "x" + std::to_string(i), static_cast<int>(o.width)));
        m_as.push_back(o.op == TZL_PADD_OP_DYNAMIC ? new NBL_PORT_INPUT(this, "as" + std::to_string(i), 0) : nullptr);
        m_sg.push_back(o.rep == TZL_PADD_REP_DYNAMIC ? new NBL_PORT_INPUT(this, "sg" + std::to_string(i), 0) : nullptr);
    }
    if (uses_clock(c)) {
        m_clk = new NBL_PORT_INPUT(this, "clk", 0);
        m_ena = new NBL_PORT_INPUT(this, "ena", 0);
        m_aclr = new NBL_PORT_INPUT(this, "aclr", 0);
    }
}

// In a SHARED build this runs once per adder, so both adders sum the same input ports and must
// give the same result.
void PADD_TOP::add_terms(TZL_PADD &padd)
{
    for (size_t i = 0; i < m_case.operands.size(); ++i) {
        const PADD_OPERAND &o = m_case.operands[i];
        TZL_PADD_TERM term(m_x[i], o.shift, o.pipe_depth, o.op, o.rep, m_sg[i], m_as[i]);
        term.set_priority_level(o.priority);
        padd.add_term(&term);
    }
}

// Call this after the adder has been constructed. The output port takes its width from the result,
// and the same number is kept in result_width for the caller's model.
NBL_PORT *PADD_TOP::sum_of(TZL_PADD &padd, const std::string &name)
{
    NBL_PORT &result = padd.get_result();
    result_width = result.get_bus_width();
    NBL_PORT_OUTPUT *sum = new NBL_PORT_OUTPUT(this, name, result_width);
    sum->set_port_used();
    *sum = result;
    return sum;
}

void PADD_TOP::merge_terms()
{
    TEST_PADD padd(this, 0, nullptr, nullptr, nullptr);
    std::vector<TZL_PADD_TERM> terms;
    for (size_t i = 0; i < 2; ++i) {
        const PADD_OPERAND &o = m_case.operands[i];
        terms.emplace_back(m_x[i], o.shift, o.pipe_depth, o.op, o.rep, m_sg[i], m_as[i]);
    }
    TZL_PADD_TERM *merged = m_case.build == PADD_BUILD::MERGE       ? padd.two_to_one_merge(terms[0], terms[1])
                            : m_case.build == PADD_BUILD::MERGE_ADD ? padd.two_to_one_merge_add(terms[0], terms[1])
                                                                    : padd.even_shift_subtract(terms[0], terms[1]);
    merged_shift = merged->get_shift();
    merged_sub = merged->pure_sub_term();
    NBL_PORT &input = *merged->get_input();
    NBL_PORT &extension = padd.compute_extension(*merged);
    // A merged input of 10 bits gives a 14-bit sum: bits 0 to 9 come from the input and bits 10 to
    // 13 repeat the extension.
    result_width = input.get_bus_width() + 4;
    NBL_PORT_OUTPUT *sum = new NBL_PORT_OUTPUT(this, "sum", result_width);
    sum->set_port_used();
    // An input of width 0 is a single bit without an index, so the port itself is used in place of
    // input[0].
    for (int j = 0; j < result_width; ++j)
        (*sum)[j] = j < input.get_bus_width() ? (input.get_width() == 0 ? input : static_cast<NBL_PORT &>(input[j]))
                                              : extension;
    // The merge hands over a term that this method must free, which waits until its input and
    // extension have been wired.
    delete merged;
}

void PADD_TOP::rtl_body(std::ostream &out)
{
    if (is_merge(m_case.build)) {
        merge_terms();
    } else if (m_case.build == PADD_BUILD::SHARED) {
        TEST_PADD first(this, m_case.pipeline, m_clk, m_ena, m_aclr);
        TEST_PADD second(this, m_case.pipeline, m_clk, m_ena, m_aclr);
        add_terms(first);
        add_terms(second);
        // Both adders finish their first phase before the depth is read, since the corrections
        // enter there and can make a column deeper.
        first.initial_construct();
        second.initial_construct();
        tree_depth = std::max(first.get_max_tree_depth(), second.get_max_tree_depth());
        // The plan has one stage more than the deeper tree, because the second adder reads it from
        // stage 1 instead of 0.
        TZL_PADD_PIPELINE_CALCULATOR calc(tree_depth + 1, m_case.pipeline);
        first.set_forced_pipeline(&calc, 0);
        for (unsigned stage : m_case.forced_stages)
            first.force_pipeline_stage(stage, true);
        second.set_forced_pipeline(&calc, 1);
        first.final_construct();
        second.final_construct();
        sum_of(first, "sum");
        // The second adder starts at stage 1 of the plan, as if it followed
        // the first's stage 0: it leaves out the registers before that
        // stage, which the harness adds behind it to line both up.
        NBL_PORT *late = &second.get_result();
        // Without a stage at 0 nothing was left out of the second adder, and its result goes
        // straight to "sum2".
        if (calc.insert_stage_at(0)) {
            NBL_DFFE *reg = new NBL_DFFE(this, late->get_width());
            reg->d = *late;
            reg->clk = *m_clk;
            reg->ena = *m_ena;
            // The register's clear is active low while aclr is active high, hence the inversion.
            reg->clrn = ~*m_aclr;
            late = &reg->q;
        }
        NBL_PORT_OUTPUT *sum2 = new NBL_PORT_OUTPUT(this, "sum2", late->get_bus_width());
        sum2->set_port_used();
        *sum2 = *late;
    } else {
        TEST_PADD padd(this, m_case.pipeline, m_clk, m_ena, m_aclr);
        padd.set_use_pipeline_optimize(m_case.build == PADD_BUILD::OPTIMISED);
        add_terms(padd);
        if (m_case.data_registers)
            padd.register_data_nodes(m_case.data_registers);
        tree_depth = padd.get_max_tree_depth();
        padd.set_forced_max_bit(m_case.forced_max_bit);
        if (m_case.build == PADD_BUILD::BITWISE)
            padd.construct_bitwise_circuit();
        else
            padd.construct_circuit();
        sum_of(padd, "sum");
    }
    dump_hdl(out);
}

hdl_testing::Bits padd_reference(const PADD_CASE &c, const std::vector<hdl_testing::Bits> &in, unsigned width)
{
    // The whole-operand builder's sum and a merged term start at the lowest
    // operand's bit 0, the bitwise adder's at bit 0.
    int unit = 0;
    if ((c.build == PADD_BUILD::OPTIMISED || is_merge(c.build)) && !c.operands.empty()) {
        unit = c.operands[0].shift;
        for (const PADD_OPERAND &o : c.operands)
            unit = std::min(unit, o.shift);
    }
    // Negative shifts pull this below the result's unit. Shifts of -3, -1 and 0 with unit 0 give
    // -3, so the operands are weighted 1, 4 and 8 and no fraction is lost before the final
    // division.
    int low = unit;
    for (const PADD_OPERAND &o : c.operands)
        low = std::min(low, o.shift);
    __int128 total = 0;  // scaled by 2^-low
    size_t at = 0;
    for (size_t i = 0; i < c.operands.size(); ++i) {
        const PADD_OPERAND &o = c.operands[i];
        // The index moves past x, then "as", then "sg" where the operand has them, the order in
        // which padd_operator_test lists the inputs.
        const hdl_testing::Bits &x = in[at++];
        bool add = true, is_signed = o.rep == TZL_PADD_REP_SIGNED;
        if (o.op == TZL_PADD_OP_DYNAMIC)
            add = in[at++].bit(0);
        else
            add = o.op == TZL_PADD_OP_ADD;
        if (o.rep == TZL_PADD_REP_DYNAMIC)
            is_signed = in[at++].bit(0);
        __int128 value = static_cast<__int128>(x.to_u64());
        if (is_signed && x.bit(o.width - 1))
            value -= static_cast<__int128>(1) << o.width;
        // Multiplying instead of shifting keeps this well defined for a negative value.
        value *= static_cast<__int128>(1) << (o.shift - low);
        if (c.build == PADD_BUILD::EVEN_SUB)
            add = i == 0;  // the first operand minus the second
        total += add ? value : -value;
    }
    // A merge of two subtracted terms is a subtracted term of their sum.
    if (is_merge(c.build) && c.operands[0].op == TZL_PADD_OP_SUB && c.operands[1].op == TZL_PADD_OP_SUB)
        total = -total;
    // Floor division down to the result's unit.
    __int128 scale = static_cast<__int128>(1) << (unit - low);
    // Integer division rounds toward zero, so negative totals are rounded by hand: -9 with scale 8
    // becomes -((9 + 7) / 8) = -2, where plain division would give -1.
    total = total >= 0 ? total / scale : -((-total + scale - 1) / scale);
    // The unsigned cast wraps a negative total, so masking leaves its two's complement form: -1 at
    // width 6 becomes 63.
    unsigned __int128 bits = static_cast<unsigned __int128>(total);
    if (width < 64)
        bits &= (static_cast<unsigned __int128>(1) << width) - 1;
    return hdl_testing::Bits(width, static_cast<std::uint64_t>(bits));
}

hdl_testing::OperatorTest padd_operator_test(const PADD_CASE &c, unsigned width, unsigned latency)
{
    using hdl_testing::Bits;
    using hdl_testing::Port;
    hdl_testing::OperatorTest t;
    t.design.top = "padd_top";
    for (size_t i = 0; i < c.operands.size(); ++i) {
        t.design.inputs.push_back(Port::vec("x" + std::to_string(i), c.operands[i].width));
        if (c.operands[i].op == TZL_PADD_OP_DYNAMIC)
            t.design.inputs.push_back(Port::bit("as" + std::to_string(i)));
        if (c.operands[i].rep == TZL_PADD_REP_DYNAMIC)
            t.design.inputs.push_back(Port::bit("sg" + std::to_string(i)));
    }
    t.design.outputs.push_back(Port::vec("sum", width));
    if (c.build == PADD_BUILD::SHARED)
        t.design.outputs.push_back(Port::vec("sum2", width));
    if (uses_clock(c)) {
        t.design.clock = "clk";
        t.design.latency = latency;
        t.design.clock_enable = "ena";
        t.design.held.push_back({Port::bit("aclr"), Bits(1, 0)});
        t.stalls = {3, 40, 41, 42, 90};
    }
    // The model keeps its own copy of the case, because the returned test can outlive the
    // reference passed in.
    PADD_CASE copy = c;
    bool shared = c.build == PADD_BUILD::SHARED;
    t.model = [copy, width, shared](const std::vector<Bits> &in) {
        Bits sum = padd_reference(copy, in, width);
        return shared ? std::vector<Bits>{sum, sum} : std::vector<Bits>{sum};
    };
    // All zero, all one, and the most negative values.
    std::vector<Bits> zeros, ones, tops;
    for (const Port &p : t.design.inputs) {
        zeros.push_back(Bits(p.width, 0));
        // Shifting a 64-bit value by 64 is undefined, so that width takes the full mask directly.
        // An 8-bit port gets 255 here and 128 as its top value.
        ones.push_back(Bits(p.width, p.width >= 64 ? ~0ull : (1ull << p.width) - 1));
        tops.push_back(Bits(p.width, 1ull << (p.width - 1)));
    }
    t.corner_cases = {zeros, ones, tops};
    t.random_vectors = 250;
    return t;
}
