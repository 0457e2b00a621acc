// The whole matrix multiplier generated with the real datapath compiler
// and simulated in Icarus with the primitive models: two matrix pairs
// loaded into alternate banks, every element of both products against the
// exact product within the rounding bound of the datapath.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_compiler.h"
#include "generator_testing.h"
#include "hdl_testing.h"
#include "primitive_models.h"
#include "tzl_mrvfp_matrix_mult.h"

namespace {

using MatrixMultFlow = CompilerDirectory;

std::uint32_t bits_of(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

float float_of(std::uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

struct FlowCase {
    const char *name;
    int rows, columnsaa, columnsbb, blocks, vectorsize;
    const char *family;
};

// The bench: loads AA and BB of the first pair, starts the product, loads
// the second pair meanwhile, starts the second product when ready, and
// prints every word that leaves with outvalid.
std::string flow_bench(const FlowCase &k, const std::vector<std::vector<float>> &aa,
                       const std::vector<std::vector<float>> &bb)
{
    std::ostringstream v;
    v << "`timescale 1 ps / 1 ps\nmodule top;\n  reg sysclk = 1'b0, reset = 1'b1, calcmatrix = 1'b0, loadaa = 1'b0,"
         " loadbb = 1'b0;\n  reg [31:0] loaddata = 0;\n  wire [31:0] outdata;\n  wire outvalid, ready, done;\n"
         "  mm dut(.sysclk(sysclk), .reset(reset), .calcmatrix(calcmatrix), .loadaa(loadaa), .loadbb(loadbb),"
         " .loaddata(loaddata), .outdata(outdata), .outvalid(outvalid), .ready(ready), .done(done));\n"
         "  always #5000 sysclk = ~sysclk;\n  integer cycle = 0;\n"
         "  always @(posedge sysclk) begin cycle <= cycle + 1; if (outvalid) $display(\"OUT %0d %h\", cycle, "
         "outdata); end\n"
         "  initial begin\n    @(negedge sysclk); @(negedge sysclk); reset = 1'b0;\n";
    auto load = [&](const char *strobe, const std::vector<float> &m) {
        for (float x : m)
            v << "    @(negedge sysclk); " << strobe << " = 1'b1; loaddata = 32'h" << std::hex << bits_of(x)
              << std::dec << ";\n";
        v << "    @(negedge sysclk); " << strobe << " = 1'b0;\n";
    };
    auto start = [&]() {
        v << "    while (!ready) @(negedge sysclk);\n    calcmatrix = 1'b1; @(negedge sysclk); calcmatrix = 1'b0;\n";
    };
    load("loadaa", aa[0]);
    load("loadbb", bb[0]);
    start();
    load("loadaa", aa[1]);
    load("loadbb", bb[1]);
    start();
    v << "    repeat (" << 4 * (k.rows * k.columnsaa / k.vectorsize) * (k.vectorsize + k.columnsbb) + 600
      << ") @(negedge sysclk);\n    $finish;\n  end\nendmodule\n";
    return v.str();
}

TEST_F(MatrixMultFlow, ProductsOfTwoPairsAgainstTheExactReference)
{
    use_real_compiler();
    const FlowCase k{"normal_single", 2, 16, 3, 2, 8, "Korvel V"};
    TZL_MRVFP_MATRIX_MULT gen;
    auto num = [](int x) { return std::to_string(x); };
    const std::string params = "WIDTH_EXP=8,WIDTH_MAN=23,COLUMNSAA=" + num(k.columnsaa) + ",ROWSAA=" + num(k.rows) +
                               ",COLUMNSBB=" + num(k.columnsbb) + ",BLOCKS=" + num(k.blocks) +
                               ",VECTORSIZE=" + num(k.vectorsize) + ",DEVICE_FAMILY=" + k.family;
    const std::string text = generate_top(gen, m_dir, "mm.v", params,
                                          {"sysclk", "reset", "calcmatrix", "loadaa", "loadbb", "loaddata",
                                           "outdata", "outvalid", "ready", "done"});
    ASSERT_TRUE(messages_of(gen).empty()) << messages_of(gen)[0];
    ASSERT_NE(text.find("VALID FILE"), std::string::npos);
    EXPECT_TRUE(files_with(m_dir.path(), ".c").empty());
    EXPECT_TRUE(files_with(m_dir.path(), ".out").empty());

    std::mt19937_64 rng(9);
    std::uniform_real_distribution<float> mag(0.5f, 2.0f);
    auto element = [&]() { return (rng() & 1 ? -1.0f : 1.0f) * mag(rng) * std::ldexp(1.0f, int(rng() % 9) - 4); };
    std::vector<std::vector<float>> aa(2), bb(2);
    for (int pair = 0; pair < 2; ++pair) {
        for (int n = 0; n < k.rows * k.columnsaa; ++n)
            aa[pair].push_back(element());
        for (int n = 0; n < k.columnsaa * k.columnsbb; ++n)
            bb[pair].push_back(element());
    }
    std::vector<std::string> files = {m_dir.file("mm.v"), m_dir.write("bench.v", flow_bench(k, aa, bb))};
    for (const std::string &f : files_with(m_dir.path(), ".v"))
        if (f.find("bench.v") == std::string::npos && f.find("/mm.v") == std::string::npos)
            files.push_back(f);
    for (const std::string &f : primitive_models::verilog_files())
        files.push_back(f);
    const hdl_testing::ToolResult run = hdl_testing::run_icarus(files, "top", m_dir.path());
    HDL_TESTING_SKIP_IF_MISSING(run);
    ASSERT_TRUE(run.ok) << run.output;

    std::vector<std::uint32_t> words;
    std::istringstream out(run.output);
    std::string line;
    while (std::getline(out, line))
        if (line.rfind("OUT ", 0) == 0)
            words.push_back(static_cast<std::uint32_t>(std::stoul(line.substr(line.rfind(' ') + 1), nullptr, 16)));
    ASSERT_EQ(words.size(), static_cast<size_t>(2 * k.rows * k.columnsbb)) << run.output;
    const int s = k.columnsaa / k.vectorsize;
    const double u = std::ldexp(1.0, -24), t = std::ldexp(1.0, -28);
    size_t next = 0;
    for (int pair = 0; pair < 2; ++pair) {
        for (int i = 0; i < k.rows; ++i) {
            for (int j = 0; j < k.columnsbb; ++j) {
                long double x = 0, scale = 0;
                for (int c = 0; c < k.columnsaa; ++c) {
                    const long double p = static_cast<long double>(aa[pair][i * k.columnsaa + c]) *
                                          bb[pair][c * k.columnsbb + j];
                    x += p;
                    scale += std::fabs(p);
                }
                const double y = float_of(words[next++]);
                const double bound = ((s + 1) * u + (k.vectorsize + s) * t) * static_cast<double>(scale);
                EXPECT_LE(std::fabs(y - static_cast<double>(x)), bound)
                    << "pair " << pair << " element (" << i << ", " << j << "): " << y << " against "
                    << static_cast<double>(x);
            }
        }
    }
}

}  // namespace
