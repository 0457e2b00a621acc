// The compiler's settings against the library's cores: one single and one
// double program, each computing products, sums, a dot product, reciprocals,
// inverse square roots and literals at once, compiled under every option
// alone, with and without synthesis, and under the option sets the matrix
// generators pass.  Each datapath runs in GHDL at the latency the compiler
// printed against an exact reference; the library file is written and
// analysed once per group of settings, settings that give the same datapath
// share its check, and the VHDL datapaths run a few to a simulation, side
// by side.  The Verilog forms run in Icarus on the Verilog library and pass
// the lint.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analysed_library.h"
#include "compiled_datapath.h"
#include "vlg_check.h"

namespace {

#ifdef MRVFPC_PROGRAM

using Options = std::vector<std::string>;
using Values = std::vector<double>;

struct SweepProgram {
    const char *name;
    bool dbl;
    // One value per output, from a, b, c, d.
    std::function<Values(const Values &)> reference;
    // In units in the last place: the truncations of the internal formats
    // and of the reciprocal estimates, over up to three operations.
    double tolerance;
    std::vector<Values> exact;  // operands whose results are all representable
};

const char *const EXPRESSIONS[][2] = {
    {"p", "a * b"},          {"s", "a + b - c"},           {"t", "a * c + b * d"},
    {"r", "inv(a)"},         {"q", "invsqr(b)"},           {"w", "a * 5 + c - 1.0"},
    {"m", "inv(c) * d + b"}, {"u", "(a + b) * c"},         {"v", "a * b * d"},
};

Values reference(const Values &x)
{
    const long double a = x[0], b = x[1], c = x[2], d = x[3];
    const long double all[] = {a * b, a + b - c, a * c + b * d, 1 / a, 1 / std::sqrt(b),
                               a * 5 + c - 1, d / c + b, (a + b) * c, a * b * d};
    Values out;
    for (long double v : all)
        out.push_back(double(v));
    return out;
}

std::string program_text(bool dbl)
{
    std::string text = dbl ? "double a, b, c, d" : "float a, b, c, d";
    for (const auto &e : EXPRESSIONS)
        text += std::string(", ") + e[0];
    text += ";\nvoid main() {\n";
    for (const auto &e : EXPRESSIONS)
        text += std::string(e[0]) + " = " + e[1] + ";\n";
    return text + "}\n";
}

const SweepProgram SWEEP_PROGRAMS[] = {
    {"fsweep", false, reference, 4, {{2, 4, 1, 0.5}, {32, 16, 0.5, 8}, {2, 4, -1, 1}, {-2, 4, 1, 8}}},
    // A negative operand enters a double datapath as its ones' complement
    // unless conversions round: the exact operands are positive.
    {"dsweep", true, reference, 3, {{2, 4, 1, 0.5}, {32, 16, 0.5, 8}}},
};

// Every option alone, or each of them with synthesis.
std::vector<Options> sweep_settings(bool synthesized)
{
    const Options alone[] = {{},         {"-ds"},      {"-mm", "36"}, {"-fd", "3"}, {"-ni"},       {"-no"},
                             {"-rc"},    {"-rn"},      {"-op"},       {"-ns", "1"}, {"-ns", "2"},  {"-ns", "3"},
                             {"-ps"},    {"-xc", "2"}, {"-da"},       {"-k3"},      {"-k5"},       {"-mv", "0"},
                             {"-mv", "2"}, {"-mv", "3"}};
    std::vector<Options> out;
    for (Options o : alone) {
        if (synthesized)
            o.push_back("-sy");
        out.push_back(o);
    }
    return out;
}

// The option sets of the matrix generators, by precision.
std::vector<Options> generator_settings(bool dbl)
{
    if (dbl)
        return {{"-k3", "-sy", "-xc", "16"}, {"-sy", "-xc", "16"}};
    return {{"-k5", "-sy", "-mm", "36", "-xc", "16"},
            {"-k5", "-mv", "2", "-sy", "-mm", "36", "-xc", "16"},
            {"-k3", "-sy", "-mm", "36", "-xc", "16"},
            {"-sy", "-mm", "36", "-xc", "16"}};
}

bool has(const Options &options, const char *option)
{
    for (const std::string &o : options)
        if (o == option)
            return true;
    return false;
}

std::string trace_text(const SweepProgram &p, const Options &options)
{
    std::string trace = p.name;
    for (const std::string &o : options)
        trace += " " + o;
    return trace;
}

hdl_testing::DatapathTest sweep_test(const SweepProgram &p, unsigned latency)
{
    hdl_testing::DatapathTest t;
    t.top = p.name;
    const hdl_testing::ValueKind kind = p.dbl ? hdl_testing::ValueKind::Double : hdl_testing::ValueKind::Single;
    for (const char *input : {"a", "b", "c", "d"})
        t.inputs.push_back({input, kind});
    for (const auto &e : EXPRESSIONS)
        t.outputs.push_back({e[0], kind});
    t.latency = latency;
    t.reference = p.reference;
    t.tolerance_ulps = p.tolerance;
    t.corner_cases = p.exact;
    // A simulated cycle of a double datapath costs GHDL over ten
    // milliseconds: the settings are the sweep, and a few random operands
    // of each kind per setting show that its datapath computes (the cores'
    // own tests draw many more).
    t.random_vectors = 16;
    // Half the vectors: the first operand outweighs the others and no sum
    // cancels.  The other half: a negative a of close magnitude to b, so
    // that a + b loses one or two leading bits before its product with c,
    // while c and d keep the program's other sums from cancelling deeply.
    const bool dbl = p.dbl;
    t.random_input = [dbl](std::mt19937_64 &rng) {
        Values v = mrvfpc_lib_testing::random_operands(rng, 4, true);
        if (rng() & 1) {
            std::uniform_real_distribution<double> b(48.0, 64.0), ratio(0.5, 0.75), c(1.0, 2.0), d(8.0, 12.0);
            v = {0, b(rng), c(rng), d(rng)};
            v[0] = -v[1] * ratio(rng);
        }
        if (!dbl)
            for (double &x : v)
                x = double(float(x));
        return v;
    };
    return t;
}

// Runs `check(k)` for k below `count` on a few threads: every check is a
// chain of tool processes in a directory of its own.
void run_side_by_side(size_t count, const std::function<void(size_t)> &check)
{
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w)
        workers.emplace_back([&] {
            for (size_t k = next++; k < count; k = next++)
                check(k);
        });
    for (std::thread &w : workers)
        w.join();
}

