#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mlib_integer.h"
#include "nbl_concat.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_msg.h"
#include "nbl_range.h"
#include "nbl_simulator.h"
#include "nbl_test_fixtures.h"

namespace {

MLIB_UINTEGER bits(const char *text)
{
    MLIB_UINTEGER value(0, static_cast<unsigned>(std::string(text).size()));
    value.set_value_from_bin_string(text);
    return value;
}

std::string text_of(const MLIB_UINTEGER &value) { return value.as_bin_string(); }

// A generator whose netlist the tests build directly.
class SIM_GEN : public NBL_GENERATOR {
public:
    explicit SIM_GEN(NBL_GENERATOR *parent = nullptr, const char *text = "")
        : NBL_GENERATOR(parent, "sim_gen", text), a(this, "a", 4), b(this, "b", 4), s(this, "s"),
          y(this, "y", 4), z(this, "z")
    {
    }
    using NBL_GENERATOR::set_in_rtl_body;
    using NBL_GENERATOR::set_out_of_rtl_body;
    using NBL_GENERATOR::set_instance_name;

    NBL_PORT_INPUT a;
    NBL_PORT_INPUT b;
    NBL_PORT_INPUT s;
    NBL_PORT_OUTPUT y;
    NBL_PORT_OUTPUT z;
};

// A SIM_GEN with a model the test supplies.
class MODEL_GEN : public SIM_GEN {
public:
    explicit MODEL_GEN(NBL_GENERATOR *parent = nullptr, const char *text = "") : SIM_GEN(parent, text) {}
    bool evaluate_model(NBL_SIMULATOR *simulator) override
    {
        if (model)
            model(*simulator);
        return true;
    }

    std::function<void(NBL_SIMULATOR &)> model;
};

class SimulatorTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

// Wires w_and, w_or, w_xor, w_not (of a and b) and w_range (bits 2..1 of
// b), built inside the generator's rtl body.
struct GATE_WIRES {
    NBL_WIRE *and_ab;
    NBL_WIRE *xor_ab;
};

GATE_WIRES add_gate_wires(SIM_GEN &gen)
{
    NBL_WIRE *w_and = new NBL_WIRE(&gen, "w_and", 4);
    NBL_WIRE *w_or = new NBL_WIRE(&gen, "w_or", 4);
    NBL_WIRE *w_xor = new NBL_WIRE(&gen, "w_xor", 4);
    NBL_WIRE *w_not = new NBL_WIRE(&gen, "w_not", 4);
    NBL_WIRE *w_range = new NBL_WIRE(&gen, "w_range", 2);
    *w_and = gen.a & gen.b;
    *w_or = gen.a | gen.b;
    *w_xor = gen.a ^ gen.b;
    *w_not = !gen.a;
    *w_range = gen.b.range(2, 1);
    return {w_and, w_xor};
}

// Gates, ranges and concatenations on defined and undefined inputs.
TEST_F(SimulatorTest, ExpressionsPropagateDefinedAndUndefinedBits)
{
    struct CASE {
        const char *a;
        const char *b;
        const char *s;
        const char *and_ab, *or_ab, *xor_ab, *not_a, *range, *concat;
    };
    const CASE cases[] = {
        {"1100", "1010", "1", "1000", "1110", "0110", "0011", "01", "1100"},
        // b undefined: 0 AND x is 0, 1 OR x is 1, everything else x.
        {"1100", "xxxx", "0", "xx00", "11xx", "xxxx", "0011", "xx", "0100"},
        // a undefined.
        {"xxxx", "0000", "x", "0000", "xxxx", "xxxx", "xxxx", "00", "xxxx"},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b + " " + c.s);
        SIM_GEN gen;
        gen.set_in_rtl_body();
        GATE_WIRES wires = add_gate_wires(gen);
        NBL_WIRE *w_concat = new NBL_WIRE(&gen, "w_concat", 4);
        *w_concat = (gen.s, gen.a.range(2, 0));
        gen.y = *wires.and_ab;
        gen.set_out_of_rtl_body();

        NBL_SIMULATOR sim(&gen, nullptr);
        sim.set_port_value("a", bits(c.a));
        sim.set_port_value("b", bits(c.b));
        sim.set_port_value("s", bits(c.s));
        EXPECT_TRUE(sim.evaluate());
        EXPECT_EQ(text_of(sim.get_port_value("w_and")), c.and_ab);
        EXPECT_EQ(text_of(sim.get_port_value("w_or")), c.or_ab);
        EXPECT_EQ(text_of(sim.get_port_value("w_xor")), c.xor_ab);
        EXPECT_EQ(text_of(sim.get_port_value("w_not")), c.not_a);
        EXPECT_EQ(text_of(sim.get_port_value("w_range")), std::string(c.range));
        EXPECT_EQ(text_of(sim.get_port_value("w_concat")), c.concat);
        EXPECT_EQ(text_of(sim.get_port_value("y")), c.and_ab);
    }
}

