// The mantissa normalisers of the library file: the count after one cycle,
// the mantissa with its leading bit under the top one after the latency of
// the setting; and the combinational rescaling of grown mantissas.
#include <cstdint>
#include <string>
#include <vector>

#include "core_check.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
using mrvfpc_lib_testing::leading_count;
using mrvfpc_lib_testing::mask;

// Describes one build of a normaliser and the delay at which its shifted mantissa is due. The
// first test turns a row into a wrapper around `entity`, then runs the same stimulus twice, once
// judging the count and once the mantissa. `is_signed` picks both the counting rule of the model
// and the shape of the corner inputs.
struct NormCase {
    const char *entity;
    unsigned width;
    bool is_signed;
    const char *generics;
    unsigned frac_latency;
};

// The mantissa latency is listed by hand because it does not simply follow the speed setting:
// `normspeed` 3 still gives 2 cycles, while `pipes` 3 gives 3.
const NormCase NORM_CASES[] = {
    {"nfx_normusgn3236", 32, false, "mantissa=>32,normspeed=>1", 1},
    {"nfx_normusgn3236", 36, false, "mantissa=>36,normspeed=>2", 2},
    {"nfx_normusgn3236", 32, false, "mantissa=>32,normspeed=>3", 2},
    {"nfx_normusgn3236", 36, false, "mantissa=>36,normspeed=>1", 1},
    {"nfx_normsgn3236", 32, true, "mantissa=>32,normspeed=>2", 2},
    {"nfx_normsgn3236", 36, true, "mantissa=>36,normspeed=>1", 1},
    {"nfx_normsgn3236", 32, true, "mantissa=>32,normspeed=>1", 1},
    {"nfx_normsgn3236", 36, true, "mantissa=>36,normspeed=>2", 2},
    {"nfx_normus64", 64, false, "pipes=>1", 1},
    {"nfx_normus64", 64, false, "pipes=>2", 2},
    {"nfx_normus64", 64, false, "pipes=>3", 3},
};

// The count one cycle after the input, the shifted mantissa after the
// latency of the setting: each checked at its own latency.
TEST(MrvfpcLibNormalisers, CountAndShiftedMantissaAtTheirLatencies)
{
    for (const NormCase &c : NORM_CASES) {
        SCOPED_TRACE(std::string(c.entity) + " " + c.generics);
        const std::string w = std::to_string(c.width);
        const std::string wrap = mrvfpc_lib_testing::wrapper(
            c.entity, c.generics,
            "  sysclk, reset, enable : IN STD_LOGIC;\n  fracin : IN STD_LOGIC_VECTOR (" + w + " DOWNTO 1);\n"
            "  countout : OUT STD_LOGIC_VECTOR (6 DOWNTO 1);\n  fracout : OUT STD_LOGIC_VECTOR (" + w + " DOWNTO 1)\n",
            "sysclk=>sysclk,reset=>reset,enable=>enable,fracin=>fracin,countout=>countout,fracout=>fracout");
        const std::uint64_t top = 1ull << (c.width - 1);
        std::vector<std::vector<Bits>> corners = {{Bits(c.width, 0)}, {Bits(c.width, mask(c.width))},
                                                  {Bits(c.width, top)}, {Bits(c.width, top >> 1)}};
        for (unsigned bit = 1; bit < c.width; ++bit) {
            const std::uint64_t lead = 1ull << (bit - 1);
            // Puts the leading one at `bit - 1` and a fixed pattern below it, so misplaced low
            // bits show up after the shift. With `bit` 3, `lead` is 4, the pattern contributes 1
            // and the value is 5.
            const std::uint64_t value = lead | (0x9e3779b97f4a7c15ull & (lead - 1));
            corners.push_back({Bits(c.width, value)});
            // Signed units get the complement, a run of ones ending at the same position. Unsigned
            // units get the value with the top bit set as well.
            corners.push_back({Bits(c.width, c.is_signed ? mask(c.width) & ~value : value | top)});
        }
        // A design description holds a single latency, so the two outputs need a run of their own.
        for (bool frac : {false, true}) {
            SCOPED_TRACE(frac ? "fracout" : "countout");
            hdl_testing::OperatorTest t;
            t.design.inputs = {Port::vec("fracin", c.width)};
            t.design.latency = frac ? c.frac_latency : 1;
            Port unchecked = frac ? Port::vec("countout", 6) : Port::vec("fracout", c.width);
            // The judged output comes first; the model's results and the zero values passed to the
            // check below keep this order.
            t.design.outputs = {frac ? Port::vec("fracout", c.width) : Port::vec("countout", 6), unchecked};
            t.model = [c, frac](const std::vector<Bits> &in) {
                const std::uint64_t v = in[0].to_u64();
                const unsigned count = leading_count(c.width, c.is_signed, v);
                // The shift is done in 64 bits, so for 32 and 36 the bits pushed past the width
                // must be masked off.
                if (frac)
                    return std::vector<Bits>{Bits(c.width, (v << count) & mask(c.width)), Bits::dont_care(6)};
                return std::vector<Bits>{Bits(6, count), Bits::dont_care(c.width)};
            };
            t.corner_cases = corners;
            t.random_vectors = 80;
            t.seed = c.width + c.frac_latency;
            mrvfpc_lib_testing::check_both_ways(t, wrap, {Bits(frac ? c.width : 6, 0), Bits(frac ? 6 : c.width, 0)});
        }
    }
}

