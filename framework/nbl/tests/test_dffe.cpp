/*
 * Checks a flip-flop element from several sides: the HDL it produces is simulated against a C++
 * reference model, its Verilog and VHDL text is compared with expected fragments, and its queries
 * are called directly. The parent classes supply the ports. Tests that run the generator connect
 * registers inside rtl_body and end with dump_hdl, while the others enter the builder state by
 * hand, connect one register and call its methods. The output language and the error count are
 * static state shared by the tests, so the fixture saves or resets them around each one.
 */
#include <unistd.h>

#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_msg.h"
#include "nbl_range.h"
#include "nbl_simulator.h"
#include "nbl_test_fixtures.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

// A parent with one register of each kind of control.
class REGS_TOP : public NBL_GENERATOR {
public:
    REGS_TOP()
        : NBL_GENERATOR(nullptr, "regs_top", ""), clk(this, "clk"), a(this, "a", 4), c(this, "c", 4),
          b(this, "b"), en(this, "en"), g(this, "g"), clr(this, "clr"), pre(this, "pre"), ld(this, "ld"),
          ldat(this, "ldat"), sc(this, "sc"), sl(this, "sl"), y_vec(this, "y_vec", 4), y_inv(this, "y_inv"),
          y_en(this, "y_en"), y_gclk(this, "y_gclk"), y_clr(this, "y_clr"), y_pre(this, "y_pre"),
          y_ld(this, "y_ld"), y_sync(this, "y_sync", 4), y_hi(this, "y_hi", 4), y_bits(this, "y_bits", 4),
          y_const(this, "y_const"), y_one(this, "y_one"), y_enx(this, "y_enx")
    {
    }

    void rtl_body(std::ostream &out) override
    {
        // The list starts empty on each call, so it holds the registers of the latest run only.
        registers.clear();
        // Creates and names one register under this parent. Width 0 stands for a scalar register,
        // whose output the reference model treats as one bit; a width of 4 gives a vector.
        auto make = [&](const char *name, int width) {
            NBL_DFFE *reg = new NBL_DFFE(this, width);
            nbl_assert_check(reg != nullptr, __LINE__, __FILE__);
            reg->set_dffe_instance_name(name);
            registers.push_back(reg);
            return reg;
        };
        NBL_DFFE *r_vec = make("r_vec", 4);
        r_vec->clk = clk;
        r_vec->d = a;
        y_vec = r_vec->q;

        // Inverted twice: the register samples on the falling edge of the
        // inverted clock.
        NBL_WIRE *clk_n = new NBL_WIRE(this, "clk_n");
        nbl_assert_check(clk_n != nullptr, __LINE__, __FILE__);
        *clk_n = !clk;
        NBL_DFFE *r_inv = make("r_inv", 0);
        r_inv->clk = !*clk_n;
        r_inv->d = b;
        y_inv = r_inv->q;

        NBL_DFFE *r_en = make("r_en", 0);
        r_en->clk = clk;
        r_en->ena = en;
        r_en->d = b;
        y_en = r_en->q;

        // A one-bit register whose enable is an expression: the enable
        // gets a signal of its own.
        NBL_DFFE *r_enx = make("r_enx", 0);
        r_enx->clk = clk;
        r_enx->ena = en & g;
        r_enx->d = b;
        y_enx = r_enx->q;

        NBL_DFFE *r_gclk = make("r_gclk", 0);
        // The gate sits in the clock path, so a change of g while clk is high would itself make an
        // edge. The model counts only edges of clk with g high, which agrees with this register as
        // long as g changes while clk is low.
        r_gclk->clk = clk & g;
        r_gclk->d = b;
        y_gclk = r_gclk->q;

        NBL_DFFE *r_clr = make("r_clr", 0);
        r_clr->clk = clk;
        // The clear and the preset below are active low: a 0 on clr forces the output to 0, and a
        // 0 on pre forces it to 1, without waiting for a clock.
        r_clr->clrn = clr;
        r_clr->d = b;
        y_clr = r_clr->q;

        NBL_DFFE *r_pre = make("r_pre", 0);
        // Starting high makes the power-up value visible before the first edge; the reference
        // model begins with pre true for the same reason.
        r_pre->power_up = "high";
        r_pre->clk = clk;
        r_pre->prn = pre;
        r_pre->d = b;
        y_pre = r_pre->q;

        NBL_DFFE *r_ld = make("r_ld", 0);
        r_ld->clk = clk;
        // The load is active high and level sensitive: while ld is 1 the output follows ldat,
        // whatever d holds.
        r_ld->aload = ld;
        r_ld->adata = ldat;
        r_ld->d = b;
        y_ld = r_ld->q;

        // Combines an enable with both synchronous controls. The model expects the enable to gate
        // clear and load too, so with en at 0 the value is held even when sc is 1. adata supplies
        // the value for the synchronous load here, not an asynchronous one.
        NBL_DFFE *r_sync = make("r_sync", 4);
        r_sync->clk = clk;
        r_sync->ena = en;
        r_sync->sclr = sc;
        r_sync->sload = sl;
        r_sync->adata = c;
        r_sync->d = a;
        y_sync = r_sync->q;

        NBL_DFFE *r_hi = make("r_hi", 4);
        r_hi->power_up = "high";
        r_hi->clk = clk;
        r_hi->ena = en;
        r_hi->d = c;
        y_hi = r_hi->q;

        // One enable per bit: written bit by bit.
        NBL_DFFE *r_bits = make("r_bits", 4);
        r_bits->clk = clk;
        // The 4-bit enable pairs bit by bit with the data: where c has a 0 the register bit keeps
        // its old value.
        r_bits->ena = c;
        r_bits->d = a;
        y_bits = r_bits->q;

        // Without a clock there is no edge to wait for, and the constant data is expected at the
        // output as a steady 1.
        NBL_DFFE *r_const = make("r_const", 0);
        r_const->d = 1;
        y_const = r_const->q;

        NBL_DFFE *r_one = make("r_one", 0);
        // A preset tied to 0 is active all the time, so the output is expected to be 1 from start
        // to end.
        r_one->prn = 0;
        y_one = r_one->q;
        // Comes after the last connection, so that the whole netlist is in place when it is
        // written.
        dump_hdl(out);
    }

