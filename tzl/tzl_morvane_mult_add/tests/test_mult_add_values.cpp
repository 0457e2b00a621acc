// Multiply-add designs of the front end simulated with the model
// morvane_mult_add_rtl, in Icarus Verilog and GHDL, against the exact sum of
// the products at the latency of the registers chosen.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "mult_add_testing.h"
#include "primitive_models.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
using wide = __int128;

// One configuration: n multipliers of wa x wb bits, a result of wr bits,
// registers on clock `clock` at the inputs, the products and the output.
struct Unit {
    int n, wa, wb, wr;
    bool signed_a, signed_b;
    bool sub1, sub3;  // products 1 and 3 subtracted
    int clock;
    bool in_reg, mult_reg, out_reg;
    bool sign_ports = false;     // signa / signb choose the representations
    bool addnsub_ports = false;  // addnsub1 / addnsub3 choose the directions
    bool scan_a = false;         // every operand a from the scan chain
    int chainin = 0;             // width of chainin, 0: not used
};

std::string clock_text(const Unit &u, bool on) { return on ? "CLOCK" + std::to_string(u.clock) : "UNREGISTERED"; }
std::string clear_text(const Unit &u, bool on) { return on ? "ACLR" + std::to_string(u.clock) : "NONE"; }

// Letter case mixed on purpose: the model compares settings without regard
// to case, as the front end does.
std::string parameters_of(const Unit &u)
{
    std::string t = "DEVICE_FAMILY=Semblor,NUMBER_OF_MULTIPLIERS=" + std::to_string(u.n) +
                    ",WIDTH_A=" + std::to_string(u.wa) + ",WIDTH_B=" + std::to_string(u.wb) +
                    ",WIDTH_RESULT=" + std::to_string(u.wr) + ",REPRESENTATION_A=" +
                    (u.signed_a ? "signed" : "UNSIGNED") + ",REPRESENTATION_B=" + (u.signed_b ? "SIGNED" : "unsigned") +
                    ",MULTIPLIER1_DIRECTION=" + (u.sub1 ? "sub" : "ADD") + ",MULTIPLIER3_DIRECTION=" +
                    (u.sub3 ? "SUB" : "add");
    for (int k = 0; k < u.n; ++k) {
        const std::string i = std::to_string(k);
        t += ",INPUT_REGISTER_A" + i + "=" + clock_text(u, u.in_reg) + ",INPUT_ACLR_A" + i + "=" + clear_text(u, u.in_reg);
        t += ",INPUT_REGISTER_B" + i + "=" + clock_text(u, u.in_reg) + ",INPUT_ACLR_B" + i + "=" + clear_text(u, u.in_reg);
        t += ",MULTIPLIER_REGISTER" + i + "=" + clock_text(u, u.mult_reg) + ",MULTIPLIER_ACLR" + i + "=" +
             clear_text(u, u.mult_reg);
        if (u.scan_a)
            t += ",INPUT_SOURCE_A" + i + "=ScanA";
    }
    t += ",OUTPUT_REGISTER=" + clock_text(u, u.out_reg) + ",OUTPUT_ACLR=" + clear_text(u, u.out_reg);
    if (u.sign_ports)
        t += ",port_signa=PORT_USED,port_signb=PORT_USED,SIGNED_REGISTER_A=" + clock_text(u, u.in_reg) +
             ",SIGNED_ACLR_A=" + clear_text(u, u.in_reg) + ",SIGNED_REGISTER_B=" + clock_text(u, u.in_reg) +
             ",SIGNED_ACLR_B=" + clear_text(u, u.in_reg);
    // The add/subtract controls act at the adder: registered as far as the
    // inputs are (these rows have no product registers).
    if (u.addnsub_ports)
        t += ",port_addnsub1=PORT_USED,ADDNSUB_MULTIPLIER_REGISTER1=" + clock_text(u, u.in_reg) +
             ",ADDNSUB_MULTIPLIER_ACLR1=" + clear_text(u, u.in_reg) +
             (u.n == 4 ? ",port_addnsub3=PORT_USED,ADDNSUB_MULTIPLIER_REGISTER3=" + clock_text(u, u.in_reg) +
                             ",ADDNSUB_MULTIPLIER_ACLR3=" + clear_text(u, u.in_reg)
                       : std::string());
    if (u.chainin)
        t += ",WIDTH_CHAININ=" + std::to_string(u.chainin);
    return t;
}