using mrvfpc_lib_testing::AnalysedLibrary;

// A double program with products under the Korvel V setting: the compiler
// refuses it and writes no file.
void expect_refused(const mrvfpc_lib_testing::Compiled &c, const hdl_testing::ScratchDir &dir, const char *file)
{
    EXPECT_EQ(c.status, 1) << c.log;
    EXPECT_NE(c.log.find("EMIT1: The core library has no core for the operation * (YDouble, core nfx_mulfp2x)"),
              std::string::npos)
        << c.log;
    EXPECT_FALSE(std::filesystem::exists(dir.file(file)));
}

// A datapath compiled under the name `name` into `file`, with the name
// `as` in its place: settings whose datapaths read the same this way
// compute the same.
std::string renamed(const std::string &file, const std::string &name, const std::string &as)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string out = text.str();
    for (size_t at = out.find(name); at != std::string::npos; at = out.find(name, at + as.size()))
        out.replace(at, name.size(), as);
    return out;
}

// One setting of a sweep, compiled under a name of its own.
struct SweepCase {
    const SweepProgram *program = nullptr;
    Options options;
    std::string name;
    std::unique_ptr<hdl_testing::ScratchDir> dir;
    unsigned latency = 0;  // 0: not checked in simulation
    std::string datapath;  // under the program's own name
};

// The checked settings by datapath: the first of each group stands for all.
std::vector<std::vector<size_t>> by_datapath(const std::vector<SweepCase> &cases)
{
    std::vector<std::vector<size_t>> same;
    for (size_t k = 0; k < cases.size(); ++k) {
        if (cases[k].latency == 0)
            continue;
        auto found = std::find_if(same.begin(), same.end(), [&](const std::vector<size_t> &s) {
            const SweepCase &first = cases[s[0]];
            return first.program == cases[k].program && first.latency == cases[k].latency &&
                   first.datapath == cases[k].datapath;
        });
        if (found == same.end())
            same.push_back({k});
        else
            found->push_back(k);
    }
    return same;
}