// One simulator driven by stimulus after stimulus: every node follows its
// drivers' new values on each evaluation, not only on the first.
TEST_F(SimulatorTest, EachNewStimulusIsFollowedByTheSameSimulator)
{
    SIM_GEN gen;
    gen.set_in_rtl_body();
    gen.y = *add_gate_wires(gen).xor_ab;
    gen.set_out_of_rtl_body();

    struct STEP {
        const char *a, *b;
        const char *and_ab, *or_ab, *xor_ab, *not_a, *range;
    };
    // The range keeps the bits it had while its source is undefined.
    const STEP steps[] = {
        {"1100", "1010", "1000", "1110", "0110", "0011", "01"},
        {"0110", "0011", "0010", "0111", "0101", "1001", "01"},
        {"1111", "0101", "0101", "1111", "1010", "0000", "10"},
        {"0101", "xxxx", "0x0x", "x1x1", "xxxx", "1010", "10"},
        {"0000", "1100", "0000", "1100", "1100", "1111", "10"},
    };
    NBL_SIMULATOR sim(&gen, nullptr);
    for (const STEP &step : steps) {
        SCOPED_TRACE(std::string(step.a) + " " + step.b);
        sim.set_port_value("a", bits(step.a));
        sim.set_port_value("b", bits(step.b));
        EXPECT_TRUE(sim.evaluate());
        EXPECT_EQ(text_of(sim.get_port_value("w_and")), step.and_ab);
        EXPECT_EQ(text_of(sim.get_port_value("w_or")), step.or_ab);
        EXPECT_EQ(text_of(sim.get_port_value("w_xor")), step.xor_ab);
        EXPECT_EQ(text_of(sim.get_port_value("w_not")), step.not_a);
        EXPECT_EQ(text_of(sim.get_port_value("w_range")), std::string(step.range));
        EXPECT_EQ(text_of(sim.get_port_value("y")), step.xor_ab);
    }
}

TEST_F(SimulatorTest, NodeNamesIgnoreCaseAndUnknownNamesAreHarmless)
{
    SIM_GEN gen;
    NBL_SIMULATOR sim(&gen, nullptr);
    EXPECT_TRUE(sim.node_exists("A"));
    EXPECT_EQ(sim.get_node("Y"), sim.get_node("y"));
    sim.set_port_value("B", 5);
    EXPECT_EQ(sim.get_port_value("b").uint(), 5u);
    EXPECT_FALSE(sim.get_port_value("b").has_x());

    EXPECT_FALSE(sim.node_exists("nothing"));
    EXPECT_EQ(sim.get_node("nothing"), nullptr);
    sim.set_port_value("nothing", 1);
    MLIB_UINTEGER unknown = sim.get_port_value("nothing");
    EXPECT_EQ(unknown.width(), 1u);
    EXPECT_TRUE(unknown.is_x(0, 0));
}

