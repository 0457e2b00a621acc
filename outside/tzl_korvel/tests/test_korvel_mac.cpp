// The DSP multiply-accumulate atoms: their declared interface, and their
// simulation models alone, in Icarus Verilog and GHDL, against references
// of the product, the bypass, the registers, and the accumulation with
// subtraction and reloads.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cell_model_files.h"
#include "hdl_testing.h"
#include "nbl_msg.h"
#include "tzl_korvel_mac.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

// Both atoms write into one map, and the total of two entries is for the pair together.
TEST(KorvelMacAtoms, NameThemselvesAndEnterTheKorvelStamp)
{
    NBL_VERSION_MAP versions;
    TZL_KORVEL_MAC_MULT mult;
    TZL_KORVEL_MAC_OUT out;
    mult.get_version(versions);
    out.get_version(versions);
    EXPECT_EQ(versions["tzl_korvel"], TZL_KORVEL_BUILD_STAMP);
    EXPECT_EQ(versions.size(), 2u);
    EXPECT_EQ(mult.get_name(), "korvel_mac_mult");
    EXPECT_EQ(out.get_name(), "korvel_mac_out");
}

// Parameters are found by name whatever the case: DATAA_WIDTH and datab_width both reach their
// members. The values not set here pin the defaults that a parent gets when it leaves a parameter
// alone.
TEST(KorvelMacAtoms, ParentsSetEveryParameterByNameAndPortWidthsFollow)
{
    TZL_KORVEL_MAC_MULT mult;
    mult.parameter_integer("DATAA_WIDTH") = 9;
    mult.parameter_integer("datab_width") = 7;
    mult.parameter_string("bypass_multiplier") = "yes";
    EXPECT_EQ(mult.dataa_width.get_value(true), 9);
    EXPECT_EQ(mult.bypass_multiplier.get_value(true), "yes");
    EXPECT_EQ(mult.output_clock.get_value(true), "unused");
    TZL_KORVEL_MAC_OUT out;
    for (const char *name : {"multiplier1_direction", "multiplier3_direction", "accum_direction"})
        EXPECT_EQ(out.parameter_string(name).get_value(true), "add") << name;
    EXPECT_EQ(out.output1_clock.get_value(true), "none");
    EXPECT_EQ(out.dataout_width.get_value(true), 52);
    EXPECT_EQ(out.round_width.get_value(true), 15);
    EXPECT_EQ(out.saturate_width.get_value(true), 1);
    EXPECT_EQ(out.addnsub0.get_default_value(), 1);
    EXPECT_EQ(out.ena.get_default_value(), 1);
    // The error count belongs to the handler class, not to an atom, so it is cleared before it can
    // carry over into later tests.
    NBL_MSG_HANDLER::reset_error_count();
}

// One atom placed by a wrapper "cut" with fixed parameters, its 4-bit
// buses built from the scalar clock (bit 0, the others 1).
struct ATOM_CASE {
    std::string name;
    // The Verilog wrapper also chooses its list of tied inputs by this name.
    std::string cell;
    std::vector<std::pair<std::string, std::string>> parameters;  // name, value (integer or text)
    std::vector<Port> inputs;
    std::vector<Port> outputs;
    // Clocks from applying a vector to comparing its outputs; it has to match the number of
    // register stages that the parameters switch on.
    unsigned latency;
};

// The widths are integers, every other parameter text.
bool is_number(const std::string &name) { return name.size() > 5 && name.compare(name.size() - 5, 5, "width") == 0; }