// The rescaling shifts the first bit that differs from the sign up to the
// bit under it, by four at most, and counts 4 less the shift.
TEST(MrvfpcLibNormalisers, RescalingUndoesGrowthIntoTheHeadroomOnly)
{
    for (unsigned width : {32u, 36u}) {
        SCOPED_TRACE(width);
        const std::string w = std::to_string(width);
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::vec("frac", width)};
        t.design.outputs = {Port::vec("scaled", width), Port::vec("count", 3)};
        t.model = [width](const std::vector<Bits> &in) {
            const std::uint64_t v = in[0].to_u64();
            unsigned shift = leading_count(width, true, v);
            // Runs longer than 4 are capped. A zero count with equal top bits means there is no
            // differing bit to move up, so the shift is 4 and the count output 0.
            if (shift > 4 || (shift == 0 && ((v >> (width - 2)) & 1) == ((v >> (width - 1)) & 1)))
                shift = 4;
            const std::uint64_t sign = v & (1ull << (width - 1));
            // The sign stays in place while the lower bits move beneath it. For width 32,
            // 0x08000000 shifts by 3 to 0x40000000 with count 1, and 0xF7FFFFFF becomes
            // 0xBFFFFFF8.
            const std::uint64_t scaled = sign | ((v << shift) & mask(width - 1));
            return std::vector<Bits>{Bits(width, scaled), Bits(3, 4 - shift)};
        };
        // Takes a lone one, a lone zero and a run of low ones at each position below the sign.
        for (unsigned bit = 1; bit < width; ++bit)
            for (std::uint64_t v : {1ull << (bit - 1), mask(width) & ~(1ull << (bit - 1)), (1ull << bit) - 1})
                t.corner_cases.push_back({Bits(width, v)});
        t.corner_cases.push_back({Bits(width, 0)});
        t.corner_cases.push_back({Bits(width, mask(width))});
        t.random_vectors = 100;
        // The core only reaches the library file with the inverse section.
        hdl_testing::ScratchDir dir;
        char here[4096];
        // The generator is given a bare file name, so the working directory must be the scratch
        // folder while it writes. The old path is saved first and restored after the block.
        ASSERT_TRUE(getcwd(here, sizeof here) && chdir(dir.path().c_str()) == 0);
        {
            LIBRARY_PARENT parent("DEVICE_FAMILY=Korvel IV");
            TZL_MRVFPC_LIB library(&parent, "fpc_lib", 0);
            library.set_filename("fpc_lib");
            library.get_vhd_lib("matrix_inv");
        }
        // The message count is static and outlives this test, so it is cleared after generating.
        NBL_MSG_HANDLER::reset_error_count();
        ASSERT_EQ(chdir(here), 0);
        const std::string wrap = dir.write(
            "wrap.vhd", mrvfpc_lib_testing::wrapper("nfx_scmul3236", "mantissa=>" + w,
                                                    "  frac : IN STD_LOGIC_VECTOR (" + w + " DOWNTO 1);\n"
                                                    "  scaled : OUT STD_LOGIC_VECTOR (" + w + " DOWNTO 1);\n"
                                                    "  count : OUT STD_LOGIC_VECTOR (3 DOWNTO 1)\n",
                                                    "frac=>frac,scaled=>scaled,count=>count"));
        t.design.top = "wrap";
        hdl_testing::Tools tools;
        // GHDL needs this flag to accept the non-standard Synopsys arithmetic packages in library
        // ieee.
        tools.ghdl_flags = {"-fsynopsys"};
        tools.vhdl_libraries = primitive_models::vhdl_libraries();
        // The library goes before the wrapper, which instantiates an entity from it.
        hdl_testing::CheckResult result = hdl_testing::check_vhdl(t, {dir.file("fpc_lib.vhd"), wrap}, dir.path(), tools);
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.report();
    }
}

}  // namespace
