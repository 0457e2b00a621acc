// The adder-tree class library: operands (TZL_PADD_TERM), the register-stage
// distributor (TZL_PADD_PIPELINE_CALCULATOR) and the library's version entry.
#ifndef TZL_PADD_H
#define TZL_PADD_H

#include <memory>

#include "less_c_string.h"
#include "tzl_padd_pipeline_calculator.h"
#include "tzl_padd_term.h"

class NBL_GENERATOR;
class NBL_PORT;
class NBL_WIRE;
class TZL_PADD_BITWISE_ADDER;

// A multi-operand adder built inside the netlist of its parent generator:
// construct it in the parent's rtl_body, add the terms, construct the
// circuit once and connect get_result().  Copies share the bitwise adder and
// the term list; the last holder frees them.
class TZL_PADD {
public:
    TZL_PADD(NBL_GENERATOR *parent, unsigned pipeline, NBL_PORT *clock, NBL_PORT *enable, NBL_PORT *clear);
    TZL_PADD(const TZL_PADD &other) = default;
    TZL_PADD &operator=(const TZL_PADD &other) = default;
    virtual ~TZL_PADD();

    TZL_PADD &add_term(const TZL_PADD_TERM *term);
    void set_pipeline(unsigned pipeline) { m_pipeline = pipeline; }
    unsigned get_pipeline() const { return m_pipeline; }
    void set_forced_max_bit(int bit) { m_forced_max_bit = bit; }
    int get_forced_max_bit() const { return m_forced_max_bit; }
    NBL_PORT &get_result();
    void set_forced_pipeline(TZL_PADD_PIPELINE_CALCULATOR *calculator, unsigned offset);
    void force_pipeline_stage(unsigned stage, bool value);
    unsigned get_modified_pipeline() const;
    bool use_pipeline_optimize() const { return m_use_pipeline_optimize; }
    unsigned get_num_add_term() const;
    void delete_add_term_list();
    unsigned get_max_input_per_add() const;
    unsigned get_opt_carry_length() const;

    TZL_PADD &construct_circuit();
    TZL_PADD &construct_bitwise_circuit();
    void initial_construct();
    void final_construct();
    unsigned get_max_tree_depth() const;
    void register_data_nodes(unsigned n);
    TZL_PADD &construct_pipeline_optimize_circuit();
    void construct_ter_adder_tree(int max_width);
    int get_direct_output_shift() const;
    // Joins the sums of `count` vertical slices (slice i's bit 0 lies
    // `step` = width - growth bits above slice i-1's, after a direct slice
    // of its own width when `direct`) by a carry pipeline of one stage per
    // slice boundary, then registers the joined result until `extra` stages
    // have passed.
    void merge_sliced_adder(NBL_GENERATOR *parent, NBL_PORT **results, int count, int growth, int width,
                            int total_width, TZL_PADD_REPRESENTATION rep, bool direct, int extra);

protected:
    NBL_PORT *get_clock() const { return m_clock; }
    NBL_PORT *get_ena() const { return m_ena; }
    NBL_PORT *get_aclr() const { return m_aclr; }
    NBL_GENERATOR *get_parent() const { return m_parent; }
    TZL_PADD_PIPELINE_CALCULATOR *get_pipeline_calculator() const { return m_calculator; }
    unsigned get_pipeline_calculator_offset() const { return m_calculator_offset; }
    unsigned get_max_pipe_level_entered() const { return m_max_pipe_level_entered; }
    static unsigned u_min(unsigned a, unsigned b) { return a < b ? a : b; }
    static unsigned u_max(unsigned a, unsigned b) { return a > b ? a : b; }
    NBL_WIRE &get_global_gnd();
    NBL_WIRE &get_global_vcc();
    int calc_adder_width() const;
    TZL_PADD &reduce_tree();

    static unsigned count_overlap(int a_lo, int a_hi, int b_lo, int b_hi);
    NBL_PORT &compute_extension(TZL_PADD_TERM &term);
    static bool adder_will_be_needed(const TZL_PADD_TERM &a, const TZL_PADD_TERM &b);
    TZL_PADD_TERM &add_register_stage(TZL_PADD_TERM &term, unsigned n);
    void normalize_pipe_depths(TZL_PADD_TERM &a, TZL_PADD_TERM &b);
    // Two terms combined into one new term, which the caller owns.
    TZL_PADD_TERM *two_to_one_merge(TZL_PADD_TERM &a, TZL_PADD_TERM &b);
    TZL_PADD_TERM *two_to_one_merge_add(TZL_PADD_TERM &a, TZL_PADD_TERM &b);
    TZL_PADD_TERM *two_to_one_merge_sub(TZL_PADD_TERM &a, TZL_PADD_TERM &b);
    // a minus b, for terms of equal shift.
    TZL_PADD_TERM *even_shift_subtract(TZL_PADD_TERM &a, TZL_PADD_TERM &b);
    NBL_PORT &fill_input(NBL_PORT &input, int shift, TZL_PADD_REPRESENTATION rep, int width, bool invert,
                         bool dynamic, NBL_PORT &add_sub, NBL_PORT &sign);

    // Set by subclasses that want the whole-operand builder.
    bool m_use_pipeline_optimize = false;

private:
    struct SHARED;
    void check_add_term_list();
    bool sort_add_term_by_shift();
    bool sort_add_term_by_sign();
    template <typename OUT_OF_ORDER>
    bool exchange_sort(OUT_OF_ORDER out_of_order);
    void swap_list_node(TZL_PADD_TERM *first, TZL_PADD_TERM *second);
    NBL_PORT *make_wire(const char *name, int width, int line);
    // n registers in a row behind data; with fanout they carry the
    // internal fan-out option.
    NBL_PORT *register_chain(NBL_GENERATOR *parent, NBL_PORT *data, unsigned n, int width, int line, bool fanout);
    NBL_PORT &resize(NBL_PORT &input, int width, bool sign_fill);
    NBL_PORT &zero_wire(int width);
    NBL_PORT &merge_wire(int width, int line);
    NBL_PORT &extend_term(TZL_PADD_TERM &term, int width, int line);
    void make_signed(TZL_PADD_TERM &term);
    TZL_PADD_BITWISE_ADDER &bitwise() const;

    NBL_PORT *m_result = nullptr;
    NBL_WIRE *m_gnd = nullptr;
    NBL_WIRE *m_vcc = nullptr;
    NBL_PORT *m_clock;
    NBL_PORT *m_ena;
    NBL_PORT *m_aclr;
    std::shared_ptr<SHARED> m_shared;
    int m_forced_max_bit = -1;
    NBL_GENERATOR *m_parent;
    TZL_PADD_PIPELINE_CALCULATOR *m_calculator = nullptr;
    unsigned m_calculator_offset = 0;
    unsigned m_pipeline;
    unsigned m_max_pipe_level_entered = 0;
};

#define TZL_PADD_BUILD_STAMP "2017:12:04:11:08:01:PN"

// Enters "tzl_padd" (replacing an earlier entry), then the adder/subtractor,
// the framework and the building-block library where the inventory lacks them.
extern "C" void get_tzl_padd_version(NBL_VERSION_MAP &versions);

#endif
