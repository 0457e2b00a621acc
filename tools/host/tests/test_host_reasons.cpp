// The line that the host adds to an HDL generation that ends not supported
// (result 2, or 3 for a sub-design) when no message of the generator says
// why: it names the result and the plug-in, the sub-designs that the written
// file instantiates without their HDL, and suggests DEVICE_FAMILY when the
// text gives none and the plug-in has one. Runs that a message explains,
// other results and other requests get no such line, and the line for a
// missing inherited family stays the only one.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "host_support.h"

namespace {

struct REASON_CASE {
    const char *name;
    const char *request;  // an option before the plug-in, or ""
    const char *plugin;
    std::string parameters;
    std::vector<std::string> ports;
    const char *file;  // the file that TZL_FILE names
    int status;
    std::string err;  // all of standard error
    bool written;     // the run leaves the file
};

const std::vector<std::string> REASON_COMPARE_PORTS = {"dataa", "datab", "agb"};
const std::vector<std::string> REASON_UFM_PORTS = {"osc", "addr", "oscena", "dataout", "data_valid", "nread"};
const std::vector<std::string> REASON_MEMMULT_PORTS = {"clock", "data_in", "result", "sload_data"};
const std::string REASON_UFM = "ACCESS_MODE=READ_ONLY,WIDTH_UFM_ADDRESS=8,WIDTH_ADDRESS=4,WIDTH_DATA=7";
// On this family the accumulator (and, with a coefficient to load, the
// counter) is not supported; the multiplier around them is.
const std::string REASON_MEMMULT = "WIDTH_D=8,WIDTH_C=6,WIDTH_R=14,COEFFICIENT0=-31,DEVICE_FAMILY=Orvo20KE";
const std::string REASON_NO_COMPARE =
    "tzl_host: tzl_lpm_compare: result 2: the generator does not support these parameters; no HDL was written";

const REASON_CASE REASON_CASES[] = {
    {"NotSupportedWithoutFamily", "", "tzl_lpm_compare", "LPM_WIDTH=8,TZL_FILE=x.v", REASON_COMPARE_PORTS, "x.v", 2,
     REASON_NO_COMPARE +
         "; the parameter text gives no DEVICE_FAMILY, for example \"DEVICE_FAMILY=Korvel,LPM_WIDTH=8,TZL_FILE=x.v\"\n",
     false},
    {"NotSupportedOnTheFamilyGiven", "", "tzl_lpm_compare", "LPM_WIDTH=8,DEVICE_FAMILY=Orvo20KE,TZL_FILE=x.v",
     REASON_COMPARE_PORTS, "x.v", 2, REASON_NO_COMPARE + "\n", false},
    // The family given as the generator takes it: in any case, with blanks,
    // or inside a hint.
    {"FamilyInLowerCaseWithBlanks", "", "tzl_lpm_compare", "LPM_WIDTH=8, device_family = Orvo20KE,TZL_FILE=x.v",
     REASON_COMPARE_PORTS, "x.v", 2, REASON_NO_COMPARE + "\n", false},
    {"FamilyInAHint", "", "tzl_lpm_compare", "LPM_WIDTH=8,lpm_hint=DEVICE_FAMILY=Orvo20KE,TZL_FILE=x.v",
     REASON_COMPARE_PORTS, "x.v", 2, REASON_NO_COMPARE + "\n", false},
    {"SupportedOnKorvel", "", "tzl_lpm_compare", "LPM_WIDTH=8,DEVICE_FAMILY=Korvel,TZL_FILE=x.v",
     REASON_COMPARE_PORTS, "x.v", 0, "", true},
    {"RefusedWithAnError", "", "tzl_lpm_compare", "LPM_WIDTH=0,TZL_FILE=x.v", REASON_COMPARE_PORTS, "x.v", 1, "",
     true},
    // The host's own result 2 of a count is no generation.
    {"ResourceCountIsNoGeneration", "--resources", "tzl_lpm_compare", "LPM_WIDTH=8,DEVICE_FAMILY=Korvel,TZL_FILE=x.v",
     REASON_COMPARE_PORTS, "x.v", 2, "", false},
    // The device cell beside the counter is instantiated without a body too,
    // and is not named.
    {"SubDesignInVhdl", "", "tzl_mrvufm_parallel", REASON_UFM + ",DEVICE_FAMILY=Orvo20KE,TZL_FILE=u.vhd",
     REASON_UFM_PORTS, "u.vhd", 3,
     "tzl_host: tzl_mrvufm_parallel: result 3: the sub-design lpm_counter is not supported: u.vhd instantiates it "
     "but holds no HDL for it\n",
     true},
    {"SameInVerilogIsSupported", "", "tzl_mrvufm_parallel", REASON_UFM + ",DEVICE_FAMILY=Orvo20KE,TZL_FILE=u.v",
     REASON_UFM_PORTS, "u.v", 0, "", true},
    {"SubDesignInVerilog", "", "tzl_mrvmemmult", REASON_MEMMULT + ",TOTAL_LATENCY=17,TZL_FILE=mm.v",
     REASON_MEMMULT_PORTS, "mm.v", 3,
     "tzl_host: tzl_mrvmemmult: result 3: the sub-design mrvaccumulate is not supported: mm.v instantiates it but "
     "holds no HDL for it\n",
     true},
    {"TwoSubDesigns", "", "tzl_mrvmemmult", REASON_MEMMULT + ",TOTAL_LATENCY=17,TZL_FILE=mm.vhd",
     {"clock", "data_in", "result", "sload_data", "coeff_in", "sload_coeff", "load_done"}, "mm.vhd", 3,
     "tzl_host: tzl_mrvmemmult: result 3: the sub-designs lpm_counter, mrvaccumulate are not supported: mm.vhd "
     "instantiates them but holds no HDL for them\n",
     true},
    // Sub-designs in files of their own leave no trace in the top file.
    {"SubDesignsInTheirOwnFiles", "", "tzl_mrvmemmult",
     REASON_MEMMULT + ",TOTAL_LATENCY=17,TZL_FILE=mm.vhd,TZL_SINGLE_OUTPUT_FILE=OFF", REASON_MEMMULT_PORTS, "mm.vhd",
     3,
     "tzl_host: tzl_mrvmemmult: result 3: a sub-design is not supported: it is instantiated without HDL of its "
     "own\n",
     true},
    // A warning or an error of the generator is its own explanation.
    {"AWarningSaysWhy", "", "tzl_mrvmemmult",
     REASON_MEMMULT + ",TOTAL_LATENCY=17,MAX_CLOCK_CYCLES_PER_RESULT=2,TZL_FILE=mm.v", REASON_MEMMULT_PORTS, "mm.v", 3,
     "", true},
    {"ErrorsSayWhy", "", "tzl_mrvmemmult", REASON_MEMMULT + ",TOTAL_LATENCY=4,TZL_FILE=mm.v", REASON_MEMMULT_PORTS,
     "mm.v", 3, "", true},
    // The sub-designs miss the inherited family: that line alone, for a
    // result 3 as for the divider's result 1.
    {"FamilyMissingInASubDesign", "", "tzl_mrvufm_parallel", REASON_UFM + ",TZL_FILE=u.vhd", REASON_UFM_PORTS, "u.vhd",
     3,
     "tzl_host: the parameter text must give DEVICE_FAMILY, for example \"DEVICE_FAMILY=Korvel," + REASON_UFM +
         ",TZL_FILE=u.vhd\"\n",
     true},
    {"DividerWithoutFamily", "", "tzl_lpm_divide", "LPM_WIDTHN=8,LPM_WIDTHD=8,TZL_FILE=d.v",
     {"numer", "denom", "quotient", "remain"}, "d.v", 1,
     "tzl_host: the parameter text must give DEVICE_FAMILY, for example "
     "\"DEVICE_FAMILY=Korvel,LPM_WIDTHN=8,LPM_WIDTHD=8,TZL_FILE=d.v\"\n",
     true},
};

void PrintTo(const REASON_CASE &c, std::ostream *os) { *os << c.name; }

class HostReason : public ::testing::TestWithParam<REASON_CASE> {};

TEST_P(HostReason, OneLineWhenNoMessageSaysWhy)
{
    const REASON_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    std::vector<std::string> args;
    if (*c.request)
        args.push_back(c.request);
    args.push_back(c.plugin);
    args.push_back(c.parameters);
    args.insert(args.end(), c.ports.begin(), c.ports.end());
    RUN r = run_host(args, dir.path());
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_EQ(r.err, c.err) << r.out;
    EXPECT_EQ(r.out.find("tzl_host:"), std::string::npos) << r.out;
    EXPECT_EQ(std::filesystem::exists(dir.file(c.file)), c.written);
    if (c.status == 2 && !*c.request) {
        EXPECT_EQ(r.out, std::string("file: ") + c.file + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, HostReason, ::testing::ValuesIn(REASON_CASES),
                         [](const ::testing::TestParamInfo<REASON_CASE> &info) { return info.param.name; });

}  // namespace
