// The Verilog casts in Icarus: each against the shared model at its
// latency beside its VHDL twin in GHDL, and IEEE numbers sent through a
// cast in and a cast out, which must come back bit for bit.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "cast_models.h"
#include "vlg_check.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
using mrvfpc_lib_testing::check_twins;
using mrvfpc_lib_testing::Settings;
using mrvfpc_lib_testing::with_flags;
namespace model = mrvfpc_lib_model;
using model::Internal;

using mrvfpc_lib_testing::number_outputs;

TEST(MrvfpcLibVerilogCasts, SingleIntoInternalFormsForEverySetting)
{
    mrvfpc_lib_testing::TwinChecks checks;
    for (int target : {0, 1, 2})
        for (int roundconvert : {0, 1})
            for (int mantissa : {32, 36})
                for (int outputpipe : {0, 1}) {
                    // Target 2 neither rounds nor takes the output register.
                    if (target == 2 && (roundconvert != 1 || outputpipe != mantissa / 36))
                        continue;
                    // For targets 0 and 1 all 16 combinations get here. For target 2 only two do,
                    // both with roundconvert 1: mantissa 32 with outputpipe 0, and mantissa 36
                    // with outputpipe 1.
                    const unsigned w = unsigned(mantissa);
                    // Target 2 stays at one cycle even when outputpipe is 1, which checks that the
                    // parameter has no effect there.
                    const bool registered = outputpipe && target < 2;
                    hdl_testing::OperatorTest t;
                    t.design.inputs = {Port::vec("aa", 32)};
                    // The number takes the mantissa and ten more bits, 42 or 46 in all, and is
                    // followed by three one-bit flags. The cleared vector below needs its four
                    // entries in the same order.
                    t.design.outputs = number_outputs(w + 10);
                    t.design.latency = registered ? 2 : 1;
                    t.model = [=](const std::vector<Bits> &in) {
                        return with_flags(model::cast_ftox(std::uint32_t(in[0].to_u64()), target, roundconvert, w));
                    };
                    for (std::uint32_t word : mrvfpc_lib_testing::SINGLE_CORNERS)
                        t.corner_cases.push_back({Bits(32, word)});
                    t.random_vectors = 60;
                    t.seed = 201 + unsigned(target);
                    // An output register clears to zero, flags included. Without one the outputs
                    // follow from the cleared first stage, so after a reset they show the cast of
                    // a zero word, which the model works out.
                    const std::vector<Bits> cleared =
                        registered ? std::vector<Bits>{Bits(w + 10, 0), Bits(1, 0), Bits(1, 0), Bits(1, 0)}
                                   : t.model({Bits(32, 0)});
                    checks.add("nfx_castftox",
                               {{"target", target}, {"roundconvert", roundconvert}, {"mantissa", mantissa},
                                {"outputpipe", outputpipe}},
                               t, cleared);
                }
    checks.run();
}

TEST(MrvfpcLibVerilogCasts, DoubleIntoInternalFormsForEverySetting)
{
    struct Case {
        // The settings go to the core unchanged, while latency is what the test expects of them.
        // It is written out by hand for each row, so a new row needs its own value.
        int target, roundconvert, outputpipe, doublespeed, synthesize;
        unsigned latency;
    };
    // Unrounded rows take one cycle, or two with the output register. Rounding into target 1 takes
    // three cycles with doublespeed and two without; the rounded target 0 row takes two even with
    // doublespeed set.
    const Case cases[] = {
        {0, 0, 0, 1, 1, 1}, {0, 1, 1, 1, 1, 2}, {1, 0, 0, 1, 1, 1}, {1, 0, 1, 0, 1, 2}, {1, 1, 1, 0, 1, 2},
        {1, 1, 0, 1, 1, 3}, {1, 1, 1, 1, 0, 3},
        // Rounded without the pipelined adder and without an output
        // register: the registered form.
        {1, 1, 0, 0, 1, 2},
    };
    mrvfpc_lib_testing::TwinChecks checks;
    for (const Case &c : cases) {
        // 67 bits for target 0 and 77 for target 1, the only targets in the table.
        const unsigned out_width = unsigned(67 + 10 * c.target);
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::vec("aa", 64)};
        t.design.outputs = number_outputs(out_width);
        t.design.latency = c.latency;
        t.model = [c](const std::vector<Bits> &in) {
            return with_flags(model::cast_dtoy(in[0].to_u64(), c.target, c.roundconvert));
        };
        for (std::uint64_t word : mrvfpc_lib_testing::DOUBLE_CORNERS)
            t.corner_cases.push_back({Bits(64, word)});
        t.random_vectors = 60;
        t.seed = 211 + c.latency;
        // Here too a latency of 1 means that no output register exists, so the expected outputs
        // after a reset are the cast of zero and not plain zeros.
        const std::vector<Bits> cleared = c.latency > 1
                                              ? std::vector<Bits>{Bits(out_width, 0), Bits(1, 0), Bits(1, 0), Bits(1, 0)}
                                              : t.model({Bits(64, 0)});
        checks.add("nfx_castdtoy",
                   {{"target", c.target}, {"roundconvert", c.roundconvert}, {"outputpipe", c.outputpipe},
                    {"doublespeed", c.doublespeed}, {"synthesize", c.synthesize}},
                   t, cleared);
    }
    checks.run();
}

