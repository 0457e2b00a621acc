// The whole factorisation stage in a bench that stands in for the top
// netlist: behavioural memories with two clocks of read latency and a
// dot-product-and-subtract model with the top's latency, around the real
// divide-by-root unit. After a load and a calculate the column memories
// must hold a factor L of the symmetric positive-definite matrix A.
#include <algorithm>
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
#include "matrix_inv_testing.h"
#include "nbl_dffe.h"
#include "primitive_models.h"
#include "tzl_mrvfp_matrix_inv.h"
#include "tzl_mrvfp_matrix_inv_chol.h"
#include "tzl_mrvfpc_lib.h"

namespace {

using matrix_inv_testing::count_of;
using matrix_inv_testing::float_of;
using matrix_inv_testing::register_bits;
using matrix_inv_testing::word_of;

// One size of the stage under test. run_stage passes the fields on as DIMENSION, ADD_HWIDTH,
// ADD_WIDTH, ROOT_LATENCY and VECTOR_LATENCY, in that order, and stage_bench sizes its memories
// and its arithmetic pipeline from the same values, so bench and netlist cannot disagree.
struct MATRIX_INV_CHOL_TOP_STAGE {
    // A row address of h bits must reach d rows and a matrix address of a bits d * d words: D 6
    // takes h = 3 (8 rows) and a = 6 (64 words for 36 elements).
    int d, h, a, r, v;
};

// B x transpose(B) + D I in single precision, B uniform in [-1, 1].
std::vector<float> chol_random_spd(int d, std::uint64_t seed)
{
    // The seed fixes the matrix, so a failure can be run again; another standard library may still
    // draw other values, as the distribution's algorithm is left to the implementation.
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> entry(-1.0, 1.0);
    std::vector<double> b(static_cast<size_t>(d * d));
    for (double &x : b)
        x = entry(rng);
    std::vector<float> a(b.size());
    // Only the lower triangle is computed and each value is stored twice, which makes A symmetric
    // to the last bit.
    for (int i = 0; i < d; ++i)
        for (int j = 0; j <= i; ++j) {
            // B x transpose(B) alone may be nearly singular. Adding D on the diagonal keeps the
            // eigenvalues at about D or more, so each pivot stays well above zero and its root
            // exists. For D 4 the diagonal lies between 4 and 8.
            double sum = i == j ? d : 0.0;
            for (int k = 0; k < d; ++k)
                sum += b[i * d + k] * b[j * d + k];
            // The sum is kept in double and rounded to single once, here.
            a[i * d + j] = a[j * d + i] = static_cast<float>(sum);
        }
    return a;
}

// The bench: the stage "chotop", the memories, the arithmetic model and a
// stimulus that loads A row by row, waits for init_busy to rise and fall,
// pulses calculate and runs until done. With `stalls` the clock enable
// drops at random. Prints "S enable init_busy outvalid dataout done" after
// every rising edge and the column memories at the end.
std::string stage_bench(const MATRIX_INV_CHOL_TOP_STAGE &s, const std::vector<float> &a, bool stalls)
{
    // Each column gets a power of two of words, so an H-bit row address cannot run into the next
    // column. With D 6 a column takes 8 words, and column 2, row 3 is colmem[19].
    const int words = 1 << s.h;
    // Timing of the bench: enable changes on falling edges only, so it is steady at each rising
    // edge. Outputs are printed 1 ns after the edge and `step` returns 2 ns after an enabled one,
    // so new inputs never mix into the sample just printed. A memory read takes two enabled edges,
    // first the address register and then the data register, and a read on the same edge as a
    // write to that word returns the old word. The model's result appears V enabled edges after
    // its operands.
    std::ostringstream tb;
    // The functions s2r and r2s move the exponent between the biases 127 and 1023, which differ by
    // 896. For 1.0, s2r turns 127 into 1023; r2s goes back in 8 bits, where adding 128 equals
    // subtracting 896: 1023 has the low byte 255, and 255 + 128 wraps to 127.
    tb << "`timescale 1ns/1ps\nmodule tb;\n"
       << "  localparam D = " << s.d << ", H = " << s.h << ", A = " << s.a << ", V = " << s.v << ";\n"
       << "  reg sysclk = 0, enable = 1, reset = 1, load = 0, calculate = 0;\n"
       << "  reg [31:0] datain = 0;\n"
       << "  wire init_busy, outvalid, done, mem2_wren;\n"
       << "  wire [31:0] dataout, mem2_data, vec_aa, vec_result;\n"
       << "  wire [D*32-1:0] mem1_data, vec_l, vec_m;\n"
       << "  wire [D*H-1:0] mem1_rdaddress, mem1_wraddress;\n"
       << "  wire [D-1:0] mem1_wren;\n"
       << "  wire [A-1:0] mem2_rdaddress, mem2_wraddress;\n"
       << "  reg [31:0] colmem [0:D*" << words << "-1];\n"
       << "  reg [D*H-1:0] colrd;\n"
       << "  reg [D*32-1:0] mem1_q;\n"
       << "  reg [31:0] matmem [0:(1<<A)-1];\n"
       << "  reg [A-1:0] matrd;\n"
       << "  reg [31:0] mem2_q;\n"
       << "  reg [31:0] pipe [0:V-1];\n"
       << "  assign vec_result = pipe[V-1];\n"
       << "  chotop dut (.sysclk(sysclk), .enable(enable), .reset(reset), .load(load), .calculate(calculate),\n"
       << "    .datain(datain), .mem1_q(mem1_q), .mem2_q(mem2_q), .vec_result(vec_result), .init_busy(init_busy),\n"
       << "    .dataout(dataout), .outvalid(outvalid), .done(done), .mem1_data(mem1_data),\n"
       << "    .mem1_rdaddress(mem1_rdaddress), .mem1_wraddress(mem1_wraddress), .mem1_wren(mem1_wren),\n"
       << "    .mem2_data(mem2_data), .mem2_rdaddress(mem2_rdaddress), .mem2_wraddress(mem2_wraddress),\n"
       << "    .mem2_wren(mem2_wren), .vec_vector_l_data(vec_l), .vec_vector_m_data(vec_m), .vec_aa(vec_aa));\n"
       // Single words to reals and back, rounding to nearest even; the
       // test's values stay normal.
       << "  function real s2r(input [31:0] x);\n"
       << "    reg [10:0] e;\n"
       << "    begin\n"
       << "      e = {3'b000, x[30:23]} + 11'd896;\n"
       << "      s2r = x[30:23] == 0 ? 0.0 : $bitstoreal({x[31], e, x[22:0], 29'b0});\n"
       << "    end\n"
       << "  endfunction\n"
       << "  function [31:0] r2s(input real v);\n"
       << "    reg [63:0] b;\n"
       << "    reg [24:0] m;\n"
       << "    reg [10:0] e;\n"
       << "    begin\n"
       << "      b = $realtobits(v);\n"
       << "      e = b[62:52];\n"
       << "      m = {2'b01, b[51:29]};\n"
       << "      if (b[28] && (b[29] || b[27:0] != 0)) m = m + 1;\n"
       << "      if (m[24]) begin m = m >> 1; e = e + 1; end\n"
       << "      r2s = v == 0.0 ? 32'b0 : {b[63], e[7:0] + 8'd128, m[22:0]};\n"
       << "    end\n"
       << "  endfunction\n"
       << "  integer k, c, r, n, seed, p, q;\n"
       << "  real sum;\n"
       << "  always #5 sysclk = ~sysclk;\n"
       << "  always @(negedge sysclk) enable <= " << (stalls ? "($random(seed) & 3) != 0" : "1'b1") << ";\n"
       << "  always @(posedge sysclk) if (enable) begin\n"
       << "    for (p = 0; p < D; p = p + 1) begin\n"
       << "      if (mem1_wren[p]) colmem[p*" << words << " + mem1_wraddress[p*H +: H]] <= mem1_data[p*32 +: 32];\n"
       << "      mem1_q[p*32 +: 32] <= colmem[p*" << words << " + colrd[p*H +: H]];\n"
       << "    end\n"
       << "    colrd <= mem1_rdaddress;\n"
       << "    if (mem2_wren) matmem[mem2_wraddress] <= mem2_data;\n"
       << "    mem2_q <= matmem[matrd];\n"
       << "    matrd <= mem2_rdaddress;\n"
       << "    sum = s2r(vec_aa);\n"
       << "    for (p = 0; p < D; p = p + 1) sum = sum - s2r(vec_l[p*32 +: 32]) * s2r(vec_m[p*32 +: 32]);\n"
       << "    pipe[0] <= r2s(sum);\n"
       << "    for (q = 1; q < V; q = q + 1) pipe[q] <= pipe[q-1];\n"
       << "  end\n"
       << "  always @(posedge sysclk) #1 $display(\"S %0d %0d %0d %h %0d\", enable, init_busy, outvalid, dataout, "
          "done);\n"
       << "  task step;\n"
       << "    begin\n"
       << "      @(posedge sysclk);\n"
       << "      while (!enable) @(posedge sysclk);\n"
       << "      #2;\n"
       << "    end\n"
       << "  endtask\n"
       << "  reg [31:0] amat [0:D*D-1];\n"
       << "  initial begin\n"
       << "    seed = 74;\n";
    // The words go in as bit patterns, so the bench loads exactly the values that check_factor
    // compares with. The switch back to decimal matters for the next index, which would otherwise
    // print 10 as a.
    for (size_t k = 0; k < a.size(); ++k)
        tb << "    amat[" << k << "] = 32'h" << std::hex << word_of(a[k]) << std::dec << ";\n";
    // Both memories start with a nonzero pattern, so an upper element that the stage never writes
    // is not mistaken for a written 0. The D * D elements are loaded without a gap. Each waiting
    // loop has a limit, so a stage that never raises init_busy or done still reaches END, and
    // check_stream then reports it. The 8 steps after done let the last element leave and the last
    // write land before the memories are printed.
    tb << "    for (k = 0; k < (1<<A); k = k + 1) matmem[k] = 32'hDEADBEEF;\n"
       << "    for (k = 0; k < D*" << words << "; k = k + 1) colmem[k] = 32'hDEADBEEF;\n"
       << "    for (k = 0; k < V; k = k + 1) pipe[k] = 0;\n"
       << "    step; step; reset = 0; step; step;\n"
       << "    for (k = 0; k < D*D; k = k + 1) begin load = 1; datain = amat[k]; step; end\n"
       << "    load = 0; datain = 0;\n"
       << "    n = 0;\n"
       << "    while (!init_busy && n < 100) begin step; n = n + 1; end\n"
       << "    while (init_busy && n < 1000) begin step; n = n + 1; end\n"
       << "    step; calculate = 1; step; calculate = 0;\n"
       << "    n = 0;\n"
       << "    while (!done && n < 100000) begin step; n = n + 1; end\n"
       << "    for (k = 0; k < 8; k = k + 1) step;\n"
       << "    for (c = 0; c < D; c = c + 1)\n"
       << "      for (r = 0; r < D; r = r + 1) $display(\"M %0d %0d %h\", c, r, colmem[c*" << words << " + r]);\n"
       << "    $display(\"END\");\n"
       << "    $finish;\n"
       << "  end\n"
       << "endmodule\n";
    return tb.str();
}

// One "S" line of the bench: the clock enable that the edge saw and the outputs just after it.
struct CHOL_SAMPLE {
    unsigned enable, init_busy, outvalid, done;
    std::uint32_t dataout;
};

// What one simulation printed. The factor is held twice: as floats for the arithmetic in
// check_factor, and as raw words for exact comparisons, where 0.0 and -0.0 differ.
struct CHOL_RUN {
    std::vector<CHOL_SAMPLE> clocks;          // every rising edge
    // The first index is the column, so element (i, j) of L, row i and column j, is l[j][i].
    std::vector<std::vector<float>> l;   // column memories: l[c][r]
    std::vector<std::uint32_t> l_words;  // column by column
    // Set by the END line alone, so it stays false if the simulation stops early.
    bool complete = false;
};

CHOL_RUN parse_run(const std::string &output, int d)
{
    CHOL_RUN run;
    // Full size from the start, so the checks can index the result even when the run was cut
    // short. Lower elements that were never printed stay 0 and, when a whole row is missing, fail
    // the magnitude test in check_factor.
    run.l.assign(static_cast<size_t>(d), std::vector<float>(static_cast<size_t>(d), 0.0f));
    run.l_words.assign(static_cast<size_t>(d * d), 0);
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        std::string tag;
        f >> tag;
        // Lines with another tag, such as messages of the simulator, are skipped.
        if (tag == "S") {
            CHOL_SAMPLE s;
            std::string data;
            f >> s.enable >> s.init_busy >> s.outvalid >> data >> s.done;
            // Unknown bits print as x or X, which std::stoul would reject or stop at. Such a word
            // becomes all ones, a NaN pattern that a finite element of L cannot equal.
            s.dataout = data.find_first_not_of("0123456789abcdef") == std::string::npos
                            ? static_cast<std::uint32_t>(std::stoul(data, nullptr, 16))
                            : 0xFFFFFFFFu;
            run.clocks.push_back(s);
        } else if (tag == "M") {
            int c, r;
            std::string data;
            f >> c >> r >> data;
            const std::uint32_t word = static_cast<std::uint32_t>(std::stoul(data, nullptr, 16));
            run.l[c][r] = float_of(word);
            // Column-major: for D 4, row 3 of column 1 is word 7. check_factor and check_stream
            // use the same layout.
            run.l_words[c * d + r] = word;
        } else if (tag == "END") {
            run.complete = true;
        }
    }
    return run;
}

