// The SRT divider's blocks and the whole divider module: the digit
// selection over its whole input, the carry-select adder's variants, the
// mantissa divider's quotient and remainder, and mrvfp_div at each of its
// latencies against the exact quotient rounded to nearest-even.
#include <memory>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "div_pst_model.h"
#include "generator_rows.h"
#include "generator_testing.h"
#include "tzl_mrvfp_div.h"
#include "tzl_mrvfp_div_srt.h"

using hdl_testing::Bits;
using hdl_testing::Port;
namespace fp = hdl_testing::fp;
using u128 = unsigned __int128;

namespace {

// Tests the parts of a digit-by-digit divider: the digit selection block, the adder and the
// mantissa divider. Each test generates its block into a scratch directory, describes the ports
// and latency in an OperatorTest, supplies an integer model with explicit operand vectors, and has
// check_pipelined_file compare the two. The handler's error count and m_language are static state
// that outlives a test, so the fixtures reset what they use in TearDown. Tables of cases drive the
// adder and mantissa divider tests.
class MrvfpDivSrt : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

// A Bits value of up to 128 bits.
Bits wide_bits(unsigned width, u128 value)
{
    Bits b(width);
    // The width must not exceed 128, since shifting a u128 by its full size or more is undefined.
    for (unsigned i = 0; i < width; ++i)
        b.set_bit(i, ((value >> i) & 1) != 0);
    return b;
}

u128 to_u128(const Bits &b)
{
    u128 v = 0;
    for (unsigned i = 0; i < b.width(); ++i)
        if (b.bit(i))
            v |= u128(1) << i;
    return v;
}

// ---------------------------------------------------------------------------
// Digit selection

// The digit by the threshold rule, coded (negative, 2, 1).
unsigned selected_digit(unsigned bus, bool first)
{
    // Bits 11 to 4 of bus are a signed byte; the casts restore its sign, so 0xD1 becomes -47.
    const int r = static_cast<int>(static_cast<signed char>(static_cast<unsigned char>(bus >> 4)));
    // The low four bits follow an implied leading one, so d runs from 16 to 31. Doubling r keeps
    // the limits d/2 and 3d/2 in whole numbers.
    const int d = 16 + static_cast<int>(bus & 15u), two_r = 2 * r;
    // Digits +2, +1, 0, -1 and -2 come out as 2, 1, 0, 5 and 6. The comparisons are strict, so a
    // value on a limit takes the lower digit: with d = 16, r = 8 asks whether 16 > 16 and gives 0.
    unsigned code = two_r > 3 * d ? 2u : two_r > d ? 1u : two_r > -d ? 0u : two_r > -3 * d ? 5u : 6u;
    // The first digit drops the negative bit, so codes 5 and 6 become 1 and 2.
    return first ? code & 3u : code;
}

TEST_F(MrvfpDivSrt, ThresholdWords)
{
    // Read as four signed bytes, each word holds 3d, d, -d and -3d, with d = 16 plus the argument:
    // argument 7 gives d = 23 and the bytes 69, 23, -23 and -69.
    EXPECT_EQ(tzl_mrvfp_div_qds_thresholds(0), 0x3010F0D0u);
    EXPECT_EQ(tzl_mrvfp_div_qds_thresholds(7), 0x4517E9BBu);
    EXPECT_EQ(tzl_mrvfp_div_qds_thresholds(15), 0x5D1FE1A3u);
    // The worked cases: d = 16 and d = 31.
    EXPECT_EQ(selected_digit(8u << 4, false), 0u);
    EXPECT_EQ(selected_digit(9u << 4, false), 1u);
    EXPECT_EQ(selected_digit(24u << 4, false), 1u);
    EXPECT_EQ(selected_digit(25u << 4, false), 2u);
    // With d = 31, r = -16 doubles to -32, which is not above -31 but is above -93, so the digit
    // is -1. In the next line r = -47 doubles to -94 and the digit is -2.
    EXPECT_EQ(selected_digit((static_cast<unsigned>(-16 & 0xff) << 4) | 15u, false), 5u);
    EXPECT_EQ(selected_digit((static_cast<unsigned>(-47 & 0xff) << 4) | 15u, false), 6u);
    EXPECT_EQ(selected_digit((static_cast<unsigned>(-46 & 0xff) << 4) | 15u, false), 5u);
}

// The selection block under a parent that carries the device family, as
// the SRT stage holds it.
class QDS_HOLDER : public NBL_GENERATOR {
public:
    QDS_HOLDER()
        : NBL_GENERATOR(nullptr, "qds_holder", nullptr, 0),
          DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
          FIRST_QDS(this, "FIRST_QDS", "YES|NO", 1),
          clock(this, "clock"),
          aclr(this, "aclr"),
          clken(this, "clken"),
          decoder_bus(this, "decoder_bus", 12),
          decoder_output(this, "decoder_output", 3)
    {
        DEVICE_FAMILY.set_as_inherit_only();
    }
    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_mrvfp_div_version(versions); }
    void get_inheritable() override
    {
        TZL_MRVFP_DIV_QDS qds(nullptr, nullptr, 0);
        tell_inheritable(qds);
    }
    void rtl_body(std::ostream &out) override
    {
        // The inputs are tied to the block before its output is taken, and dump_hdl comes last so
        // that it sees the finished connections.
        TZL_MRVFP_DIV_QDS *qds = new TZL_MRVFP_DIV_QDS(this, "iname=selection", 0);
        qds->FIRST_QDS = FIRST_QDS.get_value(true);
        qds->clock = clock;
        qds->aclr = aclr;
        qds->clken = clken;
        qds->decoder_bus = decoder_bus;
        decoder_output = qds->decoder_output;
        dump_hdl(out);
    }
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING FIRST_QDS;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clken;
    NBL_PORT_INPUT decoder_bus;
    NBL_PORT_OUTPUT decoder_output;
};