TEST_F(SimulatorTest, NodeStoreRules)
{
    SIM_GEN gen;
    NBL_SIMULATOR sim(&gen, nullptr);
    NBL_SIMULATION_NODE *node = sim.get_node("a");
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->get_value()->has_x());
    // A value with an undefined bit always counts as changed by a number.
    node->set_value(0);
    EXPECT_TRUE(node->has_changed());
    node->set_value(0);
    EXPECT_FALSE(node->has_changed());
    node->set_value(bits("0000"));
    EXPECT_FALSE(node->has_changed());
    node->set_value(bits("000x"));
    EXPECT_TRUE(node->has_changed());
    node->set_value(bits("0000"));
    EXPECT_TRUE(node->has_changed());
    node->initialize();
    EXPECT_TRUE(node->has_changed());
    EXPECT_EQ(text_of(*node->get_value()), "xxxx");
}

TEST_F(SimulatorTest, RangeBitsKeepTheirValueWhileTheSourceIsUndefined)
{
    SIM_GEN gen;
    gen.set_in_rtl_body();
    NBL_WIRE *w = new NBL_WIRE(&gen, "w", 2);
    *w = gen.a.range(3, 2);
    gen.set_out_of_rtl_body();
    NBL_SIMULATOR sim(&gen, nullptr);
    sim.set_port_value("a", bits("1000"));
    EXPECT_TRUE(sim.evaluate());
    EXPECT_EQ(text_of(sim.get_port_value("w")), "10");
    sim.set_port_value("a", bits("x1xx"));
    EXPECT_TRUE(sim.evaluate());
    EXPECT_EQ(text_of(sim.get_port_value("w")), "11");
}

TEST_F(SimulatorTest, SecondCreateKeepsValues)
{
    SIM_GEN gen;
    NBL_SIMULATOR sim(&gen, nullptr);
    sim.set_port_value("a", 9);
    int before = sim.get_simulation_node_count();
    gen.set_in_rtl_body();
    NBL_WIRE *w = new NBL_WIRE(&gen, "late", 4);
    *w = gen.a;
    gen.set_out_of_rtl_body();
    sim.create_simulation_objects();
    EXPECT_EQ(sim.get_simulation_node_count(), before + 1);
    EXPECT_EQ(sim.get_port_value("a").uint(), 9u);
    EXPECT_TRUE(sim.evaluate());
    EXPECT_EQ(sim.get_port_value("late").uint(), 9u);
}

// The iteration limit is n squared; a netlist that never settles ends with
// the warning, also when it is large.
TEST_F(SimulatorTest, IterationLimit)
{
    EXPECT_EQ(NBL_SIMULATOR::iteration_limit(1), 1.0);
    EXPECT_EQ(NBL_SIMULATOR::iteration_limit(7), 49.0);
    EXPECT_EQ(NBL_SIMULATOR::iteration_limit(60), 3600.0);
    // Large netlists: bounded work, still at least a few passes per node.
    EXPECT_EQ(NBL_SIMULATOR::iteration_limit(100), 262144.0 / 100);
    // Never fewer cycles than a netlist without loops needs.
    EXPECT_EQ(NBL_SIMULATOR::iteration_limit(5000), 5001.0);

    const std::string expected =
        "NBL_INTERNAL_WARNING: (Simulating osc with the provided stimulus caused the simulator to reach the "
        "maximum iteration limit.) The RTL netlist and the provided stimulus create an endless loop in internal "
        "simulation. It cannot be used to initialize the generators based on the stimulus.  Avoid using loops "
        "in the RTL netlist or choose an appropriate stimulus.";
    EXPECT_EQ(NBL_SIMULATOR::iteration_limit_warning("osc"), expected);

    for (int stages : {1, 3, 301}) {
        SCOPED_TRACE(stages);
        TEST_GEN gen(nullptr, "osc");
        NBL_PORT_INPUT run(&gen, "run");
        gen.set_port_to_used("run");
        gen.set_in_rtl_body();
        // A ring of inverters of odd length, closed through an AND with
        // run: run at 0 defines it, run at 1 lets it toggle for ever.
        std::vector<NBL_WIRE *> ring;
        for (int i = 0; i < stages; ++i)
            ring.push_back(new NBL_WIRE(&gen, "r" + std::to_string(i) + "_"));
        *ring[0] = !(*ring[stages - 1] & run);
        for (int i = 1; i < stages; ++i)
            *ring[i] = !*ring[i - 1];
        gen.set_out_of_rtl_body();
        NBL_SIMULATOR sim(&gen, nullptr);
        sim.set_port_value("run", 0);
        EXPECT_TRUE(sim.evaluate());
        for (auto &m : read_messages(gen))
            ADD_FAILURE() << m.text;
        sim.set_port_value("run", 1);
        EXPECT_FALSE(sim.evaluate());
        auto msgs = read_messages(gen);
        ASSERT_FALSE(msgs.empty());
        EXPECT_EQ(msgs.back().type, "WARNING");
        EXPECT_NE(msgs.back().text.find("Simulating osc with the provided stimulus"), std::string::npos);
        EXPECT_NE(msgs.back().text.find("choose an appropriate stimulus."), std::string::npos);
    }
}