// Checks one datapath of each group of `same`, `batch` to a simulation run
// by `simulate` on the datapath files, and gives every setting of the group
// the result.  GHDL elaborates the library's cores once for the datapaths
// of a simulation; Icarus gains nothing from more than one.
void check_in_batches(
    const std::vector<SweepCase> &cases, const std::vector<std::vector<size_t>> &same, size_t batch,
    const char *extension,
    const std::function<std::vector<hdl_testing::DatapathCheckResult>(
        const std::vector<hdl_testing::DatapathTest> &, const std::vector<std::string> &, const std::string &)>
        &simulate)
{
    const size_t batches = (same.size() + batch - 1) / batch;
    run_side_by_side(batches, [&](size_t b) {
        const size_t first = b * batch, last = std::min(same.size(), first + batch);
        hdl_testing::ScratchDir dir;
        std::vector<hdl_testing::DatapathTest> tests;
        std::vector<std::string> datapaths;
        for (size_t g = first; g < last; ++g) {
            const SweepCase &c = cases[same[g][0]];
            tests.push_back(sweep_test(*c.program, c.latency));
            tests.back().top = c.name;
            datapaths.push_back(c.dir->file(c.name + extension));
        }
        const std::vector<hdl_testing::DatapathCheckResult> results = simulate(tests, datapaths, dir.path());
        ASSERT_EQ(results.size(), tests.size());
        for (size_t g = first; g < last; ++g)
            for (size_t k : same[g]) {
                SCOPED_TRACE(trace_text(*cases[k].program, cases[k].options));
                EXPECT_TRUE(results[g - first].ok) << results[g - first].report();
            }
    });
}

// The settings of one half of a precision's sweep: every option alone, or
// every option with synthesis and the generators' option sets.  Each
// setting compiles the program under a name of its own; settings that give
// the same datapath share its check, and the distinct datapaths run a few
// to a simulation.
void vhdl_sweep(bool dbl, bool synthesized)
{
    const AnalysedLibrary library;
    HDL_TESTING_SKIP_IF_MISSING(library.analysis());
    ASSERT_TRUE(library.analysis().ok) << library.analysis().output;
    const SweepProgram &p = SWEEP_PROGRAMS[dbl ? 1 : 0];
    std::vector<Options> settings = sweep_settings(synthesized);
    if (synthesized)
        for (const Options &o : generator_settings(dbl))
            settings.push_back(o);
    const std::string text = program_text(dbl);
    std::vector<SweepCase> cases(settings.size());
    run_side_by_side(settings.size(), [&](size_t k) {
        SweepCase &c = cases[k];
        c.program = &p;
        c.options = settings[k];
        SCOPED_TRACE(trace_text(p, c.options));
        c.name = std::string(p.name) + "_s" + std::to_string(k);
        c.dir = std::make_unique<hdl_testing::ScratchDir>();
        const mrvfpc_lib_testing::Compiled compiled = mrvfpc_lib_testing::compile_program(*c.dir, c.name, text, c.options);
        if (dbl && has(c.options, "-k5")) {
            expect_refused(compiled, *c.dir, (c.name + ".vhd").c_str());
            return;
        }
        ASSERT_EQ(compiled.status, 0) << compiled.log;
        const unsigned latency = mrvfpc_lib_testing::printed_latency(compiled.log);
        ASSERT_GT(latency, 0u);
        c.datapath = renamed(c.dir->file(c.name + ".vhd"), c.name, p.name);
        c.latency = latency;
    });
    check_in_batches(cases, by_datapath(cases), 4, ".vhd",
                     [&](const std::vector<hdl_testing::DatapathTest> &tests, const std::vector<std::string> &datapaths,
                         const std::string &workdir) {
                         EXPECT_TRUE(library.seed(workdir));
                         return hdl_testing::check_datapaths_vhdl(tests, datapaths, workdir, library.tools());
                     });
}

// One test per half, so that the halves run side by side and each stays
// within the time a test is given; each analyses the library once.
TEST(MrvfpcLibSweep, SinglePrecisionUnderEachOptionInVhdl) { vhdl_sweep(false, false); }

TEST(MrvfpcLibSweep, SinglePrecisionSynthesizedAndGeneratorSettingsInVhdl) { vhdl_sweep(false, true); }

TEST(MrvfpcLibSweep, DoublePrecisionUnderEachOptionInVhdl) { vhdl_sweep(true, false); }

