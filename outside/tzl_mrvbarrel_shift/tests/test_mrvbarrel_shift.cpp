// The barrel shifter simulated against integer shifts in Icarus Verilog and
// GHDL at its latency, its simulation model, its MHDL text and its version.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "mlib_integer.h"
#include "nbl_simulator.h"
#include "tzl_mrvbarrel_shift.h"

using hdl_testing::Bits;
using hdl_testing::Port;

namespace {

// One row of the simulated configurations. It drives both the generator's parameter string and the
// integer model, so the two describe the same shifter. A pipeline of 0 means a combinational
// shifter without a clock.
struct CONFIG {
    const char *name;
    int width;
    int distance_width;
    const char *direction;
    int pipeline;
    const char *register_input;
    bool controls;  // clken and aclr connected
};

void PrintTo(const CONFIG &c, std::ostream *os) { *os << c.name; }

// Compares the text exactly, so the rows must spell the direction in upper case, although the
// generator ignores letter case.
bool is_variable(const CONFIG &c) { return std::string(c.direction) == "VARIABLE"; }

// right is the direction input of a "VARIABLE" shifter.
std::uint64_t shifted(const CONFIG &c, std::uint64_t data, std::uint64_t places, bool right = false)
{
    // A 64-bit width needs its own branch, because shifting a 64-bit integer by 64 places is
    // undefined in C++. The same reason makes the next test return 0 before a distance of the
    // width or more reaches the shift operators.
    std::uint64_t mask = c.width == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << c.width) - 1;
    if (places >= static_cast<std::uint64_t>(c.width))
        return 0;
    // A direction input of 0 shifts left and 1 shifts right. The mask matters for left shifts
    // only: 8-bit 0xFF moved left by 3 is 0x7F8 and must be cut to 0xF8.
    bool left = is_variable(c) ? !right : std::string(c.direction) == "LEFT";
    return (left ? data << places : data >> places) & mask;
}

std::string parameters(const CONFIG &c)
{
    return "WIDTH=" + std::to_string(c.width) + ",WIDTHDIST=" + std::to_string(c.distance_width) +
           ",DIRECTION=" + c.direction + ",PIPELINE=" + std::to_string(c.pipeline) +
           ",REGISTER_INPUT=" + c.register_input + ",SHIFTTYPE=LOGICAL";
}

// Lists the ports to connect. The direction is left out of fixed shifters and the clock out of
// combinational ones, so the generated text is also simulated without them.
std::vector<std::string> used_ports(const CONFIG &c)
{
    std::vector<std::string> ports = {"data", "distance", "result"};
    if (is_variable(c))
        ports.push_back("direction");
    if (c.pipeline > 0)
        ports.push_back("clock");
    if (c.controls)
        ports.insert(ports.end(), {"clken", "aclr"});
    return ports;
}