TEST_F(SimulatorTest, SettlingOnTheFirstOrLastAllowedCycleIsNoWarning)
{
    {
        // Nothing defined: the first cycle changes nothing.
        SIM_GEN gen;
        NBL_SIMULATOR sim(&gen, nullptr);
        EXPECT_TRUE(sim.evaluate());
        EXPECT_TRUE(read_messages(gen).empty());
    }
    {
        // One node, defined on the first cycle by its constant: the limit of
        // one cycle is reached.
        TEST_GEN gen(nullptr, "one");
        gen.set_in_rtl_body();
        NBL_WIRE *w = new NBL_WIRE(&gen, "w", 4);
        *w = 3;
        gen.set_out_of_rtl_body();
        NBL_SIMULATOR sim(&gen, nullptr);
        ASSERT_EQ(sim.get_simulation_node_count(), 1);
        EXPECT_FALSE(sim.evaluate());
        EXPECT_EQ(read_messages(gen).size(), 1u);
        EXPECT_EQ(sim.get_port_value("w").uint(), 3u);
    }
    {
        // Two nodes in a chain filled in reverse name order: the second
        // cycle defines the last one, the third finds it stable (limit 4).
        TEST_GEN gen(nullptr, "two");
        gen.set_in_rtl_body();
        NBL_WIRE *second = new NBL_WIRE(&gen, "a_second");
        NBL_WIRE *first = new NBL_WIRE(&gen, "b_first");
        *first = 1;
        *second = *first;
        gen.set_out_of_rtl_body();
        NBL_SIMULATOR sim(&gen, nullptr);
        EXPECT_TRUE(sim.evaluate());
        EXPECT_TRUE(read_messages(gen).empty());
        EXPECT_EQ(sim.get_port_value("a_second").uint(), 1u);
    }
}

// A parent and a sub-generator: values cross the hierarchy both ways, and a
// simulator made for the sub-generator alone exchanges values with the
// parent's.
TEST_F(SimulatorTest, ChildSimulators)
{
    SIM_GEN top(nullptr);
    top.set_in_rtl_body();
    SIM_GEN *sub = new SIM_GEN(&top, "iname=u1");
    NBL_WIRE *inner = new NBL_WIRE(&top, "inner", 4);
    sub->a = top.a;
    sub->b = top.b;
    *inner = sub->y;
    top.y = *inner;
    top.set_out_of_rtl_body();
    sub->set_in_rtl_body();
    sub->y = sub->a ^ sub->b;
    sub->set_out_of_rtl_body();

    NBL_SIMULATOR sim(&top, nullptr);
    NBL_SIMULATOR *child = sim.get_simulator_for_generator(sub);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->get_parent(), &sim);
    EXPECT_EQ(sim.get_simulator_for_generator(&top), &sim);
    EXPECT_GT(sim.get_simulation_node_count(), static_cast<int>(5));

    sim.set_port_value("a", 12);
    sim.set_port_value("b", 10);
    EXPECT_TRUE(sim.evaluate());
    EXPECT_EQ(child->get_port_value("a").uint(), 12u);
    EXPECT_EQ(child->get_port_value("y").uint(), 6u);
    EXPECT_EQ(sim.get_port_value("y").uint(), 6u);

    // The sub-design's own simulator, as sub-design generation makes it.
    NBL_SIMULATOR own(sub, nullptr);
    own.update_stimulus_from_simulator(&sim);
    EXPECT_EQ(own.get_port_value("b").uint(), 10u);
    own.set_port_value("z", 1);
    sim.update_stimulus_from_simulator(&own);
    EXPECT_EQ(child->get_port_value("z").uint(), 1u);
    EXPECT_EQ(own.get_simulator_for_generator(&top), nullptr);
}