TEST(MrvfpcLibSweep, DoublePrecisionSynthesizedAndGeneratorSettingsInVhdl) { vhdl_sweep(true, true); }

// Synthesis and the generators' option sets, in Verilog: Icarus on the
// Verilog library, and Verilator's lint on the datapath with it, where the
// datapath's only warnings are for the function outputs it leaves open and
// the index of its start pipeline.  One lint takes every datapath at once,
// each from its own top down: the library's cores that several datapaths
// share are read and elaborated once, and every datapath's warnings are
// those it gets linted alone.
TEST(MrvfpcLibSweep, GeneratorSettingsInVerilog)
{
    hdl_testing::ScratchDir library_dir;
    ASSERT_TRUE(mrvfpc_lib_testing::write_verilog_library(library_dir, "matrix_inv"));
    std::vector<SweepCase> cases;
    for (const SweepProgram &p : SWEEP_PROGRAMS) {
        std::vector<Options> settings = {{"-sy"}};
        for (const Options &o : generator_settings(p.dbl))
            settings.push_back(o);
        Options refused = {"-k5", "-sy"};
        if (p.dbl)
            settings.push_back(refused);
        for (Options &o : settings) {
            o.push_back("-vlg");
            cases.emplace_back();
            cases.back().program = &p;
            cases.back().options = o;
        }
    }
    auto with_library = [&](const std::vector<std::string> &datapaths) {
        std::vector<std::string> sources = {library_dir.file("fpc_lib.v")};
        sources.insert(sources.end(), datapaths.begin(), datapaths.end());
        for (const std::string &m : primitive_models::verilog_files())
            sources.push_back(m);
        return sources;
    };
    run_side_by_side(cases.size(), [&](size_t k) {
        SweepCase &c = cases[k];
        const SweepProgram &p = *c.program;
        SCOPED_TRACE(trace_text(p, c.options));
        c.name = std::string(p.name) + "_s" + std::to_string(k);
        c.dir = std::make_unique<hdl_testing::ScratchDir>();
        const mrvfpc_lib_testing::Compiled compiled =
            mrvfpc_lib_testing::compile_program(*c.dir, c.name, program_text(p.dbl), c.options);
        if (p.dbl && has(c.options, "-k5")) {
            expect_refused(compiled, *c.dir, (c.name + ".v").c_str());
            return;
        }
        ASSERT_EQ(compiled.status, 0) << compiled.log;
        const unsigned latency = mrvfpc_lib_testing::printed_latency(compiled.log);
        ASSERT_GT(latency, 0u);
        c.datapath = renamed(c.dir->file(c.name + ".v"), c.name, p.name);
        c.latency = latency;
    });
    std::vector<std::string> files, tops;
    for (const SweepCase &c : cases)
        if (c.latency > 0) {
            files.push_back(c.dir->file(c.name + ".v"));
            tops.push_back(c.name);
        }
    ASSERT_FALSE(files.empty());
    // The lint runs beside the simulations.
    hdl_testing::LintResult lint;
    std::thread linting([&] {
        lint = hdl_testing::lint_verilog_designs(with_library(files), tops, {"lint_all", false, {}},
                                                 library_dir.path());
    });
    check_in_batches(cases, by_datapath(cases), 1, ".v",
                     [&](const std::vector<hdl_testing::DatapathTest> &tests, const std::vector<std::string> &datapaths,
                         const std::string &workdir) {
                         return hdl_testing::check_datapaths_verilog(tests, with_library(datapaths), workdir);
                     });
    linting.join();
    EXPECT_TRUE(lint.ok) << lint.output;
    for (const SweepCase &c : cases) {
        if (c.latency == 0)
            continue;
        SCOPED_TRACE(trace_text(*c.program, c.options));
        const std::string file = c.dir->file(c.name + ".v");
        for (const std::string &error : lint.errors)
            EXPECT_EQ(error.find(file), std::string::npos) << error;
        // The library's own warnings are its tests' business; the datapath
        // leaves the function outputs it does not use open, and the start
        // pipeline's loop counter is an integer wider than its index.
        for (const std::string &warning : lint.warnings) {
            if (warning.find(file) == std::string::npos)
                continue;
            EXPECT_TRUE(warning.find("PINMISSING") != std::string::npos ||
                        warning.find("Bit extraction of var[") != std::string::npos)
                << warning;
        }
    }
}

