/*
 * Checks the multiplier stage generator from the outside in. A host program run as a child process
 * gives exit codes and messages for good and bad parameter sets, and the plug-in library is loaded
 * to look up its exported functions. Other tests generate Verilog inside the test process and
 * search the text for multiplier settings and bus bits. The simulation cases drive the rest: one
 * table row yields the parameters, the port list, the wrapper and a C++ model, which must all
 * agree on ports, clock bit and latency.
 */
#include <dlfcn.h>
#include <sys/wait.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "stage_wrapper.h"
#include "tzl_mrv_mac_mult.h"

using hdl_testing::Bits;
using hdl_testing::Port;

namespace {

// ---------------------------------------------------------------------------
// Through the host: the generation result of each configuration.

int run_host(const std::string &parameters, const std::string &ports, const hdl_testing::ScratchDir &dir,
             std::string *output = nullptr)
{
    // The parameters are quoted so that the shell passes them as one argument, while the port list
    // is left bare and splits into one argument per port. Both output streams go to host.out, so
    // messages can be checked whichever stream they use.
    std::string command = std::string(HOST_PROGRAM) + " " + MAC_MULT_PLUGIN + " \"" + parameters +
                          ",TZL_FILE=" + dir.file("stage.v") + "\" " + ports + " > " + dir.file("host.out") + " 2>&1";
    int status = std::system(command.c_str());
    if (output)
        *output = read_text(dir.file("host.out"));
    // A host killed by a signal yields -1, which matches no expected result, so a crash cannot
    // pass for a refusal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A parameter set and the exit code expected of the host: 0 when the stage is generated, 2 when it
// is not supported.
struct SUPPORT_CASE {
    const char *parameters;
    int result;
};

// Rows come in near pairs that differ in what decides the result. Widths of 3 are refused with
// signed operands but accepted in bypass, and a_1 with A_1 counts as one clock where A_1 with A_2
// counts as two. Bypass does not lift the clock rule.
const SUPPORT_CASE SUPPORT_CASES[] = {
    {"DATAA_WIDTH=8,DATAB_WIDTH=8", 2},  // both representations VARIABLE
    {"DATAA_WIDTH=8,DATAB_WIDTH=8,MULT_REPRESENTATION_A=SIGNED,MULT_REPRESENTATION_B=VARIABLE", 2},
    {"DATAA_WIDTH=8,DATAB_WIDTH=8,BYPASS_MULTIPLIER=YES", 0},
    {"DATAA_WIDTH=3,DATAB_WIDTH=8,MULT_REPRESENTATION_A=SIGNED,MULT_REPRESENTATION_B=SIGNED", 2},
    {"DATAA_WIDTH=8,DATAB_WIDTH=3,MULT_REPRESENTATION_A=SIGNED,MULT_REPRESENTATION_B=SIGNED", 2},
    {"DATAA_WIDTH=3,DATAB_WIDTH=3,BYPASS_MULTIPLIER=YES", 0},
    {"DATAA_WIDTH=4,DATAB_WIDTH=4,MULT_REPRESENTATION_A=UNSIGNED,MULT_REPRESENTATION_B=UNSIGNED", 0},
    {"DATAA_WIDTH=4,DATAB_WIDTH=4,MULT_REPRESENTATION_A=SIGNED,MULT_REPRESENTATION_B=SIGNED,USING_ROUNDING=YES", 2},
    {"DATAA_WIDTH=4,DATAB_WIDTH=4,MULT_REPRESENTATION_A=SIGNED,MULT_REPRESENTATION_B=SIGNED,USING_SATURATION=YES",
     2},
    {"DATAA_WIDTH=4,DATAB_WIDTH=4,MULT_REPRESENTATION_A=SIGNED,MULT_REPRESENTATION_B=SIGNED,MULT_CLOCK=A_1,"
     "OUTPUT_CLOCK=A_2",
     2},
    {"DATAA_WIDTH=4,DATAB_WIDTH=4,MULT_REPRESENTATION_A=SIGNED,MULT_REPRESENTATION_B=SIGNED,MULT_CLOCK=a_1,"
     "OUTPUT_CLOCK=A_1",
     0},
    {"DATAA_WIDTH=4,DATAB_WIDTH=4,MULT_REPRESENTATION_A=SIGNED,MULT_REPRESENTATION_B=SIGNED,OUTPUT_CLOCK=A_0,"
     "EXTRA_OUTPUT_CLOCK=A_3",
     2},
    {"DATAA_WIDTH=4,DATAB_WIDTH=4,BYPASS_MULTIPLIER=YES,OUTPUT_CLOCK=A_0,EXTRA_OUTPUT_CLOCK=A_3", 2},
    // Operand clocks take no part in the test.
    {"DATAA_WIDTH=4,DATAB_WIDTH=4,MULT_REPRESENTATION_A=SIGNED,MULT_REPRESENTATION_B=SIGNED,DATAA_CLOCK=A_2,"
     "OUTPUT_CLOCK=A_0",
     0},
};

TEST(MacMultHost, ResultTwoExactlyWhereTheStageCannotBuild)
{
    for (const SUPPORT_CASE &c : SUPPORT_CASES) {
        // Each case gets its own directory, so no stage or output file of an earlier case can be
        // read by mistake.
        hdl_testing::ScratchDir dir;
        std::string output;
        EXPECT_EQ(run_host(c.parameters, "dataa datab clk dataout", dir, &output), c.result)
            << c.parameters << "\n"
            << output;
    }
}

// Huge, zero and negative values end with a result and a message.
TEST(MacMultHost, ExtremeIntegerParametersEndWithAnError)
{
    const char *base = "MULT_REPRESENTATION_A=SIGNED,MULT_REPRESENTATION_B=SIGNED";
    struct EXTREME {
        std::string parameters;
        int result;
        const char *message;
    };
    // Width 0 shows which check comes first: without bypass the stage is refused as unsupported
    // with result 2, and with bypass the range check reports it with result 1.
    const EXTREME cases[] = {
        {"DATAA_WIDTH=2147483647,DATAB_WIDTH=8", 1, "Value of DATAA_WIDTH parameter must be from 1 to 4096"},
        {"DATAA_WIDTH=8,DATAB_WIDTH=2147483647", 1, "Value of DATAB_WIDTH parameter must be from 1 to 4096"},
        {"DATAA_WIDTH=8,DATAB_WIDTH=8,OUTPUT_WIDTH=2147483647", 1,
         "Value of OUTPUT_WIDTH parameter must be from 1 to 4096"},
        {"DATAA_WIDTH=8,DATAB_WIDTH=8,OUTPUT_WIDTH=0", 1, "Value of OUTPUT_WIDTH parameter must be from 1 to 4096"},
        {"DATAA_WIDTH=8,DATAB_WIDTH=8,MULT_PIPELINE=2147483647", 1,
         "Value of MULT_PIPELINE parameter must not exceed 63"},
        {"DATAA_WIDTH=0,DATAB_WIDTH=8,BYPASS_MULTIPLIER=YES", 1,
         "Value of DATAA_WIDTH parameter must be from 1 to 4096"},
        {"DATAA_WIDTH=-1,DATAB_WIDTH=8,BYPASS_MULTIPLIER=YES", 1,
         "Value of DATAA_WIDTH parameter must be from 1 to 4096"},
        {"DATAA_WIDTH=0,DATAB_WIDTH=8", 2, ""},  // narrower than 4 bits: not supported
        {"DATAA_WIDTH=8,DATAB_WIDTH=8,MULT_PIPELINE=-1,MULT_MAXIMIZE_SPEED=2147483647", 1,
         "ERROR: Parameter error: MULT_PIPELINE parameter value -1 is negative, but the parameter takes no negative "
         "value"},
    };
    for (const EXTREME &c : cases) {
        hdl_testing::ScratchDir dir;
        std::string output;
        EXPECT_EQ(run_host(c.parameters + "," + base, "dataa datab clk dataout", dir, &output), c.result)
            << c.parameters << "\n"
            << output;
        // An empty message is found in any output, so the row that has one checks the exit code
        // alone.
        EXPECT_NE(output.find(c.message), std::string::npos) << c.parameters << "\n" << output;
    }
}

TEST(MacMultPlugin, ExportsTheInterfaceAndItsVersionFunction)
{
    // RTLD_NOW resolves every function reference during the load, so a missing one fails here and
    // not at a later call.
    void *library = dlopen(MAC_MULT_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    // The test must stop on a null handle: glibc treats it as the default search scope, and dlsym
    // could then find the names in the test program itself.
    ASSERT_NE(library, nullptr) << dlerror();
    std::vector<std::string> names = plugin_interface_exports();
    names.push_back("get_tzl_mrv_mac_mult_version");
    for (const std::string &name : names)
        EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
    dlclose(library);
}

TEST(MacMultVersion, EntersItsStampAndTheFrameworkOnce)
{
    NBL_VERSION_MAP versions;
    // The entry seeded in upper case must not keep the current stamp from being read back under
    // the lower-case name.
    versions["TZL_MRV_MAC_MULT"] = "old";
    get_tzl_mrv_mac_mult_version(versions);
    EXPECT_EQ(versions["tzl_mrv_mac_mult"], "2017:12:04:11:08:00:PN");
    EXPECT_EQ(versions["tzl_nbl"], TZL_NBL_BUILD_STAMP);
    // Uses count because indexing would add the missing key. The multiplier generator used inside
    // the stage must leave no entry of its own.
    EXPECT_EQ(versions.count("tzl_lpm_mult"), 0u);
}

// ---------------------------------------------------------------------------
// Read back from the written Verilog: the multiplier's settings (its header
// line) and each register's clock, enable and clear bits.

std::string generate_text(const std::string &parameters, const std::vector<std::string> &ports,
                          const hdl_testing::ScratchDir &dir, int *result = nullptr)
{
    // Runs the generator in this process and returns the written text. The result is read before
    // the message handler's error count is cleared, and clearing it keeps an error in one
    // configuration from reaching the next test.
    TZL_MRV_MAC_MULT gen;
    std::string text = generate_top(gen, dir, "stage.v", parameters, ports);
    if (result)
        *result = gen.generator_result();
    NBL_MSG_HANDLER::reset_error_count();
    return text;
}

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

TEST(MacMultNetlist, MultiplierSettingsFollowTheStage)
{
    struct CASE {
        const char *parameters;
        const char *header;  // the multiplier's parameter line
    };
    // Mixed signs make the unsigned operand one bit wider, so that its top bit is 0 in a signed
    // multiplier: widths 5 and 4 become 6 and 4 with a 10-bit product. Two unsigned operands keep
    // 5 and 4 with a 9-bit product, and a multiplier clock shows up as one pipeline step.
    const CASE cases[] = {
        {"DATAA_WIDTH=5,DATAB_WIDTH=4,MULT_REPRESENTATION_A=UNSIGNED,MULT_REPRESENTATION_B=SIGNED",
         "//lpm_mult DEDICATED_MULTIPLIER_CIRCUITRY=\"NO\" LPM_PIPELINE=0 LPM_REPRESENTATION=\"SIGNED\" LPM_WIDTHA=6 LPM_WIDTHB=4 "
         "LPM_WIDTHP=10 MAXIMIZE_SPEED=5 dataa datab result"},
        {"DATAA_WIDTH=5,DATAB_WIDTH=4,MULT_REPRESENTATION_A=UNSIGNED,MULT_REPRESENTATION_B=UNSIGNED,"
         "MULT_MAXIMIZE_SPEED=9",
         "//lpm_mult DEDICATED_MULTIPLIER_CIRCUITRY=\"NO\" LPM_PIPELINE=0 LPM_WIDTHA=5 LPM_WIDTHB=4 LPM_WIDTHP=9 MAXIMIZE_SPEED=9 "
         "dataa datab result"},
        {"DATAA_WIDTH=4,DATAB_WIDTH=4,MULT_REPRESENTATION_A=SIGNED,MULT_REPRESENTATION_B=SIGNED,MULT_CLOCK=A_0",
         "//lpm_mult DEDICATED_MULTIPLIER_CIRCUITRY=\"NO\" LPM_PIPELINE=1 LPM_REPRESENTATION=\"SIGNED\" LPM_WIDTHA=4 "
         "LPM_WIDTHB=4 LPM_WIDTHP=8 MAXIMIZE_SPEED=5 aclr clken clock dataa datab result"},
    };
    for (const CASE &c : cases) {
        hdl_testing::ScratchDir dir;
        std::string text = generate_text(c.parameters, {"dataa", "datab", "clk", "ena", "aclr", "dataout"}, dir);
        EXPECT_TRUE(has(text, c.header)) << c.parameters << "\n" << text;
    }
}

TEST(MacMultNetlist, RegistersTakeTheirSelectedBusBits)
{
    const std::string signed_4x4 =
        "DATAA_WIDTH=4,DATAB_WIDTH=4,MULT_REPRESENTATION_A=SIGNED,MULT_REPRESENTATION_B=SIGNED";
    hdl_testing::ScratchDir dir;
    // Multiplier on clk[0]; with MULT_CLEAR "NONE" the pipeline clear is
    // "NONE" too, which picks aclr[3].
    std::string text = generate_text(signed_4x4 + ",MULT_CLOCK=A_0,OUTPUT_CLEAR=A_1,DATAA_CLOCK=A_0,DATAA_CLEAR=A_2",
                                     {"dataa", "datab", "clk", "ena", "aclr", "dataout"}, dir);
    EXPECT_TRUE(has(text, ".clock(clk[0])")) << text;
    EXPECT_TRUE(has(text, ".clken(ena[0])")) << text;
    EXPECT_TRUE(has(text, ".aclr(aclr[3])")) << text;
    EXPECT_TRUE(has(text, "wire_dataa_reg_clk = {4{clk[0]}}")) << text;
    EXPECT_TRUE(has(text, "wire_dataa_reg_ena = {4{ena[0]}}")) << text;
    // The register's clear input is active low, so the selected aclr bit arrives inverted and is
    // repeated for each of the four data bits.
    EXPECT_TRUE(has(text, "wire_dataa_reg_clrn = {4{(~ aclr[2])}}")) << text;

    // A pipeline with every clock selector "NONE" runs on clk[3].
    text = generate_text(signed_4x4 + ",MULT_PIPELINE=2", {"dataa", "datab", "clk", "dataout"}, dir);
    EXPECT_TRUE(has(text, "LPM_PIPELINE=2")) << text;
    EXPECT_TRUE(has(text, ".clock(clk[3])")) << text;

    // Without ena and aclr in use nothing is connected to them.
    text = generate_text(signed_4x4 + ",OUTPUT_CLOCK=A_2,OUTPUT_CLEAR=A_1", {"dataa", "datab", "clk", "dataout"}, dir);
    // The output register is as wide as the full product, 4 + 4 = 8 bits, hence eight copies of
    // the clock bit.
    EXPECT_TRUE(has(text, "wire_output_reg_clk = {8{clk[2]}}")) << text;
    // OUTPUT_CLEAR still names A_1 here, so this also shows that a selector alone does not bring
    // in a port left out of the port list.
    EXPECT_FALSE(has(text, "ena[")) << text;
    EXPECT_FALSE(has(text, "aclr[")) << text;
}

// ---------------------------------------------------------------------------
// Simulation against a C++ model at the exact latency.

struct SIM_CASE {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    int wa, wb;
    const char *rep_a, *rep_b;  // "UNSIGNED" or "SIGNED"; ignored in bypass
    bool bypass;
    // Pipeline steps inside the multiplier. A multiplier register adds one more on top of them,
    // and bypass ignores both.
    int pipeline;
    // One selector serves all registers because the stage refuses differing clocks and the wrapper
    // drives a single bit of the clock bus.
    const char *source;  // clock selector of every register used, "NONE" for none
    bool input_regs, mult_reg, output_reg, extra_reg;
    bool controls;  // ena and aclr connected
    bool signs;     // signa, signb, sourcea, sourceb connected
};

// Operand widths differ in most rows, so swapped operands or a wrong product width would show.
// Every product has at most 16 bits, well inside the model's 64-bit arithmetic.
const SIM_CASE SIM_CASES[] = {
    {"unsigned_combinational", 6, 5, "UNSIGNED", "UNSIGNED", false, 0, "NONE", false, false, false, false, false,
     false},
    {"signed_by_unsigned", 7, 5, "SIGNED", "UNSIGNED", false, 0, "NONE", false, false, false, false, false, true},
    {"unsigned_by_signed_registered", 5, 6, "UNSIGNED", "SIGNED", false, 0, "A_1", true, true, true, false, true,
     false},
    {"signed_pipeline_two", 8, 8, "SIGNED", "SIGNED", false, 2, "A_2", false, true, false, true, true, true},
    {"pipeline_without_register", 4, 9, "SIGNED", "SIGNED", false, 1, "A_0", true, false, true, false, false,
     false},
    {"pipeline_on_bit_three", 6, 4, "UNSIGNED", "SIGNED", false, 2, "NONE", false, false, false, false, false,
     false},
    {"bypass", 5, 3, "UNSIGNED", "UNSIGNED", true, 0, "NONE", false, false, false, false, false, false},
    {"bypass_registered", 4, 6, "UNSIGNED", "UNSIGNED", true, 0, "A_3", true, false, true, true, true, true},
};

// Turns a row into the generator's parameter string. Representations are left out in bypass, where
// the stage accepts their defaults, and each register in use gets the same selector for its clock
// and its clear.
std::string parameters_of(const SIM_CASE &c)
{
    std::string p = "DATAA_WIDTH=" + std::to_string(c.wa) + ",DATAB_WIDTH=" + std::to_string(c.wb);
    if (c.bypass)
        p += ",BYPASS_MULTIPLIER=YES";
    else
        p += std::string(",MULT_REPRESENTATION_A=") + c.rep_a + ",MULT_REPRESENTATION_B=" + c.rep_b;
    p += ",MULT_PIPELINE=" + std::to_string(c.pipeline);
    std::string s = c.source;
    if (c.input_regs)
        p += ",DATAA_CLOCK=" + s + ",DATAB_CLOCK=" + s + ",DATAA_CLEAR=" + s + ",DATAB_CLEAR=" + s;
    if (c.mult_reg)
        p += ",MULT_CLOCK=" + s + ",MULT_CLEAR=" + s;
    if (c.output_reg)
        p += ",OUTPUT_CLOCK=" + s + ",OUTPUT_CLEAR=" + s;
    if (c.extra_reg)
        p += ",EXTRA_OUTPUT_CLOCK=" + s + ",EXTRA_OUTPUT_CLEAR=" + s;
    return p;
}

// "NONE" falls through to bit 3 together with "A_3", because a pipeline without a clock selector
// runs on clk[3].
int clock_bit(const SIM_CASE &c)
{
    std::string s = c.source;
    return s == "A_0" ? 0 : s == "A_1" ? 1 : s == "A_2" ? 2 : 3;
}

// Counts the clock edges from operands to result. The signed_pipeline_two row gives 1 for the
// extra register, 2 for the pipeline and 1 for the multiplier register, 4 in all;
// bypass_registered gives 3.
unsigned latency(const SIM_CASE &c)
{
    unsigned l = (c.input_regs ? 1 : 0) + (c.output_reg ? 1 : 0) + (c.extra_reg ? 1 : 0);
    if (!c.bypass)
        l += static_cast<unsigned>(c.pipeline) + (c.mult_reg ? 1 : 0);
    return l;
}

bool clocked(const SIM_CASE &c) { return latency(c) > 0; }

// Reads the low bits as two's complement when signed: 0xF8 at width 8 is 248 - 256 = -8. The width
// must be at least 1 and below 63, and no bit above it may be set.
std::int64_t value_of(std::uint64_t bits, int width, bool is_signed)
{
    if (is_signed && ((bits >> (width - 1)) & 1))
        return static_cast<std::int64_t>(bits) - (std::int64_t(1) << width);
    return static_cast<std::int64_t>(bits);
}

// The callers here pass an empty top, since the generated module's name is known only after
// generation; expect_stage_matches_model then fills it in.
STAGE_WRAPPER wrapper_of(const SIM_CASE &c, const std::string &top)
{
    STAGE_WRAPPER w;
    w.top = top;
    w.inputs = {Port::vec("dataa", c.wa), Port::vec("datab", c.wb)};
    if (c.signs)
        for (const char *n : {"signa", "signb", "sourcea", "sourceb"})
            w.inputs.push_back(Port::bit(n));
    w.outputs = {Port::vec("dataout", c.wa + c.wb)};
    // A stage with latency 0 has no clk port, and -1 makes the wrapper leave out its clock
    // together with ena and aclr.
    w.clock_bit = clocked(c) ? clock_bit(c) : -1;
    w.controls = c.controls;
    return w;
}

hdl_testing::OperatorTest operator_test(const SIM_CASE &c)
{
    hdl_testing::OperatorTest t;
    t.design.top = "stage_wrap";
    // Taking the inputs from the wrapper keeps one port order for the simulated design, the
    // model's operand indexes and the corner vectors.
    t.design.inputs = wrapper_of(c, "").inputs;
    t.design.outputs = {Port::vec("dataout", c.wa + c.wb)};
    if (clocked(c)) {
        t.design.clock = "clock";
        t.design.latency = latency(c);
    }
    // The row is captured by value, so the model stays valid after this function returns. It reads
    // only the first two inputs, so the sign and source inputs, where connected, must not change
    // the result.
    t.model = [c](const std::vector<Bits> &in) {
        int w = c.wa + c.wb;
        std::uint64_t a = in[0].to_u64(), b = in[1].to_u64();
        std::uint64_t out;
        // Bypass puts the operands side by side with dataa on top: widths 5 and 3 with a = 19 and
        // b = 5 give 19 * 8 + 5 = 157.
        if (c.bypass)
            out = (a << c.wb) | b;
        else
            out = static_cast<std::uint64_t>(value_of(a, c.wa, std::string(c.rep_a) == "SIGNED") *
                                             value_of(b, c.wb, std::string(c.rep_b) == "SIGNED"));
        // The mask cuts a negative product to the output width: -1 times 1 at widths 7 and 5
        // becomes 4095, twelve ones.
        return std::vector<Bits>{Bits(static_cast<unsigned>(w), out & ((std::uint64_t(1) << w) - 1))};
    };
    // Covers zero, all ones and the top bit alone for both operands, plus one for dataa. In signed
    // operands the last two patterns are -1 and the most negative value. Together they give 12
    // vectors.
    for (std::uint64_t a : {std::uint64_t(0), std::uint64_t(1), (std::uint64_t(1) << c.wa) - 1,
                            std::uint64_t(1) << (c.wa - 1)})
        for (std::uint64_t b : {std::uint64_t(0), (std::uint64_t(1) << c.wb) - 1, std::uint64_t(1) << (c.wb - 1)}) {
            std::vector<Bits> v = {Bits(c.wa, a), Bits(c.wb, b)};
            // The four extra inputs follow the low bits of a, so they are all low for a = 0, all
            // high for all ones, and only signa is high for a = 1.
            if (c.signs)
                for (int k = 0; k < 4; ++k)
                    v.push_back(Bits(1, (a >> k) & 1));
            t.corner_cases.push_back(v);
        }
    t.random_vectors = 200;
    return t;
}

// This list has to match wrapper_of: clk appears exactly when the wrapper maps it, and ena and
// aclr only when controls is set on a clocked row. Otherwise the wrapper would connect ports that
// the generated stage lacks.
std::vector<std::string> used_ports(const SIM_CASE &c)
{
    std::vector<std::string> ports = {"dataa", "datab", "dataout"};
    if (clocked(c)) {
        ports.push_back("clk");
        if (c.controls) {
            ports.push_back("ena");
            ports.push_back("aclr");
        }
    }
    if (c.signs)
        for (const char *n : {"signa", "signb", "sourcea", "sourceb"})
            ports.push_back(n);
    return ports;
}

class MacMultSimulation : public ::testing::TestWithParam<SIM_CASE> {
protected:
    // The error count and the output language are static and outlive a test. Resetting them here
    // also works after a failed assertion, so a VHDL case does not affect the tests that follow.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

TEST_P(MacMultSimulation, VerilogMatchesTheModelAndLintsClean)
{
    const SIM_CASE &c = GetParam();
    expect_stage_matches_model<TZL_MRV_MAC_MULT>(parameters_of(c), used_ports(c), wrapper_of(c, ""), operator_test(c),
                                                 false);
}

TEST_P(MacMultSimulation, VhdlMatchesTheModel)
{
    const SIM_CASE &c = GetParam();
    expect_stage_matches_model<TZL_MRV_MAC_MULT>(parameters_of(c), used_ports(c), wrapper_of(c, ""), operator_test(c),
                                                 true);
}

INSTANTIATE_TEST_SUITE_P(Cases, MacMultSimulation, ::testing::ValuesIn(SIM_CASES),
                         [](const ::testing::TestParamInfo<SIM_CASE> &info) { return info.param.name; });

TEST(MacMultNetlist, UnassignedOutputWidthTakesTheFullProduct)
{
    TZL_MRV_MAC_MULT gen;
    gen.DATAA_WIDTH = 7;
    gen.DATAB_WIDTH = 9;
    gen.update_legacy_parameter_values();
    EXPECT_EQ(gen.OUTPUT_WIDTH.get_value(true), 16);
    // An assigned width must survive a second update, even though it is below the full 7 + 9 = 16
    // bits that the first update filled in.
    gen.OUTPUT_WIDTH = 10;
    gen.update_legacy_parameter_values();
    EXPECT_EQ(gen.OUTPUT_WIDTH.get_value(true), 10);
}

}  // namespace
