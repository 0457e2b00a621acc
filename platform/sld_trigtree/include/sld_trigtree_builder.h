// A small builder of trigger-condition trees: numbered node names and
// children attached in order.  For tools and tests that make trees by hand.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sld_trigtree.h"

// Makes nodes from the leaves up: each method returns an owning pointer that the caller moves into
// the next call. The builder itself remembers only the prefix and the running number, not the
// nodes, so trees may outlive it. Arguments are evaluated before a method draws its name, so in
// unary(op, 1, 0, wire(0)) the wire becomes n1 and the unary node n2. For two nested calls in one
// argument list, as in compare, C++ leaves open which sibling is numbered first.
class SCI_TRIGGER_TREE_BUILDER {
public:
    using NODE = std::unique_ptr<SCI_ADVANCED_TRIGGER_BASE>;

    // Node names are the prefix followed by a running number from 1.
    explicit SCI_TRIGGER_TREE_BUILDER(std::string prefix = "n") : m_prefix(std::move(prefix)) {}

    // Increments first, so the first name ends in 1. Each call uses up a number, even if the name
    // is then dropped.
    std::string next_name() { return m_prefix + std::to_string(++m_count); }

    // Attaches the children to the node, in order, and returns the node.
    template <class T, class... CHILDREN>
    static std::unique_ptr<T> with(std::unique_ptr<T> node, CHILDREN &&...children)
    {
        (node->add_input(NODE(std::move(children))), ...);
        // The children have been moved from even if the caller passed them as named variables, so
        // those variables are now null. The comma fold runs left to right, which is what makes
        // argument order equal input order.
        return node;
    }
    // The variant for a number of children known only at run time. An empty vector leaves the node
    // without inputs, and a null element becomes a hole at its position.
    template <class T> static std::unique_ptr<T> with_all(std::unique_ptr<T> node, std::vector<NODE> children)
    {
        // By reference because the pointers cannot be copied; the vector is this function's own,
        // so emptying it affects nobody else.
        for (NODE &child : children)
            node->add_input(std::move(child));
        return node;
    }

    // Returns the concrete type, not NODE, so the root can be used as an output node without a
    // cast. `modified_delay` is used for both delays of the node; make the node directly when they
    // must differ.
    std::unique_ptr<SCI_ADVANCED_TRIGGER_OUTPUT> output(int data_port_width, int modified_delay, NODE input)
    {
        return with(std::make_unique<SCI_ADVANCED_TRIGGER_OUTPUT>(next_name(), data_port_width, modified_delay,
                                                                  modified_delay),
                    std::move(input));
    }
    // Here too one number fills both delays, 0 unless given.
    NODE wire(int index, int modified_delay = 0)
    {
        return std::make_unique<SCI_ADVANCED_TRIGGER_INPUT_WIRE>(next_name(), index, modified_delay, modified_delay);
    }
    // Accepts a value too wide for `width` without complaint, which also lets a test build such a
    // node on purpose.
    NODE constant(std::int64_t value, int width)
    {
        return std::make_unique<SCI_ADVANCED_TRIGGER_INPUT_CONSTANT>(next_name(), value, width);
    }
    NODE variable(int width) { return std::make_unique<SCI_ADVANCED_TRIGGER_INPUT_VARIABLE>(next_name(), width); }
    // `output_width` is not added up from the inputs: for parts of 3 and 5 bits the caller has to
    // pass 8.
    NODE concatenate(int output_width, int delay, std::vector<NODE> inputs)
    {
        return with_all(std::make_unique<SCI_ADVANCED_TRIGGER_CONCATENATE>(next_name(), output_width, delay),
                        std::move(inputs));
    }
    // Takes any number of inputs and always makes a fixed operator; logical_configurable makes the
    // other sort.
    NODE logical(int operation, int delay, std::vector<NODE> inputs)
    {
        return with_all(std::make_unique<SCI_ADVANCED_TRIGGER_LOGICAL>(next_name(), operation, delay),
                        std::move(inputs));
    }
    NODE unary(int operation, int input_width, int delay, NODE input)
    {
        return with(std::make_unique<SCI_ADVANCED_TRIGGER_UNARY>(next_name(), operation, input_width, delay),
                    std::move(input));
    }
    // Uses one width for input and output, although the node class allows two.
    NODE bitwise(int operation, int width, int delay, std::vector<NODE> inputs)
    {
        return with_all(std::make_unique<SCI_ADVANCED_TRIGGER_BITWISE>(next_name(), operation, width, width, delay),
                        std::move(inputs));
    }
    NODE shift(int operation, int width, int delay, NODE input)
    {
        return with(std::make_unique<SCI_ADVANCED_TRIGGER_SHIFT>(next_name(), operation, width, delay),
                    std::move(input));
    }
    // `a` becomes input 0 and `b` input 1. The order matters for relations such as greater, where
    // swapping the operands changes the result.
    NODE compare(int operation, int width, int delay, bool signed_mode, NODE a, NODE b)
    {
        return with(std::make_unique<SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT>(next_name(), operation, width, delay,
                                                                            signed_mode),
                    std::move(a), std::move(b));
    }
    NODE compare_variable(int width, int delay, bool signed_mode, NODE a, NODE b)
    {
        return with(
            std::make_unique<SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE>(next_name(), width, delay, signed_mode),
            std::move(a), std::move(b));
    }
    NODE pattern_match(int width, int delay, int major, int minor, NODE input)
    {
        return with(std::make_unique<SCI_ADVANCED_TRIGGER_MBPM>(next_name(), width, delay, major, minor),
                    std::move(input));
    }
    // Offers no delay parameter; the node gets delay 0.
    NODE incremental_pattern_match(int width, NODE input)
    {
        return with(std::make_unique<SCI_ADVANCED_TRIGGER_IMBPM>(next_name(), width, 0), std::move(input));
    }
    NODE event_counter(int counter_width, int delay, NODE input)
    {
        return with(std::make_unique<SCI_ADVANCED_TRIGGER_EVENT_COUNTER>(next_name(), counter_width, delay),
                    std::move(input));
    }