    std::vector<NBL_DFFE *> registers;
    NBL_PORT_INPUT clk, a, c, b, en, g, clr, pre, ld, ldat, sc, sl;
    NBL_PORT_OUTPUT y_vec, y_inv, y_en, y_gclk, y_clr, y_pre, y_ld, y_sync, y_hi, y_bits, y_const, y_one, y_enx;
};

class DffeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The count is static and outlives a test, so errors provoked on purpose in one test must
        // not show up in the next.
        NBL_MSG_HANDLER::reset_error_count();
        saved_language = NBL_ELEMENT::m_language;
    }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        // Tests assign the static language directly: 0 for MHDL, 1 for Verilog and 2 for VHDL.
        // Restoring it keeps the tests independent of their order.
        NBL_ELEMENT::m_language = saved_language;
    }
    int saved_language = 1;
    hdl_testing::ScratchDir scratch;
};

// One input vector of the parent, in the order of the design's inputs.
struct STIMULUS {
    // Both are 4-bit values from 0 to 15, while the other fields are single bits. clr and pre are
    // active low, so their resting value is true; ld rests at false.
    unsigned a, c;
    bool b, en, g, clr, pre, ld, ldat, sc, sl;
};

// The flip-flops of REGS_TOP as a reference model: power-up value, clock
// edge and the asynchronous controls, which act as soon as they are applied.
struct REFERENCE {
    // The start values follow the power_up settings in REGS_TOP: the two registers set to high
    // start at 15 and true, the others at zero. The two constant outputs have no state here.
    unsigned vec = 0, sync = 0, hi = 15, bits = 0;
    bool inv = false, en = false, gclk = false, clr = false, pre = true, ld = false, enx = false;

    // Applies the level-sensitive controls alone, leaving the other registers untouched. Calling
    // it again with the same vector changes nothing, so it can run both before and after an edge.
    void asynchronous(const STIMULUS &v)
    {
        if (!v.clr)
            clr = false;
        if (!v.pre)
            pre = true;
        if (v.ld)
            ld = v.ldat;
    }

    // Advances the model by one clock edge. Clocked data is stored first and the asynchronous
    // controls are applied last, because they win over the clock: with b = 1 and clr = 0, clr
    // first becomes true and then ends as false.
    void edge(const STIMULUS &v)
    {
        vec = v.a;
        inv = v.b;
        if (v.en) {
            en = v.b;
            // Clear beats load, and load beats data. With c = 9 and a = 5, sc and sl both 1 give
            // 0, sl alone gives 9, and neither gives 5.
            sync = v.sc ? 0 : v.sl ? v.c : v.a;
            hi = v.c;
        }
        // Keeps the bits whose enable is 0 and takes the others from a. With bits = 1010, c = 0110
        // and a = 0101, the kept part is 1000 and the new part 0100, giving 1100. Since bits never
        // has more than four bits set, the high ones of ~v.c do no harm.
        bits = (bits & ~v.c) | (v.a & v.c);
        if (v.g)
            gclk = v.b;
        // The enable is the AND of both inputs, so either one at 0 holds the value.
        if (v.en && v.g)
            enx = v.b;
        clr = v.b;
        pre = v.b;
        ld = v.b;
        asynchronous(v);
    }

    // The order must match test.design.outputs, since values are paired with ports by position.
    // The two fixed ones stand for y_const and y_one.
    std::vector<Bits> outputs() const
    {
        return {Bits(4, vec), Bits(1, inv),  Bits(1, en),   Bits(1, gclk), Bits(1, clr), Bits(1, pre),
                Bits(1, ld),  Bits(4, sync), Bits(4, hi),   Bits(4, bits), Bits(1, 1),  Bits(1, 1),
                Bits(1, enx)};
    }
};

// The order must match test.design.inputs. The clock is left out because the design names it
// separately.
std::vector<Bits> as_inputs(const STIMULUS &v)
{
    return {Bits(4, v.a),   Bits(4, v.c),   Bits(1, v.b),    Bits(1, v.en), Bits(1, v.g),  Bits(1, v.clr),
            Bits(1, v.pre), Bits(1, v.ld),  Bits(1, v.ldat), Bits(1, v.sc), Bits(1, v.sl)};
}

