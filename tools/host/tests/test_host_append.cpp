// The endings of a run that appends its design to the user's file
// (TZL_FILE=x.v:a): each row gives the file's bytes before the run, the exit
// status, all of standard error, and what the run added to the file: one
// whole section (ending in "VALID FILE" or "ERROR FILE") or nothing at all.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "full_folder.h"
#include "hdl_testing.h"
#include "host_support.h"

namespace {

enum ADDED { NOTHING, VALID_SECTION, ERROR_SECTION };

struct APPEND_CASE {
    const char *name;
    const char *plugin;
    std::string parameters;
    std::vector<std::string> ports;
    const char *file;     // the file appended to
    bool earlier;         // the file is there before the run
    int status;
    std::string err;      // all of standard error
    ADDED added;
    const char *header;   // the start of the added section's first line
};

const std::vector<std::string> COMPARE_PORTS = {"dataa", "datab", "agb"};
const std::vector<std::string> MEMMULT_PORTS = {"clock", "data_in", "result", "sload_data"};
const std::string MEMMULT = "WIDTH_D=8,WIDTH_C=6,WIDTH_R=14,COEFFICIENT0=-31,DEVICE_FAMILY=Orvo20KE,TOTAL_LATENCY=17";
const std::string NO_COMPARE =
    "tzl_host: tzl_lpm_compare: result 2: the generator does not support these parameters; no HDL was written";

const APPEND_CASE APPEND_CASES[] = {
    {"Valid", "tzl_lpm_compare", "LPM_WIDTH=4,DEVICE_FAMILY=Korvel,TZL_FILE=x.v:a", COMPARE_PORTS, "x.v", true, 0, "",
     VALID_SECTION, "//lpm_compare "},
    {"ValidInVhdl", "tzl_lpm_compare", "LPM_WIDTH=4,DEVICE_FAMILY=Korvel,TZL_FILE=x.vhd:a", COMPARE_PORTS, "x.vhd",
     true, 0, "", VALID_SECTION, "--lpm_compare "},
    {"ValidWithoutEarlierFile", "tzl_lpm_compare", "LPM_WIDTH=4,DEVICE_FAMILY=Korvel,TZL_FILE=x.v:a", COMPARE_PORTS,
     "x.v", false, 0, "", VALID_SECTION, "//lpm_compare "},
    // An error in the design: the section is the design with its messages,
    // closed as an error file.
    {"Error", "tzl_lpm_compare", "LPM_WIDTH=0,TZL_FILE=x.v:a", COMPARE_PORTS, "x.v", true, 1, "", ERROR_SECTION,
     "//lpm_compare "},
    // A refused module name: refused before anything is written.
    {"RefusedModuleName", "tzl_lpm_compare", "LPM_WIDTH=4,DEVICE_FAMILY=Korvel,TZL_FILE=x.v:a:9top", COMPARE_PORTS,
     "x.v", true, 1, "", NOTHING, ""},
    // Not supported: nothing is added, and the earlier file is not removed.
    {"NotSupported", "tzl_lpm_compare", "LPM_WIDTH=4,DEVICE_FAMILY=Orvo20KE,TZL_FILE=x.v:a", COMPARE_PORTS, "x.v",
     true, 2, NO_COMPARE + "; the earlier x.v was left as it was\n", NOTHING, ""},
    {"NotSupportedInVhdl", "tzl_lpm_compare", "LPM_WIDTH=4,DEVICE_FAMILY=Orvo20KE,TZL_FILE=x.vhd:a", COMPARE_PORTS,
     "x.vhd", true, 2, NO_COMPARE + "; the earlier x.vhd was left as it was\n", NOTHING, ""},
    {"NotSupportedInMhdl", "tzl_lpm_compare", "LPM_WIDTH=4,DEVICE_FAMILY=Orvo20KE,TZL_FILE=x.tdf:a", COMPARE_PORTS,
     "x.tdf", true, 2, NO_COMPARE + "; the earlier x.tdf was left as it was\n", NOTHING, ""},
    {"NotSupportedSuggestsTheFamily", "tzl_lpm_compare", "LPM_WIDTH=4,TZL_FILE=x.v:a", COMPARE_PORTS, "x.v", true, 2,
     NO_COMPARE + "; the earlier x.v was left as it was; the parameter text gives no DEVICE_FAMILY, for example "
                  "\"DEVICE_FAMILY=Korvel,LPM_WIDTH=4,TZL_FILE=x.v:a\"\n",
     NOTHING, ""},
    {"NotSupportedWithAWarning", "tzl_lpm_compare",
     "LPM_WIDTH=4,DEVICE_FAMILY=Orvo20KE,LPM_REPRESENTATION=MAYBE,TZL_FILE=x.v:a", COMPARE_PORTS, "x.v", true, 2,
     "tzl_host: tzl_lpm_compare: result 2: no HDL was written; the earlier x.v was left as it was\n", NOTHING, ""},
    {"NotSupportedWithoutEarlierFile", "tzl_lpm_compare", "LPM_WIDTH=4,DEVICE_FAMILY=Orvo20KE,TZL_FILE=x.v:a",
     COMPARE_PORTS, "x.v", false, 2, NO_COMPARE + "\n", NOTHING, ""},
    // A sub-design refused: the design instantiates its paramodule.
    {"SubDesignNotSupported", "tzl_mrvmemmult", MEMMULT + ",TZL_FILE=x.v:a", MEMMULT_PORTS, "x.v", true, 3,
     "tzl_host: tzl_mrvmemmult: result 3: the sub-design mrvaccumulate is not supported: x.v instantiates it but "
     "holds no HDL for it\n",
     VALID_SECTION, "//mrvmemmult "},
};

void PrintTo(const APPEND_CASE &c, std::ostream *os) { *os << c.name; }

class HostAppend : public ::testing::TestWithParam<APPEND_CASE> {};

TEST_P(HostAppend, AddsOneWholeSectionOrNothing)
{
    const APPEND_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    const std::string file = c.file;
    const std::string comment = file.compare(file.size() - 2, 2, ".v") == 0 ? "//" : "--";
    const std::string earlier = comment + " an earlier design\n";
    if (c.earlier)
        dir.write(c.file, earlier);
    std::vector<std::string> args = {c.plugin, c.parameters};
    args.insert(args.end(), c.ports.begin(), c.ports.end());
    RUN r = run_host(args, dir.path());
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_EQ(r.err, c.err) << r.out;
    const std::string path = dir.file(c.file);
    if (c.added == NOTHING) {
        if (c.earlier) {
            EXPECT_EQ(read_file(path), earlier);
        } else {
            EXPECT_FALSE(std::filesystem::exists(path));
        }
        return;
    }
    const std::string text = read_file(path);
    const std::string before = c.earlier ? earlier : "";
    ASSERT_EQ(text.compare(0, before.size(), before), 0) << text;
    const std::string section = text.substr(before.size());
    EXPECT_EQ(section.rfind(c.header, 0), 0u) << section;
    const std::string closing = comment + (c.added == VALID_SECTION ? "VALID FILE\n" : "ERROR FILE\n");
    ASSERT_GE(section.size(), closing.size());
    EXPECT_EQ(section.substr(section.size() - closing.size()), closing) << section;
    // One section: one header line of the design, one closing line.
    EXPECT_EQ(section.find("\n" + std::string(c.header)), std::string::npos) << section;
    EXPECT_EQ(section.find(closing), section.size() - closing.size()) << section;
}

INSTANTIATE_TEST_SUITE_P(Runs, HostAppend, ::testing::ValuesIn(APPEND_CASES),
                         [](const ::testing::TestParamInfo<APPEND_CASE> &info) { return info.param.name; });

// A full disk: the copy that the addition is made in does not fit, the run
// fails with the error that names the file, and the file keeps its bytes.
TEST(HostAppendFullDisk, AddsNothing)
{
    hdl_testing::ScratchDir scratch;
    const std::string earlier = "// an earlier design\n";
    hdl_testing::FullFolder disk(scratch.file("disk"), {{"x.v", earlier}});
    if (!disk.available())
        GTEST_SKIP() << "no full disk can be made here (" << disk.why() << "): the full-disk row is not tried";
    const std::string path = disk.path() + "/x.v";
    RUN r = run_host({"tzl_lpm_compare", "LPM_WIDTH=4,DEVICE_FAMILY=Korvel,TZL_FILE=" + path + ":a", "dataa", "datab",
                      "agb"},
                     scratch.path());
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("File " + path + " cannot be created."), std::string::npos) << r.out;
    EXPECT_EQ(read_file(path), earlier);
    EXPECT_EQ(disk.names(), std::vector<std::string>{"x.v"});
}

}  // namespace
