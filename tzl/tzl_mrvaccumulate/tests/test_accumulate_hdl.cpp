// Generated accumulators of each family builder simulated on the cell models
// in Icarus Verilog and GHDL against the reference accumulator, at the
// exact latency, and linted by Verilator.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "accumulate_support.h"
#include "generator_testing.h"
#include "tzl_mrvaccumulate.h"

namespace {

// The name ends up inside a gtest test name through case_name, so it may hold only letters, digits
// and underscores and must differ from the other names run for the same family.
struct SIM_CASE {
    std::string name;
    ACCUM_CONFIG config;
};

// The defaults stand for no extra latency, no shift and a carry chain of 32. That chain is longer
// than any width used below, so the chain is restarted only in the cases that pass a length of
// their own.
ACCUM_CONFIG config(int w, int w_in, bool is_signed, std::set<std::string> ports, int latency = 0, int shift = 0,
                    int chain = 32)
{
    return accum_config(w, w_in, is_signed, std::move(ports), latency, shift, chain);
}

// Writes the configuration as the NAME=value list the generator parses, with commas between the
// entries. USE_WYS and CARRY_CHAIN are not listed and so keep the generator's defaults.
std::string parameters_of(const std::string &family, const ACCUM_CONFIG &c)
{
    return "WIDTH_IN=" + std::to_string(c.width_in) + ",WIDTH_OUT=" + std::to_string(c.width) +
           ",LPM_REPRESENTATION=" + (c.is_signed ? "SIGNED" : "UNSIGNED") +
           ",EXTRA_LATENCY=" + std::to_string(c.latency) + ",RIGHT_SHIFT_DISTANCE=" + std::to_string(c.shift) +
           ",CARRY_CHAIN_LENGTH=" + std::to_string(c.chain) + ",DEVICE_FAMILY=" + family;
}

// The configurations every family builder is checked with; the pipelined
// ones are pipelines on the Brellin and Pendra II classes and output
// registers on Korvel.
std::vector<SIM_CASE> shared_cases()
{
    // The values sit on the edges of the builders. With width 11 and chain 4 the Korvel chain
    // restarts at bits 4 and 8; a shift of 6 on width 6 leaves nothing but fill in the fed-back
    // word; latency 4 on width 4 is the largest the Korvel cells accept. The case one_bit exceeds
    // that limit with latency 2 on width 1, but takes the register-only path, which is chosen
    // before the limit is tested. The case one_bit_cells has no add_sub and therefore goes to the
    // cells.
    return {
        {"unsigned_narrow", config(8, 5, false, {"add_sub", "sload", "cout", "overflow"})},
        {"signed_equal_cin", config(8, 8, true, {"add_sub", "sload", "cin", "cout", "overflow"})},
        {"unsigned_sign_data", config(8, 4, false, {"sign_data", "add_sub", "sload", "cout", "overflow"})},
        {"no_controls", config(6, 6, false, {})},
        {"signed_no_add_sub_overflow", config(7, 5, true, {"sload", "overflow"})},
        {"shift_1_signed", config(8, 6, true, {"add_sub", "sload", "overflow"}, 0, 1)},
        {"shift_2_unsigned", config(8, 8, false, {"add_sub", "overflow", "cout"}, 0, 2)},
        {"shift_full_sign_data", config(6, 3, false, {"sign_data", "add_sub", "overflow"}, 0, 6)},
        {"short_chain", config(11, 9, true, {"add_sub", "cout", "overflow"}, 0, 0, 4)},
        {"latency_leftover_short_chain", config(10, 7, false, {"add_sub", "sload", "cin", "cout", "overflow"}, 2, 0, 3)},
        {"latency_no_leftover_sign_data",
         config(9, 6, false, {"sign_data", "add_sub", "sload", "cout", "overflow"}, 2, 0, 4)},
        {"latency_signed_one_bit_segments", config(5, 5, true, {"add_sub", "sload", "overflow", "cout"}, 4)},
        {"latency_equal_width", config(4, 3, false, {"add_sub", "sload", "cout", "overflow"}, 4)},
        {"latency_full_shift_zero_fill", config(6, 6, false, {"add_sub", "cout"}, 2, 6)},
        {"latency_enable_stalls", config(7, 7, false, {"add_sub", "clken", "cout", "overflow"}, 1)},
        {"clear_signed", config(8, 6, true, {"aclr", "add_sub", "sload", "cout", "overflow"})},
        {"latency_clear_sign_data", config(9, 5, false, {"aclr", "sign_data", "add_sub", "sload", "cout", "overflow"}, 2)},
        {"one_bit", config(1, 1, true, {"add_sub", "sload", "overflow"}, 2)},
        {"one_bit_shift_sign_data", config(1, 1, false, {"add_sub", "sign_data"}, 0, 1)},
        {"one_bit_signed_shift", config(1, 1, true, {"add_sub", "overflow"}, 0, 1)},
        {"one_bit_cells", config(1, 1, false, {"cout", "overflow"})},
    };
}

struct FAMILY_CASE {
    std::string family;
    SIM_CASE sim;
};

// gtest finds this overload through the argument's namespace and prints the family and case name
// in failure messages instead of the raw bytes of the struct.
void PrintTo(const FAMILY_CASE &c, std::ostream *os) { *os << c.family << ": " << c.sim.name; }

// Crosses each shared case with the three families. The extra case at the end stays outside
// shared_cases because it joins a shift of 2 with a latency of 3 and is meant for Korvel only.
std::vector<FAMILY_CASE> family_cases()
{
    std::vector<FAMILY_CASE> all;
    for (const char *family : {"Korvel", "Korvel II", "Pendra II"})
        for (const SIM_CASE &c : shared_cases())
            all.push_back({family, c});
    // Output registers after a shifting accumulator, which the pipelines
    // cannot take.
    all.push_back({"Korvel", {"latency_shift_sign_data", config(8, 5, false, {"sign_data", "add_sub", "overflow"}, 3, 2)}});
    return all;
}

class AccumulateSimulation : public ::testing::TestWithParam<FAMILY_CASE> {
protected:
    // The error count and the output language are static, so they outlive the generator of one
    // test. Without this reset an error posted in one case, or its VHDL setting, would carry over
    // into the next.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

// Generates the netlist, wraps it, simulates it against the reference and, for Verilog, lints it.
// It returns void because the ASSERT and skip macros leave the function with a plain return.
void check_family_case(const FAMILY_CASE &fc, bool vhdl)
{
    const ACCUM_CONFIG &c = fc.sim.config;
    hdl_testing::ScratchDir dir;
    TZL_MRVACCUMULATE gen;
    std::string file = vhdl ? "accum.vhd" : "accum.v";
    std::string text = generate_top(gen, dir, file, parameters_of(fc.family, c), accum_used_ports(c));
    // A failed generation ends the case here, since there would be no usable netlist to wrap or
    // simulate. The generated text is printed with the failure.
    ASSERT_EQ(gen.generator_result(), 0) << text;
    std::string wrap = dir.write(vhdl ? "wrap.vhd" : "wrap.v",
                                 vhdl ? accum_wrapper_vhdl(c, "accum") : accum_wrapper_verilog(c, "accum"));
    hdl_testing::OperatorTest test = accum_operator_test(c, 17);
    if (vhdl && !test.design.clock_enable.empty()) {
        // The VHDL bench drives no clock enable of its own: held high.
        test.stalls.clear();
        test.design.clock_enable.clear();
        test.design.held.push_back({hdl_testing::Port::bit("clken"), hdl_testing::Bits(1, 1)});
    }
    if (vhdl && !test.design.clear.empty()) {
        // Nor a clear: held low, and the reference never restarts.
        test = accum_operator_test(c, 17, false);
        test.design.held.push_back({hdl_testing::Port::bit("aclr"), hdl_testing::Bits(1, 0)});
    }
    hdl_testing::CheckResult result;
    if (vhdl) {
        // In VHDL the cell models reach the simulator as libraries, while the Verilog branch
        // compiles them as plain sources ahead of the netlist and the wrapper.
        hdl_testing::Tools tools;
        tools.vhdl_libraries = cell_libraries();
        result = hdl_testing::check_vhdl(test, {dir.file(file), wrap}, dir.path(), tools);
    } else {
        std::vector<std::string> sources = cell_models();
        sources.push_back(dir.file(file));
        sources.push_back(wrap);
        result = hdl_testing::check_verilog(test, sources, dir.path());
    }
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
    // Lint reads Verilog only, so the VHDL run is complete at this point.
    if (vhdl)
        return;
    hdl_testing::LintOptions lint;
    lint.top = "accum";
    // The carry chain runs bit by bit through one bus, cell to cell, which
    // Verilator reports as a loop of the whole bus.
    lint.ignore = {"UNOPTFLAT"};
    // The wrapper is left out here and the top is the accumulator itself, so the warnings concern
    // only the netlist and the cell models.
    std::vector<std::string> lint_sources = cell_models();
    lint_sources.push_back(dir.file(file));
    auto linted = hdl_testing::lint_verilog(lint_sources, lint, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(linted);
    EXPECT_TRUE(linted.ok) << linted.output;
    // The cell models are linted with the netlist but are not its text.
    for (const std::string &warning : linted.warnings)
        EXPECT_NE(warning.find("/models/"), std::string::npos) << warning;
}

TEST_P(AccumulateSimulation, VerilogMatchesTheReference) { check_family_case(GetParam(), false); }

TEST_P(AccumulateSimulation, VhdlMatchesTheReference) { check_family_case(GetParam(), true); }

// gtest accepts no spaces in a parameter name, so they are dropped from the family: "Korvel II"
// with the case one_bit becomes KorvelII_one_bit.
std::string case_name(const ::testing::TestParamInfo<FAMILY_CASE> &info)
{
    std::string family;
    for (char ch : info.param.family)
        if (ch != ' ')
            family += ch;
    return family + "_" + info.param.sim.name;
}

INSTANTIATE_TEST_SUITE_P(Families, AccumulateSimulation, ::testing::ValuesIn(family_cases()), case_name);

}  // namespace
