/*
 * Checks the generated adder/subtractor in Verilog and VHDL against reference arithmetic held in
 * 64-bit integers. Each row of CONFIGS fixes width, representation, direction, pipeline depth and
 * connected ports. From a row, make_adder sets the parameters, used_ports tells generate_top what
 * to connect, and operator_test describes the same ports to the simulation with a model built on
 * reference. These helpers must agree on which optional ports exist.
 */
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "gen_support.h"
#include "generator_rows.h"
#include "hdl_testing.h"
#include "mlib_integer.h"
#include "nbl_simulator.h"
#include "tzl_lpm_add_sub.h"

using hdl_testing::Bits;
using hdl_testing::Port;

namespace {

struct CONFIG {
    const char *name;
    int width;
    const char *representation;
    // "ADD", "SUB", "DEFAULT" (add_sub decides) or "UNUSED" with add_sub
    // left unconnected (adds)
    const char *direction;
    // Latency in clock cycles; 0 means a combinational design with no clock port.
    int pipeline;
    bool use_cin;
    bool use_controls;  // clken and aclr connected (pipelined only)
};

// The relied-on arithmetic: dataa + datab + cin, or dataa + NOT datab + cin
// when subtracting (cin 1 by default then); cout is the carry out, overflow
// the signed overflow or, unsigned, the carry of an addition and the borrow
// of a subtraction.
struct EXPECTED {
    std::uint64_t result;
    unsigned cout;
    unsigned overflow;
};

// A cin of -1 stands for an unconnected port, which counts as 0 when adding and 1 when
// subtracting. At width 6, 5 - 3 is 5 + 60 + 1 = 66: result 2, cout 1, no unsigned overflow. 3 - 5
// is 3 + 58 + 1 = 62: cout 0, overflow 1.
EXPECTED reference(const CONFIG &c, std::uint64_t a, std::uint64_t b, int cin, int add)
{
    // Widths from 1 to 63 fit, since the sum needs one bit above the operands for its carry.
    std::uint64_t mask = (std::uint64_t(1) << c.width) - 1;
    std::uint64_t beff = add ? b : (~b & mask);
    std::uint64_t carry_in = cin >= 0 ? static_cast<std::uint64_t>(cin) : (add ? 0 : 1);
    std::uint64_t sum = a + beff + carry_in;
    EXPECTED e;
    e.result = sum & mask;
    e.cout = static_cast<unsigned>((sum >> c.width) & 1);
    if (std::string(c.representation) == "SIGNED") {
        // Taking the sign of beff, not of b, lets one rule serve both directions. At width 8, -128
        // - 1 is 128 + 254 + 1 = 383, which leaves 127: both addends negative, the result
        // positive, so overflow is 1.
        unsigned sa = (a >> (c.width - 1)) & 1, sb = (beff >> (c.width - 1)) & 1, ss = (e.result >> (c.width - 1)) & 1;
        e.overflow = (sa == sb && ss != sa) ? 1 : 0;
    } else {
        e.overflow = add ? e.cout : 1 - e.cout;
    }
    return e;
}

bool dynamic(const CONFIG &c) { return std::string(c.direction) == "DEFAULT"; }

std::unique_ptr<TZL_LPM_ADD_SUB> make_adder(const CONFIG &c)
{
    auto gen = std::make_unique<TZL_LPM_ADD_SUB>(nullptr, nullptr, 0);
    gen->LPM_WIDTH = c.width;
    gen->LPM_REPRESENTATION = c.representation;
    gen->LPM_DIRECTION = c.direction;
    // At depth 0 the parameter is left untouched, so the generator's own default is exercised.
    if (c.pipeline > 0)
        gen->LPM_PIPELINE = c.pipeline;
    return gen;
}

// Cin, add_sub, clken and aclr are connected only where the row asks for them; otherwise the
// generator has to apply its defaults.
std::vector<std::string> used_ports(const CONFIG &c)
{
    std::vector<std::string> ports = {"dataa", "datab", "result", "cout", "overflow"};
    if (c.use_cin)
        ports.push_back("cin");
    if (dynamic(c))
        ports.push_back("add_sub");
    if (c.pipeline > 0) {
        ports.push_back("clock");
        if (c.use_controls) {
            ports.push_back("clken");
            ports.push_back("aclr");
        }
    }
    return ports;
}

hdl_testing::OperatorTest operator_test(const CONFIG &c, const std::string &top)
{
    hdl_testing::OperatorTest t;
    t.design.top = top;
    // The order of the inputs is a contract: dataa, datab, then cin and add_sub where present. The
    // model and the corner cases index their values in this order.
    t.design.inputs = {Port::vec("dataa", c.width), Port::vec("datab", c.width)};
    if (c.use_cin)
        t.design.inputs.push_back(Port::bit("cin"));
    if (dynamic(c))
        t.design.inputs.push_back(Port::bit("add_sub"));
    t.design.outputs = {Port::vec("result", c.width), Port::bit("cout"), Port::bit("overflow")};
    if (c.pipeline > 0) {
        t.design.clock = "clock";
        t.design.latency = static_cast<unsigned>(c.pipeline);
        // The controls stay at enabled and not cleared for the whole run, so the latency remains
        // exactly the pipeline depth.
        if (c.use_controls) {
            t.design.held.push_back({Port::bit("clken"), Bits(1, 1)});
            t.design.held.push_back({Port::bit("aclr"), Bits(1, 0)});
        }
    }
    // The row is captured by value, so the model does not depend on the reference passed in. The
    // index k advances only past optional inputs that exist, so add_sub is found at 2 or 3.
    t.model = [c](const std::vector<Bits> &in) {
        size_t k = 2;
        int cin = c.use_cin ? static_cast<int>(in[k++].to_u64()) : -1;
        // Without add_sub everything but "SUB" adds, and that includes "UNUSED".
        int add = dynamic(c) ? static_cast<int>(in[k++].to_u64()) : std::string(c.direction) != "SUB";
        EXPECTED e = reference(c, in[0].to_u64(), in[1].to_u64(), cin, add);
        return std::vector<Bits>{Bits(c.width, e.result), Bits(1, e.cout), Bits(1, e.overflow)};
    };
    std::uint64_t top_value = std::uint64_t(1) << (c.width - 1);
    std::uint64_t ones = (std::uint64_t(1) << c.width) - 1;
    // Pairs values at the carry and sign limits. The control bits are derived from the operands:
    // at width 5, add_sub is 1 for a = 31 and 15 and 0 for a = 0 and 16, so both directions meet
    // every b.
    for (std::uint64_t a : {std::uint64_t(0), ones, top_value, top_value - 1})
        for (std::uint64_t b : {std::uint64_t(0), ones, top_value, std::uint64_t(1)}) {
            std::vector<Bits> v = {Bits(c.width, a), Bits(c.width, b)};
            if (c.use_cin)
                v.push_back(Bits(1, (a ^ b) & 1));
            if (dynamic(c))
                v.push_back(Bits(1, (a >> 1) & 1));
            t.corner_cases.push_back(v);
        }
    t.random_vectors = 200;
    return t;
}

// Every row is checked at exactly LPM_PIPELINE cycles: equal depths give
// equal latencies whatever the width, direction or representation.
const CONFIG CONFIGS[] = {
    {"add_unsigned", 8, "UNSIGNED", "ADD", 0, true, false},
    {"sub_signed_no_cin", 8, "SIGNED", "SUB", 0, false, false},
    {"sub_unsigned_cin", 6, "UNSIGNED", "SUB", 0, true, false},
    {"dynamic_signed", 5, "SIGNED", "DEFAULT", 0, true, false},
    {"one_bit", 1, "UNSIGNED", "SUB", 0, true, false},
    {"pipelined_sub", 7, "SIGNED", "SUB", 3, true, true},
    {"pipelined_dynamic_no_controls", 4, "UNSIGNED", "DEFAULT", 1, false, false},
    {"wide_add", 40, "UNSIGNED", "ADD", 2, true, true},
    {"unused_direction_without_add_sub_adds", 6, "SIGNED", "UNUSED", 2, false, true},
};

class LpmAddSubHdl : public GeneratorRowTest<CONFIG> {};

TEST_P(LpmAddSubHdl, VerilogGivesTheReliedOnResults)
{
    const CONFIG &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = make_adder(c);
    std::string text = generate_top(*gen, dir, "adder.v", used_ports(c));
    // Checked before any simulation, so a failed generation is reported with the text that was
    // written.
    ASSERT_EQ(gen->generator_result(), 0) << text;
    std::string top = word_after(text, "module");
    check_verilog_design(operator_test(c, top), {dir.file("adder.v")}, dir, text);
}

TEST_P(LpmAddSubHdl, VhdlGivesTheReliedOnResults)
{
    const CONFIG &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = make_adder(c);
    std::string text = generate_top(*gen, dir, "adder.vhd", used_ports(c));
    ASSERT_EQ(gen->generator_result(), 0) << text;
    std::string top = word_after(text, "ENTITY");
    check_vhdl_design(operator_test(c, top), {dir.file("adder.vhd")}, dir, text);
}

INSTANTIATE_TEST_SUITE_P(Configs, LpmAddSubHdl, ::testing::ValuesIn(CONFIGS), RowName());

}  // namespace
