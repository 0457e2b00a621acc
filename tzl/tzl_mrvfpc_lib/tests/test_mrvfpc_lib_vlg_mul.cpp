// The Verilog fixed-point multipliers: the multiply-add instances read
// back from the file with their settings and default port text, and every
// block in Icarus against its product at its latency, with the same
// stimulus through the VHDL twin in GHDL where the twin takes the setting.
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core_check.h"
#include "mul_models.h"
#include "vlg_check.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
using mrvfpc_lib_testing::check_twins;
using mrvfpc_lib_testing::Settings;
using mrvfpc_lib_testing::wide_bits;
namespace model = mrvfpc_lib_model;

// The library file as text, written for Korvel IV (family "Korvel III").
std::string library_text()
{
    // No section is named in the call, unlike in the inverse tests. The text is read before the
    // scratch directory goes out of scope, and a failed write is recorded without stopping the
    // caller.
    hdl_testing::ScratchDir dir;
    EXPECT_TRUE(mrvfpc_lib_testing::write_verilog_library(dir));
    return read_text(dir.file("fpc_lib.v"));
}

// Opens the default port text to the tests.
class OPEN_LIBRARY : public TZL_MRVFPC_LIB {
public:
    using TZL_MRVFPC_LIB::get_multadd_default_ports;
};

// Takes the port text from the generator itself, so the comparison with the file follows any
// change to that text. A default-constructed library is enough, as no file is written.
std::string default_ports()
{
    OPEN_LIBRARY library;
    return library.get_multadd_default_ports();
}

// Setting values are kept as raw text, with the quotes of string parameters: "\"CLOCK0\"" and "18"
// are different kinds of value and are compared as written.
struct Instance {
    std::string module, label;
    std::map<std::string, std::string> settings;
    std::string ports;  // the text between the instance name and ");"
};

// Every multiply-add instance of the file with its settings and ports.
std::vector<Instance> multadd_instances(const std::string &text)
{
    // The parser relies on the generator's layout, with one setting per line, four spaces of
    // indent for settings and two for the instance name. A change of that layout has to be
    // followed here.
    std::vector<Instance> list;
    // The " #(" in the search text keeps the quoted lpm_type value from counting as an instance.
    for (size_t at = text.find("mrvmult_add #("); at != std::string::npos; at = text.find("mrvmult_add #(", at + 1)) {
        Instance i;
        // The nearest module header above the instance names its owner. The 8 skips the newline,
        // "module" and the space, and the name has to be followed by a space.
        const size_t module_at = text.rfind("\nmodule ", at) + 8;
        i.module = text.substr(module_at, text.find(' ', module_at) - module_at);
        // The first "))" before a newline closes the last setting and the parameter list together,
        // and so bounds the loop over the settings.
        const size_t end = text.find("))\n", at);
        for (size_t p = text.find("\n    .", at); p < end; p = text.find("\n    .", p + 1)) {
            // The match is six characters long: a newline, four spaces and the dot. A line "
            // .width_a(18)," therefore gives the name "width_a" and the value "18". The value ends
            // at the first ")", so it can't hold parentheses itself.
            const size_t open = text.find('(', p);
            const size_t close = text.find(')', open);
            i.settings[text.substr(p + 6, open - p - 6)] = text.substr(open + 1, close - open - 1);
        }
        // Five characters past `end` are the three of "))" with its newline and the two spaces
        // before the instance name.
        const size_t label_at = end + 5;
        i.label = text.substr(label_at, text.find(' ', label_at) - label_at);
        // The port text starts on the line after the opening parenthesis. Its end is the first
        // ");" before a newline; when the last port reads ".x ()", its own closing parenthesis
        // stays in the text.
        const size_t ports_at = text.find("(\n", label_at) + 2;
        i.ports = text.substr(ports_at, text.find(");\n", ports_at) - ports_at);
        list.push_back(i);
    }
    return list;
}

