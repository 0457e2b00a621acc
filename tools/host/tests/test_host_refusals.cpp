// What the host says when it refuses a run before the generation: the first
// entry of a parameter text that the generator did not take and why, and a
// port word that ties a port to something other than GND or VCC; and the
// words that a result 2 adds when it removed an earlier file of the output's
// name. Each row gives the exact standard error, the exit status and what
// is left on disk.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "host_support.h"

namespace {

struct REFUSAL_CASE {
    const char *name;
    const char *plugin;
    std::string parameters;
    std::vector<std::string> ports;
    bool earlier;  // a file of the TZL_FILE name (x.v) is there before the run
    int status;
    std::string err;  // all of standard error
    bool left;        // x.v is there after the run
    const char *out;  // a text that standard output holds, or ""
};

const std::vector<std::string> REFUSAL_PORTS = {"dataa", "datab", "agb"};
const std::string REFUSAL_KORVEL = "LPM_WIDTH=8,DEVICE_FAMILY=Korvel,TZL_FILE=x.v";
const std::string REFUSED_TEXT = "tzl_host: the parameter text was not accepted: ";
const std::string REFUSAL_NO_COMPARE =
    "tzl_host: tzl_lpm_compare: result 2: the generator does not support these parameters; no HDL was written";

const REFUSAL_CASE REFUSAL_CASES[] = {
    // The parameter text: the first entry refused is named, whatever follows.
    {"MisspeltName", "tzl_lpm_compare", "FOO=3," + REFUSAL_KORVEL, REFUSAL_PORTS, false, 1,
     REFUSED_TEXT + "tzl_lpm_compare has no parameter FOO\n", false, ""},
    {"MisspeltNameAmongOthers", "tzl_lpm_compare", "LPM_WIDTH=8,LPM_REPRESENTATON=SIGNED,FOO=3,TZL_FILE=x.v",
     REFUSAL_PORTS, false, 1, REFUSED_TEXT + "tzl_lpm_compare has no parameter LPM_REPRESENTATON\n", false, ""},
    {"NameWithoutValue", "tzl_lpm_compare", "LPM_WIDTH=8,TZLI_INSTANCE_NAME=,FOO=3,TZL_FILE=x.v", REFUSAL_PORTS,
     false, 1, REFUSED_TEXT + "TZLI_INSTANCE_NAME has no value\n", false, ""},
    {"NameAloneWithoutValue", "tzl_lpm_compare", "lpm_pipeline", REFUSAL_PORTS, false, 1,
     REFUSED_TEXT + "lpm_pipeline has no value\n", false, ""},
    // A name without "=" before other entries is read into the next name,
    // and the line shows it so.
    {"NameWithoutValueBeforeOthers", "tzl_lpm_compare", "lpm_pipeline,LPM_WIDTH=8", REFUSAL_PORTS, false, 1,
     REFUSED_TEXT + "tzl_lpm_compare has no parameter lpm_pipeline,LPM_WIDTH\n", false, ""},
    {"UnknownNameWithoutValue", "tzl_lpm_compare", "LPM_WIDTH=8,FOO=", REFUSAL_PORTS, false, 1,
     REFUSED_TEXT + "tzl_lpm_compare has no parameter FOO\n", false, ""},
    // A short list of values is shown with the parameter that lacks one.
    {"NoValueOfAList", "tzl_lpm_compare", "LPM_WIDTH=8,LPM_REPRESENTATION= ,TZL_FILE=x.v", REFUSAL_PORTS, false, 1,
     REFUSED_TEXT + "LPM_REPRESENTATION has no value (one of UNSIGNED|SIGNED)\n", false, ""},
    {"NoValueOfAHiddenOption", "tzl_lpm_compare", "TZL_HDL_LANGUAGE=,LPM_WIDTH=8", REFUSAL_PORTS, false, 1,
     REFUSED_TEXT + "TZL_HDL_LANGUAGE has no value (one of MHDL|VHDL|Verilog|TCL)\n", false, ""},
    // The generator refuses a value that would end the text it is written
    // into, and says so itself; a later unknown name is not named.
    {"ValueRefusedByTheGenerator", "tzl_lpm_compare", "LPM_WIDTH=8,LPM_REPRESENTATION=UN\\SIGNED,FOO=3,TZL_FILE=x.v",
     REFUSAL_PORTS, false, 1, REFUSED_TEXT + "the value given to LPM_REPRESENTATION was refused\n", false,
     "ERROR: Parameter "},
    {"EntryWithoutName", "tzl_lpm_compare", "LPM_WIDTH=8, =3", REFUSAL_PORTS, false, 1,
     REFUSED_TEXT + "an entry gives no parameter name before its \"=\"\n", false, ""},
    // Keywords and names in any case are taken as the generator takes them;
    // a hint takes the rest of the text and refuses nothing.
    {"KeywordsAndCase", "tzl_lpm_compare", "iname=u1,lpm_width=8,BAR=1,lpm_hint=DEVICE_FAMILY=Korvel", REFUSAL_PORTS,
     false, 1, REFUSED_TEXT + "tzl_lpm_compare has no parameter BAR\n", false, ""},
    {"NothingRefusedInAHint", "tzl_lpm_compare", "LPM_WIDTH=8,DEVICE_FAMILY=Korvel,TZL_FILE=x.v,lpm_hint=FOO=1",
     REFUSAL_PORTS, false, 0, "", true, ""},
    // A value outside a string parameter's list is taken, with the
    // generator's warning that lists the values.
    {"ValueOutsideTheList", "tzl_lpm_compare", "LPM_WIDTH=8,DEVICE_FAMILY=Korvel,LPM_PIPELINE=0,"
     "LPM_REPRESENTATION=MAYBE,TZL_FILE=x.v", REFUSAL_PORTS, false, 0, "", true,
     "The value assigned is MAYBE and the valid value list is UNSIGNED|SIGNED\n"},

    // Port words: a port tied to anything but GND or VCC is refused as such.
    {"PortTiedToAValue", "tzl_lpm_compare", REFUSAL_KORVEL, {"dataa", "datab=1", "agb"}, false, 1,
     "tzl_host: datab=1: a port is tied only to GND or VCC\n", false, ""},
    {"PortInUpperCaseTiedToAValue", "tzl_lpm_compare", REFUSAL_KORVEL, {"dataa", "DATAB=0", "agb"}, false, 1,
     "tzl_host: DATAB=0: a port is tied only to GND or VCC\n", false, ""},
    {"PortTiedToGnd", "tzl_lpm_compare", REFUSAL_KORVEL, {"dataa", "datab=GND", "agb"}, false, 0, "", true, ""},
    {"PortTiedToVccInLowerCase", "tzl_lpm_compare", REFUSAL_KORVEL, {"dataa", "datab=vcc", "agb"}, false, 0, "", true,
     ""},
    {"NoSuchPortTied", "tzl_lpm_compare", REFUSAL_KORVEL, {"dataa", "datac=1", "agb"}, false, 1,
     "tzl_host: no port datac=1\n", false, ""},
    {"NoSuchPortTiedToGnd", "tzl_lpm_compare", REFUSAL_KORVEL, {"dataa", "datac=GND", "agb"}, false, 1,
     "tzl_host: no port datac=GND\n", false, ""},
    {"NoSuchPort", "tzl_lpm_compare", REFUSAL_KORVEL, {"dataa", "datac", "agb"}, false, 1, "tzl_host: no port datac\n",
     false, ""},

    // A result 2 removes an earlier file of the output's name, and says so.
    {"NotSupportedWithoutEarlierFile", "tzl_lpm_compare", "LPM_WIDTH=8,DEVICE_FAMILY=Orvo20KE,TZL_FILE=x.v",
     REFUSAL_PORTS, false, 2, REFUSAL_NO_COMPARE + "\n", false, ""},
    {"NotSupportedRemovesEarlierFile", "tzl_lpm_compare", "LPM_WIDTH=8,DEVICE_FAMILY=Orvo20KE,TZL_FILE=x.v",
     REFUSAL_PORTS, true, 2, REFUSAL_NO_COMPARE + "; the earlier x.v was removed\n", false, ""},
    {"NotSupportedRemovesEarlierFileAndSuggestsFamily", "tzl_lpm_compare", "LPM_WIDTH=8,TZL_FILE=x.v", REFUSAL_PORTS,
     true, 2,
     REFUSAL_NO_COMPARE + "; the earlier x.v was removed; the parameter text gives no DEVICE_FAMILY, for example "
                  "\"DEVICE_FAMILY=Korvel,LPM_WIDTH=8,TZL_FILE=x.v\"\n",
     false, ""},
    // A message that explains the result says nothing of the file.
    {"NotSupportedWithAWarningRemovesEarlierFile", "tzl_lpm_compare",
     "LPM_WIDTH=8,DEVICE_FAMILY=Orvo20KE,LPM_REPRESENTATION=MAYBE,TZL_FILE=x.v", REFUSAL_PORTS, true, 2,
     "tzl_host: tzl_lpm_compare: result 2: no HDL was written; the earlier x.v was removed\n", false,
     "The value assigned is MAYBE"},
    {"NotSupportedWithAWarningWithoutEarlierFile", "tzl_lpm_compare",
     "LPM_WIDTH=8,DEVICE_FAMILY=Orvo20KE,LPM_REPRESENTATION=MAYBE,TZL_FILE=x.v", REFUSAL_PORTS, false, 2, "",
     false, "The value assigned is MAYBE"},
    // A refused text generates nothing and leaves the earlier file alone.
    {"RefusedTextKeepsEarlierFile", "tzl_lpm_compare", "FOO=3,LPM_WIDTH=8,DEVICE_FAMILY=Orvo20KE,TZL_FILE=x.v",
     REFUSAL_PORTS, true, 1, REFUSED_TEXT + "tzl_lpm_compare has no parameter FOO\n", true, ""},
    {"SupportedReplacesEarlierFile", "tzl_lpm_compare", REFUSAL_KORVEL, REFUSAL_PORTS, true, 0, "", true, ""},
};

void PrintTo(const REFUSAL_CASE &c, std::ostream *os) { *os << c.name; }

class HostRefusal : public ::testing::TestWithParam<REFUSAL_CASE> {};

TEST_P(HostRefusal, SaysWhatWasRefused)
{
    const REFUSAL_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    const std::string earlier = "// an earlier design\n";
    if (c.earlier)
        dir.write("x.v", earlier);
    std::vector<std::string> args = {c.plugin, c.parameters};
    args.insert(args.end(), c.ports.begin(), c.ports.end());
    RUN r = run_host(args, dir.path());
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_EQ(r.err, c.err) << r.out;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    EXPECT_EQ(std::filesystem::exists(dir.file("x.v")), c.left);
    // A run that generated nothing leaves an earlier file as it was; one
    // that generated wrote its own.
    if (c.earlier && c.left) {
        EXPECT_EQ(read_file(dir.file("x.v")) == earlier, c.status == 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, HostRefusal, ::testing::ValuesIn(REFUSAL_CASES),
                         [](const ::testing::TestParamInfo<REFUSAL_CASE> &info) { return info.param.name; });

}  // namespace
