// Checks of the double-precision reciprocal and inverse square root: one
// wrapper holds a core at several settings, each output line delayed by
// fp_del to the longest latency, so that one simulation shows every
// setting's latency exact, through the same stalls and reset.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "dpinv_models.h"
#include "vlg_check.h"

namespace mrvfpc_lib_testing {

namespace dp_model = mrvfpc_lib_model;

// One instance of the core under test: its settings, its latency and,
// when not empty, a core of its own.
struct Setting {
    // Name and value pairs that the builders below turn into the instance's VHDL generics or
    // Verilog parameters.
    Settings settings;
    // Has to be the instance's exact cycle count: the builders pad its output by the longest
    // latency less this one, so a wrong value here shifts that line against the model.
    unsigned latency;
    // Overrides the core name passed to the builders, which lets one wrapper compare different
    // entities with the same ports.
    std::string core;
};

// The depth to which each line of the wrapper is padded, and so the latency of the whole. An empty
// list gives 0.
inline unsigned longest(const std::vector<Setting> &settings)
{
    unsigned most = 0;
    for (const Setting &s : settings)
        most = std::max(most, s.latency);
    return most;
}

// Width of the packed result line. The outputs of the reciprocal give 1 + 11 + 52 + 1 + 1 + 1 = 67
// bits; the inverse root, without the divide-by-zero flag, gives 66.
inline unsigned total_width(const std::vector<Port> &ports)
{
    unsigned w = 0;
    for (const Port &p : ports)
        w += p.width;
    return w;
}

// The outputs `outputs` of each instance k come out as one vector "rk",
// the first output at the top.
inline std::string aligned_vhdl(const std::string &core, const std::vector<Setting> &settings,
                                const std::vector<Port> &inputs, const std::vector<Port> &outputs)
{
    const unsigned width = total_width(outputs), most = longest(settings);
    const std::string w = std::to_string(width);
    std::string ports = "  sysclk, reset, enable : IN STD_LOGIC";
    for (const Port &p : inputs)
        ports += ";\n" + port_line(p, "IN");
    std::string signals, body;
    for (size_t k = 0; k < settings.size(); ++k) {
        const std::string n = std::to_string(k + 1);
        // The numbering from 1 follows the position in the settings, so the names agree with the
        // output ports that aligned_test declares.
        ports += ";\n  r" + n + " : OUT STD_LOGIC_VECTOR (" + w + " DOWNTO 1)";
        // The instances share the clock, the controls and the data inputs, so that each sees the
        // same operand in the same cycle.
        std::string map = "sysclk=>sysclk,reset=>reset,enable=>enable";
        for (const Port &p : inputs)
            map += "," + p.name + "=>" + p.name;
        std::string bus;
        // The signals carry the instance number to keep them apart. As & puts its left operand at
        // the high end, the order of the outputs fixes the bit layout, which the packing in
        // aligned_test has to match.
        for (const Port &p : outputs) {
            signals += "  signal " + p.name + "_" + n + " : STD_LOGIC" +
                       (p.scalar ? "" : "_VECTOR (" + std::to_string(p.width) + " DOWNTO 1)") + ";\n";
            map += "," + p.name + "=>" + p.name + "_" + n;
            bus += (bus.empty() ? "" : " & ") + p.name + "_" + n;
        }
        signals += "  signal bus_" + n + " : STD_LOGIC_VECTOR (" + w + " DOWNTO 1);\n";
        // Can be empty, as for the output stages; the GENERIC MAP is then left out, since VHDL
        // allows no empty association list.
        const std::string generics = vhdl_generics(settings[k].settings);
        body += "  core" + n + ": ENTITY work." + (settings[k].core.empty() ? core : settings[k].core) + "\n" +
                (generics.empty() ? "" : "  GENERIC MAP (" + generics + ")\n") + "  PORT MAP (" + map +
                ");\n  bus_" + n + " <= " + bus + ";\n";
        // Cannot wrap below zero, as the longest latency is taken from this same list. With a
        // longest latency of 24, a core of 19 gets 5 more stages and the core of 24 gets none.
        const unsigned extra = most - settings[k].latency;
        // The slowest instances are wired straight through, so fp_del is never asked for zero
        // pipes. The others hand it the same reset and enable as the core, so that a stall holds
        // both and the lines stay in step.
        if (extra == 0)
            body += "  r" + n + " <= bus_" + n + ";\n\n";
        else
            body += "  del" + n + ": ENTITY work.fp_del\n  GENERIC MAP (width=>" + w + ",pipes=>" +
                    std::to_string(extra) + ")\n  PORT MAP (sysclk=>sysclk,reset=>reset,enable=>enable,aa=>bus_" + n +
                    ",cc=>r" + n + ");\n\n";
    }
    return "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\nENTITY wrap IS\nPORT (\n" + ports + ");\nEND wrap;\n"
           "ARCHITECTURE rtl OF wrap IS\n" + signals + "BEGIN\n" + body + "END rtl;\n";
}

// The Verilog twin of aligned_vhdl, with the same port names, bit order and padding, so that one
// aligned_test describes both wrappers.
inline std::string aligned_verilog(const std::string &core, const std::vector<Setting> &settings,
                                   const std::vector<Port> &inputs, const std::vector<Port> &outputs)
{
    const unsigned width = total_width(outputs), most = longest(settings);
    const std::string w = std::to_string(width);
    // The header names the ports and the body declares them, so each port has to be added to both
    // strings.
    std::string names = "sysclk, reset, enable", declarations = "  input sysclk, reset, enable;\n", body;
    // A scalar port gets no range, while a vector counts from 1 as in the VHDL wrapper.
    auto range = [](const Port &p) { return p.scalar ? std::string(" ") : " [" + std::to_string(p.width) + ":1] "; };
    for (const Port &p : inputs) {
        names += ", " + p.name;
        declarations += "  input" + range(p) + p.name + ";\n";
    }
    for (size_t k = 0; k < settings.size(); ++k) {
        const std::string n = std::to_string(k + 1);
        names += ", r" + n;
        declarations += "  output [" + w + ":1] r" + n + ";\n";
        std::string parameters, map = ".sysclk(sysclk), .reset(reset), .enable(enable)", bus;
        for (const auto &s : settings[k].settings)
            parameters += (parameters.empty() ? "" : ", ") + std::string(".") + s.first + "(" +
                          std::to_string(s.second) + ")";
        for (const Port &p : inputs)
            map += ", ." + p.name + "(" + p.name + ")";
        for (const Port &p : outputs) {
            body += "  wire" + range(p) + p.name + "_" + n + ";\n";
            map += ", ." + p.name + "(" + p.name + "_" + n + ")";
            bus += (bus.empty() ? "" : ", ") + p.name + "_" + n;
        }
        // A concatenation puts its first item at the high end, the same layout as the VHDL bus.
        body += "  wire [" + w + ":1] bus_" + n + " = {" + bus + "};\n";
        body += "  " + (settings[k].core.empty() ? core : settings[k].core) +
                (parameters.empty() ? "" : " #(" + parameters + ")") + " core" + n + " (" + map + ");\n";
        const unsigned extra = most - settings[k].latency;
        if (extra == 0)
            body += "  assign r" + n + " = bus_" + n + ";\n\n";
        else
            body += "  fp_del #(.width(" + w + "), .pipes(" + std::to_string(extra) + ")) del" + n +
                    " (.sysclk(sysclk), .reset(reset), .enable(enable), .aa(bus_" + n + "), .cc(r" + n + "));\n\n";
    }
    return "`timescale 1 ps / 1 ps\nmodule wrap (" + names + ");\n" + declarations + body + "endmodule\n";
}

// The test of the aligned wrapper: `model` gives the fields of one
// instance (in the order of `outputs`) for the inputs.
inline hdl_testing::OperatorTest aligned_test(
    const std::vector<Setting> &settings, const std::vector<Port> &inputs, const std::vector<Port> &outputs,
    const std::function<std::vector<Bits>(const Setting &, const std::vector<Bits> &)> &model)
{
    hdl_testing::OperatorTest t;
    t.design.inputs = inputs;
    const unsigned width = total_width(outputs);
    // One packed output per instance, in the order in which the model below pushes its results.
    for (size_t k = 0; k < settings.size(); ++k)
        t.design.outputs.push_back(Port::vec("r" + std::to_string(k + 1), width));
    // After padding, all the lines answer at this one latency, however fast their own cores are.
    t.design.latency = longest(settings);
    // Captured by value, because the function object outlives this call and the references passed
    // to it.
    t.model = [settings, outputs, width, model](const std::vector<Bits> &in) {
        std::vector<Bits> out;
        for (const Setting &s : settings) {
            const std::vector<Bits> fields = model(s, in);
            Bits bus(width, 0);
            // Packs from the top down, the position falling by each field's width before its bits
            // are written. With the 67 bits of the reciprocal the sign lands at bit 66, the
            // exponent at 55 to 65, the mantissa at 3 to 54 and the three flags at 2, 1 and 0.
            unsigned at = width;
            for (size_t f = 0; f < outputs.size(); ++f) {
                at -= outputs[f].width;
                for (unsigned b = 0; b < outputs[f].width; ++b)
                    bus.set_bit(at + b, fields[f].bit(b));
            }
            out.push_back(bus);
        }
        return out;
    };
    return t;
}

// Fields narrower than 64 bits as the ports `outputs` take them.
inline std::vector<Bits> fields_of(const std::vector<Port> &outputs, const std::vector<std::uint64_t> &values)
{
    std::vector<Bits> fields;
    // Paired by position: there must be at least as many values as outputs, and any further values
    // are ignored.
    for (size_t k = 0; k < outputs.size(); ++k)
        fields.push_back(Bits(outputs[k].width, values[k]));
    return fields;
}

// A name that is not listed reads as 0, the same as a setting that is switched off.
inline int setting_of(const Setting &s, const std::string &name)
{
    for (const auto &p : s.settings)
        if (p.first == name)
            return p.second;
    return 0;
}

inline std::vector<Port> double_inputs()
{
    return {Port::bit("signin"), Port::vec("exponentin", 11), Port::vec("mantissain", 52)};
}

// The order is shared by the wrapper's bus and the model's field list, so a port added here needs
// its value at the same place in both tests that use it.
inline std::vector<Port> double_outputs(bool divide_flag)
{
    std::vector<Port> ports = {Port::bit("signout"), Port::vec("exponentout", 11), Port::vec("mantissaout", 52),
                               Port::bit("nanout"), Port::bit("invalidout")};
    if (divide_flag)
        ports.push_back(Port::bit("dividebyzeroout"));
    return ports;
}

// Splits a word in the order of double_inputs. 0xc00aaaaaaaaaaaab becomes sign 1, exponent 1024
// and fraction 0xaaaaaaaaaaaab.
inline std::vector<Bits> double_fields(std::uint64_t word)
{
    return {Bits(1, word >> 63), Bits(11, (word >> 52) & 2047), Bits(52, word & dp_model::mask(52))};
}

// The inverse of double_fields. The fields do not overlap, so OR is enough to join them.
inline std::uint64_t word_of_fields(const std::vector<Bits> &in)
{
    return in[0].to_u64() << 63 | in[1].to_u64() << 52 | in[2].to_u64();
}

// The settings of dp_inv in one wrapper: every doublespeed and device,
// truncated and rounded, and together every 54 x 54 multiplier that
// fp_fxmul can pick.  The latencies are those the compiler counts.
inline std::vector<Setting> reciprocal_settings()
{
    std::vector<Setting> v;
    const int rows[][5] = {
        // roundconvert, doublespeed, device, doubleaccuracy, synthesize
        {0, 0, 0, 1, 1}, {0, 1, 0, 0, 1}, {0, 0, 1, 0, 1}, {0, 1, 1, 1, 1},
        {1, 0, 0, 0, 0}, {1, 1, 1, 0, 0}, {1, 1, 0, 1, 1}, {1, 0, 1, 1, 1},
    };
    for (const auto &r : rows) {
        const int rc = r[0], ds = r[1], dv = r[2];
        // The latency is worked out in int, as rc - dv can be -1, and converted once the sum is
        // positive. Rounded at double speed on device 0 it is (1 - 0) * 2 + 2 + 20 = 24, the
        // longest; truncated at single speed on device 1 it is -1 + 0 + 20 = 19, the shortest.
        v.push_back({{{"roundconvert", rc}, {"doubleaccuracy", r[3]}, {"doublespeed", ds}, {"device", dv},
                      {"synthesize", r[4]}},
                     unsigned((rc - dv) * (ds + 1) + 2 * ds + 20), ""});
    }
    return v;
}

// There is no roundconvert here, so the model expects the same bits from each row. The latencies
// run from 31, at single speed on device 1, to 34, at double speed on device 0.
inline std::vector<Setting> inverse_root_settings()
{
    std::vector<Setting> v;
    const int rows[][4] = {
        // doublespeed, device, doubleaccuracy, synthesize
        {0, 0, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {1, 1, 0, 0},
    };
    for (const auto &r : rows) {
        const int ds = r[0], dv = r[1];
        v.push_back({{{"doubleaccuracy", r[2]}, {"doublespeed", ds}, {"device", dv}, {"synthesize", r[3]}},
                     unsigned(2 * ds + 32 - (ds + 1) * dv), ""});
    }
    return v;
}

// The words of the vector tables and the special values, then random
// normal numbers over the whole exponent range.
inline std::vector<std::uint64_t> double_reciprocal_words()
{
    // Exponent fields 2044, 2045 and 2046 leave 2045 - e at 1, 0 and -1, the edge where the
    // reciprocal drops to zero unless a rounding carry lifts it. The words with a zero exponent
    // field, denormals included, count as zero divisors.
    return {0x3ff0000000000000, 0x4000000000000000, 0x4008000000000000, 0x3ff0000000000001, 0x3fffffffffffffff,
            0x0000000000000000, 0x8000000000000000, 0x7ff0000000000000, 0xfff0000000000000, 0x7ff8000000000000,
            0xfff0000000000003, 0x7fd0000000000000, 0x7fe0000000000000, 0x7fc0000000000000, 0x0000000000000005,
            0x800fffffffffffff, 0x0010000000000000, 0x7fefffffffffffff, 0xc00aaaaaaaaaaaab, 0x3fb999999999999a};
}

inline std::vector<std::uint64_t> double_inverse_root_words()
{
    return {0x3ff0000000000000, 0x4010000000000000, 0x4000000000000000, 0x3fe0000000000000, 0x3ff0000000000001,
            0x3fffffffffffffff, 0x400fffffffffffff, 0x0010000000000000, 0x0020000000000000, 0x7fefffffffffffff,
            0x7fe0000000000000, 0x0000000000000000, 0x8000000000000000, 0x0000000000000001, 0xbff0000000000000,
            0xfff0000000000000, 0x7ff8000000000000, 0x7ff0000000000000, 0x7ff0000000000001, 0xfff8000000000000};
}

inline std::uint64_t random_normal(std::mt19937_64 &rng, bool positive)
{
    // Gives 1 to 2046, leaving out the fields of zeros and denormals (0) and of infinities and
    // NaNs (2047).
    const std::uint64_t exponent = 1 + rng() % 2046;
    return (positive ? 0 : (rng() & 1)) << 63 | exponent << 52 | (rng() & dp_model::mask(52));
}

// dp_inv or dp_invsqr at every setting of one wrapper, on the words and on
// `randoms` random normal numbers.
inline hdl_testing::OperatorTest double_wrapper_test(bool root, unsigned randoms)
{
    const std::vector<Setting> settings = root ? inverse_root_settings() : reciprocal_settings();
    hdl_testing::OperatorTest t = aligned_test(
        settings, double_inputs(), double_outputs(!root), [root](const Setting &s, const std::vector<Bits> &in) {
            const std::uint64_t word = word_of_fields(in);
            // Of all the settings just roundconvert reaches the model; those for accuracy, speed,
            // device and synthesis may change the latency but not the expected bits.
            const dp_model::DoubleResult r =
                root ? dp_model::dp_invsqr(word) : dp_model::dp_inv(word, setting_of(s, "roundconvert") == 1);
            // The NaN flag appears twice because nanout and invalidout are expected to be equal.
            std::vector<std::uint64_t> fields = {r.sign, r.exponent, r.mantissa, r.nan, r.nan};
            // Follows double_outputs, which has the sixth port for the reciprocal alone.
            if (!root)
                fields.push_back(r.divide_by_zero);
            return fields_of(double_outputs(!root), fields);
        });
    for (std::uint64_t w : root ? double_inverse_root_words() : double_reciprocal_words())
        t.corner_cases.push_back(double_fields(w));
    std::mt19937_64 rng(root ? 97 : 101);
    // The inverse root gets positive numbers, as a negative one would merely give NaN again and
    // leave the arithmetic untested.
    for (unsigned k = 0; k < randoms; ++k)
        t.corner_cases.push_back(double_fields(random_normal(rng, root)));
    t.random_vectors = 20;
    t.seed = root ? 103 : 107;
    return t;
}

// The three output stages of the double reciprocal in one wrapper.
inline std::vector<Setting> output_stage_settings()
{
    // No generics, but a core name in each row. Padded to 3 cycles, the stages get 2, 1 and 0
    // further delays.
    return {{{}, 1, "dp_divnornd"}, {{}, 2, "nfx_divrnd"}, {{}, 3, "nfx_divrndpipe"}};
}

inline std::vector<Port> output_stage_outputs() { return double_outputs(true); }

// Exponents around zero, 2046, 2047 and 2048 and negative ones, fractions
// whose rounding carries, and the flags alone and together.
inline hdl_testing::OperatorTest output_stage_test()
{
    // The exponent is 13 bits wide so that bit 12 can mark a negative one and bit 11 an overflow.
    // The lowest of the 53 mantissa bits is the round bit, beneath the 52 of the fraction.
    const std::vector<Port> inputs = {Port::bit("signin"), Port::vec("exponentdiv", 13),
                                      Port::vec("mantissadiv", 53), Port::bit("nanin"), Port::bit("dividebyzeroin")};
    hdl_testing::OperatorTest t = aligned_test(
        output_stage_settings(), inputs, output_stage_outputs(), [](const Setting &s, const std::vector<Bits> &in) {
            // dp_divnornd truncates and the other two round, so the same input can call for
            // different results. Exponent 2046 with an all-ones mantissa stays finite in the
            // first, but in the others the carry makes it 2047, an infinity.
            const dp_model::DoubleResult r = dp_model::double_output_stage(
                unsigned(in[0].to_u64()), in[1].to_u64(), in[2].to_u64(), unsigned(in[3].to_u64()),
                unsigned(in[4].to_u64()), s.core != "dp_divnornd");
            return fields_of(output_stage_outputs(),
                             {r.sign, r.exponent, r.mantissa, r.nan, r.nan, r.divide_by_zero});
        });
    const std::uint64_t exponents[] = {0, 1, 1022, 2045, 2046, 2047, 2048, 4095, 4096, 0x1fff, 0x1800, 0x1000};
    // All ones is the value whose rounding carries into the exponent; one less has a clear round
    // bit and keeps its fraction. The value 1 is the round bit alone, giving fraction 0 truncated
    // and 1 rounded.
    const std::uint64_t mantissas[] = {0, 1, 2, dp_model::mask(53), dp_model::mask(53) - 1, 0x10000000000001,
                                       0x0aaaaaaaaaaaab};
    // The sign follows the exponent's lowest bit, so both signs occur without doubling the cases.
    for (std::uint64_t e : exponents)
        for (std::uint64_t m : mantissas)
            t.corner_cases.push_back({Bits(1, e & 1), Bits(13, e), Bits(53, m), Bits(1, 0), Bits(1, 0)});
    // Bit 0 drives nanin and bit 1 dividebyzeroin. With both set, at 3, the result is the NaN
    // pattern, yet both flags are still passed on.
    for (unsigned flags = 1; flags < 4; ++flags)
        for (std::uint64_t e : {std::uint64_t(0), std::uint64_t(1023), std::uint64_t(0x1fff)})
            t.corner_cases.push_back(
                {Bits(1, 1), Bits(13, e), Bits(53, 0x123456789abcdull), Bits(1, flags & 1), Bits(1, flags >> 1)});
    t.random_vectors = 100;
    t.seed = 109;
    return t;
}

// Every 54 x 54 row of fp_fxmul at each depth it takes.
inline std::vector<Setting> mantissa_multiplier_settings()
{
    std::vector<Setting> v;
    const int rows[][4] = {
        // pipes, accuracy, device, synthesize
        {4, 1, 1, 1}, {4, 0, 1, 1}, {5, 0, 0, 1}, {6, 0, 0, 1}, {6, 1, 0, 1},
        {4, 0, 1, 0}, {5, 1, 0, 0}, {6, 0, 0, 0},
    };
    // Here the latency is the pipes setting itself, so the rows of 4, 5 and 6 pipes are padded by
    // 2, 1 and 0.
    for (const auto &r : rows)
        v.push_back({{{"widthaa", 54}, {"widthbb", 54}, {"widthcc", 72}, {"pipes", r[0]}, {"accuracy", r[1]},
                      {"device", r[2]}, {"synthesize", r[3]}},
                     unsigned(r[0]), ""});
    return v;
}

// The upper 72 bits of the product, exact in every row.
inline hdl_testing::OperatorTest mantissa_multiplier_test()
{
    const std::vector<Port> inputs = {Port::vec("dataaa", 54), Port::vec("databb", 54)};
    hdl_testing::OperatorTest t = aligned_test(
        mantissa_multiplier_settings(), inputs, {Port::vec("result", 72)},
        [](const Setting &, const std::vector<Bits> &in) {
            // The full product has 108 bits, and dropping the low 36 leaves the 72 of the result.
            // The first factor is widened before multiplying, as a 64-bit product would lose its
            // top.
            const dp_model::u128 p = (dp_model::u128(in[0].to_u64()) * in[1].to_u64()) >> 36;
            // The constructor is given the low 64 bits, so the loop adds bits 64 to 71 one by one.
            Bits top(72, std::uint64_t(p));
            for (unsigned b = 64; b < 72; ++b)
                top.set_bit(b, (p >> b) & 1);
            return std::vector<Bits>{top};
        });
    const std::uint64_t ones = dp_model::mask(54), lead = 1ull << 53;
    // All ones squared gives 2^72 - 2^19 after the shift, filling the bits above 64. The leading
    // bit squared is 2^106, leaving bit 70 alone, and 1 times 1 falls wholly into the dropped part
    // and gives 0.
    t.corner_cases = {{Bits(54, ones), Bits(54, ones)}, {Bits(54, 0), Bits(54, ones)}, {Bits(54, lead), Bits(54, lead)},
                      {Bits(54, ones), Bits(54, lead | 1)}, {Bits(54, 1), Bits(54, 1)},
                      {Bits(54, 0x2aaaaaaaaaaaaa), Bits(54, 0x15555555555555)}};
    t.random_vectors = 120;
    t.seed = 113;
    return t;
}

}  // namespace mrvfpc_lib_testing