wide value_of(const Bits &v, unsigned from, unsigned width, bool is_signed)
{
    wide raw = 0;
    for (unsigned i = 0; i < width; ++i)
        if (v.bit(from + i))
            raw |= wide(1) << i;
    if (is_signed && v.bit(from + width - 1))
        raw -= wide(1) << width;
    return raw;
}

Bits bits_of(unsigned width, wide v)
{
    Bits b(width);
    for (unsigned i = 0; i < width; ++i)
        b.set_bit(i, ((v >> (i < 127 ? i : 127)) & 1) != 0);
    return b;
}

struct Design {
    hdl_testing::OperatorTest test;
    std::vector<std::string> ports;  // used ports, for the generator
};

// The ports, the reference and a few extreme operands of a configuration.
Design design_of(const Unit &u)
{
    Design d;
    hdl_testing::OperatorTest &t = d.test;
    const unsigned n = static_cast<unsigned>(u.n), wa = static_cast<unsigned>(u.wa), wb = static_cast<unsigned>(u.wb);
    t.design.top = "mult_add";
    t.design.clock = "clock" + std::to_string(u.clock);
    t.design.latency = unsigned(u.in_reg) + unsigned(u.mult_reg) + unsigned(u.out_reg);
    t.design.inputs.push_back(u.scan_a ? Port::vec("scanina", wa) : Port::vec("dataa", wa * n));
    t.design.inputs.push_back(Port::vec("datab", wb * n));
    if (u.sign_ports) {
        t.design.inputs.push_back(Port::bit("signa"));
        t.design.inputs.push_back(Port::bit("signb"));
    }
    if (u.addnsub_ports) {
        t.design.inputs.push_back(Port::bit("addnsub1"));
        if (u.n == 4)
            t.design.inputs.push_back(Port::bit("addnsub3"));
    }
    if (u.chainin)
        t.design.inputs.push_back(Port::vec("chainin", static_cast<unsigned>(u.chainin)));
    t.design.outputs.push_back(Port::vec("result", static_cast<unsigned>(u.wr)));
    if (u.scan_a)
        t.design.outputs.push_back(Port::vec("scanouta", wa));
    for (const Port &p : t.design.inputs)
        d.ports.push_back(p.name);
    for (const Port &p : t.design.outputs)
        d.ports.push_back(p.name);
    d.ports.push_back(t.design.clock);

    t.model = [u, n, wa, wb](const std::vector<Bits> &in) {
        size_t next = 2;
        bool sa = u.signed_a, sb = u.signed_b, add1 = !u.sub1, add3 = !u.sub3;
        if (u.sign_ports) {
            sa = in[next++].bit(0);
            sb = in[next++].bit(0);
        }
        if (u.addnsub_ports) {
            add1 = in[next++].bit(0);
            if (u.n == 4)
                add3 = in[next++].bit(0);
        }
        wide sum = 0;
        for (unsigned k = 0; k < n; ++k) {
            wide a = value_of(in[0], u.scan_a ? 0 : k * wa, wa, sa);
            wide b = value_of(in[1], k * wb, wb, sb);
            bool add = (k == 1 && !add1) || (k == 3 && !add3) ? false : true;
            sum += add ? a * b : -(a * b);
        }
        if (u.chainin)
            sum += value_of(in[next], 0, static_cast<unsigned>(u.chainin), sa || sb);
        std::vector<Bits> out = {bits_of(static_cast<unsigned>(u.wr), sum)};
        if (u.scan_a)
            out.push_back(in[0]);
        return out;
    };

    // Every operand at its most negative (or largest) value, then at its
    // largest, the controls at both values.
    for (int which = 0; which < 2; ++which) {
        std::vector<Bits> v;
        for (const Port &p : t.design.inputs) {
            Bits b(p.width);
            for (unsigned i = 0; i < p.width; ++i)
                b.set_bit(i, which == 0 ? true : (p.width == 1 || (i + 1) % (p.name == "datab" ? wb : wa) != 0));
            v.push_back(b);
        }
        t.corner_cases.push_back(v);
    }
    t.random_vectors = 150;
    return d;
}

