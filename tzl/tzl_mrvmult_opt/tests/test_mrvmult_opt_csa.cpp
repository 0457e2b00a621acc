// The final adder of the optimised multiplier in a test generator of its
// own: the sum and carry out against a reference in the single, three-adder
// and two-adder forms, combinational and pipelined.
#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "mlib_integer.h"
#include "mrvmult_opt_testing.h"
#include "tzl_mrvmult_opt_csa.h"

using hdl_testing::Bits;
using hdl_testing::Port;
using namespace mrvmult_opt_testing;

namespace {

// Each table row picks one form of the final adder and lists the instance names its written text
// must and must not hold. CSA_HOST wraps that adder in a top-level design, and run() generates it
// in Verilog or VHDL, searches the text for the names and simulates it against a model of a + b +
// carry in. The host's connections, used_ports() and operator_test() read the same row and have to
// agree on which ports exist, so a new option must reach all three.
struct CSA_CASE {
    const char *name;
    int width;
    int pipeline;
    const char *carry_select;
    bool constant_datab;  // datab tied to constant, DATAB_IS_CONSTANT "YES"
    std::uint64_t constant;
    bool with_cin;
    // Instance names that the form has, and that it must not have.
    std::vector<std::string> present, absent;
};

// Test names and failure reports show the case by its name.
void PrintTo(const CSA_CASE &c, std::ostream *os) { *os << c.name; }

// The widths sit on the edges of the forms: with carry select and a varying datab, 12 bits expect
// one adder and 13 bits expect three. For the two-adder rows the constant must fit the lower (w +
// 1) / 2 bits: 0x01FF exactly fills the lower 9 of 17.
const CSA_CASE CSA_CASES[] = {
    {"single_below_split", 12, 0, "YES", false, 0, true, {}, {"csa_lower"}},
    {"single_pipelined", 12, 2, "YES", false, 0, false, {}, {"csa_lower"}},
    {"single_without_select", 20, 1, "NO", false, 0, true, {}, {"csa_lower"}},
    {"three_adders_at_split", 13, 0, "YES", false, 0, true, {"csa_lower", "csa_upper0", "csa_upper1"}, {}},
    {"three_adders_pipelined", 20, 1, "YES", false, 0, false, {"csa_lower", "csa_upper0", "csa_upper1"}, {}},
    {"three_adders_deep", 25, 3, "YES", false, 0, true, {"csa_lower", "csa_upper0", "csa_upper1"}, {}},
    {"two_adders", 16, 0, "YES", true, 0x00A5, true, {"csa_lower", "csa_upper1"}, {"csa_upper0", "csa_result_reg"}},
    {"two_adders_registered", 17, 1, "YES", true, 0x01FF, false, {"csa_lower", "csa_upper1", "csa_result_reg",
                                                                  "csa_cout_reg"},
     {"csa_upper0"}},
    // A constant with bits in the upper half needs the upper adder without
    // a carry as well.
    {"constant_with_upper_bits", 16, 1, "YES", true, 0x8123, true, {"csa_upper0", "csa_upper1"}, {"csa_result_reg"}},
    // Three stages are too many for the two-adder form's one register.
    {"constant_deep", 14, 2, "YES", true, 0x0011, false, {"csa_upper0"}, {"csa_result_reg"}},
};

// A top-level design around the final adder.
class CSA_HOST : public NBL_GENERATOR {
public:
    explicit CSA_HOST(const CSA_CASE &c)
        : NBL_GENERATOR(nullptr, "csa_host", ""), dataa(this, "dataa", c.width), datab(this, "datab", c.width),
          cin(this, "cin"), clock(this, "clock"), clken(this, "clken"), aclr(this, "aclr"),
          result(this, "result", c.width), cout(this, "cout"), m_case(c)
    {
        // Ports a case leaves unused stay out of the module.
        datab.set_default_port_value(0);
        cin.set_default_port_value(0);
        clock.set_default_port_value(0);
        // The defaults are neutral: a carry of 0 adds nothing, an enable of 1 never stalls and a
        // clear of 0 never resets.
        clken.set_default_port_value(1);
        aclr.set_default_port_value(0);
    }

    void rtl_body(std::ostream &out) override
    {
        const CSA_CASE &c = m_case;
        TZL_MRVMULT_OPT_CSA *csa = new TZL_MRVMULT_OPT_CSA(this, "iname=sum", 0);
        nbl_assert_check(csa != nullptr, __LINE__, __FILE__);
        csa->LPM_WIDTH = c.width;
        csa->LPM_DIRECTION = "ADD";
        csa->LPM_REPRESENTATION = "UNSIGNED";
        csa->CARRY_SELECT = c.carry_select;
        csa->DATAB_IS_CONSTANT = c.constant_datab ? "YES" : "NO";
        csa->LPM_PIPELINE = c.pipeline;
        csa->dataa = dataa;
        if (c.constant_datab) {
            // The constant is built bit by bit at the full port width, so 0x00A5 at width 16 sets
            // bits 0, 2, 5 and 7 and leaves the rest 0. The shift of a 64-bit value limits such a
            // case to 64 bits.
            MLIB_UINTEGER constant(0, static_cast<unsigned>(c.width));
            for (int i = 0; i < c.width; ++i)
                constant.set_bit(i, static_cast<unsigned>((c.constant >> i) & 1));
            csa->datab = constant;
        } else {
            csa->datab = datab;
        }
        if (c.with_cin)
            csa->cin = cin;
        // A combinational adder leaves the clock and its controls unconnected, which is why
        // used_ports() lists them only for a pipeline above 0.
        if (c.pipeline > 0) {
            csa->clock = clock;
            csa->clken = clken;
            csa->aclr = aclr;
        }
        result = csa->result;
        cout = csa->cout;
        dump_hdl(out);
    }

