// Single-atom multiplier-accumulators, on the Korvel DSP atoms and in logic,
// simulated with the atom and cell models against a reference accumulator
// at the latency their registers give: Icarus Verilog and Verilator's lint
// for every case, GHDL for some.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cell_model_files.h"
#include "mac_simulation.h"
#include "generator_testing.h"
#include "hdl_testing.h"
#include "tzl_mrvmult_accum.h"

namespace {

// One configuration with its ports and simulators. The table fills it by position, so adding or
// moving a member means changing every row in the same way.
struct MAC_CASE {
    const char *name;
    const char *family;
    const char *dedicated;  // DEDICATED_MULTIPLIER_CIRCUITRY
    int wa, wb, wr;
    bool signed_a, signed_b;
    bool port_signa, port_signb, port_addnsub, port_sload;
    bool subtract;
    bool first_level, second_level;  // input and control registers; multiplier and pipeline registers
    bool overflow;
    int upper;  // WIDTH_UPPER_DATA of a loadable accumulator, 0 without one
    bool accum_flag;  // PORT_ACCUM_IS_SATURATED "USED" (the full-MAC mode on the Brellin class)
    bool vhdl;  // also simulated in GHDL
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// MAC_CASE. Without it a failure would print the raw bytes of the structure.
void PrintTo(const MAC_CASE &c, std::ostream *os) { *os << c.name; }

// Rows follow the member order of MAC_CASE. The first one reads: 8 by 8 bits into 32, both
// operands unsigned, no sign ports, addnsub and accum_sload present, direction ADD, both register
// levels, an overflow output, no upper data, no saturation flag, and a GHDL run as well. The names
// become test name suffixes, so they must be unique and use only letters, digits and underscores.
const MAC_CASE MULT_ACCUM_SIMULATION_CASES[] = {
    {"korvel_dsp_unsigned", "Korvel", "AUTO", 8, 8, 32, false, false, false, false, true, true, false, true, true,
     true, 0, false, true},
    {"korvel_dsp_signed_emulated", "Korvel", "YES", 7, 6, 16, true, true, false, false, true, true, false, true,
     false, true, 0, false, false},
    {"korvel_dsp_runtime_signs", "Korvel", "AUTO", 9, 9, 24, false, false, true, true, true, true, false, false,
     true, true, 0, false, false},
    {"korvel_dsp_widest", "Korvel", "AUTO", 18, 18, 52, true, true, false, false, true, true, false, true, true,
     true, 0, false, false},
    {"korvelii_dsp", "Korvel II", "AUTO", 12, 10, 38, false, false, false, false, true, true, false, true, true,
     true, 0, false, true},
    {"korvelii_dsp_subtract", "Korvel II", "AUTO", 6, 7, 26, true, false, false, false, false, false, true, true,
     true, true, 0, false, false},
    {"korvelii_dsp_loadable", "Korvel II", "AUTO", 8, 8, 32, false, false, false, false, true, true, false, true,
     true, false, 4, false, false},
    {"korvelii_dsp_loadable_signed", "Korvel II", "AUTO", 6, 6, 20, true, true, false, false, true, true, false,
     true, true, false, 5, false, false},
    {"korvelii_dsp_full_mac", "Korvel II", "AUTO", 9, 7, 30, false, false, false, false, true, true, false, true,
     true, true, 0, true, false},
    {"korvel_logic", "Korvel", "NO", 8, 8, 32, false, false, false, false, true, true, false, true, true, true, 0,
     false, true},
    {"korvelii_logic_signed_emulated", "Korvel II", "NO", 6, 5, 14, true, true, false, false, true, true, false,
     false, true, true, 0, false, false},
    {"korveliii_logic_subtract", "Korvel III", "NO", 5, 6, 20, false, true, false, false, false, true, true, true,
     false, true, 0, false, false},
    // Operands narrower than the multiplier stage takes, widened by their
    // sign or by zeros: on the logic paths and every Korvel III setting.
    {"korvel_logic_narrow", "Korvel", "NO", 3, 3, 16, false, false, false, false, false, true, true, true, true,
     true, 0, false, true},
    {"korvelii_logic_narrow_signed", "Korvel II", "NO", 2, 3, 12, true, true, false, false, false, true, true, true,
     true, true, 0, false, true},
    {"korveliii_narrow_unsigned", "Korvel III", "YES", 3, 2, 12, false, false, false, false, true, true, false,
     true, true, true, 0, false, false},
    {"korveliii_logic_narrow_signed", "Korvel III", "NO", 3, 3, 14, true, true, false, false, false, true, true,
     false, true, true, 0, false, false},
};

// The register settings built here and the latency in mac_test both follow first_level and
// second_level and must change together, or results are compared at the wrong cycle.
std::string parameters_of(const MAC_CASE &c)
{
    // A whole level is switched at once, so operands and controls pass through the same number of
    // registers and a control stays with the operands it was applied with.
    const char *first = c.first_level ? "CLOCK0" : "UNREGISTERED";
    const char *second = c.second_level ? "CLOCK0" : "UNREGISTERED";
    std::string text = "WIDTH_A=" + std::to_string(c.wa) + ",WIDTH_B=" + std::to_string(c.wb) +
                       ",WIDTH_RESULT=" + std::to_string(c.wr) + ",DEVICE_FAMILY=" + c.family +
                       ",DEDICATED_MULTIPLIER_CIRCUITRY=" + c.dedicated +
                       ",REPRESENTATION_A=" + (c.signed_a ? "SIGNED" : "UNSIGNED") +
                       ",REPRESENTATION_B=" + (c.signed_b ? "SIGNED" : "UNSIGNED") +
                       ",ACCUM_DIRECTION=" + (c.subtract ? "SUB" : "ADD") + ",OUTPUT_REG=CLOCK0";
    if (c.upper)
        text += ",WIDTH_UPPER_DATA=" + std::to_string(c.upper);
    if (c.accum_flag)
        text += ",PORT_ACCUM_IS_SATURATED=USED";
    // Registers are set even for ports the case does not use.
    for (const char *p : {"INPUT_REG_A", "INPUT_REG_B", "SIGN_REG_A", "SIGN_REG_B", "ADDNSUB_REG", "ACCUM_SLOAD_REG",
                          "ACCUM_SLOAD_UPPER_DATA_REG"})
        text += std::string(",") + p + "=" + first;
    for (const char *p : {"MULTIPLIER_REG", "SIGN_PIPELINE_REG_A", "SIGN_PIPELINE_REG_B", "ADDNSUB_PIPELINE_REG",
                          "ACCUM_SLOAD_PIPELINE_REG", "ACCUM_SLOAD_UPPER_DATA_PIPELINE_REG"})
        text += std::string(",") + p + "=" + second;
    return text;
}

// The order here is the order of the values handed to the model, which mac_test pairs with these
// names by position.
std::vector<hdl_testing::Port> inputs_of(const MAC_CASE &c)
{
    using hdl_testing::Port;
    std::vector<Port> in{Port::vec("dataa", c.wa), Port::vec("datab", c.wb)};
    if (c.port_signa)
        in.push_back(Port::bit("signa"));
    if (c.port_signb)
        in.push_back(Port::bit("signb"));
    if (c.port_addnsub)
        in.push_back(Port::bit("addnsub"));
    if (c.port_sload)
        in.push_back(Port::bit("accum_sload"));
    if (c.upper)
        in.push_back(Port::vec("accum_sload_upper_data", c.upper));
    return in;
}

// The order must match the values returned by MAC_REFERENCE::step: result, then overflow, then
// accum_is_saturated, each of the last two only if the case has it.
std::vector<hdl_testing::Port> outputs_of(const MAC_CASE &c)
{
    using hdl_testing::Port;
    std::vector<Port> out{Port::vec("result", c.wr)};
    if (c.overflow)
        out.push_back(Port::bit("overflow"));
    if (c.accum_flag)
        out.push_back(Port::bit("accum_is_saturated"));
    return out;
}

std::vector<std::string> used_ports(const MAC_CASE &c)
{
    // The clock is listed by hand because inputs_of holds only the ports that carry stimulus.
    std::vector<std::string> ports{"clock0"};
    for (const auto &p : inputs_of(c))
        ports.push_back(p.name);
    for (const auto &p : outputs_of(c))
        ports.push_back(p.name);
    return ports;
}

// The multiplier-accumulator as its users see it: each step adds the
// product of the operands (each signed while its sign says so) to, or
// subtracts it from, the accumulator, which a load restarts from 0 (with a
// loadable accumulator: from the upper data placed at the top of the
// result, extended by the sign of the representation). result is the low
// WIDTH_RESULT bits. overflow: for a result as wide as the accumulator,
// the exact sum out of its range; for a narrower one, the step out of the
// range of the result (signed while either operand is signed).
class MAC_REFERENCE {
public:
    explicit MAC_REFERENCE(const MAC_CASE &c) : m_c(c) {}