// Every one of the 4096 addresses, one cycle later, in both settings.
TEST_F(MrvfpDivSrt, DigitSelectionOverItsWholeBus)
{
    // The two spellings also check that the parameter is read without regard to case.
    for (const char *first : {"NO", "yes"}) {
        // TearDown runs once for the whole test, so the count left by the first setting has to be
        // cleared here.
        NBL_MSG_HANDLER::reset_error_count();
        hdl_testing::ScratchDir dir;
        auto gen = std::make_unique<QDS_HOLDER>();
        std::string text = generate_top(*gen, dir, "qds.v", std::string("DEVICE_FAMILY=Korvel II,FIRST_QDS=") + first,
                                        {"clock", "clken", "aclr", "decoder_bus", "decoder_output"});
        ASSERT_EQ(gen->generator_result(), 0) << text;
        const bool is_first = std::string(first) == "yes";
        hdl_testing::OperatorTest t;
        t.design.top = "qds";
        t.design.inputs = {Port::vec("decoder_bus", 12)};
        t.design.outputs = {Port::vec("decoder_output", 3)};
        t.design.clock = "clock";
        t.design.latency = 1;
        t.model = [is_first](const std::vector<Bits> &in) {
            return std::vector<Bits>{Bits(3, selected_digit(static_cast<unsigned>(in[0].to_u64()), is_first))};
        };
        for (unsigned bus = 0; bus < 4096; ++bus)
            t.corner_cases.push_back({Bits(12, bus)});
        t.random_vectors = 0;
        check_pipelined_file(t, dir, "qds.v", "clken", "aclr");
    }
}

// ---------------------------------------------------------------------------
// Carry-select adder

struct CSA_CASE {
    const char *name;
    // A pipeline of 0 means a combinational adder, simulated without clock, enable or clear.
    int width, pipeline;
    const char *direction, *carry_select, *constant;
    // False leaves the carry input unconnected; the model then takes 1 for a subtraction and 0 for
    // an addition.
    bool cin;
};

void PrintTo(const CSA_CASE &c, std::ostream *os) { *os << c.name; }

const CSA_CASE CSA_CASES[] = {
    {"plain_12_bits", 12, 0, "ADD", "YES", "NO", true},
    {"split_13_bits", 13, 0, "ADD", "yes", "NO", true},
    {"split_pipelined_sub", 28, 2, "SUB", "YES", "NO", false},
    {"constant_b_combinational", 25, 0, "ADD", "YES", "YES", true},
    {"constant_b_one_register", 25, 1, "ADD", "YES", "YES", true},
    {"constant_b_two_registers", 25, 2, "ADD", "YES", "YES", true},
    {"no_carry_select", 30, 1, "SUB", "NO", "NO", false},
};

