// Generated adders/subtractors simulated against the exact sum rounded once
// to nearest-even, with results below the normal range flushed to zero, at
// exactly PIPELINE cycles.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "add_sub_model.h"
#include "fp_reference.h"
#include "generator_testing.h"
#include "tzl_mrvfp_add_sub.h"

using hdl_testing::Bits;
using hdl_testing::Port;
namespace fp = hdl_testing::fp;

namespace {

using add_sub_model::RESULT;
using add_sub_model::expected;

// Pairs that reach the rounding, cancellation, shift and special-value
// corners of a format.
std::vector<std::pair<std::uint64_t, std::uint64_t>> corner_pairs(const fp::Format &f)
{
    const std::uint64_t top = fp::max_biased_exponent(f);
    const std::uint64_t ones = (std::uint64_t(1) << f.man_bits) - 1;
    const std::uint64_t one = static_cast<std::uint64_t>(fp::bias(f));
    const std::uint64_t w = static_cast<std::uint64_t>(f.man_bits);
    auto pk = [&](bool s, std::uint64_t e, std::uint64_t m) { return fp::pack(f, s, e, m); };
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs = {
        // Half a unit exactly: ties to even, down and up.
        {pk(0, one, 0), pk(0, one - w - 1, 0)},
        {pk(0, one, 1), pk(0, one - w - 1, 0)},
        {pk(0, one, 2), pk(1, one - w - 1, 0)},
        {pk(0, one, 1), pk(1, one - w - 1, 0)},
        // Just above and just below half a unit.
        {pk(0, one, 0), pk(0, one - w - 1, 1)},
        {pk(0, one, 0), pk(0, one - w - 2, ones)},
        {pk(1, one, 4), pk(1, one - w - 1, 1)},
        {pk(1, one, 4), pk(0, one - w - 2, ones)},
        // Total cancellation in both signs.
        {pk(0, one + 3, 12345), pk(1, one + 3, 12345)},
        {pk(1, one + 3, 12345), pk(0, one + 3, 12345)},
        // All-ones mantissas rounding into the next exponent and into
        // infinity, and the largest numbers added.
        {pk(0, one, ones), pk(0, one - w - 1, 1)},
        {pk(1, one + 7, ones), pk(1, one + 7 - w - 1, 0)},
        {pk(0, top - 1, ones), pk(0, top - 1 - w - 1, 1)},
        {pk(0, top - 1, ones), pk(0, top - 1, ones)},
        {pk(1, top - 1, 0), pk(1, top - 1, 0)},
        // Differences below the normal range, and just at it.
        {pk(0, 1, 1), pk(1, 1, 0)},
        {pk(1, 2, 0), pk(0, 1, ones)},
        {pk(0, 2, 1), pk(1, 1, ones)},
        {pk(0, 2, 0), pk(1, 1, 0)},
        // Deep cancellation with a carry from the sticky bits.
        {pk(0, one + 1, 0), pk(1, one, ones)},
        {pk(0, one + 1, 0), pk(1, one - w - 3, ones)},
    };
    // Shift distances around the mantissa width and the saturation.
    for (std::uint64_t distance : {w, w + 1, w + 2, w + 3, w + 4, std::uint64_t(31), std::uint64_t(32),
                                   std::uint64_t(33), std::uint64_t(63), std::uint64_t(64), std::uint64_t(65),
                                   std::uint64_t(100)})
        if (distance < one + 10)
            for (bool s : {false, true}) {
                pairs.push_back({pk(0, one + 10, 5), pk(s, one + 10 - distance, ones)});
                pairs.push_back({pk(s, one + 10 - distance, 1), pk(1, one + 10, 0)});
            }
    // Zeros, exponent-0 words, infinities and NaNs against each other and
    // against a number.
    std::vector<std::uint64_t> special;
    for (bool s : {false, true})
        for (std::uint64_t word : {pk(s, 0, 0), pk(s, 0, 1), pk(s, 0, ones), pk(s, top, 0), pk(s, top, 1),
                                   pk(s, top, ones), pk(s, one, 3)})
            special.push_back(word);
    for (std::uint64_t x : special)
        for (std::uint64_t y : special)
            pairs.push_back({x, y});
    return pairs;
}

enum class DIRECTION { ADD, SUB, VARIABLE };

// The check of one configuration: corner cases, random pairs with equal
// or adjacent exponents (deep cancellation) and uniform random pairs.
hdl_testing::OperatorTest add_sub_test(const fp::Format &f, int pipeline, DIRECTION direction,
                                       const std::vector<std::string> &flags)
{
    const unsigned width = static_cast<unsigned>(f.exp_bits + f.man_bits + 1);
    const bool variable = direction == DIRECTION::VARIABLE;
    hdl_testing::OperatorTest t;
    t.design.top = "fpaddsub";
    t.design.inputs = {Port::vec("dataa", width), Port::vec("datab", width)};
    if (variable)
        t.design.inputs.push_back(Port::bit("add_sub"));
    t.design.outputs = {Port::vec("result", width)};
    for (const std::string &flag : flags)
        t.design.outputs.push_back(Port::bit(flag));
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(pipeline);
    t.model = [f, width, direction, variable, flags](const std::vector<Bits> &in) {
        bool add = variable ? in[2].bit(0) : direction == DIRECTION::ADD;
        RESULT r = expected(f, in[0].to_u64(), in[1].to_u64(), add);
        std::vector<Bits> out = {Bits(width, r.word)};
        for (const std::string &flag : flags) {
            bool value = flag == "overflow" ? r.overflow
                         : flag == "nan"    ? r.nan
                         : flag == "underflow" ? r.underflow
                         : flag == "zero"   ? r.zero
                                            : false;  // indefinite, denormal
            out.push_back(Bits(1, value));
        }
        return out;
    };
    auto push = [&](std::uint64_t a, std::uint64_t b) {
        if (variable) {
            t.corner_cases.push_back({Bits(width, a), Bits(width, b), Bits(1, 1)});
            t.corner_cases.push_back({Bits(width, a), Bits(width, b), Bits(1, 0)});
        } else {
            t.corner_cases.push_back({Bits(width, a), Bits(width, b)});
        }
    };
    for (auto [a, b] : corner_pairs(f))
        push(a, b);
    std::mt19937_64 rng(static_cast<std::uint64_t>(pipeline * 977 + f.man_bits * 31 + static_cast<int>(direction)));
    const std::uint64_t mask = width == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << width) - 1;
    const std::uint64_t fraction = (std::uint64_t(1) << f.man_bits) - 1;
    const std::uint64_t exponent_unit = std::uint64_t(1) << f.man_bits;
    for (int i = 0; i < 300; ++i) {
        std::uint64_t a = rng() & mask, b = rng() & mask;
        switch (i % 4) {
        case 0: b = (a & ~fraction) | (b & fraction); break;                    // same exponent and sign
        case 1: b = ((a & ~fraction) ^ (b & (mask ^ (mask >> 1)))) | (b & fraction); break;  // same exponent
        case 2: b = ((a & ~fraction) - exponent_unit) | (b & fraction); break;  // adjacent exponents
        default: b = a ^ (std::uint64_t(1) << (rng() % static_cast<std::uint64_t>(f.man_bits))); break;
        }
        push(a, b & mask);
    }
    t.random_vectors = 200;
    t.seed = static_cast<std::uint64_t>(pipeline);
    return t;
}

