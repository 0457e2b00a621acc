// Register arrays: bits with their own power-up levels, registers split into
// bits by the simulated state, and very wide power-up values.
#include <climits>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "nbl_dffe.h"
#include "nbl_msg.h"
#include "nbl_simulator.h"
#include "nbl_test_fixtures.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

// A 4-bit register with an enable and an active-low clear. With powered
// bits, bits 0 and 2 are given power_up "high" and bits 1 and 3 "low" one by
// one; with a settle value, the netlist is simulated on that data value
// and the register takes it as its power-up state.
class REG_ARRAY_TOP : public NBL_GENERATOR {
public:
    REG_ARRAY_TOP()
        : NBL_GENERATOR(nullptr, "reg_array_top", ""), clk(this, "clk"), en(this, "en"), clr(this, "clr"),
          a(this, "a", 4), y(this, "y", 4)
    {
    }

    void rtl_body(std::ostream &out) override
    {
        reg = new NBL_DFFE(this, 4);
        nbl_assert_check(reg != nullptr, __LINE__, __FILE__);
        reg->set_dffe_instance_name("r");
        if (simulate)
            reg->set_simulate_mode();
        if (settle_at < 0)
            for (int i = 0; i < 4; ++i)
                (*reg)[i].power_up = (0x5 >> i) & 1 ? "high" : "low";
        reg->clk = clk;
        reg->ena = en;
        reg->clrn = clr;
        reg->d = a;
        y = reg->q;
        if (settle_at >= 0) {
            NBL_SIMULATOR *simulator = new NBL_SIMULATOR(this, nullptr);
            register_simulator(simulator);
            simulator->set_port_value("a", static_cast<unsigned>(settle_at));
            simulator->set_port_value("clr", 1);
        }
        dump_hdl(out);
    }

    int settle_at = -1;
    bool simulate = false;
    NBL_DFFE *reg = nullptr;
    NBL_PORT_INPUT clk, en, clr, a;
    NBL_PORT_OUTPUT y;
};

class ArrayDffeTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
    hdl_testing::ScratchDir scratch;
};

// Flip-flops that power up at 0101 and load a when enabled. Bits with their
// own levels keep the clear held off; a register split by its simulated
// state has its clear take each bit back to that state.
hdl_testing::OperatorTest power_up_test(std::vector<std::vector<Bits>> &expected, bool split)
{
    struct STEP {
        unsigned a;
        bool en, clr;
    };
    // Two quiet cycles show the power-up value.
    std::vector<STEP> steps = {{9, false, true}, {3, false, true}, {12, true, true}, {6, false, true},
                               {1, true, true},  {7, false, false}, {7, false, true}, {10, true, true}};
    hdl_testing::OperatorTest test;
    test.design.top = "reg_array_top";
    test.design.inputs = {Port::vec("a", 4), Port::bit("en")};
    if (split)
        test.design.inputs.push_back(Port::bit("clr"));
    else
        test.design.held = {{Port::bit("clr"), Bits(1, 1)}};
    test.design.outputs = {Port::vec("y", 4)};
    test.design.clock = "clk";
    test.design.latency = 1;
    unsigned state = 5;
    expected.clear();
    for (size_t i = 0; i < steps.size(); ++i) {
        const STEP &s = steps[i];
        test.corner_cases.push_back({Bits(4, s.a), Bits(1, s.en)});
        if (split)
            test.corner_cases.back().push_back(Bits(1, s.clr));
        if (s.en)
            state = s.a;
        // The clear applied with the next vector acts before the check.
        const STEP &next = steps[i + 1 < steps.size() ? i + 1 : i];
        if (split && !next.clr)
            state = 5;
        expected.push_back({Bits(4, state)});
    }
    test.random_vectors = 0;
    return test;
}

