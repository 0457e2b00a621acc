// sld_trigtree: the trigger-condition tree that the logic analyzer's
// compiler hands to the trigger generators, and the visitor through which
// they walk it.
//
// Every node derives from SCI_ADVANCED_TRIGGER_BASE and owns its input
// nodes.  accept() calls the visitor operation of the node's own kind and
// returns its result unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Type codes (get_type).
enum SCI_ADVANCED_TRIGGER_TYPE {
    // These values are what get_type returns as a plain int. A code does not always name one
    // class: several node classes can share one, so a caller that needs the exact kind has to go
    // through accept().
    SCI_TTYPE_LOGICAL = 0,
    SCI_TTYPE_BITWISE = 1,
    SCI_TTYPE_UNARY = 2,
    SCI_TTYPE_SHIFT = 3,
    // Shared by SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT and SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE;
    // the code alone does not say whether the relation is fixed or set at run time.
    SCI_TTYPE_COMPARE = 4,
    SCI_TTYPE_OUTPUT = 5,
    SCI_TTYPE_INPUT_WIRE = 6,
    SCI_TTYPE_INPUT_CONSTANT = 7,
    SCI_TTYPE_INPUT_VARIABLE = 8,
    SCI_TTYPE_CONCATENATE = 9,
    SCI_TTYPE_MBPM = 10,
    SCI_TTYPE_IMBPM = 11,
    SCI_TTYPE_EVENT_COUNTER = 12,
    // Common code of the resource, action, condition, branch and state body nodes. Only the state
    // machine node at the root of the flow has a code of its own, 14.
    SCI_TTYPE_FLOW_CONTROL = 13,
    SCI_TTYPE_STATE_MACHINE = 14
};

// Operation of the logical, unary and bitwise nodes.
enum SCI_ADVANCED_TRIGGER_LOGICAL_OPERATION {
    // Nodes keep the operation as an int and do not check it against this list, so a walker can
    // meet a value outside 0 to 6.
    SCI_LOGICAL_AND = 0,
    SCI_LOGICAL_NAND = 1,
    SCI_LOGICAL_OR = 2,
    SCI_LOGICAL_NOR = 3,
    SCI_LOGICAL_XOR = 4,
    SCI_LOGICAL_XNOR = 5,
    SCI_LOGICAL_NOT = 6
};

// Relation of the comparison nodes.
enum SCI_ADVANCED_TRIGGER_COMPARE_OPERATION {
    // Signedness is not part of the relation; the comparison node carries it separately as
    // get_signed_mode.
    SCI_COMPARE_GREATER = 0,
    SCI_COMPARE_GREATER_OR_EQUAL = 1,
    SCI_COMPARE_LESS = 2,
    SCI_COMPARE_LESS_OR_EQUAL = 3,
    SCI_COMPARE_EQUAL = 4,
    SCI_COMPARE_NOT_EQUAL = 5
};

// Kind of the shift node.
enum SCI_ADVANCED_TRIGGER_SHIFT_OPERATION { SCI_SHIFT_ROTATE = 0, SCI_SHIFT_ARITHMETIC = 1, SCI_SHIFT_LOGICAL = 2 };

// Declared ahead because accept() takes the visitor by reference, while the visitor itself can
// only be defined once the node classes it names are known.
class SCI_ADVANCED_TRIGGER_VISITOR;

// Common part of the tree nodes: type code, name, widths, delay and the owned inputs. Derived
// classes pass the first five up through the constructor and add only their own parameters.
// Nothing here compares a node's widths or input count with its inputs, so a tree may be
// inconsistent and a walker has to check what it relies on.
class SCI_ADVANCED_TRIGGER_BASE {
public:
    SCI_ADVANCED_TRIGGER_BASE(int type, std::string name, int input_width, int output_width, int delay);
    // Virtual because inputs are held and deleted through base pointers. Deleting the root deletes
    // the whole tree, one nested destructor call per level, so pointers obtained from
    // get_input_connection_at end with it.
    virtual ~SCI_ADVANCED_TRIGGER_BASE();
    // A node is the sole owner of its inputs, so it cannot be copied. The declared copy operations
    // also suppress implicit moves; nodes are passed on by moving the unique_ptr that holds them.
    SCI_ADVANCED_TRIGGER_BASE(const SCI_ADVANCED_TRIGGER_BASE &) = delete;
    SCI_ADVANCED_TRIGGER_BASE &operator=(const SCI_ADVANCED_TRIGGER_BASE &) = delete;

