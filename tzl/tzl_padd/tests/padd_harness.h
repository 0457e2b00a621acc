// A test-only generator that sums a table of terms with TZL_PADD and brings
// the result out on "sum", and the reference model and check of that sum.
#ifndef PADD_HARNESS_H
#define PADD_HARNESS_H

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "hdl_testing.h"
#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"
#include "tzl_padd.h"

// One operand: port "x<i>" of `width` bits, "as<i>" (1 adds) for a dynamic
// operator, "sg<i>" (1 signed) for a dynamic representation.
struct PADD_OPERAND {
    unsigned width;
    int shift;
    TZL_PADD_OPERATOR op;
    TZL_PADD_REPRESENTATION rep;
    unsigned priority = 0;
    unsigned pipe_depth = 0;
};

enum class PADD_BUILD {
    CIRCUIT,        // construct_circuit
    BITWISE,        // construct_bitwise_circuit
    SHARED,         // initial/final construct, two adders on one calculator ("sum" and "sum2")
    OPTIMISED,      // construct_circuit with the whole-operand builder
    // The first two operands merged into one term, whose input comes out
    // on "sum" with four extension bits above.
    MERGE,          // two_to_one_merge
    MERGE_ADD,      // two_to_one_merge_add
    EVEN_SUB,       // even_shift_subtract: x0 minus x1
};

inline bool is_merge(PADD_BUILD b)
{
    return b == PADD_BUILD::MERGE || b == PADD_BUILD::MERGE_ADD || b == PADD_BUILD::EVEN_SUB;
}

struct PADD_CASE {
    const char *name;
    const char *family;
    std::vector<PADD_OPERAND> operands;
    unsigned pipeline;
    PADD_BUILD build = PADD_BUILD::CIRCUIT;
    int forced_max_bit = -1;
    std::vector<unsigned> forced_stages = {};  // SHARED: stages forced true
    unsigned data_registers = 0;          // register_data_nodes
};

inline void PrintTo(const PADD_CASE &c, std::ostream *os) { *os << c.name; }

// Gives tests the protected parts and the builder flag.
class TEST_PADD : public TZL_PADD {
public:
    using TZL_PADD::TZL_PADD;
    using TZL_PADD::calc_adder_width;
    using TZL_PADD::add_register_stage;
    using TZL_PADD::adder_will_be_needed;
    using TZL_PADD::count_overlap;
    using TZL_PADD::normalize_pipe_depths;
    using TZL_PADD::get_global_gnd;
    using TZL_PADD::get_global_vcc;
    using TZL_PADD::get_max_pipe_level_entered;
    using TZL_PADD::compute_extension;
    using TZL_PADD::two_to_one_merge;
    using TZL_PADD::two_to_one_merge_add;
    using TZL_PADD::two_to_one_merge_sub;
    using TZL_PADD::even_shift_subtract;
    void set_use_pipeline_optimize(bool on) { m_use_pipeline_optimize = on; }
};

class PADD_TOP : public NBL_GENERATOR {
public:
    explicit PADD_TOP(const PADD_CASE &c);
    void rtl_body(std::ostream &out) override;

    // Filled by rtl_body.
    int result_width = -1;
    unsigned tree_depth = 0;
    int merged_shift = 0;  // of the merged term
    bool merged_sub = false;

    NBL_PARAMETER_STRING family;

private:
    NBL_PORT *sum_of(TZL_PADD &padd, const std::string &name);
    void add_terms(TZL_PADD &padd);
    void merge_terms();

    PADD_CASE m_case;
    std::vector<NBL_PORT_INPUT *> m_x, m_as, m_sg;
    NBL_PORT_INPUT *m_clk = nullptr, *m_ena = nullptr, *m_aclr = nullptr;
};

// The exact sum of the terms' values (floor for negative shifts) modulo
// 2^width, from the inputs in the order of `inputs_of`.
hdl_testing::Bits padd_reference(const PADD_CASE &c, const std::vector<hdl_testing::Bits> &in, unsigned width);

// The ports of the design, for the harness.
hdl_testing::OperatorTest padd_operator_test(const PADD_CASE &c, unsigned width, unsigned latency);

#endif
