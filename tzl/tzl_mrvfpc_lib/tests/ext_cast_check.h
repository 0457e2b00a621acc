// Simulating the datapath section's conversions: the section's text
// written beside the library file of the base and inverse sections it
// builds on, each conversion in a wrapper of its own that passes its
// settings, all of one language in one simulation.  Icarus runs each with
// enable held high and with stalls and a reset, GHDL with stalls and a
// reset.
#pragma once

#include <string>
#include <vector>

#include "tzl_mrvfpc_lib_ext_text.h"
#include "vlg_check.h"

namespace ext_cast_testing {

using hdl_testing::Bits;
using mrvfpc_lib_testing::Settings;

struct Entry {
    std::string core;
    Settings settings;
    hdl_testing::OperatorTest test;
    std::vector<Bits> cleared;  // what a reset leaves on the outputs
    bool verilog;               // the Verilog twin takes these settings too
};

class SectionChecks {
public:
    void add(const std::string &core, const Settings &settings, const hdl_testing::OperatorTest &test,
             const std::vector<Bits> &cleared, bool verilog = true)
    {
        m_entries.push_back({core, settings, test, cleared, verilog});
    }

    void run()
    {
        run_language(true);
        run_language(false);
        m_entries.clear();
    }

private:
    void run_language(bool verilog)
    {
        hdl_testing::ScratchDir dir;
        std::vector<std::string> sources;
        if (verilog) {
            ASSERT_TRUE(mrvfpc_lib_testing::write_verilog_library(dir));
            sources = {dir.file("fpc_lib.v"), dir.write("ext_cast.v", mrvfpc_lib::verilog_ext_cast_cores())};
            for (const std::string &model : primitive_models::verilog_files())
                sources.push_back(model);
        } else {
            ASSERT_TRUE(mrvfpc_lib_testing::write_library(dir));
            sources = {dir.file("fpc_lib.vhd"), dir.write("ext_cast.vhd", mrvfpc_lib::vhdl_ext_cast_cores())};
        }
        std::vector<hdl_testing::OperatorTest> tests;
        std::vector<std::pair<const Entry *, bool>> runs;
        for (const Entry &e : m_entries) {
            if (verilog && !e.verilog)
                continue;
            const bool clocked = e.test.design.latency > 0;
            const std::string name = "wrap_" + std::to_string(runs.size());
            hdl_testing::OperatorTest t = e.test;
            t.design.top = name;
            sources.push_back(
                verilog ? dir.write(name + ".v", mrvfpc_lib_testing::verilog_wrapper(e.core, e.settings, t.design,
                                                                                     clocked, true, name))
                        : dir.write(name + ".vhd", mrvfpc_lib_testing::vhdl_wrapper(e.core, e.settings, t.design,
                                                                                    clocked, true, name)));
            for (bool controlled : {false, true}) {
                if ((controlled && !clocked) || (!controlled && clocked && !verilog))
                    continue;
                hdl_testing::OperatorTest run = t;
                mrvfpc_lib_testing::drive_controls(run, controlled, e.cleared);
                tests.push_back(run);
                runs.emplace_back(&e, controlled);
            }
        }
        hdl_testing::Tools tools;
        tools.ghdl_flags = {"-fsynopsys"};
        tools.vhdl_libraries = primitive_models::vhdl_libraries();
        const std::vector<hdl_testing::CheckResult> results =
            verilog ? hdl_testing::check_verilog_together(tests, sources, dir.path())
                    : hdl_testing::check_vhdl_together(tests, sources, dir.path(), tools);
        for (std::size_t k = 0; k < results.size(); ++k) {
            const Entry &e = *runs[k].first;
            SCOPED_TRACE(e.core + " " + mrvfpc_lib_testing::settings_text(e.settings));
            SCOPED_TRACE(std::string(verilog ? "Verilog" : "VHDL") +
                         (runs[k].second ? ", enable toggled, reset" : ", enable held high"));
            HDL_TESTING_SKIP_IF_MISSING(results[k]);
            EXPECT_TRUE(results[k].ok) << results[k].report();
        }
    }

    std::vector<Entry> m_entries;
};

}  // namespace ext_cast_testing
