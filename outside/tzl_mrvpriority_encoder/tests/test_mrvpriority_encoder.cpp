// The priority encoder simulated against a bit search in Icarus Verilog and
// GHDL at its latency, its simulation model, its MHDL text and its version.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "mlib_integer.h"
#include "nbl_simulator.h"
#include "tzl_mrvpriority_encoder.h"

using hdl_testing::Bits;
using hdl_testing::Port;

namespace {

// Checks the generator's text, its simulation model, its refusals and its version entries. For the
// simulated rows, a CONFIG becomes a parameter string, a port list and an OperatorTest whose
// expected values come from a plain bit search, and the generated Verilog and VHDL are run against
// it. The remaining tests search the MHDL text for exact fragments, call the model directly, or
// compare messages and map entries. The language setting and the message handler's error count are
// static and outlive a generator, so tests put them back when they finish.
struct CONFIG {
    const char *name;
    int width;
    int index_width;
    const char *lsb_priority;
    int pipeline;
    bool controls;  // clken and aclr connected
};

// GoogleTest finds this overload through the argument's type and prints the row's name instead of
// the raw bytes of the struct.
void PrintTo(const CONFIG &c, std::ostream *os) { *os << c.name; }

// The index of the most (or least) significant 1, 0 without any; the low
// index bits only.
std::uint64_t encoded(const CONFIG &c, std::uint64_t data)
{
    std::uint64_t index = 0;
    for (int i = 0; i < c.width; ++i)
        if ((data >> i) & 1) {
            // Without the break a later hit overwrites an earlier one, so the highest set bit
            // remains; with it the lowest does. Data 12 has bits 2 and 3 set and gives 3 for "NO",
            // 2 for "YES".
            index = static_cast<std::uint64_t>(i);
            if (std::string(c.lsb_priority) == "YES")
                break;
        }
    // With 3 index bits, bit 9 (binary 1001) is reported as 1 (binary 001).
    return index & ((std::uint64_t(1) << c.index_width) - 1);
}

std::string parameters(const CONFIG &c)
{
    return "WIDTH=" + std::to_string(c.width) + ",WIDTHAD=" + std::to_string(c.index_width) +
           ",LSB_PRIORITY=" + c.lsb_priority + ",PIPELINE=" + std::to_string(c.pipeline);
}

std::vector<std::string> used_ports(const CONFIG &c)
{
    std::vector<std::string> ports = {"data", "q"};
    // A pipeline without a connected clock is refused by rtl_body, so the port is listed as soon
    // as there is a stage.
    if (c.pipeline > 0)
        ports.push_back("clock");
    if (c.controls)
        ports.insert(ports.end(), {"clken", "aclr"});
    return ports;
}

// Zero, every single bit, every single bit with random bits on both sides
// of it, then random words.
hdl_testing::OperatorTest encoder_test(const CONFIG &c)
{
    unsigned w = static_cast<unsigned>(c.width);
    hdl_testing::OperatorTest t;
    t.design.top = "penc";
    t.design.inputs = {Port::vec("data", w)};
    t.design.outputs = {Port::vec("q", static_cast<unsigned>(c.index_width))};
    // Without stages no clock is named, and the design is compared as plain combinational logic.
    if (c.pipeline > 0) {
        t.design.clock = "clock";
        t.design.latency = static_cast<unsigned>(c.pipeline);
    }
    // The row is copied into the closure because the model is called after this function has
    // returned.
    t.model = [c](const std::vector<Bits> &in) {
        return std::vector<Bits>{Bits(static_cast<unsigned>(c.index_width), encoded(c, in[0].to_u64()))};
    };
    // The seed depends only on the row, so a failing vector comes back on the next run.
    std::mt19937_64 rng(static_cast<std::uint64_t>(c.width * 7 + c.pipeline));
    // Shifting a 64-bit value by 64 is undefined, so the full width gets its mask directly.
    std::uint64_t mask = w == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << w) - 1;
    t.corner_cases.push_back({Bits(w, 0)});
    for (int i = 0; i < c.width; ++i) {
        std::uint64_t one = std::uint64_t(1) << i;
        t.corner_cases.push_back({Bits(w, one)});
        // For bit 3, one - 1 is 7, so random bits land in positions 0 to 2. For bit 0 nothing lies
        // below, and the vector repeats the single bit.
        t.corner_cases.push_back({Bits(w, (one | (rng() & (one - 1))) & mask)});  // below
        // For bit 3 the complement clears positions 0 to 3 and keeps those above; the mask then
        // drops what lies beyond the data width.
        t.corner_cases.push_back({Bits(w, (one | (rng() & ~(one | (one - 1)))) & mask)});  // above
    }
    t.random_vectors = 100;
    return t;
}

// The 64-bit rows reach the special case of the mask, width 7 is no power of two, and the last row
// has 12 inputs but only 3 index bits, so indices 8 to 11 lose their top bit.
const CONFIG CONFIGS[] = {
    {"msb_32_comb", 32, 5, "NO", 0, false},
    {"lsb_32_comb", 32, 5, "YES", 0, false},
    {"msb_64_depth1", 64, 6, "NO", 1, true},
    {"lsb_64_depth2", 64, 6, "YES", 2, true},
    {"msb_odd_width_depth2", 7, 3, "NO", 2, true},
    {"lsb_index_low_bits", 12, 3, "YES", 1, false},
};

class MrvpriorityEncoderHdl : public GeneratorRowTest<CONFIG> {};