std::string verilog_wrapper(const ATOM_CASE &c)
{
    // A scalar port gets no range, while a vector of one bit would still be declared [0:0].
    auto range = [](const Port &p) { return p.scalar ? std::string() : "[" + std::to_string(p.width - 1) + ":0] "; };
    // Verilog inputs left open float: the wrapper ties every input that
    // the case does not drive to its default.
    std::string head = "module cut(clock", body = "\tinput clock;\n",
                map = ".clk({3'b111, clock}), .ena(4'b1111), .aclr(4'b0000)";
    std::vector<std::pair<std::string, std::string>> ties;
    // The two cells have different ports, so each has its own list; any cell other than
    // korvel_mac_mult gets the second. An input missing from the list, such as dataa, or signa and
    // zeroacc of korvel_mac_out, must be driven by the case.
    if (c.cell == "korvel_mac_mult")
        ties = {{"signa", "1'b0"}, {"signb", "1'b0"}, {"sourcea", "1'b0"}, {"sourceb", "1'b0"},
                {"round", "1'b0"},  {"saturate", "1'b0"}, {"scanina", "0"},    {"scaninb", "0"}};
    else
        ties = {{"datab", "0"}, {"datac", "0"}, {"datad", "0"}, {"round0", "1'b0"}, {"saturate", "1'b0"},
                {"multabsaturate", "1'b0"}};
    for (const auto &tie : ties) {
        // A port may be connected only once, so a tie is dropped when the case drives that input.
        // The bypass case drives signa, which leaves signb tied to 0.
        bool driven = false;
        for (const Port &p : c.inputs)
            driven = driven || p.name == tie.first;
        if (!driven)
            map += ", ." + tie.first + "(" + tie.second + ")";
    }
    for (const Port &p : c.inputs) {
        head += ", " + p.name;
        body += "\tinput " + range(p) + p.name + ";\n";
        map += ", ." + p.name + "(" + p.name + ")";
    }
    for (const Port &p : c.outputs) {
        head += ", " + p.name;
        body += "\toutput " + range(p) + p.name + ";\n";
        map += ", ." + p.name + "(" + p.name + ")";
    }
    std::string parameters;
    for (const auto &p : c.parameters)
        parameters += std::string(parameters.empty() ? "" : ", ") + "." + p.first + "(" +
                      (is_number(p.first) ? p.second : "\"" + p.second + "\"") + ")";
    return head + ");\n" + body + "\t" + c.cell + " #(" + parameters + ") atom (" + map + ");\nendmodule\n";
}

// Inputs that the case does not drive are left out of the port map and take the defaults of the
// component declaration, so no ties are needed here. The entity's scalar is called clock because
// clk is the 4-bit signal inside the architecture.
std::string vhdl_wrapper(const ATOM_CASE &c)
{
    auto type = [](const Port &p) {
        return p.scalar ? std::string("STD_LOGIC") : "STD_LOGIC_VECTOR(" + std::to_string(p.width - 1) + " DOWNTO 0)";
    };
    std::string ports = "clock : IN STD_LOGIC", map = "clk => clk";
    for (const Port &p : c.inputs) {
        ports += "; " + p.name + " : IN " + type(p);
        map += ", " + p.name + " => " + p.name;
    }
    for (const Port &p : c.outputs) {
        ports += "; " + p.name + " : OUT " + type(p);
        map += ", " + p.name + " => " + p.name;
    }
    std::string generics;
    for (const auto &p : c.parameters)
        generics += std::string(generics.empty() ? "" : ", ") + p.first + " => " +
                    (is_number(p.first) ? p.second : "\"" + p.second + "\"");
    return "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\nLIBRARY korvel;\nUSE korvel.korvel_components.all;\n"
           "ENTITY cut IS\n\tPORT (" + ports + ");\nEND cut;\nARCHITECTURE wrap OF cut IS\n"
           "\tSIGNAL clk : STD_LOGIC_VECTOR(3 DOWNTO 0);\nBEGIN\n\tclk <= \"111\" & clock;\n"
           "\tatom : " + c.cell + " GENERIC MAP (" + generics + ") PORT MAP (" + map + ");\nEND wrap;\n";
}

// make_model gives a fresh reference for each run.
void check_atom(const ATOM_CASE &c, const std::function<hdl_testing::Model()> &make_model,
                const std::vector<std::vector<Bits>> &corners)
{
    // Verilog runs first, then VHDL, each with a scratch directory and a test description of its
    // own.
    for (bool vhdl : {false, true}) {
        hdl_testing::ScratchDir dir;
        hdl_testing::OperatorTest t;
        t.design.top = "cut";
        t.design.inputs = c.inputs;
        t.design.outputs = c.outputs;
        t.design.clock = "clock";
        t.design.latency = c.latency;
        // The accumulator's reference keeps a running total, so reusing one model would start the
        // second language from the first one's final value.
        t.model = make_model();
        t.corner_cases = corners;
        t.random_vectors = 200;
        hdl_testing::CheckResult result;
        if (vhdl) {
            hdl_testing::Tools tools;
            // The VHDL models come in as libraries, since the wrapper names
            // korvel.korvel_components; only the wrapper is passed as a source. Verilog has no
            // such split and takes the models as plain files ahead of the wrapper.
            tools.vhdl_libraries = cell_libraries();
            result = hdl_testing::check_vhdl(t, {dir.write("cut.vhd", vhdl_wrapper(c))}, dir.path(), tools);
        } else {
            std::vector<std::string> sources = cell_models();
            sources.push_back(dir.write("cut.v", verilog_wrapper(c)));
            result = hdl_testing::check_verilog(t, sources, dir.path());
        }
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << c.name << (vhdl ? " in VHDL: " : " in Verilog: ") << result.report();
    }
}

