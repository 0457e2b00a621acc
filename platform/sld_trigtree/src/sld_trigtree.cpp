// The node classes of the trigger-condition tree.
#include "sld_trigtree.h"

#include <utility>

// Stores the values as given, with no check on type code, widths or delay. The node starts without
// inputs; they come later through add_input, which is why derived constructors take no children.
SCI_ADVANCED_TRIGGER_BASE::SCI_ADVANCED_TRIGGER_BASE(int type, std::string name, int input_width, int output_width,
                                                     int delay)
    : m_type(type), m_name(std::move(name)), m_input_width(input_width), m_output_width(output_width), m_delay(delay)
{
}

// Destroying m_inputs is the whole work, and it takes the subtrees with it.
SCI_ADVANCED_TRIGGER_BASE::~SCI_ADVANCED_TRIGGER_BASE() = default;

SCI_ADVANCED_TRIGGER_BASE *SCI_ADVANCED_TRIGGER_BASE::get_input_connection_at(int index) const
{
    // The negative test has to come before the conversion to size_t below, where -1 would turn
    // into a huge index. For a node with 2 inputs, 0 and 1 pass, while -1 and 2 give null.
    if (index < 0 || index >= static_cast<int>(m_inputs.size()))
        return nullptr;
    // Hands out a plain pointer and keeps ownership. A hole also gives null here, so a caller that
    // must tell it from a bad index compares the index with get_num_inputs.
    return m_inputs[static_cast<size_t>(index)].get();
}

// The new input gets the index that equalled the input count before the call. Neither the kind of
// input nor how many the node can use is checked.
SCI_ADVANCED_TRIGGER_BASE &SCI_ADVANCED_TRIGGER_BASE::add_input(std::unique_ptr<SCI_ADVANCED_TRIGGER_BASE> input)
{
    // A null pointer is stored like any other, which keeps the later indexes in place.
    m_inputs.push_back(std::move(input));
    // Returning the node allows chained calls, with inputs numbered in the order of the calls.
    return *this;
}

// Defined even though the class is abstract, because the destructor of each derived visitor calls
// it.
SCI_ADVANCED_TRIGGER_VISITOR::~SCI_ADVANCED_TRIGGER_VISITOR() = default;

// The same body has to be repeated per class because `this` must have the static type of that
// class for the compiler to pick the overload. One shared version in the base would pass a base
// pointer, for which the visitor has no overload.
#define SCI_TRIGGER_NODE_VISITED(CLASS)                                                                      \
    void *CLASS::accept(SCI_ADVANCED_TRIGGER_VISITOR &visitor) { return visitor.visit(this); }

