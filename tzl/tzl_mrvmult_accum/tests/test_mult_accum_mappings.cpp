// The structure of the two-block, Korvel III-class and Pendra II mappings,
// read from the netlist: which stages are registers and which wires, the
// delay lines and their latencies, the settings of the blocks and atoms;
// and that every configuration that passes the checks is built on every
// family.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mult_accum_built.h"
#include "tzl_dffpipe.h"
#include "tzl_mrv_ded_mult_y.h"
#include "tzl_mrv_zaccum.h"

namespace {

// The smallest port list a design here is built with. Cases add what they need through with(),
// because whether a control, clock, clear or optional output is listed decides which registers,
// wires and outputs the netlist holds.
const std::vector<std::string> MULT_ACCUM_MAPPINGS_PORTS = {"dataa", "datab", "clock0", "aclr0", "result"};

// Works on a copy, so the shared base list is the same for every test. The base ports come first,
// then the extras in the order given; duplicates would be kept, so a case lists only ports the
// base lacks.
std::vector<std::string> with(std::vector<std::string> extra)
{
    std::vector<std::string> ports = MULT_ACCUM_MAPPINGS_PORTS;
    ports.insert(ports.end(), extra.begin(), extra.end());
    return ports;
}

// Whether the Verilog declares a wire of that name.
bool declares(const std::string &text, const std::string &name)
{
    // A hit needs the name directly before a semicolon, "wire" earlier on the same line and a
    // blank or tab just before the name. So "wire x_signa_reg;" counts for x_signa_reg, while a
    // longer name that merely ends in x_signa_reg does not. After a miss the search resumes one
    // character further on, as the name may first appear in an assignment.
    for (size_t at = text.find(name + ";"); at != std::string::npos; at = text.find(name + ";", at + 1)) {
        // On the first line of the text rfind gives npos, and npos + 1 wraps to 0, so head then
        // starts at the beginning of the text. An empty head is harmless below: it holds no
        // "wire", so back() is not reached.
        const size_t line = text.rfind('\n', at);
        const std::string head = text.substr(line + 1, at - line - 1);
        if (head.find("wire") != std::string::npos && (head.back() == ' ' || head.back() == '\t'))
            return true;
    }
    return false;
}

class MultAccumMappings : public ::testing::Test {
protected:
    // The error count is reached without an object and so outlives a test; resetting it keeps
    // messages from one build out of the next test.
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

// Each row names the stages that must be flip-flops and those that must be plain wires, and the
// loop reads both back from one build. The rows differ in which control ports are listed and how
// their registers are set, so a stage is pinned down by both its port and its register setting.
TEST_F(MultAccumMappings, LogicAccumulatorStagesFollowRegistersAndPorts)
{
    // One row of the table: what to build, then what the netlist must show. The stage lists need
    // not be complete; a stage left out of both is not checked in that row.
    struct CASE {
        std::string parameters;
        std::vector<std::string> ports;
        std::vector<std::string> flip_flops;  // stages that are registers
        std::vector<std::string> wires;       // stages that are wires
        // Expected DELAY of the four control delay lines. A line delays by
        // EXTRA_MULTIPLIER_LATENCY only when its control port is in use: with a latency of 2 and
        // only signa listed the row reads 2, 0, 0, 0; with a latency of 1 and signb, addnsub and
        // accum_sload listed it reads 0, 1, 1, 1.
        int delay_signa, delay_signb, delay_addnsub, delay_sload;
        const char *representation;
    };
    // Common start of every row. These settings must lead to a separate multiplier block and logic
    // accumulator, which the loop asserts before it looks at any stage.
    const std::string wide = "WIDTH_A=24,WIDTH_B=24,WIDTH_RESULT=60,DEVICE_FAMILY=Korvel II";
    const CASE cases[] = {
        // No control port: every stage a wire, every delay line 0.
        {wide, {}, {}, {"pre_signa", "pre_signb", "x_signa_reg", "x_signb_reg", "x_signa_pipe_reg",
                        "x_signb_pipe_reg", "x_addnsub_reg", "x_addnsub_pipe_reg", "x_accum_sload_reg",
                        "x_accum_sload_pipe_reg"},
         0, 0, 0, 0, "unused"},
        // A used sign port on clock 1 with an extra multiplier latency.
        {wide + ",EXTRA_MULTIPLIER_LATENCY=2,PORT_SIGNA=PORT_USED,SIGN_REG_A=CLOCK1,SIGN_PIPELINE_REG_A=UNREGISTERED",
         {"signa", "clock1"}, {"x_signa_reg"}, {"x_signa_pipe_reg", "x_signb_reg", "x_addnsub_reg"}, 2, 0, 0, 0,
         "UNSIGNED"},
        // Registered controls, each used.
        {wide + ",EXTRA_MULTIPLIER_LATENCY=1,REPRESENTATION_B=SIGNED",
         {"signb", "addnsub", "accum_sload"},
         {"x_signb_reg", "x_signb_pipe_reg", "x_addnsub_reg", "x_addnsub_pipe_reg", "x_accum_sload_reg",
          "x_accum_sload_pipe_reg"},
         {"pre_signa", "pre_signb", "x_signa_reg", "x_signa_pipe_reg"}, 0, 1, 1, 1, "SIGNED"},
        // A register setting without its port in use stays a wire.
        {wide + ",ADDNSUB_REG=CLOCK0,PORT_ADDNSUB=PORT_UNUSED,ACCUM_DIRECTION=SUB", {"addnsub"}, {},
         {"x_addnsub_reg", "x_addnsub_pipe_reg"}, 0, 0, 0, 0, "unused"},
    };
    for (const CASE &c : cases) {
        // A fresh build for each row. Its result is asserted first, since the lookups below mean
        // nothing if generation failed.
        BUILT b(c.parameters, with(c.ports));
        ASSERT_EQ(b.result, 0) << c.parameters << b.text;
        EXPECT_EQ(b.kind("multiply_block"), "mrv_ded_mult_y") << c.parameters;
        ASSERT_EQ(b.kind("accumulator_block"), "mrv_zaccum") << c.parameters;
        for (const std::string &f : c.flip_flops)
            EXPECT_EQ(b.kind(f), "dffe") << f << " " << c.parameters;
        // Both checks are needed. An empty kind only says that no element has this name, which
        // would also hold for a misspelt or dropped stage; the declaration proves that the stage
        // is there as a wire.
        for (const std::string &w : c.wires) {
            EXPECT_EQ(b.kind(w), "") << w << " " << c.parameters;
            EXPECT_TRUE(declares(b.text, w)) << w << " " << c.parameters;
        }
        const std::pair<const char *, int> delays[] = {{"x_latency_signa", c.delay_signa},
                                                       {"x_latency_signb", c.delay_signb},
                                                       {"x_latency_addnsub", c.delay_addnsub},
                                                       {"x_latency_accum_sload", c.delay_sload}};
        // The four delay lines are elements of the netlist in every row, even at delay 0, so they
        // can be looked up without a condition.
        for (const auto &d : delays) {
            EXPECT_EQ(b.number_of(d.first, "DELAY"), d.second) << d.first << " " << c.parameters;
            EXPECT_EQ(b.number_of(d.first, "WIDTH"), 1) << d.first;
            // A delay line is clocked only while it delays.
            auto *pipe = static_cast<TZL_DFFPIPE *>(b.atoms.at(d.first));
            // The cast above is unchecked and relies on these four names belonging to dffpipe
            // elements. A line at delay 0 must leave its clock unconnected.
            EXPECT_EQ(pipe->clock.is_used(), d.second > 0) << d.first << " " << c.parameters;
        }
        EXPECT_EQ(b.text_of("accumulator_block", "representation"), c.representation) << c.parameters;
        // No row asks for the saturation flag, so its register must be absent;
        // LogicAccumulatorWidths checks the opposite case.
        EXPECT_EQ(b.kind("accum_is_saturated_reg"), "") << c.parameters;
    }
}

TEST_F(MultAccumMappings, LogicAccumulatorWidths)
{
    // The Korvel III wide mode: 4 extra low bits, the result above them.
    BUILT wide("WIDTH_A=20,WIDTH_B=8,WIDTH_RESULT=36,DEVICE_FAMILY=Korvel III,REPRESENTATION_A=SIGNED,"
               "ACCUMULATOR_SATURATION=YES,PORT_ACCUM_IS_SATURATED=USED",
               with({"accum_is_saturated"}));
    ASSERT_EQ(wide.result, 0) << wide.text;
    // The product is 20 + 8 = 28 bits, so the block takes 32 bits in and gives 36 + 4 = 40 out.
    // The fraction is the input width less 2, here 30, so the extra bits count in it too.
    EXPECT_EQ(wide.number_of("accumulator_block", "width_in"), 28 + 4);
    EXPECT_EQ(wide.number_of("accumulator_block", "width_out"), 36 + 4);
    EXPECT_EQ(wide.number_of("accumulator_block", "width_fraction"), 4 + 28 - 2);
    EXPECT_EQ(wide.text_of("accumulator_block", "saturation"), "YES");
    EXPECT_EQ(wide.kind("accum_is_saturated_reg"), "dffe");
    // The 4 extra low bits are dropped again on the way out: bits 39 down to 4 are the 36 bits of
    // the result.
    EXPECT_NE(wide.text.find("result = wire_accumulator_block_result[39:4]"), std::string::npos) << wide.text;
    // Elsewhere no extra bits, and a result narrower than the product takes
    // the product's low bits.
    BUILT narrow("WIDTH_A=20,WIDTH_B=10,WIDTH_RESULT=28,DEVICE_FAMILY=Korvel III,ACCUMULATOR_SATURATION=NO", MULT_ACCUM_MAPPINGS_PORTS);
    ASSERT_EQ(narrow.result, 0) << narrow.text;
    // The full product would be 20 + 10 = 30 bits, but the result has only 28, so the block's
    // input is cut to 28. The fraction follows the cut width, 28 - 2 = 26, not the full product.
    EXPECT_EQ(narrow.number_of("accumulator_block", "width_in"), 28);
    EXPECT_EQ(narrow.number_of("accumulator_block", "width_out"), 28);
    EXPECT_EQ(narrow.number_of("accumulator_block", "width_fraction"), 26);
}

TEST_F(MultAccumMappings, MultiplierBlockSettings)
{
    // Clocks and clears differ between the registers, so a setting handed to the wrong one shows
    // up. The representation is given in lower case and expected back in upper case.
    BUILT b("WIDTH_A=20,WIDTH_B=16,WIDTH_RESULT=52,DEVICE_FAMILY=Korvel II,EXTRA_MULTIPLIER_LATENCY=1,"
            "REPRESENTATION_A=signed,INPUT_REG_B=CLOCK2,INPUT_ACLR_B=ACLR1,MULTIPLIER_REG=CLOCK2,"
            "MULTIPLIER_ACLR=ACLR3,PORT_SIGNB=PORT_USED,SIGN_REG_B=CLOCK2,SIGN_ACLR_B=ACLR2",
            with({"signb", "clock2", "aclr1", "aclr2", "aclr3"}));
    ASSERT_EQ(b.result, 0) << b.text;
    // The extra latency has no setting of its own and follows the multiplier register, hence
    // CLOCK2 and ACLR3 for both. The signa entries are "unused" because that port is not listed,
    // although operand A is signed.
    const std::pair<const char *, const char *> texts[] = {
        {"representation_a", "SIGNED"}, {"input_a_clock", "CLOCK0"}, {"input_b_clock", "CLOCK2"},
        {"input_b_clear", "ACLR1"},    {"output_clock", "CLOCK2"},  {"extra_latency_clock", "CLOCK2"},
        {"output_clear", "ACLR3"},     {"extra_latency_clear", "ACLR3"}, {"sign_a_clock", "unused"},
        {"sign_a_clear", "unused"},    {"sign_b_clock", "CLOCK2"},  {"sign_b_clear", "ACLR2"},
        {"dedicated_multiplier", "yes"}, {"accumulator_chain", "on"}};
    for (const auto &t : texts)
        EXPECT_EQ(b.text_of("multiply_block", t.first), t.second) << t.first;
    EXPECT_EQ(b.number_of("multiply_block", "width_a"), 20);
    EXPECT_EQ(b.number_of("multiply_block", "width_b"), 16);
    EXPECT_EQ(b.number_of("multiply_block", "extra_latency"), 1);
    // In logic when dedicated multipliers are refused.
    BUILT soft("WIDTH_A=20,WIDTH_B=16,WIDTH_RESULT=52,DEVICE_FAMILY=Korvel II,DEDICATED_MULTIPLIER_CIRCUITRY=NO",
               MULT_ACCUM_MAPPINGS_PORTS);
    ASSERT_EQ(soft.result, 0) << soft.text;
    // The multiplier block itself remains; only its dedicated_multiplier setting changes.
    EXPECT_EQ(soft.text_of("multiply_block", "dedicated_multiplier"), "no");
}

// Here the accumulator is the DSP atom, so accumulator_block must be absent and accumulator_chain
// is "off", against "on" in MultiplierBlockSettings.
TEST_F(MultAccumMappings, DspAccumulatorWithExtraLatency)
{
    BUILT b("WIDTH_A=16,WIDTH_B=16,WIDTH_RESULT=40,DEVICE_FAMILY=Korvel II,EXTRA_ACCUMULATOR_LATENCY=2", MULT_ACCUM_MAPPINGS_PORTS);
    ASSERT_EQ(b.result, 0) << b.text;
    EXPECT_EQ(b.text_of("multiply_block", "accumulator_chain"), "off");
    EXPECT_EQ(b.kind("accumulator_block"), "");
    ASSERT_EQ(b.of_kind("korvel_mac_out").size(), 1u);
    NBL_GENERATOR *atom = b.of_kind("korvel_mac_out")[0];
    // The Brellin-class block takes the product on datab.
    EXPECT_EQ(atom->parameter_integer("datab_width").get_value(true), 32);
    // The product is 16 + 16 = 32 bits and the atom accumulates 16 bits more, 48 in all, although
    // the result uses only 40.
    EXPECT_EQ(atom->parameter_integer("dataout_width").get_value(true), 48);
    EXPECT_EQ(b.kind("result_extra_dffe"), "dffe");
    // Extra accumulator latency is one wide shift register: 2 stages of 40 bits make 80, and the
    // result leaves from the top stage, bits 79 to 40.
    EXPECT_NE(b.text.find("reg\t[79:0]\tresult_extra_dffe"), std::string::npos) << b.text;
    EXPECT_NE(b.text.find("result = result_extra_dffe[79:40]"), std::string::npos) << b.text;
    // Without the overflow port there is no overflow logic.
    EXPECT_FALSE(declares(b.text, "overflow_wire"));
    EXPECT_EQ(b.kind("overflow_extra_dffe"), "");

    BUILT flagged("WIDTH_A=16,WIDTH_B=16,WIDTH_RESULT=48,DEVICE_FAMILY=Korvel II,EXTRA_ACCUMULATOR_LATENCY=3",
                  with({"overflow"}));
    ASSERT_EQ(flagged.result, 0) << flagged.text;
    EXPECT_TRUE(declares(flagged.text, "overflow_wire")) << flagged.text;
    EXPECT_EQ(flagged.kind("overflow_extra_dffe"), "dffe");
    // Overflow is delayed like the result but is one bit wide, so 3 stages make a 3-bit register
    // and the port reads bit 2, the last stage.
    EXPECT_NE(flagged.text.find("overflow = overflow_extra_dffe[2]"), std::string::npos) << flagged.text;
}

TEST_F(MultAccumMappings, KorvelIIIBlock)
{
    // Signed operands extended to 18 bits when the accumulator saturates.
    BUILT b("WIDTH_A=12,WIDTH_B=10,WIDTH_RESULT=30,DEVICE_FAMILY=Korvel III,REPRESENTATION_A=SIGNED,"
            "REPRESENTATION_B=SIGNED,ACCUMULATOR_SATURATION=YES,ACCUM_DIRECTION=Sub,PORT_ACCUM_IS_SATURATED=USED",
            with({"accum_is_saturated"}));
    ASSERT_EQ(b.result, 0) << b.text;
    std::vector<NBL_GENERATOR *> mults = b.of_kind("korvel_mac_mult");
    // Four multipliers are expected although the design has one product. The count is asserted
    // before the loop, which would pass without checking anything on an empty list.
    ASSERT_EQ(mults.size(), 4u);
    for (NBL_GENERATOR *m : mults) {
        EXPECT_EQ(m->parameter_integer("dataa_width").get_value(true), 18);
        EXPECT_EQ(m->parameter_integer("datab_width").get_value(true), 18);
    }
    ASSERT_EQ(b.of_kind("korvel_mac_out").size(), 1u);
    NBL_GENERATOR *o = b.of_kind("korvel_mac_out")[0];
    // Each atom input is as wide as one multiplier's output, 18 + 18 = 36.
    for (const char *w : {"dataa_width", "datab_width", "datac_width", "datad_width"})
        EXPECT_EQ(o->parameter_integer(w).get_value(true), 36) << w;
    const std::pair<const char *, const char *> texts[] = {
        {"accum_direction", "sub"},        {"multiplier1_direction", "add"}, {"multiplier01_clock", "0"},
        {"multiplier23_clock", "0"},       {"round_mode", "nearest_integer"}, {"saturate_mode", "asymmetric"},
        {"output_clock", "0"}};
    for (const auto &t : texts)
        EXPECT_EQ(o->parameter_string(t.first).get_value(true), t.second) << t.first;
    EXPECT_EQ(o->parameter_integer("round_width").get_value(true), 44);
    EXPECT_EQ(o->parameter_integer("saturate_width").get_value(true), 14);
    // The sign bit fills up to 18 bits: 6 copies above the 12 bits of A, 8 above the 10 bits of B.
    EXPECT_NE(b.text.find("dataa_bus = {{6{sign_bit_a}}, dataa}"), std::string::npos) << b.text;
    EXPECT_NE(b.text.find("datab_bus = {{8{sign_bit_b}}, datab}"), std::string::npos) << b.text;
    // The flag without its control is bit 2 of the accumulator, with no
    // register or bus of its own.
    EXPECT_EQ(b.kind("accum_is_saturated_dffe3"), "");
    EXPECT_FALSE(declares(b.text, "clock_wire"));

    // With the saturation control: its two registers and the output one.
    BUILT gated("WIDTH_A=10,WIDTH_B=10,WIDTH_RESULT=28,DEVICE_FAMILY=Korvel III,REPRESENTATION_A=SIGNED,"
                "REPRESENTATION_B=SIGNED,ACCUMULATOR_SATURATION=VARIABLE,PORT_ACCUM_IS_SATURATED=USED,"
                "ACCUM_SATURATION_PIPELINE_REG=UNREGISTERED",
                with({"accum_is_saturated", "accum_saturation"}));
    ASSERT_EQ(gated.result, 0) << gated.text;
    // The middle register belongs to the pipeline setting, which is UNREGISTERED here, so only it
    // disappears; the input and output ones stay.
    EXPECT_EQ(gated.kind("accum_is_saturated_dffe1"), "dffe");
    EXPECT_EQ(gated.kind("accum_is_saturated_dffe2"), "");
    EXPECT_EQ(gated.kind("accum_is_saturated_dffe3"), "dffe");

    // Only scanoutb used: the B operand enters the atoms' A side, with B's
    // registers, and scanoutb leaves through the A scan output.
    BUILT switched("WIDTH_A=12,WIDTH_B=8,WIDTH_RESULT=28,DEVICE_FAMILY=Korvel III,PORT_SIGNB=PORT_USED",
                   with({"scanoutb", "signb"}));
    // Everything about the operands trades places: the 8-bit B is on the dataa side, the 12-bit A
    // on datab, and the used signb port gives signa its clock, while signb is "unused".
    ASSERT_EQ(switched.result, 0) << switched.text;
    for (NBL_GENERATOR *m : switched.of_kind("korvel_mac_mult")) {
        EXPECT_EQ(m->parameter_integer("dataa_width").get_value(true), 8);
        EXPECT_EQ(m->parameter_integer("datab_width").get_value(true), 12);
        EXPECT_EQ(m->parameter_string("dataa_clock").get_value(true), "0");
        EXPECT_EQ(m->parameter_string("datab_clock").get_value(true), "0");
        EXPECT_EQ(m->parameter_string("signa_clock").get_value(true), "0");
        EXPECT_EQ(m->parameter_string("signb_clock").get_value(true), "unused");
    }
    EXPECT_NE(switched.text.find("dataa_bus = {datab}"), std::string::npos) << switched.text;
    EXPECT_NE(switched.text.find("scanoutb = wire_mac_mult4_scanouta"), std::string::npos) << switched.text;
}

// Each control passes through a register, a delay line and a second register, in step with the
// multiplier it accompanies. The three builds take these stages away bit by bit.
TEST_F(MultAccumMappings, PendraIIControlChains)
{
    const std::string base = "WIDTH_A=10,WIDTH_B=10,WIDTH_RESULT=24,DEVICE_FAMILY=Pendra II";
    // Three stages per control, the pipe only with an extra latency.
    BUILT late(base + ",EXTRA_MULTIPLIER_LATENCY=2", with({"addnsub", "accum_sload", "signa"}));
    ASSERT_EQ(late.result, 0) << late.text;
    for (const char *stem : {"addnsub", "accum_sload", "signa"}) {
        EXPECT_EQ(late.kind(std::string(stem) + "_reg"), "dffe") << stem;
        EXPECT_EQ(late.kind(std::string(stem) + "_pipe_reg"), "dffe") << stem;
        EXPECT_EQ(late.number_of(std::string(stem) + "_pipe", "DELAY"), 2) << stem;
        EXPECT_EQ(late.number_of(std::string(stem) + "_pipe", "WIDTH"), 1) << stem;
    }
    // Without a port signb has no register, yet the wire ending its chain is still declared here.
    // With operand A constantly signed it is not, as PendraIIClearsAndSigns checks.
    EXPECT_EQ(late.kind("signb_reg"), "");
    EXPECT_TRUE(declares(late.text, "signb_pipe_reg_wire"));
    ASSERT_EQ(late.of_kind("mrv_ded_mult_y").size(), 1u);
    NBL_GENERATOR *mult = late.of_kind("mrv_ded_mult_y")[0];
    EXPECT_EQ(mult->parameter_string("extra_latency_clock").get_value(true), "CLOCK0");

    BUILT plain(base, with({"addnsub"}));
    ASSERT_EQ(plain.result, 0) << plain.text;
    // Without extra latency the delay line is left out altogether, unlike the logic accumulator of
    // LogicAccumulatorStagesFollowRegistersAndPorts, which keeps one at delay 0.
    EXPECT_TRUE(plain.of_kind("dffpipe").empty());
    EXPECT_EQ(plain.kind("addnsub_reg"), "dffe");

    // Nothing registered and no control: no register at all, and in the DSP
    // block no clock or clear reaches the multiplier.
    std::string none = base + ",OUTPUT_REG=CLOCK0";
    for (const char *p : {"INPUT_REG_A", "INPUT_REG_B", "MULTIPLIER_REG"})
        none += std::string(",") + p + "=UNREGISTERED";
    BUILT bare(none, MULT_ACCUM_MAPPINGS_PORTS);
    ASSERT_EQ(bare.result, 0) << bare.text;
    // OUTPUT_REG is still CLOCK0, so the accumulator's own register must not appear as a separate
    // dffe element.
    EXPECT_TRUE(bare.of_kind("dffe").empty());
    EXPECT_TRUE(bare.of_kind("dffpipe").empty());
    auto *bare_mult = static_cast<TZL_MRV_DED_MULT_Y *>(bare.of_kind("mrv_ded_mult_y")[0]);
    EXPECT_FALSE(bare_mult->clock.is_used());
    EXPECT_FALSE(bare_mult->aclr.is_used());
}

TEST_F(MultAccumMappings, PendraIIClearsAndSigns)
{
    const std::string base = "WIDTH_A=10,WIDTH_B=10,WIDTH_RESULT=24,DEVICE_FAMILY=Pendra II,INPUT_REG_A=UNREGISTERED,"
                             "INPUT_REG_B=CLOCK1,INPUT_ACLR_B=ACLR2,MULTIPLIER_REG=CLOCK1,MULTIPLIER_ACLR=ACLR3";
    const std::vector<std::string> ports = with({"clock1", "aclr2", "aclr3"});
    // The DSP block: every clear is the first registered stage's.
    BUILT dsp(base, ports);
    ASSERT_EQ(dsp.result, 0) << dsp.text;
    NBL_GENERATOR *m = dsp.of_kind("mrv_ded_mult_y")[0];
    // Input A is unregistered, so the first registered stage is input B with ACLR2. That clear
    // replaces the multiplier's ACLR3 and is set even for input A.
    for (const char *p : {"input_a_clear", "input_b_clear", "output_clear"})
        EXPECT_EQ(m->parameter_string(p).get_value(true), "ACLR2") << p;
    EXPECT_EQ(m->parameter_string("dedicated_multiplier").get_value(true), "yes");
    // In logic each register keeps its own.
    BUILT soft(base + ",DEDICATED_MULTIPLIER_CIRCUITRY=NO", ports);
    ASSERT_EQ(soft.result, 0) << soft.text;
    m = soft.of_kind("mrv_ded_mult_y")[0];
    EXPECT_EQ(m->parameter_string("input_b_clear").get_value(true), "ACLR2");
    EXPECT_EQ(m->parameter_string("output_clear").get_value(true), "ACLR3");
    EXPECT_EQ(m->parameter_string("dedicated_multiplier").get_value(true), "no");

    // Subtraction without the add/subtract port is a constant 0; addition
    // leaves the control to its default.
    for (const char *direction : {"SUB", "ADD"}) {
        BUILT b(std::string("WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=20,DEVICE_FAMILY=Pendra II,ACCUM_DIRECTION=") + direction,
                MULT_ACCUM_MAPPINGS_PORTS);
        ASSERT_EQ(b.result, 0) << b.text;
        auto *accum = static_cast<TZL_MRV_ZACCUM *>(b.of_kind("mrv_zaccum")[0]);
        EXPECT_EQ(accum->add_sub.is_used(), std::string(direction) == "SUB") << direction;
    }
    // A constantly signed operand: a signed accumulator and no sign chain.
    BUILT signed_a("WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=20,DEVICE_FAMILY=Pendra II,REPRESENTATION_A=SIGNED",
                   with({"signb"}));
    ASSERT_EQ(signed_a.result, 0) << signed_a.text;
    auto *accum = static_cast<TZL_MRV_ZACCUM *>(signed_a.of_kind("mrv_zaccum")[0]);
    EXPECT_EQ(accum->representation.get_value(true), "SIGNED");
    EXPECT_FALSE(accum->sign_data.is_used());
    EXPECT_FALSE(declares(signed_a.text, "signb_pipe_reg_wire"));
    EXPECT_EQ(signed_a.kind("signb_reg"), "");
}

// Builds 11 families times 5 configurations, 55 designs, and checks only that each succeeds and is
// written through to "endmodule". The checks are EXPECTs, so one failing pair is reported with its
// parameters and the others still run.
TEST_F(MultAccumMappings, EveryLegalConfigurationIsBuiltOnEveryFamily)
{
    const char *const families[] = {"Korvel",  "Korvel II", "Korvel II GX", "Korvel III", "Korvel GX",
                                    "Pendra",  "Pendra II", "Pendra III",   "Sellan III",
                                    "Dovra V", "KorvelSL"};
    const char *const configurations[] = {
        "WIDTH_A=8,WIDTH_B=8,WIDTH_RESULT=32",
        "WIDTH_A=18,WIDTH_B=18,WIDTH_RESULT=52,EXTRA_ACCUMULATOR_LATENCY=1",
        "WIDTH_A=24,WIDTH_B=20,WIDTH_RESULT=50,EXTRA_MULTIPLIER_LATENCY=2",
        "WIDTH_A=12,WIDTH_B=12,WIDTH_RESULT=60,REPRESENTATION_A=SIGNED",
        "WIDTH_A=9,WIDTH_B=9,WIDTH_RESULT=20,DEDICATED_MULTIPLIER_CIRCUITRY=NO,EXTRA_ACCUMULATOR_LATENCY=2",
    };
    for (const char *family : families)
        for (const char *configuration : configurations) {
            const std::string parameters = std::string(configuration) + ",DEVICE_FAMILY=" + family;
            BUILT b(parameters, with({"accum_sload", "overflow"}));
            EXPECT_EQ(b.result, 0) << parameters << "\n" << b.text;
            EXPECT_NE(b.text.find("endmodule"), std::string::npos) << parameters;
        }
}

// An MHDL design references the multiplier block, whose body is written as
// a Verilog file beside it.
TEST_F(MultAccumMappings, MhdlDesignTakesTheMultiplierBlockInVerilog)
{
    // The design goes into a directory of its own, so the .v file found there below can only come
    // from this generation.
    hdl_testing::ScratchDir dir;
    TZL_MRVMULT_ACCUM gen;
    std::string text = generate_top(gen, dir, "mac.tdf", "WIDTH_A=20,WIDTH_B=8,WIDTH_RESULT=40,DEVICE_FAMILY=Korvel II",
                                    MULT_ACCUM_MAPPINGS_PORTS);
    ASSERT_EQ(gen.generator_result(), 0) << text;
    EXPECT_NE(text.find("multiply_block : ded_mult"), std::string::npos) << text;
    // Stays empty if no .v file was written, and the search for the multiplication below then
    // fails.
    std::string block;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().extension() == ".v") {
            std::ifstream in(entry.path());
            block.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    EXPECT_NE(block.find("dm_full = dm_ax * dm_bx"), std::string::npos) << block;
    // m_language is static and outlives this test, while TearDown resets only the error count, so
    // it is set to 0 here for the tests that follow.
    NBL_ELEMENT::m_language = 0;
}

}  // namespace
