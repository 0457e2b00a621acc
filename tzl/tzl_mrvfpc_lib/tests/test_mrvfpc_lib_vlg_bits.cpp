// The Verilog delay lines, barrel shifters, group encoders, leading-bit
// counters and mantissa normalisers in Icarus against the shared models,
// with the same stimulus through their VHDL twins in GHDL.
#include <cstdint>
#include <string>
#include <vector>

#include "core_models.h"
#include "vlg_check.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
using mrvfpc_lib_testing::check_twins;
using mrvfpc_lib_testing::mask;
namespace model = mrvfpc_lib_model;

// Delay 1 to 4 as registers, the chain past 4 without synthesis, and the
// memory form (which reset does not clear).
TEST(MrvfpcLibVerilogDelays, EveryWordArrivesAfterItsEnabledCycles)
{
    // The delay doubles as the expected latency. For delays past 4, synthesize also decides which
    // output the test expects after a reset.
    struct DelayCase {
        unsigned width, delay;
        int synthesize;
    };
    // Two rows, {12, 5, 1} and {40, 9, 1}, meet the memory condition below. {12, 12, 0} has the
    // longest delay but stays on clearable registers because its synthesize is 0.
    const DelayCase cases[] = {{7, 1, 1}, {7, 1, 0}, {12, 2, 1}, {12, 3, 1}, {9, 4, 1},
                               {12, 12, 0}, {12, 5, 1}, {40, 9, 1}};
    mrvfpc_lib_testing::TwinChecks checks;
    for (const DelayCase &c : cases) {
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::vec("aa", c.width)};
        t.design.outputs = {Port::vec("cc", c.width)};
        t.design.latency = c.delay;
        // The model returns its input unchanged, so the delay is described by design.latency
        // alone, and a stage too many or too few shows as a word on the wrong cycle.
        t.model = [](const std::vector<Bits> &in) { return in; };
        t.corner_cases = {{Bits(c.width, 0)}, {Bits(c.width, ~0ull)}, {Bits(c.width, 1)}};
        t.random_vectors = 80;
        // Width 7 with delay 1 occurs twice and gets the seed 71 both times, so both synthesize
        // settings start from the same seed.
        t.seed = c.width * 10 + c.delay;
        // Old words survive a reset in the memory, so its output after one is masked with
        // dont_care, while the register forms must read zero. This condition has to follow the
        // core if the choice between the forms changes.
        const bool memory = c.delay > 4 && c.synthesize == 1;
        checks.add("nfx_delay",
                   {{"width", int(c.width)}, {"delay", int(c.delay)}, {"synthesize", c.synthesize}}, t,
                   {memory ? Bits::dont_care(c.width) : Bits(c.width, 0)});
    }
    // The memory form on its own, which has no reset port.
    hdl_testing::OperatorTest t;
    t.design.inputs = {Port::vec("aa", 16)};
    t.design.outputs = {Port::vec("cc", 16)};
    t.design.latency = 6;
    t.model = [](const std::vector<Bits> &in) { return in; };
    t.random_vectors = 80;
    checks.add("nfx_delmem", {{"width", 16}, {"delay", 6}}, t, {Bits::dont_care(16)}, true, "matrix_mult", false);
    checks.run();
}

struct ShiftCase_vlg_bits {
    const char *module;
    unsigned width;
    bool right;
    bool pipelined;
};

