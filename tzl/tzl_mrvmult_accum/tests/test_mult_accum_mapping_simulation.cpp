// The two-block, Korvel III-class and Pendra II multiplier-accumulators,
// simulated with the block and atom models against an exact reference
// accumulator at the latency their registers give: Icarus Verilog and
// Verilator's lint for every case, GHDL for one design per mapping. Every
// run starts with a pulse of aclr0, which all registers use.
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

// How the accumulator forms its value and overflow.
enum ACCUMULATOR {
    DSP_ATOM,     // the Korvel output atom: P + 16 bits; overflow of the atom or of the result
    LOGIC_BLOCK,  // the accumulator block: WIDTH_RESULT bits (Pendra II: at least P)
    KORVEL_III,   // the Korvel III-class output atom (52 bits)
};

struct MAPPING_CASE {
    const char *name;
    const char *family;
    const char *extra;  // further parameters
    ACCUMULATOR accumulator;
    int wa, wb, wr, eml, eal;
    bool signed_a, signed_b;
    bool port_signa, port_signb, port_addnsub, port_sload;
    bool subtract;
    bool first_level, second_level;
    bool overflow;
    bool flag;        // PORT_ACCUM_IS_SATURATED "USED"
    bool port_saturation;  // the accum_saturation input
    bool vhdl;
};

void PrintTo(const MAPPING_CASE &c, std::ostream *os) { *os << c.name; }

// An extra multiplier latency without a multiplier register: its further
// parameters leave the second level unregistered.
const char *const NO_SECOND_LEVEL = ",MULTIPLIER_REG=UNREGISTERED,SIGN_PIPELINE_REG_A=UNREGISTERED,"
                                    "SIGN_PIPELINE_REG_B=UNREGISTERED,ADDNSUB_PIPELINE_REG=UNREGISTERED,"
                                    "ACCUM_SLOAD_PIPELINE_REG=UNREGISTERED";

const MAPPING_CASE CASES[] = {
    // Two blocks, the DSP atom as accumulator with extra accumulator latency.
    {"two_block_dsp_latency", "Korvel II", "", DSP_ATOM, 16, 16, 40, 0, 2, true, false, false, false, false, true,
     false, true, true, true, false, false, true},
    {"two_block_dsp_full_width", "Korvel", "", DSP_ATOM, 9, 7, 32, 0, 1, false, false, true, false, true, false,
     false, true, true, true, false, false, false},
    // Two blocks, the accumulator in logic.
    {"two_block_logic_wide_operand", "Korvel II", "", LOGIC_BLOCK, 24, 12, 44, 2, 0, false, false, true, true, true,
     true, false, true, true, true, false, false, true},
    {"two_block_logic_narrow_result", "Korvel II", "", LOGIC_BLOCK, 20, 10, 26, 1, 1, true, true, false, false,
     false, true, true, true, true, false, false, false, false},
    {"two_block_logic_unregistered", "Korvel", "", LOGIC_BLOCK, 19, 6, 32, 0, 0, false, true, false, false, false,
     true, false, false, false, true, false, false, false},
    {"two_block_logic_korveliii_wide", "Korvel III", ",ACCUMULATOR_SATURATION=YES", LOGIC_BLOCK, 20, 8, 36, 0, 1,
     true, false, false, false, false, true, false, true, true, true, false, false, false},
    // A constant add/subtract control reaches the block's scalar add_sub
    // from a one-bit signal (VHDL).
    {"two_block_logic_one_bit_operand", "Korvel", "", LOGIC_BLOCK, 19, 1, 20, 0, 0, false, false, false, false,
     false, false, false, true, true, false, false, false, true},
    {"two_block_logic_latencies_gx", "Korvel II GX", "", LOGIC_BLOCK, 22, 3, 30, 1, 1, true, false, false, false,
     false, false, false, true, true, false, false, false, true},
    // Pendra II.
    {"pendraii_plain", "Pendra II", "", LOGIC_BLOCK, 12, 9, 30, 0, 0, false, false, false, false, false, true, false,
     true, true, true, false, false, true},
    {"pendraii_extra_latency", "Pendra II", "", LOGIC_BLOCK, 10, 10, 24, 2, 1, false, false, true, true, true, true,
     false, true, true, true, false, false, false},
    {"pendraii_latency_unregistered_multiplier", "Pendra II", NO_SECOND_LEVEL, LOGIC_BLOCK, 9, 11, 28, 2, 0,
     false, false, true, false, true, true, false, true, false, true, false, false, false},
    {"two_block_latency_unregistered_multiplier", "Korvel II", NO_SECOND_LEVEL, LOGIC_BLOCK, 20, 6, 34, 1, 0,
     false, true, false, true, true, true, false, true, false, true, false, false, false},
    {"pendraii_signed_narrow", "Pendra II", "", LOGIC_BLOCK, 14, 12, 20, 1, 0, true, false, false, true, false,
     true, true, true, true, false, false, false, false},
    // Korvel III-class DSP block.
    {"korveliii_signed", "Korvel III", "", KORVEL_III, 12, 12, 30, 0, 0, true, true, false, false, false, true,
     false, true, true, true, false, false, true},
    {"korveliii_subtract_extended", "Korvel III", ",ACCUMULATOR_SATURATION=YES", KORVEL_III, 12, 10, 30, 0, 0, true, false, false, false, false, true, true, true, true, false, true, false, false},
    {"korveliii_runtime_signs", "Korvel III", ",ACCUMULATOR_SATURATION=VARIABLE", KORVEL_III, 10, 10, 28, 0, 0,
     true, true, true, true, false, true, false, true, false, true, true, true, false},
    // One-bit operands go to the DSP atom at their own width.
    {"dsp_atom_one_bit_operands", "Korvel", "", DSP_ATOM, 1, 1, 3, 0, 0, false, false, false, false, false, true,
     false, true, true, true, false, false, true},
    {"dsp_atom_one_bit_signed_operand", "Korvel II", "", DSP_ATOM, 1, 3, 6, 0, 0, true, false, false, false, false,
     true, true, false, true, true, false, false, false},
    // A result narrower than the atom's accumulator wraps long before the
    // atom does: the flag is the result's.
    {"korveliii_narrow_result_unsigned", "Korvel III", "", KORVEL_III, 5, 6, 12, 0, 0, false, false, false, false,
     false, true, false, true, true, true, false, false, true},
    {"korveliii_narrow_result_signed_unsigned", "Korvel III", "", KORVEL_III, 5, 6, 12, 0, 0, true, false, false,
     false, false, true, false, true, true, true, false, false, true},
    {"korveliii_narrow_result_subtract", "Korvel III", "", KORVEL_III, 6, 4, 11, 0, 0, true, true, false, false,
     false, false, true, true, false, true, false, false, false},
};