void check_in_simulators(REG_ARRAY_TOP &gen_v, REG_ARRAY_TOP &gen_vhd, hdl_testing::ScratchDir &scratch)
{
    std::vector<std::vector<Bits>> expected;
    hdl_testing::OperatorTest test = power_up_test(expected, gen_v.settle_at >= 0);
    auto next = std::make_shared<size_t>(0);
    test.model = [&expected, next](const std::vector<Bits> &) { return expected[(*next)++ % expected.size()]; };
    for (REG_ARRAY_TOP *gen : {&gen_v, &gen_vhd}) {
        std::string file = gen == &gen_v ? "reg_array_top.v" : "reg_array_top.vhd";
        SCOPED_TRACE(file);
        ASSERT_TRUE(gen->init_param_list_from_string(
            ("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=" + file).c_str(), false));
        for (const char *port : {"clk", "en", "clr", "a", "y"})
            gen->set_port_to_used(port);
        gen->generate_subdesign(std::cout);
        ASSERT_EQ(gen->generator_result(), 0) << read_file(scratch.file(file));
        *next = 0;
        hdl_testing::CheckResult result =
            gen == &gen_v ? hdl_testing::check_verilog(test, {scratch.file(file)}, scratch.path())
                          : hdl_testing::check_vhdl(test, {scratch.file(file)}, scratch.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result << read_file(scratch.file(file));
        if (gen == &gen_v && !gen->simulate) {  // simulate mode has delays
            auto lint = hdl_testing::lint_verilog({scratch.file(file)}, {"reg_array_top", false, {}}, scratch.path());
            EXPECT_TRUE(lint.ok) << lint.output;
        }
    }
}

TEST_F(ArrayDffeTest, BitsWithTheirOwnPowerUpLevelsSimulate)
{
    for (bool simulate : {false, true}) {
        SCOPED_TRACE(simulate ? "simulate mode" : "synthesis");
        REG_ARRAY_TOP gen_v, gen_vhd;
        gen_v.simulate = gen_vhd.simulate = simulate;
        check_in_simulators(gen_v, gen_vhd, scratch);
        std::string verilog = read_file(scratch.file("reg_array_top.v"));
        std::string vhdl = read_file(scratch.file("reg_array_top.vhd"));
        if (!simulate) {
            EXPECT_NE(verilog.find("\tinitial\n\t\tr = 4'b0101;\n"), std::string::npos) << verilog;
            EXPECT_NE(vhdl.find(" := \"0101\""), std::string::npos) << vhdl;
        } else {
            // The high bits come one step after power-up.
            EXPECT_NE(verilog.find("\t\tr = 4'b0000;\n"), std::string::npos) << verilog;
            EXPECT_NE(verilog.find("\t\tr <= 4'b0101;\n"), std::string::npos) << verilog;
            EXPECT_NE(vhdl.find(" := \"0000\""), std::string::npos) << vhdl;
            EXPECT_NE(vhdl.find("r <= \"0101\" after 1 ps;"), std::string::npos) << vhdl;
        }
    }
}

TEST_F(ArrayDffeTest, ASettledValueSplitsTheRegisterIntoBits)
{
    REG_ARRAY_TOP gen_v, gen_vhd;
    gen_v.settle_at = gen_vhd.settle_at = 5;
    check_in_simulators(gen_v, gen_vhd, scratch);
    NBL_DFFE &reg = *gen_v.reg;
    ASSERT_TRUE(reg.is_master_array());
    EXPECT_EQ(reg.clrn.get_driver(), nullptr);  // the clear went to the bits
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        NBL_DFFE &bit = reg[i];
        bool high = (5 >> i) & 1;
        EXPECT_TRUE(nbl_equal_nocase(bit.power_up.get_value(false), high ? "HIGH" : "LOW"));
        EXPECT_EQ((high ? bit.prn : bit.clrn).get_driver(), &gen_v.clr);
        EXPECT_EQ((high ? bit.clrn : bit.prn).get_driver(), nullptr);
    }
}

// A register array far wider than a line: its power-up value is still one
// legal literal in each language.
class WIDE_REG_TOP : public NBL_GENERATOR {
public:
    static const int WIDTH = 2600;
    WIDE_REG_TOP()
        : NBL_GENERATOR(nullptr, "wide_reg_top", ""), clk(this, "clk"), a(this, "a", WIDTH), y(this, "y", WIDTH)
    {
    }
    void rtl_body(std::ostream &out) override
    {
        NBL_DFFE *reg = new NBL_DFFE(this, WIDTH);
        nbl_assert_check(reg != nullptr, __LINE__, __FILE__);
        reg->set_dffe_instance_name("r");
        (*reg)[0].power_up = "high";
        (*reg)[WIDTH - 1].power_up = "high";
        reg->clk = clk;
        reg->d = a;
        y = reg->q;
        dump_hdl(out);
    }
    NBL_PORT_INPUT clk, a;
    NBL_PORT_OUTPUT y;
};

