// The multiplexer generator: parameter messages and the refused builds, the
// Brellin trees with their named instances and resources, the look-up-table
// estimates, the cascade buffers, resource-count mode and the version entry.
#include <algorithm>

#include <gtest/gtest.h>

#include "mux_support.h"
#include "nbl_element.h"

namespace {

struct TOP {
    std::string text;
    std::vector<std::string> messages;
    int result = 0;
    int luts = 0;
    std::map<std::string, int, LESS_C_STRING> resources;
};

class MuxTest : public ::testing::Test {
protected:
    void SetUp() override { saved_language = NBL_ELEMENT::m_language; }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = saved_language;
    }

    // A top-level multiplexer generated into file; the data, sel and result
    // ports and the listed others are used.
    TOP generate(const std::string &parameters, const std::vector<std::string> &ports = {},
                 const std::string &file = "mux.v")
    {
        TZL_LPM_MUX gen;
        std::vector<std::string> used = {"data", "sel", "result"};
        used.insert(used.end(), ports.begin(), ports.end());
        TOP top;
        top.text = generate_top(gen, dir, file, parameters, used);
        top.messages = messages_of(gen, true);
        top.result = gen.generator_result();
        top.luts = gen.get_lut_count();
        top.resources = gen.get_resource_map();
        return top;
    }

    static bool has(const std::string &text, const std::string &piece) { return text.find(piece) != std::string::npos; }

    int saved_language = 1;
    hdl_testing::ScratchDir dir;
};