// Generates the stage in Verilog into `dir` as "chotop.v" and runs the
// bench on it and `extra` files; returns the parsed run.
CHOL_RUN run_stage(const hdl_testing::ScratchDir &dir, const MATRIX_INV_CHOL_TOP_STAGE &s, const std::vector<float> &a, bool stalls,
              const std::vector<std::string> &extra, bool &ran)
{
    TZL_MRVFP_MATRIX_INV_SCH_TOP top;
    std::ostringstream parameters;
    // Both sizes are in bits over all D columns, one 32-bit word and one row address each: D 6
    // with h = 3 gives 192 and 18.
    parameters << "DEVICE_FAMILY=Korvel V,DIMENSION=" << s.d << ",ADD_WIDTH=" << s.a << ",ADD_HWIDTH=" << s.h
               << ",VECTOR_SIZE=" << 32 * s.d << ",HADD_SIZE=" << s.h * s.d << ",VECTOR_LATENCY=" << s.v
               << ",ROOT_LATENCY=" << s.r;
    // The names are those that stage_bench connects, and the bench instantiates "chotop", so a
    // change to either must be made in both places.
    const std::string text = generate_top(top, dir, "chotop.v", parameters.str(),
                                          {"sysclk",
                                           "enable",
                                           "reset",
                                           "load",
                                           "calculate",
                                           "datain",
                                           "mem1_q",
                                           "mem2_q",
                                           "vec_result",
                                           "init_busy",
                                           "dataout",
                                           "outvalid",
                                           "done",
                                           "mem1_data",
                                           "mem1_rdaddress",
                                           "mem1_wraddress",
                                           "mem1_wren",
                                           "mem2_data",
                                           "mem2_rdaddress",
                                           "mem2_wraddress",
                                           "mem2_wren",
                                           "vec_vector_l_data",
                                           "vec_vector_m_data",
                                           "vec_aa"});
    EXPECT_EQ(top.generator_result(), 0) << text.substr(0, 3000);
    std::vector<std::string> files = extra;
    files.push_back(dir.file("chotop.v"));
    // The two benches have different names, so a steady and a stalled run can share one directory
    // without overwriting each other's bench.
    files.push_back(dir.write(stalls ? "tb_stalls.v" : "tb.v", stage_bench(s, a, stalls)));
    hdl_testing::ToolResult result = hdl_testing::run_icarus(files, "tb", dir.path());
    // When `ran` is false the returned run is empty. Callers must test the flag before
    // check_factor or check_stream, which index the words by D.
    ran = result.missing_tool.empty();
    if (!ran)
        return CHOL_RUN();
    EXPECT_TRUE(result.ok) << result.output.substr(0, 4000);
    CHOL_RUN run = parse_run(result.output, s.d);
    EXPECT_TRUE(run.complete) << result.output.substr(0, 4000);
    return run;
}

