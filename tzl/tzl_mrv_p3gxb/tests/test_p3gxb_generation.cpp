// The transceiver block's family check: a family that fails it gets the
// module with its port list (inputs at their unconnected values, the
// exposed parameter) and nothing inside, silently; an accepted family gets
// its netlist. Inside a parent: the required input, and an instance array
// of three.
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "nbl_msg.h"
#include "tzl_mrv_p3gxb.h"

namespace test_p3gxb_generation {

class P3gxbGeneration : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
    hdl_testing::ScratchDir m_dir;
};

struct OUTCOME {
    int result;
    std::vector<std::string> messages;
    std::string text;
};

OUTCOME generate_with_family(const std::string &family, const hdl_testing::ScratchDir &dir,
                             const std::vector<std::string> &ports = {"pll_inclk", "tx_datain", "rx_dataout"})
{
    TZL_MRV_P3GXB gen(nullptr, "", 0);
    gen.device_family = family;
    std::string text = generate_top(gen, dir, "gxb.v", "", ports);
    OUTCOME outcome{gen.generator_result(), messages_of(gen), text};
    NBL_MSG_HANDLER::reset_error_count();
    return outcome;
}

const char *const ACCEPTED[] = {"Pendra IV GX", "Pendra IVGX", "PendraIV GX", "PendraIVGX", "Pendra IV", "PendraIV",
                                "Pendra IV (GX)", "PendraIV(GX)", "Pendra III GX", "PendraIII GX", "Pendra IIIGX",
                                "PendraIIIGX", "Pendra III GL", "PendraIII GL", "Pendra IIIGL", "PendraIIIGL", "Mossik"};

std::string with_case(std::string text, int how)
{
    for (char &c : text)
        c = static_cast<char>(how == 1 ? std::toupper(static_cast<unsigned char>(c))
                                       : how == 2 ? std::tolower(static_cast<unsigned char>(c)) : c);
    return text;
}

// Every accepted form passes in any letter case and gets its netlist (a
// PLL and a clock management unit for the one quad), silently.
TEST_F(P3gxbGeneration, AcceptedFamiliesInAnyCaseGetTheNetlist)
{
    for (const char *form : ACCEPTED)
        for (int how : {0, 1, 2}) {
            std::string family = with_case(form, how);
            OUTCOME outcome = generate_with_family(family, m_dir);
            EXPECT_EQ(outcome.result, 0) << family;
            EXPECT_EQ(outcome.messages, std::vector<std::string>{}) << family;
            EXPECT_NE(outcome.text.find("mrvpll_pll   pll0"), std::string::npos) << family;
            EXPECT_NE(outcome.text.find("mossik_hssi_cmu   cent_unit0"), std::string::npos) << family;
        }
}

// A near miss builds nothing and says nothing: the module with its ports,
// no instance, result 0.
TEST_F(P3gxbGeneration, NearMissesGiveTheEmptyModuleSilently)
{
    for (const char *family : {"Pendra IV GX ", " Pendra IV", "Pendra III", "Pendra III LS", "Pendra IV E",
                               "Pendra IV(GX)", "Mossik2", "Korvel IV", ""}) {
        OUTCOME outcome = generate_with_family(family, m_dir);
        EXPECT_EQ(outcome.result, 0) << "[" << family << "]";
        EXPECT_EQ(outcome.messages, std::vector<std::string>{}) << "[" << family << "]";
        EXPECT_NE(outcome.text.find("module  gxb"), std::string::npos) << outcome.text;
        EXPECT_NE(outcome.text.find("input   [7:0]  tx_datain;"), std::string::npos) << outcome.text;
        EXPECT_NE(outcome.text.find("output   [7:0]  rx_dataout;"), std::string::npos) << outcome.text;
        std::string module = outcome.text.substr(outcome.text.find("module  gxb"));
        EXPECT_EQ(module.find("mossik"), std::string::npos) << module;
        EXPECT_EQ(module.find("mrvpll"), std::string::npos) << module;
        EXPECT_EQ(module.find("assign"), std::string::npos) << module;
        EXPECT_NE(outcome.text.find("VALID FILE"), std::string::npos);
    }
}

// Never assigned, the family reads as the framework's missing value, which
// no accepted form matches: the empty module.
TEST_F(P3gxbGeneration, UnassignedFamilyFailsTheCheck)
{
    TZL_MRV_P3GXB gen(nullptr, "", 0);
    std::string text = generate_top(gen, m_dir, "gxb.v", "", {"pll_inclk", "tx_datain"});
    EXPECT_NE(gen.generator_result(), 2);
    EXPECT_NE(text.find("input   [7:0]  tx_datain;"), std::string::npos) << text;
}

const std::vector<std::string> DEFAULT_PORTS = {"pll_inclk", "fixedclk_fast", "rx_phfifordenable", "reconfig_togxb",
                                                "rx_datain", "tx_datain", "cal_blk_clk", "rx_dataout"};