TEST(MrvfpcLibVerilogCasts, InternalSingleToIeeeForEverySetting)
{
    mrvfpc_lib_testing::TwinChecks checks;
    for (int mantissa : {32, 36})
        for (int normspeed : {1, 2}) {
            const unsigned w = unsigned(mantissa);
            hdl_testing::OperatorTest t;
            t.design.inputs = mrvfpc_lib_testing::internal_inputs(w + 10);
            t.design.outputs = {Port::vec("cc", 32)};
            // The last two arguments are the rounding and doublespeed settings. The single cast
            // has neither parameter, so both are 0 and only normspeed matters.
            t.design.latency = mrvfpc_lib_testing::to_ieee_latency(false, normspeed, 0, 0);
            // The ports are split into w mantissa bits and 10 exponent bits, which must add up to
            // the w + 10 given to internal_inputs.
            t.model = [w](const std::vector<Bits> &in) {
                return std::vector<Bits>{Bits(32, model::cast_xtof(mrvfpc_lib_testing::from_ports(in, w, 10)))};
            };
            t.corner_cases = mrvfpc_lib_testing::internal_corners(false, w, 1);
            t.random_vectors = 80;
            t.seed = 221 + unsigned(normspeed);
            checks.add("nfx_castxtof", {{"mantissa", mantissa}, {"normspeed", normspeed}}, t, {Bits(32, 0)});
        }
    checks.run();
}

struct ToDoubleCase {
    int roundconvert, normspeed, doublespeed, synthesize;
};

unsigned to_double_latency(const ToDoubleCase &c)
{
    // normspeed comes before roundconvert here, unlike in the struct. synthesize is left out, so
    // both of its settings must have the same latency.
    return mrvfpc_lib_testing::to_ieee_latency(true, c.normspeed, c.roundconvert, c.doublespeed);
}

// Every setting in Icarus and beside the VHDL twin, with stalls and a
// reset: the output stages hold through a stall like the rest of the
// pipeline, so that the words come out on the enabled edges the latency
// counts.
TEST(MrvfpcLibVerilogCasts, InternalDoubleToIeeeForEverySetting)
{
    const ToDoubleCase cases[] = {{0, 3, 1, 1}, {0, 1, 1, 1}, {0, 2, 0, 0}, {1, 3, 1, 1},
                                  {1, 2, 0, 1}, {1, 1, 1, 0}, {1, 3, 0, 0}};
    mrvfpc_lib_testing::TwinChecks checks;
    for (const ToDoubleCase &c : cases) {
        hdl_testing::OperatorTest t;
        // 77 is the 64 mantissa bits and 13 exponent bits that the model splits again.
        t.design.inputs = mrvfpc_lib_testing::internal_inputs(77);
        t.design.outputs = {Port::vec("cc", 64)};
        t.design.latency = to_double_latency(c);
        // Unlike the cast into the internal form, this model also takes doublespeed, so the
        // expected word may depend on it as well as the latency.
        t.model = [c](const std::vector<Bits> &in) {
            return std::vector<Bits>{
                Bits(64, model::cast_ytod(mrvfpc_lib_testing::from_ports(in, 64, 13), c.roundconvert, c.doublespeed))};
        };
        t.corner_cases = mrvfpc_lib_testing::internal_corners(true, 64, 1);
        t.random_vectors = 80;
        t.seed = 231 + unsigned(c.normspeed);
        checks.add("nfx_castytod",
                   {{"roundconvert", c.roundconvert},
                    {"normspeed", c.normspeed},
                    {"doublespeed", c.doublespeed},
                    {"synthesize", c.synthesize}},
                   t, {Bits(64, 0)});
    }
    checks.run();
}