// Each message with its text, arguments and identifier, and whether the
// multiplexer is built (an error refuses the build).
TEST_F(MuxTest, ParameterMessagesComeOutExactly)
{
    struct CASE {
        const char *parameters;
        std::vector<std::string> ports;
        std::vector<std::string> messages;
        bool built;
    };
    const CASE cases[] = {
        {"LPM_WIDTH=0,LPM_SIZE=4,LPM_WIDTHS=2",
         {},
         {"ERROR: Parameter error: LPM_WIDTH parameter value is 0, but must be greater than "
          "0/ETZL_LPM_MUX_LPM_WIDTH_MUST_BE_GREATER_THAN_ZERO"},
         false},
        {"LPM_WIDTH=2,LPM_SIZE=2,LPM_WIDTHS=0",
         {},
         {"ERROR: Parameter error: LPM_WIDTHS parameter value is 0, but must be greater than "
          "0/ETZL_LPM_MUX_LPM_WIDTHS_MUST_BE_GREATER_THAN_ZERO",
          "ERROR: Parameter error: LPM_SIZE parameter value is 2, but must be less than or equal to 2 to the power "
          "of the value 0 of LPM_WIDTHS parameter/ETZL_LPM_MUX_INSUFFICIENT_NUMBER_OF_SELECT_INPUTS"},
         false},
        {"LPM_WIDTH=2,LPM_SIZE=1,LPM_WIDTHS=1",
         {},
         {"ERROR: Parameter error: LPM_SIZE parameter value is 1, but must be greater than "
          "1/ETZL_LPM_MUX_LPM_SIZE_MUST_BE_GREATER_THAN_ONE",
          "WARNING: More select lines than necessary have been specified. 1 MSB(bits) of sel port will be "
          "discarded/WTZL_LPM_MUX_EXCESS_NUMBER_OF_SELECT_INPUTS"},
         false},
        {"LPM_WIDTH=2,LPM_SIZE=9,LPM_WIDTHS=3",
         {},
         {"ERROR: Parameter error: LPM_SIZE parameter value is 9, but must be less than or equal to 2 to the power "
          "of the value 3 of LPM_WIDTHS parameter/ETZL_LPM_MUX_INSUFFICIENT_NUMBER_OF_SELECT_INPUTS"},
         false},
        {"LPM_WIDTH=2,LPM_SIZE=4,LPM_WIDTHS=2",
         {"clock"},
         {"ERROR: clock input port must be disconnected when value of LPM_PIPELINE parameter is equal to "
          "0/ETZL_LPM_MUX_LATENCY_UNUSED_CLOCK_USED"},
         false},
        {"LPM_WIDTH=2,LPM_SIZE=4,LPM_WIDTHS=2,LPM_PIPELINE=2",
         {},
         {"ERROR: clock input port must be connected when value of LPM_PIPELINE parameter is greater than "
          "0/ETZL_LPM_MUX_LATENCY_USED_CLOCK_UNUSED"},
         false},
        {"LPM_WIDTH=2,LPM_SIZE=4,LPM_WIDTHS=3",
         {},
         {"WARNING: More select lines than necessary have been specified. 1 MSB(bits) of sel port will be "
          "discarded/WTZL_LPM_MUX_EXCESS_NUMBER_OF_SELECT_INPUTS"},
         true},
        {"LPM_WIDTH=2,LPM_SIZE=16,LPM_WIDTHS=4,LPM_PIPELINE=3",
         {"clock"},
         {"INFO: Value of LPM_PIPELINE parameter 3 should be lower -- use 1 for best "
          "performance/utilization/ITZL_LPM_MUX_USE_LOWER_VALUE_FOR_LPM_PIPELINE"},
         true},
        // Far more select lines than inputs: the tree sizes stay those of
        // the inputs.
        {"LPM_WIDTH=1,LPM_SIZE=5,LPM_WIDTHS=40,DEVICE_FAMILY=Korvel II",
         {},
         {"WARNING: More select lines than necessary have been specified. 37 MSB(bits) of sel port will be "
          "discarded/WTZL_LPM_MUX_EXCESS_NUMBER_OF_SELECT_INPUTS"},
         true},
        {"LPM_WIDTH=1,LPM_SIZE=5,LPM_WIDTHS=40",
         {},
         {"WARNING: More select lines than necessary have been specified. 37 MSB(bits) of sel port will be "
          "discarded/WTZL_LPM_MUX_EXCESS_NUMBER_OF_SELECT_INPUTS"},
         true},
        // Four inputs in one level: both stages are output stages, which is
        // the best this size can do.
        {"LPM_WIDTH=2,LPM_SIZE=4,LPM_WIDTHS=2,LPM_PIPELINE=2", {"clock"}, {}, true},
        // Below one input the build ends at the assertion.
        {"LPM_WIDTH=2,LPM_SIZE=0,LPM_WIDTHS=2",
         {},
         {"ERROR: NBL_INTERNAL_ERROR: Assertion failure inside rtl_body at tzl_lpm_mux:258 CAUSE : The condition in "
          "NBL_ASSERT () failed./"},
         false},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.parameters);
        TOP top = generate(c.parameters, c.ports);
        EXPECT_EQ(top.messages, c.messages);
        EXPECT_EQ(top.result == 0, c.built) << top.text;
        // A refused multiplexer places nothing.
        EXPECT_EQ(has(top.text, "sel_node") || has(top.text, "result_wire_ext") || has(top.text, "data0_wire"),
                  c.built)
            << top.text;
    }
}

// The estimates of the look-up-table trees: per result bit 3 look-up tables
// for five inputs (groups), 5 for eight (balanced), 2 for three; an output
// stage takes back W.
TEST_F(MuxTest, LookUpTableEstimates)
{
    struct CASE {
        const char *parameters;
        std::vector<std::string> ports;
        int luts;
        std::vector<const char *> pieces;
    };
    const CASE cases[] = {
        {"LPM_WIDTH=8,LPM_SIZE=5,LPM_WIDTHS=3", {}, 24, {"muxlut_data0w", "muxlut_data7w", "muxlut_select7w"}},
        {"LPM_WIDTH=1,LPM_SIZE=8,LPM_WIDTHS=3", {}, 5, {}},
        {"LPM_WIDTH=4,LPM_SIZE=3,LPM_WIDTHS=2", {}, 8, {"data0_wire", "data2_wire"}},
        {"LPM_WIDTH=4,LPM_SIZE=3,LPM_WIDTHS=2,LPM_PIPELINE=1", {"clock"}, 4, {"external_latency_ffsa"}},
        // Three inputs take the three-wire form for the Brellin family too.
        {"LPM_WIDTH=4,LPM_SIZE=3,LPM_WIDTHS=2,DEVICE_FAMILY=Korvel II", {}, 8, {"data1_wire"}},
        // Sixteen inputs, three stages: the select copy and the level-0
        // nodes are registered, two output stages follow.
        {"LPM_WIDTH=1,LPM_SIZE=16,LPM_WIDTHS=4,LPM_PIPELINE=3", {"clock"}, 1, {"external_latency_ffsa"}},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.parameters);
        TOP top = generate(c.parameters, c.ports);
        EXPECT_EQ(top.result, 0) << top.text;
        EXPECT_EQ(top.luts, c.luts);
        for (const char *piece : c.pieces)
            EXPECT_TRUE(has(top.text, piece)) << piece << "\n" << top.text;
    }
}