    // Counts the holes left by null inputs too. After adding a wire, null and another wire the
    // result is 3, and index 1 yields null.
    virtual int get_num_inputs() const { return static_cast<int>(m_inputs.size()); }
    virtual int get_input_width() const { return m_input_width; }
    virtual int get_output_width() const { return m_output_width; }
    // Reports the stored code, which set_type can change at any time. accept() does not look at
    // it, so a node with an overridden code still reaches the visit overload of its real class.
    virtual int get_type() const { return m_type; }
    // Pure, so each concrete class supplies its own version. What the returned pointer means, and
    // who owns what it points to, is a matter between the visitor and the code that called
    // accept().
    virtual void *accept(SCI_ADVANCED_TRIGGER_VISITOR &visitor) = 0;

    // Refers to the string inside the node, so the reference is valid only while the node lives.
    const std::string &get_name() const { return m_name; }
    int get_delay() const { return m_delay; }
    // Input `index`; null when absent (out of range, or added as null).
    SCI_ADVANCED_TRIGGER_BASE *get_input_connection_at(int index) const;

    // Appends an input (the node owns it; null leaves a hole) and returns
    // this node.
    SCI_ADVANCED_TRIGGER_BASE &add_input(std::unique_ptr<SCI_ADVANCED_TRIGGER_BASE> input);
    // The compiler's type code may be overridden, e.g. to describe a
    // malformed tree.
    void set_type(int type) { m_type = type; }

private:
    int m_type;
    std::string m_name;
    int m_input_width;
    int m_output_width;
    int m_delay;
    // The position in this vector is the input index, and null entries are kept so that later
    // inputs do not move down.
    std::vector<std::unique_ptr<SCI_ADVANCED_TRIGGER_BASE>> m_inputs;
};

// Declares a node class whose accept() calls visitor.visit(this).
#define SCI_TRIGGER_NODE_ACCEPT() void *accept(SCI_ADVANCED_TRIGGER_VISITOR &visitor) override

// ---------------------------------------------------------------------------
// Expression nodes.

class SCI_ADVANCED_TRIGGER_OUTPUT : public SCI_ADVANCED_TRIGGER_BASE {
public:
    // Keeps two delays: `delay` goes to the base and comes back from get_delay, `modified_delay`
    // is held here. Neither is derived from the other, so a caller must supply both.
    SCI_ADVANCED_TRIGGER_OUTPUT(std::string name, int data_port_width, int delay, int modified_delay);
    SCI_TRIGGER_NODE_ACCEPT();
    int get_data_port_width() const { return m_data_port_width; }
    int get_modified_delay() const { return m_modified_delay; }

private:
    int m_data_port_width;
    int m_modified_delay;
};

// A one-bit leaf that stands for an outside signal. It refers to the signal by number only, and
// get_name returns the name of the node, not of the signal.
class SCI_ADVANCED_TRIGGER_INPUT_WIRE : public SCI_ADVANCED_TRIGGER_BASE {
public:
    // As with the output node, `delay` and `modified_delay` are stored independently, and
    // get_delay returns the first.
    SCI_ADVANCED_TRIGGER_INPUT_WIRE(std::string name, int name_index, int delay, int modified_delay);
    SCI_TRIGGER_NODE_ACCEPT();
    int get_name_index() const { return m_name_index; }
    int get_modified_delay() const { return m_modified_delay; }

private:
    int m_name_index;
    int m_modified_delay;
};

// A leaf with a literal value. The constructor does not compare value and width; value_fits_width
// gives the answer when a walker asks for it.
class SCI_ADVANCED_TRIGGER_INPUT_CONSTANT : public SCI_ADVANCED_TRIGGER_BASE {
public:
    SCI_ADVANCED_TRIGGER_INPUT_CONSTANT(std::string name, std::int64_t value, int width);
    SCI_TRIGGER_NODE_ACCEPT();
    std::int64_t get_value() const { return m_value; }
    // True when the value keeps every bit in the node's width, read
    // unsigned or as two's complement; a wider value would lose its high
    // bits. A node without bits holds no value.
    bool value_fits_width() const
    {
        // The input width is the same number, as the constructor passes one width for both.
        const int w = get_output_width();
        if (w < 1)
            return false;
        if (w >= 63)
            return true;
        // The range joins both readings: the lower bound is the smallest two's complement value,
        // the upper bound the largest unsigned one. For w = 4 that is -8 to 15, so -8 and 15 pass
        // while -9 and 16 do not. For w = 1 it is -1 to 1. The earlier returns keep w between 1
        // and 62, so neither shift leaves the range of int64_t.
        return m_value >= -(std::int64_t(1) << (w - 1)) && m_value <= (std::int64_t(1) << w) - 1;
    }

private:
    std::int64_t m_value;
};

