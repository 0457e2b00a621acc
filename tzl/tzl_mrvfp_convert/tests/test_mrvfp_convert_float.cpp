// Generated floating-point to floating-point converters that widen the
// fraction, simulated against an exact reference at exactly the latency of
// their case: the host's conversion for single to double precision, the
// exact re-biased word otherwise, with the flags.
#include <cstdint>
#include <algorithm>
#include <cctype>
#include <cstring>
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

using convert_models::FLOAT_OUTCOME;
using convert_models::to_float;

// Crosses both signs with every listed exponent and fraction, then adds random words. The lists
// may hold duplicates, which only cost simulation time.
std::vector<std::uint64_t> corner_inputs(const fp::Format &in, std::uint64_t seed)
{
    const int ei = in.exp_bits, mi = in.man_bits;
    // Seeded by the caller, so the same case gets the same words in each run and a failure can be
    // repeated.
    std::mt19937_64 random(seed);
    // In turn zero and denormals, the two smallest normal exponents, the code of infinity and NaN,
    // the largest finite exponent, and that of 1.0.
    std::vector<std::uint64_t> exponents = {0, 1, 2, mask(ei), mask(ei) - 1, static_cast<std::uint64_t>(fp::bias(in))};
    // Those that re-bias to the edges of the single- and double-precision
    // ranges.
    for (std::int64_t t : {-1, 0, 1, 2, 1023, 2045, 2046, 2047, 2048}) {
        // t is the exponent wanted in the output, and e the input exponent that re-biases to it.
        // For a 12-bit input exponent with bias 2047, t = 1 gives 1 + 2047 - 1023 = 1025, the
        // smallest that double precision can hold. Dividing by 8 brings t to the single-precision
        // scale: 2047 / 8 = 255, and -1 / 8 truncates to 0.
        for (std::int64_t e : {t + fp::bias(in) - 1023, t / 8 + fp::bias(in) - 127}) {
            // Targets outside the input's range are dropped: a single-precision input would need 0
            // + 127 - 1023 = -896 to reach exponent 0 of double precision.
            if (e > 0 && e < static_cast<std::int64_t>(mask(ei)))
                exponents.push_back(static_cast<std::uint64_t>(e));
        }
    }
    // Here the mask wraps instead of dropping. For double precision the offsets give 0, 1, 1022 to
    // 1024, 2046 and 2047; for single precision -1023 wraps from -896 to 128.
    for (std::int64_t d : {-1023, -1022, -1, 0, 1, 1023, 1024})
        exponents.push_back(static_cast<std::uint64_t>(fp::bias(in) + d) & mask(ei));
    // Combined with the all-ones exponent, 0 makes an infinity and the others NaNs, with the top
    // fraction bit set or clear.
    std::vector<std::uint64_t> fractions = {0, 1, mask(mi), std::uint64_t(1) << (mi - 1), random() & mask(mi)};
    // Ties, above and below them, and carries out of the kept bits, for
    // every kept width the tests use. The sticky bit is the OR of every
    // dropped bit below the round bit: each of them alone (the highest, the
    // lowest, one between) decides a tie, above an even or an odd kept value
    // and below a kept value of all ones.
    for (int kept : {23, 31, 40, 49, 50, 51}) {
        // Nothing is dropped when the kept width is not smaller than the fraction, so there is no
        // tie to build.
        if (kept >= mi)
            continue;
        const int d = mi - kept;
        // half is the round bit alone, hence an exact tie; unit is the lowest kept bit, and adding
        // it makes the kept value odd. From 52 to 23 bits d is 29, half 0x10000000 and unit
        // 0x20000000.
        const std::uint64_t half = std::uint64_t(1) << (d - 1);
        const std::uint64_t unit = std::uint64_t(1) << d;
        // mask(mi) - half + 1 has all kept bits set and a tail of exactly half, so it rounds up
        // and carries into the exponent. One less, it stays just below the tie.
        for (std::uint64_t f : {half, half + unit, half + 1, half - 1, mask(mi), mask(mi) - half + 1, mask(mi) - half,
                                 (random() & mask(mi)) | half})
            fractions.push_back(f & mask(mi));
        // For d = 29 these are bits 27, 0 and 13. Short tails repeat values or give 0: with d = 2
        // the three are 1, 1 and 0.
        for (std::uint64_t sticky : {half >> 1, std::uint64_t(1), half >> (d / 2 + 1)}) {
            for (std::uint64_t f : {half | sticky, unit | half | sticky, sticky, unit | sticky,
                                     (mask(mi) & ~(half - 1)) | sticky, (mask(mi) & ~(unit - 1)) | sticky})
                fractions.push_back(f & mask(mi));
        }
    }
    std::vector<std::uint64_t> words;
    for (std::uint64_t sign : {0, 1})
        for (std::uint64_t e : exponents)
            for (std::uint64_t f : fractions)
                words.push_back((sign << (ei + mi)) | (e << mi) | f);
    // Random over the full word, the sign and exponent included.
    for (int i = 0; i < 100; ++i)
        words.push_back(random() & mask(ei + mi + 1));
    return words;
}

