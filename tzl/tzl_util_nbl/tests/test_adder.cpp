#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mlib_integer.h"
#include "nbl_concat.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "nbl_simulator.h"
#include "tzl_adder.h"
#include "util_nbl_test_support.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

const int W = 6;

// Four adders on the parent's inputs: two operands, three operands, a gate
// expression and a concatenation (each read through a signal of its own),
// and a bit range with a constant (written in place).
class ADD_TOP : public NBL_GENERATOR {
public:
    explicit ADD_TOP(const std::string &use_wys)
        : NBL_GENERATOR(nullptr, "add_top", ""), family(this, "DEVICE_FAMILY", "", -1), a(this, "a", W),
          b(this, "b", W), c(this, "c", W), s2(this, "s2", W), s3(this, "s3", W), sx(this, "sx", W),
          sk(this, "sk", W), m_use_wys(use_wys)
    {
    }

    TZL_ADDER *make(const char *name)
    {
        TZL_ADDER *adder = new TZL_ADDER(this, (std::string("iname=") + name).c_str(), 0);
        nbl_assert_check(adder != nullptr, __LINE__, __FILE__);
        adder->WIDTH = W;
        adder->USE_WYS = m_use_wys;
        adders.push_back(adder);
        return adder;
    }

    void rtl_body(std::ostream &out) override
    {
        TZL_ADDER *two = make("add_two");
        two->dataa = a;
        two->datab = b;
        s2 = two->result;

        TZL_ADDER *three = make("add_three");
        three->dataa = a;
        three->datab = b;
        three->datac = c;
        s3 = three->result;

        TZL_ADDER *mixed = make("add_mixed");
        mixed->dataa = a ^ b;
        mixed->datab = (c.range(W - 1, 3), a.range(2, 0));
        sx = mixed->result;

        TZL_ADDER *constant = make("add_const");
        constant->dataa = c.range(W - 1, 0);
        constant->datab = MLIB_UINTEGER(5, W);
        sk = constant->result;
        dump_hdl(out);
    }

    std::vector<TZL_ADDER *> adders;
    NBL_PARAMETER_STRING family;  // the adders inherit it
    NBL_PORT_INPUT a, b, c;
    NBL_PORT_OUTPUT s2, s3, sx, sk;

private:
    std::string m_use_wys;
};

hdl_testing::OperatorTest add_test()
{
    hdl_testing::OperatorTest test;
    test.design.top = "add_top";
    test.design.inputs = {Port::vec("a", W), Port::vec("b", W), Port::vec("c", W)};
    test.design.outputs = {Port::vec("s2", W), Port::vec("s3", W), Port::vec("sx", W), Port::vec("sk", W)};
    test.model = [](const std::vector<Bits> &in) {
        std::uint64_t a = in[0].to_u64(), b = in[1].to_u64(), c = in[2].to_u64();
        std::uint64_t cat = (c & 0x38) | (a & 0x7);
        return std::vector<Bits>{Bits(W, a + b), Bits(W, a + b + c), Bits(W, (a ^ b) + cat), Bits(W, c + 5)};
    };
    const unsigned top = (1u << W) - 1;
    test.corner_cases = {{Bits(W, 0), Bits(W, 0), Bits(W, 0)},
                         {Bits(W, top), Bits(W, top), Bits(W, top)},
                         {Bits(W, top), Bits(W, 1), Bits(W, 0)},
                         {Bits(W, 0x2A), Bits(W, 0x15), Bits(W, 0x3F)}};
    test.random_vectors = 200;
    return test;
}

struct SIM_CASE {
    const char *name;
    const char *family;
    const char *use_wys;
    const char *file;
    bool cells;  // the Brellin chain is written
};

void PrintTo(const SIM_CASE &c, std::ostream *os)
{
    *os << c.name;
}

class AdderSimulation : public UtilNblTest, public ::testing::WithParamInterface<SIM_CASE> {};