// The settings every instance carries, and those of the cleared and the
// free-running forms.
std::map<std::string, std::string> expected_settings(bool cleared, bool registered_output)
{
    // The settings that don't vary between instances. Widths, representations and the output
    // register differ by core and are added by the test.
    std::map<std::string, std::string> s = {
        {"addnsub_multiplier_pipeline_register1", "\"CLOCK0\""}, {"addnsub_multiplier_register1", "\"CLOCK0\""},
        {"dedicated_multiplier_circuitry", "\"AUTO\""},          {"input_register_a0", "\"CLOCK0\""},
        {"input_register_b0", "\"CLOCK0\""},                     {"input_source_a0", "\"DATAA\""},
        {"input_source_b0", "\"DATAB\""},                        {"intended_device_family", "\"Korvel III\""},
        {"lpm_type", "\"mrvmult_add\""},                         {"multiplier1_direction", "\"ADD\""},
        {"multiplier_register0", "\"CLOCK0\""},                  {"port_addnsub1", "\"PORT_UNUSED\""},
        {"port_signa", "\"PORT_UNUSED\""},                       {"port_signb", "\"PORT_UNUSED\""},
        {"signed_pipeline_register_a", "\"CLOCK0\""},            {"signed_pipeline_register_b", "\"CLOCK0\""},
        {"signed_register_a", "\"CLOCK0\""},                     {"signed_register_b", "\"CLOCK0\""},
    };
    // One choice drives every clear setting: cleared instances name ACLR3, the free-running ones
    // state "UNUSED".
    const std::string clear = cleared ? "\"ACLR3\"" : "\"UNUSED\"";
    for (const char *name : {"addnsub_multiplier_aclr1", "addnsub_multiplier_pipeline_aclr1", "input_aclr_a0",
                             "input_aclr_b0", "multiplier_aclr0", "signed_aclr_a", "signed_aclr_b",
                             "signed_pipeline_aclr_a", "signed_pipeline_aclr_b"})
        s[name] = clear;
    // output_aclr is expected only when the output is registered, so fp_mul2s and nfx_mul18usus
    // must not carry it.
    if (registered_output)
        s["output_aclr"] = clear;
    // The free-running form also spells out its accumulator, chain and loopback settings; the
    // cleared form must leave them out, or the map comparison fails.
    if (!cleared)
        for (const auto &f : std::map<std::string, std::string>{{"accumulator", "\"NO\""},
                                                                {"chainout_adder", "\"NO\""},
                                                                {"chainout_register", "\"UNREGISTERED\""},
                                                                {"width_chainin", "1"},
                                                                {"zero_chainout_output_aclr", "\"UNUSED\""},
                                                                {"zero_chainout_output_register", "\"CLOCK0\""},
                                                                {"zero_loopback_aclr", "\"UNUSED\""},
                                                                {"zero_loopback_output_aclr", "\"UNUSED\""},
                                                                {"zero_loopback_output_register", "\"CLOCK0\""},
                                                                {"zero_loopback_pipeline_aclr", "\"UNUSED\""},
                                                                {"zero_loopback_pipeline_register", "\"CLOCK0\""},
                                                                {"zero_loopback_register", "\"CLOCK0\""}})
            s.insert(f);
    return s;
}

