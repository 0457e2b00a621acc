// The delay lines and fixed-point adders of the library file, simulated in
// GHDL with the primitive models, enable held high and toggled, resets
// included.
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "library_parent.h"
#include "nbl_msg.h"
#include "primitive_models.h"
#include "tzl_mrvfpc_lib.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

// Writes the VHDL library file "fpc_lib.vhd" into `dir`; false on failure.
bool write_library(const hdl_testing::ScratchDir &dir)
{
    char here[4096];
    if (!getcwd(here, sizeof here) || chdir(dir.path().c_str()) != 0)
        return false;
    {
        LIBRARY_PARENT parent("DEVICE_FAMILY=Korvel IV");
        TZL_MRVFPC_LIB library(&parent, "fpc_lib", 0);
        library.set_filename("fpc_lib");
        library.get_vhd_lib("matrix_mult");
    }
    NBL_MSG_HANDLER::reset_error_count();
    return chdir(here) == 0;
}

// An entity "wrap" that instantiates `core` with `generics` (a generic map
// body), passing the ports straight through.
std::string wrapper(const std::string &core, const std::string &generics, const std::string &ports,
                    const std::string &port_map)
{
    return "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\n"
           "ENTITY wrap IS\nPORT (\n" + ports + ");\nEND wrap;\n"
           "ARCHITECTURE rtl OF wrap IS\nBEGIN\n"
           "  core: ENTITY work." + core + "\n  GENERIC MAP (" + generics + ")\n  PORT MAP (" + port_map + ");\n"
           "END rtl;\n";
}

// Runs `test` on the wrapper around the library file, once with enable held
// high and once with stalls and a reset, the reset clearing to `cleared`.
void check_both_ways(hdl_testing::OperatorTest test, const std::string &wrap_text, const Bits &cleared)
{
    for (bool controlled : {false, true}) {
        SCOPED_TRACE(controlled ? "enable toggled, reset" : "enable held high");
        hdl_testing::ScratchDir dir;
        ASSERT_TRUE(write_library(dir));
        const std::string wrap = dir.write("wrap.vhd", wrap_text);
        hdl_testing::OperatorTest t = test;
        t.design.top = "wrap";
        t.design.clock = "sysclk";
        if (controlled) {
            t.design.clock_enable = "enable";
            t.design.clear = "reset";
            t.stalls = {3, 7, 8, 9, 21, 40, 41};
            t.clears = {60};
            t.cleared = {cleared};
        } else {
            t.design.held = {{Port::bit("enable"), Bits(1, 1)}, {Port::bit("reset"), Bits(1, 0)}};
        }
        hdl_testing::Tools tools;
        tools.ghdl_flags = {"-fsynopsys"};
        tools.vhdl_libraries = primitive_models::vhdl_libraries();
        hdl_testing::CheckResult result = hdl_testing::check_vhdl(t, {dir.file("fpc_lib.vhd"), wrap}, dir.path(), tools);
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.report();
    }
}

struct DelayCase {
    unsigned width;
    unsigned delay;
    int synthesize;
    bool memory;  // the memory form: no reset
};

// One register, register chains on both sides of the memory threshold and
// the memory form.
const DelayCase DELAY_CASES[] = {
    {7, 1, 0, false}, {7, 1, 1, false}, {12, 4, 1, false}, {12, 5, 0, false}, {12, 5, 1, true}, {40, 9, 1, true},
};

TEST(MrvfpcLibDelay, DelaysEveryWordByItsEnabledCycles)
{
    for (const DelayCase &c : DELAY_CASES) {
        SCOPED_TRACE("width " + std::to_string(c.width) + " delay " + std::to_string(c.delay) + " synthesize " +
                     std::to_string(c.synthesize));
        const std::string w = std::to_string(c.width);
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::vec("aa", c.width)};
        t.design.outputs = {Port::vec("cc", c.width)};
        t.design.latency = c.delay;
        t.model = [](const std::vector<Bits> &in) { return in; };
        t.corner_cases = {{Bits(c.width, 0)}, {Bits(c.width, ~0ull)}, {Bits(c.width, 1)}};
        t.random_vectors = 120;
        t.seed = c.width * 10 + c.delay;
        const std::string text = wrapper("nfx_delay",
                                         "width=>" + w + ",delay=>" + std::to_string(c.delay) +
                                             ",synthesize=>" + std::to_string(c.synthesize),
                                         "  sysclk, reset, enable : IN STD_LOGIC;\n"
                                         "  aa : IN STD_LOGIC_VECTOR (" + w + " DOWNTO 1);\n"
                                         "  cc : OUT STD_LOGIC_VECTOR (" + w + " DOWNTO 1)\n",
                                         "sysclk=>sysclk,reset=>reset,enable=>enable,aa=>aa,cc=>cc");
        // The registers clear; the memory keeps presenting its old words.
        check_both_ways(t, text, c.memory ? Bits::dont_care(c.width) : Bits(c.width, 0));
    }
}