// |A - L Lt| <= 4 (D + 4) 2^-24 (|L| |Lt|), element by element, with L lower
// triangular and its upper part 0.
void check_factor(const MATRIX_INV_CHOL_TOP_STAGE &s, const std::vector<float> &a, const CHOL_RUN &run)
{
    const int d = s.d;
    // The unit roundoff of single precision. For D 4 the bound is 4 * 8 * 2^-24, about 1.9e-6 of
    // the magnitude.
    const double u = std::ldexp(1.0, -24);
    for (int i = 0; i < d; ++i) {
        for (int j = 0; j < d; ++j) {
            // Here i is the row and j the column. The raw word is compared, so -0.0 or the bench's
            // fill pattern fails as well.
            if (j > i) {
                EXPECT_EQ(run.l_words[j * d + i], 0u) << "upper element " << i << "," << j;
                continue;
            }
            double product = 0, magnitude = 0;
            // Row j of L is zero past column j, so the sum can stop there. A product of two
            // singles is exact in double, which leaves only the far smaller rounding of the sums.
            for (int k = 0; k <= j; ++k) {
                product += static_cast<double>(run.l[k][i]) * run.l[k][j];
                magnitude += std::fabs(static_cast<double>(run.l[k][i]) * run.l[k][j]);
            }
            // The finite test is needed on its own: with an infinite element both sides of the
            // next comparison could be infinite, and it would pass.
            EXPECT_TRUE(std::isfinite(product) && magnitude > 0) << i << "," << j;
            // The error is measured against |L| |Lt| and not against A, because an element of A
            // may be small through cancellation while the terms that form it are large.
            EXPECT_LE(std::fabs(a[i * d + j] - product), 4.0 * (d + 4) * u * magnitude)
                << "element " << i << "," << j << ": A " << a[i * d + j] << ", L Lt " << product;
        }
        // Changing the sign of a whole column of L leaves L Lt as it was. The positive diagonal
        // settles the sign and so picks the one Cholesky factor.
        EXPECT_GT(run.l[i][i], 0.0f) << "diagonal " << i;
    }
}