TEST(MrvfpcLibVerilogMultiplyAdd, InstancesCarryTheirSettingsAndDefaultPorts)
{
    struct Expected {
        const char *module, *label, *width_a, *width_b, *width_result, *representation;
        bool registered_output, cleared, defaults;
        const char *scan_a;  // the scanina connection, "" when not named
    };
    // One row per instance, in the order in which the instances stand in the file. Two rows with
    // the same module are the two instances inside that core.
    const Expected table[] = {
        {"nfx_mul3236s", "MRVMULT_ADD_component", "width", "width", "2*width", "SIGNED", true, true, true, "()"},
        {"fp_mul3618sum", "MRVMULT_ADD_component", "18", "36", "55", "UNSIGNED", true, false, true, "({18{1'b0}})"},
        {"fp_mul3636us", "MRVMULT_ADD_component", "36", "36", "72", "UNSIGNED", true, false, true, "({36{1'b0}})"},
        {"fp_mul54us_29s", "mulone", "36", "36", "72", "UNSIGNED", true, true, false, ""},
        {"fp_mul54us_29s", "mulsix", "18", "18", "36", "UNSIGNED", true, true, false, ""},
        {"nfx_mul54us_29s", "mulone", "36", "36", "72", "UNSIGNED", true, true, false, ""},
        {"nfx_mul54us_29s", "mulsix", "18", "18", "36", "UNSIGNED", true, true, false, ""},
        {"fp_mul3s", "mulone", "widthaa", "widthbb", "widthaa+widthbb", "UNSIGNED", true, true, true, "()"},
        {"fp_mul2s", "MRVMULT_ADD_component", "widthaa", "widthbb", "widthaa+widthbb", "UNSIGNED", false, true, true,
         "()"},
        {"nfx_mul54uss", "mulone", "36", "36", "72", "UNSIGNED", true, true, true, "({36{1'b0}})"},
        {"nfx_mul54uss", "mulsix", "18", "18", "36", "UNSIGNED", true, true, true, "({18{1'b0}})"},
        {"nfx_mul18usus", "MRVMULT_ADD_component", "18", "18", "36", "UNSIGNED", false, true, true, "({18{1'b0}})"},
    };
    const std::vector<Instance> found = multadd_instances(library_text());
    // The loop indexes the table by instance, so a different count has to stop the test before it
    // reads past the end.
    ASSERT_EQ(found.size(), std::size(table));
    const std::string defaults = default_ports();
    int with_defaults = 0;
    for (size_t k = 0; k < found.size(); ++k) {
        const Expected &e = table[k];
        const Instance &i = found[k];
        SCOPED_TRACE(i.module + " " + i.label);
        EXPECT_EQ(i.module, e.module);
        EXPECT_EQ(i.label, e.label);
        // The common settings are completed with those of the row. Both representations are the
        // same in every row, and the output register setting follows the flag that also decided
        // output_aclr.
        std::map<std::string, std::string> want = expected_settings(e.cleared, e.registered_output);
        want["width_a"] = e.width_a;
        want["width_b"] = e.width_b;
        want["width_result"] = e.width_result;
        want["representation_a"] = want["representation_b"] = std::string("\"") + e.representation + "\"";
        want["output_register"] = e.registered_output ? "\"CLOCK0\"" : "\"UNREGISTERED\"";
        // `module` is a character pointer, so it is turned into a string to compare the text and
        // not the address. Only fp_mul3618sum sums two products; it also needs the settings with
        // index 1 for its second multiplier.
        want["number_of_multipliers"] = std::string(e.module) == "fp_mul3618sum" ? "2" : "1";
        if (std::string(e.module) == "fp_mul3618sum")
            for (const auto &f : std::map<std::string, std::string>{
                     {"input_aclr_a1", "\"UNUSED\""}, {"input_aclr_b1", "\"UNUSED\""},
                     {"input_register_a1", "\"CLOCK0\""}, {"input_register_b1", "\"CLOCK0\""},
                     {"input_source_a1", "\"DATAA\""}, {"input_source_b1", "\"DATAB\""},
                     {"multiplier_aclr1", "\"UNUSED\""}, {"multiplier_register1", "\"CLOCK0\""}})
                want.insert(f);
        // The maps are compared whole, so an extra setting fails as surely as a missing or changed
        // one.
        EXPECT_EQ(i.settings, want);
        // The clear: the core's reset, or tied low in the free-running form.
        EXPECT_NE(i.ports.find(e.cleared ? ".aclr3 (" : ".aclr3 (1'b0)"), std::string::npos) << i.ports;
        if (e.cleared) {
            EXPECT_EQ(i.ports.find(".aclr3 (1'b0)"), std::string::npos);
        }
        // The tied data and coefficient inputs are wide where the operands are.
        const bool wide = std::string(e.width_a).find("width") == 0;
        // An operand width given by a parameter, such as "width" or "widthaa", goes with 22-bit
        // and 3-bit ties; a number such as "18" goes with single-bit ties. An empty scan_a means
        // the instance names neither of these ports.
        if (*e.scan_a) {
            EXPECT_NE(i.ports.find(std::string(".scanina ") + e.scan_a), std::string::npos) << i.ports;
            EXPECT_NE(i.ports.find(wide ? ".datac ({22{1'b0}})" : ".datac (1'b0)"), std::string::npos);
            EXPECT_NE(i.ports.find(wide ? ".coefsel3 (3'b000)" : ".coefsel3 (1'b0)"), std::string::npos);
        } else {
            EXPECT_EQ(i.ports.find(".datac"), std::string::npos);
            EXPECT_EQ(i.ports.find(".scanina"), std::string::npos);
        }
        // The default text right after the last named port, then ");".
        const bool has = i.ports.size() >= defaults.size() &&
                         i.ports.compare(i.ports.size() - defaults.size(), defaults.size(), defaults) == 0;
        EXPECT_EQ(has, e.defaults);
        if (has) {
            // The character before the default text must be the comma after the last named port,
            // otherwise the joined list wouldn't parse.
            ++with_defaults;
            EXPECT_EQ(i.ports[i.ports.size() - defaults.size() - 1], ',');
        } else {
            // One port name from the default text is looked for, to catch an instance that carries
            // only part of it.
            EXPECT_EQ(i.ports.find(".sourcea"), std::string::npos);
        }
    }
    // Eight of the twelve rows. The other four are mulone and mulsix in fp_mul54us_29s and
    // nfx_mul54us_29s.
    EXPECT_EQ(with_defaults, 8);
}

