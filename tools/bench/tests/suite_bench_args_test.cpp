// suite_bench's command line, folders and build check, run as a program on
// builds that let no job run: each run stops before the first job, in
// seconds.  A run that went on into the benchmark is stopped and fails.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct BenchRun {
    int status = -1;  // -1: did not exit by itself
    std::string out;
    std::string err;
};

std::string slurp(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh folder for one test, removed at its end.
struct Scratch {
    Scratch()
    {
        std::string pattern = (fs::temp_directory_path() / "suite_bench_args_XXXXXX").string();
        path = mkdtemp(&pattern[0]) ? fs::path(pattern) : fs::path();
    }
    ~Scratch()
    {
        std::error_code error;
        fs::remove_all(path, error);
    }
    fs::path path;
};

// Runs the benchmark without a shell in `cwd`; one that is still running
// after 60 s is killed.
BenchRun run_bench(const std::vector<std::string> &args, const fs::path &cwd)
{
    std::vector<std::string> words = {SUITE_BENCH_PROGRAM, "--rounds", "1"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    const fs::path out = cwd.parent_path() / "out.txt", err = cwd.parent_path() / "err.txt";
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out_fd < 0 || err_fd < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0 || chdir(cwd.c_str()) != 0)
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    BenchRun run;
    if (child < 0)
        return run;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    pid_t done = 0;
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    } else if (WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    run.out = slurp(out);
    run.err = slurp(err);
    return run;
}

void write_file(const fs::path &path, const std::string &text, fs::perms perms = fs::perms(0644))
{
    std::ofstream(path) << text;
    fs::permissions(path, perms);
}

bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// A build that no job can run from, and folder names that a shell would
// have read as commands or as a broken quote: the folders are made as
// named, nothing else is created, and the run ends before the first job
// with a status other than 0 and a line naming what is missing.
TEST(SuiteBenchArgs, BuildFoldersAndWorkFolders)
{
    Scratch scratch;
    ASSERT_FALSE(scratch.path.empty());
    const fs::path cwd = scratch.path / "cwd";
    fs::create_directory(cwd);
    const std::string missing = (scratch.path / "no-build").string();
    const std::string plain = (scratch.path / "plain.txt").string();
    write_file(plain, "earlier\n");

    // A build with its programs but only one plug-in.
    const fs::path partial = scratch.path / "partial";
    fs::create_directories(partial / "bin");
    fs::create_directories(partial / "lib");
    for (const char *program :
         {"tzl_host", "tzl_mrvfpc", "tzl_padd_wide_sum", "tzl_flow_mgr_wide_flow", "dset_device_bench"})
        write_file(partial / "bin" / program, "#!/bin/sh\nexit 0\n", fs::perms(0755));
    write_file(partial / "lib" / "libtzl_lpm_divide.so", "");

    struct Case {
        const char *name;
        std::vector<std::string> args;
        std::string work;   // the folder that must exist afterwards, relative to cwd
        std::string err;    // a line of standard error
        std::string not_err;  // a text standard error must not hold
    };
    const Case cases[] = {
        {"no build folder", {"--build", missing, "--work", "w"}, "w",
         "suite_bench: the build folder " + missing + " does not exist\n", "cannot create"},
        {"a file as the build folder", {"--build", plain, "--work", "w"}, "w",
         "suite_bench: the build folder " + plain + " is not a folder\n", "cannot create"},
        {"a plug-in missing", {"--build", partial.string(), "--work", "w"}, "w",
         "suite_bench: the plug-in tzl_lpm_mux is missing (" + partial.string() +
             "/lib/libtzl_lpm_mux.so): its jobs cannot run\n",
         "tzl_lpm_divide is missing"},
        {"a quote and a command in the work folder's name", {"--build", missing, "--work", "w'; touch 'INJECTED"},
         "w'; touch 'INJECTED", "suite_bench: the build folder " + missing + " does not exist\n", "cannot create"},
        {"an apostrophe and a blank", {"--build", missing, "--work", "Bob's bench/deeper"}, "Bob's bench/deeper",
         "suite_bench: the build folder " + missing + " does not exist\n", "cannot create"},
        {"a file as the work folder", {"--build", missing, "--work", plain}, "",
         "suite_bench: cannot create the folder " + plain + ": ", "build folder"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BenchRun r = run_bench(c.args, cwd);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_EQ(r.out, "") << "no job ran";
        EXPECT_TRUE(contains(r.err, c.err)) << r.err;
        EXPECT_FALSE(contains(r.err, c.not_err)) << r.err;
        if (!c.work.empty()) {
            EXPECT_TRUE(fs::is_directory(cwd / c.work));
        }
    }
    EXPECT_FALSE(fs::exists(cwd / "INJECTED")) << "a folder's name ran as a command";
    EXPECT_FALSE(fs::exists(scratch.path / "INJECTED"));
    EXPECT_EQ(slurp(plain), "earlier\n");

    const BenchRun usage = run_bench({"--frobnicate"}, cwd);
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.err, "usage: suite_bench [--build DIR] [--work DIR] [--rounds N]\n");
}

}  // namespace
