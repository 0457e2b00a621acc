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

#include "analysed_library.h"
#include "compiled_datapath.h"
#include "core_check.h"

namespace {

#ifdef MRVFPC_PROGRAM

using mrvfpc_lib_testing::compile;
using mrvfpc_lib_testing::printed_latency;
using mrvfpc_lib_testing::single_program;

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
    {"withconst", single_program(2, "a * 5 + b - 1.0"), 2,
     [](const std::vector<double> &v) { return v[0] * 5 + v[1] - 1.0; }, 3, {{2.0, 4.0}},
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

// Every program of one precision, under each of its settings, on the
// library file analysed once: each setting compiles its program under a
// name of its own, and every datapath runs in one simulation.
void check_programs(bool dbl)
{
    const mrvfpc_lib_testing::AnalysedLibrary library;
    HDL_TESTING_SKIP_IF_MISSING(library.analysis());
    ASSERT_TRUE(library.analysis().ok) << library.analysis().output;
    hdl_testing::ScratchDir dir;
    std::vector<std::string> sources;
    std::vector<mrvfpc_lib_testing::PendingCheck> checks;
    for (const Program &p : PROGRAMS) {
        if (p.dbl != dbl)
            continue;
        std::vector<Options> settings = {{}};
        settings.insert(settings.end(), p.settings.begin(), p.settings.end());
        for (size_t k = 0; k < settings.size(); ++k) {
            const Options &options = settings[k];
            std::string trace = std::string(p.name);
            for (const std::string &o : options)
                trace += " " + o;
            SCOPED_TRACE(trace);
            const std::string name = std::string(p.name) + "_s" + std::to_string(k);
            const unsigned latency = printed_latency(compile(dir, name, p.text, options));
            ASSERT_GT(latency, 0u);
            sources.push_back(dir.file(name + ".vhd"));
            checks.push_back(mrvfpc_lib_testing::exact_then_random(
                trace, mrvfpc_lib_testing::datapath_test(name, p.inputs, p.dbl, latency, p.reference), p.exact,
                p.tolerance));
        }
    }
    ASSERT_TRUE(library.seed(dir.path()));
    mrvfpc_lib_testing::check_together(checks, [&](const std::vector<hdl_testing::DatapathTest> &tests) {
        return hdl_testing::check_datapaths_vhdl(tests, sources, dir.path(), library.tools());
    });
}

TEST(MrvfpcLibDatapaths, CompiledSinglePrecisionProgramsCompute) { check_programs(false); }

TEST(MrvfpcLibDatapaths, CompiledDoublePrecisionProgramsCompute) { check_programs(true); }

#endif

}  // namespace