// The eight-multiplier core that no other core instantiates keeps its
// stated defaults; its callers give a depth of 4 or more.
TEST(MrvfpcLibVerilogMultiplyAdd, EightMultiplierDefaultsStandAsStated)
{
    // The space after the name keeps a module whose name merely starts the same way from matching.
    const std::string text = library_text();
    const size_t at = text.find("module fp_mul5454_8ms2s ");
    ASSERT_NE(at, std::string::npos);
    // The body ends at the first "endmodule" after the header, so the searches below can't succeed
    // on text of a later module.
    const std::string body = text.substr(at, text.find("endmodule", at) - at);
    EXPECT_NE(body.find("  parameter [31:0] synthesize = 0;\n  parameter [31:0] pipes = 2;\n"), std::string::npos);
    // The final adder gets what remains of the depth after four stages: pipes 5 leaves it one
    // stage, and pipes 4 leaves it none.
    EXPECT_NE(body.find("dp_fxadd #(.width(72), .pipes(pipes-4), .synthesize(synthesize))"), std::string::npos);
}

// The expected output after a reset: zero for a core that clears its registers, and don't-care
// bits for one that doesn't, where no value can be demanded.
std::vector<Bits> cleared(unsigned width, bool clears)
{
    return {clears ? Bits(width, 0) : Bits::dont_care(width)};
}

// The port names are part of the case because the blocks name their operands and results
// differently. `latency` is the exact number of cycles expected, and `vhdl_twin` is false where
// the VHDL side can't be run on the same terms.
struct BlockCase_vlg_mul {
    const char *module;
    Settings settings;
    unsigned width_a, width_b, width_result;  // the result: the top bits of the product
    bool is_signed;
    unsigned latency;
    const char *a, *b, *result;
    bool has_reset, vhdl_twin;
};