// A sum that cancels and feeds a product: the normaliser in front of the
// multiplier must bring the sum's leading bit up to the unit position, in
// either precision and whether or not input normalisation is asked for.
void check_cancelling_sum(bool dbl, const Options &options, const std::vector<Values> &exact = {})
{
    hdl_testing::ScratchDir dir;
    const std::string text = mrvfpc_lib_testing::single_program(3, "(a + b) * c", dbl ? "double " : "float ");
    const unsigned latency =
        mrvfpc_lib_testing::printed_latency(mrvfpc_lib_testing::compile(dir, "cancel", text, options));
    ASSERT_GT(latency, 0u);
    ASSERT_TRUE(mrvfpc_lib_testing::write_library(dir, "matrix_inv"));
    hdl_testing::Tools tools;
    tools.ghdl_flags = {"-fsynopsys"};
    tools.vhdl_libraries = primitive_models::vhdl_libraries();
    hdl_testing::DatapathTest t = mrvfpc_lib_testing::datapath_test(
        "cancel", 3, dbl, latency, [](const Values &v) { return (v[0] + v[1]) * v[2]; });
    t.corner_cases = {{-2, 4, 1}, {2, -4, 1}, {-2, 1, 3}, {-1, 4, 1}};
    if (!exact.empty())
        t.corner_cases = exact;
    // A negative operand enters as its ones' complement unless conversions
    // round, and a deep cancellation brings that last unit up into the
    // result: such sums are exact with rounded conversions only.
    if (has(options, "-rc")) {
        t.corner_cases.push_back({3, -2.75, 5});
        t.corner_cases.push_back({-1024, 1025, 0.75});
        t.corner_cases.push_back({-65, 64.5, -3});
    }
    // Truncated double conversions: the result's last place.
    t.tolerance_ulps = dbl && !has(options, "-rc") ? 1 : 0;
    t.random_vectors = 0;
    const hdl_testing::DatapathCheckResult r =
        hdl_testing::check_datapath_vhdl(t, {dir.file("fpc_lib.vhd"), dir.file("cancel.vhd")}, dir.path(), tools);
    HDL_TESTING_SKIP_IF_MISSING(r);
    EXPECT_TRUE(r.ok) << r.report();
}

TEST(MrvfpcLibSweep, CancellingSumIntoAProductWithInputNormalisation)
{
    check_cancelling_sum(false, {"-ni"});
    check_cancelling_sum(false, {"-ni", "-rc", "-ns", "1"});
}

TEST(MrvfpcLibSweep, CancellingSumIntoAProductWithoutInputNormalisation)
{
    check_cancelling_sum(false, {});
    check_cancelling_sum(false, {"-rc"});
    check_cancelling_sum(false, {"-rc", "-mm", "36", "-sy"});
    check_cancelling_sum(false, {"-rc", "-no"});
}

TEST(MrvfpcLibSweep, CancellingDoubleSumIntoAProduct)
{
    check_cancelling_sum(true, {});
    check_cancelling_sum(true, {"-rc", "-sy"});
}

// A sum that cancels to zero reaches the multiplier as a zero mantissa
// without the zero flag (all ones when negatives enter as ones'
// complements): the product must come out zero, not as the other operand's
// exponent over an empty mantissa, a tiny number in single precision and
// -256 in double.
TEST(MrvfpcLibSweep, SumCancellingToZeroIntoAProduct)
{
    for (bool dbl : {false, true})
        for (const Options &options : {Options{}, Options{"-ni"}, Options{"-rc"}})
            check_cancelling_sum(dbl, options, {{3, -3, 8}, {-3, 3, 1e30}});
}

// Sums that cancel exactly, and dot products whose products cancel, reach
// the cores after them as +0 (an empty mantissa, exponent 0, no zero
// flag), as IEEE's x - x is, whatever exponent their operands had, up to
// the top of the range, and however negatives entered.  Each row is a
// program on operands that cancel, its result given in terms of that zero;
// the inverse square root of a zero is the infinity of its sign.
enum class Cancels {
    exactly,        // equal operands subtracted
    by_complement,  // opposite operands added
    in_dot_adder,   // equal products subtracted, in the dot-product adder under its settings
};

struct CancelledZero {
    const char *name;
    const char *expression;
    unsigned inputs;
    Cancels cancels;
    std::function<double(const Values &, double zero)> result;
    std::vector<Values> (*operands)(bool dbl);
};

