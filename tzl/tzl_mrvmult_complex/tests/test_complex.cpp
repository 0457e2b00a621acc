// The complex multiplier: the form chosen for a configuration, the checks
// and their messages, and the behavioural Verilog and VHDL checked against
// a reference model in Icarus Verilog, Verilator and GHDL.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "tzl_mrvmult_complex.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::ScratchDir;

// The generator's own messages (an unassigned width also gets the
// framework's report of a missing value).
std::vector<std::string> own_messages(TZL_MRVMULT_COMPLEX &gen)
{
    // Keeps only messages whose text carries this generator's own message key after the slash, in
    // the order they were posted, so the checks below can compare whole lists.
    std::vector<std::string> own;
    for (const std::string &m : messages_of(gen, true))
        if (m.find("/ETZL_MRVMULT_COMPLEX_") != std::string::npos)
            own.push_back(m);
    return own;
}

// Sets up a generator from a parameter string and a list of used ports, without writing any
// output. The error count belongs to the message handler, not to gen, so it is cleared before and
// after; otherwise errors provoked on purpose would be carried into the next case.
struct Configured {
    TZL_MRVMULT_COMPLEX gen;
    Configured(const std::string &parameters, const std::vector<std::string> &ports)
    {
        NBL_MSG_HANDLER::reset_error_count();
        EXPECT_TRUE(gen.init_param_list_from_string(parameters.c_str(), false)) << parameters;
        for (const std::string &port : ports)
            EXPECT_TRUE(gen.set_port_to_used(port.c_str())) << port;
    }
    ~Configured() { NBL_MSG_HANDLER::reset_error_count(); }
};

// The ports nearly every test uses. The optional complex, ena and aclr pins are left out and added
// per test, since their presence changes the form or the registers.
const std::vector<std::string> DATA = {"dataa_real", "dataa_imag", "datab_real", "datab_imag",
                                       "clock", "result_real", "result_imag"};

TEST(ComplexForm, ChosenByFamilySizesPipelineAndStyle)
{
    using F = TZL_MRVMULT_COMPLEX;
    // Neighbouring rows change one thing to pin down a limit. On Dovra II the default form turns
    // from canonical to conventional when WIDTH_A goes from 17 to 18; on Quillo V a width of 25 by
    // 18 is behavioural and 26 by 18 is not. The style text conVentional shows that letter case is
    // ignored.
    struct Case {
        std::string parameters;
        bool complex_used;
        F::FORM form;
    } cases[] = {
        {"DEVICE_FAMILY=Dovra II,WIDTH_A=17,WIDTH_B=17,WIDTH_RESULT=35", false, F::FORM_CANONICAL},
        {"DEVICE_FAMILY=Dovra II,WIDTH_A=17,WIDTH_B=17,WIDTH_RESULT=35,IMPLEMENTATION_STYLE=conVentional", false,
         F::FORM_CONVENTIONAL},
        {"DEVICE_FAMILY=Dovra II,WIDTH_A=17,WIDTH_B=17,WIDTH_RESULT=35,IMPLEMENTATION_STYLE=canonical", false,
         F::FORM_CANONICAL},
        {"DEVICE_FAMILY=Dovra II,WIDTH_A=18,WIDTH_B=17,WIDTH_RESULT=35", false, F::FORM_CONVENTIONAL},
        {"DEVICE_FAMILY=Korvel III,WIDTH_A=17,WIDTH_B=17,WIDTH_RESULT=35", false, F::FORM_CONVENTIONAL},
        {"DEVICE_FAMILY=Quillo V,WIDTH_A=20,WIDTH_B=16,WIDTH_RESULT=37,PIPELINE=2", false, F::FORM_BEHAVIOURAL},
        {"DEVICE_FAMILY=Quillo V,WIDTH_A=20,WIDTH_B=16,WIDTH_RESULT=37,PIPELINE=1", false, F::FORM_CONVENTIONAL},
        {"DEVICE_FAMILY=Quillo V,WIDTH_A=25,WIDTH_B=18,WIDTH_RESULT=44", false, F::FORM_BEHAVIOURAL},
        // A negative pipeline is refused by name, not read as the default.
        {"DEVICE_FAMILY=Quillo V,WIDTH_A=25,WIDTH_B=18,WIDTH_RESULT=44,PIPELINE=-1", false, F::FORM_REFUSED},
        {"DEVICE_FAMILY=Quillo V,WIDTH_A=26,WIDTH_B=18,WIDTH_RESULT=44", false, F::FORM_CONVENTIONAL},
        {"DEVICE_FAMILY=Quillo V,WIDTH_A=17,WIDTH_B=17,WIDTH_RESULT=35", false, F::FORM_CONVENTIONAL},
        {"DEVICE_FAMILY=Korvel V,WIDTH_A=18,WIDTH_B=18,WIDTH_RESULT=36,PIPELINE=2", true, F::FORM_DYNAMIC},
        {"DEVICE_FAMILY=Korvel V,WIDTH_A=18,WIDTH_B=18,WIDTH_RESULT=36,PIPELINE=2", false, F::FORM_BEHAVIOURAL},
        {"DEVICE_FAMILY=Korvel V,WIDTH_A=2,WIDTH_B=3,WIDTH_RESULT=6,PIPELINE=2", true, F::FORM_DYNAMIC},
        {"DEVICE_FAMILY=Korvel V,WIDTH_A=2,WIDTH_B=3,WIDTH_RESULT=6,PIPELINE=1", true, F::FORM_REFUSED},
    };
    for (const Case &c : cases) {
        std::vector<std::string> ports = DATA;
        // The pin alone makes the difference in the two Korvel V rows of 18 by 18 bits: dynamic
        // with it, behavioural without it.
        if (c.complex_used)
            ports.push_back("complex");
        Configured g(c.parameters, ports);
        // Only the choice is tested; nothing is generated, so refused configurations can sit in
        // the same table.
        EXPECT_EQ(g.gen.select_form(), c.form) << c.parameters;
    }
}

