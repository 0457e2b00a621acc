// Simulating the cores of a freshly written Verilog library file in Icarus,
// with the primitive models, and the same stimulus through the VHDL twin
// in GHDL, both against one model of the core.
#pragma once

#include <unistd.h>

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

// A module "wrap" around `core`: the clock ports when `clocked` (reset
// reaching the core only when it has one), then the design's inputs and
// outputs, each passed to the port of the same name.
inline std::string verilog_wrapper(const std::string &core, const Settings &settings,
                                   const hdl_testing::Design &design, bool clocked, bool core_reset)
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
    return "module wrap (" + names + ");\n" + declarations + "  " + core +
           (parameters.empty() ? "" : " #(" + parameters + ")") + " core (" + map + ");\nendmodule\n";
}

// The same wrapper in VHDL.
inline std::string vhdl_wrapper(const std::string &core, const Settings &settings, const hdl_testing::Design &design,
                                bool clocked, bool core_reset)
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
    std::string text = wrapper(core, vhdl_generics(settings), ports + "\n", map);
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

// The core `core` with `settings` in both languages: Icarus on the Verilog
// section, then, where the VHDL section holds the twin, GHDL on the same
// test, so that both give the model's words on the same cycles.  Clocked
// cores get sysclk, reset and enable; `cleared` is what reset leaves on
// the outputs.  A core without settings and with its reset is the top
// itself.
inline void check_twins(const std::string &core, const Settings &settings, const hdl_testing::OperatorTest &test,
                        const std::vector<Bits> &cleared, bool vhdl_twin = true,
                        const std::string &mode = "matrix_mult", bool core_reset = true)
{
    SCOPED_TRACE(core + " " + settings_text(settings));
    const bool clocked = test.design.latency > 0;
    const bool wrapped = !settings.empty() || !core_reset;
    hdl_testing::OperatorTest t = test;
    t.design.top = core;
    check_verilog_both_ways(t, wrapped ? verilog_wrapper(core, settings, t.design, clocked, core_reset) : "",
                            cleared, mode);
    if (!vhdl_twin)
        return;
    SCOPED_TRACE("VHDL twin");
    if (!wrapped)
        t.design.top = core;
    else
        t.design.top.clear();
    check_both_ways(t, wrapped ? vhdl_wrapper(core, settings, t.design, clocked, core_reset) : "", cleared, mode,
                    clocked);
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
