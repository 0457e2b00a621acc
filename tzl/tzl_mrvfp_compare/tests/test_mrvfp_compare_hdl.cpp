// Generated floating-point comparators simulated against the ordered
// compare of the floating-point reference, at exactly PIPELINE cycles.
#include <memory>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "compare_model.h"
#include "fp_reference.h"
#include "generator_rows.h"
#include "generator_testing.h"
#include "sliced_array.h"
#include "tzl_mrvfp_compare.h"

using hdl_testing::Bits;
using hdl_testing::Port;
namespace fp = hdl_testing::fp;

namespace {

using compare_model::output_value;

const std::vector<std::string> ALL = {"alb", "aeb", "agb", "ageb", "aneb", "aleb", "unordered"};

// Words of every class: zeros and exponent-0 words of both signs, small,
// large and extreme normals, infinities and NaNs of both signs.
std::vector<std::uint64_t> special_words(const fp::Format &f)
{
    std::uint64_t top = fp::max_biased_exponent(f);
    std::uint64_t all_fraction = (std::uint64_t(1) << f.man_bits) - 1;
    std::uint64_t b = static_cast<std::uint64_t>(fp::bias(f));
    std::vector<std::uint64_t> words;
    for (bool negative : {false, true}) {
        for (auto [exponent, fraction] : std::vector<std::pair<std::uint64_t, std::uint64_t>>{
                 {0, 0}, {0, 1}, {0, all_fraction}, {1, 0}, {b, 0}, {b, 1}, {b + 1, 0}, {top - 1, all_fraction},
                 {top - 1, all_fraction - 1}, {top, 0}, {top, 1}, {top, all_fraction}, {top, std::uint64_t(1) << (f.man_bits - 1)}})
            words.push_back(fp::pack(f, negative, exponent, fraction));
    }
    return words;
}

hdl_testing::OperatorTest compare_test(const fp::Format &f, int pipeline, const std::vector<std::string> &outputs,
                                       const std::vector<std::string> &held)
{
    unsigned width = static_cast<unsigned>(f.exp_bits + f.man_bits + 1);
    hdl_testing::OperatorTest t;
    t.design.top = "fpcmp";
    t.design.inputs = {Port::vec("dataa", width), Port::vec("datab", width)};
    for (const std::string &name : outputs)
        t.design.outputs.push_back(Port::bit(name));
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(pipeline);
    for (const std::string &name : held)
        t.design.held.push_back({Port::bit(name), Bits(1, name == "clk_en" ? 1 : 0)});
    t.model = [f, outputs](const std::vector<Bits> &in) {
        fp::Order order = fp::compare(f, in[0].to_u64(), in[1].to_u64());
        std::vector<Bits> out;
        for (const std::string &name : outputs)
            out.push_back(Bits(1, output_value(name, order)));
        return out;
    };
    std::vector<std::uint64_t> words = special_words(f);
    for (std::uint64_t a : words)
        for (std::uint64_t b : words)
            t.corner_cases.push_back({Bits(width, a), Bits(width, b)});
    // Random pairs that share the exponent, the magnitude or the word, or
    // differ in one fraction bit.
    std::mt19937_64 rng(static_cast<std::uint64_t>(pipeline * 131 + f.man_bits));
    std::uint64_t mask = width == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << width) - 1;
    std::uint64_t sign = std::uint64_t(1) << (width - 1);
    std::uint64_t fraction = (std::uint64_t(1) << f.man_bits) - 1;
    for (int i = 0; i < 400; ++i) {
        std::uint64_t a = rng() & mask, b = rng() & mask;
        switch (i % 5) {
        case 0: b = (a & ~fraction) | (b & fraction); break;   // same sign and exponent
        case 1: b = (a & ~fraction & ~sign) | (b & (fraction | sign)); break;  // same exponent
        case 2: b = a ^ sign; break;                           // same magnitude
        case 3: b = a; break;
        default: b = a ^ (std::uint64_t(1) << (rng() % static_cast<std::uint64_t>(f.man_bits))); break;
        }
        t.corner_cases.push_back({Bits(width, a), Bits(width, b)});
    }
    t.random_vectors = 200;
    return t;
}

struct HDL_CASE {
    const char *name;
    fp::Format format;
    int pipeline;
    std::vector<std::string> outputs;
    std::vector<std::string> held;  // clk_en and aclr when used (held at 1 and 0)
    bool vhdl;
};

void PrintTo(const HDL_CASE &c, std::ostream *os) { *os << c.name; }

const HDL_CASE CASES[] = {
    {"single_p1", fp::kSingle, 1, ALL, {}, false},
    {"single_p2", fp::kSingle, 2, ALL, {"clk_en", "aclr"}, false},
    {"single_p3", fp::kSingle, 3, ALL, {"clk_en", "aclr"}, false},
    {"double_p3", fp::kDouble, 3, ALL, {}, false},
    {"wide_last_group_one_bit_p2", {16, 41}, 2, ALL, {"aclr"}, false},
    {"wide_p1", {11, 37}, 1, ALL, {}, false},
    {"only_unordered_p3", fp::kSingle, 3, {"unordered"}, {}, false},
    {"only_aeb_p2", fp::kSingle, 2, {"aeb"}, {}, false},
    {"greater_equal_and_less_p1", fp::kDouble, 1, {"ageb", "alb"}, {}, false},
    {"single_p2_vhdl", fp::kSingle, 2, ALL, {"clk_en", "aclr"}, true},
};