// Every register of the parent behaves like the reference flip-flops in
// both languages' simulators.
TEST_F(DffeTest, RegistersSimulateLikeReferenceFlipFlops)
{
    // A fixed seed gives the same vectors on every run, so a failure can be repeated. Adding or
    // moving a draw changes all the vectors that follow it.
    std::mt19937 rng(7);
    // The remainder runs from 0 to 99, so chance(15) is true for 0 to 14, close to 15 percent of
    // the draws, and chance(0) would never be true.
    auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
    std::vector<STIMULUS> sequence;
    for (int i = 0; i < 240; ++i) {
        STIMULUS v;
        v.a = rng() % 16;
        v.c = rng() % 16;
        v.b = chance(50);
        v.en = chance(70);
        v.g = chance(60);
        v.ldat = chance(50);
        v.sc = chance(20);
        v.sl = chance(30);
        // The first two cycles leave the asynchronous controls at rest, so
        // that every register starts from its power-up value.
        bool quiet = i < 2;
        // Being active low, clear and preset are asserted when the draw succeeds, hence the
        // negation; the load is active high. In the quiet cycles the short circuit skips the draws
        // altogether.
        v.clr = quiet || !chance(15);
        v.pre = quiet || !chance(15);
        v.ld = !quiet && chance(15);
        sequence.push_back(v);
    }
    // The value checked after cycle i has seen the clock edge of vector i
    // and the asynchronous controls of the vector applied next.
    std::vector<std::vector<Bits>> expected;
    REFERENCE model;
    // The first vector is already applied before the first edge, so its asynchronous controls act
    // first.
    model.asynchronous(sequence[0]);
    for (size_t i = 0; i < sequence.size(); ++i) {
        model.edge(sequence[i]);
        // For i = 0 this applies the controls of vector 1 after the edge of vector 0. The last
        // cycle has no successor and reuses its own vector, which leaves the model as it was and
        // keeps the index in range.
        model.asynchronous(sequence[i + 1 < sequence.size() ? i + 1 : i]);
        expected.push_back(model.outputs());
    }

    hdl_testing::OperatorTest test;
    test.design.top = "regs_top";
    test.design.inputs = {Port::vec("a", 4),  Port::vec("c", 4), Port::bit("b"),    Port::bit("en"),
                          Port::bit("g"),     Port::bit("clr"),  Port::bit("pre"),  Port::bit("ld"),
                          Port::bit("ldat"),  Port::bit("sc"),   Port::bit("sl")};
    test.design.outputs = {Port::vec("y_vec", 4), Port::bit("y_inv"),    Port::bit("y_en"),   Port::bit("y_gclk"),
                           Port::bit("y_clr"),    Port::bit("y_pre"),    Port::bit("y_ld"),   Port::vec("y_sync", 4),
                           Port::vec("y_hi", 4),  Port::vec("y_bits", 4), Port::bit("y_const"), Port::bit("y_one"),
                           Port::bit("y_enx")};
    test.design.clock = "clk";
    test.design.latency = 1;
    // The vectors are order dependent, as each expected value rests on all earlier ones. They
    // therefore go in as a fixed list, and random vectors are switched off because the model has
    // no answer for them.
    for (const STIMULUS &v : sequence)
        test.corner_cases.push_back(as_inputs(v));
    test.random_vectors = 0;
    // Counts the calls of the model. It is shared through a pointer so that copies of the callable
    // advance the same counter, and it is set back to 0 before each language is checked.
    auto next = std::make_shared<size_t>(0);
    // Ignores its inputs and replays the recorded results in order, which works only if it is
    // asked once per vector and in sequence. The remainder keeps the index valid after the last of
    // the 240 entries. The results are captured by reference and must outlive the checks.
    test.model = [&expected, next](const std::vector<Bits> &) {
        size_t i = (*next)++ % expected.size();
        return expected[i];
    };

    // Both runs build the same parent and differ only in the file name handed to the generator and
    // in the checker used afterwards.
    for (const char *file : {"regs_top.v", "regs_top.vhd"}) {
        SCOPED_TRACE(file);
        REGS_TOP gen;
        ASSERT_TRUE(gen.init_param_list_from_string(
            ("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=" + file).c_str(), false));
        // Each port of the parent is marked as used before generation, so the written design has
        // the interface that test.design describes.
        for (const char *port : {"clk", "a", "c", "b", "en", "g", "clr", "pre", "ld", "ldat", "sc", "sl",
                                 "y_vec", "y_inv", "y_en", "y_gclk", "y_clr", "y_pre", "y_ld", "y_sync", "y_hi",
                                 "y_bits", "y_const", "y_one", "y_enx"})
            gen.set_port_to_used(port);
        gen.generate_subdesign(std::cout);
        ASSERT_EQ(gen.generator_result(), 0) << read_file(scratch.file(file));
        *next = 0;
        // The name before the suffix and its dot take indices 0 to 8, so index 9 is the first
        // letter of the suffix. Both suffixes begin with v; only the Verilog name ends at index
        // 10, where the VHDL name has an h.
        hdl_testing::CheckResult result =
            file[9] == 'v' && file[10] == '\0'
                ? hdl_testing::check_verilog(test, {scratch.file(file)}, scratch.path())
                : hdl_testing::check_vhdl(test, {scratch.file(file)}, scratch.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result << read_file(scratch.file(file));
    }
}

// A parent whose signals the register text names: clock, data, the
// controls and a 4-bit bus.
class TEXT_TOP : public NBL_GENERATOR {
public:
    TEXT_TOP()
        : NBL_GENERATOR(nullptr, "text_top", ""), clock(this, "clock"), data(this, "data"), clear(this, "clear"),
          x(this, "x"), y(this, "y"), vin(this, "vin", 4), out(this, "out"), wide(this, "wide", 4)
    {
    }
    using NBL_GENERATOR::set_in_rtl_body;
    using NBL_GENERATOR::set_out_of_rtl_body;
    NBL_PORT_INPUT clock, data, clear, x, y, vin;
    NBL_PORT_OUTPUT out, wide;
};

// One row of the text table. A null wires entry means that the declarations are not compared,
// while the text entries are given in both languages for every row. The width also selects the
// parent output that the register drives.
struct TEXT_CASE {
    const char *what;
    int width;
    bool simulate;
    // Makes the connections of the case. A plain function pointer is enough because the lambdas in
    // the table capture nothing.
    void (*connect)(TEXT_TOP &, NBL_DFFE &);
    const char *verilog_wires;
    const char *verilog_text;
    const char *vhdl_wires;
    const char *vhdl_text;
};

void plain(TEXT_TOP &t, NBL_DFFE &r)
{
    r.clk = t.clock;
    r.d = t.data;
}

// Only the listed fragments are compared where a text is long; the whole
// text where the case pins it.
const TEXT_CASE TEXT_CASES[] = {
    {"scalar", 0, false, plain, "\treg\tr;\n",
     "\t// synopsys translate_off\n\tinitial\n\t\tr = 0;\n\t// synopsys translate_on\n"
     "\talways @ ( posedge clock)\n\t\t  r <= data;\n",
     "\t SIGNAL\t r\t:\tSTD_LOGIC\n\t -- synopsys translate_off\n\t  := '0'\n\t -- synopsys translate_on\n\t ;\n",
     "\tPROCESS (clock)\n\tBEGIN\n\t\tIF (clock = '1' AND clock'event) THEN r <= data;\n\t\tEND IF;\n"
     "\tEND PROCESS;\n"},
    {"clear", 0, false,
     [](TEXT_TOP &t, NBL_DFFE &r) {
         plain(t, r);
         r.clrn = t.clear;
     },
     "\treg\tr;\n",
     "\t// synopsys translate_off\n\tinitial\n\t\tr = 0;\n\t// synopsys translate_on\n"
     "\talways @ ( posedge clock or  negedge clear)\n\t\tif (clear == 1'b0) r <= 1'b0;\n"
     "\t\telse  r <= data;\n",
     nullptr,
     "\tPROCESS (clock, clear)\n\tBEGIN\n\t\tIF (clear = '0') THEN r <= '0';\n"
     "\t\tELSIF (clock = '1' AND clock'event) THEN r <= data;\n\t\tEND IF;\n\tEND PROCESS;\n"},
    {"inverted clock", 0, false,
     [](TEXT_TOP &t, NBL_DFFE &r) {
         // The inversion is absorbed by the edge: the text samples clock itself on its falling
         // edge.
         r.clk = !t.clock;
         r.d = t.data;
     },
     "\treg\tr;\n", "\talways @ ( negedge clock)\n", nullptr,
     "\t\tIF (clock = '0' AND clock'event) THEN r <= data;\n"},
    {"gated clock", 0, false,
     [](TEXT_TOP &t, NBL_DFFE &r) {
         // An edge needs a signal name, so the expression is assigned to wire_r_clk and the
         // register is clocked by that.
         r.clk = t.clock & t.x;
         r.d = t.data;
     },
     "\treg\tr;\n\twire\twire_r_clk;\n", "\talways @ ( posedge wire_r_clk)\n\t\t  r <= data;\n"
                                         "\tassign\n\t\twire_r_clk = (clock & x);\n",
     "\t SIGNAL\t wire_r_clk\t:\tSTD_LOGIC;\n", "\twire_r_clk <= (clock AND x);\n"},
    // A one-bit register whose enable is logic declares the enable's signal
    // in VHDL as it does a gated clock's.
    {"gated enable", 0, false,
     [](TEXT_TOP &t, NBL_DFFE &r) {
         plain(t, r);
         r.ena = t.x & t.y;
     },
     "\treg\tr;\n\twire\twire_r_ena;\n", "\tassign\n\t\twire_r_ena = (x & y);\n",
     "\t SIGNAL\t wire_r_ena\t:\tSTD_LOGIC;\n", "\twire_r_ena <= (x AND y);\n"},
    {"vector high", 4, false,
     [](TEXT_TOP &t, NBL_DFFE &r) {
         // In Verilog the replication {4{1'b1}} is 1111, one copy for each bit of the register.
         r.power_up = "high";
         r.clk = t.clock;
         r.d = t.vin;
     },
     "\treg\t[3:0]\tr;\n", "\tinitial\n\t\tr = {4{1'b1}};\n", " := (OTHERS => '1')\n\t -- synopsys translate_on",
     "THEN r <= vin;\n"},
    {"vector high, simulate mode", 4, true,
     [](TEXT_TOP &t, NBL_DFFE &r) {
         // In simulate mode the register starts at 0 and is raised to ones shortly afterwards, by
         // an event after #1 in Verilog and after 1 ps in VHDL, in place of the ones in the
         // initial value.
         r.power_up = "high";
         r.clk = t.clock;
         r.d = t.vin;
     },
     "\treg\t[3:0]\tr;\n",
     "\tinitial\n\t\tr = 0;\n\talways @ ( posedge clock)\n\t\t  r <= vin;\n"
     "\tevent r_event;\n\tinitial\n\t\t#1 ->r_event;\n\talways @(r_event)\n\t\tr <= {4{1'b1}};\n",
     "\t SIGNAL\t r\t:\tSTD_LOGIC_VECTOR(3 DOWNTO 0) := (OTHERS => '0');\n",
     "\t\tif (now = 0 ns) then\n\t\t\tr <= (OTHERS => '1') after 1 ps;\n\t\tend if;\n\tEND PROCESS;\n"},
    {"preset tied to 0", 0, false,
     [](TEXT_TOP &t, NBL_DFFE &r) {
         // The active-low preset never lets go, so the data connection has no effect and the
         // output is a constant 1.
         r.prn = 0;
         r.d = t.data;
     },
     "\treg\tr;\n", "\t// synopsys translate_off\n\tinitial \n\t\t r = {1{1'b1}};\n\t// synopsys translate_on\n",
     nullptr, "\tr <= '1';\n"},
    {"load tied to 1", 0, false,
     [](TEXT_TOP &t, NBL_DFFE &r) {
         // A load that is always active makes the register transparent: in VHDL the output is
         // simply assigned x, with no clock process needed.
         r.aload = 1;
         r.adata = t.x;
     },
     "\treg\tr;\n", "\tinitial \n\t\t r = x;\n", nullptr, "\tr <= x;\n"},
    {"vector with a constant", 4, false,
     [](TEXT_TOP &, NBL_DFFE &r) { r.d = MLIB_UINTEGER(10, 4); },
     "\treg\t[3:0]\tr;\n", "\tinitial \n\t\t r[1:1] = 1'b1;\n", nullptr, "\tr(1) <= '1';\n\tr(2) <= '0';\n"},
    {"synchronous load without clear", 0, false,
     [](TEXT_TOP &t, NBL_DFFE &r) {
         // With no synchronous clear in front of it, the load opens the chain with a plain if. The
         // row below has both, and there the load moves to the else branch.
         plain(t, r);
         r.sload = t.y;
         r.adata = t.x;
     },
     nullptr, "\t\t\n\t\t\tif (y == 1'b1) r <= x;\n\t\t\telse  r <= data;\n", nullptr,
     "THEN \n\t\t\t\tIF (y = '1') THEN r <= x;\n\t\t\t\tELSE r <= data;\n\t\t\t\tEND IF;\n"},
    {"synchronous clear and load", 0, false,
     [](TEXT_TOP &t, NBL_DFFE &r) {
         plain(t, r);
         r.sclr = t.clear;
         r.sload = t.y;
         r.adata = t.x;
     },
     nullptr, "\n\t\t\tif (clear == 1'b1) r <= 1'b0;\n\t\t\telse if (y == 1'b1) r <= x;\n\t\t\telse  r <= data;\n",
     nullptr,
     "\n\t\t\t\tIF (clear = '1') THEN r <= '0';\n\t\t\t\tELSIF (y = '1') THEN r <= x;\n\t\t\t\tELSE r <= data;\n"
     "\t\t\t\tEND IF;\n"},
    {"vector loading its default", 4, false,
     [](TEXT_TOP &t, NBL_DFFE &r) {
         // adata is left unconnected on purpose: the load then takes its default, which is ones in
         // all four bits.
         r.clk = t.clock;
         r.d = t.vin;
         r.aload = t.x;
     },
     nullptr, "\t\tif (x == 1'b1) r <= {4{1'b1}};\n", nullptr, "\t\tIF (x = '1') THEN r <= (OTHERS => '1');\n"},
    {"vector data from one bit", 4, false,
     [](TEXT_TOP &t, NBL_DFFE &r) {
         // A one-bit source for a 4-bit register is repeated for each bit, as a replication in
         // Verilog and as a concatenation in VHDL.
         r.clk = t.clock;
         r.d = t.data;
     },
     nullptr, "\t\t  r <= {4{data}};\n", nullptr, "THEN r <= (data & data & data & data);\n"},
};

// The register's own text for the cases its description pins.
TEST_F(DffeTest, RegisterText)
{
    for (const TEXT_CASE &c : TEXT_CASES) {
        for (int language : {1, 2}) {
            const char *wires = language == 1 ? c.verilog_wires : c.vhdl_wires;
            const char *text = language == 1 ? c.verilog_text : c.vhdl_text;
            SCOPED_TRACE(std::string(c.what) + (language == 1 ? " (Verilog)" : " (VHDL)"));
            NBL_ELEMENT::m_language = language;
            TEXT_TOP top;
            for (const char *port : {"clock", "data", "clear", "x", "y", "vin", "out", "wide"})
                top.set_port_to_used(port);
            // Netlist expressions and connections are made between this call and
            // set_out_of_rtl_body; in a generator run that state belongs to rtl_body, which this
            // parent does not define.
            top.set_in_rtl_body();
            NBL_DFFE *reg = new NBL_DFFE(&top, c.width);
            reg->set_dffe_instance_name("r");
            if (c.simulate)
                reg->set_simulate_mode();
            c.connect(top, *reg);
            // A vector register needs the 4-bit output and a scalar one the single-bit output.
            if (c.width)
                top.wide = reg->q;
            else
                top.out = reg->q;
            top.set_out_of_rtl_body();
            std::ostringstream declared, written;
            if (language == 1) {
                reg->dump_verilog_custom_wires(declared);
                reg->dump_verilog_custom_output(written, &top);
            } else {
                reg->dump_vhdl_custom_wires(declared);
                reg->dump_vhdl_custom_output(written, &top);
            }
            // Only the scalar case pins the full declaration. Other rows look for their fragment
            // anywhere, so declarations around it may change without failing.
            if (wires && std::string(c.what) == "scalar")
                EXPECT_EQ(declared.str(), wires);
            else if (wires) {
                EXPECT_NE(declared.str().find(wires), std::string::npos) << declared.str();
            }
            // Two rows compare the complete text, which also catches extra output; the others
            // would not notice it.
            if (std::string(c.what) == "scalar" || std::string(c.what) == "clear")
                EXPECT_EQ(written.str(), text);
            else
                EXPECT_NE(written.str().find(text), std::string::npos) << written.str();
            // Correct text is not enough: a message stored for the parent during the case fails
            // the test as well.
            for (auto &m : read_messages(top))
                ADD_FAILURE() << m.text;
        }
    }
}

// A register under a parent that is inside its netlist builder.
struct BUILT {
    TEXT_TOP top;
    NBL_DFFE *reg;
    // Leaves the parent in the builder state, so a test can connect the register right away with
    // expressions such as !b.top.x.
    explicit BUILT(int width = 0)
    {
        for (const char *port : {"clock", "data", "clear", "x", "y", "vin", "out", "wide"})
            top.set_port_to_used(port);
        top.set_in_rtl_body();
        reg = new NBL_DFFE(&top, width);
        reg->set_dffe_instance_name("r");
    }
    // The destructor body runs before the members are destroyed, so the parent is still alive when
    // it leaves the builder state.
    ~BUILT() { top.set_out_of_rtl_body(); }
};

TEST_F(DffeTest, EntityNameFollowsTheLoadAndSynchronousControls)
{
    struct CASE {
        bool aload, sclr, sload;
        const char *entity;
        const char *data_name;
    };
    // An asynchronous load alone selects dffea. Either synchronous control selects dffeas, and the
    // last row shows that this takes precedence when both kinds are present.
    const CASE cases[] = {
        {false, false, false, "dffe", "adata"},
        {true, false, false, "dffea", "adata"},
        {false, true, false, "dffeas", "asdata"},
        {true, false, true, "dffeas", "asdata"},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.entity);
        BUILT b;
        b.reg->clk = b.top.clock;
        b.reg->d = b.top.data;
        if (c.aload)
            b.reg->aload = b.top.x;
        if (c.sclr)
            b.reg->sclr = b.top.x;
        if (c.sload)
            b.reg->sload = b.top.y;
        // The name already follows from the connections and must not change when the declaration
        // is customized. The data port is examined only after that step, when it carries asdata
        // for dffeas.
        EXPECT_EQ(b.reg->get_entity_name(), c.entity);
        b.reg->customize_declaration_from_parameters();
        EXPECT_EQ(b.reg->get_entity_name(), c.entity);
        EXPECT_EQ(b.reg->adata.get_name(), c.data_name);
        // Two internal options go with the asynchronous load, whichever entity is chosen;
        // synchronous controls add none.
        EXPECT_EQ(b.reg->get_internal_options().size(), c.aload ? 2u : 0u);
        EXPECT_TRUE(b.reg->uses_custom_verilog_output());
    }
}

