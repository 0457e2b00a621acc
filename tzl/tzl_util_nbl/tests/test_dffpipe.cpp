#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_timing.h"
#include "tzl_dffpipe.h"
#include "util_nbl_test_support.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

// Three 4-bit pipelines of delays 0, 1 and 3 on the same inputs.
class PIPE_TOP : public NBL_GENERATOR {
public:
    PIPE_TOP()
        : NBL_GENERATOR(nullptr, "pipe_top", ""), clk(this, "clk"), din(this, "din", 4), ena(this, "ena"),
          clrn(this, "clrn"), prn(this, "prn"), sclr(this, "sclr"), q0(this, "q0", 4), q1(this, "q1", 4),
          q3(this, "q3", 4)
    {
    }

    void rtl_body(std::ostream &out) override
    {
        NBL_PORT_OUTPUT *outputs[] = {&q0, &q1, &q3};
        const int delays[] = {0, 1, 3};
        for (int i = 0; i < 3; ++i) {
            TZL_DFFPIPE *pipe = new TZL_DFFPIPE(this, ("iname=pipe" + std::to_string(delays[i])).c_str(), 0);
            nbl_assert_check(pipe != nullptr, __LINE__, __FILE__);
            pipe->WIDTH = 4;
            pipe->DELAY = delays[i];
            pipe->clock = clk;
            pipe->d = din;
            pipe->ena = ena;
            pipe->clrn = clrn;
            pipe->prn = prn;
            pipe->sclr = sclr;
            *outputs[i] = pipe->q;
            pipes.push_back(pipe);
        }
        dump_hdl(out);
    }

    std::vector<TZL_DFFPIPE *> pipes;
    NBL_PORT_INPUT clk, din, ena, clrn, prn, sclr;
    NBL_PORT_OUTPUT q0, q1, q3;
};

struct STEP {
    unsigned din;
    bool ena, clrn, prn, sclr;
};

// A chain of `depth` 4-bit stages: enable, a synchronous clear at every
// stage's input, and asynchronous clear and preset.
struct CHAIN {
    explicit CHAIN(int depth) : stages(depth, 0) {}
    void asynchronous(const STEP &s)
    {
        for (unsigned &stage : stages) {
            if (!s.clrn)
                stage = 0;
            else if (!s.prn)
                stage = 15;
        }
    }
    // An asynchronous control still active at the edge wins over it.
    void edge(const STEP &s)
    {
        if (s.ena) {
            for (size_t j = stages.size(); j-- > 1;)
                stages[j] = s.sclr ? 0 : stages[j - 1];
            if (!stages.empty())
                stages[0] = s.sclr ? 0 : s.din;
        }
        asynchronous(s);
    }
    unsigned out(const STEP &now) const { return stages.empty() ? now.din : stages.back(); }
    std::vector<unsigned> stages;
};

class DffpipeTest : public UtilNblTest {};

