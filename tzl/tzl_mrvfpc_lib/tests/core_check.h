// Simulating cores of a freshly written VHDL library file in GHDL, with the
// primitive models, against models of the cores.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <type_traits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "internal_formats.h"
#include "library_parent.h"
#include "nbl_msg.h"
#include "primitive_models.h"
#include "tzl_mrvfpc_lib.h"

namespace mrvfpc_lib_testing {

using hdl_testing::Bits;
using hdl_testing::Port;

using mrvfpc_lib_model::leading_count;
using mrvfpc_lib_model::mask;

// Writes `file` into `dir` through `write` (the library object, run in
// `dir`), once per test binary for each `key` (language, mode and family):
// the library object writes a new file from nothing but those, so later
// calls for the same key get a copy of the text it wrote the first time.
// A file already in `dir` changes what the object writes, and is always
// left to the object.
inline bool write_library_once(const hdl_testing::ScratchDir &dir, const std::string &file, const std::string &key,
                               const std::function<bool()> &write)
{
    if (file_exists(dir.file(file)))
        return write();
    static std::mutex lock;
    static std::map<std::string, std::string> written;
    std::lock_guard<std::mutex> hold(lock);
    const auto found = written.find(key);
    if (found != written.end()) {
        dir.write(file, found->second);
        NBL_MSG_HANDLER::reset_error_count();
        return true;
    }
    if (!write())
        return false;
    if (file_exists(dir.file(file)))
        written[key] = read_text(dir.file(file));
    return true;
}

// Writes the VHDL library file "fpc_lib.vhd" into `dir` for `mode`; false
// on failure.
inline bool write_library(const hdl_testing::ScratchDir &dir, const std::string &mode = "matrix_mult")
{
    return write_library_once(dir, "fpc_lib.vhd", "vhd " + mode, [&] {
        char here[4096];
        if (!getcwd(here, sizeof here) || chdir(dir.path().c_str()) != 0)
            return false;
        {
            LIBRARY_PARENT parent("DEVICE_FAMILY=Korvel IV");
            TZL_MRVFPC_LIB library(&parent, "fpc_lib", 0);
            library.set_filename("fpc_lib");
            library.get_vhd_lib(mode);
        }
        NBL_MSG_HANDLER::reset_error_count();
        return chdir(here) == 0;
    });
}

// An entity `name` that instantiates `core` with `generics` (a generic
// map body), passing the ports straight through.
inline std::string wrapper(const std::string &core, const std::string &generics, const std::string &ports,
                           const std::string &port_map, const std::string &name = "wrap")
{
    return "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\n"
           "ENTITY " + name + " IS\nPORT (\n" + ports + ");\nEND " + name + ";\n"
           "ARCHITECTURE rtl OF " + name + " IS\nBEGIN\n"
           "  core: ENTITY work." + core + "\n  GENERIC MAP (" + generics + ")\n  PORT MAP (" + port_map + ");\n"
           "END rtl;\n";
}

// The clock of a clocked core; with `controlled` stalls on chosen cycles
// and a reset that clears the outputs to `cleared`, else enable held high
// and reset low.
inline void drive_controls(hdl_testing::OperatorTest &t, bool controlled, const std::vector<Bits> &cleared)
{
    if (t.design.latency > 0)
        t.design.clock = "sysclk";
    if (controlled) {
        t.design.clock_enable = "enable";
        t.design.clear = "reset";
        t.stalls = {3, 7, 8, 9, 21, 40, 41};
        t.clears = {60};
        t.cleared = cleared;
    } else if (t.design.latency > 0) {
        t.design.held = {{Port::bit("enable"), Bits(1, 1)}, {Port::bit("reset"), Bits(1, 0)}};
    }
}

// Runs `test` on the library file and `wrap_text` (the top unless the test
// names one), once with enable held high and once with stalls and a reset,
// the reset clearing the outputs to `cleared`.  A test without latency runs once,
// without a clock; `controlled_only` keeps the run with stalls and reset.
inline void check_both_ways(hdl_testing::OperatorTest test, const std::string &wrap_text,
                            const std::vector<Bits> &cleared, const std::string &mode = "matrix_mult",
                            bool controlled_only = false)
{
    for (bool controlled : {false, true}) {
        if (controlled && test.design.latency == 0)
            break;
        if (!controlled && controlled_only)
            continue;
        SCOPED_TRACE(controlled ? "enable toggled, reset" : "enable held high");
        hdl_testing::ScratchDir dir;
        ASSERT_TRUE(write_library(dir, mode));
        std::vector<std::string> sources = {dir.file("fpc_lib.vhd")};
        if (!wrap_text.empty())
            sources.push_back(dir.write("wrap.vhd", wrap_text));
        hdl_testing::OperatorTest t = test;
        if (t.design.top.empty())
            t.design.top = "wrap";
        drive_controls(t, controlled, cleared);
        hdl_testing::Tools tools;
        tools.ghdl_flags = {"-fsynopsys"};
        tools.vhdl_libraries = primitive_models::vhdl_libraries();
        hdl_testing::CheckResult result = hdl_testing::check_vhdl(t, sources, dir.path(), tools);
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.report();
    }
}

// The declaration of a wrapper port: a vector numbered from its width down
// to 1, or a single bit.
inline std::string port_line(const Port &port, const char *mode)
{
    return "  " + port.name + " : " + mode + " " +
           (port.scalar ? std::string("STD_LOGIC") : "STD_LOGIC_VECTOR (" + std::to_string(port.width) + " DOWNTO 1)");
}

// A wrapper around `core` with the clock ports and the design's inputs and
// outputs, each passed to the port of the same name.
inline std::string clocked_wrapper(const std::string &core, const std::string &generics,
                                   const hdl_testing::Design &design)
{
    std::string ports = "  sysclk, reset, enable : IN STD_LOGIC";
    std::string map = "sysclk=>sysclk,reset=>reset,enable=>enable";
    for (const Port &p : design.inputs) {
        ports += ";\n" + port_line(p, "IN");
        map += "," + p.name + "=>" + p.name;
    }
    for (const Port &p : design.outputs) {
        ports += ";\n" + port_line(p, "OUT");
        map += "," + p.name + "=>" + p.name;
    }
    return wrapper(core, generics, ports + "\n", map);
}

// An internal number as the ports of a core: the vector, then the flags.
inline std::vector<Bits> with_flags(const mrvfpc_lib_model::Internal &n)
{
    return {mrvfpc_lib_model::to_bits(n), Bits(1, n.flags.sat), Bits(1, n.flags.zip), Bits(1, n.flags.nan)};
}

inline mrvfpc_lib_model::Internal from_ports(const std::vector<Bits> &in, unsigned mantissa_bits, unsigned exponent_bits)
{
    mrvfpc_lib_model::Internal n = mrvfpc_lib_model::from_bits(in[0], mantissa_bits, exponent_bits);
    n.flags.sat = in[1].bit(0);
    n.flags.zip = in[2].bit(0);
    n.flags.nan = in[3].bit(0);
    return n;
}

inline const std::vector<Port> FLAG_OUTPUTS = {Port::bit("ccsat"), Port::bit("cczip"), Port::bit("ccnan")};

inline std::vector<Port> internal_inputs(unsigned width)
{
    return {Port::vec("aa", width), Port::bit("aasat"), Port::bit("aazip"), Port::bit("aanan")};
}

// The IEEE word of a float or a double.
template <class T>
auto word_of(T x)
{
    std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t> w;
    std::memcpy(&w, &x, sizeof w);
    return w;
}

// The inputs of a two-operand core: aa and bb, each with its flags.
inline std::vector<Port> operand_inputs(unsigned width)
{
    std::vector<Port> ports = internal_inputs(width);
    for (const Port &p : internal_inputs(width)) {
        Port q = p;
        q.name = "bb" + p.name.substr(2);
        ports.push_back(q);
    }
    return ports;
}

}  // namespace mrvfpc_lib_testing