// Every distance, for a few data patterns, then random vectors.
hdl_testing::OperatorTest shift_test(const CONFIG &c)
{
    hdl_testing::OperatorTest t;
    t.design.top = "bshift";
    // The order here is the order of the values in each vector: data, distance, then direction if
    // there is one. The model and the corner cases below index and build their vectors by it.
    t.design.inputs = {Port::vec("data", static_cast<unsigned>(c.width)),
                       Port::vec("distance", static_cast<unsigned>(c.distance_width))};
    if (is_variable(c))
        t.design.inputs.push_back(Port::bit("direction"));
    t.design.outputs = {Port::vec("result", static_cast<unsigned>(c.width))};
    // Without a pipeline the clock and latency stay at their defaults, and the test treats the
    // design as combinational.
    if (c.pipeline > 0) {
        t.design.clock = "clock";
        t.design.latency = static_cast<unsigned>(c.pipeline);
    }
    // The configuration is captured by value, so the model stays valid after this function
    // returns. Input 2 is read only for a variable shifter, since other vectors have just two
    // entries.
    t.model = [c](const std::vector<Bits> &in) {
        bool right = is_variable(c) && in[2].to_u64() != 0;
        return std::vector<Bits>{
            Bits(static_cast<unsigned>(c.width), shifted(c, in[0].to_u64(), in[1].to_u64(), right))};
    };
    std::uint64_t ones = (std::uint64_t(1) << c.width) - 1;
    // All ones shows the zeros shifted in, the two single bits show a word edge being lost or
    // kept, and ones / 3 alternates: for 8 bits it is 255 / 3 = 85, or 01010101. A variable
    // shifter runs each pair in both directions, so 54 bits with a 6-bit distance gives 4 * 64 * 2
    // = 512 vectors.
    for (std::uint64_t data : {ones, std::uint64_t(1), std::uint64_t(1) << (c.width - 1), ones / 3})
        for (std::uint64_t d = 0; d < (std::uint64_t(1) << c.distance_width); ++d)
            for (std::uint64_t right = 0; right < (is_variable(c) ? 2u : 1u); ++right) {
                std::vector<Bits> vector = {Bits(static_cast<unsigned>(c.width), data),
                                            Bits(static_cast<unsigned>(c.distance_width), d)};
                if (is_variable(c))
                    vector.push_back(Bits(1, right));
                t.corner_cases.push_back(vector);
            }
    t.random_vectors = 200;
    return t;
}

// The rows cover both ways a word is emptied. With 6 bits and a 4-bit distance, level 3 would move
// 8 places and clears the word by itself; with 55 bits and a 6-bit distance every level is shorter
// than the word, and only their sum, up to 63, passes it. In the one-bit row even level 0 clears.
// A pipeline of 1 with the input stage leaves no register after the levels.
const CONFIG CONFIGS[] = {
    {"left_comb", 8, 3, "LEFT", 0, "NO", false},
    {"right_comb", 8, 3, "RIGHT", 0, "NO", false},
    {"left_beyond_width", 6, 4, "LEFT", 1, "NO", true},
    {"right_beyond_width", 5, 4, "RIGHT", 2, "NO", true},
    {"right_mantissa", 26, 5, "RIGHT", 2, "NO", true},
    {"left_mantissa", 55, 6, "LEFT", 1, "NO", false},
    {"right_input_stage", 13, 4, "RIGHT", 2, "YES", true},
    {"left_input_stage_only", 9, 4, "LEFT", 1, "YES", true},
    {"one_bit", 1, 1, "LEFT", 1, "NO", true},
    // The direction input chooses: the two-way alignment of a float to
    // fixed-point converter, and the same with the input stage.
    {"variable_mantissa", 54, 6, "VARIABLE", 2, "NO", true},
    {"variable_comb", 7, 3, "VARIABLE", 0, "NO", false},
    {"variable_input_stage", 12, 5, "VARIABLE", 3, "YES", true},
};

class MrvbarrelShiftHdl : public GeneratorRowTest<CONFIG> {};

// In both languages at the latency; in Verilog held by the clock enable
// and cleared by aclr where they are connected.
TEST_P(MrvbarrelShiftHdl, SimulatesAtItsLatency)
{
    const CONFIG &c = GetParam();
    // The file extension picks the output language.
    for (const char *file : {"bshift.v", "bshift.vhd"}) {
        SCOPED_TRACE(file);
        hdl_testing::ScratchDir dir;
        auto gen = std::make_unique<TZL_MRVBARREL_SHIFT>(nullptr, nullptr, 0);
        std::string text = generate_top(*gen, dir, file, parameters(c), used_ports(c));
        ASSERT_EQ(gen->generator_result(), 0) << text;
        EXPECT_EQ(messages_of(*gen), std::vector<std::string>{});  // every keyword is in its list
        check_pipelined_file(shift_test(c), dir, file, c.controls ? "clken" : "", c.controls ? "aclr" : "");
        // The language is static state shared by all generators, so it is put back before the next
        // file or test.
        NBL_ELEMENT::m_language = 0;
    }
}

