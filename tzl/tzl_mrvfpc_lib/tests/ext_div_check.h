// Simulating cores of the datapath section (appended to the base and
// inverse sections' library file) in Icarus and GHDL: every check with
// stalls and a reset, all checks of one language in one simulation, each
// top either a wrapper that passes the core's settings or a fragment of a
// compiled datapath that instantiates the core as the compiler writes it;
// the Verilog tops linted too.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vlg_check.h"

namespace mrvfpc_lib_testing {

struct SectionCheck {
    std::string trace;
    hdl_testing::OperatorTest test;
    std::vector<Bits> cleared;
    // The wrapper of `core` with `settings`, unless the tops are given.
    std::string core;
    Settings settings;
    std::function<std::string(const std::string &)> vhdl_top, verilog_top;  // by the top's name
};

// The stalls of the checks, and a reset late enough that the vectors of
// the first `kept` cycles all leave the core before it.
inline void drive_with_late_reset(hdl_testing::OperatorTest &t, const std::vector<Bits> &cleared, std::size_t kept)
{
    drive_controls(t, true, cleared);
    t.clears = {kept + t.stalls.size() + t.design.latency + 2};
}

// Runs `checks` on the library file of each language followed by the
// section text of that language.
inline void check_section_cores(const std::vector<SectionCheck> &checks, const std::string &vhdl_section,
                                const std::string &verilog_section)
{
    for (const bool verilog : {true, false}) {
        SCOPED_TRACE(verilog ? "Verilog" : "VHDL");
        hdl_testing::ScratchDir dir;
        ASSERT_TRUE(verilog ? write_verilog_library(dir) : write_library(dir));
        const std::string suffix = verilog ? ".v" : ".vhd";
        std::vector<std::string> sources = {dir.file("fpc_lib" + suffix)};
        if (verilog)
            for (const std::string &model : primitive_models::verilog_files())
                sources.push_back(model);
        sources.push_back(dir.write("section" + suffix, verilog ? verilog_section : vhdl_section));
        std::vector<hdl_testing::OperatorTest> tests;
        for (const SectionCheck &c : checks) {
            const std::string name = "top_" + std::to_string(tests.size());
            const auto &top = verilog ? c.verilog_top : c.vhdl_top;
            std::string text;
            if (top)
                text = top(name);
            else if (verilog)
                text = verilog_wrapper(c.core, c.settings, c.test.design, true, true, name);
            else
                text = vhdl_wrapper(c.core, c.settings, c.test.design, true, true, name);
            sources.push_back(dir.write(name + suffix, text));
            hdl_testing::OperatorTest t = c.test;
            t.design.top = name;
            tests.push_back(t);
        }
        if (verilog) {
            // The section's modules at the settings of the checks, linted
            // with every warning but those of unused parameters.
            std::vector<std::string> tops;
            for (const hdl_testing::OperatorTest &t : tests)
                tops.push_back(t.design.top);
            const hdl_testing::LintResult lint = hdl_testing::lint_verilog_designs(
                sources, tops, {"", true, {"DECLFILENAME", "UNUSED", "TIMESCALEMOD"}}, dir.path());
            HDL_TESTING_SKIP_IF_MISSING(lint);
            EXPECT_TRUE(lint.ok) << lint.output;
            for (const std::string &w : lint.warnings)
                EXPECT_EQ(w.find("section.v"), std::string::npos) << w;
        }
        hdl_testing::Tools tools;
        tools.ghdl_flags = {"-fsynopsys"};
        tools.vhdl_libraries = primitive_models::vhdl_libraries();
        const std::vector<hdl_testing::CheckResult> results =
            verilog ? hdl_testing::check_verilog_together(tests, sources, dir.path())
                    : hdl_testing::check_vhdl_together(tests, sources, dir.path(), tools);
        ASSERT_EQ(results.size(), checks.size());
        for (std::size_t k = 0; k < results.size(); ++k) {
            SCOPED_TRACE(checks[k].trace);
            HDL_TESTING_SKIP_IF_MISSING(results[k]);
            EXPECT_TRUE(results[k].ok) << results[k].report();
        }
    }
}

// The head of a compiled datapath fragment: the compiler's context lines
// (`packages` the USE lines of the component packages), then an entity
// whose ports are the clock ports and the node signals of `design`.
inline std::string datapath_head(const std::string &name, const hdl_testing::Design &design, bool verilog,
                                 const std::string &packages)
{
    if (verilog) {
        std::string names = "sysclk, reset, enable", declarations = "  input sysclk;\n  input reset;\n  input enable;\n";
        auto add = [&](const char *mode, const Port &p) {
            names += ", " + p.name;
            declarations += std::string("  ") + mode + " [" + std::to_string(p.width) + ":1] " + p.name + ";\n";
        };
        for (const Port &p : design.inputs)
            add("input", p);
        for (const Port &p : design.outputs)
            add("output", p);
        return "`timescale 1 ps / 1 ps\n\nmodule " + name + " (" + names + ");\n" + declarations + "\n";
    }
    std::string ports = "      sysclk : IN STD_LOGIC;\n      reset : IN STD_LOGIC;\n      enable : IN STD_LOGIC";
    for (const Port &p : design.inputs)
        ports += ";\n" + port_line(p, "IN");
    for (const Port &p : design.outputs)
        ports += ";\n" + port_line(p, "OUT");
    return "\nLIBRARY ieee;\nLIBRARY work;\nUSE ieee.std_logic_1164.all;\n"
           "USE ieee.std_logic_unsigned.all;\nUSE ieee.std_logic_arith.all;\n" +
           packages + "\nENTITY " + name + " IS\nPORT (\n" + ports + "\n     );\nEND " + name +
           ";\n\nARCHITECTURE gen OF " + name + " IS\n\n";
}

// A port association of an instance as the compiler writes it: a slice
// from `hi` down to `lo` of `signal`, or its single bit `hi` when `lo` is 0.
inline std::string association(bool verilog, const std::string &port, const std::string &signal, unsigned hi,
                               unsigned lo = 0)
{
    const std::string h = std::to_string(hi), l = std::to_string(lo);
    if (verilog)
        return "." + port + "(" + signal + "[" + h + (lo ? " : " + l : "") + "])";
    return port + "=>" + signal + "(" + h + (lo ? " DOWNTO " + l : "") + ")";
}

}  // namespace mrvfpc_lib_testing