    // Advances the accumulator by one clock, so it must be called exactly once per input vector
    // and in their order.
    std::vector<hdl_testing::Bits> step(const std::map<std::string, std::uint64_t> &v)
    {
        const MAC_CASE &c = m_c;
        auto get = [&](const char *name) {
            auto it = v.find(name);
            return it == v.end() ? std::uint64_t(0) : it->second;
        };
        // A sign port overrides the fixed representation, so the sign may change from one step to
        // the next.
        const int sa = c.port_signa ? static_cast<int>(get("signa")) : c.signed_a;
        const int sb = c.port_signb ? static_cast<int>(get("signb")) : c.signed_b;
        const int add = c.port_addnsub ? static_cast<int>(get("addnsub")) : !c.subtract;
        const int load = c.port_sload ? static_cast<int>(get("accum_sload")) : 0;
        const bool sgn = sa || sb;
        // The accumulator keeps 16 bits beyond the product: 8 by 8 gives 32. The widest case, 18
        // by 18, gives 52, so its span and the sums below fit a signed 64-bit integer.
        const int acc_width = c.wa + c.wb + 16;
        const std::int64_t span = std::int64_t(1) << acc_width;
        // Reads the low w bits as two's complement: for w = 7, 127 has its top bit set and becomes
        // 127 - 128 = -1.
        auto as_signed = [](std::uint64_t x, int w) {
            std::int64_t v = static_cast<std::int64_t>(x);
            return (x >> (w - 1)) & 1 ? v - (std::int64_t(1) << w) : v;
        };
        std::int64_t a = sa ? as_signed(get("dataa"), c.wa) : static_cast<std::int64_t>(get("dataa"));
        std::int64_t b = sb ? as_signed(get("datab"), c.wb) : static_cast<std::int64_t>(get("datab"));
        const std::int64_t p = a * b;
        std::int64_t base = m_acc;  // in [0, span)
        if (load) {
            base = 0;
            if (c.upper) {
                std::uint64_t ud = get("accum_sload_upper_data");
                // Extension follows the representation parameters and not the sign ports of this
                // step.
                bool fill = (c.signed_a || c.signed_b) && ((ud >> (c.upper - 1)) & 1);
                std::int64_t value = fill ? as_signed(ud, c.upper) : static_cast<std::int64_t>(ud);
                // Multiplying avoids a left shift of a negative value, and adding span before the
                // second % brings a negative remainder back into range. With 6 by 6 operands, a
                // 20-bit result and 5 bits of upper data, 31 reads as -1, becomes -32768 and is
                // stored as 2^28 - 32768.
                base = ((value * (std::int64_t(1) << (c.wr - c.upper))) % span + span) % span;
            }
        }
        // The stored value has no sign of its own; the signs of the current step decide whether
        // its upper half counts as negative.
        std::int64_t exact_base = sgn && base >= span / 2 ? base - span : base;
        std::int64_t exact = add ? exact_base + p : exact_base - p;
        int flag;
        if (c.wr >= acc_width) {
            flag = sgn ? exact < -span / 2 || exact >= span / 2 : exact < 0 || exact >= span;
        } else {
            // For a narrower result, only its low bits enter the check. With a signed 16-bit
            // result, low = 32767 and a product of 1 give 32768, which sets the flag, while the
            // 29-bit accumulator of 7 by 6 operands simply goes on to 32768.
            const std::int64_t rspan = std::int64_t(1) << c.wr;
            std::int64_t low = base % rspan;
            if (sgn && low >= rspan / 2)
                low -= rspan;
            std::int64_t next = add ? low + p : low - p;
            flag = sgn ? next < -rspan / 2 || next >= rspan / 2 : next < 0 || next >= rspan;
        }
        // Wraps the exact sum back into [0, span), the range the next step expects: -1 is stored
        // as span - 1.
        m_acc = (exact % span + span) % span;
        std::vector<hdl_testing::Bits> out{
            hdl_testing::Bits(c.wr, static_cast<std::uint64_t>(m_acc) & ((std::uint64_t(1) << c.wr) - 1))};
        if (c.overflow)
            out.push_back(hdl_testing::Bits(1, static_cast<std::uint64_t>(flag)));
        if (c.accum_flag)
            out.push_back(hdl_testing::Bits(1, 0));  // the atoms never saturate
        return out;
    }

private:
    MAC_CASE m_c;
    std::int64_t m_acc = 0;
};

// top is a parameter because the VHDL run simulates a wrapper under another name. Build a new test
// for each run, since the accumulator and the settling count inside the model are not reset.
hdl_testing::OperatorTest mac_test(const MAC_CASE &c, const std::string &top)
{
    using hdl_testing::Bits;
    hdl_testing::OperatorTest t;
    t.design.top = top;
    t.design.inputs = inputs_of(c);
    t.design.outputs = outputs_of(c);
    t.design.clock = "clock0";
    // The output register is always present and adds the final 1, so a case with both levels has a
    // latency of 3 and one with only a single level has 2.
    t.design.latency = static_cast<unsigned>((c.first_level ? 1 : 0) + (c.second_level ? 1 : 0) + 1);
    // The call operator of the lambda is const, yet step changes the accumulator. The shared
    // pointer allows that, and it makes copies of the model share one state.
    auto reference = std::make_shared<MAC_REFERENCE>(c);
    std::vector<std::string> names;
    for (const auto &p : t.design.inputs)
        names.push_back(p.name);
    // The registers of the soft stages power up undefined: their first
    // results are not compared (the accumulation then runs from 0).
    const std::size_t settling = std::string(c.dedicated) == "NO" ? t.design.latency + 3 : 0;
    // With both levels a logic case has a latency of 3, so its first 6 results are skipped; the
    // counter tracks how many were produced.
    auto taken = std::make_shared<std::size_t>(0);
    t.model = [reference, names, settling, taken](const std::vector<Bits> &in) {
        std::map<std::string, std::uint64_t> v;
        for (size_t k = 0; k < names.size(); ++k)
            v[names[k]] = in[k].to_u64();
        // The reference steps during settling too, so its accumulator already includes those
        // products when comparison begins.
        std::vector<Bits> out = reference->step(v);
        if ((*taken)++ < settling)
            for (Bits &b : out)
                b = Bits::dont_care(b.width());
        return out;
    };
    t.corner_cases = mac_stimulus(t.design.inputs, 11);
    t.random_vectors = 100;
    return t;
}

using MultAccumSimulation = MAC_SIMULATION_TEST<MAC_CASE>;

TEST_P(MultAccumSimulation, VerilogMatchesTheReference)
{
    const MAC_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    TZL_MRVMULT_ACCUM gen;
    std::string text = generate_top(gen, dir, "mac.v", parameters_of(c), used_ports(c));
    // Generation must have succeeded before the files are simulated; the assertion ends the test
    // here and prints the generator's text.
    ASSERT_EQ(gen.generator_result(), 0) << text;
    expect_mac_verilog(mac_test(c, "mac"), dir.file("mac.v"), dir, text);
}

// A separate suite name lets the VHDL test be instantiated with its own, shorter list of cases
// while sharing the fixture.
class MultAccumVhdlSimulation : public MultAccumSimulation {};

TEST_P(MultAccumVhdlSimulation, VhdlMatchesTheReference)
{
    const MAC_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    TZL_MRVMULT_ACCUM gen;
    std::string text = generate_top(gen, dir, "mac.vhd", parameters_of(c), used_ports(c));
    ASSERT_EQ(gen.generator_result(), 0) << text;
    // The simulated top is mac_wrap, the name that the wrapper text carries, while "mac" names the
    // generated design inside it.
    expect_mac_vhdl(mac_test(c, "mac_wrap"), dir.file("mac.vhd"),
                    mac_vhdl_wrapper({"clock0"}, inputs_of(c), outputs_of(c), "mac"), dir, text);
}

std::string mac_case_name(const ::testing::TestParamInfo<MAC_CASE> &info) { return info.param.name; }

// Filtering on the vhdl flag keeps one table for both simulations; five of its rows are selected
// at present.
std::vector<MAC_CASE> simulation_vhdl_cases()
{
    std::vector<MAC_CASE> cases;
    for (const MAC_CASE &c : MULT_ACCUM_SIMULATION_CASES)
        if (c.vhdl)
            cases.push_back(c);
    return cases;
}

// Both suites may share the prefix Cases, because the suite name keeps the full test names apart,
// as in Cases/MultAccumSimulation.VerilogMatchesTheReference/korvel_logic.
INSTANTIATE_TEST_SUITE_P(Cases, MultAccumSimulation, ::testing::ValuesIn(MULT_ACCUM_SIMULATION_CASES), mac_case_name);
INSTANTIATE_TEST_SUITE_P(Cases, MultAccumVhdlSimulation, ::testing::ValuesIn(simulation_vhdl_cases()), mac_case_name);

}  // namespace