INSTANTIATE_TEST_SUITE_P(Configs, MrvbarrelShiftHdl, ::testing::ValuesIn(CONFIGS), RowName());

TEST(MrvbarrelShiftMhdl, WritesTheLevelsAndTheStages)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVBARREL_SHIFT gen;
    // Four bits with a 3-bit distance make levels 0 and 1 real shifts, while level 2 would move 4
    // places and must clear instead. Of the two stages one goes to the inputs, so the only
    // register after the levels is bshift_pipe1.
    CONFIG c = {"mhdl", 4, 3, "RIGHT", 2, "YES", true};
    std::string text = generate_top(gen, dir, "bshift.tdf", parameters(c), used_ports(c));
    ASSERT_EQ(gen.generator_result(), 0) << text;
    EXPECT_NE(text.find("bshift_l1[] = ((B\"0\", bshift_l0[3..1]) & bshift_dist[0].q) # (bshift_l0[] & "
                        "!bshift_dist[0].q);"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("bshift_l3[] = (B\"0000\" & bshift_dist[2].q)"), std::string::npos) << text;
    EXPECT_NE(text.find("bshift_pipe1[].d = bshift_l3[];"), std::string::npos) << text;
    EXPECT_NE(text.find("result[] = bshift_pipe1[].q;"), std::string::npos) << text;
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;

    // The direction input, registered with the data, picks each level's way.
    hdl_testing::ScratchDir both;
    TZL_MRVBARREL_SHIFT variable;
    c = {"mhdl_variable", 4, 3, "VARIABLE", 2, "YES", true};
    text = generate_top(variable, both, "bshift.tdf", parameters(c), used_ports(c));
    ASSERT_EQ(variable.generator_result(), 0) << text;
    EXPECT_NE(text.find("bshift_dir[0] = direction;"), std::string::npos) << text;
    EXPECT_NE(text.find("bshift_l1[] = ((bshift_l0[2..0], B\"0\") & bshift_dist[0].q & !bshift_dirr[0].q) # "
                        "((B\"0\", bshift_l0[3..1]) & bshift_dist[0].q & bshift_dirr[0].q) # (bshift_l0[] & "
                        "!bshift_dist[0].q);"),
              std::string::npos)
        << text;
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;
}

// Expected values are written out by hand, independent of the integer model used for the HDL
// simulations.
struct MODEL_CASE {
    const char *direction;
    unsigned data, places;  // 6-bit data, 3-bit distance
    unsigned result;
    unsigned right = 0;  // the direction input
};

TEST(MrvbarrelShiftModel, SettlesToTheShiftedData)
{
    // 0x2D is 101101: two places left gives 10110100, cut to six bits 110100 or 0x34, and three
    // places right gives 101 or 0x05. Distances 6 and 7 reach the width only by adding up levels
    // of 4, 2 and 1 places.
    const MODEL_CASE cases[] = {
        {"LEFT", 0x2D, 0, 0x2D}, {"LEFT", 0x2D, 2, 0x34}, {"RIGHT", 0x2D, 3, 0x05},
        {"RIGHT", 0x3F, 5, 0x01}, {"LEFT", 0x3F, 6, 0x00}, {"RIGHT", 0x3F, 7, 0x00},
        {"VARIABLE", 0x2D, 2, 0x34, 0}, {"VARIABLE", 0x2D, 3, 0x05, 1}, {"VARIABLE", 0x3F, 6, 0x00, 1},
    };
    for (const MODEL_CASE &c : cases) {
        TZL_MRVBARREL_SHIFT gen;
        gen.WIDTH = 6;
        gen.WIDTHDIST = 3;
        gen.DIRECTION = c.direction;
        for (const char *p : {"data", "distance", "result", "direction"})
            gen.set_port_to_used(p);
        // No module text is generated here, so the test makes the result connection that rtl_body
        // would otherwise make.
        gen.made_port_connection("result");
        NBL_SIMULATOR sim(&gen, nullptr);
        sim.set_port_value("direction", MLIB_UINTEGER(c.right, 1));
        sim.set_port_value("data", MLIB_UINTEGER(c.data, 6));
        sim.set_port_value("distance", MLIB_UINTEGER(c.places, 3));
        EXPECT_TRUE(gen.evaluate_model(&sim));
        EXPECT_EQ(sim.get_port_value("result"), MLIB_UINTEGER(c.result, 6)) << c.direction << " " << c.places;
    }
    // One undefined input is enough: the data is a known 5, but an undefined distance must leave
    // the result undefined and not shifted by a guess.
    TZL_MRVBARREL_SHIFT gen;
    gen.WIDTH = 4;
    gen.WIDTHDIST = 2;
    gen.made_port_connection("result");
    NBL_SIMULATOR sim(&gen, nullptr);
    MLIB_UINTEGER undefined(0, 2);
    undefined.force_x();
    sim.set_port_value("data", MLIB_UINTEGER(5, 4));
    sim.set_port_value("distance", undefined);
    gen.evaluate_model(&sim);
    EXPECT_TRUE(sim.get_port_value("result").has_x());
}