// Unconnected inputs as the framework writes them: all ones, high
// impedance (no pull at all in Verilog) or all zeros; the exposed
// starting channel number is a module parameter.
TEST_F(P3gxbGeneration, InputDefaultsAndTheExposedParameterInVerilog)
{
    TZL_MRV_P3GXB gen(nullptr, "", 0);
    std::string text = generate_top(gen, m_dir, "gxb.v", "device_family=Pendra III,starting_channel_number=8",
                                    DEFAULT_PORTS);
    ASSERT_EQ(gen.generator_result(), 0) << text;
    for (const char *line : {"tri1   [3:0]  fixedclk_fast;", "tri1   [0:0]  rx_phfifordenable;",
                             "tri0   [7:0]  tx_datain;", "tri0   cal_blk_clk;", "parameter\tstarting_channel_number = 8;",
                             "input   [3:0]  reconfig_togxb;", "input   [0:0]  rx_datain;"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    for (const char *name : {"reconfig_togxb;", "rx_datain;", "pll_inclk;"})
        for (const char *pull : {"tri0 ", "tri1 "})
            EXPECT_EQ(text.find(std::string(pull) + "  " + name), std::string::npos) << pull << name;
    auto result = hdl_testing::run_icarus({m_dir.file("gxb.v")}, "gxb", m_dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.output;
}

TEST_F(P3gxbGeneration, InputDefaultsAndTheExposedParameterInVhdl)
{
    TZL_MRV_P3GXB gen(nullptr, "", 0);
    std::string text = generate_top(gen, m_dir, "gxb.vhd",
                                    "device_family=Pendra III,starting_channel_number=8,TZL_HDL_LANGUAGE=VHDL",
                                    DEFAULT_PORTS);
    ASSERT_EQ(gen.generator_result(), 0) << text;
    for (const char *line : {"fixedclk_fast\t:\tIN  STD_LOGIC_VECTOR (3 DOWNTO 0) := (OTHERS => '1')",
                             "rx_phfifordenable\t:\tIN  STD_LOGIC_VECTOR (0 DOWNTO 0) := (OTHERS => '1')",
                             "reconfig_togxb\t:\tIN  STD_LOGIC_VECTOR (3 DOWNTO 0) := (OTHERS => 'Z')",
                             "rx_datain\t:\tIN  STD_LOGIC_VECTOR (0 DOWNTO 0) := (OTHERS => 'Z')",
                             "tx_datain\t:\tIN  STD_LOGIC_VECTOR (7 DOWNTO 0) := (OTHERS => '0')",
                             "cal_blk_clk\t:\tIN  STD_LOGIC := '0'", "starting_channel_number\t:\tNATURAL := 8"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("pll_inclk\t:\tIN  STD_LOGIC_VECTOR (0 DOWNTO 0) :="), std::string::npos) << text;
    auto result = hdl_testing::run_ghdl({m_dir.file("gxb.vhd")}, "gxb", m_dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.output;
}

// A parent that places the block, optionally as an array of three slices,
// leaving pll_inclk unconnected unless asked.
class GXB_PARENT : public NBL_GENERATOR {
public:
    GXB_PARENT(int count, bool connect)
        : NBL_GENERATOR(nullptr, "gxb_parent", ""), m_count(count), m_connect(connect), clk(this, "clk"),
          DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1)
    {
    }

    void rtl_body(std::ostream &out) override
    {
        TZL_MRV_P3GXB *block = new TZL_MRV_P3GXB(this, "iname=gxb", m_count);
        if (m_count > 0) {
            for (int i = 0; i < m_count; ++i)
                m_slices.push_back(&(*block)[i]);
        } else if (m_connect) {
            block->pll_inclk = clk;
        }
        m_block = block;
        dump_hdl(out);
    }

    int m_count;
    bool m_connect;
    TZL_MRV_P3GXB *m_block = nullptr;
    std::vector<TZL_MRV_P3GXB *> m_slices;
    NBL_PORT_INPUT clk;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
};

// Inside a parent the unconnected pll_inclk is the framework's required-port
// error; at top level the framework marks it used instead.
TEST_F(P3gxbGeneration, PllInclkIsRequiredInsideAParent)
{
    const std::string error = "|pll_inclk is a required port (has no default value), but it is not connected.";
    {
        GXB_PARENT parent(0, false);
        generate_top(parent, m_dir, "parent.v", "DEVICE_FAMILY=Pendra III", {"clk"});
        EXPECT_EQ(parent.generator_result(), 1);
        std::string all = ::testing::PrintToString(messages_of(parent));
        EXPECT_NE(all.find(error), std::string::npos) << all;
        NBL_MSG_HANDLER::reset_error_count();
    }
    {
        GXB_PARENT parent(0, true);
        generate_top(parent, m_dir, "parent.v", "DEVICE_FAMILY=Pendra III", {"clk"});
        EXPECT_EQ(parent.generator_result(), 0);
        EXPECT_EQ(messages_of(parent), std::vector<std::string>{});
        NBL_MSG_HANDLER::reset_error_count();
    }
    TZL_MRV_P3GXB top(nullptr, "", 0);
    generate_top(top, m_dir, "top.v", "device_family=Pendra III", {});
    EXPECT_EQ(top.generator_result(), 0);
    EXPECT_TRUE(top.pll_inclk.is_used());
}

// An array of three: three slices, one per index, each a sub-generator of
// the array under the array's instance name.
TEST_F(P3gxbGeneration, ArrayOfThreeMakesThreeSlices)
{
    GXB_PARENT parent(3, false);
    generate_top(parent, m_dir, "parent.v", "DEVICE_FAMILY=Pendra III", {"clk"});
    ASSERT_NE(parent.m_block, nullptr);
    ASSERT_EQ(parent.m_slices.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        TZL_MRV_P3GXB *slice = parent.m_slices[static_cast<size_t>(i)];
        EXPECT_NE(slice, parent.m_block);
        EXPECT_EQ(slice->get_slice_index(), i);
        EXPECT_EQ(slice->get_instance_name(), parent.m_block->get_instance_name());
        EXPECT_EQ(slice->get_parent(), parent.m_block);
        for (int j = 0; j < i; ++j)
            EXPECT_NE(slice, parent.m_slices[static_cast<size_t>(j)]);
    }
}

// The integers that size ports at the edges of int: each generation of the
// empty module ends with a result, and a refused width says why.
TEST_F(P3gxbGeneration, WidthSettingsAtTheEdgesEndWithAResult)
{
    const std::vector<std::string> ports = {"pll_inclk", "tx_datain", "rx_dataout", "fixedclk_fast",
                                            "rx_patterndetect", "pll_scandata", "tx_digitalreset"};
    for (const char *name : {"number_of_channels", "number_of_quads", "tx_channel_width", "rx_dwidth_factor",
                             "pll_control_width", "reconfig_pll_control_width", "tx_digitalreset_port_width"})
        for (const char *value : {"2147483647", "-1", "0"}) {
            std::string settings = std::string("device_family=Pendra III,") + name + "=" + value;
            SCOPED_TRACE(settings);
            TZL_MRV_P3GXB gen(nullptr, "", 0);
            generate_top(gen, m_dir, "edges.v", settings, ports);
            int result = gen.generator_result();
            std::vector<std::string> messages = messages_of(gen);
            NBL_MSG_HANDLER::reset_error_count();
            EXPECT_TRUE(result == 0 || result == 1) << result;
            if (result == 1) {
                ASSERT_FALSE(messages.empty());
                EXPECT_EQ(messages.front().rfind("ERROR: ", 0), 0u) << messages.front();
            }
        }
}

}  // namespace test_p3gxb_generation

namespace test_p3gxb_generation {

struct END_CASE {
    const char *settings;
    int result;
    std::vector<std::string> messages;  // each the start of one posted message, in order; empty: any
    bool built;                         // the file holds atoms
};

// How a generation of an accepted family ends: a width factor of 0 is
// refused before anything is built (the channel widths are divided by it);
// configurations beyond the units' and ports' index limits end with the
// framework's range error, also a channel with no quad to hold it; no
// quads build no clock management unit.
TEST_F(P3gxbGeneration, RefusedSettingsAndIndexLimitsEndWithErrors)
{
    const std::string refused = "ERROR: Parameter %s must be a positive integer, but it is 0";
    auto refusal = [&](const char *name) {
        std::string text = refused;
        return text.replace(text.find("%s"), 2, name);
    };
    const END_CASE cases[] = {
        {"tx_dwidth_factor=0", 1, {refusal("tx_dwidth_factor")}, false},
        {"rx_dwidth_factor=0,tx_dwidth_factor=0", 1, {refusal("tx_dwidth_factor"), refusal("rx_dwidth_factor")}, false},
        {"rx_dwidth_factor=-4,tx_dwidth_factor=-1", 0, {}, true},
        {"number_of_channels=1,number_of_quads=2,pll_control_width=2,gxb_powerdown_width=2", 1, {}, true},
        {"number_of_channels=4,number_of_quads=2", 1, {}, true},
        {"protocol=xaui,tx_channel_bonding=x2,number_of_channels=2", 1, {}, true},
        {"number_of_quads=0", 1, {}, false},
    };
    for (const END_CASE &c : cases) {
        SCOPED_TRACE(c.settings);
        TZL_MRV_P3GXB gen(nullptr, "", 0);
        std::string text = generate_top(gen, m_dir, "ends.v", std::string("device_family=Pendra IV,") + c.settings,
                                        {"pll_inclk", "tx_datain", "rx_dataout"});
        int result = gen.generator_result();
        std::vector<std::string> messages = messages_of(gen);
        NBL_MSG_HANDLER::reset_error_count();
        EXPECT_EQ(result, c.result) << ::testing::PrintToString(messages);
        if (!c.messages.empty()) {
            EXPECT_EQ(messages, c.messages);
        }
        if (result == 1) {
            ASSERT_FALSE(messages.empty());
            EXPECT_EQ(messages.front().rfind("ERROR: ", 0), 0u) << messages.front();
            EXPECT_NE(text.find("ERROR FILE"), std::string::npos);
        }
        EXPECT_EQ(text.find("mossik_hssi_cmu") != std::string::npos, c.built) << text;
    }
}

}  // namespace test_p3gxb_generation
