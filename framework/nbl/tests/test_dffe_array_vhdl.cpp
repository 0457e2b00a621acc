// Register arrays whose bits are fed by gates, bit ranges and inverted
// signals, written inside a parent in VHDL and Verilog and simulated against
// a flip-flop model.
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "nbl_dffe.h"
#include "nbl_msg.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "nbl_test_fixtures.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

// A parent with a clock, two data inputs and a control input, and two
// 4-bit outputs; each case places its registers between them.
class ARRAY_FEED_TOP : public NBL_GENERATOR {
public:
    using BUILD = std::function<void(ARRAY_FEED_TOP &)>;
    explicit ARRAY_FEED_TOP(BUILD build)
        : NBL_GENERATOR(nullptr, "array_feed_top", ""), clk(this, "clk"), e(this, "e"), f(this, "f"), a(this, "a", 4),
          b(this, "b", 2), y(this, "y", 4), z(this, "z", 4), m_build(std::move(build))
    {
    }

    void rtl_body(std::ostream &out) override
    {
        m_build(*this);
        dump_hdl(out);
    }

    NBL_DFFE &reg(int width)
    {
        NBL_DFFE *r = new NBL_DFFE(this, width);
        nbl_assert_check(r != nullptr, __LINE__, __FILE__);
        return *r;
    }

    NBL_PORT_INPUT clk, e, f, a, b;
    NBL_PORT_OUTPUT y, z;

private:
    BUILD m_build;
};

// The registers' state after a clock edge, from the state before it and the
// inputs of that cycle. The outputs are the state.
struct STATE {
    unsigned y, z;
};
using STEP = std::function<STATE(const STATE &, unsigned a, unsigned b, bool e, bool f)>;

struct CASE {
    const char *name;
    ARRAY_FEED_TOP::BUILD build;
    STATE power_up;
    STEP step;
    // The inverter of e has a reader besides the registers.
    bool inverter_read;
};

unsigned bit(unsigned value, int n) { return (value >> n) & 1u; }

unsigned reversed4(unsigned v) { return bit(v, 0) << 3 | bit(v, 1) << 2 | bit(v, 2) << 1 | bit(v, 3); }