    // --- flow-control nodes ------------------------------------------------
    using SHAPE = SCI_FLOW_CONTROL_STATE_MACHINE::SHAPE;
    // The state machine: input 0 the resource list, then the state bodies.
    std::unique_ptr<SCI_FLOW_CONTROL_STATE_MACHINE> state_machine(const SHAPE &shape, NODE resources,
                                                                  std::vector<NODE> bodies)
    {
        // The resource list is added first to claim input 0. Even a null list takes that place as
        // a hole, so the bodies start at input 1 in either case.
        auto machine = with(std::make_unique<SCI_FLOW_CONTROL_STATE_MACHINE>(next_name(), shape), std::move(resources));
        return with_all(std::move(machine), std::move(bodies));
    }
    NODE resource_list(std::vector<NODE> resources)
    {
        return with_all(std::make_unique<SCI_FLOW_CONTROL_RESOURCE_LIST>(next_name()), std::move(resources));
    }
    NODE counter(int index, int width) { return std::make_unique<SCI_FLOW_CONTROL_RESOURCE_COUNTER>(next_name(), index, width); }
    NODE flag(int index) { return std::make_unique<SCI_FLOW_CONTROL_RESOURCE_FLAG>(next_name(), index); }
    NODE condition_input(int index)
    {
        return std::make_unique<SCI_FLOW_CONTROL_RESOURCE_CONDITION>(next_name(), index);
    }
    // A state body named `name` with its branches in priority order.
    NODE state_body(const std::string &name, std::vector<NODE> branches)
    {
        // Uses the caller's name and leaves the running number alone, so it does not shift the
        // names of later nodes. Nothing prevents a clash with a generated name.
        return with_all(std::make_unique<SCI_FLOW_CONTROL_STATE_BODY>(name), std::move(branches));
    }
    // A branch: with a condition it is conditional, without (null) it is not.
    NODE branch(NODE condition, NODE actions)
    {
        // The branch draws its name before the wrapper below does. With condition and actions
        // already numbered up to n4, the branch is n5 and its condition node n6.
        auto node = std::make_unique<SCI_FLOW_CONTROL_BRANCH>(next_name());
        if (condition)
            node->add_input(with(std::make_unique<SCI_FLOW_CONTROL_CONDITION>(next_name()), std::move(condition)));
        // Not guarded against null, unlike the condition: a null action list is added as a hole.
        // The actions are thus always the last input, at index 1 of a conditional branch and index
        // 0 of an unconditional one, and the input count tells the two apart.
        node->add_input(std::move(actions));
        return node;
    }
    NODE actions(std::vector<NODE> list)
    {
        return with_all(std::make_unique<SCI_FLOW_CONTROL_ACTION_LIST>(next_name()), std::move(list));
    }
    NODE go_to(int state_index, bool configurable = false)
    {
        return std::make_unique<SCI_FLOW_CONTROL_ACTION_TRANSITION>(next_name(), state_index, configurable);
    }
    // With only `segment` given, the node has a post-fill count of -1 and is not configurable.
    NODE trigger(bool segment, int post_fill_count = -1, bool configurable = false)
    {
        return std::make_unique<SCI_FLOW_CONTROL_ACTION_TRIGGER>(next_name(), segment, post_fill_count, configurable);
    }
    NODE store(bool start) { return std::make_unique<SCI_FLOW_CONTROL_ACTION_STORE>(next_name(), start); }
    NODE flag_action(int index, bool set, bool configurable = false)
    {
        return std::make_unique<SCI_FLOW_CONTROL_ACTION_FLAG>(next_name(), index, set, configurable);
    }
    NODE counter_action(int index, bool reset, bool increment, bool configurable = false)
    {
        return std::make_unique<SCI_FLOW_CONTROL_ACTION_COUNTER>(next_name(), index, reset, increment, configurable);
    }
    // Always two inputs and delay 0, with the configurable mark set; `operation` is still recorded
    // in the node.
    NODE logical_configurable(int operation, NODE a, NODE b)
    {
        return with(std::make_unique<SCI_ADVANCED_TRIGGER_LOGICAL>(next_name(), operation, 0, true), std::move(a),
                    std::move(b));
    }

private:
    std::string m_prefix;
    // Counts names handed out by this builder alone. Two builders with the same prefix produce the
    // same names, so give them different prefixes when their nodes meet in one tree.
    int m_count = 0;
};