// Adds one shifter to the caller's checks without running it; the caller calls run once after its
// last case.
void check_shifter(mrvfpc_lib_testing::TwinChecks &checks, const ShiftCase_vlg_bits &c)
{
    // Five bits carry the counts 0 to 31, six carry 0 to 63. The 36-bit shifters therefore also
    // see counts of 36 and more, where a left shift by 40 gives zero and a right shift by 48 acts
    // as one by 32.
    const unsigned shift_bits = c.width == 32 ? 5 : 6;
    hdl_testing::OperatorTest t;
    t.design.inputs = {Port::vec("inbus", c.width), Port::vec("shift", shift_bits)};
    t.design.outputs = {Port::vec("outbus", c.width)};
    t.design.latency = c.pipelined ? 1 : 0;
    // c refers to an entry of the caller's table; capturing it by value gives the model its own
    // copy, which stays valid after this function returns.
    t.model = [c](const std::vector<Bits> &in) {
        return std::vector<Bits>{
            Bits(c.width, model::shifted(c.width, c.right, in[0].to_u64(), static_cast<unsigned>(in[1].to_u64())))};
    };
    // Both signs, a lone low bit, all ones and the sign alone, at every
    // count the port carries.
    const std::uint64_t patterns[] = {0x5a3c96e1f00fd24bull & mask(c.width - 1), (0xa5c3691e0ff02db4ull | (1ull << 63)) >> (64 - c.width),
                                      1, mask(c.width), 1ull << (c.width - 1)};
    // This gives 32 * 5 = 160 corner cases at width 32 and 64 * 5 = 320 at widths 36 and 64.
    for (unsigned amount = 0; amount < (1u << shift_bits); ++amount)
        for (std::uint64_t p : patterns)
            t.corner_cases.push_back({Bits(c.width, p), Bits(shift_bits, amount)});
    t.random_vectors = 60;
    t.seed = c.width * 3 + (c.right ? 1 : 0);
    checks.add(c.module, {}, t, {Bits(c.width, 0)});
}

TEST(MrvfpcLibVerilogShifters, RightShiftersCopyTheSignAtEveryCount)
{
    const ShiftCase_vlg_bits cases[] = {{"nfx_rsftcomb32", 32, true, false}, {"nfx_rsftcomb36", 36, true, false},
                               {"nfx_rsftpipe32", 32, true, true},  {"nfx_rsftpipe36", 36, true, true},
                               {"nfx_rsftpipe64", 64, true, true},  {"nfx_rsftcomb64", 64, true, false}};
    mrvfpc_lib_testing::TwinChecks checks;
    for (const ShiftCase_vlg_bits &c : cases)
        check_shifter(checks, c);
    checks.run();
}

TEST(MrvfpcLibVerilogShifters, LeftShiftersFillWithZerosAtEveryCount)
{
    const ShiftCase_vlg_bits cases[] = {{"nfx_lsftpipe32", 32, false, true},  {"nfx_lsftpipe36", 36, false, true},
                               {"nfx_lsftpipe64", 64, false, true},  {"nfx_lsftcomb32", 32, false, false},
                               {"nfx_lsftcomb36", 36, false, false}, {"nfx_lsftcomb64", 64, false, false}};
    mrvfpc_lib_testing::TwinChecks checks;
    for (const ShiftCase_vlg_bits &c : cases)
        check_shifter(checks, c);
    checks.run();
}

// The leading significant bit at every place, alone or with noise below,
// under both tops; zero, all ones and the top bit alone.
std::vector<std::vector<Bits>> leading_bit_corners(unsigned width, bool is_signed)
{
    const std::uint64_t top = 1ull << (width - 1);
    std::vector<std::vector<Bits>> corners = {
        {Bits(width, 0)}, {Bits(width, mask(width))}, {Bits(width, top)}, {Bits(width, top >> 1)}};
    // The leading bit has index bit - 1 and so runs from 0 to width - 2, just below the top bit.
    // With width 32 and bit = 4 the word is 8, whose count is 27, that is width - 1 - bit.
    for (unsigned bit = 1; bit < width; ++bit) {
        const std::uint64_t lead = 1ull << (bit - 1);
        // The constant fills only places below the lead, so the count must not change. For bit = 5
        // the lead is 16, the noise 5 and the word 21; for bit = 1 there is no room below and
        // noisy equals lead.
        const std::uint64_t noisy = lead | (std::uint64_t(0x9e3779b97f4a7c15ull) & (lead - 1));
        for (std::uint64_t v : {lead, noisy}) {
            corners.push_back({Bits(width, v)});
            // The signed counters get the complement, a negative number whose first bit unlike the
            // sign is in the same place. The complement of 0x0fffffff is 0xf0000000, with the
            // count 3. The unsigned ones get the same word with the top bit set.
            corners.push_back({Bits(width, is_signed ? mask(width) & ~v : v | top)});
        }
    }
    return corners;
}