// Cycle by cycle, with the values after each and whether it found the
// netlist stable, as evaluating every node in every cycle gives them: a
// reader placed before its driver in the walk follows one cycle later, one
// placed after it in the same cycle; a node a model sets is evaluated again
// though nothing it reads changed, and the model's change counts in the
// cycle's last look; a change in one simulator reaches its readers in
// another, in both directions.
TEST_F(SimulatorTest, CyclesAsEvaluatingEveryNodeGivesThem)
{
    using VALUES = std::function<std::string(NBL_SIMULATOR &)>;
    auto run = [](NBL_SIMULATOR &sim, const VALUES &values, const std::vector<std::string> &expected) {
        for (size_t cycle = 0; cycle < expected.size(); ++cycle) {
            bool stable = sim.single_cycle_evaluate();
            EXPECT_EQ(values(sim) + (stable ? " stable" : ""), expected[cycle]) << "cycle " << cycle + 1;
        }
    };
    auto text = [](NBL_SIMULATOR &sim, const char *name) { return text_of(sim.get_port_value(name)); };

    {
        SCOPED_TRACE("readers before and after their drivers");
        SIM_GEN gen;
        gen.set_in_rtl_body();
        NBL_WIRE *c1 = new NBL_WIRE(&gen, "c1", 4);
        NBL_WIRE *c2 = new NBL_WIRE(&gen, "c2", 4);
        NBL_WIRE *c3 = new NBL_WIRE(&gen, "c3", 4);
        *c1 = *c2;
        *c2 = *c3;
        *c3 = gen.a;
        gen.y = *c1;
        gen.set_out_of_rtl_body();
        NBL_SIMULATOR sim(&gen, nullptr);
        VALUES values = [&](NBL_SIMULATOR &s) {
            return text(s, "c1") + " " + text(s, "c2") + " " + text(s, "c3") + " " + text(s, "y");
        };
        sim.set_port_value("a", bits("0101"));
        run(sim, values,
            {"xxxx xxxx 0101 xxxx", "xxxx 0101 0101 xxxx", "0101 0101 0101 0101", "0101 0101 0101 0101 stable"});
        // A second stimulus after the netlist settled takes the same way.
        sim.set_port_value("a", bits("1001"));
        run(sim, values,
            {"0101 0101 1001 0101", "0101 1001 1001 0101", "1001 1001 1001 1001", "1001 1001 1001 1001 stable"});
    }
    {
        SCOPED_TRACE("a model that overrides a driven node");
        MODEL_GEN gen;
        gen.set_in_rtl_body();
        NBL_WIRE *p = new NBL_WIRE(&gen, "p", 4);
        NBL_WIRE *copy = new NBL_WIRE(&gen, "p_copy", 4);
        *p = gen.a;
        *copy = *p;
        gen.set_out_of_rtl_body();
        gen.model = [](NBL_SIMULATOR &s) { s.set_port_value("p", bits("0111")); };
        NBL_SIMULATOR sim(&gen, nullptr);
        sim.set_port_value("a", bits("0101"));
        // p takes a's value back in every cycle before the model sets it
        // again, and its reader sees a's value: it never settles.
        run(sim, [&](NBL_SIMULATOR &s) { return text(s, "p") + " " + text(s, "p_copy"); },
            {"0111 0101", "0111 0101", "0111 0101", "0111 0101"});
    }
    {
        SCOPED_TRACE("a model that sets an undriven node once");
        MODEL_GEN gen;
        gen.set_in_rtl_body();
        NBL_WIRE *w = new NBL_WIRE(&gen, "w", 4);
        *w = gen.b;
        gen.set_out_of_rtl_body();
        int calls = 0;
        gen.model = [&](NBL_SIMULATOR &s) {
            if (calls++ == 0)
                s.set_port_value("b", bits("0011"));
        };
        NBL_SIMULATOR sim(&gen, nullptr);
        // The first cycle's nodes change nothing; the model's change alone
        // makes it unstable.
        run(sim, [&](NBL_SIMULATOR &s) { return text(s, "b") + " " + text(s, "w"); },
            {"0011 xxxx", "0011 0011", "0011 0011 stable"});
    }
    {
        SCOPED_TRACE("a node read across simulators");
        SIM_GEN top;
        top.set_in_rtl_body();
        MODEL_GEN *sub = new MODEL_GEN(&top, "iname=u1");
        NBL_WIRE *inner = new NBL_WIRE(&top, "inner", 4);
        sub->a = top.a;
        *inner = sub->y;
        top.y = *inner;
        top.set_out_of_rtl_body();
        // The sub-design's output is its model's: a + 1.
        sub->model = [](NBL_SIMULATOR &s) {
            MLIB_UINTEGER a = s.get_port_value("a");
            if (!a.has_x())
                s.set_port_value("y", MLIB_UINTEGER((a.uint() + 1) & 15u, 4));
        };
        NBL_SIMULATOR sim(&top, nullptr);
        NBL_SIMULATOR *child = sim.get_simulator_for_generator(sub);
        ASSERT_NE(child, nullptr);
        VALUES values = [&](NBL_SIMULATOR &s) {
            return text(s, "inner") + " " + text(s, "y") + " | " + text(*child, "a") + " " + text(*child, "y");
        };
        sim.set_port_value("a", bits("0101"));
        run(sim, values, {"xxxx xxxx | 0101 0110", "0110 0110 | 0101 0110", "0110 0110 | 0101 0110 stable"});
        sim.set_port_value("a", bits("1001"));
        run(sim, values, {"0110 0110 | 1001 1010", "1010 1010 | 1001 1010", "1010 1010 | 1001 1010 stable"});
    }
}