// Compares complete message lists, so a missing, extra or reordered message fails the test. It
// shows that checking goes on after the first failure instead of stopping there.
TEST(ComplexCheck, EveryFailingCheckPostsItsTextInOrder)
{
    {
        // WIDTH_B is left out on purpose: it must be reported like a zero width. The framework
        // adds its own report of the missing value, which is why this case compares own_messages
        // rather than the full list.
        Configured g("DEVICE_FAMILY=Quillo V,WIDTH_A=0,WIDTH_RESULT=-1,REPRESENTATION_B=unsigned", DATA);
        EXPECT_FALSE(g.gen.perform_error_check());
        EXPECT_EQ(own_messages(g.gen),
                  (std::vector<std::string>{
                      "ERROR: Parameter error:  In mrvmult_complex paramodule, WIDTH_A parameter value must be "
                      "greater than 0/ETZL_MRVMULT_COMPLEX_TZL_MRVMULT_COMPLEX_WIDTH_A_GREATER_THAN_ZERO",
                      "ERROR: Parameter error:  In mrvmult_complex paramodule, WIDTH_B parameter value must be "
                      "greater than 0/ETZL_MRVMULT_COMPLEX_TZL_MRVMULT_COMPLEX_WIDTH_B_GREATER_THAN_ZERO",
                      "ERROR: Parameter error:  In mrvmult_complex paramodule, WIDTH_RESULT parameter value must be "
                      "greater than 0/ETZL_MRVMULT_COMPLEX_TZL_MRVMULT_COMPLEX_WIDTH_RESULT_GREATER_THAN_ZERO",
                      "ERROR: Illegal parameter value: the MRVMULT_COMPLEX paramodule does not support UNSIGNED "
                      "operation Quillo V device family/ETZL_MRVMULT_COMPLEX_TZL_MRVMULT_COMPLEX_KR5_SIGNED_ONLY"}));
    }
    {
        std::vector<std::string> ports = DATA;
        ports.push_back("complex");
        // Two checks fail at once here, the family's lack of the complex pin and the size limit,
        // and both must be reported in this order.
        Configured g("DEVICE_FAMILY=Quillo V,WIDTH_A=20,WIDTH_B=18,WIDTH_RESULT=39", ports);
        EXPECT_FALSE(g.gen.perform_error_check());
        EXPECT_EQ(own_messages(g.gen),
                  (std::vector<std::string>{
                      "ERROR: Illegal parameter value: unsupported input pin used for Quillo V device "
                      "family/ETZL_MRVMULT_COMPLEX_TZL_MRVMULT_COMPLEX_DYNAMIC_COMPLEX_FAMILY",
                      "ERROR: Illegal parameter value:  WIDTH_A and WIDTH_B must be <= 36 and WIDTH_RESULT must "
                      "be <= 72/ETZL_MRVMULT_COMPLEX_TZL_MRVMULT_COMPLEX_DYNAMIC_COMPLEX_SIZE"}));
    }
    // The dynamic form's outputs hold at most 36 bits: a wider result is
    // refused with its own message, whatever the operand widths; 36 passes.
    const char *const result_too_wide =
        "ERROR: Illegal parameter value: WIDTH_RESULT parameter value %d must be <= 36 for the dynamic complex form "
        "that the complex input pin selects/ETZL_MRVMULT_COMPLEX_TZL_MRVMULT_COMPLEX_DYNAMIC_COMPLEX_RESULT_SIZE";
    const struct {
        const char *parameters;
        // Serves both as the expected outcome and as the number printed in the message: 0 means
        // the check passes, 37 means it fails and names 37.
        int refused_width;  // 0: passes
    } dynamic_widths[] = {
        {"WIDTH_A=18,WIDTH_B=18,WIDTH_RESULT=37", 37},
        {"WIDTH_A=18,WIDTH_B=18,WIDTH_RESULT=40", 40},
        {"WIDTH_A=4,WIDTH_B=3,WIDTH_RESULT=40,PIPELINE=2", 40},
        {"WIDTH_A=18,WIDTH_B=18,WIDTH_RESULT=36", 0},
        {"WIDTH_A=9,WIDTH_B=14,WIDTH_RESULT=36,PIPELINE=3", 0},
    };
    for (const auto &c : dynamic_widths) {
        std::vector<std::string> ports = DATA;
        ports.push_back("complex");
        Configured g(std::string("DEVICE_FAMILY=Korvel V,") + c.parameters, ports);
        // Passing and failing rows share this line: the check must return true exactly when no
        // refused width is given.
        EXPECT_EQ(g.gen.perform_error_check(), c.refused_width == 0) << c.parameters;
        std::vector<std::string> expected;
        if (c.refused_width != 0) {
            char text[512];
            // Fills the %d of the expected text with the refused width, so the message must quote
            // the value that was set and not just the limit.
            std::snprintf(text, sizeof text, result_too_wide, c.refused_width);
            expected.push_back(text);
        }
        // Uses the unfiltered list, unlike the cases above. All widths are assigned here, so no
        // framework report is expected either, and a passing row must post nothing at all.
        EXPECT_EQ(messages_of(g.gen, true), expected) << c.parameters;
    }
    {
        // Elsewhere the pin alone is refused: no dynamic form is built there.
        std::vector<std::string> ports = DATA;
        ports.push_back("complex");
        // WIDTH_RESULT=40 would be refused on Korvel V with the pin used, but here only the
        // message about the pin may appear.
        Configured g("DEVICE_FAMILY=Quillo V,WIDTH_A=18,WIDTH_B=18,WIDTH_RESULT=40", ports);
        EXPECT_FALSE(g.gen.perform_error_check());
        EXPECT_EQ(own_messages(g.gen),
                  (std::vector<std::string>{
                      "ERROR: Illegal parameter value: unsupported input pin used for Quillo V device "
                      "family/ETZL_MRVMULT_COMPLEX_TZL_MRVMULT_COMPLEX_DYNAMIC_COMPLEX_FAMILY"}));
    }
    {
        // The smallest legal widths pass, and so does an unsigned operand on Dovra II, in contrast
        // to the Quillo V case that refuses unsigned operation.
        Configured g("DEVICE_FAMILY=Dovra II,WIDTH_A=1,WIDTH_B=1,WIDTH_RESULT=1,REPRESENTATION_A=UNSIGNED", DATA);
        EXPECT_TRUE(g.gen.perform_error_check());
        EXPECT_TRUE(messages_of(g.gen).empty());
    }
}

