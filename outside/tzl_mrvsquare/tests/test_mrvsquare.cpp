// The squarer simulated in Icarus Verilog and GHDL against the exact square,
// over widths, result widths, alignments and pipeline depths, with stalls
// and clear pulses in Verilog.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "tzl_mrvsquare.h"

using hdl_testing::Bits;
using hdl_testing::Port;

namespace {

// Each row generates a squarer into a fresh scratch directory and then simulates the written file
// against a model that squares in 128-bit arithmetic. The row's file name goes to both the
// generation and the check, so the two work on the same text. The rows cover results as wide as
// the square and narrower ones cut from either end. A separate test feeds a refused width and
// looks at the error text and the version entries.
struct SQUARE_CASE {
    const char *name;
    int width, result_width, pipeline;
    bool lsb;
    const char *file;
};

void PrintTo(const SQUARE_CASE &c, std::ostream *os) { *os << c.name; }

const SQUARE_CASE CASES[] = {
    {"w8_r16_p1", 8, 16, 1, false, "square.v"},
    {"w12_r10_msb_p2", 12, 10, 2, false, "square.v"},
    {"w17_r20_msb_p3", 17, 20, 3, false, "square.v"},
    {"w32_r32_msb_p2", 32, 32, 2, false, "square.v"},
    {"w9_r7_lsb_p1", 9, 7, 1, true, "square.v"},
    {"w20_r24_msb_p2_vhdl", 20, 24, 2, false, "square.vhd"},
};

class MrvsquareHdl : public GeneratorRowTest<SQUARE_CASE> {};

TEST_P(MrvsquareHdl, GivesTheAlignedBitsOfTheSquare)
{
    const SQUARE_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = std::make_unique<TZL_MRVSQUARE>(nullptr, "", 0);
    std::string parameters = "WIDTH_DATA=" + std::to_string(c.width) + ",WIDTH_RESULT=" +
                             std::to_string(c.result_width) + ",PIPELINE=" + std::to_string(c.pipeline) +
                             ",RESULT_ALIGNMENT=" + (c.lsb ? "LSB" : "MSB");
    std::string text = generate_top(*gen, dir, c.file, parameters, {"clock", "ena", "aclr", "data", "result"});
    // Stops here on a failed generation, since there would be no usable design to simulate; the
    // written text is shown instead.
    ASSERT_EQ(gen->generator_result(), 0) << text;
    const unsigned w = static_cast<unsigned>(c.width), r = static_cast<unsigned>(c.result_width);
    const bool lsb = c.lsb;
    hdl_testing::OperatorTest t;
    t.design.top = "square";
    t.design.inputs = {Port::vec("data", w)};
    t.design.outputs = {Port::vec("result", r)};
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(c.pipeline);
    t.model = [w, r, lsb](const std::vector<Bits> &in) {
        unsigned __int128 x = in[0].to_u64();
        unsigned __int128 square = x * x;
        // The square has 2 * w bits. With w = 12 and r = 10 the shift is 14, which leaves bits 23
        // to 14; for LSB nothing is shifted and the mask below keeps the low r bits.
        unsigned __int128 bits = lsb ? square : square >> (2 * w - r);
        // A shift of a 64-bit value by 64 is undefined in C++, so r of 64 or more takes the mask
        // of all ones directly.
        std::uint64_t kept = static_cast<std::uint64_t>(bits) & (r >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << r) - 1);
        return std::vector<Bits>{Bits(r, kept)};
    };
    for (std::uint64_t v : {std::uint64_t(0), std::uint64_t(1), ~std::uint64_t(0), std::uint64_t(1) << (w - 1)})
        t.corner_cases.push_back({Bits(w, v)});
    t.random_vectors = 300;
    check_pipelined_file(t, dir, c.file, "ena", "aclr");
}

INSTANTIATE_TEST_SUITE_P(Cases, MrvsquareHdl, ::testing::ValuesIn(CASES), RowName());

TEST(MrvsquareChecks, RefusesAResultWiderThanTheSquare)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVSQUARE gen;
    // A 4-bit input has an 8-bit square, so 9 is the smallest refused result width. PIPELINE is
    // not given, so the missing clock adds no second message.
    generate_top(gen, dir, "square.v", "WIDTH_DATA=4,WIDTH_RESULT=9", {"data", "result"});
    EXPECT_EQ(messages_of(gen, true),
              (std::vector<std::string>{"ERROR: The value of the WIDTH_RESULT parameter is 9, but must be between 1 "
                                        "and twice WIDTH_DATA/ETZL_MRVSQUARE_WIDTH_RESULT"}));
    NBL_MSG_HANDLER::reset_error_count();
    NBL_VERSION_MAP versions;
    get_tzl_mrvsquare_version(versions);
    EXPECT_EQ(versions["tzl_mrvsquare"], TZL_MRVSQUARE_BUILD_STAMP);
    EXPECT_EQ(versions.count("tzl_lpm_mult"), 1u);
}

}  // namespace