// Unlike the constant, this leaf holds no value; the tree records only its width, which is both
// input and output width.
class SCI_ADVANCED_TRIGGER_INPUT_VARIABLE : public SCI_ADVANCED_TRIGGER_BASE {
public:
    SCI_ADVANCED_TRIGGER_INPUT_VARIABLE(std::string name, int width);
    SCI_TRIGGER_NODE_ACCEPT();
};

// Has a single width, that of the joined result, and returns it as the input width as well. The
// widths of the separate parts have to be read from the inputs.
class SCI_ADVANCED_TRIGGER_CONCATENATE : public SCI_ADVANCED_TRIGGER_BASE {
public:
    SCI_ADVANCED_TRIGGER_CONCATENATE(std::string name, int output_width, int delay);
    SCI_TRIGGER_NODE_ACCEPT();
};

// Logical, unary and bitwise nodes share their operation codes.
class SCI_ADVANCED_TRIGGER_LOGICAL : public SCI_ADVANCED_TRIGGER_BASE {
public:
    // The operator is configurable only on request; the default leaves it fixed. `operation` is
    // stored unchecked in both cases.
    SCI_ADVANCED_TRIGGER_LOGICAL(std::string name, int operation, int delay, bool configurable_operator = false);
    SCI_TRIGGER_NODE_ACCEPT();
    int get_operation() const { return m_operation; }
    bool is_configurable_operator() const { return m_configurable; }

private:
    int m_operation;
    bool m_configurable;
};

// Takes a word of the given input width and yields one bit, which sets it apart from the bitwise
// node, whose output width is a parameter.
class SCI_ADVANCED_TRIGGER_UNARY : public SCI_ADVANCED_TRIGGER_BASE {
public:
    SCI_ADVANCED_TRIGGER_UNARY(std::string name, int operation, int input_width, int delay);
    SCI_TRIGGER_NODE_ACCEPT();
    int get_operation() const { return m_operation; }

private:
    int m_operation;
};

// Input and output width are separate parameters here, and no check ties them together.
class SCI_ADVANCED_TRIGGER_BITWISE : public SCI_ADVANCED_TRIGGER_BASE {
public:
    SCI_ADVANCED_TRIGGER_BITWISE(std::string name, int operation, int input_width, int output_width, int delay);
    SCI_TRIGGER_NODE_ACCEPT();
    int get_operation() const { return m_operation; }

private:
    int m_operation;
};

// Input and output have the same width. The node has no field for a shift distance, only for the
// kind of shift and the delay.
class SCI_ADVANCED_TRIGGER_SHIFT : public SCI_ADVANCED_TRIGGER_BASE {
public:
    SCI_ADVANCED_TRIGGER_SHIFT(std::string name, int operation, int width, int delay);
    SCI_TRIGGER_NODE_ACCEPT();
    int get_operation() const { return m_operation; }

private:
    int m_operation;
};

// Yields one bit from operands of the given width. It is also the base of the comparison with a
// run-time relation, so a dynamic_cast to this class succeeds for both; the visitor keeps them
// apart.
class SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT : public SCI_ADVANCED_TRIGGER_BASE {
public:
    SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT(std::string name, int operation, int input_width, int delay,
                                          bool signed_mode);
    SCI_TRIGGER_NODE_ACCEPT();
    int get_operation() const { return m_operation; }
    // Tells whether the operands are to be compared as signed numbers. It matters for the ordering
    // relations: the 4-bit pattern 1111 is 15 unsigned but -1 signed, so it is greater than 0 in
    // one mode and less in the other.
    bool get_signed_mode() const { return m_signed; }

private:
    int m_operation;
    bool m_signed;
};

