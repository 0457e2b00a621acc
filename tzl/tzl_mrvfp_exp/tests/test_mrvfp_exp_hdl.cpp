// The exponential's HDL in the simulators: units generated through the
// plug-in interface by the host, checked bit for bit against the model at
// exactly their latency, on special operands and one of every exponent
// (a random fraction each) one per cycle, with clock-enable stalls and
// clears.
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exp_model.h"
#include "generator_testing.h"
#include "tzl_mrvfp_exp.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

const char *const FLAGS[] = {"nan", "overflow", "underflow", "zero"};

// Generates the unit of format (e, m) at latency p into dir/file through
// the host; returns the text written.
std::string host_generate(const hdl_testing::ScratchDir &dir, const std::string &file, int e, int m, int p,
                          const std::string &ports)
{
    int status = 0;
    const std::string output =
        run_command(std::string(HOST_PROGRAM) + " " + MRVFP_EXP_PLUGIN + " \"WIDTH_EXP=" + std::to_string(e) +
                        ",WIDTH_MAN=" + std::to_string(m) + ",PIPELINE=" + std::to_string(p) +
                        ",DEVICE_FAMILY=Korvel,TZL_FILE=" + dir.file(file) + "\" " + ports + " 2>&1",
                    status);
    EXPECT_EQ(status, 0) << output;
    return read_text(dir.file(file));
}

// Operands that exercise the special paths: zeros and subnormals, the
// underflow limit 2^-(M+6), infinities, NaNs, both sides of the overflow
// and underflow limits, multiples of ln 2 and their neighbours.
std::vector<std::uint64_t> special_operands(int e, int m)
{
    const std::uint64_t bias = exp_model::mask(e - 1), ones = exp_model::mask(e), fmask = exp_model::mask(m);
    auto w = [&](bool negative, std::uint64_t expf, std::uint64_t frac) {
        return (std::uint64_t(negative) << (e + m)) | (expf << m) | (frac & fmask);
    };
    std::vector<std::uint64_t> ops;
    for (bool negative : {false, true}) {
        for (std::uint64_t frac : {std::uint64_t(0), std::uint64_t(1), fmask})
            for (std::uint64_t expf : {std::uint64_t(0), bias - m - 7, bias - m - 6, bias - m - 5, bias - 1, bias,
                                       bias + 1, bias + e - 3, bias + e - 2, bias + e - 1, ones})
                ops.push_back(w(negative, expf, frac));
        // The largest finite result and the smallest normal one lie near
        // +-(B + 1) ln 2 and -(B - 1) ln 2.
        for (double limit : {(bias + 1) * 0.6931471805599453, (bias - 1) * 0.6931471805599453,
                             bias * 0.6931471805599453}) {
            int exponent = 0;
            const double fraction = std::frexp(limit, &exponent);  // limit = fraction 2^exponent
            const std::uint64_t f =
                static_cast<std::uint64_t>(std::ldexp(fraction * 2 - 1, m)) & fmask;
            for (std::uint64_t delta = 0; delta < 5; ++delta) {
                ops.push_back(w(negative, bias + exponent - 1, f + delta - 2));
            }
        }
        for (int k : {1, 2, 3, 10, 100}) {
            int exponent = 0;
            const double fraction = std::frexp(k * 0.6931471805599453, &exponent);
            const std::uint64_t f = static_cast<std::uint64_t>(std::ldexp(fraction * 2 - 1, m)) & fmask;
            for (std::uint64_t delta = 0; delta < 3; ++delta)
                ops.push_back(w(negative, bias + exponent - 1, f + delta - 1));
        }
    }
    return ops;
}

// Operands with a finite result, magnitudes from 2^-(m+8) to the overflow
// limit: every exponent of that range with either sign, each with a random
// fraction.
std::vector<std::uint64_t> exponent_operands(int e, int m, std::mt19937_64 &rng)
{
    const std::uint64_t bias = exp_model::mask(e - 1);
    const std::uint64_t lowest = bias - static_cast<std::uint64_t>(m + 8), count = static_cast<std::uint64_t>(m + 8 + e - 1);
    std::vector<std::uint64_t> ops;
    for (std::uint64_t negative = 0; negative < 2; ++negative)
        for (std::uint64_t expf = lowest; expf < lowest + count; ++expf)
            ops.push_back((negative << (e + m)) | (expf << m) | (rng() & exp_model::mask(m)));
    return ops;
}

