// The Verilog inverse section: its seed tables against their rules, the
// whole section through Verilator's lint, and each module in Icarus beside
// its VHDL twin in GHDL on the same vectors, against the models.
#include <algorithm>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "inv_check.h"
#include "vlg_check.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
using mrvfpc_lib_testing::check_twins;
namespace testing_ = mrvfpc_lib_testing;

// Generates the library with the inverse section into a scratch directory and returns the Verilog
// file as one string. The text is read while `dir` is still in scope, so callers hold a copy that
// doesn't depend on the directory.
std::string verilog_section_text()
{
    hdl_testing::ScratchDir dir;
    // An ASSERT can't be used here because the function returns a value. A failed write is
    // recorded as a test failure and the read below still runs.
    EXPECT_TRUE(testing_::write_verilog_library(dir, "matrix_inv"));
    return testing_::read_file(dir.file("fpc_lib.v"));
}

// The modules of the text, in order.
std::vector<std::string> modules_of(const std::string &text)
{
    // Collects names in file order and keeps duplicates, because the order test walks this list
    // from front to back.
    std::vector<std::string> names;
    std::istringstream lines(text);
    std::string line;
    // Only a line that starts with "module " counts, so "endmodule" and indented instances are
    // passed over. The name ends at the first space or "(": "module fp_del (" gives "fp_del". With
    // neither on the line, the rest of the line is taken.
    while (std::getline(lines, line))
        if (line.compare(0, 7, "module ") == 0)
            names.push_back(line.substr(7, line.find_first_of(" (", 7) - 7));
    return names;
}

// The base section's multipliers that the inverse modules stand on.
bool has_base_multipliers()
{
    // Generating the section is costly enough to do once: the static is filled on the first call
    // and later calls reuse the answer for the life of the process.
    static const bool present = [] {
        const std::set<std::string> names = [] {
            const std::vector<std::string> list = modules_of(verilog_section_text());
            return std::set<std::string>(list.begin(), list.end());
        }();
        return names.count("fp_mul2s") && names.count("fp_mul3s");
    }();
    return present;
}

// Behavioural stand-ins of the base multipliers: the top widthcc bits of
// the product after two or three enabled edges.
std::string multiplier_stand_ins()
{
    std::string text;
    for (int pipes : {2, 3}) {
        const std::string p = std::to_string(pipes);
        // The product is assigned to a register of widthaa+widthbb bits, so Verilog evaluates it
        // at full width before the slice. With widths 18 and 27 and a result of 30, the slice is
        // pipe[45:16], which drops the 15 low bits.
        text += "module fp_mul" + p + "s (sysclk, reset, enable, dataaa, databb, result);\n"
                "  parameter [31:0] widthaa = 18;\n  parameter [31:0] widthbb = 18;\n"
                "  parameter [31:0] widthcc = 36;\n  input sysclk, reset, enable;\n"
                "  input [widthaa:1] dataaa;\n  input [widthbb:1] databb;\n  output [widthcc:1] result;\n"
                "  reg [widthaa+widthbb:1] pipe [" + p + ":1];\n  integer k;\n"
                "  always @(posedge sysclk or posedge reset)\n"
                "    if (reset)\n      for (k = 1; k <= " + p + "; k = k + 1) pipe[k] <= 0;\n"
                "    else if (enable) begin\n      pipe[1] <= dataaa * databb;\n"
                "      for (k = 2; k <= " + p + "; k = k + 1) pipe[k] <= pipe[k-1];\n    end\n"
                "  assign result = pipe[" + p + "][widthaa+widthbb:widthaa+widthbb-widthcc+1];\n"
                "endmodule\n";
    }
    return text;
}

// Both twins when the base section holds the multipliers; until then the
// Verilog module alone, on the stand-ins.
void check_on_multipliers(const std::string &core, const testing_::Settings &settings,
                          const hdl_testing::OperatorTest &test)
{
    // One zero word per output, at that output's width and in the order of the ports.
    std::vector<Bits> cleared;
    for (const Port &p : test.design.outputs)
        cleared.push_back(Bits(p.width, 0));
    if (has_base_multipliers()) {
        check_twins(core, settings, test, cleared, true, "matrix_inv");
        return;
    }
    SCOPED_TRACE(core + " " + testing_::settings_text(settings) + " on stand-in multipliers");
    // The caller's test is const, so the top name is set on a copy. The wrapper below is built
    // from that copy's design.
    hdl_testing::OperatorTest t = test;
    t.design.top = core;
    testing_::check_verilog_both_ways(t, testing_::verilog_wrapper(core, settings, t.design, true, true) +
                                             multiplier_stand_ins(),
                                      cleared, "matrix_inv");
}

// The all-zero word for each output of `t`, handed to the twin checks as the cleared state of
// cores whose registers reset to zero.
std::vector<Bits> zeros_of_vlg_inv(const hdl_testing::OperatorTest &t)
{
    std::vector<Bits> v;
    for (const Port &p : t.design.outputs)
        v.push_back(Bits(p.width, 0));
    return v;
}