// A comparison whose relation is set at run time; its operation is unused.
class SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE : public SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT {
public:
    // Takes no operation. get_operation still exists through the base and returns
    // SCI_COMPARE_EQUAL, which says nothing about the relation in force.
    SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE(std::string name, int input_width, int delay, bool signed_mode);
    // This override must stay: without it the class would inherit the accept() of its base and be
    // visited as a COMPARE_CONSTANT.
    SCI_TRIGGER_NODE_ACCEPT();
};

// Yields one bit from an input of the given width. The major and minor version are carried along
// for the visitor and have no effect on the node itself.
class SCI_ADVANCED_TRIGGER_MBPM : public SCI_ADVANCED_TRIGGER_BASE {
public:
    SCI_ADVANCED_TRIGGER_MBPM(std::string name, int input_width, int delay, int major_ip_version,
                              int minor_ip_version);
    SCI_TRIGGER_NODE_ACCEPT();
    int get_major_ip_version() const { return m_major; }
    int get_minor_ip_version() const { return m_minor; }

private:
    int m_major;
    int m_minor;
};

// Also one bit out of a wider input, but without version numbers and with a type code of its own.
class SCI_ADVANCED_TRIGGER_IMBPM : public SCI_ADVANCED_TRIGGER_BASE {
public:
    SCI_ADVANCED_TRIGGER_IMBPM(std::string name, int input_width, int delay);
    SCI_TRIGGER_NODE_ACCEPT();
};

// Input and output are one bit each. The counter's size is only available from get_counter_width,
// not from the width methods of the base.
class SCI_ADVANCED_TRIGGER_EVENT_COUNTER : public SCI_ADVANCED_TRIGGER_BASE {
public:
    SCI_ADVANCED_TRIGGER_EVENT_COUNTER(std::string name, int counter_width, int delay);
    SCI_TRIGGER_NODE_ACCEPT();
    int get_counter_width() const { return m_counter_width; }

private:
    int m_counter_width;
};

// ---------------------------------------------------------------------------
// Flow-control nodes (the state machine of the trigger flow).

class SCI_FLOW_CONTROL_RESOURCE_CONDITION : public SCI_ADVANCED_TRIGGER_BASE {
public:
    // `input_index` is a number kept apart from the node's own position in its parent; the two
    // need not agree.
    SCI_FLOW_CONTROL_RESOURCE_CONDITION(std::string name, int input_index);
    SCI_TRIGGER_NODE_ACCEPT();
    int get_input_index() const { return m_input_index; }

private:
    int m_input_index;
};

class SCI_FLOW_CONTROL_RESOURCE_FLAG : public SCI_ADVANCED_TRIGGER_BASE {
public:
    SCI_FLOW_CONTROL_RESOURCE_FLAG(std::string name, int index);
    SCI_TRIGGER_NODE_ACCEPT();
    int get_index() const { return m_index; }

private:
    int m_index;
};

// There is no separate width accessor: the counter width is passed to the base, so get_input_width
// and get_output_width both return it.
class SCI_FLOW_CONTROL_RESOURCE_COUNTER : public SCI_ADVANCED_TRIGGER_BASE {
public:
    SCI_FLOW_CONTROL_RESOURCE_COUNTER(std::string name, int index, int width);
    SCI_TRIGGER_NODE_ACCEPT();
    int get_index() const { return m_index; }

private:
    int m_index;
};

// A pure container. Its entries are its inputs and its own widths are 0, so a walker must not size
// a signal from it.
class SCI_FLOW_CONTROL_RESOURCE_LIST : public SCI_ADVANCED_TRIGGER_BASE {
public:
    explicit SCI_FLOW_CONTROL_RESOURCE_LIST(std::string name);
    SCI_TRIGGER_NODE_ACCEPT();
};

class SCI_FLOW_CONTROL_ACTION_STORE : public SCI_ADVANCED_TRIGGER_BASE {
public:
    SCI_FLOW_CONTROL_ACTION_STORE(std::string name, bool start_store);
    SCI_TRIGGER_NODE_ACCEPT();
    bool is_start_store_type() const { return m_start; }

private:
    bool m_start;
};

// Names its target by index and not by pointer. States can thus lead back to themselves or to one
// another while ownership stays a plain tree. The index is not checked against the state count
// here.
class SCI_FLOW_CONTROL_ACTION_TRANSITION : public SCI_ADVANCED_TRIGGER_BASE {
public:
    SCI_FLOW_CONTROL_ACTION_TRANSITION(std::string name, int state_index, bool configurable);
    SCI_TRIGGER_NODE_ACCEPT();
    int get_state_index() const { return m_state_index; }
    bool is_configurable_state_transition() const { return m_configurable; }

private:
    int m_state_index;
    bool m_configurable;
};