// Signed value of the low `width` bits of v.
std::int64_t signed_of(const Bits &v)
{
    std::uint64_t raw = v.to_u64();
    unsigned w = v.width();
    // Fills all bits above the sign bit with ones. For width 4 and raw value 1010 (10), bit 3 is
    // set and the result is -6. The test for w < 64 keeps the shift by w defined; a 64-bit value
    // needs no extension.
    if (w < 64 && (raw >> (w - 1)) & 1)
        return static_cast<std::int64_t>(raw | (~std::uint64_t(0) << w));
    return static_cast<std::int64_t>(raw);
}

// Describes the design and its reference model for operands of a and b bits, a result of r bits
// and p pipeline stages. The order of the inputs here is the order in which the model and the
// corner cases index them.
hdl_testing::OperatorTest complex_test(int a, int b, int r, int p)
{
    hdl_testing::OperatorTest t;
    t.design.top = "complex";
    t.design.inputs = {hdl_testing::Port::vec("dataa_real", a), hdl_testing::Port::vec("dataa_imag", a),
                       hdl_testing::Port::vec("datab_real", b), hdl_testing::Port::vec("datab_imag", b)};
    t.design.outputs = {hdl_testing::Port::vec("result_real", r), hdl_testing::Port::vec("result_imag", r)};
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(p);
    t.model = [r](const std::vector<Bits> &in) {
        std::int64_t ar = signed_of(in[0]), ai = signed_of(in[1]), br = signed_of(in[2]), bi = signed_of(in[3]);
        // The plain complex product in 64-bit arithmetic. The widest case, 25 by 18 bits, needs 25
        // + 18 + 1 = 44 bits, so nothing overflows before the value is brought to r bits: a
        // narrower result keeps the low bits, a wider one gets copies of the sign.
        std::int64_t re = ar * br - ai * bi, im = ar * bi + ai * br;
        return std::vector<Bits>{Bits(static_cast<unsigned>(r), static_cast<std::uint64_t>(re)),
                                 Bits(static_cast<unsigned>(r), static_cast<std::uint64_t>(im))};
    };
    // The most negative or the most positive value of w bits: for w = 18 the pattern 0x20000
    // (-131072) or 0x1FFFF (131071). For w = 1 these are -1 and 0.
    auto extreme = [](int w, bool low) { return Bits(static_cast<unsigned>(w), low ? std::uint64_t(1) << (w - 1) : (std::uint64_t(1) << (w - 1)) - 1); };
    // With all four operands at their minimum the imaginary part reaches its largest value,
    // 2^(a+b-1). For 20 by 16 bits that is 2^35, which just fails to fit 36 signed bits and so
    // needs the full 37. The other two rows mix minimum and maximum, which makes the imaginary
    // part large and negative and leaves the real part a small difference.
    t.corner_cases = {{extreme(a, true), extreme(a, true), extreme(b, true), extreme(b, true)},
                      {extreme(a, true), extreme(a, false), extreme(b, true), extreme(b, false)},
                      {extreme(a, false), extreme(a, true), extreme(b, false), extreme(b, true)}};
    return t;
}

