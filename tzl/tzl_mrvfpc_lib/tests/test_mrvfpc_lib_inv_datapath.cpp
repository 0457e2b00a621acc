// Compiled datapaths with reciprocals and inverse square roots of floats,
// alone and feeding products and sums, on the library file with its
// inverse section: GHDL on the VHDL forms and Icarus on the Verilog forms,
// against the reference at the latency the compiler printed.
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

struct Program_inv_datapath {
    const char *name;
    std::string text;
    unsigned inputs;
    std::function<double(const std::vector<double> &)> reference;
    // In units in the last place: the cores round on one bit after their
    // truncations, within one unit; the products and sums they feed add
    // their own.
    double tolerance;
    std::vector<std::vector<double>> exact;  // operands whose result is representable
    std::vector<Options> settings;           // besides the defaults
};

const Program_inv_datapath INV_DATAPATH_PROGRAMS[] = {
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

// The VHDL forms, each compiled under a name of its own, run in one
// simulation; Icarus gains nothing from more than one datapath a run.
void check_programs_inv_datapath(bool verilog)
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
    for (const Program_inv_datapath &p : INV_DATAPATH_PROGRAMS) {
        std::vector<Options> settings = {{}};
        settings.insert(settings.end(), p.settings.begin(), p.settings.end());
        for (size_t k = 0; k < settings.size(); ++k) {
            Options options = settings[k];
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
            const hdl_testing::DatapathTest t =
                mrvfpc_lib_testing::datapath_test(name, p.inputs, false, latency, p.reference);
            if (!verilog) {
                vhdl_sources.push_back(dir.file(name + ".vhd"));
                vhdl_checks.push_back(mrvfpc_lib_testing::exact_then_random(trace, t, p.exact, p.tolerance));
                continue;
            }
            ASSERT_TRUE(mrvfpc_lib_testing::write_verilog_library(dir, "matrix_inv"));
            std::vector<std::string> sources = {dir.file("fpc_lib.v"), dir.file(name + ".v")};
            for (const std::string &m : primitive_models::verilog_files())
                sources.push_back(m);
            mrvfpc_lib_testing::check_exact_then_random(t, p.exact, p.tolerance,
                                                        [&](const std::vector<hdl_testing::DatapathTest> &tests) {
                                                            return hdl_testing::check_datapaths_verilog(
                                                                tests, sources, dir.path());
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

TEST(MrvfpcLibInverseDatapaths, CompiledVhdlProgramsCompute) { check_programs_inv_datapath(false); }

TEST(MrvfpcLibInverseDatapaths, CompiledVerilogProgramsCompute) { check_programs_inv_datapath(true); }

#endif

}  // namespace