class SCI_FLOW_CONTROL_ACTION_TRIGGER : public SCI_ADVANCED_TRIGGER_BASE {
public:
    // `post_fill_count` is stored as given, negative values included; the tree builder passes -1
    // when its caller gives no count.
    SCI_FLOW_CONTROL_ACTION_TRIGGER(std::string name, bool snap_segment, int post_fill_count, bool configurable);
    SCI_TRIGGER_NODE_ACCEPT();
    bool is_snap_segment_option() const { return m_snap_segment; }
    int get_post_fill_count() const { return m_post_fill_count; }
    bool is_configurable_action() const { return m_configurable; }

private:
    bool m_snap_segment;
    int m_post_fill_count;
    bool m_configurable;
};

// The flag is named by index, with no link to the resource node of that flag. A walker has to
// match the two itself.
class SCI_FLOW_CONTROL_ACTION_FLAG : public SCI_ADVANCED_TRIGGER_BASE {
public:
    SCI_FLOW_CONTROL_ACTION_FLAG(std::string name, int flag_index, bool set_operation, bool configurable);
    SCI_TRIGGER_NODE_ACCEPT();
    int get_flag_index() const { return m_flag_index; }
    bool is_set_operation() const { return m_set; }
    bool is_configurable_action() const { return m_configurable; }

private:
    int m_flag_index;
    bool m_set;
    bool m_configurable;
};

class SCI_FLOW_CONTROL_ACTION_COUNTER : public SCI_ADVANCED_TRIGGER_BASE {
public:
    // Reset and increment are independent switches, so a node with both or with neither can be
    // built. The visitor has to decide what such a node means.
    SCI_FLOW_CONTROL_ACTION_COUNTER(std::string name, int counter_index, bool reset_operation,
                                    bool increment_operation, bool configurable);
    SCI_TRIGGER_NODE_ACCEPT();
    int get_counter_index() const { return m_counter_index; }
    bool get_reset_operation() const { return m_reset; }
    bool get_increment_operation() const { return m_increment; }
    bool is_configurable_action() const { return m_configurable; }

private:
    int m_counter_index;
    bool m_reset;
    bool m_increment;
    bool m_configurable;
};

class SCI_FLOW_CONTROL_ACTION_LIST : public SCI_ADVANCED_TRIGGER_BASE {
public:
    explicit SCI_FLOW_CONTROL_ACTION_LIST(std::string name);
    SCI_TRIGGER_NODE_ACCEPT();
};

// Wraps the expression that guards a branch. Unlike the branch and the lists it has a width, one
// bit.
class SCI_FLOW_CONTROL_CONDITION : public SCI_ADVANCED_TRIGGER_BASE {
public:
    explicit SCI_FLOW_CONTROL_CONDITION(std::string name);
    SCI_TRIGGER_NODE_ACCEPT();
};

// Has no accessor for its condition or actions; they are ordinary inputs. Trees from the builder
// hold either a condition followed by an action list or the action list alone.
class SCI_FLOW_CONTROL_BRANCH : public SCI_ADVANCED_TRIGGER_BASE {
public:
    explicit SCI_FLOW_CONTROL_BRANCH(std::string name);
    SCI_TRIGGER_NODE_ACCEPT();
};

class SCI_FLOW_CONTROL_STATE_BODY : public SCI_ADVANCED_TRIGGER_BASE {
public:
    explicit SCI_FLOW_CONTROL_STATE_BODY(std::string name);
    SCI_TRIGGER_NODE_ACCEPT();
};