struct Behavioural {
    int a, b, r, p;
    bool enable_and_clear;
};

TEST(ComplexBehavioural, VerilogAndVhdlGiveExactProductsAfterPipeline)
{
    // The exact sum of two products needs a + b + 1 bits: 37 for 20 by 16, 39 for 18 by 20, 44 for
    // 25 by 18. The rows put R at, below and above that width, and vary the pipeline from 2 to 5
    // stages, with and without ena and aclr.
    const Behavioural cases[] = {
        {20, 16, 37, 2, true},   // R = product-sum width
        {18, 20, 30, 3, false},  // R below: the low bits; b first
        {25, 18, 50, 5, true},   // R above: sign-extended, extra registers
        {18, 18, 20, 4, false},
        {1, 20, 23, 2, true},    // one-bit operand, declared as a vector
    };
    for (const Behavioural &c : cases) {
        // The file name's ending selects the language; each configuration is generated and
        // simulated once in Verilog and once in VHDL against the same model.
        for (const char *file : {"complex.v", "complex.vhd"}) {
            SCOPED_TRACE(std::string(file) + " A=" + std::to_string(c.a) + " B=" + std::to_string(c.b) +
                         " R=" + std::to_string(c.r) + " P=" + std::to_string(c.p));
            ScratchDir dir;
            TZL_MRVMULT_COMPLEX gen;
            std::vector<std::string> ports = DATA;
            if (c.enable_and_clear) {
                ports.push_back("ena");
                ports.push_back("aclr");
            }
            generate_top(gen, dir, file,
                         "DEVICE_FAMILY=Quillo V,WIDTH_A=" + std::to_string(c.a) + ",WIDTH_B=" + std::to_string(c.b) +
                             ",WIDTH_RESULT=" + std::to_string(c.r) + ",PIPELINE=" + std::to_string(c.p),
                         ports);
            // The messages are read before the reset below, so a failure still prints the reason.
            EXPECT_EQ(gen.generator_result(), 0) << ::testing::PrintToString(messages_of(gen));
            NBL_MSG_HANDLER::reset_error_count();
            // The language setting is static and outlives gen, so it is put back before the next
            // file, which may be in the other language.
            NBL_ELEMENT::m_language = 0;
            // Empty names tell the checker that the design has no enable or no clear to drive.
            check_pipelined_file(complex_test(c.a, c.b, c.r, c.p), dir, file, c.enable_and_clear ? "ena" : "",
                                 c.enable_and_clear ? "aclr" : "");
        }
    }
}