// Behavioural text in both languages and the Brellin chain add like the
// reference, two and three operands, expressions and constants included.
TEST_P(AdderSimulation, AddsLikeTheReference)
{
    const SIM_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    ADD_TOP gen(c.use_wys);
    std::string text = generate_into(gen, dir, c.file, {"a", "b", "c", "s2", "s3", "sx", "sk"},
                                     std::string("DEVICE_FAMILY=") + c.family);
    ASSERT_EQ(gen.generator_result(), 0) << text;
    EXPECT_EQ(text.find("brellin_lcell_comb") != std::string::npos, c.cells) << text;
    bool vhdl = std::string(c.file).back() == 'd';
    std::vector<std::string> sources = files_with(dir.path(), vhdl ? ".vhd" : ".v");
    std::string models = std::string(SUITE_SOURCE_DIR) + "/outside/tzl_korvelii/tests/models/";
    // The behavioural VHDL adds through ieee.std_logic_unsigned, which GHDL
    // analyses only with -fsynopsys; the chain names its cells through the
    // library the netlist declares.
    hdl_testing::Tools tools;
    tools.ghdl_flags = {"-fsynopsys"};
    if (c.cells) {
        if (vhdl)
            tools.vhdl_libraries = {{"korvelii", {models + "korvelii_components.vhd", models + "brellin_cells.vhd"}}};
        else
            sources.push_back(models + "brellin_cells.v");
    }
    hdl_testing::OperatorTest test = add_test();
    hdl_testing::CheckResult result = vhdl ? hdl_testing::check_vhdl(test, sources, dir.path(), tools)
                                           : hdl_testing::check_verilog(test, sources, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

const SIM_CASE SIM_CASES[] = {
    {"BehaviouralVerilog", "Dovra V", "OFF", "add_top.v", false},
    {"BehaviouralVhdl", "Dovra V", "OFF", "add_top.vhd", false},
    {"OnButNotBrellin", "Korvel", "ON", "add_top.v", false},
    {"BrellinButOff", "Korvel II", "OFF", "add_top.v", false},
    {"BrellinChainVerilog", "Korvel II", "on", "add_top.v", true},
    // The VHDL writer refuses the carry and share links from one slice of the
    // cell array to the next ("is being driven by invalid port"), so this
    // netlist is not written yet; see the skip in the test.
    {"BrellinChainVhdl", "Korvel II", "on", "add_top.vhd", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, AdderSimulation, ::testing::ValuesIn(SIM_CASES),
                         [](const ::testing::TestParamInfo<SIM_CASE> &info) { return info.param.name; });

}  // namespace

namespace {

// Estimated cells: WIDTH per operand beyond the first, twice that in
// "SLCell" on the Sellan II family; a count of 0 for one operand, which the
// resource text leaves out.
TEST_F(UtilNblTest, AdderResourceCounts)
{
    struct {
        const char *family;
        std::vector<const char *> operands;
        const char *count;
    } cases[] = {
        {"Dovra V", {"dataa", "datab"}, "8 lut;"},
        {"Dovra V", {"dataa", "datab", "datac"}, "16 lut;"},
        {"Sellan II", {"dataa", "datab"}, "16 SLCell;"},
        {"Sellan II", {"dataa", "datab", "datac"}, "32 SLCell;"},
        {"Dovra V", {"datab"}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.operands.size()));
        TZL_ADDER adder(nullptr, "", 0);
        ASSERT_TRUE(adder.init_param_list_from_string(
            (std::string("WIDTH=8,DEVICE_FAMILY=") + c.family).c_str(), false));
        adder.set_port_to_used("result");
        for (const char *port : c.operands)
            adder.set_port_to_used(port);
        EXPECT_STREQ(adder.get_resource_count(), c.count);
        EXPECT_EQ(adder.get_resource_map().size(), 1u);
    }
}

// The model adds the used operands at the result's width; with no operand
// used the result keeps its value.
TEST_F(UtilNblTest, AdderSimulationModel)
{
    TZL_ADDER adder(nullptr, "", 0);
    ASSERT_TRUE(adder.init_param_list_from_string("WIDTH=4", false));
    adder.result.get_width();
    NBL_SIMULATOR sim(&adder, nullptr);
    sim.set_port_value("dataa", MLIB_UINTEGER(9, 4));
    sim.set_port_value("datab", MLIB_UINTEGER(12, 4));
    sim.set_port_value("datac", MLIB_UINTEGER(7, 4));
    EXPECT_TRUE(adder.evaluate_model(&sim));
    EXPECT_TRUE(sim.get_port_value("result").is_x(0, 0)) << "no operand is used";

    adder.dataa.set_port_used();
    adder.datab.set_port_used();
    EXPECT_TRUE(adder.evaluate_model(&sim));
    EXPECT_EQ(sim.get_port_value("result").uint(), (9u + 12u) % 16u);
    adder.datac.set_port_used();
    EXPECT_TRUE(adder.evaluate_model(&sim));
    EXPECT_EQ(sim.get_port_value("result").uint(), (9u + 12u + 7u) % 16u);
}

// A one-bit MHDL sum is computed two bits wide and its low bit taken; the
// VARIABLE header is written once for two adders; a gate operand gets its
// own wire.
TEST_F(UtilNblTest, AdderMhdlText)
{
    class ONE_BIT_TOP : public NBL_GENERATOR {
    public:
        ONE_BIT_TOP()
            : NBL_GENERATOR(nullptr, "one_bit_top", ""), family(this, "DEVICE_FAMILY", "", -1), a(this, "a", 1),
              b(this, "b", 1), y(this, "y", 1), z(this, "z", 1)
        {
        }
        void rtl_body(std::ostream &out) override
        {
            TZL_ADDER *first = new TZL_ADDER(this, "iname=add1", 0);
            nbl_assert_check(first != nullptr, __LINE__, __FILE__);
            first->WIDTH = 1;
            first->dataa = a;
            first->datab = b;
            y = first->result;
            TZL_ADDER *second = new TZL_ADDER(this, "iname=add2", 0);
            nbl_assert_check(second != nullptr, __LINE__, __FILE__);
            second->WIDTH = 1;
            second->dataa = a & b;
            second->datab = b;
            z = second->result;
            dump_hdl(out);
        }
        NBL_PARAMETER_STRING family;
        NBL_PORT_INPUT a, b;
        NBL_PORT_OUTPUT y, z;
    };
    hdl_testing::ScratchDir dir;
    ONE_BIT_TOP gen;
    std::string text = generate_into(gen, dir, "one_bit_top.tdf", {"a", "b", "y", "z"}, "DEVICE_FAMILY=Dovra V");
    ASSERT_EQ(gen.generator_result(), 0) << text;
    for (const char *piece : {"VARIABLE\n\tadd1_result[0..0]\t:\tWIRE;\n\tadd1_result_int[1..0]\t:\tWIRE;\n"
                              "\tadd2_dataa[0..0]\t:\tWIRE;\n\tadd2_result[0..0]\t:\tWIRE;\n"
                              "\tadd2_result_int[1..0]\t:\tWIRE;\n",
                              "\tadd1_result_int[] = (0, a[]) + (0, b[]);\n\tadd1_result[] = add1_result_int[0..0];\n",
                              "\tadd2_dataa[] = "})
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n----\n" << text;
    EXPECT_EQ(text.find("VARIABLE"), text.rfind("VARIABLE")) << text;
}

}  // namespace
