#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sld_trigtree.h"
#include "sld_trigtree_builder.h"

namespace {

// Records which operation each accept reached and answers the node.
class RECORDER : public SCI_ADVANCED_TRIGGER_VISITOR {
public:
    std::vector<std::string> seen;
#define RECORD(CLASS)                                                                                       \
    void *visit(CLASS *node) override                                                                       \
    {                                                                                                       \
        seen.push_back(#CLASS);                                                                             \
        return node;                                                                                        \
    }
    RECORD(SCI_FLOW_CONTROL_RESOURCE_CONDITION)
    RECORD(SCI_FLOW_CONTROL_RESOURCE_FLAG)
    RECORD(SCI_FLOW_CONTROL_RESOURCE_COUNTER)
    RECORD(SCI_FLOW_CONTROL_RESOURCE_LIST)
    RECORD(SCI_FLOW_CONTROL_ACTION_STORE)
    RECORD(SCI_FLOW_CONTROL_ACTION_TRANSITION)
    RECORD(SCI_FLOW_CONTROL_ACTION_TRIGGER)
    RECORD(SCI_FLOW_CONTROL_ACTION_FLAG)
    RECORD(SCI_FLOW_CONTROL_ACTION_COUNTER)
    RECORD(SCI_FLOW_CONTROL_ACTION_LIST)
    RECORD(SCI_FLOW_CONTROL_CONDITION)
    RECORD(SCI_FLOW_CONTROL_BRANCH)
    RECORD(SCI_FLOW_CONTROL_STATE_BODY)
    RECORD(SCI_FLOW_CONTROL_STATE_MACHINE)
    RECORD(SCI_ADVANCED_TRIGGER_EVENT_COUNTER)
    RECORD(SCI_ADVANCED_TRIGGER_IMBPM)
    RECORD(SCI_ADVANCED_TRIGGER_MBPM)
    RECORD(SCI_ADVANCED_TRIGGER_CONCATENATE)
    RECORD(SCI_ADVANCED_TRIGGER_INPUT_VARIABLE)
    RECORD(SCI_ADVANCED_TRIGGER_INPUT_CONSTANT)
    RECORD(SCI_ADVANCED_TRIGGER_INPUT_WIRE)
    RECORD(SCI_ADVANCED_TRIGGER_OUTPUT)
    RECORD(SCI_ADVANCED_TRIGGER_SHIFT)
    RECORD(SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE)
    RECORD(SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT)
    RECORD(SCI_ADVANCED_TRIGGER_BITWISE)
    RECORD(SCI_ADVANCED_TRIGGER_UNARY)
    RECORD(SCI_ADVANCED_TRIGGER_LOGICAL)
#undef RECORD
};

TEST(SldTrigtree, AcceptReachesTheOperationOfTheNodesOwnKind)
{
    std::vector<std::unique_ptr<SCI_ADVANCED_TRIGGER_BASE>> nodes;
    nodes.push_back(std::make_unique<SCI_FLOW_CONTROL_RESOURCE_CONDITION>("a", 3));
    nodes.push_back(std::make_unique<SCI_FLOW_CONTROL_RESOURCE_FLAG>("a", 1));
    nodes.push_back(std::make_unique<SCI_FLOW_CONTROL_RESOURCE_COUNTER>("a", 0, 8));
    nodes.push_back(std::make_unique<SCI_FLOW_CONTROL_RESOURCE_LIST>("a"));
    nodes.push_back(std::make_unique<SCI_FLOW_CONTROL_ACTION_STORE>("a", true));
    nodes.push_back(std::make_unique<SCI_FLOW_CONTROL_ACTION_TRANSITION>("a", 2, false));
    nodes.push_back(std::make_unique<SCI_FLOW_CONTROL_ACTION_TRIGGER>("a", false, -1, false));
    nodes.push_back(std::make_unique<SCI_FLOW_CONTROL_ACTION_FLAG>("a", 0, true, false));
    nodes.push_back(std::make_unique<SCI_FLOW_CONTROL_ACTION_COUNTER>("a", 0, false, true, false));
    nodes.push_back(std::make_unique<SCI_FLOW_CONTROL_ACTION_LIST>("a"));
    nodes.push_back(std::make_unique<SCI_FLOW_CONTROL_CONDITION>("a"));
    nodes.push_back(std::make_unique<SCI_FLOW_CONTROL_BRANCH>("a"));
    nodes.push_back(std::make_unique<SCI_FLOW_CONTROL_STATE_BODY>("a"));
    nodes.push_back(std::make_unique<SCI_FLOW_CONTROL_STATE_MACHINE>("a", SCI_FLOW_CONTROL_STATE_MACHINE::SHAPE{}));
    nodes.push_back(std::make_unique<SCI_ADVANCED_TRIGGER_EVENT_COUNTER>("a", 8, 1));
    nodes.push_back(std::make_unique<SCI_ADVANCED_TRIGGER_IMBPM>("a", 4, 0));
    nodes.push_back(std::make_unique<SCI_ADVANCED_TRIGGER_MBPM>("a", 4, 1, 1, 0));
    nodes.push_back(std::make_unique<SCI_ADVANCED_TRIGGER_CONCATENATE>("a", 4, 0));
    nodes.push_back(std::make_unique<SCI_ADVANCED_TRIGGER_INPUT_VARIABLE>("a", 4));
    nodes.push_back(std::make_unique<SCI_ADVANCED_TRIGGER_INPUT_CONSTANT>("a", -5, 70));
    nodes.push_back(std::make_unique<SCI_ADVANCED_TRIGGER_INPUT_WIRE>("a", 5, 2, 2));
    nodes.push_back(std::make_unique<SCI_ADVANCED_TRIGGER_OUTPUT>("a", 8, 0, 0));
    nodes.push_back(std::make_unique<SCI_ADVANCED_TRIGGER_SHIFT>("a", SCI_SHIFT_ROTATE, 8, 0));
    nodes.push_back(std::make_unique<SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE>("a", 4, 0, true));
    nodes.push_back(std::make_unique<SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT>("a", SCI_COMPARE_LESS, 4, 0, false));
    nodes.push_back(std::make_unique<SCI_ADVANCED_TRIGGER_BITWISE>("a", SCI_LOGICAL_XOR, 4, 4, 0));
    nodes.push_back(std::make_unique<SCI_ADVANCED_TRIGGER_UNARY>("a", SCI_LOGICAL_OR, 4, 0));
    nodes.push_back(std::make_unique<SCI_ADVANCED_TRIGGER_LOGICAL>("a", SCI_LOGICAL_AND, 0));

    RECORDER recorder;
    for (auto &node : nodes)
        EXPECT_EQ(node->accept(recorder), node.get());
    const std::vector<std::string> expected = {
        "SCI_FLOW_CONTROL_RESOURCE_CONDITION", "SCI_FLOW_CONTROL_RESOURCE_FLAG",
        "SCI_FLOW_CONTROL_RESOURCE_COUNTER",   "SCI_FLOW_CONTROL_RESOURCE_LIST",
        "SCI_FLOW_CONTROL_ACTION_STORE",       "SCI_FLOW_CONTROL_ACTION_TRANSITION",
        "SCI_FLOW_CONTROL_ACTION_TRIGGER",     "SCI_FLOW_CONTROL_ACTION_FLAG",
        "SCI_FLOW_CONTROL_ACTION_COUNTER",     "SCI_FLOW_CONTROL_ACTION_LIST",
        "SCI_FLOW_CONTROL_CONDITION",          "SCI_FLOW_CONTROL_BRANCH",
        "SCI_FLOW_CONTROL_STATE_BODY",         "SCI_FLOW_CONTROL_STATE_MACHINE",
        "SCI_ADVANCED_TRIGGER_EVENT_COUNTER",  "SCI_ADVANCED_TRIGGER_IMBPM",
        "SCI_ADVANCED_TRIGGER_MBPM",           "SCI_ADVANCED_TRIGGER_CONCATENATE",
        "SCI_ADVANCED_TRIGGER_INPUT_VARIABLE", "SCI_ADVANCED_TRIGGER_INPUT_CONSTANT",
        "SCI_ADVANCED_TRIGGER_INPUT_WIRE",     "SCI_ADVANCED_TRIGGER_OUTPUT",
        "SCI_ADVANCED_TRIGGER_SHIFT",          "SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE",
        "SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT", "SCI_ADVANCED_TRIGGER_BITWISE",
        "SCI_ADVANCED_TRIGGER_UNARY",          "SCI_ADVANCED_TRIGGER_LOGICAL"};
    EXPECT_EQ(recorder.seen, expected);

    // The type codes the generators rely on.
    EXPECT_EQ(nodes[27]->get_type(), 0);
    EXPECT_EQ(nodes[26]->get_type(), 2);
    EXPECT_EQ(nodes[21]->get_type(), 5);
    EXPECT_EQ(nodes[19]->get_type(), 7);
    EXPECT_EQ(nodes[13]->get_type(), SCI_TTYPE_STATE_MACHINE);
    EXPECT_EQ(SCI_TTYPE_STATE_MACHINE, 14);
    // A variable comparison answers the signedness of the comparison class.
    EXPECT_TRUE(static_cast<SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT *>(nodes[23].get())->get_signed_mode());
}

TEST(SldTrigtree, BuilderAttachesChildrenInOrderAndOwnsThem)
{
    SCI_TRIGGER_TREE_BUILDER b("t");
    std::vector<SCI_TRIGGER_TREE_BUILDER::NODE> operands;
    operands.push_back(b.wire(0));
    operands.push_back(nullptr);
    operands.push_back(b.constant(1, 1));
    auto root = b.output(8, 2, b.logical(SCI_LOGICAL_OR, 1, std::move(operands)));
    EXPECT_EQ(root->get_name(), "t4");
    EXPECT_EQ(root->get_num_inputs(), 1);
    EXPECT_EQ(root->get_data_port_width(), 8);
    EXPECT_EQ(root->get_modified_delay(), 2);
    SCI_ADVANCED_TRIGGER_BASE *logical = root->get_input_connection_at(0);
    ASSERT_NE(logical, nullptr);
    EXPECT_EQ(logical->get_name(), "t3");
    EXPECT_EQ(logical->get_delay(), 1);
    ASSERT_EQ(logical->get_num_inputs(), 3);
    EXPECT_EQ(logical->get_input_connection_at(0)->get_name(), "t1");
    EXPECT_EQ(logical->get_input_connection_at(1), nullptr);
    EXPECT_EQ(logical->get_input_connection_at(2)->get_name(), "t2");
    EXPECT_EQ(logical->get_input_connection_at(3), nullptr);
    EXPECT_EQ(logical->get_input_connection_at(-1), nullptr);
    logical->set_type(SCI_TTYPE_BITWISE);
    EXPECT_EQ(logical->get_type(), 1);
}

TEST(SldTrigtree, BuilderMakesFlowsOfResourcesStatesAndBranches)
{
    SCI_TRIGGER_TREE_BUILDER b("f");
    SCI_FLOW_CONTROL_STATE_MACHINE::SHAPE shape;
    shape.state_count = 2;
    shape.counter_resource_count = 1;
    std::vector<SCI_TRIGGER_TREE_BUILDER::NODE> resources, actions, branches, bodies;
    resources.push_back(b.counter(0, 12));
    actions.push_back(b.go_to(0, true));
    actions.push_back(b.counter_action(0, true, false));
    branches.push_back(b.branch(b.condition_input(2), b.actions(std::move(actions))));
    branches.push_back(b.branch(nullptr, b.actions({})));
    bodies.push_back(b.state_body("idle", std::move(branches)));
    auto root = b.state_machine(shape, b.resource_list(std::move(resources)), std::move(bodies));

    ASSERT_EQ(root->get_num_inputs(), 2);
    EXPECT_EQ(root->get_state_count(), 2);
    auto *list = dynamic_cast<SCI_FLOW_CONTROL_RESOURCE_LIST *>(root->get_input_connection_at(0));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->get_input_connection_at(0)->get_output_width(), 12);
    SCI_ADVANCED_TRIGGER_BASE *body = root->get_input_connection_at(1);
    EXPECT_EQ(body->get_name(), "idle");
    ASSERT_EQ(body->get_num_inputs(), 2);
    // A conditional branch: its condition node over the expression, then
    // the action list; an unconditional one holds only the action list.
    SCI_ADVANCED_TRIGGER_BASE *conditional = body->get_input_connection_at(0);
    ASSERT_EQ(conditional->get_num_inputs(), 2);
    auto *condition = dynamic_cast<SCI_FLOW_CONTROL_CONDITION *>(conditional->get_input_connection_at(0));
    ASSERT_NE(condition, nullptr);
    auto *input = dynamic_cast<SCI_FLOW_CONTROL_RESOURCE_CONDITION *>(condition->get_input_connection_at(0));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->get_input_index(), 2);
    SCI_ADVANCED_TRIGGER_BASE *list_of_actions = conditional->get_input_connection_at(1);
    ASSERT_EQ(list_of_actions->get_num_inputs(), 2);
    auto *go = dynamic_cast<SCI_FLOW_CONTROL_ACTION_TRANSITION *>(list_of_actions->get_input_connection_at(0));
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->is_configurable_state_transition());
    auto *count = dynamic_cast<SCI_FLOW_CONTROL_ACTION_COUNTER *>(list_of_actions->get_input_connection_at(1));
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->get_reset_operation());
    EXPECT_FALSE(count->get_increment_operation());
    SCI_ADVANCED_TRIGGER_BASE *unconditional = body->get_input_connection_at(1);
    ASSERT_EQ(unconditional->get_num_inputs(), 1);
    EXPECT_NE(dynamic_cast<SCI_FLOW_CONTROL_ACTION_LIST *>(unconditional->get_input_connection_at(0)), nullptr);
    auto either = b.logical_configurable(SCI_LOGICAL_OR, b.flag(0), b.flag(1));
    auto *logical = dynamic_cast<SCI_ADVANCED_TRIGGER_LOGICAL *>(either.get());
    ASSERT_NE(logical, nullptr);
    EXPECT_TRUE(logical->is_configurable_operator());
    EXPECT_EQ(logical->get_operation(), SCI_LOGICAL_OR);
    EXPECT_EQ(logical->get_num_inputs(), 2);
}

}  // namespace
