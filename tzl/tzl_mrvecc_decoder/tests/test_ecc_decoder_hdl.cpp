// Generated decoders simulated against the SECDED reference at exactly
// their pipeline latency (Icarus for every configuration, GHDL for two),
// Verilator's lint of the Verilog, and a testbench of the register
// controls: clocken low holds every stage, aclr clears them.
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ecc_support.h"

namespace {

struct CONFIG {
    int u;
    int p;
};

// The first and last data width of every check-bit count, at pipelines 0
// to 3.
std::vector<CONFIG> configs()
{
    std::vector<CONFIG> all;
    for (int u : {1, 2, 4, 5, 11, 12, 26, 27, 57, 58, 64})
        for (int p : {0, 1, 2, 3})
            all.push_back({u, p});
    return all;
}

std::string top_name(const CONFIG &c) { return "ecc_u" + std::to_string(c.u) + "_p" + std::to_string(c.p); }

class EccDecoderHdl : public ::testing::TestWithParam<CONFIG> {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

// syn_e is left unused at pipeline 1, so that both forms are simulated.
TEST_P(EccDecoderHdl, VerilogMatchesTheReferenceAtThePipelineLatency)
{
    const CONFIG &c = GetParam();
    bool with_syn_e = c.p != 1;
    hdl_testing::ScratchDir dir;
    TZL_MRVECC_DECODER gen;
    std::string file = top_name(c) + ".v";
    std::string text = generate_top(gen, dir, file, ecc_parameters(c.u, c.p), ecc_ports(c.p, with_syn_e));
    ASSERT_EQ(gen.generator_result(), 0) << text;
    if (!with_syn_e) {
        EXPECT_EQ(text.find("syn_e_wire"), std::string::npos) << text;
        EXPECT_EQ(text.find("syn_e_pipeline"), std::string::npos) << text;
    }

    auto result = hdl_testing::check_verilog(ecc_operator_test(top_name(c), c.u, c.p, with_syn_e, 90 + c.u),
                                             {dir.file(file)}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report();

    hdl_testing::LintOptions options;
    options.top = top_name(c);
    // Each check-bit chain is one vector whose elements read the element
    // before them, which Verilator reports as a loop through the vector
    // although no bit depends on itself.
    options.ignore = {"UNOPTFLAT"};
    auto lint = hdl_testing::lint_verilog({dir.file(file)}, options, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << lint.output;
    EXPECT_TRUE(lint.warnings.empty()) << lint.output;
}

INSTANTIATE_TEST_SUITE_P(Widths, EccDecoderHdl, ::testing::ValuesIn(configs()),
                         [](const ::testing::TestParamInfo<CONFIG> &info) { return top_name(info.param); });

using EccDecoderVhdl = EccDecoderHdl;

TEST_P(EccDecoderVhdl, VhdlMatchesTheReferenceInGhdl)
{
    const CONFIG &c = GetParam();
    hdl_testing::ScratchDir dir;
    TZL_MRVECC_DECODER gen;
    std::string file = top_name(c) + ".vhd";
    std::string text = generate_top(gen, dir, file, ecc_parameters(c.u, c.p), ecc_ports(c.p, true));
    ASSERT_EQ(gen.generator_result(), 0) << text;
    auto result = hdl_testing::check_vhdl(ecc_operator_test(top_name(c), c.u, c.p, true, 7), {dir.file(file)},
                                          dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report();
}

INSTANTIATE_TEST_SUITE_P(NarrowAndWide, EccDecoderVhdl, ::testing::Values(CONFIG{4, 0}, CONFIG{64, 3}),
                         [](const ::testing::TestParamInfo<CONFIG> &info) { return top_name(info.param); });

// One cycle of the control testbench: the inputs before the rising edge.
struct CYCLE {
    secded::WORD data;
    bool clocken;
    bool aclr;
};

// The decoder's outputs as one text, q first, then err_detected,
// err_corrected, err_fatal and syn_e.
std::string outputs_text(int u, const secded::DECODED &d)
{
    std::string text;
    for (int b = u - 1; b >= 0; --b)
        text += ((d.q >> b) & 1) ? '1' : '0';
    for (bool flag : {d.err_detected, d.err_corrected, d.err_fatal, d.syn_e})
        text += flag ? '1' : '0';
    return text;
}

// Feeds the cycles to a pipelined decoder of 8 data bits and checks after
// each edge (and right after aclr rises) the outputs that a pipeline of p
// registers holding the decoded words gives: held while clocken is low,
// all cleared by aclr.
void expect_register_controls(int p)
{
    const int u = 8;
    int v = secded::codeword_width(u);
    hdl_testing::ScratchDir dir;
    TZL_MRVECC_DECODER gen;
    std::string top = "ecc_controls_p" + std::to_string(p);
    std::string text = generate_top(gen, dir, top + ".v", ecc_parameters(u, p), ecc_ports(p, true));
    ASSERT_EQ(gen.generator_result(), 0) << text;

    std::mt19937_64 rng(static_cast<unsigned>(p));
    std::vector<CYCLE> cycles;
    auto word = [&]() {
        secded::WORD w = secded::encode(u, rng() & 0xff);
        if (rng() % 2)
            w.flip(static_cast<size_t>(rng() % static_cast<unsigned>(v)));
        return w;
    };
    for (int n = 0; n < 40; ++n) {
        bool clocken = !((n >= 8 && n < 14) || (n >= 20 && n < 22) || n == 30);
        bool aclr = n == 25 || n == 26;
        cycles.push_back({word(), clocken, aclr});
    }

    std::ostringstream bench;
    bench << "module bench;\n\treg [" << v - 1 << ":0] data = 0;\n\treg clock = 1'b0, clocken = 1'b1, aclr = 1'b0;\n"
          << "\twire [" << u - 1 << ":0] q;\n\twire err_detected, err_corrected, err_fatal, syn_e;\n\tinteger failed = 0;\n"
          << "\t" << top << " dut (.data(data), .clock(clock), .clocken(clocken), .aclr(aclr), .q(q), "
          << ".err_detected(err_detected), .err_corrected(err_corrected), .err_fatal(err_fatal), .syn_e(syn_e));\n"
          << "\ttask check(input [" << u + 3 << ":0] expected, input integer cycle);\n"
          << "\t\tif ({q, err_detected, err_corrected, err_fatal, syn_e} !== expected) begin\n"
          << "\t\t\t$display(\"MISMATCH cycle %0d: got %b expected %b\", cycle, "
          << "{q, err_detected, err_corrected, err_fatal, syn_e}, expected);\n\t\t\tfailed = 1;\n\t\tend\n"
          << "\tendtask\n\tinitial begin\n";
    std::vector<secded::DECODED> stages(static_cast<size_t>(p));  // what each stage holds, decoded
    secded::DECODED cleared;
    for (size_t n = 0; n < cycles.size(); ++n) {
        const CYCLE &c = cycles[n];
        bench << "\t\tdata = " << v << "'b" << secded::to_bits(c.data, v).str() << "; clocken = " << c.clocken
              << "; aclr = " << c.aclr << ";\n";
        if (c.aclr) {
            stages.assign(stages.size(), cleared);
            bench << "\t\t#1 check(" << u + 4 << "'b" << outputs_text(u, cleared) << ", " << n << ");\n";
        } else if (c.clocken) {
            stages.insert(stages.begin(), secded::decode(u, c.data));
            stages.pop_back();
        }
        bench << "\t\t#4 clock = 1'b1;\n\t\t#1 check(" << u + 4 << "'b" << outputs_text(u, stages.back()) << ", "
              << n << ");\n\t\t#4 clock = 1'b0;\n";
    }
    bench << "\t\tif (!failed) $display(\"CONTROLS OK\");\n\t\t$finish;\n\tend\nendmodule\n";
    std::string bench_file = dir.write("bench.v", bench.str());
    hdl_testing::ToolResult result = hdl_testing::run_icarus({dir.file(top + ".v"), bench_file}, "bench", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    ASSERT_TRUE(result.ok) << result.output;
    EXPECT_NE(result.output.find("CONTROLS OK"), std::string::npos) << result.output;
}

TEST(EccDecoderControls, ClockenHoldsAndAclrClearsEveryStage)
{
    for (int p : {1, 2, 4}) {
        SCOPED_TRACE("pipeline " + std::to_string(p));
        expect_register_controls(p);
        NBL_MSG_HANDLER::reset_error_count();
        if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped())
            return;
    }
}

}  // namespace