std::string parameters_of(const MAPPING_CASE &c)
{
    const char *first = c.first_level ? "CLOCK0" : "UNREGISTERED";
    const char *second = c.second_level ? "CLOCK0" : "UNREGISTERED";
    std::string text = "WIDTH_A=" + std::to_string(c.wa) + ",WIDTH_B=" + std::to_string(c.wb) +
                       ",WIDTH_RESULT=" + std::to_string(c.wr) + ",DEVICE_FAMILY=" + c.family +
                       ",EXTRA_MULTIPLIER_LATENCY=" + std::to_string(c.eml) +
                       ",EXTRA_ACCUMULATOR_LATENCY=" + std::to_string(c.eal) +
                       ",REPRESENTATION_A=" + (c.signed_a ? "SIGNED" : "UNSIGNED") +
                       ",REPRESENTATION_B=" + (c.signed_b ? "SIGNED" : "UNSIGNED") + ",OUTPUT_REG=CLOCK0";
    if (c.subtract)
        text += ",ACCUM_DIRECTION=sub";
    if (c.flag)
        text += ",PORT_ACCUM_IS_SATURATED=USED";
    for (const char *p : {"INPUT_REG_A", "INPUT_REG_B", "SIGN_REG_A", "SIGN_REG_B", "ADDNSUB_REG", "ACCUM_SLOAD_REG",
                          "ACCUM_SATURATION_REG"})
        text += std::string(",") + p + "=" + first;
    // An extra multiplier latency needs a registered multiplier.
    const char *multiplier = c.second_level || c.eml > 0 ? "CLOCK0" : "UNREGISTERED";
    text += std::string(",MULTIPLIER_REG=") + multiplier;
    for (const char *p : {"SIGN_PIPELINE_REG_A", "SIGN_PIPELINE_REG_B", "ADDNSUB_PIPELINE_REG",
                          "ACCUM_SLOAD_PIPELINE_REG", "ACCUM_SATURATION_PIPELINE_REG"})
        text += std::string(",") + p + "=" + (c.second_level || c.eml > 0 ? "CLOCK0" : second);
    return text + c.extra;
}

int second_level_stages(const MAPPING_CASE &c)
{
    if (std::string(c.extra) == NO_SECOND_LEVEL)
        return 0;
    return c.second_level || c.eml > 0 ? 1 : 0;
}

