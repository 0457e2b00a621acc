/*
 * Checks the decisions the generator takes from its parameters and connected ports, without
 * writing a design. Each table row holds a setup, or the values to build one, and the results
 * expected from the query methods. apply() turns the setup into a parameter string, has a new
 * generator parse it and then marks the ports as used; after that the queries are called. No
 * generator is shared between rows, so their order does not matter.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tzl_mrvmult_accum.h"

namespace {

// A generator with widths, a family, assignments "NAME=VALUE" and used ports.
struct MULT_ACCUM_MAPPING_SETUP {
    const char *family;
    // Become WIDTH_A, WIDTH_B and WIDTH_RESULT in apply().
    int a, b, r;
    std::vector<std::string> assignments;
    std::vector<std::string> ports;
};

// Returns void because the ASSERT macros require it. A failed ASSERT leaves only this function,
// and the calling test carries on with its own checks.
void apply(TZL_MRVMULT_ACCUM &gen, const MULT_ACCUM_MAPPING_SETUP &s)
{
    // For {"Korvel II", 18, 18, 52} this gives
    // "WIDTH_A=18,WIDTH_B=18,WIDTH_RESULT=52,DEVICE_FAMILY=Korvel II". The extra assignments
    // follow, each after a comma.
    std::string text = "WIDTH_A=" + std::to_string(s.a) + ",WIDTH_B=" + std::to_string(s.b) +
                       ",WIDTH_RESULT=" + std::to_string(s.r) + ",DEVICE_FAMILY=" + s.family;
    for (const std::string &assignment : s.assignments)
        text += "," + assignment;
    ASSERT_TRUE(gen.init_param_list_from_string(text.c_str(), false)) << text;
    for (const std::string &port : s.ports)
        ASSERT_TRUE(gen.set_port_to_used(port.c_str())) << port;
}

// ---------------------------------------------------------------------------
// Widths and simple queries

TEST(MultAccumQueries, WidthThresholds)
{
    struct CASE {
        MULT_ACCUM_MAPPING_SETUP setup;
        int external_mult, external_accum, one_atom, overflow_emulation, upper_max;
    };
    // The limit for the built-in accumulator in these rows is A + B + 16: 18 + 18 + 16 = 52 fits
    // and 53 needs an external one. An input of 19 bits or extra multiplier latency moves the
    // multiplier outside, and then the external accumulator query answers 0 even at 53. one_atom
    // is 1 exactly where both external answers are 0. Overflow is emulated when its port is used
    // and the result is below the limit, 40 against 48. The last column fits the smallest of 36, R
    // and R + 20 - (A + B): 44 + 20 - 36 = 28.
    const CASE cases[] = {
        {{"Korvel II", 18, 18, 52, {}, {}}, 0, 0, 1, 0, 36},
        {{"Korvel II", 18, 18, 53, {}, {}}, 0, 1, 0, 0, 36},
        {{"Korvel II", 19, 18, 53, {}, {}}, 1, 0, 0, 0, 36},
        {{"Korvel II", 18, 18, 44, {}, {}}, 0, 0, 1, 0, 28},
        {{"Korvel II", 16, 16, 40, {}, {"overflow"}}, 0, 0, 1, 1, 28},
        {{"Korvel II", 16, 16, 48, {}, {"overflow"}}, 0, 0, 1, 0, 36},
        {{"Korvel II", 16, 16, 40, {}, {}}, 0, 0, 1, 0, 28},
        {{"Korvel II", 8, 8, 32, {"EXTRA_MULTIPLIER_LATENCY=1"}, {}}, 1, 0, 0, 0, 32},
        {{"Korvel II", 8, 8, 32, {"EXTRA_ACCUMULATOR_LATENCY=2"}, {}}, 0, 1, 0, 0, 32},
        {{"Korvel II", 4, 4, 10, {}, {}}, 0, 0, 1, 0, 10},
    };
    for (const CASE &c : cases) {
        TZL_MRVMULT_ACCUM gen;
        apply(gen, c.setup);
        SCOPED_TRACE(std::to_string(c.setup.a) + "x" + std::to_string(c.setup.b) + "->" + std::to_string(c.setup.r));
        EXPECT_EQ(gen.need_external_mult(), c.external_mult);
        EXPECT_EQ(gen.need_external_accumulator(), c.external_accum);
        EXPECT_EQ(gen.one_atom_case(), c.one_atom);
        EXPECT_EQ(gen.external_overflow_emulation(), c.overflow_emulation);
        EXPECT_EQ(gen.max_upper_data_width(), c.upper_max);
        // The product width, capped at the result width. In these rows the sum is the smaller one,
        // for example 18 + 18 = 36 against 52.
        EXPECT_EQ(gen.actual_accumulator_input_width(), std::min(c.setup.a + c.setup.b, c.setup.r));
    }
}

TEST(MultAccumQueries, PipelineClockAndClear)
{
    struct CASE {
        const char *reg, *clear;
        int clock_n, clear_n;
    };
    // Without a register both answers are 0, even though ACLR2 is given. This differs from
    // clock_translate_n, which falls back to 3, so the two are not interchangeable.
    const CASE cases[] = {{"UNREGISTERED", "ACLR2", 0, 0}, {"CLOCK0", "ACLR2", 0, 2}, {"CLOCK3", "ACLR1", 3, 1},
                          {"clock1", "ACLR3", 1, 3}};
    for (const CASE &c : cases) {
        TZL_MRVMULT_ACCUM gen;
        apply(gen, {"Korvel II", 8, 8, 32, {std::string("MULTIPLIER_REG=") + c.reg, std::string("MULTIPLIER_ACLR=") + c.clear}, {}});
        EXPECT_EQ(gen.pipeline_clock(), c.clock_n) << c.reg;
        EXPECT_EQ(gen.pipeline_clear(), c.clear_n) << c.reg;
    }
}

TEST(MultAccumQueries, ControlPortUsage)
{
    struct CASE {
        const char *usage;
        bool connected, used;
    };
    // PORT_USED and PORT_UNUSED decide alone, whatever is connected. Only PORT_CONNECTIVITY looks
    // at the port, and the lower-case row shows that the value is matched without regard to case.
    const CASE cases[] = {{"PORT_USED", false, true},          {"PORT_USED", true, true},
                          {"PORT_UNUSED", true, false},        {"PORT_UNUSED", false, false},
                          {"PORT_CONNECTIVITY", true, true},   {"port_connectivity", false, false}};
    for (const CASE &c : cases) {
        // The three control ports follow one rule, so every row runs for each of them, with the
        // parameter name and the query chosen by port name.
        for (const char *which : {"addnsub", "signa", "signb"}) {
            TZL_MRVMULT_ACCUM gen;
            std::string parameter = std::string(which) == "addnsub" ? "PORT_ADDNSUB" : std::string(which) == "signa" ? "PORT_SIGNA" : "PORT_SIGNB";
            MULT_ACCUM_MAPPING_SETUP s{"Korvel II", 8, 8, 32, {parameter + "=" + c.usage}, {}};
            if (c.connected)
                s.ports.push_back(which);
            apply(gen, s);
            bool got = std::string(which) == "addnsub" ? gen.used_addnsub()
                       : std::string(which) == "signa" ? gen.used_signa()
                                                       : gen.used_signb();
            EXPECT_EQ(got, c.used) << which << " " << c.usage << " connected " << c.connected;
        }
    }
}

// ---------------------------------------------------------------------------
// DSP selection

TEST(MultAccumMapping, DedicatedMultiplierRequest)
{
    struct CASE {
        const char *family, *balancing, *ded;
        const char *modified;
        int dsp;
    };
    // Auto, off and LOGIC ELEMENTS pass the request through as written. The other balancing values
    // tried here replace it with a lower-case "yes", so the spelling shows which path was taken:
    // "NO" with "DSP blocks" becomes "yes", while "YES" with "off" stays "YES". The family still
    // has the last word: Pendra uses no DSP block even when the answer is "yes".
    const CASE cases[] = {
        {"Korvel II", "Auto", "AUTO", "AUTO", 1},
        {"Pendra", "Auto", "AUTO", "AUTO", 0},
        {"Korvel II", "Auto", "NO", "NO", 0},
        {"Korvel II", "off", "YES", "YES", 1},
        {"Korvel II", "LOGIC ELEMENTS", "NO", "NO", 0},
        {"Korvel II", "DSP blocks", "NO", "yes", 1},
        {"Korvel II", "Simple Multipliers", "NO", "yes", 1},
        {"Korvel II", "UNUSED", "NO", "yes", 1},
        {"Pendra", "DSP blocks", "YES", "yes", 0},
    };
    for (const CASE &c : cases) {
        TZL_MRVMULT_ACCUM gen;
        apply(gen, {c.family, 8, 8, 32,
                    {std::string("DSP_BLOCK_BALANCING=") + c.balancing, std::string("DEDICATED_MULTIPLIER_CIRCUITRY=") + c.ded},
                    {}});
        EXPECT_EQ(gen.modified_use_ded(), c.modified) << c.family << " " << c.balancing << " " << c.ded;
        EXPECT_EQ(gen.use_dsp_block(), c.dsp) << c.family << " " << c.balancing << " " << c.ded;
    }
}

TEST(MultAccumMapping, KorvelIiiClassPredicates)
{
    // The name is only a label for failure messages; the family comes from the setup, so the
    // "Brellin" rows run on "Korvel II".
    struct CASE {
        const char *name;
        MULT_ACCUM_MAPPING_SETUP setup;
        bool illegal_ports, illegal_param, gorsk, switch_les, internal;
        int external_accum, dataout;
    };
    // On Korvel III, use_gorsk_dsp needs dedicated circuitry and neither an illegal port nor an
    // illegal parameter. The switch to logic elements is reported when dedicated circuitry is
    // wanted but one of those is present, or when the result exceeds A + B + 8: 18 + 18 + 8 = 44
    // passes and 45 switches. Using scanina with scanoutb touches both chains and is illegal,
    // while scanina with scanouta is accepted. The internal accumulator is reported only on the
    // other families, and not with extra multiplier latency or a result above A + B + 16.
    const CASE cases[] = {
        {"plain", {"Korvel III", 18, 18, 44, {}, {}}, false, false, true, false, false, 0, 44},
        {"result wider than A+B+8", {"Korvel III", 18, 18, 45, {}, {}}, false, false, true, true, false, 0, 44},
        {"accumulator rounding", {"Korvel III", 18, 18, 44, {"ACCUMULATOR_ROUNDING=YES"}, {}}, false, false, true, false, false, 1, 44},
        {"saturation yes", {"Korvel III", 16, 16, 40, {"ACCUMULATOR_SATURATION=YES"}, {}}, false, false, true, false, false, 0, 44},
        {"saturation variable", {"Korvel III", 16, 16, 40, {"ACCUMULATOR_SATURATION=VARIABLE"}, {}}, false, false, true, false, false, 0, 40},
        {"sourcea port", {"Korvel III", 16, 16, 40, {}, {"sourcea"}}, true, false, false, true, false, 0, 48},
        {"upper data port", {"Korvel III", 16, 16, 40, {}, {"accum_sload_upper_data"}}, true, false, false, true, false, 0, 48},
        {"two scan chains", {"Korvel III", 16, 16, 40, {}, {"scanina", "scanoutb"}}, true, false, false, true, false, 0, 48},
        {"one scan chain", {"Korvel III", 16, 16, 40, {}, {"scanina", "scanouta"}}, false, false, true, false, false, 0, 40},
        {"multiplier rounding", {"Korvel III", 16, 16, 40, {"MULTIPLIER_ROUNDING=VARIABLE"}, {}}, false, true, false, true, false, 0, 48},
        {"addnsub used", {"Korvel III", 16, 16, 40, {"PORT_ADDNSUB=PORT_USED"}, {}}, false, true, false, true, false, 0, 48},
        {"saturated flag", {"Korvel III", 16, 16, 40, {"PORT_MULT_IS_SATURATED=USED"}, {}}, false, true, false, true, false, 0, 52},
        {"no dedicated", {"Korvel III", 16, 16, 40, {"DEDICATED_MULTIPLIER_CIRCUITRY=NO"}, {"sourcea"}}, true, false, false, false, false, 0, 48},
        {"Brellin family", {"Korvel II", 16, 16, 40, {}, {"sourcea"}}, false, false, false, false, true, 0, 48},
        {"Brellin saturation", {"Korvel II", 16, 16, 40, {"ACCUMULATOR_SATURATION=YES"}, {}}, false, false, false, false, true, 0, 52},
        {"Brellin variable saturation", {"Korvel II", 16, 16, 40, {"ACCUMULATOR_SATURATION=VARIABLE"}, {}}, false, false, false, false, true, 0, 48},
        {"Brellin saturation port", {"Korvel II", 16, 16, 40, {}, {"mult_saturation"}}, false, false, false, false, true, 0, 52},
        {"Korvel saturation", {"Korvel", 16, 16, 40, {"ACCUMULATOR_SATURATION=YES"}, {}}, false, false, false, false, true, 0, 48},
        {"Brellin latency", {"Korvel II", 16, 16, 40, {"EXTRA_MULTIPLIER_LATENCY=1"}, {}}, false, false, false, false, false, 0, 48},
        {"Brellin wide result", {"Korvel II", 16, 16, 49, {}, {}}, false, false, false, false, false, 1, 48},
    };
    for (const CASE &c : cases) {
        TZL_MRVMULT_ACCUM gen;
        apply(gen, c.setup);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gen.use_illegal_gorsk_dsp_ports(), c.illegal_ports);
        EXPECT_EQ(gen.use_illegal_gorsk_dsp_param(), c.illegal_param);
        EXPECT_EQ(gen.use_gorsk_dsp(), c.gorsk);
        EXPECT_EQ(gen.gorsk_dsp_switch_les(), c.switch_les);
        EXPECT_EQ(gen.use_internal_accumulator(), c.internal);
        EXPECT_EQ(gen.need_external_accumulator(), c.external_accum);
        // For 16 x 16 the width starts from 32 + 8 = 40 on the gorsk path and 32 + 16 = 48
        // elsewhere. Accumulator saturation set to YES adds 4 on Korvel III and Korvel II, giving
        // 44 and 52, but VARIABLE adds nothing, and neither does YES on Korvel.
        EXPECT_EQ(gen.get_dataout_width(), c.dataout);
    }
}

TEST(MultAccumMapping, InputSwitchAndSignExtension)
{
    struct CASE {
        MULT_ACCUM_MAPPING_SETUP setup;
        bool switched, extend;
    };
    // Inputs are switched only when scanoutb is used without scanouta, on Korvel III with
    // dedicated circuitry; dropping any of these conditions gives false. Sign extension is
    // expected for VARIABLE saturation on Korvel III, but not for YES combined with rounding, nor
    // for YES on Korvel II.
    const CASE cases[] = {
        {{"Korvel III", 16, 16, 40, {}, {"scanoutb"}}, true, false},
        {{"Korvel III", 16, 16, 40, {}, {"scanouta", "scanoutb"}}, false, false},
        {{"Korvel II", 16, 16, 40, {}, {"scanoutb"}}, false, false},
        {{"Korvel III", 16, 16, 40, {"DEDICATED_MULTIPLIER_CIRCUITRY=NO"}, {"scanoutb"}}, false, false},
        {{"Korvel III", 16, 16, 40, {"ACCUMULATOR_SATURATION=VARIABLE"}, {}}, false, true},
        {{"Korvel III", 16, 16, 40, {"ACCUMULATOR_SATURATION=YES", "ACCUMULATOR_ROUNDING=YES"}, {}}, false, false},
        {{"Korvel II", 16, 16, 40, {"ACCUMULATOR_SATURATION=YES"}, {}}, false, false},
    };
    for (const CASE &c : cases) {
        TZL_MRVMULT_ACCUM gen;
        apply(gen, c.setup);
        EXPECT_EQ(gen.switch_input(), c.switched) << c.setup.family;
        EXPECT_EQ(gen.sign_extend_to_18(), c.extend) << c.setup.family;
    }
}

}  // namespace