// Delays 0, 1 and 3 against a reference chain, with every control exercised,
// in Icarus and GHDL.
TEST_F(DffpipeTest, PipelinesDelayByTheirDepth)
{
    std::mt19937 rng(11);
    auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
    std::vector<STEP> steps;
    for (int i = 0; i < 200; ++i) {
        bool quiet = i < 2;
        STEP s{static_cast<unsigned>(rng() % 16), chance(80), quiet || !chance(6), true, chance(12)};
        s.prn = quiet || !s.clrn || !chance(6);  // never both asynchronous controls at once
        steps.push_back(s);
    }
    // The value checked after cycle i has seen the edge of step i and the
    // asynchronous controls (and the input, for the wire) of the step after.
    std::vector<std::vector<Bits>> expected;
    CHAIN one(1), three(3);
    one.asynchronous(steps[0]);
    three.asynchronous(steps[0]);
    for (size_t i = 0; i < steps.size(); ++i) {
        const STEP &next = steps[i + 1 < steps.size() ? i + 1 : i];
        one.edge(steps[i]);
        three.edge(steps[i]);
        one.asynchronous(next);
        three.asynchronous(next);
        // The VHDL testbench holds every input at 0 for the first delta
        // cycle, which presets the stages before the first vector; only the
        // first two checks still see what that left in the last stage.
        expected.push_back({Bits(4, next.din), Bits(4, one.out(next)),
                            i < 2 ? Bits::dont_care(4) : Bits(4, three.out(next))});
    }

    hdl_testing::OperatorTest test;
    test.design.top = "pipe_top";
    test.design.inputs = {Port::vec("din", 4), Port::bit("ena"), Port::bit("clrn"), Port::bit("prn"),
                          Port::bit("sclr")};
    test.design.outputs = {Port::vec("q0", 4), Port::vec("q1", 4), Port::vec("q3", 4)};
    test.design.clock = "clk";
    test.design.latency = 1;
    for (const STEP &s : steps)
        test.corner_cases.push_back({Bits(4, s.din), Bits(1, s.ena), Bits(1, s.clrn), Bits(1, s.prn), Bits(1, s.sclr)});
    test.random_vectors = 0;
    auto next = std::make_shared<size_t>(0);
    test.model = [&expected, next](const std::vector<Bits> &) { return expected[(*next)++ % expected.size()]; };

    for (const char *file : {"pipe_top.v", "pipe_top.vhd"}) {
        SCOPED_TRACE(file);
        hdl_testing::ScratchDir dir;
        bool vhdl = std::string(file).back() == 'd';
        PIPE_TOP gen;
        std::string text = generate_into(gen, dir, file, {"clk", "din", "ena", "clrn", "prn", "sclr", "q0", "q1", "q3"});
        ASSERT_EQ(gen.generator_result(), 0) << text;
        *next = 0;
        hdl_testing::CheckResult result =
            vhdl ? hdl_testing::check_vhdl(test, files_with(dir.path(), ".vhd"), dir.path())
                 : hdl_testing::check_verilog(test, files_with(dir.path(), ".v"), dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.report() << text;
    }
}

// Unconnected controls leave every stage enabled, never cleared or preset.
TEST_F(DffpipeTest, UnconnectedControlsKeepThePipeRunning)
{
    class BARE_TOP : public NBL_GENERATOR {
    public:
        BARE_TOP() : NBL_GENERATOR(nullptr, "bare_top", ""), clk(this, "clk"), din(this, "din", 3), q(this, "q", 3) {}
        void rtl_body(std::ostream &out) override
        {
            TZL_DFFPIPE *pipe = new TZL_DFFPIPE(this, "iname=pipe", 0);
            nbl_assert_check(pipe != nullptr, __LINE__, __FILE__);
            pipe->WIDTH = 3;
            pipe->DELAY = 2;
            pipe->clock = clk;
            pipe->d = din;
            q = pipe->q;
            dump_hdl(out);
        }
        NBL_PORT_INPUT clk, din;
        NBL_PORT_OUTPUT q;
    };
    hdl_testing::ScratchDir dir;
    BARE_TOP gen;
    std::string text = generate_into(gen, dir, "bare_top.v", {"clk", "din", "q"});
    ASSERT_EQ(gen.generator_result(), 0) << text;
    hdl_testing::OperatorTest test;
    test.design.top = "bare_top";
    test.design.inputs = {Port::vec("din", 3)};
    test.design.outputs = {Port::vec("q", 3)};
    test.design.clock = "clk";
    test.design.latency = 2;
    test.model = [](const std::vector<Bits> &in) { return std::vector<Bits>{in[0]}; };
    test.random_vectors = 60;
    hdl_testing::CheckResult result = hdl_testing::check_verilog(test, files_with(dir.path(), ".v"), dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

// Registers counted: WIDTH per stage, none for the wire; the internal option
// that keeps the stages registers is written with the pipeline.
TEST_F(DffpipeTest, ResourcesAndInternalOption)
{
    struct {
        int delay;
        const char *count;
    } cases[] = {
        {0, ""},
        {1, "4 lut;"},
        {3, "12 lut;"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.delay);
        TZL_DFFPIPE pipe(nullptr, "", 0);
        std::string parameters = "WIDTH=4,DELAY=" + std::to_string(c.delay);
        ASSERT_TRUE(pipe.init_param_list_from_string(parameters.c_str(), false));
        for (const char *port : {"clock", "d", "q"})
            pipe.set_port_to_used(port);
        EXPECT_STREQ(pipe.get_resource_count(), c.count);
        ASSERT_EQ(pipe.get_internal_options().size(), 1u);
        EXPECT_EQ(pipe.get_internal_options()[0], "AUTO_SHIFT_REGISTER_RECOGNITION=OFF");
    }
}

}  // namespace

namespace {

// Two pipelines with cut assignments between them: each assignment whose
// source is a pipeline moves to the stage its kind names (the first stage
// for the two crossing cuts, the last for the memory cut).
TEST_F(DffpipeTest, TimingAssignmentsMoveToTheStages)
{
    class CUT_TOP : public NBL_GENERATOR {
    public:
        CUT_TOP() : NBL_GENERATOR(nullptr, "cut_top", ""), clk(this, "clk"), din(this, "din", 2), q(this, "q", 2) {}
        void rtl_body(std::ostream &out) override
        {
            from = new TZL_DFFPIPE(this, "iname=from", 0);
            nbl_assert_check(from != nullptr, __LINE__, __FILE__);
            to = new TZL_DFFPIPE(this, "iname=to", 0);
            nbl_assert_check(to != nullptr, __LINE__, __FILE__);
            for (TZL_DFFPIPE *pipe : {from, to}) {
                pipe->WIDTH = 2;
                pipe->DELAY = 3;
            }
            for (const char *kind : {"TZL_DCFIFO_DUAL_CLOCK_TAN_CUT", "TZL_DCFIFO_DUAL_CLOCK_LE_RAM_CUT",
                                     "TZL_DCFIFO_DUAL_CLOCK_LE_RAM5_CUT", "OTHER_CUT"})
                records.push_back(new NBL_TIMING_ASSIGNMENT(this, kind, "CUT=ON", from, to, false));
            from->clock = clk;
            from->d = din;
            to->clock = clk;
            to->d = from->q;
            q = to->q;
            dump_hdl(out);
        }
        TZL_DFFPIPE *from = nullptr, *to = nullptr;
        std::vector<NBL_TIMING_ASSIGNMENT *> records;
        NBL_PORT_INPUT clk, din;
        NBL_PORT_OUTPUT q;
    };
    hdl_testing::ScratchDir dir;
    CUT_TOP gen;
    std::string text = generate_into(gen, dir, "cut_top.v", {"clk", "din", "q"});
    ASSERT_EQ(gen.generator_result(), 0) << text;
    ASSERT_EQ(gen.records.size(), 4u);
    // The stages of a pipeline, in the order they were made.
    auto stages_of = [](NBL_GENERATOR *pipe) {
        std::vector<NBL_GENERATOR *> stages;
        NBL_ELEMENT_MAP subs;
        pipe->get_subdesign_generator_objects(subs);
        for (auto &entry : subs)
            stages.push_back(static_cast<NBL_GENERATOR *>(entry.second));
        return stages;
    };
    std::vector<NBL_GENERATOR *> stages = stages_of(gen.from);
    ASSERT_EQ(stages.size(), 3u);
    for (NBL_TIMING_ASSIGNMENT *record : gen.records) {
        SCOPED_TRACE(record->get_assignment_type());
        NBL_GENERATOR *source = record->get_source();
        if (record->get_assignment_type() == "OTHER_CUT") {
            EXPECT_EQ(source, gen.from);
            continue;
        }
        ASSERT_NE(source, gen.from);
        EXPECT_EQ(source->get_name(), "dffe");
        EXPECT_EQ(source->get_parent(), gen.from);
    }
    // The first stage takes d through the clear gate; the last drives q.
    NBL_DFFE *first = static_cast<NBL_DFFE *>(gen.records[0]->get_source());
    NBL_DFFE *last = static_cast<NBL_DFFE *>(gen.records[1]->get_source());
    ASSERT_TRUE(first->d.get_driver() && first->d.get_driver()->is_logic());
    EXPECT_EQ(static_cast<NBL_PORT_LOGIC *>(first->d.get_driver())->get_first_operand(), &gen.from->d);
    EXPECT_EQ(gen.from->q.get_driver(), &last->q);
    EXPECT_EQ(gen.records[2]->get_source(), first);
}

}  // namespace
