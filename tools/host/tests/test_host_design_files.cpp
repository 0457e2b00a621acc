// Where the files of a design land, run through the host as a user runs it
// from a working folder: every file of a design (its sub-designs' files, its
// declaration files) goes beside it, an empty output directory is the
// working folder, and a run stopped by an error thrown out of the
// generation names that error.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "full_folder.h"
#include "hdl_testing.h"
#include "host_support.h"

namespace {

const char *const DIVIDE_8 = "LPM_WIDTHN=8,LPM_WIDTHD=8,DEVICE_FAMILY=Korvel";
const std::vector<std::string> DIVIDE_PORTS = {"numer", "denom", "quotient", "remain"};

RUN run_with_ports(const std::vector<std::string> &head, const std::vector<std::string> &ports, const std::string &cwd)
{
    std::vector<std::string> args = head;
    args.insert(args.end(), ports.begin(), ports.end());
    return run_host(args, cwd);
}

// The names in a folder that end in `extension`.
std::vector<std::string> names_ending(const std::string &folder, const std::string &extension)
{
    std::vector<std::string> found;
    for (const std::string &name : hdl_testing::names_in(folder))
        if (name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(),
                                                           extension) == 0)
            found.push_back(name);
    return found;
}

// The MHDL divider instantiates its sub-designs from their own files: each
// is written in the folder of the design (the TZL_FILE folder, or the output
// directory when one is given), none in the working folder.
TEST(HostDesignFiles, SubDesignFilesGoBesideTheirDesign)
{
    struct ROW {
        const char *file_option;  // TZL_FILE and TZL_OUTPUT_DIRECTORY
        const char *folder;       // where the design and every sub-design go
    };
    for (const ROW &row : {ROW{"TZL_FILE=sub/d.tdf", "sub"}, ROW{"TZL_FILE=./sub/d.tdf", "sub"},
                           ROW{"TZL_FILE=sub/d.tdf,TZL_OUTPUT_DIRECTORY=out", "out"}}) {
        SCOPED_TRACE(row.file_option);
        hdl_testing::ScratchDir dir;
        std::filesystem::create_directories(dir.file("sub"));
        std::filesystem::create_directories(dir.file("out"));
        RUN r = run_with_ports({"tzl_lpm_divide", std::string(DIVIDE_8) + "," + row.file_option}, DIVIDE_PORTS,
                               dir.path());
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(names_ending(dir.path(), ".tdf"), std::vector<std::string>{});
        if (std::string(row.folder) == "out") {
            EXPECT_EQ(hdl_testing::names_in(dir.file("sub")), std::vector<std::string>{});
        }
        const std::vector<std::string> written = names_ending(dir.file(row.folder), ".tdf");
        ASSERT_GT(written.size(), 1u) << r.out;
        const std::string design = read_file(dir.file(std::string(row.folder) + "/d.tdf"));
        for (const std::string &name : written) {
            if (name == "d.tdf")
                continue;
            // The design, or a sub-design of it, instantiates every file.
            const std::string function = name.substr(0, name.size() - 4);
            bool used = design.find(function) != std::string::npos;
            for (const std::string &other : written)
                used = used || read_file(dir.file(std::string(row.folder) + "/" + other)).find(function + " ") !=
                                   std::string::npos;
            EXPECT_TRUE(used) << name;
        }
    }
}

// The declaration files of a design go beside it too.
TEST(HostDesignFiles, DeclarationFilesGoBesideTheirDesign)
{
    hdl_testing::ScratchDir dir;
    std::filesystem::create_directories(dir.file("sub"));
    RUN r = run_with_ports({"--stub-files", "tzl_lpm_divide", std::string(DIVIDE_8) + ",TZL_FILE=sub/d.v"},
                           DIVIDE_PORTS, dir.path());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(hdl_testing::names_in(dir.path()), std::vector<std::string>{"sub"});
    const std::vector<std::string> side_files = {"lpm_divide.inc",           "lpm_divide.tdf",
                                                 "lpm_divide_bb.v",          "lpm_divide_component.vhd",
                                                 "lpm_divide_info.xml",      "lpm_divide_sim.v",
                                                 "lpm_divide_sim_component.vhd"};
    EXPECT_EQ(hdl_testing::names_in(dir.file("sub")), side_files);
}