// Carries both the generated text and the generator's result out of behavioural(), whose generator
// is gone by the time a test looks at them.
struct Written {
    std::string text;
    int result;
};

// Generates one fixed configuration, 18 by 18 bits with a 37-bit result and two pipeline stages,
// so that only the ports in use and the output language vary between calls. It clears the shared
// error count and language before returning.
Written behavioural(const ScratchDir &dir, const std::string &file, const std::vector<std::string> &ports)
{
    TZL_MRVMULT_COMPLEX gen;
    Written w;
    w.text = generate_top(gen, dir, file, "DEVICE_FAMILY=Quillo V,WIDTH_A=18,WIDTH_B=18,WIDTH_RESULT=37,PIPELINE=2",
                          ports);
    w.result = gen.generator_result();
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;
    return w;
}

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// Looks for exact text, tabs and line ends included, so a harmless change in the layout of the
// generated code also fails here.
TEST(ComplexBehavioural, RegisterBlocksFollowTheControlsInUse)
{
    ScratchDir dir;
    std::vector<std::string> all = DATA;
    all.push_back("ena");
    all.push_back("aclr");
    Written v = behavioural(dir, "all.v", all);
    // The clear is tested ahead of the enable and stands in the sensitivity list, so it works at
    // once and even with ena low. The initial block lies between translate_off and translate_on
    // and is there for simulation only.
    EXPECT_TRUE(has(v.text, "\t// synopsys translate_off\n\tinitial\n\t\tresult_real_output_reg = 0;\n"
                            "\t// synopsys translate_on\n\talways @(posedge clock or posedge aclr)\n"
                            "\t\tif (aclr == 1'b1)\tresult_real_output_reg <= 37'b0;\n\t\telse if (ena == 1'b1)\t"
                            "result_real_output_reg <= result_real_wire[36:0];\n"))
        << v.text;
    // The top-level name follows the file name, as complex18.v and its top complex18 show below,
    // and all is a reserved word in VHDL, so this file cannot be called all.vhd.
    Written vhdl = behavioural(dir, "controls.vhd", all);
    EXPECT_TRUE(has(vhdl.text, "\tPROCESS (clock, aclr)\n\tBEGIN\n\t\tIF (aclr = '1') THEN dataa_real_input_reg <= "
                               "(OTHERS => '0');\n\t\tELSIF (clock = '1' AND clock'event) THEN\n\t\t\tIF (ena = '1') "
                               "THEN dataa_real_input_reg <= STD_LOGIC_VECTOR(dataa_real);\n\t\t\tEND IF;\n"
                               "\t\tEND IF;\n\tEND PROCESS;\n"))
        << vhdl.text;

    // Without ena and aclr the register must have no condition at all and be sensitive to the
    // clock edge alone.
    Written bare = behavioural(dir, "bare.v", DATA);
    EXPECT_TRUE(has(bare.text, "\talways @(posedge clock)\n\t\tresult_imag_output_reg <= result_imag_wire[36:0];\n"))
        << bare.text;
    Written bare_vhdl = behavioural(dir, "bare.vhd", DATA);
    EXPECT_TRUE(has(bare_vhdl.text, "\tPROCESS (clock)\n\tBEGIN\n\t\tIF (clock = '1' AND clock'event) THEN\n"
                                    "\t\t\tresult_imag_output_reg <= STD_LOGIC_VECTOR(result_imag_wire(36 DOWNTO 0));\n"))
        << bare_vhdl.text;
}