TEST(MrvfpcLibVerilogCounters, EveryCountOfBothSigns)
{
    struct CountCase {
        const char *module;
        unsigned width;
        bool is_signed, pipelined;
    };
    const CountCase cases[] = {{"nfx_cntusgn32", 32, false, false}, {"nfx_cntusgn36", 36, false, false},
                               {"nfx_cntsgn32", 32, true, false},    {"nfx_cntsgn36", 36, true, false},
                               {"nfx_cntuspipe64", 64, false, true}, {"nfx_cntuscomb64", 64, false, false}};
    mrvfpc_lib_testing::TwinChecks checks;
    for (const CountCase &c : cases) {
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::vec("frac", c.width)};
        // Six bits hold the largest count expected here, 62 for a lone low bit in 64 bits.
        t.design.outputs = {Port::vec("count", 6)};
        t.design.latency = c.pipelined ? 1 : 0;
        t.model = [c](const std::vector<Bits> &in) {
            return std::vector<Bits>{Bits(6, model::leading_count(c.width, c.is_signed, in[0].to_u64()))};
        };
        t.corner_cases = leading_bit_corners(c.width, c.is_signed);
        t.random_vectors = 60;
        t.seed = c.width + (c.is_signed ? 7 : 0);
        checks.add(c.module, {}, t, {Bits(6, 0)});
    }
    checks.run();
}

TEST(MrvfpcLibVerilogCounters, GroupEncodersOverEveryGroup)
{
    mrvfpc_lib_testing::TwinChecks checks;
    for (int start : {0, 30, 60}) {
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::vec("ingroup", 6)};
        t.design.outputs = {Port::vec("position", 6)};
        t.model = [start](const std::vector<Bits> &in) {
            return std::vector<Bits>{Bits(6, model::unsigned_group_position(unsigned(start), in[0].to_u64()))};
        };
        // All 64 values of the group are listed, so random vectors would add nothing and are
        // turned off below.
        for (unsigned g = 0; g < 64; ++g)
            t.corner_cases.push_back({Bits(6, g)});
        t.random_vectors = 0;
        checks.add("nfx_usgnpos", {{"start", start}}, t, {});
    }
    struct SignedCase {
        int offset, width;
    };
    // The position port must be wide enough for the offset: 28 fits in five bits, which end at 31,
    // but 32 needs the sixth.
    for (const SignedCase &c : {SignedCase{0, 5}, SignedCase{28, 5}, SignedCase{32, 6}}) {
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::bit("signbit"), Port::vec("inbus", 4)};
        t.design.outputs = {Port::vec("position", unsigned(c.width))};
        t.model = [c](const std::vector<Bits> &in) {
            return std::vector<Bits>{Bits(unsigned(c.width), model::signed_group_position(unsigned(c.offset), in[0].bit(0),
                                                                                          in[1].to_u64()))};
        };
        // The order inside each vector follows design.inputs, sign first and group second, which
        // is also how the model reads them. Two signs times 16 groups cover every input.
        for (unsigned s = 0; s < 2; ++s)
            for (unsigned g = 0; g < 16; ++g)
                t.corner_cases.push_back({Bits(1, s), Bits(4, g)});
        t.random_vectors = 0;
        checks.add("nfx_sgnpstn", {{"offset", c.offset}, {"width", c.width}}, t, {});
    }
    checks.run();
}

struct NormCase_vlg_bits {
    const char *module;
    unsigned width;
    bool is_signed;
    mrvfpc_lib_testing::Settings settings;
    // Cycles until fracout is valid. The callers pass the same number as normspeed or pipes, since
    // that parameter sets the depth.
    unsigned frac_latency;
};