const std::vector<CASE> &cases()
{
    static const std::vector<CASE> table = {
        // One vector register; the AND of its bit 0 with a is a gate of that
        // bit, four bits wide, feeding a second register.
        {"vector array with a gate on one bit",
         [](ARRAY_FEED_TOP &t) {
             NBL_DFFE &r = t.reg(4);
             r.clk = t.clk;
             r.d = t.a;
             t.y = r.q;
             NBL_DFFE &s = t.reg(4);
             s.clk = t.clk;
             s.d = r[0].q & t.a;
             t.z = s.q;
         },
         {0, 0},
         [](const STATE &s, unsigned a, unsigned, bool, bool) {
             return STATE{a, bit(s.y, 0) ? a : 0u};
         },
         false},
        // Bits loaded from a's bits in reverse order under an inverted
        // enable; a second array whose bits are written one by one from
        // gates, with the inverted enable on the whole array.
        {"bits from ranges and an inverted enable",
         [](ARRAY_FEED_TOP &t) {
             NBL_DFFE &r = t.reg(4);
             r.clk = t.clk;
             for (int i = 0; i < 4; ++i) {
                 r[i].ena = ~t.e;
                 r[i].d = t.a[3 - i];
             }
             t.y = r.q;
             NBL_DFFE &s = t.reg(4);
             s.clk = t.clk;
             s.ena = ~t.e;
             for (int i = 0; i < 4; ++i) {
                 s[i].d = t.a[i] ^ t.b[i % 2];
                 t.z[i] = s[i].q;
             }
         },
         {0, 0},
         [](const STATE &s, unsigned a, unsigned b, bool e, bool) {
             if (e)
                 return s;
             return STATE{reversed4(a), a ^ (b | b << 2)};
         },
         false},
        // Bits with their own power-up levels make the array heterogeneous;
        // the AND of the whole array with b(0) is a gate of the array.
        {"heterogeneous array with a gate on the array",
         [](ARRAY_FEED_TOP &t) {
             NBL_DFFE &r = t.reg(4);
             r[1].power_up = "high";
             r[2].power_up = "low";
             r.clk = t.clk;
             r.ena = ~t.e;
             r.d = t.a;
             t.y = r.q;
             NBL_DFFE &s = t.reg(4);
             s.clk = t.clk;
             s.d = r.q & t.b[0];
             t.z = s.q;
         },
         {2, 0},
         [](const STATE &s, unsigned a, unsigned b, bool e, bool) {
             return STATE{e ? s.y : a, bit(b, 0) ? s.y : 0u};
         },
         false},
        // The same with an enable that is a one-bit gate: the array is
        // written bit by bit and its enable signal is fed from the gate.
        {"heterogeneous array with a gate for its enable",
         [](ARRAY_FEED_TOP &t) {
             NBL_DFFE &r = t.reg(4);
             r[0].power_up = "high";
             r.clk = t.clk;
             r.ena = t.b[0] & t.b[1];
             r.d = t.a;
             t.y = r.q;
             NBL_DFFE &s = t.reg(4);
             s.clk = t.clk;
             s.d = r.q & t.e;
             t.z = s.q;
         },
         {1, 0},
         [](const STATE &s, unsigned a, unsigned b, bool e, bool) {
             return STATE{b == 3 ? a : s.y, e ? s.y : 0u};
         },
         false},
        // An enable that is a gate of two one-bit inputs, written in place.
        {"heterogeneous array with an enable gate of one-bit inputs",
         [](ARRAY_FEED_TOP &t) {
             NBL_DFFE &r = t.reg(4);
             r[3].power_up = "high";
             r.clk = t.clk;
             r.ena = t.e & t.f;
             r.d = t.a;
             t.y = r.q;
             NBL_DFFE &s = t.reg(4);
             s.clk = t.clk;
             s.d = r.q;
             t.z = s.q;
         },
         {8, 0},
         [](const STATE &s, unsigned a, unsigned, bool e, bool f) {
             return STATE{e && f ? a : s.y, s.y};
         },
         false},
        // A whole-vector enable and an inverted whole-vector data input.
        {"heterogeneous array with vector enable and inverted data",
         [](ARRAY_FEED_TOP &t) {
             NBL_DFFE &r = t.reg(4);
             r[2].power_up = "high";
             r[1].power_up = "high";
             r.clk = t.clk;
             r.ena = t.a;
             r.d = ~t.a;
             t.y = r.q;
             NBL_DFFE &s = t.reg(4);
             s.clk = t.clk;
             s.d = r.q;
             t.z = s.q;
         },
         {6, 0},
         [](const STATE &s, unsigned a, unsigned, bool, bool) {
             return STATE{s.y & ~a & 15u, s.y};
         },
         false},
        // The same inverted data under a one-bit enable: the array stays one
        // vector and its data signal is fed once.
        {"heterogeneous vector with inverted data",
         [](ARRAY_FEED_TOP &t) {
             NBL_DFFE &r = t.reg(4);
             r[0].power_up = "high";
             r.clk = t.clk;
             r.ena = t.e;
             r.d = ~t.a;
             t.y = r.q;
             NBL_DFFE &s = t.reg(4);
             s.clk = t.clk;
             s.d = r.q;
             t.z = s.q;
         },
         {1, 0},
         [](const STATE &s, unsigned a, unsigned, bool e, bool) {
             return STATE{e ? ~a & 15u : s.y, s.y};
         },
         false},
        // One inverter read by the enables of bits written one by one and by
        // a second register: the bits absorb the inversion, the second
        // register still reads the inverter's signal.
        {"inverter shared by bits and another reader",
         [](ARRAY_FEED_TOP &t) {
             NBL_DFFE &r = t.reg(4);
             for (int i = 0; i < 4; ++i) {
                 r[i].clk = t.clk;
                 r[i].ena = ~t.e;
                 r[i].d = t.a[i];
                 t.z[i] = r[i].q;
             }
             NBL_DFFE &s = t.reg(4);
             s.clk = t.clk;
             s.d = ~t.e;
             t.y = s.q;
         },
         {0, 0},
         [](const STATE &s, unsigned a, unsigned, bool e, bool) {
             return STATE{e ? 0u : 15u, e ? s.z : a};
         },
         true},
    };
    return table;
}

