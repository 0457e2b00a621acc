// Generated floating-point multipliers simulated against the exact product
// of the reference, at exactly PIPELINE cycles.
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "mult_model.h"
#include "tzl_mrvfp_mult.h"

using hdl_testing::Bits;
using hdl_testing::Port;
namespace fp = hdl_testing::fp;
namespace model = mrvfp_mult_model;

namespace {

// Generates the multiplier in Verilog or VHDL, simulates it and compares its outputs with a
// software model of the product. multiply_test describes the module and its expected values, and
// both tests start from the object it returns: one runs the rows of a table, the other adds stalls
// and clear pulses. This list fixes the order in which the expected flag bits follow the result
// word, so the port list, the model and the cleared values all walk it. A name added here without
// a branch in the model is expected to read 0.
const std::vector<std::string> HDL_FLAGS = {"overflow", "underflow", "zero", "nan", "indefinite", "denormal"};

// The outputs are result and then one bit for each name in flags. The model has to return its
// values in that same order.
hdl_testing::OperatorTest multiply_test(const fp::Format &f, int pipeline, const std::string &top,
                                        const std::vector<std::string> &flags)
{
    // The {11, 31} format gives 43 bits and {15, 48} gives 64, the most that the model's to_u64
    // calls can carry.
    unsigned width = static_cast<unsigned>(f.exp_bits + f.man_bits + 1);
    hdl_testing::OperatorTest t;
    t.design.top = top;
    t.design.inputs = {Port::vec("dataa", width), Port::vec("datab", width)};
    t.design.outputs = {Port::vec("result", width)};
    for (const std::string &flag : flags)
        t.design.outputs.push_back(Port::bit(flag));
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(pipeline);
    // Captures by value, because the lambda stays in the returned test and runs after the locals
    // of this function are gone.
    t.model = [f, width, flags](const std::vector<Bits> &in) {
        model::OUTCOME o = model::multiply(f, in[0].to_u64(), in[1].to_u64());
        std::vector<Bits> out = {Bits(width, o.word)};
        for (const std::string &flag : flags) {
            // indefinite and denormal have no branch and fall through to false, which matches
            // outputs tied to 0.
            bool value = flag == "overflow" ? o.overflow : flag == "underflow" ? o.underflow
                       : flag == "zero"     ? o.zero
                       : flag == "nan"      ? o.nan
                                            : false;
            out.push_back(Bits(1, value));
        }
        return out;
    };
    // The second argument varies with the pipeline and the fraction width but not from run to run:
    // 6 * 977 + 31 = 5893 for the {11, 31} row.
    for (auto [a, b] : model::corner_pairs(f, static_cast<std::uint64_t>(pipeline * 977 + f.man_bits)))
        t.corner_cases.push_back({Bits(width, a), Bits(width, b)});
    t.random_vectors = 300;
    return t;
}

// With flags false no flag port is connected, and the generator then builds no flag registers.
struct HDL_CASE {
    const char *name;
    fp::Format format;
    int pipeline;
    // Follows a comma in parameter_text, so an empty string would leave a trailing comma.
    const char *parameters;  // beyond the widths and the pipeline
    bool flags;
    bool vhdl;
};

void PrintTo(const HDL_CASE &c, std::ostream *os) { *os << c.name; }

// The path of multiply-add blocks needs PIPELINE 11, the 11 / 52 format and
// DEDICATED_MULTIPLIER_CIRCUITRY equal to YES in any letter case, so the lower-case row can reach
// it while the AUTO row takes the library multiplier. The {15, 48} row sits at the limit of 63 for
// the two widths together.
const HDL_CASE CASES[] = {
    {"single_p5", fp::kSingle, 5, "DEVICE_FAMILY=Korvel", true, false},
    {"single_p6", fp::kSingle, 6, "DEVICE_FAMILY=Korvel", true, false},
    {"single_p10", fp::kSingle, 10, "DEVICE_FAMILY=Korvel", true, false},
    {"single_p11", fp::kSingle, 11, "DEVICE_FAMILY=Korvel", true, false},
    {"single_p11_no_flags", fp::kSingle, 11, "DEVICE_FAMILY=Korvel,EXCEPTION_HANDLING=YES", false, false},
    {"narrowest_wide_p6", {11, 31}, 6, "DEVICE_FAMILY=Korvel", true, false},
    {"wide_exponent_p10", {15, 48}, 10, "DEVICE_FAMILY=Korvel", true, false},
    {"double_library_multiplier_p11", fp::kDouble, 11, "DEVICE_FAMILY=Korvel II,DEDICATED_MULTIPLIER_CIRCUITRY=AUTO",
     true, false},
    {"double_path_p11", fp::kDouble, 11, "DEVICE_FAMILY=Korvel II,DEDICATED_MULTIPLIER_CIRCUITRY=yes", true, false},
    {"double_p5", fp::kDouble, 5, "DEVICE_FAMILY=Korvel II", true, false},
    {"single_p6_vhdl", fp::kSingle, 6, "DEVICE_FAMILY=Korvel", true, true},
    {"double_path_p11_vhdl", fp::kDouble, 11, "DEVICE_FAMILY=Korvel II", true, true},
};

class MrvfpMultHdl : public GeneratorRowTest<HDL_CASE> {};

// The {11, 31} row becomes WIDTH_EXP=11,WIDTH_MAN=31,PIPELINE=6,DEVICE_FAMILY=Korvel.
std::string parameter_text(const fp::Format &f, int pipeline, const std::string &more)
{
    std::ostringstream text;
    text << "WIDTH_EXP=" << f.exp_bits << ",WIDTH_MAN=" << f.man_bits << ",PIPELINE=" << pipeline << "," << more;
    return text.str();
}

TEST_P(MrvfpMultHdl, SimulatesToTheRoundedProduct)
{
    const HDL_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    std::string file = c.vhdl ? "fpmul.vhd" : "fpmul.v";
    auto gen = std::make_unique<TZL_MRVFP_MULT>(nullptr, "", 0);
    std::vector<std::string> flags = c.flags ? HDL_FLAGS : std::vector<std::string>{};
    std::vector<std::string> ports = flags;
    ports.insert(ports.end(), {"result", "dataa", "datab", "clock"});
    std::string text = generate_top(*gen, dir, file, parameter_text(c.format, c.pipeline, c.parameters), ports);
    // Simulating needs a finished module, so a rejected parameter set ends the row here.
    ASSERT_EQ(gen->generator_result(), 0) << text;
    hdl_testing::OperatorTest t = multiply_test(c.format, c.pipeline, "fpmul", flags);
    hdl_testing::CheckResult result = c.vhdl ? hdl_testing::check_vhdl(t, {dir.file(file)}, dir.path())
                                             : hdl_testing::check_verilog(t, {dir.file(file)}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report();
    // VHDL rows end with the simulation; only Verilog text goes to the linter.
    if (!c.vhdl) {
        hdl_testing::LintOptions options;
        options.top = "fpmul";
        auto linted = hdl_testing::lint_verilog({dir.file(file)}, options, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(linted);
        EXPECT_TRUE(linted.ok) << linted.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MrvfpMultHdl, ::testing::ValuesIn(CASES), RowName());

// A new operation every clock; stalls of the clock enable hold every
// stage, and a clear pulse clears every stage at once.
TEST(MrvfpMultControls, StallsHoldAndClearPulsesClear)
{
    struct {
        fp::Format format;
        int pipeline;
        const char *parameters;
    } cases[] = {{fp::kSingle, 5, "DEVICE_FAMILY=Korvel"},
                 {fp::kSingle, 10, "DEVICE_FAMILY=Korvel"},
                 {fp::kDouble, 11, "DEVICE_FAMILY=Korvel II"}};
    for (auto &c : cases) {
        // The error count is static, so errors of one configuration would otherwise carry into the
        // next round.
        NBL_MSG_HANDLER::reset_error_count();
        hdl_testing::ScratchDir dir;
        auto gen = std::make_unique<TZL_MRVFP_MULT>(nullptr, "", 0);
        std::vector<std::string> ports = HDL_FLAGS;
        // The table test leaves clk_en and aclr at their defaults of 1 and 0; here they become
        // ports that the simulation can drive.
        ports.insert(ports.end(), {"result", "dataa", "datab", "clock", "clk_en", "aclr"});
        std::string text = generate_top(*gen, dir, "fpmul.v", parameter_text(c.format, c.pipeline, c.parameters), ports);
        ASSERT_EQ(gen->generator_result(), 0) << text;
        hdl_testing::OperatorTest t = multiply_test(c.format, c.pipeline, "fpmul", HDL_FLAGS);
        t.design.clock_enable = "clk_en";
        t.design.clear = "aclr";
        // A lone stall, a run of four and three spaced two apart; the clears are two in a row and
        // one alone.
        t.stalls = {5, 30, 31, 32, 33, 400, 700, 702, 704};
        t.clears = {100, 101, 550};
        unsigned width = static_cast<unsigned>(c.format.exp_bits + c.format.man_bits + 1);
        // Values expected after a clear, result first. The zero flag is expected to be 0 too,
        // although the result word is then zero, because the flag comes from a register that the
        // clear resets and not from a comparison at the output.
        t.cleared = {Bits(width, 0)};
        for (size_t i = 0; i < HDL_FLAGS.size(); ++i)
            t.cleared.push_back(Bits(1, 0));
        hdl_testing::CheckResult result = hdl_testing::check_verilog(t, {dir.file("fpmul.v")}, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << "PIPELINE=" << c.pipeline << "\n" << result.report();
    }
    NBL_MSG_HANDLER::reset_error_count();
    // The output language is static as well and goes back to 0 for whatever runs later in the
    // process.
    NBL_ELEMENT::m_language = 0;
}

}  // namespace