TEST_F(ArrayDffeTest, VeryWidePowerUpValuesAreLegalText)
{
    std::string digits = "1" + std::string(WIDE_REG_TOP::WIDTH - 2, '0') + "1";
    for (const char *file : {"wide_reg_top.v", "wide_reg_top.vhd"}) {
        SCOPED_TRACE(file);
        WIDE_REG_TOP gen;
        ASSERT_TRUE(gen.init_param_list_from_string(
            ("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=" + file).c_str(), false));
        for (const char *port : {"clk", "a", "y"})
            gen.set_port_to_used(port);
        gen.generate_subdesign(std::cout);
        ASSERT_EQ(gen.generator_result(), 0);
        std::string text = read_file(scratch.file(file));
        bool verilog = std::string(file).back() == 'v';
        // The digits, read back without the breaks, are the whole value.
        size_t at = text.find(verilog ? "\t\tr = {" : " := \"");
        ASSERT_NE(at, std::string::npos) << text.substr(0, 3000);
        std::string value = text.substr(at, text.find(verilog ? "};" : "\n\t -- synopsys translate_on", at) - at);
        std::string read;
        for (size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\'' && i + 1 < value.size() && value[i + 1] == 'b') {
                ++i;
                continue;
            }
            bool digit_of_value = value[i] == '0' || value[i] == '1';
            // In Verilog the widths before each 'b are digits too: skip them.
            if (verilog && digit_of_value && value.find('\'', i) != std::string::npos &&
                value.find_first_not_of("0123456789", i) == value.find('\'', i))
                continue;
            if (digit_of_value)
                read += value[i];
        }
        EXPECT_EQ(read, digits);
        size_t longest = 0;
        for (size_t start = 0, end; start < text.size(); start = end + 1) {
            end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            longest = std::max(longest, end - start);
        }
        EXPECT_LT(longest, 2048u);
        hdl_testing::ToolResult result =
            verilog ? hdl_testing::run_icarus({scratch.file(file)}, "wide_reg_top", scratch.path())
                    : hdl_testing::run_ghdl({scratch.file(file)}, "wide_reg_top", scratch.path(), {}, "1ns");
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.output;
    }
}

// In MHDL the bits of a register array with their own levels are declared
// one by one, each with its own power_up; the array is connected as a whole.
TEST_F(ArrayDffeTest, MhdlDeclaresEachBitWithItsLevel)
{
    REG_ARRAY_TOP gen;
    ASSERT_TRUE(gen.init_param_list_from_string(
        ("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=reg_array_top.tdf").c_str(), false));
    for (const char *port : {"clk", "en", "clr", "a", "y"})
        gen.set_port_to_used(port);
    gen.generate_subdesign(std::cout);
    ASSERT_EQ(gen.generator_result(), 0);
    EXPECT_EQ(read_file(scratch.file("reg_array_top.tdf")),
              read_file(std::string(TEST_SOURCE_DIR) + "/tests/golden/reg_array_top.tdf"));
}

// A register array as wide as an int goes (a plug-in given the largest
// width it can be asked for), its clock and data driven, beside a gate: its
// port widths are refused, and writing the parent ends at once in every
// language, the slices, never made, not walked one by one.
class WIDEST_REG_TOP : public NBL_GENERATOR {
public:
    WIDEST_REG_TOP() : NBL_GENERATOR(nullptr, "widest_reg_top", ""), p(this, "p"), q(this, "q"), y(this, "y") {}
    void rtl_body(std::ostream &out) override
    {
        NBL_DFFE *reg = new NBL_DFFE(this, INT_MAX);
        reg->set_dffe_instance_name("r");
        reg->clk = p;
        reg->d = q;
        y = p & q;
        dump_hdl(out);
    }
    NBL_PORT_INPUT p, q;
    NBL_PORT_OUTPUT y;
};

TEST_F(ArrayDffeTest, ARegisterAsWideAsAnIntIsRefusedWithoutWalkingItsSlices)
{
    for (const char *file : {"widest_reg_top.v", "widest_reg_top.vhd", "widest_reg_top.tdf"}) {
        SCOPED_TRACE(file);
        NBL_MSG_HANDLER::reset_error_count();
        WIDEST_REG_TOP gen;
        ASSERT_TRUE(gen.init_param_list_from_string(
            ("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=" + file).c_str(), false));
        for (const char *port : {"p", "q", "y"})
            gen.set_port_to_used(port);
        gen.generate_subdesign(std::cout);
        EXPECT_NE(gen.generator_result(), 0);
        EXPECT_GT(NBL_MSG_HANDLER::m_error_count, 0);
    }
}

}  // namespace