// One conversion to generate and simulate; name also becomes the test's name.
struct F2F_CASE {
    const char *name;
    fp::Format in, out;
    // Checked exactly, in clock cycles: a result that comes early is as wrong as a late one.
    unsigned latency;
    // The flags to connect. Their order is also the order of the simulated outputs.
    std::vector<std::string> flags;
    // The extension selects the language, .v for Verilog and .vhd for VHDL.
    const char *file;
};

void PrintTo(const F2F_CASE &c, std::ostream *os) { *os << c.name; }

// Has to stay above FLOAT_CASES, which copies it during static initialization; within one source
// file that runs from top to bottom.
const std::vector<std::string> ALL_FLAGS = {"overflow", "underflow", "nan"};

// A single-precision input takes 2 cycles, every wider input 3. Reduced flag sets check that
// unconnected flags leave no register, and the VHDL entries repeat format pairs that are also run
// in Verilog.
const F2F_CASE FLOAT_CASES[] = {
    {"single_to_double", fp::kSingle, fp::kDouble, 2, ALL_FLAGS, "convert.v"},
    {"single_to_11_31", fp::kSingle, {11, 31}, 2, ALL_FLAGS, "convert.v"},
    {"single_to_9_30", fp::kSingle, {9, 30}, 2, {}, "convert.v"},
    {"single_to_12_44_overflow_only", fp::kSingle, {12, 44}, 2, {"overflow"}, "convert.v"},
    {"e12_m40_to_double", {12, 40}, fp::kDouble, 3, ALL_FLAGS, "convert.v"},
    {"e11_m40_to_double", {11, 40}, fp::kDouble, 3, ALL_FLAGS, "convert.v"},
    {"e15_m47_to_double", {15, 47}, fp::kDouble, 3, ALL_FLAGS, "convert.v"},
    {"e13_m31_to_double_overflow_only", {13, 31}, fp::kDouble, 3, {"overflow"}, "convert.v"},
    {"e12_m35_to_double_no_flags", {12, 35}, fp::kDouble, 3, {}, "convert.v"},
    {"double_to_single", fp::kDouble, fp::kSingle, 3, ALL_FLAGS, "convert.v"},
    {"double_to_single_no_flags", fp::kDouble, fp::kSingle, 3, {}, "convert.v"},
    {"double_to_12_40", fp::kDouble, {12, 40}, 3, ALL_FLAGS, "convert.v"},
    {"double_to_11_40", fp::kDouble, {11, 40}, 3, ALL_FLAGS, "convert.v"},
    {"double_to_11_51", fp::kDouble, {11, 51}, 3, ALL_FLAGS, "convert.v"},
    {"double_to_11_50", fp::kDouble, {11, 50}, 3, {"overflow"}, "convert.v"},
    {"double_to_11_49", fp::kDouble, {11, 49}, 3, ALL_FLAGS, "convert.v"},
    {"double_to_15_31", fp::kDouble, {15, 31}, 3, ALL_FLAGS, "convert.v"},
    {"e11_m31_to_single", {11, 31}, fp::kSingle, 3, ALL_FLAGS, "convert.v"},
    {"e12_m40_to_single", {12, 40}, fp::kSingle, 3, ALL_FLAGS, "convert.v"},
    {"e15_m47_to_single_underflow_only", {15, 47}, fp::kSingle, 3, {"underflow"}, "convert.v"},
    {"single_to_double_vhdl", fp::kSingle, fp::kDouble, 2, ALL_FLAGS, "convert.vhd"},
    {"double_to_single_vhdl", fp::kDouble, fp::kSingle, 3, ALL_FLAGS, "convert.vhd"},
    {"double_to_12_40_vhdl", fp::kDouble, {12, 40}, 3, ALL_FLAGS, "convert.vhd"},
    {"e12_m40_to_double_vhdl", {12, 40}, fp::kDouble, 3, ALL_FLAGS, "convert.vhd"},
    {"double_to_11_40_vhdl", fp::kDouble, {11, 40}, 3, ALL_FLAGS, "convert.vhd"},
    {"double_to_11_49_vhdl", fp::kDouble, {11, 49}, 3, ALL_FLAGS, "convert.vhd"},
    {"e12_m40_to_single_vhdl", {12, 40}, fp::kSingle, 3, ALL_FLAGS, "convert.vhd"},
};