TEST(MrvfpcLibVerilogMultipliers, BlocksGiveTheirProductsAtTheirLatencies)
{
    // fp_mul3636us is the one row without a reset. The fp_mul3s row with widths 18, 27 and 30 is
    // the one that drops product bits.
    const BlockCase_vlg_mul cases[] = {
        {"fp_mul3s", {{"widthaa", 36}, {"widthbb", 36}, {"widthcc", 72}}, 36, 36, 72, false, 3, "dataaa", "databb",
         "result", true, true},
        {"fp_mul3s", {{"widthaa", 18}, {"widthbb", 18}, {"widthcc", 36}}, 18, 18, 36, false, 3, "dataaa", "databb",
         "result", true, true},
        {"fp_mul3s", {{"widthaa", 18}, {"widthbb", 27}, {"widthcc", 30}}, 18, 27, 30, false, 3, "dataaa", "databb",
         "result", true, true},
        {"fp_mul2s", {{"widthaa", 18}, {"widthbb", 18}, {"widthcc", 36}}, 18, 18, 36, false, 2, "dataaa", "databb",
         "result", true, true},
        {"nfx_mul3236s", {{"width", 32}}, 32, 32, 64, true, 3, "mulaa", "mulbb", "mulcc", true, true},
        {"nfx_mul3236s", {{"width", 36}}, 36, 36, 72, true, 3, "mulaa", "mulbb", "mulcc", true, true},
        {"nfx_mul3236s", {{"width", 27}}, 27, 27, 54, true, 3, "mulaa", "mulbb", "mulcc", true, true},
        {"nfx_mul3236b", {{"width", 32}}, 32, 32, 64, true, 3, "aa", "bb", "cc", true, true},
        // The VHDL twin multiplies signed; the operands of its one caller
        // have their top bit clear.
        {"nfx_mul2727s", {{"width", 27}}, 27, 27, 54, false, 2, "aa", "bb", "cc", true, false},
        {"fp_mul3636us", {}, 36, 36, 72, false, 3, "aa", "bb", "cc", false, true},
    };
    mrvfpc_lib_testing::TwinChecks checks;
    for (const BlockCase_vlg_mul &c : cases) {
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::vec(c.a, c.width_a), Port::vec(c.b, c.width_b)};
        t.design.outputs = {Port::vec(c.result, c.width_result)};
        t.design.latency = c.latency;
        // `c` is copied into the model, so the model doesn't refer to the loop variable when it is
        // called. The product needs 128 bits, since 36 by 36 bits gives 72.
        t.model = [c](const std::vector<Bits> &in) {
            const __int128 product =
                mrvfpc_lib_testing::read_wide(in[0], c.is_signed) * mrvfpc_lib_testing::read_wide(in[1], c.is_signed);
            // The number of low bits cut off: 18 + 27 - 30 = 15 for the shortened fp_mul3s, and
            // zero for all other rows. The signed rows thus return the full two's complement
            // product.
            const unsigned drop = c.width_a + c.width_b - c.width_result;
            return std::vector<Bits>{wide_bits(c.width_result, (unsigned __int128)product >> drop)};
        };
        // All ones (-1 times -1 when signed), the most negative value, one, zero.
        for (std::uint64_t a : std::initializer_list<std::uint64_t>{model::mask(c.width_a), 1ull << (c.width_a - 1), 1, 0})
            for (std::uint64_t b : std::initializer_list<std::uint64_t>{model::mask(c.width_b), 1ull << (c.width_b - 1), 1})
                t.corner_cases.push_back({Bits(c.width_a, a), Bits(c.width_b, b)});
        t.random_vectors = 60;
        // The seed comes from the row, for example 7 + 3 + 36 = 46, so it is the same on every run
        // and a failing vector can be found again.
        t.seed = 7 + c.latency + c.width_a;
        // has_reset is used twice: it decides whether the cleared output is zero or don't-care,
        // and it tells the check whether the core has a reset port at all.
        checks.add(c.module, c.settings, t, cleared(c.width_result, c.has_reset), c.vhdl_twin, "matrix_mult",
                   c.has_reset);
    }
    checks.run();
}