// The defaults truncate with latency 7; every register stage of the cast,
// the output stages included, is gated by the enable.
TEST(MrvfpcLibVerilogCasts, DoubleCastOutDefaultsAndEnableGating)
{
    hdl_testing::ScratchDir dir;
    ASSERT_TRUE(mrvfpc_lib_testing::write_verilog_library(dir));
    const std::string text = read_text(dir.file("fpc_lib.v"));
    // The space after the name keeps a longer module name with the same beginning from matching.
    const size_t at = text.find("module nfx_castytod ");
    // This must stop the test, since substr throws when its start lies past the end of the text.
    ASSERT_NE(at, std::string::npos);
    // The text is cut before the module's endmodule, so the counts below do not include blocks of
    // later modules.
    const std::string body = text.substr(at, text.find("endmodule", at) - at);
    // The match is on exact text, so the spacing, the order of the two parameters and their being
    // neighbours all matter.
    EXPECT_NE(body.find("  parameter [31:0] roundconvert = 0;\n  parameter [31:0] normspeed = 3;"), std::string::npos);
    size_t enables = 0, edges = 0;
    // Each search resumes one character past the last hit, which counts every occurrence and ends
    // at npos.
    for (size_t p = body.find("enable == 1'b1"); p != std::string::npos; p = body.find("enable == 1'b1", p + 1))
        ++enables;
    for (size_t p = body.find("always @(posedge sysclk"); p != std::string::npos;
         p = body.find("always @(posedge sysclk", p + 1))
        ++edges;
    // Adding or merging clocked blocks in the cast changes this number. The next check then wants
    // as many enable tests as clocked blocks.
    EXPECT_EQ(edges, 4u);
    EXPECT_EQ(enables, edges);
    EXPECT_EQ(to_double_latency({0, 3, 1, 1}), 7u);
}

// A module "wrap" of a cast in and a cast out with the internal number
// between them.
std::string round_trip_wrapper(bool dbl, const Settings &in, const Settings &out, unsigned internal_width,
                               const std::string &name)
{
    // Turns settings into a Verilog parameter list: mantissa 32 and normspeed 2 become
    // ".mantissa(32), .normspeed(2)". The comma is written only once the text is no longer empty.
    auto parameters = [](const Settings &s) {
        std::string text;
        for (const auto &p : s)
            text += (text.empty() ? "" : ", ") + std::string(".") + p.first + "(" + std::to_string(p.second) + ")";
        return text;
    };
    const std::string w = dbl ? "64" : "32", iw = std::to_string(internal_width);
    // Both casts share clock, reset and enable, so a stall holds them together and their latencies
    // add up. The three flags cross on wires beside the number, because the second cast takes them
    // as inputs of their own.
    return "module " + name + " (sysclk, reset, enable, aa, cc);\n"
           "  input sysclk, reset, enable;\n  input [" + w + ":1] aa;\n  output [" + w + ":1] cc;\n"
           "  wire [" + iw + ":1] x;\n  wire xsat, xzip, xnan;\n"
           "  " + (dbl ? "nfx_castdtoy" : "nfx_castftox") + " #(" + parameters(in) + ") cin (.sysclk(sysclk), "
           ".reset(reset), .enable(enable), .aa(aa), .cc(x), .ccsat(xsat), .cczip(xzip), .ccnan(xnan));\n"
           "  " + (dbl ? "nfx_castytod" : "nfx_castxtof") + " #(" + parameters(out) + ") cout (.sysclk(sysclk), "
           ".reset(reset), .enable(enable), .aa(x), .aasat(xsat), .aazip(xzip), .aanan(xnan), .cc(cc));\n"
           "endmodule\n";
}