class MrvfpCompareHdl : public GeneratorRowTest<HDL_CASE> {};

TEST_P(MrvfpCompareHdl, SimulatesToTheOrderedCompare)
{
    const HDL_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    std::string file = c.vhdl ? "fpcmp.vhd" : "fpcmp.v";
    auto gen = std::make_unique<TZL_MRVFP_COMPARE>(nullptr, "", 0);
    std::vector<std::string> ports = c.outputs;
    ports.insert(ports.end(), {"dataa", "datab", "clock"});
    ports.insert(ports.end(), c.held.begin(), c.held.end());
    std::ostringstream parameters;
    parameters << "WIDTH_EXP=" << c.format.exp_bits << ",WIDTH_MAN=" << c.format.man_bits
               << ",PIPELINE=" << c.pipeline << ",DEVICE_FAMILY=Korvel";
    std::string text = generate_top(*gen, dir, file, parameters.str(), ports);
    ASSERT_EQ(gen->generator_result(), 0) << text;
    hdl_testing::OperatorTest t = compare_test(c.format, c.pipeline, c.outputs, c.held);
    hdl_testing::CheckResult result = c.vhdl ? hdl_testing::check_vhdl(t, {dir.file(file)}, dir.path())
                                             : hdl_testing::check_verilog(t, {dir.file(file)}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report();
}

INSTANTIATE_TEST_SUITE_P(Cases, MrvfpCompareHdl, ::testing::ValuesIn(CASES), RowName());

// Stalls of the clock enable hold every stage, and a clear pulse clears
// every output register at once.
TEST(MrvfpCompareControls, StallsHoldAndClearPulsesClear)
{
    for (int pipeline : {2, 3}) {
        NBL_MSG_HANDLER::reset_error_count();
        hdl_testing::ScratchDir dir;
        auto gen = std::make_unique<TZL_MRVFP_COMPARE>(nullptr, "", 0);
        std::vector<std::string> ports = ALL;
        ports.insert(ports.end(), {"dataa", "datab", "clock", "clk_en", "aclr"});
        std::string text = generate_top(*gen, dir, "fpcmp.v",
                                        "PIPELINE=" + std::to_string(pipeline) + ",DEVICE_FAMILY=Korvel", ports);
        ASSERT_EQ(gen->generator_result(), 0) << text;
        hdl_testing::OperatorTest t = compare_test(fp::kSingle, pipeline, ALL, {});
        t.design.clock_enable = "clk_en";
        t.design.clear = "aclr";
        t.stalls = {5, 30, 31, 32, 33, 400, 700, 702, 704};
        t.clears = {100, 101, 550};
        t.cleared = std::vector<Bits>(ALL.size(), Bits(1, 0));
        hdl_testing::CheckResult result = hdl_testing::check_verilog(t, {dir.file("fpcmp.v")}, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << "PIPELINE=" << pipeline << "\n" << result.report();
    }
    NBL_MSG_HANDLER::reset_error_count();
}

// Verilator accepts the file without errors.
TEST(MrvfpCompareLint, VerilatorFindsNoErrors)
{
    hdl_testing::ScratchDir dir;
    auto gen = std::make_unique<TZL_MRVFP_COMPARE>(nullptr, "", 0);
    std::vector<std::string> ports = ALL;
    ports.insert(ports.end(), {"dataa", "datab", "clock", "clk_en", "aclr"});
    std::string text = generate_top(*gen, dir, "fpcmp.v", "WIDTH_EXP=11,WIDTH_MAN=52,PIPELINE=3,DEVICE_FAMILY=Korvel",
                                    ports);
    ASSERT_EQ(gen->generator_result(), 0) << text;
    hdl_testing::LintOptions options;
    options.top = "fpcmp";
    auto result = hdl_testing::lint_verilog({dir.file("fpcmp.v")}, options, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.output;
    NBL_MSG_HANDLER::reset_error_count();
}

// Two comparators made as an array and connected slice by slice, their
// clock shared: each orders its own operands at the unit's latency.
TEST(MrvfpCompareArray, SlicesConnectedOneByOneCompareTheirOwnOperands)
{
    hdl_testing::ScratchDir dir;
    const std::vector<std::string> outputs = {"agb", "aeb", "unordered"};
    SLICED_ARRAY_TOP<TZL_MRVFP_COMPARE> gen("PIPELINE=2", {{"dataa", 32, true},
                                                           {"datab", 32, true},
                                                           {"clock", 0, true, true},
                                                           {"agb", 0, false},
                                                           {"aeb", 0, false},
                                                           {"unordered", 0, false}});
    std::string text = generate_top(gen, dir, "sliced_top.v", "DEVICE_FAMILY=Korvel", gen.port_names());
    ASSERT_EQ(gen.generator_result(), 0) << ::testing::PrintToString(messages_of(gen)) << text;
    hdl_testing::OperatorTest t = sliced_test(compare_test(fp::kSingle, 2, outputs, {}), 2);
    t.random_vectors = 50;
    hdl_testing::CheckResult result = hdl_testing::check_verilog(t, {dir.file("sliced_top.v")}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report();
    NBL_MSG_HANDLER::reset_error_count();
}

}  // namespace
