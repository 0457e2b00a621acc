// Tests of the datapath section's exponential and logarithm cores.
#include <gtest/gtest.h>

#include "ext_explog_check.h"
#include "tzl_mrvfpc_lib_ext_text.h"
#include "vlg_check.h"

namespace mrvfpc_lib_testing {
namespace {

// The cores' text in one language, written into `dir`: the first source.
std::vector<std::string> core_sources(const hdl_testing::ScratchDir &dir, bool verilog)
{
    return {dir.write(verilog ? "explog.v" : "explog.vhd",
                      verilog ? mrvfpc_lib::verilog_ext_explog_cores() : mrvfpc_lib::vhdl_ext_explog_cores())};
}

// Every result of a joint run passes, each named after its top.
template <class Result>
void expect_all_ok(const std::vector<Result> &results, const std::vector<std::string> &names)
{
    ASSERT_EQ(results.size(), names.size());
    for (size_t k = 0; k < results.size(); ++k) {
        HDL_TESTING_SKIP_IF_MISSING(results[k]);
        EXPECT_TRUE(results[k].ok) << names[k] << "\n" << results[k].report();
    }
}

// Every core at every setting that changes its latency, as compiled
// datapaths instantiate it, in one simulation per language: results within
// one unit in the last place of the correctly rounded value (the cores
// promise two; they hold one, rounding a result whose error is far below
// one unit), infinities and
// NaNs where the exact result has them, exactly the latency of the
// compiler's table with enable held high and toggled.
void check_accuracy(bool verilog)
{
    hdl_testing::ScratchDir dir;
    std::vector<std::string> sources = core_sources(dir, verilog);
    std::vector<hdl_testing::DatapathTest> tests;
    std::vector<std::string> names;
    std::uint64_t seed = 71;
    for (const ExplogCore &c : explog_cores()) {
        const std::vector<ExplogSetting> settings = explog_settings(c.name);
        for (size_t k = 0; k < settings.size(); ++k) {
            const std::string top = "dp_" + c.name + "_" + std::to_string(k);
            sources.push_back(dir.write(top + (verilog ? ".v" : ".vhd"),
                                        verilog ? verilog_datapath(top, c, settings[k])
                                                : vhdl_datapath(top, c, settings[k])));
            tests.push_back(explog_datapath_test(top, c, settings[k], k == 0 ? 300 : 40, seed++));
            names.push_back(top);
        }
    }
    expect_all_ok(verilog ? hdl_testing::check_datapaths_verilog(tests, sources, dir.path())
                          : hdl_testing::check_datapaths_vhdl(tests, sources, dir.path()),
                  names);
}

TEST(ExtExplogCores, AccurateAtTheTableLatencyInVhdl) { check_accuracy(false); }

TEST(ExtExplogCores, AccurateAtTheTableLatencyInVerilog) { check_accuracy(true); }

// The special values and every flag output, exactly, at each setting, with
// enable held high and with stalls and a reset that clears the outputs.
void check_special_values(bool verilog)
{
    hdl_testing::ScratchDir dir;
    std::vector<std::string> sources = core_sources(dir, verilog);
    std::vector<hdl_testing::OperatorTest> tests;
    std::vector<std::string> names;
    for (const ExplogCore &c : explog_cores()) {
        const std::vector<ExplogSetting> settings = explog_settings(c.name);
        for (size_t k = 0; k < settings.size(); ++k) {
            Settings generics = settings[k].generics;
            generics.insert(generics.end(), settings[k].extra.begin(), settings[k].extra.end());
            for (bool controlled : {false, true}) {
                hdl_testing::OperatorTest t;
                t.design.top = "sv_" + c.name + "_" + std::to_string(k) + (controlled ? "_c" : "");
                t.design.inputs = explog_inputs(c);
                t.design.outputs = explog_outputs(c);
                t.design.latency = settings[k].latency;
                t.model = [c](const std::vector<hdl_testing::Bits> &in) {
                    return explog_special_model(c, {unsigned(in[0].to_u64()), in[1].to_u64(), in[2].to_u64()});
                };
                for (int round = 0; round < 3; ++round)
                    for (const Fields &f : explog_special_operands(c))
                        t.corner_cases.push_back({hdl_testing::Bits(1, f.sign),
                                                  hdl_testing::Bits(exponent_bits(c), f.exponent),
                                                  hdl_testing::Bits(mantissa_bits(c), f.mantissa)});
                t.random_vectors = 0;
                std::vector<hdl_testing::Bits> cleared;
                for (const Port &p : t.design.outputs)
                    cleared.push_back(hdl_testing::Bits(p.width, 0));
                drive_controls(t, controlled, cleared);
                sources.push_back(dir.write(t.design.top + (verilog ? ".v" : ".vhd"),
                                            verilog ? verilog_wrapper(c.name, generics, t.design, true, true,
                                                                      t.design.top)
                                                    : vhdl_wrapper(c.name, generics, t.design, true, true,
                                                                   t.design.top)));
                tests.push_back(t);
                names.push_back(t.design.top);
            }
        }
    }
    expect_all_ok(verilog ? hdl_testing::check_verilog_together(tests, sources, dir.path())
                          : hdl_testing::check_vhdl_together(tests, sources, dir.path()),
                  names);
}

TEST(ExtExplogCores, SpecialValuesFlagsStallsAndResetInVhdl) { check_special_values(false); }

TEST(ExtExplogCores, SpecialValuesFlagsStallsAndResetInVerilog) { check_special_values(true); }

// Verilator reads the modules cleanly at every setting, each instantiated
// as the compiler writes it (the flag outputs left open, as there), no
// latch among the combinational block's variables.  Their widths are cut
// on purpose (integers to fields, wide differences to their known range).
TEST(ExtExplogCores, VerilogLintsCleanAtEverySetting)
{
    hdl_testing::ScratchDir dir;
    std::vector<std::string> files = core_sources(dir, true);
    std::vector<std::string> tops;
    for (const ExplogCore &c : explog_cores()) {
        const std::vector<ExplogSetting> settings = explog_settings(c.name);
        for (size_t k = 0; k < settings.size(); ++k) {
            tops.push_back("lint_" + c.name + "_" + std::to_string(k));
            files.push_back(dir.write(tops.back() + ".v", verilog_datapath(tops.back(), c, settings[k])));
        }
    }
    const hdl_testing::LintResult lint =
        hdl_testing::lint_verilog_designs(files, tops, {"lint_explog", false, {"PINMISSING", "WIDTH"}}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << lint.output;
    EXPECT_TRUE(lint.errors.empty()) << lint.output;
    EXPECT_TRUE(lint.warnings.empty()) << lint.output;
}

}  // namespace
}  // namespace mrvfpc_lib_testing