// One line for each class that declares SCI_TRIGGER_NODE_ACCEPT in the header. A new node class
// needs its line here as well as a visit overload; without the line, accept() is declared but not
// defined and the program does not link.
SCI_TRIGGER_NODE_VISITED(SCI_ADVANCED_TRIGGER_OUTPUT)
SCI_TRIGGER_NODE_VISITED(SCI_ADVANCED_TRIGGER_INPUT_WIRE)
SCI_TRIGGER_NODE_VISITED(SCI_ADVANCED_TRIGGER_INPUT_CONSTANT)
SCI_TRIGGER_NODE_VISITED(SCI_ADVANCED_TRIGGER_INPUT_VARIABLE)
SCI_TRIGGER_NODE_VISITED(SCI_ADVANCED_TRIGGER_CONCATENATE)
SCI_TRIGGER_NODE_VISITED(SCI_ADVANCED_TRIGGER_LOGICAL)
SCI_TRIGGER_NODE_VISITED(SCI_ADVANCED_TRIGGER_UNARY)
SCI_TRIGGER_NODE_VISITED(SCI_ADVANCED_TRIGGER_BITWISE)
SCI_TRIGGER_NODE_VISITED(SCI_ADVANCED_TRIGGER_SHIFT)
SCI_TRIGGER_NODE_VISITED(SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT)
SCI_TRIGGER_NODE_VISITED(SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE)
SCI_TRIGGER_NODE_VISITED(SCI_ADVANCED_TRIGGER_MBPM)
SCI_TRIGGER_NODE_VISITED(SCI_ADVANCED_TRIGGER_IMBPM)
SCI_TRIGGER_NODE_VISITED(SCI_ADVANCED_TRIGGER_EVENT_COUNTER)
SCI_TRIGGER_NODE_VISITED(SCI_FLOW_CONTROL_RESOURCE_CONDITION)
SCI_TRIGGER_NODE_VISITED(SCI_FLOW_CONTROL_RESOURCE_FLAG)
SCI_TRIGGER_NODE_VISITED(SCI_FLOW_CONTROL_RESOURCE_COUNTER)
SCI_TRIGGER_NODE_VISITED(SCI_FLOW_CONTROL_RESOURCE_LIST)
SCI_TRIGGER_NODE_VISITED(SCI_FLOW_CONTROL_ACTION_STORE)
SCI_TRIGGER_NODE_VISITED(SCI_FLOW_CONTROL_ACTION_TRANSITION)
SCI_TRIGGER_NODE_VISITED(SCI_FLOW_CONTROL_ACTION_TRIGGER)
SCI_TRIGGER_NODE_VISITED(SCI_FLOW_CONTROL_ACTION_FLAG)
SCI_TRIGGER_NODE_VISITED(SCI_FLOW_CONTROL_ACTION_COUNTER)
SCI_TRIGGER_NODE_VISITED(SCI_FLOW_CONTROL_ACTION_LIST)
SCI_TRIGGER_NODE_VISITED(SCI_FLOW_CONTROL_CONDITION)
SCI_TRIGGER_NODE_VISITED(SCI_FLOW_CONTROL_BRANCH)
SCI_TRIGGER_NODE_VISITED(SCI_FLOW_CONTROL_STATE_BODY)
SCI_TRIGGER_NODE_VISITED(SCI_FLOW_CONTROL_STATE_MACHINE)

// --- expression nodes ------------------------------------------------------

SCI_ADVANCED_TRIGGER_OUTPUT::SCI_ADVANCED_TRIGGER_OUTPUT(std::string name, int data_port_width, int delay,
                                                         int modified_delay)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_OUTPUT, std::move(name), 1, 1, delay), m_data_port_width(data_port_width),
      m_modified_delay(modified_delay)
{
}

// The two width arguments are fixed at 1, so a bus has to be described as several wires, for
// example under a concatenate node.
SCI_ADVANCED_TRIGGER_INPUT_WIRE::SCI_ADVANCED_TRIGGER_INPUT_WIRE(std::string name, int name_index, int delay,
                                                                 int modified_delay)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_INPUT_WIRE, std::move(name), 1, 1, delay), m_name_index(name_index),
      m_modified_delay(modified_delay)
{
}

// One width serves as input and output width. A constant has delay 0, with no parameter to change
// it.
SCI_ADVANCED_TRIGGER_INPUT_CONSTANT::SCI_ADVANCED_TRIGGER_INPUT_CONSTANT(std::string name, std::int64_t value,
                                                                         int width)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_INPUT_CONSTANT, std::move(name), width, width, 0), m_value(value)
{
}

// Same base values as a constant apart from the type code; there is just no value to store.
SCI_ADVANCED_TRIGGER_INPUT_VARIABLE::SCI_ADVANCED_TRIGGER_INPUT_VARIABLE(std::string name, int width)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_INPUT_VARIABLE, std::move(name), width, width, 0)
{
}

// The result width is passed twice, so get_input_width gives the total and not the width of one
// part.
SCI_ADVANCED_TRIGGER_CONCATENATE::SCI_ADVANCED_TRIGGER_CONCATENATE(std::string name, int output_width, int delay)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_CONCATENATE, std::move(name), output_width, output_width, delay)
{
}

// Logical operands and result are single bits, so there is no width parameter. Words go through
// the unary or bitwise nodes.
SCI_ADVANCED_TRIGGER_LOGICAL::SCI_ADVANCED_TRIGGER_LOGICAL(std::string name, int operation, int delay,
                                                           bool configurable_operator)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_LOGICAL, std::move(name), 1, 1, delay), m_operation(operation),
      m_configurable(configurable_operator)
{
}