    NBL_PORT_INPUT dataa;
    NBL_PORT_INPUT datab;
    NBL_PORT_INPUT cin;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT clken;
    NBL_PORT_INPUT aclr;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT cout;

private:
    // Declared last, so it is still uninitialised while the ports are constructed; their widths
    // therefore come from the constructor's argument.
    CSA_CASE m_case;
};

std::vector<std::string> used_ports(const CSA_CASE &c)
{
    std::vector<std::string> ports = {"dataa", "result", "cout"};
    if (!c.constant_datab)
        ports.push_back("datab");
    if (c.with_cin)
        ports.push_back("cin");
    if (c.pipeline > 0)
        for (const char *p : {"clock", "clken", "aclr"})
            ports.push_back(p);
    return ports;
}

hdl_testing::OperatorTest operator_test(const CSA_CASE &c, bool vhdl)
{
    hdl_testing::OperatorTest t;
    const int w = c.width;
    t.design.inputs = {Port::vec("dataa", w)};
    if (!c.constant_datab)
        t.design.inputs.push_back(Port::vec("datab", w));
    if (c.with_cin)
        t.design.inputs.push_back(Port::bit("cin"));
    t.design.outputs = {Port::vec("result", w), Port::bit("cout")};
    if (c.pipeline > 0) {
        t.design.clock = "clock";
        t.design.latency = static_cast<unsigned>(c.pipeline);
        // In VHDL the enable is held at 1 and the clear at 0 for the whole run; only the Verilog
        // run stalls and clears, and after a clear both result and cout must read 0.
        if (vhdl) {
            t.design.held = {{Port::bit("clken"), Bits(1, 1)}, {Port::bit("aclr"), Bits(1, 0)}};
        } else {
            t.design.clock_enable = "clken";
            t.design.clear = "aclr";
            t.stalls = {3, 8, 9, 25};
            t.clears = {40};
            t.cleared = {Bits(static_cast<unsigned>(w), 0), Bits(1, 0)};
        }
    }
    // The inputs arrive in the order they were pushed above, so k skips datab when it is constant.
    // The sum keeps its carry in bit w: at width 12, 0xFFF + 1 gives 0x1000, hence result 0 and
    // cout 1. Capturing by copy keeps c and w valid after this function returns.
    t.model = [c, w](const std::vector<Bits> &in) {
        size_t k = 0;
        u128 a = to_u128(in[k++]);
        u128 b = c.constant_datab ? u128(c.constant) : to_u128(in[k++]);
        u128 carry_in = c.with_cin ? to_u128(in[k]) : 0;
        u128 sum = a + b + carry_in;
        return std::vector<Bits>{to_bits(sum & mask(w), w), to_bits((sum >> w) & 1, 1)};
    };
    // Carries that run through the split and out of the top.
    const int l = (w + 1) / 2;
    // At width 13 the split l is 7: 0x7F + 1 carries out of the lower half only, while 0x1FFF + 1
    // ripples through both halves into cout. Cases without datab or cin drop that value and simply
    // repeat some vectors.
    for (u128 a : {u128(0), mask(w), mask(l), mask(w) ^ mask(l), u128(1) << l})
        for (u128 b : {u128(0), mask(w), u128(1), mask(l)})
            for (u128 carry_in : {u128(0), u128(1)}) {
                std::vector<Bits> v = {to_bits(a, w)};
                if (!c.constant_datab)
                    v.push_back(to_bits(b, w));
                if (c.with_cin)
                    v.push_back(to_bits(carry_in, 1));
                t.corner_cases.push_back(v);
            }
    t.random_vectors = 250;
    // A seed computed from the case makes a failing run repeatable.
    t.seed = static_cast<std::uint64_t>(w * 17 + c.pipeline);
    return t;
}

class MrvmultOptCsa : public ::testing::TestWithParam<CSA_CASE> {
protected:
    // The error count and the language are static and outlive the generator, so they are reset
    // here, which also happens after a failed assertion in run().
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }

    void run(bool vhdl)
    {
        const CSA_CASE &c = GetParam();
        hdl_testing::ScratchDir dir;
        CSA_HOST gen(c);
        std::string file = vhdl ? "csa.vhd" : "csa.v";
        std::string text = generate_top(gen, dir, file, "", used_ports(c));
        ASSERT_EQ(gen.generator_result(), 0) << text;
        // A plain substring search of the whole text: it proves which form was chosen, which the
        // simulation cannot, since all forms give the same sums.
        for (const std::string &name : c.present)
            EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;
        for (const std::string &name : c.absent)
            EXPECT_EQ(text.find(name), std::string::npos) << name << "\n" << text;
        expect_matches_model(dir, file, text, operator_test(c, vhdl), vhdl);
    }
};

TEST_P(MrvmultOptCsa, VerilogMatchesTheReferenceSumAndCarry) { run(false); }

TEST_P(MrvmultOptCsa, VhdlMatchesTheReferenceSumAndCarry) { run(true); }

// The case name becomes part of the test name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Forms, MrvmultOptCsa, ::testing::ValuesIn(CSA_CASES),
                         [](const ::testing::TestParamInfo<CSA_CASE> &info) { return info.param.name; });

}  // namespace