TEST(MrvfpcLibVerilogMultipliers, SumOfTwoProductsAndThePrimitivePortNames)
{
    {
        // A scope of its own, so that the second half can start from a fresh test under the same
        // name.
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::vec("aaone", 18), Port::vec("aatwo", 18), Port::vec("bbone", 36),
                           Port::vec("bbtwo", 36)};
        t.design.outputs = {Port::vec("cc", 55)};
        t.design.latency = 3;
        // Two products of 18 by 36 bits take 54 bits each, and their sum takes 55. The inputs
        // arrive in port order, so in[0] is multiplied by in[2] and in[1] by in[3].
        t.model = [](const std::vector<Bits> &in) {
            return std::vector<Bits>{wide_bits(55, (unsigned __int128)in[0].to_u64() * in[2].to_u64() +
                                                       (unsigned __int128)in[1].to_u64() * in[3].to_u64())};
        };
        // With all operands at their maximum the sum is 2^55 - 2^37 - 2^19 + 2, which sets the top
        // bit of the result. The second case zeroes aatwo, leaving the first product alone.
        const Bits ones18(18, model::mask(18)), ones36(36, model::mask(36));
        t.corner_cases = {{ones18, ones18, ones36, ones36}, {ones18, Bits(18, 0), ones36, ones36}};
        t.random_vectors = 60;
        // This core has no reset, so its cleared output is don't-care and the last argument is
        // false.
        check_twins("fp_mul3618sum", {}, t, cleared(55, false), true, "matrix_mult", false);
    }
    // The 18-bit block named after the primitive's ports, in a wrapper that
    // gives it the clock ports of the other cores.
    hdl_testing::OperatorTest t;
    t.design.inputs = {Port::vec("dataa_0", 18), Port::vec("datab_0", 18)};
    t.design.outputs = {Port::vec("result", 36)};
    t.design.latency = 2;
    t.model = [](const std::vector<Bits> &in) {
        // An 18 by 18 bit product has at most 36 bits, so 64-bit arithmetic can't overflow here.
        return std::vector<Bits>{Bits(36, in[0].to_u64() * in[1].to_u64())};
    };
    t.corner_cases = {{Bits(18, model::mask(18)), Bits(18, model::mask(18))}};
    t.random_vectors = 60;
    // The wrapper only renames ports: reset drives aclr3, sysclk drives clock0 and enable drives
    // ena0. It adds no register, so the latency stays at 2.
    const std::string wrap = "module wrap (sysclk, reset, enable, dataa_0, datab_0, result);\n"
                             "  input sysclk, reset, enable;\n  input [18:1] dataa_0, datab_0;\n"
                             "  output [36:1] result;\n"
                             "  nfx_mul18usus core (.aclr3(reset), .clock0(sysclk), .dataa_0(dataa_0), "
                             ".datab_0(datab_0), .ena0(enable), .result(result));\nendmodule\n";
    mrvfpc_lib_testing::check_verilog_both_ways(t, wrap, {Bits(36, 0)});
}

// `width` is the number of upper bits kept of the 108-bit product. `form` picks the sum the model
// builds and has to agree with how the core joins its partial products, because the lost carries
// differ between forms.
struct Mul54Case_vlg_mul {
    const char *module;
    Settings settings;
    const char *a, *b, *c;
    unsigned width, latency;
    int form;  // as mul54_form
    bool vhdl_twin;
};

