// Generated floating-point to integer and to fixed-point converters
// simulated at exactly six cycles: the listed edge cases through the
// plug-in as a host loads it, and corner and random inputs against an exact
// reference (x times 2^F rounded to nearest even in integer arithmetic,
// saturated, with the flags).
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert_models.h"
#include "convert_test_support.h"
#include "fp_reference.h"
#include "generator_testing.h"
#include "tzl_mrvfp_convert.h"

using hdl_testing::Bits;
using hdl_testing::Port;
namespace fp = hdl_testing::fp;
using convert_testing::mask;
using convert_testing::names;

namespace {

using convert_models::INT_OUTCOME;
using convert_models::SHAPE;
using convert_models::to_bits;
using convert_models::to_integer;
using convert_models::u128;

const unsigned INT_LATENCY = 6;
// INT_CASES below copies this at start-up, and objects in one source file are initialized in order
// of definition, so this one must stay above it.
const std::vector<std::string> INT_ALL_FLAGS = {"overflow", "underflow", "nan"};

// Orders the expected flag values by the requested names, so they line up with the ports that
// convert_test declares from the same list. A name other than overflow or underflow yields the nan
// value.
std::vector<Bits> outputs(const INT_OUTCOME &o, int r, const std::vector<std::string> &flags)
{
    std::vector<Bits> values = {to_bits(o.word, r)};
    for (const std::string &flag : flags)
        values.push_back(Bits(1, flag == "overflow" ? o.overflow : flag == "underflow" ? o.underflow : o.nan));
    return values;
}

// Writes the parameters so that the rule check accepts them: WIDTH_DATA is the sign plus both
// input fields, 32 for single precision, and FLOAT2INT wants WIDTH_INT equal to WIDTH_RESULT, so r
// is passed there in place of int_bits, which the integer shapes leave at 0.
std::string parameters(const SHAPE &s)
{
    const int wd = s.in.exp_bits + s.in.man_bits + 1;
    return "DEVICE_FAMILY=Korvel,OPERATION=" + std::string(s.fixed() ? "FLOAT2FIXED" : "FLOAT2INT") +
           ",WIDTH_EXP_INPUT=" + std::to_string(s.in.exp_bits) + ",WIDTH_MAN_INPUT=" +
           std::to_string(s.in.man_bits) + ",WIDTH_DATA=" + std::to_string(wd) +
           ",WIDTH_INT=" + std::to_string(s.fixed() ? s.int_bits : s.r) + ",WIDTH_RESULT=" + std::to_string(s.r);
}

// Leaves the stimulus to the caller, since the two test suites use different inputs. The model
// holds copies of the shape and the flags because it runs after this function has returned.
hdl_testing::OperatorTest convert_test(const SHAPE &s, const std::vector<std::string> &flags)
{
    hdl_testing::OperatorTest t;
    t.design.top = "convert";
    t.design.inputs = {Port::vec("dataa", static_cast<unsigned>(s.in.exp_bits + s.in.man_bits + 1))};
    t.design.outputs = {Port::vec("result", static_cast<unsigned>(s.r))};
    for (const std::string &flag : flags)
        t.design.outputs.push_back(Port::bit(flag));
    t.design.clock = "clock";
    t.design.latency = INT_LATENCY;
    t.model = [s, flags](const std::vector<Bits> &in) { return outputs(to_integer(s, in[0].to_u64()), s.r, flags); };
    return t;
}

// Zeros, denormals, infinities and NaNs; for every shift distance from -3
// to R + 1 the fractions that decide the rounding (ties and their
// neighbours at the last kept bit, all ones, the top bit) with both signs;
// then random values of every distance.
std::vector<std::uint64_t> corner_inputs(const SHAPE &s, std::uint64_t seed)
{
    const int e = s.in.exp_bits, m = s.in.man_bits;
    auto word = [&](bool negative, std::uint64_t exponent, std::uint64_t fraction) {
        return fp::pack(s.in, negative, exponent, fraction);
    };
    std::mt19937_64 random(seed);
    std::vector<std::uint64_t> in;
    for (bool negative : {false, true}) {
        for (std::uint64_t fraction : {std::uint64_t(0), std::uint64_t(1), mask(m)})
            in.push_back(word(negative, 0, fraction));
        // An exponent of all ones: fraction 0 is infinity and the others are NaNs, among them the
        // one with just the top fraction bit set.
        for (std::uint64_t fraction : {std::uint64_t(0), std::uint64_t(1), std::uint64_t(1) << (m - 1), mask(m)})
            in.push_back(word(negative, mask(e), fraction));
        for (std::uint64_t exponent : {std::uint64_t(1), mask(e) - 1})
            for (std::uint64_t fraction : {std::uint64_t(0), mask(m)})
                in.push_back(word(negative, exponent, fraction));
    }
    // d is the position of the leading one after scaling by 2^F. With 16 fraction bits in single
    // precision this is 127 - 16 = 111, the biased exponent of 2^-16, which scales to exactly 1.
    const std::int64_t zero_distance = fp::bias(s.in) - s.fraction();  // biased exponent of d = 0
    // From d = -2 downwards the scaled value is below one half and rounds to 0. From d = R - 1
    // upwards it is out of range, apart from negative values that round to the lowest one. The
    // loop goes a little beyond both limits.
    for (std::int64_t d = -3; d <= s.r + 1; ++d) {
        const std::int64_t exponent = zero_distance + d;
        if (exponent <= 0 || exponent >= static_cast<std::int64_t>(mask(e)))
            continue;
        std::vector<std::uint64_t> fractions = {0, 1, mask(m), std::uint64_t(1) << (m - 1), random() & mask(m)};
        const std::int64_t k = m - d;  // fraction bits below the binary point
        // Outside this range the fraction field holds no half bit: with k = m + 1 the hidden one
        // itself is the half, and with k below 1 nothing is cut off.
        if (k >= 1 && k <= m) {
            const std::uint64_t half = std::uint64_t(1) << (k - 1);
            // The lowest kept bit, whose parity settles a tie. When k equals m that bit is the
            // hidden one, which is not stored, so unit is 0.
            const std::uint64_t unit = k < m ? std::uint64_t(1) << k : 0;
            // In single precision with d = 21, k is 2, half is 2 and unit is 4: fraction 2 stands
            // for 2097152.5 and goes to 2097152, fraction 6 for 2097153.5 and goes to 2097154. The
            // last entry is a tie with random kept bits.
            for (std::uint64_t f : {half, half | unit, half + 1, half - 1, (half | unit) - 1, mask(m) ^ half,
                                     (random() & mask(m) & ~(half - 1) & ~half) | half})
                fractions.push_back(f & mask(m));
        }
        for (bool negative : {false, true})
            for (std::uint64_t f : fractions)
                in.push_back(word(negative, static_cast<std::uint64_t>(exponent), f));
    }
    for (int i = 0; i < 300; ++i) {
        // The remainder runs from 0 to r + 4, so the distance covers the same -3 to r + 1 as the
        // loop above.
        std::int64_t exponent = zero_distance - 3 + static_cast<std::int64_t>(random() % static_cast<unsigned>(s.r + 5));
        // Clamped between 1 and the last normal exponent, so that these draws do not turn into
        // zeros, infinities or NaNs.
        exponent = std::max<std::int64_t>(1, std::min<std::int64_t>(exponent, static_cast<std::int64_t>(mask(e)) - 1));
        in.push_back(word(random() & 1, static_cast<std::uint64_t>(exponent), random() & mask(m)));
    }
    return in;
}

struct INT_HDL_CASE {
    const char *name;
    SHAPE shape;
    std::vector<std::string> flags;
    const char *file;
};

void PrintTo(const INT_HDL_CASE &c, std::ostream *os) { *os << c.name; }

// Shapes give the result width before the integer bits, the reverse of the names: f2x_single_16_32
// has 32 bits, 16 of them integer. f2x_single_50_106 is the widest result that buildable accepts
// for single precision, as 23 + 106 - 1 = 128 = 2^7. The (11, 31) format has the smallest fields
// the rule check allows beside single precision.
const INT_HDL_CASE INT_CASES[] = {
    {"f2i_single_r32", {fp::kSingle, 32, 0}, INT_ALL_FLAGS, "convert.v"},
    {"f2i_single_r16", {fp::kSingle, 16, 0}, INT_ALL_FLAGS, "convert.v"},
    {"f2i_single_r4_overflow_only", {fp::kSingle, 4, 0}, {"overflow"}, "convert.v"},
    {"f2i_single_r64", {fp::kSingle, 64, 0}, INT_ALL_FLAGS, "convert.v"},
    {"f2i_double_r64", {fp::kDouble, 64, 0}, INT_ALL_FLAGS, "convert.v"},
    {"f2i_double_r40_no_flags", {fp::kDouble, 40, 0}, {}, "convert.v"},
    {"f2i_11_31_r24", {{11, 31}, 24, 0}, INT_ALL_FLAGS, "convert.v"},
    {"f2x_single_16_32", {fp::kSingle, 32, 16}, INT_ALL_FLAGS, "convert.v"},
    {"f2x_single_32_32", {fp::kSingle, 32, 32}, INT_ALL_FLAGS, "convert.v"},
    {"f2x_single_1_20_underflow_only", {fp::kSingle, 20, 1}, {"underflow"}, "convert.v"},
    {"f2x_single_2_4", {fp::kSingle, 4, 2}, INT_ALL_FLAGS, "convert.v"},
    {"f2x_single_40_80", {fp::kSingle, 80, 40}, INT_ALL_FLAGS, "convert.v"},
    {"f2x_single_50_106", {fp::kSingle, 106, 50}, {"overflow"}, "convert.v"},
    {"f2x_double_20_64", {fp::kDouble, 64, 20}, INT_ALL_FLAGS, "convert.v"},
    {"f2x_11_31_8_40", {{11, 31}, 40, 8}, INT_ALL_FLAGS, "convert.v"},
    {"f2x_11_31_40_40_no_flags", {{11, 31}, 40, 40}, {}, "convert.v"},
    // R - 1 = 2^(Ws-1): values that round up to 2^(R-1) saturate.
    {"f2x_11_32_33_33", {{11, 32}, 33, 33}, INT_ALL_FLAGS, "convert.v"},
    {"f2x_11_32_12_33", {{11, 32}, 33, 12}, INT_ALL_FLAGS, "convert.v"},
    {"f2i_single_r32_vhdl", {fp::kSingle, 32, 0}, INT_ALL_FLAGS, "convert.vhd"},
    {"f2x_single_16_32_vhdl", {fp::kSingle, 32, 16}, INT_ALL_FLAGS, "convert.vhd"},
};

class MrvfpConvertIntHdl : public ::testing::TestWithParam<INT_HDL_CASE> {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

// Clock-enable stalls and clear pulses run on the Verilog designs, which
// Verilator also lints.
TEST_P(MrvfpConvertIntHdl, SimulatesToTheExactReferenceAfterSixCycles)
{
    const INT_HDL_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    std::vector<std::string> ports = {"clock", "clk_en", "aclr", "dataa", "result"};
    ports.insert(ports.end(), c.flags.begin(), c.flags.end());
    auto gen = std::make_unique<TZL_MRVFP_CONVERT>(nullptr, "", 0);
    std::string text = generate_top(*gen, dir, c.file, parameters(c.shape), ports);
    ASSERT_EQ(gen->generator_result(), 0) << text;
    auto used = [&](const char *flag) { return std::find(c.flags.begin(), c.flags.end(), flag) != c.flags.end(); };
    // A flag that is not used has no register, nor what serves it alone.
    EXPECT_EQ(names(text, "overflow_reg"), used("overflow"));
    EXPECT_EQ(names(text, "nan_reg"), used("nan"));
    EXPECT_EQ(names(text, "underflow_reg"), used("underflow"));
    if (c.shape.fixed()) {
        // These names belong to the underflow path of the fixed-point design, so they must vanish
        // together with that port.
        for (const char *name : {"below_lower_limit2_w", "below_lower_limit2_reg1", "below_lower_limit2_reg4",
                                 "lowest_int_sel_reg", "lower_limit_selector"})
            EXPECT_EQ(names(text, name), used("underflow")) << name;
        // These two must be there whatever flags are used, unlike the names above.
        EXPECT_TRUE(names(text, "below_lower_limit1_reg3"));
        EXPECT_TRUE(names(text, "border_lower_limit_reg4"));
    }
    hdl_testing::OperatorTest t = convert_test(c.shape, c.flags);
    for (std::uint64_t w : corner_inputs(c.shape, static_cast<std::uint64_t>(c.shape.r * 97 + c.shape.int_bits)))
        t.corner_cases.push_back({Bits(static_cast<unsigned>(t.design.inputs[0].width), w)});
    t.random_vectors = 200;
    check_pipelined_file(t, dir, c.file, "clk_en", "aclr");
}

// Test names come from the case names, so these must be unique and keep to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MrvfpConvertIntHdl, ::testing::ValuesIn(INT_CASES),
                         [](const ::testing::TestParamInfo<INT_HDL_CASE> &info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The listed cases, with the expected words written out.

std::uint64_t single(float x)
{
    std::uint32_t bits;
    // memcpy reads the bit pattern without breaking the aliasing rules; 1.0f gives 0x3F800000, and
    // the upper half of the returned word is 0.
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// One input word and what the converter must answer. result is the signed value after rounding and
// saturation; the test cuts it to the result width, so -1 becomes 0xFFFFFFFF at 32 bits.
struct EDGE {
    std::uint64_t in;
    std::int64_t result;
    bool overflow, underflow, nan;
};

struct EDGE_LIST {
    const char *name;
    SHAPE shape;
    std::vector<EDGE> edges;
};

const float INF = __builtin_inff();

// A word of the (11, 32) format: the unbiased exponent and the fraction.
std::uint64_t wide(bool negative, int exponent, std::uint64_t fraction)
{
    // 1023 is the bias of an 11-bit exponent; wide(false, 31, mask(32)) is 2^32 - 1/2.
    return fp::pack({11, 32}, negative, static_cast<std::uint64_t>(1023 + exponent), fraction);
}

const EDGE_LIST EDGE_LISTS[] = {
    {"float2int_r32",
     {fp::kSingle, 32, 0},
     {{single(0.0f), 0, 0, 0, 0},
      {single(-0.0f), 0, 0, 0, 0},
      {0x00000001, 0, 0, 0, 0},
      {0x7FC00000, 0, 0, 0, 1},
      {0xFF800001, 0, 0, 0, 1},
      {single(INF), 0x7FFFFFFF, 1, 0, 0},
      {single(-INF), -0x80000000LL, 1, 0, 0},
      {single(0.25f), 0, 0, 1, 0},
      {single(0.5f), 0, 0, 1, 0},
      {single(-0.5f), 0, 0, 1, 0},
      {single(0.75f), 1, 0, 0, 0},
      {single(-0.75f), -1, 0, 0, 0},
      {single(1.0f), 1, 0, 0, 0},
      {single(-1.0f), -1, 0, 0, 0},
      {single(1.5f), 2, 0, 0, 0},
      {single(2.5f), 2, 0, 0, 0},
      {single(-2.5f), -2, 0, 0, 0},
      {single(3.5f), 4, 0, 0, 0},
      {single(1.0e30f), 0x7FFFFFFF, 1, 0, 0},
      {single(-1.0e30f), -0x80000000LL, 1, 0, 0}}},
    {"float2int_r16",
     {fp::kSingle, 16, 0},
     {{single(32767.0f), 32767, 0, 0, 0},
      {single(32766.5f), 32766, 0, 0, 0},
      {single(32767.5f), 32767, 1, 0, 0},
      {single(32768.0f), 32767, 1, 0, 0},
      {single(-32768.0f), -32768, 0, 0, 0},
      {single(-32767.5f), -32768, 0, 0, 0},
      {single(-32768.5f), -32768, 0, 0, 0},
      {single(-32769.0f), -32768, 1, 0, 0}}},
    {"float2int_r4",
     {fp::kSingle, 4, 0},
     {{single(7.4f), 7, 0, 0, 0},
      {single(7.5f), 7, 1, 0, 0},
      {single(-8.4f), -8, 0, 0, 0},
      {single(-8.5f), -8, 0, 0, 0},
      {single(-9.0f), -8, 1, 0, 0}}},
    {"float2fixed_16_32",
     {fp::kSingle, 32, 16},
     {{single(1.0f), 65536, 0, 0, 0},
      {single(-1.0f), -65536, 0, 0, 0},
      {single(1.5f), 98304, 0, 0, 0},
      {single(0x1p-16f), 1, 0, 0, 0},
      {single(0x3p-17f), 2, 0, 0, 0},
      {single(0x1p-17f), 0, 0, 0, 0},
      {single(0x1p-18f), 0, 0, 1, 0},
      {single(32767.5f), 0x7FFF8000, 0, 0, 0},
      {single(32768.0f), 0x7FFFFFFF, 1, 0, 0},
      {single(-32768.0f), -0x80000000LL, 0, 0, 0},
      {single(-32769.0f), -0x80000000LL, 1, 0, 0},
      {single(INF), 0x7FFFFFFF, 1, 0, 0},
      {single(-INF), -0x80000000LL, 1, 0, 0},
      {0xFFC00000, 0, 0, 0, 1},
      {single(0.0f), 0, 0, 0, 0},
      {single(-0.0f), 0, 0, 0, 0},
      {0x807FFFFF, 0, 0, 0, 0},
      // Exactly half a least significant bit below zero rounds to 0 too;
      // a hair more rounds to -1 (the last fraction bit counts).
      {single(-0x1p-17f), 0, 0, 0, 0},
      {0xB7000001, -1, 0, 0, 0},
      {0x37000001, 1, 0, 0, 0}}},
    {"float2fixed_32_32",
     {fp::kSingle, 32, 32},
     {{single(0.75f), 1, 0, 0, 0},
      {single(0.5f), 0, 0, 0, 0},
      {single(-0.5f), 0, 0, 0, 0},
      {single(0.25f), 0, 0, 1, 0},
      {single(2.5f), 2, 0, 0, 0}}},
    // R - 1 = 32 = 2^(Ws-1): the largest magnitudes of the 33-bit word.
    {"float2fixed_11_32_33_33",
     {{11, 32}, 33, 33},
     {{wide(false, 31, mask(32)), 0xFFFFFFFF, 1, 0, 0},
      {wide(true, 31, mask(32)), -0x100000000LL, 0, 0, 0},
      {wide(false, 31, mask(32) - 2), 0xFFFFFFFE, 0, 0, 0},
      {wide(false, 31, mask(32) - 1), 0xFFFFFFFF, 0, 0, 0},
      {wide(false, 32, 0), 0xFFFFFFFF, 1, 0, 0},
      {wide(true, 32, 0), -0x100000000LL, 0, 0, 0},
      {wide(true, 32, 1), -0x100000000LL, 1, 0, 0}}},
};

void PrintTo(const EDGE_LIST &c, std::ostream *os) { *os << c.name; }

// Needs no teardown: the host generates the design in a process of its own, so the static
// generator state of this one is not changed.
class MrvfpConvertIntEdges : public ::testing::TestWithParam<EDGE_LIST> {};

// Generated by the host through the plug-in's C interface, one input per
// cycle, each checked six enabled edges later; the reference agrees.
TEST_P(MrvfpConvertIntEdges, HostDesignGivesTheListedWords)
{
    const EDGE_LIST &c = GetParam();
    const int r = c.shape.r;
    std::map<std::uint64_t, std::vector<Bits>> table;
    for (const EDGE &edge : c.edges) {
        INT_OUTCOME o;
        // Going through 64 unsigned bits fills the upper half with zeros, so the listed results
        // suit shapes of up to 64 bits. At 33 bits -0x100000000 becomes 0x100000000, the sign bit
        // alone.
        o.word = static_cast<u128>(static_cast<std::uint64_t>(edge.result)) & ((u128(1) << r) - 1);
        o.overflow = edge.overflow;
        o.underflow = edge.underflow;
        o.nan = edge.nan;
        table[edge.in] = outputs(o, r, INT_ALL_FLAGS);
        // Checks the general reference against the written-out row, so a disagreement between them
        // shows up before the simulation.
        EXPECT_EQ(outputs(to_integer(c.shape, edge.in), r, INT_ALL_FLAGS), table[edge.in]) << std::hex << edge.in;
    }
    hdl_testing::ScratchDir dir;
    std::string file = dir.file("convert.v");
    // The quotes keep the parameter list one shell argument, and both output streams go to
    // host.out so that a failure can show them.
    std::string command = std::string(HOST_PROGRAM) + " " + MRVFP_CONVERT_PLUGIN + " \"" + parameters(c.shape) +
                          ",TZL_FILE=" + file + "\" clock clk_en aclr dataa result overflow underflow nan > " +
                          dir.file("host.out") + " 2>&1";
    int status = std::system(command.c_str());
    // WEXITSTATUS has a meaning only after a normal exit, hence the order of the two tests.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_text(dir.file("host.out"));
    hdl_testing::OperatorTest t = convert_test(c.shape, INT_ALL_FLAGS);
    // Replaces the computed model by the table. at() throws for a word that is not listed, which
    // is why no random vectors are asked for below.
    t.model = [table](const std::vector<Bits> &in) { return table.at(in[0].to_u64()); };
    for (const EDGE &edge : c.edges)
        t.corner_cases.push_back({Bits(t.design.inputs[0].width, edge.in)});
    t.random_vectors = 0;
    auto result = hdl_testing::check_verilog(t, {file}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report();
}

INSTANTIATE_TEST_SUITE_P(Lists, MrvfpConvertIntEdges, ::testing::ValuesIn(EDGE_LISTS),
                         [](const ::testing::TestParamInfo<EDGE_LIST> &info) { return info.param.name; });

// The reference on wider formats and at the limits it must saturate.
TEST(MrvfpConvertIntReference, WideFormatsAndLimits)
{
    auto d = [](double x) {
        std::uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        return bits;
    };
    const SHAPE int64{fp::kDouble, 64, 0};
    EXPECT_EQ(to_integer(int64, d(0x1p62)).word, u128(1) << 62);
    // 2^63 is one past the largest 64-bit integer and saturates; -2^63 is the lowest one and fits.
    INT_OUTCOME top = to_integer(int64, d(0x1p63));
    EXPECT_TRUE(top.overflow);
    EXPECT_EQ(top.word, (u128(1) << 63) - 1);
    INT_OUTCOME bottom = to_integer(int64, d(-0x1p63));
    EXPECT_FALSE(bottom.overflow);
    EXPECT_EQ(bottom.word, u128(1) << 63);
    // (11, 32) with R = 33: 2^32 - 1/2 rounds to 2^32, one past the top.
    const SHAPE wide{{11, 32}, 33, 33};
    const std::uint64_t just_below = fp::pack({11, 32}, false, 1023 + 31, mask(32));
    INT_OUTCOME rounded = to_integer(wide, just_below);
    EXPECT_TRUE(rounded.overflow);
    EXPECT_EQ(rounded.word, (u128(1) << 32) - 1);
    // Bit 43 is the sign of the 44-bit word. The negated value rounds to -2^32, which 33 bits can
    // hold, so no saturation takes place.
    EXPECT_EQ(to_integer(wide, just_below | (std::uint64_t(1) << 43)).word, u128(1) << 32);
}

}  // namespace