// Child simulators made again while their parent keeps its nodes: a change
// of a parent node their nodes read reaches only the new ones.
TEST_F(SimulatorTest, ChildSimulatorsMadeAgainAfterEvaluating)
{
    SIM_GEN top;
    top.set_in_rtl_body();
    SIM_GEN *sub = new SIM_GEN(&top, "iname=u1");
    sub->a = top.a;
    top.set_out_of_rtl_body();
    sub->set_in_rtl_body();
    NBL_WIRE *copy = new NBL_WIRE(sub, "copy", 4);
    *copy = sub->a;
    sub->set_out_of_rtl_body();

    NBL_SIMULATOR sim(&top, nullptr);
    sim.set_port_value("a", 3);
    EXPECT_TRUE(sim.evaluate());
    sim.create_simulation_objects();
    sim.set_port_value("a", bits("1100"));
    EXPECT_TRUE(sim.evaluate());
    NBL_SIMULATOR *child = sim.get_simulator_for_generator(sub);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(text_of(child->get_port_value("copy")), "1100");
}

// The register's model: preset before clear before data.
TEST_F(SimulatorTest, RegisterModel)
{
    struct CASE {
        bool use_prn, use_clrn;
        int prn, clrn;
        const char *d;
        const char *q;
    };
    const CASE cases[] = {
        {true, true, 0, 0, "0101", "1111"},
        {true, true, 1, 0, "0101", "0000"},
        {true, true, 1, 1, "0101", "0101"},
        {false, false, 0, 0, "0x01", "0x01"},  // unused controls are never consulted
        {true, false, 1, 0, "1x00", "1x00"},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.q);
        SIM_GEN top;
        top.set_in_rtl_body();
        NBL_DFFE *reg = new NBL_DFFE(&top, 4);
        reg->d = top.a;
        if (c.use_prn)
            reg->prn = top.b.range(0, 0);
        if (c.use_clrn)
            reg->clrn = top.b.range(1, 1);
        top.y = reg->q;
        top.set_out_of_rtl_body();
        NBL_SIMULATOR sim(&top, nullptr);
        sim.set_port_value("a", bits(c.d));
        sim.set_port_value("b", c.prn | (c.clrn << 1));
        EXPECT_TRUE(sim.evaluate());
        EXPECT_EQ(text_of(sim.get_port_value("y")), c.q);
    }

    // The start value comes from power_up.
    for (const char *level : {"dont_care", "HiGh"}) {
        SIM_GEN top;
        NBL_DFFE *reg = new NBL_DFFE(&top, 0);
        reg->power_up = level;
        NBL_SIMULATOR sim(reg, nullptr);
        sim.initialize();
        EXPECT_EQ(sim.get_port_value("q").uint(), std::string(level) == "HiGh" ? 1u : 0u) << level;
    }
}