double reciprocal(const Values &, double zero) { return 1 / zero; }
double inverse_root(const Values &, double zero) { return 1 / std::sqrt(zero); }
double itself(const Values &, double zero) { return zero; }

// The largest operands of a precision: their exponent, with the headroom
// of a sum, lies past the top of the range.
double near_top(bool dbl) { return dbl ? 1.5e308 : 3e38; }

std::vector<Values> equal(bool dbl)
{
    const double top = near_top(dbl);
    return {{3, 3}, {-5, -5}, {1e30, 1e30}, {0.375, 0.375}, {top, top}, {-top, -top}};
}

std::vector<Values> opposite(bool dbl)
{
    const double top = near_top(dbl);
    return {{3, -3}, {-5, 5}, {1e30, -1e30}, {top, -top}, {-top, top}};
}

// Four inputs and a factor: a * b = c * d, products of 2^124 and 2^126
// among them.
std::vector<Values> equal_products(bool)
{
    return {{3, 4, 2, 6, 8},         {0.5, 8, 2, 2, 1e30},
            {1024, 0.25, 16, 16, 3}, {1.5, 1.5, 0.75, 3, -7},
            {0x1p62, 0x1p62, 0x1p63, 0x1p61, 8}, {0x1p63, 0x1p63, 0x1p64, 0x1p62, 0.5}};
}

const CancelledZero CANCELLED_ZEROS[] = {
    {"zdiff", "a - b", 2, Cancels::exactly, itself, equal},
    {"zdiffinv", "inv(a - b)", 2, Cancels::exactly, reciprocal, equal},
    {"zdiffrsq", "invsqr(a - b)", 2, Cancels::exactly, inverse_root, equal},
    {"zsum", "a + b", 2, Cancels::by_complement, itself, opposite},
    {"zsuminv", "inv(a + b)", 2, Cancels::by_complement, reciprocal, opposite},
    {"zsumrsq", "invsqr(a + b)", 2, Cancels::by_complement, inverse_root, opposite},
    {"zdot", "a * b - c * d", 4, Cancels::in_dot_adder, itself, equal_products},
    {"zdotinv", "inv(a * b - c * d)", 4, Cancels::in_dot_adder, reciprocal, equal_products},
    {"zdotrsq", "invsqr(a * b - c * d)", 4, Cancels::in_dot_adder, inverse_root, equal_products},
    {"zdotprod", "(a * b - c * d) * e", 5, Cancels::in_dot_adder,
     [](const Values &v, double zero) { return zero * v[4]; }, equal_products},
};

// Compiles every row of `rows` under `options` into one directory and runs
// them in one simulation, each against its own reference: in GHDL on the
// analysed library, or in Icarus on the Verilog library in
// `verilog_library`.
void check_cancelled_zero_rows(const std::vector<const CancelledZero *> &rows, bool dbl, const Options &options,
                               const AnalysedLibrary *library, const hdl_testing::ScratchDir *verilog_library)
{
    auto trace_of = [&](const CancelledZero &z) {
        std::string trace = std::string(z.name) + (dbl ? " double" : " single");
        for (const std::string &o : options)
            trace += " " + o;
        return trace;
    };
    hdl_testing::ScratchDir dir;
    std::vector<const CancelledZero *> compiled;
    std::vector<hdl_testing::DatapathTest> tests;
    std::vector<std::string> sources;
    if (verilog_library)
        sources.push_back(verilog_library->file("fpc_lib.v"));
    for (const CancelledZero *row : rows) {
        const CancelledZero &z = *row;
        SCOPED_TRACE(trace_of(z));
        const std::string text = mrvfpc_lib_testing::single_program(z.inputs, z.expression, dbl ? "double " : "float ");
        const unsigned latency =
            mrvfpc_lib_testing::printed_latency(mrvfpc_lib_testing::compile(dir, z.name, text, options));
        EXPECT_GT(latency, 0u);
        if (latency == 0)
            continue;
        const double zero = 0.0;
        const auto result = z.result;
        hdl_testing::DatapathTest t = mrvfpc_lib_testing::datapath_test(
            z.name, z.inputs, dbl, latency, [result, zero](const Values &v) { return result(v, zero); });
        t.corner_cases = z.operands(dbl);
        for (Values &v : t.corner_cases)
            v.resize(z.inputs);
        t.random_vectors = 0;
        t.tolerance_ulps = 0;
        compiled.push_back(row);
        tests.push_back(t);
        sources.push_back(dir.file(std::string(z.name) + (verilog_library ? ".v" : ".vhd")));
    }
    if (tests.empty())
        return;
    std::vector<hdl_testing::DatapathCheckResult> results;
    if (verilog_library) {
        for (const std::string &m : primitive_models::verilog_files())
            sources.push_back(m);
        results = hdl_testing::check_datapaths_verilog(tests, sources, dir.path());
    } else {
        ASSERT_TRUE(library->seed(dir.path()));
        results = hdl_testing::check_datapaths_vhdl(tests, sources, dir.path(), library->tools());
    }
    ASSERT_EQ(results.size(), tests.size());
    for (size_t k = 0; k < results.size(); ++k) {
        SCOPED_TRACE(trace_of(*compiled[k]));
        HDL_TESTING_SKIP_IF_MISSING(results[k]);
        EXPECT_TRUE(results[k].ok) << results[k].report();
    }
}