// Reads the bits as two's complement when is_signed is set: 16 in five bits has its top bit set
// and becomes 16 - 32 = -16. The width must stay below 63 for the shift to fit.
std::int64_t value_of(const Bits &b, bool is_signed)
{
    std::int64_t v = static_cast<std::int64_t>(b.to_u64());
    return is_signed && b.bit(b.width() - 1) ? v - (std::int64_t(1) << b.width()) : v;
}

// Wraps a possibly negative value to width bits, with width below 64: -496 in 11 bits is 2048 -
// 496 = 1552.
Bits low_bits(std::int64_t v, unsigned width)
{
    return Bits(width, static_cast<std::uint64_t>(v) & ((std::uint64_t(1) << width) - 1));
}

// The input and output registers together make the latency of 2. A clear is selected for dataa but
// aclr is not driven by the case, so the reference leaves clearing out.
TEST(KorvelMacModels, MultiplierRegistersAndSignsTheProduct)
{
    ATOM_CASE c{"product",
                "korvel_mac_mult",
                {{"dataa_width", "6"}, {"datab_width", "5"}, {"dataa_clock", "0"}, {"datab_clock", "0"},
                 {"signa_clock", "0"}, {"signb_clock", "0"}, {"output_clock", "0"}, {"dataa_clear", "1"}},
                {Port::vec("dataa", 6), Port::vec("datab", 5), Port::bit("signa"), Port::bit("signb")},
                {Port::vec("dataout", 11), Port::vec("scanouta", 6)},
                2};
    // scanouta leaves the input register one edge before the product
    // leaves the output register; the bypass case checks it.
    auto model = []() -> hdl_testing::Model {
        return [](const std::vector<Bits> &in) {
            // Each operand has its own sign control, so the mixed cases of signed times unsigned
            // are covered as well.
            std::int64_t a = value_of(in[0], in[2].bit(0)), b = value_of(in[1], in[3].bit(0));
            return std::vector<Bits>{low_bits(a * b, 11), Bits::dont_care(6)};
        };
    };
    std::vector<std::vector<Bits>> corners;
    // Bit 0 of s is signa and bit 1 is signb. The operands sit at the ends of their ranges: datab
    // 16 is -16 when signed and dataa 32 is -32, whose product 512 still fits in 11 signed bits.
    for (int s = 0; s < 4; ++s)
        for (std::uint64_t a : {0ull, 1ull, 31ull, 32ull, 63ull})
            corners.push_back({Bits(6, a), Bits(5, 16), Bits(1, s & 1), Bits(1, s >> 1)});
    check_atom(c, model, corners);
}

// Without an output clock only the input registers delay the data, so the product port and both
// scan outputs are compared after one clock.
TEST(KorvelMacModels, MultiplierBypassConcatenatesAndScanOutputsFollowTheInputRegisters)
{
    ATOM_CASE c{"bypass",
                "korvel_mac_mult",
                {{"dataa_width", "4"}, {"datab_width", "3"}, {"dataa_clock", "0"}, {"datab_clock", "0"},
                 {"bypass_multiplier", "yes"}},
                {Port::vec("dataa", 4), Port::vec("datab", 3), Port::bit("signa")},
                {Port::vec("dataout", 7), Port::vec("scanouta", 4), Port::vec("scanoutb", 3)},
                1};
    auto model = []() -> hdl_testing::Model {
        return [](const std::vector<Bits> &in) {
            // dataa lies above the three bits of datab: 9 and 5 give 9 * 8 + 5 = 77. signa is
            // driven but must have no effect, so the reference ignores it.
            return std::vector<Bits>{Bits(7, (in[0].to_u64() << 3) | in[1].to_u64()), in[0], in[1]};
        };
    };
    // No corner cases are given; the random vectors of check_atom do the work.
    check_atom(c, model, {});
}

// The accumulator: Korvel (the term on dataa) or Brellin class (the term
// on datab, the load value on dataa, taken at the top), with zeroacc,
// addnsub0 and the signs unregistered so that a vector's controls meet its
// term. Inputs: [load value,] term, signa, signb, zeroacc, addnsub0.
struct ACCUMULATOR {
    bool loadable;
    int width;
    // Kept as the unsigned pattern of the output, from 0 to 2^width - 1, whatever the signs were;
    // each step decides anew how to read it.
    std::int64_t acc = 0;