TEST(MrvfpcLibVerilogInverse, SectionHoldsTheCoresInOrderWithTheTables)
{
    // The module names and the table check both read this one text, so they describe the same
    // generated file.
    const std::string text = verilog_section_text();
    const std::vector<std::string> names = modules_of(text);
    const std::vector<std::string> inverse = {
        "nfx_scmul3236", "nfx_divnornd", "fp_divrnd",   "fp_del_var",  "fp_invsqr_lut0", "fp_invsqr_lut1",
        "fp_del",        "fp_fxmul",     "fp_invsqr_est", "fp_invsqr_core", "fp_invsqr",  "fp_mul5418s",
        "fp_div_lut0",   "fp_div_lut1",  "fp_div_est",  "fp_inv_core", "fp_inv",         "fp_del_one",
        "fp_mul7218s"};
    // In this order after the base section, whatever stands between them.
    auto at = std::find(names.begin(), names.end(), inverse.front());
    // Each search starts at the previous hit, so a name standing too early isn't found. `at` then
    // stays at the end, and every later name is reported too: the first message is the one to look
    // at.
    for (const std::string &name : inverse) {
        at = std::find(at, names.end(), name);
        EXPECT_NE(at, names.end()) << name << " missing or out of order";
    }
    testing_::expect_tables(text, true);
    // These are plain searches of the whole text, so they show that the lines exist but not which
    // module they belong to.
    EXPECT_NE(text.find("//***   FP_DEL.V"), std::string::npos);
    EXPECT_NE(text.find("Function: Output Stage, No Rounding"), std::string::npos);
}

// Every module of the section with its defaults, and so every core the
// reciprocal and the inverse square root select, passes the lint; the
// base multipliers are empty stand-ins until the base section holds them.
TEST(MrvfpcLibVerilogInverse, SectionPassesTheLint)
{
    hdl_testing::ScratchDir dir;
    // Without the file nothing below has meaning, so the test stops here.
    ASSERT_TRUE(testing_::write_verilog_library(dir, "matrix_inv"));
    const std::string text = testing_::read_file(dir.file("fpc_lib.v"));
    const std::vector<std::string> names = modules_of(text);
    const std::set<std::string> defined(names.begin(), names.end());
    // A stub is written only for a multiplier the file doesn't define, since a second definition
    // would clash. It keeps the parameters and ports the callers name and drives a constant zero,
    // which is enough for a lint that never simulates.
    std::string stubs;
    for (const char *m : {"fp_mul2s", "fp_mul3s"})
        if (!defined.count(m))
            stubs += std::string("module ") + m + " (sysclk, reset, enable, dataaa, databb, result);\n"
                     "  parameter [31:0] widthaa = 18;\n  parameter [31:0] widthbb = 18;\n"
                     "  parameter [31:0] widthcc = 36;\n  input sysclk, reset, enable;\n"
                     "  input [widthaa:1] dataaa;\n  input [widthbb:1] databb;\n  output [widthcc:1] result;\n"
                     "  assign result = {(widthcc){1'b0}};\nendmodule\n";
    std::string top = "`timescale 1 ps / 1 ps\nmodule all_cores;\n";
    int count = 0;
    // Instances start at the first inverse module, so the base modules before it get none of their
    // own here. The counter gives distinct names m0, m1 and so on, and the empty port lists leave
    // every connection open.
    for (auto at = std::find(names.begin(), names.end(), "nfx_scmul3236"); at != names.end(); ++at)
        top += "  " + *at + " m" + std::to_string(count++) + " ();\n";
    top += "endmodule\n";
    std::vector<std::string> files = {dir.file("fpc_lib.v"), dir.write("all_cores.v", top)};
    if (!stubs.empty())
        files.push_back(dir.write("stubs.v", "`timescale 1 ps / 1 ps\n" + stubs));
    for (const std::string &model : primitive_models::verilog_files())
        files.push_back(model);
    const hdl_testing::LintResult lint = hdl_testing::lint_verilog(files, {"all_cores", false, {}}, dir.path());
    // A missing tool skips the test; this has to come before the expectations, which would
    // otherwise report it as a lint failure.
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << lint.output;
    EXPECT_TRUE(lint.errors.empty()) << lint.output;
}

TEST(MrvfpcLibVerilogInverse, RescalingTwins)
{
    mrvfpc_lib_testing::TwinChecks checks;
    // `width` is captured by value in the model below, so the model stays valid after this loop
    // has moved on. The corner cases take each bit below the top one, alone and as the only zero:
    // for width 32, bit 1 gives 0x00000001 and 0xFFFFFFFE, and bit 31 gives 0x40000000 and
    // 0xBFFFFFFF. The 64-bit constants are needed because width 36 shifts past 32 bits.
    for (unsigned width : {32u, 36u}) {
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::vec("frac", width)};
        t.design.outputs = {Port::vec("scaled", width), Port::vec("count", 3)};
        t.model = [width](const std::vector<Bits> &in) { return testing_::rescaled(width, in[0].to_u64()); };
        for (unsigned bit = 1; bit < width; ++bit)
            for (std::uint64_t v : {1ull << (bit - 1), ((1ull << width) - 1) & ~(1ull << (bit - 1))})
                t.corner_cases.push_back({Bits(width, v)});
        t.random_vectors = 100;
        checks.add("nfx_scmul3236", {{"mantissa", int(width)}}, t, {}, true, "matrix_inv");
    }
    checks.run();
}