// The samples after enabled edges.
std::vector<CHOL_SAMPLE> enabled_samples(const CHOL_RUN &run)
{
    std::vector<CHOL_SAMPLE> samples;
    for (size_t k = 0; k < run.clocks.size(); ++k) {
        const CHOL_SAMPLE &s = run.clocks[k];
        // Dropping the stalled clocks makes the index a count of enabled edges, which lets a
        // stalled run be compared with a steady one sample by sample.
        if (s.enable) {
            samples.push_back(s);
        } else if (k > 0) {
            // A stalled clock holds every output.
            const CHOL_SAMPLE &p = run.clocks[k - 1];
            EXPECT_TRUE(s.init_busy == p.init_busy && s.outvalid == p.outvalid && s.dataout == p.dataout &&
                        s.done == p.done)
                << "stalled clock " << k;
        }
    }
    return samples;
}

// outvalid marks each element of L once, with the element on dataout:
// column 0 during the load, then column by column; done comes after the
// last write-back, that is one clock before the last element leaves, and
// stays. init_busy is load delayed by the taps that the dimension selects.
void check_stream(const MATRIX_INV_CHOL_TOP_STAGE &s, const CHOL_RUN &run)
{
    const std::vector<CHOL_SAMPLE> samples = enabled_samples(run);
    const int d = s.d;
    // The expected stream is read from the final memories, from the diagonal down in each column:
    // 4 + 3 + 2 + 1 = 10 words for D 4. Comparing whole vectors catches a missing, repeated or
    // misplaced element.
    std::vector<std::uint32_t> expected;
    for (int c = 0; c < d; ++c)
        for (int r = c; r < d; ++r)
            expected.push_back(run.l_words[c * d + r]);
    std::vector<std::uint32_t> marked;
    // Zero means that done has not been seen yet, which works because sample 0 belongs to the
    // reset.
    size_t last_valid = 0, first_done = 0;
    for (size_t k = 0; k < samples.size(); ++k) {
        if (samples[k].outvalid) {
            marked.push_back(samples[k].dataout);
            last_valid = k;
        }
        if (samples[k].done && first_done == 0)
            first_done = k;
        if (first_done) {
            EXPECT_EQ(samples[k].done, 1u) << "done fell at sample " << k;
        }
    }
    EXPECT_EQ(marked, expected);
    EXPECT_EQ(first_done + 1, last_valid);

    // The load: samples 2 to D*D + 1 after the two reset clocks (sample k
    // shows the edge that took input k; the first two are reset).
    std::vector<int> taps = {5, s.r + 5};
    // The middle taps close the gap between the first and the last. For D 4 and R 37, taps 5 and
    // 42 alone would show busy at samples 8 to 23 and 45 to 60, and the bench, which waits for the
    // first fall, would pulse calculate too early. With taps 20 and 35 the signal stays high from
    // 8 to 60.
    if (d == 4)
        taps = {5, 20, 35, s.r + 5};
    else if (d == 6)
        taps = {5, 20, 35, s.r + 6};
    // Samples 0 and 1 are the reset edges and 2 and 3 idle ones, so the first element is taken at
    // the edge of sample 4.
    const size_t first_load = 4;
    int busy_clocks = 0;
    for (size_t k = 0; k < samples.size(); ++k) {
        bool busy = false;
        for (int tap : taps) {
            // The number of the element that this tap shows at sample k. Tap 5 reaches element 0
            // at k = 8, since 8 - 5 + 1 - 4 = 0, and for D 4 element 15 at k = 23.
            const long loaded = static_cast<long>(k) - tap + 1 - static_cast<long>(first_load);
            busy = busy || (loaded >= 0 && loaded < d * d);
        }
        EXPECT_EQ(samples[k].init_busy, busy ? 1u : 0u) << "init_busy at sample " << k;
        busy_clocks += samples[k].init_busy;
    }
    // Guards against a run so short that no sample reaches the busy window, where the comparisons
    // above would all pass with 0.
    EXPECT_GT(busy_clocks, 0);
}