TEST_F(DffeTest, InternalOptionAndLibraryInstance)
{
    {
        BUILT b;
        EXPECT_EQ(b.reg->get_morvane_internal_option(), "");  // power_up never assigned
        // A setting that leaves the level open is resolved to low, in the option as well as in the
        // VHDL initial value.
        b.reg->power_up = "dont_care";
        EXPECT_EQ(b.reg->get_morvane_internal_option(), "POWER_UP_LEVEL=LOW");
        // The port name is matched without regard to case, and -1 reports that a port has no
        // initial value of its own.
        EXPECT_EQ(b.reg->get_custom_vhdl_initial_value("Q"), 0);
        EXPECT_EQ(b.reg->get_custom_vhdl_initial_value("d"), -1);
    }
    {
        BUILT b;
        b.reg->power_up = "High";
        EXPECT_EQ(b.reg->get_morvane_internal_option(), "POWER_UP_LEVEL=HIGH");
        EXPECT_EQ(b.reg->get_custom_vhdl_initial_value("q"), 1);
        // Simulate mode withdraws the option even though power_up is still high.
        b.reg->set_simulate_mode();
        EXPECT_EQ(b.reg->get_morvane_internal_option(), "");
    }
    {
        BUILT b;
        // This switches the register from writing its own text to being instantiated from the
        // library, so each of the custom output queries has to answer false.
        b.reg->is_wysiwyg = "TRUE";
        b.reg->clk = b.top.clock;
        b.reg->d = b.top.data;
        b.reg->customize_declaration_from_parameters();
        EXPECT_FALSE(b.reg->uses_custom_verilog_output());
        EXPECT_FALSE(b.reg->uses_custom_vhdl_output());
        EXPECT_FALSE(b.reg->uses_custom_subdesign_insert_mode());
        EXPECT_EQ(b.reg->get_vhdl_library(), "morvane.morvane_primitives_components");
        EXPECT_FALSE(b.reg->q.uses_parent_source_name());
    }
}