// The 54-bit multipliers against the sum each form builds; the all-ones
// operands show the truncations: exact upper bits, or one less where a
// carry of the dropped bits is lost.
TEST(MrvfpcLibVerilogMultipliers, MantissaMultipliersGiveTheirUpperBits)
{
    // Where a core takes its depth as `latency` or `pipes`, that setting and the expected latency
    // must be changed together. The same core appears at several depths to show that only the
    // timing moves.
    const Mul54Case_vlg_mul cases[] = {
        {"nfx_mul54uss", {}, "mulaa", "mulbb", "mulcc", 64, 6, 1, true},
        {"nfx_mul54us_29s", {}, "mulaa", "mulbb", "mulcc", 64, 6, 1, true},
        {"fp_mul54us_29s", {{"latency", 5}}, "mulaa", "mulbb", "mulcc", 72, 5, 0, true},
        {"fp_mul54us_29s", {{"latency", 6}}, "mulaa", "mulbb", "mulcc", 72, 6, 0, true},
        {"nfx_mul54us_3xs", {}, "mulaa", "mulbb", "mulcc", 64, 4, 0, true},
        {"nfx_mul54us_28s", {}, "mulaa", "mulbb", "mulcc", 64, 6, 0, true},
        {"nfx_mul54us_38s", {}, "mulaa", "mulbb", "mulcc", 64, 4, 0, true},
        {"nfx_mul54usb", {{"doubleaccuracy", 1}, {"device", 0}}, "aa", "bb", "cc", 64, 6, 0, true},
        {"nfx_mul54usb", {{"doubleaccuracy", 0}, {"device", 1}}, "aa", "bb", "cc", 64, 4, 0, true},
        {"fp_mul5454_8ms2s", {{"synthesize", 1}, {"pipes", 5}}, "dataaa", "databb", "result", 72, 5, 2, true},
        {"fp_mul5454_8ms2s", {{"synthesize", 0}, {"pipes", 6}}, "dataaa", "databb", "result", 72, 6, 2, true},
        // A combinational final adder: the VHDL twin takes no zero depth.
        {"fp_mul5454_8ms2s", {{"synthesize", 1}, {"pipes", 4}}, "dataaa", "databb", "result", 72, 4, 2, false},
        {"fp_mul5454_8ms3s", {{"pipes", 5}}, "dataaa", "databb", "result", 72, 5, 3, true},
        {"fp_mul5454_8ms3s", {{"pipes", 3}}, "dataaa", "databb", "result", 72, 3, 3, false},
    };
    mrvfpc_lib_testing::TwinChecks checks;
    for (const Mul54Case_vlg_mul &c : cases) {
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::vec(c.a, 54), Port::vec(c.b, 54)};
        t.design.outputs = {Port::vec(c.c, c.width)};
        t.design.latency = c.latency;
        // The model gets the form and width of its own copy of the case, so each row is held to
        // its own truncation and not to the exact product.
        t.model = [c](const std::vector<Bits> &in) {
            return std::vector<Bits>{
                wide_bits(c.width, mrvfpc_lib_testing::mul54_form(c.form, c.width, in[0].to_u64(), in[1].to_u64()))};
        };
        // Bit 53, counted from 1, is where a double's leading one stands, here above an
        // alternating pattern. The other values fill or empty the low 18 bits or set only an end
        // bit, which brings out carries between the partial products.
        const std::uint64_t ones = model::mask(54), hidden = 1ull << 52;
        const std::uint64_t values[] = {ones, 0, ones & ~model::mask(18), hidden | 0x2aaaaaaaaaaaaull, 1,
                                        1ull << 53, model::mask(36) << 18};
        // All seven values meet on both sides, giving 49 corner cases, so each operand order is
        // tried as well.
        for (std::uint64_t a : values)
            for (std::uint64_t b : values)
                t.corner_cases.push_back({Bits(54, a), Bits(54, b)});
        t.random_vectors = 60;
        t.seed = 97 + c.latency;
        // The eight-multiplier form on the 36-bit blocks keeps what it held.
        checks.add(c.module, c.settings, t, cleared(c.width, c.form != 3), c.vhdl_twin);
    }
    checks.run();
}

// The stated truncations of all-ones operands, on the models the
// simulations follow: exact upper 72 and 64 bits, and the nine-multiplier
// form's 64 bits one less.
TEST(MrvfpcLibVerilogMultipliers, AllOnesOperandsTruncateAsStated)
{
    // The square of 2^54 - 1 is 2^108 - 2^55 + 1. Its upper 72 bits are what is left after
    // dropping 36, namely 2^72 - 2^19, and its upper 64 after dropping 44, namely 2^64 - 2^11.
    const std::uint64_t ones = model::mask(54);
    const unsigned __int128 square = (unsigned __int128)ones * ones;
    EXPECT_TRUE(mrvfpc_lib_testing::mul54_form(0, 72, ones, ones) == square >> 36);
    EXPECT_TRUE(mrvfpc_lib_testing::mul54_form(0, 64, ones, ones) == square >> 44);
    // Form 1 adds truncated parts, so the carry out of the dropped bits may be missing. Both the
    // exact value and one less are accepted, and any larger error fails.
    const unsigned __int128 nine = mrvfpc_lib_testing::mul54_form(1, 64, ones, ones);
    EXPECT_TRUE(nine == square >> 44 || nine + 1 == square >> 44);
}

}  // namespace