TEST(MatrixInvCholStage, SmallRootFactorsRandomMatrices)
{
    // The fixed latencies of the small path: root 37, dot product 18 or
    // 24 plus the subtractor's 9.
    for (const MATRIX_INV_CHOL_TOP_STAGE &s : {MATRIX_INV_CHOL_TOP_STAGE{4, 2, 4, 37, 27}, MATRIX_INV_CHOL_TOP_STAGE{6, 3, 6, 37, 33}}) {
        SCOPED_TRACE("D " + std::to_string(s.d));
        hdl_testing::ScratchDir dir;
        const std::vector<float> a = chol_random_spd(s.d, static_cast<std::uint64_t>(s.d));
        bool ran = false;
        // The steady run is the reference, and it also finds out whether Icarus is there, so the
        // stalled run below does not ask again.
        const CHOL_RUN steady = run_stage(dir, s, a, false, {}, ran);
        if (!ran)
            GTEST_SKIP() << "Icarus Verilog is not installed";
        check_factor(s, a, steady);
        check_stream(s, steady);
        // Stalls hold the whole stage: the same samples, the same factor.
        const CHOL_RUN stalled = run_stage(dir, s, a, true, {}, ran);
        check_stream(s, stalled);
        // Equal words carry the result of check_factor over to the stalled run, so the factor is
        // not checked twice.
        EXPECT_EQ(stalled.l_words, steady.l_words);
        const std::vector<CHOL_SAMPLE> x = enabled_samples(steady), y = enabled_samples(stalled);
        // Keeps y[k] in range below. init_busy is left out of that loop because check_stream has
        // already compared it with its exact samples in both runs.
        ASSERT_GE(y.size(), x.size());
        for (size_t k = 0; k < x.size(); ++k)
            EXPECT_TRUE(x[k].outvalid == y[k].outvalid && x[k].dataout == y[k].dataout && x[k].done == y[k].done)
                << "sample " << k;
    }
}