TEST_F(DffeTest, ResourceUnits)
{
    struct CASE {
        const char *family;
        int extras;  // 0 clock and data only; 1 enable, synchronous and asynchronous load
        const char *unit;
        int count;
    };
    // The same register is counted in different units depending on the family. In the first family
    // the added controls raise the count from 3 to 7, and with no family given the count is one
    // lut.
    const CASE cases[] = {
        {"Sellan II", 0, "SLCell", 3}, {"Sellan II", 1, "SLCell", 7}, {"Korvel II", 0, "reg", 1},
        {nullptr, 0, "lut", 1},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.count);
        // The family is inherited from the parent.
        TEST_GEN top(nullptr, "family_top",
                     c.family ? (std::string("DEVICE_FAMILY=") + c.family).c_str() : nullptr);
        NBL_PORT_INPUT clock(&top, "clock"), data(&top, "data"), x(&top, "x"), y(&top, "y"), z(&top, "z");
        for (const char *port : {"clock", "data", "x", "y", "z"})
            top.set_port_to_used(port);
        top.set_in_rtl_body();
        NBL_DFFE *reg = new NBL_DFFE(&top, 0);
        reg->clk = clock;
        reg->d = data;
        if (c.extras) {
            reg->ena = x;
            reg->sload = y;
            reg->aload = z;
        }
        // Asking twice shows that the query leaves nothing behind that would alter the next
        // answer.
        for (int twice = 0; twice < 2; ++twice) {
            std::string unit;
            EXPECT_EQ(reg->get_resource_unit(unit), c.count);
            EXPECT_EQ(unit, c.unit);
        }
        top.set_out_of_rtl_body();
        // The register goes while its parent and the ports connected to it still exist; those are
        // destroyed at the end of the loop body.
        delete reg;
    }
    // Without a clock there is nothing to count.
    BUILT b;
    b.reg->d = b.top.data;
    // A recognisable start value shows that the query leaves the unit untouched when it returns 0.
    std::string unit = "none";
    EXPECT_EQ(b.reg->get_resource_unit(unit), 0);
    EXPECT_EQ(unit, "none");
}