TEST(MrvfpcLibVerilogInverse, BusDelayTwins)
{
    struct Case {
        const char *core;
        unsigned width, pipes;
    };
    mrvfpc_lib_testing::TwinChecks checks;
    // The table covers a bus of a single bit, a single stage and longer chains.
    for (const Case &c : {Case{"fp_del", 36, 2}, Case{"fp_del", 1, 5}, Case{"fp_del", 9, 1},
                          Case{"fp_del_var", 18, 7}, Case{"fp_del_one", 12, 1}}) {
        const hdl_testing::OperatorTest t = testing_::delay_test(c.width, c.pipes);
        testing_::Settings settings = {{"width", int(c.width)}};
        // fp_del_one has no `pipes` parameter. Its row must therefore keep pipes at 1, which then
        // serves the delay model alone.
        if (std::string(c.core) != "fp_del_one")
            settings.push_back({"pipes", int(c.pipes)});
        checks.add(c.core, settings, t, zeros_of_vlg_inv(t), true, "matrix_inv");
    }
    checks.run();
}

TEST(MrvfpcLibVerilogInverse, OutputStageTwins)
{
    // Neither core takes settings, so each is checked once with its defaults, and each has its own
    // model.
    const hdl_testing::OperatorTest rounding = testing_::divrnd_test();
    check_twins("fp_divrnd", {}, rounding, zeros_of_vlg_inv(rounding), true, "matrix_inv");
    const hdl_testing::OperatorTest cutting = testing_::divnornd_test();
    check_twins("nfx_divnornd", {}, cutting, zeros_of_vlg_inv(cutting), true, "matrix_inv");
}

TEST(MrvfpcLibVerilogInverse, MultiplierTwins)
{
    struct Case {
        const char *core;
        unsigned a, b, c, pipes;
    };
    // Columns a and b are the operand widths and c the result width. 11 by 9 bits makes a 20-bit
    // product of which 11 bits are kept, 54 by 18 into 72 keeps the whole product, and 72 by 18
    // into 89 leaves out one bit of 90.
    const Case cases[] = {{"fp_fxmul", 11, 9, 11, 2},      {"fp_fxmul", 36, 18, 36, 3},
                          {"fp_fxmul", 36, 36, 37, 3},     {"fp_fxmul", 54, 18, 54, 4},
                          {"fp_mul5418s", 54, 18, 72, 3},  {"fp_mul7218s", 72, 18, 89, 4}};
    for (const Case &c : cases) {
        const hdl_testing::OperatorTest t = testing_::multiplier_test(c.a, c.b, c.c, c.pipes);
        testing_::Settings settings = {{"widthcc", int(c.c)}, {"pipes", int(c.pipes)}};
        // The other two cores have fixed operand widths, so a and b reach only their models. For
        // fp_fxmul the widths go in front, giving the order widthaa, widthbb, widthcc, pipes.
        if (std::string(c.core) == "fp_fxmul")
            settings.insert(settings.begin(), {{"widthaa", int(c.a)}, {"widthbb", int(c.b)}});
        check_on_multipliers(c.core, settings, t);
    }
}

TEST(MrvfpcLibVerilogInverse, EstimatorAndCoreTwins)
{
    // fp_div_est is run with no settings, while the inverse square root estimator is given
    // synthesize 1, as are both cores in the loop below.
    const hdl_testing::OperatorTest reciprocal = testing_::estimator_test(false);
    check_on_multipliers("fp_div_est", {}, reciprocal);
    const hdl_testing::OperatorTest root = testing_::estimator_test(true);
    check_on_multipliers("fp_invsqr_est", {{"synthesize", 1}}, root);
    // false picks the reciprocal core and true the inverse square root core; the same flag selects
    // the matching model, so the two can't drift apart.
    for (bool r : {false, true}) {
        const hdl_testing::OperatorTest t = testing_::core_test(r);
        check_on_multipliers(r ? "fp_invsqr_core" : "fp_inv_core", {{"synthesize", 1}}, t);
    }
}

TEST(MrvfpcLibVerilogInverse, SinglePrecisionTwins)
{
    // The full single-precision operators are driven with word lists of their own, one for each
    // function, through the same multiplier choice as the parts they are built from.
    const hdl_testing::OperatorTest reciprocal =
        testing_::single_wrapper_test(false, testing_::reciprocal_words());
    check_on_multipliers("fp_inv", {{"synthesize", 1}}, reciprocal);
    const hdl_testing::OperatorTest root = testing_::single_wrapper_test(true, testing_::inverse_root_words());
    check_on_multipliers("fp_invsqr", {{"synthesize", 1}}, root);
}

}  // namespace