// In both languages at the latency; in Verilog held by the clock enable
// and cleared by aclr where they are connected.
TEST_P(MrvpriorityEncoderHdl, SimulatesAtItsLatency)
{
    const CONFIG &c = GetParam();
    for (const char *file : {"penc.v", "penc.vhd"}) {
        SCOPED_TRACE(file);
        hdl_testing::ScratchDir dir;
        auto gen = std::make_unique<TZL_MRVPRIORITY_ENCODER>(nullptr, nullptr, 0);
        std::string text = generate_top(*gen, dir, file, parameters(c), used_ports(c));
        ASSERT_EQ(gen->generator_result(), 0) << text;
        // An empty name stands for a control that the row leaves unconnected.
        check_pipelined_file(encoder_test(c), dir, file, c.controls ? "clken" : "", c.controls ? "aclr" : "");
        NBL_ELEMENT::m_language = 0;
    }
}

INSTANTIATE_TEST_SUITE_P(Configs, MrvpriorityEncoderHdl, ::testing::ValuesIn(CONFIGS), RowName());

TEST(MrvpriorityEncoderMhdl, WritesThePriorityChainAndTheStages)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVPRIORITY_ENCODER gen;
    // Four inputs, lowest first, give a chain from data[0] to data[3] with the two-digit indices
    // 00 to 11. With a single stage, penc_pipe0 both takes penc_index and drives q.
    CONFIG c = {"mhdl", 4, 2, "YES", 1, true};
    std::string text = generate_top(gen, dir, "penc.tdf", parameters(c), used_ports(c));
    ASSERT_EQ(gen.generator_result(), 0) << text;
    EXPECT_NE(text.find("\tIF data[0] THEN\n\t\tpenc_index[] = B\"00\";\n\tELSIF data[1] THEN\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\tELSIF data[3] THEN\n\t\tpenc_index[] = B\"11\";\n\tELSE\n"), std::string::npos) << text;
    EXPECT_NE(text.find("penc_pipe0[].d = penc_index[];"), std::string::npos) << text;
    EXPECT_NE(text.find("q[] = penc_pipe0[].q;"), std::string::npos) << text;
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;
}

TEST(MrvpriorityEncoderModel, SettlesToTheIndexOfThePriorityBit)
{
    // 0x90 has bits 4 and 7 set and 0x2C bits 2, 3 and 5, so the two priorities give different
    // answers. 0x00 and 0x01 both give 0: the index alone does not tell "no bit" from "bit 0".
    struct {
        const char *lsb_priority;
        unsigned data;  // 8 bits, index 3 bits
        unsigned index;
    } cases[] = {{"NO", 0x00, 0}, {"NO", 0x01, 0}, {"NO", 0x90, 7}, {"NO", 0x2C, 5},
                 {"YES", 0x00, 0}, {"YES", 0x90, 4}, {"YES", 0x2C, 2}, {"YES", 0x80, 7}};
    for (auto &c : cases) {
        TZL_MRVPRIORITY_ENCODER gen;
        gen.WIDTH = 8;
        gen.WIDTHAD = 3;
        gen.LSB_PRIORITY = c.lsb_priority;
        gen.PIPELINE = 1;  // the registers only delay
        // No generation runs here, so q is marked connected by hand, as rtl_body does at its
        // start.
        gen.made_port_connection("q");
        NBL_SIMULATOR sim(&gen, nullptr);
        sim.set_port_value("data", MLIB_UINTEGER(c.data, 8));
        EXPECT_TRUE(gen.evaluate_model(&sim));
        EXPECT_EQ(sim.get_port_value("q"), MLIB_UINTEGER(c.index, 3)) << c.lsb_priority << " " << c.data;
    }
}

TEST(MrvpriorityEncoderChecks, RefusesMissingWidthsAndAPipelineWithoutClock)
{
    // Only data and q are connected, which makes the third row fail once its widths have passed.
    // The number in its message is the PIPELINE value.
    struct {
        const char *parameters;
        std::string message;
    } cases[] = {
        {"WIDTH=0,WIDTHAD=3",
         "ERROR: Value of WIDTH parameter must be greater than 0/ETZL_MRVPRIORITY_ENCODER_WIDTH_GREATER_THAN_ZERO"},
        {"WIDTH=8,WIDTHAD=0",
         "ERROR: Value of WIDTHAD parameter must be greater than 0/ETZL_MRVPRIORITY_ENCODER_WIDTHAD_GREATER_THAN_ZERO"},
        {"WIDTH=8,WIDTHAD=3,PIPELINE=1",
         "ERROR: The clock port must be connected when PIPELINE is 1/ETZL_MRVPRIORITY_ENCODER_CLOCK_NOT_CONNECTED"},
    };
    for (auto &c : cases) {
        hdl_testing::ScratchDir dir;
        TZL_MRVPRIORITY_ENCODER gen;
        generate_top(gen, dir, "penc.v", c.parameters, {"data", "q"});
        EXPECT_EQ(gen.generator_result(), 1) << c.parameters;
        std::vector<std::string> messages = messages_of(gen, true);
        EXPECT_NE(std::find(messages.begin(), messages.end(), c.message), messages.end())
            << c.parameters << "\n" << testing::PrintToString(messages);
    }
    NBL_MSG_HANDLER::reset_error_count();
}

TEST(MrvpriorityEncoderVersion, EntersItsStampAndTheFrameworkOnce)
{
    NBL_VERSION_MAP versions;
    TZL_MRVPRIORITY_ENCODER gen;
    gen.get_version(versions);
    EXPECT_EQ(versions["tzl_mrvpriority_encoder"], TZL_MRVPRIORITY_ENCODER_BUILD_STAMP);
    EXPECT_EQ(versions["tzl_nbl"], TZL_NBL_BUILD_STAMP);
    // Indexing the map adds a missing key, so an absent entry shows up in the two comparisons
    // above; the size catches extra ones.
    EXPECT_EQ(versions.size(), 2u);
}

}  // namespace