    std::vector<Bits> step(const std::vector<Bits> &in)
    {
        // The load value comes first when there is one, which moves the term and the controls up
        // by one place.
        const size_t t = loadable ? 1 : 0;
        // Either sign control makes the whole step signed, for the term, the load value and the
        // old total alike.
        const bool sgn = in[t + 1].bit(0) || in[t + 2].bit(0);
        const std::int64_t span = std::int64_t(1) << width;
        std::int64_t base;
        // A restart replaces the old total but still adds or subtracts the term. The load value is
        // aligned to the top: six bits in a width of 14 are multiplied by 256, so a signed 63
        // loads -256. Multiplying also handles negative values.
        if (in[t + 3].bit(0))
            base = loadable ? value_of(in[0], sgn) * (std::int64_t(1) << (width - in[0].width())) : 0;
        else
            base = sgn && acc >= span / 2 ? acc - span : acc;
        std::int64_t term = value_of(in[t], sgn);
        std::int64_t sum = in[t + 4].bit(0) ? base + term : base - term;
        // The flag tells whether this step left the range, and it is not kept for the next one.
        // With 14 bits the range is -8192 to 8191 signed and 0 to 16383 unsigned, so an unsigned 0
        // - 1 raises it.
        int flag = sgn ? sum < -span / 2 || sum >= span / 2 : sum < 0 || sum >= span;
        // The remainder in C++ takes the sign of the dividend, so span is added before the second
        // remainder: -1 becomes 16383.
        acc = (sum % span + span) % span;
        return {Bits(static_cast<unsigned>(width), static_cast<std::uint64_t>(acc)),
                Bits(1, static_cast<std::uint64_t>(flag))};
    }
};

// Both variants share outputs, controls and reference; loadable changes only which ports carry the
// data and whether a load value is present.
void check_accumulator(bool loadable)
{
    std::vector<std::pair<std::string, std::string>> parameters{{"dataout_width", "14"}, {"output_clock", "0"}};
    ATOM_CASE c{loadable ? "loadable" : "accumulator", "korvel_mac_out", parameters, {},
                {Port::vec("dataout", 14), Port::bit("accoverflow")}, 1};
    // The term moves to datab and dataa takes the load value. The order of c.inputs must match the
    // positions that ACCUMULATOR::step reads.
    if (loadable) {
        c.parameters.push_back({"dataa_width", "6"});
        c.parameters.push_back({"datab_width", "10"});
        c.parameters.push_back({"output1_clock", "0"});
        c.inputs = {Port::vec("dataa", 6), Port::vec("datab", 10)};
    } else {
        c.parameters.push_back({"dataa_width", "10"});
        c.inputs = {Port::vec("dataa", 10)};
    }
    // step finds these controls by position after the term, so their order is fixed.
    for (const char *p : {"signa", "signb", "zeroacc", "addnsub0"})
        c.inputs.push_back(Port::bit(p));
    auto model = [loadable]() -> hdl_testing::Model {
        // The shared pointer keeps one running total even when the model function is copied. The
        // 14 must equal dataout_width and the width of the dataout port.
        auto state = std::make_shared<ACCUMULATOR>(ACCUMULATOR{loadable, 14});
        return [state](const std::vector<Bits> &in) { return state->step(in); };
    };
    // Long runs in one direction with large terms reach both ends of the
    // range; signed and unsigned stretches, restarts now and then.
    std::mt19937_64 rng(3);
    std::vector<std::vector<Bits>> corners;
    for (int k = 0; k < 300; ++k) {
        std::vector<Bits> v;
        if (loadable)
            v.push_back(Bits(6, rng()));
        // About a third of the terms are 1023 or 1022, the largest when unsigned and -1 or -2 when
        // signed; the others spread over all ten bits.
        v.push_back(Bits(10, rng() % 3 == 0 ? 1023 - rng() % 2 : rng() & 1023));
        // signa changes every 50 vectors while signb stays 0, so signa alone selects signed
        // arithmetic. The total is carried across the change and read anew, so a pattern of 16383
        // becomes -1.
        v.push_back(Bits(1, (k / 50) % 2));
        v.push_back(Bits(1, 0));
        // Restarts are rare, about one vector in 23, to leave the total time to travel.
        v.push_back(Bits(1, rng() % 23 == 0));
        // The direction leans one way for 25 vectors at a time: about four in five add in the
        // first stretch, and about four in five subtract in the next. The two periods together put
        // both directions into signed and unsigned stretches.
        v.push_back(Bits(1, (k / 25) % 2 ? rng() % 5 == 0 : rng() % 5 != 0));
        corners.push_back(v);
    }
    check_atom(c, model, corners);
}

TEST(KorvelMacModels, AccumulatorAddsSubtractsAndRestarts) { check_accumulator(false); }

TEST(KorvelMacModels, BrellinClassAccumulatorReloadsFromDataa) { check_accumulator(true); }

}  // namespace