// The fixed 1 is the output width: whatever the input width, the result is one bit.
SCI_ADVANCED_TRIGGER_UNARY::SCI_ADVANCED_TRIGGER_UNARY(std::string name, int operation, int input_width, int delay)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_UNARY, std::move(name), input_width, 1, delay), m_operation(operation)
{
}

// The two widths are passed on as given. An input of 8 and an output of 4 would be accepted, so a
// consumer that needs them equal must compare them.
SCI_ADVANCED_TRIGGER_BITWISE::SCI_ADVANCED_TRIGGER_BITWISE(std::string name, int operation, int input_width,
                                                           int output_width, int delay)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_BITWISE, std::move(name), input_width, output_width, delay),
      m_operation(operation)
{
}

SCI_ADVANCED_TRIGGER_SHIFT::SCI_ADVANCED_TRIGGER_SHIFT(std::string name, int operation, int width, int delay)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_SHIFT, std::move(name), width, width, delay), m_operation(operation)
{
}

// The type code set here also applies to the derived COMPARE_VARIABLE, which goes through this
// constructor.
SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT::SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT(std::string name, int operation,
                                                                             int input_width, int delay,
                                                                             bool signed_mode)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_COMPARE, std::move(name), input_width, 1, delay), m_operation(operation),
      m_signed(signed_mode)
{
}

// SCI_COMPARE_EQUAL only fills the slot the base constructor demands. Consumers should handle this
// class in its own visit overload and not act on get_operation.
SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE::SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE(std::string name, int input_width,
                                                                             int delay, bool signed_mode)
    : SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT(std::move(name), SCI_COMPARE_EQUAL, input_width, delay, signed_mode)
{
}

// One result bit. The version numbers are copied without a check on whether the pair is a known
// one.
SCI_ADVANCED_TRIGGER_MBPM::SCI_ADVANCED_TRIGGER_MBPM(std::string name, int input_width, int delay,
                                                     int major_ip_version, int minor_ip_version)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_MBPM, std::move(name), input_width, 1, delay), m_major(major_ip_version),
      m_minor(minor_ip_version)
{
}

SCI_ADVANCED_TRIGGER_IMBPM::SCI_ADVANCED_TRIGGER_IMBPM(std::string name, int input_width, int delay)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_IMBPM, std::move(name), input_width, 1, delay)
{
}

// The two 1s are the widths of the event input and the result; the counter width stays in this
// class so it is not mistaken for a signal width.
SCI_ADVANCED_TRIGGER_EVENT_COUNTER::SCI_ADVANCED_TRIGGER_EVENT_COUNTER(std::string name, int counter_width, int delay)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_EVENT_COUNTER, std::move(name), 1, 1, delay),
      m_counter_width(counter_width)
{
}

// --- flow-control nodes ----------------------------------------------------

SCI_FLOW_CONTROL_RESOURCE_CONDITION::SCI_FLOW_CONTROL_RESOURCE_CONDITION(std::string name, int input_index)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_FLOW_CONTROL, std::move(name), 1, 1, 0), m_input_index(input_index)
{
}

// One bit wide and without delay. The index is not compared with the flag count of the state
// machine that will hold the node.
SCI_FLOW_CONTROL_RESOURCE_FLAG::SCI_FLOW_CONTROL_RESOURCE_FLAG(std::string name, int index)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_FLOW_CONTROL, std::move(name), 1, 1, 0), m_index(index)
{
}

// The only flow-control constructor that passes a variable width to the base, since a counter is
// the one resource wider than a bit.
SCI_FLOW_CONTROL_RESOURCE_COUNTER::SCI_FLOW_CONTROL_RESOURCE_COUNTER(std::string name, int index, int width)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_FLOW_CONTROL, std::move(name), width, width, 0), m_index(index)
{
}

// Widths of 0 mark a node that carries no signal. The action, branch, state body and state machine
// nodes below do the same.
SCI_FLOW_CONTROL_RESOURCE_LIST::SCI_FLOW_CONTROL_RESOURCE_LIST(std::string name)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_FLOW_CONTROL, std::move(name), 0, 0, 0)
{
}

