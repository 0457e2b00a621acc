// Gate expressions: NOT, AND, OR and XOR of ports.
#ifndef NBL_LOGIC_H
#define NBL_LOGIC_H

#include <ostream>
#include <string>

#include "nbl_port.h"

// The most levels of parentheses (and Verilog braces) a gate's inline
// expression opens; a deeper chain is cut into named wires.
constexpr int NBL_GATE_NESTING_LIMIT = 200;

class NBL_PORT_LOGIC : public NBL_PORT {
public:
    // Operation codes.
    static constexpr int NOT_OPERATION = 1;
    static constexpr int AND_OPERATION = 2;
    static constexpr int OR_OPERATION = 3;
    static constexpr int XOR_OPERATION = 4;

    NBL_PORT_LOGIC(NBL_GENERATOR *generator, int operation, NBL_PORT *first, NBL_PORT *second);
    // The same, with the gate's key (generate_key_base of the operation and
    // the operand keys) worked out already by the look-up that missed it.
    NBL_PORT_LOGIC(NBL_GENERATOR *generator, int operation, NBL_PORT *first, NBL_PORT *second,
                   std::string gate_key);
    NBL_PORT_LOGIC(const NBL_PORT_LOGIC &other);
    ~NBL_PORT_LOGIC() override;
    // Assigning to a gate is a connection, refused on the left-hand side.
    NBL_PORT_ASSIGNMENTS(NBL_PORT_LOGIC)

    std::string generate_key() override;
    const std::string &key_in_place(std::string &) override { return own_key_in_place(m_gate_key); }
    std::string key_for_filing() override { return own_key_for_filing(m_gate_key); }
    static std::string generate_key_base(const std::string &operation, const std::string &key_one,
                                         const std::string &key_two);
    // The key of a port as an operand: its own key and its generator's.
    static std::string operand_key(NBL_PORT *port);
    std::string get_hierarchical_name() const override;
    bool is_logic() const override { return true; }
    void dump_port_description(std::ostream &out, NBL_GENERATOR *writer, bool indexed,
                               NBL_PORT *driven) override;
    void dump_structural_netlist(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_vhdl_for_generate_loop(std::ostream &out, NBL_GENERATOR *writer);
    void set_create_vhdl_loop() override;
    bool is_special_logic_port() const override { return m_special; }
    void set_special_logic_port() { m_special = true; }
    bool is_std_logic_port() override;
    bool need_vhdl_index();
    // A gate deep in a long chain is written through a wire (Verilog), node
    // (MHDL) or signal (VHDL, as a generate loop) of its own, so that no
    // expression nests deeper than the tools that read the text can take
    // (NBL_GENERATOR::name_deep_gates decides which).
    bool is_named_wire() const { return m_named_wire; }
    void set_named_wire(bool named) { m_named_wire = named; }
    // The right-hand side of a named gate's own assignment: its expression,
    // its operands written as anywhere else.
    void dump_named_wire_expression(std::ostream &out, NBL_GENERATOR *writer);

    int get_operation() const { return m_operation; }
    NBL_PORT *get_first_operand() const { return m_first; }
    NBL_PORT *get_second_operand() const { return m_second; }
    bool is_not_port() const { return m_operation == NOT_OPERATION; }
    void replace_first_operand(NBL_PORT *port);
    void replace_second_operand(NBL_PORT *port);

protected:
    NBL_PORT &operator=(NBL_GENERATOR &) { return *this; }

private:
    void dump_inline(std::ostream &out, NBL_GENERATOR *writer, bool indexed, bool expand_named_root);
    void dump_operand_bit(std::ostream &out, NBL_GENERATOR *writer, NBL_PORT *operand, int bit);
    void dump_loop_operand(std::ostream &out, NBL_GENERATOR *writer, NBL_PORT *operand, bool first);

    bool m_special;
    bool m_named_wire = false;
    int m_operation;
    NBL_PORT *m_first;
    NBL_PORT *m_second;
    // Fixed when the gate is made, like the operands it names.
    std::string m_gate_key;
    // What the last walk of set_create_vhdl_loop that passed the gate left:
    // its number; whether it reached every operand of the gate (none was at
    // another connection level); whether it reached everything below the
    // gate so ("settled"), and the count of operand changes then.
    bool is_settled() const;
    unsigned long m_walk = 0;
    bool m_walk_left_none = false;
    bool m_walk_settled = false;
    unsigned long m_walk_shape = 0;
    // Operands replaced anywhere in this process: a gate settled before a
    // replacement may reach other operands now.
    static unsigned long s_operand_changes;
};

#endif
