// The netlist builder: which mapping a configuration takes, seen through
// the instances it creates; the settings of the atoms and soft stages, read
// back through their parameter lookups; the wiring of the single-atom case
// in the written Verilog; the second-level translations, clock-use tests,
// statics and version inventory.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "less_c_string.h"
#include "nbl_msg.h"
#include "mult_accum_built.h"
#include "tzl_mrvmult_accum.h"

namespace {

// Two 8-bit operands give a 16-bit product, which leaves 16 bits of headroom in the 32-bit result.
// Tests append their own assignments after a comma.
const char *const BASE = "WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=32";

// The smallest port list used here; a case adds its optional ports behind these, and each optional
// port can change the mapping taken.
const std::vector<std::string> PORTS = {"dataa", "datab", "clock0", "result"};

TEST(MultAccumBuilder, EachConfigurationTakesItsBranch)
{
    struct CASE {
        std::string parameters;
        std::vector<std::string> extra_ports;
        int result;
        // An empty string demands that no instance of that name exists, because kind() gives an
        // empty string for an unknown name. A row with three of them therefore states that none of
        // the single-atom instances was made.
        const char *mult, *out, *sload;  // class of mult_atom, multout_atom, mult_atom_sload
        const char *present;  // a class that some instance has, or none
    };
    const char *const BLOCK = "mrv_ded_mult_y";
    const char *const DSP = "korvel_mac_mult", *const DSP_OUT = "korvel_mac_out";
    const char *const SOFT = "mrv_mac_mult", *const SOFT_OUT = "mrv_mac_out";
    // The first rows walk along the edge of the single-atom mapping on Korvel: 18 by 18 into 52
    // bits still fits, while an operand of 19 bits, a result of 53 bits or one step of extra
    // latency in either place moves the design to the two blocks. Refusing dedicated multipliers
    // gives the soft stages on Korvel II, yet still the multiplier block on Pendra II.
    const CASE cases[] = {
        {"WIDTH_A=18,WIDTH_B=18,WIDTH_RESULT=52,DEVICE_FAMILY=Korvel,DEDICATED_MULTIPLIER_CIRCUITRY=YES", {}, 0, DSP,
         DSP_OUT, "", nullptr},
        // The two blocks: a multiplier block and an accumulator.
        {"WIDTH_A=19,WIDTH_B=18,WIDTH_RESULT=52,DEVICE_FAMILY=Korvel", {}, 0, "", "", "", BLOCK},
        {"WIDTH_A=18,WIDTH_B=18,WIDTH_RESULT=52,DEVICE_FAMILY=Korvel,EXTRA_MULTIPLIER_LATENCY=1", {}, 0, "", "", "",
         BLOCK},
        {"WIDTH_A=18,WIDTH_B=18,WIDTH_RESULT=52,DEVICE_FAMILY=Korvel,EXTRA_ACCUMULATOR_LATENCY=1", {}, 0, "", "", "",
         BLOCK},
        {"WIDTH_A=18,WIDTH_B=18,WIDTH_RESULT=53,DEVICE_FAMILY=Korvel", {}, 0, "", "", "", BLOCK},
        {std::string(BASE) + ",DEVICE_FAMILY=Korvel II,DEDICATED_MULTIPLIER_CIRCUITRY=NO", {}, 0, SOFT, SOFT_OUT, "", nullptr},
        {std::string(BASE) + ",DEVICE_FAMILY=Korvel II", {}, 0, DSP, DSP_OUT, "", nullptr},
        {std::string(BASE) + ",DEVICE_FAMILY=Pendra II,DEDICATED_MULTIPLIER_CIRCUITRY=NO", {}, 0, "", "", "", BLOCK},
        {"WIDTH_A=30,WIDTH_B=4,WIDTH_RESULT=40,DEVICE_FAMILY=Pendra II", {}, 0, "", "", "", BLOCK},
        // Korvel III class: its own block, or logic when dedicated
        // multipliers are refused or a port forces it.
        {"WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=20,DEVICE_FAMILY=Korvel III", {}, 0, "", "", "", "korvel_mac_mult"},
        {"WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=20,DEVICE_FAMILY=Korvel III,EXTRA_ACCUMULATOR_LATENCY=1", {}, 0, "", "",
         "", BLOCK},
        {"WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=20,DEVICE_FAMILY=Korvel III,DEDICATED_MULTIPLIER_CIRCUITRY=NO", {}, 0,
         SOFT, SOFT_OUT, "", nullptr},
        {"WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=20,DEVICE_FAMILY=Korvel III", {"addnsub"}, 0, SOFT, SOFT_OUT, "", nullptr},
        // The loadable accumulator of the Brellin class: a third atom.
        {std::string(BASE) + ",DEVICE_FAMILY=Korvel II,WIDTH_UPPER_DATA=4", {"accum_sload", "accum_sload_upper_data"},
         0, DSP, DSP_OUT, DSP, nullptr},
        {std::string(BASE) + ",DEVICE_FAMILY=Korvel II,WIDTH_UPPER_DATA=4,DEDICATED_MULTIPLIER_CIRCUITRY=NO",
         {"accum_sload", "accum_sload_upper_data"}, 0, SOFT, SOFT_OUT, SOFT, nullptr},
        // Refused by the checks: the ports only, in an error file.
        {"WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=32,DEVICE_FAMILY=Korvel,INPUT_REG_A=CLOCK4", {}, 1, "", "", "", nullptr},
    };
    for (const CASE &c : cases) {
        // Copied for each case, so that the extra ports of one row do not reach the next.
        std::vector<std::string> ports = PORTS;
        ports.insert(ports.end(), c.extra_ports.begin(), c.extra_ports.end());
        BUILT b(c.parameters, ports);
        EXPECT_EQ(b.result, c.result) << c.parameters;
        EXPECT_EQ(b.kind("mult_atom"), c.mult) << c.parameters;
        EXPECT_EQ(b.kind("multout_atom"), c.out) << c.parameters;
        EXPECT_EQ(b.kind("mult_atom_sload"), c.sload) << c.parameters;
        // of_kind() looks at the class instead of the instance name, which is what the block
        // mappings need: on Korvel III a korvel_mac_mult is expected although no instance is
        // called mult_atom.
        if (c.present) {
            EXPECT_FALSE(b.of_kind(c.present).empty()) << c.parameters;
        }
        // A refused configuration still writes a file. It must carry the error mark and mention no
        // korvel_mac cell, so a half-built netlist would fail here.
        if (c.result == 1) {
            EXPECT_NE(b.text.find("//ERROR FILE"), std::string::npos) << b.text;
            EXPECT_EQ(b.text.find("korvel_mac"), std::string::npos) << b.text;
        }
    }
}

TEST(MultAccumBuilder, KorvelAtomSettings)
{
    // The two operand registers use different clocks and clears on purpose, so that a mix-up of
    // the dataa and datab settings shows up in the values read back.
    BUILT b("WIDTH_A=12,WIDTH_B=10,WIDTH_RESULT=38,DEVICE_FAMILY=Korvel,INPUT_REG_A=CLOCK2,INPUT_ACLR_A=ACLR1,"
            "MULTIPLIER_REG=UNREGISTERED",
            {"dataa", "datab", "clock0", "clock2", "aclr1", "result"});
    // Stops the test before the lookups below, which would throw on a missing atom and hide the
    // generated text.
    ASSERT_EQ(b.result, 0) << b.text;
    EXPECT_EQ(b.number_of("mult_atom", "dataa_width"), 12);
    EXPECT_EQ(b.number_of("mult_atom", "datab_width"), 10);
    // The atom takes the bare number of the selection: CLOCK2 becomes "2" and ACLR1 becomes "1".
    EXPECT_EQ(b.text_of("mult_atom", "dataa_clock"), "2");
    EXPECT_EQ(b.text_of("mult_atom", "dataa_clear"), "1");
    EXPECT_EQ(b.text_of("mult_atom", "datab_clock"), "0");
    // An unregistered stage loses its clear together with its clock; both must read "unused".
    EXPECT_EQ(b.text_of("mult_atom", "output_clock"), "unused");
    EXPECT_EQ(b.text_of("mult_atom", "output_clear"), "unused");
    EXPECT_EQ(b.text_of("mult_atom", "signa_clock"), "unused");  // no sign port
    EXPECT_EQ(b.text_of("multout_atom", "operation_mode"), "accumulator");
    // The output atom takes the full product, 12 + 10 = 22 bits, and gives out the 38 bits of
    // WIDTH_RESULT.
    EXPECT_EQ(b.number_of("multout_atom", "dataa_width"), 22);
    EXPECT_EQ(b.number_of("multout_atom", "dataout_width"), 38);
    EXPECT_EQ(b.text_of("multout_atom", "output_clock"), "0");
    EXPECT_EQ(b.text_of("multout_atom", "output1_clock"), "none");
    EXPECT_EQ(b.text_of("multout_atom", "round0_clock"), "unused");
    EXPECT_EQ(b.kind("mult_atom_sload"), "");
}

TEST(MultAccumBuilder, BrellinAtomSettings)
{
    // Full-MAC mode: operands widened to 18 bits, the 52-bit accumulator.
    BUILT full("WIDTH_A=9,WIDTH_B=7,WIDTH_RESULT=30,DEVICE_FAMILY=Korvel II,PORT_ACCUM_IS_SATURATED=USED",
               {"dataa", "datab", "clock0", "result", "accum_is_saturated"});
    ASSERT_EQ(full.result, 0) << full.text;
    // The widths no longer follow the parameters: operands of 9 and 7 bits are both carried in 18,
    // so the product input is 18 + 18 = 36 bits and not 16. PORT_ACCUM_IS_SATURATED=USED is what
    // sets this build apart from the loadable one below, which keeps its own widths.
    EXPECT_EQ(full.number_of("mult_atom", "dataa_width"), 18);
    EXPECT_EQ(full.number_of("mult_atom", "datab_width"), 18);
    EXPECT_EQ(full.number_of("multout_atom", "datab_width"), 36);
    EXPECT_EQ(full.number_of("multout_atom", "dataout_width"), 52);
    EXPECT_EQ(full.number_of("multout_atom", "dataa_width"), 1);  // no load path: the atom's default
    for (const char *p : {"output1_clock", "output4_clock", "output7_clock"})
        EXPECT_EQ(full.text_of("multout_atom", p), "0") << p;
    // This build has no mult_saturation port, so the pipeline stage stays unused; the third build
    // below has the port and expects a clock here.
    EXPECT_EQ(full.text_of("multout_atom", "multabsaturate_pipeline_clock"), "unused");
    EXPECT_EQ(full.text_of("multout_atom", "multabsaturate_pipeline_clear"), "unused");

    // The loadable accumulator: the bypassed load atom and a 36-bit dataa.
    BUILT load(std::string(BASE) + ",DEVICE_FAMILY=Korvel II,WIDTH_UPPER_DATA=4,ACCUM_SLOAD_UPPER_DATA_REG=CLOCK1,"
                                   "ACCUM_SLOAD_UPPER_DATA_PIPELINE_REG=UNREGISTERED",
               {"dataa", "datab", "clock0", "clock1", "result", "accum_sload", "accum_sload_upper_data"});
    ASSERT_EQ(load.result, 0) << load.text;
    // The load value passes through a multiplier atom of its own with the multiplication bypassed,
    // so its two 18-bit inputs together carry the 36 bits that reach dataa of the output atom.
    EXPECT_EQ(load.number_of("mult_atom_sload", "dataa_width"), 18);
    EXPECT_EQ(load.number_of("mult_atom_sload", "datab_width"), 18);
    EXPECT_EQ(load.text_of("mult_atom_sload", "bypass_multiplier"), "yes");
    // ACCUM_SLOAD_UPPER_DATA_REG supplies the input clock of the load atom and the matching
    // pipeline parameter its output clock, which is why CLOCK1 reads "1" and UNREGISTERED reads
    // "unused".
    EXPECT_EQ(load.text_of("mult_atom_sload", "dataa_clock"), "1");
    EXPECT_EQ(load.text_of("mult_atom_sload", "output_clock"), "unused");
    EXPECT_EQ(load.number_of("multout_atom", "dataa_width"), 36);
    // Without full-MAC mode the product keeps its natural width, 8 + 8 = 16, and the output keeps
    // the 32 bits of the result.
    EXPECT_EQ(load.number_of("multout_atom", "datab_width"), 16);
    EXPECT_EQ(load.number_of("multout_atom", "dataout_width"), 32);

    // With the multiplier saturation port the pipeline follows the multiplier.
    BUILT sat("WIDTH_A=10,WIDTH_B=10,WIDTH_RESULT=36,DEVICE_FAMILY=Korvel II,MULTIPLIER_REG=CLOCK3",
              {"dataa", "datab", "clock0", "clock3", "result", "mult_saturation"});
    ASSERT_EQ(sat.result, 0) << sat.text;
    // MULTIPLIER_REG=CLOCK3 reaches only the pipeline stage; the input stage of the same signal
    // stays on clock 0, so the two lookups must differ.
    EXPECT_EQ(sat.text_of("multout_atom", "multabsaturate_pipeline_clock"), "3");
    EXPECT_EQ(sat.text_of("multout_atom", "multabsaturate_clock"), "0");
    EXPECT_EQ(sat.text_of("mult_atom", "saturate_clock"), "0");
}

TEST(MultAccumBuilder, SoftStageSettings)
{
    BUILT b(std::string(BASE) + ",DEVICE_FAMILY=Korvel,DEDICATED_MULTIPLIER_CIRCUITRY=NO,INPUT_REG_B=CLOCK2,"
                                "OUTPUT_REG=CLOCK1,MULTIPLIER_REG=UNREGISTERED,PORT_SIGNA=PORT_USED,"
                                "REPRESENTATION_B=SIGNED",
            {"dataa", "datab", "clock0", "clock1", "clock2", "result"});
    EXPECT_EQ(b.number_of("mult_atom", "DATAA_WIDTH"), 8);
    EXPECT_EQ(b.number_of("mult_atom", "DATAB_WIDTH"), 8);
    EXPECT_EQ(b.number_of("mult_atom", "OUTPUT_WIDTH"), 16);
    // The stages keep the selections in their own letter case.
    EXPECT_TRUE(nbl_equal_nocase(b.text_of("mult_atom", "datab_clock"), "a_2"));
    // CLOCK2 reads as a_2, while the unregistered selection must not begin with that prefix. Only
    // the first two characters are compared, so the exact word is left open.
    EXPECT_FALSE(nbl_equal_nocase(b.text_of("mult_atom", "output_clock").substr(0, 2), "a_"));
    // PORT_SIGNA=PORT_USED is enough to make the representation variable, although signa is not in
    // the port list above. Operand B has no such setting and keeps its fixed SIGNED.
    EXPECT_EQ(b.text_of("mult_atom", "mult_representation_a"), "VARIABLE");
    EXPECT_EQ(b.text_of("mult_atom", "mult_representation_b"), "SIGNED");
    // On this family the 16-bit product enters the output stage at dataa and datab shrinks to one
    // bit. For Korvel II below the two inputs change roles: dataa is one bit wide and datab takes
    // the 16.
    EXPECT_EQ(b.number_of("multout_atom", "dataa_width"), 16);
    EXPECT_EQ(b.number_of("multout_atom", "datab_width"), 1);
    EXPECT_EQ(b.number_of("multout_atom", "output_width"), 32);
    EXPECT_TRUE(nbl_equal_nocase(b.text_of("multout_atom", "output_clock"), "a_1"));
    EXPECT_NE(b.text_of("multout_atom", "LOADABLE_ACCUM_SUPPORTED"), "YES");

    BUILT brellin(std::string(BASE) + ",DEVICE_FAMILY=Korvel II,DEDICATED_MULTIPLIER_CIRCUITRY=NO", PORTS);
    ASSERT_EQ(brellin.result, 0) << brellin.text;
    EXPECT_EQ(brellin.number_of("multout_atom", "dataa_width"), 1);
    EXPECT_EQ(brellin.number_of("multout_atom", "datab_width"), 16);
    // Supported and in use are separate settings: the family can load the accumulator, but without
    // the load ports the design must not claim to use it.
    EXPECT_EQ(brellin.text_of("multout_atom", "LOADABLE_ACCUM_SUPPORTED"), "YES");
    EXPECT_NE(brellin.text_of("multout_atom", "USING_LOADABLE_ACCUM"), "YES");
}

// How the written Verilog connects the atoms.
TEST(MultAccumBuilder, SingleAtomWiring)
{
    struct CASE {
        std::string parameters;
        std::vector<std::string> ports;
        // Each string is searched for literally in the written Verilog, so spacing and bracket
        // style count. The absent strings show that another way of wiring was not taken.
        std::vector<std::string> present, absent;
    };
    // The ranges follow from the padding. In the 12 by 12 case each operand gets 6 zeros below it,
    // which moves the product up by 12 places. The result wire drops 4 bits (51:4) and the result
    // a further 8 (47:8), together 12, leaving 40 bits. In the load case 4 upper bits and 32 zeros
    // make 36, split into halves of 18. In the overflow case bit 19 is the top of the 20-bit
    // result and bit 20 the one above it.
    const CASE cases[] = {
        // Only clock2 in use: the other clock bits tied high, only ena2 connected.
        {"WIDTH_A=12,WIDTH_B=10,WIDTH_RESULT=20,DEVICE_FAMILY=Korvel,INPUT_REG_A=CLOCK2,INPUT_REG_B=CLOCK2,"
         "MULTIPLIER_REG=CLOCK2,OUTPUT_REG=CLOCK2",
         {"dataa", "datab", "clock2", "result"},
         {".clk({1'b1, clock2, {2{1'b1}}})", ".ena({{1{1'b1}}, ena2, {2{1'b1}}})", "result = {wire_multout_atom_dataout[19:0]}"},
         {"msb_bit"}},
        // Full-MAC mode: operands at the top of 18 bits, the result from the
        // 48-bit result wire.
        {"WIDTH_A=12,WIDTH_B=12,WIDTH_RESULT=40,DEVICE_FAMILY=Korvel II,PORT_MULT_IS_SATURATED=USED",
         {"dataa", "datab", "clock0", "result", "mult_is_saturated"},
         {".dataa({dataa, {6{1'b0}}})", "result_wire = wire_multout_atom_dataout[51:4]", "result = result_wire[47:8]",
          "mult_is_saturated = wire_multout_atom_dataout[1]"},
         {"mult_is_saturated_dffe"}},
        {"WIDTH_A=18,WIDTH_B=18,WIDTH_RESULT=50,DEVICE_FAMILY=Korvel II,PORT_ACCUM_IS_SATURATED=USED",
         {"dataa", "datab", "clock0", "result", "accum_is_saturated", "accum_saturation"},
         {"result = wire_multout_atom_dataout[49:0]", "accum_is_saturated = (accum_is_saturated_dffe3 & "},
         {"result_wire"}},
        // The load bus: upper data at the top of the 32-bit result.
        {std::string(BASE) + ",DEVICE_FAMILY=Korvel II,WIDTH_UPPER_DATA=4",
         {"dataa", "datab", "clock0", "result", "accum_sload", "accum_sload_upper_data"},
         {"sload_bus5w = {accum_sload_upper_data, {32{1'b0}}}", ".dataa(w_sload_bus5w[35:18])",
          ".datab(w_sload_bus5w[17:0])", ".dataa(wire_mult_atom_sload_dataout)"},
         {}},
        // A narrower result with its overflow: the two bits for the logic.
        {"WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=20,DEVICE_FAMILY=Korvel",
         {"dataa", "datab", "clock0", "result", "overflow"},
         {"msb_bit = wire_multout_atom_dataout[20]", "msb_bit_1 = wire_multout_atom_dataout[19]", "of_delay_accum_msb"},
         {"overflow = wire_multout_atom_accoverflow"}},
    };
    for (const CASE &c : cases) {
        BUILT b(c.parameters, c.ports);
        // A wrong result ends the whole test here, since searching an error file for wiring would
        // only add noise.
        ASSERT_EQ(b.result, 0) << c.parameters << b.text;
        for (const std::string &text : c.present)
            EXPECT_NE(b.text.find(text), std::string::npos) << c.parameters << ": " << text << "\n" << b.text;
        for (const std::string &text : c.absent)
            EXPECT_EQ(b.text.find(text), std::string::npos) << c.parameters << ": " << text;
    }
}

TEST(MultAccumSecondLevel, TranslationsAndClockUse)
{
    struct CASE {
        std::string family;
        std::string parameters;
        bool sload_used;
        const char *multiplier_clock, *multiplier_clear, *zeroacc_pipeline_clock;
    };
    // The Korvel III rows show three rules: an unregistered multiplier also loses its clear, the
    // load level is unused without the accum_sload port, and with the port its own CLOCK1 gives
    // way to the multiplier's clock 0. Korvel II keeps that CLOCK1 as "1". The last row checks
    // that a lower-case selection is understood.
    const CASE cases[] = {
        // Not a Korvel III-class family: the register's own values.
        {"Korvel II", "MULTIPLIER_REG=CLOCK2,MULTIPLIER_ACLR=ACLR3,ACCUM_SLOAD_PIPELINE_REG=CLOCK1", true, "2", "3", "1"},
        {"Korvel III", "MULTIPLIER_REG=UNREGISTERED", false, "unused", "unused", "unused"},
        {"Korvel III", "MULTIPLIER_REG=CLOCK2", false, "2", "0", "unused"},
        // The level shares the multiplier's clock.
        {"Korvel III", "MULTIPLIER_REG=CLOCK0,ACCUM_SLOAD_PIPELINE_REG=CLOCK1", true, "0", "0", "0"},
        {"Korvel III", "MULTIPLIER_REG=clock3", false, "3", "0", "unused"},
    };
    for (const CASE &c : cases) {
        // Nothing is generated here; the translations are asked of a generator that holds only its
        // parameters and port marks.
        TZL_MRVMULT_ACCUM g;
        ASSERT_TRUE(g.init_param_list_from_string(
            (std::string(BASE) + ",DEVICE_FAMILY=" + c.family + "," + c.parameters).c_str(), false));
        // Port use is not part of the parameter string, so it has to be marked separately before
        // the translations are asked.
        if (c.sload_used)
            g.set_port_to_used("accum_sload");
        EXPECT_EQ(g.tr_wys_multiplier_clock(), c.multiplier_clock) << c.family << " " << c.parameters;
        EXPECT_EQ(g.tr_wys_multiplier_clear(), c.multiplier_clear) << c.family << " " << c.parameters;
        EXPECT_EQ(g.tr_wys_zeroacc_pipeline_clock(), c.zeroacc_pipeline_clock) << c.family << " " << c.parameters;
    }

    TZL_MRVMULT_ACCUM g;
    // The multiplier's own registers are all switched off, so any clock it still reports must come
    // from the extra latency. Only the output register names CLOCK2.
    ASSERT_TRUE(g.init_param_list_from_string(
        "WIDTH_A=20,WIDTH_B=8,WIDTH_RESULT=60,DEVICE_FAMILY=Korvel,INPUT_REG_A=UNREGISTERED,INPUT_REG_B=UNREGISTERED,"
        "MULTIPLIER_REG=UNREGISTERED,EXTRA_MULTIPLIER_LATENCY=1,OUTPUT_REG=CLOCK2",
        false));
    EXPECT_EQ(g.using_clock_mult("0"), 1);  // the extra latency's pipeline
    EXPECT_EQ(g.using_clock_mult("1"), 0);
    EXPECT_EQ(g.using_clock_mult("2"), 0);
    // The total over the design includes the output register, whereas using_clock_mult("2") above
    // looks at the multiplier alone and gives 0.
    EXPECT_EQ(g.using_clock2(), 1);  // the output atom's
    EXPECT_EQ(g.using_clock0(), 1);
    EXPECT_EQ(g.using_clock1(), 0);
    EXPECT_EQ(g.using_clock3(), 0);
    // Changing the parameter on the same object is enough to change the answer, so clock use must
    // be worked out at each call and not stored.
    g.EXTRA_MULTIPLIER_LATENCY = 0;
    EXPECT_EQ(g.using_clock_mult("0"), 0);
    NBL_MSG_HANDLER::reset_error_count();
}

TEST(MultAccumSecondLevel, BrellinMultiplierRoundingAndSaturationClocks)
{
    // With the other multiplier registers unregistered, clock 1 can come only from MULT_ROUND_REG.
    // Korvel II must count it; Korvel must ignore it although the port is marked as used.
    for (const char *family : {"Korvel II", "Korvel"}) {
        TZL_MRVMULT_ACCUM g;
        ASSERT_TRUE(g.init_param_list_from_string(
            (std::string(BASE) + ",DEVICE_FAMILY=" + family +
             ",INPUT_REG_A=UNREGISTERED,INPUT_REG_B=UNREGISTERED,MULTIPLIER_REG=UNREGISTERED,MULT_ROUND_REG=CLOCK1")
                .c_str(),
            false));
        g.set_port_to_used("mult_round");
        EXPECT_EQ(g.using_clock_mult("1"), std::string(family) == "Korvel II" ? 1 : 0) << family;
    }
}

TEST(MultAccumVersion, EntersTheSevenLinkedLibrariesOnce)
{
    NBL_VERSION_MAP versions;
    get_tzl_mrvmult_accum_version(versions);
    // The first name is the generator itself, the other seven are the libraries linked with it.
    for (const char *library : {"tzl_mrvmult_accum", "tzl_mrv_ded_mult_y", "tzl_mrv_zaccum", "tzl_mrvmult_add",
                                "tzl_lpm_add_sub", "tzl_nbl", "tzl_korvel", "tzl_util_nbl"})
        EXPECT_EQ(versions.count(library), 1u) << library;
    EXPECT_EQ(versions["tzl_mrvmult_accum"], TZL_MRVMULT_ACCUM_BUILD_STAMP);

    // An entry already present is neither replaced nor looked up again; the
    // generator's own entry is.
    NBL_VERSION_MAP held;
    // Filled beforehand with values no lookup would give, so that a kept entry and a replaced one
    // can be told apart.
    held["tzl_nbl"] = "kept";
    held["tzl_mrvmult_accum"] = "old";
    TZL_MRVMULT_ACCUM gen;
    gen.get_version(held);
    EXPECT_EQ(held["tzl_nbl"], "kept");
    EXPECT_EQ(held["tzl_mrvmult_accum"], TZL_MRVMULT_ACCUM_BUILD_STAMP);
    // An inventory that is already partly filled must still receive the libraries it lacks.
    EXPECT_EQ(held.count("tzl_util_nbl"), 1u);
}

TEST(MultAccumVersion, StaticNames)
{
    EXPECT_EQ(TZL_MRVMULT_ACCUM::dataa_str, "dataa");
    EXPECT_EQ(TZL_MRVMULT_ACCUM::datab_str, "datab");
    // The result name is that of the internal wire, not of the result port, unlike the two operand
    // names above.
    EXPECT_EQ(TZL_MRVMULT_ACCUM::result_str, "result_wire");
    EXPECT_EQ(TZL_MRVMULT_ACCUM::all_register_always_block, "");
    EXPECT_EQ(TZL_MRVMULT_ACCUM::all_register_declarations, "");
    EXPECT_EQ(TZL_MRVMULT_ACCUM::all_wire_declarations, "");
    EXPECT_EQ(TZL_MRVMULT_ACCUM::s_add_direction, "ADD");
    EXPECT_EQ(TZL_MRVMULT_ACCUM::s_no_clock, "UNREGISTERED");
}

}  // namespace
