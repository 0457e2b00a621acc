// Compiled datapaths with reciprocals and inverse square roots of doubles
// on the library file with its inverse section: GHDL on the VHDL forms and
// Icarus on the Verilog forms, against the reference at the latency the
// compiler printed, with the options that pick each output stage and each
// 54 x 54 multiplier.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysed_library.h"
#include "compiled_datapath.h"
#include "vlg_check.h"

namespace {

#ifdef MRVFPC_PROGRAM

using mrvfpc_lib_testing::single_program;
using Options = std::vector<std::string>;

struct Setting {
    Options options;
    unsigned latency;  // what the compiler counts for the one core
    // Operands whose result the setting gives exactly.
    std::vector<std::vector<double>> exact;
};

struct Program_dpinv_datapath {
    const char *name;
    std::string text;
    std::function<double(const std::vector<double> &)> reference;
    // In units in the last place: the reciprocal truncates, within 2.4
    // units below and 1.3 above, or rounds, within 1.9; the inverse square
    // root comes within one unit.
    double tolerance;
    std::vector<Setting> settings;
};

const std::vector<std::vector<double>> POWERS_OF_TWO = {{2.0}, {0.25}, {-4.0}, {1.0}};
const std::vector<std::vector<double>> POWERS_OF_FOUR = {{4.0}, {0.25}, {1.0}, {64.0}};

const Program_dpinv_datapath DPINV_DATAPATH_PROGRAMS[] = {
    {"dinv", single_program(1, "inv(a)", "double "), [](const std::vector<double> &v) { return 1.0 / v[0]; }, 2.5,
     {{{}, 20, {}},
      {{"-sy"}, 20, {}},
      {{"-rc", "-sy"}, 21, POWERS_OF_TWO},
      {{"-k3", "-sy"}, 19, {}},
      {{"-da", "-sy", "-ds"}, 22, {}},
      {{"-rc", "-ds", "-k3"}, 22, POWERS_OF_TWO},
      {{"-rc", "-ds", "-da", "-sy"}, 24, POWERS_OF_TWO}}},
    {"drsqrt", single_program(1, "invsqr(a)", "double "),
     [](const std::vector<double> &v) { return 1.0 / std::sqrt(v[0]); }, 1,
     {{{}, 32, POWERS_OF_FOUR},
      {{"-k3", "-sy", "-da"}, 31, POWERS_OF_FOUR},
      {{"-ds", "-sy"}, 34, POWERS_OF_FOUR},
      {{"-ds", "-k3", "-rc"}, 32, POWERS_OF_FOUR}}},
};

// The datapath's latency is the core's alone: the program has no other
// operation.  The VHDL forms, each compiled under a name of its own, run in
// one simulation; Icarus gains nothing from more than one datapath a run.
void check_programs_dpinv_datapath(bool verilog)
{
    std::unique_ptr<mrvfpc_lib_testing::AnalysedLibrary> library;
    if (!verilog) {
        library = std::make_unique<mrvfpc_lib_testing::AnalysedLibrary>();
        HDL_TESTING_SKIP_IF_MISSING(library->analysis());
        ASSERT_TRUE(library->analysis().ok) << library->analysis().output;
    }
    hdl_testing::ScratchDir vhdl_dir;
    std::vector<std::string> vhdl_sources;
    std::vector<mrvfpc_lib_testing::PendingCheck> vhdl_checks;
    for (const Program_dpinv_datapath &p : DPINV_DATAPATH_PROGRAMS) {
        for (size_t k = 0; k < p.settings.size(); ++k) {
            const Setting &s = p.settings[k];
            Options options = s.options;
            if (verilog)
                options.push_back("-vlg");
            std::string trace = p.name;
            for (const std::string &o : options)
                trace += " " + o;
            SCOPED_TRACE(trace);
            std::unique_ptr<hdl_testing::ScratchDir> own;
            if (verilog)
                own = std::make_unique<hdl_testing::ScratchDir>();
            const hdl_testing::ScratchDir &dir = verilog ? *own : vhdl_dir;
            const std::string name = verilog ? std::string(p.name) : std::string(p.name) + "_s" + std::to_string(k);
            const unsigned latency =
                mrvfpc_lib_testing::printed_latency(mrvfpc_lib_testing::compile(dir, name, p.text, options));
            ASSERT_GT(latency, 0u);
            EXPECT_EQ(latency, s.latency);
            hdl_testing::DatapathTest t = mrvfpc_lib_testing::datapath_test(name, 1, true, latency, p.reference);
            mrvfpc_lib_testing::PendingCheck check;
            if (!s.exact.empty()) {
                check = mrvfpc_lib_testing::exact_then_random(trace, t, s.exact, p.tolerance);
            } else {
                t.random_vectors = 60;
                t.tolerance_ulps = p.tolerance;
                check = {trace, {t}};
            }
            if (!verilog) {
                vhdl_sources.push_back(dir.file(name + ".vhd"));
                vhdl_checks.push_back(check);
                continue;
            }
            ASSERT_TRUE(mrvfpc_lib_testing::write_verilog_library(dir, "matrix_inv"));
            std::vector<std::string> sources = {dir.file("fpc_lib.v"), dir.file(name + ".v")};
            for (const std::string &m : primitive_models::verilog_files())
                sources.push_back(m);
            mrvfpc_lib_testing::check_together({check}, [&](const std::vector<hdl_testing::DatapathTest> &tests) {
                return hdl_testing::check_datapaths_verilog(tests, sources, dir.path());
            });
        }
    }
    if (verilog)
        return;
    ASSERT_TRUE(library->seed(vhdl_dir.path()));
    mrvfpc_lib_testing::check_together(vhdl_checks, [&](const std::vector<hdl_testing::DatapathTest> &tests) {
        return hdl_testing::check_datapaths_vhdl(tests, vhdl_sources, vhdl_dir.path(), library->tools());
    });
}

TEST(MrvfpcLibDoubleInverseDatapaths, CompiledVhdlProgramsCompute) { check_programs_dpinv_datapath(false); }

TEST(MrvfpcLibDoubleInverseDatapaths, CompiledVerilogProgramsCompute) { check_programs_dpinv_datapath(true); }

#endif

}  // namespace