// The Brellin trees: the named multiplexers and registers of each case,
// the look-up-table estimate, and the "mux21" entries of the primitives
// cancelled by the multiplexer's own.
TEST_F(MuxTest, BrellinTreesNameTheirInstances)
{
    struct CASE {
        const char *parameters;
        int luts;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const CASE cases[] = {
        {"LPM_WIDTH=1,LPM_SIZE=5,LPM_WIDTHS=3",
         3,
         {"l1_w0_n0_mux", "l1_w0_n1_mux", "l1_w0_n2_mux", "l1_w0_n3_mux", "l2_w0_n0_mux", "l2_w0_n1_mux",
          "l3_w0_n0_mux", "result_wire_ext", "sel_wire", "data_wire"},
         {"_reg", "sel_dffe", "l1_w0_n4_mux", "l2_w0_n2_mux", "result_wire_temp"}},
        {"LPM_WIDTH=1,LPM_SIZE=5,LPM_WIDTHS=40", 3, {"l3_w0_n0_mux"}, {"l4_w0_n0_mux"}},
        {"LPM_WIDTH=1,LPM_SIZE=8,LPM_WIDTHS=3,LPM_PIPELINE=2",
         1,
         {"sel_dffe3", "l2_w0_n0_mux_reg", "l2_w0_n1_mux_reg", "external_reg"},
         {"l1_w0_n0_mux_reg", "sel_dffe2", "input_reg", "external_reg_1"}},
        {"LPM_WIDTH=1,LPM_SIZE=8,LPM_WIDTHS=3,LPM_PIPELINE=5",
         -1 - 6 + 3,
         {"input_reg", "sel_dffe_input", "sel_dffe2", "sel_dffe3", "l1_w0_n3_mux_reg", "l2_w0_n1_mux_reg",
          "external_reg_1", "result_wire_temp"},
         {"external_reg_2"}},
        {"LPM_WIDTH=1,LPM_SIZE=6,LPM_WIDTHS=3,LPM_PIPELINE=3",
         -5 + 3,
         {"l1_w0_n0_mux_reg", "l1_w0_n1_mux_reg", "l1_w0_n2_mux_reg", "l2_w0_n0_mux_reg", "l2_w0_n1_mux_reg"},
         {"l1_w0_n3_mux_reg", "input_reg"}},
        // Four inputs with one select line too many: three levels, inputs 4
        // to 7 padding; with LPM_WIDTHS 2, two levels.
        {"LPM_WIDTH=2,LPM_SIZE=4,LPM_WIDTHS=3", 5, {"l3_w1_n0_mux", "l1_w1_n3_mux"}, {}},
        {"LPM_WIDTH=2,LPM_SIZE=4,LPM_WIDTHS=2", 2, {"l2_w1_n0_mux"}, {"l3_w0_n0_mux"}},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.parameters);
        std::string parameters = std::string(c.parameters) + ",DEVICE_FAMILY=Korvel II";
        bool clocked = std::string(c.parameters).find("PIPELINE") != std::string::npos;
        TOP top = generate(parameters, clocked ? std::vector<std::string>{"clock"} : std::vector<std::string>{});
        EXPECT_EQ(top.result, 0) << top.text;
        EXPECT_EQ(top.luts, c.luts);
        EXPECT_EQ(top.resources["mux21"], 0);
        for (const std::string &piece : c.present)
            EXPECT_TRUE(has(top.text, piece)) << piece << "\n" << top.text;
        for (const std::string &piece : c.absent)
            EXPECT_FALSE(has(top.text, piece)) << piece << "\n" << top.text;
    }
}

