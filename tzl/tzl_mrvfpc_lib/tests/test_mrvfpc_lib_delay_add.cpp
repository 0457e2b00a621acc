// The delay lines and fixed-point adders of the library file, simulated in
// GHDL with the primitive models, enable held high and toggled, resets
// included.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core_check.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
using mrvfpc_lib_testing::check_both_ways;
using mrvfpc_lib_testing::wrapper;

// The memory flag is the test's expectation and never reaches the core: it only picks the output
// expected after a reset. It has to be kept in step with the generics by hand; in the table it is
// set where synthesize is 1 and delay is 5 or more.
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
        // The model below returns its input unchanged, so this latency alone carries the delay
        // under test.
        t.design.latency = c.delay;
        t.model = [](const std::vector<Bits> &in) { return in; };
        t.corner_cases = {{Bits(c.width, 0)}, {Bits(c.width, ~0ull)}, {Bits(c.width, 1)}};
        t.random_vectors = 120;
        // Synthesize is left out of the seed, so rows that differ only there share one: both
        // 12-bit, 5-cycle rows get 12 * 10 + 5 = 125.
        t.seed = c.width * 10 + c.delay;
        const std::string text = wrapper("nfx_delay",
                                         "width=>" + w + ",delay=>" + std::to_string(c.delay) +
                                             ",synthesize=>" + std::to_string(c.synthesize),
                                         "  sysclk, reset, enable : IN STD_LOGIC;\n"
                                         "  aa : IN STD_LOGIC_VECTOR (" + w + " DOWNTO 1);\n"
                                         "  cc : OUT STD_LOGIC_VECTOR (" + w + " DOWNTO 1)\n",
                                         "sysclk=>sysclk,reset=>reset,enable=>enable,aa=>aa,cc=>cc");
        // The registers clear; the memory keeps presenting its old words.
        check_both_ways(t, text, {c.memory ? Bits::dont_care(c.width) : Bits(c.width, 0)});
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
    // The wrapper declares reset so that it has the same ports as the other tests, but the map
    // leaves it out: this core is given no reset, hence the don't-care expectation below.
    const std::string text = wrapper("nfx_delmem", "width=>16,delay=>6",
                                     "  sysclk, reset, enable : IN STD_LOGIC;\n"
                                     "  aa : IN STD_LOGIC_VECTOR (16 DOWNTO 1);\n"
                                     "  cc : OUT STD_LOGIC_VECTOR (16 DOWNTO 1)\n",
                                     "sysclk=>sysclk,enable=>enable,aa=>aa,cc=>cc");
    check_both_ways(t, text, {Bits::dont_care(16)});
}

struct AdderCase {
    const char *core;
    unsigned width;
    unsigned pipes;
    // -1 leaves the generic out of the instantiation; 0 and 1 are passed on.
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
        // Shifting a 64-bit value by 64 is undefined in C++, so the full width is a case of its
        // own. Width 13 gives 8191.
        const std::uint64_t top = width == 64 ? ~0ull : (1ull << width) - 1;
        hdl_testing::OperatorTest t;
        // The order is shared: the model's in[0], in[1] and in[2] and each corner case's three
        // entries follow aa, bb, carryin.
        t.design.inputs = {Port::vec("aa", width), Port::vec("bb", width), Port::bit("carryin")};
        t.design.outputs = {Port::vec("cc", width)};
        t.design.latency = c.pipes;
        t.model = [width](const std::vector<Bits> &in) {
            // At width 64 the unsigned sum wraps by itself. Narrower sums still hold the carry
            // here, and the model relies on Bits keeping the low width bits: at width 9, 511 + 0 +
            // 1 = 512 must become 0.
            return std::vector<Bits>{Bits(width, in[0].to_u64() + in[1].to_u64() + in[2].to_u64())};
        };
        // Carries through every bit and out of the top one.
        const Bits zero(width, 0), ones(width, top), one(width, 1), high(width, 1ull << (width - 1));
        // At width 9 the last four rows expect 0, 511, 0 and 0: for example 511 + 511 + 1 = 1023
        // keeps 511, and 256 + 256 = 512 keeps nothing.
        t.corner_cases = {{zero, zero, Bits(1, 0)}, {zero, zero, Bits(1, 1)}, {ones, zero, Bits(1, 1)},
                          {ones, ones, Bits(1, 1)}, {high, high, Bits(1, 0)}, {ones, one, Bits(1, 0)}};
        t.random_vectors = 150;
        // Cores of equal width and pipes share a seed, as the four 64-bit, 2-pipe rows do with
        // 264.
        t.seed = width + c.pipes * 100;
        const std::string w = std::to_string(width);
        std::string generics = "width=>" + w + ",pipes=>" + std::to_string(c.pipes);
        // VHDL rejects a generic map that names a generic the entity does not declare, so the name
        // is added only for rows that set it.
        if (c.synthesize >= 0)
            generics += ",synthesize=>" + std::to_string(c.synthesize);
        const std::string text = wrapper(c.core, generics,
                                         "  sysclk, reset, enable : IN STD_LOGIC;\n"
                                         "  aa, bb : IN STD_LOGIC_VECTOR (" + w + " DOWNTO 1);\n"
                                         "  carryin : IN STD_LOGIC;\n"
                                         "  cc : OUT STD_LOGIC_VECTOR (" + w + " DOWNTO 1)\n",
                                         "sysclk=>sysclk,reset=>reset,enable=>enable,aa=>aa,bb=>bb,"
                                         "carryin=>carryin,cc=>cc");
        // Every adder row, whatever its core or synthesize value, is expected to show zero after a
        // reset, unlike the memory delay.
        check_both_ways(t, text, {zero});
    }
}

}  // namespace