// Index -1 addresses the register as a whole and 0 to 7 its single bits. One common count is kept
// until a single bit is asked for; from then on there is a count per bit, each starting from the
// common one.
TEST_F(DffeTest, MarkersAndCopies)
{
    BUILT b(8);
    NBL_DFFE &reg = *b.reg;
    reg.increment_marker_count(-1);
    reg.increment_marker_count(-1);
    EXPECT_FALSE(reg.has_marker_array());
    // Reading bit 3 is what creates the array, and the bit inherits the 2 counted so far.
    EXPECT_EQ(reg.get_marker_count(3), 2);
    EXPECT_TRUE(reg.has_marker_array());
    // Bit 3 goes from 2 to 3, and the whole-register step below then raises every bit by one, so
    // bit 3 ends at 4 and the others at 3.
    reg.increment_marker_count(3);
    reg.increment_marker_count(9);  // outside: ignored
    reg.increment_marker_count(-1);
    EXPECT_EQ(reg.get_marker_count(-1), 3);
    EXPECT_EQ(reg.get_marker_count(3), 4);
    EXPECT_EQ(reg.get_marker_count(0), 3);
    // Eight bits end at index 7, so 8 is out of range and yields -1 rather than a count.
    EXPECT_EQ(reg.get_marker_count(8), -1);
    {
        // A copy owns its own markers.
        NBL_DFFE copy(reg);
        copy.increment_marker_count(0);
        EXPECT_EQ(copy.get_marker_count(0), 4);
        EXPECT_EQ(reg.get_marker_count(0), 3);
    }
    // Read after the copy has been destroyed, this would go wrong if both registers had shared one
    // array.
    EXPECT_EQ(reg.get_marker_count(7), 3);
}

