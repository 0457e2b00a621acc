// The whole inverter end to end: a design generated in a scratch working
// directory with the real datapath compiler, then simulated in Icarus with
// the primitive models and the core library, inverting random symmetric
// positive-definite matrices loaded word by word, against the exact inverse.
#ifndef MATRIX_INV_TOP_TESTING_H
#define MATRIX_INV_TOP_TESTING_H

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <future>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_compiler.h"
#include "generator_testing.h"
#include "hdl_testing.h"
#include "matrix_inv_testing.h"
#include "primitive_models.h"
#include "tzl_mrvfp_matrix_inv.h"

namespace matrix_inv_top_testing {

using matrix_inv_testing::float_of;
using matrix_inv_testing::word_of;

inline const std::vector<std::string> kTopPorts = {"sysclk", "enable",   "reset",    "load", "datain",
                                            "busy",   "dataout", "outvalid", "done"};

struct DESIGN {
    const char *name;
    int d, blocks;
    const char *family;
    bool double_precision = false;
};

inline std::string design_parameters(const DESIGN &c)
{
    return std::string("DEVICE_FAMILY=") + c.family +
           (c.double_precision ? ",WIDTH_EXP=11,WIDTH_MAN=52" : ",WIDTH_EXP=8,WIDTH_MAN=23") +
           ",DIMENSION=" + std::to_string(c.d) + ",BLOCKS=" + std::to_string(c.blocks);
}

// A word of the design's format and the number it holds.
inline std::uint64_t word_of_value(double value, bool double_precision)
{
    if (!double_precision)
        return matrix_inv_testing::word_of(static_cast<float>(value));
    std::uint64_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

inline double value_of_word(std::uint64_t word, bool double_precision)
{
    if (!double_precision)
        return matrix_inv_testing::float_of(static_cast<std::uint32_t>(word));
    double value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// A random symmetric positive-definite matrix: B Bt + D I with B uniform
// in (-1, 1), each element rounded once to the design's format, so that
// its condition stays small.
inline std::vector<double> random_spd_values(int d, std::mt19937_64 &rng, bool double_precision)
{
    std::uniform_real_distribution<double> entry(-1.0, 1.0);
    std::vector<double> b(d * d);
    for (double &x : b)
        x = entry(rng);
    std::vector<double> a(d * d);
    for (int r = 0; r < d; ++r)
        for (int c = 0; c <= r; ++c) {
            double sum = r == c ? d : 0.0;
            for (int k = 0; k < d; ++k)
                sum += b[r * d + k] * b[c * d + k];
            a[r * d + c] = a[c * d + r] = double_precision ? sum : static_cast<float>(sum);
        }
    return a;
}

// The same for single-precision numbers.
inline std::vector<float> random_spd(int d, std::mt19937_64 &rng)
{
    const std::vector<double> a = random_spd_values(d, rng, false);
    return std::vector<float>(a.begin(), a.end());
}

// The inverse of A by Gauss-Jordan elimination in long double, whose
// rounding is far below single precision's and eleven bits below
// double's.
template <class T> inline std::vector<long double> exact_inverse(int d, const std::vector<T> &a)
{
    std::vector<long double> m(d * 2 * d, 0.0L);
    for (int r = 0; r < d; ++r) {
        for (int c = 0; c < d; ++c)
            m[r * 2 * d + c] = a[r * d + c];
        m[r * 2 * d + d + r] = 1.0L;
    }
    for (int p = 0; p < d; ++p) {
        const long double pivot = m[p * 2 * d + p];
        for (int c = 0; c < 2 * d; ++c)
            m[p * 2 * d + c] /= pivot;
        for (int r = 0; r < d; ++r) {
            if (r == p)
                continue;
            const long double f = m[r * 2 * d + p];
            for (int c = 0; c < 2 * d; ++c)
                m[r * 2 * d + c] -= f * m[p * 2 * d + c];
        }
    }
    std::vector<long double> inverse(d * d);
    for (int r = 0; r < d; ++r)
        for (int c = 0; c < d; ++c)
            inverse[r * d + c] = m[r * 2 * d + d + c];
    return inverse;
}

template <class T> inline long double frobenius(const std::vector<T> &x)
{
    long double sum = 0;
    for (const T &v : x)
        sum += static_cast<long double>(v) * static_cast<long double>(v);
    return std::sqrt(sum);
}

// The bench: two reset clocks, matrix `first` loaded word by word, row by
// row, then clocks until done; then matrix `second` loaded the same way
// and `idle` clocks; then, with `after_reset`, a reset and `second` again
// until done. Prints "C <clock> <busy> <done> <outvalid>" whenever one of
// the three changes, "O <clock> <word>" for every clock with outvalid,
// "L <clock>" at each clock that takes the first word of a load and "R"
// at the reset. Words are `width` bits wide.
inline std::string top_bench_words(int d, int width, const std::vector<std::uint64_t> &first,
                                   const std::vector<std::uint64_t> &second, int idle, bool after_reset)
{
    const std::string bus = "[" + std::to_string(width - 1) + ":0]";
    std::ostringstream tb;
    tb << "`timescale 1ns/1ps\nmodule tb;\n"
       << "  reg sysclk = 0, enable = 1, reset = 1, load = 0;\n  reg " << bus << " datain = 0;\n"
       << "  wire busy, outvalid, done;\n  wire " << bus << " dataout;\n"
       << "  reg " << bus << " first [0:" << d * d - 1 << "];\n  reg " << bus << " second [0:" << d * d - 1 << "];\n"
       << "  reg [2:0] last = 3'bxxx;\n  integer clock = 0, k, waited;\n"
       << "  mi dut (.sysclk(sysclk), .enable(enable), .reset(reset), .load(load), .datain(datain), .busy(busy),\n"
       << "    .dataout(dataout), .outvalid(outvalid), .done(done));\n"
       << "  always @(posedge sysclk) begin\n"
       << "    if ({busy, done, outvalid} !== last) $display(\"C %0d %b %b %b\", clock, busy, done, outvalid);\n"
       << "    last = {busy, done, outvalid};\n"
       << "    if (outvalid) $display(\"O %0d %h\", clock, dataout);\n"
       << "    clock = clock + 1;\n  end\n"
       << "  task tick; begin #5 sysclk = 1; #5 sysclk = 0; end endtask\n"
       << "  task run_until_done; begin\n"
       << "    waited = 0; tick;\n"
       << "    while (!done && waited < 200000) begin tick; waited = waited + 1; end\n"
       << "    for (k = 0; k < 4; k = k + 1) tick;\n  end endtask\n"
       << "  initial begin\n";
    for (int k = 0; k < d * d; ++k)
        tb << "    first[" << k << "] = " << width << "'h" << std::hex << first[k] << "; second[" << std::dec << k
           << "] = " << width << "'h" << std::hex << second[k] << std::dec << ";\n";
    tb << "    tick; tick; reset = 0; tick;\n"
       << "    $display(\"L %0d\", clock);\n"
       << "    for (k = 0; k < " << d * d << "; k = k + 1) begin load = 1; datain = first[k]; tick; end\n"
       << "    load = 0; datain = 0;\n    run_until_done;\n"
       << "    $display(\"L %0d\", clock);\n"
       << "    for (k = 0; k < " << d * d << "; k = k + 1) begin load = 1; datain = second[k]; tick; end\n"
       << "    load = 0; datain = 0;\n    for (k = 0; k < " << idle << "; k = k + 1) tick;\n";
    if (after_reset)
        tb << "    $display(\"R\"); reset = 1; tick; tick; reset = 0; tick;\n"
           << "    $display(\"L %0d\", clock);\n"
           << "    for (k = 0; k < " << d * d << "; k = k + 1) begin load = 1; datain = second[k]; tick; end\n"
           << "    load = 0; datain = 0;\n    run_until_done;\n";
    tb << "    $finish;\n  end\nendmodule\n";
    return tb.str();
}

inline std::string top_bench(int d, const std::vector<float> &first, const std::vector<float> &second, int idle)
{
    std::vector<std::uint64_t> first_words, second_words;
    for (float x : first)
        first_words.push_back(word_of(x));
    for (float x : second)
        second_words.push_back(word_of(x));
    return top_bench_words(d, 32, first_words, second_words, idle, true);
}

// One inversion as the bench saw it: the words with their clocks and the
// changes of busy, done and outvalid.
struct RUN {
    long load = -1;
    std::vector<long> clocks;
    std::vector<std::uint64_t> words;
    struct CHANGE {
        long clock;
        bool busy, done, outvalid;
    };
    std::vector<CHANGE> changes;
};

// Splits the trace at the loads and the reset: the first inversion, the
// load after done and the inversion after the reset.
inline std::vector<RUN> read_trace(const std::string &output, bool &reset_seen)
{
    std::vector<RUN> runs;
    std::istringstream lines(output);
    std::string line;
    reset_seen = false;
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        std::string tag;
        f >> tag;
        if (tag == "L") {
            runs.emplace_back();
            f >> runs.back().load;
        } else if (tag == "R") {
            reset_seen = true;
        } else if (tag == "O" && !runs.empty()) {
            long clock;
            std::string word;
            f >> clock >> word;
            runs.back().clocks.push_back(clock);
            runs.back().words.push_back(std::stoull(word, nullptr, 16));
        } else if (tag == "C") {
            RUN::CHANGE c;
            std::string bits[3];
            f >> c.clock >> bits[0] >> bits[1] >> bits[2];
            c.busy = bits[0] == "1";
            c.done = bits[1] == "1";
            c.outvalid = bits[2] == "1";
            if (!runs.empty())
                runs.back().changes.push_back(c);
        }
    }
    return runs;
}

// X within the bound of an inverse through the factorisation, with its
// words on D^2 clocks, and busy and done as the sequencer drives them.
inline void check_inversion_values(const RUN &run, int d, const std::vector<double> &a, bool double_precision)
{
    ASSERT_EQ(run.words.size(), static_cast<size_t>(d * d));
    const std::vector<long double> exact = exact_inverse(d, a);
    std::vector<long double> error(d * d);
    for (int k = 0; k < d * d; ++k)
        error[k] = value_of_word(run.words[k], double_precision) - exact[k];
    const long double u = std::ldexp(1.0L, double_precision ? -52 : -24);
    const long double kappa = frobenius(a) * frobenius(exact);
    const long double bound = 16 * d * kappa * u * frobenius(exact);
    EXPECT_LE(frobenius(error), bound) << "relative error " << static_cast<double>(frobenius(error) / frobenius(exact));

    // busy rises and done falls one clock after the clock that takes the
    // first word (the bench sees registers one clock after they change);
    // they stay opposite; outvalid is high on exactly the clocks
    // of the words; done comes back after the last word and busy falls
    // with it.
    long busy_from = -1, busy_to = -1, outvalid_clocks = 0, outvalid_since = -1;
    for (const RUN::CHANGE &c : run.changes) {
        EXPECT_NE(c.busy, c.done) << "clock " << c.clock;
        if (c.busy && busy_from < 0)
            busy_from = c.clock;
        if (!c.busy && busy_from >= 0 && busy_to < 0)
            busy_to = c.clock;
        if (outvalid_since >= 0)
            outvalid_clocks += c.clock - outvalid_since;
        outvalid_since = c.outvalid ? c.clock : -1;
    }
    EXPECT_EQ(outvalid_since, -1);
    EXPECT_EQ(outvalid_clocks, d * d);
    EXPECT_EQ(busy_from, run.load + 2);
    EXPECT_GT(busy_to, run.clocks.back());
    EXPECT_LE(busy_to, run.clocks.back() + 3);
}

inline void check_inversion(const RUN &run, int d, const std::vector<float> &a)
{
    check_inversion_values(run, d, std::vector<double>(a.begin(), a.end()), false);
}

using MatrixInvTop = CompilerDirectory;

// Generates `c` in Verilog into mi.v and returns the files of the design
// besides mi.v: the compiled kernels, their wrappers and the core library.
inline std::vector<std::string> generate_verilog(const DESIGN &c, const hdl_testing::ScratchDir &dir,
                                          std::vector<std::string> &messages, std::string &text)
{
    TZL_MRVFP_MATRIX_INV gen;
    text = generate_top(gen, dir, "mi.v", design_parameters(c), kTopPorts);
    messages = messages_of(gen);
    std::vector<std::string> files;
    for (const std::string &f : files_with(dir.path(), ".v"))
        if (f != dir.file("mi.v") && f.find("/tb") == std::string::npos)
            files.push_back(f);
    return files;
}

// Generates `c` in its own directory and runs the bench on it: a random
// matrix inverted, a second one loaded after done and ignored, then, with
// `after_reset`, inverted after a reset. Verilator's lint accepts the
// generated set; it runs beside the Icarus compilation.
inline void check_end_to_end(const DESIGN &c, std::uint64_t seed, bool after_reset = true)
{
    hdl_testing::ScratchDir dir;
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    std::vector<std::string> messages;
    std::string text;
    std::vector<std::string> files = generate_verilog(c, dir, messages, text);
    ASSERT_NE(text.find("VALID FILE"), std::string::npos) << text.substr(0, 2000);
    EXPECT_TRUE(messages.empty()) << messages[0];

    hdl_testing::LintOptions lint;
    lint.top = "mi";
    std::vector<std::string> design = files;
    design.push_back(dir.file("mi.v"));
    for (const std::string &model : primitive_models::verilog_files())
        design.push_back(model);
    hdl_testing::Tools tools;
    // The product cores' clock and clear reach thousands of instances.
    tools.icarus_drop_unused_nets = false;
    std::future<hdl_testing::LintResult> linting =
        std::async(std::launch::async, [design, lint, &dir, tools] { return hdl_testing::lint_verilog(design, lint, dir.path(), tools); });

    std::mt19937_64 rng(seed);
    const bool dp = c.double_precision;
    const std::vector<double> first = random_spd_values(c.d, rng, dp), second = random_spd_values(c.d, rng, dp);
    std::vector<std::uint64_t> first_words, second_words;
    for (double x : first)
        first_words.push_back(word_of_value(x, dp));
    for (double x : second)
        second_words.push_back(word_of_value(x, dp));
    // A load that was taken shows busy two clocks after its first word,
    // inside the load itself: a few clocks after it are enough.
    const int idle = 4;
    design.push_back(dir.write("tb.v", top_bench_words(c.d, dp ? 64 : 32, first_words, second_words, idle, after_reset)));
    const hdl_testing::ToolResult sim = hdl_testing::run_icarus(design, "tb", dir.path(), tools);
    const hdl_testing::LintResult linted = linting.get();
    if (linted.missing_tool.empty()) {
        EXPECT_TRUE(linted.ok) << linted.output.substr(0, 4000);
    }
    HDL_TESTING_SKIP_IF_MISSING(sim);
    ASSERT_TRUE(sim.ok) << sim.output.substr(0, 4000);
    bool reset_seen = false;
    const std::vector<RUN> runs = read_trace(sim.output, reset_seen);
    EXPECT_EQ(reset_seen, after_reset);
    ASSERT_EQ(runs.size(), after_reset ? 3u : 2u) << sim.output.substr(0, 4000);
    {
        SCOPED_TRACE("first matrix");
        check_inversion_values(runs[0], c.d, first, dp);
    }
    // After done a load changes nothing: no word, busy low, done high.
    EXPECT_TRUE(runs[1].words.empty());
    for (const RUN::CHANGE &change : runs[1].changes)
        EXPECT_FALSE(change.busy) << "clock " << change.clock;
    if (after_reset) {
        SCOPED_TRACE("second matrix after the reset");
        check_inversion_values(runs[2], c.d, second, dp);
    }
}

}  // namespace matrix_inv_top_testing

#endif
