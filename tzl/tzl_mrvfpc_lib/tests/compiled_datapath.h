// Running the datapath compiler on a program in a scratch directory, and
// the programs and operands of the checks of compiled datapaths in both
// languages.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysed_library.h"
#include "generator_testing.h"

#ifdef MRVFPC_PROGRAM

extern char **environ;

namespace mrvfpc_lib_testing {

struct Compiled {
    int status = -1;  // the compiler's exit code
    std::string log;  // what it printed
};

// Runs the compiler in `dir` on `program`.  The compiler is started with
// posix_spawn rather than fork: forking the test process (hundreds of
// megabytes under the sanitizers, several threads) copies its page tables
// and leaves it to take a copy-on-write fault on every page it writes
// until the child has called exec, for each of the hundreds of compiles a
// run makes.
// x rounded to a float and back.  Written through a volatile: gcc 12's
// vectoriser drops a pair of neighbouring double-to-float-to-double
// conversions (the float rounding with them) at -O2 and above.
inline double float_of(double x)
{
    volatile float f = float(x);
    return double(f);
}

inline Compiled compile_program(const hdl_testing::ScratchDir &dir, const std::string &base,
                                const std::string &program, const std::vector<std::string> &options)
{
    dir.write(base + ".c", program);
    std::vector<std::string> args = {"tzl_mrvfpc", base + ".c"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string log = dir.file(base + ".log");
    Compiled result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, MRVFPC_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        // As a child that could not start the compiler would have ended.
        result.status = 127;
        result.log = std::string("cannot start " MRVFPC_PROGRAM ": ") + std::strerror(failed) + "\n";
        return result;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    result.log = text.str();
    return result;
}

// Runs the compiler in `dir` on `program`, which it must accept; the text
// it printed.
inline std::string compile(const hdl_testing::ScratchDir &dir, const std::string &base, const std::string &program,
                           const std::vector<std::string> &options)
{
    const Compiled c = compile_program(dir, base, program, options);
    EXPECT_EQ(c.status, 0) << c.log;
    return c.log;
}

inline unsigned printed_latency(const std::string &log)
{
    const std::string key = "Maximum Latency ";
    const size_t at = log.find(key);
    return at == std::string::npos ? 0 : unsigned(std::stoul(log.substr(at + key.size())));
}

// A program of `inputs` inputs a, b, ... of `type` and the output y.
inline std::string single_program(unsigned inputs, const std::string &expression, const char *type = "float ")
{
    std::string text = type;
    for (unsigned k = 0; k < inputs; ++k)
        text += std::string(1, char('a' + k)) + ", ";
    return text + "y;\nvoid main() {\ny = " + expression + ";\n}\n";
}

// Random operands of normal size whose sums do not cancel, with every
// fraction bit of their format: a double program's first operand
// outweighs the others, whatever they subtract.
inline std::vector<double> random_operands(std::mt19937_64 &rng, unsigned count, bool dbl)
{
    std::uniform_real_distribution<double> magnitude(0.5, 64.0), first(32.0, 64.0), other(0.5, 16.0);
    std::vector<double> v;
    for (unsigned k = 0; k < count; ++k)
        v.push_back(dbl ? (k == 0 ? first(rng) : other(rng)) : double(float(magnitude(rng))));
    return v;
}

// The check of a compiled program `name` with the inputs a, b, ... and the
// output y at `latency` against `reference`, on random operands of normal
// size.
inline hdl_testing::DatapathTest datapath_test(const std::string &name, unsigned inputs, bool dbl, unsigned latency,
                                               const std::function<double(const std::vector<double> &)> &reference)
{
    hdl_testing::DatapathTest t;
    t.top = name;
    const hdl_testing::ValueKind kind = dbl ? hdl_testing::ValueKind::Double : hdl_testing::ValueKind::Single;
    for (unsigned k = 0; k < inputs; ++k)
        t.inputs.push_back({std::string(1, char('a' + k)), kind});
    t.outputs = {{"y", kind}};
    t.latency = latency;
    t.reference = [reference](const std::vector<double> &v) { return std::vector<double>{reference(v)}; };
    t.random_input = [inputs, dbl](std::mt19937_64 &rng) { return random_operands(rng, inputs, dbl); };
    return t;
}

// Runs `check_all` (the simulation in one language of several checks at
// once) on the operands `exact`, whose results are representable, bit for
// bit, and on random operands within `tolerance` units in the last place.
template <class CheckAll>
void check_exact_then_random(const hdl_testing::DatapathTest &t, const std::vector<std::vector<double>> &exact,
                             double tolerance, const CheckAll &check_all)
{
    hdl_testing::DatapathTest first = t;
    first.corner_cases = exact;
    first.random_vectors = 0;
    first.tolerance_ulps = 0;
    hdl_testing::DatapathTest random = t;
    random.corner_cases.clear();
    random.random_vectors = 60;
    random.tolerance_ulps = tolerance;
    const std::vector<hdl_testing::DatapathCheckResult> r = check_all({first, random});
    ASSERT_EQ(r.size(), 2u);
    HDL_TESTING_SKIP_IF_MISSING(r[0]);
    EXPECT_TRUE(r[0].ok) << r[0].report();
    EXPECT_TRUE(r[1].ok) << r[1].report();
}

// The checks of one compiled datapath, waiting to share a simulation with
// those of others (each datapath compiled under a name of its own).
struct PendingCheck {
    std::string trace;
    std::vector<hdl_testing::DatapathTest> parts;
};

// The check of check_exact_then_random: the operands `exact` bit for bit,
// then `random_vectors` random operands within `tolerance` units in the
// last place.
inline PendingCheck exact_then_random(const std::string &trace, const hdl_testing::DatapathTest &t,
                                      const std::vector<std::vector<double>> &exact, double tolerance,
                                      unsigned random_vectors = 60)
{
    hdl_testing::DatapathTest first = t;
    first.corner_cases = exact;
    first.random_vectors = 0;
    first.tolerance_ulps = 0;
    hdl_testing::DatapathTest random = t;
    random.corner_cases.clear();
    random.random_vectors = random_vectors;
    random.tolerance_ulps = tolerance;
    return {trace, {first, random}};
}

// Runs every part of every check of `checks` in one simulation by
// `check_all`, and reports each check under its trace.  A simulator starts
// and builds the library's cores once for all of them instead of once per
// datapath, which is most of what a simulation of a small datapath costs.
template <class CheckAll>
void check_together(const std::vector<PendingCheck> &checks, const CheckAll &check_all)
{
    std::vector<hdl_testing::DatapathTest> tests;
    for (const PendingCheck &c : checks)
        tests.insert(tests.end(), c.parts.begin(), c.parts.end());
    if (tests.empty())
        return;
    const std::vector<hdl_testing::DatapathCheckResult> r = check_all(tests);
    ASSERT_EQ(r.size(), tests.size());
    HDL_TESTING_SKIP_IF_MISSING(r[0]);
    size_t k = 0;
    for (const PendingCheck &c : checks) {
        SCOPED_TRACE(c.trace);
        for (size_t part = 0; part < c.parts.size(); ++part, ++k)
            EXPECT_TRUE(r[k].ok) << r[k].report();
    }
}

// Runs every check of `checks` in one simulation of `sources` in `dir`: in
// GHDL on the analysed `library`, or in Icarus when there is none.
inline void check_all_together(const std::vector<PendingCheck> &checks, const std::vector<std::string> &sources,
                               const hdl_testing::ScratchDir &dir, const AnalysedLibrary *library)
{
    if (!library) {
        check_together(checks, [&](const std::vector<hdl_testing::DatapathTest> &tests) {
            return hdl_testing::check_datapaths_verilog(tests, sources, dir.path());
        });
        return;
    }
    ASSERT_TRUE(library->seed(dir.path()));
    check_together(checks, [&](const std::vector<hdl_testing::DatapathTest> &tests) {
        return hdl_testing::check_datapaths_vhdl(tests, sources, dir.path(), library->tools());
    });
}

}  // namespace mrvfpc_lib_testing

#endif