// Root of the flow part. Its sizes come from SHAPE and are not computed from the inputs, so the
// tree can state 4 states and hold 3 bodies without any complaint from this class.
class SCI_FLOW_CONTROL_STATE_MACHINE : public SCI_ADVANCED_TRIGGER_BASE {
public:
    // The sizes travel together in a struct with zero defaults, so a caller can set just the
    // members it needs and the others are well defined.
    struct SHAPE {
        int state_count = 0;
        int counter_resource_count = 0;
        int flag_resource_count = 0;
        int post_fill_count_width = 0;
        int condition_input_width = 0;
        bool state_based_start_stop_qualifier = false;
    };
    // The shape is copied into the node; later changes to the caller's object have no effect on
    // it.
    SCI_FLOW_CONTROL_STATE_MACHINE(std::string name, const SHAPE &shape);
    SCI_TRIGGER_NODE_ACCEPT();
    int get_state_count() const { return m_shape.state_count; }
    int get_counter_resource_count() const { return m_shape.counter_resource_count; }
    int get_flag_resource_count() const { return m_shape.flag_resource_count; }
    int get_post_fill_count_width() const { return m_shape.post_fill_count_width; }
    int get_condition_input_width() const { return m_shape.condition_input_width; }
    bool is_state_based_start_stop_qualifier() const { return m_shape.state_based_start_stop_qualifier; }

private:
    SHAPE m_shape;
};

// ---------------------------------------------------------------------------
// The visitor: one operation per node kind.
class SCI_ADVANCED_TRIGGER_VISITOR {
public:
    // Virtual so that a visitor can be deleted through a pointer to this class.
    virtual ~SCI_ADVANCED_TRIGGER_VISITOR();
    // The operations are all pure, so a concrete visitor has to handle each node kind, and a new
    // kind breaks the build of existing visitors until they handle it. A visitor that overrides
    // some overloads hides the rest when called through its own type; accept() is not affected,
    // since it calls through this base.
    virtual void *visit(SCI_FLOW_CONTROL_RESOURCE_CONDITION *node) = 0;
    virtual void *visit(SCI_FLOW_CONTROL_RESOURCE_FLAG *node) = 0;
    virtual void *visit(SCI_FLOW_CONTROL_RESOURCE_COUNTER *node) = 0;
    virtual void *visit(SCI_FLOW_CONTROL_RESOURCE_LIST *node) = 0;
    virtual void *visit(SCI_FLOW_CONTROL_ACTION_STORE *node) = 0;
    virtual void *visit(SCI_FLOW_CONTROL_ACTION_TRANSITION *node) = 0;
    virtual void *visit(SCI_FLOW_CONTROL_ACTION_TRIGGER *node) = 0;
    virtual void *visit(SCI_FLOW_CONTROL_ACTION_FLAG *node) = 0;
    virtual void *visit(SCI_FLOW_CONTROL_ACTION_COUNTER *node) = 0;
    virtual void *visit(SCI_FLOW_CONTROL_ACTION_LIST *node) = 0;
    virtual void *visit(SCI_FLOW_CONTROL_CONDITION *node) = 0;
    virtual void *visit(SCI_FLOW_CONTROL_BRANCH *node) = 0;
    virtual void *visit(SCI_FLOW_CONTROL_STATE_BODY *node) = 0;
    virtual void *visit(SCI_FLOW_CONTROL_STATE_MACHINE *node) = 0;
    virtual void *visit(SCI_ADVANCED_TRIGGER_EVENT_COUNTER *node) = 0;
    virtual void *visit(SCI_ADVANCED_TRIGGER_IMBPM *node) = 0;
    virtual void *visit(SCI_ADVANCED_TRIGGER_MBPM *node) = 0;
    virtual void *visit(SCI_ADVANCED_TRIGGER_CONCATENATE *node) = 0;
    virtual void *visit(SCI_ADVANCED_TRIGGER_INPUT_VARIABLE *node) = 0;
    virtual void *visit(SCI_ADVANCED_TRIGGER_INPUT_CONSTANT *node) = 0;
    virtual void *visit(SCI_ADVANCED_TRIGGER_INPUT_WIRE *node) = 0;
    virtual void *visit(SCI_ADVANCED_TRIGGER_OUTPUT *node) = 0;
    virtual void *visit(SCI_ADVANCED_TRIGGER_SHIFT *node) = 0;
    // Overload resolution prefers this exact match over the overload for the base class
    // COMPARE_CONSTANT. Should this line go, run-time comparisons would silently be visited as
    // constant ones.
    virtual void *visit(SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE *node) = 0;
    virtual void *visit(SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT *node) = 0;
    virtual void *visit(SCI_ADVANCED_TRIGGER_BITWISE *node) = 0;
    virtual void *visit(SCI_ADVANCED_TRIGGER_UNARY *node) = 0;
    virtual void *visit(SCI_ADVANCED_TRIGGER_LOGICAL *node) = 0;
};
