// One operand of an adder tree: a port, its weight (shift), how it is added
// and signed, and the register stage at which it arrives.
#ifndef TZL_PADD_TERM_H
#define TZL_PADD_TERM_H

class NBL_PORT;

// Stored in terms and compared by number.
enum TZL_PADD_OPERATOR {
    TZL_PADD_OP_ADD = 0,
    TZL_PADD_OP_SUB = 1,
    TZL_PADD_OP_DYNAMIC = 2  // a one-bit port chooses: 1 adds, 0 subtracts
};

enum TZL_PADD_REPRESENTATION {
    TZL_PADD_REP_SIGNED = 0,
    TZL_PADD_REP_UNSIGNED = 1,
    TZL_PADD_REP_DYNAMIC = 2  // a one-bit port chooses: 1 signed, 0 unsigned
};

class TZL_PADD_TERM {
public:
    TZL_PADD_TERM();
    TZL_PADD_TERM(NBL_PORT *input, int shift, unsigned pipe_depth, TZL_PADD_OPERATOR op,
                  TZL_PADD_REPRESENTATION rep, NBL_PORT *dynamic_sign_port,
                  NBL_PORT *dynamic_add_sub_port);
    // A copy is not linked into any list; assignment takes the link over too.
    TZL_PADD_TERM(const TZL_PADD_TERM &other);
    TZL_PADD_TERM &operator=(const TZL_PADD_TERM &other) = default;
    virtual ~TZL_PADD_TERM() = default;

    // Pipe depth first, then shift.  This is not a strict weak ordering:
    // callers sort with their own exchange sorts only.
    virtual bool operator<(const TZL_PADD_TERM &other) const;

    // The same operand with add and subtract exchanged (dynamic stays
    // dynamic) and priority level 0.
    TZL_PADD_TERM operator-() const;

    void set_input(NBL_PORT *input) { m_input = input; }
    NBL_PORT *get_input() const { return m_input; }
    void set_shift(int shift) { m_shift = shift; }
    int get_shift() const { return m_shift; }
    void set_pipe_depth(unsigned depth) { m_pipe_depth = depth; }
    unsigned get_pipe_depth() const { return m_pipe_depth; }
    void set_operator(TZL_PADD_OPERATOR op) { m_operator = op; }
    TZL_PADD_OPERATOR get_operator() const { return m_operator; }
    void set_representation(TZL_PADD_REPRESENTATION rep) { m_representation = rep; }
    TZL_PADD_REPRESENTATION get_representation() const { return m_representation; }
    void set_priority_level(unsigned level) { m_priority_level = level; }
    unsigned get_priority_level() const { return m_priority_level; }

    // The control ports pair off crosswise: set_dynamic_sign sets the
    // add/subtract control, set_dynamic_representation the signedness one.
    void set_dynamic_sign(NBL_PORT *add_sub) { m_dynamic_add_sub = add_sub; }
    NBL_PORT *get_dynamic_add_sub() const { return m_dynamic_add_sub; }
    void set_dynamic_representation(NBL_PORT *sign) { m_dynamic_sign = sign; }
    NBL_PORT *get_dynamic_sign() const { return m_dynamic_sign; }

    void set_next(TZL_PADD_TERM *next) { m_next = next; }
    TZL_PADD_TERM *get_next() const { return m_next; }

    bool pure_add_term() const { return m_operator == TZL_PADD_OP_ADD; }
    bool pure_sub_term() const { return m_operator == TZL_PADD_OP_SUB; }
    bool dynamic_add_sub() const { return m_operator == TZL_PADD_OP_DYNAMIC; }
    bool can_be_sub() const { return m_operator != TZL_PADD_OP_ADD; }
    bool pure_signed_term() const { return m_representation == TZL_PADD_REP_SIGNED; }
    bool pure_unsigned_term() const { return m_representation == TZL_PADD_REP_UNSIGNED; }
    bool dynamic_representation() const { return m_representation == TZL_PADD_REP_DYNAMIC; }
    bool can_be_signed() const { return m_representation != TZL_PADD_REP_UNSIGNED; }

    int get_width() const;
    int get_bus_width() const;

private:
    TZL_PADD_TERM *m_next = nullptr;
    TZL_PADD_OPERATOR m_operator = TZL_PADD_OP_ADD;
    TZL_PADD_REPRESENTATION m_representation = TZL_PADD_REP_UNSIGNED;
    int m_shift = 0;
    unsigned m_pipe_depth = 0;
    unsigned m_priority_level = 0;
    NBL_PORT *m_input = nullptr;
    NBL_PORT *m_dynamic_add_sub = nullptr;
    NBL_PORT *m_dynamic_sign = nullptr;
};

#endif