class MrvfpConvertFloatHdl : public ::testing::TestWithParam<F2F_CASE> {
protected:
    // Runs even when an ASSERT has ended the test early. Both values are static, so a case would
    // otherwise pass its errors or its language on to the next.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

TEST_P(MrvfpConvertFloatHdl, SimulatesToTheConvertedWordAtTheLatencyOfItsCase)
{
    const F2F_CASE &c = GetParam();
    const unsigned wi = static_cast<unsigned>(c.in.exp_bits + c.in.man_bits + 1);
    const unsigned wo = static_cast<unsigned>(c.out.exp_bits + c.out.man_bits + 1);
    hdl_testing::ScratchDir dir;
    std::string parameters = "DEVICE_FAMILY=Korvel,OPERATION=FLOAT2FLOAT,WIDTH_EXP_INPUT=" +
                             std::to_string(c.in.exp_bits) + ",WIDTH_MAN_INPUT=" + std::to_string(c.in.man_bits) +
                             ",WIDTH_EXP_OUTPUT=" + std::to_string(c.out.exp_bits) +
                             ",WIDTH_MAN_OUTPUT=" + std::to_string(c.out.man_bits) + ",WIDTH_DATA=" +
                             std::to_string(wi) + ",WIDTH_RESULT=" + std::to_string(wo);
    std::vector<std::string> ports = {"clock", "clk_en", "aclr", "dataa", "result"};
    ports.insert(ports.end(), c.flags.begin(), c.flags.end());
    auto gen = std::make_unique<TZL_MRVFP_CONVERT>(nullptr, "", 0);
    std::string text = generate_top(*gen, dir, c.file, parameters, ports);
    // A refused generator leaves no design to simulate, so the test ends here.
    ASSERT_EQ(gen->generator_result(), 0) << text;
    // A flag that is not used gets no register.
    for (const char *flag : {"overflow", "underflow", "nan"}) {
        bool used = std::find(c.flags.begin(), c.flags.end(), flag) != c.flags.end();
        bool single_input = c.in.exp_bits == 8;
        // The single-precision input, and the double-precision input to a
        // wide exponent, tie underflow to 0.
        bool tied = std::string(flag) == "underflow" && (single_input || (c.in.exp_bits == 11 && c.in.man_bits == 52 &&
                                                                         c.out.exp_bits >= 11));
        // double_to_12_40 connects underflow, yet expects no underflow_reg: an exponent of at
        // least 11 bits covers the whole range of double precision. From 11/40 to double the
        // register is expected, because the tie applies to 52 fraction bits only.
        bool expected = used && !tied;
        EXPECT_EQ(names(text, std::string(flag) + "_reg"), expected) << flag;
    }
    // The overflow of the wider input is masked by a NaN of its own stage.
    bool overflow_used = std::find(c.flags.begin(), c.flags.end(), "overflow") != c.flags.end();
    // With underflow as the sole flag, as in one of the 15/47 cases, the second NaN register is
    // not expected.
    EXPECT_EQ(names(text, "nan_reg2"), overflow_used && c.in.exp_bits != 8);

    hdl_testing::OperatorTest t;
    t.design.top = "convert";
    t.design.inputs = {Port::vec("dataa", wi)};
    // The order of the outputs, result first and then the flags, must match the order in which the
    // model returns its values.
    t.design.outputs = {Port::vec("result", wo)};
    for (const std::string &flag : c.flags)
        t.design.outputs.push_back(Port::bit(flag));
    t.design.clock = "clock";
    t.design.latency = c.latency;
    // Local copies for the lambda, which captures them by value and so does not depend on c.
    fp::Format in = c.in, out = c.out;
    std::vector<std::string> flags = c.flags;
    t.model = [in, out, wo, flags](const std::vector<Bits> &v) {
        FLOAT_OUTCOME o = to_float(in, out, v[0].to_u64());
        std::vector<Bits> values = {Bits(wo, o.word)};
        // Any flag other than overflow and underflow is taken as nan, so a new flag needs a branch
        // of its own.
        for (const std::string &flag : flags)
            values.push_back(Bits(1, flag == "overflow" ? o.overflow : flag == "underflow" ? o.underflow : o.nan));
        return values;
    };
    // The seed mixes both fraction widths, 52 * 7 + 23 = 387 for double to single precision, so it
    // is fixed for each pair.
    for (std::uint64_t w : corner_inputs(c.in, static_cast<std::uint64_t>(c.in.man_bits * 7 + c.out.man_bits)))
        t.corner_cases.push_back({Bits(wi, w)});
    t.random_vectors = 300;
    check_pipelined_file(t, dir, c.file, "clk_en", "aclr");
}

INSTANTIATE_TEST_SUITE_P(Cases, MrvfpConvertFloatHdl, ::testing::ValuesIn(FLOAT_CASES),
                         [](const ::testing::TestParamInfo<F2F_CASE> &info) { return info.param.name; });

// The hexadecimal vectors of double to single precision.
TEST(MrvfpConvertFloatReference, NarrowingVectors)
{
    // Chosen by outcome: ties to even (...10000000 stays, ...30000000 goes to 2), rounding at the
    // largest finite value up to infinity with overflow, and a carry from exponent 897 that gives
    // 0x01000000. A normal input that becomes zero sets underflow, a denormal input does not. An
    // infinity sets overflow; a NaN becomes the quiet NaN of the same sign.
    const struct {
        std::uint64_t in, out;
        bool overflow, underflow;
    } vectors[] = {
        {0x3FF0000000000000, 0x3F800000, false, false}, {0xBFF0000000000000, 0xBF800000, false, false},
        {0x3FF0000010000000, 0x3F800000, false, false}, {0x3FF0000030000000, 0x3F800002, false, false},
        {0x3FF0000010000001, 0x3F800001, false, false}, {0x3FFFFFFFFFFFFFFF, 0x40000000, false, false},
        {0x47EFFFFFE0000000, 0x7F7FFFFF, false, false}, {0x47EFFFFFF0000000, 0x7F800000, true, false},
        {0x47F0000000000000, 0x7F800000, true, false},  {std::uint64_t(897) << 52, 0x00800000, false, false},
        {std::uint64_t(896) << 52, 0x00000000, false, true}, {std::uint64_t(823) << 52, 0x00000000, false, true},
        {(std::uint64_t(896) << 52) | (std::uint64_t(1) << 63), 0x80000000, false, true},
        {0x381FFFFFFFFFFFFF, 0x01000000, false, false}, {0x0000000000000001, 0x00000000, false, false},
        {0x7FF0000000000000, 0x7F800000, true, false},  {0xFFF0000000000000, 0xFF800000, true, false},
        {0x7FF0000000000001, 0x7FC00000, false, false}, {0xFFF8000000000000, 0xFFC00000, false, false},
    };
    for (auto v : vectors) {
        FLOAT_OUTCOME o = to_float(fp::kDouble, fp::kSingle, v.in);
        EXPECT_EQ(o.word, v.out) << std::hex << v.in;
        EXPECT_EQ(o.overflow, v.overflow) << std::hex << v.in;
        EXPECT_EQ(o.underflow, v.underflow) << std::hex << v.in;
    }
    // Double to (12, 40): 1.0 takes the 12-bit bias.
    EXPECT_EQ(to_float(fp::kDouble, {12, 40}, 0x3FF0000000000000).word, std::uint64_t(2047) << 40);
    // Double to (11, 51): kept 1 and dropped 1 round up, kept 0 and dropped 1 stay.
    EXPECT_EQ(to_float(fp::kDouble, {11, 51}, 0x3FF0000000000003).word, (std::uint64_t(1023) << 51) | 2);
    EXPECT_EQ(to_float(fp::kDouble, {11, 51}, 0x3FF0000000000001).word, std::uint64_t(1023) << 51);
    // Double to (11, 40) and to single precision: a tie broken only by the
    // highest dropped bit below the round bit rounds up.
    EXPECT_EQ(to_float(fp::kDouble, {11, 40}, 0x3FF0000000000C00).word, (std::uint64_t(1023) << 40) | 1);
    // With 29 bits dropped, 0x18000000 is the round bit 0x10000000 and the bit below it,
    // 0x08000000.
    EXPECT_EQ(to_float(fp::kDouble, fp::kSingle, 0x3FF0000018000000).word, 0x3F800001u);
    // Double to (11, 40): rounding up at the largest exponent overflows.
    FLOAT_OUTCOME top = to_float(fp::kDouble, {11, 40}, 0x7FEFFFFFFFFFFFFF);
    // The fraction of all ones carries out, so exponent 2046 becomes 2047 with a zero fraction,
    // which is infinity.
    EXPECT_EQ(top.word, std::uint64_t(2047) << 40);
    EXPECT_TRUE(top.overflow);
}

// The hexadecimal vectors of the reference itself.
TEST(MrvfpConvertFloatReference, HexadecimalVectors)
{
    EXPECT_EQ(to_float(fp::kSingle, fp::kDouble, 0x3F800000).word, 0x3FF0000000000000u);
    EXPECT_EQ(to_float(fp::kSingle, {11, 31}, 0x3F800000).word, std::uint64_t(1023) << 31);
    FLOAT_OUTCOME nan = to_float(fp::kSingle, fp::kDouble, 0xFF800001);
    // The sign survives, but the payload bit does not: every NaN leaves as the quiet pattern.
    EXPECT_EQ(nan.word, 0xFFF8000000000000u);
    EXPECT_TRUE(nan.nan && !nan.overflow);
    FLOAT_OUTCOME inf = to_float(fp::kSingle, fp::kDouble, 0x7F800000);
    EXPECT_EQ(inf.word, 0x7FF0000000000000u);
    // Overflow reports an infinite result, even when the input was infinite already.
    EXPECT_TRUE(inf.overflow);
    // A denormal input is flushed to zero and keeps its sign.
    EXPECT_EQ(to_float(fp::kSingle, fp::kDouble, 0x80000001).word, 0x8000000000000000u);
    const fp::Format wide{12, 40};
    // Builds a positive power of two: sign and fraction are zero, only the exponent is set.
    auto word = [](std::uint64_t e) { return e << 40; };
    EXPECT_EQ(to_float(wide, fp::kDouble, word(2047)).word, std::uint64_t(1023) << 52);
    // Re-biasing gives 1024 - 2047 + 1023 = 0, just below the smallest normal exponent; 1023 gives
    // -1.
    EXPECT_TRUE(to_float(wide, fp::kDouble, word(1024)).underflow);
    EXPECT_TRUE(to_float(wide, fp::kDouble, word(1023)).underflow);
    // 3071 - 1024 = 2047 is the code of infinity, while 3070 gives 2046 and still fits without a
    // flag.
    EXPECT_TRUE(to_float(wide, fp::kDouble, word(3071)).overflow);
    FLOAT_OUTCOME largest = to_float(wide, fp::kDouble, word(3070));
    EXPECT_EQ(largest.word, std::uint64_t(2046) << 52);
    EXPECT_FALSE(largest.overflow || largest.underflow);
}

}  // namespace