hdl_testing::OperatorTest feed_test(const CASE &c)
{
    hdl_testing::OperatorTest test;
    test.design.top = "array_feed_top";
    test.design.inputs = {Port::vec("a", 4), Port::vec("b", 2), Port::bit("e"), Port::bit("f")};
    test.design.outputs = {Port::vec("y", 4), Port::vec("z", 4)};
    test.design.clock = "clk";
    test.design.latency = 1;
    // Two quiet cycles first show the power-up state where the case holds
    // its registers.
    test.corner_cases = {{Bits(4, 9), Bits(2, 0), Bits(1, 1), Bits(1, 0)}, {Bits(4, 6), Bits(2, 0), Bits(1, 1), Bits(1, 0)}};
    test.random_vectors = 40;
    auto state = std::make_shared<STATE>(c.power_up);
    STEP step = c.step;
    test.model = [state, step](const std::vector<Bits> &in) {
        *state = step(*state, static_cast<unsigned>(in[0].to_u64()), static_cast<unsigned>(in[1].to_u64()),
                      in[2].to_u64() != 0, in[3].to_u64() != 0);
        return std::vector<Bits>{Bits(4, state->y), Bits(4, state->z)};
    };
    return test;
}

class DffeArrayVhdlTest : public ::testing::TestWithParam<size_t> {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
    hdl_testing::ScratchDir scratch;
};

// Each signal of the architecture is driven by one statement.
std::vector<std::string> twice_driven(const std::string &text)
{
    std::vector<std::string> targets, twice;
    std::istringstream lines(text.substr(text.find("BEGIN")));
    for (std::string line; std::getline(lines, line);) {
        size_t arrow = line.find(" <= ");
        if (arrow == std::string::npos || line.find("THEN") != std::string::npos ||
            line.find("ELSE") != std::string::npos || line.rfind("\t\t\t", 0) == 0)
            continue;
        std::string target = line.substr(line.find_first_not_of('\t'), arrow - line.find_first_not_of('\t'));
        target = target.substr(0, target.find('('));
        for (const std::string &seen : targets)
            if (seen == target)
                twice.push_back(target);
        targets.push_back(target);
    }
    return twice;
}

TEST_P(DffeArrayVhdlTest, SimulatesLikeFlipFlops)
{
    const CASE &c = cases()[GetParam()];
    for (const char *file : {"array_feed_top.vhd", "array_feed_top.v"}) {
        bool vhdl = std::string(file).back() == 'd';
        SCOPED_TRACE(file);
        ARRAY_FEED_TOP gen(c.build);
        ASSERT_TRUE(gen.init_param_list_from_string(
            ("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=" + file).c_str(), false));
        for (const char *port : {"clk", "e", "f", "a", "b", "y", "z"})
            gen.set_port_to_used(port);
        gen.generate_subdesign(std::cout);
        std::string text = read_file(scratch.file(file));
        ASSERT_EQ(gen.generator_result(), 0) << text;
        if (vhdl) {
            // An inverted enable is read as its input compared with '0'.
            if (!c.inverter_read) {
                EXPECT_EQ(text.find("NOT e"), std::string::npos) << text;
            }
            EXPECT_EQ(twice_driven(text), std::vector<std::string>()) << text;
        }
        hdl_testing::OperatorTest test = feed_test(c);
        hdl_testing::CheckResult result = vhdl ? hdl_testing::check_vhdl(test, {scratch.file(file)}, scratch.path())
                                               : hdl_testing::check_verilog(test, {scratch.file(file)}, scratch.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DffeArrayVhdlTest, ::testing::Range<size_t>(0, 8),
                         [](const ::testing::TestParamInfo<size_t> &info) {
                             std::string name = cases()[info.param].name;
                             for (char &ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

}  // namespace
