// The netlist forms of the complex multiplier (the canonical form of three
// products, the conventional form of two multiply-add units, the dynamic
// form on Korvel V DSP blocks; on Semblor the multiply-add units of the
// front end through the model morvane_mult_add_rtl), simulated in Icarus Verilog and GHDL against
// a reference model at the exact latency and linted by Verilator.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "primitive_models.h"
#include "tzl_mrvmult_complex.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::ScratchDir;
using wide = __int128;

const std::string KORVELV_MODELS = TZL_KORVELV_MODEL_DIR;

const std::vector<std::string> COMPLEX_NETLIST_DATA = {"dataa_real", "dataa_imag", "datab_real", "datab_imag",
                                       "clock", "result_real", "result_imag"};

wide value_of(const Bits &v, bool is_signed)
{
    wide raw = 0;
    for (unsigned i = 0; i < v.width(); ++i)
        if (v.bit(i))
            raw |= wide(1) << i;
    if (is_signed && v.bit(v.width() - 1))
        raw -= wide(1) << v.width();
    return raw;
}

// The low `width` bits of v (two's complement).
Bits bits_of(unsigned width, wide v)
{
    Bits b(width);
    for (unsigned i = 0; i < width && i < 127; ++i)
        b.set_bit(i, ((v >> i) & 1) != 0);
    if (width > 127)
        for (unsigned i = 127; i < width; ++i)
            b.set_bit(i, v < 0);
    return b;
}

struct Config {
    std::string family;
    int a, b, r, p;
    bool signed_a, signed_b;
    std::string extra;  // further parameters
    Config(std::string f, int a_, int b_, int r_, int p_, bool sa = true, bool sb = true, std::string more = "")
        : family(std::move(f)), a(a_), b(b_), r(r_), p(p_), signed_a(sa), signed_b(sb), extra(std::move(more))
    {
    }
};

std::string parameters_of(const Config &c)
{
    std::string text = "DEVICE_FAMILY=" + c.family + ",WIDTH_A=" + std::to_string(c.a) +
                       ",WIDTH_B=" + std::to_string(c.b) + ",WIDTH_RESULT=" + std::to_string(c.r) +
                       ",PIPELINE=" + std::to_string(c.p) + ",REPRESENTATION_A=" + (c.signed_a ? "SIGNED" : "UNSIGNED") +
                       ",REPRESENTATION_B=" + (c.signed_b ? "SIGNED" : "UNSIGNED");
    if (!c.extra.empty())
        text += "," + c.extra;
    return text;
}

std::string describe(const Config &c, const std::string &file) { return file + " " + parameters_of(c); }

// The extremes and a few mixed values of a width-bit operand.
Bits extreme(int width, bool is_signed, int which)
{
    const unsigned w = static_cast<unsigned>(width);
    const std::uint64_t all = w >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << w) - 1;
    const std::uint64_t top = std::uint64_t(1) << (w - 1);
    switch (which) {
    case 0:  // the most negative, or 0 when unsigned
        return Bits(w, is_signed ? top : 0);
    case 1:  // the largest
        return Bits(w, is_signed ? top - 1 : all);
    default:
        return Bits(w, 1);
    }
}

// Exact complex product on R bits; with a complex input at 0 the outputs
// are bits 2R-1..R and R-1..0 of the product of {ar, ai} and {br, bi}, each
// widened to 36 bits.
hdl_testing::OperatorTest complex_test(const Config &c, bool with_complex)
{
    hdl_testing::OperatorTest t;
    t.design.top = "cmult";
    const unsigned a = static_cast<unsigned>(c.a), b = static_cast<unsigned>(c.b), r = static_cast<unsigned>(c.r);
    t.design.inputs = {hdl_testing::Port::vec("dataa_real", a), hdl_testing::Port::vec("dataa_imag", a),
                       hdl_testing::Port::vec("datab_real", b), hdl_testing::Port::vec("datab_imag", b)};
    if (with_complex)
        t.design.inputs.push_back(hdl_testing::Port::bit("complex"));
    t.design.outputs = {hdl_testing::Port::vec("result_real", r), hdl_testing::Port::vec("result_imag", r)};
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(c.p > 0 ? c.p : 0);
    const bool sa = c.signed_a, sb = c.signed_b;
    t.model = [=](const std::vector<Bits> &in) {
        wide ar = value_of(in[0], sa), ai = value_of(in[1], sa), br = value_of(in[2], sb), bi = value_of(in[3], sb);
        if (with_complex && !in[4].bit(0)) {
            // {ar, ai}: ai is the unsigned low part.
            wide x = ar * (wide(1) << a) + value_of(in[1], false);
            wide y = br * (wide(1) << b) + value_of(in[3], false);
            wide product = x * y;
            return std::vector<Bits>{bits_of(r, product >> r), bits_of(r, product)};
        }
        return std::vector<Bits>{bits_of(r, ar * br - ai * bi), bits_of(r, ar * bi + ai * br)};
    };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            std::vector<Bits> v = {extreme(c.a, sa, i), extreme(c.a, sa, j), extreme(c.b, sb, j),
                                   extreme(c.b, sb, i)};
            if (with_complex)
                v.push_back(Bits(1, (i + j) & 1));
            t.corner_cases.push_back(v);
        }
    t.random_vectors = 200;
    return t;
}

struct Generated {
    std::string text;
    int result;
    std::vector<std::string> messages;
};

