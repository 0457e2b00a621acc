// Compiled single-precision datapaths on the library's own cores: the
// compiler writes the datapath, the library object writes the cores, and
// GHDL runs the two against a reference at the latency the compiler
// printed, the enable held and toggled.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core_check.h"

namespace {

#ifdef MRVFPC_PROGRAM

// Runs the compiler in `dir` on `program`; the text it printed.
std::string compile(const hdl_testing::ScratchDir &dir, const std::string &base, const std::string &program,
                    const std::vector<std::string> &options)
{
    dir.write(base + ".c", program);
    std::vector<std::string> args = {"tzl_mrvfpc", base + ".c"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string log = dir.file(base + ".log");
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || chdir(dir.path().c_str()) != 0)
            _exit(127);
        dup2(fd, 1);
        dup2(fd, 2);
        execv(MRVFPC_PROGRAM, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

unsigned printed_latency(const std::string &log)
{
    const std::string key = "Maximum Latency ";
    const size_t at = log.find(key);
    return at == std::string::npos ? 0 : unsigned(std::stoul(log.substr(at + key.size())));
}

using Options = std::vector<std::string>;

struct Program {
    const char *name;
    std::string text;
    unsigned inputs;
    std::function<double(const std::vector<double> &)> reference;
    double tolerance;  // in units in the last place
    std::vector<std::vector<double>> exact;  // operands whose result is representable
    std::vector<Options> settings;           // besides the defaults
    bool dbl = false;                        // double precision
};

std::string single_program(unsigned inputs, const std::string &expression, const char *type = "float ")
{
    std::string text = type;
    for (unsigned k = 0; k < inputs; ++k)
        text += std::string(1, char('a' + k)) + ", ";
    return text + "y;\nvoid main() {\ny = " + expression + ";\n}\n";
}

// The tolerance follows the cores: operands cut to the adders' grid (ones'
// complement of negative inputs without rounding), products truncated
// before they round half away, sums left unnormalised until the cast back
// rounds on a few sticky bits.  Every setting meets the cores it changes.
const Program PROGRAMS[] = {
    {"prod", single_program(2, "a * b"), 2, [](const std::vector<double> &v) { return v[0] * v[1]; }, 1,
     {{1.5, 2.0}, {-3.0, 0.25}, {0.0, 5.0}}, {{"-mm", "36", "-sy"}}},
    {"sum", single_program(3, "a + b - c"), 3,
     [](const std::vector<double> &v) { return v[0] + v[1] - v[2]; }, 2, {{1.5, 2.25, 0.5}, {-4.0, 1.0, -1.0}},
     {{"-ns", "1", "-ps", "-rc"}}},
    {"dot", single_program(4, "a * b + c * d"), 4,
     [](const std::vector<double> &v) { return v[0] * v[1] + v[2] * v[3]; }, 3, {{1.5, 2.0, 0.5, 4.0}},
     {{"-mv", "0", "-sy"}, {"-mv", "2", "-k5"}, {"-mv", "3", "-mm", "36", "-sy"}, {"-no"}, {"-no", "-mm", "36", "-sy"}}},
    {"sumprod", single_program(3, "(a + b) * c"), 3,
     [](const std::vector<double> &v) { return (v[0] + v[1]) * v[2]; }, 3, {{1.0, 2.0, 3.0}},
     {{"-ni", "-rn", "-op"}, {"-ns", "3", "-sy"}}},
    {"withconst", single_program(2, "a * 2.5 + b - 1.0"), 2,
     [](const std::vector<double> &v) { return v[0] * 2.5 + v[1] - 1.0; }, 3, {{2.0, 4.0}},
     {{"-rc", "-rn", "-ns", "2", "-k5"}}},
    {"chain", single_program(4, "(a * b + c) * d + a * c"), 4,
     [](const std::vector<double> &v) { return (v[0] * v[1] + v[2]) * v[3] + v[0] * v[2]; }, 4,
     {{1.0, 2.0, 3.0, 4.0}}, {{"-no", "-op"}, {"-no", "-rc", "-sy"}}},
    // Double precision: the products truncate or round on their first
    // dropped bit, the sums are cut to the adder's grid.  Without rounded
    // conversions a negative operand enters as its ones' complement, one
    // unit below its value, so the exact results are positive ones.
    {"dprod", single_program(2, "a * b", "double "), 2, [](const std::vector<double> &v) { return v[0] * v[1]; }, 1,
     {{1.5, 2.0}, {-3.0, 0.25}, {0.0, 5.0}},
     {{"-rc"}, {"-rc", "-ds", "-sy"}, {"-k3", "-sy"}, {"-da", "-sy"}, {"-da", "-k3", "-sy", "-rc"}}, true},
    {"dsum", single_program(3, "a + b - c", "double "), 3,
     [](const std::vector<double> &v) { return v[0] + v[1] - v[2]; }, 2, {{1.5, 2.25, 0.5}, {4.0, 1.0, 2.0}},
     {{"-ds", "-ps"}, {"-rc", "-rn", "-sy"}, {"-ns", "1", "-op"}, {"-ns", "2", "-ds", "-rc", "-sy"}}, true},
    {"dprodsum", single_program(3, "a * b + c", "double "), 3,
     [](const std::vector<double> &v) { return v[0] * v[1] + v[2]; }, 2, {{1.0, 2.0, 3.0}},
     {{"-ds", "-rc", "-rn", "-sy"}, {"-k3", "-op", "-ps"}, {"-ns", "3", "-da"}}, true},
    {"dconst", single_program(2, "a * 2.5 + b - 1.0", "double "), 2,
     [](const std::vector<double> &v) { return v[0] * 2.5 + v[1] - 1.0; }, 2, {{2.0, 4.0}},
     {{"-rc", "-rn", "-ds", "-k3", "-sy"}}, true},
};

// Reciprocals and inverse square roots of floats, alone and feeding
// products and sums: the cores round on one bit after their truncations,
// within one unit of the exact result.
const Program INVERSE_PROGRAMS[] = {
    {"recip", single_program(1, "inv(a)"), 1, [](const std::vector<double> &v) { return 1.0 / v[0]; }, 1,
     {{2.0}, {0.25}, {-4.0}, {1.0}, {10.0}}, {{"-mm", "36", "-sy"}}},
    {"rsqrt", single_program(1, "invsqr(a)"), 1, [](const std::vector<double> &v) { return 1.0 / std::sqrt(v[0]); },
     1, {{4.0}, {0.25}, {1.0}, {64.0}}, {{"-mm", "36", "-sy"}}},
    {"recipmix", single_program(3, "inv(a) * b + c"), 3,
     [](const std::vector<double> &v) { return v[1] / v[0] + v[2]; }, 3, {{2.0, 4.0, 1.0}, {0.5, 3.0, -2.0}},
     {{"-rc", "-ns", "1"}}},
    {"rsqrtprod", single_program(2, "invsqr(a) * b - a * b"), 2,
     [](const std::vector<double> &v) { return v[1] / std::sqrt(v[0]) - v[0] * v[1]; }, 3, {{4.0, 3.0}},
     {{"-no", "-sy"}}},
};

// Random operands of normal size whose sums do not cancel, with every
// fraction bit of their format: a double program's first operand
// outweighs the others, whatever they subtract.
std::vector<double> random_operands(std::mt19937_64 &rng, unsigned count, bool dbl)
{
    std::uniform_real_distribution<double> magnitude(0.5, 64.0), first(32.0, 64.0), other(0.5, 16.0);
    std::vector<double> v;
    for (unsigned k = 0; k < count; ++k)
        v.push_back(dbl ? (k == 0 ? first(rng) : other(rng)) : double(float(magnitude(rng))));
    return v;
}

// Every program of one precision, under each of its settings.
template <size_t N>
void check_programs(bool dbl, const Program (&programs)[N])
{
    for (const Program &p : programs) {
        if (p.dbl != dbl)
            continue;
        std::vector<Options> settings = {{}};
        settings.insert(settings.end(), p.settings.begin(), p.settings.end());
        for (const Options &options : settings) {
            std::string trace = std::string(p.name);
            for (const std::string &o : options)
                trace += " " + o;
            SCOPED_TRACE(trace);
            hdl_testing::ScratchDir dir;
            const unsigned latency = printed_latency(compile(dir, p.name, p.text, options));
            ASSERT_GT(latency, 0u);
            ASSERT_TRUE(mrvfpc_lib_testing::write_library(dir, "matrix_inv"));
            hdl_testing::Tools tools;
            tools.ghdl_flags = {"-fsynopsys"};
            tools.vhdl_libraries = primitive_models::vhdl_libraries();
            hdl_testing::DatapathTest t;
            t.top = p.name;
            const hdl_testing::ValueKind kind = p.dbl ? hdl_testing::ValueKind::Double : hdl_testing::ValueKind::Single;
            for (unsigned k = 0; k < p.inputs; ++k)
                t.inputs.push_back({std::string(1, char('a' + k)), kind});
            t.outputs = {{"y", kind}};
            t.latency = latency;
            t.reference = [&p](const std::vector<double> &v) { return std::vector<double>{p.reference(v)}; };
            const unsigned inputs = p.inputs;
            const bool dbl = p.dbl;
            t.random_input = [inputs, dbl](std::mt19937_64 &rng) { return random_operands(rng, inputs, dbl); };
            // Exactly representable results come out bit for bit.
            t.corner_cases = p.exact;
            t.random_vectors = 0;
            t.tolerance_ulps = 0;
            hdl_testing::DatapathCheckResult exact = hdl_testing::check_datapath_vhdl(
                t, {dir.file("fpc_lib.vhd"), dir.file(std::string(p.name) + ".vhd")}, dir.path(), tools);
            HDL_TESTING_SKIP_IF_MISSING(exact);
            EXPECT_TRUE(exact.ok) << exact.report();
            t.corner_cases.clear();
            t.random_vectors = 60;
            t.tolerance_ulps = p.tolerance;
            hdl_testing::DatapathCheckResult random = hdl_testing::check_datapath_vhdl(
                t, {dir.file("fpc_lib.vhd"), dir.file(std::string(p.name) + ".vhd")}, dir.path(), tools);
            EXPECT_TRUE(random.ok) << random.report();
        }
    }
}

TEST(MrvfpcLibDatapaths, CompiledSinglePrecisionProgramsCompute) { check_programs(false, PROGRAMS); }

TEST(MrvfpcLibDatapaths, CompiledDoublePrecisionProgramsCompute) { check_programs(true, PROGRAMS); }

TEST(MrvfpcLibDatapaths, CompiledReciprocalsAndInverseRootsCompute) { check_programs(false, INVERSE_PROGRAMS); }

#endif

}  // namespace