// The count one cycle after the input and the mantissa, its leading bit
// under the top one, after the latency of the setting; each output is
// checked at its own latency.
void check_normaliser(const NormCase_vlg_bits &c)
{
    mrvfpc_lib_testing::TwinChecks checks;
    // A test carries a single latency, so the module is added twice with the same vectors, and
    // each pass masks the other output with dont_care. Even at a fraction latency of 1 both passes
    // are needed, as each compares one output.
    for (bool frac : {false, true}) {
        SCOPED_TRACE(frac ? "fracout" : "countout");
        // The trace above ends with this iteration, before run is called, so the name of the
        // output is also handed to the checks.
        checks.note(frac ? "fracout" : "countout");
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::vec("fracin", c.width)};
        t.design.latency = frac ? c.frac_latency : 1;
        t.design.outputs = {Port::vec("countout", 6), Port::vec("fracout", c.width)};
        t.model = [c, frac](const std::vector<Bits> &in) {
            const std::uint64_t v = in[0].to_u64();
            const unsigned count = model::leading_count(c.width, c.is_signed, v);
            // At width 32 the word 8 has the count 27 and becomes 1 << 30, just under the top bit.
            // The mask drops what leaves the word: 0xf0000000 with the count 3 becomes 0x80000000.
            if (frac)
                return std::vector<Bits>{Bits::dont_care(6), Bits(c.width, (v << count) & mask(c.width))};
            return std::vector<Bits>{Bits(6, count), Bits::dont_care(c.width)};
        };
        t.corner_cases = leading_bit_corners(c.width, c.is_signed);
        t.random_vectors = 40;
        t.seed = c.width + c.frac_latency;
        checks.add(c.module, c.settings, t, {Bits(6, 0), Bits(c.width, 0)});
    }
    checks.run();
}

TEST(MrvfpcLibVerilogNormalisers, SignedMantissaForBothWidthsAndSpeeds)
{
    for (int width : {32, 36})
        for (int normspeed : {1, 2})
            check_normaliser({"nfx_normsgn3236", unsigned(width), true, {{"mantissa", width}, {"normspeed", normspeed}},
                              unsigned(normspeed)});
}

TEST(MrvfpcLibVerilogNormalisers, UnsignedMantissaForBothWidthsAndSpeeds)
{
    for (int width : {32, 36})
        for (int normspeed : {1, 2})
            check_normaliser({"nfx_normusgn3236", unsigned(width), false,
                              {{"mantissa", width}, {"normspeed", normspeed}}, unsigned(normspeed)});
}

TEST(MrvfpcLibVerilogNormalisers, SixtyFourBitsForEveryPipeDepth)
{
    for (int pipes : {1, 2, 3})
        check_normaliser({"nfx_normus64", 64, false, {{"pipes", pipes}}, unsigned(pipes)});
}

// The worked values of the counters and shifters, on the shared models
// that the simulations of both languages follow.
TEST(MrvfpcLibVerilogModels, CountersAndShiftersGiveTheStatedValues)
{
    // The leading bit at index 3 is 27 places below index 30, where a normalised mantissa has it.
    EXPECT_EQ(model::leading_count(32, true, 1ull << 3), 27u);
    EXPECT_EQ(model::leading_count(32, true, 1), 30u);
    EXPECT_EQ(model::leading_count(32, true, 0), 0u);
    EXPECT_EQ(model::leading_count(32, true, mask(32)), 0u);
    EXPECT_EQ(model::leading_count(32, true, 1ull << 31), 0u);
    EXPECT_EQ(model::leading_count(32, true, 3ull << 30), 1u);
    EXPECT_EQ(model::leading_count(32, true, 0xfull << 28), 3u);
    EXPECT_EQ(model::leading_count(36, true, 1ull << 2), 32u);
    EXPECT_EQ(model::leading_count(36, true, 1ull << 3), 31u);
    EXPECT_EQ(model::leading_count(36, false, 1ull << 35), 0u);
    EXPECT_EQ(model::leading_count(36, false, 1), 34u);
    EXPECT_EQ(model::leading_count(64, false, 1), 62u);
    // Zero has no leading bit and gives 0, the same count as an already normalised word, so the
    // count alone does not tell the two apart.
    EXPECT_EQ(model::leading_count(64, false, 0), 0u);
    EXPECT_EQ(model::shifted(64, false, 1, 63), 1ull << 63);
    EXPECT_EQ(model::shifted(36, false, mask(36), 40), 0u);
    EXPECT_EQ(model::shifted(36, true, 1ull << 35, 35), mask(36));
    EXPECT_EQ(model::shifted(64, true, 1ull << 63, 63), ~0ull);
    // Counts from 48 act as 16 less in the 36-bit right shifters.
    EXPECT_EQ(model::shifted(36, true, 0x5ull << 32, 48), 0x5ull);
}

}  // namespace
