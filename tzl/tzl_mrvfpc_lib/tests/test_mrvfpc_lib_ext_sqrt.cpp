// The square roots of the datapath section, fp_sqr and dp_sqr, simulated
// in Icarus and GHDL against the host's square root at their latencies:
// through the instance the compiler writes, and through a wrapper that
// also reads the NaN outputs.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ext_div_check.h"
#include "ext_div_models.h"
#include "tzl_mrvfpc_lib_ext_text.h"

// A namespace of its own: the test files are built together.
namespace section_root_tests {

using hdl_testing::Bits;
using hdl_testing::Port;

// The layout of one core's operand and result: a sign bit, `expbits` of exponent and `fracbits` of
// stored mantissa without the implied leading one. The tests derive each port width, shift and
// mask from these, so a wrong entry shifts both the stimuli and the expected values.
struct Root {
    const char *core;
    unsigned expbits, fracbits, latency;
};

// The fields add up, with the sign, to whole words: 1 + 8 + 23 = 32 and 1 + 11 + 52 = 64.
// `root_of` tells the two formats apart by the 8 alone.
const Root ROOTS[] = {{"fp_sqr", 8, 23, 28}, {"dp_sqr", 11, 52, 57}};

// IEEE words of every class (signed zeros, denormals, infinities, NaNs,
// the ends of the normal range, even and odd exponents, negative numbers)
// and random positive ones over the whole range.
std::vector<std::uint64_t> root_operands(const Root &r, std::uint64_t seed)
{
    const unsigned width = 1 + r.expbits + r.fracbits;
    // `one` is the word of 1.0: an exponent field with all bits but the top one set. For single
    // that is 127 << 23 = 0x3F800000.
    const std::uint64_t sign = std::uint64_t(1) << (width - 1), one = ext_div_model::mask(r.expbits - 1)
                                                                      << r.fracbits;
    const std::uint64_t inf = ext_div_model::mask(r.expbits) << r.fracbits, frac = ext_div_model::mask(r.fracbits);
    // Around 1.0 the list covers both exponent parities: `one | frac` lies just below 2 with
    // exponent 0, and adding one exponent step to `one` gives 2.0 with exponent 1. `inf - 1` is
    // the largest finite number, since the borrow runs from the exponent into the mantissa.
    std::vector<std::uint64_t> words = {0, sign, 1, sign | 1, inf, sign | inf, inf | 1, inf | frac, sign | inf | 5,
                                        one, one | frac, one + (std::uint64_t(1) << r.fracbits), sign | one,
                                        std::uint64_t(1) << r.fracbits, inf - 1, (std::uint64_t(1) << r.fracbits) | frac};
    std::mt19937_64 rng(seed);
    for (int k = 0; k < 200; ++k) {
        // The mask clears the sign bit only, so exponent fields of zero or all ones can still turn
        // up.
        std::uint64_t w = rng() & ext_div_model::mask(width - 1);
        // Every tenth word is made negative, 20 of the 200.
        if (k % 10 == 0)
            w |= sign;
        words.push_back(w);
    }
    return words;
}

// Splits a word in the order of the sign, exponent and mantissa ports. The single word 0x40000000
// (2.0) gives sign 0, exponent 128, mantissa 0.
std::vector<Bits> root_fields(const Root &r, std::uint64_t word)
{
    return {Bits(1, (word >> (r.expbits + r.fracbits)) & 1), Bits(r.expbits, (word >> r.fracbits) & ext_div_model::mask(r.expbits)),
            Bits(r.fracbits, word & ext_div_model::mask(r.fracbits))};
}

// The first member is the word of the root, the second the flag that the wrapper's model expects
// on both NaN outputs.
std::pair<std::uint64_t, bool> root_of(const Root &r, std::uint64_t word)
{
    return r.expbits == 8 ? ext_div_model::ieee_root<float>(word) : ext_div_model::ieee_root<double>(word);
}

// The function instance the compiler writes: node 1 the operand, node 2
// the result, the other outputs left open.
std::string root_instance(const Root &r, bool verilog)
{
    using mrvfpc_lib_testing::association;
    const unsigned width = 1 + r.expbits + r.fracbits;
    const std::string core = r.core, m = std::to_string(r.fracbits), e = std::to_string(r.expbits);
    std::string text;
    if (verilog) {
        text = core == "fp_sqr" ? "  fp_sqr " : "  " + core + "\n  ";
        text += "lib0 (.sysclk(sysclk),.reset(reset),.enable(enable),\n";
    } else {
        // The packages declare no component of this name: the fragment
        // declares it as the core has it.
        text = "  component " + core + "\n  PORT (sysclk, reset, enable, signin : IN STD_LOGIC;\n"
               "        exponentin : IN STD_LOGIC_VECTOR (" + e + " DOWNTO 1);\n"
               "        mantissain : IN STD_LOGIC_VECTOR (" + m + " DOWNTO 1);\n"
               "        signout : OUT STD_LOGIC;\n"
               "        exponentout : OUT STD_LOGIC_VECTOR (" + e + " DOWNTO 1);\n"
               "        mantissaout : OUT STD_LOGIC_VECTOR (" + m + " DOWNTO 1);\n"
               "        nanout, invalidout : OUT STD_LOGIC);\n  end component;\n\n"
               "BEGIN\n\n  lib0: " + core + "\n  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,\n";
    }
    // Positions count from 1 at the lowest bit: for single the sign is bit 32, the exponent bits
    // 31 to 24 and the mantissa bits 23 to 1. The last association of the second pass closes the
    // port list.
    for (const char *dir : {"in", "out"}) {
        const std::string n = std::string(dir) == "in" ? "synth0001" : "synth0002";
        text += "            " + association(verilog, std::string("sign") + dir, n, width) + ",\n";
        text += "            " + association(verilog, std::string("exponent") + dir, n, width - 1, r.fracbits + 1) + ",\n";
        text += "            " + association(verilog, std::string("mantissa") + dir, n, r.fracbits, 1) +
                (std::string(dir) == "in" ? ",\n" : ");\n\n");
    }
    // Closes the module or architecture that `datapath_head` opened, so this text has to come
    // last.
    return text + (verilog ? "endmodule\n" : "END gen;\n");
}

TEST(MrvfpcLibSectionRoots, RootsAreTheHostsRootsAtTheirLatencies)
{
    std::vector<mrvfpc_lib_testing::SectionCheck> checks;
    for (const Root &r : ROOTS) {
        const unsigned width = 1 + r.expbits + r.fracbits;
        // The width doubles as the seed, which keeps the operands the same from run to run; there
        // are 16 fixed and 200 random words.
        const std::vector<std::uint64_t> words = root_operands(r, width);
        // Through the compiled instance: the IEEE words.
        {
            mrvfpc_lib_testing::SectionCheck c;
            c.trace = std::string(r.core) + " as the compiler instantiates it";
            hdl_testing::OperatorTest &t = c.test;
            t.design.inputs = {Port::vec("synth0001", width)};
            t.design.outputs = {Port::vec("synth0002", width)};
            t.design.latency = r.latency;
            for (std::uint64_t w : words)
                t.corner_cases.push_back({Bits(width, w)});
            t.random_vectors = 80;
            // Captured by value because the model is kept in `checks` and runs after this
            // iteration's locals are gone.
            t.model = [r, width](const std::vector<Bits> &in) {
                return std::vector<Bits>{Bits(width, root_of(r, in[0].to_u64()).first)};
            };
            c.cleared = {Bits(width, 0)};
            mrvfpc_lib_testing::drive_with_late_reset(t, c.cleared, words.size());
            // A copy for the two lambdas below: `t` refers into the local `c`, which ends with
            // this block.
            const hdl_testing::Design design = t.design;
            c.vhdl_top = [design, r](const std::string &name) {
                return mrvfpc_lib_testing::datapath_head(
                           name, design, false, "USE work.nfx_package.all;\nUSE work.nfx_library_package.all;\n") +
                       root_instance(r, false);
            };
            c.verilog_top = [design, r](const std::string &name) {
                return mrvfpc_lib_testing::datapath_head(name, design, true, "") + root_instance(r, true);
            };
            checks.push_back(c);
        }
        // Through a wrapper of every port: the fields and both flags.
        {
            mrvfpc_lib_testing::SectionCheck c;
            c.trace = std::string(r.core) + " with its NaN outputs";
            c.core = r.core;
            hdl_testing::OperatorTest &t = c.test;
            t.design.inputs = {Port::bit("signin"), Port::vec("exponentin", r.expbits), Port::vec("mantissain", r.fracbits)};
            t.design.outputs = {Port::bit("signout"), Port::vec("exponentout", r.expbits),
                                Port::vec("mantissaout", r.fracbits), Port::bit("nanout"), Port::bit("invalidout")};
            t.design.latency = r.latency;
            for (std::uint64_t w : words)
                t.corner_cases.push_back(root_fields(r, w));
            t.random_vectors = 0;
            t.model = [r, width](const std::vector<Bits> &in) {
                // The inverse of `root_fields`. For single, sign 0, exponent 129 and mantissa 0
                // give 129 << 23 = 0x40800000, which is 4.0; its root 2.0 splits into 0, 128, 0.
                const std::uint64_t word = (in[0].to_u64() << (width - 1)) | (in[1].to_u64() << r.fracbits) |
                                           in[2].to_u64();
                const auto root = root_of(r, word);
                std::vector<Bits> out = root_fields(r, root.first);
                // One flag fills both outputs, in the order of the port list, so the test demands
                // that `nanout` and `invalidout` agree for every operand.
                out.push_back(Bits(1, root.second));
                out.push_back(Bits(1, root.second));
                return out;
            };
            c.cleared = {Bits(1, 0), Bits(r.expbits, 0), Bits(r.fracbits, 0), Bits(1, 0), Bits(1, 0)};
            // With no random vectors after the 216 words, the count is smaller than in the first
            // check: 216 - 28 - 10 = 178 for single and 216 - 57 - 10 = 149 for double. The
            // subtraction is unsigned, so the word list must stay longer than the latency plus 10.
            mrvfpc_lib_testing::drive_with_late_reset(t, c.cleared, words.size() - r.latency - 10);
            checks.push_back(c);
        }
    }
    // Called once after the loop, so the four checks share one copy of the cores' text in each
    // language.
    mrvfpc_lib_testing::check_section_cores(checks, mrvfpc_lib::vhdl_ext_sqrt_cores(),
                                            mrvfpc_lib::verilog_ext_sqrt_cores());
}

}  // namespace section_root_tests