TEST_F(DffeTest, VectorFormUnlessAControlNeedsBits)
{
    {
        BUILT b;
        b.reg->clk = b.top.clock;
        b.reg->d = b.top.data;
        EXPECT_FALSE(b.reg->dffe_requires_unroll());
    }
    {
        BUILT b(4);
        b.reg->clk = b.top.clock;
        // An inverted enable is still a single bit common to all four register bits, so the vector
        // form remains possible.
        b.reg->ena = !b.top.x;
        b.reg->clrn = b.top.clear;
        b.reg->d = b.top.vin;
        EXPECT_FALSE(b.reg->dffe_requires_unroll());
    }
    {
        BUILT b(4);
        b.reg->clk = b.top.clock;
        b.reg->ena = b.top.vin;  // one enable per bit
        b.reg->d = b.top.vin;
        EXPECT_TRUE(b.reg->dffe_requires_unroll());
    }
    {
        BUILT b(4);
        b.reg->clk = b.top.clock;
        b.reg->d = 5;  // no valid driver
        EXPECT_TRUE(b.reg->dffe_requires_unroll());
    }
}

// A generator that simulates its netlist on a stimulus while it writes it:
// its register powers up in the state it settles at.
class STIMULATED_TOP : public TEXT_TOP {
public:
    // The order matters: the simulator is registered and given its stimulus before dump_hdl, and
    // the register is examined after it, because its power-up state is settled during that call.
    // The results are copied into fields for the test to read once generation is over.
    void rtl_body(std::ostream &out) override
    {
        NBL_DFFE *reg = new NBL_DFFE(this, 4);
        nbl_assert_check(reg != nullptr, __LINE__, __FILE__);
        reg->set_dffe_instance_name("r");
        reg->clk = clock;
        reg->clrn = clear;
        reg->d = vin;
        wide = reg->q;
        NBL_SIMULATOR *simulator = new NBL_SIMULATOR(this, nullptr);
        register_simulator(simulator);
        simulator->set_port_value("vin", settle_at);
        // Holding the active-low clear at 1 lets the register take vin; at 0 it would settle at
        // zero for every stimulus.
        simulator->set_port_value("clear", 1);
        dump_hdl(out);
        power_up = reg->power_up.get_value(false);
        preset_driven = reg->prn.get_driver() != nullptr;
    }
    unsigned settle_at = 15;
    std::string power_up;
    bool preset_driven = false;
};