// The memory form's core on its own, as other cores could instantiate it.
TEST(MrvfpcLibDelay, MemoryDelayShiftsOnEnabledEdgesOnly)
{
    hdl_testing::OperatorTest t;
    t.design.inputs = {Port::vec("aa", 16)};
    t.design.outputs = {Port::vec("cc", 16)};
    t.design.latency = 6;
    t.model = [](const std::vector<Bits> &in) { return in; };
    t.random_vectors = 120;
    const std::string text = wrapper("nfx_delmem", "width=>16,delay=>6",
                                     "  sysclk, reset, enable : IN STD_LOGIC;\n"
                                     "  aa : IN STD_LOGIC_VECTOR (16 DOWNTO 1);\n"
                                     "  cc : OUT STD_LOGIC_VECTOR (16 DOWNTO 1)\n",
                                     "sysclk=>sysclk,enable=>enable,aa=>aa,cc=>cc");
    check_both_ways(t, text, Bits::dont_care(16));
}

struct AdderCase {
    const char *core;
    unsigned width;
    unsigned pipes;
    int synthesize;  // dp_fxadd only
};

const AdderCase ADDER_CASES[] = {
    {"dp_adds", 64, 1, -1},      {"dp_adds", 13, 3, -1},      {"nfx_addpipes", 64, 2, -1},
    {"nfx_addpipes", 9, 1, -1},  {"dp_fxadd", 64, 2, 1},      {"dp_fxadd", 64, 3, 0},
    {"dp_fxadd", 20, 1, 0},      {"dp_addb", 64, 2, -1},      {"nfx_addpipeb", 64, 2, -1},
    {"nfx_addpipeb", 11, 1, -1},
};

TEST(MrvfpcLibAdders, SumAndCarryInArriveAfterPipesCyclesWithTheTopCarryLost)
{
    for (const AdderCase &c : ADDER_CASES) {
        SCOPED_TRACE(std::string(c.core) + " width " + std::to_string(c.width) + " pipes " + std::to_string(c.pipes));
        const unsigned width = c.width;
        const std::uint64_t top = width == 64 ? ~0ull : (1ull << width) - 1;
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::vec("aa", width), Port::vec("bb", width), Port::bit("carryin")};
        t.design.outputs = {Port::vec("cc", width)};
        t.design.latency = c.pipes;
        t.model = [width](const std::vector<Bits> &in) {
            return std::vector<Bits>{Bits(width, in[0].to_u64() + in[1].to_u64() + in[2].to_u64())};
        };
        // Carries through every bit and out of the top one.
        const Bits zero(width, 0), ones(width, top), one(width, 1), high(width, 1ull << (width - 1));
        t.corner_cases = {{zero, zero, Bits(1, 0)}, {zero, zero, Bits(1, 1)}, {ones, zero, Bits(1, 1)},
                          {ones, ones, Bits(1, 1)}, {high, high, Bits(1, 0)}, {ones, one, Bits(1, 0)}};
        t.random_vectors = 150;
        t.seed = width + c.pipes * 100;
        const std::string w = std::to_string(width);
        std::string generics = "width=>" + w + ",pipes=>" + std::to_string(c.pipes);
        if (c.synthesize >= 0)
            generics += ",synthesize=>" + std::to_string(c.synthesize);
        const std::string text = wrapper(c.core, generics,
                                         "  sysclk, reset, enable : IN STD_LOGIC;\n"
                                         "  aa, bb : IN STD_LOGIC_VECTOR (" + w + " DOWNTO 1);\n"
                                         "  carryin : IN STD_LOGIC;\n"
                                         "  cc : OUT STD_LOGIC_VECTOR (" + w + " DOWNTO 1)\n",
                                         "sysclk=>sysclk,reset=>reset,enable=>enable,aa=>aa,bb=>bb,"
                                         "carryin=>carryin,cc=>cc");
        check_both_ways(t, text, zero);
    }
}

}  // namespace