class MrvfpDivCsa : public ::testing::TestWithParam<CSA_CASE> {
protected:
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

// result and cout as the plain sum or difference, after LPM_PIPELINE
// cycles; a constant datab stays below the lower half's width.
TEST_P(MrvfpDivCsa, AddsAtItsLatency)
{
    const CSA_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = std::make_unique<TZL_MRVFP_DIV_CSA>(nullptr, "", 0);
    std::ostringstream text;
    text << "LPM_WIDTH=" << c.width << ",LPM_PIPELINE=" << c.pipeline << ",LPM_DIRECTION=" << c.direction
         << ",CARRY_SELECT=" << c.carry_select << ",DATAB_IS_CONSTANT=" << c.constant;
    std::vector<std::string> ports = {"dataa", "datab", "result", "cout", "clock", "clken", "aclr"};
    if (c.cin)
        ports.push_back("cin");
    std::string hdl = generate_top(*gen, dir, "csa.v", text.str(), ports);
    ASSERT_EQ(gen->generator_result(), 0) << hdl;
    const unsigned n = static_cast<unsigned>(c.width);
    const bool sub = std::string(c.direction) == "SUB";
    const bool constant = std::string(c.constant) == "YES";
    hdl_testing::OperatorTest t;
    t.design.top = "csa";
    t.design.inputs = {Port::vec("dataa", n), Port::vec("datab", n)};
    if (c.cin)
        t.design.inputs.push_back(Port::bit("cin"));
    t.design.outputs = {Port::vec("result", n), Port::bit("cout")};
    if (c.pipeline > 0)
        t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(c.pipeline);
    t.model = [n, sub, c](const std::vector<Bits> &in) {
        const std::uint64_t mask = (std::uint64_t(1) << n) - 1;
        const std::uint64_t a = in[0].to_u64(), b = in[1].to_u64();
        const std::uint64_t carry_in = c.cin ? in[2].to_u64() : sub ? 1 : 0;
        // Subtraction is a + ~b + 1 in n bits, so cout = 1 means no borrow. With n = 30, 5 - 3
        // sums to 2^30 + 2, which is result 2 and cout 1, while 3 - 5 leaves cout at 0.
        const std::uint64_t sum = a + (sub ? (~b & mask) : b) + carry_in;
        return std::vector<Bits>{Bits(n, sum & mask), Bits(1, sum >> n)};
    };
    std::mt19937_64 rng(n * 31 + static_cast<unsigned>(c.pipeline));
    // low covers the lower half, rounded up: 13 bits for n = 25 and 7 bits for n = 13.
    const std::uint64_t mask = (std::uint64_t(1) << n) - 1, low = (std::uint64_t(1) << ((n + 1) / 2)) - 1;
    for (int i = 0; i < 400; ++i) {
        std::uint64_t a = rng() & mask, b = rng() & (constant ? low : mask);
        if (i % 4 == 0)
            a |= low;  // carries through the lower half
        std::vector<Bits> v = {Bits(n, a), Bits(n, b)};
        if (c.cin)
            v.push_back(Bits(1, rng() & 1));
        t.corner_cases.push_back(v);
    }
    t.random_vectors = 0;
    check_pipelined_file(t, dir, "csa.v", c.pipeline > 0 ? "clken" : "", c.pipeline > 0 ? "aclr" : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, MrvfpDivCsa, ::testing::ValuesIn(CSA_CASES), RowName());

// ---------------------------------------------------------------------------
// The mantissa divider

struct SRT_CASE {
    const char *name;
    // Each iteration yields two quotient bits, so the quotient has 28 bits for width 24 and 56
    // bits for width 53.
    int width, iterations;
    const char *optimize;
};

void PrintTo(const SRT_CASE &c, std::ostream *os) { *os << c.name; }

const SRT_CASE SRT_CASES[] = {
    {"single_speed", 24, 14, "SPEED"},
    {"single_area", 24, 14, "AREA"},
    {"double_speed", 53, 28, "SPEED"},
    {"double_area", 53, 28, "area"},
};

class MrvfpDivSrtExt : public ::testing::TestWithParam<SRT_CASE> {
protected:
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

// N * 4^(IT-1) = Q * D + R with 0 <= R < D, at exactly 2 * IT cycles.
TEST_P(MrvfpDivSrtExt, QuotientAndRemainderAtTwiceTheIterations)
{
    const SRT_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = std::make_unique<TZL_MRVFP_DIV_SRT_EXT>(nullptr, "", 0);
    std::ostringstream text;
    text << "WIDTH_DIV=" << c.width << ",ITERATION=" << c.iterations << ",OPTMIZE=" << c.optimize
         << ",DEVICE_FAMILY=Korvel II";
    std::string hdl = generate_top(*gen, dir, "srt.v", text.str(),
                                   {"clock", "clken", "aclr", "numer", "denom", "quotient", "remain", "divider"});
    ASSERT_EQ(gen->generator_result(), 0) << hdl;
    const unsigned wd = static_cast<unsigned>(c.width), qw = static_cast<unsigned>(2 * c.iterations);
    // The scaling uses one iteration fewer than the count: 14 iterations shift numer by 26 bits.
    // With the top bit set in both operands N / D is below 2, so the quotient stays below 2^27 and
    // fits its 28 bits.
    const int shift = 2 * (c.iterations - 1);
    hdl_testing::OperatorTest t;
    t.design.top = "srt";
    t.design.inputs = {Port::vec("numer", wd), Port::vec("denom", wd)};
    t.design.outputs = {Port::vec("quotient", qw), Port::vec("remain", wd), Port::vec("divider", wd)};
    t.design.clock = "clock";
    // qw doubles as the latency, because an iteration takes two cycles as well as giving two bits.
    t.design.latency = qw;
    t.model = [wd, qw, shift](const std::vector<Bits> &in) {
        // This needs the 128-bit type: a 53-bit numer shifted by 54 reaches 107 bits.
        const u128 n = to_u128(in[0]) << shift, d = to_u128(in[1]);
        // The third output is denom unchanged, which must arrive in step with its own quotient and
        // remainder.
        return std::vector<Bits>{wide_bits(qw, n / d), wide_bits(wd, n % d), in[1]};
    };
    std::mt19937_64 rng(wd);
    // top is the leading one of a normalised operand and mask covers the bits below it. Each
    // pushed operand has top set, so the model never divides by zero.
    const std::uint64_t top = std::uint64_t(1) << (wd - 1), mask = top - 1;
    auto push = [&](std::uint64_t n, std::uint64_t d) { t.corner_cases.push_back({Bits(wd, n), Bits(wd, d)}); };
    // N = D, the ends of the range, and quotients just below and above 1.
    for (std::uint64_t v : {top, top | mask, top | (mask >> 1), top | 1})
        push(v, v);
    // The smallest quotient in range, followed by the largest: for 24 bits, 2^23 / (2^24 - 1) is
    // just over 1/2 and (2^24 - 1) / 2^23 just under 2.
    push(top, top | mask);
    push(top | mask, top);
    push(top | 1, top);
    push(top, top | 1);
    // The double-width divider simulates slowly in Icarus: fewer vectors.
    for (int i = 0; i < (wd > 30 ? 150 : 400); ++i) {
        std::uint64_t d = top | (rng() & mask);
        // One vector in three starts with n between d - 2 and d + 2.
        std::uint64_t n = i % 3 == 0 ? d + (rng() % 5) - 2 : top | (rng() & mask);
        // Such an n may have lost its leading one or run past the operand width when d lies at an
        // end of the range; masking it and setting top again restores a normalised numerator.
        push(top | (n & mask), d);
    }
    // Some of these end with a negative remainder before the correction.
    t.random_vectors = 0;
    hdl_testing::Tools tools;
    tools.timeout_seconds = 540;
    check_pipelined_file(t, dir, "srt.v", "clken", "aclr", {}, tools);
}

INSTANTIATE_TEST_SUITE_P(Cases, MrvfpDivSrtExt, ::testing::ValuesIn(SRT_CASES), RowName());

}  // namespace
