// Generated integer and fixed-point to floating-point converters simulated
// against an exact reference at exactly six cycles: the host's conversion
// for single and double precision, GNU MPFR for other formats and for
// fixed-point inputs.
#include <cstdint>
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

namespace {

using convert_models::expected_word;

const unsigned LATENCY = 6;

// Inputs that reach every rounding case: zero, the extremes, powers of two
// and their neighbours, ties, and random values of every length.
std::vector<std::uint64_t> corner_inputs(int width, std::uint64_t seed)
{
    // At width 4 these are 0, 1, 15, 7, 8, 9, 2 and 3. Read as two's complement, 15 is -1, 7 is
    // the largest value and 8 is -8, whose magnitude needs one more bit than 7 does.
    std::vector<std::uint64_t> in = {0, 1, mask(width), mask(width - 1), std::uint64_t(1) << (width - 1),
                                     (std::uint64_t(1) << (width - 1)) | 1, 2, 3};
    for (int j = 0; j < width - 1; ++j) {
        std::uint64_t p = std::uint64_t(1) << j;
        for (std::uint64_t v : {p, p + 1, p - 1, p | (p >> 1), p + 3})
            in.push_back(v & mask(width));
    }
    // Ties and near-ties of the 24- and 53-bit significands.
    for (int keep : {24, 25, 53, 54})
        for (int j = keep; j < width - 1; ++j) {
            // base has its leading one at bit j, so half sits just below a significand of keep
            // bits. With keep 24 and j 24, base is 16777216 and half is 1: 16777217 ties down to
            // the even 16777216, and 16777219 ties up to 16777220. The other two patterns lie one
            // step to the side of a tie.
            std::uint64_t base = std::uint64_t(1) << j;
            std::uint64_t half = std::uint64_t(1) << (j - keep);
            for (std::uint64_t v : {base + half, base + 3 * half, base + half + 1, base + 3 * half - 1})
                in.push_back(v & mask(width));
        }
    std::mt19937_64 random(seed);
    for (int i = 0; i < 200; ++i) {
        // The second draw shifts the first right by 0 to 63 places, so short values turn up as
        // well as long ones; without it nearly all would be about as long as the input.
        std::uint64_t v = random() >> (random() % 64);
        in.push_back(v & mask(width));
    }
    // The size is taken before the loop because push_back grows the vector; a test against
    // in.size() would keep chasing the new entries. Zero and the lowest value are their own
    // negations and simply appear twice.
    size_t count = in.size();
    for (size_t i = 0; i < count; ++i)
        in.push_back((~in[i] + 1) & mask(width));  // the negations
    return in;
}

// Describes the design and its reference for one conversion. The reference expects the exception
// outputs to stay 0 whatever the input, and the flag ports are declared in the same order as the
// model's output words.
hdl_testing::OperatorTest convert_test(const fp::Format &f, int width, int fraction,
                                       const std::vector<std::string> &flags)
{
    unsigned r = static_cast<unsigned>(f.exp_bits + f.man_bits + 1);
    hdl_testing::OperatorTest t;
    t.design.top = "convert";
    t.design.inputs = {Port::vec("dataa", static_cast<unsigned>(width))};
    t.design.outputs = {Port::vec("result", r)};
    for (const std::string &flag : flags)
        t.design.outputs.push_back(Port::bit(flag));
    t.design.clock = "clock";
    t.design.latency = LATENCY;
    t.model = [f, width, fraction, r, flags](const std::vector<Bits> &in) {
        std::vector<Bits> out = {Bits(r, expected_word(f, in[0].to_u64(), width, fraction))};
        for (size_t i = 0; i < flags.size(); ++i)
            out.push_back(Bits(1, 0));
        return out;
    };
    for (std::uint64_t v : corner_inputs(width, static_cast<std::uint64_t>(width * 131 + f.man_bits)))
        t.corner_cases.push_back({Bits(static_cast<unsigned>(width), v)});
    t.random_vectors = 300;
    return t;
}

// One conversion to generate and simulate. For integers both widths are equal; for fixed point,
// width_int counts the bits left of the binary point and may be 0 or exceed width_data.
struct HDL_CASE {
    const char *name;
    bool fixed;
    int width_int;
    int width_data;  // fixed-point input width
    fp::Format format;
    bool flags;      // FIXED2FLOAT only: the exception outputs used
    const char *file;
};

void PrintTo(const HDL_CASE &c, std::ostream *os) { *os << c.name; }

// Several widths step across the 24-bit significand of single precision, where rounding starts to
// matter. int32_exponent_6 sits at the edge of its format: the magnitude 2^31 gets the biased
// exponent 31 + 31 = 62, the last one below the reserved 63.
const HDL_CASE CASES[] = {
    {"int32_single", false, 32, 32, fp::kSingle, false, "convert.v"},
    {"int64_double", false, 64, 64, fp::kDouble, false, "convert.v"},
    {"int64_single", false, 64, 64, fp::kSingle, false, "convert.v"},
    {"int32_double_exact", false, 32, 32, fp::kDouble, false, "convert.v"},
    {"int16_single_exact", false, 16, 16, fp::kSingle, false, "convert.v"},
    {"int24_single_exact", false, 24, 24, fp::kSingle, false, "convert.v"},
    {"int25_single_no_round_bit", false, 25, 25, fp::kSingle, false, "convert.v"},
    {"int26_single_no_sticky", false, 26, 26, fp::kSingle, false, "convert.v"},
    {"int33_single_padded", false, 33, 33, fp::kSingle, false, "convert.v"},
    {"int4_single", false, 4, 4, fp::kSingle, false, "convert.v"},
    {"int48_wide_format", false, 48, 48, {11, 40}, false, "convert.v"},
    {"int40_narrow_exponent", false, 40, 40, {7, 20}, false, "convert.v"},
    {"int32_exponent_6", false, 32, 32, {6, 23}, false, "convert.v"},
    {"fixed32_16_single", true, 16, 32, fp::kSingle, false, "convert.v"},
    {"fixed32_32_single", true, 32, 32, fp::kSingle, false, "convert.v"},
    {"fixed20_0_double", true, 0, 20, fp::kDouble, true, "convert.v"},
    {"fixed64_8_wide_format", true, 8, 64, {12, 44}, true, "convert.v"},
    {"fixed40_1_single_flags", true, 1, 40, fp::kSingle, true, "convert.v"},
    {"fixed12_20_more_int_bits", true, 20, 12, fp::kSingle, false, "convert.v"},
    {"int32_single_vhdl", false, 32, 32, fp::kSingle, false, "convert.vhd"},
    {"fixed36_10_double_vhdl", true, 10, 36, fp::kDouble, true, "convert.vhd"},
};

class MrvfpConvertHdl : public ::testing::TestWithParam<HDL_CASE> {
protected:
    // Runs even when an ASSERT has ended the test. The error count and the language are static, so
    // a refused or VHDL case would otherwise carry over into the next one.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

// Stalls of the clock enable and clear pulses run on the Verilog designs.
TEST_P(MrvfpConvertHdl, SimulatesToTheRoundedValueAfterSixCycles)
{
    const HDL_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    const int width = c.fixed ? c.width_data : c.width_int;
    // 32 data bits with 16 integer bits leave 16 fraction bits; 12 data bits with 20 integer bits
    // give -8, which scales the input up by 256.
    const int fraction = c.fixed ? c.width_data - c.width_int : 0;
    // WIDTH_EXP_INPUT and WIDTH_MAN_INPUT are left out: the rule check reads them for this
    // direction too, and their defaults 8 and 23 pass.
    std::string parameters = "DEVICE_FAMILY=Korvel,OPERATION=" + std::string(c.fixed ? "FIXED2FLOAT" : "INT2FLOAT") +
                             ",WIDTH_INT=" + std::to_string(c.width_int) + ",WIDTH_DATA=" + std::to_string(width) +
                             ",WIDTH_EXP_OUTPUT=" + std::to_string(c.format.exp_bits) +
                             ",WIDTH_MAN_OUTPUT=" + std::to_string(c.format.man_bits) +
                             ",WIDTH_RESULT=" + std::to_string(c.format.exp_bits + c.format.man_bits + 1);
    std::vector<std::string> flags;
    if (c.flags)
        flags = {"overflow", "underflow", "nan"};
    std::vector<std::string> ports = {"clock", "clk_en", "aclr", "dataa", "result"};
    ports.insert(ports.end(), flags.begin(), flags.end());
    auto gen = std::make_unique<TZL_MRVFP_CONVERT>(nullptr, "", 0);
    std::string text = generate_top(*gen, dir, c.file, parameters, ports);
    ASSERT_EQ(gen->generator_result(), 0) << text;
    // The rounding adder must be present exactly when the input has at least two bits more than
    // the mantissa field: for single precision, width 24 goes without it and width 25 has it.
    EXPECT_EQ(text.find("add_1_adder1") != std::string::npos, width >= c.format.man_bits + 2) << text;
    check_pipelined_file(convert_test(c.format, width, fraction, flags), dir, c.file, "clk_en", "aclr");
}

INSTANTIATE_TEST_SUITE_P(Cases, MrvfpConvertHdl, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<HDL_CASE> &info) { return info.param.name; });

// The hexadecimal vectors: single precision after six cycles.
TEST(MrvfpConvertReference, HexadecimalVectorsOfTheDefaultUnit)
{
    // 0x01000001 is a tie that stays at the even 2^24, 0x01000003 is one that goes up, and
    // 0x7FFFFFFF rounds up with a carry to 2^31.
    const struct {
        std::uint64_t in, out;
    } vectors[] = {
        {0x00000000, 0x00000000}, {0x80000000, 0xCF000000}, {0x01000001, 0x4B800000},
        {0x01000003, 0x4B800002}, {0x7FFFFFFF, 0x4F000000}, {0xFFFFFFFF, 0xBF800000},
        {0x00000001, 0x3F800000},
    };
    for (auto v : vectors)
        EXPECT_EQ(expected_word(fp::kSingle, v.in, 32, 0), v.out) << std::hex << v.in;
    // The fixed-point reference divides by 2^F.
    EXPECT_EQ(expected_word(fp::kSingle, 0x80000000, 32, 32), 0xBF000000u);
    EXPECT_EQ(expected_word(fp::kSingle, 0x00010000, 32, 16), 0x3F800000u);
}

}  // namespace