std::vector<hdl_testing::Port> inputs_of(const MAPPING_CASE &c)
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
    if (c.port_saturation)
        in.push_back(Port::bit("accum_saturation"));
    return in;
}

std::vector<hdl_testing::Port> outputs_of(const MAPPING_CASE &c)
{
    using hdl_testing::Port;
    std::vector<Port> out{Port::vec("result", c.wr)};
    if (c.overflow)
        out.push_back(Port::bit("overflow"));
    if (c.flag)
        out.push_back(Port::bit("accum_is_saturated"));
    return out;
}

std::vector<std::string> used_ports(const MAPPING_CASE &c)
{
    std::vector<std::string> ports{"clock0", "aclr0"};
    for (const auto &p : inputs_of(c))
        ports.push_back(p.name);
    for (const auto &p : outputs_of(c))
        ports.push_back(p.name);
    return ports;
}

std::int64_t as_signed(std::uint64_t x, int w)
{
    const std::uint64_t m = w >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << w) - 1;
    x &= m;
    const std::int64_t v = static_cast<std::int64_t>(x);
    return (x >> (w - 1)) & 1 ? v - (std::int64_t(1) << w) : v;
}

// The multiplier-accumulator as its users see it: each step adds the
// product of the operands (each signed while its sign says so) to, or
// subtracts it from, a W-bit accumulator (signed while either operand is),
// which a load restarts from 0; result is the low WIDTH_RESULT bits. The
// accumulator block takes the product's low min(P, WIDTH_RESULT) bits and
// flags a sum outside its range; the DSP atom flags that for a result as
// wide as itself, and for a narrower one the step out of the range of the
// result (so does the Korvel III-class block); a saturating accumulator
// block stops at the ends of the range of the result. On the Korvel
// III-class block the saturation flag is bit 2 of the accumulator (gated by
// the saturation control when it is a port).
class MAPPING_REFERENCE {
public:
    explicit MAPPING_REFERENCE(const MAPPING_CASE &c) : m_c(c)
    {
        const int p = c.wa + c.wb;
        switch (c.accumulator) {
        case DSP_ATOM:
            m_width = p + 16;
            m_data_width = p;
            break;
        case LOGIC_BLOCK:
            m_pendraii = std::string(c.family) == "Pendra II";
            m_width = m_pendraii && c.wr < p ? p : c.wr;
            m_data_width = m_pendraii || c.wr > p ? p : c.wr;
            m_saturates = std::string(c.extra).find("ACCUMULATOR_SATURATION=YES") != std::string::npos;
            break;
        case KORVEL_III:
            m_width = 52;
            m_data_width = p;
            break;
        }
    }

    std::vector<hdl_testing::Bits> step(const std::map<std::string, std::uint64_t> &v)
    {
        const MAPPING_CASE &c = m_c;
        auto get = [&](const char *name) {
            auto it = v.find(name);
            return it == v.end() ? std::uint64_t(0) : it->second;
        };
        const int sa = c.port_signa ? static_cast<int>(get("signa")) : c.signed_a;
        const int sb = c.port_signb ? static_cast<int>(get("signb")) : c.signed_b;
        const int add = c.port_addnsub ? static_cast<int>(get("addnsub")) : !c.subtract;
        const bool load = c.port_sload && get("accum_sload");
        // A constantly signed operand makes the Pendra II accumulator signed.
        const bool sgn = sa || sb || (m_pendraii && ((c.signed_a && !c.port_signa) || (c.signed_b && !c.port_signb)));
        const std::int64_t a = sa ? as_signed(get("dataa"), c.wa) : static_cast<std::int64_t>(get("dataa"));
        const std::int64_t b = sb ? as_signed(get("datab"), c.wb) : static_cast<std::int64_t>(get("datab"));
        const std::int64_t product = a * b;
        const std::uint64_t dmask = (std::uint64_t(1) << m_data_width) - 1;
        const std::uint64_t pbits = static_cast<std::uint64_t>(product) & dmask;
        const std::int64_t data = sgn ? as_signed(pbits, m_data_width) : static_cast<std::int64_t>(pbits);
        const int w = m_width;
        const std::uint64_t wmask = (std::uint64_t(1) << w) - 1;
        const std::int64_t base = load ? 0 : sgn ? as_signed(m_acc, w) : static_cast<std::int64_t>(m_acc);
        std::int64_t exact = add ? base + data : base - data;
        auto out_of = [&](std::int64_t x, int width) {
            const std::int64_t span = std::int64_t(1) << width;
            return sgn ? x < -span / 2 || x >= span / 2 : x < 0 || x >= span;
        };
        bool flag;
        if ((c.accumulator == DSP_ATOM || c.accumulator == KORVEL_III) && c.wr < w) {
            const std::int64_t low = load ? 0 : sgn ? as_signed(m_acc, c.wr)
                                                    : static_cast<std::int64_t>(m_acc & ((std::uint64_t(1) << c.wr) - 1));
            flag = out_of(add ? low + product : low - product, c.wr);
        } else {
            flag = out_of(exact, w);
        }
        // A saturating accumulator block stops at the ends of its range.
        if (m_saturates && flag) {
            const std::int64_t span = std::int64_t(1) << w;
            exact = sgn ? (exact < 0 ? -span / 2 : span / 2 - 1) : (exact < 0 ? 0 : span - 1);
        }
        m_acc = static_cast<std::uint64_t>(exact) & wmask;
        std::vector<hdl_testing::Bits> out{hdl_testing::Bits(c.wr, m_acc & ((std::uint64_t(1) << c.wr) - 1))};
        if (c.overflow)
            out.push_back(hdl_testing::Bits(1, flag ? 1 : 0));
        if (c.flag) {
            std::uint64_t bit2 = (m_acc >> 2) & 1;
            if (c.port_saturation)
                bit2 &= get("accum_saturation");
            out.push_back(hdl_testing::Bits(1, bit2));
        }
        return out;
    }

private:
    MAPPING_CASE m_c;
    bool m_pendraii = false, m_saturates = false;
    int m_width = 0, m_data_width = 0;
    std::uint64_t m_acc = 0;
};

