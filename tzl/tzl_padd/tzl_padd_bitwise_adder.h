// The default adder-tree builder: every operand bit becomes a leaf in the
// tree of its bit column; the column trees are joined by carry links, and
// each chain of linked nodes becomes one small multi-operand adder.
// Subtraction and signedness are handled by inverting bits and adding one
// correction constant.
#ifndef TZL_PADD_BITWISE_ADDER_H
#define TZL_PADD_BITWISE_ADDER_H

#include <list>
#include <map>
#include <vector>

class NBL_GENERATOR;
class NBL_PORT;
class NBL_WIRE;
class TZL_PADD_PIPELINE_CALCULATOR;

// The ground and power wires that every node of one bitwise adder shares.
class TZL_PADD_CONSTANT_HOLDER {
public:
    explicit TZL_PADD_CONSTANT_HOLDER(NBL_GENERATOR *parent) : m_parent(parent) {}
    NBL_WIRE *get_gnd();
    NBL_WIRE *get_vcc();

private:
    NBL_GENERATOR *m_parent;
    NBL_WIRE *m_gnd = nullptr;
    NBL_WIRE *m_vcc = nullptr;
};

// The register controls of a tree.
struct TZL_PADD_CONTROLS {
    NBL_PORT *clock;
    NBL_PORT *enable;
    NBL_PORT *clear;
};

class TZL_PADD_TREE_NODE {
public:
    TZL_PADD_TREE_NODE(TZL_PADD_CONSTANT_HOLDER *holder, unsigned capacity, NBL_GENERATOR *parent, int column,
                       TZL_PADD_TREE_NODE *next_column_root);
    ~TZL_PADD_TREE_NODE();
    TZL_PADD_TREE_NODE(const TZL_PADD_TREE_NODE &) = delete;
    TZL_PADD_TREE_NODE &operator=(const TZL_PADD_TREE_NODE &) = delete;

    void add_input(NBL_PORT *leaf, unsigned priority_level);
    TZL_PADD_TREE_NODE *find_free_node();
    TZL_PADD_TREE_NODE *find_carry_source();
    TZL_PADD_TREE_NODE *find_carry_target();
    TZL_PADD_TREE_NODE *attach_node();
    void compact();
    void sort_by_priority();
    void register_tree(const TZL_PADD_PIPELINE_CALCULATOR &calc, const TZL_PADD_CONTROLS &controls, unsigned r,
                       unsigned stage, bool root);
    void register_leaves(unsigned n, const TZL_PADD_CONTROLS &controls);
    void build_all();
    void build();
    unsigned get_depth() const;
    unsigned count_nodes() const;

    bool is_full() const { return m_leaves.size() + m_children.size() >= m_capacity; }
    unsigned get_inputs_added() const { return m_inputs_added; }
    NBL_PORT *get_output_port() const { return m_output_port; }
    const std::vector<TZL_PADD_TREE_NODE *> &get_children() const { return m_children; }
    unsigned get_leaf_count() const { return static_cast<unsigned>(m_leaves.size()); }
    bool is_carry_target() const { return m_carry_target; }
    void set_top() { m_top = true; }
    void link_carry(TZL_PADD_TREE_NODE *target);
    void set_next_column_root(TZL_PADD_TREE_NODE *root);

private:
    struct LEAF {
        NBL_PORT *port;
        unsigned level;
    };
    std::vector<TZL_PADD_TREE_NODE *> breadth_first();
    bool holds_mixed_node() const;
    NBL_PORT *build_adder(const std::vector<NBL_PORT *> &slots);
    std::vector<NBL_PORT *> operand_slots() const;
    void clear_built();

    unsigned m_capacity;
    int m_column;
    bool m_built = false;
    bool m_top = false;
    bool m_carry_target = false;
    unsigned m_inputs_added = 0;
    unsigned m_carry_count = 0;
    TZL_PADD_TREE_NODE *m_carry_link = nullptr;
    std::vector<TZL_PADD_TREE_NODE *> m_children;
    std::vector<LEAF> m_leaves;
    NBL_GENERATOR *m_parent;
    NBL_WIRE *m_output_wire = nullptr;
    NBL_PORT *m_output_port = nullptr;
    TZL_PADD_TREE_NODE *m_next_column_root;
    TZL_PADD_CONSTANT_HOLDER *m_holder;
};

// A chain of n registers behind data; returns the last output (data itself
// when n is 0).
NBL_PORT *tzl_padd_register_chain(NBL_GENERATOR *parent, NBL_PORT *data, unsigned n,
                                  const TZL_PADD_CONTROLS &controls, int width);

class TZL_PADD_BITWISE_ADDER {
public:
    TZL_PADD_BITWISE_ADDER(NBL_GENERATOR *parent, unsigned max_adder_width, unsigned pipeline, NBL_PORT *clock,
                           NBL_PORT *enable, NBL_PORT *clear);
    ~TZL_PADD_BITWISE_ADDER();
    TZL_PADD_BITWISE_ADDER(const TZL_PADD_BITWISE_ADDER &) = delete;
    TZL_PADD_BITWISE_ADDER &operator=(const TZL_PADD_BITWISE_ADDER &) = delete;

    void add_operand(NBL_PORT *operand, int shift, bool is_signed, bool negative, unsigned priority_level);
    void initial_construct();
    void construct(TZL_PADD_PIPELINE_CALCULATOR *calculator, unsigned stage_offset);
    NBL_PORT *get_result();
    unsigned get_max_tree_depth() const;
    void register_data_nodes(unsigned n);
    int get_top_column() const;
    int get_correction_top() const;
    int get_operand_top() const;
    bool has_correction_entries() const { return !m_corrections.empty(); }
    void set_forced_max_bit(int bit) { m_forced_max_bit = bit; }
    int get_top_column_with_pipeline_bit() const { return m_top_column_with_pipeline_bit; }

private:
    TZL_PADD_TREE_NODE *root_of(int column, int check_line);
    void register_columns(TZL_PADD_PIPELINE_CALCULATOR *calculator, unsigned stage_offset);

    std::map<int, TZL_PADD_TREE_NODE *> m_columns;
    std::list<int> m_corrections;
    TZL_PADD_CONTROLS m_controls;
    NBL_PORT *m_result = nullptr;
    NBL_GENERATOR *m_parent;
    unsigned m_max_adder_width;
    unsigned m_pipeline;
    bool m_has_corrections = false;
    TZL_PADD_CONSTANT_HOLDER m_holder;
    int m_forced_max_bit = -1;
    int m_top_column = 0;
    int m_top_column_with_pipeline_bit = 0;
    bool m_initialised = false;
    bool m_constructed = false;
};

#endif