TEST_F(DffeTest, GeneratedRegisterPowersUpInItsSimulatedState)
{
    // The two values are all ones and all zeros in four bits, so the bits agree and a single
    // power-up level describes the whole register.
    for (unsigned value : {15u, 0u}) {
        SCOPED_TRACE(value);
        STIMULATED_TOP gen;
        gen.settle_at = value;
        ASSERT_TRUE(gen.init_param_list_from_string(
            ("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=stim.v").c_str(), false));
        for (const char *port : {"clock", "clear", "vin", "wide"})
            gen.set_port_to_used(port);
        gen.generate_subdesign(std::cout);
        ASSERT_EQ(gen.generator_result(), 0);
        std::string text = read_file(scratch.file("stim.v"));
        // When the register settles at ones, the preset gains a driver and the branch taken on
        // clear loads ones instead of zeros, matching the initial value. When it settles at zero,
        // the preset stays undriven and both places keep 0.
        if (value == 15) {
            EXPECT_TRUE(nbl_equal_nocase(gen.power_up, "HIGH")) << gen.power_up;
            EXPECT_TRUE(gen.preset_driven);
            EXPECT_NE(text.find("\t\tr = {4{1'b1}};\n"), std::string::npos) << text;
            EXPECT_NE(text.find("negedge clear"), std::string::npos) << text;
            EXPECT_NE(text.find("if (clear == 1'b0) r <= {4{1'b1}};\n"), std::string::npos) << text;
        } else {
            EXPECT_FALSE(gen.preset_driven);
            EXPECT_NE(text.find("\t\tr = 0;\n"), std::string::npos) << text;
            EXPECT_NE(text.find("if (clear == 1'b0) r <= 4'b0;\n"), std::string::npos) << text;
        }
    }
}

// The MHDL wrapper file of a register: the library register inside a
// SUBDESIGN that declares every input and output of the register, used or
// not, so that each USED() guard names a declared port.
TEST_F(DffeTest, MhdlWrapperFile)
{
    NBL_ELEMENT::m_language = 0;
    TEXT_TOP top;
    ASSERT_TRUE(top.init_param_list_from_string(("TZL_OUTPUT_DIRECTORY=" + scratch.path()).c_str(), false));
    for (const char *port : {"clock", "data", "x", "y", "out"})
        top.set_port_to_used(port);
    top.set_in_rtl_body();
    NBL_DFFE *reg = new NBL_DFFE(&top, 0);
    reg->set_dffe_instance_name("r");
    reg->power_up = "high";
    reg->clk = top.clock;
    reg->d = top.data;
    // Connecting the asynchronous load makes the entity dffea, which also gives the wrapper file
    // its name.
    reg->aload = top.x;
    reg->adata = top.y;
    top.out = reg->q;
    top.set_out_of_rtl_body();
    reg->customize_declaration_from_parameters();
    reg->generate_dffe_wrapper_tdf_file();
    std::string written = read_file(scratch.file("dffea.tdf"));
    std::string golden = read_file(std::string(TEST_SOURCE_DIR) + "/tests/golden/dffea_wrapper.tdf");
    // Without this check, an empty golden text would match an empty wrapper and the comparison
    // would prove nothing.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(written, golden);
    // With no error up to this point, the count above zero expected further down can only come
    // from the second write.
    EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, 0);

    // A wrapper file that takes no text is an error that names it.
    if (::access("/dev/full", F_OK) != 0)
        GTEST_SKIP() << "/dev/full is not available: the failed write of the wrapper is not tried";
    // The good file has to go first, since symlink fails when the path already exists. Writes to
    // /dev/full open normally and then fail for lack of space, so the error has to be noticed
    // while writing rather than on opening.
    ASSERT_EQ(std::remove(scratch.file("dffea.tdf").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/full", scratch.file("dffea.tdf").c_str()), 0);
    reg->generate_dffe_wrapper_tdf_file();
    EXPECT_GT(NBL_MSG_HANDLER::m_error_count, 0);
    std::string messages;
    for (const STORED_MSG &msg : read_messages(top))
        messages += msg.text + "\n";
    EXPECT_NE(messages.find("File " + scratch.file("dffea.tdf") + " cannot be written."), std::string::npos)
        << messages;
}

}  // namespace