// The unit of format (e, m) at latency p through the host, on the special
// operands and those of every exponent, in Icarus with
// stalls and clears and in Verilator's lint (unless verilog is cleared),
// the lint running while Icarus compiles and runs; in GHDL too when vhdl is
// set.
void check_unit(int e, int m, int p, bool vhdl, int timeout = 300, bool verilog = true)
{
    const exp_model::Unit unit(e, m);
    const unsigned width = static_cast<unsigned>(e + m + 1);
    hdl_testing::OperatorTest t;
    t.design.top = "mrvfp_exp";
    t.design.inputs = {Port::vec("data", width)};
    t.design.outputs = {Port::vec("result", width)};
    for (const char *flag : FLAGS)
        t.design.outputs.push_back(Port::bit(flag));
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(p);
    t.model = [&unit, width](const std::vector<Bits> &in) {
        const exp_model::Output out = unit.evaluate(in[0].to_u64());
        return std::vector<Bits>{Bits(width, out.result), Bits(1, out.nan), Bits(1, out.overflow),
                                 Bits(1, out.underflow), Bits(1, out.zero)};
    };
    for (std::uint64_t x : special_operands(e, m))
        t.corner_cases.push_back({Bits(width, x)});
    std::mt19937_64 rng(static_cast<std::uint64_t>(e * 100 + m));
    for (std::uint64_t x : exponent_operands(e, m, rng))
        t.corner_cases.push_back({Bits(width, x)});
    t.random_vectors = 0;
    const std::string ports = "clock clk_en aclr data result nan overflow underflow zero";
    for (const char *file : {"mrvfp_exp.v", "mrvfp_exp.vhd"}) {
        if (!(std::string(file) == "mrvfp_exp.vhd" ? vhdl : verilog))
            continue;
        hdl_testing::ScratchDir dir;
        const std::string text = host_generate(dir, file, e, m, p, ports);
        ASSERT_NE(text.find("VALID FILE"), std::string::npos) << text.substr(0, 2000);
        hdl_testing::Tools tools;
        tools.timeout_seconds = timeout;
        check_pipelined_file(t, dir, file, "clk_en", "aclr", {}, tools, {}, true);
    }
}

TEST(MrvfpExpHdl, SinglePrecisionUnitMatchesTheModelAtSeventeenCycles) { check_unit(8, 23, 17, true); }

TEST(MrvfpExpHdl, WideUnitMatchesTheModelAtTwentyTwoCycles) { check_unit(11, 31, 22, false); }

// The formats from WIDTH_MAN 41 on have tables of 256 or 512 entries, and
// their units are large: (11, 44) writes about 4.4 MB of Verilog, (11, 52)
// about 10 MB of Verilog and 68 MB of VHDL. With the sanitizer build the
// (11, 52) tests take one to two minutes of processor time each: the
// generation, Icarus running the table multiplexers (about a minute) with
// the lint beside it, or GHDL (about a minute, most of it the cycles run:
// each operand costs a sixth of a second there). Each unit
// and language is a test of its own, with the whole test limit; a tool step
// past WIDE_TOOL_SECONDS is taken for a hang. The tables themselves are
// checked word by word against their exact values, and the model of these
// formats against the correctly rounded exponential.
const int WIDE_TOOL_SECONDS = 500;

// The two product arrangements on either side of 53 table bits, each unit a
// test of its own.
TEST(MrvfpExpHdl, UnitJustBelowTheMultiplierChoiceMatchesTheModel)
{
    check_unit(11, 44, 25, false, WIDE_TOOL_SECONDS);
}

TEST(MrvfpExpHdl, UnitJustAboveTheMultiplierChoiceMatchesTheModel)
{
    check_unit(11, 45, 25, false, WIDE_TOOL_SECONDS);
}

// The widest path, with the optimised multiplier: in Icarus and the lint,
// and apart from them in GHDL.
TEST(MrvfpExpHdl, DoublePrecisionUnitMatchesTheModelAtTwentyFiveCycles)
{
    check_unit(11, 52, 25, false, WIDE_TOOL_SECONDS);
}

TEST(MrvfpExpHdl, DoublePrecisionVhdlUnitMatchesTheModelAtTwentyFiveCycles)
{
    check_unit(11, 52, 25, true, WIDE_TOOL_SECONDS, false);
}

// The register chains of single precision have the lengths its latency
// gives; with only the result used no flag register exists, and each used
// flag has its own.
TEST(MrvfpExpHdl, RegisterChainsFollowTheLatencyAndUnusedFlagsBuildNone)
{
    hdl_testing::ScratchDir dir;
    const std::string bare = host_generate(dir, "bare.v", 8, 23, 17, "clock clk_en aclr data result");
    ASSERT_NE(bare.find("VALID FILE"), std::string::npos);
    for (const char *reg : {"[15:0]\tsign_dffe;", "[37:0]\tx_fixed_dffe_4;", "[7:0]\texp_value_b4_bias_dffe_10;",
                            "extra_ln2_dffe_5;", "[15:0]\tinput_is_zero_16_pipes;",
                            "[14:0]\tdistance_overflow_dffe2_15_pipes;", "[3:0]\ttbl1_compare_dffe11_4_pipes;"})
        EXPECT_NE(bare.find(reg), std::string::npos) << reg;
    for (const char *absent : {"x_fixed_dffe_5;", "exp_value_b4_bias_dffe_11;", "extra_ln2_dffe_6;"})
        EXPECT_EQ(bare.find(absent), std::string::npos) << absent;
    EXPECT_NE(bare.find("result_pipe_dffe16"), std::string::npos);
    for (const char *flag : FLAGS)
        EXPECT_EQ(bare.find(std::string(flag) + "_dffe16"), std::string::npos) << flag;
    const std::string some = host_generate(dir, "some.v", 8, 23, 17, "clock clk_en aclr data result zero");
    EXPECT_NE(some.find("zero_dffe16"), std::string::npos);
    EXPECT_EQ(some.find("nan_dffe16"), std::string::npos);
}

}  // namespace