// The resource line of the written file: the primitives' own "mux21"
// entries are cancelled and the estimate stands; the Sellan II family
// counts its cells as "SLCell", every multiplexer as a cell.
TEST_F(MuxTest, BrellinResourceText)
{
    TOP top = generate("LPM_WIDTH=1,LPM_SIZE=5,LPM_WIDTHS=3,DEVICE_FAMILY=Korvel II");
    EXPECT_TRUE(has(top.text, "//synthesis_resources = lut 3 \n")) << top.text;
    TOP sellan = generate("LPM_WIDTH=1,LPM_SIZE=5,LPM_WIDTHS=3,DEVICE_FAMILY=Sellan II");
    EXPECT_EQ(sellan.luts, 7);
    EXPECT_EQ(sellan.resources["SLCell"], 7);
    EXPECT_EQ(sellan.resources.count("lut"), 0u);
}

// With MHDL output and a family that has cascade chains, the term X of
// each four-input node and the term t of each quad node pass through a
// cascade buffer; CASCADE_CHAIN=IGNORE or Verilog output places none.
TEST_F(MuxTest, CascadeBuffersOnlyWhereCascadeChainsAreUsed)
{
    struct CASE {
        const char *parameters;
        const char *file;
        bool cascades;
    };
    const CASE cases[] = {
        {"LPM_WIDTH=1,LPM_SIZE=16,LPM_WIDTHS=4,DEVICE_FAMILY=Tamsk10K", "mux.tdf", true},
        {"LPM_WIDTH=1,LPM_SIZE=5,LPM_WIDTHS=3,DEVICE_FAMILY=Tamsk10K", "mux.tdf", true},
        {"LPM_WIDTH=1,LPM_SIZE=16,LPM_WIDTHS=4,DEVICE_FAMILY=Tamsk10K,CASCADE_CHAIN=IGNORE", "mux.tdf", false},
        {"LPM_WIDTH=1,LPM_SIZE=16,LPM_WIDTHS=4,DEVICE_FAMILY=Tamsk10K", "mux.v", false},
        {"LPM_WIDTH=1,LPM_SIZE=16,LPM_WIDTHS=4,DEVICE_FAMILY=Korvel", "mux.tdf", false},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(std::string(c.parameters) + " " + c.file);
        TOP top = generate(c.parameters, {}, c.file);
        EXPECT_EQ(top.result, 0) << top.text;
        EXPECT_EQ(has(top.text, "cascade"), c.cascades) << top.text;
    }
}

// A top-level multiplexer asked for its resource count is not supported
// and posts nothing.
TEST_F(MuxTest, TopLevelResourceCountIsNotSupported)
{
    TZL_LPM_MUX gen;
    ASSERT_TRUE(gen.init_param_list_from_string("LPM_WIDTH=4,LPM_SIZE=4,LPM_WIDTHS=2", false));
    gen.get_resource_count();
    EXPECT_FALSE(gen.is_supported());
    EXPECT_TRUE(messages_of(gen, true).empty());
}

TEST_F(MuxTest, VersionEntries)
{
    NBL_VERSION_MAP versions;
    versions["TZL_LPM_MUX"] = "old";
    get_tzl_lpm_mux_version(versions);
    EXPECT_EQ(versions["tzl_lpm_mux"], "2017:12:04:11:08:01:PN");
    EXPECT_EQ(versions["tzl_nbl"], "2017:12:04:11:08:08:PN");
    EXPECT_EQ(versions.size(), 2u);
}

}  // namespace