Generated generate(const ScratchDir &dir, const std::string &file, const Config &c, std::vector<std::string> ports)
{
    TZL_MRVMULT_COMPLEX gen;
    gen.get_inheritable();
    Generated g;
    g.text = generate_top(gen, dir, file, parameters_of(c), ports);
    g.result = gen.generator_result();
    g.messages = messages_of(gen);
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;
    return g;
}

hdl_testing::Tools korvelv_tools()
{
    hdl_testing::Tools tools;
    tools.vhdl_libraries = {
        {"korvelv", {KORVELV_MODELS + "/korvelv_components.vhd", KORVELV_MODELS + "/korvelv_mac.vhd"}}};
    return tools;
}

// Generates c in both languages and checks each against the model; with
// the controls, the Verilog run also stalls the enable and pulses the clear.
void check_form(const Config &c, TZL_MRVMULT_COMPLEX::FORM form, bool controls, bool dynamic = false)
{
    {
        TZL_MRVMULT_COMPLEX probe;
        std::vector<std::string> ports = COMPLEX_NETLIST_DATA;
        if (dynamic)
            ports.push_back("complex");
        NBL_MSG_HANDLER::reset_error_count();
        ASSERT_TRUE(probe.init_param_list_from_string(parameters_of(c).c_str(), false));
        for (const std::string &port : ports)
            probe.set_port_to_used(port.c_str());
        ASSERT_EQ(probe.select_form(), form) << parameters_of(c);
        NBL_MSG_HANDLER::reset_error_count();
    }
    for (const char *file : {"cmult.v", "cmult.vhd"}) {
        SCOPED_TRACE(describe(c, file));
        ScratchDir dir;
        std::vector<std::string> ports = COMPLEX_NETLIST_DATA;
        if (controls) {
            ports.push_back("ena");
            ports.push_back("aclr");
        }
        if (dynamic)
            ports.push_back("complex");
        Generated g = generate(dir, file, c, ports);
        ASSERT_EQ(g.result, 0) << ::testing::PrintToString(g.messages) << g.text;
        std::vector<std::string> models;
        hdl_testing::Tools tools;
        if (dynamic) {
            models.push_back(KORVELV_MODELS + "/korvelv_mac.v");
            tools = korvelv_tools();
        }
        if (c.family == "Semblor") {  // units of the multiply-add front end
            models.push_back(primitive_models::mult_add_rtl_verilog());
            tools.vhdl_libraries.push_back(primitive_models::morvane_lnsim_library());
        }
        check_pipelined_file(complex_test(c, dynamic), dir, file, controls ? "ena" : "", controls ? "aclr" : "",
                             models, tools);
    }
}

using F = TZL_MRVMULT_COMPLEX;

TEST(ComplexCanonical, ExactProductsAtEveryLatencyColumn)
{
    const Config cases[] = {
        {"Dovra II", 8, 6, 15, 0},
        {"Dovra II", 8, 6, 15, 1},
        {"Dovra II", 17, 17, 35, 2, false, false},   // br < bi in half the vectors
        {"Dovra II", 9, 7, 20, 3, true, false},      // R above F + 1, signed a only
        {"Dovra II", 12, 5, 14, 4, false, false},    // R below F
        {"Dovra II", 5, 9, 16, 6, false, true},      // R above F, unsigned a
        {"Dovra II", 10, 10, 21, 10},                // P >= 10 column
        {"Dovra II", 6, 7, 20, 11, false, false},    // R above F, unsigned
        {"Korvel", 1, 3, 5, 5},                      // a one-bit operand
    };
    for (const Config &c : cases)
        check_form(c, F::FORM_CANONICAL, c.p > 0);
}

TEST(ComplexConventional, ExactProductsAtEveryLatencyColumn)
{
    const Config cases[] = {
        {"Korvel III", 18, 18, 37, 0},
        {"Korvel III", 18, 17, 30, 1, false, false},
        {"Korvel III", 25, 18, 44, 2},
        {"Dovra II", 8, 9, 20, 3, false, false, "IMPLEMENTATION_STYLE=Conventional"},  // R above F
        {"Korvel III", 19, 24, 50, 4, true, false},
        {"Korvel III", 17, 19, 33, 6, false, true},
        {"Quillo V", 26, 18, 45, 5},   // multiply-add flow, too wide to infer
        {"Quillo V", 30, 30, 61, 1},
        // Semblor: units of the multiply-add front end, through its model
        // (signed only, as on every family with the multiply-add flow).
        {"Semblor", 26, 20, 47, 0},
        {"Semblor", 18, 18, 37, 1},
        {"Semblor", 26, 18, 40, 3},   // R below F
        {"Semblor", 27, 19, 50, 4},   // R above F
        {"Semblor", 20, 30, 52, 6},
    };
    for (const Config &c : cases)
        check_form(c, F::FORM_CONVENTIONAL, c.p > 0);
}

TEST(ComplexDynamic, SwitchesBetweenComplexAndWideProductsAtRunTime)
{
    const Config cases[] = {
        {"Korvel V", 18, 18, 36, 2},
        {"Korvel V", 10, 12, 11, 5},
        {"Korvel V", 12, 8, 8, 3},   // 2R below 18: the wide product from atom 1 alone
        {"Korvel V", 2, 3, 9, 4},    // 2R = 18
        {"Korvel V", 9, 14, 36, 3},  // the widest result, above the product widths
    };
    for (const Config &c : cases)
        check_form(c, F::FORM_DYNAMIC, true, true);
}

}  // namespace