const std::vector<std::string> FLAGS = {"overflow", "nan", "underflow", "zero", "indefinite", "denormal"};

std::string parameters(const fp::Format &f, int pipeline, DIRECTION direction, const std::string &family,
                       const std::string &optimize)
{
    std::ostringstream text;
    text << "WIDTH_EXP=" << f.exp_bits << ",WIDTH_MAN=" << f.man_bits << ",PIPELINE=" << pipeline
         << ",DIRECTION=" << (direction == DIRECTION::ADD ? "ADD" : direction == DIRECTION::SUB ? "SUB" : "VARIABLE")
         << ",DEVICE_FAMILY=" << family << ",OPTIMIZE=" << optimize;
    return text.str();
}

std::vector<std::string> used_ports(DIRECTION direction, const std::vector<std::string> &flags)
{
    std::vector<std::string> ports = {"dataa", "datab", "result", "clock"};
    if (direction == DIRECTION::VARIABLE)
        ports.push_back("add_sub");
    ports.insert(ports.end(), flags.begin(), flags.end());
    return ports;
}

class MrvfpAddSubHdl : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }

    // Generates one configuration into dir and checks it in the simulator
    // named by the file's extension (and Verilator's lint for Verilog).
    void check(const fp::Format &f, int pipeline, DIRECTION direction, const std::string &family,
               const std::string &optimize, const std::vector<std::string> &flags, const std::string &file)
    {
        SCOPED_TRACE(parameters(f, pipeline, direction, family, optimize) + " " + file);
        hdl_testing::ScratchDir dir;
        auto gen = std::make_unique<TZL_MRVFP_ADD_SUB>(nullptr, "", 0);
        std::string text = generate_top(*gen, dir, file, parameters(f, pipeline, direction, family, optimize),
                                        used_ports(direction, flags));
        ASSERT_EQ(gen->generator_result(), 0) << text;
        check_pipelined_file(add_sub_test(f, pipeline, direction, flags), dir, file, "", "");
    }
};