std::string generate(const hdl_testing::ScratchDir &dir, const std::string &file, const Unit &u,
                     const std::vector<std::string> &ports, int *result)
{
    TZL_MORVANE_MULT_ADD gen;
    gen.get_inheritable();
    std::string text = generate_top(gen, dir, file, parameters_of(u), ports);
    *result = gen.generator_result();
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;
    return text;
}

TEST(MultAddValues, ExactSumsAtTheLatencyOfTheRegisters)
{
    // n, wa, wb, wr, signed a/b, sub1/sub3, clock, registers in/mult/out, then the optional ports.
    const Unit units[] = {
        {1, 8, 8, 16, false, false, false, false, 0, false, false, false},
        {2, 18, 18, 37, true, true, true, false, 0, true, false, true},      // a - b products
        {3, 9, 7, 12, true, false, false, false, 0, false, true, false},     // low bits of the sum
        {4, 10, 10, 40, false, false, false, true, 1, true, true, true},     // clock1; negative sums
        {4, 25, 18, 45, true, true, true, true, 3, true, false, false},
        {2, 12, 12, 26, false, false, false, false, 2, true, false, true, true, true},  // run-time controls
        {4, 6, 6, 16, false, false, false, false, 0, true, false, false, true, true},
        {3, 8, 5, 20, false, true, false, false, 0, false, false, false, false, false, true, 11},  // scan, chainin
    };
    for (const Unit &u : units) {
        Design d = design_of(u);
        const bool controls = u.in_reg || u.mult_reg || u.out_reg;
        for (const char *file : {"mult_add.v", "mult_add.vhd"}) {
            SCOPED_TRACE(std::string(file) + " " + parameters_of(u));
            hdl_testing::ScratchDir dir;
            std::vector<std::string> ports = d.ports;
            const std::string c = std::to_string(u.clock);
            if (controls) {
                ports.push_back("ena" + c);
                ports.push_back("aclr" + c);
            }
            int result = -1;
            std::string text = generate(dir, file, u, ports, &result);
            ASSERT_EQ(result, 0) << text;
            hdl_testing::Tools tools;
            tools.vhdl_libraries = {primitive_models::morvane_lnsim_library()};
            check_pipelined_file(d.test, dir, file, controls ? "ena" + c : "", controls ? "aclr" + c : "",
                                 {primitive_models::mult_add_rtl_verilog()}, tools);
        }
    }
}

// Settings the front end accepts but the model does not have stop the
// elaboration (Verilog) or the simulation at its start (VHDL), so that no
// design is checked against values the model never meant.
TEST(MultAddValues, SettingsTheModelLacksStopTheSimulation)
{
    const Unit unit = {2, 8, 8, 17, false, false, false, false, 0, false, false, true};
    const char *settings[] = {"ACCUMULATOR=YES", "PREADDER_MODE=square", "INPUT_SOURCE_B1=DATAC", "LATENCY=2"};
    const std::vector<std::string> ports = {"dataa", "datab", "clock0", "result"};
    for (const char *setting : settings) {
        SCOPED_TRACE(setting);
        for (const char *file : {"mult_add.v", "mult_add.vhd"}) {
            hdl_testing::ScratchDir dir;
            TZL_MORVANE_MULT_ADD gen;
            gen.get_inheritable();
            generate_top(gen, dir, file, parameters_of(unit) + "," + setting, ports);
            EXPECT_EQ(gen.generator_result(), 0) << ::testing::PrintToString(messages_of(gen));
            NBL_MSG_HANDLER::reset_error_count();
            NBL_ELEMENT::m_language = 0;
            hdl_testing::ToolResult run;
            if (std::string(file) == "mult_add.v") {
                run = hdl_testing::run_icarus({dir.file(file), primitive_models::mult_add_rtl_verilog()}, "mult_add",
                                              dir.path());
                HDL_TESTING_SKIP_IF_MISSING(run);
                EXPECT_NE(run.output.find("morvane_mult_add_rtl_setting_not_modelled"), std::string::npos)
                    << run.output;
            } else {
                hdl_testing::Tools tools;
                tools.vhdl_libraries = {primitive_models::morvane_lnsim_library()};
                run = hdl_testing::run_ghdl({dir.file(file)}, "mult_add", dir.path(), tools);
                HDL_TESTING_SKIP_IF_MISSING(run);
                EXPECT_NE(run.output.find("that the model does not have"), std::string::npos) << run.output;
            }
            EXPECT_FALSE(run.ok) << run.output;
        }
    }
}

}  // namespace
