// Each primitive model, in VHDL (GHDL) and Verilog (Icarus), against a C++
// model of the behaviour the library cores rely on: results counted in
// enabled clock edges (with stalls), clears, narrow results keeping the top
// bits, signedness, register settings and tap distance.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "primitive_models.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

// One generic in the VHDL wrapper and one parameter override in the Verilog wrapper. Name and
// value are printed unchanged in both, so they must suit both languages.
struct Setting {
    std::string name;
    std::string value;
    bool text;  // a string setting (quoted)
};

// One configuration of a primitive, seen through a wrapper named `top`
// whose ports are the primitive's used ports.
struct Case {
    std::string top;
    std::string primitive;
    std::string library;  // VHDL library of the primitive
    std::vector<Setting> settings;
    // The order matters: the model and each row of corners address the inputs by position, so a
    // port inserted in the middle shifts every later index.
    std::vector<Port> inputs, outputs;
    std::string clock, enable, clear;  // primitive port names, empty: unused
    // The wrappers declare these like other inputs; their values reach the testbench through
    // Design::held.
    std::vector<hdl_testing::HeldPort> held;
    // Counted in enabled clock edges; zero is for a combinational case, which leaves the clock
    // name empty.
    unsigned latency = 0;
    hdl_testing::Model model;
    std::vector<std::vector<Bits>> corners;
    // Takes effect only together with a clear port name: operator_test tests both before it
    // schedules any clear.
    bool cleared_to_zero = false;  // clear pulses empty the pipeline
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case name in its
// messages; without it a Case would be printed as raw bytes.
void PrintTo(const Case &c, std::ostream *os) { *os << c.top; }

// Grows the entity's port list and the port map side by side, so a port cannot appear in one and
// be left out of the other. The wrapper reuses the primitive's port names, which lets
// operator_test hand the same names to the testbench.
std::string vhdl_wrapper(const Case &c)
{
    std::string ports, map;
    // The separator goes in front of every port but the first, because VHDL allows no semicolon
    // after the last one. Width 8 prints as std_logic_vector(7 DOWNTO 0); a vector of width 1
    // stays a vector, (0 DOWNTO 0).
    auto port = [&](const std::string &name, unsigned width, bool scalar, bool out) {
        ports += std::string(ports.empty() ? "" : ";\n        ") + name + " : " + (out ? "OUT " : "IN ") +
                 (scalar ? "std_logic" : "std_logic_vector(" + std::to_string(width - 1) + " DOWNTO 0)");
        map += std::string(map.empty() ? "" : ", ") + name + " => " + name;
    };
    // An empty name means the port is not used: sub8_comb ends up with dataa, datab and result
    // alone.
    for (const std::string *control : {&c.clock, &c.enable, &c.clear})
        if (!control->empty())
            port(*control, 1, true, false);
    for (const hdl_testing::HeldPort &h : c.held)
        port(h.port.name, h.port.width, h.port.scalar, false);
    for (const Port &p : c.inputs)
        port(p.name, p.width, p.scalar, false);
    for (const Port &p : c.outputs)
        port(p.name, p.width, p.scalar, true);
    // The association is by name, so the order of the settings is free. At least one setting is
    // needed, as VHDL accepts no empty GENERIC MAP.
    std::string generics;
    for (const Setting &s : c.settings)
        generics += std::string(generics.empty() ? "" : ", ") + s.name + " => " +
                    (s.text ? "\"" + s.value + "\"" : s.value);
    // Direct entity instantiation needs no component declaration, but the primitive must already
    // be analysed into its library when this text is.
    return "LIBRARY ieee, " + c.library + ";\nUSE ieee.std_logic_1164.all;\nENTITY " + c.top + " IS\n  PORT (" +
           ports + ");\nEND " + c.top + ";\nARCHITECTURE wrap OF " + c.top + " IS\nBEGIN\n  p : ENTITY " +
           c.library + "." + c.primitive + "\n    GENERIC MAP (" + generics + ")\n    PORT MAP (" + map +
           ");\nEND wrap;\n";
}

std::string verilog_wrapper(const Case &c)
{
    std::string list, decls, map;
    // The module header lists bare names and the directions follow as separate declarations, so
    // each port extends three strings. A scalar gets no range, while a vector of width 1 gets
    // [0:0].
    auto port = [&](const std::string &name, unsigned width, bool scalar, bool out) {
        list += std::string(list.empty() ? "" : ", ") + name;
        decls += std::string("  ") + (out ? "output " : "input ") +
                 (scalar ? "" : "[" + std::to_string(width - 1) + ":0] ") + name + ";\n";
        map += std::string(map.empty() ? "" : ", ") + "." + name + "(" + name + ")";
    };
    for (const std::string *control : {&c.clock, &c.enable, &c.clear})
        if (!control->empty())
            port(*control, 1, true, false);
    for (const hdl_testing::HeldPort &h : c.held)
        port(h.port.name, h.port.width, h.port.scalar, false);
    for (const Port &p : c.inputs)
        port(p.name, p.width, p.scalar, false);
    for (const Port &p : c.outputs)
        port(p.name, p.width, p.scalar, true);
    std::string settings;
    for (const Setting &s : c.settings)
        settings += std::string(settings.empty() ? "" : ", ") + "." + s.name + "(" +
                    (s.text ? "\"" + s.value + "\"" : s.value) + ")";
    return "module " + c.top + " (" + list + ");\n" + decls + "  " + c.primitive + " #(" + settings + ") p (" + map +
           ");\nendmodule\n";
}

// Translates a case into the harness's description and picks the cycles to disturb. The cycle
// numbers stay within the run, which has at least the 80 random vectors.
hdl_testing::OperatorTest operator_test(const Case &c)
{
    hdl_testing::OperatorTest t;
    t.design.top = c.top;
    t.design.inputs = c.inputs;
    t.design.outputs = c.outputs;
    t.design.clock = c.clock;
    t.design.clock_enable = c.enable;
    t.design.clear = c.clear;
    t.design.held = c.held;
    t.design.latency = c.latency;
    t.model = c.model;
    t.corner_cases = c.corners;
    t.random_vectors = 80;
    // Single stalled cycles and runs of two and three, so a register that ignores the enable shows
    // up as an output that moves or a result that comes early. A case without an enable cannot
    // stall.
    if (!c.enable.empty())
        t.stalls = {2, 7, 8, 9, 30, 31, 55};
    // The check requires one cleared value per output, in output order. Vectors still in the
    // pipeline at a clear are lost and not compared.
    if (!c.clear.empty() && c.cleared_to_zero) {
        t.clears = {20, 60};
        for (const Port &p : c.outputs)
            t.cleared.push_back(Bits(p.width, 0));
    }
    return t;
}

// Shifting a 64-bit value by 64 is undefined, so full width is handled apart. mask(6) is 63.
std::uint64_t mask(unsigned width) { return width >= 64 ? ~0ull : (1ull << width) - 1; }
// Moves the field's sign bit up to bit 63, then shifts back arithmetically, which copies it
// downward. With width 4, 1010 becomes -6. Bits of v above the field fall out on the way; width
// must be at least 1.
std::int64_t sign_extend(std::uint64_t v, unsigned width)
{
    return width >= 64 ? static_cast<std::int64_t>(v)
                       : static_cast<std::int64_t>(v << (64 - width)) >> (64 - width);
}

Setting text(const std::string &name, const std::string &value) { return {name, value, true}; }
Setting number(const std::string &name, unsigned value) { return {name, std::to_string(value), false}; }

// ---------------------------------------------------------------------------

Case adder(const std::string &top, unsigned width, unsigned pipeline, bool subtract)
{
    Case c;
    c.top = top;
    c.primitive = "lpm_add_sub";
    c.library = "lpm";
    c.settings = {text("lpm_direction", subtract ? "SUB" : "ADD"), text("lpm_hint", "ONE_INPUT_IS_CONSTANT=NO,CIN_USED=YES"),
                  number("lpm_pipeline", pipeline), text("lpm_type", "LPM_ADD_SUB"), number("lpm_width", width)};
    c.inputs = {Port::vec("dataa", width), Port::vec("datab", width)};
    // The carry in is the third input, in[2] in the model, so adder corner rows hold three values
    // and subtractor rows two.
    if (!subtract)
        c.inputs.push_back(Port::bit("cin"));
    c.outputs = {Port::vec("result", width)};
    // With no pipeline the control names stay empty, which keeps these ports out of the wrapper
    // and turns off stalls and clears.
    if (pipeline > 0) {
        c.clock = "clock";
        c.enable = "clken";
        c.clear = "aclr";
        c.cleared_to_zero = true;
    }
    c.latency = pipeline;
    // The widths are captured by value because the model is called long after this function has
    // returned. Unsigned arithmetic wraps, and the mask cuts the result to the port: 5 - 7 in 8
    // bits gives 254.
    c.model = [width, subtract](const std::vector<Bits> &in) {
        std::uint64_t a = in[0].to_u64(), b = in[1].to_u64();
        // An unconnected carry in subtracts exactly.
        std::uint64_t r = subtract ? a - b : a + b + in[2].to_u64();
        return std::vector<Bits>{Bits(width, r & mask(width))};
    };
    const std::uint64_t ones = mask(width);
    if (subtract)
        c.corners = {{Bits(width, 5), Bits(width, 7)}, {Bits(width, 0), Bits(width, ones)}};
    else
        // All ones plus all ones plus one: the carry out of the top bit is lost.
        c.corners = {{Bits(width, ones), Bits(width, ones), Bits(1, 1)}, {Bits(width, ones), Bits(width, 0), Bits(1, 1)}};
    return c;
}

Case multiplier(const std::string &top, unsigned wa, unsigned wb, unsigned wp, bool is_signed, unsigned pipeline)
{
    Case c;
    c.top = top;
    c.primitive = "lpm_mult";
    c.library = "lpm";
    c.settings = {text("lpm_hint", "MAXIMIZE_SPEED=5"), number("lpm_pipeline", pipeline),
                  text("lpm_representation", is_signed ? "SIGNED" : "UNSIGNED"), text("lpm_type", "LPM_MULT"),
                  number("lpm_widtha", wa), number("lpm_widthb", wb), number("lpm_widthp", wp)};
    c.inputs = {Port::vec("dataa", wa), Port::vec("datab", wb)};
    c.outputs = {Port::vec("result", wp)};
    c.clock = "clock";
    c.enable = "clken";
    c.clear = "aclr";
    c.cleared_to_zero = true;
    c.latency = pipeline;
    c.model = [=](const std::vector<Bits> &in) {
        std::uint64_t a = in[0].to_u64(), b = in[1].to_u64();
        std::uint64_t p = is_signed ? static_cast<std::uint64_t>(sign_extend(a, wa) * sign_extend(b, wb)) : a * b;
        const unsigned full = wa + wb;
        // A narrow result keeps the top bits of the full product: 255 * 255 = 65025 in 16 bits,
        // cut to 6, is 65025 >> 10 = 63. Masking first removes the sign copies above the product,
        // so -1 * 5 in 8 by 8 bits is 65531, and its top 10 bits are 1023. The full width must not
        // exceed 64.
        std::uint64_t r = wp >= full ? p : (p & mask(full)) >> (full - wp);
        return std::vector<Bits>{Bits(wp, r & mask(wp))};
    };
    // The second row is the most negative pair when signed: -128 * -128 = 16384, the largest
    // product of 8 by 8 bits. The third mixes signs, -1 * 5; unsigned, the same bits are plain
    // large values.
    c.corners = {{Bits(wa, mask(wa)), Bits(wb, mask(wb))},
                 {Bits(wa, 1ull << (wa - 1)), Bits(wb, 1ull << (wb - 1))},
                 {Bits(wa, mask(wa)), Bits(wb, 5)}};
    return c;
}

// The multiply-add primitive in the settings the library cores give it.
Case multiply_add(const std::string &top, unsigned wa, unsigned wb, unsigned wr, unsigned multipliers, bool is_signed,
                  bool output_registered, bool cleared)
{
    Case c;
    c.top = top;
    c.primitive = "mrvmult_add";
    c.library = "morvane_pm";
    // One choice drives the clear of the input and multiplier registers. The output clear is set
    // apart, since it is used only when there is an output register.
    const std::string aclr = cleared ? "ACLR3" : "UNUSED";
    c.settings = {text("input_aclr_a0", aclr), text("input_aclr_b0", aclr), text("input_register_a0", "CLOCK0"),
                  text("input_register_b0", "CLOCK0"), text("intended_device_family", "Korvel III"),
                  text("lpm_type", "mrvmult_add"), text("multiplier_aclr0", aclr),
                  text("multiplier_register0", "CLOCK0"), number("number_of_multipliers", multipliers),
                  text("output_aclr", cleared && output_registered ? "ACLR3" : "UNUSED"),
                  text("output_register", output_registered ? "CLOCK0" : "UNREGISTERED"),
                  text("representation_a", is_signed ? "SIGNED" : "UNSIGNED"),
                  text("representation_b", is_signed ? "SIGNED" : "UNSIGNED"), number("width_a", wa),
                  number("width_b", wb), number("width_result", wr)};
    // The second multiplier has settings of its own, added only when it exists. The function is
    // written for one or two multipliers.
    if (multipliers == 2)
        c.settings.insert(c.settings.end(), {text("input_register_a1", "CLOCK0"), text("input_register_b1", "CLOCK0"),
                                             text("input_source_a1", "DATAA"), text("input_source_b1", "DATAB"),
                                             text("multiplier_register1", "CLOCK0"), text("input_aclr_a1", aclr),
                                             text("input_aclr_b1", aclr), text("multiplier_aclr1", aclr)});
    // The operands of all multipliers share one port, multiplier 0 in the lowest bits.
    c.inputs = {Port::vec("dataa", wa * multipliers), Port::vec("datab", wb * multipliers)};
    c.outputs = {Port::vec("result", wr)};
    c.clock = "clock0";
    c.enable = "ena0";
    if (cleared) {
        c.clear = "aclr3";
        c.cleared_to_zero = true;
    } else {
        // A clear held high the whole run changes nothing.
        c.held = {{Port::bit("aclr3"), Bits(1, 1)}};
    }
    // One edge each for the input and multiplier registers, and one more for the output register
    // when present.
    c.latency = output_registered ? 3 : 2;
    c.model = [=](const std::vector<Bits> &in) {
        std::uint64_t a = in[0].to_u64(), b = in[1].to_u64();
        std::uint64_t sum = 0;
        for (unsigned k = 0; k < multipliers; ++k) {
            std::uint64_t x = (a >> (k * wa)) & mask(wa), y = (b >> (k * wb)) & mask(wb);
            sum += is_signed ? static_cast<std::uint64_t>(sign_extend(x, wa) * sign_extend(y, wb)) : x * y;
        }
        // Adding two products can need one more bit: 8 by 12 bits twice gives 21. Narrowing starts
        // from this width: 1023 * 1023 = 1046529 in 20 bits, cut to 12, is 1046529 >> 8 = 4088.
        const unsigned natural = wa + wb + (multipliers > 1 ? 1 : 0);
        std::uint64_t r = wr >= natural ? sum : (sum & mask(natural)) >> (natural - wr);
        return std::vector<Bits>{Bits(wr, r & mask(wr))};
    };
    // Every operand at all ones. For two unsigned 8 by 12 products the sum is 2 * 255 * 4095 =
    // 2088450, which needs the 21st bit.
    c.corners = {{Bits(wa * multipliers, mask(wa * multipliers)), Bits(wb * multipliers, mask(wb * multipliers))},
                 {Bits(wa * multipliers, 0), Bits(wb * multipliers, mask(wb * multipliers))}};
    return c;
}

Case shift_taps(const std::string &top, unsigned width, unsigned distance, unsigned taps)
{
    Case c;
    c.top = top;
    c.primitive = "mrvshift_taps";
    c.library = "morvane_pm";
    c.settings = {text("lpm_hint", "RAM_BLOCK_TYPE=M512"), text("lpm_type", "mrvshift_taps"),
                  number("number_of_taps", taps), number("tap_distance", distance), number("width", width)};
    c.inputs = {Port::vec("shiftin", width)};
    c.outputs = {Port::vec("shiftout", width)};
    c.clock = "clock";
    c.enable = "clken";
    // The last tap lies behind all the others, so distance 3 with 2 taps delays the input by 6
    // enabled edges. The data itself is unchanged, hence the identity model.
    c.latency = distance * taps;
    c.model = [](const std::vector<Bits> &in) { return std::vector<Bits>{in[0]}; };
    return c;
}

std::vector<Case> cases()
{
    // The first argument names the module, the wrapper file and the test, so it must be unique and
    // use only letters, digits and underscores.
    return {
        adder("add8_pipe2", 8, 2, false),
        adder("add40_pipe3", 40, 3, false),
        adder("sub8_comb", 8, 0, true),
        multiplier("mult8x8_16", 8, 8, 16, false, 2),
        multiplier("mult8x8_top6", 8, 8, 6, false, 1),
        multiplier("mult9x7_signed", 9, 7, 16, true, 3),
        multiplier("mult8x8_signed_top10", 8, 8, 10, true, 1),
        multiplier("mult30x30_top10", 30, 30, 10, false, 4),
        multiply_add("madd18_three_regs", 18, 18, 36, 1, false, true, true),
        multiply_add("madd18_two_regs", 18, 18, 36, 1, false, false, true),
        multiply_add("madd12_signed", 12, 12, 24, 1, true, true, true),
        multiply_add("madd_sum_of_two_free", 8, 12, 21, 2, false, true, false),
        multiply_add("madd_narrow_top", 10, 10, 12, 1, false, true, true),
        shift_taps("taps_d5", 8, 5, 1),
        shift_taps("taps_d1", 4, 1, 1),
        shift_taps("taps_2x3", 8, 3, 2),
    };
}

class PrimitiveModel : public ::testing::TestWithParam<Case> {};

TEST_P(PrimitiveModel, VhdlMatchesTheBehaviourTheCoresRelyOn)
{
    const Case &c = GetParam();
    hdl_testing::ScratchDir dir;
    hdl_testing::Tools tools;
    // The wrapper names its library, so the check must analyse the models before it.
    tools.vhdl_libraries = primitive_models::vhdl_libraries();
    hdl_testing::CheckResult r =
        hdl_testing::check_vhdl(operator_test(c), {dir.write(c.top + ".vhd", vhdl_wrapper(c))}, dir.path(), tools);
    // Must precede the expectation: a missing tool also makes ok false, and the test would fail
    // instead of being skipped.
    HDL_TESTING_SKIP_IF_MISSING(r);
    EXPECT_TRUE(r.ok) << r;
}

TEST_P(PrimitiveModel, VerilogMatchesTheBehaviourTheCoresRelyOn)
{
    const Case &c = GetParam();
    hdl_testing::ScratchDir dir;
    std::vector<std::string> files = primitive_models::verilog_files();
    // The models go in as ordinary sources next to the wrapper, which instantiates the primitive
    // by module name.
    files.push_back(dir.write(c.top + ".v", verilog_wrapper(c)));
    hdl_testing::CheckResult r = hdl_testing::check_verilog(operator_test(c), files, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(r);
    EXPECT_TRUE(r.ok) << r;
}

INSTANTIATE_TEST_SUITE_P(Cases, PrimitiveModel, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case> &info) { return info.param.top; });

// The Verilog models are lint clean, so that designs linted with them see
// only their own warnings.
TEST(PrimitiveModels, VerilogModelsPassTheLinter)
{
    hdl_testing::ScratchDir dir;
    std::vector<std::string> files = primitive_models::verilog_files();
    files.push_back(primitive_models::mult_add_rtl_verilog());
    // Each file is linted alone, so it must be complete without the others. The expectations do
    // not stop the loop, so one run reports every file that fails.
    for (const std::string &file : files) {
        hdl_testing::LintResult lint = hdl_testing::lint_verilog({file}, {"", true, {}}, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(lint);
        EXPECT_TRUE(lint.ok) << lint.output;
        // ok reflects errors only, so warnings need a check of their own.
        EXPECT_TRUE(lint.warnings.empty()) << lint.output;
    }
}

}  // namespace
