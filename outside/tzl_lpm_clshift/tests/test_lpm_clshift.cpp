// The LPM shifter simulated in Icarus Verilog and GHDL against the logical
// shift, over widths, distance widths and pipeline depths, with stalls and
// clear pulses in Verilog.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "tzl_lpm_clshift.h"

using hdl_testing::Bits;
using hdl_testing::Port;

namespace {

struct SHIFT_CASE {
    const char *name;
    int width, distance_width, pipeline;
    const char *file;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SHIFT_CASE; failures then show the row's name rather than raw bytes.
void PrintTo(const SHIFT_CASE &c, std::ostream *os) { *os << c.name; }

const SHIFT_CASE CASES[] = {
    {"w8_d3_p1", 8, 3, 1, "shift.v"},
    // Distances of the width and more.
    {"w8_d4_p2", 8, 4, 2, "shift.v"},
    {"w13_d5_p1", 13, 5, 1, "shift.v"},
    {"w1_d2_p3", 1, 2, 3, "shift.v"},
    {"w64_d7_p2", 64, 7, 2, "shift.v"},
    {"w40_d6_p1_vhdl", 40, 6, 1, "shift.vhd"},
};

class LpmClshiftHdl : public GeneratorRowTest<SHIFT_CASE> {};

TEST_P(LpmClshiftHdl, ShiftsEitherWayAfterThePipeline)
{
    const SHIFT_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = std::make_unique<TZL_LPM_CLSHIFT>(nullptr, "", 0);
    std::string parameters = "LPM_WIDTH=" + std::to_string(c.width) + ",LPM_WIDTHDIST=" +
                             std::to_string(c.distance_width) + ",LPM_PIPELINE=" + std::to_string(c.pipeline);
    std::string text = generate_top(*gen, dir, c.file, parameters,
                                    {"clock", "clken", "aclr", "data", "distance", "direction", "result"});
    // ASSERT ends the test here when generation fails, so no simulator is started on unusable
    // output; the generated text is shown instead.
    ASSERT_EQ(gen->generator_result(), 0) << text;
    const unsigned w = static_cast<unsigned>(c.width), d = static_cast<unsigned>(c.distance_width);
    hdl_testing::OperatorTest t;
    t.design.top = "shift";
    t.design.inputs = {Port::vec("data", w), Port::vec("distance", d), Port::bit("direction")};
    t.design.outputs = {Port::vec("result", w)};
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(c.pipeline);
    // A reference worked out with plain integer shifts, independent of the level structure that
    // build() creates. The mask needs its own case at width 64, because shifting a 64-bit value by
    // 64 is undefined in C++.
    t.model = [w](const std::vector<Bits> &in) {
        std::uint64_t value = in[0].to_u64();
        std::uint64_t places = in[1].to_u64();
        std::uint64_t mask = w >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << w) - 1;
        std::uint64_t shifted = 0;
        // Distances of the width or more give 0 and never reach the C++ shift, which the 7-bit
        // distance on 64 bits would otherwise drive past its limit. At width 13, all ones shifted
        // left by 3 gives 8184.
        if (places < w)
            shifted = in[2].to_u64() ? value >> places : (value << places) & mask;
        return std::vector<Bits>{Bits(w, shifted)};
    };
    // Covers every distance in both directions with all-ones data, so each vacated bit stands out
    // as 0. A 4-bit distance gives 32 cases; on 8 bits, distances 8 to 15 must clear the word.
    for (std::uint64_t places = 0; places < (std::uint64_t(1) << d); ++places)
        for (std::uint64_t right : {0, 1})
            t.corner_cases.push_back({Bits(w, ~std::uint64_t(0)), Bits(d, places), Bits(1, right)});
    t.random_vectors = 300;
    check_pipelined_file(t, dir, c.file, "clken", "aclr");
}

INSTANTIATE_TEST_SUITE_P(Cases, LpmClshiftHdl, ::testing::ValuesIn(CASES), RowName());

// Both messages must appear in one run, in the order of the tests in check(), which goes on after
// a first error.
TEST(LpmClshiftChecks, RefusesWhatItCannotBuild)
{
    hdl_testing::ScratchDir dir;
    TZL_LPM_CLSHIFT gen;
    generate_top(gen, dir, "shift.v", "LPM_WIDTH=0,LPM_WIDTHDIST=3,LPM_PIPELINE=2", {"data", "distance", "result"});
    EXPECT_EQ(messages_of(gen, true),
              (std::vector<std::string>{
                  "ERROR: The value of the LPM_WIDTH parameter is 0, but must be greater than 0/ETZL_LPM_CLSHIFT_WIDTH",
                  "ERROR: The clock port must be connected when LPM_PIPELINE is 2/ETZL_LPM_CLSHIFT_CLOCK_NOT_CONNECTED"}));
    EXPECT_EQ(gen.generator_result(), 1);
    // The count belongs to the message handler class rather than to gen, so it is cleared here to
    // keep these deliberate errors from carrying over.
    NBL_MSG_HANDLER::reset_error_count();
    NBL_VERSION_MAP versions;
    get_tzl_lpm_clshift_version(versions);
    EXPECT_EQ(versions["tzl_lpm_clshift"], TZL_LPM_CLSHIFT_BUILD_STAMP);
    EXPECT_EQ(versions.count("tzl_nbl"), 1u);
}

}  // namespace
