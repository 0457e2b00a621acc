// The host's runs whose files cannot be written whole, or whose input file
// cannot be read whole: each ends with a non-zero status and a message that
// names the file, and leaves an earlier file's bytes as they were, with no
// partial or temporary file beside it. An interrupted run leaves no partial
// file either.
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "full_folder.h"
#include "hdl_testing.h"
#include "host_support.h"

namespace {

std::vector<std::string> names_in(const std::string &folder)
{
    std::vector<std::string> names;
    if (DIR *dir = ::opendir(folder.c_str())) {
        while (dirent *entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != ".." && name != ".filler" && name != ".stdout" && name != ".stderr")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool is_link(const std::string &path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

const char *const COMPARE = "tzl_lpm_compare";
const std::string UFM_READ_ONLY =
    "ACCESS_MODE=READ_ONLY,WIDTH_UFM_ADDRESS=8,WIDTH_ADDRESS=4,WIDTH_DATA=7,DEVICE_FAMILY=Dovra II";
const std::vector<std::string> UFM_PORTS = {"osc", "addr", "oscena", "dataout", "data_valid", "nread"};

RUN run_plugin(const std::string &plugin, const std::string &parameters, const std::vector<std::string> &ports,
               const std::string &cwd)
{
    std::vector<std::string> args = {"--hdl", plugin, parameters};
    args.insert(args.end(), ports.begin(), ports.end());
    return run_host(args, cwd);
}

// The cases of the table:
//   a link to /dev/full as TZL_FILE  -> 1, the file error, the link kept
//   a full disk holding old.v        -> 1, the file error, old.v's bytes kept, nothing beside it
//   LPM_FILE naming a folder         -> 1, the memory file error, as for a missing file
TEST(HostFiles, AFileThatCannotBeWrittenWholeFailsTheRunAndNamesIt)
{
    hdl_testing::ScratchDir scratch;
    if (::access("/dev/full", F_OK) == 0) {
        const std::string link = scratch.file("c.v");
        ASSERT_EQ(::symlink("/dev/full", link.c_str()), 0);
        RUN run = run_plugin(COMPARE, "LPM_WIDTH=8,DEVICE_FAMILY=Korvel,TZL_FILE=" + link, {"dataa", "datab", "agb"},
                             scratch.path());
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_NE(run.out.find("File " + link + " cannot be written."), std::string::npos) << run.out;
        EXPECT_TRUE(is_link(link));
    } else {
        std::printf("/dev/full is not available: the row of a link to it is not tried\n");
    }

    const std::string earlier = "// the earlier comparator\nmodule old; endmodule\n// VALID FILE\n";
    hdl_testing::FullFolder disk(scratch.file("disk"), {{"old.v", earlier}});
    if (!disk.available()) {
        std::printf("no full disk can be made here (%s): the full-disk row is not tried\n", disk.why().c_str());
        return;
    }
    const std::string old = disk.path() + "/old.v";
    RUN run = run_plugin(COMPARE, "LPM_WIDTH=512,LPM_PIPELINE=2,DEVICE_FAMILY=Korvel,TZL_FILE=" + old,
                         {"dataa", "datab", "clock", "agb", "aeb"}, scratch.path());
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("File " + old + " cannot be written."), std::string::npos) << run.out;
    EXPECT_EQ(read_file(old), earlier);
    EXPECT_EQ(disk.names(), std::vector<std::string>{"old.v"});
}

// TZL_FILE names of 200 to 255 bytes, which every file system takes: on a
// folder with room the design is written (and written again over itself);
// on a full disk the run names the file it could not write, keeps an
// earlier file's bytes and leaves nothing beside it, as for a short name.
TEST(HostFiles, ALongFileNameIsWrittenOrNamedAsAnyOther)
{
    hdl_testing::ScratchDir scratch;
    const std::string earlier = "// the earlier comparator\nmodule old; endmodule\n// VALID FILE\n";
    for (size_t bytes : {200u, 250u, 255u}) {
        const std::string name = std::string(bytes - 2, 'c') + ".v";
        SCOPED_TRACE(std::to_string(bytes) + " bytes");
        const std::string roomy = scratch.file("roomy" + std::to_string(bytes));
        ::mkdir(roomy.c_str(), 0755);
        for (int round = 0; round < 2; ++round) {
            RUN run = run_plugin(COMPARE, "LPM_WIDTH=8,DEVICE_FAMILY=Korvel,TZL_FILE=" + name,
                                 {"dataa", "datab", "agb"}, roomy);
            EXPECT_EQ(run.status, 0) << run.out << run.err;
            EXPECT_NE(read_file(roomy + "/" + name).find("VALID FILE"), std::string::npos);
            EXPECT_EQ(names_in(roomy), std::vector<std::string>{name});
        }
        for (bool with_earlier : {true, false}) {
            SCOPED_TRACE(with_earlier ? "an earlier file" : "no earlier file");
            std::vector<std::pair<std::string, std::string>> files;
            if (with_earlier)
                files.push_back({name, earlier});
            hdl_testing::FullFolder disk(scratch.file("disk" + std::to_string(bytes) + (with_earlier ? "e" : "")),
                                         files);
            if (!disk.available()) {
                std::printf("no full disk can be made here (%s): the full-disk rows are not tried\n",
                            disk.why().c_str());
                return;
            }
            const std::string path = disk.path() + "/" + name;
            RUN run = run_plugin(COMPARE, "LPM_WIDTH=512,LPM_PIPELINE=2,DEVICE_FAMILY=Korvel,TZL_FILE=" + path,
                                 {"dataa", "datab", "clock", "agb", "aeb"}, scratch.path());
            EXPECT_EQ(run.status, 1) << run.out << run.err;
            EXPECT_NE(run.out.find("File " + path + " cannot be written."), std::string::npos) << run.out;
            if (with_earlier) {
                EXPECT_EQ(read_file(path), earlier);
            }
            EXPECT_EQ(disk.names(), with_earlier ? std::vector<std::string>{name} : std::vector<std::string>{});
        }
    }
}

TEST(HostFiles, AMemoryImageThatIsAFolderIsRefusedLikeAMissingOne)
{
    hdl_testing::ScratchDir scratch;
    const std::string folder = scratch.file("image.hex");
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    const std::string missing = scratch.file("absent.hex");
    for (const std::string &image : {folder, missing}) {
        SCOPED_TRACE(image);
        RUN run = run_plugin("tzl_mrvufm_parallel", UFM_READ_ONLY + ",LPM_FILE=" + image + ",TZL_FILE=u.v", UFM_PORTS,
                             scratch.path());
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_NE(run.out.find("Cannot read memory file " + image + " of the user flash: Can't open memory "
                               "initialization file " + image + " for reading"),
                  std::string::npos)
            << run.out;
    }
}

// A run ended by SIGINT, SIGTERM or SIGHUP while its file is being written leaves
// the earlier file as it was and no temporary file beside it, whether the
// run replaces the file or appends to it (":a"). The signal is sent once the
// temporary file shows; a run that ends before it shows is tried again with
// a wider design.
TEST(HostFiles, AnInterruptedRunLeavesTheEarlierFile)
{
    hdl_testing::ScratchDir scratch;
    const std::string earlier = "// the earlier comparator\n";
    const std::string old = scratch.write("old.v", earlier);
    for (auto [signal_number, mode] : {std::pair<int, const char *>{SIGTERM, ""}, {SIGINT, ""}, {SIGHUP, ""}, {SIGTERM, ":a"}}) {
        SCOPED_TRACE(std::to_string(signal_number) + mode);
        bool caught = false;
        for (int width = 256; width <= 4096 && !caught; width *= 2) {
            const std::string parameters =
                "LPM_WIDTH=" + std::to_string(width) + ",LPM_PIPELINE=4,DEVICE_FAMILY=Korvel,TZL_FILE=" + old + mode;
            std::fflush(stdout);
            pid_t pid = fork();
            if (pid == 0) {
                int null = open("/dev/null", O_WRONLY);
                dup2(null, 1);
                dup2(null, 2);
                execl(HOST_PROGRAM, HOST_PROGRAM, "--hdl", COMPARE, parameters.c_str(), "dataa", "datab", "clock",
                      "agb", static_cast<char *>(nullptr));
                _exit(127);
            }
            ASSERT_GT(pid, 0);
            int status = 0;
            while (true) {
                if (waitpid(pid, &status, WNOHANG) == pid)
                    break;
                if (names_in(scratch.path()).size() > 1) {
                    ::kill(pid, signal_number);
                    ASSERT_EQ(waitpid(pid, &status, 0), pid);
                    caught = WIFSIGNALED(status) && WTERMSIG(status) == signal_number;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            if (!caught) {
                // The run ended first and wrote the file: start again.
                std::ofstream(old, std::ios::binary | std::ios::trunc) << earlier;
            }
        }
        ASSERT_TRUE(caught) << "no run lasted long enough to be interrupted while writing";
        EXPECT_EQ(read_file(old), earlier);
        EXPECT_EQ(names_in(scratch.path()), std::vector<std::string>{"old.v"});
    }
}

// A file size limit (ulimit -f) smaller than the design ends the run as a
// full disk does: the write fails, the error names the file, the result is
// 1, and no temporary file is left (the MHDL divider writes sub-design files
// beside its own, each through a temporary).
TEST(HostFiles, AFileSizeLimitIsAFileThatCannotBeWritten)
{
    hdl_testing::ScratchDir scratch;
    for (const char *file : {"c.v", "c.tdf"}) {
        SCOPED_TRACE(file);
        RUN run = run_in_child(scratch.path(), [&] {
            ::signal(SIGXFSZ, SIG_DFL);
            struct rlimit small = {100 * 1024, 100 * 1024};
            ::setrlimit(RLIMIT_FSIZE, &small);
            const std::string parameters =
                std::string("LPM_WIDTHN=64,LPM_WIDTHD=64,DEVICE_FAMILY=Korvel,TZL_FILE=") + file;
            execl(HOST_PROGRAM, HOST_PROGRAM, "--hdl", "tzl_lpm_divide", parameters.c_str(), "numer", "denom",
                  "quotient", "remain", static_cast<char *>(nullptr));
        });
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_NE(run.out.find("cannot be written."), std::string::npos) << run.out << run.err;
        EXPECT_EQ(names_in(scratch.path()), std::vector<std::string>{}) << run.out;
    }
}

}  // namespace
