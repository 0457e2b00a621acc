// Compiled datapaths in Verilog on the library's Verilog cores: the
// compiler writes the datapath with "-vlg", the library object writes the
// whole library file, and Icarus runs the two with the primitive models
// against a reference at the latency the compiler printed, the enable held
// and toggled.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "compiled_datapath.h"
#include "vlg_check.h"

namespace {

#ifdef MRVFPC_PROGRAM

using mrvfpc_lib_testing::single_program;
using Options = std::vector<std::string>;

struct Program_vlg_datapath {
    const char *name;
    std::string text;
    unsigned inputs;
    std::function<double(const std::vector<double> &)> reference;
    // In units in the last place: one output rounding and the truncations
    // of the internal formats on the way.
    double tolerance;
    std::vector<std::vector<double>> exact;  // operands whose result is representable
    std::vector<Options> settings;
    bool dbl;
};

const Program_vlg_datapath VLG_DATAPATH_PROGRAMS[] = {
    {"prod", single_program(2, "a * b"), 2, [](const std::vector<double> &v) { return v[0] * v[1]; }, 1,
     {{1.5, 2.0}, {-3.0, 0.25}, {0.0, 5.0}}, {{"-vlg", "-sy"}, {"-vlg", "-sy", "-mm", "36"}}, false},
    {"dot", single_program(4, "a * b + c * d"), 4,
     [](const std::vector<double> &v) { return v[0] * v[1] + v[2] * v[3]; }, 3, {{1.5, 2.0, 0.5, 4.0}},
     {{"-vlg", "-sy"}, {"-vlg", "-sy", "-mm", "36"}}, false},
    {"withconst", single_program(2, "a + b + 1.5"), 2, [](const std::vector<double> &v) { return v[0] + v[1] + 1.5; },
     2, {{2.0, 4.0}, {0.5, 0.25}}, {{"-vlg", "-sy"}, {"-vlg", "-sy", "-mm", "36"}}, false},
    {"dprod", single_program(2, "a * b", "double "), 2, [](const std::vector<double> &v) { return v[0] * v[1]; }, 1,
     {{1.5, 2.0}, {3.0, 0.25}, {0.0, 5.0}}, {{"-vlg", "-sy"}}, true},
    {"dsum", single_program(2, "a + b", "double "), 2, [](const std::vector<double> &v) { return v[0] + v[1]; }, 2,
     {{1.5, 2.25}, {4.0, 1.0}},
     // Rounded conversions, with and without the pipelined adders: the
     // rounding stages of the cast back to IEEE hold through a stall.
     {{"-vlg", "-sy"}, {"-vlg", "-sy", "-rc"}, {"-vlg", "-sy", "-rc", "-ds"}}, true},
    {"ddiff", single_program(2, "a - b", "double "), 2, [](const std::vector<double> &v) { return v[0] - v[1]; }, 2,
     {{1.5, 0.25}, {4.0, 1.0}}, {{"-vlg", "-sy"}}, true},
};

void check_programs_vlg_datapath(bool dbl)
{
    for (const Program_vlg_datapath &p : VLG_DATAPATH_PROGRAMS) {
        if (p.dbl != dbl)
            continue;
        for (const Options &options : p.settings) {
            std::string trace = p.name;
            for (const std::string &o : options)
                trace += " " + o;
            SCOPED_TRACE(trace);
            hdl_testing::ScratchDir dir;
            const unsigned latency = mrvfpc_lib_testing::printed_latency(
                mrvfpc_lib_testing::compile(dir, p.name, p.text, options));
            ASSERT_GT(latency, 0u);
            ASSERT_TRUE(mrvfpc_lib_testing::write_verilog_library(dir));
            std::vector<std::string> sources = {dir.file("fpc_lib.v"), dir.file(std::string(p.name) + ".v")};
            for (const std::string &m : primitive_models::verilog_files())
                sources.push_back(m);
            mrvfpc_lib_testing::check_exact_then_random(
                mrvfpc_lib_testing::datapath_test(p.name, p.inputs, p.dbl, latency, p.reference), p.exact, p.tolerance,
                [&](const std::vector<hdl_testing::DatapathTest> &tests) {
                    return hdl_testing::check_datapaths_verilog(tests, sources, dir.path());
                });
        }
    }
}

TEST(MrvfpcLibVerilogDatapaths, CompiledSinglePrecisionProgramsCompute) { check_programs_vlg_datapath(false); }

TEST(MrvfpcLibVerilogDatapaths, CompiledDoublePrecisionProgramsCompute) { check_programs_vlg_datapath(true); }

#endif

}  // namespace