// Compares the unit's expected results with the host's IEEE arithmetic on
// random pairs, half of them sharing the exponent, once results below the
// normal range are flushed and exponent-0 operands read as zeros.
template <class FLOAT, class WORD> void compare_with_host(const fp::Format &f, std::mt19937_64 &rng)
{
    const WORD sign = WORD(1) << (f.exp_bits + f.man_bits);
    const WORD exponent = (sign - 1) & ~((WORD(1) << f.man_bits) - 1);
    auto flush = [&](WORD w) { return (w & exponent) == 0 ? w & sign : w; };
    for (int i = 0; i < 20000; ++i) {
        WORD a = static_cast<WORD>(rng()), b = static_cast<WORD>(rng());
        if (i % 2)
            b = (a & exponent) | (b & ~exponent);
        bool add = i % 3 != 0;
        RESULT r = expected(f, a, b, add);
        FLOAT x, y;
        WORD fa = flush(a), fb = flush(b);
        std::memcpy(&x, &fa, sizeof x);
        std::memcpy(&y, &fb, sizeof y);
        FLOAT z = add ? x + y : x - y;
        WORD word;
        std::memcpy(&word, &z, sizeof z);
        if (std::isnan(z)) {
            EXPECT_TRUE(r.nan);
            continue;
        }
        word = flush(word);
        if ((word & ~sign) == 0 && r.underflow)
            continue;  // the host rounds a tiny result to a zero of either sign
        EXPECT_EQ(r.word, word) << std::hex << a << (add ? " + " : " - ") << b;
    }
}

TEST(MrvfpAddSubReference, AgreesWithHostArithmetic)
{
    std::mt19937_64 rng(7);
    compare_with_host<float, std::uint32_t>(fp::kSingle, rng);
    compare_with_host<double, std::uint64_t>(fp::kDouble, rng);
}

// Single precision at every PIPELINE in the six columns for narrow
// formats, every flag used.
TEST_F(MrvfpAddSubHdl, SinglePrecisionEveryPipelineAndColumn)
{
    const std::pair<const char *, const char *> columns[] = {{"Korvel", "SPEED"},    {"Korvel", "AREA"},
                                                             {"Pendra II", "SPEED"}, {"Pendra II", "AREA"},
                                                             {"Quillo10", "SPEED"},  {"Quillo10", "AREA"}};
    for (int pipeline = 7; pipeline <= 14; ++pipeline)
        for (auto [family, optimize] : columns)
            check(fp::kSingle, pipeline, pipeline % 2 ? DIRECTION::VARIABLE : DIRECTION::ADD, family, optimize,
                  FLAGS, "fpaddsub.v");
}

// Wide formats in the wide columns, with the operation chosen on every
// cycle and fixed either way.
TEST_F(MrvfpAddSubHdl, WideFormatsAtShortMiddleAndLongPipelines)
{
    const fp::Format formats[] = {fp::kDouble, {13, 47}};
    const std::pair<const char *, const char *> columns[] = {{"Korvel", "SPEED"}, {"Pendra II", "AREA"},
                                                             {"Quillo10", "SPEED"}};
    int k = 0;
    for (const fp::Format &f : formats)
        for (int pipeline : {7, 10, 14})
            for (DIRECTION direction : {DIRECTION::VARIABLE, DIRECTION::ADD, DIRECTION::SUB}) {
                auto [family, optimize] = columns[k++ % 3];
                check(f, pipeline, direction, family, optimize, {"overflow", "nan", "underflow", "zero"},
                      "fpaddsub.v");
            }
}