// An empty entry of TZL_OUTPUT_DIRECTORY is the working folder, never the
// root of the file system.
TEST(HostDesignFiles, AnEmptyOutputDirectoryIsTheWorkingFolder)
{
    for (const char *directory : {";sub", ";"}) {
        SCOPED_TRACE(directory);
        hdl_testing::ScratchDir dir;
        RUN r = run_host({"tzl_lpm_compare",
                          std::string("LPM_WIDTH=4,DEVICE_FAMILY=Korvel,TZL_OUTPUT_DIRECTORY=") + directory +
                              ",TZL_FILE=c.v",
                          "dataa", "datab", "agb"},
                         dir.path());
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("file: c.v\n"), std::string::npos) << r.out;
        EXPECT_NE(read_file(dir.file("c.v")).find("VALID FILE"), std::string::npos);
    }
}

// An error thrown out of the generation (TZL_THROW_EXCEPTION_ON_ERROR) ends
// the run with one line that names it, and no file.
TEST(HostDesignFiles, AThrownErrorIsNamedByTheLineThatEndsTheRun)
{
    hdl_testing::ScratchDir dir;
    const std::string text = "LPM_WIDTH=4,DEVICE_FAMILY=Korvel,TZL_FILE=c.xyz,TZL_THROW_EXCEPTION_ON_ERROR=ON";
    RUN r = run_host({"tzl_lpm_compare", text, "dataa", "datab", "agb"}, dir.path());
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(r.err.rfind("tzl_host: the error \"NBL_INTERNAL_ERROR: File name c.xyz has illegal file extension.", 0),
              0u)
        << r.err;
    const std::string end = "\" stopped the generation of tzl_lpm_compare \"" + text + "\"; no file was left unfinished\n";
    ASSERT_GE(r.err.size(), end.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - end.size()), end);
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(hdl_testing::names_in(dir.path()), std::vector<std::string>{});
}

// A disk that fills while the divider's sub-designs are written into its
// file: one message names the file, no sub-design adds one of its own, and
// the earlier file keeps its bytes; the same for an addition made in place
// (no room for a copy of the file).
TEST(HostDesignFiles, AFullDiskIsToldOnceByTheFileItStopped)
{
    const std::string earlier = "// the earlier divider\nmodule old; endmodule\n// VALID FILE\n";
    for (bool in_place : {false, true}) {
        SCOPED_TRACE(in_place ? "appended in place" : "written anew");
        hdl_testing::ScratchDir scratch;
        hdl_testing::FullFolder disk(scratch.file("disk"), {{"e.v", earlier}}, 128, in_place);
        if (!disk.available())
            GTEST_SKIP() << "no full disk can be made here (" << disk.why() << ")";
        const std::string path = disk.path() + "/e.v";
        RUN r = run_with_ports({"tzl_lpm_divide", "LPM_WIDTHN=64,LPM_WIDTHD=64,LPM_PIPELINE=4,DEVICE_FAMILY=Korvel,"
                                                  "TZL_FILE=" + path + (in_place ? ":a" : "")},
                               {"numer", "denom", "quotient", "remain", "clock"}, scratch.path());
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        const std::string message = "File " + path + " cannot be written.";
        const size_t at = r.out.find(message);
        EXPECT_NE(at, std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(message, at + 1), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("No valid output file stream"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Too many error messages"), std::string::npos) << r.out;
        EXPECT_EQ(read_file(path), earlier);
        EXPECT_EQ(disk.names(), std::vector<std::string>{"e.v"});
    }
}

}  // namespace
