// The flow manager's module, action word, resource value, refused flows and
// entry point, through its class.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "sld_trigtree_builder.h"
#include "tzl_sld_ela_trigger_flow_mgr.h"

namespace {

using NODE = SCI_TRIGGER_TREE_BUILDER::NODE;
using SHAPE = SCI_FLOW_CONTROL_STATE_MACHINE::SHAPE;
using MACHINE = std::unique_ptr<SCI_FLOW_CONTROL_STATE_MACHINE>;

// Moves the nodes one by one into a vector, in argument order. A braced vector would copy its
// elements, which nodes with a single owner do not allow. A null node is kept as an entry, which
// one of the refused flows below depends on.
template <class... T> std::vector<NODE> list(T... nodes)
{
    std::vector<NODE> all;
    (all.push_back(std::move(nodes)), ...);
    return all;
}

// Fixes the condition inputs at 4, so bits 0 to 3 are valid in the conditions of these tests and
// bit 4 is the first one outside. With the defaults a flow has no counters, flags, post-fill bits
// or captured resource values.
SHAPE shape_of(int a, int b = 0, int c = 0, int d = 0, bool capture = false)
{
    SHAPE shape;
    shape.state_count = a;
    shape.counter_resource_count = b;
    shape.flag_resource_count = c;
    shape.post_fill_count_width = d;
    shape.condition_input_width = 4;
    shape.state_based_start_stop_qualifier = capture;
    return shape;
}

// A flow of the shape whose resource list declares every counter (of the
// given width) and flag, and whose states 2 and up hold one branch without
// actions; state 1 holds the branches given.
MACHINE flow(SCI_TRIGGER_TREE_BUILDER &b, const SHAPE &shape, std::vector<NODE> first_branches,
             int counter_width = 8)
{
    std::vector<NODE> resources;
    for (int i = 0; i < shape.counter_resource_count; ++i)
        resources.push_back(b.counter(i, counter_width));
    for (int j = 0; j < shape.flag_resource_count; ++j)
        resources.push_back(b.flag(j));
    std::vector<NODE> bodies;
    // State 1 gets its body whatever the shape says, so the shape needs at least 2 states; tests
    // of other counts call the builder's state_machine themselves.
    bodies.push_back(b.state_body("s1", std::move(first_branches)));
    for (int s = 2; s < shape.state_count; ++s)
        bodies.push_back(b.state_body("s" + std::to_string(s), list(b.branch(nullptr, b.actions({})))));
    return b.state_machine(shape, b.resource_list(std::move(resources)), std::move(bodies));
}

// State 1 gets the same single unconditional branch without actions as the other states, which
// leaves the shape as the one thing that varies between such flows.
MACHINE plain(SCI_TRIGGER_TREE_BUILDER &b, const SHAPE &shape)
{
    return flow(b, shape, list(b.branch(nullptr, b.actions({}))));
}

// Runs the entry point into a scratch directory and keeps the outcome of the last run. Each call
// of run replaces m_result and m_messages, so a test has to check them before it runs another
// flow.
class FlowMgr : public ::testing::Test {
protected:
    // The error count and the language belong to the process, not to a generator. Without this
    // reset a test that ended in errors or wrote VHDL would change the start of the next test.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }

    // Runs the entry point on a new generator (made as the plug-in makes
    // it) into "flow.v"; the text written ("" for none), with the result and
    // the messages kept.
    std::string run(SCI_FLOW_CONTROL_STATE_MACHINE *root, const std::string *bitstream,
                    const char *language = "Verilog", const char *family = "Korvel")
    {
        // A new generator per run is needed because a generator refuses a second flow.
        TZL_SLD_ELA_TRIGGER_FLOW_MGR gen;
        gen.get_inheritable();
        // Removes the text of an earlier run first; otherwise a refused flow, which writes
        // nothing, would return the module of the run before it.
        std::remove(m_dir.file("flow.v").c_str());
        tzl_sld_ela_trigger_flow_mgr(&gen, root, bitstream, "flow.v", (m_dir.path() + "/").c_str(), language, family);
        m_result = gen.generator_result();
        // The messages are copied out while the generator still exists, since it ends with this
        // function.
        m_messages = messages_of(gen, true);
        // A test may run refused and accepted flows in turn, so the count goes back to zero after
        // each run and not just at the end of the test.
        NBL_MSG_HANDLER::reset_error_count();
        return read_text(m_dir.file("flow.v"));
    }
    // Takes the bitstream by value text, where an omitted one is empty but not null. A literal
    // nullptr as second argument selects the pointer overload above, which hands the null on to
    // the entry point.
    std::string run(SCI_FLOW_CONTROL_STATE_MACHINE *root, const std::string &bitstream = "")
    {
        return run(root, &bitstream);
    }
    // Looks for the text anywhere in a message, so a row of a test can give just the part that
    // identifies its error, such as the end of a sentence with the message's identifier.
    bool posted(const std::string &text) const
    {
        for (const std::string &m : m_messages)
            if (m.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::string all_messages() const
    {
        std::string text;
        for (const std::string &m : m_messages)
            text += m + "\n";
        return text;
    }

    hdl_testing::ScratchDir m_dir;
    // Starts at a value that is neither the 0 of a finished generation nor the 1 of a refused one,
    // so a check made before the first run fails.
    int m_result = -1;
    std::vector<std::string> m_messages;
    SCI_TRIGGER_TREE_BUILDER b;
};

// A field of one bit is written with a single index and not as a range: bits(5, 5) gives
// bus_terminal[5], while bits(10, 3) gives bus_terminal[10:3].
std::string bits(int high, int low)
{
    return high == low ? "bus_terminal[" + std::to_string(low) + "]"
                       : "bus_terminal[" + std::to_string(high) + ":" + std::to_string(low) + "]";
}

// From bit 0 up, the word holds the final trigger, the segment trigger, the use of the post-fill
// count, d count bits, a state bits, three bits per counter, c flag bits, start store and stop
// store. The width is therefore a + 3b + c + d + 5; the first row gives 4 + 6 + 3 + 8 + 5 = 26.
TEST_F(FlowMgr, ActionWordFieldsSitWhereTheLayoutPutsThem)
{
    struct ROW {
        int a, b, c, d, width;
    };
    // The first rows are the layout's own examples.
    const ROW rows[] = {{4, 2, 3, 8, 26}, {2, 0, 0, 0, 7}, {3, 1, 0, 5, 16}, {5, 0, 2, 0, 12},
                        {2, 3, 1, 1, 18}, {6, 0, 0, 3, 14}};
    for (const ROW &r : rows) {
        SCOPED_TRACE(testing::Message() << "a=" << r.a << " b=" << r.b << " c=" << r.c << " d=" << r.d);
        auto root = plain(b, shape_of(r.a, r.b, r.c, r.d));
        std::string text = run(root.get());
        ASSERT_EQ(m_result, 0) << all_messages();
        EXPECT_NE(text.find("wire  [" + std::to_string(r.width - 1) + ":0]  bus_terminal;"), std::string::npos);
        // The next state follows the three single bits and the count. In the first row it starts
        // at 8 + 3 = 11 and takes bits 14 to 11, one per state.
        int next = r.d + 3;
        EXPECT_NE(text.find("state_reg <= " + bits(next + r.a - 1, next) + ";"), std::string::npos);
        // Without post-fill bits there is no slice of the word to look for, so the check turns to
        // the output port, which keeps one bit.
        std::string post_fill = r.d > 0 ? "post_fill_count_reg <= " + bits(r.d + 2, 3) + ";"
                                        : "output   [0:0]  post_fill_count;";
        EXPECT_NE(text.find(post_fill), std::string::npos) << post_fill;
        for (int i = 0; i < r.b; ++i) {
            // Each counter has its enable, direction and load bit side by side. In the first row
            // counter 0 starts at 4 + 8 + 3 = 15 and counter 1 at 18.
            int low = r.a + r.d + 3 * i + 3;
            EXPECT_NE(text.find(".cnt_en((" + bits(low, low) + " & "), std::string::npos) << i;
            EXPECT_NE(text.find(".updown(" + bits(low + 1, low + 1) + ")"), std::string::npos) << i;
            EXPECT_NE(text.find(".sload(" + bits(low + 2, low + 2) + ")"), std::string::npos) << i;
        }
        // The flags start after the last counter, at 4 + 8 + 6 + 3 = 21 in the first row, which
        // puts them in bits 23 to 21, start store in bit 24 and stop store in bit 25.
        int flags = r.a + r.d + 3 * r.b + 3;
        if (r.c > 0) {
            EXPECT_NE(text.find("flag_resource_reg <= " + bits(flags + r.c - 1, flags) + ";"), std::string::npos);
        }
        EXPECT_NE(text.find("start_store_reg <= " + bits(flags + r.c, flags + r.c) + ";"), std::string::npos);
        EXPECT_NE(text.find("stop_store_reg <= " + bits(r.width - 1, r.width - 1) + ";"), std::string::npos);
        // Ties the offsets computed here to the width written in the row: 21 + 3 + 2 = 26. A wrong
        // number in the table shows up here even if the module's text matches.
        EXPECT_EQ(flags + r.c + 2, r.width);
    }
}

TEST_F(FlowMgr, ResourceValueShowsFlagsThenCountersLiveOrCaptured)
{
    // Two flags and one 8-bit counter: flags in bits 1..0, the counter in 9..2.
    auto frozen = plain(b, shape_of(2, 1, 2));
    std::string text = run(frozen.get());
    ASSERT_EQ(m_result, 0) << all_messages();
    EXPECT_NE(text.find("output   [9:0]  current_resource_value;"), std::string::npos) << text;
    EXPECT_NE(text.find("current_resource_value = {counter_0_out, flag_resource_reg_out}"), std::string::npos);
    // Without capture the counter and flag registers drive the output directly, so no delay
    // register may appear.
    EXPECT_EQ(text.find("final_trigger_delay1"), std::string::npos);

    // The last argument switches capture on, and the output then reads a second set of registers
    // instead of the counter and the flags themselves.
    auto captured = plain(b, shape_of(2, 1, 2, 0, true));
    text = run(captured.get());
    ASSERT_EQ(m_result, 0) << all_messages();
    EXPECT_NE(text.find("current_resource_value = {current_counter_0_out_reg, current_flag_out_reg}"),
              std::string::npos)
        << text;
    // The delay register holds the inverse of the final trigger register, one clock late, and
    // enables the capture. The captured values thus still load on the edge that clears the delay
    // register and stay as they are from the next edge on.
    EXPECT_NE(text.find("final_trigger_delay1 <= (~ final_trigger_reg_out)"), std::string::npos);
    EXPECT_NE(text.find("if (final_trigger_delay1 == 1'b1)   current_counter_0_out_reg <= counter_0_out"),
              std::string::npos);

    // Without resources: one bit held at 0.
    auto none = plain(b, shape_of(2));
    text = run(none.get());
    ASSERT_EQ(m_result, 0) << all_messages();
    // A port cannot have zero bits, so the output keeps one even when there is nothing to show.
    EXPECT_NE(text.find("output   [0:0]  current_resource_value;"), std::string::npos);
    EXPECT_NE(text.find("current_resource_value = 1'b0"), std::string::npos) << text;
    // With no configurable value the chain is a wire.
    EXPECT_NE(text.find("config_out = config_in_int"), std::string::npos);
    EXPECT_NE(text.find("config_in_int = config_in"), std::string::npos);
}

TEST_F(FlowMgr, NamesFollowTheStateBranchAndOperationNumbers)
{
    // Branch 0: (counter 0 > 5) AND flag 1; the constant takes number 0, the
    // comparison result 1, the AND 2, while the comparator was named with 0.
    NODE both = b.logical(SCI_LOGICAL_AND, 0,
                          list(b.compare(SCI_COMPARE_GREATER, 8, 0, false, b.counter(0, 8), b.constant(5, 8)),
                               b.flag(1)));
    // Neither branch is unconditional, so the names checked below include a driver numbered 2, one
    // past the last of the two branches.
    auto root = flow(b, shape_of(3, 1, 2),
                     list(b.branch(std::move(both), b.actions(list(b.go_to(1)))),
                          b.branch(b.condition_input(3), b.actions(list(b.trigger(true))))));
    std::string text = run(root.get());
    ASSERT_EQ(m_result, 0) << all_messages();
    // The names are searched as plain text, and each is reported by itself when it is missing. The
    // comparator carries operation 0 while its output wire carries 1, so the two names must not be
    // expected to share a number.
    for (const char *name : {"state_s1_branch_0_op_0_compare_inst", "wire  [7:0]  state_s1_branch_0_op_0;",
                             "state_s1_branch_0_op_1_compare_out", "terminal_flag_state_s1_branch_0_f_1",
                             "state_s1_branch_0_bool_expr = (state_s1_branch_0_op_1_compare_out & "
                             "terminal_flag_state_s1_branch_0_f_1)",
                             "state_s1_branch_1_bool_expr = condition_met[3]", "bus_mux_state_s1_branch_0_1",
                             "bus_mux_state_s1_branch_1_2", "bus_driver_state_s1_branch_2",
                             "state_machine_or_bus_0_state_2", "counter_resource_inst_0"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
}

TEST_F(FlowMgr, ChainRunsThroughTheRegistersInCreationOrderWithBitstreamDefaults)
{
    // Counter init (4 bits), then the configurable comparison (3), then the
    // configurable transition (2): "1010" inverts bits 3 and 1 of the init
    // value, "1" at position 4 bit 2 of the comparison enables.
    NODE compare = b.compare_variable(4, 0, false, b.counter(0, 4), b.variable(4));
    // The variable operand is loaded through the chain as well; its 4 bits lie between the
    // counter's initial value and the comparison.
    auto root = flow(b, shape_of(2, 1), list(b.branch(std::move(compare), b.actions(list(b.go_to(0, true))))), 4);
    // The five characters cover just the start of the chain, and the run still has to succeed with
    // this shorter bitstream.
    std::string text = run(root.get(), "1010" "1");
    ASSERT_EQ(m_result, 0) << all_messages();
    // The positions found are not compared with each other. The order of the chain is proved by
    // the names instead, since the input of each register has to be the shift output of the one
    // before it.
    size_t init = text.find(".shiftin(config_in_int)");
    size_t var = text.find(".shiftin(config_resource_counter_");
    size_t cmp = text.find(".shiftin(config_state_s1_branch_0_op_0_var_shiftout)");
    size_t go = text.find(".shiftin(config_state_s1_branch_0_op_1_compare_shiftout)");
    ASSERT_NE(init, std::string::npos) << text;
    EXPECT_NE(var, std::string::npos);
    EXPECT_NE(cmp, std::string::npos);
    EXPECT_NE(go, std::string::npos);
    // The transition is the last register made, so its shift output feeds the output of the chain.
    EXPECT_NE(text.find("config_out = config_state_s1_branch_0_state_transition_shiftout"), std::string::npos);
    // The first character belongs to the top bit of the first register: "1010" inverts bits 3 and
    // 1, so the concatenation opens with an inverted bit.
    EXPECT_NE(text.find("init_val_out = {(~ wire_config_resource_counter_"), std::string::npos);
    // Character 4, counted from 0, is the first one past the counter's 4 bits and so falls on bit
    // 3 of the variable operand.
    EXPECT_NE(text.find("config_state_s1_branch_0_op_0_var_out = {(~ wire_config_state_s1_branch_0_op_0_var_q[3])"),
              std::string::npos)
        << text;
}

// A flow the generator cannot take ends the generation with its text as an
// error: no file is left, and the next generator of the process works.
TEST_F(FlowMgr, BrokenFlowsEndWithTheirTextAndNoFile)
{
    // A row holds a function and not a finished tree, so its flow is built when its turn comes and
    // belongs to the loop pass that runs it.
    struct ROW {
        const char *text;
        std::function<MACHINE()> make;
    };
    // The three helpers put a whole branch, a condition or an action list into state s1 of a flow
    // with 2 states, one counter, one flag and no post-fill bits. Index 1 is therefore the first
    // counter or flag out of range, and any post-fill count is too wide.
    auto one = [&](NODE branch) { return flow(b, shape_of(2, 1, 1), list(std::move(branch))); };
    auto when = [&](NODE condition) { return one(b.branch(std::move(condition), b.actions({}))); };
    auto does = [&](std::vector<NODE> actions) { return one(b.branch(nullptr, b.actions(std::move(actions)))); };
    const ROW rows[] = {
        {"m_flow_control_root->get_type() == SCI_TTYPE_STATE_MACHINE",
         [&] {
             // The tree itself is sound; just the type of its root is changed after it was built.
             auto root = plain(b, shape_of(2));
             root->set_type(SCI_TTYPE_FLOW_CONTROL);
             return root;
         }},
        {"node->get_input_connection_at(index) != NULL", [&] { return does(list(NODE())); }},
        {"node->get_num_inputs() == node->get_state_count() && node->get_state_count() >= 2",
         [&] { return b.state_machine(shape_of(3), b.resource_list({}), list(b.state_body("s1", {}))); }},
        {"node->get_num_inputs() == node->get_state_count() && node->get_state_count() >= 2",
         [&] { return b.state_machine(shape_of(1), b.resource_list({}), {}); }},
        {"node->get_input_connection_at(i)->get_num_inputs() == 1",
         [&] {
             // The branch already has its action list, so this second one gives it two inputs
             // besides the condition.
             NODE branch = b.branch(b.condition_input(0), b.actions({}));
             branch->add_input(b.actions({}));
             return one(std::move(branch));
         }},
        {"Cannot make state transition in one action block", [&] { return does(list(b.go_to(0), b.go_to(0))); }},
        {"Cannot make multiple counter action on the same counter in one action block",
         [&] { return does(list(b.counter_action(0, true, false), b.counter_action(0, false, true, true))); }},
        {"Cannot make multiple flag action on the same flag in one action block",
         [&] { return does(list(b.flag_action(0, true, true), b.flag_action(0, false))); }},
        {"Invalid state transition", [&] { return does(list(b.go_to(-1))); }},
        {"Counter reference is not valid", [&] { return does(list(b.counter_action(-1, true, false))); }},
        {"Counter reference is not valid", [&] { return does(list(b.counter_action(1, true, false))); }},
        {"Flag reference is not valid", [&] { return does(list(b.flag_action(-1, true))); }},
        {"Flag reference is not valid", [&] { return does(list(b.flag_action(1, true))); }},
        {"Flag reference is not valid", [&] { return when(b.flag(3)); }},
        // Constant values that their fields cannot hold, which would be cut
        // to their low bits.
        {"The post-fill count of state s1 branch 0 is 256, but the post-fill count field holds 8 bits"
         "/ETZL_SLD_ELA_TRIGGER_FLOW_MGR_POST_FILL_COUNT_TOO_WIDE",
         [&] { return flow(b, shape_of(2, 0, 0, 8), list(b.branch(nullptr, b.actions(list(b.trigger(false, 256)))))); }},
        {"The post-fill count of state s1 branch 0 is 300, but the post-fill count field holds 8 bits",
         [&] { return flow(b, shape_of(2, 0, 0, 8), list(b.branch(nullptr, b.actions(list(b.trigger(true, 300)))))); }},
        {"The post-fill count of state s1 branch 0 is 5, but the post-fill count field holds 0 bits",
         [&] { return does(list(b.trigger(false, 5))); }},
        {"of state s1 branch 0 is 20, which does not fit its width of 4 bits"
         "/ETZL_SLD_ELA_TRIGGER_FLOW_MGR_CONSTANT_TOO_WIDE",
         [&] { return when(b.compare(SCI_COMPARE_EQUAL, 4, 0, false, b.constant(3, 4), b.constant(20, 4))); }},
        {"of state s1 branch 0 is -9, which does not fit its width of 4 bits",
         [&] { return when(b.compare(SCI_COMPARE_LESS, 4, 0, true, b.constant(-9, 4), b.constant(2, 4))); }},
        // A condition bit beyond the condition inputs, a counter without
        // bits and a comparison narrower or wider than its counter.
        {"of state s1 branch 0 reads bit 4 of condition_met, but condition_met has bits 0 to 3"
         "/ETZL_SLD_ELA_TRIGGER_FLOW_MGR_CONDITION_OUTSIDE_INPUT",
         [&] { return when(b.condition_input(4)); }},
        {"of state s1 branch 0 reads bit -1 of condition_met",
         [&] { return when(b.logical(SCI_LOGICAL_OR, 0, list(b.condition_input(0), b.condition_input(-1)))); }},
        {"has width 0, but it takes at least 1 bit/ETZL_SLD_ELA_TRIGGER_FLOW_MGR_COUNTER_WITHOUT_BITS",
         [&] { return flow(b, shape_of(2, 1, 0), list(b.branch(nullptr, b.actions({}))), 0); }},
        {"has width -3, but it takes at least 1 bit",
         [&] { return flow(b, shape_of(2, 2, 0), list(b.branch(nullptr, b.actions({}))), -3); }},
        {"of state s1 branch 0 has width 4, but its wider operand has 8 bits"
         "/ETZL_SLD_ELA_TRIGGER_FLOW_MGR_COMPARISON_WIDTH",
         [&] { return when(b.compare(SCI_COMPARE_GREATER, 4, 0, false, b.counter(0, 8), b.constant(3, 4))); }},
        {"of state s1 branch 0 has width 2, but its wider operand has 8 bits",
         [&] { return when(b.compare_variable(2, 0, false, b.constant(1, 2), b.counter(0, 8))); }},
        {"of state s1 branch 0 has width 9, but its wider operand has 8 bits",
         [&] { return when(b.compare(SCI_COMPARE_EQUAL, 9, 0, false, b.counter(0, 8), b.constant(3, 4))); }},
        // An operand of which only bit 0 would be read.
        {"of state s1 branch 0 takes one bit an operand, but its operand 1 has 4"
         "/ETZL_SLD_ELA_TRIGGER_FLOW_MGR_OPERAND_NOT_BOOLEAN",
         [&] { return when(b.logical(SCI_LOGICAL_AND, 0, list(b.condition_input(0), b.constant(5, 4)))); }},
        {"of state s1 branch 0 takes one bit an operand, but its operand 0 has 3",
         [&] { return when(b.constant(2, 3)); }},
        {"CONDITION node, root of the expression tree, has more than one child",
         [&] {
             // The extra child has to be added to the finished condition, because the builder's
             // calls used here take a single expression.
             NODE branch = b.branch(b.condition_input(0), b.actions({}));
             branch->get_input_connection_at(0)->add_input(b.condition_input(1));
             return one(std::move(branch));
         }},
        {"Unary operator has more than one operands",
         [&] {
             // The builder makes the unary node with one operand; the second is attached
             // afterwards.
             NODE unary = b.unary(SCI_LOGICAL_NOT, 1, 0, b.condition_input(0));
             unary->add_input(b.condition_input(1));
             return when(std::move(unary));
         }},
        {"Unary operand is not an boolean expression",
         [&] { return when(b.unary(SCI_LOGICAL_NOT, 2, 0, b.constant(1, 2))); }},
        {"Unexpected unary operator", [&] { return when(b.unary(SCI_LOGICAL_OR, 1, 0, b.condition_input(0))); }},
        {"Logical operator has more than two operands",
         [&] {
             return when(b.logical(SCI_LOGICAL_AND, 0,
                                   list(b.condition_input(0), b.condition_input(1), b.condition_input(2))));
         }},
        {"Invalid logical operator",
         [&] { return when(b.logical(SCI_LOGICAL_XOR, 0, list(b.condition_input(0), b.condition_input(1)))); }},
        {"Ralational operator doesn't have two operands",
         [&] {
             // The builder takes exactly two operands for a comparison, so the third is added to
             // the finished node. The next row does the same with the configurable comparison,
             // which must be refused with the same text.
             NODE compare = b.compare(SCI_COMPARE_LESS, 4, 0, false, b.constant(1, 4), b.constant(2, 4));
             compare->add_input(b.constant(3, 4));
             return when(std::move(compare));
         }},
        {"Ralational operator doesn't have two operands",
         [&] {
             NODE compare = b.compare_variable(4, 0, false, b.constant(1, 4), b.constant(2, 4));
             compare->add_input(b.constant(3, 4));
             return when(std::move(compare));
         }},
    };
    // One valid flow serves all rows: run gets a plain pointer, the tree stays with the test, and
    // it can be generated again after each refusal.
    auto good = plain(b, shape_of(2, 1, 1));
    for (const ROW &row : rows) {
        SCOPED_TRACE(row.text);
        // Must stay alive until run returns, since the generator works on the pointer taken from
        // it.
        auto root = row.make();
        std::string text = run(root.get());
        EXPECT_EQ(m_result, 1);
        // These checks have to come before the valid flow runs, because that run replaces the
        // result and the messages.
        EXPECT_TRUE(posted(row.text)) << all_messages();
        EXPECT_EQ(text, "");
        // A refused flow must leave nothing behind in the process that would stop the next
        // generator from writing a complete file.
        EXPECT_EQ(run(good.get()).find("VALID FILE") != std::string::npos, true);
        EXPECT_EQ(m_result, 0) << all_messages();
    }
}

// Values at the edges of their fields are written whole: the largest
// post-fill count, constants at the ends of what their bits hold read
// unsigned or as two's complement.
TEST_F(FlowMgr, ValuesThatFillTheirFieldsAreTaken)
{
    // 255 is the largest count 8 bits hold; the refused flows above start at 256. The false
    // argument selects the final trigger, seen as the 1 in the lowest bit of the word below.
    auto filled = flow(b, shape_of(2, 0, 0, 8), list(b.branch(nullptr, b.actions(list(b.trigger(false, 255))))));
    // The run of 11 ones in the expected word is made of 2 bits of state code, 8 bits of count and
    // the bit that puts the count to use. The state code is the state's own because the branch has
    // no transition.
    std::string text = run(filled.get());
    ASSERT_EQ(m_result, 0) << all_messages();
    // Stores, the next state (state 1's own code 11), the count, its use,
    // the segment and the final trigger.
    EXPECT_NE(text.find("bus_driver_state_s1_branch_0 = {{2{1'b0}}, {11{1'b1}}, 1'b0, 1'b1}"), std::string::npos)
        << text;
    // The sign of the value also selects the kind of comparison, so 4 bits are tried at both ends:
    // 15 in an unsigned one and -8 in a signed one. Of the values beyond them, 20 and -9 are
    // refused above.
    for (std::int64_t value : {15, -8}) {
        SCOPED_TRACE(value);
        auto root = flow(b, shape_of(2), list(b.branch(b.compare(SCI_COMPARE_EQUAL, 4, 0, value < 0, b.constant(value, 4),
                                                                 b.constant(0, 4)),
                                                       b.actions({}))));
        text = run(root.get());
        EXPECT_EQ(m_result, 0) << all_messages();
    }
}

// Trees outside what the module can be built from get the assertion error
// and an error file, not a module with undriven or clashing logic.
TEST_F(FlowMgr, TreesOutsideTheModelAreRefusedWithTheAssertionError)
{
    // Names the tree in words, since these rows all expect the same message and could not be told
    // apart by it.
    struct ROW {
        const char *what;
        std::function<MACHINE()> make;
    };
    // Puts the condition into the single branch of state s1, in a flow that has one counter and
    // one flag.
    auto when = [&](NODE condition) {
        return flow(b, shape_of(2, 1, 1), list(b.branch(std::move(condition), b.actions({}))));
    };
    const ROW rows[] = {
        {"33 states",
         [&] {
             // 33 states are one more than the 32 that have a code, because the last of those
             // already uses bit 31.
             SHAPE shape = shape_of(33);
             std::vector<NODE> bodies;
             // Gives the 32 bodies that belong to 33 states, so the number of inputs matches the
             // shape and the state count is what gets refused.
             for (int s = 1; s < 33; ++s)
                 bodies.push_back(b.state_body("s" + std::to_string(s), list(b.branch(nullptr, b.actions({})))));
             return b.state_machine(shape, b.resource_list({}), std::move(bodies));
         }},
        {"comparison code 6",
         [&] { return when(b.compare(6, 4, 0, false, b.constant(1, 4), b.constant(2, 4))); }},
        {"unconditional branch before the last",
         [&] {
             // The branch without a condition comes first here; the same two branches in the
             // opposite order would be allowed.
             return flow(b, shape_of(2), list(b.branch(nullptr, b.actions({})),
                                              b.branch(b.condition_input(0), b.actions({}))));
         }},
        {"state body without branches", [&] { return flow(b, shape_of(2), {}); }},
        {"configurable post-fill without post-fill bits",
         [&] { return flow(b, shape_of(2), list(b.branch(nullptr, b.actions(list(b.trigger(false, 3, true)))))); }},
        {"counter the resource list does not declare",
         [&] { return b.state_machine(shape_of(2, 1), b.resource_list({}), list(b.state_body("s1", {}))); }},
        {"transition past the last state",
         [&] { return flow(b, shape_of(3), list(b.branch(nullptr, b.actions(list(b.go_to(2)))))); }},
        {"branch reached by the visitor", [&] { return when(b.branch(b.condition_input(0), b.actions({}))); }},
        {"bitwise node", [&] { return when(b.bitwise(SCI_LOGICAL_AND, 1, 0, list(b.condition_input(0), b.condition_input(1)))); }},
        {"shift node", [&] { return when(b.shift(SCI_SHIFT_ROTATE, 1, 0, b.condition_input(0))); }},
        {"input wire", [&] { return when(b.wire(0)); }},
        {"output node", [&] { return when(b.output(1, 0, b.condition_input(0))); }},
        {"event counter", [&] { return when(b.event_counter(4, 0, b.condition_input(0))); }},
        {"pattern match", [&] { return when(b.pattern_match(1, 0, 1, 0, b.condition_input(0))); }},
        {"incremental pattern match", [&] { return when(b.incremental_pattern_match(1, b.condition_input(0))); }},
        {"concatenation", [&] { return when(b.concatenate(2, 0, list(b.condition_input(0), b.condition_input(1)))); }},
    };
    // No valid flow is run between these rows; run itself clears the error count after each one.
    for (const ROW &row : rows) {
        SCOPED_TRACE(row.what);
        auto root = row.make();
        std::string text = run(root.get());
        EXPECT_EQ(m_result, 1);
        // The words "inside rtl_body" tell this error from the one for missing names, which is
        // raised outside it.
        EXPECT_TRUE(posted("Assertion failure inside rtl_body at tzl_sld_ela_trigger_flow_mgr")) << all_messages();
        // Unlike the flows refused with a text of their own, these leave a file, and its contents
        // must mark it as an error file.
        EXPECT_NE(text.find("ERROR FILE"), std::string::npos);
    }
}

// A state's code sets the bit of its number and bit 0, except that state 0 is all zeros: state 3
// gives 8 + 1 = 9 and state 31 gives 0x80000001. With 32 states the highest number still fits a
// 32-bit code.
TEST_F(FlowMgr, ThirtyTwoStatesHaveDistinctCodes)
{
    EXPECT_EQ(TZL_SLD_ELA_TRIGGER_FLOW_MGR::encode_state(0), 0u);
    EXPECT_EQ(TZL_SLD_ELA_TRIGGER_FLOW_MGR::encode_state(3), 9u);
    EXPECT_EQ(TZL_SLD_ELA_TRIGGER_FLOW_MGR::encode_state(31), 0x80000001u);
    // A transition to the last of 32 states drives bit 31 of the code.
    std::vector<NODE> bodies;
    // Transition targets count from the first body, so target 30 is state 31, the last of the 32.
    bodies.push_back(b.state_body("s1", list(b.branch(nullptr, b.actions(list(b.go_to(30)))))));
    // Adds the bodies s2 to s31, which makes 31 with s1, one fewer than the states.
    for (int s = 2; s < 32; ++s)
        bodies.push_back(b.state_body("s" + std::to_string(s), list(b.branch(nullptr, b.actions({})))));
    auto root = b.state_machine(shape_of(32), b.resource_list({}), std::move(bodies));
    std::string text = run(root.get());
    ASSERT_EQ(m_result, 0) << all_messages();
    // Read from the top: 2 store bits, bit 31 of the code, 30 zeros, bit 0 of the code, and the 3
    // low bits for post-fill use and the triggers. That makes 2 + 32 + 3 = 37 bits.
    EXPECT_NE(text.find("bus_driver_state_s1_branch_0 = {{2{1'b0}}, 1'b1, {30{1'b0}}, 1'b1, {3{1'b0}}}"),
              std::string::npos)
        << text.substr(text.find("bus_driver_state_s1_branch_0 ="), 120);
}

// The name and directory passed to the entry point apply only if the generator has no file name
// yet. The blocks use separate generators, since one generator makes a single flow.
TEST_F(FlowMgr, EntryPointNamesTheFileOnlyWhenTheHostDidNot)
{
    auto root = plain(b, shape_of(2));
    {
        // A file the host named keeps its name and directory; the language
        // still applies.
        TZL_SLD_ELA_TRIGGER_FLOW_MGR gen;
        gen.get_inheritable();
        // Sets the file the way a host would, before the entry point is called; done afterwards it
        // would come too late for the generation.
        std::string names = "TZL_OUTPUT_DIRECTORY=" + m_dir.path() + "/,TZL_FILE=chosen.vhd";
        gen.init_param_list_from_string(names.c_str(), false);
        // The directory given here does not have to exist, because the name set above wins and
        // this one must not be used.
        tzl_sld_ela_trigger_flow_mgr(&gen, root.get(), nullptr, "ignored", "/nonexistent/", "VHDL", "Korvel");
        EXPECT_EQ(gen.generator_result(), 0);
        EXPECT_NE(read_text(m_dir.file("chosen.vhd")).find("ENTITY  chosen IS"), std::string::npos);
        EXPECT_FALSE(file_exists(m_dir.file("ignored")));
    }
    // The VHDL run leaves its language in the process-wide setting; it is put back before the next
    // block generates Verilog.
    NBL_ELEMENT::m_language = 0;
    {
        // The family is one value: a comma in it starts no assignment.
        TZL_SLD_ELA_TRIGGER_FLOW_MGR gen;
        gen.get_inheritable();
        // If this text were split at the comma, its second half would read as a file assignment
        // and move the output to elsewhere.v.
        std::string family = "Korvel,TZL_FILE=" + m_dir.file("elsewhere.v");
        tzl_sld_ela_trigger_flow_mgr(&gen, root.get(), nullptr, "named.v", (m_dir.path() + "/").c_str(), "Verilog",
                                     family.c_str());
        EXPECT_TRUE(file_exists(m_dir.file("named.v")));
        EXPECT_FALSE(file_exists(m_dir.file("elsewhere.v")));
        // The result of this run is not checked, just which file exists, so errors it may have
        // counted are cleared here.
        NBL_MSG_HANDLER::reset_error_count();
    }
    {
        // An empty directory keeps the default one.
        TZL_SLD_ELA_TRIGGER_FLOW_MGR gen;
        // Calls the naming step by itself, without a flow, so the parameters can be read back
        // directly.
        gen.set_top_level_entity_name("entity_x", "", "VHDL");
        EXPECT_EQ(gen.parameter_string("TZL_FILE").get_value(false), "entity_x");
        // The empty directory must not overwrite the default, which is the current directory.
        EXPECT_EQ(gen.parameter_string("TZL_OUTPUT_DIRECTORY").get_value(false), ".");
        EXPECT_EQ(gen.parameter_string("TZL_HDL_LANGUAGE").get_value(false), "VHDL");
    }
    NBL_ELEMENT::m_language = 0;
}

// Covers a null file name, a null directory and a generator that is used twice. In all three cases
// the result is 1 and no file may be left.
TEST_F(FlowMgr, EntryPointRefusesMissingNamesAndASecondGeneration)
{
    auto root = plain(b, shape_of(2));
    // Pass 0 leaves out the file name and pass 1 the directory; the other arguments stay valid, so
    // the error can come from nothing else.
    for (int missing = 0; missing < 2; ++missing) {
        TZL_SLD_ELA_TRIGGER_FLOW_MGR gen;
        gen.get_inheritable();
        std::string dir = m_dir.path() + "/";
        tzl_sld_ela_trigger_flow_mgr(&gen, root.get(), nullptr, missing == 0 ? nullptr : "flow.v",
                                     missing == 1 ? nullptr : dir.c_str(), "Verilog", "Korvel");
        EXPECT_EQ(gen.generator_result(), 1);
        // The assertion may stand among other messages, so the loop looks through them all instead
        // of relying on its place.
        bool assertion = false;
        for (const std::string &m : messages_of(gen))
            assertion |= m.find("Assertion failure outside rtl_body") != std::string::npos;
        EXPECT_TRUE(assertion);
        EXPECT_FALSE(file_exists(m_dir.file("flow.v")));
        // Clears the count so that the next pass and the generation after the loop start without
        // errors.
        NBL_MSG_HANDLER::reset_error_count();
    }

    TZL_SLD_ELA_TRIGGER_FLOW_MGR gen;
    gen.get_inheritable();
    std::string dir = m_dir.path() + "/";
    tzl_sld_ela_trigger_flow_mgr(&gen, root.get(), nullptr, "flow.v", dir.c_str(), "Verilog", "Korvel");
    // The first generation has to succeed, or the refusal below would not show that it is the
    // second call that is turned down.
    EXPECT_EQ(gen.generator_result(), 0);
    ASSERT_TRUE(file_exists(m_dir.file("flow.v")));
    // The file of the first call is removed, so the last check can tell whether the second call
    // wrote one.
    std::remove(m_dir.file("flow.v").c_str());
    tzl_sld_ela_trigger_flow_mgr(&gen, root.get(), nullptr, "flow.v", dir.c_str(), "Verilog", "Korvel");
    EXPECT_EQ(gen.generator_result(), 1);
    // The whole text is compared, identifier included, and it must be the last message, after any
    // that the first generation posted.
    EXPECT_EQ(messages_of(gen, true).back(),
              "ERROR: The trigger flow manager generates one flow per generator; create a new generator for another "
              "flow/ETZL_SLD_ELA_TRIGGER_FLOW_MGR_SECOND_GENERATION");
    EXPECT_FALSE(file_exists(m_dir.file("flow.v")));
}

// Without a state machine the run still counts as a success and writes a module, here checked by
// its text and by handing it to a simulator in both languages.
TEST_F(FlowMgr, NullStateMachineGivesAPortlessModuleThatTheSimulatorsAccept)
{
    // Both nulls reach the entry point as they are: no tree and no bitstream.
    std::string text = run(nullptr, nullptr);
    EXPECT_EQ(m_result, 0) << all_messages();
    EXPECT_NE(text.find("module  flow"), std::string::npos) << text;
    // The clock is looked for as a sign of ports; a module without any must not mention it.
    EXPECT_EQ(text.find("acq_clk"), std::string::npos);
    // Has to run before the VHDL generation, which replaces flow.v.
    auto icarus = hdl_testing::run_icarus({m_dir.file("flow.v")}, "flow", m_dir.path());
    EXPECT_TRUE(icarus.ok) << icarus.output;

    run(nullptr, nullptr, "VHDL");
    // Put back at once, so that nothing after the VHDL run in this process depends on it.
    NBL_ELEMENT::m_language = 0;
    EXPECT_EQ(m_result, 0) << all_messages();
    // run writes to flow.v in either language, so the VHDL text is copied to a file with its own
    // extension before GHDL reads it.
    std::string vhdl = m_dir.write("flow.vhd", read_text(m_dir.file("flow.v")));
    auto ghdl = hdl_testing::run_ghdl({vhdl}, "flow", m_dir.path());
    EXPECT_TRUE(ghdl.ok) << ghdl.output;
}

}  // namespace