// The example sizes, the root unit each dimension takes, and the HDL tools
// on the whole small stage: GHDL on its VHDL, Verilator's lint on its
// Verilog.
TEST(MatrixInvCholStage, SizesRootUnitsAndTheHdlTools)
{
    // Unlike the list in run_stage, this one leaves out enable, reset, the memory addresses and
    // vec_vector_m_data, so the stage is also generated with only part of its ports.
    const std::vector<std::string> ports = {
        "sysclk",  "load",     "calculate", "datain",    "mem1_q",    "mem2_q",    "vec_result", "init_busy",
        "dataout", "outvalid", "done",      "mem1_data", "mem1_wren", "mem2_data", "mem2_wren",  "vec_vector_l_data",
        "vec_aa"};
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_MATRIX_INV_SCH_TOP eight;
    // Only the device family is given, so the widths below also pin the default parameters: 256
    // bits in each vector register are 8 words of 32.
    generate_top(eight, dir, "chotop8.v", "DEVICE_FAMILY=Korvel V", ports);
    ASSERT_EQ(eight.generator_result(), 0);
    EXPECT_EQ(register_bits(eight, "loadff"), 51);
    EXPECT_EQ(register_bits(eight, "dataoutff"), 64);
    EXPECT_EQ(register_bits(eight, "vector_L_ff"), 256);
    EXPECT_EQ(register_bits(eight, "vector_M_ff"), 256);
    // Both counts are checked for each size, so a stage that held both root units, or two of one
    // kind, would fail.
    EXPECT_EQ(count_of<TZL_MRVFP_MATRIX_ROOT_WRP>(eight), 1);
    EXPECT_EQ(count_of<TZL_MRVFP_MATRIX_ROOT_SMALL>(eight), 0);

    // The same D 4 stage that is simulated above: 4 * 32 = 128 vector bits and 4 * 2 = 8 address
    // bits.
    const std::string parameters = "DEVICE_FAMILY=Korvel V,DIMENSION=4,ADD_WIDTH=4,ADD_HWIDTH=2,VECTOR_SIZE=128,"
                                   "HADD_SIZE=8,VECTOR_LATENCY=27,ROOT_LATENCY=37";
    TZL_MRVFP_MATRIX_INV_SCH_TOP four;
    generate_top(four, dir, "chotop4.v", parameters, ports);
    ASSERT_EQ(four.generator_result(), 0);
    EXPECT_EQ(count_of<TZL_MRVFP_MATRIX_ROOT_SMALL>(four), 1);
    EXPECT_EQ(count_of<TZL_MRVFP_MATRIX_ROOT_WRP>(four), 0);
    hdl_testing::LintOptions lint;
    lint.top = "chotop4";
    hdl_testing::LintResult linted = hdl_testing::lint_verilog({dir.file("chotop4.v")}, lint, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(linted);
    EXPECT_TRUE(linted.ok) << linted.output;

    TZL_MRVFP_MATRIX_INV_SCH_TOP vhdl;
    generate_top(vhdl, dir, "chotop4.vhd", parameters, ports);
    ASSERT_EQ(vhdl.generator_result(), 0);
    // The stage itself is the top unit and nothing drives its inputs, so this shows that GHDL
    // accepts and runs the VHDL, not that the results are right.
    hdl_testing::ToolResult result =
        hdl_testing::run_ghdl({dir.file("chotop4.vhd")}, "chotop4", dir.path(), {}, "200ns");
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.output.substr(0, 4000);
}

// The compiled root kernel as the generator compiles it for D 8.
class ROOT_KERNEL : public TZL_MRVFP_MATRIX_INV {
public:
    ROOT_KERNEL()
    {
        EXPECT_TRUE(init_param_list_from_string("WIDTH_EXP=8,WIDTH_MAN=23,DIMENSION=8,DEVICE_FAMILY=Korvel V", false));
        // The language is process-wide and an earlier generation may have
        // left it at VHDL: the kernels are compiled for the Verilog bench.
        set_gen_language(1);
        m_precision = "single";
        // The root names return as file names in the list that the test hands to Icarus, so they
        // must change together.
        m_root_fpc_name = "chol_root_fpc";
        m_root_wrp_name = "mrvfp_matrix_root_wrp";
        // The dot-product kernel is compiled for its latency only. Its files are not simulated,
        // since the bench models that arithmetic itself.
        m_vec_fpc_name = "chol_vec_fpc";
        m_vec_wrp_name = "mrvfp_matrix_vec_wrp";
    }
    // Returns the root and the dot-product latencies.
    std::pair<int, int> compile()
    {
        mi_root_generator();
        mi_vector_generator();
        return {m_root_latency, m_vector_latency};
    }
};

using MatrixInvCholCompiled = CompilerDirectory;

// Simulates the D 8 stage with the root kernel as compiled. Both latencies come from the
// compilation and feed the stage's parameters, the bench's pipeline and the expected init_busy
// taps, so the test follows the compiler if they change.
TEST_F(MatrixInvCholCompiled, CompiledRootKernelFactorsARandomMatrix)
{
    use_real_compiler();
    ROOT_KERNEL kernel;
    const std::pair<int, int> latency = kernel.compile();
    // The [0] is evaluated only when the assertion fails, that is, when there is a message to
    // show.
    ASSERT_TRUE(messages_of(kernel).empty()) << messages_of(kernel)[0];
    ASSERT_GT(latency.first, 0);
    ASSERT_GT(latency.second, 0);
    {
        TZL_MRVFP_MATRIX_INV owner(nullptr, "WIDTH_EXP=8,WIDTH_MAN=23,DEVICE_FAMILY=Korvel V", 0);
        TZL_MRVFPC_LIB *library = new TZL_MRVFPC_LIB(&owner, "fpc_lib", 0);
        // The name given here is the first file in the list below.
        library->set_filename("mrvfp_matrix_1st_core");
        library->get_vlg_lib("matrix_inv");
    }
    // The small stages run without extra files, but the D 8 stage uses the wrapped root unit, so
    // the wrapper, the kernel, their library and the primitive models must be given to Icarus too.
    std::vector<std::string> files = {m_dir.file("mrvfp_matrix_1st_core.v"), m_dir.file("chol_root_fpc.v"),
                                      m_dir.file("mrvfp_matrix_root_wrp.v")};
    for (const std::string &model : primitive_models::verilog_files())
        files.push_back(model);
    // 3 row bits and 6 matrix bits fit D 8 exactly: 8 rows and 64 elements. As in the small path,
    // V is the dot product plus 9 for the subtractor, so a dot product of 27 would give 36.
    const MATRIX_INV_CHOL_TOP_STAGE s{8, 3, 6, latency.first, latency.second + 9};
    SCOPED_TRACE("R " + std::to_string(s.r) + ", V " + std::to_string(s.v));
    const std::vector<float> a = chol_random_spd(s.d, 8);
    bool ran = false;
    // The single run is a stalled one, so the compiled kernel must also hold its state while
    // enable is low, or the stream and the factor would go wrong.
    const CHOL_RUN run = run_stage(m_dir, s, a, true, files, ran);
    if (!ran)
        GTEST_SKIP() << "Icarus Verilog is not installed";
    check_factor(s, a, run);
    check_stream(s, run);
}

}  // namespace