// Settled values become power-up states: the register takes the level it
// settles at, and its asynchronous control moves to the side that restores
// that level.
TEST_F(SimulatorTest, SettledValuesBecomePowerUpStates)
{
    struct CASE {
        int d;
        bool drive_clrn;  // else prn
        const char *initial;
        const char *power_up;
        bool prn_driven, clrn_driven;
    };
    const CASE cases[] = {
        {1, true, "dont_care", "high", true, false},
        {0, false, "high", "LOW", false, true},
        {0, true, "dont_care", "dont_care", false, true},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.power_up);
        SIM_GEN top;
        top.set_in_rtl_body();
        NBL_DFFE *reg = new NBL_DFFE(&top, 0);
        reg->clk = top.s;
        reg->d = top.a.range(0, 0);
        if (c.drive_clrn)
            reg->clrn = top.b.range(0, 0);
        else
            reg->prn = top.b.range(0, 0);
        reg->power_up = c.initial;
        top.z = reg->q;
        top.set_out_of_rtl_body();
        NBL_SIMULATOR *sim = new NBL_SIMULATOR(&top, nullptr);
        top.register_simulator(sim);
        sim->set_port_value("a", c.d);
        sim->set_port_value("b", 1);
        top.set_in_rtl_body();
        top.initialize_generators_based_on_stimulus(sim);
        top.set_out_of_rtl_body();
        EXPECT_TRUE(nbl_equal_nocase(reg->power_up.get_value(false), c.power_up)) << reg->power_up.get_value(false);
        EXPECT_EQ(reg->prn.get_driver() != nullptr, c.prn_driven);
        EXPECT_EQ(reg->clrn.get_driver() != nullptr, c.clrn_driven);
    }

    // The power-up option follows the settled level: the option written
    // before the simulation gives way to the new one.
    {
        SIM_GEN top;
        top.set_in_rtl_body();
        NBL_DFFE *reg = new NBL_DFFE(&top, 0);
        reg->power_up = "low";
        reg->clk = top.s;
        reg->d = top.a.range(0, 0);
        top.z = reg->q;
        top.set_out_of_rtl_body();
        reg->customize_declaration_from_parameters();
        ASSERT_EQ(reg->get_internal_options(), std::vector<std::string>{"POWER_UP_LEVEL=LOW"});
        NBL_SIMULATOR sim(&top, nullptr);
        sim.set_port_value("a", 1);
        top.set_in_rtl_body();
        top.initialize_generators_based_on_stimulus(&sim);
        top.set_out_of_rtl_body();
        EXPECT_EQ(reg->get_internal_options(), std::vector<std::string>{"POWER_UP_LEVEL=HIGH"});
    }

    // A stimulus that does not settle initialises nothing.
    SIM_GEN top;
    top.set_in_rtl_body();
    NBL_WIRE *loop = new NBL_WIRE(&top, "loop");
    *loop = !*loop;
    NBL_DFFE *reg = new NBL_DFFE(&top, 0);
    reg->clk = top.s;
    reg->d = *loop;
    reg->clrn = top.b.range(0, 0);
    top.set_out_of_rtl_body();
    NBL_SIMULATOR sim(&top, nullptr);
    sim.set_port_value("loop", 0);
    top.initialize_generators_based_on_stimulus(&sim);
    EXPECT_NE(reg->clrn.get_driver(), nullptr);
    EXPECT_EQ(reg->prn.get_driver(), nullptr);
}

}  // namespace