// Every row under settings that change how negatives enter, how products
// and sums are normalised and which adder sums products, in VHDL; under the
// default and the generators' dot-product setting in Verilog.  The VHDL
// checks of each precision are a test of their own, to keep each within
// the time a test is given.
enum class Part { vhdl_single, vhdl_double, verilog };

void check_cancelled_zeros(Part part)
{
    const bool verilog = part == Part::verilog;
    std::unique_ptr<AnalysedLibrary> library;
    hdl_testing::ScratchDir verilog_library;
    if (verilog) {
        ASSERT_TRUE(mrvfpc_lib_testing::write_verilog_library(verilog_library, "matrix_inv"));
    } else {
        library = std::make_unique<AnalysedLibrary>();
        HDL_TESTING_SKIP_IF_MISSING(library->analysis());
        ASSERT_TRUE(library->analysis().ok) << library->analysis().output;
    }
    const std::vector<Options> single_settings =
        verilog ? std::vector<Options>{{"-vlg"}, {"-mv", "2", "-sy", "-vlg"}}
                : std::vector<Options>{{},
                                       {"-ni"},
                                       {"-rc"},
                                       {"-mv", "0"},
                                       {"-mv", "2"},
                                       {"-rc", "-mv", "2"},
                                       {"-k5", "-mv", "3", "-sy"},
                                       {"-ns", "1", "-mm", "36"}};
    const std::vector<Options> double_settings =
        verilog ? std::vector<Options>{{"-rc", "-ds", "-vlg"}}
                : std::vector<Options>{{}, {"-rc"}, {"-k3", "-sy"}, {"-rc", "-ds"}};
    // The rows of one precision under one setting share a simulation.
    struct Group {
        bool dbl;
        const Options *options;
        std::vector<const CancelledZero *> rows;
    };
    std::vector<Group> groups;
    if (part != Part::vhdl_double)
        for (const Options &o : single_settings) {
            groups.push_back({false, &o, {}});
            for (const CancelledZero &z : CANCELLED_ZEROS)
                groups.back().rows.push_back(&z);
        }
    if (part != Part::vhdl_single)
        for (const Options &o : double_settings) {
            groups.push_back({true, &o, {}});
            // Dot products exist in single precision only.
            for (const CancelledZero &z : CANCELLED_ZEROS)
                if (z.cancels != Cancels::in_dot_adder)
                    groups.back().rows.push_back(&z);
        }
    run_side_by_side(groups.size(), [&](size_t k) {
        const Group &g = groups[k];
        check_cancelled_zero_rows(g.rows, g.dbl, *g.options, library.get(), verilog ? &verilog_library : nullptr);
    });
}

TEST(MrvfpcLibSweep, CancelledSingleZeroIntoTheCoresAfterItInVhdl) { check_cancelled_zeros(Part::vhdl_single); }

TEST(MrvfpcLibSweep, CancelledDoubleZeroIntoTheCoresAfterItInVhdl) { check_cancelled_zeros(Part::vhdl_double); }

TEST(MrvfpcLibSweep, CancelledZeroIntoTheCoresAfterItInVerilog) { check_cancelled_zeros(Part::verilog); }

#endif

}  // namespace
