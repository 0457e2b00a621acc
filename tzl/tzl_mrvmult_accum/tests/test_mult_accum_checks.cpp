/*
 * Drives the check pass of the multiplier-accumulator over tables of parameters and ports without
 * generating a design. Each row is turned into a parameter string and port marks on a new
 * generator; the pass is then run, and both its return value and the full list of posted messages
 * are compared with the row. Small helpers put together the expected texts, which must match to
 * the letter. The tables are split by device family, because the same setting can be fine, a
 * warning or an error depending on the family. The last test runs the host program instead and
 * reads the file it leaves behind.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "nbl_msg.h"
#include "tzl_mrvmult_accum.h"

namespace {

// a, b and r become WIDTH_A, WIDTH_B and WIDTH_RESULT. The assignments are further NAME=value
// pairs for the same string, and the ports are marked as used before the pass runs.
struct SETUP {
    const char *family;
    int a, b, r;
    std::vector<std::string> assignments;
    std::vector<std::string> ports;
};

struct CASE {
    const char *name;
    SETUP setup;
    std::vector<std::string> messages;  // "ERROR: text/ID" or "WARNING: text/ID", in posting order
    // What the pass returns: true when at least one error is expected, false for a row with
    // warnings only or no message.
    bool result;
};

// Returns nothing because the fatal assertions inside need a void function. Such a failure leaves
// the helper and skips the remaining rows, whereas a wrong message or return value is reported and
// the loop goes on.
void check_cases(const std::vector<CASE> &cases)
{
    for (const CASE &c : cases) {
        // Each case starts below the message limit.
        NBL_MSG_HANDLER::reset_error_count();
        // Made anew for each row, so that parameters, port marks and messages of one row cannot
        // show up in the next.
        TZL_MRVMULT_ACCUM gen;
        // For the row "clean" this gives
        // WIDTH_A=16,WIDTH_B=16,WIDTH_RESULT=48,DEVICE_FAMILY=Korvel, with any assignments added
        // behind it after commas.
        std::string text = "WIDTH_A=" + std::to_string(c.setup.a) + ",WIDTH_B=" + std::to_string(c.setup.b) +
                           ",WIDTH_RESULT=" + std::to_string(c.setup.r) + ",DEVICE_FAMILY=" + c.setup.family;
        for (const std::string &assignment : c.setup.assignments)
            text += "," + assignment;
        ASSERT_TRUE(gen.init_param_list_from_string(text.c_str(), false)) << text;
        for (const std::string &port : c.setup.ports)
            ASSERT_TRUE(gen.set_port_to_used(port.c_str())) << port;
        // Must come after the port marks, since several rules apply only when a port is in use.
        EXPECT_EQ(gen.check_mult_accum_errors(), c.result) << c.name;
        // The framework's own warnings on values outside a value list are not the pass's.
        std::vector<std::string> posted;
        for (const std::string &m : messages_of(gen, true))
            if (m.find("NBL_INTERNAL_WARNING") == std::string::npos)
                posted.push_back(m);
        // The lists are compared as a whole, so a missing message, an additional one or a changed
        // order fails the row.
        EXPECT_EQ(posted, c.messages) << c.name;
    }
}

// The two spaces after the colon belong to the message text, and the comparison is exact. Messages
// that do not start this way are written out in full in the rows.
const std::string P = "Parameter error:  In mrvmult_accum paramodule, ";

// Both bring a text and its ID into the form that the posted messages are compared in; only the
// severity in front differs.
std::string E(const std::string &text, const char *id) { return "ERROR: " + text + "/" + id; }
std::string W(const std::string &text, const char *id) { return "WARNING: " + text + "/" + id; }

std::string brl_only_port(const char *port, const char *family)
{
    return E(std::string("Can't use ") + port + " port of mrvmult_accum paramodule with " + family + " device family",
             "ETZL_MRVMULT_ACCUM_BRL_ONLY_ILLEGAL_PORT");
}

// For a family that knows the feature but cannot serve it with the widths or sources given. This
// is an error, while brl_only_feature_w below is the warning for a family that lacks the feature
// altogether.
std::string no_brl_feature(const char *feature, const char *family)
{
    return E(std::string("Can't use feature ") + feature + " in mrvmult_accum paramodule with " + family +
                 " device family and current set of parameters",
             "ETZL_MRVMULT_ACCUM_NO_BRL_FEATURE");
}

std::string brl_only_feature_w(const char *feature, const char *family)
{
    return W(std::string("Can't use feature ") + feature + " of mrvmult_accum paramodule with " + family + " device family",
             "WTZL_MRVMULT_ACCUM_BRL_ONLY_FEATURE");
}

// The parameter name appears twice in the text, once as the place of the bad value and once as the
// one that has to agree with its slice.
std::string gorsk_clock(const char *value, const char *parameter, const char *family)
{
    return E(std::string("Can't use ") + value + " for " + parameter + " in mrvmult_accum paramodule with " + family +
                 " device family inside DSP block, " + parameter +
                 " must have the same CLOCK/clear parameters as the other nodes in the same DSP block slice",
             "ETZL_MRVMULT_ACCUM_GORSK_CLOCK_ERROR");
}

// Only a warning, and the pass goes on: a row can post this and then an error about the width of
// the same ignored port.
const std::string IGNORE_UPPER = W("Ignored accum_sload_upper_data port of mrvmult_accum paramodule because you did not "
                                   "specify accum_sload port",
                                   "WTZL_MRVMULT_ACCUM_IGNORE_ACCUM_SLOAD_UPPER_DATA");

// The bound is given by the row, as it depends on the configuration: 36 in the Pendra II row and
// 28 in the Korvel II row, each exceeded with 40 and 29.
std::string upper_width(int width, int bound)
{
    return E("mrvmult_accum paramodule has illegal width value " + std::to_string(width) +
                 " for accum_sload_upper_data port -- width value must be between 1 and " + std::to_string(bound),
             "ETZL_MRVMULT_ACCUM_INVALID_ACCUM_SLOAD_UPPER_DATA_WIDTH");
}

TEST(MultAccumChecks, EveryFamilyRules)
{
    // The overflow pair turns on 16 + 16 = 32: a result of 30 bits is refused with the overflow
    // port and accepted without it. In "several faults" the messages come as width, clock and
    // clear, not in the order of the assignments, and the lower-case clock1 draws none. The last
    // two rows show that a bad ADDNSUB_REG goes unnoticed until the addnsub port is used.
    check_cases({
        {"clean", {"Korvel", 16, 16, 48, {}, {"dataa", "datab", "result"}}, {}, false},
        {"multiply-add flow family", {"Quillo V", 16, 16, 48, {}, {}},
         {E("Cannot use MRVMULT_ACCUM wrapper with Quillo V device family", "ETZL_MRVMULT_ACCUM_UNSUPPORTED_DEVICE")}, true},
        {"result narrower with overflow", {"Korvel", 16, 16, 30, {}, {"overflow"}},
         {E(P + "WIDTH_RESULT parameter with illegal value 30 must be greater than or equal to WIDTH_A parameter value "
                "(16) + WIDTH_B parameter value (16) if overflow port is used",
            "ETZL_MRVMULT_ACCUM_INVALID_WIDTH_RESULT")},
         true},
        {"result narrower without overflow", {"Korvel", 16, 16, 30, {}, {}}, {}, false},
        {"zero width", {"Korvel", 0, 16, 30, {}, {}},
         {E(P + "parameter WIDTH_A has illegal value 0 -- value must be greater than 0",
            "ETZL_MRVMULT_ACCUM_INVALID_PARAMETER_VALUE")},
         true},
        {"several faults", {"Korvel", 16, 0, 30, {"OUTPUT_ACLR=CLOCK0", "MULTIPLIER_REG=CLOCK7", "INPUT_REG_A=clock1"}, {}},
         {E(P + "parameter WIDTH_B has illegal value 0 -- value must be greater than 0",
            "ETZL_MRVMULT_ACCUM_INVALID_PARAMETER_VALUE"),
          E(P + "parameter MULTIPLIER_REG has illegal clock value CLOCK7", "ETZL_MRVMULT_ACCUM_INVALID_CLOCK_VALUE"),
          E(P + "parameter OUTPUT_ACLR has illegal asynchronous clock source value CLOCK0",
            "ETZL_MRVMULT_ACCUM_INVALID_CLEAR_VALUE")},
         true},
        {"addnsub register only when used", {"Korvel", 16, 16, 48, {"ADDNSUB_REG=BAD"}, {}}, {}, false},
        {"addnsub register used", {"Korvel", 16, 16, 48, {"ADDNSUB_REG=BAD", "ADDNSUB_PIPELINE_ACLR=NONE"}, {"addnsub"}},
         {E(P + "parameter ADDNSUB_REG has illegal clock value BAD", "ETZL_MRVMULT_ACCUM_INVALID_CLOCK_VALUE"),
          E(P + "parameter ADDNSUB_PIPELINE_ACLR has illegal asynchronous clock source value NONE",
            "ETZL_MRVMULT_ACCUM_INVALID_CLEAR_VALUE")},
         true},
    });
}

TEST(MultAccumChecks, NonBrellinFamilyRules)
{
    // Using a Brellin-only port on Korvel is an error, but asking for such a feature by parameter
    // is only a warning. The four ports are listed in a different order from their messages, which
    // pins the order to the pass and not to the caller. For Pendra II a differing clear on datab
    // is reported only while that register is in use, and aclr0 counts as the same clear as ACLR0.
    check_cases({
        {"scan port on Korvel", {"Korvel", 16, 16, 48, {}, {"scanina"}}, {brl_only_port("scanina", "Korvel")}, true},
        {"scan port on Pendra II", {"Pendra II", 16, 16, 48, {}, {"scanina"}}, {}, false},
        {"Brellin-only ports in order", {"Korvel", 16, 16, 48, {}, {"scaninb", "mult_round", "accum_sload_upper_data", "mult_is_saturated"}},
         {brl_only_port("accum_sload_upper_data", "Korvel"), brl_only_port("mult_round", "Korvel"),
          brl_only_port("mult_is_saturated", "Korvel"), brl_only_port("scaninb", "Korvel")},
         true},
        {"feature warnings", {"Korvel", 16, 16, 48, {"MULTIPLIER_ROUNDING=variable", "MULTIPLIER_SATURATION=YES", "INPUT_SOURCE_B=SCANB"}, {}},
         {brl_only_feature_w("MULTIPLIER_ROUNDING", "Korvel"), brl_only_feature_w("MULTIPLIER_SATURATION", "Korvel"),
          brl_only_feature_w("dynamic scan chain", "Korvel")},
         false},
        {"Pendra II upper data", {"Pendra II", 16, 16, 36, {"WIDTH_UPPER_DATA=40"}, {"accum_sload_upper_data"}},
         {IGNORE_UPPER, upper_width(40, 36)}, true},
        {"Pendra II switches to logic", {"Pendra II", 16, 16, 48, {"MULTIPLIER_REG=CLOCK1"}, {}},
         {W("The current configuration of mrvmult_accum cannot be implemented in dsp blocks. Using Logic Elements instead.",
            "WTZL_MRVMULT_ACCUM_PENDRAII_SWITCH_TO_LES")},
         false},
        {"Pendra II shared clear", {"Pendra II", 16, 16, 48, {"INPUT_ACLR_B=ACLR1"}, {}},
         {W("Datab Input register is being cleared by the asynchronous clear ACLR0",
            "WTZL_MRVMULT_ACCUM_ILLEGAL_PENDRAII_ACLR")},
         false},
        {"Pendra II unregistered register", {"Pendra II", 16, 16, 48, {"INPUT_REG_B=UNREGISTERED", "INPUT_ACLR_B=ACLR1"}, {}}, {}, false},
        {"Pendra II same clear any case", {"Pendra II", 16, 16, 48, {"INPUT_ACLR_B=aclr0"}, {}}, {}, false},
    });
}

TEST(MultAccumChecks, BrellinFamilyRules)
{
    const char *F = "Korvel II";
    // The rounding rows test the sum of the operand widths: 9 + 9 = 18 is accepted, 9 + 8 = 17 is
    // refused, and 20 + 8 is refused because one operand needs a second atom. In the row on
    // register sources ACCUM_ROUND_REG=Z posts nothing, since only mult_round is marked as used.
    // The clock mismatch with signa is posted only in the row that also uses accum_sload; without
    // that port the upper data is ignored with a warning.
    check_cases({
        {"rounding exempt at 18 bits", {F, 9, 9, 34, {}, {"mult_round"}}, {}, false},
        {"rounding below 18 bits", {F, 9, 8, 33, {}, {"mult_round"}}, {no_brl_feature("multiplier rounding", F)}, true},
        {"rounding with two atoms", {F, 20, 8, 44, {}, {"mult_round"}}, {no_brl_feature("multiplier rounding", F)}, true},
        {"saturation and accumulator rounding", {F, 4, 4, 10, {"MULTIPLIER_SATURATION=YES", "ACCUMULATOR_ROUNDING=YES"}, {}},
         {no_brl_feature("multiplier saturation", F), no_brl_feature("accumulator rounding", F)}, true},
        {"dynamic scan chain with two atoms", {F, 20, 8, 44, {"INPUT_SOURCE_A=SCANA"}, {}},
         {no_brl_feature("dynamic scan chain", F)}, true},
        {"Brellin register sources", {F, 16, 16, 48, {"MULT_ROUND_REG=X", "MULT_ROUND_ACLR=Y", "ACCUM_ROUND_REG=Z"}, {"mult_round"}},
         {E(P + "parameter MULT_ROUND_REG has illegal clock value X", "ETZL_MRVMULT_ACCUM_INVALID_CLOCK_VALUE"),
          E(P + "parameter MULT_ROUND_ACLR has illegal asynchronous clock source value Y",
            "ETZL_MRVMULT_ACCUM_INVALID_CLEAR_VALUE")},
         true},
        {"upper data", {F, 18, 18, 44, {"WIDTH_UPPER_DATA=29", "SIGN_REG_A=CLOCK1"}, {"accum_sload_upper_data", "signa", "scanouta"}},
         {IGNORE_UPPER, upper_width(29, 28), E("Can't use accum_sload_upper_data port of mrvmult_accum paramodule when scan chain ports are used",
                                              "ETZL_MRVMULT_ACCUM_INVALID_SCAN_CHAIN_WITH_SLOAD")},
         true},
        {"upper data mismatch", {F, 18, 18, 44, {"SIGN_REG_A=CLOCK1"}, {"accum_sload_upper_data", "accum_sload", "signa"}},
         {E("In mrvmult_accum paramodule with current set of ports and parameters, accum_sload_upper_data, signa (if "
            "used), and signb (if used) ports must share the same clocks and clears for their registers and pipeline "
            "registers",
            "ETZL_MRVMULT_ACCUM_MISMATCHED_ACCUM_SLOAD_UPPER_DATA")},
         true},
        {"saturation status outputs", {F, 16, 16, 48, {}, {"mult_is_saturated", "accum_is_saturated"}},
         {W("Can't generate output port mult_is_saturated of mrvmult_accum paramodule when PORT_MULT_IS_SATURATED "
            "parameter is not set to USED",
            "WTZL_MRVMULT_ACCUM_BRL_SPECIAL_PORT_PARAM"),
          W("Can't generate output port accum_is_saturated of mrvmult_accum paramodule when PORT_ACCUM_IS_SATURATED "
            "parameter is not set to USED",
            "WTZL_MRVMULT_ACCUM_BRL_SPECIAL_PORT_PARAM")},
         false},
        {"accumulator saturation is served", {F, 16, 16, 48, {"ACCUMULATOR_SATURATION=YES"}, {"accum_saturation"}}, {}, false},
    });
}

TEST(MultAccumChecks, KorvelIiiClassRules)
{
    // Held as a plain C string because the message helpers take the family in that form.
    const char *F = "Korvel III";
    const std::string to_les_rounding =
        W("Can't use ACCUMULATOR_ROUNDING feature of mrvmult_accum paramodule with Korvel III device family in DSP block, "
          "the implementation will be put into logic cells",
          "WTZL_MRVMULT_ACCUM_GORSK_DSP_TO_LES_FEATURE");
    // The two rounding rows differ in wording: 16 by 16 into 48 names the parameter, 18 by 18
    // names the feature in plain words. With all four scan ports the pass posts one warning for
    // each pair that mixes the chains or uses both, but none for scanina with scanouta or scaninb
    // with scanoutb. INPUT_REG_B=CLOCK1 breaks the slice rule, UNREGISTERED does not, and refusing
    // dedicated multipliers lifts both the slice and the saturation rules. One SIGNED operand is
    // enough for saturation.
    check_cases({
        {"accumulator rounding 16x16 into 48 is exempt", {F, 16, 16, 48, {"ACCUMULATOR_ROUNDING=YES", "DSP_BLOCK_BALANCING=DSP blocks"}, {}},
         {W("Can't use ACCUMULATOR_ROUNDING feature of mrvmult_accum paramodule with Korvel III device family in DSP "
            "block, the implementation will be put into logic cells",
            "WTZL_MRVMULT_ACCUM_GORSK_DSP_TO_LES_FEATURE")},
         false},
        {"accumulator rounding 18x18", {F, 18, 18, 44, {"ACCUMULATOR_ROUNDING=YES", "DSP_BLOCK_BALANCING=DSP blocks"}, {}},
         {W("Can't use accumulator rounding feature of mrvmult_accum paramodule with Korvel III device family in DSP "
            "block, the implementation will be put into logic cells",
            "WTZL_MRVMULT_ACCUM_GORSK_DSP_TO_LES_FEATURE")},
         false},
        {"scan pairs leave the DSP block", {F, 16, 16, 40, {}, {"scanina", "scaninb", "scanouta", "scanoutb"}},
         {W("Can't use both scanina and scaninb ports in mrvmult_accum paramodule with Korvel III device family in DSP "
            "block. Switch the implementation to logic cells.", "WTZL_MRVMULT_ACCUM_GORSK_ALLOW_ONE_SCAN_CHAIN_W"),
          W("Can't use both scanouta and scanoutb ports in mrvmult_accum paramodule with Korvel III device family in "
            "DSP block. Switch the implementation to logic cells.", "WTZL_MRVMULT_ACCUM_GORSK_ALLOW_ONE_SCAN_CHAIN_W"),
          W("Can't use both scanina and scanoutb ports in mrvmult_accum paramodule with Korvel III device family in "
            "DSP block. Switch the implementation to logic cells.", "WTZL_MRVMULT_ACCUM_GORSK_ALLOW_ONE_SCAN_CHAIN_W"),
          W("Can't use both scanouta and scaninb ports in mrvmult_accum paramodule with Korvel III device family in "
            "DSP block. Switch the implementation to logic cells.", "WTZL_MRVMULT_ACCUM_GORSK_ALLOW_ONE_SCAN_CHAIN_W")},
         false},
        // Forcing the dedicated circuitry still leaves the DSP block for logic cells: warnings only.
        {"illegal ports and features", {F, 16, 16, 40, {"DEDICATED_MULTIPLIER_CIRCUITRY=YES", "MULTIPLIER_ROUNDING=YES"}, {"scanina", "scanoutb", "addnsub"}},
         {W("Can't use both scanina and scanoutb ports in mrvmult_accum paramodule with Korvel III device family in DSP "
            "block. Switch the implementation to logic cells.", "WTZL_MRVMULT_ACCUM_GORSK_ALLOW_ONE_SCAN_CHAIN_W"),
          W("Can't use addnsub port of mrvmult_accum paramodule with Korvel III device family in DSP block, the "
            "implementation will be put into logic cells", "WTZL_MRVMULT_ACCUM_GORSK_DSP_TO_LES"),
          W("Can't use MULTIPLIER_ROUNDING feature of mrvmult_accum paramodule with Korvel III device family in DSP "
            "block, the implementation will be put into logic cells", "WTZL_MRVMULT_ACCUM_GORSK_DSP_TO_LES_FEATURE")},
         false},
        {"clock differs in the slice", {F, 16, 16, 40, {"INPUT_REG_B=CLOCK1"}, {}}, {gorsk_clock("CLOCK1", "INPUT_REG_B", F)}, true},
        {"unregistered datab", {F, 16, 16, 40, {"INPUT_REG_B=UNREGISTERED"}, {}}, {}, false},
        {"sign registers against the levels", {F, 16, 16, 40, {"SIGN_ACLR_A=ACLR2", "SIGN_PIPELINE_REG_A=CLOCK3"}, {"signa"}},
         {gorsk_clock("ACLR2", "SIGN_ACLR_A", F), gorsk_clock("CLOCK3", "SIGN_PIPELINE_REG_A", F)}, true},
        {"saturation with unsigned data", {F, 16, 16, 40, {"ACCUMULATOR_SATURATION=YES"}, {}},
         {E("Cannot use saturation with unsigned data in mrvmult_accum paramodule with Korvel III device family inside DSP block",
            "ETZL_MRVMULT_ACCUM_GORSK_SATURATION_NEED_SIGNED_DATA")},
         true},
        {"saturation with signed data", {F, 16, 16, 40, {"ACCUMULATOR_SATURATION=YES", "REPRESENTATION_B=SIGNED"}, {}}, {}, false},
        {"no slice rules outside the DSP block", {F, 16, 16, 40, {"INPUT_REG_B=CLOCK1", "DEDICATED_MULTIPLIER_CIRCUITRY=NO", "ACCUMULATOR_SATURATION=YES"}, {}}, {}, false},
    });
}

// The pre-adder modes, the coefficient and third-operand sources and the
// double accumulator are offered by the parameter list but built by no
// mapping: each is refused by name on every path, the plain form builds.
TEST(MultAccumChecks, OptionsNoMappingBuildsAreRefusedByName)
{
    // The value is expected in capitals whatever the row wrote: PREADDER_MODE=square is reported
    // as SQUARE.
    auto not_built = [](const char *name, const char *value, const char *built) {
        return E(P + "parameter " + name + " has value " + value + ", which mrvmult_accum paramodule does not build "
                     "-- value must be " + built,
                 "ETZL_MRVMULT_ACCUM_OPTION_NOT_BUILT");
    };
    // The accepted sources as the message lists them; they differ per operand, so a message with
    // the lists exchanged would fail.
    const char *const SOURCE_A = "DATAA, SCANA or VARIABLE";
    const char *const SOURCE_B = "DATAB, SCANB or VARIABLE";
    std::vector<CASE> cases;
    // Six rows for each of the four families, 24 in all, with the same expectation everywhere,
    // because the refusal must not depend on the mapping a family would take.
    for (const char *family : {"Korvel III", "Korvel II", "Pendra II", "Korvel"}) {
        // Widths of 5 and 6 give an 11-bit product in a 12-bit result, so no width rule adds a
        // message of its own.
        cases.push_back({"coefficient pre-adder", {family, 5, 6, 12, {"PREADDER_MODE=COEF", "COEF0_0=3"}, {}},
                         {not_built("PREADDER_MODE", "COEF", "SIMPLE")}, true});
        cases.push_back({"square pre-adder", {family, 5, 6, 12, {"PREADDER_MODE=square"}, {}},
                         {not_built("PREADDER_MODE", "SQUARE", "SIMPLE")}, true});
        cases.push_back({"coefficient source", {family, 5, 6, 12, {"INPUT_SOURCE_B=COEF"}, {}},
                         {not_built("INPUT_SOURCE_B", "COEF", SOURCE_B)}, true});
        // Two refused values in one setup must give two messages, operand A before operand B; the
        // pass does not stop at the first.
        cases.push_back({"pre-adder sources", {family, 5, 6, 12, {"INPUT_SOURCE_A=PREADDER", "INPUT_SOURCE_B=DATAC"}, {}},
                         {not_built("INPUT_SOURCE_A", "PREADDER", SOURCE_A), not_built("INPUT_SOURCE_B", "DATAC", SOURCE_B)},
                         true});
        cases.push_back({"double accumulator", {family, 5, 6, 12, {"DOUBLE_ACCUM=YES"}, {}},
                         {not_built("DOUBLE_ACCUM", "YES", "NO")}, true});
        // Spelling out the accepted values must post nothing, which shows that the value is
        // refused and not the mere presence of the parameter.
        cases.push_back({"plain options", {family, 5, 6, 12, {"PREADDER_MODE=SIMPLE", "INPUT_SOURCE_B=DATAB", "DOUBLE_ACCUM=NO"}, {}},
                         {}, false});
    }
    check_cases(cases);
}

TEST(MultAccumChecks, HostEndsAFailingDesignWithErrorFile)
{
    hdl_testing::ScratchDir dir;
    // Starts at a value that is neither success nor the expected 1, so a status that was not
    // filled in cannot pass.
    int status = -1;
    // The parameter string is quoted for the shell because the family name contains a space. The
    // error output is joined to the normal one, so a failure below shows both.
    std::string output = run_command(std::string(HOST_PROGRAM) + " --hdl " MULT_ACCUM_PLUGIN
                                     " \"WIDTH_A=0,WIDTH_B=8,WIDTH_RESULT=32,DEVICE_FAMILY=Korvel II,TZL_OUTPUT_DIRECTORY=" +
                                         dir.path() + "/,TZL_FILE=mult_accum.v\" dataa datab result 2>&1",
                                     status);
    // WIDTH_A=0 is the only fault in the setup, and it has to reach the caller as exit status 1.
    EXPECT_EQ(status, 1) << output;
    // The file is expected even though the run failed; it must carry the error mark and no assign
    // statement, so that no logic is passed on from a refused design.
    std::string text = read_text(dir.path() + "/mult_accum.v");
    EXPECT_NE(text.find("ERROR FILE"), std::string::npos) << text;
    EXPECT_EQ(text.find("assign"), std::string::npos) << text;
}

}  // namespace