TEST(ComplexBehavioural, UnusedClockIsNotSupported)
{
    ScratchDir dir;
    std::vector<std::string> ports = {"dataa_real", "dataa_imag", "datab_real", "datab_imag", "result_real",
                                      "result_imag"};
    // The same ports as DATA without clock. With a two-stage pipeline there is nothing to clock
    // the registers, and the generator must answer with result 2.
    EXPECT_EQ(behavioural(dir, "noclock.v", ports).result, 2);
}

TEST(ComplexPlugin, ExportsVersionsAndRunsInTheHost)
{
    // An empty list means every named entry point was found in the built plugin; the calls after
    // it use the function linked into the test.
    EXPECT_TRUE(missing_exports(COMPLEX_PLUGIN, {"get_tzl_mrvmult_complex_version"}).empty());

    NBL_VERSION_MAP versions;
    get_tzl_mrvmult_complex_version(versions);
    EXPECT_EQ(versions["tzl_mrvmult_complex"], "2017:12:04:11:08:00:PN");
    // One call must enter the versions of the libraries below as well as the generator's own. Only
    // their presence is checked, so their version texts may change freely.
    for (const char *library : {"tzl_mrv_ded_mult_y", "tzl_morvane_mult_add", "tzl_mrvmult_add", "tzl_quillov",
                                "tzl_lpm_add_sub", "tzl_lpm_compare", "tzl_lpm_mult", "tzl_nbl", "tzl_korvel",
                                "tzl_korvelv"})
        EXPECT_EQ(versions.count(library), 1u) << library;

    // The host writes the behavioural form, and a netlist of multiply-add
    // units and adders with its sub-designs.
    ScratchDir dir;
    // Runs the plugin in a separate host process. The parameters go in quotes because family names
    // contain a space, and 2>&1 brings error output into the text shown when the exit status is
    // not 0.
    auto host = [&](const std::string &parameters, const std::string &file) {
        int status = 0;
        std::string output = run_command(std::string(HOST_PROGRAM) + " " + COMPLEX_PLUGIN + " \"" + parameters +
                                             ",TZL_FILE=" + dir.file(file) + "\" dataa_real dataa_imag datab_real "
                                             "datab_imag clock result_real result_imag 2>&1",
                                         status);
        EXPECT_EQ(status, 0) << output;
    };
    // Three pipeline stages on Quillo V select the behavioural form, written as a single Verilog
    // file.
    host("WIDTH_A=18,WIDTH_B=18,WIDTH_RESULT=37,PIPELINE=3,DEVICE_FAMILY=Quillo V", "complex18.v");
    auto icarus = hdl_testing::run_icarus({dir.file("complex18.v")}, "complex18", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(icarus);
    EXPECT_TRUE(icarus.ok) << icarus.output;
    // The narrow Dovra II configuration takes the netlist path instead, this time in VHDL and
    // handed to GHDL.
    host("WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=17,PIPELINE=4,DEVICE_FAMILY=Dovra II", "complex8.vhd");
    auto ghdl = hdl_testing::run_ghdl({dir.file("complex8.vhd")}, "complex8", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(ghdl);
    EXPECT_TRUE(ghdl.ok) << ghdl.output;
}

}  // namespace