// Each row breaks one rule and keeps those checked before it, because the generator stops at the
// first refusal. The last row also shows the pipeline depth filled into the message.
TEST(MrvbarrelShiftChecks, RefusesMissingWidthsAndAPipelineWithoutClock)
{
    struct {
        const char *parameters;
        std::vector<std::string> ports;
        std::string message;
    } cases[] = {
        {"WIDTH=0,WIDTHDIST=3", {"data", "distance", "result"},
         "ERROR: Value of WIDTH parameter must be greater than 0/ETZL_MRVBARREL_SHIFT_WIDTH_GREATER_THAN_ZERO"},
        {"WIDTH=8,WIDTHDIST=0", {"data", "distance", "result"},
         "ERROR: Value of WIDTHDIST parameter must be greater than 0/ETZL_MRVBARREL_SHIFT_WIDTHDIST_GREATER_THAN_ZERO"},
        {"WIDTH=8,WIDTHDIST=3,SHIFTTYPE=ARITHMETIC", {"data", "distance", "result"},
         "ERROR: Only the LOGICAL value of the SHIFTTYPE parameter is supported/ETZL_MRVBARREL_SHIFT_SHIFTTYPE"},
        {"WIDTH=8,WIDTHDIST=3,PIPELINE=2", {"data", "distance", "result"},
         "ERROR: The clock port must be connected when PIPELINE is 2/ETZL_MRVBARREL_SHIFT_CLOCK_NOT_CONNECTED"},
    };
    for (auto &c : cases) {
        hdl_testing::ScratchDir dir;
        TZL_MRVBARREL_SHIFT gen;
        generate_top(gen, dir, "bshift.v", c.parameters, c.ports);
        EXPECT_EQ(gen.generator_result(), 1) << c.parameters;
        std::vector<std::string> messages = messages_of(gen, true);
        EXPECT_NE(std::find(messages.begin(), messages.end(), c.message), messages.end())
            << c.parameters << "\n" << testing::PrintToString(messages);
    }
    // The error count is static too, and these refusals were intended, so it is cleared for the
    // tests that follow.
    NBL_MSG_HANDLER::reset_error_count();
}

TEST(MrvbarrelShiftVersion, EntersItsStampAndTheFrameworkOnce)
{
    NBL_VERSION_MAP versions;
    TZL_MRVBARREL_SHIFT gen;
    gen.get_version(versions);
    EXPECT_EQ(versions["tzl_mrvbarrel_shift"], TZL_MRVBARREL_SHIFT_BUILD_STAMP);
    EXPECT_EQ(versions["tzl_nbl"], TZL_NBL_BUILD_STAMP);
    // The size check rules out entries beyond the generator's own and the framework's.
    EXPECT_EQ(versions.size(), 2u);
}

}  // namespace