hdl_testing::OperatorTest mapping_test(const MAPPING_CASE &c, const std::string &top)
{
    using hdl_testing::Bits;
    hdl_testing::OperatorTest t;
    t.design.top = top;
    t.design.inputs = inputs_of(c);
    t.design.outputs = outputs_of(c);
    t.design.clock = "clock0";
    t.design.clear = "aclr0";
    t.clears = {0};
    for (const auto &p : t.design.outputs)
        t.cleared.push_back(Bits(p.width, 0));
    t.design.latency =
        static_cast<unsigned>((c.first_level ? 1 : 0) + second_level_stages(c) + 1 + c.eml + c.eal);
    auto reference = std::make_shared<MAPPING_REFERENCE>(c);
    std::vector<std::string> names;
    for (const auto &p : t.design.inputs)
        names.push_back(p.name);
    t.model = [reference, names](const std::vector<Bits> &in) {
        std::map<std::string, std::uint64_t> v;
        for (size_t k = 0; k < names.size(); ++k)
            v[names[k]] = in[k].to_u64();
        return reference->step(v);
    };
    t.corner_cases = mac_stimulus(t.design.inputs, 23);
    t.random_vectors = 100;
    return t;
}

using MultAccumMappingSimulation = MAC_SIMULATION_TEST<MAPPING_CASE>;

TEST_P(MultAccumMappingSimulation, VerilogMatchesTheReference)
{
    const MAPPING_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    TZL_MRVMULT_ACCUM gen;
    std::string text = generate_top(gen, dir, "mac.v", parameters_of(c), used_ports(c));
    ASSERT_EQ(gen.generator_result(), 0) << text;
    expect_mac_verilog(mapping_test(c, "mac"), dir.file("mac.v"), dir, text);
}

class MultAccumMappingVhdlSimulation : public MultAccumMappingSimulation {};

TEST_P(MultAccumMappingVhdlSimulation, VhdlMatchesTheReference)
{
    const MAPPING_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    TZL_MRVMULT_ACCUM gen;
    std::string text = generate_top(gen, dir, "mac.vhd", parameters_of(c), used_ports(c));
    ASSERT_EQ(gen.generator_result(), 0) << text;
    expect_mac_vhdl(mapping_test(c, "mac_wrap"), dir.file("mac.vhd"),
                    mac_vhdl_wrapper({"clock0", "aclr0"}, inputs_of(c), outputs_of(c), "mac"), dir, text);
}

std::string case_name(const ::testing::TestParamInfo<MAPPING_CASE> &info) { return info.param.name; }

std::vector<MAPPING_CASE> vhdl_cases()
{
    std::vector<MAPPING_CASE> cases;
    for (const MAPPING_CASE &c : CASES)
        if (c.vhdl)
            cases.push_back(c);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, MultAccumMappingSimulation, ::testing::ValuesIn(CASES), case_name);
INSTANTIATE_TEST_SUITE_P(Cases, MultAccumMappingVhdlSimulation, ::testing::ValuesIn(vhdl_cases()), case_name);

}  // namespace