// The flag is the node's only parameter, so false has to be read as the store action other than
// start.
SCI_FLOW_CONTROL_ACTION_STORE::SCI_FLOW_CONTROL_ACTION_STORE(std::string name, bool start_store)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_FLOW_CONTROL, std::move(name), 0, 0, 0), m_start(start_store)
{
}

// The index is kept even when the transition is configurable, so a visitor can read both the state
// and the mark.
SCI_FLOW_CONTROL_ACTION_TRANSITION::SCI_FLOW_CONTROL_ACTION_TRANSITION(std::string name, int state_index,
                                                                       bool configurable)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_FLOW_CONTROL, std::move(name), 0, 0, 0), m_state_index(state_index),
      m_configurable(configurable)
{
}

// No value is special to the node: post_fill_count is passed on unchanged, and any meaning of a
// negative count has to be given by the visitor.
SCI_FLOW_CONTROL_ACTION_TRIGGER::SCI_FLOW_CONTROL_ACTION_TRIGGER(std::string name, bool snap_segment,
                                                                 int post_fill_count, bool configurable)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_FLOW_CONTROL, std::move(name), 0, 0, 0), m_snap_segment(snap_segment),
      m_post_fill_count(post_fill_count), m_configurable(configurable)
{
}

// Records the operation and the configurable mark separately; setting one does not alter the
// other.
SCI_FLOW_CONTROL_ACTION_FLAG::SCI_FLOW_CONTROL_ACTION_FLAG(std::string name, int flag_index, bool set_operation,
                                                           bool configurable)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_FLOW_CONTROL, std::move(name), 0, 0, 0), m_flag_index(flag_index),
      m_set(set_operation), m_configurable(configurable)
{
}

// Three neighbouring bool parameters follow the index, so swapped arguments compile without a
// warning. The order is reset, increment, configurable: (name, 2, false, true, false) increments
// counter 2.
SCI_FLOW_CONTROL_ACTION_COUNTER::SCI_FLOW_CONTROL_ACTION_COUNTER(std::string name, int counter_index,
                                                                 bool reset_operation, bool increment_operation,
                                                                 bool configurable)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_FLOW_CONTROL, std::move(name), 0, 0, 0), m_counter_index(counter_index),
      m_reset(reset_operation), m_increment(increment_operation), m_configurable(configurable)
{
}

// Begins empty; the actions are added as inputs and keep the order in which they were added.
SCI_FLOW_CONTROL_ACTION_LIST::SCI_FLOW_CONTROL_ACTION_LIST(std::string name)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_FLOW_CONTROL, std::move(name), 0, 0, 0)
{
}

// Given width 1 and not 0 because, unlike the structural nodes around it, it passes on the one-bit
// result of its expression.
SCI_FLOW_CONTROL_CONDITION::SCI_FLOW_CONTROL_CONDITION(std::string name)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_FLOW_CONTROL, std::move(name), 1, 1, 0)
{
}

// Does not record whether it is conditional; that shows only in the inputs added afterwards.
SCI_FLOW_CONTROL_BRANCH::SCI_FLOW_CONTROL_BRANCH(std::string name)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_FLOW_CONTROL, std::move(name), 0, 0, 0)
{
}

// The state's index is not stored either. Only the name and the position among the machine's
// inputs identify a body.
SCI_FLOW_CONTROL_STATE_BODY::SCI_FLOW_CONTROL_STATE_BODY(std::string name)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_FLOW_CONTROL, std::move(name), 0, 0, 0)
{
}

// Uses its own type code, so a walker can find the root of the flow by get_type alone. The counts
// in `shape` cannot be checked at this point, since no input has been added yet.
SCI_FLOW_CONTROL_STATE_MACHINE::SCI_FLOW_CONTROL_STATE_MACHINE(std::string name, const SHAPE &shape)
    : SCI_ADVANCED_TRIGGER_BASE(SCI_TTYPE_STATE_MACHINE, std::move(name), 0, 0, 0), m_shape(shape)
{
}
