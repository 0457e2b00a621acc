// Simulating the cores of a freshly written Verilog library file in Icarus,
// with the primitive models, and the same stimulus through the VHDL twin
// in GHDL, both against one model of the core.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core_check.h"

namespace mrvfpc_lib_testing {

// Parameter values of a core instance, in both languages' forms.
using Settings = std::vector<std::pair<std::string, int>>;

inline std::string vhdl_generics(const Settings &settings)
{
    std::string text;
    for (const auto &s : settings)
        text += (text.empty() ? "" : ",") + s.first + "=>" + std::to_string(s.second);
    return text;
}

inline std::string settings_text(const Settings &settings)
{
    std::string text;
    for (const auto &s : settings)
        text += (text.empty() ? "" : " ") + s.first + "=" + std::to_string(s.second);
    return text;
}

// Writes the Verilog library file "fpc_lib.v" into `dir` for `mode`; false
// on failure.
inline bool write_verilog_library(const hdl_testing::ScratchDir &dir, const std::string &mode = "matrix_mult",
                                  const char *family = "DEVICE_FAMILY=Korvel IV")
{
    return write_library_once(dir, "fpc_lib.v", "v " + mode + " " + family, [&] {
        char here[4096];
        if (!getcwd(here, sizeof here) || chdir(dir.path().c_str()) != 0)
            return false;
        {
            LIBRARY_PARENT parent(family);
            TZL_MRVFPC_LIB library(&parent, "fpc_lib", 0);
            library.set_filename("fpc_lib");
            library.get_vlg_lib(mode);
        }
        NBL_MSG_HANDLER::reset_error_count();
        return chdir(here) == 0;
    });
}

// A module `name` around `core`: the clock ports when `clocked` (reset
// reaching the core only when it has one), then the design's inputs and
// outputs, each passed to the port of the same name.
inline std::string verilog_wrapper(const std::string &core, const Settings &settings,
                                   const hdl_testing::Design &design, bool clocked, bool core_reset,
                                   const std::string &name = "wrap")
{
    std::string names, declarations, map;
    auto add = [&](const std::string &kind, const Port &port, bool connected) {
        names += (names.empty() ? "" : ", ") + port.name;
        declarations += "  " + kind + (port.scalar ? " " : " [" + std::to_string(port.width) + ":1] ") + port.name +
                        ";\n";
        if (connected)
            map += (map.empty() ? "" : ", ") + std::string(".") + port.name + "(" + port.name + ")";
    };
    if (clocked)
        for (const char *c : {"sysclk", "reset", "enable"})
            add("input", Port::bit(c), core_reset || std::string(c) != "reset");
    for (const Port &p : design.inputs)
        add("input", p, true);
    for (const Port &p : design.outputs)
        add("output", p, true);
    std::string parameters;
    for (const auto &s : settings)
        parameters += (parameters.empty() ? "" : ", ") + std::string(".") + s.first + "(" + std::to_string(s.second) + ")";
    return "module " + name + " (" + names + ");\n" + declarations + "  " + core +
           (parameters.empty() ? "" : " #(" + parameters + ")") + " core (" + map + ");\nendmodule\n";
}

// The same wrapper in VHDL.
inline std::string vhdl_wrapper(const std::string &core, const Settings &settings, const hdl_testing::Design &design,
                                bool clocked, bool core_reset, const std::string &name = "wrap")
{
    std::string ports, map;
    auto add = [&](const Port &port, const char *mode, bool connected) {
        ports += (ports.empty() ? "" : ";\n") + port_line(port, mode);
        if (connected)
            map += (map.empty() ? "" : ",") + port.name + "=>" + port.name;
    };
    if (clocked)
        for (const char *c : {"sysclk", "reset", "enable"})
            add(Port::bit(c), "IN", core_reset || std::string(c) != "reset");
    for (const Port &p : design.inputs)
        add(p, "IN", true);
    for (const Port &p : design.outputs)
        add(p, "OUT", true);
    std::string text = wrapper(core, vhdl_generics(settings), ports + "\n", map, name);
    // A core without generics takes no generic map.
    const std::string empty_map = "  GENERIC MAP ()\n";
    if (settings.empty())
        text.erase(text.find(empty_map), empty_map.size());
    return text;
}

// Runs `test` on the Verilog library file, the top being the core itself
// or, with `wrap_text`, the module "wrap"; once with enable held high and
// once with stalls and a reset that clears the outputs to `cleared`.
inline void check_verilog_both_ways(hdl_testing::OperatorTest test, const std::string &wrap_text,
                                    const std::vector<Bits> &cleared, const std::string &mode = "matrix_mult")
{
    for (bool controlled : {false, true}) {
        if (controlled && test.design.latency == 0)
            break;
        SCOPED_TRACE(controlled ? "Verilog, enable toggled, reset" : "Verilog, enable held high");
        hdl_testing::ScratchDir dir;
        ASSERT_TRUE(write_verilog_library(dir, mode));
        std::vector<std::string> sources = {dir.file("fpc_lib.v")};
        for (const std::string &model : primitive_models::verilog_files())
            sources.push_back(model);
        hdl_testing::OperatorTest t = test;
        if (!wrap_text.empty()) {
            sources.push_back(dir.write("wrap.v", wrap_text));
            t.design.top = "wrap";
        }
        drive_controls(t, controlled, cleared);
        hdl_testing::CheckResult result = hdl_testing::check_verilog(t, sources, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.report();
    }
}

// Cores in both languages, gathered by add() and checked by run(): Icarus
// on the Verilog section, then, where the VHDL section holds the twin,
// GHDL on the same test, so that both give the model's words on the same
// cycles.  Clocked cores get sysclk, reset and enable; `cleared` is what
// reset leaves on the outputs.  A core without settings and with its reset
// is the top itself, else a wrapper of its own passes the settings.  The
// Verilog checks on one library file share one simulation, each run (enable
// held high, and with stalls and a reset) on a bench of its own and judged
// as it is alone.
class TwinChecks {
public:
    void add(const std::string &core, const Settings &settings, const hdl_testing::OperatorTest &test,
             const std::vector<Bits> &cleared, bool vhdl_twin = true, const std::string &mode = "matrix_mult",
             bool core_reset = true)
    {
        m_entries.push_back({core, settings, test, cleared, vhdl_twin, mode, core_reset, m_note, {}});
    }

    // A Verilog check of the module that `wrap_of` writes, under the name
    // it is given, around cores of the library; no VHDL twin.
    void add_verilog(const hdl_testing::OperatorTest &test, std::function<std::string(const std::string &)> wrap_of,
                     const std::vector<Bits> &cleared, const std::string &mode = "matrix_mult")
    {
        m_entries.push_back({"", {}, test, cleared, false, mode, true, m_note, std::move(wrap_of)});
    }

    // A note shown with the checks added from now on, beside their core
    // and settings.
    void note(const std::string &text) { m_note = text; }

    void run()
    {
        std::vector<std::string> modes;
        for (const Entry &e : m_entries)
            if (std::find(modes.begin(), modes.end(), e.mode) == modes.end())
                modes.push_back(e.mode);
        for (const std::string &mode : modes)
            run_verilog(mode);
        for (const std::string &mode : modes)
            run_vhdl(mode);
        m_entries.clear();
    }

private:
    struct Entry {
        std::string core;
        Settings settings;
        hdl_testing::OperatorTest test;
        std::vector<Bits> cleared;
        bool vhdl_twin;
        std::string mode;
        bool core_reset;
        std::string note;
        std::function<std::string(const std::string &)> wrap_of;  // a wrapper of the test's own
        std::string trace() const
        {
            if (core.empty())
                return note;
            return core + " " + settings_text(settings) + (note.empty() ? "" : " (" + note + ")");
        }
        bool wrapped() const { return !settings.empty() || !core_reset; }
    };

    void run_verilog(const std::string &mode)
    {
        hdl_testing::ScratchDir dir;
        ASSERT_TRUE(write_verilog_library(dir, mode));
        std::vector<std::string> sources = {dir.file("fpc_lib.v")};
        for (const std::string &model : primitive_models::verilog_files())
            sources.push_back(model);
        std::vector<hdl_testing::OperatorTest> tests;
        std::vector<std::pair<const Entry *, bool>> runs;
        for (const Entry &e : m_entries) {
            if (e.mode != mode)
                continue;
            hdl_testing::OperatorTest t = e.test;
            t.design.top = e.core;
            if (e.wrap_of) {
                const std::string name = "wrap_" + std::to_string(runs.size());
                sources.push_back(dir.write(name + ".v", e.wrap_of(name)));
                t.design.top = name;
            } else if (e.wrapped()) {
                const std::string name = "wrap_" + std::to_string(runs.size());
                sources.push_back(dir.write(name + ".v", verilog_wrapper(e.core, e.settings, t.design,
                                                                         t.design.latency > 0, e.core_reset, name)));
                t.design.top = name;
            }
            for (bool controlled : {false, true}) {
                if (controlled && t.design.latency == 0)
                    break;
                hdl_testing::OperatorTest run = t;
                drive_controls(run, controlled, e.cleared);
                tests.push_back(run);
                runs.emplace_back(&e, controlled);
            }
        }
        const std::vector<hdl_testing::CheckResult> results =
            hdl_testing::check_verilog_together(tests, sources, dir.path());
        for (std::size_t k = 0; k < results.size(); ++k) {
            const Entry &e = *runs[k].first;
            SCOPED_TRACE(e.trace());
            SCOPED_TRACE(runs[k].second ? "Verilog, enable toggled, reset" : "Verilog, enable held high");
            HDL_TESTING_SKIP_IF_MISSING(results[k]);
            EXPECT_TRUE(results[k].ok) << results[k].report();
        }
    }

    // The VHDL twins on one library file in one GHDL run: the run with
    // stalls and a reset for a clocked core, the one run of a core
    // without a clock.
    void run_vhdl(const std::string &mode)
    {
        hdl_testing::ScratchDir dir;
        ASSERT_TRUE(write_library(dir, mode));
        std::vector<std::string> sources = {dir.file("fpc_lib.vhd")};
        std::vector<hdl_testing::OperatorTest> tests;
        std::vector<std::pair<const Entry *, bool>> runs;
        for (const Entry &e : m_entries) {
            if (e.mode != mode || !e.vhdl_twin)
                continue;
            const bool clocked = e.test.design.latency > 0;
            hdl_testing::OperatorTest t = e.test;
            t.design.top = e.core;
            if (e.wrapped()) {
                const std::string name = "wrap_" + std::to_string(runs.size());
                sources.push_back(dir.write(name + ".vhd", vhdl_wrapper(e.core, e.settings, t.design, clocked,
                                                                        e.core_reset, name)));
                t.design.top = name;
            }
            for (bool controlled : {false, true}) {
                if (controlled && t.design.latency == 0)
                    break;
                if (!controlled && clocked)
                    continue;
                hdl_testing::OperatorTest run = t;
                drive_controls(run, controlled, e.cleared);
                tests.push_back(run);
                runs.emplace_back(&e, controlled);
            }
        }
        if (tests.empty())
            return;
        hdl_testing::Tools tools;
        tools.ghdl_flags = {"-fsynopsys"};
        tools.vhdl_libraries = primitive_models::vhdl_libraries();
        const std::vector<hdl_testing::CheckResult> results =
            hdl_testing::check_vhdl_together(tests, sources, dir.path(), tools);
        for (std::size_t k = 0; k < results.size(); ++k) {
            SCOPED_TRACE(runs[k].first->trace());
            SCOPED_TRACE("VHDL twin");
            SCOPED_TRACE(runs[k].second ? "enable toggled, reset" : "enable held high");
            HDL_TESTING_SKIP_IF_MISSING(results[k]);
            EXPECT_TRUE(results[k].ok) << results[k].report();
        }
    }

    std::vector<Entry> m_entries;
    std::string m_note;
};

// One core in both languages, as TwinChecks checks it.
inline void check_twins(const std::string &core, const Settings &settings, const hdl_testing::OperatorTest &test,
                        const std::vector<Bits> &cleared, bool vhdl_twin = true,
                        const std::string &mode = "matrix_mult", bool core_reset = true)
{
    TwinChecks checks;
    checks.add(core, settings, test, cleared, vhdl_twin, mode, core_reset);
    checks.run();
}

// The outputs of a core that delivers a number: cc of `width` bits and its
// flags; and what a reset leaves on them.
inline std::vector<Port> number_outputs(unsigned width)
{
    std::vector<Port> ports = {Port::vec("cc", width)};
    ports.insert(ports.end(), FLAG_OUTPUTS.begin(), FLAG_OUTPUTS.end());
    return ports;
}

inline std::vector<Bits> cleared_number(unsigned width)
{
    return {Bits(width, 0), Bits(1, 0), Bits(1, 0), Bits(1, 0)};
}

}  // namespace mrvfpc_lib_testing
