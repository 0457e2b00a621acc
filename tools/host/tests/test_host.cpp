// The host program's options around a generation: its usage, the list of the
// plug-ins installed beside it, and the parameter and port lists alone.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "host_support.h"

namespace {

// The files a run left in dir.
std::vector<std::string> files_in(const std::string &dir)
{
    std::vector<std::string> names;
    // The iterator gives entries in no set order, which is enough for the tests here: they expect
    // an empty directory or a single name. Hidden files and subdirectories count too.
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

// Compared byte for byte with what the host prints, so any change to the host's usage text has to
// be made here as well.
const char *const USAGE =
    "usage: tzl_host [--hdl | --stub-files | --resources | --simlib] [--ports] [--parameters]\n"
    "                PLUGIN \"PARAMETER TEXT\" [PORT | PORT=GND | PORT=VCC]...\n"
    "       tzl_host --list\n"
    "       tzl_host --help\n"
    "  PLUGIN is a plug-in name found in the lib directory next to this program's\n"
    "  bin directory (e.g. tzl_lpm_compare), or a path to a plug-in file.\n"
    "  --ports and --parameters without any PORT print the lists and generate nothing.\n"
    "  --list prints the plug-ins of that lib directory with their version entries.\n"
    "  Generators that place device cells need the device family in the parameter\n"
    "  text, e.g. \"DEVICE_FAMILY=Korvel,WIDTH_EXP=8,WIDTH_MAN=23\".\n";

TEST(Host, HelpPrintsTheUsageAndSucceeds)
{
    hdl_testing::ScratchDir dir;
    // The second list puts --help behind another option and in front of a complete request: help
    // still wins and nothing is generated.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--help"}, {"--ports", "--help", TEST_PLUGIN, "WIDTH=4"}}) {
        RUN r = run_host(args, dir.path());
        EXPECT_EQ(r.status, 0) << args.size();
        EXPECT_EQ(r.out, USAGE);
        EXPECT_EQ(r.err, "");
    }

    // A usage error exits with 64 and prints to standard error: an unknown option is named on a
    // line before the usage, while a missing parameter text gets the usage alone.
    RUN unknown = run_host({"--what"}, dir.path());
    EXPECT_EQ(unknown.status, 64);
    EXPECT_EQ(unknown.err, std::string("tzl_host: unknown option --what\n") + USAGE);
    RUN missing = run_host({TEST_PLUGIN}, dir.path());
    EXPECT_EQ(missing.status, 64);
    EXPECT_EQ(missing.err, USAGE);
    RUN list_with_plugin = run_host({"--list", "tzl_test_flat"}, dir.path());
    EXPECT_EQ(list_with_plugin.status, 64);
    // One check covers all five runs above, since run_in_child removes its own .stdout and .stderr
    // before it returns.
    EXPECT_TRUE(files_in(dir.path()).empty());
}

TEST(Host, ListShowsThePluginsBesideItWithTheirVersionEntries)
{
    hdl_testing::ScratchDir dir;
    RUN r = run_host({"--list"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    // The two lines are matched as one string, so the tzl_nbl entry must come directly under the
    // plug-in's name.
    EXPECT_NE(r.out.find("tzl_test_flat\n"
                         "  tzl_nbl "),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\n  tzl_test_flat 2026:12:14:09:00:00:PN\n"), std::string::npos) << r.out;
    // Libraries that are no plug-ins are not listed, though they lie there too.
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(TEST_PLUGIN).parent_path() / "libtzl_nbl.so"));
    // The added newline lets the search also catch the name on the very first line. Indented
    // tzl_nbl entries do not match, as blanks follow their newline.
    EXPECT_EQ(("\n" + r.out).find("\ntzl_nbl\n"), std::string::npos) << r.out;
    // Every line is a plug-in name or an indented "library stamp" entry.
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        // Three blanks: two of indent and one between library and stamp, as in "  tzl_test_flat
        // 2026:12:14:09:00:00:PN".
        if (line.compare(0, 2, "  ") == 0)
            EXPECT_EQ(std::count(line.begin(), line.end(), ' '), 3) << line;
        else
            EXPECT_EQ(line.find(' '), std::string::npos) << line;
    }
}

TEST(Host, ListsAloneGenerateNothing)
{
    hdl_testing::ScratchDir dir;
    // An empty parameter text: a generation would miss WIDTH and write a file.
    RUN both = run_host({"--parameters", "--ports", TEST_PLUGIN, ""}, dir.path());
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(both.err, "");
    EXPECT_EQ(both.out.find("ERROR"), std::string::npos) << both.out;
    EXPECT_EQ(both.out.find("file:"), std::string::npos) << both.out;
    // "parameters:\n" is 12 characters long, so the output must begin with it; shorter output
    // compares unequal and fails.
    EXPECT_EQ(both.out.compare(0, 12, "parameters:\n"), 0) << both.out;
    EXPECT_NE(both.out.find("\nports:\n"), std::string::npos) << both.out;
    EXPECT_TRUE(files_in(dir.path()).empty());

    RUN ports = run_host({"--ports", TEST_PLUGIN, "WIDTH=4,MODE=B"}, dir.path());
    EXPECT_EQ(ports.status, 0) << ports.err;
    EXPECT_EQ(ports.out.compare(0, 7, "ports:\n"), 0) << ports.out;
    EXPECT_EQ(ports.out.find("parameters:"), std::string::npos) << ports.out;
    EXPECT_TRUE(files_in(dir.path()).empty());

    // With a port list the request runs as before.
    RUN generated = run_host({"--ports", TEST_PLUGIN, "WIDTH=4,MODE=B,TZL_FILE=flat.v", "data", "en", "q",
                              "flag", "zero"},
                             dir.path());
    EXPECT_EQ(generated.status, 0) << generated.out << generated.err;
    EXPECT_NE(generated.out.find("\nfile: "), std::string::npos) << generated.out;
    // Equality with a one-element list also rules out any file besides the one TZL_FILE names.
    EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"flat.v"});
}

}  // namespace