// The VHDL of one narrow and one wide configuration in GHDL.
TEST_F(MrvfpAddSubHdl, VhdlMatchesTheReference)
{
    check(fp::kSingle, 9, DIRECTION::VARIABLE, "Korvel", "SPEED", FLAGS, "fpaddsub.vhd");
    check(fp::kDouble, 12, DIRECTION::SUB, "Quillo10", "AREA", {"overflow", "nan", "underflow", "zero"},
          "fpaddsub.vhd");
}

// Stalls of the clock enable hold every stage; a clear pulse clears every
// output register, and the zero flag, registered inverted, reads 1.
TEST_F(MrvfpAddSubHdl, StallsHoldAndClearPulsesClear)
{
    hdl_testing::ScratchDir dir;
    auto gen = std::make_unique<TZL_MRVFP_ADD_SUB>(nullptr, "", 0);
    std::vector<std::string> ports = used_ports(DIRECTION::VARIABLE, FLAGS);
    ports.insert(ports.end(), {"clk_en", "aclr"});
    std::string text = generate_top(*gen, dir, "fpaddsub.v",
                                    parameters(fp::kSingle, 11, DIRECTION::VARIABLE, "Korvel", "SPEED"), ports);
    ASSERT_EQ(gen->generator_result(), 0) << text;
    hdl_testing::OperatorTest t = add_sub_test(fp::kSingle, 11, DIRECTION::VARIABLE, FLAGS);
    t.design.clock_enable = "clk_en";
    t.design.clear = "aclr";
    t.stalls = {3, 40, 41, 42, 90, 200, 201, 500};
    t.clears = {60, 150, 151, 700};
    t.cleared = {Bits(32, 0)};
    for (const std::string &flag : FLAGS)
        t.cleared.push_back(Bits(1, flag == "zero" ? 1 : 0));
    hdl_testing::CheckResult result = hdl_testing::check_verilog(t, {dir.file("fpaddsub.v")}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report();
}

// A flag port that is not used gets no logic; with no flag used the
// netlist drives only the result.
TEST_F(MrvfpAddSubHdl, UnusedFlagsGetNoLogic)
{
    const std::vector<std::string> registers = {"overflow_flag", "nan_flag", "underflow_flag", "zero_flag_n"};
    struct CASE {
        std::vector<std::string> flags;
        std::vector<std::string> present;
    };
    const CASE cases[] = {{{}, {}}, {{"nan"}, {"nan_flag"}}, {{"zero", "overflow"}, {"zero_flag_n", "overflow_flag"}}};
    for (const CASE &c : cases) {
        hdl_testing::ScratchDir dir;
        auto gen = std::make_unique<TZL_MRVFP_ADD_SUB>(nullptr, "", 0);
        std::string text = generate_top(*gen, dir, "fpaddsub.v",
                                        parameters(fp::kSingle, 8, DIRECTION::ADD, "Korvel", "SPEED"),
                                        used_ports(DIRECTION::ADD, c.flags));
        ASSERT_EQ(gen->generator_result(), 0) << text;
        for (const std::string &name : registers) {
            bool wanted = std::find(c.present.begin(), c.present.end(), name) != c.present.end();
            EXPECT_EQ(text.find(name) != std::string::npos, wanted) << name << "\n" << text;
        }
        for (const std::string &flag : FLAGS) {
            bool used = std::find(c.flags.begin(), c.flags.end(), flag) != c.flags.end();
            EXPECT_EQ(text.find("\t" + flag + " = ") != std::string::npos, used) << flag;
        }
        if (c.flags.empty())
            check_pipelined_file(add_sub_test(fp::kSingle, 8, DIRECTION::ADD, {}), dir, "fpaddsub.v", "", "");
    }
}

}  // namespace