// Normal singles at every exponent from 1 to 254 and random words, of
// both signs.
std::vector<std::vector<Bits>> single_round_trip_corners()
{
    std::vector<std::vector<Bits>> corners;
    // The fixed seed makes the generator give the same words on every run, so a failure can be
    // repeated.
    std::mt19937 rng(5);
    for (std::uint32_t e = 1; e <= 254; ++e) {
        // The mask keeps the random sign and the 23 fraction bits and clears the exponent field,
        // which e then fills. With e = 127 and no random bits set the word would be 0x3f800000,
        // which is 1.0.
        const std::uint32_t word = e << 23 | (rng() & 0x807fffffu);
        corners.push_back({Bits(32, word)});
    }
    for (std::uint32_t word : mrvfpc_lib_testing::SINGLE_CORNERS)
        corners.push_back({Bits(32, word)});
    return corners;
}

TEST(MrvfpcLibVerilogCasts, RoundTripsReturnIeeeNumbers)
{
    mrvfpc_lib_testing::TwinChecks checks;
    for (const mrvfpc_lib_testing::RoundTripCase &c : mrvfpc_lib_testing::ROUND_TRIP_CASES) {
        Settings in, out;
        const unsigned latency = mrvfpc_lib_testing::round_trip_latency(c);
        unsigned internal_width = 0;
        // The width has to match both casts: target 1 writes the 77 bits that nfx_castytod reads,
        // and the single form has mantissa + 10, so 42 or 46.
        if (c.dbl) {
            in = {{"target", 1}, {"roundconvert", c.roundconvert}, {"outputpipe", c.outputpipe},
                  {"doublespeed", c.doublespeed}, {"synthesize", c.synthesize}};
            out = {{"roundconvert", c.roundconvert}, {"normspeed", c.normspeed}, {"doublespeed", c.doublespeed},
                   {"synthesize", c.synthesize}};
            internal_width = 77;
        } else {
            in = {{"target", 0}, {"roundconvert", c.roundconvert}, {"mantissa", c.mantissa},
                  {"outputpipe", c.outputpipe}};
            out = {{"mantissa", c.mantissa}, {"normspeed", c.normspeed}};
            internal_width = unsigned(c.mantissa + 10);
        }
        checks.note(mrvfpc_lib_testing::settings_text(in) + " / " + mrvfpc_lib_testing::settings_text(out));
        const unsigned width = c.dbl ? 64 : 32;
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::vec("aa", width)};
        t.design.outputs = {Port::vec("cc", width)};
        t.design.latency = latency;
        // The expected word depends on the format and the input but not on the settings, so every
        // row must return the same result for the same word.
        t.model = [c, width](const std::vector<Bits> &v) {
            return std::vector<Bits>{Bits(width, mrvfpc_lib_testing::round_trip(c.dbl, v[0].to_u64()))};
        };
        if (c.dbl)
            for (std::uint64_t v : mrvfpc_lib_testing::DOUBLE_CORNERS)
                t.corner_cases.push_back({Bits(64, v)});
        else
            t.corner_cases = single_round_trip_corners();
        t.random_vectors = 150;
        t.seed = 241 + unsigned(c.normspeed);
        // The lambda copies the settings and the width, as in and out end with this iteration. It
        // receives the module name as an argument, so each wrapper can be given its own.
        checks.add_verilog(
            t, [=](const std::string &name) { return round_trip_wrapper(c.dbl, in, out, internal_width, name); },
            {Bits(width, 0)});
    }
    checks.run();
}

// Ties to even and the carry of rounding into the exponent, on the model
// both languages follow.
TEST(MrvfpcLibVerilogCasts, SingleCastOutRoundsTiesToEven)
{
    for (unsigned w : {32u, 36u}) {
        Internal x;
        x.mantissa_bits = w;
        x.exponent = 127;
        // The unit bit at w - 5, the round bit at w - 29: halfway above an
        // even and above an odd fraction.
        const std::uint64_t unit = 1ull << (w - 6), half = 1ull << (w - 30);
        // The fraction is 0 and the rest exactly one half, so the tie goes down to the even 0 and
        // the result stays 1.0.
        x.mantissa = unit | half;
        EXPECT_EQ(model::cast_xtof(x), 0x3f800000u) << w;
        // Now the fraction is 1 with the same half above it, so the tie goes up to the even 2.
        // Plain truncation would end in 1.
        x.mantissa = unit | (half << 1) | half;
        EXPECT_EQ(model::cast_xtof(x), 0x3f800002u) << w;
        // Every fraction bit and the round bit set: the next power of two.
        x.mantissa = (unit << 1) - half;
        EXPECT_EQ(model::cast_xtof(x), 0x40000000u) << w;
    }
}

}  // namespace
